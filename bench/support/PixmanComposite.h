// What the benches that compare our drawing with pixman share: pixman images over our surfaces'
// pixels and the composite run once per iteration.
#pragma once

#include <benchmark/benchmark.h>

#include <pixman.h>

#include <cstdint>

#include "engine/Surface.h"

// An image over the first width x height pixels of a 32-bit surface whose rows follow one another.
inline pixman_image_t* PixmanImage(const ISurfacePtr& surface, int width, int height)
{
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height,
                                    reinterpret_cast<std::uint32_t*>(surface->ScanLine(0)), width * 4);
}

// The source (through the mask, when given) composited over the target's top-left width x height
// once per iteration.
inline void PixmanCompositeEachIteration(benchmark::State& state, pixman_op_t op, pixman_image_t* source,
                                         pixman_image_t* mask, pixman_image_t* target, int width, int height)
{
    for (auto _ : state) {
        pixman_image_composite32(op, source, mask, target, 0, 0, 0, 0, 0, 0, width, height);
        benchmark::ClobberMemory();
    }
}

// The picture copied into the target through pixman's transformed composite (`ft` maps target to
// picture coordinates), nearest, or bilinear when the benchmark's first argument is not 0.
inline void PixmanTransformedComposite(benchmark::State& state, const ISurfacePtr& picture, const ISurfacePtr& target,
                                       const pixman_f_transform& ft)
{
    pixman_image_t* s = PixmanImage(picture, picture->GetWidth(), picture->GetHeight());
    pixman_image_t* d = PixmanImage(target, target->GetWidth(), target->GetHeight());
    pixman_transform_t t;
    pixman_transform_from_pixman_f_transform(&t, &ft);
    pixman_image_set_transform(s, &t);
    pixman_image_set_filter(s, state.range(0) ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    PixmanCompositeEachIteration(state, PIXMAN_OP_SRC, s, nullptr, d, target->GetWidth(), target->GetHeight());
    pixman_image_unref(s);
    pixman_image_unref(d);
}
