// The pictures of the packing game on the mini-game bench.
#pragma once

#include <vector>

struct TOutputFile;

// Appends the mask's two cell pictures and the three shaped items to `files`.
void AddPackageArt(std::vector<TOutputFile>& files);
