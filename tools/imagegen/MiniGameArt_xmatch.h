// The linked-cell match game's pictures: four pieces, the cell socket, the links between the cells
// and the refused swap's cross.
#pragma once

#include <vector>

#include "tools/imagegen/DemoImages.h"

void AddXMatchArt(std::vector<TOutputFile>& files);
