// The input is decoded as PNG and as JPEG, and split in two as a "jpng" pair (mask, colour);
// nothing may crash or read outside the images.
#include "engine/ImageDecoders.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TDecodedImage png;
    TDecodedImage jpeg;
    DecodePng(bytes, png);
    DecodeJpeg(bytes, jpeg);
    if (size < 2)
        return 0;
    std::size_t split = data[0] % 2 == 0 ? size / 2 : (size / 2) + data[1] % (size / 2 + 1);
    split = split > size ? size : split;
    TDecodedImage mask;
    TDecodedImage color;
    if (DecodePng(bytes.substr(0, split), mask) && DecodeJpeg(bytes.substr(split), color))
        ApplyOpacityMask(mask, color);
    return 0;
}
