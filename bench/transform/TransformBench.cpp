// Rotates (30 degrees about the centre) and scales (by 1.5) the same 1024 x 768 picture with
// our transforms and with pixman's transformed SRC composite, nearest and bilinear.
#include <benchmark/benchmark.h>

#include <pixman.h>

#include <cmath>
#include <random>

#include "bench/support/PixmanComposite.h"
#include "engine/Surface.h"

namespace {

// The picture and the target both have this size, so one iteration of each benchmark here is
// counted as 1024 * 768 = 786,432 pixels.
constexpr int kWidth = 1024, kHeight = 768;
constexpr double kAngle = 30, kScale = 1.5;

// The fixed seed gives our transforms and pixman the same noise, and the OR sets the top byte of
// each value to 255, keeping the picture opaque.
std::shared_ptr<TSurface> MakePicture()
{
    auto s = std::make_shared<TSurface>();
    s->SetSize(kWidth, kHeight);
    s->SetAlphaChannel(true);
    std::mt19937 rng(3);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            *s->FastGetPixelPtr(x, y) = ColorFromARGB(static_cast<std::uint32_t>(rng()) | 0xFF000000u);
    return s;
}

std::shared_ptr<TSurface> MakeTarget()
{
    auto s = std::make_shared<TSurface>();
    s->SetSize(kWidth, kHeight);
    s->SetAlphaChannel(true);
    return s;
}

// Counts the whole target, including pixels a rotated picture leaves uncovered, so the rates
// compare directly.
void SetPixels(benchmark::State& state)
{
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth * kHeight);
}

void BM_OurRotate(benchmark::State& state)
{
    auto src = MakePicture();
    auto dst = MakeTarget();
    const bool smooth = state.range(0) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(dst->Rotate(src, {kWidth / 2, kHeight / 2}, kAngle, smooth, 1, 1, 0, 0));
    SetPixels(state);
}

// Unequal scales take the path that writes every pixel.
void BM_OurRotateGeneral(benchmark::State& state)
{
    auto src = MakePicture();
    auto dst = MakeTarget();
    const bool smooth = state.range(0) != 0;
    // 0.999 is just far enough from 1 to make the scales unequal; across the picture it shifts the
    // result by about a pixel at most.
    for (auto _ : state)
        benchmark::DoNotOptimize(dst->Rotate(src, {kWidth / 2, kHeight / 2}, kAngle, smooth, 1, 0.999, 0, 0));
    SetPixels(state);
}

void BM_OurScale(benchmark::State& state)
{
    auto src = MakePicture();
    auto dst = MakeTarget();
    const bool smooth = state.range(0) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(dst->Scale(src, smooth, kScale, kScale, 0, 0));
    SetPixels(state);
}

void PixmanRun(benchmark::State& state, const pixman_f_transform& ft)
{
    // Both temporary surfaces live until this call returns, which the pixman images need because
    // they point straight into the surfaces' pixels.
    PixmanTransformedComposite(state, MakePicture(), MakeTarget(), ft);
    SetPixels(state);
}

void BM_PixmanRotate(benchmark::State& state)
{
    // Destination to source: about the centre.
    pixman_f_transform ft;
    pixman_f_transform_init_identity(&ft);
    // Each call adds its step after the earlier ones: centre to origin, turn, then back. Target
    // (612, 384) becomes (100, 0), then (86.6, 50), then picture (598.6, 434).
    pixman_f_transform_translate(&ft, nullptr, -kWidth / 2.0, -kHeight / 2.0);
    const double theta = kAngle * M_PI / 180;
    pixman_f_transform_rotate(&ft, nullptr, std::cos(theta), std::sin(theta));
    pixman_f_transform_translate(&ft, nullptr, kWidth / 2.0, kHeight / 2.0);
    PixmanRun(state, ft);
}

void BM_PixmanScale(benchmark::State& state)
{
    pixman_f_transform ft;
    // Inverted because the map runs from target to picture: target x 1023 reads picture x 682, so
    // only the picture's top-left part is enlarged.
    pixman_f_transform_init_scale(&ft, 1 / kScale, 1 / kScale);
    PixmanRun(state, ft);
}

}  // namespace

// Argument: 0 nearest, 1 bilinear.
BENCHMARK(BM_OurRotate)->Arg(0)->Arg(1);
BENCHMARK(BM_OurRotateGeneral)->Arg(0)->Arg(1);
BENCHMARK(BM_PixmanRotate)->Arg(0)->Arg(1);
BENCHMARK(BM_OurScale)->Arg(0)->Arg(1);
BENCHMARK(BM_PixmanScale)->Arg(0)->Arg(1);

BENCHMARK_MAIN();
