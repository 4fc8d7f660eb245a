// The widget tree as its members see each other: widgets, their owners (groups, decorators, the
// screen), child lists, and the screen seen by its widgets (IWindow). Event handlers and the game
// screen's owner are only named here; the controls and the framework declare them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/core/Types.h"
#include "foundation/core/Variant.h"
#include "foundation/objects/EngineCollections.h"
#include "foundation/objects/PersistObject.h"

class IEngine;
class ISurface;
class ISound;
class ISoundCollection;
class IParamCollection;
class IEventHandler;
class IGameScreenOwner;

class IWidget;
class IWidgetOwner;
class IWidgetCollection;
class ISimpleWidgetCollection;
class IWindow;

using IWidgetPtr = std::shared_ptr<IWidget>;
using IWidgetOwnerPtr = std::shared_ptr<IWidgetOwner>;
using IWidgetCollectionPtr = std::shared_ptr<IWidgetCollection>;
using ISimpleWidgetCollectionPtr = std::shared_ptr<ISimpleWidgetCollection>;
using IWindowPtr = std::shared_ptr<IWindow>;
using IEventHandlerPtr = std::shared_ptr<IEventHandler>;

// One node of the tree. Properties by name (exact case) come from IPropertyObject; a write never
// throws. Coordinates: anchors and bound rectangles are in the owner's child coordinates, mouse
// points given to ProcessMouse in screen coordinates.
class IWidget : public virtual IPropertyObject {
public:
    virtual void Init(const IWidgetOwnerPtr& owner) = 0;
    virtual void Done() = 0;
    virtual void Refresh() = 0;
    // Empty before Init, after Done, and once the owner is gone.
    virtual IWidgetOwnerPtr GetOwner() = 0;
    virtual bool GetDead() = 0;
    virtual void SetDead(bool value) = 0;
    virtual bool GetPaused() = 0;
    virtual void SetPaused(bool value) = 0;
    virtual bool GetUpdated() = 0;
    virtual void SetUpdated(bool value) = 0;
    // The frame step through the interface: dt (ms) scaled by the widget's time rate, then the
    // class's own Update. Owners always update their children through this entry.
    virtual void IWidgetUpdate(std::int32_t dt) = 0;
    virtual void Play() = 0;
    virtual void Resume() = 0;
    virtual void Stop() = 0;
    // Empty for widgets without children.
    virtual IWidgetCollectionPtr GetWidgets() = 0;
    virtual IWidgetPtr GetWidget(const std::string& path) = 0;
    virtual bool GetVisible() = 0;
    virtual void SetVisible(bool value) = 0;
    virtual std::int32_t GetZ() = 0;
    virtual void SetZ(std::int32_t value) = 0;
    virtual double GetAnchorLeft() = 0;
    virtual void SetAnchorLeft(double value) = 0;
    virtual double GetAnchorTop() = 0;
    virtual void SetAnchorTop(double value) = 0;
    virtual TPoint ScreenToWidget(TPoint point) = 0;
    virtual double GetTop() = 0;
    virtual double GetLeft() = 0;
    virtual std::int32_t GetWidth() = 0;
    virtual std::int32_t GetHeight() = 0;
    virtual void GetBoundRect(TRect& rect) = 0;
    virtual std::uint8_t GetTransparentLevel() = 0;
    virtual void SetTransparentLevel(std::uint8_t value) = 0;
    // Draws with the widget's anchor point at (x, y) of the surface.
    virtual void Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y) = 0;
    // A new surface with the widget's current look; empty without owner or engine.
    virtual std::shared_ptr<ISurface> GetImage() = 0;
    virtual bool GetEnabled() = 0;
    virtual void SetEnabled(bool value) = 0;
    virtual bool GetTabStop() = 0;
    virtual void SetTabStop(bool value) = 0;
    virtual bool GetMouseStop() = 0;
    virtual void SetMouseStop(bool value) = 0;
    // The widget that takes a mouse message at a point of the owner's child coordinates.
    virtual IWidgetPtr GetWidgetByPos(TPoint point) = 0;
    virtual bool CheckPointInWidget(TPoint point, bool ignoreVisibility) = 0;
    virtual void LostMouseCapture() = 0;
    virtual void LostKeyboardCapture() = 0;
    virtual void SetKeyboardCapture() = 0;
    // `message` is a TMouseMessage, `buttons` a TMouseButtons (engine/InputCodes.h).
    virtual bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) = 0;
    // `kind` is a TKeyKind; keys and modifiers as in platform/KeyCodes.h.
    virtual bool ProcessKeyboard(std::uint32_t kind, std::uint32_t key, std::uint32_t modifiers) = 0;
    // 0 when the sound, the owner or the engine is missing.
    virtual std::uint32_t PlaySound(const std::string& name, bool useGiven, std::int32_t pan,
                                    std::int32_t volume) = 0;
    virtual void StopSound(const std::string& name) = 0;
    virtual std::shared_ptr<ISoundCollection> GetSounds() = 0;
    // Searched up the owner chain.
    virtual std::shared_ptr<ISound> GetSound(const std::string& name) = 0;
    virtual void ExecuteCommand(std::int32_t code, const std::shared_ptr<IParamCollection>& params) = 0;
    // End-of-frame dirty bookkeeping.
    virtual void AfterUpdate(bool leaving, bool arriving) = 0;
    virtual bool IsPreviousVisible() = 0;
    virtual bool GetVisualPropsChanged() = 0;
    virtual void SetVisualPropsChanged(bool value) = 0;
    virtual bool GetIsDirty() = 0;
    // SetVisible(active), then SetPaused(!active).
    virtual void ActivateWidget(bool active) = 0;
    virtual void AddProperty(const std::string& name, const TVariant& value) = 0;
    // The owner's child-name prefix, "/", then the name.
    virtual std::string GetFullName() = 0;
};

// What owns widgets: a group, a decorator, the screen or the game.
class IWidgetOwner : public virtual INamedObject {
public:
    virtual std::shared_ptr<IEngine> GetEngine() = 0;
    virtual IWindowPtr GetWindow() = 0;
    virtual IEventHandlerPtr GetEventHandler() = 0;
    // A screen point in the owner's child coordinates.
    virtual TPoint ScreenToWidgetOwner(TPoint point) = 0;
    virtual TPoint GetCursorPos() = 0;
    virtual void SetCursorPos(TPoint point) = 0;
    // A new, unattached widget from the named factory; empty when there is none.
    virtual IWidgetPtr CreateWidget(const std::string& factoryName, const std::shared_ptr<IParamCollection>& params) = 0;
    virtual IWidgetPtr GetWidget(const std::string& path) = 0;
    virtual std::shared_ptr<ISound> GetSound(const std::string& name) = 0;
    virtual std::string GetParentFullName() = 0;
    // A rectangle in screen coordinates to draw again.
    virtual void AddDirtyRect(const TRect& rect) = 0;
};

// Widgets keyed by name (case ignored), in order.
class ISimpleWidgetCollection : public virtual ICollection {
public:
    // By position or name; empty when absent.
    virtual IWidgetPtr GetItems(const TVariant& selector) = 0;
    virtual IWidgetPtr GetItemsI(int index) = 0;
    virtual IWidgetPtr GetItemsK(const std::string& name) = 0;
    // Under the widget's own name; a name already present is refused.
    virtual void Add(const IWidgetPtr& widget) = 0;
    virtual void AddWithName(const IWidgetPtr& widget, const std::string& name) = 0;
};

// A group's children: z order and the per-frame passes.
class IWidgetCollection : public virtual ISimpleWidgetCollection {
public:
    virtual void Init(const IWidgetOwnerPtr& owner) = 0;
    virtual void Done() = 0;
    virtual bool GetAutoSort() = 0;
    virtual void SetAutoSort(bool value) = 0;
    virtual void SortByZIndex() = 0;
    virtual void UpdateWidgets(std::int32_t dt) = 0;
    virtual void RemoveDeadWidgets() = 0;
    virtual void SetPropertyForAllWidgets(const std::string& name, const TVariant& value) = 0;
    virtual void AfterUpdate(bool leaving, bool arriving) = 0;
    virtual bool GetIsDirty() = 0;
    virtual void EndAfterUpdate() = 0;
};

// A screen as its widgets see it: capture, its widget tree and its sounds.
class IWindow : public virtual IPropertyObject {
public:
    virtual void SetMouseCapture(const IWidgetPtr& widget) = 0;
    virtual void ReleaseMouseCapture() = 0;
    virtual IWidgetPtr GetMouseCapture() = 0;
    virtual void SetKeyboardCapture(const IWidgetPtr& widget) = 0;
    virtual void ReleaseKeyboardCapture() = 0;
    virtual IWidgetPtr GetKeyboardCapture() = 0;
    virtual IWidgetCollectionPtr GetWidgets() = 0;
    virtual void Refresh() = 0;
    // Point in screen coordinates.
    virtual IWidgetPtr GetWidgetByPos(TPoint point) = 0;
    virtual IWidgetPtr GetWidget(const std::string& path) = 0;
    virtual std::uint32_t PlaySound(const std::string& name) = 0;
    virtual void StopSound(const std::string& name) = 0;
};
