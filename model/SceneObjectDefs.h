// Object definitions ("object_defs" of "object_def" elements) and their locations ("locations"
// of "location" elements). An object is a picture inside an image resource with a pivot; a
// location is one placement of it (close-up view, anchor, depth, transparency, zoom, angle,
// cursor, difficulty). The widget of the pair (object O, location L) is named "O_L".
#pragma once

#include "foundation/objects/PersistObject.h"
#include "model/SceneInterfaces.h"
#include "model/SceneItemCollection.h"

#include <cstdint>
#include <memory>
#include <string>

class TSceneObjectActionCollection;

class TSceneObjectLocation : public TPersistObject, public virtual ISceneObjectLocation {
public:
    void CreateStructure() override;

    ISceneObjectActionCollectionPtr GetActions() override;
    std::string GetApproachName() override { return m_approachName; }
    void SetApproachName(const std::string& name) override { m_approachName = name; }
    std::int32_t GetAnchorLeft() override { return m_anchorLeft; }
    void SetAnchorLeft(std::int32_t value) override { m_anchorLeft = value; }
    std::int32_t GetAnchorTop() override { return m_anchorTop; }
    void SetAnchorTop(std::int32_t value) override { m_anchorTop = value; }
    std::int32_t GetZ() override { return m_z; }
    void SetZ(std::int32_t value) override { m_z = value; }
    std::int32_t GetTransparentLevel() override { return m_transparentLevel; }
    void SetTransparentLevel(std::int32_t value) override { m_transparentLevel = value; }
    double GetZoomX() override { return m_zoomX; }
    // The zoom and angle setters round to two decimals.
    void SetZoomX(double value) override;
    double GetZoomY() override { return m_zoomY; }
    void SetZoomY(double value) override;
    double GetAngle() override { return m_angle; }
    void SetAngle(double value) override;
    TDifficultyLevel GetDifficultyLevel() override { return m_difficulty; }
    void SetDifficultyLevel(TDifficultyLevel level) override { m_difficulty = level; }
    std::string GetCursor() override { return m_cursor; }
    void SetCursor(const std::string& cursor) override { m_cursor = cursor; }

    // "anchor_left", "anchor_top", "z", "transparentlevel" (integers), "zoomx", "zoomy", "angle"
    // (decimals) and "cursor", in that order.
    void PrepareCreationParams(const IParamCollectionPtr& params) override;

    // Loaded values are taken as stored; "zoom" gives the default of "zoomx" and "zoomy".
    void DoLoad(const IHierStoragePtr& storage) override;
    // Rounds the zooms and the angle to two decimals first.
    void DoSave(const IHierStoragePtr& storage) override;

private:
    // A location made by the constructor alone: no zoom, transparent, no cursor, easy.
    std::string m_approachName;
    std::int32_t m_anchorLeft = 0;
    std::int32_t m_anchorTop = 0;
    std::int32_t m_z = 0;
    std::int32_t m_transparentLevel = 0;
    double m_zoomX = 0;
    double m_zoomY = 0;
    double m_angle = 0;
    std::string m_cursor;
    TDifficultyLevel m_difficulty = dl_Easy;
    std::shared_ptr<TSceneObjectActionCollection> m_actions;
};

class TSceneObjectLocationCollection : public TSceneItemCollection<TSceneObjectLocation, ISceneObjectLocation>,
                                       public virtual ISceneObjectLocationCollection {
public:
    void CreateStructure() override;

    ISceneObjectLocationPtr GetItems(const TVariant& selector) override { return GetItem(selector); }
    void Add(const ISceneObjectLocationPtr& item) override { AddItem(item); }
    // A location named "l" + (count + 1) with the values given through the setters, normal
    // difficulty and no cursor.
    ISceneObjectLocationPtr AddByParams(const std::string& approachName, std::int32_t anchorLeft,
                                        std::int32_t anchorTop, std::int32_t z, std::int32_t transparentLevel,
                                        double zoomX, double zoomY, double angle) override;
    // Removes the location, then renames the others by position: l1, l2, ...; one named
    // exactly "spec" keeps its name. Throws EHashListError when absent.
    void Delete(const TVariant& selector) override;
};

class TSceneObjectDef : public TPersistObject, public virtual ISceneObjectDef {
public:
    void CreateStructure() override;

    ISceneObjectActionCollectionPtr GetActions() override;
    TSceneObjectType GetObjectType() override { return m_objectType; }
    // Into or out of the hidden-object kind inverts the hide flag.
    void SetObjectType(TSceneObjectType type) override;
    std::string GetMLCaption() override;
    std::string GetCaptionString() override { return m_caption; }
    void SetCaptionString(const std::string& caption) override { m_caption = caption; }
    std::string GetCategoryName() override { return m_categoryName; }
    void SetCategoryName(const std::string& name) override { m_categoryName = name; }
    bool GetFirstGeneration() override { return m_firstGeneration; }
    void SetFirstGeneration(bool value) override { m_firstGeneration = value; }
    bool GetLocationsAllEnabled() override { return m_locationsAllEnabled; }
    void SetLocationsAllEnabled(bool value) override { m_locationsAllEnabled = value; }
    bool GetHideOnActivation() override { return m_hideOnActivation; }
    void SetHideOnActivation(bool value) override { m_hideOnActivation = value; }
    bool GetDisabledOnStart() override { return m_disabledOnStart; }
    void SetDisabledOnStart(bool value) override { m_disabledOnStart = value; }
    std::string GetResourceName() override { return m_resourceName; }
    void SetResourceName(const std::string& name) override { m_resourceName = name; }
    std::int32_t GetResourceLeft() override { return m_resourceLeft; }
    // Keeps the right edge: the width changes by the opposite amount.
    void SetResourceLeft(std::int32_t value) override;
    std::int32_t GetResourceTop() override { return m_resourceTop; }
    // Keeps the bottom edge.
    void SetResourceTop(std::int32_t value) override;
    std::int32_t GetWidth() override { return m_width; }
    // Then the centre x becomes width div 2.
    void SetWidth(std::int32_t value) override;
    std::int32_t GetHeight() override { return m_height; }
    void SetHeight(std::int32_t value) override;
    double GetCenterX() override { return m_centerX; }
    // Moves every location's anchor by round(zoom x × change), so the picture keeps its place,
    // and stores the value rounded to two decimals.
    void SetCenterX(double value) override;
    double GetCenterY() override { return m_centerY; }
    void SetCenterY(double value) override;
    ISceneObjectLocationCollectionPtr GetLocations() override;
    ISceneObjectActionCollectionPtr GetMouseActions() override;

    // The object's parameters, then, for a location it has, the widget's name "O_L" and the
    // location's parameters.
    void PrepareCreationParams(const std::string& locationName, const IParamCollectionPtr& params) override;

    // Defaults that depend on other attributes are read after them; a stored type outside the
    // enumeration reads as scenery.
    void DoLoad(const IHierStoragePtr& storage) override;
    // Rounds the centre to two decimals first; writes it whenever it differs from its loading
    // default (the picture's middle).
    void DoSave(const IHierStoragePtr& storage) override;

private:
    TSceneObjectType m_objectType = sot_Interior;
    std::string m_categoryName;
    std::string m_caption;
    bool m_firstGeneration = false;
    bool m_locationsAllEnabled = false;
    bool m_hideOnActivation = false;
    bool m_disabledOnStart = false;
    std::string m_resourceName;
    std::int32_t m_resourceLeft = 0;
    std::int32_t m_resourceTop = 0;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    double m_centerX = 0;
    double m_centerY = 0;
    std::shared_ptr<TSceneObjectLocationCollection> m_locations;
    std::shared_ptr<TSceneObjectActionCollection> m_actions;
    std::shared_ptr<TSceneObjectActionCollection> m_mouseActions;
};

class TSceneObjectDefCollection : public TSceneItemCollection<TSceneObjectDef, ISceneObjectDef>,
                                  public virtual ISceneObjectDefCollection {
public:
    void CreateStructure() override;

    ISceneObjectDefPtr GetItems(const TVariant& selector) override { return GetItem(selector); }
    void Add(const ISceneObjectDefPtr& item) override { AddItem(item); }
    // An object named GenerateUniqueName(name) whose resource name, resource left and top, width
    // and height are set in that order through the setters.
    ISceneObjectDefPtr AddByParams(const std::string& name, const std::string& resourceName, std::int32_t resourceLeft,
                                   std::int32_t resourceTop, std::int32_t width, std::int32_t height) override;
    // The base when no object has it, else the base followed by the first free number from 1.
    std::string GenerateUniqueName(const std::string& base);
};

// round(value × 100) / 100, halves to even; a value too large to hold hundredths stays as it is.
double RoundToHundredths(double value);
