// The gear train on the running demo's mini-game bench, by mouse input alone: each loose gear
// carried with click, move, click onto the pin that passes the turning on, until the ringed pin
// turns and the game is won; then restarted and skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Diagnostics.h"
#include "minigames/MiniGameGear.h"
#include "tests/app/BenchSupport.h"
#include "tests/app/GearSweeps.h"
#include "tests/app/SceneDrawn.h"
#include "tests/app/moves/GearMoves.h"

namespace {

class DemoBenchGear : public TBenchTest {};

TEST_F(DemoBenchGear, TheTrainIsWonByCarryingTheGearsOntoThePinsThenRestartedAndSkipped)
{
    Diagnostics::TCapture capture;
    ASSERT_TRUE(StartToMain());
    ASSERT_TRUE(EnterBenchOn("button_game_gear"));
    auto game = std::dynamic_pointer_cast<TMiniGameGear>(Bench()->HostedGame());
    ASSERT_TRUE(game);
    EXPECT_EQ(Bench()->Status(), TBenchStatus::bs_Playing);
    EXPECT_TRUE(Run->Widget("GS_MiniGameBench", "button_skip")->GetVisible());
    const std::string path = game->GetName() + "/";
    for (const BenchMoves::TGearMove& move : BenchMoves::GearRoute()) {
        SCOPED_TRACE(move.Gear);
        EXPECT_FALSE(game->GetWin());
        IWidgetPtr gear = game->GetWidget(move.Gear);
        ASSERT_TRUE(gear);
        EXPECT_TRUE(BenchMoves::GearCarriedOnto(*Run, *game, move, Run->Centre(path + move.Gear)));
        EXPECT_EQ(game->GetPinID(game->GetGearId(move.Gear)), move.Pin);
        EXPECT_NE(gear->GetPropertyValue("time_rate").AsDouble(), 0.0);
    }
    Run->Frames(60);
    ExpectEnded(TBenchStatus::bs_Won);
    // The last gear put down shows whole again, as every gear does after the win.
    for (const char* name : {"gear_small", "gear_medium", "gear_large"})
        EXPECT_EQ(game->GetWidget(name)->GetPropertyValue("transparentlevel").AsInteger(), 255) << name;

    Restart();
    game = std::dynamic_pointer_cast<TMiniGameGear>(Bench()->HostedGame());
    ASSERT_TRUE(game);
    EXPECT_FALSE(game->GetWin());
    EXPECT_EQ(game->GetPinID(game->GetGearId("gear_small")), -1);
    SkipWhilePlaying();
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// The gears carried from the ringed pin back to the driver, each grabbed on its rim towards the gear
// placed before it and dropped a few pixels off its pin, towards that gear: every press drops the
// carried gear, which snaps onto its pin, and no placed gear is taken up instead.
TEST_F(DemoBenchGear, GearsCarriedFromTheGoalBackAndDroppedOffCentreEachSnapOntoTheirPins)
{
    ASSERT_TRUE(StartToMain());
    ASSERT_TRUE(EnterBenchOn("button_game_gear"));
    auto game = std::dynamic_pointer_cast<TMiniGameGear>(Bench()->HostedGame());
    ASSERT_TRUE(game);
    const std::string path = game->GetName() + "/";
    std::vector<BenchMoves::TGearMove> route = BenchMoves::GearRoute();
    std::reverse(route.begin(), route.end());
    const auto& pins = game->Train().Pins();
    // The driver's pin is next to the first loose gear's.
    std::int32_t neighbour = route.size() > 1 ? route[1].Pin : 0;
    for (std::size_t i = 0; i < route.size(); ++i) {
        const BenchMoves::TGearMove& move = route[i];
        SCOPED_TRACE(move.Gear);
        const IWidgetPtr gear = game->GetWidget(move.Gear);
        ASSERT_TRUE(gear);
        // The pin placed before (the next in the reversed route for the first, the driver's for the last).
        neighbour = i == 0 ? route[1].Pin : route[i - 1].Pin;
        const TPoint at = pins[static_cast<std::size_t>(move.Pin)].Position;
        const TPoint next = pins[static_cast<std::size_t>(i + 1 == route.size() ? 0 : neighbour)].Position;
        const double dx = next.X - at.X, dy = next.Y - at.Y;
        const double length = std::hypot(dx, dy);
        const IWidgetPtr face = gear->GetWidget("face");
        ASSERT_TRUE(face);
        const double radius = face->GetWidth() / 2.0;
        // On its rim, towards that gear: between two teeth or on one.
        const TPoint rim{static_cast<std::int32_t>(std::lround(dx / length * (radius - 3))),
                         static_cast<std::int32_t>(std::lround(dy / length * (radius - 3)))};
        const TPoint off{static_cast<std::int32_t>(std::lround(dx / length * 5)),
                         static_cast<std::int32_t>(std::lround(dy / length * 5))};
        const TPoint centre = Run->Centre(path + move.Gear);
        Run->Click(TPoint{centre.X + rim.X, centre.Y + rim.Y});
        Run->Frames(5);
        ASSERT_TRUE(game->Carrying()) << "the rim did not take the gear up";
        const TPoint pin = BenchMoves::GearPinPoint(*game, move.Gear, move.Pin, centre);
        const TPoint to{pin.X + off.X + rim.X, pin.Y + off.Y + rim.Y};
        Run->MoveTo(to);
        Run->Frames(5);
        Run->Click(to);
        Run->Frames(10);
        EXPECT_FALSE(game->Carrying());
        EXPECT_EQ(game->GetPinID(game->GetGearId(move.Gear)), move.Pin);
        for (std::size_t k = 0; k < i; ++k)
            EXPECT_EQ(game->GetPinID(game->GetGearId(route[k].Gear)), route[k].Pin) << route[k].Gear << " was moved";
        if (HasFailure())
            return;
    }
    Run->Frames(60);
    ExpectEnded(TBenchStatus::bs_Won);
}

// A refused gear goes back to where it waited, apart from the placed ones: the second gear put down a
// few pixels off the first one's pin (taken) leaves the first whole on its pin, turning; taken up by its
// rim and put down with the pointer over its own free pin but its middle beside it, it goes back too.
TEST_F(DemoBenchGear, ARefusedGearGoesBackToWhereItWaitedApartFromThePlacedOnes)
{
    ASSERT_TRUE(StartToMain());
    ASSERT_TRUE(EnterBenchOn("button_game_gear"));
    auto game = std::dynamic_pointer_cast<TMiniGameGear>(Bench()->HostedGame());
    ASSERT_TRUE(game);
    const std::string path = game->GetName() + "/";
    const std::vector<BenchMoves::TGearMove> route = BenchMoves::GearRoute();
    ASSERT_GE(route.size(), 2u);
    const IWidgetPtr first = game->GetWidget(route[0].Gear);
    const IWidgetPtr second = game->GetWidget(route[1].Gear);
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(BenchMoves::GearCarriedOnto(*Run, *game, route[0], Run->Centre(path + route[0].Gear)));
    ASSERT_EQ(game->GetPinID(game->GetGearId(route[0].Gear)), route[0].Pin);
    const double left = second->GetAnchorLeft(), top = second->GetAnchorTop();
    const auto backWhereItWaited = [&](const std::string& what) {
        EXPECT_FALSE(game->Carrying()) << what;
        EXPECT_EQ(game->GetPinID(game->GetGearId(route[1].Gear)), -1) << what;
        EXPECT_TRUE(Run->FramesUntil([&] { return second->GetAnchorLeft() == left && second->GetAnchorTop() == top; }, 200))
            << what << ": the gear lies at " << second->GetAnchorLeft() << "," << second->GetAnchorTop();
        Run->MoveTo(TPoint{100, 700});
        Run->Frames(3);
        EXPECT_EQ(game->GetPinID(game->GetGearId(route[0].Gear)), route[0].Pin) << what;
        EXPECT_EQ(SceneDrawnShare(*Run, first, "the gear on the pin", 0.8), "") << what;
        EXPECT_EQ(SceneDrawnShare(*Run, second, "the refused gear", 0.95), "") << what;
        const TRect a = SceneInkBox(Run->Engine(), first), b = SceneInkBox(Run->Engine(), second);
        EXPECT_TRUE(a.Left >= b.Right || b.Left >= a.Right || a.Top >= b.Bottom || b.Top >= a.Bottom)
            << what << ": the refused gear is drawn over the gear on the pin";
    };

    // Onto the first gear's pin, 3 px off its point, as a hand by sight.
    TPoint centre = Run->Centre(path + route[1].Gear);
    const TPoint taken = BenchMoves::GearPinPoint(*game, route[1].Gear, route[0].Pin, centre);
    Run->Click(centre);
    Run->Frames(5);
    ASSERT_TRUE(game->Carrying());
    Run->MoveTo(TPoint{taken.X + 3, taken.Y - 2});
    Run->Frames(5);
    Run->Click(TPoint{taken.X + 3, taken.Y - 2});
    Run->Frames(10);
    backWhereItWaited("dropped on the taken pin");
    if (HasFatalFailure())
        return;

    // Taken by its rim, 30 px left of its middle, and put down with the pointer on its free pin.
    centre = Run->Centre(path + route[1].Gear);
    Run->Click(TPoint{centre.X - 30, centre.Y});
    Run->Frames(5);
    ASSERT_TRUE(game->Carrying());
    const TPoint pin = BenchMoves::GearPinPoint(*game, route[1].Gear, route[1].Pin, centre);
    Run->MoveTo(pin);
    Run->Frames(5);
    Run->Click(pin);
    Run->Frames(10);
    backWhereItWaited("its middle beside its pin");
}

// Each loose gear taken up by a click on its ink and put down by mouse on every pin's point, 7 px off
// it each way (within the tolerance) and 9 px off (beyond it), and at a sample of the board, with the
// other two gears on pins: it settles on a pin it holds or back where it waited, never drawn over
// another gear, and every gear on a pin is drawn whole after each put-down.
TEST_F(DemoBenchGear, AGearPutDownOnAndAroundEveryPinSettlesOnAPinItHoldsOrWhereItWaited)
{
    Diagnostics::TCapture capture;
    ASSERT_TRUE(StartToMain());
    ASSERT_TRUE(EnterBenchOn("button_game_gear"));
    auto game = std::dynamic_pointer_cast<TMiniGameGear>(Bench()->HostedGame());
    ASSERT_TRUE(game);
    const std::int32_t tolerance = game->Train().Tolerance();
    const auto anchorOf = [&](const IWidgetPtr& gear) {
        return TPoint{static_cast<std::int32_t>(std::lround(gear->GetAnchorLeft())),
                      static_cast<std::int32_t>(std::lround(gear->GetAnchorTop()))};
    };
    // Taken up by a click where it shows and put down with its middle at `to` of the board; the frames
    // until it has come to rest. Whether it was taken up.
    const auto putDown = [&](const IWidgetPtr& gear, TPoint to) {
        const TPoint press = SceneShownPoint(Run->Engine(), gear);
        const TPoint from = anchorOf(gear);
        Run->Click(press);
        Run->Frames(5);
        if (!game->Carrying())
            return false;
        const TPoint at{press.X + to.X - from.X, press.Y + to.Y - from.Y};
        Run->MoveTo(at);
        Run->Frames(5);
        Run->Click(at);
        TPoint last{-1, -1};
        Run->FramesUntil([&] {
            const TPoint now = anchorOf(gear);
            const bool still = now.X == last.X && now.Y == last.Y;
            last = now;
            return still && !game->Carrying() && gear->GetPropertyValue("transparentlevel").AsInteger() == 255;
        }, 300);
        Run->MoveTo(TPoint{60, 720});
        Run->Frames(3);
        return true;
    };
    for (const TGearSweep& sweep : GearSweeps()) {
        SCOPED_TRACE(sweep.gear);
        Restart();
        game = std::dynamic_pointer_cast<TMiniGameGear>(Bench()->HostedGame());
        ASSERT_TRUE(game);
        const auto& pins = game->Train().Pins();
        const IWidgetPtr gear = game->GetWidget(sweep.gear);
        ASSERT_TRUE(gear);
        const std::int32_t g = game->GetGearId(sweep.gear);
        std::vector<IWidgetPtr> onPins{game->GetWidget("gear_drive")};
        for (const auto& [other, pin] : sweep.placed) {
            ASSERT_TRUE(putDown(game->GetWidget(other), pins[static_cast<std::size_t>(pin)].Position));
            ASSERT_EQ(game->GetPinID(game->GetGearId(other)), pin) << other;
            onPins.push_back(game->GetWidget(other));
        }
        const TPoint waited = anchorOf(gear);
        std::vector<TPoint> drops;
        for (const GearRules::TPin& pin : pins) {
            drops.push_back(pin.Position);
            for (const std::int32_t off : {tolerance - 1, tolerance + 1})
                for (const TPoint d : {TPoint{1, 0}, TPoint{-1, 0}, TPoint{0, 1}, TPoint{0, -1}})
                    drops.push_back(TPoint{pin.Position.X + d.X * off, pin.Position.Y + d.Y * off});
            // Diagonally, 7.1 and 8.5 px off.
            for (const std::int32_t off : {5, 6})
                for (const TPoint d : {TPoint{1, 1}, TPoint{-1, 1}, TPoint{1, -1}, TPoint{-1, -1}})
                    drops.push_back(TPoint{pin.Position.X + d.X * off, pin.Position.Y + d.Y * off});
        }
        for (const TPoint p : {TPoint{96, 200}, TPoint{30, 30}, TPoint{360, 60}, TPoint{400, 300}, TPoint{180, 360},
                               TPoint{690, 380}, TPoint{560, 40}})
            drops.push_back(p);
        for (const TPoint p : drops) {
            const std::string where = "put down at " + std::to_string(p.X) + "," + std::to_string(p.Y);
            std::int32_t free = -1;
            for (std::size_t i = 0; i < pins.size() && free < 0; ++i)
                if (pins[i].Gear == -1 && std::hypot(pins[i].Position.X - p.X, pins[i].Position.Y - p.Y) < tolerance)
                    free = static_cast<std::int32_t>(i);
            ASSERT_TRUE(putDown(gear, p)) << where << ": the gear was not taken up";
            const TPoint now = anchorOf(gear);
            if (free >= 0) {
                EXPECT_EQ(game->GetPinID(g), free) << where;
                EXPECT_EQ(now.X, pins[static_cast<std::size_t>(free)].Position.X) << where;
                EXPECT_EQ(now.Y, pins[static_cast<std::size_t>(free)].Position.Y) << where;
            } else {
                EXPECT_EQ(game->GetPinID(g), -1) << where;
                EXPECT_TRUE(now.X == waited.X && now.Y == waited.Y)
                    << where << ": the gear rests at " << now.X << "," << now.Y;
                EXPECT_EQ(SceneDrawnShare(*Run, gear, "the gear put back", 0.95), "") << where;
            }
            const TRect mine = SceneInkBox(Run->Engine(), gear);
            for (const IWidgetPtr& placed : onPins) {
                EXPECT_EQ(SceneDrawnShare(*Run, placed, placed->GetName() + " on its pin", 0.8), "") << where;
                const TRect theirs = SceneInkBox(Run->Engine(), placed);
                if (free < 0) {
                    EXPECT_TRUE(mine.Left >= theirs.Right || theirs.Left >= mine.Right || mine.Top >= theirs.Bottom ||
                                theirs.Top >= mine.Bottom)
                        << where << ": drawn over " << placed->GetName();
                }
            }
            for (const auto& [other, pin] : sweep.placed)
                EXPECT_EQ(game->GetPinID(game->GetGearId(other)), pin) << where << ": " << other;
            if (HasFailure())
                return;
            if (free >= 0) {
                ASSERT_TRUE(putDown(gear, waited)) << where << ": not taken up from its pin";
                ASSERT_EQ(game->GetPinID(g), -1);
            }
        }
        EXPECT_FALSE(game->GetWin());
    }
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// A gear taken up and carried with its middle on and around every pin, and a second press at every
// frame from the take-up to the end of its rise: on the gear where it is drawn, or on a placed gear
// with the pointer ahead of the carried one (moved with the press, before the gear follows). The gear
// the board carries is drawn above every other gear from its first frame, so a press where it is drawn
// puts it down and no placed gear leaves its pin; a press that reaches a placed gear takes that one up
// and leaves the first on no pin, drawn opaque at once and going back to where it waited. At every
// frame what is drawn matches what the board holds; at the end every gear rests whole on a pin it holds
// or where it waited.
TEST_F(DemoBenchGear, ASecondPressAtEveryFrameOfATakeUpReachesTheGearDrawnThere)
{
    Diagnostics::TCapture capture;
    ASSERT_TRUE(StartToMain());
    ASSERT_TRUE(EnterBenchOn("button_game_gear"));
    std::shared_ptr<TMiniGameGear> game;
    const std::vector<std::string> loose{"gear_small", "gear_medium", "gear_large"};
    const auto anchorOf = [](const IWidgetPtr& gear) {
        return TPoint{static_cast<std::int32_t>(std::lround(gear->GetAnchorLeft())),
                      static_cast<std::int32_t>(std::lround(gear->GetAnchorTop()))};
    };
    std::vector<TPoint> waited;
    for (const std::string& name : loose)
        waited.push_back(anchorOf(std::dynamic_pointer_cast<TMiniGameGear>(Bench()->HostedGame())->GetWidget(name)));
    const auto push = [&](TPlatformEventKind kind, TPoint at, int after) {
        TPlatformEvent event;
        event.Kind = kind;
        event.Position = Run->ToWindow(at);
        event.Button = pb_Left;
        Run->Push(event, after);
    };

    // The frame each gear was last carried by the board. Empty when what is drawn agrees with it: the
    // carried gear shows above every other gear (where its ink meets another's, the other does not
    // show), and a gear the board does not carry is drawn opaque, from the frame it was let go.
    constexpr int fade = 1;
    std::vector<int> carriedAt(loose.size(), -1000);
    int frame = 0;
    const auto drawnAsHeld = [&]() -> std::string {
        ++frame;
        std::string wrong;
        std::vector<TSceneDrawing> alone;
        for (const std::string& name : loose)
            alone.push_back(SceneDrawAlone(Run->Engine(), game->GetWidget(name)));
        for (std::size_t i = 0; i < loose.size(); ++i) {
            if (!alone[i].Alone)
                return loose[i] + " draws nothing; ";
            const bool carried = game->Carrying() && game->CarriedGear() == game->GetGearId(loose[i]);
            if (carried)
                carriedAt[i] = frame;
            bool opaque = false;
            for (std::int32_t y = 0; y < alone[i].Alone->GetHeight() && !opaque; ++y)
                for (std::int32_t x = 0; x < alone[i].Alone->GetWidth() && !opaque; ++x)
                    opaque = alone[i].Alone->GetPixel(x, y).rgbAlpha == 255;
            if (!carried && frame - carriedAt[i] >= fade && !opaque)
                wrong += loose[i] + " is drawn see-through, let go " + std::to_string(frame - carriedAt[i]) +
                         " frames ago; ";
            if (!carried)
                continue;
            for (const std::string& other : {loose[0], loose[1], loose[2], std::string("gear_drive")}) {
                if (other == loose[i])
                    continue;
                const TSceneDrawing them = SceneDrawAlone(Run->Engine(), game->GetWidget(other));
                int meet = 0, shown = 0;
                for (std::int32_t y = 0; them.Alone && y < alone[i].Alone->GetHeight(); y += 2)
                    for (std::int32_t x = 0; x < alone[i].Alone->GetWidth(); x += 2) {
                        const TPoint p{x + alone[i].Left, y + alone[i].Top};
                        const std::int32_t tx = p.X - them.Left, ty = p.Y - them.Top;
                        if (alone[i].Alone->GetPixel(x, y).rgbAlpha < 128 || tx < 0 || ty < 0 ||
                            tx >= them.Alone->GetWidth() || ty >= them.Alone->GetHeight() ||
                            them.Alone->GetPixel(tx, ty).rgbAlpha != 255)
                            continue;
                        ++meet;
                        shown += SceneShownAt(Run->Engine(), them, p);
                    }
                if (meet >= 20 && shown * 2 > meet)
                    wrong += other + " is drawn over the carried " + loose[i] + "; ";
            }
        }
        return wrong;
    };
    // Frames, each checked; false at the first that is wrong.
    const auto frames = [&](int count, const std::string& what) {
        for (int f = 0; f < count; ++f) {
            Run->Frame();
            const std::string wrong = drawnAsHeld();
            EXPECT_EQ(wrong, "") << what << ", frame " << f;
            if (!wrong.empty())
                return false;
        }
        return true;
    };
    // A new game with the sweep's other gears on their pins.
    const auto setUp = [&](const TGearSweep& sweep) {
        Restart();
        game = std::dynamic_pointer_cast<TMiniGameGear>(Bench()->HostedGame());
        if (!game)
            return false;
        for (const auto& [other, pin] : sweep.placed) {
            const BenchMoves::TGearMove move{other, pin};
            if (!BenchMoves::GearCarriedOnto(*Run, *game, move, Run->Centre(game->GetName() + "/" + other)) ||
                game->GetPinID(game->GetGearId(other)) != pin)
                return false;
        }
        Run->MoveTo(TPoint{60, 720});
        Run->Frames(20);
        return true;
    };
    int onTheGear = 0, onAPlacedGear = 0;
    for (const TGearSweep& sweep : GearSweeps()) {
        SCOPED_TRACE(sweep.gear);
        ASSERT_TRUE(setUp(sweep));
        const std::int32_t tolerance = game->Train().Tolerance();
        std::vector<TPoint> targets;
        for (const GearRules::TPin& pin : game->Train().Pins())
            for (const std::int32_t off : {0, tolerance + 1})
                targets.push_back(TPoint{pin.Position.X + off, pin.Position.Y});
        // The second press: on the carried gear (-1), or ahead of it on a placed gear.
        for (const int onto : {-1, 0, 1}) {
            for (const TPoint target : targets) {
                for (int k = 1; k <= 8; ++k) {
                    const std::string what =
                        sweep.gear + " carried to " + std::to_string(target.X) + "," + std::to_string(target.Y) +
                        ", a press " + std::to_string(k) + " frames after the take-up " +
                        (onto < 0 ? std::string("on it") : "ahead, on " + sweep.placed[static_cast<std::size_t>(onto)].first);
                    // A new board each time: the gears just placed stand above the others of their level, as
                    // a player leaves them.
                    ASSERT_TRUE(setUp(sweep)) << what;
                    const IWidgetPtr gear = game->GetWidget(sweep.gear);
                    const TPoint press = SceneShownPoint(Run->Engine(), gear);
                    const TPoint from = anchorOf(gear);
                    const TPoint to{press.X + target.X - from.X, press.Y + target.Y - from.Y};
                    const TPoint second =
                        onto < 0 ? to
                                 : SceneShownPoint(Run->Engine(),
                                                   game->GetWidget(sweep.placed[static_cast<std::size_t>(onto)].first));
                    // Taken up at frame 1 and released at 2; the pointer at `to` at frame k, the gear following
                    // it there; at frame k + 1 the press, at `second` (the pointer moved there with it).
                    // Queued in the order they come (a later event waits behind an earlier one); an event due
                    // n frames on is handled in frame n - 1 of those run from here.
                    std::vector<std::tuple<int, TPlatformEventKind, TPoint>> input{
                        {0, pe_MouseMove, press}, {1, pe_MouseDown, press}, {2, pe_MouseUp, press},
                        {k, pe_MouseMove, to},    {k + 1, pe_MouseMove, second}, {k + 1, pe_MouseDown, second},
                        {k + 2, pe_MouseUp, second}};
                    std::stable_sort(input.begin(), input.end(),
                                     [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
                    for (const auto& [due, kind, at] : input)
                        push(kind, at, due + 1);
                    bool shownThere = false;
                    for (int f = 0; f <= k; ++f) {
                        if (!frames(1, what + ", before the press"))
                            return;
                        ASSERT_TRUE(f == 0 || game->Carrying()) << what << ": not taken up";
                        // Whether the gear is drawn at the press's point in the frame the player sees.
                        if (f == k) {
                            const TSceneDrawing drawn = SceneDrawAlone(Run->Engine(), gear);
                            const std::int32_t x = second.X - drawn.Left, y = second.Y - drawn.Top;
                            shownThere = drawn.Alone && x >= 0 && y >= 0 && x < drawn.Alone->GetWidth() &&
                                         y < drawn.Alone->GetHeight() && drawn.Alone->GetPixel(x, y).rgbAlpha > 0;
                        }
                    }
                    if (!frames(1, what + ", the press"))
                        return;
                    if (shownThere) {
                        // A press where the gear is drawn puts it down; no placed gear is taken up.
                        EXPECT_FALSE(game->Carrying() && game->CarriedGear() >= 0)
                            << what << ": gear " << game->CarriedGear() << " is carried";
                        ++onTheGear;
                    } else {
                        ASSERT_GE(onto, 0) << what << ": the gear is not drawn under the pointer";
                        // Ahead of the gear, on the placed one drawn there: that one is taken up.
                        EXPECT_EQ(game->CarriedGear(),
                                  game->GetGearId(sweep.placed[static_cast<std::size_t>(onto)].first))
                            << what;
                        ++onAPlacedGear;
                    }
                    if (!frames(40, what + ", after the press"))
                        return;
                    // What the board still carries is put down where it is drawn, under the pointer.
                    if (game->Carrying() && game->CarriedGear() >= 0) {
                        push(pe_MouseDown, second, 0);
                        push(pe_MouseUp, second, 1);
                        if (!frames(40, what + ", the last gear put down"))
                            return;
                    }
                    EXPECT_FALSE(game->Carrying() && game->CarriedGear() >= 0) << what;
                    for (std::size_t i = 0; i < loose.size(); ++i) {
                        const IWidgetPtr g = game->GetWidget(loose[i]);
                        const std::int32_t pin = game->GetPinID(game->GetGearId(loose[i]));
                        const TPoint now = anchorOf(g);
                        const TPoint rest =
                            pin >= 0 ? game->Train().Pins()[static_cast<std::size_t>(pin)].Position : waited[i];
                        EXPECT_TRUE(now.X == rest.X && now.Y == rest.Y)
                            << what << ": " << loose[i] << " rests at " << now.X << "," << now.Y << ", on pin " << pin;
                        EXPECT_EQ(SceneDrawnShare(*Run, g, loose[i], 0.8), "") << what;
                    }
                    if (HasFailure())
                        return;
                }
            }
        }
    }
    // Both kinds of press were met.
    EXPECT_GT(onTheGear, 0);
    EXPECT_GT(onAPlacedGear, 0);
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
