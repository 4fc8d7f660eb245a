// The mini-game bench in the running demo: repeat-the-sequence and the shooting gallery are each
// played to their win by mouse input alone (moves read from the games' rule cores), then
// restarted and skipped.
#include <gtest/gtest.h>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "minigames/SequenceWidget.h"
#include "minigames/ShootingGalleryWidget.h"
#include "tests/app/BenchSupport.h"
#include "tests/app/FrameInk.h"
#include "tests/app/GlyphInk.h"
#include "tests/app/PointerInk.h"
#include "tests/app/SceneDrawn.h"
#include "tests/app/moves/GalleryMoves.h"

namespace {

class SequenceGalleryBench : public TBenchTest {
protected:
    // The bench opened on the game of that button with a seeded source.
    IWidgetPtr Open(const std::string& button)
    {
        EXPECT_TRUE(StartToMain());
        EXPECT_TRUE(EnterBenchOn(button));
        auto bench = Bench();
        if (!bench)
            return nullptr;
        EXPECT_EQ(bench->Status(), TBenchStatus::bs_Playing);
        EXPECT_TRUE(Run->Widget("GS_MiniGameBench", "button_skip")->GetVisible());
        return bench->HostedGame();
    }
    // Restart, then skip: ended as skipped.
    void RestartAndSkip()
    {
        Restart();
        auto bench = Bench();
        ASSERT_TRUE(bench);
        ASSERT_NO_FATAL_FAILURE(SkipWhilePlaying());
    }
};

TEST_F(SequenceGalleryBench, TheSequenceIsRepeatedToItsWinThenRestartedAndSkipped)
{
    Diagnostics::TCapture capture;
    auto game = std::dynamic_pointer_cast<TSequenceWidget>(Open("button_game_sequence"));
    ASSERT_TRUE(game);
    const std::string path = game->GetName() + "/";
    using S = TSequenceWidget::TState;
    for (int stage = 0; stage < 3; ++stage) {
        ASSERT_TRUE(Run->FramesUntil([&] { return game->State() == S::Idle && !game->Rules().Complete(); }))
            << "stage " << stage;
        // The round shows on the board: "Round: n / 3".
        ASSERT_TRUE(game->GetWidget("stage"));
        EXPECT_EQ(VarToStr(game->GetWidget("stage")->GetPropertyValue("text")), std::to_string(stage + 1));
        for (const char* part : {"stage_caption", "stage", "stage_target"})
            EXPECT_EQ(SceneDrawnShare(*Run, game->GetWidget(part), part, 0.9), "") << "stage " << stage;
        // The round's banner has gone by the time the round is played.
        EXPECT_EQ(FrameInk(*Run, game->GetWidget("next_banner")), 0) << "\"Next round\" shows in round " << stage + 1;
        if (stage == 0) {
            // A wrong press reddens the board and says so in the frame, then a new sequence of the
            // same length shows in the same round.
            const std::string first = game->Rules().SequenceNames().front();
            const std::string wrong = first == "pad_red" ? "pad_green" : "pad_red";
            Run->ClickWidget(path + wrong);
            Run->Frames(5);
            ASSERT_EQ(game->State(), S::Wrong);
            const IWidgetPtr said = game->GetWidget("wrong");
            ASSERT_TRUE(said);
            EXPECT_EQ(SceneDrawnShare(*Run, said->GetWidget("caption"), "the wrong press's line", 0.9), "");
            EXPECT_EQ(SceneDrawnShare(*Run, said->GetWidget("band"), "the wrong press's band", 0.9), "");
            EXPECT_EQ(ML_ExpandString(VarToStr(said->GetWidget("caption")->GetPropertyValue("text"))),
                      "Wrong! Watch again");
            ASSERT_TRUE(Run->FramesUntil([&] { return game->State() == S::Idle; }, 500));
            EXPECT_EQ(game->Rules().SequenceNames().size(), 3u);
            EXPECT_EQ(VarToStr(game->GetWidget("stage")->GetPropertyValue("text")), "1");
        }
        const std::vector<std::string> names = game->Rules().SequenceNames();
        EXPECT_EQ(names.size(), static_cast<std::size_t>(3 + stage));
        for (const std::string& name : names)
            Run->ClickWidget(path + name);
        ASSERT_TRUE(Run->FramesUntil([&] { return game->State() != S::Idle; }));
        // A new round is said on the board while it begins.
        if (stage < 2) {
            EXPECT_TRUE(Run->FramesUntil([&] { return FrameInk(*Run, game->GetWidget("next_banner")) > 40; }, 20))
                << "\"Next round\" is not drawn after round " << stage + 1;
        }
    }
    Run->Frames(60);
    EXPECT_EQ(game->State(), S::Win);
    // Beside "Game ended" no round is announced.
    EXPECT_EQ(SceneDrawnShare(*Run, game->GetWidget("win/caption"), "the solved line", 0.9), "");
    EXPECT_EQ(FrameInk(*Run, game->GetWidget("next_banner")), 0) << "\"Next round\" shows beside \"Game ended\"";
    ExpectEnded(TBenchStatus::bs_Won);
    RestartAndSkip();
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

TEST_F(SequenceGalleryBench, TheTargetsAreShotToMaxscoreThenRestartedAndSkipped)
{
    Diagnostics::TCapture capture;
    auto game = std::dynamic_pointer_cast<TShootingGalleryWidget>(Open("button_game_gallery"));
    ASSERT_TRUE(game);
    const std::string path = game->GetName() + "/";
    // Beside the points, drawn, the points that win.
    for (const char* name : {"score_caption", "score", "score_target"})
        EXPECT_EQ(HiddenGlyph(*Run, game->GetWidget(name)), "") << name;
    EXPECT_EQ(VarToStr(game->GetWidget("score_target")->GetPropertyValue("text")),
              "/ " + std::to_string(game->Rules().WinningScore()));
    for (int frames = 0; !game->GetWin() && frames < 3000; ++frames) {
        const std::string target = BenchMoves::GalleryFreshTarget(*game);
        if (!target.empty())
            Run->ClickWidget(path + target);
        else
            Run->Frame();
    }
    // Every target scores one point: the points stop at the 8 beside them.
    EXPECT_EQ(game->Rules().Score(), 8);
    EXPECT_EQ(VarToStr(game->GetWidget("score")->GetPropertyValue("text")), "8");
    Run->Frames(60);
    // Its end line, true of a skip in the story too: the gallery is complete.
    ExpectEnded(TBenchStatus::bs_Won, "%mg_gallery_closed%");
    RestartAndSkip();
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// The gallery's start text clicked where it stands over the board: from the first frame without the
// text, and in the frames after while the mouse stays, the crosshair alone is the pointer.
TEST_F(SequenceGalleryBench, TheCrosshairAloneIsThePointerFromTheStartTextsClick)
{
    ASSERT_TRUE(StartToMain());
    ASSERT_TRUE(EnterBenchOn("button_game_gallery", false));
    const auto bench = Bench();
    ASSERT_TRUE(bench);
    const IWidgetPtr text = bench->StartText();
    ASSERT_TRUE(text);
    const TPoint at = Run->Centre(text->GetName());
    Run->QueueClick(at);
    ASSERT_TRUE(Run->FramesUntil([&] { return !bench->StartText(); }, 10));
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_TRUE(CrosshairAt(*Run, at)) << "frame " << frame;
        EXPECT_EQ(JoinedPictures(CursorPicturesAt(*Run, at)), "") << "frame " << frame;
        Run->Frame();
    }
}

}  // namespace
