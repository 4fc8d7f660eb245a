// The pictures of the gathering game on the mini-game bench.
#pragma once

#include <vector>

struct TOutputFile;

// Appends the gathering game's six elements (three gems, three shells; large and small) and its
// reset sign to `files`.
void AddGatheringArt(std::vector<TOutputFile>& files);
