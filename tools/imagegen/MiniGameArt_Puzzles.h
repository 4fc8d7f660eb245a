// The bench's jigsaw and sliding-tiles pictures: a 288 × 288 picture cut into nine 96 × 96
// pieces, and nine 96 × 96 tiles numbered 1 to 8 with a dark empty one.
#pragma once

#include <vector>

#include "tools/imagegen/DemoImages.h"

void AddPuzzleArt(std::vector<TOutputFile>& files);
