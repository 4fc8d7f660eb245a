// Engine parameters, screen-mode changes through them, the life cycle and OpenURL.
#include "tests/engine/EngineFakes.h"

#include "foundation/core/Diagnostics.h"
#include "foundation/files/UrlLauncher.h"

namespace {

using EngineParams = EngineFixture;

// Start makes the parameters readable before any Tick. The tests below follow a change through its
// steps: SetParam stores it, SynchronizeParams applies it, and the next Tick makes a new screen
// mode if one is needed. ModeCount and Attempts show at which step that happened.
TEST_F(EngineParams, DefaultsComeFromTheTitleConstants)
{
    Start();
    EXPECT_EQ(m_engine->GetParam("ScreenWidth").AsInteger(), 1024);
    // Looking up a parameter ignores the case of its name; an unknown name gives a null variant,
    // not an error.
    EXPECT_EQ(m_engine->GetParam("screenheight").AsInteger(), 768);
    EXPECT_EQ(VarToStr(m_engine->GetParam("ApplicationCaption")), "velmora2");
    EXPECT_EQ(m_engine->GetParam("SoundVolume").AsInteger(), 70);
    EXPECT_EQ(m_engine->GetParam("MusicVolume").AsInteger(), 30);
    EXPECT_TRUE(m_engine->GetParam("NoSuchParameter").IsNull());
    EXPECT_FALSE(m_engine->GetShowFPS());
    EXPECT_TRUE(m_engine->GetShowRects());
    EXPECT_EQ(m_video.Title(), "velmora2");
    EXPECT_TRUE(m_engine->IsFocused());
}

TEST_F(EngineParams, FlagNamesAreExactButTheirValuesIgnoreCase)
{
    Start();
    m_engine->SetParam("ShowFPS", TVariant("YES"));
    EXPECT_TRUE(m_engine->GetShowFPS());
    // Set back to "no" so that the next write can show the difference: the stored text turns to
    // "yes" while the flag stays off.
    m_engine->SetParam("ShowFPS", TVariant("no"));
    // Another case of the name: stored under the parameter's first name, no side effect.
    m_engine->SetParam("showfps", TVariant("yes"));
    EXPECT_FALSE(m_engine->GetShowFPS());
    EXPECT_EQ(VarToStr(m_engine->GetParam("ShowFPS")), "yes");
}

TEST_F(EngineParams, ShiftLeftIsComputedOnRead)
{
    StartAndRunFirstFrame();
    EXPECT_EQ(m_engine->GetParam("ShiftLeft").AsInteger(), 0);  // windowed
    // The write is accepted but has no effect on what is read: the value comes from the current
    // mode, 0 in a window and (1365 - 1024) / 2 = 170 in wide full screen.
    m_engine->SetParam("ShiftLeft", TVariant(std::int32_t{5}));
    EXPECT_EQ(m_engine->GetParam("ShiftLeft").AsInteger(), 0);
    SetFullScreen(true);
    Tick(10);
    EXPECT_EQ(m_engine->GetParam("ShiftLeft").AsInteger(), 170);  // 1920 × 1080 desktop
    EXPECT_EQ(m_engine->GetScreenSurface()->GetWidth(), 1365);
}

TEST_F(EngineParams, ScreenChangesTakeEffectAtTheFrameAfterSynchronizeParams)
{
    StartAndRunFirstFrame();
    ASSERT_EQ(m_video.ModeCount(), 1);
    EXPECT_EQ(m_video.OutputSize(), (TPoint{1024, 768}));

    m_engine->SetParam("ScreenWidth", TVariant("800"));
    // A frame without SynchronizeParams must not pick up the stored width, so several parameters
    // can be set before one mode change.
    Tick(10);
    EXPECT_EQ(m_video.ModeCount(), 1);
    m_engine->SynchronizeParams();
    // SynchronizeParams itself makes no mode either; it leaves that to the next frame.
    EXPECT_EQ(m_video.ModeCount(), 1);
    Tick(10);
    EXPECT_EQ(m_video.ModeCount(), 2);
    EXPECT_EQ(m_video.OutputSize(), (TPoint{800, 768}));
    EXPECT_EQ(m_engine->GetScreenSurface()->GetWidth(), 800);

    // The depth matters only in full screen.
    m_engine->SetParam("ScreenBPP", TVariant("16"));
    m_engine->SynchronizeParams();
    Tick(10);
    // Still two modes: in a window the new depth is just remembered. Full screen makes the third
    // mode, and a depth change there the fourth.
    EXPECT_EQ(m_video.ModeCount(), 2);
    SetFullScreen(true);
    Tick(10);
    EXPECT_EQ(m_video.ModeCount(), 3);
    m_engine->SetParam("ScreenBPP", TVariant("32"));
    m_engine->SynchronizeParams();
    Tick(10);
    EXPECT_EQ(m_video.ModeCount(), 4);
}

TEST_F(EngineParams, ASizeNoModeCanHaveFallsBackToTheDesignSize)
{
    StartAndRunFirstFrame();
    for (const char* width : {"-5", "0", "wide"}) {
        // Each round first moves to a valid 800, so that the return to 1024 × 768 is a change the
        // test can see. Otherwise the later rounds would pass on the size left by the one before.
        m_engine->SetParam("ScreenWidth", TVariant("800"));
        m_engine->SynchronizeParams();
        Tick(10);
        m_engine->SetParam("ScreenWidth", TVariant(width));
        m_engine->SynchronizeParams();
        Tick(10);
        EXPECT_EQ(m_video.OutputSize(), (TPoint{1024, 768})) << width;
        // The bad text stays in the parameter, but it must not count as a difference from the mode
        // made, or each frame would build a new mode.
        EXPECT_FALSE(m_engine->IsModeChangePending());
    }
}

TEST_F(EngineParams, WideScreenModeReadsYesOrNoAfterAModeIsMade)
{
    StartAndRunFirstFrame();
    EXPECT_EQ(VarToStr(m_engine->GetParam("WideScreenMode")), "yes");  // 16 : 9 desktop
    EXPECT_FALSE(m_engine->IsWide());                                 // but a window is never wide

    m_video.SetDesktopSize(TPoint{1280, 1024});
    // The first mode replaced the setting with "yes". Writing "system" again has it worked out
    // anew for the 5 : 4 desktop.
    m_engine->SetParam("WideScreenMode", TVariant("system"));
    SetFullScreen(true);
    Tick(10);
    EXPECT_EQ(VarToStr(m_engine->GetParam("WideScreenMode")), "no");
    // Not wide, yet letter-boxed: the desktop is not switched to the design size.
    EXPECT_EQ(m_engine->GetViewRect(), Rect(0, 32, 1280, 992));
    // The 4 : 3 picture fills the width of 1280 and needs 1280 * 768 / 1024 = 960 rows. The
    // remaining 64 are split into bands of 32, so it runs from 32 to 992.
    EXPECT_EQ(m_video.LastView(), Rect(0, 32, 1280, 992));
}

TEST_F(EngineParams, FullScreenThatCannotBeMadeFallsBackToAWindowKeepingTheOption)
{
    // The capture has to exist before the first refusal, since the test counts every line reported
    // from here on.
    Diagnostics::TCapture capture;
    m_video.FailFullScreen = true;
    m_engine->Init("game");
    SetFullScreen(true);
    m_engine->SetActive(true);
    Tick();
    EXPECT_TRUE(m_video.HasWindow());
    EXPECT_FALSE(m_video.IsFullScreen());
    // IsFullScreen tells which mode was made, while the FullScreenMode parameter keeps what the
    // player chose. The two differ until full screen succeeds.
    EXPECT_FALSE(m_engine->IsFullScreen());
    EXPECT_EQ(Game().Updates.size(), 1u);
    // Said once; the player's option is not rewritten.
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_NE(capture.Text().find("full screen cannot be made"), std::string::npos) << capture.Text();
    EXPECT_EQ(VarToStr(m_engine->GetParam("FullScreenMode")), "yes");
    // The game gets no notice of a changed parameter, because the fallback changes none.
    EXPECT_TRUE(Game().ChangedParams.empty());
    const int attempts = m_video.Attempts;  // the refused full screen, then the window
    ASSERT_EQ(attempts, 2);

    // Other options (a dragged volume bar) leave the window as it is and say nothing more.
    for (std::int32_t volume : {10, 20, 30, 40, 50}) {
        // Each round synchronizes while the option says "yes" and a window is up. The engine has
        // to remember the refusal; comparing option and mode alone would try full screen again at
        // every step of the volume bar.
        m_engine->SetParam("SoundVolume", TVariant(volume));
        m_engine->SynchronizeParams();
        Tick(10);
        EXPECT_EQ(m_video.Attempts, attempts) << volume;
        EXPECT_TRUE(m_video.HasWindow()) << volume;
        EXPECT_FALSE(m_engine->IsModeChangePending()) << volume;
    }
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_EQ(VarToStr(m_engine->GetParam("FullScreenMode")), "yes");
    // One update from the first frame and one from each of the five rounds: the game keeps running
    // throughout.
    EXPECT_EQ(Game().Updates.size(), 6u);

    // A new size remakes the window without asking for full screen again.
    m_engine->SetParam("ScreenWidth", TVariant("800"));
    m_engine->SynchronizeParams();
    Tick(10);
    // One attempt more, not two: the window is made directly, with no full-screen try before it.
    EXPECT_EQ(m_video.Attempts, attempts + 1);
    EXPECT_EQ(m_video.OutputSize(), (TPoint{800, 768}));
    EXPECT_EQ(capture.Count(), 1) << capture.Text();

    // The option itself turned off keeps the window; turned on again it is tried, and a refusal
    // is said again, once.
    SetFullScreen(false);
    Tick(10);
    // The mode is a window already, so turning the option off needs no attempt. It does clear the
    // remembered refusal.
    EXPECT_EQ(m_video.Attempts, attempts + 1);
    SetFullScreen(true);
    Tick(10);
    // A second frame shows that the new refusal is not retried either. The three attempts since
    // the start are the resized window, the refused full screen and the window after it.
    Tick(10);
    EXPECT_EQ(m_video.Attempts, attempts + 3);
    EXPECT_FALSE(m_video.IsFullScreen());
    EXPECT_EQ(capture.Count(), 2) << capture.Text();

    // Where full screen can be made, the next choice of it makes it.
    m_video.FailFullScreen = false;
    // Off and on with no frame between them is still a new choice, so the refusal is forgotten
    // when the option changes, not when a frame runs.
    SetFullScreen(false);
    SetFullScreen(true);
    Tick(10);
    EXPECT_TRUE(m_video.IsFullScreen());
    EXPECT_TRUE(m_engine->IsFullScreen());
    EXPECT_EQ(capture.Count(), 2) << capture.Text();
}

class TRecordingUrlLauncher : public IUrlLauncher {
public:
    bool Launch(std::string_view url) override
    {
        // The view is copied into a string, as the caller's text need not outlive the call.
        Urls.emplace_back(url);
        return true;
    }
    std::vector<std::string> Urls;
};

class EngineOpenUrl : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // The launcher is set through a free function and so reaches beyond this fixture. It is
        // put in place after the base set-up and taken out before the base tear-down, in reverse
        // order.
        SetUrlLauncher(m_launcher);
    }
    void TearDown() override
    {
        SetUrlLauncher(nullptr);
        EngineFixture::TearDown();
    }
    std::shared_ptr<TRecordingUrlLauncher> m_launcher = std::make_shared<TRecordingUrlLauncher>();
};

TEST_F(EngineOpenUrl, LeavesFullScreenAtTheNextFrame)
{
    Start();
    SetFullScreen(true);
    Tick();
    ASSERT_TRUE(m_video.IsFullScreen());

    m_engine->OpenURL("https://example.com/help");
    EXPECT_EQ(m_launcher->Urls, std::vector<std::string>{"https://example.com/help"});
    // Here the option itself is rewritten, unlike after a refused full screen, so the game stays
    // in a window afterwards. The window is made by the Tick below, not inside OpenURL.
    EXPECT_EQ(VarToStr(m_engine->GetParam("FullScreenMode")), "no");
    Tick(10);
    EXPECT_TRUE(m_video.HasWindow());
    EXPECT_FALSE(m_video.IsFullScreen());
}

TEST_F(EngineOpenUrl, KeepsAWindowAsItIs)
{
    StartAndRunFirstFrame();
    m_engine->OpenURL("https://example.com/");
    Tick(10);
    // One mode, the one from the first frame: with no full screen to leave, opening a page must
    // not rebuild the window.
    EXPECT_EQ(m_video.ModeCount(), 1);
    EXPECT_EQ(m_launcher->Urls.size(), 1u);
}

TEST_F(EngineParams, DoneTwiceFinishesTheGameOnce)
{
    StartAndRunFirstFrame();
    m_engine->Done();
    // The second call has to find nothing left to do; finishing the game again would raise
    // DoneCount to 2.
    m_engine->Done();
    EXPECT_EQ(Game().DoneCount, 1);
    EXPECT_FALSE(m_video.HasWindow());
}

TEST_F(EngineParams, FailedInitFinishesAtOnce)
{
    m_engine->GameLoads = false;
    EXPECT_FALSE(m_engine->Init("missing"));
    // Done must cope with an engine that has no game and never made a screen mode.
    m_engine->Done();  // as the start-up does after a failed Init
    EXPECT_EQ(m_video.ModeCount(), 0);
    EXPECT_EQ(m_engine->GetGame(), nullptr);
}

}  // namespace
