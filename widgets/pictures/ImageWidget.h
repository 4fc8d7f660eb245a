// TImageWidget ("image_widget"): a rectangle cut out of an image resource, copied with a blending
// mode and the widget's transparency or painted as a one-colour silhouette, and hit where its
// pixels have any alpha. The most common leaf of a tree and the base of the text and animation kinds.
#pragma once

#include <typeinfo>

#include <cstdint>
#include <optional>

#include "engine/Surface.h"
#include "widgets/resources/ResourceWidget.h"

class TImageWidget : public TResourceWidget {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();

    // The cut-out at (x, y); nothing while the resource or its picture is missing.
    void Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y) override;
    bool HasPlainFrame() const override { return typeid(*this) == typeid(TImageWidget); }
    // The rectangle test, then the resource's pixel under the point must have alpha; without a
    // picture the rectangle alone decides.
    bool CheckPointInWidget(TPoint point, bool ignoreVisibility) override;
    // The cut-out keeps its left and top and takes the new size.
    void SetWidth(std::int32_t value) override;
    void SetHeight(std::int32_t value) override;

    // Each raises the visual-change flag when the value differs.
    void SetBlendingMode(TBlendingMode value);
    void SetDrawMode(TDrawMode value);
    void SetFillColor(TRGBQuad value);
    // A different name, left or top raises the visual-change flag.
    void SetResourceName(const std::string& value);
    void SetResourceLeft(std::int32_t value);
    void SetResourceTop(std::int32_t value);

    TBlendingMode GetBlendingMode() const { return m_blendingMode; }
    TDrawMode GetDrawMode() const { return m_drawMode; }
    TRGBQuad GetFillColor() const { return m_fillColor; }
    const TRect& GetSourceRect() const { return m_sourceRect; }

protected:
    TRect m_sourceRect;  // right and bottom follow left + width and top + height
    TRGBQuad m_fillColor;
    TDrawMode m_drawMode = dm_CopyRect;
    TBlendingMode m_blendingMode = bm_Normal;

private:
    // A named picture that cannot be drawn is said once, until it can be drawn again.
};
