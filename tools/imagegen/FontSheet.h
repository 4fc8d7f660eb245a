// The demo title's bitmap font: every glyph of the built-in typeface drawn smoothed, with an outline
// and a drop shadow, packed into one image, plus the glyph table of its font resource definition.
#pragma once

#include <string>
#include <vector>

#include "tools/imagegen/Canvas.h"

struct TFontStyle {
    // Canvas pixels per design pixel.
    float pixelSize = 2;
    TColor fillTop = 0xFFFFF8E0u, fillBottom = 0xFFF0B848u;
    TColor outline = 0xFF3A2010u;
    float outlineRadius = 2;
    TColor shadow = 0x80000000u;
    int shadowOffset = 1;
    int sheetWidth = 512;
};

// One glyph's rectangle in the font image and its extra spacing, as the "symbol" element holds them.
struct TGlyphEntry {
    char32_t code = 0;
    int left = 0, top = 0, width = 0, height = 0;
    int wleft = 0, wright = 0;
};

struct TFontSheet {
    TCanvas image;
    std::vector<TGlyphEntry> glyphs;
};

TFontSheet BuildFontSheet(const TFontStyle& style = {});

// The same glyphs in plain white ink, without outline or shadow: the font of coloured text, whose
// silhouette (the glyphs' alpha filled with one colour) is then the letters alone.
TFontStyle PlainFontStyle();

// The font's "resource" element: name, type "FontResource", file, format "png" and a "symbols"
// child with one "symbol" per glyph (scan code in decimal; zero left, top, wleft, wright left out).
std::string FontResourceXml(const TFontSheet& sheet, const std::string& name, const std::string& file);
