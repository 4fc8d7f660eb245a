// The fall manager ("AbstractFallObjManager"): a found object's picture leaves the scene and flies
// into the objects panel. Per found object (or pair of twins) it keeps a fall item, makes a static
// and a moving clone of each found widget from "widget_sceneobject", runs the show template
// "gamefield_find_obj_show", then the fall template "gamefield_find_obj_fall", and when the fall
// has ended tells the level manager that the object has arrived in the panel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/objects/PersistObject.h"
#include "model/LevelInterfaces.h"

// One effect in progress.
struct TFallItem {
    // One found widget.
    struct TItem {
        IWidgetPtr Widget;
        ISceneObjectDefPtr ObjectDef;
        ISceneObjectLocationPtr Location;
        // The flying copy's start in the play screen's coordinates.
        double X = 0.0;
        double Y = 0.0;
        double ZoomX = 1.0;
        double ZoomY = 1.0;
    };
    // "kill_" + the (first) found widget's name: the prefix of the clones' names.
    std::string Name;
    // Shared with the copy the list holds, so later changes to entries are seen by both.
    std::shared_ptr<std::vector<TItem>> Entries = std::make_shared<std::vector<TItem>>();
    std::int32_t EntryCount = 0;
    bool Showing = false;
    bool Falling = false;
    IWidgetPtr ShowWidget;
    IWidgetPtr FallWidget;
};

class TAbstractFallObjManager : public TNamedObject, public virtual IFallObjManager {
public:
    void Init(const IGameManagersOwnerPtr& owner) override;
    // Ends every item without reporting it and lets go of the play screen; safe to call again.
    void Done() override;
    void Update() override;
    void AddFallObj(const IWidgetPtr& found, const IWidgetPtr& activator) override;
    void AddDoubleFallObj(const IWidgetPtr& first, const IWidgetPtr& second, const IWidgetPtr& firstSource,
                          const IWidgetPtr& secondSource) override;

    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_items.size()); }
    const std::vector<TFallItem>& GetItems() const { return m_items; }

protected:
    void DoneItems();
    void FillItem(TFallItem& item, std::int32_t entry, const IWidgetPtr& widget, const IWidgetPtr& source);
    std::int32_t PushItem(const TFallItem& item);
    void PopItem(std::int32_t index);
    void Clones(std::int32_t index);
    void Show(std::int32_t index);
    void Fall(std::int32_t index);
    void FreeItem(std::int32_t index);

private:
    TSceneObjectType FocusType();
    // The moving clone of that name in the animation group.
    IWidgetPtr AnimationChild(const std::string& name);
    // The group is the right half's objects group.
    bool InRightHalf(const IWidgetPtr& group);
    // The static clone's path from the screen's root for the show template.
    std::string NearPath(const IWidgetPtr& still);
    // Corrects an entry's start for a twin in a half or a close-up view of a double scene.
    void ShiftDoubleStart(TFallItem::TItem& entry);

    // The play screen and the level manager own this manager: back references.
    std::weak_ptr<IGameManagersOwner> m_owner;
    std::weak_ptr<ILevelManager> m_levelManager;
    IPanelManagerPtr m_panelManager;
    std::vector<TFallItem> m_items;
};
