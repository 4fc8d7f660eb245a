// Pair-pick and free-drag on the running demo's mini-game bench, by mouse input alone: pair-pick
// played to its win, free-drag's picture dragged past its frame and found pushed back, free-drag won
// only with every picture inside the drawn frame at once; both restarted and skipped.
#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <vector>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "minigames/MoverWidget.h"
#include "minigames/TwainPickWidget.h"
#include "tests/app/BenchSupport.h"
#include "tests/app/GlyphInk.h"
#include "tests/app/SceneDrawn.h"
#include "tests/app/SolvedLine.h"
#include "tests/app/moves/MoveMoves.h"
#include "tests/app/moves/TwainPickMoves.h"

namespace {

class DemoBenchTwainMove : public TBenchTest {
protected:
    // The bench opened from the main screen with a seeded source, the game of that button made.
    IWidgetPtr OpenOn(const std::string& button)
    {
        if (!StartToMain() || !EnterBenchOn(button))
            return nullptr;
        return Bench() ? Bench()->HostedGame() : nullptr;
    }
    void ExpectPlaying()
    {
        EXPECT_EQ(Bench()->Status(), TBenchStatus::bs_Playing);
        EXPECT_TRUE(Run->Widget("GS_MiniGameBench", "button_skip")->GetVisible());
        EXPECT_TRUE(Run->Widget("GS_MiniGameBench", "status_playing")->GetVisible());
    }
    void RestartAndSkip()
    {
        Restart();
        ExpectPlaying();
        Run->ClickWidget("button_skip");
        Run->Frames(40);
        ExpectEnded(TBenchStatus::bs_Skipped);
    }
};

// The pair pick's intro line, over the board once the start text has gone, reads plainly in every
// language: every glyph shows on the frame and, from its first frame to a second later, at least a
// quarter of its ink (the outlined letters' light fill) stands 7:1 against what lies behind it (no
// letters dark on the dark board, no fading while a player reads).
TEST_F(DemoBenchTwainMove, TheIntroLineReadsPlainlyForItsFirstSecond)
{
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        Run.reset();
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), language);
        Diagnostics::TCapture capture;
        auto game = std::dynamic_pointer_cast<TTwainPickWidget>(OpenOn("button_game_twainpick"));
        ASSERT_TRUE(game);
        const IWidgetPtr intro = game->GetWidget("intro");
        ASSERT_TRUE(intro);
        EXPECT_EQ(HiddenGlyph(*Run, intro), "");
        for (int ms = 0; ms < 1000; ms += 120) {
            const std::vector<double> contrasts = GlyphContrasts(*Run, intro);
            ASSERT_FALSE(contrasts.empty()) << ms << " ms";
            const auto strong = std::count_if(contrasts.begin(), contrasts.end(), [](double c) { return c >= 7.0; });
            EXPECT_GE(strong * 4, static_cast<std::ptrdiff_t>(contrasts.size()))
                << strong << " of " << contrasts.size() << " ink pixels 7:1 at " << ms << " ms";
            Run->Frames(4);
        }
        EXPECT_EQ(capture.Count(), 0) << capture.Text();
    }
}

// The intro line's band hides no picture: from the game's first frame until the band has faded, no
// picture's ink lies in the band's box and the frame shows every picture whole, in several deals
// (each deal gives the pictures other places).
TEST_F(DemoBenchTwainMove, TheIntroLinesBandHidesNoPicture)
{
    auto game = OpenOn("button_game_twainpick");
    ASSERT_TRUE(game);
    for (int deal = 0; deal < 4; ++deal) {
        SCOPED_TRACE("deal " + std::to_string(deal));
        if (deal > 0) {
            Restart();
            game = Bench()->HostedGame();
            ASSERT_TRUE(game);
        }
        Run->MoveTo(TPoint{4, 4});
        const IWidgetPtr band = game->GetWidget("intro_band");
        ASSERT_TRUE(band);
        int frames = 0;
        for (; band->GetVisible() && frames < 200; frames += 2) {
            const TRect box = SceneInkBox(Run->Engine(), band);
            for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
                const IWidgetPtr picture = game->GetWidget(name);
                ASSERT_TRUE(picture);
                int under = 0;
                for (const TPoint p : SceneInkPoints(Run->Engine(), picture))
                    under += p.X >= box.Left && p.X < box.Right && p.Y >= box.Top && p.Y < box.Bottom;
                EXPECT_EQ(under, 0) << "frame " << frames << ": the band lies over " << under << " pixels of " << name;
                EXPECT_GT(SceneShownShare(Run->Engine(), picture), 0.99) << "frame " << frames << ": " << name;
            }
            if (HasFailure())
                return;
            Run->Frames(2);
        }
        EXPECT_GT(frames, 0);
        EXPECT_FALSE(band->GetVisible()) << "the band stands";
    }
}

TEST_F(DemoBenchTwainMove, PairPickIsWonByClicksOnThePairsThenRestartedAndSkipped)
{
    Diagnostics::TCapture capture;
    auto game = std::dynamic_pointer_cast<TTwainPickWidget>(OpenOn("button_game_twainpick"));
    ASSERT_TRUE(game);
    ExpectPlaying();
    ASSERT_TRUE(Run->FramesUntil([&] { return game->GetReady(); }));
    // A small solver: the first two items of the first group that still has a pair.
    const std::string path = game->GetName() + "/";
    for (int moves = 0; game->Rules().HaveTwain() && moves < 10; ++moves) {
        const std::size_t before = game->Rules().Groups().size();
        const auto [first, second] = BenchMoves::TwainPickNext(*game);
        Run->ClickWidget(path + first);
        Run->Frames(5);
        Run->ClickWidget(path + second);
        Run->Frames(30);
        EXPECT_EQ(game->Rules().Groups().size(), before - 1) << first << "-" << second;
    }
    Run->Frames(60);
    ExpectEnded(TBenchStatus::bs_Won);
    // The game itself makes only its "win" widget; the demo's template marks it won, so nothing
    // asks to skip it any more.
    EXPECT_TRUE(game->GetPropertyValue("win").AsBoolean());
    EXPECT_FALSE(game->GetPropertyValue("need_skip").AsBoolean());

    RestartAndSkip();
    game = std::dynamic_pointer_cast<TTwainPickWidget>(Bench()->HostedGame());
    ASSERT_TRUE(game);
    EXPECT_EQ(VarToStr(game->GetPropertyValue("list")), "a-b;c-d;e-f");
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

TEST_F(DemoBenchTwainMove, FreeDragPushesAPictureDraggedPastTheFrameBackThenIsRestartedAndSkipped)
{
    Diagnostics::TCapture capture;
    auto game = std::dynamic_pointer_cast<TMoverWidget>(OpenOn("button_game_move"));
    ASSERT_TRUE(game);
    ExpectPlaying();
    IWidgetPtr key = game->GetWidget("key");
    ASSERT_TRUE(key);
    const TPoint from = Run->Centre(game->GetName() + "/key");
    // Dragged far to the right and down, past the board's edge (8, 44, 704, 348 on the board).
    Run->QueueDrag(from, TPoint{from.X + 500, from.Y + 300}, 10);
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->InputDone(); }));
    Run->Frames(5);
    EXPECT_EQ(game->Rules().Dragged(), "null_widget");
    const double left = key->GetAnchorLeft();
    const double top = key->GetAnchorTop();
    EXPECT_GT(left, 80.0);
    EXPECT_GE(left, 8.0);
    EXPECT_LE(left + key->GetWidth(), 712.0);
    EXPECT_GE(top, 44.0);
    EXPECT_LE(top + key->GetHeight(), 392.0);
    EXPECT_EQ(Bench()->Status(), TBenchStatus::bs_Playing);

    RestartAndSkip();
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// The pictures start around the empty frame; each dragged into it as a player does (press, move,
// release), the board is won once all three lie inside it, and not before.
TEST_F(DemoBenchTwainMove, FreeDragIsWonByDraggingEachPictureIntoTheFrame)
{
    auto game = std::dynamic_pointer_cast<TMoverWidget>(OpenOn("button_game_move"));
    ASSERT_TRUE(game);
    const TPoint board = Run->Centre(game->GetName() + "/board");
    const IWidgetPtr inside = game->GetWidget("frame_inside");
    ASSERT_TRUE(inside);
    const auto inFrame = [&](const IWidgetPtr& item) {
        return item->GetAnchorLeft() >= inside->GetAnchorLeft() && item->GetAnchorTop() >= inside->GetAnchorTop() &&
               item->GetAnchorLeft() + item->GetWidth() <= inside->GetAnchorLeft() + inside->GetWidth() &&
               item->GetAnchorTop() + item->GetHeight() <= inside->GetAnchorTop() + inside->GetHeight();
    };
    const auto& places = BenchMoves::MovePlaces();
    for (const BenchMoves::TMovePlace& place : places) {
        SCOPED_TRACE(place.Name);
        const IWidgetPtr item = game->GetWidget(place.Name);
        ASSERT_TRUE(item);
        EXPECT_FALSE(inFrame(item));
        EXPECT_FALSE(game->GetWin());
        const auto [from, to] = BenchMoves::MoveDrag(*item, place.To, board);
        Run->QueueDrag(from, to, 8);
        ASSERT_TRUE(Run->FramesUntil([&] { return Run->InputDone(); }));
        Run->Frames(5);
        // The last one ends the game once it lies wholly inside, put down there.
        EXPECT_TRUE(inFrame(item));
        if (&place == &places.back())
            EXPECT_TRUE(Run->FramesUntil([&] { return game->GetWin(); }, 60));
        else
            EXPECT_FALSE(game->GetWin());
    }
    Run->Frames(60);
    EXPECT_TRUE(game->GetWidget("win"));
}

// The goal, kept by the board's data, is the frame as drawn, its border included, and all three
// pictures inside it at the same moment, judged by what each picture draws: each picture's drawn
// pixels laid 1 or 2 px inside the border's outer edge win; drawn pixels 4 px past it do not; a
// picture taken out again before the last goes in keeps the board unwon. Won, its line says so;
// restarted and skipped, it says it was skipped (English and German).
TEST_F(DemoBenchTwainMove, FreeDragIsWonWithEveryPictureDrawnInsideTheFrameAtOnce)
{
    struct TDrop {
        const char* Name;
        // Where the picture goes: "in" its drawn pixels `Inset` px inside the drawn frame at the
        // corner given by Right, Bottom; "out" its drawn pixels 4 px past the frame's left edge;
        // "place" at its place of the solver's; "home" back where it started; "feet" its solid drawing
        // standing on the frame's bottom line (its faint shadow past it), at the side given by Right.
        const char* Where;
        bool Right = false;
        bool Bottom = false;
        int Inset = 1;
    };
    struct TCase {
        const char* Label;
        std::vector<TDrop> Drops;
        bool Won;
    };
    const std::vector<TCase> cases = {
        {"each picture drawn 1 or 2 px inside the frame",
         {{"key", "in", false, false, 1}, {"flower", "in", true, true, 2}, {"clock", "in", false, true, 1}},
         true},
        {"each picture's solid drawing standing on the frame's bottom line, its faint shadow past it",
         {{"key", "feet"}, {"flower", "feet", true}, {"clock", "feet", false, false, 150}},
         true},
        {"the key drawn across the frame's left edge",
         {{"key", "out"}, {"flower", "in", true, true}, {"clock", "in", false, true}},
         false},
        // Each in turn at its place inside the frame, and each taken out again before the next goes
        // in, until the flower goes in last with the key out.
        {"a picture taken out before the last goes in",
         {{"key", "place"}, {"flower", "place"}, {"key", "home"}, {"clock", "place"}, {"flower", "home"},
          {"key", "place"}, {"key", "home"}, {"flower", "place"}},
         false},
    };
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        Run.reset();
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), language);
        Diagnostics::TCapture capture;
        auto game = std::dynamic_pointer_cast<TMoverWidget>(OpenOn("button_game_move"));
        ASSERT_TRUE(game);
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Label);
            Restart();
            game = std::dynamic_pointer_cast<TMoverWidget>(Bench()->HostedGame());
            ASSERT_TRUE(game);
            // The frame as drawn: the outer edge of its four border pieces.
            const IWidgetPtr left = game->GetWidget("frame_left");
            const IWidgetPtr top = game->GetWidget("frame_top");
            const IWidgetPtr right = game->GetWidget("frame_right");
            const IWidgetPtr bottom = game->GetWidget("frame_bottom");
            ASSERT_TRUE(left && top && right && bottom);
            const TRect frame{static_cast<std::int32_t>(left->GetAnchorLeft()),
                              static_cast<std::int32_t>(top->GetAnchorTop()),
                              static_cast<std::int32_t>(right->GetAnchorLeft()) + right->GetWidth(),
                              static_cast<std::int32_t>(bottom->GetAnchorTop()) + bottom->GetHeight()};
            std::map<std::string, TPoint> homes;
            for (const char* name : {"key", "flower", "clock"}) {
                const IWidgetPtr item = game->GetWidget(name);
                ASSERT_TRUE(item) << name;
                homes[name] = TPoint{static_cast<std::int32_t>(item->GetAnchorLeft()),
                                     static_cast<std::int32_t>(item->GetAnchorTop())};
            }
            const TPoint board = Run->Centre(game->GetName() + "/board");
            const TPoint origin{board.X - 360, board.Y - 200};
            for (const TDrop& drop : c.Drops) {
                SCOPED_TRACE(std::string(drop.Name) + " " + drop.Where);
                EXPECT_FALSE(game->GetWin());
                const IWidgetPtr item = game->GetWidget(drop.Name);
                const std::string where = drop.Where;
                // The picture's drawn pixels within its box, found on its drawing.
                const TRect ink = SceneInkBox(Run->Engine(), item);
                const TPoint corner{origin.X + static_cast<std::int32_t>(item->GetAnchorLeft()),
                                    origin.Y + static_cast<std::int32_t>(item->GetAnchorTop())};
                const TRect drawn{ink.Left - corner.X, ink.Top - corner.Y, ink.Right - corner.X,
                                  ink.Bottom - corner.Y};
                ASSERT_LT(drawn.Left, drawn.Right);
                // The last row of its solid (wholly opaque) drawing, from the box's top.
                std::int32_t solidBottom = 0;
                const TSceneDrawing alone = SceneDrawAlone(Run->Engine(), item);
                ASSERT_TRUE(alone.Alone);
                for (std::int32_t y = 0; y < alone.Alone->GetHeight(); ++y)
                    for (std::int32_t x = 0; x < alone.Alone->GetWidth(); ++x)
                        if (alone.Alone->GetPixel(x, y).rgbAlpha == 255)
                            solidBottom = std::max(solidBottom, alone.Top + y + 1 - corner.Y);
                TPoint to = homes[drop.Name];
                if (where == "in")
                    to = TPoint{drop.Right ? frame.Right - drop.Inset - drawn.Right : frame.Left + drop.Inset - drawn.Left,
                                drop.Bottom ? frame.Bottom - drop.Inset - drawn.Bottom : frame.Top + drop.Inset - drawn.Top};
                else if (where == "feet")
                    to = TPoint{drop.Right ? frame.Right - 2 - drawn.Right : frame.Left + 2 + drop.Inset - drawn.Left,
                                frame.Bottom - solidBottom};
                else if (where == "out")
                    to = TPoint{frame.Left - 4 - drawn.Left, frame.Top + 2 - drawn.Top};
                else if (where == "place")
                    for (const BenchMoves::TMovePlace& place : BenchMoves::MovePlaces())
                        if (std::string(place.Name) == drop.Name)
                            to = place.To;
                const auto [from, at] = BenchMoves::MoveDrag(*item, to, board);
                Run->QueueDrag(from, at, 8);
                ASSERT_TRUE(Run->FramesUntil([&] { return Run->InputDone(); }));
                Run->Frames(5);
                ASSERT_EQ(item->GetAnchorLeft(), static_cast<double>(to.X));
                ASSERT_EQ(item->GetAnchorTop(), static_cast<double>(to.Y));
            }
            if (c.Won)
                EXPECT_TRUE(Run->FramesUntil([&] { return game->GetWin(); }, 60));
            else
                Run->Frames(30);
            EXPECT_EQ(game->GetWin(), c.Won);
            EXPECT_EQ(Bench()->Status(), c.Won ? TBenchStatus::bs_Won : TBenchStatus::bs_Playing);
        }
        // The last board, unwon, skipped: its line says so in the frame; a board won afresh by the
        // solver's drags says it was solved.
        ASSERT_NO_FATAL_FAILURE(SkipWhilePlaying());
        Run->Frames(40);
        EXPECT_EQ(SolvedLineText(game), std::string(language) == "de" ? "Übersprungen" : "Skipped");
        EXPECT_EQ(SceneDrawnShare(*Run, game->GetWidget("win/caption"), "the caption", 0.9), "");
        Restart();
        game = std::dynamic_pointer_cast<TMoverWidget>(Bench()->HostedGame());
        ASSERT_TRUE(game);
        const TPoint board = Run->Centre(game->GetName() + "/board");
        for (const BenchMoves::TMovePlace& place : BenchMoves::MovePlaces()) {
            const auto [from, at] = BenchMoves::MoveDrag(*game->GetWidget(place.Name), place.To, board);
            Run->QueueDrag(from, at, 8);
            ASSERT_TRUE(Run->FramesUntil([&] { return Run->InputDone(); }));
            Run->Frames(5);
        }
        ASSERT_TRUE(Run->FramesUntil([&] { return game->GetWin(); }, 60));
        ASSERT_NO_FATAL_FAILURE(ExpectEnded(TBenchStatus::bs_Won));
        Run->Frames(40);
        EXPECT_EQ(SolvedLineText(game), std::string(language) == "de" ? "Spiel beendet" : "Game ended");
        EXPECT_EQ(SceneDrawnShare(*Run, game->GetWidget("win/caption"), "the caption", 0.9), "");
        EXPECT_EQ(capture.Count(), 0) << capture.Text();
    }
}

}  // namespace
