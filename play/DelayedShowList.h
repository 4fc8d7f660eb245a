// The play screen's delayed showings: widgets to show or hide, and close-up views to open, once
// their delay has passed in the level's frames. The list only counts down; what a due entry does
// is the screen's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "widgets/core/WidgetInterfaces.h"

struct TDelayedShowObject {
    IWidgetPtr Widget;
    bool Visible = true;
    // Time left (ms); the entry is done once it is 0 or below.
    std::int32_t Delay = 0;
    // The widget is a close-up view, opened by name.
    bool IsApproach = false;
};

class TDelayedShowList {
public:
    using TDue = std::function<void(const TDelayedShowObject&)>;

    // Nothing for an empty widget.
    void Add(const IWidgetPtr& widget, bool visible, std::int32_t delay, bool isApproach);
    // Every pending entry, in the order added, loses the elapsed time; one that reaches 0 or below
    // goes to `due`, once. `due` may add entries (they count down in the same walk) or clear the list.
    void Update(std::int32_t elapsed, const TDue& due);
    // A level is prepared or the screen closes: nothing pending fires any more.
    void Clear() { m_entries.clear(); }
    // Entries still to fire.
    std::size_t Pending() const;

private:
    std::vector<TDelayedShowObject> m_entries;
};
