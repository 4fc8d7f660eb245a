// Stochastic particle systems of 500, 1000 and 2000 particles with 16 x 16 and 64 x 64 masks,
// normal and addition blending: the update and the draw timed apart. Beside them pixman
// composites a solid colour through the same masks at the same places (OVER, and ADD for
// addition). Compare ParticlesUpdate + ParticlesDraw to PixmanComposite with the same arguments.
// Function-driven particles: 1000 particles of a ten-expression "Update" function, their update
// against muParser evaluating the same ten expressions for 1000 particles (FunctionUpdate to
// MuParserUpdate), their draw against pixman (FunctionDraw to PixmanComposite/1000/16/0).
// Multi-type particles: a three-level tree of 2000 descendants with 30-pixel afterglow trails at
// densities 0.2 and 1.0 (MultiUpdate, MultiDraw) against pixman compositing the same sprite list,
// trails included (PixmanTrails).
#include <benchmark/benchmark.h>

#include <muParser.h>
#include <pixman.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "effects/EffectClasses.h"
#include "effects/particles/FunctionParticleSystem.h"
#include "effects/particles/MultiParticleSystem.h"
#include "foundation/objects/Params.h"
#include "effects/particles/StochasticParticleSystem.h"
#include "engine/Surface.h"
#include "foundation/core/Random.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/AbstractObject.h"
#include "tests/widgetsupport/RecordingEngine.h"
#include "tests/widgetsupport/WidgetHarness.h"
#include "widgets/core/WidgetHost.h"

namespace {

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
// The host and the pixman screens both start from this colour, so both sides blend over the same
// opaque pixels.
constexpr std::uint32_t kBackground = 0xFF203040u;
constexpr std::uint32_t kColor = 0xC0F0A040u;

// Dirty rectangles reported to this engine are dropped, so in the timed loops a report costs no
// more than the call.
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
    // The centre lies between pixels for an even size: 7.5 for 16, which keeps the disc symmetric.
    const double c = (size - 1) / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The distance is measured in radii, 0 in the middle and 1 at the rim. The corners lie
            // beyond it (about 1.33 for size 16), and the clamp below makes them clear.
            double d = std::hypot(x - c, y - c) / (size / 2.0);
            // The factor 2 keeps the inner half opaque: at half the radius the value is already
            // 255, at three quarters it is 127, and in the middle up to 510, which the min below
            // cuts to 255.
            int alpha = static_cast<int>(std::clamp(1.0 - d, 0.0, 1.0) * 2 * 255);
            s->SetPixel(x, y, TRGBQuad{255, 255, 255, static_cast<std::uint8_t>(std::min(alpha, 255))});
        }
    return s;
}

// Registers the classes, seeds the random source and makes a host on a bench engine holding the
// mask as the picture resource "mask".
std::shared_ptr<TWidgetHost> BenchHost(std::shared_ptr<TBenchEngine>& engine, const ISurfacePtr& mask)
{
    RegisterWidgetTestClasses();
    RegisterEffectClasses();
    // The seed is set before a caller loads its widgets, so each system built with the same
    // arguments gets the same particles. BM_PixmanComposite relies on this to find the places that
    // BM_ParticlesDraw uses.
    SetGlobalRandom(std::make_shared<TRandom>(2024));
    engine = std::make_shared<TBenchEngine>();
    // The resource must be there before the XML is loaded, since the image widgets refer to it by
    // the name "mask".
    engine->AddResource(TestResources::Image("mask", mask));
    auto host = TAbstractObject::Create<TWidgetHost>();
    host->SetEngine(engine);
    host->SetBackground(ColorFromARGB(kBackground));
    host->SetScreenSize(kScreenWidth, kScreenHeight);
    return host;
}

// A system of `count` particles spread over the screen, frozen (no births, no deaths).
struct TSystem {
    std::shared_ptr<TBenchEngine> engine;
    std::shared_ptr<TWidgetHost> host;
    std::shared_ptr<TStochasticParticleSystem> system;
    ISurfacePtr mask;

    TSystem(int count, int size, bool addition)
    {
        mask = SoftMask(size);
        host = BenchHost(engine, mask);
        const std::string s = std::to_string(size);
        // The start and end colours are equal, and so are the alphas, so age does not change the
        // look of a particle. Alpha 192 is 0xC0, the same colour and alpha that BM_PixmanComposite
        // uses. The huge lifetime keeps particles from dying during the timed updates.
        host->LoadRootFromXml(
            R"(<widget type="group_widget" name="root" visible="yes"><widgets>
            <widget type="stochastic_particle_system" name="ps" visible="yes" emission_x="660" emission_y="360"
             emission_radius="340" speed_min="0" speed_max="40" lifetime_min="1000000000" lifetime_max="1000000000"
             color_start="$F0A040" alfa_start="192" color_end="$F0A040" alfa_end="192" blendingmode=")" +
            std::string(addition ? "addition" : "normal") + R"("><widgets>
            <widget type="image_widget" name="mask" resourcename="mask" width=")" + s + R"(" height=")" + s +
            R"("/></widgets></widget></widgets></widget>)");
        system = Supports<TStochasticParticleSystem>(host->GetWidget("ps"));
        // The rate is per 1000 units of time, so a single update of 1 gives birth to the wanted
        // number: for 500 particles, 500000 / 1000 = 500. The counter "particles" shows what
        // really came out.
        system->SetEmissionCount(count * 1000);
        system->Update(1);
        // With the rate at 0 the timed updates add no particles, so the amount of work stays the
        // same through the whole run.
        system->SetEmissionCount(0);
    }
    // The system reference is dropped before Clear, so the host's widgets can go there. The random
    // source and the classes are taken away only afterwards, which leaves the globals ready for
    // the next benchmark.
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
    // The arguments are the particle count, the side of the mask in pixels and the addition flag,
    // in the order that Arguments passes them.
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
    // The particles are drawn into the host's own screen, which is not cleared between iterations.
    // The pixman loop also keeps compositing onto the same pixels.
    ISurfacePtr screen = s.host->GetScreen();
    for (auto _ : state)
        s.system->Draw(screen, 0, 0);
    state.counters["particles"] = s.system->GetParticleCount();
}

void BM_PixmanComposite(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(1));
    // The places are copied out of a system that lives only in the block below. It is torn down
    // before the timing starts, so the loop measures nothing but pixman.
    std::vector<TPoint> places;
    {
        TSystem s(static_cast<int>(state.range(0)), size, state.range(2) != 0);
        const TParticlePool& particles = s.system->GetParticles();
        for (std::size_t i = 0; i < particles.GetCount(); ++i)
            places.push_back(TPoint{RoundHalfEven32(particles[i].X), RoundHalfEven32(particles[i].Y)});
    }
    std::vector<std::uint32_t> screen(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, kBackground);
    ISurfacePtr maskSurface = SoftMask(size);
    std::vector<std::uint32_t> maskBits(static_cast<std::size_t>(size) * size);
    // The mask is copied row by row without padding, which matches the stride of size * 4 bytes
    // given to pixman below.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            maskBits[static_cast<std::size_t>(y * size + x)] = ColorToARGB(maskSurface->GetPixel(x, y));
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kScreenWidth, kScreenHeight, screen.data(), kScreenWidth * 4);
    // pixman does not copy the bits. The vectors behind the mask and the screen must outlive the
    // images and must not be resized while the images exist.
    pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a8r8g8b8, size, size, maskBits.data(), size * 4);
    // pixman takes 16-bit channels, so each byte is repeated: 0xF0 becomes 0xF0F0. These are the
    // values F0A040 and alpha C0 from the XML in TSystem.
    const pixman_color_t color{0xF0F0, 0xA0A0, 0x4040, 0xC0C0};
    pixman_image_t* src = pixman_image_create_solid_fill(&color);
    // The third argument picks the operator that stands against the system's blending mode: 0
    // gives OVER for normal, 1 gives ADD for addition.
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

// --- function-driven particles ---

std::string Def(const std::string& name, int col, int row, double value = 0)
{
    // Column and row place the parameter in its table. The tables here keep column 0 for outputs,
    // column 1 for inputs and column 2 for helper values. std::to_string writes the value with six
    // decimals, so -1 becomes "-1.000000".
    return "<paramdef name=\"" + name + "\" col=\"" + std::to_string(col) + "\" row=\"" + std::to_string(row) +
           "\" static=\"yes\" value=\"" + std::to_string(value) + "\"/>";
}

// The position in these two lists is the row in the parameter tables and also the index into the
// arrays of BM_MuParserUpdate. Reordering a list means adapting the code that uses fixed indices,
// such as the age at index 0.
const char* const kOutputs[] = {"dead", "x", "y", "image", "red", "green", "blue", "alpha"};
const char* const kInputs[] = {"age", "x0", "y0", "vx", "vy", "phase"};

// The same ten expressions in both languages.
const char* kOurUpdate =
    "t := age / 1000\nx := x0 + vx * t\ny := y0 + vy * t + 40 * t * t\nx := x + 3 * sin(phase + t * 2)\n"
    "image := 0\nred := 200 + 55 * sin(t)\ngreen := 120 + 50 * cos(t)\nblue := 80 + phase\n"
    "alpha := 255 - t * 20\ndead := if(t &gt; 1000000, 1, 0)";
// Commas join the expressions here, where ours uses line ends, and both assign x twice in the same
// order. The comparison is a plain ">" because this text does not pass through XML, unlike the one
// above.
const char* kMuParserUpdate =
    "t = age / 1000, x = x0 + vx * t, y = y0 + vy * t + 40 * t * t, x = x + 3 * sin(phase + t * 2), image = 0, "
    "red = 200 + 55 * sin(t), green = 120 + 50 * cos(t), blue = 80 + phase, alpha = 255 - t * 20, "
    "dead = t > 1000000 ? 1 : 0";

struct TFunctionSystem {
    std::shared_ptr<TBenchEngine> engine;
    std::shared_ptr<TWidgetHost> host;
    std::shared_ptr<TFunctionParticleSystem> system;

    TFunctionSystem()
    {
        host = BenchHost(engine, SoftMask(16));
        std::string particle, update, create;
        // The particle's own table and the one of "Update" get the same outputs in the same cells,
        // so the two layouts agree.
        for (int i = 0; i < 8; ++i) {
            particle += Def(kOutputs[i], 0, i);
            update += Def(kOutputs[i], 0, i);
        }
        // "Create" writes its results to column 0 in the row order of the inputs: c_x0 in row 1
        // belongs to x0 in column 1, row 1. The names differ, so the position is what ties them
        // together.
        for (int i = 0; i < 6; ++i) {
            particle += Def(kInputs[i], 1, i);
            update += Def(kInputs[i], 1, i);
            create += Def(std::string("c_") + kInputs[i], 0, i);
        }
        // The intermediate value t has a cell of its own in column 2, outside the columns shared
        // with the particle.
        update += Def("t", 2, 0);
        create += Def("count", 2, 0) + Def("index", 2, 1) + Def("total_index", 2, 2);
        // The start places run from 20 to 1320 across and from 20 to 720 down, inside the 1366 x
        // 768 screen. c_age is not assigned by "Create" and keeps its default of 0.
        host->LoadRootFromXml(
            R"(<widget type="group_widget" name="root" visible="yes"><widgets>
            <widget type="function_particle_system" name="ps" visible="yes" init_creation_count="1000"><widgets>
            <widget type="image_widget" name="mask" resourcename="mask" width="16" height="16"/></widgets>
            <paramspace><paramdefs>)" + particle + R"(</paramdefs></paramspace>
            <function type="function_complex" name="f"><paramspace><paramdefs>)" + Def("time", 1, 0) +
            R"(</paramdefs></paramspace><functions>
            <function type="function_eval" name="Create"><paramspace><paramdefs>)" + create +
            R"(</paramdefs></paramspace><expression>c_x0 := 20 + random * 1300
c_y0 := 20 + random * 700
c_vx := random * 20 - 10
c_vy := random * 20 - 10
c_phase := random * 6</expression></function>
            <function type="function_eval" name="Update"><paramspace><paramdefs>)" + update +
            R"(</paramdefs></paramspace><expression>)" + kOurUpdate +
            R"(</expression></function></functions></function></widget></widgets></widget>)");
        system = Supports<TFunctionParticleSystem>(host->GetWidget("ps"));
        // An update of no time runs "Update" once, so x, y and the colours are computed before
        // BM_FunctionDraw, which makes no update of its own, draws them.
        system->IWidgetUpdate(0);
    }
    ~TFunctionSystem()
    {
        system.reset();
        host->Clear();
        SetGlobalRandom(nullptr);
        UnregisterWidgetTestClasses();
    }
};

void BM_FunctionUpdate(benchmark::State& state)
{
    TFunctionSystem s;
    // The step changes sign after each update, so the age swings between two values. The particles
    // do not drift away and "dead" stays 0 however many iterations run.
    std::int32_t dt = 16;
    for (auto _ : state) {
        s.system->IWidgetUpdate(dt);
        dt = -dt;
    }
    state.counters["particles"] = s.system->GetParticleCount();
}
BENCHMARK(BM_FunctionUpdate);

void BM_FunctionDraw(benchmark::State& state)
{
    TFunctionSystem s;
    ISurfacePtr screen = s.host->GetScreen();
    for (auto _ : state)
        s.system->Draw(screen, 0, 0);
    state.counters["particles"] = s.system->GetParticleCount();
}
BENCHMARK(BM_FunctionDraw);

// muParser on the same inputs: each particle's inputs copied in, the ten expressions evaluated,
// the outputs copied back.
void BM_MuParserUpdate(benchmark::State& state)
{
    constexpr int kParticles = 1000;
    std::vector<std::array<double, 6>> inputs(kParticles);
    std::vector<std::array<double, 8>> outputs(kParticles);
    // The ranges are those of the "Create" expression in TFunctionSystem, so muParser works on
    // numbers of the same size. Only the distribution has to match, not each single value.
    TRandom random(2024);
    for (auto& in : inputs)
        in = {0, 20 + random.RandomFloat() * 1300, 20 + random.RandomFloat() * 700, random.RandomFloat() * 20 - 10,
              random.RandomFloat() * 20 - 10, random.RandomFloat() * 6};
    // The parser keeps the addresses of these elements, so both arrays must stay in place as long
    // as it is used. The loop copies whole arrays into and out of them instead of binding new
    // variables.
    std::array<double, 6> in{};
    std::array<double, 8> out{};
    double t = 0;
    mu::Parser parser;
    for (int i = 0; i < 6; ++i)
        parser.DefineVar(kInputs[i], &in[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 8; ++i)
        parser.DefineVar(kOutputs[i], &out[static_cast<std::size_t>(i)]);
    parser.DefineVar("t", &t);
    parser.SetExpr(kMuParserUpdate);
    // The first Eval parses the text and builds the bytecode. Doing it here leaves only the
    // evaluation in the timed loop.
    parser.Eval();
    double dt = 16;
    for (auto _ : state) {
        for (int p = 0; p < kParticles; ++p) {
            auto& particle = inputs[static_cast<std::size_t>(p)];
            // Element 0 is "age", the first name in kInputs. The new age is stored with the
            // particle before the copy, so it carries over to the next iteration as in the
            // particle system.
            particle[0] += dt;
            in = particle;
            parser.Eval();
            outputs[static_cast<std::size_t>(p)] = out;
        }
        dt = -dt;
    }
    // Handing over the pointer makes the results count as used, so the copies in the loop are not
    // optimised away.
    benchmark::DoNotOptimize(outputs.data());
}
BENCHMARK(BM_MuParserUpdate);

// --- multi-type particles ---

std::string MultiSpace(bool trail)
{
    std::string defs;
    const char* names[] = {"dead", "x", "y", "image", "red", "green", "blue", "alpha", "tx", "ty", "density"};
    // The defaults are picture -1, the colour 240, 160, 64 and alpha 200. The sparks set only the
    // picture, the place, the trail and alpha in their "Update", so their colour comes from here,
    // and BM_PixmanTrails must use the same one.
    const double values[] = {0, 0, 0, -1, 240, 160, 64, 200, 0, 0, 0};
    // A type without a trail has the first eight rows. An afterglow type adds tx, ty and density
    // in rows 8 to 10. BM_PixmanTrails reads rows 1, 2 and 7 by number, so the order must stay.
    for (int i = 0; i < (trail ? 11 : 8); ++i)
        defs += Def(names[i], 0, i, values[i]);
    return "<paramspace><paramdefs>" + defs + Def("age", 1, 0) + Def("a", 1, 1) + Def("b", 1, 2) +
           "</paramdefs></paramspace>";
}

std::string MultiFunction(const std::string& create, const std::string& update, bool trail)
{
    std::string outputs;
    // The names, rows and values repeat the table in MultiSpace. Change both together, since the
    // outputs of "Update" and the particle's own cells have to match.
    const char* names[] = {"dead", "x", "y", "image", "red", "green", "blue", "alpha", "tx", "ty", "density"};
    const double values[] = {0, 0, 0, -1, 240, 160, 64, 200, 0, 0, 0};
    for (int i = 0; i < (trail ? 11 : 8); ++i)
        outputs += Def(names[i], 0, i, values[i]);
    // The cells are matched by position: c_a in column 0, row 1 of "Create" feeds "a" in column 1,
    // row 1 of the particle, which "Update" sees as u_a in the same cell.
    return R"(<function type="function_complex" name="f"><paramspace><paramdefs>)" + Def("time", 1, 0) +
           R"(</paramdefs></paramspace><functions><function type="function_eval" name="Create"><paramspace><paramdefs>)" +
           Def("c_age", 0, 0) + Def("c_a", 0, 1) + Def("c_b", 0, 2) + Def("count", 2, 0) + Def("index", 2, 1) +
           Def("total_index", 2, 2) + "</paramdefs></paramspace><expression>" + create +
           R"(</expression></function><function type="function_eval" name="Update"><paramspace><paramdefs>)" +
           Def("u_age", 1, 0) + Def("u_a", 1, 1) + Def("u_b", 1, 2) + outputs + "</paramdefs></paramspace><expression>" +
           update + "</expression></function></functions></function>";
}

// root > 20 groups > 99 sparks each: 2000 descendants, the sparks with trails of 30 pixels.
struct TMultiSystem {
    std::shared_ptr<TBenchEngine> engine;
    std::shared_ptr<TWidgetHost> host;
    std::shared_ptr<TMultiParticleSystem> system;

    // The XML only declares the three levels. The particles are added afterwards by hand, level by
    // level, which makes their number exact.
    explicit TMultiSystem(double density)
    {
        host = BenchHost(engine, SoftMask(16));
        // Each spark stays where "Create" put it, with a trail of 30 pixels to the right. Its
        // alpha drops by only 0.00016 over a step of 16, so the drawing work does not change
        // during the run.
        const std::string sparks =
            R"(<particle_type name="sparks" particlestyle="afterglow">)" + MultiSpace(true) +
            MultiFunction("c_a := 20 + random * 1280\nc_b := 20 + random * 700",
                          "x := u_a\ny := u_b\nimage := 0\ntx := 30\nty := 0\ndensity := " +
                              std::to_string(density) + "\nalpha := 200 - u_age * 0.00001",
                          true) +
            "</particle_type>";
        // A group sets its picture to -1 and serves as the parent of sparks. The pixman side
        // accordingly lists copies for the sparks alone.
        const std::string groups = R"(<particle_type name="groups">)" + MultiSpace(false) +
                                   MultiFunction("c_age := 0", "image := -1", false) + "<particle_types>" + sparks +
                                   "</particle_types></particle_type>";
        host->LoadRootFromXml(
            R"(<widget type="group_widget" name="root" visible="yes"><widgets>
            <widget type="multi_particle_system" name="ps" visible="yes"><widgets>
            <widget type="image_widget" name="mask" resourcename="mask" width="16" height="16"/></widgets>)" +
            MultiSpace(false) + MultiFunction("c_age := 0", "image := -1", false) + "<particle_types>" + groups +
            "</particle_types></widget></widgets></widget>");
        system = Supports<TMultiParticleSystem>(host->GetWidget("ps"));
        auto params = TAbstractObject::Create<TParamCollection>();
        // One parameter object serves both levels, with its count replaced in between: 20 groups
        // first, then 99 sparks for each, which makes 20 + 20 * 99 = 2000 descendants.
        params->Replace("particles_count", TVariant(20));
        system->ExecuteCommand(WC_AddParticles, params);
        params->Replace("particles_count", TVariant(99));
        // The groups must already exist here, since the sparks are created as children of each
        // one.
        for (const auto& group : system->GetRootParticle()->SubParticles)
            group->Type->CreateSubParticleWithParams(group.get(), params);
        // This update of no time fills the output cells. BM_MultiDraw draws them and
        // BM_PixmanTrails reads them without another update.
        system->IWidgetUpdate(0);
    }
    ~TMultiSystem()
    {
        system.reset();
        host->Clear();
        SetGlobalRandom(nullptr);
        UnregisterWidgetTestClasses();
    }
};

double Density(const benchmark::State& state)
{
    // Benchmark arguments are integers, so 0 and 1 stand for the two densities.
    return state.range(0) == 0 ? 0.2 : 1.0;
}

void BM_MultiUpdate(benchmark::State& state)
{
    TMultiSystem s(Density(state));
    std::int32_t dt = 16;
    for (auto _ : state) {
        s.system->IWidgetUpdate(dt);
        dt = -dt;
    }
    state.counters["particles"] = s.system->GetPropertyValue("count").AsInteger();
}
BENCHMARK(BM_MultiUpdate)->Arg(0)->Arg(1);

void BM_MultiDraw(benchmark::State& state)
{
    TMultiSystem s(Density(state));
    ISurfacePtr screen = s.host->GetScreen();
    for (auto _ : state)
        s.system->Draw(screen, 0, 0);
}
BENCHMARK(BM_MultiDraw)->Arg(0)->Arg(1);

// The same copies: each spark's n + 1 masks along its trail, the colour's alpha falling to 0.
void BM_PixmanTrails(benchmark::State& state)
{
    struct TCopy {
        int x, y, alpha;
    };
    std::vector<TCopy> copies;
    {
        TMultiSystem s(Density(state));
        // The number of steps along the trail is 6 at density 0.2 and 30 at density 1.0. It must
        // not be 0, because the loop below divides by it.
        const std::int64_t n = RoundHalfEven(Density(state) * 30);
        for (const auto& group : s.system->GetRootParticle()->SubParticles)
            for (const auto& spark : group->SubParticles) {
                // The cell holds the middle of the spark, so half of the 16-pixel mask is taken
                // off to get the left edge, and likewise for the top.
                const int left = RoundHalfEven32(ReadCell(spark->Values, 0, 1)) - 8;
                const int top = RoundHalfEven32(ReadCell(spark->Values, 0, 2)) - 8;
                const int alpha = FloatToByte(ReadCell(spark->Values, 0, 7));
                // Both ends are included, so a spark gives n + 1 copies. With n = 6 and alpha 200
                // they lie at 0, 5, 10 up to 30 pixels, with alphas 200, 166, 133, 100, 66, 33 and
                // 0. In total that makes 1980 * 7 = 13860 copies, or 61380 at density 1.0.
                for (std::int64_t k = 0; k <= n; ++k)
                    copies.push_back({left + static_cast<int>(k * 30 / n), top, static_cast<int>(alpha * (n - k) / n)});
            }
    }
    std::vector<std::uint32_t> screen(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, kBackground);
    ISurfacePtr maskSurface = SoftMask(16);
    std::vector<std::uint32_t> maskBits(16 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            maskBits[static_cast<std::size_t>(y * 16 + x)] = ColorToARGB(maskSurface->GetPixel(x, y));
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kScreenWidth, kScreenHeight, screen.data(), kScreenWidth * 4);
    pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a8r8g8b8, 16, 16, maskBits.data(), 16 * 4);
    // One solid fill for each possible alpha is made beforehand, so the timed loop creates no
    // images and simply picks one by the copy's alpha.
    std::vector<pixman_image_t*> colors(256);
    for (int a = 0; a < 256; ++a) {
        // pixman expects colours already multiplied by alpha. The product is scaled back to 8 bits
        // and then widened by 257: 240 at alpha 128 gives 120, then 30840 (0x7878).
        const auto premultiplied = [a](int c) { return static_cast<std::uint16_t>(c * a / 255 * 257); };
        const pixman_color_t color{premultiplied(240), premultiplied(160), premultiplied(64),
                                   static_cast<std::uint16_t>(a * 257)};
        colors[static_cast<std::size_t>(a)] = pixman_image_create_solid_fill(&color);
    }
    for (auto _ : state) {
        for (const TCopy& c : copies)
            pixman_image_composite32(PIXMAN_OP_OVER, colors[static_cast<std::size_t>(c.alpha)], mask, dst, 0, 0, 0, 0,
                                     c.x, c.y, 16, 16);
    }
    for (pixman_image_t* color : colors)
        pixman_image_unref(color);
    pixman_image_unref(mask);
    pixman_image_unref(dst);
    state.counters["copies"] = static_cast<double>(copies.size());
}
BENCHMARK(BM_PixmanTrails)->Arg(0)->Arg(1);

void Arguments(benchmark::internal::Benchmark* b)
{
    // This makes 3 * 2 * 2 = 12 combinations. The three benchmarks below share them, so their
    // results can be compared argument by argument.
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
