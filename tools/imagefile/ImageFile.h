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

// The colour space a JPEG file stores; the image holds 1 (grey), 3 (RGB), 4 (C, M, Y, K bytes as
// written) or, for Unknown, any other number of 8-bit channels.
enum class TJpegSpace { Gray, Rgb, Cmyk, Ycck, Unknown };
// A JPEG in the given colour space, with or without the Adobe marker (which tells YCCK from
// CMYK), for readers that must handle every kind of file; "" when the library refuses it.
std::string EncodeJpegAs(const TPixels& image, TJpegSpace stored, bool adobeMarker, int quality);

}  // namespace ImageFile
