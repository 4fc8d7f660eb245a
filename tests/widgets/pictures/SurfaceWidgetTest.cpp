// Surface widgets: a surface handed over at run time, the hit threshold, and linked widgets that
// copy another widget's look at every update.
#include "tests/widgetsupport/WidgetHarness.h"

#include <algorithm>

#include "widgets/core/WidgetRoutines.h"
#include "widgets/pictures/LinkedSurfaceWidget.h"

namespace {

// The anchor 20.7 makes truncation (20) and rounding (21) give different columns, which the hit
// tests depend on. "surf" starts without a surface, and "copy" has no size of its own; it finds
// the box by a path through its parent.
constexpr const char* kSurfaceTree = R"(
<widget type="group_widget" name="root" visible="yes" mousestop="yes"><widgets>
  <widget type="test_box" name="box" visible="yes" width="6" height="4" anchor_left="2" anchor_top="2" color="$FF00FF00"/>
  <widget type="surface_widget" name="surf" visible="yes" mousestop="yes" anchor_left="20.7" anchor_top="30"/>
  <widget type="linked_surface_widget" name="copy" visible="yes" anchor_left="50" anchor_top="50"
          linked_widget_name="../box"/>
</widgets></widget>)";

using SurfaceWidget = TWidgetTest;

// Blending an opaque picture by its alpha may be off by one in a channel.
bool Near(std::uint32_t got, std::uint32_t want)
{
    // Each byte, alpha included, is compared by itself: 0xFF00FE00 is near 0xFF00FF00, but
    // 0xFF00FD00 is not.
    for (int shift = 0; shift < 32; shift += 8) {
        int a = static_cast<int>((got >> shift) & 0xFF), b = static_cast<int>((want >> shift) & 0xFF);
        if (a - b > 1 || b - a > 1)
            return false;
    }
    return true;
}

// The top row runs through alpha 9, 10, 11 and 12, on both sides of the hit threshold. The bottom
// row is opaque, so tests read their colours there.
ISurfacePtr AlphaRamp()
{
    // Pixel (x, 0) has alpha 9 + x.
    auto surface = std::make_shared<TSurface>();
    surface->SetAlphaChannel(true);
    surface->SetSize(4, 2);
    for (std::int32_t x = 0; x < 4; ++x) {
        // The fields come in the order blue, green, red, alpha, so the 255 in third place makes
        // the picture red.
        surface->SetPixel(x, 0, TRGBQuad{0, 0, 255, static_cast<std::uint8_t>(9 + x)});
        surface->SetPixel(x, 1, TRGBQuad{0, 0, 255, 255});
    }
    return surface;
}

TEST_F(SurfaceWidget, WithoutASurfaceNothingIsDrawnAndItsPointSizedRectangleIsHit)
{
    // With no size, the rectangle shrinks to the rounded anchor (21, 30). Its edges count here, so
    // that single point is a hit and its neighbour is not.
    ASSERT_TRUE(H->Load(kSurfaceTree));
    H->Frame();
    IWidgetPtr surf = H->Widget("surf");
    EXPECT_EQ(surf->GetWidth(), 0);
    EXPECT_TRUE(surf->CheckPointInWidget(TPoint{21, 30}, false));
    EXPECT_FALSE(surf->CheckPointInWidget(TPoint{22, 30}, false));
}

TEST_F(SurfaceWidget, HitNeedsAlphaAboveTenAndNeverOnTheFarEdges)
{
    ASSERT_TRUE(H->Load(kSurfaceTree));
    IWidgetPtr surf = H->Widget("surf");
    // The surface travels through the property as a plain interface pointer in the variant, and
    // the widget takes its size, 4 by 2, from it.
    surf->SetPropertyValue("surface", TVariant(IInterfacePtr(AlphaRamp())));
    H->Frame();
    // The anchor 20.7 is truncated to 20 for the pixel, rounded to 21 for the rectangle.
    EXPECT_FALSE(surf->CheckPointInWidget(TPoint{21, 30}, false)) << "alpha 10";
    // Column 22 - 20 = 2 has alpha 9 + 2 = 11, the lowest value that counts; the check above reads
    // column 1 with alpha 10.
    EXPECT_TRUE(surf->CheckPointInWidget(TPoint{22, 30}, false)) << "alpha 11";
    EXPECT_TRUE(surf->CheckPointInWidget(TPoint{23, 31}, false));
    // x 24 is still inside the rectangle, which runs from 21 to 25, but 24 - 20 = 4 is one column
    // past the picture's last.
    EXPECT_FALSE(surf->CheckPointInWidget(TPoint{24, 31}, false)) << "the truncated anchor reads past the surface";
    EXPECT_FALSE(surf->CheckPointInWidget(TPoint{25, 31}, false)) << "right edge";
    EXPECT_FALSE(surf->CheckPointInWidget(TPoint{22, 32}, false)) << "bottom edge";
    EXPECT_PRED2(Near, H->Pixel(21, 31), 0xFFFF0000u);
}

TEST_F(SurfaceWidget, NullSurfaceGivesNoSizeAndReportsTheOldAndNewAreas)
{
    ASSERT_TRUE(H->Load(kSurfaceTree));
    H->SetRepaintCheck(true);
    IWidgetPtr surf = H->Widget("surf");
    surf->SetPropertyValue("surface", TVariant(IInterfacePtr(AlphaRamp())));
    // Picture columns 1 and 2 now appear at x 21 and 22, so x 23 is the first one left black.
    surf->SetPropertyValue("shiftleft", TVariant(1));
    surf->SetPropertyValue("width", TVariant(2));
    H->Frame();
    EXPECT_PRED2(Near, H->Pixel(22, 31), 0xFFFF0000u);
    EXPECT_EQ(H->Pixel(23, 31), 0xFF000000u) << "two columns shown";

    // Taking the surface away also resets the width and shiftleft set above.
    surf->SetPropertyValue("surface", TVariant::Null());
    std::vector<TRect> rects = H->Frame();
    EXPECT_EQ(surf->GetWidth(), 0);
    EXPECT_EQ(surf->GetPropertyValue("shiftleft").AsInteger(), 0);
    // The first rectangle is the old area, two columns wide; the second is the new one, empty at
    // the same corner. Each is searched for in the list, so other rectangles or another order do
    // not matter.
    for (TRect want : {TRect{21, 30, 23, 32}, TRect{21, 30, 21, 30}})
        EXPECT_NE(std::find(rects.begin(), rects.end(), want), rects.end()) << RectsText(rects);
    EXPECT_EQ(H->Pixel(21, 31), 0xFF000000u);
}

TEST_F(SurfaceWidget, FillColorPaintsTheSilhouette)
{
    ASSERT_TRUE(H->Load(kSurfaceTree));
    IWidgetPtr surf = H->Widget("surf");
    surf->SetPropertyValue("surface", TVariant(IInterfacePtr(AlphaRamp())));
    // The mode is given by its number here; 1 paints the picture's shape in the fill colour.
    surf->SetPropertyValue("drawmode", TVariant(1));
    surf->SetPropertyValue("fillcolor", TVariant("$FF0000FF"));
    H->Frame();
    // This pixel lies in the opaque row, so the fill colour must arrive exactly, without the
    // tolerance of Near.
    EXPECT_EQ(H->Pixel(21, 31), 0xFF0000FFu);
    surf->SetPropertyValue("fillcolor", TVariant("blue"));
    EXPECT_EQ(surf->GetPropertyValue("fillcolor").AsInteger(), 0);
}

TEST_F(SurfaceWidget, LinkedWidgetMirrorsItsNeighbourAndKeepsTheLastPictureWhenItGoes)
{
    ASSERT_TRUE(H->Load(kSurfaceTree));
    H->SetRepaintCheck(true);
    H->Frame(10);
    auto copy = H->WidgetAs<TLinkedSurfaceWidget>("copy");
    // The size comes from the box. (55, 53) below is the last pixel of the copy: 50 + 6 - 1 and 50
    // + 4 - 1.
    EXPECT_EQ(copy->GetWidth(), 6);
    EXPECT_PRED2(Near, H->Pixel(50, 50), 0xFF00FF00u);
    EXPECT_PRED2(Near, H->Pixel(55, 53), 0xFF00FF00u);

    // The colour is passed as 64 bits because 0xFFFF00FF does not fit a signed 32-bit integer.
    H->Widget("box")->SetPropertyValue("color", TVariant(std::int64_t{0xFFFF00FF}));
    H->Frame(10);
    EXPECT_PRED2(Near, H->Pixel(50, 50), 0xFFFF00FFu) << "the copy follows at the next update";

    copy->SetPropertyValue("linked_widget_name", TVariant("../gone"));
    // Fetched before the frame, so the check below compares pointers: the update must leave the
    // same picture object in place, not an equal one.
    ISurfacePtr last = copy->GetSurface();
    H->Frame(10);
    EXPECT_EQ(copy->GetSurface(), last);
    EXPECT_PRED2(Near, H->Pixel(50, 50), 0xFFFF00FFu);
}

TEST_F(SurfaceWidget, LinkedWidgetNeverPaintsOverAPictureSomeoneStillHolds)
{
    // The copy paints into pictures it keeps; one handed out stays as it was.
    ASSERT_TRUE(H->Load(kSurfaceTree));
    auto copy = H->WidgetAs<TLinkedSurfaceWidget>("copy");
    // Two updates let the copy get past its first picture before one is handed out.
    H->Frame(10);
    H->Frame(10);
    // From here on the test owns a share of the picture, and that is what must keep the copy from
    // painting into it.
    ISurfacePtr held = VarSupports<ISurface>(copy->GetPropertyValue("surface"));
    ASSERT_TRUE(held);
    H->Widget("box")->SetPropertyValue("color", TVariant(std::int64_t{0xFFFF00FF}));
    // Several updates give the copy time to come round again to a picture it used earlier; after
    // one alone, an overwrite could still be pending.
    for (int i = 0; i < 3; ++i)
        H->Frame(10);
    const TRGBQuad p = held->GetPixel(0, 0);
    // Each byte is widened before its shift, since 255 << 24 does not fit the int it would
    // otherwise become.
    const std::uint32_t argb = (std::uint32_t{p.rgbAlpha} << 24) | (std::uint32_t{p.rgbRed} << 16) |
                               (std::uint32_t{p.rgbGreen} << 8) | p.rgbBlue;
    EXPECT_PRED2(Near, argb, 0xFF00FF00u) << "the held picture keeps the old colour";
    EXPECT_PRED2(Near, H->Pixel(50, 50), 0xFFFF00FFu);
}

TEST_F(SurfaceWidget, LinkedWidgetFollowsAReplacedNeighbourAndOneThatComesLater)
{
    ASSERT_TRUE(H->Load(kSurfaceTree));
    H->Frame(10);
    // The colour is written as a decimal number, for example 4278190335 for 0xFF0000FF. A failed
    // ASSERT_TRUE in here leaves only the lambda, not the test.
    auto add = [&](const std::string& name, std::uint32_t argb) {
        IWidgetPtr box = WidgetRoutines::CreateWidgetFromXMLString(R"(<widget type="test_box" name=")" + name +
                                                                   R"(" width="6" height="4" color=")" +
                                                                   std::to_string(argb) + R"("/>)");
        ASSERT_TRUE(box);
        H->Root()->GetWidgets()->Add(box);
    };
    // A dead widget is gone after the next frame. That is asserted before a second "box" is added,
    // so the lookup cannot find the old one.
    H->Widget("box")->SetDead(true);
    H->Frame(10);
    ASSERT_FALSE(H->Widget("box"));
    add("box", 0xFFFF0000u);
    H->Frame(10);
    EXPECT_PRED2(Near, H->Pixel(50, 50), 0xFFFF0000u) << "the new neighbour of the old name";

    // One whole update passes while the name leads nowhere. The copy must therefore look the name
    // up again later, not only when the property is set.
    H->Widget("copy")->SetPropertyValue("linked_widget_name", TVariant("../later"));
    H->Frame(10);
    add("later", 0xFF0000FFu);
    H->Frame(10);
    EXPECT_PRED2(Near, H->Pixel(50, 50), 0xFF0000FFu) << "found once it exists";
}

TEST_F(SurfaceWidget, RedefinedParametersCanHandOverANeighboursPicture)
{
    // The redefined parameters write through the class's own properties, not only the base's.
    ASSERT_TRUE(H->Load(R"(
<widget type="group_widget" name="root" visible="yes"><widgets>
  <widget type="test_box" name="box" width="6" height="4" color="$FF00FF00"/>
  <widget type="surface_widget" name="surf" visible="yes" anchor_left="20" redefinedparams="\surface=../box/image"/>
</widgets></widget>)"));
    // The parameter reads the box's image property and writes it to this widget's surface, so the
    // width of 6 is the box's. The string is raw, so the backslash reaches the parser as it
    // stands.
    H->Frame();
    EXPECT_EQ(H->Widget("surf")->GetWidth(), 6);
    EXPECT_PRED2(Near, H->Pixel(20, 0), 0xFF00FF00u);
}

TEST_F(SurfaceWidget, LinkedWidgetWithAnEmptyNameTakesItsOwnLook)
{
    ASSERT_TRUE(H->Load(kSurfaceTree));
    auto copy = H->WidgetAs<TLinkedSurfaceWidget>("copy");
    // An empty name leads to the widget itself, so each update takes a picture of its own present
    // look.
    copy->SetPropertyValue("linked_widget_name", TVariant(""));
    copy->SetSurface(TVariant(IInterfacePtr(AlphaRamp())));
    ISurfacePtr before = copy->GetSurface();
    H->Frame(10);
    ASSERT_TRUE(copy->GetSurface());
    EXPECT_NE(copy->GetSurface(), before) << "a new picture of itself";
    EXPECT_EQ(copy->GetWidth(), 4);
    // Pixel (2, 1) is in the opaque row, so its alpha shows that the content survived being copied
    // from itself.
    EXPECT_EQ(copy->GetSurface()->GetPixel(2, 1).rgbAlpha, 255);
}

}  // namespace
