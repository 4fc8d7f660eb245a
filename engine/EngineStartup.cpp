#include "engine/EngineStartup.h"

#include <algorithm>

#include "foundation/core/Diagnostics.h"
#include "foundation/core/EngineConstants.h"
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

const std::string StartFailure = "the game could not be started: ";

bool IsAscii(const std::string& text)
{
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
    if (line.empty()) {
        line = "the game could not be started";
        Diagnostics::Error(line);
    }
    if (!box)
        return;
    if (line[0] >= 'a' && line[0] <= 'z')
        line[0] = static_cast<char>(line[0] - 'a' + 'A');
    box->ShowError(INI_ProductName, line);
}

void SetPreferredLanguage(IPreferredLanguages& languages)
{
    TLanguages* available = ML_GetLanguages();
    if (!available)
        return;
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
    try {
        {
            Diagnostics::TLastError cause;
            EngineApp = PrepareGame(platform, factory);
            if (!EngineApp)
                ShowStartFailure(platform.MessageBox, cause.Text());
        }
        if (EngineApp) {
            started = true;
            EngineApp->Run();
            EngineApp->Done();
        }
    } catch (...) {
        Diagnostics::Error("the game stopped: " + Diagnostics::CurrentExceptionText());
    }
    EngineApp.reset();
    return started;
}

bool Run(const TEnginePlatform& platform, IPreferredLanguages& languages, const TAppFactory& factory)
{
    try {
        PrepareInitParams();
        ML_SetLanguage("");
        ML_LoadLanguages();
        SetPreferredLanguage(languages);
    } catch (...) {
        // The game still starts with whatever language is loaded.
        Diagnostics::Warning("the language cannot be chosen: " + Diagnostics::CurrentExceptionText());
    }
    return RunGame(platform, factory);
}

}  // namespace EngineRoutines
