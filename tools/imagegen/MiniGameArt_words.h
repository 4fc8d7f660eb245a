// The pictures of the word search on the mini-game bench.
#pragma once

#include <vector>

struct TOutputFile;

// Appends the letter tile and its lit (selected) form to `files`.
void AddWordsArt(std::vector<TOutputFile>& files);
