// The pictures of the ring puzzle on the mini-game bench.
#pragma once

#include <vector>

struct TOutputFile;

// Appends the three rings of one round picture (inner disc, middle and outer band) and the whole
// picture, small, to `files`.
void AddRingArt(std::vector<TOutputFile>& files);
