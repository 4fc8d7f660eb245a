// The gear train's rules without widgets: meshing, the spreading of impulses and snapping.
#include <gtest/gtest.h>

#include <cmath>

#include "minigames/GearRules.h"

namespace {

using GearRules::TPin;
using GearRules::TTrain;

// A pin at (x, y) carrying `gear`.
TPin GearPin(std::int32_t gear, std::int32_t x, std::int32_t y, bool driving = false, double impulse = 1.0)
{
    TPin pin;
    pin.Gear = gear;
    pin.Position = TPoint{x, y};
    pin.LockedImpulse = driving;
    pin.Impulse = impulse;
    return pin;
}

// Gears of these radii, gear i on pin i at the given x (y 0); pin 0 drives with impulse 1.
TTrain Line(const std::vector<double>& radii, const std::vector<std::int32_t>& xs, std::int32_t tolerance)
{
    TTrain train;
    train.SetTolerance(tolerance);
    for (std::size_t i = 0; i < radii.size(); ++i) {
        train.Gears().push_back(GearRules::TGear{radii[i]});
        train.Pins().push_back(GearPin(static_cast<std::int32_t>(i), xs[i], 0, i == 0));
    }
    return train;
}

TEST(GearRules, GearsMeshWhenTheirRimsOverlapByZeroToTheTolerance)
{
    struct TCase {
        std::int32_t distance;
        std::int32_t tolerance;
        bool mesh;
    };
    const TCase cases[] = {{58, 2, true}, {58, 1, false}, {61, 0, false}, {61, 50, false}, {60, 0, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.distance) + " apart, tolerance " + std::to_string(c.tolerance));
        TTrain train = Line({30, 30}, {0, c.distance}, c.tolerance);
        EXPECT_EQ(train.IsConnected(0, 1), c.mesh);
        train.UpdateLinks();
        EXPECT_EQ(train.Pins()[1].Links.size(), c.mesh ? 1u : 0u);
    }
}

TEST(GearRules, AGearOnNoPinMeshesWithNothingWhateverItsRadius)
{
    // Two loose gears 6000 apart with rims that would overlap: no link to a pin that is none.
    TTrain train = Line({4000, 4000}, {0, 0}, 5000);
    train.Pins()[0].Gear = -1;
    train.Pins()[1].Gear = -1;
    EXPECT_FALSE(train.IsConnected(0, 1));
    EXPECT_EQ(train.PinDistance(-1, 0), GearRules::NoPinDistance);
    EXPECT_TRUE(train.UpdateLinks().empty());
    // Far-apart pins: the distance does not overflow.
    train.Pins()[0].Position = TPoint{-2000000000, 0};
    train.Pins()[1].Position = TPoint{2000000000, 0};
    EXPECT_DOUBLE_EQ(train.PinDistance(0, 1), 4e9);
}

TEST(GearRules, ADrivenGearTurnsTheOtherWayByTheRatioOfItsRadius)
{
    struct TCase {
        std::int32_t distance;
        double want;
    };
    // Radius 40 drives radius 20: overlap 0, then overlap 2 (tolerance 2).
    const TCase cases[] = {{60, -2.0}, {58, -38.0 / 18.0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.distance);
        TTrain train = Line({40, 20}, {0, c.distance}, 2);
        const std::vector<GearRules::TImpulsePush> pushes = train.UpdateLinks();
        EXPECT_DOUBLE_EQ(train.Pins()[1].Impulse, c.want);
        EXPECT_DOUBLE_EQ(train.Pins()[0].Impulse, 1.0);
        // Shared from pin 0, then again by pin 1 itself, turning by then.
        ASSERT_EQ(pushes.size(), 2u);
        for (const GearRules::TImpulsePush& push : pushes) {
            EXPECT_EQ(push.Pin, 1);
            EXPECT_EQ(push.Gear, 1);
            EXPECT_DOUBLE_EQ(push.Impulse, c.want);
        }
    }
}

TEST(GearRules, TurningSpreadsAlongAChainWithAlternatingSignsAndStopsAtAGap)
{
    TTrain train = Line({30, 30, 30, 30}, {0, 60, 120, 300}, 0);
    train.Pins()[3].NeedsImpulse = true;
    train.UpdateLinks();
    EXPECT_EQ(train.Pins()[1].Impulse, -1.0);
    EXPECT_EQ(train.Pins()[2].Impulse, 1.0);
    EXPECT_EQ(train.Pins()[3].Impulse, 0.0);
    EXPECT_FALSE(train.CheckImpulses());
    // The middle gear taken off: the last one stops; put back, it turns again.
    train.FreeGear(1);
    train.UpdateLinks();
    EXPECT_EQ(train.Pins()[2].Impulse, 0.0);
    train.Pins()[1].Gear = 1;
    train.UpdateLinks();
    EXPECT_EQ(train.Pins()[2].Impulse, 1.0);
    // A driving pin already meshing with a turning gear takes its impulse from it.
    train.Pins()[2].LockedImpulse = true;
    train.Pins()[2].Impulse = 5.0;
    train.UpdateLinks();
    EXPECT_EQ(train.Pins()[1].Impulse, -1.0);
    EXPECT_EQ(train.Pins()[2].Impulse, 1.0);
}

TEST(GearRules, ALongChainSpreadsWithoutRecursion)
{
    // 200000 pins linked in a line: a recursive spread would run out of stack.
    const std::int32_t count = 200000;
    TTrain train;
    for (std::int32_t i = 0; i < count; ++i) {
        train.Gears().push_back(GearRules::TGear{30});
        TPin pin = GearPin(i, i * 60, 0, i == 0);
        if (i > 0)
            pin.Links.push_back(i - 1);
        if (i + 1 < count)
            pin.Links.push_back(i + 1);
        train.Pins().push_back(pin);
    }
    train.Pins().back().NeedsImpulse = true;
    EXPECT_EQ(train.UpdateImpulses().size(), static_cast<std::size_t>(2 * (count - 1)));
    EXPECT_EQ(train.Pins().back().Impulse, -1.0);
    EXPECT_TRUE(train.CheckImpulses());
}

TEST(GearRules, AnImpulseThatIsNotANumberStandsStill)
{
    // The driven gear's centre on the driver's rim: 0 / 0.
    TTrain train = Line({20, 20}, {0, 20}, 20);
    train.Pins()[1].NeedsImpulse = true;
    train.UpdateLinks();
    EXPECT_TRUE(std::isnan(train.Pins()[1].Impulse));
    EXPECT_FALSE(GearRules::Turns(train.Pins()[1].Impulse));
    EXPECT_FALSE(train.CheckImpulses());
}

TEST(GearRules, ADroppedGearSnapsOntoTheFirstFreePinStrictlyWithinTheTolerance)
{
    TTrain train;
    train.Gears().push_back(GearRules::TGear{30});
    train.Gears().push_back(GearRules::TGear{30});
    // Pin 0 out of reach, pins 1 and 3 free within 5, pin 2 taken.
    train.Pins() = {GearPin(-1, 20, 0), GearPin(-1, 103, 100), GearPin(1, 100, 100), GearPin(-1, 100, 97)};
    train.SetTolerance(5);
    EXPECT_EQ(train.FindPin(100, 100), 1);
    EXPECT_EQ(train.FindPin(100, 104), -1);  // pin 1 exactly 5 away: not strictly within
    EXPECT_EQ(train.FindPin(100, 95), 3);
    train.Pins()[1].Gear = 0;
    train.Pins()[3].Gear = 0;
    EXPECT_EQ(train.FindPin(100, 100), -1);  // near taken pins only
    train.Pins()[0].Position = TPoint{100, 100};
    train.SetTolerance(0);
    EXPECT_EQ(train.FindPin(100, 100), -1);  // strictly below 0: never
}

}  // namespace
