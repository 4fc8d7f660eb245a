// TStochasticParticleSystem ("stochastic_particle_system"): particles born at random points of a
// disc round the emission centre, flying straight at a random speed and angle, falling under a
// random gravity and fading from a start colour to the end colour over a random lifetime. Each is
// painted as a patch of its colour cut out by the alpha of the first child's picture.
#pragma once

#include <cstdint>

#include "effects/particles/ParticleSystem.h"

struct TStochasticParticle : TParticle {
    std::int32_t StartX = 0;
    std::int32_t StartY = 0;
    std::int32_t Lifetime = 0;
    std::int32_t Age = 0;
    std::int32_t Speed = 0;
    std::int32_t Direction = 0;  // degrees; 90 points down the screen
    TRGBQuad StartColor;
    TRGBQuad Color;
    std::int32_t Gravity = 0;
    // The direction's cosine and sine, fixed at birth.
    double CosDirection = 1.0;
    double SinDirection = 0.0;
};

class TStochasticParticleSystem : public TParticleSystem {
public:
    TStochasticParticleSystem() { m_particles.SetRecord<TStochasticParticle>(); }

    void DoLoad(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    // The base's update, then the bounds of the particles as the first child's size gives them.
    void Update(std::int32_t dt) override;

    std::int32_t GetDirection() const { return m_direction; }
    void SetDirection(std::int32_t value) { m_direction = value; }
    std::int32_t GetSpread() const { return m_spread; }
    void SetSpread(std::int32_t value) { m_spread = value; }
    std::int32_t GetSpeedMin() const { return m_speedMin; }
    void SetSpeedMin(std::int32_t value) { m_speedMin = value; }
    std::int32_t GetSpeedMax() const { return m_speedMax; }
    void SetSpeedMax(std::int32_t value) { m_speedMax = value; }
    std::int32_t GetLifetimeMin() const { return m_lifetimeMin; }
    void SetLifetimeMin(std::int32_t value) { m_lifetimeMin = value; }
    std::int32_t GetLifetimeMax() const { return m_lifetimeMax; }
    void SetLifetimeMax(std::int32_t value) { m_lifetimeMax = value; }
    std::int32_t GetGravityMin() const { return m_gravityMin; }
    void SetGravityMin(std::int32_t value) { m_gravityMin = value; }
    std::int32_t GetGravityMax() const { return m_gravityMax; }
    void SetGravityMax(std::int32_t value) { m_gravityMax = value; }
    TRGBQuad GetColorStart() const { return m_colorStart; }
    TRGBQuad GetColorEnd() const { return m_colorEnd; }
    TBlendingMode GetBlendingMode() const { return m_blendingMode; }

protected:
    bool CreateParticle(TParticle& particle) override;
    void PutParticleToImage(const ISurfacePtr& surface, std::int32_t x, std::int32_t y,
                            const TParticle& particle) override;
    void UpdateParticle(TParticle& particle, std::int32_t dt) override;
    void RemoveDeadParticles() override;
    void GenerateNewParticles(std::int32_t dt) override;
    // The first child's picture, taken for one draw, so a changing child is followed.
    void BeginDraw() override;
    void EndDraw() override;

    // Lifetime, speed, direction, gravity and the red, green and blue of the start colour, drawn
    // in that order.
    void DrawMotionAndColor(TStochasticParticle& particle);

    // The first child's picture, kept and painted again at each draw.
    ISurfacePtr m_particleImage;
    bool m_imageDrawn = false;
    TBlendingMode m_blendingMode = bm_Normal;
    std::int32_t m_direction = 0;
    std::int32_t m_spread = 360;
    std::int32_t m_speedMin = 10;
    std::int32_t m_speedMax = 100;
    std::int32_t m_lifetimeMin = 1000;
    std::int32_t m_lifetimeMax = 5000;
    TRGBQuad m_colorStart{0xFF, 0xFF, 0xFF, 0xFF};
    TRGBQuad m_colorEnd{0x00, 0x00, 0x00, 0xFF};
    std::int32_t m_colorVariation = 0;
    std::int32_t m_alfaVariation = 0;
    std::int32_t m_gravityMin = 0;
    std::int32_t m_gravityMax = 0;
};

// The difference b - a kept inside 32 bits.
std::int32_t SpanOf(std::int32_t a, std::int32_t b);
// start + rounded(lean), stored as 8 bits (the low 8 bits of the sum).
std::uint8_t ChannelOf(std::uint8_t start, double lean);
