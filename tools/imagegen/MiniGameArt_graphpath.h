// The pictures of the path-finding graph on the mini-game bench.
#pragma once

#include <vector>

struct TOutputFile;

// Appends the map with its roads, the place markers (plain, start, goal, must-visit), the token,
// the reachable-place ring, the visit mark and the home button to `files`.
void AddGraphPathArt(std::vector<TOutputFile>& files);
