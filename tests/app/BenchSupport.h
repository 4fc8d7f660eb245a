// The running demo's mini-game bench, headless: a fixture that starts the demo over a temporary
// preferences folder and checks a hosted game's end as the bench and the play screen see it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Random.h"
#include "tests/app/DemoRunTest.h"
#include "tests/app/SolvedLine.h"

class TBenchTest : public TDemoRunTest {
protected:
    void TearDown() override
    {
        Run.reset();
        SetGlobalRandom(nullptr);
    }
    std::shared_ptr<TDemoMiniGameBench> Bench() const
    {
        return std::dynamic_pointer_cast<TDemoMiniGameBench>(Run->Screen("GS_MiniGameBench"));
    }
    // The demo started and its main screen shown.
    testing::AssertionResult StartToMain()
    {
        if (!Run->Start())
            return testing::AssertionFailure() << "the demo did not start";
        if (!Run->FramesUntil([&] { return Run->Top() == "GS_Main"; }))
            return testing::AssertionFailure() << "no main screen, top is " << Run->Top();
        Run->Frames(30);
        return testing::AssertionSuccess();
    }
    // Whether the bench's widget exists and is shown.
    bool Shown(const std::string& path) const
    {
        IWidgetPtr widget = Run->Widget("GS_MiniGameBench", path);
        return widget && widget->GetVisible();
    }
    // The hosted game's start text clicked as a player begins the game; false when none shows.
    bool BeginGame()
    {
        auto bench = Bench();
        const IWidgetPtr text = bench ? bench->StartText() : nullptr;
        if (!text)
            return false;
        Run->ClickWidget(text->GetName());
        Run->Frames(2);
        return !bench->StartText();
    }
    // "button_restart" clicked and the new game begun.
    void Restart()
    {
        Run->ClickWidget("button_restart");
        Run->Frames(2);
        BeginGame();
    }
    // From the main screen onto the bench with a seeded source, the pages turned by "Next" until
    // the button shows, then the game of that button made and, unless `begin` is false, begun by a
    // click on its start text.
    testing::AssertionResult EnterBenchOn(const std::string& button, bool begin = true)
    {
        SetGlobalRandom(std::make_shared<TRandom>(20261215u));
        Run->ClickWidget("button_bench");
        if (Run->Top() != "GS_MiniGameBench")
            return testing::AssertionFailure() << "no bench, top is " << Run->Top();
        Run->Frames(30);
        for (int turns = 0; turns < 32 && !Shown(button) && Shown("button_page_next"); ++turns) {
            Run->ClickWidget("button_page_next");
            Run->Frames(2);
        }
        if (!Shown(button))
            return testing::AssertionFailure() << "the button " << button << " is on no page";
        Run->ClickWidget(button);
        Run->Frames(2);
        if (begin && Bench() && Bench()->StartText() && !BeginGame())
            return testing::AssertionFailure() << "the start text of " << button << " stayed after a click on it";
        return testing::AssertionSuccess();
    }
    // Skipped while playing: the bench playing with its skip button shown, then the game ended as skipped.
    void SkipWhilePlaying()
    {
        auto bench = Bench();
        ASSERT_TRUE(bench);
        EXPECT_EQ(bench->Status(), TBenchStatus::bs_Playing);
        ASSERT_TRUE(Run->Widget("GS_MiniGameBench", "button_skip")->GetVisible());
        Run->ClickWidget("button_skip");
        Run->Frames(40);
        ExpectEnded(TBenchStatus::bs_Skipped);
    }
    // The game ended as the bench and the play screen see it: won, no skip asked, one "win" child
    // whose line says solved (the game's own won line, a language reference) or skipped, the skip button
    // hidden and the status line of that end shown.
    void ExpectEnded(TBenchStatus status, const std::string& wonLine = "%bench_solved%")
    {
        auto bench = Bench();
        ASSERT_TRUE(bench);
        IWidgetPtr game = bench->HostedGame();
        ASSERT_TRUE(game);
        EXPECT_EQ(bench->Status(), status);
        EXPECT_TRUE(game->GetPropertyValue("win").AsBoolean());
        EXPECT_FALSE(game->GetPropertyValue("need_skip").AsBoolean());
        int wins = 0;
        for (int i = 0; i < game->GetWidgets()->GetCount(); ++i)
            wins += game->GetWidgets()->GetItemsI(i)->GetName() == "win";
        EXPECT_EQ(wins, 1);
        EXPECT_EQ(SolvedLineText(game),
                  ML_ExpandString(status == TBenchStatus::bs_Won ? wonLine : "%bench_skipped%"));
        EXPECT_FALSE(Run->Widget("GS_MiniGameBench", "button_skip")->GetVisible());
        const char* line = status == TBenchStatus::bs_Won ? "status_won" : "status_skipped";
        EXPECT_TRUE(Run->Widget("GS_MiniGameBench", line)->GetVisible()) << line;
    }

};
