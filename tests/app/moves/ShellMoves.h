// The moves that win the shell game of the bench, read from its rule core (see BenchMoves.cpp), and
// what a player watching it sees of the ball on the composed frame.
#pragma once

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "minigames/ThimbleWidget.h"

namespace BenchMoves {

// Shell game: the cup that holds the ball, as the core reports it; empty when none does.
std::string ShellBallCup(const TThimbleWidget& game);
// Shell game: the cup whose ball the frame shows (its cup lifted over it), by the ball's drawn pixels
// alone; empty when no ball shows.
std::string ShellBallShown(const std::shared_ptr<TEngine>& engine, TThimbleWidget& game);

}  // namespace BenchMoves
