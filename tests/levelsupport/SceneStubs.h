// Stand-ins of an object definition and its locations for tests of level code: plain fields, the
// creation parameters of a scene object's widget filled as the data model does, and no actions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/objects/EngineCollections.h"
#include "foundation/objects/PersistObject.h"
#include "model/SceneInterfaces.h"

// Keeps an object definition and its places in plain fields, so that level code can read and
// change them through the model's interfaces. A definition owns one collection of locations, which
// exists from its construction, and GetLocations hands out that same collection rather than a
// copy. The setters store what they are given without checks or side effects. Values reach a
// widget through the two PrepareCreationParams methods: the definition writes its own part and,
// for a location it finds, that location's part too.
class TStubSceneObjectLocation : public TNamedObject, public virtual ISceneObjectLocation {
public:
    // A location of that name in the close-up view `approach` (empty: the scene) at an anchor.
    static std::shared_ptr<TStubSceneObjectLocation> Make(const std::string& name, const std::string& approach = "",
                                                          std::int32_t left = 0, std::int32_t top = 0);

    // Callers get a null pointer here, not an empty collection, so code that walks a location's
    // actions has to test the pointer first.
    ISceneObjectActionCollectionPtr GetActions() override { return nullptr; }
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
    void SetZoomX(double value) override { m_zoomX = value; }
    double GetZoomY() override { return m_zoomY; }
    void SetZoomY(double value) override { m_zoomY = value; }
    double GetAngle() override { return m_angle; }
    void SetAngle(double value) override { m_angle = value; }
    TDifficultyLevel GetDifficultyLevel() override { return m_difficulty; }
    void SetDifficultyLevel(TDifficultyLevel level) override { m_difficulty = level; }
    std::string GetCursor() override { return m_cursor; }
    void SetCursor(const std::string& cursor) override { m_cursor = cursor; }
    // "anchor_left", "anchor_top", "z", "transparentlevel", "zoomx", "zoomy", "angle", "cursor".
    void PrepareCreationParams(const IParamCollectionPtr& params) override;

private:
    std::string m_approachName;
    std::int32_t m_anchorLeft = 0;
    std::int32_t m_anchorTop = 0;
    std::int32_t m_z = 0;
    std::int32_t m_transparentLevel = 255;
    // The neutral zoom is 1.0 in both directions: a location that sets no zoom shows the picture
    // at its own size, where a zero would shrink it to nothing.
    double m_zoomX = 1.0;
    double m_zoomY = 1.0;
    double m_angle = 0.0;
    // A location whose test sets no difficulty reports dl_Normal, so a test about difficulty
    // levels has to set this itself.
    TDifficultyLevel m_difficulty = dl_Normal;
    // The cursor starts as the text "default" and not as an empty string, so a test that expects
    // no cursor name has to clear it.
    std::string m_cursor = "default";
};

// Locations by name (case ignored), in order.
class TStubSceneObjectLocationCollection : public TCollection, public virtual ISceneObjectLocationCollection {
public:
    ISceneObjectLocationPtr GetItems(const TVariant& selector) override;
    // A name already present is refused.
    void Add(const ISceneObjectLocationPtr& item) override;
    // Not used by the level code.
    ISceneObjectLocationPtr AddByParams(const std::string&, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                        double, double, double) override
    {
        // Nothing is stored and the result is null. A test that needs a location builds it with
        // Make and passes it to Add, or to AddLocation of the object.
        return nullptr;
    }
};

class TStubSceneObjectDef : public TNamedObject, public virtual ISceneObjectDef {
public:
    // An object of that name and type with a picture rectangle of the size given.
    static std::shared_ptr<TStubSceneObjectDef> Make(const std::string& name,
                                                     TSceneObjectType type = sot_HiddenObject, std::int32_t width = 20,
                                                     std::int32_t height = 10);
    // Adds a location to the object's list; the location for chaining.
    std::shared_ptr<TStubSceneObjectLocation> AddLocation(const std::shared_ptr<TStubSceneObjectLocation>& location);

    // Null, like the actions of a location, and the same holds for GetMouseActions below: an
    // object of this kind starts nothing when it is clicked or activated.
    ISceneObjectActionCollectionPtr GetActions() override { return nullptr; }
    TSceneObjectType GetObjectType() override { return m_type; }
    void SetObjectType(TSceneObjectType type) override { m_type = type; }
    // Both caption getters return the same field, so no translation takes place and a test cannot
    // tell from the value which of the two the level code asked for.
    std::string GetMLCaption() override { return m_caption; }
    std::string GetCaptionString() override { return m_caption; }
    void SetCaptionString(const std::string& caption) override { m_caption = caption; }
    std::string GetCategoryName() override { return m_category; }
    void SetCategoryName(const std::string& name) override { m_category = name; }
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
    void SetResourceLeft(std::int32_t value) override { m_resourceLeft = value; }
    std::int32_t GetResourceTop() override { return m_resourceTop; }
    void SetResourceTop(std::int32_t value) override { m_resourceTop = value; }
    // The test panel layout moves its running right edge on by this width for a newly added
    // object, so the width decides where the next item stands.
    std::int32_t GetWidth() override { return m_width; }
    void SetWidth(std::int32_t value) override { m_width = value; }
    std::int32_t GetHeight() override { return m_height; }
    void SetHeight(std::int32_t value) override { m_height = value; }
    double GetCenterX() override { return m_centerX; }
    void SetCenterX(double value) override { m_centerX = value; }
    double GetCenterY() override { return m_centerY; }
    void SetCenterY(double value) override { m_centerY = value; }
    // The live collection is returned through a shared pointer: a location that level code adds to
    // it is found by later lookups on this object.
    ISceneObjectLocationCollectionPtr GetLocations() override { return m_locations; }
    ISceneObjectActionCollectionPtr GetMouseActions() override { return nullptr; }
    // The object's part ("name", "resourcename", the rectangle as text, the centre); with a
    // location of that name also "name" = object_location and the location's part.
    void PrepareCreationParams(const std::string& locationName, const IParamCollectionPtr& params) override;

private:
    TSceneObjectType m_type = sot_HiddenObject;
    std::string m_caption;
    std::string m_category;
    bool m_firstGeneration = false;
    bool m_locationsAllEnabled = false;
    // The one flag here that starts as true. A test whose object should stay after its activation
    // has to clear it.
    bool m_hideOnActivation = true;
    bool m_disabledOnStart = false;
    std::string m_resourceName;
    std::int32_t m_resourceLeft = 0;
    std::int32_t m_resourceTop = 0;
    // The size is zero until it is set. Make passes 20 by 10 when the caller names no size, so
    // only an object created in another way starts with an empty rectangle.
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    double m_centerX = 0.0;
    double m_centerY = 0.0;
    // Made along with the object, so an object without locations gives an empty collection and not
    // null, and two objects never start out sharing one list.
    std::shared_ptr<TStubSceneObjectLocationCollection> m_locations =
        std::make_shared<TStubSceneObjectLocationCollection>();
};
