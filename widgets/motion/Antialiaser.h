// TAntialiaser turns a dense run of points with fractional coordinates (the samples of a curve)
// into pixels with a coverage weight in 0..1. It keeps a small square window of cells around the
// latest point, each holding the smallest squared distance to any point seen; the column or row
// leaving the window as the points move on is painted through the callback, and Finalize paints
// the rest. Points are expected at most about a pixel apart: the window slides by one column and
// one row at most per point.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct TFloatingPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// paint(x, y, weight, tag): the tag is whatever the caller passed with the point.
using TPaintMethod = std::function<void(std::int32_t x, std::int32_t y, float weight, void* tag)>;

class TAntialiaser {
public:
    // size: the line's full width in pixels; softness (clamped to 0..1): the width of the fading rim.
    TAntialiaser(std::int32_t size, TPaintMethod paint, float softness);

    // Forgets the previous point; the cells keep their distances and merge into the next run.
    void Clear() { m_hasPrevious = false; }
    void ProcessNextPoint(TFloatingPoint point, void* tag);
    void ProcessNextPoint(float x, float y, void* tag) { ProcessNextPoint(TFloatingPoint{x, y}, tag); }
    // Paints every cell of the window, row by row.
    void Finalize(void* tag);

    std::int32_t GetOriginX() const { return m_originX; }
    std::int32_t GetOriginY() const { return m_originY; }
    std::int32_t GetWindowSize() const { return m_n; }

private:
    float& Cell(std::int32_t i, std::int32_t j) { return m_grid[static_cast<std::size_t>(i * m_n + j)]; }
    void ComputeNewWeights(TFloatingPoint point);
    void PaintPoint(std::int32_t i, std::int32_t j, void* tag);

    std::int32_t m_size;
    bool m_hasPrevious = false;
    std::int32_t m_originX = 0;
    std::int32_t m_originY = 0;
    std::vector<float> m_grid;  // [column i][row j]
    TPaintMethod m_paint;
    std::int32_t m_n;
    std::int32_t m_centre;
    float m_emptyValue;
    float m_softness;
};
