// The mini-game bench in the running demo: reached from the main screen's button, find-the-pairs is
// played to its win by mouse input alone, then restarted and skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/storage/XMLStorage.h"
#include "minigames/CompareWidget.h"
#include "minigames/PyramidWidget.h"
#include "minigames/ThimbleWidget.h"
#include "widgets/core/WidgetRoutines.h"
#include "widgets/text/TextWidget.h"
#include "tests/app/BenchSupport.h"
#include "tests/app/MiniGameSolve.h"
#include "tests/app/SceneDrawn.h"
#include "tests/app/SolvedLine.h"
#include "tests/app/moves/CompareMoves.h"
#include "tests/app/moves/PyramidMoves.h"
#include "tests/app/moves/ShellMoves.h"

namespace {

class DemoMiniGameBench : public TBenchTest {
protected:

    // From the main screen onto the bench with a seeded source, then the game of that button.
    void OpenBenchOn(const std::string& button)
    {
        ASSERT_TRUE(StartToMain());
        ASSERT_TRUE(EnterBenchOn(button));
    }
};

TEST_F(DemoMiniGameBench, FindThePairsIsWonByClicksThenRestartedAndSkipped)
{
    ASSERT_TRUE(StartToMain());
    Diagnostics::TCapture capture;
    ASSERT_TRUE(EnterBenchOn("button_game_compare"));
    auto bench = Bench();
    ASSERT_TRUE(bench);
    auto game = std::dynamic_pointer_cast<TCompareWidget>(bench->HostedGame());
    ASSERT_TRUE(game);
    EXPECT_EQ(bench->Status(), TBenchStatus::bs_Playing);
    EXPECT_TRUE(Run->Widget("GS_MiniGameBench", "button_skip")->GetVisible());
    EXPECT_TRUE(Run->Widget("GS_MiniGameBench", "status_playing")->GetVisible());
    const std::string hint = VarToStr(game->GetPropertyValue("hint_target"));
    EXPECT_TRUE(game->GetWidget(hint)) << hint;

    // A small solver: a click on the first member of the first group left, until none is left.
    const std::string path = game->GetName() + "/";
    for (int moves = 0; game->Rules().GroupCount() > 0 && moves < 10; ++moves) {
        const std::string member = BenchMoves::CompareNext(*game);
        const std::int32_t before = game->Rules().GroupCount();
        Run->ClickWidget(path + member);
        Run->Frames(5);
        EXPECT_EQ(game->Rules().GroupCount(), before - 1) << member;
    }
    Run->Frames(60);
    ExpectEnded(TBenchStatus::bs_Won);

    Restart();
    game = std::dynamic_pointer_cast<TCompareWidget>(bench->HostedGame());
    ASSERT_TRUE(game);
    EXPECT_EQ(game->Rules().GroupCount(), 4);
    ASSERT_NO_FATAL_FAILURE(SkipWhilePlaying());

    Run->ClickWidget("button_back");
    EXPECT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Main"; }, 50));
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

TEST_F(DemoMiniGameBench, ThePyramidIsBuiltFromItsDisplayedTargetsToItsWinChild)
{
    Diagnostics::TCapture capture;
    OpenBenchOn("button_game_pyramid");
    auto bench = Bench();
    ASSERT_TRUE(bench);
    auto board = std::dynamic_pointer_cast<TPyramidWidget>(bench->HostedGame());
    ASSERT_TRUE(board);
    EXPECT_EQ(board->StageCount(), 2);
    // The pyramid offers no skip.
    EXPECT_FALSE(Run->Widget("GS_MiniGameBench", "button_skip")->GetVisible());
    const std::string path = board->GetName() + "/";
    for (int stage = 0; stage < 2; ++stage) {
        // The target as displayed: display 0's pieces, bottom first by their index.
        const std::vector<std::string> kinds = BenchMoves::PyramidShownKinds(*board);
        ASSERT_EQ(static_cast<std::int32_t>(kinds.size()), board->Target(stage).size()) << stage;
        for (const std::string& kind : kinds) {
            Run->ClickWidget(path + "menu/" + kind);
            Run->Frames(3);
        }
        EXPECT_EQ(board->CurrentStage(), stage + 1);
    }
    Run->Frames(40);
    EXPECT_EQ(bench->Status(), TBenchStatus::bs_Won);
    EXPECT_TRUE(Run->Widget("GS_MiniGameBench", "status_won")->GetVisible());
    int wins = 0;
    for (int i = 0; i < board->GetWidgets()->GetCount(); ++i)
        wins += board->GetWidgets()->GetItemsI(i)->GetName() == "win";
    EXPECT_EQ(wins, 1);
    // The board takes no more clicks.
    Run->ClickWidget(path + "menu/base");
    Run->Frames(3);
    EXPECT_TRUE(board->Built().empty());
    EXPECT_FALSE(Run->Widget("GS_MiniGameBench", "button_skip")->GetVisible());
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// The pyramid shows one goal, on the drawn frame: right of the building area, no row of the board
// holds two pieces well apart side by side (a second column would), before and after a stage is built.
TEST_F(DemoMiniGameBench, ThePyramidShowsOneTargetColumn)
{
    Diagnostics::TCapture capture;
    OpenBenchOn("button_game_pyramid");
    auto board = std::dynamic_pointer_cast<TPyramidWidget>(Bench()->HostedGame());
    ASSERT_TRUE(board);
    const std::string path = board->GetName() + "/";
    const TPoint centre = Run->Centre(path + "board");
    const int left = centre.X - 360, top = centre.Y - 200;
    const TRGBQuad back = Run->Pixel(left + 2, top + 2);
    // The most pieces any row shows right of the building area: stretches of ink at least 16 pixels
    // wide, apart by more than a crown's notches.
    const auto columns = [&] {
        int most = 0;
        for (int y = top; y < top + 400; ++y) {
            int runs = 0, start = -1, end = -1;
            const auto close = [&] { runs += start >= 0 && end - start >= 16; };
            for (int x = left + 390; x < left + 720; ++x) {
                const TRGBQuad p = Run->Pixel(x, y);
                if (std::abs(p.rgbRed - back.rgbRed) + std::abs(p.rgbGreen - back.rgbGreen) +
                        std::abs(p.rgbBlue - back.rgbBlue) <= 40)
                    continue;
                if (start < 0 || x - end > 24) {
                    close();
                    start = x;
                }
                end = x;
            }
            close();
            most = std::max(most, runs);
        }
        return most;
    };
    EXPECT_EQ(columns(), 1);
    for (const std::string& kind : BenchMoves::PyramidShownKinds(*board)) {
        Run->ClickWidget(path + "menu/" + kind);
        Run->Frames(3);
    }
    ASSERT_EQ(board->CurrentStage(), 1);
    Run->Frames(3);
    EXPECT_EQ(columns(), 1);
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

TEST_F(DemoMiniGameBench, TheShellGameIsWonByFollowingTheBallThenRestartedAndSkipped)
{
    Diagnostics::TCapture capture;
    OpenBenchOn("button_game_shell");
    auto bench = Bench();
    ASSERT_TRUE(bench);
    auto game = std::dynamic_pointer_cast<TThimbleWidget>(bench->HostedGame());
    ASSERT_TRUE(game);
    EXPECT_EQ(bench->Status(), TBenchStatus::bs_Playing);
    EXPECT_TRUE(Run->Widget("GS_MiniGameBench", "button_skip")->GetVisible());
    const std::string path = game->GetName() + "/";
    for (int task = 0; task < game->TaskCount(); ++task) {
        ASSERT_TRUE(Run->FramesUntil([&] { return game->State() == TThimbleWidget::sIDLE; }, 2000)) << task;
        // The ball's cup as the core reports it, clicked where the exchanges have moved it.
        const std::string cup = BenchMoves::ShellBallCup(*game);
        ASSERT_FALSE(cup.empty());
        Run->ClickWidget(path + cup);
        Run->Frames(2);
        EXPECT_EQ(game->CurrentTask(), task + 1) << cup;
    }
    ASSERT_TRUE(Run->FramesUntil([&] { return game->GetWidget("win") != nullptr; }, 2000));
    Run->ClickWidget(path + "cup0");
    Run->Frames(60);
    ExpectEnded(TBenchStatus::bs_Won);

    Restart();
    game = std::dynamic_pointer_cast<TThimbleWidget>(bench->HostedGame());
    ASSERT_TRUE(game);
    EXPECT_EQ(game->CurrentTask(), 0);
    ASSERT_NO_FATAL_FAILURE(SkipWhilePlaying());
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// The shell game watched as a player watches it: the cups found on the drawn frame by their colour
// and followed frame to frame by where they are drawn, through every exchange of three seeded games;
// each round the ball shows under the cup followed, the board says "Right!" and counts the rounds.
// A pick of another cup says "Wrong: here it was" and the ball shows elsewhere.
TEST_F(DemoMiniGameBench, TheShellGameIsWonByFollowingTheDrawnCups)
{
    Diagnostics::TCapture capture;
    OpenBenchOn("button_game_shell");
    auto bench = Bench();
    ASSERT_TRUE(bench);
    auto game = std::dynamic_pointer_cast<TThimbleWidget>(bench->HostedGame());
    ASSERT_TRUE(game);
    const std::shared_ptr<TEngine> engine = Run->Engine();
    // The text of a live child drawn on the frame, named by its prefix and path below it.
    const auto drawnText = [&](const std::string& prefix, const std::string& path) {
        for (int i = 0; i < game->GetWidgets()->GetCount(); ++i) {
            const IWidgetPtr child = game->GetWidgets()->GetItemsI(i);
            const IWidgetPtr text = child->GetName().rfind(prefix, 0) == 0 ? child->GetWidget(path) : nullptr;
            if (text && SceneShownShare(engine, text) > 0.5)
                return VarToStr(text->GetPropertyValue("text"));
        }
        return std::string();
    };
    // The board's round counter, as drawn.
    const auto counter = [&] {
        const IWidgetPtr round = game->GetWidget("round");
        return round && SceneShownShare(engine, round) > 0.5 ? VarToStr(round->GetPropertyValue("text")) : "";
    };

    // A wrong pick first.
    ASSERT_TRUE(Run->FramesUntil([&] { return game->State() == TThimbleWidget::sIDLE; }, 3000));
    EXPECT_EQ(counter(), "Round 1 / 3");
    const std::string ball = BenchMoves::ShellBallCup(*game);
    const std::string other = ball == "cup0" ? "cup1" : "cup0";
    Run->ClickWidget(game->GetName() + "/" + other);
    EXPECT_TRUE(Run->FramesUntil([&] { return drawnText("fail_", "say") == "Wrong: here it was"; }, 50));
    EXPECT_TRUE(Run->FramesUntil([&] { return BenchMoves::ShellBallShown(engine, *game) == ball; }, 50));
    EXPECT_EQ(game->CurrentTask(), 0);

    // Then three games: this one and two more from other seeds.
    const std::vector<std::uint32_t> seeds{7u, 11u};
    int rounds = 0;
    for (std::size_t played = 0;; ++played) {
        SCOPED_TRACE(played);
        EXPECT_EQ(MiniGameShellWatch(*Run, game, [&](const std::string& moment) {
            if (moment != "verdict")
                return;
            ++rounds;
            EXPECT_EQ(drawnText("success_", "say"), "Right!");
            EXPECT_EQ(counter(), "Round " + std::to_string(game->CurrentTask()) + " / 3");
        }), 0);
        EXPECT_TRUE(game->GetWin());
        if (played == seeds.size())
            break;
        ASSERT_TRUE(Run->FramesUntil([&] { return Shown("button_restart"); }, 300));
        SetGlobalRandom(std::make_shared<TRandom>(seeds[played]));
        Restart();
        game = std::dynamic_pointer_cast<TThimbleWidget>(bench->HostedGame());
        ASSERT_TRUE(game);
        ASSERT_FALSE(game->GetWin());
    }
    EXPECT_EQ(rounds, 9);
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// The last right pick reads as every other: the ball shows under the cup clicked, "Right!" is drawn
// and the instruction above the board stays readable while it plays. Only then does the solved line
// take the instruction's place, and it covers it whole from its first frame (never the two half
// drawn at once).
TEST_F(DemoMiniGameBench, TheLastRightPickPlaysItsVerdictUnderTheInstructionBeforeTheSolvedLine)
{
    OpenBenchOn("button_game_shell");
    auto bench = Bench();
    ASSERT_TRUE(bench);
    const auto game = std::dynamic_pointer_cast<TThimbleWidget>(bench->HostedGame());
    ASSERT_TRUE(game);
    const std::shared_ptr<TEngine> engine = Run->Engine();
    const IWidgetPtr instruction = game->GetWidget("instruction/text");
    ASSERT_TRUE(instruction);
    int verdicts = 0;
    EXPECT_EQ(MiniGameShellWatch(*Run, game, [&](const std::string& moment) {
        if (moment != "verdict")
            return;
        ++verdicts;
        SCOPED_TRACE(verdicts);
        EXPECT_EQ(SceneDrawnShare(*Run, instruction, "the instruction", 0.9), "");
        for (int i = 0; i < game->GetWidgets()->GetCount(); ++i) {
            const IWidgetPtr child = game->GetWidgets()->GetItemsI(i);
            if (child->GetName().rfind("success_", 0) == 0) {
                EXPECT_EQ(SceneDrawnShare(*Run, child->GetWidget("say"), "\"Right!\"", 0.9), "");
            }
        }
    }), 0) << "rounds whose ball did not show under the cup clicked";
    EXPECT_EQ(verdicts, game->TaskCount());
    ASSERT_TRUE(game->GetWin());
    // From the verdict's end until the solved line's caption is whole: the instruction shows whole
    // or not at all.
    const IWidgetPtr win = game->GetWidget("win");
    ASSERT_TRUE(win);
    std::vector<std::string> mixed;
    ASSERT_TRUE(Run->FramesUntil([&] {
        const double shown = SceneShownShare(engine, instruction);
        if (shown > 0.1 && shown < 0.9 && mixed.size() < 4)
            mixed.push_back("the instruction " + std::to_string(shown) + " shown");
        return SceneShownShare(engine, win->GetWidget("caption")) > 0.9;
    }, 300));
    EXPECT_EQ(mixed, std::vector<std::string>{});
    EXPECT_LT(SceneShownShare(engine, instruction), 0.1);
    EXPECT_EQ(SceneDrawnShare(*Run, win->GetWidget("banner"), "the solved line", 0.9), "");
}

// Each board with a solved line of the shared look, skipped on the bench: the line stands above the
// board, clear of it, shows in the frame and says the board was skipped.
class DemoMiniGameBenchSolvedLine : public DemoMiniGameBench, public testing::WithParamInterface<const char*> {};

TEST_P(DemoMiniGameBenchSolvedLine, StandsAboveTheBoard)
{
    OpenBenchOn(std::string("button_game_") + GetParam());
    const auto bench = Bench();
    ASSERT_TRUE(bench);
    const IWidgetPtr game = bench->HostedGame();
    ASSERT_TRUE(game);
    Run->Frames(10);
    const bool skipped = !game->GetWidget("win");
    if (skipped) {
        ASSERT_TRUE(Run->FramesUntil([&] { return Shown("button_skip"); }, 300));
        Run->ClickWidget("button_skip");
    }
    ASSERT_TRUE(Run->FramesUntil([&] { return game->GetWidget("win") != nullptr; }, 300));
    // The caption's fade in.
    Run->Frames(40);
    EXPECT_EQ(SolvedLineCrossesBoard(Run->Engine(), game), "");
    EXPECT_EQ(SceneDrawnShare(*Run, game->GetWidget("win"), "the solved line", 0.9), "");
    EXPECT_EQ(SolvedLineText(game), skipped ? "Skipped" : "Game ended");
    EXPECT_EQ(SceneDrawnShare(*Run, game->GetWidget("win/caption"), "the caption", 0.9), "");
    // Neither the solved line nor the instruction above the board covers the bench's title.
    EXPECT_EQ(SceneDrawnShare(*Run, Run->Widget("GS_MiniGameBench", "title"), "the bench's title", 0.9), "");
}

INSTANTIATE_TEST_SUITE_P(Boards, DemoMiniGameBenchSolvedLine,
                         testing::Values("compare", "twainpick", "move", "jigsaw", "tiles", "shell", "xmatch",
                                         "sequence", "gallery", "rings", "package", "pipe", "gathering", "gear",
                                         "rhythm", "rhythm_program", "scales", "words", "graph"));

// Every bench game waits under its start text, its instruction drawn once: a game with its own band
// over the board shows that band and a start text of "Click to begin" alone, any other a start text
// of its instruction and "Click to begin". The status line says it waits, and for three seconds
// nothing of the board changes in the frame (no ball, lit pad, target or note); a click on the text
// lets the game go, the status line says it plays, and the games that move by themselves move.
struct TStartTextCase {
    const char* Game;
    bool MovesByItself;
};

class DemoMiniGameBenchStartText : public DemoMiniGameBench, public testing::WithParamInterface<TStartTextCase> {
protected:
    // The frame's pixels over the board and the band above it.
    std::vector<std::uint32_t> BoardFrame() const
    {
        std::vector<std::uint32_t> pixels;
        for (std::int32_t y = 38; y < 496; ++y)
            for (std::int32_t x = 272; x < 992; ++x) {
                const TRGBQuad p = Run->Pixel(x, y);
                pixels.push_back(std::uint32_t{p.rgbRed} << 16 | std::uint32_t{p.rgbGreen} << 8 | p.rgbBlue);
            }
        return pixels;
    }
};

TEST_P(DemoMiniGameBenchStartText, TheGameStandsStillUntilTheClickOnItsStartText)
{
    ASSERT_TRUE(StartToMain());
    Diagnostics::TCapture capture;
    ASSERT_TRUE(EnterBenchOn(std::string("button_game_") + GetParam().Game, false));
    const auto bench = Bench();
    ASSERT_TRUE(bench);
    const IWidgetPtr game = bench->HostedGame();
    ASSERT_TRUE(game);
    const IWidgetPtr text = bench->StartText();
    ASSERT_TRUE(text) << "no start text";
    // The entry's instruction, else the game's own hint.
    std::string hint;
    for (const TDemoMiniGameBench::TEntry& entry : bench->Entries())
        if (entry.Button == std::string("button_game_") + GetParam().Game)
            hint = entry.Instruction;
    if (hint.empty())
        hint = WidgetRoutines::TextProperty(game, "instance_hint");
    ASSERT_FALSE(hint.empty());
    EXPECT_NE(ML_ExpandString("%" + hint + "%"), "%" + hint + "%");
    EXPECT_EQ(ML_ExpandString(VarToStr(text->GetWidget("skip")->GetPropertyValue("text"))), "Click to begin");
    const IWidgetPtr band = game->GetWidget("instruction/text");
    const IWidgetPtr quest = text->GetWidget("quest_text");
    if (band)
        EXPECT_FALSE(quest) << "the start text repeats the band's instruction";
    else if (quest)
        EXPECT_EQ(ML_ExpandString(VarToStr(quest->GetPropertyValue("text"))), ML_ExpandString("%" + hint + "%"));
    else
        ADD_FAILURE() << "no instruction over the board";

    // The pointer beside the board, as a player reads the text.
    Run->QueueMove(TPoint{1010, 300});
    Run->Frames(3);
    EXPECT_EQ(SceneDrawnShare(*Run, band ? band : quest, "the instruction", 0.9), "");
    EXPECT_EQ(SceneDrawnShare(*Run, text->GetWidget("skip"), "\"Click to begin\"", 0.9), "");
    // Nothing of the board shows through the start text's band: where it draws its band's colour,
    // the frame has exactly that colour.
    const TSceneDrawing alone = SceneDrawAlone(Run->Engine(), text);
    ASSERT_TRUE(alone.Alone);
    const TRGBQuad fill =
        alone.Alone->GetPixel(4, static_cast<std::int32_t>(text->GetWidget("image_normal")->GetAnchorTop()) + 4);
    int bandPixels = 0, showThrough = 0;
    for (std::int32_t y = 0; y < alone.Alone->GetHeight(); ++y)
        for (std::int32_t x = 0; x < alone.Alone->GetWidth(); ++x) {
            const TRGBQuad p = alone.Alone->GetPixel(x, y);
            if (p.rgbAlpha == 0 || p.rgbRed != fill.rgbRed || p.rgbGreen != fill.rgbGreen || p.rgbBlue != fill.rgbBlue)
                continue;
            ++bandPixels;
            const TRGBQuad f = Run->Pixel(x + alone.Left, y + alone.Top);
            showThrough += f.rgbRed != fill.rgbRed || f.rgbGreen != fill.rgbGreen || f.rgbBlue != fill.rgbBlue;
        }
    EXPECT_GT(bandPixels, 720 * 40);
    EXPECT_EQ(showThrough, 0) << "of " << bandPixels << " pixels of the band";
    // The status line says the game waits, not that it plays.
    EXPECT_EQ(SceneDrawnShare(*Run, Run->Widget("GS_MiniGameBench", "status_waiting"), "the waiting line", 0.9), "");
    EXPECT_FALSE(Run->Widget("GS_MiniGameBench", "status_playing")->GetVisible());
    const std::vector<std::uint32_t> still = BoardFrame();
    int changedAt = -1;
    for (int frame = 1; frame <= 150 && changedAt < 0; ++frame) {
        Run->Frame();
        if (frame % 5 == 0 && BoardFrame() != still)
            changedAt = frame;
    }
    EXPECT_EQ(changedAt, -1) << "the board changed under its start text at frame " << changedAt;
    EXPECT_FALSE(WidgetRoutines::BoolProperty(game, "win", false));
    EXPECT_EQ(bench->Status(), TBenchStatus::bs_Playing);

    Run->QueueClick(WidgetScreenCentre(text->GetWidget("skip")));
    ASSERT_TRUE(Run->FramesUntil([&] { return !bench->StartText(); }, 20));
    Run->QueueMove(TPoint{1010, 300});
    Run->Frames(2);
    EXPECT_FALSE(game->GetPaused());
    EXPECT_TRUE(game->GetMouseStop());
    EXPECT_EQ(bench->Status(), TBenchStatus::bs_Playing);
    EXPECT_EQ(SceneDrawnShare(*Run, Run->Widget("GS_MiniGameBench", "status_playing"), "the playing line", 0.9), "");
    EXPECT_FALSE(Run->Widget("GS_MiniGameBench", "status_waiting")->GetVisible());
    if (GetParam().MovesByItself) {
        const std::vector<std::uint32_t> begun = BoardFrame();
        bool moved = false;
        for (int frame = 1; frame <= 150 && !moved; ++frame) {
            Run->Frame();
            moved = frame % 5 == 0 && BoardFrame() != begun;
        }
        EXPECT_TRUE(moved) << "nothing moved after the click";
    }
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Games, DemoMiniGameBenchStartText,
    testing::Values(TStartTextCase{"compare", false}, TStartTextCase{"twainpick", true}, TStartTextCase{"move", false},
                    TStartTextCase{"jigsaw", false}, TStartTextCase{"tiles", false}, TStartTextCase{"match3", false},
                    TStartTextCase{"pyramid", false}, TStartTextCase{"shell", true}, TStartTextCase{"xmatch", false},
                    TStartTextCase{"sequence", true}, TStartTextCase{"gallery", true}, TStartTextCase{"rings", false},
                    TStartTextCase{"package", false}, TStartTextCase{"pipe", false}, TStartTextCase{"gathering", false},
                    TStartTextCase{"gear", false}, TStartTextCase{"rhythm", true},
                    TStartTextCase{"rhythm_program", true}, TStartTextCase{"scales", false},
                    TStartTextCase{"words", false}, TStartTextCase{"graph", false}, TStartTextCase{"category", false},
                    TStartTextCase{"graph_path", false}),
    [](const testing::TestParamInfo<TStartTextCase>& info) { return std::string(info.param.Game); });

// The bench laid out as a player's screen, in every language: the title clear of the band over the
// board; Restart and Skip on the panel under the board with the status line, away from the game
// buttons, Skip last so that nothing gapes when a game offers none; the game buttons and the page
// button stacked without a gap; and the status line, in a player's words, whole inside its box and
// the panel, clear of Restart, while the game waits, plays, is won and is skipped.
TEST_F(DemoMiniGameBench, TheBenchReadsAsAPlayersScreenInEveryLanguage)
{
    const auto box = [](const IWidgetPtr& widget) {
        const TPoint origin = widget->ScreenToWidget(TPoint{0, 0});
        TRect bound;
        widget->GetBoundRect(bound);
        return TRect{bound.Left - origin.X, bound.Top - origin.Y, bound.Right - origin.X, bound.Bottom - origin.Y};
    };
    const auto inside = [](const TRect& a, const TRect& b) {
        return a.Left >= b.Left && a.Right <= b.Right && a.Top >= b.Top && a.Bottom <= b.Bottom;
    };
    const auto apart = [](const TRect& a, const TRect& b) {
        return std::max({b.Left - a.Right, a.Left - b.Right, b.Top - a.Bottom, a.Top - b.Bottom});
    };
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        Run.reset();
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), language);
        ASSERT_TRUE(StartToMain());
        Diagnostics::TCapture capture;
        ASSERT_TRUE(EnterBenchOn("button_game_compare", false));
        auto bench = Bench();
        ASSERT_TRUE(bench);
        const auto widget = [&](const std::string& path) { return Run->Widget("GS_MiniGameBench", path); };
        const TRect panel = box(widget("status_panel"));
        // The status line shown, whole and drawn inside the panel and clear of Restart.
        const auto statusFits = [&](const std::string& line, const std::string& words) {
            SCOPED_TRACE(line);
            const IWidgetPtr text = widget(line);
            ASSERT_TRUE(text && text->GetVisible());
            EXPECT_EQ(ML_ExpandString(VarToStr(text->GetPropertyValue("text"))), words);
            const auto label = std::dynamic_pointer_cast<ITextWidget>(text);
            ASSERT_TRUE(label);
            const std::u16string chars = text->GetPropertyValue("text").AsWideString();
            for (std::size_t i = 0; i < chars.size(); ++i) {
                TRect cell;
                if (chars[i] == u' ')
                    continue;
                EXPECT_TRUE(label->GetSymbolPos(static_cast<std::int32_t>(i + 1), cell) &&
                            cell.Top >= text->GetTop() && cell.Bottom <= text->GetTop() + text->GetHeight())
                    << "character " << i + 1 << " cut or out of its box";
            }
            const TRect ink = SceneInkBox(Run->Engine(), text);
            EXPECT_TRUE(inside(ink, panel)) << "ink " << ink.Left << "," << ink.Top << "-" << ink.Right << "," << ink.Bottom;
            EXPECT_GE(apart(ink, box(widget("button_restart"))), 8);
            EXPECT_EQ(SceneDrawnShare(*Run, text, line, 0.9), "");
        };
        const bool german = std::string(language) == "de";
        statusFits("status_waiting", german ? "Es kann losgehen" : "Ready when you are");

        // The title stands clear of the band over the board and is drawn whole.
        const IWidgetPtr title = widget("title");
        const IWidgetPtr band = bench->HostedGame()->GetWidget("instruction/band");
        ASSERT_TRUE(title && band);
        EXPECT_GE(apart(SceneInkBox(Run->Engine(), title), box(band)), 16);
        EXPECT_EQ(SceneDrawnShare(*Run, title, "the title", 0.9), "");

        // Restart and Skip on the panel, Skip right of Restart; no game or page button there.
        const TRect restart = box(widget("button_restart")), skip = box(widget("button_skip"));
        EXPECT_TRUE(inside(restart, panel));
        EXPECT_TRUE(inside(skip, panel));
        EXPECT_TRUE(Shown("button_skip"));
        EXPECT_GE(skip.Left, restart.Right);
        EXPECT_LE(skip.Left - restart.Right, 24);
        std::vector<TRect> column;
        for (const TDemoMiniGameBench::TEntry& entry : bench->Entries()) {
            if (!Shown(entry.Button))
                continue;
            EXPECT_GE(apart(box(widget(entry.Button)), panel), 8) << entry.Button;
            if (box(widget(entry.Button)).Left < panel.Left)
                column.push_back(box(widget(entry.Button)));
        }
        // The left column: game buttons and the page button one under the other, no place empty.
        for (const char* turn : {"button_page_previous", "button_page_next"})
            if (Shown(turn))
                column.push_back(box(widget(turn)));
        std::sort(column.begin(), column.end(), [](const TRect& a, const TRect& b) { return a.Top < b.Top; });
        ASSERT_GE(column.size(), 2u);
        for (std::size_t i = 1; i < column.size(); ++i)
            EXPECT_LE(column[i].Top - column[i - 1].Bottom, 16) << "a gap above the button at " << column[i].Top;

        ASSERT_TRUE(BeginGame());
        statusFits("status_playing", german ? "Viel Glück!" : "Good luck!");
        auto game = std::dynamic_pointer_cast<TCompareWidget>(bench->HostedGame());
        ASSERT_TRUE(game);
        for (int moves = 0; game->Rules().GroupCount() > 0 && moves < 10; ++moves) {
            Run->ClickWidget(game->GetName() + "/" + BenchMoves::CompareNext(*game));
            Run->Frames(5);
        }
        Run->Frames(60);
        ASSERT_EQ(bench->Status(), TBenchStatus::bs_Won);
        statusFits("status_won", german ? "Gut gemacht: gelöst!" : "Well done: solved!");
        Restart();
        ASSERT_TRUE(Shown("button_skip"));
        Run->ClickWidget("button_skip");
        Run->Frames(40);
        ASSERT_EQ(bench->Status(), TBenchStatus::bs_Skipped);
        statusFits("status_skipped", german ? "Diesmal übersprungen" : "Skipped this time");

        // A game without Skip: Restart stands last on the panel, nothing after it.
        ASSERT_TRUE(Shown("button_game_pyramid"));
        Run->ClickWidget("button_game_pyramid");
        Run->Frames(2);
        ASSERT_TRUE(BeginGame());
        EXPECT_FALSE(Shown("button_skip"));
        EXPECT_TRUE(Shown("button_restart"));
        EXPECT_EQ(capture.Count(), 0) << capture.Text();
    }
}

// The entries' property writes are read in order; a piece that is no name=value pair is skipped
// with a warning naming the screen and the game.
TEST(MiniGameBenchEntries, WritesAreNameValuePairsInOrder)
{
    auto bench = TAbstractObject::Create<TDemoMiniGameBench>();
    Diagnostics::TCapture capture;
    EngineGeneralClasses::LoadItemFromStorage(
        bench, XMLStorage::CreateStorageFromUTF8(
                   "<gamescreen type=\"DemoMiniGameBench\" name=\"GS_Bench\"><minigames>"
                   "<minigame button=\"b1\" template=\"t1\" writes=\"a=1;;b=;=x;c;d=e=f\"/>"
                   "<minigame button=\"b2\" template=\"t2\"/></minigames></gamescreen>"));
    ASSERT_EQ(bench->Entries().size(), 2u);
    using TWrites = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(bench->Entries()[0].Button, "b1");
    EXPECT_EQ(bench->Entries()[0].Template, "t1");
    EXPECT_EQ(bench->Entries()[0].Writes, (TWrites{{"a", "1"}, {"b", ""}, {"d", "e=f"}}));
    EXPECT_TRUE(bench->Entries()[1].Writes.empty());
    EXPECT_EQ(capture.Count(), 2) << capture.Text();
    EXPECT_NE(capture.Text().find("GS_Bench"), std::string::npos) << capture.Text();
    EXPECT_NE(capture.Text().find("'t1'"), std::string::npos) << capture.Text();
}

// Every button of the bench, the page buttons among them, draws the face the others draw, and its
// caption's glyphs keep clear of that face's rims, in every language.
TEST_F(DemoMiniGameBench, EveryButtonDrawsTheSameFaceWithItsCaptionClearOfTheRims)
{
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        Run.reset();
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), language);
        ASSERT_TRUE(StartToMain());
        Run->ClickWidget("button_bench");
        ASSERT_TRUE(Run->SettleOn("GS_MiniGameBench"));
        const IWidgetPtr root = Run->Widget("GS_MiniGameBench", "button_back");
        ASSERT_TRUE(root && root->GetOwner());
        const auto inkSize = [&](const IWidgetPtr& button) {
            const TRect ink = SceneInkBox(Run->Engine(), button->GetWidget("image_normal"));
            return std::pair(ink.Right - ink.Left, ink.Bottom - ink.Top);
        };
        const auto back = inkSize(root);
        ASSERT_GT(back.first, 0);
        std::vector<std::string> faults;
        const IWidgetCollectionPtr all = Supports<IWidget>(root->GetOwner())
                                             ? Supports<IWidget>(root->GetOwner())->GetWidgets()
                                             : nullptr;
        ASSERT_TRUE(all);
        int buttons = 0;
        for (int i = 0; i < all->GetCount(); ++i) {
            const IWidgetPtr button = all->GetItemsI(i);
            const auto caption = button ? std::dynamic_pointer_cast<ITextWidget>(button->GetWidget("caption")) : nullptr;
            if (!caption || !button->GetWidget("image_normal"))
                continue;
            ++buttons;
            if (inkSize(button) != back)
                faults.push_back(button->GetName() + ": a face of " + std::to_string(inkSize(button).first) + "x" +
                                 std::to_string(inkSize(button).second));
            // The glyphs at least 12 pixels inside the face's edges, its rim and shadow there.
            TRect glyphs{};
            caption->GetSymbolsBoundRect(glyphs);
            const TRect face = SceneInkBox(Run->Engine(), button->GetWidget("image_normal"));
            const TPoint origin = caption->GetOwner()->ScreenToWidgetOwner(TPoint{0, 0});
            const std::int32_t left = glyphs.Left - origin.X, right = glyphs.Right - origin.X;
            if (glyphs.Right > glyphs.Left && (left < face.Left + 12 || right > face.Right - 12))
                faults.push_back(button->GetName() + ": its caption from " + std::to_string(left) + " to " +
                                 std::to_string(right) + " on a face from " + std::to_string(face.Left) + " to " +
                                 std::to_string(face.Right));
        }
        EXPECT_GT(buttons, 15);
        EXPECT_EQ(faults, std::vector<std::string>{});
    }
}

}  // namespace
