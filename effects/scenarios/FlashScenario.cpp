/*
 * Runs nodes that animate named properties of a linked widget over a time, or wait for them to
 * reach a range, and then hand control to further nodes. Update or Play leads to StartScenario,
 * which settles the duration, finds the widgets and turns the value texts into Start, Delta and
 * Target. Later updates interpolate or test those numbers. Stop goes through EndScenario, which
 * writes the end values and activates the next list, so other nodes may start inside the same
 * call. Loading needs the action type before the names and the names before the values, as each
 * step reads the one before.
 */
#include "effects/scenarios/FlashScenario.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/IEngine.h"
#include "engine/InputCodes.h"
#include "engine/SoundDefinitions.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/Params.h"
#include "foundation/text/Routines.h"
#include "foundation/text/Strings.h"
#include "widgets/core/GameScreenInterfaces.h"

using namespace EngineGeneralClasses;

namespace {

// Nodes that end at once start each other inside one call; a cycle of them in the data would
// never return, so chains nest at most this deep, and one outermost call starts at most so many
// lists (lists of several nodes that start each other would otherwise grow without end in width).
constexpr int FlashMaxChainDepth = 32;
constexpr int FlashMaxChainStarts = 4096;
// Globals rather than members, because a chain runs through different nodes and the limits count
// the nested calls of them together.
int g_chainDepth = 0;
int g_chainStarts = 0;
bool g_chainReported = false;

// Counts one call of ActivateWidgets for as long as the object lives. The destructor takes the
// depth back on each way out, including an exception, so the depth returns to 0 once the outermost
// call ends.
class TChainDepth {
public:
    TChainDepth()
    {
        // Only the outermost call clears the count of starts and the report flag; nested calls add
        // to the same totals, and so the width limit holds for the chain as a whole.
        if (g_chainDepth++ == 0) {
            g_chainStarts = 0;
            g_chainReported = false;
        }
        ++g_chainStarts;
    }
    ~TChainDepth() { --g_chainDepth; }
    TChainDepth(const TChainDepth&) = delete;
    TChainDepth& operator=(const TChainDepth&) = delete;
    // The call itself is already counted here, so 32 nested lists run and the 33rd is refused, as
    // is the 4097th list under one outermost call.
    bool Exceeded() const { return g_chainDepth > FlashMaxChainDepth || g_chainStarts > FlashMaxChainStarts; }
    // The first time the outermost call is cut short.
    static bool FirstReport() { return !std::exchange(g_chainReported, true); }
};

std::vector<std::string> Pieces(const std::string& text, char delimiter)
{
    // The list is cut to the count that LF_Token returns, so entries beyond it are not taken as
    // pieces; a negative count gives an empty result.
    TOneArrayOfString list;
    const int count = Routines::LF_Token(text, list, delimiter);
    list.resize(static_cast<std::size_t>(std::max(count, 0)));
    return std::vector<std::string>(list.begin(), list.end());
}

// Splits at the first ':' when it is not the first character.
bool SplitPrefix(const std::string& text, std::string& prefix, std::string& rest)
{
    // Only the first colon counts: "rnd:500:200" gives "rnd" and "500:200". When the answer is
    // false, prefix and rest keep what they held.
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    prefix = text.substr(0, colon);
    rest = text.substr(colon + 1);
    return true;
}

// Says whether a property is rounded to whole numbers when its value names neither "int" nor
// "float". The listed names keep their fractions, and other names are rounded.
bool DefaultInteger(const std::string& name)
{
    static const char* const fractional[] = {"anchor_left", "anchor_top", "zoom", "zoomx", "zoomy", "angle"};
    return std::none_of(std::begin(fractional), std::end(fractional), [&](const char* n) { return name == n; });
}

// A number from text with '.' as separator; false when it is none.
bool TextNumber(const std::string& text, double& value)
{
    return TryStrToFloat(text, value);
}

// Start values and bodies as numbers: empty and null are 0, and so is text that is no number.
double NumberOrZero(const TVariant& value)
{
    if (value.IsUnassigned())
        return 0.0;
    if (value.IsString()) {
        double number = 0.0;
        return TextNumber(VarToStr(value), number) ? number : 0.0;
    }
    // Other kinds of variant may still refuse the conversion; they count as 0 too, so starting a
    // property does not fail on a value that is no number.
    try {
        return VarToFloat(value);
    } catch (const EConvertError&) {
        return 0.0;
    }
}

}  // namespace

// --- Creation, storage -------------------------------------------------------------------

void TFlashScenario::CreateStructure()
{
    TAbstractWidget::CreateStructure();
    // A negative duration means that no time limit ends the node, since StartDuration sets m_timed
    // only from 0 upwards.
    m_baseDuration = -1;
    m_currentDuration = -1;
    m_range = 0;
    m_playNext = true;
    m_actionType = m_runType = fst_Linear;
}

// The table is built once, at the first call, and shared by all nodes. Its lambdas therefore hold
// no node of their own and work on the one passed in.
const TWidgetAttributes& TFlashScenario::AttributeList()
{
    using W = TFlashScenario;
    using S = std::string;
    using P = TPropertyEntry<W>;
    // In the order of the element as saved; loading depends on it only where said.
    static const TWidgetAttributes list(&TAbstractWidget::AttributeList(), {
        // Written, a type outside the list is ignored. Loaded before "properties", whose values it reads.
        TAttribute<W, TFlashScenarioType>("actiontype").Field(&W::m_actionType).Names(FlashScenarioTypeNames)
            .Default(fst_Linear).Saved(ESaved::WhenChanged)
            .ReadsVariant([](W& w) { return TVariant(static_cast<std::int32_t>(w.GetActionType())); })
            .WritesVariant([](W& w, const TVariant& v) {
                const std::int32_t type = v.AsInteger();
                if (type >= fst_Linear && type <= fst_Tracking)
                    w.m_actionType = static_cast<TFlashScenarioType>(type);
            }),
        TAttribute<W, S>("widgets_owner").Field(&W::m_widgetsOwnerName).Saved(ESaved::WhenChanged).FieldProperty(),
        TAttribute<W, S>("linked_owner").Field(&W::m_linkedOwnerName).Saved(ESaved::WhenChanged).FieldProperty(),
        TAttribute<W, S>("linked_widget_name").Field(&W::m_linkedWidgetName).Saved(ESaved::WhenChanged)
            .FieldProperty(),
        // The animated properties and their values (loaded together, from "properties" and "value");
        // saved unless idle or empty; read only while there are some, written unless Null.
        P{.Name = "properties",
          .Read = [](W& w) { return TVariant(w.GetPropertyNames()); },
          .Write =
              [](W& w, const TVariant& v) {
                  if (!v.IsNull())
                      w.SetPropertyNames(VarToStr(v));
              },
          .Answers = [](W& w) { return !w.m_properties.empty(); },
          .Load = [](W& w, const IHierStoragePtr& s) { w.LoadLinkedProperties(s); },
          .Save = [](W& w, const IHierStoragePtr& s) {
              PutStrAttr(s, "properties", w.GetPropertyNames(), w.m_actionType != fst_Idle && !w.m_properties.empty());
          }},
        P{.Name = "value",
          .Read = [](W& w) { return TVariant(w.GetPropertyValues()); },
          .Write =
              [](W& w, const TVariant& v) {
                  if (!v.IsNull())
                      w.SetPropertyValues(VarToStr(v));
              },
          .Answers = [](W& w) { return !w.m_properties.empty(); },
          .Save = [](W& w, const IHierStoragePtr& s) {
              PutStrAttr(s, "value", w.GetSavedPropertyValues(), w.m_actionType != fst_Idle && !w.m_properties.empty());
          }},
        TAttribute<W, bool>("show_on_start").Field(&W::m_showOnStart).Saved(ESaved::WhenChanged)
            .Property([](W& w) { return w.m_showOnStart; })
            .WritesVariant([](W& w, const TVariant& v) { w.m_showOnStart = v.AsBoolean(); }),
        TAttribute<W, bool>("hide_on_end").Field(&W::m_hideOnEnd).Saved(ESaved::WhenChanged)
            .Property([](W& w) { return w.m_hideOnEnd; })
            .WritesVariant([](W& w, const TVariant& v) { w.m_hideOnEnd = v.AsBoolean(); }),
        TAttribute<W, bool>("dead_on_end").Field(&W::m_deadOnEnd).Saved(ESaved::WhenChanged),
        TAttribute<W, bool>("linked_dead_on_end").Field(&W::m_linkedDeadOnEnd).Saved(ESaved::WhenChanged),
        TAttribute<W, bool>("play_next").Field(&W::m_playNext).Default(true).Saved(ESaved::WhenChanged),
        TAttribute<W, bool>("stop_previos").Field(&W::m_stopPrevious).Saved(ESaved::WhenChanged),
        // Against its default, the wait-mouse-up flag ("duration" "waitmouseup"), so that "no"
        // beside "waitmouseup" survives.
        TAttribute<W, bool>("mousestop").Field(&W::m_mouseStop)
            .LoadDefault([](W&, const IHierStoragePtr& s) { return GetStrAttr(s, "duration", "") == "waitmouseup"; })
            .SavedIf([](W& w) { return w.m_mouseStop != w.m_waitMouseUp; }),
        TAttribute<W, bool>("reset_by_pause").Field(&W::m_resetByPause).Saved(ESaved::WhenChanged),
        // Loaded as text (a time, "waitmouseup", "rnd:…" or "playsound:…"); the property is the base duration.
        TAttribute<W, S>("duration").Loads(&W::SetDurationText).SavesFrom(&W::GetDurationText)
            .SavedIf([](W& w) { return w.GetDurationText() != "-1"; })
            .ReadsVariant([](W& w) { return TVariant(w.GetBaseDuration()); })
            .WritesVariant([](W& w, const TVariant& v) { w.m_baseDuration = v.AsInteger(); }),
        TAttribute<W, S>("previos").Field(&W::m_previousList).Saved(ESaved::WhenChanged).FieldProperty(),
        TAttribute<W, S>("next").Field(&W::m_nextList).Saved(ESaved::WhenChanged).FieldProperty(),
        TAttribute<W, std::int32_t>("z").Field(&W::m_z).Saved(ESaved::WhenChanged),
        P{"widget", [](W& w) { return TVariant(IInterfacePtr(w.GetLinkedWidget())); },
          [](W& w, const TVariant& v) {
              // A widget given directly takes the place of the lookup by name: with the flag
              // cleared, ResolveWidgets leaves it alone at the next start. Init sets the flag
              // again and drops the widget.
              w.m_linkedWidget = VarSupports<IWidget>(v);
              w.m_resolveLinked = false;
          }},
    });
    return list;
}

void TFlashScenario::DoLoad(const IHierStoragePtr& storage)
{
    TAbstractWidget::DoLoad(storage);
    if (!storage)
        return;
    AttributeList().Load(*this, storage);
    // Copied after the load, because LoadLinkedProperties may have changed m_actionType to idle.
    m_runType = m_actionType;
}

// Reads names and values as one step. The names come first because ParseValue looks at the name to
// choose between whole and fractional numbers. With names but no values the entries stay, with
// their names only.
void TFlashScenario::LoadLinkedProperties(const IHierStoragePtr& storage)
{
    m_properties.clear();
    if (m_actionType == fst_Idle)
        return;
    SetPropertyNames(GetStrAttr(storage, "properties", ""));
    // Taken before SetPropertyValues, which resizes the same list to the number of values. With
    // the names "left;top" and the value "int:5" the count goes from 2 to 1, and the node becomes
    // idle.
    const std::size_t names = m_properties.size();
    const std::string values = GetStrAttr(storage, "value", "");
    if (values.empty())
        return;
    SetPropertyValues(values);
    // A count of values that differs from the count of names leaves nothing to animate.
    if (m_properties.size() != names) {
        m_actionType = fst_Idle;
        for (TLinkedProperty& property : m_properties)
            property.Name.clear();
    }
}

void TFlashScenario::DoSave(const IHierStoragePtr& storage)
{
    TAbstractWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

// Accepts a plain number, "waitmouseup", "rnd:range", "rnd:base:range" or
// "playsound:name:range:base", the last two parts being optional. What an earlier text set is
// cleared first, so nothing of it survives; a text of no known form leaves the duration at -1.
void TFlashScenario::SetDurationText(const std::string& text)
{
    m_baseDuration = -1;
    m_range = 0;
    m_waitMouseUp = false;
    m_soundDriven = false;
    m_soundName.clear();
    std::string prefix, rest;
    if (!SplitPrefix(text, prefix, rest)) {
        if (text == "waitmouseup")
            m_waitMouseUp = true;
        else if (std::int32_t parsed = 0; TryStrToInt(text, parsed))
            m_baseDuration = parsed;
        return;
    }
    // Empty pieces are kept, so positions stay fixed: "ding::1000" gives "ding", "" and "1000".
    // There is at least one piece even for an empty rest, which makes parts[0] below valid.
    const std::vector<std::string> parts = [&] {
        std::vector<std::string> list;
        std::size_t from = 0;
        for (;;) {
            const std::size_t colon = rest.find(':', from);
            list.push_back(rest.substr(from, colon == std::string::npos ? std::string::npos : colon - from));
            if (colon == std::string::npos)
                return list;
            from = colon + 1;
        }
    }();
    // A number that does not convert abandons the rest; what was set before stays.
    auto number = [&](std::size_t index, std::int32_t& value) {
        std::int32_t parsed = 0;
        if (index >= parts.size() || !TryStrToInt(parts[index], parsed))
            return false;
        value = parsed;
        return true;
    };
    // The two forms order their numbers differently. "rnd:500:200" has base 500 and range 200,
    // while "playsound:ding:300:1000" has range 300 and base 1000. A single number after "rnd" is
    // the range, and the base stays -1.
    if (prefix == "rnd") {
        if (parts.size() == 1) {
            number(0, m_range);
        } else if (number(0, m_baseDuration)) {
            number(1, m_range);
        }
    } else if (prefix == "playsound") {
        m_soundDriven = true;
        m_soundName = parts[0];
        if (number(1, m_range))
            number(2, m_baseDuration);
    }
}

// Builds a text that SetDurationText reads back into the same fields, so the order of the numbers
// must match there.
std::string TFlashScenario::GetDurationText() const
{
    if (m_waitMouseUp)
        return "waitmouseup";
    if (m_soundDriven) {
        std::string text = "playsound:" + m_soundName;
        // The range is written even when it is 0 if a base follows, since the base is read from
        // the third place: "playsound:ding:0:1000".
        if (m_range > 0 || m_baseDuration >= 0)
            text += ":" + std::to_string(m_range);
        if (m_baseDuration >= 0)
            text += ":" + std::to_string(m_baseDuration);
        return text;
    }
    if (m_range > 0) {
        std::string text = "rnd";
        if (m_baseDuration >= 0)
            text += ":" + std::to_string(m_baseDuration);
        return text + ":" + std::to_string(m_range);
    }
    return std::to_string(m_baseDuration);
}

// Resizes the list to the names and keeps the values of the entries that remain. An "int" or
// "float" given with a value outranks the default of the new name, so renaming does not lose it.
void TFlashScenario::SetPropertyNames(const std::string& text)
{
    const std::vector<std::string> names = Pieces(text, ';');
    m_properties.resize(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        m_properties[i].Name = names[i];
        if (!m_properties[i].IntegerGiven)
            m_properties[i].Integer = DefaultInteger(names[i]);
    }
}

std::string TFlashScenario::GetPropertyNames() const
{
    std::string text;
    for (std::size_t i = 0; i < m_properties.size(); ++i)
        text += (i == 0 ? "" : ";") + m_properties[i].Name;
    return text;
}

// Splits a value into flags and body: for a linear node "float_inc:5" sets Inc, clears Integer and
// keeps "5". The flags of the previous value are reset first. Unknown flags are passed over, but
// the prefix is still cut off.
void TFlashScenario::ParseValue(TLinkedProperty& property, const std::string& text) const
{
    property.Inc = property.Rnd = property.Str = property.IntegerGiven = false;
    property.Integer = DefaultInteger(property.Name);
    std::string prefix, body;
    // Tracking and idle nodes take the whole text as the value.
    if (m_actionType != fst_Linear || !SplitPrefix(text, prefix, body)) {
        property.Value = TVariant(text);
        return;
    }
    for (const std::string& flag : Pieces(prefix, '_')) {
        if (flag == "int" || flag == "float") {
            property.Integer = flag == "int";
            property.IntegerGiven = true;
        } else if (flag == "inc") {
            property.Inc = true;
        } else if (flag == "rnd") {
            property.Rnd = true;
        } else if (flag == "str") {
            property.Str = true;
        }
    }
    // The body stays text here. StartProperty turns it into numbers at each start, because the
    // result depends on the widget's value and the duration at that moment.
    property.Value = TVariant(body);
}

// The number of values decides the length of the list: surplus names are dropped, and surplus
// values get entries without a name.
void TFlashScenario::SetPropertyValues(const std::string& text)
{
    const std::vector<std::string> values = Pieces(text, ';');
    m_properties.resize(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        ParseValue(m_properties[i], values[i]);
}

std::string TFlashScenario::GetPropertyValues() const
{
    std::string text;
    for (std::size_t i = 0; i < m_properties.size(); ++i)
        text += (i == 0 ? "" : ";") + VarToStr(m_properties[i].Value);
    return text;
}

std::string TFlashScenario::GetSavedPropertyValues() const
{
    std::string text;
    for (std::size_t i = 0; i < m_properties.size(); ++i) {
        const TLinkedProperty& property = m_properties[i];
        std::string value;
        // Flags are written for linear nodes only: the others read the whole text as the value.
        if (m_actionType == fst_Linear) {
            // The number type is always spelled out for a linear node, so a reload does not depend
            // on the default for the name. A random, relative whole number is saved as
            // "int_rnd_inc:5".
            value = property.Integer ? "int" : "float";
            if (property.Rnd)
                value += "_rnd";
            if (property.Inc)
                value += "_inc";
            if (property.Str)
                value += "_str";
            value += ":";
        }
        text += (i == 0 ? "" : ";") + value + VarToStr(property.Value);
    }
    return text;
}

// --- Properties --------------------------------------------------------------------------

IWidgetPtr TFlashScenario::GetChildWidget(const TVariant&)
{
    // The argument is ignored: the linked widget is the one child, and it is null until a start
    // has found it or the "widget" property has set it.
    return m_linkedWidget;
}

// --- Lifecycle ---------------------------------------------------------------------------

void TFlashScenario::Init(const IWidgetOwnerPtr& owner)
{
    TAbstractWidget::Init(owner);
    m_widgetsOwner.reset();
    m_linkedWidget.reset();
    // Widgets found under a former owner are dropped above, and this flag makes the next start
    // look them up again.
    m_resolveLinked = true;
    m_running = false;
}

void TFlashScenario::Done()
{
    m_widgetsOwner.reset();
    m_linkedWidget.reset();
    // The working values were read from the linked widget or derived from it, so they go together
    // with the reference to it. Name and Value stay, and a later start can work the others out
    // again.
    for (TLinkedProperty& property : m_properties)
        property.Start = property.Delta = property.Target = TVariant();
    TAbstractWidget::Done();
}

void TFlashScenario::SetPaused(bool value)
{
    // With this flag a pause is a full stop: end values are written and the next list is
    // activated. Releasing the pause then plays the node from its beginning instead of going on
    // where it was.
    if (!m_resetByPause) {
        TAbstractWidget::SetPaused(value);
        return;
    }
    if (value)
        Stop();
    else
        Play();
}

void TFlashScenario::Play()
{
    // StartScenario counts up m_starts, so comparing it afterwards shows whether the base's Play
    // has already led to a start. Starting twice would draw random values again and work through
    // the previous list twice.
    const int starts = m_starts;
    TAbstractWidget::Play();
    // The update inside Play starts a node that was not running; only a running one starts anew.
    if (m_starts == starts)
        StartScenario();
}

void TFlashScenario::Stop()
{
    // A node stopped before it ran is started first, because EndScenario needs the linked widget
    // and the Target values that only a start works out.
    if (!m_running)
        StartScenario();
    // The base is stopped before EndScenario, since the next list may name this very node; in the
    // other order the base's Stop would fall on the new run.
    TAbstractWidget::Stop();
    EndScenario();
}

IWidgetPtr TFlashScenario::GetWidgetByPos(TPoint)
{
    // The position is not looked at: while it runs with m_mouseStop set, the node answers for any
    // point.
    return m_running && m_mouseStop ? SelfAs<IWidget>(this) : nullptr;
}

bool TFlashScenario::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    const bool handled = TAbstractWidget::ProcessMouse(message, point, buttons);
    if (!m_mouseStop)
        return handled;
    if (message == MM_LeftDown || message == MM_MiddleDown || message == MM_RightDown) {
        m_pressed = true;
    } else if (message == MM_LeftUp || message == MM_MiddleUp || message == MM_RightUp) {
        // StartScenario clears m_pressed, so releasing a button that went down before the start
        // does not end the node. With m_waitMouseUp a release is enough without a press seen here.
        if (m_pressed || m_waitMouseUp)
            Stop();
    }
    return handled;
}

// --- Start ---------------------------------------------------------------------------------

void TFlashScenario::StartDuration()
{
    m_soundOver = false;
    if (m_soundDriven) {
        // EndScenario sets the channel back to 0. A channel still held means that the node was
        // restarted while running, and its sound goes on instead of being played a second time.
        if (m_soundChannel == 0)
            m_soundChannel = PlaySound(m_soundName, false, 0, 100);
        if (m_soundChannel != 0) {
            // For a sound this holds the length of the tail after it, not the end time. m_timed
            // stays false until Update sees the sound finish and turns the tail into an end time.
            m_currentDuration = m_range;
            m_timed = false;
            return;
        }
        // A sound that cannot play leaves a timed node, or an untimed one without a base duration.
        m_soundDriven = false;
        m_range = 0;
    }
    if (m_range > 0) {
        // Summed in 64 bits so that a large base plus the range cannot overflow before the clamp.
        // With base 500 and range 200, a draw of 99 gives 600; with base -1 the draw itself is the
        // duration.
        const std::int64_t duration = std::int64_t{m_baseDuration} + Random(m_range) + 1;
        m_currentDuration = static_cast<std::int32_t>(std::clamp<std::int64_t>(duration, INT32_MIN, INT32_MAX));
    } else {
        m_currentDuration = m_baseDuration;
    }
    // A duration of 0 is timed as well and ends the node in the update that starts it.
    m_timed = m_currentDuration >= 0;
}

void TFlashScenario::ResolveWidgets()
{
    IWidgetOwnerPtr owner = Owner();
    if (!owner) {
        m_widgetsOwner.reset();
        return;
    }
    // Kept between starts, so the lookup is repeated only while nothing was found or after Init or
    // Done has dropped the widget.
    if (!m_widgetsOwner)
        m_widgetsOwner = owner->GetWidget(m_widgetsOwnerName);
    if (!m_resolveLinked)
        return;
    // Without a linked owner of its own, the linked widget is looked up under the widgets owner.
    IWidgetPtr base = !m_linkedOwnerName.empty() ? owner->GetWidget(m_linkedOwnerName) : m_widgetsOwner;
    const bool due = !m_widgetsOwnerName.empty() || !m_linkedOwnerName.empty() || !m_linkedWidgetName.empty();
    // Cleared whether or not the lookup below succeeds, so a linked widget that is not found is
    // not searched for again until Init.
    m_resolveLinked = false;
    if (due && m_widgetsOwner && base)
        m_linkedWidget = base->GetWidget(m_linkedWidgetName);
}

// Works out Start, Delta and Target from the value text and the widget's present value. Needs a
// linked widget, m_runType and m_currentDuration already settled. False means that a range held
// something that is no number.
bool TFlashScenario::StartProperty(TLinkedProperty& property)
{
    property.Start = m_linkedWidget->GetPropertyValue(property.Name);
    const std::string body = VarToStr(property.Value);
    TVariant base(0.0);
    TVariant target;
    if (property.Rnd || m_runType == fst_Tracking) {
        std::string a, b;
        const std::size_t colon = body.find(':');
        const std::size_t dash = body.find('-');
        double first = 0.0, second = 0.0;
        // A colon separates a lower bound and a width, a dash two bounds: "10:30" covers 10 to 40,
        // and "10-30" covers 10 to 30. Both are stored as a base and a width. A colon is looked
        // for first, so "-5:10" reads as lower bound -5 and width 10.
        if (colon != std::string::npos) {
            if (!TextNumber(body.substr(0, colon), first) || !TextNumber(body.substr(colon + 1), second))
                return false;
            base = TVariant(first);
            target = TVariant(second);
        } else if (dash != std::string::npos && dash > 0) {
            if (!TextNumber(body.substr(0, dash), first) || !TextNumber(body.substr(dash + 1), second))
                return false;
            base = TVariant(first);
            target = TVariant(second - first);
        } else {
            // A plain value is a width from base 0: "100" stands for the range 0 to 100.
            target = TVariant(body);
        }
    } else if (property.Str && property.Inc) {
        // Relative text is appended after a semicolon: a present value "a" with the body "b" gives
        // "a;b".
        target = TVariant(VarToStr(property.Start) + ";" + body);
    } else {
        target = TVariant(body);
    }

    if (m_runType == fst_Linear && !property.Str) {
        const double start = NumberOrZero(property.Start);
        const double from = NumberOrZero(base);
        double to = NumberOrZero(target);
        property.Start = TVariant(start);
        if (property.Rnd) {
            // At this point "to" still holds the width. With "10-30" and a draw of 0.5 the result
            // is 10 + 0.5 * 20 = 20. It is drawn once a start, so the goal does not move during
            // the run.
            to = from + RandomFloat() * to;
            if (property.Integer)
                to = static_cast<double>(RoundHalfEven(to));
        }
        double delta = to;
        // Without a positive duration the value is a rate per millisecond.
        if (m_currentDuration > 0) {
            // For a start of 40, a value of 100 and a duration of 1000, an absolute value gives
            // delta 60 and target 100, a relative one delta 100 and target 140.
            if (property.Inc)
                to = start + delta;
            else
                delta = to - start;
        }
        property.Delta = TVariant(delta);
        property.Target = TVariant(to);
    } else if (m_runType == fst_Tracking) {
        // For tracking, Delta and Target are reused as the lower and upper bound that
        // TrackingComplete compares with; nothing is interpolated.
        const double start = NumberOrZero(property.Start);
        double lower = NumberOrZero(base);
        if (property.Inc)
            lower += start;
        property.Start = TVariant(start);
        property.Delta = TVariant(lower);
        property.Target = TVariant(lower + NumberOrZero(target));
    } else {
        // Text has no steps between two values: ApplyLinear passes over it, and for a linear node
        // EndScenario writes Target once.
        property.Delta = base;
        property.Target = target;
    }
    return true;
}

// The order matters: StartProperty reads the duration to tell a total change from a rate, and it
// reads the present values from the linked widget, so both must be settled before the loop.
void TFlashScenario::StartScenario()
{
    ++m_starts;
    m_writeReported = false;
    m_runType = m_actionType;
    StartDuration();
    ResolveWidgets();
    if (m_linkedWidget) {
        for (TLinkedProperty& property : m_properties) {
            // One malformed range makes the whole node idle for this run: it animates nothing and
            // writes no end values, yet keeps its duration and its lists. m_actionType is
            // untouched, so the next start tries again.
            if (!StartProperty(property))
                m_runType = fst_Idle;
        }
        if (m_showOnStart)
            m_linkedWidget->SetVisible(true);
    } else {
        m_runType = fst_Idle;
    }
    m_currentTime = 0;
    if (!m_previousList.empty())
        ActivateWidgets(m_previousList, m_previousSplit, m_widgetsOwner, false);
    m_pressed = false;
    m_running = true;
}

// --- Update --------------------------------------------------------------------------------

void TFlashScenario::Update(std::int32_t dt)
{
    TAbstractWidget::Update(dt);
    if (!m_running) {
        StartScenario();
        // A linear node waits for the next update before its first write, unless its duration is
        // 0. Others go on at once, so a tracking node whose condition already holds ends in this
        // same call. A duration of 1 waits one update for any type.
        if ((m_runType == fst_Linear && m_currentDuration != 0) || m_currentDuration == 1)
            return;
    }
    if (m_soundDriven && !m_soundOver) {
        std::shared_ptr<IEngine> engine = OwnerEngine();
        // Without an engine the state of the channel is unknown, and the sound counts as still
        // playing.
        if (engine && !engine->ChannelIsActive(m_soundChannel)) {
            if (m_currentDuration > 0) {
                // The range runs on after the sound as a timed tail.
                m_soundOver = true;
                m_timed = true;
                // The tail length becomes an end time counted from the start: a sound that
                // finishes at 1200 with a range of 300 ends the node at 1500.
                m_currentDuration = static_cast<std::int32_t>(
                    std::clamp<std::int64_t>(std::int64_t{m_currentTime} + m_currentDuration, INT32_MIN, INT32_MAX));
            } else {
                Stop();
            }
            return;
        }
    }
    // Tested before ApplyLinear, so a timed node never interpolates past its end when a frame
    // comes late; the exact end values are written by EndScenario.
    if (m_timed && m_currentTime >= m_currentDuration) {
        Stop();
        return;
    }
    if (!m_linkedWidget)
        return;
    if (m_runType == fst_Linear)
        ApplyLinear();
    else if (m_runType == fst_Tracking && TrackingComplete())
        Stop();
}

void TFlashScenario::ApplyLinear()
{
    // With a duration this is the share of it that has passed, otherwise the time itself, which
    // multiplies a rate. A start of 40 and a delta of 60 at 250 of 1000 give 0.25 * 60 + 40 = 55.
    const double f = m_currentDuration > 0 ? static_cast<double>(m_currentTime) / m_currentDuration
                                           : static_cast<double>(m_currentTime);
    // A write that fails ends the writes of this update.
    const TLinkedProperty* writing = nullptr;
    try {
        for (const TLinkedProperty& property : m_properties) {
            if (property.Str)
                continue;
            // Kept outside the loop so that the handler can name the property whose write failed.
            writing = &property;
            const double delta = NumberOrZero(property.Delta);
            const double start = NumberOrZero(property.Start);
            // The start is rounded before the change is added and the sum is rounded again: start
            // 10.4, delta 6 and a share of 0.5 give 10 + 3 = 13.
            if (property.Integer)
                m_linkedWidget->SetPropertyValue(
                    property.Name, TVariant(RoundHalfEven(f * delta + static_cast<double>(RoundHalfEven(start)))));
            else
                m_linkedWidget->SetPropertyValue(property.Name, TVariant(f * delta + start));
        }
    } catch (const EConvertError&) {
        ReportFailedWrite(writing->Name);
    }
}

void TFlashScenario::ReportFailedWrite(const std::string& property)
{
    // Once a start: a linear node writes every frame.
    if (m_writeReported)
        return;
    // Frame writes and end values share this flag, so a failure at the end stays silent when one
    // was already reported in the same run. StartScenario clears it.
    m_writeReported = true;
    Diagnostics::Warning("flash scenario '" + GetFullName() + "': the value for \"" + property +
                         "\" is not written: " + Diagnostics::CurrentExceptionText());
}

// True when all properties lie in their ranges at the same moment; one that was in range earlier
// does not count. Without properties it is true at once.
bool TFlashScenario::TrackingComplete()
{
    for (const TLinkedProperty& property : m_properties) {
        double value = 0.0;
        try {
            value = VarToFloat(m_linkedWidget->GetPropertyValue(property.Name));
        } catch (const EConvertError&) {
            // A value that is no number counts as not yet reached, so the node goes on waiting.
            return false;
        }
        // The lower bound belongs to the range and the upper one does not: for "10-30" a value of
        // 10 passes and 30 fails. The negated form also turns down a NaN.
        if (!(value >= NumberOrZero(property.Delta) && value < NumberOrZero(property.Target)))
            return false;
    }
    return true;
}

// --- End -----------------------------------------------------------------------------------

void TFlashScenario::EndScenario()
{
    if (m_soundDriven) {
        // A sound that ran out by itself needs no stop; this is for a node that ends while its
        // sound still plays.
        if (!m_soundOver)
            TAbstractWidget::StopSound(m_soundName);
        m_currentDuration = 0;
        // With the channel at 0 the next start plays the sound again.
        m_soundChannel = 0;
    }
    if (m_linkedWidget) {
        // Applies to a node cut short as well: its properties jump to their end values. Text
        // values, which ApplyLinear left out, are written here.
        if (m_runType == fst_Linear) {
            for (const TLinkedProperty& property : m_properties) {
                try {
                    m_linkedWidget->SetPropertyValue(property.Name, property.Target);
                } catch (const EConvertError&) {
                    // Ignored: the other end values are still set.
                    ReportFailedWrite(property.Name);
                }
            }
        }
        if (m_hideOnEnd)
            m_linkedWidget->SetVisible(false);
        if (m_linkedDeadOnEnd)
            m_linkedWidget->SetDead(true);
    }
    // Cleared before the next list is activated. That list may start this node again, and clearing
    // the flag afterwards would undo the new run.
    m_running = false;
    if (m_deadOnEnd)
        SetDead(true);
    if (m_nextList.empty())
        return;
    std::string command, rest;
    const bool split = SplitPrefix(m_nextList, command, rest);
    // Only the beginning of the list is compared, and a screen command takes the whole text, so it
    // cannot be combined with widget names. "showgamescreen:menu:a=1" passes on "menu:a=1".
    if (m_nextList.rfind("closegamescreen", 0) == 0)
        HideGameScreen(split ? rest : "");
    else if (m_nextList.rfind("showgamescreen", 0) == 0)
        ShowGameScreen(split ? rest : "");
    else
        ActivateWidgets(m_nextList, m_nextSplit, m_widgetsOwner, true);
}

// Walks a list of names and commands. For the next list the targets are played or released from
// pause, and then shown; for the previous list they are stopped or paused, and then hidden.
void TFlashScenario::ActivateWidgets(const std::string& list, TSplitList& split, const IWidgetPtr& owner,
                                     bool activate)
{
    if (!owner)
        return;
    TChainDepth depth;
    if (depth.Exceeded()) {
        if (TChainDepth::FirstReport())
            Diagnostics::Warning("flash scenario '" + GetFullName() + "': the list \"" + list +
                                 "\" is skipped: nodes that end at once start each other in a cycle");
        return;
    }
    // The pieces are kept from call to call and split again only when the text of the list has
    // changed.
    if (!split.Made || split.Text != list) {
        split.Pieces = Pieces(list, ';');
        split.Text = list;
        split.Made = true;
    }
    // By index: activating a target may start this node again and split a changed list anew.
    for (std::size_t i = 0; i < split.Pieces.size(); ++i) {
        // This reference must not be used once the target has been started or stopped, because a
        // nested call may have replaced the pieces it points into.
        const std::string& piece = split.Pieces[i];
        IWidgetPtr target;
        std::string prefix, rest;
        if (!SplitPrefix(piece, prefix, rest)) {
            target = owner->GetWidget(piece);
        } else if (prefix == "rnd") {
            // The names to choose from are separated by commas, since semicolons already divide
            // the list: "rnd:a,b,c" activates one of the three.
            const std::vector<std::string> names = Pieces(rest, ',');
            const auto pick = static_cast<std::size_t>(Random(static_cast<std::int32_t>(names.size())));
            // Holds for an empty choice as well, where no index is valid and no target is set.
            if (pick < names.size())
                target = owner->GetWidget(names[pick]);
        } else if (prefix == "playsound") {
            PlaySound(rest, false, 0, 100);
        } else if (prefix == "playmusic") {
            PlayMusic(rest);
        } else if (prefix == "stopsound") {
            TAbstractWidget::StopSound(rest);
        } else if (prefix == "stopmusic") {
            StopMusic(rest);
        }
        // The sound and music commands end here, having done their work without a target, as do
        // names that were not found. They act in the previous list just as in the next one.
        if (!target)
            continue;
        if (activate) {
            if (m_playNext)
                target->Play();
            else
                target->SetPaused(false);
        } else {
            if (m_stopPrevious)
                target->Stop();
            else
                target->SetPaused(true);
        }
        target->SetVisible(activate);
    }
}

// --- Screens and music ---------------------------------------------------------------------

namespace {

// The node's screen, as the event handler its owner leads to.
IEventHandlerPtr ScreenOf(const IWidgetOwnerPtr& owner)
{
    return owner ? owner->GetEventHandler() : nullptr;
}

IMusicPtr ScreenMusic(const IWidgetOwnerPtr& owner, const std::string& name)
{
    // The owner, the screen and its collection may each be absent; the result is then null, and
    // callers do nothing.
    const auto screen = Supports<IGameScreenSlave>(ScreenOf(owner));
    const IMusicCollectionPtr musics = screen ? screen->GetMusicCollection() : nullptr;
    return musics ? musics->GetItems(TVariant(name)) : nullptr;
}

}  // namespace

void TFlashScenario::HideGameScreen(const std::string& text)
{
    const IEventHandlerPtr handler = ScreenOf(Owner());
    const IGameScreenOwnerPtr game = handler ? handler->GetGame() : nullptr;
    if (!game)
        return;
    // Parameters are passed only when text followed the command; otherwise the screen is closed
    // with none.
    const bool withParams = !text.empty() && text != "closegamescreen";
    game->Hide(Supports<IGameScreenSlave>(handler), withParams ? Params::CreateParamsByString(text) : nullptr);
}

void TFlashScenario::ShowGameScreen(const std::string& text)
{
    const IEventHandlerPtr handler = ScreenOf(Owner());
    const IGameScreenOwnerPtr game = handler ? handler->GetGame() : nullptr;
    if (!game || text.empty())
        return;
    // Divides the screen name from its parameters at the first colon: "menu:a=1" shows "menu" with
    // the parameters made from "a=1". Later colons stay in the parameter text.
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        game->Show(text, nullptr);
    else
        game->Show(text.substr(0, colon), Params::CreateParamsByString(text.substr(colon + 1)));
}

std::uint32_t TFlashScenario::PlayMusic(const std::string& name)
{
    const IMusicPtr music = ScreenMusic(Owner(), name);
    const std::shared_ptr<IEngine> engine = OwnerEngine();
    // Gives 0 when either the music or the engine is not there.
    return music && engine ? engine->PlayMusic(music) : 0;
}

void TFlashScenario::StopMusic(const std::string& name)
{
    const IMusicPtr music = ScreenMusic(Owner(), name);
    const std::shared_ptr<IEngine> engine = OwnerEngine();
    if (music && engine)
        engine->StopMusic(music);
}
