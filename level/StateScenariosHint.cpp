/*
 * Runs a hint as a chain of timed states: the arrow's flight, split over two states, then a zoom
 * in and out of the hinted object, then a wait for the arrow widget. The flight time computed in
 * the arrow state sets the length of both flight states. The object's zoom, transparency and
 * visibility are noted before the hint changes them. Normal and early endings both pass through
 * DoForceComplete, which uses those notes to restore the object.
 */
#include "level/StateScenariosHint.h"

#include <algorithm>
#include <cmath>

#include "foundation/core/Rounding.h"
#include "foundation/core/Variant.h"
#include "foundation/objects/Params.h"

namespace {

using StateScenariosHint::ArrowPhaseMax;
using StateScenariosHint::ArrowSpeed;
using StateScenariosHint::ArrowStartX;
using StateScenariosHint::ArrowStartY;

constexpr double HintZoomFactor = 1.2;
// Also the name suffix of the star circle: the lines take _hint0 to _hint4 and the circle _hint5,
// so their base names differ.
constexpr std::int32_t StarLines = 5;
// A star line starts where the arrow was this many milliseconds earlier per line.
constexpr double StarLineLag = 10.0;
constexpr std::int32_t StarCircleRadius = 70;
constexpr std::int32_t StarCircleDuration = 2000;

}  // namespace

void TStateScenarioHint::CreateStructure()
{
    TStateScenarioZoomRotateWidget::CreateStructure();
    m_hintObjectName.clear();
    m_buttonName.clear();
    m_button.reset();
    m_arrowAngle = m_flightTime = 0.0;
    m_ownTransparency = 255;
    using W = TStateScenarioHint;
    AddState("enter", "release_arrow", Bind(&W::EnterStateEnter), Bind(&W::IsCompleteStateTrue), nullptr, nullptr);
    AddState("release_arrow", "activation_hint", Bind(&W::EnterStateArrow), Bind(&W::IsCompleteStateFixedDuration),
             nullptr, nullptr);
    AddState("activation_hint", "zoom_in_obj", Bind(&W::EnterStateActivationHint),
             Bind(&W::IsCompleteStateFixedDuration), nullptr, nullptr);
    AddState("zoom_in_obj", "zoom_out_obj", [this](TState& s) { EnterStateZoomIn(&s); },
             Bind(&W::ChangeWidgetParams), nullptr, Bind(&W::UpdateStateZoom));
    AddState("zoom_out_obj", "after_hint", [this](TState& s) { EnterStateZoomOut(&s); },
             Bind(&W::ChangeWidgetParams), nullptr, Bind(&W::UpdateStateZoom));
    // Waits for the moving arrow.
    AddState("after_hint", "exit", nullptr, Bind(&W::IsCompleteStateWaitWidgets), nullptr, nullptr);
    // This reaches the override below, so a hint that runs to its end is restored by the same code
    // as one cut short.
    AddState("exit", "", [this](TState&) { SetDead(true); }, Bind(&W::IsCompleteStateTrue), nullptr, nullptr);
}

const TWidgetAttributes& TStateScenarioHint::AttributeList()
{
    using W = TStateScenarioHint;
    // The "angle" attribute fills the arrow's angle, not the m_angle that the zoom uses for the
    // object.
    static const TWidgetAttributes list(&TStateScenarioZoomRotateWidget::AttributeList(), {
        TAttribute<W, std::string>("hint_object_widgetname").Field(&W::m_hintObjectName).Saved(ESaved::WhenChanged),
        TAttribute<W, std::string>("button_widgetname").Field(&W::m_buttonName).Saved(ESaved::WhenChanged),
        TAttribute<W, double>("angle").Field(&W::m_arrowAngle).Saved(ESaved::WhenChanged),
    });
    return list;
}

void TStateScenarioHint::DoLoad(const IHierStoragePtr& storage)
{
    TStateScenarioZoomRotateWidget::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TStateScenarioHint::Done()
{
    m_button.reset();
    TStateScenarioZoomRotateWidget::Done();
}

void TStateScenarioHint::SetDead(bool value)
{
    if (value)
        DoForceComplete();
    else
        TStateScenarioZoomRotateWidget::SetDead(false);
}

// Both pointers are dropped once used, so a second call changes neither the object nor the button
// and only repeats the base death.
void TStateScenarioHint::DoForceComplete()
{
    if (m_widget) {
        // Every object, not only a hidden one: a hint cut short must not leave its object swollen.
        m_widget->SetPropertyValue("zoomx", TVariant(m_zoomOutX));
        m_widget->SetPropertyValue("zoomy", TVariant(m_zoomOutY));
        m_widget->SetTransparentLevel(m_ownTransparency);
        m_widget->SetVisible(m_wasVisible);
        m_widget.reset();
    }
    if (m_button) {
        m_button->SetVisible(true);
        m_button.reset();
    }
    // The plain death: this class's SetDead would come back here.
    TStateScenarioZoomRotateWidget::SetDead(true);
}

void TStateScenarioHint::EnterStateEnter(TState&)
{
    const IGameManagersOwnerPtr screen = GetGameScreen();
    if (!screen)
        return;
    // An empty name gives null without a lookup. The button is hidden even if the object is then
    // not found; the activation state or the death shows it again.
    m_button = m_buttonName.empty() ? nullptr : screen->GetWidget(m_buttonName);
    if (m_button)
        m_button->SetVisible(false);
    SetAnimatedWidget(m_hintObjectName.empty() ? nullptr : screen->GetWidget(m_hintObjectName));
    if (!m_widget)
        return;
    // Read before the hint touches the object. The later states and the death rely on this to tell
    // a hidden object from a visible one.
    m_wasVisible = m_widget->GetVisible();
    // What a death before the activation gives back: the object as it is now.
    m_ownTransparency = m_widget->GetTransparentLevel();
    m_zoomOutX = ScenarioNumber(m_widget, "zoomx", 1.0);
    m_zoomOutY = ScenarioNumber(m_widget, "zoomy", 1.0);
}

void TStateScenarioHint::EnterStateArrow(TState&)
{
    // Without an object no flight is computed, so m_flightTime stays 0 and the activation state
    // asks for no wait either.
    if (!m_widget)
        return;
    const IWidgetPtr self = SelfAs<IWidget>(this);
    const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
    params->Replace("angle", TVariant(m_arrowAngle));
    // This first arrow is created for its size and image. The size turns the path's centre points
    // into top-left corners, and the image is handed to the moving widget below.
    const IWidgetPtr arrow = AddWidget(self, "hint_arrow", params, false);

    // The object's centre on the screen: its owner (a half of a double scene, a close-up) may stand
    // elsewhere or draw its children shifted.
    const TPoint origin = m_widget->ScreenToWidget(TPoint{0, 0});
    const std::int32_t tx =
        SubSaturate32(RoundHalfEven32(m_widget->GetLeft() + m_widget->GetWidth() / 2), origin.X);
    const std::int32_t ty =
        SubSaturate32(RoundHalfEven32(m_widget->GetTop() + m_widget->GetHeight() / 2), origin.Y);
    const double dx = static_cast<double>(tx) - ArrowStartX;
    const double dy = static_cast<double>(ty) - ArrowStartY;
    // For an object centred at (473, 166), dx is 420 and dy is -560, so the distance is 700 pixels
    // and the flight takes 1000 ms.
    m_flightTime = std::hypot(dx, dy) / ArrowSpeed;
    params->Replace("duration", TVariant(RoundHalfEven32(m_flightTime)));

    if (arrow) {
        const std::int32_t halfWidth = arrow->GetWidth() / 2;
        const std::int32_t halfHeight = arrow->GetHeight() / 2;
        params->Replace("x1", TVariant(ArrowStartX - halfWidth));
        params->Replace("y1", TVariant(ArrowStartY - halfHeight));
        params->Replace("x2", TVariant(SubSaturate32(tx, halfWidth)));
        params->Replace("y2", TVariant(SubSaturate32(ty, halfHeight)));
        if (const IWidgetPtr moving = AddWidget(self, "hint_arrow_move", params, true)) {
            moving->SetPropertyValue("surface", TVariant(IInterfacePtr(arrow->GetImage())));
            // The still arrow goes only once the moving one exists and has its image, so the two
            // do not stay on screen together.
            arrow->SetDead(true);
            moving->IWidgetUpdate(60);
        }
    }

    if (const IGameManagersOwnerPtr screen = GetGameScreen()) {
        // An object at the arrow's start is reached at once: no steps.
        const double stepX = m_flightTime > 0.0 ? dx / m_flightTime : 0.0;
        const double stepY = m_flightTime > 0.0 ? dy / m_flightTime : 0.0;
        params->Replace("stepx", TVariant(stepX));
        params->Replace("stepy", TVariant(stepY));
        // The same parameter collection is reused, so each line also receives the arrow's angle
        // and the flight duration. Only position and name change from line to line.
        for (std::int32_t i = 0; i < StarLines; ++i) {
            params->Replace("x", TVariant(RoundHalfEven32(ArrowStartX - StarLineLag * i * stepX)));
            params->Replace("y", TVariant(RoundHalfEven32(ArrowStartY - StarLineLag * i * stepY)));
            params->Replace("name", TVariant(screen->FindUniqueAnimName(m_widget->GetName() + "_hint" +
                                                                        std::to_string(i))));
            if (const IWidgetPtr stars = CreateWidget("ps_star_line", params))
                screen->AddWidgetToGroup(stars, gt_LevelAnim, "");
        }
    }
    // A 1000 ms flight gives 700 ms here and leaves 300 ms to the activation state; a 500 ms
    // flight is spent entirely here.
    PrepareFixedDurationState(std::min(TruncSaturate32(m_flightTime), ArrowPhaseMax));
}

void TStateScenarioHint::EnterStateActivationHint(TState&)
{
    if (m_button) {
        m_button->SetVisible(true);
        m_button.reset();
    }
    if (m_widget) {
        // The zoom starts from and returns to the object's own scale, read again now in case it
        // changed during the flight.
        m_zoomOutX = m_zoomInX = ScenarioNumber(m_widget, "zoomx", 1.0);
        m_zoomOutY = m_zoomInY = ScenarioNumber(m_widget, "zoomy", 1.0);
        m_zoomFactor = HintZoomFactor;
        // Must be read before the level is set to 0 below, or the object would be given back fully
        // transparent.
        m_ownTransparency = m_widget->GetTransparentLevel();
        m_transparencyStep = 1;
        if (!m_wasVisible) {
            m_targetTransparency = m_ownTransparency;
            // Transparency goes to 0 before the widget is shown; in the other order a hidden
            // object could appear at full strength before its fade begins.
            m_widget->SetTransparentLevel(0);
            m_widget->SetVisible(true);
        } else {
            // A visible, half-transparent object turns opaque as it swells; the zoom out takes it
            // back to its own level.
            m_targetTransparency = 255;
        }
        m_targetAngle = m_angle = 0.0;
    }
    PrepareFixedDurationState(m_flightTime > ArrowPhaseMax ? TruncSaturate32(m_flightTime - ArrowPhaseMax) : 0);
}

void TStateScenarioHint::EnterStateZoomIn(TState* state)
{
    // Without an object the star circle, the base zoom and the sound are all skipped.
    if (!m_widget)
        return;
    if (const IGameManagersOwnerPtr screen = GetGameScreen()) {
        const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
        params->Replace("radius", TVariant(StarCircleRadius));
        params->Replace("duration", TVariant(StarCircleDuration));
        params->Replace("x", TVariant(m_widget->GetAnchorLeft()));
        params->Replace("y", TVariant(m_widget->GetAnchorTop()));
        // An object whose owner (a close-up, a half of a double scene) stands elsewhere or draws its
        // children shifted: its anchor on the screen, in whole pixels.
        const TPoint origin = m_widget->ScreenToWidget(TPoint{0, 0});
        // The circle joins a group of the screen, not the object's owner, so it needs screen
        // coordinates. If the screen's corner is at -100 in the object's terms, an anchor at 200
        // becomes 300. With no shift, the anchor is passed on unrounded.
        if (origin.X != 0 || origin.Y != 0) {
            params->Replace("x", TVariant(TruncSaturate32(m_widget->GetAnchorLeft() - origin.X)));
            params->Replace("y", TVariant(TruncSaturate32(m_widget->GetAnchorTop() - origin.Y)));
        }
        params->Replace("name", TVariant(screen->FindUniqueAnimName(m_widget->GetName() + "_hint" +
                                                                    std::to_string(StarLines))));
        if (const IWidgetPtr circle = CreateWidget("ps_star_circle_wide", params))
            screen->AddWidgetToGroup(circle, gt_LevelAnim, "");
    }
    TStateScenarioZoomRotateWidget::EnterStateZoomIn(state);
    PlaySound("sound_hint_indicate", false, 0, 0);
}

void TStateScenarioHint::EnterStateZoomOut(TState* state)
{
    TStateScenarioZoomRotateWidget::EnterStateZoomOut(state);
    // Set after the base call so that these values are the ones that hold. The fade runs back at
    // the same rate with its sign turned: a hidden object goes from 0 up to its own level and then
    // down to 0 again.
    m_targetTransparency = m_wasVisible ? m_ownTransparency : 0;
    m_transparencyRate = -m_transparencyRate;
}
