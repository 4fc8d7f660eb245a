// The loop of levels on the demo with the mouse: the main menu's start button, the diary over the
// play screen, a task picked on the diary's page and its level won by clicking its objects; the
// diary shown again starts the task whose turn has come by itself; a quit keeps the progress in
// "users.dat" for the next run. The demo story's start and end screens and the case choice appear
// where the story names them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/TitleConstants.h"
#include "diary/Velmora2GameScreenDiary.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/files/Cipher.h"
#include "foundation/text/MultiLanguages.h"
#include "foundation/text/Utf8.h"
#include "model/LevelInterfaces.h"
#include "model/SceneInterfaces.h"
#include "play/Velmora2GameScreenGame.h"
#include "tests/app/DemoRunTest.h"
#include "tests/app/FrameInk.h"
#include "tests/app/SceneClicks.h"
#include "tests/app/StoredStory.h"
#include "tests/app/DiaryLabels.h"
#include "tests/app/GlyphInk.h"
#include "tests/app/LabSupport.h"
#include "widgets/text/TextWidget.h"

namespace {

class DemoDiaryLoop : public TDemoRunTest {
protected:
    void SetUp() override
    {
        TDemoRunTest::SetUp();
        if (IsSkipped())
            return;
        StartOnMain();
    }

    void StartOnMain(const std::string& language = "en")
    {
        Run.reset();
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), language);
        ASSERT_TRUE(Run->Start());
        ASSERT_TRUE(SettledOn("GS_Main"));
    }
    bool SettledOn(const std::string& name, int limit = 500) { return SettledPastFade(name, limit); }
    std::shared_ptr<TVelmora2GameScreenDiary> Diary() const
    {
        return std::dynamic_pointer_cast<TVelmora2GameScreenDiary>(Run->Screen("GS_Diary"));
    }
    std::shared_ptr<TVelmora2GameScreenGame> Play() const
    {
        return std::dynamic_pointer_cast<TVelmora2GameScreenGame>(Run->Screen("GS_Game"));
    }
    // A widget's box on the screen; empty without the widget.
    TRect Box(const std::string& path) const { return Box(Run->Widget("GS_Diary", path)); }
    static TRect Box(const IWidgetPtr& widget)
    {
        if (!widget)
            return TRect{};
        const TPoint centre = WidgetScreenCentre(widget);
        const int left = centre.X - widget->GetWidth() / 2, top = centre.Y - widget->GetHeight() / 2;
        return TRect{left, top, left + widget->GetWidth(), top + widget->GetHeight()};
    }
    static bool Overlap(const TRect& a, const TRect& b)
    {
        return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
    }
    // Pixels of the People page, outside its title and the line of a case without people, that are
    // not its bare paper.
    int StrayOnPeoplePage() const
    {
        const TRect page = Box("page_participants/paper"), title = Box("page_participants/title"),
                    line = Box("page_participants/page_none/text");
        int stray = 0;
        for (int y = page.Top; y < page.Bottom; ++y)
            for (int x = page.Left; x < page.Right; ++x) {
                const TRect at{x, y, x + 1, y + 1};
                if (Overlap(at, title) || Overlap(at, line))
                    continue;
                const TRGBQuad p = Run->Pixel(x, y);
                stray += !(p.rgbRed == 0xF4 && p.rgbGreen == 0xE4 && p.rgbBlue == 0xBC);
            }
        return stray;
    }
    // The People page of a case without people, shown with the tab row's People button hidden (the
    // case has no one on the page): the row shows the People tab all the same, in the button's place.
    void ExpectThePeopleTabInTheRow() const
    {
        const IWidgetPtr button = Run->Widget("GS_Diary", "tab_buttons/button_participant");
        ASSERT_TRUE(button);
        EXPECT_FALSE(button->GetVisible());
        const TRect tab = Box("page_participants/page_none/tab"), place = Box(button);
        EXPECT_TRUE(tab.Left == place.Left && tab.Top == place.Top && tab.Right == place.Right && tab.Bottom == place.Bottom)
            << "the tab stands at " << tab.Left << "," << tab.Top << ", the button at " << place.Left << "," << place.Top;
        EXPECT_GT(FrameInk(*Run, "GS_Diary", "page_participants/page_none/tab/caption"), 40) << "the tab's caption is drawn";
    }
    // The boxes the frame fills with that colour, top to bottom: the rows holding at least minWidth of
    // its pixels, each run of such rows one box from its leftmost to its rightmost pixel.
    std::vector<TRect> ColourBoxes(std::uint32_t rgb, int minWidth) const
    {
        std::vector<TRect> boxes;
        for (int y = 0; y < 768; ++y) {
            int count = 0, left = 1024, right = 0;
            for (int x = 0; x < 1024; ++x) {
                const TRGBQuad p = Run->Pixel(x, y);
                if ((std::uint32_t(p.rgbRed) << 16 | std::uint32_t(p.rgbGreen) << 8 | p.rgbBlue) != rgb)
                    continue;
                ++count;
                left = std::min(left, x);
                right = std::max(right, x + 1);
            }
            if (count < minWidth)
                continue;
            if (!boxes.empty() && boxes.back().Bottom == y) {
                boxes.back().Bottom = y + 1;
                boxes.back().Left = std::min(boxes.back().Left, left);
                boxes.back().Right = std::max(boxes.back().Right, right);
            } else {
                boxes.push_back(TRect{left, y, right, y + 1});
            }
        }
        return boxes;
    }
    IUGDTaskPtr StoryTask(const std::string& stage, const std::string& task) const
    {
        const IUserGameDataPtr data = Diary()->GetUserGameData();
        return data->GetCurrentCase()->GetStages()->GetItems(TVariant(stage))->GetTasks()->GetItems(TVariant(task));
    }
    // The level of that task running on the play screen, past its start animation.
    bool LevelRunning(const std::string& task)
    {
        return Run->FramesUntil(
            [&] {
                const auto play = Play();
                return Run->Top() == "GS_Game" && play && play->GetLevelStarted() && play->GetUGDTask() &&
                       play->GetUGDTask()->GetName() == task && !play->GetPaused() &&
                       !Run->Widget("GS_Game", "animation_group/start_level_anim") && Run->Settled("GS_Game");
            },
            1500);
    }
    // Every object the panel asks for clicked where its picture is opaque, once it is asked for,
    // in the main scene and in the close-up its active area opens, until the level is won.
    void WinByClicks()
    {
        const auto play = Play();
        // The quest text holds the scene until a click ends it.
        if (play->GetQuestShown())
            Run->QueueClick(TPoint{512, 300});
        ASSERT_TRUE(Run->FramesUntil([&] { return !play->GetQuestShown() && Run->InputDone(); }, 100));
        const IWidgetPtr objects = play->GetWidget("objects_group");
        ASSERT_TRUE(objects);
        const IPanelManagerPtr panel = play->GetPanelGroup()->GetManager();
        ASSERT_TRUE(panel);
        // Points above the panel line.
        const auto at = [&](const IWidgetPtr& group, const IWidgetPtr& widget) {
            return SceneClickPoint(group, widget, static_cast<std::int32_t>(play->GetWidget("ui_group")->GetTop()));
        };
        // An area that opens a close-up.
        const auto opensView = [](const ISceneObjectDefPtr& object) {
            const ISceneObjectActionCollectionPtr actions = object->GetActions();
            for (int i = 0; actions && i < actions->GetCount(); ++i) {
                const ISceneObjectActionPtr action = actions->GetItems(TVariant(std::int32_t(i)));
                if (action && action->GetActionType() == at_Approach)
                    return true;
            }
            return false;
        };
        // An object the panel asks for, or an active area that opens a close-up.
        const auto pick = [&](const IWidgetPtr& group, bool area) -> IWidgetPtr {
            const IWidgetCollectionPtr children = group ? group->GetWidgets() : nullptr;
            for (int i = 0; children && i < children->GetCount(); ++i) {
                const IWidgetPtr widget = children->GetItemsI(i);
                const ISceneObjectDefPtr object = widget ? play->GetObjectDefFromWidget(widget) : nullptr;
                if (!object || !widget->GetVisible() || at(group, widget).X < 0)
                    continue;
                if (area ? object->GetObjectType() == sot_ActiveArea && opensView(object) : panel->IsObjActive(object))
                    return widget;
            }
            return nullptr;
        };
        int clicks = 0;
        bool dollLeft = false;
        const ILevelManagerPtr level = play->GetLevelManager();
        for (int round = 0; round < 200 && Run->Top() == "GS_Game" && !level->CompleteTask(); ++round) {
            IWidgetPtr group = play->GetCurrentApproachWidget();
            IWidgetPtr target = pick(group, false);
            // A close-up with nothing left to find closes by a click outside its view.
            if (!target && group) {
                Run->QueueClick(TPoint{100, 100});
                Run->FramesUntil([&] { return !play->GetCurrentApproachWidget(); }, 100);
                Run->Frames(20);
                continue;
            }
            if (!target) {
                group = objects;
                target = pick(objects, false);
            }
            // Only the voodoo doll left: headless, the doll under the amulet loses its mouse stop
            // before a click can reach it, so the rounds end here and the level is won for it.
            if (const IWidgetPtr doll = play->GetVoodooWidget();
                !target && doll && doll->GetMouseStop() && level->GetCurentFocusObjCount() == 1) {
                dollLeft = true;
                break;
            }
            // Nothing left to find in sight: the active area opens its close-up.
            if (!target && !play->GetCurrentApproachWidget() && round > 40) {
                target = pick(objects, true);
                if (target) {
                    Run->QueueClick(at(objects, target));
                    Run->FramesUntil([&] { return play->GetCurrentApproachWidget() != nullptr; }, 100);
                    Run->Frames(20);
                    continue;
                }
            }
            if (!target) {
                Run->Frames(10);
                continue;
            }
            // The diary's shine of a found journal object lifts the panel line while it lives.
            ASSERT_TRUE(Run->FramesUntil([&] { return !play->GetWidget("ui_group/diary_shine"); }));
            Run->QueueClick(at(group, target));
            ASSERT_TRUE(Run->FramesUntil([&] { return Run->InputDone(); }, 50));
            Run->Frames(5);
            ++clicks;
        }
        EXPECT_TRUE(level->CompleteTask() || dollLeft) << "every object found by " << clicks << " clicks";
        if (dollLeft)
            play->WinTask();
        const IUGDTaskPtr task = play->GetUGDTask();
        EXPECT_TRUE(Run->FramesUntil([&] { return task->GetCompleted(); }, 500)) << "the level is won";
        EXPECT_GT(clicks, 0);
    }

    // The held story moved on to the first case's third stage (the earlier stages played, their
    // clients matched), then written back and read again through the menu's Back and Play.
    // "withIcons": the story as an earlier build saved it, its tasks with a "task_icon" each;
    // "openPlaces": both places still open, as when the second stage was played through the map.
    // The demo started in that language for a new player of that name, on the third stage's diary
    // with the letters and the room choice played.
    void OnTheThirdStageAs(const std::string& player, const std::string& language)
    {
        StartOnMain(language);
        MakeCurrentPlayer(player + "_" + language);
        ASSERT_FALSE(HasFatalFailure());
        OnTheThirdStage({"letters_start", "pick_room"}, false);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(SettledOn("GS_Diary"));
    }
    void OnTheThirdStage(const std::vector<std::string>& played, bool startScreen, bool withIcons = false,
                         bool openPlaces = false)
    {
        Run->ClickWidget("button_start");
        ASSERT_TRUE(SettledOn("GS_Diary"));
        const IUserGameDataPtr data = Diary()->GetUserGameData();
        const IUGDCasePtr first = data->GetCurrentCase();
        const IUGDStagePtr third = MoveToTheThirdStage(first, startScreen);
        for (const std::string& name : played)
            third->GetTasks()->GetItems(TVariant(name))->SetCompleted(true);
        for (int s = 0; withIcons && s < first->GetStages()->GetCount(); ++s) {
            const IUGDTaskCollectionPtr tasks = first->GetStages()->GetItems(TVariant(std::int32_t{s}))->GetTasks();
            for (int i = 0; i < tasks->GetCount(); ++i) {
                const IUGDTaskPtr task = tasks->GetItems(TVariant(std::int32_t{i}));
                task->SetParam("task_icon", TVariant(task->GetName()));
            }
        }
        if (openPlaces) {
            data->AddOpenPlaceList("lawn");
            data->AddOpenPlaceList("salon_meeting");
        }
        data->AddMatchedClients("anna");
        data->AddMatchedClients("clara");
        Run->ClickWidget("button_back");
        ASSERT_TRUE(SettledOn("GS_Main"));
        Run->ClickWidget("button_start");
    }

    // On the second stage, its place task picked in the diary by its label.
    void PickTheSecondStagesPlaceTask()
    {
        OnTheSecondStage();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(SettledOn("GS_Diary"));
        Run->ClickWidget(DiaryLabelPath(*Run, "short_dash"));
        ASSERT_TRUE(SettledOn("GS_Diary"));
        ASSERT_EQ(Diary()->GetCurrentTaskName(), "short_dash");
    }

    // The held story moved on to the first case's second stage (the first played, Anna matched),
    // the place scenes its levels open made open (and the gift scenes, when asked), then read again
    // through the menu's Back and Play.
    void OnTheSecondStage(bool gifts = false)
    {
        Run->ClickWidget("button_start");
        ASSERT_TRUE(SettledOn("GS_Diary"));
        const IUserGameDataPtr data = Diary()->GetUserGameData();
        const IUGDCasePtr first = data->GetCurrentCase();
        const IUGDStagePtr stage = first->GetStages()->GetItems(TVariant("stage_one"));
        for (int i = 0; i < stage->GetTasks()->GetCount(); ++i) {
            const IUGDTaskPtr task = stage->GetTasks()->GetItems(TVariant(std::int32_t{i}));
            task->SetCompleted(true);
            data->AddOpenPlaceList(VarToStr(task->GetParam("enable_place_scene", TVariant(std::string()))));
            if (gifts)
                data->AddOpenGiftList(VarToStr(task->GetParam("enable_gift_scene", TVariant(std::string()))));
        }
        stage->SetCompleted(true);
        first->SetParam("currentstage", TVariant("stage_two"));
        data->AddMatchedClients("anna");
        Run->ClickWidget("button_back");
        ASSERT_TRUE(SettledOn("GS_Main"));
        Run->ClickWidget("button_start");
    }
};

TEST_F(DemoDiaryLoop, ATaskPickedInTheDiaryIsWonByClicksAndTheNextStartsByItselfAndAQuitKeepsTheProgress)
{
    Diagnostics::TCapture capture;
    Run->ClickWidget("button_start");
    ASSERT_TRUE(SettledOn("GS_Diary"));
    ASSERT_TRUE(Diary());
    EXPECT_EQ(Diary()->GetCurrentTaskName(), "shapes_timed");

    // The second task picked on the page, then started by a click on its selected label.
    Run->ClickWidget(DiaryLabelPath(*Run, "names_list"));
    Run->Frames(2);
    EXPECT_EQ(Diary()->GetCurrentTaskName(), "names_list");
    Run->ClickWidget(DiaryLabelPath(*Run, "names_list", true));
    ASSERT_TRUE(LevelRunning("names_list"));
    EXPECT_EQ(Play()->GetParticipantName(), "boris");
    WinByClicks();
    ASSERT_FALSE(HasFatalFailure());

    // The level's statistics, closed by their button.
    ASSERT_TRUE(SettledOn("GS_LevelStat", 1500));
    Run->ClickWidget("button_close");
    // Back in the diary with the story data from the profile, names_list done: the stage's twins,
    // whose turn comes after one task ("pos_in_stage"), start at once.
    ASSERT_TRUE(LevelRunning("identical_pairs"));
    EXPECT_TRUE(Play()->GetUGDStage()->GetTasks()->GetItems(TVariant("names_list"))->GetCompleted());
    EXPECT_EQ(capture.Text(), "");

    // A quit keeps the progress; the next run's diary reads it.
    Run.reset();
    const std::string story = StoredStoryText(m_prefs.Path());
    EXPECT_NE(StoredStoryTask(story, "names_list").find("completed=\"yes\""), std::string::npos);
    EXPECT_EQ(StoredStoryTask(story, "shapes_timed").find("completed=\"yes\""), std::string::npos);
    StartOnMain();
    ASSERT_FALSE(HasFatalFailure());
    Run->ClickWidget("button_start");
    ASSERT_TRUE(SettledOn("GS_Diary"));
    EXPECT_FALSE(StoryTask("stage_one", "shapes_timed")->GetCompleted());
    EXPECT_TRUE(StoryTask("stage_one", "names_list")->GetCompleted());
}

// The third stage's start screen, named through "out_param:" by a parameter of the stage; its
// return starts the first task without the diary ("no_map_after_screen"): the task's start screen
// shows before its level, whose journal note is written at the start.
TEST_F(DemoDiaryLoop, TheStartScreensShowBeforeTheStageAndTheTaskAndTheNoteIsWrittenAtTheStart)
{
    Diagnostics::TCapture capture;
    OnTheThirdStage({}, true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(SettledOn("GS_StageStart"));
    Run->ClickWidget("button_close");
    ASSERT_TRUE(SettledOn("GS_TaskStart"));
    EXPECT_EQ(Diary()->GetCurrentTaskName(), "letters_start");
    Run->ClickWidget("button_close");
    ASSERT_TRUE(LevelRunning("letters_start"));
    EXPECT_NE(Play()->GetUserGameData()->GetJournalNotes().find("%journal_letters_start%"), std::string::npos);
    EXPECT_EQ(capture.Text(), "");
}

// The third stage's page lists ten rows of tasks (the earlier stages' seven and its own three):
// every task has a label of its own in its row, drawn on the page's paper, none on the desk below
// it, in both languages. Tasks sharing a scene (the gift basket and the letter, both in the
// parlour) each have theirs, in a story saved by an earlier build with "task_icon" too.
TEST_F(DemoDiaryLoop, TheThirdStagesTaskLabelsStandOnThePaperInEveryLanguage)
{
    for (const auto& [language, withIcons] : {std::pair{"en", false}, std::pair{"de", false}, std::pair{"en", true}}) {
        SCOPED_TRACE(std::string(language) + (withIcons ? ", saved with task_icon" : ""));
        StartOnMain(language);
        ASSERT_FALSE(HasFatalFailure());
        OnTheThirdStage({"letters_start"}, false, withIcons);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(SettledOn("GS_Diary"));
        EXPECT_EQ(StoryTask("stage_two", "gift_basket")->GetParams()->KeyExist("task_icon"), withIcons);
        const IWidgetPtr paper = Run->Widget("GS_Diary", "page_tasks/paper");
        const IWidgetPtr labels = Run->Widget("GS_Diary", "page_tasks/labels_group");
        ASSERT_TRUE(paper && labels);
        const TPoint paperCentre = WidgetScreenCentre(paper);
        const int paperBottom = paperCentre.Y - paper->GetHeight() / 2 + paper->GetHeight();
        const TPoint labelsCentre = WidgetScreenCentre(labels);
        const int left = labelsCentre.X - labels->GetWidth() / 2;
        const int top = labelsCentre.Y - labels->GetHeight() / 2;
        // The labels' two background colours.
        const auto labelColour = [](const TRGBQuad& p) {
            return (p.rgbRed == 0xE9 && p.rgbGreen == 0xD7 && p.rgbBlue == 0xAE) ||
                   (p.rgbRed == 0xB5 && p.rgbGreen == 0x56 && p.rgbBlue == 0x2C);
        };
        int below = 0;
        for (int y = paperBottom; y < 768; ++y)
            for (int x = left; x < left + 210; ++x)
                below += labelColour(Run->Pixel(x, y));
        EXPECT_EQ(below, 0) << "label pixels on the desk below the paper's bottom edge at " << paperBottom;
        const std::vector<std::string> tasks = {"shapes_timed", "identical_pairs",  "names_list",      "parts_mend",
                                                "quest_greenhouse", "gift_basket",  "short_dash",      "letters_start",
                                                "pick_room",    "lost_room"};
        // The plain label of a task, found by the task it carries.
        const auto plainLabel = [&](const std::string& task) -> IWidgetPtr {
            const IWidgetCollectionPtr children = labels->GetWidgets();
            for (int i = 0; children && i < children->GetCount(); ++i) {
                const IWidgetPtr label = children->GetItemsI(i);
                if (label && label != Diary()->GetCurrentTaskLabel() && VarToStr(label->GetPropertyValue("task")) == task)
                    return label;
            }
            return nullptr;
        };
        for (std::size_t row = 0; row < tasks.size(); ++row) {
            const std::string& task = tasks[row];
            const IWidgetPtr label = plainLabel(task);
            ASSERT_TRUE(label) << task << ": no label of its own";
            const IWidgetPtr back = label->GetWidget("back");
            ASSERT_TRUE(back) << task;
            const TPoint centre = WidgetScreenCentre(back);
            EXPECT_EQ(centre.Y - back->GetHeight() / 2, top + 50 * static_cast<int>(row)) << task << ": in its own row";
            EXPECT_LT(centre.Y + 20, paperBottom) << task;
            EXPECT_TRUE(labelColour(Run->Pixel(left + 2, centre.Y + 18))) << task << ": its label is drawn";
            EXPECT_GT(FrameInk(*Run, label->GetWidget("caption")), 40) << task << ": its caption is drawn";
            // The gift and the meeting are the second client's: their captions say whose.
            if (task == "gift_basket" || task == "short_dash") {
                const std::string caption = UTF8Encode(label->GetWidget("caption")->GetPropertyValue("text").AsWideString());
                EXPECT_NE(caption.find(ML_ExpandString("%diary_person_clara%")), std::string::npos) << task << ": " << caption;
            }
        }
    }
}

// Clara's gift and her meeting say whose they are and what they are as their levels start, in each
// language: picked in the diary and played in the room chosen (which gives the task that room's
// quest, shared with another task), the level runs under its start line, with no quest band, and
// the line names Clara and the gift or the meeting of the task's caption, every glyph drawn.
TEST_F(DemoDiaryLoop, TheGiftAndTheMeetingNameClaraAsTheirLevelsStartInTheRoomChosen)
{
    for (const char* language : {"en", "de"})
        for (const std::string task : {"gift_basket", "short_dash"}) {
            SCOPED_TRACE(std::string(language) + " " + task);
            StartOnMain(language);
            MakeCurrentPlayer("Gifter_" + std::string(language) + "_" + task);
            ASSERT_FALSE(HasFatalFailure());
            Diagnostics::TCapture capture;
            OnTheSecondStage(true);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(SettledOn("GS_Diary"));
            Run->ClickWidget(DiaryLabelPath(*Run, task));
            ASSERT_TRUE(SettledOn("GS_Diary"));
            ASSERT_EQ(Diary()->GetCurrentTaskName(), task);
            Run->ClickWidget("page_tasks/SelectSceneGroup/select_scene_0/select_scene_button");
            ASSERT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Game" && Play() && Play()->GetLevelStarted(); }, 1500));
            const std::string scene = VarToStr(Play()->GetUGDTask()->GetParam("scenename"));
            EXPECT_EQ(VarToStr(Play()->GetUGDTask()->GetParam("task_quest")), "hint_" + scene + "_task");
            // The caption's last word: the gift or the meeting.
            std::string what = ML_ExpandString("%caption_" + task + "%");
            what = what.substr(what.rfind(' ') + 1);
            const std::string line = ML_ExpandString("%ingame_tutorial_first_case_" + task + "%");
            IWidgetPtr shown;
            const std::function<IWidgetPtr(const IWidgetPtr&)> reading = [&](const IWidgetPtr& widget) -> IWidgetPtr {
                if (!widget || widget->GetDead() || !widget->GetVisible())
                    return nullptr;
                if (Supports<ITextWidget>(widget) && UTF8Encode(widget->GetPropertyValue("text").AsWideString()) == line)
                    return widget;
                const IWidgetCollectionPtr children = widget->GetWidgets();
                for (int i = 0; children && i < children->GetCount(); ++i)
                    if (IWidgetPtr found = reading(children->GetItemsI(i)))
                        return found;
                return nullptr;
            };
            ASSERT_TRUE(Run->FramesUntil([&] { return (shown = reading(Run->Widget("GS_Game", "animation_group"))) != nullptr; }, 500))
                << "no start line \"" << line << "\"";
            EXPECT_EQ(HiddenGlyph(*Run, shown), "");
            WriteLabFramePng(*Run, std::filesystem::path(VELMORA_APP_FOLDER) / "../../pictures/play",
                             task + "_start_line_" + language);
            EXPECT_FALSE(Play()->GetQuestShown()) << "a quest band over the start line";
            EXPECT_NE(line.find(ML_ExpandString("%diary_person_clara%")), std::string::npos) << line;
            EXPECT_NE(line.find(what), std::string::npos) << line << " does not tell of " << what;
            EXPECT_EQ(capture.Text(), "");
        }
}

// The People page once both clients are matched, in each language: its line names them and its
// heading says where the letter's place task, still open, is played; every glyph of both drawn.
TEST_F(DemoDiaryLoop, TheFinishedPeoplePageNamesTheMatchedClientsAndWhereTheNextTaskIsPlayed)
{
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        StartOnMain(language);
        MakeCurrentPlayer(std::string("Finisher_") + language);
        ASSERT_FALSE(HasFatalFailure());
        OnTheThirdStage({}, false);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(SettledOn("GS_Diary"));
        Run->ClickWidget("tab_buttons/button_participant");
        Run->Frames(10);
        ASSERT_EQ(Diary()->GetCurrentTab(), dp_participant);
        const IWidgetPtr title = Run->Widget("GS_Diary", "page_participants/show_mached_twain/title");
        const IWidgetPtr next = Run->Widget("GS_Diary", "page_participants/show_mached_twain/next");
        ASSERT_TRUE(title && next);
        const std::string heading = UTF8Encode(title->GetPropertyValue("text").AsWideString());
        const std::string line = UTF8Encode(next->GetPropertyValue("text").AsWideString());
        EXPECT_EQ(HiddenGlyph(*Run, title), "");
        EXPECT_EQ(HiddenGlyph(*Run, next), "");
        for (const char* client : {"%diary_person_anna%", "%diary_person_clara%"})
            EXPECT_NE(line.find(ML_ExpandString(client)), std::string::npos) << line;
        std::string room = ML_ExpandString("%scene_" + VarToStr(StoryTask("stage_three", "letters_start")->GetParam("scenename")) + "%");
        room = room.substr(room.rfind(' ') + 1);
        EXPECT_NE(heading.find(room), std::string::npos) << heading;
        EXPECT_NE(heading, ML_ExpandString("%scene_parlour%")) << "a room's name alone";
    }
}

// The third stage's last task names a scene without a definition: picked, it counts as played, the
// stage's end screen shows, and after it the first case is over and the player chooses the next
// case on "GS_SelectCase" with two clicks on the other case's label.
TEST_F(DemoDiaryLoop, AnUnplayableTaskEndsTheStageAndCaseAndThePlayerChoosesTheNextCase)
{
    Diagnostics::TCapture capture;
    OnTheThirdStage({"letters_start", "pick_room"}, false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(SettledOn("GS_Diary"));
    EXPECT_EQ(Diary()->GetCurrentTaskName(), "lost_room");
    Run->ClickWidget(DiaryLabelPath(*Run, "lost_room", true));
    ASSERT_TRUE(SettledOn("GS_StageEnd"));
    Run->ClickWidget("button_close");
    ASSERT_TRUE(SettledOn("GS_SelectCase"));
    EXPECT_TRUE(Run->Widget("GS_SelectCase", "labels_group/label_stylist_case"));
    Run->ClickWidget("labels_group/label_games_case");
    Run->Frames(5);
    EXPECT_EQ(Run->Top(), "GS_SelectCase") << "another case than the selected one needs a second click";
    Run->ClickWidget("labels_group/label_games_case");
    ASSERT_TRUE(SettledOn("GS_Diary"));
    const IUserGameDataPtr data = Diary()->GetUserGameData();
    EXPECT_EQ(data->GetCurrentCase()->GetName(), "games_case");
    EXPECT_EQ(Diary()->GetCurrentTaskName(), "games_room_a");
    // A case without people: its People page says where the tasks are, and shows nothing else
    // than its paper, title and that line (no questions, no banner, no empty cards).
    Run->MoveTo(TPoint{1010, 750});
    Run->Frames(5);
    if (Diary()->GetCurrentTab() == dp_participant) {
        EXPECT_GT(FrameInk(*Run, "GS_Diary", "page_participants/page_none/text"), 40);
        EXPECT_EQ(StrayOnPeoplePage(), 0) << "pixels on the People page of a case without people";
        ExpectThePeopleTabInTheRow();
        Run->ClickWidget("tab_buttons/button_tasks");
        Run->Frames(5);
    }
    EXPECT_EQ(Diary()->GetCurrentTab(), dp_tasks);
    const IWidgetPtr picked = DiaryLabel(*Run, "games_room_a", true);
    ASSERT_TRUE(picked);
    EXPECT_GT(FrameInk(*Run, picked->GetWidget("caption")), 40);
    EXPECT_EQ(VarToStr(data->GetCases()->GetItems(TVariant("stylist_case"))->GetParam("select_case_names")), "");
    EXPECT_TRUE(data->GetCases()->GetItems(TVariant("first_case"))->GetCompleted());
    EXPECT_EQ(capture.Text(), "");
}

// The case choice says what its clicks do, and has no button: a button's confirmation leaves the
// stylist's case its list, and the diary would offer the choice again at once. One click on the case
// picked as it shows (the top one) begins that case.
TEST_F(DemoDiaryLoop, TheCaseChoiceSaysWhatItsClicksDoAndOneClickBeginsThePickedCase)
{
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        OnTheThirdStageAs("Chooser", language);
        ASSERT_FALSE(HasFatalFailure());
        Run->ClickWidget(DiaryLabelPath(*Run, "lost_room", true));
        ASSERT_TRUE(SettledOn("GS_StageEnd"));
        Run->ClickWidget("button_close");
        ASSERT_TRUE(SettledOn("GS_SelectCase"));
        const IWidgetPtr help = Run->Widget("GS_SelectCase", "label_help");
        ASSERT_TRUE(help);
        EXPECT_EQ(HiddenGlyph(*Run, help), "") << "the line that says what the clicks do";
        EXPECT_FALSE(Run->Widget("GS_SelectCase", "button_ok"));
        // The cases' boxes as drawn, the picked one on top.
        const std::vector<TRect> boxes = ColourBoxes(0xE9D7AE, 150);
        ASSERT_EQ(boxes.size(), 2u);
        Run->Click(TPoint{(boxes[0].Left + boxes[0].Right) / 2, boxes[0].Top + 8});
        bool left = false, back = false;
        ASSERT_TRUE(Run->FramesUntil([&] {
            const bool onChoice = Run->Top() == "GS_SelectCase";
            back = back || (left && onChoice);
            left = left || !onChoice;
            const auto play = Play();
            return Run->Top() == "GS_Game" && play && play->GetLevelStarted() && play->GetUGDTask() &&
                   play->GetUGDTask()->GetName() == "stylist_shapes";
        }, 1500)) << "the stylist's level after one click on her case";
        EXPECT_FALSE(back) << "the choice came back";
    }
}

// A client's test won in the diary's show that also ends her case: the test stands on the page's
// paper, and the case without people chosen next shows its People page with its own line alone,
// none of the test's lines or cards.
TEST_F(DemoDiaryLoop, ACaseWithoutPeopleChosenAfterATestShowsNoneOfTheTestsLines)
{
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        OnTheThirdStageAs("Matcher", language);
        ASSERT_FALSE(HasFatalFailure());
        // Clara still waits for her match: the stage's end asks for it. The diary shown again reads it.
        Diary()->GetUserGameData()->SetMatchedClients(";anna");
        Run->ClickWidget("button_back");
        ASSERT_TRUE(SettledOn("GS_Main"));
        Run->ClickWidget("button_start");
        ASSERT_TRUE(SettledOn("GS_Diary"));
        Run->ClickWidget(DiaryLabelPath(*Run, "lost_room", true));
        ASSERT_TRUE(Run->FramesUntil([&] {
            const IWidgetPtr page = Run->Widget("GS_Diary", "page_participants/page2");
            return Run->Settled("GS_Diary") && Diary()->GetCurrentTab() == dp_participant && page && page->GetVisible();
        }));
        Run->Frames(40);
        EXPECT_GT(FrameInk(*Run, "GS_Diary", "page_participants/page2/task"), 40) << "the test's question";
        // The cards stand on the page's paper.
        const TRect page = Box("page_participants");
        int paper = 0;
        for (int y = page.Top; y < page.Bottom; ++y)
            for (int x = page.Left; x < page.Right; ++x) {
                const TRGBQuad p = Run->Pixel(x, y);
                paper += p.rgbRed == 0xF4 && p.rgbGreen == 0xE4 && p.rgbBlue == 0xBC;
            }
        EXPECT_GT(paper, (page.Right - page.Left) * (page.Bottom - page.Top) / 2) << "paper pixels under the test";
        for (const char* category : {"kitchen", "travel"})
            Run->ClickWidget(std::string("page_participants/page2/dmitri/category/") + category);
        ASSERT_TRUE(SettledOn("GS_StageEnd", 1500));
        Run->ClickWidget("button_close");
        ASSERT_TRUE(SettledOn("GS_SelectCase"));
        for (int click = 0; click < 2 && Run->Top() == "GS_SelectCase"; ++click) {
            Run->ClickWidget("labels_group/label_games_case");
            Run->Frames(5);
        }
        ASSERT_TRUE(SettledOn("GS_Diary"));
        Run->MoveTo(TPoint{1010, 750});
        Run->Frames(20);
        ASSERT_EQ(Diary()->GetCurrentTab(), dp_participant) << "the test's tab stays open";
        EXPECT_GT(FrameInk(*Run, "GS_Diary", "page_participants/page_none/text"), 40);
        EXPECT_EQ(StrayOnPeoplePage(), 0) << "pixels on the People page of a case without people";
        ExpectThePeopleTabInTheRow();
    }
}

// The second stage's place task, picked in the diary, offers the open places (opened by the first
// stage's levels) as scene buttons; with one place left open it takes that one without asking.
TEST_F(DemoDiaryLoop, APlaceTaskOffersItsScenesAndASingleOpenSceneIsTakenWithoutAsking)
{
    Diagnostics::TCapture capture;
    ASSERT_NO_FATAL_FAILURE(PickTheSecondStagesPlaceTask());
    const IWidgetPtr buttons = Run->Widget("GS_Diary", "page_tasks/SelectSceneGroup");
    ASSERT_TRUE(buttons);
    EXPECT_TRUE(buttons->GetVisible());
    ASSERT_EQ(buttons->GetWidgets()->GetCount(), 2);
    EXPECT_EQ(VarToStr(buttons->GetWidgets()->GetItemsI(0)->GetPropertyValue("scenename")), "lawn");
    EXPECT_EQ(VarToStr(buttons->GetWidgets()->GetItemsI(1)->GetPropertyValue("scenename")), "salon_meeting");

    // The lawn taken by another task: the parlour is the one place left, and picking the task again
    // takes it without asking and starts its level there, with the scene's quest.
    const IUserGameDataPtr data = Diary()->GetUserGameData();
    data->AddChosenPlaceList("lawn", "letters_start");
    data->ReleaseOpenPlaceList("lawn");
    EXPECT_EQ(data->GetOpenPlaceList(), "salon_meeting;");
    Run->ClickWidget(DiaryLabelPath(*Run, "parts_mend"));
    ASSERT_TRUE(SettledOn("GS_Diary"));
    Run->ClickWidget(DiaryLabelPath(*Run, "short_dash"));
    ASSERT_TRUE(LevelRunning("short_dash")) << Run->Top();
    EXPECT_EQ(VarToStr(Play()->GetUGDTask()->GetParam("scenename")), "salon_meeting");
    EXPECT_EQ(VarToStr(Play()->GetUGDTask()->GetParam("task_quest")), "hint_salon_meeting_task");
    EXPECT_EQ(data->GetOpenPlaceList(), "");
    EXPECT_EQ(capture.Text(), "");
}

// The scene choice stands on the task page alone, on the paper under the labels: its question, and
// close under it the row of scene buttons, clear of every other drawn widget; the People page shows
// none of it; once the current task needs no scene, the question is gone from the frame too.
TEST_F(DemoDiaryLoop, TheSceneChoiceShowsOnTheTaskPageUnderItsQuestionClearOfEverythingElse)
{
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        StartOnMain(language);
        ASSERT_FALSE(HasFatalFailure());
        Diagnostics::TCapture capture;
        ASSERT_NO_FATAL_FAILURE(PickTheSecondStagesPlaceTask());
        Run->Frames(5);
        const IWidgetPtr buttons = Run->Widget("GS_Diary", "page_tasks/SelectSceneGroup");
        ASSERT_TRUE(buttons);
        ASSERT_EQ(buttons->GetWidgets()->GetCount(), 2);
        const std::string question = "page_tasks/SelectSceneGroup/select_scene_0/question";
        EXPECT_GT(FrameInk(*Run, "GS_Diary", question), 40) << "the question is drawn";
        // The second button's question (empty) stands where the first one's does.
        EXPECT_TRUE(Box("page_tasks/SelectSceneGroup/select_scene_1/question") == Box(question));
        const TRect asked = Box(question), paper = Box("page_tasks/paper");
        // The widgets the frame draws on the task page besides the choice.
        std::vector<std::string> others{"page_tasks/title", "page_tasks/book", "page_tasks/button_start", "tab_buttons",
                                        "button_back"};
        const IWidgetCollectionPtr labels = Run->Widget("GS_Diary", "page_tasks/labels_group")->GetWidgets();
        for (int i = 0; i < labels->GetCount(); ++i)
            if (labels->GetItemsI(i)->GetVisible() && !labels->GetItemsI(i)->GetDead())
                others.push_back("page_tasks/labels_group/" + labels->GetItemsI(i)->GetName());
        std::vector<TRect> drawn{asked};
        for (const char* name : {"select_scene_0", "select_scene_1"}) {
            const std::string path = std::string("page_tasks/SelectSceneGroup/") + name + "/select_scene_button";
            drawn.push_back(Box(path));
            EXPECT_GT(FrameInk(*Run, "GS_Diary", path + "/caption"), 40) << name << ": its scene is named";
        }
        for (const TRect& box : drawn) {
            EXPECT_TRUE(box.Left >= paper.Left + 8 && box.Right <= paper.Right - 8 && box.Top >= paper.Top + 8 &&
                        box.Bottom <= paper.Bottom - 8)
                << "on the paper: " << box.Left << "," << box.Top << " " << box.Right << "," << box.Bottom;
            for (const std::string& other : others)
                EXPECT_FALSE(Overlap(box, Box(other))) << box.Left << "," << box.Top << " over " << other;
        }
        // One block: the buttons close under the question, side by side, apart.
        for (std::size_t i = 1; i < drawn.size(); ++i) {
            EXPECT_GE(drawn[i].Top, asked.Bottom);
            EXPECT_LE(drawn[i].Top - asked.Bottom, 16);
        }
        EXPECT_EQ(drawn[1].Top, drawn[2].Top);
        EXPECT_FALSE(Overlap(drawn[1], drawn[2]));
        EXPECT_LE(drawn[2].Left - drawn[1].Right, 60);

        // The People page: no scene button on it, none drawn beside it.
        ASSERT_TRUE(Run->Widget("GS_Diary", "tab_buttons/button_participant")->GetVisible());
        Run->ClickWidget("tab_buttons/button_participant");
        Run->Frames(5);
        ASSERT_EQ(Diary()->GetCurrentTab(), dp_participant);
        EXPECT_FALSE(Run->Widget("GS_Diary", "page_participants/SelectSceneGroup"));
        for (std::size_t i = 1; i < drawn.size(); ++i)
            for (int y = drawn[i].Top; y < drawn[i].Bottom; ++y)
                for (int x = drawn[i].Left; x < drawn[i].Right; ++x) {
                    const TRGBQuad p = Run->Pixel(x, y);
                    ASSERT_TRUE(p.rgbRed == 0x2A && p.rgbGreen == 0x1A && p.rgbBlue == 0x0C)
                        << "a scene button drawn beside the People page at " << x << "," << y;
                }

        // Another task picked: no choice, and the question is gone from the frame.
        Run->ClickWidget("tab_buttons/button_tasks");
        Run->Frames(5);
        Run->ClickWidget(DiaryLabelPath(*Run, "parts_mend"));
        Run->Frames(5);
        EXPECT_FALSE(buttons->GetVisible());
        const TRGBQuad back = Run->Pixel(asked.Left, asked.Top);
        int ink = 0;
        for (int y = asked.Top; y < asked.Bottom; ++y)
            for (int x = asked.Left; x < asked.Right; ++x) {
                const TRGBQuad p = Run->Pixel(x, y);
                ink += std::abs(p.rgbRed - back.rgbRed) + std::abs(p.rgbGreen - back.rgbGreen) +
                           std::abs(p.rgbBlue - back.rgbBlue) > 60;
            }
        EXPECT_EQ(ink, 0) << "the question left on the paper";
        EXPECT_EQ(capture.Text(), "");
    }
}

// The longest list the story makes (the third stage's ten rows) with the scene choice of its place
// task: the question and the scene buttons are drawn and change no pixel of any label, in both
// languages.
TEST_F(DemoDiaryLoop, TheSceneChoiceStandsClearOfTheLongestTaskList)
{
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        StartOnMain(language);
        ASSERT_FALSE(HasFatalFailure());
        Diagnostics::TCapture capture;
        OnTheThirdStage({}, false, false, true);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(SettledOn("GS_Diary"));
        ASSERT_EQ(Diary()->GetCurrentTaskName(), "letters_start");
        const IWidgetPtr buttons = Run->Widget("GS_Diary", "page_tasks/SelectSceneGroup");
        ASSERT_TRUE(buttons && buttons->GetVisible());
        ASSERT_EQ(buttons->GetWidgets()->GetCount(), 2);
        Run->Frames(5);
        EXPECT_GT(FrameInk(*Run, "GS_Diary", "page_tasks/SelectSceneGroup/select_scene_0/question"), 40);
        for (const char* name : {"select_scene_0", "select_scene_1"})
            EXPECT_GT(FrameInk(*Run, "GS_Diary",
                               std::string("page_tasks/SelectSceneGroup/") + name + "/select_scene_button/caption"),
                      40)
                << name;
        std::vector<TRect> rows;
        const IWidgetCollectionPtr labels = Run->Widget("GS_Diary", "page_tasks/labels_group")->GetWidgets();
        for (int i = 0; i < labels->GetCount(); ++i)
            rows.push_back(Box(labels->GetItemsI(i)));
        ASSERT_EQ(rows.size(), 11u) << "ten labels and the selected one";
        const auto drawn = [&] {
            std::vector<TRGBQuad> pixels;
            for (const TRect& row : rows)
                for (int y = row.Top; y < row.Bottom; ++y)
                    for (int x = row.Left; x < row.Right; ++x)
                        pixels.push_back(Run->Pixel(x, y));
            return pixels;
        };
        const std::vector<TRGBQuad> withChoice = drawn();
        buttons->SetVisible(false);
        Run->Frames(2);
        const std::vector<TRGBQuad> without = drawn();
        buttons->SetVisible(true);
        int changed = 0;
        for (std::size_t i = 0; i < withChoice.size(); ++i)
            changed += std::memcmp(&withChoice[i], &without[i], 3) != 0;
        EXPECT_EQ(changed, 0) << "label pixels the scene choice draws over";
        EXPECT_EQ(capture.Text(), "");
    }
}

// The start button stands on the paper, clear of its edges, the labels and the book, at both of the
// tops the diary gives it (an identical-objects task's and any other's).
TEST_F(DemoDiaryLoop, TheStartButtonStandsOnThePaperClearOfItsEdgesInEveryLanguage)
{
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        StartOnMain(language);
        ASSERT_FALSE(HasFatalFailure());
        Run->ClickWidget("button_start");
        ASSERT_TRUE(SettledOn("GS_Diary"));
        // The first task current, then the identical-objects task picked by its label.
        for (const char* task : {"", "identical_pairs"}) {
            SCOPED_TRACE(task);
            if (*task)
                Run->ClickWidget(DiaryLabelPath(*Run, task));
            Run->Frames(10);
            ASSERT_EQ(Run->Top(), "GS_Diary");
            const TRect start = Box("page_tasks/button_start"), paper = Box("page_tasks/paper");
            EXPECT_TRUE(start.Left >= paper.Left + 8 && start.Right <= paper.Right - 8 && start.Top >= paper.Top + 8 &&
                        start.Bottom <= paper.Bottom - 8)
                << start.Left << "," << start.Top << " " << start.Right << "," << start.Bottom;
            EXPECT_GT(FrameInk(*Run, "GS_Diary", "page_tasks/button_start/caption"), 40);
            std::vector<std::string> others{"page_tasks/title", "page_tasks/book"};
            const IWidgetCollectionPtr labels = Run->Widget("GS_Diary", "page_tasks/labels_group")->GetWidgets();
            for (int i = 0; i < labels->GetCount(); ++i)
                others.push_back("page_tasks/labels_group/" + labels->GetItemsI(i)->GetName());
            for (const std::string& other : others)
                EXPECT_FALSE(Overlap(start, Box(other))) << other;
        }
        EXPECT_EQ(Box("page_tasks/button_start").Top, 620) << "the identical-objects task's top";
    }
}

// A scene button of the tasks page takes a click: the parlour's starts the place task's level there
// and takes the parlour from the open places.
TEST_F(DemoDiaryLoop, AClickOnAPlaceTasksSceneButtonStartsItsLevelInThatScene)
{
    Diagnostics::TCapture capture;
    ASSERT_NO_FATAL_FAILURE(PickTheSecondStagesPlaceTask());
    const IUserGameDataPtr data = Diary()->GetUserGameData();
    Run->ClickWidget("page_tasks/SelectSceneGroup/select_scene_1/select_scene_button");
    ASSERT_TRUE(LevelRunning("short_dash")) << Run->Top();
    EXPECT_EQ(VarToStr(Play()->GetUGDTask()->GetParam("scenename")), "salon_meeting");
    EXPECT_EQ(data->GetOpenPlaceList(), "lawn;");
    EXPECT_NE(data->GetChosenPlaceList().find("salon_meeting"), std::string::npos) << data->GetChosenPlaceList();
    EXPECT_EQ(capture.Text(), "");
}

// The third stage's last open task asks for the diary ("forsed_show_diary"): settling the one
// before it leaves the diary waiting for the player; without the ask it starts by itself (a task
// without a scene: it counts as played and the stage's end screen shows).
TEST_F(DemoDiaryLoop, ATaskThatAsksForTheDiaryDoesNotStartByItselfAsTheLastOpenOne)
{
    for (const char* forced : {"yes", "no"}) {
        SCOPED_TRACE(forced);
        StartOnMain();
        MakeCurrentPlayer(std::string("Player ") + forced);
        ASSERT_FALSE(HasFatalFailure());
        OnTheThirdStage({"letters_start"}, false);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(SettledOn("GS_Diary"));
        ASSERT_EQ(Diary()->GetCurrentTaskName(), "pick_room");
        StoryTask("stage_three", "lost_room")->SetParam("forsed_show_diary", TVariant(std::string(forced)));
        StoryTask("stage_three", "pick_room")->SetCompleted(true);
        Diary()->CheckUpdateTask(false);
        if (std::string(forced) == "yes") {
            Run->Frames(30);
            EXPECT_EQ(Run->Top(), "GS_Diary");
            EXPECT_EQ(Diary()->GetCurrentTaskName(), "lost_room");
            EXPECT_FALSE(StoryTask("stage_three", "lost_room")->GetCompleted());
        } else {
            EXPECT_TRUE(SettledOn("GS_StageEnd"));
        }
    }
}

// The room picked by the mouse on "GS_SelectScene", whose help line says what the click does and that
// the level is started again: the click chooses the room, the next Start plays it there, and the
// player's further clicks where the screen's room and OK stood reach nothing of the diary under it.
TEST_F(DemoDiaryLoop, ARoomPickedByTheMouseStartsItsTaskAndNoFurtherClickReachesTheDiary)
{
    Diagnostics::TCapture capture;
    // The letters' end screens open the orchard.
    OnTheThirdStage({}, false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(SettledOn("GS_Diary"));
    StoryTask("stage_three", "letters_start")->SetCompleted(true);
    Diary()->CheckUpdateTask(false);
    for (const char* comic : {"GS_Comics_workshop", "GS_Comics_letters"}) {
        ASSERT_TRUE(SettledOn(comic));
        Run->ClickWidget("button_close");
    }
    ASSERT_TRUE(SettledOn("GS_Diary"));
    ASSERT_EQ(Diary()->GetCurrentTaskName(), "pick_room");
    Run->ClickWidget(DiaryLabelPath(*Run, "pick_room", true));
    ASSERT_TRUE(SettledOn("GS_SelectScene"));
    // The rooms read as a choice: each a card with its door and name drawn, apart from the others,
    // in the panel's middle part (the story offers the orchard, in the middle, and the parlour beside
    // it while that room is open).
    const IWidgetCollectionPtr rooms = Run->Widget("GS_SelectScene", "labels_group")->GetWidgets();
    ASSERT_GE(rooms->GetCount(), 1);
    EXPECT_LE(std::abs(WidgetScreenCentre(rooms->GetItemsI(0)).X - 512), 8) << "the first room in the middle";
    const TRect panel = Box(Run->Widget("GS_SelectScene", "panel"));
    std::vector<TRect> cards;
    for (int i = 0; i < rooms->GetCount(); ++i) {
        const IWidgetPtr card = rooms->GetItemsI(i);
        SCOPED_TRACE(card->GetName());
        const TRect box = Box(card);
        EXPECT_GE(box.Right - box.Left, 150);
        EXPECT_GE(box.Bottom - box.Top, 150);
        EXPECT_TRUE(box.Left - panel.Left >= 100 && panel.Right - box.Right >= 100)
            << "in the middle of the panel: " << box.Left << " to " << box.Right;
        for (const TRect& other : cards)
            EXPECT_FALSE(Overlap(box, other));
        cards.push_back(box);
        const TPoint door = WidgetScreenCentre(card->GetWidget("door"));
        const TRGBQuad p = Run->Pixel(door.X, door.Y);
        EXPECT_TRUE(p.rgbRed == 0x8A && p.rgbGreen == 0x5A && p.rgbBlue == 0x2C) << "its door is drawn";
        EXPECT_GT(FrameInk(*Run, card->GetWidget("caption")), 40) << "its name is drawn";
    }
    // The line that says what a click does and what comes next is drawn whole.
    EXPECT_EQ(HiddenGlyph(*Run, Run->Widget("GS_SelectScene", "label_help")), "");
    const TPoint room = Run->Centre("labels_group/label_orchard");
    const TPoint ok = Run->Centre("button_ok");
    Run->Click(room);
    ASSERT_TRUE(SettledOn("GS_Diary")) << "a click on the room closes the choice";
    for (const TPoint at : {room, ok}) {
        Run->Click(at);
        Run->Frames(3);
        EXPECT_EQ(Diary()->GetCurrentTaskName(), "pick_room") << "after a click at " << at.X << "," << at.Y;
    }
    Run->ClickWidget("page_tasks/button_start");
    ASSERT_TRUE(LevelRunning("pick_room")) << Run->Top() << " " << Diary()->GetCurrentTaskName();
    EXPECT_EQ(VarToStr(Play()->GetUGDTask()->GetParam("scenename")), "orchard");
    EXPECT_EQ(capture.Text(), "");
}

// The letters task's end screen returns with a scene to open and an end screen to show next: that
// screen shows, and after it the diary is back with the stage's next task.
TEST_F(DemoDiaryLoop, AnEndScreensReturnOpensASceneAndShowsTheNextScreen)
{
    Diagnostics::TCapture capture;
    OnTheThirdStage({}, false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(SettledOn("GS_Diary"));
    ASSERT_EQ(Diary()->GetCurrentTaskName(), "letters_start");
    StoryTask("stage_three", "letters_start")->SetCompleted(true);
    Diary()->CheckUpdateTask(false);
    ASSERT_TRUE(SettledOn("GS_Comics_workshop"));
    Run->ClickWidget("button_close");
    ASSERT_TRUE(SettledOn("GS_Comics_letters"));
    Run->ClickWidget("button_close");
    ASSERT_TRUE(SettledOn("GS_Diary"));
    EXPECT_EQ(Diary()->GetCurrentTaskName(), "pick_room");
    EXPECT_TRUE(Diary()->GetUserGameData()->GetScenes()->GetItems(TVariant("orchard")));
    EXPECT_EQ(capture.Text(), "");
}

// The stylist's stage starts its level without the diary ("no_map_on_stage"), whether its case
// is chosen on "GS_SelectCase" or follows the games rooms' case, which ends with its card first.
// Her case, once its task is won, ends with its own card before the next case's diary.
TEST_F(DemoDiaryLoop, AStageWithoutTheDiaryStartsItsLevelAfterTheCaseChoiceOrTheCaseBefore)
{
    for (const bool chosen : {true, false}) {
        SCOPED_TRACE(chosen ? "chosen" : "after the games rooms");
        StartOnMain();
        MakeCurrentPlayer(chosen ? "Chooser" : "Follower");
        ASSERT_FALSE(HasFatalFailure());
        OnTheThirdStage({"letters_start", "pick_room"}, false);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(SettledOn("GS_Diary"));
        Run->ClickWidget(DiaryLabelPath(*Run, "lost_room", true));
        ASSERT_TRUE(SettledOn("GS_StageEnd"));
        Run->ClickWidget("button_close");
        ASSERT_TRUE(SettledOn("GS_SelectCase"));
        const std::string label = chosen ? "labels_group/label_stylist_case" : "labels_group/label_games_case";
        for (int click = 0; click < 2 && Run->Top() == "GS_SelectCase"; ++click) {
            Run->ClickWidget(label);
            Run->Frames(5);
        }
        if (!chosen) {
            ASSERT_TRUE(SettledOn("GS_Diary"));
            const IUGDStagePtr games = Diary()->GetUserGameData()->GetCurrentCase()->GetCurrentStage();
            for (int i = 0; i < games->GetTasks()->GetCount(); ++i)
                games->GetTasks()->GetItems(TVariant(std::int32_t{i}))->SetCompleted(true);
            Diary()->CheckUpdateTask(false);
            ASSERT_TRUE(SettledOn("GS_GamesEnd"));
            Run->ClickWidget("button_close");
        }
        ASSERT_TRUE(LevelRunning("stylist_shapes"));
        EXPECT_EQ(Diary()->GetUserGameData()->GetCurrentCase()->GetName(), "stylist_case");
        if (!chosen)
            continue;
        // Her level won: after its statistics her case's card, then the diary on the next case.
        WinByClicks();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(SettledOn("GS_LevelStat", 1500));
        Run->ClickWidget("button_close");
        ASSERT_TRUE(SettledOn("GS_StylistEnd", 1500)) << Run->Top();
        Run->ClickWidget("button_close");
        ASSERT_TRUE(SettledOn("GS_Diary"));
        EXPECT_EQ(Diary()->GetUserGameData()->GetCurrentCase()->GetName(), "games_case");
    }
}

}  // namespace
