// Properties by name for one widget class: a hash table from the exact name to a getter and a
// setter. A class looks its own names up first and passes the rest to its base, so a subclass
// only lists what it adds or replaces. Writes through the table never throw: a value that does
// not convert leaves the property as it was.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "foundation/core/Diagnostics.h"
#include "foundation/core/Error.h"
#include "foundation/core/Variant.h"

template <class TWidget>
class TPropertyTable {
public:
    using TGetter = TVariant (*)(TWidget& widget);
    using TSetter = void (*)(TWidget& widget, const TVariant& value);
    struct TEntry {
        std::string_view Name;  // a literal: the table keeps the view
        TGetter Get = nullptr;  // nullptr: write-only here, reads go on to the base
        TSetter Set = nullptr;  // nullptr: read-only here, writes go on to the base
    };

    TPropertyTable(std::initializer_list<TEntry> entries)
    {
        for (const TEntry& entry : entries)
            m_entries.emplace(entry.Name, entry);
    }

    const TEntry* Find(std::string_view name) const
    {
        auto it = m_entries.find(name);
        return it == m_entries.end() ? nullptr : &it->second;
    }

    // True when the table reads the name; `value` then holds the result.
    bool Read(TWidget& widget, std::string_view name, TVariant& value) const
    {
        const TEntry* entry = Find(name);
        if (!entry || !entry->Get)
            return false;
        value = entry->Get(widget);
        return true;
    }

    // True when the table writes the name, also when the value did not convert.
    bool Write(TWidget& widget, std::string_view name, const TVariant& value) const
    {
        const TEntry* entry = Find(name);
        if (!entry || !entry->Set)
            return false;
        try {
            entry->Set(widget, value);
        } catch (const EConvertError&) {
            // A value that does not convert is discarded by design; the property keeps its value.
        } catch (...) {
            Diagnostics::Warning("property '" + std::string(name) + "': " + Diagnostics::CurrentExceptionText());
        }
        return true;
    }

private:
    std::unordered_map<std::string_view, TEntry> m_entries;
};
