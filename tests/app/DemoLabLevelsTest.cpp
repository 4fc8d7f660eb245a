// Both hidden-object tasks of the demo played to their end in the lab of the running demo by a new
// player: every focus object is clicked (the close-up view's through the room's drawer, the doll
// through the amulet and its dialog), frames run until every picture has arrived, and the lab
// reports the level complete.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/DemoLevelLab.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Variant.h"
#include "framework/GameScreen.h"
#include "level/PanelManagers.h"
#include "model/SceneInterfaces.h"
#include "tests/app/LabSupport.h"

namespace {

// Drives whole levels through real clicks, reading the objects to find from the scene's own
// parameters, so no object names are fixed here. The test opens the lab once, then for each task
// chooses it, clears the call log and calls PlayToTheEnd, which uses OpenView for objects that lie
// in a close-up. The log is shared state: the arrival and completion checks read it, so it must be
// cleared before a level is played, not during it.
class DemoLabLevels : public TLabRunTest {
protected:
    // The close-up view opened by a click on the room's active area that opens it, or by its button.
    void OpenView(const std::string& view)
    {
        for (const std::string& entry : LabEntries(VarToStr(Lab->GetUGDScene()->GetParam("aa_names")))) {
            std::string name = entry;
            // An entry must contain a slash, since its position is used as an index unchecked:
            // "key/shelf" becomes "key_shelf".
            name[name.find('/')] = '_';
            if (const IWidgetPtr area = Lab->FindNearWidgetByName(nullptr, name, ""))
                ClickSceneObject(area);
            // Checked after each area, because an area may lead elsewhere; the loop then tries the
            // next one. The button is used only when no area brought up the wanted view.
            if (Lab->GetCurrentApproachWidget() && Lab->GetCurrentApproachWidget()->GetName() == view)
                return;
        }
        Lab->ToggleView(view);
    }

    void PlayToTheEnd()
    {
        const IItemListPanelWidgetPtr panel = Lab->GetPanelGroup();
        const auto manager =
            std::dynamic_pointer_cast<TAbstractPanelManager>(panel ? panel->GetManager() : nullptr);
        ASSERT_TRUE(manager);
        const ILevelManagerPtr level = Lab->GetLevelManager();
        ASSERT_TRUE(level);
        const std::vector<std::string> hidden = LabEntries(VarToStr(Lab->GetUGDScene()->GetParam("ho_names")));
        const std::vector<std::string> dolls = LabEntries(VarToStr(Lab->GetUGDScene()->GetParam("vd_names")));
        ASSERT_FALSE(hidden.empty());
        // Hidden objects and dolls count together: five hidden objects and one doll must give 6
        // before the first click.
        EXPECT_EQ(level->GetCurentFocusObjCount(), static_cast<std::int32_t>(hidden.size() + dolls.size()));
        for (const std::string& entry : hidden) {
            SCOPED_TRACE(entry);
            std::string name = entry;
            name[name.find('/')] = '_';
            const IWidgetPtr widget = Lab->FindNearWidgetByName(nullptr, name, "");
            ASSERT_TRUE(widget);
            ISceneObjectDefPtr object;
            ISceneObjectLocationPtr location;
            ASSERT_TRUE(Lab->GetObjectDefAndLocationFromWidget(widget, object, location));
            // An empty approach name means the object needs no close-up, so no view is opened or
            // closed around its click.
            const std::string view = location->GetApproachName();
            if (!view.empty())
                OpenView(view);
            ClickSceneObject(widget);
            ASSERT_TRUE(Run->FramesUntil([&] { return Arrived(entry); })) << Lab->GetCallLog().back();
            // Closed only once the picture has arrived, so the next object starts from the room
            // again.
            if (!view.empty())
                Lab->ToggleView(view);
        }
        for (const std::string& entry : dolls) {
            SCOPED_TRACE(entry);
            std::string name = entry;
            name[name.find('/')] = '_';
            const IWidgetPtr doll = Lab->FindNearWidgetByName(nullptr, name, "");
            ASSERT_TRUE(doll);
            // Pressed anew for each doll, because the click on a doll ends voodoo mode.
            Run->ClickWidget("ui_group/button_amulet");
            ASSERT_TRUE(Lab->IsVoodooMode()) << Lab->GetCallLog().back();
            ClickSceneObject(doll);
            EXPECT_FALSE(Lab->IsVoodooMode());
            ASSERT_TRUE(Run->Widget("GS_Lab", "animation_group/voodoo_dialog"));
            EXPECT_FALSE(Lab->LevelComplete());
            Run->ClickWidget("animation_group/voodoo_dialog");
            ASSERT_TRUE(Run->FramesUntil([&] { return Arrived(entry); }));
        }
        EXPECT_TRUE(Run->FramesUntil([&] { return Lab->LevelComplete(); }));
        // Exactly one report, counted since the log was cleared for this task.
        EXPECT_EQ(std::count(Lab->GetCallLog().begin(), Lab->GetCallLog().end(), "complete"), 1);
        EXPECT_EQ(level->GetCurentFocusObjCount(), 0);
        EXPECT_TRUE(Run->FramesUntil([&] { return manager->GetItemsCount() == 0; }));
    }

};

TEST_F(DemoLabLevels, ANewPlayerPlaysTheHiddenShapesAndHiddenNamesTasksToTheirEnd)
{
    OpenLab("Bea");
    // A fatal failure or skip inside OpenLab returns only from OpenLab, so the test must stop
    // itself here.
    if (HasFatalFailure() || IsSkipped())
        return;
    Diagnostics::TCapture capture;
    for (const TUGDTaskType type : {tt_HiddenShapes, tt_HiddenNames}) {
        SCOPED_TRACE(static_cast<int>(type));
        ChooseTask(type);
        ASSERT_FALSE(HasFatalFailure());
        // Without this, the second task would also count the first one's "complete".
        Lab->ClearCallLog();
        PlayToTheEnd();
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
