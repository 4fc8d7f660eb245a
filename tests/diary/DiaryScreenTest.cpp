// The diary screen in a real game from an inline description on the recording engine: its story
// data from the profile, seeded, published and written back; its tabs and pages (recording pages
// standing in for the real ones); its show parameters, control events and black screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "diary/DiaryClasses.h"
#include "diary/Velmora2GameScreenDiary.h"
#include "effects/EffectClasses.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/storage/XMLStorage.h"
#include "framework/FrameworkClasses.h"
#include "framework/Game.h"
#include "framework/GameCursors.h"
#include "framework/GameDeclarations.h"
#include "framework/GameInterfaces.h"
#include "model/Participants.h"
#include "model/UserGameData.h"
#include "tests/foundation/EnvVar.h"
#include "tests/support/TestSupport.h"
#include "tests/widgetsupport/WidgetHarness.h"
#include "tests/framework/ScreenGameSupport.h"
#include "widgets/core/GroupWidget.h"

namespace {

// What the recording pages and the recording diary were told, in order.
std::vector<std::string> DiaryCalls;
// What the participant page's IsEmpty answers.
bool DiaryParticipantsEmpty = true;

// Matches a whole recorded line, so the argument is part of the match: "participants Prepare
// case_one" is not found by "participants Prepare", and a call with an empty argument needs its
// trailing space. It says nothing about order or how often the call came.
bool DiaryCalled(const std::string& call)
{
    return std::find(DiaryCalls.begin(), DiaryCalls.end(), call) != DiaryCalls.end();
}

// Stands in for the participant page. It is a real group widget, so it can be made from XML and
// hold children, and it appends a line to DiaryCalls for the calls the cases look for. The queries
// answer without recording, so they leave no lines in the log.
class TRecordingParticipantPage : public TVisualGroupWidget, public virtual IDiaryPageParticipant {
public:
    void SetDiary(const IGameScreenSelectTaskPtr& diary) override
    {
        Diary = diary;
        DiaryCalls.push_back("participants SetDiary");
    }
    void Prepare(const IUGDCasePtr& storyCase) override
    {
        // A null case is logged as "-", which keeps the line readable and avoids calling GetName
        // on null.
        DiaryCalls.push_back("participants Prepare " + (storyCase ? storyCase->GetName() : "-"));
    }
    void UpdatePage(const IUGDStagePtr& stage, const IUserGameDataPtr&) override
    {
        DiaryCalls.push_back("participants UpdatePage " + (stage ? stage->GetName() : "-"));
    }
    bool NeedMatchClient(const std::string&) override { return false; }
    void PrepareMiniGame() override {}
    // Read from a global instead of a member because a show can replace the page object; a case
    // sets the answer without having to find the current page first.
    bool IsEmpty() override { return DiaryParticipantsEmpty; }
    std::string GetParticipantByTask(const std::string&) override { return {}; }
    void ClearPage() override { DiaryCalls.push_back("participants ClearPage"); }
    std::string GetCurrentPage() override { return m_page; }
    void SetCurrentPage(const std::string& page) override
    {
        // Kept as well as logged, so GetCurrentPage gives back what the diary last set.
        m_page = page;
        DiaryCalls.push_back("participants SetCurrentPage " + page);
    }

    // A back reference: the diary holds the page.
    std::weak_ptr<IGameScreenSelectTask> Diary;

private:
    std::string m_page;
};

// Clear does nothing and is not logged, so an exact comparison of DiaryCalls is not upset by it.
class TRecordingJournal : public TVisualGroupWidget, public virtual IDiaryJournal {
public:
    // With no notes the recorded line is "journal Prepare " including the trailing space, and the
    // show case looks for it in that form.
    void Prepare(const std::string& notes) override { DiaryCalls.push_back("journal Prepare " + notes); }
    void Clear() override {}
    void NextPage() override { DiaryCalls.push_back("journal NextPage"); }
    void PrevPage() override { DiaryCalls.push_back("journal PrevPage"); }
};

class TRecordingVoodoo : public TVisualGroupWidget, public virtual IDiaryPageVoodoo {
public:
    // Records the doll list as passed; an empty list leaves "voodoo Prepare " with its trailing
    // space.
    void Prepare(const std::string& dolls) override { DiaryCalls.push_back("voodoo Prepare " + dolls); }
};

// The diary with the operations of the later story parts recorded.
class TRecordingDiary : public TVelmora2GameScreenDiary {
public:
    // Replaces the inherited operation without calling it, so a click on a start button leaves a
    // line in the log and starts no level.
    void LevelStart() override { DiaryCalls.push_back("LevelStart"); }

protected:
    void SelectScene(const std::string& scene) override { DiaryCalls.push_back("SelectScene " + scene); }
    void VisitParticipant(const IWidgetPtr& sender) override
    {
        // The sender is dereferenced without a check, so an event that leads here must carry a
        // widget.
        DiaryCalls.push_back("VisitParticipant " + sender->GetName());
    }
    bool SelectTask(const std::string& task) override
    {
        DiaryCalls.push_back("SelectTask " + task);
        // The answer is always false, and the event rows for "match_gift" and "match_place"
        // accordingly expect the SelectTask line with no LevelStart after it.
        return false;
    }
};

// %PAGES% is the window's participant page and its factories (the real ones unless a case
// leaves them out).
constexpr const char* kDiaryGame = R"(
<game type="Game" name="diary">
  <cursors default_cursor_name="arrow">
    <cursor name="arrow"><widget type="test_box" name="arrow" width="4" height="4"/></cursor>
    <cursor name="hand"><widget type="test_box" name="hand" width="4" height="4"/></cursor>
  </cursors>
  <gamescreens>
    <gamescreen type="GameScreen" name="GS_Game"><window>
      <musics><music name="music_background" resourcename="game_tune"/></musics></window></gamescreen>
    <gamescreen type="GameScreen" name="GS_EndScreen"><window/></gamescreen>
    <gamescreen type="recording_diary" name="GS_Diary" cursor_name="hand"><window>
      <sounds><sound name="sound_show_window" resourcename="s1"/><sound name="sound_hide_window" resourcename="s2"/></sounds>
      <musics><music name="music_background" resourcename="diary_tune"/></musics>
      %FACTORIES%
      <widgets>
        <widget type="group_widget" name="page_tasks" visible="yes"><widgets>
          <widget type="group_widget" name="labels_group" visible="yes"><widgets>
            <widget type="test_box" name="label_a" visible="yes"/>
            <widget type="test_box" name="label_b" visible="yes"/>
          </widgets></widget>
          <widget type="group_widget" name="SelectSceneGroup" visible="yes"><widgets>
            <widget type="test_box" name="select_scene_parlour" visible="yes"/>
          </widgets></widget>
        </widgets></widget>
        <widget type="test_journal" name="page_journal" visible="yes"/>
        %PAGES%
        <widget type="group_widget" name="task_group" visible="yes"><widgets>
          <widget type="test_box" name="button_start"/>
        </widgets></widget>
        <widget type="group_widget" name="tab_buttons" visible="yes"><widgets>
          <widget type="test_box" name="button_tasks" visible="yes"/>
          <widget type="test_box" name="button_journal" visible="yes"/>
          <widget type="test_box" name="button_voodoo" visible="yes"/>
          <widget type="test_box" name="button_participant" visible="yes"/>
        </widgets></widget>
        <widget type="test_box" name="black_screen" transparentlevel="10"/>
      </widgets>
    </window></gamescreen>
  </gamescreens>
</game>)";

// Each factory bears the name of the page it makes, and the widget inside has that same name,
// which is how the cases find it by path afterwards. The participant page brings its own
// SelectSceneGroup, separate from the one on the task page.
constexpr const char* kDiaryFactories = R"(<widgetfactories>
        <widgetfactory type="WidgetFactory" name="page_voodoo"><widgetstring>
          <widget type="test_voodoo" name="page_voodoo" visible="yes"/></widgetstring></widgetfactory>
        <widgetfactory type="WidgetFactory" name="page_participants"><widgetstring>
          <widget type="test_participants" name="page_participants" visible="yes"><widgets>
            <widget type="group_widget" name="SelectSceneGroup" visible="yes"/>
          </widgets></widget></widgetstring></widgetfactory>
      </widgetfactories>)";
// The same participant page placed directly in the window, without children and without a visible
// attribute, for the case that leaves the factories out.
constexpr const char* kDiaryPageInWindow = R"(<widget type="test_participants" name="page_participants"/>)";

// Two cases; the first of two stages.
constexpr const char* kDiaryScenario = R"(<scenario>
  <case name="case_one"><stages>
    <stage name="stage_one"><tasks><task name="task_one"/></tasks></stage>
    <stage name="stage_two"/>
  </stages></case>
  <case name="case_two"/>
</scenario>)";

using TDiaryFileEngine = TPlainFileEngine;

// Each case gets its own temporary folder holding both the application data and the preferences,
// plus a recording engine and a game built from the XML above. The usual course is Start, then
// ShowDiary and HideDiary, then checks on the held story, the profile text, users.dat or the logs.
class DiaryScreen : public testing::Test {
protected:
    // The classes are registered before a game is built from XML, since the description refers to
    // the recording types by the names given here. The game itself is made later, by Start, so a
    // case can still change the files first.
    void SetUp() override
    {
        RegisterScreenGameClasses();
        RegisterDiaryClasses();
        GeneralClasses::AddClass<TRecordingDiary>("recording_diary");
        GeneralClasses::AddClass<TRecordingParticipantPage>("test_participants");
        GeneralClasses::AddClass<TRecordingJournal>("test_journal");
        GeneralClasses::AddClass<TRecordingVoodoo>("test_voodoo");
        ResetGameDeclarations();
        // The log and the answer are globals that outlive a fixture object, so they are reset
        // here; otherwise lines from an earlier case in the same process would satisfy
        // DiaryCalled.
        DiaryCalls.clear();
        DiaryParticipantsEmpty = true;
        // The game reads its data relative to the current folder, the application folder.
        ASSERT_TRUE(WriteTestFile(m_dir.File("app/data/ini/scenarios/default.ini"), kDiaryScenario));
        // Comes after the scenario file is written, because current_path throws for a folder that
        // does not exist yet. From here the relative data path leads into the temporary folder.
        std::filesystem::current_path(m_dir.File("app"));
        Engine = std::make_shared<TDiaryFileEngine>();
        // XDG_CONFIG_HOME is already set at this point, because m_configHome is a member and
        // members are built before SetUp runs.
        Engine->PrefsPath = EngineRoutines::GetPreferencePath();
    }
    // The game ends while the current folder is still the application folder, and only then is the
    // old folder restored, before m_dir is destroyed. Cases that reset Game themselves arrive here
    // with a null pointer.
    void TearDown() override
    {
        EndScreenGame(Game);
        std::filesystem::current_path(m_cwd);
    }

    // The game started with "GS_Game" shown and, unless empty, a current player of that name.
    void Start(const std::string& player = "Ann", bool factories = true, bool pageInWindow = false)
    {
        // The lengths 11 and 7 are those of "%FACTORIES%" and "%PAGES%" and must follow if a
        // placeholder is renamed. Should a placeholder be gone from the text, find returns npos
        // and replace throws std::out_of_range.
        std::string xml = kDiaryGame;
        xml.replace(xml.find("%FACTORIES%"), 11, factories ? kDiaryFactories : "");
        xml.replace(xml.find("%PAGES%"), 7, pageInWindow ? kDiaryPageInWindow : "");
        // The cast yields null when loading gives nothing or an object of another class, and the
        // assertion below then stops Start before Game is used.
        Game = std::dynamic_pointer_cast<TGame>(
            EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(XMLStorage::CreateStorageFromUTF8(xml)));
        // A failed ASSERT in a helper returns from the helper only; the calling case goes on, so
        // the first failure reported is the one to read.
        ASSERT_TRUE(Game);
        Game->Init(Engine);
        // The player is added after Init and before the first screen is shown, so the profile is
        // already current when a case shows the diary. An empty name skips this and leaves the
        // game without a player.
        if (!player.empty())
            AddPlayer(player);
        Frame();
        ASSERT_TRUE(Game->Show("GS_Game", nullptr));
        Frame();
    }
    // Finds or creates the profile, sets its story text, makes it current and saves. The text is
    // overwritten for an existing profile too, so calling this again for "Ann" with the default
    // argument wipes her story and makes her a fresh player.
    void AddPlayer(const std::string& name, const std::string& storyText = "")
    {
        IUserProfileCollectionPtr profiles = Game->GetUserProfiles();
        IUserProfilePtr profile = profiles->GetItems(TVariant(name));
        if (!profile)
            profile = profiles->AddProfile(name);
        profile->SetCustomData(storyText);
        profiles->SetCurrentUserProfile(name);
        profiles->SaveUserProfiles(Engine);
    }
    // One turn of the game loop: Update, then AfterUpdate. Both are needed in this order, and the
    // helpers below use whole turns to let a requested show or hide take effect.
    void Frame()
    {
        Game->Update(250);
        Game->AfterUpdate();
    }
    // Looked up from the game on each call instead of being kept, so it follows the current Game
    // in cases that build several. It is null if the screen is missing or of another class.
    std::shared_ptr<TRecordingDiary> Diary()
    {
        return std::dynamic_pointer_cast<TRecordingDiary>(Game->GameScreens()->GetItems(TVariant("GS_Diary")));
    }
    // Builds a new collection on each call, so a show that alters its parameters cannot affect a
    // later one.
    IParamCollectionPtr Params(std::initializer_list<std::pair<const char*, TVariant>> items)
    {
        auto params = TAbstractObject::Create<TParamCollection>();
        for (const auto& [name, value] : items)
            params->Replace(name, value);
        return params;
    }
    // The diary shown with these parameters and past its show.
    void ShowDiary(const IParamCollectionPtr& params)
    {
        // Show only starts the change of screens; the two turns after it carry the diary past its
        // show, so the checks that follow see the finished state.
        ASSERT_TRUE(Game->Show("GS_Diary", params));
        Frame();
        Frame();
    }
    void HideDiary()
    {
        // No parameters are given. As with the show, two turns bring the hide to its end before
        // the case goes on.
        Game->Hide(Diary(), nullptr);
        Frame();
        Frame();
    }
    // The parameters of a show that takes the story from the profile, which "show_diary" = 1 asks
    // for. The default tab, -1, is not a page number, so no particular tab is requested.
    IParamCollectionPtr StoryShow(std::int32_t tab = -1)
    {
        return Params({{"show_diary", TVariant(std::int8_t{1})}, {"tab", TVariant(static_cast<std::int8_t>(tab))}});
    }
    // Gives the object under the game's "user_game_data" parameter. Comparing it with the diary's
    // own tests identity, not equal content: a second object read from the same profile would
    // differ.
    IUserGameDataPtr Published() { return VarSupports<IUserGameData>(Game->GetParam("user_game_data")); }
    // The story text held by the profile in memory, which is a different thing from the users.dat
    // on disk that UsersFile reads. An unknown player gives an empty string.
    std::string StoredStory(const std::string& player)
    {
        IUserProfilePtr profile = Game->GetUserProfiles()->GetItems(TVariant(player));
        return profile ? profile->GetCustomData() : "";
    }
    std::string UsersFile() { return ReadTestFile(Engine->PrefsPath + "users.dat"); }
    // False both for a hidden widget and for one that does not exist, so an EXPECT_FALSE on it
    // also passes for a mistyped path.
    bool Visible(const std::string& path)
    {
        IWidgetPtr widget = Diary()->GetWidget(path);
        return widget && widget->GetVisible();
    }
    // Hands the event straight to the diary with the real widget as sender, bypassing any mouse
    // handling. A path that leads nowhere fails with that path in the message.
    void Click(const std::string& path, std::int32_t event = ce_ButtonClick)
    {
        IWidgetPtr widget = Diary()->GetWidget(path);
        ASSERT_TRUE(widget) << path;
        Diary()->ProcessEvent(widget, event, nullptr);
    }

    // The order of these members matters: m_configHome is initialised from m_dir, so the folder
    // must be declared first, and it is then destroyed after the variable. m_cwd is taken here,
    // before SetUp changes the current folder.
    TTempDir m_dir;
    TEnvVar m_configHome{"XDG_CONFIG_HOME", m_dir.File("config")};
    std::filesystem::path m_cwd = std::filesystem::current_path();
    std::shared_ptr<TDiaryFileEngine> Engine;
    std::shared_ptr<TGame> Game;
};

// --- story data ---------------------------------------------------------------------------

TEST_F(DiaryScreen, AFreshPlayersStoryIsSeededMadeCurrentSavedAndPublished)
{
    Start();
    Diagnostics::TCapture capture;
    ShowDiary(StoryShow());
    const IUserGameDataPtr data = Diary()->GetUserGameData();
    ASSERT_TRUE(data);
    EXPECT_EQ(Published(), data) << "the very object is published";
    EXPECT_EQ(data->GetUserName(), "Ann");
    ASSERT_EQ(data->GetCases()->GetCount(), 2);
    EXPECT_EQ(VarToStr(data->GetParam("currentcase")), "case_one");
    EXPECT_EQ(VarToStr(data->GetCurrentCase()->GetParam("currentstage")), "stage_one");
    // Two stages of saving are checked: the profile's text in memory has the case, and the file on
    // disk has the stage.
    EXPECT_NE(StoredStory("Ann").find("case_one"), std::string::npos);
    EXPECT_NE(UsersFile().find("stage_one"), std::string::npos) << "users.dat saved";
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

TEST_F(DiaryScreen, AnExistingStoryIsKeptAndAShowWithoutShowDiaryKeepsTheHeldData)
{
    Start();
    ShowDiary(StoryShow());
    const IUserGameDataPtr first = Diary()->GetUserGameData();
    // Changed only in the held object. The value can be found again after the later re-read only
    // if the diary wrote its copy back to the profile first.
    first->GetCurrentCase()->SetParam("currentstage", TVariant("stage_two"));
    HideDiary();

    // The tab is given but "show_diary" is not, so the same object must still be held after a full
    // hide and show.
    ShowDiary(Params({{"tab", TVariant(std::int8_t{3})}}));
    EXPECT_EQ(Diary()->GetUserGameData(), first) << "no \"show_diary\": the held data stays";

    HideDiary();
    ShowDiary(StoryShow());
    const IUserGameDataPtr again = Diary()->GetUserGameData();
    ASSERT_TRUE(again);
    EXPECT_NE(again, first) << "read afresh";
    EXPECT_EQ(Published(), again);
    EXPECT_EQ(VarToStr(again->GetCurrentCase()->GetParam("currentstage")), "stage_two")
        << "written back and read, not seeded again";
}

TEST_F(DiaryScreen, APlayModeWrittenIntoTheStoredTextSurvivesTheWriteBackOfTheSamePlayerOnly)
{
    Start();
    ShowDiary(StoryShow());
    ASSERT_EQ(Diary()->GetUserGameData()->GetPlayMode(), pm_Timed);
    HideDiary();
    // Another screen writes the mode straight into the stored text.
    auto stored = TAbstractObject::Create<TUserGameData>();
    // A second, independent object read from Ann's profile. It is saved but not published, so the
    // diary still holds its own older copy with the timed mode.
    stored->Init(Game->GetUserProfiles()->GetItems(TVariant("Ann")));
    stored->SetPlayMode(pm_Untimed);
    stored->SaveUserDataToUserProfile(Game);
    ShowDiary(StoryShow());
    // The diary's write-back comes before the read, so had it stored its own pm_Timed the result
    // here would be timed. The untimed mode shows that the stored one won.
    EXPECT_EQ(Diary()->GetUserGameData()->GetPlayMode(), pm_Untimed);
    HideDiary();

    // Another player made current: Ann's held mode is written back as held, Bob's is read.
    Diary()->GetUserGameData()->SetPlayMode(pm_Timed);
    // Makes Bob current while the diary still holds Ann's story, so the next show has to let go of
    // one player's data and take up another's.
    AddPlayer("Bob");
    stored = TAbstractObject::Create<TUserGameData>();
    stored->Init(Game->GetUserProfiles()->GetItems(TVariant("Bob")));
    stored->SetPlayMode(pm_Untimed);
    stored->SaveUserDataToUserProfile(Game);
    ShowDiary(StoryShow());
    EXPECT_EQ(Diary()->GetUserGameData()->GetUserName(), "Bob");
    EXPECT_EQ(Diary()->GetUserGameData()->GetPlayMode(), pm_Untimed);
    // Ann's stored text had the untimed mode from the earlier step. Finding play_mode="0", the
    // value of pm_Timed, shows that her held mode replaced it, since she was no longer the current
    // player.
    EXPECT_NE(StoredStory("Ann").find("play_mode=\"0\""), std::string::npos) << StoredStory("Ann");
}

TEST_F(DiaryScreen, WithoutAProfileTheDiaryKeepsWhatItHolds)
{
    // The empty name makes Start skip AddPlayer, so the show finds no current profile and has
    // nothing held to fall back on.
    Start("");
    ShowDiary(StoryShow());
    EXPECT_FALSE(Diary()->GetUserGameData());
    EXPECT_TRUE(Game->GetParam("user_game_data").IsUnassigned());
    HideDiary();

    AddPlayer("Ann");
    ShowDiary(StoryShow());
    const IUserGameDataPtr held = Diary()->GetUserGameData();
    HideDiary();
    // Clears the choice of player but not the profile itself; the next show then has a held story
    // and no current profile.
    Game->GetUserProfiles()->SetCurrentUserProfile("");
    ASSERT_FALSE(Game->GetUserProfiles()->GetCurrentUserProfile());
    ShowDiary(StoryShow());
    EXPECT_EQ(Diary()->GetUserGameData(), held);
    EXPECT_EQ(Published(), held);
}

TEST_F(DiaryScreen, AMissingOrBrokenScenarioGivesAStoryWithoutCasesSavedAndPublished)
{
    // Two passes: the empty text stands for a missing file, which is deleted below, and the other
    // for a file cut off in the middle of a tag.
    for (const char* text : {"", "<scenario><case"}) {
        SCOPED_TRACE(text);
        // Without this the second pass would load Ann's profile saved by the first, and the story
        // would not be that of a new player.
        std::filesystem::remove(Engine->PrefsPath + "users.dat");
        if (*text)
            ASSERT_TRUE(WriteTestFile(m_dir.File("app/data/ini/scenarios/default.ini"), text));
        else
            std::filesystem::remove(m_dir.File("app/data/ini/scenarios/default.ini"));
        Start();
        Diagnostics::TCapture capture;
        ShowDiary(StoryShow());
        const IUserGameDataPtr data = Diary()->GetUserGameData();
        ASSERT_TRUE(data);
        EXPECT_EQ(data->GetCases()->GetCount(), 0);
        EXPECT_EQ(Published(), data);
        EXPECT_NE(StoredStory("Ann").find("usergamedata"), std::string::npos) << "saved";
        // Exactly one message, naming the file, although the show also goes on to save and publish
        // the empty story.
        EXPECT_EQ(capture.Count(), 1) << capture.Text();
        EXPECT_NE(capture.Text().find("default.ini"), std::string::npos) << capture.Text();
        EXPECT_FALSE(DiaryCalled("participants Prepare case_one"));
        // Done closes this pass's game before Start builds the next one. The last pass leaves Game
        // null for TearDown.
        Game->Done();
        Game.reset();
    }
}

// A story file that gives a new player nothing to play is one line naming the file and the fault.
TEST_F(DiaryScreen, AStoryWithNothingToPlayIsSaidOnce)
{
    // The fault is the wording expected right after "default.ini: ". Here the empty text is
    // written as an empty file, not taken as a missing one. In the last row the second stage has a
    // task, yet the first stage without one is still reported.
    struct TCase {
        const char* text;
        const char* fault;
    } cases[] = {
        {"", "holds no case"},
        {"<scenario/>", "holds no case"},
        {R"(<scenario><case name="c1"/></scenario>)", "case \"c1\" holds no stage"},
        {R"(<scenario><case name="c1"><stages><stage name="s1"/><stage name="s2"><tasks><task name="t"/></tasks></stage></stages></case></scenario>)",
         "the first stage \"s1\" of case \"c1\" holds no task"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Each pass needs a new player, because a story already stored would be kept and the
        // changed scenario not used for seeding.
        std::filesystem::remove(Engine->PrefsPath + "users.dat");
        ASSERT_TRUE(WriteTestFile(m_dir.File("app/data/ini/scenarios/default.ini"), c.text));
        Start();
        // The capture begins after Start, so only messages from the diary's show are counted.
        Diagnostics::TCapture capture;
        ShowDiary(StoryShow());
        ASSERT_TRUE(Diary()->GetUserGameData());
        EXPECT_EQ(capture.Count(), 1) << capture.Text();
        EXPECT_TRUE(capture.Contains("default.ini: " + std::string(c.fault))) << capture.Text();
        Game->Done();
        Game.reset();
    }
}

// Another screen that publishes its own read of the story holds the newer progress: the diary's
// older copy is dropped unwritten when it lets its story go.
TEST_F(DiaryScreen, AStoryAnotherScreenPublishedIsNotOverwrittenByTheDiarysOlderCopy)
{
    Start();
    ShowDiary(StoryShow());
    HideDiary();
    const IUserGameDataPtr held = Diary()->GetUserGameData();
    ASSERT_TRUE(held);
    auto other = TAbstractObject::Create<TUserGameData>();
    // Read from the profile after the hide, then given a note, saved and published. This replaces
    // the diary's object under "user_game_data" while the diary still holds it.
    other->Init(Game->GetUserProfiles()->GetItems(TVariant("Ann")));
    other->AddJournalNote("newer");
    other->SaveUserDataToUserProfile(Game);
    Game->SetParam("user_game_data", TVariant(IInterfacePtr(IUserGameDataPtr(other))));
    // Gives the held copy a mark of its own, so a write-back of it would show up in the stored
    // text.
    held->AddJournalNote("older");

    ShowDiary(StoryShow());
    // Both marks are needed: "newer" proves that the published progress is still stored, and the
    // absence of "older" that the diary did not write its copy.
    EXPECT_NE(StoredStory("Ann").find("newer"), std::string::npos) << StoredStory("Ann");
    EXPECT_EQ(StoredStory("Ann").find("older"), std::string::npos) << StoredStory("Ann");
    EXPECT_NE(Diary()->GetUserGameData(), held) << "read afresh";
}

TEST_F(DiaryScreen, ACompletedFlagSetInMemorySurvivesAReShowAndTheGamesDoneWritesItBack)
{
    Start();
    ShowDiary(StoryShow());
    // Set on the object in memory alone, without a save. That it is still there after the hide and
    // show means it went through the profile text and back.
    Diary()->GetUserGameData()->GetCurrentCase()->GetCurrentStage()->GetTasks()->GetItems(TVariant("task_one"))
        ->SetCompleted(true);
    Diary()->GetUserGameData()->AddJournalNote("kept");
    HideDiary();
    ShowDiary(StoryShow());
    // The settled task moved the story on to the next stage.
    EXPECT_TRUE(Diary()->GetUserGameData()->GetCurrentCase()->GetStages()->GetItems(TVariant("stage_one"))->GetTasks()
                    ->GetItems(TVariant("task_one"))->GetCompleted());

    // Added after the last show, so no later show can write it back; only the game's Done is left
    // to do so.
    Diary()->GetUserGameData()->AddJournalNote("at quit");
    Game->Done();
    Game.reset();
    // Each note is stored with a semicolon in front, so "kept" and then "at quit" give ";kept;at
    // quit". The file on disk is read because the game is already gone.
    EXPECT_NE(UsersFile().find(";kept;at quit"), std::string::npos) << "the game's Done reaches the diary's";
}

// --- tabs ---------------------------------------------------------------------------------

TEST_F(DiaryScreen, EachTabShowsItsPageWhenItHasSomethingToShow)
{
    Start();
    // The page in view and the current tab are separate columns because they can differ: with no
    // dolls the voodoo tab becomes current while the participant page stays in view. An empty
    // journal instead falls back to the tasks in both, and a locked diary changes neither.
    const struct {
        TDiaryPage page;
        bool journalEmpty, noDolls, locked;
        const char* visible;  // the page in view: tasks, participants, journal, voodoo
        TDiaryPage current;
    } cases[] = {
        {dp_tasks, false, false, false, "tasks", dp_tasks},
        {dp_participant, false, false, false, "participants", dp_participant},
        {dp_journal, false, false, false, "journal", dp_journal},
        {dp_journal, true, false, false, "tasks", dp_tasks},
        {dp_voodoo, false, false, false, "voodoo", dp_voodoo},
        {dp_voodoo, false, true, false, "participants", dp_voodoo},
        {dp_tasks, false, false, true, "participants", dp_participant},
    };
    ShowDiary(StoryShow());
    const IUserGameDataPtr data = Diary()->GetUserGameData();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.page} << " journal empty " << c.journalEmpty << " no dolls "
                                        << c.noDolls << " locked " << c.locked);
        data->SetJournalNotes(c.journalEmpty ? "" : ";note");
        data->SetFindedVoodoo(c.noDolls ? "" : ";doll");
        // The lock is lifted first, or a locked row would also block the return to the participant
        // page that gives each row the same starting point. The row's own lock is set only after
        // that.
        Diary()->SetTabsLocked(false);
        Diary()->ShowTabDiary(dp_participant);
        Diary()->SetTabsLocked(c.locked);
        Diary()->ShowTabDiary(c.page);
        // Joins the names of the pages in view, so two pages visible at once give for example
        // "tasksjournal" and fail, as does no page at all, which gives an empty string.
        const std::string visible = std::string(Visible("page_tasks") ? "tasks" : "") +
                                    (Visible("page_participants") ? "participants" : "") +
                                    (Visible("page_journal") ? "journal" : "") +
                                    (Visible("page_voodoo") ? "voodoo" : "");
        EXPECT_EQ(visible, c.visible);
        EXPECT_EQ(Diary()->GetCurrentTab(), c.current);
    }
}

TEST_F(DiaryScreen, TheRequestedTabOpensBeforeTheShowAndAValueThatIsNoTabIsIgnored)
{
    Start();
    ShowDiary(StoryShow());
    // Leaves no dolls, and the seeded story has no notes, so the voodoo and journal tabs are both
    // tried with nothing to show.
    Diary()->GetUserGameData()->SetFindedVoodoo("");
    HideDiary();
    // The page re-making after the show opens the tasks until the story progression uses the
    // requested tab, so BeforeShow is watched alone.
    const struct {
        TVariant tab;
        std::int32_t requested;
    } cases[] = {
        {TVariant(std::int8_t{3}), 3}, {TVariant(std::int8_t{2}), 2}, {TVariant("1"), 1},
        {TVariant("x"), -1},           {TVariant(std::int32_t{7}), -1}, {TVariant(std::int32_t{-2}), -1},
        {TVariant(2.5), -1},           {TVariant::Null(), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(VarToStr(c.tab));
        // Starts each case from the participant tab, so an ignored value is seen as no change. Tab
        // 1 ends on that same tab and is told apart from an ignored one only by GetRequestedTab.
        Diary()->ShowTabDiary(dp_participant);
        // Called directly on the hidden screen, without a show, so nothing that follows a show can
        // move the tab again before the checks.
        Diary()->BeforeShow(Params({{"tab", c.tab}}));
        EXPECT_EQ(Diary()->GetRequestedTab(), c.requested);
        const TDiaryPage expected = c.requested == 3   ? dp_tasks  // an empty journal shows the tasks
                                    : c.requested == 2 ? dp_voodoo  // no dolls: no page changes
                                    : c.requested == 1 ? dp_participant
                                                       : dp_participant;  // ignored
        EXPECT_EQ(Diary()->GetCurrentTab(), expected);
        EXPECT_EQ(Visible("page_tasks"), c.requested == 3);
    }
}

TEST_F(DiaryScreen, TabButtonsShowByNotesDollsAndTheParticipantPage)
{
    Start();
    ShowDiary(StoryShow());
    const IUserGameDataPtr data = Diary()->GetUserGameData();
    // Runs through all eight combinations, so that a button reacting to the wrong condition is
    // caught. The participant button follows the page's IsEmpty in reverse, and the task button
    // stays in each of them.
    for (const bool notes : {false, true})
        for (const bool dolls : {false, true})
            for (const bool empty : {false, true}) {
                SCOPED_TRACE(testing::Message() << notes << dolls << empty);
                data->SetJournalNotes(notes ? ";n" : "");
                data->SetFindedVoodoo(dolls ? ";d" : "");
                DiaryParticipantsEmpty = empty;
                Diary()->UpdateTabButtons();
                EXPECT_EQ(Visible("tab_buttons/button_journal"), notes);
                EXPECT_EQ(Visible("tab_buttons/button_voodoo"), dolls);
                EXPECT_EQ(Visible("tab_buttons/button_participant"), !empty);
                EXPECT_TRUE(Visible("tab_buttons/button_tasks"));
            }
}

// --- showing ------------------------------------------------------------------------------

TEST_F(DiaryScreen, TheShowRemakesThePagesPreparesThemAndCoversTheChangeWithTheBlackScreen)
{
    Start();
    // Moves away from the default, "arrow", beforehand; otherwise the cursor check after the show
    // would pass without the diary doing anything. The diary's own cursor_name is "hand" as well,
    // so that must not win either.
    Game->GetCursors()->SetCurrentCursor("hand");
    ShowDiary(StoryShow());
    EXPECT_EQ(Game->GetCursors()->GetCurrentCursor()->GetName(), "arrow") << "the default cursor";
    for (const char* call : {"participants SetDiary", "participants SetCurrentPage page1", "participants Prepare case_one",
                             "participants ClearPage", "participants UpdatePage stage_one", "journal Prepare ",
                             "voodoo Prepare "})
        EXPECT_TRUE(DiaryCalled(call)) << call << "\n" << testing::PrintToString(DiaryCalls);
    // Fetched after the show, because the show makes the pages anew and a pointer taken earlier
    // could be to a replaced one.
    const auto page = std::dynamic_pointer_cast<TRecordingParticipantPage>(Diary()->GetWidget("page_participants"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->Diary.lock(), Supports<IGameScreenSelectTask>(Diary()));
    EXPECT_EQ(Diary()->GetWidget("page_tasks/labels_group")->GetWidgets()->GetCount(), 0) << "labels cleared";
    EXPECT_FALSE(Visible("page_tasks/SelectSceneGroup"));
    EXPECT_TRUE(Visible("task_group/button_start"));
    // The description gives the black screen a level of 10, so 255 can only have been set while
    // the diary was shown.
    EXPECT_EQ(Diary()->GetWidget("black_screen")->GetTransparentLevel(), 255);
    const std::vector<std::string> unloads{"UnloadResources diary", "UnloadResources participants",
                                           "UnloadResources comics", "UnloadResources sound"};
    for (const std::string& unload : unloads)
        EXPECT_NE(std::find(Engine->Log.begin(), Engine->Log.end(), unload), Engine->Log.end()) << unload;

    // Shown again: one page of each kind, the old ones gone.
    HideDiary();
    ShowDiary(StoryShow());
    int participants = 0, voodoo = 0;
    // Counts by name over the window's direct children. Each comparison adds 0 or 1, so a page
    // left over from the first show would make the count 2.
    for (int i = 0; i < Diary()->GetWidgets()->GetCount(); ++i) {
        const std::string name = Diary()->GetWidgets()->GetItemsI(i)->GetName();
        participants += name == "page_participants";
        voodoo += name == "page_voodoo";
    }
    EXPECT_EQ(participants, 1);
    EXPECT_EQ(voodoo, 1);
}

TEST_F(DiaryScreen, ShowingAndHidingPlayNoWindowSoundAndLeaveTheMusicPlaying)
{
    Start();
    // Confirms that the screen below started its music, which also proves that the log works. It
    // is then cleared, so what follows belongs to the diary alone.
    EXPECT_EQ(Engine->MusicLog, (std::vector<std::string>{"play music_background"})) << "the screen below's music";
    Engine->MusicLog.clear();
    Engine->PlayedSounds.clear();
    ShowDiary(StoryShow());
    HideDiary();
    // The diary's window does declare a music and both window sounds, so the empty logs mean they
    // were passed over, not that there was nothing to play.
    EXPECT_TRUE(Engine->MusicLog.empty()) << testing::PrintToString(Engine->MusicLog);
    EXPECT_TRUE(Engine->PlayedSounds.empty());
    EXPECT_EQ(Game->GetTopGSName(), "GS_Game");
    EXPECT_EQ(Diary()->GetWidget("black_screen")->GetTransparentLevel(), 255) << "covered as it leaves";
}

TEST_F(DiaryScreen, WithoutPageFactoriesTheDiaryGoesOnOnItsTaskPage)
{
    // No factories, and the participant page written into the window instead. The window then has
    // no voodoo page at all.
    Start("Ann", false, true);
    // Checked before any show, so the recorded line can only come from starting the game.
    EXPECT_TRUE(DiaryCalled("participants SetDiary")) << "the window's page gets the diary at Init";
    Diagnostics::TCapture capture;
    ShowDiary(StoryShow());
    EXPECT_TRUE(Diary()->GetUserGameData());
    EXPECT_TRUE(Visible("page_tasks"));
    EXPECT_EQ(Diary()->GetCurrentTab(), dp_tasks);
    EXPECT_FALSE(Visible("tab_buttons/button_participant"));
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

TEST_F(DiaryScreen, SceneParametersReachTheFreshlyReadStoryAndChangeNothingAtTheFirstShow)
{
    Start();
    // Makes a fresh set for each show. Every show enables one gift and one place scene and
    // disables another of each kind.
    const auto sceneShow = [&] {
        return Params({{"show_diary", TVariant(std::int8_t{1})},
                       {"enable_gift_scene", TVariant("garden")},
                       {"enable_place_scene", TVariant("hall")},
                       {"disable_gift_scene", TVariant("attic")},
                       {"disable_place_scene", TVariant("cellar")}});
    };
    ShowDiary(sceneShow());
    EXPECT_EQ(Diary()->GetUserGameData()->GetOpenGiftList(), "") << "nothing held at the first show";
    EXPECT_EQ(Diary()->GetUserGameData()->GetOpenPlaceList(), "");
    // Puts in the very scenes that the next show disables. For the gifts "attic;" loses attic and
    // gains garden, giving "garden;"; for the places "cellar;" becomes "hall;" in the same way.
    Diary()->GetUserGameData()->SetOpenGiftList("attic;");
    Diary()->GetUserGameData()->SetOpenPlaceList("cellar;");
    HideDiary();
    ShowDiary(sceneShow());
    EXPECT_EQ(Diary()->GetUserGameData()->GetOpenGiftList(), "garden;");
    EXPECT_EQ(Diary()->GetUserGameData()->GetOpenPlaceList(), "hall;");
}

TEST_F(DiaryScreen, AnEndScreenIsShownAtOnceWithoutParameters)
{
    Start();
    // The diary is asked to show and names another screen in the same parameters; that screen must
    // be on top once the show is done.
    ShowDiary(Params({{"show_diary", TVariant(std::int8_t{1})}, {"end_screen_name", TVariant("GS_EndScreen")}}));
    EXPECT_EQ(Game->GetTopGSName(), "GS_EndScreen");
    // The cast to the concrete class is needed to reach GetShowParams. Null there means that the
    // diary's own parameters were not handed on.
    const auto end = std::dynamic_pointer_cast<TGameScreen>(Game->GameScreens()->GetItems(TVariant("GS_EndScreen")));
    EXPECT_FALSE(end->GetShowParams());
}

// --- events -------------------------------------------------------------------------------

TEST_F(DiaryScreen, ControlEventsActByTheSendersNameOnClicksOnly)
{
    Start();
    ShowDiary(StoryShow());
    const IUserGameDataPtr data = Diary()->GetUserGameData();
    // Notes, dolls and a participant page that is not empty let each tab button lead to its own
    // page, so none of the rows falls back to another tab.
    data->SetJournalNotes(";n");
    data->SetFindedVoodoo(";d");
    DiaryParticipantsEmpty = false;

    // A sender of each row, as a loose widget of that name with its properties.
    const auto sender = [&](const std::string& name, const char* property = nullptr, const char* value = nullptr) {
        auto widget = TAbstractObject::Create<TTestBoxWidget>();
        widget->SetName(name);
        if (property)
            widget->AddProperty(property, TVariant(value));
        return widget;
    };
    // The calls are compared as a whole and in order: a scene button must select the scene before
    // it starts the level. "match_place" has no task name and so passes an empty one, and
    // "Button_Start" does nothing because names are compared with case.
    const struct {
        IWidgetPtr widget;
        std::vector<std::string> calls;
        TDiaryPage tab;
    } rows[] = {
        {sender("button_start"), {"LevelStart"}, dp_participant},
        {sender("button_next"), {"journal NextPage"}, dp_participant},
        {sender("button_prev"), {"journal PrevPage"}, dp_participant},
        {sender("select_scene_2", "scenename", "garden"), {"SelectScene garden", "LevelStart"}, dp_participant},
        {sender("client"), {"VisitParticipant client"}, dp_participant},
        {sender("candidate3"), {"VisitParticipant candidate3"}, dp_participant},
        {sender("match_compare"), {"LevelStart"}, dp_tasks},
        {sender("match_gift", "taskname", "gift_task"), {"SelectTask gift_task"}, dp_tasks},
        {sender("match_place"), {"SelectTask "}, dp_tasks},
        {sender("button_tasks"), {}, dp_tasks},
        {sender("button_voodoo"), {}, dp_voodoo},
        {sender("button_journal"), {}, dp_journal},
        {sender("button_participant"), {}, dp_participant},
        {sender("Button_Start"), {}, dp_participant},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.widget->GetName());
        // Returns to the participant tab so the tab column shows whether the click moved it. The
        // log is cleared after this step, not before, so that nothing recorded by the tab change
        // counts as the click's.
        Diary()->ShowTabDiary(dp_participant);
        DiaryCalls.clear();
        // Any other event number from the same sender must leave no trace; the real click follows
        // on the same widget.
        Diary()->ProcessEvent(row.widget, ce_ButtonClick + 1, nullptr);
        EXPECT_TRUE(DiaryCalls.empty()) << "only clicks";
        Diary()->ProcessEvent(row.widget, ce_ButtonClick, nullptr);
        EXPECT_EQ(DiaryCalls, row.calls);
        EXPECT_EQ(Diary()->GetCurrentTab(), row.tab);
    }
    // The show hides this group, so it is made visible by hand first; otherwise its being hidden
    // after the click would prove nothing.
    Diary()->GetWidget("page_tasks/SelectSceneGroup")->SetVisible(true);
    Diary()->ProcessEvent(sender("select_scene_parlour"), ce_ButtonClick, nullptr);
    EXPECT_FALSE(Visible("page_tasks/SelectSceneGroup")) << "the scene buttons go after a choice";

    Click("tab_buttons/button_voodoo");
    EXPECT_TRUE(Visible("page_voodoo"));
    EXPECT_EQ(data->GetPlayMode(), pm_Timed);
    // The mode starts as timed, so untimed is chosen first and timed second, which makes both
    // clicks change something.
    Diary()->ProcessEvent(sender("set_play_mode_untimed"), ce_ButtonClick, nullptr);
    EXPECT_EQ(data->GetPlayMode(), pm_Untimed);
    Diary()->ProcessEvent(sender("set_play_mode_timed"), ce_ButtonClick, nullptr);
    EXPECT_EQ(data->GetPlayMode(), pm_Timed);
}

// --- the back channel ---------------------------------------------------------------------

TEST_F(DiaryScreen, TheBackChannelGivesThePublishedParticipantsAndTheHeldStory)
{
    Start();
    // The channel is the diary itself seen through the interface its pages receive, so it stays
    // valid only as the same screen object.
    const IGameScreenSelectTaskPtr channel = Supports<IGameScreenSelectTask>(Diary());
    ASSERT_TRUE(channel);
    EXPECT_FALSE(channel->GetParticipantsCollection());
    // A parameter that exists but holds text must give null, just like the absent one above, and
    // not fail.
    Game->SetParam("participants", TVariant("text"));
    EXPECT_FALSE(channel->GetParticipantsCollection());
    auto participants = TAbstractObject::Create<TParticipantCollection>();
    Game->SetParam("participants", TVariant(IInterfacePtr(participants)));
    EXPECT_EQ(channel->GetParticipantsCollection(), Supports<IParticipantCollection>(participants));
    // Null until a show has read a story; afterwards the channel hands out the published object
    // itself, not a copy.
    EXPECT_FALSE(channel->GetUserGameData());
    ShowDiary(StoryShow());
    EXPECT_EQ(channel->GetUserGameData(), Published());
}

}  // namespace
