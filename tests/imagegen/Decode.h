// Test-side decoders for checking what the generator wrote.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct TDecoded {
    int width = 0, height = 0;
    bool hasAlpha = false;
    // Red, green, blue, alpha per pixel, rows from the top.
    std::vector<std::uint8_t> rgba;

    const std::uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// False when the bytes are not a readable image.
bool DecodePng(const std::vector<std::uint8_t>& bytes, TDecoded& out);
bool DecodeJpeg(const std::vector<std::uint8_t>& bytes, TDecoded& out);
