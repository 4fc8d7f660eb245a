// The demo's hidden-shapes task played on the play screen by clicks: a miss on the empty field, a
// hint flown to an object and killed by the click on it, and every object of the main scene clicked
// where its picture is opaque until the level manager counts them found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/core/Diagnostics.h"
#include "foundation/core/Variant.h"
#include "model/LevelInterfaces.h"
#include "model/UserGameData.h"
#include "play/Velmora2GameScreenGame.h"
#include "tests/app/LabSupport.h"
#include "tests/app/SceneClicks.h"

namespace {

class DemoPlayInput : public TLabRunTest {
protected:
    std::shared_ptr<TVelmora2GameScreenGame> Play() const
    {
        return std::dynamic_pointer_cast<TVelmora2GameScreenGame>(Run->Screen("GS_Game"));
    }

    // The first task of the type started on the play screen, to the end of its start animation.
    void PlayFirstTaskOfType(TUGDTaskType type)
    {
        for (std::size_t i = 0; i < Lab->GetTaskNames().size(); ++i) {
            Run->ClickWidget("lab_menu/play_buttons/play_" + std::to_string(i));
            ASSERT_TRUE(Run->FramesUntil(
                [&] { return Run->Top() == "GS_Game" && Play()->GetLevelStarted(); }, 1500));
            if (Play()->GetUGDTask() && Play()->GetUGDTask()->GetTaskType() == type) {
                ASSERT_TRUE(Run->FramesUntil([&] {
                    return !Run->Widget("GS_Game", "animation_group/start_level_anim") && !Play()->GetPaused() &&
                           Run->Settled("GS_Game");
                }));
                return;
            }
            Run->Game()->Hide(Play(), nullptr);
            ASSERT_TRUE(Run->FramesUntil([&] { return Run->Settled("GS_Lab"); }));
        }
        FAIL() << "no task of type " << static_cast<int>(type);
    }

    // Frames with the level manager stepped, as the play screen's frame steps it, until the predicate.
    bool LevelFramesUntil(const std::function<bool()>& predicate, int limit = 500)
    {
        for (int i = 0; i < limit; ++i) {
            if (predicate())
                return true;
            Run->Frame();
            if (const ILevelManagerPtr level = Play() ? Play()->GetLevelManager() : nullptr)
                level->Update(20);
        }
        return predicate();
    }

    bool Found(const std::string& entry) const
    {
        const IUGDScenePtr scene = Play()->GetUGDScene();
        return scene &&
               VarToStr(scene->GetParam("names_activate_sequence")).find(";" + entry + ";") != std::string::npos;
    }
};

TEST_F(DemoPlayInput, HiddenShapesTaskIsPlayedByClicksWithAMissAndAHint)
{
    OpenLab("Clicker");
    if (HasFatalFailure())
        return;
    PlayFirstTaskOfType(tt_HiddenShapes);
    if (HasFatalFailure())
        return;
    Diagnostics::TCapture capture;
    const auto play = Play();
    const ILevelManagerPtr level = play->GetLevelManager();
    ASSERT_TRUE(level);
    const IWidgetPtr objects = play->GetWidget("objects_group");
    ASSERT_TRUE(objects);

    // A miss: a press on the empty field is marked and judged at its release.
    TPoint empty{-1, -1};
    for (std::int32_t y = 20; y < 600 && empty.X < 0; y += 16)
        for (std::int32_t x = 20; x < 1000 && empty.X < 0; x += 16)
            if (!objects->GetWidgetByPos(SceneClickOwnerPoint(objects, TPoint{x, y})))
                empty = TPoint{x, y};
    ASSERT_GE(empty.X, 0);
    Run->QueueClick(empty);
    EXPECT_TRUE(Run->FramesUntil([&] { return play->GetMissPending(); }, 10));
    EXPECT_TRUE(Run->FramesUntil([&] { return !play->GetMissPending() && Run->InputDone(); }, 10));

    // A hint flies to an object still to find.
    play->StartHintScenario();
    EXPECT_EQ(play->GetHintsUsed(), 1);
    const IWidgetCollectionPtr animations = play->GetWidget("animation_group")->GetWidgets();
    std::string flight;
    for (int i = 0; animations && i < animations->GetCount(); ++i)
        if (animations->GetItemsI(i)->GetName().rfind("hint_scenario_", 0) == 0)
            flight = animations->GetItemsI(i)->GetName();
    ASSERT_FALSE(flight.empty());
    // The recharge sweep and the ready burst of the demo's templates.
    play->StartHintActivation();
    EXPECT_TRUE(Run->Widget("GS_Game", "animation_group/hint_activation"));
    play->EndHintActivation();
    EXPECT_TRUE(Run->Widget("GS_Game", "animation_group/hint_activationps_star_circle"));

    // Every hidden object of the main scene clicked where its picture is opaque, as soon as the panel
    // shows its item.
    const IPanelManagerPtr panel = play->GetPanelGroup()->GetManager();
    ASSERT_TRUE(panel);
    std::vector<std::string> elsewhere, left;
    for (const std::string& entry : LabEntries(VarToStr(play->GetUGDScene()->GetParam("ho_names")))) {
        std::string name = entry;
        name[name.find('/')] = '_';
        (play->GetWidget("objects_group/" + name) ? left : elsewhere).push_back(entry);
    }
    int clicked = 0;
    for (int pass = 0; !left.empty() && pass < 20; ++pass) {
        std::vector<std::string> later;
        for (const std::string& entry : left) {
            SCOPED_TRACE(entry);
            std::string name = entry;
            name[name.find('/')] = '_';
            const IWidgetPtr widget = play->GetWidget("objects_group/" + name);
            ASSERT_TRUE(widget);
            if (!panel->IsObjActive(play->GetObjectDefFromWidget(widget))) {
                later.push_back(entry);
                continue;
            }
            // Stands in for the dragging part's CheckMouseStopForObjectWidgets, which gives an object
            // whose item enters the panel the mouse.
            widget->SetMouseStop(true);
            // The diary's shine of a found journal object stands at the top of the UI group while it
            // lives, which lifts the UI group's top and with it the panel line.
            ASSERT_TRUE(LevelFramesUntil([&] { return !play->GetWidget("ui_group/diary_shine"); }));
            const TPoint at = SceneClickPoint(objects, widget);
            ASSERT_GE(at.X, 0) << "no opaque point of " << name;
            Run->QueueClick(at);
            ASSERT_TRUE(LevelFramesUntil([&] { return Found(entry); })) << name << " at " << at.X << "," << at.Y;
            ++clicked;
            // The click on the hinted object ended its flight.
            if ("hint_scenario_" + name == flight) {
                EXPECT_FALSE(play->GetWidget("animation_group/" + flight));
            }
        }
        left = later;
        ASSERT_TRUE(LevelFramesUntil([&] { return Run->InputDone(); }));
    }
    EXPECT_TRUE(left.empty());
    EXPECT_GT(clicked, 0);
    const std::vector<std::string> dolls = LabEntries(VarToStr(play->GetUGDScene()->GetParam("vd_names")));
    EXPECT_EQ(level->GetCurentFocusObjCount(), static_cast<std::int32_t>(elsewhere.size() + dolls.size()));
    EXPECT_EQ(level->CompleteTask(), elsewhere.empty() && dolls.empty());
    EXPECT_GT(play->GetWidget("ui_group")->GetTop() + 56, 675);
    EXPECT_EQ(capture.Text(), "");
}

}  // namespace
