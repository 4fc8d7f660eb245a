// TScrollAreaWidget ("scrollarea_widget") is a window of "width" x "height" onto its inner widget,
// which is drawn moved left by "shiftleft" and up by "shifttop"; clicks are shifted back.
#pragma once

#include "widgets/transform/TransformWidget.h"

class TScrollAreaWidget : public TTransformWidget {
public:
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    std::int32_t GetWidth() override { return m_width; }
    std::int32_t GetHeight() override { return m_height; }

    virtual void SetWidth(std::int32_t value);
    virtual void SetHeight(std::int32_t value);
    std::int32_t GetShiftLeft() const { return m_shiftLeft; }
    std::int32_t GetShiftTop() const { return m_shiftTop; }
    void SetShiftLeft(std::int32_t value);
    void SetShiftTop(std::int32_t value);

protected:
    void PaintInternalWidget() override;
    void TransformCoordsIntoInnerWidget(std::int32_t& x, std::int32_t& y) override;

private:
    void Change(std::int32_t& field, std::int32_t value);

    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_shiftTop = 0;
    std::int32_t m_shiftLeft = 0;
};
