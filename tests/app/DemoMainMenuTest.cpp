// The demo's main menu on the real engine and game, headless: the first run on a fresh preferences
// folder asks for a name that cannot be cancelled and then for a play mode, greets the new player and
// keeps the mode in "users.dat"; a later run greets the player it finds; the start button leads
// through the play screen to the diary's stand-in and back to the menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/TitleConstants.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"
#include "foundation/storage/XMLStorage.h"
#include "framework/PreferenceFiles.h"
#include "framework/UserProfile.h"
#include "platform/KeyCodes.h"
#include "tests/app/DemoHarness.h"

namespace {

class DemoMainMenu : public testing::Test {
protected:
    void SetUp() override
    {
        if (!TDemoRun::DataStaged())
            GTEST_SKIP() << "no demo data staged in " VELMORA_APP_FOLDER;
    }
    // The screen is on top, in its normal state and past its click guard.
    bool SettledOn(TDemoRun& run, const std::string& name) { return run.SettleOn(name); }
    static std::string Greeting(TDemoRun& run)
    {
        const IWidgetPtr message = run.Widget("GS_Main", "welcome_message");
        return message ? VarToStr(message->GetPropertyValue("text_utf8")) : "(no greeting)";
    }
    // The players "users.dat" of the folder holds, read back deciphered.
    std::shared_ptr<TUserProfileCollection> StoredPlayers()
    {
        auto profiles = TAbstractObject::Create<TUserProfileCollection>();
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_prefs.Path())) {
            if (entry.path().filename() != "users.dat")
                continue;
            std::ifstream file(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << file.rdbuf();
            if (const IHierStoragePtr root = PreferenceFiles::ParseDocument(
                    PreferenceFiles::Decipher(text.str(), std::string(VL2_UserProfilesKey)), "users.dat"))
                profiles->Load(root);
        }
        return profiles;
    }
    static std::int32_t PlayMode(const IUserProfilePtr& player)
    {
        if (!player || player->GetCustomData().empty())
            return -1;
        return EngineGeneralClasses::GetIntAttr(XMLStorage::CreateStorageFromUTF8(player->GetCustomData()), "play_mode",
                                                -1);
    }

    TTempDir m_prefs;
};

TEST_F(DemoMainMenu, TheFirstRunAsksForANameThatCannotBeCancelledThenForAModeAndGreetsTheNewPlayer)
{
    Diagnostics::TCapture capture;
    {
        TDemoRun run(m_prefs.Path(), "en", VELMORA_APP_FOLDER, TDemoPrefs::AsItIs);
        ASSERT_TRUE(run.Start());
        ASSERT_TRUE(SettledOn(run, "GS_NewUser"));
        EXPECT_EQ(run.Screen("GS_Main"), run.Game()->GetStack()->GetItems(TVariant(std::int32_t{0})))
            << "the name is asked over the main menu";
        EXPECT_FALSE(run.Widget("GS_NewUser", "button_cancel")->GetEnabled());
        run.Key(KEY_Escape);
        run.Frames(20);
        EXPECT_EQ(run.Top(), "GS_NewUser") << "Escape does not cancel";
        for (const char c : std::string("Zoe"))
            run.Key(static_cast<std::uint32_t>(c));
        run.Key(KEY_Return);

        ASSERT_TRUE(SettledOn(run, "GS_Dificult"));
        EXPECT_TRUE(run.Widget("GS_Dificult", "set_play_mode_timed")->GetEnabled());
        EXPECT_FALSE(run.Widget("GS_Dificult", "set_play_mode_untimed")->GetEnabled()) << "untimed at first";
        run.ClickWidget("set_play_mode_timed");
        EXPECT_FALSE(run.Widget("GS_Dificult", "set_play_mode_timed")->GetEnabled());
        run.ClickWidget("button_ok");

        ASSERT_TRUE(SettledOn(run, "GS_Main"));
        EXPECT_EQ(Greeting(run), "Welcome, Zoe!");
        const auto players = StoredPlayers();
        ASSERT_TRUE(players->GetCurrentUserProfile());
        EXPECT_EQ(players->GetCurrentUserProfile()->GetName(), "Zoe");
        EXPECT_EQ(PlayMode(players->GetCurrentUserProfile()), 0) << "timed, as chosen";
    }
    // The next run finds the player and asks nothing.
    TDemoRun run(m_prefs.Path(), "de", VELMORA_APP_FOLDER, TDemoPrefs::AsItIs);
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(SettledOn(run, "GS_Main"));
    EXPECT_EQ(Greeting(run), "Willkommen, Zoe!");
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

TEST_F(DemoMainMenu, ARunStartsFromOnePlayerAndTheMenuGreetsIt)
{
    Diagnostics::TCapture capture;
    TDemoRun run(m_prefs.Path());
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(SettledOn(run, "GS_Main"));
    EXPECT_EQ(Greeting(run), std::string("Welcome, ") + DemoRunPlayer + "!");
    EXPECT_EQ(PlayMode(run.Game()->GetUserProfiles()->GetCurrentUserProfile()), 1) << "untimed";
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

TEST_F(DemoMainMenu, TheStartButtonOpensThePlayScreenAndTheDiaryWhoseButtonLeadsBackToTheMenu)
{
    TDemoRun run(m_prefs.Path());
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(SettledOn(run, "GS_Main"));
    if (!run.Screen("GS_Game"))
        GTEST_SKIP() << "the game file has no play screen \"GS_Game\" yet";
    Diagnostics::TCapture capture;
    run.ClickWidget("button_start");
    ASSERT_TRUE(SettledOn(run, "GS_Diary"));
    EXPECT_EQ(run.Game()->GetStack()->GetCount(), 3) << "the diary over the play screen over the menu";
    EXPECT_TRUE(run.Game()->GetStack()->GetItems(TVariant("GS_Game")));
    run.ClickWidget("button_back");
    ASSERT_TRUE(SettledOn(run, "GS_Main"));
    EXPECT_EQ(run.Game()->GetStack()->GetCount(), 1);
    // A second round goes the same way.
    run.ClickWidget("button_start");
    ASSERT_TRUE(SettledOn(run, "GS_Diary"));
    run.ClickWidget("button_back");
    ASSERT_TRUE(SettledOn(run, "GS_Main"));
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
