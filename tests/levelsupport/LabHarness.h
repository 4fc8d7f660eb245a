// The level lab (never shipped) as the play screen's stand-in for tests of level code: created by its
// registered name from its screen file beside it (tests/levelsupport/GS_Lab.xml, with the
// shared fade read as the program reads it) or from a "gamescreen" element's text, initialised
// with a recording game over a recording engine, and run frame by frame through the screen's
// Update and AfterUpdate.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "model/LevelInterfaces.h"
#include "tests/levelsupport/DemoLevelLab.h"
#include "tests/levelsupport/StrictRandom.h"
#include "tests/widgetsupport/FakeGame.h"
#include "tests/widgetsupport/RecordingEngine.h"

class TEnvVar;
class TGame;

// The lab's screen file in the source tree.
std::string LabScreenFile();
// The lab's class registered as "DemoLevelLab" (again after the registries were reset).
void RegisterLabClass();
// The lab added to a running game's screens as "GS_Lab" from its screen file, initialised with the
// game (its class registered first); the one there when the game has it already; nothing (with
// the cause in a test failure) when it cannot be made.
std::shared_ptr<TDemoLevelLab> AddLabScreen(const std::shared_ptr<TGame>& game);

class TLabHarness {
public:
    // A fresh class registry with the widget test classes, the effects, the framework and the
    // demo's screens; a recording engine and a game over it.
    TLabHarness();
    ~TLabHarness();
    TLabHarness(const TLabHarness&) = delete;
    TLabHarness& operator=(const TLabHarness&) = delete;

    // The lab from tests/levelsupport/GS_Lab.xml; false (with the cause in a test failure) when it
    // does not load.
    bool LoadFile();
    // The lab from a "gamescreen" element's text; its "type" is not read.
    bool LoadXml(const std::string& xml);

    // Shows the lab and runs frames until its show effect has ended.
    void Show(const IParamCollectionPtr& params = nullptr);
    // One frame of `ms` milliseconds: the lab's Update, then its AfterUpdate.
    void Frame(std::int32_t ms = 20);
    void Frames(int count, std::int32_t ms = 20);

    // The lab as the managers find it: through its window.
    IGameManagersOwnerPtr Owner() const;
    IWidgetPtr Widget(const std::string& path) const { return Lab ? Lab->GetWidget(path) : nullptr; }

    std::shared_ptr<TRecordingEngine> Engine;
    std::shared_ptr<TFakeGame> Game;
    std::shared_ptr<TDemoLevelLab> Lab;

private:
    bool Adopt(const IHierStoragePtr& storage, const std::string& source);

    std::unique_ptr<TEnvVar> m_data;
};

// A fixture holding a harness; a strict random source installed through StrictRandom() is
// removed again at the end of the test.
class TLabTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::shared_ptr<TStrictRandom> StrictRandom() { return TStrictRandom::Install(); }

    std::unique_ptr<TLabHarness> H;
};
