// Particle systems with plain records: the base's time keeping and emission steps, the stochastic
// system's birth draws, motion, fading, removal, bounds and patches, and the Monte-Carlo system's
// births on the opaque pixels of a source widget.
#include "tests/widgetsupport/WidgetHarness.h"

#include "tests/support/AllocationCounter.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "foundation/core/Diagnostics.h"
#include "foundation/core/Error.h"
#include "effects/EffectClasses.h"
#include "effects/particles/MonteCarloParticleSystem.h"
#include "effects/particles/StochasticParticleSystem.h"
#include "foundation/core/Random.h"
#include "foundation/objects/ClassRegistry.h"

namespace {

// Answers Random(n) from a script (0 once it runs out) and records every n asked.
class TParticleScriptedRandom : public IRandom {
public:
    // Scripted answers are handed out as they are, without regard to `n`, so a test can also feed
    // values that a real source could not return for that range.
    explicit TParticleScriptedRandom(std::vector<std::int32_t> script) : m_script(std::move(script)) {}
    std::int32_t Random(std::int32_t n) override
    {
        // Recorded even after the script has run out, so `Asked` shows the number, the order and
        // the limits of the draws.
        Asked.push_back(n);
        return m_next < m_script.size() ? m_script[m_next++] : 0;
    }
    // Not recorded in `Asked`, and it takes nothing from the script.
    double RandomFloat() override { return 0.0; }
    std::vector<std::int32_t> Asked;

private:
    std::vector<std::int32_t> m_script;
    std::size_t m_next = 0;
};

// The base with a record of its emission calls and a switch that kills every particle.
class TRecordingParticleSystem : public TParticleSystem {
public:
    // The clock is stored as it stands during the call, because the base moves it between the
    // emission steps of one update.
    struct TCall {
        std::int32_t Dt;
        std::int32_t CurrentTime;
    };
    std::vector<TCall> Calls;
    bool KillAll = false;
    bool Births = true;
    // Makes the base's protected flag readable for the tests.
    bool GeometryChanged() const { return m_geometryChanged; }

protected:
    // The call is recorded before `Births` is looked at, so the steps can be checked even with
    // births switched off. Otherwise each call adds exactly one particle, whatever `dt` is.
    void GenerateNewParticles(std::int32_t dt) override
    {
        Calls.push_back({dt, GetCurrentTime()});
        if (!Births)
            return;
        AddParticle();
    }
    // Stands in for the removal by age: either the whole list goes or nothing does.
    void RemoveDeadParticles() override
    {
        if (KillAll)
            ClearParticles();
    }
};

class ParticleTest : public TWidgetTest {
protected:
    // The recording class gets a type name of its own so that the XML can create it like any other
    // widget.
    void SetUp() override
    {
        TWidgetTest::SetUp();
        RegisterEffectClasses();
        GeneralClasses::AddClass<TRecordingParticleSystem>("test_particle_base");
    }
    // The random source is global, so it is reset here; otherwise a script or seed from one test
    // would carry over into the next.
    void TearDown() override
    {
        SetGlobalRandom(nullptr);
        TWidgetTest::TearDown();
    }

    // A root holding one system named "ps" with the attributes and a 4 x 4 shape of the colour.
    template <class T>
    std::shared_ptr<T> Load(const std::string& type, const std::string& attrs,
                            const std::string& shape = R"(<widget type="test_box" name="shape" width="4" height="4"
                                                         color="$FFFFFFFF"/>)",
                            const std::string& siblings = "")
    {
        // `siblings` are placed before the system in the same group. An empty `shape` gives a
        // system without a child.
        std::string xml = R"(<widget type="group_widget" name="root" visible="yes"><widgets>)" + siblings +
                          R"(<widget type=")" + type + R"(" name="ps" visible="yes" )" + attrs + "><widgets>" +
                          shape + "</widgets></widget></widgets></widget>";
        EXPECT_TRUE(H->Load(xml)) << xml;
        return H->WidgetAs<T>("ps");
    }

    // The cast is unchecked: use it just for systems whose particles are TStochasticParticle, not
    // for the recording one. `i` must be below the particle count.
    static const TStochasticParticle& At(const TParticleSystem& ps, std::size_t i)
    {
        return static_cast<const TStochasticParticle&>(ps.GetParticles().At(i));
    }
};

// --- the base ------------------------------------------------------------------------------

TEST_F(ParticleTest, DeltaStepEmitsInWholeStepsWithTheClockMovedBackAndForward)
{
    // Time is collected until a whole step of 100 is there. 30 + 30 + 30 = 90 emits nothing; the
    // fourth update makes 120, which is one step and a remainder of 20.
    auto ps = Load<TRecordingParticleSystem>("test_particle_base", R"(delta_step="100")");
    ASSERT_TRUE(ps);
    // Drops any calls made during loading, so the indexes below start at this test's own updates.
    ps->Calls.clear();
    ps->SetCurrentTime(0);
    for (int i = 0; i < 3; ++i)
        ps->Update(30);
    EXPECT_TRUE(ps->Calls.empty());
    EXPECT_EQ(ps->GetCurrentTime(), 90);
    ps->Update(30);
    ASSERT_EQ(ps->Calls.size(), 1u);
    EXPECT_EQ(ps->Calls[0].Dt, 100);
    EXPECT_EQ(ps->Calls[0].CurrentTime, 190) << "moved back to 90, then one step";
    // Before the step the clock goes back by the update's own 30, from 120 to 90, and then moves
    // on by the step, to 190.
    EXPECT_EQ(ps->GetCurrentTime(), 190);
    EXPECT_EQ(ps->GetStepRemainder(), 20);

    auto other = Load<TRecordingParticleSystem>("test_particle_base", R"(delta_step="100")");
    other->Calls.clear();
    other->SetCurrentTime(0);
    // One long update: the clock goes back from 250 to 0, takes two steps to 100 and 200, and
    // keeps 50 for later. Each step must see its own time and not the end of the update.
    other->Update(250);
    ASSERT_EQ(other->Calls.size(), 2u);
    EXPECT_EQ(other->Calls[0].CurrentTime, 100);
    EXPECT_EQ(other->Calls[1].CurrentTime, 200);
    EXPECT_EQ(other->GetCurrentTime(), 200);
    EXPECT_EQ(other->GetStepRemainder(), 50);
}

TEST_F(ParticleTest, WithoutDeltaStepEveryUpdateEmitsForItsTime)
{
    // Zero and negative steps both mean "no fixed step": one emission call per update with the
    // time of that update, with nothing collected.
    for (const char* step : {"0", "-5"}) {
        auto ps = Load<TRecordingParticleSystem>("test_particle_base", std::string("delta_step=\"") + step + "\"");
        ps->Calls.clear();
        ps->Update(16);
        ps->Update(33);
        ASSERT_EQ(ps->Calls.size(), 2u) << step;
        EXPECT_EQ(ps->Calls[0].Dt, 16);
        EXPECT_EQ(ps->Calls[1].Dt, 33);
    }
}

TEST_F(ParticleTest, CountIsReadOnlyAndTheAreaIsReportedOnceAfterTheLastParticle)
{
    auto ps = Load<TRecordingParticleSystem>("test_particle_base", "");
    // Starts from zero, so the two updates below account for the count of 2.
    ps->ClearParticles();
    ps->Update(10);
    ps->Update(10);
    EXPECT_EQ(ps->GetPropertyValue("count").AsInteger(), 2);
    // The write is ignored without an error.
    ps->SetPropertyValue("count", TVariant(7));
    EXPECT_EQ(ps->GetPropertyValue("count").AsInteger(), 2);
    EXPECT_TRUE(ps->GeometryChanged());

    // From here on particles just disappear. The update that removes the last ones must still set
    // the flag, since the area they covered has to be repainted; an update with no particles
    // before or after must not.
    ps->Births = false;
    ps->KillAll = true;
    ps->Update(10);
    EXPECT_EQ(ps->GetParticleCount(), 0);
    EXPECT_TRUE(ps->GeometryChanged()) << "the update in which the last particles die";
    ps->Update(10);
    EXPECT_FALSE(ps->GeometryChanged()) << "none before and none after";
    TRect bound;
    ps->GetBoundRect(bound);
    EXPECT_EQ(bound, (TRect{-1, -1, -1, -1})) << "the base alone has no bounds";
}

// --- stochastic ----------------------------------------------------------------------------

TEST_F(ParticleTest, AParticleIsBuiltFromTheDrawsInOrder)
{
    // Two pairs are chosen to show a rule: the gravity limits are given in reverse, and the
    // variations 50 and 100 are the limits of the last two draws.
    auto ps = Load<TStochasticParticleSystem>(
        "stochastic_particle_system",
        R"(emission_x="50" emission_y="40" emission_radius="10" emission_count="1000" lifetime_min="1000"
           lifetime_max="2000" speed_min="10" speed_max="110" direction="45" spread="90" gravity_min="50"
           gravity_max="10" color_start="$FF102030" color_end="$FF9070F0" color_variation="50"
           alfa_start="100" alfa_end="200" alfa_variation="100")");
    ASSERT_TRUE(ps);
    ps->ClearParticles();
    // In order: angle 90, distance 4, lifetime 300, speed 20, direction 10, gravity 5, colour 25
    // %, alpha 50 %.
    auto script = std::make_shared<TParticleScriptedRandom>(std::vector<std::int32_t>{90, 4, 300, 20, 10, 5, 25, 50});
    // Installed after loading, so the first scripted value belongs to the first draw of the
    // update.
    SetGlobalRandom(script);
    ps->Update(1);  // 1000 a second for 1 ms: one particle
    ASSERT_EQ(ps->GetParticleCount(), 1);
    // These limits follow from the attributes: 10 is the radius, 1000 = 2000 - 1000 the lifetime
    // span, 100 = 110 - 10 the speed span, 90 the spread and 40 = 50 - 10 the gravity span. A
    // changed order of draws would hand the script's values to the wrong fields.
    EXPECT_EQ(script->Asked, (std::vector<std::int32_t>{360, 10, 1000, 100, 90, 40, 50, 100}));
    const TStochasticParticle& p = At(*ps, 0);
    EXPECT_EQ(p.StartX, 50) << "cos 90 degrees";
    // Distance 4 at 90 degrees goes fully into y: 40 + 4.
    EXPECT_EQ(p.StartY, 44);
    EXPECT_EQ(p.X, 50);
    EXPECT_EQ(p.Y, 44);
    EXPECT_EQ(p.Age, 0);
    // 1000 + 300; the speed below is 10 + 20 in the same way.
    EXPECT_EQ(p.Lifetime, 1300);
    EXPECT_EQ(p.Speed, 30);
    EXPECT_EQ(p.Direction, 10) << "45 + 10 - 90 div 2";
    EXPECT_EQ(p.Gravity, 15) << "the smaller limit + 5";
    // A quarter of the way towards the end colour; alpha half way.
    EXPECT_EQ(p.StartColor, (TRGBQuad{0x30 + 0x30, 0x20 + 0x14, 0x10 + 0x20, 150}));
    EXPECT_EQ(p.Color, p.StartColor);
}

TEST_F(ParticleTest, TheRateIsRoundedPerCallWithHalvesToEven)
{
    struct TCase {
        std::int32_t count, dt, want;
    };
    // The products are 0.48, 0.51, 0.5, 1.5, 2.5 and -3. Halves go to the even number, so 1.5 and
    // 2.5 both give 2, and a negative rate gives no particle.
    for (TCase c : {TCase{30, 16, 0}, TCase{30, 17, 1}, TCase{500, 1, 0}, TCase{1500, 1, 2}, TCase{2500, 1, 2},
                    TCase{-3000, 1, 0}}) {
        auto ps = Load<TStochasticParticleSystem>("stochastic_particle_system", "");
        ps->SetEmissionCount(c.count);
        ps->Update(c.dt);
        EXPECT_EQ(ps->GetParticleCount(), c.want) << c.count << " a second for " << c.dt << " ms";
        // A carried fraction would show here: 0.48 twice is 0.96, which would round to one
        // particle.
        ps->Update(c.dt);
        EXPECT_EQ(ps->GetParticleCount(), 2 * c.want) << "no fraction is carried";
    }
}

TEST_F(ParticleTest, DrawnRangesOfDirectionSpeedAndLifetime)
{
    // The fixed seed makes the run repeatable, so a range whose ends were reached once is reached
    // on each run.
    auto source = std::make_shared<TRandom>(4242);
    SetGlobalRandom(source);
    struct TCase {
        const char* attrs;
        // A pointer to member lets one loop check a different field for each case.
        std::int32_t TStochasticParticle::*field;
        std::int32_t low, high;  // both reached
    };
    // Direction is centred: 0 + (0 to 359) - 180 gives -180 to 179. Reversed limits are treated in
    // two ways: lifetime starts at its minimum 900 and counts down to 891, while gravity starts at
    // the smaller limit and goes up, 3 to 6. The far limit itself is not reached in either case.
    const TCase cases[] = {
        {R"(direction="30" spread="0")", &TStochasticParticle::Direction, 30, 30},
        {R"(direction="0" spread="360")", &TStochasticParticle::Direction, -180, 179},
        {R"(speed_min="40" speed_max="40")", &TStochasticParticle::Speed, 40, 40},
        {R"(lifetime_min="900" lifetime_max="890")", &TStochasticParticle::Lifetime, 891, 900},
        {R"(gravity_min="7" gravity_max="3")", &TStochasticParticle::Gravity, 3, 6},
    };
    for (const TCase& c : cases) {
        auto ps = Load<TStochasticParticleSystem>("stochastic_particle_system",
                                                  std::string(c.attrs) + R"( emission_count="5000000")");
        ps->Update(1);  // 5000 particles
        ASSERT_EQ(ps->GetParticleCount(), 5000);
        // Start values that the first particle replaces whatever it holds.
        std::int32_t low = INT32_MAX, high = INT32_MIN;
        for (std::size_t i = 0; i < 5000; ++i) {
            low = std::min(low, At(*ps, i).*c.field);
            high = std::max(high, At(*ps, i).*c.field);
        }
        EXPECT_EQ(low, c.low) << c.attrs;
        EXPECT_EQ(high, c.high) << c.attrs;
    }
}

TEST_F(ParticleTest, GravityFollowsAParabolaWithoutOverflow)
{
    // With no speed and constant gravity the drop is 200 * t * t / 2, with t in seconds: 1 after
    // 100 ms, 4 after 200 ms, 2500 after 5 s. In milliseconds 200 * 5000 * 5000 is 5 000 000 000,
    // which does not fit in 32 bits.
    auto ps = Load<TStochasticParticleSystem>(
        "stochastic_particle_system",
        R"(emission_x="5" emission_y="7" speed_min="0" speed_max="0" gravity_min="200" gravity_max="200"
           lifetime_min="5000" lifetime_max="5000" emission_count="1000")");
    ps->Update(1);
    // Stops the births, so the particle at index 0 stays the one under observation.
    ps->SetEmissionCount(0);
    ASSERT_EQ(ps->GetParticleCount(), 1);
    // -1 lets the first step pass; after it, each step must be larger than the one before (1, 3, 5
    // and so on).
    double previous = 0, previousStep = -1;
    for (int age = 100; age <= 5000; age += 100) {
        ps->Update(100);
        const TStochasticParticle& p = At(*ps, 0);
        ASSERT_EQ(p.Age, age);
        // Measured from the emission point, y = 7.
        const double drop = p.Y - 7;
        EXPECT_EQ(p.X, 5);
        EXPECT_GT(drop - previous, previousStep) << "the fall speeds up at every step, age " << age;
        previousStep = drop - previous;
        previous = drop;
    }
    EXPECT_EQ(previous, 2500.0);
}

TEST_F(ParticleTest, AParticleAtItsLifetimeIsDrawnInTheEndColourAndRemovedNext)
{
    auto ps = Load<TStochasticParticleSystem>(
        "stochastic_particle_system",
        R"(emission_x="20" emission_y="20" speed_min="0" speed_max="0" lifetime_min="100" lifetime_max="100"
           color_start="$FFFFFFFF" color_end="$FF0000FF" emission_count="1000")");
    // One millisecond at 1000 a second gives one particle of age 0.
    H->Frame(1);
    ps->SetEmissionCount(0);
    ASSERT_EQ(ps->GetParticleCount(), 1);
    // The age goes to 99, then to 100, which equals the lifetime. Removal needs an age above the
    // lifetime, so the particle is still there and shows the full end colour.
    H->Frame(99);
    H->Frame(1);
    ASSERT_EQ(ps->GetParticleCount(), 1) << "age 100 of 100";
    // The quad's fields run blue, green, red, alpha, so the first 0xFF is blue.
    EXPECT_EQ(At(*ps, 0).Color, (TRGBQuad{0xFF, 0, 0, 0xFF}));
    EXPECT_EQ(H->Pixel(21, 21), 0xFF0000FFu);
    // Age 101 is past the lifetime of 100.
    H->Frame(1);
    EXPECT_EQ(ps->GetParticleCount(), 0);
}

TEST_F(ParticleTest, TheDeadLeaveTheSurvivorsWholeAndInOrderAndStorageIsReused)
{
    SetGlobalRandom(std::make_shared<TRandom>(11));
    auto ps = Load<TStochasticParticleSystem>(
        "stochastic_particle_system",
        R"(emission_x="50" emission_y="50" emission_radius="40" lifetime_min="20" lifetime_max="200"
           emission_count="20000")");
    // 20000 a second for 2 ms gives 40 particles with lifetimes spread between 20 and 200.
    ps->Update(2);
    ps->SetEmissionCount(0);
    // Fields fixed at birth: they can be compared before and after an update, while position, age
    // and colour change.
    struct TSeen {
        std::int32_t StartX, StartY, Lifetime, Speed;
        bool operator==(const TSeen&) const = default;
    };
    std::vector<TSeen> survivors;
    for (std::size_t i = 0; i < ps->GetParticles().GetCount(); ++i) {
        const auto& p = At(*ps, i);
        // 98 belongs to the survivors, because a particle whose age equals its lifetime is kept
        // for that update.
        if (p.Lifetime >= 98)  // born at age 0, 98 ms from now
            survivors.push_back({p.StartX, p.StartY, p.Lifetime, p.Speed});
    }
    // These two checks make sure that the seed gave both dead and surviving particles; with one
    // group missing the comparison would prove little.
    ASSERT_GT(ps->GetParticleCount(), static_cast<std::int32_t>(survivors.size()));
    ASSERT_FALSE(survivors.empty());
    ps->Update(98);
    std::vector<TSeen> left;
    for (std::size_t i = 0; i < ps->GetParticles().GetCount(); ++i) {
        const auto& p = At(*ps, i);
        left.push_back({p.StartX, p.StartY, p.Lifetime, p.Speed});
        EXPECT_EQ(p.Age, 98);
    }
    // Comparing the vectors covers order as well as content, so moving the last particle into a
    // gap would fail here.
    EXPECT_EQ(left, survivors);

    // A steady stream of births and deaths, once warm, allocates nothing.
    ps->SetEmissionCount(5000);
    // 30 updates of 16 ms are 480 ms, more than the longest lifetime of 200, so the population is
    // steady at 80 births per update before the counter is read.
    for (int i = 0; i < 30; ++i)
        ps->IWidgetUpdate(16);
    const long before = g_testAllocations.load();
    for (int i = 0; i < 100; ++i)
        ps->IWidgetUpdate(16);
    EXPECT_EQ(g_testAllocations.load() - before, 0);
    EXPECT_GT(ps->GetParticleCount(), 0);
}

TEST_F(ParticleTest, ColourAndAlphaVariation)
{
    // Variation 0 starts in the start colour; 100 leans up to 99 % of the way.
    auto script = std::make_shared<TParticleScriptedRandom>(std::vector<std::int32_t>{0, 0, 0, 0, 0, 0, 99, 0});
    // The first six zeros go to angle, distance, lifetime, speed, direction and gravity. The
    // seventh value is the colour draw and the eighth the alpha draw.
    SetGlobalRandom(script);
    auto ps = Load<TStochasticParticleSystem>(
        "stochastic_particle_system",
        R"(color_start="$FF000000" color_end="$FFC8C8C8" color_variation="100" emission_count="1000")");
    ps->ClearParticles();
    ps->Update(1);
    ASSERT_EQ(ps->GetParticleCount(), 1);
    EXPECT_EQ(At(*ps, 0).StartColor.rgbRed, 198) << "99 % of 200";

    SetGlobalRandom(std::make_shared<TRandom>(5));
    auto plain = Load<TStochasticParticleSystem>(
        "stochastic_particle_system",
        R"(color_start="$FF102030" color_end="$FFC8C8C8" color_variation="0" emission_count="100000")");
    // 100000 a second for 1 ms gives 100 particles, each of which must have exactly the start
    // colour.
    plain->Update(1);
    ASSERT_EQ(plain->GetParticleCount(), 100);
    for (std::size_t i = 0; i < 100; ++i)
        ASSERT_EQ(At(*plain, i).StartColor, (TRGBQuad{0x30, 0x20, 0x10, 0xFF}));

    // A variation past 100 leans beyond the end colour: each channel keeps the low 8 bits of its sum.
    // 1.5 of the way from 0 to 200 is 300, stored as 44; the fade starts from there.
    SetGlobalRandom(std::make_shared<TParticleScriptedRandom>(std::vector<std::int32_t>{0, 0, 0, 0, 0, 0, 150, 0}));
    auto beyond = Load<TStochasticParticleSystem>(
        "stochastic_particle_system",
        R"(color_start="$FF000000" color_end="$FFC8C8C8" color_variation="200" lifetime_min="1000"
           lifetime_max="1000" emission_count="1000")");
    beyond->ClearParticles();
    beyond->Update(1);
    // Without births the next update just ages the one particle.
    beyond->SetEmissionCount(0);
    ASSERT_EQ(beyond->GetParticleCount(), 1);
    EXPECT_EQ(At(*beyond, 0).StartColor, (TRGBQuad{44, 44, 44, 0xFF}));
    // The fade runs from the stored 44 and not from the 300 before it was cut: 44 + (200 - 44) *
    // 0.499 = 121.8.
    beyond->Update(499);
    EXPECT_EQ(At(*beyond, 0).Color.rgbRed, 122) << "44 + 156 · 0.499, rounded";

    // Variations at the integer limit lean far past the channel's range: the sums wrap in 64 bits,
    // never overflowing. 200 + 4294967294 keeps 198; 255 + 5476083300 keeps 99.
    SetGlobalRandom(std::make_shared<TParticleScriptedRandom>(
        std::vector<std::int32_t>{0, 0, 0, 0, 0, 0, -2147483647, -2147483647}));
    auto extreme = Load<TStochasticParticleSystem>(
        "stochastic_particle_system",
        R"(color_start="$FFC8C8C8" color_end="$FF000000" color_variation="-2147483648" alfa_start="255"
           alfa_end="0" alfa_variation="-2147483648" emission_count="1000")");
    extreme->ClearParticles();
    extreme->Update(1);
    ASSERT_EQ(extreme->GetParticleCount(), 1);
    EXPECT_EQ(At(*extreme, 0).StartColor, (TRGBQuad{198, 198, 198, 99}));
}

TEST_F(ParticleTest, AlphaComesFromItsOwnAttributesAndFadesIn)
{
    // The start colour has alpha 0x80 while "alfa_start" is 0, so the first check can tell which
    // of the two is used.
    auto ps = Load<TStochasticParticleSystem>(
        "stochastic_particle_system",
        R"(color_start="$80FF0000" color_end="$FFFF0000" alfa_start="0" alfa_end="255" lifetime_min="1000"
           lifetime_max="1000" speed_min="0" speed_max="0" emission_count="1000")");
    ps->ClearParticles();
    ps->Update(1);
    ps->SetEmissionCount(0);
    ASSERT_EQ(ps->GetParticleCount(), 1);
    EXPECT_EQ(At(*ps, 0).Color.rgbAlpha, 0) << "the alpha inside \"color_start\" is ignored";
    ps->Update(500);
    EXPECT_EQ(At(*ps, 0).Color.rgbAlpha, 128) << "127.5 rounds to even";
    // The age now equals the lifetime: the particle is still there, with the full end alpha.
    ps->Update(500);
    EXPECT_EQ(At(*ps, 0).Color.rgbAlpha, 255);
}

TEST_F(ParticleTest, AValueThatDoesNotConvertLeavesThePropertyAsItWas)
{
    // Two ways of treating a bad value are checked. "emission_count" ignores it silently,
    // "speed_min" throws EConvertError, and in both cases the old number stays.
    auto ps = Load<TStochasticParticleSystem>("stochastic_particle_system", R"(speed_min="15")");
    const std::int32_t count = ps->GetPropertyValue("emission_count").AsInteger();
    ps->SetPropertyValue("emission_count", TVariant(std::string("fast")));
    EXPECT_EQ(ps->GetPropertyValue("emission_count").AsInteger(), count);
    // The system's own numbers pass the conversion error on.
    EXPECT_THROW(ps->SetPropertyValue("speed_min", TVariant(std::string("fast"))), EConvertError);
    EXPECT_EQ(ps->GetSpeedMin(), 15);
    // Text that does hold a number is converted and taken.
    ps->SetPropertyValue("speed_min", TVariant(std::string("25")));
    EXPECT_EQ(ps->GetSpeedMin(), 25);
}

TEST_F(ParticleTest, PatchesAreTheShapeInTheParticleColourAndTheBoundsFollowTheAnchor)
{
    // With an empty script each draw is 0, so the particles start exactly at the emission point.
    auto script = std::make_shared<TParticleScriptedRandom>(std::vector<std::int32_t>{});
    SetGlobalRandom(script);
    auto ps = Load<TStochasticParticleSystem>(
        "stochastic_particle_system",
        R"(anchor_left="100" anchor_top="50" emission_x="10" emission_y="5" speed_min="0" speed_max="0"
           lifetime_min="1000" lifetime_max="1000" color_start="$FF00FF00" color_end="$FF00FF00")",
        R"(<widget type="test_box" name="shape" width="3" height="2" color="$FFFFFFFF"/>)");
    H->SetRepaintCheck(true);
    // Read far from both particles, as the colour to expect wherever no patch is drawn.
    const std::uint32_t background = H->Pixel(150, 100);
    ps->SetEmissionX(10);
    ps->SetEmissionCount(1000);
    // The first particle is born at (10, 5). The emission point then moves, and the next frame
    // gives birth at (30, 20); the first particle must stay where it was.
    H->Frame(1);
    ps->SetEmissionX(30);
    ps->SetEmissionY(20);
    H->Frame(1);
    ps->SetEmissionCount(0);
    H->Frame(1);
    ASSERT_EQ(ps->GetParticleCount(), 2);
    TRect bound;
    ps->GetBoundRect(bound);
    // Positions are relative to the anchor (100, 50), and a patch has its top left corner on the
    // particle: (110, 55) and (130, 70). The shape is 3 x 2, so the far corner is 130 + 3 and 70 +
    // 2.
    EXPECT_EQ(bound, (TRect{110, 55, 133, 72}));
    EXPECT_EQ(H->Pixel(110, 55), 0xFF00FF00u);
    EXPECT_EQ(H->Pixel(112, 56), 0xFF00FF00u);
    // 113 is the first column past the three of the patch, since right and bottom edges are
    // exclusive.
    EXPECT_EQ(H->Pixel(113, 55), background);
    EXPECT_EQ(H->Pixel(132, 71), 0xFF00FF00u);
    EXPECT_EQ(H->Pixel(120, 60), background) << "between the particles";
    EXPECT_FALSE(ps->GetWidgets()->GetItemsI(0)->GetVisible()) << "the shape is hidden";
}

TEST_F(ParticleTest, WithoutAChildNothingIsDrawnAndTheBoundsStayEmpty)
{
    // The empty last argument leaves the system without a shape. Particles are still born and
    // counted, but there is no picture to draw or to measure.
    auto ps = Load<TStochasticParticleSystem>("stochastic_particle_system",
                                              R"(emission_x="20" emission_y="20" emission_count="1000")", "");
    const std::uint32_t background = H->Pixel(20, 20);
    H->Frame(10);
    EXPECT_EQ(ps->GetParticleCount(), 10);
    TRect bound;
    ps->GetBoundRect(bound);
    EXPECT_EQ(bound, (TRect{-1, -1, -1, -1}));
    EXPECT_EQ(H->Pixel(20, 20), background);
}

// --- Monte-Carlo ---------------------------------------------------------------------------

class MonteCarloTest : public ParticleTest {
protected:
    // A source box named "src" of the colour at (40, 30), 8 x 6, beside the system.
    std::shared_ptr<TMonteCarloParticleSystem> LoadWithSource(const std::string& color, const std::string& attrs = "",
                                                              const std::string& size = R"(width="8" height="6")")
    {
        // The source box stands beside the system and not inside it, so the system can't mistake
        // it for its shape.
        auto ps = Load<TMonteCarloParticleSystem>(
            "montecarlo_particle_system", R"(emission_count="1000" lifetime_min="5000" lifetime_max="5000" )" + attrs,
            R"(<widget type="test_box" name="shape" width="2" height="2"/>)",
            R"(<widget type="test_box" name="src" visible="yes" anchor_left="40" anchor_top="30" )" + size +
                R"( color=")" + color + R"("/>)");
        // A frame of no time, so no emission is due in it.
        H->Frame(0);
        return ps;
    }
    // The source is given as an interface value through the property "widget", not by name.
    void HandOver(TMonteCarloParticleSystem& ps) { ps.SetPropertyValue("widget", TVariant(IInterfacePtr(H->Widget("src")))); }
};

TEST_F(MonteCarloTest, NothingIsBornBeforeASourceIsHandedOver)
{
    auto ps = LoadWithSource("$FFFFFFFF");
    // 100 ms at 1000 a second would be 100 births, so the 0 is due to the missing source.
    H->Frame(100);
    EXPECT_EQ(ps->GetParticleCount(), 0);
    HandOver(*ps);
    H->Frame(100);
    EXPECT_EQ(ps->GetParticleCount(), 100) << "an opaque source: a particle per attempt";
    for (std::size_t i = 0; i < ps->GetParticles().GetCount(); ++i) {
        const auto& particle = static_cast<const TStochasticParticle&>(ps->GetParticles()[i]);
        // Births lie within the source's own rectangle, 40 to 47 and 30 to 35, with the right and
        // bottom edges excluded.
        EXPECT_GE(particle.StartX, 40);
        EXPECT_LT(particle.StartX, 48);
        EXPECT_GE(particle.StartY, 30);
        EXPECT_LT(particle.StartY, 36);
    }
}

TEST_F(MonteCarloTest, OnlyPixelsOfAlphaTwentyOrMoreAreBirthPoints)
{
    struct TCase {
        const char* color;
        std::int32_t want;
    };
    // $13 is 19 and $14 is 20, the two sides of the limit. Below it all 100 attempts fail; at it
    // all 100 succeed.
    for (TCase c : {TCase{"$00FFFFFF", 0}, TCase{"$13FFFFFF", 0}, TCase{"$14FFFFFF", 100}}) {
        auto ps = LoadWithSource(c.color);
        HandOver(*ps);
        // Makes sure that the picture taken from the source holds the exact alpha asked for;
        // otherwise 19 and 20 might not be what is tested. The "+ 1" skips the "$" before the hex
        // digits.
        ASSERT_EQ(ps->GetSourceImage()->GetPixel(0, 0).rgbAlpha, ColorFromARGB(std::stoul(c.color + 1, nullptr, 16)).rgbAlpha);
        H->Frame(100);
        EXPECT_EQ(ps->GetParticleCount(), c.want) << c.color;
    }
}

TEST_F(MonteCarloTest, AlphaVariationZeroKeepsTheSourceAlphaThenFades)
{
    // "alfa_start" is 255 on purpose: the particle has to take the source's 0x64 (100) instead.
    auto ps = LoadWithSource("$64FF0000", R"(alfa_variation="0" alfa_start="255" alfa_end="0" speed_min="0" speed_max="0")");
    HandOver(*ps);
    H->Frame(1);
    ps->SetEmissionCount(0);
    ASSERT_EQ(ps->GetParticleCount(), 1);
    EXPECT_EQ(At(*ps, 0).StartColor.rgbAlpha, 0x64);
    // Half of the lifetime of 5000, so 100 has faded half way to 0, which is 50 or 0x32.
    H->Frame(2500);
    EXPECT_EQ(At(*ps, 0).Color.rgbAlpha, 0x32) << "half way to \"alfa_end\"";

    auto varied = LoadWithSource("$64FF0000", R"(alfa_variation="30")");
    // The eighth draw is the alpha draw here too; the first two now pick the column and the row in
    // the source. The drawn 25 is taken off the source's alpha: 100 - 25 = 75.
    SetGlobalRandom(std::make_shared<TParticleScriptedRandom>(std::vector<std::int32_t>{0, 0, 0, 0, 0, 0, 0, 25}));
    HandOver(*varied);
    H->Frame(1);
    ASSERT_EQ(varied->GetParticleCount(), 1);
    EXPECT_EQ(At(*varied, 0).StartColor.rgbAlpha, 0x64 - 25);
}

TEST_F(MonteCarloTest, AZeroWidthSourceSamplesItsTopLeftPixel)
{
    auto ps = LoadWithSource("$FFFFFFFF", "", R"(width="0" height="6")");
    auto script = std::make_shared<TParticleScriptedRandom>(std::vector<std::int32_t>{});
    SetGlobalRandom(script);
    HandOver(*ps);
    // The rectangle is already known right after the source is handed over, before a frame runs.
    EXPECT_EQ(ps->GetSourceRect(), (TRect{40, 30, 40, 36}));
    H->Frame(1);
    // Stops the test before the indexing below if there were fewer than two draws.
    ASSERT_GE(script->Asked.size(), 2u);
    EXPECT_EQ(script->Asked[0], 0) << "Random(0) is 0: the left column";
    EXPECT_EQ(script->Asked[1], 6);
    // Each sample takes two draws, a column and a row. After eight misses the one particle due is
    // given up, so 8 * 2 = 16 and no further draws for lifetime or speed follow.
    EXPECT_EQ(script->Asked.size(), 16u) << "eight transparent samples of an empty picture";
    EXPECT_EQ(ps->GetParticleCount(), 0);
}

TEST_F(MonteCarloTest, AValueThatIsNotAWidgetKeepsThePreviousSource)
{
    auto ps = LoadWithSource("$FFFFFFFF");
    HandOver(*ps);
    const ISurfacePtr source = ps->GetSourceImage();
    ASSERT_TRUE(source);
    Diagnostics::TCapture capture;
    // A text, an interface that is not a widget (the picture itself) and an empty value: none of
    // them may replace or clear the source.
    for (const TVariant& value : {TVariant(std::string("src")), TVariant(IInterfacePtr(source)), TVariant()}) {
        ps->SetPropertyValue("widget", value);
        EXPECT_EQ(ps->GetSourceImage(), source);
    }
    // Here a text that does not convert is ignored, whereas "speed_min" of the stochastic system
    // throws; the spread keeps its 360.
    ps->SetPropertyValue("spread", TVariant(std::string("wide")));
    EXPECT_EQ(ps->GetSpread(), 360);
    const std::int32_t step = ps->GetPropertyValue("delta_step").AsInteger();
    ps->SetPropertyValue("delta_step", TVariant(std::string("x")));
    EXPECT_EQ(ps->GetPropertyValue("delta_step").AsInteger(), step);
    // The rejected values are also not reported as diagnostics.
    EXPECT_EQ(capture.Count(), 0);
}

}  // namespace
