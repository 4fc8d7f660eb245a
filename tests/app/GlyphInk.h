// Whether the composed frame shows every glyph of a text: the layout kept each character inside the
// text's box, and the frame inside each character's cell changes when the text is hidden (nothing
// drawn above covers it); and how strongly its ink stands out from what lies behind it.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/app/DemoHarness.h"
#include "widgets/text/TextWidget.h"

// Whether the widget changes any pixel of the screen box (left, top, right, bottom) on the frame:
// the box is read with the widget shown and hidden, and the widget is shown again.
template <class TRun>
bool DrawsInBox(TRun& run, const IWidgetPtr& widget, TRect box)
{
    std::vector<TRGBQuad> shown, hidden;
    for (std::vector<TRGBQuad>* pixels : {&shown, &hidden}) {
        widget->SetVisible(pixels == &shown);
        run.Frames(1);
        for (std::int32_t y = box.Top; y < box.Bottom; ++y)
            for (std::int32_t x = box.Left; x < box.Right; ++x)
                pixels->push_back(run.Pixel(x, y));
    }
    widget->SetVisible(true);
    run.Frames(1);
    return shown != hidden;
}

// The first character of the widget's text that the frame does not show, with why; empty when the
// whole text shows. The text is hidden for one frame and shown again.
template <class TRun>
std::string HiddenGlyph(TRun& run, const IWidgetPtr& widget)
{
    const ITextWidgetPtr label = std::dynamic_pointer_cast<ITextWidget>(widget);
    const IWidgetOwnerPtr holder = widget ? widget->GetOwner() : nullptr;
    if (!label || !holder)
        return "no text widget";
    const std::u16string text = widget->GetPropertyValue("text").AsWideString();
    const TPoint origin = holder->ScreenToWidgetOwner(TPoint{0, 0});
    std::vector<std::pair<std::size_t, TRect>> cells;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u' ' || text[i] == u'\n')
            continue;
        TRect cell;
        if (!label->GetSymbolPos(static_cast<std::int32_t>(i + 1), cell))
            return "character " + std::to_string(i + 1) + " is cut by the layout";
        if (cell.Top < widget->GetTop() || cell.Bottom > widget->GetTop() + widget->GetHeight())
            return "character " + std::to_string(i + 1) + " runs out of its box";
        cells.emplace_back(i, TRect{cell.Left - origin.X, cell.Top - origin.Y, cell.Right - origin.X,
                                    cell.Bottom - origin.Y});
    }
    if (cells.empty())
        return "no glyph";
    std::vector<std::vector<TRGBQuad>> shown, hidden;
    for (auto* pixels : {&shown, &hidden}) {
        widget->SetVisible(pixels == &shown);
        run.Frames(1);
        for (const auto& [index, cell] : cells) {
            pixels->emplace_back();
            for (std::int32_t y = cell.Top; y < cell.Bottom; ++y)
                for (std::int32_t x = cell.Left; x < cell.Right; ++x)
                    pixels->back().push_back(run.Pixel(x, y));
        }
    }
    widget->SetVisible(true);
    run.Frames(1);
    for (std::size_t c = 0; c < cells.size(); ++c) {
        bool inked = false;
        for (std::size_t p = 0; p < shown[c].size() && !inked; ++p)
            inked = !(shown[c][p] == hidden[c][p]);
        if (!inked)
            return "character " + std::to_string(cells[c].first + 1) + " is not seen on the frame";
    }
    return {};
}

// How plainly the widget's text reads on the frame: for every pixel of its glyph cells that the text
// changes, the contrast of the pixel shown against the same pixel with the text hidden, as
// (lighter + 0.05) / (darker + 0.05) of their relative luminances (1 to 21). The text is hidden for
// one frame and shown again; nothing when it draws no glyph.
template <class TRun>
std::vector<double> GlyphContrasts(TRun& run, const IWidgetPtr& widget)
{
    const ITextWidgetPtr label = std::dynamic_pointer_cast<ITextWidget>(widget);
    const IWidgetOwnerPtr holder = widget ? widget->GetOwner() : nullptr;
    if (!label || !holder)
        return {};
    const std::u16string text = widget->GetPropertyValue("text").AsWideString();
    const TPoint origin = holder->ScreenToWidgetOwner(TPoint{0, 0});
    std::vector<TRect> cells;
    for (std::size_t i = 0; i < text.size(); ++i) {
        TRect cell;
        if (text[i] != u' ' && text[i] != u'\n' && label->GetSymbolPos(static_cast<std::int32_t>(i + 1), cell))
            cells.push_back(TRect{cell.Left - origin.X, cell.Top - origin.Y, cell.Right - origin.X, cell.Bottom - origin.Y});
    }
    std::vector<TRGBQuad> shown, hidden;
    for (std::vector<TRGBQuad>* pixels : {&shown, &hidden}) {
        widget->SetVisible(pixels == &shown);
        run.Frames(1);
        for (const TRect& cell : cells)
            for (std::int32_t y = cell.Top; y < cell.Bottom; ++y)
                for (std::int32_t x = cell.Left; x < cell.Right; ++x)
                    pixels->push_back(run.Pixel(x, y));
    }
    widget->SetVisible(true);
    run.Frames(1);
    const auto luminance = [](const TRGBQuad& p) {
        const auto linear = [](std::uint8_t c) {
            const double v = c / 255.0;
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(p.rgbRed) + 0.7152 * linear(p.rgbGreen) + 0.0722 * linear(p.rgbBlue);
    };
    std::vector<double> contrasts;
    for (std::size_t p = 0; p < shown.size(); ++p) {
        if (shown[p] == hidden[p])
            continue;
        const double a = luminance(shown[p]), b = luminance(hidden[p]);
        contrasts.push_back((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05));
    }
    return contrasts;
}
