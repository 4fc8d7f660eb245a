// TPyramidWidget ("pyramid_widget"): a plain group, not a mini-game on the base. Per stage it
// deals a target column and shows it in the "tasks/task<i>/inner" displays; clicks on "menu/<kind>"
// stack pieces into "pyramid", a click on the top takes it back, "Trash" clears. A building that
// matches the target advances the stage; after the last one a "win" child is made and the board
// stops catching the mouse. A missing child drops only what it would show, with one warning.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "minigames/MiniGameWidget.h"
#include "minigames/PyramidRules.h"
#include "widgets/core/GroupWidget.h"

class TPyramidWidget : public TVisualGroupWidget, public IMiniGameTemplates {
public:
    TStrArray NeededTemplates() const override { return {"pyramiditem", "win"}; }
    void DoLoad(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Done() override;
    // The group's hit search is kept as the picked widget; the board itself when it found one.
    IWidgetPtr GetWidgetByPos(TPoint point) override;
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;

    void Add(const std::string& kind);
    void Del();
    void Clear();
    bool ApertainMenu(const std::string& name) const;
    bool ApertainPyramid(const std::string& name) const;

    std::int32_t CurrentStage() const { return m_currentStage; }
    std::int32_t StageCount() const { return static_cast<std::int32_t>(m_tasks.size()); }
    std::int32_t LargestStage() const { return m_largestStage; }
    const std::vector<std::string>& Target(std::int32_t stage) const { return m_tasks.at(static_cast<std::size_t>(stage)); }
    const std::vector<std::string>& Built() const { return m_built; }

private:
    void ParseStages(const std::string& text);
    void FillTasks();
    // A piece from "pyramiditem" laid out on `previous` (or the container's origin) in `container`.
    IWidgetPtr MakePiece(const IWidgetPtr& container, const IWidgetPtr& previous, const std::string& name,
                         std::int32_t z);
    // The child at the path, or one warning (per path) naming the board and what it lacks.
    IWidgetPtr Need(const std::string& path);

    std::vector<PyramidRules::TItem> m_items;
    std::vector<std::int32_t> m_stages;
    std::vector<std::vector<std::string>> m_tasks;
    std::int32_t m_currentStage = 0;
    std::vector<std::string> m_built;
    std::int32_t m_largestStage = 0;
    std::int32_t m_dubl = 2;
    IWidgetPtr m_picked;
    std::set<std::string> m_warned;
};
