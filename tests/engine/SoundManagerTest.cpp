/*
 * Exercises TSoundManager against a fake audio library that records calls as text, and fake
 * resources with their own sample or music handles, so that most tests compare the exact calls and
 * their order. The fixture starts the manager with music volume 30 and sound volume 70, then
 * clears the log; the expected numbers below build on those two volumes. A test adds resources,
 * plays definitions that refer to them by name, and reads the log or the channel activity. Time
 * passes only through Update, and a sample ends only when the test calls EndChannel, so delays can
 * be checked to the millisecond.
 */
#include "engine/SoundManager.h"

#include "FakeAudioLibrary.h"
#include "FakeSoundResources.h"
#include "foundation/core/EngineConstants.h"
#include "foundation/core/Random.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Forms the log text of the Set and Slide calls, where the handle is followed by the volume and
// then the pan or the time: Line("Slide", 5, 30, 2000) gives "Slide 5 30 2000". The text has to
// match what the fake library records character for character.
std::string Line(const std::string& op, TAudioHandle h, int a, int b)
{
    return op + " " + std::to_string(h) + " " + std::to_string(a) + " " + std::to_string(b);
}
// Adds no trailing space when there is no further text: Line("StopSample", 5) gives "StopSample
// 5", while Line("Play", 5, "restart") gives "Play 5 restart".
std::string Line(const std::string& op, TAudioHandle h, const std::string& rest = {})
{
    return op + " " + std::to_string(h) + (rest.empty() ? "" : " " + rest);
}

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEngineConstants();
        // The callback reads topScreen anew at each call, so a test can switch screens between two
        // sounds by assigning the field.
        manager->Init(resources, [this] { return topScreen; });
        ASSERT_TRUE(manager->InitAudioLibrary());
        // The two volumes differ so that a mix-up between music and sound volume would show in the
        // expected numbers.
        manager->ChangeMusicVolume(TVariant(std::int32_t(30)));
        manager->ChangeSoundVolume(TVariant(std::int32_t(70)));
        audio.ClearLog();
    }
    // Takes out the seeded generator that a test may have installed, so that it does not reach the
    // next one.
    void TearDown() override { SetGlobalRandom(nullptr); }

    // A sound resource with its own sample; returns the sample.
    TAudioHandle AddSoundResource(const std::string& name, std::uint8_t master = 100, int maxPlaybacks = 4)
    {
        auto resource = std::make_shared<TFakeSoundResource>();
        resource->handle = audio.AddSample(maxPlaybacks);
        resource->masterVolume = master;
        AddFakeResource(resources, resource, name);
        return resource->handle;
    }
    TAudioHandle AddMusicResource(const std::string& name)
    {
        auto resource = std::make_shared<TFakeMusicResource>();
        resource->handle = audio.AddMusic();
        AddFakeResource(resources, resource, name);
        return resource->handle;
    }
    // A definition as loaded from a "sound" element naming only its resource.
    static std::shared_ptr<TSound> MakeSound(const std::string& resource)
    {
        auto sound = TAbstractObject::Create<TSound>();
        sound->SetSoundResourceName(resource);
        // Volume -1 and pan -101 are the "not set" values. The volume then comes from the
        // resource's master volume, and the library is told AUDIO_KeepPan instead of a pan.
        sound->SetVolume(-1);
        sound->SetPan(-101);
        return sound;
    }
    static std::shared_ptr<TMusic> MakeMusic(const std::string& resource)
    {
        auto music = TAbstractObject::Create<TMusic>();
        music->SetMusicResourceName(resource);
        return music;
    }

    // Must stay declared before the manager, which writes to this very object: members are built
    // in this order and destroyed in reverse, so the library outlives its user.
    TFakeAudioLibrary audio;
    TResourceCollectionPtr resources = MakeFakeResources();
    std::shared_ptr<TSoundManager> manager = std::make_shared<TSoundManager>(audio);
    std::string topScreen = "GS_Main";
};

// --- Music ---

TEST_F(SoundManagerTest, SecondMusicCrossFadesWithTheFirst)
{
    TAudioHandle first = AddMusicResource("m1");
    TAudioHandle second = AddMusicResource("m2");
    EXPECT_EQ(manager->PlayMusic(MakeMusic("m1")), first);
    // The music is set to 0 and given its slide to 30 before it plays, so it rises from silence.
    // With no fading time set in the definition, the fade takes 2000.
    EXPECT_THAT(audio.log, ElementsAre(Line("Set", first, 0, AUDIO_KeepPan), Line("Slide", first, 30, 2000),
                                       Line("Play", first, "restart")));
    audio.ClearLog();
    EXPECT_EQ(manager->PlayMusic(MakeMusic("m2")), second);
    // Fading out the old music comes first, and both slides last 2000, so the two overlap.
    EXPECT_THAT(audio.log, ElementsAre(Line("Slide", first, AUDIO_FadeOut, 2000), Line("Set", second, 0, AUDIO_KeepPan),
                                       Line("Slide", second, 30, 2000), Line("Play", second, "restart")));
}

TEST_F(SoundManagerTest, StopMusicActsOnlyOnTheCurrentMusicAndBringsBackThePrevious)
{
    TAudioHandle first = AddMusicResource("m1");
    TAudioHandle second = AddMusicResource("m2");
    manager->PlayMusic(MakeMusic("m1"));
    manager->PlayMusic(MakeMusic("m2"));
    audio.ClearLog();

    // "m1" still has a resource but is no longer the current music, and "nothing" has no resource
    // at all. Both requests are dropped without a library call.
    manager->StopMusic(MakeMusic("m1"));
    manager->StopMusic(MakeMusic("nothing"));
    EXPECT_THAT(audio.log, IsEmpty());

    manager->StopMusic(MakeMusic("m2"));
    // The earlier music is resumed, not restarted, and fades in from 0 again just as a new one
    // would.
    EXPECT_THAT(audio.log, ElementsAre(Line("Slide", second, AUDIO_FadeOut, 2000), Line("Set", first, 0, AUDIO_KeepPan),
                                       Line("Slide", first, 30, 2000), Line("Play", first, "resume")));
}

TEST_F(SoundManagerTest, PauseAndUnpauseFades)
{
    TAudioHandle music = AddMusicResource("m");
    manager->PauseCurrentMusic(-1);  // no music yet: nothing
    EXPECT_THAT(audio.log, IsEmpty());
    manager->PlayMusic(MakeMusic("m"));

    struct TCase { bool pause; int fade; std::string want; };
    // A fade of 0 acts at once through PauseChannel or Play, -1 takes the default of 350 for
    // pausing and 500 for unpausing, and a positive value is used as given. Pausing slides to 0,
    // not to AUDIO_FadeOut as stopping does.
    const TCase cases[] = {
        {true, 0, Line("PauseChannel", music)},
        {true, -1, Line("Slide", music, 0, 350)},
        {true, 700, Line("Slide", music, 0, 700)},
        {false, -1, Line("Slide", music, 30, 500)},
        {false, 250, Line("Slide", music, 30, 250)},
        {false, 0, Line("Play", music, "resume")},
    };
    // The cases run in order on the same music without a reset, so a second pause in a row must
    // still make its own call.
    for (const TCase& c : cases) {
        audio.ClearLog();
        if (c.pause)
            manager->PauseCurrentMusic(c.fade);
        else
            manager->UnpauseCurrentMusic(c.fade);
        EXPECT_THAT(audio.log, ElementsAre(c.want)) << (c.pause ? "pause " : "unpause ") << c.fade;
    }
}

TEST_F(SoundManagerTest, MuteMusicSoundSilencesTheMusicUntilItEnds)
{
    TAudioHandle music = AddMusicResource("m");
    AddSoundResource("voice");
    manager->PlayMusic(MakeMusic("m"));
    auto sound = MakeSound("voice");
    sound->SetMuteMusic(true);
    audio.ClearLog();

    TAudioHandle channel = manager->PlaySound(sound);
    // Only the last entry is checked, because the calls that start the sound itself come before
    // it. 350 is the default fade of a pause.
    EXPECT_EQ(audio.log.back(), Line("Slide", music, 0, 350));
    audio.ClearLog();
    manager->Update(100);
    EXPECT_THAT(audio.log, IsEmpty());

    // The manager learns of the end only in the next Update, which brings the music back with the
    // unpause default of 500 and drops the sound object.
    audio.EndChannel(channel);
    manager->Update(100);
    EXPECT_THAT(audio.log, ElementsAre(Line("Slide", music, 30, 500)));
    EXPECT_EQ(manager->GetSoundObjectCount(), 0);
}

// --- Volumes ---

TEST_F(SoundManagerTest, SoundVolumeIsDefinitionTimesMasterTimesSoundVolume)
{
    struct TCase { const char* name; int definition; int master; int want; };
    // Both steps divide as integers. A definition of 0 means the same as -1, so it cannot be used
    // to silence a sound. In the last case 150 × 100 / 100 stays 150, and 150 × 70 / 100 gives
    // 105.
    const TCase cases[] = {
        {"AllThree", 50, 80, 28},         // 50 × 80 / 100 = 40, 40 × 70 / 100 = 28
        {"NotSetUsesMaster", -1, 80, 56}, // 80 × 70 / 100
        {"ZeroUsesMaster", 0, 80, 56},
        {"AboveHundredIsNotCut", 150, 100, 105},
    };
    for (const TCase& c : cases) {
        // Each case gets a resource under its own name, so that its master volume is not mixed up
        // with that of an earlier case.
        AddSoundResource(c.name, std::uint8_t(c.master));
        auto sound = MakeSound(c.name);
        sound->SetVolume(c.definition);
        audio.ClearLog();
        TAudioHandle channel = manager->PlaySound(sound);
        EXPECT_EQ(audio.log.front(), Line("Set", channel, c.want, AUDIO_KeepPan)) << c.name;
    }
}

TEST_F(SoundManagerTest, FadeInRisesFromSilenceToTheSoundsVolume)
{
    AddSoundResource("s", 80);
    auto sound = MakeSound("s");
    sound->SetVolume(50);
    sound->SetPan(-40);
    sound->SetPlayFadingTime(-1);
    TAudioHandle channel = manager->PlaySound(sound);
    // The target volume is 50 × 80 / 100 = 40, then 40 × 70 / 100 = 28. The first Set brings in
    // the pan, the second drops only the volume to 0, and Play comes last so that nothing is heard
    // before the slide is in place. The fading time -1 stands for 350.
    EXPECT_THAT(audio.log, ElementsAre(Line("Set", channel, 28, -40), Line("Set", channel, 0, AUDIO_KeepPan),
                                       Line("Slide", channel, 28, 350), Line("Play", channel, "restart")));
}

TEST_F(SoundManagerTest, ChangeSoundVolumeCapsAt100AndIgnoresText)
{
    AddSoundResource("s", 80);
    TAudioHandle channel = manager->PlaySound(MakeSound("s"));
    audio.ClearLog();

    // Text that reads as a number is accepted and capped to 100. The sound already playing is
    // adjusted at once, from 80 × 70 / 100 = 56 to 80 × 100 / 100 = 80.
    manager->ChangeSoundVolume(TVariant("150"));
    EXPECT_EQ(manager->GetSoundVolume(), 100);
    EXPECT_THAT(audio.log, ElementsAre(Line("Set", channel, 80, AUDIO_KeepPan)));

    audio.ClearLog();
    // Text that is no number leaves both volumes as they were and reaches no channel.
    manager->ChangeSoundVolume(TVariant("loud"));
    manager->ChangeMusicVolume(TVariant("loud"));
    EXPECT_EQ(manager->GetSoundVolume(), 100);
    EXPECT_EQ(manager->GetMusicVolume(), 30);
    EXPECT_THAT(audio.log, IsEmpty());

    manager->ChangeSoundVolume(TVariant(-5));  // no lower limit
    EXPECT_EQ(manager->GetSoundVolume(), -5);
}

TEST_F(SoundManagerTest, ChangeMusicVolumeSetsTheCurrentMusic)
{
    TAudioHandle music = AddMusicResource("m");
    // With no music playing the value is only stored; the library hears of it once a music starts.
    manager->ChangeMusicVolume(TVariant(std::int32_t(40)));
    EXPECT_THAT(audio.log, IsEmpty());
    manager->PlayMusic(MakeMusic("m"));
    audio.ClearLog();
    // A running music takes the new volume in one Set without a slide, and a floating-point value
    // is accepted too.
    manager->ChangeMusicVolume(TVariant(55.0));
    EXPECT_THAT(audio.log, ElementsAre(Line("Set", music, 55, AUDIO_KeepPan)));
}

// --- Sound objects ---

TEST_F(SoundManagerTest, StartDelayHoldsTheSoundBack)
{
    AddSoundResource("s");
    auto delayed = MakeSound("s");
    // Equal bounds leave nothing to chance, so the delay is exactly 1000 and both sides of its end
    // can be tested.
    delayed->SetStartDelayTimeMin(1000);
    delayed->SetStartDelayTimeMax(1000);
    TAudioHandle channel = manager->PlaySound(delayed);
    EXPECT_EQ(audio.Activity(channel), aa_Stopped);
    // ChannelIsActive also answers true for a sound that is still waiting, although the library's
    // channel is stopped.
    EXPECT_TRUE(manager->ChannelIsActive(channel));
    manager->Update(999);
    EXPECT_EQ(audio.Activity(channel), aa_Stopped);
    manager->Update(1);
    EXPECT_EQ(audio.Activity(channel), aa_Playing);

    // Without a delay the sound starts inside PlaySound and needs no Update.
    TAudioHandle direct = manager->PlaySound(MakeSound("s"));
    EXPECT_EQ(audio.Activity(direct), aa_Playing);
}

TEST_F(SoundManagerTest, CycleDelaysStayWithinTheirBounds)
{
    // A fixed seed makes the drawn delays the same in each run.
    SetGlobalRandom(std::make_shared<TRandom>(12345));
    AddSoundResource("s");
    auto sound = MakeSound("s");
    sound->SetLoop(true);
    sound->SetCycleDelayTimeMin(2000);
    sound->SetCycleDelayTimeMax(4000);
    TAudioHandle channel = manager->PlaySound(sound);
    std::vector<int> waits;
    for (int cycle = 0; cycle < 20; ++cycle) {
        audio.EndChannel(channel);
        manager->Update(0);  // the end is noticed; the cycle delay begins
        int waited = 0;
        // The limit of 5000 lies above the longest delay, so a sound that never restarts fails the
        // bounds check below instead of hanging the test.
        while (audio.Activity(channel) != aa_Playing && waited <= 5000) {
            manager->Update(10);
            waited += 10;
        }
        waits.push_back(waited);
    }
    for (int w : waits) {
        EXPECT_GE(w, 2000);
        // Waiting is measured in steps of 10, so a delay of 2003 is seen as 2010; the upper bound
        // allows for one step.
        EXPECT_LE(w, 4000 + 10);
    }
    // Twenty equal waits would mean that the delay is not drawn anew for each cycle.
    EXPECT_NE(*std::min_element(waits.begin(), waits.end()), *std::max_element(waits.begin(), waits.end()));
    // With a cycle delay the manager restarts the sound itself. Handing the loop to the library
    // would repeat it without the pause.
    EXPECT_THAT(audio.log, ::testing::Not(::testing::Contains(Line("Loop", channel))));
}

TEST_F(SoundManagerTest, LoopWithoutCycleDelayIsRepeatedByTheLibrary)
{
    AddSoundResource("s");
    auto sound = MakeSound("s");
    sound->SetLoop(true);
    TAudioHandle channel = manager->PlaySound(sound);
    EXPECT_TRUE(audio.channels[channel].loop);
    audio.ClearLog();
    // The library repeats the sample by itself, so Update has nothing to send, yet the sound
    // object must stay in the list.
    manager->Update(1000);
    EXPECT_THAT(audio.log, IsEmpty());
    EXPECT_TRUE(manager->ChannelIsActive(channel));
}

TEST_F(SoundManagerTest, LibraryLoopWithStartDelayStillStarts)
{
    AddSoundResource("s");
    auto sound = MakeSound("s");
    sound->SetLoop(true);
    sound->SetStartDelayTimeMin(500);
    sound->SetStartDelayTimeMax(500);
    TAudioHandle channel = manager->PlaySound(sound);
    // Leaving the repeats to the library must not keep the manager from counting down the start
    // delay.
    manager->Update(500);
    EXPECT_EQ(audio.Activity(channel), aa_Playing);
}

// Regression: a sound the library loops, once stopped by name, used to stay in the list for
// ever and answer "active".
TEST_F(SoundManagerTest, LibraryLoopStoppedByNameLeavesTheList)
{
    AddSoundResource("s");
    auto sound = MakeSound("s");
    sound->SetLoop(true);
    TAudioHandle channel = manager->PlaySound(sound);
    manager->StopSound(sound);
    EXPECT_EQ(audio.Activity(channel), aa_Stopped);
    manager->Update(10);
    EXPECT_FALSE(manager->ChannelIsActive(channel));
    EXPECT_EQ(manager->GetSoundObjectCount(), 0);
}

TEST_F(SoundManagerTest, StopSoundFadesEveryChannelOfTheSample)
{
    TAudioHandle sample = AddSoundResource("s");
    auto sound = MakeSound("s");
    TAudioHandle a = manager->PlaySound(sound);
    TAudioHandle b = manager->PlaySound(sound);
    ASSERT_NE(a, b);
    audio.ClearLog();
    // With a fading time each channel gets its own slide; -1 stands for 350.
    sound->SetStopFadingTime(-1);
    manager->StopSound(sound);
    EXPECT_THAT(audio.log, ElementsAre(Line("Slide", a, AUDIO_FadeOut, 350), Line("Slide", b, AUDIO_FadeOut, 350)));

    audio.ClearLog();
    // Without a fade a single StopSample on the sample's handle covers all of its channels.
    sound->SetStopFadingTime(0);
    manager->StopSound(sound);
    EXPECT_THAT(audio.log, ElementsAre(Line("StopSample", sample)));
}

TEST_F(SoundManagerTest, GroupOperationsTouchOnlyStoppableSoundsOfThatScreen)
{
    AddSoundResource("s");
    auto looping = MakeSound("s");
    looping->SetLoop(true);
    looping->SetStoppableByGroup(true);
    auto once = MakeSound("s");  // not stoppable by group
    TAudioHandle loopChannel = manager->PlaySound(looping);
    TAudioHandle onceChannel = manager->PlaySound(once);
    // A sound belongs to the screen that was on top when it was played, so the same definition now
    // yields an object of another group.
    topScreen = "GS_Other";
    TAudioHandle otherChannel = manager->PlaySound(looping);

    manager->PauseSoundsByGroup("GS_Main");
    EXPECT_EQ(audio.Activity(loopChannel), aa_Paused);
    EXPECT_EQ(audio.Activity(onceChannel), aa_Playing);
    EXPECT_EQ(audio.Activity(otherChannel), aa_Playing);
    manager->UnpauseSoundsByGroup("GS_Main");
    EXPECT_EQ(audio.Activity(loopChannel), aa_Playing);

    // An empty name matches no sound, and neither does a name in other letter case, so all three
    // objects remain.
    manager->StopSoundsByGroup("");
    manager->StopSoundsByGroup("gs_main");  // exact case only
    EXPECT_EQ(manager->GetSoundObjectCount(), 3);
    manager->StopSoundsByGroup("GS_Main");
    EXPECT_EQ(audio.Activity(loopChannel), aa_Stopped);
    // The object is gone as soon as the group is stopped, without waiting for an Update.
    EXPECT_FALSE(manager->ChannelIsActive(loopChannel));
    EXPECT_EQ(audio.Activity(onceChannel), aa_Playing);
    EXPECT_TRUE(manager->ChannelIsActive(onceChannel));
    EXPECT_TRUE(manager->ChannelIsActive(otherChannel));
}

TEST_F(SoundManagerTest, StopSoundsStopsEverySampleAndForgetsTheObjects)
{
    TAudioHandle s1 = AddSoundResource("s1");
    TAudioHandle s2 = AddSoundResource("s2");
    AddMusicResource("m");
    // A sound still waiting for its first use is not loaded just to be stopped.
    auto lazy = std::make_shared<TFakeSoundResource>();
    lazy->handle = audio.AddSample(1);
    lazy->SetLoadByDemand(true);
    AddFakeResource(resources, lazy, "lazy");
    manager->PlaySound(MakeSound("s1"));
    audio.ClearLog();
    manager->StopSounds();
    // The manager goes through the sound resources, not its playing sounds: s2 is stopped although
    // it never played, and the music resource is passed over.
    EXPECT_THAT(audio.log, ElementsAre(Line("StopSample", s1), Line("StopSample", s2)));
    EXPECT_EQ(lazy->handleAsks, 0);
    EXPECT_EQ(manager->GetSoundObjectCount(), 0);
}

TEST_F(SoundManagerTest, NothingPlaysWithoutTheLibraryOrTheResource)
{
    AddSoundResource("s");
    AddMusicResource("m");
    // A handle of 0 means that nothing was started; a missing resource and a null definition both
    // end there.
    EXPECT_EQ(manager->PlaySound(MakeSound("missing")), 0u);
    EXPECT_EQ(manager->PlayMusic(MakeMusic("missing")), 0u);
    EXPECT_EQ(manager->PlaySound(nullptr), 0u);

    TFakeAudioLibrary silent;
    silent.initResult = false;
    auto idle = std::make_shared<TSoundManager>(silent);
    idle->Init(resources, nullptr);
    EXPECT_FALSE(idle->InitAudioLibrary());
    EXPECT_EQ(idle->PlaySound(MakeSound("s")), 0u);
    EXPECT_EQ(idle->PlayMusic(MakeMusic("m")), 0u);
    // The setting is remembered even though the library never started, but no call is passed on to
    // it.
    idle->SetSoundEngineActive(false);
    idle->Update(10);
    EXPECT_THAT(silent.log, IsEmpty());
    EXPECT_FALSE(idle->GetSoundEngineActive());
}

TEST_F(SoundManagerTest, SoundEngineActivePausesAndResumesAllOutput)
{
    manager->SetSoundEngineActive(false);
    manager->SetSoundEngineActive(true);
    EXPECT_THAT(audio.log, ElementsAre("Pause", "Start"));
    manager->DoneAudioLibrary();
    EXPECT_FALSE(manager->GetAudioLoaded());
    EXPECT_EQ(audio.log.back(), "Free");
}

} // namespace
