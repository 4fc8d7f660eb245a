/*
 * Makes the child widgets of the objects panel and its hover label from the panel's factories, and
 * calls the manager each frame before the children update. Items pass through a parameter
 * collection into one common path that replaces a child of the same name. The hover label lives
 * outside the panel, in a group of its own, and is replaced whole whenever a new one is made.
 */
#include "level/ItemListPanelWidget.h"

#include "foundation/core/Rounding.h"
#include "foundation/core/Variant.h"
#include "foundation/objects/Params.h"
#include "widgets/core/WidgetRoutines.h"

namespace {

// A null group, or one without a child list, is left alone.
void RemoveDeadChildren(const IWidgetPtr& group)
{
    if (const IWidgetCollectionPtr children = group ? group->GetWidgets() : nullptr)
        children->RemoveDeadWidgets();
}

}  // namespace

IWidgetPtr TItemListPanelWidget::CreateItemWidget(const std::string& name, const std::string& itemSource,
                                                  std::int32_t left, std::int32_t top, std::int32_t width,
                                                  std::int32_t height, const std::string& factoryName)
{
    if (factoryName.empty())
        return nullptr;
    const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
    params->Replace("name", TVariant(name));
    params->Replace("item_source", TVariant(itemSource));
    params->Replace("left", TVariant(left));
    params->Replace("top", TVariant(top));
    params->Replace("width", TVariant(width));
    params->Replace("height", TVariant(height));
    return CreateAndAddWidget(factoryName, params);
}

IWidgetPtr TItemListPanelWidget::CreateAndAddWidget(const std::string& factoryName, const IParamCollectionPtr& params)
{
    const IWidgetPtr widget = CreateWidget(factoryName, params);
    if (!widget)
        return nullptr;
    const IWidgetCollectionPtr children = GetWidgets();
    if (!children)
        return widget;
    // The name is a path; what it names outside the panel (the panel itself, "..") is no namesake.
    const IWidgetPtr namesake = GetWidget(widget->GetName());
    // The lookup ran before the new widget was added, so it cannot have returned that widget
    // itself.
    if (namesake && Inside(namesake)) {
        namesake->SetDead(true);
        children->RemoveDeadWidgets();
    }
    children->Add(widget);
    return widget;
}

bool TItemListPanelWidget::Inside(const IWidgetPtr& widget)
{
    // Both sides are compared as IWidgetOwner pointers, because the address of one object can
    // differ between its bases. The climb starts at the widget's owner, so the panel does not
    // count as inside itself.
    const IWidgetOwner* self = this;
    for (IWidgetOwnerPtr owner = widget->GetOwner(); owner;) {
        if (owner.get() == self)
            return true;
        const IWidgetPtr group = Supports<IWidget>(owner);
        owner = group ? group->GetOwner() : nullptr;
    }
    return false;
}

IWidgetPtr TItemListPanelWidget::LabelGroup()
{
    return GetWidget("../../item_labels");
}

bool TItemListPanelWidget::CreateItemNameWidget(const std::string& factoryName, const IParamCollectionPtr& params)
{
    const IWidgetPtr labels = LabelGroup();
    // The old label goes first, so no stale name stays up when the factory makes nothing.
    if (m_itemNameWidget)
        m_itemNameWidget->SetDead(true);
    RemoveDeadChildren(labels);
    m_itemNameWidget = CreateWidget(factoryName, params);
    const IWidgetCollectionPtr children = labels ? labels->GetWidgets() : nullptr;
    if (!m_itemNameWidget || !children)
        return false;
    const IWidgetPtr label = m_itemNameWidget;
    children->Add(label);
    const std::int32_t w = RoundHalfEven32(WidgetRoutines::DoubleProperty(label->GetWidget("text"), "textwidth", 0.0));
    const double leftWidth = WidgetRoutines::DoubleProperty(label->GetWidget("left"), "width", 0.0);
    // For a text 101 wide and a left piece 10 wide: middle_width 102, middle_x -50.5, right_x 50.5
    // and left_x -59.5. The label is thus centred on its own origin.
    label->SetPropertyValue("middle_width", TVariant(AddSaturate32(w, 1)));
    label->SetPropertyValue("middle_x", TVariant(-w / 2.0));
    label->SetPropertyValue("right_x", TVariant(w / 2.0));
    label->SetPropertyValue("left_x", TVariant(-w / 2.0 - leftWidth + 1.0));
    return true;
}

void TItemListPanelWidget::RemoveItemNameWidget()
{
    if (!m_itemNameWidget)
        return;
    // The member keeps the dead label, so a repeated call only marks the same widget again.
    m_itemNameWidget->SetDead(true);
    RemoveDeadChildren(LabelGroup());
}

void TItemListPanelWidget::Update(std::int32_t dt)
{
    // A counted copy: the manager may be replaced during its own call.
    if (const IPanelManagerPtr manager = m_manager)
        manager->CheckForNewAnimationNeeded();
    TVisualGroupWidget::Update(dt);
}

void TItemListPanelWidget::Done()
{
    m_itemNameWidget.reset();
    m_manager.reset();
    TVisualGroupWidget::Done();
}
