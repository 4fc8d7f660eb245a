// The diary on the demo: shown with "show_diary" = 1 as the play screen shows it, a new player's
// story seeded from the demo story, published and saved into "users.dat"; the tabs switch, the
// pictures of the groups it unloads come back, its button leads back, and a quit keeps the story.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/TitleConstants.h"
#include "diary/Velmora2GameScreenDiary.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/files/Cipher.h"
#include "framework/GameInterfaces.h"
#include "model/SceneInterfaces.h"
#include "tests/app/DemoRunTest.h"
#include "tests/levelsupport/DemoLevelLab.h"
#include "tests/levelsupport/LabHarness.h"

namespace {

// The players' file of the preferences folder, deciphered; empty when it is missing.
std::string DiaryUsersFile(const std::string& folder)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().filename() != "users.dat")
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return TCipher_Xtea(std::string(VL2_UserProfilesKey)).CodeString(text.str(), paDecode, SF_Hex);
    }
    return {};
}

class DemoDiary : public TDemoRunTest {
protected:
    // The demo started and settled on its main menu with "Ann" as the current player.
    void StartOnMain()
    {
        Run.reset();
        Run = std::make_unique<TDemoRun>(m_prefs.Path());
        ASSERT_TRUE(Run->Start());
        ASSERT_TRUE(Settled("GS_Main"));
        MakeCurrentPlayer("Ann");
    }
    bool Settled(const std::string& name) { return SettledPastFade(name); }
    // The diary shown as the play screen shows it after the main menu's start button.
    void ShowDiary()
    {
        auto params = TAbstractObject::Create<TParamCollection>();
        params->Replace("show_diary", TVariant(std::int8_t{1}));
        params->Replace("tab", TVariant(std::int8_t{-1}));
        params->Replace("debug_mode", TVariant(std::int8_t{0}));
        ASSERT_TRUE(Run->Game()->Show("GS_Diary", params));
        ASSERT_TRUE(Settled("GS_Diary"));
    }
    std::shared_ptr<TVelmora2GameScreenDiary> Diary()
    {
        return std::dynamic_pointer_cast<TVelmora2GameScreenDiary>(Run->Screen("GS_Diary"));
    }
    // The test lab (added to the running game) shown over the main menu holds the story data the
    // diary published; back to the menu.
    void ExpectLabHolds(const IUserGameDataPtr& data)
    {
        ASSERT_TRUE(AddLabScreen(Run->Game()));
        ASSERT_TRUE(Run->Game()->Show("GS_Lab", nullptr));
        ASSERT_TRUE(Settled("GS_Lab"));
        const auto lab = std::dynamic_pointer_cast<TDemoLevelLab>(Run->Screen("GS_Lab"));
        ASSERT_TRUE(lab);
        EXPECT_EQ(lab->GetUserGameData(), data) << "the lab takes the diary's story data";
        Run->ClickWidget("button_back");
        ASSERT_TRUE(Settled("GS_Main"));
    }
    bool Visible(const std::string& path)
    {
        const IWidgetPtr widget = Run->Widget("GS_Diary", path);
        return widget && widget->GetVisible();
    }

};

TEST_F(DemoDiary, TheDiarySeedsPublishesAndSavesTheStorySwitchesTabsAndKeepsTheStoryAcrossAQuit)
{
    StartOnMain();
    ASSERT_FALSE(HasFatalFailure());
    Diagnostics::TCapture capture;
    ShowDiary();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Diary());
    const IUserGameDataPtr data = Diary()->GetUserGameData();
    ASSERT_TRUE(data);
    EXPECT_EQ(VarSupports<IUserGameData>(Run->Game()->GetParam("user_game_data")), data);
    EXPECT_EQ(data->GetUserName(), "Ann");
    ASSERT_TRUE(data->GetCurrentCase());
    EXPECT_EQ(data->GetCurrentCase()->GetName(), "first_case");
    EXPECT_EQ(VarToStr(data->GetCurrentCase()->GetParam("currentstage")), "stage_one");
    EXPECT_NE(DiaryUsersFile(m_prefs.Path()).find("currentcase"), std::string::npos) << "the seeded story saved";

    // The pictures of the unloaded groups come back when drawn, once the black screen has gone.
    EXPECT_FALSE(Visible("black_screen"));
    EXPECT_TRUE(Visible("page_tasks"));
    EXPECT_EQ(Run->PictureMismatches("img_diary_paper", TPoint{112, 108}, TPoint{800, 20}), 0) << "its strip above the title";
    EXPECT_EQ(Run->PictureMismatches("img_diary_book", TPoint{728, 176}), 0);
    EXPECT_FALSE(Visible("tab_buttons/button_journal")) << "no notes yet";

    // A note, and back through the diary's button: shown again, the story is written back and
    // read, and the journal's tab shows.
    data->AddJournalNote("first note");
    Run->ClickWidget("button_back");
    ASSERT_TRUE(Settled("GS_Main"));
    ExpectLabHolds(data);
    ASSERT_FALSE(HasFatalFailure());
    ShowDiary();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(Diary()->GetUserGameData(), data);
    EXPECT_EQ(Diary()->GetUserGameData()->GetJournalNotes(), ";first note");
    ASSERT_TRUE(Visible("tab_buttons/button_journal"));
    Run->ClickWidget("tab_buttons/button_journal");
    Run->Frames(2);
    // The demo's journal is a plain group until there is a journal page: the tab hides the tasks.
    EXPECT_EQ(Diary()->GetCurrentTab(), dp_journal);
    EXPECT_FALSE(Visible("page_tasks"));
    Run->ClickWidget("tab_buttons/button_tasks");
    Run->Frames(2);
    EXPECT_EQ(Diary()->GetCurrentTab(), dp_tasks);
    EXPECT_TRUE(Visible("page_tasks"));
    EXPECT_FALSE(Visible("page_journal"));
    Run->ClickWidget("button_back");
    ASSERT_TRUE(Settled("GS_Main"));
    ExpectLabHolds(Diary()->GetUserGameData());
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(capture.Count(), 0) << capture.Text();

    // A quit writes the story back; the next start reads it.
    Diary()->GetUserGameData()->AddJournalNote("at quit");
    Run.reset();
    EXPECT_NE(DiaryUsersFile(m_prefs.Path()).find(";first note;at quit"), std::string::npos);
    StartOnMain();
    ASSERT_FALSE(HasFatalFailure());
    ShowDiary();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Diary()->GetUserGameData()->GetJournalNotes(), ";first note;at quit");
    EXPECT_EQ(Diary()->GetUserGameData()->GetCurrentCase()->GetName(), "first_case");
}

// The loop of levels from the main menu: its start button shows the play screen, which shows the
// diary over itself; the diary's button leads back to the menu. Skipped while the demo's main menu
// has no start button or there is no play screen.
TEST_F(DemoDiary, TheMainMenusStartButtonOpensTheDiaryOverThePlayScreenAndItsButtonLeadsBack)
{
    StartOnMain();
    ASSERT_FALSE(HasFatalFailure());
    if (!Run->Widget("GS_Main", "button_start") || !Run->Screen("GS_Game"))
        GTEST_SKIP() << "no start button on the main menu or no play screen yet";
    Run->ClickWidget("button_start");
    ASSERT_TRUE(Settled("GS_Diary"));
    const IUserGameDataPtr data = Diary()->GetUserGameData();
    ASSERT_TRUE(data);
    EXPECT_EQ(VarSupports<IUserGameData>(Run->Game()->GetParam("user_game_data")), data);
    ASSERT_TRUE(data->GetCurrentCase());
    EXPECT_EQ(data->GetCurrentCase()->GetName(), "first_case");
    EXPECT_NE(DiaryUsersFile(m_prefs.Path()).find("currentcase"), std::string::npos);
    EXPECT_TRUE(Visible("page_tasks"));
    Run->ClickWidget("button_back");
    EXPECT_TRUE(Settled("GS_Main"));
}

}  // namespace
