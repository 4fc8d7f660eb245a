// The moves that win the gear train of the bench, read from its rule core (see BenchMoves.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/core/Types.h"
#include "minigames/MiniGameGear.h"

namespace BenchMoves {

// Gear train: the demo's known route, each loose gear and the pin it goes on.
struct TGearMove {
    std::string Gear;
    std::int32_t Pin = -1;
};
std::vector<TGearMove> GearRoute();
// Where the pin shows on the screen, from where the gear's own anchor shows (its screen centre).
TPoint GearPinPoint(TMiniGameGear& game, const std::string& gear, std::int32_t pin, TPoint gearCentre);
// The move played as a player does: a click on the gear where it shows (its centre) takes it up, the
// pointer moves to its pin and a second click puts it down there. Whether the first click took it up.
template <class TRun>
bool GearCarriedOnto(TRun& run, TMiniGameGear& game, const TGearMove& move, TPoint gearCentre)
{
    const TPoint to = GearPinPoint(game, move.Gear, move.Pin, gearCentre);
    run.Click(gearCentre);
    run.Frames(5);
    const bool carried = game.Carrying();
    run.MoveTo(to);
    run.Frames(5);
    run.Click(to);
    run.Frames(10);
    return carried;
}

}  // namespace BenchMoves
