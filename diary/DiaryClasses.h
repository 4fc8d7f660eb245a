// The title's screens of diary/ under their registered type names.
#pragma once

// After the level and play classes.
void RegisterDiaryClasses();
