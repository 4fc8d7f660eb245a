// The demo's hidden-parts task played to its end in the lab of the running demo by a new player:
// the outline of the complete object stands in the panel over its backdrop, every part is clicked
// in the scene, its picture falls into the panel and the part then shows at its place on the
// outline; the lab reports the level complete, and the completed panel is written to
// panels/hidden_parts.png for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/core/Diagnostics.h"
#include "foundation/core/Variant.h"
#include "level/PanelFixedPlaces.h"
#include "model/SceneInterfaces.h"
#include "tests/app/LabSupport.h"
#include "tests/levelsupport/DemoLevelLab.h"

namespace {

// A widget's bounds on the screen.
TRect PartsScreenBounds(const IWidgetPtr& widget)
{
    TRect bound{};
    widget->GetBoundRect(bound);
    const TPoint origin = widget->ScreenToWidget(TPoint{0, 0});
    return TRect{bound.Left - origin.X, bound.Top - origin.Y, bound.Right - origin.X, bound.Bottom - origin.Y};
}

using DemoLabParts = TLabRunTest;

TEST_F(DemoLabParts, ANewPlayerFindsEveryPartAndEachShowsAtItsPlaceOnTheOutline)
{
    OpenLab("Pia");
    if (HasFatalFailure() || IsSkipped())
        return;
    Diagnostics::TCapture capture;
    ChooseTask(tt_HiddenParts);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Lab->LevelPlayed()) << Lab->GetCallLog().back();
    const auto panel = std::dynamic_pointer_cast<THiddenPartsPanelManager>(Lab->GetPanelGroup()->GetManager());
    ASSERT_TRUE(panel);
    const IWidgetPtr outline = panel->GetCompleteWidget();
    ASSERT_TRUE(outline) << "the outline of the complete object";
    EXPECT_TRUE(Run->Widget("GS_Lab", "ui_group/panel_complete_part_back")->GetVisible());
    EXPECT_EQ(panel->GetSpecObjectsNames(), ";amphora;");
    const TRect whole = PartsScreenBounds(outline);

    const ILevelManagerPtr level = Lab->GetLevelManager();
    const std::vector<std::string> parts = LabEntries(VarToStr(Lab->GetUGDScene()->GetParam("hp_names")));
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(level->GetCurentFocusObjCount(), 4);
    for (const std::string& entry : parts) {
        SCOPED_TRACE(entry);
        std::string name = entry;
        name[name.find('/')] = '_';
        const IWidgetPtr widget = Lab->FindNearWidgetByName(nullptr, name, "");
        ASSERT_TRUE(widget);
        ISceneObjectDefPtr object;
        ISceneObjectLocationPtr location;
        ASSERT_TRUE(Lab->GetObjectDefAndLocationFromWidget(widget, object, location));
        const IWidgetPtr item = panel->GetWidgetInPanelByObj(object);
        ASSERT_TRUE(item);
        EXPECT_FALSE(item->GetVisible()) << "not found yet";
        ClickSceneObject(widget);
        ASSERT_TRUE(Run->FramesUntil([&] { return Arrived(entry); })) << Lab->GetCallLog().back();
        EXPECT_TRUE(item->GetVisible()) << "found: shown in its place";
        // Its place: its "spec" anchor relative to the whole's first location, scaled and shifted
        // with the outline, and so on the outline.
        const ISceneObjectLocationPtr spec = object->GetLocations()->GetItems(TVariant(std::string("spec")));
        const double zoom = panel->GetPartsZoom();
        const double expectedLeft = (1 + spec->GetAnchorLeft() - 452) * zoom + panel->GetLeftShift();
        const double expectedTop = (1 + spec->GetAnchorTop() - 310) * zoom;
        EXPECT_NEAR(item->GetAnchorLeft(), expectedLeft, 1.0) << "whole pixels";
        EXPECT_NEAR(item->GetAnchorTop(), expectedTop, 1.0);
        const TRect shown = PartsScreenBounds(item);
        const TPoint centre{(shown.Left + shown.Right) / 2, (shown.Top + shown.Bottom) / 2};
        EXPECT_TRUE(centre.X >= whole.Left && centre.X <= whole.Right && centre.Y >= whole.Top &&
                    centre.Y <= whole.Bottom)
            << "the part's centre " << centre.X << "," << centre.Y << " lies on the outline " << whole.Left << ","
            << whole.Top << " - " << whole.Right << "," << whole.Bottom;
    }
    // The completed panel, before the winning animation ends the level.
    Run->Frames(2);
    WriteLabFramePng(*Run, VELMORA_LAB_PANEL_PICTURES, "hidden_parts");
    EXPECT_TRUE(Run->FramesUntil([&] { return Lab->LevelComplete(); }));
    EXPECT_EQ(level->GetCurentFocusObjCount(), 0);
    EXPECT_EQ(panel->GetItemsCount(), 4) << "parts never leave the panel";

    Run->ClickWidget("lab_menu/button_leave");
    EXPECT_TRUE(Run->FramesUntil([&] { return !Run->Widget("GS_Lab", "ui_group/panel_complete_part_back")->GetVisible(); }));
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
