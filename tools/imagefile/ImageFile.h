// PNG and JPEG files from plain pixel bytes, for our tools, the tests and the fuzz seeds.
// Output is deterministic: no time stamps or other varying chunks are written.
#pragma once

#include <string>
#include <vector>

namespace ImageFile {

// Samples as bytes per channel, rows from the top.
struct TPixels {
    int Width = 0;
    int Height = 0;
    int Channels = 4;  // 1 grey, 2 grey+alpha, 3 RGB, 4 RGBA
    int BitDepth = 8;  // 8 or 16 (PNG only); 16-bit samples are big-endian pairs
    std::vector<unsigned char> Data;
};

// The PNG file of the pixels, at the highest compression; "" for an empty or inconsistent image.
std::string EncodePng(const TPixels& image);
// A baseline JPEG of grey (1 channel) or RGB (3 channels) 8-bit pixels, quality 1..100, with
// optimised Huffman tables; "" for any other image.
std::string EncodeJpeg(const TPixels& image, int quality);

}  // namespace ImageFile
