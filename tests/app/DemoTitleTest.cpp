// The demo title on the real engine and game, headless: the staged data up to the main screen,
// the main screen's buttons, the gallery as a screen and the high scores.
#include <gtest/gtest.h>

#include "app/DemoGalleryScreen.h"
#include "foundation/core/Diagnostics.h"
#include "platform/KeyCodes.h"
#include "tests/app/DemoHarness.h"
#include "widgets/HighScoresInterfaces.h"

namespace {

class DemoTitle : public testing::Test {
protected:
    void SetUp() override
    {
        if (!TDemoRun::DataStaged())
            GTEST_SKIP() << "no demo data staged in " VELMORA_APP_FOLDER;
        Run = std::make_unique<TDemoRun>(m_prefs.Path());
        ASSERT_TRUE(Run->Start());
        ASSERT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Main"; }));
        // The main screen's fade and its guard against early clicks.
        Run->Frames(30);
    }
    void TearDown() override { Run.reset(); }

    TTempDir m_prefs;
    std::unique_ptr<TDemoRun> Run;
};

TEST_F(DemoTitle, EachMainScreenButtonOpensItsScreenAndItsButtonComesBack)
{
    struct TCase {
        const char* button;
        const char* screen;
        const char* back;
    };
    const TCase cases[] = {
        {"button_options", "GS_Options", "button_close"},
        {"button_highscores", "GS_HighScores", "button_close"},
        {"button_gallery", "GS_Gallery", "back"},
    };
    Diagnostics::TCapture capture;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.button);
        Run->ClickWidget(c.button);
        EXPECT_EQ(Run->Top(), c.screen);
        Run->Frames(30);
        Run->ClickWidget(c.back);
        EXPECT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Main"; }, 50));
        Run->Frames(15);
    }
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

TEST_F(DemoTitle, TheGalleryScreenTurnsItsPagesByButtonsAndKeys)
{
    Run->ClickWidget("button_gallery");
    ASSERT_EQ(Run->Top(), "GS_Gallery");
    Run->Frames(30);
    auto gallery = std::dynamic_pointer_cast<TDemoGalleryScreen>(Run->Screen("GS_Gallery"));
    ASSERT_TRUE(gallery);
    ASSERT_GT(gallery->GetPageCount(), 2);
    const auto visiblePages = [&] {
        std::vector<int> shown;
        for (int i = 0; i < gallery->GetPageCount(); ++i)
            if (gallery->GalleryWidget("pages")->GetWidgets()->GetItemsI(i)->GetVisible())
                shown.push_back(i);
        return shown;
    };
    EXPECT_EQ(visiblePages(), std::vector<int>{0});

    Run->ClickWidget("gallery/nav/next");
    EXPECT_EQ(gallery->GetPage(), 1);
    EXPECT_EQ(VarToStr(gallery->GalleryWidget("nav/event_line")->GetPropertyValue("text")), "next (1)");
    Run->Frames(20);
    EXPECT_EQ(visiblePages(), std::vector<int>{1});
    Run->ClickWidget("gallery/nav/prev");
    Run->Frames(20);
    EXPECT_EQ(gallery->GetPage(), 0);
    Run->Key(KEY_Left);
    EXPECT_EQ(gallery->GetPage(), gallery->GetPageCount() - 1) << "turning wraps round";
    Run->Key(KEY_Right);
    Run->Key(KEY_Right);
    EXPECT_EQ(gallery->GetPage(), 1);

    // What the widget file cannot hold was handed over when the screen was initialised.
    EXPECT_NE(gallery->GalleryWidget("pages/page_decorators/factory/made/sparkle_1"), nullptr);
    EXPECT_GT(gallery->GalleryWidget("pages/page_input/list_box/list")->GetWidgets()->GetCount(), 0);

    // The burst cell's text acts on a press.
    const auto pageName = [&] { return gallery->GalleryWidget("pages")->GetWidgets()->GetItemsI(gallery->GetPage())->GetName(); };
    for (int i = 0; i < gallery->GetPageCount() && pageName() != "page_particles"; ++i)
        Run->Key(KEY_Right);
    ASSERT_EQ(pageName(), "page_particles");
    Run->Frames(20);
    const IWidgetPtr burst = gallery->GalleryWidget("pages/page_particles/particles_burst/burst");
    const std::int32_t before = burst->GetPropertyValue("count").AsInteger();
    Run->ClickWidget("gallery/pages/page_particles/particles_burst/button");
    EXPECT_GT(burst->GetPropertyValue("count").AsInteger(), before);

    // Back to the main screen, whose music plays again.
    Run->ClickWidget("back");
    EXPECT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Main"; }, 50));
}

TEST_F(DemoTitle, TheHighScoresScreenShowsTheGamesFirstTable)
{
    Run->ClickWidget("button_highscores");
    ASSERT_EQ(Run->Top(), "GS_HighScores");
    const IWidgetPtr grid = Run->Widget("GS_HighScores", "grid");
    ASSERT_TRUE(grid);
    const auto shown = VarSupports<IRecordTable>(grid->GetPropertyValue("recordtable"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown, Run->Game()->GetHighScores()->GetRecordTables()->GetItems(TVariant("0")));
    EXPECT_GE(shown->GetRecords()->GetCount(), 2);
}

}  // namespace
