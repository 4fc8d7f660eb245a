// The zoom (1.5) and rotate (30 degrees) widgets around a 256 x 256 picture: a repaint of the
// cache (the inner widget's picture taken, the cache cleared and transformed) and a draw (the
// cache copied), smooth on and off; a timed rotation over one second of 8 ms frames; and, for
// comparison, pixman's transformed SRC composite of the same picture into a surface of the
// cache's size, nearest and bilinear.
#include <benchmark/benchmark.h>

#include <pixman.h>

#include <cmath>
#include <random>

#include "bench/support/PixmanComposite.h"
#include "engine/EngineClasses.h"
#include "foundation/objects/ClassRegistry.h"
#include "functions/FunctionClasses.h"
#include "tests/widgetsupport/RecordingEngine.h"
#include "widgets/transform/RotateWidget.h"
#include "widgets/WidgetClasses.h"
#include "widgets/core/WidgetHost.h"

namespace {

// The scene's XML and Attrs repeat these values as text (width 256, centre 128, zoom 1.5, angle
// 30), so a change here must be made there too, or the widgets and pixman no longer do the same
// work.
constexpr int kSide = 256;
constexpr double kZoom = 1.5, kAngle = 30;

// Seeded noise with full alpha, so the widgets and pixman transform identical opaque pixels in
// every run.
ISurfacePtr Picture()
{
    auto s = std::make_shared<TSurface>();
    s->SetSize(kSide, kSide);
    s->SetAlphaChannel(true);
    std::mt19937 rng(5);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            *s->FastGetPixelPtr(x, y) = ColorFromARGB(static_cast<std::uint32_t>(rng()) | 0xFF000000u);
    return s;
}

// A 1024 x 768 host holding one transform widget, "t", around the picture. Each benchmark builds
// its own before its loop, so loading is not timed.
struct TScene {
    std::shared_ptr<TRecordingEngine> engine = std::make_shared<TRecordingEngine>();
    std::shared_ptr<TWidgetHost> host;
    ISurfacePtr picture = Picture();

    explicit TScene(const std::string& attrs)
    {
        // The static makes registration happen once per process, although the benchmark library
        // may call a function several times and each call builds a scene.
        static const bool registered = [] {
            RegisterEngineClasses();
            RegisterFunctionClasses();
            RegisterWidgetClasses();
            return true;
        }();
        (void)registered;
        // Registered before the XML is loaded, under the name the inner image widget gives as its
        // resourcename.
        engine->AddResource(TestResources::Image("pic", picture));
        host = TAbstractObject::Create<TWidgetHost>();
        host->SetEngine(engine);
        host->SetScreenSize(1024, 768);
        // `attrs` lands inside the tag of "t" and must supply its type, which the fixed text
        // leaves out. The anchor is the middle of the screen.
        host->LoadRootFromXml(R"(<widget type="group_widget" name="root" visible="yes"><widgets><widget name="t"
            visible="yes" anchor_left="512" anchor_top="384" centerx="128" centery="128" )" +
                              attrs + R"(><widgets><widget type="image_widget" name="pic" visible="yes"
            resourcename="pic" width="256" height="256"/></widgets></widget></widgets></widget>)");
        // A first frame with no time passed, so that its work falls before the timed loop.
        host->RunFrame(0);
    }
    // Clears the tree while the engine and the picture still exist, as members are released only
    // after this body.
    ~TScene() { host->Clear(); }
    // Also used for the rotate widget, so both types must yield a TZoomWidget; the cast gives null
    // for anything else.
    std::shared_ptr<TZoomWidget> Widget() const { return std::dynamic_pointer_cast<TZoomWidget>(host->GetWidget("t")); }
};

// Any type other than "zoom_widget" gets the angle instead of the zoom.
std::string Attrs(const char* type, bool smooth)
{
    return std::string("type=\"") + type + "\" smooth=\"" + (smooth ? "yes" : "no") + "\" " +
           (std::string(type) == "zoom_widget" ? "zoom=\"1.5\"" : "angle=\"30\"");
}

void Repaint(benchmark::State& state, const char* type)
{
    TScene scene(Attrs(type, state.range(0) != 0));
    auto widget = scene.Widget();
    for (auto _ : state) {
        // Asked for again in each iteration, so that every pass measures a repaint and not only
        // the first.
        widget->SetNeedToRepaint(true);
        benchmark::DoNotOptimize(widget->PrepareCacheSurface());
    }
    // Shown for comparison with the sides the pixman benchmarks compute, 385 for the zoom and 363
    // for the rotation.
    state.counters["side"] = widget->GetWidth();
}

// Requests no repaint inside the loop, so the copy of the cache is what gets timed. Smooth is
// fixed on and no argument is read.
void Draw(benchmark::State& state, const char* type)
{
    TScene scene(Attrs(type, true));
    auto widget = scene.Widget();
    ISurfacePtr target = scene.host->GetScreen();
    for (auto _ : state)
        widget->Draw(target, 512, 384);
}

void BM_ZoomRepaint(benchmark::State& state) { Repaint(state, "zoom_widget"); }
void BM_RotateRepaint(benchmark::State& state) { Repaint(state, "rotate_widget"); }
void BM_ZoomDraw(benchmark::State& state) { Draw(state, "zoom_widget"); }
void BM_RotateDraw(benchmark::State& state) { Draw(state, "rotate_widget"); }

// 125 frames of 8 ms: update, end-of-frame pass, draw of the reported areas.
void BM_TimedRotateSecond(benchmark::State& state)
{
    TScene scene(std::string("type=\"rotate_widget_timed\" rotate=\"yes\" rotationtime=\"4000\" smooth=\"") +
                 (state.range(0) ? "yes" : "no") + "\"");
    // One iteration is 125 * 8 = 1000 ms of widget time, so the reported time covers 125 frames.
    // The scene is kept between iterations, and the rotation carries on instead of starting over.
    for (auto _ : state)
        for (int i = 0; i < 125; ++i)
            benchmark::DoNotOptimize(scene.host->RunFrame(8));
}

// The same picture through pixman into a surface of `side` x `side`, about its centre.
void Pixman(benchmark::State& state, int side, const pixman_f_transform& ft)
{
    auto dst = std::make_shared<TSurface>();
    dst->SetSize(side, side);
    dst->SetAlphaChannel(true);
    PixmanTransformedComposite(state, Picture(), dst, ft);
}

void BM_PixmanZoom(benchmark::State& state)
{
    // 256 * 1.5 = 384, plus one spare pixel: 385.
    const int side = static_cast<int>(kSide * kZoom) + 1;
    pixman_f_transform ft;
    pixman_f_transform_init_scale(&ft, 1 / kZoom, 1 / kZoom);
    Pixman(state, side, ft);
}

void BM_PixmanRotate(benchmark::State& state)
{
    // Half the picture's diagonal, the distance from its centre to a corner, about 181.02. A
    // square of twice that holds the picture at any angle: 362.04 is cut to 362, and one more
    // makes 363.
    const double radius = std::sqrt(2.0 * kSide * kSide) / 2;
    const int side = static_cast<int>(2 * radius) + 1;
    pixman_f_transform ft;
    pixman_f_transform_init_identity(&ft);
    // The two shifts differ because the surfaces do: the target's centre (181.5, 181.5) goes to
    // the origin and ends at the picture's centre (128, 128). Target corner (0, 0) maps to about
    // (61.6, -119.9), outside the picture.
    pixman_f_transform_translate(&ft, nullptr, -side / 2.0, -side / 2.0);
    const double theta = kAngle * M_PI / 180;
    pixman_f_transform_rotate(&ft, nullptr, std::cos(theta), std::sin(theta));
    pixman_f_transform_translate(&ft, nullptr, kSide / 2.0, kSide / 2.0);
    Pixman(state, side, ft);
}

}  // namespace

// Argument: 0 nearest, 1 smooth (bilinear).
BENCHMARK(BM_ZoomRepaint)->Arg(0)->Arg(1);
BENCHMARK(BM_PixmanZoom)->Arg(0)->Arg(1);
BENCHMARK(BM_RotateRepaint)->Arg(0)->Arg(1);
BENCHMARK(BM_PixmanRotate)->Arg(0)->Arg(1);
// The draws are registered without an argument because Draw never reads one; the repaints and the
// timed rotation do and need theirs.
BENCHMARK(BM_ZoomDraw);
BENCHMARK(BM_RotateDraw);
BENCHMARK(BM_TimedRotateSecond)->Arg(0)->Arg(1);

BENCHMARK_MAIN();
