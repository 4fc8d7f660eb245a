// The audio calls of the sound manager and of the engine's sample and music loaders, behind one
// interface so that tests can record them. TMixerAudioLibrary plays through our mixer.
#pragma once

#include "platform/audio/AudioMixer.h"

#include <cstddef>
#include <vector>

class IAudioLibrary {
public:
    virtual ~IAudioLibrary() = default;

    // False: no output device, the game runs silent.
    virtual bool Init() = 0;
    virtual void Free() = 0;
    // Resume or pause all output.
    virtual bool Start() = 0;
    virtual bool Pause() = 0;

    virtual TAudioHandle LoadSample(const void* data, std::size_t size, int maxPlaybacks, bool loop) = 0;
    virtual bool FreeSample(TAudioHandle sample) = 0;
    // A channel of the sample; a channel or a music is returned unchanged; 0 when none.
    virtual TAudioHandle GetSampleChannel(TAudioHandle sample) = 0;
    virtual bool GetSampleInfo(TAudioHandle sample, TAudioSampleInfo& info) = 0;
    virtual std::vector<TAudioHandle> GetSampleChannels(TAudioHandle sample) = 0;
    // Every channel of a sample, or the one channel or music given.
    virtual bool StopSample(TAudioHandle handle) = 0;

    virtual TAudioHandle LoadMusic(const void* data, std::size_t size, bool loop, bool ramping) = 0;
    virtual bool FreeMusic(TAudioHandle music) = 0;

    virtual bool PlayChannel(TAudioHandle channel, bool restart) = 0;
    virtual bool StopChannel(TAudioHandle channel) = 0;
    virtual bool PauseChannel(TAudioHandle channel) = 0;
    virtual TAudioActivity GetChannelActivity(TAudioHandle channel) = 0;
    // Volume 0..100; pan -100..100 or AUDIO_KeepPan.
    virtual bool SetChannelAttributes(TAudioHandle channel, int volume, int pan) = 0;
    // Target volume or AUDIO_FadeOut (fade to silence, then stop).
    virtual bool SlideChannelVolume(TAudioHandle channel, int volume, int timeMs) = 0;
    virtual bool SetChannelLoop(TAudioHandle channel, bool loop) = 0;
};

// The audio library over our mixer and an output device, which must outlive it.
class TMixerAudioLibrary final : public IAudioLibrary {
public:
    explicit TMixerAudioLibrary(IAudioDevice& device) : m_mixer(device) {}

    TAudioMixer& Mixer() { return m_mixer; }

    bool Init() override { return m_mixer.Init(); }
    void Free() override { m_mixer.Free(); }
    bool Start() override { return m_mixer.Start(); }
    bool Pause() override { return m_mixer.Pause(); }
    TAudioHandle LoadSample(const void* data, std::size_t size, int maxPlaybacks, bool loop) override
    {
        return m_mixer.LoadSample(data, size, maxPlaybacks, loop);
    }
    bool FreeSample(TAudioHandle sample) override { return m_mixer.FreeSample(sample); }
    TAudioHandle GetSampleChannel(TAudioHandle sample) override { return m_mixer.GetSampleChannel(sample); }
    bool GetSampleInfo(TAudioHandle sample, TAudioSampleInfo& info) override
    {
        return m_mixer.GetSampleInfo(sample, info);
    }
    std::vector<TAudioHandle> GetSampleChannels(TAudioHandle sample) override
    {
        return m_mixer.GetSampleChannels(sample);
    }
    bool StopSample(TAudioHandle handle) override { return m_mixer.StopSample(handle); }
    TAudioHandle LoadMusic(const void* data, std::size_t size, bool loop, bool ramping) override
    {
        return m_mixer.LoadMusic(data, size, loop, ramping);
    }
    bool FreeMusic(TAudioHandle music) override { return m_mixer.FreeMusic(music); }
    bool PlayChannel(TAudioHandle channel, bool restart) override { return m_mixer.PlayChannel(channel, restart); }
    bool StopChannel(TAudioHandle channel) override { return m_mixer.StopChannel(channel); }
    bool PauseChannel(TAudioHandle channel) override { return m_mixer.PauseChannel(channel); }
    TAudioActivity GetChannelActivity(TAudioHandle channel) override { return m_mixer.GetChannelActivity(channel); }
    bool SetChannelAttributes(TAudioHandle channel, int volume, int pan) override
    {
        return m_mixer.SetChannelAttributes(channel, volume, pan);
    }
    bool SlideChannelVolume(TAudioHandle channel, int volume, int timeMs) override
    {
        return m_mixer.SlideChannelVolume(channel, volume, timeMs);
    }
    bool SetChannelLoop(TAudioHandle channel, bool loop) override { return m_mixer.SetChannelLoop(channel, loop); }

private:
    TAudioMixer m_mixer;
};
