// What the title's keyed collections (scene data, story data, participants) share: items under
// their names (case ignored) with a taken name refused, and one item loaded per child of the item
// tag, a dropped namesake reported with the place being loaded.
#pragma once

#include "foundation/core/Diagnostics.h"
#include "foundation/objects/BaseCollection.h"
#include "foundation/storage/HierStorage.h"
#include "model/LoadSourceScope.h"

#include <limits>
#include <memory>
#include <string>

namespace NamedItems {

// Appends under the item's name; nothing, or a name the items already hold, is refused.
template <class IItem>
bool Add(TInterfaceCollection& items, const std::shared_ptr<IItem>& item)
{
    if (!item)
        return false;
    const std::string name = item->GetName();
    if (items.KeyExist(name))
        return false;
    items.Add(item, false, name);
    return true;
}

// Add for a loaded item: one whose name is taken is dropped with one warning.
template <class IItem>
void AddLoaded(TInterfaceCollection& items, const std::shared_ptr<IItem>& item, const std::string& itemTag)
{
    if (item && !Add(items, item))
        ReportTakenName(itemTag, item->GetName());
}

// Calls loadChild with each child of the item tag, in document order; past `limit` children the
// rest are left, with one warning naming the place and the count.
template <class TLoadChild>
void ForEachChild(const IHierStoragePtr& storage, const std::string& itemTag, TLoadChild&& loadChild,
                  int limit = std::numeric_limits<int>::max())
{
    if (!storage)
        return;
    int count = storage->GetElementCount(itemTag);
    if (count > limit) {
        Diagnostics::Warning(TLoadSourceScope::Describe("holds " + std::to_string(count) + " \"" + itemTag +
                                                        "\" elements; only the first " + std::to_string(limit) +
                                                        " are read"));
        count = limit;
    }
    for (int i = 0; i < count; ++i) {
        if (IHierStoragePtr child = storage->GetElement(itemTag, i))
            loadChild(child);
    }
}

}  // namespace NamedItems
