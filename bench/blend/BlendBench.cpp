// Whole-surface copies and fills at screen sizes, and sprites of short rows. Each of our operations runs beside the
// reference it is judged against: memcpy for the plain copy, memset for fills, pixman's
// OVER and SDL's blended blit for the alpha copies.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "bench/support/PixmanComposite.h"
#include "engine/Blend.h"
#include "engine/Surface.h"

namespace {

// A third of the pixels clear, a third opaque, the rest in between: a typical sprite.
std::shared_ptr<TSurface> MakeSprite(int width, int height, bool alpha)
{
    auto s = std::make_shared<TSurface>();
    s->SetSize(width, height);
    s->SetAlphaChannel(alpha);
    // The fixed seed gives the same pixels at a given size, so an operation and its reference work
    // on equal data.
    std::mt19937 rng(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            TRGBQuad p = ColorFromARGB(static_cast<std::uint32_t>(rng()));
            const unsigned pick = rng() % 3;
            // 0 makes the pixel clear, 1 opaque, and 2 keeps the random alpha drawn with the
            // colour.
            p.rgbAlpha = pick == 0 ? 0 : pick == 1 ? 255 : p.rgbAlpha;
            *s->FastGetPixelPtr(x, y) = p;
        }
    return s;
}

// An opaque destination with a varying colour. The sum x * 31 + y * 17 reaches at most 1365 * 31 +
// 767 * 17 = 55354 at 1366 x 768, below 65536, so it fills only the low two bytes and never
// disturbs the alpha of 255.
std::shared_ptr<TSurface> MakeScreen(int width, int height)
{
    auto s = std::make_shared<TSurface>();
    s->SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *s->FastGetPixelPtr(x, y) = ColorFromARGB(0xFF000000u | static_cast<std::uint32_t>(x * 31 + y * 17));
    return s;
}

// Counts four bytes a pixel, so a 1024 x 768 round adds 3145728 bytes. It reads arguments 0 and 1
// as width and height, so a benchmark registered with a sprite width alone must not call it.
void SetBytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0) * state.range(1) * 4);
}

void BM_BltFast(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    auto src = MakeSprite(w, h, true);
    auto dst = MakeScreen(w, h);
    for (auto _ : state)
        benchmark::DoNotOptimize(dst->CopyRect(src, Rect(0, 0, w, h), Rect(0, 0, w, h), 255, bm_BltFast));
    SetBytes(state);
}

void BM_MemcpyRows(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    auto src = MakeSprite(w, h, true);
    auto dst = MakeScreen(w, h);
    for (auto _ : state) {
        // Goes row by row through the surfaces' own row pointers, so it assumes nothing about how
        // rows follow each other.
        for (int y = 0; y < h; ++y)
            std::memcpy(dst->ScanLine(y), src->ConstScanLine(y), static_cast<std::size_t>(w) * 4);
        // Makes the compiler treat the written pixels as read, or it could drop copies whose
        // result nobody uses.
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

// The screen is not redrawn between rounds: each blends over the result of the one before. The
// pixman and SDL references do the same, so the pairs stay comparable.
void BM_AlphaCopy(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    auto src = MakeSprite(w, h, true);
    auto dst = MakeScreen(w, h);
    for (auto _ : state)
        benchmark::DoNotOptimize(dst->CopyRect(src, Rect(0, 0, w, h), Rect(0, 0, w, h), 255, bm_Normal));
    SetBytes(state);
}

// The same copy with a transparency level of 128 out of 255 on top of the sprite's alpha; its
// counterpart is BM_SdlBlend with the third argument 128.
void BM_AlphaCopyLevel128(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    auto src = MakeSprite(w, h, true);
    auto dst = MakeScreen(w, h);
    for (auto _ : state)
        benchmark::DoNotOptimize(dst->CopyRect(src, Rect(0, 0, w, h), Rect(0, 0, w, h), 128, bm_Normal));
    SetBytes(state);
}

// The row routine of one kind at each processor level up to the active one, without the surface around it.
template <TCopyLineKind Kind, TCpuLevel Level>
void BM_CopyRows(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    // Tested before the routine is fetched, so a row routine above the active level is reported as
    // skipped and never run.
    if (ActiveCpuLevel() < Level) {
        state.SkipWithError("above the active level");
        return;
    }
    auto src = MakeSprite(w, h, true);
    auto dst = MakeScreen(w, h);
    // Fetched once outside the loop, which leaves the look-up out of the measured time.
    const TCopyLine line = GetCopyLine(Level, Kind);
    for (auto _ : state) {
        for (int y = 0; y < h; ++y)
            line(src->ConstScanLine(y), dst->ScanLine(y), w, 128, false);
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

void BM_PixmanOver(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    auto src = MakeSprite(w, h, true);
    auto dst = MakeScreen(w, h);
    pixman_image_t* s = PixmanImage(src, w, h);
    pixman_image_t* d = PixmanImage(dst, w, h);
    PixmanCompositeEachIteration(state, PIXMAN_OP_OVER, s, nullptr, d, w, h);
    pixman_image_unref(s);
    pixman_image_unref(d);
    SetBytes(state);
}

void BM_SdlBlend(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    auto src = MakeSprite(w, h, true);
    auto dst = MakeScreen(w, h);
    // SDL wraps these pixels without copying them. The pitch of w * 4 requires rows that lie
    // directly one after another from ScanLine(0), and src and dst must outlive s and d.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(src->ScanLine(0), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* d = SDL_CreateRGBSurfaceWithFormatFrom(dst->ScanLine(0), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    // A new SDL surface already has alpha mod 255, so only another level is set. The third
    // argument comes from SizesAndLevels; with Sizes alone there would be none to read.
    if (state.range(2) != 255)
        SDL_SetSurfaceAlphaMod(s, static_cast<Uint8>(state.range(2)));
    for (auto _ : state) {
        SDL_BlitSurface(s, nullptr, d, nullptr);
        benchmark::ClobberMemory();
    }
    // Frees only SDL's wrappers; the pixels still belong to src and dst.
    SDL_FreeSurface(s);
    SDL_FreeSurface(d);
    SetBytes(state);
}

// The mask is an opaque screen and the colour has alpha 255, so this is the fill at full strength;
// BM_FillLevel128 differs only in its level.
void BM_FillFast(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    auto mask = MakeScreen(w, h);
    auto dst = MakeScreen(w, h);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            dst->FillRect(ColorFromARGB(0xFF336699), mask, Rect(0, 0, w, h), Rect(0, 0, w, h), 255, bm_Normal));
    SetBytes(state);
}

void BM_FillLevel128(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    auto mask = MakeScreen(w, h);
    auto dst = MakeScreen(w, h);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            dst->FillRect(ColorFromARGB(0xFF336699), mask, Rect(0, 0, w, h), Rect(0, 0, w, h), 128, bm_Normal));
    SetBytes(state);
}

// A floor for the fills: it writes as many bytes but reads no mask, and can repeat only a single
// byte value, 0x33, in all four channels.
void BM_MemsetRows(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    auto dst = MakeScreen(w, h);
    for (auto _ : state) {
        for (int y = 0; y < h; ++y)
            std::memset(static_cast<void*>(dst->ScanLine(y)), 0x33, static_cast<std::size_t>(w) * 4);
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

// Short rows: 1000 sprites width x 32 (a soft ellipse: opaque middle, clear corners) at random places
// on a 1366 x 768 screen, copied through the surface at the level given, against pixman's OVER of the
// same sprites. The argument is the sprite width.
constexpr int kSprites = 1000, kSpriteHeight = 32;

std::shared_ptr<TSurface> SoftSprite(int width)
{
    auto s = std::make_shared<TSurface>();
    s->SetSize(width, kSpriteHeight);
    s->SetAlphaChannel(true);
    for (int y = 0; y < kSpriteHeight; ++y)
        for (int x = 0; x < width; ++x) {
            const double dx = (x - (width - 1) / 2.0) / (width / 2.0), dy = (y - 15.5) / 16.0;
            // The root is the distance from the centre, scaled so that the ellipse's edge lies at
            // 1. Up to 0.5 the clamp gives full alpha, at 0.75 it is 2 * 0.25 = 0.5, stored as
            // 127, and from 1 outwards it is 0.
            const double a = 2 * (1 - std::sqrt(dx * dx + dy * dy));
            *s->FastGetPixelPtr(x, y) = TRGBQuad{static_cast<std::uint8_t>(x * 8), 160, static_cast<std::uint8_t>(y * 8),
                                                 static_cast<std::uint8_t>(255 * std::clamp(a, 0.0, 1.0))};
        }
    return s;
}

std::vector<TPoint> SpritePlaces(int width)
{
    std::mt19937 rng(42);
    std::vector<TPoint> places(kSprites);
    // The remainders keep each sprite wholly on the screen, so no copy is clipped: at width 64, x
    // is at most 1301 and the right edge 1365. The width must stay below 1366. The fixed seed
    // gives our copy and pixman's the same places.
    for (TPoint& p : places)
        p = TPoint{static_cast<std::int32_t>(rng() % static_cast<unsigned>(1366 - width)),
                   static_cast<std::int32_t>(rng() % (768 - kSpriteHeight))};
    return places;
}

template <TCpuLevel Level>
void BM_SpriteCopy(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0));
    // Asks what the processor can do, not which level is active, because the benchmark sets the
    // active level itself.
    if (DetectCpuLevel() < Level) {
        state.SkipWithError("not on this processor");
        return;
    }
    // The active level is shared by the whole process, so it is put back after the loop; otherwise
    // the fills registered later would run at this benchmark's level.
    const TCpuLevel active = ActiveCpuLevel();
    SetActiveCpuLevel(Level);
    auto sprite = SoftSprite(w);
    auto screen = MakeScreen(1366, 768);
    const std::vector<TPoint> places = SpritePlaces(w);
    // Converted once here, so that the loop does not make a new pointer for each of the 1000
    // copies.
    const ISurfacePtr source = sprite;
    for (auto _ : state) {
        for (const TPoint& p : places)
            screen->CopyRect(source, Rect(0, 0, w, kSpriteHeight), Rect(p.X, p.Y, p.X + w, p.Y + kSpriteHeight), 255,
                             bm_Normal);
        benchmark::ClobberMemory();
    }
    SetActiveCpuLevel(active);
}

void BM_PixmanSprites(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0));
    auto sprite = SoftSprite(w);
    auto screen = MakeScreen(1366, 768);
    const std::vector<TPoint> places = SpritePlaces(w);
    pixman_image_t* s = PixmanImage(sprite, w, kSpriteHeight);
    pixman_image_t* d = PixmanImage(screen, 1366, 768);
    // One round draws all 1000 sprites, so a reported time of 500 microseconds means 0.5 for each
    // sprite.
    for (auto _ : state) {
        for (const TPoint& p : places)
            pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, 0, 0, 0, 0, p.X, p.Y, w, kSpriteHeight);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(s);
    pixman_image_unref(d);
}

void SpriteWidths(benchmark::internal::Benchmark* b)
{
    // At four bytes a pixel, vectors of 128, 256 and 512 bits hold 4, 8 and 16 pixels. 16, 32 and
    // 64 divide evenly by all of these, while 7, 23 and 45 leave a remainder at each, so the cost
    // of row ends shows.
    for (int w : {4, 7, 12, 16, 23, 32, 45, 64})
        b->Arg(w);
    b->Unit(benchmark::kMicrosecond);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Args({1024, 768})->Args({1366, 768});
}

void SizesAndLevels(benchmark::internal::Benchmark* b)
{
    // The third number is the transparency level: 255 pairs with BM_AlphaCopy and 128 with
    // BM_AlphaCopyLevel128.
    b->Args({1024, 768, 255})->Args({1366, 768, 255})->Args({1024, 768, 128})->Args({1366, 768, 128});
}

}  // namespace

BENCHMARK(BM_BltFast)->Apply(Sizes);
BENCHMARK(BM_MemcpyRows)->Apply(Sizes);
BENCHMARK(BM_AlphaCopy)->Apply(Sizes);
BENCHMARK(BM_AlphaCopyLevel128)->Apply(Sizes);
BENCHMARK(BM_PixmanOver)->Apply(Sizes);
BENCHMARK(BM_SdlBlend)->Apply(SizesAndLevels);
// Each level is registered whatever the processor; those it cannot run appear in the report as
// skipped.
BENCHMARK_TEMPLATE(BM_CopyRows, cl_AlphaChannel, TCpuLevel::Scalar)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_CopyRows, cl_AlphaChannel, TCpuLevel::Sse2)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_CopyRows, cl_AlphaChannel, TCpuLevel::Avx2)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_CopyRows, cl_AlphaChannel, TCpuLevel::Avx512)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_CopyRows, cl_AlphaChannelAndTransparencyLevel, TCpuLevel::Scalar)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_CopyRows, cl_AlphaChannelAndTransparencyLevel, TCpuLevel::Sse2)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_CopyRows, cl_AlphaChannelAndTransparencyLevel, TCpuLevel::Avx2)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_CopyRows, cl_AlphaChannelAndTransparencyLevel, TCpuLevel::Avx512)->Apply(Sizes);
BENCHMARK(BM_PixmanSprites)->Apply(SpriteWidths);
BENCHMARK_TEMPLATE(BM_SpriteCopy, TCpuLevel::Sse2)->Apply(SpriteWidths);
BENCHMARK_TEMPLATE(BM_SpriteCopy, TCpuLevel::Avx2)->Apply(SpriteWidths);
BENCHMARK_TEMPLATE(BM_SpriteCopy, TCpuLevel::Avx512)->Apply(SpriteWidths);
BENCHMARK(BM_FillFast)->Apply(Sizes);
BENCHMARK(BM_FillLevel128)->Apply(Sizes);
BENCHMARK(BM_MemsetRows)->Apply(Sizes);

BENCHMARK_MAIN();
