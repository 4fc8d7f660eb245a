/*
 * Checks the row routines that copy and fill pixels, the surfaces that draw through them, and the
 * bilinear blend of four pixels. Tables of hand-worked pixels pin the blending rules at each
 * supported processor level; random rows and full sweeps of channel values then compare the faster
 * levels with the scalar one. The tables matter because the comparisons alone would pass if all
 * levels shared the same mistake. The surface tests switch the shared active level through a scope
 * guard, and they follow when a picture's premixed planes are built, kept and dropped. Random
 * input comes from fixed seeds, so adding or removing a draw changes all the input after it.
 */
#include "engine/Blend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/Surface.h"
#include "foundation/core/Diagnostics.h"
#include "tests/foundation/EnvVar.h"

namespace {

// Pixels are written 0xAARRGGBB.
struct TCopyCase {
    // Becomes the end of the test's name, so it must be unique within the table and hold letters,
    // digits and underscores only.
    const char* name;
    TCopyLineKind kind;
    std::uint32_t src, dst;
    // An overall weight on top of the source alpha, used by the kinds with a transparency level.
    // The products are truncated one after the other: alpha 255 at level 128 gives 255 x 128 >> 8
    // = 127, and white over black then gives 255 x 127 >> 8 = 126, or 7E.
    std::uint8_t level;
    // Tells whether the destination's alpha byte has a meaning. When it is false the kinds differ:
    // the plain alpha copy writes 255, the screen copy and the alpha copy with a level leave the
    // byte as it was, and the max-opaque copy stores the source's alpha.
    bool dstAlpha;
    std::uint32_t want;
};

// Products are shifted right by 8, not divided by 255, so white at alpha 0x80 over black is 255 x
// 128 >> 8 = 127, or 7F. The screen copy scales twice: 255 x 255 >> 8 = 254, then 255 x 254 >> 8 =
// 253, or FD. The two max-opaque cases sit on either side of the limit: source alpha 200 becomes
// 200 x 255 >> 8 = 199, which replaces a destination alpha of 199 but not one of 200.
constexpr TCopyCase kCopyCases[] = {
    {"AlphaHalfWhiteOverBlack", cl_AlphaChannel, 0x80FFFFFF, 0xFF000000, 255, true, 0xFF7F7F7F},
    {"AlphaOntoClearDestStoresSource", cl_AlphaChannel, 0x0A112233, 0x00FFFFFF, 255, true, 0x0A112233},
    {"AlphaClearSourceNoDestAlphaForcesOpaque", cl_AlphaChannel, 0x00FFFFFF, 0x00102030, 255, false, 0xFF102030},
    {"AlphaClearSourceKeepsDest", cl_AlphaChannel, 0x00FFFFFF, 0x40102030, 255, true, 0x40102030},
    {"AlphaLevelWeightsByLevel", cl_AlphaChannelAndTransparencyLevel, 0xFFFFFFFF, 0xFF000000, 128, true,
     0xFF7E7E7E},
    {"AlphaLevelZeroWeightLeavesClearDest", cl_AlphaChannelAndTransparencyLevel, 0xFFFFFFFF, 0x00000000, 1, true,
     0x00000000},
    {"AlphaLevelOntoClearDestStoresSourceAlpha", cl_AlphaChannelAndTransparencyLevel, 0x80123456, 0x00000000, 200,
     true, 0x80123456},
    {"AlphaLevelNoDestAlphaKeepsAlpha", cl_AlphaChannelAndTransparencyLevel, 0xFFFFFFFF, 0x10000000, 128, false,
     0x107E7E7E},
    {"LevelSetsDestAlpha", cl_TransparencyLevel, 0x00FFFFFF, 0x80000000, 64, true, 0x403F3F3F},
    {"LevelOntoClearDestStoresSource", cl_TransparencyLevel, 0x00FFFFFF, 0x00000000, 64, true, 0x00FFFFFF},
    {"ScreenWhiteOverBlack", cl_Screen, 0xFFFFFFFF, 0xFF000000, 255, true, 0xFEFDFDFD},
    {"ScreenWhiteOverWhite", cl_Screen, 0xFFFFFFFF, 0xFFFFFFFF, 255, true, 0xFEFFFFFF},
    {"ScreenNoDestAlphaKeepsAlpha", cl_Screen, 0xFFFFFFFF, 0x33000000, 255, false, 0x33FDFDFD},
    {"ScreenClearSourceSkipped", cl_Screen, 0x00FFFFFF, 0xFF000000, 255, true, 0xFF000000},
    {"OverlayDarkAndLightBranches", cl_Overlay, 0xFF0064C8, 0xFF00C864, 255, true, 0x0100BB9B},
    {"OverlayNoDestAlpha", cl_Overlay, 0xFF0064C8, 0xFF00C864, 255, false, 0xFF00BB9B},
    // 127 over 100 moves by trunc(-254 / 256) = 0, not by floor = -1.
    {"LinearLightTruncatesAndSaturates", cl_LinearLight, 0xFF00FF7F, 0x80646464, 255, true, 0xFE00FF64},
    {"AdditionSaturates", cl_Addition, 0x80FF6400, 0x40C80A05, 255, true, 0x9FFF3B05},
    {"AdditionClearSourceSkipped", cl_Addition, 0x00FFFFFF, 0x40C80A05, 255, true, 0x40C80A05},
    {"MaxOpaqueReplacesEqualAlpha", cl_MaxOpaque, 0xC8112233, 0xC7FFFFFF, 255, true, 0xC7112233},
    {"MaxOpaqueKeepsHigherAlpha", cl_MaxOpaque, 0xC8112233, 0xC8FFFFFF, 255, true, 0xC8FFFFFF},
    {"MaxOpaqueNoDestAlphaStoresWhole", cl_MaxOpaque, 0xC8112233, 0x00FFFFFF, 255, false, 0xC8112233},
};

class BlendCopyLine : public testing::TestWithParam<TCopyCase> {};

TEST_P(BlendCopyLine, GivesHandCheckedPixel)
{
    const TCopyCase& c = GetParam();
    // Only the levels that this processor supports are run, since the instructions of a higher one
    // would stop the program.
    for (TCpuLevel level : SupportedCpuLevels()) {
        // Wide rows reach the vector bodies; the last pixel is the one checked in the tail.
        std::vector<TRGBQuad> src(9, ColorFromARGB(c.src)), dst(9, ColorFromARGB(c.dst));
        GetCopyLine(level, c.kind)(src.data(), dst.data(), 9, c.level, c.dstAlpha);
        // All nine pixels start alike, so the wide part of the row and its tail must both arrive
        // at the one expected value.
        for (const TRGBQuad& p : dst)
            ASSERT_EQ(ColorToARGB(p), c.want) << std::hex << CpuLevelName(level) << " src=" << c.src
                                              << " dst=" << c.dst;
    }
}

INSTANTIATE_TEST_SUITE_P(Pixels, BlendCopyLine, testing::ValuesIn(kCopyCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct TFillCase {
    const char* name;
    TFillLineKind kind;
    std::uint32_t color;
    // The alpha of the mask pixel. It weights the fill in the kinds that use a mask, while the
    // fast and the plain level fills are listed with 0 and still store or blend the colour.
    std::uint8_t mask;
    std::uint32_t dst;
    std::uint8_t level;
    bool dstAlpha;
    std::uint32_t want;
};

// The plain level fill rounds where the copy truncates: white over black at level 128 gives 128
// here and 127 with an alpha mask of 128. The addition case has the weight (255 x (255 x 255 >>
// 8)) >> 8 = 253, so green becomes 10 + (100 x 253 >> 8) = 10 + 98 = 108, or 6C, and red saturates
// at FF.
constexpr TFillCase kFillCases[] = {
    {"FastForcesOpaque", fl_Fast, 0x40112233, 0, 0x00000000, 255, false, 0xFF112233},
    {"FastKeepsColourAlpha", fl_Fast, 0x40112233, 0, 0x00000000, 255, true, 0x40112233},
    {"LevelRoundsUp", fl_TransparencyLevel, 0x80FFFFFF, 0, 0xFF000000, 128, true, 0xFF808080},
    {"LevelOntoClearDestTakesLevelAlpha", fl_TransparencyLevel, 0x80FFFFFF, 0, 0x00000000, 128, true, 0x80FFFFFF},
    {"AlphaFullMaskStoresColour", fl_AlphaChannel, 0x40112233, 255, 0xFF000000, 255, true, 0x40112233},
    {"AlphaFullMaskNoDestAlpha", fl_AlphaChannel, 0x40112233, 255, 0x00000000, 255, false, 0xFF112233},
    {"AlphaHalfMask", fl_AlphaChannel, 0xFFFFFFFF, 128, 0xFF000000, 255, true, 0xFF7F7F7F},
    {"AlphaHalfMaskOntoClearDest", fl_AlphaChannel, 0xFFFFFFFF, 128, 0x00000000, 255, true, 0x80FFFFFF},
    {"AlphaClearMaskNoDestAlpha", fl_AlphaChannel, 0xFFFFFFFF, 0, 0x00123456, 255, false, 0xFF123456},
    {"AlphaLevel", fl_AlphaChannelAndTransparencyLevel, 0xFFFFFFFF, 255, 0xFF000000, 128, true, 0xFF7E7E7E},
    {"AlphaLevelOntoClearDest", fl_AlphaChannelAndTransparencyLevel, 0xFFFFFFFF, 255, 0x00000000, 128, true,
     0x7FFFFFFF},
    // Weight (255 × ((128 × 255) >> 8)) >> 8 = 126.
    {"ScreenWeightsByColourAlpha", fl_Screen, 0x80FFFFFF, 255, 0xFF000000, 255, true, 0xFE7D7D7D},
    {"ScreenClearMaskSkipped", fl_Screen, 0xFFFFFFFF, 0, 0xFF000000, 255, true, 0xFF000000},
    {"AdditionFill", fl_Addition, 0xFFFF6400, 255, 0x40C80A05, 255, true, 0xFDFF6C05},
    {"MaxOpaqueFillIgnoresColourAlpha", fl_MaxOpaque, 0x00112233, 255, 0xFEFFFFFF, 255, true, 0xFE112233},
    {"MaxOpaqueFillClearMaskOverClearDest", fl_MaxOpaque, 0x80112233, 0, 0x00FFFFFF, 255, true, 0x00112233},
};

class BlendFillLine : public testing::TestWithParam<TFillCase> {};

TEST_P(BlendFillLine, GivesHandCheckedPixel)
{
    const TFillCase& c = GetParam();
    for (TCpuLevel level : SupportedCpuLevels()) {
        // The colour channels of the mask stay 0 and its alpha alone is set, so an expected colour
        // can come only from the fill colour and the destination.
        TRGBQuad maskPixel{};
        maskPixel.rgbAlpha = c.mask;
        std::vector<TRGBQuad> mask(9, maskPixel), dst(9, ColorFromARGB(c.dst));
        GetFillLine(level, c.kind)(ColorFromARGB(c.color), mask.data(), dst.data(), 9, c.level, c.dstAlpha);
        for (const TRGBQuad& p : dst)
            ASSERT_EQ(ColorToARGB(p), c.want) << std::hex << CpuLevelName(level) << " color=" << c.color
                                              << " dst=" << c.dst;
    }
}

INSTANTIATE_TEST_SUITE_P(Pixels, BlendFillLine, testing::ValuesIn(kFillCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Alpha biased to 0 and 255, where the rules branch.
std::vector<TRGBQuad> RandomPixels(std::mt19937& rng, int count)
{
    std::vector<TRGBQuad> pixels(static_cast<std::size_t>(count));
    for (TRGBQuad& p : pixels) {
        p = ColorFromARGB(static_cast<std::uint32_t>(rng()));
        // A quarter of the pixels become fully clear and a quarter fully opaque; the rest keep
        // their random alpha. Each pixel uses two draws whichever case is picked.
        const unsigned pick = rng() % 4;
        if (pick == 0)
            p.rgbAlpha = 0;
        else if (pick == 1)
            p.rgbAlpha = 255;
    }
    return pixels;
}

std::string Hex(const std::vector<TRGBQuad>& pixels)
{
    std::string text;
    // Eight digits, a space and the closing zero take 10 of the 12 bytes.
    char buffer[12];
    for (const TRGBQuad& p : pixels) {
        std::snprintf(buffer, sizeof buffer, "%08X ", ColorToARGB(p));
        text += buffer;
    }
    return text;
}

TEST(BlendFastPath, MatchesScalarForEveryKindWidthAndOffset)
{
    std::mt19937 rng(12345);  // fixed: a failure reproduces
    for (TCpuLevel level : SupportedCpuLevels())
        for (int kind = 0; kind < cl_Count; ++kind)
            for (int transparency : {1, 77, 128, 254, 255})
                for (bool dstAlpha : {false, true})
                    for (int width = 0; width <= 70; ++width)  // every vector and tail length
                        for (int offset : {0, 1, 3}) {         // aligned and unaligned rows
                            // The rows are longer by the offset and drawing starts after it, so
                            // the pixels in front are compared too and must stay untouched.
                            const auto src = RandomPixels(rng, width + offset);
                            // Both rows start from the same random destination, because got is
                            // copied from want before either is drawn on.
                            auto want = RandomPixels(rng, width + offset), got = want;
                            const auto t = static_cast<std::uint8_t>(transparency);
                            const auto k = static_cast<TCopyLineKind>(kind);
                            GetCopyLine(TCpuLevel::Scalar, k)(src.data() + offset, want.data() + offset, width, t,
                                                              dstAlpha);
                            GetCopyLine(level, k)(src.data() + offset, got.data() + offset, width, t, dstAlpha);
                            // A failure prints the source and both results in full, so that the
                            // pixel at fault can be worked through by hand.
                            ASSERT_EQ(got, want) << CpuLevelName(level) << " kind=" << kind << " L=" << transparency
                                                 << " dstAlpha=" << dstAlpha << " w=" << width << " off=" << offset
                                                 << "\nsrc  " << Hex(src) << "\nwant " << Hex(want) << "\ngot  "
                                                 << Hex(got);
                        }
}

// The counterpart of the copy test for fills. It starts the levels at 0 instead of 1 and varies
// the width but not the offset.
TEST(BlendFastPath, FillsMatchScalarForEveryKindAndWidth)
{
    std::mt19937 rng(54321);
    for (TCpuLevel level : SupportedCpuLevels())
        for (int kind = 0; kind < fl_Count; ++kind)
            for (int transparency : {0, 1, 128, 254, 255})
                for (bool dstAlpha : {false, true})
                    for (int width = 0; width <= 70; ++width) {
                        // At width 0 the mask and the destination are empty, so a row routine must
                        // return without touching either pointer.
                        const auto mask = RandomPixels(rng, width);
                        const TRGBQuad color = RandomPixels(rng, 1)[0];
                        auto want = RandomPixels(rng, width), got = want;
                        const auto t = static_cast<std::uint8_t>(transparency);
                        const auto k = static_cast<TFillLineKind>(kind);
                        GetFillLine(TCpuLevel::Scalar, k)(color, mask.data(), want.data(), width, t, dstAlpha);
                        GetFillLine(level, k)(color, mask.data(), got.data(), width, t, dstAlpha);
                        ASSERT_EQ(got, want) << CpuLevelName(level) << " kind=" << kind << " L=" << transparency
                                             << " w=" << width;
                    }
}

// Every (source channel, destination channel) pair along a row, the source alpha sA, the
// destination alpha varied along the row.
void ChannelTriples(int sA, std::vector<TRGBQuad>& src, std::vector<TRGBQuad>& dst)
{
    // The high byte of the index is the source channel and the low byte the destination channel:
    // index 0x1234 gives s = 0x12 and d = 0x34. Both vectors must already hold 65536 pixels, as
    // they are written by index.
    for (int i = 0; i < 256 * 256; ++i) {
        const auto s = static_cast<std::uint8_t>(i >> 8), d = static_cast<std::uint8_t>(i);
        // The other two channels are one-to-one rearrangements of s, as those of the destination
        // are of d, so each colour channel meets all 65536 pairs and not just the first. A routine
        // that mixed up channels would show too, since they hold different values.
        src[static_cast<std::size_t>(i)] =
            TRGBQuad{s, static_cast<std::uint8_t>(255 - s), static_cast<std::uint8_t>(s ^ 0x5A), static_cast<std::uint8_t>(sA)};
        // Seven is odd, so for a fixed s the destination alpha also runs through all 256 values.
        // With s = 18 and d = 52 it is (364 + 18) & 255 = 126.
        dst[static_cast<std::size_t>(i)] = TRGBQuad{d, static_cast<std::uint8_t>(d ^ 0xA5), static_cast<std::uint8_t>(255 - d),
                                                    static_cast<std::uint8_t>((d * 7 + s) & 0xFF)};
    }
}

// Every (source channel, destination channel, source alpha) triple, with the destination alpha
// varied along the row, for the kinds that have fast paths.
TEST(BlendFastPath, MatchesScalarOverEveryChannelTriple)
{
    constexpr int kRow = 256 * 256;
    // Allocated once and reused for each of the 256 source alphas; the copies from base reset both
    // results before a draw.
    std::vector<TRGBQuad> src(kRow), base(kRow), want(kRow), got(kRow);
    struct TRun {
        TCopyLineKind kind;
        std::uint8_t level;
    };
    // A level is given where the kind weights by it; for the plain alpha copy it is 255. The
    // others take values near the ends and in between, where the truncated products differ most in
    // size.
    constexpr TRun kRuns[] = {{cl_AlphaChannel, 255},
                              {cl_AlphaChannelAndTransparencyLevel, 254},
                              {cl_AlphaChannelAndTransparencyLevel, 77},
                              {cl_TransparencyLevel, 1},
                              {cl_TransparencyLevel, 200}};
    for (TCpuLevel level : SupportedCpuLevels()) {
        // Comparing the scalar routine with itself would prove nothing and cost a full sweep.
        if (level == TCpuLevel::Scalar)
            continue;
        for (const TRun& run : kRuns)
            for (bool dstAlpha : {false, true})
                for (int sA = 0; sA < 256; ++sA) {
                    ChannelTriples(sA, src, base);
                    want = base;
                    got = base;
                    GetCopyLine(TCpuLevel::Scalar, run.kind)(src.data(), want.data(), kRow, run.level, dstAlpha);
                    GetCopyLine(level, run.kind)(src.data(), got.data(), kRow, run.level, dstAlpha);
                    // Compared as a single truth value, so a failure names the parameters of the
                    // run and not the 65536 pixels of each row.
                    ASSERT_TRUE(got == want) << CpuLevelName(level) << " kind=" << int(run.kind)
                                             << " L=" << int(run.level) << " sA=" << sA << " dstAlpha=" << dstAlpha;
                }
    }
}

// Premixed planes give the alpha-channel row's pixels on rows without alpha: random pixels at every
// width, offset and a few rows of a wider stride, and every (channel, channel, alpha) triple.
TEST(BlendFastPath, PremixedRowsMatchTheAlphaChannelRow)
{
    std::mt19937 rng(777);
    // Puts the three planes one after another in one vector, each as long as the picture has
    // pixels: the second starts at size, the third at twice the size.
    const auto premix = [](const std::vector<TRGBQuad>& src) {
        std::vector<std::uint32_t> planes(3 * src.size());
        PremixPixels(src.data(), static_cast<int>(src.size()), planes.data(), planes.data() + src.size(),
                     planes.data() + 2 * src.size());
        return planes;
    };
    // Points into each plane at the same offset. The result holds bare pointers into the vector,
    // so that vector must outlive its use.
    const auto rowsOf = [](const std::vector<std::uint32_t>& planes, std::size_t size, int offset, int stride) {
        return TPremixedRows{planes.data() + offset, planes.data() + size + offset, planes.data() + 2 * size + offset,
                             stride};
    };
    constexpr int kRow = 256 * 256;
    std::vector<TRGBQuad> src(kRow), base(kRow);
    for (TCpuLevel level : SupportedCpuLevels()) {
        const TPremixRows rows = GetPremixRows(level);
        // A level may have no premixed routine; there is then nothing to compare.
        if (!rows)
            continue;
        for (int width = 0; width <= 70; ++width)
            for (int offset : {0, 1, 3}) {
                // The height runs through 1, 2 and 3 with the width. The stride leaves two more
                // pixels after each row, which must come out unchanged. Width 5 at offset 3 gives
                // three rows of stride 10, so 30 pixels, with planes starting at 3, 33 and 63.
                const int height = 1 + width % 3, stride = width + offset + 2;
                const auto pixels = RandomPixels(rng, stride * height);
                auto want = RandomPixels(rng, stride * height), got = want;
                // The reference is the ordinary alpha copy, row by row, at level 255 and onto a
                // destination without alpha. Those are the conditions under which the premixed
                // rows have to give the same pixels.
                for (int y = 0; y < height; ++y)
                    CopyLineWithAlphaChannel(pixels.data() + y * stride + offset, want.data() + y * stride + offset,
                                             width, 255, false);
                // The planes made by premix are a temporary that lives until the end of this whole
                // statement, so the pointers from rowsOf stay valid during the call. Keeping those
                // rows in a variable would leave them dangling.
                rows(rowsOf(premix(pixels), pixels.size(), offset, stride), got.data() + offset, stride, width, height);
                ASSERT_EQ(got, want) << CpuLevelName(level) << " w=" << width << " off=" << offset;
            }
        for (int sA = 0; sA < 256; ++sA) {
            ChannelTriples(sA, src, base);
            auto want = base, got = base;
            CopyLineWithAlphaChannel(src.data(), want.data(), kRow, 255, false);
            // Here the whole sweep is a single row of 65536 pixels, with the stride equal to the
            // width.
            rows(rowsOf(premix(src), src.size(), 0, kRow), got.data(), kRow, kRow, 1);
            ASSERT_TRUE(got == want) << CpuLevelName(level) << " sA=" << sA;
        }
    }
}

// Every (colour channel, destination channel, mask alpha) triple for the fills that have fast
// paths, the destination alpha varied along the row and the colour alpha with the level.
TEST(BlendFastPath, FillsMatchScalarOverEveryChannelTriple)
{
    constexpr int kRow = 256 * 256;
    std::vector<TRGBQuad> mask(kRow), base(kRow), want(kRow), got(kRow);
    struct TRun {
        TFillLineKind kind;
        std::uint8_t colorAlpha, level;
    };
    // The colour's alpha and the level differ in some runs and match in others, so that a routine
    // using one in place of the other, or leaving one out, gives itself away.
    constexpr TRun kRuns[] = {{fl_AlphaChannel, 255, 255},
                              {fl_AlphaChannel, 90, 3},
                              {fl_AlphaChannelAndTransparencyLevel, 192, 192},
                              {fl_AlphaChannelAndTransparencyLevel, 255, 1},
                              {fl_Addition, 192, 255},
                              {fl_Addition, 255, 77}};
    for (int i = 0; i < kRow; ++i) {
        const auto m = static_cast<std::uint8_t>(i >> 8), d = static_cast<std::uint8_t>(i);
        // The mask's alpha is the high byte of the index. Its first colour channel is filled with
        // changing values, so that a fill which let the mask's colour into the result would
        // differ.
        mask[static_cast<std::size_t>(i)] = TRGBQuad{static_cast<std::uint8_t>(d ^ 0x33), 0, 0, m};
        base[static_cast<std::size_t>(i)] = TRGBQuad{d, static_cast<std::uint8_t>(d ^ 0xA5),
                                                     static_cast<std::uint8_t>(255 - d),
                                                     static_cast<std::uint8_t>((d * 7 + m) & 0xFF)};
    }
    for (TCpuLevel level : SupportedCpuLevels()) {
        if (level == TCpuLevel::Scalar)
            continue;
        for (const TRun& run : kRuns)
            for (bool dstAlpha : {false, true})
                for (int c = 0; c < 256; c += 3) {
                    // c runs from 0 to 255 in steps of 3, which is 86 colours including both ends.
                    // The other channels are derived from it so that the three differ.
                    const TRGBQuad color{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(255 - c),
                                         static_cast<std::uint8_t>(c ^ 0x5A), run.colorAlpha};
                    want = base;
                    got = base;
                    GetFillLine(TCpuLevel::Scalar, run.kind)(color, mask.data(), want.data(), kRow, run.level,
                                                             dstAlpha);
                    GetFillLine(level, run.kind)(color, mask.data(), got.data(), kRow, run.level, dstAlpha);
                    ASSERT_TRUE(got == want) << CpuLevelName(level) << " kind=" << int(run.kind)
                                             << " L=" << int(run.level) << " c=" << c << " dstAlpha=" << dstAlpha;
                }
    }
}

// A known name is taken in any letter case and lowered to the processor's best level if it lies
// above it, with a line reported. An unknown name gives the best level, also with a line reported.
TEST(CpuLevel, TheEnvironmentNamesALevelNeverAboveTheProcessors)
{
    const TCpuLevel best = DetectCpuLevel();
    struct TCase {
        const char* value;
        TCpuLevel want;
        const char* said;  // a part of the line reported, or nullptr for none
    };
    // The wanted values are worked out from the processor at hand. They depend on the levels being
    // declared in ascending order, since std::min and the comparisons use that order. SSE2 is
    // expected without lowering, so the test needs a processor that has it.
    const TCase cases[] = {
        {"", best, nullptr},
        {"scalar", TCpuLevel::Scalar, nullptr},
        {"SSE2", TCpuLevel::Sse2, nullptr},
        {"avx2", std::min(TCpuLevel::Avx2, best), best < TCpuLevel::Avx2 ? "beyond this processor" : nullptr},
        {"Avx512", best, best < TCpuLevel::Avx512 ? "beyond this processor" : nullptr},
        {"avx-512", best, "unknown processor level \"avx-512\""},
        {"fast", best, "unknown processor level \"fast\""},
    };
    for (const TCase& c : cases) {
        // Lives for one round of the loop, and must be made before the level is read from the
        // environment.
        TEnvVar variable(CpuLevelVariable, c.value);
        Diagnostics::TCapture capture;
        EXPECT_EQ(CpuLevelFromEnvironment(), c.want) << c.value;
        // The reported line has to name the variable as well as the problem, so that a reader
        // knows where the setting came from.
        if (c.said)
            EXPECT_TRUE(capture.Contains(c.said) && capture.Contains(CpuLevelVariable)) << capture.Text();
        else
            EXPECT_EQ(capture.Count(), 0) << capture.Text();
    }
}

// Sets the drawing level for its scope.
class TActiveLevel {
public:
    // The old level is stored before the new one is set, because members are initialised before
    // the body runs. Guards in nested scopes unwind in reverse order, so each puts back what it
    // found.
    explicit TActiveLevel(TCpuLevel level) : m_old(ActiveCpuLevel()) { SetActiveCpuLevel(level); }
    ~TActiveLevel() { SetActiveCpuLevel(m_old); }
    // A copy would restore the level a second time, at a moment of its own.
    TActiveLevel(const TActiveLevel&) = delete;
    TActiveLevel& operator=(const TActiveLevel&) = delete;

private:
    TCpuLevel m_old;
};

TEST(CpuLevel, SettingALevelKeepsToTheProcessors)
{
    // Sets the level that is already active. Its purpose is the destructor, which undoes the
    // direct calls below even when a check fails.
    TActiveLevel restore(ActiveCpuLevel());
    // The call returns the level really taken, not the one asked for: the highest request is
    // lowered to the best this processor offers.
    EXPECT_EQ(SetActiveCpuLevel(TCpuLevel::Avx512), DetectCpuLevel());
    EXPECT_EQ(ActiveCpuLevel(), DetectCpuLevel());
    EXPECT_EQ(SetActiveCpuLevel(TCpuLevel::Sse2), TCpuLevel::Sse2);
    EXPECT_EQ(ActiveCpuLevel(), TCpuLevel::Sse2);
    // The table of active row routines must follow the level, since a changed level with old
    // routines would go on drawing as before.
    EXPECT_EQ(ActiveBlendRows().copy[cl_AlphaChannel], GetCopyLine(TCpuLevel::Sse2, cl_AlphaChannel));
}

std::shared_ptr<TSurface> RandomSurface(std::mt19937& rng, int width, int height, bool alpha)
{
    auto s = std::make_shared<TSurface>();
    s->SetSize(width, height);
    // The pixels written below have random alpha bytes even when the surface is marked as having
    // no alpha, so drawing code that read those bytes by mistake would give a different picture.
    s->SetAlphaChannel(alpha);
    for (int y = 0; y < height; ++y) {
        const std::vector<TRGBQuad> row = RandomPixels(rng, width);
        std::copy(row.begin(), row.end(), s->ScanLine(y));
    }
    return s;
}

std::shared_ptr<TSurface> Duplicate(const ISurfacePtr& s)
{
    auto copy = std::make_shared<TSurface>();
    // Takes over the size, the alpha flag and the pixels but no clipping region; the callers set
    // that on the copy. Reading through ConstScanLine leaves the source's premixed planes in
    // place.
    copy->SetSize(s->GetWidth(), s->GetHeight());
    copy->SetAlphaChannel(s->GetAlphaChannel());
    for (int y = 0; y < s->GetHeight(); ++y)
        std::copy(s->ConstScanLine(y), s->ConstScanLine(y) + s->GetWidth(), copy->ScanLine(y));
    return copy;
}

bool SamePixels(const ISurfacePtr& a, const ISurfacePtr& b)
{
    // Goes by the size of the first surface, so the second must be at least as large. The alpha
    // bytes are compared along with the colours.
    for (int y = 0; y < a->GetHeight(); ++y)
        if (!std::equal(a->ConstScanLine(y), a->ConstScanLine(y) + a->GetWidth(), b->ConstScanLine(y)))
            return false;
    return true;
}

// Pictures of random sizes copied and filled at random places (partly outside, clipped by a
// rectangle or a region) draw the same at every level as at the scalar reference.
TEST(CpuLevel, SurfaceDrawingAtEveryLevelMatchesTheScalarReference)
{
    std::mt19937 rng(2024);
    // Normal blending is listed three times, so about half of the rounds use it.
    constexpr TBlendingMode kModes[] = {bm_Normal, bm_Normal, bm_Normal, bm_Screen, bm_Addition, bm_MaxOpaque};
    int plainFills = 0;  // fills through the mask without alpha that changed pixels
    for (int round = 0; round < 300; ++round) {
        const bool dstAlpha = rng() % 2 == 0;
        auto screen = RandomSurface(rng, 40 + static_cast<int>(rng() % 120), 20 + static_cast<int>(rng() % 40),
                                    dstAlpha);
        auto picture = RandomSurface(rng, 1 + static_cast<int>(rng() % 90), 1 + static_cast<int>(rng() % 12),
                                     rng() % 4 != 0);
        // The left edge runs from -10 to 9 past the right edge, so some pictures hang over a side
        // and some miss the surface.
        const int x = static_cast<int>(rng() % (screen->GetWidth() + 20)) - 10;
        const int y = static_cast<int>(rng() % (screen->GetHeight() + 10)) - 5;
        // The source can start 3 pixels in while a picture may be only 1 pixel wide, so empty and
        // reversed rectangles are drawn as well and must come out alike at each level.
        const int srcX = static_cast<int>(rng() % 4), srcY = static_cast<int>(rng() % 2);
        const TRect src = Rect(srcX, srcY, picture->GetWidth(), picture->GetHeight());
        const TRect dst = Rect(x, y, x + picture->GetWidth() - srcX, y + picture->GetHeight() - srcY);
        const TBlendingMode mode = kModes[rng() % std::size(kModes)];
        // One round in three draws at a level from 1 to 254, the others at 255.
        const std::uint8_t level = rng() % 3 == 0 ? static_cast<std::uint8_t>(1 + rng() % 254) : 255;
        const TRGBQuad color = RandomPixels(rng, 1)[0];
        // A mask without alpha: the fill covers the destination rectangle.
        const auto plainMask = RandomSurface(rng, 7, picture->GetHeight(), false);
        const int clip = static_cast<int>(rng() % 3);  // none, a rectangle, a region of two
        const TRect clipRect = Rect(static_cast<int>(rng() % 30), static_cast<int>(rng() % 10),
                                    screen->GetWidth() - static_cast<int>(rng() % 30),
                                    screen->GetHeight() - static_cast<int>(rng() % 10));
        // Takes no random numbers itself: all choices of the round are made above, so each level
        // repeats exactly the same drawing on a fresh copy of the screen.
        auto draw = [&](TCpuLevel at) {
            TActiveLevel active(at);
            auto target = Duplicate(screen);
            if (clip == 1)
                target->SetClippingRegion(true, clipRect);
            if (clip == 2) {
                target->AddClippingRect(Rect(0, 0, screen->GetWidth() / 2, screen->GetHeight()));
                target->AddClippingRect(clipRect);
            }
            target->CopyRect(picture, src, dst, level, mode);
            target->FillRect(color, picture, src, Rect(dst.Left + 3, dst.Top + 1, dst.Right, dst.Bottom), level,
                             mode);
            if (mode == bm_Normal) {
                // The copy allows counting whether this fill changed anything, for the check after
                // the loop. The count goes up for the scalar level alone, so it does not grow with
                // the number of levels.
                const auto before = Duplicate(target);
                target->FillRect(color, plainMask, Rect(0, 0, 7, plainMask->GetHeight()),
                                 Rect(dst.Left - 2, dst.Top, dst.Left + 5, dst.Bottom), level, mode);
                plainFills += at == TCpuLevel::Scalar && !SamePixels(target, before);
            }
            return target;
        };
        const auto want = draw(TCpuLevel::Scalar);
        for (TCpuLevel at : SupportedCpuLevels())
            ASSERT_TRUE(SamePixels(draw(at), want))
                << CpuLevelName(at) << " round " << round << " mode " << int(mode) << " level " << int(level);
    }
    // Random rectangles may fall outside the clipping. This makes sure the fill through a plain
    // mask really drew in enough rounds for the comparison to mean something.
    EXPECT_GT(plainFills, 50);
}

// A picture drawn again and again with its alpha onto a surface without one draws as the scalar
// reference every time, also after each way its pixels can change between the draws.
TEST(CpuLevel, APictureDrawnAgainDrawsAsTheReferenceAfterEveryChange)
{
    std::mt19937 rng(99);
    struct TChange {
        const char* name;
        std::function<void(TSurface&)> apply;
    };
    // Each change works on the picture passed to it, since a new one is made for each change and
    // level. The entry "nothing" is the control: it is the one whose drawing must stay the same,
    // and it is recognised by its name below.
    const TChange kChanges[] = {
        {"nothing", [](TSurface&) {}},
        {"pixel set", [](TSurface& p) { p.SetPixel(3, 2, ColorFromARGB(0x80FF0000u)); }},
        {"row written",
         [&](TSurface& p) {
             const auto row = RandomPixels(rng, p.GetWidth());
             std::copy(row.begin(), row.end(), p.ScanLine(1));
         }},
        {"pixel written", [](TSurface& p) { *p.FastGetPixelPtr(5, 0) = ColorFromARGB(0x40123456u); }},
        {"copied onto",
         [&](TSurface& p) { p.CopyRect(RandomSurface(rng, 8, 4, true), Rect(0, 0, 8, 4), Rect(2, 1, 10, 5), 255, bm_Normal); }},
        {"filled",
         [&](TSurface& p) {
             p.FillRect(ColorFromARGB(0x80FFFFFFu), RandomSurface(rng, 6, 3, false), Rect(0, 0, 6, 3), Rect(0, 0, 6, 3),
                        200, bm_Normal);
         }},
        {"cleared", [](TSurface& p) { p.Clear(); }},
        {"resized",
         [&](TSurface& p) {
             // The new size is smaller than the source rectangle drawn below, which reaches column
             // 37 and row 9, so planes kept from the old size would be read with the wrong
             // dimensions.
             p.SetSize(20, 5);
             for (int y = 0; y < 5; ++y) {
                 const auto row = RandomPixels(rng, 20);
                 std::copy(row.begin(), row.end(), p.ScanLine(y));
             }
         }},
        {"alpha turned off", [](TSurface& p) { p.SetAlphaChannel(false); }},
    };
    for (TCpuLevel level : SupportedCpuLevels()) {
        if (!GetPremixRows(level))
            continue;
        for (const TChange& change : kChanges) {
            auto picture = RandomSurface(rng, 37, 9, true);
            const auto screen = RandomSurface(rng, 60, 20, false);
            // Draws at level 255, with normal blending, from a picture with alpha onto a surface
            // without it: the case the premixed planes serve. The target is new each time, while
            // the picture, and with it the planes, is shared between calls.
            const auto drawn = [&](TCpuLevel at) {
                TActiveLevel active(at);
                auto target = Duplicate(screen);
                target->CopyRect(picture, Rect(1, 0, 37, 9), Rect(4, 3, 40, 12), 255, bm_Normal);
                return target;
            };
            std::shared_ptr<TSurface> before;
            // Round 0 draws the unchanged picture and then applies the change; round 1 draws it
            // again and compares with the picture kept from round 0. Three draws per round cover
            // both the draws before the planes exist and those that use them.
            for (int round = 0; round < 2; ++round) {
                for (int draw = 0; draw < 3; ++draw)
                    ASSERT_TRUE(SamePixels(drawn(level), drawn(TCpuLevel::Scalar)))
                        << CpuLevelName(level) << " " << change.name << " round " << round << " draw " << draw;
                // Drawn twice unchanged: the planes are kept (a picture no larger than the limit).
                EXPECT_EQ(picture->HasPremixedPlanes(), picture->GetAlphaChannel()) << change.name;
                // Every change but none draws the picture otherwise.
                const auto now = drawn(TCpuLevel::Scalar);
                if (round == 0)
                    change.apply(*picture);
                else
                    EXPECT_EQ(SamePixels(now, before), std::string(change.name) == "nothing") << change.name;
                // Empty during round 0, so it may be compared in round 1 only.
                before = now;
            }
        }
        // One copy through a region of two rectangles draws the picture once, whatever it overlaps.
        TActiveLevel active(level);
        const auto picture = RandomSurface(rng, 16, 4, true);
        const auto target = RandomSurface(rng, 40, 10, false);
        target->AddClippingRect(Rect(0, 0, 20, 10));
        target->AddClippingRect(Rect(21, 0, 40, 10));
        // Columns 10 to 26 cross the gap between the two rectangles, so the picture is drawn in
        // two parts. If each part counted as a draw, the planes would already exist after this
        // call; they must appear with the second copy.
        target->CopyRect(picture, Rect(0, 0, 16, 4), Rect(10, 2, 26, 6), 255, bm_Normal);
        EXPECT_FALSE(picture->HasPremixedPlanes());
        target->CopyRect(picture, Rect(0, 0, 16, 4), Rect(10, 2, 26, 6), 255, bm_Normal);
        EXPECT_TRUE(picture->HasPremixedPlanes());
    }
}

// A picture only read (its rows and pixels, drawn from, transformed, a fill's or a copy's mask)
// keeps its premixed planes; a row or pixel pointer to write through drops them.
TEST(CpuLevel, APictureReadKeepsItsPlanesAndAPointerToWriteDropsThem)
{
    // The level is fixed so that the planes are used whatever the processor's best level is.
    TActiveLevel active(TCpuLevel::Sse2);
    ASSERT_TRUE(GetPremixRows(TCpuLevel::Sse2));
    std::mt19937 rng(5);
    const auto picture = RandomSurface(rng, 24, 8, true);
    const auto screen = RandomSurface(rng, 40, 12, false);
    const auto other = RandomSurface(rng, 40, 12, true);
    const TRect whole = Rect(0, 0, 24, 8);
    // Two draws with alpha onto a surface without it are what builds the planes, so each use below
    // starts from a picture that has them.
    const auto drawnTwice = [&] {
        for (int i = 0; i < 2; ++i)
            screen->CopyRect(picture, whole, Rect(3, 2, 27, 10), 255, bm_Normal);
        return picture->HasPremixedPlanes();
    };
    struct TUse {
        const char* name;
        std::function<void()> apply;
    };
    // In the drawing entries the picture is a source or a mask and "other" receives the result, so
    // nothing here writes to the picture.
    const TUse kReads[] = {
        {"rows read", [&] { EXPECT_EQ(picture->ConstScanLine(7)[23].rgbAlpha, picture->GetPixel(23, 7).rgbAlpha); }},
        {"pixel read", [&] { EXPECT_EQ(picture->FastGetPixel(1, 1).rgbRed, picture->GetPixel(1, 1).rgbRed); }},
        {"copied at a level", [&] { other->CopyRect(picture, whole, Rect(1, 1, 25, 9), 128, bm_Screen); }},
        {"rotated", [&] { other->Rotate(picture, TPoint{12, 4}, 30, true, 1, 1, 0, 0); }},
        {"scaled", [&] { other->Scale(picture, true, 1.5, 0.75, 0, 0); }},
        {"placed between pixels", [&] { other->SmoothCopyRect(picture, 2.5, 1.25); }},
        {"placed whole", [&] { other->SmoothCopyRect(picture, 3, 1); }},
        {"a fill's mask", [&] { other->FillRect(ColorFromARGB(0xFF204060u), picture, whole, whole, 255, bm_Normal); }},
        {"a masked copy's source and mask", [&] { other->CopyRectWithMask(picture, whole, picture, whole, whole); }},
    };
    for (const TUse& read : kReads) {
        // Repeated before each entry, so that planes dropped by one use are built again and do not
        // make the next one fail.
        ASSERT_TRUE(drawnTwice()) << read.name;
        read.apply();
        EXPECT_TRUE(picture->HasPremixedPlanes()) << read.name;
    }
    // Neither entry writes anything: asking for the pointer is enough to drop the planes, because
    // the surface cannot see what is later written through it.
    const TUse kWrites[] = {
        {"row to write", [&] { picture->ScanLine(3); }},
        {"pixel to write", [&] { picture->FastGetPixelPtr(2, 2); }},
    };
    for (const TUse& write : kWrites) {
        ASSERT_TRUE(drawnTwice()) << write.name;
        write.apply();
        EXPECT_FALSE(picture->HasPremixedPlanes()) << write.name;
    }
}

// The limits come first and the value last.
TEST(Saturate, ClampsToRange)
{
    EXPECT_EQ(Saturate(0, 255, -3), 0);
    EXPECT_EQ(Saturate(0, 255, 300), 255);
    EXPECT_EQ(Saturate(0, 255, 17), 17);
}

}  // namespace

#include "engine/Bilinear.h"

namespace {

TEST(BilinearFastPath, MatchesScalarForEveryWeightPair)
{
    std::mt19937 rng(777);
    // The weights count in 128ths and run from 0 to 127, so the second pixel of a pair is
    // approached but not reached in full.
    for (std::uint32_t wx = 0; wx < 128; ++wx)
        for (std::uint32_t wy = 0; wy < 128; ++wy)
            for (int i = 0; i < 32; ++i) {
                std::uint32_t p[4];
                // The first two of the 32 rounds use all bits clear and all bits set, the extremes
                // where a carry from one channel into the next would show; the rest are random.
                for (std::uint32_t& v : p)
                    v = i < 2 ? (i ? 0xFFFFFFFFu : 0u) : static_cast<std::uint32_t>(rng());
                ASSERT_EQ(BilinearPixel(p[0], p[1], p[2], p[3], wx, wy), BilinearScalar(p[0], p[1], p[2], p[3], wx, wy))
                    << std::hex << p[0] << ' ' << p[1] << ' ' << p[2] << ' ' << p[3] << std::dec << " wx=" << wx
                    << " wy=" << wy;
            }
}

// The blend is the rule itself: horizontal floors first, then vertical.
TEST(BilinearFastPath, FollowsTheFloorRule)
{
    // Blue: top = 10 + floor((200 − 10) × 100 / 128) = 158, bottom = 255 + floor((0 − 255) × 100 / 128) = 56,
    // result = 158 + floor((56 − 158) × 3 / 128) = 155.
    EXPECT_EQ(BilinearPixel(0x0000000A, 0x000000C8, 0x000000FF, 0x00000000, 100, 3) & 0xFF, 155u);
}

}  // namespace
