// The program's life after the modules' start-up: the start-up parameter file, the language,
// then the engine's Init, Run and Done, with every exception contained.
#pragma once

#include <functional>
#include <string>

#include "engine/Engine.h"
#include "foundation/storage/HierStorage.h"

class IMessageBox;
class IPreferredLanguages;

namespace EngineRoutines {

// How the start-up makes the application object.
using TAppFactory = std::function<IAppPtr(const TEnginePlatform& platform)>;
// A TEngine over the platform.
IAppPtr CreateDefaultApp(const TEnginePlatform& platform);

// Applies the "param" elements under root ("name", "value"; names in any case, a later one wins):
// "default_resource_name" then "lang_file_name" set the default language file,
// "preference_folder_name" the preferences folder, "encryption_key" the key of the game files.
void ApplyInitParams(const IHierStoragePtr& root);
// Reads InitParamsFileName; a missing or broken file changes nothing.
void PrepareInitParams();
// Sets the first of the user's preferred languages that is among the available ones (ids compared
// without regard to case); without a match the default language file stays the only one loaded.
void SetPreferredLanguage(IPreferredLanguages& languages);
// The start-up parameters and the languages as the game prepares them: the default language
// file, the list of available languages, then the preferred one. Never throws.
void PrepareParamsAndLanguages(IPreferredLanguages& languages);
// Shows the line that reported a failed start in the message box (when there is one); with no
// line, reports that the game could not be started first.
void ShowStartFailure(IMessageBox* box, std::string line);
// Creates and initialises the application; nullptr (after its Done) when it cannot start, each
// cause reported as one error line.
IAppPtr PrepareGame(const TEnginePlatform& platform, const TAppFactory& factory);
// Prepares, runs and finishes the application. A program that writes its preferences folder alone
// (INI_PreferenceAccess) holds the folder's lock from before the application is made until it has
// finished; while another copy holds it, nothing is made, read or written. False when it could not
// start; the player then sees the reported cause in the platform's message box.
bool RunGame(const TEnginePlatform& platform, const TAppFactory& factory = CreateDefaultApp);
// The whole sequence: start-up parameters, languages, then RunGame. False when the game could
// not start.
bool Run(const TEnginePlatform& platform, IPreferredLanguages& languages,
         const TAppFactory& factory = CreateDefaultApp);

}  // namespace EngineRoutines
