/*
 * Merges the distances of successive points cell by cell and turns a distance into a weight only
 * when PaintPoint runs, so closely spaced samples do not add up on one pixel. Cell (i, j) stands
 * for pixel (m_originX + i - m_centre, m_originY + j - m_centre), and both measuring and painting
 * rely on that mapping. A run is a series of ProcessNextPoint calls closed by Finalize, without
 * which the last window would stay unpainted.
 */
#include "widgets/motion/Antialiaser.h"

#include <algorithm>
#include <cmath>

#include "foundation/core/Rounding.h"

TAntialiaser::TAntialiaser(std::int32_t size, TPaintMethod paint, float softness)
    : m_size(size),
      m_paint(std::move(paint)),
      m_n(std::max(size, 0) + 3),
      m_centre((m_n - 1) / 2),
      m_emptyValue(static_cast<float>(m_n * m_n)),
      m_softness(std::clamp(softness, 0.0f, 1.0f))
{
    // Size 1 gives a window of 4 by 4 cells, centre 1 and empty value 16. The root of the empty
    // value, m_n, exceeds half the size plus the softness, so an untouched cell is never painted.
    m_grid.assign(static_cast<std::size_t>(m_n * m_n), m_emptyValue);
}

void TAntialiaser::ComputeNewWeights(TFloatingPoint point)
{
    const float fx = point.x - static_cast<float>(m_originX) + static_cast<float>(m_centre);
    const float fy = point.y - static_cast<float>(m_originY) + static_cast<float>(m_centre);
    for (std::int32_t i = 0; i < m_n; ++i) {
        for (std::int32_t j = 0; j < m_n; ++j) {
            const float dx = static_cast<float>(i) - fx;
            const float dy = static_cast<float>(j) - fy;
            const float d = dx * dx + dy * dy;
            if (d < Cell(i, j))
                Cell(i, j) = d;
        }
    }
}

void TAntialiaser::PaintPoint(std::int32_t i, std::int32_t j, void* tag)
{
    if (!m_paint)
        return;
    const float dist = std::sqrt(Cell(i, j));
    // With size 1 and softness 1, a distance of 0.9 gives (0.5 + 1 - 0.9) / 1 = 0.6. With softness
    // 0 the first two branches cover every distance, so the division by it is not reached.
    const float half = static_cast<float>(m_size) / 2.0f;
    float weight;
    if (dist < half)
        weight = 1.0f;
    else if (dist >= half + m_softness)
        return;
    else
        weight = (half + m_softness - dist) / m_softness;
    m_paint(m_originX + i - m_centre, m_originY + j - m_centre, weight, tag);
}

void TAntialiaser::ProcessNextPoint(TFloatingPoint point, void* tag)
{
    const std::int32_t ix = TruncSaturate32(point.x);
    const std::int32_t iy = TruncSaturate32(point.y);
    if (!m_hasPrevious) {
        m_hasPrevious = true;
        m_originX = ix;
        m_originY = iy;
        ComputeNewWeights(point);
        return;
    }
    const std::int64_t dx = static_cast<std::int64_t>(ix) - m_originX;
    const std::int64_t dy = static_cast<std::int64_t>(iy) - m_originY;
    if (dx == 0 && dy == 0) {
        ComputeNewWeights(point);
        return;
    }
    const std::int32_t last = m_n - 1;
    if (dx > 0) {
        for (std::int32_t j = 0; j < m_n; ++j) {
            PaintPoint(0, j, tag);
            for (std::int32_t i = 0; i < last; ++i)
                Cell(i, j) = Cell(i + 1, j);
            Cell(last, j) = m_emptyValue;
        }
    } else if (dx < 0) {
        for (std::int32_t j = 0; j < m_n; ++j) {
            PaintPoint(last, j, tag);
            for (std::int32_t i = last; i > 0; --i)
                Cell(i, j) = Cell(i - 1, j);
            Cell(0, j) = m_emptyValue;
        }
    }
    // The origin moves only after the leaving column is painted, because PaintPoint derives the
    // pixel from it. The point is merged here, before the row step, so that a row about to leave
    // still counts it.
    if (dx != 0) {
        m_originX = ix;
        ComputeNewWeights(point);
    }
    if (dy > 0) {
        for (std::int32_t i = 0; i < m_n; ++i) {
            PaintPoint(i, 0, tag);
            for (std::int32_t j = 0; j < last; ++j)
                Cell(i, j) = Cell(i, j + 1);
            Cell(i, last) = m_emptyValue;
        }
    } else if (dy < 0) {
        for (std::int32_t i = 0; i < m_n; ++i) {
            PaintPoint(i, last, tag);
            for (std::int32_t j = last; j > 0; --j)
                Cell(i, j) = Cell(i, j - 1);
            Cell(i, 0) = m_emptyValue;
        }
    }
    m_originY = iy;
    ComputeNewWeights(point);
}

void TAntialiaser::Finalize(void* tag)
{
    for (std::int32_t j = 0; j < m_n; ++j) {
        for (std::int32_t i = 0; i < m_n; ++i)
            PaintPoint(i, j, tag);
    }
}
