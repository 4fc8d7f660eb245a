// The campaign map on the demo: opened from the main menu's map button, it shows the current
// stage's tasks with their counts, plays a level on top of itself and settles it; the map and the
// diary, used in turn in one run, keep each other's progress, as "users.dat" shows after each step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/TitleConstants.h"
#include "diary/Velmora2GameScreenDiary.h"
#include "diary/Velmora2GameScreenSelectTask.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/files/Cipher.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/text/Utf8.h"
#include "framework/GameInterfaces.h"
#include "framework/HighScores.h"
#include "framework/PreferenceFiles.h"
#include "framework/UserProfile.h"
#include "model/UserGameData.h"
#include "play/Velmora2GameScreenGame.h"
#include "tests/app/DemoRunTest.h"
#include "tests/app/FrameInk.h"
#include "tests/app/GlyphInk.h"
#include "tests/app/PlayClicks.h"
#include "tests/app/StoryFinale.h"
#include "tests/app/StoryPlay.h"

namespace {

class DemoSelectTask : public TDemoRunTest {
protected:
    void SetUp() override
    {
        TDemoRunTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(Run->Start());
        ASSERT_TRUE(Settled("GS_Main"));
        MakeCurrentPlayer("Ann");
    }
    // On top in its normal state, then twenty frames more.
    bool Settled(const std::string& name)
    {
        const bool reached = Run->FramesUntil([&] {
            const auto screen = std::dynamic_pointer_cast<TGameScreen>(Run->Screen(name));
            return Run->Top() == name && screen && screen->GetState() == gss_Normal;
        }, 1500);
        Run->Frames(20);
        return reached;
    }
    // A new run in that language on the same preferences, settled on the main menu.
    void StartOnMainMenu(const std::string& language)
    {
        Run.reset();
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), language);
        ASSERT_TRUE(Run->Start());
        ASSERT_TRUE(Settled("GS_Main"));
    }
    // A new run in that language, the player made current, on the map.
    void OpenMapAs(const std::string& language, const std::string& player)
    {
        ASSERT_NO_FATAL_FAILURE(StartOnMainMenu(language));
        MakeCurrentPlayer(player);
        OpenMap();
    }
    std::shared_ptr<TVelmora2GameScreenSelectTask> Map()
    {
        return std::dynamic_pointer_cast<TVelmora2GameScreenSelectTask>(Run->Screen("GS_SelectTask"));
    }
    std::shared_ptr<TVelmora2GameScreenDiary> Diary()
    {
        return std::dynamic_pointer_cast<TVelmora2GameScreenDiary>(Run->Screen("GS_Diary"));
    }
    std::shared_ptr<TVelmora2GameScreenGame> Play()
    {
        return std::dynamic_pointer_cast<TVelmora2GameScreenGame>(Run->Screen("GS_Game"));
    }
    void OpenMap()
    {
        Run->ClickWidget("button_map");
        ASSERT_TRUE(Settled("GS_SelectTask"));
        ASSERT_TRUE(Map()->GetUserGameData());
    }
    void ShowDiary()
    {
        auto params = TAbstractObject::Create<TParamCollection>();
        params->Replace("show_diary", TVariant(std::int8_t{1}));
        params->Replace("tab", TVariant(std::int8_t{-1}));
        ASSERT_TRUE(Run->Game()->Show("GS_Diary", params));
        ASSERT_TRUE(Settled("GS_Diary"));
    }
    void BackToMain()
    {
        Run->ClickWidget("button_back");
        ASSERT_TRUE(Settled("GS_Main"));
    }
    // The map's start button plays the current task; the level is won and its statistics closed,
    // which brings the map back.
    void WinOnMap(const std::string& task)
    {
        ASSERT_EQ(Map()->GetCurrentTaskName(), task);
        Run->ClickWidget("button_start");
        ASSERT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Game" && Play()->GetLevelStarted(); }, 1500));
        EXPECT_EQ(Run->Game()->GetStack()->IndexByKey("GS_SelectTask"), Run->Game()->GetStack()->GetCount() - 2)
            << "the level plays on top of the map";
        EXPECT_EQ(Play()->GetUGDTask()->GetName(), task);
        ASSERT_TRUE(Run->FramesUntil([&] {
            return Run->Settled("GS_Game") && !Run->Widget("GS_Game", "animation_group/start_level_anim") &&
                   !Play()->GetPaused();
        }));
        Play()->WinTask();
        ASSERT_TRUE(Settled("GS_LevelStat"));
        Run->ClickWidget("button_close");
        ASSERT_TRUE(Settled("GS_SelectTask"));
    }
    // The map's start button pressed; frames until its level runs, past its start animation.
    void StartOnMap()
    {
        Run->ClickWidget("button_start");
        ASSERT_TRUE(Run->FramesUntil([&] {
            return Run->Top() == "GS_Game" && Play()->GetLevelStarted() && Run->Settled("GS_Game") &&
                   !Run->Widget("GS_Game", "animation_group/start_level_anim") && !Play()->GetPaused();
        }, 1500));
    }
    // The same, the level won by clicking its objects where they are drawn.
    void WinOnMapByClicks(const std::string& task)
    {
        ASSERT_EQ(Map()->GetCurrentTaskName(), task);
        StartOnMap();
        if (HasFatalFailure())
            return;
        if (Play()->GetQuestShown())
            Run->QueueClick(TPoint{512, 300});
        ASSERT_TRUE(Run->FramesUntil([&] { return !Play()->GetQuestShown() && Run->InputDone(); }, 100));
        ASSERT_EQ(PlayClicksUntilWon(*Run, {"objects_group"}), "");
        ASSERT_TRUE(Settled("GS_LevelStat"));
        Run->ClickWidget("button_close");
        ASSERT_TRUE(Settled("GS_SelectTask"));
    }
    // A player's story as "users.dat" holds it, deciphered.
    IUserGameDataPtr Stored(const std::string& player = "Ann")
    {
        std::string text;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_prefs.Path())) {
            if (entry.path().filename() != "users.dat")
                continue;
            std::ifstream file(entry.path(), std::ios::binary);
            std::ostringstream content;
            content << file.rdbuf();
            text = TCipher_Xtea(std::string(VL2_UserProfilesKey)).CodeString(content.str(), paDecode, SF_Hex);
        }
        auto profiles = TAbstractObject::Create<TUserProfileCollection>();
        TPreferenceFile::LoadObject(profiles, XMLStorage::CreateStorageFromUTF8(text), "users.dat");
        auto data = TAbstractObject::Create<TUserGameData>();
        data->Init(profiles->GetItems(TVariant(player)));
        return data;
    }
    // The drawn pixel at a widget's centre is that colour (each channel within 8).
    bool DrawnAt(const std::string& path, std::uint32_t rgb)
    {
        const TPoint centre = Run->Centre("labels_group/" + path);
        const TRGBQuad p = Run->Pixel(centre.X, centre.Y);
        const auto near = [](int a, int b) { return a - b <= 8 && b - a <= 8; };
        return near(p.rgbRed, int(rgb >> 16 & 0xFF)) && near(p.rgbGreen, int(rgb >> 8 & 0xFF)) &&
               near(p.rgbBlue, int(rgb & 0xFF));
    }
    // The text a widget of the map shows.
    std::string MapText(const std::string& path)
    {
        const IWidgetPtr widget = Run->Widget("GS_SelectTask", path);
        return widget ? UTF8Encode(widget->GetPropertyValue("text").AsWideString()) : "(missing " + path + ")";
    }
    // The text of a label's text widget, when the frame shows every glyph of it; the missing glyph otherwise.
    std::string Shows(const std::string& path)
    {
        const IWidgetPtr widget = Run->Widget("GS_SelectTask", "labels_group/" + path);
        if (!widget || !widget->GetVisible())
            return "(not shown: " + path + ")";
        const std::string hidden = HiddenGlyph(*Run, widget);
        return hidden.empty() ? MapText("labels_group/" + path) : path + ": " + hidden;
    }
    // A task's count tag as the frame shows it, its number and its "+"; empty when no tag shows.
    std::string Tag(const std::string& task)
    {
        const std::string tag = "label_" + task + "/task_label_active";
        const IWidgetPtr widget = Run->Widget("GS_SelectTask", "labels_group/" + tag);
        if (!widget || !widget->GetVisible())
            return "";
        std::string shown;
        for (const char* part : {"/count_text", "/count_more"})
            shown += FrameInk(*Run, "GS_SelectTask", "labels_group/" + tag + part) > 10 ? MapText("labels_group/" + tag + part)
                                                                                     : std::string("(no ink)");
        return shown;
    }
    // The map's story moved on to that stage of that case: the cases, stages and tasks before it done,
    // its start screens, its case choice and its stage's own level start left out, and so are each of
    // its tasks' start screen and scene choice.
    void MoveMapStoryTo(const std::string& caseName, const std::string& stageName)
    {
        const IUserGameDataPtr story = Map()->GetUserGameData();
        const IUGDCaseCollectionPtr cases = story->GetCases();
        for (int i = 0; i < cases->GetCount(); ++i) {
            const IUGDCasePtr storyCase = cases->GetItems(TVariant(std::int32_t{i}));
            storyCase->SetParam("select_case_names", TVariant(""));
            const bool before = storyCase->GetName() != caseName;
            for (int j = 0; j < storyCase->GetStages()->GetCount(); ++j) {
                const IUGDStagePtr stage = storyCase->GetStages()->GetItems(TVariant(std::int32_t{j}));
                if (!before && stage->GetName() == stageName) {
                    stage->SetParam("show_start_screen", TVariant("no"));
                    stage->SetParam("no_map_on_stage", TVariant("no"));
                    for (int k = 0; k < stage->GetTasks()->GetCount(); ++k) {
                        const IUGDTaskPtr task = stage->GetTasks()->GetItems(TVariant(std::int32_t{k}));
                        task->SetParam("show_start_screen", TVariant("no"));
                        task->SetParam("select_scene_names", TVariant(""));
                    }
                    break;
                }
                stage->SetCompleted(true);
                for (int k = 0; k < stage->GetTasks()->GetCount(); ++k)
                    stage->GetTasks()->GetItems(TVariant(std::int32_t{k}))->SetCompleted(true);
            }
            if (!before) {
                storyCase->SetParam("currentstage", TVariant(stageName));
                break;
            }
            storyCase->SetCompleted(true);
        }
        story->SetParam("currentcase", TVariant(caseName));
    }
    static bool Done(const IUserGameDataPtr& data, const std::string& stage, const std::string& task)
    {
        const IUGDCasePtr storyCase = data && data->GetCases() ? data->GetCases()->GetItems(TVariant("first_case")) : nullptr;
        const IUGDStagePtr node = storyCase ? storyCase->GetStages()->GetItems(TVariant(stage)) : nullptr;
        const IUGDTaskPtr item = node ? node->GetTasks()->GetItems(TVariant(task)) : nullptr;
        return item && item->GetCompleted();
    }

};

TEST_F(DemoSelectTask, TheMapShowsTheStageStartsItsLevelsOnTopAndSettlesThem)
{
    Diagnostics::TCapture capture;
    OpenMap();
    ASSERT_FALSE(HasFatalFailure());
    for (const char* label : {"label_shapes_timed", "label_names_list", "label_identical_pairs", "sel_shapes_timed"})
        EXPECT_TRUE(Run->Widget("GS_SelectTask", std::string("labels_group/") + label)) << label;
    // The case and the stage by their names, the tasks by their captions.
    EXPECT_EQ(MapText("current_level_caption"), "first_case - stage_one");
    // The story's identifiers are not drawn: the band shows the language's heading instead.
    EXPECT_FALSE(Run->Widget("GS_SelectTask", "current_level_caption")->GetVisible());
    EXPECT_EQ(MapText("map_heading"), "The garden map: click a task to pick it, click the picked one to play it");
    EXPECT_GT(FrameInk(*Run, "GS_SelectTask", "map_heading"), 40) << "the heading is drawn";
    EXPECT_EQ(MapText("labels_group/label_names_list/caption"), "Parlour list");
    EXPECT_EQ(MapText("labels_group/sel_shapes_timed/caption"), "Anna's parlour");
    EXPECT_EQ(Run->Widget("GS_SelectTask", "labels_group/label_identical_pairs")->GetAnchorLeft(), 250);
    EXPECT_GT(FrameInk(*Run, "GS_SelectTask", "labels_group/label_names_list/caption"), 40) << "the caption is drawn";
    WinOnMap("shapes_timed");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Map()->GetCurrentTaskName(), "identical_pairs");
    EXPECT_EQ(Map()->GetUserGameData()->GetLevel(), 1);
    EXPECT_TRUE(Run->Widget("GS_SelectTask", "labels_group/sel_identical_pairs"));
    EXPECT_FALSE(Run->Widget("GS_SelectTask", "black_screen")->GetVisible());
    // The won task keeps its plain label, named by its caption like every other.
    EXPECT_EQ(MapText("labels_group/label_shapes_timed/caption"), "Anna's parlour");
    EXPECT_GT(FrameInk(*Run, "GS_SelectTask", "labels_group/label_shapes_timed/caption"), 40);
    // A click on another label picks it.
    Run->ClickWidget("labels_group/label_names_list");
    Run->Frames(2);
    EXPECT_EQ(Map()->GetCurrentTaskName(), "names_list");
    BackToMain();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Run->Game()->GetParam("user_game_data").IsNull());
    EXPECT_TRUE(Done(Stored(), "stage_one", "shapes_timed"));
    EXPECT_EQ(capture.Text(), "");
}

// The map's drawn frame: a task's count tag shows whole beside the picked label, which stands over
// that task's plain label; and a level started from the map covers the map from its first frame,
// so none of the map's buttons shows through the level's panel as it comes in.
TEST_F(DemoSelectTask, TheCountTagShowsWholeAndTheLevelCoversTheMapFromItsFirstFrame)
{
    Diagnostics::TCapture capture;
    OpenMap();
    ASSERT_FALSE(HasFatalFailure());
    // A level of the first task left with seven objects to find, the map shown again.
    Map()->GetUserGameData()->GetCurrentCase()->GetCurrentStage()->GetTasks()->GetItems(TVariant("shapes_timed"))
        ->SetParam("objects_left_count", TVariant(std::int32_t{7}));
    BackToMain();
    ASSERT_FALSE(HasFatalFailure());
    OpenMap();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Map()->GetCurrentTaskName(), "shapes_timed");
    const IWidgetPtr tag = Run->Widget("GS_SelectTask", "labels_group/label_shapes_timed/task_label_active");
    ASSERT_TRUE(tag && tag->GetVisible());
    EXPECT_EQ(MapText("labels_group/label_shapes_timed/task_label_active/count_text"), "7");
    const TPoint centre = WidgetScreenCentre(tag);
    int badge = 0, other = 0;
    for (int y = centre.Y - tag->GetHeight() / 2; y < centre.Y + tag->GetHeight() / 2; ++y)
        for (int x = centre.X - tag->GetWidth() / 2; x < centre.X + tag->GetWidth() / 2; ++x) {
            const TRGBQuad p = Run->Pixel(x, y);
            // The picked label's orange over the tag.
            (p.rgbRed == 0xB5 && p.rgbGreen == 0x56 && p.rgbBlue == 0x2C ? other : badge) += 1;
        }
    EXPECT_EQ(other, 0) << "tag pixels under the picked label, of " << badge + other;
    EXPECT_GT(FrameInk(*Run, "GS_SelectTask", "labels_group/label_shapes_timed/task_label_active/count_text"), 10);


    // The map's bright button pixels, then every frame of the play screen's show effect.
    std::vector<std::pair<TPoint, TRGBQuad>> buttons;
    for (const char* name : {"button_start", "button_back"}) {
        const IWidgetPtr button = Run->Widget("GS_SelectTask", name);
        const TPoint middle = WidgetScreenCentre(button);
        for (int y = middle.Y - button->GetHeight() / 2; y < middle.Y + button->GetHeight() / 2; ++y)
            for (int x = middle.X - button->GetWidth() / 2; x < middle.X + button->GetWidth() / 2; ++x)
                if (const TRGBQuad p = Run->Pixel(x, y); p.rgbRed + p.rgbGreen + p.rgbBlue > 300)
                    buttons.push_back({TPoint{x, y}, p});
    }
    ASSERT_GT(buttons.size(), 1000u);
    Run->ClickWidget("button_start");
    // A few of the map's pixels match the level's by chance; a see-through level shows most of them.
    const auto play = [&] { return std::dynamic_pointer_cast<TGameScreen>(Run->Screen("GS_Game")); };
    int frames = 0;
    for (; frames < 100 && (frames == 0 || play()->GetState() != gss_Normal); ++frames) {
        Run->Frame(20);
        int shown = 0;
        for (const auto& [at, was] : buttons) {
            const TRGBQuad p = Run->Pixel(at.X, at.Y);
            shown += std::abs(p.rgbRed - was.rgbRed) + std::abs(p.rgbGreen - was.rgbGreen) +
                         std::abs(p.rgbBlue - was.rgbBlue) < 90;
        }
        EXPECT_LT(shown, static_cast<int>(buttons.size() / 20))
            << "frame " << frames << " on " << Run->Top() << ": the map's buttons show through";
    }
    EXPECT_GT(frames, 5) << "the play screen's show effect was watched";
    EXPECT_LT(frames, 100);
    EXPECT_EQ(capture.Text(), "");
}

// A new player's first level played from the map holds the task's objects: the panel draws them and
// the level goes on until they are found.
TEST_F(DemoSelectTask, ANewPlayersFirstLevelFromTheMapHasTheTasksObjects)
{
    OpenMap();
    ASSERT_FALSE(HasFatalFailure());
    Run->ClickWidget("button_start");
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Game" && Play()->GetLevelStarted(); }, 1500));
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->Settled("GS_Game") && !Play()->GetPaused(); }, 1500));
    Run->Frames(100);
    EXPECT_EQ(Run->Top(), "GS_Game") << "the level ended by itself";
    EXPECT_EQ(UTF8Encode(Run->Widget("GS_Game", "ui_group/ui_objects_count_text")->GetPropertyValue("text").AsWideString()),
              "10");
    // The shapes on the panel's dark inside (x 100 to 852, y 678 to 764).
    int ink = 0;
    for (int y = 678; y < 764; y += 2)
        for (int x = 100; x < 852; x += 2) {
            const TRGBQuad p = Run->Pixel(x, y);
            ink += std::abs(p.rgbRed - 0x1E) + std::abs(p.rgbGreen - 0x1A) + std::abs(p.rgbBlue - 0x16) > 60;
        }
    EXPECT_GT(ink, 500) << "the panel draws the shapes";
}

TEST_F(DemoSelectTask, TheMapNamesTheTasksInTheLanguageAndTheStageByItsName)
{
    ASSERT_NO_FATAL_FAILURE(StartOnMainMenu("de"));
    OpenMap();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(MapText("current_level_caption"), "first_case - stage_one") << "names are no language's";
    EXPECT_EQ(MapText("map_heading"), "Die Gartenkarte: Klick wählt eine Aufgabe, Klick auf die gewählte spielt sie");
    EXPECT_GT(FrameInk(*Run, "GS_SelectTask", "map_heading"), 40) << "the heading is drawn";
    EXPECT_EQ(MapText("labels_group/label_identical_pairs/caption"), "Zwillingspaare");
    EXPECT_EQ(MapText("labels_group/sel_shapes_timed/caption"), "Annas Salon");
    EXPECT_GT(FrameInk(*Run, "GS_SelectTask", "labels_group/sel_shapes_timed/caption"), 40) << "the caption is drawn";
}

// Every task of the day says on the drawn map whether it is open: the plain labels' second line
// reads open until the task's level is won, then that nothing is left to find, and the picked label
// and the tag count the things its level sets to find, as the least there are: a level left midway
// starts afresh, whole.
TEST_F(DemoSelectTask, EachLabelSaysWhetherItsTaskIsOpenOrDone)
{
    struct TCase {
        const char* language;
        const char* player;
        const char* open;
        const char* done;
        const char* left;
    };
    for (const TCase& c : {TCase{"en", "Ann", "To do", "Nothing left to find", "10 or more to find"},
                           TCase{"de", "Bea", "Offen", "Nichts mehr übrig", "10 oder mehr übrig"}}) {
        SCOPED_TRACE(c.language);
        ASSERT_NO_FATAL_FAILURE(OpenMapAs(c.language, c.player));
        // The map has no People page: it says where a client's match is asked.
        EXPECT_EQ(HiddenGlyph(*Run, Run->Widget("GS_SelectTask", "map_note")), "");
        // The picked task's own plain label lies under the picked one.
        EXPECT_EQ(Shows("label_names_list/state"), c.open);
        EXPECT_EQ(Shows("label_identical_pairs/state"), c.open);
        EXPECT_EQ(Shows("sel_shapes_timed/objects_left"), c.left);
        EXPECT_EQ(Tag("names_list"), "10+") << "the list's ten names";
        WinOnMapByClicks("shapes_timed");
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Shows("label_shapes_timed/state"), c.done);
        EXPECT_EQ(Shows("label_names_list/state"), c.open);
        EXPECT_EQ(Tag("shapes_timed"), "") << "a won task counts nothing";
        BackToMain();
        ASSERT_FALSE(HasFatalFailure());
    }
}

// Every count the map gives a task before its first try is at most what its level then sets to
// find, as the frame shows both: the picked label's line and the tag on the map, the counter in the
// level. A task with nothing to find gives none and is not said to be done.
TEST_F(DemoSelectTask, EveryCountOnTheMapBeforeAFirstTryIsAtMostWhatItsLevelSets)
{
    struct TCase {
        const char* storyCase;
        const char* stage;
        const char* task;
    };
    const TCase cases[] = {
        {"first_case", "stage_one", "shapes_timed"},     {"first_case", "stage_one", "identical_pairs"},
        {"first_case", "stage_one", "names_list"},       {"first_case", "stage_two", "parts_mend"},
        {"first_case", "stage_two", "quest_greenhouse"}, {"first_case", "stage_two", "gift_basket"},
        {"first_case", "stage_two", "short_dash"},       {"first_case", "stage_three", "letters_start"},
        {"first_case", "stage_three", "pick_room"},      {"stylist_case", "stylist_stage", "stylist_shapes"},
        {"games_case", "games_stage", "games_room_a"},   {"games_case", "games_stage", "games_room_b"},
        {"games_case", "games_stage", "games_room_c"},   {"games_case", "games_stage", "games_room_d"},
        {"third_case", "garden_stage", "garden_shapes"},
    };
    int player = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.task);
        // A new player's first map, then the story moved on to the task's stage.
        MakeCurrentPlayer("Tester" + std::to_string(++player));
        OpenMap();
        ASSERT_FALSE(HasFatalFailure());
        MoveMapStoryTo(c.storyCase, c.stage);
        BackToMain();
        OpenMap();
        ASSERT_FALSE(HasFatalFailure());
        if (Map()->GetCurrentTaskName() != c.task) {
            Run->ClickWidget("labels_group/label_" + std::string(c.task));
            Run->Frames(2);
        }
        ASSERT_EQ(Map()->GetCurrentTaskName(), c.task);
        const std::string line = Shows("sel_" + std::string(c.task) + "/objects_left");
        const std::string tag = Tag(c.task);
        const int count = std::atoi(line.c_str());
        EXPECT_GT(count, 0) << line;
        EXPECT_EQ(line, std::to_string(count) + " or more to find");
        EXPECT_EQ(tag, std::to_string(count) + "+");
        StartOnMap();
        ASSERT_FALSE(HasFatalFailure());
        const IWidgetPtr counter = Run->Widget("GS_Game", "ui_group/ui_objects_count_text");
        ASSERT_TRUE(counter);
        EXPECT_GT(FrameInk(*Run, counter), 0) << "the level's counter is drawn";
        EXPECT_GE(std::atoi(UTF8Encode(counter->GetPropertyValue("text").AsWideString()).c_str()), count);
        // A new run for the next player: the level is left as it stands.
        ASSERT_NO_FATAL_FAILURE(StartOnMainMenu("en"));
    }
}

// The cellar's task has no level: it is open in the diary, and the map, on the stage's first show
// and on a later one, never says it is done nor gives it a count, picked or not.
TEST_F(DemoSelectTask, TheCellarWithNothingToFindIsNeverSaidDoneWhileOpen)
{
    ASSERT_NO_FATAL_FAILURE(OpenMapAs("de", "Bea"));
    MoveMapStoryTo("first_case", "stage_three");
    BackToMain();
    ASSERT_FALSE(HasFatalFailure());
    ShowDiary();
    ASSERT_FALSE(HasFatalFailure());
    const IUGDTaskPtr cellar = Diary()->GetUserGameData()->GetCurrentCase()->GetCurrentStage()->GetTasks()->GetItems(
        TVariant("lost_room"));
    ASSERT_TRUE(cellar);
    EXPECT_FALSE(cellar->GetCompleted()) << "open in the diary";
    BackToMain();
    ASSERT_FALSE(HasFatalFailure());
    for (int show = 0; show < 2; ++show) {
        SCOPED_TRACE(show);
        OpenMap();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Shows("label_lost_room/state"), "Nichts mehr übrig");
        EXPECT_EQ(Tag("lost_room"), "");
        Run->ClickWidget("labels_group/label_lost_room");
        Run->Frames(2);
        ASSERT_EQ(Map()->GetCurrentTaskName(), "lost_room");
        EXPECT_FALSE(Run->Widget("GS_SelectTask", "labels_group/sel_lost_room/objects_left")->GetVisible());
        EXPECT_EQ(Shows("label_letters_start/state"), "Offen");
        BackToMain();
        ASSERT_FALSE(HasFatalFailure());
    }
}

// After the story's end the map shows the story begun again: day one's tasks open, each count at
// most what its level sets, the names list's tag no more than the names the list then holds, and a
// line that says a story over begins again here.
TEST_F(DemoSelectTask, AfterTheStorysEndTheMapSaysANewOneHasBegunAndCountsTruly)
{
    ShowDiary();
    ASSERT_FALSE(HasFatalFailure());
    MoveStoryToItsFinale(Diary()->GetUserGameData());
    BackToMain();
    ASSERT_FALSE(HasFatalFailure());
    ShowDiary();
    ASSERT_FALSE(HasFatalFailure());
    const IWidgetPtr skip = Run->Widget("GS_Diary", "page_voodoo/button_skip_finale");
    ASSERT_TRUE(Run->FramesUntil([&] { return skip && skip->GetVisible(); }, 100));
    Run->ClickWidget("page_voodoo/button_skip_finale");
    ASSERT_TRUE(Settled("GS_Comics_final"));
    Run->ClickWidget("button_close");
    ASSERT_TRUE(Settled("GS_Main"));

    OpenMap();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(MapText("map_story_note"), "When the story is over, a new one begins here on day one.");
    EXPECT_EQ(HiddenGlyph(*Run, Run->Widget("GS_SelectTask", "map_story_note")), "");
    EXPECT_EQ(Map()->GetCurrentTaskName(), "shapes_timed");
    EXPECT_EQ(Shows("sel_shapes_timed/objects_left"), "10 or more to find");
    EXPECT_EQ(Shows("label_names_list/state"), "To do");
    EXPECT_EQ(Tag("names_list"), "10+");
    // The names list's level: its counter and its list hold the ten names.
    Run->ClickWidget("labels_group/label_names_list");
    Run->Frames(2);
    ASSERT_EQ(Map()->GetCurrentTaskName(), "names_list");
    StartOnMap();
    ASSERT_FALSE(HasFatalFailure());
    const IWidgetPtr counter = Run->Widget("GS_Game", "ui_group/ui_objects_count_text");
    ASSERT_TRUE(counter);
    EXPECT_GT(FrameInk(*Run, counter), 0);
    EXPECT_EQ(UTF8Encode(counter->GetPropertyValue("text").AsWideString()), "10");
}

// What the map's heading says a click does, it does: a click on a task's label picks it, a click on the
// picked label plays it at once, the first show's picked label included. The plain final view of the
// statistics then says the task is complete, as the frame shows it, after a level early in the story and
// after the story's last, which ends it; in both languages. The high-score record of the early level
// holds the progress count as the level began, and the won task adds 1 to it.
TEST_F(DemoSelectTask, TheHeadingsClicksDoWhatItSaysAndTheFinalViewHoldsMidStoryAndAtTheEnd)
{
    struct TCase {
        const char* language;
        const char* player;
        const char* heading;
        const char* solved;
    };
    for (const TCase& c :
         {TCase{"en", "Ann", "The garden map: click a task to pick it, click the picked one to play it",
                "Task complete: your diary ticks it off."},
          TCase{"de", "Bea", "Die Gartenkarte: Klick wählt eine Aufgabe, Klick auf die gewählte spielt sie",
                "Aufgabe erledigt: im Tagebuch abgehakt."}}) {
        SCOPED_TRACE(c.language);
        ASSERT_NO_FATAL_FAILURE(OpenMapAs(c.language, c.player));
        EXPECT_EQ(MapText("map_heading"), c.heading);
        EXPECT_EQ(HiddenGlyph(*Run, Run->Widget("GS_SelectTask", "map_heading")), "");
        // The statistics' plain final view, its line whole on the frame.
        const auto finalLine = [&] {
            const IWidgetPtr line = Run->Widget("GS_LevelStat", "specific_part_group/final_view/text");
            if (!line || !line->GetVisible())
                return std::string("(no final view)");
            const std::string hidden = HiddenGlyph(*Run, line);
            return hidden.empty() ? UTF8Encode(line->GetPropertyValue("text").AsWideString()) : hidden;
        };
        // The progress the player's best record in the table of the map's mode holds; -1 without one.
        const auto recordedProgress = [&] {
            const IRecordCollectionPtr records = Run->Game()->GetHighScores()->GetRecordTables()->GetItems(
                TVariant(std::to_string(static_cast<int>(Map()->GetUserGameData()->GetPlayMode()))))->GetRecords();
            for (std::int32_t i = 0; i < records->GetCount(); ++i) {
                const IParamCollectionPtr record = records->GetItems(TVariant(i))->GetParams();
                if (VarToStr(record->GetParamValue("Player", TVariant(""))) == c.player)
                    return std::atoi(VarToStr(record->GetParamValue("Level", TVariant("-1"))).c_str());
            }
            return -1;
        };
        // A level's objects clicked where they are drawn, past its quest's card.
        const auto winByClicks = [&](const std::vector<std::string>& groups) {
            ASSERT_TRUE(Run->FramesUntil([&] {
                return Run->Settled("GS_Game") && !Run->Widget("GS_Game", "animation_group/start_level_anim") &&
                       !Play()->GetPaused();
            }, 1500));
            if (Play()->GetQuestShown())
                Run->QueueClick(TPoint{512, 300});
            ASSERT_TRUE(Run->FramesUntil([&] { return !Play()->GetQuestShown() && Run->InputDone(); }, 100));
            ASSERT_EQ(PlayClicksUntilWon(*Run, groups), "");
            ASSERT_TRUE(Settled("GS_LevelStat"));
        };

        // Early in the story: a first click on another task's label picks it and stays on the map, a
        // click on the picked label plays it.
        ASSERT_EQ(Map()->GetCurrentTaskName(), "shapes_timed");
        Run->ClickWidget("labels_group/label_identical_pairs");
        Run->Frames(5);
        EXPECT_EQ(Run->Top(), "GS_SelectTask");
        ASSERT_EQ(Map()->GetCurrentTaskName(), "identical_pairs");
        const std::int32_t began = Map()->GetUserGameData()->GetLevel();
        Run->ClickWidget("labels_group/sel_identical_pairs");
        ASSERT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Game" && Play()->GetLevelStarted(); }, 1500));
        EXPECT_EQ(Play()->GetUGDTask()->GetName(), "identical_pairs");
        winByClicks({"left_part/objects_group", "right_part/objects_group"});
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(finalLine(), c.solved) << "after a level early in the story";
        // The high scores' progress line: the record takes the count as the level began, and the won
        // task adds 1 to it.
        EXPECT_EQ(recordedProgress(), began);
        Run->ClickWidget("button_close");
        ASSERT_TRUE(Settled("GS_SelectTask"));
        EXPECT_EQ(Map()->GetUserGameData()->GetLevel(), began + 1);

        // The story's last task, picked on the map's show: one click plays it.
        MoveMapStoryTo("third_case", "garden_stage");
        BackToMain();
        OpenMap();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(Map()->GetCurrentTaskName(), "garden_shapes");
        Run->ClickWidget("labels_group/sel_garden_shapes");
        ASSERT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Game" && Play()->GetLevelStarted(); }, 1500));
        EXPECT_EQ(Play()->GetUGDTask()->GetName(), "garden_shapes");
        winByClicks({"objects_group"});
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(finalLine(), c.solved) << "after the story's last level";
        // It was the last: closing the statistics ends the story, and the map closes.
        Run->ClickWidget("button_close");
        ASSERT_TRUE(Settled("GS_Main"));
        EXPECT_EQ(Stored(c.player)->GetCurrentCase()->GetName(), "first_case") << "the story begins again";
    }
}

// Each hub starts from the other's progress, and neither writes its older copy over it.
TEST_F(DemoSelectTask, TheMapAndTheDiaryKeepEachOthersProgress)
{
    // The diary first: it seeds the story and keeps it published after it closes.
    ShowDiary();
    ASSERT_FALSE(HasFatalFailure());
    BackToMain();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Done(Stored(), "stage_one", "shapes_timed"));

    // A level won on the map, saved when the map closes.
    OpenMap();
    ASSERT_FALSE(HasFatalFailure());
    WinOnMap("shapes_timed");
    ASSERT_FALSE(HasFatalFailure());
    BackToMain();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Done(Stored(), "stage_one", "shapes_timed"));

    // The diary again: its old copy is dropped, and it shows the map's progress.
    ShowDiary();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Done(Diary()->GetUserGameData(), "stage_one", "shapes_timed"));
    EXPECT_TRUE(Done(Stored(), "stage_one", "shapes_timed"));
    EXPECT_EQ(Diary()->GetUserGameData()->GetLevel(), 1);

    // Progress held by the diary only (a level settled there), then the map: it starts from it.
    Diary()->GetUserGameData()->GetCurrentCase()->GetStages()->GetItems(TVariant("stage_one"))->GetTasks()
        ->GetItems(TVariant("names_list"))->SetCompleted(true);
    BackToMain();
    ASSERT_FALSE(HasFatalFailure());
    OpenMap();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Done(Stored(), "stage_one", "names_list"));
    EXPECT_TRUE(Done(Map()->GetUserGameData(), "stage_one", "names_list"));
    EXPECT_EQ(Map()->GetCurrentTaskName(), "identical_pairs");
    BackToMain();
    ASSERT_FALSE(HasFatalFailure());
    const IUserGameDataPtr stored = Stored();
    EXPECT_TRUE(Done(stored, "stage_one", "shapes_timed"));
    EXPECT_TRUE(Done(stored, "stage_one", "names_list"));
}

// A client's day whose last task is won on the map brings her match before the story moves on: the
// map hands the player to the diary, which opens on her category test; only once the test is won by
// its picks does the map show the next day. The player takes the map at every main menu, and
// leaves the diary for the map as soon as no test is waiting, in timed and in relaxed play; one
// player leaves Anna's test unplayed for the map first, which brings the test back at once.
TEST_F(DemoSelectTask, AClientsLastTaskWonOnTheMapBringsHerMatchBeforeTheStoryMovesOn)
{
    struct TCase {
        const char* player;
        TPlayMode mode;
        bool leaveTestOnce;
    };
    for (const TCase& c : {TCase{"Tia", pm_Timed, false}, TCase{"Rob", pm_Untimed, true}}) {
        SCOPED_TRACE(c.player);
        ASSERT_NO_FATAL_FAILURE(StartOnMainMenu("en"));
        Diagnostics::TCapture capture;
        MakeCurrentPlayer(c.player);
        const IUserProfileCollectionPtr profiles = Run->Game()->GetUserProfiles();
        profiles->GetCurrentUserProfile()->SetCustomData("<gamescreen play_mode=\"" +
                                                         std::to_string(static_cast<int>(c.mode)) + "\"/>");
        ASSERT_TRUE(profiles->SaveUserProfiles(Run->Engine()));
        TStoryPlay story;
        story.Timed = c.mode == pm_Timed;
        // What the player met: the map's day and the tests the diary opened, each with the story's
        // current stage and matched clients at that moment.
        std::vector<std::string> met;
        const auto meet = [&](const std::string& what, const IUserGameDataPtr& data) {
            const IUGDStagePtr stage = data && data->GetCurrentCase() ? data->GetCurrentCase()->GetCurrentStage() : nullptr;
            const std::string line = what + " on " + (stage ? stage->GetName() : "-") + ", matched \"" +
                                     (data ? data->GetMatchedClients() : "-") + "\"";
            if (met.empty() || met.back() != line)
                met.push_back(line);
        };
        bool left = false;
        bool done = false;
        story.Before = [&](const std::string& top) {
            if (top == "GS_Main") {
                StoryPlayClick(*Run, Run->Widget(top, "button_map"));
                return true;
            }
            if (top == "GS_SelectTask") {
                meet("map", Map()->GetUserGameData());
                return false;
            }
            const IUserGameDataPtr data = Diary() ? Diary()->GetUserGameData() : nullptr;
            if (data && data->GetMatchedClients().find("clara") != std::string::npos) {
                done = true;
                return true;
            }
            if (top != "GS_Diary")
                return false;
            const auto page = std::dynamic_pointer_cast<TDiaryPageParticipant>(Run->Widget(top, "page_participants"));
            const auto test =
                page ? std::dynamic_pointer_cast<TMiniGameCategoryWidget>(page->GetWidget(page->GetCurrentPage())) : nullptr;
            if (Diary()->GetCurrentTab() == dp_participant && StoryPlayVisible(test) && !BenchMoves::CategoryPicks(*test).empty()) {
                meet("test " + page->GetCurrentPage(), data);
                if (!c.leaveTestOnce || left)
                    return false;
                left = true;
            }
            StoryPlayClick(*Run, Run->Widget(top, "button_back"));
            return true;
        };
        for (int step = 0; step < 600 && !done && !HasFatalFailure(); ++step)
            if (!StoryPlayStep(*Run, story))
                break;
        EXPECT_EQ(story.Problems, "");
        EXPECT_TRUE(done) << "on " << Run->Top();
        std::vector<std::string> expected = {
            "map on stage_one, matched \"\"",
            "test page1 on stage_one, matched \"\"",
            "map on stage_two, matched \";anna\"",
            "test page2 on stage_two, matched \";anna\"",
        };
        EXPECT_EQ(met, expected);
        std::string tops;
        for (const std::string& top : story.Tops)
            tops += top + " ";
        EXPECT_EQ(capture.Text(), "") << tops;
    }
}

// The main menu's map shows no "play_mode": its level plays in the player's stored mode, which stays
// stored, and the won level enters that mode's high-score table only.
TEST_F(DemoSelectTask, TheMapFromTheMenuPlaysInThePlayersOwnModeAndKeepsIt)
{
    struct TCase {
        const char* player;
        const char* story;  // the stored story text; the menu stores only the mode for a new player
        TPlayMode mode;
    };
    const TCase cases[] = {
        {"Rae", R"(<usergamedata play_mode="1"/>)", pm_Untimed},
        {"Tim", R"(<usergamedata play_mode="0"/>)", pm_Timed},
        {"Neu", "", pm_Timed},
    };
    const auto inTable = [&](const std::string& player, TPlayMode mode) {
        const IRecordCollectionPtr records =
            Run->Game()->GetHighScores()->GetRecordTables()->GetItems(TVariant(std::to_string(static_cast<int>(mode))))->GetRecords();
        for (std::int32_t i = 0; i < records->GetCount(); ++i)
            if (VarToStr(records->GetItems(TVariant(i))->GetParams()->GetParamValue("Player", TVariant(""))) == player)
                return true;
        return false;
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.player);
        MakeCurrentPlayer(c.player);
        const IUserProfileCollectionPtr profiles = Run->Game()->GetUserProfiles();
        profiles->GetCurrentUserProfile()->SetCustomData(c.story);
        ASSERT_TRUE(profiles->SaveUserProfiles(Run->Engine()));
        OpenMap();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Map()->GetUserGameData()->GetPlayMode(), c.mode);

        Run->ClickWidget("button_start");
        ASSERT_TRUE(Run->FramesUntil([&] {
            return Run->Settled("GS_Game") && Play()->GetLevelStarted() &&
                   !Run->Widget("GS_Game", "animation_group/start_level_anim") && !Play()->GetPaused();
        }, 1500));
        // The pointer away from the panel, then a second of play.
        Run->MoveTo(TPoint{4, 4});
        Run->Frames(50);
        // The clock's face and its time are drawn in timed play only; relaxed play covers them.
        const IWidgetPtr clock = Run->Widget("GS_Game", "ui_group/clock_face");
        ASSERT_TRUE(clock);
        const TRGBQuad face = Run->Pixel(static_cast<std::int32_t>(clock->GetLeft()) + 4,
                                         static_cast<std::int32_t>(clock->GetTop()) + 4);
        const bool faceDrawn = std::abs(face.rgbRed - 0xD8) <= 8 && std::abs(face.rgbGreen - 0xC8) <= 8 &&
                               std::abs(face.rgbBlue - 0xA0) <= 8;
        EXPECT_EQ(faceDrawn, c.mode == pm_Timed);
        EXPECT_EQ(FrameInk(*Run, "GS_Game", "ui_group/ui_level_timer/timer") > 0, c.mode == pm_Timed);

        Play()->WinTask();
        ASSERT_TRUE(Settled("GS_LevelStat"));
        Run->ClickWidget("button_close");
        ASSERT_TRUE(Settled("GS_SelectTask"));
        BackToMain();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(Done(Stored(c.player), "stage_one", "shapes_timed"));
        EXPECT_EQ(Stored(c.player)->GetPlayMode(), c.mode) << "the stored mode is the player's own";
        EXPECT_TRUE(inTable(c.player, c.mode));
        EXPECT_FALSE(inTable(c.player, c.mode == pm_Timed ? pm_Untimed : pm_Timed));
    }
}

}  // namespace

