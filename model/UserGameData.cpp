#include "model/UserGameData.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/text/Strings.h"
#include "framework/GameInterfaces.h"
#include "framework/PreferenceFiles.h"
#include "model/Declarations.h"
#include "model/LoadSourceScope.h"
#include "widgets/core/GameScreenInterfaces.h"

using namespace EngineGeneralClasses;

// Named apart, since the checked tree compiles the library's files together.
namespace Ugd {
namespace {

// The item named by the holder's parameter; else the first item, whose name the parameter then
// takes; nothing, and no change, for an empty collection.
template <class TItemsPtr>
auto CurrentItem(IPersistParamsObject& holder, const std::string& param, const TItemsPtr& items)
{
    const TVariant name = holder.GetParam(param);
    if (name.IsString())
        if (auto named = items->GetItems(name))
            return named;
    auto first = items->GetItems(TVariant(std::int32_t{0}));
    if (first)
        holder.SetParam(param, TVariant(first->GetName()));
    return first;
}

// Loads the collection from the first child of that tag, when there is one.
void LoadFromFirstChild(const IInterfacePtr& collection, const IHierStoragePtr& storage, const std::string& tag)
{
    if (storage && storage->GetElementCount(tag) > 0)
        Supports<IPersistObject>(collection)->Load(storage->GetElement(tag, 0));
}

// Saves the collection into a new child of that tag, only when it holds something.
void SaveToChildWhenNotEmpty(const IInterfacePtr& collection, const IHierStoragePtr& storage, const std::string& tag)
{
    if (storage && Supports<ICollection>(collection)->GetCount() > 0)
        Supports<IPersistObject>(collection)->Save(storage->CreateElement(tag));
}

// ---- Text lists. Every form splits at ";" into whole entries; an item of a chosen list is
// "owner:entry", compared by its entry.

std::string_view ChosenEntry(std::string_view item)
{
    const std::size_t colon = item.find(':');
    return colon == std::string_view::npos ? item : item.substr(colon + 1);
}

// Whether a piece of the list between two ";" (or an end) is the name, exact case.
bool HasEntry(std::string_view list, std::string_view name, bool chosen)
{
    std::size_t start = 0;
    while (true) {
        const std::size_t end = list.find(';', start);
        std::string_view piece = list.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if ((chosen ? ChosenEntry(piece) : piece) == name)
            return true;
        if (end == std::string_view::npos)
            return false;
        start = end + 1;
    }
}

// A list of entries each preceded by ";" without the entries equal to the name (exact case); the
// text before the first ";" stays.
std::string WithoutPrefixedEntry(const std::string& list, std::string_view name)
{
    std::size_t start = list.find(';');
    if (start == std::string::npos)
        return list;
    std::string result = list.substr(0, start);
    while (start < list.size()) {
        std::size_t end = list.find(';', start + 1);
        if (end == std::string::npos)
            end = list.size();
        if (std::string_view(list).substr(start + 1, end - start - 1) != name)
            result.append(list, start, end - start);
        start = end;
    }
    return result;
}

// A list of entries each followed by ";" without the entries equal to the name, case ignored; an
// unterminated rest stays.
std::string WithoutSuffixedEntry(const std::string& list, std::string_view name)
{
    std::string result;
    std::size_t start = 0;
    while (start < list.size()) {
        const std::size_t end = list.find(';', start);
        if (end == std::string::npos) {
            result.append(list, start);
            break;
        }
        if (!SameText(std::string_view(list).substr(start, end - start), name))
            result.append(list, start, end - start + 1);
        start = end + 1;
    }
    return result;
}

// The list cut to its first UGD_MaxListEntries entries: before the ";" that would open one more
// (entries each preceded by ";") or after the one that closes the last kept (entries each followed
// by ";").
// Adds the list's name and entry count to `dropped` when it was cut.
void BoundList(std::string& list, bool prefixed, const char* name, std::string& dropped)
{
    std::size_t separators = 0;
    std::size_t cut = std::string::npos;
    const std::size_t keep = prefixed ? UGD_MaxListEntries + 1 : UGD_MaxListEntries;
    for (std::size_t at = list.find(';'); at != std::string::npos; at = list.find(';', at + 1)) {
        if (++separators == keep)
            cut = prefixed ? at : at + 1;
    }
    if (cut == std::string::npos || cut >= list.size())
        return;
    dropped += std::string(dropped.empty() ? "" : ", ") + "\"" + name + "\" (" +
               std::to_string(prefixed ? separators : separators + (list.back() == ';' ? 0 : 1)) + " entries)";
    list.resize(cut);
}

// ";" and the name, unless the name is there; an empty name is never there.
void AddPrefixed(std::string& list, const std::string& name)
{
    if (name.empty() || !HasEntry(list, name, false))
        list += ";" + name;
}

}  // namespace
}  // namespace Ugd

// ---- TAbstractUGDObject

void TAbstractUGDObject::DoLoad(const IHierStoragePtr& storage)
{
    TPersistParamsObject::DoLoad(storage);
    m_completed = GetBoolAttr(storage, "completed", false);
}

void TAbstractUGDObject::DoSave(const IHierStoragePtr& storage)
{
    TPersistParamsObject::DoSave(storage);
    PutBoolAttr(storage, "completed", m_completed, m_completed);
}

// ---- TUGDTask

void TUGDTask::CreateStructure()
{
    TAbstractUGDObject::CreateStructure();
    m_tagName = "task";
}

void TUGDTask::DoLoad(const IHierStoragePtr& storage)
{
    TAbstractUGDObject::DoLoad(storage);
    // The type indexes the managers' name tables: a number outside them is no type.
    const std::string stored = GetStrAttr(storage, "tasktype", "");
    const std::int32_t number = StrToIntDef(stored, -1);
    m_taskType = EnumFromNumberOr<TUGDTaskType>(number, tt_Quest);
    if (!stored.empty() && m_taskType != number)
        Diagnostics::Warning(TLoadSourceScope::Describe(ElementPlace(m_tagName, GetName()) + ": \"tasktype\" \"" +
                                                        stored + "\" is no task type (0 to 4); it is played as a quest"));
}

void TUGDTask::DoSave(const IHierStoragePtr& storage)
{
    TAbstractUGDObject::DoSave(storage);
    PutIntAttr(storage, "tasktype", m_taskType, m_taskType != tt_Quest);
}

// ---- TUGDStage

void TUGDStage::CreateStructure()
{
    TAbstractUGDObject::CreateStructure();
    m_tagName = "stage";
    m_tasks = TAbstractObject::Create<TUGDTaskCollection>();
}

void TUGDStage::DoLoad(const IHierStoragePtr& storage)
{
    TAbstractUGDObject::DoLoad(storage);
    TLoadSourceScope scope(ElementPlace(m_tagName, GetName()));
    Ugd::LoadFromFirstChild(m_tasks, storage, "tasks");
}

void TUGDStage::DoSave(const IHierStoragePtr& storage)
{
    TAbstractUGDObject::DoSave(storage);
    Ugd::SaveToChildWhenNotEmpty(m_tasks, storage, "tasks");
}

// ---- TUGDCase

void TUGDCase::CreateStructure()
{
    TAbstractUGDObject::CreateStructure();
    m_tagName = "case";
    m_stages = TAbstractObject::Create<TUGDStageCollection>();
}

IUGDStagePtr TUGDCase::GetCurrentStage()
{
    return Ugd::CurrentItem(*this, "currentstage", m_stages);
}

void TUGDCase::DoLoad(const IHierStoragePtr& storage)
{
    TAbstractUGDObject::DoLoad(storage);
    TLoadSourceScope scope(ElementPlace(m_tagName, GetName()));
    Ugd::LoadFromFirstChild(m_stages, storage, "stages");
}

void TUGDCase::DoSave(const IHierStoragePtr& storage)
{
    TAbstractUGDObject::DoSave(storage);
    Ugd::SaveToChildWhenNotEmpty(m_stages, storage, "stages");
}

// ---- TUGDScene

void TUGDScene::CreateStructure()
{
    TAbstractUGDObject::CreateStructure();
    m_tagName = "scene";
}

void TUGDScene::DoLoad(const IHierStoragePtr& storage)
{
    TAbstractUGDObject::DoLoad(storage);
    m_generated = GetBoolAttr(storage, "generated", false);
}

void TUGDScene::DoSave(const IHierStoragePtr& storage)
{
    TAbstractUGDObject::DoSave(storage);
    PutBoolAttr(storage, "generated", m_generated, m_generated);
}

// ---- The collections

void TUGDTaskCollection::CreateStructure()
{
    TStoryCollection::CreateStructure();
    m_tagName = "tasks";
    m_itemTag = "task";
}

void TUGDStageCollection::CreateStructure()
{
    TStoryCollection::CreateStructure();
    m_tagName = "stages";
    m_itemTag = "stage";
}

void TUGDCaseCollection::CreateStructure()
{
    TStoryCollection::CreateStructure();
    m_tagName = "cases";
    m_itemTag = "case";
}

void TUGDSceneCollection::CreateStructure()
{
    TStoryCollection::CreateStructure();
    m_tagName = "scenes";
    m_itemTag = "scene";
}

// ---- TUserGameData

void TUserGameData::CreateStructure()
{
    TPersistParamsObject::CreateStructure();
    m_tagName = "usergamedata";
    m_scenes = TAbstractObject::Create<TUGDSceneCollection>();
    m_cases = TAbstractObject::Create<TUGDCaseCollection>();
}

void TUserGameData::DoLoad(const IHierStoragePtr& storage)
{
    if (!storage)
        return;
    TPersistParamsObject::DoLoad(storage);
    m_level = GetIntAttr(storage, "Level", 1);
    m_scores = GetIntAttr(storage, "scores", 0);
    Ugd::LoadFromFirstChild(m_scenes, storage, "scenes");
    Ugd::LoadFromFirstChild(m_cases, storage, "cases");
    m_matchedClients = GetStrAttr(storage, "matched_clients", "");
    m_journal = GetStrAttr(storage, "journal", "");
    m_findedVoodoo = GetStrAttr(storage, "finded_voodoo", "");
    m_openGifts = GetStrAttr(storage, "open_gifts", "");
    m_chosenGifts = GetStrAttr(storage, "chosen_gifts", "");
    m_openPlaces = GetStrAttr(storage, "open_places", "");
    m_chosenPlaces = GetStrAttr(storage, "chosen_places", "");
    m_debugMode = GetIntAttr(storage, "debug_mode", 0);
    m_playMode = EnumFromNumberOr<TPlayMode>(GetIntAttr(storage, "play_mode", pm_Timed), pm_Timed);
    m_needTutMGCategory = GetBoolAttr(storage, "need_mg_category_tut", true);
    // Each list is split into a widget or parameter per entry where it is shown.
    std::string dropped;
    Ugd::BoundList(m_matchedClients, true, "matched_clients", dropped);
    Ugd::BoundList(m_journal, true, "journal", dropped);
    Ugd::BoundList(m_findedVoodoo, true, "finded_voodoo", dropped);
    Ugd::BoundList(m_openGifts, false, "open_gifts", dropped);
    Ugd::BoundList(m_chosenGifts, false, "chosen_gifts", dropped);
    Ugd::BoundList(m_openPlaces, false, "open_places", dropped);
    Ugd::BoundList(m_chosenPlaces, false, "chosen_places", dropped);
    if (!dropped.empty())
        Diagnostics::Warning(TLoadSourceScope::Describe(dropped + ": only the first " +
                                                        std::to_string(UGD_MaxListEntries) + " entries of each are kept"));
}

void TUserGameData::DoSave(const IHierStoragePtr& storage)
{
    if (!storage)
        return;
    TPersistParamsObject::DoSave(storage);
    PutIntAttr(storage, "Level", m_level, true);
    PutIntAttr(storage, "scores", m_scores, true);
    Ugd::SaveToChildWhenNotEmpty(m_scenes, storage, "scenes");
    Ugd::SaveToChildWhenNotEmpty(m_cases, storage, "cases");
    PutStrAttr(storage, "matched_clients", m_matchedClients, true);
    PutStrAttr(storage, "journal", m_journal, true);
    PutStrAttr(storage, "finded_voodoo", m_findedVoodoo, true);
    PutStrAttr(storage, "open_gifts", m_openGifts, true);
    PutStrAttr(storage, "chosen_gifts", m_chosenGifts, true);
    PutStrAttr(storage, "open_places", m_openPlaces, true);
    PutStrAttr(storage, "chosen_places", m_chosenPlaces, true);
    PutIntAttr(storage, "debug_mode", m_debugMode, true);
    PutIntAttr(storage, "play_mode", m_playMode, true);
    PutBoolAttr(storage, "need_mg_category_tut", m_needTutMGCategory, true);
}

void TUserGameData::Init(const std::shared_ptr<IUserProfile>& profile)
{
    // The diary may ask with no current player: nothing to bind or read.
    if (!profile)
        return;
    m_profile = profile;
    m_userName = profile->GetName();
    const std::string text = profile->GetCustomData();
    if (text.empty())
        return;
    const std::string source = "story record of player \"" + m_userName + "\"";
    // The text comes from the player's file: it names no other file to read or write.
    IHierStoragePtr storage;
    try {
        storage = XMLStorage::CreatePlayerStorageFromUTF8(text, source);
    } catch (...) {
        Diagnostics::Warning(XMLStorage::ParseFailureText(source) + KeepDamagedText(*profile, text) +
                             "; the story starts afresh");
        return;
    }
    auto slave = Supports<IXMLStorageSlave>(storage);
    if (!slave || !slave->GetXMLElement()) {
        Diagnostics::Warning(source + ": holds no XML element" + KeepDamagedText(*profile, text) +
                             "; the story starts afresh");
        return;
    }
    TLoadSourceScope scope(source);
    Load(storage);
}

std::string TUserGameData::KeepDamagedText(IUserProfile& profile, const std::string& text)
{
    const std::string file = profile.GetStoredFile();
    if (file.empty())
        return {};
    // The player's name as one plain piece of a file name.
    std::string player;
    for (char c : m_userName.substr(0, 40))
        player += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
    const std::string kept = PreferenceFiles::WriteAside(file + ".story-" + player, text);
    if (kept.empty())
        return std::string("; it could not be kept beside \"") + file + "\" (" + std::strerror(errno) +
               ") and the next save replaces it";
    // Kept once: later readings of this profile find no story and write none aside again.
    profile.SetCustomData("");
    return "; kept as '" + kept + "'";
}

void TUserGameData::Done()
{
    m_profile.reset();
    if (IParamCollectionPtr params = GetParams())
        params->Clear();
    m_scenes->Clear();
    m_cases->Clear();
}

void TUserGameData::SaveUserDataToUserProfile(const std::shared_ptr<IGameScreenOwner>& owner)
{
    if (!m_profile || !owner)
        return;
    const std::shared_ptr<IUserProfileCollection> profiles = owner->GetUserProfiles();
    if (!profiles)
        return;
    std::string text;
    // Written whole into the one document: nothing goes to another file.
    if (!PreferenceFiles::SaveObjectToXml(SelfAs<IPersistObject>(this), m_tagName, text)) {
        Diagnostics::Error("story record of player \"" + m_userName + "\": cannot be made into text; not saved");
        return;
    }
    m_profile->SetCustomData(text);
    profiles->SaveUserProfiles(owner->GetEngine());
}

void TUserGameData::LoadCasesFromStorage(const IHierStoragePtr& storage, TPlayMode)
{
    m_cases->Clear();
    // The story file's root, as a rule: named so when no file is being read.
    std::optional<TLoadSourceScope> scope;
    if (!TLoadSourceScope::IsOpen())
        scope.emplace(std::string(FS_DefaultScenarioFileName));
    Supports<IPersistObject>(m_cases)->Load(storage);
}

void TUserGameData::AddJournalNote(const std::string& note)
{
    Ugd::AddPrefixed(m_journal, note);
}

void TUserGameData::AddMatchedClients(const std::string& client)
{
    Ugd::AddPrefixed(m_matchedClients, client);
}

void TUserGameData::AddFindedVoodoo(const std::string& name)
{
    if (!name.empty())
        Ugd::AddPrefixed(m_findedVoodoo, name);
}

void TUserGameData::AddOpenGiftList(const std::string& sceneName)
{
    if (!sceneName.empty() && !Ugd::HasEntry(m_openGifts, sceneName, false))
        m_openGifts += sceneName + ";";
}

void TUserGameData::ReleaseOpenGiftList(const std::string& sceneName)
{
    if (!sceneName.empty())
        m_openGifts = Ugd::WithoutSuffixedEntry(m_openGifts, sceneName);
}

void TUserGameData::AddChosenGiftList(const std::string& sceneName, const std::string& taskName)
{
    if (sceneName.empty())
        return;
    if (!Ugd::HasEntry(m_chosenGifts, sceneName, true))
        m_chosenGifts += taskName + ":" + sceneName + ";";
    ReleaseOpenGiftList(sceneName);
}

void TUserGameData::AddOpenPlaceList(const std::string& sceneName)
{
    if (!sceneName.empty() && !Ugd::HasEntry(m_openPlaces, sceneName, false))
        m_openPlaces += sceneName + ";";
}

void TUserGameData::ReleaseOpenPlaceList(const std::string& sceneName)
{
    if (!sceneName.empty())
        m_openPlaces = Ugd::WithoutSuffixedEntry(m_openPlaces, sceneName);
}

void TUserGameData::AddChosenPlaceList(const std::string& sceneName, const std::string& taskName)
{
    if (sceneName.empty())
        return;
    if (!Ugd::HasEntry(m_chosenPlaces, sceneName, true))
        m_chosenPlaces += taskName + ":" + sceneName + ";";
    ReleaseOpenPlaceList(sceneName);
}

void TUserGameData::AddShowedMiniGameHintTaskQuests(const std::string& quest)
{
    if (!quest.empty())
        Ugd::AddPrefixed(m_showedHintQuests, quest);
}

void TUserGameData::RemoveShowedMiniGameHintTaskQuests(const std::string& quest)
{
    if (!quest.empty())
        m_showedHintQuests = Ugd::WithoutPrefixedEntry(m_showedHintQuests, quest);
}

bool TUserGameData::HaveShowedMiniGameHintTaskQuest(const std::string& quest)
{
    return !quest.empty() && Ugd::HasEntry(m_showedHintQuests, quest, false);
}

IUGDCasePtr TUserGameData::GetCurrentCase()
{
    return Ugd::CurrentItem(*this, "currentcase", m_cases);
}

void TUserGameData::ResetScenes()
{
    for (int i = 0; i < m_scenes->GetCount(); ++i)
        if (IUGDScenePtr scene = m_scenes->GetItems(TVariant(std::int32_t{i})))
            scene->SetCompleted(false);
}
