// The level manager base: what every level kind shares. It keeps the links to the play screen,
// to the objects panel's manager and to the fall manager; the list of focus objects (the objects
// the player has to find); the found locations of the player's scene ("names_activate_sequence");
// loading and freeing the task's scene definition; object activation with its score; the scripted
// scene actions; and the hint, shine and instant-hint targets and the active location under a
// drop point. The level kinds derive from it and are registered; the base is not.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/objects/PersistObject.h"
#include "model/LevelInterfaces.h"

class IMusic;

class TAbstractLevelManager : public TNamedObject, public virtual ILevelManager {
public:
    // Keeps the owner (a back reference), takes the panel group's manager, sets 20 empty focus
    // entries and creates the fall manager "AbstractFallObjManager", also without an owner.
    void Init(const IGameManagersOwnerPtr& owner) override;
    // Finishes the fall manager and the panel manager and lets go of everything; safe to call again.
    void Done() override;
    // Updates the fall manager.
    void Update(std::int32_t elapsed) override;
    void BuildLevel() override { m_levelBuilt = true; }
    bool GetLevelUnbuildable() override { return m_levelUnbuildable; }
    void ClickOnCleenPartOfGameField() override {}
    // The widget stops taking the mouse; under debug mode 1 a complete task is won at once.
    void SetAsDiscovered(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                         const ISceneObjectLocationPtr& location) override;
    std::int32_t GetCurentFocusObjCount() override { return m_focusCount; }
    std::int32_t GetAllFocusObjOnSceneCount() override { return m_focusTotal; }
    // The widget of a location of the object not yet recorded, in that close-up view, whose box
    // (|zoom| x half size + 10 around the anchor) holds the point strictly and that takes the mouse.
    IWidgetPtr FindActiveLocation(const ISceneObjectDefPtr& object, TPoint point, const std::string& approachName,
                                  const IUGDScenePtr& scene) override;
    // Sets the scene's "names_activate_sequence" to ";".
    void FreeDiscoveredProperty(const IUGDScenePtr& scene) final;
    // The scene's "names_activate_sequence" (";" when absent, "" without a scene).
    std::string GetDiscoveredObjectsNames(const IUGDScenePtr& scene) final;
    // Of the focus type or disposable, and then active in the panel (without a panel manager:
    // disabled on start).
    bool IsFocusObj(const ISceneObjectDefPtr& object) final;
    void PlayMusic() override {}
    void StopMusic() override {}
    // Every focus entry found, and only after BuildLevel.
    bool CompleteTask() final;
    IWidgetPtr GetHintTarget() override { return nullptr; }
    // A visible scene-object widget of the open close-up view (else the main scene) that takes the
    // mouse, has a hint or close-up action and is not marked "not_shine"; when every such widget is
    // marked, the marks are cleared and the search runs once more.
    IWidgetPtr GetShineObject() override;
    IWidgetPtr CreateWidget(const std::string& factoryName, const IParamCollectionPtr& params) override;
    TSceneObjectType GetFocusObjectType() final { return m_focusType; }
    // "%" + key + "%" into "texthint/text"; "texthint/show" is un-paused.
    void ShowInstantHint(const std::string& text) final;
    void ObjectArrivedInPanel(const IWidgetPtr&, const ISceneObjectDefPtr&, const ISceneObjectLocationPtr&) override
    {
    }
    virtual void WrongWidgetClick(const IWidgetPtr&) {}
    // The level kind's own scene animations (the protected overload below makes them).
    using ILevelManager::StartSceneAnimations;

    // Nesting limit of at_Call chains.
    static constexpr int MaxCallDepth = 16;

protected:
    // Removes the object's first focus entry (identity), records the location in the scene's
    // sequence (false when it was recorded already), lowers the count, shows the voodoo reminder
    // when only the doll is left and tells the owner. False without an object or an owner.
    virtual bool SetAsDiscoveredObjInScene(const IUGDScenePtr& scene, const ISceneObjectDefPtr& object,
                                           const ISceneObjectLocationPtr& location);
    // Frees the definition's resources and finishes it; clears both.
    virtual void FreeScene(ISceneDefPtr& sceneDef, IUGDScenePtr& scene);

    // The focus type, the find animation's name and the score popup's factory of the level kind.
    void SetSpecificParams(TSceneObjectType focusType, const std::string& findAnimationName,
                           const std::string& scoreFactoryName);
    // Stores a focus object at the next entry, growing the list by 3 when it is full.
    void AddFocusObjectInList(const ISceneObjectDefPtr& object);
    // Appends value + ";" to the scene's ";"-list parameter unless ";" + value + ";" is in it.
    bool AddToListProperty(const IUGDScenePtr& scene, const std::string& listName, const std::string& value);
    // The task's scene named by its parameter `paramName`: the player's scene record of that name
    // and a fresh definition (the list entry of that name, else of the record's "scenename")
    // initialised with the game's engine. On failure both stay as they were.
    bool LoadScene(const std::string& paramName, ISceneDefPtr& sceneDef, IUGDScenePtr& scene);

    // A found or activated object: the score and its popup for a click on the focus type or the
    // doll (never on the right half), "hide_on_activation", and the actions of the location, the
    // object and the scene.
    void ActivateObject(const ISceneDefPtr& sceneDef, const ISceneObjectDefPtr& object,
                        const ISceneObjectLocationPtr& location, std::int32_t shiftLeft, const IWidgetPtr& widget,
                        TPoint point, TGroupType group, const std::string& sequence, bool clicked);
    // Starts the fall of a found widget into its panel item.
    void FindSceneObjectAnimStart(const IWidgetPtr& widget, const IParamCollectionPtr& params,
                                  const std::string& animationName);
    // One scripted action: its condition, then its deed, then a 0 ms update of the widget it
    // looked up or made last.
    void ActivateAction(const ISceneObjectActionPtr& action, const ISceneDefPtr& sceneDef,
                        const std::string& approachName, const IWidgetPtr& widget, TGroupType group,
                        const std::string& sequence, const IParamCollectionPtr& params, bool clicked, bool called);
    // The hint target of a single scene: a visible panel item's object whose widget in the open
    // close-up view (else the main scene) takes the mouse, one draw among them.
    IWidgetPtr SingleSceneHintTarget();

    // The whole build of one scene into one group: the sequence reset to ";", the scene generated
    // when it was not, the close-up view groups, a widget per entry of the record's nine lists with
    // the focus list and the panel items, the scene animations and the scene's own actions.
    void CreateSceneWidgets(const IUGDScenePtr& scene, const ISceneDefPtr& sceneDef, TGroupType group);
    // The close-up views' show factories (not in a find-identical task) and the scene's show
    // factories (the identical ones for a shift other than 0), made with "play_mode".
    void StartSceneAnimations(const ISceneDefPtr& sceneDef, TGroupType group, std::int32_t shiftLeft);
    // The focus entries with a visible panel item put into a random order, one draw per entry, when
    // one of them is first-generation. Nothing without a panel manager.
    void ShuffleFocusObjectsInPanel();
    // Exchanges two focus entries and tells the panel manager. Nothing without a panel manager.
    void SwitchItems(std::int32_t first, std::int32_t second);
    // The generated lists in the order the build reads them (the nine, "ho_names" first).
    virtual std::vector<std::string> SceneListOrder() const;
    // An entry of a hidden part or a complete object, which the base build leaves out: nothing.
    virtual void BuildPartEntry(const IGameManagersOwnerPtr&, const ISceneObjectDefPtr&,
                                const ISceneObjectLocationPtr&, TGroupType)
    {
    }
    // The panel item of a focus object; its widget takes the mouse as the panel reports it active.
    void AddToPanel(const ISceneObjectDefPtr& object, const IWidgetPtr& widget,
                    const ISceneObjectLocationPtr& location);

    // The owner while it lives.
    IGameManagersOwnerPtr Owner() const { return m_owner.lock(); }
    const std::vector<ISceneObjectDefPtr>& FocusObjects() const { return m_focusObjects; }
    const IPanelManagerPtr& PanelManager() const { return m_panelManager; }
    const IFallObjManagerPtr& FallManager() const { return m_fallManager; }

    // The play screen owns this manager: a back reference.
    std::weak_ptr<IGameManagersOwner> m_owner;
    IPanelManagerPtr m_panelManager;
    IFallObjManagerPtr m_fallManager;
    std::vector<ISceneObjectDefPtr> m_focusObjects;
    std::int32_t m_focusCount = 0;
    std::int32_t m_focusTotal = 0;
    TSceneObjectType m_focusType = sot_HiddenObject;
    std::string m_findAnimationName;
    std::string m_scoreFactoryName;
    bool m_levelBuilt = false;
    // A LoadScene failed: the level cannot be built.
    bool m_levelUnbuildable = false;

private:
    void CheckForVoodoo();
    bool ConditionHolds(const ISceneObjectActionPtr& action, const IGameManagersOwnerPtr& owner,
                        const IWidgetPtr& widget, const std::string& approachName, bool clicked, bool called,
                        IWidgetPtr& last);
    void FindObjAction(const IGameManagersOwnerPtr& owner, const std::string& name, const std::string& approachName,
                       const IWidgetPtr& widget, const std::string& sequence, bool clicked, bool updateMouse,
                       IWidgetPtr& last);
    void CallAction(const ISceneObjectActionPtr& action, const ISceneDefPtr& sceneDef, const std::string& approachName,
                    const IWidgetPtr& widget, TGroupType group, const std::string& sequence,
                    const IParamCollectionPtr& params, bool clicked);
    IWidgetPtr ShineSearch(bool retry);
    // The open close-up view, else the main scene.
    IWidgetPtr HintScope(const IGameManagersOwnerPtr& owner);
    // One entry "object/location" of a generated list, by the object's type.
    void BuildEntry(const IGameManagersOwnerPtr& owner, const ISceneDefPtr& sceneDef, const std::string& entry,
                    TGroupType group, bool scenery);
    // The actions now running, innermost last: at_Call runs none of them again.
    std::vector<const ISceneObjectAction*> m_runningActions;
};

// A level played in one scene: the task's "scenename" loaded and built into the main scene group,
// clicks judged on objects and active areas, the voodoo doll's find with its dialog, and the
// scene's music.
class TSingleSceneLevelManager : public TAbstractLevelManager {
public:
    // The scene definition and record of the task's "scenename" and the definition's resources;
    // nothing when the scene cannot be resolved.
    std::shared_ptr<IResourceDefCollection> LoadLevel() override;
    // The level counts as built; "background_widget" into the background group.
    void BuildLevel() override;
    void StartSceneAnimations() override;
    using TAbstractLevelManager::StartSceneAnimations;
    IWidgetPtr CreateWidget(const std::string& factoryName, const IParamCollectionPtr& params) override;
    // Then the pending voodoo find completes once its dialog has died.
    void Update(std::int32_t elapsed) override;
    void Done() override;
    // Voodoo mode: only the doll, found and scored (false); otherwise a focus object falls, is
    // activated and answers true; anything else is a wrong click (false).
    bool ClickSceneObjectWidget(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                                const ISceneObjectLocationPtr& location, TPoint point) override;
    // True only at the area's first click in the level; activated at every click.
    bool ClickActiveAreaWidget(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                               const ISceneObjectLocationPtr& location, TPoint point) override;
    // Off the focus list and out of the panel (an object with all locations enabled only once every
    // location is recorded).
    void SetAsDiscovered(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                         const ISceneObjectLocationPtr& location) override;
    // With the level's own scene record when none is given.
    IWidgetPtr FindActiveLocation(const ISceneObjectDefPtr& object, TPoint point, const std::string& approachName,
                                  const IUGDScenePtr& scene) override;
    IWidgetPtr GetHintTarget() override { return SingleSceneHintTarget(); }
    // The screen's music named by the scene's "scene_music_name".
    void PlayMusic() override;
    void StopMusic() override;

protected:
    void FreeScene(ISceneDefPtr& sceneDef, IUGDScenePtr& scene) override;
    // The doll recorded and made pending; its dialog, the diary's blink and shine shown.
    void FindVoodoo(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                    const ISceneObjectLocationPtr& location);
    // Builds this manager's scene into the main scene group.
    void CreateOwnSceneWidgets() { CreateSceneWidgets(m_ugdScene, m_sceneDef, gt_MainScene); }

    IUGDScenePtr m_ugdScene;
    ISceneDefPtr m_sceneDef;

private:
    std::shared_ptr<IMusic> SceneMusic(const IGameManagersOwnerPtr& owner);
    // A widget made by the screen put into the UI group in place of its namesake.
    void ReplaceInUIGroup(const IGameManagersOwnerPtr& owner, const IWidgetPtr& widget);

    IWidgetPtr m_voodooDialog;
    bool m_discoverPending = false;
    IWidgetPtr m_pendingWidget;
    ISceneObjectDefPtr m_pendingObject;
    ISceneObjectLocationPtr m_pendingLocation;
};

// Hidden objects found by their pictures: shuffled panel, an object counted when its picture
// reaches the panel.
class THiddenShapesLevelManager : public TSingleSceneLevelManager {
public:
    void BuildLevel() override;
    void ObjectArrivedInPanel(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                              const ISceneObjectLocationPtr& location) override;
};

// Hidden objects found by their names: as the hidden-shapes kind.
class THiddenNamesLevelManager : public TSingleSceneLevelManager {
public:
    void BuildLevel() override;
    void ObjectArrivedInPanel(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                              const ISceneObjectLocationPtr& location) override;
};

// Disposable objects to find; no shuffle, nothing on arrival.
class TQuestLevelManager : public TSingleSceneLevelManager {
public:
    void BuildLevel() override;
};

// A level played in two scenes side by side: the task's "scenename" in the left half
// ("left_part/objects_group") and its "scenename2" in the right half. Objects of the same widget
// name in both halves are twins: a click on either finds both and the pair counts as one.
class TDoubleSceneLevelManager : public TAbstractLevelManager {
public:
    // Both scenes' resource definitions in the first scene's list (the second background renamed
    // "img_SceneBackground_right"); nothing when either scene cannot be resolved.
    std::shared_ptr<IResourceDefCollection> LoadLevel() override;
    // The level counts as built; each half gets its shift ("scene1_shiftleft", "scene2_shiftleft")
    // as "shiftleft" and, unless a close-up view opens over it, its background part.
    void BuildLevel() override;
    // Each loaded scene's animations in its half with its shift.
    void StartSceneAnimations() override;
    using TAbstractLevelManager::StartSceneAnimations;
    // Frees both scenes, puts the background group's z back to 0, then the base's Done.
    void Done() override;
    // A focus object activates both twins (the right one unscored) and starts one double fall
    // (true); a twin without a partner answers true and changes nothing; anything else is a wrong
    // click (false).
    bool ClickSceneObjectWidget(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                                const ISceneObjectLocationPtr& location, TPoint point) override;
    // Only recorded in its half's sequence: true when newly recorded.
    bool ClickActiveAreaWidget(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                               const ISceneObjectLocationPtr& location, TPoint point) override;
    // A found twin recorded in its own half's scene record; the panel item goes with the left one.
    void SetAsDiscovered(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                         const ISceneObjectLocationPtr& location) override;
    // The base counts halved (each pair is two entries), ties to even.
    std::int32_t GetCurentFocusObjCount() override;
    std::int32_t GetAllFocusObjOnSceneCount() override;
    // In the given record, else in the first scene and then the second.
    IWidgetPtr FindActiveLocation(const ISceneObjectDefPtr& object, TPoint point, const std::string& approachName,
                                  const IUGDScenePtr& scene) override;
    // A twin counts as found when its copy reaches the panel.
    void ObjectArrivedInPanel(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                              const ISceneObjectLocationPtr& location) override;
    // A random visible twin that takes the mouse: the open view's, then the left's, then the right's.
    IWidgetPtr GetHintTarget() override;
    // The first scene's music.
    void PlayMusic() override;
    void StopMusic() override;

    // The scene's resource definition named `oldName` takes `newName`.
    static void ChangeSceneResourceName(const ISceneDefPtr& sceneDef, const std::string& oldName,
                                        const std::string& newName);
    // The second list's definitions whose names the first lacks added to the first (a failed
    // addition is reported and skipped); the first list, or nothing, is the result.
    static std::shared_ptr<IResourceDefCollection> CombineResources(
        const std::shared_ptr<IResourceDefCollection>& first, const std::shared_ptr<IResourceDefCollection>& second);

protected:
    // The twin of a widget name in a half ("left_part/objects_group/" or "right_part/objects_group/"),
    // else in the open close-up view.
    IWidgetPtr FindTwin(const IGameManagersOwnerPtr& owner, const std::string& halfPath, const std::string& name);
    // A text parameter of the task; `def` without one.
    std::string TaskText(const std::string& name, const std::string& def);
    std::int32_t ShiftOf(const ISceneDefPtr& sceneDef) const;

    IUGDScenePtr m_scene1;
    IUGDScenePtr m_scene2;
    ISceneDefPtr m_sceneDef1;
    ISceneDefPtr m_sceneDef2;

private:
    std::shared_ptr<IMusic> SceneMusic(const IGameManagersOwnerPtr& owner);
};

// "LevelManagerFindIdentical": both halves built, the twins paired, close-up zones opened over a
// half when the task asks for them ("scene1_app", "scene2_app").
class TFindIdenticalLevelManager : public TDoubleSceneLevelManager {
public:
    void BuildLevel() override;

    // Every pair of equal names in the focus list (left then right); a name in one scene only drops
    // out. The focus total keeps its old value.
    void RemoveNotTwianObjects();
    // Opens the close-up view over one half: that half sinks below the background group, the other
    // rises above it. Nothing for "none" or a view that does not open.
    void ShowAppZone(bool leftHalf, const std::string& approachName);
};
