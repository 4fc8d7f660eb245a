// The ring puzzle on the running demo's mini-game bench with a seeded source, by mouse input
// alone: the inner disc dragged back by the turn its scramble gave (taking the middle band half
// along), then the two bands dragged to the disc's angle in small steps around the centre; the
// game is won, then restarted and skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/text/MultiLanguages.h"
#include "foundation/text/Utf8.h"
#include "minigames/RingPuzzleWidget.h"
#include "tests/app/BenchSupport.h"
#include "tests/app/GlyphInk.h"
#include "tests/app/SceneDrawn.h"
#include "tests/app/moves/RingMoves.h"
#include "widgets/core/WidgetRoutines.h"

namespace {

class DemoBenchRings : public TBenchTest {
protected:
    // Turns a ring as the step says: drags of at most 10° each around its centre.
    void DragRing(TRingPuzzleWidget& game, const BenchMoves::TRingDrag& drag)
    {
        const std::vector<TPoint> path = BenchMoves::RingDragPath(game, drag);
        for (std::size_t i = 1; i < path.size(); ++i) {
            Run->QueueDrag(path[i - 1], path[i], 2);
            ASSERT_TRUE(Run->FramesUntil([&] { return Run->InputDone(); }, 20));
            Run->Frames(1);
        }
    }
    // Turns a ring by mouse until it stands at the angle (degrees), on a circle of that radius.
    void DragRingTo(TRingPuzzleWidget& game, std::int32_t ring, double angle, int radius)
    {
        DragRing(game, {ring, BenchMoves::RingShortTurn(angle - game.Rules().At(ring).Angle), radius});
    }
    std::string Angles(const TRingPuzzleWidget& game)
    {
        std::ostringstream text;
        for (std::int32_t i = 0; i < game.Rules().Count(); ++i)
            text << game.Rules().At(i).Angle << " ";
        return text.str();
    }
};

TEST_F(DemoBenchRings, RingsAreDraggedIntoLineThenRestartedAndSkipped)
{
    Diagnostics::TCapture capture;
    ASSERT_TRUE(StartToMain());
    ASSERT_TRUE(EnterBenchOn("button_game_rings"));
    auto game = std::dynamic_pointer_cast<TRingPuzzleWidget>(Bench()->HostedGame());
    ASSERT_TRUE(game);
    EXPECT_EQ(Bench()->Status(), TBenchStatus::bs_Playing);
    EXPECT_TRUE(Run->Widget("GS_MiniGameBench", "button_skip")->GetVisible());
    const RingRules::TBoard& rules = game->Rules();
    ASSERT_EQ(rules.Count(), 3);
    // The scramble turned each ring by whole steps of 36° (the inner disc's half carried to the band).
    const double inner = rules.At(0).Angle;
    EXPECT_NEAR(std::remainder(inner, 36.0), 0, 1e-9);
    EXPECT_NEAR(std::remainder(rules.At(2).Angle, 36.0), 0, 1e-9);
    EXPECT_NEAR(std::remainder(rules.At(1).Angle, 18.0), 0, 1e-9);
    EXPECT_FALSE(rules.Check(game->GetTolerance())) << "the seed scrambles the picture: " << Angles(*game);

    // The disc back by its scramble's turn; the middle band turns half along.
    const double middle = rules.At(1).Angle;
    const BenchMoves::TRingDrag back = BenchMoves::RingStep(rules, 0);
    ASSERT_EQ(back.Ring, 0);
    const double asked = back.Degrees;
    DragRing(*game, back);
    EXPECT_NEAR(BenchMoves::RingShortTurn(rules.At(0).Angle), 0, 2.0) << Angles(*game);
    const double turned = asked + BenchMoves::RingShortTurn(rules.At(0).Angle - inner - asked);
    EXPECT_NEAR(BenchMoves::RingShortTurn(rules.At(1).Angle - middle - turned / 2), 0, 1e-6) << Angles(*game);
    // Then the bands to the disc's angle, in fine steps on their wider circles.
    for (int step = 1; step < BenchMoves::RingSteps && !game->GetWin(); ++step)
        DragRing(*game, BenchMoves::RingStep(rules, step));
    ASSERT_TRUE(game->GetWin()) << Angles(*game);
    Run->Frames(60);
    ExpectEnded(TBenchStatus::bs_Won);

    Restart();
    game = std::dynamic_pointer_cast<TRingPuzzleWidget>(Bench()->HostedGame());
    ASSERT_TRUE(game);
    EXPECT_FALSE(game->GetWin());
    SkipWhilePlaying();
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace

namespace {

// The whole picture put together at an angle of the player's choosing (not the one it was drawn
// at), as an eye lines it up: within about 3 degrees it is won; the outer band 12 degrees short of
// the others is not.
TEST_F(DemoBenchRings, TheWholePictureIsWonAtAnyCommonAngleLinedUpByEye)
{
    Diagnostics::TCapture capture;
    ASSERT_TRUE(StartToMain());
    ASSERT_TRUE(EnterBenchOn("button_game_rings"));
    struct TCase {
        const char* Label;
        double Turn;  // the outer band's turn from where the scramble left it: the picture's angle
        double Inner, Middle, Outer;  // each ring's offset from that angle
        bool Won;
    };
    const TCase cases[] = {
        {"the outer band 12 degrees short", 100, 0, 0, -12, false},
        {"lined up within 3 degrees", 100, 0, 1.5, -1.5, true},
        {"lined up within 3 degrees the other way", -130, -1.5, 1.5, 0, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        Restart();
        auto game = std::dynamic_pointer_cast<TRingPuzzleWidget>(Bench()->HostedGame());
        ASSERT_TRUE(game);
        const RingRules::TBoard& rules = game->Rules();
        ASSERT_EQ(rules.Count(), 3);
        // The disc first (it takes the middle band half along), then the middle band, the outer
        // band last by one turn that does not pass the others' angle.
        const double whole = rules.At(2).Angle + c.Turn;
        DragRingTo(*game, 0, whole + c.Inner, 48);
        DragRingTo(*game, 1, whole + c.Middle, 88);
        EXPECT_FALSE(game->GetWin()) << Angles(*game);
        DragRing(*game, {2, c.Turn + c.Outer, 148});
        Run->Frames(2);
        EXPECT_GT(std::abs(BenchMoves::RingShortTurn(rules.At(2).Angle)), 5) << "not the angle it was drawn at";
        EXPECT_EQ(game->GetWin(), c.Won) << Angles(*game);
    }
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace

namespace {

// While the scrambled rings are played, the picture they must make shows beside them, whole and
// small (its red arrow up), under a caption in the player's language.
TEST_F(DemoBenchRings, ThePictureToMakeShowsBesideTheScrambledRingsInEveryLanguage)
{
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        Run.reset();
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), language);
        ASSERT_TRUE(StartToMain());
        ASSERT_TRUE(EnterBenchOn("button_game_rings"));
        auto game = std::dynamic_pointer_cast<TRingPuzzleWidget>(Bench()->HostedGame());
        ASSERT_TRUE(game);
        Run->Frames(10);
        ASSERT_FALSE(game->Rules().Check(game->GetTolerance())) << "the rings start lined up";
        const IWidgetPtr goal = game->GetWidget("goal");
        const IWidgetPtr caption = game->GetWidget("goal_caption");
        ASSERT_TRUE(goal) << "no picture to make beside the rings";
        ASSERT_TRUE(caption);
        EXPECT_EQ(SceneDrawnShare(*Run, goal, "the picture to make", 0.95), "");
        EXPECT_EQ(HiddenGlyph(*Run, caption), "");
        EXPECT_EQ(ML_ExpandString(VarToStr(caption->GetPropertyValue("text"))),
                  std::string(language) == "de" ? "So soll es aussehen:" : "Make this picture:");
        // Clear of the largest ring: the picture and its caption stand right of it on the board.
        const TPoint centre = WidgetScreenCentre(game->GetWidget("ring_outer/picture"));
        EXPECT_GT(WidgetScreenCentre(goal).X - goal->GetWidth() / 2, centre.X + 176);
        EXPECT_GT(WidgetScreenCentre(caption).X - caption->GetWidth() / 2, centre.X + 176);
        // The arrow's red near the top of the small picture, on its middle line.
        const TPoint top{WidgetScreenCentre(goal).X, WidgetScreenCentre(goal).Y - goal->GetHeight() / 2};
        int red = 0;
        for (int y = top.Y + 2; y < top.Y + 20; ++y)
            for (int x = top.X - 6; x <= top.X + 6; ++x) {
                const TRGBQuad p = Run->Pixel(x, y);
                red += p.rgbRed > 140 && p.rgbGreen < 90 && p.rgbBlue < 90;
            }
        EXPECT_GT(red, 20) << "no arrow pointing up in the picture to make";
    }
}

// The game's hint and the line over the board name the pieces alike and as the picture shows them: a
// disc in the middle (the frame shows it at the centre) inside the middle ring, never an "inner ring"
// or a middle one unnamed; the line is drawn, in every language.
TEST_F(DemoBenchRings, TheHintAndTheLineNameTheDiscAndTheRingsAsThePictureShowsThem)
{
    struct TWords {
        const char* Language;
        std::vector<std::string> Said, Unsaid;
    };
    for (const TWords& words : {TWords{"en", {"inner disc", "middle ring"}, {"inner ring", "middle one"}},
                                TWords{"de", {"innere Scheibe", "mittleren Ring"}, {"innere Ring", "mittleren halb"}}}) {
        SCOPED_TRACE(words.Language);
        Run.reset();
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), words.Language);
        ASSERT_TRUE(StartToMain());
        ASSERT_TRUE(EnterBenchOn("button_game_rings", false));
        Run->Frames(10);
        // The game's own hint (the bench shows the band alone, the story's rooms the hint too).
        const std::string said = ML_ExpandString("%" + WidgetRoutines::TextProperty(Bench()->HostedGame(), "instance_hint") + "%");
        ASSERT_TRUE(BeginGame());
        auto game = std::dynamic_pointer_cast<TRingPuzzleWidget>(Bench()->HostedGame());
        ASSERT_TRUE(game);
        Run->Frames(10);
        const IWidgetPtr line = game->GetWidget("instruction/text");
        ASSERT_TRUE(line);
        EXPECT_EQ(HiddenGlyph(*Run, line), "");
        const std::string band = ML_ExpandString(VarToStr(line->GetPropertyValue("text")));
        for (const std::string& text : {said, band}) {
            for (const std::string& name : words.Said)
                EXPECT_NE(text.find(name), std::string::npos) << "\"" << text << "\" does not say " << name;
            for (const std::string& name : words.Unsaid)
                EXPECT_EQ(text.find(name), std::string::npos) << "\"" << text << "\" says " << name;
        }
        // The inner piece is a disc: the frame shows it at the middle of its own ink, where a ring has none.
        const IWidgetPtr disc = game->GetWidget("ring_inner");
        ASSERT_TRUE(disc);
        const TRect ink = SceneInkBox(Run->Engine(), disc);
        ASSERT_LT(ink.Left, ink.Right);
        EXPECT_EQ(SceneDrawnAt(*Run, disc, TPoint{(ink.Left + ink.Right) / 2, (ink.Top + ink.Bottom) / 2}), "");
    }
}

}  // namespace

namespace {

// The rings lined up by eye at the outer band's angle, as a player who turns only the disc and the
// middle band does: the whole picture shows its red arrow from the centre out, and no red on the
// other side of the centre, as the picture to make shows none below its centre.
TEST_F(DemoBenchRings, TheSolvedRingsShowNoRedThePictureToMakeLacks)
{
    ASSERT_TRUE(StartToMain());
    ASSERT_TRUE(EnterBenchOn("button_game_rings"));
    auto game = std::dynamic_pointer_cast<TRingPuzzleWidget>(Bench()->HostedGame());
    ASSERT_TRUE(game);
    const double whole = game->Rules().At(2).Angle;
    DragRingTo(*game, 0, whole, 48);
    DragRingTo(*game, 1, whole, 88);
    Run->Frames(5);
    ASSERT_TRUE(game->GetWin()) << Angles(*game);
    const auto red = [&](std::int32_t x, std::int32_t y) {
        const TRGBQuad p = Run->Pixel(x, y);
        return p.rgbRed > 140 && p.rgbGreen < 90 && p.rgbBlue < 90;
    };
    // The red within a picture's circle beyond its centre dot, split by the side of the centre it
    // lies on, as seen from the direction the farthest red points in.
    struct TSides {
        int Along = 0, Behind = 0;
    };
    const auto sides = [&](TPoint centre, int radius, int dot) {
        std::vector<TPoint> reds;
        TPoint far{0, 0};
        for (std::int32_t y = centre.Y - radius; y <= centre.Y + radius; ++y)
            for (std::int32_t x = centre.X - radius; x <= centre.X + radius; ++x) {
                const TPoint d{x - centre.X, y - centre.Y};
                if (d.X * d.X + d.Y * d.Y > radius * radius || d.X * d.X + d.Y * d.Y <= dot * dot || !red(x, y))
                    continue;
                reds.push_back(d);
                if (d.X * d.X + d.Y * d.Y > far.X * far.X + far.Y * far.Y)
                    far = d;
            }
        TSides counted;
        for (const TPoint& d : reds)
            (d.X * far.X + d.Y * far.Y > 0 ? counted.Along : counted.Behind) += 1;
        return counted;
    };
    const IWidgetPtr goal = game->GetWidget("goal");
    // The rings turn about their common centre, where the game anchors them.
    const TPoint origin = game->ScreenToWidgetOwner(TPoint{0, 0});
    const TPoint centre = game->Rules().At(2).Centre;
    const TSides rings = sides(TPoint{centre.X - origin.X, centre.Y - origin.Y}, 170, 14);
    const TSides made = sides(WidgetScreenCentre(goal), goal->GetWidth() / 2 - 2, 6);
    EXPECT_GT(rings.Along, 200) << "the solved rings show no red arrow";
    EXPECT_GT(made.Along, 30) << "the picture to make shows no red arrow";
    EXPECT_EQ(made.Behind, 0);
    EXPECT_EQ(rings.Behind, 0) << "red on the far side of the solved rings' centre (" << Angles(*game) << ")";
}

}  // namespace
