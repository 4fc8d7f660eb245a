/*
 * Turns the built-in pixel typeface into a font image and the XML that describes it. The layout
 * pass gives each glyph a cell, and only then is the image allocated and painted from those cells.
 * Margins for outline and shadow are part of a cell, so a negative trailing space can pull
 * neighbouring letters back together. The XML writer works from the finished glyph table alone, so
 * image and definition must come from the same sheet.
 */
#include "tools/imagegen/FontSheet.h"

#include "tools/imagegen/PixelFont.h"

#include <algorithm>
#include <cmath>

namespace {

// Grey-level dilation by a disc with a soft rim: the outline's coverage.
TMask Dilate(const TMask& ink, float radius) {
    TMask out(ink.width, ink.height);
    int r = int(std::ceil(radius + 0.5f));
    for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x) {
            float best = 0;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    // Full weight up to radius - 0.5, fading to nothing at radius + 0.5. With
                    // radius 2, a distance of 1 weighs 1, 2 weighs 0.5 and 3 weighs 0.
                    float weight = std::clamp(radius + 0.5f - std::hypot(float(dx), float(dy)), 0.0f, 1.0f);
                    if (weight > 0)
                        best = std::max(best, ink.At(x + dx, y + dy) * weight);
                }
            out.Ref(x, y) = best;
        }
    return out;
}

void AppendAttr(std::string& out, const char* name, long value) {
    out += ' ';
    out += name;
    out += "=\"";
    out += std::to_string(value);
    out += '"';
}

}  // namespace

TFontSheet BuildFontSheet(const TFontStyle& style) {
    const auto& glyphs = PixelFontGlyphs();
    // Outline and shadow margins, plus one clear pixel so that nothing touches the rectangle's edge.
    int pad = int(std::ceil(style.outlineRadius)) + 1;
    // The shadow falls right and down, so only those sides grow: radius 2 and offset 1 give 3 left
    // and top, 4 right and bottom.
    int padLeft = pad, padTop = pad, padRight = pad + style.shadowOffset, padBottom = pad + style.shadowOffset;
    int inkHeight = int(std::ceil(PF_Rows * style.pixelSize));
    int cellHeight = inkHeight + padTop + padBottom;
    // Glyph rectangles overlap their outline and shadow margins when laid out, so that the inks stand
    // one design pixel apart as in the typeface.
    int wright = int(std::lround(PF_Spacing * style.pixelSize)) - padLeft - padRight;

    // Lay out first to know the image size; one free pixel between cells.
    TFontSheet sheet;
    int x = 1, y = 1;
    for (const TPixelGlyph& glyph : glyphs) {
        int cellWidth = int(std::ceil(glyph.width * style.pixelSize)) + padLeft + padRight;
        // The extra 1 keeps a free column at the sheet's right edge.
        if (x + cellWidth + 1 > style.sheetWidth) {
            x = 1;
            y += cellHeight + 1;
        }
        // Entries are added in glyph order, because the painting loop pairs both lists by index.
        sheet.glyphs.push_back({glyph.code, x, y, cellWidth, cellHeight, 0, wright});
        x += cellWidth + 1;
    }
    sheet.image = TCanvas(style.sheetWidth, y + cellHeight + 1);

    for (size_t i = 0; i < glyphs.size(); ++i) {
        const TGlyphEntry& entry = sheet.glyphs[i];
        TMask glyphInk = RenderGlyphMask(glyphs[i], style.pixelSize);
        TMask ink(entry.width, entry.height);
        for (int gy = 0; gy < glyphInk.height; ++gy)
            for (int gx = 0; gx < glyphInk.width; ++gx)
                ink.Ref(gx + padLeft, gy + padTop) = glyphInk.At(gx, gy);
        TMask outline = style.outlineRadius > 0 ? Dilate(ink, style.outlineRadius) : TMask(ink.width, ink.height);
        // The gradient is set in sheet coordinates, matching the px, py sampled below, so letters
        // in every row shade alike.
        TPaint fill = TPaint::Linear({0, float(entry.top + padTop)}, style.fillTop,
                                     {0, float(entry.top + padTop + inkHeight)}, style.fillBottom);
        for (int cy = 0; cy < entry.height; ++cy)
            for (int cx = 0; cx < entry.width; ++cx) {
                int px = entry.left + cx, py = entry.top + cy;
                // Painted back to front: shadow, outline, ink. The shadow is the shifted outline
                // mask, so a zero outlineRadius leaves no shadow either.
                sheet.image.BlendPixel(px, py, style.shadow,
                                       outline.At(cx - style.shadowOffset, cy - style.shadowOffset));
                sheet.image.BlendPixel(px, py, style.outline, outline.At(cx, cy));
                sheet.image.BlendPixel(px, py, fill.At(px + 0.5f, py + 0.5f), ink.At(cx, cy));
            }
    }
    return sheet;
}

// Pixel and sheet size keep their defaults, but the margin shrinks to 1, so this font needs its
// own glyph table.
TFontStyle PlainFontStyle() {
    TFontStyle style;
    style.fillTop = style.fillBottom = 0xFFFFFFFFu;
    style.outline = 0;
    style.outlineRadius = 0;
    style.shadow = 0;
    style.shadowOffset = 0;
    return style;
}

std::string FontResourceXml(const TFontSheet& sheet, const std::string& name, const std::string& file) {
    std::string out = "<resource name=\"" + name + "\" type=\"FontResource\" file=\"" + file + "\" format=\"png\">\n";
    out += "  <symbols>\n";
    for (const TGlyphEntry& g : sheet.glyphs) {
        out += "    <symbol";
        AppendAttr(out, "scancode", long(g.code));
        if (g.left != 0)
            AppendAttr(out, "left", g.left);
        if (g.top != 0)
            AppendAttr(out, "top", g.top);
        AppendAttr(out, "width", g.width);
        AppendAttr(out, "height", g.height);
        // BuildFontSheet puts all spacing correction in wright, so its sheets never write wleft.
        if (g.wleft != 0)
            AppendAttr(out, "wleft", g.wleft);
        if (g.wright != 0)
            AppendAttr(out, "wright", g.wright);
        out += "/>\n";
    }
    out += "  </symbols>\n</resource>\n";
    return out;
}
