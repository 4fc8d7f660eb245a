// The title's values of the engine constants, applied once at start after the engine's
// own start-up and before any data is loaded or saved.
#pragma once

#include <string_view>

// Default key of the game description file and the resource definition files. A start-up
// setting may replace INI_EncryptionKey after ApplyTitleConstants; nothing else holds the key.
inline constexpr std::string_view VL2_DefaultEncryptionKey = "q7Rm2xVt9LpK4wNs8Ze";

void ApplyTitleConstants();
