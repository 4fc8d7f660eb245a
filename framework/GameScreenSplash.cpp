/*
 * Runs splash and loading screens from the first show to the hand-over. TGameScreenSplash waits
 * for a show with "LoadComplete", then shows its finished state or hides, and reports the end
 * through CloseSplashGS. The self-refreshing screens rebuild their widgets from a stored
 * definition, and the loading screens built on them do the loading themselves: Show resets the
 * counters, Update calls FirstRun once, then loads one item per call until m_nextIndex reaches
 * m_itemCount. Subclasses set m_itemCount after the base Show and advance the index in
 * LoadResource.
 */
#include "framework/GameScreenSplash.h"

#include <cmath>

#include "engine/IEngine.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/text/Routines.h"
#include "foundation/text/Strings.h"
#include "framework/GameCursors.h"

using namespace EngineGeneralClasses;

namespace {

void ShowAndResume(const IWidgetPtr& widget)
{
    if (widget) {
        widget->SetVisible(true);
        widget->Resume();
    }
}

void HideAndStop(const IWidgetPtr& widget)
{
    if (widget) {
        widget->SetVisible(false);
        widget->Stop();
    }
}

}  // namespace

// --- Splash -------------------------------------------------------------------------

void TGameScreenSplash::CreateStructure()
{
    TGameScreen::CreateStructure();
    m_loadComplete = false;
    m_closed = false;
}

void TGameScreenSplash::DoLoad(const IHierStoragePtr& storage)
{
    TGameScreen::DoLoad(storage);
    if (storage)
        m_waitButtonName = GetStrAttr(storage, "wait_button_name", "");
}

void TGameScreenSplash::DoSave(const IHierStoragePtr& storage)
{
    TGameScreen::DoSave(storage);
    if (storage)
        PutStrAttr(storage, "wait_button_name", m_waitButtonName, true);
}

void TGameScreenSplash::HideThroughGame()
{
    if (IGameScreenOwnerPtr game = GetGame())
        game->Hide(SelfAs<IGameScreenSlave>(this), nullptr);
}

void TGameScreenSplash::Show(const IParamCollectionPtr& params)
{
    TGameScreen::Show(params);
    // Only the presence of "LoadComplete" matters; a show without it just displays the screen.
    if (!params || !params->GetItems(TVariant("LoadComplete")))
        return;
    // Set before the steps below, because Hide tests it to decide whether to call DoCloseGS.
    m_loadComplete = true;
    try {
        // With a wait button the screen stays up until that button sends an event; without one it
        // is hidden at once.
        if (!m_waitButtonName.empty() && GetWidget(m_waitButtonName))
            DoLoadComplete();
        else
            HideThroughGame();
    } catch (...) {
        Diagnostics::Warning("splash screen '" + GetName() +
                             "': finishing the load failed: " + Diagnostics::CurrentExceptionText());
    }
}

void TGameScreenSplash::ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params)
{
    TGameScreen::ProcessEvent(sender, event, params);
    // The event code is not tested: any event from the wait button hides the screen.
    if (sender && !m_waitButtonName.empty() && SameText(sender->GetName(), m_waitButtonName))
        HideThroughGame();
}

void TGameScreenSplash::Hide()
{
    TGameScreen::Hide();
    if (m_loadComplete)
        DoCloseGS();
}

void TGameScreenSplash::DoLoadComplete()
{
}

void TGameScreenSplash::DoCloseGS()
{
    // Both flags change before the call to the game, so a Hide which that call leads to does not
    // come back in here. m_closed then keeps later closings from reporting again until
    // CreateStructure resets it.
    m_loadComplete = false;
    if (m_closed)
        return;
    m_closed = true;
    if (IGameScreenOwnerPtr game = GetGame())
        game->CloseSplashGS();
}

// --- Logos --------------------------------------------------------------------------

void TGameScreenSplashLogos::ProcessEvent(const IWidgetPtr& sender, std::int32_t event,
                                          const IParamCollectionPtr& params)
{
    TGameScreen::ProcessEvent(sender, event, params);
    if (event != 10)
        return;
    if (IGameScreenOwnerPtr game = GetGame())
        game->Hide(SelfAs<IGameScreenSlave>(this), nullptr);
}

// --- Progress splash ----------------------------------------------------------------

void TGameScreenSplashProgress::CreateStructure()
{
    TGameScreenSplash::CreateStructure();
    m_finished = 0;
    m_updateCounter = 0;
    m_totalUpdates = 200;
}

void TGameScreenSplashProgress::DoLoad(const IHierStoragePtr& storage)
{
    TGameScreenSplash::DoLoad(storage);
    if (!storage)
        return;
    m_totalUpdates = GetFloatAttr(storage, "total_updates", m_totalUpdates);
    // The second read takes the result of the first as its default, so "TotalUpdates" wins: 100 in
    // "total_updates" and 300 here give 300.
    m_totalUpdates = GetFloatAttr(storage, "TotalUpdates", m_totalUpdates);
}

void TGameScreenSplashProgress::DoSave(const IHierStoragePtr& storage)
{
    TGameScreenSplash::DoSave(storage);
    if (storage)
        PutFloatAttr(storage, "total_updates", m_totalUpdates, true);
}

void TGameScreenSplashProgress::Update(std::int32_t elapsed)
{
    TGameScreenSplash::Update(elapsed);
    if (m_finished != 0)
        return;
    IWidgetPtr loading = GetWidget("image_loading");
    if (!loading || !loading->GetVisible())
        return;
    // Counts updates, not time, and only while the loading image is visible: with a total of 200,
    // the 50th such update puts the bar at 0.25.
    ++m_updateCounter;
    // A total that is not positive leaves the bar where it is.
    if (IWidgetPtr progress = loading->GetWidget("progress"); progress && m_totalUpdates > 0)
        progress->SetPropertyValue("position", TVariant(m_updateCounter / m_totalUpdates));
    loading->IWidgetUpdate(1);
}

// Swaps the loading picture for the loaded one, reveals the wait button and restores the default
// cursor. The base Show calls it only if the wait button exists, so there is a widget that can
// then end the screen. Setting m_finished stops the progress count in Update.
void TGameScreenSplashProgress::DoLoadComplete()
{
    TGameScreenSplash::DoLoadComplete();
    if (!GetWaitButtonName().empty())
        ShowAndResume(GetWidget(GetWaitButtonName()));
    HideAndStop(GetWidget("image_loading"));
    ShowAndResume(GetWidget("image_loaded"));
    IGameScreenOwnerPtr game = GetGame();
    if (ICursorCollectionPtr cursors = game ? game->GetCursors() : nullptr)
        cursors->SetCurrentCursor(cursors->GetDefaultCursorName());
    m_finished = 1;
}

// The base version runs first, so the game is told of the closing before the splash resources are
// freed. The freeing does not depend on m_closed and happens at each call.
void TGameScreenSplashProgress::DoCloseGS()
{
    TGameScreenSplash::DoCloseGS();
    if (IEnginePtr engine = GetEngine()) {
        engine->FreeResources("splash");
        engine->FreeResources("splash2");
    }
}

// --- Self-refreshing screen ---------------------------------------------------------

void TGameScreenSplashSelfRefresh::CreateStructure()
{
    TGameScreen::CreateStructure();
    m_refresh = false;
}

void TGameScreenSplashSelfRefresh::DoLoad(const IHierStoragePtr& storage)
{
    if (!storage) {
        TGameScreen::DoLoad(storage);
        return;
    }
    // Kept as text, since BeforeShow parses it anew to build a fresh widget tree for a repeated
    // show.
    m_definition = VarToStr(storage->GetStructure());
    m_refresh = GetBoolAttr(storage, "refresh_on_first_show", false);
    // With refresh set, only the name is taken from the storage here; the rest of the definition
    // is not loaded yet.
    if (m_refresh)
        SetName(GetStrAttr(storage, "name", ""));
    else
        TGameScreen::DoLoad(storage);
}

void TGameScreenSplashSelfRefresh::DoSave(const IHierStoragePtr& storage)
{
    TGameScreen::DoSave(storage);
    if (storage)
        PutBoolAttr(storage, "refresh_on_first_show", m_refresh, true);
}

void TGameScreenSplashSelfRefresh::BeforeShow(const IParamCollectionPtr& params)
{
    if (m_refresh) {
        if (IWidgetPtr root = GetWindowWidget()) {
            IHierStoragePtr element;
            std::string failure = "no element";
            try {
                element = XMLStorage::CreateStorageFromUTF8(m_definition);
            } catch (...) {
                element.reset();
                failure = Diagnostics::CurrentExceptionText();
            }
            // Parsed first: a definition that does not parse leaves the current tree in use.
            if (element) {
                root->Done();
                Unload();
                // Calls the base version directly: this class's own DoLoad would overwrite
                // m_definition and, with refresh set, read only the name and no widgets.
                TGameScreen::DoLoad(element);
                // Attaches the new tree to this screen once the game has initialised it.
                LoadWindowStorage();
            } else {
                Diagnostics::Warning("screen '" + GetName() + "': its stored definition does not parse (" + failure +
                                     "); the current widgets stay");
            }
        }
    }
    // From now on each show rebuilds the tree; a screen loaded without "refresh_on_first_show"
    // uses its loaded tree for the first show.
    m_refresh = true;
    TGameScreen::BeforeShow(params);
}

void TGameScreenSplashSelfRefreshFactory::BeforeShow(const IParamCollectionPtr& params)
{
    // The base call comes first because it may replace the whole tree, and a widget added before
    // it would go with the old one.
    TGameScreenSplashSelfRefresh::BeforeShow(params);
    if (IWidgetPtr content = CreateWidget("refresh_content", params))
        AddWidget(content);
}

// --- Loading screens ----------------------------------------------------------------

void TGameScreenSplashAbstractLoad::CreateStructure()
{
    TGameScreenSplashSelfRefresh::CreateStructure();
    m_total = 200;
    m_closeAfterLoad = false;
}

void TGameScreenSplashAbstractLoad::DoLoad(const IHierStoragePtr& storage)
{
    TGameScreenSplashSelfRefresh::DoLoad(storage);
    if (!storage)
        return;
    m_total = GetIntAttr(storage, "total_updates", m_total);
    m_total = GetIntAttr(storage, "TotalUpdates", m_total);
    m_closeAfterLoad = GetBoolAttr(storage, "close_after_load", false);
}

void TGameScreenSplashAbstractLoad::DoSave(const IHierStoragePtr& storage)
{
    TGameScreenSplashSelfRefresh::DoSave(storage);
    if (!storage)
        return;
    PutIntAttr(storage, "total_updates", m_total, true);
    PutBoolAttr(storage, "close_after_load", m_closeAfterLoad,
                !storage->GetAttr("close_after_load", TVariant::Null()).IsNull());
}

void TGameScreenSplashAbstractLoad::Done()
{
    // A screen closed in the middle of a load still holds widgets and items; Clear lets them go
    // before the base class closes down.
    Clear();
    TGameScreenSplashSelfRefresh::Done();
}

void TGameScreenSplashAbstractLoad::Show(const IParamCollectionPtr& params)
{
    TGameScreenSplashSelfRefresh::Show(params);
    // Subclasses set the count after calling this Show; if it stays 0, the first Update finishes
    // the load at once.
    m_itemCount = 0;
    m_progress = GetWidget("progress");
    m_loadedImage = GetWidget("image_loaded");
    m_nextIndex = 0;
    m_step = m_total;
    m_loadComplete = false;
    m_firstRunPending = true;
}

void TGameScreenSplashAbstractLoad::FirstRun()
{
    // With a total of 200, 8 items give a step of 25 and 16 items give 12, as 12.5 rounds to the
    // even number. The test keeps a load without items from dividing by zero.
    if (m_itemCount > 0)
        m_step = RoundHalfEven32(double(m_total) / m_itemCount);
    m_firstRunPending = false;
}

void TGameScreenSplashAbstractLoad::Update(std::int32_t elapsed)
{
    if (GetState() == gss_Showing)
        m_total += elapsed;
    // Put off from Show to here, because the subclass has set m_itemCount by now. An override of
    // FirstRun must call the base version, which clears the flag, or it would run at every update.
    if (m_firstRunPending)
        FirstRun();
    if (m_nextIndex < m_itemCount) {
        // One item per call, so the screen can be updated between items. The index goes by
        // reference and each override must advance it, or the load never ends.
        LoadResource(m_nextIndex);
        // The widgets advance by a share of the total per item, never backwards after the last.
        std::int64_t time = m_step;
        if (m_nextIndex >= m_itemCount)
            time = std::max<std::int64_t>(0, std::int64_t{m_total} - std::int64_t{m_step} * m_nextIndex);
        TGameScreenSplashSelfRefresh::Update(static_cast<std::int32_t>(time));
        return;
    }
    if (m_loadComplete) {
        TGameScreenSplashSelfRefresh::Update(elapsed);
        return;
    }
    // From here the widgets run on real time, so a hide effect can play to its end.
    m_loadComplete = true;
    if (m_closeAfterLoad) {
        Hide();
    } else {
        HideAndStop(m_progress);
        if (m_loadedImage) {
            m_loadedImage->SetVisible(true);
            m_loadedImage->Play();
        }
    }
    // Released last, as the branch above still needs both widget pointers. In the subclasses this
    // also drops the lists or the definitions.
    Clear();
}

void TGameScreenSplashAbstractLoad::ProcessEvent(const IWidgetPtr& sender, std::int32_t event,
                                                 const IParamCollectionPtr& params)
{
    TGameScreenSplashSelfRefresh::ProcessEvent(sender, event, params);
    if (!m_loadComplete || !sender || !SameText(sender->GetName(), "image_loaded"))
        return;
    if (IGameScreenOwnerPtr game = GetGame())
        game->Hide(SelfAs<IGameScreenSlave>(this), nullptr);
}

void TGameScreenSplashAbstractLoad::LoadResource(std::int32_t& index)
{
    ++index;
}

void TGameScreenSplashAbstractLoad::Clear()
{
    m_progress.reset();
    m_loadedImage.reset();
}

// --- Resource loading screen --------------------------------------------------------

void TGameScreenSplashResourceLoad::Show(const IParamCollectionPtr& params)
{
    TGameScreenSplashAbstractLoad::Show(params);
    // Nothing of an earlier show carries over.
    m_unloadList.clear();
    m_unloadCount = 0;
    m_loadList.clear();
    if (!params)
        return;
    Routines::LF_Token(VarToStr(params->GetParamValue("unload_list", TVariant(""))), m_unloadList, ';');
    m_unloadCount = static_cast<std::int32_t>(m_unloadList.size());
    Routines::LF_Token(VarToStr(params->GetParamValue("load_list", TVariant(""))), m_loadList, ';');
    m_itemCount = static_cast<std::int32_t>(m_loadList.size());
}

void TGameScreenSplashResourceLoad::FirstRun()
{
    if (m_unloadCount > 0) {
        IEnginePtr engine = GetEngine();
        for (const std::string& name : m_unloadList) {
            IResourcePtr resource = engine ? engine->GetResource(name) : nullptr;
            if (resource)
                resource->UnloadResource();
            else
                Diagnostics::Warning("loading screen '" + GetName() + "': no resource '" + name + "' to unload");
            // The matching entry is blanked, not erased: m_itemCount still fits the list, the
            // indexes do not shift, and LoadResource passes over the empty name.
            for (std::string& entry : m_loadList)
                if (SameText(entry, name))
                    entry.clear();
        }
        m_unloadCount = 0;
    }
    TGameScreenSplashAbstractLoad::FirstRun();
}

void TGameScreenSplashResourceLoad::LoadResource(std::int32_t& index)
{
    // The range check matters after Clear, which empties the list but leaves m_itemCount as it
    // was.
    const std::string name = index >= 0 && index < std::int32_t(m_loadList.size()) ? m_loadList[index] : "";
    if (!name.empty()) {
        IEnginePtr engine = GetEngine();
        if (IResourcePtr resource = engine ? engine->GetResource(name) : nullptr)
            resource->LoadResource();
        else
            Diagnostics::Warning("loading screen '" + GetName() + "': no resource '" + name + "' to load");
    }
    // Advanced even when the resource is missing, so an unknown name costs a warning but does not
    // hold up the load.
    ++index;
}

void TGameScreenSplashResourceLoad::Clear()
{
    m_loadList.clear();
    m_unloadList.clear();
    TGameScreenSplashAbstractLoad::Clear();
}

// --- Resource-definitions loading screen --------------------------------------------

void TGameScreenSplashResourceDefsLoad::Show(const IParamCollectionPtr& params)
{
    TGameScreenSplashAbstractLoad::Show(params);
    m_defs.reset();
    if (!params)
        return;
    // A value that is not such a collection gives null and so a count of 0, which ends the load at
    // the first Update.
    m_defs = VarSupports<IResourceDefCollection>(params->GetParamValue("resource_defs", TVariant::Null()));
    m_itemCount = m_defs ? m_defs->GetCount() : 0;
}

void TGameScreenSplashResourceDefsLoad::LoadResource(std::int32_t& index)
{
    if (m_defs)
        m_defs->LoadResourceByDef(TVariant(index));
    ++index;
}

void TGameScreenSplashResourceDefsLoad::Clear()
{
    TGameScreenSplashAbstractLoad::Clear();
    m_defs.reset();
}
