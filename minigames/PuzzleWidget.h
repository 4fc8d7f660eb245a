// TPuzzleWidget ("puzzle_widget"): the jigsaw. The pieces are children laid out solved; at load
// the free ones are scattered over the area, and a piece's whole group follows the cursor while
// it is dragged (unless the group holds a locked piece). A drop snaps linked pieces within
// "infelicity" into one group ("connect", else "unpick"); one group of every piece wins.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "minigames/MiniGameWidget.h"
#include "minigames/PuzzleRules.h"

class TPuzzleWidget : public TMiniGameWidget {
public:
    // The base's, then the pieces, their solved offsets and the scatter; active once loaded.
    void DoLoad(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Done() override;
    // A press on a piece grabs it; a release while dragging drops it where the cursor put it (a
    // move and the release may come in one frame).
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;
    // The dragged group follows the cursor; outside the block rectangle it is dropped.
    void Update(std::int32_t dt) override;
    // A drag holds the mouse, so its release comes here wherever the group was last drawn; a drag
    // whose hold is taken away is dropped.
    void LostMouseCapture() override;

    const PuzzleRules::TBoard& Rules() const { return m_board; }
    bool IsDragging() const { return m_dragging; }

private:
    void MDown();
    void MUp();
    // The dragged group moved to the cursor; pushed into the block rectangle, it is put back
    // inward and dropped.
    void FollowCursor();
    // The template made with a fresh "id", added and pushed.
    void PlayTemplate(const std::string& name);
    // Each piece's widget z from its group's size.
    void Set_Z();
    // One line when the data leaves the game unwinnable (no pieces, pieces without a widget, links
    // that do not join every piece) or names neighbours that are no piece.
    void ReportUnwinnable(const std::vector<std::string>& missing);

    PuzzleRules::TBoard m_board;
    std::string m_elementsText;
    std::string m_lockText;
    std::int32_t m_areaLeft = 0;
    std::int32_t m_areaTop = 0;
    std::int32_t m_areaWidth = 0;
    std::int32_t m_areaHeight = 0;
    std::int32_t m_infelicity = 0;
    std::int32_t m_dx = 0;
    std::int32_t m_dy = 0;
    bool m_dragging = false;
    std::int32_t m_dragged = 0;
    bool m_won = false;
};
