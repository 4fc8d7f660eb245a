// TFindWordsWidget ("mg_FindWords_widget"): the word search. A press on a letter cell starts a
// selection that every update stretches in a straight line to the cell under the cursor; on a
// release over a cell the letters are read by cell id both ways against "list" (language
// references expanded), and a listed word not found yet plays "correct_animation". Every word
// found wins.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "minigames/FindWordsRules.h"
#include "minigames/MiniGameWidget.h"

class TFindWordsWidget : public TMiniGameWidget {
public:
    TStrArray NeededTemplates() const override
    {
        TStrArray names = TMiniGameWidget::NeededTemplates();
        names.insert(names.end(), {"select_animation", "deselect_animation", "correct_animation"});
        return names;
    }
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    // The base's, then the grid's size, the words and the cells; active once loaded.
    void DoLoad(const IHierStoragePtr& storage) override;
    void Done() override;
    void Update(std::int32_t dt) override;
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;

    const FindWordsRules::TGrid& Rules() const { return m_grid; }

private:
    // "list": the words to find; none left makes one warning.
    void LoadWords(const std::string& list);
    void LoadCells(const IHierStoragePtr& cells);
    void PlayEvents(const std::vector<FindWordsRules::TEvent>& events);

    FindWordsRules::TGrid m_grid;
};
