// The title's values of the engine constants, applied once at start after the engine's
// own start-up and before any data is loaded or saved.
#pragma once

#include <string_view>

// Default key of the game description file and the resource definition files. A start-up
// setting may replace INI_EncryptionKey after ApplyTitleConstants; nothing else holds the key.
inline constexpr std::string_view VL2_DefaultEncryptionKey = "q7Rm2xVt9LpK4wNs8Ze";

// Keys of the player's files and of the application folder's first high scores and level
// records, handed to the framework's declarations at start. The data build reads them from here.
inline constexpr std::string_view VL2_OptionsKey = "LfTwYrhm4Z24Mt9T44QiVj";
inline constexpr std::string_view VL2_UserProfilesKey = "pja7FKfoj7HH0VkWW5BnBh";
inline constexpr std::string_view VL2_HighScoresKey = "keR2HdaYTC6b5XHz2e3Dfa";
inline constexpr std::string_view VL2_LevelRecordsKey = "PcFmXPZ1LeIqymRuSvtNA2";

void ApplyTitleConstants();

// The title's framework declarations: the keys of its four preference files, the game parameters
// kept in the options store, the structure of its high-score and level-record tables and the
// profiles screen's "create new user" row.
void ApplyTitleDeclarations();
