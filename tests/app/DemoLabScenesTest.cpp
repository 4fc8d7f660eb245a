// The level lab in the running demo over the staged content: each scene chosen by its button shows
// its objects over its background (an object's picture is found in the presented frame), and each
// presented scene is written to build/scenes/<scene>.png for a person to look at. A new player's
// story tasks, chosen in the lab, show exactly the choice stored for the player, which the
// player's file keeps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "app/TitleConstants.h"
#include "engine/ResourceInterfaces.h"
#include "engine/Surface.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Variant.h"
#include "foundation/files/Cipher.h"
#include "framework/GameScreen.h"
#include "model/SceneInterfaces.h"
#include "tests/app/LabSupport.h"
#include "tests/levelsupport/DemoLevelLab.h"
#include "tools/imagefile/ImageFile.h"

namespace {

bool LabPixelNear(TRGBQuad a, TRGBQuad b, int tolerance)
{
    return std::abs(int{a.rgbRed} - b.rgbRed) <= tolerance && std::abs(int{a.rgbGreen} - b.rgbGreen) <= tolerance &&
           std::abs(int{a.rgbBlue} - b.rgbBlue) <= tolerance;
}

// The pixel of an engine picture; transparent when there is none.
TRGBQuad LabPicturePixel(TDemoRun& run, const std::string& resource, std::int32_t x, std::int32_t y)
{
    const auto image = Supports<IImageResource>(run.Engine()->GetResource(resource));
    const ISurfacePtr surface = image ? image->GetSurface() : nullptr;
    if (!surface || x < 0 || y < 0 || x >= surface->GetWidth() || y >= surface->GetHeight())
        return TRGBQuad{};
    return surface->GetPixel(x, y);
}

using DemoLabScenes = TLabRunTest;

TEST_F(DemoLabScenes, EachSceneFromItsButtonShowsItsObjectsOverItsBackground)
{
    OpenLab();
    ASSERT_FALSE(HasFatalFailure());
    Diagnostics::TCapture capture;
    const std::vector<std::string> scenes = Lab->GetSceneNames();
    ASSERT_EQ(scenes.size(), 17u);
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        SCOPED_TRACE(scenes[i]);
        Run->ClickWidget("lab_menu/scene_buttons/scene_" + std::to_string(i));
        Run->Frames(3);
        const IWidgetPtr objects = Run->Widget("GS_Lab", "objects_group");
        ASSERT_TRUE(objects);
        ASSERT_GT(objects->GetWidgets()->GetCount(), 0) << "the scene's objects stand";
        WriteLabFramePng(*Run, VELMORA_LAB_SCENE_PICTURES, scenes[i]);

        // An upright object at its own size: the middle of its picture shows in the frame, in
        // the sprite's colour and not the background's.
        int probed = 0;
        for (int j = 0; j < objects->GetWidgets()->GetCount() && probed == 0; ++j) {
            const IWidgetPtr object = objects->GetWidgets()->GetItemsI(j);
            const IWidgetPtr inner = object->GetWidget("inner_widget");
            if (!inner || object->GetPropertyValue("angle").AsDouble() != 0.0 ||
                object->GetPropertyValue("zoomx").AsDouble() != 1.0 ||
                object->GetPropertyValue("zoomy").AsDouble() != 1.0)
                continue;
            const std::string sheet = VarToStr(inner->GetPropertyValue("resourcename"));
            const std::int32_t width = inner->GetPropertyValue("width").AsInteger();
            const std::int32_t height = inner->GetPropertyValue("height").AsInteger();
            const TRGBQuad sprite =
                LabPicturePixel(*Run, sheet, inner->GetPropertyValue("resourceleft").AsInteger() + width / 2,
                                inner->GetPropertyValue("resourcetop").AsInteger() + height / 2);
            if (sprite.rgbAlpha != 255)
                continue;
            const TPoint at = Run->Centre("objects_group/" + object->GetName());
            const TRGBQuad background = LabPicturePixel(*Run, "img_SceneBackground", at.X, at.Y);
            if (LabPixelNear(sprite, background, 24) || at.Y >= 600)
                continue;
            // An object drawn after it over its middle (a pot on its bed) hides it there.
            bool covered = false;
            for (int k = j + 1; k < objects->GetWidgets()->GetCount() && !covered; ++k) {
                const IWidgetPtr over = objects->GetWidgets()->GetItemsI(k);
                covered = over->GetVisible() && at.X >= over->GetLeft() && at.X < over->GetLeft() + over->GetWidth() &&
                          at.Y >= over->GetTop() && at.Y < over->GetTop() + over->GetHeight();
            }
            if (covered)
                continue;
            ++probed;
            // The middle of the bound rectangle may lie a pixel off the picture's: any of the
            // picture's pixels around its middle will do.
            const TRGBQuad shown = Run->Pixel(at.X, at.Y);
            bool matched = false;
            for (std::int32_t dy = -2; dy <= 2 && !matched; ++dy)
                for (std::int32_t dx = -2; dx <= 2 && !matched; ++dx)
                    matched = LabPixelNear(
                        shown,
                        LabPicturePixel(*Run, sheet, inner->GetPropertyValue("resourceleft").AsInteger() + width / 2 + dx,
                                        inner->GetPropertyValue("resourcetop").AsInteger() + height / 2 + dy),
                        24);
            EXPECT_TRUE(matched)
                << object->GetName() << " at (" << at.X << ", " << at.Y << "): shows " << int{shown.rgbRed} << ","
                << int{shown.rgbGreen} << "," << int{shown.rgbBlue} << ", its picture " << int{sprite.rgbRed} << ","
                << int{sprite.rgbGreen} << "," << int{sprite.rgbBlue};
        }
        EXPECT_EQ(probed, 1) << "an object to probe";
    }
    Run->ClickWidget("lab_menu/button_leave");
    Run->Frames(3);
    EXPECT_EQ(Run->Widget("GS_Lab", "objects_group")->GetWidgets()->GetCount(), 0);
    EXPECT_FALSE(Run->Engine()->GetResource("img_SceneBackground")) << "the group \"scene\" is unloaded";
    Run->ClickWidget("button_back");
    EXPECT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Main"; }, 50));
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// The players' file of the preferences folder, deciphered; empty when it is missing.
std::string LabUsersFile(const std::string& folder)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().filename() != "users.dat")
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return TCipher_Xtea(std::string(VL2_UserProfilesKey)).CodeString(text.str(), paDecode, SF_Hex);
    }
    return {};
}

// The lab's widget of each entry of a scene record's lists, by its name; the names of the entries
// without one.
std::set<std::string> LabMissingEntries(const IGameManagersOwnerPtr& lab, const IUGDScenePtr& scene,
                                        std::set<std::string>& standing)
{
    std::set<std::string> missing;
    for (const char* list : {"ho_names", "io_names", "hp_names", "co_names", "do_names", "ip_names", "aa_names",
                             "vd_names", "ng_names"}) {
        std::istringstream entries(VarToStr(scene->GetParam(list)));
        for (std::string entry; std::getline(entries, entry, ';');) {
            if (entry.empty())
                continue;
            std::string name = entry;
            name[name.find('/')] = '_';
            if (lab->FindNearWidgetByName(nullptr, name, ""))
                standing.insert(name);
            else
                missing.insert(entry);
        }
    }
    return missing;
}

using DemoLabGenerate = DemoLabScenes;

TEST_F(DemoLabGenerate, ANewPlayersTasksShowTheirStoredChoiceWhichThePlayersFileKeeps)
{
    ASSERT_TRUE(Run->Start());
    ASSERT_TRUE(SettledOn("GS_Main"));
    CreatePlayer("Ann");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Run->Game()->GetUserProfiles()->GetCurrentUserProfile()->GetName(), "Ann");

    Diagnostics::TCapture capture;
    EnterLab();
    ASSERT_FALSE(HasFatalFailure());
    const IGameManagersOwnerPtr owner = Supports<IGameManagersOwner>(Lab->GetWindow());
    const auto record = VarSupports<IUserGameData>(Run->Game()->GetParam("user_game_data"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->GetUserName(), "Ann");
    const std::vector<std::string> tasks = Lab->GetTaskNames();
    // Every task of the story but the one whose scene has no definition.
    ASSERT_EQ(tasks.size(), 15u);
    std::set<std::string> firstStanding;
    std::map<std::string, std::string> firstLists;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        SCOPED_TRACE(tasks[i]);
        Run->ClickWidget("lab_menu/task_buttons/task_" + std::to_string(i));
        Run->Frames(3);
        ASSERT_TRUE(Lab->GetUGDTask());
        ASSERT_EQ(Lab->GetUGDTask()->GetName(), tasks[i]);
        std::vector<IUGDScenePtr> scenes{Lab->GetUGDScene()};
        if (Lab->GetUGDTask()->GetTaskType() == tt_FindIdenticalObjects)
            scenes.insert(scenes.begin(), Lab->GetPreviousScene());
        for (const IUGDScenePtr& scene : scenes) {
            ASSERT_TRUE(scene);
            EXPECT_TRUE(scene->GetGenerated()) << scene->GetName();
            std::set<std::string> standing;
            // A played hidden-parts level shows its complete objects only as the panel's outline.
            std::set<std::string> outlines;
            if (Lab->LevelPlayed() && Lab->GetUGDTask()->GetTaskType() == tt_HiddenParts) {
                std::istringstream entries(VarToStr(scene->GetParam("co_names")));
                for (std::string entry; std::getline(entries, entry, ';');)
                    if (!entry.empty())
                        outlines.insert(entry);
                EXPECT_FALSE(outlines.empty());
            }
            EXPECT_EQ(LabMissingEntries(owner, scene, standing), outlines) << scene->GetName();
            EXPECT_FALSE(standing.empty()) << scene->GetName();
            if (i == 0) {
                firstStanding = standing;
                for (const char* list : {"ho_names", "vd_names", "ng_names"})
                    firstLists[list] = VarToStr(scene->GetParam(list));
            }
        }
    }

    // Back to the main screen and into the lab again: the first task shows the same choice, and
    // the player's file holds it.
    Run->ClickWidget("button_back");
    ASSERT_TRUE(SettledOn("GS_Main"));
    const std::string users = LabUsersFile(m_prefs.Path());
    for (const auto& [list, text] : firstLists)
        EXPECT_NE(users.find(text), std::string::npos) << list << " " << text << " in users.dat";
    EnterLab();
    ASSERT_FALSE(HasFatalFailure());
    Run->ClickWidget("lab_menu/task_buttons/task_0");
    Run->Frames(3);
    std::set<std::string> standing;
    EXPECT_EQ(LabMissingEntries(owner, Lab->GetUGDScene(), standing), std::set<std::string>{});
    EXPECT_EQ(standing, firstStanding);
    for (const auto& [list, text] : firstLists)
        EXPECT_EQ(VarToStr(Lab->GetUGDScene()->GetParam(list)), text) << list;
    // No other object stands: the scene's group and its close-up views hold only the chosen objects
    // (beside the level's animations and the views' backgrounds).
    const auto objects = [](const IWidgetPtr& group) {
        int count = 0;
        for (int i = 0; i < group->GetWidgets()->GetCount(); ++i)
            count += group->GetWidgets()->GetItemsI(i)->GetPropertyValue("sceneobjectdef").IsUnassigned() ? 0 : 1;
        return count;
    };
    int shown = objects(Run->Widget("GS_Lab", "objects_group"));
    const IWidgetCollectionPtr views = Run->Widget("GS_Lab", "approaches_group")->GetWidgets();
    for (int i = 0; i < views->GetCount(); ++i)
        shown += objects(views->GetItemsI(i));
    EXPECT_EQ(shown, static_cast<int>(firstStanding.size()));
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
