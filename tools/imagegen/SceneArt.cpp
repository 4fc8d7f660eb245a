/*
 * Paints the scenes' pictures in code and hands them over as encoded files, appended to the
 * caller's list. Small painters draw one sprite each at fixed coordinates; two tables tie an id to
 * a canvas size and a painter, and PaintSceneSprite looks an id up there and returns a fresh
 * canvas. PackSheet lays a scene's sprites out on one sheet and records their rectangles, from
 * which SceneGeometryLines writes the geometry text, so both must come from the same set of
 * sheets. Backgrounds, avatars, category pictures and frames are painted whole. The textures draw
 * their chance from locally seeded generators, so the pictures share no random state.
 */
#include "tools/imagegen/SceneArt.h"

#include "tools/imagegen/DemoImages.h"
#include "tools/imagegen/ImageFiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

// [SECTION] helpers  [SECTION] sprites  [SECTION] sheets  [SECTION] backgrounds  [SECTION] people
// [SECTION] files

namespace {

constexpr float kPi = 3.14159265358979f;
// PackSheet breaks its rows at this width, so a sprite may be at most 1024 - 2 * 4 = 1016 pixels
// wide.
constexpr int kSheetWidth = 1024;
// Free pixels round each sprite on a sheet, at the sheet's edges too, which keeps a neighbour's
// pixels out when a sprite is sampled slightly past its rectangle.
constexpr int kGap = 4;

// A linear congruential generator whose sequence depends on nothing but the seed. Painters pass it
// on by reference, so one more or one fewer draw changes everything painted later from the same
// generator.
class TRandom {
public:
    explicit TRandom(std::uint32_t seed) : m_state(seed) {}
    float Next() {
        // The unsigned arithmetic wraps at 32 bits, which is the generator's modulus; a signed or
        // wider state would give another sequence.
        m_state = m_state * 1664525u + 1013904223u;
        // The upper 24 bits are kept, as the low bits of such a generator repeat after short
        // periods. A float holds 24 bits exactly, so the result runs from 0 to just below 1 and
        // never reaches 1.
        return float(m_state >> 8) / float(1u << 24);
    }
    // Starts at lo; hi itself can still come out through rounding, as with 380..560, where the
    // largest draw lies nearer to 560 than to the float below it.
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }

private:
    std::uint32_t m_state;
};

// The gradient's ends are canvas coordinates, not fractions of a shape, so callers pass the top
// and bottom of what they fill and must change both together.
TPaint Vertical(float top, TColor from, float bottom, TColor to) {
    return TPaint::Linear({0, top}, from, {0, bottom}, to);
}
TPaint Horizontal(float left, TColor from, float right, TColor to) {
    return TPaint::Linear({left, 0}, from, {right, 0}, to);
}
// Gives a round look by moving the highlight up and to the left of the shape's centre and
// darkening outwards. For a coin, Shaded(26, 26, 22, metal), the bright point is at 18.3, 17.2 and
// the gradient ends 30.8 pixels from it.
TPaint Shaded(float cx, float cy, float r, TColor c) {
    return TPaint::Radial({cx - r * 0.35f, cy - r * 0.4f}, r * 1.4f, ScaleColor(c, 1.35f), ScaleColor(c, 0.75f));
}

// Repeats the first point at the end, so that a line drawn through the contour also covers the
// last side. An empty contour has no first point and is returned as it is.
TContour Closed(TContour c) {
    if (!c.empty())
        c.push_back(c.front());
    return c;
}

// Fills the shape and then strokes it, so that the ink covers the edge of the fill. The contour is
// passed open, as the closing side is added here for the stroke.
void Outlined(TCanvas& c, const TContour& shape, const TPaint& paint, TColor ink = 0xFF2A1A10u, float width = 2) {
    c.FillPolygon(shape, paint);
    c.DrawPolyline(Closed(shape), width, TPaint(ink));
}

// The angle is in radians and turns the ellipse only; a gradient in the paint stays where its
// canvas coordinates put it. The outline keeps Outlined's default width of 2.
void OutlinedEllipse(TCanvas& c, float cx, float cy, float rx, float ry, const TPaint& paint, TColor ink = 0xFF2A1A10u,
                     float angle = 0) {
    Outlined(c, EllipseContour(cx, cy, rx, ry, angle), paint, ink);
}

// Copies pixels instead of drawing them, so that the cut keeps the source's colours and alpha. The
// corner x, y is in the source, and the callers' rectangle has to lie inside it.
TCanvas Crop(const TCanvas& src, int x, int y, int w, int h) {
    TCanvas out(w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            out.SetPixel(i, j, src.GetPixel(x + i, y + j));
    return out;
}

// Seeded speckles: a texture of small translucent dots over a rectangle.
void Speckle(TCanvas& c, TRandom& rnd, float x, float y, float w, float h, int count, TColor dark, TColor light) {
    for (int i = 0; i < count; ++i) {
        // Each speckle uses up four random numbers: two for its place, one for its radius and one
        // for its colour. Another count therefore shifts all that is drawn afterwards from the
        // same generator.
        float px = rnd.Range(x, x + w), py = rnd.Range(y, y + h);
        c.FillCircle(px, py, rnd.Range(0.6f, 2.2f), TPaint(rnd.Next() < 0.5f ? dark : light));
    }
}

// [SECTION] sprites

void PaintNote(TCanvas& c) {
    TColor ink = 0xFF202040u;
    c.FillEllipse(20, 58, 13, 9, TPaint(ink), -0.4f);
    c.FillEllipse(48, 52, 13, 9, TPaint(ink), -0.4f);
    c.DrawLine(31, 56, 31, 12, 4, TPaint(ink));
    c.DrawLine(59, 50, 59, 6, 4, TPaint(ink));
    // The beam comes last and hides the upper ends of both stems, which stop inside it.
    c.FillPolygon({{29, 8}, {61, 2}, {61, 14}, {29, 20}}, TPaint(ink));
}

void PaintDrum(TCanvas& c) {
    Outlined(c, {{6, 20}, {74, 20}, {74, 60}, {6, 60}}, Horizontal(6, 0xFFE04040u, 74, 0xFF8A1818u));
    for (int i = 0; i < 5; ++i)
        c.DrawLine(8 + i * 16.0f, 22, 16 + i * 16.0f, 58, 2, TPaint(0xFFF0D080u));
    // The lower rim and then the skin follow the side, so that their curves cover its straight
    // bottom and top edges; both ellipses span the side's own width, x 6 to 74.
    OutlinedEllipse(c, 40, 60, 34, 8, TPaint(0xFF8A1818u));
    OutlinedEllipse(c, 40, 20, 34, 8, Vertical(12, 0xFFFFF8E8u, 28, 0xFFD8CCB0u));
    c.DrawLine(50, 8, 70, 2, 3, TPaint(0xFF6A4020u));
}

void PaintBell(TCanvas& c) {
    TContour bell{{34, 6}};
    // The right flank runs downwards, from 42, 10 to 62, 56, and the sine adds a bulge of up to 4
    // pixels that vanishes at both ends: halfway, x is 34 + 8 + 10 + 4 = 56.
    for (int i = 0; i <= 16; ++i) {
        float t = i / 16.0f;
        bell.push_back({34 + 8 + 20 * t + 4 * std::sin(t * kPi), 10 + 46 * t});
    }
    bell.push_back({64, 60});
    bell.push_back({4, 60});
    // The left flank mirrors the right one about x = 34 and is walked upwards, so that the contour
    // goes round once without crossing itself.
    for (int i = 16; i >= 0; --i) {
        float t = i / 16.0f;
        bell.push_back({34 - 8 - 20 * t - 4 * std::sin(t * kPi), 10 + 46 * t});
    }
    Outlined(c, bell, Horizontal(4, 0xFFFFE890u, 64, 0xFFA87018u));
    c.FillCircle(34, 64, 6, TPaint(0xFF8A5A10u));
    c.FillRing(34, 6, 6, 6, 2.5f, TPaint(0xFF8A5A10u));
}

void PaintFlowerSprite(TCanvas& c) {
    c.DrawLine(36, 40, 36, 86, 4, TPaint(0xFF3A7A28u));
    c.FillEllipse(24, 66, 11, 5, TPaint(0xFF4A9A30u), 0.5f);
    // Six petals stand 60 degrees apart, 15 pixels from the flower's centre, each turned by its
    // own angle so that its long axis points outwards. They share one gradient centred on the
    // flower, and the disc painted after them hides their inner ends.
    for (int i = 0; i < 6; ++i) {
        float a = 2 * kPi * i / 6;
        OutlinedEllipse(c, 36 + std::cos(a) * 15, 30 + std::sin(a) * 15, 13, 8,
                        TPaint::Radial({36, 30}, 30, 0xFFB02060u, 0xFFFF8CC0u), 0xFF7A1040u, a);
    }
    c.FillCircle(36, 30, 9, TPaint::Radial({33, 27}, 10, 0xFFFFE070u, 0xFFC07818u));
}

void PaintLeaf(TCanvas& c) {
    TContour leaf;
    for (int i = 0; i <= 20; ++i) {
        float t = i / 20.0f;
        // The upper edge rises up to 26 pixels above y = 36 and the lower one sinks up to 20 below
        // it. The sine is 0 at both ends, so the two edges meet in the tips at x 8 and 64; the
        // gradient spans the resulting 10 to 56.
        leaf.push_back({8 + 56 * t, 36 - 26 * std::sin(t * kPi)});
    }
    for (int i = 20; i >= 0; --i) {
        float t = i / 20.0f;
        leaf.push_back({8 + 56 * t, 36 + 20 * std::sin(t * kPi)});
    }
    Outlined(c, leaf, Vertical(10, 0xFFF0B030u, 56, 0xFFC04A10u), 0xFF6A2A08u);
    c.DrawLine(4, 40, 62, 34, 2, TPaint(0xFF7A3A10u));
    // The side veins alternate: an odd i ends at y 48, below the midrib, and an even one at y 24,
    // above it.
    for (int i = 1; i < 5; ++i)
        c.DrawLine(10 + i * 11.0f, 38, 16 + i * 11.0f, 24 + (i % 2) * 24.0f, 1.2f, TPaint(0xFF8A4A14u));
}

void PaintMushroom(TCanvas& c) {
    Outlined(c, {{26, 36}, {46, 36}, {48, 68}, {24, 68}}, Horizontal(24, 0xFFFFF4E0u, 48, 0xFFD8C8A8u));
    TContour cap = ArcContour(36, 38, 32, 30, kPi, 2 * kPi, 30);
    // The cap is painted after the stem and covers its upper edge.
    Outlined(c, cap, Shaded(36, 24, 30, 0xFFD02828u));
    for (auto [x, y, r] : {std::array<float, 3>{24, 24, 5}, {42, 16, 4}, {52, 30, 4}, {34, 32, 3}})
        c.FillCircle(x, y, r, TPaint(0xFFFFFFFFu));
}

void PaintTeacup(TCanvas& c) {
    // A whole ring serves as the handle. It goes first, so that the cup painted over it hides the
    // part left of the cup's side.
    c.FillRing(64, 34, 11, 11, 4, TPaint(0xFF3A6AB0u));
    TContour cup{{8, 18}, {62, 18}};
    for (int i = 0; i <= 16; ++i) {
        // As y grows downwards, angles from 0 to pi trace the lower half: from the right rim at
        // 62, 18 through the bottom at 35, 48 to the left rim at 8, 18, which is also the
        // contour's first point.
        float t = kPi * i / 16;
        cup.push_back({35 + 27 * std::cos(t), 18 + 30 * std::sin(t)});
    }
    Outlined(c, cup, Horizontal(8, 0xFF8AB8F0u, 62, 0xFF2A5AA0u), 0xFF1A2A50u);
    OutlinedEllipse(c, 35, 18, 27, 6, TPaint(0xFF6A3A18u), 0xFF1A2A50u);
    OutlinedEllipse(c, 36, 54, 32, 6, TPaint(0xFFD8E8FFu), 0xFF1A2A50u);
}

void PaintSpoon(TCanvas& c) {
    c.DrawLine(16, 66, 50, 18, 6, Horizontal(10, 0xFFF0F0F8u, 56, 0xFF8890A0u));
    OutlinedEllipse(c, 56, 12, 10, 14, Horizontal(46, 0xFFFFFFFFu, 66, 0xFF8890A0u), 0xFF3A4050u, 0.6f);
    c.FillCircle(14, 68, 5, TPaint(0xFFA0A8B8u));
}

void PaintPear(TCanvas& c) {
    TContour pear;
    for (int i = 0; i < 40; ++i) {
        float a = 2 * kPi * i / 40;
        // One turn with two rules, chosen by the sign of the sine. Below the centre the radius is
        // 24, flattened to 0.8 in height, so the pear ends at 46 + 19.2 = 65.2; above it the
        // radius shrinks from about 18 to 14, narrowed by 0.8 and stretched by 1.6, so the top is
        // at 46 - 22.4 = 23.6.
        float r = std::sin(a) > 0 ? 24 : 14 + 8 * (1 + std::sin(a)) / 2;
        pear.push_back({32 + std::cos(a) * r * (std::sin(a) > 0 ? 1.0f : 0.8f), 46 + std::sin(a) * r * (std::sin(a) > 0 ? 0.8f : 1.6f)});
    }
    Outlined(c, pear, Shaded(30, 46, 26, 0xFF9CC83Cu), 0xFF3A5010u);
    c.DrawLine(32, 12, 36, 2, 3, TPaint(0xFF5A3A18u));
    c.FillEllipse(44, 8, 8, 4, TPaint(0xFF3A8A28u), -0.4f);
}

void PaintBall(TCanvas& c) {
    OutlinedEllipse(c, 34, 34, 30, 30, TPaint::Radial({26, 24}, 40, 0xFFFFFFFFu, 0xFFC8C8C8u));
    c.FillPolygon(StarContour(34, 34, 11, 9, 5, -kPi / 2), TPaint(0xFF202020u));
    for (int i = 0; i < 5; ++i) {
        // The seams use the star's own first angle, straight up, and its radius of 11, in steps of
        // 72 degrees, so that each starts at a point of the star. A change to the star has to be
        // repeated here.
        float a = -kPi / 2 + 2 * kPi * i / 5;
        c.DrawLine(34 + std::cos(a) * 11, 34 + std::sin(a) * 11, 34 + std::cos(a) * 26, 34 + std::sin(a) * 26, 2,
                   TPaint(0xFF202020u));
        c.FillCircle(34 + std::cos(a) * 28, 34 + std::sin(a) * 28, 5, TPaint(0xFF202020u));
    }
}

void PaintRacket(TCanvas& c) {
    c.DrawLine(40, 56, 40, 90, 7, TPaint(0xFF8A5A30u));
    c.FillRing(40, 30, 24, 28, 4, TPaint(0xFF2060C0u));
    for (int i = -3; i <= 3; ++i) {
        c.DrawLine(40 + i * 6.0f, 6, 40 + i * 6.0f, 54, 1, TPaint(0xC0F0F0F0u));
        c.DrawLine(18, 30 + i * 7.0f, 62, 30 + i * 7.0f, 1, TPaint(0xC0F0F0F0u));
    }
    // The frame is painted a second time because the strings run out over it; this hides their
    // ends.
    c.FillRing(40, 30, 24, 28, 4, TPaint(0xFF2060C0u));
}

void PaintMedal(TCanvas& c) {
    c.FillPolygon({{18, 2}, {30, 2}, {40, 34}, {28, 34}}, TPaint(0xFF2050C0u));
    c.FillPolygon({{50, 2}, {38, 2}, {28, 34}, {40, 34}}, TPaint(0xFFD02020u));
    // The disc follows the ribbons and covers their lower ends at y 34; the red ribbon, painted
    // second, lies over the blue one where they cross.
    OutlinedEllipse(c, 34, 52, 20, 20, Shaded(34, 52, 20, 0xFFE8B830u), 0xFF6A4A08u);
    c.FillPolygon(StarContour(34, 52, 11, 5, 5, -kPi / 2), TPaint(0xFFFFF0A0u));
}

void PaintBookSprite(TCanvas& c) {
    // The pages have the cover's width but sit 8 pixels further right and reach 2 pixels lower.
    // Painted first, they show only as a strip along the cover's right and bottom edges.
    c.FillRoundRect(14, 8, 58, 58, 3, Vertical(8, 0xFFFFFAEEu, 66, 0xFFD8CCB0u));
    Outlined(c, Closed(RoundRectContour(6, 4, 58, 60, 4)), Horizontal(6, 0xFF3A8A48u, 64, 0xFF1A5A28u), 0xFF0A2A10u);
    c.FillRect(6, 4, 9, 60, TPaint(0xFF14481Eu));
    c.FillRect(22, 16, 34, 3, TPaint(0xFFE8C060u));
    c.FillRect(22, 48, 34, 3, TPaint(0xFFE8C060u));
    c.FillCircle(39, 33, 7, TPaint(0xFFE8C060u));
}

void PaintQuill(TCanvas& c) {
    TContour vane;
    for (int i = 0; i <= 20; ++i) {
        float t = i / 20.0f;
        // Both edges of the vane follow the line from 10, 74 to 66, 4. This one bulges 14 pixels
        // upwards and the way back bulges 14 to the right, so halfway they pass 38, 25 and 52, 39.
        vane.push_back({10 + 56 * t, 74 - 70 * t - 14 * std::sin(t * kPi)});
    }
    for (int i = 20; i >= 0; --i) {
        float t = i / 20.0f;
        vane.push_back({10 + 56 * t + 14 * std::sin(t * kPi), 74 - 70 * t});
    }
    Outlined(c, vane, Horizontal(10, 0xFFF8F4E8u, 70, 0xFFB8B0A0u), 0xFF5A5040u);
    c.DrawLine(4, 80, 66, 4, 2, TPaint(0xFF5A5040u));
}

void PaintGlasses(TCanvas& c) {
    for (float x : {20.0f, 60.0f}) {
        c.FillCircle(x, 24, 15, TPaint(0x6090C0E0u));
        c.FillRing(x, 24, 17, 17, 4, TPaint(0xFF3A2A1Au));
        c.FillEllipse(x - 5, 18, 5, 3, TPaint(0xA0FFFFFFu), -0.6f);
    }
    c.DrawPolyline({{34, 20}, {40, 16}, {46, 20}}, 3.5f, TPaint(0xFF3A2A1Au));
    c.DrawLine(4, 20, 1, 8, 3, TPaint(0xFF3A2A1Au));
    c.DrawLine(76, 20, 79, 8, 3, TPaint(0xFF3A2A1Au));
}

void PaintCompass(TCanvas& c) {
    c.FillRing(36, 8, 6, 6, 2.5f, TPaint(0xFF8A6A20u));
    OutlinedEllipse(c, 36, 40, 30, 30, Shaded(36, 40, 30, 0xFFC8A040u), 0xFF5A4008u);
    c.FillCircle(36, 40, 23, TPaint(0xFFF8F4E8u));
    c.FillPolygon({{36, 18}, {42, 40}, {30, 40}}, TPaint(0xFFD02020u));
    c.FillPolygon({{36, 62}, {42, 40}, {30, 40}}, TPaint(0xFF303030u));
    // The hub comes last, over the common base line of the two needle halves at y 40.
    c.FillCircle(36, 40, 3, TPaint(0xFF8A6A20u));
}

void PaintUmbrella(TCanvas& c) {
    TContour canopy = ArcContour(40, 34, 36, 30, kPi, 2 * kPi, 30);
    // The arc ends at the right, so the scalloped lower edge is walked from right to left. Five
    // scallops of 14.4 pixels fill the width of 72: the first adds 68.8, 30 and 61.6, 34, and the
    // last ends at 4, 34, where the arc began.
    for (int i = 4; i >= 0; --i) {
        float x0 = 4 + i * 14.4f;
        canopy.push_back({x0 + 7.2f, 30});
        canopy.push_back({x0, 34});
    }
    Outlined(c, canopy, Horizontal(4, 0xFF8A40C8u, 76, 0xFF4A1A80u), 0xFF200A40u);
    c.DrawLine(40, 6, 40, 74, 3, TPaint(0xFF3A2A1Au));
    TContour hook = ArcContour(34, 74, 6, 6, 0, kPi, 10);
    c.DrawPolyline(hook, 3, TPaint(0xFF3A2A1Au));
}

void PaintSuitcase(TCanvas& c) {
    // The handle is a whole ring painted first; the case, which starts at y 18, hides its lower
    // part.
    c.FillRing(42, 14, 12, 10, 4, TPaint(0xFF4A2A10u));
    Outlined(c, Closed(RoundRectContour(4, 18, 76, 50, 6)), Vertical(18, 0xFFC88848u, 68, 0xFF8A5420u), 0xFF3A200Au);
    for (float x : {20.0f, 64.0f})
        c.FillRect(x - 3, 18, 6, 50, TPaint(0xFF5A3414u));
    c.FillRect(36, 38, 12, 8, TPaint(0xFFE8C060u));
}

// The edge, inner ring and star are darker and lighter steps of the one colour, so a new coin
// needs no more than its metal in the table of sprites.
void PaintCoin(TCanvas& c, TColor metal) {
    OutlinedEllipse(c, 26, 26, 22, 22, Shaded(26, 26, 22, metal), ScaleColor(metal, 0.4f));
    c.FillRing(26, 26, 17, 17, 1.5f, TPaint(ScaleColor(metal, 0.6f)));
    c.FillPolygon(StarContour(26, 26, 9, 4, 5, -kPi / 2), TPaint(ScaleColor(metal, 1.3f)));
}

void PaintStamp(TCanvas& c) {
    Outlined(c, {{4, 4}, {64, 4}, {64, 74}, {4, 74}}, TPaint(0xFFFFF8E8u), 0xFFB0A080u, 1.5f);
    // Eleven dots, 6 pixels apart from x 4 to 64, run along the top and the bottom edge and break
    // up the outline like perforation.
    for (int i = 0; i <= 10; ++i)
        for (float y : {4.0f, 74.0f})
            c.FillCircle(4 + i * 6.0f, y, 2.2f, TPaint(0xFFF0E8D8u));
    c.FillRect(12, 12, 44, 48, Vertical(12, 0xFF70B0E0u, 60, 0xFF2A70A0u));
    c.FillPolygon({{12, 60}, {30, 36}, {44, 50}, {56, 40}, {56, 60}}, TPaint(0xFF3A7A40u));
    c.FillCircle(44, 24, 6, TPaint(0xFFFFE080u));
    c.FillRect(12, 64, 44, 4, TPaint(0xFFD04040u));
}

void PaintInkpot(TCanvas& c) {
    Outlined(c, {{12, 30}, {52, 30}, {60, 64}, {4, 64}}, Horizontal(4, 0xFF4060A0u, 60, 0xFF101840u), 0xFF080C20u);
    Outlined(c, {{22, 18}, {42, 18}, {42, 30}, {22, 30}}, TPaint(0xFF202840u), 0xFF080C20u);
    c.DrawLine(36, 20, 58, 2, 3, TPaint(0xFFF0E8D0u));
    c.FillEllipse(22, 44, 4, 9, TPaint(0x60FFFFFFu));
}

// AddSceneArt also calls this directly on a canvas of its own, so a change of the sprite's size in
// SpriteSpecs has to be made there as well.
void PaintVoodooDoll(TCanvas& c) {
    // Pale straw, so that even faint it stands out from the garden's lawn and hedge.
    TColor cloth = 0xFFEADAAEu, ink = 0xFF3A2A14u;
    Outlined(c, {{22, 36}, {50, 36}, {56, 70}, {44, 70}, {36, 58}, {28, 70}, {16, 70}}, Shaded(36, 52, 20, cloth), ink);
    c.DrawLine(20, 40, 6, 52, 7, TPaint(cloth));
    c.DrawLine(52, 40, 66, 52, 7, TPaint(cloth));
    OutlinedEllipse(c, 36, 22, 16, 16, Shaded(36, 22, 16, cloth), ink);
    for (float x : {30.0f, 42.0f}) {
        c.DrawLine(x - 3, 18, x + 3, 24, 2, TPaint(ink));
        c.DrawLine(x + 3, 18, x - 3, 24, 2, TPaint(ink));
    }
    c.DrawLine(24, 46, 48, 46, 1.5f, TPaint(ink));
    c.DrawLine(58, 30, 42, 48, 1.5f, TPaint(0xFF808080u));
    c.FillCircle(58, 30, 4, TPaint(0xFFD02020u));
}

void PaintMantelClock(TCanvas& c) {
    TContour body{{8, 96}, {8, 40}};
    for (int i = 0; i <= 20; ++i) {
        // Angles from pi to 2 pi give the upper half, as y grows downwards: from 8, 40 over the
        // top at 48, 6 to 88, 40. That joins the two straight sides without a step.
        float t = kPi + kPi * i / 20;
        body.push_back({48 + 40 * std::cos(t), 40 + 34 * std::sin(t)});
    }
    body.push_back({88, 96});
    Outlined(c, body, Horizontal(8, 0xFF8A5A30u, 88, 0xFF4A2A10u));
    c.FillCircle(48, 44, 26, TPaint(0xFFF8F0DCu));
    c.FillRing(48, 44, 27, 27, 3, TPaint(0xFFC8A040u));
    for (int i = 0; i < 12; ++i) {
        float a = 2 * kPi * i / 12;
        c.FillCircle(48 + std::cos(a) * 20, 44 + std::sin(a) * 20, 1.6f, TPaint(0xFF2A1A10u));
    }
    c.DrawLine(48, 44, 60, 36, 3, TPaint(0xFF2A1A10u));
    c.DrawLine(48, 44, 46, 26, 2, TPaint(0xFF2A1A10u));
    c.FillRect(4, 92, 88, 8, TPaint(0xFF3A200Au));
}

void PaintSparkle(TCanvas& c) {
    // The halo fades to zero alpha exactly at the circle's radius of 30, so no edge shows where it
    // ends.
    c.FillCircle(32, 32, 30, TPaint::Radial({32, 32}, 30, 0xC0FFF8C0u, 0x00FFF0A0u));
    c.FillPolygon(StarContour(32, 32, 28, 6, 4, 0), TPaint(0xF0FFFFFFu));
    c.FillPolygon(StarContour(32, 32, 14, 4, 4, kPi / 4), TPaint(0xE0FFF0A0u));
}

void PaintDeskDrawer(TCanvas& c) {
    Outlined(c, {{2, 2}, {158, 2}, {158, 58}, {2, 58}}, Vertical(2, 0xFFA86A38u, 58, 0xFF6A3C18u), 0xFF3A1E08u);
    c.FillRect(8, 8, 144, 44, TPaint(0x30000000u));
    OutlinedEllipse(c, 80, 30, 12, 6, Shaded(80, 30, 12, 0xFFE0B040u), 0xFF5A3A08u);
}

void PaintKite(TCanvas& c) {
    TContour kite{{36, 2}, {66, 34}, {36, 88}, {6, 34}};
    Outlined(c, kite, TPaint(0xFFE84848u));
    // Only two of the four fields are painted over the red body: the upper right in yellow and the
    // lower left in blue. The other two stay red.
    c.FillPolygon({{36, 2}, {66, 34}, {36, 34}}, TPaint(0xFFF8D040u));
    c.FillPolygon({{36, 34}, {6, 34}, {36, 88}}, TPaint(0xFF40A0E0u));
    c.DrawLine(36, 2, 36, 88, 1.5f, TPaint(0xFF3A2A1Au));
    c.DrawLine(6, 34, 66, 34, 1.5f, TPaint(0xFF3A2A1Au));
    // The sine is 0 at the first point, so the tail starts at the kite's lower tip, 36, 88; it
    // ends at y 112, inside the sprite's height of 114.
    TContour tail;
    for (int i = 0; i <= 12; ++i)
        tail.push_back({36 + 8 * std::sin(i * 0.9f), 88 + i * 2.0f});
    c.DrawPolyline(tail, 2, TPaint(0xFF3A2A1Au));
}

void PaintGlobe(TCanvas& c) {
    c.FillRect(30, 76, 20, 6, TPaint(0xFF5A3A18u));
    c.DrawLine(40, 66, 40, 76, 4, TPaint(0xFF5A3A18u));
    c.FillRing(40, 38, 34, 34, 3, TPaint(0xFFB08A30u));
    OutlinedEllipse(c, 40, 38, 28, 28, Shaded(40, 38, 28, 0xFF3A80D0u), 0xFF102040u);
    c.FillEllipse(32, 30, 10, 7, TPaint(0xFF4AA040u), 0.4f);
    c.FillEllipse(50, 46, 8, 10, TPaint(0xFF4AA040u), -0.3f);
}

void PaintCandle(TCanvas& c) {
    c.FillCircle(24, 14, 14, TPaint::Radial({24, 14}, 14, 0x90FFE080u, 0x00FFE080u));
    c.FillEllipse(24, 14, 5, 10, TPaint::Radial({24, 18}, 10, 0xFFFFFFE0u, 0xFFFF9020u));
    c.DrawLine(24, 22, 24, 28, 2, TPaint(0xFF2A1A10u));
    Outlined(c, {{14, 28}, {34, 28}, {34, 76}, {14, 76}}, Horizontal(14, 0xFFFFFAF0u, 34, 0xFFD8D0C0u), 0xFF6A6050u);
    OutlinedEllipse(c, 24, 78, 20, 6, TPaint(0xFFC8A040u), 0xFF5A4008u);
}

void PaintTrumpet(TCanvas& c) {
    TContour bell{{60, 22}, {92, 6}, {92, 50}, {60, 34}};
    Outlined(c, bell, Horizontal(60, 0xFFE8B830u, 92, 0xFFFFE890u), 0xFF6A4A08u);
    c.FillRect(10, 24, 52, 8, Vertical(24, 0xFFFFE890u, 32, 0xFFB08018u));
    c.FillRing(34, 40, 14, 10, 4, TPaint(0xFFD0A028u));
    for (float x : {28.0f, 36.0f, 44.0f})
        c.FillRect(x - 2, 14, 4, 12, TPaint(0xFFB08018u));
    OutlinedEllipse(c, 8, 28, 4, 7, TPaint(0xFFD0A028u), 0xFF6A4A08u);
}

void PaintHourglass(TCanvas& c) {
    for (float y : {4.0f, 80.0f})
        Outlined(c, {{4, y}, {56, y}, {56, y + 8}, {4, y + 8}}, TPaint(0xFF6A3C18u), 0xFF2A1408u);
    Outlined(c, {{12, 12}, {48, 12}, {32, 46}, {48, 80}, {12, 80}, {28, 46}}, TPaint(0x60C0E0F0u), 0xFF405060u, 1.5f);
    c.FillPolygon({{18, 20}, {42, 20}, {31, 42}, {29, 42}}, TPaint(0xFFE8C070u));
    c.FillPolygon({{18, 80}, {42, 80}, {30, 64}}, TPaint(0xFFE8C070u));
}

// The complete object: an amphora, 120 x 180, which the parts are cut from.
void PaintAmphora(TCanvas& c) {
    TColor clay = 0xFFC8683Au, ink = 0xFF4A200Au;
    TContour body;
    // Pairs of a height from the top and half the width there, so that one list serves both sides.
    // The widest pair, 95 and 50, reaches from x 10 to 110, which are the ends of the body's
    // gradient.
    const float profile[][2] = {{0, 30}, {14, 24}, {30, 16}, {50, 18}, {70, 34}, {95, 50}, {120, 46}, {145, 30}, {162, 16}, {170, 22}, {180, 26}};
    for (const auto& p : profile)
        body.push_back({60 + p[1], p[0]});
    // The left side is read backwards, from the foot up, so that the contour continues where the
    // right side ended.
    for (int i = int(std::size(profile)) - 1; i >= 0; --i)
        body.push_back({60 - profile[i][1], profile[i][0]});
    Outlined(c, body, Horizontal(10, ScaleColor(clay, 1.3f), 110, ScaleColor(clay, 0.7f)), ink);
    for (int side : {-1, 1}) {
        TContour handle;
        for (int i = 0; i <= 12; ++i) {
            // Each handle leaves the neck 20 pixels from the axis at y 24, swings out to 46 pixels
            // at y 44 and comes back to 20 at y 64; side mirrors it.
            float t = kPi * i / 12;
            handle.push_back({60 + side * (20 + 26 * std::sin(t)), 24 + 40 * (1 - std::cos(t)) / 2});
        }
        c.DrawPolyline(handle, 6, TPaint(ScaleColor(clay, 0.8f)));
    }
    c.FillRect(16, 92, 88, 6, TPaint(0xFF2A1408u));
    for (int i = 0; i < 5; ++i)
        c.FillPolygon(StarContour(24 + i * 18.0f, 110, 6, 3, 4, 0), TPaint(0xFF2A1408u));
    c.FillRect(20, 124, 80, 4, TPaint(0xFF2A1408u));
    c.FillEllipse(60, 4, 30, 4, TPaint(0xFF6A2A10u));
}

// A painter works in fixed coordinates on a canvas of exactly this width and height, so neither
// can be changed without the other.
struct TSpriteSpec {
    const char* id;
    int width, height;
    std::function<void(TCanvas&)> paint;
};

// Built on the first call and kept for the rest of the run, so the pointers that FindSpec returns
// into it stay valid. The ids are the ones used by the sheet plans, the category pictures and
// PlaceOutline.
const std::vector<TSpriteSpec>& SpriteSpecs() {
    static const std::vector<TSpriteSpec> specs{
        {"note", 68, 72, PaintNote},
        {"drum", 80, 72, PaintDrum},
        {"bell", 68, 72, PaintBell},
        {"flower", 72, 90, PaintFlowerSprite},
        {"leaf", 68, 62, PaintLeaf},
        {"mushroom", 72, 72, PaintMushroom},
        {"teacup", 80, 64, PaintTeacup},
        {"spoon", 72, 76, PaintSpoon},
        {"pear", 60, 86, PaintPear},
        {"ball", 68, 68, PaintBall},
        {"racket", 80, 94, PaintRacket},
        {"medal", 68, 76, PaintMedal},
        {"book", 72, 70, PaintBookSprite},
        {"quill", 74, 84, PaintQuill},
        {"glasses", 80, 44, PaintGlasses},
        {"compass", 72, 74, PaintCompass},
        {"umbrella", 80, 82, PaintUmbrella},
        {"suitcase", 84, 72, PaintSuitcase},
        {"coin_gold", 52, 52, [](TCanvas& c) { PaintCoin(c, 0xFFE8B830u); }},
        {"coin_silver", 52, 52, [](TCanvas& c) { PaintCoin(c, 0xFFC8CCD8u); }},
        {"coin_copper", 52, 52, [](TCanvas& c) { PaintCoin(c, 0xFFC87040u); }},
        {"stamp", 68, 78, PaintStamp},
        {"inkpot", 64, 68, PaintInkpot},
        {"voodoo_doll", 72, 74, PaintVoodooDoll},
        {"mantel_clock", 96, 100, PaintMantelClock},
        {"sparkle", 64, 64, PaintSparkle},
        {"desk_drawer", 160, 60, PaintDeskDrawer},
        {"kite", 72, 114, PaintKite},
        {"globe", 80, 84, PaintGlobe},
        {"candle", 48, 86, PaintCandle},
        {"trumpet", 96, 56, PaintTrumpet},
        {"hourglass", 60, 92, PaintHourglass},
        {"amphora", 120, 180, PaintAmphora},
    };
    return specs;
}

// The amphora's parts: horizontal bands of the whole (top, height), and where the whole's centre
// stands in the workshop.
struct TPartCut {
    // The id is known to PaintAnySprite only; FindSpec has no entry for a part.
    const char* id;
    int top, height;
};
// The bands follow each other without gap or overlap and add up to the whole: 40 + 50 + 50 + 40 =
// 180. Keep it so, or the parts no longer make up the amphora when put together.
constexpr TPartCut kAmphoraParts[] = {{"rim_shard", 0, 40}, {"neck_shard", 40, 50}, {"belly_shard", 90, 50}, {"foot_shard", 140, 40}};
// Must equal the amphora's size in SpriteSpecs, as the parts are cropped with these numbers and
// the anchors are worked out from them.
constexpr int kAmphoraWidth = 120, kAmphoraHeight = 180;
// A centre in spite of the names: SceneGeometryLines takes half the size off to get the corner,
// 512 - 60 = 452 and 400 - 90 = 310.
constexpr int kAmphoraPlaceLeft = 512, kAmphoraPlaceTop = 400;

// The places scene's things: sprites drawn by their own painters.
void PaintSeedPacket(TCanvas& c) {
    Outlined(c, {{6, 4}, {58, 4}, {58, 76}, {6, 76}}, Vertical(4, 0xFFF8E8B0u, 76, 0xFFE0C070u), 0xFF6A4A10u);
    c.DrawPolyline({{6, 12}, {12, 8}, {18, 12}, {24, 8}, {30, 12}, {36, 8}, {42, 12}, {48, 8}, {58, 12}}, 1.5f, TPaint(0xFF6A4A10u));
    for (int i = 0; i < 5; ++i) {
        float a = 2 * kPi * i / 5;
        c.FillEllipse(32 + std::cos(a) * 10, 40 + std::sin(a) * 10, 8, 5, TPaint(0xFFE05050u), a);
    }
    c.FillCircle(32, 40, 6, TPaint(0xFFFFD040u));
    c.FillRect(14, 60, 36, 6, TPaint(0xFF3A8A28u));
}

void PaintTrowel(TCanvas& c) {
    Outlined(c, {{40, 4}, {56, 30}, {48, 56}, {32, 56}, {24, 30}}, Horizontal(24, 0xFFE0E4EAu, 56, 0xFF8890A0u), 0xFF3A4050u);
    c.DrawLine(40, 56, 40, 66, 4, TPaint(0xFF606878u));
    Outlined(c, Closed(RoundRectContour(33, 64, 14, 30, 6)), Horizontal(33, 0xFFD07030u, 47, 0xFF8A3A10u), 0xFF3A1A08u);
}

void PaintPlantPot(TCanvas& c) {
    for (int i = 0; i < 5; ++i) {
        // Fans five leaves out round the upright: the middle one, i = 2, points straight up and
        // the outer ones lean 0.9 radians to either side. The pot painted afterwards hides their
        // lower ends.
        float a = -kPi / 2 + (i - 2) * 0.45f;
        c.FillEllipse(36 + std::cos(a) * 20, 30 + std::sin(a) * 20, 14, 6, TPaint(0xFF3A9A30u), a);
    }
    Outlined(c, {{10, 40}, {62, 40}, {54, 84}, {18, 84}}, Horizontal(10, 0xFFE08050u, 62, 0xFF9A4420u), 0xFF4A1A08u);
    Outlined(c, {{6, 36}, {66, 36}, {66, 46}, {6, 46}}, TPaint(0xFFC86A3Au), 0xFF4A1A08u);
}

void PaintPottingBench(TCanvas& c) {
    Outlined(c, {{4, 20}, {196, 20}, {196, 34}, {4, 34}}, Vertical(20, 0xFFB07A48u, 34, 0xFF6A4424u), 0xFF3A200Au);
    for (float x : {16.0f, 176.0f})
        c.FillRect(x, 34, 10, 56, TPaint(0xFF6A4424u));
    c.FillRect(16, 70, 170, 8, TPaint(0xFF7A5030u));
}

void PaintToolRack(TCanvas& c) {
    Outlined(c, {{4, 4}, {116, 4}, {116, 20}, {4, 20}}, TPaint(0xFF8A5A30u), 0xFF3A200Au);
    for (int i = 0; i < 4; ++i) {
        // Every second tool is 14 pixels shorter; the handle and the head subtract the same
        // amount, so that they stay joined.
        float x = 20 + i * 26.0f;
        c.DrawLine(x, 20, x, 90 - (i % 2) * 14, 4, TPaint(0xFF6A4424u));
        c.FillRect(x - 8, 88 - (i % 2) * 14, 16, 6, TPaint(0xFF8890A0u));
    }
}

// A place to fill, drawn as its thing's outline: a light rim round a faint shadow of the thing's
// shape, centred on the place (the place's own point in the scene, less the canvas's scene position).
void PlaceOutline(TCanvas& c, const std::string& thing, float cx, float cy) {
    // The thing is painted anew for its shape alone; its colours are not used. Since a table's
    // painter may call this function, as PaintSoilBed does, a painter must not ask for its own id,
    // or the calls would never end.
    const TCanvas sprite = PaintSceneSprite(thing);
    const int w = sprite.Width(), h = sprite.Height();
    // Whole-pixel centring: a plant pot of 72 x 88 at 218, 410 gets its corner at 182, 366.
    const int left = int(cx) - w / 2, top = int(cy) - h / 2;
    // Everything outside the sprite counts as empty, so a shape that touches the edge of its
    // canvas still gets a rim there. The alpha limit leaves out faint, smoothed edge pixels.
    const auto solid = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && ColorA(sprite.GetPixel(x, y)) > 128;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!solid(x, y))
                continue;
            // A solid pixel belongs to the rim when the pixel 3 steps away in one of the four
            // directions is empty, which makes the rim 3 pixels thick on straight edges. The rim
            // is blended at full strength, the inside at 0.4.
            const bool rim = !solid(x - 3, y) || !solid(x + 3, y) || !solid(x, y - 3) || !solid(x, y + 3);
            c.BlendPixel(left + x, top + y, rim ? 0xFFFFEAA8u : 0xFF1A0C04u, rim ? 1.0f : 0.4f);
        }
}

// The soil bed's places (the scene file's pot l3 and seed packet l2), less the bed's top left (the
// scene file's bed at 590, 570, its picture 220 by 80).
constexpr float kBedLeft = 480, kBedTop = 530;
// Scene coordinates, shared by PaintSoilBed and PaintGreenhouse. On the bed's own canvas the pot
// is at 544 - 480 = 64, 550 - 530 = 20 and the seeds are at 146, 24.
constexpr float kBedPotX = 544, kBedPotY = 550, kBedSeedsX = 626, kBedSeedsY = 554;

// The outlines are taller than the room above their centres: the pot's starts at 20 - 44 = -24,
// above the bed's canvas. PaintGreenhouse therefore draws the same two outlines on the background,
// where the missing tops show above the bed.
void PaintSoilBed(TCanvas& c) {
    OutlinedEllipse(c, 110, 40, 106, 34, Vertical(6, 0xFF6A4424u, 74, 0xFF3A200Au), 0xFF2A1408u);
    TRandom rnd(4242u);
    Speckle(c, rnd, 30, 22, 160, 36, 140, 0x60200A00u, 0x40C0A080u);
    PlaceOutline(c, "plant_pot", kBedPotX - kBedLeft, kBedPotY - kBedTop);
    PlaceOutline(c, "seed_packet", kBedSeedsX - kBedLeft, kBedSeedsY - kBedTop);
}

// Searched after SpriteSpecs. The soil bed's painter looks up the two things it outlines through
// this same table, which works because painters run only after the table has been built.
const std::vector<TSpriteSpec>& PlaceSpecs() {
    static const std::vector<TSpriteSpec> specs{
        {"seed_packet", 64, 80, PaintSeedPacket},
        {"trowel", 80, 96, PaintTrowel},
        {"plant_pot", 72, 88, PaintPlantPot},
        {"potting_bench", 200, 92, PaintPottingBench},
        {"tool_rack", 120, 96, PaintToolRack},
        {"soil_bed", 220, 80, PaintSoilBed},
    };
    return specs;
}

// Compares the text of the ids, going through SpriteSpecs first, so an id present in both tables
// would give the sprite of the first one. Returns null for an unknown id, the amphora's parts
// included.
const TSpriteSpec* FindSpec(const std::string& id) {
    for (const auto* list : {&SpriteSpecs(), &PlaceSpecs()})
        for (const TSpriteSpec& s : *list)
            if (id == s.id)
                return &s;
    return nullptr;
}

// [SECTION] sheets

struct TSheetPlan {
    // The first half of the mark in the geometry lines, as in @parlour/note@.
    const char* scene;
    // Written to the geometry text as the resource that holds the scene's sprites.
    const char* resourceName;
    const char* file;
    // The order decides the packing: moving, adding or resizing a sprite shifts the rectangles
    // after it, and the geometry text changes along with the sheet.
    std::vector<std::string> sprites;
};

// A sprite may be on several sheets, as the kite is on the parlour's and both attics'. It is
// painted again for each and gets a rectangle of its own there.
const std::vector<TSheetPlan>& SheetPlans() {
    static const std::vector<TSheetPlan> plans{
        {"parlour", "img_ParlourSheet", "data/images/scenes/parlour_sheet.png",
         {"note", "drum", "bell", "flower", "leaf", "mushroom", "teacup", "spoon", "pear", "ball", "racket", "medal", "book",
          "quill", "glasses", "compass", "umbrella", "suitcase", "coin_gold", "coin_silver", "coin_copper", "stamp",
          "inkpot", "voodoo_doll", "mantel_clock", "sparkle", "desk_drawer", "kite", "globe", "candle", "trumpet",
          "hourglass"}},
        {"attic_left", "img_AtticLeftSheet", "data/images/scenes/attic_left_sheet.png",
         {"kite", "globe", "candle", "trumpet", "hourglass"}},
        {"attic_right", "img_AtticRightSheet", "data/images/scenes/attic_right_sheet.png",
         {"kite", "globe", "candle", "trumpet"}},
        {"workshop", "img_WorkshopSheet", "data/images/scenes/workshop_sheet.png",
         {"amphora", "rim_shard", "neck_shard", "belly_shard", "foot_shard"}},
        {"greenhouse", "img_GreenhouseSheet", "data/images/scenes/greenhouse_sheet.png",
         {"seed_packet", "trowel", "plant_pot", "potting_bench", "tool_rack", "soil_bed"}},
    };
    return plans;
}

// Adds the amphora's parts to the sprites of the tables. Each part is cut from a newly painted
// whole over its full width, so belly_shard is 120 x 50, taken from y 90, and the pattern runs on
// from part to part.
TCanvas PaintAnySprite(const std::string& id) {
    for (const TPartCut& cut : kAmphoraParts)
        if (id == cut.id)
            return Crop(PaintSceneSprite("amphora"), 0, cut.top, kAmphoraWidth, cut.height);
    return PaintSceneSprite(id);
}

// Shelf packing in list order: rows left to right, a new row when the next sprite does not fit.
TSceneSheet PackSheet(const TSheetPlan& plan) {
    TSceneSheet sheet;
    sheet.scene = plan.scene;
    sheet.resourceName = plan.resourceName;
    sheet.path = plan.file;
    // The canvases wait here because the sheet's height is known only once the last sprite has its
    // place.
    std::vector<TCanvas> sprites;
    int x = kGap, y = kGap, rowHeight = 0;
    for (const std::string& id : plan.sprites) {
        TCanvas sprite = PaintAnySprite(id);
        // The right gap is counted too. In the parlour the book ends at x 980 and the next free x
        // is 984; the quill would need 984 + 74 + 4 = 1062, so it opens a new row at y 4 + 94 + 4
        // = 102, 94 being the racket's height.
        if (x + sprite.Width() + kGap > kSheetWidth) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        // The size has to be read before the canvas is moved into the list below. Both lists grow
        // together, so equal indexes mean the same sprite.
        sheet.rects.push_back({id, x, y, sprite.Width(), sprite.Height()});
        x += sprite.Width() + kGap;
        rowHeight = std::max(rowHeight, sprite.Height());
        sprites.push_back(std::move(sprite));
    }
    // The last row's height and a bottom gap complete the sheet: the greenhouse's single row, 96
    // high, gives 4 + 96 + 4 = 104.
    sheet.image = TCanvas(kSheetWidth, y + rowHeight + kGap);
    for (std::size_t i = 0; i < sprites.size(); ++i)
        sheet.image.DrawCanvas(sprites[i], sheet.rects[i].left, sheet.rects[i].top);
    return sheet;
}

// [SECTION] backgrounds

// A room: papered wall, wainscot, boarded floor and a seeded texture over both.
void PaintRoomShell(TCanvas& c, TRandom& rnd, float floorY, TColor wallTop, TColor wallBottom, TColor wood) {
    float w = float(c.Width()), h = float(c.Height());
    c.FillRect(0, 0, w, floorY, Vertical(0, wallTop, floorY, wallBottom));
    // Faint stripes, 14 pixels wide in every 40, put a pattern on the paper without hiding the
    // gradient below.
    for (float x = 0; x < w; x += 40)
        c.FillRect(x, 0, 14, floorY, TPaint(0x10402010u));
    // The caller's generator moves on here and at the floor's speckles, so a changed count also
    // alters what the room's painter draws from it later.
    Speckle(c, rnd, 0, 0, w, floorY, 900, 0x14000000u, 0x18FFFFFFu);
    // The panelling covers the lowest 110 pixels of the wall, speckles included, and therefore
    // comes after them.
    c.FillRect(0, floorY - 110, w, 110, Vertical(floorY - 110, ScaleColor(wood, 1.2f), floorY, ScaleColor(wood, 0.8f)));
    // Runs from 116 to 106 pixels above the floor and so hides the joint between paper and
    // panelling.
    c.FillRect(0, floorY - 116, w, 10, TPaint(ScaleColor(wood, 0.6f)));
    c.FillRect(0, floorY, w, h - floorY, Vertical(floorY, ScaleColor(wood, 0.9f), h, ScaleColor(wood, 0.5f)));
    // The gaps between the boards widen towards the lower edge, which makes the floor seem to come
    // nearer. With the floor at 540 the first lines are at 554, 577.7 and 604.2.
    for (float y = floorY + 14; y < h; y += 22 + (y - floorY) * 0.12f)
        c.DrawLine(0, y, w, y, 1.4f, TPaint(0x40201008u));
    Speckle(c, rnd, 0, floorY, w, h - floorY, 1200, 0x22000000u, 0x14FFFFFFu);
}

// The y is the board's upper side, on which things stand. The shadow is painted first, 4 pixels to
// the right and 6 down, so that only its right and lower edges show.
void Shelf(TCanvas& c, float x, float y, float w) {
    c.FillRect(x + 4, y + 6, w, 12, TPaint(0x40000000u));
    c.FillRect(x, y, w, 12, Vertical(y, 0xFFB07A48u, y + 12, 0xFF6A4424u));
}

// The rectangle is the opening; the frame reaches 12 pixels beyond it on each side. The bars are
// painted last, so that they cross the sky and its disc.
void Window(TCanvas& c, float x, float y, float w, float h, TColor skyTop, TColor skyBottom) {
    c.FillRect(x - 12, y - 12, w + 24, h + 24, TPaint(0xFF5A3A20u));
    c.FillRect(x, y, w, h, Vertical(y, skyTop, y + h, skyBottom));
    c.FillCircle(x + w * 0.7f, y + h * 0.3f, 18, TPaint(0xC0FFF8D0u));
    c.FillRect(x + w / 2 - 4, y, 8, h, TPaint(0xFF5A3A20u));
    c.FillRect(x, y + h / 2 - 4, w, 8, TPaint(0xFF5A3A20u));
}

void Vignette(TCanvas& c, int strength) {
    float w = float(c.Width()), h = float(c.Height());
    // Half the diagonal is the distance to the corners, so the tint is clear in the middle and
    // reaches its full strength just there: for 1024 x 768, 1280 / 2 = 640. It tints what is
    // already painted, so call it after everything it should darken.
    c.FillRect(0, 0, w, h, TPaint::Radial({w / 2, h / 2}, std::hypot(w, h) / 2, 0x00000000u, MakeColor(strength, 20, 10, 0)));
}

TCanvas PaintParlour() {
    TCanvas c(1024, 768, 0xFF000000u);
    TRandom rnd(7301u);
    PaintRoomShell(c, rnd, 540, 0xFFE6CFA8u, 0xFFC09A70u, 0xFF8A5A34u);
    Window(c, 70, 90, 200, 250, 0xFF80B8E8u, 0xFFF8E4C0u);
    // Fireplace with its mantel in the middle.
    c.FillRect(380, 300, 264, 240, Vertical(300, 0xFFD8CCB8u, 540, 0xFFA89C88u));
    c.FillRect(430, 380, 164, 160, TPaint(0xFF201410u));
    c.FillEllipse(512, 520, 60, 16, TPaint::Radial({512, 510}, 60, 0xFFFFC040u, 0xFF802010u));
    c.FillRect(364, 290, 296, 18, Vertical(290, 0xFFE8DCC8u, 308, 0xFF9A8E7Au));
    // Bookshelf on the right, a desk on the left below the window.
    c.FillRect(780, 80, 220, 460, Horizontal(780, 0xFF6A4224u, 1000, 0xFF4A2C16u));
    c.FillRect(796, 96, 188, 428, TPaint(0xFF2E1A0Cu));
    // The boards lie at y 190, 298, 406 and 514. The loop for the books repeats the same 190 + s *
    // 108, so that their lower ends meet the boards.
    for (int s = 0; s < 4; ++s)
        Shelf(c, 790, 190 + s * 108.0f, 200);
    const TColor spines[] = {0xFF8C2A2Au, 0xFF2A5A8Cu, 0xFF3A7040u, 0xFFC89A3Au, 0xFF6A3A7Au};
    // Steps of 14 to 22 pixels between books 12 wide leave uneven gaps. The row stops at x 900
    // though the boards run on to 990, which leaves the right part of each shelf bare.
    for (int s = 0; s < 4; ++s)
        for (float x = 800; x < 900; x += rnd.Range(14, 22))
            c.FillRect(x, 190 + s * 108.0f - 70, 12, 70, TPaint(spines[int(rnd.Next() * 5) % 5]));
    c.FillRect(40, 420, 320, 24, Vertical(420, 0xFFB07A48u, 444, 0xFF6A4424u));
    c.FillRect(56, 444, 16, 140, TPaint(0xFF5A3A20u));
    c.FillRect(328, 444, 16, 140, TPaint(0xFF5A3A20u));
    c.FillRect(90, 444, 210, 70, Vertical(444, 0xFF8A5A30u, 514, 0xFF5A3A1Cu));
    // Rug.
    c.FillEllipse(512, 680, 380, 60, TPaint::Radial({512, 680}, 380, 0xFFB8404Au, 0xFF6A1E24u));
    c.FillRing(512, 680, 360, 52, 8, TPaint(0xFFE0B050u));
    Vignette(c, 90);
    return c;
}

TCanvas PaintDeskCloseup() {
    TCanvas c(600, 420, 0xFF000000u);
    TRandom rnd(5511u);
    c.FillRect(0, 0, 600, 420, Vertical(0, 0xFF9A6A40u, 420, 0xFF5A3A1Cu));
    // The two ends of a grain line are moved by up to 3 pixels independently of each other, so
    // that the lines slant a little instead of lying parallel.
    for (float y = 10; y < 420; y += 18)
        c.DrawLine(0, y + rnd.Range(-3, 3), 600, y + rnd.Range(-3, 3), 1.2f, TPaint(0x30201008u));
    Speckle(c, rnd, 0, 0, 600, 420, 700, 0x20000000u, 0x18FFFFFFu);
    c.FillRect(40, 60, 220, 160, TPaint(0xFFF4ECD8u));
    for (float y = 90; y < 210; y += 20)
        c.DrawLine(60, y, 240, y, 1, TPaint(0x60404060u));
    c.FillEllipse(440, 300, 90, 50, TPaint(0x50000000u));
    c.FillRing(300, 210, 296, 206, 8, TPaint(0xFF3A200Au));
    return c;
}

// Paints both attic pictures. The flag changes the seed and the sky in the window, dark for the
// right one; the beams and furniture are the same, so an edit to them shows in both.
TCanvas PaintAttic(bool right) {
    TCanvas c(1024, 768, 0xFF000000u);
    TRandom rnd(right ? 880u : 881u);
    PaintRoomShell(c, rnd, 560, 0xFFC8B898u, 0xFF9A8460u, 0xFF7A5A3Au);
    // Sloping roof beams over the right half.
    for (int i = 0; i < 4; ++i) {
        // Each beam leans 80 pixels to the right on its way down to the floor line at 560, and the
        // next one starts 150 further on.
        float x = 430 + i * 150.0f;
        c.FillPolygon({{x, 0}, {x + 30, 0}, {x + 110, 560}, {x + 80, 560}}, Horizontal(x, 0xFF6A4A2Au, x + 110, 0xFF3A2412u));
    }
    Window(c, 640, 120, 160, 140, right ? 0xFF203060u : 0xFF80B8E8u, right ? 0xFF6060A0u : 0xFFF8E4C0u);
    Shelf(c, 450, 300, 500);
    c.FillRect(480, 580, 220, 120, Vertical(580, 0xFF8A5A30u, 700, 0xFF4A2A10u));
    c.FillRect(760, 600, 180, 100, Vertical(600, 0xFF6A7A8Au, 700, 0xFF3A4A5Au));
    Speckle(c, rnd, 430, 0, 594, 768, 600, 0x30000000u, 0x20FFFFFFu);
    Vignette(c, 110);
    return c;
}

TCanvas PaintWorkshop() {
    TCanvas c(1024, 768, 0xFF000000u);
    TRandom rnd(6630u);
    PaintRoomShell(c, rnd, 520, 0xFFB8C4C0u, 0xFF8A9894u, 0xFF6A5040u);
    c.FillRect(120, 480, 780, 30, Vertical(480, 0xFFB07A48u, 510, 0xFF6A4424u));
    for (float x : {150.0f, 850.0f})
        c.FillRect(x, 510, 24, 200, TPaint(0xFF5A3A20u));
    // A tool rack on the wall: a rail with pegs, each holding a tool of the room's own picture (none of
    // them a place to fill).
    c.FillRect(110, 138, 780, 12, Vertical(138, 0xFF8A5A30u, 150, 0xFF5A3A1Cu));
    const TPaint steel(0xFF6A7480u), wood(0xFF7A4E28u);
    for (int i = 0; i < 7; ++i) {
        // Seven pegs from x 160 to 820. The remainder by 3 hands out the tools in turn: hammers at
        // 0, 3 and 6, saws at 1 and 4, spanners at 2 and 5.
        const float x = 160 + i * 110.0f;
        c.FillCircle(x, 156, 5, TPaint(0xFF3A2A1Au));
        switch (i % 3) {
        case 0:  // a hammer, hung by its handle
            c.DrawLine(x, 158, x, 236, 7, wood);
            c.FillRect(x - 20, 226, 40, 16, steel);
            break;
        case 1:  // a saw
            c.FillRect(x - 11, 156, 22, 20, wood);
            c.FillPolygon({{x - 9, 176}, {x + 9, 176}, {x + 26, 252}, {x - 12, 252}}, steel);
            break;
        default:  // a spanner
            c.DrawLine(x, 160, x, 232, 8, steel);
            c.FillCircle(x, 240, 13, steel);
            // A patch close to the wall's colour over the round head looks like the opening of the
            // jaw. It has to follow if the wall's colours change.
            c.FillRect(x - 4, 238, 8, 16, TPaint(0xFFA8B4B0u));
            break;
        }
    }
    Shelf(c, 80, 300, 300);
    Shelf(c, 660, 300, 300);
    Vignette(c, 100);
    return c;
}

TCanvas PaintGreenhouse() {
    TCanvas c(1024, 768, 0xFF000000u);
    TRandom rnd(9090u);
    c.FillRect(0, 0, 1024, 540, Vertical(0, 0xFFB8E0F0u, 540, 0xFFE8F4D8u));
    // The bars include both ends, as 1024 is 8 * 128 and 540 is 4 * 135; these whole steps are
    // exact in a float, so the last bar is not lost to rounding.
    for (float x = 0; x <= 1024; x += 128)
        c.DrawLine(x, 0, x, 540, 6, TPaint(0xFFF0F0E8u));
    for (float y = 0; y <= 540; y += 135)
        c.DrawLine(0, y, 1024, y, 6, TPaint(0xFFF0F0E8u));
    for (int i = 0; i < 12; ++i) {
        float x = rnd.Range(0, 1024), y = rnd.Range(380, 560);
        for (int k = 0; k < 6; ++k)
            c.FillEllipse(x + rnd.Range(-40, 40), y + rnd.Range(-30, 10), rnd.Range(20, 40), rnd.Range(8, 16),
                          TPaint(MixColors(0xFF2E6A24u, 0xFF7AB850u, rnd.Next())), rnd.Range(-1, 1));
    }
    // The floor is painted after the plants, whose leaves can hang below y 540, and cuts them off
    // in a straight line there.
    c.FillRect(0, 540, 1024, 228, Vertical(540, 0xFFA08868u, 768, 0xFF6A5438u));
    Speckle(c, rnd, 0, 540, 1024, 228, 1500, 0x30000000u, 0x20FFFFFFu);
    // Laid on before the outlines of the places, so that these keep their full brightness.
    Vignette(c, 80);
    // The places of the scene file, each centred on its location's anchor: pots at the bench's ends
    // and seeds between them, the trowel beside the soil bed, and the tops of the bed's own places
    // above its rim.
    PlaceOutline(c, "plant_pot", 218, 410);
    PlaceOutline(c, "plant_pot", 362, 410);
    PlaceOutline(c, "seed_packet", 290, 414);
    PlaceOutline(c, "trowel", 790, 546);
    // The same constants as in PaintSoilBed, so that these outlines and those on the bed's sprite
    // line up when the bed's corner stands at kBedLeft, kBedTop.
    PlaceOutline(c, "plant_pot", kBedPotX, kBedPotY);
    PlaceOutline(c, "seed_packet", kBedSeedsX, kBedSeedsY);
    return c;
}

// [SECTION] people

TCanvas PaintAvatar(TColor skin, TColor hair, TColor shirt, bool longHair) {
    TCanvas c(96, 96);
    c.FillRoundRect(0, 0, 96, 96, 12, Vertical(0, 0xFFE8E0D0u, 96, 0xFFB8A890u));
    // Long hair goes first, behind the shirt, neck and face, and shows only beside them.
    if (longHair)
        c.FillEllipse(48, 48, 30, 34, TPaint(hair));
    // The ellipse's centre lies below the 96-pixel canvas, so that only its top, from y 72, is
    // seen as shoulders.
    c.FillEllipse(48, 100, 40, 28, Shaded(48, 96, 40, shirt));
    c.FillRect(42, 62, 12, 14, TPaint(ScaleColor(skin, 0.9f)));
    OutlinedEllipse(c, 48, 44, 22, 26, Shaded(48, 44, 24, skin), ScaleColor(skin, 0.5f));
    // Painted after the face, from y 12 to 36, so that it covers the top of the head, which starts
    // at 18.
    c.FillEllipse(48, 24, 24, 12, TPaint(hair));
    for (float x : {40.0f, 56.0f})
        c.FillCircle(x, 42, 2.5f, TPaint(0xFF202020u));
    // Leaving 0.3 radians off both ends of the lower half keeps the curve short and turned up at
    // its corners: a smile.
    c.DrawPolyline(ArcContour(48, 52, 7, 5, 0.3f, kPi - 0.3f, 8), 2, TPaint(0xFF8A3030u));
    return c;
}

// The table below fills the fields by position, and three of them share the type TColor, so
// swapped colours would compile without complaint.
struct TAvatarSpec {
    const char* file;
    TColor skin, hair, shirt;
    bool longHair;
};
constexpr TAvatarSpec kAvatars[] = {
    {"data/images/people/anna.png", 0xFFF4D0B0u, 0xFF8A4A1Au, 0xFF3A70C0u, true},
    {"data/images/people/clara.png", 0xFFE8C098u, 0xFF202020u, 0xFFC04060u, true},
    {"data/images/people/boris.png", 0xFFF0C8A8u, 0xFFD8B040u, 0xFF3A8A48u, false},
    {"data/images/people/dmitri.png", 0xFFB88860u, 0xFF2A1A10u, 0xFF8A6A30u, false},
    {"data/images/people/edgar.png", 0xFFF8D8C0u, 0xFF9A9A9Au, 0xFF5A3A7Au, false},
};

struct TCategoryPicture {
    const char* file;
    // Must be an id that FindSpec knows; the amphora's parts are not available here.
    const char* sprite;
    TColor badge;
};
constexpr TCategoryPicture kCategoryPictures[] = {
    {"data/images/categories/music.png", "note", 0xFFD8C8F0u},
    {"data/images/categories/garden.png", "flower", 0xFFC8E8B8u},
    {"data/images/categories/kitchen.png", "teacup", 0xFFF0E0C0u},
    {"data/images/categories/sport.png", "ball", 0xFFB8D8F0u},
    {"data/images/categories/books.png", "book", 0xFFF0D0C0u},
    {"data/images/categories/travel.png", "compass", 0xFFE0E0E0u},
};

TCanvas PaintCategoryPicture(const TCategoryPicture& spec) {
    TCanvas c(96, 96);
    c.FillCircle(48, 48, 46, TPaint(0xFF4A2A0Cu));
    // Three pixels smaller in radius than the dark disc below it, which remains visible as the
    // rim.
    c.FillCircle(48, 48, 43, Shaded(48, 48, 43, spec.badge));
    TCanvas sprite = PaintSceneSprite(spec.sprite);
    // Centres the sprite in whole pixels without scaling it: the teacup, 80 x 64, goes to 48 - 40
    // = 8, 48 - 32 = 16. A sprite larger than 96 pixels would not fit.
    c.DrawCanvas(sprite, 48 - sprite.Width() / 2, 48 - sprite.Height() / 2);
    return c;
}

// [SECTION] level statistics

// The participant card: a paper card in a coloured frame, one colour per frame number.
constexpr TColor kCardFrames[] = {0xFF8A5A2Au, 0xFF3A6A8Au, 0xFF6A8A3Au, 0xFF8A3A5Au, 0xFF5A4A8Au};

TCanvas PaintCardFrame(TColor frame) {
    TCanvas c(460, 440);
    c.FillRoundRect(0, 0, 460, 440, 18, Vertical(0, ScaleColor(frame, 1.2f), 440, ScaleColor(frame, 0.8f)));
    // Leaves 12 pixels of the coloured frame on each side: 460 - 24 = 436 and 440 - 24 = 416.
    c.FillRoundRect(12, 12, 436, 416, 10, Vertical(12, 0xFFF8F0DCu, 428, 0xFFE8DCC0u));
    c.DrawPolyline(Closed(RoundRectContour(16.5f, 16.5f, 427, 407, 8)), 1.5f, TPaint(ScaleColor(frame, 0.7f)));
    // Five ruled lines, 58 pixels apart, at y 186, 244, 302, 360 and 418.
    for (int row = 0; row < 5; ++row)
        c.FillRect(84, 186 + row * 58, 360, 1, TPaint(0x40604830u));
    return c;
}

// The round frame of a found object's picture; its alpha is the picture's mask.
TCanvas PaintObjectFrame() {
    TCanvas c(52, 52);
    // A radius of 25 on a canvas of 52 leaves a pixel free all round, so that the smoothed edge is
    // not cut off.
    c.FillCircle(26, 26, 25, TPaint(0xFF6A4A2Au));
    c.FillCircle(26, 26, 22, Shaded(26, 26, 22, 0xFFFFF4DCu));
    return c;
}

// Attr("width", 68) gives width="68". The name goes in unescaped, so it must be a plain attribute
// name.
std::string Attr(const std::string& name, int value) { return name + "=\"" + std::to_string(value) + "\""; }

}  // namespace

// Looks the id up and lets its painter work on a new canvas of the listed size. Nothing is cached,
// so each call paints again and the caller owns the result.
TCanvas PaintSceneSprite(const std::string& id) {
    const TSpriteSpec* spec = FindSpec(id);
    // An unknown id yields a default-made canvas instead of an error, so a mistyped id in a plan
    // shows up only in the pictures and rectangles.
    if (!spec)
        return TCanvas();
    TCanvas c(spec->width, spec->height);
    spec->paint(c);
    return c;
}

// Paints and packs each sheet anew, in the order of SheetPlans. AddSceneArt calls it once and
// takes both the pictures and the geometry from that result.
std::vector<TSceneSheet> BuildSceneSheets() {
    std::vector<TSceneSheet> sheets;
    for (const TSheetPlan& plan : SheetPlans())
        sheets.push_back(PackSheet(plan));
    return sheets;
}

// Each line is a marked attribute, a tab and the attributes that belong to it. The parlour's first
// sprite gives resourcename="@parlour/note@", then after the tab resourcename="img_ParlourSheet"
// resourceleft="4" resourcetop="4" width="68" height="72".
std::vector<std::string> SceneGeometryLines(const std::vector<TSceneSheet>& sheets) {
    std::vector<std::string> lines;
    for (const TSceneSheet& sheet : sheets)
        for (const TSpriteRect& r : sheet.rects)
            lines.push_back("resourcename=\"@" + sheet.scene + "/" + r.id + "@\"\tresourcename=\"" + sheet.resourceName +
                            "\" " + Attr("resourceleft", r.left) + " " + Attr("resourcetop", r.top) + " " +
                            Attr("width", r.width) + " " + Attr("height", r.height));
    // The whole's first location, its top-left corner (the whole is pivoted there, as the panel's
    // outline is placed by its corner), and each part's "spec" location: the part's centre (its pivot)
    // in the scene while the whole stands at its first location unzoomed and unturned.
    lines.push_back("anchor=\"@workshop/place/amphora@\"\t" + Attr("anchor_left", kAmphoraPlaceLeft - kAmphoraWidth / 2) +
                    " " + Attr("anchor_top", kAmphoraPlaceTop - kAmphoraHeight / 2));
    // The whole's top is at 400 - 90 = 310, to which the part's own top and half its height are
    // added: the rim is at 310 + 0 + 20 = 330, the neck at 375, the belly at 425 and the foot at
    // 470. The parts have the whole's full width, so all share its centre, x 512.
    for (const TPartCut& cut : kAmphoraParts)
        lines.push_back("anchor=\"@workshop/spec/" + std::string(cut.id) + "@\"\t" +
                        Attr("anchor_left", kAmphoraPlaceLeft) + " " +
                        Attr("anchor_top", kAmphoraPlaceTop - kAmphoraHeight / 2 + cut.top + cut.height / 2));
    return lines;
}

// Nothing is written to disk here: each picture is encoded in memory and appended with its path,
// after whatever the list already holds.
void AddSceneArt(std::vector<TOutputFile>& files) {
    // Sheets, avatars, category pictures and frames go out as PNG because they need their alpha;
    // the backgrounds fill their canvas and are stored as JPEG, which has none.
    auto png = [&](const std::string& path, const TCanvas& canvas) { files.push_back({path, EncodePng(canvas)}); };
    auto jpeg = [&](const std::string& path, const TCanvas& canvas) { files.push_back({path, EncodeJpeg(canvas, 90)}); };

    jpeg("data/images/scenes/parlour.jpg", PaintParlour());
    jpeg("data/images/scenes/desk_closeup.jpg", PaintDeskCloseup());
    jpeg("data/images/scenes/attic_left.jpg", PaintAttic(false));
    jpeg("data/images/scenes/attic_right.jpg", PaintAttic(true));
    jpeg("data/images/scenes/workshop.jpg", PaintWorkshop());
    jpeg("data/images/scenes/greenhouse.jpg", PaintGreenhouse());
    // Kept for the geometry text at the end, so that its rectangles describe exactly the sheets
    // stored here.
    std::vector<TSceneSheet> sheets = BuildSceneSheets();
    for (const TSceneSheet& sheet : sheets)
        png(sheet.path, sheet.image);
    for (const TAvatarSpec& a : kAvatars)
        png(a.file, PaintAvatar(a.skin, a.hair, a.shirt, a.longHair));
    for (const TCategoryPicture& p : kCategoryPictures)
        png(p.file, PaintCategoryPicture(p));
    // The index becomes part of the file name, so the order of kCardFrames decides which colour a
    // number stands for. The 5 has to match the length of that array.
    for (int i = 0; i < 5; ++i)
        png("data/images/ui/card_frame_" + std::to_string(i) + ".png", PaintCardFrame(kCardFrames[i]));
    png("data/images/ui/obj_frame.png", PaintObjectFrame());
    // The doll on the diary's voodoo page.
    TCanvas diaryDoll(72, 74);
    PaintVoodooDoll(diaryDoll);
    png("data/images/ui/diary_voodoo_doll.png", diaryDoll);

    // Each line gets a newline, the last one too, and the text is stored as plain bytes beside the
    // pictures.
    std::string text;
    for (const std::string& line : SceneGeometryLines(sheets))
        text += line + "\n";
    files.push_back({"data/images/scenes/geometry.txt", TBytes(text.begin(), text.end())});
}
