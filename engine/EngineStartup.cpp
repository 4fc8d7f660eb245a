/*
 * Takes the program from its start-up parameter file to the end of the game. Run first lets
 * PrepareParamsAndLanguages fill the global settings and choose a language, then hands over to
 * RunGame. That order matters, because the parameters name the preferences folder that RunGame
 * locks. RunGame gets the application from PrepareGame, keeps it in EngineApp while it runs and
 * drops it before the lock goes out of scope. Failures become error or warning lines, and a failed
 * start is also shown to the player.
 */
#include "engine/EngineStartup.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "foundation/core/Diagnostics.h"
#include "foundation/core/EngineConstants.h"
#include "foundation/core/PreferenceAccess.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/files/FileLock.h"
#include "foundation/text/MultiLanguages.h"
#include "foundation/objects/Params.h"
#include "foundation/text/Strings.h"
#include "foundation/storage/XMLStorage.h"
#include "platform/IMessageBox.h"
#include "platform/IPreferredLanguages.h"

namespace EngineRoutines {

namespace {

// Held while the game runs.
IAppPtr EngineApp;

// Begins in lower case for the log; ShowStartFailure raises the first letter for the message box
// only.
const std::string StartFailure = "the game could not be started: ";

// For a program that writes its preferences folder alone: the folder's lock, taken before anything
// is read. False, with the cause reported and shown, when another copy holds it; a lock that
// cannot be had for another reason is said once and the start goes on.
bool LockPreferenceFolder(TFileLock& lock, IMessageBox* box)
{
    if (INI_PreferenceAccess != pa_Alone)
        return true;
    const std::string folder = GetPreferencePath();
    // Without a folder there is no path to lock, and the start goes on unlocked.
    if (folder.empty())
        return true;
    const std::string path = folder + PreferencesLockFileName;
    switch (lock.Take(path)) {
    case TFileLock::fl_Taken:
        return true;
    case TFileLock::fl_Held: {
        const std::string line = StartFailure + "another copy of the game is running with the saves in '" + folder +
                                 "'; only one may run at a time, so that neither overwrites what the other saved";
        Diagnostics::Error(line);
        ShowStartFailure(box, line);
        return false;
    }
    // Falls to the warning below and returns true: only a lock held by another copy stops the
    // start.
    case TFileLock::fl_Failed:
        break;
    }
    Diagnostics::Warning("'" + path + "': cannot be locked (" + std::strerror(errno) +
                         "); a second copy of the game started beside this one is not refused");
    return true;
}

bool IsAscii(const std::string& text)
{
    // The cast matters where char is signed: byte 0xE9 would be -23 there and pass the test, while
    // as unsigned it is 233 and fails. An empty text passes, so callers test for that themselves.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 128; });
}

}  // namespace

IAppPtr CreateDefaultApp(const TEnginePlatform& platform)
{
    return TEngine::CreateEngine(platform);
}

void ApplyInitParams(const IHierStoragePtr& root)
{
    if (!root)
        return;
    const auto params = TAbstractObject::Create<TParamCollection>();
    params->Load(root);
    // A parameter that is absent leaves its target at the value it had, so defaults survive a
    // partial file.
    const auto apply = [&params](const char* name, std::string& target) {
        if (const IParamPtr param = params->GetItems(TVariant(name)))
            target = VarToStr(param->GetValue());
    };
    // In this order: "lang_file_name" wins over "default_resource_name".
    apply("default_resource_name", ML_DefaultResourceName);
    apply("lang_file_name", ML_DefaultResourceName);
    apply("preference_folder_name", INI_PreferenceFolderName);
    apply("encryption_key", INI_EncryptionKey);
}

void PrepareInitParams()
{
    // Caught here rather than in PrepareParamsAndLanguages, so that a broken file does not skip
    // the loading of languages.
    try {
        ApplyInitParams(XMLStorage::CreateStorageFromFile(InitParamsFileName));
    } catch (...) {
        // A broken start-up file leaves the defaults.
        Diagnostics::Warning(XMLStorage::ParseFailureText("start-up parameter file \"" + InitParamsFileName + "\"") +
                             "; the defaults stay");
    }
}

void ShowStartFailure(IMessageBox* box, std::string line)
{
    // Besides giving the player some text, this guarantees that line[0] exists below.
    if (line.empty()) {
        line = "the game could not be started";
        Diagnostics::Error(line);
    }
    if (!box)
        return;
    // Changes ASCII letters only: 't' becomes 'T', while a quote or a digit stays. The line is a
    // copy, so the caller's text is untouched.
    if (line[0] >= 'a' && line[0] <= 'z')
        line[0] = static_cast<char>(line[0] - 'a' + 'A');
    box->ShowError(INI_ProductName, line);
}

void SetPreferredLanguage(IPreferredLanguages& languages)
{
    TLanguages* available = ML_GetLanguages();
    if (!available)
        return;
    // The user's order decides: with "fr" then "de" preferred and only "en" and "de" available,
    // "fr" is passed over and "de" is set.
    for (const std::string& code : languages.PreferredLanguages()) {
        if (code.empty() || !IsAscii(code))
            continue;
        if (available->GetItems(code)) {
            ML_SetLanguage(code);
            return;
        }
    }
}

IAppPtr PrepareGame(const TEnginePlatform& platform, const TAppFactory& factory)
{
    IAppPtr app;
    try {
        app = factory(platform);
        if (!app)
            Diagnostics::Error(StartFailure + "there is no application object");
        else if (!app->Init(INI_FileName)) {
            // A false Init adds no error line here; if nothing else reported a cause,
            // ShowStartFailure supplies a general one.
            app->Done();
            app.reset();
        }
    } catch (...) {
        Diagnostics::Error(StartFailure + Diagnostics::CurrentExceptionText());
        app.reset();
    }
    return app;
}

bool RunGame(const TEnginePlatform& platform, const TAppFactory& factory)
{
    bool started = false;
    // Held until the game has finished and saved.
    TFileLock lock;
    try {
        if (!LockPreferenceFolder(lock, platform.MessageBox))
            return false;
        {
            // Made before PrepareGame so that its error lines can be read back through Text, and
            // confined to this block so that it is gone before the game runs.
            Diagnostics::TLastError cause;
            EngineApp = PrepareGame(platform, factory);
            if (!EngineApp)
                ShowStartFailure(platform.MessageBox, cause.Text());
        }
        if (EngineApp) {
            // Set before Run, so an exception during play is logged as a stop, yet the result
            // still says that the game started.
            started = true;
            EngineApp->Run();
            EngineApp->Done();
        }
    } catch (...) {
        Diagnostics::Error("the game stopped: " + Diagnostics::CurrentExceptionText());
    }
    // Reached after an exception too. The application is released here while the lock object still
    // exists, since that lives until the function returns.
    EngineApp.reset();
    return started;
}

void PrepareParamsAndLanguages(IPreferredLanguages& languages)
{
    try {
        PrepareInitParams();
        ML_SetLanguage("");
        // Must come before SetPreferredLanguage, which looks the codes up in the available
        // languages and does nothing without them.
        ML_LoadLanguages();
        SetPreferredLanguage(languages);
    } catch (...) {
        // The game still starts with whatever language is loaded.
        Diagnostics::Warning("the language cannot be chosen: " + Diagnostics::CurrentExceptionText());
    }
}

bool Run(const TEnginePlatform& platform, IPreferredLanguages& languages, const TAppFactory& factory)
{
    PrepareParamsAndLanguages(languages);
    return RunGame(platform, factory);
}

}  // namespace EngineRoutines
