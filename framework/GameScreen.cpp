/*
 * Runs a screen from loading to hiding around one root widget. DoLoad keeps the window element and
 * LoadWindowStorage turns it into the tree once, at load or when first needed. Show starts music,
 * focus and cursor; AfterShow follows once the root reports no running effect, checked in Show and
 * again in each active Update. Input goes to the router, except mouse messages inside the click
 * guard, and engine services go through a weak owner that Init sets and Done clears. The
 * collection loads screens one by one, so a failing one does not stop the others.
 */
#include "framework/GameScreen.h"

#include <algorithm>
#include <limits>

#include "effects/appearance/EffectWidget.h"
#include "engine/IEngine.h"
#include "engine/SoundDefinitions.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/storage/XMLStorage.h"
#include "framework/GameCursors.h"
#include "framework/GameDeclarations.h"
#include "platform/StopSignal.h"

using namespace EngineGeneralClasses;

void TGameScreen::CreateStructure()
{
    TPropertyObject::CreateStructure();
    m_tagName = "gamescreen";
    m_root = TAbstractObject::Create<TAppearanceEffectWidget>();
    // The router works on the same root object that LoadWindowStorage later fills; whoever
    // replaces m_root must hand the new one to the router too.
    m_router.SetRoot(m_root);
    m_wasActive = false;
}

void TGameScreen::DoLoad(const IHierStoragePtr& storage)
{
    TPropertyObject::DoLoad(storage);
    if (!storage)
        return;
    m_cursorName = GetStrAttr(storage, "cursor_name", "");
    if (storage->GetElementCount("window") == 0)
        return;
    m_pendingWindow = storage->GetElement("window", 0);
    // Either switch is enough to build now; otherwise the element waits in m_pendingWindow until
    // Show, Refresh, GetWidgets or GetWidget needs the tree.
    if (GameDeclarations().GO_LoadWidgetsWithGameScreen ||
        GetBoolAttr(m_pendingWindow, "FlagLoadWidgetsWithGameScreen", false))
        LoadWindowStorage();
}

void TGameScreen::DoSave(const IHierStoragePtr& storage)
{
    // Run-time values of the root are not written.
    if (m_root) {
        m_root->SetMouseStop(false);
        m_root->SetVisible(false);
        m_root->SetName("");
    }
    TPropertyObject::DoSave(storage);
    if (!storage)
        return;
    PutStrAttr(storage, "cursor_name", m_cursorName, !m_cursorName.empty());
    IHierStoragePtr window = storage->CreateElement("window");
    if (!window)
        return;
    if (m_root) {
        const std::int32_t left = RoundHalfEven32(m_root->GetAnchorLeft());
        const std::int32_t top = RoundHalfEven32(m_root->GetAnchorTop());
        PutIntAttr(window, "left", left, left != m_anchorLeft);
        PutIntAttr(window, "top", top, top != m_anchorTop);
    }
    if (m_musics)
        SaveItemToSubStorage(m_musics, window, "");
    if (m_root)
        SaveItemToStorage(m_root, window);
}

void TGameScreen::Unload()
{
    if (auto persist = Supports<IPersistObject2>(m_root))
        persist->Unload();
    m_musics.reset();
}

void TGameScreen::LoadWindowStorage()
{
    // The element is taken out of the member before any work, so a call back into GetWidgets or
    // Refresh during the build does not start a second one, and a failed build is not tried again.
    IHierStoragePtr window = std::move(m_pendingWindow);
    m_pendingWindow.reset();
    if (!window)
        return;
    try {
        // The first read supplies the default of the second: anchor_left 10 with left 25 gives 25,
        // and without left it gives 10. If a read throws, the values not yet reached keep what
        // they had.
        m_anchorLeft = GetIntAttr(window, "anchor_left", 0);
        m_anchorLeft = GetIntAttr(window, "left", m_anchorLeft);
        m_anchorTop = GetIntAttr(window, "anchor_top", 0);
        m_anchorTop = GetIntAttr(window, "top", m_anchorTop);
    } catch (...) {
        Diagnostics::Warning("screen '" + GetName() + "': window anchors unreadable: " +
                             Diagnostics::CurrentExceptionText());
    }
    if (m_root) {
        try {
            LoadItemFromStorage(m_root, window);
        } catch (...) {
            Diagnostics::Warning("screen '" + GetName() + "': its window did not load whole: " +
                                 Diagnostics::CurrentExceptionText());
        }
        // Set after the load and even when it failed part-way, so the anchors read above win over
        // what loading left in the root.
        m_root->SetAnchorLeft(m_anchorLeft);
        m_root->SetAnchorTop(m_anchorTop);
        m_root->SetMouseStop(true);
    }
    m_musics.reset();
    if (window->GetElementCount("musics") > 0) {
        auto musics = TAbstractObject::Create<TMusicCollection>();
        LoadItemFromSubStorage(musics, window, "musics", 0);
        m_musics = musics;
    }
    // The tree is attached now when the game has already initialised the screen.
    if (m_root && m_owner.lock())
        m_root->Init(SelfAs<IWidgetOwner>(this));
}

// --- Lifecycle ----------------------------------------------------------------------

void TGameScreen::Init(const IGameScreenOwnerPtr& owner)
{
    m_owner = owner;
    // A pending tree is attached when it is built.
    if (m_root && !m_pendingWindow)
        m_root->Init(SelfAs<IWidgetOwner>(this));
}

void TGameScreen::Done()
{
    m_showParams.reset();
    m_router.DropCaptures();
    if (m_root)
        m_root->Done();
    // Released last, because GetEngine, GetSound and the other services answer through the owner
    // while the root shuts down.
    m_owner.reset();
}

void TGameScreen::BeforeShow(const IParamCollectionPtr&)
{
}

void TGameScreen::AfterShow(const IParamCollectionPtr&)
{
    m_timeSinceShown = 0;
}

void TGameScreen::Show(const IParamCollectionPtr& params)
{
    // Built before BeforeShow, so an override of it finds the widgets in place.
    if (m_pendingWindow)
        LoadWindowStorage();
    m_state = gss_Showing;
    BeforeShow(params);
    m_active = true;
    PlayMusic();
    // Refresh drops the captures, so it has to come before FocusFirst, or the focus just given
    // would be lost.
    Refresh();
    m_router.FocusFirst();
    // Forgotten first, so that a show without an owner or a current cursor leaves no name of an
    // earlier show for Hide to restore.
    m_previousCursorName.clear();
    IGameScreenOwnerPtr owner = m_owner.lock();
    if (ICursorCollectionPtr cursors = owner ? owner->GetCursors() : nullptr) {
        if (ICursorPtr current = cursors->GetCurrentCursor())
            m_previousCursorName = current->GetName();
        cursors->SetCurrentCursor(m_cursorName.empty() ? cursors->GetDefaultCursorName() : m_cursorName);
    }
    if (m_root)
        m_root->SetVisible(true);
    // Stored before the check, which calls AfterShow with it at once when the root is missing or
    // has no effect running.
    m_showParams = params;
    CheckApplyingAppearanceEffect();
}

void TGameScreen::CheckApplyingAppearanceEffect()
{
    if (m_state != gss_Showing)
        return;
    bool applying = false;
    try {
        // A missing root counts as ended, and so does a property that cannot be read; otherwise
        // the screen would stay in gss_Showing and AfterShow would not run.
        applying = m_root && m_root->GetPropertyValue("applyingeffect").AsBoolean();
    } catch (...) {
        Diagnostics::Warning("screen '" + GetName() + "': \"applyingeffect\" of its root is unreadable, taken as ended: " +
                             Diagnostics::CurrentExceptionText());
        applying = false;
    }
    if (applying)
        return;
    // Normal first, so a frame run from inside AfterShow cannot run it again.
    m_state = gss_Normal;
    AfterShow(m_showParams);
}

// Leaves m_active as it is, so Update goes on updating the root until Deactivate is called.
void TGameScreen::Hide()
{
    m_showParams.reset();
    StopMusic();
    m_router.ReleaseKeyboardCapture();
    if (m_root)
        m_root->SetVisible(false);
    IGameScreenOwnerPtr owner = m_owner.lock();
    ICursorCollectionPtr cursors = owner ? owner->GetCursors() : nullptr;
    if (cursors && !m_previousCursorName.empty())
        cursors->SetCurrentCursor(m_previousCursorName);
}

void TGameScreen::Activate()
{
    m_active = true;
}

void TGameScreen::Deactivate()
{
    m_active = false;
}

void TGameScreen::HideGameScreenEvent(const std::string&, const IParamCollectionPtr&)
{
    m_timeSinceShown = 0;
}

void TGameScreen::Update(std::int32_t elapsed)
{
    // Time counts even while the screen is inactive. The sum is taken in 64 bits and clamped:
    // 2147483640 plus 16 gives 2147483647, where a 32-bit wrap would turn negative and make
    // ProcessMouse swallow clicks again.
    const std::int64_t sum = std::int64_t{m_timeSinceShown} + elapsed;
    m_timeSinceShown = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    if (!m_active)
        return;
    if (m_root)
        m_root->IWidgetUpdate(elapsed);
    CheckApplyingAppearanceEffect();
}

void TGameScreen::AfterUpdate()
{
    // One more pass runs after deactivation: in the first frame m_wasActive is still true, so the
    // root is called once more, and in the second both flags are false.
    if ((m_active || m_wasActive) && m_root)
        m_root->AfterUpdate(false, false);
    m_wasActive = m_active;
}

void TGameScreen::Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y)
{
    if (m_root && m_root->GetVisible())
        m_root->Draw(surface, x + RoundHalfEven32(m_root->GetAnchorLeft()), y + RoundHalfEven32(m_root->GetAnchorTop()));
}

void TGameScreen::GameScreenBounds(TRect& rect)
{
    rect = TRect{};
    if (m_root)
        m_root->GetBoundRect(rect);
}

bool TGameScreen::GetVisible()
{
    return m_root ? m_root->GetVisible() : true;
}

// --- Input --------------------------------------------------------------------------

void TGameScreen::ProcessFocus(bool)
{
}

void TGameScreen::ProcessEvent(const IWidgetPtr&, std::int32_t, const IParamCollectionPtr&)
{
}

bool TGameScreen::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    // True tells the caller the message was taken, though the router never sees it: at 199 ms it
    // stops here, at 200 ms it goes through. Keyboard input has no such guard.
    if (m_timeSinceShown < GameScreenClickGuardMs)
        return true;
    return m_router.ProcessMouse(message, point, buttons);
}

bool TGameScreen::ProcessKeyboard(std::uint32_t kind, std::uint32_t key, std::uint32_t modifiers)
{
    return m_router.ProcessKeyboard(kind, key, modifiers);
}

IWidgetPtr TGameScreen::GetKeyboardWidgetByOrder(int order)
{
    return m_router.GetKeyboardWidgetByOrder(order);
}

void TGameScreen::SetMouseCapture(const IWidgetPtr& widget)
{
    m_router.SetMouseCapture(widget);
}

void TGameScreen::ReleaseMouseCapture()
{
    m_router.ReleaseMouseCapture();
}

void TGameScreen::SetKeyboardCapture(const IWidgetPtr& widget)
{
    m_router.SetKeyboardCapture(widget);
}

void TGameScreen::ReleaseKeyboardCapture()
{
    m_router.ReleaseKeyboardCapture();
}

// --- Widgets ------------------------------------------------------------------------

void TGameScreen::Refresh()
{
    m_router.DropCaptures();
    if (m_pendingWindow)
        LoadWindowStorage();
    if (m_root)
        m_root->Refresh();
}

IWidgetCollectionPtr TGameScreen::GetWidgets()
{
    if (!m_root)
        return nullptr;
    if (m_pendingWindow)
        LoadWindowStorage();
    return m_root->GetWidgets();
}

IWidgetPtr TGameScreen::GetWidget(const std::string& path)
{
    if (!m_root)
        return nullptr;
    if (m_pendingWindow)
        LoadWindowStorage();
    return m_root->GetWidget(path);
}

IWidgetPtr TGameScreen::GetWidgetByPos(TPoint point)
{
    return m_router.GetWidgetByPos(point);
}

IWidgetPtr TGameScreen::CreateWidget(const std::string& factoryName, const IParamCollectionPtr& params)
{
    // The root asks its owner (this screen) when its own factories lack the name; that ends here.
    auto root = Supports<IWidgetOwner>(m_root);
    // The flag marks the second entry: for an unknown name the root calls back into this method,
    // which then returns nullptr instead of asking the root again.
    if (!root || m_creatingWidget)
        return nullptr;
    m_creatingWidget = true;
    IWidgetPtr widget;
    try {
        widget = root->CreateWidget(factoryName, params);
    } catch (...) {
        // Without this reset an exception would leave the flag set and later calls would all
        // return nullptr.
        m_creatingWidget = false;
        throw;
    }
    m_creatingWidget = false;
    return widget;
}

bool TGameScreen::AddWidget(const IWidgetPtr& widget)
{
    IWidgetCollectionPtr children = widget && m_root ? m_root->GetWidgets() : nullptr;
    if (!children)
        return false;
    children->Add(widget);
    return true;
}

void TGameScreen::RemoveDeadWidgets()
{
    if (IWidgetCollectionPtr children = m_root ? m_root->GetWidgets() : nullptr)
        children->RemoveDeadWidgets();
}

// --- Owner services -----------------------------------------------------------------

std::shared_ptr<IEngine> TGameScreen::GetEngine()
{
    // The lock keeps the owner alive for the length of the call; before Init and after Done it
    // yields null, and the services below return their empty answers.
    IGameScreenOwnerPtr owner = m_owner.lock();
    return owner ? owner->GetEngine() : nullptr;
}

IGameScreenOwnerPtr TGameScreen::GetGame()
{
    IGameScreenOwnerPtr owner = m_owner.lock();
    return owner ? owner->GetGame() : nullptr;
}

TPoint TGameScreen::GetCursorPos()
{
    IGameScreenOwnerPtr owner = m_owner.lock();
    return owner ? owner->GetCursorPos() : TPoint{};
}

void TGameScreen::SetCursorPos(TPoint point)
{
    if (IGameScreenOwnerPtr owner = m_owner.lock())
        owner->SetCursorPos(point);
}

std::shared_ptr<ISound> TGameScreen::GetSound(const std::string& name)
{
    IGameScreenOwnerPtr owner = m_owner.lock();
    return owner ? owner->GetSound(name) : nullptr;
}

void TGameScreen::AddDirtyRect(const TRect& rect)
{
    if (IEnginePtr engine = GetEngine())
        engine->AddDirtyRect(rect);
}

// --- Sounds and music ---------------------------------------------------------------

std::uint32_t TGameScreen::PlaySound(const std::string& name)
{
    return m_root ? m_root->PlaySound(name, false, 0, 100) : 0;
}

void TGameScreen::StopSound(const std::string& name)
{
    ISoundCollectionPtr sounds = m_root ? m_root->GetSounds() : nullptr;
    ISoundPtr sound = sounds ? sounds->GetItems(TVariant(name)) : nullptr;
    // The engine is looked up only for a sound that was found, so one test of it covers a missing
    // root, sound or owner.
    IEnginePtr engine = sound ? GetEngine() : nullptr;
    if (engine)
        engine->StopSound(sound);
}

void TGameScreen::PlayMusic()
{
    PlaySound("sound_show_window");
    IMusicPtr music = m_musics ? m_musics->GetItems(TVariant("music_background")) : nullptr;
    IEnginePtr engine = music ? GetEngine() : nullptr;
    if (engine)
        engine->PlayMusic(music);
}

void TGameScreen::StopMusic()
{
    PlaySound("sound_hide_window");
    IMusicPtr music = m_musics ? m_musics->GetItems(TVariant("music_background")) : nullptr;
    IEnginePtr engine = music ? GetEngine() : nullptr;
    if (engine)
        engine->StopMusic(music);
}

// --- TGSCollection ------------------------------------------------------------------

void TGSCollection::CreateStructure()
{
    TTypedCreationPersistItemCollection::CreateStructure();
    m_tagName = "gamescreens";
    m_itemTag = "gamescreen";
}

void TGSCollection::DoLoad(const IHierStoragePtr& storage)
{
    // Goes past the direct base to TPersistObject, because the loop below does the item loading
    // itself, one guarded element at a time.
    TPersistObject::DoLoad(storage);
    if (!storage)
        return;
    const int count = storage->GetElementCount(m_itemTag);
    // A stop request (SIGTERM, SIGINT) ends a long load between two screens.
    for (int i = 0; i < count && !StopRequested(); ++i) {
        IHierStoragePtr child;
        try {
            child = storage->GetElement(m_itemTag, i);
        } catch (const EOutStorageError& error) {
            Refuse(error.ElementName(), error.what());
            continue;
        }
        if (!child)
            continue;
        const std::string name = GetStrAttr(child, "name", "");
        // An element can also come back with its trouble recorded instead of thrown, and is then
        // refused before any object is made for it.
        if (const std::string problem = XMLStorage::OutStorageProblem(child); !problem.empty()) {
            Refuse(name, problem);
            continue;
        }
        try {
            LoadItem(child);
        } catch (...) {
            Refuse(name, Diagnostics::CurrentExceptionText());
        }
    }
}

void TGSCollection::Refuse(const std::string& name, const std::string& cause)
{
    Diagnostics::Warning("screen '" + name + "' cannot be built: " + cause);
    m_refused[name] = cause;
}

std::string TGSCollection::RefusalOf(const std::string& name) const
{
    const auto found = m_refused.find(name);
    return found != m_refused.end() ? found->second : std::string();
}

IInterfacePtr TGSCollection::CreateLoadedItem(const IHierStoragePtr& storage)
{
    IInterfacePtr item = TTypedCreationPersistItemCollection::CreateLoadedItem(storage);
    if (!item && storage)
        Diagnostics::Warning("screen '" + GetStrAttr(storage, "name", "") + "': type '" +
                             GetStrAttr(storage, "type", "") + "' is not registered; the screen is skipped");
    return item;
}

void TGSCollection::AddLoadedItem(const IInterfacePtr& item)
{
    IGameScreenSlavePtr screen = Supports<IGameScreenSlave>(item);
    if (!screen) {
        auto named = Supports<INamedObject>(item);
        Diagnostics::Warning("screen '" + (named ? named->GetName() : std::string()) +
                             "': the object of its type is not a screen; it is skipped");
        return;
    }
    // Tested here to report the duplicate by name; the screen loaded first keeps its place.
    if (KeyExist(screen->GetName())) {
        Diagnostics::Warning("screen '" + screen->GetName() + "': a screen of that name exists; it is skipped");
        return;
    }
    Add(screen);
}

IGameScreenSlavePtr TGSCollection::GetItems(const TVariant& selector)
{
    IInterfacePtr item = m_items.GetItems(selector);
    if (!item)
        return nullptr;
    for (const TFoundScreen& found : m_found) {
        // Neither pointer ordering before the other means they share a control block, a test that
        // needs no lock. A hit returns an aliasing pointer: it points to the screen but shares
        // ownership with the item, so the raw pointer in the entry is not left dangling.
        if (found.raw == item.get() && !found.item.owner_before(item) && !item.owner_before(found.item))
            return found.screen ? IGameScreenSlavePtr(item, found.screen) : nullptr;
    }
    IGameScreenSlavePtr screen = Supports<IGameScreenSlave>(item);
    // Entries of objects gone are dropped; the rest are bounded by the screens asked for.
    std::erase_if(m_found, [](const TFoundScreen& found) { return found.item.expired(); });
    // Clearing costs only repeated casts. With 256 live entries the list is emptied and then holds
    // 1, so it does not grow past 256.
    constexpr std::size_t kMaxFound = 256;
    if (m_found.size() >= kMaxFound)
        m_found.clear();
    // A failed cast is stored too, as a null screen, so the next request for that item skips the
    // cast.
    m_found.push_back(TFoundScreen{item, item.get(), screen.get()});
    return screen;
}

void TGSCollection::Add(const IGameScreenSlavePtr& screen)
{
    if (screen)
        m_items.Add(screen, false, screen->GetName());
}
