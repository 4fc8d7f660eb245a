// What the benches that compare a transform with pixman share: the picture composited into the
// target through pixman's transformed SRC composite once per iteration, nearest, or bilinear when
// the benchmark's first argument is not 0. Both surfaces are 32-bit with rows one after another.
#pragma once

#include <benchmark/benchmark.h>

#include <pixman.h>

#include <cstdint>

#include "engine/Surface.h"

// `ft` maps target to picture coordinates.
inline void PixmanTransformedComposite(benchmark::State& state, const ISurfacePtr& picture, const ISurfacePtr& target,
                                       const pixman_f_transform& ft)
{
    auto image = [](const ISurfacePtr& surface) {
        return pixman_image_create_bits(PIXMAN_a8r8g8b8, surface->GetWidth(), surface->GetHeight(),
                                        reinterpret_cast<std::uint32_t*>(surface->ScanLine(0)),
                                        surface->GetWidth() * 4);
    };
    pixman_image_t* s = image(picture);
    pixman_image_t* d = image(target);
    pixman_transform_t t;
    pixman_transform_from_pixman_f_transform(&t, &ft);
    pixman_image_set_transform(s, &t);
    pixman_image_set_filter(s, state.range(0) ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, target->GetWidth(),
                                 target->GetHeight());
        benchmark::ClobberMemory();
    }
    pixman_image_unref(s);
    pixman_image_unref(d);
}
