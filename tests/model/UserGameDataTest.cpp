// The player's story record: loading defaults against creation values, the attributes always
// written, the current case, the scene reset, the list operations on whole entries, and the
// record stored in a profile and written to an enciphered "users.dat" through a real engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/TitleConstants.h"
#include "engine/Engine.h"
#include "foundation/core/Clock.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/EngineConstants.h"
#include "foundation/storage/XMLStorage.h"
#include "framework/GameDeclarations.h"
#include "framework/PreferenceFiles.h"
#include "framework/UserProfile.h"
#include "model/UserGameData.h"
#include "platform/dummy/DummyEventSource.h"
#include "platform/dummy/DummyVideo.h"
#include "tests/foundation/EnvVar.h"
#include "tests/support/TestSupport.h"
#include "tests/widgetsupport/FakeGame.h"

namespace user_game_data_test {

// The widget tests' recording game with a real profile collection.
class TProfilesGame : public TFakeGame {
public:
    // Gives the record's save a collection to write into; with a plain TFakeGame the same save
    // writes nothing.
    std::shared_ptr<IUserProfileCollection> GetUserProfiles() override { return Profiles; }
    std::shared_ptr<TUserProfileCollection> Profiles = TAbstractObject::Create<TUserProfileCollection>();
};

// Nothing has been loaded yet, so the record holds its creation values, such as level 0. Loading
// even an empty "usergamedata" element gives level 1 instead.
std::shared_ptr<TUserGameData> NewRecord()
{
    return TAbstractObject::Create<TUserGameData>();
}

// The record as it is stored: its text in a fresh "usergamedata" document.
std::string RecordText(const std::shared_ptr<TUserGameData>& record)
{
    std::string xml;
    EXPECT_TRUE(PreferenceFiles::SaveObjectToXml(record, "usergamedata", xml));
    return xml;
}

// A record read from a profile whose story text is given.
std::shared_ptr<TUserGameData> RecordFromText(const std::string& text, const std::string& player = "Ann")
{
    auto profiles = TAbstractObject::Create<TUserProfileCollection>();
    IUserProfilePtr profile = profiles->AddProfile(player);
    profile->SetCustomData(text);
    auto record = NewRecord();
    // Init is what reads the story text, so the text has to be in the profile before this call.
    record->Init(profile);
    return record;
}

// An engine over the dummy platform whose preferences folder lies in a temporary folder, the
// profiles enciphered with the title's key, and a game that answers a real profile collection.
class StoryRecord : public testing::Test {
protected:
    // Both variables are set while the fixture is constructed, before SetUp creates the engine, so
    // the engine finds its folders inside the temporary one.
    StoryRecord()
        : m_configHome("XDG_CONFIG_HOME", m_dir.File("config")), m_data("VELMORA2_DATA", m_dir.File("app"))
    {
    }
    void SetUp() override
    {
        // Resetting first keeps values left by an earlier test from showing through under the
        // title's own.
        ResetEngineConstants();
        ApplyTitleConstants();
        ResetGameDeclarations();
        // Has to follow the reset above, which would otherwise wipe the key, and come before any
        // profiles are written or read.
        GameDeclarations().UP_EncryptionKey = std::string(VL2_UserProfilesKey);
        XMLStorage::Initialize();
        WriteTestFile(m_dir.File("app/.keep"), "");
        m_engine = TEngine::CreateEngine(TEnginePlatform{m_video, m_video, m_events, m_clock});
        // UsersFile() puts a bare file name after this path, so an empty path would point it at
        // the working directory. A fatal failure here also keeps gtest from running the test body.
        ASSERT_FALSE(m_engine->GetPreferencePath().empty());
        m_game = NewGame();
    }
    // The engine is shut down while the title's constants and declarations are still in force, and
    // they are reset afterwards for the next test. gtest calls this even if the ASSERT in SetUp
    // failed; by then the engine has already been assigned.
    void TearDown() override
    {
        m_engine->Done();
        m_engine.reset();
        ResetGameDeclarations();
        ResetEngineConstants();
    }

    // Each call brings a new, empty profile collection over the same engine. A second game
    // therefore knows a player only after loading the file, which is how the round trip proves
    // that the data came from disk.
    std::shared_ptr<TProfilesGame> NewGame()
    {
        auto game = TAbstractObject::Create<TProfilesGame>();
        game->SetEngine(m_engine);
        return game;
    }
    // Joined without a separator, so the preference path has to end in one.
    std::string UsersFile() const { return m_engine->GetPreferencePath() + "users.dat"; }

    // Must stay declared ahead of m_configHome and m_data: members are initialised in the order of
    // declaration, and both take paths from this folder.
    TTempDir m_dir;
    TEnvVar m_configHome;
    TEnvVar m_data;
    TVirtualClock m_clock{1000};
    TDummyVideo m_video;
    TDummyEventSource m_events;
    // Declared after the clock, video and event source it is created with, so those outlive it
    // when the fixture is destroyed.
    std::shared_ptr<TEngine> m_engine;
    std::shared_ptr<TProfilesGame> m_game;
};

// An empty text loads nothing and leaves level 0 and no tutorial need, while an empty element is a
// real load whose missing attributes become level 1 and "needed". The root tag is not checked:
// "other" behaves like "usergamedata". The player's name comes from the profile in each row.
TEST(StoryRecordValues, LoadingDefaultsDifferFromCreationValues)
{
    struct TCase {
        const char* text;
        std::int32_t level;
        bool needTut;
    };
    const TCase cases[] = {
        {"", 0, false},
        {"<usergamedata/>", 1, true},
        {"<other/>", 1, true},
        {R"(<usergamedata Level="5" need_mg_category_tut="no"/>)", 5, false},
    };
    for (const TCase& c : cases) {
        auto record = RecordFromText(c.text);
        EXPECT_EQ(record->GetLevel(), c.level) << c.text;
        EXPECT_EQ(record->GetNeedTutMGCategory(), c.needTut) << c.text;
        EXPECT_EQ(record->GetUserName(), "Ann") << c.text;
    }
}

// The texts are a tag that is not closed, blanks alone, and an end tag that does not match. Two of
// them show a legible Level="3", yet the level stays 0, so nothing is taken from a text that fails
// to parse. The name is still set, because it comes from the profile.
TEST(StoryRecordValues, UnreadableStoryTextKeepsTheCreationValuesAndIsReported)
{
    for (const char* text : {R"(<usergamedata Level="3")", "   ", "<usergamedata Level=\"3\"></case>"}) {
        // Made anew for each text, so that a count of 1 belongs to that text alone.
        Diagnostics::TCapture capture;
        auto record = RecordFromText(text, "Bob");
        EXPECT_EQ(record->GetLevel(), 0) << text;
        EXPECT_FALSE(record->GetNeedTutMGCategory()) << text;
        EXPECT_EQ(record->GetUserName(), "Bob") << text;
        EXPECT_EQ(capture.Count(), 1) << text << "\n" << capture.Text();
        EXPECT_TRUE(capture.Contains("player \"Bob\"")) << capture.Text();
    }
}

TEST(StoryRecordValues, EveryAttributeIsWrittenAndTheShownHintQuestsAreNot)
{
    auto record = NewRecord();
    // Filled on purpose: the attribute count further down would rise if this list were written.
    record->SetShowedMiniGameHintTaskQuests(";q1");
    IHierStoragePtr saved = XMLStorage::CreateStorageFromUTF8(RecordText(record));
    // The default "absent" tells an attribute written as empty text from one that was not written
    // at all.
    for (const char* name : {"matched_clients", "journal", "finded_voodoo", "open_gifts", "chosen_gifts", "open_places",
                             "chosen_places"})
        EXPECT_EQ(VarToStr(saved->GetAttr(name, TVariant("absent"))), "") << name;
    EXPECT_EQ(VarToStr(saved->GetAttr("Level", TVariant("absent"))), "0");
    EXPECT_EQ(VarToStr(saved->GetAttr("scores", TVariant("absent"))), "0");
    EXPECT_EQ(VarToStr(saved->GetAttr("debug_mode", TVariant("absent"))), "0");
    EXPECT_EQ(VarToStr(saved->GetAttr("play_mode", TVariant("absent"))), "0");
    EXPECT_EQ(VarToStr(saved->GetAttr("need_mg_category_tut", TVariant("absent"))), "no");
    // Seven empty lists and five values make 12; the hint quests would be a thirteenth.
    EXPECT_EQ(saved->GetAttrCount(), 12);
    // Unlike the attributes, the child elements are left out while their collections are empty.
    EXPECT_EQ(saved->GetElementCount("scenes"), 0);
    EXPECT_EQ(saved->GetElementCount("cases"), 0);
}

TEST(StoryRecordValues, CasesScenesAndTheCurrentCase)
{
    auto record = RecordFromText(R"(<usergamedata>
  <params><param name="currentcase" value="gone"/></params>
  <scenes><scene name="park" completed="yes" generated="yes"/><scene name="lake" completed="yes"/></scenes>
  <cases><case name="first"/><case name="second"/></cases>
</usergamedata>)");
    ASSERT_EQ(record->GetCases()->GetCount(), 2);
    // The stored name "gone" matches no case, so the first one is answered and its name replaces
    // "gone" in the parameter.
    EXPECT_EQ(record->GetCurrentCase()->GetName(), "first");
    EXPECT_EQ(VarToStr(record->GetParam("currentcase")), "first");
    // Found with case ignored; the spelling given here stays in the parameter, as the check after
    // the cases are emptied shows.
    record->SetParam("currentcase", TVariant("SECOND"));
    EXPECT_EQ(record->GetCurrentCase()->GetName(), "second");

    // Clears the completed flag of each scene but keeps the scenes themselves and their generated
    // flag, so park stays generated.
    record->ResetScenes();
    IUGDScenePtr park = record->GetScenes()->GetItems(TVariant("park"));
    EXPECT_FALSE(park->GetCompleted());
    EXPECT_TRUE(park->GetGenerated());
    EXPECT_FALSE(record->GetScenes()->GetItems(TVariant("lake"))->GetCompleted());

    // A null storage empties the cases instead of keeping the old ones. With no case to fall back
    // to, the lookup answers null and leaves "SECOND" in the parameter.
    record->LoadCasesFromStorage(nullptr, pm_Timed);
    EXPECT_EQ(record->GetCases()->GetCount(), 0);
    EXPECT_EQ(record->GetCurrentCase(), nullptr);
    EXPECT_EQ(VarToStr(record->GetParam("currentcase")), "SECOND");

    // Done empties the scenes and the parameters, so a finished record carries no story over.
    record->Done();
    EXPECT_EQ(record->GetScenes()->GetCount(), 0);
    EXPECT_TRUE(record->GetParam("currentcase").IsNull());
}

// Each list operation on whole entries: (list, operation, argument -> list, answer).
TEST(StoryRecordValues, ListOperationsCompareWholeEntries)
{
    // The order is tied to the names array below, which is indexed by these values; a new
    // operation needs an entry in both and a branch in both switches.
    enum TOp { Journal, Matched, Voodoo, HintAdd, HintRemove, HintHave, GiftOpen, GiftRelease, PlaceOpen,
               PlaceRelease, GiftChosen, PlaceChosen };
    // Rows are filled by position, so the chosen-list rows must spell out the answer false to
    // reach the owner and the open lists.
    struct TCase {
        TOp op;
        const char* before;
        const char* name;
        const char* after;
        bool answer = false;          // HintHave
        const char* owner = "";       // the chosen lists: the task
        const char* openBefore = "";  // the chosen lists: their open list
        const char* openAfter = "";
    };
    // The first six operations work on lists with the separator before each entry (";a;b"), the
    // gift and place lists put it after ("a;b;"). Matching takes whole entries, so "park" is not
    // found in "amusement_park;". Adding to the journal, matched and voodoo lists and the hint
    // operations respect case: ";ann" gains "Ann". Releasing ignores case and removes each match,
    // so "a;park;b;PARK;" becomes "a;b;". An empty name is ignored except by Journal and Matched,
    // which append a bare separator.
    const TCase cases[] = {
        {Journal, "", "met Ann", ";met Ann"},
        {Journal, ";hello world", "hello", ";hello world;hello"},
        {Journal, ";hello", "hello", ";hello"},
        {Journal, ";a;", "", ";a;;"},
        {Matched, "", "ann", ";ann"},
        {Matched, ";ann", "ann", ";ann"},
        {Matched, ";ann", "", ";ann;"},
        {Matched, ";anna", "ann", ";anna;ann"},
        {Matched, ";ann", "Ann", ";ann;Ann"},
        {Voodoo, ";doll10", "doll1", ";doll10;doll1"},
        {Voodoo, ";doll1", "", ";doll1"},
        {HintAdd, ";q10", "q1", ";q10;q1"},
        {HintAdd, "", "", ""},
        {HintRemove, ";q1;q2;q1", "q1", ";q2"},
        {HintRemove, ";q1;q10", "q1", ";q10"},
        {HintRemove, ";Q1;q1", "q1", ";Q1"},
        {HintRemove, ";q1;", "", ";q1;"},
        {HintHave, ";q10", "q1", ";q10", false},
        {HintHave, ";q10;q1", "q1", ";q10;q1", true},
        {HintHave, ";Q1", "q1", ";Q1", false},
        {HintHave, ";q1;", "", ";q1;", false},
        {GiftOpen, "amusement_park;", "park", "amusement_park;park;"},
        {GiftOpen, "park;lake;", "park", "park;lake;"},
        {GiftOpen, "lake;", "", "lake;"},
        {GiftRelease, "amusement_park;", "park", "amusement_park;"},
        {GiftRelease, "a;park;b;PARK;", "park", "a;b;"},
        {GiftRelease, "park;", "", "park;"},
        {PlaceOpen, "", "lake", "lake;"},
        {PlaceRelease, "lake;hill;", "Lake", "hill;"},
        {GiftChosen, "", "park", "task3:park;", false, "task3", "park;lake;", "lake;"},
        {GiftChosen, "task3:park;", "park", "task3:park;", false, "task5", "park;lake;", "lake;"},
        {GiftChosen, "t1:amusement_park;", "park", "t1:amusement_park;t2:park;", false, "t2", "park;", ""},
        {GiftChosen, "task3:park;", "", "task3:park;", false, "t", "park;", "park;"},
        {PlaceChosen, "", "lake", "t1:lake;", false, "t1", "hill;Lake;", "hill;"},
        {PlaceChosen, "t1:Lake;", "lake", "t1:Lake;t2:lake;", false, "t2", "lake;", ""},
    };
    // Labels for failure messages, looked up by the value of the operation.
    const char* names[] = {"Journal", "Matched", "Voodoo", "HintAdd", "HintRemove", "HintHave", "GiftOpen",
                           "GiftRelease", "PlaceOpen", "PlaceRelease", "GiftChosen", "PlaceChosen"};
    for (const TCase& c : cases) {
        auto r = NewRecord();
        // The list the operation works on, as a getter and a setter.
        std::function<std::string()> get;
        std::function<void(const std::string&)> set;
        // Stays empty except for the two chosen operations; the last check of the loop uses that
        // to decide whether there is an open list to compare.
        std::function<std::string()> getOpen;
        bool answer = false;
        const std::string name = c.name;
        // Binds the accessors first, so that the row's list can be put in place before the second
        // switch runs the operation. The lambdas capture by reference and are used up within the
        // same pass, while the record is alive.
        switch (c.op) {
        case Journal: get = [&] { return r->GetJournalNotes(); }; set = [&](auto& v) { r->SetJournalNotes(v); }; break;
        case Matched: get = [&] { return r->GetMatchedClients(); }; set = [&](auto& v) { r->SetMatchedClients(v); }; break;
        case Voodoo: get = [&] { return r->GetFindedVoodoo(); }; set = [&](auto& v) { r->SetFindedVoodoo(v); }; break;
        case HintAdd:
        case HintRemove:
        case HintHave:
            get = [&] { return r->GetShowedMiniGameHintTaskQuests(); };
            set = [&](auto& v) { r->SetShowedMiniGameHintTaskQuests(v); };
            break;
        case GiftOpen:
        case GiftRelease: get = [&] { return r->GetOpenGiftList(); }; set = [&](auto& v) { r->SetOpenGiftList(v); }; break;
        case PlaceOpen:
        case PlaceRelease: get = [&] { return r->GetOpenPlaceList(); }; set = [&](auto& v) { r->SetOpenPlaceList(v); }; break;
        case GiftChosen:
            get = [&] { return r->GetChosenGiftList(); };
            set = [&](auto& v) { r->SetChosenGiftList(v); };
            // Seeded before the operation, because choosing a gift also takes it out of the open
            // list. With "task3:park;" already chosen, task5 choosing "park" adds no second entry,
            // yet "park;lake;" still shrinks to "lake;".
            r->SetOpenGiftList(c.openBefore);
            getOpen = [&] { return r->GetOpenGiftList(); };
            break;
        case PlaceChosen:
            get = [&] { return r->GetChosenPlaceList(); };
            set = [&](auto& v) { r->SetChosenPlaceList(v); };
            // As with gifts, except that these rows also show the difference in case rules:
            // choosing "lake" removes "Lake" from the open list, but "t1:Lake;" does not count as
            // already chosen, so "t2:lake;" is added.
            r->SetOpenPlaceList(c.openBefore);
            getOpen = [&] { return r->GetOpenPlaceList(); };
            break;
        }
        set(c.before);
        switch (c.op) {
        case Journal: r->AddJournalNote(name); break;
        case Matched: r->AddMatchedClients(name); break;
        case Voodoo: r->AddFindedVoodoo(name); break;
        case HintAdd: r->AddShowedMiniGameHintTaskQuests(name); break;
        case HintRemove: r->RemoveShowedMiniGameHintTaskQuests(name); break;
        case HintHave: answer = r->HaveShowedMiniGameHintTaskQuest(name); break;
        case GiftOpen: r->AddOpenGiftList(name); break;
        case GiftRelease: r->ReleaseOpenGiftList(name); break;
        case PlaceOpen: r->AddOpenPlaceList(name); break;
        case PlaceRelease: r->ReleaseOpenPlaceList(name); break;
        case GiftChosen: r->AddChosenGiftList(name, c.owner); break;
        case PlaceChosen: r->AddChosenPlaceList(name, c.owner); break;
        }
        const std::string label = std::string(names[c.op]) + " \"" + c.before + "\" \"" + c.name + "\"";
        EXPECT_EQ(get(), c.after) << label;
        // Compared for each row; operations other than HintHave leave the answer false, which is
        // also the default of the row.
        EXPECT_EQ(answer, c.answer) << label;
        if (getOpen) {
            EXPECT_EQ(getOpen(), c.openAfter) << label;
        }
    }
}

TEST_F(StoryRecord, WithoutProfileOwnerOrProfilesNothingIsBoundOrWritten)
{
    auto record = NewRecord();
    // A null profile is accepted and leaves the name empty and the creation values in place.
    record->Init(nullptr);
    EXPECT_EQ(record->GetUserName(), "");
    EXPECT_EQ(record->GetLevel(), 0);
    // The game has an engine and profiles, so the missing profile is the one reason why no file
    // appears.
    record->SaveUserDataToUserProfile(m_game);
    EXPECT_FALSE(std::filesystem::exists(UsersFile()));

    IUserProfilePtr ann = m_game->Profiles->AddProfile("Ann");
    record->Init(ann);
    // Now a profile is bound and the game is missing, first altogether and then in having no
    // profiles to offer.
    record->SaveUserDataToUserProfile(nullptr);
    auto withoutProfiles = TAbstractObject::Create<TFakeGame>();
    withoutProfiles->SetEngine(m_engine);
    record->SaveUserDataToUserProfile(withoutProfiles);
    // The profile's text stays empty too, so a save that cannot finish does not leave the story
    // half handed over.
    EXPECT_EQ(ann->GetCustomData(), "");
    EXPECT_FALSE(std::filesystem::exists(UsersFile()));
}

// Record -> profile -> "users.dat" enciphered with the title's key -> an equal record, whose save
// writes the same bytes again; a play mode rewritten in the stored text is honoured.
TEST_F(StoryRecord, RecordTravelsThroughTheEncipheredProfilesFile)
{
    auto record = NewRecord();
    // The name mixes a two-byte UTF-8 letter with characters that XML must escape, so both the
    // profile list and the lookup by name have to carry it unharmed.
    record->Init(m_game->Profiles->AddProfile("Zo\xC3\xAB & <Ann>"));
    // A second player, so that finding the record later depends on the name and not on there being
    // a single profile.
    m_game->Profiles->AddProfile("Bob");
    record->LoadCasesFromStorage(XMLStorage::CreateStorageFromUTF8(R"(<story>
  <case name="c1"><params><param name="currentstage" value="s1"/></params>
    <stages><stage name="s1"><tasks><task name="t1" tasktype="0"><params><param name="scenename" value="park"/></params></task></tasks></stage></stages>
  </case></story>)"),
                                  pm_Timed);
    // Built through setters, unlike the cases above, so the save also covers entries that did not
    // come from a storage.
    auto scene = TAbstractObject::Create<TUGDScene>();
    scene->SetName("park");
    scene->SetGenerated(true);
    scene->SetParam("ho_names", TVariant(";cup/l1;vase/l2;"));
    record->GetScenes()->Add(scene);
    record->SetParam("currentcase", TVariant("c1"));
    record->SetLevel(3);
    record->SetScores(12500);
    record->SetDebugMode(2);
    record->SetNeedTutMGCategory(true);
    record->AddJournalNote("met \"Ann\" & <Bob>");
    record->AddMatchedClients("ann");
    record->AddFindedVoodoo("doll1");
    record->AddOpenGiftList("lake");
    // "park" was not open, yet it is recorded under its task as "t1:park;", and "lake" stays in
    // the open list.
    record->AddChosenGiftList("park", "t1");
    record->AddOpenPlaceList("hill");
    record->AddChosenPlaceList("pier", "t2");
    record->SaveUserDataToUserProfile(m_game);

    const std::string bytes = ReadTestFile(UsersFile());
    // Checked first, since an empty file would pass the two searches for readable tags.
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find("userprofiles"), std::string::npos);
    EXPECT_EQ(bytes.find("usergamedata"), std::string::npos);

    // Its collection starts empty, so the player found below can only have come from the file.
    auto game = NewGame();
    game->Profiles->LoadUserProfiles(m_engine);
    IUserProfilePtr profile = game->Profiles->GetItems(TVariant("Zo\xC3\xAB & <Ann>"));
    ASSERT_NE(profile, nullptr);
    auto loaded = NewRecord();
    loaded->Init(profile);
    // Records are compared by their stored text, which covers the written attributes and child
    // elements but not the shown hint quests.
    EXPECT_EQ(RecordText(loaded), RecordText(record));
    EXPECT_EQ(loaded->GetCurrentCase()->GetCurrentStage()->GetTasks()->GetItems(TVariant("t1"))->GetTaskType(),
              tt_HiddenShapes);
    EXPECT_EQ(loaded->GetChosenGiftList(), "t1:park;");
    EXPECT_EQ(loaded->GetJournalNotes(), ";met \"Ann\" & <Bob>");
    loaded->SaveUserDataToUserProfile(game);
    // Equal bytes mean that both the written text and its enciphering depend on nothing but the
    // content and the key.
    EXPECT_EQ(ReadTestFile(UsersFile()), bytes);

    // Another screen switches the play mode inside the stored text.
    std::string text = profile->GetCustomData();
    const std::size_t at = text.find("play_mode=\"0\"");
    ASSERT_NE(at, std::string::npos) << text;
    // Thirteen is the length of play_mode="0": nine letters and signs of the name, the equals
    // sign, and three for the quoted digit. The replacement is just as long.
    text.replace(at, 13, "play_mode=\"1\"");
    profile->SetCustomData(text);
    auto untimed = NewRecord();
    // Init reads the profile's present text, so the edit counts although an earlier record was
    // loaded from the same profile.
    untimed->Init(profile);
    EXPECT_EQ(untimed->GetPlayMode(), pm_Untimed);
}

// A story text names no file: an out-storage in it is dropped with a warning, and saving the
// record writes nothing but the profiles.
TEST_F(StoryRecord, StoryTextDirectsNoReadOrWriteElsewhere)
{
    // Placed under the folder that VELMORA2_DATA names and given another name and generated="yes",
    // so that following the reference would show in the scene.
    WriteTestFile(m_dir.File("app/data/outside.xml"), R"(<scene name="other" generated="yes"/>)");
    IUserProfilePtr ann = m_game->Profiles->AddProfile("Ann");
    ann->SetCustomData(R"(<usergamedata><scenes><scene name="park" _outstorage="\file=data/outside.xml"/></scenes></usergamedata>)");
    auto record = NewRecord();
    Diagnostics::TCapture capture;
    record->Init(ann);
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    // Only the reference is dropped; the scene itself stays, under the name given in the story
    // text.
    ASSERT_NE(record->GetScenes()->GetItems(TVariant("park")), nullptr);
    // False shows that the outside file was not read, since its "yes" would have arrived here.
    EXPECT_FALSE(record->GetScenes()->GetItems(TVariant("park"))->GetGenerated());
    // Gives the save a real change to write; it must end up in the profile's text and leave the
    // outside file as it was.
    record->GetScenes()->GetItems(TVariant("park"))->SetGenerated(true);
    record->SaveUserDataToUserProfile(m_game);
    EXPECT_EQ(ReadTestFile(m_dir.File("app/data/outside.xml")), R"(<scene name="other" generated="yes"/>)");
    EXPECT_EQ(ann->GetCustomData().find("_outstorage"), std::string::npos) << ann->GetCustomData();
    EXPECT_NE(ann->GetCustomData().find("generated=\"yes\""), std::string::npos) << ann->GetCustomData();
}

// A story text that no longer parses (a torn edit) is kept beside "users.dat" before any save can
// replace it, once, and the one line says where.
TEST_F(StoryRecord, AnUnreadableStoryIsKeptBesideThePlayersFile)
{
    m_game->Profiles->LoadUserProfiles(m_engine);
    // The player's name holds path characters, and the name of the kept copy is derived from it:
    // the slash, two dots and slash each become an underscore, giving "Ann____x", so the copy
    // stays in the preferences folder.
    IUserProfilePtr profile = m_game->Profiles->AddProfile("Ann/../x");
    // Breaks off inside a tag. Level="7" is still legible, but the level must come out as 0.
    const std::string torn = R"(<usergamedata Level="7"><cases><case name="c1"><stages><stage)";
    profile->SetCustomData(torn);
    Diagnostics::TCapture capture;
    auto record = NewRecord();
    record->Init(profile);
    EXPECT_EQ(record->GetLevel(), 0);
    ASSERT_EQ(capture.Count(), 1) << capture.Text();
    const std::string prefix = UsersFile() + ".story-Ann____x.unreadable-";
    std::vector<std::string> kept;
    // The folder is searched by prefix because the end of the copy's name is not known beforehand.
    for (const auto& entry : std::filesystem::directory_iterator(m_engine->GetPreferencePath()))
        if (entry.path().string().rfind(prefix, 0) == 0)
            kept.push_back(entry.path().string());
    // One copy and no more; the fatal check also guards the uses of kept[0] that follow.
    ASSERT_EQ(kept.size(), 1u) << capture.Text();
    // The copy holds the torn text byte for byte, so a player's story can still be mended by hand.
    EXPECT_EQ(ReadTestFile(kept[0]), torn);
    EXPECT_TRUE(capture.Contains("kept as '" + kept[0] + "'")) << capture.Text();

    // The profile holds no story now: reading it again keeps nothing more, and the save point that
    // follows leaves the copy alone.
    auto again = NewRecord();
    again->Init(profile);
    // Writes the new, empty story over the profile, which is why the copy had to be made earlier,
    // during Init. The report count stays at 1, so an empty text is not treated as unreadable.
    again->SaveUserDataToUserProfile(m_game);
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_EQ(ReadTestFile(kept[0]), torn);
}

// A record edited to hold millions of entries keeps the first UGD_MaxListEntries of each list, with
// one line naming the player and the lists.
TEST(StoryRecordValues, LongListsKeepTheirFirstEntries)
{
    // A little over the limit is enough to show the cut without building a huge text.
    const std::size_t over = UGD_MaxListEntries + 25;
    std::string journal, gifts;
    // The two lists place their separator on opposite sides, so the cut is tried on both forms.
    for (std::size_t i = 0; i < over; ++i) {
        journal += ";n" + std::to_string(i);
        gifts += "g" + std::to_string(i) + ";";
    }
    Diagnostics::TCapture capture;
    auto record = RecordFromText("<usergamedata journal=\"" + journal + "\" open_gifts=\"" + gifts +
                                 "\" finded_voodoo=\";d1;d2\"/>");
    // Entries are numbered from 0, so the last one kept is the limit minus one.
    const std::string last = std::to_string(UGD_MaxListEntries - 1);
    const std::string kept[] = {record->GetJournalNotes(), record->GetOpenGiftList()};
    // Each entry brings exactly one separator, so counting semicolons counts entries in either
    // form.
    for (const std::string& list : kept)
        EXPECT_EQ(std::count(list.begin(), list.end(), ';'), static_cast<std::ptrdiff_t>(UGD_MaxListEntries));
    // The leading separator ties the match to a whole entry; the number alone would also match the
    // end of a longer one.
    EXPECT_TRUE(kept[0].ends_with(";n" + last));
    EXPECT_TRUE(kept[1].ends_with(";g" + last + ";"));
    EXPECT_EQ(record->GetFindedVoodoo(), ";d1;d2");
    // Both shortened lists share a single line, which gives the number of entries found and not
    // the number kept.
    ASSERT_EQ(capture.Count(), 1) << capture.Text();
    for (const std::string& part : {std::string("player \"Ann\""), "\"journal\" (" + std::to_string(over),
                                    "\"open_gifts\" (" + std::to_string(over)})
        EXPECT_TRUE(capture.Contains(part)) << part << "\n" << capture.Text();
    // A list within the limit is neither shortened nor mentioned.
    EXPECT_FALSE(capture.Contains("finded_voodoo")) << capture.Text();
}

// A stage of more tasks than any story keeps the first StoryMaxItems; a task type that is no type
// is played as a quest, and both are said with the place.
TEST(StoryRecordValues, OverlongStagesAndUnknownTaskTypesAreReported)
{
    // These three stand first so that they survive the cut: StoryMaxItems plain tasks follow, and
    // the last three of those are dropped.
    std::string tasks = R"(<task name="x" tasktype="9"/><task name="y" tasktype="two"/><task name="z" tasktype="4"/>)";
    for (int i = 0; i < StoryMaxItems; ++i)
        tasks += "<task name=\"t" + std::to_string(i) + "\"/>";
    Diagnostics::TCapture capture;
    auto record = RecordFromText(R"(<usergamedata><cases><case name="c1"><stages><stage name="s1"><tasks>)" + tasks +
                                 "</tasks></stage></stages></case></cases></usergamedata>");
    // No current case or stage is stored, so both lookups fall back to the first entry.
    const IUGDTaskCollectionPtr loaded = record->GetCurrentCase()->GetCurrentStage()->GetTasks();
    EXPECT_EQ(loaded->GetCount(), StoryMaxItems);
    EXPECT_EQ(loaded->GetItems(TVariant("x"))->GetTaskType(), tt_Quest);
    // One line for the overlong stage and one each for x and y. Type "4" of z is a known number,
    // so it loads as a quest without a report.
    EXPECT_EQ(capture.Count(), 3) << capture.Text();
    EXPECT_TRUE(capture.Contains("stage \"s1\": holds " + std::to_string(StoryMaxItems + 3) + " \"task\"")) << capture.Text();
    EXPECT_TRUE(capture.Contains("task \"x\": \"tasktype\" \"9\" is no task type")) << capture.Text();
    EXPECT_TRUE(capture.Contains("task \"y\": \"tasktype\" \"two\"")) << capture.Text();
}

}  // namespace user_game_data_test
