// Small routines used everywhere: the application and preferences folders, whole text
// files in either folder, replacement, colour and blending-mode names, and the number,
// time and decimal texts shown to the player and written into data.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/core/Types.h"

namespace EngineRoutines {

// The executable's folder, with a final "/".
std::string GetExecutablePath();
// The folder every relative path resolves against, with a final "/": $VELMORA2_DATA when
// set, else <executable folder>/../share/velmora2 when it exists, else the executable's folder.
std::string GetApplicationPath();
// <config home>/<INI_CompanyName>/<INI_PreferenceFolderName>/, made when missing; a level
// that cannot be made gives the folder above it (the application folder without a home).
std::string GetPreferencePath();

// Module start-up: the default language file becomes "lang\default.lng" and the
// application folder the current directory.
void InitializeModule();

// Whole text of the file, each line ended by "\n"; "" when it does not exist.
std::string LoadTextToPrefsFile(const std::string& fileName);
std::string LoadTextFromAppFile(const std::string& fileName);
// Writes the text's lines, each ended by "\n", replacing the file atomically: on failure
// the previous file is left as it was and the result is false.
bool SaveTextToPrefsFile(const std::string& fileName, const std::string& text);
bool SaveTextToAppFile(const std::string& fileName, const std::string& text);

std::string ReplaceAll(std::string_view text, std::string_view oldText, std::string_view newText);
// Without regard to ASCII case.
std::string ReplaceIgnoreCase(std::string_view text, std::string_view oldText, std::string_view newText);

// The text's integer (decimal or "$" hexadecimal) as AARRGGBB; the low 32 bits of def
// when it is not an integer.
TRGBQuad StrToColorDef(std::string_view text, std::int64_t def);
// "screen", "overlay", "linearlight", "addition", "maxopaque" in exact case; else bm_Normal.
TBlendingMode StrToBlendingMode(std::string_view text);

// Digits grouped by three with the language's "%thousand_separator%".
std::string FormatNumber(std::int32_t value);
// Minutes (at least two digits), the separator (the language's "%time_separator%" when
// empty), seconds (two digits). The flag has no effect.
std::string FormatTime(std::int32_t seconds, bool flag, std::string_view separator);
// Rounded to the step DV_MinFloatValue (halves to even), then in general format.
// Unlike ::FloatToStr, which keeps 15 significant digits without a step.
std::string FloatToStr(double value);
// "." as decimal point in any locale; "" or an invalid text gives def. "," is refused.
double StrToFloatDef(std::string_view text, double def);

// Hands an http:// or https:// address to the URL launcher; anything else is ignored.
void OpenURL(const std::string& address);

}  // namespace EngineRoutines
