// Stochastic particle systems of 500, 1000 and 2000 particles with 16 x 16 and 64 x 64 masks,
// normal and addition blending: the update and the draw timed apart. Beside them pixman
// composites a solid colour through the same masks at the same places (OVER, and ADD for
// addition). Compare ParticlesUpdate + ParticlesDraw to PixmanComposite with the same arguments.
#include <benchmark/benchmark.h>

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "effects/EffectClasses.h"
#include "effects/StochasticParticleSystem.h"
#include "engine/Surface.h"
#include "foundation/core/Random.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/AbstractObject.h"
#include "tests/widgetsupport/RecordingEngine.h"
#include "tests/widgetsupport/WidgetHarness.h"
#include "widgets/WidgetHost.h"

namespace {

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
constexpr std::uint32_t kBackground = 0xFF203040u;
constexpr std::uint32_t kColor = 0xC0F0A040u;

class TBenchEngine : public TRecordingEngine {
public:
    void AddDirtyRect(const TRect&) override {}
};

// A disc fading from opaque in the middle to clear at the rim.
ISurfacePtr SoftMask(int size)
{
    auto s = std::make_shared<TSurface>();
    s->SetAlphaChannel(true);
    s->SetSize(size, size);
    const double c = (size - 1) / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double d = std::hypot(x - c, y - c) / (size / 2.0);
            int alpha = static_cast<int>(std::clamp(1.0 - d, 0.0, 1.0) * 2 * 255);
            s->SetPixel(x, y, TRGBQuad{255, 255, 255, static_cast<std::uint8_t>(std::min(alpha, 255))});
        }
    return s;
}

// A system of `count` particles spread over the screen, frozen (no births, no deaths).
struct TSystem {
    std::shared_ptr<TBenchEngine> engine;
    std::shared_ptr<TWidgetHost> host;
    std::shared_ptr<TStochasticParticleSystem> system;
    ISurfacePtr mask;

    TSystem(int count, int size, bool addition)
    {
        RegisterWidgetTestClasses();
        RegisterEffectClasses();
        SetGlobalRandom(std::make_shared<TRandom>(2024));
        mask = SoftMask(size);
        engine = std::make_shared<TBenchEngine>();
        engine->AddResource(TestResources::Image("mask", mask));
        host = TAbstractObject::Create<TWidgetHost>();
        host->SetEngine(engine);
        host->SetBackground(ColorFromARGB(kBackground));
        host->SetScreenSize(kScreenWidth, kScreenHeight);
        const std::string s = std::to_string(size);
        host->LoadRootFromXml(
            R"(<widget type="group_widget" name="root" visible="yes"><widgets>
            <widget type="stochastic_particle_system" name="ps" visible="yes" emission_x="660" emission_y="360"
             emission_radius="340" speed_min="0" speed_max="40" lifetime_min="1000000000" lifetime_max="1000000000"
             color_start="$F0A040" alfa_start="192" color_end="$F0A040" alfa_end="192" blendingmode=")" +
            std::string(addition ? "addition" : "normal") + R"("><widgets>
            <widget type="image_widget" name="mask" resourcename="mask" width=")" + s + R"(" height=")" + s +
            R"("/></widgets></widget></widgets></widget>)");
        system = Supports<TStochasticParticleSystem>(host->GetWidget("ps"));
        system->SetEmissionCount(count * 1000);
        system->Update(1);
        system->SetEmissionCount(0);
    }
    ~TSystem()
    {
        system.reset();
        host->Clear();
        SetGlobalRandom(nullptr);
        UnregisterWidgetTestClasses();
    }
};

void BM_ParticlesUpdate(benchmark::State& state)
{
    TSystem s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0);
    std::int32_t dt = 16;
    for (auto _ : state) {
        s.system->Update(dt);
        dt = -dt;  // back and forth: the same work, the particles stay in place
    }
    state.counters["particles"] = s.system->GetParticleCount();
}

void BM_ParticlesDraw(benchmark::State& state)
{
    TSystem s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0);
    ISurfacePtr screen = s.host->GetScreen();
    for (auto _ : state)
        s.system->Draw(screen, 0, 0);
    state.counters["particles"] = s.system->GetParticleCount();
}

void BM_PixmanComposite(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(1));
    std::vector<TPoint> places;
    {
        TSystem s(static_cast<int>(state.range(0)), size, state.range(2) != 0);
        for (const auto& p : s.system->GetParticles())
            places.push_back(TPoint{RoundHalfEven32(p->X), RoundHalfEven32(p->Y)});
    }
    std::vector<std::uint32_t> screen(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, kBackground);
    ISurfacePtr maskSurface = SoftMask(size);
    std::vector<std::uint32_t> maskBits(static_cast<std::size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            maskBits[static_cast<std::size_t>(y * size + x)] = ColorToARGB(maskSurface->GetPixel(x, y));
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kScreenWidth, kScreenHeight, screen.data(), kScreenWidth * 4);
    pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a8r8g8b8, size, size, maskBits.data(), size * 4);
    const pixman_color_t color{0xF0F0, 0xA0A0, 0x4040, 0xC0C0};
    pixman_image_t* src = pixman_image_create_solid_fill(&color);
    const pixman_op_t op = state.range(2) != 0 ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
    for (auto _ : state) {
        for (const TPoint& p : places)
            pixman_image_composite32(op, src, mask, dst, 0, 0, 0, 0, p.X, p.Y, size, size);
    }
    pixman_image_unref(src);
    pixman_image_unref(mask);
    pixman_image_unref(dst);
    state.counters["particles"] = static_cast<double>(places.size());
}

void Arguments(benchmark::internal::Benchmark* b)
{
    for (int count : {500, 1000, 2000})
        for (int size : {16, 64})
            for (int addition : {0, 1})
                b->Args({count, size, addition});
}

BENCHMARK(BM_ParticlesUpdate)->Apply(Arguments);
BENCHMARK(BM_ParticlesDraw)->Apply(Arguments);
BENCHMARK(BM_PixmanComposite)->Apply(Arguments);

}  // namespace

BENCHMARK_MAIN();
