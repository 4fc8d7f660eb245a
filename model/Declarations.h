// The title's typed constants: the streak bonus tables, the click probe pattern and the names of
// the title's list files. Plain data; nothing runs at start.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// Streak lengths and the points they earn, parallel by index.
inline constexpr std::array<std::int32_t, 5> BV_SuccessClicksBonus = {3, 6, 9, 12, 15};
inline constexpr std::array<std::int32_t, 4> BV_SuccessClicksScores = {300, 700, 1200, 2000};

// Offsets of the click probe's points from the clicked point, read together; entry 0 is the
// clicked point itself.
inline constexpr std::array<std::int32_t, 21> BV_NearPointAddX = {0, -3, -1, -3, 1,  -1, 3, -3, -2, 1, 3,
                                                                  -3, 0, -3, 2, -2, 3, 0, 3,  2,  3};
inline constexpr std::array<std::int32_t, 21> BV_NearPointAddY = {0, -1, -3, 1, -3, 3,  -1, -2, -3, 3, 1,
                                                                  0, -3, 2, -3, 3, -2, 3,  0,  3, 2};

inline constexpr std::string_view FS_DefaultScenarioFileName = "data\\ini\\scenarios\\default.ini";
inline constexpr std::string_view FS_SceneDefListFileName = "data\\ini\\scenes.ini";
inline constexpr std::string_view FS_CategoriesListFileName = "data\\ini\\categories.ini";
inline constexpr std::string_view FS_ParticipantsListFileName = "data\\ini\\participants.ini";
