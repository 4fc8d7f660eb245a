/*
 * Gives widgets their named properties, clock, attached function, paths and sounds. A property
 * name is tried as a path, then against the first attributes, the aliases, the extra parameters,
 * the late attributes and last the base class; reads and writes keep the same order. Init links
 * the owner, applies the redefined parameters and prepares the function. Each Update then advances
 * the clock, feeds property values to the function and writes its outputs back as properties. Done
 * drops the owner, after which lookups that go through it find nothing.
 */
#include "widgets/core/AbstractWidget.h"

#include "engine/IEngine.h"
#include "engine/SoundDefinitions.h"
#include "engine/Surface.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Error.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/objects/Params.h"
#include "widgets/core/WidgetsInternal.h"
#include "foundation/text/Routines.h"
#include "functions/FunctionInterfaces.h"
#include "widgets/core/WidgetCollection.h"
#include "widgets/core/WidgetRoutines.h"

#include <algorithm>

using namespace EngineGeneralClasses;

namespace {

// Depth of alias and redefined-parameter resolution in progress; shared by every widget, so a
// cycle through several widgets is stopped as well.
int g_aliasDepth = 0;

// Counts one level of resolution for as long as it lives, so an early return or an exception also
// gives the level back. Exceeded() includes the guard itself: WidgetMaxAliasDepth levels run and
// the next is refused. Copying is barred because a copy would be uncounted without having been
// counted.
class TAliasDepth {
public:
    TAliasDepth() { ++g_aliasDepth; }
    ~TAliasDepth() { --g_aliasDepth; }
    TAliasDepth(const TAliasDepth&) = delete;
    TAliasDepth& operator=(const TAliasDepth&) = delete;
    bool Exceeded() const { return g_aliasDepth > WidgetMaxAliasDepth; }
};

bool IsUnassignedOrEmpty(const TVariant& value)
{
    // The number 0 and false are real values here; only an unassigned value or an empty text
    // counts as none.
    return value.IsUnassigned() || (value.IsString() && VarToStr(value).empty());
}

}  // namespace

// --- Creation and storage ------------------------------------------------------

void TAbstractWidget::CreateStructure()
{
    TPropertyObject::CreateStructure();
    m_tagName = "widget";
    m_currentTime = 0;
    m_timeToLive = 0;
    m_timeRate = 1.0;
    m_firstAfterUpdate = true;
    m_dirty = false;
    m_updated = false;
}

void TAbstractWidget::Unload()
{
    WakeQuiet();
    TPropertyObject::Unload();
    m_extraParams.reset();
    m_sounds.reset();
    m_function.reset();
}

void TAbstractWidget::DoLoad(const IHierStoragePtr& storage)
{
    WakeQuiet();
    TPropertyObject::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TAbstractWidget::DoSave(const IHierStoragePtr& storage)
{
    TPropertyObject::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

void TAbstractWidget::LoadExtraParams(const IHierStoragePtr& storage)
{
    // The text has the form "\speed=3\label=Go", which gives two parameters with text values. An
    // empty attribute leaves the present parameters alone, any other replaces the whole set.
    std::string extra = GetStrAttr(storage, "extraparams", "");
    if (extra.empty())
        return;
    m_extraParams.reset();
    TTwoArrayOfString pairs;
    int count = Routines::LF_FormatToken(extra, pairs, '\\', '=');
    for (int i = 0; i < count && i < static_cast<int>(pairs.size()); ++i) {
        if (!pairs[static_cast<std::size_t>(i)][0].empty())
            AddProperty(pairs[static_cast<std::size_t>(i)][0], TVariant(pairs[static_cast<std::size_t>(i)][1]));
    }
}

void TAbstractWidget::SaveExtraParams(const IHierStoragePtr& storage)
{
    if (!m_extraParams || m_extraParams->GetCount() == 0)
        return;
    std::string text;
    for (int i = 0; i < m_extraParams->GetCount(); ++i) {
        // Writes a backslash before each name, the first included, which is the form
        // LoadExtraParams splits.
        if (IParamPtr param = m_extraParams->GetItems(TVariant(i)))
            text += "\\" + param->GetName() + "=" + VarToStr(param->GetValue());
    }
    PutStrAttr(storage, "extraparams", text, true);
}

void TAbstractWidget::LoadFunction(const IHierStoragePtr& storage)
{
    // A storage without the element leaves the widget's function as it is.
    if (storage->GetElementCount("function_widget") == 0)
        return;
    IInterfacePtr object = CreateByTypeAttrAndLoadItemFromSubStorage(storage, "function_widget", 0);
    m_function = Supports<IFunction>(object);
    if (!m_function) {
        IHierStoragePtr element = storage->GetElement("function_widget", 0);
        Diagnostics::Warning("widget '" + GetName() + "': \"function_widget\" of type '" +
                             GetStrAttr(element, "type", "") + "' is not a function; the widget has none");
    }
}

// --- Attributes and properties ---------------------------------------------------

const TWidgetAttributes& TAbstractWidget::AttributeList()
{
    using W = TAbstractWidget;
    using P = TPropertyEntry<W>;
    // Built once, on the first call, and shared. The null parent makes this the root list; a
    // subclass passes this list as the parent of its own, as the controls do.
    static const TWidgetAttributes list(nullptr, {
        // Stored, in the order of the element.
        TAttribute<W, bool>("paused").Field(&W::m_paused).Saved(ESaved::Always)
            .Property(&W::GetPaused, &W::SetPaused).AfterAliases(),
        // Loaded into the start time and the clock; the start time is saved, the clock is the property.
        TAttribute<W, std::int32_t>("currenttime")
            .Loads([](W& w, std::int32_t v) { w.m_startTime = w.m_currentTime = v; })
            .SavesFrom([](W& w) { return w.m_startTime; }).Saved(ESaved::WhenChanged)
            .Property(&W::GetCurrentTime, &W::SetCurrentTime),
        TAttribute<W, std::int32_t>("timetolive").Field(&W::m_timeToLive).Saved(ESaved::WhenChanged)
            .Property(&W::GetTimeToLive, &W::SetTimeToLive),
        TAttribute<W, double>("time_rate").Field(&W::m_timeRate).Default(1.0).Saved(ESaved::WhenChanged)
            .Property(&W::GetTimeRate, &W::SetTimeRate),
        TAttribute<W, std::string>("aliases").Field(&W::m_aliases).Saved(ESaved::WhenChanged),
        TAttribute<W, std::string>("redefinedparams").Field(&W::m_redefinedParams).Saved(ESaved::WhenChanged),
        TStoredEntry<W>{"extraparams", [](W& w, const IHierStoragePtr& s) { w.LoadExtraParams(s); },
                        [](W& w, const IHierStoragePtr& s) { w.SaveExtraParams(s); }},
        TStoredEntry<W>{"sounds",
                        [](W& w, const IHierStoragePtr& s) {
                            if (s->GetElementCount("sounds") > 0) {
                                // Filled before the widget gets it, so a load that throws leaves
                                // the old sounds in place.
                                auto sounds = TAbstractObject::Create<TSoundCollection>();
                                LoadItemFromSubStorage(sounds, s, "sounds", 0);
                                w.m_sounds = sounds;
                            }
                        },
                        [](W& w, const IHierStoragePtr& s) {
                            if (w.m_sounds)
                                SaveItemToSubStorage(w.m_sounds, s, "sounds");
                        }},
        TStoredEntry<W>{"function_widget", [](W& w, const IHierStoragePtr& s) { w.LoadFunction(s); },
                        [](W& w, const IHierStoragePtr& s) {
                            if (w.m_function)
                                SaveItemToSubStorage(w.m_function, s, "function_widget");
                        }},
        // Properties answered before the aliases and extra parameters, through the kind's accessors.
        TAttribute<W, double>("anchor_left").Property(&W::GetAnchorLeft, &W::SetAnchorLeft),
        TAttribute<W, double>("anchor_top").Property(&W::GetAnchorTop, &W::SetAnchorTop),
        TAttribute<W, std::uint8_t>("transparentlevel").Property(&W::GetTransparentLevel, &W::SetTransparentLevel),
        TAttribute<W, double>("left").Property(&W::GetLeft),
        TAttribute<W, double>("top").Property(&W::GetTop),
        TAttribute<W, std::int32_t>("width").Property(&W::GetWidth),
        TAttribute<W, std::int32_t>("height").Property(&W::GetHeight),
        P{"image", [](W& w) { return TVariant(IInterfacePtr(w.GetImage())); }},
        P{"mouse_x", [](W& w) { return TVariant(w.GetOwnerCursorPos().X); }},
        P{"mouse_y", [](W& w) { return TVariant(w.GetOwnerCursorPos().Y); }},
        // Properties answered after them, so an alias or extra parameter may override these.
        P{"owner", [](W& w) { return TVariant(IInterfacePtr(w.GetOwner())); }, nullptr, EPropertyOrder::AfterAliases},
        TAttribute<W, std::int32_t>("z").Property(&W::GetZ, &W::SetZ).AfterAliases(),
        TAttribute<W, bool>("visible").Property(&W::GetVisible, &W::SetVisible).AfterAliases(),
        TAttribute<W, bool>("enabled").Property(&W::GetEnabled, &W::SetEnabled).AfterAliases(),
        TAttribute<W, bool>("tabstop").Property(&W::GetTabStop, &W::SetTabStop).AfterAliases(),
        TAttribute<W, bool>("mousestop").Property(&W::GetMouseStop, &W::SetMouseStop).AfterAliases(),
        TAttribute<W, bool>("dead").Property(&W::GetDead, &W::SetDead).AfterAliases(),
    });
    return list;
}

// --- Properties ------------------------------------------------------------------

TVariant TAbstractWidget::GetPropertyValue(const std::string& name)
{
    // "panel/visible" asks the widget "panel" for "visible". A slash at the very end makes no
    // path, and the name is then looked up as it stands.
    std::size_t slash = name.find('/');
    if (slash != std::string::npos && slash + 1 < name.size()) {
        std::string first, rest;
        WidgetRoutines::SplitName(name, first, rest);
        IWidgetPtr widget = GetWidget(first);
        return widget ? widget->GetPropertyValue(rest) : TVariant::Null();
    }
    const TWidgetAttributes& attributes = Attributes();
    TVariant value;
    if (attributes.Read(*this, name, value, EPropertyOrder::First))
        return value;
    // An alias entry settles the read even when all its aliases came back empty; the extra
    // parameters and late attributes are then not asked.
    if (ReadAlias(name, value))
        return value;
    if (m_extraParams && m_extraParams->KeyExist(name))
        return m_extraParams->GetParamValue(name, TVariant::Null());
    if (attributes.Read(*this, name, value, EPropertyOrder::AfterAliases))
        return value;
    return TPropertyObject::GetPropertyValue(name);
}

void TAbstractWidget::SetPropertyValue(const std::string& name, const TVariant& value)
{
    // Woken before the write, whatever its outcome.
    WakeQuiet();
    try {
        // A caller must expect EConvertError: it is thrown from inside a handler, so the handlers
        // beside it do not swallow it.
        WritePropertyUnchecked(name, value);
    } catch (const EPropertyConvertError& error) {
        // The kind's own property that passes its conversion error on: it reaches the writer.
        throw EConvertError(WidgetRoutines::PropertyPlace(*this, name) + ": " + error.what());
    } catch (const EConvertError&) {
        // A value that does not convert is discarded; the property keeps its value.
    } catch (...) {
        Diagnostics::Warning("widget '" + GetFullName() + "': writing '" + name +
                             "' failed: " + Diagnostics::CurrentExceptionText());
    }
}

// An error a property passed on, discarded by a write through a path or an alias.
void TAbstractWidget::ReportDiscardedWrite(const std::string& name)
{
    // CurrentExceptionText reads the exception being handled, so this must be called from within a
    // catch block.
    Diagnostics::Warning("widget '" + GetFullName() + "': writing '" + name +
                         "' discarded: " + Diagnostics::CurrentExceptionText());
}

void TAbstractWidget::WritePropertyUnchecked(const std::string& name, const TVariant& value)
{
    std::size_t slash = name.find('/');
    if (slash != std::string::npos && slash + 1 < name.size()) {
        std::string first, rest;
        WidgetRoutines::SplitName(name, first, rest);
        // A path that leads to no widget drops the write without a message.
        if (IWidgetPtr widget = GetWidget(first)) {
            try {
                widget->SetPropertyValue(rest, value);
            } catch (const EConvertError&) {
                // The error ends here, so a bad value written through a path becomes a warning,
                // while the same write made directly on the target throws.
                ReportDiscardedWrite(name);
            }
        }
        return;
    }
    const TWidgetAttributes& attributes = Attributes();
    if (attributes.Write(*this, name, value, EPropertyOrder::First))
        return;
    if (WriteAlias(name, value))
        return;
    // A write changes an extra parameter that exists but does not create one; AddProperty does
    // that.
    if (m_extraParams && m_extraParams->KeyExist(name)) {
        m_extraParams->Replace(name, value);
        return;
    }
    if (attributes.Write(*this, name, value, EPropertyOrder::AfterAliases))
        return;
    TPropertyObject::SetPropertyValue(name, value);
}

const TAbstractWidget::TAliasEntry& TAbstractWidget::AliasEntry(const std::string& name, TAliasEntry& scratch)
{
    constexpr std::size_t maxEntries = 32;
    // The entries were parsed from m_aliasSource, so a changed alias text makes them all stale.
    // Names without an alias are kept too, with present false, which spares the text search when
    // they are read again.
    if (m_aliasSource != m_aliases) {
        m_aliasSource = m_aliases;
        m_aliasEntries.clear();
        // Never grown past this: an entry stays in place while nested reads add others.
        m_aliasEntries.reserve(maxEntries);
    }
    for (const TAliasEntry& entry : m_aliasEntries) {
        if (entry.name == name)
            return entry;
    }
    // When the cache is full the caller's scratch is filled instead. The returned reference may
    // therefore point at the caller's local, and must not outlive it.
    TAliasEntry& entry = m_aliasEntries.size() < maxEntries ? m_aliasEntries.emplace_back() : scratch;
    entry.name = name;
    std::string list;
    // Looking for the name between "\" and "=" matches whole names only: "left" is not found in
    // "\bleft=x". The first entry of the text needs its backslash too.
    entry.present = m_aliases.find("\\" + name + "=") != std::string::npos &&
                    Routines::LF_GetToken(m_aliases, name, '\\', '=', list);
    entry.aliases.clear();
    if (entry.present) {
        // "\caption=title,text" gives "caption" the aliases "title" and "text". The list is cut to
        // the count returned, and a negative count leaves it empty.
        int count = Routines::LF_Token(list, entry.aliases, ',');
        entry.aliases.resize(static_cast<std::size_t>(std::max(count, 0)));
    }
    return entry;
}

bool TAbstractWidget::ReadAlias(const std::string& name, TVariant& value)
{
    if (m_aliases.empty())
        return false;
    TAliasEntry scratch;
    const TAliasEntry& entry = AliasEntry(name, scratch);
    if (!entry.present)
        return false;
    // Lives until the return, so the nested reads below are counted as deeper levels.
    TAliasDepth depth;
    if (depth.Exceeded()) {
        // A cycle ends as Null and is reported as answered, so the search does not go on to the
        // extra parameters.
        value = TVariant::Null();
        return true;
    }
    value = TVariant();
    for (const std::string& alias : entry.aliases) {
        // An alias naming the property itself would only lead back here.
        if (alias == name)
            continue;
        value = GetPropertyValue(alias);
        // The first alias with a value wins. When none has one, the result of the last alias asked
        // is returned.
        if (!IsUnassignedOrEmpty(value))
            break;
    }
    return true;
}

bool TAbstractWidget::WriteAlias(const std::string& name, const TVariant& value)
{
    if (m_aliases.empty())
        return false;
    TAliasEntry scratch;
    const TAliasEntry& entry = AliasEntry(name, scratch);
    if (!entry.present)
        return false;
    TAliasDepth depth;
    // Too deep: the write is dropped but counts as done, so it does not fall through to the extra
    // parameters.
    if (depth.Exceeded())
        return true;
    // Unlike a read, which stops at the first value found, a write goes to each alias in turn.
    for (const std::string& alias : entry.aliases) {
        if (alias == name)
            continue;
        try {
            SetPropertyValue(alias, value);
        } catch (const EConvertError&) {
            // The write's handler takes it: the aliases after this one are not written.
            ReportDiscardedWrite(alias);
            break;
        }
    }
    return true;
}

void TAbstractWidget::SetCurrentTime(std::int32_t value)
{
    WakeQuiet();
    // Setting the time it already has does not mark the widget for redrawing.
    if (value != m_currentTime) {
        SetVisualPropsChanged(true);
        m_currentTime = value;
    }
}

TPoint TAbstractWidget::GetOwnerCursorPos()
{
    IWidgetOwnerPtr owner = Owner();
    return owner ? owner->GetCursorPos() : TPoint{};
}

void TAbstractWidget::AddProperty(const std::string& name, const TVariant& value)
{
    // Created on first use, so a null collection means that the widget has no extra parameters.
    if (!m_extraParams)
        m_extraParams = TAbstractObject::Create<TParamCollection>();
    m_extraParams->Replace(name, value);
}

void TAbstractWidget::RedefineParams()
{
    if (m_redefinedParams.empty())
        return;
    // Shares the alias counter, so redefinitions that set each other off are stopped by the same
    // limit.
    TAliasDepth depth;
    if (depth.Exceeded())
        return;
    TTwoArrayOfString pairs;
    // In "\width=panel/width" the left side is the property written and the right side the one
    // read. The pairs run in order, so a later one sees what an earlier one wrote.
    int count = Routines::LF_FormatToken(m_redefinedParams, pairs, '\\', '=');
    for (int i = 0; i < count && i < static_cast<int>(pairs.size()); ++i) {
        const auto& pair = pairs[static_cast<std::size_t>(i)];
        if (pair[0].empty())
            continue;
        try {
            // The virtual write: a subclass's own properties can be redefined too.
            SetPropertyValue(pair[0], GetPropertyValue(pair[1]));
        } catch (...) {
            Diagnostics::Warning("widget '" + GetFullName() + "': redefined parameter '" + pair[0] +
                                 "' skipped: " + Diagnostics::CurrentExceptionText());
        }
    }
}

// --- Attached function -------------------------------------------------------------

void TAbstractWidget::BindFunctionNames()
{
    // Column 0 holds the output names and column 1 the input names. The caller must have checked
    // m_function.
    const std::int32_t counts[2] = {m_function->GetOutParamCount(), m_function->GetInParamCount()};
    // The names are fetched again only when the function or one of its counts has changed, as this
    // runs on each call of the function. A negative count is taken as 0, or it could never match
    // the size of an empty list.
    if (m_boundFunction == m_function.get() &&
        static_cast<std::int32_t>(m_functionNames[0].size()) == std::max(counts[0], 0) &&
        static_cast<std::int32_t>(m_functionNames[1].size()) == std::max(counts[1], 0))
        return;
    m_boundFunction = m_function.get();
    for (std::int32_t column = 0; column < 2; ++column) {
        std::vector<std::string>& names = m_functionNames[column];
        names.clear();
        for (std::int32_t i = 0; i < counts[column]; ++i)
            names.push_back(m_function->GetOutParamNameByColAndRow(column, i));
    }
}

void TAbstractWidget::SetInParamsToFunction()
{
    if (!m_function)
        return;
    BindFunctionNames();
    // A parameter is fed from the widget property of the same name, so one called "left" receives
    // the widget's left. Nameless parameters and properties without a value are skipped, which
    // leaves the function's own value in place.
    auto feed = [this](const std::vector<std::string>& names, auto set) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i].empty())
                continue;
            TVariant value = GetPropertyValue(names[i]);
            if (IsUnassignedOrEmpty(value))
                continue;
            try {
                set(static_cast<std::int32_t>(i), static_cast<float>(VarToFloat(value)));
            } catch (const EConvertError&) {
                // A property that is no number leaves that parameter as it was.
            }
        }
    };
    // The outputs are fed in as well, so the function starts from the present values of the
    // properties it is about to write.
    feed(m_functionNames[0], [this](std::int32_t i, float v) { m_function->SetOutParamValue(i, v); });
    feed(m_functionNames[1], [this](std::int32_t i, float v) { m_function->SetInParamValue(i, v); });
}

void TAbstractWidget::GetOutParamsFromFunction()
{
    if (!m_function)
        return;
    BindFunctionNames();
    const std::vector<std::string>& names = m_functionNames[0];
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty())
            continue;
        try {
            // Written by name like any other property, so an output may also reach an alias or a
            // child through a path.
            SetPropertyValue(names[i], TVariant(m_function->GetOutParamValue(static_cast<std::int32_t>(i))));
        } catch (const EConvertError&) {
            // An output the property does not take leaves it as it was; said once per widget, as
            // the function runs every frame.
            if (!m_functionWriteReported)
                Diagnostics::Warning("widget '" + GetFullName() + "': the function's output '" + names[i] +
                                     "' is not written: " + Diagnostics::CurrentExceptionText());
            m_functionWriteReported = true;
        }
    }
}

void TAbstractWidget::PrepareFunction()
{
    if (!m_function)
        return;
    // Names are read afresh at each preparation (Init, Play): the function may have been loaded anew.
    m_boundFunction = nullptr;
    // Prepare must see the current inputs, and what it sets up is written back at once, before any
    // Compute.
    SetInParamsToFunction();
    m_function->Prepare();
    GetOutParamsFromFunction();
}

void TAbstractWidget::CallFunction()
{
    // The pause is not tested here or in Update: whoever calls them decides whether a paused
    // widget runs.
    if (!m_function)
        return;
    SetInParamsToFunction();
    m_function->Compute();
    GetOutParamsFromFunction();
}

// --- Lifecycle -------------------------------------------------------------------

IWidgetPtr TAbstractWidget::GetChildWidget(const TVariant&)
{
    // A kind with children must override this, or GetWidget cannot descend into them.
    return nullptr;
}

void TAbstractWidget::Init(const IWidgetOwnerPtr& owner)
{
    WakeQuiet();
    // The owner comes first because redefined parameters may read through it, as in "../width".
    // Those in turn come before the function, whose inputs may be the redefined properties.
    m_owner = owner;
    m_ownerRaw = owner.get();
    RedefineParams();
    if (m_function) {
        m_function->Init(nullptr);
        PrepareFunction();
        // A paused widget has its function prepared but not computed.
        if (!m_paused)
            CallFunction();
    }
}

void TAbstractWidget::Done()
{
    WakeQuiet();
    if (m_function)
        m_function->Done();
    // Both owner fields change together, here and in Init; a raw pointer left behind would dangle
    // once the owner is gone.
    m_owner.reset();
    m_ownerRaw = nullptr;
}

void TAbstractWidget::Refresh()
{
    SetVisualPropsChanged(true);
}

void TAbstractWidget::AdvanceClock(std::int32_t dt)
{
    WakeQuiet();
    m_updated = true;
    // Wrapping addition: a clock running for weeks must not overflow into undefined behaviour.
    m_currentTime = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_currentTime) + static_cast<std::uint32_t>(dt));
    // A time to live of 0 or less never ends the widget. With 1000, a clock at 990 and a step of
    // 16 reach 1006, and the widget is marked dead in that update.
    if (m_timeToLive > 0 && m_currentTime >= m_timeToLive)
        SetDead(true);
}

void TAbstractWidget::Update(std::int32_t dt)
{
    // The clock moves first, so the function computes with the new time.
    AdvanceClock(dt);
    CallFunction();
}

std::int32_t TAbstractWidget::ScaledDt(std::int32_t dt) const
{
    // The usual rate of 1.0 skips the floating-point work. Otherwise the product is cut to an
    // integer: 15 at rate 0.5 gives 7.
    return m_timeRate == 1.0 ? dt : TruncSaturate32(dt * m_timeRate);
}

void TAbstractWidget::IWidgetUpdate(std::int32_t dt)
{
    // The time rate is applied here and not in Update, so a direct call of Update must pass time
    // that is already scaled.
    Update(ScaledDt(dt));
}

void TAbstractWidget::Play()
{
    WakeQuiet();
    // Restarts from 0, not from the loaded start time; Resume is the one that keeps the clock.
    m_currentTime = 0;
    m_paused = false;
    RedefineParams();
    PrepareFunction();
    // A step of 0 computes the function at time 0, so its outputs are in the properties before the
    // first real update.
    Update(0);
}

void TAbstractWidget::Resume()
{
    WakeQuiet();
    m_paused = false;
}

void TAbstractWidget::Stop()
{
    WakeQuiet();
    m_paused = true;
}

void TAbstractWidget::AfterUpdate(bool, bool)
{
    WakeQuiet();
    // Both flags cover one round of updates: AdvanceClock sets m_updated again in the next one.
    m_updated = false;
    m_dirty = false;
}

void TAbstractWidget::WakeQuietList() const
{
    // Const so that const methods can wake the widget too; WakeItem needs a non-const reference,
    // hence the cast. The list is not tested here, so it must be set when this is called.
    m_quietList->WakeItem(const_cast<TAbstractWidget&>(*this));
}

void TAbstractWidget::ActivateWidget(bool active)
{
    SetVisible(active);
    SetPaused(!active);
}

std::string TAbstractWidget::GetFullName()
{
    IWidgetOwnerPtr owner = Owner();
    std::string prefix = owner ? owner->GetParentFullName() : std::string();
    // Below "/menu" a widget "ok" is "/menu/ok"; a nameless one answers with its parent's name.
    return GetName().empty() ? prefix : prefix + "/" + GetName();
}

// --- Paths, geometry, hit tests --------------------------------------------------

IWidgetPtr TAbstractWidget::GetWidget(const std::string& path)
{
    // An empty rest of a path means the widget reached so far, which is how "." and ".." end.
    if (path.empty())
        return SelfAs<IWidget>(this);
    std::string first, rest;
    WidgetRoutines::SplitName(path, first, rest);
    if (first == ".")
        return GetWidget(rest);
    // The rest is resolved by the owner, so "../list" looks for "list" from there. Without an
    // owner the path leads nowhere.
    if (first == "..") {
        IWidgetOwnerPtr owner = Owner();
        return owner ? owner->GetWidget(rest) : nullptr;
    }
    if (first == "window:") {
        IWidgetOwnerPtr owner = Owner();
        IWindowPtr window = owner ? owner->GetWindow() : nullptr;
        return window ? window->GetWidget(rest) : nullptr;
    }
    IWidgetPtr child = GetChildWidget(TVariant(first));
    if (child && !rest.empty())
        return child->GetWidget(rest);
    // Either the end of the path, or null when the first name is unknown, whatever follows it.
    return child;
}

TPoint TAbstractWidget::ScreenToWidget(TPoint point)
{
    IWidgetOwnerPtr owner = Owner();
    return owner ? owner->ScreenToWidgetOwner(point) : point;
}

void TAbstractWidget::GetBoundRect(TRect& rect)
{
    double left = GetLeft();
    double top = GetTop();
    // Each edge is rounded from the exact position instead of adding the size to a rounded one:
    // left 10.6 with width 20 gives 11 and 31.
    rect.Left = RoundHalfEven32(left);
    rect.Top = RoundHalfEven32(top);
    rect.Right = RoundHalfEven32(left + GetWidth());
    rect.Bottom = RoundHalfEven32(top + GetHeight());
}

bool TAbstractWidget::CheckPointInWidget(TPoint point, bool ignoreVisibility)
{
    if (!GetVisible() && !ignoreVisibility)
        return false;
    TRect rect;
    GetBoundRect(rect);
    return PtInRect(rect, point);
}

IWidgetPtr TAbstractWidget::GetWidgetByPos(TPoint point)
{
    // Without the mouse stop the widget does not claim the point, even when it lies inside.
    if (GetVisible() && GetMouseStop() && CheckPointInWidget(point, false))
        return SelfAs<IWidget>(this);
    return nullptr;
}

// --- Sounds ------------------------------------------------------------------------

std::shared_ptr<IEngine> TAbstractWidget::OwnerEngine() const
{
    IWidgetOwnerPtr owner = Owner();
    return owner ? owner->GetEngine() : nullptr;
}

IWindowPtr TAbstractWidget::OwnerWindow() const
{
    IWidgetOwnerPtr owner = Owner();
    return owner ? owner->GetWindow() : nullptr;
}

std::shared_ptr<ISound> TAbstractWidget::GetSound(const std::string& name)
{
    // The widget's own sounds win over the owner's, so a widget can replace a single sound by its
    // name.
    if (m_sounds) {
        if (ISoundPtr sound = m_sounds->GetItems(TVariant(name)))
            return sound;
    }
    IWidgetOwnerPtr owner = Owner();
    return owner ? owner->GetSound(name) : nullptr;
}

std::uint32_t TAbstractWidget::PlaySound(const std::string& name, bool useGiven, std::int32_t pan,
                                         std::int32_t volume)
{
    ISoundPtr sound = GetSound(name);
    std::shared_ptr<IEngine> engine = OwnerEngine();
    if (!sound || !engine)
        return 0;
    if (!useGiven)
        return engine->PlaySound(sound);
    // The sound may be the owner's and shared with other widgets, so its pan and volume are
    // changed only around the start and then put back.
    std::int32_t oldPan = sound->GetPan();
    std::int32_t oldVolume = sound->GetVolume();
    sound->SetPan(pan);
    sound->SetVolume(volume);
    std::uint32_t handle = engine->PlaySound(sound);
    sound->SetPan(oldPan);
    sound->SetVolume(oldVolume);
    return handle;
}

void TAbstractWidget::StopSound(const std::string& name)
{
    // Found the same way as in PlaySound, so that the name leads to the same sound.
    ISoundPtr sound = GetSound(name);
    std::shared_ptr<IEngine> engine = OwnerEngine();
    if (sound && engine)
        engine->StopSound(sound);
}
