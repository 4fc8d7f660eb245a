/*
 * Runs a gear puzzle: it loads gears and pins, lets the mouse or a script move the gears, and
 * shows the turning that the rules object m_train works out. Loading fills m_train, gears before
 * pins, and JoinGears then sets the widgets on their pins. A press leads to BringOn, Update drags
 * the gear after the cursor, and TakeOff drops it through Check or, when that fails, SendBack. A
 * change of pins during play ends in UpdateLinks, whose ApplyImpulses sets the widgets' speeds and
 * tests for a win. The gears of m_train, m_gearWidgets and m_loadedAt share one index, so they
 * must grow and be cleared together.
 */
#include "minigames/MiniGameGear.h"

#include <optional>

#include "engine/InputCodes.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "minigames/MiniGameKit.h"

using EngineGeneralClasses::GetBoolAttr;
using EngineGeneralClasses::GetStrAttr;

using MiniGameKit::NullWidgetName;

namespace {

// A number attribute of a "gear" or "pin" element: the default when it is absent, nothing (with one
// warning naming the game, the element and the attribute) when it is no decimal number.
std::optional<double> ReadNumber(const std::string& game, const IHierStoragePtr& element, const std::string& where,
                                 const std::string& name, double def, bool whole)
{
    // The null default tells an absent attribute from a written one; a numeric default would hide
    // the difference.
    const TVariant value = element->GetAttr(name, TVariant::Null());
    if (value.IsNull())
        return def;
    const std::string text = VarToStr(value);
    std::optional<double> number;
    // With `whole`, "2.5" is refused although ParseDecimal would take it. A 32-bit integer fits a
    // double exactly, so callers can cast the result back without loss.
    if (whole) {
        if (const std::optional<std::int32_t> integer = MiniGameKit::ParseInteger(text))
            number = *integer;
    } else {
        number = MiniGameKit::ParseDecimal(text);
    }
    if (!number)
        Diagnostics::Warning("gear train '" + game + "': " + where + " \"" + name + "\" = \"" + text +
                             "\" is not a number; it and the later ones are left out");
    return number;
}

}  // namespace

// A script places a gear in steps: it writes "gear_name", "gear_name_x" and "gear_name_y", then
// any value to "push_gear", which runs SetGear on the stored three. They stay stored after the
// push, so a later push reuses whatever was not rewritten.
const TWidgetAttributes& TMiniGameGear::AttributeList()
{
    using W = TMiniGameGear;
    using P = TPropertyEntry<W>;
    // Loaded only, in this order: the tolerance, the gears, then the pins (none without gears).
    static const TWidgetAttributes list(&TMiniGameWidget::AttributeList(), {
        TStoredEntry<W>{"infelicity",
                        [](W& w, const IHierStoragePtr& s) {
                            // A malformed tolerance becomes 0 and loading goes on, whereas a
                            // malformed gear or pin ends its list.
                            const std::optional<double> value =
                                ReadNumber(w.GetFullName(), s, "the game's", "infelicity", 0, true);
                            w.m_train.SetTolerance(value ? static_cast<std::int32_t>(*value) : 0);
                        },
                        nullptr},
        TStoredEntry<W>{"gears", [](W& w, const IHierStoragePtr& s) { w.LoadGears(s->GetElement("gears", 0)); },
                        nullptr},
        TStoredEntry<W>{"pins",
                        [](W& w, const IHierStoragePtr& s) {
                            if (w.m_train.GearCount() > 0)
                                w.LoadPins(s->GetElement("pins", 0));
                        },
                        nullptr},
        // Written by scripts only; reads are the base's.
        P{"gear_name", nullptr, [](W& w, const TVariant& v) { w.m_placedName = VarToStr(v); }},
        P{"gear_name_x", nullptr, [](W& w, const TVariant& v) { w.m_placedX = v.AsDouble(); }},
        P{"gear_name_y", nullptr, [](W& w, const TVariant& v) { w.m_placedY = v.AsDouble(); }},
        P{"push_gear", nullptr, [](W& w, const TVariant&) { w.SetGear(); }},
    });
    return list;
}

void TMiniGameGear::DoLoad(const IHierStoragePtr& storage)
{
    TMiniGameWidget::DoLoad(storage);
    if (!storage)
        return;
    // LoadGears and LoadPins append, so a repeated load would double the train without this reset.
    m_train = GearRules::TTrain();
    m_gearWidgets.clear();
    m_loadedAt.clear();
    AttributeList().Load(*this, storage);
    m_placedName = NullWidgetName;
    m_placedX = 0.0;
    m_placedY = 0.0;
    m_carriedGear = -1;
    m_carrying = false;
    m_lastBoardPoint = TPoint{};
    // Needs both gears and pins, hence its place after Load. It ends in the win test, so Win can
    // run here, and the active flag must be set after it.
    JoinGears();
    // A train won while it loads stays ended.
    SetActive(!GetWin());
}

// Pins refer to gears by index, and that index is the position of the "gear" element. A bad gear
// therefore ends the loop: if gear 1 were skipped, gear 2 would become gear 1 and a pin naming 2
// would hold the wrong one.
void TMiniGameGear::LoadGears(const IHierStoragePtr& element)
{
    if (!element)
        return;
    const std::string game = GetFullName();
    for (int i = 0; i < element->GetElementCount("gear"); ++i) {
        const IHierStoragePtr e = element->GetElement("gear", i);
        const std::string where = "gear " + std::to_string(i);
        const std::string path = GetStrAttr(e, "widget", NullWidgetName);
        IWidgetPtr widget = GetWidget(path);
        if (!widget) {
            Diagnostics::Warning("gear train '" + game + "': " + where + " names the widget \"" + path +
                                 "\", which does not exist; it and the later gears are left out");
            return;
        }
        GearRules::TGear gear;
        // The radius comes from the attribute, else from half the width of the child
        // "inner_widget" (a width of 90 gives 45), else from a random draw of 20 to 69. A
        // malformed attribute does not fall through to the other two; it ends the list.
        const TVariant radius = e->GetAttr("radius", TVariant::Null());
        if (!radius.IsNull()) {
            const std::optional<double> value = ReadNumber(game, e, where, "radius", 0.0, false);
            if (!value)
                return;
            gear.Radius = *value;
        } else if (IWidgetPtr inner = GetWidget(widget->GetName() + "/inner_widget")) {
            gear.Radius = inner->GetWidth() / 2.0;
        } else {
            gear.Radius = 20 + MiniGameKit::RandomBelow(50);
        }
        // "group" is read after a good "tooth", so a bad gear gives one warning, not two. 12 teeth
        // give a tooth angle of 30 degrees.
        const std::optional<double> tooth = ReadNumber(game, e, where, "tooth", 1, true);
        const std::optional<double> group = tooth ? ReadNumber(game, e, where, "group", 0, true) : std::nullopt;
        if (!tooth || !group)
            return;
        // No rule uses the tooth angle; a count of 0 keeps the angle of one tooth.
        gear.ToothAngle = *tooth != 0 ? 360.0 / *tooth : 360.0;
        gear.Group = static_cast<std::int32_t>(*group);
        // The gear starts at rest at angle 0; its turning speed is written later by ApplyImpulses,
        // once the pins are known.
        widget->SetPropertyValue("time_rate", TVariant(0.0));
        widget->SetPropertyValue("startangle", TVariant(0.0));
        widget->SetPropertyValue("angle", widget->GetPropertyValue("startangle"));
        // The three lists grow together, after the last check that can return, so they keep equal
        // lengths even when loading stops early.
        m_train.Gears().push_back(gear);
        m_loadedAt.push_back(TSpot{widget->GetAnchorLeft(), widget->GetAnchorTop()});
        m_gearWidgets.push_back(std::move(widget));
    }
}

void TMiniGameGear::LoadPins(const IHierStoragePtr& element)
{
    if (!element)
        return;
    const std::string game = GetFullName();
    for (int i = 0; i < element->GetElementCount("pin"); ++i) {
        const IHierStoragePtr e = element->GetElement("pin", i);
        const std::string where = "pin " + std::to_string(i);
        // A failed read passes down the chain as an empty value, so the first bad attribute gives
        // the one warning and the single test on `impulse` catches them all. An absent "gear"
        // reads as -1, a pin that starts free.
        const std::optional<double> gear = ReadNumber(game, e, where, "gear", -1, true);
        const std::optional<double> x = gear ? ReadNumber(game, e, where, "x", 0, true) : std::nullopt;
        const std::optional<double> y = x ? ReadNumber(game, e, where, "y", 0, true) : std::nullopt;
        const std::optional<double> impulse = y ? ReadNumber(game, e, where, "impulse", 1.0, false) : std::nullopt;
        if (!impulse)
            return;
        GearRules::TPin pin;
        pin.Gear = static_cast<std::int32_t>(*gear);
        pin.Position = TPoint{static_cast<std::int32_t>(*x), static_cast<std::int32_t>(*y)};
        pin.Impulse = *impulse;
        pin.LockedImpulse = GetBoolAttr(e, "lock_impulse", false);
        pin.LockedGear = GetBoolAttr(e, "lock_gears", false);
        pin.NeedsImpulse = GetBoolAttr(e, "need_impulse_not_null", false);
        // Keeps the index usable by later lookups. With 3 gears read, 0 to 2 name a gear and -1
        // means none; 3 or -2 gives a warning and the pin stays, but free.
        if (pin.Gear < -1 || pin.Gear >= m_train.GearCount()) {
            Diagnostics::Warning("gear train '" + game + "': " + where + " names the gear " + std::to_string(pin.Gear) +
                                 " of " + std::to_string(m_train.GearCount()) + " read; the pin is free");
            pin.Gear = -1;
        } else if (const std::int32_t earlier = m_train.GetPinID(pin.Gear); earlier >= 0) {
            // A gear stands on one pin: the last that names it, as GetPinID reads.
            Diagnostics::Warning("gear train '" + game + "': " + where + " names the gear " + std::to_string(pin.Gear) +
                                 " of pin " + std::to_string(earlier) + "; pin " + std::to_string(earlier) +
                                 " is free");
            m_train.Pins()[static_cast<std::size_t>(earlier)].Gear = -1;
        }
        m_train.Pins().push_back(std::move(pin));
    }
}

// Releases the widget pointers held here and resets the carried index, which would otherwise refer
// to an emptied list.
void TMiniGameGear::Done()
{
    TMiniGameWidget::Done();
    m_gearWidgets.clear();
    m_loadedAt.clear();
    m_train = GearRules::TTrain();
    m_carriedGear = -1;
    m_carrying = false;
}

void TMiniGameGear::Update(std::int32_t dt)
{
    TMiniGameWidget::Update(dt);
    if (!m_carrying || m_carriedGear < 0)
        return;
    // PosInBlockArea answers true for a point outside the block rectangle, and just when
    // "block_drag" is set. The gear is then put down where it last stood instead of following the
    // cursor further.
    if (PosInBlockArea(m_lastBoardPoint)) {
        TakeOff();
        return;
    }
    // Offset and cursor in the same, unconverted coordinates.
    IWidgetOwnerPtr owner = Owner();
    const TPoint cursor = owner ? owner->GetCursorPos() : TPoint{};
    MoveGear(m_carriedGear, static_cast<double>(cursor.X) + m_carryOffsetX,
             static_cast<double>(cursor.Y) + m_carryOffsetY);
}

bool TMiniGameGear::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    // The base runs first and its answer is returned on each path, so picking up or dropping a
    // gear does not change what the caller sees.
    const bool result = TMiniGameWidget::ProcessMouse(message, point, buttons);
    // The base keeps the point in the game's own placement; the block rectangle is the children's.
    m_lastBoardPoint = ScreenToWidgetOwner(point);
    if (message != MM_LeftDown || !GetActive() || !GetPickedWidget())
        return result;
    const std::int32_t gear = GetGearId(PickedWidgetName());
    // Also true when nothing is carried and the press hits no gear, as both are -1; TakeOff then
    // just clears the carrying flag.
    if (gear == m_carriedGear) {
        TakeOff();
        return result;
    }
    // Another gear, or a child that is none: the carried gear stays where it is.
    m_carriedGear = gear;
    // m_carriedGear is now -1, which stops the dragging in Update even if m_carrying is still set.
    if (gear < 0)
        return result;
    const std::int32_t pin = GetPinID(gear);
    // A gear on a pin with "lock_gears" cannot be lifted; the index is cleared again so that
    // Update does not drag it.
    if (pin >= 0 && m_train.Pins()[static_cast<std::size_t>(pin)].LockedGear) {
        m_carriedGear = -1;
        return result;
    }
    const IWidgetPtr& widget = GearWidget(gear);
    // Keeps the grabbed spot under the cursor: an anchor at 300 pressed at 310 gives an offset of
    // -10, so a cursor at 350 puts the anchor at 340.
    m_carryOffsetX = RoundHalfEven32(widget->GetAnchorLeft() - point.X);
    m_carryOffsetY = RoundHalfEven32(widget->GetAnchorTop() - point.Y);
    BringOn(gear);
    return result;
}

std::int32_t TMiniGameGear::GetGearId(const std::string& name) const
{
    for (std::int32_t gear = m_train.GearCount() - 1; gear >= 0; --gear) {
        // GearName answers "null_widget" for a gear without a widget, and PickedWidgetName answers
        // the same when nothing is picked. The second test keeps those two from matching.
        if (GearName(gear) == name && GearWidget(gear))
            return gear;
    }
    return -1;
}

// An index out of range yields a reference to a shared null pointer, so callers can test the
// result instead of the index. A reference to a real entry lasts until m_gearWidgets changes.
const IWidgetPtr& TMiniGameGear::GearWidget(std::int32_t gear) const
{
    static const IWidgetPtr none;
    return gear >= 0 && gear < static_cast<std::int32_t>(m_gearWidgets.size())
               ? m_gearWidgets[static_cast<std::size_t>(gear)]
               : none;
}

std::string TMiniGameGear::GearName(std::int32_t gear) const
{
    const IWidgetPtr& widget = GearWidget(gear);
    return widget ? widget->GetName() : std::string(NullWidgetName);
}

void TMiniGameGear::MoveGear(std::int32_t gear, double x, double y)
{
    if (const IWidgetPtr& widget = GearWidget(gear)) {
        widget->SetAnchorLeft(x);
        widget->SetAnchorTop(y);
    }
}

// Moves the widgets of all pinned gears, not just a new one, and leaves loose gears where they
// lie. Since it ends in UpdateLinks, a call can win the game.
void TMiniGameGear::JoinGears()
{
    for (std::int32_t gear = 0; gear < m_train.GearCount(); ++gear) {
        const std::int32_t pin = GetPinID(gear);
        if (pin < 0)
            continue;
        const TPoint at = m_train.Pins()[static_cast<std::size_t>(pin)].Position;
        MoveGear(gear, at.X, at.Y);
    }
    UpdateLinks();
}

void TMiniGameGear::UpdateLinks()
{
    ApplyImpulses(m_train.UpdateLinks());
}

// Runs in three steps: a "push_impulse" widget for each push, the speed of each gear, then the win
// test. A template that yields no widget costs just its effect; the speeds are still set.
void TMiniGameGear::ApplyImpulses(const std::vector<GearRules::TImpulsePush>& pushes)
{
    for (const GearRules::TImpulsePush& push : pushes) {
        IParamCollectionPtr params = NewParams();
        params->Replace("id", TVariant(GetSuf_ID()));
        params->Replace("pin_id", TVariant(push.Pin));
        // The gear on the pin that receives the impulse.
        params->Replace("gear_id", TVariant(push.Gear));
        params->Replace("gear_name", TVariant(GearName(push.Gear)));
        params->Replace("impulse", TVariant(push.Impulse));
        IWidgetPtr widget = CreateWidget("push_impulse", params);
        if (!widget)
            continue;
        // An earlier effect of the same name is removed before the new one is added, so a lookup
        // by that name finds the new widget.
        if (IWidgetPtr old = m_widgets->GetItemsK(widget->GetName())) {
            old->SetDead(true);
            m_widgets->RemoveDeadWidgets();
        }
        m_widgets->Add(widget);
    }
    for (std::int32_t gear = 0; gear < m_train.GearCount(); ++gear) {
        // Used without a null test because LoadGears adds a gear to m_train only together with an
        // existing widget.
        const IWidgetPtr& widget = GearWidget(gear);
        const std::int32_t pin = GetPinID(gear);
        if (pin < 0) {
            widget->SetPropertyValue("time_rate", TVariant(0.0));
            continue;
        }
        const GearRules::TPin& on = m_train.Pins()[static_cast<std::size_t>(pin)];
        // The phase is added to the current start angle, not put in its place: 10 with a phase of
        // 7.5 becomes 17.5. A widget that answers null for "startangle" is left as it is.
        if (on.Phase != 0.0) {
            const TVariant start = widget->GetPropertyValue("startangle");
            if (!start.IsNull())
                widget->SetPropertyValue("startangle", TVariant(start.AsDouble() + on.Phase));
        }
        widget->SetPropertyValue("time_rate", TVariant(on.Impulse));
    }
    // Tested after each spread, so Win can be called again on a train already won; the base adds
    // no second "win" child while one exists.
    if (m_train.CheckImpulses())
        Win(nullptr);
}

void TMiniGameGear::BringOn(std::int32_t gear)
{
    m_carrying = true;
    m_carriedGear = gear;
    const IWidgetPtr& widget = GearWidget(gear);
    // Must be saved before Update starts moving the widget, since SendBack uses it as the first
    // spot to return to.
    m_takenAt = TSpot{widget->GetAnchorLeft(), widget->GetAnchorTop()};
    widget->SetPropertyValue("time_rate", TVariant(0.0));
    // The pin is emptied before the links are worked out, so the rest of the train is computed
    // without the lifted gear.
    m_train.FreeGear(gear);
    UpdateLinks();
    PlayTemplate("pick_gear", gear);
}

// Ends the carrying, by a second press or from Update. SendBack comes into play only when no free
// pin took the gear, and the "unpick" template plays in either case.
void TMiniGameGear::TakeOff()
{
    m_carrying = false;
    const std::int32_t gear = m_carriedGear;
    if (gear >= 0) {
        if (!Check(gear))
            SendBack(gear);
        // Applied after the snap or the return, so the final position is what gets fitted to the
        // block rectangle, for pinned and loose gears alike.
        if (const IWidgetPtr& widget = GearWidget(gear)) {
            widget->SetAnchorLeft(GearRules::PullInside(widget->GetAnchorLeft(), widget->GetWidth(), GetBlockLeft(),
                                                        GetBlockWidth()));
            widget->SetAnchorTop(GearRules::PullInside(widget->GetAnchorTop(), widget->GetHeight(), GetBlockTop(),
                                                       GetBlockHeight()));
        }
        PlayTemplate("unpick", gear);
    }
    m_carriedGear = -1;
}

// Expects a gear that stands on no pin: BringOn and SetGear free it first, otherwise two pins
// would name the same gear. On success JoinGears moves it from near the pin exactly onto it and
// recomputes the train.
bool TMiniGameGear::Check(std::int32_t gear)
{
    const IWidgetPtr& widget = GearWidget(gear);
    if (!widget)
        return false;
    const std::int32_t pin = m_train.FindPin(widget->GetAnchorLeft(), widget->GetAnchorTop());
    if (pin < 0)
        return false;
    m_train.Pins()[static_cast<std::size_t>(pin)].Gear = gear;
    JoinGears();
    return true;
}

void TMiniGameGear::SendBack(std::int32_t gear)
{
    const IWidgetPtr& widget = GearWidget(gear);
    if (!widget)
        return;
    // Reads the anchor at the time of the call, so the same test serves for the put-down spot and,
    // after MoveGear, for each spot tried below.
    const auto refusedAt = [&] { return m_train.FindTakenPin(widget->GetAnchorLeft(), widget->GetAnchorTop()); };
    const std::int32_t pin = refusedAt();
    if (pin < 0)
        return;
    const TSpot putDown{widget->GetAnchorLeft(), widget->GetAnchorTop()};
    // For example, a gear lifted from pin 2 and dropped beside the taken pin 4 goes back to
    // m_takenAt; pin 2 was freed by BringOn, so Check can snap it on again. A spot with no pin
    // near it also ends the search, and the gear lies there loose.
    for (const TSpot& spot : {m_takenAt, m_loadedAt[static_cast<std::size_t>(gear)]}) {
        MoveGear(gear, spot.X, spot.Y);
        if (Check(gear) || refusedAt() < 0)
            return;
    }
    // Neither spot is better than the one the player chose.
    MoveGear(gear, putDown.X, putDown.Y);
    Diagnostics::Warning("gear train '" + GetFullName() + "': gear " + std::to_string(gear) + " (\"" +
                         widget->GetName() + "\") was put down beside the taken pin " + std::to_string(pin) +
                         ", and where it was taken up and where it was loaded are beside taken pins too; it stays "
                         "where it was put down, on no pin");
}

void TMiniGameGear::SetGear()
{
    const std::int32_t gear = GetGearId(m_placedName);
    if (gear < 0)
        return;
    // The gear leaves the pin it stood on: a pin holds the gear that stands on it.
    const bool left = m_train.FreeGear(gear);
    // Only x is shifted: a stored 100 becomes 278, while y is used as written.
    MoveGear(gear, m_placedX + ScriptOffsetX, m_placedY);
    // A successful Check has already updated the links through JoinGears. After a failed one the
    // update is needed only if a pin lost its gear. SendBack is not used here, so the gear stays
    // where the script put it.
    if (!Check(gear) && left)
        UpdateLinks();
}

void TMiniGameGear::PlayTemplate(const std::string& templateName, std::int32_t gear)
{
    IParamCollectionPtr params = NewParams();
    params->Replace("id", TVariant(GetSuf_ID()));
    params->Replace("name", TVariant(GearName(gear)));
    if (IWidgetPtr widget = CreateWidget(templateName, params)) {
        // The widget must be among the children before it is queued, because PushAnim keeps just
        // its name and the next call looks that name up in m_widgets.
        m_widgets->Add(widget);
        PushAnim(widget);
    }
}
