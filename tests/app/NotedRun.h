// A run whose every frame is followed by a note, for the drivers that take a run (the story driver,
// tests/app/StoryPlay.h, and the level's clicks, tests/app/PlayClicks.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "tests/app/DemoHarness.h"

// The run's frames, each followed by the note.
class TNotedRun {
public:
    TNotedRun(TDemoRun& run, std::function<void()> note) : m_run(run), m_note(std::move(note)) {}
    // Sets how long each frame lasts, from the length asked for (the real clock's frames vary).
    void SetFrameLength(std::function<std::uint32_t(std::uint32_t)> length) { m_length = std::move(length); }
    std::shared_ptr<TGame> Game() const { return m_run.Game(); }
    std::shared_ptr<TEngine> Engine() const { return m_run.Engine(); }
    IGameScreenSlavePtr Screen(const std::string& name) const { return m_run.Screen(name); }
    IWidgetPtr Widget(const std::string& screen, const std::string& path) const { return m_run.Widget(screen, path); }
    std::string Top() const { return m_run.Top(); }
    bool InputDone() const { return m_run.InputDone(); }
    void Frame(std::uint32_t ms = 20)
    {
        m_run.Frame(m_length ? m_length(ms) : ms);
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
    std::function<std::uint32_t(std::uint32_t)> m_length;
};

