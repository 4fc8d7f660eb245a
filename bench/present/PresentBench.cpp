// The CPU time of presenting a 1024 × 768 frame through the SDL window (all threads of the process,
// so an OpenGL that draws on the CPU counts too) against a plain copy of the same frame. Without a
// display SDL's "dummy" video driver is used; under X (for example xvfb-run) the real window path.
// SDL_RENDER_DRIVER picks the renderer.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/sdl/SdlVideo.h"

namespace {

constexpr std::int32_t kWidth = 1024;
constexpr std::int32_t kHeight = 768;
constexpr TRect kView{0, 0, kWidth, kHeight};

std::vector<std::uint32_t> MakeFrame(std::uint32_t seed)
{
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(kWidth) * kHeight);
    for (std::int32_t y = 0; y < kHeight; ++y)
        for (std::int32_t x = 0; x < kWidth; ++x)
            frame[static_cast<std::size_t>(y) * kWidth + x] = 0xFF000000u | ((x + seed) & 0xFF) << 16 |
                                                               ((y + seed) & 0xFF) << 8 | ((x ^ y) & 0xFF);
    return frame;
}

TSdlVideo* g_video = nullptr;

bool PresentFrame(const std::vector<std::uint32_t>& frame)
{
    return g_video->Present(frame.data(), kWidth, kHeight, kWidth * 4, kView);
}

// Shows the frame and lets the window settle, so that timing starts on a frame already shown.
bool Prepare(benchmark::State& state, const std::vector<std::uint32_t>& frame)
{
    if (!g_video) {
        state.SkipWithError("no window");
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        if (!PresentFrame(frame)) {
            state.SkipWithError(SDL_GetError());
            return false;
        }
    }
    return true;
}

void BM_CopyFrame(benchmark::State& state)
{
    const auto frame = MakeFrame(0);
    std::vector<std::uint32_t> copy(frame.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), frame.data(), frame.size() * 4);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(frame.size()) * 4);
}
BENCHMARK(BM_CopyFrame)->MeasureProcessCPUTime();

// Nothing drawn since the last frame: the game's idle tick.
void BM_PresentIdleFrame(benchmark::State& state)
{
    const auto frame = MakeFrame(0);
    if (!Prepare(state, frame))
        return;
    for (auto _ : state)
        if (!PresentFrame(frame))
            state.SkipWithError(SDL_GetError());
}
BENCHMARK(BM_PresentIdleFrame)->MeasureProcessCPUTime();

// A 64 × 64 square drawn somewhere new each frame, as a moving cursor or sparkle.
void BM_PresentSmallChange(benchmark::State& state)
{
    auto frame = MakeFrame(0);
    if (!Prepare(state, frame))
        return;
    std::uint32_t step = 0;
    for (auto _ : state) {
        const std::int32_t left = static_cast<std::int32_t>(step * 37 % (kWidth - 64));
        const std::int32_t top = static_cast<std::int32_t>(step * 23 % (kHeight - 64));
        for (std::int32_t y = top; y < top + 64; ++y)
            for (std::int32_t x = left; x < left + 64; ++x)
                frame[static_cast<std::size_t>(y) * kWidth + x] += 0x010101;
        ++step;
        if (!PresentFrame(frame))
            state.SkipWithError(SDL_GetError());
    }
}
BENCHMARK(BM_PresentSmallChange)->MeasureProcessCPUTime();

// Every pixel changes each frame: the upload and the drawing in full.
void BM_PresentChangedFrame(benchmark::State& state)
{
    const std::vector<std::uint32_t> frames[2] = {MakeFrame(0), MakeFrame(1)};
    if (!Prepare(state, frames[0]))
        return;
    std::size_t index = 0;
    for (auto _ : state) {
        index ^= 1;
        if (!PresentFrame(frames[index]))
            state.SkipWithError(SDL_GetError());
    }
}
BENCHMARK(BM_PresentChangedFrame)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    TSdlVideo video;
    if (video.Open() && video.CreateMode(kWidth, kHeight, false)) {
        g_video = &video;
        benchmark::AddCustomContext("video driver", SDL_GetCurrentVideoDriver());
        benchmark::AddCustomContext("renderer", video.RendererName());
    } else {
        std::fprintf(stderr, "bench_present: no window: %s\n", TSdlVideo::LastError().c_str());
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_video = nullptr;
    return 0;
}
