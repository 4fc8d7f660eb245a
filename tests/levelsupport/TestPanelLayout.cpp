/*
 * Lays out panel items in one row and writes down the layout steps that the panel base asks for. A
 * new object gets a widget at the running right edge, then the base does its own bookkeeping, and
 * the edge moves on. The overridden steps log first and then hand over to the base, except the
 * count step, which only logs. The second half is the lab text that supplies the panel, its item
 * template and the groups around it.
 */
#include "tests/levelsupport/TestPanelLayout.h"

void TTestPanelLayout::Init(const IGameManagersOwnerPtr& owner, std::int32_t itemCapacity)
{
    TAbstractPanelManager::Init(owner, itemCapacity);
    // Set after the base's Init, so these values stand whatever the base gives the two fields.
    m_itemFactory = "panel_item_test";
    m_visibleWidth = 400;
}

void TTestPanelLayout::AddItemForObj(const ISceneObjectDefPtr& object)
{
    if (!object)
        return;
    // A number below the item count means that the object already has a place. It is then passed
    // to DublicateObj, and neither a second widget nor more width is used.
    if (GetItemNum(object) < m_itemsCount) {
        DublicateObj(object);
        return;
    }
    const IWidgetPtr widget = CreateNewItemWidget(object, m_curX, m_startY);
    // The new item goes into the slot numbered m_itemsCount, which must exist first. With two
    // items and a list of two, the list grows to three; a list that is already longer is left
    // alone.
    if (m_items.size() <= static_cast<std::size_t>(m_itemsCount))
        m_items.resize(static_cast<std::size_t>(m_itemsCount) + 1);
    // The widget is stored before the base call, while m_itemsCount still names the new slot.
    m_items[static_cast<std::size_t>(m_itemsCount)].Widget = widget;
    TAbstractPanelManager::AddItemForObj(object);
    // The next item starts after this one and the gap: from 0, with a width of 20 and an interval
    // of 5, the edge moves to 25.
    m_curX += object->GetWidth() + m_interval;
}

void TTestPanelLayout::UpdateItemByNumCountWidget(std::int32_t index)
{
    Log.push_back("count " + std::to_string(index) + " " + std::to_string(ItemAt(index).Count));
}

void TTestPanelLayout::HideObjByNum(std::int32_t index)
{
    // Logged before the base runs, so steps that the base triggers in turn appear after this one.
    // The other logged steps keep the same order.
    Log.push_back("hide " + std::to_string(index));
    TAbstractPanelManager::HideObjByNum(index);
}

void TTestPanelLayout::DeleteObjByNumAndStartMoving(std::int32_t index)
{
    Log.push_back("delete " + std::to_string(index));
    TAbstractPanelManager::DeleteObjByNumAndStartMoving(index);
}

void TTestPanelLayout::MoveObjByNumForPreviosObjPlace(std::int32_t index, double& x)
{
    Log.push_back("move " + std::to_string(index));
    TAbstractPanelManager::MoveObjByNumForPreviosObjPlace(index, x);
}

void TTestPanelLayout::ReplaceObjByNumAndCoords(std::int32_t from, std::int32_t to, double x, double y)
{
    // Only the two slot numbers are logged, not the coordinates, so a test of positions has to
    // look at the widgets.
    Log.push_back("replace " + std::to_string(from) + " " + std::to_string(to));
    TAbstractPanelManager::ReplaceObjByNumAndCoords(from, to, x, y);
}

bool TTestPanelLayout::MoveObjByNumUpInColumn(std::int32_t index, double& x)
{
    Log.push_back("up " + std::to_string(index));
    return TAbstractPanelManager::MoveObjByNumUpInColumn(index, x);
}

// TestLevelLabXml finds its insertion points by exact text: the "item_labels" element, the first
// "<window>" and the start of the "lab_log" tag. Changing even a space in those places makes its
// additions drop out silently.
std::string TestPanelLabXml(const std::string& factories)
{
    // The raw string is split in two so that the given factories join the screen's own list, right
    // behind "widget_sceneobject". The item template is kept in the panel's list instead.
    return R"(<gamescreen name="GS_Lab">
  <window>
    <widgetfactories>
      <widgetfactory type="WidgetFactory" name="widget_sceneobject">
        <widgetstring><widget type="group_widget" name="%name%" visible="yes" mousestop="yes"
            anchor_left="%anchor_left%" anchor_top="%anchor_top%" z="%z%" transparentlevel="%transparentlevel%"
            extraparams="\zoomx=%zoomx%\zoomy=%zoomy%\angle=%angle%\centerx=%centerx%\centery=%centery%"><widgets/></widget></widgetstring>
      </widgetfactory>
)" + factories + R"(
    </widgetfactories>
    <widgets>
      <widget type="group_widget" name="background_group" visible="yes"><widgets/></widget>
      <widget type="group_widget" name="objects_group" visible="yes" anchor_left="10" anchor_top="20"><widgets/></widget>
      <widget type="group_widget" name="left_part" visible="yes">
        <widgets><widget type="group_widget" name="objects_group" visible="yes"><widgets/></widget></widgets>
      </widget>
      <widget type="group_widget" name="right_part" visible="yes" anchor_left="512">
        <widgets><widget type="group_widget" name="objects_group" visible="yes"><widgets/></widget></widgets>
      </widget>
      <widget type="group_widget" name="approaches_group" visible="yes"><widgets/></widget>
      <widget type="group_widget" name="ui_group" visible="yes">
        <widgets>
          <widget type="group_widget" name="panel_scrollarea" visible="yes" anchor_left="16" anchor_top="612">
            <widgets>
              <widget type="obj_list_panel" name="ui_obj_list_panel" visible="yes">
                <widgetfactories>
                  <widgetfactory type="WidgetFactory" name="panel_item_test">
                    <widgetstring><widget type="group_widget" name="%name%" visible="yes" anchor_left="%left%"
                        anchor_top="%top%" extraparams="\item_source=%item_source%\fly_obj=0"><widgets>
                        <widget type="test_box" name="box" visible="yes" width="%width%" height="%height%"/>
                        </widgets></widget></widgetstring>
                  </widgetfactory>
                </widgetfactories>
                <sounds>
                  <sound name="sound_panel_item_hide" type="Sound" resourcename="snd_panel_item_hide"/>
                  <sound name="sound_panel_items_move" type="Sound" resourcename="snd_panel_items_move"/>
                </sounds>
                <widgets/>
              </widget>
            </widgets>
          </widget>
          <widget type="group_widget" name="item_labels" visible="yes"><widgets/></widget>
        </widgets>
      </widget>
      <widget type="group_widget" name="animation_group" visible="yes" z="10"><widgets/></widget>
      <widget type="text_widget" name="lab_log" visible="yes" width="600" height="20"/>
    </widgets>
  </window>
</gamescreen>)";
}
