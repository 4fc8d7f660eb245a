// TMaskedSurfaceWidget ("masked_widget") shows its inner widget only where the image resource
// named by "resourcename" has any opacity (the mask's alpha is a switch, not a weight). The
// resource is looked up at every repaint: a missing one, or one that is no image, shows nothing.
#pragma once

#include <string>

#include "widgets/transform/TransformWidget.h"

class TMaskedSurfaceWidget : public TTransformWidget {
public:
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    std::int32_t GetWidth() override { return InnerWidth(); }
    std::int32_t GetHeight() override { return InnerHeight(); }

    const std::string& GetResourceName() const { return m_resourceName; }

protected:
    void PaintInternalWidget() override;

private:
    std::string m_resourceName;
};
