// The linked-cell match game's pictures: four pieces and the cell socket.
#pragma once

#include <vector>

#include "tools/imagegen/DemoImages.h"

void AddXMatchArt(std::vector<TOutputFile>& files);
