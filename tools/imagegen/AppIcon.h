// The program's desktop icon: a magnifying glass over a heart on a dusk tile, drawn from the same
// shapes at every size, with transparent corners.
#pragma once

#include <string>
#include <vector>

#include "tools/imagegen/Canvas.h"
#include "tools/imagegen/DemoImages.h"

// The square sizes a desktop's icon theme is given.
const std::vector<int>& AppIconSizes();
TCanvas PaintAppIcon(int size);
// "icons/hicolor/<N>x<N>/apps/velmora2.png" for each size, relative to a share folder.
std::vector<TOutputFile> BuildAppIconFiles();
// Writes BuildAppIconFiles() below `shareDir`; on failure `failedPath` names the file.
bool WriteAppIconFiles(const std::string& shareDir, std::string* failedPath = nullptr);
