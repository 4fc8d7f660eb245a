// The engine parameters: named Variants, names compared without regard to ASCII case, kept in
// the order first added. Mirrors Replace and GetParamValue of the parameter collection.
// TODO: replace with TParamCollection once the foundation offers it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "foundation/Strings.h"
#include "foundation/Variant.h"

class TEngineParamStore {
public:
    // Replaces the value of the parameter of that name (keeping its first name and place), or appends it.
    void Replace(const std::string& name, const TVariant& value)
    {
        for (auto& item : m_items)
            if (SameText(item.first, name)) {
                item.second = value;
                return;
            }
        m_items.emplace_back(name, value);
    }
    // The stored value, whatever it is; def only when there is no parameter of that name.
    TVariant GetParamValue(const std::string& name, const TVariant& def) const
    {
        for (const auto& item : m_items)
            if (SameText(item.first, name))
                return item.second;
        return def;
    }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    void Clear() { m_items.clear(); }

private:
    std::vector<std::pair<std::string, TVariant>> m_items;
};
