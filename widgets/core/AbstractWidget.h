// TAbstractWidget: what every widget has whatever it looks like: an owner, a local clock with a
// time to live and a time rate, the paused, dead and updated flags, named sounds, an attached
// function computed at every update, extra parameters, aliases and redefined parameters, and the
// property protocol by name. Looks, position and children come with the subclasses; this class is
// never registered and never drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/objects/PersistObject.h"
#include "widgets/core/AttributeDeclarations.h"
#include "widgets/core/WidgetInterfaces.h"

class IFunction;
class IParamCollection;
class ISoundCollection;
class TWidgetCollection;

// Nesting limit of alias and redefined-parameter resolution: deeper, a read gives Null and a
// write does nothing, so data such as "\x=y\y=x" cannot exhaust the stack.
constexpr int WidgetMaxAliasDepth = 16;

class TAbstractWidget;
// The attribute declarations of a widget kind, chained to its base kind's.
using TWidgetAttributes = TAttributeList<TAbstractWidget>;

class TAbstractWidget : public TPropertyObject, public virtual IWidget {
public:
    void CreateStructure() override;
    void Unload() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;

    // The property protocol: paths, the built-in names, aliases and extra parameters.
    TVariant GetPropertyValue(const std::string& name) override;
    // Never throws; a value that does not convert is discarded.
    void SetPropertyValue(const std::string& name, const TVariant& value) override;
    // The kind's declared attributes and properties: each kind that declares its own overrides
    // this with its static AttributeList(), whose list is chained to its base kind's.
    virtual const TWidgetAttributes& Attributes() const { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    // Every name the kind declares, its own first.
    std::vector<std::string> DeclaredNames() const { return Attributes().Names(); }

    // The child of that name or position; nothing here.
    virtual IWidgetPtr GetChildWidget(const TVariant& key);
    void Init(const IWidgetOwnerPtr& owner) override;
    void Done() override;
    void Refresh() override;
    IWidgetOwnerPtr GetOwner() override { return m_owner.lock(); }
    // The "aliases" text as loaded (it is no property).
    const std::string& GetAliases() const { return m_aliases; }
    bool GetDead() override { return m_dead; }
    void SetDead(bool value) override
    {
        WakeQuiet();
        m_dead = value;
    }
    bool GetPaused() override { return m_paused; }
    void SetPaused(bool value) override
    {
        WakeQuiet();
        m_paused = value;
    }
    bool GetUpdated() override
    {
        WakeQuiet();
        return m_updated;
    }
    void SetUpdated(bool value) override
    {
        WakeQuiet();
        m_updated = value;
    }
    // Advances the clock by dt (already scaled), kills at the time to live, runs the function.
    virtual void Update(std::int32_t dt);
    void IWidgetUpdate(std::int32_t dt) override;
    // The interface's step for a widget whose class keeps the base Update and has no function:
    // the clock alone, scaled by the time rate, without a virtual call.
    void UpdateClockOnly(std::int32_t dt) { AdvanceClock(ScaledDt(dt)); }
    // Whether the class's frame passes are the base ones (Update, AfterUpdate, the flags' and the
    // place's getters and setters) and it draws only inside its bounds, so an owner may run the
    // passes inline and skip its drawing outside the clip. Only exact classes answer true: a
    // subclass that changes any of it is never taken for plain.
    virtual bool HasPlainFrame() const { return false; }
    void Play() override;
    void Resume() override;
    void Stop() override;
    IWidgetCollectionPtr GetWidgets() override { return nullptr; }
    IWidgetPtr GetWidget(const std::string& path) override;
    bool GetVisible() override { return false; }
    void SetVisible(bool) override {}
    std::int32_t GetZ() override { return -1; }
    void SetZ(std::int32_t) override {}
    double GetAnchorLeft() override { return 0.0; }
    void SetAnchorLeft(double) override {}
    double GetAnchorTop() override { return 0.0; }
    void SetAnchorTop(double) override {}
    TPoint ScreenToWidget(TPoint point) override;
    double GetTop() override { return 0.0; }
    double GetLeft() override { return 0.0; }
    std::int32_t GetWidth() override { return 0; }
    std::int32_t GetHeight() override { return 0; }
    // The rounded left, top, left + width and top + height.
    void GetBoundRect(TRect& rect) override;
    std::uint8_t GetTransparentLevel() override { return 255; }
    void SetTransparentLevel(std::uint8_t) override {}
    void Draw(const std::shared_ptr<ISurface>&, std::int32_t, std::int32_t) override {}
    std::shared_ptr<ISurface> GetImage() override { return nullptr; }
    bool GetEnabled() override { return false; }
    void SetEnabled(bool) override {}
    bool GetTabStop() override { return false; }
    void SetTabStop(bool) override {}
    bool GetMouseStop() override { return false; }
    void SetMouseStop(bool) override {}
    IWidgetPtr GetWidgetByPos(TPoint point) override;
    // Edges count as inside.
    bool CheckPointInWidget(TPoint point, bool ignoreVisibility) override;
    void LostMouseCapture() override {}
    void LostKeyboardCapture() override {}
    void SetKeyboardCapture() override {}
    bool ProcessMouse(std::uint32_t, TPoint, std::int32_t) override { return false; }
    bool ProcessKeyboard(std::uint32_t, std::uint32_t, std::uint32_t) override { return false; }
    std::uint32_t PlaySound(const std::string& name, bool useGiven, std::int32_t pan, std::int32_t volume) override;
    void StopSound(const std::string& name) override;
    std::shared_ptr<ISoundCollection> GetSounds() override { return m_sounds; }
    std::shared_ptr<ISound> GetSound(const std::string& name) override;
    void ExecuteCommand(std::int32_t, const std::shared_ptr<IParamCollection>&) override {}
    // Clears the updated and dirty flags; visual widgets report their areas.
    void AfterUpdate(bool leaving, bool arriving) override;
    bool IsPreviousVisible() override { return false; }
    bool GetVisualPropsChanged() override { return m_visualPropsChanged; }
    void SetVisualPropsChanged(bool value) override
    {
        WakeQuiet();
        m_visualPropsChanged = value;
    }
    bool GetIsDirty() override { return m_dirty; }
    void ActivateWidget(bool active) override;
    void AddProperty(const std::string& name, const TVariant& value) override;
    std::string GetFullName() override;

    std::int32_t GetCurrentTime() const
    {
        WakeQuiet();
        return m_currentTime;
    }
    // A different value raises the visual-change flag.
    void SetCurrentTime(std::int32_t value);
    std::int32_t GetTimeToLive() const { return m_timeToLive; }
    void SetTimeToLive(std::int32_t value)
    {
        WakeQuiet();
        m_timeToLive = value;
    }
    double GetTimeRate() const { return m_timeRate; }
    void SetTimeRate(double value)
    {
        WakeQuiet();
        m_timeRate = value;
    }
    // The mouse in screen coordinates, asked up the owner chain; (0, 0) without owner.
    TPoint GetOwnerCursorPos();
    const std::shared_ptr<IFunction>& GetFunction() const { return m_function; }
    const std::shared_ptr<IParamCollection>& GetExtraParams() const { return m_extraParams; }
    bool GetFirstAfterUpdate() const { return m_firstAfterUpdate; }

    // Copies each "\target=source" entry of the redefined parameters; entries that fail are skipped.
    void RedefineParams();
    // The attached function's passes (nothing without a function).
    void SetInParamsToFunction();
    void GetOutParamsFromFunction();
    void PrepareFunction();
    void CallFunction();

protected:
    // The updated flag, the clock and the time to live: the base Update without the function.
    void AdvanceClock(std::int32_t dt);
    std::int32_t ScaledDt(std::int32_t dt) const;
    // A child list (TWidgetCollection) that holds this widget's frame passes back settles them
    // before anything changes the widget or reads its clock or updated flag.
    void WakeQuiet() const
    {
        if (m_quietList)
            WakeQuietList();
    }
    // The owner, or nothing; widgets use it only while attached.
    IWidgetOwnerPtr Owner() const { return m_owner.lock(); }
    // The owner uncounted, or nothing: for a call that cannot end it (the frame passes run on
    // the tree's one thread), without the locked step of making a counted pointer.
    IWidgetOwner* OwnerUncounted() const { return m_owner.expired() ? nullptr : m_ownerRaw; }
    // The owner's engine, or nothing.
    std::shared_ptr<IEngine> OwnerEngine() const;
    // The owner's window, or nothing.
    IWindowPtr OwnerWindow() const;

    bool m_visualPropsChanged = false;
    std::weak_ptr<IWidgetOwner> m_owner;  // never owns; cleared by Done
    IWidgetOwner* m_ownerRaw = nullptr;     // what m_owner points at, read while it lives
    bool m_dead = false;
    bool m_paused = false;
    bool m_updated = false;
    std::int32_t m_startTime = 0;
    std::int32_t m_currentTime = 0;
    std::int32_t m_timeToLive = 0;
    double m_timeRate = 1.0;
    std::shared_ptr<ISoundCollection> m_sounds;
    std::shared_ptr<IFunction> m_function;
    std::string m_aliases;
    std::shared_ptr<IParamCollection> m_extraParams;
    std::string m_redefinedParams;
    bool m_firstAfterUpdate = true;
    bool m_dirty = false;

private:
    friend class TWidgetCollection;
    void WakeQuietList() const;
    TWidgetCollection* m_quietList = nullptr;  // the list holding this widget back; owns nothing
    int m_quietPos = 0;                        // its position there (fixed while held)
    std::uint32_t m_quietSince = 0;            // that list's clock when it was held back

    void LoadExtraParams(const IHierStoragePtr& storage);
    void SaveExtraParams(const IHierStoragePtr& storage);
    void LoadFunction(const IHierStoragePtr& storage);
    // What the aliases text says for one name: whether it has an entry, and its alias list.
    struct TAliasEntry {
        std::string name;
        bool present = false;
        std::vector<std::string> aliases;
    };
    // The entry for the name, worked out once while the aliases text stays the same (a few
    // dozen names at most are kept; beyond, the entry is worked out into `scratch`).
    const TAliasEntry& AliasEntry(const std::string& name, TAliasEntry& scratch);
    // The binding names of the attached function's parameters (column 0, then column 1), read
    // once for each function and kept while its counts stay the same.
    void BindFunctionNames();

    std::string m_aliasSource;  // the aliases text the entries were worked out from
    std::vector<TAliasEntry> m_aliasEntries;
    const IFunction* m_boundFunction = nullptr;
    std::vector<std::string> m_functionNames[2];
    bool m_functionWriteReported = false;  // an output the bound property refused was reported

    bool ReadAlias(const std::string& name, TVariant& value);
    bool WriteAlias(const std::string& name, const TVariant& value);
    void WritePropertyUnchecked(const std::string& name, const TVariant& value);
    void ReportDiscardedWrite(const std::string& name);
};
