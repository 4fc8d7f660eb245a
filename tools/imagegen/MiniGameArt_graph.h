// The pictures of the untangling graph on the mini-game bench.
#pragma once

#include <vector>

struct TOutputFile;

// Appends the vertex (calm and crossed), the edge brush and the area's panel to `files`.
void AddGraphArt(std::vector<TOutputFile>& files);
