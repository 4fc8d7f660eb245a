// TTwainPickWidget ("TwainPickWidget"): pair-pick. The player picks two items in turn: two of one
// group leave it (each plays its remove animation), two of different groups play "wrong" and are
// released. Each item's pick, unpick and remove animations are named "pick_", "unpick_" and
// "remove_" followed by the item and chained after its pick animation where it still plays. The
// game wins when no group has two items left, also during its load. "list" reads the groups
// still in play, and Save writes them.
#pragma once

#include <string>

#include "minigames/MiniGameWidget.h"
#include "minigames/TwainPickRules.h"

class TTwainPickWidget : public TMiniGameWidget {
public:
    // The base's, then its own (see IMiniGameTemplates).
    TStrArray NeededTemplates() const override
    {
        TStrArray names = TMiniGameWidget::NeededTemplates();
        names.insert(names.end(), {"pick_animation", "unpick_animation", "remove_animation", "wrong"});
        return names;
    }
    // The base's, then the groups, the shuffle and the end check; active unless already won.
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Init(const IWidgetOwnerPtr& owner) override;
    void Done() override;
    // Makes "begin_game" at the first update; clicks are taken once no child of that name lives.
    void Update(std::int32_t dt) override;
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;

    // A click on an item: picks it, releases it, takes a pair or plays a wrong pair.
    void Pick(const std::string& item);
    // Mixes the places (rounded anchors and z) of the items whose widgets exist.
    void Shuffle();

    const TwainPickRules::TBoard& Rules() const { return m_board; }
    const std::string& CurrentPick() const { return m_currentPick; }
    bool GetReady() const { return m_ready; }

private:
    // Takes the pair of the current pick and the item, with their remove animations.
    void Remove(const std::string& item);
    // Drops the empty groups; the game is won when no group has two items left.
    void RemoveEmpty();
    // The item's animation of that kind ("pick_animation", …), made from its own factory when the
    // item names one, added to the children and left paused; nothing without a factory.
    IWidgetPtr GetAnim(const std::string& item, const std::string& kind);
    // prefix1, prefix2, … of the item widget while they read something (no "id").
    static void InitAnimParams(const IParamCollectionPtr& params, const IWidgetPtr& widget, const std::string& prefix);
    // One warning naming the items that no child answers.
    void WarnMissingItems();
    // A child of that name that is not dead.
    IWidgetPtr LiveChild(const std::string& name) const;

    TwainPickRules::TBoard m_board;
    std::string m_currentPick;
    bool m_shuffle = false;
    bool m_begun = false;
    bool m_ready = false;
};
