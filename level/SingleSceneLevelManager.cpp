/*
 * Runs a level that plays on one scene: loads it, builds its widgets, answers clicks, records
 * finds and plays the scene's music. A click on a focus object starts the find animation, and in
 * the two hidden object kinds the find is recorded when the object arrives in the panel. A voodoo
 * find is instead parked in the m_pending fields by FindVoodoo and recorded by Update once its
 * dialog is dead. Both routes end in SetAsDiscovered, which also decides whether the panel item
 * goes down. The kinds at the end choose their object type before the common build runs.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/IEngine.h"
#include "engine/SoundDefinitions.h"
#include "foundation/core/Variant.h"
#include "foundation/objects/Params.h"
#include "level/LevelManagers.h"
#include "model/Declarations.h"
#include "widgets/core/GameScreenInterfaces.h"

namespace {

// The scene record's parameter that collects the activated areas as "object/location" entries.
constexpr const char* SingleSceneSequenceParam = "names_activate_sequence";
// The scene record's generated lists.
constexpr const char* SingleSceneGeneratedLists[] = {"ho_names", "io_names", "hp_names", "co_names", "do_names",
                                                     "ip_names", "aa_names", "vd_names", "ng_names"};
constexpr const char* KindFindAnimation = "gamefield_find_obj_offset";
constexpr const char* KindScoreFactory = "focus_object_find_score";

}  // namespace

// ---- loading and building

std::shared_ptr<IResourceDefCollection> TSingleSceneLevelManager::LoadLevel()
{
    // The scene definition and its user record are passed together and kept as members; the rest
    // of the class works on this pair.
    if (!LoadScene("scenename", m_sceneDef, m_ugdScene))
        return nullptr;
    return m_sceneDef->GetResourceDefs();
}

void TSingleSceneLevelManager::BuildLevel()
{
    TAbstractLevelManager::BuildLevel();
    const IGameManagersOwnerPtr owner = Owner();
    if (!owner)
        return;
    if (const IWidgetPtr background = owner->CreateWidget("background_widget", nullptr))
        owner->AddWidgetToGroup(background, gt_Background, "");
}

void TSingleSceneLevelManager::StartSceneAnimations()
{
    StartSceneAnimations(m_sceneDef, gt_MainScene, 0);
}

IWidgetPtr TSingleSceneLevelManager::CreateWidget(const std::string& factoryName, const IParamCollectionPtr& params)
{
    // Widgets come from the scene's own definition, so there are none before a scene is loaded.
    return m_sceneDef ? m_sceneDef->CreateWidget(factoryName, params) : nullptr;
}

void TSingleSceneLevelManager::Done()
{
    // The scene goes first, which also drops a pending voodoo find before the base class shuts
    // down.
    FreeScene(m_sceneDef, m_ugdScene);
    TAbstractLevelManager::Done();
}

void TSingleSceneLevelManager::FreeScene(ISceneDefPtr& sceneDef, IUGDScenePtr& scene)
{
    TAbstractLevelManager::FreeScene(sceneDef, scene);
    m_voodooDialog = nullptr;
    // A find still waiting for its dialog is forgotten here; otherwise a later Update would record
    // it after its scene had been freed.
    m_discoverPending = false;
    m_pendingWidget = nullptr;
    m_pendingObject = nullptr;
    m_pendingLocation = nullptr;
}

void TSingleSceneLevelManager::Update(std::int32_t elapsed)
{
    TAbstractLevelManager::Update(elapsed);
    // Waits while the dialog lives. If no dialog could be created, the find is completed on the
    // next Update instead of waiting for ever.
    if (!m_discoverPending || (m_voodooDialog && !m_voodooDialog->GetDead()))
        return;
    m_discoverPending = false;
    m_voodooDialog = nullptr;
    // The fields are emptied before SetAsDiscovered runs, so whatever that call sets off finds no
    // pending state and the same find is not handled twice.
    const IWidgetPtr widget = std::exchange(m_pendingWidget, nullptr);
    const ISceneObjectDefPtr object = std::exchange(m_pendingObject, nullptr);
    const ISceneObjectLocationPtr location = std::exchange(m_pendingLocation, nullptr);
    SetAsDiscovered(widget, object, location);
}

// ---- clicks

bool TSingleSceneLevelManager::ClickSceneObjectWidget(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                                                      const ISceneObjectLocationPtr& location, TPoint point)
{
    const IGameManagersOwnerPtr owner = Owner();
    if (!owner || !object)
        return false;
    // In this mode a click on another kind of object is ignored and does not count as a wrong
    // click. A found voodoo object returns false as well; true is kept for focus objects.
    if (owner->IsVoodooMode()) {
        if (object->GetObjectType() != sot_Voodoo)
            return false;
        // Comes before ActivateObject and marks the widget dead, while the reference held by the
        // caller keeps it valid for the call that follows.
        FindVoodoo(widget, object, location);
        ActivateObject(m_sceneDef, object, location, 0, widget, point, gt_MainScene, "", true);
        owner->VoodooModeOff();
        const IWidgetPtr ui = owner->GetGroupWidget(gt_UIGroup);
        // The find has ended the mode, so the amulet button is switched off and stops taking the
        // mouse.
        if (const IWidgetPtr amulet = ui ? ui->GetWidget("button_amulet") : nullptr) {
            amulet->SetMouseStop(false);
            amulet->SetEnabled(false);
        }
        return false;
    }
    if (IsFocusObj(object)) {
        FindSceneObjectAnimStart(widget, nullptr, "");
        ActivateObject(m_sceneDef, object, location, 0, widget, point, gt_MainScene, "", true);
        return true;
    }
    WrongWidgetClick(widget);
    return false;
}

bool TSingleSceneLevelManager::ClickActiveAreaWidget(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                                                     const ISceneObjectLocationPtr& location, TPoint point)
{
    if (!object || !location)
        return false;
    // The result reports whether this area was newly added to the list. The area is activated on
    // each click, whatever the answer.
    const bool first =
        AddToListProperty(m_ugdScene, SingleSceneSequenceParam, object->GetName() + "/" + location->GetName());
    ActivateObject(m_sceneDef, object, location, 0, widget, point, gt_MainScene, "", true);
    return first;
}

// ---- finds

void TSingleSceneLevelManager::SetAsDiscovered(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                                               const ISceneObjectLocationPtr& location)
{
    if (!Owner())
        return;
    // Recording comes first: a refused find changes neither the panel nor the base class's state,
    // and the names read further down are taken after this find was entered.
    if (!SetAsDiscoveredObjInScene(m_ugdScene, object, location))
        return;
    // Stays true for an object whose locations are not all enabled, so each of its finds takes one
    // off the panel count.
    bool remove = true;
    const ISceneObjectLocationCollectionPtr locations = object->GetLocations();
    // An object enabled at all its locations has one panel item for all of them, which may go only
    // when each place that counts has been found.
    if (object->GetLocationsAllEnabled() && locations && locations->GetCount() > 0) {
        // The places the level stands the object at; every place when it stands at none of them (a
        // level that chose it at some places only would otherwise never clear its item).
        std::string listed;
        // Each list is closed with a semicolon and the searches put one in front, so the first and
        // last names match like the others, and "lamp/a" is not found inside "lamp/ab".
        for (const char* list : SingleSceneGeneratedLists)
            listed += m_ugdScene ? VarToStr(m_ugdScene->GetParam(list)) + ";" : std::string();
        std::vector<std::string> places;
        for (int i = 0; i < locations->GetCount(); ++i)
            if (const ISceneObjectLocationPtr each = locations->GetItems(TVariant(std::int32_t(i))))
                places.push_back(object->GetName() + "/" + each->GetName());
        const bool anyListed = std::any_of(places.begin(), places.end(), [&](const std::string& place) {
            return (";" + listed).find(";" + place + ";") != std::string::npos;
        });
        const std::string recorded = GetDiscoveredObjectsNames(m_ugdScene);
        for (const std::string& place : places) {
            // With lamp/a and lamp/b listed and lamp/c not, lamp/c is skipped. If only lamp/a is
            // recorded, lamp/b clears the flag and the item stays; once both are recorded it goes.
            // With none of the three listed, all of them count.
            const bool counts = !anyListed || (";" + listed).find(";" + place + ";") != std::string::npos;
            if (counts && recorded.find(";" + place + ";") == std::string::npos)
                remove = false;
        }
    }
    // Lowers the item by one, and the panel manager queues its removal when nothing is left.
    if (remove && m_panelManager)
        m_panelManager->DeleteItemByObj(object);
    TAbstractLevelManager::SetAsDiscovered(widget, object, location);
}

// Adds the widget in place of a child with the same name, so repeated finds do not pile up copies.
// A null widget changes nothing; the owner must not be null.
void TSingleSceneLevelManager::ReplaceInUIGroup(const IGameManagersOwnerPtr& owner, const IWidgetPtr& widget)
{
    const IWidgetPtr ui = widget ? owner->GetGroupWidget(gt_UIGroup) : nullptr;
    const IWidgetCollectionPtr children = ui ? ui->GetWidgets() : nullptr;
    if (!children)
        return;
    if (const IWidgetPtr namesake = children->GetItemsK(widget->GetName())) {
        namesake->SetDead(true);
        children->RemoveDeadWidgets();
    }
    children->Add(widget);
}

// Starts a voodoo find: the doll is entered in the user's data and the dialog opened at once, but
// marking the object as discovered waits for Update.
void TSingleSceneLevelManager::FindVoodoo(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                                          const ISceneObjectLocationPtr& location)
{
    const IGameManagersOwnerPtr owner = Owner();
    if (!owner || !object)
        return;
    if (const IUserGameDataPtr story = owner->GetUserGameData())
        story->AddFindedVoodoo(object->GetName());
    // These references keep the widget and its object alive until the dialog closes, although the
    // widget is marked dead below.
    m_pendingWidget = widget;
    m_pendingObject = object;
    m_pendingLocation = location;
    owner->FindVoodoo();
    const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
    params->Replace("doll_name", TVariant(object->GetName()));
    m_voodooDialog = owner->CreateWidget("voodoo_dialog", params);
    // Set even when no dialog was created, because Update has to complete the find in that case
    // too.
    m_discoverPending = true;
    if (m_voodooDialog) {
        const IWidgetPtr animations = owner->GetGroupWidget(gt_LevelAnim);
        if (const IWidgetCollectionPtr children = animations ? animations->GetWidgets() : nullptr)
            children->Add(m_voodooDialog);
    }
    const IWidgetPtr ui = owner->GetGroupWidget(gt_UIGroup);
    // The sign on the amulet button has to stop as well as hide, now that the doll is found.
    if (const IWidgetPtr sign = ui ? ui->GetWidget("button_amulet/sign") : nullptr) {
        sign->Stop();
        sign->SetVisible(false);
    }
    ReplaceInUIGroup(owner, owner->CreateWidget("blink_diary", params));
    if (widget)
        widget->SetDead(true);
    ReplaceInUIGroup(owner, owner->CreateWidget("diary_shine", params));
}

IWidgetPtr TSingleSceneLevelManager::FindActiveLocation(const ISceneObjectDefPtr& object, TPoint point,
                                                        const std::string& approachName, const IUGDScenePtr& scene)
{
    // A caller that names no scene means the level's own one.
    return TAbstractLevelManager::FindActiveLocation(object, point, approachName, scene ? scene : m_ugdScene);
}

// ---- music

std::shared_ptr<IMusic> TSingleSceneLevelManager::SceneMusic(const IGameManagersOwnerPtr& owner)
{
    // Null when the owner is no game screen, no scene is loaded or the collection has no such
    // music. The collection is fetched only with a scene present, so the name lookup below can
    // rely on m_sceneDef.
    const auto screen = Supports<IGameScreenSlave>(owner);
    const IMusicCollectionPtr musics = screen && m_sceneDef ? screen->GetMusicCollection() : nullptr;
    return musics ? musics->GetItems(TVariant(m_sceneDef->GetSceneMusicName())) : nullptr;
}

void TSingleSceneLevelManager::PlayMusic()
{
    const IGameManagersOwnerPtr owner = Owner();
    const IMusicPtr music = owner ? SceneMusic(owner) : nullptr;
    // Music is only found through an owner, so a non-null music also means that the owner may be
    // used here.
    const std::shared_ptr<IEngine> engine = music ? owner->GetEngine() : nullptr;
    if (engine)
        engine->PlayMusic(music);
}

void TSingleSceneLevelManager::StopMusic()
{
    // The music is looked up again by the scene's name rather than remembered from PlayMusic, so
    // this must be called while the scene is still loaded; without one it does nothing.
    const IGameManagersOwnerPtr owner = Owner();
    const IMusicPtr music = owner ? SceneMusic(owner) : nullptr;
    const std::shared_ptr<IEngine> engine = music ? owner->GetEngine() : nullptr;
    if (engine)
        engine->StopMusic(music);
}

// ---- the kinds

void THiddenShapesLevelManager::BuildLevel()
{
    // The object type and factory names are set before the common build, and the shuffle comes
    // last, when the scene's own widgets have been created.
    SetSpecificParams(sot_HiddenObject, KindFindAnimation, KindScoreFactory);
    TSingleSceneLevelManager::BuildLevel();
    CreateOwnSceneWidgets();
    ShuffleFocusObjectsInPanel();
}

void THiddenShapesLevelManager::ObjectArrivedInPanel(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                                                     const ISceneObjectLocationPtr& location)
{
    TSingleSceneLevelManager::ObjectArrivedInPanel(widget, object, location);
    // The find is recorded on arrival, not on the click, so the panel count drops when the picture
    // gets there.
    SetAsDiscovered(widget, object, location);
}

void THiddenNamesLevelManager::BuildLevel()
{
    // Same order as in the shapes kind: parameters, common build, own widgets, then the shuffle of
    // the panel.
    SetSpecificParams(sot_HiddenObject, KindFindAnimation, KindScoreFactory);
    TSingleSceneLevelManager::BuildLevel();
    CreateOwnSceneWidgets();
    ShuffleFocusObjectsInPanel();
}

void THiddenNamesLevelManager::ObjectArrivedInPanel(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                                                    const ISceneObjectLocationPtr& location)
{
    TSingleSceneLevelManager::ObjectArrivedInPanel(widget, object, location);
    // As in the shapes kind, arrival in the panel is what records the find, after the base class
    // has handled it.
    SetAsDiscovered(widget, object, location);
}

void TQuestLevelManager::BuildLevel()
{
    // Looks for disposable objects instead of hidden ones. The order is the same as in the other
    // kinds, but the focus objects are not shuffled.
    SetSpecificParams(sot_DisposableObject, KindFindAnimation, KindScoreFactory);
    TSingleSceneLevelManager::BuildLevel();
    CreateOwnSceneWidgets();
}
