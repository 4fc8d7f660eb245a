// What the presented frame shows inside a widget's box: the pixels that stand out from the box's
// top left corner, its background (letters, marks).
#pragma once

#include <cstdlib>
#include <string>

#include "tests/app/DemoHarness.h"

// How many pixels of the widget's box differ from its top left pixel by more than a faint shade;
// -1 without a widget.
inline int FrameInk(const TDemoRun& run, const IWidgetPtr& widget)
{
    if (!widget)
        return -1;
    const TPoint centre = WidgetScreenCentre(widget);
    const int left = centre.X - widget->GetWidth() / 2, top = centre.Y - widget->GetHeight() / 2;
    const TRGBQuad back = run.Pixel(left, top);
    int ink = 0;
    for (int y = top; y < top + widget->GetHeight(); ++y)
        for (int x = left; x < left + widget->GetWidth(); ++x) {
            const TRGBQuad p = run.Pixel(x, y);
            ink += std::abs(p.rgbRed - back.rgbRed) + std::abs(p.rgbGreen - back.rgbGreen) +
                       std::abs(p.rgbBlue - back.rgbBlue) >
                   60;
        }
    return ink;
}

inline int FrameInk(const TDemoRun& run, const std::string& screen, const std::string& path)
{
    return FrameInk(run, run.Widget(screen, path));
}
