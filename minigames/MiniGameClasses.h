// Registration of the mini-games' type names.
#pragma once

// Registers "MiniGameScreenMagnifyingGlass" and the games ("mg_compare_widget"); after
// RegisterFrameworkClasses().
void RegisterMiniGameClasses();
