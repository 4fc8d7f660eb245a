/*
 * Checks the pixel font and the sheet drawn from it. The font tests look at the glyph cells, at
 * masks rendered for the demo's size and at UTF-8 decoding. The sheet tests check the rectangles
 * from BuildFontSheet against the picture and then against the resource XML. Order ties the parts
 * together: entry i of the sheet and symbol i of the XML must both belong to glyph i of the font.
 */
#include "tools/imagegen/FontSheet.h"

#include "tools/imagegen/PixelFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <set>

TEST(PixelFont, CoversThePrintableLatin1Characters) {
    for (char32_t code = 32; code <= 255; ++code) {
        // Codes 127 to 159 are control characters, so no glyph is asked of them.
        if (code < 127 || code >= 160) {
            EXPECT_NE(FindPixelGlyph(code), nullptr) << "code " << unsigned(code);
        }
    }
    EXPECT_EQ(FindPixelGlyph(U'\u20AC'), nullptr);
    // Holds the cells of the glyphs seen so far; an insert that fails means two codes share one
    // drawing.
    std::set<std::vector<bool>> shapes;
    for (const TPixelGlyph& g : PixelFontGlyphs()) {
        EXPECT_GT(g.width, 0) << unsigned(g.code);
        bool ink = false;
        for (bool cell : g.cells)
            ink = ink || cell;
        const bool blank = g.code == U' ' || g.code == U'\u00A0';
        // Works in both directions: a blank must have no ink, and any other glyph must have some.
        EXPECT_EQ(ink, !blank) << unsigned(g.code);
        // Letters built from a base and a mark must still differ from each other.
        if (!blank) {
            EXPECT_TRUE(shapes.insert(g.cells).second) << "glyph " << unsigned(g.code) << " repeats another";
        }
    }
}

// Two glyphs can be told apart at the demo's size (two canvas pixels a design pixel) only when
// their drawn inks differ in enough pixels; corners smoothed away do not count. The hyphen and the
// soft hyphen are one sign by design; blanks are no letters.
TEST(PixelFont, NoTwoGlyphsLookAlikeAtTheDemoSize) {
    constexpr float kDemoPixelSize = 2;
    constexpr int kMinDifferentPixels = 6;
    std::vector<std::pair<char32_t, TMask>> inks;
    for (const TPixelGlyph& g : PixelFontGlyphs())
        if (g.code != U' ' && g.code != U'\u00A0')
            inks.emplace_back(g.code, RenderGlyphMask(g, kDemoPixelSize));
    for (size_t i = 0; i < inks.size(); ++i)
        for (size_t j = i + 1; j < inks.size(); ++j) {
            const auto& [a, maskA] = inks[i];
            const auto& [b, maskB] = inks[j];
            // Skips the pair in this order only, so the hyphen must come before the soft hyphen in
            // the glyph list.
            if (a == U'-' && b == U'\u00AD')
                continue;
            int differing = 0;
            // Runs to the larger of both heights and widths so that ink found in just one mask
            // counts; At must therefore answer for points outside the smaller mask.
            for (int y = 0; y < std::max(maskA.height, maskB.height); ++y)
                for (int x = 0; x < std::max(maskA.width, maskB.width); ++x)
                    differing += std::abs(maskA.At(x, y) - maskB.At(x, y)) > 0.5f ? 1 : 0;
            EXPECT_GE(differing, kMinDifferentPixels) << "glyphs " << unsigned(a) << " and " << unsigned(b);
        }
}

TEST(PixelFont, DecodesUtf8AndReplacesBadBytes) {
    // C3 A9 decodes to 3 * 64 + 41 = 233, which is U+00E9. A bad byte costs one U+FFFD and nothing
    // after it: in the last case C3 finds no continuation byte, and the parenthesis is still read
    // as itself.
    struct TCase {
        const char* text;
        std::u32string want;
    } cases[] = {
        {"A\xC3\xA9", U"A\u00E9"},
        {"\xE2\x82\xAC!", U"\u20AC!"},
        {"\xFFx", U"\uFFFDx"},
        {"\xC3", U"\uFFFD"},  // truncated sequence at the end
        {"\xC3(", U"\uFFFD("},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(DecodeUtf8(c.text), c.want) << c.text;
}

TEST(FontSheet, GlyphRectanglesAreInsideDisjointAndHoldAllInk) {
    TFontSheet sheet = BuildFontSheet();
    ASSERT_EQ(sheet.glyphs.size(), PixelFontGlyphs().size());
    const TCanvas& img = sheet.image;
    // One cell for each sheet pixel, holding the index of the glyph that claimed it, or -1 while
    // it is free.
    std::vector<int> owner(size_t(img.Width()) * img.Height(), -1);
    for (size_t i = 0; i < sheet.glyphs.size(); ++i) {
        const TGlyphEntry& g = sheet.glyphs[i];
        EXPECT_EQ(g.code, PixelFontGlyphs()[i].code);
        ASSERT_GE(g.left, 0);
        ASSERT_GE(g.top, 0);
        ASSERT_LE(g.left + g.width, img.Width()) << unsigned(g.code);
        ASSERT_LE(g.top + g.height, img.Height()) << unsigned(g.code);
        for (int y = g.top; y < g.top + g.height; ++y)
            for (int x = g.left; x < g.left + g.width; ++x) {
                int& o = owner[size_t(y) * img.Width() + x];
                ASSERT_EQ(o, -1) << "glyphs " << o << " and " << i << " overlap at " << x << "," << y;
                o = int(i);
            }
    }
    // Each glyph is drawn only inside its rectangle, so an outline or shadow that did not fit would be
    // cut off silently; a clear border inside every rectangle shows that all of it fits.
    for (const TGlyphEntry& g : sheet.glyphs)
        for (int y = g.top; y < g.top + g.height; ++y)
            for (int x = g.left; x < g.left + g.width; ++x) {
                bool border = x == g.left || y == g.top || x == g.left + g.width - 1 || y == g.top + g.height - 1;
                if (border) {
                    ASSERT_EQ(ColorA(img.GetPixel(x, y)), 0) << "glyph " << unsigned(g.code) << " at " << x << "," << y;
                }
            }
}

TEST(FontSheet, ResourceXmlHasOneSymbolPerGlyphWithItsRectangle) {
    TFontSheet sheet = BuildFontSheet();
    std::string xml = FontResourceXml(sheet, "demo_font", "data/fonts/demo_font.png");
    EXPECT_EQ(xml.rfind("<resource name=\"demo_font\" type=\"FontResource\" file=\"data/fonts/demo_font.png\" "
                        "format=\"png\">\n  <symbols>\n", 0), 0u);
    EXPECT_NE(xml.find("  </symbols>\n</resource>\n"), std::string::npos);

    // The position and the two side offsets are optional in the pattern, and only the side offsets
    // may be negative.
    const std::regex symbol("<symbol scancode=\"(\\d+)\"(?: left=\"(\\d+)\")?(?: top=\"(\\d+)\")? width=\"(\\d+)\" "
                            "height=\"(\\d+)\"(?: wleft=\"(-?\\d+)\")?(?: wright=\"(-?\\d+)\")?/>");
    std::set<long> seen;
    size_t index = 0;
    // A symbol that the pattern fails to match is skipped, which shifts the later ones against the
    // glyph list and leaves the final count short.
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), symbol); it != std::sregex_iterator(); ++it, ++index) {
        const std::smatch& m = *it;
        ASSERT_LT(index, sheet.glyphs.size());
        const TGlyphEntry& g = sheet.glyphs[index];
        // An attribute left out of the XML reads as 0, so leaving it out is right only when the
        // glyph's value is 0.
        auto num = [&](int group) { return m[group].matched ? std::stol(m[group].str()) : 0L; };
        EXPECT_EQ(num(1), long(g.code));
        EXPECT_EQ(num(2), g.left);
        EXPECT_EQ(num(3), g.top);
        EXPECT_EQ(num(4), g.width);
        EXPECT_EQ(num(5), g.height);
        EXPECT_EQ(num(6), g.wleft);
        EXPECT_EQ(num(7), g.wright);
        EXPECT_TRUE(seen.insert(num(1)).second) << "duplicate scancode " << num(1);
    }
    EXPECT_EQ(index, sheet.glyphs.size());
    EXPECT_TRUE(seen.count(233) && seen.count(252) && seen.count(241));
}
