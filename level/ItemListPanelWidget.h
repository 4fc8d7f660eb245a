// TItemListPanelWidget ("obj_list_panel"): the objects panel of a level. It holds the level's
// panel manager, makes item widgets, animations and hover labels from its widget factories on the
// manager's behalf, and gives the manager one call per frame (CheckForNewAnimationNeeded) before
// its children are updated.
#pragma once

#include <cstdint>
#include <string>

#include "model/LevelInterfaces.h"
#include "widgets/core/GroupWidget.h"

class TItemListPanelWidget : public TVisualGroupWidget, public virtual IItemListPanelWidget {
public:
    void SetManager(const IPanelManagerPtr& manager) override { m_manager = manager; }
    IPanelManagerPtr GetManager() override { return m_manager; }
    // Nothing for an empty factory name; otherwise CreateAndAddWidget with "name", "item_source",
    // "left", "top", "width" and "height".
    IWidgetPtr CreateItemWidget(const std::string& name, const std::string& itemSource, std::int32_t left,
                                std::int32_t top, std::int32_t width, std::int32_t height,
                                const std::string& factoryName) override;
    // A widget from the panel's factories added to its children; the widget the new name finds as a
    // path inside the panel dies, and the panel's dead children go at once. Without a child list
    // the widget is returned unadded.
    IWidgetPtr CreateAndAddWidget(const std::string& factoryName, const IParamCollectionPtr& params) override;
    // A hover label in the label group "../../item_labels", laid out around the width of its
    // child "text"; false without a label or a label group.
    bool CreateItemNameWidget(const std::string& factoryName, const IParamCollectionPtr& params) override;
    void RemoveItemNameWidget() override;
    IWidgetPtr GetItemNameWidget() const { return m_itemNameWidget; }

    // The manager's frame call, then the group's update.
    void Update(std::int32_t dt) override;
    void Done() override;

private:
    IWidgetPtr LabelGroup();
    // The widget lies below the panel.
    bool Inside(const IWidgetPtr& widget);

    IPanelManagerPtr m_manager;
    IWidgetPtr m_itemNameWidget;
};
