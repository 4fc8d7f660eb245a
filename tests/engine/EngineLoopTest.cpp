// The tick, the frame clock, drawing and presenting, the dirty region and the event loop.
#include "tests/engine/EngineFakes.h"

#include <csignal>
#include <stdexcept>

#include "engine/EngineStartup.h"
#include "platform/StopSignal.h"

namespace {

using EngineLoop = EngineFixture;

// Sets just the kind and the character; other fields keep what TPlatformEvent starts with. The
// tests below queue such events in m_events and give the engine one turn per Tick(n), which first
// moves the fake clock by n. They then compare what the fake game, video and sound recorded, so an
// expected count or elapsed time is the sum of the turns before it.
TPlatformEvent KeyDown(std::uint32_t character)
{
    TPlatformEvent event;
    event.Kind = pe_KeyDown;
    event.Character = character;
    return event;
}

TEST_F(EngineLoop, ElapsedTimeIsCappedAfterALongPause)
{
    StartAndRunFirstFrame();
    Tick(16);
    Tick(5000);
    Tick(8);
    // The leading 0 is the first frame, which has no earlier one to measure from. 5000 is cut to
    // 500, and the 4500 left over is dropped, so the next frame gets plain 8.
    EXPECT_EQ(Game().Updates, (std::vector<std::uint32_t>{0, 16, 500, 8}));
    // Sound must receive the same capped times as the game, or the two would drift apart after a
    // pause.
    EXPECT_EQ(m_engine->SoundUpdates, Game().Updates);
}

TEST_F(EngineLoop, ElapsedTimeSurvivesTheClockWrap)
{
    // Sixteen below the 32-bit wrap. Unsigned subtraction still gives the right distance: 0x10 -
    // 0xFFFFFFF0 = 0x20. A comparison such as "now is less than before" would break here.
    m_clock.Set(0xFFFFFFF0u);
    StartAndRunFirstFrame();
    Tick(0x20);  // the clock now reads 0x10
    EXPECT_EQ(Game().Updates.back(), 0x20u);
}

TEST_F(EngineLoop, FocusGainRestartsTheFrameClock)
{
    StartAndRunFirstFrame();
    m_engine->SetApplicationFocus(false);
    // 300 is below the cap of 500, so the 8 expected below can come from the restart alone;
    // without it the frame would get 308.
    m_clock.Advance(300);
    m_engine->SetApplicationFocus(true);
    Tick(8);
    EXPECT_EQ(Game().Updates.back(), 8u);
}

TEST_F(EngineLoop, APendingEventMeansNoFrame)
{
    StartAndRunFirstFrame();
    m_events.Push(KeyDown('a'));
    m_events.Push(KeyDown('b'));
    Tick(8);
    Tick(8);
    // Each of the two turns took one event and ran no frame, so the single update is still the one
    // from the first frame.
    EXPECT_EQ(Game().Updates.size(), 1u);
    EXPECT_EQ(Game().Keys.size(), 2u);
    Tick(8);
    EXPECT_EQ(Game().Updates.size(), 2u);
    // Time spent on events is not lost: the frame clock stood still for both event turns, so the
    // update gets 8 + 8 + 8.
    EXPECT_EQ(Game().Updates.back(), 24u);
}

TEST_F(EngineLoop, DrawsOnlyWhenDirtyButPresentsEveryFrame)
{
    StartAndRunFirstFrame();  // a new mode marks the whole surface dirty
    EXPECT_EQ(Game().DrawCount, 1);
    EXPECT_EQ(m_video.PresentCount(), 1);
    Tick(8);
    EXPECT_EQ(Game().DrawCount, 1);
    EXPECT_EQ(m_video.PresentCount(), 2);
    // One rectangle causes one redraw. Drawing empties the region, which is why IsDirty is false
    // again after the tick.
    m_engine->AddDirtyRect(Rect(10, 10, 20, 20));
    Tick(8);
    EXPECT_EQ(Game().DrawCount, 2);
    EXPECT_EQ(m_video.PresentCount(), 3);
    EXPECT_FALSE(m_engine->IsDirty());
    EXPECT_EQ(m_video.LastFrame().Width, 1024);
    EXPECT_EQ(m_video.LastView(), Rect(0, 0, 1024, 768));
    // The game is updated in every frame, drawn or not: three frames give three pairs, although
    // DrawCount is 2.
    EXPECT_EQ(Game().Log, (std::vector<std::string>{"update", "after", "update", "after", "update", "after"}));
}

TEST_F(EngineLoop, WideFullScreenDrawsAtTheShiftAndPresentsInTheView)
{
    Start();
    SetFullScreen(true);
    Tick();
    // The design height of 768 on a 1920 × 1080 desktop gives a width of 768 * 1920 / 1080 = 1365.
    // The 1024 wide game is centred in it: (1365 - 1024) / 2 = 170, rounded down.
    EXPECT_EQ(Game().DrawOffset, (TPoint{170, 0}));
    EXPECT_EQ(m_video.LastFrame().Width, 1365);
    EXPECT_EQ(m_video.LastView(), Rect(0, 0, 1920, 1080));
}

TEST_F(EngineLoop, WithoutAGameOnlyTheSoundRuns)
{
    // A second engine on the same fakes, which never gets an Init and so has no game. Being active
    // with its parameters synchronized must not be enough to ask for a screen mode.
    auto engine = TEngine::CreateEngine<TTestEngine>(Platform());
    engine->SetActive(true);
    engine->SynchronizeParams();
    engine->ProcessMessage();
    m_clock.Advance(8);
    engine->ProcessMessage();
    EXPECT_EQ(engine->SoundUpdates.size(), 2u);
    EXPECT_EQ(m_video.Attempts, 0);
    EXPECT_EQ(m_video.PresentCount(), 0);
}

TEST_F(EngineLoop, AFailingScreenModeStopsGameWorkAndIsRetriedAboutOnceASecond)
{
    m_video.FailAll = true;
    StartAndRunFirstFrame();
    EXPECT_EQ(m_video.Attempts, 1);
    Tick(100);
    Tick(100);
    // 200 has passed since the refusal, too little for another try. The 900 that follows brings it
    // to 1100.
    EXPECT_EQ(m_video.Attempts, 1);
    Tick(900);
    EXPECT_EQ(m_video.Attempts, 2);
    EXPECT_TRUE(Game().Updates.empty());
    EXPECT_EQ(Game().DrawCount, 0);
    EXPECT_EQ(m_video.PresentCount(), 0);
    // Sound is updated in all four turns, the failed first frame included, so it does not depend
    // on having a screen.
    EXPECT_EQ(m_engine->SoundUpdates.size(), 4u);

    m_video.FailAll = false;
    Tick(500);
    // Letting modes succeed does not shorten the wait, which counts from the second refusal: 500
    // is too early, 1000 is enough.
    EXPECT_EQ(m_video.Attempts, 2);
    Tick(500);
    EXPECT_EQ(m_video.Attempts, 3);
    // The turn that gets its mode goes straight on to update and present, without waiting for
    // another.
    EXPECT_EQ(Game().Updates.size(), 1u);
    EXPECT_EQ(m_video.PresentCount(), 1);
}

// In a window the shift is 0, so both coordinate systems agree in these cases. An ignored
// rectangle leaves its want empty, and the test does not read it.
struct TDirtyCase {
    const char* name;
    TRect rect;     // game coordinates
    bool added;
    TRect want;     // surface coordinates
};

// Right and bottom edges are exclusive on the 1024 × 768 surface, so a left of 1024 or a right of
// 0 covers no pixel. A rectangle is cut to the surface and ignored if nothing remains: {1000, 760,
// 1100, 800} keeps 24 × 8 pixels.
constexpr TDirtyCase kDirtyCases[] = {
    {"Inside", {10, 20, 30, 40}, true, {10, 20, 30, 40}},
    {"NegativeCornerClamped", {-10, -5, 20, 30}, true, {0, 0, 20, 30}},
    {"FarEdgesClamped", {1000, 760, 1100, 800}, true, {1000, 760, 1024, 768}},
    {"LeftAtTheWidth", {1024, 0, 1100, 10}, false, {}},
    {"LeftBeyondTheWidth", {1025, 0, 1100, 10}, false, {}},
    {"TopBeyondTheHeight", {0, 769, 10, 800}, false, {}},
    {"RightAtZero", {-20, 0, 0, 10}, false, {}},
    {"BottomAtZero", {0, -20, 10, 0}, false, {}},
    {"ZeroWidth", {5, 5, 5, 10}, false, {}},
    {"Inverted", {30, 30, 10, 10}, false, {}},
};

class EngineDirtyRect : public EngineFixture, public testing::WithParamInterface<TDirtyCase> {};

TEST_P(EngineDirtyRect, IsClampedOrIgnoredAtTheEdges)
{
    const TDirtyCase& c = GetParam();
    StartAndRunFirstFrame();
    m_engine->AddDirtyRect(c.rect);
    EXPECT_EQ(m_engine->IsDirty(), c.added);
    const auto surface = std::dynamic_pointer_cast<TSurface>(m_engine->GetScreenSurface());
    ASSERT_TRUE(surface);
    // The first frame left the region empty, so the count shows this rectangle alone. An ignored
    // one must not leave an empty entry behind.
    ASSERT_EQ(surface->GetRegion().GetCount(), c.added ? 1 : 0);
    if (c.added) {
        EXPECT_EQ(surface->GetRegion().GetRects(0), c.want);
    }
}

// GoogleTest puts the returned text into the test name, so each case name must be unique and free
// of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Rects, EngineDirtyRect, testing::ValuesIn(kDirtyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineLoop, DirtyRectsMoveByTheShiftInWideScreen)
{
    Start();
    SetFullScreen(true);
    Tick();
    m_engine->AddDirtyRect(Rect(0, 0, 10, 10));
    // The shift is added before clamping: -200 + 170 = -30 becomes 0, and -150 + 170 = 20 stays.
    // Clamping first would throw the rectangle away, though part of it shows in the wide margin.
    m_engine->AddDirtyRect(Rect(-200, 0, -150, 10));
    const auto surface = std::dynamic_pointer_cast<TSurface>(m_engine->GetScreenSurface());
    ASSERT_EQ(surface->GetRegion().GetCount(), 2);
    EXPECT_EQ(surface->GetRegion().GetRects(0), Rect(170, 0, 180, 10));
    EXPECT_EQ(surface->GetRegion().GetRects(1), Rect(0, 0, 20, 10));
}

TEST_F(EngineLoop, ATickCanRunFromInsideAFrame)
{
    StartAndRunFirstFrame();
    Game().OnUpdate = [this](std::uint32_t) {
        // Updates already holds the current call, so the hook acts in the second update alone. The
        // inner frame is the third and returns here, which stops the recursion.
        if (Game().Updates.size() != 2)
            return;
        // As asynchronous loading does: one event, then one whole frame, inside this update.
        m_events.Push(KeyDown('x'));
        m_engine->ProcessMessage();
        m_clock.Advance(8);
        m_engine->ProcessMessage();
    };
    Tick(8);
    EXPECT_EQ(Game().Keys.size(), 1u);
    // The inner frame gets 8, not 16: the outer frame had already moved the frame clock on before
    // it called the update.
    EXPECT_EQ(Game().Updates, (std::vector<std::uint32_t>{0, 8, 8}));
    // The inner frame runs to its end, "after" included, before the outer one carries on, and both
    // are presented.
    EXPECT_EQ(Game().Log, (std::vector<std::string>{"update", "after", "update", "update", "after", "after"}));
    EXPECT_EQ(m_video.PresentCount(), 3);
    Tick(8);
    EXPECT_EQ(Game().Updates.size(), 4u);
}

TEST_F(EngineLoop, RunEndsWhenTheGameCloses)
{
    ASSERT_TRUE(m_engine->Init("game"));
    Game().OnUpdate = [this](std::uint32_t) {
        // Run is one blocking call with no Tick to move the fake clock, so the hook does it.
        m_clock.Advance(8);
        if (Game().Updates.size() == 3)
            m_engine->Close();
    };
    m_engine->Run();
    EXPECT_EQ(Game().Updates.size(), 3u);
}

TEST_F(EngineLoop, RunLooksForEventsOnceAFrame)
{
    ASSERT_TRUE(m_engine->Init("game"));
    m_events.Push(KeyDown('a'));
    Game().OnUpdate = [this](std::uint32_t) {
        m_clock.Advance(8);
        // Queued during the second frame, this event is taken before the third. The looks add up
        // to 4 frames + 2 events = 6; Close ends the loop without a seventh.
        if (Game().Updates.size() == 2)
            m_events.Push(KeyDown('b'));
        if (Game().Updates.size() == 4)
            m_engine->Close();
    };
    m_engine->Run();
    EXPECT_EQ(Game().Updates.size(), 4u);
    EXPECT_EQ(Game().Keys.size(), 2u);
    // A look per frame, and one per event.
    EXPECT_EQ(m_events.Looks, 6);
}

TEST_F(EngineLoop, AnErrorInAFrameEndsTheLoop)
{
    ASSERT_TRUE(m_engine->Init("game"));
    // Run must catch this itself, as an exception that got out would fail the test. The update is
    // recorded before the hook throws, hence a count of one.
    Game().OnUpdate = [](std::uint32_t) { throw std::runtime_error("broken"); };
    m_engine->Run();
    EXPECT_EQ(Game().Updates.size(), 1u);
}

TEST_F(EngineLoop, AStopSignalEndsTheLoopAndShutsDownAsUsual)
{
    // Without the handlers SIGTERM would end the test process. std::raise returns after the
    // handler has run, so the request is in place before the update ends.
    ASSERT_TRUE(InstallStopSignalHandlers());
    Game().OnUpdate = [](std::uint32_t) { std::raise(SIGTERM); };
    const bool started = EngineRoutines::RunGame(Platform(), [this](const TEnginePlatform&) { return m_engine; });
    // The request belongs to the process, not to the engine. It is cleared before the checks so
    // that it cannot reach later tests.
    ClearStopRequest();
    EXPECT_TRUE(started);
    EXPECT_EQ(Game().Updates.size(), 1u);
    // A stop signal does not ask the game whether it may close, yet the game is still finished
    // once and the window goes.
    EXPECT_EQ(Game().CloseQueries, 0);
    EXPECT_EQ(Game().DoneCount, 1);
    EXPECT_FALSE(m_video.HasWindow());
}

}  // namespace
