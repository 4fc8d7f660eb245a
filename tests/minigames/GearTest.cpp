// The gear train on the headless harness: gears (timed rotation widgets of the real library)
// carried with click, move, click, snapped onto pins, turned by the impulses, the ends and scripts.
#include "tests/minigames/MiniGameFixture.h"

#include <cmath>

#include "foundation/core/Diagnostics.h"
#include "minigames/MiniGameGear.h"
#include "tests/support/StrictRandom.h"

namespace {

// A gear `name`: a timed rotation widget centred on its anchor (x, y), its inner box size × size.
std::string GearXml(const std::string& name, int x, int y, int size = 60)
{
    return "<widget type=\"rotate_widget_timed\" name=\"" + name + "\" visible=\"yes\" mousestop=\"yes\" anchor_left=\"" +
           std::to_string(x) + "\" anchor_top=\"" + std::to_string(y) + "\" centerx=\"" + std::to_string(size / 2) +
           "\" centery=\"" + std::to_string(size / 2) +
           "\" rotate=\"yes\" rotationtime=\"1000\"><widgets><widget type=\"test_box\" name=\"face\" visible=\"yes\" "
           "width=\"" +
           std::to_string(size) + "\" height=\"" + std::to_string(size) + "\"/></widgets></widget>";
}

std::string PinXml(const std::string& gear, int x, int y, const std::string& extra = "")
{
    return "<pin gear=\"" + gear + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" " + extra + "/>";
}

// The game sits at (30, 20) on the screen.
const TPoint GameAt{30, 20};

// The board 400×260; gear a (radius 30) drives from the locked pin 0 at (60, 60); pins 1 and 2
// free at (120, 60) and (180, 60); pin 3 (340, 200) needs to turn and is never reached. The loose
// gears b at (100, 180) and c at (200, 180).
const std::string DefaultGears = "<gear widget=\"a\"/><gear widget=\"b\"/><gear widget=\"c\"/>";
const std::string DefaultPins = PinXml("0", 60, 60, "lock_impulse=\"yes\" lock_gears=\"yes\"") + PinXml("-1", 120, 60) +
                                PinXml("-1", 180, 60) + PinXml("-1", 340, 200, "need_impulse_not_null=\"yes\"");

std::string GearGameXml(const std::string& attributes, const std::string& gears, const std::string& pins)
{
    std::string factories;
    for (const char* name : {"pick_gear", "unpick"})
        factories += FactoryXml(name, "<widget type=\"flash_scenario\" name=\"" + std::string(name) +
                                          "_%id%\" paused=\"yes\" actiontype=\"idle\" duration=\"50\" dead_on_end=\"yes\" "
                                          "extraparams=\"\\gear=%name%\"/>");
    factories += FactoryXml("push_impulse", "<widget type=\"test_box\" name=\"impulse_%pin_id%\" visible=\"no\" "
                                            "extraparams=\"\\serial=%id%\\gear_id=%gear_id%\\gear_name=%gear_name%"
                                            "\\impulse=%impulse%\"/>");
    factories += FactoryXml("win", "<widget type=\"test_box\" name=\"win\" visible=\"no\"/>");
    return "<widget type=\"mg_gear_widget\" name=\"minigame\" visible=\"yes\" mousestop=\"yes\" anchor_left=\"30\" "
           "anchor_top=\"20\" infelicity=\"8\" " +
           attributes + "><widgetfactories>" + factories + "</widgetfactories><gears>" + gears + "</gears><pins>" +
           pins + "</pins><widgets>" +
           "<widget type=\"test_box\" name=\"back\" visible=\"yes\" mousestop=\"yes\" z=\"-1\" width=\"400\" "
           "height=\"260\"/>" +
           GearXml("a", 200, 100) + GearXml("b", 100, 180) + GearXml("c", 200, 180) + "</widgets></widget>";
}

class Gear : public MiniGameTest {
protected:
    std::shared_ptr<TMiniGameGear> Load(const std::string& attributes = "", const std::string& gears = DefaultGears,
                                        const std::string& pins = DefaultPins)
    {
        if (!H->Load(GearGameXml(attributes, gears, pins)))
            return nullptr;
        return Supports<TMiniGameGear>(H->Root());
    }
    // The screen point of a point of the game.
    static TPoint Screen(TPoint p) { return TPoint{p.X + GameAt.X, p.Y + GameAt.Y}; }
    TPoint Anchor(const std::string& name) const
    {
        IWidgetPtr w = H->Widget(name);
        return TPoint{static_cast<std::int32_t>(w->GetAnchorLeft()), static_cast<std::int32_t>(w->GetAnchorTop())};
    }
    double Rate(const std::string& name) const { return H->Widget(name)->GetPropertyValue("time_rate").AsDouble(); }
    // Click on the gear's centre, move the cursor by (dx, dy) over a frame, click again.
    void Carry(const std::string& gear, TPoint to)
    {
        const TPoint from = Screen(Anchor(gear));
        H->Click(from);
        H->Move(Screen(to));
        H->Frame(20);
        H->Click(Screen(to));
    }
    int Made(TMiniGameGear& game, const std::string& prefix) const
    {
        int count = 0;
        for (int i = 0; i < game.GetWidgets()->GetCount(); ++i)
            count += game.GetWidgets()->GetItemsI(i)->GetName().rfind(prefix, 0) == 0;
        return count;
    }
};

TEST_F(Gear, GearsCarriedOntoPinsTurnTheTrainAndATakenGearStopsWhatItDrove)
{
    auto game = Load();
    ASSERT_TRUE(game);
    EXPECT_EQ(Anchor("a").X, 60);  // joined to its pin
    EXPECT_EQ(Rate("a"), 1.0);
    EXPECT_EQ(Rate("b"), 0.0);
    Carry("b", TPoint{121, 62});
    EXPECT_EQ(game->GetPinID(1), 1);
    EXPECT_EQ(Anchor("b").X, 120);
    EXPECT_EQ(Anchor("b").Y, 60);
    EXPECT_EQ(Rate("b"), -1.0);
    EXPECT_EQ(Made(*game, "pick_gear_"), 1);
    EXPECT_EQ(Made(*game, "unpick_"), 1);
    Carry("c", TPoint{180, 60});
    EXPECT_EQ(Rate("c"), 1.0);
    EXPECT_FALSE(game->GetWin());
    // b taken out: it and c stop; put back, both turn again.
    H->Click(Screen(Anchor("b")));
    EXPECT_EQ(game->CarriedGear(), 1);
    EXPECT_EQ(game->Train().Pins()[1].Gear, -1);
    EXPECT_EQ(Rate("b"), 0.0);
    EXPECT_EQ(Rate("c"), 0.0);
    EXPECT_EQ(Rate("a"), 1.0);
    H->Click(Screen(Anchor("b")));
    EXPECT_EQ(Rate("b"), -1.0);
    EXPECT_EQ(Rate("c"), 1.0);
    // The driving gear on its locked pin is never picked up.
    H->Click(Screen(Anchor("a")));
    EXPECT_EQ(game->CarriedGear(), -1);
    EXPECT_EQ(Made(*game, "pick_gear_"), 3);
}

TEST_F(Gear, TheCarriedGearKeepsItsGrabOffsetAndIsLeftWhereAnotherPressFindsIt)
{
    auto game = Load();
    ASSERT_TRUE(game);
    // Grabbed 7 px right of and 4 px below its centre.
    H->Click(Screen(TPoint{107, 184}));
    ASSERT_EQ(game->CarriedGear(), 1);
    H->Move(Screen(TPoint{257, 94}));
    H->Frame(20);
    EXPECT_EQ(Anchor("b").X, 250);
    EXPECT_EQ(Anchor("b").Y, 90);
    // A press on c picks c up; b stays there on no pin, without an "unpick".
    H->Click(Screen(Anchor("c")));
    EXPECT_EQ(game->CarriedGear(), 2);
    EXPECT_EQ(Anchor("b").X, 250);
    EXPECT_EQ(game->GetPinID(1), -1);
    EXPECT_EQ(Made(*game, "unpick_"), 0);
    // A press on the board lets c go where it is, not snapped and no longer following.
    H->Move(Screen(TPoint{178, 64}));
    H->Frame(20);
    H->Click(Screen(TPoint{300, 240}));
    EXPECT_EQ(game->CarriedGear(), -1);
    H->Move(Screen(TPoint{10, 10}));
    H->Frame(20);
    EXPECT_EQ(Anchor("c").X, 178);
    EXPECT_EQ(game->GetPinID(2), -1);
    EXPECT_EQ(Made(*game, "unpick_"), 0);
}

TEST_F(Gear, APutDownGearIsPulledIntoTheBlockAndWithBlockDragLeavingItPutsItDown)
{
    auto game = Load("block_left=\"0\" block_top=\"0\" block_width=\"300\" block_height=\"250\" block_drag=\"yes\"");
    ASSERT_TRUE(game);
    H->Click(Screen(Anchor("b")));
    H->Move(Screen(TPoint{290, 100}));
    H->Frame(20);
    EXPECT_EQ(game->CarriedGear(), 1);  // the mouse inside
    H->Move(Screen(TPoint{305, 100}));  // outside: put down in this update
    H->Frame(20);
    EXPECT_EQ(game->CarriedGear(), -1);
    EXPECT_FALSE(game->Carrying());
    // The anchor pulled in by the gear's width (its cache square's side, 85 for a 60 box).
    const std::int32_t pulled = 300 - H->Widget("b")->GetWidth();
    EXPECT_EQ(pulled, 215);
    EXPECT_EQ(Anchor("b").X, pulled);
    EXPECT_EQ(Made(*game, "unpick_"), 1);
    H->Move(Screen(TPoint{100, 100}));
    H->Frame(20);
    EXPECT_EQ(Anchor("b").X, pulled);
}

TEST_F(Gear, EachPushedImpulseNamesThePinAndTheGearThatReceiveItAndReplacesItsNamesake)
{
    auto game = Load();
    ASSERT_TRUE(game);
    Carry("b", TPoint{120, 60});
    IWidgetPtr first = H->Widget("impulse_1");
    ASSERT_TRUE(first);
    EXPECT_EQ(VarToStr(first->GetPropertyValue("gear_name")), "b");
    EXPECT_EQ(VarToStr(first->GetPropertyValue("gear_id")), "1");
    EXPECT_EQ(first->GetPropertyValue("impulse").AsDouble(), -1.0);
    Carry("c", TPoint{180, 60});
    // Every share makes the pin's widget anew: one per pin.
    IWidgetPtr again = H->Widget("impulse_1");
    ASSERT_TRUE(again);
    EXPECT_NE(again, first);
    EXPECT_EQ(Made(*game, "impulse_1"), 1);
    EXPECT_EQ(VarToStr(H->Widget("impulse_2")->GetPropertyValue("gear_name")), "c");
}

TEST_F(Gear, ATrainWithNoPinToTurnIsWonWhileItLoadsAndOffersNoSkip)
{
    auto game = Load("", DefaultGears, PinXml("0", 60, 60, "lock_impulse=\"yes\""));
    ASSERT_TRUE(game);
    EXPECT_TRUE(game->GetWin());
    EXPECT_FALSE(game->GetActive());
    EXPECT_FALSE(game->GetPropertyValue("need_skip").AsBoolean());
    EXPECT_TRUE(H->Widget("win"));
    // Ended: a press picks nothing up.
    H->Click(Screen(Anchor("b")));
    EXPECT_EQ(game->CarriedGear(), -1);
}

TEST_F(Gear, TheLastPinTurningWinsOnce)
{
    auto game = Load("", DefaultGears,
                     PinXml("0", 60, 60, "lock_impulse=\"yes\"") + PinXml("-1", 120, 60, "need_impulse_not_null=\"yes\""));
    ASSERT_TRUE(game);
    EXPECT_TRUE(game->GetPropertyValue("need_skip").AsBoolean());
    Carry("b", TPoint{120, 60});
    EXPECT_TRUE(game->GetWin());
    EXPECT_FALSE(game->GetPropertyValue("need_skip").AsBoolean());
    EXPECT_EQ(Made(*game, "win"), 1);
}

TEST_F(Gear, AScriptPlacesAGearWithTheOffsetOnXAndFreesThePinItLeaves)
{
    auto game = Load("", DefaultGears, DefaultPins + PinXml("-1", 278, 30));
    ASSERT_TRUE(game);
    game->SetPropertyValue("gear_name", TVariant("b"));
    game->SetPropertyValue("gear_name_x", TVariant(100));
    game->SetPropertyValue("gear_name_y", TVariant(30));
    game->SetPropertyValue("push_gear", TVariant(true));
    EXPECT_EQ(Anchor("b").X, 278);
    EXPECT_EQ(Anchor("b").Y, 30);
    EXPECT_EQ(game->GetPinID(1), 4);
    // From pin 4 to pin 2 (x 2 + 178 = 180): pin 4 is free again, pin 2 carries it and turns.
    game->SetPropertyValue("gear_name_x", TVariant(2));
    game->SetPropertyValue("gear_name_y", TVariant(60));
    game->SetPropertyValue("push_gear", TVariant(0));
    EXPECT_EQ(game->Train().Pins()[4].Gear, -1);
    EXPECT_EQ(game->GetPinID(1), 2);
    game->SetPropertyValue("gear_name", TVariant("c"));
    game->SetPropertyValue("gear_name_x", TVariant(-58));
    game->SetPropertyValue("gear_name_y", TVariant(-58));  // near no pin
    game->SetPropertyValue("push_gear", TVariant(0));
    EXPECT_EQ(game->GetPinID(2), -1);
    // A value that is no number leaves the placed x as it was; an unknown name places nothing.
    game->SetPropertyValue("gear_name_x", TVariant("east"));
    game->SetPropertyValue("gear_name", TVariant("zz"));
    game->SetPropertyValue("push_gear", TVariant(0));
    EXPECT_EQ(Anchor("c").X, 120);
}

TEST_F(Gear, AScriptMovingATurningGearOffItsPinStopsIt)
{
    auto game = Load("", DefaultGears, DefaultPins + PinXml("-1", 178, 200, "need_impulse_not_null=\"yes\""));
    ASSERT_TRUE(game);
    Carry("b", TPoint{120, 60});
    ASSERT_EQ(Rate("b"), -1.0);
    game->SetPropertyValue("gear_name", TVariant("b"));
    game->SetPropertyValue("push_gear", TVariant(0));  // to (178, 0): no pin there
    EXPECT_EQ(game->GetPinID(1), -1);
    EXPECT_EQ(Rate("b"), 0.0);
    EXPECT_EQ(game->Train().Pins()[1].Impulse, 0.0);
}

TEST_F(Gear, RadiiComeFromTheDataTheInnerPictureOrADraw)
{
    auto random = TStrictRandom::Install();
    random->Draw(7, 50);
    // a: written; b: half its picture's width; the board has no inner widget: 20 + a draw below 50.
    auto game = Load("", "<gear widget=\"a\" radius=\"12.5\" tooth=\"0\"/><gear widget=\"b\"/><gear widget=\"back\"/>",
                     PinXml("0", 60, 60, "lock_impulse=\"yes\""));
    SetGlobalRandom(nullptr);
    ASSERT_TRUE(game);
    EXPECT_EQ(random->Drawn(), 1);
    ASSERT_EQ(game->Train().GearCount(), 3);
    EXPECT_EQ(game->Train().Gears()[0].Radius, 12.5);
    EXPECT_EQ(game->Train().Gears()[1].Radius, 30.0);
    EXPECT_EQ(game->Train().Gears()[2].Radius, 27.0);
}

TEST_F(Gear, GearAndPinDataThatDoesNotFitIsReportedAndLoadsWhatFits)
{
    struct TCase {
        std::string gears;
        std::string pins;
        std::int32_t gearCount;
        std::int32_t pinCount;
        int warnings;
        std::string warned;  // a piece of the first warning
    };
    const std::vector<TCase> cases = {
        // Reading stops at a missing widget: the pin of the gear not read is free.
        {"<gear widget=\"a\"/><gear widget=\"zz\"/><gear widget=\"c\"/>", PinXml("0", 60, 60) + PinXml("2", 120, 60), 1,
         2, 2, "\"zz\""},
        // A malformed number ends the reading there.
        {"<gear widget=\"a\"/><gear widget=\"b\" radius=\"3O\"/>", PinXml("0", 60, 60), 1, 1, 1, "\"radius\""},
        {DefaultGears, PinXml("0", 60, 60) + PinXml("1", 120, 60, "impulse=\"fast\"") + PinXml("2", 1, 1),
         3, 1, 1, "\"impulse\""},
        // Two pins naming one gear: the earlier is free.
        {DefaultGears, PinXml("1", 60, 60) + PinXml("1", 120, 60), 3, 2, 1, "pin 0 is free"},
        // Without gears no pin is read.
        {"", PinXml("0", 60, 60), 0, 0, 0, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.gears + " " + c.pins);
        Diagnostics::TCapture capture;
        auto game = Load("", c.gears, c.pins);
        ASSERT_TRUE(game);
        EXPECT_EQ(game->Train().GearCount(), c.gearCount);
        EXPECT_EQ(game->Train().PinCount(), c.pinCount);
        EXPECT_EQ(capture.Count(), c.warnings) << capture.Text();
        EXPECT_NE(capture.Text().find(c.warned), std::string::npos) << capture.Text();
        if (!c.warned.empty()) {
            EXPECT_NE(capture.Text().find("minigame"), std::string::npos) << capture.Text();
        }
        for (const GearRules::TPin& pin : game->Train().Pins())
            EXPECT_LT(pin.Gear, game->Train().GearCount());
        // Whatever loaded plays: a press on every gear does not fail.
        for (const char* name : {"a", "b", "c"})
            H->Click(Screen(Anchor(name)));
    }
    // The pin of the gear left out is free: a gear dropped there snaps.
    auto game = Load("", "<gear widget=\"a\"/><gear widget=\"zz\"/><gear widget=\"c\"/>",
                     PinXml("0", 60, 60, "lock_impulse=\"yes\"") + PinXml("2", 120, 60));
    ASSERT_TRUE(game);
    EXPECT_EQ(game->Train().Pins()[1].Gear, -1);
}

// A gear put down where a taken pin would have held it (every point around the driving gear's pin) goes back
// to where it was taken up: to where it lay, or onto the pin it stood on, turning again; elsewhere the
// board leaves it where it was put down, on no pin.
TEST_F(Gear, AGearRefusedForATakenPinGoesBackToWhereItWasTakenUp)
{
    auto game = Load();
    ASSERT_TRUE(game);
    Carry("c", TPoint{120, 60});
    ASSERT_EQ(game->GetPinID(2), 1);
    const std::int32_t tolerance = game->Train().Tolerance();
    const auto near = [&](TPoint p, TPoint pin) { return std::hypot(pin.X - p.X, pin.Y - p.Y) < tolerance; };
    for (const bool fromPin : {false, true}) {
        SCOPED_TRACE(fromPin ? "taken from pin 2" : "taken from where it lay");
        if (fromPin) {
            Carry("b", TPoint{180, 60});
            ASSERT_EQ(game->GetPinID(1), 2);
        }
        for (const TPoint taken : {TPoint{60, 60}}) {
            for (std::int32_t y = taken.Y - tolerance - 1; y <= taken.Y + tolerance + 1; ++y) {
                for (std::int32_t x = taken.X - tolerance - 1; x <= taken.X + tolerance + 1; ++x) {
                    const TPoint from = Anchor("b");
                    Carry("b", TPoint{x, y});
                    H->Frame(100);
                    const TPoint now = Anchor("b");
                    if (near(TPoint{x, y}, taken)) {
                        ASSERT_EQ(now.X, from.X) << x << "," << y;
                        ASSERT_EQ(now.Y, from.Y) << x << "," << y;
                        ASSERT_EQ(game->GetPinID(1), fromPin ? 2 : -1) << x << "," << y;
                    } else {
                        ASSERT_EQ(now.X, x);
                        ASSERT_EQ(now.Y, y);
                        ASSERT_EQ(game->GetPinID(1), -1) << x << "," << y;
                        // Back where it was for the next point.
                        Carry("b", from);
                        H->Frame(100);
                    }
                    ASSERT_EQ(game->GetPinID(2), 1);
                    ASSERT_EQ(Anchor("c").X, 120);
                }
            }
        }
        EXPECT_EQ(Rate("b"), fromPin ? 1.0 : 0.0);
        EXPECT_EQ(Rate("c"), -1.0);
    }
}

// Taken up where it was left beside a taken pin (a press on another gear lets it go there) and refused
// again, the gear goes back to where it was loaded; when that is beside a taken pin too it stays where
// it was put down, and the game says so.
TEST_F(Gear, ARefusedGearTakenUpBesideATakenPinGoesBackToWhereItWasLoaded)
{
    {
        Diagnostics::TCapture capture;
        auto game = Load();
        ASSERT_TRUE(game);
        H->Click(Screen(Anchor("b")));
        H->Move(Screen(TPoint{63, 60}));
        H->Frame(20);
        H->Click(Screen(Anchor("c")));  // takes c up: b stays beside pin 0
        H->Click(Screen(Anchor("c")));  // puts c down where it lay
        H->Frame(100);
        ASSERT_EQ(Anchor("b").X, 63);
        Carry("b", TPoint{58, 61});
        EXPECT_EQ(Anchor("b").X, 100);
        EXPECT_EQ(Anchor("b").Y, 175);  // where it was loaded, pulled into the block (85 high)
        EXPECT_EQ(game->GetPinID(1), -1);
        EXPECT_EQ(capture.Count(), 0) << capture.Text();
    }
    {
        Diagnostics::TCapture capture;
        // b is loaded 4 px from the driving gear's pin.
        auto game = Load("", DefaultGears, PinXml("0", 103, 183, "lock_impulse=\"yes\"") +
                                                PinXml("-1", 340, 200, "need_impulse_not_null=\"yes\""));
        ASSERT_TRUE(game);
        H->Click(Screen(TPoint{100, 180}));
        ASSERT_EQ(game->CarriedGear(), 1);
        H->Move(Screen(TPoint{105, 186}));
        H->Frame(20);
        H->Click(Screen(TPoint{105, 186}));
        EXPECT_EQ(Anchor("b").X, 105);
        EXPECT_EQ(Anchor("b").Y, 175);  // where it was put down, pulled into the block
        EXPECT_EQ(game->GetPinID(1), -1);
        EXPECT_EQ(capture.Count(), 1) << capture.Text();
        for (const char* said : {"/minigame'", "gear 1 (\"b\")", "taken pin 0", "stays where it was put down"})
            EXPECT_NE(capture.Text().find(said), std::string::npos) << said << " in " << capture.Text();
    }
}

}  // namespace
