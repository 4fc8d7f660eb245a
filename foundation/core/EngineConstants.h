// The engine's configuration constants: global, writable values with built-in defaults.
// The title's start-up overwrites several of them before any data is read; readers read
// them at the time of use.
#pragma once

#include <cstdint>
#include <string>

extern std::string InitParamsFileName;

extern std::int32_t DV_ScreenWidth;
extern std::int32_t DV_ScreenHeight;
extern float DV_MinAspectRatioForWideScreen;
extern float DV_MaxAspectRatioForWideScreen;
extern std::uint16_t DV_MinFrameDuration;  // ms between timer ticks
extern std::uint16_t DV_MaxFrameDuration;  // ms, cap on one frame's elapsed time
extern std::int32_t DV_EngineMusicChangeTime;
extern std::int32_t DV_EngineMusicPauseTime;
extern std::int32_t DV_EngineMusicUnpauseTime;
extern std::int32_t DV_EngineSoundPlayFaidingTime;
extern std::int32_t DV_EngineSoundStopFaidingTime;
// Step to which numbers are rounded when written as text.
extern double DV_MinFloatValue;

extern std::string INI_FileName;
extern std::string INI_EncryptionKey;
extern std::string INI_CompanyName;
extern std::string INI_ProductName;
extern std::string INI_PreferenceFolderName;
extern bool INI_MouseDoubleClick;

// Puts every constant back to the engine's default (tests, and before the title's values).
void ResetEngineConstants();
