/*
 * Places panel items at positions stored in their objects instead of in a row. The fixed-place
 * layer makes a widget at the panel's origin plus the "spec" anchor, puts it in the next free slot
 * and lets the base count the item. The hidden-parts layer turns a complete object into an
 * outline, which rewrites the state its parts depend on: m_startX, m_startY, m_partsZoom and
 * m_leftShift. The complete object therefore has to be added before its parts, since a part added
 * earlier keeps the old origin and stays unscaled.
 */
#include "level/PanelFixedPlaces.h"

#include <cmath>

#include "foundation/core/Rounding.h"
#include "foundation/core/Variant.h"
#include "level/PanelLayouts.h"
#include "widgets/core/WidgetRoutines.h"

namespace {

// An outline wider than its height by more than this lies.
constexpr std::int32_t LyingMargin = 32;

// The object's location named "spec", if it has one.
ISceneObjectLocationPtr SpecPlace(const ISceneObjectDefPtr& object)
{
    const ISceneObjectLocationCollectionPtr locations = object ? object->GetLocations() : nullptr;
    // The key is checked before the fetch, so an object without a "spec" place gives null and
    // GetItems is asked only for a key that is there.
    if (!locations || locations->IndexByKey("spec") < 0)
        return nullptr;
    return locations->GetItems(TVariant(std::string("spec")));
}

ISceneObjectLocationPtr FirstPlace(const ISceneObjectDefPtr& object)
{
    const ISceneObjectLocationCollectionPtr locations = object ? object->GetLocations() : nullptr;
    if (!locations || locations->GetCount() < 1)
        return nullptr;
    return locations->GetItems(TVariant(std::int32_t(0)));
}

}  // namespace

// --- Fixed places ------------------------------------------------------------------------

void TFixedPlacedItemsPanelManager::Init(const IGameManagersOwnerPtr& owner, std::int32_t itemCapacity)
{
    TAbstractPanelManager::Init(owner, itemCapacity);
    m_interval = 0;
    m_visibleWidth = 0;
    m_addType = iat_Replace;
}

IWidgetPtr TFixedPlacedItemsPanelManager::CreateNewItemWidget(const ISceneObjectDefPtr& object, std::int32_t left,
                                                              std::int32_t top)
{
    const IWidgetPtr widget = TAbstractPanelManager::CreateNewItemWidget(object, left, top);
    if (widget) {
        ShowObjectRect(widget, "inner_widget", object);
        widget->SetPropertyValue("centerx", TVariant(object->GetCenterX()));
        widget->SetPropertyValue("centery", TVariant(object->GetCenterY()));
    }
    return widget;
}

void TFixedPlacedItemsPanelManager::AddItemForObj(const ISceneObjectDefPtr& object)
{
    if (!object)
        return;
    // Slot m_itemsCount must exist before the widget is written to it below. With 5 slots and 5
    // items the array grows to 8, enough for the two items after this one as well.
    if (m_items.size() <= static_cast<std::size_t>(m_itemsCount))
        m_items.resize(static_cast<std::size_t>(m_itemsCount) + 3);
    const ISceneObjectLocationPtr place = SpecPlace(object);
    if (!place) {
        TAbstractPanelManager::AddItemForObj(object);
        return;
    }
    const IWidgetPtr widget = CreateNewItemWidget(object, AddSaturate32(m_startX, place->GetAnchorLeft()),
                                                  AddSaturate32(m_startY, place->GetAnchorTop()));
    // Leaving before the base call keeps the slot free and the count unchanged, so the object gets
    // no item.
    if (!widget)
        return;
    m_items[static_cast<std::size_t>(m_itemsCount)].Widget = widget;
    widget->SetPropertyValue("angle", TVariant(place->GetAngle()));
    widget->SetPropertyValue("zoomx", TVariant(place->GetZoomX()));
    widget->SetPropertyValue("zoomy", TVariant(place->GetZoomY()));
    widget->SetZ(AddSaturate32(widget->GetZ(), place->GetZ()));
    TAbstractPanelManager::AddItemForObj(object);
}

double TFixedPlacedItemsPanelManager::GetParamOfObjWidget(const ISceneObjectDefPtr& object, const std::string& name)
{
    const double value = TAbstractPanelManager::GetParamOfObjWidget(object, name);
    return WidgetRoutines::DoubleProperty(ItemAt(GetItemNum(object)).Widget, name, value);
}

// --- Hidden parts ------------------------------------------------------------------------

void THiddenPartsPanelManager::Init(const IGameManagersOwnerPtr& owner, std::int32_t itemCapacity)
{
    TFixedPlacedItemsPanelManager::Init(owner, itemCapacity);
    m_shapeFactory = "panel_item_shape_create";
    m_itemFactory = "panel_item_part_create";
    m_moveFactory.clear();
    m_hideFactory.clear();
    m_maxWidth[0] = m_maxWidth[1] = m_maxHeight[0] = m_maxHeight[1] = 0;
    m_leftShift = m_horTopShift = 0;
    if (const IItemListPanelWidgetPtr panel = GetPanelWidget()) {
        TPanelSettingsReader settings(panel);
        // The chain stops at the first setting that cannot be read, so the order counts: without
        // "complete_horizontal_obj_max_width" the upright maxima are kept and the other four
        // values stay 0.
        settings.Read("complete_vertical_obj_max_width", m_maxWidth[0]) &&
            settings.Read("complete_vertical_obj_max_height", m_maxHeight[0]) &&
            settings.Read("complete_horizontal_obj_max_width", m_maxWidth[1]) &&
            settings.Read("complete_horizontal_obj_max_height", m_maxHeight[1]) &&
            settings.Read("complete_horizontal_obj_top_shift", m_horTopShift) &&
            settings.Read("complete_obj_left_shift", m_leftShift);
    }
    m_completeWidget = nullptr;
    m_specNames.clear();
    // Exactly 1.0 stands for "not scaled": AddItemForObj compares with it to choose between
    // scaling a part and only shifting it.
    m_partsZoom = 1.0;
    m_outlineShifted = false;
    m_startX = AddSaturate32(m_startX, 1);
    m_startY = AddSaturate32(m_startY, 1);
}

void THiddenPartsPanelManager::Done()
{
    // The outline is no item: the play screen's clearing of the panel takes it.
    m_completeWidget = nullptr;
    TFixedPlacedItemsPanelManager::Done();
}

void THiddenPartsPanelManager::AddItemForObj(const ISceneObjectDefPtr& object)
{
    if (!object)
        return;
    if (object->GetObjectType() == sot_CompleteObject && GetPanelWidget()) {
        if (const ISceneObjectLocationPtr first = FirstPlace(object)) {
            AddOutline(object, first);
            return;
        }
    }
    // The call below may add no item. Comparing the counts then keeps the previous part's widget
    // from being scaled and shifted a second time.
    const std::int32_t before = m_itemsCount;
    TFixedPlacedItemsPanelManager::AddItemForObj(object);
    const IWidgetPtr widget = m_itemsCount > before ? ItemAt(m_itemsCount - 1).Widget : nullptr;
    if (!widget)
        return;
    if (m_partsZoom != 1.0) {
        // The shift is added after scaling: an anchor of 200 with zoom 0.5 and shift 40 ends at
        // 140. The top needs no such term, because AddOutline has already put its shift into
        // m_startY.
        widget->SetAnchorLeft(widget->GetAnchorLeft() * m_partsZoom + m_leftShift);
        widget->SetAnchorTop(widget->GetAnchorTop() * m_partsZoom);
        widget->SetPropertyValue("zoomx", TVariant(WidgetRoutines::DoubleProperty(widget, "zoomx", 1.0) * m_partsZoom));
        widget->SetPropertyValue("zoomy", TVariant(WidgetRoutines::DoubleProperty(widget, "zoomy", 1.0) * m_partsZoom));
    } else if (m_outlineShifted) {
        // An unscaled outline moved by the shift: its parts move with it, so they sit on it.
        widget->SetAnchorLeft(widget->GetAnchorLeft() + m_leftShift);
    }
}

void THiddenPartsPanelManager::AddOutline(const ISceneObjectDefPtr& object, const ISceneObjectLocationPtr& first)
{
    const IItemListPanelWidgetPtr panel = GetPanelWidget();
    const IWidgetPtr outline = panel->CreateItemWidget(object->GetName(), object->GetResourceName(), m_startX,
                                                       m_startY, object->GetWidth(), object->GetHeight(),
                                                       m_shapeFactory);
    if (!outline)
        return;
    // The outline's picture is a rectangle of its image, which the template's parameters do not carry.
    outline->SetPropertyValue("inner_widget/inner_widget/resourceleft", TVariant(object->GetResourceLeft()));
    outline->SetPropertyValue("inner_widget/inner_widget/resourcetop", TVariant(object->GetResourceTop()));
    m_completeWidget = outline;
    m_specNames = ";" + object->GetName() + ";";
    // Turns scene anchors into offsets from the outline's corner. With a start of 1, a first
    // anchor of 300 and a part at 350, the origin becomes -299 and the part lands at 51, which is
    // 50 right of the outline's edge.
    m_startX = SubSaturate32(m_startX, first->GetAnchorLeft());
    m_startY = SubSaturate32(m_startY, first->GetAnchorTop());

    const std::int32_t width = outline->GetWidth();
    const std::int32_t height = outline->GetHeight();
    // A 133 by 100 outline lies, a 132 by 100 one is still upright.
    const int o = width > AddSaturate32(height, LyingMargin) ? 1 : 0;
    if (o == 1)
        outline->SetAnchorTop(outline->GetAnchorTop() + m_horTopShift);
    const IWidgetPtr inner = outline->GetWidget("inner_widget");
    // An empty outline gets no zoom: nothing to scale, and no division by its size.
    if (inner && width > 0 && height > 0 && (width > m_maxWidth[o] || height > m_maxHeight[o])) {
        // Fits the height, then measures the width again, which follows the zoom. An outline of
        // 600 by 400 with maxima 300 by 250 gets 0.625, is then 375 wide and ends at 0.625 * 300 /
        // 375 = 0.5. If only the width was too large, the first ratio can exceed 1 and the second
        // step brings it down.
        inner->SetPropertyValue("zoom", TVariant(static_cast<double>(m_maxHeight[o]) / height));
        const std::int32_t zoomedWidth = outline->GetWidth();
        if (zoomedWidth > m_maxWidth[o] && zoomedWidth > 0)
            inner->SetPropertyValue(
                "zoom", TVariant(WidgetRoutines::DoubleProperty(inner, "zoom", 1.0) * m_maxWidth[o] / zoomedWidth));
        m_partsZoom = WidgetRoutines::DoubleProperty(inner, "zoom", 1.0);
    }
    const std::int32_t shownWidth = outline->GetWidth();
    if (shownWidth < m_maxWidth[1]) {
        // Centres within the lying maximum, whatever the orientation. A maximum of 300 and a shown
        // width of 201 add 150 - 100 = 50 to the shift from the settings.
        m_leftShift = AddSaturate32(m_leftShift, m_maxWidth[1] / 2 - shownWidth / 2);
        outline->SetAnchorLeft(outline->GetAnchorLeft() + m_leftShift);
        m_outlineShifted = true;
    }
    if (o == 1) {
        // The offset the parts need before they are scaled; a zoom of 0 would divide by nothing.
        const double zoom = std::isfinite(m_partsZoom) && m_partsZoom > 0.0 ? m_partsZoom : 1.0;
        // AddItemForObj multiplies the whole anchor by the zoom, so the shift is divided by it
        // first: 10 at a zoom of 0.5 becomes 20 and comes back as 10.
        m_startY = AddSaturate32(m_startY, RoundHalfEven32(m_horTopShift / zoom));
    }
}

void THiddenPartsPanelManager::HighlightItemByObj(const ISceneObjectDefPtr& object)
{
    if (const IWidgetPtr widget = ItemAt(GetItemNum(object)).Widget)
        widget->SetVisible(true);
}
