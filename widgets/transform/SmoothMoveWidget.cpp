#include "widgets/transform/SmoothMoveWidget.h"

#include <algorithm>
#include <cmath>

#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"

using namespace EngineGeneralClasses;

namespace {

constexpr double kDefaultSamplingStep = 0.25;

const TPropertyTable<TSmoothMoveWidget>& SmoothMoveProperties()
{
    using W = TSmoothMoveWidget;
    static const TPropertyTable<W> table{
        {"anchor_left", [](W& w) { return TVariant(w.GetAnchorLeft() + w.GetFractionX()); },
         [](W& w, const TVariant& v) { w.SetAnchorLeft(VarToFloat(v)); }},
        {"anchor_top", [](W& w) { return TVariant(w.GetAnchorTop() + w.GetFractionY()); },
         [](W& w, const TVariant& v) { w.SetAnchorTop(VarToFloat(v)); }},
        {"sampling_step", [](W& w) { return TVariant(w.GetSamplingStep()); },
         [](W& w, const TVariant& v) { w.SetSamplingStep(VarToFloat(v)); }},
        {"caching", [](W& w) { return TVariant(w.GetCaching()); },
         [](W& w, const TVariant& v) { w.SetCaching(v.AsBoolean()); }},
    };
    return table;
}

}  // namespace

void TSmoothMoveWidget::DoLoad(const IHierStoragePtr& storage)
{
    TTransformWidget::DoLoad(storage);
    if (!storage)
        return;
    SetSamplingStep(GetFloatAttr(storage, "sampling_step", kDefaultSamplingStep));
    SetAnchorLeft(m_anchorLeft);
    SetAnchorTop(m_anchorTop);
    SetCaching(GetBoolAttr(storage, "caching", false));
}

void TSmoothMoveWidget::DoSave(const IHierStoragePtr& storage)
{
    TTransformWidget::DoSave(storage);
    if (!storage)
        return;
    PutFloatAttr(storage, "sampling_step", m_samplingStep, m_samplingStep != kDefaultSamplingStep);
    PutBoolAttr(storage, "caching", m_caching, m_caching);
}

TVariant TSmoothMoveWidget::GetPropertyValue(const std::string& name)
{
    TVariant value;
    if (SmoothMoveProperties().Read(*this, name, value))
        return value;
    return TTransformWidget::GetPropertyValue(name);
}

void TSmoothMoveWidget::SetPropertyValue(const std::string& name, const TVariant& value)
{
    if (!SmoothMoveProperties().Write(*this, name, value))
        TTransformWidget::SetPropertyValue(name, value);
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
    m_cacheCount = m_caching ? std::max(SubsampleShiftIndex(1.0), 0) : 0;
}

void TSmoothMoveWidget::InnerWidgetChanged()
{
    TTransformWidget::InnerWidgetChanged();
    if (m_caching)
        RecreateCacheSurfaces();
}

double TSmoothMoveWidget::TruncAnchor(double value, double& fraction)
{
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
    if (m_caching && m_cacheCount > ix && m_cacheCount > iy && ix >= 0 && iy >= 0) {
        ISurfacePtr& kept = m_subSamples[{ix, iy}];
        if (!kept) {
            kept = NewSurface(m_cache->GetWidth(), m_cache->GetHeight());
            ISurfacePtr image = m_widget->GetImage();
            if (!kept || !image) {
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
    if (ISurfacePtr image = m_widget->GetImage()) {
        m_cache->SmoothCopyRect(image, m_fractionX, m_fractionY);
        ++m_resampleCount;
    }
}
