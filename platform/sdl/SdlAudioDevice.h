// The SDL2 output device: opens the default output as stereo float and pulls from the source
// on SDL's audio thread. SDL's own "dummy" driver counts as no device, so the game runs silent.
#pragma once

#include "platform/audio/AudioDevice.h"

#include <cstdint>

class TSdlAudioDevice final : public IAudioDevice {
public:
    ~TSdlAudioDevice() override;
    bool Open(int sampleRate, IAudioSource& source) override;
    void Close() override;
    void SetPaused(bool paused) override;

private:
    static void Callback(void* user, std::uint8_t* stream, int length);

    IAudioSource* m_source = nullptr;
    std::uint32_t m_device = 0;  // SDL_AudioDeviceID
};
