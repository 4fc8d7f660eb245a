// The rules of the linked-cell match game, apart from widgets: cells joined by links that carry
// a line axis (direction) and a fall weight, the pieces they hold, the line and move searches,
// the deal, the fall's donor choice and the elements' credit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace XMatchRules {

inline const char* const NoWidget = "null_widget";

struct TLink {
    std::int32_t Cell = 0;       // position of the linked cell
    double Weight = 0.0;         // how strongly an empty cell pulls from it; 0 never pulls
    std::int32_t Direction = 0;  // only links of equal values continue a line
};

// A piece: group −1 and no widget when the cell holds none.
struct TBlip {
    std::int32_t Group = -1;
    std::string Widget = NoWidget;
    std::string Animation = NoWidget;  // the child whose life means the piece still moves or explodes
};

// Marks: 0 free; 1 visited by the current search; −1 on a line (or emptied); −2 both.
struct TCell {
    std::int32_t Id = 0;
    double AnchorLeft = 0.0;
    double AnchorTop = 0.0;
    std::vector<TLink> Links;
    TBlip Piece;
    bool Respawn = false;  // emptied, it makes a new piece instead of pulling one in
    std::int32_t Mark = 0;
};

struct TElement {
    std::int32_t Group = 0;
    std::string PieceTemplate = "blip_factory";
    std::string ScoreTemplate = "score_animation";
    std::int32_t Target = 0;
    std::int32_t Collected = 0;
    std::int32_t NewlyCollected = 0;
    bool Changed = false;
};

class TBoard {
public:
    std::vector<TCell> Cells;
    std::vector<TElement> Elements;
    std::int32_t MinLength = 3;

    std::int32_t CellCount() const { return static_cast<std::int32_t>(Cells.size()); }
    std::int32_t ElementCount() const { return static_cast<std::int32_t>(Elements.size()); }
    bool IsCell(std::int32_t c) const { return c >= 0 && c < CellCount(); }

    // Marks −1 every cell on a run of at least MinLength pieces of one group along links of one
    // direction (respawn cells and empty cells excluded); whether any was found.
    bool MarkLine();
    // The run's length from cell c along direction d for group g, counting on from `count`.
    std::int32_t GetLineLength(std::int32_t c, std::int32_t d, std::int32_t count, std::int32_t g);
    void ResetMark();
    // A cell whose swap with a linked neighbour makes a line, or −1 (draws Random(2) after each
    // cell once a candidate is known). Respawn cells and swaps with an empty cell are no moves.
    // Marks end at 0.
    std::int32_t GetTurn();
    // The two cells exchange their whole pieces; marks stay.
    void SwitchBlip(std::int32_t a, std::int32_t b);
    // The last cell whose piece widget is the name, or −1 ("null_widget" names none).
    std::int32_t GetCellByWidget(const std::string& name) const;
    // Whether one of cell a's links points to cell b.
    bool Linked(std::int32_t a, std::int32_t b) const;
    // The link (index in the cell's links) an empty cell pulls a piece through, or −1: among links
    // to a cell holding a piece that is not animating, the heaviest above 0, ties drawn.
    std::int32_t Donator(std::int32_t cell, const std::function<bool(const TCell&)>& animating) const;
    // An exploded piece of the group credits the element at that position, if any.
    void Credit(std::int32_t group);
    // Every element's target reached (no elements: true).
    bool AllTargetsMet() const;

    // Makes the piece of an element (−1 when there is none) for a cell.
    using TPieceMaker = std::function<TBlip(std::int32_t element, const TCell& cell)>;
    // Disposes of a piece widget that leaves the board.
    using TPieceKiller = std::function<void(const std::string& widget)>;
    // Deals every cell and redeals until the board has a move and no line, at most `attempts`
    // rounds; whether it succeeded (a failed deal keeps its last board). No cells: true, no deal.
    bool Deal(const TPieceMaker& make, const TPieceKiller& kill, int attempts);

private:
    void NewPiece(std::int32_t c, const TPieceMaker& make, const TPieceKiller& kill);
};

}  // namespace XMatchRules
