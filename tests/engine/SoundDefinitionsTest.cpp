/*
 * Checks how sound and music definitions are read from attributes, set by property name, written
 * back and collected under their names. The tests build elements in memory, load them into a
 * definition and compare its getters; saving is compared with the text of the resulting element.
 * Absent attributes give marker defaults outside the usual range, -1 for volume and -101 for pan.
 * Delays come as minimum and maximum, and one attribute or property without a suffix sets both.
 */
#include "engine/SoundDefinitions.h"

#include "engine/EngineClasses.h"
#include "foundation/objects/ClassRegistry.h"
#include "tests/support/MemoryHierStorage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::shared_ptr<TSound> LoadSound(const TMemoryHierStoragePtr& element)
{
    auto sound = TAbstractObject::Create<TSound>();
    sound->Load(element);
    return sound;
}

// Name and resource name are present in every element, so a test lists only the attributes it is
// about.
TMemoryHierStoragePtr SoundElement(const std::vector<std::pair<std::string, std::string>>& attrs)
{
    auto element = TMemoryHierStorage::Create("sound");
    element->Attr("name", "click").Attr("resourcename", "snd_click");
    for (const auto& [name, value] : attrs)
        element->Attr(name, value);
    return element;
}

TEST(SoundDefinition, LoadsWithTheAttributeDefaults)
{
    auto sound = LoadSound(SoundElement({}));
    EXPECT_EQ(sound->GetName(), "click");
    EXPECT_EQ(sound->GetSoundResourceName(), "snd_click");
    EXPECT_EQ(sound->GetVolume(), -1);
    EXPECT_EQ(sound->GetPan(), -101);
    EXPECT_FALSE(sound->GetLoop());
    EXPECT_FALSE(sound->GetMuteMusic());
    EXPECT_FALSE(sound->GetStoppableByGroup());
    // The bitwise OR is zero only if all six times are zero, so one comparison covers them.
    EXPECT_EQ(sound->GetStartDelayTimeMin() | sound->GetStartDelayTimeMax() | sound->GetCycleDelayTimeMin() |
                  sound->GetCycleDelayTimeMax() | sound->GetPlayFadingTime() | sound->GetStopFadingTime(),
              0);
}

TEST(SoundDefinition, AttributeFallbacks)
{
    struct TCase {
        const char* name;
        std::vector<std::pair<std::string, std::string>> attrs;
        int startMin, startMax, cycleMin, cycleMax, volume;
        bool stoppable;
    };
    // After the attributes come the expected start minimum and maximum, cycle minimum and maximum,
    // volume and group flag. In the first row startdelaytime="500" gives 500 for both bounds, then
    // startdelaytime_max replaces the upper one with 2000. A minimum alone leaves the maximum at
    // 0, so a loaded maximum can be lower than its minimum. The group flag follows "loop" unless
    // its own attribute says otherwise.
    const TCase cases[] = {
        {"StartRangeRefinesSingle", {{"startdelaytime", "500"}, {"startdelaytime_max", "2000"}}, 500, 2000, 0, 0, -1, false},
        {"SingleGivesBoth", {{"cycledelaytime", "300"}}, 0, 0, 300, 300, -1, false},
        {"MinAloneLeavesMax", {{"cycledelaytime_min", "100"}}, 0, 0, 100, 0, -1, false},
        {"BadNumberGivesDefault", {{"volume", "loud"}, {"startdelaytime", "x"}}, 0, 0, 0, 0, -1, false},
        {"LoopIsStoppable", {{"loop", "yes"}}, 0, 0, 0, 0, -1, true},
        {"LoopCanOptOut", {{"loop", "yes"}, {"stoppable_by_group", "no"}}, 0, 0, 0, 0, -1, false},
        {"OneShotCanOptIn", {{"stoppable_by_group", "True"}, {"volume", "60"}}, 0, 0, 0, 0, 60, true},
    };
    for (const TCase& c : cases) {
        auto sound = LoadSound(SoundElement(c.attrs));
        // The row's name is added to each check, since all rows share the same lines.
        EXPECT_EQ(sound->GetStartDelayTimeMin(), c.startMin) << c.name;
        EXPECT_EQ(sound->GetStartDelayTimeMax(), c.startMax) << c.name;
        EXPECT_EQ(sound->GetCycleDelayTimeMin(), c.cycleMin) << c.name;
        EXPECT_EQ(sound->GetCycleDelayTimeMax(), c.cycleMax) << c.name;
        EXPECT_EQ(sound->GetVolume(), c.volume) << c.name;
        EXPECT_EQ(sound->GetStoppableByGroup(), c.stoppable) << c.name;
    }
}

TEST(SoundDefinition, PropertiesByName)
{
    auto sound = TAbstractObject::Create<TSound>();
    // The name without a suffix writes both bounds.
    sound->SetPropertyValue("cycledelaytime", TVariant(std::int32_t(300)));
    EXPECT_EQ(sound->GetCycleDelayTimeMin(), 300);
    EXPECT_EQ(sound->GetCycleDelayTimeMax(), 300);
    EXPECT_EQ(sound->GetPropertyValue("cycledelaytime").AsInteger(), 300);

    // Text that holds a number is converted on the way in.
    sound->SetPropertyValue("startdelaytime", TVariant("250"));
    sound->SetPropertyValue("startdelaytime_max", TVariant(std::int32_t(900)));
    // Once the bounds differ, 250 and 900, the name without a suffix reads back the minimum.
    EXPECT_EQ(sound->GetPropertyValue("startdelaytime").AsInteger(), 250);
    EXPECT_EQ(sound->GetStartDelayTimeMax(), 900);

    sound->SetPropertyValue("volume", TVariant(std::int32_t(40)));
    // Text that is no number is ignored: no exception, and the 40 set before stays. Loading
    // differs here, as a bad attribute gives the default.
    EXPECT_NO_THROW(sound->SetPropertyValue("volume", TVariant("loud")));
    EXPECT_EQ(sound->GetVolume(), 40);

    sound->SetPropertyValue("loop", TVariant(true));
    sound->SetPropertyValue("resourcename", TVariant("snd"));
    sound->SetPropertyValue("name", TVariant("n"));
    EXPECT_TRUE(sound->GetLoop());
    EXPECT_EQ(sound->GetSoundResourceName(), "snd");
    EXPECT_EQ(sound->GetName(), "n");
    // Exact case, and the group flag has no property name.
    EXPECT_TRUE(sound->GetPropertyValue("Volume").IsNull());
    EXPECT_TRUE(sound->GetPropertyValue("stoppable_by_group").IsNull());

    auto music = TAbstractObject::Create<TMusic>();
    music->SetPropertyValue("resourcename", TVariant("theme"));
    EXPECT_EQ(music->GetPropertyValue("resourcename").AsString(), "theme");
    // Music has no volume property, and an unknown name reads as null instead of throwing.
    EXPECT_TRUE(music->GetPropertyValue("volume").IsNull());
}

TEST(SoundDefinition, SaveWritesOnlyWhatDiffersFromTheDefaults)
{
    struct TCase {
        const char* name;
        bool loop;
        int startMin, startMax;
        std::string want;
    };
    // Start delays are written only for a looped sound. Equal bounds such as 500 and 500 shrink to
    // a single startdelaytime, different ones become the _min and _max pair, and a maximum of 0
    // drops both even with a minimum of 500.
    const TCase cases[] = {
        {"OneShotKeepsNoDelays", false, 500, 900, R"(<sound name="s" resourcename="r"/>)"},
        {"LoopSingleDelay", true, 500, 500, R"(<sound name="s" resourcename="r" loop="yes" startdelaytime="500"/>)"},
        {"LoopDelayRange", true, 500, 900,
         R"(<sound name="s" resourcename="r" loop="yes" startdelaytime_min="500" startdelaytime_max="900"/>)"},
        {"LoopZeroMaxWritesNone", true, 500, 0, R"(<sound name="s" resourcename="r" loop="yes"/>)"},
    };
    for (const TCase& c : cases) {
        auto sound = TAbstractObject::Create<TSound>();
        sound->SetName("s");
        sound->SetSoundResourceName("r");
        // -1 and -101 are what loading gives when the attributes are absent, so Save has nothing
        // to write for them in a new element.
        sound->SetVolume(-1);
        sound->SetPan(-101);
        sound->SetLoop(c.loop);
        sound->SetStoppableByGroup(true);
        sound->SetStartDelayTimeMin(c.startMin);
        sound->SetStartDelayTimeMax(c.startMax);
        auto element = TMemoryHierStorage::Create("sound");
        sound->Save(element);
        EXPECT_EQ(element->ToString(), c.want) << c.name;
    }

    // A default value still replaces another value already in the element.
    auto element = TMemoryHierStorage::Create("sound");
    element->Attr("volume", "50");
    // The volume is the default, and the other two are not: a fading time defaults to 0, so -1 has
    // to be written.
    auto sound = LoadSound(SoundElement({{"volume", "-1"}, {"pan", "20"}, {"playfadingtime", "-1"}}));
    sound->Save(element);
    EXPECT_EQ(VarToStr(element->GetAttr("volume", TVariant())), "-1");
    EXPECT_EQ(VarToStr(element->GetAttr("pan", TVariant())), "20");
    EXPECT_EQ(VarToStr(element->GetAttr("playfadingtime", TVariant())), "-1");
}

TEST(SoundDefinition, CollectionsLoadItemsByName)
{
    auto sounds = TAbstractObject::Create<TSoundCollection>();
    auto root = TMemoryHierStorage::Create("sounds");
    root->Child("sound")->Attr("name", "Click").Attr("resourcename", "a").Attr("loop", "yes");
    root->Child("sound")->Attr("name", "Bell").Attr("resourcename", "b");
    // A child with another tag is passed over, which leaves two sounds and puts "Bell" at index 1.
    root->Child("other")->Attr("name", "Skip");
    sounds->Load(root);
    ASSERT_EQ(sounds->GetCount(), 2);
    // Found although it was stored as "Click": names in these collections ignore letter case.
    ASSERT_TRUE(sounds->GetItems(TVariant("click")));
    EXPECT_TRUE(sounds->GetItems(TVariant("click"))->GetLoop());
    EXPECT_EQ(sounds->GetItems(TVariant(std::int32_t(1)))->GetSoundResourceName(), "b");
    EXPECT_FALSE(sounds->GetItems(TVariant("Skip")));

    auto musics = TAbstractObject::Create<TMusicCollection>();
    auto list = TMemoryHierStorage::Create("musics");
    list->Child("music")->Attr("name", "Theme").Attr("resourcename", "mus_theme");
    musics->Load(list);
    ASSERT_TRUE(musics->GetItems(TVariant("THEME")));
    EXPECT_EQ(musics->GetItems(TVariant("THEME"))->GetMusicResourceName(), "mus_theme");
}

TEST(SoundDefinition, RegisteredTypeNames)
{
    // Starts from an empty registry, so the two names below can only come from
    // RegisterEngineClasses.
    GeneralClasses::ResetRegistry();
    RegisterEngineClasses();
    EXPECT_TRUE(Supports<ISound>(GeneralClasses::CreateObjectByString("sound")));
    EXPECT_TRUE(Supports<IMusic>(GeneralClasses::CreateObjectByString("Music")));
    // Emptied again so that later tests do not inherit these classes.
    GeneralClasses::ResetRegistry();
}

} // namespace
