// The title's screens in a real game from a small inline game description on the recording
// engine: the real stack, players in a temporary preferences folder (written with a key and read
// back deciphered), a language for the greeting, and stand-in screens that record what they are
// shown with and what they are handed back.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "diary/DiaryClasses.h"
#include "effects/EffectClasses.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/objects/Params.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/text/MultiLanguages.h"
#include "framework/FrameworkClasses.h"
#include "framework/Game.h"
#include "framework/GameDeclarations.h"
#include "framework/PreferenceFiles.h"
#include "framework/UserProfile.h"
#include "tests/foundation/EnvVar.h"
#include "tests/support/TestSupport.h"
#include "tests/widgetsupport/RecordingEngine.h"
#include "tests/widgetsupport/WidgetHarness.h"
#include "tests/framework/ScreenGameSupport.h"

// A screen that keeps the results handed back to it, in order: the closed screen's name and its
// parameters (the collection itself).
class TMenuRecordingScreen : public TGameScreen {
public:
    void HideGameScreenEvent(const std::string& name, const IParamCollectionPtr& params) override
    {
        TGameScreen::HideGameScreenEvent(name, params);
        Returns.push_back({name, params});
    }
    struct TReturn {
        std::string Name;
        IParamCollectionPtr Params;
    };
    std::vector<TReturn> Returns;
};

// Reads the preference files it writes, deciphered with the key it is asked with.
class TMenuFileEngine : public TRecordingEngine {
public:
    std::string LoadCryptFile(const std::string& path, const std::string& key) override
    {
        return PreferenceFiles::Decipher(ReadTestFile(path), key);
    }
};

// A player: a name (a final "*" makes it current) and the story text kept in its profile.
struct TMenuPlayer {
    std::string Name;
    std::string Story;
};

class TMenuGameTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterScreenGameClasses();
        RegisterDiaryClasses();
        GeneralClasses::AddClass<TMenuRecordingScreen>("menu_recording_screen");
        ResetGameDeclarations();
        GameDeclarations().UP_EncryptionKey = "menu-test-key";
        Engine = std::make_shared<TMenuFileEngine>();
        Engine->PrefsPath = EngineRoutines::GetPreferencePath();
        m_languageDefault = ML_DefaultResourceName;
        ML_DefaultResourceName = "default.lng";
        ML_SetFileReader([this](const std::string& name, std::string& text) {
            const auto it = Languages.find(name);
            if (it == Languages.end())
                return false;
            text = it->second;
            return true;
        });
        ML_Initialize();
    }
    void TearDown() override
    {
        if (Game)
            Game->Done();
        Game.reset();
        ML_Finalize();
        ML_SetFileReader(nullptr);
        ML_DefaultResourceName = m_languageDefault;
        ResetGameDeclarations();
        UnregisterWidgetTestClasses();
    }

    // "default.lng" with these strings, made the current language.
    void UseLanguage(const std::map<std::string, std::string>& strings)
    {
        std::string text = R"(<language id="en" name="English"><strings>)";
        for (const auto& [name, value] : strings)
            text += "<string name=\"" + name + "\">" + value + "</string>";
        Languages["default.lng"] = text + "</strings></language>";
        ASSERT_TRUE(ML_SetLanguage(""));
    }

    // "users.dat" with these players; then the game started from the text with "GS_Main" shown.
    void Start(const std::vector<TMenuPlayer>& players, const std::string& gameXml)
    {
        if (!players.empty()) {
            auto profiles = TAbstractObject::Create<TUserProfileCollection>();
            for (TMenuPlayer player : players) {
                const bool current = player.Name.back() == '*';
                if (current)
                    player.Name.pop_back();
                profiles->AddProfile(player.Name)->SetCustomData(player.Story);
                if (current)
                    profiles->SetCurrentUserProfile(player.Name);
            }
            ASSERT_TRUE(profiles->SaveUserProfiles(Engine));
        }
        Game = std::dynamic_pointer_cast<TGame>(
            EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(XMLStorage::CreateStorageFromUTF8(gameXml)));
        ASSERT_TRUE(Game);
        Game->Init(Engine);
        Frame();
        Frame();
    }
    void Frame(std::uint32_t ms = 250)
    {
        Game->Update(ms);
        Game->AfterUpdate();
    }
    std::string Stack()
    {
        std::string text;
        for (int i = 0; i < Game->GetStack()->GetCount(); ++i)
            text += (i ? "," : "") + Game->GetStack()->GetItems(TVariant(std::int32_t{i}))->GetName();
        return text;
    }
    template <typename T = TGameScreen>
    std::shared_ptr<T> Screen(const std::string& name)
    {
        return std::dynamic_pointer_cast<T>(Game->GameScreens()->GetItems(TVariant(name)));
    }
    // The screen, on top, hidden with that result.
    void Return(const std::string& name, const IParamCollectionPtr& result)
    {
        ASSERT_EQ(Game->GetTopGSName(), name);
        ASSERT_TRUE(Game->Hide(Screen(name), result));
        Frame();
    }
    static IParamCollectionPtr Params(const std::vector<std::pair<std::string, TVariant>>& items)
    {
        auto params = TAbstractObject::Create<TParamCollection>();
        for (const auto& [name, value] : items)
            params->Replace(name, value);
        return params;
    }
    // The profiles as "users.dat" holds them now, read back deciphered.
    std::shared_ptr<TUserProfileCollection> Stored()
    {
        auto profiles = TAbstractObject::Create<TUserProfileCollection>();
        profiles->LoadUserProfiles(Engine);
        return profiles;
    }

    TTempDir m_dir;
    TEnvVar m_configHome{"XDG_CONFIG_HOME", m_dir.File("config")};
    std::shared_ptr<TMenuFileEngine> Engine;
    std::shared_ptr<TGame> Game;
    std::map<std::string, std::string> Languages;

private:
    std::string m_languageDefault;
};
