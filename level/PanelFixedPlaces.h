// The fixed-places panel layout (every item at its object's "spec" place) and the hidden-parts
// panel ("PanelManagerHiddenParts") on it: the outline of the complete object, scaled to fit and
// centred, with each part at its place on it; a found part shows in its place and items never leave.
#pragma once

#include <cstdint>
#include <string>

#include "level/PanelManagers.h"

// Items placed at their objects' "spec" locations, with the place's angle, zoom and z.
class TFixedPlacedItemsPanelManager : public TAbstractPanelManager {
public:
    // The base's, with no interval, no visible width and gaps closed by replacing.
    void Init(const IGameManagersOwnerPtr& owner, std::int32_t itemCapacity) override;
    // The item widget at (StartX, StartY) + the "spec" anchor; an object without a "spec" place
    // gets an item without a widget, one whose widget cannot be made gets no item.
    void AddItemForObj(const ISceneObjectDefPtr& object) override;
    // The item widget's property of that name ("angle" included), else the base value.
    double GetParamOfObjWidget(const ISceneObjectDefPtr& object, const std::string& name) override;

protected:
    // The base's item widget, given the object's picture rectangle of its image ("inner_widget") and
    // its pivot, which the template's parameters do not carry.
    IWidgetPtr CreateNewItemWidget(const ISceneObjectDefPtr& object, std::int32_t left, std::int32_t top) override;
};

// "PanelManagerHiddenParts": the complete object's outline and its parts.
class THiddenPartsPanelManager : public TFixedPlacedItemsPanelManager {
public:
    // The fixed places' Init, the factories and the "complete_…" settings in their order.
    void Init(const IGameManagersOwnerPtr& owner, std::int32_t itemCapacity) override;
    // The outline leaves the panel with the items.
    void Done() override;
    // A complete object with a first location becomes the outline (no item): placed at the panel's
    // corner, scaled to the maxima of its orientation and centred; the parts' origin follows it.
    // Any other object is a part at its fixed place, scaled and shifted with the outline.
    void AddItemForObj(const ISceneObjectDefPtr& object) override;
    // A found part shows in its place.
    void HighlightItemByObj(const ISceneObjectDefPtr& object) override;
    // ";" + the complete object's name + ";".
    std::string GetSpecObjectsNames() override { return m_specNames; }

    IWidgetPtr GetCompleteWidget() const { return m_completeWidget; }
    double GetPartsZoom() const { return m_partsZoom; }
    std::int32_t GetLeftShift() const { return m_leftShift; }
    std::int32_t GetStartX() const { return m_startX; }
    std::int32_t GetStartY() const { return m_startY; }

protected:
    // A hidden part stays in the panel.
    void DeleteObjByNumAndStartMoving(std::int32_t) override {}

private:
    void AddOutline(const ISceneObjectDefPtr& object, const ISceneObjectLocationPtr& first);

    IWidgetPtr m_completeWidget;
    std::string m_specNames;
    std::string m_shapeFactory;
    // Index 0 upright, 1 lying.
    std::int32_t m_maxWidth[2] = {0, 0};
    std::int32_t m_maxHeight[2] = {0, 0};
    double m_partsZoom = 1.0;
    std::int32_t m_leftShift = 0;
    std::int32_t m_horTopShift = 0;
    // The outline was moved right by the left shift (an unscaled outline's parts follow it).
    bool m_outlineShifted = false;
};
