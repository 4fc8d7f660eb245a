// TMaskWidget ("mask_widget") shows its inner widget through a mask of its own, fully open when
// made (at the first change of the inner widget or the first subtraction), which callers close
// by subtracting other widgets ("substractFromMask": their opaque pixels, "substractFromMaskRect":
// their whole rectangles) and reopen or close with one level ("fillMaskWithLevel"). Changing the
// mask does not repaint: the picture follows at the next repaint. The mask is never saved.
#pragma once

#include "widgets/transform/TransformWidget.h"

class TMaskWidget : public TTransformWidget {
public:
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    double GetTop() override;
    double GetLeft() override;
    std::int32_t GetWidth() override { return InnerWidth(); }
    std::int32_t GetHeight() override { return InnerHeight(); }
    void ExecuteCommand(std::int32_t code, const std::shared_ptr<IParamCollection>& params) override;

    // Every mask pixel white with that alpha (0 closes the mask, anything else opens it).
    void FillSurfaceWithLevel(std::uint8_t level);
    // Closes the mask where the widget lies over this one: under its opaque pixels, or under its
    // whole rectangle and one more column and row.
    void SubstractFromSurface(const IWidgetPtr& widget, bool asRectangle);
    const ISurfacePtr& GetMask() const { return m_mask; }
    std::int32_t GetAlphaLimit() const { return m_alphaLimit; }
    void SetAlphaLimit(std::int32_t value);

protected:
    void PaintInternalWidget() override;
    void GetPaintCoords(std::int32_t& x, std::int32_t& y) override;
    void InnerWidgetChanged() override;

private:
    // A new mask of that size, fully open; false when no surface can be made.
    bool MakeMask(std::int32_t width, std::int32_t height);

    ISurfacePtr m_mask;
    std::int32_t m_alphaLimit = 0;
};
