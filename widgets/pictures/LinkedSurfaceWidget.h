// TLinkedSurfaceWidget ("linked_surface_widget"): a surface widget that takes, at every update,
// the current look of the widget its "linked_widget_name" path finds (itself for an empty path),
// so it shows a live copy of another part of the screen. A missing widget keeps the last picture.
#pragma once

#include <string>

#include "widgets/pictures/SurfaceWidget.h"

class TLinkedSurfaceWidget : public TSurfaceWidget {
public:
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Update(std::int32_t dt) override;

    const std::string& GetLinkedWidgetName() const { return m_linkedWidgetName; }
    void SetLinkedWidgetName(const std::string& value) { m_linkedWidgetName = value; }

private:
    std::string m_linkedWidgetName;
};
