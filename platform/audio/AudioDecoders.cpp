// Sample decoders: RIFF WAVE (integer PCM and 32-bit float) and Ogg Vorbis, read from memory.
#include "platform/audio/AudioInternal.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// Builds the value byte by byte, so neither the host's byte order nor the pointer's alignment
// matters.
std::uint32_t ReadLe32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint16_t ReadLe16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}

// Full scale is 32767 on both sides, so -1.0 gives -32767 and -32768 never comes out; 0.5 gives
// about 16384.
std::int16_t FloatToPcm16(float v)
{
    // NaN would pass through the clamp unchanged and has no meaningful integer value.
    if (!(v == v))  // NaN
        return 0;
    v = std::clamp(v, -1.0f, 1.0f);
    return static_cast<std::int16_t>(std::lrint(v * 32767.0f));
}

constexpr std::uint16_t WAVE_FormatPcm = 1;
constexpr std::uint16_t WAVE_FormatFloat = 3;
constexpr std::uint16_t WAVE_FormatExtensible = 0xFFFE;

// Walks the chunks up to "data" and converts what it holds to 16 bits. The walk ends there, so
// "fmt " must come first. `out` is written only after every check has passed; a failed allocation
// throws and is caught in DecodeWav.
bool DecodeWavUnchecked(const std::uint8_t* data, std::size_t size, TPcmData& out)
{
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return false;
    std::uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    std::uint32_t rate = 0;
    bool haveFormat = false;
    const std::uint8_t* pcm = nullptr;
    std::size_t pcmSize = 0;
    std::size_t pos = 12;
    // An odd last chunk can leave pos one past size; this test then ends the loop before
    // `available` could wrap around.
    while (pos + 8 <= size) {
        const std::uint8_t* chunk = data + pos;
        std::size_t chunkSize = ReadLe32(chunk + 4);
        std::size_t available = size - pos - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16 || chunkSize > available)
                return false;
            format = ReadLe16(chunk + 8);
            channels = ReadLe16(chunk + 10);
            rate = ReadLe32(chunk + 12);
            blockAlign = ReadLe16(chunk + 20);
            bits = ReadLe16(chunk + 22);
            if (format == WAVE_FormatExtensible) {
                // The sub-format is read at byte 24 of the chunk body, which the 16-byte minimum
                // above does not cover.
                if (chunkSize < 40)
                    return false;
                // The sub-format GUID starts with the plain format code.
                format = ReadLe16(chunk + 8 + 24);
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A truncated file keeps what it holds.
            pcm = chunk + 8;
            pcmSize = std::min(chunkSize, available);
            break;
        }
        // Only "data" may be cut short; any other chunk that runs past the end rejects the file.
        if (chunkSize > available)
            return false;
        // Chunks are padded to an even length: a body of 5 bytes advances by 8 + 5 + 1 = 14.
        pos += 8 + chunkSize + (chunkSize & 1);
    }
    if (!haveFormat || !pcm || channels < 1 || channels > 2 || rate < 1000 || rate > 384000)
        return false;
    const bool isFloat = format == WAVE_FormatFloat;
    if (!(format == WAVE_FormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) &&
        !(isFloat && bits == 32))
        return false;
    const std::size_t bytesPerValue = bits / 8;
    // Values must be packed without gaps, because the loop below steps by bytesPerValue alone.
    // This also rules out a zero blockAlign before the division.
    if (blockAlign != bytesPerValue * channels)
        return false;
    // An incomplete last frame is dropped: 10 bytes of 16-bit stereo give 2 frames.
    const std::size_t frames = pcmSize / blockAlign;
    if (frames == 0 || frames * channels > AUDIO_MaxDecodedValues)
        return false;

    std::vector<std::int16_t> samples(frames * channels);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const std::uint8_t* p = pcm + i * bytesPerValue;
        std::int16_t v = 0;
        if (isFloat) {
            float f;
            std::memcpy(&f, p, 4);
            v = FloatToPcm16(f);
        } else if (bits == 8) {
            // 8-bit samples are unsigned with silence at 128: 0 gives -32768, 128 gives 0 and 255
            // gives 32512.
            v = static_cast<std::int16_t>((int(p[0]) - 128) * 256);
        } else {
            // Keep the top 16 bits of wider integer formats.
            const std::uint8_t* top = p + bytesPerValue - 2;
            // For 24 bits this skips the lowest byte, for 32 bits the lowest two, and for 16 bits
            // none.
            v = static_cast<std::int16_t>(ReadLe16(top));
        }
        samples[i] = v;
    }
    out.samples = std::move(samples);
    out.channels = channels;
    out.sampleRate = static_cast<int>(rate);
    out.frameCount = static_cast<std::uint32_t>(frames);
    return true;
}

// The read cursor behind the vorbisfile callbacks. It borrows the caller's bytes, and pos never
// exceeds size, so size - pos cannot wrap around.
struct TMemoryReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
};

// Works like fread: copies whole items only and returns their number, 0 at the end of the data.
std::size_t MemoryRead(void* ptr, std::size_t size, std::size_t count, void* source)
{
    auto* r = static_cast<TMemoryReader*>(source);
    if (size == 0)
        return 0;
    std::size_t items = std::min(count, (r->size - r->pos) / size);
    std::memcpy(ptr, r->data + r->pos, items * size);
    r->pos += items * size;
    return items;
}

int MemorySeek(void* source, ogg_int64_t offset, int whence)
{
    auto* r = static_cast<TMemoryReader*>(source);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(r->pos) : ogg_int64_t(r->size);
    ogg_int64_t target = base + offset;
    // A target equal to size is allowed, since seeking to the end is how a stream's length is
    // found. A refused seek leaves pos as it was.
    if (target < 0 || target > ogg_int64_t(r->size))
        return -1;
    r->pos = static_cast<std::size_t>(target);
    return 0;
}

long MemoryTell(void* source)
{
    return static_cast<long>(static_cast<TMemoryReader*>(source)->pos);
}

// Decodes the stream block by block until it ends, fails or reaches the size limit, keeping what
// came before. It catches its own bad_alloc, because ov_clear must run on every path after a
// successful open.
bool DecodeOggUnchecked(const std::uint8_t* data, std::size_t size, TPcmData& out)
{
    TMemoryReader reader{data, size, 0};
    // No close callback: the memory belongs to the caller.
    ov_callbacks callbacks{MemoryRead, MemorySeek, nullptr, MemoryTell};
    OggVorbis_File file;
    if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0)
        return false;
    bool ok = false;
    try {
        vorbis_info* info = ov_info(&file, -1);
        if (info && info->channels >= 1 && info->channels <= 2 && info->rate >= 1000 && info->rate <= 384000) {
            const int channels = info->channels;
            std::vector<std::int16_t> samples;
            ogg_int64_t total = ov_pcm_total(&file, -1);
            // The total only serves to reserve memory; the loop checks the limit again against
            // what is really decoded.
            if (total > 0 && std::size_t(total) * channels <= AUDIO_MaxDecodedValues)
                samples.reserve(std::size_t(total) * channels);
            int section = 0;
            for (;;) {
                float** pcm = nullptr;
                long frames = ov_read_float(&file, &pcm, 4096, &section);
                // A hole is a gap in the data; decoding goes on after it.
                if (frames == OV_HOLE)
                    continue;
                // 0 is the end of the stream and a negative value an error; both end the loop, and
                // the frames gathered so far still count.
                if (frames <= 0)
                    break;
                // A chained stream that changes its layout ends the sample.
                vorbis_info* link = ov_info(&file, section);
                if (!link || link->channels != channels)
                    break;
                // An overlong stream is cut at the last block that fits, whereas DecodeWav refuses
                // an overlong file.
                if (samples.size() + std::size_t(frames) * channels > AUDIO_MaxDecodedValues)
                    break;
                // vorbisfile delivers one array per channel; this interleaves them into left,
                // right, left, right.
                for (long i = 0; i < frames; ++i)
                    for (int c = 0; c < channels; ++c)
                        samples.push_back(FloatToPcm16(pcm[c][i]));
            }
            if (!samples.empty()) {
                out.frameCount = static_cast<std::uint32_t>(samples.size() / channels);
                out.samples = std::move(samples);
                out.channels = channels;
                out.sampleRate = static_cast<int>(info->rate);
                ok = true;
            }
        }
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    ov_clear(&file);
    return ok;
}

}  // namespace

// Clears `out` first, so a caller reusing the object never sees the previous sample after a
// failure.
bool DecodeWav(const std::uint8_t* data, std::size_t size, TPcmData& out)
{
    out = TPcmData();
    try {
        return data && DecodeWavUnchecked(data, size, out);
    } catch (const std::bad_alloc&) {
        out = TPcmData();
        return false;
    }
}

bool DecodeOggVorbis(const std::uint8_t* data, std::size_t size, TPcmData& out)
{
    out = TPcmData();
    return data && DecodeOggUnchecked(data, size, out);
}

// Anything without the Ogg signature goes to DecodeWav, which checks for its own. The size test
// keeps the four-byte comparison inside the data.
bool DecodeSample(const std::uint8_t* data, std::size_t size, TPcmData& out)
{
    out = TPcmData();
    if (!data || size < 4)
        return false;
    if (std::memcmp(data, "OggS", 4) == 0)
        return DecodeOggVorbis(data, size, out);
    return DecodeWav(data, size, out);
}
