/*
 * Runs level scenarios as named states tied to the play screen: waiting for child widgets, flying
 * a picture of a widget, and zooming, turning and fading a widget. CreateStructure resets the
 * fields, loading fills the attributes, and Init then finds the screen and the widget and turns
 * absent values into real ones, so it has to come before the states are entered. In the zoom class
 * EnterStateZoomIn plans the rates, UpdateStateZoom gathers steps from them, and
 * ChangeWidgetParams applies the steps and reports completion.
 */
#include "level/StateScenariosBaseAnim.h"

#include <algorithm>
#include <cmath>

#include "foundation/core/Rounding.h"
#include "foundation/core/Variant.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/Params.h"
#include "foundation/text/Strings.h"
#include "widgets/core/WidgetRoutines.h"

using namespace EngineGeneralClasses;
using StateScenariosBaseAnim::AbsentPosition;

namespace {

// The attribute's text; false when the element lacks it.
bool AnimAttrText(const IHierStoragePtr& storage, const std::string& name, std::string& text)
{
    text = GetStrAttr(storage, name, "");
    // A second read with another default tells empty from absent: an empty attribute gives "" both
    // times, an absent one gives "-" here.
    return !text.empty() || GetStrAttr(storage, name, "-").empty();
}

// An absent attribute gives `def`; false when a present one is no finite number.
bool AnimFloatAttr(const IHierStoragePtr& storage, const std::string& name, double def, double& value)
{
    std::string text;
    if (!AnimAttrText(storage, name, text)) {
        value = def;
        return true;
    }
    // Two reads with different defaults reveal text that does not convert: it comes back as 0.0
    // and then 1.0, while "5" gives 5.0 twice. An infinity passes that comparison, hence the
    // finite test.
    const double a = GetFloatAttr(storage, name, 0.0);
    const double b = GetFloatAttr(storage, name, 1.0);
    if (a != b || !std::isfinite(a))
        return false;
    value = a;
    return true;
}

bool AnimIntAttr(const IHierStoragePtr& storage, const std::string& name, std::int32_t def, std::int32_t& value)
{
    std::string text;
    if (!AnimAttrText(storage, name, text)) {
        value = def;
        return true;
    }
    const std::int32_t a = GetIntAttr(storage, name, 0);
    if (a != GetIntAttr(storage, name, 1))
        return false;
    value = a;
    return true;
}

// A position as loaded: an explicit -2147483648 is absent as well.
bool AnimPositionAttr(const IHierStoragePtr& storage, const std::string& name, double& value)
{
    double read = AbsentPosition;
    if (!AnimFloatAttr(storage, name, AbsentPosition, read))
        return false;
    value = read;
    return true;
}

bool Absent(double position)
{
    return position == AbsentPosition;
}

}  // namespace

double StateScenariosBaseAnim::Signa(double x)
{
    if (x < 0.0)
        return -1.0;
    if (x > 0.0)
        return 1.0;
    return 0.0;
}

// --- TStateScenarioGameManager -----------------------------------------------------------

void TStateScenarioGameManager::Init(const IWidgetOwnerPtr& owner)
{
    TStateScenario::Init(owner);
    // Cleared first, so an Init that finds no play screen does not keep an earlier one.
    m_gameScreen.reset();
    const IWindowPtr window = owner ? owner->GetWindow() : nullptr;
    if (const IGameManagersOwnerPtr screen = Supports<IGameManagersOwner>(window))
        m_gameScreen = screen;
    else
        SetDead(true);
}

void TStateScenarioGameManager::Done()
{
    m_gameScreen.reset();
    TStateScenario::Done();
}

// --- TStateScenarioWaitWidgetsGameManager ------------------------------------------------

void TStateScenarioWaitWidgetsGameManager::CreateStructure()
{
    TStateScenarioGameManager::CreateStructure();
    using W = TStateScenarioWaitWidgetsGameManager;
    // The lambdas call virtual methods, so a subclass changes a state's entry by overriding them.
    // EnterStateExit is the entry step of "wait_widgets", not of "exit".
    AddState("enter", "wait_widgets", [this](TState& s) { EnterStateEnter(s); },
             Bind(&W::IsCompleteStateFixedDuration), nullptr, nullptr);
    AddState("wait_widgets", "exit", [this](TState& s) { EnterStateExit(s); }, Bind(&W::IsCompleteStateWaitWidgets),
             nullptr, nullptr);
    AddState("exit", "", Bind(&W::EnterStateDead), Bind(&W::IsCompleteStateTrue), nullptr, nullptr);
}

void TStateScenarioWaitWidgetsGameManager::EnterStateEnter(TState&) {}

void TStateScenarioWaitWidgetsGameManager::EnterStateExit(TState&)
{
    // Read once, on entry: children added during "enter" are included, later ones are not listed
    // here. Without a collection nothing is added.
    const IWidgetCollectionPtr children = GetWidgets();
    for (int i = 0; children && i < children->GetCount(); ++i) {
        if (const IWidgetPtr child = children->GetItemsI(i))
            AddWaitWidget(child->GetName());
    }
}

// --- TStateScenarioAbstractAnimWidget ----------------------------------------------------

void TStateScenarioAbstractAnimWidget::CreateStructure()
{
    TStateScenarioGameManager::CreateStructure();
    m_widgetName.clear();
    m_changeSourcePlace = m_wasVisible = m_globalCoords = false;
    m_widget.reset();
    m_flyPicture.reset();
    m_startX = m_startY = m_endX = m_endY = AbsentPosition;
    m_moveTime = m_maxAnimTime = m_animSpeed = 0;
}

// The order of the entries matters, because m_loadStopped skips the reads after a failed one: a
// bad "startposx" keeps its former value, as do "startposy" and the entries down to "anim_speed",
// while the end position has already been read.
const TWidgetAttributes& TStateScenarioAbstractAnimWidget::AttributeList()
{
    using W = TStateScenarioAbstractAnimWidget;
    using S = IHierStoragePtr;
    // Loaded in order: the first value that does not convert stops the loading of it and the rest.
    // Saved when changed from the default.
    const auto position = [](const char* name, double W::*field) {
        return TStoredEntry<W>{
            name,
            [name, field](W& w, const S& s) {
                w.m_loadStopped = w.m_loadStopped || !AnimPositionAttr(s, name, w.*field);
            },
            [name, field](W& w, const S& s) { PutFloatAttr(s, name, w.*field, w.*field != AbsentPosition); }};
    };
    const auto whole = [](const char* name, std::int32_t W::*field) {
        return TStoredEntry<W>{
            name,
            [name, field](W& w, const S& s) {
                w.m_loadStopped = w.m_loadStopped || !AnimIntAttr(s, name, 0, w.*field);
            },
            [name, field](W& w, const S& s) { PutIntAttr(s, name, w.*field, w.*field != 0); }};
    };
    const auto truth = [](const char* name, bool W::*field) {
        return TStoredEntry<W>{name,
                               [name, field](W& w, const S& s) {
                                   if (!w.m_loadStopped)
                                       w.*field = GetBoolAttr(s, name, false);
                               },
                               [name, field](W& w, const S& s) { PutBoolAttr(s, name, w.*field, w.*field); }};
    };
    static const TWidgetAttributes list(&TStateScenarioGameManager::AttributeList(), {
        TAttribute<W, std::string>("widgetname").Field(&W::m_widgetName).Saved(ESaved::WhenChanged),
        position("endposx", &W::m_endX),
        position("endposy", &W::m_endY),
        position("startposx", &W::m_startX),
        position("startposy", &W::m_startY),
        whole("max_anim_time", &W::m_maxAnimTime),
        truth("change_source_place", &W::m_changeSourcePlace),
        truth("process_in_global_coords", &W::m_globalCoords),
        whole("anim_speed", &W::m_animSpeed),
        TPropertyEntry<W>{"widget", nullptr,
                          [](W& w, const TVariant& v) { w.SetAnimatedWidget(VarSupports<IWidget>(v)); }},
    });
    return list;
}

void TStateScenarioAbstractAnimWidget::DoLoad(const IHierStoragePtr& storage)
{
    TStateScenarioGameManager::DoLoad(storage);
    // Dropped even without storage, so that Init looks the widget up by m_widgetName unless one is
    // handed over in between.
    m_widget.reset();
    if (!storage)
        return;
    m_loadStopped = false;
    AttributeList().Load(*this, storage);
}

void TStateScenarioAbstractAnimWidget::SetAnimatedWidget(const IWidgetPtr& widget)
{
    // A scenario holding itself would keep itself alive.
    m_widget = widget.get() == static_cast<IWidget*>(this) ? nullptr : widget;
}

TPoint TStateScenarioAbstractAnimWidget::WidgetPlace() const
{
    if (!m_widget)
        return {};
    const TPoint place{RoundHalfEven32(m_widget->GetLeft()), RoundHalfEven32(m_widget->GetTop())};
    return m_globalCoords ? WidgetRoutines::WidgetPointToScreenPoint(m_widget, place) : place;
}

void TStateScenarioAbstractAnimWidget::Init(const IWidgetOwnerPtr& owner)
{
    // The base comes first, because the lookup by name needs the play screen it finds. A widget
    // handed over earlier wins over the name.
    TStateScenarioGameManager::Init(owner);
    const IGameManagersOwnerPtr screen = GetGameScreen();
    if (!m_widget && screen && !m_widgetName.empty())
        SetAnimatedWidget(screen->GetWidget(m_widgetName));
    if (!m_widget)
        return;
    // A positive m_animSpeed is time per unit of distance, so a larger value is slower. The
    // distance runs from the widget's anchor, not from the start position: anchor (0, 0) to end
    // (30, 40) is 50, a speed of 10 makes it 500, and a m_maxAnimTime of 300 cuts it to 300.
    if (m_animSpeed > 0) {
        if (Absent(m_endX) || Absent(m_endY)) {
            // No way to measure: the longest time allowed, else at once.
            m_moveTime = std::max(m_maxAnimTime, 0);
        } else {
            const double distance =
                std::hypot(m_endX - m_widget->GetAnchorLeft(), m_endY - m_widget->GetAnchorTop());
            m_moveTime = RoundHalfEven32(distance * m_animSpeed);
        }
        if (m_maxAnimTime > 0)
            m_moveTime = std::min(m_moveTime, m_maxAnimTime);
    } else {
        m_moveTime = m_maxAnimTime;
    }
    // Absent positions are filled only now, since the time above depends on which end coordinates
    // were missing. Each axis is filled by itself: with only "endposx" given, the picture flies
    // horizontally.
    const TPoint place = WidgetPlace();
    if (Absent(m_endX))
        m_endX = place.X;
    if (Absent(m_endY))
        m_endY = place.Y;
    if (Absent(m_startX))
        m_startX = place.X;
    if (Absent(m_startY))
        m_startY = place.Y;
    // Recorded before EnterStateMovePicture hides the widget; the exit step uses it to leave a
    // widget that was already hidden as it was.
    m_wasVisible = m_widget->GetVisible();
}

void TStateScenarioAbstractAnimWidget::Done()
{
    m_widget.reset();
    m_flyPicture.reset();
    TStateScenarioGameManager::Done();
}

void TStateScenarioAbstractAnimWidget::DoForceComplete()
{
    // Called with null outside the state machine, so an override of EnterStateExit must not count
    // on getting a state.
    EnterStateExit(nullptr);
    TStateScenarioGameManager::DoForceComplete();
}

void TStateScenarioAbstractAnimWidget::EnterStateMovePicture(TState*)
{
    if (!m_widget)
        return;
    if (m_wasVisible) {
        const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
        params->Replace("name", TVariant(m_widget->GetName()));
        params->Replace("x1", TVariant(RoundHalfEven32(m_startX)));
        params->Replace("y1", TVariant(RoundHalfEven32(m_startY)));
        params->Replace("x2", TVariant(RoundHalfEven32(m_endX)));
        params->Replace("y2", TVariant(RoundHalfEven32(m_endY)));
        params->Replace("move_time", TVariant(IntToStr(m_moveTime)));
        m_flyPicture = AddWidget(SelfAs<IWidget>(this), "fly_picture", params, true);
        if (m_flyPicture)
            m_flyPicture->SetPropertyValue("surface", TVariant(IInterfacePtr(m_widget->GetImage())));
        m_widget->SetVisible(false);
    }
    if (m_changeSourcePlace) {
        // The anchor moves by the distance from the present edge to the end, which keeps its
        // offset from that edge: anchor 50, left 40 and end 100 give 110.
        m_widget->SetAnchorLeft(m_widget->GetAnchorLeft() - m_widget->GetLeft() + m_endX);
        m_widget->SetAnchorTop(m_widget->GetAnchorTop() - m_widget->GetTop() + m_endY);
    }
}

void TStateScenarioAbstractAnimWidget::EnterStateExit(TState*)
{
    if (m_wasVisible && m_widget)
        m_widget->SetVisible(true);
    SetDead(true);
}

// --- TStateScenarioSimpleMoveWidget ------------------------------------------------------

void TStateScenarioSimpleMoveWidget::CreateStructure()
{
    TStateScenarioAbstractAnimWidget::CreateStructure();
    using W = TStateScenarioSimpleMoveWidget;
    AddState("enter", "exit", [this](TState& s) { EnterStateMovePicture(&s); }, Bind(&W::IsCompleteStateWaitWidgets),
             nullptr, nullptr);
    AddState("exit", "", [this](TState& s) { EnterStateExit(&s); }, Bind(&W::IsCompleteStateTrue), nullptr, nullptr);
}

// --- TStateScenarioZoomRotateWidget ------------------------------------------------------

// A widget property as a decimal number; `def` when missing, no number or not finite.
double ScenarioNumber(const IWidgetPtr& widget, const std::string& name, double def)
{
    const double number = WidgetRoutines::DoubleProperty(widget, name, def);
    return std::isfinite(number) ? number : def;
}

void TStateScenarioZoomRotateWidget::CreateStructure()
{
    TStateScenarioAbstractAnimWidget::CreateStructure();
    m_zoomStepX = m_zoomStepY = m_angularSpeed = 0.0;
    m_zoomingIn = m_rotating = m_fading = false;
    m_zoomInX = m_zoomInY = m_zoomOutX = m_zoomOutY = 0.0;
    m_zoomRateX = m_zoomRateY = m_zoomFactor = m_targetAngle = m_angle = m_transparencyRate = 0.0;
    m_transparencyStep = m_targetTransparency = 0;
}

// Plans the whole zoom. On entry m_zoomInX, m_zoomInY, m_angle and m_transparencyStep hold the
// starting values; afterwards the first two hold the peak zoom and the other two gather steps from
// 0. They must be refilled before this state is entered again.
void TStateScenarioZoomRotateWidget::EnterStateZoomIn(TState*)
{
    using StateScenariosBaseAnim::Signa;
    const double zx0 = m_zoomInX;
    const double zy0 = m_zoomInY;
    const double a0 = m_angle;
    const std::int32_t t0 = m_transparencyStep;
    // A start of 0 has no sign and would give a rate of 0 to divide by. The rates stay as they
    // were; at 0, as after CreateStructure, ChangeWidgetParams reports completion at once.
    if (zx0 == 0.0 || zy0 == 0.0)
        return;
    const double m = std::min(std::abs(zx0), std::abs(m_zoomOutX));
    const double maxZoom = std::max(std::abs(zx0), std::abs(zy0));
    // The peak is the factor times the largest of both start zooms and this axis's end zoom, with
    // the sign kept for a mirrored widget: start -1, end 1 and factor 2 give -2.
    m_zoomInX = Signa(zx0) * m_zoomFactor * std::max(maxZoom, std::abs(m_zoomOutX));
    m_zoomInY = Signa(zy0) * m_zoomFactor * std::max(maxZoom, std::abs(m_zoomOutY));
    // A start angle beyond 70 either way or a start transparency under 100 applies the factor
    // again if the peak rises little. With factor 2 and start and end 1, 1.1 > 2 - 1 holds and the
    // peak becomes 4; with start and end 2, 1.1 > 4 - 2 fails.
    if ((a0 > 70.0 || a0 < -70.0 || t0 < 100) && (m_zoomFactor - 0.9) > (std::abs(m_zoomInX) - m)) {
        m_zoomInX *= m_zoomFactor;
        m_zoomInY *= m_zoomFactor;
    }
    // X sets the pace, a thousandth of its peak per unit of time: from 1 to a peak of 2 the rate
    // is 0.002 and the way in takes 500.
    m_zoomRateX = m_zoomInX * 0.001;
    double length = (std::abs(m_zoomInX) - std::abs(zx0)) / std::abs(m_zoomRateX);
    // Y gets the rate that brings it to its peak together with X. If X has nothing to rise,
    // `length` is 0 and the result is not finite, which the check at the end of the method
    // catches.
    m_zoomRateY = Signa(m_zoomInY) * (std::abs(m_zoomInY) - std::abs(zy0)) / length;
    // Adding the way back, 500 more for an end zoom of 1, spreads the turn and the fade over both
    // zoom states: a turn of 90 over 1000 runs at 0.09.
    length += (std::abs(m_zoomInX) - std::abs(m_zoomOutX)) / std::abs(m_zoomRateX);
    // Takes the short way round: from 270 to 0 the target becomes 360, a turn of 90 instead of
    // -270.
    if (a0 > 180.0 && m_targetAngle <= 0.0)
        m_targetAngle += 360.0;
    m_rotating = m_targetAngle != a0;
    if (m_rotating) {
        m_angularSpeed = std::abs(m_targetAngle - a0) / length;
        if (m_targetAngle < a0 || (m_zoomInX < 0.0 && m_zoomInY < 0.0))
            m_angularSpeed = -m_angularSpeed;
    }
    m_fading = t0 != m_targetTransparency;
    if (m_fading)
        m_transparencyRate = (m_targetTransparency - t0) / length;
    m_zoomStepX = m_zoomStepY = 0.0;
    m_transparencyStep = 0;
    m_angle = 0.0;
    m_zoomingIn = true;
    // A zoom without length or with a rate of 0 or not finite ends at once and touches nothing.
    const bool finite = std::isfinite(length) && length > 0.0 && std::isfinite(m_zoomRateX) && m_zoomRateX != 0.0 &&
                        std::isfinite(m_zoomRateY) && m_zoomRateY != 0.0 &&
                        (!m_rotating || std::isfinite(m_angularSpeed)) &&
                        (!m_fading || std::isfinite(m_transparencyRate));
    if (!finite) {
        m_zoomRateX = m_zoomRateY = m_angularSpeed = m_transparencyRate = 0.0;
        m_rotating = m_fading = false;
    }
}

void TStateScenarioZoomRotateWidget::EnterStateZoomOut(TState*)
{
    // Relies on the rates left by EnterStateZoomIn; entering twice would turn them back. The
    // angular and transparency rates stay, as they were planned over both states.
    m_zoomRateX = -m_zoomRateX;
    m_zoomRateY = -m_zoomRateY;
    m_zoomStepX = m_zoomStepY = 0.0;
    m_angle = 0.0;
    m_transparencyStep = 0;
    m_zoomingIn = false;
}

void TStateScenarioZoomRotateWidget::UpdateStateZoom(TState&, std::int32_t dt)
{
    if (m_rotating)
        m_angle += dt * m_angularSpeed;
    // The fade is rounded to whole levels each frame, while zoom and angle keep their fractions: a
    // time of 16 at a rate of 0.1 gives 1.6, so 2.
    if (m_fading)
        m_transparencyStep = AddSaturate32(m_transparencyStep, RoundHalfEven32(dt * m_transparencyRate));
    m_zoomStepX += dt * m_zoomRateX;
    m_zoomStepY += dt * m_zoomRateY;
}

// More than a test: it moves the widget by the gathered steps and empties them. Zoom, angle and
// transparency are read back from the widget, which thus holds the progress.
bool TStateScenarioZoomRotateWidget::ChangeWidgetParams(TState&)
{
    if (!m_widget)
        return true;
    bool done = false;
    if (m_zoomStepX == 0.0 && m_zoomStepY == 0.0) {
        // A frame without time leaves a running zoom as it is.
        done = m_zoomRateX == 0.0 && m_zoomRateY == 0.0;
    } else {
        const double zx = ScenarioNumber(m_widget, "zoomx", 1.0);
        const double zy = ScenarioNumber(m_widget, "zoomy", 1.0);
        if (m_zoomingIn) {
            // Tested before the step is added, so the peak may be passed for one frame: 1.99 with
            // a step of 0.032 shows 2.022, and the next step sets 2. Either axis ends both.
            done = std::abs(zx) >= std::abs(m_zoomInX) || std::abs(zy) >= std::abs(m_zoomInY);
        } else {
            // On the way out the step is tested in advance: 1.02 - 0.032 is below an end of 1, so
            // 1 is set at once. The comparison with the step's own size stops a zoom from crossing
            // 0, as 0.02 with a step of -0.05 would.
            done = std::abs(zx + m_zoomStepX) <= std::abs(m_zoomOutX) || std::abs(zx) < std::abs(m_zoomStepX) ||
                   std::abs(zy + m_zoomStepY) <= std::abs(m_zoomOutY) || std::abs(zy) < std::abs(m_zoomStepY);
        }
        double newX = zx + m_zoomStepX;
        double newY = zy + m_zoomStepY;
        if (done || !std::isfinite(newX) || !std::isfinite(newY)) {
            newX = m_zoomingIn ? m_zoomInX : m_zoomOutX;
            newY = m_zoomingIn ? m_zoomInY : m_zoomOutY;
        }
        m_widget->SetPropertyValue("zoomx", TVariant(newX));
        m_widget->SetPropertyValue("zoomy", TVariant(newY));
        m_zoomStepX = m_zoomStepY = 0.0;
    }
    // A frame without time turns nothing.
    if (m_rotating && m_angle != 0.0) {
        const double a = m_angle + ScenarioNumber(m_widget, "angle", 0.0);
        // The turn lasts until the new angle reaches or passes the target in the step's direction:
        // 89 + 1.44 is past 90, so 90 itself is written.
        m_rotating = (a > m_targetAngle && m_angle < 0.0) || (a < m_targetAngle && m_angle > 0.0);
        if (m_rotating) {
            m_widget->SetPropertyValue("angle", TVariant(a));
            // Zooming in may complete during the turn, which goes on in the next state; zooming
            // out has to wait for the turn to end.
            done = done && m_zoomingIn;
        } else {
            m_widget->SetPropertyValue("angle", TVariant(m_targetAngle));
        }
        m_angle = 0.0;
    } else if (m_rotating && !m_zoomingIn) {
        done = false;
    }
    // The fade leaves `done` alone, so a state can complete before the target transparency is
    // reached.
    if (m_fading) {
        std::int32_t t = m_widget->GetTransparentLevel();
        if (t != m_targetTransparency) {
            t = AddSaturate32(t, m_transparencyStep);
            // Clamped before the cast to a byte, where 260 would wrap to 4.
            if (t > 255) {
                t = 255;
            } else if (t < 0) {
                t = 0;
            } else if ((m_transparencyStep > 0 && m_targetTransparency < t) ||
                       (m_transparencyStep < 0 && m_targetTransparency > t)) {
                t = m_targetTransparency;
                m_fading = false;
            }
            m_widget->SetTransparentLevel(static_cast<std::uint8_t>(t));
        }
    }
    m_transparencyStep = 0;
    return done;
}
