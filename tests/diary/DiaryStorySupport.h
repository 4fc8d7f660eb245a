// The diary's story progression and task page in a real game from an inline description on the
// recording engine: a story written as the default scenario and seeded by the diary's show, then
// driven through the diary's own operations. Stand-in screens record their shows, recording pages
// stand in for the participant and voodoo pages, and the diary records its level starts and the
// parameters every factory is asked with.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "diary/DiaryClasses.h"
#include "diary/Velmora2GameScreenDiary.h"
#include "effects/EffectClasses.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/storage/XMLStorage.h"
#include "framework/FrameworkClasses.h"
#include "framework/Game.h"
#include "framework/GameDeclarations.h"
#include "model/UserGameData.h"
#include "tests/diary/MenuSupport.h"
#include "tests/foundation/EnvVar.h"
#include "tests/support/TestSupport.h"
#include "tests/widgetsupport/RecordingEngine.h"
#include "tests/widgetsupport/WidgetHarness.h"
#include "tests/framework/ScreenGameSupport.h"
#include "widgets/core/GroupWidget.h"

// What the stand-ins were told, in order: "show GS_X", "LevelStart", "PrepareMiniGame", …
inline std::vector<std::string> StoryLog;
// What the participant page's NeedMatchClient answers.
inline bool StoryClientWaits = false;

// Entries pile up from SetUp on, and Start doesn't clear them. A test that cares only about a
// later step therefore calls StoryLog.clear() just before it.
inline bool StoryLogged(const std::string& entry)
{
    // The whole entry has to match: "show GS_TaskEnd" is found, "GS_TaskEnd" alone is not.
    return std::find(StoryLog.begin(), StoryLog.end(), entry) != StoryLog.end();
}

// One class serves several screens of kStoryGame, so the name in each entry is what tells them
// apart.
class TStoryScreen : public TGameScreen {
public:
    void BeforeShow(const IParamCollectionPtr& params) override
    {
        TGameScreen::BeforeShow(params);
        StoryLog.push_back("show " + GetName());
    }
};

// Being a widget lets the window's "page_participants" factory build it by type name, and the
// interface lets it take the diary's calls. The factory makes the page inside the game, so a test
// steers and reads it through the globals StoryClientWaits and StoryLog, without needing the
// widget itself.
class TStoryParticipants : public TVisualGroupWidget, public virtual IDiaryPageParticipant {
public:
    void SetDiary(const IGameScreenSelectTaskPtr&) override {}
    void Prepare(const IUGDCasePtr& storyCase) override
    {
        // The parentheses are needed because + binds tighter than ?:. A null case is logged as
        // "participants Prepare -".
        StoryLog.push_back("participants Prepare " + (storyCase ? storyCase->GetName() : "-"));
    }
    void UpdatePage(const IUGDStagePtr&, const IUserGameDataPtr&) override {}
    // The asked name is ignored, so one flag answers for every participant until the test changes
    // it.
    bool NeedMatchClient(const std::string&) override { return StoryClientWaits; }
    void PrepareMiniGame() override { StoryLog.push_back("PrepareMiniGame"); }
    bool IsEmpty() override { return false; }
    std::string GetParticipantByTask(const std::string&) override { return {}; }
    void ClearPage() override {}
    std::string GetCurrentPage() override { return m_page; }
    // The page name is only stored for GetCurrentPage to hand back. It is empty until the first
    // call.
    void SetCurrentPage(const std::string& page) override { m_page = page; }

private:
    std::string m_page;
};

class TStoryVoodoo : public TVisualGroupWidget, public virtual IDiaryPageVoodoo {
public:
    void Prepare(const std::string&) override {}
};

// The real diary with two seams: LevelStart is replaced, while CreateWidget records and then does
// its normal work. The using lines make SelectScene and VisitParticipant callable from tests.
class TStoryDiary : public TVelmora2GameScreenDiary {
public:
    // The base is not called, so the log entry is all that happens and the test can go on with the
    // diary after a start.
    void LevelStart() override { StoryLog.push_back("LevelStart"); }
    IWidgetPtr CreateWidget(const std::string& factoryName, const IParamCollectionPtr& params) override
    {
        // Recorded before the base runs, so a request is listed whatever comes of it. The pointer
        // is kept, not a copy of the parameters: a later change to that collection shows here too.
        Made.push_back({factoryName, params});
        return TVelmora2GameScreenDiary::CreateWidget(factoryName, params);
    }
    using TVelmora2GameScreenDiary::SelectScene;
    using TVelmora2GameScreenDiary::VisitParticipant;

    // Every factory asked, with the parameters it was asked with.
    std::vector<std::pair<std::string, IParamCollectionPtr>> Made;
};

// The diary's window: the task page (at 100, 100; its labels group at 10, 20 inside it, a
// picture beside them), the
// participant and voodoo pages from factories, the labels, the selected label and the scene
// buttons from theirs.
constexpr const char* kStoryGame = R"(
<game type="Game" name="story">
  <cursors default_cursor_name="arrow">
    <cursor name="arrow"><widget type="test_box" name="arrow" width="4" height="4"/></cursor>
  </cursors>
  <gamescreens>
    <gamescreen type="menu_recording_screen" name="GS_Game"><window/></gamescreen>
    <gamescreen type="story_screen" name="GS_SelectCase"><window/></gamescreen>
    <gamescreen type="story_screen" name="GS_TaskEnd"><window/></gamescreen>
    <gamescreen type="story_screen" name="GS_StageStart"><window/></gamescreen>
    <gamescreen type="story_screen" name="GS_StageEnd"><window/></gamescreen>
    <gamescreen type="story_screen" name="GS_Intro"><window/></gamescreen>
    <gamescreen type="story_diary" name="GS_Diary"><window>
      <sounds><sound name="sound_maplabel_select" resourcename="select_sound"/></sounds>
      <widgetfactories>
        <widgetfactory type="WidgetFactory" name="task_label"><widgetstring>
          <widget type="group_widget" name="label_%name%" visible="yes" mousestop="yes" process_mouse_type="self_by_pos"
                  anchor_left="%anchor_left%" anchor_top="%anchor_top%" width="200" height="40"><widgets>
            <widget type="test_box" name="caption" visible="yes" mousestop="yes" width="100" height="20"/>
          </widgets></widget></widgetstring></widgetfactory>
        <widgetfactory type="WidgetFactory" name="selected_task_label"><widgetstring>
          <widget type="group_widget" name="sel_%name%" visible="yes" mousestop="yes" process_mouse_type="self_by_pos"
                  anchor_left="%anchor_left%" anchor_top="%anchor_top%" width="200" height="40"/></widgetstring></widgetfactory>
        <widgetfactory type="WidgetFactory" name="select_scene"><widgetstring>
          <widget type="test_box" name="select_scene_%id%" visible="yes" anchor_top="%y%" width="50" height="50"
                  extraparams="\scenename=%scenename%"/></widgetstring></widgetfactory>
        <widgetfactory type="WidgetFactory" name="page_voodoo"><widgetstring>
          <widget type="story_voodoo" name="page_voodoo" visible="yes"><widgets>
            <widget type="test_box" name="start_minigame"/>
          </widgets></widget></widgetstring></widgetfactory>
        <widgetfactory type="WidgetFactory" name="page_participants"><widgetstring>
          <widget type="story_participants" name="page_participants" visible="yes"><widgets>
            <widget type="group_widget" name="SelectSceneGroup" visible="yes"/>
          </widgets></widget></widgetstring></widgetfactory>
      </widgetfactories>
      <widgets>
        <widget type="group_widget" name="page_tasks" visible="yes" mousestop="yes" anchor_left="100" anchor_top="100"
                width="600" height="500"><widgets>
          <widget type="group_widget" name="labels_group" visible="yes" mousestop="yes" anchor_left="10" anchor_top="20"
                  width="400" height="400"/>
          <widget type="image_widget" name="portrait" visible="yes" resourcename="img_window" anchor_left="450" width="96"
                  height="96"/>
          <widget type="group_widget" name="SelectSceneGroup" visible="yes"/>
          <widget type="test_box" name="button_start" visible="yes"/>
        </widgets></widget>
        <widget type="group_widget" name="task_group" visible="yes"><widgets>
          <widget type="test_box" name="button_start" visible="yes"/>
        </widgets></widget>
        <widget type="group_widget" name="page_journal" visible="yes"/>
        <widget type="test_box" name="black_screen"/>
      </widgets>
    </window></gamescreen>
  </gamescreens>
</game>)";

using TStoryFileEngine = TPlainFileEngine;

// SetUp prepares the classes, folders and engine but no game. Game is null until Start has run,
// and the helpers below use it unchecked, so a test calls Start first. A second Start in the same
// test replaces the game.
class TDiaryStoryTest : public testing::Test {
public:
    void SetUp() override
    {
        RegisterScreenGameClasses();
        RegisterDiaryClasses();
        // These names must equal the type="..." values in kStoryGame, and they have to be
        // registered before Start loads the description.
        GeneralClasses::AddClass<TMenuRecordingScreen>("menu_recording_screen");
        GeneralClasses::AddClass<TStoryScreen>("story_screen");
        GeneralClasses::AddClass<TStoryDiary>("story_diary");
        GeneralClasses::AddClass<TStoryParticipants>("story_participants");
        GeneralClasses::AddClass<TStoryVoodoo>("story_voodoo");
        ResetGameDeclarations();
        // The log and the flag are globals that outlive a fixture, so without these two lines one
        // test's entries and answer would leak into the next.
        StoryLog.clear();
        StoryClientWaits = false;
        // The folder must exist first, as current_path throws for a missing one. From then on the
        // relative path data/ini/scenarios/default.ini names the file that Start writes.
        std::filesystem::create_directories(m_dir.File("app"));
        std::filesystem::current_path(m_dir.File("app"));
        Engine = std::make_shared<TStoryFileEngine>();
        Engine->PrefsPath = EngineRoutines::GetPreferencePath();
    }
    void TearDown() override
    {
        EndScreenGame(Game);
        // Done before the members are destroyed, so the process is no longer standing in the
        // temporary folder when m_dir goes, and the next fixture reads a valid folder into m_cwd.
        std::filesystem::current_path(m_cwd);
    }

    // The story as the default scenario; the game (kStoryGame unless given) started with "GS_Game"
    // shown for "Ann", and the diary shown over it, which seeds the story.
    void Start(const std::string& scenario, const std::string& gameText = kStoryGame)
    {
        // The old game is finished before users.dat is removed, since a game may save its players
        // on the way out and the next one would then find them. Removing a file that isn't there
        // is no error.
        if (Game)
            Game->Done();
        Game.reset();
        std::filesystem::remove(Engine->PrefsPath + "users.dat");
        ASSERT_TRUE(WriteTestFile(m_dir.File("app/data/ini/scenarios/default.ini"), scenario));
        Game = std::dynamic_pointer_cast<TGame>(
            EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(XMLStorage::CreateStorageFromUTF8(gameText)));
        // A fatal assertion leaves only Start, not the test that called it, so the test body still
        // runs on after a failure here.
        ASSERT_TRUE(Game);
        Game->Init(Engine);
        IUserProfileCollectionPtr profiles = Game->GetUserProfiles();
        profiles->AddProfile("Ann");
        profiles->SetCurrentUserProfile("Ann");
        Frame();
        ASSERT_TRUE(Game->Show("GS_Game", nullptr));
        Frame();
        auto params = TAbstractObject::Create<TParamCollection>();
        params->Replace("show_diary", TVariant(std::int8_t{1}));
        ASSERT_TRUE(Game->Show("GS_Diary", params));
        Frame();
        Frame();
        // Case, CurrentCase and CurrentStage use the data without a check of their own, so a
        // missing record is reported here first.
        ASSERT_TRUE(Data());
    }
    void Frame()
    {
        Game->Update(250);
        Game->AfterUpdate();
    }
    // Looked up on each call, so after a second Start it gives the new game's diary. It is null
    // when a description passed to Start gives "GS_Diary" another type.
    std::shared_ptr<TStoryDiary> Diary()
    {
        return std::dynamic_pointer_cast<TStoryDiary>(Game->GameScreens()->GetItems(TVariant("GS_Diary")));
    }
    IUserGameDataPtr Data() { return Diary()->GetUserGameData(); }
    IUGDCasePtr Case(const std::string& name) { return Data()->GetCases()->GetItems(TVariant(name)); }
    IUGDStagePtr Stage(const std::string& storyCase, const std::string& name)
    {
        IUGDCasePtr node = Case(storyCase);
        return node ? node->GetStages()->GetItems(TVariant(name)) : nullptr;
    }
    // "case/stage/task".
    IUGDTaskPtr Task(const std::string& path)
    {
        // For "c1/s2/gift1" first is 2 and second is 5: the case is the 2 characters before the
        // first slash, the stage the 5 - 2 - 1 = 2 characters from 3, "s2", and the task the rest
        // from 6. Both slashes are required. With "c1/s2" second is npos, second + 1 wraps to 0,
        // and the whole path is looked up as the task's name.
        const std::size_t first = path.find('/');
        const std::size_t second = path.find('/', first + 1);
        IUGDStagePtr stage = Stage(path.substr(0, first), path.substr(first + 1, second - first - 1));
        return stage ? stage->GetTasks()->GetItems(TVariant(path.substr(second + 1))) : nullptr;
    }
    void Complete(const std::string& path)
    {
        IUGDTaskPtr task = Task(path);
        ASSERT_TRUE(task) << path;
        // This marks the story data only. Tests follow it with ChangeCurrentTask(nullptr) or
        // PrepareDiary to have the diary move on, as from "b1" to "pair".
        task->SetCompleted(true);
    }
    // Reads the stored parameter itself, whereas CurrentStage goes through the case and stage
    // objects and needs both to exist.
    std::string CurrentCase() { return VarToStr(Data()->GetParam("currentcase")); }
    std::string CurrentStage() { return Data()->GetCurrentCase()->GetCurrentStage()->GetName(); }
    // The names of the labels group's widgets, in order.
    std::vector<std::string> Labels()
    {
        std::vector<std::string> names;
        // The selected label lives in the same group, so six tasks with one selected give seven
        // names, such as "label_a1" and "sel_b1".
        IWidgetCollectionPtr labels = Diary()->GetWidget("page_tasks/labels_group")->GetWidgets();
        for (int i = 0; i < labels->GetCount(); ++i)
            names.push_back(labels->GetItemsI(i)->GetName());
        return names;
    }
    // The parameters of the last widget asked of that factory.
    IParamCollectionPtr LastMade(const std::string& factory)
    {
        const auto& made = Diary()->Made;
        // Made grows with every request, so the search runs from the end. Null means either that
        // the factory was never asked or that it was last asked without parameters.
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            if (it->first == factory)
                return it->second;
        return nullptr;
    }
    static std::string Value(const IParamCollectionPtr& params, const std::string& name)
    {
        return params ? VarToStr(params->GetParamValue(name, TVariant("<none>"))) : "<no params>";
    }
    bool Visible(const std::string& path)
    {
        IWidgetPtr widget = Diary()->GetWidget(path);
        // False covers a path with no widget as well as a hidden one, so a test that must tell
        // them apart checks GetWidget too.
        return widget && widget->GetVisible();
    }

    // Members are initialized in declaration order and destroyed in reverse: m_dir has to stand
    // before m_configHome, whose initializer asks it for a path.
    TTempDir m_dir;
    TEnvVar m_configHome{"XDG_CONFIG_HOME", m_dir.File("config")};
    // Taken while the fixture is constructed, before SetUp changes the working folder.
    std::filesystem::path m_cwd = std::filesystem::current_path();
    std::shared_ptr<TStoryFileEngine> Engine;
    std::shared_ptr<TGame> Game;
};
