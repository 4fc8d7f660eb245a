/*
 * Plays the pair game on top of a TwainPickRules board whose item names are also the names of
 * child widgets. A click that passes the checks in ProcessMouse reaches Pick, which compares the
 * item with m_currentPick and then waits for a second item, releases the first, removes a pair or
 * plays a wrong pair. Animations are made paused by GetAnim and then either started or named in
 * the "next" list of the item's running pick animation. The board changes at once, while the
 * animations catch up afterwards.
 */
#include "minigames/TwainPickWidget.h"

#include <vector>

#include "engine/InputCodes.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Rounding.h"

namespace {

struct TAnimKind {
    const char* Kind;
    const char* ValuePrefix;
    const char* Alternative;
    const char* NamePrefix;
};

// The name prefixes here are also written out by hand in Pick and Remove, which look up and chain
// animations by name, so both places must change together.
constexpr TAnimKind AnimKinds[] = {
    {"pick_animation", "pickval", "altpick", "pick_"},
    {"unpick_animation", "unpickval", "altunpick", "unpick_"},
    {"remove_animation", "removeval", "altremove", "remove_"},
};

// Accepts null because GetAnim gives nothing when no widget could be made.
void Start(const IWidgetPtr& widget)
{
    if (widget)
        widget->SetPaused(false);
}

// Adds the names to the widget's "next" list.
void AppendNext(const IWidgetPtr& widget, const std::string& names)
{
    // With "a" already listed, adding "b;c" gives "a;b;c"; an empty list takes the names without a
    // leading ";".
    const std::string next = VarToStr(widget->GetPropertyValue("next"));
    widget->SetPropertyValue("next", TVariant(next.empty() ? names : next + ";" + names));
}

}  // namespace

const TWidgetAttributes& TTwainPickWidget::AttributeList()
{
    using W = TTwainPickWidget;
    // "list" reads and saves the groups still in play; an empty one only over an existing attribute.
    static const TWidgetAttributes list(&TMiniGameWidget::AttributeList(), {
        TAttribute<W, std::string>("list")
            .Loads([](W& w, std::string text) { w.m_board.Parse(text); })
            .SavesFrom([](W& w) { return w.m_board.GetLine(); })
            .Saved(ESaved::WhenChanged)
            .Property([](W& w) { return w.m_board.GetLine(); }),
        TAttribute<W, bool>("shuffle").Field(&W::m_shuffle),
    });
    return list;
}

void TTwainPickWidget::DoLoad(const IHierStoragePtr& storage)
{
    TMiniGameWidget::DoLoad(storage);
    if (!storage)
        return;
    // Groups of an earlier load must not mix with the new ones.
    m_board.Parse("");
    AttributeList().Load(*this, storage);
    WarnMissingItems();
    // Needs the parsed groups, since the items to mix are found through them.
    if (m_shuffle)
        Shuffle();
    m_begun = false;
    m_ready = false;
    // A list such as "a;b" holds no pair, so the "win" widget is made right here.
    RemoveEmpty();
    SetActive(true);
}

void TTwainPickWidget::DoSave(const IHierStoragePtr& storage)
{
    TMiniGameWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

void TTwainPickWidget::Init(const IWidgetOwnerPtr& owner)
{
    TMiniGameWidget::Init(owner);
    m_currentPick.clear();
}

void TTwainPickWidget::Done()
{
    // With no groups left, Pick turns down every name from here on.
    m_board.Parse("");
    TMiniGameWidget::Done();
}

void TTwainPickWidget::Update(std::int32_t dt)
{
    TMiniGameWidget::Update(dt);
    // The first update makes "begin_game" and returns; later ones return here while that child is
    // present, and the first one without it sets m_ready. If no widget could be made, the game is
    // ready one update later.
    if (m_widgets->GetItemsK("begin_game"))
        return;
    if (!m_begun) {
        m_begun = true;
        if (IWidgetPtr begin = CreateWidget("begin_game", NewParams()))
            m_widgets->Add(begin);
        return;
    }
    m_ready = true;
}

bool TTwainPickWidget::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    // The base handles the message first and its result is returned, whether or not the click
    // picks an item.
    const bool result = TMiniGameWidget::ProcessMouse(message, point, buttons);
    if (m_ready && GetActive() && message == MM_LeftDown && GetPickedWidget())
        Pick(PickedWidgetName());
    return result;
}

void TTwainPickWidget::Pick(const std::string& item)
{
    // Children outside the list, and items whose pair has already been taken, are ignored.
    if (m_board.Apertain(item) < 0)
        return;
    const std::string pickName = "pick_" + item;
    const std::string unpickName = "unpick_" + item;
    // The pick animation is not started again for the item already picked or while one still
    // lives. A running unpick of the same item is ended first, so the two do not play against each
    // other.
    if (item != m_currentPick && !LiveChild(pickName)) {
        if (IWidgetPtr unpick = LiveChild(unpickName))
            unpick->SetDead(true);
        Start(GetAnim(item, "pick_animation"));
    }
    if (m_currentPick.empty()) {
        m_currentPick = item;
        return;
    }
    if (item == m_currentPick) {
        // A second click releases the item after its pick animation.
        if (!LiveChild(unpickName)) {
            // The unpick animation is made before the pick animation is told about it. While the
            // pick still plays, the unpick stays paused and is reached through "next"; otherwise
            // it starts now.
            IWidgetPtr unpick = GetAnim(item, "unpick_animation");
            if (IWidgetPtr pick = LiveChild(pickName))
                pick->SetPropertyValue("next", TVariant(unpickName));
            else
                Start(unpick);
        }
        m_currentPick.clear();
        return;
    }
    // Remove reads m_currentPick, so the pick is cleared after the call, not before.
    if (m_board.Check(m_currentPick, item)) {
        Remove(item);
        m_currentPick.clear();
        return;
    }
    // A wrong pair: both are released after the item's pick animation.
    IWidgetPtr unpickItem = GetAnim(item, "unpick_animation");
    // The pick animation is normally alive here, having been started above or by an earlier click.
    // The direct starts cover an item for which none could be made or whose animation has ended.
    if (!LiveChild(pickName))
        Start(unpickItem);
    // Both unpick animations exist before their names are chained. With "a" picked first and "b"
    // second, the list of pick_b gains "unpick_a;unpick_b".
    IWidgetPtr unpickCurrent = GetAnim(m_currentPick, "unpick_animation");
    if (IWidgetPtr pick = LiveChild(pickName))
        AppendNext(pick, "unpick_" + m_currentPick + ";" + unpickName);
    else
        Start(unpickCurrent);
    IParamCollectionPtr params = NewParams();
    params->Replace("id", TVariant(GetSuf_ID()));
    if (IWidgetPtr wrong = CreateWidget("wrong", params)) {
        m_widgets->Add(wrong);
        PushAnim(wrong);
    }
    m_currentPick.clear();
}

void TTwainPickWidget::Remove(const std::string& item)
{
    // The board gives up the pair before any animation ends, so further clicks on these two items
    // find no group unless the list names them again elsewhere.
    m_board.Remove(m_currentPick, item);
    const std::string pickName = "pick_" + item;
    IWidgetPtr removeCurrent = GetAnim(m_currentPick, "remove_animation");
    if (!LiveChild(pickName))
        Start(removeCurrent);
    IWidgetPtr removeItem = GetAnim(item, "remove_animation");
    // For the pair "a" and "b", pick_b gets "remove_a;remove_b" added, so both items go after the
    // second one has finished its pick animation.
    if (IWidgetPtr pick = LiveChild(pickName))
        AppendNext(pick, "remove_" + m_currentPick + ";remove_" + item);
    else
        Start(removeItem);
    // The end check does not wait for the remove animations just made.
    RemoveEmpty();
}

void TTwainPickWidget::RemoveEmpty()
{
    m_board.RemoveEmpty();
    // The game ends with its "win" widget alone: whatever follows is carried by that widget.
    if (!m_board.HaveTwain())
        if (IWidgetPtr win = CreateWidget("win", NewParams()))
            m_widgets->Add(win);
}

IWidgetPtr TTwainPickWidget::GetAnim(const std::string& item, const std::string& kind)
{
    const TAnimKind* found = nullptr;
    for (const TAnimKind& k : AnimKinds) {
        if (kind == k.Kind)
            found = &k;
    }
    // A kind outside the table makes nothing, and the callers cope with the null.
    if (!found)
        return nullptr;
    // An earlier animation of this kind leaves at once, so the new one can take its name.
    if (IWidgetPtr old = m_widgets->GetItemsK(found->NamePrefix + item)) {
        old->SetDead(true);
        m_widgets->RemoveDeadWidgets();
    }
    IWidgetPtr itemWidget = m_widgets->GetItemsK(item);
    IParamCollectionPtr params = NewParams();
    params->Replace("name", TVariant(item));
    // Without an item widget the animation is still made, at 0, 0.
    params->Replace("x", TVariant(itemWidget ? itemWidget->GetAnchorLeft() : 0.0));
    params->Replace("y", TVariant(itemWidget ? itemWidget->GetAnchorTop() : 0.0));
    InitAnimParams(params, itemWidget, found->ValuePrefix);
    // The item can name another template in "altpick", "altunpick" or "altremove"; without that
    // property the kind itself is the template name.
    const TVariant alternative = itemWidget ? itemWidget->GetPropertyValue(found->Alternative) : TVariant::Null();
    IWidgetPtr widget = CreateWidget(alternative.IsNull() ? std::string(kind) : VarToStr(alternative), params);
    if (widget)
        m_widgets->Add(widget);
    return widget;
}

void TTwainPickWidget::InitAnimParams(const IParamCollectionPtr& params, const IWidgetPtr& widget,
                                      const std::string& prefix)
{
    if (!widget)
        return;
    // Numbering must run on from 1 without a gap: with pickval1, pickval2 and pickval4 set, the
    // loop stops at 3 and the fourth is not passed on.
    for (std::int32_t i = 1;; ++i) {
        const std::string name = prefix + std::to_string(i);
        const TVariant value = widget->GetPropertyValue(name);
        if (value.IsNull())
            break;
        params->Replace(name, value);
    }
}

void TTwainPickWidget::WarnMissingItems()
{
    std::string missing;
    for (const TwainPickRules::TTwain& group : m_board.Groups()) {
        for (const std::string& item : group.Items()) {
            // The quotes are part of the search, so a missing "ab" does not hide a missing "a",
            // and an item listed in two groups is reported once.
            const std::string quoted = "\"" + item + "\"";
            if (!m_widgets->GetItemsK(item) && missing.find(quoted) == std::string::npos)
                missing += (missing.empty() ? "" : ", ") + quoted;
        }
    }
    if (!missing.empty())
        Diagnostics::Warning("mini-game '" + GetFullName() + "': \"list\" names " + missing +
                             ", which no child is: those items can never be picked");
}

IWidgetPtr TTwainPickWidget::LiveChild(const std::string& name) const
{
    // A dead child can still be found by name until it is taken out, so its flag is checked as
    // well.
    IWidgetPtr child = m_widgets->GetItemsK(name);
    return child && !child->GetDead() ? child : nullptr;
}

void TTwainPickWidget::Shuffle()
{
    std::vector<IWidgetPtr> widgets;
    std::vector<TwainPickRules::TPlace> places;
    for (const TwainPickRules::TTwain& group : m_board.Groups()) {
        for (const std::string& item : group.Items()) {
            IWidgetPtr widget = m_widgets->GetItemsK(item);
            if (!widget)
                continue;
            // Both vectors grow together, so index i means the same item in each; an item without
            // a widget enters neither.
            widgets.push_back(widget);
            places.push_back({RoundHalfEven32(widget->GetAnchorLeft()), RoundHalfEven32(widget->GetAnchorTop()),
                              widget->GetZ()});
        }
    }
    // All places are copied before a widget is moved; writing while reading would lose places.
    TwainPickRules::ShufflePlaces(places);
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        widgets[i]->SetAnchorLeft(places[i].Left);
        widgets[i]->SetAnchorTop(places[i].Top);
        widgets[i]->SetZ(places[i].Z);
    }
}
