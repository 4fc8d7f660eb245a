/*
 * Splits an anchor into whole pixels and a quantised remainder, and paints the inner image
 * resampled at that remainder. The anchor setters run TruncAnchor, which stores the remainder and
 * requests a repaint when it changes; PaintSmoothMove then reads it. With caching on, pictures are
 * kept under the remainder's step index, so a new step or inner image has to empty the store.
 */
#include "widgets/transform/SmoothMoveWidget.h"

#include <algorithm>
#include <cmath>

#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"

using namespace EngineGeneralClasses;

namespace {

// Equals the initial m_samplingStep in the header, and the two must stay equal; it allows the
// remainders 0, 0.25, 0.5 and 0.75.
constexpr double kDefaultSamplingStep = 0.25;

}  // namespace

const TWidgetAttributes& TSmoothMoveWidget::AttributeList()
{
    using W = TSmoothMoveWidget;
    // Every error of a property write is swallowed, also of the names passed on to the base kinds.
    static const TWidgetAttributes list(&TTransformWidget::AttributeList(), {
        // The anchors loaded before are placed again with the step.
        TAttribute<W, double>("sampling_step").Field(&W::m_samplingStep).Default(kDefaultSamplingStep)
            .Loads([](W& w, double v) {
                w.SetSamplingStep(v);
                // SetSamplingStep leaves the stored fractions alone, so the anchors are set after
                // it to be split with the new step.
                w.SetAnchorLeft(w.m_anchorLeft);
                w.SetAnchorTop(w.m_anchorTop);
            })
            .Saved(ESaved::WhenChanged).Property(&W::GetSamplingStep, &W::SetSamplingStep),
        TAttribute<W, bool>("caching").Field(&W::m_caching).Loads(&W::SetCaching).Saved(ESaved::WhenChanged)
            .Property(&W::GetCaching).WritesVariant([](W& w, const TVariant& v) { w.SetCaching(v.AsBoolean()); }),
        // Read with the sub-pixel fraction.
        TAttribute<W, double>("anchor_left")
            .Property([](W& w) { return w.GetAnchorLeft() + w.GetFractionX(); }, &W::SetAnchorLeft),
        TAttribute<W, double>("anchor_top")
            .Property([](W& w) { return w.GetAnchorTop() + w.GetFractionY(); }, &W::SetAnchorTop),
    }, EWriteErrors::Swallowed);
    return list;
}

void TSmoothMoveWidget::DoLoad(const IHierStoragePtr& storage)
{
    TTransformWidget::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TSmoothMoveWidget::DoSave(const IHierStoragePtr& storage)
{
    TTransformWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

void TSmoothMoveWidget::SetAnchorLeft(double value)
{
    TTransformWidget::SetAnchorLeft(TruncAnchor(value, m_fractionX));
}

void TSmoothMoveWidget::SetAnchorTop(double value)
{
    TTransformWidget::SetAnchorTop(TruncAnchor(value, m_fractionY));
}

std::int32_t TSmoothMoveWidget::GetWidth()
{
    // A picture shifted by part of a pixel touches one more column: 30 pixels at 0.5 cover 31. The
    // extra one is counted at remainder 0 too, so moving never changes the size.
    return m_widget ? InnerWidth() + 1 : 0;
}

std::int32_t TSmoothMoveWidget::GetHeight()
{
    return m_widget ? InnerHeight() + 1 : 0;
}

double TSmoothMoveWidget::SubsampleShift(double value) const
{
    if (m_samplingStep == 0)
        return value;
    return std::trunc(value / m_samplingStep) * m_samplingStep;
}

std::int32_t TSmoothMoveWidget::SubsampleShiftIndex(double value) const
{
    if (m_samplingStep == 0)
        return -1;
    return TruncSaturate32(value / m_samplingStep);
}

void TSmoothMoveWidget::SetSamplingStep(double value)
{
    // Not a number counts as 0: exact remainders.
    m_samplingStep = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
    RecreateCacheSurfaces();
}

void TSmoothMoveWidget::SetCaching(bool value)
{
    if (value == m_caching)
        return;
    m_caching = value;
    RecreateCacheSurfaces();
}

void TSmoothMoveWidget::RecreateCacheSurfaces()
{
    m_subSamples.clear();
    // A step of 0.25 gives 4 remainders per axis. A step of 0 gives index -1, which the maximum
    // turns into 0, so nothing is kept.
    m_cacheCount = m_caching ? std::max(SubsampleShiftIndex(1.0), 0) : 0;
}

void TSmoothMoveWidget::InnerWidgetChanged()
{
    TTransformWidget::InnerWidgetChanged();
    // Kept pictures show the former inner image. With caching off there are none to drop, as
    // SetCaching has already emptied the store.
    if (m_caching)
        RecreateCacheSurfaces();
}

double TSmoothMoveWidget::TruncAnchor(double value, double& fraction)
{
    // The floor keeps the remainder from going negative: with step 0.25, 10.6 splits into 10 and
    // 0.5, and -1.25 into -2 and 0.75.
    const double whole = std::floor(value);
    const double shift = SubsampleShift(value - whole);
    if (shift != fraction) {
        m_needToRepaint = true;
        SetGeometryChanged();
        fraction = shift;
    }
    return whole;
}

void TSmoothMoveWidget::PaintInternalWidget()
{
    PaintSmoothMove();
}

void TSmoothMoveWidget::PaintSmoothMove()
{
    if (!m_widget || !m_cache)
        return;
    const std::int32_t ix = SubsampleShiftIndex(m_fractionX), iy = SubsampleShiftIndex(m_fractionY);
    // When the step does not divide 1, the last remainder has no slot: step 0.4 gives a count of
    // 2, but 0.9 has index 2 and is resampled at each paint below.
    if (m_caching && m_cacheCount > ix && m_cacheCount > iy && ix >= 0 && iy >= 0) {
        ISurfacePtr& kept = m_subSamples[{ix, iy}];
        if (!kept) {
            kept = NewSurface(m_cache->GetWidth(), m_cache->GetHeight());
            ISurfacePtr image = InnerImage();
            if (!kept || !image) {
                // The lookup has already inserted an empty entry, which would count as a kept
                // picture. Erasing it ends the life of the reference, so nothing may use it
                // afterwards.
                m_subSamples.erase({ix, iy});
                return;
            }
            kept->SmoothCopyRect(image, m_fractionX, m_fractionY);
            ++m_resampleCount;
        }
        const TRect all = Rect(0, 0, kept->GetWidth(), kept->GetHeight());
        m_cache->CopyRect(kept, all, all, 255, bm_BltFast);
        return;
    }
    if (ISurfacePtr image = InnerImage()) {
        m_cache->SmoothCopyRect(image, m_fractionX, m_fractionY);
        ++m_resampleCount;
    }
}
