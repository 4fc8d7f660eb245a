// The ways out of a level on the running demo, started as the story starts a task: a level won by
// its own completion (every object marked found through the level manager, as the click judging
// does) through the statistics screen back to the lab, a lost timed level restarted, the menu button
// and the in-game menu leaving and restarting, and a mini-game stand-in's skip buttons, in the main
// scene and in a close-up view. A loss is asked of the play screen directly, as its clock asks.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/core/Diagnostics.h"
#include "foundation/objects/ObjectLoading.h"
#include "model/LevelInterfaces.h"
#include "model/UserGameData.h"
#include "play/Velmora2GameScreenGame.h"
#include "tests/app/LabSupport.h"
#include "tests/app/PlayStart.h"
#include "tests/play/PlayScreenTestAccess.h"

namespace {

class DemoPlayEnd : public TLabRunTest {
protected:
    std::shared_ptr<TVelmora2GameScreenGame> Play() const
    {
        return std::dynamic_pointer_cast<TVelmora2GameScreenGame>(Run->Screen("GS_Game"));
    }

    // The lab's task of that place started; frames until its level runs past its start animation.
    void StartTask(std::size_t index)
    {
        const std::string task = Lab->GetTaskNames().at(index);
        ASSERT_TRUE(PlayStartTask(*Run, task)) << task << " on " << Run->Top();
        ASSERT_TRUE(Run->FramesUntil([&] {
            return Run->Settled("GS_Game") && !Run->Widget("GS_Game", "animation_group/start_level_anim") &&
                   !Play()->GetPaused();
        }));
    }

    // The statistics screen waited for and closed by its button.
    void CloseStatistics()
    {
        ASSERT_TRUE(SettledOn("GS_LevelStat"));
        Run->ClickWidget("button_close");
    }
};

TEST_F(DemoPlayEnd, AWonLevelGoesThroughTheStatisticsBackToTheLab)
{
    OpenLab("Winner");
    if (HasFatalFailure())
        return;
    StartTask(0);
    if (HasFatalFailure())
        return;
    const auto play = Play();
    const IUGDTaskPtr task = play->GetUGDTask();
    const ILevelManagerPtr level = play->GetLevelManager();
    ASSERT_TRUE(level);
    Diagnostics::TCapture capture;
    // Every object to find, in the main scene and in the close-up views (each opened while its
    // objects are clicked and their finds play, as a closed view stands still), judged found by the
    // level manager once the panel shows its item (an item may wait for a free place); a doll (the
    // parlour holds none) last, in voodoo mode, and its dialog closed.
    const IPanelManagerPtr panel = play->GetPanelGroup()->GetManager();
    ASSERT_TRUE(panel);
    for (int round = 0; round < 50 && level->GetCurentFocusObjCount() > 0; ++round) {
        std::vector<IWidgetPtr> groups{Run->Widget("GS_Game", "objects_group")};
        const IWidgetCollectionPtr views = Run->Widget("GS_Game", "approaches_group")->GetWidgets();
        for (int i = 0; i < views->GetCount(); ++i)
            groups.push_back(views->GetItemsI(i));
        for (const IWidgetPtr& group : groups) {
            const bool view = group != groups.front();
            if (view)
                play->ShowApproach(group->GetName(), 0);
            const IWidgetCollectionPtr children = group->GetWidgets();
            for (int i = 0; children && i < children->GetCount(); ++i) {
                const IWidgetPtr child = children->GetItemsI(i);
                ISceneObjectDefPtr object;
                ISceneObjectLocationPtr location;
                if (!play->GetObjectDefAndLocationFromWidget(child, object, location) || !object ||
                    !child->GetMouseStop())
                    continue;
                // The doll has no item in the panel.
                const bool doll = object->GetObjectType() == sot_Voodoo;
                if (doll ? level->GetCurentFocusObjCount() > 1 : !level->IsFocusObj(object))
                    continue;
                if (doll)
                    play->VoodooModeOn();
                if (level->ClickSceneObjectWidget(child, object, location, WidgetScreenCentre(child)))
                    play->SuccessClick(WidgetScreenCentre(child));
            }
            Run->Frames(25);
            if (view && play->GetCurrentApproachWidget())
                play->CloseCurrentApproach();
        }
        if (Run->Widget("GS_Game", "animation_group/voodoo_dialog"))
            Run->ClickWidget("animation_group/voodoo_dialog");
    }
    EXPECT_EQ(level->GetCurentFocusObjCount(), 0);
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->Widget("GS_Game", "animation_group/win_level_anim") != nullptr; }));
    EXPECT_EQ(TPlayScreenTestAccess::WinRequests(*play), 1);
    EXPECT_TRUE(task->GetCompleted());
    CloseStatistics();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(SettledOn("GS_Lab"));
    EXPECT_TRUE(task->GetCompleted());
    EXPECT_EQ(capture.Text(), "");
}

TEST_F(DemoPlayEnd, ALostTimedLevelIsRestarted)
{
    OpenLab("Loser");
    if (HasFatalFailure())
        return;
    Run->ClickWidget("lab_menu/set_play_mode_timed");
    Run->Frames(3);
    StartTask(0);
    if (HasFatalFailure())
        return;
    Play()->LooseTask();
    EXPECT_TRUE(Run->Widget("GS_Game", "animation_group/loose_level_anim"));
    CloseStatistics();
    if (HasFatalFailure())
        return;
    // The same task from its start: a new loading screen, then the level.
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_LevelLoading"; }, 1500));
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Game" && Play()->GetLevelStarted(); }, 1500));
    EXPECT_FALSE(Play()->GetUGDTask()->GetCompleted());
    EXPECT_EQ(Play()->GetLevelTime(), 300000);
}

TEST_F(DemoPlayEnd, TheMenuButtonRestartsOrLeavesTheLevel)
{
    OpenLab("Leaver");
    if (HasFatalFailure())
        return;
    StartTask(0);
    if (HasFatalFailure())
        return;
    Run->ClickWidget("ui_group/buttons/button_menu");
    ASSERT_TRUE(SettledOn("GS_GameMenu"));
    Run->ClickWidget("button_restart");
    ASSERT_TRUE(SettledOn("GS_QueryRestart"));
    Run->ClickWidget("button_yes");
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_LevelLoading"; }, 1500));
    ASSERT_TRUE(Run->FramesUntil([&] {
        return Run->Settled("GS_Game") && Play()->GetLevelStarted() &&
               !Run->Widget("GS_Game", "animation_group/start_level_anim") && !Play()->GetPaused();
    }));

    Run->ClickWidget("ui_group/buttons/button_menu");
    ASSERT_TRUE(SettledOn("GS_GameMenu"));
    Run->ClickWidget("button_unpause");
    ASSERT_TRUE(SettledOn("GS_Game"));
    EXPECT_FALSE(Play()->GetPauseLocked());

    LeaveLevelForTheLab();
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(Play()->GetUGDTask());
}

TEST_F(DemoPlayEnd, AMiniGamesSkipLevelButtonWinsTheLevel)
{
    OpenLab("Skipper");
    if (HasFatalFailure())
        return;
    StartTask(0);
    if (HasFatalFailure())
        return;
    // A mini-game stand-in in the scene that offers to skip the level.
    const IWidgetPtr standIn =
        Supports<IWidget>(EngineGeneralClasses::CreateNamedObject("group_widget", "minigame_standin"));
    ASSERT_TRUE(standIn);
    standIn->AddProperty("need_skip", TVariant(true));
    standIn->AddProperty("need_skip_level", TVariant(true));
    Play()->AddWidgetToGroup(standIn, gt_MainScene, "");
    Play()->ShowSkip();
    ASSERT_TRUE(Run->Widget("GS_Game", "ui_group/button_skip_level")->GetVisible());
    EXPECT_FALSE(Run->Widget("GS_Game", "ui_group/button_skip")->GetVisible());
    Run->ClickWidget("ui_group/button_skip_level/button/text");
    Run->Frames(2);
    EXPECT_EQ(VarToStr(standIn->GetPropertyValue("need_skip")), "0;");
    EXPECT_TRUE(Play()->GetUGDTask()->GetCompleted());
    EXPECT_TRUE(Run->Widget("GS_Game", "animation_group/win_level_anim"));
    CloseStatistics();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(SettledOn("GS_Lab"));
}

TEST_F(DemoPlayEnd, AMiniGameInACloseUpGetsTheSkipButtonThatSkipsItThere)
{
    OpenLab("ViewSkipper");
    if (HasFatalFailure())
        return;
    StartTask(0);
    if (HasFatalFailure())
        return;
    const auto play = Play();
    ASSERT_TRUE(play->GetApproachWidget("desk_closeup")) << "the parlour has the desk's close-up";
    // A mini-game stand-in in the desk's view asks to be skipped; the view's opening offers the button.
    const IWidgetPtr standIn =
        Supports<IWidget>(EngineGeneralClasses::CreateNamedObject("group_widget", "minigame_standin"));
    ASSERT_TRUE(standIn);
    standIn->AddProperty("need_skip", TVariant(true));
    play->AddWidgetToGroup(standIn, gt_Approaches, "desk_closeup");
    play->ShowApproach("desk_closeup", 0);
    ASSERT_EQ(play->GetCurrentApproachWidget(), play->GetApproachWidget("desk_closeup"));
    const IWidgetPtr skip = Run->Widget("GS_Game", "ui_group/button_skip");
    ASSERT_TRUE(skip->GetVisible());
    EXPECT_FALSE(Run->Widget("GS_Game", "ui_group/button_skip_level")->GetVisible());
    EXPECT_EQ(VarToStr(Run->Widget("GS_Game", "ui_group/button_skip/button")->GetPropertyValue("props_to_change")),
              "\\../../../../approaches_group/desk_closeup/minigame_standin/need_skip=0;\\visible=0");
    // One click writes the mini-game's "need_skip" and hides the button group.
    Run->ClickWidget("ui_group/button_skip/button/text");
    Run->Frames(2);
    EXPECT_EQ(VarToStr(standIn->GetPropertyValue("need_skip")), "0;");
    EXPECT_FALSE(skip->GetVisible());
    EXPECT_FALSE(play->GetUGDTask()->GetCompleted());
    EXPECT_EQ(play->GetCurrentApproachWidget(), play->GetApproachWidget("desk_closeup"));
}

}  // namespace
