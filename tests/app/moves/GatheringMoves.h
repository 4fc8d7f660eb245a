// The moves that win the gathering of the bench, read from its rule core (see BenchMoves.cpp).
#pragma once

#include <vector>

#include "minigames/GatheringWidget.h"

namespace BenchMoves {

// Gathering: the elements of the current task's ids, in order (a click on each one's push widget
// takes it); empty when there is no current task or an id names no element.
std::vector<GatheringRules::TElement> GatheringTask(const TMiniGameGathering& game);

}  // namespace BenchMoves
