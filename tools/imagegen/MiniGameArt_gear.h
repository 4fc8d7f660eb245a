// The pictures of the gear train on the mini-game bench.
#pragma once

#include <vector>

struct TOutputFile;

// Appends the gears of three sizes, the driving gear and the pins to `files`.
void AddGearArt(std::vector<TOutputFile>& files);
