// Rectangles, straight and spiral movers, and the repaint check over every animated kind.
#include <cmath>

#include "tests/widgetsupport/WidgetHarness.h"
#include "widgets/motion/CircularMotionWidget.h"
#include "widgets/pictures/RectWidget.h"

namespace {

std::string MotionTree(const std::string& widgets)
{
    return R"(<widget type="group_widget" name="root" visible="yes"><widgets>)" + widgets + "</widgets></widget>";
}

using Movers = TWidgetTest;

// Both passes make the same journey and differ only at its end: without freeze_on_finish the mover
// is hidden and dead, with it the mover stays visible and is paused.
TEST_F(Movers, AStraightMoveFadesAndFinishesHiddenOrFrozen)
{
    for (const bool freeze : {false, true}) {
        ASSERT_TRUE(H->Load(MotionTree(std::string(R"(<widget type="move_widget" name="m" visible="yes" timetolive="1000"
            startposx="0" startposy="0" endposx="100" endposy="50" start_trans_level="0" end_trans_level="255" )") +
                                 (freeze ? R"(freeze_on_finish="yes")" : "") + "/>")));
        const IWidgetPtr mover = H->Widget("m");
        // The starting level is in force right after loading, before the first update.
        EXPECT_EQ(mover->GetTransparentLevel(), 0);
        H->Frame(500);
        EXPECT_EQ(mover->GetAnchorLeft(), 50.0);
        EXPECT_EQ(mover->GetAnchorTop(), 25.0);
        // Half of 255 is 127.5, and the level is cut down to 127, whereas positions are rounded to
        // the nearest whole number.
        EXPECT_EQ(mover->GetTransparentLevel(), 127);
        // The total now equals the time to live of 1000. Finishing takes the place of the move, so
        // the anchor keeps the half-way value and does not jump to 100.
        H->Frame(500);
        EXPECT_EQ(mover->GetAnchorLeft(), 50.0) << "the update reaching the end does not move";
        EXPECT_EQ(mover->GetVisible(), freeze);
        EXPECT_EQ(mover->GetDead(), !freeze);
        EXPECT_EQ(mover->GetPaused(), freeze);

        // Writing the current time recomputes the position at once, without an update, and does so
        // even for a mover that is already dead or paused.
        mover->SetPropertyValue("currenttime", TVariant(1000));
        EXPECT_EQ(mover->GetAnchorLeft(), 100.0) << "the end point through the current time";
        mover->SetPropertyValue("currenttime", TVariant(333));
        EXPECT_EQ(mover->GetAnchorLeft(), 33.0);
        EXPECT_EQ(mover->GetAnchorTop(), 17.0) << "16.65 to the nearest";

        if (freeze) {
            mover->Play();  // the page shown again: the frozen mover starts over
            EXPECT_FALSE(mover->GetPaused());
            EXPECT_EQ(mover->GetAnchorLeft(), 0.0);
            H->Frame();
            H->Frame(250);
            // 250 of 1000 ms give a quarter of the way, 25, so the frame drawn just after Play
            // leaves no trace in the position.
            EXPECT_EQ(mover->GetAnchorLeft(), 25.0);
        }
    }
}

// Without a time to live there is no duration to divide by. Any current time then yields the start
// point, here (7, 9), and an update of 0 ms is enough to finish the mover, for the straight and
// the circular kind alike.
TEST_F(Movers, NoTimeToLiveFinishesAtTheFirstUpdateAtTheStart)
{
    for (const char* type : {"move_widget", "circular_motion_widget"}) {
        ASSERT_TRUE(H->Load(MotionTree(std::string(R"(<widget type=")") + type + R"(" name="m" visible="yes"
            startposx="7" startposy="9" endposx="100" endposy="50" centerx="3" centery="4"/>)")));
        const IWidgetPtr mover = H->Widget("m");
        mover->SetPropertyValue("currenttime", TVariant(5));
        EXPECT_EQ(mover->GetAnchorLeft(), 7.0) << type;
        EXPECT_EQ(mover->GetAnchorTop(), 9.0) << type;
        H->Frame(0);
        EXPECT_TRUE(mover->GetDead()) << type;
    }
}

// The distance is 4000000000, more than a signed 32-bit number holds, and its product with the
// elapsed time is 4e18, so the arithmetic has to be wider. Half the time must land exactly in the
// middle, at 0.
TEST_F(Movers, LongJourneysDoNotOverflow)
{
    ASSERT_TRUE(H->Load(MotionTree(R"(<widget type="move_widget" name="m" visible="yes" timetolive="2000000000"
        startposx="-2000000000" endposx="2000000000"/>)")));
    const IWidgetPtr mover = H->Widget("m");
    mover->SetPropertyValue("currenttime", TVariant(1000000000));
    EXPECT_EQ(mover->GetAnchorLeft(), 0.0);
}

TEST_F(Movers, TheSpiralTurnsTheShortWayRoundThroughTheLeft)
{
    ASSERT_TRUE(H->Load(MotionTree(R"(<widget type="circular_motion_widget" name="m" visible="yes" timetolive="1000"
        startposx="200" startposy="100" endposx="100" endposy="200" centerx="100" centery="100"/>)")));
    const IWidgetPtr mover = H->Widget("m");
    // Seen from the centre (100, 100) the start lies at 0 degrees and the end at 90, both at
    // distance 100. Half way is 45 degrees: 100 + 100 * 0.7071 = 170.71 on both axes, and unlike
    // the straight mover the position is not rounded.
    H->Frame(500);
    EXPECT_NEAR(mover->GetAnchorLeft(), 170.71, 0.01);
    EXPECT_NEAR(mover->GetAnchorTop(), 170.71, 0.01);

    // Start and end about 100 from the centre (100, 100) at the given angles; where the half-way point lies.
    struct TCase {
        double from, to, middle;
    };
    // The first row turns 20 degrees across 180. The second turns from 100 up to 350, 250 degrees
    // with 225 half way. The third turns 20 degrees back through 0.
    const TCase cases[] = {{170, -170, 180}, {100, -10, 225}, {10, -10, 0}};
    for (const TCase& c : cases) {
        const auto at = [](double degrees, bool sine) {
            const double a = degrees * std::acos(-1.0) / 180;
            return 100 + static_cast<std::int32_t>(std::lround(100 * (sine ? std::sin(a) : std::cos(a))));
        };
        mover->SetPropertyValue("startposx", TVariant(at(c.from, false)));
        mover->SetPropertyValue("startposy", TVariant(at(c.from, true)));
        mover->SetPropertyValue("endposx", TVariant(at(c.to, false)));
        mover->SetPropertyValue("endposy", TVariant(at(c.to, true)));
        // The current time is written last, because it places the mover from the start and end
        // points set just before.
        mover->SetPropertyValue("currenttime", TVariant(500));
        const double x = mover->GetAnchorLeft() - 100, y = mover->GetAnchorTop() - 100;  // centre (100, 100)
        const double middle = std::atan2(y, x) * 180 / std::acos(-1.0);
        // The remainder folds the difference into -180 to 180, so that -135 from atan2 matches 225
        // and -180 matches 180. The end points were rounded to whole pixels, which is why a full
        // degree of tolerance is allowed.
        EXPECT_NEAR(std::remainder(middle - c.middle, 360.0), 0.0, 1.0) << c.from << " to " << c.to;
        EXPECT_NEAR(std::hypot(x, y), 100.0, 1.0);
    }
}

// The far edges are exclusive: 10 + 20 - 1 = 29 is the last column filled and 30 keeps the black
// background. After the width becomes 30, the last column is 39.
TEST_F(Movers, RectanglesFillTheirWholeAreaAlsoWhenResized)
{
    ASSERT_TRUE(H->Load(MotionTree(R"(<widget type="rect_widget" name="r" visible="yes" anchor_left="10" anchor_top="10"
        width="20" height="10" color="$FF00FF00"/>)")));
    H->Frame();
    EXPECT_EQ(H->Pixel(10, 10), 0xFF00FF00u);
    EXPECT_EQ(H->Pixel(29, 19), 0xFF00FF00u);
    EXPECT_EQ(H->Pixel(30, 10), 0xFF000000u);
    const auto rect = H->WidgetAs<TRectWidget>("r");
    rect->SetPropertyValue("width", TVariant(30));
    H->Frame();
    EXPECT_EQ(H->Pixel(39, 19), 0xFF00FF00u);
    EXPECT_EQ(H->Pixel(40, 10), 0xFF000000u);

    const std::int32_t color = rect->GetPropertyValue("color").AsInteger();
    // The failed conversion has to leave the old colour in place, which is why it is read before
    // the attempt and compared afterwards.
    EXPECT_THROW(rect->SetPropertyValue("color", TVariant(IInterfacePtr(std::make_shared<TSurface>()))), EConvertError)
        << "an interface is no text: the error reaches the writer";
    EXPECT_EQ(rect->GetPropertyValue("color").AsInteger(), color);
    rect->SetPropertyValue("color", TVariant("$80FF0000"));
    EXPECT_EQ(rect->GetPropertyValue("color").AsInteger(), static_cast<std::int32_t>(0x80FF0000u));

    // The fill goes through a mask of the widget's size without alpha channel.
    struct TFillSpy : TSurface {
        // Packs the mask's width, height and alpha flag into one rectangle for comparison, with an
        // empty rectangle for a null mask, and then lets the real surface do the fill.
        bool FillRect(TRGBQuad color, const ISurfacePtr& mask, const TRect& maskRect, const TRect& dstRect,
                      std::uint8_t level, TBlendingMode mode) override
        {
            Masks.push_back(mask ? TRect{mask->GetWidth(), mask->GetHeight(), mask->GetAlphaChannel(), 0} : TRect{});
            return TSurface::FillRect(color, mask, maskRect, dstRect, level, mode);
        }
        std::vector<TRect> Masks;
    };
    auto spy = std::make_shared<TFillSpy>();
    spy->SetSize(50, 30);
    rect->Draw(spy, 0, 0);
    ASSERT_EQ(spy->Masks.size(), 1u);
    // The mask has the resized width of 30, not the 20 from the markup, and the third value 0 says
    // that it has no alpha channel.
    EXPECT_EQ(spy->Masks[0], (TRect{30, 10, 0, 0}));
    // Draw was given (0, 0), so the anchor plays no part and (29, 9) is the last pixel filled. Red
    // 0xFF at alpha 0x80 over an empty surface leaves 0x80 in the red channel; the surface's own
    // alpha is masked out.
    EXPECT_EQ(ColorToARGB(spy->GetPixel(29, 9)) & 0xFFFFFFu, 0x800000u);

    // Created directly and never put into a tree, this widget has a size and a colour but no
    // owner.
    const auto orphan = TAbstractObject::Create<TRectWidget>();
    orphan->SetWidth(4);
    orphan->SetHeight(4);
    orphan->SetColor(ColorFromARGB(0xFFFFFFFFu));
    auto screen = std::make_shared<TSurface>();
    screen->SetSize(8, 8);
    orphan->Draw(screen, 0, 0);
    EXPECT_EQ(ColorToARGB(screen->GetPixel(1, 1)) & 0xFFFFFFu, 0u) << "no owner, nothing drawn";
}

// Every animated kind over a few seconds: drawing only the reported areas equals drawing all.
TEST_F(Movers, ReportedAreasCoverEveryChange)
{
    auto sheet = std::make_shared<TSurface>();
    sheet->SetSize(40, 10);
    for (std::int32_t x = 0; x < 40; ++x)
        for (std::int32_t y = 0; y < 10; ++y)
            sheet->SetPixel(x, y, ColorFromARGB(0xFF000000u | (static_cast<std::uint32_t>(x / 10 + 1) << 16) | 0x40));
    H->Engine->AddResource(TestResources::Image("sheet", sheet));
    ASSERT_TRUE(H->Load(MotionTree(R"(
        <widget type="animation_widget" name="a" visible="yes" resourcename="sheet" anchor_left="5" anchor_top="5"
            width="10" height="10" resourcewidth="40" framescount="4" animationtime="400" loop="yes"
            cycledelaytime="150"/>
        <widget type="sequence_animation_widget" name="s" visible="yes" resourcename="sheet" anchor_left="20"
            anchor_top="5" width="10" height="10" resourcewidth="40" framescount="4" default_duration="90"
            reverse="yes" hide_on_end="yes"><frame subimage_index="1"/><frame subimage_index="3" duration="300"/>
            <frame subimage_index="2"/></widget>
        <widget type="blink_widget" name="b" visible="yes" resourcename="sheet" anchor_left="35" anchor_top="5"
            width="10" height="10" firstperiod="300" secondperiod="200" start_transparentlevel="20"
            peak_transparentlevel="255" loop="yes" cycledelaytime="100"/>
        <widget type="rect_widget" name="r" visible="yes" anchor_left="5" anchor_top="30" width="30" height="8"
            color="$C0336699"/>
        <widget type="move_widget" name="m" visible="yes" timetolive="1500" startposx="0" startposy="50"
            endposx="90" endposy="70" start_trans_level="255" end_trans_level="60"/>
        <widget type="circular_motion_widget" name="c" visible="yes" timetolive="2000" startposx="80" startposy="40"
            endposx="50" endposy="70" centerx="50" centery="40" freeze_on_finish="yes"/>)")));
    // The markup names no picture for the two movers, so both get a solid 6 by 4 surface through
    // the property.
    for (const char* mover : {"m", "c"})
        H->Widget(mover)->SetPropertyValue("surface", TVariant(IInterfacePtr(TestResources::SolidSurface(6, 4,
                                                                                                       0xFFEEDD00))));
    H->SetRepaintCheck(true);
    // 90 frames of 37 ms cover 3330 ms, past the ends of both movers at 1500 and 2000 and through
    // several cycles of the looping kinds. As 37 divides none of the periods, the updates fall at
    // shifting points within them.
    H->Frames(90, 37);
}

}  // namespace
