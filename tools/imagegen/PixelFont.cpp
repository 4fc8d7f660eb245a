#include "tools/imagegen/PixelFont.h"

#include <algorithm>
#include <cmath>

namespace {

struct TGlyphDesign {
    char32_t code;
    // Rows separated by blanks, '#' for ink; missing rows at the bottom are blank.
    const char* rows;
    // The rows start at grid row 0 (accented letters) rather than at row 1.
    bool fromTop = false;
};

// Grid rows: capitals and digits on 1..7, lower case has its x-height on 3..7 and descends to 9;
// accents of lower-case letters sit on rows 0..1. Plain designs below start at row 1.
constexpr TGlyphDesign kDesigns[] = {
    {U' ', "... ... ... ... ... ... ..."},
    {U'!', "# # # # # . #"},
    {U'"', "#.# #.# ... ... ... ... ..."},
    {U'#', ".#.#. .#.#. ##### .#.#. ##### .#.#. .#.#."},
    {U'$', "..#.. .#### #.#.. .###. ..#.# ####. ..#.."},
    {U'%', "##..# ##..# ...#. ..#.. .#... #..## #..##"},
    {U'&', ".##.. #..#. #.#.. .#... #.#.# #..#. .##.#"},
    {U'\'', "# # . . . . ."},
    {U'(', "..# .#. #.. #.. #.. .#. ..#"},
    {U')', "#.. .#. ..# ..# ..# .#. #.."},
    {U'*', "..... ..#.. #.#.# .###. #.#.# ..#.. ....."},
    {U'+', "..... ..#.. ..#.. ##### ..#.. ..#.. ....."},
    {U',', ".. .. .. .. .. .# .# #."},
    {U'-', ".... .... .... #### .... .... ...."},
    {U'.', ". . . . . # #"},
    {U'/', "....# ....# ...#. ..#.. .#... #.... #...."},
    {U'0', ".###. #...# #..## #.#.# ##..# #...# .###."},
    {U'1', "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###."},
    {U'2', ".###. #...# ....# ...#. ..#.. .#... #####"},
    {U'3', "####. ....# ....# .###. ....# ....# ####."},
    {U'4', "...#. ..##. .#.#. #..#. ##### ...#. ...#."},
    {U'5', "##### #.... ####. ....# ....# #...# .###."},
    {U'6', ".###. #.... #.... ####. #...# #...# .###."},
    {U'7', "##### ....# ...#. ..#.. .#... .#... .#..."},
    {U'8', ".###. #...# #...# .###. #...# #...# .###."},
    {U'9', ".###. #...# #...# .#### ....# ....# .###."},
    {U':', ". . # . . # ."},
    {U';', ".. .. .# .. .. .# .# #."},
    {U'<', "...# ..#. .#.. #... .#.. ..#. ...#"},
    {U'=', "..... ..... ##### ..... ##### ..... ....."},
    {U'>', "#... .#.. ..#. ...# ..#. .#.. #..."},
    {U'?', ".###. #...# ....# ...#. ..#.. ..... ..#.."},
    {U'@', ".###. #...# #.### #.#.# #.### #.... .####"},
    {U'A', ".###. #...# #...# ##### #...# #...# #...#"},
    {U'B', "####. #...# #...# ####. #...# #...# ####."},
    {U'C', ".###. #...# #.... #.... #.... #...# .###."},
    {U'D', "####. #...# #...# #...# #...# #...# ####."},
    {U'E', "##### #.... #.... ####. #.... #.... #####"},
    {U'F', "##### #.... #.... ####. #.... #.... #...."},
    {U'G', ".###. #...# #.... #.### #...# #...# .####"},
    {U'H', "#...# #...# #...# ##### #...# #...# #...#"},
    {U'I', "### .#. .#. .#. .#. .#. ###"},
    {U'J', "..### ...#. ...#. ...#. ...#. #..#. .##.."},
    {U'K', "#...# #..#. #.#.. ##... #.#.. #..#. #...#"},
    {U'L', "#.... #.... #.... #.... #.... #.... #####"},
    {U'M', "#...# ##.## #.#.# #.#.# #...# #...# #...#"},
    {U'N', "#...# ##..# ##..# #.#.# #..## #..## #...#"},
    {U'O', ".###. #...# #...# #...# #...# #...# .###."},
    {U'P', "####. #...# #...# ####. #.... #.... #...."},
    {U'Q', ".###. #...# #...# #...# #.#.# #..#. .##.#"},
    {U'R', "####. #...# #...# ####. #.#.. #..#. #...#"},
    {U'S', ".###. #...# #.... .###. ....# #...# .###."},
    {U'T', "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#.."},
    {U'U', "#...# #...# #...# #...# #...# #...# .###."},
    {U'V', "#...# #...# #...# #...# #...# .#.#. ..#.."},
    {U'W', "#...# #...# #...# #.#.# #.#.# ##.## #...#"},
    {U'X', "#...# #...# .#.#. ..#.. .#.#. #...# #...#"},
    {U'Y', "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#.."},
    {U'Z', "##### ....# ...#. ..#.. .#... #.... #####"},
    {U'[', "### #.. #.. #.. #.. #.. ###"},
    {U'\\', "#.... #.... .#... ..#.. ...#. ....# ....#"},
    {U']', "### ..# ..# ..# ..# ..# ###"},
    {U'^', "..#.. .#.#. #...# ..... ..... ..... ....."},
    {U'_', "..... ..... ..... ..... ..... ..... ..... #####"},
    {U'`', "#. .# .. .. .. .. .."},
    {U'a', "..... ..... .###. ....# .#### #...# .####"},
    {U'b', "#.... #.... ####. #...# #...# #...# ####."},
    {U'c', "..... ..... .#### #.... #.... #.... .####"},
    {U'd', "....# ....# .#### #...# #...# #...# .####"},
    {U'e', "..... ..... .###. #...# ##### #.... .###."},
    {U'f', "..## .#.. #### .#.. .#.. .#.. .#.."},
    {U'g', "..... ..... .#### #...# #...# #...# .#### ....# .###."},
    {U'h', "#.... #.... ####. #...# #...# #...# #...#"},
    {U'i', "# . # # # # #"},
    {U'j', "..# ... ..# ..# ..# ..# ..# #.# .#."},
    {U'k', "#... #... #..# #.#. ##.. #.#. #..#"},
    {U'l', "#. #. #. #. #. #. .#"},
    {U'm', "..... ..... ##.#. #.#.# #.#.# #.#.# #.#.#"},
    {U'n', "..... ..... ####. #...# #...# #...# #...#"},
    {U'o', "..... ..... .###. #...# #...# #...# .###."},
    {U'p', "..... ..... ####. #...# #...# #...# ####. #.... #...."},
    {U'q', "..... ..... .#### #...# #...# #...# .#### ....# ....#"},
    {U'r', ".... .... #.## ##.. #... #... #..."},
    {U's', "..... ..... .#### #.... .###. ....# ####."},
    {U't', ".#.. .#.. #### .#.. .#.. .#.. ..##"},
    {U'u', "..... ..... #...# #...# #...# #...# .####"},
    {U'v', "..... ..... #...# #...# #...# .#.#. ..#.."},
    {U'w', "..... ..... #...# #...# #.#.# #.#.# .#.#."},
    {U'x', "..... ..... #...# .#.#. ..#.. .#.#. #...#"},
    {U'y', "..... ..... #...# #...# #...# #...# .#### ....# .###."},
    {U'z', "..... ..... ##### ...#. ..#.. .#... #####"},
    {U'{', "..## .#.. .#.. #... .#.. .#.. ..##"},
    {U'|', "# # # # # # # # #"},
    {U'}', "##.. ..#. ..#. ...# ..#. ..#. ##.."},
    {U'~', "..... ..... .#... #.#.# ...#. ..... ....."},
    {U'\u00DF', ".##.. #..#. #.#.. #..#. #...# #...# #.##."},
    {U'\u00E7', "..... ..... .#### #.... #.... #.... .#### ..#.. .##.."},
    {U'\u00E0', ".#... ..#.. ..... .###. ....# .#### #...# .####", true},
    {U'\u00E1', "...#. ..#.. ..... .###. ....# .#### #...# .####", true},
    {U'\u00E2', "..#.. .#.#. ..... .###. ....# .#### #...# .####", true},
    {U'\u00E4', "..... .#.#. ..... .###. ....# .#### #...# .####", true},
    {U'\u00E8', ".#... ..#.. ..... .###. #...# ##### #.... .###.", true},
    {U'\u00E9', "...#. ..#.. ..... .###. #...# ##### #.... .###.", true},
    {U'\u00EA', "..#.. .#.#. ..... .###. #...# ##### #.... .###.", true},
    {U'\u00EB', "..... .#.#. ..... .###. #...# ##### #.... .###.", true},
    {U'\u00F1', ".##.# #..#. ..... ####. #...# #...# #...# #...#", true},
    {U'\u00F3', "...#. ..#.. ..... .###. #...# #...# #...# .###.", true},
    {U'\u00F6', "..... .#.#. ..... .###. #...# #...# #...# .###.", true},
    {U'\u00FA', "...#. ..#.. ..... #...# #...# #...# #...# .####", true},
    {U'\u00FC', "..... .#.#. ..... #...# #...# #...# #...# .####", true},
};

std::vector<TPixelGlyph> ParseDesigns() {
    std::vector<TPixelGlyph> glyphs;
    for (const TGlyphDesign& design : kDesigns) {
        std::vector<std::string_view> rows;
        std::string_view text(design.rows);
        while (!text.empty()) {
            size_t end = text.find(' ');
            rows.push_back(text.substr(0, end));
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        }
        TPixelGlyph glyph;
        glyph.code = design.code;
        glyph.width = rows.empty() ? 0 : int(rows[0].size());
        glyph.cells.assign(size_t(glyph.width) * PF_Rows, false);
        size_t first = design.fromTop ? 0 : 1;
        for (size_t y = 0; y < rows.size() && first + y < size_t(PF_Rows); ++y)
            for (size_t x = 0; x < rows[y].size() && x < size_t(glyph.width); ++x)
                glyph.cells[(first + y) * glyph.width + x] = rows[y][x] == '#';
        glyphs.push_back(std::move(glyph));
    }
    std::sort(glyphs.begin(), glyphs.end(), [](const auto& l, const auto& r) { return l.code < r.code; });
    return glyphs;
}

// One Scale2x step on a 0/1 mask: each cell becomes four, corners follow matching neighbours.
TMask Scale2x(const TMask& src) {
    TMask out(src.width * 2, src.height * 2);
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            float p = src.At(x, y);
            float a = src.At(x, y - 1), b = src.At(x + 1, y), c = src.At(x - 1, y), d = src.At(x, y + 1);
            out.Ref(2 * x, 2 * y) = (c == a && c != d && a != b) ? a : p;
            out.Ref(2 * x + 1, 2 * y) = (a == b && a != c && b != d) ? b : p;
            out.Ref(2 * x, 2 * y + 1) = (d == c && d != b && c != a) ? c : p;
            out.Ref(2 * x + 1, 2 * y + 1) = (b == d && b != a && d != c) ? d : p;
        }
    return out;
}

}  // namespace

const std::vector<TPixelGlyph>& PixelFontGlyphs() {
    static const std::vector<TPixelGlyph> glyphs = ParseDesigns();
    return glyphs;
}

const TPixelGlyph* FindPixelGlyph(char32_t code) {
    const auto& glyphs = PixelFontGlyphs();
    auto it = std::lower_bound(glyphs.begin(), glyphs.end(), code,
                               [](const TPixelGlyph& g, char32_t c) { return g.code < c; });
    return (it != glyphs.end() && it->code == code) ? &*it : nullptr;
}

TMask SmoothGlyphMask(const TPixelGlyph& glyph) {
    TMask base(glyph.width, PF_Rows);
    for (int y = 0; y < PF_Rows; ++y)
        for (int x = 0; x < glyph.width; ++x)
            base.Ref(x, y) = glyph.Ink(x, y) ? 1.0f : 0.0f;
    return Scale2x(Scale2x(base));
}

TMask RenderGlyphMask(const TPixelGlyph& glyph, float pixelSize) {
    TMask fine = SmoothGlyphMask(glyph);
    int w = int(std::ceil(glyph.width * pixelSize)), h = int(std::ceil(PF_Rows * pixelSize));
    TMask out(w, h);
    // Four by four samples per canvas pixel, each looked up in the four-times mask.
    constexpr int kSamples = 4;
    float toFine = 4.0f / pixelSize;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float sum = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    float fx = (x + (sx + 0.5f) / kSamples) * toFine;
                    float fy = (y + (sy + 0.5f) / kSamples) * toFine;
                    sum += fine.At(int(std::floor(fx)), int(std::floor(fy)));
                }
            out.Ref(x, y) = sum / (kSamples * kSamples);
        }
    return out;
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        char32_t code = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = extra >= 0 && i + size_t(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            ok = (cc >> 6) == 2;
            code = (code << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(code);
        i += size_t(extra) + 1;
    }
    return out;
}

namespace {

const TPixelGlyph& GlyphOrQuestionMark(char32_t code) {
    const TPixelGlyph* glyph = FindPixelGlyph(code);
    return glyph ? *glyph : *FindPixelGlyph(U'?');
}

}  // namespace

float TextWidth(std::string_view utf8, float pixelSize) {
    std::u32string codes = DecodeUtf8(utf8);
    int cells = 0;
    for (char32_t code : codes)
        cells += GlyphOrQuestionMark(code).width + PF_Spacing;
    if (cells > 0)
        cells -= PF_Spacing;
    return cells * pixelSize;
}

void DrawText(TCanvas& canvas, float x, float y, std::string_view utf8, const TPaint& paint, float pixelSize) {
    float penX = x;
    int left = int(std::floor(x)), top = int(std::floor(y));
    for (char32_t code : DecodeUtf8(utf8)) {
        const TPixelGlyph& glyph = GlyphOrQuestionMark(code);
        TMask mask = RenderGlyphMask(glyph, pixelSize);
        int gx = int(std::lround(penX - x)) + left;
        for (int my = 0; my < mask.height; ++my)
            for (int mx = 0; mx < mask.width; ++mx) {
                float cv = mask.At(mx, my);
                if (cv > 0)
                    canvas.BlendPixel(gx + mx, top + my, paint.At(gx + mx + 0.5f, top + my + 0.5f), cv);
            }
        penX += (glyph.width + PF_Spacing) * pixelSize;
    }
}
