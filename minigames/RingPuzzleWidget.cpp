/*
 * Turns mouse drags into ring rotations and tests for the win. ProcessMouse only takes hold and
 * lets go; the turning happens in Update, which measures how far the cursor moved around the held
 * ring's centre and hands the angle to Rotate. Rotate asks the board which rings turn, and
 * TurnRing applies each turn to both the widget and the board's own angle. The two entrances share
 * m_heldRing, which is -1 when nothing is held, m_dragging and m_lastPoint.
 */
#include "minigames/RingPuzzleWidget.h"

#include <cmath>

#include "engine/InputCodes.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "foundation/text/Strings.h"
#include "minigames/MiniGameKit.h"

namespace {

// A widget's "angle" in degrees; 0 when it has none.
double WidgetAngle(const IWidgetPtr& widget)
{
    return VarToFloat(widget->GetPropertyValueDef("angle", TVariant(0.0)));
}

}  // namespace

const TWidgetAttributes& TRingPuzzleWidget::AttributeList()
{
    using W = TRingPuzzleWidget;
    // Loaded only: the game's Save is the group's.
    static const TWidgetAttributes list(&TMiniGameWidget::AttributeList(), {
        TStoredEntry<W>{"rings",
                        [](W& w, const IHierStoragePtr& s) { w.LoadRings(s->GetSingleElement("rings")); },
                        nullptr},
        TAttribute<W, double>("infelicity").Field(&W::m_tolerance).Default(1.0),
        TAttribute<W, bool>("shuffle").Field(&W::m_shuffled),
    });
    return list;
}

void TRingPuzzleWidget::DoLoad(const IHierStoragePtr& storage)
{
    TMiniGameWidget::DoLoad(storage);
    if (!storage)
        return;
    // This reaches LoadRings through the "rings" entry, so the steps below already have a filled
    // board.
    AttributeList().Load(*this, storage);
    // Has to come before GetNeibours, which looks up each neighbour's position without a range
    // check.
    m_board.DropStrayNeighbours(GetFullName());
    m_board.GetNeibours();
    // Scrambling follows GetNeibours so that the differences are taken from the loaded angles.
    if (m_shuffled)
        Shuffle();
    m_heldRing = -1;
    SetActive(true);
    m_dragging = false;
}

void TRingPuzzleWidget::LoadRings(const IHierStoragePtr& rings)
{
    std::vector<RingRules::TRing> loaded;
    const std::int32_t count = rings ? rings->GetElementCount("ring") : 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const IHierStoragePtr element = rings->GetElement("ring", i);
        try {
            loaded.push_back(LoadRing(element, i));
        } catch (...) {
            Diagnostics::Warning("mini-game '" + GetFullName() + "': ring " + std::to_string(i) + " (widget \"" +
                                 EngineGeneralClasses::GetStrAttr(element, "widget", "null_widget") +
                                 "\") could not be read (" + Diagnostics::CurrentExceptionText() +
                                 "); it and the rings after it are left out");
            // Reading stops instead of skipping one ring because neighbours are given by position:
            // a gap would shift the rings after it onto wrong numbers.
            break;
        }
    }
    m_board.SetRings(std::move(loaded));
    // The set holds ring positions, which now stand for other rings.
    m_refusedTurns.clear();
}

RingRules::TRing TRingPuzzleWidget::LoadRing(const IHierStoragePtr& element, std::int32_t position)
{
    using namespace EngineGeneralClasses;
    RingRules::TRing ring;
    ring.Id = GetIntAttr(element, "id", position);
    ring.Locked = GetBoolAttr(element, "locked", false);
    const std::string turn = GetStrAttr(element, "turn", "turn");
    // "turn" supplies both sides, and "turn_left" or "turn_right" replaces just its own.
    ring.TurnLeft = GetStrAttr(element, "turn_left", turn);
    ring.TurnRight = GetStrAttr(element, "turn_right", turn);
    // Only a written step goes through text: the default stays exactly π/5.
    if (!element->GetAttr("step", TVariant::Null()).IsNull())
        ring.Step = GetFloatAttr(element, "step", RingRules::DefaultStep);
    ring.Weight = GetFloatAttr(element, "weight", 1.0);
    ring.Weights = RingRules::ParseWeights(GetStrAttr(element, "weights", ""), GetFullName());
    ring.Neighbours = RingRules::ParseNeibours(GetStrAttr(element, "neibours", ""), GetFullName());
    ring.WidgetName = GetStrAttr(element, "widget", "null_widget");
    ring.Angle = 0.0;
    if (IWidgetPtr widget = GetWidget(ring.WidgetName)) {
        ring.Centre = TPoint{TruncSaturate32(widget->GetAnchorLeft()), TruncSaturate32(widget->GetAnchorTop())};
        ring.Angle = WidgetAngle(widget);
    }
    // A written "angle" overrides the widget's in the board only. With the widget at 30 and
    // "angle" at 90, the widget stays at 30, and later turns add the same degrees to both.
    ring.Angle = GetFloatAttr(element, "angle", ring.Angle);
    ring.Centre.X = GetIntAttr(element, "rootx", ring.Centre.X);
    ring.Centre.Y = GetIntAttr(element, "rooty", ring.Centre.Y);
    return ring;
}

void TRingPuzzleWidget::Done()
{
    m_board.SetRings({});
    m_heldRing = -1;
    TMiniGameWidget::Done();
}

void TRingPuzzleWidget::Update(std::int32_t dt)
{
    TMiniGameWidget::Update(dt);
    for (std::int32_t i = 0; i < m_board.Count(); ++i) {
        // Stands before the active test, so the texts show the board's angles in an inactive game
        // too.
        if (IWidgetPtr text = m_widgets->GetItemsK("r" + std::to_string(i)))
            text->SetPropertyValue("text", TVariant(m_board.At(i).Angle));
    }
    if (!GetActive() || m_heldRing < 0 || m_heldRing >= m_board.Count())
        return;
    // The pointer may be over any ring, not just the held one, and the held ring goes on turning.
    if (m_dragging && m_board.GetRingByWidget(PickedWidgetName()) != -1) {
        const TPoint cursor = CursorPoint();
        const double turn = RingRules::GetAngleDiff(cursor, m_lastPoint, m_board.At(m_heldRing).Centre);
        if (turn != 0.0) {
            Rotate(m_heldRing, turn);
            // Moved on after a turn, so the next update measures only the new movement.
            m_lastPoint = cursor;
        } else {
            ChangeDir(0);
        }
    } else {
        // Off every ring: one step, whatever it is, and the ring is let go.
        Rotate(m_heldRing, m_board.At(m_heldRing).Step);
        // m_dragging stays set until the button is released, but without a held ring the updates
        // return early, so another press is needed to turn again.
        m_heldRing = -1;
    }
    // Reached only if a ring was held at the start of this update, so a board that already agrees
    // after loading is not won until a ring is taken.
    if (m_board.Check(m_tolerance)) {
        ChangeDir(0);
        Win(nullptr);
    }
}

bool TRingPuzzleWidget::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    const bool result = TMiniGameWidget::ProcessMouse(message, point, buttons);
    if (!GetActive())
        return result;
    if (message == MM_LeftDown && GetPickedWidget()) {
        Pick(PickedWidgetName());
        // Set even if the press hit no ring; Pick then leaves m_heldRing at -1 and Update does
        // nothing with it.
        m_dragging = true;
    } else if (message == MM_LeftUp) {
        m_heldRing = -1;
        m_dragging = false;
        ChangeDir(0);
    }
    return result;
}

void TRingPuzzleWidget::Pick(const std::string& name)
{
    m_heldRing = m_board.GetRingByWidget(name);
    if (m_heldRing >= 0)
        m_lastPoint = CursorPoint();
}

void TRingPuzzleWidget::Rotate(std::int32_t ring, double radians)
{
    if (ring < 0 || ring >= m_board.Count() || m_board.At(ring).Locked)
        return;
    const std::int32_t sign = radians > 0 ? 1 : (radians < 0 ? -1 : 0);
    // The "turn" template is made only when the direction changes, while "rotate" below is made on
    // every call.
    if (sign != m_direction)
        ChangeDir(sign);
    PlayTemplate("rotate", sign);
    // Turns returns a finished list, so changing the angles while going through it cannot affect
    // the turns still to come.
    for (const RingRules::TTurn& turn : m_board.Turns(ring, radians))
        TurnRing(turn.Ring, turn.Degrees);
}

void TRingPuzzleWidget::TurnRing(std::int32_t ring, double degrees)
{
    RingRules::TRing& r = m_board.At(ring);
    IWidgetPtr widget = GetWidget(r.WidgetName);
    // A turn too large for a double (a step or weight from data near its limit) would leave an
    // angle no turn brings back; the ring keeps its angle.
    if (!widget)
        return;
    if (!std::isfinite(degrees)) {
        // A held ring can come here on every update; insert reports true only the first time,
        // which keeps it to one warning.
        if (m_refusedTurns.insert(ring).second)
            Diagnostics::Warning("mini-game '" + GetFullName() + "': ring " + std::to_string(ring) + " (widget \"" +
                                 r.WidgetName + "\") is not turned: a turn of " + ::FloatToStr(degrees) +
                                 " degrees is not finite (its \"step\", \"weight\" or a \"weights\" factor is too large)");
        return;
    }
    double angle = 0.0;
    // After a failed read the angle stays 0, and the write below replaces the unreadable value
    // with a number.
    try {
        angle = WidgetAngle(widget);
    } catch (...) {
        Diagnostics::Warning("mini-game '" + GetFullName() + "': the \"angle\" of ring widget \"" + r.WidgetName +
                             "\" is not a number (" + Diagnostics::CurrentExceptionText() + "); 0 is used");
    }
    widget->SetPropertyValue("angle", TVariant(angle + degrees));
    // Only the board's angle is wrapped: 350 plus 20 leaves the widget at 370 and the board at 10.
    r.Angle = RingRules::AddDegrees(r.Angle, degrees);
}

void TRingPuzzleWidget::ChangeDir(std::int32_t sign)
{
    m_direction = sign;
    if (GetActive())
        PlayTemplate("turn", sign);
}

void TRingPuzzleWidget::Shuffle()
{
    for (std::int32_t i = 0; i < m_board.Count(); ++i) {
        const double step = m_board.At(i).Step;
        // A full turn is divided by the step: a ring without a usable one is not scrambled.
        if (!RingRules::UsableStep(step))
            continue;
        // The default step of π/5 gives 0 to 9 steps, at most 324 degrees at weight 1. Going
        // through Rotate leaves locked rings out and drags coupled ones along, as a player's turn
        // would.
        Rotate(i, MiniGameKit::RandomBelow(RingRules::StepsPerTurn(step)) * step);
    }
}

void TRingPuzzleWidget::PlayTemplate(const std::string& name, std::int32_t sign)
{
    IParamCollectionPtr params = NewParams();
    params->Replace("sign", TVariant(sign));
    params->Replace("id", TVariant(GetSuf_ID()));
    // A null result is neither added nor queued.
    if (IWidgetPtr widget = CreateWidget(name, params)) {
        m_widgets->Add(widget);
        PushAnim(widget);
    }
}

TPoint TRingPuzzleWidget::CursorPoint()
{
    IWidgetOwnerPtr owner = Owner();
    // Where the game's children are anchored, as the rings' centres are.
    return ScreenToWidgetOwner(owner ? owner->GetCursorPos() : TPoint{});
}
