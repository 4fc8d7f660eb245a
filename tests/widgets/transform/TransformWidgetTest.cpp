// Transform widgets: the cache and when it is painted again, hit tests on its pixels, points
// through the inverse transform, sub-pixel moves, zoom and rotation, and reference pictures.
#include "tests/widgetsupport/WidgetHarness.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/core/Diagnostics.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/ObjectLoading.h"
#include "tests/support/MemoryHierStorage.h"
#include "tools/imagefile/ImageFile.h"
#include "widgets/masks/ContourWidget.h"
#include "widgets/masks/CutSectorWidget.h"
#include "widgets/masks/MaskWidget.h"
#include "widgets/masks/MaskedSurfaceWidget.h"
#include "widgets/transform/ScrollAreaWidget.h"
#include "widgets/transform/TimedRotateWidget.h"
#include "widgets/transform/TransformMath.h"

namespace {

// The plainest transform: the inner widget copied as it is.
class TPlainTransformWidget : public TTransformWidget {
public:
    // The widget takes the inner widget's size unchanged, so the cache needs no margin and a cache
    // pixel stands for one inner pixel.
    std::int32_t GetWidth() override { return InnerWidth(); }
    std::int32_t GetHeight() override { return InnerHeight(); }

protected:
    void PaintInternalWidget() override
    {
        // Both can be null: the widget may hold nothing, and the cache may be dropped or refused.
        // In either case the paint does nothing.
        if (m_widget && m_cache)
            m_widget->Draw(m_cache, InnerAnchorOffsetX(), InnerAnchorOffsetY());
    }
};

// A root holding one transform widget "t" of that type and attributes around an inner widget.
std::string TransformTree(const std::string& type, const std::string& attrs, const std::string& inner)
{
    // The attributes and the inner XML are pasted in as they are, so they must already be valid
    // XML. The tests rely on the fixed names: "t" finds this widget and "t/box" or "t/pic" the one
    // inside it. An empty inner text leaves an empty widgets element, which is a transform around
    // nothing.
    return R"(<widget type="group_widget" name="root" visible="yes" mousestop="yes"><widgets><widget type=")" + type +
           R"(" name="t" visible="yes" mousestop="yes" )" + attrs + "><widgets>" + inner +
           "</widgets></widget></widgets></widget>";
}

// The colour is written as $AARRGGBB, opaque red by default. The last argument is appended as raw
// attributes, so it must carry its own names and quotes.
std::string Box(int width, int height, const char* color = "$FFFF0000", const char* attrs = "")
{
    return std::string(R"(<widget type="test_box" name="box" visible="yes" mousestop="yes" width=")") +
           std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" color=\"" + color + "\" " + attrs +
           "/>";
}

// A picture whose every pixel tells where it is: red 4x, green 4y, opaque.
ISurfacePtr Gradient(int width, int height)
{
    // The steps wrap at 256, so a position can be told from its colour only below 64 pixels a
    // side. The largest picture here is 60 wide, whose last column has red 59 x 4 = 236.
    // Neighbouring pixels differ by 4 in one channel, so a small shift makes only a small colour
    // difference.
    auto s = std::make_shared<TSurface>();
    s->SetAlphaChannel(true);
    s->SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            s->SetPixel(x, y, ColorFromARGB(0xFF000000u | std::uint32_t(x * 4 % 256) << 16 | std::uint32_t(y * 4 % 256) << 8));
    return s;
}

std::string Picture(int width, int height)
{
    return R"(<widget type="image_widget" name="pic" visible="yes" mousestop="yes" resourcename="grad" width=")" +
           std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"/>";
}

// A picture of w x h from colours (AARRGGBB) row by row.
ISurfacePtr Pixels(int width, int height, std::initializer_list<std::uint32_t> colors)
{
    // The colours should number width x height: the index i lands at column i % width and row i /
    // width, so in a 4 wide picture the sixth colour (i = 5) goes to (1, 1). A longer list would
    // run into rows below the picture.
    auto s = std::make_shared<TSurface>();
    s->SetAlphaChannel(true);
    s->SetSize(width, height);
    int i = 0;
    for (std::uint32_t c : colors) {
        s->SetPixel(i % width, i / width, ColorFromARGB(c));
        ++i;
    }
    return s;
}

std::string ImageOf(const char* resource, int width, int height, const char* name = "pic", const char* attrs = "")
{
    // The resource name and the widget name are separate, so several widgets can show one picture,
    // as "near" and "far" do in the mask test.
    return std::string(R"(<widget type="image_widget" name=")") + name + R"(" visible="yes" mousestop="yes" resourcename=")" +
           resource + "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" " + attrs +
           "/>";
}

// The alpha bytes of a surface's row.
std::vector<int> AlphaRow(const ISurfacePtr& surface, int y)
{
    // A null surface gives an empty row, so a comparison with an expected row fails with a message
    // instead of crashing the test.
    std::vector<int> row;
    for (int x = 0; surface && x < surface->GetWidth(); ++x)
        row.push_back(surface->GetPixel(x, y).rgbAlpha);
    return row;
}

// A resource that is no image.
class TPlainResource : public TNamedObject, public virtual IResource {
public:
    // The class implements the resource interface with empty answers and nothing of a picture. It
    // can therefore be found by name where an image is expected and still give no pixels.
    std::string GetResPath() override { return {}; }
    bool GetLoadByDemand() override { return false; }
    std::string GetGroup() override { return {}; }
    void SetGroup(const std::string&) override {}
    void LoadResource() override {}
    void UnloadResource() override {}
};

// The attribute of an element saved from the widget ("" when absent); `existing` is there before.
std::string SavedAttr(const IWidgetPtr& widget, const std::string& name, const std::string& existing = "")
{
    // The element starts empty, or holds one attribute preset to "7". With the preset a test can
    // tell an attribute that was rewritten from one that was left alone, since no test here
    // expects "7". An attribute that is absent and one saved as empty text both come back as "".
    auto element = TMemoryHierStorage::Create("widget");
    if (!existing.empty())
        element->PutAttr(existing, TVariant("7"));
    EngineGeneralClasses::SaveItemToStorage(widget, element);
    TVariant value = element->GetAttr(name, TVariant::Null());
    return value.IsNull() ? std::string() : VarToStr(value);
}

// Each test gets its own harness in H from the base fixture, and a test may replace it. Load puts
// a fresh tree into the harness, so one test can load several trees in turn.
class TransformWidgets : public TWidgetTest {
protected:
    void SetUp() override
    {
        // The plain transform exists only in this test, so its type name has to be registered
        // before a tree that names it can be loaded.
        TWidgetTest::SetUp();
        GeneralClasses::AddClass<TPlainTransformWidget>("test_transform");
    }
    template <class T>
    std::shared_ptr<T> Load(const std::string& type, const std::string& attrs, const std::string& inner)
    {
        // A tree that fails to load gives null, which is why callers assert the pointer before
        // using it.
        if (!H->Load(TransformTree(type, attrs, inner)))
            return nullptr;
        return H->WidgetAs<T>("t");
    }
};

TEST_F(TransformWidgets, RegistersItsKindsInTableOrder)
{
    const char* names[] = {"zoom_widget",      "smooth_move_widget", "rotate_widget",
                           "rotate_widget_timed", "masked_widget",   "contour_widget",
                           "cutsector_widget", "scrollarea_widget", "mask_widget"};
    const TClassesRegistry& registry = GeneralClasses::Registry();
    // Every name must be found after the one before it; other classes may lie between them. A
    // missing name keeps found at -1, which can't be greater than previous, so it fails under its
    // own name, and the search then goes on from -1 for the remaining names.
    int previous = -1;
    for (const char* name : names) {
        int found = -1;
        for (int i = 0; i < registry.Count(); ++i)
            if (registry.Item(i).name == name)
                found = i;
        EXPECT_GT(found, previous) << name;
        previous = found;
    }
}

// The test counts repaints through the life of one cache: the first paint, an animating inner
// widget, an idle one, a repaint that is cancelled, a move and a dropped cache. The counts build
// on each other, so a step added in the middle shifts all the later numbers.
TEST_F(TransformWidgets, CacheIsPaintedOncePerDrawnFrameWhileTheInnerWidgetAnimates)
{
    auto t = Load<TPlainTransformWidget>("test_transform", R"(anchor_left="10" anchor_top="10")", Box(8, 8));
    ASSERT_TRUE(t);
    H->SetRepaintCheck(true);
    H->Frame(0);
    ASSERT_EQ(t->GetRepaintCount(), 1);
    EXPECT_TRUE(ColorsNear(H->Pixel(12, 12), 0xFFFF0000u));
    auto box = H->WidgetAs<TTestBoxWidget>("t/box");
    int frame = 0;
    // The counter makes the colours run green, blue, green over the three frames. The last is
    // green, so a cache one frame behind would show blue and fail the pixel check below.
    box->OnUpdate = [&] { box->SetColor(++frame % 2 ? 0xFF00FF00u : 0xFF0000FFu); };
    H->Frames(3, 16);
    EXPECT_EQ(t->GetRepaintCount(), 4) << "one repaint per frame, not one per report";
    EXPECT_TRUE(ColorsNear(H->Pixel(12, 12), 0xFF00FF00u));

    // With the callback gone the box stops changing, so neither further frames nor a hit test has
    // a reason to repaint.
    box->OnUpdate = nullptr;
    H->Frames(2, 16);
    t->CheckPointInWidget(TPoint{12, 12}, false);
    EXPECT_EQ(t->GetRepaintCount(), 4) << "an unchanged cache is only copied and read";

    H->SetRepaintCheck(false);
    // The box is white from here on while the cache still holds green. That gap is what shows
    // whether the cancelled repaint really stayed away.
    box->SetColor(0xFFFFFFFFu);
    t->AfterUpdate(false, false);
    EXPECT_TRUE(t->GetNeedToRepaint());
    t->SetPropertyValue("need_to_repaint", TVariant(false));
    // The screen is drawn directly, without a Frame call, so that only the drawing can act on the
    // flag that was just cleared.
    H->Host->DrawAll(H->Host->GetScreen());
    EXPECT_EQ(t->GetRepaintCount(), 4) << "need_to_repaint false drops the pending repaint";
    EXPECT_TRUE(ColorsNear(H->Pixel(12, 12), 0xFF00FF00u));

    // Setting the flag by hand makes up for the repaint dropped above: the next frame brings the
    // white of the box into the cache, and the count goes from 4 to 5.
    t->SetPropertyValue("need_to_repaint", TVariant(true));
    EXPECT_TRUE(t->GetPropertyValue("need_to_repaint").AsBoolean());
    t->SetAnchorLeft(20);
    H->Frame(16);
    EXPECT_EQ(t->GetRepaintCount(), 5);
    H->Frame(16);
    t->SetAnchorLeft(30);
    H->Frame(16);
    EXPECT_EQ(t->GetRepaintCount(), 5) << "moving with the base setters only moves the copy";
    EXPECT_TRUE(ColorsNear(H->Pixel(32, 12), 0xFFFFFFFFu));

    // Holding the old surface keeps it alive, so the new cache can't be given the same address and
    // the comparison of the two pointers below means something.
    ISurfacePtr before = t->GetCacheSurface();
    t->ExecuteCommand(WC_DropCache, nullptr);
    EXPECT_FALSE(t->GetCacheSurface());
    H->Host->DrawAll(H->Host->GetScreen());
    EXPECT_TRUE(t->GetCacheSurface());
    EXPECT_NE(t->GetCacheSurface(), before);
    EXPECT_EQ(t->GetRepaintCount(), 6) << "a new cache is painted at once";
    EXPECT_TRUE(ColorsNear(H->Pixel(32, 12), 0xFFFFFFFFu));
}

// The points are taken from the anchor at 20: x = 25 is cache column 5, x = 30 is column 10, the
// extra transparent one, and x = 31 is column 11, already outside. The box has alpha 1, the
// smallest value that isn't fully transparent.
TEST_F(TransformWidgets, HitTestsReadTheCacheAndFindTheInnerWidget)
{
    // The smooth-move widget is a pixel wider than its picture: that column stays transparent.
    auto t = Load<TSmoothMoveWidget>("smooth_move_widget", R"(anchor_left="20" anchor_top="20")",
                                     Box(10, 10, "$01FFFFFF"));
    ASSERT_TRUE(t);
    H->Frame(0);
    EXPECT_TRUE(t->CheckPointInWidget(TPoint{25, 25}, false)) << "alpha 1 hits";
    EXPECT_FALSE(t->CheckPointInWidget(TPoint{30, 25}, false)) << "a transparent cache pixel in the bounds misses";
    EXPECT_FALSE(t->CheckPointInWidget(TPoint{31, 25}, false));
    EXPECT_EQ(H->Root()->GetWidgetByPos(TPoint{25, 25}), H->Widget("t/box"));
    // What does lie at the missed point is left open. The test asks only that neither the
    // transform nor its inner widget claims it.
    IWidgetPtr miss = H->Root()->GetWidgetByPos(TPoint{30, 25});
    EXPECT_NE(miss, H->Widget("t"));
    EXPECT_NE(miss, H->Widget("t/box"));
}

TEST_F(TransformWidgets, WithoutEngineOrInnerWidgetNothingIsDrawnOrHit)
{
    // The widget comes straight from the class registry and is never put into a tree, so it has no
    // engine. It does get a visible inner widget with a size, so a missing picture can't be the
    // reason that nothing is drawn.
    auto detached = std::dynamic_pointer_cast<TZoomWidget>(GeneralClasses::CreateObjectByString("zoom_widget"));
    ASSERT_TRUE(detached);
    IWidgetPtr box = Supports<IWidget>(GeneralClasses::CreateObjectByString("test_box"));
    box->SetPropertyValue("width", 4);
    box->SetPropertyValue("height", 4);
    box->SetVisible(true);
    detached->SetInnerWidget(box);
    detached->SetVisible(true);
    // The target starts fully transparent, so a single pixel drawn at (1, 1) would show.
    ISurfacePtr target = TestResources::SolidSurface(10, 10, 0);
    detached->Draw(target, 0, 0);
    EXPECT_EQ(ColorToARGB(target->GetPixel(1, 1)), 0u);
    EXPECT_FALSE(detached->CheckPointInWidget(TPoint{1, 1}, false));
    EXPECT_FALSE(detached->GetCacheSurface());

    // The second case is the reverse: an engine is there but the inner widget isn't. The size must
    // come out as 0 x 0 even though an angle is set.
    auto empty = Load<TRotateWidget>("rotate_widget", R"(angle="30")", "");
    ASSERT_TRUE(empty);
    H->Frame(0);
    EXPECT_EQ(empty->GetWidth(), 0);
    EXPECT_EQ(empty->GetHeight(), 0);
    EXPECT_FALSE(empty->CheckPointInWidget(TPoint{0, 0}, false));
}

// A cache far larger than any screen is refused: nothing is drawn or hit, memory is not exhausted,
// and the refusal is reported once, not every frame.
TEST_F(TransformWidgets, ACacheTooLargeToDrawIsRefusedAndReportedOnce)
{
    struct TCase {
        const char* type;
        const char* attrs;
    };
    // Both cases grow a 4 x 4 box through different sums: the zoom asks for about 400000 pixels a
    // side, the contour for 4 + 2 x 100000 = 200004.
    const TCase cases[] = {{"zoom_widget", R"(zoom="100000")"}, {"contour_widget", R"(contourthickness="100000")"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.type);
        // The capture is made anew for each case, before the load, so it counts the reports of one
        // widget from its very start. The count is read after the hit test, so that call may not
        // add a report either.
        Diagnostics::TCapture capture;
        auto widget = Load<TTransformWidget>(c.type, c.attrs, Box(4, 4));
        ASSERT_TRUE(widget);
        H->Frames(3, 20);
        EXPECT_FALSE(widget->GetCacheSurface());
        EXPECT_FALSE(widget->CheckPointInWidget(TPoint{0, 0}, false));
        EXPECT_EQ(capture.Count(), 1) << capture.Text();
    }
}

// An anchor is split into a whole part, rounded down, and a remainder from 0 up to 1, which is cut
// down to a multiple of the sampling step. Only the remainder changes the picture; the whole part
// merely places it.
TEST_F(TransformWidgets, SubPixelAnchorsAreQuantisedToTheSamplingStep)
{
    auto t = Load<TSmoothMoveWidget>("smooth_move_widget", "", Box(6, 6));
    ASSERT_TRUE(t);
    struct TCase {
        double set, whole, fraction;
    };
    // The default step is 0.25. For 10.6 the remainder 0.6 is cut to 0.5. For -0.3 the whole part
    // is -1, the remainder 0.7, and 0.7 is cut to 0.5, so the value reads back as -0.5. Quarters
    // are exact in binary, so these results can be compared for equality.
    for (TCase c : {TCase{10.6, 10, 0.5}, TCase{-0.3, -1, 0.5}, TCase{3.0, 3, 0}, TCase{7.99, 7, 0.75}}) {
        t->SetPropertyValue("anchor_left", c.set);
        EXPECT_EQ(t->GetAnchorLeft(), c.whole) << c.set;
        EXPECT_EQ(t->GetFractionX(), c.fraction) << c.set;
        EXPECT_EQ(t->GetPropertyValue("anchor_left").AsDouble(), c.whole + c.fraction) << c.set;
    }

    // From 10.5 to 11.5 the remainder stays 0.5, so the cached picture still fits. At 11.75 the
    // remainder becomes 0.75 and the picture has to be made again.
    t->SetPropertyValue("anchor_left", 10.5);
    H->Frame(0);
    const int painted = t->GetRepaintCount();
    t->SetPropertyValue("anchor_left", 11.5);
    EXPECT_FALSE(t->GetNeedToRepaint()) << "a whole-pixel move keeps the picture";
    H->Frame(0);
    EXPECT_EQ(t->GetRepaintCount(), painted);
    t->SetPropertyValue("anchor_left", 11.75);
    EXPECT_TRUE(t->GetNeedToRepaint());
    H->Frame(0);
    EXPECT_EQ(t->GetRepaintCount(), painted + 1);

    // The step is held within 0 to 1: 2.0 becomes 1 and -1.0 becomes 0, while 0.4 lies inside and
    // stays.
    for (auto [set, stored] : {std::pair{2.0, 1.0}, std::pair{-1.0, 0.0}, std::pair{0.4, 0.4}}) {
        t->SetPropertyValue("sampling_step", set);
        EXPECT_EQ(t->GetSamplingStep(), stored) << set;
    }
    // A step of 0 means no cutting at all, so the remainder can't be divided by the step there.
    // The check allows a tiny error because 4.3 - 4 isn't exactly 0.3.
    t->SetPropertyValue("sampling_step", 0.0);
    t->SetPropertyValue("anchor_left", 4.3);
    EXPECT_NEAR(t->GetFractionX(), 0.3, 1e-9) << "step 0 keeps the exact remainder";

    t->SetPropertyValue("anchor_left", 12.6);
    t->SetPropertyValue("anchor_top", 5.3);
    // Only the whole parts reach the storage: 12.6 is saved as 12 and 5.3 as 5, so a sub-pixel
    // position doesn't survive saving and loading.
    EXPECT_EQ(SavedAttr(t, "anchor_left"), "12");
    EXPECT_EQ(SavedAttr(t, "anchor_top"), "5");
    EXPECT_EQ(SavedAttr(t, "sampling_step"), "0");
}

// With caching on, a picture resampled for one remainder is kept and used again when that
// remainder returns. The resample count shows when a kept picture served, even if the cache itself
// was repainted.
TEST_F(TransformWidgets, KeptPicturesAreReusedOnlyForRemaindersBelowTheCount)
{
    auto t = Load<TSmoothMoveWidget>("smooth_move_widget", R"(sampling_step="0.4" caching="yes")", Box(6, 6));
    ASSERT_TRUE(t);
    // The count is the number of whole steps that fit into 1: 1 / 0.4 = 2.5 gives 2. The kept
    // remainders are therefore 0 and 0.4, with indexes 0 and 1.
    EXPECT_EQ(t->GetCacheCount(), 2);
    struct TStep {
        double anchor;
        int resamples;
    };
    // 0.8 has index 2, past the count: resampled on every repaint.
    for (TStep s : {TStep{10.0, 1}, TStep{10.4, 2}, TStep{11.0, 2}, TStep{11.4, 2}, TStep{11.8, 3}, TStep{12.0, 3},
                    TStep{12.8, 4}}) {
        // The anchors 10.0 and 10.4 make the two kept pictures. The anchors 11.0, 11.4 and 12.0
        // have the same remainders and add nothing, while 11.8 and 12.8 are resampled each time,
        // which ends at 4.
        t->SetPropertyValue("anchor_left", s.anchor);
        H->Frame(0);
        EXPECT_EQ(t->GetResampleCount(), s.resamples) << s.anchor;
    }
    EXPECT_EQ(t->GetKeptPictureCount(), 2u);

    // A tiny step keeps only the pictures made, not count x count slots.
    t->SetPropertyValue("sampling_step", 0.0001);
    // Now 1 / 0.0001 gives 10000 remainders on each axis, and a full table for both axes would
    // need 100 million slots.
    EXPECT_EQ(t->GetCacheCount(), 10000);
    t->SetPropertyValue("anchor_left", 3.25);
    H->Frame(0);
    // One picture, not three: those kept for the old step are gone, because their indexes stood
    // for other remainders.
    EXPECT_EQ(t->GetKeptPictureCount(), 1u);
    EXPECT_TRUE(ColorsNear(H->Pixel(4, 3), 0xFFFF0000u));
}

// Setting zoom writes both axes, while zoomx and zoomy write one each. Saving goes the other way:
// equal factors are written as zoom, different ones as zoomx and zoomy, and a factor of 1 is left
// out unless the element already has the attribute.
TEST_F(TransformWidgets, ZoomFactorsStayAwayFromZeroAndSaveInTheirShortestForm)
{
    auto t = Load<TZoomWidget>("zoom_widget", R"(zoom="2" zoomy="3")", Box(10, 10));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetZoomX(), 2);
    EXPECT_EQ(t->GetZoomY(), 3);
    EXPECT_FALSE(t->GetSmooth()) << "smooth is off when the attribute is missing";
    EXPECT_EQ(SavedAttr(t, "zoomx"), "2");
    EXPECT_EQ(SavedAttr(t, "zoomy"), "3");
    EXPECT_EQ(SavedAttr(t, "zoom"), "");

    // A factor closer to zero than 0.001 is pushed out to 0.001 on its own side: -0.0001 becomes
    // -0.001, so a mirrored picture stays mirrored. Zero itself goes to the positive side.
    for (auto [set, stored] : {std::pair{0.0, 0.001}, std::pair{-0.0001, -0.001}, std::pair{2.0, 2.0}}) {
        t->SetPropertyValue("zoom", set);
        EXPECT_EQ(t->GetZoomX(), stored) << set;
        EXPECT_EQ(t->GetZoomY(), stored) << set;
    }
    EXPECT_EQ(SavedAttr(t, "zoom"), "2");
    EXPECT_EQ(SavedAttr(t, "zoomx"), "");
    t->SetPropertyValue("zoom", 1);
    EXPECT_EQ(SavedAttr(t, "zoom"), "");
    // The preset "7" would otherwise remain in the element and be read back as a factor of 7, so a
    // default value is written over it.
    EXPECT_EQ(SavedAttr(t, "zoom", "zoom"), "1") << "an existing attribute is brought up to date";
    EXPECT_EQ(SavedAttr(t, "zoomx", "zoomx"), "1");
    t->SetPropertyValue("zoom", "no number");
    EXPECT_EQ(t->GetZoomX(), 1) << "a value that does not convert is discarded";
}

TEST_F(TransformWidgets, ZoomOfOnePaintsSubPixelsAndOtherFactorsScale)
{
    auto t = Load<TZoomWidget>("zoom_widget", R"(anchor_left="50" anchor_top="50" centerx="5" centery="5")",
                               Box(10, 10));
    ASSERT_TRUE(t);
    H->Frame(0);
    EXPECT_EQ(t->GetResampleCount(), 1) << "zoom 1 on both axes resamples like the smooth-move widget";
    // The eleventh column takes the part of the picture that a sub-pixel remainder pushes past the
    // tenth.
    EXPECT_EQ(t->GetWidth(), 11);
    t->SetPropertyValue("zoomy", 1.5);
    H->Frame(0);
    // The path is chosen by both factors together. As soon as one axis differs from 1 the widget
    // scales, and the resample count stands still although the cache is painted again.
    EXPECT_EQ(t->GetResampleCount(), 1) << "1 and 1.5 scale";
    // The height is 10 x 1.5 = 15 plus the one extra row.
    EXPECT_EQ(t->GetHeight(), 16);
    TRect bound;
    t->GetBoundRect(bound);
    // The centre of 5 lies 5 pixels into the picture across and 7.5 down once scaled. Across that
    // gives 50 - 5 = 45 and 45 + 11 = 56; down, 42.5 comes out as 43, and 43 + 16 = 59.
    EXPECT_EQ(bound, Rect(45, 43, 56, 59)) << "the centre stays at the anchor";
}

// The y axis points down, so a positive angle takes a point on the right to the bottom: (1, 0)
// turned by 90 degrees becomes (0, 1).
TEST_F(TransformWidgets, RotatePointTurnsClockwiseOnTheScreen)
{
    double x = 1, y = 0;
    RotatePoint(x, y, 90);
    EXPECT_NEAR(x, 0, 1e-12);
    EXPECT_NEAR(y, 1, 1e-12);
    // The integer form changes its arguments in place as the other one does. The exact result is
    // 7.07 on both axes, which gives 7.
    std::int32_t ix = 10, iy = 0;
    RotatePoint(ix, iy, 45);
    EXPECT_EQ(ix, 7);
    EXPECT_EQ(iy, 7);
}

// The cache is a square around the circle that the corners describe about the centre, so it fits
// the picture at any angle and needs no new size while turning.
TEST_F(TransformWidgets, RotationSizesASquareCacheForAnyAngle)
{
    auto t = Load<TRotateWidget>("rotate_widget",
                                 R"(anchor_left="100" anchor_top="80" angle="30" centerx="50" centery="25")",
                                 Box(100, 50));
    ASSERT_TRUE(t);
    // The radius is the distance from the centre to a corner, sqrt(50 x 50 + 25 x 25) = 55.90. The
    // centre is the middle of the box, so all four corners are equally far and both offsets are 0.
    EXPECT_NEAR(t->GetRadius(), 55.90, 0.01);
    EXPECT_EQ(t->GetOffsetX(), 0);
    EXPECT_EQ(t->GetOffsetY(), 0);
    EXPECT_EQ(t->GetWidth(), 112);
    EXPECT_EQ(t->GetHeight(), 112);
    TRect bound;
    t->GetBoundRect(bound);
    // Half the size on each side of the anchor: 100 - 56 = 44 and 100 + 56 = 156 across, 80 - 56 =
    // 24 and 80 + 56 = 136 down.
    EXPECT_EQ(bound, Rect(44, 24, 156, 136));
    H->Frame(0);
    ASSERT_TRUE(t->GetCacheSurface());
    EXPECT_EQ(t->GetCacheSurface()->GetWidth(), 112);
    EXPECT_TRUE(ColorsNear(H->Pixel(100, 80), 0xFFFF0000u)) << "the cache's top-left lies at anchor - 55";
    EXPECT_TRUE(t->CheckPointInWidget(TPoint{100, 80}, false));
    // The point lies 55 pixels from the centre on both axes, about 78 in a straight line, which is
    // beyond the radius and so never covered by the box.
    EXPECT_FALSE(t->CheckPointInWidget(TPoint{45, 25}, false)) << "the corners of the square stay empty";

    // Whole turns copy without turning; anything else turns.
    t->SetPropertyValue("angle", 720);
    H->Frame(0);
    // The radius is cut to 55, and 55 - 100 / 2 = 5. The picture then fills columns 5 to 104,
    // which is why column 5 is opaque red and column 4 is empty.
    EXPECT_EQ(t->GetSourceX(), 5) << "r - w div 2, a plain copy";
    EXPECT_EQ(ColorToARGB(t->GetCacheSurface()->GetPixel(5, 31)), 0xFFFF0000u);
    EXPECT_EQ(ColorToARGB(t->GetCacheSurface()->GetPixel(4, 31)), 0u);
    t->SetPropertyValue("angle", 720.5);
    H->Frame(0);
    // The same numbers with the opposite sign, 50 - 55 = -5, show which of the two paths was
    // taken.
    EXPECT_EQ(t->GetSourceX(), -5) << "w div 2 - r, turned about the cache's centre";

    // A mirrored picture starts from (-w) div 2.
    t->SetPropertyValue("angle", 0);
    t->SetPropertyValue("zoomx", -1);
    H->Frame(0);
    // Mirroring makes the width -100, whose half is -50, and adding the radius of 55 gives 5. The
    // mirrored picture therefore starts at the same column as the plain one.
    EXPECT_EQ(t->GetSourceX(), -50 + 55);
}

// The angle is the start angle minus a full turn for every rotation time that has passed, so the
// picture turns the other way as time grows. The value isn't brought back into 0 to 360: after
// 1000 ms it is -360.
TEST_F(TransformWidgets, TimedRotationFollowsTheClock)
{
    auto t = Load<TTimedRotateWidget>("rotate_widget_timed", R"(rotate="yes" startangle="0")", Box(20, 20));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetRotationTime(), 1000);
    H->Frame(250);
    EXPECT_EQ(t->GetAngle(), -90);
    H->Frame(750);
    EXPECT_EQ(t->GetAngle(), -360);
    t->SetPropertyValue("rotate", false);
    H->Frame(100);
    EXPECT_EQ(t->GetAngle(), -360) << "frozen";
    // The new start angle is only stored while the rotation is stopped. It takes effect at the end
    // of the test, once the angle is worked out again.
    t->SetPropertyValue("startangle", 45);
    H->Frame(100);
    EXPECT_EQ(t->GetAngle(), -360);
    t->SetPropertyValue("rotate", true);
    // The rotation is on again here, so a duration of zero is the one thing that holds the angle,
    // and a division by it has to be avoided.
    t->SetPropertyValue("rotationtime", 0);
    H->Frame(100);
    EXPECT_EQ(t->GetAngle(), -360) << "no rotation time leaves the angle";
    t->SetPropertyValue("rotationtime", 1000);
    // The next frame brings the time to 6000000 ms. Multiplied by 360 that is 2160000000, more
    // than a signed 32-bit number holds (2147483647), so the product needs a wider type. Divided
    // by 1000 it is the 2160000 degrees expected below.
    t->SetPropertyValue("currenttime", 6000000 - 16);
    H->Frame(16);
    EXPECT_EQ(t->GetAngle(), 45 - 2160000.0) << "past 99 minutes the product still fits";
    EXPECT_EQ(SavedAttr(t, "rotate"), "yes");
    EXPECT_EQ(SavedAttr(t, "startangle"), "45");
    // A rotation time of 1000 is the default and isn't written.
    EXPECT_EQ(SavedAttr(t, "rotationtime"), "");
}

// The colour drawn at each screen point of the widget is the inner picture's colour at the
// point the inner widget is told for it, up to the rounding of the inverse (two pixels).
void ExpectPointsMatchPicture(TWidgetHarness& h, const ISurfacePtr& picture, const TRect& area)
{
    // Two separate paths are compared: what the drawing put on the screen, and where
    // ScreenToWidget sends the same point. If painting and the inverse transform disagree, clicks
    // land beside what the user sees. The picture must be a gradient, since in one of a single
    // colour every point would match.
    IWidgetPtr pic = h.Widget("t/pic"), t = h.Widget("t");
    int checked = 0, wrong = 0;
    for (int y = area.Top; y < area.Bottom; y += 3)
        for (int x = area.Left; x < area.Right; x += 3) {
            if (!t->CheckPointInWidget(TPoint{x, y}, false))
                continue;  // not on the picture
            const std::uint32_t drawn = h.Pixel(x, y);
            const TPoint p = pic->ScreenToWidget(TPoint{x, y});
            bool near = false;
            // The search covers 5 x 5 picture pixels around the reported point. At the picture's
            // edge it asks for pixels up to two outside it.
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    near = near || ColorsNear(ColorToARGB(picture->GetPixel(p.X + dx, p.Y + dy)), drawn);
            ++checked;
            wrong += near ? 0 : 1;
            // The wrong points are counted before this check, so only the first four are
            // described; the rest show in the total.
            if (!near && wrong < 5)
                ADD_FAILURE() << "screen (" << x << "," << y << ") drawn " << std::hex << drawn << std::dec
                              << " but the inner widget is told (" << p.X << "," << p.Y << ")";
        }
    // Without a minimum the test would pass when nothing was drawn, as every point would be
    // skipped.
    EXPECT_GT(checked, 50);
    EXPECT_EQ(wrong, 0) << "of " << checked;
}

TEST_F(TransformWidgets, MousePointsReachTheInnerWidgetThroughTheInverseTransform)
{
    // The rotated and zoomed pictures need more room than the usual screen. The new harness has
    // its own engine, so the picture must be added after this line.
    H = std::make_unique<TWidgetHarness>(300, 300);
    ISurfacePtr picture = Gradient(60, 40);
    H->Engine->AddResource(TestResources::Image("grad", picture));
    ASSERT_TRUE(H->Load(TransformTree("zoom_widget", R"(anchor_left="150" anchor_top="150" zoomx="2" zoomy="1.5"
                             centerx="30" centery="20")", Picture(60, 40))));
    H->Frame(0);
    // Zoomed to 120 x 60 with its centre at the anchor, the picture covers 90 to 210 across and
    // 120 to 180 down. The area adds 10 pixels around it, and those points are skipped as misses.
    ExpectPointsMatchPicture(*H, picture, Rect(80, 110, 220, 190));

    ASSERT_TRUE(H->Load(TransformTree("rotate_widget", R"(anchor_left="150" anchor_top="150" angle="30" centerx="30"
                             centery="20")", Picture(60, 40))));
    H->Frame(0);
    // The corners lie sqrt(30 x 30 + 20 x 20) = 36 pixels from the centre, so the turned picture
    // stays within 114 to 186 on both axes and well inside this area.
    ExpectPointsMatchPicture(*H, picture, Rect(80, 80, 220, 220));

    // The decorator's search moves the point by the image of the origin only.
    ASSERT_TRUE(H->Load(TransformTree("zoom_widget", R"(anchor_left="20" anchor_top="20" zoom="2" centerx="10"
                             centery="10")", Picture(60, 40))));
    H->Frame(0);
    // The picture's origin lands at 20 - 10 x 2 = 0, so the search passes the screen point on
    // unchanged: (30, 30) lies inside the 60 x 40 bounds.
    EXPECT_EQ(H->Root()->GetWidgetByPos(TPoint{30, 30}), H->Widget("t/pic"));
    // The zoomed picture is drawn here, since it reaches to 120 x 80, but the unscaled x of 100 is
    // beyond the inner width of 60. The hit therefore stays with the transform, although the full
    // inverse would give (50, 35).
    EXPECT_EQ(H->Root()->GetWidgetByPos(TPoint{100, 70}), H->Widget("t")) << "past the inner widget's own bounds";
}

// The cache against a picture worked out pixel by pixel from the transform's definition; both are
// written into build/pictures/transform for a person to compare.
void CompareWithReference(const ISurfacePtr& cache, const std::string& name,
                          const std::function<TRGBQuad(int, int)>& reference)
{
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_TRUE(cache);
    const int w = cache->GetWidth(), h = cache->GetHeight();
    ImageFile::TPixels got{w, h, 4, 8, {}}, want{w, h, 4, 8, {}};
    int differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const TRGBQuad a = cache->GetPixel(x, y), b = reference(x, y);
            got.Data.insert(got.Data.end(), {a.rgbRed, a.rgbGreen, a.rgbBlue, a.rgbAlpha});
            want.Data.insert(want.Data.end(), {b.rgbRed, b.rgbGreen, b.rgbBlue, b.rgbAlpha});
            // The channel that differs most decides. A limit of 8 equals two steps of the
            // gradient, so a position that is off by two pixels still counts as equal inside the
            // picture.
            const int delta = std::max({std::abs(a.rgbRed - b.rgbRed), std::abs(a.rgbGreen - b.rgbGreen),
                                        std::abs(a.rgbBlue - b.rgbBlue), std::abs(a.rgbAlpha - b.rgbAlpha)});
            differing += delta > 8 ? 1 : 0;
        }
    // The pictures are written before the check, so they are there to look at when it fails.
    const std::filesystem::path folder = VELMORA_TRANSFORM_PICTURES;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / (name + ".png"), std::ios::binary) << ImageFile::EncodePng(got);
    std::ofstream(folder / (name + "_reference.png"), std::ios::binary) << ImageFile::EncodePng(want);
    // One pixel in fifty may differ. This leaves room for the edges, where opaque meets
    // transparent and a shift of one pixel already exceeds the limit.
    EXPECT_LE(differing, w * h / 50) << name << ": pixels that differ from the reference";
}

TEST_F(TransformWidgets, ZoomAndRotationPicturesMatchTheirReference)
{
    ISurfacePtr picture = Gradient(32, 24);
    H->Engine->AddResource(TestResources::Image("grad", picture));
    ASSERT_TRUE(H->Load(TransformTree("zoom_widget", R"(anchor_left="60" anchor_top="60" zoom="2" centerx="16" centery="12")",
                             Picture(32, 24))));
    H->Frame(0);
    // At zoom 2 a picture pixel covers 2 x 2 cache pixels, so integer halving finds its source.
    CompareWithReference(H->WidgetAs<TZoomWidget>("t")->GetCacheSurface(), "zoom2",
                         [&](int x, int y) { return picture->GetPixel(x / 2, y / 2); });

    ASSERT_TRUE(H->Load(TransformTree("rotate_widget", R"(anchor_left="60" anchor_top="60" angle="30" centerx="16" centery="12")",
                             Picture(32, 24))));
    H->Frame(0);
    auto rotate = H->WidgetAs<TRotateWidget>("t");
    // With the centre at (16, 12) the radius is sqrt(256 + 144) = 20, which is also the cache
    // column and row where the centre lies.
    const int r = static_cast<int>(rotate->GetRadius());
    CompareWithReference(rotate->GetCacheSurface(), "rotate30", [&](int x, int y) {
        // The reference works backwards from a cache pixel to the picture: take the distance from
        // the centre, turn it by the angle, add the picture's own centre. Going forwards would
        // leave holes.
        double dx = x - r, dy = y - r;
        RotatePoint(dx, dy, 30);
        // floor is needed because a plain cast goes toward zero: -0.5 would become 0 and draw the
        // first column a second time outside the picture.
        return picture->GetPixel(static_cast<int>(std::floor(16 + dx)), static_cast<int>(std::floor(12 + dy)));
    });
}

// --- Masks ---------------------------------------------------------------------------

TEST_F(TransformWidgets, MaskedWidgetShowsItsInnerWidgetWhereTheMaskHasAnyOpacity)
{
    // The widget is loaded and painted before its mask resource exists, so the lookup first fails
    // and later succeeds under the same name.
    auto t = Load<TMaskedSurfaceWidget>("masked_widget", R"(resourcename="star")", Box(4, 1));
    ASSERT_TRUE(t);
    H->Frame(0);
    EXPECT_EQ(AlphaRow(t->GetCacheSurface(), 0), (std::vector<int>{0, 0, 0, 0})) << "a missing mask shows nothing";

    H->Engine->AddResource(TestResources::Image("star", Pixels(4, 1, {0, 0x01000000, 0xFF000000, 0})));
    H->Frame(0);
    EXPECT_EQ(AlphaRow(t->GetCacheSurface(), 0), (std::vector<int>{0, 0, 0, 0})) << "nothing changed yet";
    t->SetPropertyValue("need_to_repaint", TVariant(true));
    // This paints the cache without drawing a frame, so the flag set just before is the only cause
    // of the change.
    EXPECT_TRUE(t->PrepareCacheSurface());
    EXPECT_EQ(AlphaRow(t->GetCacheSurface(), 0), (std::vector<int>{0, 255, 255, 0})) << "alpha 1 lets all through";
    // The mask only decides whether a pixel is shown. The box keeps its own colour and full alpha
    // even where the mask has alpha 1.
    EXPECT_EQ(ColorToARGB(t->GetCacheSurface()->GetPixel(1, 0)), 0xFFFF0000u);

    // A kind that adds no properties lets the flag's conversion error reach the writer.
    EXPECT_THROW(t->SetPropertyValue("need_to_repaint", "not a Boolean"), EConvertError);
    // The flag was cleared by the paint above, and the failed conversion leaves it that way.
    EXPECT_FALSE(t->GetNeedToRepaint());
    EXPECT_EQ(SavedAttr(t, "resourcename"), "star");

    auto other = Load<TMaskedSurfaceWidget>("masked_widget", R"(resourcename="plain")", Box(4, 1));
    auto plain = std::make_shared<TPlainResource>();
    plain->SetName("plain");
    H->Engine->AddResource(plain);
    H->Frame(0);
    EXPECT_EQ(AlphaRow(other->GetCacheSurface(), 0), (std::vector<int>{0, 0, 0, 0})) << "a resource that is no image";
}

TEST_F(TransformWidgets, MaskWidgetClosesUnderSubtractedWidgetsAndFillsWithOneLevel)
{
    // The subtracted picture: a 4 x 4 image opaque only in its top-left 2 x 2.
    H->Engine->AddResource(TestResources::Image(
        "corner", Pixels(4, 4, {~0u, ~0u, 0, 0, ~0u, ~0u, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})));
    ASSERT_TRUE(H->Load(R"(<widget type="group_widget" name="root" visible="yes"><widgets>
        <widget type="mask_widget" name="t" visible="yes" anchor_left="20" anchor_top="20"><widgets>)" +
                        Box(10, 10) + R"(</widgets></widget>)" +
                        ImageOf("corner", 4, 4, "near", R"(anchor_left="22" anchor_top="22")") +
                        ImageOf("corner", 4, 4, "far", R"(anchor_left="60" anchor_top="20")") + "</widgets></widget>"));
    auto t = H->WidgetAs<TMaskWidget>("t");
    H->Frame(0);
    ASSERT_TRUE(t->GetMask());
    EXPECT_EQ(AlphaRow(t->GetCacheSurface(), 5), std::vector<int>(10, 255)) << "made fully open";

    // Filling changes the mask but doesn't ask for a repaint, so the cache shows the old state
    // until need_to_repaint is set.
    t->SetPropertyValue("fillMaskWithLevel", 0);
    H->Frame(0);
    EXPECT_EQ(AlphaRow(t->GetCacheSurface(), 5), std::vector<int>(10, 255)) << "the picture waits for a repaint";
    t->SetPropertyValue("need_to_repaint", TVariant(true));
    t->PrepareCacheSurface();
    EXPECT_EQ(AlphaRow(t->GetCacheSurface(), 5), std::vector<int>(10, 0));
    // Level 1 is already enough to show everything. It also marks this mask for the checks below:
    // untouched pixels read 1, while a newly made mask reads 255.
    t->SetPropertyValue("fillMaskWithLevel", 1);
    t->SetPropertyValue("need_to_repaint", TVariant(true));
    t->PrepareCacheSurface();
    EXPECT_EQ(AlphaRow(t->GetCacheSurface(), 5), std::vector<int>(10, 255));

    // The widget lies at x = 60 and the mask covers 20 to 30, so the two don't meet.
    t->SetPropertyValue("substractFromMask", TVariant(IInterfacePtr(H->Widget("far"))));
    EXPECT_EQ(AlphaRow(t->GetMask(), 0), std::vector<int>(10, 1)) << "a widget outside changes nothing";
    // The widget at 22 maps to 22 - 20 = 2 in the mask. Its opaque 2 x 2 corner closes columns 2
    // and 3 in rows 2 and 3, and row 4 already lies under its transparent part.
    t->SetPropertyValue("substractFromMask", TVariant(IInterfacePtr(H->Widget("near"))));
    EXPECT_EQ(AlphaRow(t->GetMask(), 2), (std::vector<int>{1, 1, 0, 0, 1, 1, 1, 1, 1, 1}))
        << "open under transparent pixels";
    EXPECT_EQ(AlphaRow(t->GetMask(), 4), std::vector<int>(10, 1));
    // The rectangle form ignores the picture's alpha. The 4 x 4 widget closes columns and rows 2
    // to 6, so row 6 is the last one affected and row 7 stays open.
    t->SetPropertyValue("substractFromMaskRect", TVariant(IInterfacePtr(H->Widget("near"))));
    EXPECT_EQ(AlphaRow(t->GetMask(), 6), (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 1, 1, 1}))
        << "the rectangle and one more column and row";
    EXPECT_EQ(AlphaRow(t->GetMask(), 7), std::vector<int>(10, 1));
    // A value that is no widget must pass without an exception.
    t->SetPropertyValue("substractFromMask", "no widget");

    t->ExecuteCommand(WC_DropCache, nullptr);
    EXPECT_FALSE(t->GetMask());
    // Dropping the cache discards the mask too. After the next paint the earlier subtractions
    // aren't applied again, so whoever uses the widget has to repeat them.
    H->WidgetAs<TTestBoxWidget>("t/box")->SetColor(0xFF00FF00u);
    H->Frame(0);
    ASSERT_TRUE(t->GetMask());
    EXPECT_EQ(AlphaRow(t->GetMask(), 6), std::vector<int>(10, 255)) << "made again, fully open";
}

TEST_F(TransformWidgets, MaskWidgetWithoutEngineOrPictureDoesNothing)
{
    auto detached = std::dynamic_pointer_cast<TMaskWidget>(GeneralClasses::CreateObjectByString("mask_widget"));
    IWidgetPtr box = Supports<IWidget>(GeneralClasses::CreateObjectByString("test_box"));
    box->SetPropertyValue("width", 4);
    box->SetPropertyValue("height", 4);
    detached->SetInnerWidget(box);
    // Without an engine there is no mask to work on, so both properties must do nothing and must
    // not create one.
    detached->SetPropertyValue("substractFromMaskRect", TVariant(IInterfacePtr(box)));
    detached->SetPropertyValue("fillMaskWithLevel", 0);
    EXPECT_FALSE(detached->GetMask());

    auto t = Load<TMaskWidget>("mask_widget", "", Box(4, 4));
    H->Frame(0);
    // Each direction is tried once: a mask-less widget subtracting a good one, and a good one
    // subtracting a box that belongs to no tree.
    detached->SetPropertyValue("substractFromMask", TVariant(IInterfacePtr(t)));
    t->SetPropertyValue("substractFromMaskRect", TVariant(IInterfacePtr(box)));
    EXPECT_EQ(AlphaRow(t->GetMask(), 0), std::vector<int>(4, 255)) << "a widget with no picture subtracts nothing";
}

// --- Contour ---------------------------------------------------------------------------

class ContourWidgets : public TransformWidgets {
protected:
    // A contour of the attributes around the picture, painted once.
    std::shared_ptr<TContourWidget> Contour(const ISurfacePtr& picture, const std::string& attrs,
                                            const char* innerAttrs = "")
    {
        // The resource has to exist before the frame below paints the image. A test that calls
        // this twice adds a second picture under the same name and relies on the image showing the
        // newer one.
        H->Engine->AddResource(TestResources::Image("pic", picture));
        auto t = Load<TContourWidget>("contour_widget", attrs,
                                      ImageOf("pic", picture->GetWidth(), picture->GetHeight(), "pic", innerAttrs));
        if (t)
            H->Frame(0);
        return t;
    }
};

// The expected alphas agree with 255 x thickness² / distance², capped at 255. For thickness 1 a
// corner has distance² 2 and gets 127.5, rounded to 128. For thickness 2 the distances² 4, 5 and 8
// give 255, 204 and 128.
TEST_F(ContourWidgets, HardOutlineCoversItsReachAndFadesTowardTheCorners)
{
    auto t = Contour(Pixels(1, 1, {0xFFFFFFFF}), R"(contourcolor="$FF0000FF" contourthickness="1")");
    ASSERT_TRUE(t);
    const ISurfacePtr& cache = t->GetCacheSurface();
    // The cache has the thickness as a margin on every side: 1 + 2 x 1 = 3, and 5 for a thickness
    // of 2.
    ASSERT_EQ(cache->GetWidth(), 3);
    EXPECT_EQ(AlphaRow(cache, 0), (std::vector<int>{128, 255, 128}));
    EXPECT_EQ(AlphaRow(cache, 1), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(ColorToARGB(cache->GetPixel(0, 1)), 0xFF0000FFu);
    EXPECT_EQ(ColorToARGB(cache->GetPixel(1, 1)), 0xFFFFFFFFu) << "the picture stays";

    t->SetPropertyValue("contourthickness", 2);
    H->Frame(0);
    ASSERT_EQ(t->GetCacheSurface()->GetWidth(), 5);
    EXPECT_EQ(AlphaRow(t->GetCacheSurface(), 0), (std::vector<int>{128, 204, 255, 204, 128}));
    EXPECT_EQ(AlphaRow(t->GetCacheSurface(), 1), (std::vector<int>{204, 255, 255, 255, 204}));
    EXPECT_EQ(AlphaRow(t->GetCacheSurface(), 2), (std::vector<int>{255, 255, 255, 255, 255}));

    // At or below the alpha limit a picture pixel counts as transparent and is outlined over.
    auto limit = Contour(Pixels(3, 1, {0xFFFFFFFF, 0x32FFFFFF, 0}),
                         R"(contourcolor="$FF0000FF" contourthickness="1" alphalimit="60")");
    // The margin is 1, so this is the middle picture pixel. Its alpha 0x32 = 50 is below the limit
    // of 60, so the outline of its opaque neighbour is painted over it.
    EXPECT_EQ(ColorToARGB(limit->GetCacheSurface()->GetPixel(2, 1)), 0xFF0000FFu);
    // The last picture pixel is two away from the opaque one, and its nearer neighbour doesn't
    // count as a source, so no outline reaches it.
    EXPECT_EQ(ColorToARGB(limit->GetCacheSurface()->GetPixel(3, 1)), 0u);
}

TEST_F(ContourWidgets, SmoothOutlineSpreadsThroughItsLevelMap)
{
    auto t = Contour(Pixels(1, 1, {0xFFFFFFFF}), R"(contourcolor="$FF0000FF" contourthickness="2" smooth="yes")");
    ASSERT_TRUE(t);
    // The 13 points of the disc of radius 2 come first; the rest of the map stays empty.
    ASSERT_EQ(t->GetSpreadMap().size(), 25u);
    int found = 0;
    // The order inside the disc isn't assumed, so the entries are recognised by their distance.
    // The four diagonal points with distance² 2 are passed over without a check, which leaves the
    // 9 counted below.
    for (std::size_t i = 0; i < 13; ++i) {
        const TSpreadMapEntry& e = t->GetSpreadMap()[i];
        const int d2 = e.dx * e.dx + e.dy * e.dy;
        if (d2 == 0 || d2 == 1 || d2 == 4) {
            EXPECT_EQ(e.level, d2 == 4 ? 167 : 255) << e.dx << "," << e.dy;
            ++found;
        }
    }
    EXPECT_EQ(found, 1 + 4 + 4);
    EXPECT_EQ(t->GetSpreadMap()[13].level, 0);
    // This point is 2 away, where the level is only 167, and still ends fully opaque.
    EXPECT_EQ(t->GetCacheSurface()->GetPixel(0, 2).rgbAlpha, 255) << "the level saturates with an opaque source";
    EXPECT_EQ(t->GetCacheSurface()->GetPixel(0, 0).rgbAlpha, 0) << "outside the disc";
    EXPECT_TRUE(t->GetSmooth());
    EXPECT_EQ(SavedAttr(t, "smooth"), "") << "smooth is never saved";
    EXPECT_EQ(SavedAttr(t, "contourthickness"), "2");
}

TEST_F(ContourWidgets, ShowContourHiddenPictureAndThicknessAtOrBelowZero)
{
    auto t = Contour(Pixels(1, 1, {0xFFFFFFFF}), R"(contourcolor="$FF0000FF" showcontour="no" contourthickness="2")");
    ASSERT_TRUE(t);
    EXPECT_EQ(AlphaRow(t->GetCacheSurface(), 2), (std::vector<int>{0, 0, 255, 0, 0})) << "the picture on its margin";

    t->SetPropertyValue("showcontour", TVariant(true));
    // The outline is still worked out from the picture although the picture isn't drawn, so only
    // the centre turns transparent.
    H->Widget("t/pic")->SetVisible(false);
    H->Frame(0);
    EXPECT_EQ(AlphaRow(t->GetCacheSurface(), 2), (std::vector<int>{255, 255, 0, 255, 255})) << "the outline alone";

    // At zero or below there is neither outline nor margin, and a negative thickness must not
    // shrink the widget under its picture's size. The picture is still hidden here, so the single
    // pixel is empty.
    for (int thickness : {0, -3}) {
        t->SetPropertyValue("contourthickness", thickness);
        H->Frame(0);
        EXPECT_EQ(t->GetWidth(), 1) << thickness;
        TRect bound;
        t->GetBoundRect(bound);
        EXPECT_EQ(bound, Rect(0, 0, 1, 1)) << thickness;
        EXPECT_EQ(AlphaRow(t->GetCacheSurface(), 0), (std::vector<int>{0})) << thickness;
    }
}

// --- Cut sector --------------------------------------------------------------------------

TEST_F(TransformWidgets, CutSectorMakesTheAnglesBetweenStartAndEndTransparent)
{
    auto t = Load<TCutSectorWidget>("cutsector_widget", R"(centerx="5" centery="5")", Box(11, 11));
    ASSERT_TRUE(t);
    struct TCase {
        double start, end;
        // Points in cut must become fully transparent and points in kept must stay fully opaque.
        std::vector<TPoint> cut, kept;
    };
    // Angles run clockwise from the right: (8, 8) is at 45 degrees, (5, 8) at 90 and (5, 2) at 270
    // or -90. The start belongs to the sector and the end doesn't, so 0..90 cuts (8, 5) and keeps
    // (5, 8). The centre counts as angle 0. Equal angles cut nothing. A range past 360 isn't
    // wrapped round: 270..450 cuts (8, 2) but keeps (8, 8).
    const TCase cases[] = {
        {0, 90, {{5, 5}, {8, 8}, {8, 5}}, {{5, 8}, {2, 8}, {8, 2}}},
        {-90, 90, {{8, 2}, {8, 8}, {5, 2}}, {{5, 8}, {2, 5}}},
        {90, 90, {}, {{5, 5}, {8, 8}, {2, 2}}},
        {0, 360, {{5, 5}, {2, 2}, {8, 2}, {0, 10}}, {}},
        {270, 450, {{8, 2}, {5, 2}}, {{8, 8}, {2, 2}, {8, 5}}},
    };
    for (const TCase& c : cases) {
        t->SetPropertyValue("startangle", c.start);
        t->SetPropertyValue("endangle", c.end);
        H->Frame(0);
        for (TPoint p : c.cut)
            EXPECT_EQ(t->GetCacheSurface()->GetPixel(p.X, p.Y).rgbAlpha, 0) << c.start << ".." << c.end << " at "
                                                                             << p.X << "," << p.Y;
        for (TPoint p : c.kept)
            EXPECT_EQ(t->GetCacheSurface()->GetPixel(p.X, p.Y).rgbAlpha, 255) << c.start << ".." << c.end << " at "
                                                                               << p.X << "," << p.Y;
    }
    // Two changes before a frame make one repaint, and the second frame adds none.
    const int painted = t->GetRepaintCount();
    t->SetPropertyValue("endangle", 300);
    t->SetPropertyValue("endangle", 310);
    H->Frame(0);
    H->Frame(0);
    EXPECT_EQ(t->GetRepaintCount(), painted + 1);
    EXPECT_EQ(SavedAttr(t, "endangle"), "310");
    EXPECT_EQ(SavedAttr(t, "centerx"), "5");
}

// --- Scroll area --------------------------------------------------------------------------

TEST_F(TransformWidgets, ScrollAreaShowsAShiftedWindowAndShiftsClicksBack)
{
    ISurfacePtr picture = Gradient(60, 20);
    H->Engine->AddResource(TestResources::Image("grad", picture));
    auto t = Load<TScrollAreaWidget>("scrollarea_widget",
                                     R"(anchor_left="20" anchor_top="20" width="30" height="10" shiftleft="25")",
                                     Picture(60, 20));
    ASSERT_TRUE(t);
    H->Frame(0);
    // The shift is added to a window position to find the picture position, in drawing and for
    // clicks alike.
    EXPECT_TRUE(ColorsNear(H->Pixel(20, 20), ColorToARGB(picture->GetPixel(25, 0)))) << "column 25 at the left edge";
    // The click is at window position (10, 5), and 10 + 25 = 35.
    EXPECT_EQ(H->Widget("t/pic")->ScreenToWidget(TPoint{30, 25}), (TPoint{35, 5})) << "a click at window x 10";
    EXPECT_EQ(H->Root()->GetWidgetByPos(TPoint{30, 25}), H->Widget("t/pic"));
    // The picture does have a column there, 31 + 25 = 56 of 60, so it is the window that cuts it
    // off and not the picture's end.
    EXPECT_FALSE(t->CheckPointInWidget(TPoint{51, 25}, false)) << "cut at the window's width";

    const int painted = t->GetRepaintCount();
    t->SetAnchorLeft(40);
    H->Frame(0);
    EXPECT_EQ(t->GetRepaintCount(), painted) << "moving the window only moves the copy";
    // A negative shift moves the picture into the window: cache pixel (5, 5) shows picture pixel
    // (0, 0), and the five columns and rows before it are empty.
    t->SetPropertyValue("shiftleft", -5);
    t->SetPropertyValue("shifttop", -5);
    H->Frame(0);
    EXPECT_EQ(t->GetRepaintCount(), painted + 1);
    EXPECT_EQ(t->GetCacheSurface()->GetPixel(4, 4).rgbAlpha, 0) << "transparent space at the top left";
    EXPECT_EQ(ColorToARGB(t->GetCacheSurface()->GetPixel(5, 5)), ColorToARGB(picture->GetPixel(0, 0)));
    EXPECT_EQ(SavedAttr(t, "shiftleft"), "-5");

    t->SetPropertyValue("width", 0);
    H->Frame(0);
    // A width of 0 still gives a cache surface, just an empty one, and the point tested below is
    // the window's own top-left corner.
    EXPECT_EQ(t->GetCacheSurface()->GetWidth(), 0);
    EXPECT_FALSE(t->CheckPointInWidget(TPoint{40, 20}, false)) << "an empty window is never hit";
    EXPECT_EQ(SavedAttr(t, "width"), "0");
}

TEST_F(TransformWidgets, ScrollAreaShiftsAtTheIntegerLimitsSaturate)
{
    H->Engine->AddResource(TestResources::Image("grad", Gradient(60, 20)));
    auto t = Load<TScrollAreaWidget>("scrollarea_widget",
                                     R"(anchor_left="20" anchor_top="20" width="30" height="10" )"
                                     R"(shiftleft="2147483647" shifttop="-2147483648")",
                                     Picture(60, 20));
    ASSERT_TRUE(t);
    H->Frame(0);
    // Across, 10 + 2147483647 would overflow and stays at the largest integer instead. Down,
    // -2147483648 + 5 fits and is exact: -2147483643, written here as -2147483647 + 4.
    EXPECT_EQ(t->ScreenToWidgetOwner(TPoint{30, 25}), (TPoint{2147483647, -2147483647 + 4}));
    EXPECT_EQ(t->GetCacheSurface()->GetPixel(0, 0).rgbAlpha, 0) << "the picture is far outside the window";
}

}  // namespace
