/*
 * Connects the lane rules in m_game to real widgets. Loading fills m_game from the storage through
 * the entries of AttributeList; afterwards Update and ProcessMouse pass time and presses to the
 * rules. The rules answer through TView, which looks up rectangles, creates widgets from templates
 * and reports the win. m_controlPaths and m_scorePaths run parallel to m_game.Lanes, so a lane
 * index is valid for all three, and they are filled and cleared together.
 */
#include "minigames/RhythmLanesWidget.h"

#include <algorithm>

#include "engine/InputCodes.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"
#include "minigames/MiniGameKit.h"

using EngineGeneralClasses::GetBoolAttr;
using EngineGeneralClasses::GetStrAttr;
using RhythmRules::TBlip;
using RhythmRules::TKind;
using RhythmRules::TLane;
using RhythmRules::TZone;

namespace {

// Doubles as the default in FindWidget, so an absent attribute and this written name both mean "no
// widget" and give no warning.
const char* const NullWidgetName = "null_widget";

}  // namespace

// The rules' view of the board: the game's widgets and templates.
class TRhythmLanesWidget::TView : public RhythmRules::IRhythmView {
public:
    // Keeps only a reference to the game and no state of its own, so callers make one on the stack
    // for each call into the rules.
    explicit TView(TRhythmLanesWidget& game) : m_game(game) {}

    // A missing widget gives no value rather than an empty zone, so the rules can tell the two
    // apart.
    std::optional<TZone> WidgetRect(const std::string& widget) override
    {
        IWidgetPtr w = m_game.GetWidget(widget);
        if (!w)
            return std::nullopt;
        TRect rect;
        w->GetBoundRect(rect);
        return TZone{rect.Left, rect.Top, rect.Right, rect.Bottom};
    }
    // Built from the anchor and the size instead of the bounding rectangle that WidgetRect uses:
    // an anchor of 100, 50 with a size of 40 by 30 gives 100, 50, 140, 80.
    std::optional<TZone> BlipBox(const std::string& widget) override
    {
        IWidgetPtr w = m_game.GetWidget(widget);
        if (!w)
            return std::nullopt;
        const auto x = static_cast<std::int32_t>(w->GetAnchorLeft());
        const auto y = static_cast<std::int32_t>(w->GetAnchorTop());
        return TZone{x, y, x + w->GetWidth(), y + w->GetHeight()};
    }
    // Makes two widgets: the blip itself, then one from the kind's update template, which is told
    // the blip's name. The returned name is how the blip is found again later; it is empty when
    // the blip was not made.
    std::string MakeBlip(std::int32_t lane, std::int32_t kind, std::int32_t x, std::int32_t y) override
    {
        const TKind& k = m_game.m_game.Lanes[static_cast<std::size_t>(lane)].Kinds[static_cast<std::size_t>(kind)];
        IParamCollectionPtr params = NewParams();
        params->Replace("id", TVariant(m_game.GetSuf_ID()));
        params->Replace("start_x", TVariant(x));
        params->Replace("start_y", TVariant(y));
        IWidgetPtr blip = m_game.MakeForLane(lane, k.Blip, params);
        const std::string name = blip ? blip->GetName() : std::string();
        // The same collection serves the second widget, so start_x and start_y stay in it while
        // the id is replaced by a fresh one. "layer" carries the kind's index here, whereas
        // SendOff and MakeCheck put the lane's index there.
        params->Replace("id", TVariant(m_game.GetSuf_ID()));
        params->Replace("name", TVariant(name));
        params->Replace("layer", TVariant(kind));
        m_game.MakeForLane(lane, k.Update, params);
        return name;
    }
    // The blip's widget is not touched here; a new widget from its success or dead template
    // receives its name. Only the success case also gets the control's name, as "widget".
    void SendOff(std::int32_t lane, const TBlip& blip, bool success) override
    {
        IParamCollectionPtr params = NewParams();
        params->Replace("id", TVariant(m_game.GetSuf_ID()));
        params->Replace("name", TVariant(blip.Widget));
        if (success) {
            const std::string control = m_game.m_game.Lanes[static_cast<std::size_t>(lane)].Control;
            params->Replace("widget", TVariant(control));
        }
        params->Replace("layer", TVariant(lane));
        m_game.MakeForLane(lane, success ? blip.Success : blip.Dead, params);
    }
    // Uses the fixed template "check_blip" and creates it through the game, not through the lane
    // control's owner as the blip templates are.
    void MakeCheck(std::int32_t lane, bool withName) override
    {
        IParamCollectionPtr params = NewParams();
        params->Replace("id", TVariant(m_game.GetSuf_ID()));
        params->Replace("layer", TVariant(lane));
        if (withName)
            params->Replace("name", TVariant(m_game.m_game.Lanes[static_cast<std::size_t>(lane)].Control));
        m_game.MakeHere("check_blip", params);
    }
    void ShowLaneScore(std::int32_t lane, std::int32_t score, std::int32_t remaining) override
    {
        const std::size_t i = static_cast<std::size_t>(lane);
        // A lane index without a path entry shows nothing instead of reading past the end.
        if (i < m_game.m_scorePaths.size()) {
            if (IWidgetPtr w = m_game.GetWidget(m_game.m_scorePaths[i].first))
                w->SetPropertyValue("text", TVariant(std::to_string(score)));
            if (IWidgetPtr w = m_game.GetWidget(m_game.m_scorePaths[i].second))
                w->SetPropertyValue("text", TVariant(std::to_string(remaining)));
        }
    }
    // The totals have no widget path of their own; each call makes an "update_score" widget that
    // carries both numbers as parameters.
    void ShowTotal(std::int32_t total, std::int32_t remaining) override
    {
        IParamCollectionPtr params = NewParams();
        params->Replace("id", TVariant(m_game.GetSuf_ID()));
        params->Replace("score", TVariant(total));
        params->Replace("reverse_score", TVariant(remaining));
        m_game.MakeHere("update_score", params);
    }
    // Goes through the game's own Win, so the remaining blips are sent off before the base handles
    // the win.
    void Win() override { m_game.Win(nullptr); }

private:
    TRhythmLanesWidget& m_game;
};

const TWidgetAttributes& TRhythmLanesWidget::AttributeList()
{
    using W = TRhythmLanesWidget;
    using P = TPropertyEntry<W>;
    using RhythmRules::TControlMode;
    using RhythmRules::TGameMode;
    // Loaded only, in this order; "programm" is a property.
    static const TWidgetAttributes list(&TMiniGameWidget::AttributeList(), {
        TStoredEntry<W>{"layers", [](W& w, const IHierStoragePtr& s) { w.LoadLanes(s->GetElement("layers", 0)); },
                        nullptr},
        TStoredEntry<W>{"control_mode",
                        [](W& w, const IHierStoragePtr& s) {
                            const std::string mode = GetStrAttr(s, "control_mode", "by_click");
                            // Any text other than "by_click" selects collision play.
                            w.m_game.Control = mode == "by_click" ? TControlMode::Click : TControlMode::Collision;
                        },
                        nullptr},
        TStoredEntry<W>{"game_mode",
                        [](W& w, const IHierStoragePtr& s) {
                            const std::string mode = GetStrAttr(s, "game_mode", "random");
                            // Unknown text falls through to random play, the same as an absent
                            // attribute.
                            w.m_game.Mode = mode == "program"        ? TGameMode::ProgramGame
                                            : mode == "program_play" ? TGameMode::ProgramPlay
                                            : mode == "record"       ? TGameMode::Record
                                                                     : TGameMode::Random;
                        },
                        nullptr},
        TStoredEntry<W>{"program",
                        [](W& w, const IHierStoragePtr& s) {
                            const IHierStoragePtr program = s->GetElement("program", 0);
                            if (!program)
                                return;
                            // A "program" element overrides "game_mode", which is why it is read
                            // after it: with "record" and a program both present, the mode ends as
                            // the program game.
                            w.WriteProgram(GetStrAttr(program, "track", ""), "\"program\" \"track\"");
                            w.m_game.Mode = TGameMode::ProgramGame;
                        },
                        nullptr},
        TStoredEntry<W>{"score",
                        [](W& w, const IHierStoragePtr& s) {
                            w.m_game.Target = w.ReadInt(s, "the game's", "score", 0).value_or(0);
                        },
                        nullptr},
        TStoredEntry<W>{"duration",
                        [](W& w, const IHierStoragePtr& s) {
                            // Read before the two entries below because it is their fallback. A
                            // value that is not a whole number gives 1000, as an absent one does.
                            w.m_duration = w.ReadInt(s, "the game's", "duration", 1000).value_or(1000);
                        },
                        nullptr},
        TStoredEntry<W>{"min_duration",
                        [](W& w, const IHierStoragePtr& s) {
                            // The limits fall back in a chain: a duration of 800 with neither
                            // limit given makes both 800, and a minimum of 500 alone makes the
                            // maximum 500 too.
                            w.m_game.MinInterval =
                                w.ReadInt(s, "the game's", "min_duration", w.m_duration).value_or(w.m_duration);
                        },
                        nullptr},
        TStoredEntry<W>{"max_duration",
                        [](W& w, const IHierStoragePtr& s) {
                            const std::int32_t min = w.m_game.MinInterval;
                            w.m_game.MaxInterval = w.ReadInt(s, "the game's", "max_duration", min).value_or(min);
                        },
                        nullptr},
        P{"programm", [](W& w) { return TVariant(w.m_game.ProgramText()); },
          [](W& w, const TVariant& v) { w.WriteProgram(VarToStr(v), "\"programm\""); }},
    });
    return list;
}

void TRhythmLanesWidget::DoLoad(const IHierStoragePtr& storage)
{
    TMiniGameWidget::DoLoad(storage);
    if (!storage)
        return;
    // The lane entries append to m_game.Lanes and to both path lists, so a second load would add
    // to the old lanes if these were not reset first.
    m_game = RhythmRules::TGame();
    m_controlPaths.clear();
    m_scorePaths.clear();
    m_duration = 1000;
    AttributeList().Load(*this, storage);
    // The running values are set after the entries are loaded; Interval in particular needs the
    // MinInterval just read.
    m_game.Total = 0;
    m_game.Elapsed = 0;
    m_game.Interval = m_game.MinInterval;
    SetActive(true);
}

// Absent and malformed are kept apart: an absent attribute yields def, a malformed one yields
// nothing. Callers then choose between a fallback, as the game's own numbers do, and giving up the
// lane or kind.
std::optional<std::int32_t> TRhythmLanesWidget::ReadInt(const IHierStoragePtr& element, const std::string& where,
                                                        const std::string& name, std::int32_t def)
{
    const TVariant value = element->GetAttr(name, TVariant::Null());
    if (value.IsNull())
        return def;
    const std::string text = VarToStr(value);
    const std::optional<std::int32_t> number = MiniGameKit::ParseInteger(text);
    if (!number)
        Diagnostics::Warning("rhythm lanes '" + GetFullName() + "': " + where + " \"" + name + "\" = \"" + text +
                             "\" is not a whole number");
    return number;
}

std::string TRhythmLanesWidget::FindWidget(const IHierStoragePtr& element, const std::string& where,
                                           const std::string& name)
{
    const std::string path = GetStrAttr(element, name, NullWidgetName);
    if (path == NullWidgetName)
        return std::string();
    // Returns the path as written, not the widget's name. The lookup happens during loading, so
    // the named widget must already exist in the game by then.
    if (GetWidget(path))
        return path;
    Diagnostics::Warning("rhythm lanes '" + GetFullName() + "': " + where + " \"" + name + "\" names \"" + path +
                         "\", which does not exist");
    return std::string();
}

void TRhythmLanesWidget::LoadLanes(const IHierStoragePtr& element)
{
    if (!element)
        return;
    for (int i = 0; i < element->GetElementCount("layer"); ++i) {
        TLane lane;
        // Loading stops at the first bad lane instead of skipping it, because lanes are addressed
        // by index, also by the "lane:delay" entries of a program. If lane 2 of 4 fails, lanes 0
        // and 1 remain with their numbers unchanged.
        if (!LoadLane(element->GetElement("layer", i), i, lane)) {
            Diagnostics::Warning("rhythm lanes '" + GetFullName() + "': lane " + std::to_string(i) +
                                 " and the later lanes are left out");
            break;
        }
        m_game.Lanes.push_back(std::move(lane));
    }
    // Runs once the lanes are read, so their score widgets show starting values before the first
    // update.
    for (std::int32_t i = 0; i < m_game.LaneCount(); ++i) {
        TView view(*this);
        m_game.ScoreUpdate(view, i);
    }
}

// Reads one lane, giving up at the first zone or target number that does not read. The path lists
// are extended only at the end, so a rejected lane leaves no entry in them.
bool TRhythmLanesWidget::LoadLane(const IHierStoragePtr& e, std::int32_t index, TLane& lane)
{
    const std::string where = "lane " + std::to_string(index);
    const auto zone = [&](const std::string& prefix, TZone& rect, const TZone* defaults) {
        // Each edge is read only if the one before it was, so a bad zone gives one warning.
        // Without defaults, right falls back to left and bottom to top: left 50 and top 20 alone
        // give 50, 20, 50, 20.
        const std::optional<std::int32_t> left = ReadInt(e, where, prefix + "_left", defaults ? defaults->Left : 0);
        const std::optional<std::int32_t> top = left ? ReadInt(e, where, prefix + "_top", defaults ? defaults->Top : 0)
                                                     : std::nullopt;
        const std::optional<std::int32_t> right =
            top ? ReadInt(e, where, prefix + "_right", defaults ? defaults->Right : *left) : std::nullopt;
        const std::optional<std::int32_t> bottom =
            right ? ReadInt(e, where, prefix + "_bottom", defaults ? defaults->Bottom : *top) : std::nullopt;
        if (!bottom)
            return false;
        rect = TZone{*left, *top, *right, *bottom};
        return true;
    };
    lane.SpawnWidget = FindWidget(e, where, "respawn_widget");
    if (!zone("respawn", lane.Spawn, nullptr))
        return false;
    lane.HitWidget = FindWidget(e, where, "check_widget");
    if (!zone("check", lane.Hit, nullptr))
        return false;
    lane.MissWidget = FindWidget(e, where, "dead_widget");
    // The miss zone borrows absent edges from the spawn zone, which must therefore be read first.
    if (!zone("dead", lane.Miss, &lane.Spawn))
        return false;
    const std::optional<std::int32_t> target = ReadInt(e, where, "score", 0);
    if (!target)
        return false;
    lane.Target = *target;
    const std::string control = FindWidget(e, where, "control_widget");
    IWidgetPtr controlWidget = control.empty() ? nullptr : GetWidget(control);
    // The lane keeps the control's name, because presses arrive as the picked widget's name, while
    // m_controlPaths keeps the path that MakeForLane needs for its lookup.
    lane.Control = controlWidget ? controlWidget->GetName() : std::string();
    // A kind that does not read leaves the kinds before it to the lane.
    LoadKinds(e->GetElement("blips", 0), where, lane);
    const std::string score = FindWidget(e, where, "score_widget");
    const std::string remaining = FindWidget(e, where, "reverse_score_widget");
    lane.StopFull = GetBoolAttr(e, "stop_full", false);
    lane.CanSpawn = true;
    // Nothing below can fail, so these entries and the lane that LoadLanes then stores stay in
    // step.
    m_controlPaths.push_back(control);
    m_scorePaths.emplace_back(score, remaining);
    return true;
}

// Appends kinds to the lane until one fails; those already appended stay, and their indices are
// what MakeBlip receives as kind.
bool TRhythmLanesWidget::LoadKinds(const IHierStoragePtr& element, const std::string& where, TLane& lane)
{
    if (!element)
        return true;
    for (int i = 0; i < element->GetElementCount("blip"); ++i) {
        const IHierStoragePtr e = element->GetElement("blip", i);
        const std::string at = where + " kind " + std::to_string(i);
        TKind kind;
        // Templates left out fall back to shared names, so a "blip" element without attributes is
        // still a complete kind.
        kind.Blip = GetStrAttr(e, "blip", "blip");
        kind.Update = GetStrAttr(e, "update_blip", "update_blip");
        kind.Check = GetStrAttr(e, "check_blip", "check_blip");
        kind.Success = GetStrAttr(e, "success_blip", "success_blip");
        kind.Dead = GetStrAttr(e, "dead_blip", "dead_blip");
        // A single number fixes a cost, and the limits widen it: cost 5 alone gives 5 to 5, and
        // cost 5 with max_cost 8 gives 5 to 8. The dead costs work alike, starting from 0.
        const std::optional<std::int32_t> cost = ReadInt(e, at, "cost", 1);
        const std::optional<std::int32_t> maxCost = cost ? ReadInt(e, at, "max_cost", *cost) : std::nullopt;
        const std::optional<std::int32_t> minCost = maxCost ? ReadInt(e, at, "min_cost", *cost) : std::nullopt;
        const std::optional<std::int32_t> dead = minCost ? ReadInt(e, at, "dead_cost", 0) : std::nullopt;
        const std::optional<std::int32_t> maxDead = dead ? ReadInt(e, at, "max_dead_cost", *dead) : std::nullopt;
        const std::optional<std::int32_t> minDead = maxDead ? ReadInt(e, at, "min_dead_cost", *dead) : std::nullopt;
        // The reads are chained, so an empty last value means that one of the six numbers was
        // malformed; ReadInt has already named which.
        if (!minDead) {
            Diagnostics::Warning("rhythm lanes '" + GetFullName() + "': " + at + " and the later kinds of " + where +
                                 " are left out");
            return false;
        }
        kind.MinCost = *minCost;
        kind.MaxCost = *maxCost;
        kind.MinDeadCost = *minDead;
        kind.MaxDeadCost = *maxDead;
        kind.ResetLaneBySuccess = GetBoolAttr(e, "reset_layer_by_check", false);
        kind.ResetAllBySuccess = GetBoolAttr(e, "reset_by_check", false);
        kind.ResetLaneByDeath = GetBoolAttr(e, "reset_layer_by_dead", false);
        kind.ResetAllByDeath = GetBoolAttr(e, "reset_by_dead", false);
        kind.DeadOnCheck = GetBoolAttr(e, "dead_on_check", false);
        lane.Kinds.push_back(std::move(kind));
    }
    return true;
}

// Shared by the "program" element and the "programm" property; source only tells the warning which
// of them the text came from.
void TRhythmLanesWidget::WriteProgram(const std::string& text, const std::string& source)
{
    const std::optional<std::string> fault = m_game.ParseProgram(text);
    if (fault)
        Diagnostics::Warning("rhythm lanes '" + GetFullName() + "': " + source + " entry \"" + *fault +
                             "\" is not \"lane:delay\" in whole numbers; the program keeps the " +
                             std::to_string(m_game.Program.size()) + " entries before it");
}

// The lanes and both path lists are dropped together, so no index outlives its partner in the
// other two.
void TRhythmLanesWidget::Done()
{
    TMiniGameWidget::Done();
    m_game.Lanes.clear();
    m_controlPaths.clear();
    m_scorePaths.clear();
}

void TRhythmLanesWidget::Update(std::int32_t dt)
{
    // The base goes first so that the rules judge the blips after this step's updates of the child
    // widgets.
    TMiniGameWidget::Update(dt);
    TView view(*this);
    m_game.Update(view, dt, GetActive());
}

bool TRhythmLanesWidget::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    const bool result = TMiniGameWidget::ProcessMouse(message, point, buttons);
    if (message != MM_LeftDown || !GetPickedWidget())
        return result;
    TView view(*this);
    // Only the name is passed on; the rules decide whether it is a lane's control or one of the
    // mode buttons.
    m_game.Press(view, PickedWidgetName());
    return result;
}

// Reached from the rules through TView::Win with null params. The blips must be sent off while the
// lanes are still loaded, hence before the base's part.
void TRhythmLanesWidget::Win(const IParamCollectionPtr& params)
{
    TView view(*this);
    m_game.SendOffAll(view);
    TMiniGameWidget::Win(params);
}

// The answer depends on the lanes loaded so far; before DoLoad it holds just the base's names.
TStrArray TRhythmLanesWidget::NeededTemplates() const
{
    TStrArray names = TMiniGameWidget::NeededTemplates();
    for (const TLane& lane : m_game.Lanes) {
        for (const TKind& kind : lane.Kinds) {
            for (const std::string* name : {&kind.Blip, &kind.Update, &kind.Success, &kind.Dead}) {
                // Kinds often share the default names, so a name is added only once: two kinds
                // that both use "blip" give one entry.
                if (std::find(names.begin(), names.end(), *name) == names.end())
                    names.push_back(*name);
            }
        }
    }
    return names;
}

// The creator and the holder can differ: the control's owner makes the widget from its template,
// but it is added to the game's own children, where TView looks blips up by name.
IWidgetPtr TRhythmLanesWidget::MakeForLane(std::int32_t lane, const std::string& templateName,
                                           const IParamCollectionPtr& params)
{
    IWidgetPtr control;
    // The control is looked up by path on each call, so the game itself serves as creator when the
    // lane has no control or it is no longer found.
    if (lane >= 0 && static_cast<std::size_t>(lane) < m_controlPaths.size() && !m_controlPaths[static_cast<std::size_t>(lane)].empty())
        control = GetWidget(m_controlPaths[static_cast<std::size_t>(lane)]);
    IWidgetOwnerPtr owner = control ? control->GetOwner() : nullptr;
    IWidgetPtr widget = owner ? owner->CreateWidget(templateName, params) : CreateWidget(templateName, params);
    if (widget)
        m_widgets->Add(widget);
    return widget;
}

// For widgets not tied to a lane control's owner, the check and total score ones; returns null
// when the template makes nothing.
IWidgetPtr TRhythmLanesWidget::MakeHere(const std::string& templateName, const IParamCollectionPtr& params)
{
    IWidgetPtr widget = CreateWidget(templateName, params);
    if (widget)
        m_widgets->Add(widget);
    return widget;
}
