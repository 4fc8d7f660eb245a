// The bases of the level's state scenarios: the binding to the play screen
// (TStateScenarioGameManager), the scenario that waits for its own children
// (TStateScenarioWaitWidgetsGameManager), the scenario that moves a widget by a flying picture
// (TStateScenarioAbstractAnimWidget; "state_scenario_move_widget" is its ready-made form
// TStateScenarioSimpleMoveWidget) and the zoom, rotation and fade of a widget
// (TStateScenarioZoomRotateWidget). Level scenarios are made from templates by registered name
// and find the play screen through their owner's window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "effects/scenarios/StateScenario.h"
#include "model/LevelInterfaces.h"

namespace StateScenariosBaseAnim {

// -1 below 0, 1 above 0, 0 otherwise (NaN included).
double Signa(double x);

// A position attribute that is absent.
constexpr double AbsentPosition = -2147483648.0;

}  // namespace StateScenariosBaseAnim

class TStateScenarioGameManager : public TStateScenario {
public:
    // The widget's Init, then the play screen from the owner's window; without it the scenario is dead.
    void Init(const IWidgetOwnerPtr& owner) override;
    void Done() override;

    IGameManagersOwnerPtr GetGameScreen() const { return m_gameScreen.lock(); }

protected:
    // The play screen owns the tree the scenario lives in: a back reference.
    std::weak_ptr<IGameManagersOwner> m_gameScreen;
};

class TStateScenarioWaitWidgetsGameManager : public TStateScenarioGameManager {
public:
    // "enter" (fixed duration) → "wait_widgets" (the children) → "exit" (dead).
    void CreateStructure() override;

    // "enter": nothing here.
    virtual void EnterStateEnter(TState& state);
    // "wait_widgets": every present child goes on the wait list.
    virtual void EnterStateExit(TState& state);
};

class TStateScenarioAbstractAnimWidget : public TStateScenarioGameManager {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    // The binding, the animated widget by name when none was handed over, the move time, the
    // default positions and the widget's visibility.
    void Init(const IWidgetOwnerPtr& owner) override;
    void Done() override;
    // The exit step, then dead.
    void DoForceComplete() override;

    // The picture from "fly_picture" flies from start to end while the widget is hidden.
    virtual void EnterStateMovePicture(TState* state);
    // The widget shown again when it was visible; dead.
    virtual void EnterStateExit(TState* state);

    const IWidgetPtr& GetAnimatedWidget() const { return m_widget; }
    // Anything that is no widget clears it; the scenario itself is refused.
    void SetAnimatedWidget(const IWidgetPtr& widget);
    const IWidgetPtr& GetFlyPicture() const { return m_flyPicture; }
    std::int32_t GetMoveTime() const { return m_moveTime; }
    double GetStartX() const { return m_startX; }
    double GetStartY() const { return m_startY; }
    double GetEndX() const { return m_endX; }
    double GetEndY() const { return m_endY; }

protected:
    // The widget's (round(left), round(top)), in screen coordinates with "process_in_global_coords".
    TPoint WidgetPlace() const;

    std::string m_widgetName;
    bool m_changeSourcePlace = false;
    bool m_wasVisible = false;
    bool m_globalCoords = false;
    IWidgetPtr m_widget;
    IWidgetPtr m_flyPicture;
    double m_startX = StateScenariosBaseAnim::AbsentPosition;
    double m_startY = StateScenariosBaseAnim::AbsentPosition;
    double m_endX = StateScenariosBaseAnim::AbsentPosition;
    double m_endY = StateScenariosBaseAnim::AbsentPosition;
    std::int32_t m_moveTime = 0;
    std::int32_t m_maxAnimTime = 0;
    std::int32_t m_animSpeed = 0;
    // A loaded value did not convert: the later ones are not loaded.
    bool m_loadStopped = false;
};

// "state_scenario_move_widget": "enter" (the picture flies) → "exit".
class TStateScenarioSimpleMoveWidget : public TStateScenarioAbstractAnimWidget {
public:
    void CreateStructure() override;
};

// A widget property as a decimal number; `def` when missing, no number or not finite.
double ScenarioNumber(const IWidgetPtr& widget, const std::string& name, double def);

// The zoom, rotation and fade of the animated widget; subclasses fill the starting values before
// the zoom-in state is entered and add the states.
class TStateScenarioZoomRotateWidget : public TStateScenarioAbstractAnimWidget {
public:
    void CreateStructure() override;

    virtual void EnterStateZoomIn(TState* state);
    virtual void EnterStateZoomOut(TState* state);
    // The completion test of both zoom states: applies the accumulated steps to the widget.
    bool ChangeWidgetParams(TState& state);
    // The per-frame handler of both zoom states: accumulates the steps.
    void UpdateStateZoom(TState& state, std::int32_t dt);

protected:
    double m_zoomStepX = 0.0;
    double m_zoomStepY = 0.0;
    double m_angularSpeed = 0.0;
    bool m_zoomingIn = false;
    bool m_rotating = false;
    bool m_fading = false;
    double m_zoomInX = 0.0;
    double m_zoomInY = 0.0;
    double m_zoomOutX = 0.0;
    double m_zoomOutY = 0.0;
    double m_zoomRateX = 0.0;
    double m_zoomRateY = 0.0;
    double m_zoomFactor = 0.0;
    double m_targetAngle = 0.0;
    double m_angle = 0.0;
    double m_transparencyRate = 0.0;
    std::int32_t m_transparencyStep = 0;
    std::int32_t m_targetTransparency = 0;
};
