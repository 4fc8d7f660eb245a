// TMoverWidget ("mg_move_widget"): free-drag. A press on an item picks it up, the item follows
// the cursor with the offset it was grabbed at, and a release (or a press on an item while one is
// carried) puts it down, pushed back inside the block rectangle. With "block_drag" the item is put
// down as soon as a corner leaves the rectangle. With a goal ("goal_left", "goal_top", "goal_width",
// "goal_height") the board is won once every item lies inside it at the same moment with nothing
// carried, judged by what a picture draws (its box trimmed to the pixels that show), not by its
// box's empty margins; without one only skip ends it. A skip first puts down what is carried.
#pragma once

#include <map>
#include <string>

#include "minigames/MiniGameWidget.h"
#include "minigames/MoveRules.h"

class TMoverWidget : public TMiniGameWidget {
public:
    // The base's, then the items ("itemcount" "item" elements' "name") and "shuffle"; active.
    void DoLoad(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Done() override;
    // The group's update, then the carried item follows the cursor; with nothing carried, the goal
    // is checked.
    void Update(std::int32_t dt) override;
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;
    // Puts down a carried item, then the base's.
    void Win(const IParamCollectionPtr& params) override;

    // Whether the widget is one of the items.
    bool Apretain(const IWidgetPtr& widget) const;
    // The child's anchors, when it exists.
    void Move(const std::string& name, std::int32_t x, std::int32_t y);
    void BringOn(const std::string& name);
    void TakeOff();
    // A corner of the carried item lies outside the block rectangle (only with "block_drag").
    bool ObjIsBlocked();
    // The places are kept as they are.
    void Shuffle() {}
    // Whether a goal is set and every item's drawn box lies inside it.
    bool AllInGoal();
    // The item's box in the board's coordinates, trimmed to what it draws when it is a picture.
    MoveRules::TBox DrawnBox(const IWidgetPtr& item);

    const MoveRules::TBoard& Rules() const { return m_board; }

private:
    // The template made with a fresh "id", added and queued.
    void PlayTemplate(const std::string& name);
    TPoint CursorPos() const;

    MoveRules::TBoard m_board;
    bool m_shuffle = false;
    std::int32_t m_goalLeft = 0;
    std::int32_t m_goalTop = 0;
    std::int32_t m_goalWidth = 0;
    std::int32_t m_goalHeight = 0;
    // Each picture's drawn part within its box, by item name, found once its picture is there.
    std::map<std::string, TRect> m_inkBoxes;
};
