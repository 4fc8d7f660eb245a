// Surfaces made by the surface and transform tests.
#pragma once

#include "engine/Surface.h"

#include <cstdint>
#include <memory>

// A surface of one colour (AARRGGBB).
inline std::shared_ptr<TSurface> MakeSurface(int width, int height, bool alpha, std::uint32_t argb = 0)
{
    auto s = std::make_shared<TSurface>();
    s->SetSize(width, height);
    s->SetAlphaChannel(alpha);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *s->FastGetPixelPtr(x, y) = ColorFromARGB(argb);
    return s;
}

// Each pixel tells where it came from: red = x, green = y, blue 0x7F, opaque.
inline std::shared_ptr<TSurface> MakeCoordinateSurface(int width, int height)
{
    auto s = MakeSurface(width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *s->FastGetPixelPtr(x, y) = ColorFromARGB(0xFF000000u | (x << 16) | (y << 8) | 0x7F);
    return s;
}
