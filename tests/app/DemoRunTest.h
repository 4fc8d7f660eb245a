// The fixture of the tests that run the demo: a fresh preferences folder and a TDemoRun over it,
// skipped when no demo data is staged.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/GameInterfaces.h"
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

    // That screen settled (`TDemoRun::Settled`) and twenty frames more, past its black screen's
    // fade; false when it never settles.
    bool SettledPastFade(const std::string& name, int limit = 500)
    {
        const bool reached = Run->FramesUntil([&] { return Run->Settled(name); }, limit);
        Run->Frames(20);
        return reached;
    }
    // The player of that name made when new, made current and saved.
    void MakeCurrentPlayer(const std::string& name)
    {
        const IUserProfileCollectionPtr profiles = Run->Game()->GetUserProfiles();
        if (!profiles->GetItems(TVariant(name)))
            profiles->AddProfile(name);
        profiles->SetCurrentUserProfile(name);
        ASSERT_TRUE(profiles->SaveUserProfiles(Run->Engine()));
    }

    TTempDir m_prefs;
    std::unique_ptr<TDemoRun> Run;
};
