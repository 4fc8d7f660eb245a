// The scales on the running demo's mini-game bench, by mouse input alone: each weighing's pieces
// and plummets clicked until both patterns are done and the game is won; then restarted and skipped.
#include <gtest/gtest.h>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Diagnostics.h"
#include "minigames/ScalesWidget.h"
#include "tests/app/BenchSupport.h"
#include "tests/app/FrameInk.h"
#include "tests/app/GlyphInk.h"
#include "tests/app/SceneDrawn.h"
#include "tests/app/moves/ScalesMoves.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace {

class DemoBenchScales : public TBenchTest {
protected:
    // The bench opened from the main menu on the scales: the hosted game.
    void EnterScales(std::shared_ptr<TScalesWidget>& game)
    {
        ASSERT_TRUE(StartToMain());
        ASSERT_TRUE(EnterBenchOn("button_game_scales"));
        game = std::dynamic_pointer_cast<TScalesWidget>(Bench()->HostedGame());
        ASSERT_TRUE(game);
    }
    // The board's top left corner on the screen.
    TPoint Origin(const std::shared_ptr<TScalesWidget>& game) const
    {
        const TPoint centre = Run->Centre(game->GetName() + "/board");
        return TPoint{centre.X - 360, centre.Y - 200};
    }
    // The presented frame's pixels in a rectangle of the board.
    std::vector<TRGBQuad> Drawn(TPoint origin, int left, int top, int right, int bottom) const
    {
        std::vector<TRGBQuad> pixels;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                pixels.push_back(Run->Pixel(origin.X + x, origin.Y + y));
        return pixels;
    }
    // The mean height (board y) of the pixels of that column band that stand out from the board's
    // colour, between the task line and the board's foot.
    double InkHeight(TPoint origin, int left, int right) const
    {
        double sum = 0;
        int count = 0;
        for (int y = 40; y < 400; ++y)
            for (int x = left; x < right; ++x) {
                const TRGBQuad p = Run->Pixel(origin.X + x, origin.Y + y);
                if (std::abs(p.rgbRed - 0x2E) + std::abs(p.rgbGreen - 0x3B) + std::abs(p.rgbBlue - 0x34) > 60) {
                    sum += y;
                    ++count;
                }
            }
        return count ? sum / count : 0;
    }
    // The screen point of the arms' pivot.
    TPoint Pivot(TPoint origin) const { return TPoint{origin.X + 360, origin.Y + 186}; }
};

// The drawn scales: the heavier side goes down, bowl and load with it, and the raised side stays
// clear of the task line, both ways round.
TEST_F(DemoBenchScales, TheHeavierBowlGoesDownWithItsLoadUnderTheTaskLine)
{
    std::shared_ptr<TScalesWidget> game;
    EnterScales(game);
    if (HasFatalFailure())
        return;
    const std::string path = game->GetName() + "/";
    Run->Frames(10);
    const TPoint origin = Origin(game);
    const std::vector<TRGBQuad> title = Drawn(origin, 0, 0, 720, 40);
    // Left of the pivot (the plummet bowl) and right of it (the cargo bowl), the stand's column
    // and the table's pieces left out.
    const auto settle = [&] {
        EXPECT_TRUE(Run->FramesUntil([&] { return !game->IsAnimate(); }, 200));
        Run->Frames(5);
    };
    const auto left = [&] { return InkHeight(origin, 150, 340); };
    const auto right = [&] { return InkHeight(origin, 380, 570); };

    // Empty bowls: the arms level.
    EXPECT_NEAR(left(), right(), 2.0);

    // Four apples, 40 against an empty plummet bowl: the cargo side down, as far as it goes.
    for (int i = 0; i < 4; ++i) {
        Run->ClickWidget(path + "apples");
        Run->Frames(3);
    }
    settle();
    EXPECT_EQ(game->Rules().CargoBowl.Weight, 40);
    EXPECT_GT(right(), left() + 60) << right() << " " << left();
    EXPECT_TRUE(Drawn(origin, 0, 0, 720, 40) == title);

    // The cargo bowl, clicked where it is drawn, gives its apples back; 20 and 10 go into the other.
    Run->Click(SceneShownPoint(Run->Engine(), game->GetWidget("cargo_bowl/load/apples_in")));
    settle();
    EXPECT_EQ(game->Rules().CargoBowl.Weight, 0);
    for (const char* plummet : {"p20", "p10"}) {
        Run->ClickWidget(path + plummet);
        Run->Frames(3);
    }
    settle();
    EXPECT_EQ(game->Rules().PlummetBowl.Weight, 30);
    EXPECT_GT(left(), right() + 60) << right() << " " << left();
    EXPECT_TRUE(Drawn(origin, 0, 0, 720, 40) == title);
}

// The game can be won by looking: under each basket a line names what one of its fruits weighs, and
// five pears (25) against the 20 tilt the beam so that the cargo side stands well below the other.
TEST_F(DemoBenchScales, EachFruitsWeightIsShownAndADifferenceOfFiveTiltsTheBeamPlainly)
{
    std::shared_ptr<TScalesWidget> game;
    EnterScales(game);
    if (HasFatalFailure())
        return;
    const std::string path = game->GetName() + "/";
    Run->Frames(10);
    for (const ScalesRules::TCargo& cargo : game->Rules().Cargos) {
        SCOPED_TRACE(cargo.Name);
        const IWidgetPtr line = game->GetWidget(cargo.Name + "_weight");
        ASSERT_TRUE(line);
        const std::string text = VarToStr(line->GetPropertyValue("text"));
        EXPECT_EQ(text.substr(text.rfind(' ') + 1), std::to_string(cargo.Weight)) << text;
        EXPECT_EQ(HiddenGlyph(*Run, line), "");
    }
    const TPoint origin = Origin(game);
    Run->ClickWidget(path + "p20");
    for (int i = 0; i < 5; ++i) {
        Run->ClickWidget(path + "pears");
        Run->Frames(3);
    }
    EXPECT_TRUE(Run->FramesUntil([&] { return !game->IsAnimate(); }, 200));
    Run->Frames(5);
    ASSERT_EQ(game->Rules().CargoBowl.Weight, 25);
    ASSERT_EQ(game->Rules().PlummetBowl.Weight, 20);
    const double left = InkHeight(origin, 150, 340), right = InkHeight(origin, 380, 570);
    EXPECT_GT(right, left + 40) << right << " " << left;
}

// At the heaviest load (four apples, the beam turned 40 degrees) both bowls stand upright on their
// arms' ends: each pan's rim is drawn at one height at its left and right ends.
TEST_F(DemoBenchScales, TheBowlsStayLevelWhileTheBeamTilts)
{
    std::shared_ptr<TScalesWidget> game;
    EnterScales(game);
    if (HasFatalFailure())
        return;
    Run->Frames(10);
    for (int i = 0; i < 4; ++i) {
        Run->ClickWidget(game->GetName() + "/apples");
        Run->Frames(3);
    }
    EXPECT_TRUE(Run->FramesUntil([&] { return !game->IsAnimate(); }, 200));
    Run->Frames(5);
    ASSERT_EQ(game->Rules().CargoBowl.Weight, 40);
    // The topmost row of the pan's bowl (its box from 80 below the ring, under the beam), in a column 8
    // pixels in from one of its ends, that stands out from the board's colour; -1 when none does.
    const auto rimAt = [&](const IWidgetPtr& pan, bool left) {
        const TPoint centre = WidgetScreenCentre(pan);
        const int top = centre.Y - pan->GetHeight() / 2 + 80;
        const int x = left ? centre.X - pan->GetWidth() / 2 + 8 : centre.X + pan->GetWidth() / 2 - 8;
        for (int y = top; y < centre.Y + pan->GetHeight() / 2; ++y) {
            const TRGBQuad p = Run->Pixel(x, y);
            if (std::abs(p.rgbRed - 0x2E) + std::abs(p.rgbGreen - 0x3B) + std::abs(p.rgbBlue - 0x34) > 60)
                return y;
        }
        return -1;
    };
    for (const char* bowl : {"cargo_bowl", "plummet_bowl"}) {
        SCOPED_TRACE(bowl);
        const IWidgetPtr pan = game->GetWidget(std::string(bowl) + "/load/pan");
        ASSERT_TRUE(pan);
        const int left = rimAt(pan, true), right = rimAt(pan, false);
        EXPECT_GE(left, 0);
        EXPECT_NEAR(left, right, 2);
    }
    // The loaded bowl stands low, the empty one high.
    EXPECT_GT(WidgetScreenCentre(game->GetWidget("cargo_bowl/load/pan")).Y,
              WidgetScreenCentre(game->GetWidget("plummet_bowl/load/pan")).Y + 100);

    // Only what a bowl draws takes its click: where the 20, not in the bowl, would stand is air.
    Run->ClickWidget(game->GetName() + "/p5");
    EXPECT_TRUE(Run->FramesUntil([&] { return !game->IsAnimate(); }, 200));
    ASSERT_EQ(game->Rules().PlummetBowl.Weight, 5);
    Run->Click(WidgetScreenCentre(game->GetWidget("plummet_bowl/load/p20_in")));
    Run->Frames(10);
    EXPECT_EQ(game->Rules().PlummetBowl.Weight, 5);
}

// Each pan hangs from its arm's end at every tilt: at every frame while the beam swings from level to
// 40 degrees each way, the hook at the top of the pan's ink lies on the end of its arm's ink, and no
// pixel of the arm lies on the pan's chains or bowl, away from the hook.
TEST_F(DemoBenchScales, EachPanHangsFromItsBeamsEndAtEveryTilt)
{
    std::shared_ptr<TScalesWidget> game;
    EnterScales(game);
    if (HasFatalFailure())
        return;
    const std::string path = game->GetName() + "/";
    Run->Frames(10);
    const TPoint pivot = Pivot(Origin(game));
    const auto check = [&](int frame) {
        for (const char* side : {"plummet", "cargo"}) {
            SCOPED_TRACE(std::string(side) + ", frame " + std::to_string(frame));
            const std::vector<TPoint> arm = SceneInkPoints(Run->Engine(), game->GetWidget(std::string(side) + "_arm"));
            const std::vector<TPoint> pan = SceneInkPoints(Run->Engine(), game->GetWidget(std::string(side) + "_bowl/load/pan"));
            ASSERT_FALSE(arm.empty());
            ASSERT_FALSE(pan.empty());
            const auto far = [&](TPoint p) {
                return std::int64_t{p.X - pivot.X} * (p.X - pivot.X) + std::int64_t{p.Y - pivot.Y} * (p.Y - pivot.Y);
            };
            const TPoint end = *std::max_element(arm.begin(), arm.end(), [&](TPoint a, TPoint b) { return far(a) < far(b); });
            const TPoint top = *std::min_element(pan.begin(), pan.end(), [](TPoint a, TPoint b) { return a.Y < b.Y; });
            // The hook's top within the knob at the arm's end.
            const double dx = top.X - end.X, dy = top.Y - end.Y;
            EXPECT_LE(std::hypot(dx, dy), 12.0) << "the hook at " << top.X << "," << top.Y << ", the arm's end at "
                                                << end.X << "," << end.Y;
            // The pan's pixels away from its hook: its chains and bowl.
            std::set<std::pair<int, int>> below;
            for (const TPoint p : pan)
                if (std::hypot(p.X - top.X, p.Y - top.Y) > 16)
                    below.insert({p.X, p.Y});
            int through = 0;
            for (const TPoint p : arm)
                through += below.count({p.X, p.Y}) > 0;
            EXPECT_EQ(through, 0) << "pixels of the arm on the pan";
        }
    };
    int frame = 0;
    const auto swing = [&](const std::function<void()>& click) {
        click();
        do {
            check(frame++);
            if (HasFailure())
                return;
            Run->Frame();
        } while (game->IsAnimate() && frame < 400);
        check(frame++);
    };
    const auto click = [&](const char* name) { return [&, name] { Run->ClickWidget(path + name); }; };
    swing([] {});
    // Pears into the cargo bowl: 15, 30, then the most, 40 degrees down on the right.
    for (int i = 0; i < 3 && !HasFailure(); ++i)
        swing(click("pears"));
    // Emptied, then 10 and 5 in the plummet bowl: 30 and 40 degrees down on the left.
    swing([&] { Run->Click(SceneShownPoint(Run->Engine(), game->GetWidget("cargo_bowl/load/pears_in"))); });
    EXPECT_EQ(game->Rules().CargoBowl.Weight, 0);
    swing(click("p10"));
    swing(click("p5"));
    EXPECT_EQ(game->Rules().PlummetBowl.Weight, 15);
}

TEST_F(DemoBenchScales, TwoWeighingsWinTheScalesThenTheyAreRestartedAndSkipped)
{
    Diagnostics::TCapture capture;
    std::shared_ptr<TScalesWidget> game;
    EnterScales(game);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(Bench()->Status(), TBenchStatus::bs_Playing);
    EXPECT_TRUE(Run->Widget("GS_MiniGameBench", "button_skip")->GetVisible());
    const std::string path = game->GetName() + "/";
    for (int weighing = 1; weighing <= 2; ++weighing) {
        SCOPED_TRACE(weighing);
        const std::vector<std::string> clicks = BenchMoves::ScalesWeighing(game->Rules());
        ASSERT_FALSE(clicks.empty());
        for (const std::string& name : clicks) {
            Run->ClickWidget(path + name);
            Run->Frames(5);
        }
        EXPECT_EQ(game->Rules().DoneCount(), weighing);
        EXPECT_EQ(game->Rules().CargoBowl.Count, 0);
        EXPECT_EQ(game->Rules().PlummetBowl.Count, 0);
        if (weighing == 1) {
            // The weighed basket shows its tick, and a click on it puts no fruit in the bowl.
            std::string weighed;
            for (const ScalesRules::TPattern& pattern : game->Rules().Patterns)
                for (const ScalesRules::TCargo& cargo : game->Rules().Cargos)
                    if (pattern.Done && cargo.Id == pattern.Id)
                        weighed = cargo.Name;
            ASSERT_FALSE(weighed.empty());
            EXPECT_TRUE(Run->FramesUntil(
                [&] { return FrameInk(*Run, game->GetWidget(weighed + "_done/tick")) > 200; }, 100))
                << "no tick drawn on the " << weighed;
            // The pointer comes to the basket, then presses, as a hand does.
            Run->MoveTo(Run->Centre(path + weighed));
            Run->Frames(2);
            Run->ClickWidget(path + weighed);
            Run->Frames(10);
            EXPECT_EQ(game->Rules().CargoBowl.Count, 0) << "the ticked " << weighed << " took a click";
        }
    }
    // The beam's updates queue one after another: the queue played out.
    EXPECT_TRUE(Run->FramesUntil([&] { return !game->IsAnimate(); }));
    Run->Frames(5);
    ExpectEnded(TBenchStatus::bs_Won);
    // The beam level again and both baskets marked done.
    EXPECT_EQ(game->GetWidget("cargo_bowl")->GetPropertyValue("angle").AsDouble(), 0.0);
    for (const char* mark : {"apples_done", "pears_done"})
        EXPECT_EQ(game->GetWidget(mark)->GetPropertyValue("transparentlevel").AsInteger(), 255) << mark;

    Restart();
    game = std::dynamic_pointer_cast<TScalesWidget>(Bench()->HostedGame());
    ASSERT_TRUE(game);
    EXPECT_EQ(game->Rules().DoneCount(), 0);
    Run->ClickWidget(path + "apples");
    Run->Frames(20);
    const IWidgetPtr pile = game->GetWidget("cargo_bowl/load/apples_in");
    ASSERT_TRUE(pile);
    EXPECT_EQ(VarToStr(pile->GetPropertyValue("resourcename")), "img_scales_apples_1");
    EXPECT_LT(game->GetWidget("cargo_bowl")->GetPropertyValue("angle").AsDouble(), 0.0);
    SkipWhilePlaying();
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
