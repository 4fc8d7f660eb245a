// The play screen's frame on the running demo: a level started as the story starts a task shows its
// clock and its score; the short timed task runs at once under its start line and its clock runs
// down until the loss is asked for, once; a lost focus pauses; the judged clicks' streaks
// and penalty pay out (called as the click judging calls them); a task's diary button shines once; the
// parlour cues nothing, its panel's silhouettes read and the workshop's outline stands whole in the panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "foundation/files/EngineRoutines.h"
#include "level/PanelFixedPlaces.h"
#include "level/PanelManagers.h"
#include "foundation/text/MultiLanguages.h"
#include "play/Velmora2GameScreenGame.h"
#include "tests/app/FrameInk.h"
#include "tests/app/LabSupport.h"
#include "tests/app/PlayStart.h"
#include "tests/app/SceneDrawn.h"
#include "tests/play/PlayScreenTestAccess.h"
#include "widgets/text/TextWidget.h"

namespace {

class DemoPlayFrame : public TLabRunTest {
protected:
    std::shared_ptr<TVelmora2GameScreenGame> Play() const
    {
        return std::dynamic_pointer_cast<TVelmora2GameScreenGame>(Run->Screen("GS_Game"));
    }

    // The lab opened in timed play; the task started; frames until its level started.
    void PlayTimed(const std::string& task)
    {
        OpenLab();
        if (HasFatalFailure())
            return;
        Run->ClickWidget("lab_menu/set_play_mode_timed");
        Run->Frames(3);
        const auto& names = Lab->GetTaskNames();
        const auto found = std::find(names.begin(), names.end(), task);
        ASSERT_NE(found, names.end()) << task;
        ASSERT_TRUE(PlayStartTask(*Run, task)) << task << " on " << Run->Top();
    }

    // Frames until the start animation has handed the level over.
    void UntilRunning()
    {
        ASSERT_TRUE(Run->FramesUntil([&] {
            return !Run->Widget("GS_Game", "animation_group/start_level_anim") && !Play()->GetPaused();
        }));
    }

    // PlayTimed, then UntilRunning.
    void PlayTimedRunning(const std::string& task)
    {
        PlayTimed(task);
        if (HasFatalFailure())
            return;
        UntilRunning();
    }

    // A widget's bounds on the screen.
    static TRect ScreenBounds(const IWidgetPtr& widget)
    {
        TRect bound{};
        widget->GetBoundRect(bound);
        const TPoint origin = widget->ScreenToWidget(TPoint{0, 0});
        return TRect{bound.Left - origin.X, bound.Top - origin.Y, bound.Right - origin.X, bound.Bottom - origin.Y};
    }

    // The pixels of the box (every third column) that the widget's showing changes: drawn, then hidden.
    int ChangedByShowing(const IWidgetPtr& widget, const TRect& box)
    {
        std::vector<TRGBQuad> shown, hidden;
        for (std::vector<TRGBQuad>* pixels : {&shown, &hidden}) {
            widget->SetVisible(pixels == &shown);
            Run->Frames(1);
            for (std::int32_t y = box.Top; y < box.Bottom; ++y)
                for (std::int32_t x = box.Left; x < box.Right; x += 3)
                    pixels->push_back(Run->Pixel(x, y));
        }
        widget->SetVisible(true);
        int changed = 0;
        for (std::size_t i = 0; i < shown.size(); ++i)
            changed += !(shown[i] == hidden[i]);
        return changed;
    }

    std::string Text(const std::string& path) const
    {
        const IWidgetPtr text = Run->Widget("GS_Game", path);
        return Supports<ITextWidget>(text) ? VarToStr(text->GetPropertyValue("text")) : "<none>";
    }
};

TEST_F(DemoPlayFrame, TheShortTimedTaskRunsUnderItsStartLineThenRunsOutAndAsksForTheLossOnce)
{
    PlayTimed("short_dash");
    if (HasFatalFailure())
        return;
    const auto play = Play();
    // No quest band holds it: its start line says whose meeting it is, and names no number the panel
    // could belie; the panel draws as many things as the counter says.
    EXPECT_FALSE(play->GetQuestShown());
    EXPECT_FALSE(Run->Widget("GS_Game", "animation_group/task_quest"));
    const auto panel = std::dynamic_pointer_cast<TAbstractPanelManager>(play->GetPanelGroup()->GetManager());
    ASSERT_TRUE(panel);
    int drawn = 0;
    for (const auto& item : panel->GetItems())
        if (const IWidgetPtr widget = panel->GetWidgetInPanelByObj(item.Obj))
            drawn += FrameInk(*Run, widget) > 0 ? 1 : 0;
    EXPECT_EQ(std::to_string(drawn), Text("ui_group/ui_objects_count_text"));
    EXPECT_EQ(drawn, play->GetLevelManager()->GetCurentFocusObjCount());
    UntilRunning();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(Run->FramesUntil([&] { return Text("animation_group/ingame_start/text") != "<none>"; }, 50));
    EXPECT_EQ(Text("animation_group/ingame_start/text"), "Clara's first meeting will be here: find the things the panel shows.");
    const std::int32_t given = static_cast<std::int32_t>(play->GetUGDTask()->GetParam("given_time", TVariant(0)).AsInteger());
    EXPECT_TRUE(Run->Widget("GS_Game", "objects_group")->GetMouseStop());

    // The clock runs at once.
    ASSERT_TRUE(Run->FramesUntil([&] { return play->GetLevelTime() < given - 1000; }, 100));
    const std::int32_t seconds = play->GetLevelTime() / 1000;
    EXPECT_EQ(Text("ui_group/ui_level_timer/timer"), EngineRoutines::FormatTime(seconds, false, ""));
    EXPECT_TRUE(Run->Widget("GS_Game", "ui_group/ui_level_timer")->GetVisible());
    EXPECT_EQ(VarToStr(Run->Widget("GS_Game", "ui_group/clock_second_arrow")->GetPropertyValue("angle")),
              std::to_string((seconds * 6 + 180) % 360));
    EXPECT_EQ(Text("ui_group/ui_scores_text"), EngineRoutines::FormatNumber(play->GetTotalScore()));

    ASSERT_TRUE(Run->FramesUntil([&] { return TPlayScreenTestAccess::LossRequests(*play) > 0; }, given / 20 + 200));
    EXPECT_LE(play->GetLevelTime(), 0);
    Run->Frames(50);
    EXPECT_EQ(TPlayScreenTestAccess::LossRequests(*play), 1);
    EXPECT_EQ(TPlayScreenTestAccess::WinRequests(*play), 0);
}

// The short timed task run out: "Time is up!" is drawn at its own full colour over the paused level,
// whose room and panel are dimmed under it.
TEST_F(DemoPlayFrame, TimeIsUpIsDrawnBrightOverTheDimmedLevel)
{
    PlayTimedRunning("short_dash");
    if (HasFatalFailure())
        return;
    const auto play = Play();
    ASSERT_FALSE(play->GetQuestShown()) << "the task runs under its start line";
    // Points of the room and the panel, away from the line.
    const std::vector<TPoint> room{{40, 40}, {980, 60}, {60, 560}, {960, 600}, {512, 740}};
    const auto light = [&] {
        double sum = 0;
        for (const TPoint p : room) {
            const TRGBQuad q = Run->Pixel(p.X, p.Y);
            sum += double(q.rgbRed) + q.rgbGreen + q.rgbBlue;
        }
        return sum;
    };
    Run->Frames(3);
    const double before = light();
    ASSERT_GT(before, 0);
    const auto line = [&] { return Run->Widget("GS_Game", "animation_group/loose_level_anim/title"); };
    const std::int32_t given = static_cast<std::int32_t>(play->GetUGDTask()->GetParam("given_time", TVariant(0)).AsInteger());
    ASSERT_TRUE(Run->FramesUntil([&] { return line() != nullptr; }, given / 20 + 200));
    // Every frame that draws the line draws it whole, from its first.
    int shown = 0;
    for (int frame = 0; frame < 20 && line(); ++frame, Run->Frame()) {
        EXPECT_LT(light(), before * 0.7) << "frame " << frame << ": the level under the line is not dimmed";
        if (!line()->GetVisible())
            continue;
        ++shown;
        EXPECT_EQ(SceneDrawnShare(*Run, line(), "\"Time is up!\"", 0.9), "") << "frame " << frame;
        if (HasFailure())
            break;
    }
    EXPECT_GT(shown, 15);
}

TEST_F(DemoPlayFrame, FocusPausesAndTheJudgedClicksPayOut)
{
    PlayTimedRunning("shapes_timed");
    if (HasFatalFailure())
        return;
    const auto play = Play();
    // A task with an in-game start factory shows no quest text.
    EXPECT_FALSE(Run->Widget("GS_Game", "animation_group/task_quest"));

    Run->QueueFocus(false);
    ASSERT_TRUE(Run->FramesUntil([&] { return play->GetPaused(); }, 10));
    Run->QueueFocus(true);
    ASSERT_TRUE(Run->FramesUntil([&] { return !play->GetPaused(); }, 10));

    const std::int32_t before = play->GetTotalScore();
    for (int i = 0; i < 3; ++i)
        play->SuccessClick(TPoint{300, 300});
    EXPECT_TRUE(Run->Widget("GS_Game", "animation_group/ps_star_circle_wide"));
    ASSERT_TRUE(Run->FramesUntil([&] { return play->GetScoreRoller().Pending() == 0; }, 200));
    EXPECT_EQ(play->GetTotalScore() - before, 300);
    EXPECT_EQ(Text("ui_group/ui_scores_text"), EngineRoutines::FormatNumber(play->GetTotalScore()));

    const std::int32_t clock = play->GetLevelTime();
    for (int i = 0; i < 6; ++i)
        play->WrongClick(TPoint{300, 300});
    EXPECT_TRUE(Run->Widget("GS_Game", "animation_group/wrong_clicks_penalty"));
    Run->Frames(40);
    EXPECT_LE(play->GetLevelTime(), clock - 30000);
    EXPECT_EQ(play->GetClickStreak().WrongClickHeat(), 0);
}

TEST_F(DemoPlayFrame, SixQuickWrongClicksBlackTheFieldAndTheTextSaysWhy)
{
    PlayTimedRunning("shapes_timed");
    if (HasFatalFailure())
        return;
    const auto play = Play();
    // A spot of the field with nothing to press near it.
    const IWidgetPtr objects = Run->Widget("GS_Game", "objects_group");
    TPoint empty{-1, -1};
    for (std::int32_t y = 120; y < 560 && empty.X < 0; y += 20)
        for (std::int32_t x = 60; x < 960 && empty.X < 0; x += 20) {
            bool clear = true;
            for (std::int32_t dy = -8; dy <= 8 && clear; dy += 4)
                for (std::int32_t dx = -8; dx <= 8 && clear; dx += 4)
                    clear = !objects->GetWidgetByPos(TPoint{x + dx, y + dy});
            if (clear)
                empty = TPoint{x, y};
        }
    ASSERT_GE(empty.X, 0) << "no empty spot in the field";
    for (int i = 0; i < 6; ++i)
        Run->QueueClick(empty);
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->InputDone(); }, 100));
    EXPECT_EQ(play->GetWrongClicks(), 6);
    ASSERT_TRUE(Run->Widget("GS_Game", "animation_group/wrong_clicks_penalty"));
    // The field goes black; the penalty's text shows over it.
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->Widget("GS_Game", "black_screen")->GetTransparentLevel() == 255; }, 50));
    Run->Frames(2);
    EXPECT_EQ(Text("animation_group/wrong_clicks_penalty/title"), "Too many wrong clicks!");
    const auto lit = [](TRGBQuad p) { return p.rgbRed + p.rgbGreen + p.rgbBlue > 150; };
    EXPECT_FALSE(lit(Run->Pixel(100, 100))) << "the field is black";
    int textPixels = 0;
    for (std::int32_t y = 600; y < 640; ++y)
        for (std::int32_t x = 212; x < 812; x += 2)
            textPixels += lit(Run->Pixel(x, y));
    EXPECT_GT(textPixels, 50) << "the text is drawn over the black field";
}

// The parlour points the player at nothing: no start text on the hint line. Its panel's silhouettes,
// light on the dark panel, read: every item shown has pixels far from the panel's colour.
TEST_F(DemoPlayFrame, TheParlourCuesNothingAndItsSilhouettesStandOutOnThePanel)
{
    PlayTimedRunning("shapes_timed");
    if (HasFatalFailure())
        return;
    Run->Frames(100);
    const IWidgetPtr line = Run->Widget("GS_Game", "texthint");
    ASSERT_TRUE(line && line->GetWidget("text"));
    EXPECT_EQ(ML_ExpandString(VarToStr(line->GetWidget("text")->GetPropertyValue("text"))), "");
    EXPECT_EQ(ChangedByShowing(line, TRect{212, 8, 812, 56}), 0) << "the hint line draws nothing";

    const TRGBQuad panel = Run->Pixel(12, 760);
    const IWidgetCollectionPtr items = Play()->GetPanelGroup()->GetWidgets();
    int read = 0;
    for (int i = 0; items && i < items->GetCount(); ++i) {
        const IWidgetPtr item = items->GetItemsI(i);
        const TRect box = ScreenBounds(item);
        if (!item->GetVisible() || box.Left < 8 || box.Right > 772)
            continue;
        int far = 0;
        for (std::int32_t y = box.Top; y < box.Bottom; ++y)
            for (std::int32_t x = box.Left; x < box.Right; ++x) {
                const TRGBQuad p = Run->Pixel(x, y);
                far += std::abs(p.rgbRed - panel.rgbRed) + std::abs(p.rgbGreen - panel.rgbGreen) +
                           std::abs(p.rgbBlue - panel.rgbBlue) >
                       240;
            }
        EXPECT_GT(far, 40) << item->GetName() << ": its silhouette stands out from the panel";
        ++read;
    }
    EXPECT_GE(read, 3) << "silhouettes in the panel";
}

// The workshop's outline of the complete object stands whole inside the panel.
TEST_F(DemoPlayFrame, TheWorkshopsOutlineStandsWholeInThePanel)
{
    PlayTimedRunning("parts_mend");
    if (HasFatalFailure())
        return;
    const auto panel = std::dynamic_pointer_cast<THiddenPartsPanelManager>(Play()->GetPanelGroup()->GetManager());
    ASSERT_TRUE(panel && panel->GetCompleteWidget());
    const TRect outline = ScreenBounds(panel->GetCompleteWidget());
    const IWidgetPtr inside = Run->Widget("GS_Game", "panel_inside");
    ASSERT_TRUE(inside);
    EXPECT_GE(outline.Top, inside->GetAnchorTop());
    EXPECT_LE(outline.Bottom, inside->GetAnchorTop() + inside->GetHeight()) << "the outline's foot is on the panel";
    EXPECT_GE(outline.Left, inside->GetAnchorLeft());
    EXPECT_LE(outline.Right, inside->GetAnchorLeft() + inside->GetWidth());
}

TEST_F(DemoPlayFrame, TheDiaryButtonShinesAtTheStartOfItsTask)
{
    PlayTimed("names_list");
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(Run->Widget("GS_Game", "ui_group/diary_shine"));
    ASSERT_TRUE(Play()->GetUGDTask());
    EXPECT_EQ(VarToStr(Play()->GetUGDTask()->GetParam("shine_diary_button")), "none");
}

}  // namespace
