// The level statistics screen on a real game from an inline description over the recording
// engine: shown with the parameters the play screen passes at a level's end, its texts, outcome
// views and the card's pictures read back from its tree, and the three files it writes read
// back deciphered.
#include <gtest/gtest.h>

#include <filesystem>

#include "effects/EffectClasses.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/text/Routines.h"
#include "framework/FrameworkClasses.h"
#include "framework/Game.h"
#include "framework/GameDeclarations.h"
#include "framework/GameInterfaces.h"
#include "framework/PreferenceFiles.h"
#include "model/Categories.h"
#include "model/Participants.h"
#include "model/SceneDefs.h"
#include "model/UserGameData.h"
#include "play/ParticipantCard.h"
#include "play/PlayClasses.h"
#include "play/Velmora2GameScreenLevelStat.h"
#include "tests/levelsupport/SceneStubs.h"
#include "tests/support/StrictRandom.h"
#include "tests/support/TestSupport.h"
#include "tests/widgetsupport/WidgetHarness.h"
#include "tests/framework/ScreenGameSupport.h"

namespace {

// %BONUSES% is the three bonus widgets, which a case may leave out.
constexpr const char* kStatGame = R"(
<game type="Game" name="stat">
  <gamescreens>
    <gamescreen type="GameScreen" name="GS_Play"><window/></gamescreen>
    <gamescreen type="Velmora2GameScreenLevelStat" name="GS_LevelStat"><window>
      <widgetfactories>
        <widgetfactory type="WidgetFactory" name="default_specific_part">
          <widgetstring><widget type="test_box" name="final_view" visible="yes"/></widgetstring>
        </widgetfactory>
        <widgetfactory type="WidgetFactory" name="gift_specific_part">
          <widgetstring><widget type="test_box" name="gift_view" visible="yes" extraparams="\resourcename=%resourcename%"/></widgetstring>
        </widgetfactory>
        <widgetfactory type="WidgetFactory" name="loose_specific_part">
          <widgetstring><widget type="test_box" name="lost_view" visible="yes"/></widgetstring>
        </widgetfactory>
        <widgetfactory type="WidgetFactory" name="ho_specific_part">
          <widgetstring><widget type="group_widget" name="window" visible="yes"
              extraparams="\avatar=%avatar%\frame_num=%frame_num%\frame_angle=%frame_angle%\caption=%caption%\is_client=%is_client%\is_not_client=%is_not_client%\category0=%category0%\category1=%category1%">
            <widgets>%ROWS%</widgets>
          </widget></widgetstring>
        </widgetfactory>
        <widgetfactory type="WidgetFactory" name="obj_in_frame">
          <widgetstring><widget type="Control" name="%name%" visible="yes" anchor_left="%anchor_left%" anchor_top="%anchor_top%"
              extraparams="\zoom=%zoom%\zoom2=%zoom2%\shiftleft=%shiftleft%\shifttop=%shifttop%\caption=%caption%">
            <widgets><widget type="test_box" name="image_normal" visible="yes"/></widgets>
          </widget></widgetstring>
        </widgetfactory>
      </widgetfactories>
      <widgets>
        <widget type="text_widget" name="label_total_scores" visible="yes"/>
        <widget type="text_widget" name="total_scores" visible="yes"/>
        <widget type="text_widget" name="label_level_time" visible="yes"/>
        <widget type="text_widget" name="level_time" visible="yes"/>
        <widget type="text_widget" name="label_level_scores" visible="yes"/>
        <widget type="text_widget" name="level_scores" visible="yes"/>
        <widget type="text_widget" name="level_hints" visible="yes"/>
        <widget type="text_widget" name="level_mistakes" visible="yes"/>
        <widget type="text_widget" name="all_scores" visible="yes"/>
        %BONUSES%
        <widget type="group_widget" name="specific_part_group" visible="yes"><widgets/></widget>
      </widgets>
    </window></gamescreen>
  </gamescreens>
</game>)";

// These widgets take the time, hint and mistake bonuses. Start(false) leaves them out, and the
// screen then awards no bonus at all, so their presence changes the points and not just the
// display.
constexpr const char* kBonusWidgets = R"(
        <widget type="text_widget" name="level_time_scores" visible="yes"/>
        <widget type="text_widget" name="level_hints_scores" visible="yes"/>
        <widget type="text_widget" name="level_mistakes_scores" visible="yes"/>)";

// The default rows of the card, one per category slot. Row 1 has the fractional anchor 60.7 on
// purpose: the picture test expects it to be cut to 60 before positions are derived from it.
constexpr const char* kFiveRows = R"(
              <widget type="group_widget" name="category_0" visible="yes" anchor_top="10"><widgets/></widget>
              <widget type="group_widget" name="category_1" visible="yes" anchor_top="60.7"><widgets/></widget>
              <widget type="group_widget" name="category_2" visible="yes" anchor_top="110"><widgets/></widget>
              <widget type="group_widget" name="category_3" visible="yes" anchor_top="160"><widgets/></widget>
              <widget type="group_widget" name="category_4" visible="yes" anchor_top="210"><widgets/></widget>)";

// The three keys differ, so a file ciphered under another file's key would not read back as the
// text a test expects.
constexpr const char* kHsKey = "stat-hs-key";
constexpr const char* kLrKey = "stat-lr-key";
constexpr const char* kUpKey = "stat-up-key";

// Reads back the preference files it writes, deciphered with the key asked for.
class TStatEngine : public TRecordingEngine {
public:
    std::string LoadCryptFile(const std::string& path, const std::string& key) override
    {
        // An absent file gives an empty text, so a game can start on the empty preference
        // directory that SetUp() creates.
        return std::filesystem::exists(path) ? PreferenceFiles::Decipher(ReadTestFile(path), key) : std::string();
    }
};

// The scene list of the card's tests: one entry whose definition is built in code.
class TStatSceneRef : public TNamedObject, public virtual ISceneDefRef {
public:
    // Data() fills this before the screen is shown. GetSceneDef() hands it out as it is, with no
    // loading from a file, so the empty file name does no harm.
    ISceneDefPtr Definition;
    std::string GetFileName() override { return ""; }
    void SetFileName(const std::string&) override {}
    ISceneDefPtr GetSceneDef() override { return Definition; }
};

// Stands in for the game's scene list under the "scene_defs" parameter, so that the screen can
// find the scene named by "scenename" and look up the found objects in it.
class TStatSceneRefs : public TCollection, public virtual ISceneDefRefCollection {
public:
    ISceneDefRefPtr GetItems(const TVariant& selector) override { return Supports<ISceneDefRef>(m_items.GetItems(selector)); }
    // The item is filed under the name it has at this moment, so SetName() has to come before
    // Add(), as Data() does it.
    void Add(const ISceneDefRefPtr& item) override { m_items.Add(item, false, item->GetName()); }
    void SaveSceneDefRefs(const std::shared_ptr<IEngine>&) override {}
};

// Fixture for the whole screen. A test calls Start(), then ShowStat() with EndParams(), and reads
// the result from the widget tree, from Story and from the files. A test that calls Start() again
// first ends the running game with Done().
class LevelStatScreen : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterScreenGameClasses();
        RegisterPlayClasses();
        // The declarations are shared by the whole process, so they are reset before this
        // fixture's values go in; values left by another test would otherwise mix with them. They
        // must be complete before Start() initialises the game.
        ResetGameDeclarations();
        TGameDeclarations& declarations = GameDeclarations();
        // Two high score tables with the same four columns. A timed game writes to table 0 and an
        // untimed one to table 1, and the column order here is the order of the params that the
        // tests look for in the file.
        declarations.HS_Structure = "\\record_table={name=0\\max_records=10\\record_structure={\\param=Player"
                                    "\\param=Score\\param=Level\\param=Const}}\\record_table={name=1\\max_records=10"
                                    "\\record_structure={\\param=Player\\param=Score\\param=Level\\param=Const}}";
        // The level records are split in the same way: table 0 for timed play, table 1 for
        // untimed.
        declarations.LR_Structure = "\\level_record_table={name=0}\\level_record_table={name=1}";
        declarations.HS_EncryptionKey = kHsKey;
        declarations.LR_EncryptionKey = kLrKey;
        declarations.UP_EncryptionKey = kUpKey;
        Engine = std::make_shared<TStatEngine>();
        // The path ends in a slash because file names are simply appended to it, here in the tests
        // as in Stored().
        Engine->PrefsPath = m_dir.File("prefs/");
        std::filesystem::create_directories(Engine->PrefsPath);
    }
    void TearDown() override
    {
        // ShowCard() installs a strict generator for the whole process. Taking it out here keeps
        // its scripted draws from reaching the next test.
        SetGlobalRandom(nullptr);
        EndScreenGame(Game);
    }

    // The game with "GS_Play" shown, a current player "Ann" and story data at `stored` points.
    void Start(bool bonuses = true, const std::string& rows = kFiveRows, TPlayMode mode = pm_Timed,
               std::int32_t stored = 1000)
    {
        std::string xml = kStatGame;
        // The count 9 is the length of the placeholder "%BONUSES%", and the 6 below that of
        // "%ROWS%". Both must change along with the placeholders, or part of the marker stays in
        // the XML.
        xml.replace(xml.find("%BONUSES%"), 9, bonuses ? kBonusWidgets : "");
        xml.replace(xml.find("%ROWS%"), 6, rows);
        // The root's type attribute picks the class from the registry, so SetUp() must have
        // registered the classes by now. An object of another class makes the cast null, which the
        // next check catches.
        Game = std::dynamic_pointer_cast<TGame>(
            EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(XMLStorage::CreateStorageFromUTF8(xml)));
        ASSERT_TRUE(Game);
        Game->Init(Engine);
        // The play screen is shown first so that there is a screen to return to; the tests take
        // "GS_Play" on top as proof that the statistics screen has closed.
        ASSERT_TRUE(Game->Show("GS_Play", nullptr));
        Frame();
        // The profile must exist before it can be made current. Its name is what the tests later
        // find as "Player", "Scorename" and "timename" in the written files.
        Game->GetUserProfiles()->AddProfile("Ann");
        Game->GetUserProfiles()->SetCurrentUserProfile("Ann");
        Story = TAbstractObject::Create<TUserGameData>();
        // Level 3 is the level the records are filed under. The current case "c1" matters as well:
        // without a current case the screen adds no outcome view.
        Story->Load(XMLStorage::CreateStorageFromUTF8(
            R"(<usergamedata Level="3"><params><param name="currentcase" value="c1"/></params><cases><case name="c1"/></cases></usergamedata>)"));
        Story->SetPlayMode(mode);
        // The points held before the level. The screen takes the level's own points as the passed
        // total less this value, for example 6000 - 1000 = 5000.
        Story->SetScores(stored);
        Game->SetParam("user_game_data", TVariant(IInterfacePtr(IUserGameDataPtr(Story))));
    }
    // Runs one update together with its closing step. After Hide(), or after the screen has
    // refused its parameters, the tests run a frame before they look at the top screen.
    void Frame()
    {
        Game->Update(250);
        Game->AfterUpdate();
    }
    std::shared_ptr<TVelmora2GameScreenLevelStat> Stat()
    {
        // Finds the screen by name in the game's list, not by what is on top, so it can also be
        // asked after the screen has closed.
        return std::dynamic_pointer_cast<TVelmora2GameScreenLevelStat>(
            Game->GameScreens()->GetItems(TVariant("GS_LevelStat")));
    }
    // The parameters of a level's end as the play screen passes them.
    static IParamCollectionPtr EndParams(bool complete, std::int32_t scores, std::int32_t time,
                                         TUGDTaskType type = tt_HiddenShapes)
    {
        auto params = TAbstractObject::Create<TParamCollection>();
        // This is the running total at the level's end, not the level's own points. With 1000
        // stored, passing 6000 means a level worth 5000.
        params->Replace("scores", TVariant(scores));
        params->Replace("time", TVariant(time));
        params->Replace("complete", TVariant(complete));
        params->Replace("level_statistic", TVariant("parlour"));
        // The enum goes in as a plain 32-bit integer, the kind the screen asks for. A text in its
        // place is refused like a missing parameter.
        params->Replace("tasktype", TVariant(std::int32_t{type}));
        params->Replace("task", TVariant("shapes_timed"));
        params->Replace("participant", TVariant(""));
        // One hint and no wrong click are worth 1000 and 2000, so a won level from these
        // parameters gains 3000 on top of its time bonus when the layout has the bonus widgets.
        params->Replace("hints_used", TVariant(std::int32_t{1}));
        params->Replace("wrong_clicks", TVariant(std::int32_t{0}));
        return params;
    }
    // Shows the screen and runs a frame.
    void ShowStat(const IParamCollectionPtr& params)
    {
        ASSERT_TRUE(Game->Show("GS_LevelStat", params));
        Frame();
    }
    std::string Text(const std::string& path)
    {
        IWidgetPtr widget = Stat()->GetWidget(path);
        // The marker keeps an absent widget apart from one whose text is empty; the lost level
        // test relies on an empty text meaning that nothing was set.
        return widget ? widget->GetPropertyValue("text").AsString() : "(missing)";
    }
    // The widget is used without a check, so the path must name one that exists in the layout.
    bool Shown(const std::string& path) { return Stat()->GetWidget(path)->GetVisible(); }
    // The outcome views' names, in order.
    std::string Outcome()
    {
        std::string text;
        // The screen puts its outcome views into this group, so an empty result means that no view
        // was chosen. Two views would show up as two names joined by a comma.
        IWidgetCollectionPtr children = Stat()->GetWidget("specific_part_group")->GetWidgets();
        for (int i = 0; i < children->GetCount(); ++i)
            text += (i ? "," : "") + children->GetItemsI(i)->GetName();
        return text;
    }
    // The preference file deciphered; "" when absent.
    std::string Stored(const std::string& name, const std::string& key)
    {
        const std::string path = Engine->PrefsPath + name;
        if (!std::filesystem::exists(path))
            return "";
        return PreferenceFiles::Decipher(ReadTestFile(path), key);
    }
    // Expected numbers go through the same routine as the engine's texts, so the tests hold
    // whatever digit grouping it applies.
    static std::string N(std::int32_t value) { return EngineRoutines::FormatNumber(value); }

    TTempDir m_dir;
    std::shared_ptr<TStatEngine> Engine;
    std::shared_ptr<TGame> Game;
    // The same object that the game holds as "user_game_data": what the screen adds to the score
    // can be read here, and what a test sets here is seen by the next showing.
    std::shared_ptr<TUserGameData> Story;
};

// --- Bonuses -----------------------------------------------------------------------------

TEST(LevelStatBonuses, TimeTableCountsInStrictSteps)
{
    // The pairs sit on both sides of each limit: 60, 120, 240 and 480 seconds already belong to
    // the lower step. So 59 s earns 2000 and 60 s earns 1000, and from 480 s on there is nothing.
    const struct {
        std::int32_t seconds;
        std::int32_t points;
    } cases[] = {{0, 2000},   {59, 2000},  {60, 1000}, {119, 1000}, {120, 500},
                 {239, 500},  {240, 250},  {479, 250}, {480, 0},    {100000, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(LevelStatBonus::TimeBonus(c.seconds, true, true), c.points);
        // The second argument tells whether the level was timed and the third whether it was won.
        // Both must hold, or even 0 seconds earns nothing.
        EXPECT_EQ(LevelStatBonus::TimeBonus(c.seconds, false, true), 0) << "untimed";
        EXPECT_EQ(LevelStatBonus::TimeBonus(c.seconds, true, false), 0) << "lost";
    }
}

TEST(LevelStatBonuses, HintAndMistakeCounts)
{
    // One table serves hints and mistakes. A negative count earns 0 and not the 2000 of a clean
    // level, and the two extreme values make sure that no arithmetic on the count overflows into a
    // bonus.
    const struct {
        std::int32_t count;
        std::int32_t points;
    } cases[] = {{-1, 0}, {0, 2000}, {1, 1000}, {2, 500}, {3, 250}, {4, 0}, {INT32_MIN, 0}, {INT32_MAX, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(LevelStatBonus::CountBonus(c.count, true), c.points);
        EXPECT_EQ(LevelStatBonus::CountBonus(c.count, false), 0);
    }
}

// --- Showing and writing --------------------------------------------------------------------

TEST_F(LevelStatScreen, WonTimedLevelShowsPointsTimeAndBonusesAndWritesTheThreeFiles)
{
    Start();
    // 5000 points of the level on 1000 stored; 100 s, one hint, no mistake.
    ShowStat(EndParams(true, 6000, 100));
    auto stat = Stat();
    EXPECT_TRUE(stat->GetLevelComplete());
    EXPECT_EQ(Text("level_time"), EngineRoutines::FormatTime(100, false, ""));
    // 100 s lies in the step from 60 to 119 s, hence 1000.
    EXPECT_EQ(Text("level_time_scores"), N(1000));
    EXPECT_EQ(Text("level_scores"), N(5000));
    EXPECT_EQ(Text("level_hints"), N(1));
    EXPECT_EQ(Text("level_hints_scores"), N(1000));
    EXPECT_EQ(Text("level_mistakes"), N(0));
    EXPECT_EQ(Text("level_mistakes_scores"), N(2000));
    // The level's 5000 plus the bonuses: 1000 for time, 1000 for one hint and 2000 for no mistake.
    EXPECT_EQ(Text("total_scores"), N(9000));
    // The 1000 stored before the level plus its total of 9000. The same sum is then expected in
    // the story data and in the high score table.
    EXPECT_EQ(Text("all_scores"), N(10000));
    for (const char* name : {"label_total_scores", "total_scores", "label_level_time", "level_time",
                             "level_time_scores", "label_level_scores", "level_scores", "all_scores"})
        EXPECT_TRUE(Shown(name)) << name;
    // The layout gives this widget no anchor, so the value comes from the screen: 210 with the
    // time shown, 245 without it.
    EXPECT_EQ(stat->GetWidget("level_scores")->GetAnchorTop(), 210);
    EXPECT_EQ(Story->GetScores(), 10000);
    EXPECT_EQ(Outcome(), "final_view") << "hidden shapes without a participant";

    // The high score takes the whole total, the level record the level's points.
    const std::string scores = Stored("highscores.dat", kHsKey);
    EXPECT_NE(scores.find(R"(<recordtable name="0")"), std::string::npos) << scores;
    // The params are searched as one unbroken string, which checks their order and that all four
    // belong to the same record.
    EXPECT_NE(scores.find(R"(<param name="Player">Ann</param><param name="Score">10000</param>)"
                          R"(<param name="Level">3</param><param name="Const">no</param>)"),
              std::string::npos)
        << scores;
    const std::string records = Stored("records.dat", kLrKey);
    EXPECT_NE(records.find(R"(name="Score" value="5000")"), std::string::npos) << records;
    EXPECT_NE(records.find(R"(name="Scorename" value="Ann")"), std::string::npos) << records;
    EXPECT_NE(records.find(R"(name="time" value="100")"), std::string::npos) << records;
    EXPECT_NE(records.find(R"(name="timename" value="Ann")"), std::string::npos) << records;
    // The showing also marks the profile, which is why a third file is written along with the two
    // score files.
    const std::string users = Stored("users.dat", kUpKey);
    EXPECT_NE(users.find(R"(name="ShowHighScores" value="yes")"), std::string::npos) << users;

    // The layout's close button closes it back to the play screen.
    Game->Hide(stat, nullptr);
    Frame();
    EXPECT_EQ(Game->GetTopGSName(), "GS_Play");
}

TEST_F(LevelStatScreen, UntimedLevelHidesTheTimeMovesTheScoresAndUsesTableOne)
{
    Start(true, kFiveRows, pm_Untimed);
    // 3000 on 1000 stored is a level worth 2000. The 30 s would earn 2000 in timed play, so a
    // bonus awarded by mistake would show in the total.
    ShowStat(EndParams(true, 3000, 30));
    for (const char* name : {"label_level_time", "level_time", "level_time_scores"})
        EXPECT_FALSE(Shown(name)) << name;
    EXPECT_EQ(Stat()->GetWidget("label_level_scores")->GetAnchorTop(), 245);
    EXPECT_EQ(Stat()->GetWidget("level_scores")->GetAnchorTop(), 245);
    EXPECT_EQ(Text("level_time_scores"), N(0));
    EXPECT_EQ(Text("total_scores"), N(2000 + 1000 + 2000));
    // The passed total of 3000 plus the hint bonus of 1000 and the mistake bonus of 2000.
    EXPECT_EQ(Story->GetScores(), 3000 + 3000);
    const std::string scores = Stored("highscores.dat", kHsKey);
    const std::size_t table1 = scores.find(R"(<recordtable name="1")");
    ASSERT_NE(table1, std::string::npos) << scores;
    // The search begins at table 1, so a score that had gone into table 0, which comes first,
    // would not satisfy it.
    EXPECT_NE(scores.find(R"(<param name="Score">6000</param>)", table1), std::string::npos) << scores;
    EXPECT_NE(Stored("records.dat", kLrKey).find(R"(<levelrecordtable name="1")"), std::string::npos);
}

TEST_F(LevelStatScreen, LostLevels)
{
    // Timed: only the lost view, no bonus, the story's score kept, nothing written.
    Start();
    // The level brought 3000 points over the stored 1000, yet a lost timed level gives none of
    // them to the story.
    ShowStat(EndParams(false, 4000, 300));
    EXPECT_FALSE(Stat()->GetLevelComplete());
    EXPECT_EQ(Outcome(), "lost_view");
    EXPECT_EQ(Story->GetScores(), 1000);
    // The widget exists, so an empty text means that the screen did not fill it in this case.
    EXPECT_EQ(Text("level_scores"), "");
    for (const char* file : {"highscores.dat", "records.dat", "users.dat"})
        EXPECT_FALSE(std::filesystem::exists(Engine->PrefsPath + file)) << file;
    Game->Hide(Stat(), nullptr);
    Frame();
    // The first game has to be ended here, since the next Start() replaces the pointer and
    // TearDown() ends just the game it finds there.
    Game->Done();

    // Untimed: the total without bonus goes into the story; the scores are hidden.
    Start(true, kFiveRows, pm_Untimed);
    ShowStat(EndParams(false, 4000, 300));
    EXPECT_EQ(Outcome(), "lost_view");
    // Unlike in timed play the 3000 points are kept, but without the 3000 that one hint and no
    // mistake would add to a won level.
    EXPECT_EQ(Story->GetScores(), 4000);
    // The text is set although the widget is hidden below; the two are checked apart.
    EXPECT_EQ(Text("all_scores"), N(4000));
    for (const char* name : {"label_total_scores", "total_scores", "label_level_scores", "level_scores", "all_scores"})
        EXPECT_FALSE(Shown(name)) << name;
    EXPECT_FALSE(std::filesystem::exists(Engine->PrefsPath + "highscores.dat"));
}

TEST_F(LevelStatScreen, LayoutWithoutBonusWidgetsAwardsNoBonus)
{
    Start(false);
    ShowStat(EndParams(true, 6000, 10));
    // The same 10 s, one hint and no mistake would be worth 5000 more in the full layout.
    EXPECT_EQ(Text("total_scores"), N(5000));
    EXPECT_EQ(Story->GetScores(), 6000);
}

TEST_F(LevelStatScreen, OutcomeViewPerCase)
{
    Start();
    struct TCase {
        const char* name;
        bool complete;
        TUGDTaskType type;
        const char* statistic;
        const char* task;
        const char* outcome;
    };
    // The rows also pin the order of the checks. The first one has the statistic "empty" and a
    // gift task and still gets the lost view; the second gets the final view from its statistic
    // whatever its task. A type outside the known ones gets no view.
    const TCase cases[] = {
        {"lost untimed view comes first", false, tt_Quest, "empty", "gift", "lost_view"},
        {"statistic empty", true, tt_HiddenShapes, "empty", "t", "final_view"},
        {"hidden names", true, tt_HiddenNames, "x", "t", "final_view"},
        {"identical pairs", true, tt_FindIdenticalObjects, "x", "t", "final_view"},
        {"hidden parts", true, tt_HiddenParts, "x", "t", "final_view"},
        {"quest", true, tt_Quest, "x", "first_date", "final_view"},
        {"gift quest", true, tt_Quest, "x", "the_gift_basket", "gift_view"},
        {"gift is case-sensitive", true, tt_Quest, "x", "Gift", "final_view"},
        {"unknown type", true, static_cast<TUGDTaskType>(9), "x", "t", ""},
    };
    // All cases run on one game, so the mode is switched once here. In untimed play the lost case
    // writes its total into the story as well, which the later part allows for by reading the
    // score anew.
    Story->SetPlayMode(pm_Untimed);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        IParamCollectionPtr params = EndParams(c.complete, 100, 10, c.type);
        params->Replace("level_statistic", TVariant(c.statistic));
        params->Replace("task", TVariant(c.task));
        // The gift view's template carries %resourcename%, and the scene name is what the screen
        // puts there; the check below reads it back from the created widget.
        params->Replace("scenename", TVariant("greenhouse"));
        ShowStat(params);
        EXPECT_EQ(Outcome(), c.outcome);
        if (std::string(c.outcome) == "gift_view") {
            EXPECT_EQ(Stat()->GetWidget("specific_part_group/gift_view")->GetPropertyValue("resourcename").AsString(),
                      "greenhouse");
        }
        // Each case closes the screen before the next one shows it, so the views compared are
        // those of a fresh showing and not added to earlier ones.
        Game->Hide(Stat(), nullptr);
        Frame();
    }

    // No current case: the scores, but no view.
    Story->LoadCasesFromStorage(nullptr, pm_Untimed);
    ASSERT_FALSE(Story->GetCurrentCase());
    // The showings above have moved the score, so the total is built on its present value: before
    // + 5000 makes a level worth exactly 5000. Hidden parts would get the final view if there were
    // a current case.
    const std::int32_t before = Story->GetScores();
    ShowStat(EndParams(true, before + 5000, 10, tt_HiddenParts));
    EXPECT_EQ(Outcome(), "");
    EXPECT_EQ(Text("level_scores"), N(5000));
}

TEST_F(LevelStatScreen, ParameterFailureClosesAndAShowingNeverReusesTheLastLevelsValues)
{
    Start();
    ShowStat(EndParams(true, 6000, 100));
    Game->Hide(Stat(), nullptr);
    Frame();
    // Snapshots taken after one good showing. The refused showings below must leave both files as
    // they are, so the whole texts are compared and not just single values.
    const std::string scores = Stored("highscores.dat", kHsKey);
    const std::string records = Stored("records.dat", kLrKey);
    ASSERT_FALSE(scores.empty());
    const std::int32_t stored = Story->GetScores();

    for (const char* missing : {"tasktype", "complete", "level_statistic"}) {
        SCOPED_TRACE(missing);
        IParamCollectionPtr params = EndParams(true, 9000, 10);
        params->Delete(TVariant(missing));
        Diagnostics::TCapture capture;
        // Show() itself succeeds even though a parameter is missing. The refusal appears as a
        // single diagnostic naming the parameter, and the closing is checked after the next frame.
        ASSERT_TRUE(Game->Show("GS_LevelStat", params));
        EXPECT_EQ(capture.Count(), 1) << capture.Text();
        EXPECT_TRUE(capture.Contains(missing)) << capture.Text();
        // The good showing before left the flag true, so false here proves that it was reset and
        // not carried over.
        EXPECT_FALSE(Stat()->GetLevelComplete());
        EXPECT_EQ(Outcome(), "");
        Frame();
        EXPECT_EQ(Game->GetTopGSName(), "GS_Play") << "closed through the game";
    }
    EXPECT_EQ(Story->GetScores(), stored);
    EXPECT_EQ(Stored("highscores.dat", kHsKey), scores);
    EXPECT_EQ(Stored("records.dat", kLrKey), records);

    // A value of another kind counts as missing.
    IParamCollectionPtr params = EndParams(true, 9000, 10);
    params->Replace("tasktype", TVariant("shapes"));
    {
        Diagnostics::TCapture capture;
        ShowStat(params);
        EXPECT_TRUE(capture.Contains("'tasktype' is missing or of the wrong kind")) << capture.Text();
    }
    EXPECT_EQ(Game->GetTopGSName(), "GS_Play");

    // Without story data the level score is 0 and nothing of the last level is written again.
    Game->SetParam("user_game_data", TVariant());
    ShowStat(EndParams(true, 7000, 10));
    // Without story data there is no stored score to subtract from. The level then counts as 0 and
    // not as the whole 7000.
    EXPECT_EQ(Stat()->GetLevelScore(), 0);
    EXPECT_EQ(Text("level_scores"), N(0));
    EXPECT_EQ(Outcome(), "") << "no current case without story data";
}

TEST_F(LevelStatScreen, LevelRecordKeepsTheBetterScoreAndTheShorterTime)
{
    struct TCase {
        const char* name;
        std::int32_t score, time;          // earlier record; -1 none
        std::int32_t newScore, newTime;    // this level
        std::int32_t wantScore, wantTime;
    };
    // Score and time are judged apart, each with the name of its holder. The last row settles the
    // tie: an equal result does not take over the record.
    const TCase cases[] = {
        {"none/none gives both", -1, -1, 5000, 90, 5000, 90},
        {"better and shorter kept", 6000, 80, 5000, 90, 6000, 80},
        {"worse and longer replaced", 4000, 100, 5000, 90, 5000, 90},
        {"equal kept", 5000, 90, 5000, 90, 5000, 90},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        // Asks for the record of table 0 and level 3, the one a timed game at this story level
        // updates. The screen's changes are read back below through this same object.
        ILevelRecordPtr record = Game->GetLevelRecords()->UpdateLevelRecord(nullptr, "0", 3);
        // For the "none" case the record exists but holds no values, so the screen has to treat
        // missing values as beaten.
        if (c.score >= 0) {
            record->SetIntValue("Score", c.score);
            record->SetStringValue("Scorename", "Bob");
            record->SetIntValue("time", c.time);
            record->SetStringValue("timename", "Bob");
        }
        // The 1000 that Start() stores is added back, so that the level's own points come out as
        // newScore.
        ShowStat(EndParams(true, 1000 + c.newScore, c.newTime));
        EXPECT_EQ(record->GetIntValue("Score", -1, false), c.wantScore);
        EXPECT_EQ(record->GetIntValue("time", -1, false), c.wantTime);
        // The holder stays Bob where the wanted value is the earlier one, which covers the tie
        // too. With no earlier record, -1 differs from the wanted value and Ann is expected.
        EXPECT_EQ(record->GetStringValue("Scorename", "", false), c.wantScore == c.score ? "Bob" : "Ann");
        EXPECT_EQ(record->GetStringValue("timename", "", false), c.wantTime == c.time ? "Bob" : "Ann");
        Game->Done();
        Game.reset();
        // The files are removed once the game is done, and the directory made again, so that the
        // next game does not start with this case's records.
        std::filesystem::remove_all(Engine->PrefsPath);
        std::filesystem::create_directories(Engine->PrefsPath);
    }
}

// --- The card ---------------------------------------------------------------------------------

class LevelStatCard : public LevelStatScreen {
protected:
    // The card's data: categories music, garden, kitchen; participants "ann" (chosen as given) and
    // the scene "parlour" with the objects given as name:category:width:height[:type].
    void Data(const std::string& chosen, const std::vector<std::string>& objects)
    {
        // Needs the game from Start(), since the three lists become its parameters, and must run
        // before ShowCard(), which reads them.
        auto categories = TAbstractObject::Create<TCategoryCollection>();
        categories->Load(XMLStorage::CreateStorageFromUTF8(R"(<categories>
  <category name="music" caption="Music"/><category name="garden" caption="Garden"/>
  <category name="kitchen" caption="Kitchen"/><category name="sport" caption="Sport"/>
  <category name="books" caption="Books"/><category name="travel" caption="Travel"/>
  <category name="art" caption="Art"/></categories>)"));
        auto participants = TAbstractObject::Create<TParticipantCollection>();
        participants->Load(XMLStorage::CreateStorageFromUTF8(
            R"(<participants><participant name="ann" type="client" caption="Anna" avatar="img_ann" categories=")" +
            chosen + R"("/></participants>)"));
        auto scene = TAbstractObject::Create<TSceneDef>();
        for (const std::string& text : objects) {
            TOneArrayOfString f;
            Routines::LF_Token(text, f, ':');
            // The fifth field is a type number and makes the object something other than a hidden
            // one: "twin:kitchen:30:30:1" has type 1, while "cup:kitchen:76:76" is a hidden object
            // of 76 by 76. The first four fields must be there.
            auto object = TStubSceneObjectDef::Make(f[0], f.size() > 4 ? static_cast<TSceneObjectType>(std::stoi(f[4]))
                                                                       : sot_HiddenObject,
                                                    std::stoi(f[2]), std::stoi(f[3]));
            // A lone "-" stands for an object without a category.
            object->SetCategoryName(f[1] == "-" ? "" : f[1]);
            object->SetCaptionString("cap_" + f[0]);
            scene->GetSceneObjectDefs()->Add(object);
        }
        auto ref = TAbstractObject::Create<TStatSceneRef>();
        ref->SetName("parlour");
        ref->Definition = scene;
        auto refs = TAbstractObject::Create<TStatSceneRefs>();
        refs->Add(ref);
        Game->SetParam("categories", TVariant(IInterfacePtr(ICategoryCollectionPtr(categories))));
        Game->SetParam("participants", TVariant(IInterfacePtr(IParticipantCollectionPtr(participants))));
        Game->SetParam("scene_defs", TVariant(IInterfacePtr(ISceneDefRefCollectionPtr(refs))));
    }
    void ShowCard(const std::string& names, const std::string& participant = "ann")
    {
        IParamCollectionPtr params = EndParams(true, 6000, 100);
        params->Replace("participant", TVariant(participant));
        params->Replace("scenename", TVariant("parlour"));
        params->Replace("object_names", TVariant(names));
        Random = TStrictRandom::Install();
        // The script of the two draws, as result and range: 3 out of 5 for the frame number, then
        // 11 out of 12 for the angle. The angle is the draw less 5, so 11 gives 6. The generator
        // must be in place before the showing, which makes the draws.
        Random->Draw(3, 5).Draw(11, 12);
        ShowStat(params);
    }
    // Each row's pictures as name@x,y; rows joined by " | ".
    std::string Rows()
    {
        std::string text;
        for (int row = 0; row < LevelStatRowCount; ++row) {
            IWidgetPtr widget = Stat()->GetWidget("specific_part_group/window/category_" + std::to_string(row));
            text += row ? " | " : "";
            // A missing row still leaves its separator, so the position in the text tells the row
            // number even when rows are absent.
            if (!widget)
                continue;
            IWidgetCollectionPtr children = widget->GetWidgets();
            for (int i = 0; i < children->GetCount(); ++i) {
                IWidgetPtr picture = children->GetItemsI(i);
                // The casts drop any fraction of the anchors. That row 1's anchor is really cut is
                // therefore checked through the "shifttop" property.
                text += (i ? " " : "") + picture->GetName() + "@" + std::to_string(int(picture->GetAnchorLeft())) +
                        "," + std::to_string(int(picture->GetAnchorTop()));
            }
        }
        return text;
    }
    IWidgetPtr Picture(int row, const std::string& name)
    {
        return Stat()->GetWidget("specific_part_group/window/category_" + std::to_string(row) + "/" + name);
    }
    static std::vector<std::string> Squares(int count)
    {
        std::vector<std::string> objects;
        // Without a category and with no category chosen, such objects gather in the middle row.
        for (int i = 0; i < count; ++i)
            objects.push_back("o" + std::to_string(i) + ":-:20:20");
        return objects;
    }
    static std::string Names(int count, const std::string& suffix = "")
    {
        // The list opens and closes with a semicolon, as in ";o0;o1;". The suffix adds a location
        // after the name, for example "o0/location_1", which the screen must cut off to find the
        // object.
        std::string names = ";";
        for (int i = 0; i < count; ++i)
            names += "o" + std::to_string(i) + suffix + ";";
        return names;
    }

    // The generator of the latest showing, kept so that a test can check which ranges were asked
    // for and how many draws were made.
    std::shared_ptr<TStrictRandom> Random;
};

TEST(LevelStatPictures, StepOffsetAndScale)
{
    // Up to 7 pictures the gap stays at 55; from there on it shrinks to keep the row in place and
    // fits 330 / (m - 1) rounded up: 8 pictures give 330 / 7 = 47.14, so 48. A single picture has
    // its own value, which avoids a division by 0.
    const std::pair<std::int32_t, std::int32_t> steps[] = {{1, 36}, {2, 55}, {7, 55}, {8, 48}, {9, 42},
                                                          {10, 37}, {11, 33}, {12, 30}, {0, -330}};
    for (auto [m, step] : steps)
        EXPECT_EQ(FoundObjectPictures::Step(m), step) << m;
    // The offset moves the start of the middle row left as pictures are added: 80 for 5, and 18
    // less for each further one down to -28 at 11, where it stops. The count 400 shows that it
    // does not go lower.
    EXPECT_EQ(FoundObjectPictures::MiddleRowOffset(5), 80);
    EXPECT_EQ(FoundObjectPictures::MiddleRowOffset(11), -28);
    EXPECT_EQ(FoundObjectPictures::MiddleRowOffset(12), -28);
    EXPECT_EQ(FoundObjectPictures::MiddleRowOffset(400), -28);
    EXPECT_DOUBLE_EQ(FoundObjectPictures::Scale(76, 76), 0.5);
    EXPECT_DOUBLE_EQ(FoundObjectPictures::Scale(20, 60), 0.8);
    EXPECT_DOUBLE_EQ(FoundObjectPictures::Scale(10, 10), 1.0);
    EXPECT_DOUBLE_EQ(FoundObjectPictures::Scale(0, 0), 1.0) << "no size: never enlarged, no division by 0";
    // One long side is enough to shrink a picture, even if the other is 0.
    EXPECT_DOUBLE_EQ(FoundObjectPictures::Scale(96, 0), 0.5);
}

TEST_F(LevelStatCard, CardTakesTheParticipantAndItsRandomFrame)
{
    Start();
    Data("garden;nothing;music", {});
    ShowCard(";");
    EXPECT_EQ(Random->Asked(), (std::vector<std::int32_t>{5, 12})) << "frame 0..4, then angle -5..6";
    IWidgetPtr card = Stat()->GetWidget("specific_part_group/window");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->GetPropertyValue("frame_num").AsString(), "3");
    EXPECT_EQ(card->GetPropertyValue("frame_angle").AsString(), "6");
    EXPECT_EQ(card->GetPropertyValue("avatar").AsString(), "img_ann");
    // The expected caption is taken from the participant itself, so the test does not depend on
    // how the collection turns the attribute into a text.
    EXPECT_EQ(card->GetPropertyValue("caption").AsString(),
              VarSupports<IParticipantCollection>(Game->GetParam("participants"))->GetItems(TVariant("ann"))->GetCaption());
    // The card receives the category's caption, while the slots below hold its name.
    EXPECT_EQ(card->GetPropertyValue("category0").AsString(), "Garden");
    const auto& slots = Stat()->GetChosenCategories();
    EXPECT_EQ(slots[0], "garden");
    EXPECT_EQ(slots[1], "") << "a piece naming no category leaves its slot empty";
    EXPECT_EQ(slots[2], "music");

    // A fresh draw per card: the lowest angle.
    Game->Hide(Stat(), nullptr);
    Frame();
    Random = TStrictRandom::Install();
    Random->Draw(0, 5).Draw(0, 12);
    // ShowCard() would install its own script of 3 and 11, so the parameters are built here by
    // hand to keep the two zero draws.
    ShowStat([&] {
        IParamCollectionPtr params = EndParams(true, 6000, 100);
        params->Replace("participant", TVariant("ann"));
        return params;
    }());
    EXPECT_EQ(Stat()->GetWidget("specific_part_group/window")->GetPropertyValue("frame_angle").AsString(), "-5");

    // An unknown participant gets no card.
    Game->Hide(Stat(), nullptr);
    Frame();
    ShowCard(";o1;", "nobody");
    // The participant is looked up before the frame is drawn, so neither of the two prepared draws
    // is used. No final view takes the card's place either, although a level with an empty
    // participant name gets one.
    EXPECT_EQ(Random->Drawn(), 0);
    EXPECT_EQ(Outcome(), "");
}

TEST_F(LevelStatCard, PicturesWithoutCategoriesGoToTheMiddleRow)
{
    // The first position is the usual left edge of 80 plus the middle row's offset: 80 + 80 = 160
    // for 5 pictures, 80 + 26 = 106 for 8 and 80 - 28 = 52 for 12.
    const struct {
        int count;
        std::int32_t first, step;
    } cases[] = {{5, 160, 55}, {8, 106, 48}, {12, 52, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        Start();
        Data("", Squares(c.count));
        ShowCard(Names(c.count, "/location_1"));
        IWidgetCollectionPtr row = Stat()->GetWidget("specific_part_group/window/category_2")->GetWidgets();
        ASSERT_EQ(row->GetCount(), c.count) << Rows();
        for (int i = 0; i < c.count; ++i) {
            IWidgetPtr picture = row->GetItemsI(i);
            EXPECT_EQ(picture->GetName(), "o" + std::to_string(i));
            EXPECT_EQ(picture->GetAnchorLeft(), c.first + i * c.step);
            EXPECT_EQ(picture->GetAnchorTop(), 110);
            // The last picture of a row carries the mask widget and the others an empty value, so
            // the mark depends on the number of pictures placed.
            EXPECT_EQ(picture->GetPropertyValue("maskwidget").AsString(), i + 1 == c.count ? "image_normal" : "");
        }
        Game->Done();
        Game.reset();
    }
}

TEST_F(LevelStatCard, PicturesByCategoryAndTheirParameters)
{
    Start();
    // Music then kitchen chosen: kitchen's three objects in row 1; the object without a category
    // goes to the first empty slot (row 2); other types, unchosen categories and a category named in
    // another case take no part.
    Data("music;kitchen", {"cup:kitchen:76:76", "pan:kitchen:20:60", "jar:kitchen:10:10", "lute:music:40:40",
                           "pen:-:30:30", "vase:garden:30:30", "twin:kitchen:30:30:1", "bell:Kitchen:30:30"});
    // Names are cut at the first slash, so "jar/l2/x" finds "jar". "ghost" is not in the scene and
    // is passed over like the objects that take no part.
    ShowCard(";cup/l1;pan;jar/l2/x;lute;pen;vase;twin;bell;ghost;");
    // Kitchen's three pictures stand 55 apart: 80, 135, 190. The pen starts at 80 and not at the
    // shifted 160, since the middle row's offset applies when no category is chosen.
    EXPECT_EQ(Rows(), "lute@80,10 | cup@80,60 pan@135,60 jar@190,60 | pen@80,110 |  | ");
    IWidgetPtr cup = Picture(1, "cup");
    EXPECT_EQ(cup->GetPropertyValue("zoom").AsString(), "0.5");
    EXPECT_EQ(cup->GetPropertyValue("zoom2").AsString(), "1");
    EXPECT_EQ(cup->GetPropertyValue("shiftleft").AsString(), "-435");
    EXPECT_EQ(cup->GetPropertyValue("shifttop").AsString(), "220") << "the row's anchor cut toward zero";
    EXPECT_EQ(cup->GetPropertyValue("caption").AsString(), "cap_cup");
    EXPECT_EQ(Picture(1, "pan")->GetPropertyValue("zoom").AsString(), "0.8");
    EXPECT_EQ(Picture(1, "jar")->GetPropertyValue("zoom").AsString(), "1");
    for (auto [row, name] : {std::pair{0, "lute"}, {1, "jar"}, {2, "pen"}})
        EXPECT_EQ(Picture(row, name)->GetPropertyValue("maskwidget").AsString(), "image_normal") << name;
    EXPECT_EQ(Picture(1, "cup")->GetPropertyValue("maskwidget").AsString(), "");
}

TEST_F(LevelStatCard, SevenCategoriesFillFiveSlotsAndAMissingRowSkipsItsPictures)
{
    // The card has the first row and no others, so a category can hold a slot and still have no
    // place for its pictures.
    Start(true, R"(<widget type="group_widget" name="category_0" visible="yes" anchor_top="10"><widgets/></widget>)");
    Data("music;garden;kitchen;sport;books;travel;art", {"lute:music:30:30", "rake:garden:30:30", "map:travel:30:30"});
    Diagnostics::TCapture capture;
    ShowCard(";lute;rake;map;");
    const auto& slots = Stat()->GetChosenCategories();
    // Five slots take the first five names in order, which makes "books" the last; "travel" and
    // "art" fall away.
    EXPECT_EQ(slots[4], "books");
    EXPECT_EQ(Rows(), "lute@80,10 |  |  |  | ") << "no row 1 on this card; travel has no slot";
    EXPECT_EQ(Picture(0, "lute")->GetPropertyValue("maskwidget").AsString(), "image_normal");
    // A picture without a row or a slot is a normal case and reports nothing. The capture starts
    // before the showing so that it would see a message from it.
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
