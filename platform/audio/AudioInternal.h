// Internals shared by the mixer's files: decoded sample data and the tracker-module player.
// Not for use outside platform/audio.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Decoded sample data: interleaved 16-bit frames, one or two channels.
struct TPcmData {
    std::vector<std::int16_t> samples;
    int channels = 0;
    int sampleRate = 0;
    std::uint32_t frameCount = 0;
};

// Upper bound for decoded data (values, not frames): about 50 minutes of 44.1 kHz stereo.
constexpr std::size_t AUDIO_MaxDecodedValues = std::size_t(1) << 28;

// False on malformed, truncated or unsupported input; `out` is then left empty. Never throw.
bool DecodeWav(const std::uint8_t* data, std::size_t size, TPcmData& out);
bool DecodeOggVorbis(const std::uint8_t* data, std::size_t size, TPcmData& out);
// Picks the decoder by the data's signature.
bool DecodeSample(const std::uint8_t* data, std::size_t size, TPcmData& out);

// A tracker module (MO3, IT, XM, S3M, MOD, ...) rendered to stereo float frames.
class TTrackerModule {
public:
    // Empty when the data is not a module the player understands.
    static std::unique_ptr<TTrackerModule> Load(const void* data, std::size_t size, bool ramping);
    ~TTrackerModule();
    TTrackerModule(const TTrackerModule&) = delete;
    TTrackerModule& operator=(const TTrackerModule&) = delete;

    void SetLooping(bool loop);
    void Rewind();
    // Frames written; fewer than asked once the song has ended.
    int Read(int sampleRate, float* stereoFrames, int frameCount);

private:
    struct Impl;
    explicit TTrackerModule(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};
