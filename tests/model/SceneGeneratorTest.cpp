/*
 * Runs the scene generator against a fake owner and a scripted random source, and checks which
 * objects it places in a scene. A test adds objects to the shared definition, sets counts on the
 * scene and queues draws; Generate then fills the scene's parameters with lists such as ";h/l1;",
 * each entry being object/location. The bounds the generator asked for show how many candidates it
 * had at each pick, so the tests pin down the order of work as well as the result. The draws must
 * be queued before Generate, and none may be left over.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/core/Diagnostics.h"
#include "foundation/storage/XMLStorage.h"
#include "model/Participants.h"
#include "model/SceneDefs.h"
#include "model/SceneGenerator.h"
#include "model/SceneObjectDefs.h"
#include "model/UserGameData.h"
#include "tests/model/GeneratorFakes.h"
#include "tests/support/StrictRandom.h"

namespace {

// Holds the objects the generator reaches through its owner: the definition, the task and the
// participants. Tests with several cases replace Scene but go on using the same definition, so
// objects added once serve each case.
class SceneGeneratorTest : public ::testing::Test {
protected:
    std::shared_ptr<TSceneDef> Definition = TAbstractObject::Create<TSceneDef>();
    std::shared_ptr<TGenFakeOwner> Owner = TAbstractObject::Create<TGenFakeOwner>();
    std::shared_ptr<TUGDScene> Scene = TAbstractObject::Create<TUGDScene>();
    std::shared_ptr<TUGDTask> Task = TAbstractObject::Create<TUGDTask>();
    std::shared_ptr<TParticipantCollection> Participants = TAbstractObject::Create<TParticipantCollection>();
    std::shared_ptr<TStrictRandom> Draws = std::make_shared<TStrictRandom>();

    void SetUp() override
    {
        Definition->SetName("hall");
        auto entry = TAbstractObject::Create<TGenFakeSceneRef>();
        entry->SetName("hall");
        // The fake entry is given the fixture's own definition, so objects a test adds after SetUp
        // are seen by the generator.
        entry->Definition = Definition;
        auto sceneList = TAbstractObject::Create<TSceneDefRefCollection>();
        sceneList->Add(entry);
        Owner->SceneRefs = sceneList;
        Owner->Task = Task;
        Owner->Game->SetParam("participants", TVariant(IInterfacePtr(Participants)));
        Scene->SetName("hall");
        // A runaway loop past the script ends.
        Draws->ThrowPastScript();
        // The random source is global, so the script serves whatever the generator calls below it.
        // TearDown has to take it out again or the next test would draw from this one.
        SetGlobalRandom(Draws);
    }
    void TearDown() override
    {
        // Too few draws end in an exception and too many are caught here, so a script states
        // exactly how many picks a test expects.
        EXPECT_EQ(Draws->Left(), 0u) << "scripted draws left";
        SetGlobalRandom(nullptr);
    }

    // The caption (and so the language caption) is the object's name unless changed.
    std::shared_ptr<TSceneObjectDef> AddObject(const std::string& name, TSceneObjectType type,
                                               std::initializer_list<const char*> locations,
                                               const std::string& category = "")
    {
        // The order of the calls matters to the tests: objects and their locations become
        // candidates in the order they were added, and a draw of 0 takes the first.
        auto object = TAbstractObject::Create<TSceneObjectDef>();
        object->SetName(name);
        object->SetObjectType(type);
        object->SetCaptionString(name);
        object->SetCategoryName(category);
        for (const char* locationName : locations) {
            auto location = TAbstractObject::Create<TSceneObjectLocation>();
            location->SetName(locationName);
            object->GetLocations()->Add(location);
        }
        Definition->GetSceneObjectDefs()->Add(object);
        return object;
    }
    void SetParticipant(const std::string& chosenCategories, bool client)
    {
        auto participant = TAbstractObject::Create<TParticipant>();
        // Goes through the loader instead of setters, so the category text is split just as it
        // would be from a file. Without the type attribute the participant counts as a candidate,
        // which gets another recipe.
        participant->Load(XMLStorage::CreateStorageFromUTF8("<participant name=\"mira\" categories=\"" +
                                                            chosenCategories + "\"" +
                                                            (client ? " type=\"client\"" : "") + "/>"));
        Participants->Add(participant);
        // The task holds the name and the collection holds the object; both are needed for the
        // generator to find the participant.
        Task->SetParam("participant", TVariant("mira"));
    }
    void Script(std::vector<std::int32_t> values) { Draws->Draws(values); }
    // Uses a new generator per call, so nothing carries over between cases but what the scene,
    // owner and task hold. The default level of -1 runs the whole recipe, while a task kind runs
    // just the passes of that kind.
    bool Generate(std::int32_t level = -1)
    {
        auto generator = TAbstractObject::Create<TVelmora2SceneGenerator>();
        generator->Init(Owner);
        const bool result = generator->GenerateScene(Scene, level);
        generator->Done();
        return result;
    }
    std::string Param(const std::string& name) { return VarToStr(Scene->GetParam(name)); }
    // Tells a list that was not written from one written as ";". Param alone gives an empty text
    // for the former, which is easy to overlook in a failure.
    bool Stored(const std::string& name) { return !Scene->GetParam(name).IsUnassigned(); }
    std::set<std::string> StoredNames()
    {
        std::set<std::string> names;
        IParamCollectionPtr params = Scene->GetParams();
        for (int i = 0; i < params->GetCount(); ++i)
            names.insert(params->GetItems(TVariant(static_cast<std::int32_t>(i)))->GetName());
        return names;
    }
    // Throws if the owner made no widget for the entry, so a test that asks about a widget also
    // proves that it was created.
    bool Dead(const std::string& entry) { return Owner->Widgets.at(entry)->GetDead(); }
    // Entries of a stored list per category letter (object names start with their category).
    std::map<char, int> CountByCategory(const std::string& list)
    {
        std::map<char, int> counts;
        TOneArrayOfString entries;
        Routines::LF_Token(list, entries, ';');
        // Counts by the first letter, which works because the tests using it name their objects
        // after a one-letter category: "a17/l1" counts for a. The expected maps have no other key,
        // so the outer semicolons must not yield empty entries.
        for (const std::string& entry : entries)
            ++counts[entry[0]];
        return counts;
    }
};

TEST_F(SceneGeneratorTest, FindsTheSceneByNameOrByItsSceneName)
{
    struct TCase {
        const char* name;
        const char* sceneName;  // nullptr: no "scenename"
        bool found;
    };
    // The scene's own name is tried as well as "scenename": in the second row "hall" matches
    // although the other name leads nowhere. The generator fails when neither is in the list.
    const TCase cases[] = {
        {"hall", nullptr, true},
        {"hall", "nowhere", true},
        {"player_hall", "hall", true},
        {"player_hall", nullptr, false},
        {"player_hall", "nowhere", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name + std::string(" / ") + (c.sceneName ? c.sceneName : "-"));
        Scene = TAbstractObject::Create<TUGDScene>();
        Scene->SetName(c.name);
        if (c.sceneName)
            Scene->SetParam("scenename", TVariant(c.sceneName));
        // Set beforehand so that the two outcomes can be told apart from a reset: a scene that is
        // not found must be left untouched, flag included.
        Scene->SetGenerated(true);
        const std::set<std::string> before = StoredNames();
        EXPECT_EQ(Generate(), c.found);
        EXPECT_TRUE(Scene->GetGenerated());
        if (c.found) {
            // The definition has no objects, yet the full recipe succeeds and records an empty
            // list for each of these passes, written as a single semicolon.
            for (const char* list : {"ho_names", "vd_names", "io_names", "co_names", "hp_names", "do_names",
                                     "ip_names", "aa_names"})
                EXPECT_EQ(Param(list), ";") << list;
        } else {
            EXPECT_EQ(StoredNames(), before);
        }
    }
}

TEST_F(SceneGeneratorTest, WithoutOwnerSceneOrSceneListNothingHappens)
{
    // Three ways to lack something, in turn: no Init, so no owner; a null scene; an owner without
    // a scene list. Each returns false before anything is stored in the scene.
    auto generator = TAbstractObject::Create<TVelmora2SceneGenerator>();
    EXPECT_FALSE(generator->GenerateScene(Scene, -1));
    generator->Init(Owner);
    EXPECT_FALSE(generator->GenerateScene(nullptr, -1));
    Owner->SceneRefs = nullptr;
    EXPECT_FALSE(generator->GenerateScene(Scene, -1));
    generator->Done();
    EXPECT_EQ(StoredNames(), std::set<std::string>{});
}

// A client's hidden objects spread over the five categories by quotas: each category offers 40.
TEST_F(SceneGeneratorTest, ClientQuotasSpreadHiddenObjectsOverCategories)
{
    struct TCase {
        int count;
        std::map<char, int> expected;
    };
    // The quotas add up to the count. 13 over five gives 2 each with 3 left, which go to the last
    // three categories. For 80 the first four stop at 11 and the last takes the rest: 4 * 11 + 36
    // = 80.
    const TCase cases[] = {
        {13, {{'a', 2}, {'b', 2}, {'c', 3}, {'d', 3}, {'e', 3}}},
        {80, {{'a', 11}, {'b', 11}, {'c', 11}, {'d', 11}, {'e', 36}}},
    };
    for (const char category : std::string("abcde")) {
        for (int i = 0; i < 40; ++i)
            AddObject(std::string(1, category) + std::to_string(i), sot_HiddenObject, {"l1"}, std::string(1, category));
    }
    SetParticipant("a;b;c;d;e", true);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.count);
        Scene = TAbstractObject::Create<TUGDScene>();
        Scene->SetName("hall");
        Scene->SetParam("ho_count", TVariant(std::to_string(c.count)));
        // One zero per place, so the pick is the first candidate offered. No draw is spent on
        // choosing a category, since the number of draws equals the count.
        Script(std::vector<std::int32_t>(static_cast<std::size_t>(c.count), 0));
        EXPECT_TRUE(Generate());
        EXPECT_EQ(CountByCategory(Param("ho_names")), c.expected);
        // One draw per pick, the first among category a's 40.
        ASSERT_EQ(Draws->Asked().size(), static_cast<std::size_t>(c.count));
        EXPECT_EQ(Draws->Asked()[0], 40);
        EXPECT_EQ(CountByCategory(Param("ng_names")).size(), 5u);
        // The record of asked bounds would otherwise run on into the next case, where its size is
        // compared with that case's count alone.
        Draws->ClearAsked();
    }
}

TEST_F(SceneGeneratorTest, ClientWithoutHiddenObjectCountRecordsNoneAndSucceeds)
{
    for (const char* name : {"a1", "b1", "c1", "d1", "e1"})
        AddObject(name, sot_HiddenObject, {"l1"}, std::string(1, name[0]));
    SetParticipant("a;b;c;d;e", true);
    Script({0, 0, 0, 0, 0});
    EXPECT_TRUE(Generate());
    EXPECT_TRUE(Scene->GetGenerated());
    EXPECT_EQ(Param("ho_names"), ";");
    // All five objects were drawn, so the pass has no leftovers and the list is not written at
    // all, unlike a ";" for leftovers that were all removed.
    EXPECT_FALSE(Stored("ng_names"));
    // Every pick was made and its widget stays on the screen.
    EXPECT_EQ(Owner->Created, (std::vector<std::string>{"a1/l1", "b1/l1", "c1/l1", "d1/l1", "e1/l1"}));
    EXPECT_FALSE(Dead("c1/l1"));
}

TEST_F(SceneGeneratorTest, HiddenObjectsAreWeightedByTheirLocations)
{
    AddObject("h", sot_HiddenObject, {"l1", "l2", "l3"});
    AddObject("blank", sot_HiddenObject, {"l1"})->SetCaptionString("");
    AddObject("g", sot_HiddenObject, {"l1"});
    AddObject("i", sot_IdenticalObject, {"l1", "l2", "l3"});
    Scene->SetParam("ho_count", TVariant("1"));
    Scene->SetParam("io_count", TVariant("1"));
    // h's three entries twice each and g once; the identical object's entries once each.
    Script({0, 2});
    EXPECT_TRUE(Generate());
    // h has 3 locations, entered twice, and g has one: 3 * 2 + 1 = 7. The object without a caption
    // adds nothing. The identical object has its 3 entries once each, and the draw of 2 takes the
    // last.
    EXPECT_EQ(Draws->Asked(), (std::vector<std::int32_t>{7, 3}));
    EXPECT_EQ(Param("ho_names"), ";h/l1;");
    EXPECT_EQ(Param("io_names"), ";i/l3;");
    // h/l1 was picked and h's other five entries left with it, so g is what remains. The identical
    // pass used up its one object and leaves this list as it was.
    EXPECT_EQ(Param("ng_names"), ";g/l1;");
    EXPECT_EQ(Owner->Widgets.count("blank/l1"), 0u);
}

TEST_F(SceneGeneratorTest, CompleteObjectsAreTakenLastFirstAwayFromSpec)
{
    AddObject("A", sot_CompleteObject, {"l1", "l2", "spec"});
    AddObject("B", sot_CompleteObject, {"spec"});
    AddObject("C", sot_CompleteObject, {"l1", "l2"});
    AddObject("P", sot_HiddenPart, {"spec"});
    // Complete objects are taken without a draw; the one value here is for the hidden part P.
    Script({0});
    EXPECT_TRUE(Generate(tt_HiddenParts));
    // The walk goes from C back to A and takes the last location that is not "spec", so A gets l2
    // though "spec" comes after it. B has no other place and therefore gets "spec".
    EXPECT_EQ(Param("co_names"), ";C/l2;B/spec;A/l2;");
    EXPECT_EQ(Param("hp_names"), ";P/spec;");
    EXPECT_EQ(Owner->Widgets.count("A/spec"), 0u);
    EXPECT_EQ(Owner->Widgets.count("A/l1"), 0u);
}

TEST_F(SceneGeneratorTest, RecipesCombineTheirPasses)
{
    enum TWho { none, client, candidate };
    struct TCase {
        TWho who;
        const char* counts;  // ho_count, io_count, do_count
        bool completeRefused;
        bool expected;
    };
    // The rows switch passes on and off. A do_count or io_count of -1 makes its pass fail, while 0
    // lets it succeed with nothing placed, as rows that differ in one count show. Refusing the
    // widget of "box" does the same for the complete objects.
    const TCase cases[] = {
        // Without a participant one object pass suffices.
        {none, "-1,-1,0", true, true},
        {none, "-1,-1,-1", true, false},
        {client, "0,0,0", false, true},
        {client, "0,0,0", true, false},
        {client, "0,0,-1", false, false},
        // A candidate's recipe has no hidden-part step.
        {candidate, "0,0,0", true, true},
        {candidate, "0,-1,0", false, false},
    };
    AddObject("box", sot_CompleteObject, {"l1"}, "a");
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.who) + " " + c.counts);
        // A participant from the previous row would decide the recipe of this one, so both the
        // collection and the name in the task are emptied first.
        Participants->Clear();
        Task->SetParam("participant", TVariant(""));
        if (c.who != none)
            SetParticipant("a;b;c;d;e", c.who == client);
        Scene = TAbstractObject::Create<TUGDScene>();
        Scene->SetName("hall");
        TOneArrayOfString counts;
        Routines::LF_Token(c.counts, counts, ',');
        Scene->SetParam("ho_count", TVariant(counts[0]));
        Scene->SetParam("io_count", TVariant(counts[1]));
        Scene->SetParam("do_count", TVariant(counts[2]));
        Owner->Refused.clear();
        Owner->Widgets.clear();
        if (c.completeRefused)
            Owner->Refused.insert("box");
        EXPECT_EQ(Generate(), c.expected);
        EXPECT_EQ(Scene->GetGenerated(), c.expected);
        EXPECT_EQ(Stored("co_names"), c.who != candidate);
        // The hidden parts come after the complete objects and are skipped when those fail, so
        // their list is missing and not just empty.
        EXPECT_EQ(Stored("hp_names"), c.who != candidate && !c.completeRefused);
        // The interior list is there in each row, those that fail included, so that pass does not
        // depend on the result of the others.
        EXPECT_EQ(Param("ip_names"), ";");
    }
}

TEST_F(SceneGeneratorTest, ALevelRunsOnlyItsKind)
{
    struct TCase {
        std::int32_t level;
        bool expected;
        std::set<std::string> stored;
        std::vector<std::int32_t> script;
    };
    // The test sets these two parameters itself, so they belong to each expected set and say
    // nothing about the generator.
    const std::set<std::string> counts{"ho_count", "io_count"};
    auto with = [&](std::set<std::string> names) {
        names.insert(counts.begin(), counts.end());
        return names;
    };
    const TCase cases[] = {
        {tt_HiddenShapes, true, with({"ho_names", "vd_names", "ng_names"}), {0}},
        {tt_HiddenNames, true, with({"ho_names", "vd_names", "ng_names"}), {0}},
        {tt_FindIdenticalObjects, true, with({"io_names", "ng_names"}), {0}},
        {tt_HiddenParts, true, with({"co_names", "hp_names"}), {}},
        {tt_Quest, true, with({"do_names"}), {}},
        {5, false, counts, {}},
        {99, false, counts, {}},
    };
    AddObject("h1", sot_HiddenObject, {"l1"});
    AddObject("h2", sot_HiddenObject, {"l1"});
    AddObject("i1", sot_IdenticalObject, {"l1"});
    AddObject("i2", sot_IdenticalObject, {"l1"});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.level);
        Scene = TAbstractObject::Create<TUGDScene>();
        Scene->SetName("hall");
        Scene->SetParam("ho_count", TVariant("1"));
        Scene->SetParam("io_count", TVariant("1"));
        // Starts as true so that the rows with unknown levels prove something: there the generator
        // has found its scene, runs no pass and must clear the flag, unlike a scene it cannot
        // find.
        Scene->SetGenerated(true);
        Script(c.script);
        EXPECT_EQ(Generate(c.level), c.expected);
        EXPECT_EQ(Scene->GetGenerated(), c.expected);
        EXPECT_EQ(StoredNames(), c.stored);
    }
}

TEST_F(SceneGeneratorTest, AllLocationsEnabledObjectMayTakeSeveralPlaces)
{
    struct TCase {
        const char* count;
        std::vector<std::int32_t> script;
        const char* chosen;
        const char* leftovers;  // nullptr: none
    };
    const TCase cases[] = {
        // As many places as candidates: x stays a candidate after each pick.
        {"3", {0, 0, 1}, ";x/l1;x/l2;y/l1;", ";x/l3;"},
        // More candidates than places: x's other entries leave after its first pick.
        {"2", {0, 0}, ";x/l1;y/l1;", nullptr},
    };
    // Four candidates: x/l1, x/l2, x/l3, y/l1. With a count of 3 the draws 0, 0, 1 take x/l1, then
    // x/l2, then y/l1 out of the two left, so x/l3 is over. With a count of 2, x/l2 and x/l3 go
    // after the first pick and the second 0 finds y/l1.
    AddObject("x", sot_IdenticalObject, {"l1", "l2", "l3"})->SetLocationsAllEnabled(true);
    AddObject("y", sot_IdenticalObject, {"l1"});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.count);
        Scene = TAbstractObject::Create<TUGDScene>();
        Scene->SetName("hall");
        Scene->SetParam("io_count", TVariant(c.count));
        Script(c.script);
        EXPECT_TRUE(Generate(tt_FindIdenticalObjects));
        EXPECT_EQ(Param("io_names"), c.chosen);
        EXPECT_EQ(Param("ng_names"), c.leftovers ? c.leftovers : "");
    }
}

TEST_F(SceneGeneratorTest, LeftoversComeFromTheLastPassThatHadAny)
{
    AddObject("h1", sot_HiddenObject, {"l1"});
    AddObject("h2", sot_HiddenObject, {"l1"});
    AddObject("i1", sot_IdenticalObject, {"l1"});
    AddObject("i2", sot_IdenticalObject, {"l1"});
    AddObject("wall", sot_Interior, {"l1"});
    Scene->SetParam("ho_count", TVariant("1"));
    Scene->SetParam("io_count", TVariant("1"));
    // One draw per pass: 1 takes h2, 0 takes i1, 0 takes the wall.
    Script({1, 0, 0});
    EXPECT_TRUE(Generate());
    EXPECT_EQ(Param("ho_names"), ";h2/l1;");
    EXPECT_EQ(Param("io_names"), ";i1/l1;");
    EXPECT_EQ(Param("ip_names"), ";wall/l1;");
    // The identical pass had i2 over and replaced the h1 noted before it; the interior pass had
    // nothing over and so did not replace i2.
    EXPECT_EQ(Param("ng_names"), ";i2/l1;");
    // Dropping out of the leftover list does not remove the widget: h1 stays on the screen.
    EXPECT_FALSE(Dead("h1/l1"));
}

// A first-generation object is taken first and its caption collected; a leftover whose caption was
// collected leaves the screen. Entries and captions compare whole.
TEST_F(SceneGeneratorTest, LeftoversCompareWholeEntriesAndCaptions)
{
    AddObject("f", sot_HiddenObject, {"l1"})->SetFirstGeneration(true);
    // The names and captions are chosen as parts of one another: "a/l1" lies within "xa/l1", and
    // the caption "cup" within "teacup". A search inside the joined text would wrongly treat them
    // as taken.
    AddObject("a", sot_HiddenObject, {"l1"});
    AddObject("xa", sot_HiddenObject, {"l1"});
    AddObject("h", sot_HiddenObject, {"l1"});
    Definition->GetSceneObjectDefs()->GetItems(TVariant("f"))->SetCaptionString("teacup");
    Definition->GetSceneObjectDefs()->GetItems(TVariant("a"))->SetCaptionString("cup");
    Definition->GetSceneObjectDefs()->GetItems(TVariant("h"))->SetCaptionString("teacup");
    Scene->SetParam("ho_count", TVariant("1"));
    EXPECT_TRUE(Generate(tt_HiddenShapes));
    EXPECT_EQ(Param("ho_names"), ";f/l1;");
    // No draw is scripted, so taking f needs none. The leftovers are listed from the last
    // candidate back, and h is missing because it shares the caption of f.
    EXPECT_EQ(Param("ng_names"), ";xa/l1;a/l1;");
    EXPECT_TRUE(Dead("h/l1"));
    EXPECT_FALSE(Dead("a/l1"));
    EXPECT_FALSE(Dead("f/l1"));
}

// Quotas 0, 0, 0, 0, 1: the rotation takes one object of each category, records only e's, and
// collects the captions of what it took, so a2 (a1's caption) leaves the screen as a leftover.
TEST_F(SceneGeneratorTest, CaptionsTakenInTheRotationRemoveLeftovers)
{
    for (const char* name : {"a1", "a2", "b1", "c1", "d1", "e1"})
        AddObject(name, sot_HiddenObject, {"l1"}, std::string(1, name[0]));
    Definition->GetSceneObjectDefs()->GetItems(TVariant("a1"))->SetCaptionString("cup");
    Definition->GetSceneObjectDefs()->GetItems(TVariant("a2"))->SetCaptionString("cup");
    SetParticipant("a;b;c;d;e", true);
    Scene->SetParam("ho_count", TVariant("1"));
    Script({0, 0, 0, 0, 0});
    EXPECT_TRUE(Generate(tt_HiddenShapes));
    EXPECT_EQ(Draws->Asked(), (std::vector<std::int32_t>{2, 1, 1, 1, 1}));
    EXPECT_EQ(Param("ho_names"), ";e1/l1;");
    // There was a leftover, a2, but it was removed, so the list is written and empty. With no
    // leftover at all it would not be stored.
    EXPECT_EQ(Param("ng_names"), ";");
    EXPECT_TRUE(Dead("a2/l1"));
    EXPECT_FALSE(Dead("a1/l1"));
}

TEST_F(SceneGeneratorTest, FirstGenerationEntryWhoseObjectLeftIsDropped)
{
    // f's three entries twice each go first; after its first pick the rest find no candidate.
    AddObject("f", sot_HiddenObject, {"l1", "l2", "l3"})->SetFirstGeneration(true);
    AddObject("g", sot_HiddenObject, {"l1"});
    Script({0});
    EXPECT_TRUE(Generate(tt_HiddenShapes));
    // The first-generation entries are gone through from the end, which is why l3 is taken. That
    // needs no draw, and the single draw offers g alone, as f's other entries are gone by then.
    EXPECT_EQ(Param("ho_names"), ";f/l3;g/l1;");
    EXPECT_EQ(Draws->Asked(), std::vector<std::int32_t>{1});
}

TEST_F(SceneGeneratorTest, QuotaPassWithTooFewObjectsEnds)
{
    // Each object's three locations give six candidates, but the object is picked once.
    for (const char* name : {"a", "b", "c"})
        AddObject(name, sot_HiddenObject, {"l1", "l2", "l3"});
    Scene->SetParam("ho_count", TVariant("10"));
    Script({0, 0, 0});
    EXPECT_FALSE(Generate(tt_HiddenShapes));
    EXPECT_FALSE(Scene->GetGenerated());
    // Three objects with six entries each make 18, and a pick takes the object's other five
    // entries along: 18, 12, 6, then nothing. The pass ends 7 short of its 10, reports failure and
    // still records what it placed.
    EXPECT_EQ(Draws->Asked(), (std::vector<std::int32_t>{18, 12, 6}));
    EXPECT_EQ(Param("ho_names"), ";a/l1;b/l1;c/l1;");
}

// Category a has nothing, b one more than its quota: the second sweep gives b a's place.
TEST_F(SceneGeneratorTest, SecondSweepMovesMissingPlacesToCategoriesWithMore)
{
    for (const char* name : {"b1", "b2", "c1", "d1", "e1"})
        AddObject(name, sot_HiddenObject, {"l1"}, std::string(1, name[0]));
    SetParticipant("a;b;c;d;e", true);
    Scene->SetParam("ho_count", TVariant("5"));
    Script({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(Generate(tt_HiddenShapes));
    // Ten draws for five places, as there are two sweeps. Category a has no object, so the first
    // draw is offered all five. The last five bounds count down from 5 again, so the second sweep
    // picks afresh instead of adding to the first.
    EXPECT_EQ(Draws->Asked(), (std::vector<std::int32_t>{5, 1, 1, 1, 1, 5, 4, 3, 2, 1}));
    EXPECT_EQ(Param("ho_names"), ";b1/l1;b2/l1;c1/l1;d1/l1;e1/l1;");
}

// A category whose only object gets no widget: its entry leaves the candidates (the rotation would
// otherwise gather it forever); the missing places cannot be moved, so the pass keeps its two.
TEST_F(SceneGeneratorTest, CategoryWithoutWidgetsDoesNotHoldTheRotation)
{
    AddObject("a1", sot_HiddenObject, {"l1"}, "a");
    for (int i = 1; i <= 9; ++i)
        AddObject("b" + std::to_string(i), sot_HiddenObject, {"l1"}, "b");
    Owner->Refused.insert("a1");
    SetParticipant("a;b;c;d;e", true);
    Scene->SetParam("ho_count", TVariant("10"));
    Script(std::vector<std::int32_t>(10, 0));
    EXPECT_FALSE(Generate(tt_HiddenShapes));
    // The 1 is a1, whose widget is refused; then the nine b objects are drawn one after another.
    // The quota is 10 / 5 = 2 per category, so b1 and b2 are recorded although all nine were
    // drawn.
    EXPECT_EQ(Draws->Asked(), (std::vector<std::int32_t>{1, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(Param("ho_names"), ";b1/l1;b2/l1;");
}

// Objects that may stand at several places keep a copy of each entry among the gathered ones after
// a pick; the pick still leaves the candidates, so the rotation drains them: one draw per entry.
TEST_F(SceneGeneratorTest, AllEnabledObjectsDoNotHoldTheRotation)
{
    for (const char* name : {"a1", "b1", "c1", "d1", "e1"})
        AddObject(name, sot_HiddenObject, {"l1", "l2"}, std::string(1, name[0]))->SetLocationsAllEnabled(true);
    SetParticipant("a;b;c;d;e", true);
    Script(std::vector<std::int32_t>(20, 0));
    EXPECT_TRUE(Generate(tt_HiddenShapes));
    EXPECT_EQ(Param("ho_names"), ";");
    ASSERT_EQ(Draws->Asked().size(), 20u);
    // An object has 2 locations entered twice, so 4 entries. The fifth draw is e's first and still
    // sees 4; the sixth is back at a, where one entry has gone and 3 are left, not the whole
    // object.
    EXPECT_EQ(Draws->Asked()[4], 4);
    EXPECT_EQ(Draws->Asked()[5], 3);
    // Twenty draws but ten widgets, one per object and location: drawing the second copy of an
    // entry creates no further widget.
    EXPECT_EQ(Owner->Created.size(), 10u);
}

TEST_F(SceneGeneratorTest, CategorySlotsBeyondFiveAndWithoutNames)
{
    struct TCase {
        const char* chosen;
        std::vector<std::int32_t> script;
        const char* expected;
    };
    // In the second row the names move up, so the slots are a, b and one without a name. The draws
    // give a1, then b1, then the second of the remaining a2 and b2, which is b2, and the rotation
    // returns to a for a2. Objects of categories that were not chosen do not appear.
    const TCase cases[] = {
        // Seven slots, quota 0 each: the rotation visits every one and comes round again.
        {"a;b;c;d;e;f;g", {0, 0, 0, 0, 0, 0, 0, 0, 0}, ";a1/l1;b1/l1;c1/l1;d1/l1;e1/l1;f1/l1;g1/l1;a2/l1;b2/l1;"},
        // Three slots, the last without a name: it falls back to all candidates.
        {"a;;b", {0, 0, 1, 0}, ";a1/l1;b1/l1;b2/l1;a2/l1;"},
    };
    for (const char* name : {"a1", "a2", "b1", "b2", "c1", "d1", "e1", "f1", "g1"})
        AddObject(name, sot_HiddenObject, {"l1"}, std::string(1, name[0]));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.chosen);
        Participants->Clear();
        SetParticipant(c.chosen, true);
        Scene = TAbstractObject::Create<TUGDScene>();
        Scene->SetName("hall");
        Script(c.script);
        EXPECT_TRUE(Generate(tt_HiddenShapes));
        EXPECT_EQ(Param("ho_names"), c.expected);
    }
}

TEST_F(SceneGeneratorTest, CategoriesMatchByWholeName)
{
    // "art" is contained in "party", so a search within the participant's text would let the easel
    // in. An object without a category is left out too, which leaves one candidate for the one
    // draw.
    AddObject("easel", sot_IdenticalObject, {"l1"}, "art");
    AddObject("balloon", sot_IdenticalObject, {"l1"}, "party");
    AddObject("plain", sot_IdenticalObject, {"l1"});
    SetParticipant("party;music", false);
    Script({0});
    EXPECT_TRUE(Generate(tt_FindIdenticalObjects));
    EXPECT_EQ(Param("io_names"), ";balloon/l1;");
    EXPECT_EQ(Owner->Created, std::vector<std::string>{"balloon/l1"});
}

TEST_F(SceneGeneratorTest, CountThatIsNoNumberCountsAsNoneAndIsReported)
{
    AddObject("i1", sot_IdenticalObject, {"l1"});
    // A text that is no number must not stop the pass: it runs as it does without a count, takes
    // the object and succeeds, with one report naming the parameter.
    Scene->SetParam("io_count", TVariant("many"));
    Script({0});
    Diagnostics::TCapture capture;
    EXPECT_TRUE(Generate(tt_FindIdenticalObjects));
    EXPECT_EQ(Param("io_names"), ";i1/l1;");
    EXPECT_EQ(capture.Count(), 1);
    EXPECT_TRUE(capture.Contains("\"io_count\"")) << capture.Text();
}

// A definition of more object places than any scene is chosen from its first GEN_MaxCandidates,
// with one line naming the scene, so that picking never runs over an endless list.
TEST_F(SceneGeneratorTest, OverlongCandidateListsAreCutOnce)
{
    // Complete objects are used because they are taken without draws, so a candidate list of this
    // length needs no script.
    for (std::size_t i = 0; i < GEN_MaxCandidates + 40; ++i)
        AddObject("c" + std::to_string(i), sot_CompleteObject, {"l1"});
    Diagnostics::TCapture capture;
    Generate(tt_HiddenParts);
    EXPECT_EQ(Owner->Created.size(), GEN_MaxCandidates);
    // Taking starts at the end of the shortened list, so the first widget has the index
    // GEN_MaxCandidates - 1. An index 40 higher would mean that the list was not cut before the
    // picking.
    EXPECT_EQ(Owner->Created.front(), "c" + std::to_string(GEN_MaxCandidates - 1) + "/l1") << "last first";
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_TRUE(capture.Contains("scene \"hall\": more than " + std::to_string(GEN_MaxCandidates))) << capture.Text();
}

} // namespace
