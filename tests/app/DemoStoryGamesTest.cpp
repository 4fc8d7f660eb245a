// The mini-games in the demo story: the games rooms' levels, started from the diary as the story
// starts a task, with a seeded source, played by clicks. The skip buttons and the hints meet the games
// through their properties; every room is finished with each game won by its solver or skipped, the
// thing beside it hidden until then, and no mistake counted; a press on a board is never a mistake,
// one on the view beside it is; a game stands still under its start text and begins at the click on
// it (the shell game won by watching the frame, its ball shown as long in every round); a won board's
// solved line stands clear of it; the pyramid says what to do at its start and at its second stage,
// and its room goes on with its game built or through the case beside it; the jigsaw shows its goal and
// a swap of its pieces breaks its drawn picture; the magnifying glass's screen opens from its room and
// closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>

#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "foundation/text/MultiLanguages.h"
#include "minigames/CompareWidget.h"
#include "minigames/MiniGameGear.h"
#include "minigames/PackageWidget.h"
#include "minigames/PipeWidget.h"
#include "minigames/PuzzleWidget.h"
#include "minigames/PyramidWidget.h"
#include "minigames/RhythmLanesWidget.h"
#include "minigames/SequenceWidget.h"
#include "minigames/ShootingGalleryWidget.h"
#include "minigames/ThimbleWidget.h"
#include "minigames/XMatchWidget.h"
#include "play/Velmora2GameScreenGame.h"
#include "tests/app/DemoRunTest.h"
#include "tests/app/GlyphInk.h"
#include "tests/app/JigsawDrawn.h"
#include "tests/app/MiniGameSolve.h"
#include "tests/app/PlayStart.h"
#include "tests/app/PointerInk.h"
#include "tests/app/SceneClicks.h"
#include "tests/app/SceneDrawn.h"
#include "tests/app/SolvedLine.h"
#include "tests/app/XMatchDrawn.h"
#include "tests/app/moves/GalleryMoves.h"
#include "tests/app/moves/GearMoves.h"
#include "tests/app/moves/PackageMoves.h"
#include "tests/app/moves/PyramidMoves.h"
#include "tests/app/moves/XMatchMoves.h"
#include "tests/app/moves/RhythmMoves.h"
#include "tests/app/moves/ShellMoves.h"
#include "widgets/core/WidgetRoutines.h"

namespace {

class DemoStoryGames : public TDemoRunTest {
protected:
    void TearDown() override
    {
        Run.reset();
        SetGlobalRandom(nullptr);
    }
    std::shared_ptr<TVelmora2GameScreenGame> Play() const
    {
        return std::dynamic_pointer_cast<TVelmora2GameScreenGame>(Run->Screen("GS_Game"));
    }

    bool SettledOn(const std::string& name) { return Run->SettleOn(name); }

    // Room D's spectacles pressed: the magnifying glass over the room, as a player meets it.
    void LookUnderTheMagnifyingGlass();

    // The demo started, a new player made current, the diary opened from the main menu (it publishes
    // the story data), then with a seeded source the named task started; frames until its level runs
    // past its start animation.
    void StartRoom(const std::string& task)
    {
        ASSERT_TRUE(Run->Start());
        ASSERT_TRUE(SettledPastFade("GS_Main"));
        Run->ClickWidget("button_start");
        ASSERT_TRUE(SettledPastFade("GS_Diary"));
        SetGlobalRandom(std::make_shared<TRandom>(20261215u));
        StartNextRoom(task);
    }

    // The named task started from the diary (opened from the main menu when that is on top) as the
    // story starts one; frames until its level runs past its start animation.
    void StartNextRoom(const std::string& task)
    {
        if (Run->Top() == "GS_Main") {
            Run->ClickWidget("button_start");
            ASSERT_TRUE(SettledPastFade("GS_Diary"));
        }
        ASSERT_TRUE(PlayStartFromDiary(*Run, task)) << task << " on " << Run->Top();
        ASSERT_TRUE(Run->FramesUntil([&] {
            return Run->Settled("GS_Game") && !Run->Widget("GS_Game", "animation_group/start_level_anim") &&
                   !Play()->GetPaused();
        }));
        DismissQuest();
    }

    // The quest text over the field, while one is shown: its text key.
    std::string Quest() const
    {
        const IWidgetPtr quest = Run->Widget("GS_Game", "animation_group/task_quest");
        const IWidgetPtr text = quest && !quest->GetDead() ? quest->GetWidget("quest_text") : nullptr;
        return text ? VarToStr(text->GetPropertyValue("text")) : std::string();
    }

    // The quest text, while one is shown, ended by a click on it; frames until the scene takes the
    // mouse again.
    void DismissQuest()
    {
        if (!Quest().empty())
            Run->QueueClick(TPoint{512, 200});
        ASSERT_TRUE(Run->FramesUntil([&] {
            const IWidgetPtr quest = Run->Widget("GS_Game", "animation_group/task_quest");
            return !quest || quest->GetDead();
        }));
        Run->Frames(3);
    }

    // A click on an opaque pixel of the widget at that path of the play screen, found in its group.
    void ClickScene(const std::string& groupPath, const std::string& name)
    {
        const IWidgetPtr group = Run->Widget("GS_Game", groupPath);
        const IWidgetPtr widget = group ? group->GetWidget(name) : nullptr;
        ASSERT_TRUE(widget) << groupPath << "/" << name;
        const TPoint point = SceneClickPoint(group, widget, 600);
        ASSERT_GE(point.X, 0) << name;
        Run->QueueClick(point);
        Run->Frames(3);
    }

    // The thing in that view at the location the level chose for it ("" when none shows).
    std::string ThingAt(const std::string& view, const std::string& thing) const
    {
        for (const char* location : {"_l1", "_l2"})
            if (Visible("approaches_group/view_" + view + "/" + thing + location))
                return thing + location;
        return {};
    }
    // The thing found by a click; frames until it is taken.
    void FindThing(const std::string& view, const std::string& thing)
    {
        ASSERT_TRUE(Run->FramesUntil([&] { return !ThingAt(view, thing).empty(); }, 200)) << thing;
        const std::string name = ThingAt(view, thing);
        ClickScene("approaches_group/view_" + view, name);
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(Run->FramesUntil([&] { return ThingAt(view, thing).empty(); }, 200)) << thing;
    }

    // The drawer of that game clicked; frames until its view is open, its start text (if any) left.
    void OpenViewUnderText(const std::string& game)
    {
        ClickScene("objects_group", "drawer_" + game + "_l1");
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(Run->FramesUntil([&] {
            const IWidgetPtr view = Play()->GetCurrentApproachWidget();
            return view && view->GetName() == "view_" + game;
        }));
        Run->Frames(2);
        OpenedQuest = Quest();
    }
    // The drawer of that game clicked; frames until its view is open and its start text ended.
    void OpenView(const std::string& game)
    {
        OpenViewUnderText(game);
        if (!HasFatalFailure())
            DismissQuest();
    }
    // The room's level started and the close-up view of one of its games opened.
    void StartRoomInView(const std::string& task, const std::string& game)
    {
        StartRoom(task);
        if (!HasFatalFailure())
            OpenView(game);
    }
    // Room D's spectacles clicked: frames until the magnifying glass's screen is settled over the level.
    void OpenTheMagnifier()
    {
        ClickScene("objects_group", "magnifier_l1");
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(SettledOn("GS_Magnifier"));
    }
    // Room D's level started and its magnifying glass opened.
    void StartRoomDOnTheMagnifier()
    {
        StartRoom("games_room_d");
        if (!HasFatalFailure())
            OpenTheMagnifier();
    }
    // Room D's level started, the gear train's view opened and given 30 frames: its game.
    void StartRoomDOnTheGears(std::shared_ptr<TMiniGameGear>& game)
    {
        StartRoomInView("games_room_d", "gear");
        if (HasFatalFailure())
            return;
        game = std::dynamic_pointer_cast<TMiniGameGear>(Game("gear", "minigame_gear"));
        ASSERT_TRUE(game);
        Run->Frames(30);
    }
    // The quest text shown when the last view opened.
    std::string OpenedQuest;

    // A click below the open view, inside the field: the view closes.
    void CloseView()
    {
        Run->QueueClick(TPoint{512, 585});
        ASSERT_TRUE(Run->FramesUntil([&] { return !Play()->GetCurrentApproachWidget(); }));
    }

    IWidgetPtr Game(const std::string& view, const std::string& name) const
    {
        return Run->Widget("GS_Game", "approaches_group/view_" + view + "/" + name);
    }

    bool Visible(const std::string& path) const
    {
        const IWidgetPtr widget = Run->Widget("GS_Game", path);
        return widget && widget->GetVisible();
    }

    // The statistics screen closed by its button; frames until the story's next screen is settled.
    void BackToStory()
    {
        ASSERT_TRUE(SettledOn("GS_LevelStat"));
        Run->ClickWidget("button_close");
        ASSERT_TRUE(Run->FramesUntil([&] {
            const std::string top = Run->Top();
            return top != "GS_LevelStat" && top != "GS_Game" && Run->Settled(top);
        }, 1500)) << Run->Top();
    }

    // The thing's widget in that view, shown or not (the level places it at one of two locations).
    IWidgetPtr ThingWidget(const std::string& view, const std::string& thing) const
    {
        const IWidgetPtr first = Game(view, thing + "_l1");
        return first ? first : Game(view, thing + "_l2");
    }

    // Room B started and the pyramid's view opened.
    void OpenPyramid()
    {
        StartRoom("games_room_b");
        if (!HasFatalFailure())
            OpenView("pyramid");
    }

    // The pyramid built from its displayed targets by clicks on its menu, stage after stage.
    void BuildPyramid(const std::shared_ptr<TPyramidWidget>& board)
    {
        MiniGameSolve(*Run, board);
        EXPECT_EQ(board->CurrentStage(), board->StageCount());
        ASSERT_TRUE(Run->FramesUntil([&] { return board->GetWidget("win") != nullptr; }, 100));
    }
};

// The rooms' games by view and mini-game name, and the thing found beside each.
struct TRoomGame {
    const char* View;
    const char* Game;
    const char* Thing;
};
const std::vector<std::pair<std::string, std::vector<TRoomGame>>>& Rooms()
{
    static const std::vector<std::pair<std::string, std::vector<TRoomGame>>> rooms{
        {"games_room_a",
         {{"compare", "minigame_compare", "note"}, {"twainpick", "minigame_twainpick", "bell"},
          {"move", "minigame_move", "teacup"}, {"match3", "minigame_match3", "medal"},
          {"tiles", "minigame_tiles", "compass"}}},
        {"games_room_b",
         {{"jigsaw", "minigame_jigsaw", "book"}, {"pyramid", "minigame_pyramid", "quill"},
          {"shell", "minigame_shell", "glasses"}, {"xmatch", "minigame_xmatch", "umbrella"},
          {"sequence", "minigame_sequence", "pear"}}},
        {"games_room_c",
         {{"gallery", "minigame_gallery", "ball"}, {"rings", "minigame_rings", "racket"},
          {"package", "minigame_package", "spoon"}, {"pipe", "minigame_pipe", "leaf"},
          {"gathering", "minigame_gathering", "mushroom"}}},
        {"games_room_d",
         {{"gear", "minigame_gear", "flower"}, {"rhythm", "minigame_rhythm", "drum"},
          {"scales", "minigame_scales", "stamp"}, {"words", "minigame_words", "inkpot"},
          {"graph", "minigame_graph", "suitcase"}}},
    };
    return rooms;
}

// The gallery's start text clicked away where the board lies beneath it: from that click on, with the
// pointer still, the crosshair alone is drawn on it, not the arrow the text left beside it.
TEST_F(DemoStoryGames, TheGallerysCrosshairAloneIsThePointerFromTheStartTextsClick)
{
    StartRoom("games_room_c");
    if (HasFatalFailure())
        return;
    OpenViewUnderText("gallery");
    if (HasFatalFailure())
        return;
    ASSERT_FALSE(OpenedQuest.empty()) << "the gallery shows no start text";
    const IWidgetPtr board = Run->Widget("GS_Game", "approaches_group/view_gallery/minigame_gallery/board");
    ASSERT_TRUE(board);
    const TPoint at = WidgetScreenCentre(board);
    Run->QueueClick(at);
    ASSERT_TRUE(Run->FramesUntil([&] { return Quest().empty(); }, 50));
    for (int frame = 0; frame < 10; ++frame, Run->Frames(1)) {
        EXPECT_TRUE(CrosshairAt(*Run, at)) << "frame " << frame;
        EXPECT_EQ(JoinedPictures(CursorPicturesAt(*Run, at)), "") << "a pointer beside the crosshair, frame " << frame;
    }
}

// In the third games room's view the gallery's crosshair alone is drawn with its middle on the
// pointer from the first move onto the board on, each point reached in one move and seen in that
// move's frame: over the whole board, its corner included, and back onto it from the view beside
// it, where the arrow alone is the pointer. Once the game is skipped the arrow is the pointer over
// the board as well.
TEST_F(DemoStoryGames, TheGallerysCrosshairStandsOnThePointer)
{
    StartRoomInView("games_room_c", "gallery");
    if (HasFatalFailure())
        return;
    const IWidgetPtr board = Run->Widget("GS_Game", "approaches_group/view_gallery/minigame_gallery/board");
    ASSERT_TRUE(board);
    const TPoint centre = WidgetScreenCentre(board);
    const int right = board->GetWidth() / 2, down = board->GetHeight() / 2;
    struct TAim {
        TPoint Offset;
        bool OnBoard;
    };
    // The first is the first move after the view opened.
    for (const TAim aim : {TAim{{40, 20}, true}, TAim{{250, 120}, true}, TAim{{-200, -100}, true},
                           TAim{{-right + 1, -down + 1}, true}, TAim{{-right - 100, 0}, false},
                           TAim{{-right + 2, 10}, true}, TAim{{-right - 10, 0}, false},
                           TAim{{right - 30, down - 2}, true}}) {
        const TPoint at{centre.X + aim.Offset.X, centre.Y + aim.Offset.Y};
        Run->MoveTo(at);
        const std::string where = std::to_string(at.X) + "," + std::to_string(at.Y);
        EXPECT_EQ(CrosshairAt(*Run, at), aim.OnBoard) << where;
        if (aim.OnBoard)
            EXPECT_EQ(JoinedPictures(CursorPicturesAt(*Run, at)), "") << "a pointer beside the crosshair at " << where;
        else
            EXPECT_EQ(Run->CursorMismatch(at), "") << where;
    }
    Run->ClickWidget("ui_group/button_skip/button/text");
    const IWidgetPtr game = Game("gallery", "minigame_gallery");
    ASSERT_TRUE(Run->FramesUntil([&] { return WidgetRoutines::BoolProperty(game, "win", false); }, 50));
    Run->Frames(2);
    for (const TPoint at : {TPoint{centre.X - right - 100, centre.Y}, centre}) {
        Run->MoveTo(at);
        EXPECT_FALSE(CrosshairAt(*Run, at)) << at.X << "," << at.Y;
        EXPECT_EQ(Run->CursorMismatch(at), "") << "after the skip at " << at.X << "," << at.Y;
    }
}

TEST_F(DemoStoryGames, TheSkipButtonsAndTheHintsMeetTheGamesOfTheFirstRoom)
{
    Diagnostics::TCapture capture;
    StartRoom("games_room_a");
    if (HasFatalFailure())
        return;
    const auto play = Play();
    // The room has no doll: a click on the amulet button takes nothing of the scene and is no miss.
    const std::int32_t toFind = play->GetLevelManager()->GetCurentFocusObjCount();
    Run->ClickWidget("ui_group/button_amulet");
    Run->Frames(3);
    EXPECT_EQ(play->GetWrongClicks(), 0);
    EXPECT_EQ(play->GetLevelManager()->GetCurentFocusObjCount(), toFind);
    EXPECT_FALSE(play->GetCurrentApproachWidget());
    // Find-the-pairs says what to do at its start, as every game does, and offers its skip.
    OpenView("compare");
    if (HasFatalFailure())
        return;
    EXPECT_EQ(OpenedQuest, ML_ExpandString("%mg_hint_compare%"));
    const auto compare = std::dynamic_pointer_cast<TCompareWidget>(Game("compare", "minigame_compare"));
    ASSERT_TRUE(compare);
    // Its instruction stands over the board once the start text has gone.
    ASSERT_TRUE(compare->GetWidget("instruction/text"));
    // Past the view's opening flash.
    Run->Frames(30);
    EXPECT_EQ(SceneDrawnShare(*Run, compare->GetWidget("instruction/text"), "the instruction", 0.9), "");
    EXPECT_EQ(ML_ExpandString(VarToStr(compare->GetWidget("instruction/text")->GetPropertyValue("text"))),
              "Find the pairs: click one picture of a pair and both vanish.");
    EXPECT_TRUE(Visible("ui_group/button_skip"));
    EXPECT_FALSE(Visible("ui_group/button_skip_level"));
    // The skip button, drawn and pressed, stands clear of the amulet and the diary button.
    const IWidgetPtr skip = Run->Widget("GS_Game", "ui_group/button_skip");
    for (const char* other : {"ui_group/button_amulet", "ui_group/buttons/button_diary"}) {
        const IWidgetPtr button = Run->Widget("GS_Game", other);
        ASSERT_TRUE(button) << other;
        const bool apart = skip->GetLeft() + skip->GetWidth() <= button->GetLeft() ||
                           button->GetLeft() + button->GetWidth() <= skip->GetLeft() ||
                           skip->GetTop() + skip->GetHeight() <= button->GetTop() ||
                           button->GetTop() + button->GetHeight() <= skip->GetTop();
        EXPECT_TRUE(apart) << other << ": the skip spans x " << skip->GetLeft() << " to "
                           << skip->GetLeft() + skip->GetWidth();
    }
    // The skip button's click writes "need_skip" on the game and hides the button.
    Run->ClickWidget("ui_group/button_skip/button/text");
    Run->Frames(2);
    EXPECT_FALSE(Visible("ui_group/button_skip"));
    EXPECT_TRUE(WidgetRoutines::BoolProperty(compare, "win", false));
    EXPECT_FALSE(WidgetRoutines::BoolProperty(compare, "need_skip", true));
    EXPECT_TRUE(compare->GetWidget("win"));
    CloseView();

    // A view's unfinished game: its "instance_hint" text shows when the view opens (once per player)
    // and answers the hint; skipped, it no longer does.
    const IWidgetPtr texthint = play->GetWidget("texthint");
    ASSERT_TRUE(texthint && texthint->GetWidget("text"));
    const auto hintText = [&] { return VarToStr(texthint->GetWidget("text")->GetPropertyValue("text")); };
    OpenView("twainpick");
    if (HasFatalFailure())
        return;
    EXPECT_EQ(OpenedQuest, ML_ExpandString("%mg_hint_twainpick%"));
    EXPECT_TRUE(Visible("ui_group/button_skip"));
    const std::int32_t used = play->GetHintsUsed();
    ASSERT_TRUE(Run->FramesUntil([&] { return play->GetHintElapsed() >= play->GetHintPeriod(); }, 2000));
    Run->ClickWidget("ui_group/hint_group/button_hint");
    Run->Frames(2);
    EXPECT_EQ(ML_ExpandString(hintText()), ML_ExpandString("%mg_hint_twainpick%"));
    EXPECT_EQ(play->GetHintsUsed(), used);
    Run->ClickWidget("ui_group/button_skip/button/text");
    Run->Frames(2);
    const IWidgetPtr twainpick = Game("twainpick", "minigame_twainpick");
    EXPECT_TRUE(WidgetRoutines::BoolProperty(twainpick, "win", false));
    EXPECT_FALSE(Visible("ui_group/button_skip"));
    CloseView();
    OpenView("twainpick");
    if (HasFatalFailure())
        return;
    EXPECT_EQ(OpenedQuest, "");
    EXPECT_FALSE(Visible("ui_group/button_skip"));
    ASSERT_TRUE(Run->FramesUntil([&] { return play->GetHintElapsed() >= play->GetHintPeriod(); }, 2000));
    Run->ClickWidget("ui_group/hint_group/button_hint");
    EXPECT_TRUE(Run->FramesUntil([&] { return play->GetHintsUsed() == used + 1; }, 50));
    CloseView();

    // The sliding tiles offer the skip of the whole level: its click ends the level once.
    OpenView("tiles");
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(Visible("ui_group/button_skip_level"));
    EXPECT_FALSE(Visible("ui_group/button_skip"));
    const IUGDTaskPtr task = play->GetUGDTask();
    Run->ClickWidget("ui_group/button_skip_level/button/text");
    Run->Frames(2);
    EXPECT_TRUE(task->GetCompleted());
    EXPECT_TRUE(WidgetRoutines::BoolProperty(Game("tiles", "minigame_tiles"), "win", false));
    EXPECT_TRUE(Run->Widget("GS_Game", "animation_group/win_level_anim"));
    BackToStory();
    EXPECT_EQ(capture.Text(), "");
}

// A game's instruction and its skip button go with the game: the hint line that showed the free-drag
// game's instruction fades while the next table is played, and the skip button of a game won by
// clicks leaves the open view.
TEST_F(DemoStoryGames, AGamesInstructionAndItsSkipButtonDoNotOutliveTheGame)
{
    StartRoom("games_room_a");
    if (HasFatalFailure())
        return;
    const auto play = Play();
    const IWidgetPtr line = Run->Widget("GS_Game", "texthint/text");
    ASSERT_TRUE(line);
    OpenView("move");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(Run->FramesUntil([&] { return play->GetHintElapsed() >= play->GetHintPeriod(); }, 2000));
    Run->ClickWidget("ui_group/hint_group/button_hint");
    ASSERT_TRUE(Run->FramesUntil([&] { return line->GetTransparentLevel() == 255; }, 50));
    EXPECT_EQ(ML_ExpandString(VarToStr(line->GetPropertyValue("text"))), "Drag each picture into the frame.");
    EXPECT_EQ(HiddenGlyph(*Run, line), "") << "the instruction is drawn whole";
    Run->ClickWidget("ui_group/button_skip/button/text");
    Run->Frames(2);
    CloseView();
    OpenView("compare");
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(Run->FramesUntil([&] { return !DrawsInBox(*Run, line, TRect{212, 8, 812, 56}); }, 1000))
        << "the instruction stays at the top";

    // Find-the-pairs won by clicks: its skip button goes while the view stays open.
    const IWidgetPtr compare = Game("compare", "minigame_compare");
    ASSERT_TRUE(Visible("ui_group/button_skip"));
    ASSERT_TRUE(MiniGameSolve(*Run, compare));
    ASSERT_TRUE(Run->FramesUntil([&] { return WidgetRoutines::BoolProperty(compare, "win", false); }, 300));
    EXPECT_TRUE(Run->FramesUntil([&] { return !Visible("ui_group/button_skip"); }, 10));
    EXPECT_EQ(Play()->GetCurrentApproachWidget(), Run->Widget("GS_Game", "approaches_group/view_compare"));
}

// The rhythm lanes of room D wait for the player: left alone they score nothing and stay unwon with
// their skip offered and their instruction shown; pressed on each pad as its note arrives they are
// won.
TEST_F(DemoStoryGames, TheRhythmLanesArePlayedByThePlayer)
{
    StartRoomInView("games_room_d", "rhythm");
    if (HasFatalFailure())
        return;
    const auto game = std::dynamic_pointer_cast<TRhythmLanesWidget>(Game("rhythm", "minigame_rhythm"));
    ASSERT_TRUE(game);
    EXPECT_EQ(OpenedQuest, ML_ExpandString("%mg_hint_rhythm%"));
    EXPECT_EQ(HiddenGlyph(*Run, game->GetWidget("instruction/text")), "");
    // Beside the lanes, drawn, how many notes the game still needs: the count of its total.
    EXPECT_EQ(HiddenGlyph(*Run, game->GetWidget("need_caption")), "");
    const auto needs = [&](bool drawn) {
        const IWidgetPtr need = game->GetWidget("need_text");
        ASSERT_TRUE(need);
        EXPECT_EQ(VarToStr(need->GetPropertyValue("text")),
                  std::to_string(std::max(0, game->Rules().Target - game->Rules().Total)));
        if (drawn) {
            EXPECT_EQ(HiddenGlyph(*Run, need), "");
        }
    };
    needs(true);
    Run->Frames(750);
    EXPECT_FALSE(game->GetWin()) << "won with no press";
    EXPECT_EQ(game->Rules().Total, 0);
    EXPECT_TRUE(Visible("ui_group/button_skip"));
    for (int frames = 0; !game->GetWin() && frames < 6000; ++frames) {
        const std::string control = BenchMoves::RhythmControlToPress(*game);
        if (control.empty()) {
            Run->Frame();
            continue;
        }
        Run->Click(MiniGameSolveAt(game, control));
        Run->Frames(2);
        if (!game->GetWin())
            needs(false);
        if (HasFailure())
            return;
    }
    EXPECT_TRUE(game->GetWin());
    needs(true);
    EXPECT_EQ(VarToStr(game->GetWidget("need_text")->GetPropertyValue("text")), "0");
    EXPECT_TRUE(Run->FramesUntil([&] { return !Visible("ui_group/button_skip"); }, 10));
    FindThing("rhythm", "drum");
}

// Room C's pipes, turned by the player's presses until the line joins, end won by themselves: the
// skip button goes and the thing beside the board shows, with no press on Skip. The joined pieces
// stand as the player turned them (the view turns a skipped board back to its start, not a won one).
TEST_F(DemoStoryGames, ThePipesEndWonOnceThePlayerJoinsTheLine)
{
    StartRoomInView("games_room_c", "pipe");
    if (HasFatalFailure())
        return;
    const auto game = std::dynamic_pointer_cast<TPipeWidget>(Game("pipe", "minigame_pipe"));
    ASSERT_TRUE(game);
    EXPECT_TRUE(Visible("ui_group/button_skip"));
    // The shuffled start: the player's left presses only add to it.
    std::vector<std::int32_t> shuffled;
    for (const auto& element : game->Rules().Elements)
        shuffled.push_back(element.Turns);
    ASSERT_TRUE(MiniGameSolve(*Run, game));
    EXPECT_TRUE(Run->FramesUntil([&] { return game->GetWin(); }, 600)) << VarToStr(game->GetPropertyValue("turns"));
    // The pieces keep the turns the player gave them (none is turned back by the board's end) and,
    // once their turns have ended, are drawn so.
    Run->Frames(30);
    for (std::size_t i = 0; i < shuffled.size(); ++i) {
        const std::int32_t turns = game->Rules().Elements[i].Turns;
        EXPECT_GE(turns, shuffled[i]) << "piece " << i << " turned back after the win";
        const IWidgetPtr channel = game->GetWidget("desk/p" + std::to_string(i) + "/ch_0");
        // The ends are plain groups that answer no angle.
        if (channel && !VarToStr(channel->GetPropertyValue("angle")).empty()) {
            EXPECT_EQ(VarToFloat(channel->GetPropertyValue("angle")), turns * 90.0) << "piece " << i;
        }
    }
    EXPECT_TRUE(game->GetWidget("win"));
    EXPECT_EQ(SolvedLineText(game), "Game ended");
    EXPECT_TRUE(Run->FramesUntil([&] { return !Visible("ui_group/button_skip"); }, 10));
    FindThing("pipe", "leaf");
    EXPECT_EQ(Play()->GetWrongClicks(), 0);
}

// Room B's pyramid, shell game and sequence game, which wait for clicks, show what to do on their
// boards.
TEST_F(DemoStoryGames, TheGamesThatWaitForClicksSaySoOnTheirBoards)
{
    StartRoom("games_room_b");
    if (HasFatalFailure())
        return;
    for (const char* view : {"pyramid", "shell", "sequence"}) {
        SCOPED_TRACE(view);
        OpenView(view);
        if (HasFatalFailure())
            return;
        const IWidgetPtr board = Game(view, std::string("minigame_") + view);
        ASSERT_TRUE(board);
        EXPECT_EQ(HiddenGlyph(*Run, board->GetWidget("instruction/text")), "");
        CloseView();
        if (HasFatalFailure())
            return;
    }
}

// A game's board lies on the table's baize: beside its right edge the frame shows green, not the wood.
TEST_F(DemoStoryGames, TheBoardLiesOnTheBaize)
{
    StartRoomInView("games_room_a", "compare");
    if (HasFatalFailure())
        return;
    const IWidgetPtr board = Game("compare", "minigame_compare/board");
    ASSERT_TRUE(board);
    const TPoint centre = WidgetScreenCentre(board);
    const std::int32_t right = centre.X + board->GetWidth() / 2, top = centre.Y - board->GetHeight() / 2;
    int wood = 0;
    for (std::int32_t y = top + 20; y < top + board->GetHeight() - 20; y += 10) {
        const TRGBQuad p = Run->Pixel(right + 2, y);
        wood += p.rgbGreen > p.rgbRed && p.rgbGreen > p.rgbBlue ? 0 : 1;
    }
    EXPECT_EQ(wood, 0) << "the board runs past the baize at x " << right;
}

// Room B's pyramid and sequence game, won by clicks: the solved line stands clear of the board, whose
// built column and pads stay in sight, and shows in the frame.
TEST_F(DemoStoryGames, TheSolvedLineStandsClearOfTheBoard)
{
    StartRoom("games_room_b");
    if (HasFatalFailure())
        return;
    for (const char* view : {"pyramid", "sequence"}) {
        SCOPED_TRACE(view);
        OpenView(view);
        if (HasFatalFailure())
            return;
        const IWidgetPtr game = Game(view, std::string("minigame_") + view);
        ASSERT_TRUE(game);
        ASSERT_TRUE(MiniGameSolve(*Run, game));
        ASSERT_TRUE(Run->FramesUntil([&] { return game->GetWidget("win") != nullptr; }, 300));
        // The caption's fade in.
        Run->Frames(40);
        EXPECT_EQ(SolvedLineCrossesBoard(Run->Engine(), game), "");
        EXPECT_EQ(SceneDrawnShare(*Run, game->GetWidget("win"), "the solved line", 0.9), "");
        EXPECT_EQ(SolvedLineText(game), "Game ended");
        CloseView();
        if (HasFatalFailure())
            return;
    }
}

// A board skipped by the play screen's button ends and its line is drawn in the frame: the untangle
// board left with its crossings, the jigsaw drawn finished by its "win". The button writes only the
// game's "need_skip", and a skip is a win with nothing more, so the line is the win's own, worded to
// be true of a skip too: it says the game ended, not that it was solved.
TEST_F(DemoStoryGames, ASkippedGameEndsWithItsLineDrawn)
{
    struct TCase {
        const char* Language;
        const char* Room;
        const char* View;
        const char* Line;
    };
    for (const TCase& c : {TCase{"en", "games_room_d", "graph", "Game ended"},
                           TCase{"de", "games_room_b", "jigsaw", "Spiel beendet"}}) {
        SCOPED_TRACE(c.View);
        Run.reset();
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), c.Language);
        StartRoomInView(c.Room, c.View);
        if (HasFatalFailure())
            return;
        const IWidgetPtr game = Game(c.View, std::string("minigame_") + c.View);
        ASSERT_TRUE(game);
        ASSERT_TRUE(Visible("ui_group/button_skip"));
        Run->ClickWidget("ui_group/button_skip/button/text");
        ASSERT_TRUE(Run->FramesUntil([&] { return game->GetWidget("win") != nullptr; }, 100));
        // The caption's fade in.
        Run->Frames(40);
        EXPECT_EQ(SolvedLineText(game), c.Line);
        EXPECT_EQ(SceneDrawnShare(*Run, game->GetWidget("win/caption"), "the caption", 0.9), "");
        SetGlobalRandom(nullptr);
    }
}

// The story's jigsaw shows its goal over its frame while it is played, and its picture laid with
// the tree's and the windmill's columns swapped, with two rows swapped or with two pieces swapped
// breaks plainly along some cut, while laid whole it shows only seams and matches its goal.
TEST_F(DemoStoryGames, TheJigsawShowsItsGoalAndASwapBreaksItsPicture)
{
    struct TCase {
        const char* Language;
        std::vector<std::int32_t> At;
    };
    for (const TCase& c : {TCase{"en", {2, 1, 0, 5, 4, 3, 8, 7, 6}}, TCase{"de", {3, 4, 5, 0, 1, 2, 6, 7, 8}},
                           TCase{"en", {0, 1, 2, 3, 8, 5, 6, 7, 4}}, TCase{"de", {0, 1, 2, 3, 4, 5, 6, 7, 8}}}) {
        SCOPED_TRACE(c.Language + std::string(" ") + std::to_string(c.At[0]) + std::to_string(c.At[4]));
        Run.reset();
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), c.Language);
        StartRoomInView("games_room_b", "jigsaw");
        if (HasFatalFailure())
            return;
        const auto game = std::dynamic_pointer_cast<TPuzzleWidget>(Game("jigsaw", "minigame_jigsaw"));
        ASSERT_TRUE(game);
        EXPECT_GE(SceneShownShare(Run->Engine(), game->GetWidget("goal")), 0.99);
        ASSERT_TRUE(JigsawLaidInFrame(*Run, *game, c.At));
        Run->Frames(30);
        EXPECT_GE(SceneShownShare(Run->Engine(), game->GetWidget("goal")), 0.99);
        const bool whole = c.At == std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8};
        EXPECT_EQ(game->Rules().IsComplete(), whole);
        if (whole) {
            EXPECT_LE(JigsawWorstCut(*Run, *game), 0.1);
            EXPECT_LE(JigsawGoalUnlike(*Run, *game), 0.03);
        } else {
            EXPECT_GE(JigsawWorstCut(*Run, *game), 0.25);
        }
        SetGlobalRandom(nullptr);
    }
}

// Every games room finished by clicks: each view opened by its drawer, its game won by its bench
// solver where the walk has one, else skipped by the play screen's button; the thing beside it,
// hidden and out of reach until then, shows and is found; the level ends through the statistics
// with no mistake, since no press missed the scene.
TEST_F(DemoStoryGames, EveryGamesRoomIsFinishedWithItsGamesWonOrSkipped)
{
    Diagnostics::TCapture capture;
    bool first = true;
    int won = 0;
    int skipped = 0;
    for (const auto& [task, games] : Rooms()) {
        if (first) {
            StartRoom(task);
            first = false;
        } else {
            StartNextRoom(task);
        }
        if (HasFatalFailure())
            return;
        const IUGDTaskPtr level = Play()->GetUGDTask();
        ASSERT_EQ(level->GetName(), task);
        for (const TRoomGame& entry : games) {
            SCOPED_TRACE(entry.Game);
            const std::string view = entry.View;
            OpenView(view);
            if (HasFatalFailure())
                return;
            const IWidgetPtr game = Game(view, entry.Game);
            ASSERT_TRUE(game);
            // A direct child of the open view.
            EXPECT_EQ(Play()->GetCurrentApproachWidget()->GetWidgets()->GetItemsK(entry.Game), game);
            const IWidgetPtr thing = ThingWidget(view, entry.Thing);
            ASSERT_TRUE(thing);
            EXPECT_FALSE(thing->GetVisible());
            if (MiniGameSolve(*Run, game)) {
                ++won;
            } else {
                ASSERT_TRUE(WidgetRoutines::BoolProperty(game, "need_skip", false));
                Run->ClickWidget("ui_group/button_skip/button/text");
                Run->Frames(2);
                EXPECT_FALSE(Visible("ui_group/button_skip"));
                ++skipped;
            }
            if (HasFatalFailure())
                return;
            // The pyramid answers no "win": read as won.
            EXPECT_TRUE(Run->FramesUntil([&] { return WidgetRoutines::BoolProperty(game, "win", true); }, 300));
            EXPECT_TRUE(game->GetWidget("win"));
            FindThing(view, entry.Thing);
            if (HasFatalFailure())
                return;
            CloseView();
            if (HasFatalFailure())
                return;
        }
        ASSERT_TRUE(Run->FramesUntil([&] { return level->GetCompleted(); }, 1000)) << task;
        EXPECT_EQ(Play()->GetWrongClicks(), 0) << task;
        BackToStory();
        if (HasFatalFailure())
            return;
    }
    // Won: find-the-pairs, pair-pick, free-drag, sliding tiles, jigsaw, pyramid, shell game, linked
    // cells, sequence, shooting gallery, packing, pipes, gear train, scales, word search and graph;
    // the other four skipped.
    EXPECT_EQ(won, 16);
    EXPECT_EQ(skipped, 4);
    EXPECT_EQ(capture.Text(), "");
}

// Spots of the open view's backdrop where nothing of the view answers a press, neither at the spot
// nor within 3 pixels (where the play screen probes too): on the game's area (what its shown parts
// span) or, with `onGame` false, beside it; every 8 pixels, top to bottom.
std::vector<TPoint> DeadSpots(const IWidgetPtr& view, const IWidgetPtr& game, bool onGame)
{
    const IWidgetPtr backdrop = view->GetWidget("background_widget");
    std::vector<TPoint> spots;
    if (!backdrop)
        return spots;
    TRect area;
    game->GetBoundRect(area);
    const auto answers = [&](TPoint p) { return view->GetWidgetByPos(SceneClickOwnerPoint(view, p)) != nullptr; };
    for (std::int32_t y = 4; y < 675; y += 8)
        for (std::int32_t x = 4; x < 1024; x += 8) {
            const TPoint p{x, y};
            const TPoint at = SceneClickOwnerPoint(game, p);
            const bool inArea = at.X >= area.Left && at.X < area.Right && at.Y >= area.Top && at.Y < area.Bottom;
            if (inArea != onGame || !backdrop->CheckPointInWidget(backdrop->ScreenToWidget(p), false) || answers(p))
                continue;
            bool near = false;
            for (std::int32_t dy = -3; dy <= 3 && !near; ++dy)
                for (std::int32_t dx = -3; dx <= 3 && !near; ++dx)
                    near = answers(TPoint{x + dx, y + dy});
            if (!near)
                spots.push_back(p);
        }
    return spots;
}

// Room by room, a press on a game's board where the game's pieces take no click (a gap, the frame,
// the border, the board once won or skipped) lands on the board's backing: no mistake, and the view
// stays open, whatever the game does with it; a press on the view's backdrop beside the board is one.
class DemoGamesBoardPresses : public DemoStoryGames, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(DemoGamesBoardPresses, APressOnABoardIsNoMistakeAndOneBesideItOnTheView)
{
    const auto& [task, games] = Rooms()[GetParam()];
    StartRoom(task);
    if (HasFatalFailure())
        return;
    const auto play = Play();
    std::int32_t mistakes = 0;
    int boardsWithGaps = 0;
    int wonWithGaps = 0;
    // The first, the middle and the last of the spots pressed (each once), each released where it
    // was pressed.
    const auto press = [&](const std::vector<TPoint>& spots, const IWidgetPtr& view) {
        const std::set<std::size_t> picks{0, spots.size() / 2, spots.size() - 1};
        for (const std::size_t i : picks) {
            SCOPED_TRACE(std::to_string(spots[i].X) + "," + std::to_string(spots[i].Y));
            Run->QueueClick(spots[i]);
            ASSERT_TRUE(Run->FramesUntil([&] { return Run->InputDone(); }, 10));
            Run->Frames(2);
            EXPECT_EQ(play->GetWrongClicks(), mistakes);
            ASSERT_EQ(play->GetCurrentApproachWidget(), view);
        }
    };
    // No spot of the board's area is left to nothing (its backing takes what its pieces leave), and
    // spots of it pressed are no mistake; `withGaps` counts the boards whose pieces leave gaps.
    const auto pressBoard = [&](const IWidgetPtr& view, const IWidgetPtr& game, int& withGaps) {
        EXPECT_TRUE(DeadSpots(view, game, true).empty()) << "a spot of the board answers no press";
        const IWidgetPtr backing = view->GetWidget("board_backing");
        ASSERT_TRUE(backing);
        backing->SetMouseStop(false);
        const std::vector<TPoint> spots = DeadSpots(view, game, true);
        backing->SetMouseStop(true);
        withGaps += !spots.empty();
        if (!spots.empty())
            press(spots, view);
    };
    for (const TRoomGame& entry : games) {
        SCOPED_TRACE(entry.Game);
        OpenView(entry.View);
        if (HasFatalFailure())
            return;
        const IWidgetPtr view = play->GetCurrentApproachWidget();
        const IWidgetPtr game = Game(entry.View, entry.Game);
        ASSERT_TRUE(game);
        pressBoard(view, game, boardsWithGaps);
        if (HasFatalFailure())
            return;

        const std::vector<TPoint> beside = DeadSpots(view, game, false);
        ASSERT_FALSE(beside.empty());
        ++mistakes;
        press({beside.front()}, view);
        if (HasFatalFailure())
            return;

        if (!MiniGameSolve(*Run, game)) {
            ASSERT_TRUE(WidgetRoutines::BoolProperty(game, "need_skip", false));
            Run->ClickWidget("ui_group/button_skip/button/text");
        }
        ASSERT_TRUE(Run->FramesUntil([&] { return game->GetWidget("win") != nullptr; }, 300));
        Run->Frames(40);
        EXPECT_EQ(play->GetWrongClicks(), mistakes) << "the game played";
        mistakes = play->GetWrongClicks();
        pressBoard(view, game, wonWithGaps);
        if (HasFatalFailure())
            return;
        CloseView();
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(play->GetWrongClicks(), static_cast<std::int32_t>(games.size()));
    EXPECT_GE(boardsWithGaps, 3);
    EXPECT_GE(wonWithGaps, 3);
}

INSTANTIATE_TEST_SUITE_P(Rooms, DemoGamesBoardPresses, ::testing::Range<std::size_t>(0, 4),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Rooms()[info.param].first; });

// Whether two drawings of a widget alone are the same, pixel for pixel.
bool SameDrawing(const TSceneDrawing& a, const TSceneDrawing& b)
{
    if (!a.Alone || !b.Alone || a.Left != b.Left || a.Top != b.Top || a.Alone->GetWidth() != b.Alone->GetWidth() ||
        a.Alone->GetHeight() != b.Alone->GetHeight())
        return false;
    for (std::int32_t y = 0; y < a.Alone->GetHeight(); ++y)
        for (std::int32_t x = 0; x < a.Alone->GetWidth(); ++x) {
            const TRGBQuad p = a.Alone->GetPixel(x, y), q = b.Alone->GetPixel(x, y);
            if (p.rgbRed != q.rgbRed || p.rgbGreen != q.rgbGreen || p.rgbBlue != q.rgbBlue || p.rgbAlpha != q.rgbAlpha)
                return false;
        }
    return true;
}

// Room by room, each game stands still until its view is opened (four seconds after the last view
// closed) and, opened for the first time, under its start text (every game has one, its letters
// drawn): drawn alone it is the same three
// seconds later, the frame shows no ball of the shell game, no pad lit and no note. A click on the
// text begins it, drawn unveiled: the shell game, its cups followed on the frame by their colour,
// is won round by round; a pad lights; a note falls.
class DemoGamesStartText : public DemoStoryGames, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(DemoGamesStartText, AGameStandsStillUnderItsStartTextAndBeginsAtTheClickOnIt)
{
    const auto& [task, games] = Rooms()[GetParam()];
    StartRoom(task);
    if (HasFatalFailure())
        return;
    const std::shared_ptr<TEngine> engine = Run->Engine();
    int texts = 0;
    for (const TRoomGame& entry : games) {
        SCOPED_TRACE(entry.Game);
        // The player looks round the room before opening the drawer: four seconds of the level.
        Run->Frames(200);
        OpenViewUnderText(entry.View);
        if (HasFatalFailure())
            return;
        const IWidgetPtr game = Game(entry.View, entry.Game);
        ASSERT_TRUE(game);
        if (OpenedQuest.empty()) {
            CloseView();
            if (HasFatalFailure())
                return;
            continue;
        }
        ++texts;
        const auto shell = std::dynamic_pointer_cast<TThimbleWidget>(game);
        const auto sequence = std::dynamic_pointer_cast<TSequenceWidget>(game);
        const auto rhythm = std::dynamic_pointer_cast<TRhythmLanesWidget>(game);
        // The frame's brightness at the middle of each pad's glow.
        const auto glows = [&] {
            std::vector<int> pixels;
            for (const std::string& pad : sequence ? sequence->Rules().Elements() : std::vector<std::string>{}) {
                const TRGBQuad p = SceneFramePixel(engine, WidgetScreenCentre(sequence->GetWidget("glow_" + pad)));
                pixels.push_back(int{p.rgbRed} + int{p.rgbGreen} + int{p.rgbBlue});
            }
            return pixels;
        };
        // A pad lit: brighter by a clear step than it was.
        const auto lit = [&](const std::vector<int>& before) {
            const std::vector<int> now = glows();
            for (std::size_t k = 0; k < now.size() && k < before.size(); ++k)
                if (now[k] > before[k] + 60)
                    return true;
            return false;
        };
        const auto notes = [&] {
            int spawned = 0, shown = 0;
            for (const RhythmRules::TLane& lane : rhythm ? rhythm->Rules().Lanes : std::vector<RhythmRules::TLane>{})
                for (const RhythmRules::TBlip& blip : lane.Blips) {
                    ++spawned;
                    shown += SceneShownShare(engine, rhythm->GetWidget(blip.Widget)) > 0.5;
                }
            return std::pair{spawned, shown};
        };
        // Past the view's opening flash.
        Run->Frames(25);
        const TSceneDrawing before = SceneDrawAlone(engine, game);
        const std::vector<int> unlit = glows();
        std::string moved;
        for (int frame = 0; frame < 150 && moved.empty(); ++frame) {
            Run->Frame();
            if (shell && !BenchMoves::ShellBallShown(engine, *shell).empty())
                moved = "the ball shows";
            if (lit(unlit))
                moved = "a pad lit";
            if (notes().first > 0)
                moved = "a note spawned";
            if (!moved.empty())
                moved += " at frame " + std::to_string(frame);
        }
        EXPECT_EQ(moved, "");
        EXPECT_TRUE(SameDrawing(before, SceneDrawAlone(engine, game))) << "the board changed under its start text";
        EXPECT_FALSE(WidgetRoutines::BoolProperty(game, "win", false));

        const IWidgetPtr quest = Run->Widget("GS_Game", "animation_group/task_quest");
        ASSERT_TRUE(quest && quest->GetWidget("quest_text"));
        // The band hides what is under it (a game's own caption never shows through): the frame has
        // the band's colour wherever no letter stands on it.
        EXPECT_EQ(SceneDrawnShare(*Run, quest->GetWidget("image_normal"), "the start text's band", 0.6), "");
        EXPECT_EQ(HiddenGlyph(*Run, quest->GetWidget("quest_text")), "");
        Run->QueueClick(WidgetScreenCentre(quest->GetWidget("quest_text")));
        ASSERT_TRUE(Run->FramesUntil([&] { return !Play()->GetQuestShown(); }, 50));
        // No veil over the board once the text has gone (the view's opening flash is a rim beside it).
        Run->Frames(2);
        EXPECT_EQ(SceneDrawnShare(*Run, game, "the board after its start text", 0.8), "");
        if (shell) {
            EXPECT_EQ(MiniGameShellWatch(*Run, shell), 0) << "rounds lost following the drawn cups";
            EXPECT_TRUE(shell->GetWin());
        } else if (sequence) {
            // The pointer off the board; past the frame that still showed the text.
            Run->QueueMove(TPoint{1018, 20});
            Run->Frames(10);
            // Lit: brighter by a clear step than the darkest it was since.
            std::vector<int> dark = glows();
            EXPECT_TRUE(Run->FramesUntil([&] {
                const std::vector<int> now = glows();
                for (std::size_t k = 0; k < now.size(); ++k)
                    dark[k] = std::min(dark[k], now[k]);
                return lit(dark);
            }, 150)) << "no pad lit after the click";
        } else if (rhythm) {
            EXPECT_TRUE(Run->FramesUntil([&] { return notes().second > 0; }, 500)) << "no note fell after the click";
        }
        CloseView();
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(texts, static_cast<int>(games.size())) << "a game began with no start text";
    EXPECT_EQ(Play()->GetWrongClicks(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rooms, DemoGamesStartText, ::testing::Range<std::size_t>(0, 4),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Rooms()[info.param].first; });

// The pyramid's room goes on when the pyramid is built to its "win" child: it is built from its
// displayed targets by clicks on its menu, and the quill beside it shows and is found.
TEST_F(DemoStoryGames, ThePyramidsRoomGoesOnWithThePyramidBuilt)
{
    Diagnostics::TCapture capture;
    ASSERT_NO_FATAL_FAILURE(OpenPyramid());
    const auto board = std::dynamic_pointer_cast<TPyramidWidget>(Game("pyramid", "minigame_pyramid"));
    ASSERT_TRUE(board);
    // It offers no skip, and reads as won until it is.
    EXPECT_FALSE(Visible("ui_group/button_skip"));
    EXPECT_TRUE(ThingAt("pyramid", "quill").empty());
    BuildPyramid(board);
    if (HasFatalFailure())
        return;
    FindThing("pyramid", "quill");
    EXPECT_EQ(capture.Text(), "");
}

// Left unbuilt, the pyramid keeps the quill hidden and out of reach (a click on its place finds
// nothing); the case beside it shows the quill, which is found, and the pyramid stays as it was;
// the case, its work done, is drawn no more.
TEST_F(DemoStoryGames, ThePyramidsRoomGoesOnThroughTheCaseWithThePyramidLeft)
{
    Diagnostics::TCapture capture;
    ASSERT_NO_FATAL_FAILURE(OpenPyramid());
    const IWidgetPtr quill = ThingWidget("pyramid", "quill");
    ASSERT_TRUE(quill);
    EXPECT_FALSE(quill->GetVisible());
    Run->QueueClick(WidgetScreenCentre(quill));
    Run->Frames(30);
    EXPECT_FALSE(quill->GetVisible());
    EXPECT_EQ(Game("pyramid", quill->GetName()), quill);

    // The case's box as drawn with the case in it.
    const IWidgetPtr view = Run->Widget("GS_Game", "approaches_group/view_pyramid");
    const IWidgetPtr spare = view ? view->GetWidget("spare_case_l1") : nullptr;
    ASSERT_TRUE(spare);
    const std::vector<TPoint> caseInk = SceneInkPoints(Run->Engine(), spare);
    ASSERT_FALSE(caseInk.empty());
    std::vector<TRGBQuad> before;
    for (const TPoint p : caseInk)
        before.push_back(Run->Pixel(p.X, p.Y));
    ClickScene("approaches_group/view_pyramid", "spare_case_l1");
    if (HasFatalFailure())
        return;
    FindThing("pyramid", "quill");
    EXPECT_FALSE(Game("pyramid", "minigame_pyramid")->GetWidget("win"));
    // Its work done, the case is no longer drawn: nothing there looks as if a press would do more.
    Run->Frames(60);
    std::size_t same = 0;
    for (std::size_t i = 0; i < caseInk.size(); ++i) {
        const TRGBQuad now = Run->Pixel(caseInk[i].X, caseInk[i].Y);
        same += now.rgbRed == before[i].rgbRed && now.rgbGreen == before[i].rgbGreen && now.rgbBlue == before[i].rgbBlue;
    }
    EXPECT_LT(same * 4, caseInk.size()) << same << " of the case's " << caseInk.size() << " pixels still drawn";
    EXPECT_EQ(capture.Text(), "");
}

// The pyramid in both languages: its start text shows, drawn, as its view first opens, and the board
// reads as a game still to play; once the first column is built by clicks on the menu, the line over
// the board gives the second column and a caption over the columns says the first stands, both
// drawn; built to its end, the board reads as won and the caption goes.
TEST_F(DemoStoryGames, ThePyramidSaysWhatToDoAtItsStartAndAtItsSecondStage)
{
    std::array<TTempDir, 2> prefs;
    for (std::size_t l = 0; l < 2; ++l) {
        const char* language = l == 0 ? "en" : "de";
        SCOPED_TRACE(language);
        Run.reset();
        Run = std::make_unique<TDemoRun>(prefs[l].Path(), language);
        StartRoom("games_room_b");
        if (HasFatalFailure())
            return;
        OpenViewUnderText("pyramid");
        if (HasFatalFailure())
            return;
        EXPECT_EQ(OpenedQuest, ML_ExpandString("%mg_hint_pyramid%"));
        const IWidgetPtr quest = Run->Widget("GS_Game", "animation_group/task_quest");
        ASSERT_TRUE(quest && quest->GetWidget("quest_text"));
        // Past the view's opening flash.
        Run->Frames(25);
        EXPECT_EQ(HiddenGlyph(*Run, quest->GetWidget("quest_text")), "");
        DismissQuest();
        const auto board = std::dynamic_pointer_cast<TPyramidWidget>(Game("pyramid", "minigame_pyramid"));
        ASSERT_TRUE(board);
        EXPECT_FALSE(WidgetRoutines::BoolProperty(board, "win", true));
        const IWidgetPtr line = board->GetWidget("instruction/text");
        const IWidgetPtr caption = board->GetWidget("stage_done");
        ASSERT_TRUE(line && caption);
        const auto said = [](const IWidgetPtr& text) { return ML_ExpandString(VarToStr(text->GetPropertyValue("text"))); };
        EXPECT_EQ(said(line), ML_ExpandString("%mg_say_pyramid%"));
        EXPECT_FALSE(caption->GetVisible());
        for (const std::string& kind : BenchMoves::PyramidShownKinds(*board)) {
            Run->Click(MiniGameSolveAt(board, "menu/" + kind));
            Run->Frames(3);
        }
        ASSERT_EQ(board->CurrentStage(), 1);
        Run->Frames(5);
        EXPECT_EQ(said(line), ML_ExpandString("%mg_say_pyramid_second%"));
        EXPECT_EQ(HiddenGlyph(*Run, line), "");
        EXPECT_EQ(said(caption), ML_ExpandString("%mg_pyramid_first_done%"));
        EXPECT_EQ(HiddenGlyph(*Run, caption), "");
        BuildPyramid(board);
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(Run->FramesUntil([&] { return WidgetRoutines::BoolProperty(board, "win", false); }, 50));
        // The caption of the first column goes with the last.
        Run->Frames(2);
        EXPECT_LT(SceneShownShare(Run->Engine(), caption), 0.05) << "the first column's caption stays after the win";
        SetGlobalRandom(nullptr);
    }
}

// The shell game shows its ball as long in every round: the frames whose frame shows the ball under
// its lifted cup, in the last unbroken run before the cups start to move (after a verdict, the show
// that follows it), round by round; each round won by a click where the eye followed the ball.
TEST_F(DemoStoryGames, TheShellGameShowsTheBallAsLongInEveryRound)
{
    StartRoomInView("games_room_b", "shell");
    if (HasFatalFailure())
        return;
    const auto shell = std::dynamic_pointer_cast<TThimbleWidget>(Game("shell", "minigame_shell"));
    ASSERT_TRUE(shell);
    const std::shared_ptr<TEngine> engine = Run->Engine();
    BenchMoves::TShellEye eye(MiniGameScreenBox(shell->GetWidget("board")));
    std::vector<int> shows;
    for (int round = 0; round < shell->TaskCount(); ++round) {
        int shown = 0, last = 0, followed = -1;
        const auto look = [&] {
            if (const int under = eye.Look(engine); under >= 0)
                followed = under;
            if (!BenchMoves::ShellBallShown(engine, *shell).empty()) {
                ++shown;
            } else if (shown > 0) {
                last = shown;
                shown = 0;
            }
        };
        ASSERT_TRUE(Run->FramesUntil([&] {
            look();
            return shell->State() == TThimbleWidget::sSHUFFLE;
        }, 1000)) << "round " << round + 1;
        shows.push_back(last > 0 ? last : shown);
        ASSERT_TRUE(Run->FramesUntil([&] {
            look();
            return shell->State() == TThimbleWidget::sIDLE;
        }, 1000)) << "round " << round + 1;
        ASSERT_GE(followed, 0);
        Run->Click(eye.Cup(followed));
    }
    ASSERT_EQ(shows.size(), 3u);
    // Long enough to be seen: the first show lasts 40 frames (0.8 s) or more.
    EXPECT_GE(shows[0], 40);
    for (std::size_t round = 1; round < shows.size(); ++round)
        EXPECT_NEAR(shows[round], shows[0], 2) << "round " << round + 1 << " shows the ball for " << shows[round]
                                               << " frames, round 1 for " << shows[0];
    EXPECT_TRUE(Run->FramesUntil([&] { return shell->GetWin(); }, 300));
}

// The cups room's linked cells, dealt and after a few swaps and their cascades: each cell the drawn
// frame shows holds one piece picture, and only ordinary cells are seen.
TEST_F(DemoStoryGames, TheCupsRoomsLinkedCellsShowOnePiecePerCell)
{
    Diagnostics::TCapture capture;
    StartRoomInView("games_room_b", "xmatch");
    if (HasFatalFailure())
        return;
    const auto game = std::dynamic_pointer_cast<TXMatchWidget>(Game("xmatch", "minigame_xmatch"));
    ASSERT_TRUE(game);
    const auto quiet = [&] {
        return game->GetState() == TMiniGameXMatchState::sIDLE || game->GetState() == TMiniGameXMatchState::sWIN;
    };
    ASSERT_TRUE(Run->FramesUntil(quiet, 300));
    // The pointer off the board, so it covers no piece.
    Run->MoveTo(TPoint{40, 40});
    Run->Frames(30);
    EXPECT_EQ(XMatchOnePiecePerCell(Run->Engine(), *game), "") << "dealt";
    const std::vector<bool> seen = XMatchSeenCells(Run->Engine(), *game);
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], !game->Rules().Cells[i].Respawn) << "cell " << i;
    const std::string path = "approaches_group/view_xmatch/minigame_xmatch/";
    for (int move = 0; move < 6 && game->GetState() != TMiniGameXMatchState::sWIN; ++move) {
        const auto [a, b] = BenchMoves::XMatchFindSwap(game->Rules());
        ASSERT_GE(a, 0);
        Run->ClickWidget(path + game->Rules().Cells[a].Piece.Widget);
        Run->ClickWidget(path + game->Rules().Cells[b].Piece.Widget);
        ASSERT_TRUE(Run->FramesUntil(quiet, 1000));
        // The pointer off the board, so it covers no piece.
        Run->MoveTo(TPoint{40, 40});
        Run->MoveTo(TPoint{40, 40});
        Run->Frames(2);
        EXPECT_EQ(XMatchOnePiecePerCell(Run->Engine(), *game), "") << "after move " << move;
    }
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// Room D's untangle is dealt tangled (its crossed edges drawn red), and the skip button it offers is
// drawn as a closed frame: its top and bottom edges run unbroken from the left cap's edge to the right
// cap's, and the bar that grows under it ends centred under the frame.
TEST_F(DemoStoryGames, TheGearsRoomsUntangleIsDealtTangledUnderAClosedSkipFrame)
{
    Diagnostics::TCapture capture;
    StartRoomInView("games_room_d", "graph");
    if (HasFatalFailure())
        return;
    const IWidgetPtr game = Game("graph", "minigame_graph");
    ASSERT_TRUE(game && game->GetWidget("board"));
    ASSERT_TRUE(Visible("ui_group/button_skip"));
    Run->Frames(60);
    const auto near = [&](TPoint at, std::uint32_t rgb, int tolerance) {
        const TRGBQuad p = Run->Pixel(at.X, at.Y);
        return std::abs(p.rgbRed - static_cast<int>(rgb >> 16 & 0xFF)) +
                   std::abs(p.rgbGreen - static_cast<int>(rgb >> 8 & 0xFF)) +
                   std::abs(p.rgbBlue - static_cast<int>(rgb & 0xFF)) <
               tolerance;
    };
    const IWidgetPtr board = game->GetWidget("board");
    const TPoint centre = WidgetScreenCentre(board);
    int red = 0;
    for (int y = centre.Y - board->GetHeight() / 2; y < centre.Y + board->GetHeight() / 2; ++y)
        for (int x = centre.X - board->GetWidth() / 2; x < centre.X + board->GetWidth() / 2; ++x)
            red += near(TPoint{x, y}, 0xE04030, 30);
    EXPECT_GT(red, 100) << "no crossed edge drawn";

    // The frame's edge colour, its outer columns found on its middle row.
    const TPoint middle = WidgetScreenCentre(Run->Widget("GS_Game", "ui_group/button_skip/middle_background"));
    int left = -1, right = -1;
    for (int x = middle.X - 400; x < middle.X + 400; ++x)
        if (near(TPoint{x, middle.Y}, 0xC8A060, 20)) {
            left = left < 0 ? x : left;
            right = x;
        }
    ASSERT_GT(right - left, 40);
    int gaps = 0;
    for (int x = left; x <= right; ++x)
        gaps += !near(TPoint{x, middle.Y - 20}, 0xC8A060, 20) + !near(TPoint{x, middle.Y + 19}, 0xC8A060, 20);
    EXPECT_EQ(gaps, 0) << "the frame from x " << left << " to " << right;
    int barLeft = -1, barRight = -1;
    for (int x = middle.X - 400; x < middle.X + 400; ++x)
        if (near(TPoint{x, middle.Y + 23}, 0xE8C070, 20)) {
            barLeft = barLeft < 0 ? x : barLeft;
            barRight = x;
        }
    ASSERT_GE(barLeft, 0);
    EXPECT_NEAR((barLeft + barRight) / 2.0, (left + right) / 2.0, 2.0) << "the bar from x " << barLeft << " to " << barRight;
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// The magnifying glass: room D's spectacles show "GS_Magnifier" over the level; its find-the-pairs is
// won by clicks, "Close" closes the screen and the level goes on (a thing of the room is found).
TEST_F(DemoStoryGames, TheMagnifyingGlassIsShownWonAndClosedAndTheLevelGoesOn)
{
    Diagnostics::TCapture capture;
    StartRoomDOnTheMagnifier();
    if (HasFatalFailure())
        return;
    const auto game = std::dynamic_pointer_cast<TCompareWidget>(Run->Widget("GS_Magnifier", "minigame_magnifier"));
    ASSERT_TRUE(game);
    EXPECT_TRUE(WidgetRoutines::BoolProperty(game, "need_skip", false));
    MiniGameSolve(*Run, game);
    EXPECT_TRUE(Run->FramesUntil([&] { return WidgetRoutines::BoolProperty(game, "win", false); }, 100));
    EXPECT_TRUE(game->GetWidget("win"));
    Run->ClickWidget("button_close");
    ASSERT_TRUE(SettledOn("GS_Game"));
    EXPECT_FALSE(Play()->GetPaused());
    // The gear train's view: its flower shows once the game is skipped.
    OpenView("gear");
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(ThingAt("gear", "flower").empty());
    Run->ClickWidget("ui_group/button_skip/button/text");
    FindThing("gear", "flower");
    EXPECT_EQ(capture.Text(), "");
}

// A gear carried off the gear train's board and over the panel goes under the whole panel, as the
// rest of the close-up does: the panel's band draws the same with the gear shown or hidden.
TEST_F(DemoStoryGames, ACarriedGearGoesUnderTheWholePanel)
{
    StartRoom("games_room_d");
    if (HasFatalFailure())
        return;
    OpenView("gear");
    if (HasFatalFailure())
        return;
    const auto game = std::dynamic_pointer_cast<TMiniGameGear>(Game("gear", "minigame_gear"));
    ASSERT_TRUE(game);
    const IWidgetPtr gear = game->GetWidget("gear_small");
    ASSERT_TRUE(gear);
    Run->Click(WidgetScreenCentre(gear));
    Run->Frames(5);
    ASSERT_TRUE(game->Carrying());
    // Over the panel's row: the inventory's items and the amulet on the panel's edge. The frame is read
    // where the gear and the panel's band meet.
    for (const TPoint at : {TPoint{300, 690}, TPoint{500, 660}, TPoint{700, 720}}) {
        SCOPED_TRACE(std::to_string(at.X) + "," + std::to_string(at.Y));
        Run->MoveTo(at);
        Run->Frames(5);
        TRect box;
        gear->GetBoundRect(box);
        const TPoint origin = gear->ScreenToWidget(TPoint{0, 0});
        box = TRect{box.Left - origin.X, box.Top - origin.Y, box.Right - origin.X, box.Bottom - origin.Y};
        ASSERT_GT(box.Bottom, 680) << "the gear does not reach the panel";
        EXPECT_FALSE(DrawsInBox(*Run, gear, TRect{box.Left, 672, box.Right, std::min(box.Bottom, 768)}))
            << "the gear is drawn on the panel";
    }
}

// The magnifying glass's veil dims the whole room under it, the spectacles that opened it included, as
// much as the wall at every frame of its coming, with the pointer on them and moved off; its lens says
// what to do, drawn whole, in both languages.
TEST_F(DemoStoryGames, TheMagnifyingGlassDimsTheSpectaclesAndSaysWhatToDo)
{
    for (const std::string language : {"en", "de"}) {
        SCOPED_TRACE(language);
        Run.reset();
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), language);
        LookUnderTheMagnifyingGlass();
        if (HasFatalFailure())
            return;
    }
}

void DemoStoryGames::LookUnderTheMagnifyingGlass()
{
    StartRoom("games_room_d");
    if (HasFatalFailure())
        return;
    const IWidgetPtr glasses = Run->Widget("GS_Game", "objects_group/magnifier_l1");
    ASSERT_TRUE(glasses);
    EXPECT_GT(SceneShownShare(Run->Engine(), glasses), 0.9) << "the spectacles are drawn in the room";
    // They hang clear of the statistics panel that comes over the room at its end, not across its edge.
    const IWidgetPtr panel = Run->Widget("GS_LevelStat", "panel");
    ASSERT_TRUE(panel);
    const TPoint panelAt = panel->ScreenToWidget(TPoint{0, 0});
    const TRect statistics{-panelAt.X, -panelAt.Y, -panelAt.X + panel->GetWidth(), -panelAt.Y + panel->GetHeight()};
    const TRect ink = SceneInkBox(Run->Engine(), glasses);
    EXPECT_TRUE(ink.Left >= statistics.Right + 8 || ink.Right + 8 <= statistics.Left ||
                ink.Top >= statistics.Bottom + 8 || ink.Bottom + 8 <= statistics.Top)
        << "the spectacles " << ink.Left << "," << ink.Top << "-" << ink.Right << "," << ink.Bottom
        << " meet the statistics panel " << statistics.Left << "," << statistics.Top << "-" << statistics.Right << ","
        << statistics.Bottom;
    // The spectacles' light and the wall's, before the glass comes and at every frame of its coming, the
    // pointer moved off them after the press: the spectacles keep no more of theirs than the wall.
    const TPoint wall{900, 300}, aside{600, 600};
    Run->MoveTo(aside);
    Run->Frames(2);
    const auto light = [&](TPoint p) {
        const TRGBQuad q = Run->Pixel(p.X, p.Y);
        return 1.0 + q.rgbRed + q.rgbGreen + q.rgbBlue;
    };
    std::vector<TPoint> glassInk;
    for (const TPoint p : SceneInkPoints(Run->Engine(), glasses))
        if (p.X % 2 == 0 && p.Y % 2 == 0)
            glassInk.push_back(p);
    ASSERT_GT(glassInk.size(), 50u);
    std::vector<double> glassBefore;
    for (const TPoint p : glassInk)
        glassBefore.push_back(light(p));
    const double wallBefore = light(wall);
    const TPoint press = SceneClickPoint(Run->Widget("GS_Game", "objects_group"), glasses, 600);
    ASSERT_GE(press.X, 0);
    Run->QueueClick(press);
    Run->QueueMove(aside);
    std::vector<std::string> bright;
    int seen = 0;
    for (int frame = 0; frame < 100 && !Run->Settled("GS_Magnifier"); ++frame) {
        Run->Frame(20);
        if (Run->Top() != "GS_Magnifier" || !Run->InputDone())
            continue;
        ++seen;
        double kept = 0;
        for (std::size_t k = 0; k < glassInk.size(); ++k)
            kept += light(glassInk[k]) / glassBefore[k];
        kept /= double(glassInk.size());
        const double wallKept = light(wall) / wallBefore;
        if (kept > wallKept * 1.2 + 0.02 && bright.size() < 5)
            bright.push_back("frame " + std::to_string(frame) + ": the spectacles keep " + std::to_string(kept) +
                             " of their light, the wall " + std::to_string(wallKept));
    }
    ASSERT_TRUE(SettledOn("GS_Magnifier"));
    EXPECT_GT(seen, 5);
    EXPECT_EQ(bright, std::vector<std::string>{});
    Run->MoveTo(press);
    Run->Frames(5);
    EXPECT_LT(SceneShownShare(Run->Engine(), glasses), 0.1) << "the spectacles stay bright over the veil";
    Run->MoveTo(TPoint{120, 300});
    Run->Frames(5);
    EXPECT_LT(SceneShownShare(Run->Engine(), glasses), 0.1) << "the spectacles stay bright over the veil";
    const IWidgetPtr say = Run->Widget("GS_Magnifier", "say");
    ASSERT_TRUE(say);
    EXPECT_EQ(ML_ExpandString(VarToStr(say->GetPropertyValue("text"))), ML_ExpandString("%magnifier_say%"));
    EXPECT_EQ(HiddenGlyph(*Run, say), "");
    // Its letters stand out from the pale lens.
    const TRGBQuad lens = Run->Pixel(246, 300);
    int far = 0;
    const TPoint middle = WidgetScreenCentre(say);
    for (std::int32_t y = middle.Y - say->GetHeight() / 2; y < middle.Y + say->GetHeight() / 2; ++y)
        for (std::int32_t x = middle.X - say->GetWidth() / 2; x < middle.X + say->GetWidth() / 2; ++x) {
            const TRGBQuad p = Run->Pixel(x, y);
            far += std::abs(p.rgbRed - lens.rgbRed) + std::abs(p.rgbGreen - lens.rgbGreen) +
                       std::abs(p.rgbBlue - lens.rgbBlue) > 300;
        }
    EXPECT_GT(far, 200) << "the line does not stand out from the lens";
}

// The magnifying glass's "Skip" writes the game's "need_skip", then its line's text: the game ends
// and its line, drawn under the lens, says it was skipped.
TEST_F(DemoStoryGames, TheMagnifyingGlassesSkipButtonEndsItsGame)
{
    StartRoomDOnTheMagnifier();
    if (HasFatalFailure())
        return;
    const IWidgetPtr game = Run->Widget("GS_Magnifier", "minigame_magnifier");
    ASSERT_TRUE(game);
    Run->ClickWidget("button_skip");
    Run->Frames(2);
    EXPECT_TRUE(WidgetRoutines::BoolProperty(game, "win", false));
    EXPECT_FALSE(WidgetRoutines::BoolProperty(game, "need_skip", true));
    const IWidgetPtr line = game->GetWidget("win");
    ASSERT_TRUE(line);
    EXPECT_EQ(ML_ExpandString(VarToStr(line->GetPropertyValue("text"))), "Skipped");
    Run->Frames(10);
    EXPECT_EQ(SceneDrawnShare(*Run, line, "the skipped line", 0.9), "");
    Run->ClickWidget("button_close");
    ASSERT_TRUE(SettledOn("GS_Game"));
}

// The magnifying glass offers its "Skip" only while its game is unfinished: once the game is won (its
// "Game ended" drawn) or skipped, the button is drawn no more and a click where it stood changes nothing.
TEST_F(DemoStoryGames, TheMagnifyingGlassesSkipGoesOnceItsGameIsOver)
{
    for (const bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skipped" : "won");
        Run.reset();
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), "en");
        StartRoomDOnTheMagnifier();
        if (HasFatalFailure())
            return;
        const auto game = std::dynamic_pointer_cast<TCompareWidget>(Run->Widget("GS_Magnifier", "minigame_magnifier"));
        const IWidgetPtr caption = Run->Widget("GS_Magnifier", "button_skip/caption");
        ASSERT_TRUE(game && caption);
        EXPECT_EQ(SceneDrawnShare(*Run, caption, "the Skip caption", 0.9), "");
        const TPoint at = Run->Centre("button_skip");
        if (skip)
            Run->Click(at);
        else
            MiniGameSolve(*Run, game);
        ASSERT_TRUE(Run->FramesUntil([&] { return WidgetRoutines::BoolProperty(game, "win", false); }, 100));
        Run->Frames(10);
        const IWidgetPtr line = game->GetWidget("win");
        ASSERT_TRUE(line);
        const std::string said = ML_ExpandString(VarToStr(line->GetPropertyValue("text")));
        EXPECT_EQ(said, skip ? "Skipped" : "Game ended");
        EXPECT_EQ(SceneDrawnShare(*Run, line, "the game's line", 0.9), "");
        EXPECT_LT(SceneShownShare(Run->Engine(), caption), 0.1) << "the Skip button is drawn after the game's end";
        Run->Click(at);
        Run->Frames(5);
        EXPECT_EQ(ML_ExpandString(VarToStr(line->GetPropertyValue("text"))), said);
        Run->ClickWidget("button_close");
        ASSERT_TRUE(SettledOn("GS_Game"));
    }
}

// Every game of the story's games rooms, in both languages, says what to do while it is played: once
// its start text is clicked away, its instruction is drawn whole over its board in the frame, in that
// language, and still is later in the play.
TEST_F(DemoStoryGames, EveryGameSaysWhatToDoWhileItIsPlayed)
{
    for (const char* language : {"en", "de"}) {
        for (const auto& [task, games] : Rooms()) {
            SCOPED_TRACE(std::string(language) + " " + task);
            Run.reset();
            Run = std::make_unique<TDemoRun>(m_prefs.Path(), language);
            StartRoom(task);
            if (HasFatalFailure())
                return;
            for (const TRoomGame& entry : games) {
                SCOPED_TRACE(entry.Game);
                OpenView(entry.View);
                if (HasFatalFailure())
                    return;
                const IWidgetPtr game = Game(entry.View, entry.Game);
                ASSERT_TRUE(game);
                const IWidgetPtr text = game->GetWidget("instruction/text");
                ASSERT_TRUE(text) << "no instruction";
                const std::string said = ML_ExpandString(VarToStr(text->GetPropertyValue("text")));
                EXPECT_EQ(said.find('%'), std::string::npos) << said;
                for (const int later : {0, 60, 150}) {
                    Run->Frames(later);
                    EXPECT_FALSE(WidgetRoutines::BoolProperty(game, "win", false)) << "ended by itself";
                    EXPECT_EQ(HiddenGlyph(*Run, text), "") << later << " frames on";
                }
                CloseView();
                if (HasFatalFailure())
                    return;
            }
            SetGlobalRandom(nullptr);
        }
    }
}

// The share of a drawing's opaque pixels inside `part` (the drawing's own coordinates) that the frame
// shows where the drawing was made: a piece found by its ink where it was put.
double ShownShareWhereDrawn(const TDemoRun& run, const TSceneDrawing& drawing, TRect part)
{
    int opaque = 0, shown = 0;
    for (std::int32_t y = part.Top; drawing.Alone && y < part.Bottom; y += 2)
        for (std::int32_t x = part.Left; x < part.Right; x += 2) {
            if (drawing.Alone->GetPixel(x, y).rgbAlpha != 255)
                continue;
            ++opaque;
            shown += SceneShownAt(run.Engine(), drawing, TPoint{x + drawing.Left, y + drawing.Top});
        }
    return opaque > 0 ? static_cast<double>(shown) / opaque : -1;
}

// Room C's packing, played by click, click: the corner put on its cells, then the bar taken and put
// down over the corner's left squares, which refuses the drop and takes nothing up: the bar goes back
// to where it waited, apart from the corner, which stays whole; then the bar carried to its own
// column. Over the frames after each drop, while the pointer goes elsewhere, the corner's ink stays
// where it was put, all of it, and the bar's where it was put last.
TEST_F(DemoStoryGames, ThePackingsPiecesPlacedOneAfterTheOtherStayWhereTheyWerePut)
{
    StartRoomInView("games_room_c", "package");
    if (HasFatalFailure())
        return;
    const auto game = std::dynamic_pointer_cast<TPackageWidget>(Game("package", "minigame_package"));
    ASSERT_TRUE(game);
    const TPoint board = WidgetScreenCentre(game->GetWidget("board"));
    // Past the view's opening flash.
    Run->Frames(30);
    const auto clickClick = [&](const std::string& name, TPoint drop) {
        const IWidgetPtr item = game->GetWidget(name);
        ASSERT_TRUE(item);
        Run->Click(BenchMoves::PackageGrabPoint(*item, board));
        Run->Frames(3);
        Run->MoveTo(drop);
        Run->Frames(3);
        Run->Click(drop);
        Run->Frames(3);
        EXPECT_FALSE(game->Rules().Holding()) << "a piece is carried after the drop of " << name;
    };
    // Frames until the drop's markers have faded, then, with the pointer moved off over the board's
    // empty strip and on, the ink of `part` of the drawing shown where it was drawn in every frame.
    const auto stays = [&](const TSceneDrawing& drawing, TRect part, const std::string& what) {
        ASSERT_TRUE(Run->FramesUntil([&] { return ChildrenNamed(*game, "mark_") == 0; }, 200));
        for (int frame = 0; frame < 30; ++frame) {
            Run->MoveTo(TPoint{board.X - 300 + frame * 8, board.Y - 180});
            Run->Frame();
            const double share = ShownShareWhereDrawn(*Run, drawing, part);
            ASSERT_GE(share, 0.95) << what << " is not where it was put, frame " << frame;
        }
    };
    const auto moves = BenchMoves::PackageMoves();
    const auto move = [&](const std::string& item) {
        return *std::find_if(moves.begin(), moves.end(), [&](const auto& m) { return m.Item == item; });
    };
    const IWidgetPtr corner = game->GetWidget("corner");
    clickClick("corner", BenchMoves::PackageDropPoint(move("corner"), board));
    if (HasFatalFailure())
        return;
    ASSERT_EQ(game->Rules().Occupants()[move("corner").Cell], "corner");
    ASSERT_TRUE(Run->FramesUntil([&] { return ChildrenNamed(*game, "mark_") == 0; }, 200));
    const TSceneDrawing put = SceneDrawAlone(Run->Engine(), corner);
    ASSERT_TRUE(put.Alone);
    // The corner's right square (at 64, 0 of it), which a bar on its left column leaves uncovered.
    stays(put, TRect{66, 2, 126, 62}, "the corner's right square");
    if (HasFatalFailure())
        return;

    // The bar dropped on the corner's column: refused, nothing is carried, the corner stays whole and
    // the bar is drawn back where it waited, clear of the corner, on no cell.
    const IWidgetPtr barWidget = game->GetWidget("bar");
    ASSERT_TRUE(barWidget);
    const TSceneDrawing waiting = SceneDrawAlone(Run->Engine(), barWidget);
    ASSERT_TRUE(waiting.Alone);
    const double waitingLeft = barWidget->GetAnchorLeft(), waitingTop = barWidget->GetAnchorTop();
    clickClick("bar", BenchMoves::PackageDropPoint(BenchMoves::TPackageMove{"bar", move("corner").Target, 0}, board));
    if (HasFatalFailure())
        return;
    EXPECT_EQ(game->Rules().Occupants()[move("corner").Cell], "corner");
    EXPECT_EQ(std::count(game->Rules().Occupants().begin(), game->Rules().Occupants().end(), "bar"), 0);
    ASSERT_TRUE(Run->FramesUntil(
        [&] { return barWidget->GetAnchorLeft() == waitingLeft && barWidget->GetAnchorTop() == waitingTop; }, 200))
        << "the refused bar stays at " << barWidget->GetAnchorLeft() << "," << barWidget->GetAnchorTop();
    stays(put, TRect{0, 0, put.Alone->GetWidth(), put.Alone->GetHeight()}, "the corner");
    if (HasFatalFailure())
        return;
    EXPECT_GE(ShownShareWhereDrawn(*Run, waiting, TRect{0, 0, waiting.Alone->GetWidth(), waiting.Alone->GetHeight()}),
              0.95)
        << "the refused bar is not back where it waited";
    const TRect barBox = SceneInkBox(Run->Engine(), barWidget);
    const TRect cornerBox = SceneInkBox(Run->Engine(), corner);
    EXPECT_TRUE(barBox.Left >= cornerBox.Right || barBox.Right <= cornerBox.Left || barBox.Top >= cornerBox.Bottom ||
                barBox.Bottom <= cornerBox.Top)
        << "the refused bar is drawn over the corner";

    // The bar put on its own column: both stay where they were put.
    clickClick("bar", BenchMoves::PackageDropPoint(move("bar"), board));
    if (HasFatalFailure())
        return;
    EXPECT_EQ(game->Rules().Occupants()[move("bar").Cell], "bar");
    EXPECT_EQ(game->Rules().Occupants()[move("corner").Cell], "corner");
    ASSERT_TRUE(Run->FramesUntil([&] { return ChildrenNamed(*game, "mark_") == 0; }, 200));
    const TSceneDrawing bar = SceneDrawAlone(Run->Engine(), game->GetWidget("bar"));
    stays(put, TRect{0, 0, put.Alone->GetWidth(), put.Alone->GetHeight()}, "the corner");
    stays(bar, TRect{0, 0, bar.Alone->GetWidth(), bar.Alone->GetHeight()}, "the bar");
}

// Room D's gear train, played by click, click: two gears put on their pins one after the other; over
// the frames after the second drop, with the pointer moved away, the first gear's ink is drawn on its
// pin (it turns, so it is drawn afresh each frame and found there in the frame).
TEST_F(DemoStoryGames, TheGearsPlacedOneAfterTheOtherStayOnTheirPins)
{
    std::shared_ptr<TMiniGameGear> game;
    StartRoomDOnTheGears(game);
    if (HasFatalFailure())
        return;
    const std::vector<BenchMoves::TGearMove> route = BenchMoves::GearRoute();
    ASSERT_GE(route.size(), 2u);
    TRect firstBox{0, 0, 0, 0};
    for (std::size_t i = 0; i < 2; ++i) {
        const BenchMoves::TGearMove& move = route[i];
        SCOPED_TRACE(move.Gear);
        const IWidgetPtr gear = game->GetWidget(move.Gear);
        ASSERT_TRUE(gear);
        ASSERT_TRUE(BenchMoves::GearCarriedOnto(*Run, *game, move, WidgetScreenCentre(gear)));
        EXPECT_FALSE(game->Carrying());
        EXPECT_EQ(game->GetPinID(game->GetGearId(move.Gear)), move.Pin);
        if (i == 0)
            firstBox = SceneInkBox(Run->Engine(), gear);
    }
    const IWidgetPtr first = game->GetWidget(route[0].Gear);
    ASSERT_GT(firstBox.Right, firstBox.Left);
    for (int frame = 0; frame < 40; ++frame) {
        Run->MoveTo(TPoint{200 + frame * 4, 600});
        Run->Frame();
        const TRect box = SceneInkBox(Run->Engine(), first);
        EXPECT_LE(std::abs(box.Left - firstBox.Left) + std::abs(box.Top - firstBox.Top), 4)
            << "frame " << frame << ": the first gear left its pin";
        EXPECT_EQ(SceneDrawnShare(*Run, first, "the first gear", 0.8), "") << "frame " << frame;
        if (HasFailure())
            return;
    }
}

// Room D's gear train in the German sitting, by mouse: with the small gear on its pin, the medium gear
// put down with its middle on that pin's very point, and then at 96,200 (its glide back passes over
// that point), rests where it waited each time, apart from the small gear, which is drawn whole.
TEST_F(DemoStoryGames, AGearPutDownOnATakenPinOrGlidingOverItRestsWhereItWaited)
{
    Run.reset();
    Run = std::make_unique<TDemoRun>(m_prefs.Path(), "de");
    std::shared_ptr<TMiniGameGear> game;
    StartRoomDOnTheGears(game);
    if (HasFatalFailure())
        return;
    const IWidgetPtr small = game->GetWidget("gear_small"), medium = game->GetWidget("gear_medium");
    ASSERT_TRUE(small && medium);
    const TPoint pin = game->Train().Pins()[1].Position;
    // Taken up where it shows and put down with its middle at `to` of the board; frames until it rests.
    const auto putDown = [&](const IWidgetPtr& gear, TPoint to) {
        const TPoint press = SceneShownPoint(Run->Engine(), gear);
        const TPoint at{press.X + to.X - static_cast<std::int32_t>(std::lround(gear->GetAnchorLeft())),
                        press.Y + to.Y - static_cast<std::int32_t>(std::lround(gear->GetAnchorTop()))};
        Run->Click(press);
        Run->Frames(5);
        ASSERT_TRUE(game->Carrying());
        Run->MoveTo(at);
        Run->Frames(5);
        Run->Click(at);
        double last = -1;
        Run->FramesUntil([&] {
            const double now = gear->GetAnchorLeft() * 1000 + gear->GetAnchorTop();
            const bool still = now == last;
            last = now;
            return still && gear->GetPropertyValue("transparentlevel").AsInteger() == 255;
        }, 300);
        Run->MoveTo(TPoint{60, 720});
        Run->Frames(3);
    };
    putDown(small, pin);
    ASSERT_EQ(game->GetPinID(game->GetGearId("gear_small")), 1);
    const double left = medium->GetAnchorLeft(), top = medium->GetAnchorTop();
    for (const TPoint to : {pin, TPoint{96, 200}}) {
        SCOPED_TRACE(std::to_string(to.X) + "," + std::to_string(to.Y));
        putDown(medium, to);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(game->GetPinID(game->GetGearId("gear_medium")), -1);
        EXPECT_EQ(medium->GetAnchorLeft(), left);
        EXPECT_EQ(medium->GetAnchorTop(), top);
        EXPECT_EQ(game->GetPinID(game->GetGearId("gear_small")), 1);
        EXPECT_EQ(SceneDrawnShare(*Run, small, "the small gear on its pin", 0.8), "");
        EXPECT_EQ(SceneDrawnShare(*Run, medium, "the medium gear", 0.95), "");
        const TRect a = SceneInkBox(Run->Engine(), small), b = SceneInkBox(Run->Engine(), medium);
        EXPECT_TRUE(a.Left >= b.Right || b.Left >= a.Right || a.Top >= b.Bottom || b.Top >= a.Bottom)
            << "the medium gear is drawn over the small one";
    }
}

// Room A's sliding tiles offer "Skip the room": the level is won with the things of the other views
// unfound, and the results' plain final view says what holds then as after a win, in either language:
// the task is complete, not solved.
TEST_F(DemoStoryGames, TheResultsAfterASkippedRoomSayOnlyThatTheTaskIsComplete)
{
    for (const auto& [language, line] :
         {std::pair{"en", "Task complete: your diary ticks it off."},
          std::pair{"de", "Aufgabe erledigt: im Tagebuch abgehakt."}}) {
        SCOPED_TRACE(language);
        Run.reset();
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), language);
        StartRoomInView("games_room_a", "tiles");
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(Run->FramesUntil([&] { return Visible("ui_group/button_skip_level"); }, 100));
        Run->ClickWidget("ui_group/button_skip_level/button/text");
        ASSERT_TRUE(SettledOn("GS_LevelStat"));
        const IWidgetPtr text = Run->Widget("GS_LevelStat", "specific_part_group/final_view/text");
        ASSERT_TRUE(text);
        EXPECT_EQ(ML_ExpandString(VarToStr(text->GetPropertyValue("text"))), line);
        EXPECT_EQ(HiddenGlyph(*Run, text), "");
        SetGlobalRandom(nullptr);
    }
}

// Room C's shooting gallery says only what is true: shot to its win by clicks on the targets as they
// come up, its points drawn beside the points that win never pass them and stand at them once won;
// its end line, won or skipped at once in either language, reads as a win that a skip keeps true (a
// skip is a win with nothing more, so the line holds for both), drawn over the board.
TEST_F(DemoStoryGames, TheGallerysPointsAndEndLineAreTrue)
{
    for (const bool skip : {false, true}) {
        for (const auto& [language, line] : {std::pair{"en", "Gallery complete: the shooting is over!"},
                                             std::pair{"de", "Schießbude geschafft: Das Schießen ist vorbei!"}}) {
            SCOPED_TRACE(std::string(language) + (skip ? " skipped" : " won"));
            if (!skip && std::string(language) == "de")
                continue;
            Run.reset();
            Run = std::make_unique<TDemoRun>(m_prefs.Path(), language);
            StartRoomInView("games_room_c", "gallery");
            if (HasFatalFailure())
                return;
            const auto game = std::dynamic_pointer_cast<TShootingGalleryWidget>(Game("gallery", "minigame_gallery"));
            ASSERT_TRUE(game);
            const std::string points = VarToStr(game->GetWidget("score_target")->GetPropertyValue("text"));
            ASSERT_EQ(points, "/ 8");
            const auto score = [&] { return std::atoi(VarToStr(game->GetWidget("score")->GetPropertyValue("text")).c_str()); };
            if (skip) {
                Run->ClickWidget("ui_group/button_skip/button/text");
            } else {
                for (int frames = 0; !game->GetWin() && frames < 3000; ++frames) {
                    const std::string target = BenchMoves::GalleryFreshTarget(*game);
                    if (!target.empty())
                        Run->ClickWidget("approaches_group/view_gallery/minigame_gallery/" + target);
                    else
                        Run->Frame();
                    ASSERT_LE(score(), 8) << "the points pass the 8 beside them";
                }
            }
            ASSERT_TRUE(Run->FramesUntil([&] { return game->GetWidget("win") != nullptr; }, 100));
            // The caption's fade in.
            Run->Frames(40);
            EXPECT_EQ(score(), skip ? 0 : 8);
            EXPECT_EQ(HiddenGlyph(*Run, game->GetWidget("score")), "");
            EXPECT_EQ(SolvedLineText(game), line);
            EXPECT_EQ(SceneDrawnShare(*Run, game->GetWidget("win/caption"), "the end line", 0.9), "");
            SetGlobalRandom(nullptr);
        }
    }
}


// The room's idle shine, glowing on a drawer when the spectacles are pressed, is dimmed under the
// magnifying glass as the room round it is: the paused level's veil lies over its sparkles too.
TEST_F(DemoStoryGames, AShineUnderTheMagnifyingGlassIsDimmedAsTheRoomIs)
{
    StartRoom("games_room_d");
    if (HasFatalFailure())
        return;
    const auto shine = [&] { return Run->Widget("GS_Game", "animation_group/shine_effect"); };
    Run->MoveTo(TPoint{500, 300});
    // On a drawer beside the glass's frame.
    const auto aside = [&] {
        const IWidgetPtr on = Play()->GetLastShineObject();
        return shine() && !shine()->GetDead() && on &&
               (on->GetName() == "drawer_gear_l1" || on->GetName() == "drawer_graph_l1");
    };
    ASSERT_TRUE(Run->FramesUntil(aside, 20000)) << "no shine on the outer drawers";
    // Its glow full.
    Run->Frames(32);
    ASSERT_TRUE(shine());
    // Its points beside the glass's frame.
    const IWidgetPtr rim = Run->Widget("GS_Magnifier", "rim");
    ASSERT_TRUE(rim);
    const TRect glass{std::int32_t(rim->GetAnchorLeft()), std::int32_t(rim->GetAnchorTop()),
                      std::int32_t(rim->GetAnchorLeft() + rim->GetWidth()),
                      std::int32_t(rim->GetAnchorTop() + rim->GetHeight())};
    std::vector<TPoint> glow;
    for (const TPoint p : SceneInkPoints(Run->Engine(), shine()))
        if (p.X % 3 == 0 && p.Y % 3 == 0 && p.Y < 672 &&
            (p.X < glass.Left - 2 || p.X > glass.Right + 2 || p.Y < glass.Top - 2 || p.Y > glass.Bottom + 2))
            glow.push_back(p);
    ASSERT_GT(glow.size(), 20u) << "the shine is not drawn";
    const auto light = [&](TPoint p) {
        const TRGBQuad q = Run->Pixel(p.X, p.Y);
        return double(q.rgbRed) + q.rgbGreen + q.rgbBlue;
    };
    const TPoint wall{900, 300};
    std::vector<double> before;
    for (const TPoint p : glow)
        before.push_back(light(p));
    const double wallBefore = light(wall);
    OpenTheMagnifier();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(shine()) << "the shine went before the glass came";
    Run->MoveTo(TPoint{120, 300});
    Run->Frames(5);
    double ratio = 0;
    for (std::size_t k = 0; k < glow.size(); ++k)
        ratio += light(glow[k]) / std::max(before[k], 1.0);
    ratio /= glow.size();
    const double wallRatio = light(wall) / wallBefore;
    EXPECT_LT(ratio, wallRatio * 1.3) << "the shine keeps " << ratio << " of its light, the room " << wallRatio;
}

// Under the magnifying glass the panel is dimmed as the room is: the level's "Find the shapes" and
// its "Menu" keep no more of their light than the room's wall.
TEST_F(DemoStoryGames, ThePanelUnderTheMagnifyingGlassIsDimmedAsTheRoomIs)
{
    StartRoom("games_room_d");
    if (HasFatalFailure())
        return;
    Run->MoveTo(TPoint{500, 300});
    Run->Frames(3);
    const auto light = [&](TPoint p) {
        const TRGBQuad q = Run->Pixel(p.X, p.Y);
        return double(q.rgbRed) + q.rgbGreen + q.rgbBlue;
    };
    const TPoint wall{900, 300};
    const double wallBefore = light(wall);
    struct TLine {
        const char* Path;
        std::vector<TPoint> Ink;
        std::vector<double> Before;
    };
    std::vector<TLine> lines{{"ui_group/ui_task_type_text", {}, {}}, {"ui_group/buttons/button_menu/caption", {}, {}}};
    for (TLine& line : lines) {
        const IWidgetPtr text = Run->Widget("GS_Game", line.Path);
        ASSERT_TRUE(text) << line.Path;
        for (const TPoint p : SceneInkPoints(Run->Engine(), text))
            if (light(p) > 300) {
                line.Ink.push_back(p);
                line.Before.push_back(light(p));
            }
        ASSERT_GT(line.Ink.size(), 10u) << line.Path << " is not drawn";
    }
    OpenTheMagnifier();
    if (HasFatalFailure())
        return;
    Run->MoveTo(TPoint{120, 300});
    Run->Frames(5);
    const double wallRatio = light(wall) / wallBefore;
    for (const TLine& line : lines) {
        double ratio = 0;
        for (std::size_t k = 0; k < line.Ink.size(); ++k)
            ratio += light(line.Ink[k]) / line.Before[k];
        ratio /= double(line.Ink.size());
        EXPECT_LT(ratio, wallRatio * 1.3) << line.Path << " keeps " << ratio << " of its light, the room " << wallRatio;
    }
}

// A games room's drawer pressed while it glitters: once its close-up opens over the veiled room, the
// drawer's shine adds no light to any frame (the frame with it and without it, no time passing).
TEST_F(DemoStoryGames, ADrawersShineGoesWhenItsCloseUpOpens)
{
    StartRoom("games_room_d");
    if (HasFatalFailure())
        return;
    const auto shine = [&] { return Run->Widget("GS_Game", "animation_group/shine_effect"); };
    const auto onADrawer = [&] {
        const IWidgetPtr on = Play()->GetLastShineObject();
        return shine() && !shine()->GetDead() && shine()->GetVisible() && on &&
               on->GetName().rfind("drawer_", 0) == 0;
    };
    ASSERT_TRUE(Run->FramesUntil(onADrawer, 20000)) << "no shine on a drawer";
    const IWidgetPtr drawer = Play()->GetLastShineObject();
    // The shine draws the drawer's picture where the drawer stands.
    const std::vector<TPoint> glow = SceneInkPoints(Run->Engine(), drawer);
    ASSERT_FALSE(glow.empty());
    const auto drawn = [&] {
        std::vector<std::uint32_t> colours;
        for (const TPoint p : glow) {
            const TRGBQuad q = Run->Pixel(p.X, p.Y);
            colours.push_back(std::uint32_t(q.rgbRed) << 16 | std::uint32_t(q.rgbGreen) << 8 | q.rgbBlue);
        }
        return colours;
    };
    Run->QueueClick(SceneClickPoint(Run->Widget("GS_Game", "objects_group"), drawer, 600));
    int open = 0;
    for (int frame = 0; frame < 60; ++frame) {
        Run->Frame();
        if (!Play()->GetCurrentApproachWidget())
            continue;
        ++open;
        const IWidgetPtr effect = shine();
        if (!effect || effect->GetDead() || !effect->GetVisible())
            continue;
        const std::vector<std::uint32_t> with = drawn();
        effect->SetVisible(false);
        Run->Frame(0);
        const std::vector<std::uint32_t> without = drawn();
        effect->SetVisible(true);
        Run->Frame(0);
        EXPECT_TRUE(with == without) << "frame " << frame << ": the drawer's shine is drawn over the veiled room";
        if (HasFailure())
            break;
    }
    EXPECT_GT(open, 40) << "the close-up did not open";
}

// A thing found in a games room's view names itself on the view's shaded panel, where it stands: the
// quill, the longest name, pressed at its right-most point, keeps its rising name inside the panel, in
// both languages.
TEST_F(DemoStoryGames, AFoundThingsNameStaysOnItsViewsPanel)
{
    for (const std::string language : {"en", "de"}) {
        SCOPED_TRACE(language);
        Run.reset();
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), language);
        ASSERT_NO_FATAL_FAILURE(OpenPyramid());
        ClickScene("approaches_group/view_pyramid", "spare_case_l1");
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(Run->FramesUntil([&] { return !ThingAt("pyramid", "quill").empty(); }, 200));
        const IWidgetPtr view = Run->Widget("GS_Game", "approaches_group/view_pyramid");
        const IWidgetPtr quill = view->GetWidget(ThingAt("pyramid", "quill"));
        ASSERT_TRUE(quill);
        Run->Frames(30);
        TPoint right{-1, -1};
        for (const TPoint p : SceneInkPoints(Run->Engine(), quill))
            if (p.X > right.X && view->GetWidgetByPos(SceneClickOwnerPoint(view, p)) == quill &&
                SceneClickOpaqueAt(quill, p))
                right = p;
        ASSERT_GE(right.X, 0);
        Run->QueueClick(right);
        ASSERT_TRUE(Run->FramesUntil([&] { return Run->InputDone(); }, 10));
        // The panel of the view's picture: 24 px in from its left and top, 232 x 472.
        const TPoint at = WidgetScreenCentre(view);
        const std::int32_t left = at.X - view->GetWidth() / 2 + 24, top = at.Y - view->GetHeight() / 2 + 24;
        const TRect panel{left, top, left + 232, top + 472};
        int seen = 0;
        for (int frame = 0; frame < 200; ++frame) {
            const IWidgetPtr name = SceneWidgetNamed(Run->Widget("GS_Game", "animation_group"), "bonus_picture");
            if (!name && seen > 0)
                break;
            if (name && SceneShownShare(Run->Engine(), name) > 0.5) {
                ++seen;
                const TRect box = SceneInkBox(Run->Engine(), name);
                EXPECT_TRUE(box.Left >= panel.Left && box.Right <= panel.Right && box.Top >= panel.Top &&
                            box.Bottom <= panel.Bottom)
                    << "the name at " << box.Left << "," << box.Top << "-" << box.Right << "," << box.Bottom
                    << " leaves the panel " << panel.Left << "," << panel.Top << "-" << panel.Right << ","
                    << panel.Bottom;
            }
            Run->Frame();
        }
        EXPECT_GT(seen, 0) << "the found quill's name is not drawn";
    }
}

}  // namespace
