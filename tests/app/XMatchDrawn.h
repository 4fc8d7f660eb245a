// What the linked cells draw, read from the frame: which cells a player sees, and whether each of
// them shows exactly one piece picture.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "minigames/XMatchWidget.h"
#include "tests/app/SceneDrawn.h"

// Whether the frame shows the cell's piece (more than half its pixels); a cell without a piece, or
// whose piece lies under something opaque, is not seen.
inline std::vector<bool> XMatchSeenCells(const std::shared_ptr<TEngine>& engine, TXMatchWidget& game)
{
    std::vector<bool> seen;
    for (const XMatchRules::TCell& cell : game.Rules().Cells) {
        const IWidgetPtr piece = cell.Piece.Widget == XMatchRules::NoWidget
                                     ? nullptr
                                     : game.GetWidgets()->GetItemsK(cell.Piece.Widget);
        seen.push_back(piece && !piece->GetDead() && SceneShownShare(engine, piece) > 0.5);
    }
    return seen;
}

// Empty when, on a quiet board, every cell that is no respawn cell shows its own piece drawn whole
// and no other piece picture (a living piece or one the board has let go of) shows any pixel there;
// otherwise a line per fault.
inline std::string XMatchOnePiecePerCell(const std::shared_ptr<TEngine>& engine, TXMatchWidget& game)
{
    std::string faults;
    struct TDrawn {
        IWidgetPtr Piece;
        double Share;
    };
    std::vector<TDrawn> drawn;
    for (int i = 0; i < game.GetWidgets()->GetCount(); ++i) {
        const IWidgetPtr child = game.GetWidgets()->GetItemsI(i);
        if (child->GetName().rfind("piece_", 0) == 0 && child->GetVisible())
            drawn.push_back({child, SceneShownShare(engine, child)});
    }
    const auto& cells = game.Rules().Cells;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (cells[c].Respawn)
            continue;
        int pictures = 0;
        bool own = false;
        for (const TDrawn& d : drawn) {
            if (std::abs(d.Piece->GetAnchorLeft() - cells[c].AnchorLeft) > 24 ||
                std::abs(d.Piece->GetAnchorTop() - cells[c].AnchorTop) > 24 || d.Share <= 0)
                continue;
            ++pictures;
            own = own || (d.Piece->GetName() == cells[c].Piece.Widget && d.Share >= 0.9);
        }
        if (pictures != 1 || !own)
            faults += "cell " + std::to_string(c) + " shows " + std::to_string(pictures) + " piece pictures" +
                      (own ? "" : ", not its own piece whole") + "; ";
    }
    return faults;
}
