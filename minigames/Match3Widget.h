// T3MatchWidget ("MiniGame3MatchWidget"): the match-three board. The player selects a piece and
// then a neighbour; the two swap, and lines of "minsize" equal pieces burst, the pieces above fall,
// the hidden feed refills and bursts repeat. A swap that makes no line goes back; a board without
// a move is shuffled. A nine-state machine drives this and waits for the pieces' own animations;
// the rules live in Match3Rules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "minigames/Match3Rules.h"
#include "minigames/MiniGameWidget.h"

enum TMiniGame3MatchState : std::int32_t { sBEGIN, sIDLE, sMOVE, sUNMOVE, sBOOM, sFALL, sFILL, sVALID, sFIN };

class T3MatchWidget : public TMiniGameWidget {
public:
    // The base's, then its own (see IMiniGameTemplates).
    TStrArray NeededTemplates() const override
    {
        TStrArray names = TMiniGameWidget::NeededTemplates();
        names.insert(names.end(), {"desk_item", "begin_animation", "select_animation", "deselect_animation", "move_animation", "move_animation_i", "boom_animation", "boom_animation_i", "fall_animation", "fall_animation_i", "scoring"});
        return names;
    }
    // The piece in a cell: its widget's path from the game ("delete" when it holds no live piece),
    // the widget and its current animation.
    struct TItem {
        std::string Name = "delete";
        IWidgetPtr Widget;
        IWidgetPtr Anim;
    };

    // The base's, then the board is built from the game's own templates.
    void DoLoad(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Done() override;
    // The group's update, then the state is left once no piece animates.
    void Update(std::int32_t dt) override;
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;
    // True while some piece's animation lives; the base's queue is not consulted.
    bool IsAnimate() override;
    // The base's; the state machine stops with it.
    void Win(const IParamCollectionPtr& params) override;

    void ChangeState(TMiniGame3MatchState state);
    void LeaveState();
    // A cell of the visible board (columns from 0, rows from "desky"): select, swap or deselect.
    void Click(std::int32_t x, std::int32_t y);
    // The last move found, in pixels (pitch × column, pitch × row); x = −1 when none.
    TPoint GetPass();

    TMiniGame3MatchState GetState() const { return m_state; }
    bool GetInitial() const { return m_initial; }
    std::int32_t GetScore() const { return m_score; }
    std::int32_t GetGlobalTarget() const { return m_globalTarget; }
    std::int32_t GetPitch() const { return m_pitch; }
    bool GetPlayable() const { return m_playable; }
    const Match3Rules::TBoard& Board() const { return m_board; }
    const std::vector<Match3Rules::TTarget>& Targets() const { return m_targets; }
    const Match3Rules::TSelection& Selection() const { return m_selection; }
    const TItem& Item(std::int32_t x, std::int32_t y) const { return m_items[ItemIndex(x, y)]; }

private:
    std::size_t ItemIndex(std::int32_t x, std::int32_t y) const
    {
        return static_cast<std::size_t>(x) * static_cast<std::size_t>(2 * m_board.DeskY()) +
               static_cast<std::size_t>(y);
    }
    TItem& ItemAt(Match3Rules::TCellPos cell) { return m_items[ItemIndex(cell.X, cell.Y)]; }
    // A template widget added to the game, with "id" (and "name" = prefix + id when a prefix is given).
    IWidgetPtr MakeEffect(const std::string& factory, const std::string& prefix, const IParamCollectionPtr& params);
    // Starts the widget after the item's live animation (replacing or appending to its "next"
    // list), or at once; it becomes the item's animation.
    void ChainOnItem(TItem& item, const IWidgetPtr& widget, bool append);
    void Fill();
    void Boom();
    void Fall();
    void Validate();
    // A swap with animations: both pieces move toward each other's cell, then the cells exchange.
    void Move(Match3Rules::TCellPos first, Match3Rules::TCellPos second);
    void MovePiece(Match3Rules::TCellPos from, Match3Rules::TCellPos to, const std::string& factory);
    void Shuffle();
    // Every visible piece taken away and dealt anew.
    void Refill();
    // A move exists and no line stands.
    bool Settled();
    // Every marked cell's live piece dies and the cell holds none.
    void KillMarked();
    void Select(Match3Rules::TCellPos cell);
    void Deselect();
    void Sound(const std::string& name) { PlaySound(name, false, 0, 100); }

    bool m_initial = false;
    bool m_playable = false;
    std::int32_t m_score = 0;
    std::int32_t m_globalTarget = 0;
    std::int32_t m_globalTargetAttr = -999;
    TMiniGame3MatchState m_state = sIDLE;
    std::int32_t m_itemCount = 0;
    std::int32_t m_resDelta = 1;
    std::int32_t m_step = 0;
    std::int32_t m_pitch = 1;
    std::int32_t m_minSize = 3;
    std::int32_t m_deskX = 0;
    std::int32_t m_deskY = 0;
    std::string m_targetsText;
    Match3Rules::TBoard m_board;
    std::vector<TItem> m_items;
    std::vector<Match3Rules::TTarget> m_targets;
    Match3Rules::TSelection m_selection;
};
