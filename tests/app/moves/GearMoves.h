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

}  // namespace BenchMoves
