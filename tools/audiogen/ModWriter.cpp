// ProTracker module writer: 31 sample headers, the order list, "M.K." and 4-channel patterns.
#include "tools/audiogen/AudioGen.h"

#include <algorithm>

namespace {

// The high byte goes first, as the module format is big-endian. Bits above the low 16 are lost, so
// callers keep the value within 0 to 65535.
void PutBe16(std::vector<std::uint8_t>& out, int value)
{
    out.push_back(std::uint8_t(value >> 8));
    out.push_back(std::uint8_t(value));
}

// Writes exactly width bytes: longer text is cut with no terminator, shorter text is filled with
// zeros, so the fields after it keep their offsets.
void PutText(std::vector<std::uint8_t>& out, const std::string& text, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i)
        out.push_back(i < text.size() ? std::uint8_t(text[i]) : 0);
}

}  // namespace

std::vector<std::uint8_t> WriteMod(const TModSong& song)
{
    std::vector<std::uint8_t> out;
    PutText(out, song.title, 20);
    for (std::size_t i = 0; i < 31; ++i) {
        TModSample empty;
        const TModSample& s = i < song.samples.size() ? song.samples[i] : empty;
        // Lengths are stored in 16-bit words, so the largest sample is 65535 * 2 = 131070 bytes.
        // An odd last byte is dropped: 7 bytes give 3 words.
        const int words = int(std::min<std::size_t>(s.data.size(), 131070) / 2);
        PutText(out, s.name, 22);
        PutBe16(out, words);
        out.push_back(0);  // finetune
        out.push_back(std::uint8_t(std::clamp(s.volume, 0, 64)));
        if (s.loopLength >= 2) {
            PutBe16(out, s.loopStart / 2);
            PutBe16(out, s.loopLength / 2);
        } else {
            // A loop of one word is the format's mark for a sample that does not repeat.
            PutBe16(out, 0);
            PutBe16(out, 1);
        }
    }
    const std::size_t length = std::clamp<std::size_t>(song.order.size(), 1, 128);
    out.push_back(std::uint8_t(length));
    out.push_back(127);
    // The file holds no pattern count; players derive it from the highest entry of the order
    // table. An order of {0, 2} therefore writes three patterns, the unused pattern 1 included.
    int patternCount = 0;
    for (std::size_t i = 0; i < 128; ++i) {
        const int p = i < song.order.size() ? std::clamp(song.order[i], 0, 127) : 0;
        out.push_back(std::uint8_t(p));
        if (i < song.order.size())
            patternCount = std::max(patternCount, p + 1);
    }
    out.insert(out.end(), {'M', '.', 'K', '.'});
    for (int p = 0; p < patternCount; ++p) {
        // Stands in for a pattern the order names but the song lacks, so the later ones keep their
        // place.
        TModPattern empty;
        const TModPattern& pattern = p < int(song.patterns.size()) ? song.patterns[p] : empty;
        for (const auto& row : pattern.cells)
            for (const TModCell& cell : row) {
                // The sample number is split over bytes one and three. Sample 0x12, period 0x1AC,
                // effect 0xC and parameter 0x20 give 11 AC 2C 20.
                out.push_back(std::uint8_t((cell.sample & 0xF0) | ((cell.period >> 8) & 0x0F)));
                out.push_back(std::uint8_t(cell.period));
                out.push_back(std::uint8_t(((cell.sample & 0x0F) << 4) | (cell.effect & 0x0F)));
                out.push_back(std::uint8_t(cell.param));
            }
    }
    for (std::size_t i = 0; i < 31 && i < song.samples.size(); ++i) {
        const auto& data = song.samples[i].data;
        // Must match the cap and rounding of the header's word count, because sample data is found
        // only by adding up those lengths.
        const std::size_t bytes = std::min<std::size_t>(data.size(), 131070) & ~std::size_t(1);
        for (std::size_t b = 0; b < bytes; ++b)
            out.push_back(std::uint8_t(data[b]));
    }
    return out;
}
