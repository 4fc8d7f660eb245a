// TXMatchWidget ("mg_xmatch_widget"): match-three on a free graph of linked cells. A selected
// piece swaps with a linked neighbour; runs of "min_length" along links of one direction explode,
// holes pull pieces along the heaviest links, respawn cells make new ones, and the game is won
// when every element has collected its target. The rules live in XMatchRules.
#pragma once

#include <string>
#include <vector>

#include "minigames/MiniGameWidget.h"
#include "minigames/XMatchRules.h"

enum class TMiniGameXMatchState : std::uint8_t { sINIT, sBEGIN, sIDLE, sMOVE, sUNMOVE, sBOOM, sFALL, sVALID, sWIN };

class TXMatchWidget : public TMiniGameWidget {
public:
    // The base's, then its own and those its data names (see IMiniGameTemplates).
    TStrArray NeededTemplates() const override;
    // The base's, then the cells, the elements and "min_length"; then the board is dealt.
    void DoLoad(const IHierStoragePtr& storage) override;
    void Done() override;
    void Update(std::int32_t dt) override;
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;
    // Whether some cell's animation names a living child.
    bool IsAnimate() override;

    void Click(const std::string& name);
    const XMatchRules::TBoard& Rules() const { return m_board; }
    TMiniGameXMatchState GetState() const { return m_state; }
    std::int32_t GetFirstCell() const { return m_firstCell; }

    // The most deal rounds before a board that never offers a move without a line is kept.
    static constexpr int DealAttempts = 200;

private:
    void LoadCells(const IHierStoragePtr& storage);
    void LoadElements(const IHierStoragePtr& storage);
    void ChangeState(TMiniGameXMatchState state);
    void LeaveState();
    void WaitState();
    void InitDesk();
    XMatchRules::TBlip CreateBlip(std::int32_t element, double left, double top);
    void Select(std::int32_t cell);
    void Deselect();
    void Move(std::int32_t a, std::int32_t b);
    void MoveOne(std::int32_t from, std::int32_t to);
    void Boom();
    void Fall();
    void Shuffle();
    void ShowScores();
    bool LivingChild(const std::string& name);
    void Kill(const std::string& name);
    IParamCollectionPtr PieceParams(const IWidgetPtr& piece);
    void Sound(const std::string& name);

    XMatchRules::TBoard m_board;
    std::int32_t m_firstCell = -1;
    std::int32_t m_secondCell = -1;
    TMiniGameXMatchState m_state = TMiniGameXMatchState::sINIT;
    std::vector<std::string> m_exploded;  // piece widgets of the last explosion
};
