#include "engine/EngineStartup.h"

#include <algorithm>

#include "foundation/core/EngineConstants.h"
#include "foundation/text/MultiLanguages.h"
#include "foundation/objects/Params.h"
#include "foundation/text/Strings.h"
#include "platform/IPreferredLanguages.h"

namespace EngineRoutines {

namespace {

IHierStoragePtr LoadNoInitParams(const std::string&)
{
    // TODO: XMLStorage::CreateStorageFromFile once the XML storage is there.
    return nullptr;
}

TInitParamsLoader& InitParamsLoader()
{
    static TInitParamsLoader loader = LoadNoInitParams;
    return loader;
}

// Held while the game runs.
IAppPtr EngineApp;

bool IsAscii(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 128; });
}

}  // namespace

void SetInitParamsLoader(TInitParamsLoader loader)
{
    InitParamsLoader() = loader ? std::move(loader) : TInitParamsLoader(LoadNoInitParams);
}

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
        ApplyInitParams(InitParamsLoader()(InitParamsFileName));
    } catch (...) {
        // A broken start-up file leaves the defaults.
    }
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
        if (app && !app->Init(INI_FileName)) {
            app->Done();
            app.reset();
        }
    } catch (...) {
        app.reset();
    }
    return app;
}

bool RunGame(const TEnginePlatform& platform, const TAppFactory& factory)
{
    bool started = false;
    try {
        EngineApp = PrepareGame(platform, factory);
        if (EngineApp) {
            started = true;
            EngineApp->Run();
            EngineApp->Done();
        }
    } catch (...) {
        // Ends the program quietly.
    }
    EngineApp.reset();
    return started;
}

void PrepareParamsAndLanguages(IPreferredLanguages& languages)
{
    try {
        PrepareInitParams();
        ML_SetLanguage("");
        ML_LoadLanguages();
        SetPreferredLanguage(languages);
    } catch (...) {
        // The game still starts with whatever language is loaded.
    }
}

bool Run(const TEnginePlatform& platform, IPreferredLanguages& languages, const TAppFactory& factory)
{
    PrepareParamsAndLanguages(languages);
    return RunGame(platform, factory);
}

}  // namespace EngineRoutines
