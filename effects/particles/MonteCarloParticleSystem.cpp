/*
 * Gives birth to particles on the visible pixels of a picture taken from another widget.
 * SetSourceWidget stores picture and rectangle together, CreateParticle samples them at random
 * points, and Done lets the picture go, after which no particle is born here until a source is set
 * again.
 */
#include "effects/particles/MonteCarloParticleSystem.h"

#include <algorithm>

#include "foundation/core/Diagnostics.h"
#include "foundation/core/Error.h"
#include "foundation/core/Random.h"

namespace {

constexpr int kSampleTries = 8;
constexpr std::uint8_t kOpaqueAlpha = 20;

}  // namespace

const TWidgetAttributes& TMonteCarloParticleSystem::AttributeList()
{
    using W = TMonteCarloParticleSystem;
    // Every error of a property write is swallowed, also of the names passed on to the base kinds.
    static const TWidgetAttributes list(&TStochasticParticleSystem::AttributeList(), {
        // Takes the picture and bounds of a widget; anything else leaves the previous source in place.
        TPropertyEntry<W>{"widget", nullptr,
                          [](W& w, const TVariant& v) {
                              if (IWidgetPtr widget = VarSupports<IWidget>(v))
                                  w.SetSourceWidget(widget);
                          }},
    }, EWriteErrors::Swallowed);
    return list;
}

void TMonteCarloParticleSystem::SetSourceWidget(const IWidgetPtr& widget)
{
    if (!widget)
        return;
    widget->GetBoundRect(m_sourceRect);
    m_sourceImage = widget->GetImage();
}

void TMonteCarloParticleSystem::Done()
{
    m_sourceImage.reset();
    TStochasticParticleSystem::Done();
}

bool TMonteCarloParticleSystem::CreateParticle(TParticle& record)
{
    if (!m_sourceImage)
        return false;
    std::int32_t rx = 0;
    std::int32_t ry = 0;
    TRGBQuad pixel;
    bool found = false;
    // The first hit ends the search. If a quarter of the pixels qualify and the draws are even,
    // all eight tries miss in about one call in ten (0.75 to the 8th), and that call yields no
    // particle.
    for (int i = 0; i < kSampleTries && !found; ++i) {
        rx = Random(SpanOf(m_sourceRect.Left, m_sourceRect.Right));
        ry = Random(SpanOf(m_sourceRect.Top, m_sourceRect.Bottom));
        pixel = m_sourceImage->GetPixel(rx, ry);
        found = pixel.rgbAlpha >= kOpaqueAlpha;
    }
    if (!found)
        return false;
    auto& particle = static_cast<TStochasticParticle&>(record);
    particle.StartX = m_sourceRect.Left + rx;
    particle.StartY = m_sourceRect.Top + ry;
    particle.X = particle.StartX;
    particle.Y = particle.StartY;
    particle.Age = 0;
    DrawMotionAndColor(particle);
    // Written after DrawMotionAndColor so that the pixel's alpha stands whatever that call set.
    // The clamp keeps the difference within a byte: alpha 30 less a draw of 50 gives 0, not 236.
    particle.StartColor.rgbAlpha =
        static_cast<std::uint8_t>(std::clamp(pixel.rgbAlpha - Random(m_alfaVariation), 0, 255));
    particle.Color = particle.StartColor;
    return true;
}
