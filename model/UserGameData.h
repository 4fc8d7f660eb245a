// One player's story: the tree of cases, stages and tasks with the player's scenes, kept in the
// story record (TUserGameData) that lives as XML text in the player's profile. The node classes
// are not registered by name: their collections create them by class.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/objects/Params.h"
#include "model/SceneInterfaces.h"
#include "model/StoryCollection.h"

// What every story node has: a name, free parameters ("params") and the completed flag, written
// only when set.
class TAbstractUGDObject : public TPersistParamsObject, public virtual IAbstractUGDObject {
public:
    bool GetCompleted() override { return m_completed; }
    void SetCompleted(bool completed) override { m_completed = completed; }
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;

private:
    bool m_completed = false;
};

// One level. "tasktype" is written only when it is not tt_Quest; a stored number outside the
// task types, or no number, loads as tt_Quest.
class TUGDTask : public TAbstractUGDObject, public virtual IUGDTask {
public:
    void CreateStructure() override;
    TUGDTaskType GetTaskType() override { return m_taskType; }
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;

private:
    TUGDTaskType m_taskType = tt_Quest;
};

// Tasks from the first "tasks" child; that child is written only for at least one task.
class TUGDStage : public TAbstractUGDObject, public virtual IUGDStage {
public:
    void CreateStructure() override;
    IUGDTaskCollectionPtr GetTasks() override { return m_tasks; }
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;

private:
    IUGDTaskCollectionPtr m_tasks;
};

// Stages from the first "stages" child, written only for at least one stage.
class TUGDCase : public TAbstractUGDObject, public virtual IUGDCase {
public:
    void CreateStructure() override;
    IUGDStageCollectionPtr GetStages() override { return m_stages; }
    // The stage named by "currentstage"; else the first stage, whose name "currentstage" then
    // takes; nothing, and no change, without stages.
    IUGDStagePtr GetCurrentStage() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;

private:
    IUGDStageCollectionPtr m_stages;
};

// The player's choice for one illustrated scene, in its parameters; "generated" is written only
// when set.
class TUGDScene : public TAbstractUGDObject, public virtual IUGDScene {
public:
    void CreateStructure() override;
    bool GetGenerated() override { return m_generated; }
    void SetGenerated(bool generated) override { m_generated = generated; }
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;

private:
    bool m_generated = false;
};

class TUGDTaskCollection : public TStoryCollection<IUGDTask, TUGDTask, IUGDTaskCollection> {
public:
    void CreateStructure() override;
};

class TUGDStageCollection : public TStoryCollection<IUGDStage, TUGDStage, IUGDStageCollection> {
public:
    void CreateStructure() override;
};

class TUGDCaseCollection : public TStoryCollection<IUGDCase, TUGDCase, IUGDCaseCollection> {
public:
    void CreateStructure() override;
};

class TUGDSceneCollection : public TStoryCollection<IUGDScene, TUGDScene, IUGDSceneCollection> {
public:
    void CreateStructure() override;
};

// Far above any story (a list holds a few dozen entries): a stored list beyond it keeps its first
// entries, so a record edited to hold millions never stalls the diary that shows them.
constexpr std::size_t UGD_MaxListEntries = 10000;

// The story record. Text lists keep their stored forms (";a;b" for the journal, the matched
// clients, the voodoo dolls and the shown hint quests; "a;b;" for the open gifts and places;
// "owner:a;" for the chosen ones), and every list operation compares whole entries.
class TUserGameData : public TPersistParamsObject, public virtual IUserGameData {
public:
    void CreateStructure() override;
    // Every attribute always; "scenes" and "cases" only when not empty.
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;

    // Binds the profile and loads the record from its story text; without a profile nothing is
    // bound. Empty or unreadable text (reported) keeps the creation values; unreadable text of a
    // profile kept in a players' file is first written beside that file and taken out of the
    // profile, so no save replaces it.
    void Init(const std::shared_ptr<IUserProfile>& profile) override;
    // Lets go of the profile and empties the parameters, the scenes and the cases.
    void Done() override;
    // Stores the record as the profile's story text and writes the owner's profiles; nothing
    // without profile, owner or profile collection.
    void SaveUserDataToUserProfile(const std::shared_ptr<IGameScreenOwner>& owner) override;
    // Empties the cases, then loads them from the "case" children of the storage.
    void LoadCasesFromStorage(const IHierStoragePtr& storage, TPlayMode playMode) override;

    std::int32_t GetDebugMode() override { return m_debugMode; }
    void SetDebugMode(std::int32_t mode) override { m_debugMode = mode; }
    bool GetNeedTutMGCategory() override { return m_needTutMGCategory; }
    void SetNeedTutMGCategory(bool value) override { m_needTutMGCategory = value; }
    std::string GetUserName() override { return m_userName; }
    void SetUserName(const std::string& name) override { m_userName = name; }
    TPlayMode GetPlayMode() override { return m_playMode; }
    void SetPlayMode(TPlayMode mode) override { m_playMode = mode; }

    std::string GetJournalNotes() override { return m_journal; }
    void SetJournalNotes(const std::string& value) override { m_journal = value; }
    // An empty note appends a bare ";".
    void AddJournalNote(const std::string& note) override;
    std::string GetMatchedClients() override { return m_matchedClients; }
    void SetMatchedClients(const std::string& value) override { m_matchedClients = value; }
    // An empty name appends a bare ";".
    void AddMatchedClients(const std::string& client) override;
    std::string GetFindedVoodoo() override { return m_findedVoodoo; }
    void SetFindedVoodoo(const std::string& value) override { m_findedVoodoo = value; }
    void AddFindedVoodoo(const std::string& name) override;
    std::string GetOpenGiftList() override { return m_openGifts; }
    void SetOpenGiftList(const std::string& value) override { m_openGifts = value; }
    void AddOpenGiftList(const std::string& sceneName) override;
    // Case ignored.
    void ReleaseOpenGiftList(const std::string& sceneName) override;
    std::string GetChosenGiftList() override { return m_chosenGifts; }
    void SetChosenGiftList(const std::string& value) override { m_chosenGifts = value; }
    // Adds "task:scene;" unless the scene is chosen already, and releases it from the open list.
    void AddChosenGiftList(const std::string& sceneName, const std::string& taskName) override;
    std::string GetOpenPlaceList() override { return m_openPlaces; }
    void SetOpenPlaceList(const std::string& value) override { m_openPlaces = value; }
    void AddOpenPlaceList(const std::string& sceneName) override;
    void ReleaseOpenPlaceList(const std::string& sceneName) override;
    std::string GetChosenPlaceList() override { return m_chosenPlaces; }
    void SetChosenPlaceList(const std::string& value) override { m_chosenPlaces = value; }
    void AddChosenPlaceList(const std::string& sceneName, const std::string& taskName) override;
    // Not stored.
    std::string GetShowedMiniGameHintTaskQuests() override { return m_showedHintQuests; }
    void SetShowedMiniGameHintTaskQuests(const std::string& value) override { m_showedHintQuests = value; }
    void AddShowedMiniGameHintTaskQuests(const std::string& quest) override;
    void RemoveShowedMiniGameHintTaskQuests(const std::string& quest) override;
    bool HaveShowedMiniGameHintTaskQuest(const std::string& quest) override;

    IUGDSceneCollectionPtr GetScenes() override { return m_scenes; }
    IUGDCaseCollectionPtr GetCases() override { return m_cases; }
    // The case named by "currentcase"; else the first case, whose name "currentcase" then takes.
    IUGDCasePtr GetCurrentCase() override;
    // Clears every scene's completed flag; the generated flags stay.
    void ResetScenes() override;
    std::int32_t GetLevel() override { return m_level; }
    void SetLevel(std::int32_t level) override { m_level = level; }
    std::int32_t GetScores() override { return m_scores; }
    void SetScores(std::int32_t scores) override { m_scores = scores; }

private:
    // Writes the profile's unreadable story text beside its players' file; the words the report
    // adds (where it went, or why it could not be kept), "" for a profile of no file.
    std::string KeepDamagedText(IUserProfile& profile, const std::string& text);

    std::shared_ptr<IUserProfile> m_profile;
    std::string m_userName;
    TPlayMode m_playMode = pm_Timed;
    std::int32_t m_debugMode = 0;
    bool m_needTutMGCategory = false;
    IUGDSceneCollectionPtr m_scenes;
    IUGDCaseCollectionPtr m_cases;
    std::int32_t m_level = 0;
    std::int32_t m_scores = 0;
    std::string m_matchedClients;
    std::string m_journal;
    std::string m_findedVoodoo;
    std::string m_openGifts;
    std::string m_chosenGifts;
    std::string m_openPlaces;
    std::string m_chosenPlaces;
    std::string m_showedHintQuests;
};
