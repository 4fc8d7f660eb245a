// The match-three board's pictures: one strip of its five piece kinds, each in a cell of 48 × 48
// (the board's "resdelta" steps through the strip), the board's cell grid and the cover that
// hides the feed rows above it.
#pragma once

#include <vector>

#include "tools/imagegen/Canvas.h"

struct TOutputFile;

TCanvas PaintMatch3Pieces();
// The board of columns × rows cells of 48 pixels.
TCanvas PaintMatch3Board(int columns, int rows);
// Adds the board's pictures to the generated files.
void AddMatch3Art(std::vector<TOutputFile>& files);
