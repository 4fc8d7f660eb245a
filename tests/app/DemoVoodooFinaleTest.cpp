// The voodoo finale on the demo: the story's doll found, the diary's push opens the voodoo tab and
// "start_minigame" shows and starts the page's mini-game; its win (or the page's skip button) shows
// "GS_Comics_final" over the diary, whose close ends the story at the main menu with the story reloaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diary/Velmora2GameScreenDiary.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/text/MultiLanguages.h"
#include "minigames/CompareWidget.h"
#include "model/SceneInterfaces.h"
#include "tests/app/DemoRunTest.h"
#include "tests/app/FrameInk.h"
#include "tests/app/SceneDrawn.h"
#include "tests/app/moves/CompareMoves.h"

namespace {

class DemoVoodooFinale : public TDemoRunTest {
protected:
    bool SettledOn(const std::string& name) { return Run->SettleOn(name); }
    std::shared_ptr<TVelmora2GameScreenDiary> Diary() const
    {
        return std::dynamic_pointer_cast<TVelmora2GameScreenDiary>(Run->Screen("GS_Diary"));
    }
    std::shared_ptr<TCompareWidget> Game() const
    {
        return std::dynamic_pointer_cast<TCompareWidget>(Run->Widget("GS_Diary", "page_voodoo/minigame_voodoo"));
    }
    TSceneDrawing Instruction;
    TSceneDrawing Band;
    // The doll of the demo story's third case found, the diary reached again from the main menu:
    // the push opens the voodoo tab and the finale's game is shown and started.
    void ReachTheFinale()
    {
        ASSERT_TRUE(Run->Start());
        ASSERT_TRUE(SettledOn("GS_Main"));
        if (!Run->Widget("GS_Main", "button_start"))
            GTEST_SKIP() << "no start button on the main menu";
        Run->ClickWidget("button_start");
        ASSERT_TRUE(SettledOn("GS_Diary"));
        ASSERT_TRUE(Diary());
        ASSERT_TRUE(Game());
        EXPECT_FALSE(Game()->GetVisible());
        EXPECT_FALSE(Run->Widget("GS_Diary", "page_voodoo/button_skip_finale")->GetVisible());
        // The story at its last case, whose task hides the doll.
        const IUserGameDataPtr story = Diary()->GetUserGameData();
        const IUGDCaseCollectionPtr cases = story->GetCases();
        ASSERT_GT(cases->GetCount(), 1);
        const std::string last = cases->GetItems(TVariant(cases->GetCount() - 1))->GetName();
        story->SetParam("currentcase", TVariant(last));
        story->AddFindedVoodoo("voodoo_doll");
        Run->ClickWidget("button_back");
        ASSERT_TRUE(SettledOn("GS_Main"));
        Run->ClickWidget("button_start");
        ASSERT_TRUE(SettledOn("GS_Diary"));
        EXPECT_EQ(Diary()->GetCurrentTab(), dp_voodoo);
        ASSERT_TRUE(Diary()->GetUserGameData()->GetCurrentCase());
        EXPECT_EQ(Diary()->GetUserGameData()->GetCurrentCase()->GetName(), last);
        ASSERT_TRUE(Run->FramesUntil([&] { return Game() && Game()->GetVisible() && !Game()->GetPaused(); }, 50))
            << "\"start_minigame\" shows and starts the page's game";
        EXPECT_TRUE(Run->Widget("GS_Diary", "page_voodoo/button_skip_finale")->GetVisible());
    }
    // The instruction under the board and its band, drawn alone while the game is played.
    void KeepTheInstruction()
    {
        Instruction = SceneDrawAlone(Run->Engine(), Game()->GetWidget("instruction"));
        Band = SceneDrawAlone(Run->Engine(), Game()->GetWidget("instruction_band"));
        ASSERT_TRUE(Instruction.Alone && Band.Alone);
        ASSERT_GT(ShownShare(Instruction), 0.5);
        ASSERT_GT(ShownShare(Band), 0.5);
    }
    double ShownShare(const TSceneDrawing& drawing) const { return SceneShownShare(Run->Engine(), drawing); }
    // From the frame of the win until the comics cover the diary, no frame draws the instruction or
    // its band; the page's skip button is gone, and so is each picture of the last pair (as drawn when
    // clicked, `drawn`), before the comics come.
    void ExpectThePageBareUntilTheComics(const std::vector<std::string>& pair = {},
                                         const std::vector<TSceneDrawing>& drawn = {})
    {
        const IWidgetPtr skip = Run->Widget("GS_Diary", "page_voodoo/button_skip_finale");
        ASSERT_TRUE(skip);
        ASSERT_TRUE(Game()->GetPropertyValue("win").AsBoolean());
        Run->MoveTo(TPoint{400, 300});
        bool skipGone = false;
        std::vector<bool> faded(pair.size(), false);
        for (int frame = 0; Run->Top() == "GS_Diary"; ++frame) {
            ASSERT_LT(frame, 200) << "no comics after the win";
            EXPECT_LT(ShownShare(Instruction), 0.1) << "frame " << frame << " after the win draws the instruction";
            EXPECT_LT(ShownShare(Band), 0.1) << "frame " << frame << " after the win draws the instruction's band";
            skipGone = skipGone || FrameInk(*Run, skip) == 0;
            for (std::size_t k = 0; k < pair.size(); ++k)
                faded[k] = faded[k] || ShownShare(drawn[k]) < 0.1;
            Run->Frame();
        }
        EXPECT_TRUE(skipGone) << "the skip button is drawn after the win";
        for (std::size_t k = 0; k < pair.size(); ++k)
            EXPECT_TRUE(faded[k]) << pair[k] << " still drawn after one click on " << pair.front();
    }
    // The game's end: "win" true, "need_skip" false, its "win" child; then "GS_Comics_final" over the
    // diary, whose close ends the story at the main menu.
    void ExpectTheStoryEnds()
    {
        const auto game = Game();
        ASSERT_TRUE(game);
        EXPECT_TRUE(Run->FramesUntil([&] { return game->GetPropertyValue("win").AsBoolean(); }, 50));
        EXPECT_FALSE(game->GetPropertyValue("need_skip").AsBoolean());
        EXPECT_TRUE(game->GetWidget("win"));
        ASSERT_TRUE(SettledOn("GS_Comics_final"));
        EXPECT_TRUE(Run->Screen("GS_Diary")) << "the comics show over the diary";
        // Above and below the card, the frame is the card's own backdrop: no edge of the diary.
        int diary = 0;
        for (int y = 0; y < 768; y = y + 1 == 144 ? 624 : y + 1)
            for (int x = 0; x < 1024; ++x) {
                const TRGBQuad p = Run->Pixel(x, y);
                diary += !(p.rgbRed == 0x14 && p.rgbGreen == 0x10 && p.rgbBlue == 0x0C);
            }
        EXPECT_EQ(diary, 0) << "pixels of the diary around the end card";
        Run->ClickWidget("button_close");
        ASSERT_TRUE(SettledOn("GS_Main"));
        // The story reloaded: its first case is current again and no doll is found.
        Run->ClickWidget("button_start");
        ASSERT_TRUE(SettledOn("GS_Diary"));
        const IUserGameDataPtr story = Diary()->GetUserGameData();
        ASSERT_TRUE(story);
        EXPECT_EQ(story->GetFindedVoodoo(), "");
        const IUGDCasePtr current = story->GetCurrentCase();
        ASSERT_TRUE(current);
        EXPECT_EQ(current->GetName(), story->GetCases()->GetItems(TVariant(0))->GetName());
        EXPECT_NE(Diary()->GetCurrentTab(), dp_voodoo);
    }
};

TEST_F(DemoVoodooFinale, TheWonFinaleShowsTheFinalComicsAndEndsTheStoryAtTheMainMenu)
{
    Diagnostics::TCapture capture;
    ASSERT_NO_FATAL_FAILURE(ReachTheFinale());
    if (IsSkipped())
        return;
    const auto game = Game();
    // The board says what to do, in the frame.
    Run->Frames(10);
    ASSERT_TRUE(game->GetWidget("instruction"));
    EXPECT_EQ(ML_ExpandString(VarToStr(game->GetWidget("instruction")->GetPropertyValue("text"))),
              "Click one picture of a pair: both vanish. Find all the pairs.");
    EXPECT_EQ(SceneDrawnShare(*Run, game->GetWidget("instruction"), "the finale's instruction", 0.9), "");
    ASSERT_NO_FATAL_FAILURE(KeepTheInstruction());
    // The solver: a click on the first member of the first group left, until none is left. As the
    // line says, one click takes both pictures of the pair off the drawn board.
    for (int moves = 0; game->Rules().GroupCount() > 0 && moves < 10; ++moves) {
        const std::vector<std::string> pair = game->Rules().Groups().front().Members();
        ASSERT_EQ(pair.size(), 2u);
        const std::int32_t before = game->Rules().GroupCount();
        std::vector<int> drawn;
        std::vector<TSceneDrawing> looks;
        for (const std::string& member : pair) {
            looks.push_back(SceneDrawAlone(Run->Engine(), game->GetWidget(member)));
            drawn.push_back(FrameInk(*Run, game->GetWidget(member)));
            ASSERT_GT(drawn.back(), 100) << member << " is not drawn";
        }
        Run->ClickWidget("page_voodoo/minigame_voodoo/" + pair.front());
        if (before == 1) {
            EXPECT_EQ(game->Rules().GroupCount(), 0);
            ASSERT_NO_FATAL_FAILURE(ExpectThePageBareUntilTheComics(pair, looks));
            break;
        }
        Run->Frames(5);
        EXPECT_EQ(game->Rules().GroupCount(), before - 1) << pair.front();
        for (std::size_t k = 0; k < pair.size(); ++k)
            EXPECT_TRUE(Run->FramesUntil(
                [&] { return FrameInk(*Run, game->GetWidget(pair[k])) * 10 < drawn[k]; }, 100))
                << pair[k] << " still drawn after one click on " << pair.front() << ": "
                << FrameInk(*Run, game->GetWidget(pair[k])) << " of " << drawn[k] << " pixels";
    }
    ASSERT_NO_FATAL_FAILURE(ExpectTheStoryEnds());
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

TEST_F(DemoVoodooFinale, ThePagesSkipButtonEndsTheStoryTheSameWay)
{
    Diagnostics::TCapture capture;
    ASSERT_NO_FATAL_FAILURE(ReachTheFinale());
    if (IsSkipped())
        return;
    Run->Frames(10);
    ASSERT_NO_FATAL_FAILURE(KeepTheInstruction());
    Run->ClickWidget("page_voodoo/button_skip_finale");
    // The line over the skipped board says it was skipped, not that the pairs were found.
    const IWidgetPtr caption = Game()->GetWidget("win/caption");
    ASSERT_TRUE(caption);
    EXPECT_EQ(ML_ExpandString(VarToStr(caption->GetPropertyValue("text"))), "Finale skipped.");
    EXPECT_EQ(SceneDrawnShare(*Run, caption, "the skipped finale's line", 0.9), "");
    ASSERT_NO_FATAL_FAILURE(ExpectThePageBareUntilTheComics());
    ASSERT_NO_FATAL_FAILURE(ExpectTheStoryEnds());
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
