// TDiaryDiaryPageVoodoo ("diary_page_voodoo"): the diary's tab of the voodoo dolls found. Prepare
// shows the doll board's ("minigame") widget of every found doll (never hides one), writes their
// number into "voodoo_counter1" and plays "start_minigame" when exactly thirteen are shown. The
// diary re-makes the page at every show; its own push of the voodoo mini-game reads the page's
// property "voodoo_count_need", which the page itself never reads.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/objects/Params.h"
#include "model/LevelInterfaces.h"
#include "widgets/core/GroupWidget.h"

class TDiaryDiaryPageVoodoo : public TVisualGroupWidget, public virtual IDiaryPageVoodoo {
public:
    // The dolls that complete the collection.
    static constexpr std::int32_t CollectionSize = 13;

    // The group's, then the board "minigame" kept.
    void Init(const IWidgetOwnerPtr& owner) override;
    // The group's, then the board marked dead and both fields let go.
    void Done() override;

    // IDiaryPageVoodoo. Nothing without a board.
    void Prepare(const std::string& foundVoodoo) override;

    // The dolls shown by the last Prepare.
    std::int32_t GetShownCount() const { return m_shownCount; }

private:
    IParamCollectionPtr m_foundDolls;
    IWidgetPtr m_board;
    std::int32_t m_shownCount = 0;
};
