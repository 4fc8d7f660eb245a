// The pictures of the scales on the mini-game bench.
#pragma once

#include <vector>

struct TOutputFile;

// Appends the beam, its stand, the pans, the two cargo baskets with their piles in the pan (one
// picture per count, 0 the empty one), the three plummets and the done mark to `files`.
void AddScalesArt(std::vector<TOutputFile>& files);
