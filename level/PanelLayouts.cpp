#include "level/PanelLayouts.h"

#include "engine/Surface.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "foundation/core/Rounding.h"
#include "foundation/core/Variant.h"
#include "foundation/objects/Params.h"

namespace {

// The path by which level scenarios find an item widget of the panel.
constexpr const char* PanelWidgetPath = "ui_group/panel_scrollarea/ui_obj_list_panel/";
constexpr std::int32_t HideTime = 200;
// The start delay of the first follower after a hide, and the random spread of each next one.
constexpr std::int32_t SlideDelayAfterHide = 200;
constexpr std::int32_t SlideDelaySpread = 140;

// A widget property as a decimal number; `def` when it is missing or no number.
double LayoutNumber(const IWidgetPtr& widget, const std::string& name, double def)
{
    if (!widget)
        return def;
    const TVariant value = widget->GetPropertyValue(name);
    if (value.IsUnassigned())
        return def;
    try {
        return VarToFloat(value);
    } catch (const EConvertError&) {
        return def;
    }
}

std::int32_t WidgetLeft(const IWidgetPtr& widget)
{
    return RoundHalfEven32(widget->GetAnchorLeft());
}

std::int32_t WidgetTop(const IWidgetPtr& widget)
{
    return RoundHalfEven32(widget->GetAnchorTop());
}

IParamCollectionPtr NewParams()
{
    return TAbstractObject::Create<TParamCollection>();
}

std::string PanelName(const IItemListPanelWidgetPtr& panel)
{
    return panel ? panel->GetFullName() : std::string("(no panel)");
}

}  // namespace

// --- Settings ----------------------------------------------------------------------------

bool TPanelSettingsReader::Read(const std::string& name, std::int32_t& field)
{
    if (m_failed || !m_panel)
        return false;
    const TVariant value = m_panel->GetPropertyValue(name);
    try {
        if (!value.IsUnassigned()) {
            field = value.AsInteger();
            return true;
        }
    } catch (const EConvertError&) {
    }
    m_failed = true;
    Diagnostics::Warning("panel '" + PanelName(m_panel) + "': the setting \"" + name +
                         "\" is missing or not a whole number; it and the settings after it are left 0");
    return false;
}

// --- Anim-hide layer ---------------------------------------------------------------------

void TAnimHideDiscoveredPanelManeger::StartHideAnimationWidget(const IWidgetPtr& widget)
{
    const IItemListPanelWidgetPtr panel = GetPanelWidget();
    if (m_hideFactory.empty() || !widget || !panel)
        return;
    const IParamCollectionPtr params = NewParams();
    params->Replace("name", TVariant(widget->GetName()));
    params->Replace("x", TVariant(WidgetLeft(widget)));
    params->Replace("y", TVariant(WidgetTop(widget)));
    params->Replace("hide_time", TVariant(HideTime));
    if (const IWidgetPtr hide = panel->CreateAndAddWidget(m_hideFactory, params))
        hide->SetPropertyValue("surface", TVariant(IInterfacePtr(widget->GetImage())));
}

void TAnimHideDiscoveredPanelManeger::HideObjByNum(std::int32_t index)
{
    const TPanelItem& item = ItemAt(index);
    if (IsItem(index) && item.HidePending && !item.Animating)
        StartHideAnimationWidget(item.Widget);
    TAbstractPanelManager::HideObjByNum(index);
}

void TAnimHideDiscoveredPanelManeger::ReplaceObjByNumAndCoords(std::int32_t from, std::int32_t to, double x, double y)
{
    if (!IsItem(from) || !ItemAt(from).Widget || ItemAt(to).Widget)
        return;
    TPanelItem& item = m_items[from];
    if (!item.Active) {
        item.Widget->SetAnchorLeft(x);
        item.Widget->SetAnchorTop(y);
        item.Widget->SetVisible(true);
        item.Active = true;
    }
    TAbstractPanelManager::ReplaceObjByNumAndCoords(from, to, x, y);
}

// --- Zoom layer --------------------------------------------------------------------------

void TZoomItemsPanelManager::AddItemForObj(const ISceneObjectDefPtr& object)
{
    const IWidgetPtr widget = ItemAt(m_itemsCount).Widget;
    if (!widget)
        return;
    const std::int32_t width = widget->GetWidth();
    if (width > m_maxWidth && width > 0)
        widget->SetPropertyValue("zoom", TVariant(static_cast<double>(m_maxWidth) / width));
    const std::int32_t height = widget->GetHeight();
    if (height > m_maxHeight && height > 0) {
        const double zoom = LayoutNumber(widget, "zoom", 1.0);
        widget->SetPropertyValue("zoom", TVariant(zoom * m_maxHeight / height));
    } else if (height < m_maxHeight) {
        const double shift = (static_cast<double>(m_maxHeight) - height) / 2.0;
        widget->SetAnchorTop(widget->GetAnchorTop() + RoundHalfEven32(shift));
    }
    m_curX = AddSaturate32(m_curX, AddSaturate32(m_interval, widget->GetWidth()));
    TAbstractPanelManager::AddItemForObj(object);
}

void TZoomItemsPanelManager::PreparePlaceParamsForObj(const ISceneObjectDefPtr& object,
                                                      const IParamCollectionPtr& params)
{
    TAbstractPanelManager::PreparePlaceParamsForObj(object, params);
    const IWidgetPtr widget = ItemAt(GetItemNum(object)).Widget;
    if (!params || !widget)
        return;
    const TPoint origin = widget->ScreenToWidget(TPoint{0, 0});
    const std::int32_t x = AddSaturate32(SubSaturate32(WidgetLeft(widget), origin.X), widget->GetWidth() / 2);
    const std::int32_t y = AddSaturate32(SubSaturate32(WidgetTop(widget), origin.Y), widget->GetHeight() / 2);
    params->Replace("endposx", TVariant(x));
    params->Replace("endposy", TVariant(y));
    params->Replace("endzoomx", TVariant(LayoutNumber(widget, "zoomx", 1.0)));
    params->Replace("endzoomy", TVariant(LayoutNumber(widget, "zoomy", 1.0)));
    params->Replace("endangle", TVariant(0));
}

double TZoomItemsPanelManager::GetParamOfObjWidget(const ISceneObjectDefPtr& object, const std::string& name)
{
    const double value = TAbstractPanelManager::GetParamOfObjWidget(object, name);
    if (name == "angle")
        return value;
    return LayoutNumber(ItemAt(GetItemNum(object)).Widget, name, value);
}

// --- Row layer ---------------------------------------------------------------------------

void TOneRowOfVarWidthItemsPanelManager::AddItemForObj(const ISceneObjectDefPtr& object)
{
    const IWidgetPtr widget = CreateNewItemWidget(object, AddSaturate32(m_curX, m_interval), m_startY);
    if (static_cast<std::size_t>(m_itemsCount) < m_items.size())
        m_items[static_cast<std::size_t>(m_itemsCount)].Widget = widget;
    TZoomItemsPanelManager::AddItemForObj(object);
}

void TOneRowOfVarWidthItemsPanelManager::ProcessLastItemLocation(const ISceneObjectLocationPtr& location)
{
    if (!location)
        return;
    const double zoomX = location->GetZoomX();
    const double zoomY = location->GetZoomY();
    if (zoomX > 0 && zoomY > 0)
        return;
    const IWidgetPtr widget = ItemAt(m_itemsCount - 1).Widget;
    const IWidgetPtr inner = widget ? widget->GetWidget("inner_widget") : nullptr;
    if (!inner)
        return;
    if (zoomX < 0)
        inner->SetPropertyValue("zoomx", TVariant(-LayoutNumber(inner, "zoomx", 1.0)));
    if (zoomY < 0)
        inner->SetPropertyValue("zoomy", TVariant(-LayoutNumber(inner, "zoomy", 1.0)));
}

void TOneRowOfVarWidthItemsPanelManager::DeleteObjByNumAndStartMoving(std::int32_t index)
{
    const TPanelItem& item = ItemAt(index);
    if (!IsItem(index) || !item.Widget || item.Animating)
        return;
    m_curX = SubSaturate32(m_curX, AddSaturate32(item.Widget->GetWidth(), m_interval));
    m_moveDelay = m_hideFactory.empty() ? 0 : SlideDelayAfterHide;
    TAbstractPanelManager::DeleteObjByNumAndStartMoving(index);
}

void TOneRowOfVarWidthItemsPanelManager::MoveObjByNumForPreviosObjPlace(std::int32_t index, double& x)
{
    const IWidgetPtr widget = ItemAt(index).Widget;
    if (!IsItem(index) || !widget || ItemAt(index - 1).Widget)
        return;
    const IItemListPanelWidgetPtr panel = GetPanelWidget();
    if (!m_moveFactory.empty() && panel) {
        const IParamCollectionPtr params = NewParams();
        params->Replace("name", TVariant(widget->GetName()));
        params->Replace("widgetname", TVariant(PanelWidgetPath + widget->GetName()));
        params->Replace("endposx", TVariant(RoundHalfEven32(x)));
        params->Replace("endposy", TVariant(WidgetTop(widget)));
        params->Replace("anim_speed", TVariant(m_animSpeed));
        params->Replace("currenttime", TVariant(-m_moveDelay));
        // The next follower starts a little later.
        m_moveDelay = AddSaturate32(m_moveDelay, Random(SlideDelaySpread));
        panel->CreateAndAddWidget(m_moveFactory, params);
    }
    x += static_cast<double>(widget->GetWidth()) + m_interval;
    TAbstractPanelManager::MoveObjByNumForPreviosObjPlace(index, x);
}

void TOneRowOfVarWidthItemsPanelManager::ReplaceObjByNumAndCoords(std::int32_t from, std::int32_t to, double x,
                                                                   double y)
{
    const IWidgetPtr last = ItemAt(from).Widget;
    if (!IsItem(from) || !last) {
        TAnimHideDiscoveredPanelManeger::ReplaceObjByNumAndCoords(from, to, x, y);
        return;
    }
    if (m_items[from].Active) {
        // No hidden reserve: the followers slide back one place each.
        for (std::int32_t i = to + 1; i <= from; ++i)
            MoveObjByNumForPreviosObjPlace(i, x);
        return;
    }
    // The reserve item takes the freed place; the followers are laid out after it.
    double next = static_cast<double>(last->GetWidth()) + x + m_interval;
    m_curX = RoundHalfEven32(next);
    for (std::int32_t i = to + 1; i <= from; ++i) {
        TPanelItem& item = m_items[i];
        if (!item.Widget)
            continue;
        item.Widget->SetAnchorLeft(next);
        m_curX = AddSaturate32(m_curX, AddSaturate32(item.Widget->GetWidth(), m_interval));
        next = m_curX;
        item.Active = m_curX < m_visibleWidth;
        item.Widget->SetVisible(item.Active);
    }
    TAnimHideDiscoveredPanelManeger::ReplaceObjByNumAndCoords(from, to, x, y);
}

TItemsAddType TOneRowOfVarWidthItemsPanelManager::RowAddType(std::int32_t value, const std::string& setting)
{
    if (value == iat_Replace || value == iat_MoveLeftByNum)
        return static_cast<TItemsAddType>(value);
    Diagnostics::Warning("panel '" + PanelName(GetPanelWidget()) + "': \"" + setting + "\" " +
                         std::to_string(value) + " does not suit a row (0 or 1); read as 0");
    return iat_Replace;
}

// --- Hidden shapes -----------------------------------------------------------------------

void THiddenShapesPanelManager::Init(const IGameManagersOwnerPtr& owner, std::int32_t itemCapacity)
{
    TAbstractPanelManager::Init(owner, itemCapacity);
    m_maxHeight = m_maxWidth = m_animSpeed = m_moveDelay = 0;
    if (const IItemListPanelWidgetPtr panel = GetPanelWidget()) {
        TPanelSettingsReader settings(panel);
        std::int32_t addType = 0;
        settings.Read("shapes_items_interval", m_interval) &&
            settings.Read("shapes_all_items_max_width", m_visibleWidth) &&
            settings.Read("shapes_max_height", m_maxHeight) && settings.Read("shapes_max_width", m_maxWidth) &&
            settings.Read("shapes_items_add_type", addType) &&
            settings.Read("shapes_items_move_speed", m_animSpeed);
        m_addType = RowAddType(addType, "shapes_items_add_type");
    }
    m_itemFactory = "panel_item_shape_create";
    m_moveFactory = "panel_item_move";
    m_hideFactory = "panel_item_hide";
    m_startX = AddSaturate32(m_startX, 1);
    m_startY = AddSaturate32(m_startY, 1);
    m_curX = m_startX;
}

IWidgetPtr THiddenShapesPanelManager::CreateNewItemWidget(const ISceneObjectDefPtr& object, std::int32_t left,
                                                          std::int32_t top)
{
    const IWidgetPtr widget = TOneRowOfVarWidthItemsPanelManager::CreateNewItemWidget(object, left, top);
    // The object's picture is a rectangle of its image, which the template's parameters do not carry.
    if (widget) {
        widget->SetPropertyValue("inner_widget/inner_widget/resourceleft", TVariant(object->GetResourceLeft()));
        widget->SetPropertyValue("inner_widget/inner_widget/resourcetop", TVariant(object->GetResourceTop()));
    }
    return widget;
}

void THiddenShapesPanelManager::HighlightItemByObj(const ISceneObjectDefPtr& object)
{
    const IWidgetPtr widget = ItemAt(GetItemNum(object)).Widget;
    const IWidgetPtr outer = widget ? widget->GetWidget("inner_widget") : nullptr;
    if (!outer)
        return;
    if (const IWidgetPtr inner = outer->GetWidget("inner_widget"))
        inner->SetPropertyValue("drawmode", TVariant(static_cast<std::int32_t>(dm_CopyRect)));
    widget->AfterUpdate(false, true);
    widget->SetPropertyValue("need_to_repaint", TVariant(true));
}

void THiddenShapesPanelManager::SetFindObjTime(const ISceneObjectDefPtr& object, std::int32_t& delay, double& x,
                                               double& y)
{
    const std::int32_t n = GetItemNum(object);
    if (!IsItem(n))
        return;
    if (const IItemListPanelWidgetPtr panel = GetPanelWidget()) {
        const std::int32_t now = RoundHalfEven32(LayoutNumber(panel, "currenttime", 0.0));
        m_items[n].FindTime = AddSaturate32(AddSaturate32(now, delay), SlideDelayAfterHide);
    }
    const IWidgetPtr widget = m_items[n].Widget;
    if (!widget)
        return;
    const TPoint origin = widget->ScreenToWidget(TPoint{0, 0});
    double targetX = -static_cast<double>(origin.X) + m_startX + m_interval + 1;
    const double targetY = widget->GetAnchorTop() - origin.Y + 1;
    const std::int32_t findTime = m_items[n].FindTime;
    for (std::int32_t i = n - 1; i >= 0; --i) {
        const TPanelItem& ahead = m_items[i];
        if (!ahead.Widget)
            continue;
        const std::int32_t step = AddSaturate32(ahead.Widget->GetWidth(), m_interval);
        if (ahead.FindTime == -1 || findTime < ahead.FindTime)
            targetX += step;
        else
            // It will have left: the flight waits for the slide over its place.
            delay = Saturate32(std::int64_t{delay} + std::int64_t{step} * m_animSpeed);
    }
    x = targetX;
    y = targetY;
}

void THiddenShapesPanelManager::SwitchItem(const ISceneObjectDefPtr& first, const ISceneObjectDefPtr& second)
{
    TOneRowOfVarWidthItemsPanelManager::SwitchItem(first, second);
    std::int32_t x = m_interval;
    for (std::int32_t i = 0; i < m_itemsCount; ++i) {
        if (const IWidgetPtr widget = m_items[i].Widget) {
            widget->SetAnchorLeft(x);
            x = AddSaturate32(x, AddSaturate32(widget->GetWidth(), m_interval));
        }
    }
}
