// Sound widget: the definition it finds or makes, playing at the first update and after Play,
// stopping on Stop and pause, and what it saves.
#include "tests/widgetsupport/WidgetHarness.h"

#include "engine/SoundDefinitions.h"
#include "foundation/objects/GlobalReplaceableObjectParams.h"
#include "tests/support/MemoryHierStorage.h"
#include "widgets/resources/SoundWidget.h"

namespace {

// The widget is put inside a group because its owner drives its updates, which is what the frame
// counts in these tests rest on.
std::string SoundTree(const std::string& widget)
{
    return R"(<widget type="group_widget" name="root" visible="yes"><widgets>)" + widget + "</widgets></widget>";
}

class SoundWidget : public TWidgetTest {
protected:
    // Looks the widget up anew at each call, so it stays right when a test loads a second tree.
    std::shared_ptr<TSoundWidget> Sound() { return H->WidgetAs<TSoundWidget>("s"); }
};

TEST_F(SoundWidget, AResourceNameAloneMakesAnOwnDefinitionPlayedAtTheFirstUpdate)
{
    // No definition is called "chime", so the widget makes one of its own under the name "sound"
    // and uses "chime" as its resource.
    ASSERT_TRUE(H->Load(SoundTree(R"(<widget type="sound_widget" name="s" resourcename="chime"/>)")));
    EXPECT_EQ(Sound()->GetSoundName(), "sound");
    ISoundPtr sound = Sound()->GetSound("sound");
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->GetSoundResourceName(), "chime");
    // Loading alone plays nothing; the first update does.
    EXPECT_TRUE(H->Engine->PlayedSounds.empty());
    H->Frame(10);
    ASSERT_EQ(H->Engine->PlayedSounds.size(), 1u);
    EXPECT_EQ(H->Engine->PlayedSounds[0].Name, "sound");
    H->Frames(3, 10);
    EXPECT_EQ(H->Engine->PlayedSounds.size(), 1u) << "once until the next Play";

    // Play updates the widget once itself, so its owner skips it in the frame that follows.
    Sound()->Play();
    EXPECT_EQ(H->Engine->PlayedSounds.size(), 1u) << "Play arms it for the next update";
    // The first of these two frames is the skipped one, and the second plays the sound.
    H->Frames(2, 10);
    EXPECT_EQ(H->Engine->PlayedSounds.size(), 2u);

    auto saved = TMemoryHierStorage::Create("widget");
    Sound()->Save(saved);
    // What is saved is the name of the definition, not the "chime" that was loaded.
    EXPECT_EQ(saved->GetAttr("resourcename", TVariant()), TVariant("sound"));
}

TEST_F(SoundWidget, SoundEffectNameCountsOnlyWithoutAResourceName)
{
    ASSERT_TRUE(H->Load(SoundTree(R"(<widget type="sound_widget" name="s" sound_effect_name="bell"/>)")));
    EXPECT_EQ(Sound()->GetSound("sound")->GetSoundResourceName(), "bell");
    // With both attributes present, resourcename wins.
    ASSERT_TRUE(H->Load(SoundTree(R"(<widget type="sound_widget" name="s" sound_effect_name="bell" resourcename="gong"/>)")));
    EXPECT_EQ(Sound()->GetSound("sound")->GetSoundResourceName(), "gong");

    // The name "sound" without a definition makes nothing and plays nothing.
    ASSERT_TRUE(H->Load(SoundTree(R"(<widget type="sound_widget" name="s"/>)")));
    EXPECT_FALSE(Sound()->GetSound("sound"));
    // No frame ran for the two trees loaded before, so an entry in the list could come only from
    // this widget.
    H->Frame(10);
    EXPECT_TRUE(H->Engine->PlayedSounds.empty());
}

TEST_F(SoundWidget, AttributesChangeADefinitionFoundByNameInPlace)
{
    // These are the values a case falls back to when it leaves an attribute out or gives one that
    // is refused.
    const std::string sounds =
        R"(<sounds><sound name="click" resourcename="tick" pan="20" startdelaytime="50" loop="yes"/></sounds>)";
    // The first case gives a pan and a delay just out of range, so 20 and 50 stay. The second
    // gives the lowest values accepted, -100 and 0. The third leaves out the delay and loop, which
    // stay at 50 and on. Minimum and maximum are both listed because one startdelaytime sets the
    // two.
    struct TCase {
        const char* Attributes;
        std::int32_t Pan, StartMin, StartMax;
        bool Loop;
    } cases[] = {
        {R"(pan="-101" startdelaytime="-1" loop="True")", 20, 50, 50, true},
        {R"(pan="-100" startdelaytime="0" loop="no")", -100, 0, 0, false},
        {R"(pan="35" cycledelaytime="7")", 35, 50, 50, true},
    };
    for (const TCase& c : cases) {
        // Each case loads a new tree with its own definition, so no change carries over to the
        // next.
        ASSERT_TRUE(H->Load(SoundTree(R"(<widget type="sound_widget" name="s" resourcename="click" )" +
                                 std::string(c.Attributes) + ">" + sounds + "</widget>")));
        // Here resourcename matches a definition's name, so the widget uses that one instead of
        // making "sound".
        ISoundPtr sound = Sound()->GetSound("click");
        ASSERT_TRUE(sound) << c.Attributes;
        EXPECT_EQ(Sound()->GetSoundName(), "click");
        EXPECT_EQ(sound->GetPan(), c.Pan) << c.Attributes;
        EXPECT_EQ(sound->GetStartDelayTimeMin(), c.StartMin) << c.Attributes;
        EXPECT_EQ(sound->GetStartDelayTimeMax(), c.StartMax) << c.Attributes;
        EXPECT_EQ(sound->GetLoop(), c.Loop) << c.Attributes;
        EXPECT_EQ(Sound()->GetPropertyValue("pan"), TVariant(c.Pan));
    }
    // The last case set the cycle delay; properties reach the same definition.
    EXPECT_EQ(Sound()->GetSound("click")->GetCycleDelayTimeMax(), 7);
    Sound()->SetPropertyValue("startdelaytime", TVariant(120));
    EXPECT_EQ(Sound()->GetSound("click")->GetStartDelayTimeMin(), 120);
    EXPECT_EQ(Sound()->GetSound("click")->GetStartDelayTimeMax(), 120);
    EXPECT_EQ(Sound()->GetPropertyValue("startdelaytime"), TVariant(120));
    H->Frame(10);
    // The trees of the earlier cases never got a frame, so the only entry comes from the last one.
    ASSERT_EQ(H->Engine->PlayedSounds.size(), 1u);
    EXPECT_EQ(H->Engine->PlayedSounds[0].Name, "click");
    EXPECT_EQ(H->Engine->PlayedSounds[0].Pan, 35) << "the definition's own pan";

    // Without a definition the properties read 0 and writes change nothing.
    ASSERT_TRUE(H->Load(SoundTree(R"(<widget type="sound_widget" name="s"/>)")));
    // There is no definition to take the 10, so it is not remembered either.
    Sound()->SetPropertyValue("pan", TVariant(10));
    EXPECT_EQ(Sound()->GetPropertyValue("pan"), TVariant(0));
}

TEST_F(SoundWidget, AGuidLoadsTheDefinitionThroughTheOverrides)
{
    // The overrides are global and outlast a test. They are cleared here as well as at the end,
    // since a failed assertion would skip the later call.
    GlobalReplaceableObjectParams::ResetGROP();
    GlobalReplaceableObjectParams::GetReplaceableParams("G1", true)->Replace("volume", TVariant("40"));
    // Asking for "G1" again must give the same set of parameters, as both replacements are
    // expected to apply.
    GlobalReplaceableObjectParams::GetReplaceableParams("G1", true)->Replace("resourcename", TVariant("boom"));
    ASSERT_TRUE(H->Load(SoundTree(R"(<widget type="sound_widget" name="s" resourcename="bang" sound_object_guid="G1"
                                   pan="30" startdelaytime="5"/>)")));
    ISoundPtr sound = Sound()->GetSound("sound");
    ASSERT_TRUE(sound);
    // The override "boom" beats the element's "bang", while pan, which has no override, keeps the
    // element's 30.
    EXPECT_EQ(sound->GetSoundResourceName(), "boom");
    EXPECT_EQ(sound->GetVolume(), 40);
    EXPECT_EQ(sound->GetPan(), 30) << "read by the definition itself from the element";
    EXPECT_EQ(sound->GetPropertyValue("_object_guid"), TVariant("G1"));
    EXPECT_EQ(sound->GetName(), "sound");
    GlobalReplaceableObjectParams::ResetGROP();
}

TEST_F(SoundWidget, PausingStopsAndUnpausingPlaysAgainAtTheNextUpdate)
{
    ASSERT_TRUE(H->Load(SoundTree(R"(<widget type="sound_widget" name="s" resourcename="chime"/>)")));
    H->Frame(10);
    ASSERT_EQ(H->Engine->PlayedSounds.size(), 1u);
    // Stopping happens at once, as the check needs no frame in between.
    Sound()->SetPropertyValue("paused", TVariant(true));
    EXPECT_TRUE(Sound()->GetPaused());
    ASSERT_EQ(H->Engine->StoppedSounds.size(), 1u);
    EXPECT_EQ(H->Engine->StoppedSounds[0], "sound");
    H->Frame(10);
    EXPECT_EQ(H->Engine->PlayedSounds.size(), 1u) << "a paused widget plays nothing";
    Sound()->SetPropertyValue("paused", TVariant(false));
    EXPECT_FALSE(Sound()->GetPaused());
    // Two frames again, as after Play: the sound is expected by the second.
    H->Frames(2, 10);
    EXPECT_EQ(H->Engine->PlayedSounds.size(), 2u);

    // Loaded paused: nothing until it is unpaused.
    ASSERT_TRUE(H->Load(SoundTree(R"(<widget type="sound_widget" name="s" resourcename="chime" paused="yes"/>)")));
    // The engine's list outlives the reload and still holds the two entries from above.
    H->Engine->PlayedSounds.clear();
    H->Frame(10);
    EXPECT_TRUE(H->Engine->PlayedSounds.empty());
    // The setter is called directly here and must arm the sound just as the property did.
    Sound()->SetPaused(false);
    H->Frames(2, 10);
    EXPECT_EQ(H->Engine->PlayedSounds.size(), 1u);
}

}  // namespace
