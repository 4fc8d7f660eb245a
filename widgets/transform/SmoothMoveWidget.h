// TSmoothMoveWidget ("smooth_move_widget") lets its inner widget stand at fractional positions:
// the anchor keeps the whole pixels (the floor) and the remainder, quantised to "sampling_step",
// is baked into the cached picture by resampling the inner widget's image. With "caching" each
// quantised remainder's picture is kept and reused until the step, the switch or the inner
// widget changes. The widget is one pixel wider and higher than its inner widget.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "widgets/transform/TransformWidget.h"

class TSmoothMoveWidget : public TTransformWidget {
public:
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    // The whole pixels go to the anchor, the quantised remainder to the fraction.
    void SetAnchorLeft(double value) override;
    void SetAnchorTop(double value) override;
    std::int32_t GetWidth() override;
    std::int32_t GetHeight() override;

    // The step clamped to [0, 1] (0 keeps exact remainders and caches nothing).
    void SetSamplingStep(double value);
    double GetSamplingStep() const { return m_samplingStep; }
    void SetCaching(bool value);
    bool GetCaching() const { return m_caching; }
    double GetFractionX() const { return m_fractionX; }
    double GetFractionY() const { return m_fractionY; }
    std::int32_t GetCacheCount() const { return m_cacheCount; }
    // Pictures kept for remainders, and how many resamplings of the inner image were made (for tests).
    std::size_t GetKeptPictureCount() const { return m_subSamples.size(); }
    std::int32_t GetResampleCount() const { return m_resampleCount; }

    // v quantised to the step (v itself when the step is 0).
    double SubsampleShift(double value) const;
    // The index of a quantised remainder; -1 when the step is 0.
    std::int32_t SubsampleShiftIndex(double value) const;

protected:
    void PaintInternalWidget() override;
    void InnerWidgetChanged() override;

    // The floor of value; a changed quantised remainder goes to `fraction` and repaints.
    double TruncAnchor(double value, double& fraction);
    // Drops the kept pictures and works out how many remainders per axis get one.
    void RecreateCacheSurfaces();
    // The sub-pixel painting: the inner widget's image at the remainders.
    void PaintSmoothMove();

    double m_fractionX = 0.0;
    double m_fractionY = 0.0;
    double m_samplingStep = 0.25;
    bool m_caching = false;
    std::int32_t m_cacheCount = 0;
    // Kept pictures by (index of fraction x, index of fraction y): only those made take memory.
    std::map<std::pair<std::int32_t, std::int32_t>, ISurfacePtr> m_subSamples;
    std::int32_t m_resampleCount = 0;
};
