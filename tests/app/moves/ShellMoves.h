// The moves that win the shell game of the bench, read from its rule core (see BenchMoves.cpp).
#pragma once

#include <string>

#include "minigames/ThimbleWidget.h"

namespace BenchMoves {

// Shell game: the cup that holds the ball, as the core reports it; empty when none does.
std::string ShellBallCup(const TThimbleWidget& game);

}  // namespace BenchMoves
