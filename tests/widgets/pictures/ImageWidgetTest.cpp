// Image widgets: the cut-out, the draw and blending modes, properties, storage, hit tests and
// resources that come and go.
#include "tests/widgetsupport/WidgetHarness.h"

#include "foundation/core/Diagnostics.h"
#include "engine/SoundResource.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/storage/XMLStorage.h"
#include "tests/support/MemoryHierStorage.h"
#include "widgets/pictures/ImageWidget.h"

namespace {

// Every pixel tells where it comes from: red = x, green = y; opaque, without alpha channel, so
// the copy is exact.
ISurfacePtr CoordinateSurface(std::int32_t width, std::int32_t height)
{
    // Without SetAlphaChannel the surface has no alpha, unlike the masks that later tests build
    // with it.
    auto surface = std::make_shared<TSurface>();
    surface->SetSize(width, height);
    // x lands in bits 16 to 23 and y in bits 8 to 15, so pixel (4, 1) becomes 0xFF040100 and blue
    // stays 0. Both coordinates must stay below 256, or they would spill into the neighbouring
    // channel.
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            surface->SetPixel(x, y, ColorFromARGB(0xFF000000u | (x << 16) | (y << 8)));
    return surface;
}

// The attributes are pasted unchanged into the image's tag, so they must be well-formed XML. The
// fixed part already asks for "pic"; a test that passes its own resourcename expects that later
// one to take effect.
std::string ImageTree(const std::string& attributes)
{
    return R"(<widget type="group_widget" name="root" visible="yes" mousestop="yes"><widgets>
        <widget type="image_widget" name="img" visible="yes" mousestop="yes" resourcename="pic" anchor_left="10"
                anchor_top="20" )" +
           attributes + R"(/></widgets></widget>)";
}

class ImageWidget : public TWidgetTest {
protected:
    void SetUp() override
    {
        // The base class goes first, because H is used right below.
        TWidgetTest::SetUp();
        // Eight columns and six rows: the last pixel, (7, 5), reads 0xFF070500.
        m_picture = TestResources::Image("pic", CoordinateSurface(8, 6));
        H->Engine->AddResource(m_picture);
    }
    std::shared_ptr<TImageWidget> Img() { return H->WidgetAs<TImageWidget>("img"); }

    // Kept so that a test can take the surface out of the resource and put it back while the
    // engine goes on holding the same resource object.
    std::shared_ptr<TTestImageResource> m_picture;
};

// The value read where nothing was painted. Pixel (0, 0) of the coordinate picture has the same
// value, so a drawn pixel can be told from the background only away from that corner.
constexpr std::uint32_t kBlack = 0xFF000000u;

TEST_F(ImageWidget, DrawsTheCutOutAtItsAnchor)
{
    // Screen (10, 20) shows picture (4, 1). Screen (12, 21) is two columns and one row further, so
    // it shows (6, 2). The widget covers x 10 to 12 and y 20 to 21, which makes x 13 and y 22 the
    // first ones outside.
    ASSERT_TRUE(H->Load(ImageTree(R"(width="3" height="2" resourceleft="4" resourcetop="1")")));
    H->Frame();
    EXPECT_EQ(H->Pixel(10, 20), 0xFF040100u);
    EXPECT_EQ(H->Pixel(12, 21), 0xFF060200u);
    EXPECT_EQ(H->Pixel(13, 20), kBlack) << "right of the cut-out";
    EXPECT_EQ(H->Pixel(10, 22), kBlack) << "below the cut-out";
}

TEST_F(ImageWidget, SeesAResourceAddedOrReplacedAfterItsFirstDraw)
{
    // No anchor is given, so the picture is expected from (0, 0) on. Loading must succeed although
    // the engine has no resource of that name.
    ASSERT_TRUE(H->Load(R"(<widget type="group_widget" name="root" visible="yes"><widgets>
        <widget type="image_widget" name="late" visible="yes" resourcename="later" width="2" height="2"/>
        </widgets></widget>)"));
    H->Frame();
    EXPECT_EQ(H->Pixel(0, 0), kBlack) << "no such resource yet";
    auto late = H->Widget("late");
    H->Engine->AddResource(TestResources::Image("later", TestResources::SolidSurface(2, 2, 0xFF00FF00u)));
    // Between the frames the test touches the widget only through Refresh, so the new resource
    // must be picked up without a reload or a new resourcename.
    late->Refresh();
    H->Frame();
    // Blending may round a channel down by one.
    EXPECT_NEAR(int(H->Pixel(1, 1) >> 8 & 0xFF), 0xFF, 1) << "added after the first draw";
    // A second resource added under a name already in use takes the place of the first.
    H->Engine->AddResource(TestResources::Image("later", TestResources::SolidSurface(2, 2, 0xFF0000FFu)));
    late->Refresh();
    H->Frame();
    EXPECT_NEAR(int(H->Pixel(1, 1) & 0xFF), 0xFF, 1) << "replaced under the same name";
    // The shift binds tighter than &, so this is the green byte. It would be about 255 if the
    // first, green picture were still drawn.
    EXPECT_EQ(H->Pixel(1, 1) >> 8 & 0xFF, 0u);
}

TEST_F(ImageWidget, ZeroWidthDrawsNothingAndAWidthBeyondThePictureLeavesTheRest)
{
    // An explicit width of 0 is kept as 0 and is not taken as a request for the picture's own
    // width.
    ASSERT_TRUE(H->Load(ImageTree(R"(width="0" height="6")")));
    H->Frame();
    EXPECT_EQ(H->Pixel(10, 20), kBlack);

    // From column 6 on, the picture has only columns 6 and 7 left, which land at x 10 and 11. The
    // widget itself still reaches x 29 (10 + 20 - 1), and that remainder is neither stretched nor
    // repeated.
    Img()->SetPropertyValue("width", TVariant(20));
    Img()->SetPropertyValue("resourceleft", TVariant(6));
    H->Frame();
    EXPECT_EQ(H->Pixel(10, 20), 0xFF060000u);
    EXPECT_EQ(H->Pixel(11, 25), 0xFF070500u);
    EXPECT_EQ(H->Pixel(12, 20), kBlack) << "past the picture's right edge nothing is drawn";
    EXPECT_EQ(H->Pixel(29, 25), kBlack);
}

TEST_F(ImageWidget, ResourceLeftMovesTheWindowAndKeepsItsSizeAndTheSameValueRedrawsNothing)
{
    ASSERT_TRUE(H->Load(ImageTree(R"(width="3" height="2")")));
    H->SetRepaintCheck(true);
    // The rectangles of the first frame are dropped, so the later lists hold only what a property
    // change caused.
    H->Frame();
    Img()->SetPropertyValue("resourceleft", TVariant(0));
    EXPECT_TRUE(H->Frame().empty()) << "the value it already has";

    // Only the source window moves. The repainted area is the widget's unchanged place on the
    // screen, with right and bottom exclusive: 10 + 3 = 13 and 20 + 2 = 22.
    Img()->SetPropertyValue("resourceleft", TVariant(2));
    EXPECT_EQ(RectsText(H->Frame()), RectsText({{10, 20, 13, 22}}));
    EXPECT_EQ(Img()->GetSourceRect(), (TRect{2, 0, 5, 2}));
    EXPECT_EQ(H->Pixel(10, 20), 0xFF020000u);
    // The bottom follows the top to keep the height (3 + 2 = 5), and the left edge set before
    // stays at 2.
    Img()->SetPropertyValue("resourcetop", TVariant(3));
    H->Frame();
    EXPECT_EQ(Img()->GetSourceRect(), (TRect{2, 3, 5, 5}));
    // A new height moves only the bottom edge: 3 + 1 = 4.
    Img()->SetPropertyValue("height", TVariant(1));
    EXPECT_EQ(Img()->GetSourceRect(), (TRect{2, 3, 5, 4}));
}

TEST_F(ImageWidget, PropertiesConvertOrKeepTheirValue)
{
    // The modes are written as names in the data but read back as the enum's numbers.
    ASSERT_TRUE(H->Load(ImageTree(R"(width="3" height="2" drawmode="fillcolor" blendingmode="addition")")));
    auto img = Img();
    EXPECT_EQ(img->GetPropertyValue("drawmode").AsInteger(), dm_FillColor);
    EXPECT_EQ(img->GetPropertyValue("blendingmode").AsInteger(), bm_Addition);

    // The "$" marks a hexadecimal number. As a property the colour is a signed 32-bit value, so
    // 0xFF00FF00 reads back as -16711936, hence the cast in the check below.
    img->SetPropertyValue("fillcolor", TVariant("$FF00FF00"));
    EXPECT_EQ(ColorToARGB(img->GetFillColor()), 0xFF00FF00u) << "opaque green";
    EXPECT_EQ(img->GetPropertyValue("fillcolor").AsInteger(), static_cast<std::int32_t>(0xFF00FF00u));
    // Unlike a bad blending mode, a bad colour text does not keep the old value: the green set
    // above is replaced by 0.
    img->SetPropertyValue("fillcolor", TVariant("green"));
    EXPECT_EQ(ColorToARGB(img->GetFillColor()), 0u) << "a text that is no number gives 0";

    // One value is an unknown name, the other a number outside the enum; after both, the mode from
    // the loaded data must still stand.
    img->SetPropertyValue("blendingmode", TVariant("x"));
    img->SetPropertyValue("blendingmode", TVariant(99));
    EXPECT_EQ(img->GetBlendingMode(), bm_Addition) << "values that do not convert are discarded";
    // The name is stored although the engine has no resource called "other"; setting the property
    // does not require one.
    img->SetPropertyValue("resourcename", TVariant("other"));
    EXPECT_EQ(VarToStr(img->GetPropertyValue("resourcename")), "other");
}

TEST_F(ImageWidget, FillColorPaintsTheShapeThroughTheAlpha)
{
    auto shape = std::make_shared<TSurface>();
    shape->SetAlphaChannel(true);
    shape->SetSize(2, 1);
    // Only the alpha of this pixel matters, since fillcolor replaces its colour. Pixel (1, 0) is
    // left unset, and the last check relies on it being transparent.
    shape->SetPixel(0, 0, ColorFromARGB(0xFF123456u));
    H->Engine->AddResource(TestResources::Image("shape", shape));
    ASSERT_TRUE(H->Load(ImageTree(R"(width="2" height="1" drawmode="fillcolor" fillcolor="$FFFF00FF" resourcename="shape")")));
    H->Frame();
    EXPECT_EQ(H->Pixel(10, 20), 0xFFFF00FFu);
    EXPECT_EQ(H->Pixel(11, 20), kBlack) << "transparent in the mask";
}

TEST_F(ImageWidget, HitWhereThePictureHasAnyAlpha)
{
    auto picture = std::make_shared<TSurface>();
    picture->SetAlphaChannel(true);
    picture->SetSize(4, 4);
    // Just two pixels get any alpha: (1, 2) with the smallest possible value and (3, 3) fully
    // opaque. All others are left as SetSize made them.
    picture->SetPixel(1, 2, ColorFromARGB(0x01000000u));
    picture->SetPixel(3, 3, ColorFromARGB(0xFF000000u));
    H->Engine->AddResource(TestResources::Image("sparse", picture));
    ASSERT_TRUE(H->Load(ImageTree(R"(width="3" height="3" resourcename="sparse" resourceleft="1")")));
    H->Frame();
    auto img = Img();
    // Points in the owner's coordinates; the anchor (10, 20) is subtracted, resourceleft added.
    EXPECT_TRUE(img->CheckPointInWidget(TPoint{10, 22}, false)) << "alpha 1 is a hit";
    // Maps to picture pixel (2, 2), which was never set: 11 - 10 + 1 = 2 and 22 - 20 = 2.
    EXPECT_FALSE(img->CheckPointInWidget(TPoint{11, 22}, false));
    // Maps to picture pixel (3, 3). y 23 equals the anchor plus the height, one row below the last
    // one drawn, yet the hit test includes that edge.
    EXPECT_TRUE(img->CheckPointInWidget(TPoint{12, 23}, false)) << "the bottom-right edge still counts";
    EXPECT_FALSE(img->CheckPointInWidget(TPoint{9, 22}, false)) << "outside the rectangle";
    // The host's search must agree with the widget's own test and return the image, not the group
    // around it.
    EXPECT_EQ(H->Host->GetWidgetByPos(TPoint{10, 22}), IWidgetPtr(img));

    // The same point missed a moment ago because of the picture's alpha; with no picture to ask,
    // being inside the rectangle is enough.
    img->SetPropertyValue("resourcename", TVariant("none"));
    EXPECT_TRUE(img->CheckPointInWidget(TPoint{11, 22}, false)) << "without a resource the rectangle decides";
}

// A picture not loaded (another kind of resource, none of that name) draws nothing, and that is
// ordinary: nothing is reported.
TEST_F(ImageWidget, AResourceOfAnotherKindOrNoneDrawsNothingQuietly)
{
    // The name will be found in the engine, but what it leads to is not an image.
    auto sound = TAbstractObject::Create<TSoundResource>();
    sound->SetName("chime");
    H->Engine->AddResource(sound);
    ASSERT_TRUE(H->Load(ImageTree(R"(width="3" height="2" resourcename="chime")")));
    // The capture starts after loading, so it counts only what drawing, the hit test and the
    // change of name report.
    Diagnostics::TCapture capture;
    H->Frame();
    EXPECT_EQ(H->Pixel(10, 20), kBlack);
    EXPECT_TRUE(Img()->CheckPointInWidget(TPoint{11, 21}, false));
    H->Widget("img")->SetPropertyValue("resourcename", TVariant("gone"));
    H->Frame();
    EXPECT_EQ(H->Pixel(10, 20), kBlack);
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

TEST_F(ImageWidget, AResourceThatGoesAndComesBackDisappearsAndReappears)
{
    ASSERT_TRUE(H->Load(ImageTree(R"(width="3" height="2" resourceleft="1")")));
    H->Frame();
    // Holds the surface while the resource has none, so that the very same one can be put back.
    ISurfacePtr picture = m_picture->GetSurface();
    // Draws through the host directly instead of running a frame, so each result shows what the
    // resource holds at that moment without any property being set on the widget.
    auto drawn = [&] {
        H->Host->DrawAll(H->Host->GetScreen());
        return H->Pixel(10, 20);
    };
    EXPECT_EQ(drawn(), 0xFF010000u);
    Diagnostics::TCapture capture;
    m_picture->SetSurface(nullptr);
    EXPECT_EQ(drawn(), kBlack) << "unloaded";
    // Drawn twice while unloaded: the second draw starts from a widget that has already found no
    // picture.
    EXPECT_EQ(drawn(), kBlack);
    m_picture->SetSurface(picture);
    EXPECT_EQ(drawn(), 0xFF010000u) << "loaded again";
    // Unloads once more after a successful redraw, so a surface remembered from that redraw must
    // not be used.
    m_picture->SetSurface(nullptr);
    EXPECT_EQ(drawn(), kBlack);
    EXPECT_EQ(capture.Count(), 0) << "an unloaded picture is ordinary: " << capture.Text();
}

TEST_F(ImageWidget, SavesOnlyWhatDiffersAndUpdatesWhatTheElementHas)
{
    // resourcetop is present with its default value, while resourceleft and the modes are absent.
    // The two saves below treat this difference in their own way.
    IHierStoragePtr source = XMLStorage::CreateStorageFromUTF8(
        R"(<widget type="image_widget" name="i" resourcename="pic" width="5" height="4" resourcetop="0"/>)");
    auto widget = Supports<TImageWidget>(EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(source));
    ASSERT_TRUE(widget);
    // An empty target: attributes equal to their defaults must not be written, not even
    // resourcetop, which the source element did have.
    auto fresh = TMemoryHierStorage::Create("widget");
    EngineGeneralClasses::SaveItemToStorage(widget, fresh);
    for (const char* absent : {"resourceleft", "resourcetop", "drawmode", "blendingmode", "fillcolor"})
        EXPECT_TRUE(fresh->GetAttr(absent, TVariant::Null()).IsNull()) << absent;
    EXPECT_EQ(VarToStr(fresh->GetAttr("resourcename", TVariant::Null())), "pic");

    widget->SetPropertyValue("resourceleft", TVariant(3));
    widget->SetPropertyValue("blendingmode", TVariant(static_cast<int>(bm_Screen)));
    widget->SetPropertyValue("resourcetop", TVariant(-2));
    // Saving into the original element adds the attributes that now differ and overwrites the one
    // already there. The blending mode, set as a number, is written as its name.
    EngineGeneralClasses::SaveItemToStorage(widget, source);
    EXPECT_EQ(VarToStr(source->GetAttr("resourceleft", TVariant::Null())), "3");
    EXPECT_EQ(VarToStr(source->GetAttr("blendingmode", TVariant::Null())), "screen");
    EXPECT_EQ(VarToStr(source->GetAttr("resourcetop", TVariant::Null())), "-2") << "present: brought up to date";
}

TEST_F(ImageWidget, EachBlendingModeFromDataReachesTheSurface)
{
    // Each widget's pixel must be what the surface gives for its mode.
    H->Host->SetBackground(ColorFromARGB(0xFF808080u));
    H->Engine->AddResource(TestResources::Image("grey", TestResources::SolidSurface(1, 1, 0xFF808080u)));
    std::string xml = R"(<widget type="group_widget" name="root" visible="yes"><widgets>)";
    // The position in this list must equal the mode's number in TBlendingMode, because the check
    // casts the index to the enum. A new mode needs its name at that position and a higher bound
    // in both loops.
    const char* names[] = {"normal", "screen", "overlay", "linearlight", "addition", "maxopaque", "bltfast"};
    // The widgets stand side by side, one pixel each, with mode i at x = i and y = 0.
    for (int i = 0; i < 7; ++i)
        xml += std::string(R"(<widget type="image_widget" visible="yes" resourcename="grey" width="1" height="1" )") +
               "name=\"m" + std::to_string(i) + "\" anchor_left=\"" + std::to_string(i) + "\" blendingmode=\"" +
               names[i] + "\"/>";
    ASSERT_TRUE(H->Load(xml + "</widgets></widget>"));
    H->Frame();
    for (int i = 0; i < 7; ++i) {
        // The expected pixel repeats the widget's situation by hand: the same grey laid once over
        // the same grey background at full opacity.
        auto screen = std::make_shared<TSurface>();
        screen->SetSize(1, 1);
        screen->SetPixel(0, 0, ColorFromARGB(0xFF808080u));
        screen->CopyRect(TestResources::SolidSurface(1, 1, 0xFF808080u), TRect{0, 0, 1, 1}, TRect{0, 0, 1, 1}, 255,
                         static_cast<TBlendingMode>(i));
        EXPECT_EQ(H->Pixel(i, 0), ColorToARGB(screen->GetPixel(0, 0))) << names[i];
    }
}

}  // namespace
