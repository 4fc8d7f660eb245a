/*
 * Rasterises shapes into a vector of straight-alpha pixels. Builders turn ellipses, arcs, rounded
 * boxes and stars into point lists; the fill methods pass these to FillPath, which works out a
 * coverage for the pixels of the shape's clipped box, asks the paint for a colour there and hands
 * both to BlendPixel. DrawPolyline takes the same road with quads and round caps. Later drawing
 * blends over earlier drawing, so the order of calls decides what is seen. Holes and strokes
 * depend on contour direction, because FillPath adds up signed crossings.
 */
#include "tools/imagegen/Canvas.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSubRows = 4;

int ClampByte(float v) { return std::clamp(int(std::lround(v)), 0, 255); }

// Segments for a curve of the given radius: about one per 3 pixels of arc, at least 16.
int SegmentsFor(float rx, float ry) {
    // The larger radius decides. A radius of 64 gives 134 segments, one below about 7.6 gets the
    // floor of 16, and one above about 344 the cap of 720.
    float r = std::max(rx, ry);
    return std::clamp(int(2 * kPi * r / 3), 16, 720);
}

// Where an edge meets a sample row: +1 for an edge running down the screen, -1 for one running up.
struct TCrossing {
    float x;
    int winding;
};

}  // namespace

TColor MixColors(TColor from, TColor to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    auto mix = [t](int a, int b) { return ClampByte(a + (b - a) * t); };
    return MakeColor(mix(ColorA(from), ColorA(to)), mix(ColorR(from), ColorR(to)), mix(ColorG(from), ColorG(to)),
                     mix(ColorB(from), ColorB(to)));
}

TColor ScaleColor(TColor c, float factor) {
    return MakeColor(ColorA(c), ClampByte(ColorR(c) * factor), ClampByte(ColorG(c) * factor),
                     ClampByte(ColorB(c) * factor));
}

TPaint TPaint::Linear(TPointF start, TColor from, TPointF end, TColor to) {
    TPaint p(from);
    p.m_kind = pk_Linear;
    p.m_to = to;
    p.m_start = start;
    p.m_end = end;
    return p;
}

TPaint TPaint::Radial(TPointF centre, float radius, TColor inner, TColor outer) {
    TPaint p(inner);
    p.m_kind = pk_Radial;
    p.m_to = outer;
    p.m_start = centre;
    // The floor keeps At from dividing by zero.
    p.m_radius = std::max(radius, 0.001f);
    return p;
}

TColor TPaint::At(float x, float y) const {
    switch (m_kind) {
    case pk_Solid:
        return m_from;
    case pk_Linear: {
        float dx = m_end.x - m_start.x, dy = m_end.y - m_start.y;
        float len2 = dx * dx + dy * dy;
        // Projects the point onto the axis from start to end. Values outside 0..1 are clamped in
        // MixColors, so the end colours continue past both ends; an axis of no length gives the
        // first colour.
        float t = len2 > 0 ? ((x - m_start.x) * dx + (y - m_start.y) * dy) / len2 : 0;
        return MixColors(m_from, m_to, t);
    }
    case pk_Radial:
        return MixColors(m_from, m_to, std::hypot(x - m_start.x, y - m_start.y) / m_radius);
    }
    return m_from;
}

// The pixel count reads m_width and m_height, so both must stay declared before m_pixels. Negative
// sizes become 0 and give an empty canvas.
TCanvas::TCanvas(int width, int height, TColor fill)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_pixels(size_t(m_width) * m_height, fill) {}

TColor TCanvas::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    return m_pixels[size_t(y) * m_width + x];
}

void TCanvas::SetPixel(int x, int y, TColor c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    m_pixels[size_t(y) * m_width + x] = c;
}

void TCanvas::Clear(TColor c) { std::fill(m_pixels.begin(), m_pixels.end(), c); }

void TCanvas::BlendPixel(int x, int y, TColor c, float coverage) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || coverage <= 0)
        return;
    TColor& dst = m_pixels[size_t(y) * m_width + x];
    float sa = ColorA(c) / 255.0f * std::min(coverage, 1.0f);
    // Past this test outA is at least sa and so above zero, which the division below needs.
    if (sa <= 0)
        return;
    float da = ColorA(dst) / 255.0f;
    // Half-opaque paint over a half-opaque pixel gives 0.5 + 0.5 * 0.5 = 0.75, of which the new
    // colour has a share of 0.5 / 0.75, two thirds.
    float outA = sa + da * (1 - sa);
    // Straight-alpha "over": colours weighted by their share of the result's opacity.
    auto channel = [&](int s, int d) { return ClampByte((s * sa + d * da * (1 - sa)) / outA); };
    dst = MakeColor(ClampByte(outA * 255), channel(ColorR(c), ColorR(dst)), channel(ColorG(c), ColorG(dst)),
                    channel(ColorB(c), ColorB(dst)));
}

void TCanvas::FillPath(const std::vector<TContour>& contours, const TPaint& paint) {
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const TContour& c : contours)
        for (const TPointF& p : c) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
    // With no points at all the bounds keep their start values, minX above maxX.
    if (minX > maxX)
        return;
    int x0 = std::max(0, int(std::floor(minX))), x1 = std::min(m_width - 1, int(std::floor(maxX)));
    int y0 = std::max(0, int(std::floor(minY))), y1 = std::min(m_height - 1, int(std::floor(maxY)));
    if (x0 > x1 || y0 > y1)
        return;

    std::vector<float> coverage(size_t(x1 - x0 + 2));
    std::vector<TCrossing> crossings;
    const float weight = 1.0f / kSubRows;
    for (int y = y0; y <= y1; ++y) {
        std::fill(coverage.begin(), coverage.end(), 0.0f);
        for (int s = 0; s < kSubRows; ++s) {
            // Samples lie at 0.125, 0.375, 0.625 and 0.875 of the pixel row, and each carries a
            // quarter of the coverage.
            float sy = y + (s + 0.5f) / kSubRows;
            crossings.clear();
            for (const TContour& c : contours) {
                size_t n = c.size();
                for (size_t i = 0; i < n; ++i) {
                    const TPointF& a = c[i];
                    const TPointF& b = c[(i + 1) % n];
                    // Level edges cannot change the winding along a row, and the crossing formula
                    // would divide by zero on them.
                    if (a.y == b.y)
                        continue;
                    bool down = a.y < b.y;
                    float top = down ? a.y : b.y, bottom = down ? b.y : a.y;
                    // The range is half open, so a corner shared by two edges that both run down
                    // counts once, not twice.
                    if (sy < top || sy >= bottom)
                        continue;
                    float x = a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y);
                    crossings.push_back({x, down ? 1 : -1});
                }
            }
            std::sort(crossings.begin(), crossings.end(),
                      [](const TCrossing& l, const TCrossing& r) { return l.x < r.x; });
            int winding = 0;
            for (size_t i = 0; i + 1 < crossings.size(); ++i) {
                // Across a ring the sum runs -1, 0, -1, 0: the span between the inner edges has
                // winding 0 and stays empty.
                winding += crossings[i].winding;
                if (winding == 0)
                    continue;
                // Span [xa, xb) in canvas x, clipped, added with exact fractional ends.
                float xa = std::max(crossings[i].x, float(x0));
                float xb = std::min(crossings[i + 1].x, float(x1 + 1));
                if (xb <= xa)
                    continue;
                int ia = int(std::floor(xa)), ib = int(std::floor(xb));
                if (ia == ib) {
                    coverage[ia - x0] += (xb - xa) * weight;
                    continue;
                }
                // A span from 2.25 to 4.5 gives pixel 2 a width of 0.75, pixel 3 a full 1 and
                // pixel 4 a width of 0.5, each times the sub-row's quarter.
                coverage[ia - x0] += (ia + 1 - xa) * weight;
                for (int x = ia + 1; x < ib; ++x)
                    coverage[x - x0] += weight;
                // A span that reaches the clip edge has ib = x1 + 1, outside the box, with no
                // fraction left to add.
                if (ib <= x1)
                    coverage[ib - x0] += (xb - ib) * weight;
            }
        }
        for (int x = x0; x <= x1; ++x) {
            // Spans of one sub-row do not overlap, so the sum stays at 1 apart from rounding. The
            // paint is sampled once, at the pixel's centre.
            float cv = coverage[x - x0];
            if (cv > 0.002f)
                BlendPixel(x, y, paint.At(x + 0.5f, y + 0.5f), cv);
        }
    }
}

void TCanvas::FillRect(float x, float y, float w, float h, const TPaint& paint) {
    FillPolygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, paint);
}

void TCanvas::FillRoundRect(float x, float y, float w, float h, float radius, const TPaint& paint) {
    FillPolygon(RoundRectContour(x, y, w, h, radius), paint);
}

void TCanvas::FillEllipse(float cx, float cy, float rx, float ry, const TPaint& paint, float angle) {
    FillPolygon(EllipseContour(cx, cy, rx, ry, angle), paint);
}

void TCanvas::FillRing(float cx, float cy, float rx, float ry, float thickness, const TPaint& paint) {
    // A thickness at or above a radius brings the inner radius to 0, and the band closes to a
    // filled ellipse.
    float ix = std::max(rx - thickness, 0.0f), iy = std::max(ry - thickness, 0.0f);
    FillPath({EllipseContour(cx, cy, rx, ry), Reversed(EllipseContour(cx, cy, ix, iy))}, paint);
}

void TCanvas::DrawLine(float x0, float y0, float x1, float y1, float width, const TPaint& paint) {
    DrawPolyline({{x0, y0}, {x1, y1}}, width, paint);
}

void TCanvas::DrawPolyline(const TContour& points, float width, const TPaint& paint) {
    // One path of quads and round caps: overlaps count once, so a translucent stroke stays even.
    std::vector<TContour> parts;
    float r = width / 2;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        TPointF a = points[i], b = points[i + 1];
        float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        // Repeated points give no direction to offset along; the caps below still draw a dot
        // there.
        if (len <= 0)
            continue;
        float nx = -dy / len * r, ny = dx / len * r;
        parts.push_back({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}});
        // Keep every part wound the same way for the non-zero rule.
        TContour& q = parts.back();
        // Twice the signed area: its sign tells the winding. Caps run positive, so a negative quad
        // left as it is would cancel them to 0 where they overlap and open gaps at the joints.
        float area = 0;
        for (size_t k = 0; k < 4; ++k)
            area += q[k].x * q[(k + 1) % 4].y - q[(k + 1) % 4].x * q[k].y;
        if (area < 0)
            q = Reversed(q);
    }
    // Caps sit on inner points too, which rounds the joints between segments.
    for (const TPointF& p : points)
        parts.push_back(EllipseContour(p.x, p.y, r, r));
    FillPath(parts, paint);
}

void TCanvas::DrawCanvas(const TCanvas& src, int x, int y, float opacity) {
    for (int sy = 0; sy < src.Height(); ++sy)
        for (int sx = 0; sx < src.Width(); ++sx) {
            TColor c = src.m_pixels[size_t(sy) * src.m_width + sx];
            // The source may hang over this canvas on any side, since BlendPixel drops what falls
            // outside.
            if (ColorA(c) != 0)
                BlendPixel(x + sx, y + sy, c, opacity);
        }
}

TContour EllipseContour(float cx, float cy, float rx, float ry, float angle) {
    int n = SegmentsFor(rx, ry);
    TContour points;
    points.reserve(n);
    float ca = std::cos(angle), sa = std::sin(angle);
    for (int i = 0; i < n; ++i) {
        float t = 2 * kPi * i / n;
        float ex = rx * std::cos(t), ey = ry * std::sin(t);
        points.push_back({cx + ex * ca - ey * sa, cy + ex * sa + ey * ca});
    }
    return points;
}

TContour ArcContour(float cx, float cy, float rx, float ry, float a0, float a1, int segments) {
    TContour points;
    // At least one segment avoids a division by zero; the result has segments + 1 points.
    segments = std::max(segments, 1);
    for (int i = 0; i <= segments; ++i) {
        float t = a0 + (a1 - a0) * i / segments;
        points.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
    }
    return points;
}

TContour RoundRectContour(float x, float y, float w, float h, float radius) {
    // A radius beyond half the shorter side would make the corner arcs cross, so it is cut to that
    // half.
    float r = std::clamp(radius, 0.0f, std::min(w, h) / 2);
    if (r <= 0)
        return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    // A quarter of a full circle's segments: a radius of 48 has 100, so each corner gets 25.
    int seg = std::max(4, SegmentsFor(r, r) / 4);
    TContour points;
    auto corner = [&](float ccx, float ccy, float a0) {
        TContour arc = ArcContour(ccx, ccy, r, r, a0, a0 + kPi / 2, seg);
        points.insert(points.end(), arc.begin(), arc.end());
    };
    // The order top right, bottom right, bottom left, top left runs clockwise, and the straight
    // sides arise from joining one arc's end to the next one's start.
    corner(x + w - r, y + r, -kPi / 2);
    corner(x + w - r, y + h - r, 0);
    corner(x + r, y + h - r, kPi / 2);
    corner(x + r, y + r, kPi);
    return points;
}

TContour StarContour(float cx, float cy, float outer, float inner, int points, float angle) {
    TContour star;
    for (int i = 0; i < points * 2; ++i) {
        float r = (i % 2 == 0) ? outer : inner;
        // The -kPi / 2 puts the first tip straight up at angle 0. Five points give ten corners, 36
        // degrees apart.
        float t = angle - kPi / 2 + kPi * i / points;
        star.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
    }
    return star;
}

TContour Reversed(TContour contour) {
    std::reverse(contour.begin(), contour.end());
    return contour;
}

TCanvas Shrink(const TCanvas& picture, int size)
{
    TCanvas small(size, size);
    // The scale comes from the width and serves both axes, so the picture is taken to be square.
    const double scale = static_cast<double>(picture.Width()) / size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // From 100 to 32 pixels the scale is 3.125: pixel 0 averages columns 0 to 2 and pixel
            // 1 columns 3 to 5. The x0 + 1 keeps at least one source column when enlarging.
            const int x0 = static_cast<int>(x * scale), x1 = std::max(x0 + 1, static_cast<int>((x + 1) * scale));
            const int y0 = static_cast<int>(y * scale), y1 = std::max(y0 + 1, static_cast<int>((y + 1) * scale));
            double a = 0, r = 0, g = 0, b = 0;
            for (int v = y0; v < y1; ++v) {
                for (int u = x0; u < x1; ++u) {
                    const TColor c = picture.GetPixel(u, v);
                    const double alpha = ColorA(c);
                    a += alpha;
                    r += alpha * ColorR(c);
                    g += alpha * ColorG(c);
                    b += alpha * ColorB(c);
                }
            }
            const double count = static_cast<double>((x1 - x0) * (y1 - y0));
            // One opaque red pixel among three clear ones gives alpha 64 but red still 255, since
            // colours are divided by the alpha sum, not the count. With no alpha the pixel stays
            // clear.
            if (a > 0)
                small.SetPixel(x, y, MakeColor(static_cast<int>(std::lround(a / count)), static_cast<int>(std::lround(r / a)),
                                               static_cast<int>(std::lround(g / a)), static_cast<int>(std::lround(b / a))));
        }
    }
    return small;
}
