// Where a won mini-game's solved line (its "win" child) stands against its board.
#pragma once

#include <memory>
#include <string>

#include "foundation/core/Variant.h"
#include "foundation/text/MultiLanguages.h"
#include "tests/app/DemoHarness.h"
#include "tests/app/SceneDrawn.h"

// Empty when the ink of the game's "win" child stays clear of its "board" on the screen; otherwise
// a line saying where each stands.
inline std::string SolvedLineCrossesBoard(const std::shared_ptr<TEngine>& engine, const IWidgetPtr& game)
{
    const IWidgetPtr win = game ? game->GetWidget("win") : nullptr;
    const IWidgetPtr board = game ? game->GetWidget("board") : nullptr;
    if (!win || !board)
        return "no solved line or no board";
    const TRect ink = SceneInkBox(engine, win);
    if (ink.Left >= ink.Right)
        return "the solved line draws nothing";
    const TPoint centre = WidgetScreenCentre(board);
    const TRect field{centre.X - board->GetWidth() / 2, centre.Y - board->GetHeight() / 2,
                      centre.X + board->GetWidth() / 2, centre.Y + board->GetHeight() / 2};
    if (ink.Bottom <= field.Top || ink.Top >= field.Bottom || ink.Right <= field.Left || ink.Left >= field.Right)
        return {};
    return "the solved line (" + std::to_string(ink.Left) + "," + std::to_string(ink.Top) + "," +
           std::to_string(ink.Right) + "," + std::to_string(ink.Bottom) + ") crosses the board (" +
           std::to_string(field.Left) + "," + std::to_string(field.Top) + "," + std::to_string(field.Right) + "," +
           std::to_string(field.Bottom) + ")";
}

// The text the game's solved line shows (its "win" child's "caption", in the game's language); empty
// when there is none.
inline std::string SolvedLineText(const IWidgetPtr& game)
{
    const IWidgetPtr caption = game ? game->GetWidget("win/caption") : nullptr;
    return caption ? ML_ExpandString(VarToStr(caption->GetPropertyValue("text"))) : std::string();
}
