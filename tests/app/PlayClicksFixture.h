// The demo's levels played on the play screen by the player's input alone, for the tests that play a
// level through to its end: a task started as the story starts it (tests/app/PlayStart.h), its hidden objects clicked
// where their pictures are opaque (tests/app/SceneClicks.h), its voodoo doll found with the amulet
// button, and the level's own completion waited for.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/core/Variant.h"
#include "model/LevelInterfaces.h"
#include "model/SceneInterfaces.h"
#include "model/UserGameData.h"
#include "play/Velmora2GameScreenGame.h"
#include "tests/app/LabSupport.h"
#include "tests/app/PlayStart.h"
#include "tests/app/SceneClicks.h"

class TPlayClicksTest : public TLabRunTest {
protected:
    std::shared_ptr<TVelmora2GameScreenGame> Play() const
    {
        return std::dynamic_pointer_cast<TVelmora2GameScreenGame>(Run->Screen("GS_Game"));
    }

    // The level runs past its start animation, un-paused, its screen settled.
    bool LevelRuns() const
    {
        return Run->Top() == "GS_Game" && Play()->GetLevelStarted() && !Play()->GetPaused() &&
               !Run->Widget("GS_Game", "animation_group/start_level_anim") && Run->Settled("GS_Game");
    }

    // The story's first task of the type started, run to the end of its start animation.
    void StartTaskOfType(TUGDTaskType type)
    {
        const std::vector<std::string> tasks = PlayStartTasksOfType(Run->Game(), type);
        ASSERT_FALSE(tasks.empty()) << "no task of type " << static_cast<int>(type);
        StartTask(tasks.front());
    }

    // The story's task of that name started, run to the end of its start animation; a quest text over
    // the field (a task without a start animation shows one) ended by a click.
    void StartTask(const std::string& task)
    {
        ASSERT_TRUE(PlayStartTask(*Run, task)) << task << " on " << Run->Top();
        ASSERT_TRUE(Run->FramesUntil([&] { return LevelRuns(); }));
        if (Run->Widget("GS_Game", "animation_group/task_quest")) {
            Run->ClickWidget("animation_group/task_quest");
            ASSERT_TRUE(Run->FramesUntil([&] { return !Run->Widget("GS_Game", "animation_group/task_quest"); }, 100));
        }
    }

    // The scene's entry object/location has been found.
    bool Found(const std::string& entry) const
    {
        const IUGDScenePtr scene = Play()->GetUGDScene();
        return scene &&
               VarToStr(scene->GetParam("names_activate_sequence")).find(";" + entry + ";") != std::string::npos;
    }

    // A click at an opaque point of the object's widget where `group` (the main scene unless given)
    // answers it, its input run.
    void ClickObject(const IWidgetPtr& widget, IWidgetPtr group = nullptr)
    {
        if (!group)
            group = Play()->GetWidget("objects_group");
        const TPoint at = SceneClickPoint(group, widget);
        ASSERT_GE(at.X, 0) << "no opaque point of " << widget->GetName();
        // The panel line stands where the scene's presses end, whatever the UI group shows.
        EXPECT_GT(Play()->GetWidget("ui_group")->GetTop() + 56, at.Y) << widget->GetName();
        Run->QueueClick(at);
        ASSERT_TRUE(Run->FramesUntil([&] { return Run->InputDone(); }, 10));
    }

    // The close-up view of that name open (an empty name: none), by clicks: an active area of the
    // main scene that opens it, or a press beside the open view.
    void OpenView(const std::string& view)
    {
        const auto play = Play();
        const auto current = [&] {
            const IWidgetPtr open = play->GetCurrentApproachWidget();
            return open ? open->GetName() : std::string();
        };
        if (current() == view)
            return;
        if (!current().empty()) {
            Run->QueueClick(TPoint{8, 8});
            ASSERT_TRUE(Run->FramesUntil([&] { return current().empty() && Run->InputDone(); }, 50));
        }
        if (view.empty())
            return;
        const IWidgetCollectionPtr children = play->GetWidget("objects_group")->GetWidgets();
        for (int i = 0; i < children->GetCount(); ++i) {
            const IWidgetPtr child = children->GetItemsI(i);
            const ISceneObjectDefPtr object = play->GetObjectDefFromWidget(child);
            const ISceneObjectActionCollectionPtr actions = object ? object->GetActions() : nullptr;
            for (int a = 0; actions && a < actions->GetCount(); ++a) {
                const ISceneObjectActionPtr action = actions->GetItems(TVariant(std::int32_t(a)));
                if (!action || action->GetActionType() != at_Approach || action->GetActionString() != view)
                    continue;
                ClickObject(child);
                ASSERT_FALSE(HasFatalFailure());
                ASSERT_TRUE(Run->FramesUntil([&] { return current() == view && LevelRuns(); }, 100)) << view;
                return;
            }
        }
        FAIL() << "no area of the scene opens " << view;
    }

    // Every hidden object of the scene (its close-up views opened by their areas) clicked as soon as
    // the panel shows its item, until each is found; `onFound` runs after each find. Objects of the
    // scene's other lists are left, and with `leaveViews` the objects inside close-up views too.
    void FindHiddenObjectsByClicks(const std::function<void(const std::string& name)>& onFound = nullptr,
                                   bool leaveViews = false)
    {
        const auto play = Play();
        const IPanelManagerPtr panel = play->GetPanelGroup()->GetManager();
        ASSERT_TRUE(panel);
        std::vector<std::string> left = LabEntries(VarToStr(play->GetUGDScene()->GetParam("ho_names")));
        ASSERT_FALSE(left.empty());
        // A lab entry "group/object" names the widget "group_object".
        const auto nameOf = [](std::string entry) {
            if (const std::size_t slash = entry.find('/'); slash != std::string::npos)
                entry[slash] = '_';
            return entry;
        };
        const auto widgetOf = [&](const std::string& entry) { return play->FindNearWidgetByName(nullptr, nameOf(entry), ""); };
        for (int pass = 0; !left.empty() && pass < 20; ++pass) {
            std::vector<std::string> later;
            for (const std::string& entry : left) {
                SCOPED_TRACE(entry);
                const std::string name = nameOf(entry);
                const IWidgetPtr widget = widgetOf(entry);
                ASSERT_TRUE(widget);
                const IWidgetPtr group = Supports<IWidget>(widget->GetOwner());
                ASSERT_TRUE(group);
                const bool inView = group->GetName() != "objects_group";
                if (inView && leaveViews)
                    continue;
                if (!panel->IsObjActive(play->GetObjectDefFromWidget(widget))) {
                    later.push_back(entry);
                    continue;
                }
                OpenView(inView ? group->GetName() : "");
                ASSERT_FALSE(HasFatalFailure());
                if (!widget->GetMouseStop()) {
                    later.push_back(entry);
                    continue;
                }
                ClickObject(widget, group);
                ASSERT_FALSE(HasFatalFailure());
                ASSERT_TRUE(Run->FramesUntil([&] { return Found(entry); })) << name;
                if (onFound)
                    onFound(name);
            }
            left = later;
            Run->Frames(10);
        }
        std::string unfound;
        for (const std::string& entry : left) {
            // Only entries whose widget was found are left.
            const IWidgetPtr widget = widgetOf(entry);
            unfound += " " + entry + (panel->IsObjActive(play->GetObjectDefFromWidget(widget)) ? "" : " (not in the panel)") +
                       (widget->GetMouseStop() ? "" : " (no mouse stop)") + (widget->GetVisible() ? "" : " (hidden)");
        }
        EXPECT_TRUE(left.empty()) << "never clickable:" << unfound;
        OpenView("");
    }

    // The amulet button pressed, the cursor brought to the doll until it shows, the doll clicked and
    // its dialog closed by a click.
    void FindDollWithAmulet()
    {
        const auto play = Play();
        const IWidgetPtr doll = play->GetVoodooWidget();
        ASSERT_TRUE(doll) << "the level holds a voodoo doll";
        Run->ClickWidget("ui_group/button_amulet");
        ASSERT_TRUE(Run->FramesUntil([&] { return play->IsVoodooMode(); }, 50));
        const TPoint centre = WidgetScreenCentre(doll);
        Run->MoveTo(centre);
        ASSERT_TRUE(Run->FramesUntil([&] { return doll->GetTransparentLevel() > 200; }, 100));
        ClickObject(doll);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_FALSE(play->IsVoodooMode());
        ASSERT_TRUE(Run->FramesUntil([&] { return Run->Widget("GS_Game", "animation_group/voodoo_dialog") != nullptr; }, 50));
        Run->ClickWidget("animation_group/voodoo_dialog");
        ASSERT_TRUE(Run->FramesUntil([&] { return !Run->Widget("GS_Game", "animation_group/voodoo_dialog"); }, 50));
    }

    // The hint button pressed once it is ready; the flight's name.
    std::string PressHint()
    {
        const auto play = Play();
        EXPECT_TRUE(Run->FramesUntil([&] { return play->GetHintElapsed() >= play->GetHintPeriod(); }, 2000));
        const std::int32_t used = play->GetHintsUsed();
        Run->ClickWidget("ui_group/hint_group/button_hint");
        EXPECT_TRUE(Run->FramesUntil([&] { return play->GetHintsUsed() == used + 1; }, 10));
        const IWidgetCollectionPtr animations = play->GetWidget("animation_group")->GetWidgets();
        for (int i = 0; animations && i < animations->GetCount(); ++i)
            if (animations->GetItemsI(i)->GetName().rfind("hint_scenario_", 0) == 0)
                return animations->GetItemsI(i)->GetName();
        return {};
    }

    // A point of the field where no object answers.
    TPoint EmptyFieldPoint() const
    {
        const IWidgetPtr objects = Play()->GetWidget("objects_group");
        for (std::int32_t y = 20; y < 600; y += 16)
            for (std::int32_t x = 20; x < 1000; x += 16)
                if (!objects->GetWidgetByPos(SceneClickOwnerPoint(objects, TPoint{x, y})))
                    return TPoint{x, y};
        return TPoint{-1, -1};
    }
};
