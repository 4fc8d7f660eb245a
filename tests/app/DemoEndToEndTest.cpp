// The demo title end to end: the program's own loop on the real engine and game over the staged
// data, headless, with a virtual clock, scripted input and a temporary preferences folder. The
// script goes through every screen a player reaches from the main screen, probing the presented
// frame, then closes the game through its quit screen; a second run finds what the first stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/DemoGalleryScreen.h"
#include "app/TitleConstants.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/files/Cipher.h"
#include "framework/GameScreenSplash.h"
#include "framework/UserProfile.h"
#include "platform/KeyCodes.h"
#include "tests/app/DemoHarness.h"
#include "widgets/controls/HighScoresInterfaces.h"

namespace {

// A preference file of the folder, deciphered; empty when it is missing.
std::string PreferenceFile(const std::string& folder, const std::string& name, std::string_view key)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().filename() != name)
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return TCipher_Xtea(std::string(key)).CodeString(text.str(), paDecode, SF_Hex);
    }
    return {};
}

std::string StoredMusicVolume(const std::string& folder)
{
    const std::string options = PreferenceFile(folder, "options.dat", VL2_OptionsKey);
    std::smatch match;
    return std::regex_search(options, match, std::regex("<MusicVolume>([0-9]+)</MusicVolume>")) ? match[1].str()
                                                                                                : std::string();
}

int Brightness(TRGBQuad p)
{
    return p.rgbRed + p.rgbGreen + p.rgbBlue;
}

bool SamePixel(TRGBQuad a, TRGBQuad b)
{
    return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}

// One step of the script: once `ready` holds (checked before each frame), `act` runs.
struct TStep {
    std::string name;
    std::function<bool()> ready;
    std::function<void()> act;
};

class DemoEndToEnd : public testing::Test {
protected:
    void SetUp() override
    {
        if (!TDemoRun::DataStaged())
            GTEST_SKIP() << "no demo data staged in " VELMORA_APP_FOLDER;
    }

    // The screen is on top, its show effect has ended, its click guard is past and no input waits.
    bool Settled(TDemoRun& run, const std::string& name)
    {
        const auto screen = std::dynamic_pointer_cast<TGameScreen>(run.Screen(name));
        return run.Top() == name && screen && screen->GetState() == gss_Normal &&
               screen->GetTimeSinceShown() > 2 * GameScreenClickGuardMs && run.InputDone();
    }

    // Runs the program's loop through the steps; the name of the step that never became ready, or
    // "" when all ran.
    std::string RunScript(TDemoRun& run, std::vector<TStep>& steps, bool& started)
    {
        std::size_t current = 0;
        int waited = 0;
        std::string stuck;
        started = run.RunLoop([&](int) {
            if (current >= steps.size())
                return;
            if (steps[current].ready()) {
                steps[current].act();
                ++current;
                waited = 0;
            } else if (++waited > 1500 && stuck.empty()) {
                stuck = steps[current].name + " (top screen \"" + run.Top() + "\")";
                current = steps.size();
                run.Engine()->Close();
            }
        });
        if (stuck.empty() && current < steps.size())
            stuck = steps[current].name + " (the game ended first)";
        return stuck;
    }

    TTempDir m_prefs;
};

TEST_F(DemoEndToEnd, EveryScreenFromTheMainScreenThenQuitAndTheSecondRunFindsThePlayerAndVolume)
{
    Diagnostics::TCapture capture;
    std::string musicVolume;
    {
        TDemoRun run(m_prefs.Path());
        TRGBQuad mainPanelPixel{};
        TRGBQuad mainQuitPixel{};
        bool fullScreenSeen = false;
        std::vector<TStep> steps = {
            {"logos",
             [&] {
                 // A logo bright in the middle of a black screen.
                 return run.Top() == "GS_SplashLogos" && Brightness(run.Pixel(512, 360)) > 300 &&
                        Brightness(run.Pixel(8, 8)) == 0;
             },
             [] {}},
            {"main screen after the splash",
             [&] {
                 // The garden's sky at the top left.
                 const TRGBQuad sky = run.Pixel(40, 40);
                 return Settled(run, "GS_Main") && sky.rgbBlue > sky.rgbRed + 30;
             },
             [&] {
                 const auto splash = std::dynamic_pointer_cast<TGameScreenSplashProgress>(run.Screen("GS_Splash"));
                 EXPECT_GE(splash->GetUpdateCounter(), 50) << "the splash's bar moved while the resources loaded";
                 EXPECT_TRUE(splash->GetClosed());
                 mainPanelPixel = run.Pixel(300, 300);
                 mainQuitPixel = run.Pixel(280, 300);
                 run.QueueClickWidget("button_players");
             }},
            {"players", [&] { return Settled(run, "GS_Users"); }, [&] { run.QueueClickWidget("button_create"); }},
            {"new player",
             [&] { return Settled(run, "GS_NewUser"); },
             [&] {
                 int frame = 0;
                 for (std::uint32_t key : {std::uint32_t{'A'}, std::uint32_t{'n'}, std::uint32_t{'n'}, KEY_Return}) {
                     TPlatformEvent down;
                     down.Kind = pe_KeyDown;
                     down.Character = key;
                     run.Push(down, frame++);
                     TPlatformEvent up = down;
                     up.Kind = pe_KeyUp;
                     run.Push(up, frame++);
                 }
             }},
            {"Ann stored as the current player",
             [&] { return Settled(run, "GS_Main"); },
             [&] {
                 const std::string users = PreferenceFile(m_prefs.Path(), "users.dat", VL2_UserProfilesKey);
                 EXPECT_NE(users.find("current_user_profile_name=\"Ann\""), std::string::npos) << users;
                 run.QueueClickWidget("button_options");
             }},
            {"options",
             [&] { return Settled(run, "GS_Options"); },
             [&] {
                 EXPECT_FALSE(SamePixel(run.Pixel(300, 300), mainPanelPixel)) << "the options' panel is drawn";
                 run.QueueClickWidget("checkbox_screenmode");
             }},
            {"full screen on",
             [&] { return run.Video().IsFullScreen() && Settled(run, "GS_Options"); },
             [&] {
                 fullScreenSeen = true;
                 run.QueueClickWidget("checkbox_screenmode");
             }},
            {"full screen off",
             [&] { return !run.Video().IsFullScreen() && run.Video().PresentCount() > 0 && Settled(run, "GS_Options"); },
             [&] {
                 const TPoint knob = run.Centre("trackbar_musicvolume/image_slider");
                 run.QueueDrag(knob, TPoint{knob.X + 120, knob.Y});
             }},
            {"music volume stored",
             [&] {
                 musicVolume = StoredMusicVolume(m_prefs.Path());
                 return Settled(run, "GS_Options") && !musicVolume.empty() && musicVolume != "60";
             },
             [&] {
                 EXPECT_EQ(VarToStr(run.Engine()->GetParam("MusicVolume")), musicVolume);
                 run.QueueClickWidget("button_close");
             }},
            {"back from the options", [&] { return Settled(run, "GS_Main"); },
             [&] { run.QueueClickWidget("button_highscores"); }},
            {"high scores",
             [&] { return Settled(run, "GS_HighScores"); },
             [&] {
                 const auto table = VarSupports<IRecordTable>(
                     run.Widget("GS_HighScores", "grid")->GetPropertyValue("recordtable"));
                 ASSERT_TRUE(table);
                 const IRecordPtr best = table->GetRecords()->GetItems(TVariant(std::int32_t{0}));
                 EXPECT_EQ(VarToStr(best->GetParams()->GetParamValue("Player", TVariant())), "Madame Orla");
                 EXPECT_FALSE(SamePixel(run.Pixel(300, 300), mainPanelPixel)) << "the high scores' panel is drawn";
                 run.QueueClickWidget("button_close");
             }},
            {"back from the high scores", [&] { return Settled(run, "GS_Main"); },
             [&] { run.QueueClickWidget("button_gallery"); }},
            {"gallery", [&] { return Settled(run, "GS_Gallery"); },
             [&] { run.QueueClickWidget("gallery/nav/next"); }},
            {"gallery page turned",
             [&] {
                 const auto gallery = std::dynamic_pointer_cast<TDemoGalleryScreen>(run.Screen("GS_Gallery"));
                 return gallery->GetPage() == 1 && Settled(run, "GS_Gallery");
             },
             [&] { run.QueueClickWidget("back"); }},
            {"back from the gallery", [&] { return Settled(run, "GS_Main"); }, [&] { run.QueueCloseRequest(); }},
            {"quit screen",
             [&] { return Settled(run, "GS_Quit"); },
             [&] {
                 EXPECT_FALSE(SamePixel(run.Pixel(280, 300), mainQuitPixel)) << "the quit screen's panel is drawn";
                 run.QueueClickWidget("button_exit");
             }},
        };
        bool started = false;
        EXPECT_EQ(RunScript(run, steps, started), "");
        EXPECT_TRUE(started);
        EXPECT_TRUE(run.Closed()) << "the quit screen's exit closed the game";
        EXPECT_TRUE(fullScreenSeen);
    }
    const std::string users = PreferenceFile(m_prefs.Path(), "users.dat", VL2_UserProfilesKey);
    EXPECT_NE(users.find("current_user_profile_name=\"Ann\""), std::string::npos) << "saved at the end: " << users;
    EXPECT_EQ(StoredMusicVolume(m_prefs.Path()), musicVolume);

    // The second run.
    TDemoRun run(m_prefs.Path());
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.FramesUntil([&] { return run.Top() == "GS_Main"; }));
    const IUserProfilePtr current = run.Game()->GetUserProfiles()->GetCurrentUserProfile();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->GetName(), "Ann");
    EXPECT_EQ(VarToStr(run.Engine()->GetParam("MusicVolume")), musicVolume);
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
