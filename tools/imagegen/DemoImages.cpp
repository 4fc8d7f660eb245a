/*
 * Paints the demo's pictures from fixed shapes and numbers and gathers them, encoded, in one
 * ordered list of paths and bytes. Small helpers supply outlines, shadows, plants and handwriting;
 * the painters lay shapes from back to front on a canvas and return it. Scattered details come
 * from a generator seeded inside the painter, so adding or dropping one draw moves the details
 * that follow. BuildDemoFiles encodes the canvases, adds font sheets and the art of other modules,
 * and appends the manifest last because it lists what came before. WriteDemoFiles then writes the
 * finished list in order.
 */
#include "tools/imagegen/DemoImages.h"

#include "tools/imagegen/AppIcon.h"
#include "tools/imagegen/MiniGameArt_Puzzles.h"
#include "tools/imagegen/FontSheet.h"
#include "tools/imagegen/MiniGameArtMatch3.h"
#include "tools/imagegen/MiniGameArt_pyramid.h"
#include "tools/imagegen/MiniGameArt_xmatch.h"
#include "tools/imagegen/PixelFont.h"
#include "tools/imagegen/SceneArt.h"
#include "tools/imagegen/MiniGameArt_SequenceGallery.h"
#include "tools/imagegen/MiniGameArt_rings.h"
#include "tools/imagegen/MiniGameArt_package.h"
#include "tools/imagegen/MiniGameArt_pipe.h"
#include "tools/imagegen/MiniGameArt_gathering.h"
#include "tools/imagegen/MiniGameArt_gear.h"
#include "tools/imagegen/StoryGamesArt.h"
#include "tools/imagegen/MiniGameArt_rhythm.h"
#include "tools/imagegen/MiniGameArt_scales.h"
#include "tools/imagegen/MiniGameArt_words.h"
#include "tools/imagegen/MiniGameArt_graph.h"
#include "tools/imagegen/MiniGameArt_graphpath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// [SECTION] helpers  [SECTION] backgrounds  [SECTION] objects  [SECTION] interface  [SECTION] files

namespace {

// Angles here are radians with y growing downwards, so a rising angle turns clockwise on screen
// and -kPi / 2 points up.
constexpr float kPi = 3.14159265358979f;

// A fixed-seed generator of our own, so that scattered details land on the same pixels every run.
class TSeededRandom {
public:
    // The seed is the whole starting state: equal seeds give equal sequences, and each painter
    // that scatters details makes its own instance, so painters do not disturb one another.
    explicit TSeededRandom(std::uint32_t seed) : m_state(seed) {}
    float Next() {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on.
        m_state = m_state * 1664525u + 1013904223u;
        // Drops the low 8 bits and keeps 24, which a float holds exactly, so the result is at
        // least 0 and below 1. Seed 7 first gives about 0.239.
        return float(m_state >> 8) / float(1u << 24);
    }
    // Uses up one step of the sequence per call, even when lo equals hi.
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }

private:
    // Changed by each draw, so helpers must take the generator by reference; a copy would repeat
    // the same numbers.
    std::uint32_t m_state;
};

// Both ends have x = 0, so the colour depends on y alone. Above `top` and below `bottom` the end
// colours simply continue.
TPaint Vertical(float top, TColor from, float bottom, TColor to) {
    return TPaint::Linear({0, top}, from, {0, bottom}, to);
}

TContour Closed(TContour c) {
    // FillPath joins the last point to the first by itself, but DrawPolyline does not, so an
    // outline needs its first point repeated. An empty contour has no front and stays empty.
    if (!c.empty())
        c.push_back(c.front());
    return c;
}

// The stroke is centred on the shape's edge, so half of `width` lies outside it; a shape close to
// the canvas edge needs that much room.
void FillOutlined(TCanvas& canvas, const TContour& shape, const TPaint& paint, TColor outline, float width) {
    canvas.FillPolygon(shape, paint);
    canvas.DrawPolyline(Closed(shape), width, outline);
}

// A soft contact shadow: stacked translucent ellipses, darkest in the middle.
void SoftShadow(TCanvas& canvas, float cx, float cy, float rx, float ry, int strength = 40) {
    // The radii shrink through 1, 0.83, 0.66, 0.49 and 0.32, so the middle gets five layers and
    // the rim one. The default strength of 40 gives 13 alpha a layer, which builds up to about 59
    // in the middle of an empty canvas.
    for (int i = 0; i < 5; ++i) {
        float k = 1.0f - i * 0.17f;
        canvas.FillEllipse(cx, cy, rx * k, ry * k, TPaint(MakeColor(strength / 3, 0, 0, 0)));
    }
}

// A sheet turned by `angle` about its centre (cx, cy): the canvas point of a point on the sheet.
struct TTilted {
    // Sheet coordinates start at the sheet's centre, so at(0, 0) is (cx, cy). A positive angle
    // turns the sheet clockwise on screen.
    float cx, cy, angle;
    TPointF operator()(float x, float y) const
    {
        return TPointF{cx + x * std::cos(angle) - y * std::sin(angle), cy + x * std::sin(angle) + y * std::cos(angle)};
    }
};

// A line of handwriting on a tilted sheet: from x0 to x1 at height y, in `steps` strokes that wave by
// `wave` up and down.
void HandwrittenLine(TCanvas& canvas, const TTilted& at, float x0, float x1, float y, int steps, float wave,
                     float frequency, int phase, float width)
{
    TContour line;
    // Makes steps + 1 points, so `steps` must not be 0.
    for (int k = 0; k <= steps; ++k) {
        const float x = x0 + (x1 - x0) * k / float(steps);
        // The wave is added before the tilt, so the writing slopes with its sheet. `phase` shifts
        // the sine in radians; callers pass the line's index so that neighbouring lines differ.
        line.push_back(at(x, y + wave * std::sin(k * frequency + phase)));
    }
    canvas.DrawPolyline(line, width, TPaint(0xFF2A3A6Au));
}

// A bush: overlapping leaf-green discs, dark behind and light on top.
void Bush(TCanvas& canvas, TSeededRandom& rnd, float cx, float cy, float size, TColor dark, TColor light) {
    // The layers hold 7, 5 and 3 discs, 15 in all, and take three draws for each disc. Higher
    // layers are lighter, smaller, closer to the middle and lifted, as if lit from above.
    for (int layer = 0; layer < 3; ++layer) {
        TColor c = MixColors(dark, light, layer / 2.0f);
        int count = 7 - layer * 2;
        for (int i = 0; i < count; ++i) {
            // Angles from -kPi to 0 put the disc centres on or above the bush's own centre line,
            // so the foliage grows upwards from cy.
            float a = rnd.Range(-kPi, 0.0f);
            float d = rnd.Range(0.0f, size * (0.7f - layer * 0.2f));
            float r = size * rnd.Range(0.35f, 0.55f) * (1.0f - layer * 0.2f);
            float x = cx + std::cos(a) * d * 1.3f, y = cy + std::sin(a) * d * 0.8f - layer * size * 0.12f;
            canvas.FillCircle(x, y, r, TPaint::Radial({x - r * 0.3f, y - r * 0.4f}, r * 1.3f, ScaleColor(c, 1.15f), c));
        }
    }
}

void Cloud(TCanvas& canvas, float cx, float cy, float scale) {
    // Each row is an x offset, a y offset and a radius, all multiplied by `scale`. The discs are
    // slightly translucent, so the sky shows through less where they overlap.
    const float parts[][3] = {{-60, 8, 34}, {-25, -10, 44}, {20, -18, 50}, {62, 0, 36}, {10, 14, 40}, {-40, 16, 30}};
    for (const auto& p : parts) {
        float x = cx + p[0] * scale, y = cy + p[1] * scale, r = p[2] * scale;
        canvas.FillCircle(x, y, r, Vertical(y - r, 0xE6FFFFFFu, y + r, 0xE6F4E4E8u));
    }
}

void Flower(TCanvas& canvas, float cx, float cy, float r, TColor petal, int petals, float angle) {
    for (int i = 0; i < petals; ++i) {
        // Petals are evenly spaced, and the same angle also turns the ellipse, so its long axis
        // points away from the centre.
        float a = angle + 2 * kPi * i / petals;
        float px = cx + std::cos(a) * r * 0.9f, py = cy + std::sin(a) * r * 0.9f;
        // The petal's centre lies at 0.9r and its half length is r, so it runs from just behind
        // the flower's centre out to 1.9r. The gradient is centred on the flower, which darkens
        // the petals towards the middle.
        canvas.FillEllipse(px, py, r, r * 0.55f, TPaint::Radial({cx, cy}, r * 2, ScaleColor(petal, 0.8f), petal), a);
    }
    // Painted last to hide where the petals cross.
    canvas.FillCircle(cx, cy, r * 0.6f, TPaint::Radial({cx - r * 0.2f, cy - r * 0.2f}, r * 0.7f, 0xFFFFE070u, 0xFFC07820u));
}

void Vignette(TCanvas& canvas, float strength) {
    float w = float(canvas.Width()), h = float(canvas.Height());
    // The gradient reaches full strength at half the diagonal, that is, in the corners. At 1024 x
    // 768 that is 640 pixels, so the middle of the left edge, 512 away, gets 0.8 of it: 72 of 90.
    // `strength` becomes an alpha of which MakeColor keeps eight bits, so it must stay within
    // 0..255.
    canvas.FillRect(0, 0, w, h,
                    TPaint::Radial({w / 2, h / 2}, std::hypot(w, h) / 2, 0x00000000u, MakeColor(int(strength), 20, 10, 0)));
}

// A rounded panel: a rim `border` pixels wide in `rim` around `fill`.
TCanvas PaintRimmedPanel(int width, int height, float radius, float border, TColor rim, TColor fill) {
    TCanvas c(width, height);
    c.FillRoundRect(0, 0, float(width), float(height), radius, TPaint(rim));
    // The inner radius is smaller by the border, which keeps the rim equally wide round the
    // corners. A 170 x 148 panel with radius 6 and border 2 gets a 166 x 144 fill with radius 4.
    // The fill blends over the rim colour, so a translucent fill would show it.
    c.FillRoundRect(border, border, float(width) - 2 * border, float(height) - 2 * border, radius - border, TPaint(fill));
    return c;
}

// The picture cut to the box of its pixels with any alpha: its box is its drawing.
TCanvas TrimToInk(const TCanvas& canvas) {
    // The box starts inside out, and right and bottom are exclusive: a single pixel at (5, 7)
    // gives 5..6 by 7..8, a picture of 1 x 1.
    int left = canvas.Width(), top = canvas.Height(), right = 0, bottom = 0;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            if ((canvas.GetPixel(x, y) >> 24) != 0) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
    // With no ink the box is still inside out; the canvas comes back unchanged rather than with no
    // size.
    if (right <= left)
        return canvas;
    TCanvas trimmed(right - left, bottom - top);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            trimmed.SetPixel(x - left, y - top, canvas.GetPixel(x, y));
    return trimmed;
}

}  // namespace

// [SECTION] backgrounds

TCanvas PaintGarden(int width, int height) {
    // Starts opaque, so whatever is blended on top, the picture stays opaque to its edges.
    TCanvas c(width, height, 0xFF000000u);
    // The hedge, stones, tree and flowers share this sequence in the order they are painted; a
    // changed count in one moves the details of those after it.
    TSeededRandom rnd(20240611u);
    float w = float(width), h = float(height);
    // At a height of 768 the horizon lies at about 445, and the hills, hedge and path are placed
    // from it.
    float horizon = h * 0.58f;

    // The sky reaches 40 pixels below the horizon while its gradient ends there, so no black base
    // shows where a hill dips.
    c.FillRect(0, 0, w, horizon + 40, Vertical(0, 0xFF5E9BD6u, horizon, 0xFFFCE6C4u));
    TPointF sun{w * 0.74f, h * 0.2f};
    // The glow fades to zero alpha at its own radius, so it leaves no visible rim in the sky.
    c.FillCircle(sun.x, sun.y, h * 0.36f, TPaint::Radial(sun, h * 0.36f, 0xB0FFF6D8u, 0x00FFF0D0u));
    c.FillCircle(sun.x, sun.y, 46, TPaint::Radial(sun, 46, 0xFFFFFFF0u, 0xFFFFE8A8u));
    Cloud(c, w * 0.4f, h * 0.2f, 0.9f);
    Cloud(c, w * 0.58f, h * 0.07f, 0.6f);
    Cloud(c, w * 0.9f, h * 0.32f, 0.8f);

    // Hills, far to near: each a wavy band of its own colour.
    const struct {
        float base, amp, freq, phase;
        TColor top, bottom;
    } hills[] = {
        {horizon - 70, 30, 2.2f, 0.5f, 0xFF9FB9C4u, 0xFFB9CBC4u},
        {horizon - 30, 36, 3.1f, 2.0f, 0xFF7EA37Au, 0xFF93B27Eu},
        {horizon + 5, 22, 4.3f, 4.1f, 0xFF5F8E4Cu, 0xFF6F9A52u},
    };
    // The order of the table is the order of painting: each nearer hill covers the lower part of
    // the one behind it.
    for (const auto& hill : hills) {
        TContour band;
        for (int i = 0; i <= 64; ++i) {
            float x = w * i / 64;
            // The weights 0.6 and 0.4 add up to 1, so the crest stays within `amp` of `base`.
            // `freq` is the number of waves across the picture, and the second wave's factor of
            // 2.3 keeps the crest from looking regular.
            band.push_back({x, hill.base - hill.amp * (0.6f * std::sin(hill.freq * x / w * 2 * kPi + hill.phase) +
                                                       0.4f * std::sin(hill.freq * 2.3f * x / w * 2 * kPi))});
        }
        // The two bottom corners close the band down to the picture's edge, so no gap can open
        // under a hill.
        band.push_back({w, h});
        band.push_back({0, h});
        c.FillPolygon(band, Vertical(hill.base - hill.amp, hill.top, hill.base + 60, hill.bottom));
    }
    c.FillRect(0, horizon + 30, w, h - horizon - 30, Vertical(horizon + 30, 0xFF6FA04Au, h, 0xFF3C6A28u));

    // Hedge along the back of the lawn.
    for (float x = -30; x < w + 60; x += 52)
        Bush(c, rnd, x, horizon + 52, 42, 0xFF2E5A24u, 0xFF5E9440u);

    // The path, narrowing to the hedge gap, with stepping stones.
    float pathTop = horizon + 60;
    // The path is 8% of the width at the top and 52% at the bottom: about 82 and 532 pixels at
    // 1024.
    c.FillPolygon({{w * 0.46f, pathTop}, {w * 0.54f, pathTop}, {w * 0.76f, h}, {w * 0.24f, h}},
                  Vertical(pathTop, 0xFFE2CFA4u, h, 0xFFB8976Au));
    for (int i = 0; i < 9; ++i) {
        float t = float(i) / 8;
        // Squaring t crowds the stones near the hedge and spreads them towards the viewer, as
        // perspective would.
        float y = pathTop + 12 + (h - pathTop) * t * t * 0.95f;
        float half = (0.04f + 0.26f * ((y - pathTop) / (h - pathTop))) * w;
        float rx = half * rnd.Range(0.25f, 0.4f), ry = rx * (0.25f + 0.2f * t);
        // The offset is at most 0.45 of `half` and the radius at most 0.4, so a stone reaches 0.85
        // of `half` from the middle. With `half` growing from 0.04 to 0.30 of the width, that
        // stays inside the path's edge at the stone's own height.
        float x = w / 2 + half * rnd.Range(-0.45f, 0.45f);
        c.FillEllipse(x, y + ry * 0.3f, rx, ry, TPaint(0x30000000u));
        c.FillEllipse(x, y, rx, ry, Vertical(y - ry, 0xFFCFC4B0u, y + ry, 0xFF9C8F7Cu));
    }

    // A tree on the left: trunk, then foliage in three tones.
    SoftShadow(c, 192, h * 0.75f, 150, 22, 60);
    // The tree's x positions are fixed pixels while its heights follow h, so it stays at the left
    // edge when the width changes.
    c.FillPolygon({{168, h * 0.73f}, {180, h * 0.3f}, {204, h * 0.3f}, {216, h * 0.73f}, {236, h * 0.76f}, {148, h * 0.76f}},
                  TPaint::Linear({160, 0}, 0xFF6A4A2Eu, {220, 0}, 0xFF3A2414u));
    c.DrawLine(196, h * 0.42f, 250, h * 0.3f, 10, TPaint(0xFF4A3020u));
    c.DrawLine(186, h * 0.47f, 130, h * 0.36f, 9, TPaint(0xFF4A3020u));
    // Six bushes 45 pixels apart; odd ones sit 50 higher and the outer two 40 lower, which rounds
    // the crown. They come after the branches and hide their ends.
    for (int i = 0; i < 6; ++i)
        Bush(c, rnd, 80 + i * 45.0f, h * 0.32f - (i % 2) * 50 + (i == 0 || i == 5 ? 40 : 0), 95, 0xFF23481Cu, 0xFF6CA448u);

    // Stone fountain where the path widens.
    float fx = w / 2, fy = h * 0.8f;
    SoftShadow(c, fx, fy + 30, 200, 36, 70);
    // The basin is built upwards: its side set 12 pixels low, the lip over it, then the smaller
    // water surface. The column follows, so that it stands in the water, and the upper bowl covers
    // the column's top.
    c.FillEllipse(fx, fy + 12, 180, 46, Vertical(fy - 34, 0xFFD8D2C6u, fy + 58, 0xFF8E877Cu));
    c.FillEllipse(fx, fy, 180, 40, TPaint(0xFFC8C0B2u));
    c.FillEllipse(fx, fy + 2, 160, 32, TPaint::Radial({fx - 40, fy - 6}, 170, 0xFF9CD4E8u, 0xFF3C7EA0u));
    c.FillRect(fx - 16, fy - 110, 32, 110, TPaint::Linear({fx - 16, 0}, 0xFFDAD2C4u, {fx + 16, 0}, 0xFF9A9284u));
    c.FillEllipse(fx, fy - 110, 70, 16, Vertical(fy - 126, 0xFFE0D8CAu, fy - 94, 0xFF9A9284u));
    c.FillEllipse(fx, fy - 114, 60, 10, TPaint(0xFF6EB0CCu));
    // The values -1 and 1 mirror the three jets to both sides of the column.
    for (int side = -1; side <= 1; side += 2)
        for (int k = 0; k < 3; ++k) {
            TContour jet;
            for (int i = 0; i <= 20; ++i) {
                float t = i / 20.0f;
                // The jets land 70, 98 and 126 pixels out, inside the water's half width of 160.
                float reach = 70 + k * 28;
                // The sine lifts the jet early and the squared term pulls it down later: at t = 1
                // it ends about 22 pixels above the basin's centre.
                jet.push_back({fx + side * reach * t, fy - 130 - 40 * std::sin(t * kPi * 0.9f) + t * t * 120});
            }
            c.DrawPolyline(jet, 3.0f - k * 0.5f, TPaint(0x90E8F8FFu));
        }

    // Flower beds in the lawn's corners.
    const TColor petals[] = {0xFFE24A5Au, 0xFFF4A6C0u, 0xFFFFE27Au, 0xFFFFFFFFu, 0xFFB07AE0u};
    for (int i = 0; i < 70; ++i) {
        bool left = i % 2 == 0;
        // One draw is taken whichever side is chosen. Sides alternate and the colours repeat every
        // five flowers, so each side gets seven of each colour.
        float x = left ? rnd.Range(20, w * 0.28f) : rnd.Range(w * 0.72f, w - 20);
        float y = rnd.Range(h * 0.78f, h - 12);
        // The shadow goes down before its own flower but over earlier ones, so flowers that
        // overlap look stacked.
        c.FillEllipse(x + 6, y + 6, 12, 4, TPaint(0x5A1E4010u), 0.6f);
        Flower(c, x, y, rnd.Range(5, 9), petals[i % 5], 5, rnd.Range(0, kPi));
    }

    // A bench on the right.
    float bx = w * 0.78f, by = h * 0.66f;
    SoftShadow(c, bx + 80, by + 62, 110, 14, 70);
    for (float lx : {bx + 10, bx + 142})
        c.FillRect(lx, by + 20, 10, 44, TPaint(0xFF4A3020u));
    // The back slats are 10 pixels high and 15 apart, which leaves gaps of 5 for the garden to
    // show through.
    for (int i = 0; i < 3; ++i)
        c.FillRoundRect(bx - 6, by - 40 + i * 15, 172, 10, 4, Vertical(by - 40 + i * 15, 0xFF9A6A40u, by - 30 + i * 15, 0xFF6E4628u));
    // The seat covers y from 12 to 24 and the legs begin at 20, so it must be painted after them
    // to hide their tops.
    c.FillRoundRect(bx - 12, by + 12, 184, 12, 4, Vertical(by + 12, 0xFFAA7A4Cu, by + 24, 0xFF6E4628u));

    // Applied last, so that it darkens the finished scene and not just the background.
    Vignette(c, 90);
    return c;
}

TCanvas PaintOrchard(int width, int height) {
    TCanvas c(width, height, 0xFF000000u);
    // The bushes and apples of all the trees share this sequence, so changing the number of trees
    // in a far row changes the nearer ones too.
    TSeededRandom rnd(20261216u);
    float w = float(width), h = float(height);
    float horizon = h * 0.5f;

    // An evening sky over a long meadow.
    c.FillRect(0, 0, w, horizon + 40, Vertical(0, 0xFF3E6CA8u, horizon, 0xFFF6C896u));
    Cloud(c, w * 0.2f, h * 0.12f, 0.7f);
    Cloud(c, w * 0.66f, h * 0.2f, 0.8f);
    c.FillRect(0, horizon, w, h - horizon, Vertical(horizon, 0xFF8CAE56u, h, 0xFF4E7A2Cu));

    // Rows of fruit trees, far to near: trunk, crown, apples.
    const TColor fruit[] = {0xFFD8301Eu, 0xFFE8B020u, 0xFFC02838u};
    for (int row = 0; row < 3; ++row) {
        // The rows have scales of 0.5, 0.82 and 1.14, and most of a tree's sizes are multiplied by
        // them.
        float scale = 0.5f + 0.32f * float(row);
        // The square spreads the rows with nearness: at a height of 768 the trunks stand at 404,
        // 474 and 684.
        float base = horizon + 20 + 70 * float(row) * float(row);
        // Tree spacing follows the scale, 130 pixels in the far row and about 296 in the near one.
        // Running 40 past the right edge lets a tree be cut off there.
        for (float x = 60 + 50 * float(row); x < w + 40; x += 260 * scale) {
            SoftShadow(c, x, base + 4, 70 * scale, 12 * scale, 50);
            c.FillRect(x - 10 * scale, base - 120 * scale, 20 * scale, 124 * scale,
                       TPaint::Linear({x - 10 * scale, 0}, 0xFF6A4A2Eu, {x + 10 * scale, 0}, 0xFF3A2414u));
            // Four bushes at -63, -21, 21 and 63 scaled pixels make the crown; the second and
            // fourth are lifted by 30.
            for (int k = 0; k < 4; ++k)
                Bush(c, rnd, x + (float(k) - 1.5f) * 42 * scale, base - 150 * scale - float(k % 2) * 30 * scale,
                     80 * scale, 0xFF2C5A22u, 0xFF78B04Cu);
            // The apples follow the crown so that they lie on it. Nine apples over three colours
            // give three of each, with the first colour shifted by the row.
            for (int k = 0; k < 9; ++k)
                c.FillCircle(x + rnd.Range(-90, 90) * scale, base - rnd.Range(110, 220) * scale, 9 * scale,
                             TPaint::Radial({x, base - 160 * scale}, 240 * scale, fruit[(k + row) % 3], 0xFF7A1810u));
        }
    }

    // A wooden fence across the front with its open gate.
    float fence = h * 0.9f;
    c.FillRect(0, fence - 46, w, 8, TPaint(0xFF8A6238u));
    c.FillRect(0, fence - 18, w, 8, TPaint(0xFF8A6238u));
    // Posts stand every 64 pixels except between 44% and 56% of the width. At 1024 that skips the
    // ones at 458 and 522, and the next post is at 586.
    for (float x = 10; x < w; x += 64)
        if (x < w * 0.44f || x > w * 0.56f)
            c.FillRoundRect(x, fence - 70, 14, 76, 4, Vertical(fence - 70, 0xFFB08050u, fence + 6, 0xFF6E4628u));
    // The gate's far edge is 24 pixels higher than its hinge side at 56%, so the leaf seems to
    // swing away from the viewer.
    c.FillPolygon({{w * 0.56f, fence - 66}, {w * 0.62f, fence - 90}, {w * 0.62f, fence - 20}, {w * 0.56f, fence + 4}},
                  TPaint(0xFF9A6E42u));

    Vignette(c, 90);
    return c;
}

TCanvas PaintStudy(int width, int height) {
    TCanvas c(width, height, 0xFF000000u);
    // Used by the bookshelf alone, so the rest of the room can change without moving a book.
    TSeededRandom rnd(1366768u);
    float w = float(width), h = float(height);
    // The wall, panelling, shelf and table are measured from this line, about 561 at a height of
    // 768; the window and pictures have fixed positions.
    float floorY = h * 0.73f;

    // Wall with a faint striped paper and a wooden dado.
    c.FillRect(0, 0, w, floorY, Vertical(0, 0xFFE9D7B4u, floorY, 0xFFC9AE84u));
    // The stripes are 18 wide on a 48-pixel step with an alpha of 18 in 255, just enough to tint
    // the wall.
    for (float x = 0; x < w; x += 48)
        c.FillRect(x, 0, 18, floorY, TPaint(0x12704020u));
    float dado = floorY - 150;
    c.FillRect(0, dado, w, 150, Vertical(dado, 0xFF8E5E36u, floorY, 0xFF5E3A1Eu));
    c.FillRect(0, dado - 8, w, 12, Vertical(dado - 8, 0xFFB07A48u, dado + 4, 0xFF6A4424u));
    // The test lets in whole panels only. At a width of 1366 that makes eight, the last from 1210
    // to 1360.
    for (float x = 20; x + 150 < w; x += 170)
        c.FillRoundRect(x, dado + 22, 150, 100, 6, Vertical(dado + 22, 0xFF6E4426u, dado + 122, 0xFF9A6A40u));

    // Floor boards running towards a vanishing point.
    c.FillRect(0, floorY, w, h - floorY, Vertical(floorY, 0xFF8C5C34u, h, 0xFF5A361Cu));
    // The boards meet at a point 420 pixels above the floor line, in the middle of the picture.
    TPointF vanish{w / 2, floorY - 420};
    for (int i = -24; i <= 24; ++i) {
        float bottomX = w / 2 + i * 70.0f;
        // Similar triangles: t is the floor line's share of the way from the vanishing point to
        // the bottom edge. At 768 it is 420 / 627, about 0.67, so boards 70 apart at the front are
        // about 47 apart at the wall.
        float t = (floorY - vanish.y) / (h - vanish.y);
        float topX = vanish.x + (bottomX - vanish.x) * t;
        c.DrawLine(topX, floorY, bottomX, h, 1.6f, TPaint(0x50301808u));
    }
    // The strip hides the upper ends of the board lines and the seam between wall and floor.
    c.FillRect(0, floorY - 4, w, 8, TPaint(0xFF3C2412u));

    // Window with curtains on the left, lighting the room.
    float wx = 110, wy = 70, ww = 300, wh = 330;
    c.FillCircle(wx + ww / 2, wy + wh / 2, 520, TPaint::Radial({wx + ww / 2, wy + wh / 2}, 520, 0x60FFF4D8u, 0x00FFF4D8u));
    c.FillRoundRect(wx - 14, wy - 14, ww + 28, wh + 28, 6, TPaint(0xFF5A3A20u));
    // The view outside, painted apart so that it stays inside the frame.
    TCanvas view{int(ww), int(wh)};
    view.FillRect(0, 0, ww, wh, Vertical(0, 0xFF7FB6E6u, wh, 0xFFF6E2C0u));
    Cloud(view, 90, 70, 0.45f);
    for (int i = 0; i < 5; ++i)
        view.FillEllipse(30 + i * 70.0f, wh - 40 + (i % 2) * 12, 80, 40, TPaint(0xFF6E9A5Au));
    view.FillRect(0, wh - 40, ww, 40, TPaint(0xFF58844Au));
    c.DrawCanvas(view, int(wx), int(wy));
    // The glazing bars follow the view, which would otherwise cover them.
    c.FillRect(wx + ww / 2 - 5, wy, 10, wh, TPaint(0xFF5A3A20u));
    c.FillRect(wx, wy + wh / 2 - 5, ww, 10, TPaint(0xFF5A3A20u));
    c.FillRect(wx - 30, wy + wh + 8, ww + 60, 16, Vertical(wy + wh + 8, 0xFFB07A48u, wy + wh + 24, 0xFF6A4424u));
    // The left curtain grows rightwards from its outer edge and the right one leftwards: `dir`
    // mirrors one set of offsets.
    for (int side = 0; side < 2; ++side) {
        float x0 = side == 0 ? wx - 60 : wx + ww + 60;
        float dir = side == 0 ? 1.0f : -1.0f;
        TContour curtain{{x0, wy - 40}, {x0 + dir * 110, wy - 40}};
        for (int i = 0; i <= 12; ++i) {
            float t = i / 12.0f;
            // The inner edge draws in from 110 pixels at the rod to 40 at the bottom, fast at
            // first because of the sine. At t = 1 it is at wy + wh + 80, the height of the closing
            // corner below.
            curtain.push_back({x0 + dir * (110 - 70 * std::sin(t * kPi * 0.5f)), wy - 40 + t * (wh + 120)});
        }
        curtain.push_back({x0, wy + wh + 80});
        c.FillPolygon(curtain, TPaint::Linear({x0, 0}, 0xFF8C1E28u, {x0 + dir * 110, 0}, 0xFFC23A44u));
        // Three folds fan out from 26 pixels apart at the top to 9 at the bottom, so the
        // outermost, at 27, stays inside the 40-pixel hem.
        for (int f = 1; f < 4; ++f)
            c.DrawLine(x0 + dir * f * 26, wy - 30, x0 + dir * f * 9, wy + wh + 70, 3, TPaint(0x40400008u));
    }
    c.FillRoundRect(wx - 90, wy - 52, ww + 180, 12, 6, TPaint(0xFF3A2414u));

    // A framed painting and a wall clock.
    float px = 560, py = 100;
    c.FillRect(px + 6, py + 8, 220, 160, TPaint(0x40000000u));
    // The frame is 14 pixels larger than the picture on each side, and the shadow before it is
    // shifted right and down.
    c.FillRect(px - 14, py - 14, 228, 168, Vertical(py - 14, 0xFFE2B860u, py + 154, 0xFF8E6420u));
    c.FillRect(px, py, 200, 140, Vertical(py, 0xFFF0C890u, py + 140, 0xFFD08060u));
    c.FillPolygon({{px, py + 100}, {px + 70, py + 50}, {px + 130, py + 95}, {px + 200, py + 60}, {px + 200, py + 140}, {px, py + 140}},
                  TPaint(0xFF5E7A50u));
    c.FillCircle(px + 150, py + 40, 18, TPaint(0xFFFFF0C0u));
    float cx = 860, cy = 150;
    c.FillCircle(cx + 4, cy + 6, 54, TPaint(0x40000000u));
    c.FillCircle(cx, cy, 54, TPaint::Radial({cx - 15, cy - 15}, 70, 0xFFE8C070u, 0xFF8A6020u));
    c.FillCircle(cx, cy, 44, TPaint::Radial({cx - 10, cy - 10}, 60, 0xFFFFFAEEu, 0xFFE6DCC4u));
    for (int i = 0; i < 12; ++i) {
        // Twelve marks, 30 degrees apart, starting at three o'clock.
        float a = 2 * kPi * i / 12;
        c.DrawLine(cx + std::cos(a) * 36, cy + std::sin(a) * 36, cx + std::cos(a) * 41, cy + std::sin(a) * 41, 2.5f, TPaint(0xFF3A2A1Au));
    }
    c.DrawLine(cx, cy, cx + 18, cy - 14, 4, TPaint(0xFF2A1E12u));
    c.DrawLine(cx, cy, cx - 6, cy - 34, 3, TPaint(0xFF2A1E12u));

    // Bookshelf on the right.
    float sx = w - 420, sy = 50, sw = 330, sh = floorY - 50;
    // The shadow, case and dark interior are nested; the books are then drawn on the interior and
    // each board after its own row.
    c.FillRect(sx + 16, sy + 12, sw, sh, TPaint(0x50000000u));
    c.FillRect(sx, sy, sw, sh, TPaint::Linear({sx, 0}, 0xFF6A4224u, {sx + sw, 0}, 0xFF4A2C16u));
    c.FillRect(sx + 16, sy + 16, sw - 32, sh - 32, TPaint(0xFF2E1A0Cu));
    const TColor spines[] = {0xFF8C2A2Au, 0xFF2A5A8Cu, 0xFF3A7040u, 0xFFC89A3Au, 0xFF6A3A7Au, 0xFFD8C8A8u, 0xFF8A5A2Au};
    int shelves = 4;
    // At a height of 768 the case is about 511 high, so a shelf takes about 120 pixels.
    float shelfH = (sh - 32) / shelves;
    for (int s = 0; s < shelves; ++s) {
        // The top of the shelf's board: books stand on this line and the board fills the 10 pixels
        // below.
        float base = sy + 16 + shelfH * (s + 1) - 10;
        float x = sx + 22;
        // A book is at most 30 wide, so one begun before this limit ends at least 10 pixels inside
        // the case's outer edge. Each pass moves on by 14 or more, so the loop ends.
        while (x < sx + sw - 40) {
            float bw = rnd.Range(14, 30), bh = shelfH * rnd.Range(0.6f, 0.85f);
            // About one place in eight stays empty, as wide as the book that would have stood
            // there. Its width and height have been drawn already, but no colour is.
            if (rnd.Next() < 0.12f) {
                x += bw;
                continue;
            }
            // Next is below 1, so the product picks one of seven spines; the remainder keeps the
            // index in range whatever the rounding does.
            TColor col = spines[int(rnd.Next() * 7) % 7];
            // Two pixels less than the step leave a dark gap between neighbours.
            c.FillRect(x, base - bh, bw - 2, bh, TPaint::Linear({x, 0}, ScaleColor(col, 1.2f), {x + bw, 0}, ScaleColor(col, 0.7f)));
            c.FillRect(x + 2, base - bh + 10, bw - 6, 4, TPaint(0x90E8C870u));
            c.FillRect(x + 2, base - 18, bw - 6, 3, TPaint(0x90E8C870u));
            x += bw;
        }
        c.FillRect(sx + 10, base, sw - 20, 10, Vertical(base, 0xFF8A5A30u, base + 10, 0xFF4A2C16u));
    }

    // Rug and a small round table with a candle.
    float rx = w * 0.47f, ry = h - 80;
    c.FillEllipse(rx, ry, 400, 66, TPaint::Radial({rx, ry}, 400, 0xFFB8404Au, 0xFF6A1E24u));
    // The rings are flat ellipses, but the thickness is the same number in both directions: the
    // outer band goes from 380 x 58 to 370 x 48.
    c.FillRing(rx, ry, 380, 58, 10, TPaint(0xFFE0B050u));
    c.FillRing(rx, ry, 300, 42, 4, TPaint(0xC0E0B050u));
    float tx = w * 0.47f, ty = floorY - 10;
    SoftShadow(c, tx, ry - 10, 150, 22, 90);
    // The stem comes before the foot and the table top, which cover its two ends.
    c.FillRect(tx - 10, ty, 20, ry - ty - 10, TPaint::Linear({tx - 10, 0}, 0xFF7A4A28u, {tx + 10, 0}, 0xFF3A2210u));
    c.FillEllipse(tx, ry - 14, 60, 12, TPaint(0xFF4A2C16u));
    c.FillEllipse(tx, ty + 6, 150, 26, TPaint(0xFF4A2C16u));
    c.FillEllipse(tx, ty, 150, 24, TPaint::Radial({tx - 40, ty - 8}, 170, 0xFFB07A48u, 0xFF6A4224u));
    c.FillRect(tx - 7, ty - 70, 14, 66, Vertical(ty - 70, 0xFFFFF8E8u, ty, 0xFFE8D8B8u));
    c.FillEllipse(tx, ty - 4, 26, 7, TPaint(0xFFD0A040u));
    // The glow precedes the flame, so that the flame stays crisp, and it fades to nothing at 60
    // pixels.
    c.FillCircle(tx, ty - 84, 60, TPaint::Radial({tx, ty - 84}, 60, 0x80FFE8A0u, 0x00FFE8A0u));
    c.FillEllipse(tx, ty - 84, 6, 12, TPaint::Radial({tx, ty - 80}, 12, 0xFFFFFFE0u, 0xFFFFA030u));

    Vignette(c, 110);
    return c;
}

// [SECTION] objects

TCanvas PaintKey() {
    TCanvas c(160, 80);
    const TColor edge = 0xFF5A3A10u;
    // The gradient is fixed to the canvas, not to a shape, so ring, shaft and teeth share one run
    // of light from y = 14 to 66 and read as one piece of metal.
    TPaint gold = TPaint::Linear({0, 14}, 0xFFFFE8A0u, {0, 66}, 0xFFB07A20u);
    SoftShadow(c, 84, 66, 70, 8);
    c.FillRing(36, 38, 26, 26, 11, gold);
    // The two thin rings outline the bow: this one straddles the outer edge at 26, and the next
    // the edge of the hole at 26 - 11 = 15.
    c.FillRing(36, 38, 27, 27, 2, TPaint(edge));
    c.FillRing(36, 38, 16, 16, 2, TPaint(edge));
    // The short point at x = 150 closes the far end. The teeth are separate shapes that start at
    // the shaft's lower edge, y = 44.
    TContour shaft{{60, 32}, {146, 32}, {150, 38}, {146, 44}, {60, 44}};
    FillOutlined(c, shaft, gold, edge, 2);
    FillOutlined(c, {{112, 44}, {122, 44}, {122, 60}, {112, 60}}, gold, edge, 2);
    FillOutlined(c, {{128, 44}, {140, 44}, {140, 56}, {134, 56}, {134, 52}, {128, 52}}, gold, edge, 2);
    c.DrawLine(64, 35, 140, 35, 2, TPaint(0x90FFFFFFu));
    c.FillEllipse(26, 24, 8, 4, TPaint(0xA0FFFFFFu), -0.6f);
    return c;
}

TCanvas PaintCup() {
    TCanvas c(128, 128);
    const TColor edge = 0xFF3A4A6Au;
    SoftShadow(c, 62, 112, 56, 9);
    c.FillEllipse(62, 104, 54, 14, Vertical(90, 0xFFFFFFFFu, 118, 0xFFB8C4D8u));
    c.FillRing(62, 104, 54, 14, 1.5f, TPaint(edge));
    // Drawn before the body, which then covers the handle's left part: the handle starts at x = 78
    // and the cup reaches 102.
    c.FillRing(98, 64, 20, 20, 7, TPaint::Linear({80, 0}, 0xFFFFFFFFu, {118, 0}, 0xFFA8B4CCu));
    TContour body = ArcContour(62, 40, 40, 70, 0, kPi, 40);
    body.insert(body.begin(), {22, 40});
    TContour cup{{22, 40}, {102, 40}};
    for (int i = 0; i <= 30; ++i) {
        float t = kPi * i / 30;
        // Half an ellipse from (102, 40) through the bottom at (62, 100) back to (22, 40), closing
        // the rim line above.
        cup.push_back({62 + 40 * std::cos(t), 40 + 60 * std::sin(t)});
    }
    FillOutlined(c, cup, TPaint::Linear({22, 0}, 0xFFFFFFFFu, {102, 0}, 0xFFB0BCD4u), edge, 2);
    c.FillRect(40, 62, 44, 6, TPaint(0xFF4A7AC0u));
    // The inside, the drink and the rim line are three ellipses laid over the flat top edge, in
    // that order, which makes the cup look open.
    c.FillEllipse(62, 40, 40, 9, TPaint(0xFFE8EEF6u));
    c.FillEllipse(62, 41, 34, 6, TPaint::Radial({56, 40}, 34, 0xFF8A5430u, 0xFF4A2A14u));
    c.FillRing(62, 40, 40, 9, 1.5f, TPaint(edge));
    for (int k = 0; k < 3; ++k) {
        TContour steam;
        for (int i = 0; i <= 16; ++i) {
            float t = i / 16.0f;
            // Each wisp rises from y = 30 to 4. Adding k to the sine's angle gives the three
            // different curves.
            steam.push_back({48 + k * 14 + 5 * std::sin(t * 2 * kPi + k), 30 - t * 26});
        }
        c.DrawPolyline(steam, 3, TPaint(0x60FFFFFFu));
    }
    return c;
}

TCanvas PaintFlower() {
    TCanvas c(128, 160);
    SoftShadow(c, 64, 150, 36, 6);
    TContour stem;
    for (int i = 0; i <= 20; ++i) {
        float t = i / 20.0f;
        // The sine is 0 at both ends, so the stem bends 8 pixels to the right halfway and still
        // meets the blossom and the ground at x = 64.
        stem.push_back({64 + 8 * std::sin(t * kPi), 60 + t * 88});
    }
    c.DrawPolyline(stem, 5, TPaint::Linear({60, 0}, 0xFF4A8A30u, {72, 0}, 0xFF2A5A1Cu));
    c.FillEllipse(46, 112, 20, 7, TPaint::Linear({28, 0}, 0xFF6AAA40u, {64, 0}, 0xFF2A6A20u), 0.5f);
    c.FillEllipse(86, 124, 20, 7, TPaint::Linear({68, 0}, 0xFF2A6A20u, {104, 0}, 0xFF6AAA40u), -0.5f);
    for (int i = 0; i < 8; ++i) {
        // Petals are 45 degrees apart; the extra 0.2 turns the blossom so that no petal is exactly
        // level or upright.
        float a = 2 * kPi * i / 8 + 0.2f;
        float px = 64 + std::cos(a) * 26, py = 54 + std::sin(a) * 26;
        // All petals shade from the flower's centre, dark inside and light at the tips, whichever
        // way they point.
        c.FillEllipse(px, py, 24, 13, TPaint::Radial({64, 54}, 52, 0xFFB02050u, 0xFFFF90B8u), a);
        c.DrawLine(64 + std::cos(a) * 12, 54 + std::sin(a) * 12, 64 + std::cos(a) * 40, 54 + std::sin(a) * 40, 1.2f,
                   TPaint(0x50801030u));
    }
    c.FillCircle(64, 54, 14, TPaint::Radial({60, 50}, 16, 0xFFFFE070u, 0xFFB86818u));
    TSeededRandom rnd(7u);
    for (int i = 0; i < 14; ++i) {
        // Distances stay below about 10 and a dot has a radius of 1.4, so the dots keep within the
        // 14-pixel centre.
        float a = rnd.Range(0, 2 * kPi), d = rnd.Range(2, 10);
        c.FillCircle(64 + std::cos(a) * d, 54 + std::sin(a) * d, 1.4f, TPaint(0xFF6A3A10u));
    }
    return c;
}

TCanvas PaintBook() {
    TCanvas c(144, 112);
    const TColor edge = 0xFF3A1010u;
    SoftShadow(c, 72, 100, 64, 8);
    // Page block seen at the right and bottom, then the cover over it.
    c.FillRoundRect(20, 14, 114, 84, 5, Vertical(14, 0xFFFFFAEEu, 98, 0xFFD8CCB0u));
    // Lines at 90 and 91.5 end up under the cover; those from 93 on draw the edges of the pages.
    for (int i = 0; i < 5; ++i)
        c.DrawLine(30, 90 + i * 1.5f, 130, 90 + i * 1.5f, 0.6f, TPaint(0x60806040u));
    TContour cover = RoundRectContour(12, 8, 112, 84, 6);
    FillOutlined(c, cover, TPaint::Linear({12, 8}, 0xFFC83A3Au, {124, 92}, 0xFF7A1A1Eu), edge, 2);
    // The spine is laid over the cover's left part and hides the inner half of the outline there.
    c.FillRect(12, 8, 16, 84, TPaint::Linear({12, 0}, 0xFF6A1418u, {28, 0}, 0xFF9A2228u));
    c.FillRect(34, 22, 80, 3, TPaint(0xFFE8C060u));
    c.FillRect(34, 76, 80, 3, TPaint(0xFFE8C060u));
    c.FillRoundRect(44, 36, 60, 30, 4, TPaint(0xFFE8C060u));
    c.FillRoundRect(47, 39, 54, 24, 3, TPaint(0xFF8A1E22u));
    c.FillPolygon(StarContour(74, 51, 10, 4, 5), TPaint(0xFFFFE090u));
    return c;
}

TCanvas PaintClock() {
    TCanvas c(128, 128);
    float cx = 64, cy = 60;
    SoftShadow(c, cx, 118, 44, 7);
    // Feet and bells come before the body, which hides where they meet it.
    c.FillRect(40, 100, 10, 16, TPaint(0xFF8A6020u));
    c.FillRect(78, 100, 10, 16, TPaint(0xFF8A6020u));
    c.FillCircle(cx - 34, 20, 16, TPaint::Radial({cx - 38, 16}, 18, 0xFFFFE8A0u, 0xFFA87A24u));
    c.FillCircle(cx + 34, 20, 16, TPaint::Radial({cx + 30, 16}, 18, 0xFFFFE8A0u, 0xFFA87A24u));
    c.FillCircle(cx, cy, 50, TPaint::Radial({cx - 18, cy - 18}, 70, 0xFFFFE8A0u, 0xFF8A5A18u));
    c.FillRing(cx, cy, 50, 50, 1.5f, TPaint(0xFF4A3008u));
    c.FillCircle(cx, cy, 40, TPaint::Radial({cx - 10, cy - 12}, 56, 0xFFFFFFFAu, 0xFFE4DAC6u));
    for (int i = 0; i < 12; ++i) {
        float a = 2 * kPi * i / 12;
        // The marks at the quarter hours start further in and are thicker than the other eight.
        float inner = i % 3 == 0 ? 30 : 33;
        c.DrawLine(cx + std::cos(a) * inner, cy + std::sin(a) * inner, cx + std::cos(a) * 37, cy + std::sin(a) * 37,
                   i % 3 == 0 ? 3.0f : 1.6f, TPaint(0xFF2A2018u));
    }
    c.DrawLine(cx, cy, cx + 16, cy - 10, 4, TPaint(0xFF1E1810u));
    c.DrawLine(cx, cy, cx - 5, cy - 30, 2.6f, TPaint(0xFF1E1810u));
    c.DrawLine(cx, cy + 8, cx + 20, cy + 24, 1.2f, TPaint(0xFFC02020u));
    c.FillCircle(cx, cy, 4, TPaint(0xFFB08A30u));
    c.FillEllipse(cx - 18, cy - 24, 14, 6, TPaint(0x50FFFFFFu), -0.7f);
    return c;
}

// An unsigned letter slipped under a door: a folded sheet of handwriting beside its opened envelope.
TCanvas PaintLetter() {
    TCanvas c(144, 112);
    const TColor edge = 0xFF5A4020u;
    SoftShadow(c, 72, 102, 62, 7);
    // The envelope behind, its flap open.
    TContour envelope = RoundRectContour(8, 40, 92, 58, 3);
    FillOutlined(c, envelope, Vertical(40, 0xFFE8D8B0u, 98, 0xFFC8B488u), edge, 2);
    // A diamond that rises above the envelope to y = 8 and dips into it to y = 70: its upper half
    // reads as the raised flap.
    FillOutlined(c, {{8, 40}, {54, 8}, {100, 40}, {54, 70}}, Vertical(8, 0xFFF4E8C8u, 70, 0xFFD8C498u), edge, 2);
    c.DrawLine(8, 98, 54, 66, 1.4f, TPaint(0x905A4020u));
    c.DrawLine(100, 98, 54, 66, 1.4f, TPaint(0x905A4020u));
    // A red wax seal, broken, on the envelope's flap.
    c.FillCircle(32, 44, 8, TPaint::Radial({29, 41}, 9, 0xFFE04A3Au, 0xFF8A1A14u));
    c.DrawLine(27, 39, 37, 49, 1.6f, TPaint(0xFF5A0E0Au));
    // The sheet in front, tilted, with lines of writing and no name at its foot.
    const float hw = 40, hh = 46;
    // The sheet turns by 0.12 radians, about 7 degrees. The edge, crease and writing go through
    // this one mapping, so they turn together.
    const TTilted at{92, 58, 0.12f};
    // The corners run clockwise, and the furthest right, about x = 137, still fits the 144-pixel
    // canvas.
    TContour sheet{at(-hw, -hh), at(hw, -hh), at(hw, hh), at(-hw, hh)};
    FillOutlined(c, sheet, Vertical(12, 0xFFFFFCF2u, 104, 0xFFEDE2C8u), edge, 1.6f);
    c.DrawLine(at(-hw, -4).x, at(-hw, -4).y, at(hw, -4).x, at(hw, -4).y, 1.0f, TPaint(0x50806040u));
    for (int i = 0; i < 7; ++i)
        HandwrittenLine(c, at, -30, i == 6 ? 4.0f : 30.0f - (i % 3) * 6.0f, -34 + i * 9.0f, 12, 1.4f, 1.7f, i, 1.6f);
    return c;
}

// The cellar door the key opened: the door swung wide in its stone arch, and behind it the way down
// bricked up.
TCanvas PaintCellarDoor() {
    TCanvas c(128, 128);
    const TColor edge = 0xFF2A1E14u;
    SoftShadow(c, 64, 120, 58, 6);
    // The stone wall and its arch.
    c.FillRoundRect(6, 10, 116, 112, 6, Vertical(10, 0xFF8A8478u, 122, 0xFF5E5A52u));
    TSeededRandom rnd(11u);
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col) {
            // Odd rows shift by 11, about half a stone, so the joints do not line up.
            const float x = 8 + col * 23.0f + (row % 2) * 11.0f, y = 12 + row * 16.0f;
            // On odd rows the fifth stone would end at 131 and is left out; on even rows it ends
            // at exactly 120 and stays. A stone left out takes no random number.
            if (x + 20 > 120)
                continue;
            c.FillRoundRect(x, y, 20, 14, 3, TPaint(ScaleColor(0xFF9A9488u, rnd.Range(0.85f, 1.1f))));
        }
    // A point of the arch's curve, a half ellipse over (64, 48), the i-th of twenty steps from the left.
    const auto archPoint = [](int i, float rx, float ry) {
        // From half a turn to a full turn: i = 0 is the left end, i = 10 the top and i = 20 the
        // right end.
        const float t = kPi + kPi * i / 20;
        return TPointF{64 + rx * std::cos(t), 48 + ry * std::sin(t)};
    };
    // The outline goes up the left jamb, over the 21 curve points and down the right jamb; the
    // fill closes it along the ground.
    TContour arch{{30, 122}, {30, 48}};
    for (int i = 0; i <= 20; ++i)
        arch.push_back(archPoint(i, 34, 30));
    arch.push_back({98, 122});
    FillOutlined(c, arch, TPaint(0xFF3A2A20u), edge, 3);
    // Behind the doorway: red bricks laid across it, the mortar dark between them; a brick stands where
    // its top corners lie inside the arch.
    const auto inArch = [](float x, float y) {
        // Below y = 48 the opening has straight sides, so only the points above need the ellipse
        // test.
        return y >= 48 || (x - 64) * (x - 64) / (34.0f * 34.0f) + (y - 48) * (y - 48) / (30.0f * 30.0f) <= 1;
    };
    for (int row = 0; row < 8; ++row) {
        const float y = 20 + row * 13.0f;
        for (int col = -1; col < 4; ++col) {
            // Starting at col = -1 gives odd rows a cut brick at the left, from 32 to 40; on even
            // rows that brick ends before the opening and is dropped.
            const float x = 32 + col * 20.0f + (row % 2) * 10.0f;
            const float left = std::max(x, 32.0f), right = std::min(x + 18, 96.0f);
            const float bottom = std::min(y + 11, 121.0f);
            // Drops slivers under 3 pixels and bricks that leave the curve. In the top row, y =
            // 20, just the one from 52 to 70 remains, since the arch reaches only about 12 pixels
            // either side of 64 there.
            if (right - left < 3 || !inArch(left, y) || !inArch(right, y))
                continue;
            c.FillRect(left, y, right - left, bottom - y, Vertical(y, 0xFFC0563Au, y + 11, 0xFF8A3422u));
        }
    }
    // The arch's top: stone over the bricks' ends.
    TContour cap;
    for (int i = 0; i <= 20; ++i)
        cap.push_back(archPoint(i, 34, 30));
    // The outer curve runs backwards, so the two curves join into one band; in the same direction
    // the outline would cross itself.
    for (int i = 20; i >= 0; --i)
        cap.push_back(archPoint(i, 44, 40));
    FillOutlined(c, cap, Vertical(8, 0xFFB0AA9Cu, 48, 0xFF7A746Au), edge, 1.5f);
    // The wooden door swung open to the left, seen edge-on, its iron bands and the keyhole.
    TContour door{{8, 44}, {30, 50}, {30, 122}, {8, 118}};
    FillOutlined(c, door, TPaint::Linear({8, 0}, 0xFF8A5A30u, {30, 0}, 0xFF5A3418u), edge, 2);
    for (float y : {62.0f, 100.0f})
        c.DrawLine(8, y - 3, 30, y + 1, 3, TPaint(0xFF2E2A26u));
    c.FillCircle(22, 84, 3, TPaint(0xFF1A120Au));
    // The small brass key still in the lock.
    c.FillRing(16, 84, 4, 4, 2, TPaint(0xFFE0B040u));
    c.DrawLine(20, 84, 24, 84, 2, TPaint(0xFFE0B040u));
    return c;
}

// The note on the key: a small brass key with a paper tag tied to its bow by a string.
TCanvas PaintKeyNote() {
    TCanvas c(144, 112);
    const TColor edge = 0xFF5A3A10u;
    // The gradient spans the key's own height, from 60 to 100, and is shared by the bow, shaft and
    // teeth.
    TPaint gold = TPaint::Linear({0, 60}, 0xFFFFE8A0u, {0, 100}, 0xFFB07A20u);
    SoftShadow(c, 74, 104, 62, 6);
    // The key along the bottom.
    c.FillRing(28, 84, 16, 16, 7, gold);
    // Thin rings trace the bow's outside and its hole, whose radius is 16 - 7 = 9.
    c.FillRing(28, 84, 17, 17, 1.5f, TPaint(edge));
    c.FillRing(28, 84, 10, 10, 1.5f, TPaint(edge));
    FillOutlined(c, {{43, 80}, {132, 80}, {136, 84}, {132, 88}, {43, 88}}, gold, edge, 1.5f);
    FillOutlined(c, {{108, 88}, {116, 88}, {116, 100}, {108, 100}}, gold, edge, 1.5f);
    FillOutlined(c, {{120, 88}, {130, 88}, {130, 97}, {125, 97}, {125, 94}, {120, 94}}, gold, edge, 1.5f);
    // The string from the bow up to the tag.
    TContour string;
    for (int i = 0; i <= 16; ++i) {
        const float t = i / 16.0f;
        // The string runs from (28, 70) to (50, 40), with up to 6 pixels of sag halfway. Its end
        // lies just inside the tag's left edge, so the tag painted afterwards covers it.
        string.push_back({28 + 22 * t, 70 - 30 * t + 6 * std::sin(t * kPi)});
    }
    c.DrawPolyline(string, 1.6f, TPaint(0xFF8A6A4Au));
    // The paper tag, tilted, with its hole and a few written lines.
    const TTilted at{88, 34, -0.18f};
    // Six corners: the left pair is cut off at a slant, which gives the shape of a luggage label
    // with the hole at its narrow end.
    TContour tag{at(-40, -10), at(-30, -24), at(44, -24), at(44, 24), at(-30, 24), at(-40, 10)};
    FillOutlined(c, tag, Vertical(8, 0xFFFFFAEAu, 60, 0xFFE8DAB8u), 0xFF6A5030u, 1.5f);
    const TPointF hole = at(-30, 0);
    c.FillCircle(hole.x, hole.y, 3, TPaint(0xFF8A6A4Au));
    // The fourth line stops at 10 instead of 36, like the last line of a note.
    for (int i = 0; i < 4; ++i)
        HandwrittenLine(c, at, -18, i == 3 ? 10.0f : 36.0f, -14 + i * 9.0f, 10, 1.2f, 1.9f, i, 1.5f);
    return c;
}

TCanvas PaintLantern() {
    TCanvas c(120, 180);
    const TColor metal = 0xFF2E2A26u;
    // The glow's radius is half the canvas width and its edge is fully clear, so it ends without a
    // visible cut at the sides.
    c.FillCircle(60, 86, 60, TPaint::Radial({60, 86}, 60, 0x90FFD070u, 0x00FFD070u));
    c.FillRing(60, 22, 16, 16, 4, TPaint(metal));
    c.FillPolygon({{30, 48}, {60, 30}, {90, 48}}, TPaint::Linear({30, 0}, 0xFF5A524Au, {90, 0}, metal));
    c.FillRoundRect(26, 46, 68, 8, 3, TPaint(metal));
    // The glass is opaque and hides the glow behind it. The flame follows, then the bars, so that
    // both stand in front of the light.
    c.FillRoundRect(32, 54, 56, 84, 6, TPaint::Radial({60, 96}, 52, 0xFFFFF6C0u, 0xFFE89830u));
    c.FillEllipse(60, 104, 7, 14, TPaint::Radial({60, 108}, 14, 0xFFFFFFFFu, 0xFFFFA020u));
    for (float x : {32.0f, 58.0f, 84.0f})
        c.FillRect(x, 54, 4, 84, TPaint(metal));
    c.FillRoundRect(24, 136, 72, 10, 3, TPaint(metal));
    c.FillPolygon({{30, 146}, {90, 146}, {80, 160}, {40, 160}}, TPaint::Linear({30, 0}, 0xFF5A524Au, {90, 0}, metal));
    return c;
}

// [SECTION] interface

TCanvas PaintButton(TButtonLook look, const char* label) {
    TCanvas c(220, 64);
    // These are the colours of the normal look; the tests below replace only what differs, so a
    // look without a test of its own gets these.
    TColor top = 0xFFE8B860u, bottom = 0xFF9A5A1Cu, text = 0xFFFFF6DCu, rim = 0xFF4A2A0Cu;
    if (look == bl_Selected)
        top = 0xFFFFDC90u, bottom = 0xFFC07828u;
    if (look == bl_Disabled)
        top = 0xFFB8B0A4u, bottom = 0xFF7A746Cu, text = 0xFFD8D4CCu, rim = 0xFF4A4640u;
    if (look == bl_Chosen)
        top = 0xFFFFDC90u, bottom = 0xFFC07828u, rim = 0xFF2E5A1Eu;
    c.FillRoundRect(6, 8, 210, 54, 16, TPaint(0x40000000u));
    // The halo fills the canvas from its top left corner and goes under the rim, showing as a
    // narrow band around it.
    if (look == bl_Selected || look == bl_Chosen)
        c.FillRoundRect(0, 0, 220, 60, 20, TPaint(0x50FFE8A0u));
    c.FillRoundRect(4, 4, 210, 54, 16, TPaint(rim));
    // The chosen look shrinks the face by 3 on each side, so the green rim grows from 3 to 6
    // pixels, and the corner radius falls with it from 13 to 10.
    const float inset = look == bl_Chosen ? 3 : 0;
    c.FillRoundRect(7 + inset, 7 + inset, 204 - 2 * inset, 48 - 2 * inset, 13 - inset, Vertical(7, top, 55, bottom));
    // A translucent white strip over the upper part of the face works as gloss for every look.
    c.FillRoundRect(12, 10, 194, 20, 10, TPaint(0x40FFFFFFu));
    if (look == bl_Chosen)
        c.DrawPolyline({{20, 31}, {27, 39}, {40, 22}}, 5, TPaint(0xFF2E7D32u));
    float size = 3;
    float tw = TextWidth(label, size);
    // (109, 31) is the middle of the rim box, 4 + 210 / 2 and 4 + 54 / 2. Rounding puts the text
    // on whole pixels.
    float tx = std::round(109 - tw / 2), ty = std::round(31 - PF_Rows * size / 2 + 3);
    // A copy in the rim's colour, shifted by 2, goes first and becomes the text's shadow.
    DrawText(c, tx + 2, ty + 2, label, TPaint(MakeColor(160, ColorR(rim), ColorG(rim), ColorB(rim))), size);
    DrawText(c, tx, ty, label, TPaint(text), size);
    return c;
}

TCanvas PaintCursor() {
    TCanvas c(32, 32);
    // The tip is at (3, 2), not in the corner, which leaves room for the outline. The pressed
    // arrow repeats these points, so a change here belongs there too.
    TContour arrow{{3, 2}, {3, 24}, {8.5f, 19}, {12.5f, 28}, {16.5f, 26.2f}, {12.6f, 17.6f}, {19.5f, 17.6f}};
    TContour shadow;
    for (TPointF p : arrow)
        shadow.push_back({p.x + 1.5f, p.y + 1.5f});
    c.FillPolygon(shadow, TPaint(0x60000000u));
    FillOutlined(c, arrow, Vertical(2, 0xFFFFFFFFu, 28, 0xFFF0DCA8u), 0xFF201008u, 1.6f);
    return c;
}

// The arrow while a button is held: pushed one pixel in and shaded darker.
TCanvas PaintCursorPressed() {
    TCanvas c(32, 32);
    // The normal arrow's seven points, each moved by one pixel right and down. There is no drop
    // shadow, which adds to the pushed-in look.
    TContour arrow{{4, 3}, {4, 25}, {9.5f, 20}, {13.5f, 29}, {17.5f, 27.2f}, {13.6f, 18.6f}, {20.5f, 18.6f}};
    FillOutlined(c, arrow, Vertical(3, 0xFFE8D8B0u, 29, 0xFFC8A868u), 0xFF201008u, 1.6f);
    return c;
}

// A pointing hand: the index finger up, three folded fingers and a thumb; its tip is the hot spot.
TCanvas PaintCursorHand() {
    TCanvas c(32, 32);
    TPaint skin = Vertical(2, 0xFFFFF4E0u, 30, 0xFFF0C890u);
    TColor ink = 0xFF3A200Cu;
    c.FillRoundRect(9.5f, 16.5f, 17, 13, 5, TPaint(0x50000000u));
    // FillOutlined closes the shape again; the doubled point gives a stroke of no length, which
    // DrawPolyline skips.
    FillOutlined(c, Closed(RoundRectContour(8, 1, 6, 20, 3)), skin, ink, 1.4f);
    // The fist starts at y = 13 and the finger ends at 21, so painting the fist second hides the
    // finger's lower outline and joins the two.
    FillOutlined(c, Closed(RoundRectContour(8, 13, 17, 16, 5)), skin, ink, 1.4f);
    for (float x : {14.0f, 18.0f})
        c.DrawLine(x, 14, x, 19, 1.2f, TPaint(ink));
    FillOutlined(c, Closed(RoundRectContour(3, 16, 7, 10, 3)), skin, ink, 1.4f);
    return c;
}

TCanvas PaintTestCard() {
    // The game's title card: the icon's glass and heart on a dusk field, the name above them and a
    // gold frame; the name and the glass lie in the card's middle, which the picture book's cells show.
    const int w = 320, h = 240;
    TCanvas c(w, h);
    c.FillRect(0, 0, float(w), float(h), TPaint::Linear({0, 0}, 0xFF26306Au, {0, float(h)}, 0xFFB8604Au));
    // The remainders scatter the stars without a generator: star 4 lands at 388 % 320 = 68 and 212
    // % 120 = 92. They stay in the upper half and have three sizes.
    for (int i = 0; i < 24; ++i)
        c.FillCircle(float((i * 97) % w), float((i * 53) % (h / 2)), 1.2f + float(i % 3) * 0.4f, TPaint(0xC0FFF4D0u));
    const float inset = 6;
    // Four bars, 3 pixels thick and 6 from the edge. They overlap in the corners, which stays
    // invisible because the colour is opaque.
    c.FillRect(inset, inset, float(w) - 2 * inset, 3, TPaint(0xFFE8C060u));
    c.FillRect(inset, float(h) - inset - 3, float(w) - 2 * inset, 3, TPaint(0xFFE8C060u));
    c.FillRect(inset, inset, 3, float(h) - 2 * inset, TPaint(0xFFE8C060u));
    c.FillRect(float(w) - inset - 3, inset, 3, float(h) - 2 * inset, TPaint(0xFFE8C060u));
    const char* title = "Velmora2";
    const float size = 3;
    // 160 is half the card's width. The shadow uses the same rounded value plus 2, so its offset
    // does not depend on the title's width.
    const float left = std::round(160 - TextWidth(title, size) / 2);
    DrawText(c, left + 2, 72, title, TPaint(0xA0200818u), size);
    DrawText(c, left, 70, title, TPaint::Linear({0, 70}, 0xFFFFF0B0u, {0, 100}, 0xFFE8A040u), size);
    // The icon is painted at 72 pixels rather than scaled, and 124 + 72 / 2 = 160 centres it.
    c.DrawCanvas(PaintAppIcon(72), 124, 106);
    return c;
}

// [SECTION] gallery

TCanvas PaintSoftSprite() {
    TCanvas c(64, 64);
    // A glow fading to nothing at the rim, a bright core and a four-pointed sparkle.
    c.FillCircle(32, 32, 31, TPaint::Radial({32, 32}, 31, 0xFFFFE890u, 0x00FF6020u));
    c.FillCircle(32, 32, 12, TPaint::Radial({29, 29}, 14, 0xFFFFFFFFu, 0xC0FFC040u));
    // Four long tips with an inner radius of only 4 make a thin cross, whose tips fade out with
    // the gradient.
    c.FillPolygon(StarContour(32, 32, 28, 4, 4), TPaint::Radial({32, 32}, 28, 0xE0FFFFFFu, 0x00FFFFFFu));
    return c;
}

TCanvas PaintSpark(int size) {
    TCanvas c(size, size);
    // A particle's star: a round glow clear at the square's edge, so that a burst of them reads as
    // sparks, not as blocks.
    const float centre = size / 2.0f, radius = size / 2.0f - 0.5f;
    c.FillCircle(centre, centre, radius, TPaint::Radial({centre, centre}, radius, 0xFFFFFFFFu, 0x00FFE0A0u));
    // The inner radius follows the size, 1.5 at 16 pixels and 0.7 at 8, so both sparks keep the
    // same shape.
    c.FillPolygon(StarContour(centre, centre, radius, radius / 5.0f, 4),
                  TPaint::Radial({centre, centre}, radius, 0xFFFFFFFFu, 0x00FFFFFFu));
    return c;
}

TCanvas PaintSilhouette() {
    TCanvas c(96, 80);
    // A butterfly: four wings, a body and two feelers; only the alpha matters to a silhouette.
    TPaint ink(0xFF203040u);
    // The wings come in pairs mirrored about x = 48, with opposite angles. Moving one without the
    // other breaks the symmetry.
    c.FillEllipse(30, 28, 24, 18, ink, -0.5f);
    c.FillEllipse(66, 28, 24, 18, ink, 0.5f);
    c.FillEllipse(34, 54, 16, 12, ink, 0.6f);
    c.FillEllipse(62, 54, 16, 12, ink, -0.6f);
    c.FillEllipse(48, 42, 5, 24, ink);
    c.DrawLine(46, 20, 38, 4, 2, ink);
    c.DrawLine(50, 20, 58, 4, 2, ink);
    return c;
}

TCanvas PaintTile() {
    TCanvas c(32, 32, 0xFF6A4A3Au);
    // Two courses of bricks with mortar, so copies side by side make a wall.
    TPaint mortar(0xFFC8B8A0u);
    c.FillRect(0, 15, 32, 2, mortar);
    c.FillRect(0, 31, 32, 1, mortar);
    c.FillRect(15, 0, 2, 15, mortar);
    // The lower course's upright joint is split between columns 0 and 31. Two copies side by side
    // join them into 2 pixels, the width of the joint at 15 in the upper course.
    c.FillRect(0, 17, 1, 14, mortar);
    c.FillRect(31, 17, 1, 14, mortar);
    c.FillRect(2, 2, 11, 3, TPaint(0x40FFFFFFu));
    c.FillRect(19, 19, 10, 3, TPaint(0x40FFFFFFu));
    return c;
}

TCanvas PaintNumberedSheet() {
    // Eight 48 x 48 pictures, four to a row, each a disc of its own hue with its number on it.
    constexpr int kCell = 48, kColumns = 4, kCount = 8;
    // 192 x 96 pixels; kCount must be a multiple of kColumns, or the integer division loses the
    // last row.
    TCanvas c(kCell * kColumns, kCell * (kCount / kColumns));
    for (int n = 0; n < kCount; ++n) {
        // Picture 5 is in column 1 of row 1, with its corner at (48, 48).
        float x = float(n % kColumns * kCell), y = float(n / kColumns * kCell);
        // Dividing by kCount - 1 makes the last disc reach the second colour exactly.
        TColor hue = MixColors(0xFFE04030u, 0xFF3060E0u, float(n) / (kCount - 1));
        c.FillCircle(x + 24, y + 24, 22, TPaint::Radial({x + 18, y + 18}, 26, ScaleColor(hue, 1.4f), hue));
        std::string label = std::to_string(n + 1);
        DrawText(c, x + 24 - TextWidth(label, 3) / 2, y + 12, label, TPaint(0xFFFFFFFFu), 3);
    }
    return c;
}

// `opaque`: the dialogs' panel, drawn over another screen whose controls must not show through.
TCanvas PaintCellPanel(int width, int height, bool opaque) {
    TCanvas c(width, height);
    float w = float(width), h = float(height);
    // The see-through version has alphas from 160 at the top to 176 at the bottom, the opaque one
    // 255 throughout.
    c.FillRoundRect(0, 0, w, h, 14,
                    opaque ? Vertical(0, 0xFF283848u, h, 0xFF141C28u) : Vertical(0, 0xA0283848u, h, 0xB0141C28u));
    // Set in by 1.5 with a width of 2, the line covers 0.5 to 2.5 pixels from the edge and is not
    // cut off by the canvas.
    c.DrawPolyline(Closed(RoundRectContour(1.5f, 1.5f, w - 3, h - 3, 13)), 2, TPaint(0xC0E8D8A8u));
    return c;
}

// The scenarios page's pictures: a character sheet of 64 x 64 frames, four to a row, one row per
// idle action (breathing, blinking, waving), and a small butterfly.
TCanvas PaintCharacterSheet() {
    constexpr int kCell = 64, kColumns = 4, kRows = 3;
    TCanvas c(kCell * kColumns, kCell * kRows);
    for (int row = 0; row < kRows; ++row) {
        for (int n = 0; n < kColumns; ++n) {
            // The figure's anchor is 32 across and 36 down in its cell, and everything else is
            // placed from it.
            const float x = float(n * kCell) + 32, y = float(row * kCell) + 36;
            // The phases are 0, 0.25, 0.5 and 0.75. Leaving out 1 means the first frame follows
            // the last without a repeat.
            const float phase = float(n) / kColumns;
            // Frames get 0, 2.5, 0 and -2.5 pixels of extra body height; the other rows keep the
            // body still.
            const float breath = row == 0 ? 2.5f * std::sin(phase * 6.2832f) : 0.0f;
            const TColor body = 0xFF50A860u;
            c.FillEllipse(x, y + 4, 22, 20 + breath, TPaint::Radial({x - 8, y - 6}, 30, ScaleColor(body, 1.4f), body));
            // Row 1 opens the eyes by 1, 0.71, 0 and 0.71, so they are shut in the third frame.
            const float open = row == 1 ? std::fabs(std::cos(phase * 3.1416f)) : 1.0f;
            for (const float side : {-8.0f, 8.0f}) {
                // The eyes ride up and down with the breath. The added 0.8 leaves a thin line when
                // the lids are shut, rather than nothing.
                c.FillEllipse(x + side, y - 2 - breath, 5, 6 * open + 0.8f, TPaint(0xFFFFFFFFu));
                c.FillCircle(x + side, y - 2 - breath, 2.2f * open + 0.4f, TPaint(0xFF202020u));
            }
            if (row == 2) {
                // The arm's angles are -0.6, -1.5, -0.6 and 0.3. Negative ones point up, so it is
                // nearly upright in the second frame and a little below level in the fourth.
                const float angle = -0.6f - 0.9f * std::sin(phase * 6.2832f);
                c.DrawLine(x + 18, y + 4, x + 18 + 14 * std::cos(angle), y + 4 + 14 * std::sin(angle), 4,
                           TPaint(ScaleColor(body, 0.8f)));
            }
        }
    }
    return c;
}

TCanvas PaintSmallButton(TButtonLook look, int width) {
    TCanvas c(width, 40);
    const float w = float(width);
    // The same colours as PaintButton's looks, kept in step by hand; there is no text here, so no
    // text colour.
    TColor top = 0xFFE8B860u, bottom = 0xFF9A5A1Cu, rim = 0xFF4A2A0Cu;
    if (look == bl_Selected)
        top = 0xFFFFDC90u, bottom = 0xFFC07828u;
    if (look == bl_Disabled)
        top = 0xFFB8B0A4u, bottom = 0xFF7A746Cu, rim = 0xFF4A4640u;
    if (look == bl_Chosen)
        top = 0xFFFFDC90u, bottom = 0xFFC07828u, rim = 0xFF2E5A1Eu;
    c.FillRoundRect(3, 4, w - 4, 35, 11, TPaint(0x40000000u));
    // Sizes are taken from w, so wider versions keep the same corners and rim; 4 pixels at the
    // right are left for the shadow.
    c.FillRoundRect(1, 1, w - 4, 35, 11, TPaint(rim));
    const float inset = look == bl_Chosen ? 2 : 0;
    // The rim is 2 pixels, or 4 for the chosen look. At a width of 124 the face is 116 wide, or
    // 112 when chosen.
    c.FillRoundRect(3 + inset, 3 + inset, w - 8 - 2 * inset, 31 - 2 * inset, 9 - inset, Vertical(3, top, 34, bottom));
    c.FillRoundRect(7, 5, w - 16, 12, 6, TPaint(0x40FFFFFFu));
    return c;
}

TCanvas PaintCheckBox(TButtonLook look, bool checked) {
    TCanvas c(32, 32);
    // The look sets the colours, and `checked` alone decides whether the tick is drawn, so the two
    // combine freely.
    TColor face = look == bl_Selected ? 0xFFFFF0C8u : 0xFFF4E4BCu, rim = 0xFF4A2A0Cu, tick = 0xFF2E7D32u;
    if (look == bl_Disabled)
        face = 0xFFC8C4BCu, rim = 0xFF6A665Eu, tick = 0xFF7A8A7Au;
    c.FillRoundRect(2, 2, 28, 28, 6, TPaint(rim));
    c.FillRoundRect(4, 4, 24, 24, 4, TPaint(face));
    // The selected look adds a gold line over the outer rim, so it shows on top of the dark edge.
    if (look == bl_Selected)
        c.DrawPolyline(Closed(RoundRectContour(1, 1, 30, 30, 7)), 2, TPaint(0xC0FFD060u));
    if (checked)
        c.DrawPolyline({{8, 16}, {14, 23}, {25, 9}}, 4, TPaint(tick));
    return c;
}

TCanvas PaintHighlighter(int width, int height) {
    TCanvas c(width, height);
    float w = float(width), h = float(height);
    for (int i = 0; i < 4; ++i) {
        float inset = 1.5f + 2.0f * float(i);
        c.DrawPolyline(Closed(RoundRectContour(inset, inset, w - 2 * inset, h - 2 * inset, 16)), 2,
                       TPaint(MakeColor(200 - 45 * i, 255, 224, 96)));
    }
    return c;
}

TCanvas PaintButterfly() {
    TCanvas c(28, 22);
    // `side` mirrors both the offsets and the turn, so the two halves match about x = 14.
    for (const float side : {-1.0f, 1.0f}) {
        c.FillEllipse(14 + side * 7, 7, 6, 6, TPaint::Radial({14 + side * 6, 6}, 8, 0xFFFFD860u, 0xFFE07020u), side * 0.5f);
        c.FillEllipse(14 + side * 5, 15, 4, 5, TPaint(0xFFE09030u), -side * 0.4f);
    }
    // The body covers the inner edges of the wings.
    c.FillEllipse(14, 11, 1.6f, 8, TPaint(0xFF302018u));
    return c;
}

TCanvas PaintStarMask() {
    TCanvas c(120, 120);
    c.FillPolygon(StarContour(60, 62, 58, 24, 5, -1.5708f), TPaint(0xFFFFFFFFu));
    return c;
}

TCanvas PaintStrip() {
    // Twelve panels of shifting hue, each with its number, on one long band.
    constexpr int kPanel = 80, kCount = 12;
    // 960 x 100 pixels; the opaque base shows as dividers between the panels, which leave 4 pixels
    // free on each side.
    TCanvas c(kPanel * kCount, 100, 0xFF202830u);
    for (int n = 0; n < kCount; ++n) {
        float x = float(n * kPanel);
        TColor hue = MixColors(0xFF40A060u, 0xFFE0A030u, float(n) / (kCount - 1));
        c.FillRoundRect(x + 4, 6, kPanel - 8, 88, 10, Vertical(6, ScaleColor(hue, 1.3f), 94, hue));
        std::string label = std::to_string(n + 1);
        DrawText(c, x + kPanel / 2.0f - TextWidth(label, 4) / 2, 30, label, TPaint(0xFFFFFFFFu), 4);
    }
    return c;
}

TCanvas PaintTrackGroove(int length, bool vertical) {
    // The groove is 12 pixels thick in either direction, and `length` runs along the chosen axis.
    int w = vertical ? 12 : length, h = vertical ? length : 12;
    TCanvas c(w, h);
    c.FillRoundRect(0, 0, float(w), float(h), 6, TPaint(0xFF4A2A0Cu));
    c.FillRoundRect(2, 2, float(w - 4), float(h - 4), 4, TPaint(0xFF2A1A0Cu));
    return c;
}

TCanvas PaintSliderKnob(TButtonLook look, bool vertical) {
    // The knob is 28 across the track and 16 along it, so the two sides swap with the direction.
    // It overhangs the 12-pixel groove by 8 on each side when centred.
    int w = vertical ? 28 : 16, h = vertical ? 16 : 28;
    TCanvas c(w, h);
    TColor top = look == bl_Selected ? 0xFFFFDC90u : 0xFFE8B860u, bottom = look == bl_Selected ? 0xFFC07828u : 0xFF9A5A1Cu;
    c.FillRoundRect(0, 0, float(w), float(h), 5, TPaint(0xFF4A2A0Cu));
    c.FillRoundRect(2, 2, float(w - 4), float(h - 4), 3, Vertical(2, top, float(h - 2), bottom));
    return c;
}

TCanvas PaintArrowButton(TButtonLook look, bool up) {
    TCanvas c(24, 24);
    TColor top = 0xFFE8B860u, bottom = 0xFF9A5A1Cu, arrow = 0xFF4A2A0Cu;
    if (look == bl_Selected)
        top = 0xFFFFDC90u, bottom = 0xFFC07828u;
    if (look == bl_Disabled)
        top = 0xFFB8B0A4u, bottom = 0xFF7A746Cu, arrow = 0xFF5A564Eu;
    c.FillRoundRect(0, 0, 24, 24, 6, TPaint(0xFF4A2A0Cu));
    c.FillRoundRect(2, 2, 20, 20, 4, Vertical(2, top, 22, bottom));
    // Both triangles share their x values and differ in y, so up and down look alike in weight.
    // Closing them makes no difference to the fill.
    TContour triangle = up ? TContour{{6, 16}, {12, 7}, {18, 16}} : TContour{{6, 8}, {12, 17}, {18, 8}};
    c.FillPolygon(Closed(triangle), TPaint(arrow));
    return c;
}

TCanvas PaintListPanel(int width, int height) {
    // The border of 2 leaves a fill 4 pixels smaller in each direction. The row highlight of 162 x
    // 24 is 8 narrower than the 170-pixel panels.
    return PaintRimmedPanel(width, height, 6, 2, 0xFF4A2A0Cu, 0xFFF4E4BCu);
}

TCanvas PaintRowHighlight(int width, int height) {
    TCanvas c(width, height);
    c.FillRoundRect(0, 0, float(width), float(height), 4, Vertical(0, 0xFF5A7AB8u, float(height), 0xFF2E4A88u));
    return c;
}

TCanvas PaintTextCursor() {
    TCanvas c(3, 22);
    c.FillRoundRect(0, 0, 3, 22, 1, TPaint(0xFF2A1A0Cu));
    return c;
}

// [SECTION] start-up

// A studio logo on black: a ring with a star inside for the first, a leaf in a square for the second,
// each with its name below.
TCanvas PaintLogo(int variant) {
    TCanvas c(480, 240, 0xFF000000u);
    // Any value other than 1 gives the second logo.
    if (variant == 1) {
        c.FillRing(240, 96, 70, 70, 8, Vertical(26, 0xFFFFE0A0u, 166, 0xFFC08030u));
        TContour star;
        for (int i = 0; i < 10; ++i) {
            float r = i % 2 == 0 ? 50.0f : 20.0f;
            // Ten corners, 36 degrees apart, alternate between the radii 50 and 20, with the first
            // tip straight up at (240, 46), where the gradient starts.
            float a = float(i) * 3.14159265f / 5 - 3.14159265f / 2;
            star.push_back({240 + r * std::cos(a), 96 + r * std::sin(a)});
        }
        c.FillPolygon(Closed(star), Vertical(46, 0xFFFFF4D0u, 146, 0xFFE0A040u));
        const char* name = "LARKSPIRE";
        // The name is centred on x = 240, half the canvas, and rounded to a whole pixel.
        DrawText(c, std::round(240 - TextWidth(name, 3) / 2), 186, name, TPaint(0xFFFFE8B0u), 3);
    } else {
        c.FillRoundRect(170, 26, 140, 140, 24, Vertical(26, 0xFF60B070u, 166, 0xFF206040u));
        TContour leaf{{240, 46}, {290, 96}, {240, 146}, {190, 96}};
        c.FillPolygon(Closed(leaf), TPaint(0xFFE8F8D0u));
        // The vein has the colour of the square's lower end and runs just past the leaf's tip, so
        // it looks like a stem cut into the leaf.
        c.DrawLine(240, 56, 240, 140, 4, TPaint(0xFF206040u));
        const char* name = "VELMORA2 ENGINE";
        DrawText(c, std::round(240 - TextWidth(name, 3) / 2), 186, name, TPaint(0xFFD8F0D0u), 3);
    }
    return c;
}

// The splash: a dusk sky over dark hills, the title's name large in the middle.
TCanvas PaintSplash(int width, int height) {
    TCanvas c(width, height);
    c.FillRect(0, 0, float(width), float(height), Vertical(0, 0xFF1A2450u, float(height), 0xFFB06040u));
    TSeededRandom rnd(11);
    for (int i = 0; i < 120; ++i)
        c.FillCircle(rnd.Range(0, float(width)), rnd.Range(0, height / 2.0f), 1.2f, TPaint(0xC0FFFFFFu));
    // The polygon starts at the bottom left corner and follows the crest to the right, ending at
    // the bottom right.
    TContour hills{{0, float(height)}, {0, height * 0.72f}};
    // Steps of 32 pixels; the two sines lift or lower the crest by at most 50. At a width of 1024
    // the last step falls exactly on the right edge.
    for (int x = 0; x <= width; x += 32)
        hills.push_back({float(x), height * 0.72f + 30 * std::sin(x / 90.0f) + 20 * std::sin(x / 37.0f)});
    hills.push_back({float(width), float(height)});
    c.FillPolygon(hills, TPaint(0xFF18201Cu));
    const char* title = "VELMORA2";
    // The shadow's extra 4 is a whole number, so it does not change the rounding and both copies
    // stay aligned.
    DrawText(c, std::round(width / 2.0f - TextWidth(title, 8) / 2 + 4), height * 0.3f + 4, title, TPaint(0x80000000u), 8);
    DrawText(c, std::round(width / 2.0f - TextWidth(title, 8) / 2), height * 0.3f, title, TPaint(0xFFFFE8B0u), 8);
    return c;
}

// The frame around a loading bar, and one cell of the bar that a curve stamps along it.
TCanvas PaintLoadingFrame(int width, int height) {
    // At 424 x 32 with a border of 3 the dark opening is 418 x 26, with corners of radius 5.
    return PaintRimmedPanel(width, height, 8, 3, 0xFF4A2A0Cu, 0xFF2A1A0Cu);
}

TCanvas PaintProgressCell(int width, int height) {
    TCanvas c(width, height);
    // Fills the cell to its edges with square corners, so cells placed side by side show no gaps.
    c.FillRect(0, 0, float(width), float(height), Vertical(0, 0xFFFFE090u, float(height), 0xFFD08020u));
    return c;
}

// A round green check mark: loading has ended.
TCanvas PaintLoadedMark() {
    TCanvas c(64, 64);
    c.FillCircle(32, 32, 30, TPaint(0xFF2A6A30u));
    // A light disc 4 pixels smaller leaves the dark one as a rim.
    c.FillCircle(32, 32, 26, Vertical(6, 0xFF70D070u, 58, 0xFF309040u));
    c.DrawPolyline(TContour{{18, 33}, {28, 43}, {46, 22}}, 6, TPaint(0xFFFFFFFFu));
    return c;
}

// The edition's ribbon on the main screen: a red plaque with a gold rim and a gold diamond at each
// end; its words are a text of the language laid over it.
TCanvas PaintEditionBadge() {
    TCanvas c(200, 40);
    c.FillRoundRect(2, 3, 198, 37, 11, TPaint(0x50000000u));
    // Rim, gold line and face are nested 2 pixels apart, and the radii 11, 9 and 7 fall by the
    // same step, so the bands stay even round the corners.
    c.FillRoundRect(0, 0, 196, 36, 11, TPaint(0xFF7A1C1Cu));
    c.FillRoundRect(2, 2, 192, 32, 9, TPaint(0xFFE0B050u));
    c.FillRoundRect(4, 4, 188, 28, 7, Vertical(4, 0xFFC0402Eu, 32, 0xFF8A2420u));
    // Both diamonds lie 12 pixels from their end of the 196-pixel plaque; the canvas is 4 wider to
    // hold the shadow.
    for (const float x : {12.0f, 184.0f})
        c.FillPolygon(TContour{{x, 11}, {x + 5, 18}, {x, 25}, {x - 5, 18}}, TPaint(0xFFE0B050u));
    return c;
}

// The voodoo amulet's veil: darkness twice the screen's size with a hole in the middle, centred on
// the cursor. The hole's bright disc is no wider than where the doll shows clearly (its fade is at
// least half within 55 px of its anchor, and its ink lies within 26 px of that); round it the veil is
// nearly opaque, so the doll is seen in the light only, never faintly beside it.
TCanvas PaintAmuletDarkness() {
    const int width = 2048, height = 1536;
    TCanvas c(width, height);
    // Clear up to 18 pixels from the centre, then a straight rise to full darkness at 30: halfway,
    // at 24, the alpha is 121.
    const float clear = 18, edge = 30, dark = 242;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Distances are taken from pixel centres. The sides are even, so the hole's centre
            // falls between pixels and the hole is symmetric.
            const float d = std::hypot(x + 0.5f - width / 2.0f, y + 0.5f - height / 2.0f);
            float alpha = dark;
            if (d <= clear)
                alpha = 0;
            else if (d < edge)
                alpha = dark * (d - clear) / (edge - clear);
            // Written directly rather than blended, so the pixel holds exactly this alpha and
            // colour, even where the alpha is 0.
            c.SetPixel(x, y, MakeColor(int(std::lround(alpha)), 8, 6, 14));
        }
    }
    return c;
}

// The amulet's shine round the pointer's tip: a soft ring whose coverage the shine fills with the
// colour mask's colour, clear in the middle, so that what the tip points at keeps its own colours.
TCanvas PaintAmuletShine() {
    const int size = 40;
    TCanvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Measured in units of half the size: 0 at the centre and 1 at the middle of each
            // side; the corners lie beyond 1.
            const float d = std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f) / (size / 2.0f);
            // Coverage peaks at 0.7 and falls to 0 at 0.4 and 1.0, so the ring is brightest 14
            // pixels out and clear within 8 and beyond 20.
            const float t = std::clamp(1.0f - std::abs(d - 0.7f) / 0.3f, 0.0f, 1.0f);
            c.SetPixel(x, y, MakeColor(int(std::lround(230 * t)), 255, 255, 255));
        }
    return c;
}

// The shine's colour mask, one row read by column at the doll's distance: a plain scale from a warm
// orange glow (the doll near) through a pale middle to a cold blue (far, and out of view).
TCanvas PaintColorMask() {
    const int width = 512;
    TCanvas c(width, 1);
    const float warm[3] = {255, 120, 30}, middle[3] = {240, 228, 200}, cold[3] = {50, 100, 230};
    for (int x = 0; x < width; ++x) {
        // Column 0 gives exactly 0 and column 511 exactly 1, so both end colours appear unmixed.
        const float t = x / float(width - 1);
        const float* from = t < 0.5f ? warm : middle;
        const float* to = t < 0.5f ? middle : cold;
        // Stretches each half of the scale to 0..1. The first half ends and the second begins at
        // the middle colour, so there is no jump at the join.
        const float u = t < 0.5f ? t * 2 : t * 2 - 1;
        int rgb[3];
        for (int i = 0; i < 3; ++i)
            rgb[i] = int(std::lround(from[i] + (to[i] - from[i]) * u));
        c.SetPixel(x, 0, MakeColor(255, rgb[0], rgb[1], rgb[2]));
    }
    return c;
}

// [SECTION] files

std::vector<TOutputFile> BuildDemoFiles() {
    // The order of the list is the order of the manifest and of the writing.
    std::vector<TOutputFile> files;
    // Both helpers add straight to `files`; a failed encoding is not noticed here but when the
    // files are written.
    auto png = [&](const std::string& path, const TCanvas& canvas) { files.push_back({path, EncodePng(canvas)}); };
    auto jpeg = [&](const std::string& path, const TCanvas& canvas) { files.push_back({path, EncodeJpeg(canvas, 90)}); };

    jpeg("data/images/backgrounds/garden.jpg", PaintGarden(1024, 768));
    jpeg("data/images/backgrounds/orchard.jpg", PaintOrchard(1024, 768));
    jpeg("data/images/backgrounds/study_wide.jpg", PaintStudy(1366, 768));
    png("data/images/objects/key.png", PaintKey());
    png("data/images/objects/cup.png", PaintCup());
    png("data/images/objects/flower.png", PaintFlower());
    png("data/images/objects/book.png", PaintBook());
    png("data/images/objects/clock.png", PaintClock());
    png("data/images/objects/letter.png", PaintLetter());
    png("data/images/objects/cellar_door.png", PaintCellarDoor());
    png("data/images/objects/key_note.png", PaintKeyNote());
    // Free-drag's pieces, cut to their ink: the scene judges a piece by its box.
    png("data/images/minigames/move_key.png", TrimToInk(PaintKey()));
    // The same painters as for the objects, run again and cut. Any alpha counts as ink, so the
    // soft shadows belong to the box.
    png("data/images/minigames/move_flower.png", TrimToInk(PaintFlower()));
    png("data/images/minigames/move_clock.png", TrimToInk(PaintClock()));
    // The jpng pair: the PNG is named in the resource, the JPEG sits beside it.
    TCanvas lantern = PaintLantern();
    // Mask and colours come from a single painting, so the two files match pixel for pixel; a
    // change to one needs the other built from the same canvas.
    files.push_back({"data/images/objects/lantern.png", EncodePng(MaskFromAlpha(lantern), false)});
    files.push_back({"data/images/objects/lantern.jpg", EncodeJpeg(OpaqueColors(lantern, 0xFF000000u), 92)});
    png("data/images/ui/cursor.png", PaintCursor());
    png("data/images/test/testcard.png", PaintTestCard());
    png("data/images/gallery/soft_sprite.png", PaintSoftSprite());
    png("data/images/effects/spark.png", PaintSpark(16));
    // Painted anew at 8 pixels instead of shrinking the larger one.
    png("data/images/effects/spark_small.png", PaintSpark(8));
    png("data/images/gallery/silhouette.png", PaintSilhouette());
    png("data/images/gallery/tile.png", PaintTile());
    png("data/images/gallery/numbers.png", PaintNumberedSheet());
    png("data/images/gallery/cell.png", PaintCellPanel(232, 200, false));
    png("data/images/gallery/cell_wide.png", PaintCellPanel(480, 200, false));
    png("data/images/ui/small_button_normal.png", PaintSmallButton(bl_Normal));
    png("data/images/ui/small_button_selected.png", PaintSmallButton(bl_Selected));
    png("data/images/ui/small_button_disabled.png", PaintSmallButton(bl_Disabled));
    png("data/images/ui/small_button_chosen.png", PaintSmallButton(bl_Chosen));
    // The same, wider, for the captions a language makes longer.
    png("data/images/ui/wide_button_normal.png", PaintSmallButton(bl_Normal, 124));
    png("data/images/ui/wide_button_selected.png", PaintSmallButton(bl_Selected, 124));
    png("data/images/ui/wide_button_disabled.png", PaintSmallButton(bl_Disabled, 124));
    png("data/images/ui/wide_button_chosen.png", PaintSmallButton(bl_Chosen, 124));
    png("data/images/ui/page_button_normal.png", PaintSmallButton(bl_Normal, 220));
    png("data/images/ui/page_button_selected.png", PaintSmallButton(bl_Selected, 220));
    png("data/images/ui/page_button_disabled.png", PaintSmallButton(bl_Disabled, 220));
    png("data/images/ui/checkbox_uncheck_normal.png", PaintCheckBox(bl_Normal, false));
    png("data/images/ui/checkbox_uncheck_selected.png", PaintCheckBox(bl_Selected, false));
    png("data/images/ui/checkbox_uncheck_disabled.png", PaintCheckBox(bl_Disabled, false));
    png("data/images/ui/checkbox_check_normal.png", PaintCheckBox(bl_Normal, true));
    png("data/images/ui/checkbox_check_selected.png", PaintCheckBox(bl_Selected, true));
    png("data/images/ui/checkbox_check_disabled.png", PaintCheckBox(bl_Disabled, true));
    png("data/images/ui/highlighter.png", PaintHighlighter(236, 80));
    png("data/images/gallery/star_mask.png", PaintStarMask());
    png("data/images/gallery/strip.png", PaintStrip());
    png("data/images/ui/cursor_pressed.png", PaintCursorPressed());
    png("data/images/ui/cursor_hand.png", PaintCursorHand());
    png("data/images/ui/track_horizontal.png", PaintTrackGroove(200, false));
    png("data/images/ui/track_vertical.png", PaintTrackGroove(140, true));
    png("data/images/ui/knob_horizontal_normal.png", PaintSliderKnob(bl_Normal, false));
    png("data/images/ui/knob_horizontal_selected.png", PaintSliderKnob(bl_Selected, false));
    png("data/images/ui/knob_vertical_normal.png", PaintSliderKnob(bl_Normal, true));
    png("data/images/ui/knob_vertical_selected.png", PaintSliderKnob(bl_Selected, true));
    png("data/images/ui/arrow_up_normal.png", PaintArrowButton(bl_Normal, true));
    png("data/images/ui/arrow_up_selected.png", PaintArrowButton(bl_Selected, true));
    png("data/images/ui/arrow_up_disabled.png", PaintArrowButton(bl_Disabled, true));
    png("data/images/ui/arrow_down_normal.png", PaintArrowButton(bl_Normal, false));
    png("data/images/ui/arrow_down_selected.png", PaintArrowButton(bl_Selected, false));
    png("data/images/ui/arrow_down_disabled.png", PaintArrowButton(bl_Disabled, false));
    png("data/images/ui/list_panel.png", PaintListPanel(170, 148));
    png("data/images/ui/list_panel_tall.png", PaintListPanel(170, 220));
    png("data/images/ui/list_row.png", PaintRowHighlight(162, 24));
    // The edit field is the list panel at another size, so a change to PaintListPanel alters both.
    png("data/images/ui/edit_field.png", PaintListPanel(208, 36));
    png("data/images/ui/text_cursor.png", PaintTextCursor());

    TFontSheet font = BuildFontSheet();
    // Picture and description must come from the same sheet object, and the path written into the
    // XML must be the one the picture is stored under.
    png("data/fonts/demo_font.png", font.image);
    std::string xml = FontResourceXml(font, "demo_font", "data/fonts/demo_font.png");
    files.push_back({"data/fonts/demo_font.xml", TBytes(xml.begin(), xml.end())});
    TFontSheet plain = BuildFontSheet(PlainFontStyle());
    png("data/fonts/demo_font_plain.png", plain.image);
    // The string can be used again because its bytes have already been copied into the list.
    xml = FontResourceXml(plain, "demo_font_plain", "data/fonts/demo_font_plain.png");
    files.push_back({"data/fonts/demo_font_plain.xml", TBytes(xml.begin(), xml.end())});
    png("data/images/gallery/character.png", PaintCharacterSheet());
    png("data/images/gallery/butterfly.png", PaintButterfly());
    // The screens' blank buttons (their captions are text widgets) and the dialogs' panel.
    png("data/images/ui/menu_button_normal.png", PaintButton(bl_Normal, ""));
    png("data/images/ui/menu_button_selected.png", PaintButton(bl_Selected, ""));
    png("data/images/ui/menu_button_disabled.png", PaintButton(bl_Disabled, ""));
    png("data/images/ui/menu_button_chosen.png", PaintButton(bl_Chosen, ""));
    png("data/images/ui/dialog_panel.png", PaintCellPanel(560, 440, true));
    png("data/images/ui/dialog_panel_tall.png", PaintCellPanel(560, 480, true));
    png("data/images/ui/chest_panel.png", PaintCellPanel(720, 432, true));
    png("data/images/ui/diary_paper.png", PaintCellPanel(800, 592, true));
    // The start-up: two logos, the splash with its loading bar and the mark shown once loading ends.
    png("data/images/splash/logo_1.png", PaintLogo(1));
    png("data/images/splash/logo_2.png", PaintLogo(2));
    jpeg("data/images/splash/splash.jpg", PaintSplash(1024, 768));
    png("data/images/splash/loading_frame.png", PaintLoadingFrame(424, 32));
    png("data/images/splash/progress_cell.png", PaintProgressCell(8, 20));
    png("data/images/splash/loaded.png", PaintLoadedMark());
    png("data/images/ui/edition_badge.png", PaintEditionBadge());
    // The voodoo amulet's darkness veil and the shine's colour mask.
    png("data/images/ui/amulet_darkness.png", PaintAmuletDarkness());
    png("data/images/ui/color_mask.png", PaintColorMask());
    png("data/images/ui/amulet_shine.png", PaintAmuletShine());
    // The game content: scenes, close-up views, object sheets, avatars, category pictures and the
    // sprite geometry the scene definitions take in at build time.
    AddSceneArt(files);
    // These modules are handed the list itself, so they must run before the manifest is made or
    // their files would be missing from it.
    AddPuzzleArt(files);
    AddMatch3Art(files);
    // The mini-game bench's pyramid and shell game.
    AddPyramidShellArt(files);
    AddXMatchArt(files);
    AddSequenceGalleryArt(files);
    AddRingArt(files);
    // The mini-game bench's packing game.
    AddPackageArt(files);
    AddPipeArt(files);
    // The gathering game.
    AddGatheringArt(files);
    // The gear train.
    AddGearArt(files);
    // The rhythm lanes.
    AddRhythmArt(files);
    // The scales.
    AddScalesArt(files);
    // The word search.
    AddWordsArt(files);
    // The untangling graph.
    AddGraphArt(files);
    // The path-finding graph.
    AddGraphPathArt(files);
    // The story's games rooms.
    AddStoryGamesArt(files);

    // One path per line, each ended by a line break, in list order. It is built before its own
    // entry is added, so it does not name itself.
    std::string manifest;
    for (const TOutputFile& f : files)
        manifest += f.path + "\n";
    files.push_back({"manifest.txt", TBytes(manifest.begin(), manifest.end())});
    return files;
}

bool WriteDemoFiles(const std::string& outDir, std::string* failedPath) {
    // The whole list is painted and encoded in memory before the first file is written.
    for (const TOutputFile& file : BuildDemoFiles()) {
        std::string path = outDir + "/" + file.path;
        // Empty bytes mean that there is nothing valid to store, so they are reported like a
        // failed write.
        if (file.bytes.empty() || !WriteFileBytes(path, file.bytes)) {
            // The path is optional: callers that need only the result may pass null.
            if (failedPath)
                *failedPath = path;
            // Stops at the first failure; files written before it stay, and those after it are not
            // tried.
            return false;
        }
    }
    return true;
}
