// The generators' own bitmap typeface: hand-made glyphs on a 10-row grid (a row for accents, 7 rows of
// capitals, 2 of descenders) for the printable ISO 8859-1 characters (32..126, 160..255), drawn smoothed
// at any size. Most accented letters are built from their base letter and a drawn mark.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/imagegen/Canvas.h"

constexpr int PF_Rows = 10;
// Design pixels between two glyphs of a line.
constexpr int PF_Spacing = 1;

struct TPixelGlyph {
    char32_t code = 0;
    int width = 0;
    // PF_Rows rows of `width` cells each, row 0 at the top; true is ink.
    std::vector<bool> cells;

    bool Ink(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < PF_Rows && cells[size_t(y) * width + x];
    }
};

// A coverage mask, values 0..1, outside reads 0.
struct TMask {
    int width = 0, height = 0;
    std::vector<float> values;

    TMask() = default;
    TMask(int w, int h) : width(w), height(h), values(size_t(w) * h, 0.0f) {}
    float At(int x, int y) const {
        return (x < 0 || y < 0 || x >= width || y >= height) ? 0.0f : values[size_t(y) * width + x];
    }
    float& Ref(int x, int y) { return values[size_t(y) * width + x]; }
};

// Every glyph, in ascending code order.
const std::vector<TPixelGlyph>& PixelFontGlyphs();
// None for a code the typeface lacks.
const TPixelGlyph* FindPixelGlyph(char32_t code);

// The glyph enlarged four times with its diagonals smoothed (Scale2x applied twice), as 0/1 coverage.
TMask SmoothGlyphMask(const TPixelGlyph& glyph);
// The glyph's coverage at `pixelSize` canvas pixels per design pixel, anti-aliased.
TMask RenderGlyphMask(const TPixelGlyph& glyph, float pixelSize);

// UTF-8 to code points; a malformed byte becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

// Width in canvas pixels of one line of text; characters the typeface lacks are drawn as "?".
float TextWidth(std::string_view utf8, float pixelSize);
// Draws one line with its top-left at (x, y); the line is PF_Rows * pixelSize high.
void DrawText(TCanvas& canvas, float x, float y, std::string_view utf8, const TPaint& paint, float pixelSize);
