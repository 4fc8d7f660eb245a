// "state_scenario_hint" (TStateScenarioHint): an arrow flies from the hint button's centre to an
// object still to be found, trailing star lines; the object then swells inside a star circle
// (shown and faded in and out when it was hidden) and shrinks back. The button is hidden until
// the arrow arrives. Whenever the hint dies, the object and the button are given back as they were.
#pragma once

#include <cstdint>
#include <string>

#include "level/StateScenariosBaseAnim.h"

namespace StateScenariosHint {

// Where the arrow sets off (the hint button's centre), in screen coordinates, and its speed in
// pixels per millisecond.
constexpr std::int32_t ArrowStartX = 53;
constexpr std::int32_t ArrowStartY = 726;
constexpr double ArrowSpeed = 0.7;
// The longest the arrow's state lasts; the rest of the flight is the activation's.
constexpr std::int32_t ArrowPhaseMax = 700;

}  // namespace StateScenariosHint

class TStateScenarioHint : public TStateScenarioZoomRotateWidget {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Done() override;
    // True runs the forced completion, which gives the object and the button back; false is plain.
    void SetDead(bool value) override;
    void DoForceComplete() override;

    // The button hidden; the hinted object found.
    void EnterStateEnter(TState& state);
    // The arrow and its flight, the star lines; the arrow's state lasts min(T, 700) ms.
    void EnterStateArrow(TState& state);
    // The button shown again; the zoom prepared; the rest of the flight waited for.
    void EnterStateActivationHint(TState& state);
    // The star circle, the swelling and the sound.
    void EnterStateZoomIn(TState* state) override;
    // Shrinking back, fading towards the object's own transparency (0 for a hidden object).
    void EnterStateZoomOut(TState* state) override;

    double GetFlightTime() const { return m_flightTime; }

private:
    std::string m_hintObjectName;
    std::string m_buttonName;
    IWidgetPtr m_button;
    double m_arrowAngle = 0.0;
    double m_flightTime = 0.0;
    std::uint8_t m_ownTransparency = 255;
};
