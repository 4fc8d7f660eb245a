// The pictures of the rhythm lanes on the mini-game bench.
#pragma once

#include <vector>

struct TOutputFile;

// Appends the blips of three colours, the pads, the lane and the miss band to `files`.
void AddRhythmArt(std::vector<TOutputFile>& files);
