// A 32-bit ARGB drawing canvas for the data generators: fills, gradients and anti-aliased shapes.
// Colours are straight (not premultiplied) 0xAARRGGBB; drawing blends "source over". No text here (PixelFont.h).
#pragma once

#include <cstdint>
#include <vector>

using TColor = std::uint32_t;

constexpr TColor MakeColor(int a, int r, int g, int b) {
    return (TColor(a & 255) << 24) | (TColor(r & 255) << 16) | (TColor(g & 255) << 8) | TColor(b & 255);
}
constexpr int ColorA(TColor c) { return int(c >> 24); }
constexpr int ColorR(TColor c) { return int((c >> 16) & 255); }
constexpr int ColorG(TColor c) { return int((c >> 8) & 255); }
constexpr int ColorB(TColor c) { return int(c & 255); }
constexpr TColor WithAlpha(TColor c, int a) { return (c & 0x00FFFFFFu) | (TColor(a & 255) << 24); }

// Channel-wise linear mix: t = 0 gives `from`, t = 1 gives `to` (t is clamped).
TColor MixColors(TColor from, TColor to, float t);
// Multiplies the colour channels by `factor` (above 1 lightens, clamped), alpha kept.
TColor ScaleColor(TColor c, float factor);

struct TPointF {
    float x = 0, y = 0;
};

// What fills a shape: one colour, a linear gradient between two points or a radial gradient.
class TPaint {
public:
    TPaint(TColor color = 0xFF000000u) : m_from(color), m_to(color) {}
    static TPaint Linear(TPointF start, TColor from, TPointF end, TColor to);
    static TPaint Radial(TPointF centre, float radius, TColor inner, TColor outer);

    TColor At(float x, float y) const;

private:
    enum TKind { pk_Solid, pk_Linear, pk_Radial };
    TKind m_kind = pk_Solid;
    TColor m_from, m_to;
    TPointF m_start, m_end;
    float m_radius = 1;
};

using TContour = std::vector<TPointF>;

class TCanvas {
public:
    TCanvas() = default;
    TCanvas(int width, int height, TColor fill = 0);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const std::vector<TColor>& Pixels() const { return m_pixels; }
    // Outside the canvas: 0 (transparent black) and writes are dropped.
    TColor GetPixel(int x, int y) const;
    void SetPixel(int x, int y, TColor c);

    void Clear(TColor c);
    // Blends `c` over the pixel with its alpha scaled by `coverage` (0..1).
    void BlendPixel(int x, int y, TColor c, float coverage = 1.0f);

    // Fills closed contours with the non-zero winding rule; edges are anti-aliased
    // (exact horizontal coverage over four sub-rows per pixel row).
    void FillPath(const std::vector<TContour>& contours, const TPaint& paint);
    void FillPolygon(const TContour& points, const TPaint& paint) { FillPath({points}, paint); }

    void FillRect(float x, float y, float w, float h, const TPaint& paint);
    void FillRoundRect(float x, float y, float w, float h, float radius, const TPaint& paint);
    void FillEllipse(float cx, float cy, float rx, float ry, const TPaint& paint, float angle = 0);
    void FillCircle(float cx, float cy, float r, const TPaint& paint) { FillEllipse(cx, cy, r, r, paint); }
    // An elliptic band of the given thickness whose outer edge is (rx, ry).
    void FillRing(float cx, float cy, float rx, float ry, float thickness, const TPaint& paint);
    // A straight stroke with round ends.
    void DrawLine(float x0, float y0, float x1, float y1, float width, const TPaint& paint);
    void DrawPolyline(const TContour& points, float width, const TPaint& paint);

    // Blends `src` over this canvas with its top-left at (x, y), its alpha scaled by `opacity`.
    void DrawCanvas(const TCanvas& src, int x, int y, float opacity = 1.0f);

private:
    int m_width = 0, m_height = 0;
    std::vector<TColor> m_pixels;
};

// The picture shrunk to a square of `size` pixels, each pixel the average of the area it covers
// (colours weighted by their alpha).
TCanvas Shrink(const TCanvas& picture, int size);

// Contour builders (clockwise on screen, y down).
TContour EllipseContour(float cx, float cy, float rx, float ry, float angle = 0);
// Arc from angle a0 to a1 (radians, 0 = +x, growing clockwise on screen), end points included.
TContour ArcContour(float cx, float cy, float rx, float ry, float a0, float a1, int segments);
TContour RoundRectContour(float x, float y, float w, float h, float radius);
TContour StarContour(float cx, float cy, float outer, float inner, int points, float angle = 0);
// The same points in reverse order: a hole inside a non-zero fill.
TContour Reversed(TContour contour);
