// The start-up and shutdown of the foundation's modules shared by the program and the tools that
// read the game's data as the game does: storage services, archives, languages, folders and the
// title's constants. Class registration stays with each program.
#pragma once

void StartModules();
void FinishModules();
