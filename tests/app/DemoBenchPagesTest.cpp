// The bench's pages of game buttons: the buttons stand on the list's slots in list order, a page
// at a time, and "Next" and "Previous" turn the pages. Run on a copy of the staged demo whose bench
// has four slots, so that its games fill several pages.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/DemoMiniGameBench.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/text/Strings.h"
#include "tests/app/BenchSupport.h"

namespace {

class DemoBenchPages : public TBenchTest {
protected:
    void SetUp() override
    {
        TBenchTest::SetUp();
        if (IsSkipped())
            return;
        Run.reset();
        const std::string app = m_app.File("app");
        std::filesystem::copy(VELMORA_APP_FOLDER, app, std::filesystem::copy_options::recursive);
        const std::string file = app + "/data/screens/GS_MiniGameBench.xml";
        std::string screen = ReadTestFile(file);
        const std::size_t at = screen.find("slots=\"");
        ASSERT_NE(at, std::string::npos);
        screen.replace(at, screen.find('"', at + 7) + 1 - at, "slots=\"24,96;24,344;24,416;24,488\"");
        ASSERT_TRUE(WriteTestFile(file, screen));
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), "en", app);
    }
    void TurnPage(const char* button)
    {
        Run->ClickWidget(button);
        Run->Frames(2);
    }

    TTempDir m_app;
};

TEST_F(DemoBenchPages, NextReachesAGameOnTheSecondPageWhoseButtonOpensIt)
{
    Diagnostics::TCapture capture;
    ASSERT_TRUE(StartToMain());
    Run->ClickWidget("button_bench");
    Run->Frames(30);
    auto bench = Bench();
    ASSERT_TRUE(bench);
    const auto& entries = bench->Entries();
    ASSERT_GE(entries.size(), 9u) << "three pages of four slots";
    EXPECT_EQ(bench->PageCount(), static_cast<int>((entries.size() + 3) / 4));

    // The first page: the first four games, only "Next" to turn.
    EXPECT_EQ(bench->Page(), 0);
    EXPECT_TRUE(Shown(entries[0].Button));
    EXPECT_TRUE(Shown(entries[3].Button));
    EXPECT_FALSE(Shown(entries[4].Button));
    EXPECT_FALSE(Shown("button_page_previous"));
    EXPECT_TRUE(Shown("button_page_next"));

    // The second page: the fifth game on the first slot, the sixth on the second.
    TurnPage("button_page_next");
    EXPECT_EQ(bench->Page(), 1);
    EXPECT_FALSE(Shown(entries[0].Button));
    EXPECT_TRUE(Shown(entries[4].Button));
    EXPECT_TRUE(Shown("button_page_previous"));
    // The page buttons say they turn pages: neither reads as the screen's own "Back".
    const auto caption = [&](const std::string& button) {
        return ML_ExpandString(VarToStr(Run->Widget("GS_MiniGameBench", button + "/caption")->GetPropertyValue("text")));
    };
    EXPECT_EQ(caption("button_page_previous"), "Previous page");
    EXPECT_EQ(caption("button_page_next"), "Next page");
    EXPECT_EQ(caption("button_back"), "Back");
    IWidgetPtr sixth = Run->Widget("GS_MiniGameBench", entries[5].Button);
    ASSERT_TRUE(sixth);
    EXPECT_EQ(sixth->GetAnchorLeft(), 24);
    EXPECT_EQ(sixth->GetAnchorTop(), 344);
    Run->ClickWidget(entries[5].Button);
    Run->Frames(2);
    IWidgetPtr game = bench->HostedGame();
    ASSERT_TRUE(game);
    const IWidget& made = *game;
    EXPECT_TRUE(SameText(GeneralClasses::GetClassName(typeid(made)), entries[5].Template))
        << GeneralClasses::GetClassName(typeid(made));
    EXPECT_EQ(bench->Status(), TBenchStatus::bs_Playing);

    // The last page offers no "Next"; "Previous" leads back to the first.
    while (Shown("button_page_next"))
        TurnPage("button_page_next");
    EXPECT_EQ(bench->Page(), bench->PageCount() - 1);
    EXPECT_TRUE(Shown(entries.back().Button));
    for (int page = bench->Page(); page > 0; --page)
        TurnPage("button_page_previous");
    EXPECT_EQ(bench->Page(), 0);
    EXPECT_TRUE(Shown(entries[0].Button));
    EXPECT_FALSE(Shown("button_page_previous"));
    // Turning pages leaves the hosted game alone.
    EXPECT_EQ(bench->HostedGame(), game);
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// A slot that is no left,top pair is skipped with a warning naming the screen; without slots
// every game is on one page.
TEST(MiniGameBenchSlots, MalformedSlotsAreSkippedWithAWarning)
{
    const auto load = [](const std::string& slots) {
        auto bench = TAbstractObject::Create<TDemoMiniGameBench>();
        EngineGeneralClasses::LoadItemFromStorage(
            bench, XMLStorage::CreateStorageFromUTF8("<gamescreen type=\"DemoMiniGameBench\" name=\"GS_Bench\"><minigames " +
                                                     slots +
                                                     "><minigame button=\"b1\" template=\"t1\"/>"
                                                     "<minigame button=\"b2\" template=\"t2\"/>"
                                                     "<minigame button=\"b3\" template=\"t3\"/></minigames></gamescreen>"));
        return bench;
    };
    Diagnostics::TCapture capture;
    EXPECT_EQ(load("slots=\"24,96;;wide,1;5; 30 , 40 \"")->PageCount(), 2);
    EXPECT_EQ(capture.Count(), 2) << capture.Text();
    EXPECT_NE(capture.Text().find("GS_Bench"), std::string::npos) << capture.Text();
    EXPECT_NE(capture.Text().find("\"wide,1\""), std::string::npos) << capture.Text();
    EXPECT_EQ(load("")->PageCount(), 1);
    EXPECT_EQ(capture.Count(), 2) << capture.Text();
}

}  // namespace
