// Frame animations and the blink widget: sprite sheets whose sub-images are each filled with a
// colour encoding their number, so a pixel tells which picture was drawn.
#include "tests/widgetsupport/WidgetHarness.h"

#include "tests/support/MemoryHierStorage.h"
#include "widgets/motion/SequenceAnimationWidget.h"
#include "widgets/motion/BlinkWidget.h"

namespace {

// Sub-image s of a sheet of `columns` × `rows` cells of w × h has red s + 1; opaque, no alpha channel.
ISurfacePtr NumberedSheet(std::int32_t columns, std::int32_t rows, std::int32_t w, std::int32_t h)
{
    auto surface = std::make_shared<TSurface>();
    surface->SetSize(columns * w, rows * h);
    for (std::int32_t y = 0; y < rows * h; ++y)
        for (std::int32_t x = 0; x < columns * w; ++x) {
            // Cells are numbered row by row. In a sheet of 4 columns with cells of 100 x 100,
            // pixel (100, 100) gives 1 * 4 + 1 = 5 and so red 6. The added 1 keeps sub-image 0
            // apart from a black screen.
            const std::uint32_t s = static_cast<std::uint32_t>((y / h) * columns + x / w);
            surface->SetPixel(x, y, ColorFromARGB(0xFF000000u | ((s + 1) << 16)));
        }
    return surface;
}

// The sub-image a pixel shows; -1 for the black screen.
int SubImageAt(std::uint32_t pixel)
{
    // Undoes the coding of the sheet: red 6 gives 5, red 0 gives -1. Red has eight bits, so this
    // works for sub-images up to 254.
    return static_cast<int>((pixel >> 16) & 0xFF) - 1;
}

// The attributes given, then each default whose name they do not set.
std::string WithDefaults(const std::string& given, std::initializer_list<std::pair<const char*, const char*>> defaults)
{
    // An XML element may have an attribute only once, so a default is left out when the caller
    // gives that name: with width="0" given, width="10" is not added.
    std::string text = given;
    for (const auto& [name, value] : defaults)
        if (given.find(std::string(name) + "=") == std::string::npos)
            text += std::string(" ") + name + "=\"" + value + "\"";
    return text;
}

std::string AnimationTree(const std::string& widgets)
{
    // Gives the root no position of its own, so a widget's anchors are its screen coordinates.
    return R"(<widget type="group_widget" name="root" visible="yes"><widgets>)" + widgets + "</widgets></widget>";
}

// An animation of 10 cells 10 × 10 in one row, drawn at (10, 20).
std::string Animation(const std::string& attributes)
{
    // Only width, framescount and animationtime may be given by the caller; the other attributes
    // are fixed here and would be doubled. With the defaults each picture lasts 1000 / 10 = 100
    // ms.
    return AnimationTree(R"(<widget type="animation_widget" name="anim" visible="yes" resourcename="sheet" anchor_left="10"
        anchor_top="20" height="10" resourcewidth="100" resourceheight="10" )" +
                WithDefaults(attributes, {{"width", "10"}, {"framescount", "10"}, {"animationtime", "1000"}}) + "/>");
}

// Frames of 100, 200 and 100 ms showing sub-images 4, 5 and 6.
std::string Sequence(const std::string& attributes, const std::string& frames = R"(
        <frame subimage_index="4"/><frame subimage_index="5" duration="200"/><frame subimage_index="6"/>)")
{
    // A frame without a duration takes default_duration, which gives 100 + 200 + 100 = 400 ms in
    // all. framescount is the number of cells in the sheet and not the number of frames played.
    return AnimationTree(R"(<widget type="sequence_animation_widget" name="anim" visible="yes" resourcename="sheet"
        anchor_left="10" anchor_top="20" width="10" height="10" resourcewidth="100" resourceheight="10"
        framescount="10" default_duration="100" )" + attributes + ">" + frames + "</widget>");
}

class Animations : public TWidgetTest {
protected:
    // The base has to run first, since it provides the harness that the sheet is then added to.
    void SetUp() override
    {
        TWidgetTest::SetUp();
        H->Engine->AddResource(TestResources::Image("sheet", NumberedSheet(10, 1, 10, 10)));
    }
    // Samples the top left pixel of the animation, which both tree builders place at (10, 20). It
    // shows what was last drawn, so a frame must have run before it is asked.
    int Shown() { return SubImageAt(H->Pixel(10, 20)); }
    // Looks the widget up anew on each call, so tests that load several trees in turn always get
    // the one from the latest load.
    std::shared_ptr<TAnimationWidget> Anim() { return H->WidgetAs<TAnimationWidget>("anim"); }
    std::shared_ptr<TSequenceAnimationWidget> Seq() { return H->WidgetAs<TSequenceAnimationWidget>("anim"); }
};

TEST_F(Animations, SheetLayoutCutsSubImagesByRowsOfTheSheetWidth)
{
    H->Engine->AddResource(TestResources::Image("big", NumberedSheet(4, 2, 100, 100)));
    ASSERT_TRUE(H->Load(AnimationTree(R"(<widget type="animation_widget" name="anim" visible="yes" resourcename="big"
        anchor_left="10" anchor_top="20" width="100" height="100" resourcewidth="400" resourceheight="200"
        framescount="8" animationtime="800"/>)")));
    H->Frame();
    ASSERT_EQ(Anim()->GetFramesPerRow(), 4);
    // Frame 5 with 4 in a row lies at column 1, row 1. Writing the frame also moves the time: 800
    // ms over 8 frames is 100 ms each, so it stands at 500.
    Anim()->SetPropertyValue("currentframe", TVariant(5));
    H->Frame();
    EXPECT_EQ(Shown(), 5);
    // The last pixel of the drawn cell, 10 + 99 and 20 + 99: the whole area comes from sub-image
    // 5, with nothing of its neighbours.
    EXPECT_EQ(SubImageAt(H->Pixel(109, 119)), 5);
    EXPECT_EQ(Anim()->GetSourceRect(), (TRect{100, 100, 200, 200})) << "column 1, row 1";
    EXPECT_EQ(Anim()->GetCurrentTime(), 500);

    // A new count recalculates the width from the sheet: 400 / 4 = 100, then 400 / 16 = 25, which
    // puts 16 frames in a row.
    Anim()->SetPropertyValue("framescount", TVariant(4));
    EXPECT_EQ(Anim()->GetWidth(), 100);
    Anim()->SetPropertyValue("framescount", TVariant(16));
    EXPECT_EQ(Anim()->GetWidth(), 25);
    EXPECT_EQ(Anim()->GetFramesPerRow(), 16);
}

TEST_F(Animations, ZeroWidthsAndCountsNeverDivide)
{
    // The width and the animation time are both divisors in normal play, and both are zero here.
    ASSERT_TRUE(H->Load(Animation(R"(width="0" loop="yes" animationtime="0")")));
    H->Frame(100);
    EXPECT_EQ(Anim()->GetFramesPerRow(), 0) << "no frames per row for a zero width";
    Anim()->SetPropertyValue("resourcewidth", TVariant(400));
    Anim()->SetPropertyValue("framescount", TVariant(1000));  // sheet width 400 div 1000 is a zero width
    EXPECT_EQ(Anim()->GetFramesPerRow(), 0);
    // A width set afterwards brings the layout back: 400 / 10 = 40 frames in a row.
    Anim()->SetPropertyValue("width", TVariant(10));
    EXPECT_EQ(Anim()->GetFramesPerRow(), 40);
    H->Frames(3, 100);
    EXPECT_EQ(Anim()->GetCurrentSubImage(), 0) << "a loop without animation time shows its first picture";

    ASSERT_TRUE(H->Load(Animation(R"(framescount="0")")));
    Anim()->SetPropertyValue("currentframe", TVariant(3));
    EXPECT_EQ(Anim()->GetCurrentFrame(), 0) << "ignored without frames";
}

// Counts at the ends of the range play to their end picture, forwards or reversed, without overflowing.
TEST_F(Animations, ExtremeFrameCountsEndWithoutOverflow)
{
    for (const char* attributes : {R"(framescount="-2147483648")", R"(framescount="-2147483648" reverse="yes")",
                                   R"(framescount="2147483647" reverse="yes")"}) {
        ASSERT_TRUE(H->Load(Animation(attributes)));
        // The smallest 32-bit integer, written as a subtraction because 2147483648 does not fit an
        // int as a literal.
        Anim()->SetPropertyValue("currentframe", TVariant(-2147483647 - 1));
        // Two updates, 1100 ms together, pass the animation time of 1000, so each variant has to
        // reach its end.
        H->Frame(500);
        H->Frame(600);
        EXPECT_FALSE(Anim()->GetPropertyValue("playing").AsBoolean()) << attributes;
    }
}

TEST_F(Animations, StepsEvenlyForwardOrReversed)
{
    for (const bool reverse : {false, true}) {
        ASSERT_TRUE(H->Load(Animation(reverse ? R"(reverse="yes")" : "")));
        // 250 ms at 100 ms each is frame 2; reversed it is counted from the other end, 10 - 1 - 2
        // = 7.
        H->Frame(250);
        EXPECT_EQ(Shown(), reverse ? 7 : 2) << "reverse " << reverse;
        EXPECT_EQ(Anim()->GetPropertyValue("playing").AsBoolean(), true);
    }
}

TEST_F(Animations, AStartDelayPassedInOneUpdatePlaysTheRemainder)
{
    ASSERT_TRUE(H->Load(Animation(R"(startdelaytime="500")")));
    // An update of 0 ms leaves the animation inside its start delay, so it is not yet playing.
    H->Frame(0);
    EXPECT_FALSE(Anim()->GetPropertyValue("playing").AsBoolean());
    // 510 ms use up the delay of 500, and the 10 left over count as playing time. Another 290 make
    // 300, which is picture 3.
    H->Frame(510);
    EXPECT_EQ(Anim()->GetCurrentTime(), 10);
    EXPECT_TRUE(Anim()->GetPropertyValue("playing").AsBoolean());
    H->Frame(290);
    EXPECT_EQ(Shown(), 3);
}

TEST_F(Animations, WithoutLoopTheEndPictureStaysAndPlayStartsOver)
{
    struct TCase {
        const char* attributes;
        int last;
        bool visible;
    };
    // The three ways to end: stay on the last picture, go back to the first, or hide. The hidden
    // one still keeps 9 as its picture.
    for (const TCase& c : {TCase{"", 9, true}, TCase{R"(stoponfirst="yes")", 0, true},
                           TCase{R"(hide_on_end="yes")", 9, false}}) {
        ASSERT_TRUE(H->Load(Animation(c.attributes)));
        H->Frame(500);
        H->Frame(600);
        EXPECT_EQ(Anim()->GetCurrentSubImage(), c.last) << c.attributes;
        EXPECT_FALSE(Anim()->GetPropertyValue("playing").AsBoolean());
        EXPECT_EQ(Anim()->GetVisible(), c.visible);
        // A long update after the end must change nothing; without a loop only Play starts it
        // again.
        H->Frame(5000);
        EXPECT_EQ(Anim()->GetCurrentSubImage(), c.last) << "a finished animation stays";

        Anim()->Play();  // counts as this frame's update
        // This frame adds no time after Play, so the 100 ms of the next one are the first to move
        // the animation, from picture 0 to picture 1.
        H->Frame();
        H->Frame(100);
        EXPECT_TRUE(Anim()->GetPropertyValue("playing").AsBoolean()) << c.attributes;
        EXPECT_EQ(Anim()->GetCurrentSubImage(), 1);
    }
}

TEST_F(Animations, ALoopWrapsWithoutPauseOrWaitsItsCycleDelay)
{
    ASSERT_TRUE(H->Load(Animation(R"(loop="yes")")));
    H->Frame(500);
    H->Frame(600);
    EXPECT_EQ(Shown(), 1) << "t 1100 wraps to 100";
    H->Frame(100);
    EXPECT_EQ(Shown(), 2);
    EXPECT_TRUE(Anim()->GetPropertyValue("playing").AsBoolean());

    ASSERT_TRUE(H->Load(Animation(R"(loop="yes" cycledelaytime="300")")));
    // Traced: 990 + 20 = 1010 ends the cycle with 10 ms over, which already count towards the
    // delay. Another 100 give 110, still waiting; 400 more give 510, and 510 - 300 = 210 of the
    // new cycle is picture 2.
    H->Frame(990);
    H->Frame(20);
    H->Frame(100);
    EXPECT_EQ(Shown(), 0) << "waiting between cycles";
    EXPECT_FALSE(Anim()->GetPropertyValue("playing").AsBoolean());
    H->Frame(400);
    EXPECT_EQ(Shown(), 2) << "t 510 passes the delay of 300 and plays 210";
}

TEST_F(Animations, SequenceFramesTheirOwnDurations)
{
    struct TStep {
        std::int32_t dt;
        int frame;
    };
    for (const bool loop : {false, true}) {
        ASSERT_TRUE(H->Load(Sequence(loop ? R"(loop="yes")" : "")));
        EXPECT_EQ(Seq()->GetAnimationTime(), 400);
        EXPECT_EQ(Seq()->GetCurrentFrame(), 0) << "the first frame from Init on";
        // The steps add up to t 100, 101 and 399. A frame still holds at the exact end of its
        // time, so frame 0 is shown at 100 and frame 1 from 101.
        for (const TStep& s : {TStep{100, 0}, TStep{1, 1}, TStep{298, 2}}) {
            H->Frame(s.dt);
            EXPECT_EQ(Seq()->GetCurrentFrame(), s.frame) << "t " << Seq()->GetCurrentTime();
            EXPECT_EQ(Shown(), s.frame + 4);
        }
        // This brings the time to 400, the full length. A single run stops on its last frame; a
        // loop goes into the state between cycles and shows frame 0, even with no delay set.
        H->Frame(1);
        EXPECT_FALSE(Seq()->GetPropertyValue("playing").AsBoolean()) << "t 400";
        EXPECT_EQ(Seq()->GetCurrentFrame(), loop ? 0 : 2);
        EXPECT_EQ(Seq()->GetState(), loop ? as_CycleDelay : as_Stop);
    }

    // Reversed, the 100 ms of the last frame come first, so t 50 is frame 2 and t 150 falls into
    // frame 1.
    ASSERT_TRUE(H->Load(Sequence(R"(reverse="yes")")));
    H->Frame(50);
    EXPECT_EQ(Seq()->GetCurrentFrame(), 2) << "reversed, the last frame plays first";
    H->Frame(100);
    EXPECT_EQ(Seq()->GetCurrentFrame(), 1);
}

TEST_F(Animations, AnEmptySequenceChangesNothing)
{
    ASSERT_TRUE(H->Load(Sequence("", "")));
    H->Frames(3, 100);
    // Neither way of choosing a frame may take index 0 when there are none: the current frame
    // stays at -1, and the sub-image at 0.
    Seq()->SetPropertyValue("currentframe", TVariant(0));
    Seq()->JumpTo(0);
    EXPECT_EQ(Seq()->GetCurrentFrame(), -1);
    EXPECT_EQ(Seq()->GetCurrentSubImage(), 0);
}

TEST_F(Animations, GetImagesGivesEachPictureAndLeavesTheShownOne)
{
    ASSERT_TRUE(H->Load(Sequence("")));
    H->Frame();
    IAnimationWidgetPtr anim = Supports<IAnimationWidget>(H->Widget("anim"));
    ASSERT_TRUE(anim);
    // Ten, the cells of the sheet, although the sequence plays only three of them. The index
    // passed next is therefore a sub-image, not a frame.
    EXPECT_EQ(anim->GetImageCount(), 10);
    const ISurfacePtr picture = anim->GetImages(7);
    ASSERT_TRUE(picture);
    EXPECT_EQ(SubImageAt(ColorToARGB(picture->GetPixel(5, 5))), 7);
    EXPECT_EQ(Seq()->GetCurrentSubImage(), 4);
    // An empty result means that no part of the screen was redrawn, so fetching picture 7 did not
    // mark the widget as changed.
    EXPECT_TRUE(H->Frame().empty()) << "nothing to redraw";
    EXPECT_EQ(Shown(), 4);
}

TEST_F(Animations, SequenceFramesSurviveSaving)
{
    ASSERT_TRUE(H->Load(Sequence("")));
    auto storage = TMemoryHierStorage::Create("widget");
    // A leftover frame from an earlier save. If saving only appended, there would be four frames,
    // and the 9 would still be in the text.
    storage->Child("frame")->Attr("subimage_index", "9");
    Seq()->DoSave(storage);
    const std::string text = storage->ToString();
    EXPECT_EQ(storage->GetElementCount("frame"), 3) << text;
    EXPECT_EQ(text.find("subimage_index=\"9\""), std::string::npos) << "old frames are replaced";
    // Loaded directly, outside any tree, so the sum of 400 must come from the saved frames alone.
    auto copy = TAbstractObject::Create<TSequenceAnimationWidget>();
    copy->DoLoad(storage);
    EXPECT_EQ(copy->GetAnimationTime(), 400);
    ASSERT_EQ(copy->GetFramesCount(), 3);
    EXPECT_EQ(copy->GetFrames()[1].Duration, 200);
    EXPECT_EQ(copy->GetFrames()[2].SubImage, 6);
}

// Blinks: the level of a pulse and its repetitions.
class Blink : public TWidgetTest {
protected:
    std::shared_ptr<TBlinkWidget> Load(const std::string& attributes)
    {
        // EXPECT and not ASSERT, because Google Test's ASSERT macros return without a value and
        // this function has one to return. A failed load therefore does not stop here.
        EXPECT_TRUE(H->Load(AnimationTree(R"(<widget type="blink_widget" name="blink" visible="yes" resourcename="sheet"
            width="10" height="10" )" + WithDefaults(attributes, {{"start_transparentlevel", "0"},
                                                                   {"peak_transparentlevel", "255"}}) + "/>")));
        return H->WidgetAs<TBlinkWidget>("blink");
    }
};

TEST_F(Blink, PulsesUpToThePeakAndDownToTheEndLevel)
{
    const auto blink = Load(R"(firstperiod="500" secondperiod="500" end_transparentlevel="0")");
    ASSERT_TRUE(blink);
    // Integer steps, traced: 255 * 250 / 500 = 127 on the way up, 255 at the peak, and 255 - 127 =
    // 128 halfway down, since the fraction is dropped in both halves.
    const std::pair<std::int32_t, int> steps[] = {{0, 0}, {250, 127}, {250, 255}, {250, 128}};
    for (const auto& [dt, level] : steps) {
        H->Frame(dt);
        EXPECT_EQ(blink->GetTransparentLevel(), level) << "t " << blink->GetCurrentTime();
    }
    H->Frame(250);
    EXPECT_EQ(blink->GetState(), as_Stop) << "the pulse ends at 1000";
    EXPECT_EQ(blink->GetTransparentLevel(), 0);
    EXPECT_FALSE(blink->GetDead());

    blink->Play();
    H->Frame(250);
    EXPECT_EQ(blink->GetState(), as_Stop) << "Play does not restart a finished blink";
    // Switching the loop on is enough to bring a stopped blink back to life at the next update;
    // Play is not called again.
    blink->SetPropertyValue("loop", TVariant(true));
    H->Frame(250);
    EXPECT_EQ(blink->GetState(), as_Animation) << "loop does";
}

TEST_F(Blink, ALimitedLoopDiesAtTheEndLevelAfterItsLastPulse)
{
    const auto blink = Load(R"(firstperiod="100" secondperiod="100" end_transparentlevel="30" loop="yes"
        loops_count="3")");
    H->Frame(0);
    // A pulse lasts 200 ms, so these two updates finish two of the three. 50 ms into the third,
    // the level is 255 * 50 / 100 = 127.
    H->Frames(2, 200);
    EXPECT_FALSE(blink->GetDead());
    H->Frame(50);
    EXPECT_EQ(blink->GetTransparentLevel(), 127) << "the third pulse";
    // Completes the third pulse at 600 ms in all. The level rests at the end value of 30, not at
    // the start value of 0.
    H->Frame(150);
    EXPECT_TRUE(blink->GetDead());
    EXPECT_EQ(blink->GetTransparentLevel(), 30);
}

TEST_F(Blink, MissingValuesFollowTheirPartnersAndTheStartDelayHoldsTheStartLevel)
{
    // Only the first period and the start level are given; the second period takes 300 from the
    // first, and the end level takes 40 from the start.
    auto blink = Load(R"(firstperiod="300" start_transparentlevel="40" startdelaytime="200")");
    EXPECT_EQ(blink->GetPropertyValue("secondperiod").AsInteger(), 300);
    EXPECT_EQ(blink->GetPropertyValue("end_transparentlevel").AsInteger(), 40);
    H->Frame(150);
    EXPECT_EQ(blink->GetTransparentLevel(), 40);
    // 350 ms have passed, 200 of them delay, so 150 of the first period are played. The level is
    // 215 * 150 / 300 = 107, plus 40, which makes 147.
    H->Frame(200);
    EXPECT_EQ(blink->GetCurrentTime(), 150) << "the remainder of the update plays at once";
    EXPECT_EQ(blink->GetTransparentLevel(), (255 - 40) * 150 / 300 + 40);
}

TEST_F(Blink, BothPeriodsZeroHoldTheEndLevel)
{
    // With both periods zero a pulse has no length, so there is nothing to divide by or to wrap
    // around, and even a loop rests at its end level.
    const auto blink = Load(R"(firstperiod="0" secondperiod="0" end_transparentlevel="90" loop="yes")");
    H->Frames(3, 50);
    EXPECT_EQ(blink->GetTransparentLevel(), 90);
    // A negative time must not count as a finished run: the blink has no loops_count and has to
    // stay alive.
    blink->SetPropertyValue("currenttime", TVariant(-5));
    H->Frame(0);
    EXPECT_FALSE(blink->GetDead());
}

}  // namespace
