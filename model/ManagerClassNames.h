// The registered type names of the level manager and the panel manager of each task type.
#pragma once

#include <array>
#include <string_view>

#include "model/Enumerations.h"

// Indexed by TUGDTaskType. The sixth level-manager name is reached by no task type.
inline constexpr std::array<std::string_view, 6> LevelManagerClassNames = {
    "LevelManagerHiddenShapes", "LevelManagerHiddenNames", "LevelManagerFindIdentical",
    "LevelManagerHiddenParts",  "LevelManagerFindPlaces",  "LevelManagerQuest",
};
inline constexpr std::array<std::string_view, 5> PanelManagerClassNames = {
    "PanelManagerHiddenShapes", "PanelManagerHiddenNames", "PanelManagerFindIdentical",
    "PanelManagerHiddenParts",  "PanelManagerFindPlaces",
};

// The names for a task type; "" for a value outside the task types.
constexpr std::string_view LevelManagerClassName(TUGDTaskType type)
{
    return EnumInRange(type) ? LevelManagerClassNames[static_cast<std::size_t>(type)] : std::string_view();
}
constexpr std::string_view PanelManagerClassName(TUGDTaskType type)
{
    return EnumInRange(type) ? PanelManagerClassNames[static_cast<std::size_t>(type)] : std::string_view();
}
