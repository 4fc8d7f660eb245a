// Generated audio for tests and demo data: tones, RIFF WAVE files, Ogg Vorbis streams and
// 4-channel ProTracker modules, all built in memory. No playback here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// frameCount frames of a sine tone, the same value in each of `channels` interleaved channels.
std::vector<float> MakeSine(int frameCount, double frequency, int sampleRate, float amplitude, int channels = 1);

enum TWavEncoding { we_Pcm8, we_Pcm16, we_Pcm24, we_Pcm32, we_Float32 };

// A RIFF WAVE file of interleaved samples in [-1, 1] (clamped). Integer encodings scale by
// 2^(bits-1) and round, so a value k / 32768 survives 16, 24 and 32 bits exactly.
std::vector<std::uint8_t> WriteWav(const std::vector<float>& interleaved, int channels, int sampleRate,
                                   TWavEncoding encoding = we_Pcm16);

// An Ogg Vorbis stream at the given quality (-0.1 .. 1); false when the encoder refuses.
bool EncodeOggVorbis(const std::vector<float>& interleaved, int channels, int sampleRate, float quality,
                     std::vector<std::uint8_t>& out);

// ProTracker module ("M.K.", 4 channels, 64 rows a pattern).
struct TModSample {
    std::string name;
    std::vector<std::int8_t> data;  // even length, at most 131070 bytes
    int volume = 64;                // 0..64
    int loopStart = 0;              // in bytes, even
    int loopLength = 0;             // in bytes, even; 0 = no loop
};

struct TModCell {
    int period = 0;  // Amiga period, 0 = no note (428 is C-2)
    int sample = 0;  // 1-based, 0 = none
    int effect = 0;  // 0..15
    int param = 0;   // 0..255
};

struct TModPattern {
    TModCell cells[64][4];  // [row][channel]
};

struct TModSong {
    std::string title;
    std::vector<TModSample> samples;    // at most 31
    std::vector<TModPattern> patterns;  // at most 128
    std::vector<int> order;             // pattern indices, 1..128 entries
};

std::vector<std::uint8_t> WriteMod(const TModSong& song);
