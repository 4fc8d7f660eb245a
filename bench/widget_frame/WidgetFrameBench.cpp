// One frame of a widget tree against pixman. 1000 image widgets (32 x 32, soft alpha) in three
// nested groups on a 1366 x 768 screen; a frame is the update, the end-of-frame pass and the
// drawing clipped to the reported areas. Beside it pixman composites the same sprite list (OVER,
// a8r8g8b8) onto a surface of the same size: all of it, or only the moved sprites' old and new areas.
// Compare the ratios of one run: WidgetFrame/100 to PixmanAll, WidgetFrame/1 (and WidgetFrameGrouped/1,
// the sprites in groups of 20) to PixmanMovedAreas/1, and WidgetIdle to WidgetFrame/100.
// Our frames draw at the active processor level (VELMORA2_CPU_LEVEL, named in each label);
// WidgetFrameAtLevel/<level>/<percent> repeats WidgetFrame at every level this processor runs.
#include <benchmark/benchmark.h>

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Blend.h"
#include "engine/Surface.h"
#include "foundation/objects/AbstractObject.h"
#include "tests/widgetsupport/RecordingEngine.h"
#include "tests/widgetsupport/WidgetHarness.h"
#include "widgets/core/WidgetHost.h"

namespace {

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
constexpr int kSpriteSize = 32;
constexpr int kSprites = 1000;
constexpr std::uint32_t kBackground = 0xFF336699u;

// The engine of the tests without its logs, so long runs do not grow.
class TBenchEngine : public TRecordingEngine {
public:
    void AddDirtyRect(const TRect&) override {}
};

// A disc fading from opaque in the middle to clear at the rim.
ISurfacePtr SoftSprite()
{
    auto s = std::make_shared<TSurface>();
    s->SetAlphaChannel(true);
    s->SetSize(kSpriteSize, kSpriteSize);
    const double c = (kSpriteSize - 1) / 2.0;
    for (int y = 0; y < kSpriteSize; ++y)
        for (int x = 0; x < kSpriteSize; ++x) {
            double d = std::hypot(x - c, y - c) / (kSpriteSize / 2.0);
            int alpha = static_cast<int>(std::clamp(1.0 - d, 0.0, 1.0) * 2 * 255);
            s->SetPixel(x, y, TRGBQuad{static_cast<std::uint8_t>(x * 8), 160, static_cast<std::uint8_t>(y * 8),
                                       static_cast<std::uint8_t>(std::min(alpha, 255))});
        }
    return s;
}

struct TSpritePlace {
    int x, y;
};

std::vector<TSpritePlace> Places()
{
    std::mt19937 rng(42);
    std::vector<TSpritePlace> places(kSprites);
    for (TSpritePlace& p : places) {
        p.x = 1 + static_cast<int>(rng() % (kScreenWidth - kSpriteSize - 2));
        p.y = static_cast<int>(rng() % (kScreenHeight - kSpriteSize));
    }
    return places;
}

// The tree: root > layer > sprites > 1000 image widgets, with its host and engine.
struct TTree {
    std::shared_ptr<TBenchEngine> engine;
    std::shared_ptr<TWidgetHost> host;
    std::vector<IWidgetPtr> sprites;

    // With groupSize > 0 the sprites are split into groups of that many inside "sprites".
    explicit TTree(int groupSize = 0)
    {
        RegisterWidgetTestClasses();
        engine = std::make_shared<TBenchEngine>();
        engine->AddResource(TestResources::Image("sprite", SoftSprite()));
        host = TAbstractObject::Create<TWidgetHost>();
        host->SetEngine(engine);
        host->SetBackground(ColorFromARGB(kBackground));
        host->SetScreenSize(kScreenWidth, kScreenHeight);
        std::string xml = R"(<widget type="group_widget" name="root" visible="yes"><widgets>
            <widget type="group_widget" name="layer" visible="yes" anchor_left="0.4"><widgets>
            <widget type="group_widget" name="sprites" visible="yes"><widgets>)";
        // Grouped sprites are sorted by x, so each group holds a stripe of the screen.
        std::vector<TSpritePlace> places = Places();
        if (groupSize > 0)
            std::stable_sort(places.begin(), places.end(),
                             [](const TSpritePlace& a, const TSpritePlace& b) { return a.x < b.x; });
        int i = 0;
        for (const TSpritePlace& p : places) {
            if (groupSize > 0 && i % groupSize == 0)
                xml += (i > 0 ? "</widgets></widget>" : "") + std::string("<widget type=\"group_widget\" name=\"g") +
                       std::to_string(i / groupSize) + "\" visible=\"yes\"><widgets>";
            xml += "<widget type=\"image_widget\" name=\"s" + std::to_string(i++) +
                   "\" visible=\"yes\" resourcename=\"sprite\" width=\"32\" height=\"32\" anchor_left=\"" +
                   std::to_string(p.x) + "\" anchor_top=\"" + std::to_string(p.y) + "\"/>";
        }
        if (groupSize > 0)
            xml += "</widgets></widget>";
        host->LoadRootFromXml(xml + "</widgets></widget></widgets></widget></widgets></widget>");
        for (int k = 0; k < kSprites; ++k) {
            const std::string name = "s" + std::to_string(k);
            sprites.push_back(host->GetWidget(groupSize > 0 ? "layer/sprites/g" + std::to_string(k / groupSize) + "/" + name
                                                            : "layer/sprites/" + name));
        }
        host->RunFrame(0);
    }
    ~TTree()
    {
        host->Clear();
        UnregisterWidgetTestClasses();
    }
};

// Every moving sprite steps one pixel right on even frames and back on odd ones.
void BM_WidgetFrame(benchmark::State& state)
{
    TTree tree;
    state.SetLabel(CpuLevelName(ActiveCpuLevel()));
    const int step = std::max(1, static_cast<int>(100 / state.range(0)));
    int frame = 0;
    for (auto _ : state) {
        const double shift = frame % 2 == 0 ? 1.0 : -1.0;
        for (int i = 0; i < kSprites; i += step) {
            IWidget& w = *tree.sprites[static_cast<std::size_t>(i)];
            w.SetAnchorLeft(w.GetAnchorLeft() + shift);
        }
        benchmark::DoNotOptimize(tree.host->RunFrame(16));
        ++frame;
    }
    state.counters["moving"] = (kSprites + step - 1) / step;
}

// BM_WidgetFrame at a given level; the active level comes back after.
void BM_WidgetFrameAtLevel(benchmark::State& state, TCpuLevel level)
{
    const TCpuLevel active = ActiveCpuLevel();
    SetActiveCpuLevel(level);
    BM_WidgetFrame(state);
    SetActiveCpuLevel(active);
}

// As BM_WidgetFrame with the sprites in groups of 20, each a stripe of the screen (the same places
// sorted by x): the groups without a moving sprite are quiet.
void BM_WidgetFrameGrouped(benchmark::State& state)
{
    TTree tree(20);
    state.SetLabel(CpuLevelName(ActiveCpuLevel()));
    const int step = std::max(1, static_cast<int>(100 / state.range(0)));
    int frame = 0;
    for (auto _ : state) {
        const double shift = frame % 2 == 0 ? 1.0 : -1.0;
        for (int i = 0; i < kSprites; i += step) {
            IWidget& w = *tree.sprites[static_cast<std::size_t>(i)];
            w.SetAnchorLeft(w.GetAnchorLeft() + shift);
        }
        benchmark::DoNotOptimize(tree.host->RunFrame(16));
        ++frame;
    }
}

// A tenth of the sprites change z every frame: the end-of-frame sort reorders them and their
// areas are drawn again.
void BM_WidgetFrameZ(benchmark::State& state)
{
    TTree tree;
    int frame = 0;
    for (auto _ : state) {
        for (int i = frame % 10; i < kSprites; i += 10) {
            IWidget& w = *tree.sprites[static_cast<std::size_t>(i)];
            w.SetZ(w.GetZ() == 0 ? 1 : 0);
        }
        benchmark::DoNotOptimize(tree.host->RunFrame(16));
        ++frame;
    }
}

// Nothing changes: the passes run, nothing is reported and nothing is drawn.
void BM_WidgetIdle(benchmark::State& state)
{
    TTree tree;
    for (auto _ : state)
        benchmark::DoNotOptimize(tree.host->RunFrame(16));
}

struct TPixmanScene {
    std::vector<std::uint32_t> screenPixels;
    std::vector<std::uint32_t> spritePixels;
    pixman_image_t* screen = nullptr;
    pixman_image_t* sprite = nullptr;
    pixman_image_t* background = nullptr;
    std::vector<TSpritePlace> places = Places();

    TPixmanScene() : screenPixels(kScreenWidth * kScreenHeight, kBackground), spritePixels(kSpriteSize * kSpriteSize)
    {
        // pixman wants premultiplied colours.
        ISurfacePtr source = SoftSprite();
        for (int y = 0; y < kSpriteSize; ++y)
            for (int x = 0; x < kSpriteSize; ++x) {
                TRGBQuad p = source->GetPixel(x, y);
                auto pm = [&](int c) { return static_cast<std::uint32_t>(c * p.rgbAlpha / 255); };
                spritePixels[static_cast<std::size_t>(y * kSpriteSize + x)] =
                    (std::uint32_t{p.rgbAlpha} << 24) | (pm(p.rgbRed) << 16) | (pm(p.rgbGreen) << 8) | pm(p.rgbBlue);
            }
        screen = pixman_image_create_bits(PIXMAN_a8r8g8b8, kScreenWidth, kScreenHeight, screenPixels.data(),
                                          kScreenWidth * 4);
        sprite = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSpriteSize, kSpriteSize, spritePixels.data(),
                                          kSpriteSize * 4);
        pixman_color_t colour{0x3333, 0x6666, 0x9999, 0xFFFF};
        background = pixman_image_create_solid_fill(&colour);
    }
    ~TPixmanScene()
    {
        pixman_image_unref(screen);
        pixman_image_unref(sprite);
        pixman_image_unref(background);
    }

    void Sprite(const TSpritePlace& p)
    {
        pixman_image_composite32(PIXMAN_OP_OVER, sprite, nullptr, screen, 0, 0, 0, 0, p.x, p.y, kSpriteSize,
                                 kSpriteSize);
    }

    // The background and every sprite that overlaps the area, clipped to it.
    void Area(const TRect& area)
    {
        pixman_image_composite32(PIXMAN_OP_SRC, background, nullptr, screen, 0, 0, 0, 0, area.Left, area.Top,
                                 area.Right - area.Left, area.Bottom - area.Top);
        for (const TSpritePlace& p : places) {
            TRect r{std::max(p.x, area.Left), std::max(p.y, area.Top), std::min(p.x + kSpriteSize, area.Right),
                    std::min(p.y + kSpriteSize, area.Bottom)};
            if (r.Left < r.Right && r.Top < r.Bottom)
                pixman_image_composite32(PIXMAN_OP_OVER, sprite, nullptr, screen, r.Left - p.x, r.Top - p.y, 0, 0,
                                         r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
        }
    }
};

// The whole sprite list composited over the screen.
void BM_PixmanAll(benchmark::State& state)
{
    TPixmanScene scene;
    for (auto _ : state) {
        for (const TSpritePlace& p : scene.places)
            scene.Sprite(p);
        benchmark::DoNotOptimize(scene.screenPixels.data());
    }
}

// Only the moved sprites' old and new areas: background, then the sprites over each area.
void BM_PixmanMovedAreas(benchmark::State& state)
{
    TPixmanScene scene;
    const int step = std::max(1, static_cast<int>(100 / state.range(0)));
    int frame = 0;
    for (auto _ : state) {
        const int shift = frame % 2 == 0 ? 1 : -1;
        for (int i = 0; i < kSprites; i += step) {
            TSpritePlace& p = scene.places[static_cast<std::size_t>(i)];
            TRect old{p.x, p.y, p.x + kSpriteSize, p.y + kSpriteSize};
            p.x += shift;
            scene.Area(old);
            scene.Area(TRect{p.x, p.y, p.x + kSpriteSize, p.y + kSpriteSize});
        }
        benchmark::DoNotOptimize(scene.screenPixels.data());
        ++frame;
    }
}

BENCHMARK(BM_WidgetFrame)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
const bool kLevelsRegistered = [] {
    static const char* const names[] = {"scalar", "sse2", "avx2", "avx512"};
    for (TCpuLevel level : SupportedCpuLevels())
        if (level != TCpuLevel::Scalar)
            benchmark::RegisterBenchmark(
                (std::string("BM_WidgetFrameAtLevel/") + names[static_cast<int>(level)]).c_str(),
                BM_WidgetFrameAtLevel, level)
                ->Arg(1)
                ->Arg(10)
                ->Arg(100)
                ->Unit(benchmark::kMicrosecond);
    return true;
}();
BENCHMARK(BM_WidgetFrameGrouped)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WidgetFrameZ)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WidgetIdle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixmanAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixmanMovedAreas)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
