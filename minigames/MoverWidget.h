// TMoverWidget ("mg_move_widget"): free-drag. A press on an item picks it up, the item follows
// the cursor with the offset it was grabbed at, and a release (or a press on an item while one is
// carried) puts it down, pushed back inside the block rectangle. With "block_drag" the item is put
// down as soon as a corner leaves the rectangle. The board has no goal of its own: skip ends it, or
// whatever the surrounding data does with the items' places. A skip first puts down what is carried.
#pragma once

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
    // The group's update, then the carried item follows the cursor.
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

    const MoveRules::TBoard& Rules() const { return m_board; }

private:
    // The template made with a fresh "id", added and queued.
    void PlayTemplate(const std::string& name);
    TPoint CursorPos() const;

    MoveRules::TBoard m_board;
    bool m_shuffle = false;
};
