// TWidgetHost: a stand-in for a game screen that owns one widget tree with no window: the owner of
// the root (screen coordinates are its own), the window its widgets see (mouse and keyboard
// capture), the routing of mouse and keyboard calls through the same router as the game's screens
// (TInputRouter), and the frame as the main loop runs it:
// update, end-of-frame pass, and a draw onto its screen surface only when an area was reported.
// It is also the event handler of its tree's controls: it records their events and answers the
// game it was given. Tests and the render tool use it; the game's screens take its
// place in the game.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Surface.h"
#include "foundation/core/Types.h"
#include "foundation/objects/PersistObject.h"
#include "widgets/core/GameScreenInterfaces.h"
#include "widgets/core/InputRouter.h"
#include "widgets/core/WidgetInterfaces.h"

class TWidgetHost : public TPropertyObject,
                    public virtual IWidgetOwner,
                    public virtual IWindow,
                    public virtual IEventHandler {
public:
    // One event a control reported.
    struct TEvent {
        std::weak_ptr<IWidget> Sender;
        std::string SenderName;  // the sender's full name at the report, while names are recorded
        std::int32_t Code = 0;
    };

    // The engine gives surfaces, sounds, the cursor and receives the dirty rectangles.
    void SetEngine(const std::shared_ptr<IEngine>& engine) { m_engine = engine; }
    // The screen surface the frames draw on (a new one of that size from the engine).
    void SetScreenSize(std::int32_t width, std::int32_t height);
    const std::shared_ptr<ISurface>& GetScreen() const { return m_screen; }
    // The game its controls' actions reach; empty by default.
    void SetGame(const IGameScreenOwnerPtr& game) { m_game = game; }
    // The events received, oldest first (the latest MaxEvents), and a hook called after each one is
    // recorded. The log keeps its storage, so recording an event allocates nothing unless the
    // senders' names are asked for.
    static constexpr std::size_t MaxEvents = 1024;
    const std::vector<TEvent>& GetEvents() const { return m_events; }
    void SetRecordSenderNames(bool value) { m_recordSenderNames = value; }
    void ClearEvents() { m_events.clear(); }
    void SetOnEvent(std::function<void(const TEvent&)> handler) { m_onEvent = std::move(handler); }
    // Colour laid under the tree wherever the frame draws.
    void SetBackground(TRGBQuad color) { m_background = color; }
    // Whether a frame draws only inside the areas reported in it (as the engine clips) or the whole screen.
    void SetClipToDirty(bool value) { m_clipToDirty = value; }

    // Ends the previous root, then initialises the new one with the host as its owner.
    void SetRoot(const IWidgetPtr& root);
    const IWidgetPtr& GetRoot() const { return m_root; }
    // A root created by the element's "type" and loaded from it; false, with a report, when the
    // element is missing, its type is unknown or its object is not a widget.
    bool LoadRoot(const IHierStoragePtr& storage, const std::string& source);
    // The same from XML text (its root element is the widget).
    bool LoadRootFromXml(const std::string& xml, const std::string& source = "widget XML");
    // The root's Done; the host keeps nothing.
    void Clear();

    // One frame: the root's update through the interface (unless paused or dead), its end-of-frame
    // pass, and a draw when an area was reported. Returns the areas reported in the frame, kept
    // until the next frame (the lists keep their storage, so a steady frame allocates nothing).
    const std::vector<TRect>& RunFrame(std::int32_t dt);
    // The end-of-frame pass alone, as after a change outside an update; returns the areas.
    const std::vector<TRect>& EndFrame();
    // Background and the whole tree onto the surface.
    void DrawAll(const std::shared_ptr<ISurface>& surface);
    // Background and the tree inside the rectangles only.
    void DrawClipped(const std::shared_ptr<ISurface>& surface, const std::vector<TRect>& rects);

    // Input as a screen routes it (TInputRouter): the mouse-capture widget, else the root's widget
    // under the point when its mouse stop is on; keyboard calls to the keyboard-capture widget,
    // the first tab-stop child of the root when none holds it, and Tab moving the focus.
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons);
    bool ProcessKeyboard(std::uint32_t kind, std::uint32_t key, std::uint32_t modifiers);

    // IWidgetOwner.
    std::shared_ptr<IEngine> GetEngine() override { return m_engine; }
    IWindowPtr GetWindow() override { return SelfAs<IWindow>(this); }
    IEventHandlerPtr GetEventHandler() override { return SelfAs<IEventHandler>(this); }
    TPoint ScreenToWidgetOwner(TPoint point) override { return point; }
    TPoint GetCursorPos() override;
    void SetCursorPos(TPoint point) override;
    IWidgetPtr CreateWidget(const std::string&, const std::shared_ptr<IParamCollection>&) override { return nullptr; }
    // A path from the root.
    IWidgetPtr GetWidget(const std::string& path) override;
    std::shared_ptr<ISound> GetSound(const std::string&) override { return nullptr; }
    std::string GetParentFullName() override { return GetName(); }
    void AddDirtyRect(const TRect& rect) override;

    // IWindow.
    void SetMouseCapture(const IWidgetPtr& widget) override;
    void ReleaseMouseCapture() override;
    IWidgetPtr GetMouseCapture() override { return m_router.GetMouseCapture(); }
    void SetKeyboardCapture(const IWidgetPtr& widget) override;
    void ReleaseKeyboardCapture() override;
    IWidgetPtr GetKeyboardCapture() override { return m_router.GetKeyboardCapture(); }
    IWidgetCollectionPtr GetWidgets() override;
    void Refresh() override;
    IWidgetPtr GetWidgetByPos(TPoint point) override;
    std::uint32_t PlaySound(const std::string& name) override;
    void StopSound(const std::string& name) override;

    // IEventHandler (GetEngine as above).
    void ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params) override;
    IGameScreenOwnerPtr GetGame() override { return m_game; }

private:
    void FillBackground(const std::shared_ptr<ISurface>& surface, const TRect& rect);

    std::shared_ptr<IEngine> m_engine;
    std::shared_ptr<ISurface> m_screen;
    TRGBQuad m_background{0, 0, 0, 255};
    bool m_clipToDirty = true;
    IWidgetPtr m_root;
    TInputRouter m_router;
    std::vector<TRect> m_frameRects;  // reported since the last frame ended
    std::vector<TRect> m_lastRects;   // reported in the last frame
    TRegion m_drawRegion;             // the last frame's areas merged, kept for its storage
    IGameScreenOwnerPtr m_game;
    std::vector<TEvent> m_events;
    bool m_recordSenderNames = false;
    std::function<void(const TEvent&)> m_onEvent;
};
