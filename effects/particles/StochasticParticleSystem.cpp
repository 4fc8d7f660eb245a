/*
 * Emits, moves, fades and draws particles that follow closed-form paths from values drawn at
 * random at birth. The base Update drives each step: it ages the particles through UpdateParticle,
 * drops those past their lifetime, then emits new ones, after which the bounding rectangle is
 * rebuilt here. The group's first child gives the picture and its size; without one nothing is
 * drawn and the bounds stay empty. Drawing needs BeginDraw, PutParticleToImage and EndDraw in that
 * order, because they share one repainted image and a flag saying it is usable.
 */
#include "effects/particles/StochasticParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/core/Random.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "widgets/core/WidgetRoutines.h"

using namespace EngineGeneralClasses;

namespace {

constexpr double kDegrees = std::numbers::pi / 180.0;

}  // namespace

// The difference is taken in 64 bits and then clamped, so distant bounds cannot overflow: from
// -2000000000 to 2000000000 gives 2147483647.
std::int32_t SpanOf(std::int32_t a, std::int32_t b)
{
    const std::int64_t span = static_cast<std::int64_t>(b) - a;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(span, INT32_MIN, INT32_MAX));
}

// The channel plus its rounded lean, kept as its low 8 bits; the sum wraps in 64 bits, so a lean
// that a variation from data pushes to the limits cannot overflow.
std::uint8_t ChannelOf(std::uint8_t start, double lean)
{
    // A negative lean works through the same wrap: start 200 with a lean of -50 gives 150.
    return static_cast<std::uint8_t>(static_cast<std::uint64_t>(start) + static_cast<std::uint64_t>(RoundHalfEven(lean)));
}

const TWidgetAttributes& TStochasticParticleSystem::AttributeList()
{
    using W = TStochasticParticleSystem;
    using I = std::int32_t;
    using L = std::uint8_t;
    // Load only: the kind saves nothing of its own. A value written to one of the eight properties
    // that does not convert reaches the writer.
    static const TWidgetAttributes list(&TParticleSystem::AttributeList(), {
        TAttribute<W, I>("direction").Field(&W::m_direction).Property(&W::GetDirection, &W::SetDirection)
            .RaisesConversionErrors(),
        TAttribute<W, I>("spread").Field(&W::m_spread).Default(360).Property(&W::GetSpread, &W::SetSpread)
            .RaisesConversionErrors(),
        TAttribute<W, I>("speed_min").Field(&W::m_speedMin).Default(10).Property(&W::GetSpeedMin, &W::SetSpeedMin)
            .RaisesConversionErrors(),
        TAttribute<W, I>("speed_max").Field(&W::m_speedMax).Default(100).Property(&W::GetSpeedMax, &W::SetSpeedMax)
            .RaisesConversionErrors(),
        TAttribute<W, I>("lifetime_min").Field(&W::m_lifetimeMin).Default(1000)
            .Property(&W::GetLifetimeMin, &W::SetLifetimeMin)
            .RaisesConversionErrors(),
        TAttribute<W, I>("lifetime_max").Field(&W::m_lifetimeMax).Default(5000)
            .Property(&W::GetLifetimeMax, &W::SetLifetimeMax)
            .RaisesConversionErrors(),
        TAttribute<W, I>("gravity_min").Field(&W::m_gravityMin).Property(&W::GetGravityMin, &W::SetGravityMin)
            .RaisesConversionErrors(),
        TAttribute<W, I>("gravity_max").Field(&W::m_gravityMax).Property(&W::GetGravityMax, &W::SetGravityMax)
            .RaisesConversionErrors(),
        TAttribute<W, TRGBQuad>("color_start").Field(&W::m_colorStart).Default(ColorFromARGB(0xFFFFFFFF)),
        TAttribute<W, TRGBQuad>("color_end").Field(&W::m_colorEnd).Default(ColorFromARGB(0xFF000000)),
        // The alphas come only from their own attributes, taken modulo 256.
        TAttribute<W, I>("alfa_start").Default(255)
            .Loads([](W& w, I v) { w.m_colorStart.rgbAlpha = static_cast<L>(v & 0xFF); }),
        TAttribute<W, I>("alfa_end").Default(255)
            .Loads([](W& w, I v) { w.m_colorEnd.rgbAlpha = static_cast<L>(v & 0xFF); }),
        TAttribute<W, I>("color_variation").Field(&W::m_colorVariation),
        TAttribute<W, I>("alfa_variation").Field(&W::m_alfaVariation),
        TAttribute<W, TBlendingMode>("blendingmode").Field(&W::m_blendingMode).Names(BlendingModeNames)
            .Default(bm_Normal),
    });
    return list;
}

void TStochasticParticleSystem::DoLoad(const IHierStoragePtr& storage)
{
    TParticleSystem::DoLoad(storage);
    // The base's DoLoad reads through its own static list, not the virtual Attributes(), so the
    // attributes added here need this call.
    AttributeList().Load(*this, storage);
}

void TStochasticParticleSystem::Update(std::int32_t dt)
{
    // Must come first: it resets the bounds to (-1, -1, -1, -1), which the early returns below
    // leave in place, and its emission adds newborns that the union has to cover.
    TParticleSystem::Update(dt);
    if (m_particles.IsEmpty())
        return;
    IWidgetPtr shape = m_widgets->GetCount() > 0 ? m_widgets->GetItemsI(0) : nullptr;
    if (!shape)
        return;
    const std::int32_t w = shape->GetWidth();
    const std::int32_t h = shape->GetHeight();
    TBoundsUnion bounds;
    for (std::size_t i = 0; i < m_particles.GetCount(); ++i) {
        const TParticle& particle = m_particles[i];
        // Rounded the same way as in PutParticleToImage, so the reported position matches the
        // drawn one.
        const std::int32_t left = RoundHalfEven32(particle.X);
        const std::int32_t top = RoundHalfEven32(particle.Y);
        bounds.Add(TRect{left, top, AddSaturate32(left, w), AddSaturate32(top, h)});
    }
    // Particles live in the system's own coordinates and the bounds in the owner's: a particle at
    // X 12 with a shape 8 wide and the anchor at 100 spans 112 to 120.
    m_particleBounds = bounds.Shifted(RoundHalfEven32(m_anchorLeft), RoundHalfEven32(m_anchorTop));
}

bool TStochasticParticleSystem::CreateParticle(TParticle& record)
{
    // The cast holds only while the pool's records are of type TStochasticParticle.
    auto& particle = static_cast<TStochasticParticle&>(record);
    // A polar offset from the emission point: distance 10 at angle 90 starts the particle 10 below
    // it, as Y grows downwards.
    const std::int32_t angle = Random(360);
    const std::int32_t distance = Random(m_emissionRadius);
    particle.StartX = AddSaturate32(m_emissionX, RoundHalfEven32(distance * std::cos(angle * kDegrees)));
    particle.StartY = AddSaturate32(m_emissionY, RoundHalfEven32(distance * std::sin(angle * kDegrees)));
    particle.X = particle.StartX;
    particle.Y = particle.StartY;
    particle.Age = 0;
    DrawMotionAndColor(particle);
    // Alpha gets a draw of its own, so it varies independently of the colour: from 255 towards 0,
    // a draw of 20 gives a lean of -51 and a starting alpha of 204.
    const double g = Random(m_alfaVariation) / 100.0;
    particle.StartColor.rgbAlpha = ChannelOf(m_colorStart.rgbAlpha, (m_colorEnd.rgbAlpha - m_colorStart.rgbAlpha) * g);
    particle.Color = particle.StartColor;
    return true;
}

void TStochasticParticleSystem::DrawMotionAndColor(TStochasticParticle& particle)
{
    particle.Lifetime = m_lifetimeMin + Random(SpanOf(m_lifetimeMin, m_lifetimeMax));
    particle.Speed = m_speedMin + Random(SpanOf(m_speedMin, m_speedMax));
    // Centres the spread on the direction: direction 90, spread 60 and a draw of 45 give 90 + 45 -
    // 30 = 105 degrees.
    particle.Direction = Saturate32(std::int64_t{m_direction} + Random(m_spread) - m_spread / 2);
    // The two gravity limits are put in order first, so they may be given either way round.
    const std::int32_t gravityLow = std::min(m_gravityMin, m_gravityMax);
    particle.Gravity = gravityLow + Random(SpanOf(gravityLow, std::max(m_gravityMin, m_gravityMax)));
    // One factor serves all three channels, which keeps the starting colour on the line between
    // the two configured colours.
    const double f = Random(m_colorVariation) / 100.0;
    const auto lean = [f](std::uint8_t start, std::uint8_t end) {
        return ChannelOf(start, (end - start) * f);
    };
    particle.StartColor.rgbRed = lean(m_colorStart.rgbRed, m_colorEnd.rgbRed);
    particle.StartColor.rgbGreen = lean(m_colorStart.rgbGreen, m_colorEnd.rgbGreen);
    particle.StartColor.rgbBlue = lean(m_colorStart.rgbBlue, m_colorEnd.rgbBlue);
    // The direction stays fixed after birth, so its sine and cosine are computed once and reused
    // by every UpdateParticle.
    particle.CosDirection = std::cos(particle.Direction * kDegrees);
    particle.SinDirection = std::sin(particle.Direction * kDegrees);
}

void TStochasticParticleSystem::UpdateParticle(TParticle& base, std::int32_t dt)
{
    auto& particle = static_cast<TStochasticParticle&>(base);
    // Position and colour are worked out afresh from the start values and the total age, so
    // rounding does not build up from step to step.
    particle.Age = AddWrapping(particle.Age, dt);
    const double age = particle.Age;
    // Speed is per second and age in milliseconds: speed 100 at age 500 has travelled 50.
    const double travelled = particle.Speed * age / 1000.0;
    particle.X = static_cast<double>(particle.StartX) + RoundHalfEven32(travelled * particle.CosDirection);
    // The second term is half of gravity times seconds squared: gravity 200 at age 1000 adds 100
    // downwards.
    particle.Y = static_cast<double>(particle.StartY) + RoundHalfEven32(travelled * particle.SinDirection) +
                 RoundHalfEven32(particle.Gravity * age * age / 1000000.0 / 2.0);
    // Beyond the lifetime t exceeds 1 and a channel may pass its end value, but the base Update
    // removes such particles before anything is drawn.
    const double t = age / particle.Lifetime;
    const auto fade = [t](std::uint8_t start, std::uint8_t end) {
        return ChannelOf(start, (end - start) * t);
    };
    particle.Color.rgbRed = fade(particle.StartColor.rgbRed, m_colorEnd.rgbRed);
    particle.Color.rgbGreen = fade(particle.StartColor.rgbGreen, m_colorEnd.rgbGreen);
    particle.Color.rgbBlue = fade(particle.StartColor.rgbBlue, m_colorEnd.rgbBlue);
    particle.Color.rgbAlpha = fade(particle.StartColor.rgbAlpha, m_colorEnd.rgbAlpha);
}

void TStochasticParticleSystem::RemoveDeadParticles()
{
    // Stable in creation order: older particles stay under newer ones.
    m_particles.RemoveIf([](const TParticle& p) {
        const auto& particle = static_cast<const TStochasticParticle&>(p);
        // Strictly greater: a particle whose age equals its lifetime survives this step and shows
        // the end colour.
        return particle.Age > particle.Lifetime;
    });
}

void TStochasticParticleSystem::GenerateNewParticles(std::int32_t dt)
{
    const std::int64_t product = static_cast<std::int64_t>(m_emissionCount) * dt;
    const std::int32_t wanted =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(product, INT32_MIN, INT32_MAX));
    // The rate is per second and no fraction is carried to the next call: a count of 30 gives 3
    // particles for 100 ms but none for 16 ms (0.48). A positive "delta_step" makes dt that fixed
    // step.
    const std::int32_t n = RoundHalfEven32(wanted / 1000.0);
    const auto room = static_cast<std::int64_t>(MaxParticles) - static_cast<std::int64_t>(m_particles.GetCount());
    // Stops at the cap on live particles; a negative n or no room left emits nothing.
    for (std::int64_t i = 0; i < std::min<std::int64_t>(n, room); ++i)
        AddParticle();
}

void TStochasticParticleSystem::BeginDraw()
{
    m_imageDrawn = false;
    if (m_widgets->GetCount() > 0) {
        // The child is repainted once per Draw and the image shared by all particles; a null
        // result leaves the flag false, so PutParticleToImage skips them.
        if (IWidgetPtr shape = m_widgets->GetItemsI(0))
            m_imageDrawn = WidgetRoutines::RepaintImage(*shape, m_particleImage) != nullptr;
    }
}

void TStochasticParticleSystem::EndDraw()
{
    // Only the flag is dropped; the image stays in its member and is handed to RepaintImage again
    // at the next BeginDraw.
    m_imageDrawn = false;
}

void TStochasticParticleSystem::PutParticleToImage(const ISurfacePtr& surface, std::int32_t x, std::int32_t y,
                                                   const TParticle& base)
{
    if (!m_imageDrawn || !m_particleImage)
        return;
    const auto& particle = static_cast<const TStochasticParticle&>(base);
    const std::int32_t w = m_particleImage->GetWidth();
    const std::int32_t h = m_particleImage->GetHeight();
    const std::int32_t left = AddSaturate32(x, RoundHalfEven32(particle.X));
    const std::int32_t top = AddSaturate32(y, RoundHalfEven32(particle.Y));
    // The surface needs no check here because Draw calls this only with a non-null one. The target
    // has the image's own size, so the picture is not scaled unless a coordinate saturates.
    surface->FillRect(particle.Color, m_particleImage, TRect{0, 0, w, h},
                      TRect{left, top, AddSaturate32(left, w), AddSaturate32(top, h)},
                      GetTransparentLevel(), m_blendingMode);
}
