// The rhythm lanes on the running demo's mini-game bench, by mouse input alone: both games won by
// pressing each lane's pad while a note is on it, never by watching; a program recorded on the
// first and the last pad plays back both; each game restarted and skipped.
#include <gtest/gtest.h>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Diagnostics.h"
#include "minigames/RhythmLanesWidget.h"
#include "tests/app/BenchSupport.h"
#include "tests/app/GlyphInk.h"
#include "tests/app/moves/RhythmMoves.h"

namespace {

class DemoRhythmBench : public TBenchTest {
protected:
    std::shared_ptr<TRhythmLanesWidget> Game() const
    {
        return std::dynamic_pointer_cast<TRhythmLanesWidget>(Bench()->HostedGame());
    }
    // Each lane's pad pressed while a note is on it until the game is won, and the bench ends won.
    void PressInTimeToTheWin(TRhythmLanesWidget& game)
    {
        const std::string path = game.GetName() + "/";
        for (int frames = 0; !game.GetWin() && frames < 4000; ++frames) {
            const std::string control = BenchMoves::RhythmControlToPress(game);
            if (!control.empty())
                Run->ClickWidget(path + control);
            else
                Run->Frame();
        }
        EXPECT_TRUE(game.GetWin());
        Run->Frames(60);
        ExpectEnded(TBenchStatus::bs_Won);
    }
};

// The bench's rhythm lanes are the player's game: notes fall, but nothing scores without a press;
// pressing each pad while a note is on it wins.
TEST_F(DemoRhythmBench, TheLanesAreNotWonByWatchingButByPressingInTime)
{
    Diagnostics::TCapture capture;
    ASSERT_TRUE(StartToMain());
    ASSERT_TRUE(EnterBenchOn("button_game_rhythm"));
    auto game = Game();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->Rules().Control, RhythmRules::TControlMode::Click);
    EXPECT_TRUE(Run->FramesUntil([&] {
        for (const RhythmRules::TLane& lane : game->Rules().Lanes)
            if (!lane.Blips.empty())
                return true;
        return false;
    }, 300)) << "no note fell";
    Run->Frames(600);
    EXPECT_FALSE(game->GetWin());
    EXPECT_EQ(game->Rules().Total, 0);
    EXPECT_EQ(Bench()->Status(), TBenchStatus::bs_Playing);

    PressInTimeToTheWin(*game);

    Restart();
    ASSERT_TRUE(Game());
    EXPECT_FALSE(Game()->GetWin());
    SkipWhilePlaying();
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

TEST_F(DemoRhythmBench, TheProgramGameRecordsBothOuterPadsAndIsWonByPressingInTime)
{
    Diagnostics::TCapture capture;
    ASSERT_TRUE(StartToMain());
    ASSERT_TRUE(EnterBenchOn("button_game_rhythm_program"));
    auto game = Game();
    ASSERT_TRUE(game);
    const std::string path = game->GetName() + "/";
    EXPECT_EQ(game->Rules().Mode, RhythmRules::TGameMode::ProgramGame);
    // While it plays, the line over the board says what to do and a line under each button what it does.
    Run->Frames(120);
    for (const char* line : {"instruction/text", "record_says", "game_says", "play_says"}) {
        ASSERT_TRUE(game->GetWidget(line)) << line;
        EXPECT_EQ(HiddenGlyph(*Run, game->GetWidget(line)), "") << line;
    }

    // Recorded: the first pad (lane 1, the empty lane 0 has none), then the last; played back as a
    // game, both spawn.
    Run->ClickWidget(path + "record");
    EXPECT_EQ(game->Rules().Mode, RhythmRules::TGameMode::Record);
    Run->ClickWidget(path + "pad_1");
    Run->Frames(10);
    Run->ClickWidget(path + "pad_3");
    const std::string recorded = VarToStr(game->GetPropertyValue("programm"));
    ASSERT_EQ(game->Rules().Program.size(), 2u) << recorded;
    EXPECT_EQ(recorded.substr(0, 2), "1:");
    EXPECT_NE(recorded.find(";3:"), std::string::npos) << recorded;
    Run->ClickWidget(path + "game");
    EXPECT_TRUE(Run->FramesUntil([&] { return !game->Rules().Lanes[1].Blips.empty(); }, 100));
    EXPECT_TRUE(Run->FramesUntil([&] { return !game->Rules().Lanes[3].Blips.empty(); }, 100));

    // Afresh with the data's track, won by pressing each pad while a note is on it.
    Restart();
    game = Game();
    ASSERT_TRUE(game);
    PressInTimeToTheWin(*game);
    // The empty first lane never spawns and keeps its target of 0.
    ASSERT_EQ(game->Rules().LaneCount(), 4);
    EXPECT_TRUE(game->Rules().Lanes[0].Control.empty());
    EXPECT_EQ(game->Rules().Lanes[0].Score, 0);
    EXPECT_GE(game->Rules().Total, game->Rules().Target);
    EXPECT_EQ(VarToStr(game->GetWidget("total_text")->GetPropertyValue("text")), std::to_string(game->Rules().Total));
    EXPECT_EQ(VarToStr(game->GetWidget("need_text")->GetPropertyValue("text")), "0");

    Restart();
    ASSERT_TRUE(Game());
    SkipWhilePlaying();
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
