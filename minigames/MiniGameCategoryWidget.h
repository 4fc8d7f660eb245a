// TMiniGameCategoryWidget ("mg_category_widget"): the category test. One game group per client
// page, holding the page's participant cards; a card (named after its participant) keeps its
// category lines (named after the categories) in its group "category". The page sets the test up
// through properties ("match_client", "control_categories", one "test_categories" per candidate,
// "start_play"); a left press on a line plays its child "succsess_click" and adds the category to
// the card's pick group when it is one of the client's, else plays "wrong_click". The first group
// that holds every control category wins; once the "win" child is gone, the widget at
// "diary_widget" gets "match_client" and "win" goes off. "clear" kills every child whose name is
// not a whole entry of "lock_widgets".
#pragma once

#include <functional>
#include <string>

#include "minigames/CategoryRules.h"
#include "minigames/MiniGameWidget.h"

class TMiniGameCategoryWidget : public TMiniGameWidget {
public:
    // The base's, then its own (see IMiniGameTemplates).
    TStrArray NeededTemplates() const override
    {
        TStrArray names = TMiniGameWidget::NeededTemplates();
        names.insert(names.end(), {"start_play"});
        return names;
    }
    // The base's, then "diary_widget" and "lock_widgets".
    void DoLoad(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Done() override;
    // The group's, then the report of a won test once its "win" child is gone.
    void Update(std::int32_t dt) override;
    // The base's, then a left press on a picked line while active is a pick.
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;
    // The report's parameters ("client_name", "ideal_match_name", "split_slot", "candidate_N"), then the base's.
    void Win(const IParamCollectionPtr& params) override;

    // The property writes of the page.
    void MatchClient(const std::string& client);
    void StartPlay();
    void Clear();
    // A click on a category line: the card is the owner of the line's owner.
    void ClickLine(const IWidgetPtr& line);

    const CategoryRules::TTest& Rules() const { return m_test; }
    const std::string& GetDiaryWidget() const { return m_diaryWidget; }
    const std::string& GetLockWidgets() const { return m_lockWidgets; }

private:
    // A write that fails (a value that does not convert) is reported and changes nothing.
    void Guarded(const char* property, const std::function<void()>& write);
    void PlayChild(const IWidgetPtr& line, const std::string& name);

    CategoryRules::TTest m_test;
    std::string m_diaryWidget = "../.";
    std::string m_lockWidgets;
};
