// The interfaces through which the play screen, the level and panel managers, the objects panel,
// the fall manager, the scene generator, the statistics screen and the diary reach one another.
// Every level-play object is created by registered name and then talks to its neighbours only
// through these.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/core/Types.h"
#include "foundation/objects/Params.h"
#include "model/Enumerations.h"
#include "model/SceneInterfaces.h"
#include "widgets/core/WidgetInterfaces.h"

// Declares the contracts between the play screen and its helpers, and between the diary and its
// pages. The play screen's side is IGameManagersOwner: the level manager, panel manager, fall
// manager and scene generator receive it in Init and reach the game data, the widgets and one
// another through it. IGameScreenSelectTask plays the same part for the diary. Apart from one
// default in ILevelManager the methods are pure virtual, so a new one has to be added to the
// implementing classes too. Inheritance is virtual, so a class that joins several of these
// interfaces has a single shared base.
class IGameScreenOwner;
class IResourceDefCollection;

// These names are declared ahead because the interfaces refer to one another in a circle:
// ILevelManager::Init takes the owner, and the owner gives back the level manager. A shared_ptr to
// a type that is only declared may be named in an alias or a signature, so the aliases can stand
// before the definitions.
class ILevelManager;
class IPanelManager;
class IItemListPanelWidget;
class IFallObjManager;
class ISceneGenerator;
class IGameManagersOwner;
class IStatScreen;
class IGameScreenSelectTask;
class IDiaryJournal;
class IDiaryPageVoodoo;
class IDiaryPageParticipant;

using ILevelManagerPtr = std::shared_ptr<ILevelManager>;
using IPanelManagerPtr = std::shared_ptr<IPanelManager>;
using IItemListPanelWidgetPtr = std::shared_ptr<IItemListPanelWidget>;
using IFallObjManagerPtr = std::shared_ptr<IFallObjManager>;
using ISceneGeneratorPtr = std::shared_ptr<ISceneGenerator>;
using IGameManagersOwnerPtr = std::shared_ptr<IGameManagersOwner>;
using IStatScreenPtr = std::shared_ptr<IStatScreen>;
using IGameScreenSelectTaskPtr = std::shared_ptr<IGameScreenSelectTask>;
using IDiaryJournalPtr = std::shared_ptr<IDiaryJournal>;
using IDiaryPageVoodooPtr = std::shared_ptr<IDiaryPageVoodoo>;
using IDiaryPageParticipantPtr = std::shared_ptr<IDiaryPageParticipant>;

// The rules of one kind of level.
class ILevelManager : public virtual IInterface {
public:
    // The owner arrives as a shared pointer, and its GetLevelManager gives a shared pointer to
    // this manager. If each side kept a strong pointer to the other, neither would ever be freed,
    // so one of them has to hold a weak pointer or let go of its own, for example in Done.
    virtual void Init(const IGameManagersOwnerPtr& owner) = 0;
    virtual void Done() = 0;
    virtual void Update(std::int32_t elapsed) = 0;
    // Prepares the level; the result lists the resources to load.
    virtual std::shared_ptr<IResourceDefCollection> LoadLevel() = 0;
    // After LoadLevel: the task's scene could not be made into a level (reported); nothing is to
    // be played.
    virtual bool GetLevelUnbuildable() { return false; }
    // Returns nothing, so a failure cannot be told from the call itself. GetLevelUnbuildable
    // carries that news and answers false unless overridden; a manager whose scene can turn out
    // unusable has to override it, or its caller will go on to play the level.
    virtual void BuildLevel() = 0;
    // The widget, its object and its location travel together and have to belong to one another. A
    // caller that has only the widget can get the other two from the owner's
    // GetObjectDefAndLocationFromWidget.
    virtual bool ClickSceneObjectWidget(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                                        const ISceneObjectLocationPtr& location, TPoint point) = 0;
    virtual bool ClickActiveAreaWidget(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                                       const ISceneObjectLocationPtr& location, TPoint point) = 0;
    // Carries neither a point nor a widget, so an implementation cannot learn from the call where
    // the click fell.
    virtual void ClickOnCleenPartOfGameField() = 0;
    virtual void SetAsDiscovered(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                                 const ISceneObjectLocationPtr& location) = 0;
    // Objects still to find, and in all.
    virtual std::int32_t GetCurentFocusObjCount() = 0;
    // The count of found objects is the difference of the two: with 12 in all and 5 still to find,
    // 7 are found. Both numbers therefore have to cover the same set of objects.
    virtual std::int32_t GetAllFocusObjOnSceneCount() = 0;
    // Gives a widget in spite of its name; the location itself has to be asked for separately,
    // through the owner.
    virtual IWidgetPtr FindActiveLocation(const ISceneObjectDefPtr& object, TPoint point,
                                          const std::string& approachName, const IUGDScenePtr& scene) = 0;
    // The scene is an argument here and in the next method, so it may differ from the one the
    // owner's GetUGDScene gives. Work on the scene passed in.
    virtual void FreeDiscoveredProperty(const IUGDScenePtr& scene) = 0;
    virtual std::string GetDiscoveredObjectsNames(const IUGDScenePtr& scene) = 0;
    virtual bool IsFocusObj(const ISceneObjectDefPtr& object) = 0;
    virtual void StartSceneAnimations() = 0;
    virtual void PlayMusic() = 0;
    virtual void StopMusic() = 0;
    // Whether every object has been found.
    virtual bool CompleteTask() = 0;
    virtual IWidgetPtr GetHintTarget() = 0;
    virtual IWidgetPtr GetShineObject() = 0;
    // A widget from the scene's factories.
    virtual IWidgetPtr CreateWidget(const std::string& factoryName, const IParamCollectionPtr& params) = 0;
    // TSceneObjectType has no value for "none", and 0 is sot_HiddenObject. A result left at zero
    // therefore reads as a hidden object, so a manager has to choose its answer on purpose.
    virtual TSceneObjectType GetFocusObjectType() = 0;
    virtual void ShowInstantHint(const std::string& text) = 0;
    virtual void ObjectArrivedInPanel(const IWidgetPtr& widget, const ISceneObjectDefPtr& object,
                                      const ISceneObjectLocationPtr& location) = 0;
};

// The layout of the objects panel for one kind of level.
class IPanelManager : public virtual IInterface {
public:
    // An item capacity below 0 means 20.
    virtual void Init(const IGameManagersOwnerPtr& owner, std::int32_t itemCapacity) = 0;
    virtual void Done() = 0;
    // Items are known by their object definition here and in the delete and highlight calls.
    // GetWidgetInPanelByObj and GetObjectByWidget look in opposite directions, so whatever adds,
    // deletes or switches items has to keep both answers in step.
    virtual void AddItemForObj(const ISceneObjectDefPtr& object) = 0;
    // Passes a location but no object or widget, so the manager has to know from its own state
    // which item is meant. Moving this call among the others can therefore change its effect.
    virtual void ProcessLastItemLocation(const ISceneObjectLocationPtr& location) = 0;
    // The const covers the pointer alone; the collection behind it can still be written. As the
    // method returns nothing, that is how the place can get back to the caller, who has to pass a
    // collection that exists and is not shared with another use.
    virtual void PreparePlaceParamsForObj(const ISceneObjectDefPtr& object, const IParamCollectionPtr& params) = 0;
    virtual void HighlightItemByObj(const ISceneObjectDefPtr& object) = 0;
    virtual bool DeleteItemByObj(const ISceneObjectDefPtr& object) = 0;
    virtual void GetOutWidget(const IWidgetPtr& widget) = 0;
    virtual bool CheckForNewAnimationNeeded() = 0;
    virtual void SetAnimatingItemByWidget(const IWidgetPtr& widget, bool animating) = 0;
    virtual void CheckVisibleItemByWidget(const IWidgetPtr& widget, std::int32_t shift) = 0;
    virtual bool IsObjActive(const ISceneObjectDefPtr& object) = 0;
    virtual IWidgetPtr GetWidgetInPanelByObj(const ISceneObjectDefPtr& object) = 0;
    // With `twin`, the other object of an identical pair.
    virtual ISceneObjectDefPtr GetObjectByWidget(const IWidgetPtr& widget, bool twin) = 0;
    // The result is a bare number, so its type cannot tell a parameter that is absent from one
    // that holds that same number.
    virtual double GetParamOfObjWidget(const ISceneObjectDefPtr& object, const std::string& name) = 0;
    virtual ISceneObjectDefPtr GetAnotherSceneObj(const ISceneObjectDefPtr& object) = 0;
    virtual void ClickOnItemWidget(const IWidgetPtr& widget) = 0;
    virtual bool NeedProcessMouse() = 0;
    virtual bool CanDragItemWidgets() = 0;
    virtual void UpdateAllVisibleItemsCount() = 0;
    virtual void SetItemsCount(std::int32_t count) = 0;
    // The delay and the point are read and written.
    virtual void SetFindObjTime(const ISceneObjectDefPtr& object, std::int32_t& delay, double& x, double& y) = 0;
    virtual std::string GetSpecObjectsNames() = 0;
    virtual std::int32_t GetActiveObjectItemsCount(const ISceneObjectDefPtr& object) = 0;
    virtual void UpdateCountersOfItem() = 0;
    virtual void OnMouseMove(TPoint point, std::int32_t buttons) = 0;
    virtual void SwitchItem(const ISceneObjectDefPtr& first, const ISceneObjectDefPtr& second) = 0;
    virtual void ScrollInit() = 0;
    virtual void ScrollLeft(const IWidgetPtr& widget) = 0;
    virtual void ScrollRight(const IWidgetPtr& widget) = 0;
    virtual void UpdateObjectsPosition() = 0;
};

// The objects panel widget.
class IItemListPanelWidget : public virtual IWidget {
public:
    // The owner has no getter for the panel manager: the way to it is GetPanelGroup and then
    // GetManager on the panel. That works only after the manager has been set here, so this has to
    // come before code that takes that way.
    virtual void SetManager(const IPanelManagerPtr& manager) = 0;
    virtual IPanelManagerPtr GetManager() = 0;
    virtual IWidgetPtr CreateItemWidget(const std::string& name, const std::string& itemSource, std::int32_t left,
                                        std::int32_t top, std::int32_t width, std::int32_t height,
                                        const std::string& factoryName) = 0;
    virtual IWidgetPtr CreateAndAddWidget(const std::string& factoryName, const IParamCollectionPtr& params) = 0;
    virtual bool CreateItemNameWidget(const std::string& factoryName, const IParamCollectionPtr& params) = 0;
    // Takes no argument, and CreateItemNameWidget gives back a bool instead of the widget. The
    // panel itself therefore has to remember what it made, as the caller has nothing to name it
    // by.
    virtual void RemoveItemNameWidget() = 0;
};

// The found-object effect.
class IFallObjManager : public virtual IInterface {
public:
    virtual void Init(const IGameManagersOwnerPtr& owner) = 0;
    virtual void Done() = 0;
    // Unlike ILevelManager::Update this gets no elapsed time, so an implementation that depends on
    // time has to take it from elsewhere.
    virtual void Update() = 0;
    // The found object's widget and the widget whose activation found it (may be nothing).
    virtual void AddFallObj(const IWidgetPtr& found, const IWidgetPtr& activator) = 0;
    // The same for a found pair of a double scene.
    virtual void AddDoubleFallObj(const IWidgetPtr& first, const IWidgetPtr& second, const IWidgetPtr& third,
                                  const IWidgetPtr& fourth) = 0;
};

class ISceneGenerator : public virtual IInterface {
public:
    virtual void Init(const IGameManagersOwnerPtr& owner) = 0;
    virtual void Done() = 0;
    // The owner's method of the same name takes the scene alone, so code that passes its call on
    // to here has to supply the level. The level is a plain number, and the compiler checks no
    // range for it.
    virtual bool GenerateScene(const IUGDScenePtr& scene, std::int32_t level) = 0;
};

// What the managers use of the play screen.
class IGameManagersOwner : public virtual IWidgetOwner {
public:
    virtual std::shared_ptr<IGameScreenOwner> GetGame() = 0;
    virtual ISceneDefRefCollectionPtr GetSceneDefRefs() = 0;
    // The results of these getters are shared pointers, so keeping one keeps that object alive
    // even if the owner has since moved on to another. Ask again wherever the current one matters.
    virtual IUserGameDataPtr GetUserGameData() = 0;
    virtual IUGDCasePtr GetUGDCase() = 0;
    virtual IUGDStagePtr GetUGDStage() = 0;
    virtual IUGDTaskPtr GetUGDTask() = 0;
    virtual IUGDScenePtr GetUGDScene() = 0;
    virtual ILevelManagerPtr GetLevelManager() = 0;
    virtual IItemListPanelWidgetPtr GetPanelGroup() = 0;
    // Nothing for gt_NoGroup.
    virtual IWidgetPtr GetGroupWidget(TGroupType group) = 0;
    virtual IWidgetPtr CreateWidgetForObjectAndLocation(const ISceneObjectDefPtr& object,
                                                        const ISceneObjectLocationPtr& location, TGroupType group,
                                                        std::int32_t shiftLeft) = 0;
    virtual void SetVoodoo(const IWidgetPtr& widget) = 0;
    virtual bool IsVoodooMode() = 0;
    virtual void VoodooModeOn() = 0;
    virtual void VoodooModeOff() = 0;
    virtual void FindVoodoo() = 0;
    virtual bool GenerateScene(const IUGDScenePtr& scene) = 0;
    // The object and location are written.
    virtual bool GetObjectDefAndLocationFromWidget(const IWidgetPtr& widget, ISceneObjectDefPtr& object,
                                                   ISceneObjectLocationPtr& location) = 0;
    virtual ISceneObjectDefPtr GetObjectDefFromWidget(const IWidgetPtr& widget) = 0;
    virtual IWidgetPtr GetWidgetByObjectDefAndLocation(const ISceneObjectDefPtr& object,
                                                       const ISceneObjectLocationPtr& location, TGroupType group) = 0;
    // The group and the location stand in the opposite order to the method above. Their types
    // differ, so a mix-up normally fails to compile.
    virtual IWidgetPtr GetOneOfObjectWidgets(const ISceneObjectDefPtr& object, TGroupType group,
                                             const ISceneObjectLocationPtr& location) = 0;
    virtual IWidgetPtr FindNearWidgetByName(const IWidgetPtr& nearWidget, const std::string& name,
                                            const std::string& approachName) = 0;
    // The group path and the widget are written.
    virtual void GetActiveObjectWidget(std::string& groupPath, IWidgetPtr& widget, bool atRandom) = 0;
    virtual bool TryDragWidget(const IWidgetPtr& widget, const IWidgetPtr& source, TPoint point, TPoint offset,
                               bool force) = 0;
    virtual IWidgetPtr GetMovingWidget() = 0;
    virtual ISceneObjectDefPtr GetMovingObjDef() = 0;
    virtual void AddWidgetToGroup(const IWidgetPtr& widget, TGroupType group, const std::string& approachName) = 0;
    virtual void UpdateObjectsCount() = 0;
    virtual void UpdateScores(std::int32_t points) = 0;
    virtual void UpdateLevelTime(std::int32_t elapsed) = 0;
    // Pausing and blocking the field are separate settings, each with its own getter. A caller
    // that sets both has to clear both.
    virtual void SetPaused(bool paused) = 0;
    virtual bool GetPaused() = 0;
    virtual void SetBlockGameField(bool blocked) = 0;
    virtual bool GetBlockGameField() = 0;
    virtual std::string FindUniqueAnimName(const std::string& name) = 0;
    virtual void CreateNamedScenario(const std::string& name, const IParamCollectionPtr& params) = 0;
    virtual void LooseTask() = 0;
    virtual void WinTask() = 0;
    virtual void ShowLevelStat(bool completed) = 0;
    virtual void CloseGameScreen(const IParamCollectionPtr& params) = 0;
    virtual void AfterStartLevelAnimation() = 0;
    virtual void CheckMouseStopForObjectWidgets(const ISceneObjectDefPtr& object, bool flag) = 0;
    // Milliseconds since the last successful click.
    virtual std::int32_t GetLastSuccessClickPastTime() = 0;
    virtual void WidgetVisible(const IWidgetPtr& widget, bool visible) = 0;
    // The delay is a number next to two flags, and C++ converts silently between bool and
    // integers. Swapped arguments would compile here and in AddDelayedShowObject, where the delay
    // stands between the flags, so check the order at each call.
    virtual void ProcessSceneObjectNearWidgetShowing(const IWidgetPtr& nearWidget, const std::string& name,
                                                     const std::string& approachName, std::int32_t delay, bool show,
                                                     bool smooth) = 0;
    virtual void AddDelayedShowObject(const IWidgetPtr& widget, bool show, std::int32_t delay, bool isApproach) = 0;
    virtual void ShowApproach(const std::string& approachName, std::int32_t delay) = 0;
    virtual IWidgetPtr GetCurrentApproachWidget() = 0;
    virtual IWidgetPtr GetApproachWidget(const std::string& approachName) = 0;
    virtual void SoundPlay(const std::string& soundName) = 0;
};

// The level-statistics screen.
class IStatScreen : public virtual IWidgetOwner {
public:
    // Whether the level shown was won.
    virtual bool GetLevelComplete() = 0;
};

// The diary's back channel for its pages and the mini-games it starts.
class IGameScreenSelectTask : public virtual IInterface {
public:
    virtual void LevelStart() = 0;
    virtual void CurrentStageStart() = 0;
    virtual void WinGame() = 0;
    virtual void CheckUpdateTask(bool flag) = 0;
    // Clients are known by name alone, here and in IDiaryPageParticipant::NeedMatchClient, so both
    // sides have to use the same spelling.
    virtual void AddMatchedClient(const std::string& clientName) = 0;
    virtual IParticipantCollectionPtr GetParticipantsCollection() = 0;
    virtual IUserGameDataPtr GetUserGameData() = 0;
};

class IDiaryJournal : public virtual IWidget {
public:
    // The notes come as one string and no game data is passed, so notes that change later need
    // another call.
    virtual void Prepare(const std::string& journalNotes) = 0;
    virtual void Clear() = 0;
    // Neither page turn returns anything, so the caller cannot tell from the call whether there
    // was a page to turn to.
    virtual void NextPage() = 0;
    virtual void PrevPage() = 0;
};

class IDiaryPageVoodoo : public virtual IWidget {
public:
    virtual void Prepare(const std::string& foundVoodoo) = 0;
};

class IDiaryPageParticipant : public virtual IWidget {
public:
    // This is the page's way back to the diary, so it has to be set before the page does anything
    // that reports there.
    virtual void SetDiary(const IGameScreenSelectTaskPtr& diary) = 0;
    virtual void Prepare(const IUGDCasePtr& storyCase) = 0;
    // The case is not passed again, so a page that needs it has to keep it from Prepare, which
    // then has to come first.
    virtual void UpdatePage(const IUGDStagePtr& stage, const IUserGameDataPtr& storyData) = 0;
    virtual bool NeedMatchClient(const std::string& clientName) = 0;
    // Has no arguments, so what the game needs has to come from earlier calls such as SetDiary and
    // Prepare.
    virtual void PrepareMiniGame() = 0;
    virtual bool IsEmpty() = 0;
    virtual std::string GetParticipantByTask(const std::string& taskName) = 0;
    virtual void ClearPage() = 0;
    virtual std::string GetCurrentPage() = 0;
    // Pages are named by strings, so a value from GetCurrentPage can be kept and handed back here
    // to return to that page.
    virtual void SetCurrentPage(const std::string& page) = 0;
};
