// The program's two entries, each a game description file of the application folder: the game
// itself (no argument) and the engine's showcase ("--showcase": the widget gallery and a loading
// screen, started on a menu of their own). Only these exact words are read from the command line;
// nothing of it becomes a path or reaches the game.
#pragma once

#include <string_view>

enum class TProgramEntry { Game, Showcase, Unknown };

inline constexpr std::string_view ShowcaseOption = "--showcase";
inline constexpr std::string_view ShowcaseGameFileName = "data\\ini\\Showcase.ini";

// The entry the arguments ask for (argv[0] is the program's name); Unknown for anything but no
// argument or the one "--showcase".
TProgramEntry ReadProgramEntry(int argc, const char* const* argv);
// Points the start at the entry's game description file; after ApplyTitleConstants.
void ApplyProgramEntry(TProgramEntry entry);
