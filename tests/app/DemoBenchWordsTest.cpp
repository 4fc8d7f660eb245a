// The word search on the running demo's mini-game bench, by mouse input alone: each hidden word
// dragged from its first to its last cell (positions read from the cells' widgets), each found word
// staying marked on the drawn grid, until all four are found and the game is won; then restarted and
// skipped. Its words belong to both languages: the German game asks for the same words.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/text/Utf8.h"
#include "minigames/FindWordsWidget.h"
#include "tests/app/BenchSupport.h"
#include "tests/app/moves/WordsMoves.h"

namespace {

class DemoBenchWords : public TBenchTest {};

TEST_F(DemoBenchWords, FourDraggedWordsWinTheWordSearchThenItIsRestartedAndSkipped)
{
    const std::vector<std::string> words{"HAND", "SAND", "BALL", "RING"};
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        Run.reset();
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), language);
        Diagnostics::TCapture capture;
        ASSERT_TRUE(StartToMain());
        ASSERT_TRUE(EnterBenchOn("button_game_words"));
        auto game = std::dynamic_pointer_cast<TFindWordsWidget>(Bench()->HostedGame());
        ASSERT_TRUE(game);
        EXPECT_EQ(Bench()->Status(), TBenchStatus::bs_Playing);
        EXPECT_TRUE(Run->Widget("GS_MiniGameBench", "button_skip")->GetVisible());
        ASSERT_EQ(game->Rules().Words(), words);
        const std::string path = game->GetName() + "/";
        // The list shows the words.
        for (const std::string& word : words) {
            const IWidgetPtr label = game->GetWidget("word_" + word);
            ASSERT_TRUE(label) << word;
            EXPECT_EQ(UTF8Encode(label->GetPropertyValue("text").AsWideString()), word);
        }
        // A found word stays marked on the drawn grid: each cell's corner, away from its letter, changes
        // colour once its word is found.
        const auto corner = [&](const FindWordsRules::TCell& cell) {
            TPoint at = Run->Centre(path + cell.Name);
            at.X -= 20;
            at.Y -= 20;
            return Run->Pixel(at.X, at.Y);
        };
        std::vector<TRGBQuad> before;
        for (const FindWordsRules::TCell& cell : game->Rules().Cells())
            before.push_back(corner(cell));
        const auto marked = [&] {
            std::size_t count = 0;
            for (std::size_t i = 0; i < before.size(); ++i) {
                const TRGBQuad now = corner(game->Rules().Cells()[i]);
                count += std::abs(now.rgbRed - before[i].rgbRed) + std::abs(now.rgbGreen - before[i].rgbGreen) +
                                 std::abs(now.rgbBlue - before[i].rgbBlue) > 60
                             ? 1
                             : 0;
            }
            return count;
        };
        for (std::size_t found = 1; found <= 4; ++found) {
            const auto [first, last] = BenchMoves::WordsNextDrag(game->Rules());
            SCOPED_TRACE(first + " to " + last);
            ASSERT_FALSE(first.empty());
            Run->QueueDrag(Run->Centre(path + first), Run->Centre(path + last), 6);
            ASSERT_TRUE(Run->FramesUntil([&] { return Run->InputDone(); }));
            Run->Frames(5);
            EXPECT_EQ(game->Rules().Found().size(), found);
            EXPECT_FALSE(game->Rules().Selecting());
            if (found < 4) {
                Run->Frames(20);
                EXPECT_EQ(marked(), 4 * found);
            }
        }
        // One word each way the grid hides them.
        EXPECT_EQ(game->Rules().Found().size(), 4u);
        Run->FramesUntil([&] { return !game->IsAnimate(); });
        Run->Frames(5);
        ExpectEnded(TBenchStatus::bs_Won);
        for (const std::string& word : words)
            EXPECT_EQ(game->GetWidget("word_" + word)->GetPropertyValue("transparentlevel").AsInteger(), 70) << word;
        // Every cell shows unlit again.
        for (const FindWordsRules::TCell& cell : game->Rules().Cells())
            EXPECT_EQ(VarToStr(game->GetWidget(cell.Name)->GetPropertyValue("resourcename")), "img_words_cell") << cell.Name;

        Restart();
        game = std::dynamic_pointer_cast<TFindWordsWidget>(Bench()->HostedGame());
        ASSERT_TRUE(game);
        EXPECT_TRUE(game->Rules().Found().empty());
        SkipWhilePlaying();
        EXPECT_EQ(capture.Count(), 0) << capture.Text();
    }
}

}  // namespace
