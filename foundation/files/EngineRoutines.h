// Small routines used everywhere: the application and preferences folders, whole text
// files in either folder, replacement, colour and blending-mode names, and the number,
// time and decimal texts shown to the player and written into data.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/core/Types.h"

namespace EngineRoutines {

// The executable's folder, with a final "/".
std::string GetExecutablePath();
// The folder every relative path resolves against, with a final "/": $VELMORA2_DATA when
// set, else <executable folder>/../share/velmora2 when it exists, else the executable's folder.
std::string GetApplicationPath();
// <config home>/<INI_CompanyName>/<INI_PreferenceFolderName>/, made when missing; "" when there
// is no home, the folder cannot be made, or it is the application folder: nothing is then read
// from or written to a preferences folder, and the first call that finds it so reports it once
// (naming the folder and the cause).
std::string GetPreferencePath();

// Module start-up: the default language file becomes "lang\default.lng" and the
// application folder the current directory.
void InitializeModule();

// Whole text of the file, each line ended by "\n"; "" when it does not exist.
std::string LoadTextToPrefsFile(const std::string& fileName);
std::string LoadTextFromAppFile(const std::string& fileName);
// Writes the text's lines, each ended by "\n", replacing the file atomically: on failure the previous
// file is left as it was, the result is false and errno tells why (EROFS: the program only reads the
// folder). The text goes to a locked temporary file "." + name + ".XXXXXX" beside the target, which
// is renamed over it; the folder is then synchronised.
bool SaveTextToPrefsFile(const std::string& fileName, const std::string& text);
bool SaveTextToAppFile(const std::string& fileName, const std::string& text);
// Removes from the folder the temporary files of saves of these files that no running save
// holds (left by a save that was killed); the number removed. What cannot be removed adds one
// line to `failures`.
int RemoveStaleTemporaryFiles(const std::string& folder, const std::vector<std::string>& fileNames,
                              std::vector<std::string>& failures);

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
// Rounded to the step DV_MinFloatValue (halves to even), then in general format with 15
// significant digits, or with up to 17 where 15 would not read back as the same count of steps; a
// value too large for the step to matter is written unrounded, with the digits it needs to read
// back to itself (the largest double too). ::FloatToStr always keeps 15 digits, without a step.
std::string FloatToStr(double value);
// "." as decimal point in any locale; "" or an invalid text gives def. "," is refused.
double StrToFloatDef(std::string_view text, double def);

// Hands an http:// or https:// address to the URL launcher; anything else is ignored.
void OpenURL(const std::string& address);

}  // namespace EngineRoutines
