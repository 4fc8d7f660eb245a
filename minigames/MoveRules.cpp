/*
 * Holds which item is carried and at what grab offset, and computes where a dropped span goes; it
 * moves no widget itself.
 */
#include "minigames/MoveRules.h"

#include <algorithm>

namespace MoveRules {

double PushInside(double start, double size, double blockStart, double blockSize)
{
    // In a block from 100 to 300, a span of 50 at 280 moves to 250.
    if (start + size > blockStart + blockSize)
        start = blockStart + blockSize - size;
    if (start < blockStart)
        start = blockStart;
    return start;
}

bool TBoard::Apretain(const std::string& name) const
{
    return std::find(m_items.begin(), m_items.end(), name) != m_items.end();
}

void TBoard::BringOn(const std::string& name, std::int32_t dx, std::int32_t dy)
{
    m_dragged = name;
    m_grabDx = dx;
    m_grabDy = dy;
    m_dragging = true;
}

void TBoard::TakeOff()
{
    m_dragged = NoItem;
    m_dragging = false;
}

}  // namespace MoveRules
