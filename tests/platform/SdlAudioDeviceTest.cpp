#include "platform/audio/AudioMixer.h"
#include "platform/sdl/SdlAudioDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>

// SDL's dummy driver plays into nothing: the mixer reports no device and every call stays a no-op.
TEST(SdlAudioDevice, DummyDriverMeansRunningSilent)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TSdlAudioDevice device;
    TAudioMixer mixer(device);
    EXPECT_FALSE(mixer.Init());
    const std::uint8_t bytes[64] = {};
    EXPECT_EQ(mixer.LoadSample(bytes, sizeof bytes, 1, false), 0u);
    EXPECT_FALSE(mixer.Start());
    mixer.Free();
}
