// The moves that win the shell game of the bench, read from its rule core (see BenchMoves.cpp), and
// what a player watching it sees: the ball and the cups found by their colours on the composed frame.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "minigames/ThimbleWidget.h"

namespace BenchMoves {

// Shell game: the cup that holds the ball, as the core reports it; empty when none does.
std::string ShellBallCup(const TThimbleWidget& game);
// Shell game: the cup whose ball the frame shows (its cup lifted over it), by the ball's drawn pixels
// alone; empty when no ball shows.
std::string ShellBallShown(const std::shared_ptr<TEngine>& engine, TThimbleWidget& game);

// What one frame shows inside a screen area: the boxes of the red cups, in no order, and the box of
// the blue ball when it shows. Found by colour alone.
struct TShellSight {
    std::vector<TRect> Cups;
    std::optional<TRect> Ball;
};
TShellSight ShellSight(const std::shared_ptr<TEngine>& engine, TRect area);

// An eye that follows the cups from frame to frame as a player does: each cup seen is taken to be
// the one followed nearest to it in the frame before. Frames that show another count of cups (cups
// drawn into one) leave the followed places as they were.
class TShellEye {
public:
    explicit TShellEye(TRect area) : m_area(area) {}
    // Looks at the frame; the cup over the ball when the ball shows, else -1.
    int Look(const std::shared_ptr<TEngine>& engine);
    // Where the followed cup is, or {-1, -1}.
    TPoint Cup(int index) const;
    int CupCount() const { return static_cast<int>(m_cups.size()); }
    // The greatest difference in height between the cups in the last frame that showed them all.
    std::int32_t Spread() const { return m_spread; }

private:
    TRect m_area;
    std::vector<TPoint> m_cups;
    std::int32_t m_spread = 0;
};

}  // namespace BenchMoves
