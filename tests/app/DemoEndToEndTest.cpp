// The demo title end to end: the program's own loop on the real engine and game over the staged
// data, headless, with a virtual clock, scripted input and a temporary preferences folder. The
// script goes through every screen a player reaches from the main screen, probing the presented
// frame, then closes the game through its quit screen; a second run finds what the first stored.
// The engine's showcase runs the same way as its own program starts it. Two programs on one
// preferences folder at once, each in a process of its own as a player starts them: the showcase
// beside the game never puts back what the game saved after it started, whichever quits first, and
// a second copy of the game is refused at its start and writes nothing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "app/DemoGalleryScreen.h"
#include "app/ProgramEntry.h"
#include "app/TitleConstants.h"
#include "effects/particles/FunctionParticleSystem.h"
#include "effects/particles/ParticleSystem.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/files/Cipher.h"
#include "framework/GameScreenSplash.h"
#include "framework/UserProfile.h"
#include "platform/KeyCodes.h"
#include "tests/app/DemoHarness.h"
#include "widgets/controls/HighScoresInterfaces.h"

namespace {

// A stored option's text; empty when it is not stored.
std::string StoredOption(const std::string& folder, const std::string& name)
{
    const std::string options = DemoPreferenceFile(folder, "options.dat", VL2_OptionsKey);
    std::smatch match;
    return std::regex_search(options, match, std::regex("<" + name + ">([^<]*)</" + name + ">")) ? match[1].str()
                                                                                                : std::string();
}

// Every file below the folder, by its path there, with its bytes.
std::map<std::string, std::string> FolderFiles(const std::string& folder)
{
    std::map<std::string, std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            found[entry.path().lexically_relative(folder).string()] = bytes.str();
        }
    return found;
}

bool Checked(TDemoRun& run, const std::string& screen, const std::string& box)
{
    const IWidgetPtr widget = run.Widget(screen, box);
    return widget && widget->GetPropertyValue("CheckBoxState").AsBoolean();
}

// The particles a system of the gallery shows now; -1 without it.
int ParticleCount(TDemoRun& run, const std::string& path)
{
    const IWidgetPtr widget = run.Widget("GS_Gallery", "gallery/" + path);
    if (const auto plain = std::dynamic_pointer_cast<TParticleSystem>(widget))
        return plain->GetParticleCount();
    if (const auto function = std::dynamic_pointer_cast<TFunctionParticleSystem>(widget))
        return function->GetParticleCount();
    return -1;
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

    // The engine's showcase as its own program, velmora2-showcase, starts it, on the program's own
    // loop over the preferences folder as it is: its menu, the gallery turned to its particles, the
    // loading screen and the quit screen's exit.
    void PlayShowcase()
    {
        TDemoRun run(m_prefs.Path(), "en", VELMORA_APP_FOLDER, TDemoPrefs::AsItIs);
        ApplyProgramEntry(TProgramEntry::Showcase);
        int particlesPage = -1;
        const auto pointer = [&](const std::string& where) {
            EXPECT_EQ(run.CursorMismatch(run.MouseAt()), "") << "on " << where;
        };
        const auto gallery = [&] { return std::dynamic_pointer_cast<TDemoGalleryScreen>(run.Screen("GS_Gallery")); };
        std::vector<TStep> steps = {
            {"the showcase's menu", [&] { return run.Settled("GS_Showcase"); },
             [&] {
                 EXPECT_FALSE(run.Screen("GS_Main")) << "the showcase is no part of the game";
                 run.QueueClickWidget("button_gallery");
             }},
            {"gallery", [&] { return run.Settled("GS_Gallery"); },
             [&] {
                 pointer("the gallery");
                 run.QueueClickWidget("gallery/nav/next");
             }},
            {"gallery page turned",
             [&] { return gallery()->GetPage() == 1 && run.Settled("GS_Gallery"); },
             [&] {
                 const IWidgetCollectionPtr pages = gallery()->GalleryWidget("pages")->GetWidgets();
                 for (int i = 0; i < pages->GetCount(); ++i)
                     if (pages->GetItemsI(i)->GetName() == "page_particles")
                         particlesPage = i;
                 ASSERT_GT(particlesPage, 1);
                 for (int i = 1; i < particlesPage; ++i)
                     run.QueueKey(KEY_Right);
             }},
            {"the particles page's pictures dissolve and are sampled",
             [&] {
                 return gallery()->GetPage() == particlesPage && run.Settled("GS_Gallery") &&
                        ParticleCount(run, "pages/page_particles/particles_dissolve/particles") > 0 &&
                        ParticleCount(run, "pages/page_particles/particles_sampled/sampled") > 0;
             },
             [&] { run.QueueClickWidget("back"); }},
            {"back from the gallery", [&] { return run.Settled("GS_Showcase"); },
             [&] { run.QueueClickWidget("button_loading"); }},
            {"loading screen",
             [&] {
                 const auto loading = std::dynamic_pointer_cast<TGameScreenSplashResourceLoad>(run.Screen("GS_Loading"));
                 return loading && loading->GetLoadComplete() && run.Settled("GS_Loading");
             },
             [&] {
                 pointer("the loading screen");
                 EXPECT_EQ(run.PictureMismatches("img_loading_bar_frame", TPoint{152 + 148, 180 + 200}, TPoint{424, 6}), 0)
                     << "the bar's frame";
                 run.QueueClickWidget("image_loaded");
             }},
            {"back from the loading screen", [&] { return run.Settled("GS_Showcase"); },
             [&] { run.QueueClickWidget("button_quit"); }},
            {"quit screen", [&] { return run.Settled("GS_Quit"); },
             [&] {
                 pointer("the quit screen");
                 run.QueueClickWidget("button_exit");
             }},
        };
        bool started = false;
        EXPECT_EQ(RunScript(run, steps, started), "");
        EXPECT_TRUE(started);
        EXPECT_TRUE(run.Closed()) << "the quit screen's exit closed the showcase";
    }

    TTempDir m_prefs;
};

TEST_F(DemoEndToEnd, EveryScreenFromTheMainScreenThenQuitAndTheSecondRunFindsThePlayerAndTheOptions)
{
    Diagnostics::TCapture capture;
    std::string musicVolume;
    std::string soundVolume;
    {
        TDemoRun run(m_prefs.Path());
        TRGBQuad mainPanelPixel{};
        TRGBQuad mainQuitPixel{};
        bool fullScreenSeen = false;
        // The game's own pointer shows at the mouse on every screen.
        const auto pointer = [&](const std::string& where) {
            EXPECT_EQ(run.CursorMismatch(run.MouseAt()), "") << "on " << where;
        };
        // Lit pixels where a pointer with its hot spot at the point would be drawn.
        const auto litNear = [&](TPoint at) {
            int lit = 0;
            for (int y = std::max(0, at.Y - 8); y < at.Y + 40; ++y)
                for (int x = std::max(0, at.X - 8); x < at.X + 40; ++x)
                    lit += Brightness(run.Pixel(x, y)) > 0;
            return lit;
        };
        std::vector<TStep> steps = {
            {"logos",
             [&] {
                 // A logo bright in the middle of a black screen.
                 return run.Top() == "GS_SplashLogos" && Brightness(run.Pixel(512, 360)) > 300 &&
                        Brightness(run.Pixel(8, 8)) == 0;
             },
             [&] { run.QueueMove(TPoint{700, 600}); }},
            {"no pointer over the logos",
             [&] {
                 return run.Top() == "GS_SplashLogos" && run.MouseAt().X == 700 && Brightness(run.Pixel(512, 360)) > 300;
             },
             [&] {
                 // Their cursor draws nothing, at the mouse or anywhere else.
                 EXPECT_EQ(run.Game()->GetCursors()->GetCurrentCursor()->GetName(), "none");
                 EXPECT_EQ(litNear(run.MouseAt()), 0);
                 EXPECT_EQ(litNear(TPoint{0, 0}), 0);
             }},
            {"the frame that finds the logos gone", [&] { return run.Top() != "GS_SplashLogos"; },
             [&] {
                 // It does not place the pointer: the default one is drawn where it waits, outside the window.
                 EXPECT_EQ(litNear(TPoint{0, 0}), 0);
                 EXPECT_EQ(litNear(run.MouseAt()), 0);
             }},
            {"the pointer at the mouse from the next frame", [] { return true; },
             [&] {
                 EXPECT_EQ(run.CursorMismatch(run.MouseAt()), "");
                 const TPoint hotSpot = run.Game()->GetCursors()->GetCurrentCursor()->GetHotSpot();
                 EXPECT_NE(run.CursorMismatch(hotSpot), "") << "a pointer in the corner";
             }},
            {"main screen after the splash",
             [&] {
                 // The garden's sky at the top left.
                 const TRGBQuad sky = run.Pixel(40, 40);
                 return run.Settled("GS_Main") && sky.rgbBlue > sky.rgbRed + 30;
             },
             [&] {
                 pointer("the main screen");
                 const auto splash = std::dynamic_pointer_cast<TGameScreenSplashProgress>(run.Screen("GS_Splash"));
                 EXPECT_GE(splash->GetUpdateCounter(), 50) << "the splash's bar moved while the resources loaded";
                 EXPECT_TRUE(splash->GetClosed());
                 EXPECT_FALSE(run.Video().CursorShown()) << "the game's pointer in place of the system's";
                 mainPanelPixel = run.Pixel(300, 300);
                 mainQuitPixel = run.Pixel(280, 300);
                 run.QueueClickWidget("button_players");
             }},
            {"players", [&] { return run.Settled("GS_Users"); },
             [&] {
                 pointer("the players");
                 run.QueueClickWidget("button_create");
             }},
            {"new player",
             [&] { return run.Settled("GS_NewUser"); },
             [&] {
                 pointer("the new player");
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
            {"the play-mode question, where the build has one",
             [&] { return run.Settled("GS_Main") || run.Settled("GS_Dificult"); },
             [&] {
                 if (run.Top() != "GS_Dificult")
                     return;
                 TPlatformEvent down;
                 down.Kind = pe_KeyDown;
                 down.Character = KEY_Return;
                 run.Push(down);
                 TPlatformEvent up = down;
                 up.Kind = pe_KeyUp;
                 run.Push(up, 1);
             }},
            {"Ann stored as the current player",
             [&] { return run.Settled("GS_Main"); },
             [&] {
                 const std::string users = DemoPreferenceFile(m_prefs.Path(), "users.dat", VL2_UserProfilesKey);
                 EXPECT_NE(users.find("current_user_profile_name=\"Ann\""), std::string::npos) << users;
                 run.QueueClickWidget("button_options");
             }},
            {"options",
             [&] { return run.Settled("GS_Options"); },
             [&] {
                 pointer("the options");
                 EXPECT_FALSE(SamePixel(run.Pixel(300, 300), mainPanelPixel)) << "the options' panel is drawn";
                 EXPECT_TRUE(Checked(run, "GS_Options", "checkbox_showhints"));
                 run.QueueClickWidget("checkbox_showhints");
             }},
            {"hints off",
             [&] { return VarToStr(run.Game()->GetParam("ShowHints")) == "no" && run.Settled("GS_Options"); },
             [&] {
                 EXPECT_FALSE(Checked(run, "GS_Options", "checkbox_showhints"));
                 run.QueueClickWidget("checkbox_widescreenmode");
             }},
            {"wide screen on",
             [&] { return VarToStr(run.Game()->GetParam("WideScreenMode")) == "yes" && run.Settled("GS_Options"); },
             [&] { run.QueueClickWidget("checkbox_screenmode"); }},
            {"full screen on",
             [&] { return run.Video().IsFullScreen() && run.Settled("GS_Options"); },
             [&] {
                 fullScreenSeen = true;
                 EXPECT_TRUE(Checked(run, "GS_Options", "checkbox_screenmode"));
                 // The mouse stayed where it was on the desktop: it is elsewhere in the game now.
                 run.QueueMove(run.Centre("checkbox_screenmode"));
             }},
            {"the pointer in full screen",
             [&] { return run.Settled("GS_Options") && run.CursorMismatch(run.MouseAt()).empty(); },
             [&] { run.QueueClickWidget("checkbox_screenmode"); }},
            {"full screen off",
             [&] { return !run.Video().IsFullScreen() && run.Video().PresentCount() > 0 && run.Settled("GS_Options"); },
             [&] {
                 EXPECT_FALSE(Checked(run, "GS_Options", "checkbox_screenmode"));
                 const TPoint knob = run.Centre("trackbar_musicvolume/image_slider");
                 run.QueueDrag(knob, TPoint{knob.X + 120, knob.Y});
             }},
            {"music volume stored",
             [&] {
                 musicVolume = StoredOption(m_prefs.Path(), "MusicVolume");
                 return run.Settled("GS_Options") && !musicVolume.empty() && musicVolume != "60";
             },
             [&] {
                 EXPECT_EQ(VarToStr(run.Engine()->GetParam("MusicVolume")), musicVolume);
                 const TPoint knob = run.Centre("trackbar_soundvolume/image_slider");
                 run.QueueDrag(knob, TPoint{knob.X - 60, knob.Y});
             }},
            {"sound volume stored",
             [&] {
                 soundVolume = StoredOption(m_prefs.Path(), "SoundVolume");
                 return run.Settled("GS_Options") && !soundVolume.empty() && soundVolume != "80";
             },
             [&] { run.QueueClickWidget("button_close"); }},
            {"back from the options", [&] { return run.Settled("GS_Main"); },
             [&] { run.QueueClickWidget("button_highscores"); }},
            {"high scores",
             [&] { return run.Settled("GS_HighScores"); },
             [&] {
                 pointer("the high scores");
                 const auto table = VarSupports<IRecordTable>(
                     run.Widget("GS_HighScores", "high_scores_grid")->GetPropertyValue("recordtable"));
                 ASSERT_TRUE(table);
                 const IRecordPtr best = table->GetRecords()->GetItems(TVariant(std::int32_t{0}));
                 EXPECT_EQ(VarToStr(best->GetParams()->GetParamValue("Player", TVariant())), "Madame Orla");
                 EXPECT_FALSE(SamePixel(run.Pixel(300, 300), mainPanelPixel)) << "the high scores' panel is drawn";
                 run.QueueClickWidget("button_close");
             }},
            {"back from the high scores", [&] { return run.Settled("GS_Main"); },
             [&] { run.QueueCloseRequest(); }},
            {"quit screen",
             [&] { return run.Settled("GS_Quit"); },
             [&] {
                 pointer("the quit screen");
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
    const std::string users = DemoPreferenceFile(m_prefs.Path(), "users.dat", VL2_UserProfilesKey);
    EXPECT_NE(users.find("current_user_profile_name=\"Ann\""), std::string::npos) << "saved at the end: " << users;
    EXPECT_EQ(StoredOption(m_prefs.Path(), "MusicVolume"), musicVolume);
    EXPECT_EQ(StoredOption(m_prefs.Path(), "SoundVolume"), soundVolume);

    // The second run: the player and every option the options screen shows are as they were left.
    TDemoRun run(m_prefs.Path());
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.FramesUntil([&] { return run.Top() == "GS_Main"; }));
    const IUserProfilePtr current = run.Game()->GetUserProfiles()->GetCurrentUserProfile();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->GetName(), "Ann");
    EXPECT_EQ(VarToStr(run.Engine()->GetParam("MusicVolume")), musicVolume);
    EXPECT_EQ(VarToStr(run.Engine()->GetParam("SoundVolume")), soundVolume);
    EXPECT_FALSE(run.Video().IsFullScreen());
    ASSERT_TRUE(run.FramesUntil([&] {
        const auto main = std::dynamic_pointer_cast<TGameScreen>(run.Screen("GS_Main"));
        return main->GetState() == gss_Normal && main->GetTimeSinceShown() > 2 * GameScreenClickGuardMs;
    }));
    run.ClickWidget("button_options");
    ASSERT_TRUE(run.FramesUntil([&] { return run.Top() == "GS_Options"; }));
    EXPECT_FALSE(Checked(run, "GS_Options", "checkbox_showhints"));
    EXPECT_TRUE(Checked(run, "GS_Options", "checkbox_widescreenmode"));
    EXPECT_FALSE(Checked(run, "GS_Options", "checkbox_screenmode"));
    EXPECT_EQ(VarToStr(run.Widget("GS_Options", "trackbar_musicvolume")->GetPropertyValue("position")), musicVolume);
    EXPECT_EQ(VarToStr(run.Widget("GS_Options", "trackbar_soundvolume")->GetPropertyValue("position")), soundVolume);
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// The engine's showcase as its own program starts it: its menu, the gallery, the loading screen and
// the quit screen's exit. Started before any player was made, it leaves the game's first run as it
// was: that still asks for a name.
TEST_F(DemoEndToEnd, TheShowcasesEntryRunsItsMenuGalleryAndLoadingScreenThenQuits)
{
    Diagnostics::TCapture capture;
    PlayShowcase();
    TDemoRun game(m_prefs.Path(), "en", VELMORA_APP_FOLDER, TDemoPrefs::AsItIs);
    ASSERT_TRUE(game.Start());
    EXPECT_TRUE(game.FramesUntil([&] { return game.Settled("GS_NewUser"); }, 1500))
        << "the game's first run asks for no name after the showcase (top " << game.Top() << ")";
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// The showcase shares the game's preferences folder: run over a player's saved files, through its
// gallery, its loading screen and its quit screen, it leaves every file there byte for byte as it
// was, and adds none.
TEST_F(DemoEndToEnd, TheShowcaseLeavesAPlayersSavedFilesByteForByte)
{
    Diagnostics::TCapture capture;
    {
        TDemoRun game(m_prefs.Path());
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(game.FramesUntil([&] { return game.Settled("GS_Main"); }, 1500));
    }
    const auto files = [&] { return FolderFiles(m_prefs.Path()); };
    const std::map<std::string, std::string> saved = files();
    for (const char* name : {"options.dat", "users.dat"})
        ASSERT_NE(DemoPreferenceFile(m_prefs.Path(), name, name == std::string("users.dat") ? VL2_UserProfilesKey
                                                                                           : VL2_OptionsKey),
                  "")
            << "the game saved no " << name;
    PlayShowcase();
    const std::map<std::string, std::string> after = files();
    for (const auto& [name, bytes] : saved) {
        const auto found = after.find(name);
        EXPECT_TRUE(found != after.end() && found->second == bytes) << name << " was changed or removed";
    }
    for (const auto& [name, bytes] : after)
        EXPECT_TRUE(saved.count(name)) << name << " was added";
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// A program run in a child process (a fork of the test) over the same folders. The program calls
// `standing` once it is up: that tells the test, and waits until the test lets it quit.
class TBesideProgram {
public:
    using TProgram = std::function<bool(const std::function<void()>& standing)>;

    explicit TBesideProgram(const TProgram& program)
    {
        if (::pipe(m_ready) != 0 || ::pipe(m_quit) != 0)
            return;
        std::fflush(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(m_ready[0]);
            ::close(m_quit[1]);
            const bool ran = program([this] {
                const char up = 'u';
                char told = 0;
                if (::write(m_ready[1], &up, 1) == 1)
                    // Told by the test closing its end.
                    while (::read(m_quit[0], &told, 1) < 0 && errno == EINTR) {
                    }
            });
            ::_exit(ran ? 0 : 1);
        }
        CloseEnd(m_ready[1]);
        CloseEnd(m_quit[0]);
    }
    ~TBesideProgram()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        for (int* end : {&m_ready[0], &m_ready[1], &m_quit[0], &m_quit[1]})
            CloseEnd(*end);
    }
    TBesideProgram(const TBesideProgram&) = delete;
    TBesideProgram& operator=(const TBesideProgram&) = delete;

    // Waits until the program stands; false when it ended first.
    bool Standing()
    {
        char up = 0;
        return m_pid > 0 && ::read(m_ready[0], &up, 1) == 1;
    }
    // Lets the program quit and waits for it: its exit status, -1 when it did not exit.
    int Quit()
    {
        CloseEnd(m_quit[1]);
        int status = 0;
        const bool ended = m_pid > 0 && ::waitpid(m_pid, &status, 0) == m_pid;
        m_pid = -1;
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    static void CloseEnd(int& end)
    {
        if (end >= 0)
            ::close(end);
        end = -1;
    }

    int m_ready[2] = {-1, -1};
    int m_quit[2] = {-1, -1};
    pid_t m_pid = -1;
};

// The program's run on the engine's own loop, as its entry starts it, standing once the screen has
// settled and quitting (as the window's close does) once let.
bool RunStanding(TDemoRun& run, const std::string& screen, const std::function<void()>& standing)
{
    bool stood = false;
    const bool started = run.RunLoop([&](int) {
        if (stood || !run.Settled(screen))
            return;
        stood = true;
        standing();
        run.Engine()->Close();
    });
    return started && stood;
}

class DemoSavesBeside : public testing::Test {
protected:
    void SetUp() override
    {
        if (!TDemoRun::DataStaged())
            GTEST_SKIP() << "no demo data staged in " VELMORA_APP_FOLDER;
    }

    TBesideProgram::TProgram Showcase()
    {
        return [this](const std::function<void()>& standing) {
            TDemoRun run(m_prefs.Path(), "en", VELMORA_APP_FOLDER, TDemoPrefs::AsItIs);
            ApplyProgramEntry(TProgramEntry::Showcase);
            return RunStanding(run, "GS_Showcase", standing);
        };
    }
    TBesideProgram::TProgram Game()
    {
        return [this](const std::function<void()>& standing) {
            TDemoRun run(m_prefs.Path());
            return RunStanding(run, "GS_Main", standing);
        };
    }

    // The players' file as stored; whether it holds a player of that name.
    std::string Users() const { return DemoPreferenceFile(m_prefs.Path(), "users.dat", VL2_UserProfilesKey); }
    static bool HoldsPlayer(const std::string& users, const std::string& name)
    {
        return std::regex_search(users, std::regex("<userprofile\\b[^>]*\\bname=\"" + name + "\""));
    }

    std::map<std::string, std::string> Files() const { return FolderFiles(m_prefs.Path()); }

    // The game started as a player starts it: a player made and saved, then the game quit.
    void MakeFirstPlayer()
    {
        TDemoRun game(m_prefs.Path());
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(game.SettleOn("GS_Main"));
        game.Finish();
        ASSERT_TRUE(HoldsPlayer(Users(), DemoRunPlayer)) << Users();
    }

    // In a running game, a second player made through the players' screen; the game saves it at once.
    static void MakePlayer(TDemoRun& game, const std::string& name)
    {
        ASSERT_TRUE(game.SettleOn("GS_Main"));
        game.ClickWidget("button_players");
        ASSERT_TRUE(game.SettleOn("GS_Users"));
        game.ClickWidget("button_create");
        ASSERT_TRUE(game.SettleOn("GS_NewUser"));
        for (const char c : name)
            game.Key(static_cast<std::uint32_t>(c));
        game.Key(KEY_Return);
        ASSERT_TRUE(game.SettleOn("GS_Dificult"));
        game.Key(KEY_Return);
        ASSERT_TRUE(game.SettleOn("GS_Main"));
    }

    TTempDir m_prefs;
};

// The sequence: players made and saved in the game, the showcase started, the game started
// beside it and a second player made there, then both quit, in either order. Nothing is lost at any
// point, and the showcase adds or changes no file.
TEST_F(DemoSavesBeside, TheShowcaseBesideTheGamePutsBackNoneOfItsSavesWhicheverQuitsFirst)
{
    for (const bool gameQuitsFirst : {true, false}) {
        SCOPED_TRACE(gameQuitsFirst ? "the game quits first" : "the showcase quits first");
        std::filesystem::remove_all(m_prefs.Path());
        std::filesystem::create_directories(m_prefs.Path());
        MakeFirstPlayer();
        TBesideProgram showcase(Showcase());
        ASSERT_TRUE(showcase.Standing());
        {
            Diagnostics::TCapture capture;
            TDemoRun game(m_prefs.Path(), "en", VELMORA_APP_FOLDER, TDemoPrefs::AsItIs);
            ASSERT_TRUE(game.Start());
            MakePlayer(game, "Ada");
            ASSERT_TRUE(HoldsPlayer(Users(), "Ada")) << Users();
            if (!gameQuitsFirst) {
                const std::map<std::string, std::string> saved = Files();
                EXPECT_EQ(showcase.Quit(), 0);
                EXPECT_EQ(Files(), saved) << "the showcase's quit changed the game's files";
                EXPECT_TRUE(HoldsPlayer(Users(), "Ada")) << "lost while the game still runs: " << Users();
            }
            game.Finish();
            EXPECT_EQ(capture.Count(), 0) << capture.Text();
        }
        const std::map<std::string, std::string> saved = Files();
        if (gameQuitsFirst) {
            EXPECT_EQ(showcase.Quit(), 0);
        }
        EXPECT_EQ(Files(), saved) << "the showcase's quit changed the game's files";
        for (const char* name : {DemoRunPlayer, "Ada"})
            EXPECT_TRUE(HoldsPlayer(Users(), name)) << name << " lost: " << Users();
    }
}

// A second copy of the game started beside the first is refused at its start with one line naming
// why, and writes nothing; the first plays on and its saves are whole when it quits. A copy started
// after that starts, over the lock file the first left.
TEST_F(DemoSavesBeside, ASecondCopyOfTheGameIsRefusedAndWritesNothing)
{
    TBesideProgram first(Game());
    ASSERT_TRUE(first.Standing());
    const std::map<std::string, std::string> before = Files();
    ASSERT_TRUE(HoldsPlayer(Users(), DemoRunPlayer)) << Users();
    {
        Diagnostics::TCapture capture;
        TDemoRun second(m_prefs.Path(), "en", VELMORA_APP_FOLDER, TDemoPrefs::AsItIs);
        bool ran = false;
        EXPECT_FALSE(second.RunLoop([&](int) {
            ran = true;
            second.Engine()->Close();
        })) << "the second copy started";
        EXPECT_FALSE(ran) << "the second copy's loop ran";
        EXPECT_EQ(capture.Count(), 1) << capture.Text();
        EXPECT_TRUE(capture.Contains("another copy of the game is running")) << capture.Text();
    }
    EXPECT_EQ(Files(), before) << "the refused copy wrote into the preferences folder";
    EXPECT_EQ(first.Quit(), 0);
    EXPECT_TRUE(HoldsPlayer(Users(), DemoRunPlayer)) << Users();

    Diagnostics::TCapture capture;
    TDemoRun after(m_prefs.Path(), "en", VELMORA_APP_FOLDER, TDemoPrefs::AsItIs);
    EXPECT_TRUE(RunStanding(after, "GS_Main", [] {})) << capture.Text();
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
