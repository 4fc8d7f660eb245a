/*
 * Holds a small bitmap font as text drawings and renders UTF-8 strings with it onto a canvas. On
 * first use the drawings are parsed into grids of cells, accented letters are built from a base
 * and a mark, and the whole table is sorted by code point; after that it is only read. Drawing
 * decodes the string, looks up a glyph for each code point, smooths its grid to four times the
 * size and samples that down to the wanted size. Measuring uses the same decoding and lookup, so
 * widths agree with what is drawn.
 */
#include "tools/imagegen/PixelFont.h"

#include <algorithm>
#include <cmath>

namespace {

// One hand-drawn glyph. Its width is the length of its first row, so the rows of a design should
// be equally long: ParseGlyph cuts longer ones and leaves the rest of shorter ones blank.
struct TGlyphDesign {
    char32_t code;
    // Rows separated by blanks, '#' for ink; missing rows at the bottom are blank.
    const char* rows;
    // The grid row of the first design row: 1 for most, 0 for accented letters, lower for signs that
    // hang below the line.
    int top = 1;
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
    {U'8', "..#.. .#.#. .#.#. .###. #...# #...# .###."},
    {U'9', ".###. #...# #...# .#### ....# ....# .###."},
    {U':', ". . # . . # ."},
    {U';', ".. .# .# .. .. .# .# #."},
    {U'<', "...# ..#. .#.. #... .#.. ..#. ...#"},
    {U'=', "..... ..... ##### ..... ##### ..... ....."},
    {U'>', "#... .#.. ..#. ...# ..#. .#.. #..."},
    {U'?', ".###. #...# ....# ...#. ..#.. ..... ..#.."},
    {U'@', ".###. #...# #.### #.#.# #.### #.... .####"},
    {U'A', ".###. #...# #...# ##### #...# #...# #...#"},
    {U'B', "####. #...# #...# ####. #...# #...# ####."},
    {U'C', ".###. #...# #.... #.... #.... #...# .###."},
    {U'D', "###.. #..#. #...# #...# #...# #..#. ###.."},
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
    {U'`', "#.. .#. ... ... ... ... ..."},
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
    {U'\u00E0', ".#... ..#.. ..... .###. ....# .#### #...# .####", 0},
    {U'\u00E1', "...#. ..#.. ..... .###. ....# .#### #...# .####", 0},
    {U'\u00E2', "..#.. .#.#. ..... .###. ....# .#### #...# .####", 0},
    {U'\u00E4', "..... .#.#. ..... .###. ....# .#### #...# .####", 0},
    {U'\u00E8', ".#... ..#.. ..... .###. #...# ##### #.... .###.", 0},
    {U'\u00E9', "...#. ..#.. ..... .###. #...# ##### #.... .###.", 0},
    {U'\u00EA', "..#.. .#.#. ..... .###. #...# ##### #.... .###.", 0},
    {U'\u00EB', "..... .#.#. ..... .###. #...# ##### #.... .###.", 0},
    {U'\u00F1', ".##.# #..#. ..... ####. #...# #...# #...# #...#", 0},
    {U'\u00F3', "...#. ..#.. ..... .###. #...# #...# #...# .###.", 0},
    {U'\u00F6', "..... .#.#. ..... .###. #...# #...# #...# .###.", 0},
    {U'\u00FA', "...#. ..#.. ..... #...# #...# #...# #...# .####", 0},
    {U'\u00FC', "..... .#.#. ..... #...# #...# #...# #...# .####", 0},    // The rest of the printable ISO 8859-1 signs and letters that are not an accent over a base.
    {U'\u00A0', "... ... ... ... ... ... ..."},
    {U'\u00A1', "# . # # # # #", 3},
    {U'\u00A2', "..#.. .#### #.#.. #.#.. #.#.. .#### ..#.."},
    {U'\u00A3', "..##. .#..# .#... ###.. .#... .#..# #####"},
    {U'\u00A4', "..... #...# .###. .#.#. .###. #...# ....."},
    {U'\u00A5', "#...# .#.#. ..#.. ##### ..#.. ##### ..#.."},
    {U'\u00A6', "# # # # . . # # #"},
    {U'\u00A7', ".### #... .##. #..# .##. ...# ###."},
    {U'\u00A8', "#.# ... ... ... ... ... ..."},
    {U'\u00A9', ".#####. #.....# #..##.# #.#...# #..##.# #.....# .#####."},
    {U'\u00AA', "###. ...# .### #..# .### .... ####"},
    {U'\u00AB', "..... ..#.# .#.#. #.#.. .#.#. ..#.# ....."},
    {U'\u00AC', "..... ..... ##### ....# ....# ..... ....."},
    {U'\u00AD', "... ... ... ### ... ... ..."},
    {U'\u00AE', ".#####. #.....# #.##..# #.##..# #.#.#.# #.....# .#####."},
    {U'\u00AF', "#### .... .... .... .... .... ...."},
    {U'\u00B0', ".#. #.# .#. ... ... ... ..."},
    {U'\u00B1', "..#.. ..#.. ##### ..#.. ..#.. ..... #####"},
    {U'\u00B2', ".#. #.# ..# .#. ### ... ..."},
    {U'\u00B3', "### ..# .## ..# ### ... ..."},
    {U'\u00B4', "..# .#. ... ... ... ... ..."},
    {U'\u00B5', "..... ..... #...# #...# #...# #..## ###.# #.... #...."},
    {U'\u00B6', ".#### ###.# ###.# .##.# ..#.# ..#.# ..#.#"},
    {U'\u00B7', ". . . # . . ."},
    {U'\u00B8', ".. .. .. .. .. .. .. .# ##"},
    {U'\u00B9', ".#. ##. .#. .#. ### ... ..."},
    {U'\u00BA', ".##. #..# #..# .##. .... #### ...."},
    {U'\u00BB', "..... #.#.. .#.#. ..#.# .#.#. #.#.. ....."},
    {U'\u00BC', "#....#. #...#.. #..#... ..#.#.# .#..#.# #...### ......#"},
    {U'\u00BD', "#....#. #...#.. #..#... ..#.##. .#....# #....#. ....###"},
    {U'\u00BE', "##...#. .##.#.. ##.#... ..#.#.# .#..#.# #...### ......#"},
    {U'\u00BF', "..#.. ..... ..#.. .#... #.... #...# .###.", 3},
    {U'\u00C5', "..#.. .#.#. ..#.. .#.#. #...# ##### #...# #...#", 0},
    {U'\u00C6', ".##### #.#... #.#... ###### #.#... #.#... #.####"},
    {U'\u00D0', ".####. .#...# .#...# ###..# .#...# .#...# .####."},
    {U'\u00D7', "..... #...# .#.#. ..#.. .#.#. #...# ....."},
    {U'\u00D8', "....# .#### #...# #..## #.#.# ##..# #...# ####. #....", 0},
    {U'\u00DE', "#.... ####. #...# #...# ####. #.... #...."},
    {U'\u00E5', ".###. .#.#. .###. .###. ....# .#### #...# .####", 0},
    {U'\u00E6', "....... ....... .##.##. ...#..# .###### #..#... .##.###"},
    {U'\u00F0', "...#. ..### ...#. .#### #...# #...# .###."},
    {U'\u00F7', "..... ..#.. ..... ##### ..... ..#.. ....."},
    {U'\u00F8', "..... ....# .###. #..## #.#.# ##..# .###. #...."},
    {U'\u00FE', "#.... #.... ####. #...# #...# #...# ####. #.... #...."},
};

// Marks drawn over or under a base glyph, centred on it.
enum TMarkPlace {
    // The base is left as it is, so its own rows 0 to 2 must be free or the mark runs into the
    // letter.
    mp_OverLowerCase,  // rows 0..1, over a letter whose rows 0..2 are blank
    mp_OverCapital,    // rows 0..1 (a mark of one row on row 0), over the capital pressed into rows 2..7
    mp_Under,          // rows 8..9, under the line
};

// The marks use the row notation of the designs. ComposeGlyph takes the width of a mark from its
// first row when centring it.
constexpr const char* kAcute = "..# .#.";
constexpr const char* kGrave = "#.. .#.";
constexpr const char* kCircumflex = ".#. #.#";
// The blank first row puts the dots on row 1 over a small letter, close to it. Over a capital
// ComposeGlyph removes that row, so the dots move up to row 0 and row 1 stays clear.
constexpr const char* kDiaeresis = "... #.#";
constexpr const char* kTilde = ".##.# #..#.";
constexpr const char* kCedilla = ".#. ##.";
// An i without its dot, for the accented ones.
constexpr const char* kDotlessI = "... ... .#. .#. .#. .#. .#.";

// Recipe for a glyph made of a base and a mark, so an accented letter follows any change to the
// drawing of its base letter.
struct TComposedDesign {
    char32_t code;
    char32_t base;     // a glyph designed above, or 0 for `baseRows`
    const char* mark;
    TMarkPlace place;
    // Read only when no base glyph was found, so an entry whose base is 0 must supply it.
    const char* baseRows = nullptr;
};

// A base must be a code listed in kDesigns, since composed glyphs are not searched for bases. A
// code should stand in just one of the two tables: the lookup returns a single entry, and the sort
// does not settle which of two equal codes comes first.
constexpr TComposedDesign kComposed[] = {
    {U'\u00C0', U'A', kGrave, mp_OverCapital},       {U'\u00C1', U'A', kAcute, mp_OverCapital},
    {U'\u00C2', U'A', kCircumflex, mp_OverCapital},  {U'\u00C3', U'A', kTilde, mp_OverCapital},
    {U'\u00C4', U'A', kDiaeresis, mp_OverCapital},   {U'\u00C7', U'C', kCedilla, mp_Under},
    {U'\u00C8', U'E', kGrave, mp_OverCapital},       {U'\u00C9', U'E', kAcute, mp_OverCapital},
    {U'\u00CA', U'E', kCircumflex, mp_OverCapital},  {U'\u00CB', U'E', kDiaeresis, mp_OverCapital},
    {U'\u00CC', U'I', kGrave, mp_OverCapital},       {U'\u00CD', U'I', kAcute, mp_OverCapital},
    {U'\u00CE', U'I', kCircumflex, mp_OverCapital},  {U'\u00CF', U'I', kDiaeresis, mp_OverCapital},
    {U'\u00D1', U'N', kTilde, mp_OverCapital},       {U'\u00D2', U'O', kGrave, mp_OverCapital},
    {U'\u00D3', U'O', kAcute, mp_OverCapital},       {U'\u00D4', U'O', kCircumflex, mp_OverCapital},
    {U'\u00D5', U'O', kTilde, mp_OverCapital},       {U'\u00D6', U'O', kDiaeresis, mp_OverCapital},
    {U'\u00D9', U'U', kGrave, mp_OverCapital},       {U'\u00DA', U'U', kAcute, mp_OverCapital},
    {U'\u00DB', U'U', kCircumflex, mp_OverCapital},  {U'\u00DC', U'U', kDiaeresis, mp_OverCapital},
    {U'\u00DD', U'Y', kAcute, mp_OverCapital},       {U'\u00E3', U'a', kTilde, mp_OverLowerCase},
    {U'\u00EC', 0, kGrave, mp_OverLowerCase, kDotlessI},
    {U'\u00ED', 0, kAcute, mp_OverLowerCase, kDotlessI},
    {U'\u00EE', 0, kCircumflex, mp_OverLowerCase, kDotlessI},
    {U'\u00EF', 0, kDiaeresis, mp_OverLowerCase, kDotlessI},
    {U'\u00F2', U'o', kGrave, mp_OverLowerCase},     {U'\u00F4', U'o', kCircumflex, mp_OverLowerCase},
    {U'\u00F5', U'o', kTilde, mp_OverLowerCase},     {U'\u00F9', U'u', kGrave, mp_OverLowerCase},
    {U'\u00FB', U'u', kCircumflex, mp_OverLowerCase}, {U'\u00FD', U'y', kAcute, mp_OverLowerCase},
    {U'\u00FF', U'y', kDiaeresis, mp_OverLowerCase},
};

// Cuts the text at its blanks, so "#.# .#." gives two rows. Two blanks in a row would give an
// empty row between them. The views point into the given text, which must outlive them; here it is
// always a string literal.
std::vector<std::string_view> SplitRows(std::string_view text) {
    std::vector<std::string_view> rows;
    while (!text.empty()) {
        size_t end = text.find(' ');
        rows.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return rows;
}

// Turns a design into a full grid of PF_Rows rows, stored row after row, with cell (x, y) at y *
// width + x. Cells the design doesn't reach stay blank.
TPixelGlyph ParseGlyph(char32_t code, const char* design, int top) {
    std::vector<std::string_view> rows = SplitRows(design);
    TPixelGlyph glyph;
    glyph.code = code;
    glyph.width = rows.empty() ? 0 : int(rows[0].size());
    glyph.cells.assign(size_t(glyph.width) * PF_Rows, false);
    size_t first = size_t(top);
    // Rows past the bottom of the grid are dropped instead of written outside it. With top 3, the
    // first design row lands on grid row 3 and the seventh on row 9.
    for (size_t y = 0; y < rows.size() && first + y < size_t(PF_Rows); ++y)
        for (size_t x = 0; x < rows[y].size() && x < size_t(glyph.width); ++x)
            glyph.cells[(first + y) * glyph.width + x] = rows[y][x] == '#';
    return glyph;
}

// The capital's seven rows (1..7) pressed into six (2..7): the row dropped is one that repeats a
// neighbour, the one nearest the middle, so strokes keep their shape.
TPixelGlyph PressCapital(const TPixelGlyph& capital) {
    auto sameRows = [&](int a, int b) {
        for (int x = 0; x < capital.width; ++x)
            if (capital.Ink(x, a) != capital.Ink(x, b))
                return false;
        return true;
    };
    // Used when no inner row repeats a neighbour: the middle row goes.
    int drop = 4;
    // Searches outwards from row 4, the upper row first at equal distance. In "A" row 4 is the
    // crossbar and matches neither neighbour, but row 3 equals row 2, so row 3 is dropped and the
    // crossbar survives. The limits 2 and 6 keep the top and bottom strokes from being chosen.
    for (int distance = 0; distance <= 3; ++distance) {
        int found = 0;
        for (int row : {4 - distance, 4 + distance})
            if (!found && row >= 2 && row <= 6 && (sameRows(row, row - 1) || sameRows(row, row + 1)))
                found = row;
        if (found) {
            drop = found;
            break;
        }
    }
    // The copy keeps code and width, while the cells start blank so that rows 0 and 1 are free for
    // the mark.
    TPixelGlyph pressed = capital;
    pressed.cells.assign(capital.cells.size(), false);
    // Seven source rows less the dropped one fill rows 2 to 7, so the foot of the letter stays on
    // the line.
    int to = 2;
    for (int y = 1; y <= 7; ++y) {
        if (y == drop)
            continue;
        for (int x = 0; x < capital.width; ++x)
            pressed.cells[size_t(to) * capital.width + x] = capital.Ink(x, y);
        ++to;
    }
    return pressed;
}

// `base` is the designed glyph it is built on (none for `baseRows`).
TPixelGlyph ComposeGlyph(const TComposedDesign& design, const TPixelGlyph* base) {
    // Works on a copy, so the plain letter in the table keeps its shape.
    TPixelGlyph glyph = base ? *base : ParseGlyph(design.code, design.baseRows, 1);
    // The copy still carries the code of its base. Without this line the accented letter could not
    // be found, and the plain one would be in the table twice.
    glyph.code = design.code;
    if (design.place == mp_OverCapital)
        glyph = PressCapital(glyph);
    std::vector<std::string_view> mark = SplitRows(design.mark);
    // Over a capital a flat mark keeps a clear row between itself and the letter.
    if (design.place == mp_OverCapital)
        mark.erase(std::remove_if(mark.begin(), mark.end(),
                                  [](std::string_view row) { return row.find('#') == std::string_view::npos; }),
                   mark.end());
    const int top = design.place == mp_Under ? 8 : 0;
    // Centres the mark with whole-number division: three columns over a letter of five start at
    // column 1, five columns at 0. A mark wider than its letter starts at a negative column, and
    // the test below drops the ink that falls outside.
    const int left = (glyph.width - int(mark.empty() ? 0 : mark[0].size())) / 2;
    for (size_t y = 0; y < mark.size(); ++y)
        for (size_t x = 0; x < mark[y].size(); ++x) {
            const int gx = left + int(x), gy = top + int(y);
            // Ink is only added, never cleared, so the blank cells of a mark leave the letter
            // under it alone.
            if (mark[y][x] == '#' && gx >= 0 && gx < glyph.width && gy < PF_Rows)
                glyph.cells[size_t(gy) * glyph.width + gx] = true;
        }
    return glyph;
}

// Builds the table in two passes, because the composed glyphs need the designed ones to be there
// first.
std::vector<TPixelGlyph> ParseDesigns() {
    std::vector<TPixelGlyph> glyphs;
    for (const TGlyphDesign& design : kDesigns)
        glyphs.push_back(ParseGlyph(design.code, design.rows, design.top));
    // Taken before anything is composed, so the search for a base stays within the designed glyphs
    // while the vector grows.
    const size_t designed = glyphs.size();
    for (const TComposedDesign& design : kComposed) {
        // Looked up anew for each entry, because push_back may move the vector's contents and
        // leave an older pointer dangling. ComposeGlyph has finished with the pointer and returned
        // its result before the vector grows.
        const TPixelGlyph* base = nullptr;
        for (size_t i = 0; i < designed && design.base; ++i)
            if (glyphs[i].code == design.base)
                base = &glyphs[i];
        glyphs.push_back(ComposeGlyph(design, base));
    }
    // FindPixelGlyph does a binary search and depends on this order; the tables above are not
    // fully sorted.
    std::sort(glyphs.begin(), glyphs.end(), [](const auto& l, const auto& r) { return l.code < r.code; });
    return glyphs;
}

// One Scale2x step on a 0/1 mask: each cell becomes four, corners follow matching neighbours.
TMask Scale2x(const TMask& src) {
    TMask out(src.width * 2, src.height * 2);
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            float p = src.At(x, y);
            // The neighbours above, right, left and below. Cells at the border ask for positions
            // just outside the mask, so At has to accept those.
            float a = src.At(x, y - 1), b = src.At(x + 1, y), c = src.At(x - 1, y), d = src.At(x, y + 1);
            // A quarter takes the value of its two adjoining neighbours when they agree and each
            // differs from the neighbour opposite it. A blank cell with ink above and to the left,
            // but not below or right, gets an inked upper left quarter, which fills the step of a
            // diagonal. On a straight edge the test fails and the cell is just doubled. Comparing
            // floats for equality works because the values are exactly 0 or 1.
            out.Ref(2 * x, 2 * y) = (c == a && c != d && a != b) ? a : p;
            out.Ref(2 * x + 1, 2 * y) = (a == b && a != c && b != d) ? b : p;
            out.Ref(2 * x, 2 * y + 1) = (d == c && d != b && c != a) ? c : p;
            out.Ref(2 * x + 1, 2 * y + 1) = (b == d && b != a && d != c) ? d : p;
        }
    return out;
}

}  // namespace

// Built on the first call and kept until the program ends, so the glyph references and pointers
// handed out stay valid. The language makes this first initialisation safe when several threads
// arrive at once.
const std::vector<TPixelGlyph>& PixelFontGlyphs() {
    static const std::vector<TPixelGlyph> glyphs = ParseDesigns();
    return glyphs;
}

// Returns null for a code the font lacks. The lower bound gives the first glyph whose code is not
// smaller, which may be a different one, hence the check for equality.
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
    // Two doublings give four fine cells per grid cell in each direction. The values remain 0 or
    // 1, as Scale2x only copies them; soft edges first arise in RenderGlyphMask.
    return Scale2x(Scale2x(base));
}

// Gives the share of each canvas pixel that the glyph covers, from 0 to 1. `pixelSize` is the side
// of a grid cell in canvas pixels and must be above zero, since it is divided by. The smoothed
// mask is made afresh on each call.
TMask RenderGlyphMask(const TPixelGlyph& glyph, float pixelSize) {
    TMask fine = SmoothGlyphMask(glyph);
    // Rounded up so that a partly covered last column or row isn't lost: five cells at 1.5 are 7.5
    // pixels and get 8.
    int w = int(std::ceil(glyph.width * pixelSize)), h = int(std::ceil(PF_Rows * pixelSize));
    TMask out(w, h);
    // Four by four samples per canvas pixel, each looked up in the four-times mask.
    constexpr int kSamples = 4;
    // Converts canvas pixels to fine cells. At size 2 a pixel spans two fine cells, at size 4
    // exactly one.
    float toFine = 4.0f / pixelSize;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float sum = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // The half puts each sample in the middle of its sixteenth of the pixel. At
                    // size 2, pixel 3 with sample 0 gives (3 + 0.125) * 2 = 6.25, so fine column 6
                    // is read. Where the width was rounded up, the last samples can lie beyond the
                    // fine mask.
                    float fx = (x + (sx + 0.5f) / kSamples) * toFine;
                    float fy = (y + (sy + 0.5f) / kSamples) * toFine;
                    sum += fine.At(int(std::floor(fx)), int(std::floor(fy)));
                }
            out.Ref(x, y) = sum / (kSamples * kSamples);
        }
    return out;
}

// Never fails on bad input: a byte that doesn't start a complete sequence becomes U+FFFD. The font
// has no glyph for that code, so it shows as a question mark.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The top bits of the first byte tell how many bytes follow. A byte that can't start a
        // sequence, such as a stray continuation byte, gives -1 and is treated as an error.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        char32_t code = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        // Makes sure the whole sequence lies inside the text before the loop reads ahead, which
        // covers strings cut off in mid-character.
        bool ok = extra >= 0 && i + size_t(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            ok = (cc >> 6) == 2;
            // Each following byte adds six bits. For C3 A9 the first byte leaves 3, and 3 * 64 +
            // 0x29 gives 0xE9, an e with an acute accent.
            code = (code << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips one byte only, so that a good character after a broken one is still read: C3
            // 41 gives U+FFFD and then "A".
            ++i;
            continue;
        }
        out.push_back(code);
        i += size_t(extra) + 1;
    }
    return out;
}

namespace {

// The question mark must stay in kDesigns, as its lookup is dereferenced without a check. Control
// characters such as a line break have no glyph either and end up here.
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
    // The gap after the last glyph doesn't count towards the width. The test keeps an empty text
    // at 0 rather than at minus one gap.
    if (cells > 0)
        cells -= PF_Spacing;
    return cells * pixelSize;
}

// The point (x, y) is the top left corner of the glyph grid, not the base line, and both are
// rounded down to whole pixels. The text stays on one line.
void DrawText(TCanvas& canvas, float x, float y, std::string_view utf8, const TPaint& paint, float pixelSize) {
    float penX = x;
    int left = int(std::floor(x)), top = int(std::floor(y));
    for (char32_t code : DecodeUtf8(utf8)) {
        const TPixelGlyph& glyph = GlyphOrQuestionMark(code);
        TMask mask = RenderGlyphMask(glyph, pixelSize);
        // Glyphs start on whole pixels, but the pen itself keeps its fraction, so rounding errors
        // don't add up along a line when the size is not a whole number.
        int gx = int(std::lround(penX - x)) + left;
        for (int my = 0; my < mask.height; ++my)
            for (int mx = 0; mx < mask.width; ++mx) {
                float cv = mask.At(mx, my);
                // The paint is sampled at the pixel's centre in canvas coordinates, so a gradient
                // runs on through the text instead of starting again at every letter.
                if (cv > 0)
                    canvas.BlendPixel(gx + mx, top + my, paint.At(gx + mx + 0.5f, top + my + 0.5f), cv);
            }
        penX += (glyph.width + PF_Spacing) * pixelSize;
    }
}
