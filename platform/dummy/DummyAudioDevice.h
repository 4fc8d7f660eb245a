// An output device without sound card or thread: the caller moves audio forward with Pull,
// so tests and headless runs render exactly the frames they ask for. Made with `opens` false it
// stands for a machine without sound: it never opens and the game runs silent.
#pragma once

#include "platform/audio/AudioDevice.h"

class TDummyAudioDevice final : public IAudioDevice {
public:
    explicit TDummyAudioDevice(bool opens = true) : m_opens(opens) {}

    bool Open(int sampleRate, IAudioSource& source) override;
    void Close() override;
    void SetPaused(bool paused) override { m_paused = paused; }

    // Renders frameCount stereo frames from the source; silence while closed.
    void Pull(float* stereoFrames, int frameCount);
    bool IsOpen() const { return m_source != nullptr; }
    bool IsPaused() const { return m_paused; }
    int SampleRate() const { return m_sampleRate; }

private:
    bool m_opens;
    IAudioSource* m_source = nullptr;
    int m_sampleRate = 0;
    bool m_paused = false;
};
