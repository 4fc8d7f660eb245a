// TLinkedSurfaceWidget ("linked_surface_widget"): a surface widget that takes, at every update,
// the current look of the widget its "linked_widget_name" path finds (itself for an empty path),
// so it shows a live copy of another part of the screen. A missing widget keeps the last picture.
// The path is followed again only when it changed, when the widget was attached anew, when the
// widget found has left its owner (or is gone), or while it finds nothing.
#pragma once

#include <memory>
#include <string>

#include "widgets/pictures/SurfaceWidget.h"

class TLinkedSurfaceWidget : public TSurfaceWidget {
public:
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Update(std::int32_t dt) override;
    void Init(const IWidgetOwnerPtr& owner) override;
    void Done() override;

    const std::string& GetLinkedWidgetName() const { return m_linkedWidgetName; }
    void SetLinkedWidgetName(const std::string& value) { m_linkedWidgetName = value; }

private:
    // The widget the path finds, from the last search while it still holds.
    IWidgetPtr LinkedWidget();

    std::string m_linkedWidgetName;
    bool m_searched = false;         // a search was made for m_searchedName
    std::string m_searchedName;
    std::weak_ptr<IWidget> m_found;  // never owns: the tree does
    ISurfacePtr m_spare;             // the picture shown before the current one, painted next
};
