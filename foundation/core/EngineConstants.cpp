/*
 * Defines the engine's global settings with their built-in defaults. Each default in the unnamed
 * namespace feeds both the definition of a global and its assignment in ResetEngineConstants, so a
 * fresh process and a reset one hold the same values. The globals are plain variables without
 * locking, so a write must not overlap a read on another thread.
 */
#include "foundation/core/EngineConstants.h"

#include "foundation/core/PreferenceAccess.h"

namespace {

// The engine's defaults, stated once for the definitions and for ResetEngineConstants.
constexpr const char* kInitParamsFileName = "data\\ini\\startupParams.ini";
constexpr std::int32_t kScreenWidth = 640;
constexpr std::int32_t kScreenHeight = 480;
constexpr float kAspectRatio = 4.0f / 3.0f;
constexpr std::uint16_t kMinFrameDuration = 8;
constexpr std::uint16_t kMaxFrameDuration = 500;
constexpr std::int32_t kMusicChangeTime = 2000;
constexpr std::int32_t kMusicPauseTime = 350;
constexpr std::int32_t kMusicUnpauseTime = 500;
constexpr std::int32_t kSoundPlayFadingTime = 350;
constexpr std::int32_t kSoundStopFadingTime = 350;
constexpr double kMinFloatValue = 0.001;
constexpr const char* kMakerName = "Larkspire";
constexpr bool kMouseDoubleClick = true;

}  // namespace

// The string globals may be constructed at run time, in no fixed order against globals of other
// source files, so another global's constructor must not rely on them.
std::string InitParamsFileName = kInitParamsFileName;

std::int32_t DV_ScreenWidth = kScreenWidth;
std::int32_t DV_ScreenHeight = kScreenHeight;
// Both bounds start at 4:3, the ratio of the default 640 × 480 screen, so the range between them
// is a single value.
float DV_MinAspectRatioForWideScreen = kAspectRatio;
float DV_MaxAspectRatioForWideScreen = kAspectRatio;
std::uint16_t DV_MinFrameDuration = kMinFrameDuration;
std::uint16_t DV_MaxFrameDuration = kMaxFrameDuration;
std::int32_t DV_EngineMusicChangeTime = kMusicChangeTime;
std::int32_t DV_EngineMusicPauseTime = kMusicPauseTime;
std::int32_t DV_EngineMusicUnpauseTime = kMusicUnpauseTime;
std::int32_t DV_EngineSoundPlayFaidingTime = kSoundPlayFadingTime;
std::int32_t DV_EngineSoundStopFaidingTime = kSoundStopFadingTime;
double DV_MinFloatValue = kMinFloatValue;

std::string INI_FileName;
std::string INI_EncryptionKey;
std::string INI_CompanyName = kMakerName;
std::string INI_ProductName = kMakerName;
std::string INI_PreferenceFolderName = kMakerName;
bool INI_MouseDoubleClick = kMouseDoubleClick;
TPreferenceAccess INI_PreferenceAccess = pa_Shared;

// Overwrites whatever the title has set. A new global needs a line here as well as its definition,
// or a reset leaves its old value in place.
void ResetEngineConstants()
{
    InitParamsFileName = kInitParamsFileName;
    DV_ScreenWidth = kScreenWidth;
    DV_ScreenHeight = kScreenHeight;
    DV_MinAspectRatioForWideScreen = kAspectRatio;
    DV_MaxAspectRatioForWideScreen = kAspectRatio;
    DV_MinFrameDuration = kMinFrameDuration;
    DV_MaxFrameDuration = kMaxFrameDuration;
    DV_EngineMusicChangeTime = kMusicChangeTime;
    DV_EngineMusicPauseTime = kMusicPauseTime;
    DV_EngineMusicUnpauseTime = kMusicUnpauseTime;
    DV_EngineSoundPlayFaidingTime = kSoundPlayFadingTime;
    DV_EngineSoundStopFaidingTime = kSoundStopFadingTime;
    DV_MinFloatValue = kMinFloatValue;
    INI_FileName.clear();
    INI_EncryptionKey.clear();
    INI_CompanyName = kMakerName;
    INI_ProductName = kMakerName;
    INI_PreferenceFolderName = kMakerName;
    INI_MouseDoubleClick = kMouseDoubleClick;
    INI_PreferenceAccess = pa_Shared;
}
