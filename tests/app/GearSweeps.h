#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The demo gear board swept gear by gear: the gear swept and the other two put on pins first (by
// name, pin index), chosen so that no put-down of the swept gear completes the train.
struct TGearSweep {
    std::string gear;
    std::vector<std::pair<std::string, std::int32_t>> placed;
};

inline const std::vector<TGearSweep>& GearSweeps()
{
    static const std::vector<TGearSweep> sweeps = {
        {"gear_small", {{"gear_medium", 2}, {"gear_large", 3}}},
        {"gear_medium", {{"gear_small", 1}, {"gear_large", 3}}},
        {"gear_large", {{"gear_small", 1}, {"gear_medium", 4}}},
    };
    return sweeps;
}
