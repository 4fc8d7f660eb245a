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
#include "engine/ResourceInterfaces.h"
#include "engine/Surface.h"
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
    // The first run started, the new player's name typed and entered: the play-mode question stands.
    void NameTheFirstPlayer(TDemoRun& run, const std::string& name)
    {
        ASSERT_TRUE(run.Start());
        ASSERT_TRUE(SettledOn(run, "GS_NewUser"));
        for (const char c : name)
            run.Key(static_cast<std::uint32_t>(c));
        run.Key(KEY_Return);
        ASSERT_TRUE(SettledOn(run, "GS_Dificult"));
    }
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
    // The picture's pixels the mode button's left end does not show (its caption stands right of it).
    static int ModeButtonLooks(TDemoRun& run, const std::string& button, const std::string& picture)
    {
        const IWidgetPtr widget = run.Widget("GS_Dificult", button);
        if (!widget)
            return -1;
        const TPoint centre = WidgetScreenCentre(widget);
        return run.PictureMismatches(picture, TPoint{centre.X - widget->GetWidth() / 2, centre.Y - widget->GetHeight() / 2},
                                     TPoint{48, widget->GetHeight()});
    }
    // The frame's pixels of the band under the menu that differ from the garden behind it.
    static int BandOverGarden(TDemoRun& run, TRect band)
    {
        const IImageResourcePtr garden = Supports<IImageResource>(run.Engine()->GetResource("img_garden"));
        const ISurfacePtr surface = garden ? garden->GetSurface() : nullptr;
        if (!surface)
            return -1;
        int differ = 0;
        for (int y = band.Top; y < band.Bottom; ++y)
            for (int x = band.Left; x < band.Right; ++x) {
                const TRGBQuad want = surface->GetPixel(x, y), got = run.Pixel(x, y);
                differ += std::abs(want.rgbRed - got.rgbRed) > 2 || std::abs(want.rgbGreen - got.rgbGreen) > 2 ||
                          std::abs(want.rgbBlue - got.rgbBlue) > 2;
            }
        return differ;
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
        // The mode in force is drawn chosen, the other as a button to press; neither greyed out.
        run.MoveTo(TPoint{512, 700});
        run.Frames(2);
        EXPECT_EQ(ModeButtonLooks(run, "set_play_mode_untimed", "img_menu_chosen"), 0);
        EXPECT_EQ(ModeButtonLooks(run, "set_play_mode_timed", "img_menu_normal"), 0);
        run.ClickWidget("set_play_mode_timed");
        EXPECT_FALSE(run.Widget("GS_Dificult", "set_play_mode_timed")->GetEnabled());
        run.MoveTo(TPoint{512, 700});
        run.Frames(2);
        EXPECT_EQ(ModeButtonLooks(run, "set_play_mode_timed", "img_menu_chosen"), 0);
        EXPECT_EQ(ModeButtonLooks(run, "set_play_mode_untimed", "img_menu_normal"), 0);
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
    // The menu works at once: past the title's intro no line under it asks for a click.
    run.MoveTo(TPoint{8, 8});
    run.Frames(100);
    EXPECT_EQ(BandOverGarden(run, TRect{112, 682, 912, 722}), 0);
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

// A new player made as the first run makes one opens the map from the menu: it names the case and
// stage, shows the stage's tasks and its start button plays the first of them.
TEST_F(DemoMainMenu, ANewPlayersMapShowsTheFirstStageAndPlaysIt)
{
    TDemoRun run(m_prefs.Path(), "en", VELMORA_APP_FOLDER, TDemoPrefs::AsItIs);
    ASSERT_NO_FATAL_FAILURE(NameTheFirstPlayer(run, "Zoe"));
    run.ClickWidget("button_ok");
    ASSERT_TRUE(SettledOn(run, "GS_Main"));
    run.ClickWidget("button_map");
    ASSERT_TRUE(SettledOn(run, "GS_SelectTask"));
    run.Frames(20);
    const IWidgetPtr caption = run.Widget("GS_SelectTask", "current_level_caption");
    ASSERT_TRUE(caption);
    EXPECT_NE(VarToStr(caption->GetPropertyValue("text_utf8")), "");
    const IWidgetPtr labels = run.Widget("GS_SelectTask", "labels_group");
    ASSERT_TRUE(labels);
    EXPECT_GE(labels->GetWidgets()->GetCount(), 3);
    EXPECT_TRUE(run.Widget("GS_SelectTask", "labels_group/label_shapes_timed"));
    run.ClickWidget("button_start");
    EXPECT_TRUE(run.FramesUntil([&] { return run.Top() == "GS_Game"; }, 1500)) << run.Top();
}

// A first player who cancels the play-mode question (its Cancel stays, as the name dialog's answer
// carries no "Necessary") stands on the menu without a profile. The players' screen, the options and
// the quit question, each left by its Cancel or Close, bring the menu back as it was; Play and the Map
// each open the name dialog over the menu, which cannot be cancelled, every time until a player is
// made; then the Map opens on the new player's story.
TEST_F(DemoMainMenu, WithoutAPlayerPlayAndTheMapAskForANameFirst)
{
    Diagnostics::TCapture capture;
    TDemoRun run(m_prefs.Path(), "en", VELMORA_APP_FOLDER, TDemoPrefs::AsItIs);
    ASSERT_NO_FATAL_FAILURE(NameTheFirstPlayer(run, "Zoe"));
    EXPECT_TRUE(run.Widget("GS_Dificult", "button_cancel")->GetEnabled());
    run.ClickWidget("button_cancel");
    ASSERT_TRUE(SettledOn(run, "GS_Main"));
    ASSERT_FALSE(run.Game()->GetUserProfiles()->GetCurrentUserProfile());

    const struct {
        const char* button;
        const char* screen;
        const char* back;
    } dialogs[] = {{"button_players", "GS_Users", "button_cancel"},
                   {"button_options", "GS_Options", "button_close"},
                   {"button_quit", "GS_Quit", "button_cancel"}};
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.screen);
        run.ClickWidget(d.button);
        ASSERT_TRUE(SettledOn(run, d.screen));
        run.ClickWidget(d.back);
        ASSERT_TRUE(SettledOn(run, "GS_Main"));
        EXPECT_EQ(run.Game()->GetStack()->GetCount(), 1);
    }
    for (const char* button : {"button_start", "button_map", "button_start"}) {
        SCOPED_TRACE(button);
        run.ClickWidget(button);
        ASSERT_TRUE(SettledOn(run, "GS_NewUser"));
        EXPECT_EQ(run.Game()->GetStack()->GetCount(), 2) << "the name is asked over the menu alone";
        EXPECT_FALSE(run.Widget("GS_NewUser", "button_cancel")->GetEnabled());
        run.Key(KEY_Escape);
        run.Frames(20);
        EXPECT_EQ(run.Top(), "GS_NewUser") << "Escape does not cancel";
        run.Key('Z');
        run.Key(KEY_Return);
        ASSERT_TRUE(SettledOn(run, "GS_Dificult"));
        run.ClickWidget("button_cancel");
        ASSERT_TRUE(SettledOn(run, "GS_Main"));
        ASSERT_FALSE(run.Game()->GetUserProfiles()->GetCurrentUserProfile());
    }
    run.ClickWidget("button_map");
    ASSERT_TRUE(SettledOn(run, "GS_NewUser"));
    run.Key('Z');
    run.Key(KEY_Return);
    ASSERT_TRUE(SettledOn(run, "GS_Dificult"));
    run.ClickWidget("button_ok");
    ASSERT_TRUE(SettledOn(run, "GS_Main"));
    EXPECT_EQ(Greeting(run), "Welcome, Z!");
    run.ClickWidget("button_map");
    ASSERT_TRUE(SettledOn(run, "GS_SelectTask"));
    EXPECT_TRUE(run.Widget("GS_SelectTask", "labels_group/label_shapes_timed")) << "the new player's first stage";
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}
