// Our audio layer: samples (WAV, Ogg Vorbis) and tracker music loaded from memory, played on
// channels addressed by 32-bit handles, mixed into stereo float frames for an output device.
// Leaves out frequency changes, effects, 3D positions and recording.
#pragma once

#include "platform/audio/AudioDevice.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

// 0 is never a valid handle. A handle carries a generation: once its sample or music is freed,
// or its channel is handed to another playback, every call with it does nothing.
using TAudioHandle = std::uint32_t;

enum TAudioActivity { aa_Stopped = 0, aa_Playing = 1, aa_Paused = 3 };

constexpr int AUDIO_SampleRate = 44100;
// Pan argument that leaves the pan as it is.
constexpr int AUDIO_KeepPan = -101;
// Slide target that fades the channel out, then stops it.
constexpr int AUDIO_FadeOut = -2;

struct TAudioSampleInfo {
    int maxPlaybacks = 0;
    bool loop = false;
    std::uint32_t frameCount = 0;
    int sampleRate = 0;
    int channels = 0;
};

// Thread-safe: every call takes the mixer lock, as does Render on the device's thread.
// Before Init succeeds and after Free every call does nothing and returns 0, false or empty.
class TAudioMixer final : public IAudioSource {
public:
    // The device must outlive the mixer.
    explicit TAudioMixer(IAudioDevice& device);
    ~TAudioMixer();
    TAudioMixer(const TAudioMixer&) = delete;
    TAudioMixer& operator=(const TAudioMixer&) = delete;

    // Opens the output device at AUDIO_SampleRate and starts the output; false: no device, run silent.
    bool Init();
    // Closes the device and frees every sample and music.
    void Free();
    // Resume or pause all output.
    bool Start();
    bool Pause();

    // A WAV or Ogg Vorbis sample; 0 when the data is not understood. maxPlaybacks below 1 counts as 1.
    TAudioHandle LoadSample(const void* data, std::size_t size, int maxPlaybacks, bool loop);
    // Frees the sample and ends its channels.
    bool FreeSample(TAudioHandle sample);
    // A channel of the sample: a stopped one is reused, else a new one is made below the maximum,
    // else the oldest playing one is taken over. Given a channel or a music, returns it unchanged.
    TAudioHandle GetSampleChannel(TAudioHandle sample);
    bool GetSampleInfo(TAudioHandle sample, TAudioSampleInfo& info);
    // The sample's channels, in any state.
    std::vector<TAudioHandle> GetSampleChannels(TAudioHandle sample);
    // Stops every channel of the sample; given a channel or a music, stops that one.
    bool StopSample(TAudioHandle handle);

    // A tracker module; the handle is also a channel. 0 when the data is not a module.
    TAudioHandle LoadMusic(const void* data, std::size_t size, bool loop, bool ramping);
    bool FreeMusic(TAudioHandle music);

    // Channel operations take a sample channel or a music.
    // restart: from the start; otherwise resume where it stopped or was paused.
    bool PlayChannel(TAudioHandle channel, bool restart);
    bool StopChannel(TAudioHandle channel);
    bool PauseChannel(TAudioHandle channel);
    TAudioActivity GetChannelActivity(TAudioHandle channel);
    // Volume 0..100, pan -100 (left) .. 100 (right) or AUDIO_KeepPan; values out of range are clamped.
    // Cancels a volume slide, but a fade-out goes on from the new volume.
    bool SetChannelAttributes(TAudioHandle channel, int volume, int pan);
    // Moves the volume linearly to the target over timeMs while the channel plays.
    // AUDIO_FadeOut slides to 0 and stops the channel; a channel not playing stops at once.
    bool SlideChannelVolume(TAudioHandle channel, int volume, int timeMs);
    bool SetChannelLoop(TAudioHandle channel, bool loop);

    // IAudioSource: called by the device, or by tests through the dummy device.
    void Render(float* stereoFrames, int frameCount) override;

private:
    struct TVoice;
    struct TSampleSlot;
    struct TChannelSlot;
    struct TMusicSlot;

    TSampleSlot* FindSampleLocked(TAudioHandle handle);
    TChannelSlot* FindChannelLocked(TAudioHandle handle);
    TMusicSlot* FindMusicLocked(TAudioHandle handle);
    TVoice* FindVoiceLocked(TAudioHandle handle);
    void ReleaseChannelLocked(std::uint32_t index);
    void MixChannelLocked(TChannelSlot& channel, float* out, int frameCount);
    void MixMusicLocked(TMusicSlot& music, float* out, int frameCount);

    IAudioDevice& m_device;
    std::mutex m_mutex;
    bool m_initialised = false;
    bool m_outputPaused = false;
    std::uint64_t m_stamp = 0;
    std::vector<TSampleSlot> m_samples;
    std::vector<TChannelSlot> m_channels;
    std::vector<TMusicSlot> m_musics;
    std::vector<float> m_scratch;
};
