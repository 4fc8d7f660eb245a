// The fixture of the tests that run the demo: a fresh preferences folder and a TDemoRun over it,
// skipped when no demo data is staged.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "tests/app/DemoHarness.h"

class TDemoRunTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!TDemoRun::DataStaged())
            GTEST_SKIP() << "no demo data staged in " VELMORA_APP_FOLDER;
        Run = std::make_unique<TDemoRun>(m_prefs.Path());
    }
    void TearDown() override { Run.reset(); }

    TTempDir m_prefs;
    std::unique_ptr<TDemoRun> Run;
};
