// The rules of free-drag, apart from widgets: which names are items, what is carried and with
// which grab offset, and where a put-down item is pushed back inside the block rectangle.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace MoveRules {

inline const char* const NoItem = "null_widget";

// The start (left or top) that puts a span of `size` inside the block's span: the far edge first,
// then the near one, so a span larger than the block ends at its near edge.
double PushInside(double start, double size, double blockStart, double blockSize);

class TBoard {
public:
    void SetItems(std::vector<std::string> items) { m_items = std::move(items); }
    const std::vector<std::string>& Items() const { return m_items; }
    // Whether the name is one of the items (exact case).
    bool Apretain(const std::string& name) const;

    // The item carried, "null_widget" when none.
    const std::string& Dragged() const { return m_dragged; }
    bool Dragging() const { return m_dragging; }
    bool Carries() const { return m_dragged != NoItem; }
    std::int32_t GrabDx() const { return m_grabDx; }
    std::int32_t GrabDy() const { return m_grabDy; }
    // Takes the item up with its anchor's offset from the cursor.
    void BringOn(const std::string& name, std::int32_t dx, std::int32_t dy);
    // Nothing carried any more.
    void TakeOff();
    // Forgets the carried name only; the dragging flag stays.
    void ClearDragged() { m_dragged = NoItem; }

private:
    std::vector<std::string> m_items;
    std::string m_dragged = NoItem;
    std::int32_t m_grabDx = 0;
    std::int32_t m_grabDy = 0;
    bool m_dragging = false;
};

}  // namespace MoveRules
