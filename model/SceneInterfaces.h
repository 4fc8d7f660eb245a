// The interfaces of the title's data: the scene list and scene definitions with their objects,
// locations, close-up views and scripted actions; interest categories and participants; and one
// player's story data (cases, stages, tasks, scenes). Keyed collections compare names without
// regard to case; GetItems takes a position or a name and gives nothing when absent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/core/Variant.h"
#include "foundation/objects/EngineCollections.h"
#include "foundation/objects/Params.h"
#include "foundation/objects/PersistObject.h"
#include "foundation/storage/HierStorage.h"
#include "model/Enumerations.h"

// The types in this group appear below only inside shared pointers, so an incomplete type is
// enough here. A source file that calls into one of them must include the header that defines it.
class IEngine;
class IWidget;
class IResourceDefCollection;
class IGameScreenOwner;
class IUserProfile;

// The interfaces name one another before they are defined: ISceneDefRef, for example, returns an
// ISceneDefPtr although ISceneDef comes after it. Declaring them here lets the pointer aliases
// stand ahead of the definitions, so a new interface needs its declaration in this block before
// its alias.
class ISceneDef;
class ISceneDefRef;
class ISceneDefRefCollection;
class ISceneObjectDef;
class ISceneObjectDefCollection;
class ISceneObjectLocation;
class ISceneObjectLocationCollection;
class ISceneApproach;
class ISceneApproachCollection;
class ISceneObjectAction;
class ISceneObjectActionCollection;
class ICategory;
class ICategoryCollection;
class IParticipant;
class IParticipantCollection;
class IAbstractUGDObject;
class IUGDTask;
class IUGDStage;
class IUGDCase;
class IUGDScene;
class IUGDTaskCollection;
class IUGDStageCollection;
class IUGDCaseCollection;
class IUGDSceneCollection;
class IUserGameData;

using ISceneDefPtr = std::shared_ptr<ISceneDef>;
using ISceneDefRefPtr = std::shared_ptr<ISceneDefRef>;
using ISceneDefRefCollectionPtr = std::shared_ptr<ISceneDefRefCollection>;
using ISceneObjectDefPtr = std::shared_ptr<ISceneObjectDef>;
using ISceneObjectDefCollectionPtr = std::shared_ptr<ISceneObjectDefCollection>;
using ISceneObjectLocationPtr = std::shared_ptr<ISceneObjectLocation>;
using ISceneObjectLocationCollectionPtr = std::shared_ptr<ISceneObjectLocationCollection>;
using ISceneApproachPtr = std::shared_ptr<ISceneApproach>;
using ISceneApproachCollectionPtr = std::shared_ptr<ISceneApproachCollection>;
using ISceneObjectActionPtr = std::shared_ptr<ISceneObjectAction>;
using ISceneObjectActionCollectionPtr = std::shared_ptr<ISceneObjectActionCollection>;
using ICategoryPtr = std::shared_ptr<ICategory>;
using ICategoryCollectionPtr = std::shared_ptr<ICategoryCollection>;
using IParticipantPtr = std::shared_ptr<IParticipant>;
using IParticipantCollectionPtr = std::shared_ptr<IParticipantCollection>;
using IAbstractUGDObjectPtr = std::shared_ptr<IAbstractUGDObject>;
using IUGDTaskPtr = std::shared_ptr<IUGDTask>;
using IUGDStagePtr = std::shared_ptr<IUGDStage>;
using IUGDCasePtr = std::shared_ptr<IUGDCase>;
using IUGDScenePtr = std::shared_ptr<IUGDScene>;
using IUGDTaskCollectionPtr = std::shared_ptr<IUGDTaskCollection>;
using IUGDStageCollectionPtr = std::shared_ptr<IUGDStageCollection>;
using IUGDCaseCollectionPtr = std::shared_ptr<IUGDCaseCollection>;
using IUGDSceneCollectionPtr = std::shared_ptr<IUGDSceneCollection>;
using IUserGameDataPtr = std::shared_ptr<IUserGameData>;

// ---- Scene list and scene definitions

// One entry of the scene list.
class ISceneDefRef : public virtual INamedObject {
public:
    virtual std::string GetFileName() = 0;
    virtual void SetFileName(const std::string& fileName) = 0;
    // A definition read afresh from the file at every call, named after the entry.
    virtual ISceneDefPtr GetSceneDef() = 0;
    // The same for building a level: nothing, with `problem` naming the file and what is wrong,
    // when no level can be built from it.
    virtual ISceneDefPtr GetPlayableSceneDef(std::string& problem)
    {
        // The default adds no checks to GetSceneDef. It clears `problem` first so that no message
        // from an earlier call survives, which also means that a null result from this version
        // comes with an empty text. Callers must therefore test the pointer, not the text, to
        // learn whether a level can be built.
        problem.clear();
        return GetSceneDef();
    }
};

class ISceneDefRefCollection : public virtual ICollection {
public:
    virtual ISceneDefRefPtr GetItems(const TVariant& selector) = 0;
    virtual void Add(const ISceneDefRefPtr& item) = 0;
    // Writes the list to its file; nothing without an engine.
    virtual void SaveSceneDefRefs(const std::shared_ptr<IEngine>& engine) = 0;
};

// What scene definitions, object definitions and locations share.
class ISceneObjectActionsOwner : public virtual INamedObject {
public:
    // The object definitions and locations hand out their own list, not a copy. What a caller adds
    // to it or changes in it is therefore written when the owner is saved.
    virtual ISceneObjectActionCollectionPtr GetActions() = 0;
};

// The bases are inherited virtually, so a class that reaches INamedObject by several such paths
// still has one name. A pointer to a virtual base cannot be turned back into a derived interface
// with static_cast; that takes a run-time cast.
class ISceneDef : public virtual ISceneObjectActionsOwner {
public:
    // Binds the definition (its resource definitions) to the engine; Done releases the binding.
    virtual void Init(const std::shared_ptr<IEngine>& engine) = 0;
    // Pairs with Init.
    virtual void Done() = 0;
    virtual void LoadResources() = 0;
    virtual void FreeResources() = 0;
    virtual void SaveScene(const std::string& fileName) = 0;
    virtual std::string GetSceneMusicName() = 0;
    // Horizontal shift applied in the halves of a double scene.
    virtual std::int32_t GetIdenticalPartShiftLeft() = 0;
    virtual void SetIdenticalPartShiftLeft(std::int32_t shift) = 0;
    // Factory names played when the scene shows.
    virtual std::string GetSceneShowFactories() = 0;
    virtual void SetSceneShowFactories(const std::string& names) = 0;
    virtual std::string GetIdenticalShowFactories() = 0;
    virtual void SetIdenticalShowFactories(const std::string& names) = 0;
    // A widget from the scene's own factories only; nothing when none has the name.
    virtual std::shared_ptr<IWidget> CreateWidget(const std::string& factoryName, const IParamCollectionPtr& params) = 0;
    virtual ISceneApproachCollectionPtr GetApproaches() = 0;
    virtual std::shared_ptr<IResourceDefCollection> GetResourceDefs() = 0;
    virtual ISceneObjectDefCollectionPtr GetSceneObjectDefs() = 0;
};

class ISceneObjectDef : public virtual ISceneObjectActionsOwner {
public:
    virtual TSceneObjectType GetObjectType() = 0;
    // In TSceneObjectDef a change to or from sot_HiddenObject also inverts the hide-on-activation
    // flag. Code that sets both must set the type first and the flag second, or the flag ends up
    // reversed.
    virtual void SetObjectType(TSceneObjectType type) = 0;
    // The caption with language keys expanded.
    virtual std::string GetMLCaption() = 0;
    virtual std::string GetCaptionString() = 0;
    virtual void SetCaptionString(const std::string& caption) = 0;
    virtual std::string GetCategoryName() = 0;
    virtual void SetCategoryName(const std::string& name) = 0;
    virtual bool GetFirstGeneration() = 0;
    virtual void SetFirstGeneration(bool value) = 0;
    virtual bool GetLocationsAllEnabled() = 0;
    virtual void SetLocationsAllEnabled(bool value) = 0;
    // When the file does not mention it, TSceneObjectDef takes this as true for a hidden object
    // and false for the other types.
    virtual bool GetHideOnActivation() = 0;
    virtual void SetHideOnActivation(bool value) = 0;
    virtual bool GetDisabledOnStart() = 0;
    virtual void SetDisabledOnStart(bool value) = 0;
    virtual std::string GetResourceName() = 0;
    virtual void SetResourceName(const std::string& name) = 0;
    virtual std::int32_t GetResourceLeft() = 0;
    // TSceneObjectDef treats this as moving the left edge while the right edge stays: going from
    // left 10, width 100 to left 30 leaves a width of 80. Set the position before the size when
    // both are known.
    virtual void SetResourceLeft(std::int32_t value) = 0;
    virtual std::int32_t GetResourceTop() = 0;
    virtual void SetResourceTop(std::int32_t value) = 0;
    virtual std::int32_t GetWidth() = 0;
    // In TSceneObjectDef a new width also resets the horizontal centre to its half, which in turn
    // moves the anchors of the object's locations. A centre of the caller's own has to be set
    // after the width.
    virtual void SetWidth(std::int32_t value) = 0;
    virtual std::int32_t GetHeight() = 0;
    virtual void SetHeight(std::int32_t value) = 0;
    virtual double GetCenterX() = 0;
    // In TSceneObjectDef the anchor of each location follows the centre, scaled by that location's
    // zoom. With zoom 2, moving the centre from 50 to 40 takes an anchor from 300 to 280.
    virtual void SetCenterX(double value) = 0;
    virtual double GetCenterY() = 0;
    virtual void SetCenterY(double value) = 0;
    // These are the object's own placements, and the size and centre setters change them. Anchors
    // read from the list before such a call are out of date after it.
    virtual ISceneObjectLocationCollectionPtr GetLocations() = 0;
    // A second list of the same kind as GetActions, stored apart from it in the element
    // "mouse_actions".
    virtual ISceneObjectActionCollectionPtr GetMouseActions() = 0;
    // The creation parameters of the object's widget at the named location.
    virtual void PrepareCreationParams(const std::string& locationName, const IParamCollectionPtr& params) = 0;
};

class ISceneObjectDefCollection : public virtual ICollection {
public:
    virtual ISceneObjectDefPtr GetItems(const TVariant& selector) = 0;
    virtual void Add(const ISceneObjectDefPtr& item) = 0;
    // The name is only a starting point: TSceneObjectDefCollection appends a number when it is
    // taken. Callers should read the final name from the returned object instead of reusing the
    // one they passed.
    virtual ISceneObjectDefPtr AddByParams(const std::string& name, const std::string& resourceName,
                                           std::int32_t resourceLeft, std::int32_t resourceTop, std::int32_t width,
                                           std::int32_t height) = 0;
};

// One placement of an object definition. A definition can have several, each with its own
// position, zoom, angle and actions, while the picture and its size stay with the definition.
class ISceneObjectLocation : public virtual ISceneObjectActionsOwner {
public:
    virtual std::string GetApproachName() = 0;
    virtual void SetApproachName(const std::string& name) = 0;
    // Besides the setter, the owning TSceneObjectDef changes both anchors whenever its centre
    // moves.
    virtual std::int32_t GetAnchorLeft() = 0;
    virtual void SetAnchorLeft(std::int32_t value) = 0;
    virtual std::int32_t GetAnchorTop() = 0;
    virtual void SetAnchorTop(std::int32_t value) = 0;
    virtual std::int32_t GetZ() = 0;
    virtual void SetZ(std::int32_t value) = 0;
    // 255 is the value of a location whose element does not give one. TSceneObjectLocation saves a
    // level of 5 or less as 2, so a 0 set here comes back as 2 after saving and loading.
    virtual std::int32_t GetTransparentLevel() = 0;
    virtual void SetTransparentLevel(std::int32_t value) = 0;
    virtual double GetZoomX() = 0;
    // TSceneObjectLocation keeps zooms and the angle to two decimals, so 1.256 is stored as 1.26.
    // Compare a value read back with the rounded number, not with the one passed in.
    virtual void SetZoomX(double value) = 0;
    virtual double GetZoomY() = 0;
    virtual void SetZoomY(double value) = 0;
    virtual double GetAngle() = 0;
    virtual void SetAngle(double value) = 0;
    virtual TDifficultyLevel GetDifficultyLevel() = 0;
    virtual void SetDifficultyLevel(TDifficultyLevel level) = 0;
    virtual std::string GetCursor() = 0;
    virtual void SetCursor(const std::string& cursor) = 0;
    // Replaces the keys it knows and leaves others in `params` alone, so an object definition can
    // put its own parameters in first and then let the location add to them.
    virtual void PrepareCreationParams(const IParamCollectionPtr& params) = 0;
};

class ISceneObjectLocationCollection : public virtual ICollection {
public:
    // The result has to be tested before use, as TSceneObjectDef does both when it walks the
    // positions and when it looks a location up by name.
    virtual ISceneObjectLocationPtr GetItems(const TVariant& selector) = 0;
    virtual void Add(const ISceneObjectLocationPtr& item) = 0;
    // The caller gives no name: TSceneObjectLocationCollection makes one from the position in the
    // list, and sets normal difficulty and an empty cursor. Other values have to be set on the
    // returned location.
    virtual ISceneObjectLocationPtr AddByParams(const std::string& approachName, std::int32_t anchorLeft,
                                                std::int32_t anchorTop, std::int32_t z, std::int32_t transparentLevel,
                                                double zoomX, double zoomY, double angle) = 0;
};

// A close-up view.
class ISceneApproach : public virtual INamedObject {
public:
    // A view combines what objects split between definition and location: the picture with its
    // offset and size, and the anchor. It has no zoom or angle, and it derives from INamedObject
    // directly, so it offers no action list.
    virtual std::string GetResourceName() = 0;
    virtual void SetResourceName(const std::string& name) = 0;
    virtual std::int32_t GetResourceLeft() = 0;
    virtual void SetResourceLeft(std::int32_t value) = 0;
    virtual std::int32_t GetResourceTop() = 0;
    virtual void SetResourceTop(std::int32_t value) = 0;
    virtual std::int32_t GetWidth() = 0;
    virtual void SetWidth(std::int32_t value) = 0;
    virtual std::int32_t GetHeight() = 0;
    virtual void SetHeight(std::int32_t value) = 0;
    virtual std::int32_t GetAnchorLeft() = 0;
    virtual void SetAnchorLeft(std::int32_t value) = 0;
    virtual std::int32_t GetAnchorTop() = 0;
    virtual void SetAnchorTop(std::int32_t value) = 0;
    virtual std::string GetApproachShowFactories() = 0;
    virtual void SetApproachShowFactories(const std::string& names) = 0;
    virtual void PrepareCreationParams(const IParamCollectionPtr& params) = 0;
};

class ISceneApproachCollection : public virtual ICollection {
public:
    virtual ISceneApproachPtr GetItems(const TVariant& selector) = 0;
    virtual void Add(const ISceneApproachPtr& item) = 0;
};

// One scripted action: a condition and a step.
class ISceneObjectAction : public virtual INamedObject {
public:
    // Type and string belong together. The "exist" types need names in the string, while the four
    // plain types have no use for one, and TSceneObjectAction brings a mismatched pair into line
    // when it is saved. Set both when changing either.
    virtual TSceneObjectActionConditionType GetConditionType() = 0;
    virtual void SetConditionType(TSceneObjectActionConditionType type) = 0;
    virtual std::string GetConditionString() = 0;
    virtual void SetConditionString(const std::string& value) = 0;
    virtual TSceneObjectActionType GetActionType() = 0;
    virtual void SetActionType(TSceneObjectActionType type) = 0;
    // An action whose string is empty is not written by TSceneObjectActionCollection, so it lives
    // only until the data is loaded again.
    virtual std::string GetActionString() = 0;
    virtual void SetActionString(const std::string& value) = 0;
    // Milliseconds.
    virtual std::int32_t GetDelayTime() = 0;
    // TSceneObjectAction writes only delays above zero. A negative delay is therefore read back as
    // 0.
    virtual void SetDelayTime(std::int32_t value) = 0;
};

class ISceneObjectActionCollection : public virtual ICollection {
public:
    virtual ISceneObjectActionPtr GetItems(const TVariant& selector) = 0;
    // A refusal is not reported: TSceneObjectActionCollection ignores the result of its AddItem,
    // so when the name is already taken the list simply stays as it was. Compare GetCount before
    // and after if it matters.
    virtual void Add(const ISceneObjectActionPtr& item) = 0;
    virtual ISceneObjectActionPtr CreateAndAddNewItem() = 0;
};

// ---- Interest categories and participants

class ICategory : public virtual INamedObject {
public:
    virtual void Init(const std::shared_ptr<IEngine>& engine) = 0;
    virtual void Done() = 0;
    // Like a scene definition, a category has resource definitions and object definitions of its
    // own, and is bound to the engine with Init and released with Done.
    virtual std::shared_ptr<IResourceDefCollection> GetResourceDefs() = 0;
    virtual ISceneObjectDefCollectionPtr GetIdenticalObjectDefs() = 0;
    virtual std::string GetCaption() = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual std::string GetDescription() = 0;
    virtual void SetDescription(const std::string& description) = 0;
};

class ICategoryCollection : public virtual ICollection {
public:
    virtual void Init(const std::shared_ptr<IEngine>& engine) = 0;
    virtual void Done() = 0;
    virtual ICategoryPtr GetItems(const TVariant& selector) = 0;
    virtual void Add(const ICategoryPtr& item) = 0;
    virtual void SaveCategories(const std::shared_ptr<IEngine>& engine) = 0;
};

class IParticipant : public virtual INamedObject {
public:
    // This interface adds getters alone, so code that holds an IParticipantPtr cannot change these
    // values through it.
    virtual std::string GetCaption() = 0;
    virtual std::string GetDescription() = 0;
    virtual std::string GetAvatarName() = 0;
    virtual std::string GetSlot() = 0;
    virtual bool GetIsClient() = 0;
    virtual bool GetIsIdealMatch() = 0;
    virtual std::string GetChosenCategories() = 0;
    virtual std::string GetOpenCategories() = 0;
};

class IParticipantCollection : public virtual ICollection {
public:
    virtual IParticipantPtr GetItems(const TVariant& selector) = 0;
    virtual void Add(const IParticipantPtr& item) = 0;
};

// ---- One player's story data

class IAbstractUGDObject : public virtual IPersistParamsObject {
public:
    // The flag sits on the common base, so a case, a stage, a task and a scene each answer for
    // themselves. The interfaces declare no link between the levels, such as a stage being
    // complete once its tasks are.
    virtual bool GetCompleted() = 0;
    virtual void SetCompleted(bool completed) = 0;
};

// The lowest level of the story: a case holds stages and a stage holds tasks. The type can be read
// but not set through this interface.
class IUGDTask : public virtual IAbstractUGDObject {
public:
    virtual TUGDTaskType GetTaskType() = 0;
};

// Its parameters are the inherited GetParams.
class IUGDStage : public virtual IAbstractUGDObject {
public:
    virtual IUGDTaskCollectionPtr GetTasks() = 0;
};

class IUGDCase : public virtual IAbstractUGDObject {
public:
    virtual IUGDStageCollectionPtr GetStages() = 0;
    // There is no matching setter, so a caller cannot choose the current stage through this
    // interface.
    virtual IUGDStagePtr GetCurrentStage() = 0;
};

// Scenes stand beside the tree of cases, stages and tasks, not inside it: the player's record
// gives them out through GetScenes. They carry a second flag besides completion.
class IUGDScene : public virtual IAbstractUGDObject {
public:
    virtual bool GetGenerated() = 0;
    virtual void SetGenerated(bool generated) = 0;
};

// This and the next three collections repeat the same two methods with their own item type, so
// callers get the right pointer without casting. A null result still has to be expected.
class IUGDTaskCollection : public virtual ICollection {
public:
    virtual IUGDTaskPtr GetItems(const TVariant& selector) = 0;
    virtual void Add(const IUGDTaskPtr& item) = 0;
};

class IUGDStageCollection : public virtual ICollection {
public:
    virtual IUGDStagePtr GetItems(const TVariant& selector) = 0;
    virtual void Add(const IUGDStagePtr& item) = 0;
};

class IUGDCaseCollection : public virtual ICollection {
public:
    virtual IUGDCasePtr GetItems(const TVariant& selector) = 0;
    virtual void Add(const IUGDCasePtr& item) = 0;
};

class IUGDSceneCollection : public virtual ICollection {
public:
    virtual IUGDScenePtr GetItems(const TVariant& selector) = 0;
    virtual void Add(const IUGDScenePtr& item) = 0;
};

// One player's story record, kept in the profile's custom data.
class IUserGameData : public virtual IPersistParamsObject {
public:
    // The record is bound to a profile here, whereas saving takes the screen owner as an argument
    // and not the profile.
    virtual void Init(const std::shared_ptr<IUserProfile>& profile) = 0;
    virtual void Done() = 0;
    virtual void SaveUserDataToUserProfile(const std::shared_ptr<IGameScreenOwner>& owner) = 0;
    virtual void LoadCasesFromStorage(const IHierStoragePtr& storage, TPlayMode playMode) = 0;
    virtual std::int32_t GetDebugMode() = 0;
    virtual void SetDebugMode(std::int32_t mode) = 0;
    virtual bool GetNeedTutMGCategory() = 0;
    virtual void SetNeedTutMGCategory(bool value) = 0;
    virtual std::string GetUserName() = 0;
    virtual void SetUserName(const std::string& name) = 0;
    virtual TPlayMode GetPlayMode() = 0;
    virtual void SetPlayMode(TPlayMode mode) = 0;
    // Here and in the lists below, Get and Set exchange the whole content as a single string,
    // while Add takes one new entry. Using Add spares the caller from having to know how entries
    // are joined.
    virtual std::string GetJournalNotes() = 0;
    virtual void SetJournalNotes(const std::string& value) = 0;
    virtual void AddJournalNote(const std::string& note) = 0;
    virtual std::string GetMatchedClients() = 0;
    virtual void SetMatchedClients(const std::string& value) = 0;
    virtual void AddMatchedClients(const std::string& client) = 0;
    virtual std::string GetFindedVoodoo() = 0;
    virtual void SetFindedVoodoo(const std::string& value) = 0;
    virtual void AddFindedVoodoo(const std::string& name) = 0;
    virtual std::string GetOpenGiftList() = 0;
    virtual void SetOpenGiftList(const std::string& value) = 0;
    virtual void AddOpenGiftList(const std::string& sceneName) = 0;
    // The open lists of gifts and places can give up a single entry this way. The chosen lists
    // have no such method, so through this interface an entry leaves them only by setting the
    // whole string.
    virtual void ReleaseOpenGiftList(const std::string& sceneName) = 0;
    virtual std::string GetChosenGiftList() = 0;
    virtual void SetChosenGiftList(const std::string& value) = 0;
    // A chosen entry takes the task's name along with the scene's, whereas an open entry is given
    // by the scene alone.
    virtual void AddChosenGiftList(const std::string& sceneName, const std::string& taskName) = 0;
    virtual std::string GetOpenPlaceList() = 0;
    virtual void SetOpenPlaceList(const std::string& value) = 0;
    virtual void AddOpenPlaceList(const std::string& sceneName) = 0;
    virtual void ReleaseOpenPlaceList(const std::string& sceneName) = 0;
    virtual std::string GetChosenPlaceList() = 0;
    virtual void SetChosenPlaceList(const std::string& value) = 0;
    virtual void AddChosenPlaceList(const std::string& sceneName, const std::string& taskName) = 0;
    virtual std::string GetShowedMiniGameHintTaskQuests() = 0;
    virtual void SetShowedMiniGameHintTaskQuests(const std::string& value) = 0;
    virtual void AddShowedMiniGameHintTaskQuests(const std::string& quest) = 0;
    virtual void RemoveShowedMiniGameHintTaskQuests(const std::string& quest) = 0;
    // This is the one list here with a membership test of its own; for the others a caller gets
    // only the string.
    virtual bool HaveShowedMiniGameHintTaskQuest(const std::string& quest) = 0;
    virtual IUGDSceneCollectionPtr GetScenes() = 0;
    virtual IUGDCaseCollectionPtr GetCases() = 0;
    virtual IUGDCasePtr GetCurrentCase() = 0;
    virtual void ResetScenes() = 0;
    virtual std::int32_t GetLevel() = 0;
    virtual void SetLevel(std::int32_t level) = 0;
    virtual std::int32_t GetScores() = 0;
    virtual void SetScores(std::int32_t scores) = 0;
};
