// Fixtures of the resource tests: elements are TMemoryHierStorage, the owner TFakeResourceOwner,
// and PNG and JPEG files are written on the fly (tools/imagefile).
#pragma once

#include "tests/engine/FakeResourceOwner.h"
#include "tests/support/MemoryHierStorage.h"
#include "tools/imagefile/ImageFile.h"

#include <string>
#include <vector>

// A uniform image.
ImageFile::TPixels SolidImage(int width, int height, int channels, std::vector<unsigned char> sample,
                              int bitDepth = 8);
