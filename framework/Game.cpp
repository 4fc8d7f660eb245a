/*
 * Runs the game as a registry of available screens and a stack of shown ones, whose top gets the
 * updates and the input. Init loads the saved data and prepares the screens, the first Update
 * after the logos does the remaining loading, and Done undoes it all. Show pushes a screen, Hide
 * asks the top one to leave, and DeleteUnvisibleGameScreens takes it off once it is invisible and
 * wakes the one below. Parameter values live in the game's own list, the options store and the
 * engine, and the parameter methods carry them between the three.
 */
#include "framework/Game.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <utility>

#include "engine/IEngine.h"
#include "engine/SoundDefinitions.h"
#include "engine/Surface.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/GlobalReplaceableObjectParams.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/text/Strings.h"
#include "framework/GameDeclarations.h"
#include "framework/HighScores.h"
#include "framework/LevelRecords.h"
#include "framework/PreferenceFiles.h"
#include "framework/UserProfile.h"
#include "platform/KeyCodes.h"

using namespace EngineGeneralClasses;

namespace {

// Fixed in code, unlike the splash, quit and main screen names, which DoLoad takes from the game's
// data.
constexpr const char* kBorderScreenName = "GS_Border";

// Stored options the player can edit whose values need a form the engine accepts.
bool IsVolumeOption(const std::string& name)
{
    return name == "MusicVolume" || name == "SoundVolume";
}

bool IsScreenModeOption(const std::string& name)
{
    return name == "FullScreenMode" || name == "WideScreenMode";
}

}  // namespace

// Makes the empty collections that DoLoad fills and that later methods use; the stack, the
// registry and the cursors are used without a null check. m_sounds is left unset here, because
// DoLoad makes it only when the data has sounds.
void TGame::CreateStructure()
{
    TPersistParamsObject::CreateStructure();
    m_tagName = "game";
    const TGameDeclarations& declarations = GameDeclarations();
    m_highScores = TAbstractObject::Create<THighScores>(declarations.HS_Structure);
    m_stack = TAbstractObject::Create<TGSCollection>();
    m_registry = TAbstractObject::Create<TGSCollection>();
    m_resourceFiles = TAbstractObject::Create<TResourceFileCollection>();
    m_customSettings = TAbstractObject::Create<TCustomSettingsCollection>();
    m_userProfiles = TAbstractObject::Create<TUserProfileCollection>();
    m_levelRecords = TAbstractObject::Create<TLevelRecords>(declarations.LR_Structure);
    m_cursors = TAbstractObject::Create<TCursorCollection>();
    m_firstUpdatePending = true;
    m_splashLogosShown = false;
    m_loading = true;
}

// The four names fall back to the defaults given here. An empty m_splashName makes OnFirstUpdate
// go straight to the main screen, and an empty m_closeQueryName lets the program close without
// asking.
void TGame::DoLoad(const IHierStoragePtr& storage)
{
    TPersistParamsObject::DoLoad(storage);
    if (!storage)
        return;
    m_splashLogosName = GetStrAttr(storage, "splashlogosgs", "GS_SplashLogos");
    m_splashName = GetStrAttr(storage, "splashgs", "GS_Splash");
    m_closeQueryName = GetStrAttr(storage, "closequerygs", "GS_Quit");
    m_mainName = GetStrAttr(storage, "maings", "GS_Main");
    LoadItemFromSubStorage(GlobalReplaceableObjectParams::GROP(), storage, "global_replaceable_object_params", 0);
    LoadItemFromSubStorage(m_customSettings, storage, "custom_settings", 0);
    LoadItemFromSubStorage(m_cursors, storage, "cursors", 0);
    LoadItemFromSubStorage(m_resourceFiles, storage, "resourcefiles", 0);
    // Cleared first so that a second load from data without sounds does not keep the earlier ones.
    // A null m_sounds is a normal state: GetSound then returns null and DoSave writes no element.
    m_sounds.reset();
    if (storage->GetElementCount("sounds") > 0) {
        auto sounds = TAbstractObject::Create<TSoundCollection>();
        LoadItemFromSubStorage(sounds, storage, "sounds", 0);
        m_sounds = sounds;
    }
    LoadItemFromSubStorage(m_registry, storage, "gamescreens", 0);
}

// The attribute and element names must match those in DoLoad, or that part of the saved data is
// not found on the next load.
void TGame::DoSave(const IHierStoragePtr& storage)
{
    TPersistParamsObject::DoSave(storage);
    if (!storage)
        return;
    PutStrAttr(storage, "splashlogosgs", m_splashLogosName, !m_splashLogosName.empty());
    PutStrAttr(storage, "splashgs", m_splashName, !m_splashName.empty());
    PutStrAttr(storage, "closequerygs", m_closeQueryName, !m_closeQueryName.empty());
    PutStrAttr(storage, "maings", m_mainName, !m_mainName.empty());
    SaveItemToSubStorage(GlobalReplaceableObjectParams::GROP(), storage, "global_replaceable_object_params");
    SaveItemToSubStorage(m_customSettings, storage, "custom_settings");
    SaveItemToSubStorage(m_cursors, storage, "cursors");
    SaveItemToSubStorage(m_resourceFiles, storage, "resourcefiles");
    SaveItemToSubStorage(m_registry, storage, "gamescreens");
    if (m_sounds)
        SaveItemToSubStorage(m_sounds, storage, "sounds");
}

// --- Start and end ------------------------------------------------------------------

void TGame::Init(const std::shared_ptr<IEngine>& engine)
{
    m_engine = engine;
    if (engine) {
        const TGameDeclarations& declarations = GameDeclarations();
        // Done before any of the four stores is read: the scores, records and profiles just below,
        // the options in UpdateUsersParams.
        PreferenceFiles::RemoveStaleTemporaryFiles(*engine, {declarations.GO_FileName, declarations.UP_FileName,
                                                             declarations.HS_FileName, declarations.LR_FileName});
    }
    if (m_highScores)
        m_highScores->LoadHighScores(engine, false);
    if (m_levelRecords)
        m_levelRecords->LoadLevelRecords(engine);
    if (m_userProfiles)
        m_userProfiles->LoadUserProfiles(engine);

    // The cursor widgets belong to the game itself and not to a screen, so a dirty rectangle they
    // report comes to TGame::AddDirtyRect and goes on to the engine.
    for (int i = 0; i < m_cursors->GetCount(); ++i) {
        ICursorPtr cursor = m_cursors->GetItem(TVariant(std::int32_t{i}));
        if (IWidgetPtr widget = cursor ? cursor->GetWidget() : nullptr)
            widget->Init(SelfAs<IWidgetOwner>(this));
    }
    m_cursors->SetCurrentCursor(m_cursors->GetDefaultCursorName());
    // The game draws its own pointer: with no cursors at all, the mouse shows nothing.
    if (engine)
        engine->HideCursor();

    if (engine) {
        // The order matters. Stored options replace the game's values, the current profile then
        // decides the hints (so the profiles must be loaded by now), and only then does the whole
        // list go to the engine, ahead of the first resources.
        UpdateUsersParams();
        FollowCurrentProfileHints();
        UpdateEngineParams();
        LoadResourceFiles(lm_Synchronous);
    }

    // Copied to a list before any call, because a screen's Init may reach back through GameScreens
    // while the registry is being walked by index.
    std::vector<IGameScreenSlavePtr> screens;
    for (int i = 0; i < m_registry->GetCount(); ++i)
        screens.push_back(m_registry->GetItems(TVariant(std::int32_t{i})));
    const IGameScreenOwnerPtr self = SelfAs<IGameScreenOwner>(this);
    for (const IGameScreenSlavePtr& screen : screens)
        if (screen)
            screen->Init(self);
    // True only if the logos screen was really pushed. While it is, Update holds back the
    // first-update work; if there is no such screen, that work starts at the first Update.
    m_splashLogosShown = Show(m_splashLogosName, nullptr);
    // Shown directly and never pushed by this method, so it does not become the top screen or take
    // input through the stack; Update and Draw call it separately.
    m_borderScreen = m_registry->GetItems(TVariant(kBorderScreenName));
    if (IGameScreenSlavePtr border = m_borderScreen)
        border->Show(nullptr);
    LoadAndApplyCustomSettings();
}

void TGame::LoadAndApplyCustomSettings()
{
    m_customSettings->LoadAndApplyCustomSettings(GetEngine(), SelfAs<IGameScreenOwner>(this));
}

// Init calls this with lm_Synchronous and OnFirstUpdate with lm_Asynchronous, so a file is
// requested at the one point that matches its own load mode.
void TGame::LoadResourceFiles(TLoadMode mode)
{
    std::vector<IResourceFilePtr> files;
    for (int i = 0; i < m_resourceFiles->GetCount(); ++i)
        files.push_back(m_resourceFiles->GetItems(TVariant(std::int32_t{i})));
    for (const IResourceFilePtr& file : files) {
        IEnginePtr engine = GetEngine();
        if (engine && file && file->GetLoadMode() == mode)
            engine->LoadResources(file->GetFileName(), file->GetName(), mode);
    }
}

void TGame::OnFirstUpdate()
{
    if (!GetEngine())
        return;
    if (!m_splashName.empty())
        Show(m_splashName, nullptr);
    LoadResourceFiles(lm_Asynchronous);
    std::vector<IGameScreenSlavePtr> screens;
    for (int i = 0; i < m_registry->GetCount(); ++i)
        screens.push_back(m_registry->GetItems(TVariant(std::int32_t{i})));
    for (const IGameScreenSlavePtr& screen : screens)
        if (screen)
            screen->LoadWindowStorage();
    // Show refuses a name that is still on the stack, so the splash has to be hidden before it can
    // be shown again with its LoadComplete parameter.
    if (IGameScreenSlavePtr splash = m_splashName.empty() ? nullptr : m_stack->GetItems(TVariant(m_splashName))) {
        Hide(splash, nullptr);
        auto params = TAbstractObject::Create<TParamCollection>();
        params->Replace("LoadComplete", TVariant(true));
        // A splash still playing its hide effect refuses the show; the main screen follows once it has left.
        if (!Show(m_splashName, params) && m_stack->KeyExist(m_splashName))
            m_closeSplashWhenGone = true;
    } else {
        CloseSplashGS();
    }
    // Until here ProcessCloseQuery refuses to close the program. The flag covers the steps of this
    // method only; none of them checks that the asynchronous resources have arrived.
    m_loading = false;
}

void TGame::FollowCurrentProfileHints()
{
    // As the players' screen does when a player is chosen: the hints are the current player's.
    IUserProfilePtr current = m_userProfiles ? m_userProfiles->GetCurrentUserProfile() : nullptr;
    // A game that has no ShowHints parameter is left alone. Otherwise a profile without
    // parameters, or without this one, counts as "yes".
    if (!current || GetParam("ShowHints").IsUnassigned())
        return;
    IParamCollectionPtr own = current->GetParams();
    SetParam("ShowHints", own ? own->GetParamValue("ShowHints", TVariant("yes")) : TVariant("yes"));
}

// The splash must be hidden before the main screen is shown: Hide accepts only the top screen, so
// once the main screen lay above it the splash could no longer be hidden.
void TGame::CloseSplashGS()
{
    if (!m_splashName.empty())
        if (IGameScreenSlavePtr splash = m_stack->GetItems(TVariant(m_splashName)))
            Hide(splash, nullptr);
    if (!m_mainName.empty())
        Show(m_mainName, nullptr);
}

void TGame::Done()
{
    m_hideParams.reset();
    for (int i = m_cursors->GetCount() - 1; i >= 0; --i) {
        ICursorPtr cursor = m_cursors->GetItem(TVariant(std::int32_t{i}));
        if (IWidgetPtr widget = cursor ? cursor->GetWidget() : nullptr)
            widget->Done();
    }
    // Deletes straight from the stack, from the top down, and not through
    // DeleteUnvisibleGameScreens, so no uncovered screen is activated on the way out.
    while (m_stack->GetCount() > 0)
        m_stack->Delete(TVariant(std::int32_t{m_stack->GetCount() - 1}));
    std::vector<IGameScreenSlavePtr> screens;
    for (int i = 0; i < m_registry->GetCount(); ++i)
        screens.push_back(m_registry->GetItems(TVariant(std::int32_t{i})));
    for (auto it = screens.rbegin(); it != screens.rend(); ++it)
        if (*it)
            (*it)->Done();
    IEnginePtr engine = GetEngine();
    // Released here, so a second Done saves nothing again.
    if (IUserProfileCollectionPtr profiles = std::move(m_userProfiles)) {
        m_userProfiles.reset();
        profiles->SaveUserProfiles(engine);
    }
    m_levelRecords.reset();
    m_highScores.reset();
    // Freed by the same name that LoadResources was given, and only after the cursor widgets and
    // screens have had their Done.
    if (engine)
        for (int i = m_resourceFiles->GetCount() - 1; i >= 0; --i)
            if (IResourceFilePtr file = m_resourceFiles->GetItems(TVariant(std::int32_t{i})))
                engine->FreeResources(file->GetName());
    m_borderScreen.reset();
    // From here GetEngine returns null, so methods called later skip their engine work, and a
    // second Done does not free the resources again.
    m_engine.reset();
}

// --- Parameters ---------------------------------------------------------------------

void TGame::UpdateUsersParams()
{
    // The stored value wins. If it is missing or unusable, the game's own value is written to the
    // store instead, so a MusicVolume of "loud" in the file is replaced by the game's number.
    IParamCollectionPtr params = GetParams();
    for (int i = 0; params && i < params->GetCount(); ++i) {
        IParamPtr param = params->GetItems(TVariant(std::int32_t{i}));
        if (param && IsUsersParam(param->GetName()) && !GetFromRegistry(param->GetName()))
            PutToRegistry(param->GetName());
    }
}

void TGame::UpdateEngineParams()
{
    IParamCollectionPtr params = GetParams();
    for (int i = 0; params && i < params->GetCount(); ++i)
        if (IParamPtr param = params->GetItems(TVariant(std::int32_t{i})))
            ChangeEngineParam(param->GetName(), param->GetValue());
}

bool TGame::IsUsersParam(const std::string& name)
{
    // The list is one string with a semicolon on each side of every name, and the search includes
    // them: ";Sound;" is not found in ";SoundVolume;". The first and last names need their outer
    // semicolons too.
    return GameDeclarations().GameUsersParams.find(";" + name + ";") != std::string::npos;
}

bool TGame::GetFromRegistry(const std::string& name)
{
    IParamCollectionPtr params = GetParams();
    if (!params || !GetEngine())
        return false;
    std::string text;
    if (!m_options.ReadStringParamFromGlobalOptions(name, text) || text.empty())
        return false;
    // The store is a file the player can edit: values the engine cannot take count as not stored.
    if (IsVolumeOption(name)) {
        // Surrounding spaces are accepted and the number is forced into 0 to 100: " 250 " becomes
        // "100" and "-5" becomes "0". Such a value counts as usable, so UpdateUsersParams does not
        // rewrite the file's text.
        std::int64_t volume = 0;
        if (!TryStrToInt64(Trim(text), volume)) {
            Diagnostics::Warning("'" + GameDeclarations().GO_FileName + "': option '" + name + "' is '" + text +
                                 "', not a whole number; the game's value is used");
            return false;
        }
        text = std::to_string(std::clamp<std::int64_t>(volume, 0, 100));
    } else if (IsScreenModeOption(name) && !SameText(text, "yes") && !SameText(text, "no") &&
               !SameText(text, "system")) {
        Diagnostics::Warning("'" + GameDeclarations().GO_FileName + "': option '" + name + "' is '" + text +
                             "', not yes, no or system; the game's value is used");
        return false;
    }
    // Changes only the game's list. The engine gets the value when UpdateEngineParams runs, which
    // Init does right after the options are read.
    params->Replace(name, TVariant(text));
    return true;
}

bool TGame::PutToRegistry(const std::string& name)
{
    IParamCollectionPtr params = GetParams();
    IParamPtr param = params && GetEngine() ? params->GetItems(TVariant(name)) : nullptr;
    if (!param)
        return false;
    return m_options.WriteStringParamToGlobalOptions(name, VarToStr(param->GetValue()));
}

bool TGame::ChangeEngineParam(const std::string& name, const TVariant& value)
{
    IEnginePtr engine = GetEngine();
    if (!engine)
        return false;
    try {
        // A null or empty answer is taken to mean that the engine has no such parameter. Values
        // are compared as text, so a number 50 and a stored "50" count as equal and nothing is
        // set.
        TVariant current = engine->GetParam(name);
        if (current.IsNull() || current.IsEmpty() || VarToStr(current) == VarToStr(value))
            return false;
        engine->SetParam(name, value);
        return true;
    } catch (...) {
        // An exception ends here as a warning and a false result, so one refused parameter does
        // not stop UpdateEngineParams from passing on the rest.
        Diagnostics::Warning("engine parameter '" + name + "': " + Diagnostics::CurrentExceptionText());
        return false;
    }
}

void TGame::ChangeParam(const std::string& name, const std::string& value)
{
    IParamCollectionPtr params = GetParams();
    IEnginePtr engine = GetEngine();
    if (!params || !engine)
        return;
    // Not done through SetParam, which would already pass the value to the engine;
    // ChangeEngineParam below would then see no difference and SynchronizeParams would be skipped.
    params->Replace(name, TVariant(value));
    if (IsUsersParam(name))
        PutToRegistry(name);
    if (ChangeEngineParam(name, TVariant(value)))
        engine->SynchronizeParams();
}

void TGame::SetParam(const std::string& name, const TVariant& value)
{
    TPersistParamsObject::SetParam(name, value);
    ChangeEngineParam(name, value);
}

// --- Stack --------------------------------------------------------------------------

TGame::TStackSnapshot::TStackSnapshot(TGame& game) : m_game(game)
{
    // The outermost snapshot uses list 0 and one made during its loop uses list 1, so the list
    // being walked is not overwritten. The lists sit behind unique_ptr because m_snapshots may
    // grow meanwhile, and m_screens of the outer level must stay valid.
    if (game.m_snapshotDepth == game.m_snapshots.size())
        game.m_snapshots.push_back(std::make_unique<std::vector<IGameScreenSlavePtr>>());
    m_screens = game.m_snapshots[game.m_snapshotDepth++].get();
    for (int i = 0; i < game.m_stack->GetCount(); ++i)
        if (IGameScreenSlavePtr screen = game.m_stack->GetItems(TVariant(std::int32_t{i})))
            m_screens->push_back(screen);
}

// The depth is a plain counter, so snapshots must end in the reverse order of their creation.
// Local variables do; one kept in a member or on the heap might not.
TGame::TStackSnapshot::~TStackSnapshot()
{
    // The references go; the storage stays for the next frame.
    m_screens->clear();
    --m_game.m_snapshotDepth;
}

IGameScreenSlavePtr TGame::Top()
{
    const int count = m_stack->GetCount();
    return count > 0 ? m_stack->GetItems(TVariant(std::int32_t{count - 1})) : nullptr;
}

// A false result means that nothing was pushed, because the name is already stacked or the
// registry gives no screen for it. Init and OnFirstUpdate depend on that answer.
bool TGame::Show(const std::string& name, const IParamCollectionPtr& params)
{
    if (m_stack->KeyExist(name))
        return false;
    IGameScreenSlavePtr screen = m_registry->GetItems(TVariant(name));
    if (!screen) {
        // RefusalOf belongs to the concrete collection, hence the cast. Only a screen with a
        // recorded cause gets a warning; an unknown name fails quietly.
        if (auto registry = std::dynamic_pointer_cast<TGSCollection>(m_registry))
            if (const std::string cause = registry->RefusalOf(name); !cause.empty())
                Diagnostics::Warning("screen '" + name + "' is not shown: it could not be built (" + cause + ")");
        return false;
    }
    IEnginePtr engine = GetEngine();
    if (IGameScreenSlavePtr top = Top()) {
        if (engine)
            engine->SetPausedSounds(top->GetName(), true);
        top->Deactivate();
    }
    // Pushed before its own Show runs, so if that call leads back into the game the screen is
    // already the top one. Its bounds are read afterwards, once Show has had its effect.
    m_stack->Add(screen);
    screen->Show(params);
    TRect bounds;
    screen->GameScreenBounds(bounds);
    if (IEnginePtr current = GetEngine())
        current->AddDirtyRect(bounds);
    return true;
}

bool TGame::Hide(const IGameScreenSlavePtr& screen, const IParamCollectionPtr& params)
{
    IGameScreenSlavePtr top = Top();
    if (!top || !screen || !SameText(screen->GetName(), top->GetName()))
        return false;
    if (IEnginePtr engine = GetEngine())
        engine->StopSoundsByGroup(top->GetName());
    // The parameter is a reference and may name a pointer that the calls below clear, so this copy
    // keeps the screen alive until the method ends.
    IGameScreenSlavePtr hidden = screen;
    hidden->Hide();
    // Kept in a member because the screen can stay visible while it plays its hide effect. The
    // parameters reach the screen below only when the hidden one is removed, perhaps several
    // frames later.
    m_hideParams = params;
    DeleteUnvisibleGameScreens();
    return true;
}

void TGame::DeleteUnvisibleGameScreens()
{
    for (int i = m_stack->GetCount() - 1; i >= 0; --i) {
        // The calls in this loop can shorten the stack, so the index is brought back into range at
        // each turn.
        i = std::min(i, m_stack->GetCount() - 1);
        IGameScreenSlavePtr screen = i >= 0 ? m_stack->GetItems(TVariant(std::int32_t{i})) : nullptr;
        if (!screen || screen->GetVisible())
            continue;
        const std::string name = screen->GetName();
        screen->AfterUpdate();
        // AfterUpdate may have changed the stack, so the position is looked up again by name; a
        // negative index means the screen is already gone.
        const int index = m_stack->IndexByKey(name);
        if (index < 0)
            continue;
        m_stack->Delete(TVariant(std::int32_t{index}));
        IGameScreenSlavePtr below = index > 0 ? m_stack->GetItems(TVariant(std::int32_t{index - 1})) : nullptr;
        if (below) {
            if (IEnginePtr engine = GetEngine())
                engine->SetPausedSounds(below->GetName(), false);
            below->Activate();
            IParamCollectionPtr params = m_hideParams;
            below->HideGameScreenEvent(name, params);
        }
        // Sets up the next turn. With three screens and the one at index 2 removed, two are left,
        // i becomes 2 and the loop's decrement moves on to index 1. If the event emptied the
        // stack, i becomes 0 and the loop ends.
        i = std::min(index, m_stack->GetCount());
    }
    if (m_closeSplashWhenGone && !m_stack->KeyExist(m_splashName)) {
        // Cleared before the call, because showing the main screen runs screen code that may lead
        // back here, and a flag still set would start CloseSplashGS a second time.
        m_closeSplashWhenGone = false;
        CloseSplashGS();
    }
}

std::string TGame::GetTopGSName()
{
    IGameScreenSlavePtr top = Top();
    return top ? top->GetName() : std::string();
}

// --- Frame --------------------------------------------------------------------------

void TGame::Update(std::uint32_t elapsed)
{
    // The screens take a signed time, so the value is capped at 2147483647; an elapsed time of
    // 3000000000 would otherwise turn negative.
    const std::int32_t dt = static_cast<std::int32_t>(
        std::min<std::uint32_t>(elapsed, static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())));
    if (IGameScreenSlavePtr top = Top())
        top->Update(dt);
    DeleteUnvisibleGameScreens();
    // While the logos are stacked, the rest of the frame is skipped, cursor and border included.
    // The frame that finds them gone clears the flag but still returns, so OnFirstUpdate runs one
    // frame later.
    if (m_splashLogosShown) {
        m_splashLogosShown = m_stack->KeyExist(m_splashLogosName);
        return;
    }
    if (m_firstUpdatePending) {
        // Cleared before the call, so an Update reached from inside OnFirstUpdate does not start
        // the loading again.
        m_firstUpdatePending = false;
        OnFirstUpdate();
    }
    if (IWidgetPtr widget = PlaceCursor())
        widget->IWidgetUpdate(dt);
    if (IGameScreenSlavePtr border = m_borderScreen)
        border->Update(dt);
}

IWidgetPtr TGame::PlaceCursor()
{
    ICursorPtr cursor = m_cursors->GetCurrentCursor();
    IWidgetPtr widget = cursor ? cursor->GetWidget() : nullptr;
    if (!widget)
        return nullptr;
    const TPoint mouse = GetCursorPos();
    const TPoint hotSpot = cursor->GetHotSpot();
    // With the mouse at 100 and a hot spot of 4, the widget's left edge goes to 96, which puts the
    // hot spot exactly under the mouse.
    widget->SetAnchorLeft(double(mouse.X) - hotSpot.X);
    widget->SetAnchorTop(double(mouse.Y) - hotSpot.Y);
    return widget;
}

void TGame::AfterUpdate()
{
    // A screen may show or hide others during its AfterUpdate. The snapshot leaves the loop
    // unaffected and keeps a removed screen alive until it ends.
    TStackSnapshot snapshot(*this);
    for (const IGameScreenSlavePtr& screen : snapshot.Screens())
        screen->AfterUpdate();
    ICursorPtr cursor = m_cursors->GetCurrentCursor();
    if (IWidgetPtr widget = cursor ? cursor->GetWidget() : nullptr)
        widget->AfterUpdate(false, false);
}

void TGame::Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y)
{
    TStackSnapshot snapshot(*this);
    const std::vector<IGameScreenSlavePtr>& screens = snapshot.Screens();
    std::vector<TRect>& bounds = m_drawBounds;
    bounds.resize(screens.size());
    // All bounds are collected before anything is drawn, since each screen is tested against those
    // above it.
    for (std::size_t i = 0; i < screens.size(); ++i)
        screens[i]->GameScreenBounds(bounds[i]);
    // Bottom first; a screen whose bounds some screen above covers (equal bounds cover) is not drawn.
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const TRect& r = bounds[i];
        bool covered = false;
        for (std::size_t j = i + 1; j < screens.size() && !covered; ++j) {
            const TRect& o = bounds[j];
            // A screen at 0,0 to 800,600 hides a lower one at 100,100 to 300,200, but the other
            // way round both are drawn. One screen must cover the whole area by itself; two that
            // cover half each do not count.
            covered = o.Left <= r.Left && o.Right >= r.Right && o.Top <= r.Top && o.Bottom >= r.Bottom;
        }
        if (!covered)
            screens[i]->Draw(surface, x, y);
    }
    if (IGameScreenSlavePtr border = m_borderScreen)
        border->Draw(surface, x, y);
    ICursorPtr cursor = m_cursors->GetCurrentCursor();
    IWidgetPtr widget = cursor ? cursor->GetWidget() : nullptr;
    // Drawn last, so the pointer lies above the screens and the border. Halves round to the even
    // number: an anchor of 96.5 draws at 96 and one of 97.5 at 98.
    if (widget && widget->GetVisible())
        widget->Draw(surface, x + RoundHalfEven32(widget->GetAnchorLeft()), y + RoundHalfEven32(widget->GetAnchorTop()));
}

// --- Input --------------------------------------------------------------------------

bool TGame::ProcessMouse(TMouseMessage message, TPoint point, TMouseButtons buttons)
{
    bool result = false;
    if (IGameScreenSlavePtr top = Top())
        result = top->ProcessMouse(message, point, buttons);
    ICursorPtr cursor = m_cursors->GetCurrentCursor();
    IWidgetPtr widget = cursor ? cursor->GetWidget() : nullptr;
    if (!widget)
        return result;
    const bool down = message == MM_LeftDown || message == MM_MiddleDown || message == MM_RightDown;
    const bool up = message == MM_LeftUp || message == MM_MiddleUp || message == MM_RightUp;
    if (!down && !up)
        return result;
    // The cursor's own animation plays only for a press that the top screen handled, whereas the
    // pressed and unpressed images below swap on every button press and release.
    if (down && result)
        widget->Play();
    IWidgetPtr pressed = widget->GetWidget("pressed");
    if (!pressed)
        return result;
    // The "unpressed" widget is looked up through the owner of "pressed", so both must have the
    // same owner. If it is missing, only the pressed image is switched.
    IWidgetOwnerPtr owner = pressed->GetOwner();
    IWidgetPtr unpressed = owner ? owner->GetWidget("unpressed") : nullptr;
    if (down) {
        pressed->Play();
        pressed->SetVisible(true);
        if (unpressed) {
            unpressed->SetVisible(false);
            unpressed->Stop();
        }
    } else {
        pressed->Stop();
        pressed->SetVisible(false);
        if (unpressed) {
            unpressed->SetVisible(true);
            unpressed->Play();
        }
    }
    return result;
}

bool TGame::ProcessKeyboard(TKeyKind kind, std::uint32_t key, std::uint32_t modifiers)
{
    bool result = false;
    if (IGameScreenSlavePtr top = Top())
        result = top->ProcessKeyboard(kind, key, modifiers);
    // The shortcuts work on key down with the command modifier, even when the top screen has
    // already handled the key.
    if (kind != KK_Down || (modifiers & KEYMOD_Command) == 0)
        return result;
    const char* name = nullptr;
    switch (std::tolower(static_cast<unsigned char>(key & 0xFF))) {
    case 'f': name = "ShowFPS"; break;
    case 'm': name = "FullScreenMode"; break;
    case 'r': name = "ShowRects"; break;
    default: return result;
    }
    IEnginePtr engine = GetEngine();
    // The state comes from the engine and not from the game's list. Anything other than "yes"
    // counts as off, so a FullScreenMode of "system" switches to "yes" first.
    const bool on = engine && SameText(VarToStr(engine->GetParam(name)), "yes");
    ChangeParam(name, on ? "no" : "yes");
    return true;
}

void TGame::ProcessFocus(bool focused)
{
    TStackSnapshot snapshot(*this);
    for (const IGameScreenSlavePtr& screen : snapshot.Screens())
        screen->ProcessFocus(focused);
}

// True lets the program close. The first query after loading shows the quit screen and answers
// false; another query while that screen is still stacked answers true. A game whose registry
// lacks the screen closes at once.
bool TGame::ProcessCloseQuery()
{
    if (m_loading)
        return false;
    if (!m_closeQueryName.empty() && !m_stack->KeyExist(m_closeQueryName) && m_registry->KeyExist(m_closeQueryName)) {
        Show(m_closeQueryName, nullptr);
        return false;
    }
    return true;
}

// --- Owner services -----------------------------------------------------------------

std::shared_ptr<ISound> TGame::GetSound(const std::string& name)
{
    return m_sounds ? m_sounds->GetItems(TVariant(name)) : nullptr;
}

TPoint TGame::GetCursorPos()
{
    IEnginePtr engine = GetEngine();
    return engine ? engine->GetCursorPos() : TPoint{};
}

void TGame::SetCursorPos(TPoint point)
{
    if (IEnginePtr engine = GetEngine())
        engine->SetCursorPos(point);
}

void TGame::AddDirtyRect(const TRect& rect)
{
    if (IEnginePtr engine = GetEngine())
        engine->AddDirtyRect(rect);
}

void RegisterGameClass()
{
    GeneralClasses::AddClass<TGame>("Game");
}
