// TMiniGameGear ("mg_gear_widget"): the gear train. Loose gears (timed rotation widgets) are
// carried with the mouse and snap onto free pins; gears on pins whose rims overlap by 0 to
// "infelicity" mesh, turning spreads from the driving pins (each gear's "time_rate" is its pin's
// impulse), and the game is won when every pin that needs to turn does. Rules in GearRules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "minigames/GearRules.h"
#include "minigames/MiniGameWidget.h"

class TMiniGameGear : public TMiniGameWidget {
public:
    // Scripts add this to "gear_name_x" when they place a gear.
    static constexpr double ScriptOffsetX = 178.0;

    // The base's, then "infelicity", the gears and the pins; the gears joined to their pins.
    void DoLoad(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Done() override;
    // The group's update, then the carried gear follows the cursor (or is put down outside the
    // block rectangle with "block_drag").
    void Update(std::int32_t dt) override;
    // Keeps the point among the children; a left press picks a gear up, or puts the carried one
    // down when it is pressed again.
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;

    // The last gear whose widget has that name, −1 when none.
    std::int32_t GetGearId(const std::string& name) const;
    std::int32_t GetPinID(std::int32_t gear) const { return m_train.GetPinID(gear); }
    void MoveGear(std::int32_t gear, double x, double y);
    // Every gear on a pin anchored at it, then UpdateLinks.
    void JoinGears();
    void UpdateLinks();
    void BringOn(std::int32_t gear);
    // Puts the carried gear down: onto a free pin within the tolerance; one refused for a taken
    // pin within it goes back (see SendBack); anywhere else it lies on no pin.
    void TakeOff();
    // Snaps the gear onto the first free pin within the tolerance; whether it snapped.
    bool Check(std::int32_t gear);
    // Places the gear named by "gear_name" at ("gear_name_x" + ScriptOffsetX, "gear_name_y").
    void SetGear();

    const GearRules::TTrain& Train() const { return m_train; }
    const IWidgetPtr& GearWidget(std::int32_t gear) const;
    std::int32_t CarriedGear() const { return m_carriedGear; }
    bool Carrying() const { return m_carrying; }

private:
    void LoadGears(const IHierStoragePtr& element);
    void LoadPins(const IHierStoragePtr& element);
    // The impulses as the rules spread them: "push_impulse" per push, each gear's "time_rate",
    // then the win test.
    void ApplyImpulses(const std::vector<GearRules::TImpulsePush>& pushes);
    // The template made with "id" and "name", added and queued.
    void PlayTemplate(const std::string& templateName, std::int32_t gear);
    std::string GearName(std::int32_t gear) const;
    // A gear refused where a taken pin would have held it is not left over that pin's gear: it
    // goes back to where it was taken up (onto its pin again when it stood on one) or, when that
    // spot is refused too, to where it waited when the board loaded; each spot is checked for a
    // free pin as a put-down is. When both are beside taken pins as well, it stays where it was
    // put down, on no pin, and one warning names the game, the gear and the pin.
    void SendBack(std::int32_t gear);

    struct TSpot {
        double X = 0.0;
        double Y = 0.0;
    };

    GearRules::TTrain m_train;
    // Parallel to the rules' gears: the widgets and their anchors as loaded.
    std::vector<IWidgetPtr> m_gearWidgets;
    std::vector<TSpot> m_loadedAt;
    // The carried gear's anchor when it was taken up.
    TSpot m_takenAt;
    // The last mouse point in the coordinates of the children (the block rectangle's).
    TPoint m_lastBoardPoint;
    std::int32_t m_carriedGear = -1;
    std::int32_t m_carryOffsetX = 0;
    std::int32_t m_carryOffsetY = 0;
    bool m_carrying = false;
    std::string m_placedName = "null_widget";
    double m_placedX = 0.0;
    double m_placedY = 0.0;
};
