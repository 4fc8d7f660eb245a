// PNG and JPEG files decoded from memory into 32-bit pixels (blue, green, red, alpha), the
// high byte of each 16-bit channel kept. Images wider or taller than ImageMaxSide, or of more
// than SurfaceMaxPixels pixels, are refused from their header, before any pixel is decoded.
#pragma once

#include "engine/Surface.h"
#include "foundation/core/Types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr std::int32_t ImageMaxSide = 16384;

struct TDecodedImage {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    // Row by row from the top; Width * Height pixels.
    std::vector<TRGBQuad> Pixels;
    // What the decoder found wrong; "" for an image decoded whole.
    std::string Error;
};

// False when not even the image's size could be read (or it is too large). A file damaged after
// its header gives true: the pixels decoded before the damage, the rest left 0. Either way Error
// says what was wrong.
bool DecodePng(std::string_view data, TDecodedImage& image);
// As DecodePng; every alpha byte is 255. Gray, YCbCr, RGB, CMYK and YCCK files decode; any
// other colour space gives false.
bool DecodeJpeg(std::string_view data, TDecodedImage& image);

// "" when an image of that size may be decoded; otherwise why not.
std::string ImageSizeRefusal(std::uint32_t width, std::uint32_t height);

// Sets the alpha of every colour pixel to the red of the mask pixel at the same place; where the
// mask does not reach, the pixel is opaque.
void ApplyOpacityMask(const TDecodedImage& mask, TDecodedImage& color);
