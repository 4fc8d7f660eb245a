// Fakes for the engine tests: a game that records every call, a video that can refuse modes,
// an engine whose game loads from memory, and a fixture over the dummy platform and a virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Surface.h"
#include "foundation/core/Clock.h"
#include "foundation/core/EngineConstants.h"
#include "app/TitleConstants.h"
#include "platform/dummy/DummyEventSource.h"
#include "platform/dummy/DummyVideo.h"
#include "tests/foundation/EnvVar.h"
#include "tests/support/TestSupport.h"

struct TMouseCall {
    TMouseMessage Message = MM_Move;
    TPoint Point;
    TMouseButtons Buttons = MB_None;
    bool operator==(const TMouseCall&) const = default;
};

struct TKeyCall {
    TKeyKind Kind = KK_Down;
    std::uint32_t Character = 0;
    std::uint32_t Modifiers = 0;
    bool operator==(const TKeyCall&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TMouseCall& c)
{
    return out << "{" << c.Message << " (" << c.Point.X << "," << c.Point.Y << ") " << c.Buttons << "}";
}

inline std::ostream& operator<<(std::ostream& out, const TKeyCall& c)
{
    return out << "{" << c.Kind << " " << c.Character << " " << c.Modifiers << "}";
}

class TRecordingGame : public IGame {
public:
    void Init(const std::shared_ptr<IEngine>& engine) override
    {
        ++InitCount;
        Engine = engine;
    }
    void Done() override { ++DoneCount; }
    void Update(std::uint32_t elapsed) override
    {
        Updates.push_back(elapsed);
        Log.push_back("update");
        if (OnUpdate)
            OnUpdate(elapsed);
    }
    void Draw(const std::shared_ptr<ISurface>&, std::int32_t x, std::int32_t y) override
    {
        ++DrawCount;
        DrawOffset = TPoint{x, y};
    }
    bool ProcessMouse(TMouseMessage message, TPoint point, TMouseButtons buttons) override
    {
        Mouse.push_back({message, point, buttons});
        return true;
    }
    bool ProcessKeyboard(TKeyKind kind, std::uint32_t character, std::uint32_t modifiers) override
    {
        Keys.push_back({kind, character, modifiers});
        return true;
    }
    void ProcessFocus(bool focused) override { Focus.push_back(focused); }
    bool ProcessCloseQuery() override
    {
        ++CloseQueries;
        return AllowClose;
    }
    void ChangeParam(const std::string& name, const std::string& value) override
    {
        ChangedParams.emplace_back(name, value);
    }
    void AfterUpdate() override { Log.push_back("after"); }
    std::string GetTopGSName() override { return {}; }

    std::weak_ptr<IEngine> Engine;
    int InitCount = 0;
    int DoneCount = 0;
    std::vector<std::uint32_t> Updates;
    std::vector<std::string> Log;
    std::function<void(std::uint32_t)> OnUpdate;
    int DrawCount = 0;
    TPoint DrawOffset;
    std::vector<TMouseCall> Mouse;
    std::vector<TKeyCall> Keys;
    std::vector<bool> Focus;
    int CloseQueries = 0;
    bool AllowClose = true;
    std::vector<std::pair<std::string, std::string>> ChangedParams;
};

// The dummy video, counting every attempt and refusing modes on request.
class TScriptedVideo : public TDummyVideo {
public:
    using TDummyVideo::TDummyVideo;
    bool CreateMode(std::int32_t width, std::int32_t height, bool fullScreen) override
    {
        ++Attempts;
        if (FailAll || (fullScreen && FailFullScreen)) {
            DestroyMode();
            return false;
        }
        return TDummyVideo::CreateMode(width, height, fullScreen);
    }
    void ShowSystemCursor(bool show) override
    {
        ++CursorCalls;
        TDummyVideo::ShowSystemCursor(show);
    }

    int Attempts = 0;
    int CursorCalls = 0;
    bool FailAll = false;
    bool FailFullScreen = false;
};

// An engine whose game is the recording game, and whose sound updates are recorded.
class TTestEngine : public TEngine {
public:
    using TEngine::TEngine;

    std::shared_ptr<TRecordingGame> Game = std::make_shared<TRecordingGame>();
    bool GameLoads = true;
    std::vector<std::uint32_t> SoundUpdates;

protected:
    bool LoadGame(const std::string&) override
    {
        if (!GameLoads)
            return false;
        SetGame(Game);
        Game->Init(SelfAs<IEngine>(this));
        return true;
    }
    void UpdateSoundManager(std::uint32_t elapsed) override { SoundUpdates.push_back(elapsed); }
};

// The dummy event source, counting the looks for events.
class TCountingEvents : public TDummyEventSource {
public:
    bool WaitEvent(TPlatformEvent& event, std::uint32_t timeoutMs) override
    {
        ++Looks;
        return TDummyEventSource::WaitEvent(event, timeoutMs);
    }
    int Looks = 0;
};

// The title's constants, the dummy platform on a 1920 × 1080 desktop and a virtual clock.
class EngineFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ResetEngineConstants();
        ApplyTitleConstants();
    }
    void TearDown() override { ResetEngineConstants(); }

    TEnginePlatform Platform() { return TEnginePlatform{m_video, m_video, m_events, m_clock}; }

    // Init with the recording game, then what Run does before its loop.
    void Start()
    {
        ASSERT_TRUE(m_engine->Init("game"));
        m_engine->SetActive(true);
        m_engine->SynchronizeParams();
    }
    // Start, then the first frame (which makes the screen mode).
    void StartAndRunFirstFrame()
    {
        Start();
        Tick();
    }
    void Tick() { m_engine->ProcessMessage(); }
    void Tick(std::uint32_t advanceMs)
    {
        m_clock.Advance(advanceMs);
        m_engine->ProcessMessage();
    }
    void SetFullScreen(bool fullScreen)
    {
        m_engine->SetParam("FullScreenMode", TVariant(fullScreen ? "yes" : "no"));
        m_engine->SynchronizeParams();
    }
    TRecordingGame& Game() { return *m_engine->Game; }

    // A game run here keeps its preferences (and their lock) in a folder of its own, never the user's.
    TTempDir m_configDir;
    TEnvVar m_configHome{"XDG_CONFIG_HOME", m_configDir.Path()};
    TVirtualClock m_clock{1000};
    TScriptedVideo m_video{TPoint{1920, 1080}};
    TCountingEvents m_events;
    std::shared_ptr<TTestEngine> m_engine = TEngine::CreateEngine<TTestEngine>(Platform());
};
