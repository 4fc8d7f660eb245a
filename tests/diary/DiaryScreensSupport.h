// The title's menu screens run in a real game made from an inline description on the recording
// engine: its profiles and high scores in a temporary preferences folder, read back as plain XML
// (no keys here), the shipped high scores in a temporary application folder. Screens the tests do
// not exercise are stand-ins.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "diary/DiaryClasses.h"
#include "effects/EffectClasses.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/objects/Params.h"
#include "foundation/storage/XMLStorage.h"
#include "framework/FrameworkClasses.h"
#include "framework/Game.h"
#include "framework/GameDeclarations.h"
#include "framework/UserProfile.h"
#include "tests/foundation/EnvVar.h"
#include "tests/support/TestSupport.h"
#include "tests/widgetsupport/RecordingEngine.h"
#include "tests/widgetsupport/WidgetHarness.h"
#include "tests/framework/ScreenGameSupport.h"
#include "widgets/core/GameScreenInterfaces.h"

using TScreensFileEngine = TPlainFileEngine;

// The screen below the one under test ("diary_result_screen"): every return it gets, in order.
class TDiaryResultScreen : public TGameScreen {
public:
    struct TReturn {
        std::string Name;
        IParamCollectionPtr Params;
    };
    void HideGameScreenEvent(const std::string& name, const IParamCollectionPtr& params) override
    {
        TGameScreen::HideGameScreenEvent(name, params);
        Returns.push_back({name, params});
    }
    std::vector<TReturn> Returns;
};

// The play-mode question's stand-in ("diary_mode_stand_in"): shown without parameters it closes
// at once with nothing; otherwise the test answers it.
class TDiaryModeStandIn : public TGameScreen {
public:
    void BeforeShow(const IParamCollectionPtr& params) override
    {
        TGameScreen::BeforeShow(params);
        Shown.push_back(params);
        if (!params)
            if (IGameScreenOwnerPtr game = GetGame())
                game->Hide(SelfAs<IGameScreenSlave>(this), nullptr);
    }
    std::vector<IParamCollectionPtr> Shown;
};

class TDiaryScreenTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterScreenGameClasses();
        RegisterDiaryClasses();
        GeneralClasses::AddClass<TDiaryResultScreen>("diary_result_screen");
        GeneralClasses::AddClass<TDiaryModeStandIn>("diary_mode_stand_in");
        ResetGameDeclarations();
        GameDeclarations().HS_Structure =
            "\\record_table={name=0\\max_records=5\\record_structure={param=Score\\param=Player}}"
            "\\record_table={name=1\\max_records=5\\record_structure={param=Score\\param=Player}}";
        Engine = std::make_shared<TScreensFileEngine>();
        Engine->PrefsPath = EngineRoutines::GetPreferencePath();
        Engine->AppPath = m_dir.File("app") + "/";
        std::filesystem::create_directories(Engine->AppPath);
    }
    void TearDown() override
    {
        EndScreenGame(Game);
    }

    // The game from the description over a preferences folder without players (a game before
    // saves its own), started with "GS_Main" shown.
    void Start(const std::string& xml)
    {
        if (Game)
            Game->Done();
        std::filesystem::remove(Engine->PrefsPath + "users.dat");
        Game = std::dynamic_pointer_cast<TGame>(
            EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(XMLStorage::CreateStorageFromUTF8(xml)));
        ASSERT_TRUE(Game);
        Game->Init(Engine);
        Frame();
        Frame();
        ASSERT_EQ(Stack(), "GS_Main");
    }
    void Frame()
    {
        Game->Update(250);  // past the click guard
        Game->AfterUpdate();
    }
    void Show(const std::string& name, const IParamCollectionPtr& params = nullptr)
    {
        ASSERT_TRUE(Game->Show(name, params));
        Frame();
    }
    // A screen that hid itself leaves the stack at the next frame.
    void Hide(const std::string& name, const IParamCollectionPtr& params)
    {
        Game->Hide(Game->GameScreens()->GetItems(TVariant(name)), params);
        Frame();
    }
    std::string Stack()
    {
        std::string text;
        for (int i = 0; i < Game->GetStack()->GetCount(); ++i)
            text += (i ? "," : "") + Game->GetStack()->GetItems(TVariant(std::int32_t{i}))->GetName();
        return text;
    }
    template <typename T>
    std::shared_ptr<T> Screen(const std::string& name)
    {
        return std::dynamic_pointer_cast<T>(Game->GameScreens()->GetItems(TVariant(name)));
    }
    std::shared_ptr<TDiaryResultScreen> Main() { return Screen<TDiaryResultScreen>("GS_Main"); }
    void Click(const std::string& screen, const std::string& widget, std::int32_t event = ce_ButtonClick)
    {
        auto shown = Screen<TGameScreen>(screen);
        shown->ProcessEvent(shown->GetWidget(widget), event, nullptr);
    }
    static IParamCollectionPtr Params(const std::vector<std::pair<std::string, TVariant>>& items)
    {
        auto params = TAbstractObject::Create<TParamCollection>();
        for (const auto& [name, value] : items)
            params->Replace(name, value);
        return params;
    }
    // "users.dat" as written, read into a collection of its own.
    IUserProfileCollectionPtr StoredProfiles()
    {
        auto profiles = TAbstractObject::Create<TUserProfileCollection>();
        profiles->LoadUserProfiles(Engine);
        return profiles;
    }
    static std::string Text(const IParamCollectionPtr& params, const std::string& name)
    {
        return params ? params->GetParamValue(name, TVariant("-")).AsString() : "(none)";
    }

    TTempDir m_dir;
    TEnvVar m_configHome{"XDG_CONFIG_HOME", m_dir.File("config")};
    std::shared_ptr<TScreensFileEngine> Engine;
    std::shared_ptr<TGame> Game;
};
