// Curves drawn along motion paths: sampling, hard and smooth stamping, growth over time, the
// bound cut at the screen, hit tests, redrawing only when dirty, and curves with nothing to draw.
#include "tests/widgetsupport/WidgetHarness.h"

#include <cstdlib>
#include <string>

#include "foundation/core/Diagnostics.h"
#include "functions/PathFunctionClasses.h"
#include "widgets/motion/CurveWidget.h"

namespace {

// A "path_segment" element from (x1, y1) to (x2, y2).
std::string Segment(double x1, double y1, double x2, double y2)
{
    std::string defs;
    // Each call appends one cell of the parameter table: T sits in column 1, the path's parameters
    // in column 2 and the outputs X and Y in column 0. std::to_string writes six decimals, so 10.4
    // becomes 10.400000.
    const auto def = [&](const char* name, int col, int row, double value) {
        defs += std::string("<paramdef name=\"") + name + "\" col=\"" + std::to_string(col) + "\" row=\"" +
                std::to_string(row) + "\" static=\"yes\" value=\"" + std::to_string(value) + "\"/>";
    };
    def("T", 1, 0, 0);
    def("X1", 2, 0, x1);
    def("Y1", 2, 1, y1);
    def("X2", 2, 2, x2);
    def("Y2", 2, 3, y2);
    def("TotalTime", 2, 4, 1000);
    def("Length", 2, 5, 0);
    def("X", 0, 0, 0);
    def("Y", 0, 1, 0);
    return "<function type=\"path_segment\" name=\"path\"><paramspace><paramdefs>" + defs +
           "</paramdefs></paramspace></function>";
}

// A root holding one curve named "curve" with the attributes, path element and brush element.
std::string CurveTree(const std::string& attrs, const std::string& path,
                 const std::string& brush = R"(<widget type="test_box" name="brush" width="1" height="1"
                                               color="$FFFF0000"/>)")
{
    // The arguments are pasted in as raw markup. An empty brush leaves the inner widgets element
    // empty and an empty path leaves out the function, which is how the tests build curves with
    // nothing to draw.
    return R"(<widget type="group_widget" name="root" visible="yes"><widgets>
<widget type="curve_widget" name="curve" visible="yes" mousestop="yes" )" +
           attrs + "><widgets>" + brush + "</widgets>" + path + "</widget></widgets></widget>";
}

// The tree drawn once more into a scratch surface.
void DrawAgain(TWidgetHarness& h)
{
    // Calls Draw directly, without a frame and so without passing any time, which lets a test tell
    // a redraw of the cache from an update.
    ISurfacePtr scratch = h.Engine->CreateSurface();
    scratch->SetSize(200, 100);
    h.Root()->Draw(scratch, 0, 0);
}

int OpaqueCachePixels(const TCurveWidget& curve)
{
    // The curve may have no cache surface yet; the loop condition then ends the count at 0 instead
    // of dereferencing null.
    const ISurfacePtr& cache = curve.GetCacheSurface();
    int count = 0;
    for (int y = 0; cache && y < cache->GetHeight(); ++y)
        for (int x = 0; x < cache->GetWidth(); ++x)
            count += cache->GetPixel(x, y).rgbAlpha > 0 ? 1 : 0;
    return count;
}

using CurveWidget = TWidgetTest;

// The line is 100 pixels long and the default shift gives 100 steps. Both ends are stamped, so
// there is one stamp more than steps: 101 opaque pixels from x = 10 to x = 110.
TEST_F(CurveWidget, HardLineStampsEverySampleOnceAndRedrawsOnlyWhenDirty)
{
    ASSERT_TRUE(H->Load(CurveTree(R"(smooth="no" drawmode="copyrect")", Segment(10, 20, 110, 20))));
    auto curve = H->WidgetAs<TCurveWidget>("curve");
    ASSERT_TRUE(curve);
    H->Frame(0);
    const std::uint32_t background = H->Pixel(8, 18);  // in the bound, never stamped
    EXPECT_EQ(curve->GetTotalSteps(), 100);
    EXPECT_EQ(curve->GetCurrentSteps(), 100);
    EXPECT_EQ(OpaqueCachePixels(*curve), 101) << "samples 0 to 100";
    EXPECT_TRUE(ColorsNear(H->Pixel(10, 20), 0xFFFF0000u)) << "the brush copied";
    EXPECT_TRUE(ColorsNear(H->Pixel(110, 20), 0xFFFF0000u));
    EXPECT_EQ(H->Pixel(111, 20), background);
    // One row below the line: a hard stamp of a one-pixel brush must not spill over.
    EXPECT_EQ(H->Pixel(60, 21), background);
    EXPECT_EQ(curve->GetCacheDrawCount(), 1);

    H->Frames(3, 16);
    DrawAgain(*H);
    EXPECT_EQ(curve->GetCacheDrawCount(), 1) << "a clean cache is only copied";

    // Doubling the shift halves the steps, 100 / 2 = 50, and the 51 stamps of the one-pixel brush
    // no longer touch. Changing the shift only marks the cache dirty; the redraw waits for the
    // next Draw.
    curve->SetDrawShift(2.0f);
    EXPECT_TRUE(curve->GetCacheDirty());
    DrawAgain(*H);
    EXPECT_EQ(curve->GetCacheDrawCount(), 2);
    EXPECT_EQ(curve->GetTotalSteps(), 50);
    EXPECT_EQ(OpaqueCachePixels(*curve), 51);

    // A new path through the interface.
    IPathFunctionPtr path = CreateSegmentPathFunction(0, 40, 0, 60, 1000);
    // The path is built in code rather than read from markup, so the test initialises it itself
    // before handing it to the curve.
    path->Init(nullptr);
    Supports<ICurveWidget>(curve)->SetPathFunction(path);
    EXPECT_EQ(Supports<ICurveWidget>(curve)->GetPathFunction(), path);
    TRect bound;
    curve->GetBoundRect(bound);
    // The path runs from (0, 40) to (0, 60). One pixel of brush and one of margin give 40 - 2 = 38
    // at the top, 60 + 2 = 62 at the bottom and 0 + 2 = 2 at the right; the left side would be
    // negative and is cut to 0.
    EXPECT_EQ(bound, Rect(0, 38, 2, 62)) << "the brush and a pixel around it, cut at 0";
}

// The brush is green, yet the line comes out white: without a drawmode the brush gives only the
// shape, and the colour comes from fillcolor, which defaults to opaque white. The last sample is
// at x = 30, so a brush two pixels wide also covers x = 31.
TEST_F(CurveWidget, WithoutDrawModeTheBrushShapeIsPaintedOpaqueWhite)
{
    ASSERT_TRUE(H->Load(CurveTree(R"(smooth="no")", Segment(10, 20, 30, 20),
                             R"(<widget type="test_box" name="brush" width="2" height="1" color="$FF00FF00"/>)")));
    H->Frame(0);
    EXPECT_TRUE(ColorsNear(H->Pixel(20, 20), 0xFFFFFFFFu));
    EXPECT_TRUE(ColorsNear(H->Pixel(31, 20), 0xFFFFFFFFu)) << "the last stamp is brush-wide";
    EXPECT_EQ(H->WidgetAs<TCurveWidget>("curve")->GetPropertyValue("fillcolor").AsInteger(),
              static_cast<std::int32_t>(0xFFFFFFFF));
}

// The length 0.4 divided by the shift 1.0 rounds to 0 steps. A total of 0 stamps nothing, not even
// the start, unlike a long path whose current steps are 0, which still stamps its first sample.
TEST_F(CurveWidget, APathShorterThanHalfTheDrawShiftStampsNothing)
{
    ASSERT_TRUE(H->Load(CurveTree(R"(smooth="no" draw_shift="1.0")", Segment(10, 20, 10.4, 20))));
    auto curve = H->WidgetAs<TCurveWidget>("curve");
    const std::uint32_t background = H->Pixel(10, 20);
    H->Frame(0);
    EXPECT_EQ(curve->GetTotalSteps(), 0);
    EXPECT_EQ(OpaqueCachePixels(*curve), 0);
    EXPECT_TRUE(curve->GetCacheDirty()) << "the cache stays cleared and dirty";
    EXPECT_EQ(H->Pixel(10, 20), background);
}

TEST_F(CurveWidget, SteppingGrowsOverTheDrawTimeAndFinishesOneUpdateLate)
{
    ASSERT_TRUE(H->Load(CurveTree(R"(smooth="no" stepping="yes" drawtime="1000")", Segment(10, 20, 110, 20))));
    H->SetRepaintCheck(true);
    auto curve = H->WidgetAs<TCurveWidget>("curve");
    EXPECT_EQ(curve->GetPropertyValue("state").AsInteger(), ds_Drawing);
    // 500 of 1000 ms make progress 0.5, so 50 of the 100 steps are drawn, with 51 stamps.
    H->Frame(500);
    EXPECT_EQ(curve->GetCurrentSteps(), 50);
    EXPECT_EQ(OpaqueCachePixels(*curve), 51) << "about half the samples";
    // The 2000 ms would add 2.0, but one update adds at most 1, so progress goes from 0.5 to 1.5.
    // The steps drawn stay limited to the total of 100.
    H->Frame(2000);
    EXPECT_DOUBLE_EQ(curve->GetProgress(), 1.5) << "one update advances by at most the whole path";
    EXPECT_EQ(curve->GetCurrentSteps(), 100);
    EXPECT_EQ(curve->GetPropertyValue("state").AsInteger(), ds_Drawing) << "judged before the step";
    // This update starts with progress 1.5, already past the end, and so it is the one that
    // reports the curve finished.
    H->Frame(10);
    EXPECT_EQ(curve->GetPropertyValue("state").AsInteger(), ds_Finished);
}

// The end has to be passed, not just reached. The first update stops exactly at 1.0; the second
// finds 1.0, which does not count as past, and moves a little further; only the third finds the
// end passed and finishes.
TEST_F(CurveWidget, OneUpdateOfTwiceTheDrawTimeAdvancesByOne)
{
    ASSERT_TRUE(H->Load(CurveTree(R"(smooth="no" stepping="yes" drawtime="1000")", Segment(10, 20, 110, 20))));
    auto curve = H->WidgetAs<TCurveWidget>("curve");
    H->Frame(2000);
    EXPECT_DOUBLE_EQ(curve->GetProgress(), 1.0);
    EXPECT_EQ(curve->GetPropertyValue("state").AsInteger(), ds_Drawing);
    H->Frame(10);
    EXPECT_EQ(curve->GetPropertyValue("state").AsInteger(), ds_Drawing) << "progress 1 has not passed the end";
    H->Frame(10);
    EXPECT_EQ(curve->GetPropertyValue("state").AsInteger(), ds_Finished);
}

TEST_F(CurveWidget, DirectionMinusOneShrinksBackToTheStart)
{
    ASSERT_TRUE(H->Load(CurveTree(R"(smooth="no" stepping="yes" drawtime="1000")", Segment(10, 20, 110, 20))));
    H->SetRepaintCheck(true);
    auto curve = H->WidgetAs<TCurveWidget>("curve");
    // Setting the direction to -1 also moves the progress to 1, so that the curve starts out whole
    // and shrinks from there.
    curve->SetPropertyValue("stepping_direction", TVariant(-1));
    EXPECT_DOUBLE_EQ(curve->GetProgress(), 1.0);
    // A quarter of the draw time is taken off: 1 - 0.25 = 0.75, which is 75 steps.
    H->Frame(250);
    EXPECT_EQ(curve->GetCurrentSteps(), 75);
    // Another 0.9 would take the progress below 0. The step count stops at 0, where the first
    // sample is still stamped, and as with growing, the finished state follows one update later.
    H->Frame(900);
    EXPECT_EQ(curve->GetCurrentSteps(), 0);
    EXPECT_EQ(OpaqueCachePixels(*curve), 1) << "only the start";
    EXPECT_EQ(curve->GetPropertyValue("state").AsInteger(), ds_Drawing);
    H->Frame(10);
    EXPECT_EQ(curve->GetPropertyValue("state").AsInteger(), ds_Finished);

    curve->SetPropertyValue("stepping_direction", TVariant(0));
    H->Frame(500);
    EXPECT_EQ(curve->GetCurrentSteps(), 0) << "direction 0 draws the start only";
}

TEST_F(CurveWidget, ATinyDrawShiftOrAProgressPastTheEndIsBoundedByThePathLength)
{
    // The capture is set up before loading so that it sees whatever the curve reports from then
    // on.
    Diagnostics::TCapture capture;
    ASSERT_TRUE(H->Load(CurveTree(R"(smooth="no" draw_shift="0.000000001")", Segment(10, 20, 110, 20))));
    auto curve = H->WidgetAs<TCurveWidget>("curve");
    H->Frame(0);
    // A shift of 1E-9 would ask for 100 / 1E-9, or 1E11, stamps. The count is capped at the path's
    // length in pixels times CurveMaxStampsPerPixel, which still covers each pixel of the line.
    EXPECT_EQ(curve->GetTotalSteps(), 100 * CurveMaxStampsPerPixel);
    EXPECT_EQ(OpaqueCachePixels(*curve), 101) << "the whole line, each pixel stamped";
    // Telling the curve that its path changed and drawing again must not repeat the message: one
    // report is expected over both frames.
    curve->PathFunctionUpdated();
    H->Frame(0);
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_TRUE(capture.Contains("root/curve'") && capture.Contains("draw_shift\" 1E-9")) << capture.Text();

    // A progress written far past the end while shrinking draws the path once.
    ASSERT_TRUE(H->Load(CurveTree(R"(smooth="no" stepping="yes" drawtime="1000")", Segment(10, 20, 110, 20))));
    // Loading again builds a new tree, so the pointer has to be fetched anew; the old one still
    // refers to the curve of the previous tree.
    curve = H->WidgetAs<TCurveWidget>("curve");
    curve->SetPropertyValue("stepping_direction", TVariant(-1));
    curve->SetPropertyValue("currentT", TVariant(1e12));
    // One millisecond hardly lowers a progress of 1e12, so the steps drawn are bounded by the
    // path's total and not by the progress.
    H->Frame(1);
    EXPECT_EQ(OpaqueCachePixels(*curve), 101);
}

// The lifetime of 100 ms is over by the first frame, but the curve is kept while it is drawing.
// After 500 + 600 ms the progress is about 1.1, yet the state was judged before that step; the
// next update finishes the curve and it leaves the tree.
TEST_F(CurveWidget, ACurveOutlivesItsCurveTimeUntilFinished)
{
    ASSERT_TRUE(H->Load(CurveTree(R"(smooth="no" stepping="yes" drawtime="1000" curve_time="100")",
                             Segment(10, 20, 110, 20))));
    H->Frame(500);
    ASSERT_TRUE(H->Widget("curve")) << "still drawing";
    H->Frame(600);
    ASSERT_TRUE(H->Widget("curve"));
    H->Frame(10);
    EXPECT_FALSE(H->Widget("curve")) << "finished, so removed";
}

TEST_F(CurveWidget, TheBoundAndTheDrawingAreCutAtTheScreen)
{
    H = std::make_unique<TWidgetHarness>(200, 100);
    ASSERT_TRUE(H->Load(CurveTree(R"(smooth="no" drawmode="copyrect")", Segment(-50, 50, 300, 50))));
    auto curve = H->WidgetAs<TCurveWidget>("curve");
    // The odd starting values show that GetBoundRect writes all four sides and does not merge into
    // what was there.
    TRect bound{-7, -7, -7, -7};
    curve->GetBoundRect(bound);
    // The path runs from x = -50 to 300, so both sides are cut to the screen's 0 and 200, and the
    // cache is no wider than that. The height is 50 - 2 to 50 + 2.
    EXPECT_EQ(bound, Rect(0, 48, 200, 52));
    H->Frame(0);
    EXPECT_TRUE(ColorsNear(H->Pixel(0, 50), 0xFFFF0000u));
    EXPECT_TRUE(ColorsNear(H->Pixel(199, 50), 0xFFFF0000u));
    EXPECT_EQ(curve->GetCacheSurface()->GetWidth(), 200);
}

// A brush of 3 pixels anchored at -1 covers offsets -1, 0 and 1 around each sample. The soft rim
// adds one row on either side, so the line at y = 20 reaches from row 18 to row 22, and rows 17
// and 23 stay untouched.
TEST_F(CurveWidget, SmoothBrushAnchoredAtMinusHalfItsSizeIsCentredOnTheLine)
{
    ASSERT_TRUE(H->Load(CurveTree("", Segment(10, 20, 30, 20),
                             R"(<widget type="test_box" name="brush" width="3" height="3" anchor_left="-1"
                                anchor_top="-1" color="$FFFF0000"/>)")));
    const std::uint32_t background = H->Pixel(20, 17);
    H->Frame(0);
    EXPECT_NE(H->Pixel(20, 18), background);
    EXPECT_EQ(H->Pixel(20, 18), H->Pixel(20, 22)) << "symmetric about the line";
    EXPECT_EQ(H->Pixel(20, 17), background);
    EXPECT_EQ(H->Pixel(20, 23), background);
    EXPECT_TRUE(ColorsNear(H->Pixel(20, 20), 0xFFFFFFFFu));
}

// A hit needs a drawn pixel, not just a place in the bound. The right edge is exclusive: the last
// stamp at 110 plus 2 gives 112, which is already outside.
TEST_F(CurveWidget, HitTestReadsTheDrawnPixel)
{
    ASSERT_TRUE(H->Load(CurveTree(R"(smooth="no")", Segment(10, 20, 110, 20))));
    H->Frame(0);
    IWidgetPtr curve = H->Widget("curve");
    EXPECT_EQ(curve->GetWidgetByPos(TPoint{50, 20}), curve);
    EXPECT_TRUE(curve->CheckPointInWidget(TPoint{110, 20}, false));
    EXPECT_FALSE(curve->GetWidgetByPos(TPoint{50, 21})) << "inside the bound, nothing drawn";
    EXPECT_FALSE(curve->CheckPointInWidget(TPoint{112, 20}, false)) << "the bound's right edge";
}

// Each case lacks one thing needed for drawing. The bound must still be written, as an empty
// rectangle at the anchor, where 5.5 rounds to 6. Without a brush the path can still be measured,
// so the step checks apply only to the other two cases.
TEST_F(CurveWidget, ACurveWithNothingToDrawHasAnEmptyBoundAndStaysInert)
{
    const std::string brush = R"(<widget type="test_box" name="brush" width="1" height="1"/>)";
    struct TCase {
        const char* name;
        std::string xml;
        bool inert;  // no steps are counted
    } cases[] = {
        {"no path", CurveTree(R"(stepping="yes" anchor_left="5.5" anchor_top="3")", "", brush), true},
        {"draw shift 0",
         CurveTree(R"(stepping="yes" draw_shift="0" anchor_left="5.5" anchor_top="3")", Segment(10, 20, 110, 20), brush),
         true},
        {"no brush", CurveTree(R"(stepping="yes" anchor_left="5.5" anchor_top="3")", Segment(10, 20, 110, 20), ""), false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh harness for each case keeps the time and the pixels of one from reaching the
        // next.
        H = std::make_unique<TWidgetHarness>();
        ASSERT_TRUE(H->Load(c.xml));
        auto curve = H->WidgetAs<TCurveWidget>("curve");
        TRect bound{-9, -9, 999, 999};
        curve->GetBoundRect(bound);
        EXPECT_EQ(bound, Rect(6, 3, 6, 3)) << "empty at the rounded anchor";
        const std::uint32_t background = H->Pixel(60, 20);
        H->Frames(3, 500);
        if (c.inert) {
            EXPECT_EQ(curve->GetCurrentSteps(), 0);
            EXPECT_EQ(curve->GetTotalSteps(), 0);
            EXPECT_EQ(curve->GetState(), ds_Drawing) << "inert";
        }
        EXPECT_EQ(H->Pixel(60, 20), background);
        EXPECT_FALSE(curve->CheckPointInWidget(TPoint{6, 3}, false));
        // No cache surface is created at all, unlike the too short path, which keeps a cleared
        // one.
        EXPECT_FALSE(curve->GetCacheSurface());
    }
}

TEST_F(CurveWidget, PropertiesAndSavedAttributes)
{
    ASSERT_TRUE(H->Load(CurveTree(R"(smooth="no" drawmode="copyrect" fillcolor="$FF102030")", Segment(10, 20, 110, 20))));
    IWidgetPtr curve = H->Widget("curve");
    EXPECT_EQ(curve->GetPropertyValue("drawmode").AsInteger(), dm_CopyRect);
    // Only the mode is under test here: a text that names no mode falls back to filling with the
    // colour instead of raising an error.
    curve->SetPropertyValue("drawmode", TVariant("anything"));
    EXPECT_EQ(curve->GetPropertyValue("drawmode").AsInteger(), dm_FillColor);
    // The property is a signed 32-bit number, so a colour with a high alpha reads as negative:
    // 0xFF102030 less 2 to the 32nd is -15720400.
    EXPECT_EQ(curve->GetPropertyValue("fillcolor").AsInteger(), 0xFF102030 - 0x100000000LL);
    // An unreadable colour text replaces the earlier colour with the default opaque white; it does
    // not keep the old value.
    curve->SetPropertyValue("fillcolor", TVariant("not a colour"));
    EXPECT_EQ(curve->GetPropertyValue("fillcolor").AsInteger(), static_cast<std::int32_t>(0xFFFFFFFF));
    // The property currentT is the same value that GetProgress returns, a fraction of the path and
    // not a time.
    curve->SetPropertyValue("currentT", TVariant(0.25));
    EXPECT_DOUBLE_EQ(Supports<TCurveWidget>(curve)->GetProgress(), 0.25);
    EXPECT_EQ(Supports<TCurveWidget>(curve)->GetTimeToLive(), 100000) << "curve_time's default";
}

}  // namespace
