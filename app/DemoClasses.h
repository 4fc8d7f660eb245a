// The demo title's own screen classes.
#pragma once

// Registers "DemoGalleryScreen" and "DemoMiniGameBench"; after
// RegisterFrameworkClasses().
void RegisterDemoClasses();

// Every class the program uses: each layer's in layer order (the level's, then the play's), the framework's "Game",
// the diary's, the mini-games', then the demo's.
void RegisterProgramClasses();
