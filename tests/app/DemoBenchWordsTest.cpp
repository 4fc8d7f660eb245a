// The word search on the running demo's mini-game bench, by mouse input alone: each hidden word
// dragged from its first to its last cell (positions read from the cells' widgets) until all four
// are found and the game is won; then restarted and skipped.
#include <gtest/gtest.h>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Diagnostics.h"
#include "minigames/FindWordsWidget.h"
#include "tests/app/BenchSupport.h"
#include "tests/app/moves/WordsMoves.h"

namespace {

class DemoBenchWords : public TBenchTest {};

TEST_F(DemoBenchWords, FourDraggedWordsWinTheWordSearchThenItIsRestartedAndSkipped)
{
    Diagnostics::TCapture capture;
    ASSERT_TRUE(StartToMain());
    ASSERT_TRUE(EnterBenchOn("button_game_words"));
    auto game = std::dynamic_pointer_cast<TFindWordsWidget>(Bench()->HostedGame());
    ASSERT_TRUE(game);
    EXPECT_EQ(Bench()->Status(), TBenchStatus::bs_Playing);
    EXPECT_TRUE(Run->Widget("GS_MiniGameBench", "button_skip")->GetVisible());
    ASSERT_EQ(game->Rules().Words().size(), 4u);
    const std::string path = game->GetName() + "/";
    for (std::size_t found = 1; found <= 4; ++found) {
        const auto [first, last] = BenchMoves::WordsNextDrag(game->Rules());
        SCOPED_TRACE(first + " to " + last);
        ASSERT_FALSE(first.empty());
        Run->QueueDrag(Run->Centre(path + first), Run->Centre(path + last), 6);
        ASSERT_TRUE(Run->FramesUntil([&] { return Run->InputDone(); }));
        Run->Frames(5);
        EXPECT_EQ(game->Rules().Found().size(), found);
        EXPECT_FALSE(game->Rules().Selecting());
    }
    // One word each way the grid hides them.
    EXPECT_EQ(game->Rules().Found().size(), 4u);
    Run->FramesUntil([&] { return !game->IsAnimate(); });
    Run->Frames(5);
    ExpectEnded(TBenchStatus::bs_Won);
    for (const char* word : {"word_GEAR", "word_LAMP", "word_KITE", "word_ROPE"})
        EXPECT_EQ(game->GetWidget(word)->GetPropertyValue("transparentlevel").AsInteger(), 70) << word;
    // Every cell shows unlit again.
    for (const FindWordsRules::TCell& cell : game->Rules().Cells())
        EXPECT_EQ(VarToStr(game->GetWidget(cell.Name)->GetPropertyValue("resourcename")), "img_words_cell") << cell.Name;

    Run->ClickWidget("button_restart");
    Run->Frames(2);
    game = std::dynamic_pointer_cast<TFindWordsWidget>(Bench()->HostedGame());
    ASSERT_TRUE(game);
    EXPECT_TRUE(game->Rules().Found().empty());
    SkipWhilePlaying();
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
