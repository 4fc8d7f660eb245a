// The pictures of the pipe game on the mini-game bench.
#pragma once

#include <vector>

struct TOutputFile;

// Appends the pipe board's tiles and its channel pictures, empty and full of water, to `files`.
void AddPipeArt(std::vector<TOutputFile>& files);
