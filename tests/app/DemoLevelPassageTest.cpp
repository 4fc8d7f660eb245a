// The passages into and out of a level on the running demo, frame by frame: the loading picture
// shows once while a level loads, and neither under the diary nor on the way back to the main menu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "model/Enumerations.h"
#include "tests/app/DemoRunTest.h"
#include "tests/app/PlayStart.h"
#include "tests/app/StoryPlay.h"

namespace {

// A run whose every frame is followed by a note, for the story driver (tests/app/StoryPlay.h).
class TNotedRun {
public:
    TNotedRun(TDemoRun& run, std::function<void()> note) : m_run(run), m_note(std::move(note)) {}
    std::shared_ptr<TGame> Game() const { return m_run.Game(); }
    std::shared_ptr<TEngine> Engine() const { return m_run.Engine(); }
    IGameScreenSlavePtr Screen(const std::string& name) const { return m_run.Screen(name); }
    IWidgetPtr Widget(const std::string& screen, const std::string& path) const { return m_run.Widget(screen, path); }
    std::string Top() const { return m_run.Top(); }
    bool InputDone() const { return m_run.InputDone(); }
    void Frame(std::uint32_t ms = 20)
    {
        m_run.Frame(ms);
        m_note();
    }
    void Frames(int count, std::uint32_t ms = 20)
    {
        for (int i = 0; i < count; ++i)
            Frame(ms);
    }
    bool FramesUntil(const std::function<bool()>& predicate, int limit = 500)
    {
        for (int i = 0; i < limit; ++i) {
            if (predicate())
                return true;
            Frame();
        }
        return predicate();
    }
    void QueueClick(TPoint point, TPlatformButton button = pb_Left) { m_run.QueueClick(point, button); }
    void QueueDrag(TPoint from, TPoint to, int steps = 4, TPlatformButton button = pb_Left)
    {
        m_run.QueueDrag(from, to, steps, button);
    }
    void QueueMove(TPoint point) { m_run.QueueMove(point); }
    void MoveTo(TPoint point)
    {
        QueueMove(point);
        Frame();
    }
    void Click(TPoint point, TPlatformButton button = pb_Left)
    {
        QueueClick(point, button);
        Frames(3);
    }
    void ClickWidget(const std::string& path) { Click(m_run.Centre(path)); }
    void Key(std::uint32_t character, std::uint32_t modifiers = 0, const std::string& text = "")
    {
        m_run.QueueKey(character, modifiers, text);
        Frames(2);
    }

private:
    TDemoRun& m_run;
    std::function<void()> m_note;
};

class DemoLevelPassage : public TDemoRunTest {
protected:
    // The loading picture's colour ("loading_screen/inner_widget/picture" of GS_Game), plain or under
    // the pause veil, at a point of the field it covers and the loading box does not.
    bool LoadingDrawn() const
    {
        const TRGBQuad at = Run->Pixel(100, 100);
        const auto near = [&](int r, int g, int b) {
            return std::abs(at.rgbRed - r) <= 2 && std::abs(at.rgbGreen - g) <= 2 && std::abs(at.rgbBlue - b) <= 2;
        };
        return near(0x24, 0x1A, 0x12) || near(0x12, 0x0D, 0x09);
    }

    // One frame's note: the top screen and whether the loading picture was drawn.
    void Note()
    {
        const bool drawn = LoadingDrawn();
        if (drawn && !m_drawn)
            m_shows.push_back(Run->Top());
        m_drawn = drawn;
    }

    // Frames until the predicate holds, each noted.
    bool NotedUntil(const std::function<bool()>& predicate, int limit = 1500)
    {
        return Run->FramesUntil(
            [&] {
                Note();
                return predicate();
            },
            limit);
    }

    // The current task started from the main menu through the diary, its start animation clicked away.
    void StartLevel()
    {
        const std::string task = PlayStartCurrentTask(*Run, pm_Untimed, 1500, [&] { Note(); });
        ASSERT_FALSE(task.empty());
        const auto play = PlayStartScreen(*Run);
        // The start animation takes a click once it is under way.
        for (int i = 0; i < 30; ++i) {
            Run->Frame();
            Note();
        }
        Run->QueueClick(TPoint{512, 300});
        ASSERT_TRUE(NotedUntil([&] { return !play->GetPaused() && Run->InputDone(); }));
        Run->Frames(100);
    }

    // The level left through the in-game menu's Main menu, confirmed; frames until the main menu settles.
    void LeaveForTheMainMenu()
    {
        Run->ClickWidget("ui_group/buttons/button_menu");
        ASSERT_TRUE(Run->SettleOn("GS_GameMenu"));
        Run->ClickWidget("button_main_menu");
        ASSERT_TRUE(Run->SettleOn("GS_QueryMainMenu"));
        Run->QueueClickWidget("button_yes");
        ASSERT_TRUE(NotedUntil([&] { return Run->Settled("GS_Main"); }));
        Run->Frames(20);
    }

    bool m_drawn = false;
    // The top screen at each frame the loading picture came into view: whole once the play screen's
    // fade over the diary has ended, when the loading box is shown over it.
    std::vector<std::string> m_shows;
};

TEST_F(DemoLevelPassage, TheLoadingPictureShowsOncePerLevelStartAndNeverOnTheWayToTheMainMenu)
{
    ASSERT_TRUE(Run->Start());
    ASSERT_TRUE(SettledPastFade("GS_Main"));
    ASSERT_FALSE(LoadingDrawn());
    for (int level = 0; level < 2; ++level) {
        SCOPED_TRACE(level);
        m_shows.clear();
        StartLevel();
        if (HasFatalFailure())
            return;
        EXPECT_EQ(m_shows, std::vector<std::string>{"GS_LevelLoading"});
        EXPECT_FALSE(LoadingDrawn());
        m_shows.clear();
        LeaveForTheMainMenu();
        if (HasFatalFailure())
            return;
        EXPECT_EQ(m_shows, std::vector<std::string>{});
        EXPECT_FALSE(Run->Widget("GS_Game", "loading_screen")->GetVisible());
    }
}

TEST_F(DemoLevelPassage, BetweenTwoLevelsOnlyTheNextLevelsStartShowsTheLoadingPicture)
{
    ASSERT_TRUE(Run->Start());
    ASSERT_TRUE(SettledPastFade("GS_Main"));
    int starts = 0;
    bool started = false;
    TNotedRun run(*Run, [&] {
        Note();
        const auto play = PlayStartScreen(*Run);
        const bool now = play && play->GetVisible() && play->GetLevelStarted();
        starts += now && !started ? 1 : 0;
        started = now;
    });
    TStoryPlay story;
    for (int steps = 0; steps < 400 && starts < 3 && StoryPlayStep(run, story); ++steps) {
    }
    EXPECT_EQ(story.Problems, "");
    ASSERT_EQ(starts, 3);
    EXPECT_EQ(m_shows, std::vector<std::string>(3, "GS_LevelLoading"));
}

} // namespace
