// The running demo headless for the level lab's tests: a fixture over a temporary preferences
// folder, a wait for a screen settled past its click guard, the lab (never shipped: added to the
// running game from tests/levelsupport/) opened by a new player or the current one, a task chosen by
// its type with its start animation skipped, and the presented frame as a PNG file.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/core/Variant.h"
#include "framework/GameScreen.h"
#include "model/SceneInterfaces.h"
#include "platform/KeyCodes.h"
#include "tests/app/DemoRunTest.h"
#include "tests/levelsupport/DemoLevelLab.h"
#include "tests/levelsupport/LabHarness.h"
#include "tools/imagefile/ImageFile.h"

class TLabRunTest : public TDemoRunTest {
protected:

    // Frames run until that screen is on top, in its normal state and past its click guard.
    bool SettledOn(const std::string& name) { return Run->SettleOn(name); }

    // The lab's start animation, while one plays, ended by a click on the field; frames run until
    // it is gone and the level is no longer paused.
    bool SkipStartAnimation()
    {
        const auto lab = std::dynamic_pointer_cast<TDemoLevelLab>(Run->Screen("GS_Lab"));
        if (!lab)
            return false;
        if (Run->Widget("GS_Lab", "animation_group/start_level_anim"))
            Run->QueueClick(TPoint{512, 300});
        return Run->FramesUntil(
            [&] { return !Run->Widget("GS_Lab", "animation_group/start_level_anim") && !lab->GetPaused(); });
    }

    // From the main screen, a new player of that name made through the players' screens; frames run
    // until the main screen is settled again.
    void CreatePlayer(const std::string& name)
    {
        Run->ClickWidget("button_players");
        ASSERT_TRUE(SettledOn("GS_Users"));
        Run->ClickWidget("button_create");
        ASSERT_TRUE(SettledOn("GS_NewUser"));
        for (const char c : name)
            Run->Key(static_cast<std::uint32_t>(c));
        Run->Key(KEY_Return);
        // The play-mode question, where the build has one: Enter takes its default.
        if (Run->Game()->GameScreens()->GetItems(TVariant("GS_Dificult"))) {
            ASSERT_TRUE(SettledOn("GS_Dificult"));
            Run->Key(KEY_Return);
        }
        ASSERT_TRUE(SettledOn("GS_Main"));
    }

    // From the main screen, the lab (added to the running game when it is not there yet) shown
    // through the game, settled; Lab is set.
    void EnterLab()
    {
        ASSERT_TRUE(AddLabScreen(Run->Game()));
        ASSERT_TRUE(Run->Game()->Show("GS_Lab", nullptr));
        ASSERT_TRUE(SettledOn("GS_Lab"));
        Lab = std::dynamic_pointer_cast<TDemoLevelLab>(Run->Screen("GS_Lab"));
        ASSERT_TRUE(Lab);
    }

    // The demo started and the lab opened, by a new player of that name when one is given.
    void OpenLab(const std::string& newPlayer = {})
    {
        ASSERT_TRUE(Run->Start());
        ASSERT_TRUE(SettledOn("GS_Main"));
        if (!newPlayer.empty()) {
            CreatePlayer(newPlayer);
            if (HasFatalFailure())
                return;
        }
        EnterLab();
    }

    // The level on top left as a player leaves it for the lab: the menu's Main menu, confirmed.
    void LeaveLevelForTheLab()
    {
        Run->ClickWidget("ui_group/buttons/button_menu");
        ASSERT_TRUE(SettledOn("GS_GameMenu"));
        Run->ClickWidget("button_main_menu");
        ASSERT_TRUE(SettledOn("GS_QueryMainMenu"));
        Run->ClickWidget("button_yes");
        ASSERT_TRUE(SettledOn("GS_Lab"));
    }

    // The tasks' buttons clicked in order until a task of the type is chosen; false when none is.
    // Its start animation plays.
    bool SelectTask(TUGDTaskType type)
    {
        for (std::size_t i = 0; i < Lab->GetTaskNames().size(); ++i) {
            Run->ClickWidget("lab_menu/task_buttons/task_" + std::to_string(i));
            Run->Frames(3);
            if (Lab->GetUGDTask() && Lab->GetUGDTask()->GetTaskType() == type)
                return true;
        }
        return false;
    }

    // The first task of the type chosen by its button, its start animation skipped.
    void ChooseTask(TUGDTaskType type)
    {
        ASSERT_TRUE(SelectTask(type)) << "no task of type " << static_cast<int>(type);
        ASSERT_TRUE(SkipStartAnimation());
    }

    // The find of the object/location entry is recorded in the scene's activation sequence.
    bool Arrived(const std::string& entry) const
    {
        return VarToStr(Lab->GetUGDScene()->GetParam("names_activate_sequence")).find(";" + entry + ";") !=
               std::string::npos;
    }

    // A click at the widget's centre when the lab finds it there (and the lab's buttons do not
    // cover it), else the press the click would make.
    void ClickSceneObject(const IWidgetPtr& widget)
    {
        const TPoint centre = WidgetScreenCentre(widget);
        if (centre.Y < 600 && Lab->SceneObjectAt(centre, true) == widget) {
            Run->QueueClick(centre);
            Run->Frames(3);
        } else {
            EXPECT_TRUE(Lab->PressSceneObject(widget, centre));
        }
    }

    // A line of the lab's call log starts with the call.
    bool Logged(const std::string& call) const
    {
        const auto& log = Lab->GetCallLog();
        return std::any_of(log.begin(), log.end(), [&](const std::string& line) { return line.rfind(call, 0) == 0; });
    }

    std::shared_ptr<TDemoLevelLab> Lab;
};

// The entries object/location of a ";"-list.
inline std::vector<std::string> LabEntries(const std::string& list)
{
    std::vector<std::string> entries;
    std::string entry;
    for (const char c : list + ";") {
        if (c != ';') {
            entry += c;
        } else if (!entry.empty()) {
            entries.push_back(entry);
            entry.clear();
        }
    }
    return entries;
}

// The last presented frame written to <folder>/<name>.png for a person to look at.
inline void WriteLabFramePng(const TDemoRun& run, const std::filesystem::path& folder, const std::string& name)
{
    const TVideoFrame& frame = run.Video().LastFrame();
    ImageFile::TPixels pixels;
    pixels.Width = frame.Width;
    pixels.Height = frame.Height;
    pixels.Channels = 3;
    pixels.Data.reserve(static_cast<std::size_t>(frame.Width) * frame.Height * 3);
    for (std::int32_t y = 0; y < frame.Height; ++y)
        for (std::int32_t x = 0; x < frame.Width; ++x) {
            const TRGBQuad p = frame.At(x, y);
            pixels.Data.insert(pixels.Data.end(), {p.rgbRed, p.rgbGreen, p.rgbBlue});
        }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::ofstream(folder / (name + ".png"), std::ios::binary) << ImageFile::EncodePng(pixels);
}
