// The ring puzzle: the rule core's lists, turns, couplings and win test, and the game on the
// headless harness with real rotation widgets, turned by mouse drags and scrambled by scripted draws.
#include "tests/minigames/MiniGameFixture.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "foundation/core/Diagnostics.h"
#include "minigames/RingPuzzleWidget.h"
#include "tests/support/StrictRandom.h"

namespace {

using RingRules::TWeight;

std::string WeightsText(const std::vector<TWeight>& weights)
{
    std::string text;
    for (const TWeight& w : weights)
        text += "(" + std::to_string(w.Ring) + ", " + std::to_string(w.Value) + ", " + std::to_string(w.Mode) + ")";
    return text;
}

TEST(RingRules, ListsParseStrictly)
{
    struct TCase {
        const char* text;
        std::vector<TWeight> want;  // none with a warning for a malformed text
        bool malformed;
    };
    const std::vector<TCase> weights = {
        {"2:0.5;3:-1_1", {{2, 0.5, 0}, {3, -1.0, 1}}, false},
        {"", {}, false},
        {"0:2_2", {{0, 2.0, 2}}, false},
        {"2", {}, true},
        {"a:1", {}, true},
        {"2:x", {}, true},
        {"2:1_", {}, true},
        {"2:0.5;", {}, true},
    };
    for (const TCase& c : weights) {
        SCOPED_TRACE(c.text);
        Diagnostics::TCapture capture;
        const std::vector<TWeight> got = RingRules::ParseWeights(c.text, "screen/rings");
        EXPECT_EQ(WeightsText(got), WeightsText(c.want));
        EXPECT_EQ(capture.Count(), c.malformed ? 1 : 0);
        EXPECT_EQ(capture.Contains("screen/rings") && capture.Contains("\"weights\""), c.malformed);
    }
    Diagnostics::TCapture capture;
    EXPECT_EQ(WeightsText(RingRules::ParseNeibours("0;2", "g")), "(0, 0.000000, 0)(2, 0.000000, 0)");
    EXPECT_TRUE(RingRules::ParseNeibours("1;x", "g").empty());
    EXPECT_TRUE(capture.Contains("\"neibours\""));
    EXPECT_EQ(capture.Count(), 1);
}

TEST(RingRules, ThePointersTurnIsTheShortWayRound)
{
    struct TCase {
        TPoint pointer;
        TPoint last;
        double degrees;
    };
    const std::vector<TCase> cases = {
        // Across the ±180° line: a small turn, not 354.3°.
        {{10, 1}, {10, 0}, -5.7106},
        {{10, -1}, {10, 0}, 5.7106},
        {{10, 0}, {10, 1}, 5.7106},
        // A quarter turn counter-clockwise on the screen (y grows downwards) is positive.
        {{0, -10}, {10, 0}, 90.0},
        {{0, 10}, {10, 0}, -90.0},
        {{-10, 0}, {10, 0}, 180.0},
        {{0, 0}, {10, 0}, 180.0},
        {{10, 0}, {10, 0}, 0.0},
    };
    for (const TCase& c : cases) {
        const double turn = RingRules::GetAngleDiff(c.pointer, c.last, TPoint{0, 0}) * 180.0 / std::numbers::pi;
        EXPECT_NEAR(turn, c.degrees, 1e-3) << c.pointer.X << "," << c.pointer.Y;
    }
}

TEST(RingRules, AnglesSteppingAndAgreement)
{
    // One correction each way only.
    EXPECT_EQ(RingRules::AddDegrees(350, 20), 10);
    EXPECT_EQ(RingRules::AddDegrees(-350, -20), -10);
    EXPECT_EQ(RingRules::AddDegrees(300, 60), 360);
    EXPECT_EQ(RingRules::AddDegrees(370, 400), 410);

    EXPECT_EQ(RingRules::StepsPerTurn(RingRules::DefaultStep), 10);
    for (double step : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_EQ(RingRules::StepsPerTurn(step), 0) << step;
    EXPECT_EQ(RingRules::StepsPerTurn(7.0), 0);
    EXPECT_EQ(RingRules::StepsPerTurn(1e-12), 2147483647) << "a full turn of tiny steps stays a whole number";

    struct TCase {
        double a, b;
        bool agree;
    };
    const std::vector<TCase> cases = {
        {10, 10.4, true}, {10, 10.6, false}, {0, 180, false}, {0, 360, true}, {359.8, 0.1, true},
        {-90, 270, true}, {0, std::nan(""), false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(RingRules::Agree(c.a, c.b, 1.0), c.agree) << c.a << " and " << c.b;
}

TEST(RingRules, TurnsFollowWeightsCouplingsAndLocks)
{
    RingRules::TBoard board;
    std::vector<RingRules::TRing> rings(4);
    for (std::int32_t i = 0; i < 4; ++i)
        rings[static_cast<std::size_t>(i)].Id = 10 + i;
    rings[0].Weight = 2.0;
    rings[0].Weights = RingRules::ParseWeights("11:0.5;12:-1_1;13:1_2;99:1", "g");
    rings[1].Weights = {{12, 1.0, 0}};  // not followed when ring 1 is dragged along
    rings[2].Locked = true;
    board.SetRings(rings);

    auto text = [](const std::vector<RingRules::TTurn>& turns) {
        std::string out;
        for (const RingRules::TTurn& t : turns)
            out += std::to_string(t.Ring) + ":" + std::to_string(static_cast<int>(std::lround(t.Degrees))) + " ";
        return out;
    };
    const double quarter = std::numbers::pi / 2;
    // Counter-clockwise: weight 2, half, opposite (mode 1), and the locked ring turns along.
    EXPECT_EQ(text(board.Turns(0, quarter)), "0:180 1:45 2:-90 ");
    // Clockwise: mode 1 is left out, mode 2 applies.
    EXPECT_EQ(text(board.Turns(0, -quarter)), "0:-180 1:-45 3:-90 ");
    EXPECT_EQ(text(board.Turns(2, quarter)), "") << "a locked ring does not turn when dragged";
    EXPECT_EQ(text(board.Turns(1, quarter)), "1:90 2:90 ");
    EXPECT_EQ(board.GetRingById(12), 2);
    EXPECT_EQ(board.GetRingById(99), -1);
}

TEST(RingRules, StrayNeighboursAreDroppedAndABoardWithoutNeighboursPasses)
{
    RingRules::TBoard board;
    std::vector<RingRules::TRing> rings(3);
    rings[0].Neighbours = RingRules::ParseNeibours("7;1;-1", "g");
    rings[1].Angle = 30;
    board.SetRings(rings);
    EXPECT_TRUE(RingRules::TBoard().Check(1.0));
    Diagnostics::TCapture capture;
    board.DropStrayNeighbours("screen/rings");
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_TRUE(capture.Contains("screen/rings") && capture.Contains("7, -1"));
    ASSERT_EQ(board.At(0).Neighbours.size(), 1u);
    board.GetNeibours();
    EXPECT_EQ(board.At(0).Neighbours[0].Value, -30);
    EXPECT_FALSE(board.Check(1.0));
    board.At(0).Angle = 30.2;
    EXPECT_TRUE(board.Check(1.0));
}

// A rotation widget `name` turning an 80 × 80 box about its centre, anchored at its centre.
std::string RingXml(const std::string& name, int x, int y, const std::string& attributes = "")
{
    return "<widget type=\"rotate_widget\" name=\"" + name + "\" visible=\"yes\" mousestop=\"yes\" anchor_left=\"" +
           std::to_string(x) + "\" anchor_top=\"" + std::to_string(y) + "\" centerx=\"40\" centery=\"40\" " +
           attributes + "><widgets><widget type=\"test_box\" name=\"box\" visible=\"yes\" mousestop=\"no\" "
                        "width=\"80\" height=\"80\"/></widgets></widget>";
}

// The rings below list neighbours that no drag lines up: a board without neighbours is won at once.
class RingPuzzleTest : public MiniGameTest {
protected:
    // A game anchored off the screen's origin with the rings "a" at (100, 100) and "b" at (300, 100) and
    // a box "other" at (180, 220), where its children are anchored;
    // `rings` are its "ring" elements. Every template is a paused group carrying its "sign".
    std::shared_ptr<TRingPuzzleWidget> LoadGame(const std::string& rings, const std::string& attributes = "",
                                                const std::string& more = "")
    {
        std::string factories = FactoryXml("win", "<widget type=\"group_widget\" name=\"win\" paused=\"yes\"/>");
        for (const char* name : {"rotate", "turn"})
            factories += FactoryXml(name, std::string("<widget type=\"group_widget\" name=\"") + name +
                                              "_%id%\" paused=\"yes\" extraparams=\"\\sign=%sign%\"/>");
        const bool loaded =
            H->Load("<widget type=\"mg_ring_widget\" name=\"minigame\" visible=\"yes\" mousestop=\"yes\" anchor_left=\"" +
                    std::to_string(GameLeft) + "\" anchor_top=\"" + std::to_string(GameTop) + "\" " + attributes +
                    "><widgetfactories>" + factories + "</widgetfactories><widgets>" + RingXml("a", 100, 100) +
                    RingXml("b", 300, 100, "angle=\"30\"") + BoxXml("other", 180, 220) + more +
                    "</widgets><rings>" + rings + "</rings></widget>");
        Game = loaded ? Supports<TRingPuzzleWidget>(H->Root()) : nullptr;
        return Game;
    }
    double WidgetAngle(const std::string& name) { return VarToFloat(H->Widget(name)->GetPropertyValue("angle")); }
    // The signs of the templates of that kind made so far, in order.
    std::string Signs(const std::string& kind)
    {
        std::string signs;
        IWidgetCollectionPtr children = Game->GetWidgets();
        for (int i = 0; i < children->GetCount(); ++i) {
            IWidgetPtr child = children->GetItemsI(i);
            if (child->GetName().rfind(kind + "_", 0) == 0)
                signs += VarToStr(child->GetPropertyValue("sign")) + " ";
        }
        return signs;
    }
    // Pressed at `from`, one frame, then each point moved to with a frame.
    void DragThrough(TPoint from, const std::vector<TPoint>& points)
    {
        H->Press(from);
        H->Frame(20);
        for (const TPoint p : points) {
            H->Move(p, MB_Left);
            H->Frame(20);
        }
    }

    // A screen point from a point where the game's children are anchored.
    static TPoint P(int x, int y) { return TPoint{x + GameLeft, y + GameTop}; }
    static constexpr int GameLeft = 30;
    static constexpr int GameTop = 5;

    std::shared_ptr<TRingPuzzleWidget> Game;
};

TEST_F(RingPuzzleTest, RingsLoadFromTheirWidgetsAndAttributes)
{
    Diagnostics::TCapture capture;
    ASSERT_TRUE(LoadGame("<ring widget=\"a\" weights=\"7:0.5\" neibours=\"1;5\" turn=\"spin\" turn_right=\"r\"/>"
                         "<ring id=\"7\" widget=\"b\" locked=\"yes\" step=\"0.5\" weight=\"2\" rootx=\"310\"/>"
                         "<ring widget=\"missing\" angle=\"45\"/>"
                         "<ring widget=\"bad\"/><ring widget=\"a\"/>",
                         "infelicity=\"3\"",
                         "<widget type=\"group_widget\" name=\"bad\" extraparams=\"\\angle=abc\"/>"));
    const RingRules::TBoard& rules = Game->Rules();
    // The ring whose widget's angle is no number stops the reading: it and the rest are left out.
    ASSERT_EQ(rules.Count(), 3);
    EXPECT_EQ(rules.At(0).Id, 0);
    EXPECT_EQ(rules.At(0).Centre, (TPoint{100, 100}));
    EXPECT_EQ(rules.At(0).TurnLeft, "spin");
    EXPECT_EQ(rules.At(0).TurnRight, "r");
    EXPECT_EQ(rules.At(0).Step, RingRules::DefaultStep);
    EXPECT_EQ(rules.At(1).Id, 7);
    EXPECT_TRUE(rules.At(1).Locked);
    EXPECT_EQ(rules.At(1).Centre, (TPoint{310, 100}));
    EXPECT_EQ(rules.At(1).Angle, 30);
    EXPECT_EQ(rules.At(1).Weight, 2);
    EXPECT_EQ(rules.At(2).Centre, (TPoint{0, 0}));
    EXPECT_EQ(rules.At(2).Angle, 45);
    // Neighbour 5 names no ring: dropped with a warning; the kept one holds the angles' difference.
    ASSERT_EQ(rules.At(0).Neighbours.size(), 1u);
    EXPECT_EQ(rules.At(0).Neighbours[0].Value, -30);
    EXPECT_EQ(Game->GetTolerance(), 3);
    EXPECT_TRUE(Game->GetActive());
    EXPECT_EQ(Game->GetHeldRing(), -1);
    EXPECT_EQ(capture.Count(), 2) << capture.Text();
    EXPECT_TRUE(capture.Contains("ring 3 (widget \"bad\")")) << capture.Text();
    EXPECT_TRUE(capture.Contains("\"neibours\" 5"));
}

TEST_F(RingPuzzleTest, DraggingTurnsTheRingAndItsCoupledRings)
{
    ASSERT_TRUE(LoadGame("<ring widget=\"a\" weight=\"2\" weights=\"1:-1;1:0.5_1\" neibours=\"1\"/><ring widget=\"b\"/>"));
    // A quarter turn counter-clockwise around a, from its right to its top: twice the pointer for a;
    // b the opposite way and, counter-clockwise only, half of it more.
    DragThrough(P(130, 100), {P(100, 70)});
    EXPECT_EQ(Game->GetHeldRing(), 0);
    EXPECT_NEAR(WidgetAngle("a"), 180, 1e-9);
    EXPECT_NEAR(Game->Rules().At(0).Angle, 180, 1e-9);
    EXPECT_NEAR(WidgetAngle("b"), 30 - 90 + 45, 1e-9);
    // Back clockwise past a's start, to just below its right: the mode 1 coupling stays out, and
    // crossing the ±180° line gives a small turn.
    H->Move(P(130, 100), MB_Left);
    H->Frame(20);
    H->Move(P(130, 101), MB_Left);
    H->Frame(20);
    const double small = -std::atan(1.0 / 30) * 180 / std::numbers::pi;
    EXPECT_NEAR(WidgetAngle("a"), 2 * small, 1e-9);
    EXPECT_NEAR(WidgetAngle("b"), 30 - 90 + 45 + 90 - small, 1e-9);
    // A frame without movement: no turn, direction 0.
    H->Frame(20);
    EXPECT_EQ(Signs("rotate"), "1 -1 -1 ");
    // The press's own frame turned nothing either.
    EXPECT_EQ(Signs("turn"), "0 1 -1 0 ");
    H->Release(P(130, 101));
    EXPECT_EQ(Game->GetHeldRing(), -1);
    EXPECT_FALSE(Game->GetDragging());
    EXPECT_EQ(Signs("turn"), "0 1 -1 0 0 ");
    H->Frame(20);
    EXPECT_NEAR(WidgetAngle("a"), 2 * small, 1e-9) << "nothing turns once let go";
    EXPECT_FALSE(Game->GetWin());
}

TEST_F(RingPuzzleTest, LockedRingsAndOtherChildrenDoNotTurnWhenDragged)
{
    ASSERT_TRUE(LoadGame("<ring widget=\"a\" locked=\"yes\" neibours=\"1\"/><ring widget=\"b\" weights=\"0:1\"/>"));
    DragThrough(P(130, 100), {P(100, 70)});
    EXPECT_EQ(WidgetAngle("a"), 0);
    EXPECT_EQ(Signs("rotate"), "");
    H->Release(P(100, 70));
    // A ring that drags the locked one along turns it.
    DragThrough(P(330, 100), {P(300, 70)});
    EXPECT_NEAR(WidgetAngle("a"), 90, 1e-9);
    EXPECT_NEAR(WidgetAngle("b"), 120, 1e-9);
    H->Release(P(300, 70));
    // A press on a child that is no ring drags nothing.
    H->Press(P(190, 230));
    EXPECT_TRUE(Game->GetDragging());
    EXPECT_EQ(Game->GetHeldRing(), -1);
}

TEST_F(RingPuzzleTest, LeavingTheRingsTurnsOneStepAndLetsGo)
{
    ASSERT_TRUE(LoadGame("<ring widget=\"a\" neibours=\"1\"/><ring widget=\"b\" step=\"-0.5\"/>"));
    DragThrough(P(130, 100), {P(200, 290)});
    EXPECT_NEAR(WidgetAngle("a"), 36, 1e-9);
    EXPECT_EQ(Game->GetHeldRing(), -1);
    EXPECT_TRUE(Game->GetDragging()) << "until the button comes up";
    H->Move(P(130, 100), MB_Left);
    H->Frame(20);
    EXPECT_NEAR(WidgetAngle("a"), 36, 1e-9);
    H->Release(P(130, 100));
    // Whatever the step: a negative one turns the ring back by it.
    DragThrough(P(330, 100), {P(200, 290)});
    EXPECT_NEAR(WidgetAngle("b"), 30 - 0.5 * 180 / std::numbers::pi, 1e-9);
    EXPECT_EQ(Game->GetHeldRing(), -1);
    H->Release(P(200, 290));

    // A step of 0 turns nothing; one whose turn is too large for a double leaves the ring as it was,
    // still lined up by a drag.
    for (const char* step : {"0", "1e308"}) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(LoadGame("<ring widget=\"a\" neibours=\"1\"/><ring widget=\"b\" step=\"" + std::string(step) +
                             "\"/>", "infelicity=\"1\""));
        DragThrough(P(330, 100), {P(200, 290)});
        H->Release(P(200, 290));
        EXPECT_EQ(WidgetAngle("b"), 30);
        EXPECT_EQ(Game->Rules().At(1).Angle, 30);
        const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
        DragThrough(P(300 + static_cast<int>(std::lround(30 * c)), 100 - static_cast<int>(std::lround(30 * s))),
                    {P(328, 97), P(330, 100)});
        EXPECT_TRUE(Game->GetWin());
    }
}

// A turn too large for a double, by the ring's step or its weight: the ring keeps its angle, and one
// line names the game, the ring and why, however often it is turned.
TEST_F(RingPuzzleTest, ATurnThatIsNotFiniteIsRefusedWithOneLineForItsRing)
{
    const struct {
        const char* what;
        const char* rings;
        TPoint press;
    } cases[] = {
        {"its own step", "<ring widget=\"a\" neibours=\"1\"/><ring widget=\"b\" step=\"1e308\"/>", P(330, 100)},
        {"its weight", "<ring widget=\"a\" neibours=\"1\"/><ring widget=\"b\" weight=\"1e308\"/>", P(330, 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(LoadGame(c.rings));
        Diagnostics::TCapture capture;
        for (int i = 0; i < 2; ++i) {
            DragThrough(c.press, {P(200, 290)});
            H->Release(P(200, 290));
        }
        EXPECT_EQ(WidgetAngle("b"), 30);
        EXPECT_EQ(Game->Rules().At(1).Angle, 30);
        EXPECT_EQ(capture.Count(), 1) << capture.Text();
        EXPECT_TRUE(capture.Contains("ring 1 (widget \"b\") is not turned")) << capture.Text();
        EXPECT_TRUE(capture.Contains("not finite")) << capture.Text();
        EXPECT_TRUE(capture.Contains(Game->GetFullName())) << capture.Text();
    }
}

TEST_F(RingPuzzleTest, LiningUpTheNeighboursWinsWhileARingIsHeld)
{
    ASSERT_TRUE(LoadGame("<ring widget=\"a\" neibours=\"1\"/><ring widget=\"b\"/>", "infelicity=\"1\""));
    // b from 30° back to 0°: a little short, then lined up.
    const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
    const TPoint start = P(300 + static_cast<int>(std::lround(30 * c)), 100 - static_cast<int>(std::lround(30 * s)));
    DragThrough(start, {P(328, 97)});
    EXPECT_FALSE(Game->GetWin());
    H->Move(P(330, 100), MB_Left);
    H->Frame(20);
    EXPECT_NEAR(Game->Rules().At(1).Angle, 30 - std::atan2(15.0, 26.0) * 180 / std::numbers::pi, 1e-9);
    EXPECT_TRUE(Game->GetWin());
    EXPECT_FALSE(Game->GetActive());
    EXPECT_FALSE(Game->GetPropertyValue("need_skip").AsBoolean());
    EXPECT_TRUE(H->Widget("win"));
}

TEST_F(RingPuzzleTest, WithoutNeighboursTheFirstHeldUpdateWinsAndTheTextsShowTheAngles)
{
    ASSERT_TRUE(LoadGame("<ring widget=\"a\"/><ring widget=\"b\"/>", "",
                         "<widget type=\"text_widget\" name=\"r1\"/>"));
    H->Frame(20);
    EXPECT_EQ(VarToStr(H->Widget("r1")->GetPropertyValue("text")), "30");
    EXPECT_FALSE(Game->GetWin()) << "no ring held yet";
    H->Press(P(130, 100));
    H->Frame(20);
    EXPECT_TRUE(Game->GetWin());
}

TEST_F(RingPuzzleTest, ShuffleTurnsEachRingByRandomWholeSteps)
{
    auto random = TStrictRandom::Install();
    // a: 3 of 10 default steps; b: locked, drawn but kept; c: step 0, not drawn; d: 2 of 6 steps.
    random->Draw(3, 10).Draw(5, 10).Draw(2, 6);
    ASSERT_TRUE(LoadGame("<ring widget=\"a\" weights=\"1:1\"/><ring widget=\"b\" locked=\"yes\" weights=\"0:1\"/>"
                         "<ring widget=\"c\" step=\"0\"/><ring widget=\"d\" step=\"1\"/>",
                         "shuffle=\"yes\"",
                         RingXml("c", 100, 220) + RingXml("d", 300, 220)));
    EXPECT_EQ(random->Left(), 0u);
    SetGlobalRandom(nullptr);
    EXPECT_NEAR(WidgetAngle("a"), 108, 1e-9);
    EXPECT_NEAR(WidgetAngle("b"), 30 + 108, 1e-9) << "dragged along by a, not by its own draw";
    EXPECT_EQ(WidgetAngle("c"), 0);
    EXPECT_NEAR(WidgetAngle("d"), 2 * 180 / std::numbers::pi, 1e-9);
    EXPECT_EQ(Signs("rotate"), "1 1 ");
    EXPECT_EQ(Signs("turn"), "") << "not active while loading";
    EXPECT_TRUE(Game->GetActive());
}

}  // namespace
