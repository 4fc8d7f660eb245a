// The panel layouts of the hidden-shapes and hidden-names levels on the panel manager base: the
// anim-hide layer (a found item leaves with a hide animation, a reserve item takes a freed place),
// the zoom layer (pictures scaled to fit and centred vertically), one row of items of different
// widths with staggered slides, the row of silhouettes ("PanelManagerHiddenShapes"), and names in
// columns of equal width with a hidden reserve ("PanelManagerHiddenNames").
#pragma once

#include <cstdint>
#include <string>

#include "level/PanelManagers.h"

// The numeric panel settings of a layout, read in a fixed order: the first missing or non-numeric
// one ends the reading (one warning) and it and the later ones keep their values.
class TPanelSettingsReader {
public:
    explicit TPanelSettingsReader(const IItemListPanelWidgetPtr& panel) : m_panel(panel) {}
    // False once a setting has failed; the field is then left as it is.
    bool Read(const std::string& name, std::int32_t& field);
    bool Failed() const { return m_failed; }

private:
    IItemListPanelWidgetPtr m_panel;
    bool m_failed = false;
};

// A found item leaves with the hide animation; a reserve item can take a freed place.
class TAnimHideDiscoveredPanelManeger : public TAbstractPanelManager {
protected:
    // The hide animation over the widget ("name", "x", "y", "hide_time" 200), given its picture.
    virtual void StartHideAnimationWidget(const IWidgetPtr& widget);
    void HideObjByNum(std::int32_t index) override;
    void ReplaceObjByNumAndCoords(std::int32_t from, std::int32_t to, double x, double y) override;
};

// Item pictures scaled down to fit MaxWidth and MaxHeight and centred vertically.
class TZoomItemsPanelManager : public TAnimHideDiscoveredPanelManeger {
public:
    void AddItemForObj(const ISceneObjectDefPtr& object) override;
    // The item's centre on the screen with its zoom and angle 0.
    void PreparePlaceParamsForObj(const ISceneObjectDefPtr& object, const IParamCollectionPtr& params) override;
    // The item widget's property of that name; "angle" is always 0.
    double GetParamOfObjWidget(const ISceneObjectDefPtr& object, const std::string& name) override;

    std::int32_t GetMaxWidth() const { return m_maxWidth; }
    std::int32_t GetMaxHeight() const { return m_maxHeight; }

protected:
    std::int32_t m_maxHeight = 0;
    std::int32_t m_maxWidth = 0;
};

// One row of items of different widths; the items behind a removed one slide into place one after
// another, each a little later than the one before.
class TOneRowOfVarWidthItemsPanelManager : public TZoomItemsPanelManager {
public:
    void AddItemForObj(const ISceneObjectDefPtr& object) override;
    // Mirrors the last item's picture for a mirrored location.
    void ProcessLastItemLocation(const ISceneObjectLocationPtr& location) override;

    std::int32_t GetCurX() const { return m_curX; }
    std::int32_t GetAnimSpeed() const { return m_animSpeed; }

protected:
    // The base's item widget, whose picture ("inner_widget/inner_widget" of the row templates) then
    // takes the object's rectangle of its image.
    IWidgetPtr CreateNewItemWidget(const ISceneObjectDefPtr& object, std::int32_t left, std::int32_t top) override;
    void DeleteObjByNumAndStartMoving(std::int32_t index) override;
    void MoveObjByNumForPreviosObjPlace(std::int32_t index, double& x) override;
    void ReplaceObjByNumAndCoords(std::int32_t from, std::int32_t to, double x, double y) override;
    // A row closes gaps by replacing or by moving left: any other add type reads as replacing, with
    // one warning naming the setting.
    TItemsAddType RowAddType(std::int32_t value, const std::string& setting);

    std::int32_t m_animSpeed = 0;
    std::int32_t m_moveDelay = 0;
};

// "PanelManagerHiddenShapes": the row of silhouettes of a hidden-objects level.
class THiddenShapesPanelManager : public TOneRowOfVarWidthItemsPanelManager {
public:
    void Init(const IGameManagersOwnerPtr& owner, std::int32_t itemCapacity) override;
    // The silhouette becomes the picture (the inner "inner_widget" drawn as it is) and is repainted.
    void HighlightItemByObj(const ISceneObjectDefPtr& object) override;
    // Where and when the flying picture lands: the item's place once the items ahead that leave
    // first have gone, later by their slide.
    void SetFindObjTime(const ISceneObjectDefPtr& object, std::int32_t& delay, double& x, double& y) override;
    // The base exchange, then the row laid out again from the left.
    void SwitchItem(const ISceneObjectDefPtr& first, const ISceneObjectDefPtr& second) override;
};

// Items in columns of equal width, filled top to bottom and left to right; columns past the
// visible width wait as a hidden reserve.
class TFixedSizeColumnsPanelManager : public TAnimHideDiscoveredPanelManeger {
public:
    void Init(const IGameManagersOwnerPtr& owner, std::int32_t itemCapacity) override;
    void AddItemForObj(const ISceneObjectDefPtr& object) override;

    std::int32_t GetCurX() const { return m_curX; }
    std::int32_t GetVisibleWidth() const { return m_visibleWidth; }

protected:
    void DeleteObjByNumAndStartMoving(std::int32_t index) override;
    void MoveObjByNumForPreviosObjPlace(std::int32_t index, double& x) override;
    // Moves the item up its column, or at the column's end lets the last (reserve) item rise into
    // the gap; never walks past the last item.
    bool MoveObjByNumUpInColumn(std::int32_t index, double& x) override;
    // The move animation ("panel_item_name_move" in the names panel) of an item widget.
    void StartMoveAnimation(const IWidgetPtr& widget, const std::string& name, double startX, double startY,
                            double endX, double endY, bool changeSourcePlace, std::int32_t delay);
    bool InTopRow(const IWidgetPtr& widget);

    std::int32_t m_inColumn = 0;
    std::int32_t m_maxInColumn = 0;
    std::int32_t m_rowHeight = 0;
    std::int32_t m_colWidth = 0;
    std::int32_t m_colX = 0;
};

// "PanelManagerHiddenNames": the names of a hidden-objects level; objects with the same caption
// share one name, shown with its count in the language's plural form.
class THiddenNamesPanelManager : public TFixedSizeColumnsPanelManager {
public:
    void Init(const IGameManagersOwnerPtr& owner, std::int32_t itemCapacity) override;
    void AddItemForObj(const ISceneObjectDefPtr& object) override;
    // The centre of the name on the screen; nothing written without an item.
    void PreparePlaceParamsForObj(const ISceneObjectDefPtr& object, const IParamCollectionPtr& params) override;
    // The found look ("found_item_font", "found_item_color").
    void HighlightItemByObj(const ISceneObjectDefPtr& object) override;
    // The base exchange, then the two names exchange places.
    void SwitchItem(const ISceneObjectDefPtr& first, const ISceneObjectDefPtr& second) override;

    // The text of a name with its count: the caption for 1, else the count and the plural form.
    static std::string CountText(std::int32_t count, const std::string& caption, const std::string& captionString);

protected:
    using TFixedSizeColumnsPanelManager::GetItemNum;
    // The base lookup, then the first item whose object has the same caption text.
    std::int32_t GetItemNum(const ISceneObjectDefPtr& object) override;
    IWidgetPtr CreateNewItemWidget(const ISceneObjectDefPtr& object, std::int32_t left, std::int32_t top) override;
    void UpdateItemByNumCountWidget(std::int32_t index) override;
};

// One row whose gaps vary: every picture starts at the row's start and shows only when found, at
// the next place of the found row; the gap shrinks when the pictures would not fit and spare room
// is spread over the gaps at the first landing.
class TVariateIntervalsPanelManager : public TZoomItemsPanelManager {
public:
    // An object whose name an item already has becomes that item's twin (AnotherObj); otherwise a
    // new item at the row's start, the gap shrunk to fit (left as it is for a single item).
    void AddItemForObj(const ISceneObjectDefPtr& object) override;
    // A found, hidden item shows at the next place of the found row.
    void HighlightItemByObj(const ISceneObjectDefPtr& object) override;
    // The found time, and the landing place at the next place of the found row.
    void SetFindObjTime(const ISceneObjectDefPtr& object, std::int32_t& delay, double& x, double& y) override;

    std::int32_t GetRowWidth() const { return m_rowWidth; }
    std::int32_t GetInterval() const { return m_interval; }
    std::int32_t GetStartX() const { return m_startX; }
    std::int32_t GetCurX() const { return m_curX; }

protected:
    std::int32_t m_rowWidth = 0;
};

// "PanelManagerFindIdentical": the pairs of an identical-pairs level, one item a pair, pictures
// ("panel_item_place_only_create") shown in the order found; found pairs never leave.
class TFindIdenticalPanelManager : public TVariateIntervalsPanelManager {
public:
    void Init(const IGameManagersOwnerPtr& owner, std::int32_t itemCapacity) override;
    // The gap starts again from 15 at every add of an item (a pair's second object changes nothing).
    void AddItemForObj(const ISceneObjectDefPtr& object) override;
    // The zoom layer's values, "endposx" then at the pair's place after the pairs found before it
    // (gaps of 15, from the panel's left, less half the picture); the item hidden there until found.
    void PreparePlaceParamsForObj(const ISceneObjectDefPtr& object, const IParamCollectionPtr& params) override;

    const std::string& GetFoundNames() const { return m_foundNames; }

protected:
    void DeleteObjByNumAndStartMoving(std::int32_t) override {}
    // The base's item widget, whose picture then takes the object's rectangle of its image.
    IWidgetPtr CreateNewItemWidget(const ISceneObjectDefPtr& object, std::int32_t left, std::int32_t top) override;

private:
    // Names of the item widgets placed, each preceded by ";".
    std::string m_foundNames;
};
