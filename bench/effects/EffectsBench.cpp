// A 1024 x 768 screen root ("appearance_effect_widget") holding a background and fifty boxes.
// Capture: starting the show effect, which draws the content into the kept picture. FadeDraw:
// one frame's draw of the running fade (the picture at transparency 128 over the screen).
// PixmanFade: pixman composites the same picture over the same screen (OVER, solid mask 128).
// Compare FadeDraw to PixmanFade; the counter "new_surfaces" of Capture must stay 0.
#include <benchmark/benchmark.h>

#include <pixman.h>

#include <memory>
#include <random>
#include <string>

#include "bench/support/PixmanComposite.h"
#include "effects/EffectClasses.h"
#include "effects/appearance/EffectWidget.h"
#include "engine/Surface.h"
#include "tests/widgetsupport/WidgetHarness.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kBoxes = 50;

std::string ScreenXml()
{
    // The fixed seed gives the same boxes at every run. The capture and the fade therefore work on
    // equal content whichever benchmark builds the screen.
    std::mt19937 rng(7);
    std::string boxes = "<widget type=\"test_box\" name=\"bg\" visible=\"yes\" width=\"1024\" height=\"768\" "
                        "color=\"$FF336699\"/>";
    for (int i = 0; i < kBoxes; ++i) {
        // Widths run from 20 to 219 and heights from 20 to 169. Both stay below the screen's
        // sides, so the two modulos for the anchors are positive and the box ends inside the
        // screen.
        int w = 20 + static_cast<int>(rng() % 200), h = 20 + static_cast<int>(rng() % 150);
        // Odd boxes are half transparent, even ones opaque. The number 10 + i keeps two digits up
        // to 59, so the colour stays eight digits long: box 3 gets "$80C01320".
        boxes += "<widget type=\"test_box\" name=\"b" + std::to_string(i) + "\" visible=\"yes\" width=\"" +
                 std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" anchor_left=\"" +
                 std::to_string(rng() % (kWidth - w)) + "\" anchor_top=\"" + std::to_string(rng() % (kHeight - h)) +
                 "\" color=\"$" + (i % 2 ? "80" : "FF") + "C0" + std::to_string(10 + i) + "20\"/>";
    }
    return "<widget type=\"group_widget\" name=\"root\" visible=\"yes\"><widgets>"
           "<widget type=\"appearance_effect_widget\" name=\"fx\"><effects><widgets>"
           "<widget type=\"func_appearance_effect\" name=\"show_effect\" durationtime=\"1000000\" "
           "surfaceparamname=\"pic/surface\"><widgets><widget type=\"surface_widget\" name=\"pic\" visible=\"yes\" "
           "transparentlevel=\"128\"/></widgets></widget>"
           "</widgets></effects><widgets>" +
           boxes + "</widgets></widget></widgets></widget>";
}

struct TScreen {
    std::unique_ptr<TWidgetHarness> harness;
    std::shared_ptr<TAppearanceEffectWidget> fx;
    std::shared_ptr<TSurface> target;

    // The classes are registered before Load, which needs them to build the widgets named in the
    // XML.
    TScreen()
    {
        RegisterWidgetTestClasses();
        RegisterEffectClasses();
        harness = std::make_unique<TWidgetHarness>(kWidth, kHeight);
        harness->Load(ScreenXml());
        fx = harness->WidgetAs<TAppearanceEffectWidget>("fx");
        // The XML leaves "fx" without a visible attribute. Turning it visible here is what sets
        // off "show_effect", and BM_FadeDraw checks that it did.
        fx->SetVisible(true);
        target = std::make_shared<TSurface>();
        target->SetSize(kWidth, kHeight);
        target->SetAlphaChannel(true);
        target->FillRect(ColorFromARGB(0xFF202020u), nullptr, TRect{}, TRect{0, 0, kWidth, kHeight}, 255, bm_Normal);
    }
    // The widget reference goes first, then the harness with its widgets, and the classes are
    // unregistered last, when no widget made from them is held here.
    ~TScreen()
    {
        fx.reset();
        harness.reset();
        UnregisterWidgetTestClasses();
    }
};

void SetPixels(benchmark::State& state)
{
    // The cast comes first so that the product is computed in 64 bits; at 786432 pixels a frame, a
    // 32-bit int would overflow after 2730 iterations.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth * kHeight);
}

void BM_Capture(benchmark::State& state)
{
    TScreen screen;
    // Holding the first surface keeps it alive, so a new one cannot take its address and pass for
    // it in the comparison below.
    ISurfacePtr first = screen.fx->GetContentSurface();
    int newSurfaces = 0;
    for (auto _ : state) {
        screen.fx->ApplyAppearanceEffect("show_effect");
        if (screen.fx->GetContentSurface() != first)
            ++newSurfaces;
    }
    state.counters["new_surfaces"] = newSurfaces;
    SetPixels(state);
}

void BM_FadeDraw(benchmark::State& state)
{
    TScreen screen;
    // After SkipWithError the loop below runs no iteration, so a plain draw without a fade is
    // never reported as a fade.
    if (!screen.fx->GetApplying())
        state.SkipWithError("the fade did not start");
    for (auto _ : state) {
        screen.fx->Draw(screen.target, 0, 0);
        benchmark::ClobberMemory();
    }
    SetPixels(state);
}

void BM_PixmanFade(benchmark::State& state)
{
    TScreen screen;
    ISurfacePtr picture = screen.fx->GetContentSurface();
    pixman_image_t* s = PixmanImage(picture, kWidth, kHeight);
    pixman_image_t* d = PixmanImage(screen.target, kWidth, kHeight);
    // 0x8080 is the 8-bit level 128 widened to 16 bits (128 * 257). The mask acts through its
    // alpha, so the colour channels stay 0.
    pixman_color_t half{0, 0, 0, 0x8080};
    pixman_image_t* mask = pixman_image_create_solid_fill(&half);
    PixmanCompositeEachIteration(state, PIXMAN_OP_OVER, s, mask, d, kWidth, kHeight);
    pixman_image_unref(mask);
    pixman_image_unref(s);
    pixman_image_unref(d);
    SetPixels(state);
}

}  // namespace

BENCHMARK(BM_Capture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FadeDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixmanFade)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
