// The pictures of the pyramid and shell games on the mini-game bench.
#pragma once

#include <vector>

struct TOutputFile;

// Appends the pyramid's pieces and trash and the shell game's cup and ball to `files`.
void AddPyramidShellArt(std::vector<TOutputFile>& files);
