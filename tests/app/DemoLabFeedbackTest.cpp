// The lab of the running demo frames a level as the play screen will: a press during the start
// animation is not judged and the click ends the animation; a hint hides its button, swells its
// target and gives the button back; presses during a penalty change nothing; a won level plays its
// winning animation and asks for the statistics two seconds later, which ends the level; Leave
// plays the closing animation, whose request ends the level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/core/Diagnostics.h"
#include "foundation/core/Variant.h"
#include "model/SceneInterfaces.h"
#include "tests/app/LabSupport.h"
#include "tests/levelsupport/DemoLevelLab.h"

namespace {

// The widget name object_location of an entry object/location.
std::string FeedbackWidgetName(std::string entry)
{
    std::replace(entry.begin(), entry.end(), '/', '_');
    return entry;
}

class DemoLabFeedback : public TLabRunTest {
protected:
    // The lab open on the hidden-shapes task, chosen by its button; its start animation plays.
    void OpenShapesTask()
    {
        OpenLab();
        if (HasFatalFailure())
            return;
        SelectTask(tt_HiddenShapes);
        ASSERT_TRUE(Lab->LevelPlayed());
        ASSERT_EQ(Lab->GetUGDTask()->GetTaskType(), tt_HiddenShapes);
        // A hidden object of the main scene that a click at its centre reaches.
        for (const std::string& entry : LabEntries(VarToStr(Lab->GetUGDScene()->GetParam("ho_names")))) {
            const IWidgetPtr widget = Run->Widget("GS_Lab", "objects_group/" + FeedbackWidgetName(entry));
            if (!widget)
                continue;
            const TPoint centre = WidgetScreenCentre(widget);
            if (centre.Y < 600 && Lab->SceneObjectAt(centre, true) == widget) {
                Entry = entry;
                Name = widget->GetName();
                Centre = centre;
                break;
            }
        }
        ASSERT_FALSE(Name.empty()) << "no hidden object is hit at its centre";
    }

    std::size_t Count(const std::string& line) const
    {
        const auto& log = Lab->GetCallLog();
        return static_cast<std::size_t>(std::count(log.begin(), log.end(), line));
    }

    // The click at the chosen object is judged by the level manager.
    bool ClickJudged()
    {
        Lab->ClearCallLog();
        Run->QueueClick(Centre);
        return Run->FramesUntil([&] { return Logged("ClickSceneObjectWidget " + Name + " true"); }, 20);
    }

    // Every focus object of the level found (the doll through voodoo mode and its dialog); the
    // clock when the last one arrived.
    std::uint32_t FindEverything()
    {
        for (const std::string& entry : LabEntries(VarToStr(Lab->GetUGDScene()->GetParam("ho_names")))) {
            SCOPED_TRACE(entry);
            const IWidgetPtr widget = Lab->FindNearWidgetByName(nullptr, FeedbackWidgetName(entry), "");
            ISceneObjectDefPtr object;
            ISceneObjectLocationPtr location;
            EXPECT_TRUE(Lab->GetObjectDefAndLocationFromWidget(widget, object, location));
            const std::string view = location ? location->GetApproachName() : std::string();
            if (!view.empty())
                Lab->ToggleView(view);
            EXPECT_TRUE(Lab->PressSceneObject(widget));
            EXPECT_TRUE(Run->FramesUntil([&] { return Arrived(entry); }));
            if (!view.empty())
                Lab->ToggleView(view);
        }
        for (const std::string& entry : LabEntries(VarToStr(Lab->GetUGDScene()->GetParam("vd_names")))) {
            SCOPED_TRACE(entry);
            Lab->VoodooModeOn();
            EXPECT_TRUE(Lab->PressSceneObject(Lab->FindNearWidgetByName(nullptr, FeedbackWidgetName(entry), "")));
            EXPECT_TRUE(Run->FramesUntil([&] { return Run->Widget("GS_Lab", "animation_group/voodoo_dialog") != nullptr; }));
            Run->ClickWidget("animation_group/voodoo_dialog");
            EXPECT_TRUE(Run->FramesUntil([&] { return Arrived(entry); }));
        }
        return Run->Clock().Milliseconds();
    }

    std::string Entry;
    std::string Name;
    TPoint Centre{};
};

TEST_F(DemoLabFeedback, APressDuringTheStartAnimationIsNotJudgedAndItsClickEndsTheAnimation)
{
    OpenShapesTask();
    if (HasFatalFailure() || IsSkipped())
        return;
    ASSERT_TRUE(Run->Widget("GS_Lab", "animation_group/start_level_anim"));
    // The animation paused the level in its first update and handed it over.
    const auto& log = Lab->GetCallLog();
    const auto handover = std::find(log.begin(), log.end(), "AfterStartLevelAnimation");
    ASSERT_NE(handover, log.end());
    EXPECT_NE(std::find(log.begin(), handover, "SetPaused true"), handover);
    EXPECT_NE(std::find(handover, log.end(), "SetPaused false"), log.end());

    Lab->ClearCallLog();
    Run->QueueClick(Centre);
    ASSERT_TRUE(Run->FramesUntil([&] { return !Run->Widget("GS_Lab", "animation_group/start_level_anim"); }, 20));
    Run->Frames(3);
    EXPECT_FALSE(Logged("ClickSceneObjectWidget")) << "the press went to the field";
    EXPECT_TRUE(Run->Widget("GS_Lab", "objects_group/" + Name));
    EXPECT_EQ(Count("AfterStartLevelAnimation"), 0u) << "handed over once";

    EXPECT_TRUE(ClickJudged()) << "the next click is the field's";
}

TEST_F(DemoLabFeedback, AHintHidesItsButtonSwellsItsTargetAndGivesTheButtonBack)
{
    OpenShapesTask();
    if (HasFatalFailure() || IsSkipped())
        return;
    ASSERT_TRUE(SkipStartAnimation());
    const IWidgetPtr button = Run->Widget("GS_Lab", "lab_menu/button_hint");
    ASSERT_TRUE(button && button->GetVisible());

    Diagnostics::TCapture capture;
    Lab->ClearCallLog();
    Run->ClickWidget("lab_menu/button_hint");
    // The level manager's target (drawn at random), named by its path in the log.
    ASSERT_TRUE(Run->FramesUntil([&] { return Logged("Hint "); }, 10));
    const auto line = std::find_if(Lab->GetCallLog().begin(), Lab->GetCallLog().end(),
                                   [](const std::string& call) { return call.rfind("Hint ", 0) == 0; });
    const IWidgetPtr target = Run->Widget("GS_Lab", line->substr(5));
    ASSERT_TRUE(target) << *line;
    const double zoom = std::abs(VarToFloat(target->GetPropertyValue("zoomx")));
    const std::string hint = "animation_group/hint_scenario_" + target->GetName();
    EXPECT_TRUE(Run->Widget("GS_Lab", hint));
    EXPECT_TRUE(Run->FramesUntil([&] { return !button->GetVisible(); }, 10));
    double highest = 0.0;
    ASSERT_TRUE(Run->FramesUntil([&] {
        highest = std::max(highest, std::abs(VarToFloat(target->GetPropertyValue("zoomx"))));
        return !Run->Widget("GS_Lab", hint);
    }));
    EXPECT_GT(highest, zoom * 1.4) << "it swells by 1.2 twice";
    EXPECT_NEAR(std::abs(VarToFloat(target->GetPropertyValue("zoomx"))), zoom, 1e-6);
    EXPECT_TRUE(button->GetVisible());
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

TEST_F(DemoLabFeedback, PressesDuringAPenaltyChangeNothing)
{
    OpenShapesTask();
    if (HasFatalFailure() || IsSkipped())
        return;
    ASSERT_TRUE(SkipStartAnimation());
    Run->ClickWidget("lab_menu/button_penalty");
    ASSERT_TRUE(Run->FramesUntil([&] { return Lab->GetBlockGameField(); }, 10));
    EXPECT_TRUE(Run->Widget("GS_Lab", "animation_group/wrong_clicks_penalty"));
    const std::string sequence = VarToStr(Lab->GetUGDScene()->GetParam("names_activate_sequence"));

    Lab->ClearCallLog();
    for (int i = 0; i < 3; ++i) {
        Run->QueueClick(Centre);
        Run->Frames(6);
    }
    EXPECT_FALSE(Logged("Click")) << Lab->GetCallLog().back();
    EXPECT_EQ(VarToStr(Lab->GetUGDScene()->GetParam("names_activate_sequence")), sequence);
    EXPECT_TRUE(Run->Widget("GS_Lab", "objects_group/" + Name));

    ASSERT_TRUE(Run->FramesUntil([&] { return !Lab->GetBlockGameField(); }));
    EXPECT_TRUE(ClickJudged());
}

TEST_F(DemoLabFeedback, AWonLevelAsksForTheStatisticsTwoSecondsIntoItsWinningAnimationWhichEndsIt)
{
    OpenShapesTask();
    if (HasFatalFailure() || IsSkipped())
        return;
    ASSERT_TRUE(SkipStartAnimation());
    Diagnostics::TCapture capture;
    const std::uint32_t lastFind = FindEverything();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->Widget("GS_Lab", "animation_group/win_level_anim") != nullptr; }));
    const std::uint32_t winning = Run->Clock().Milliseconds();
    EXPECT_TRUE(Lab->GetPaused());
    EXPECT_FALSE(Logged("ShowLevelStat"));
    EXPECT_FALSE(Lab->LevelComplete());

    ASSERT_TRUE(Run->FramesUntil([&] { return Logged("ShowLevelStat true"); }));
    const std::uint32_t asked = Run->Clock().Milliseconds();
    // The animation runs from the frame that made it (a frame of 20 ms).
    EXPECT_NEAR(static_cast<double>(asked - winning), 2000.0, 20.0);
    EXPECT_GE(asked - lastFind, 2000u);
    // Both requests in one update; the first ends the level.
    const auto& log = Lab->GetCallLog();
    const auto first = std::find(log.begin(), log.end(), "ShowLevelStat true");
    ASSERT_LE(log.end() - first, 3);
    EXPECT_EQ(std::vector<std::string>(first, log.end()),
              (std::vector<std::string>{"ShowLevelStat true", "complete", "ShowLevelStat true"}));
    EXPECT_TRUE(Lab->LevelComplete());
    ASSERT_TRUE(Run->FramesUntil([&] { return !Lab->LevelPlayed(); }, 3));
    EXPECT_EQ(Run->Widget("GS_Lab", "objects_group")->GetWidgets()->GetCount(), 0);
    EXPECT_FALSE(Lab->GetPaused());
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

TEST_F(DemoLabFeedback, LeavePlaysTheClosingAnimationWhoseRequestEndsTheLevel)
{
    OpenShapesTask();
    if (HasFatalFailure() || IsSkipped())
        return;
    ASSERT_TRUE(SkipStartAnimation());
    Lab->ClearCallLog();
    Run->ClickWidget("lab_menu/button_leave");
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->Widget("GS_Lab", "animation_group/close_gamescreen_anim") != nullptr; }, 10));
    EXPECT_TRUE(Lab->LevelPlayed());
    EXPECT_TRUE(Lab->GetPaused());
    Run->QueueClick(Centre);
    ASSERT_TRUE(Run->FramesUntil([&] { return !Lab->LevelPlayed(); }));
    EXPECT_FALSE(Logged("Click")) << "paused while it closes";
    EXPECT_TRUE(Logged("CloseGameScreen"));
    EXPECT_FALSE(Lab->LevelComplete());
    EXPECT_EQ(Run->Widget("GS_Lab", "objects_group")->GetWidgets()->GetCount(), 0);
}

}  // namespace
