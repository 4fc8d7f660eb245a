// The sound manager over the real mixer and the dummy output device, with generated audio.
#include "engine/SoundManager.h"

#include "FakeSoundResources.h"
#include "platform/dummy/DummyAudioDevice.h"
#include "tools/audiogen/AudioGen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Runs a real manager and mixer with no sound hardware. Audio moves on only when Render pulls
// frames from the device, and the manager takes finished channels off its list in Update, so each
// test drives both by hand and in that order.
class SoundManagerMixer : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager->Init(resources, [] { return std::string("GS_Main"); });
        // The library is brought up before the sample is loaded through it below.
        ASSERT_TRUE(manager->InitAudioLibrary());
        manager->ChangeSoundVolume(TVariant(std::int32_t(100)));
        // 0.1 s of a 440 Hz tone.
        std::vector<std::uint8_t> wav = WriteWav(MakeSine(4410, 440.0, AUDIO_SampleRate, 0.5f), 1, AUDIO_SampleRate);
        auto resource = std::make_shared<TFakeSoundResource>();
        resource->handle = audio.LoadSample(wav.data(), wav.size(), 2, false);
        ASSERT_NE(resource->handle, 0u);
        resources->items.Add(resource, false, "tone");
    }
    void TearDown() override { manager->DoneAudioLibrary(); }

    // The loudest output over the next `frames` frames.
    float Render(int frames)
    {
        // Two floats for each frame, one per stereo channel.
        std::vector<float> buffer(std::size_t(frames) * 2);
        device.Pull(buffer.data(), frames);
        float peak = 0;
        for (float v : buffer)
            peak = std::max(peak, std::fabs(v));
        return peak;
    }
    static std::shared_ptr<TSound> Tone(bool loop)
    {
        auto sound = TAbstractObject::Create<TSound>();
        sound->SetSoundResourceName("tone");
        sound->SetVolume(-1);
        sound->SetPan(-101);
        sound->SetLoop(loop);
        return sound;
    }

    // The order of these members matters: the mixer is built on the device and the manager on the
    // mixer, and destruction runs in reverse, so each one outlives what uses it.
    TDummyAudioDevice device;
    TMixerAudioLibrary audio{device};
    std::shared_ptr<TFakeResources> resources = std::make_shared<TFakeResources>();
    std::shared_ptr<TSoundManager> manager = std::make_shared<TSoundManager>(audio);
};

TEST_F(SoundManagerMixer, SoundPlaysThenLeavesTheList)
{
    TAudioHandle channel = manager->PlaySound(Tone(false));
    ASSERT_NE(channel, 0u);
    EXPECT_GT(Render(2000), 0.1f);
    // The tone is 4410 frames long; 2000 were pulled above, and these 4000 go past its end.
    Render(4000);
    manager->Update(100);
    // Only after the Update does the finished channel count as inactive and leave the list.
    EXPECT_FALSE(manager->ChannelIsActive(channel));
    EXPECT_EQ(manager->GetSoundObjectCount(), 0);
    EXPECT_EQ(Render(1000), 0.0f);
}

// Regression: a sound the mixer loops by itself, once stopped by name, stayed listed and
// "active" for ever.
TEST_F(SoundManagerMixer, LoopedSoundStoppedByNameLeavesTheList)
{
    auto sound = Tone(true);
    TAudioHandle channel = manager->PlaySound(sound);
    Render(10000);  // well past the sample's end
    manager->Update(250);
    EXPECT_TRUE(manager->ChannelIsActive(channel));
    // More than two sample lengths have been pulled by now, so sound at this point can only come
    // from the loop.
    EXPECT_GT(Render(1000), 0.1f);

    // Stops by the definition, not by the channel handle that PlaySound returned.
    manager->StopSound(sound);
    manager->Update(10);
    EXPECT_FALSE(manager->ChannelIsActive(channel));
    EXPECT_EQ(manager->GetSoundObjectCount(), 0);
    EXPECT_EQ(Render(1000), 0.0f);
}

TEST_F(SoundManagerMixer, LoopedSoundFadedOutByNameLeavesTheListOnceSilent)
{
    auto sound = Tone(true);
    sound->SetStopFadingTime(100);
    TAudioHandle channel = manager->PlaySound(sound);
    manager->StopSound(sound);
    manager->Update(10);
    // StopSound has only begun the fade, and no frames have been pulled since, so the channel must
    // stay listed.
    EXPECT_TRUE(manager->ChannelIsActive(channel));  // still fading
    // A fifth of a second, 8820 frames at 44100 per second, is enough for the fade to reach
    // silence; the next Update can then drop the channel.
    Render(AUDIO_SampleRate / 5);
    manager->Update(10);
    EXPECT_FALSE(manager->ChannelIsActive(channel));
}

} // namespace
