// The headless widget harness: a tree loaded from an XML string under a TWidgetHost on a
// recording engine, frames of a given length, synthesised mouse and keyboard input in the
// engine's public codes, pixel probes, the dirty rectangles of each frame, and an opt-in check
// that drawing only the reported areas gives the same picture as drawing everything.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/InputCodes.h"
#include "tests/widgetsupport/RecordingEngine.h"
#include "tests/widgetsupport/FakeGame.h"
#include "widgets/core/VisualWidget.h"
#include "widgets/core/WidgetHost.h"

// A single widget that fills its box with a colour and records what it is told: registered for
// tests as "test_box" (attributes "color" $AARRGGBB and "handles_mouse").
class TTestBoxWidget : public TSingleWidget {
public:
    struct TMouseCall {
        std::uint32_t Message = 0;
        TPoint Point;
        std::int32_t Buttons = 0;
    };

    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Update(std::int32_t dt) override;
    void Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y) override;
    void AfterUpdate(bool leaving, bool arriving) override;
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;
    bool ProcessKeyboard(std::uint32_t kind, std::uint32_t key, std::uint32_t modifiers) override;
    void LostMouseCapture() override { ++LostMouseCaptureCount; }

    std::uint32_t GetColor() const { return m_color; }
    void SetColor(std::uint32_t argb);
    // Changes the look without raising the visual-change flag: a fault the repaint check must catch.
    void SetColorUnreported(std::uint32_t argb) { m_color = argb; }

    bool HandlesMouse = false;
    std::vector<TMouseCall> MouseCalls;
    std::vector<std::uint32_t> KeyCalls;  // kinds
    std::vector<std::int32_t> Updates;    // dt of each class Update
    int AfterUpdateCount = 0;
    int LostMouseCaptureCount = 0;
    // Run at the end of each Update (a test can add siblings here).
    std::function<void()> OnUpdate;
    // Run at the end of each AfterUpdate.
    std::function<void()> OnAfterUpdate;

private:
    std::uint32_t m_color = 0xFFFFFFFF;
};

// Registers the foundation, engine, function and widget classes and "test_box" into a fresh
// registry; UnregisterAll empties it again.
void RegisterWidgetTestClasses();
void UnregisterWidgetTestClasses();

class TWidgetHarness {
public:
    // A host with a screen of that size (the engine's "ScreenWidth" and "ScreenHeight").
    explicit TWidgetHarness(std::int32_t width = 1024, std::int32_t height = 768);
    ~TWidgetHarness();

    std::shared_ptr<TRecordingEngine> Engine;
    std::shared_ptr<TWidgetHost> Host;
    // The same host as a screen the game can hide, and the game its controls' actions reach.
    std::shared_ptr<TScreenHost> Screen;
    std::shared_ptr<TFakeGame> Game;

    // The root from XML text; false when it did not load (reported through diagnostics).
    bool Load(const std::string& xml);
    IWidgetPtr Root() const { return Host->GetRoot(); }
    // A widget by path from the root.
    IWidgetPtr Widget(const std::string& path) const { return Host->GetWidget(path); }
    template <class T>
    std::shared_ptr<T> WidgetAs(const std::string& path) const
    {
        return Supports<T>(Widget(path));
    }

    // One frame of dt milliseconds; the areas reported in it (also kept in FrameLog).
    std::vector<TRect> Frame(std::int32_t dt = 0);
    void Frames(int count, std::int32_t dt);
    std::vector<std::vector<TRect>> FrameLog;

    // After every frame, compare the picture drawn only inside the reported areas with the
    // whole tree drawn afresh; a difference fails the test with the first pixel that differs.
    void SetRepaintCheck(bool value) { m_repaintCheck = value; }
    // Widgets whose screen bound the check leaves out: a change they make without reporting it
    // is how they are meant to work.
    void SetRepaintExemptions(std::vector<IWidgetPtr> widgets) { m_repaintExempt = std::move(widgets); }
    // The check itself, for frames run by other means; false (with a test failure) on a difference.
    bool CheckRepaint(const std::vector<TRect>& rects);

    // Mouse input at screen points; the engine's cursor follows.
    bool Press(TPoint point, TMouseButton button = mbLeft);
    bool Release(TPoint point, TMouseButton button = mbLeft);
    bool Click(TPoint point, TMouseButton button = mbLeft);
    bool Move(TPoint point, std::int32_t held = MB_None);
    // Press at `from`, moves in `steps` to `to` with the left button held, release.
    bool Drag(TPoint from, TPoint to, int steps = 4);
    // Keyboard calls: down (kind 1), up (2), character (3).
    bool KeyDown(std::uint32_t key, std::uint32_t modifiers = 0);
    bool KeyUp(std::uint32_t key, std::uint32_t modifiers = 0);
    bool Char(std::uint32_t character, std::uint32_t modifiers = 0);

    // The screen pixel as AARRGGBB.
    std::uint32_t Pixel(std::int32_t x, std::int32_t y) const;

private:
    // The first pixel where the frame's picture differs from a fresh whole draw outside the
    // exempt widgets; false when there is none.
    bool FindRepaintDifference(TPoint& at, std::uint32_t& drawn, std::uint32_t& want);

    bool m_repaintCheck = false;
    std::vector<IWidgetPtr> m_repaintExempt;
};

// A test fixture with a fresh registry and a harness.
class TWidgetTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<TWidgetHarness> H;
};

// Two colours (AARRGGBB) that agree within a step of blending (2) in every channel.
::testing::AssertionResult ColorsNear(std::uint32_t got, std::uint32_t want);

// Text of a rectangle list for failure messages: "(l,t,r,b) ...".
std::string RectsText(const std::vector<TRect>& rects);
