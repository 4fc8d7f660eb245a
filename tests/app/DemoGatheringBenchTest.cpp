// The mini-game bench in the running demo: the gathering game's tasks are gathered by clicks on the
// source pictures of each task's ids, read from the game's rule core, to the win, the count of the
// tasks left shown all the while; the game is then restarted and skipped.
#include <gtest/gtest.h>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Diagnostics.h"
#include "minigames/GatheringWidget.h"
#include "tests/app/BenchSupport.h"
#include "tests/app/GlyphInk.h"
#include "tests/app/SceneDrawn.h"
#include "tests/app/moves/GatheringMoves.h"

namespace {

class GatheringBench : public TBenchTest {
protected:
    // The board's count of tasks left says `left`, under its caption, every glyph of both on the frame.
    void ExpectTasksLeft(TMiniGameGathering& game, int left)
    {
        const IWidgetPtr count = game.GetWidget("count_left");
        ASSERT_TRUE(count);
        EXPECT_EQ(VarToStr(count->GetPropertyValue("text")), std::to_string(left));
        EXPECT_EQ(HiddenGlyph(*Run, count), "") << "the count " << left;
        EXPECT_EQ(HiddenGlyph(*Run, game.GetWidget("caption_left")), "") << "the count's caption";
    }
};

TEST_F(GatheringBench, EveryTaskIsGatheredToTheWinThenRestartedAndSkipped)
{
    Diagnostics::TCapture capture;
    ASSERT_TRUE(StartToMain());
    ASSERT_TRUE(EnterBenchOn("button_game_gathering"));
    auto bench = Bench();
    ASSERT_TRUE(bench);
    auto game = std::dynamic_pointer_cast<TMiniGameGathering>(bench->HostedGame());
    ASSERT_TRUE(game);
    EXPECT_EQ(bench->Status(), TBenchStatus::bs_Playing);
    EXPECT_TRUE(Run->Widget("GS_MiniGameBench", "button_skip")->GetVisible());
    // The board says what to gather and how, in the frame.
    ASSERT_TRUE(game->GetWidget("instruction/text"));
    EXPECT_EQ(SceneDrawnShare(*Run, game->GetWidget("instruction/text"), "the instruction", 0.9), "");
    const GatheringRules::TBoard& rules = game->Rules();
    ASSERT_EQ(rules.TaskCount(), 3);
    const std::string path = game->GetName() + "/";
    for (int task = 0; task < 3; ++task) {
        // The tray emptied after the last match before the next task is gathered.
        ASSERT_TRUE(Run->FramesUntil([&] { return !game->GetWidget("remove") && !game->IsAnimate(); }))
            << "task " << task;
        ASSERT_EQ(rules.CurrentTask(), task);
        // The count of the tasks left, the current one counted, shows whole on the frame.
        ExpectTasksLeft(*game, 3 - task);
        const std::vector<GatheringRules::TElement> elements = BenchMoves::GatheringTask(*game);
        ASSERT_FALSE(elements.empty());
        for (std::size_t k = 0; k < elements.size(); ++k) {
            Run->ClickWidget(path + elements[k].PushWidget);
            Run->Frames(2);
            // Each taken element shows its picture in the tray (until the task is matched).
            if (k + 1 < elements.size()) {
                EXPECT_TRUE(game->GetWidget("sequence/" + elements[k].PopWidget)->GetVisible()) << elements[k].PopWidget;
            }
        }
    }
    Run->Frames(60);
    EXPECT_EQ(rules.CurrentTask(), 3);
    ExpectEnded(TBenchStatus::bs_Won);
    ExpectTasksLeft(*game, 0);

    Restart();
    ASSERT_NO_FATAL_FAILURE(SkipWhilePlaying());
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
