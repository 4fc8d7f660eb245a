// TTrackBarControl ("TrackBarControl"): a slider over [min, max] snapped to the frequency. The
// child "image_slider" is dragged along the bar (or down a vertical one) or moved by keys; every
// change of position reports event 3; the release plays the click sound.
#pragma once

#include <cstdint>
#include <string>

#include "widgets/controls/ControlWidget.h"

class TTrackBarControl : public TControlWidget {
public:
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    TVariant GetPropertyValue(const std::string& name) override;
    void SetPropertyValue(const std::string& name, const TVariant& value) override;
    void Init(const IWidgetOwnerPtr& owner) override;
    void Done() override;
    // Only while visible and enabled.
    bool GetTabStop() override;
    bool ProcessKeyboard(std::uint32_t kind, std::uint32_t key, std::uint32_t modifiers) override;
    bool OnMouseMove(TPoint point, std::int32_t shift) override;
    // Only a left press on the slider; the enabled switch is not consulted.
    bool OnMouseDown(TPoint point, std::int32_t shift, TMouseButton button) override;
    bool OnMouseUp(TPoint point, std::int32_t shift, TMouseButton button) override;

    std::int32_t GetPosition() const { return m_position; }
    // Clamped to [min, max], else snapped to the frequency (the snapped value is not clamped
    // again); places the slider and reports a change.
    void SetPosition(std::int32_t value);
    std::int32_t GetMin() const { return m_min; }
    std::int32_t GetMax() const { return m_max; }
    std::int32_t GetFrequency() const { return m_frequency; }
    // Below 1 becomes 1.
    void SetFrequency(std::int32_t value) { m_frequency = value < 1 ? 1 : value; }
    bool GetVertical() const { return m_vertical; }
    void SetVertical(bool value) { m_vertical = value; }
    // The slider's idle or held picture.
    void UpdateVisualWidgets();

private:
    // Along the bar's axis: the point's coordinate, the bar's start and length, the slider's
    // offset and length.
    std::int32_t Coordinate(TPoint point) const { return m_vertical ? point.Y : point.X; }
    double BarStart();
    std::int32_t BarLength() const { return m_vertical ? m_height : m_width; }
    double SliderOffset() const;
    std::int32_t SliderLength() const;
    void SetSliderOffset(double value);
    std::int32_t Snap(double value) const;

    std::int32_t m_grabOffset = 0;
    std::int32_t m_min = 0;
    std::int32_t m_max = 0;
    std::int32_t m_position = 0;
    std::int32_t m_frequency = 1;
    IWidgetPtr m_slider;
    bool m_vertical = false;
};
