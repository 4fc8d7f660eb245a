// Tones and RIFF WAVE files.
#include "tools/audiogen/AudioGen.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

// The phase comes from the frame index instead of a running sum, so rounding errors do not build
// up over a long tone. All channels get the same value; a count or rate of zero or less gives an
// empty result.
std::vector<float> MakeSine(int frameCount, double frequency, int sampleRate, float amplitude, int channels)
{
    std::vector<float> out;
    if (frameCount <= 0 || channels <= 0 || sampleRate <= 0)
        return out;
    out.reserve(std::size_t(frameCount) * channels);
    for (int i = 0; i < frameCount; ++i) {
        float v = amplitude * float(std::sin(2.0 * std::numbers::pi * frequency * i / sampleRate));
        for (int c = 0; c < channels; ++c)
            out.push_back(v);
    }
    return out;
}

namespace {

// Low byte first, keeping only the lowest bytes asked for; a negative sample cut to 24 bits stays
// correct in two's complement.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(std::uint8_t(value >> (8 * i)));
}

void PutTag(std::vector<std::uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(tag[i]));
}

}  // namespace

std::vector<std::uint8_t> WriteWav(const std::vector<float>& interleaved, int channels, int sampleRate,
                                   TWavEncoding encoding)
{
    // Indexed by the encoding's value, so the order must follow TWavEncoding.
    static const int kBits[] = {8, 16, 24, 32, 32};
    const int bits = kBits[encoding];
    const int bytesPerValue = bits / 8;
    const std::uint32_t dataSize = std::uint32_t(interleaved.size() * bytesPerValue);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataSize + 1);
    PutTag(out, "RIFF");
    // The RIFF size counts everything after its own field, the pad byte included, while the data
    // size leaves the pad out: 3 data bytes give 40 here and 3 there.
    PutLe(out, 36 + dataSize + (dataSize & 1), 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLe(out, 16, 4);
    // Format tag 3 is IEEE float, 1 is integer PCM.
    PutLe(out, encoding == we_Float32 ? 3 : 1, 2);
    PutLe(out, std::uint32_t(channels), 2);
    PutLe(out, std::uint32_t(sampleRate), 4);
    PutLe(out, std::uint32_t(sampleRate * channels * bytesPerValue), 4);
    PutLe(out, std::uint32_t(channels * bytesPerValue), 2);
    PutLe(out, std::uint32_t(bits), 2);
    PutTag(out, "data");
    PutLe(out, dataSize, 4);
    for (float v : interleaved) {
        // Float output is limited too, not just the integer forms.
        v = std::clamp(v, -1.0f, 1.0f);
        if (encoding == we_Float32) {
            std::uint32_t word;
            std::memcpy(&word, &v, 4);
            PutLe(out, word, 4);
            continue;
        }
        // Full scale at 16 bits is 32768: 0.5 becomes 16384 and -1.0 becomes -32768, but 1.0 would
        // give 32768, one too many, and is held at 32767.
        const double full = std::ldexp(1.0, bits - 1);
        const std::int64_t q = std::clamp<std::int64_t>(std::llround(v * full), -std::int64_t(full), std::int64_t(full) - 1);
        // WAVE stores 8-bit samples unsigned with silence at 128, so -128..127 moves to 0..255.
        if (encoding == we_Pcm8)
            out.push_back(std::uint8_t(q + 128));
        else
            PutLe(out, std::uint32_t(q), bytesPerValue);
    }
    // RIFF chunks are padded to an even length.
    if (dataSize & 1)
        out.push_back(0);
    return out;
}
