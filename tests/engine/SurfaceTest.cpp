/*
 * Checks drawing on in-memory surfaces pixel by pixel, together with the rectangle and region
 * arithmetic that limits it. A copy or fill is first cut down to the surfaces' bounds, the clip
 * rectangle and the clip region; the blending mode, the alpha flag of the source or mask, and the
 * level then decide how the remaining pixels are mixed. Expected colours are exact ARGB numbers,
 * so a change of rounding by a single step fails a test. Most tables build fresh surfaces for each
 * case, so that no case sees what an earlier one drew.
 */
#include "engine/Surface.h"
#include "tests/engine/SurfaceTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "foundation/core/Error.h"
#include "foundation/objects/Params.h"

namespace {

// Reads through GetPixel, which gives 0 outside the surface, so a check may also name a position
// that does not exist.
std::uint32_t At(const ISurfacePtr& s, int x, int y)
{
    return ColorToARGB(s->GetPixel(x, y));
}

// The right and bottom edges are not part of the rectangle: Rect(10, 10, 20, 20) covers 10 to 19
// on both axes.
bool Inside(const TRect& r, int x, int y)
{
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

TEST(Surface, SetSizeAllocatesClearsAndFrees)
{
    auto s = MakeSurface(4, 3, true, 0x12345678);
    // Setting the same size again must still clear the pixels.
    s->SetSize(4, 3);
    EXPECT_EQ(At(s, 3, 2), 0u);  // old content is never kept
    ASSERT_NE(s->ScanLine(2), nullptr);
    // Rows lie directly one after the other, so the next row starts 4 pixels on, which is the
    // width.
    EXPECT_EQ(s->ScanLine(1), s->ScanLine(0) + 4);
    EXPECT_EQ(s->ScanLine(3), nullptr);
    EXPECT_EQ(s->ScanLine(-1), nullptr);
    // A pixel written through a row is what the reading row and GetPixel give.
    s->ScanLine(2)[1] = ColorFromARGB(0x80402010u);
    EXPECT_EQ(ColorToARGB(s->ConstScanLine(2)[1]), 0x80402010u);
    EXPECT_EQ(At(s, 1, 2), 0x80402010u);
    EXPECT_EQ(s->ConstScanLine(3), nullptr);
    EXPECT_EQ(s->ConstScanLine(-1), nullptr);
    s->SetSize(0, 0);
    EXPECT_EQ(s->ScanLine(0), nullptr);
    EXPECT_EQ(s->ConstScanLine(0), nullptr);
    EXPECT_EQ(s->GetWidth(), 0);
}

TEST(Surface, SetSizeRefusesNegativeAndImpossibleSizes)
{
    struct TCase {
        int width, height, wantWidth, wantHeight;
    };
    // Each axis is corrected by itself, so -5 by 10 keeps its height of 10. A size that is too
    // large sets both axes to 0.
    const TCase cases[] = {
        {-5, 10, 0, 10},             // negative counts as 0: no pixels
        {10, -1, 10, 0},
        {INT_MAX, INT_MAX, 0, 0},    // more bytes than memory can address: empty, not overflowed
    };
    for (const TCase& c : cases) {
        TSurface s;
        s.SetSize(c.width, c.height);
        EXPECT_EQ(s.GetWidth(), c.wantWidth) << c.width << "x" << c.height;
        EXPECT_EQ(s.GetHeight(), c.wantHeight) << c.width << "x" << c.height;
        EXPECT_EQ(s.ScanLine(0), nullptr);
        // Writing to a surface without pixels is ignored, and reading gives transparent black.
        s.SetPixel(0, 0, ColorFromARGB(0xFFFFFFFF));
        EXPECT_EQ(ColorToARGB(s.GetPixel(0, 0)), 0u);
    }
}

TEST(Surface, GetPixelOutsideIsTransparentBlack)
{
    auto s = MakeSurface(8, 8, true, 0xFFFFFFFF);
    EXPECT_EQ(At(s, -1, 0), 0u);
    // On a surface 8 wide the last valid column is 7, so 8 is the first one outside.
    EXPECT_EQ(At(s, 8, 0), 0u);
    EXPECT_EQ(At(s, 0, 8), 0u);
    EXPECT_EQ(At(s, 7, 7), 0xFFFFFFFFu);
}

TEST(Surface, SetPixelHonoursClipRectangleWithInclusiveEdges)
{
    struct TCase {
        int x, y;
        bool written;
    };
    // SetPixel counts the right and bottom clip edges as inside: with the clip (10, 10, 20, 20) it
    // writes (20, 20) but not (21, 20). FillRect stops one pixel earlier, at 19.
    const TCase cases[] = {{20, 20, true}, {10, 10, true}, {15, 20, true}, {21, 20, false},
                           {9, 15, false}, {15, 21, false}, {-1, 15, false}};
    for (const TCase& c : cases) {
        auto s = MakeSurface(32, 32, false);
        s->SetClippingRegion(true, Rect(10, 10, 20, 20));
        // The colour has alpha 0 but is read back as 0xFF112233, which shows that the surface
        // makes it opaque when storing it.
        s->SetPixel(c.x, c.y, ColorFromARGB(0x00112233));
        // No alpha channel: the stored pixel is opaque.
        EXPECT_EQ(At(s, c.x, c.y), c.written ? 0xFF112233u : 0u) << c.x << "," << c.y;
    }
}

TEST(Surface, FillRectStopsBeforeRightAndBottomClipEdges)
{
    auto dst = MakeSurface(32, 32, false);
    auto mask = MakeSurface(32, 32, false);
    dst->SetClippingRegion(true, Rect(10, 10, 20, 20));
    // The fill asks for the whole surface, so the clip rectangle alone decides where it ends. The
    // mask has no alpha channel, so its pixels do not matter.
    ASSERT_TRUE(dst->FillRect(ColorFromARGB(0xFF00FF00), mask, Rect(0, 0, 32, 32), Rect(0, 0, 32, 32), 255,
                              bm_Normal));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(At(dst, x, y), Inside(Rect(10, 10, 20, 20), x, y) ? 0xFF00FF00u : 0u) << x << "," << y;
}

TEST(RectRoutines, IntersectAndBound)
{
    TRect r = Rect(-7, -7, -7, -7);
    EXPECT_FALSE(IntersectRects(Rect(0, 0, 10, 10), Rect(10, 0, 20, 10), r));  // touching shares no pixel
    // The result is written step by step, so after a false answer the output may hold a mix of old
    // and new values and must not be used.
    EXPECT_EQ(r.Top, -7);  // columns failed first: rows untouched
    EXPECT_FALSE(IntersectRects(Rect(0, 0, 10, 10), Rect(5, 10, 20, 20), r));
    EXPECT_TRUE(IntersectRects(Rect(0, 0, 10, 10), Rect(5, 5, 20, 20), r));
    EXPECT_EQ(r, Rect(5, 5, 10, 10));
    // The bounding rectangle also covers the gap between the two, here columns 10 to 19.
    EXPECT_TRUE(GetBoundingRect(Rect(0, 0, 10, 10), Rect(20, 5, 30, 15), r));
    EXPECT_EQ(r, Rect(0, 0, 30, 15));
    // Two rectangles without width have no bounding rectangle.
    EXPECT_FALSE(GetBoundingRect(Rect(5, 0, 5, 10), Rect(5, 0, 5, 10), r));
}

TEST(Region, AddAndCombineMergesOnlyOverlaps)
{
    struct TCase {
        const char* name;
        std::vector<TRect> added, want;
    };
    // In the first case (5, 0, 25, 10) overlaps both earlier rectangles, and all three become (0,
    // 0, 30, 10). Sharing only an edge is no overlap. In the third case the box around all three
    // is (0, 0, 15, 30). An empty rectangle merges with nothing, even when it lies inside another
    // one.
    const TCase cases[] = {
        {"BridgeJoinsTwo", {Rect(0, 0, 10, 10), Rect(20, 0, 30, 10), Rect(5, 0, 25, 10)}, {Rect(0, 0, 30, 10)}},
        {"TouchingStaySeparate", {Rect(0, 0, 10, 10), Rect(10, 0, 20, 10)}, {Rect(0, 0, 10, 10), Rect(10, 0, 20, 10)}},
        // The bounding box of the first merge reaches a third rectangle the new one never touched.
        {"GrowthMergesAgain",
         {Rect(0, 0, 10, 10), Rect(0, 20, 10, 30), Rect(5, 5, 15, 25)},
         {Rect(0, 0, 15, 30)}},
        {"EmptyAppendedUnchanged", {Rect(0, 0, 10, 10), Rect(3, 3, 3, 3)}, {Rect(0, 0, 10, 10), Rect(3, 3, 3, 3)}},
    };
    for (const TCase& c : cases) {
        TRegion region;
        for (const TRect& r : c.added)
            region.AddAndCombine(r);
        std::vector<TRect> got;
        for (int i = 0; i < region.GetCount(); ++i)
            got.push_back(region.GetRects(i));
        EXPECT_EQ(got, c.want) << c.name;
    }
}

TEST(Region, IntersectKeepsOrderAndDropsEmpty)
{
    TRegion region;
    region.Add(Rect(0, 0, 10, 10));
    region.Add(Rect(50, 50, 60, 60));
    region.Add(Rect(20, 0, 30, 10));
    // The first rectangle is cut to (5, 0, 10, 5) and the third to (20, 0, 25, 5); the second lies
    // outside and leaves no empty entry behind.
    auto cut = region.Intersect(Rect(5, 0, 25, 5));
    ASSERT_TRUE(cut);
    ASSERT_EQ(cut->GetCount(), 2);
    EXPECT_EQ(cut->GetRects(0), Rect(5, 0, 10, 5));
    EXPECT_EQ(cut->GetRects(1), Rect(20, 0, 25, 5));
    // When nothing is left the answer is null and not an empty region, so a caller has to test it
    // before use.
    EXPECT_FALSE(region.Intersect(Rect(100, 100, 110, 110)));
}

TEST(Surface, RegionCopyWritesOnlyInsideItsRectangles)
{
    auto dst = MakeSurface(40, 20, false, 0xFF000000);
    auto src = MakeSurface(40, 20, false, 0xFF336699);
    const TRect a = Rect(2, 2, 8, 8), b = Rect(20, 5, 30, 15);
    // Once rectangles are added, a copy is drawn only where it meets one of them.
    dst->AddClippingRect(a);
    dst->AddClippingRect(b);
    EXPECT_TRUE(dst->CopyRect(src, Rect(0, 0, 40, 20), Rect(0, 0, 40, 20), 255, bm_Normal));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(At(dst, x, y), Inside(a, x, y) || Inside(b, x, y) ? 0xFF336699u : 0xFF000000u)
                << x << "," << y;
    // Outside both rectangles nothing runs.
    EXPECT_FALSE(dst->CopyRect(src, Rect(0, 0, 4, 4), Rect(34, 0, 38, 4), 255, bm_Normal));
    // An empty region means no limit at all, so the copy that was refused just above now succeeds.
    dst->ClearClippingRegion();
    EXPECT_EQ(dst->GetRegion().GetCount(), 0);
    EXPECT_TRUE(dst->CopyRect(src, Rect(0, 0, 4, 4), Rect(34, 0, 38, 4), 255, bm_Normal));
}

TEST(Surface, CopyClipsAgainstBothSurfacesAndTheClipRectangle)
{
    // Each pixel carries its own position, with the column in the red byte and the row in the
    // green one. The colour found in the destination thus tells which source pixel landed there:
    // 0xFF04067F is column 4, row 6.
    auto src = MakeCoordinateSurface(20, 20);
    struct TCase {
        const char* name;
        TRect srcRect, dstRect, clip;
        bool useClip;
        int dx, dy;  // destination pixel checked
        std::uint32_t want;
    };
    // Cutting one rectangle has to move the other by the same amount. With the destination
    // starting at -5, pixel (14, 14) shows source (19, 19), written 0x13 in hexadecimal, and (15,
    // 15) stays empty. With the source starting at -3, column 3 shows source column 0 and columns
    // 0 to 2 stay untouched. A smaller source is not stretched.
    const TCase cases[] = {
        // Starting at (-5, -5) draws the source from its sixth row and column onward.
        {"NegativeDestination", Rect(0, 0, 20, 20), Rect(-5, -5, 15, 15), {}, false, 0, 0, 0xFF05057F},
        {"NegativeDestinationLast", Rect(0, 0, 20, 20), Rect(-5, -5, 15, 15), {}, false, 14, 14, 0xFF13137F},
        {"NegativeDestinationStops", Rect(0, 0, 20, 20), Rect(-5, -5, 15, 15), {}, false, 15, 15, 0},
        {"NegativeSource", Rect(-3, 0, 10, 10), Rect(0, 0, 13, 10), {}, false, 3, 0, 0xFF00007F},
        {"NegativeSourceLeavesGap", Rect(-3, 0, 10, 10), Rect(0, 0, 13, 10), {}, false, 2, 0, 0},
        {"SmallerSourceWins", Rect(0, 0, 2, 2), Rect(0, 0, 10, 10), {}, false, 2, 0, 0},
        {"ClipShiftsSource", Rect(0, 0, 20, 20), Rect(0, 0, 20, 20), Rect(4, 6, 10, 10), true, 4, 6, 0xFF04067F},
        {"ClipLeavesOutside", Rect(0, 0, 20, 20), Rect(0, 0, 20, 20), Rect(4, 6, 10, 10), true, 10, 6, 0},
    };
    for (const TCase& c : cases) {
        auto dst = MakeSurface(20, 20, true);
        dst->SetClippingRegion(c.useClip, c.clip);
        EXPECT_TRUE(dst->CopyRect(src, c.srcRect, c.dstRect, 255, bm_Normal)) << c.name;
        EXPECT_EQ(At(dst, c.dx, c.dy), c.want) << c.name;
    }
}

TEST(Surface, CopyFailsWhenNothingCanBeDrawn)
{
    auto dst = MakeSurface(10, 10, false);
    auto src = MakeSurface(10, 10, false, 0xFFFFFFFF);
    EXPECT_FALSE(dst->CopyRect(nullptr, Rect(0, 0, 5, 5), Rect(0, 0, 5, 5), 255, bm_Normal));
    // The surfaces are 10 wide, so a rectangle starting at 10 lies just outside. This is tried for
    // the destination and then for the source.
    EXPECT_FALSE(dst->CopyRect(src, Rect(0, 0, 5, 5), Rect(10, 0, 15, 5), 255, bm_Normal));
    EXPECT_FALSE(dst->CopyRect(src, Rect(10, 0, 15, 5), Rect(0, 0, 5, 5), 255, bm_Normal));
    EXPECT_FALSE(dst->CopyRect(src, Rect(0, 0, 5, 5), Rect(-5, 0, -1, 5), 255, bm_Normal));
    // A surface that was never given a size can neither be copied from nor drawn on.
    EXPECT_FALSE(dst->CopyRect(std::make_shared<TSurface>(), Rect(0, 0, 5, 5), Rect(0, 0, 5, 5), 255, bm_Normal));
    EXPECT_FALSE(std::make_shared<TSurface>()->CopyRect(src, Rect(0, 0, 5, 5), Rect(0, 0, 5, 5), 255, bm_Normal));
    // Level 0 succeeds without drawing.
    EXPECT_TRUE(dst->CopyRect(src, Rect(0, 0, 5, 5), Rect(0, 0, 5, 5), 0, bm_Normal));
    EXPECT_EQ(At(dst, 0, 0), 0u);
    // Far-out rectangles clip to nothing without overflowing.
    EXPECT_FALSE(dst->CopyRect(src, Rect(INT_MIN, INT_MIN, 10, 10), Rect(0, 0, INT_MAX, INT_MAX), 255, bm_Normal));
    EXPECT_FALSE(dst->CopyRect(src, Rect(0, 0, INT_MAX, INT_MAX), Rect(INT_MIN, INT_MIN, 10, 10), 255, bm_Normal));
}

TEST(Surface, PlainCopiesReproduceTheSourceExactly)
{
    struct TCase {
        const char* name;
        bool srcAlpha;
        TBlendingMode mode;
    };
    // Two routes lead to an unchanged copy: a source without alpha channel in normal mode, and
    // bm_BltFast, which skips blending even when the source has alpha.
    const TCase cases[] = {{"OpaqueNormal", false, bm_Normal}, {"AlphaBltFast", true, bm_BltFast}};
    for (const TCase& c : cases) {
        auto src = MakeCoordinateSurface(16, 16);
        src->SetAlphaChannel(c.srcAlpha);
        src->SetPixel(3, 4, ColorFromARGB(0x10FFFFFF));
        if (c.srcAlpha)
            *src->FastGetPixelPtr(5, 5) = ColorFromARGB(0x00123456);
        auto dst = MakeSurface(16, 16, false, 0xFF808080);
        ASSERT_TRUE(dst->CopyRect(src, Rect(0, 0, 16, 16), Rect(0, 0, 16, 16), 255, c.mode));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(At(dst, x, y), At(src, x, y)) << c.name << " " << x << "," << y;
    }
}

TEST(Surface, CopyDispatchPicksTheRuleByModeAlphaAndLevel)
{
    struct TCase {
        const char* name;
        bool srcAlpha;
        std::uint8_t level;
        TBlendingMode mode;
        std::uint32_t want;
    };
    // Source 0x80FFFFFF over opaque black on a surface without alpha channel.
    const TCase cases[] = {
        {"NoAlphaLevel", false, 64, bm_Normal, 0xFF3F3F3F},
        {"Alpha", true, 255, bm_Normal, 0xFF7F7F7F},
        {"AlphaLevel", true, 128, bm_Normal, 0xFF3F3F3F},
        {"AdditionIgnoresSourceFlag", false, 255, bm_Addition, 0xFF7E7E7E},
    };
    for (const TCase& c : cases) {
        auto src = MakeSurface(12, 3, c.srcAlpha, 0x80FFFFFF);
        auto dst = MakeSurface(12, 3, false, 0xFF000000);
        ASSERT_TRUE(dst->CopyRect(src, Rect(0, 0, 12, 3), Rect(0, 0, 12, 3), c.level, c.mode)) << c.name;
        // The last pixel of the last row is checked, so a loop that ends too early is noticed.
        EXPECT_EQ(At(dst, 11, 2), c.want) << c.name;
    }
}

TEST(Surface, FillDispatch)
{
    struct TCase {
        const char* name;
        std::uint32_t color;
        bool maskAlpha;
        std::uint8_t maskValue, level;
        TBlendingMode mode;
        bool result;
        std::uint32_t want;
    };
    const TCase cases[] = {
        // Without mask alpha the mask's pixels are ignored and the whole rectangle is painted.
        {"MaskWithoutAlphaPaintsAll", 0xFF112233, false, 0, 255, bm_Normal, true, 0xFF112233},
        // Colour alpha 128 at level 255 runs at 128: weight (255 × 128) >> 8 = 127.
        {"ColourAlphaScalesLevel", 0x80FFFFFF, true, 255, 255, bm_Normal, true, 0xFF7E7E7E},
        {"LevelWithoutMaskAlpha", 0xFFFFFFFF, false, 0, 128, bm_Normal, true, 0xFF808080},
        {"ScreenThroughMask", 0x80FFFFFF, true, 255, 255, bm_Screen, true, 0xFF7D7D7D},
        {"BltFastFillsNothing", 0xFFFFFFFF, true, 255, 255, bm_BltFast, false, 0xFF000000},
    };
    for (const TCase& c : cases) {
        TRGBQuad m{};
        // Only the mask's alpha is set; its colour bytes stay 0 because the painted colour comes
        // from the fill call.
        m.rgbAlpha = c.maskValue;
        auto mask = MakeSurface(10, 10, c.maskAlpha, ColorToARGB(m));
        auto dst = MakeSurface(10, 10, false, 0xFF000000);
        // The return value is part of the contract: bm_BltFast is refused with false and must
        // leave the destination black.
        EXPECT_EQ(dst->FillRect(ColorFromARGB(c.color), mask, Rect(0, 0, 10, 10), Rect(0, 0, 10, 10), c.level, c.mode),
                  c.result)
            << c.name;
        EXPECT_EQ(At(dst, 9, 9), c.want) << c.name;
        EXPECT_EQ(At(dst, 0, 0), c.want) << c.name;
    }
    // Without a mask nothing is filled.
    auto dst = MakeSurface(10, 10, false, 0xFF000000);
    for (TBlendingMode mode : {bm_Normal, bm_Screen})
        EXPECT_FALSE(dst->FillRect(ColorFromARGB(0xFFFFFFFF), nullptr, TRect{}, Rect(0, 0, 10, 10), 255, mode));
    EXPECT_EQ(At(dst, 0, 0), 0xFF000000u);
    EXPECT_EQ(At(dst, 9, 9), 0xFF000000u);
}

TEST(Surface, GetSurfaceInfoCountsAlphaAboveThresholdAsOpaque)
{
    auto s = MakeSurface(3, 2, true);
    const std::uint8_t alphas[] = {0, 1, 128, 255, 0, 200};
    // Spreads the six values over two rows of three: index 4 lands at column 1, row 1.
    for (int i = 0; i < 6; ++i)
        s->FastGetPixelPtr(i % 3, i / 3)->rgbAlpha = alphas[i];
    struct {
        std::uint8_t threshold;
        std::int32_t transparent, opaque;
    } const cases[] = {{0, 2, 4}, {128, 4, 2}, {255, 6, 0}};
    for (const auto& c : cases) {
        auto params = TAbstractObject::Create<TParamCollection>();
        // Replace keeps an existing parameter's place and spelling.
        params->Replace("pixelscount", TVariant(std::int32_t{-1}));
        ASSERT_TRUE(s->GetSurfaceInfo(params, c.threshold));
        // Three entries and not four: the count is written into the parameter that was already
        // there, whose name differs only in letter case.
        ASSERT_EQ(params->GetCount(), 3);
        const TVariant pixels = params->GetParamValue("PixelsCount", {});
        EXPECT_EQ(pixels.Type(), varInt32);
        EXPECT_EQ(pixels.AsInteger(), 6);
        EXPECT_EQ(params->GetItems(0)->GetName(), "pixelscount");
        EXPECT_EQ(params->GetParamValue("TransparentCount", {}).AsInteger(), c.transparent) << int{c.threshold};
        EXPECT_EQ(params->GetParamValue("OpaqueCount", {}).AsInteger(), c.opaque) << int{c.threshold};
    }
    EXPECT_FALSE(s->GetSurfaceInfo(nullptr, 0));
    auto empty = std::make_shared<TSurface>();
    auto params = TAbstractObject::Create<TParamCollection>();
    // A surface without pixels still succeeds and reports a count of 0; only a missing parameter
    // collection gives false.
    ASSERT_TRUE(empty->GetSurfaceInfo(params, 0));
    EXPECT_EQ(params->GetParamValue("PixelsCount", {}).AsInteger(), 0);
}

TEST(SurfaceCollection, NamesIgnoreCaseAndRefuseDuplicates)
{
    auto items = TAbstractObject::Create<TSurfaceCollection>();
    auto a = MakeSurface(1, 1, false), b = MakeSurface(2, 2, false);
    items->Add(a, "Button");
    // A taken name and a null surface are both refused silently, so the first surface stays and
    // the count remains 1.
    items->Add(b, "BUTTON");
    items->Add(nullptr, "Other");
    ASSERT_EQ(items->GetCount(), 1);
    EXPECT_EQ(items->GetItems("button"), a);
    EXPECT_EQ(items->GetItems(0), a);
    EXPECT_EQ(items->GetItems(1), nullptr);
    EXPECT_EQ(items->GetItems("missing"), nullptr);
    // Looking up an unknown name or index gives null, but deleting one throws.
    EXPECT_THROW(items->Delete("missing"), Exception);
    EXPECT_THROW(items->Delete(5), Exception);
    items->Add(b, "Second");
    items->Delete("BUTTON");
    ASSERT_EQ(items->GetCount(), 1);
    // The remaining surface moves up to index 0, so an index held from before a deletion may point
    // to another item.
    EXPECT_EQ(items->GetItems(0), b);
}

}  // namespace
