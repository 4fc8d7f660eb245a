// TRingPuzzleWidget ("mg_ring_widget"): rings drawn by rotation widgets. A left press on a ring's
// widget takes hold of it; while the button is held the ring turns with the pointer around its
// centre, scaled by its weight, and drags its coupled rings along; the pointer leaving every ring
// turns the held ring by its step and lets it go. The game is won, tested while a ring is held,
// when every ring stands at its neighbours' angle within "infelicity" degrees. Rings are driven
// only through their widgets' "angle"; "shuffle" scrambles them by whole steps while loading.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "minigames/MiniGameWidget.h"
#include "minigames/RingRules.h"

class TRingPuzzleWidget : public TMiniGameWidget {
public:
    // The base's, then the rings, their neighbours' differences, the scramble and the active flag.
    void DoLoad(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Done() override;
    // The group's update and the "r<i>" texts; then, while a ring is held, its turn and the win test.
    void Update(std::int32_t dt) override;
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;

    // Takes hold of the ring whose widget has that name, from the cursor's point.
    void Pick(const std::string& name);
    // Turns a ring (radians, positive counter-clockwise) and the rings it drags along.
    void Rotate(std::int32_t ring, double radians);
    // Records the direction; while active, makes the "turn" template.
    void ChangeDir(std::int32_t sign);
    // Turns every ring by a random number of whole steps.
    void Shuffle();

    const RingRules::TBoard& Rules() const { return m_board; }
    std::int32_t GetHeldRing() const { return m_heldRing; }
    bool GetDragging() const { return m_dragging; }
    std::int32_t GetDirection() const { return m_direction; }
    double GetTolerance() const { return m_tolerance; }

private:
    // The rings of the "rings" element; an error stops the reading (one warning), the rings read stay.
    void LoadRings(const IHierStoragePtr& rings);
    RingRules::TRing LoadRing(const IHierStoragePtr& element, std::int32_t position);
    // Adds the degrees to the ring's widget "angle" and to the ring's angle, when the widget exists;
    // a turn that is not finite is refused, reported once for the ring.
    void TurnRing(std::int32_t ring, double degrees);
    // The template made with "sign" and a fresh "id", added and queued.
    void PlayTemplate(const std::string& name, std::int32_t sign);
    // The owner's cursor where the game's children are anchored.
    TPoint CursorPoint();

    RingRules::TBoard m_board;
    std::int32_t m_heldRing = -1;
    TPoint m_lastPoint;
    double m_tolerance = 1.0;
    bool m_shuffled = false;
    bool m_dragging = false;
    std::int32_t m_direction = 0;
    std::set<std::int32_t> m_refusedTurns;  // rings whose turn that is not finite was reported
};
