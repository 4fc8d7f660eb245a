// The demo's gear board alone (its data file and pictures) on the headless harness: each loose gear's
// own function put down at every point of the board, and each loose gear put down by mouse at every
// point around every pin with the other two on pins; it settles on a pin it holds or back where it
// waited, and every gear on a pin stays on it.
#include "tests/widgetsupport/WidgetHarness.h"

#include <cmath>
#include <unordered_map>

#include "effects/EffectClasses.h"
#include "foundation/core/Diagnostics.h"
#include "minigames/MiniGameClasses.h"
#include "minigames/MiniGameGear.h"
#include "tests/app/DemoTemplate.h"
#include "tests/app/GearSweeps.h"

namespace {

class GearDropSweep : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterWidgetTestClasses();
        RegisterEffectClasses();
        RegisterMiniGameClasses();
    }
    // A new harness with the demo's pictures and the board loaded.
    void LoadBoard()
    {
        Game.reset();
        H = std::make_unique<TWidgetHarness>(1024, 768);
        ASSERT_GT(H->Engine->LoadResourceList(VELMORA_DEMO_RESOURCES, VELMORA_APP_FOLDER), 0);
        const std::string board = DemoTemplateWidget("mg_gear_widget.xml");
        ASSERT_FALSE(board.empty());
        ASSERT_TRUE(H->Load(board));
        Game = Supports<TMiniGameGear>(H->Root());
        ASSERT_TRUE(Game);
        IWidgetPtr back = Game->GetWidget("board");
        ASSERT_TRUE(back);
        // The screen point of the board's top left.
        const TPoint origin = back->ScreenToWidget(TPoint{0, 0});
        Origin = TPoint{-origin.X, -origin.Y};
        Width = back->GetWidth();
        Height = back->GetHeight();
    }
    void TearDown() override
    {
        Game.reset();
        H.reset();
        UnregisterWidgetTestClasses();
    }
    TPoint Screen(TPoint board) const { return TPoint{board.X + Origin.X, board.Y + Origin.Y}; }
    TPoint AnchorOf(const std::string& gear) const
    {
        const IWidgetPtr w = Game->GetWidget(gear);
        return TPoint{static_cast<std::int32_t>(std::lround(w->GetAnchorLeft())),
                      static_cast<std::int32_t>(std::lround(w->GetAnchorTop()))};
    }
    void Frame(std::int32_t dt) { H->Host->RunFrame(dt); }
    // The gear's "goes_back", which its function writes; not a number when it has none.
    double GoesBack(const IWidgetPtr& gear) const
    {
        const TVariant value = gear->GetPropertyValue("goes_back");
        return value.IsNull() ? std::nan("") : value.AsDouble();
    }
    // Taken up by a click on its middle, carried over a frame and put down by a click with its middle at
    // `to`; the frames until it is opaque again and its function has decided where it goes. Whether the
    // gear was taken up.
    bool PutDown(const std::string& gear, TPoint to)
    {
        H->Click(Screen(AnchorOf(gear)));
        if (!Game->Carrying())
            return false;
        H->Move(Screen(to));
        Frame(200);
        H->Click(Screen(to));
        const IWidgetPtr w = Game->GetWidget(gear);
        for (int i = 0; i < 10; ++i) {
            Frame(200);
            if (w->GetPropertyValue("transparentlevel").AsInteger() == 255 && GoesBack(w) >= 0)
                break;
        }
        return true;
    }
    // Frames until the gear stands still (at most 100).
    void Settle(const std::string& gear)
    {
        TPoint last = AnchorOf(gear);
        for (int i = 0; i < 100; ++i) {
            Frame(0);
            const TPoint now = AnchorOf(gear);
            if (now.X == last.X && now.Y == last.Y)
                return;
            last = now;
        }
    }
    TPoint PinPoint(std::int32_t pin) const { return Game->Train().Pins()[static_cast<std::size_t>(pin)].Position; }

    std::unique_ptr<TWidgetHarness> H;
    std::shared_ptr<TMiniGameGear> Game;
    TPoint Origin;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

// Where a glide from a point ends, and whether it passed over a pin's point on its way: the rest of a
// glide is the gear's function's alone.
struct TGlideEnd {
    TPoint End;
    bool OverPin = false;
};
std::int64_t PointKey(TPoint p)
{
    return (static_cast<std::int64_t>(p.X) << 32) ^ static_cast<std::uint32_t>(p.Y);
}

// Each loose gear's own function, put down at every point of the board: while the gear is taken up
// (stamped as the game's last pick) it leaves it; put down, it decides once: on the point of a pin a
// loose gear can hold it stays (the game put it there), anywhere else it glides back to where it
// waited, over any pin's point on the way.
TEST_F(GearDropSweep, EachGearsFunctionDecidesOnceWhenPutDownAndGlidesBackOverThePins)
{
    LoadBoard();
    if (HasFatalFailure())
        return;
    std::vector<TPoint> holdable;
    for (const GearRules::TPin& pin : Game->Train().Pins())
        if (pin.Gear == -1)
            holdable.push_back(pin.Position);
    ASSERT_EQ(holdable.size(), 4u);
    const auto onPin = [&](TPoint p) {
        for (const TPoint pin : holdable)
            if (pin.X == p.X && pin.Y == p.Y)
                return true;
        return false;
    };
    for (const char* gear : {"gear_small", "gear_medium", "gear_large"}) {
        SCOPED_TRACE(gear);
        const IWidgetPtr w = Game->GetWidget(gear);
        ASSERT_TRUE(w);
        const TPoint waited = AnchorOf(gear);
        std::unordered_map<std::int64_t, TGlideEnd> ends;
        int overPins = 0, stays = 0, awayCount = 0;
        // Put-downs that do not end as said: the first are named.
        std::vector<TPoint> strays;
        for (std::int32_t y = 0; y < Height; ++y) {
            for (std::int32_t x = 0; x < Width; ++x) {
                const TPoint at{x, y};
                w->SetAnchorLeft(x);
                w->SetAnchorTop(y);
                // Taken up: the gear and the game stamped alike, as "pick_gear" does; then put down.
                Game->SetPropertyValue("picked", TVariant(7));
                w->SetPropertyValue("held", TVariant(7));
                w->IWidgetUpdate(0);
                ASSERT_EQ(AnchorOf(gear).X, x);
                ASSERT_EQ(AnchorOf(gear).Y, y);
                const double carried = GoesBack(w);
                w->SetPropertyValue("held", TVariant(-1));
                w->IWidgetUpdate(0);
                if (onPin(at)) {
                    w->IWidgetUpdate(0);
                    if (AnchorOf(gear).X != x || AnchorOf(gear).Y != y || GoesBack(w) != 0.0 || carried != -1.0)
                        strays.push_back(at);
                    ++stays;
                    continue;
                }
                const double decided = GoesBack(w);
                std::vector<std::int64_t> path;
                TPoint now = AnchorOf(gear);
                bool over = onPin(now);
                TGlideEnd end{now, false};
                for (int i = 0;; ++i) {
                    ASSERT_LT(i, 200) << "no end to the glide from " << x << "," << y;
                    if (const auto seen = ends.find(PointKey(now)); seen != ends.end()) {
                        end = TGlideEnd{seen->second.End, over || seen->second.OverPin};
                        break;
                    }
                    path.push_back(PointKey(now));
                    w->IWidgetUpdate(0);
                    const TPoint next = AnchorOf(gear);
                    if (next.X == now.X && next.Y == now.Y) {
                        end = TGlideEnd{now, over};
                        break;
                    }
                    now = next;
                    over = over || onPin(now);
                }
                for (const std::int64_t k : path)
                    ends.emplace(k, end);
                const bool away = end.End.X != waited.X || end.End.Y != waited.Y;
                awayCount += away;
                if (away || decided != 1.0 || carried != -1.0)
                    strays.push_back(at);
                overPins += end.OverPin;
            }
        }
        std::string named;
        for (std::size_t i = 0; i < strays.size() && i < 8; ++i)
            named += " " + std::to_string(strays[i].X) + "," + std::to_string(strays[i].Y);
        EXPECT_TRUE(strays.empty()) << strays.size() << " put-downs do not end on their pin's point or where the gear "
                                    << "waited (" << waited.X << "," << waited.Y << "), such as" << named << "; "
                                    << awayCount << " of them end elsewhere";
        EXPECT_EQ(stays, 4);
        // Some glides back pass over a pin's point, and go on.
        EXPECT_GT(overPins, 0);
        // Left on a pin's point while another gear is taken up (the game's stamp moves on), the gear is
        // let go there too, on no pin: it glides back to where it waited.
        for (const TPoint pin : holdable) {
            w->SetAnchorLeft(pin.X);
            w->SetAnchorTop(pin.Y);
            Game->SetPropertyValue("picked", TVariant(7));
            w->SetPropertyValue("held", TVariant(7));
            w->IWidgetUpdate(0);
            Game->SetPropertyValue("picked", TVariant(8));
            for (int i = 0; i < 100; ++i)
                w->IWidgetUpdate(0);
            EXPECT_EQ(GoesBack(w), 1.0) << "left at " << pin.X << "," << pin.Y;
            EXPECT_EQ(w->GetPropertyValue("transparentlevel").AsInteger(), 255) << "left at " << pin.X << "," << pin.Y;
            EXPECT_EQ(AnchorOf(gear).X, waited.X) << "left at " << pin.X << "," << pin.Y;
            EXPECT_EQ(AnchorOf(gear).Y, waited.Y) << "left at " << pin.X << "," << pin.Y;
        }
        w->SetAnchorLeft(waited.X);
        w->SetAnchorTop(waited.Y);
    }
}

// Each loose gear taken up where it waits and put down, by mouse, at every point around every pin
// (the tolerance and a pixel more each way), with the other two on pins (no drop of the gear swept
// completes the train): it takes the first free pin within the tolerance; refused for a taken pin it
// goes back to where it was taken up; either way it ends on a pin it holds or where it waited, and the
// gears on the pins stay on them.
TEST_F(GearDropSweep, AGearPutDownAroundEveryPinSettlesOnAPinItHoldsOrWhereItWaited)
{
    Diagnostics::TCapture capture;
    for (const TGearSweep& sweep : GearSweeps()) {
        SCOPED_TRACE(sweep.gear);
        LoadBoard();
        if (HasFatalFailure())
            return;
        const std::int32_t tolerance = Game->Train().Tolerance();
        ASSERT_GT(tolerance, 0);
        const std::int32_t g = Game->GetGearId(sweep.gear);
        ASSERT_GE(g, 0);
        for (const auto& [other, pin] : sweep.placed) {
            ASSERT_TRUE(PutDown(other, PinPoint(pin)));
            ASSERT_EQ(Game->GetPinID(Game->GetGearId(other)), pin) << other;
        }
        const TPoint waited = AnchorOf(sweep.gear);
        std::unordered_map<std::int64_t, TPoint> glideEnds;
        int onPins = 0, sentBack = 0;
        for (std::int32_t around = 0; around < Game->Train().PinCount(); ++around) {
            const TPoint centre = PinPoint(around);
            for (std::int32_t y = centre.Y - tolerance - 1; y <= centre.Y + tolerance + 1; ++y) {
                for (std::int32_t x = centre.X - tolerance - 1; x <= centre.X + tolerance + 1; ++x) {
                    // The first free pin within the tolerance, and whether a taken one is.
                    std::int32_t free = -1;
                    bool taken = false;
                    for (std::int32_t p = 0; p < Game->Train().PinCount(); ++p) {
                        const TPoint pin = PinPoint(p);
                        if (std::hypot(pin.X - x, pin.Y - y) >= tolerance)
                            continue;
                        const bool held = Game->Train().Pins()[static_cast<std::size_t>(p)].Gear != -1;
                        if (!held && free < 0)
                            free = p;
                        taken = taken || held;
                    }
                    ASSERT_TRUE(PutDown(sweep.gear, TPoint{x, y})) << "not taken up for " << x << "," << y;
                    const std::int32_t held = Game->GetPinID(g);
                    if (free >= 0) {
                        ASSERT_EQ(held, free) << "put down at " << x << "," << y;
                        ASSERT_EQ(AnchorOf(sweep.gear).X, PinPoint(free).X);
                        ASSERT_EQ(AnchorOf(sweep.gear).Y, PinPoint(free).Y);
                        ++onPins;
                        // Back to where it waits, put down on its own spot.
                        ASSERT_TRUE(PutDown(sweep.gear, waited));
                        Settle(sweep.gear);
                        ASSERT_EQ(AnchorOf(sweep.gear).X, waited.X);
                        ASSERT_EQ(AnchorOf(sweep.gear).Y, waited.Y);
                    } else {
                        ASSERT_EQ(held, -1) << "put down at " << x << "," << y;
                        sentBack += taken;
                        // Glided back; a glide onto a point seen before ends where that one ended.
                        std::vector<std::int64_t> path;
                        TPoint now = AnchorOf(sweep.gear);
                        for (int i = 0; i < 100; ++i) {
                            if (const auto end = glideEnds.find(PointKey(now)); end != glideEnds.end()) {
                                now = end->second;
                                Game->MoveGear(g, now.X, now.Y);
                                break;
                            }
                            path.push_back(PointKey(now));
                            Frame(0);
                            const TPoint next = AnchorOf(sweep.gear);
                            if (next.X == now.X && next.Y == now.Y)
                                break;
                            now = next;
                        }
                        for (const std::int64_t k : path)
                            glideEnds.emplace(k, now);
                        ASSERT_EQ(now.X, waited.X) << "put down at " << x << "," << y << " it ends at " << now.X
                                                   << "," << now.Y;
                        ASSERT_EQ(now.Y, waited.Y) << "put down at " << x << "," << y << " it ends at " << now.X
                                                   << "," << now.Y;
                    }
                    for (const auto& [other, pin] : sweep.placed) {
                        ASSERT_EQ(Game->GetPinID(Game->GetGearId(other)), pin) << other << " after " << x << "," << y;
                        ASSERT_EQ(AnchorOf(other).X, PinPoint(pin).X) << other << " after " << x << "," << y;
                        ASSERT_EQ(AnchorOf(other).Y, PinPoint(pin).Y) << other << " after " << x << "," << y;
                    }
                }
            }
        }
        EXPECT_FALSE(Game->GetWin());
        EXPECT_GT(onPins, 0);
        EXPECT_GT(sentBack, 0);
    }
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
