// The play screen's scripted scene changes and voodoo mode on the running demo: the parlour's level
// started as the story starts it fades its mantel clock in at the start, its desk drawer opens
// the desk's close-up view after a delay; on the garden's level (the last case's, the one that hides the
// doll) the amulet's darkness follows the cursor while the doll fades in as the cursor nears it, and a
// found ball swells clear of the objects-left count. The presses and moves that the mouse input brings
// are driven through the level manager and the screen's own operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "foundation/core/Variant.h"
#include "model/LevelInterfaces.h"
#include "play/Velmora2GameScreenGame.h"
#include "tests/app/LabSupport.h"
#include "tests/app/PlayClicks.h"
#include "tests/app/PlayStart.h"
#include "tests/app/SceneDrawn.h"

namespace {

class DemoPlayApproach : public TLabRunTest {
protected:
    std::shared_ptr<TVelmora2GameScreenGame> Play() const
    {
        return std::dynamic_pointer_cast<TVelmora2GameScreenGame>(Run->Screen("GS_Game"));
    }
    // A task (the first, on the parlour, unless named) started on the play screen, the parlour clock's
    // fade watched until the start animation has handed the level over.
    void StartLevel(const std::string& task = "shapes_timed", bool untimed = false)
    {
        OpenLab("Player");
        if (HasFatalFailure())
            return;
        if (untimed) {
            Run->ClickWidget("lab_menu/set_play_mode_untimed");
            Run->Frames(3);
        }
        ASSERT_EQ(Lab->GetTaskNames().at(0), "shapes_timed");
        const auto watchClock = [&] {
            if (const IWidgetPtr clock = Run->Widget("GS_Game", "objects_group/mantel_clock_l1"))
                if (Run->Top() == "GS_Game" && clock->GetVisible() && clock->GetTransparentLevel() < 255)
                    ClockFaded = true;
        };
        ASSERT_TRUE(PlayStartTask(*Run, task, 1500, watchClock)) << Run->Top();
        ASSERT_TRUE(Run->FramesUntil([&] {
            watchClock();
            return !Play()->GetPaused() && !Run->Widget("GS_Game", "animation_group/start_level_anim");
        }, 1500));
        // A task without a start animation shows its quest text over the field: a click ends it.
        if (Run->Widget("GS_Game", "animation_group/task_quest")) {
            Run->ClickWidget("animation_group/task_quest");
            ASSERT_TRUE(Run->FramesUntil([&] { return !Run->Widget("GS_Game", "animation_group/task_quest"); }, 100));
        }
    }
    bool ClockFaded = false;
};

TEST_F(DemoPlayApproach, TheParloursScriptedActionsFadeTheClockInAndOpenTheDeskAfterADelay)
{
    Diagnostics::TCapture capture;
    StartLevel();
    if (HasFatalFailure())
        return;
    const auto play = Play();
    EXPECT_FALSE(play->GetVoodooWidget()) << "the parlour holds no voodoo doll";
    const IWidgetPtr clock = Run->Widget("GS_Game", "objects_group/mantel_clock_l1");
    ASSERT_TRUE(clock);
    EXPECT_TRUE(ClockFaded);
    EXPECT_TRUE(Run->FramesUntil([&] { return clock->GetTransparentLevel() == 255; }));
    EXPECT_TRUE(clock->GetVisible());

    // The drawer's click opens the desk's view 400 ms later.
    const IWidgetPtr drawer = Run->Widget("GS_Game", "objects_group/desk_drawer_l1");
    ASSERT_TRUE(drawer);
    ISceneObjectDefPtr object;
    ISceneObjectLocationPtr location;
    ASSERT_TRUE(play->GetObjectDefAndLocationFromWidget(drawer, object, location));
    play->GetLevelManager()->ClickActiveAreaWidget(drawer, object, location, TPoint{200, 480});
    Run->Frame();
    EXPECT_FALSE(play->GetCurrentApproachWidget());
    int frames = 0;
    EXPECT_TRUE(Run->FramesUntil([&] { return ++frames, play->GetCurrentApproachWidget() != nullptr; }));
    EXPECT_GE(frames * 20, 400 - 40);
    EXPECT_EQ(play->GetCurrentApproachWidget(), Run->Widget("GS_Game", "approaches_group/desk_closeup"));
    EXPECT_TRUE(Run->Widget("GS_Game", "approach_obscuring_widget")->GetVisible());
    EXPECT_TRUE(Run->Widget("GS_Game", "objects_group")->GetPaused());
    play->CloseCurrentApproach();
    EXPECT_FALSE(Run->Widget("GS_Game", "approaches_group")->GetVisible());
    EXPECT_EQ(capture.Text(), "");
}

// The garden's ball at its place by the objects-left count, found by a click: while its picture swells
// before it flies to the panel, the count's ink and the picture's ink never meet.
TEST_F(DemoPlayApproach, TheObjectsLeftCountStaysClearOfTheBallAsItIsFound)
{
    // This seed puts the ball at its place by the count, among the objects to find.
    SetGlobalRandom(std::make_shared<TRandom>(9u));
    StartLevel("garden_shapes");
    SetGlobalRandom(nullptr);
    if (HasFatalFailure())
        return;
    const auto play = Play();
    const IWidgetPtr objects = play->GetWidget("objects_group");
    const IWidgetPtr ball = objects->GetWidget("ball_l2");
    ASSERT_TRUE(ball) << "the ball stands at its other place";
    // Other objects found until the panel asks for the ball.
    for (int round = 0; round < 20 && !PlayClicksWanted(play, ball); ++round) {
        IWidgetPtr next;
        TPoint at;
        const IWidgetCollectionPtr children = objects->GetWidgets();
        for (int i = 0; i < children->GetCount() && !next; ++i) {
            const IWidgetPtr child = children->GetItemsI(i);
            ISceneObjectDefPtr object;
            ISceneObjectLocationPtr location;
            if (child != ball && PlayClicksWanted(play, child) &&
                play->GetObjectDefAndLocationFromWidget(child, object, location) &&
                object->GetObjectType() == sot_HiddenObject && (at = SceneClickPoint(objects, child)).X >= 0)
                next = child;
        }
        if (next) {
            EXPECT_EQ(PlayClicksClick(*Run, next, at), "");
        }
        Run->Frames(30);
    }
    ASSERT_TRUE(PlayClicksWanted(play, ball));
    const IWidgetPtr count = Run->Widget("GS_Game", "ui_group/ui_objects_count_text");
    ASSERT_TRUE(count);
    Run->QueueClick(SceneClickPoint(objects, ball));
    int swelling = 0;
    for (int frame = 0; frame < 100; ++frame) {
        Run->Frame();
        const std::vector<TPoint> digits = SceneInkPoints(Run->Engine(), count);
        const IWidgetCollectionPtr children = objects->GetWidgets();
        for (int i = 0; i < children->GetCount(); ++i) {
            const IWidgetPtr clone = children->GetItemsI(i);
            if (clone->GetName().rfind("kill_ball", 0) != 0 || !clone->GetVisible())
                continue;
            ++swelling;
            const std::vector<TPoint> picture = SceneInkPoints(Run->Engine(), clone);
            const auto crossed = std::count_if(digits.begin(), digits.end(), [&](TPoint p) {
                return std::find_if(picture.begin(), picture.end(),
                                    [&](TPoint q) { return q.X == p.X && q.Y == p.Y; }) != picture.end();
            });
            EXPECT_EQ(crossed, 0) << "frame " << frame;
        }
    }
    EXPECT_GT(swelling, 0) << "the found ball's picture was never seen";
}

TEST_F(DemoPlayApproach, TheDarknessFollowsTheCursorAndTheDollFadesInNearIt)
{
    StartLevel("garden_shapes");
    if (HasFatalFailure())
        return;
    const auto play = Play();
    const IWidgetPtr doll = play->GetVoodooWidget();
    ASSERT_TRUE(doll) << "the garden's level holds a voodoo doll";
    play->VoodooModeOn();
    ASSERT_TRUE(play->IsVoodooMode());
    const IWidgetPtr darkness = Run->Widget("GS_Game", "amulet_darkness");
    ASSERT_TRUE(darkness->GetVisible());
    const TPoint at{static_cast<std::int32_t>(std::lround(doll->GetAnchorLeft())),
                    static_cast<std::int32_t>(std::lround(doll->GetAnchorTop()))};
    std::int32_t last = -1;
    for (const std::int32_t away : {300, 100, 50, 0}) {
        SCOPED_TRACE(away);
        const TPoint cursor{at.X - away, at.Y};
        Run->MoveTo(cursor);
        play->VoodooModeCursorMove();
        EXPECT_DOUBLE_EQ(darkness->GetAnchorLeft(), cursor.X - 1024.0);
        EXPECT_DOUBLE_EQ(darkness->GetAnchorTop(), cursor.Y - 768.0);
        EXPECT_GE(static_cast<std::int32_t>(doll->GetTransparentLevel()), last);
        last = doll->GetTransparentLevel();
    }
    EXPECT_GE(last, 250);
    play->VoodooModeOff();
    EXPECT_EQ(doll->GetTransparentLevel(), 0);
    EXPECT_FALSE(darkness->GetVisible());
}

// In a relaxed level the clock's cover is one of the panel's lit pieces: under the amulet's darkness the
// panel around it darkens while the cover keeps its own look, and nowhere shows the panel's unshaded colour.
TEST_F(DemoPlayApproach, TheClockCoverUnderTheAmuletsDarknessShowsNoUnshadedPanel)
{
    StartLevel("garden_shapes", true);
    if (HasFatalFailure())
        return;
    const auto play = Play();
    const IWidgetPtr cover = Run->Widget("GS_Game", "ui_group/ui_hide_clock_group");
    ASSERT_TRUE(cover && cover->GetVisible()) << "a relaxed level covers its clock";
    ASSERT_TRUE(play->GetVoodooWidget()) << "the garden's level holds a voodoo doll";
    const TRect box{948, 704, 1008, 764};
    const auto unshadedPanel = [](TRGBQuad p) {
        return std::abs(p.rgbRed - 0x6B) <= 3 && std::abs(p.rgbGreen - 0x4A) <= 3 && std::abs(p.rgbBlue - 0x2B) <= 3;
    };
    const auto coverPixels = [&] {
        std::vector<TRGBQuad> pixels;
        for (std::int32_t y = box.Top; y < box.Bottom; y += 3)
            for (std::int32_t x = box.Left; x < box.Right; x += 3)
                pixels.push_back(Run->Pixel(x, y));
        return pixels;
    };
    Run->MoveTo(TPoint{200, 200});
    Run->Frames(2);
    const std::vector<TRGBQuad> lit = coverPixels();
    // The panel's own frame right of the clock, away from every piece of the panel.
    const TRGBQuad frameLit = Run->Pixel(1016, 740);
    ASSERT_TRUE(unshadedPanel(frameLit));

    play->VoodooModeOn();
    ASSERT_TRUE(play->IsVoodooMode());
    play->VoodooModeCursorMove();
    Run->Frames(2);
    const TRGBQuad frameDark = Run->Pixel(1016, 740);
    EXPECT_LT(frameDark.rgbRed + frameDark.rgbGreen + frameDark.rgbBlue,
              (frameLit.rgbRed + frameLit.rgbGreen + frameLit.rgbBlue) / 2)
        << "the darkness covers the panel away from the cursor";
    const std::vector<TRGBQuad> dark = coverPixels();
    ASSERT_EQ(dark.size(), lit.size());
    for (std::size_t i = 0; i < dark.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(unshadedPanel(dark[i])) << "the cover shows the panel's unshaded colour under the darkness";
        EXPECT_EQ(dark[i].rgbRed, lit[i].rgbRed);
        EXPECT_EQ(dark[i].rgbGreen, lit[i].rgbGreen);
        EXPECT_EQ(dark[i].rgbBlue, lit[i].rgbBlue);
    }
    play->VoodooModeOff();
}

}  // namespace

namespace {

// The amulet and hint buttons pressed with the mouse on the running garden level.
TEST_F(DemoPlayApproach, TheAmuletButtonSwitchesVoodooModeAndTheHintButtonSendsAHint)
{
    StartLevel("garden_shapes");
    if (HasFatalFailure())
        return;
    const auto play = Play();
    ASSERT_TRUE(play->GetVoodooWidget()) << "the garden's level holds a voodoo doll";
    Run->ClickWidget("ui_group/button_amulet");
    ASSERT_TRUE(Run->FramesUntil([&] { return play->IsVoodooMode(); }, 50));
    EXPECT_TRUE(Run->Widget("GS_Game", "ui_group/button_amulet_return")->GetVisible());
    Run->ClickWidget("ui_group/button_amulet_return");
    ASSERT_TRUE(Run->FramesUntil([&] { return !play->IsVoodooMode(); }, 50));
    EXPECT_TRUE(Run->Widget("GS_Game", "ui_group/button_amulet")->GetVisible());

    ASSERT_TRUE(Run->FramesUntil([&] { return play->GetHintElapsed() >= play->GetHintPeriod(); }, 200));
    const std::int32_t used = play->GetHintsUsed();
    Run->ClickWidget("ui_group/hint_group/button_hint");
    EXPECT_TRUE(Run->FramesUntil([&] { return play->GetHintsUsed() == used + 1; }, 50));
}

}  // namespace
