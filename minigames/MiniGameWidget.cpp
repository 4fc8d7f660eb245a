/*
 * Gives a mini-game group its win state, its picked child, widgets that follow the mouse and a
 * queue of animations. Hit tests go through GetWidgetByPos, which stores the picked child and
 * moves the followers, so asking for a pick has side effects. Win ends the game, hides the
 * followers and queues the "win" widget. PushAnim links a new widget to the previous one through
 * that one's "next" property, with m_lastAnimName carrying the name from call to call.
 */
#include "minigames/MiniGameWidget.h"

#include <cmath>

#include "foundation/core/Rounding.h"
#include "framework/GameCursors.h"
#include "minigames/MiniGameKit.h"
#include "widgets/core/GameScreenInterfaces.h"

using MiniGameKit::NullWidgetName;

namespace {

// The entry's numbers after its ":" (kx, then "_" dx, "x" ky, "_" dy); false when malformed.
bool ParseFollowerNumbers(std::string_view rest, TFollower& follower)
{
    // For example, "0.5_10x1_-20" gives Kx 0.5, Dx 10, Ky 1 and Dy -20. `until` stops on the
    // separator without consuming it, so each branch can test which one it met and then step over
    // it.
    std::size_t p = 0;
    auto until = [&](std::string_view stops) {
        std::size_t end = rest.find_first_of(stops, p);
        if (end == std::string_view::npos)
            end = rest.size();
        const std::string_view piece = rest.substr(p, end - p);
        p = end;
        return piece;
    };
    auto number = [](std::string_view piece, double& out) {
        const std::optional<double> value = MiniGameKit::ParseDecimal(piece);
        if (value)
            out = *value;
        return value.has_value();
    };
    // kx may be left out before "_" or "x".
    const std::string_view kx = until("_x");
    // An empty kx leaves the follower's initial factor in place.
    if (!kx.empty() && !number(kx, follower.Kx))
        return false;
    if (p < rest.size() && rest[p] == '_') {
        ++p;
        if (!number(until("x"), follower.Dx))
            return false;
    }
    if (p < rest.size() && rest[p] == 'x') {
        ++p;
        // ky may be left out before "_".
        const std::string_view ky = until("_x");
        // An empty ky is accepted only with an offset after it: "2x_5" passes, while "2x" is
        // malformed.
        if (ky.empty() ? !(p < rest.size() && rest[p] == '_') : !number(ky, follower.Ky))
            return false;
        if (p < rest.size() && rest[p] == '_') {
            ++p;
            if (!number(until("x"), follower.Dy))
                return false;
        }
    }
    // Text left after the last number makes the entry malformed, as the final "x5" does in
    // "1_2x3_4x5".
    return p == rest.size();
}

}  // namespace

// "block_width" and "block_height" fall back to the widget's own size, asked for at load time,
// while the follow rectangle has no such fallback.
const TWidgetAttributes& TMiniGameWidget::AttributeList()
{
    using W = TMiniGameWidget;
    using I = std::int32_t;
    using P = TPropertyEntry<W>;
    // Loaded only: the game's Save is the group's.
    static const TWidgetAttributes list(&TVisualGroupWidget::AttributeList(), {
        TStoredEntry<W>{"follow_widgets",
                        [](W& w, const IHierStoragePtr& s) {
                            w.ParseFollowers(EngineGeneralClasses::GetStrAttr(s, "follow_widgets", ""));
                        },
                        nullptr},
        TAttribute<W, I>("follow_left").Field(&W::m_followLeft),
        TAttribute<W, I>("follow_top").Field(&W::m_followTop),
        TAttribute<W, I>("follow_width").Field(&W::m_followWidth),
        TAttribute<W, I>("follow_height").Field(&W::m_followHeight),
        TAttribute<W, std::string>("follow_mask").Field(&W::m_followMask).Default(NullWidgetName),
        TAttribute<W, I>("block_left").Field(&W::m_blockLeft),
        TAttribute<W, I>("block_top").Field(&W::m_blockTop),
        TAttribute<W, I>("block_width").Field(&W::m_blockWidth)
            .LoadDefault([](W& w, const IHierStoragePtr&) { return w.GetWidth(); }),
        TAttribute<W, I>("block_height").Field(&W::m_blockHeight)
            .LoadDefault([](W& w, const IHierStoragePtr&) { return w.GetHeight(); }),
        TAttribute<W, bool>("block_drag").Field(&W::m_blockDrag),
        // Every read gives a new number; writes are the group's.
        P{"id", [](W& w) { return TVariant(w.GetSuf_ID()); }},
        // Any written value skips the game.
        P{"need_skip", [](W& w) { return TVariant(w.m_needSkip); }, [](W& w, const TVariant&) { w.Skip(); }},
        // Writes are the group's.
        P{"win", [](W& w) { return TVariant(w.m_win); }},
    });
    return list;
}

void TMiniGameWidget::DoLoad(const IHierStoragePtr& storage)
{
    TVisualGroupWidget::DoLoad(storage);
    // Reset even without storage, unlike the attributes and the animation queue below.
    m_idCounter = 0;
    m_win = false;
    if (!storage)
        return;
    // Names no widget, so the first PushAnim finds nothing to wait for and starts its widget at
    // once.
    m_lastAnimName = NullWidgetName;
    AttributeList().Load(*this, storage);
}

void TMiniGameWidget::Init(const IWidgetOwnerPtr& owner)
{
    TVisualGroupWidget::Init(owner);
    // A game won during its own load offers no skip.
    m_needSkip = !m_win;
}

void TMiniGameWidget::Done()
{
    TVisualGroupWidget::Done();
    m_pickedWidget.reset();
    m_followers.clear();
}

// To the outside the game is one widget: a hit on a child answers with the game itself, and the
// child is kept in m_pickedWidget. Followers are moved even when no child is hit.
IWidgetPtr TMiniGameWidget::GetWidgetByPos(TPoint point)
{
    m_pickedWidget = TVisualGroupWidget::GetWidgetByPos(point);
    if (!m_followers.empty())
        FollowUpdate(point);
    return m_pickedWidget ? SelfAs<IWidget>(this) : nullptr;
}

bool TMiniGameWidget::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    const bool result = TVisualGroupWidget::ProcessMouse(message, point, buttons);
    // Set after the group has handled the message, so code run by that call still sees the
    // previous point.
    m_lastMousePoint = ScreenToWidget(point);
    return result;
}

void TMiniGameWidget::Win(const IParamCollectionPtr& params)
{
    // Cleared first because FollowUpdate does nothing while the game is inactive; the followers
    // hidden below are thus not shown again by the next mouse move.
    m_active = false;
    m_needSkip = false;
    m_win = true;
    HideFollowers();
    SetGameCursor("default");
    // Makes a repeated Win harmless to the animation queue: the state is set again, but no second
    // "win" widget is queued.
    if (m_widgets->GetItemsK("win"))
        return;
    IWidgetPtr widget = CreateWidget("win", params ? params : NewParams());
    if (!widget)
        return;
    m_widgets->Add(widget);
    PushAnim(widget);
}

// Skipping counts as winning: the "win" property reads true afterwards and the same widget is
// played, with fresh parameters.
void TMiniGameWidget::Skip()
{
    Win(nullptr);
}

bool TMiniGameWidget::IsAnimate()
{
    // Asks just the last queued widget, since earlier ones come before it in the chain. If its
    // aliases name an inner node, that node decides, and a node that cannot be found counts as
    // finished.
    IWidgetPtr last = m_widgets->GetItemsK(m_lastAnimName);
    if (!last)
        return false;
    if (!NextNodePath(last).empty()) {
        IWidgetPtr node = NextNode(last);
        return node && !node->GetDead();
    }
    return !last->GetDead();
}

TStrArray TMiniGameWidget::ParseStringToArray(const std::string& text, char separator)
{
    return MiniGameKit::Split(text, separator);
}

// True for a point outside the rectangle, and false whenever "block_drag" is off. Both edges
// belong to the inside: left 100 and width 50 accept 100 to 150, and 151 is out. The sums are
// 64-bit so that large values cannot overflow.
bool TMiniGameWidget::PosInBlockArea(TPoint point) const
{
    if (!m_blockDrag)
        return false;
    const std::int64_t x = point.X;
    const std::int64_t y = point.Y;
    return x < m_blockLeft || x > std::int64_t{m_blockLeft} + m_blockWidth || y < m_blockTop ||
           y > std::int64_t{m_blockTop} + m_blockHeight;
}

// Makes a new hit test at the current cursor instead of using the stored pick, so it replaces
// m_pickedWidget and may move the followers.
std::string TMiniGameWidget::PickedWidgetName()
{
    IWidgetOwnerPtr owner = Owner();
    const TPoint cursor = ScreenToWidget(owner ? owner->GetCursorPos() : TPoint{});
    GetWidgetByPos(cursor);
    return m_pickedWidget ? m_pickedWidget->GetName() : std::string(NullWidgetName);
}

void TMiniGameWidget::ParseFollowers(const std::string& text)
{
    // An empty text keeps the present followers; the list is cleared only when there is something
    // to parse.
    if (text.empty())
        return;
    m_followers.clear();
    const TStrArray entries = MiniGameKit::Split(text, ';');
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& entry = entries[i];
        TFollower follower;
        const std::size_t colon = entry.find(':');
        follower.Name = entry.substr(0, colon);
        const std::string_view rest =
            colon == std::string::npos ? std::string_view() : std::string_view(entry).substr(colon + 1);
        // An empty name would name the game itself.
        if (follower.Name.empty())
            continue;
        // Only a ":" that ends the whole text may stand without a number after it.
        const bool last = i + 1 == entries.size();
        // In "a:;b:" the entry "a:" is skipped with a warning, while the final "b:" follows the
        // mouse point directly, as a plain "b" would.
        if (rest.empty() && (colon == std::string::npos || last)) {
            // Nothing written after the name (or after a final ":"): the mouse point itself.
            follower.Kx = follower.Ky = 1.0;
        } else if (rest.empty() || !ParseFollowerNumbers(rest, follower)) {
            MiniGameKit::WarnMalformed(GetFullName(), "follow_widgets", text,
                                       "the entry \"" + entry + "\" is skipped");
            continue;
        }
        m_followers.push_back(std::move(follower));
    }
}

void TMiniGameWidget::FollowUpdate(TPoint point)
{
    if (!m_active)
        return;
    // Leaving the follow area gives the normal cursor back and hides the followers until the mouse
    // returns.
    if (!FollowAreaCatch(point)) {
        SetGameCursor("default");
        HideFollowers();
        return;
    }
    SetGameCursor("none");
    bool noneShown = true;
    for (const TFollower& follower : m_followers) {
        IWidgetPtr widget = GetWidget(follower.Name);
        if (!widget)
            continue;
        // Each axis is linear in the mouse point: Kx 0.5 and Dx 10 put the left anchor at 110 for
        // a mouse x of 200.
        const double left = follower.Kx * point.X + follower.Dx;
        const double top = follower.Ky * point.Y + follower.Dy;
        widget->SetAnchorLeft(left);
        widget->SetAnchorTop(top);
        const TPoint at{RoundHalfEven32(widget->GetAnchorLeft()), RoundHalfEven32(widget->GetAnchorTop())};
        // A follower has its own area test, on its rounded anchor, because its factors and offsets
        // can carry it outside while the mouse is still inside.
        const bool shown = FollowAreaCatch(at);
        widget->SetVisible(shown);
        if (shown)
            noneShown = false;
        if (noneShown)
            SetGameCursor("default");
    }
}

bool TMiniGameWidget::FollowAreaCatch(TPoint point)
{
    // An existing mask widget replaces the rectangle entirely.
    if (IWidgetPtr mask = GetWidget(m_followMask))
        return mask->CheckPointInWidget(point, false);
    // The game's anchor is added, so the follow rectangle is measured in the coordinates that hold
    // the anchor, not from the game's corner. The right and bottom edges are excluded: left 0 and
    // width 100 accept 0 to 99.
    const std::int64_t x = std::int64_t{point.X} + TruncSaturate32(m_anchorLeft);
    const std::int64_t y = std::int64_t{point.Y} + TruncSaturate32(m_anchorTop);
    return m_followLeft <= x && x < std::int64_t{m_followLeft} + m_followWidth && m_followTop <= y &&
           y < std::int64_t{m_followTop} + m_followHeight;
}

std::string TMiniGameWidget::GetAliasePropertyValue(const IWidgetPtr& widget, const std::string& name)
{
    if (!widget)
        return std::string();
    // The widget base keeps "aliases" as an attribute only; other widgets may answer it as a property.
    const auto abstract = std::dynamic_pointer_cast<TAbstractWidget>(widget);
    std::string aliases = abstract ? abstract->GetAliases() : VarToStr(widget->GetPropertyValue("aliases"));
    std::erase(aliases, ' ');
    // The leading backslash makes the whole name match, so "next" is not found inside a longer
    // alias name. From "\next=anim.next\x=3" the code below cuts "next=anim.next" and returns
    // "anim.next".
    const std::size_t at = aliases.find("\\" + name + "=");
    if (at == std::string::npos)
        return std::string();
    const TStrArray pair = MiniGameKit::Split(MiniGameKit::Split(aliases.substr(at + 1), '\\').front(), '=');
    return pair.size() >= 2 ? pair[1] : std::string();
}

std::string TMiniGameWidget::NextNodePath(const IWidgetPtr& widget)
{
    // The alias reads "path.next".
    const std::string alias = GetAliasePropertyValue(widget, "next");
    // Drops the five characters of ".next", so "anim.next" gives "anim". An alias of five
    // characters or fewer gives an empty path, which callers take as no inner node.
    return alias.size() > 5 ? alias.substr(0, alias.size() - 5) : std::string();
}

IWidgetPtr TMiniGameWidget::NextNode(const IWidgetPtr& widget)
{
    const std::string path = NextNodePath(widget);
    return path.empty() ? nullptr : widget->GetWidget(path);
}

// Appends the widget's name to the "next" list of `last`, so "a" becomes "a;b", and leaves the
// widget's pause state alone. If `last` is missing or dead, its inner node is dead, or it has no
// "next" property, nothing would start the widget later, so it is unpaused at once.
void TMiniGameWidget::ChainAfter(const IWidgetPtr& last, const IWidgetPtr& widget)
{
    const IWidgetPtr node = last ? NextNode(last) : nullptr;
    const TVariant next = last ? last->GetPropertyValue("next") : TVariant::Null();
    if (last && !last->GetDead() && (!node || !node->GetDead()) && !next.IsNull())
        last->SetPropertyValue("next", TVariant(VarToStr(next) + ";" + widget->GetName()));
    else
        widget->SetPaused(false);
}

void TMiniGameWidget::PushAnim(const IWidgetPtr& widget)
{
    if (!widget)
        return;
    ChainAfter(m_widgets->GetItemsK(m_lastAnimName), widget);
    // A name is kept instead of a pointer; once that widget has left m_widgets the lookup fails
    // and the next animation starts directly.
    m_lastAnimName = widget->GetName();
}

// The same chaining as PushAnim, but the caller holds the end of the queue in `last`, so separate
// queues can run beside the game's own.
void TMiniGameWidget::PushAnimDestination(const IWidgetPtr& widget, IWidgetPtr& last)
{
    if (!widget)
        return;
    ChainAfter(last, widget);
    last = widget;
}

void TMiniGameWidget::InitAnimParams(const IParamCollectionPtr& params, const IWidgetPtr& widget,
                                     const std::string& prefix)
{
    if (!params)
        return;
    params->Replace("id", TVariant(GetSuf_ID()));
    if (!widget)
        return;
    // Copies numbered properties from 1 up to the first gap: with the prefix "p" and p1, p2 and p4
    // present, p4 is not copied.
    for (std::int32_t i = 1;; ++i) {
        const std::string name = prefix + std::to_string(i);
        const TVariant value = widget->GetPropertyValue(name);
        if (value.IsNull())
            break;
        params->Replace(name, value);
    }
}

// A missing link on the way from the owner to the cursor collection leaves the cursor unchanged.
void TMiniGameWidget::SetGameCursor(const std::string& name)
{
    IWidgetOwnerPtr owner = Owner();
    IEventHandlerPtr handler = owner ? owner->GetEventHandler() : nullptr;
    IGameScreenOwnerPtr game = handler ? handler->GetGame() : nullptr;
    if (ICursorCollectionPtr cursors = game ? game->GetCursors() : nullptr)
        cursors->SetCurrentCursor(name);
}

IParamCollectionPtr TMiniGameWidget::NewParams()
{
    return TAbstractObject::Create<TParamCollection>();
}

void TMiniGameWidget::HideFollowers()
{
    // Followers are looked up by name on each call, so one whose widget is gone is passed over.
    for (const TFollower& follower : m_followers) {
        if (IWidgetPtr widget = GetWidget(follower.Name))
            widget->SetVisible(false);
    }
}
