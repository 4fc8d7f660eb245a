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
    // The mask (made once, from the owner's engine) sized to the widget, alpha channel off.
    void Refresh() override;
    // Refreshes first when there is no mask or the widget's size changed; without a mask nothing is drawn.
    void Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y) override;
    bool HasPlainFrame() const override { return typeid(*this) == typeid(TRectWidget); }

    // A different colour raises the visual-change flag.
    void SetColor(TRGBQuad value);
    TRGBQuad GetColor() const { return m_color; }

private:
    ISurfacePtr m_mask;  // the fill's mask, alpha channel off
    // The widget's size the mask was made for (a refused size leaves the mask empty).
    std::int32_t m_maskWidth = 0;
    std::int32_t m_maskHeight = 0;
    bool m_refusedSize = false;
    TRGBQuad m_color;
};
