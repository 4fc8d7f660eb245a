// TGameScreen ("GameScreen"): the base of every screen of the game. It owns one widget tree,
// rooted in an appearance-effect widget built from its "window" element, and adds what a plain
// tree lacks: showing and hiding through the root's effects with AfterShow once the show effect
// has ended, background music and show/hide sounds, its own cursor while shown, and a 200 ms
// guard against early clicks. Capture, routing and Tab focus are the shared TInputRouter's.
// Screens of the title derive from it and override its virtual operations.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/objects/EngineCollections.h"
#include "foundation/objects/PersistObject.h"
#include "foundation/text/Strings.h"
#include "widgets/core/GameScreenInterfaces.h"
#include "widgets/core/InputRouter.h"
#include "widgets/core/WidgetInterfaces.h"

class IMusicCollection;

// Screens by name (case ignored), in order: the game's registry and its stack.
class IGSCollection : public virtual ICollection {
public:
    // By index or name; nothing when absent.
    virtual IGameScreenSlavePtr GetItems(const TVariant& selector) = 0;
    // Under the screen's name; a name already present is refused.
    virtual void Add(const IGameScreenSlavePtr& screen) = 0;
};
using IGSCollectionPtr = std::shared_ptr<IGSCollection>;

enum TGameScreenState : std::uint8_t {
    gss_Normal,
    // From Show until the root's show effect has ended.
    gss_Showing,
};

// Clicks this soon after AfterShow or HideGameScreenEvent are swallowed.
constexpr std::int32_t GameScreenClickGuardMs = 200;

class TGameScreen : public TPropertyObject,
                    public virtual IGameScreenSlave,
                    public virtual IEventHandler,
                    public virtual IWindow,
                    public virtual IWidgetOwner {
public:
    void CreateStructure() override;
    // "cursor_name", and the first "window" kept to build the tree from, at once when the
    // declarations or the window's "FlagLoadWidgetsWithGameScreen" say so.
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    void Unload() override;

    // Overridable operations; subclasses call the inherited one as a rule.
    virtual void PlayMusic();
    virtual void StopMusic();
    virtual void BeforeShow(const IParamCollectionPtr& params);
    virtual void AfterShow(const IParamCollectionPtr& params);
    // The game's initialisation: the owner, and the root attached now or once a pending tree is built.
    void Init(const IGameScreenOwnerPtr& owner) override;
    void Done() override;
    void Show(const IParamCollectionPtr& params) override;
    void Hide() override;
    void Activate() override;
    void Deactivate() override;
    void Update(std::int32_t elapsed) override;
    void GameScreenBounds(TRect& rect) override;
    void ProcessFocus(bool focused) override;
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;
    bool ProcessKeyboard(std::uint32_t kind, std::uint32_t key, std::uint32_t modifiers) override;
    void HideGameScreenEvent(const std::string& name, const IParamCollectionPtr& params) override;
    void AfterUpdate() override;
    void ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params) override;

    // IGameScreenSlave.
    // The root at x, y plus its anchors, each rounded.
    void Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y) override;
    IWindowPtr GetWindow() override { return SelfAs<IWindow>(this); }
    IWidgetPtr GetWindowWidget() override { return m_root; }
    // The root's visibility; true without a root.
    bool GetVisible() override;
    // Builds the widget tree when it is still pending.
    void LoadWindowStorage() override;
    std::shared_ptr<IMusicCollection> GetMusicCollection() override { return m_musics; }

    // IEventHandler and the owner's services (only after Init).
    std::shared_ptr<IEngine> GetEngine() override;
    IGameScreenOwnerPtr GetGame() override;

    // IWindow.
    void SetMouseCapture(const IWidgetPtr& widget) override;
    void ReleaseMouseCapture() override;
    IWidgetPtr GetMouseCapture() override { return m_router.GetMouseCapture(); }
    // The previous widget is told it lost the capture, even when it is the same one.
    void SetKeyboardCapture(const IWidgetPtr& widget) override;
    void ReleaseKeyboardCapture() override;
    IWidgetPtr GetKeyboardCapture() override { return m_router.GetKeyboardCapture(); }
    IWidgetCollectionPtr GetWidgets() override;
    void Refresh() override;
    IWidgetPtr GetWidgetByPos(TPoint point) override;
    // A path from the root.
    IWidgetPtr GetWidget(const std::string& path) override;
    std::uint32_t PlaySound(const std::string& name) override;
    void StopSound(const std::string& name) override;

    // IWidgetOwner of the root: screen coordinates are the screen's own.
    IEventHandlerPtr GetEventHandler() override { return SelfAs<IEventHandler>(this); }
    TPoint ScreenToWidgetOwner(TPoint point) override { return point; }
    TPoint GetCursorPos() override;
    void SetCursorPos(TPoint point) override;
    // From the root's factories (or those of its groups); the chain ends here with nothing.
    IWidgetPtr CreateWidget(const std::string& factoryName, const IParamCollectionPtr& params) override;
    std::shared_ptr<ISound> GetSound(const std::string& name) override;
    std::string GetParentFullName() override { return GetName(); }
    void AddDirtyRect(const TRect& rect) override;

    // Services for subclasses.
    // False for nothing or without a child list on the root.
    bool AddWidget(const IWidgetPtr& widget);
    void RemoveDeadWidgets();
    // The first visible tab-stop child of the root after position `order`, wrapping around.
    IWidgetPtr GetKeyboardWidgetByOrder(int order);
    // AfterShow once the root's show effect has ended.
    void CheckApplyingAppearanceEffect();

    TGameScreenState GetState() const { return m_state; }
    bool GetActive() const { return m_active; }
    std::int32_t GetTimeSinceShown() const { return m_timeSinceShown; }
    const std::string& GetCursorName() const { return m_cursorName; }
    const IParamCollectionPtr& GetShowParams() const { return m_showParams; }

protected:
    // The screen's own cursor ("cursor_name"), made current at its next show.
    void SetCursorName(const std::string& name) { m_cursorName = name; }

private:
    TInputRouter m_router;
    TGameScreenState m_state = gss_Normal;
    std::weak_ptr<IGameScreenOwner> m_owner;  // the game owns the screen
    bool m_active = false;
    bool m_wasActive = false;
    std::string m_previousCursorName;
    std::string m_cursorName;
    std::shared_ptr<IMusicCollection> m_musics;
    IWidgetPtr m_root;
    std::int32_t m_anchorLeft = 0;
    std::int32_t m_anchorTop = 0;
    IParamCollectionPtr m_showParams;
    std::int32_t m_timeSinceShown = 0;
    IHierStoragePtr m_pendingWindow;
    bool m_creatingWidget = false;
};

// The screens of the game file ("gamescreens"), keyed by name (case ignored): the game's registry
// of every screen, and its stack of shown ones (bottom first).
class TGSCollection : public TTypedCreationPersistItemCollection, public virtual IGSCollection {
public:
    void CreateStructure() override;
    // Each element as the base loads it; a screen whose file is missing, empty or damaged, or whose
    // loading fails, is reported in one line naming the file and the cause, and is not added.
    void DoLoad(const IHierStoragePtr& storage) override;
    // Why the screen of that name could not be built at load; "" for any other name.
    std::string RefusalOf(const std::string& name) const;
    // An element whose type is not registered is reported and skipped.
    IInterfacePtr CreateLoadedItem(const IHierStoragePtr& storage) override;
    void AddLoadedItem(const IInterfacePtr& item) override;
    IGameScreenSlavePtr GetItems(const TVariant& selector) override;
    // Under the screen's name; a name already present is refused.
    void Add(const IGameScreenSlavePtr& screen) override;

private:
    void Refuse(const std::string& name, const std::string& cause);

    std::unordered_map<std::string, std::string, TTextHash, TTextEqual> m_refused;
    // The screens GetItems found: the cast is slow and every frame asks for the stack's screens
    // several times. An entry serves only the same live object: its weak reference keeps the
    // object's control block, which no later object can share.
    struct TFoundScreen {
        std::weak_ptr<IInterface> item;
        const IInterface* raw = nullptr;
        IGameScreenSlave* screen = nullptr;  // nullptr: the item is no screen
    };
    std::vector<TFoundScreen> m_found;
};
