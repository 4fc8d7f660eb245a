/*
 * Builds uniform images by repeating one pixel's bytes width * height times, so `sample` has to
 * hold one whole pixel.
 */
#include "tests/engine/ResourceTestSupport.h"

ImageFile::TPixels SolidImage(int width, int height, int channels, std::vector<unsigned char> sample, int bitDepth)
{
    ImageFile::TPixels image{width, height, channels, bitDepth, {}};
    for (int i = 0; i < width * height; ++i)
        image.Data.insert(image.Data.end(), sample.begin(), sample.end());
    return image;
}
