// One declaration per attribute of a widget kind: its name, where its value lives (a field, or a
// getter and setter), its default, when it is saved, and whether it is a readable and writable
// property. A kind's list of declarations drives its load, save, property reads and writes and
// the list of its names:
//
//   static const TAttributeList<TRoot> list(&Base::Attributes(), {
//       TAttribute<W, std::int32_t>("z").Field(&W::m_z).Default(0).Saved(ESaved::WhenChanged)
//           .Property(&W::GetZ, &W::SetZ),
//       TAttribute<W, double>("left").Property(&W::GetLeft),   // a property only, never stored
//   });
//
// A list holds one kind's own declarations and points at its base kind's list: property reads
// and writes and the names go down that chain, the kind's own first, so a kind lists only what
// it adds or replaces; load and save visit one list's declarations in order (each kind's DoLoad
// and DoSave call their base first). A declaration with a field (or `Loads`) is loaded, one
// with a save rule other than `Never` is saved. A property write whose value does not convert
// leaves the property as it was and is discarded, unless the declaration `RaisesConversionErrors`
// and no kind on the way down the chain swallows every error (`EWriteErrors::Swallowed`); any
// other failure of a setter goes up to the widget's SetPropertyValue, which reports it with the
// widget's path. Names compare exactly. TRoot is the root of the kinds sharing lists; W, the
// declaring kind, derives from it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/core/Error.h"
#include "foundation/core/Types.h"
#include "foundation/core/Variant.h"
#include "foundation/objects/Attributes.h"
#include "foundation/storage/HierStorage.h"
#include "foundation/text/Utf8.h"
#include "widgets/core/WidgetsInternal.h"

// When an attribute is written by Save. `WhenChanged` writes it when the value differs from the
// declared default; otherwise (as with a `SavedIf` condition that does not hold) an attribute
// already present in the element is only brought up to date.
enum class ESaved { Never, Always, WhenChanged };

// A written value that does not convert, of a declaration whose conversion errors reach the writer
// (`RaisesConversionErrors`); the widget's SetPropertyValue passes it on with the property's place.
class EPropertyConvertError : public EConvertError {
public:
    using EConvertError::EConvertError;
};

// What a kind's property writes do with errors: as each declaration says, or swallow every one,
// those of the names the kind passes on to its base kinds included.
enum class EWriteErrors { AsDeclared, Swallowed };

// Where a property is answered in the widget base's lookup: before or after the aliases and
// extra parameters (only the widget base has names after them).
enum class EPropertyOrder { First, AfterAliases };

// The text forms of the storage attributes and the property conversions, by value type.
// std::uint8_t is a level 0..255 (clamped on load and write); TRGBQuad a colour.
template <class T>
struct TAttributeValue;

template <>
struct TAttributeValue<bool> {
    static bool Load(const IHierStoragePtr& s, const std::string& n, bool def)
    {
        return EngineGeneralClasses::GetBoolAttr(s, n, def);
    }
    static void Save(const IHierStoragePtr& s, const std::string& n, bool v, bool write)
    {
        EngineGeneralClasses::PutBoolAttr(s, n, v, write);
    }
    static TVariant ToVariant(bool v) { return TVariant(v); }
    static bool FromVariant(const TVariant& v) { return v.AsBoolean(); }
};

template <>
struct TAttributeValue<std::int32_t> {
    static std::int32_t Load(const IHierStoragePtr& s, const std::string& n, std::int32_t def)
    {
        return EngineGeneralClasses::GetIntAttr(s, n, def);
    }
    static void Save(const IHierStoragePtr& s, const std::string& n, std::int32_t v, bool write)
    {
        EngineGeneralClasses::PutIntAttr(s, n, v, write);
    }
    static TVariant ToVariant(std::int32_t v) { return TVariant(v); }
    static std::int32_t FromVariant(const TVariant& v) { return v.AsInteger(); }
};

template <>
struct TAttributeValue<std::uint8_t> {
    static std::uint8_t Load(const IHierStoragePtr& s, const std::string& n, std::uint8_t def)
    {
        return static_cast<std::uint8_t>(std::clamp(EngineGeneralClasses::GetIntAttr(s, n, def), 0, 255));
    }
    static void Save(const IHierStoragePtr& s, const std::string& n, std::uint8_t v, bool write)
    {
        EngineGeneralClasses::PutIntAttr(s, n, v, write);
    }
    static TVariant ToVariant(std::uint8_t v) { return TVariant(v); }
    static std::uint8_t FromVariant(const TVariant& v)
    {
        return static_cast<std::uint8_t>(std::clamp(v.AsInteger(), 0, 255));
    }
};

template <>
struct TAttributeValue<double> {
    static double Load(const IHierStoragePtr& s, const std::string& n, double def)
    {
        return EngineGeneralClasses::GetFloatAttr(s, n, def);
    }
    static void Save(const IHierStoragePtr& s, const std::string& n, double v, bool write)
    {
        EngineGeneralClasses::PutFloatAttr(s, n, v, write);
    }
    static TVariant ToVariant(double v) { return TVariant(v); }
    static double FromVariant(const TVariant& v) { return VarToFloat(v); }
};

template <>
struct TAttributeValue<std::string> {
    static std::string Load(const IHierStoragePtr& s, const std::string& n, const std::string& def)
    {
        return EngineGeneralClasses::GetStrAttr(s, n, def);
    }
    static void Save(const IHierStoragePtr& s, const std::string& n, const std::string& v, bool write)
    {
        EngineGeneralClasses::PutStrAttr(s, n, v, write);
    }
    static TVariant ToVariant(const std::string& v) { return TVariant(v); }
    static std::string FromVariant(const TVariant& v) { return VarToStr(v); }
};

template <>
struct TAttributeValue<TRGBQuad> {
    static TRGBQuad Load(const IHierStoragePtr& s, const std::string& n, TRGBQuad def)
    {
        return EngineGeneralClasses::GetColorAttr(s, n, ColorToARGB(def));
    }
    static void Save(const IHierStoragePtr& s, const std::string& n, TRGBQuad v, bool write)
    {
        EngineGeneralClasses::PutColorAttr(s, n, v, write);
    }
    static TVariant ToVariant(TRGBQuad v) { return WidgetsInternal::ColorValue(v); }
    static TRGBQuad FromVariant(const TVariant& v) { return WidgetsInternal::ColorFromValue(v); }
};

template <>
struct TAttributeValue<std::u16string> {
    // With its language references expanded.
    static std::u16string Load(const IHierStoragePtr& s, const std::string& n, const std::u16string& def)
    {
        return EngineGeneralClasses::GetMLStrAttr(s, n, UTF8Encode(def));
    }
    static void Save(const IHierStoragePtr& s, const std::string& n, const std::u16string& v, bool write)
    {
        EngineGeneralClasses::PutStrAttr(s, n, UTF8Encode(v), write);
    }
    static TVariant ToVariant(const std::u16string& v) { return TVariant(v); }
    static std::u16string FromVariant(const TVariant& v) { return v.AsWideString(); }
};

// One attribute or property, type-erased over the root kind R: what a list keeps.
template <class R>
struct TAttributeEntry {
    std::string Name;
    EPropertyOrder Order = EPropertyOrder::First;
    std::function<void(R&, const IHierStoragePtr&)> Load;  // empty: never loaded
    std::function<void(R&, const IHierStoragePtr&)> Save;  // empty: never saved
    std::function<TVariant(R&)> Read;                      // empty: not readable here
    std::function<void(R&, const TVariant&)> Write;        // empty: not writable here
    std::function<bool(R&)> Answers;                       // empty: always; else reads only while it holds
    bool Raises = false;                                   // a value that does not convert reaches the writer
};

// The declaration of one attribute of kind W with value type T; converts to a list's entry.
template <class W, class T>
class TAttribute {
public:
    using TGetter = std::function<T(W&)>;
    using TSetter = std::function<void(W&, T)>;

    explicit TAttribute(std::string name) : m_name(std::move(name)) {}

    // The field load stores into and save takes from (and the property's, with FieldProperty).
    TAttribute& Field(T W::*field)
    {
        m_field = field;
        return *this;
    }
    // The value of a missing or unreadable attribute; `WhenChanged` compares with it.
    TAttribute& Default(T value)
    {
        m_default = std::move(value);
        return *this;
    }
    // A load default that depends on the widget or on other attributes of the element.
    TAttribute& LoadDefault(std::function<T(W&, const IHierStoragePtr&)> value)
    {
        m_loadDefault = std::move(value);
        return *this;
    }
    TAttribute& Saved(ESaved saved)
    {
        m_saved = saved;
        return *this;
    }
    // Saved with a condition of its own (written when it holds, otherwise only brought up to date).
    TAttribute& SavedIf(std::function<bool(W&)> condition)
    {
        m_saved = ESaved::Always;
        m_saveCondition = std::move(condition);
        return *this;
    }
    // Load stores through this instead of the field.
    TAttribute& Loads(TSetter store)
    {
        m_load = std::move(store);
        return *this;
    }
    // Never loaded, although it has a field (a value the element cannot set).
    TAttribute& NotLoaded()
    {
        m_notLoaded = true;
        return *this;
    }
    // Save takes the value from this instead of the field.
    TAttribute& SavesFrom(TGetter source)
    {
        m_saveFrom = std::move(source);
        return *this;
    }
    // Saved by a function of its own (several attributes written together, in this place).
    TAttribute& SavesWith(std::function<void(W&, const IHierStoragePtr&)> save)
    {
        m_saveWith = std::move(save);
        return *this;
    }
    // An enumeration stored as one of the slash-prefixed names ("/a/b/c"). T is an enumeration
    // (a written ordinal outside the names does not convert) or std::int32_t (kept unchecked).
    TAttribute& Names(std::string names)
    {
        static_assert(std::is_enum_v<T> || std::is_same_v<T, std::int32_t>, "enumerations only");
        m_enumNames = std::move(names);
        return *this;
    }

    // The property: read through the getter, written through the setter (member functions or
    // callables of W).
    template <class G, class S>
    TAttribute& Property(G getter, S setter)
    {
        m_read = Getter(getter);
        m_write = Setter(setter);
        return *this;
    }
    // A read-only property (writes go on to the base kind).
    template <class G>
    TAttribute& Property(G getter)
    {
        m_read = Getter(getter);
        return *this;
    }
    // A property that reads and writes the field itself.
    TAttribute& FieldProperty()
    {
        m_fieldRead = m_fieldWrite = true;
        return *this;
    }
    // A write-only property (reads go on to the base kind).
    template <class S>
    TAttribute& WriteOnly(S setter)
    {
        m_write = Setter(setter);
        return *this;
    }
    // A property whose read or write takes the Variant itself (a conversion of its own).
    TAttribute& ReadsVariant(std::function<TVariant(W&)> read)
    {
        m_readVariant = std::move(read);
        return *this;
    }
    TAttribute& WritesVariant(std::function<void(W&, const TVariant&)> write)
    {
        m_writeVariant = std::move(write);
        return *this;
    }
    // Answered after the aliases and extra parameters (the widget base's second group).
    TAttribute& AfterAliases()
    {
        m_order = EPropertyOrder::AfterAliases;
        return *this;
    }
    // A written value that does not convert reaches the writer instead of being discarded.
    TAttribute& RaisesConversionErrors()
    {
        m_raises = true;
        return *this;
    }

    template <class R>
    operator TAttributeEntry<R>() const
    {
        static_assert(std::is_base_of_v<R, W>, "the declaring kind derives from the list's root");
        TAttributeEntry<R> entry;
        entry.Name = m_name;
        entry.Order = m_order;
        entry.Raises = m_raises;
        const std::string name = m_name;
        const T def = m_default;
        const std::string enumNames = m_enumNames;
        T W::*field = m_field;
        if (!m_notLoaded && (m_load || field)) {
            TSetter store = m_load;
            auto loadDefault = m_loadDefault;
            entry.Load = [name, def, enumNames, field, store, loadDefault](R& r, const IHierStoragePtr& s) {
                W& w = static_cast<W&>(r);
                const T fallback = loadDefault ? loadDefault(w, s) : def;
                T value = LoadValue(s, name, fallback, enumNames);
                if (store)
                    store(w, std::move(value));
                else
                    w.*field = std::move(value);
            };
        }
        TGetter source = m_saveFrom;
        if (!source && field)
            source = [field](W& w) { return w.*field; };
        if (m_saveWith) {
            auto save = m_saveWith;
            entry.Save = [save](R& r, const IHierStoragePtr& s) { save(static_cast<W&>(r), s); };
        } else if (m_saved != ESaved::Never && source) {
            const ESaved saved = m_saved;
            auto condition = m_saveCondition;
            entry.Save = [name, def, enumNames, saved, source, condition](R& r, const IHierStoragePtr& s) {
                W& w = static_cast<W&>(r);
                T value = source(w);
                bool write = saved == ESaved::Always;
                if (condition)
                    write = condition(w);
                else if (saved == ESaved::WhenChanged)
                    write = !(value == def);
                SaveValue(s, name, value, write, enumNames);
            };
        }
        if (m_readVariant) {
            auto read = m_readVariant;
            entry.Read = [read](R& r) { return read(static_cast<W&>(r)); };
        } else if (m_read) {
            TGetter read = m_read;
            entry.Read = [read](R& r) { return ToVariant(read(static_cast<W&>(r))); };
        } else if (m_fieldRead && field) {
            entry.Read = [field](R& r) { return ToVariant(static_cast<W&>(r).*field); };
        }
        const int last = static_cast<int>(std::count(enumNames.begin(), enumNames.end(), '/')) - 1;
        if (m_writeVariant) {
            auto write = m_writeVariant;
            entry.Write = [write](R& r, const TVariant& v) { write(static_cast<W&>(r), v); };
        } else if (m_write) {
            TSetter write = m_write;
            entry.Write = [write, last](R& r, const TVariant& v) { write(static_cast<W&>(r), FromVariant(v, last)); };
        } else if (m_fieldWrite && field) {
            entry.Write = [field, last](R& r, const TVariant& v) { static_cast<W&>(r).*field = FromVariant(v, last); };
        }
        return entry;
    }

private:
    static TVariant ToVariant(const T& value)
    {
        if constexpr (std::is_enum_v<T>)
            return TVariant(static_cast<std::int32_t>(value));
        else
            return TAttributeValue<T>::ToVariant(value);
    }
    static T FromVariant(const TVariant& value, [[maybe_unused]] int last)
    {
        if constexpr (std::is_enum_v<T>)
            return static_cast<T>(WidgetsInternal::OrdinalFromValue(value, last));
        else
            return TAttributeValue<T>::FromVariant(value);
    }
    static T LoadValue(const IHierStoragePtr& s, const std::string& name, const T& def, const std::string& names)
    {
        if constexpr (std::is_enum_v<T>) {
            return static_cast<T>(EngineGeneralClasses::GetEnumAttr(s, name, names, static_cast<int>(def)));
        } else {
            if constexpr (std::is_same_v<T, std::int32_t>) {
                if (!names.empty())
                    return EngineGeneralClasses::GetEnumAttr(s, name, names, def);
            }
            return TAttributeValue<T>::Load(s, name, def);
        }
    }
    static void SaveValue(const IHierStoragePtr& s, const std::string& name, const T& value, bool write,
                          const std::string& names)
    {
        if constexpr (std::is_enum_v<T>) {
            EngineGeneralClasses::PutEnumAttr(s, name, names, static_cast<int>(value), write);
        } else {
            if constexpr (std::is_same_v<T, std::int32_t>) {
                if (!names.empty()) {
                    EngineGeneralClasses::PutEnumAttr(s, name, names, value, write);
                    return;
                }
            }
            TAttributeValue<T>::Save(s, name, value, write);
        }
    }
    template <class G>
    static TGetter Getter(G getter)
    {
        if constexpr (std::is_member_function_pointer_v<G>)
            return [getter](W& w) { return static_cast<T>((w.*getter)()); };
        else
            return TGetter(getter);
    }
    template <class S>
    static TSetter Setter(S setter)
    {
        if constexpr (std::is_member_function_pointer_v<S>)
            return [setter](W& w, T v) { (w.*setter)(std::move(v)); };
        else
            return TSetter(setter);
    }

    std::string m_name;
    T W::*m_field = nullptr;
    T m_default{};
    std::function<T(W&, const IHierStoragePtr&)> m_loadDefault;
    ESaved m_saved = ESaved::Never;
    std::function<bool(W&)> m_saveCondition;
    TSetter m_load;
    bool m_notLoaded = false;
    TGetter m_saveFrom;
    std::function<void(W&, const IHierStoragePtr&)> m_saveWith;
    std::string m_enumNames;
    TGetter m_read;
    TSetter m_write;
    bool m_fieldRead = false;
    bool m_fieldWrite = false;
    std::function<TVariant(W&)> m_readVariant;
    std::function<void(W&, const TVariant&)> m_writeVariant;
    EPropertyOrder m_order = EPropertyOrder::First;
    bool m_raises = false;
};

// A property that is no attribute, answered by a Variant getter and setter of kind W; with
// `Answers`, read only while it holds (otherwise the name is looked up further). With `Load`
// and `Save` it is also stored by functions of its own.
template <class W>
struct TPropertyEntry {
    std::string Name;
    std::function<TVariant(W&)> Read;
    std::function<void(W&, const TVariant&)> Write = nullptr;
    EPropertyOrder Order = EPropertyOrder::First;
    std::function<bool(W&)> Answers = nullptr;
    std::function<void(W&, const IHierStoragePtr&)> Load = nullptr;
    std::function<void(W&, const IHierStoragePtr&)> Save = nullptr;

    template <class R>
    operator TAttributeEntry<R>() const
    {
        TAttributeEntry<R> entry;
        entry.Name = Name;
        entry.Order = Order;
        if (Read) {
            auto read = Read;
            entry.Read = [read](R& r) { return read(static_cast<W&>(r)); };
        }
        if (Write) {
            auto write = Write;
            entry.Write = [write](R& r, const TVariant& v) { write(static_cast<W&>(r), v); };
        }
        if (Answers) {
            auto answers = Answers;
            entry.Answers = [answers](R& r) { return answers(static_cast<W&>(r)); };
        }
        if (Load) {
            auto load = Load;
            entry.Load = [load](R& r, const IHierStoragePtr& s) { load(static_cast<W&>(r), s); };
        }
        if (Save) {
            auto save = Save;
            entry.Save = [save](R& r, const IHierStoragePtr& s) { save(static_cast<W&>(r), s); };
        }
        return entry;
    }
};

// An attribute or child element stored by functions of kind W of its own (a child element, a
// text made of several fields); no property.
template <class W>
struct TStoredEntry {
    std::string Name;
    std::function<void(W&, const IHierStoragePtr&)> Load;
    std::function<void(W&, const IHierStoragePtr&)> Save;

    template <class R>
    operator TAttributeEntry<R>() const
    {
        TAttributeEntry<R> entry;
        entry.Name = Name;
        if (Load) {
            auto load = Load;
            entry.Load = [load](R& r, const IHierStoragePtr& s) { load(static_cast<W&>(r), s); };
        }
        if (Save) {
            auto save = Save;
            entry.Save = [save](R& r, const IHierStoragePtr& s) { save(static_cast<W&>(r), s); };
        }
        return entry;
    }
};

// The declarations of one kind and the list of its base kind.
template <class R>
class TAttributeList {
public:
    TAttributeList(const TAttributeList* base, std::initializer_list<TAttributeEntry<R>> entries,
                   EWriteErrors errors = EWriteErrors::AsDeclared)
        : m_base(base), m_entries(entries), m_errors(errors)
    {
        for (const TAttributeEntry<R>& entry : m_entries)
            m_byName.emplace(entry.Name, &entry);
    }
    TAttributeList(const TAttributeList&) = delete;
    TAttributeList& operator=(const TAttributeList&) = delete;

    // This kind's loaded declarations in list order; the storage must exist.
    void Load(R& widget, const IHierStoragePtr& storage) const
    {
        for (const TAttributeEntry<R>& entry : m_entries) {
            if (entry.Load)
                entry.Load(widget, storage);
        }
    }
    void Save(R& widget, const IHierStoragePtr& storage) const
    {
        for (const TAttributeEntry<R>& entry : m_entries) {
            if (entry.Save)
                entry.Save(widget, storage);
        }
    }

    // True when this kind or a base kind reads the name in that place of the lookup; `value`
    // then holds it. The first declaration of the name down the chain decides.
    bool Read(R& widget, std::string_view name, TVariant& value, EPropertyOrder order = EPropertyOrder::First) const
    {
        for (const TAttributeList* list = this; list; list = list->m_base) {
            const TAttributeEntry<R>* entry = list->FindOwn(name);
            if (entry && entry->Read && (!entry->Answers || entry->Answers(widget))) {
                if (entry->Order != order)
                    return false;
                value = entry->Read(widget);
                return true;
            }
        }
        return false;
    }

    // True when this kind or a base kind writes the name, also when the value did not convert
    // (the property then keeps its value). That conversion error is discarded, or thrown as an
    // EPropertyConvertError for a declaration that raises it when no list from this one down to the
    // declaring one swallows every error. Any other failure of a setter reaches the caller: the
    // widget's SetPropertyValue reports it with the widget's path.
    bool Write(R& widget, std::string_view name, const TVariant& value,
               EPropertyOrder order = EPropertyOrder::First) const
    {
        bool swallowed = false;
        for (const TAttributeList* list = this; list; list = list->m_base) {
            swallowed = swallowed || list->m_errors == EWriteErrors::Swallowed;
            const TAttributeEntry<R>* entry = list->FindOwn(name);
            if (!entry || !entry->Write)
                continue;
            if (entry->Order != order)
                return false;
            try {
                entry->Write(widget, value);
            } catch (const EConvertError& error) {
                if (entry->Raises && !swallowed)
                    throw EPropertyConvertError(error.what());
            }
            return true;
        }
        return false;
    }

    // The names declared by this kind and its bases, each once, the kind's own first.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const TAttributeList* list = this; list; list = list->m_base) {
            for (const TAttributeEntry<R>& entry : list->m_entries) {
                if (std::find(names.begin(), names.end(), entry.Name) == names.end())
                    names.push_back(entry.Name);
            }
        }
        return names;
    }

    // This kind's own declaration of the name, or nothing.
    const TAttributeEntry<R>* FindOwn(std::string_view name) const
    {
        auto it = m_byName.find(name);
        return it == m_byName.end() ? nullptr : it->second;
    }

private:
    struct THash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    const TAttributeList* m_base;
    std::vector<TAttributeEntry<R>> m_entries;
    EWriteErrors m_errors;
    std::unordered_map<std::string, const TAttributeEntry<R>*, THash, std::equal_to<>> m_byName;
};
