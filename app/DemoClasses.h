// The demo title's own screen classes.
#pragma once

// Registers "DemoGalleryScreen" and "DemoHighScoresScreen"; after RegisterFrameworkClasses().
void RegisterDemoClasses();
