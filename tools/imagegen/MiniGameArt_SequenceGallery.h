// The bench pictures of repeat-the-sequence (four coloured pads) and the shooting gallery (a
// target and a crosshair).
#pragma once

#include <vector>

struct TOutputFile;

void AddSequenceGalleryArt(std::vector<TOutputFile>& files);
