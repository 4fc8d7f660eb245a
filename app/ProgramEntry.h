// The title's two programs over the same libraries, each with its game description file of the
// application folder: the game itself (velmora2) and the engine's showcase (velmora2-showcase: the
// widget gallery and a loading screen, started on a menu of their own). Neither reads its command
// line.
#pragma once

#include <string_view>

enum class TProgramEntry { Game, Showcase };

inline constexpr std::string_view ShowcaseGameFileName = "data\\ini\\Showcase.ini";

// Points the start at the entry's game description file; after ApplyTitleConstants. The showcase
// only reads the preferences folder.
void ApplyProgramEntry(TProgramEntry entry);
