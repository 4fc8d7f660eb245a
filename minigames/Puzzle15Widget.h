// T15PuzzleWidget ("mg_15puzzle_widget"): sliding tiles. The tiles are children named in
// "items"; the game moves none itself: each exchange makes a template ("shuffle" while
// shuffling, "move" for the player's) given both tile names and their new positions. Loading
// shuffles with 1000 random moves; a click next to a hole (or, with "all_neibours", any two
// clicks) exchanges tiles, and a move that leaves every tile home wins.
#pragma once

#include <cstdint>
#include <string>

#include "minigames/MiniGameWidget.h"
#include "minigames/Puzzle15Rules.h"

// Scoped: other games name their states alike.
enum class TMiniGame15PuzzleState : std::uint8_t { sIDLE, sMOVE, sSHUFFLE, sFIN };

class T15PuzzleWidget : public TMiniGameWidget {
public:
    // The base's, then its own (see IMiniGameTemplates).
    TStrArray NeededTemplates() const override
    {
        TStrArray names = TMiniGameWidget::NeededTemplates();
        names.insert(names.end(), {"shuffle", "move"});
        return names;
    }
    // The base's, then the board, its shuffle and the active flag.
    void DoLoad(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    // The group's update, then the state is left once no animation plays.
    void Update(std::int32_t dt) override;
    // A left press on a tile counts in sIDLE only.
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;
    // Whether the widget last pushed lives (its own "next" node is not consulted).
    bool IsAnimate() override;

    void ChangeState(TMiniGame15PuzzleState state);
    // `count` random moves from a random hole to one of its neighbours.
    void Shuffle(std::int32_t count);
    // Exchanges two cells' tiles and plays the exchange; nothing when a tile's widget is missing.
    void SwitchItems(TPoint a, TPoint b);
    void Click(const std::string& name);

    TMiniGame15PuzzleState GetState() const { return m_state; }
    const TilesRules::TBoard& Rules() const { return m_board; }
    // The pixel position of a cell.
    TPoint CellPos(TPoint cell) const;

private:
    void LeaveState();
    // The "pick" or "unpick" template for the clicked tile, started at once.
    void PlaySelection(const std::string& templateName, const std::string& name);

    TMiniGame15PuzzleState m_state = TMiniGame15PuzzleState::sIDLE;
    TilesRules::TBoard m_board;
    std::int32_t m_columns = 3;
    std::int32_t m_rows = 3;
    bool m_freeSwapping = false;
    bool m_allHoles = false;
    std::string m_items;
    std::string m_holeIds;
    std::int32_t m_originX = 0;
    std::int32_t m_originY = 0;
    std::int32_t m_cellWidth = 50;
    std::int32_t m_cellHeight = 50;
    TPoint m_selection{-1, -1};
};
