// TMonteCarloParticleSystem ("montecarlo_particle_system"): the stochastic system with particles
// born on the opaque pixels of another widget's picture, handed over at run time through the
// property "widget". Each particle starts with the alpha of its pixel; motion, fading and drawing
// are the stochastic system's.
#pragma once

#include "effects/particles/StochasticParticleSystem.h"

class TMonteCarloParticleSystem : public TStochasticParticleSystem {
public:
    // "widget" takes the picture and bounds of a widget.
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    // The source picture is let go, then the group's Done.
    void Done() override;

    // Takes the widget's picture and bound rectangle once; nothing for an empty widget.
    void SetSourceWidget(const IWidgetPtr& widget);
    const ISurfacePtr& GetSourceImage() const { return m_sourceImage; }
    const TRect& GetSourceRect() const { return m_sourceRect; }

protected:
    // Up to eight samples of the source for a pixel of alpha 20 or more; nothing without one.
    bool CreateParticle(TParticle& particle) override;

private:
    ISurfacePtr m_sourceImage;
    TRect m_sourceRect;
};
