// TRectWidget ("rect_widget"): fills its area with one colour, at the colour's alpha combined with
// the widget's transparency.
#pragma once

#include <typeinfo>

#include "engine/Surface.h"
#include "widgets/core/VisualWidget.h"

class TRectWidget : public TSingleWidget {
public:
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    // Never throws: a colour that does not convert is discarded.
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    // Readies the fill at the widget's size: with an owner's engine and a size a surface may have.
    void Refresh() override;
    // Readies the fill first when the size changed; a fill not ready draws nothing.
    void Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y) override;
    bool HasPlainFrame() const override { return typeid(*this) == typeid(TRectWidget); }

    // A different colour raises the visual-change flag.
    void SetColor(TRGBQuad value);
    TRGBQuad GetColor() const { return m_color; }

private:
    // The size the fill was readied at; the fill covers the whole rectangle, so no mask is kept.
    bool m_fillReady = false;
    std::int32_t m_fillWidth = 0;
    std::int32_t m_fillHeight = 0;
    bool m_refusedSize = false;
    TRGBQuad m_color;
};
