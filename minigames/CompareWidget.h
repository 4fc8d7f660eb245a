// TCompareWidget ("mg_compare_widget"): find-the-pairs. A click on any picture of a group takes
// the whole group; each member then plays the "pick" template (with "counter", the groups left),
// and the game is won when no group is left. "hint_target" names a random remaining member.
#pragma once

#include <string>

#include "minigames/CompareRules.h"
#include "minigames/MiniGameWidget.h"

class TCompareWidget : public TMiniGameWidget {
public:
    // The base's, then its own (see IMiniGameTemplates).
    TStrArray NeededTemplates() const override
    {
        TStrArray names = TMiniGameWidget::NeededTemplates();
        names.insert(names.end(), {"pick"});
        return names;
    }
    // The base's, then "elements"; the game is active once loaded.
    void DoLoad(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Done() override;
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;

    // Takes every group with that member and plays the members' pick animations.
    void RemoveTwain(const std::string& name);
    const CompareRules::TBoard& Rules() const { return m_board; }

private:
    CompareRules::TBoard m_board;
};
