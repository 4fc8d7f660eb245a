/*
 * Checks how sound and music resources, single or in groups, obtain, hand out and release their
 * audio handles. Resources are built from in-memory elements by type name, loaded, and then
 * initialised with an owner that numbers its handles and logs each request. Initialising loads the
 * audio unless the element asks for loading on demand, in which case the first request for the
 * handle does so. A group passes loading and unloading on to its members and answers with the
 * handle of the member last selected, so a selection has to come before its handle is of use.
 */
#include "engine/EngineClasses.h"
#include "engine/Resource.h"
#include "engine/SoundResource.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/core/Random.h"
#include "tests/engine/ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Hands out a new handle per request and records every audio call as text.
class TAudioOwner : public TFakeResourceOwner {
public:
    std::vector<std::string> Log;
    // Holds the handle given out last. Each request raises it first, so a new owner starts at 101.
    std::uint32_t Next = 100;

    std::uint32_t GetMusic(const std::string& file) override
    {
        Log.push_back("GetMusic " + file);
        return ++Next;
    }
    void FreeMusic(std::uint32_t h) override { Log.push_back("FreeMusic " + std::to_string(h)); }
    std::uint32_t GetSound(const std::string& file, std::uint16_t max, bool loop) override
    {
        Log.push_back("GetSound " + file + " " + std::to_string(max) + (loop ? " loop" : ""));
        return ++Next;
    }
    std::uint32_t GetSampleMusic(const std::string& file, std::uint32_t& sample) override
    {
        Log.push_back("GetSampleMusic " + file);
        // One request uses up two handles, the sample and then the channel that is returned, so
        // the channel is always the sample's number plus one. The two must differ for a test to
        // tell which of them is freed.
        sample = ++Next;
        return ++Next;
    }
    void FreeSound(std::uint32_t h) override { Log.push_back("FreeSound " + std::to_string(h)); }
};

class SoundResourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resources are created by type name, so the engine's classes must be registered before
        // Make is called. Starting from an empty registry keeps the tests independent of each
        // other.
        GeneralClasses::ResetRegistry();
        RegisterEngineClasses();
        m_owner = std::make_shared<TAudioOwner>();
    }
    void TearDown() override
    {
        GeneralClasses::ResetRegistry();
        SetGlobalRandom(nullptr);
    }

    // A resource of `type` loaded from `element` and initialised with the owner.
    IResourceSlavePtr Make(const std::string& type, const TMemoryHierStoragePtr& element)
    {
        auto resource = EngineResources::CreateResourceObject(type, GetName(element));
        // Load has to come before Init, because Init may request the audio at once and needs the
        // file and the other attributes by then.
        Supports<IPersistObject>(resource)->Load(element);
        resource->Init(m_owner);
        return resource;
    }
    static std::string GetName(const TMemoryHierStoragePtr& element) { return element->AttrText("name"); }
    static TMemoryHierStoragePtr Element(const std::string& name, const std::string& file)
    {
        auto element = TMemoryHierStorage::Create("resource");
        element->Attr("name", name).Attr("file", file);
        return element;
    }
    // A group element whose "resources" child holds one sound per file.
    static TMemoryHierStoragePtr GroupElement(const std::string& memberType, const std::vector<std::string>& files)
    {
        // The group has no file of its own; only its members name one.
        auto element = Element("group", "");
        auto members = element->Child("resources");
        for (const std::string& file : files)
            members->Child("resource")->Attr("type", memberType).Attr("name", file).Attr("file", file);
        return element;
    }

    std::shared_ptr<TAudioOwner> m_owner;
};

TEST_F(SoundResourceTest, SoundAttributesAndLoading)
{
    struct TCase {
        const char* maxPlaybacks;
        const char* masterVolume;
        const char* expectedLoad;
        int expectedVolume;
    };
    // A maximum of 0 playbacks is raised to 1, as if the attribute were absent. The master volume
    // is kept in eight bits, so 300 becomes 300 - 256 = 44.
    const TCase cases[] = {
        {nullptr, nullptr, "GetSound a.wav 1", 100},
        {"3", "80", "GetSound a.wav 3", 80},
        {"0", "300", "GetSound a.wav 1", 44},
    };
    for (const TCase& c : cases) {
        // Only the log is cleared; the handle numbers run on from case to case, which is why they
        // are compared with Next and not with a fixed number.
        m_owner->Log.clear();
        auto element = Element("snd", "a.wav");
        if (c.maxPlaybacks)
            element->Attr("maxplaybacks", c.maxPlaybacks);
        if (c.masterVolume)
            element->Attr("master_volume", c.masterVolume);
        auto sound = Supports<ISoundResource>(Make("SoundResource", element));
        ASSERT_TRUE(sound);
        EXPECT_EQ(m_owner->Log, std::vector<std::string>{c.expectedLoad});
        EXPECT_EQ(sound->GetSoundHandle(), m_owner->Next);
        EXPECT_EQ(sound->GetMasterVolume(), c.expectedVolume);
        // Selecting means something only for groups. A single sound keeps its handle and loads
        // nothing new.
        sound->SelectSoundResource();
        EXPECT_EQ(sound->GetSoundHandle(), m_owner->Next);
    }
}

TEST_F(SoundResourceTest, LoadByDemandWaitsForTheHandleAndUnloadFreesOnce)
{
    auto element = Element("snd", "a.wav");
    element->Attr("loadbydemand", "yes");
    auto resource = Make("SoundResource", element);
    auto sound = Supports<ISoundResource>(resource);
    EXPECT_TRUE(m_owner->Log.empty());

    // The first request loads the sample, and the second one gives back the same handle without
    // asking the owner again.
    std::uint32_t handle = sound->GetSoundHandle();
    EXPECT_EQ(handle, 101u);
    EXPECT_EQ(sound->GetSoundHandle(), handle);
    EXPECT_EQ(m_owner->Log.size(), 1u);

    resource->UnloadResource();
    // The second unload and the final Done find nothing left to free. Freeing 101 again could hit
    // a handle that has since been given to something else.
    resource->UnloadResource();
    resource->Done();
    EXPECT_EQ(m_owner->Log, (std::vector<std::string>{"GetSound a.wav 1", "FreeSound 101"}));
}

TEST_F(SoundResourceTest, FailedSoundGivesZeroAndNoOwnerLoadsNothing)
{
    auto resource = EngineResources::CreateResourceObject("SoundResource", "snd");
    Supports<IPersistObject>(resource)->Load(Element("snd", "missing.wav"));
    auto silent = std::make_shared<TFakeResourceOwner>();  // every handle 0
    resource->Init(silent);
    auto sound = Supports<ISoundResource>(resource);
    EXPECT_EQ(sound->GetSoundHandle(), 0u);
    resource->Done();
    // Without an owner nothing loads at all.
    resource->Init(nullptr);
    // The same object can be initialised again after Done; without an owner the handle stays 0.
    EXPECT_EQ(sound->GetSoundHandle(), 0u);
}

TEST_F(SoundResourceTest, MusicFormats)
{
    auto mo3 = Make("MusicResource", Element("tune", "tune.mod"));
    auto music = Supports<IMusicResource>(mo3);
    // No format attribute was given, so this is the default. The extension of the file plays no
    // part in it.
    EXPECT_EQ(music->GetMusicFormat(), mf_MO3);
    EXPECT_EQ(music->GetMusicHandle(), 101u);
    mo3->Done();
    EXPECT_EQ(m_owner->Log, (std::vector<std::string>{"GetMusic tune.mod", "FreeMusic 101"}));

    m_owner->Log.clear();
    auto unknown = Element("tune", "tune.xm");
    unknown->Attr("format", "xm");
    // A format name that is not known falls back to the default instead of failing.
    EXPECT_EQ(Supports<IMusicResource>(Make("MusicResource", unknown))->GetMusicFormat(), mf_MO3);

    m_owner->Log.clear();
    auto element = Element("amb", "amb.ogg");
    element->Attr("format", "ogg");
    auto ogg = Make("MusicResource", element);
    auto oggMusic = Supports<IMusicResource>(ogg);
    EXPECT_EQ(oggMusic->GetMusicFormat(), mf_OGG);
    // For this format the handle to play is the channel, but what has to be freed is the sample
    // behind it, so the resource must keep both.
    std::uint32_t channel = oggMusic->GetMusicHandle();
    std::uint32_t sample = std::dynamic_pointer_cast<TMusicResource>(ogg)->GetSampleHandle();
    EXPECT_NE(channel, 0u);
    ogg->UnloadResource();
    EXPECT_EQ(m_owner->Log.back(), "FreeSound " + std::to_string(sample));
    // Asked again, it loads anew and gives a new channel.
    std::uint32_t again = oggMusic->GetMusicHandle();
    EXPECT_NE(again, 0u);
    EXPECT_NE(again, channel);
    EXPECT_EQ(m_owner->Log.back(), "GetSampleMusic amb.ogg");
}

TEST_F(SoundResourceTest, SoundGroupSelectsMembersRoughlyUniformly)
{
    // The fixed seed makes the counts below repeatable.
    SetGlobalRandom(std::make_shared<TRandom>(1234));
    auto resource = Make("SoundGroupResource", GroupElement("SoundResource", {"a.wav", "b.wav", "c.wav"}));
    auto group = Supports<ISoundResource>(resource);
    ASSERT_TRUE(group);
    // The members loaded at Init, the group itself asks for nothing.
    EXPECT_EQ(m_owner->Log.size(), 3u);
    // Until a member is selected the group has no handle to give, even though its members are
    // loaded.
    EXPECT_EQ(group->GetSoundHandle(), 0u);
    EXPECT_EQ(group->GetMasterVolume(), 100);

    std::map<std::uint32_t, int> counts;
    const int draws = 3000;
    for (int i = 0; i < draws; ++i) {
        group->SelectSoundResource();
        // The selected member stays in force until the next selection, so this reads the handle
        // just drawn.
        ++counts[group->GetSoundHandle()];
    }
    // Exactly three different handles also means that no draw ended with 0.
    ASSERT_EQ(counts.size(), 3u);
    for (std::uint32_t handle : {101u, 102u, 103u}) {
        // Each member should come up about 1000 times in 3000 draws; counts from 801 to 1199 pass.
        EXPECT_GT(counts[handle], draws / 3 - 200) << handle;
        EXPECT_LT(counts[handle], draws / 3 + 200) << handle;
    }

    group->SetMasterVolume(7);
    EXPECT_EQ(group->GetMasterVolume(), 7);
}

TEST_F(SoundResourceTest, GroupWithoutMembersOrWrongKindSelectsNothing)
{
    auto empty = Make("MusicGroupResource", GroupElement("MusicResource", {}));
    auto music = Supports<IMusicResource>(empty);
    music->SelectMusicResource();
    EXPECT_EQ(music->GetMusicHandle(), 0u);
    // A group with nothing selected reports mf_OGG, unlike a single music, whose default is
    // mf_MO3.
    EXPECT_EQ(music->GetMusicFormat(), mf_OGG);

    // A music group whose only member is a sound selects none.
    auto mixed = Supports<IMusicResource>(Make("MusicGroupResource", GroupElement("SoundResource", {"a.wav"})));
    mixed->SelectMusicResource();
    EXPECT_EQ(mixed->GetMusicHandle(), 0u);

    auto tunes = Supports<IMusicResource>(Make("MusicGroupResource", GroupElement("MusicResource", {"t.mod"})));
    tunes->SelectMusicResource();
    // Once a member is selected, the group reports that member's format instead of its own
    // default.
    EXPECT_EQ(tunes->GetMusicFormat(), mf_MO3);
    EXPECT_NE(tunes->GetMusicHandle(), 0u);
}

TEST_F(SoundResourceTest, FreeingTheGroupFreesItsMembersSamples)
{
    auto collection = TAbstractObject::Create<TResourceCollection>();
    auto group = Make("SoundGroupResource", GroupElement("SoundResource", {"a.wav", "b.wav"}));
    group->SetGroup("level");
    collection->Add(group);
    // Only one member is selected, yet the unload below has to free both samples.
    Supports<ISoundResource>(group)->SelectSoundResource();

    collection->UnloadResourceByGroup("level");
    EXPECT_EQ(m_owner->Log, (std::vector<std::string>{"GetSound a.wav 1", "GetSound b.wav 1", "FreeSound 101",
                                                      "FreeSound 102"}));
    // Loaded again through the group, then freed with it.
    group->LoadResource();
    m_owner->Log.clear();
    // The test still holds the group through its own pointer, so the samples must be freed by this
    // call and not by the group's destruction.
    collection->FreeResourceByGroup("level");
    EXPECT_EQ(collection->GetCount(), 0);
    EXPECT_EQ(m_owner->Log, (std::vector<std::string>{"FreeSound 103", "FreeSound 104"}));
}

TEST_F(SoundResourceTest, GroupSavesItsMembersAndLoadsBack)
{
    auto group = Make("SoundGroupResource", GroupElement("SoundResource", {"a.wav", "b.wav"}));
    auto saved = TMemoryHierStorage::Create("resource");
    Supports<IPersistObject>(group)->Save(saved);
    // The copy goes through the same loading path as a hand-written element, so whatever Save
    // writes must be readable by Load.
    auto copy = Make("SoundGroupResource", saved);
    auto members = std::dynamic_pointer_cast<TGroupResource>(copy)->GetMembers();
    ASSERT_EQ(members->GetCount(), 2);
    // Finding the member by name and comparing its path shows that both attributes survived the
    // round trip.
    EXPECT_EQ(members->GetItems(TVariant("b.wav"))->GetResPath(), "b.wav");
}

} // namespace
