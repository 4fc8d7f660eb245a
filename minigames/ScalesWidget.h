// TScalesWidget ("mg_scales_widget"): the scales. Cargo pieces clicked into the cargo bowl (one
// kind at a time), plummets clicked in and out of the plummet bowl, a bowl click empties it; a
// weighing within its pattern's tolerance is accepted once, empties both bowls, and the game is
// won when every pattern is done. Each cargo's pieces travel one after another on a chain of
// their own; the beam's "update_animation" gets "overweight" after every recognised click.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "minigames/MiniGameWidget.h"
#include "minigames/ScalesRules.h"

class TScalesWidget : public TMiniGameWidget {
public:
    TStrArray NeededTemplates() const override
    {
        TStrArray names = TMiniGameWidget::NeededTemplates();
        names.insert(names.end(), {"move_cargo_animation", "remove_cargo_animation", "wrong_animation",
                                   "move_plummet_animation", "remove_plummet_animation", "update_animation",
                                   "done_animation"});
        return names;
    }
    // The base's, then the cargos, plummets, bowls and patterns; active once loaded.
    void DoLoad(const IHierStoragePtr& storage) override;
    void Done() override;
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;

    // The reaction to a click on the child of that name.
    void Pick(const std::string& name);
    const ScalesRules::TBoard& Rules() const { return m_board; }

private:
    void LoadCargos(const IHierStoragePtr& list);
    void LoadPlummets(const IHierStoragePtr& list);
    void LoadBowls(const IHierStoragePtr& list);
    void LoadPatterns(const IHierStoragePtr& list);
    void PlayEvent(const ScalesRules::TEvent& event);
    // Makes the template and adds it; nothing when it yields no widget.
    IWidgetPtr Make(const std::string& templ, const IParamCollectionPtr& params);

    ScalesRules::TBoard m_board;
    // The head of each cargo's own animation chain.
    std::vector<IWidgetPtr> m_cargoLast;
};
