#include "play/DelayedShowList.h"

#include <algorithm>

namespace {

bool IsPending(const TDelayedShowObject& entry)
{
    return entry.Widget && entry.Delay > 0;
}

}  // namespace

void TDelayedShowList::Add(const IWidgetPtr& widget, bool visible, std::int32_t delay, bool isApproach)
{
    if (widget)
        m_entries.push_back({widget, visible, delay, isApproach});
}

void TDelayedShowList::Update(std::int32_t elapsed, const TDue& due)
{
    // By index with the live size: a showing may add entries, or clear the list.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        TDelayedShowObject& entry = m_entries[i];
        if (!IsPending(entry))
            continue;
        entry.Delay = entry.Delay > elapsed ? entry.Delay - elapsed : 0;
        if (entry.Delay > 0)
            continue;
        const TDelayedShowObject fired = entry;  // `due` may reallocate the list
        if (due)
            due(fired);
    }
    // Done entries are dropped, so the widgets they held are let go.
    std::erase_if(m_entries, [](const TDelayedShowObject& entry) { return !IsPending(entry); });
}

std::size_t TDelayedShowList::Pending() const
{
    return static_cast<std::size_t>(std::count_if(m_entries.begin(), m_entries.end(), IsPending));
}
