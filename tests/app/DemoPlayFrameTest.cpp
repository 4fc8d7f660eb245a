// The play screen's frame on the running demo: a level started as the story starts a task shows its
// quest text (the clock standing still meanwhile), its clock and its score; the short timed task's
// clock runs down until the loss is asked for, once; a lost focus pauses; the judged clicks' streaks
// and penalty pay out (called as the click judging calls them); a task's diary button shines once.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/files/EngineRoutines.h"
#include "play/Velmora2GameScreenGame.h"
#include "tests/app/LabSupport.h"
#include "tests/app/PlayStart.h"
#include "tests/play/PlayScreenTestAccess.h"
#include "widgets/text/TextWidget.h"

namespace {

class DemoPlayFrame : public TLabRunTest {
protected:
    std::shared_ptr<TVelmora2GameScreenGame> Play() const
    {
        return std::dynamic_pointer_cast<TVelmora2GameScreenGame>(Run->Screen("GS_Game"));
    }

    // The lab opened in timed play; the task started; frames until its level started.
    void PlayTimed(const std::string& task)
    {
        OpenLab();
        if (HasFatalFailure())
            return;
        Run->ClickWidget("lab_menu/set_play_mode_timed");
        Run->Frames(3);
        const auto& names = Lab->GetTaskNames();
        const auto found = std::find(names.begin(), names.end(), task);
        ASSERT_NE(found, names.end()) << task;
        ASSERT_TRUE(PlayStartTask(*Run, task)) << task << " on " << Run->Top();
    }

    // Frames until the start animation has handed the level over.
    void UntilRunning()
    {
        ASSERT_TRUE(Run->FramesUntil([&] {
            return !Run->Widget("GS_Game", "animation_group/start_level_anim") && !Play()->GetPaused();
        }));
    }

    std::string Text(const std::string& path) const
    {
        const IWidgetPtr text = Run->Widget("GS_Game", path);
        return Supports<ITextWidget>(text) ? VarToStr(text->GetPropertyValue("text")) : "<none>";
    }
};

TEST_F(DemoPlayFrame, TheShortTimedTaskShowsItsQuestThenRunsOutAndAsksForTheLossOnce)
{
    PlayTimed("short_dash");
    if (HasFatalFailure())
        return;
    const auto play = Play();
    const std::string quest = "Quick! Find five things in a few seconds.";
    // The start animation and the quest text both read the task's quest.
    EXPECT_EQ(Text("animation_group/start_level_anim/opening/title"), quest);
    ASSERT_TRUE(play->GetQuestShown());
    EXPECT_EQ(Text("animation_group/task_quest/quest_text"), quest);
    UntilRunning();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(play->GetLevelTime(), 8000) << "the clock stands still under the quest text";
    EXPECT_FALSE(Run->Widget("GS_Game", "objects_group")->GetMouseStop());

    // A click ends the quest text; the clock runs from the next frames.
    Run->QueueClickWidget("animation_group/task_quest");
    ASSERT_TRUE(Run->FramesUntil([&] { return !play->GetQuestShown(); }, 50));
    EXPECT_TRUE(Run->Widget("GS_Game", "objects_group")->GetMouseStop());
    ASSERT_TRUE(Run->FramesUntil([&] { return play->GetLevelTime() < 7000; }, 100));
    const std::int32_t seconds = play->GetLevelTime() / 1000;
    EXPECT_EQ(Text("ui_group/ui_level_timer/timer"), EngineRoutines::FormatTime(seconds, false, ""));
    EXPECT_TRUE(Run->Widget("GS_Game", "ui_group/ui_level_timer")->GetVisible());
    EXPECT_EQ(VarToStr(Run->Widget("GS_Game", "ui_group/clock_second_arrow")->GetPropertyValue("angle")),
              std::to_string((seconds * 6 + 180) % 360));
    EXPECT_EQ(Text("ui_group/ui_scores_text"), EngineRoutines::FormatNumber(play->GetTotalScore()));

    ASSERT_TRUE(Run->FramesUntil([&] { return TPlayScreenTestAccess::LossRequests(*play) > 0; }, 600));
    EXPECT_LE(play->GetLevelTime(), 0);
    Run->Frames(50);
    EXPECT_EQ(TPlayScreenTestAccess::LossRequests(*play), 1);
    EXPECT_EQ(TPlayScreenTestAccess::WinRequests(*play), 0);
}

TEST_F(DemoPlayFrame, FocusPausesAndTheJudgedClicksPayOut)
{
    PlayTimed("shapes_timed");
    if (HasFatalFailure())
        return;
    UntilRunning();
    if (HasFatalFailure())
        return;
    const auto play = Play();
    // A task with an in-game start factory shows no quest text.
    EXPECT_FALSE(Run->Widget("GS_Game", "animation_group/task_quest"));

    Run->QueueFocus(false);
    ASSERT_TRUE(Run->FramesUntil([&] { return play->GetPaused(); }, 10));
    Run->QueueFocus(true);
    ASSERT_TRUE(Run->FramesUntil([&] { return !play->GetPaused(); }, 10));

    const std::int32_t before = play->GetTotalScore();
    for (int i = 0; i < 3; ++i)
        play->SuccessClick(TPoint{300, 300});
    EXPECT_TRUE(Run->Widget("GS_Game", "animation_group/ps_star_circle_wide"));
    ASSERT_TRUE(Run->FramesUntil([&] { return play->GetScoreRoller().Pending() == 0; }, 200));
    EXPECT_EQ(play->GetTotalScore() - before, 300);
    EXPECT_EQ(Text("ui_group/ui_scores_text"), EngineRoutines::FormatNumber(play->GetTotalScore()));

    const std::int32_t clock = play->GetLevelTime();
    for (int i = 0; i < 6; ++i)
        play->WrongClick(TPoint{300, 300});
    EXPECT_TRUE(Run->Widget("GS_Game", "animation_group/wrong_clicks_penalty"));
    Run->Frames(40);
    EXPECT_LE(play->GetLevelTime(), clock - 30000);
    EXPECT_EQ(play->GetClickStreak().WrongClickHeat(), 0);
}

TEST_F(DemoPlayFrame, TheDiaryButtonShinesAtTheStartOfItsTask)
{
    PlayTimed("names_list");
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(Run->Widget("GS_Game", "ui_group/diary_shine"));
    ASSERT_TRUE(Play()->GetUGDTask());
    EXPECT_EQ(VarToStr(Play()->GetUGDTask()->GetParam("shine_diary_button")), "none");
}

}  // namespace
