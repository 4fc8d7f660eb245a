// Every passage the demo makes between two settled screens, frame by frame with the pointer moving,
// at 40 ms and at 16 ms frames: each frame, outside the pointer's box, is a mix of the two settled
// screens and black (a·A + b·B, a and b not negative), and the pointer shows once, at the mouse. A
// screen that stays drawn under another, a picture frozen by an effect, a second pointer or a cut to
// a third screen fails the fit. A new screen adds a row to the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/DemoMiniGameBench.h"
#include "app/ProgramEntry.h"
#include "diary/Velmora2GameScreenDiary.h"
#include "effects/appearance/EffectWidget.h"
#include "framework/Game.h"
#include "framework/GameScreen.h"
#include "framework/GameScreenSplash.h"
#include "model/Enumerations.h"
#include "model/SceneInterfaces.h"
#include "platform/KeyCodes.h"
#include "tests/app/DemoRunTest.h"
#include "tests/app/DiaryLabels.h"
#include "tests/app/LabSupport.h"
#include "tests/app/NotedRun.h"
#include "tools/imagefile/ImageFile.h"
#include "tests/app/PlayClicks.h"
#include "tests/app/PlayStart.h"
#include "tests/app/PointerInk.h"
#include "tests/app/StoryPlay.h"
#include "tests/app/StoryFinale.h"

namespace {

// A frame sampled on a grid of the game area, each sample its three channels.
struct TPassageShot {
    std::vector<std::array<float, 3>> Samples;
    TPoint Mouse;
};

constexpr int kPassageStep = 4;
// A sample misses when a channel is off the fit by more than this.
constexpr double kPassageTolerance = 24;
constexpr int kPassageColumns = 1024 / kPassageStep, kPassageRows = 768 / kPassageStep;

TPassageShot PassageShot(const TDemoRun& run)
{
    TPassageShot shot;
    shot.Mouse = run.MouseAt();
    shot.Samples.reserve(std::size_t{kPassageColumns} * kPassageRows);
    // The frame read directly: the game area lies at the surface's shift in the presented frame.
    const TVideoFrame& frame = run.Video().LastFrame();
    const TPoint origin = run.Surface(TPoint{0, 0});
    for (int y = 0; y < 768; y += kPassageStep)
        for (int x = 0; x < 1024; x += kPassageStep) {
            const int fx = origin.X + x, fy = origin.Y + y;
            if (fx < 0 || fy < 0 || fx >= frame.Width || fy >= frame.Height) {
                shot.Samples.push_back({0, 0, 0});
                continue;
            }
            const std::uint8_t* p = frame.Pixels.data() + (std::size_t(fy) * std::size_t(frame.Width) + std::size_t(fx)) * 4;
            shot.Samples.push_back({float(p[2]), float(p[1]), float(p[0])});
        }
    return shot;
}

// The pointer's pictures lie within this box about the mouse (hot spots up to (10, 2), 32 × 32).
bool InPointerBox(TPoint mouse, int x, int y)
{
    return x >= mouse.X - 14 && x < mouse.X + 36 && y >= mouse.Y - 6 && y < mouse.Y + 36;
}

// How well a frame is a mix of settled screens and black: the weights of the least-squares fit with
// none negative, and the samples (outside every pointer's box) missed by more than the tolerance in
// some channel.
struct TPassageFit {
    std::vector<double> Weights;
    int Missed = 0;
    int Counted = 0;
};

TPassageFit PassageFit(const TPassageShot& frame, const std::vector<const TPassageShot*>& settled)
{
    std::vector<std::size_t> used;
    for (int row = 0; row < kPassageRows; ++row)
        for (int column = 0; column < kPassageColumns; ++column) {
            const int x = column * kPassageStep, y = row * kPassageStep;
            bool free = !InPointerBox(frame.Mouse, x, y);
            for (const TPassageShot* shot : settled)
                free = free && !InPointerBox(shot->Mouse, x, y);
            if (free)
                used.push_back(std::size_t(row) * kPassageColumns + column);
        }
    const std::size_t n = settled.size();
    std::vector<std::vector<double>> gram(n, std::vector<double>(n, 0.0));
    std::vector<double> towards(n, 0.0);
    for (const std::size_t i : used)
        for (int c = 0; c < 3; ++c)
            for (std::size_t j = 0; j < n; ++j) {
                const double v = settled[j]->Samples[i][c];
                towards[j] += frame.Samples[i][c] * v;
                for (std::size_t k = j; k < n; ++k)
                    gram[j][k] += v * settled[k]->Samples[i][c];
            }
    for (std::size_t j = 0; j < n; ++j)
        for (std::size_t k = 0; k < j; ++k)
            gram[j][k] = gram[k][j];
    // Every subset of the screens solved by its normal equations; the feasible one of least error
    // (none at all: black, error 0).
    std::vector<double> best(n, 0.0);
    double bestError = 0;
    for (std::uint32_t subset = 1; subset < (1u << n); ++subset) {
        std::vector<std::size_t> in;
        for (std::size_t j = 0; j < n; ++j)
            if (subset & (1u << j))
                in.push_back(j);
        const std::size_t m = in.size();
        std::vector<std::vector<double>> system(m, std::vector<double>(m + 1));
        for (std::size_t r = 0; r < m; ++r) {
            for (std::size_t c = 0; c < m; ++c)
                system[r][c] = gram[in[r]][in[c]];
            system[r][m] = towards[in[r]];
        }
        bool solved = true;
        for (std::size_t r = 0; r < m && solved; ++r) {
            std::size_t pivot = r;
            for (std::size_t q = r + 1; q < m; ++q)
                if (std::abs(system[q][r]) > std::abs(system[pivot][r]))
                    pivot = q;
            std::swap(system[r], system[pivot]);
            if (std::abs(system[r][r]) < 1e-9 * (1 + std::abs(gram[in[r]][in[r]]))) {
                solved = false;
                break;
            }
            for (std::size_t q = 0; q < m; ++q)
                if (q != r) {
                    const double factor = system[q][r] / system[r][r];
                    for (std::size_t c = r; c <= m; ++c)
                        system[q][c] -= factor * system[r][c];
                }
        }
        if (!solved)
            continue;
        std::vector<double> weights(n, 0.0);
        bool feasible = true;
        for (std::size_t r = 0; r < m; ++r) {
            weights[in[r]] = system[r][m] / system[r][r];
            feasible = feasible && weights[in[r]] >= 0;
        }
        if (!feasible)
            continue;
        double error = 0;
        for (std::size_t j = 0; j < n; ++j) {
            error -= 2 * weights[j] * towards[j];
            for (std::size_t k = 0; k < n; ++k)
                error += weights[j] * weights[k] * gram[j][k];
        }
        if (error < bestError) {
            bestError = error;
            best = weights;
        }
    }
    TPassageFit fit{best, 0, int(used.size())};
    for (const std::size_t i : used)
        for (int c = 0; c < 3; ++c) {
            double value = frame.Samples[i][c];
            for (std::size_t j = 0; j < n; ++j)
                value -= best[j] * settled[j]->Samples[i][c];
            if (std::abs(value) > kPassageTolerance) {
                ++fit.Missed;
                break;
            }
        }
    return fit;
}

// Watches a run frame by frame. A screen is settled while it is on top, its show effect over and no
// effect running on it (the play screen once its level shows, its loading picture gone); the frames
// between two settled screens are a passage, judged when the second settles against the last frame
// of the first and the first of the second.
class TPassageWatch {
public:
    explicit TPassageWatch(TDemoRun& run) : m_run(run) {}

    // The play screen holds a started level whose loading picture has gone.
    static bool LevelShown(const TDemoRun& run)
    {
        const auto play = PlayStartScreen(run);
        const IWidgetPtr loading = run.Widget("GS_Game", "loading_screen");
        return play && play->GetLevelStarted() && loading && !loading->GetVisible();
    }
    static bool Quiet(const TDemoRun& run)
    {
        const std::string top = run.Top();
        const auto screen = std::dynamic_pointer_cast<TGameScreen>(run.Screen(top));
        auto* root = screen ? dynamic_cast<TAbstractEffectWidget*>(screen->GetWindowWidget().get()) : nullptr;
        return screen && screen->GetState() == gss_Normal && root && !root->GetApplying() &&
               (top != "GS_Game" || LevelShown(run));
    }

    // After every frame. While a passage runs and no input waits, the pointer moves on: round the
    // place it was pressed at, a few pixels each way (so the looks under it stay as they were).
    void Note()
    {
        const bool quiet = Quiet(m_run);
        if (quiet && !m_passing) {
            // A cut from one settled screen to the next: each frame is one of the two.
            if (!m_from.empty() && m_run.Top() != m_from)
                Met.push_back(m_from + " -> " + m_run.Top());
            m_from = m_run.Top();
            m_a = PassageShot(m_run);
            return;
        }
        if (!quiet) {
            if (!m_passing) {
                m_passing = true;
                m_settledLooks[m_from] = m_a;
                m_centre = m_run.MouseAt();
                m_frames.clear();
                m_live.clear();
                m_pointers.clear();
                m_revealed.clear();
                m_revealedNames.clear();
            }
            m_frames.push_back(PassageShot(m_run));
            m_live.push_back(LiveScreens());
            // A screen uncovered on the way, as it was last settled (the pause menu under a question,
            // the level under its statistics); one never settled is no settled screen.
            if (const auto look = m_settledLooks.find(m_run.Top());
                look != m_settledLooks.end() && m_run.Top() != m_from &&
                std::find(m_revealedNames.begin(), m_revealedNames.end(), m_run.Top()) == m_revealedNames.end()) {
                m_revealedNames.push_back(m_run.Top());
                m_revealed.push_back(look->second);
                // And as it is drawn on the frame it is uncovered, over the screens under it: a dialog
                // that changed as it closed (the players' list with the player just made) fades out as
                // it closed; the later frames are mixes of that look.
                m_revealed.push_back(StandingLook(m_run.Top()));
            }
            const auto cursor = m_run.Game()->GetCursors()->GetCurrentCursor();
            if (cursor && cursor->GetWidget())
                if (const std::string wrong = m_run.CursorMismatch(m_run.MouseAt()); !wrong.empty() && m_pointers.size() < 2)
                    m_pointers.push_back("frame " + std::to_string(m_frames.size()) + ": " + wrong);
            if (Wander && m_run.InputDone()) {
                static constexpr int kRound[8][2] = {{0, 0}, {3, 1}, {4, 3}, {3, 5}, {0, 6}, {-3, 5}, {-4, 3}, {-3, 1}};
                const int step = int(m_frames.size()) % 8;
                m_run.QueueMove(TPoint{m_centre.X + kRound[step][0], m_centre.Y + kRound[step][1]});
            }
            return;
        }
        // Settled again: the passage is judged.
        m_passing = false;
        const std::string to = m_run.Top();
        const TPassageShot b = PassageShot(m_run);
        const std::string name = m_from + " -> " + to;
        const std::string named = Context.empty() ? name : name + " (" + Context + ")";
        int worst = 0;
        std::size_t worstAt = 0;
        const auto settled = [&](std::size_t n) {
            std::vector<const TPassageShot*> shots{&m_a, &b};
            for (const TPassageShot& live : m_live[n])
                shots.push_back(&live);
            for (const TPassageShot& revealed : m_revealed)
                shots.push_back(&revealed);
            return shots;
        };
        for (std::size_t n = 0; n < m_frames.size(); ++n)
            if (const int missed = PassageFit(m_frames[n], settled(n)).Missed; missed > worst) {
                worst = missed;
                worstAt = n;
            }
        Met.push_back(name);
        if (worst > kAllowedMisses && Faults.size() < 12) {
            const TPassageFit fit = PassageFit(m_frames[worstAt], settled(worstAt));
            std::string weights;
            for (const double weight : fit.Weights)
                weights += " " + std::to_string(weight);
            Faults.push_back(named + ": frame " + std::to_string(worstAt + 1) + " of " + std::to_string(m_frames.size()) +
                             " is no mix of the settled screens and black: " + std::to_string(fit.Missed) + " of " +
                             std::to_string(fit.Counted) + " samples missed (weights" + weights + ")");
            if (const char* folder = std::getenv("VELMORA_PASSAGE_FRAMES"))
                WriteShots(folder, named, worstAt, b);
        }
        for (const std::string& pointer : m_pointers)
            if (Faults.size() < 12)
                Faults.push_back(named + ": " + pointer);
        m_from = to;
        m_a = b;
    }

    // The passages met ("from -> to") and what was wrong in them.
    std::vector<std::string> Met;
    std::vector<std::string> Faults;
    bool Wander = true;
    // Said with each fault: what the passages run over (a game on the bench).
    std::string Context;

private:
    // Each screen of the stack that is drawn as it stands (shown, no effect running on it), drawn with
    // the screens drawn as they stand under it: what the window shows of the stack up to that screen
    // once the screens passing over it have gone (the players' dialog over the main menu between the
    // new player's name and the play-mode question).
    std::vector<TPassageShot> LiveScreens()
    {
        std::vector<TPassageShot> shots;
        const auto engine = m_run.Engine();
        const IGSCollectionPtr& stack = m_run.Game()->GetStack();
        std::vector<TRect> bounds(std::size_t(stack->GetCount()));
        for (int i = 0; i < stack->GetCount(); ++i)
            stack->GetItems(TVariant(std::int32_t{i}))->GameScreenBounds(bounds[std::size_t(i)]);
        const ISurfacePtr stood = BlankWindowSurface();
        for (int i = 0; i < stack->GetCount(); ++i) {
            const auto screen = std::dynamic_pointer_cast<TGameScreen>(stack->GetItems(TVariant(std::int32_t{i})));
            auto* root = screen ? dynamic_cast<TAbstractEffectWidget*>(screen->GetWindowWidget().get()) : nullptr;
            if (!root || !screen->GetVisible() || screen->GetState() != gss_Normal || root->GetApplying())
                continue;
            // One that a screen above covers is not drawn.
            bool covered = false;
            for (std::size_t j = std::size_t(i) + 1; j < bounds.size(); ++j) {
                const TRect& r = bounds[std::size_t(i)];
                const TRect& o = bounds[j];
                covered = covered || (o.Left <= r.Left && o.Right >= r.Right && o.Top <= r.Top && o.Bottom >= r.Bottom);
            }
            if (covered)
                continue;
            screen->Draw(stood, engine->GetShiftLeft(), engine->GetShiftTop());
            shots.push_back(Sampled(stood));
        }
        return shots;
    }

    // The stack drawn up to the named screen, each screen as it is drawn now.
    TPassageShot StandingLook(const std::string& name)
    {
        const auto engine = m_run.Engine();
        const IGSCollectionPtr& stack = m_run.Game()->GetStack();
        const ISurfacePtr stood = BlankWindowSurface();
        for (int i = 0; i < stack->GetCount(); ++i) {
            const auto screen = std::dynamic_pointer_cast<TGameScreen>(stack->GetItems(TVariant(std::int32_t{i})));
            if (!screen)
                continue;
            screen->Draw(stood, engine->GetShiftLeft(), engine->GetShiftTop());
            if (screen->GetName() == name)
                break;
        }
        return Sampled(stood);
    }

    // A cleared surface of the window's size.
    ISurfacePtr BlankWindowSurface() const
    {
        const auto engine = m_run.Engine();
        const ISurfacePtr& window = engine->GetScreenSurface();
        const ISurfacePtr stood = engine->CreateSurface();
        stood->SetSize(window->GetWidth(), window->GetHeight());
        stood->Clear();
        return stood;
    }

    // A drawn surface read at the passage's sample points.
    TPassageShot Sampled(const ISurfacePtr& stood) const
    {
        TPassageShot shot;
        shot.Mouse = m_run.MouseAt();
        for (int y = 0; y < 768; y += kPassageStep)
            for (int x = 0; x < 1024; x += kPassageStep) {
                const TPoint at = m_run.Surface(TPoint{x, y});
                const TRGBQuad p = stood->GetPixel(at.X, at.Y);
                shot.Samples.push_back({float(p.rgbRed), float(p.rgbGreen), float(p.rgbBlue)});
            }
        return shot;
    }

    // A person's look at a failing passage: A, the worst frame and B as PNG files.
    void WriteShots(const std::string& folder, const std::string& name, std::size_t worstAt, const TPassageShot& b)
    {
        std::string file;
        for (const char c : name)
            file += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        const auto write = [&](const TPassageShot& shot, const std::string& what) {
            ImageFile::TPixels pixels;
            pixels.Width = kPassageColumns;
            pixels.Height = kPassageRows;
            pixels.Channels = 3;
            for (const auto& sample : shot.Samples)
                for (const float channel : sample)
                    pixels.Data.push_back(static_cast<std::uint8_t>(channel));
            std::filesystem::create_directories(folder);
            std::ofstream(std::filesystem::path(folder) / (file + "_" + what + ".png"), std::ios::binary)
                << ImageFile::EncodePng(pixels);
        };
        write(m_a, "a");
        write(m_frames[worstAt], "frame" + std::to_string(worstAt + 1));
        write(b, "b");
    }

    static constexpr int kAllowedMisses = 40;
    TDemoRun& m_run;
    std::string m_from;
    TPassageShot m_a;
    bool m_passing = false;
    TPoint m_centre;
    std::vector<TPassageShot> m_frames;
    std::vector<std::vector<TPassageShot>> m_live;
    // The last settled look of each screen, and those uncovered in the passage running.
    std::map<std::string, TPassageShot> m_settledLooks;
    std::vector<TPassageShot> m_revealed;
    std::vector<std::string> m_revealedNames;
    std::vector<std::string> m_pointers;
};

class DemoPassages : public TDemoRunTest, public testing::WithParamInterface<std::uint32_t> {
protected:
    std::uint32_t Ms() const { return GetParam(); }

    // The story driver plays on, every frame watched, until `done` holds after a step or `limit` steps
    // have passed; what the driver met on its way.
    std::string PlayStoryUntil(int limit, const std::function<bool()>& done)
    {
        TNotedRun run(*Run, [&] { m_watch->Note(); });
        run.SetFrameLength([&](std::uint32_t) { return Ms(); });
        TStoryPlay story;
        for (int steps = 0; steps < limit && StoryPlayStep(run, story); ++steps)
            if (done())
                break;
        return story.Problems;
    }

    void Frame()
    {
        Run->Frame(Ms());
        m_watch->Note();
    }
    bool FramesUntil(const std::function<bool()>& predicate, int limit = 1500)
    {
        for (int i = 0; i < limit; ++i) {
            if (predicate())
                return true;
            Frame();
        }
        return predicate();
    }
    // The player presses a widget of the top screen, then frames run until `to` is settled and the
    // pointer is still.
    void Press(const std::string& path, const std::string& to)
    {
        const TPoint at = Run->Centre(path);
        ASSERT_GE(at.X, 0) << "no " << path << " on " << Run->Top();
        Run->QueueMove(at);
        for (int i = 0; i < 4; ++i)
            Frame();
        Run->QueueClick(at);
        Frame();
        ASSERT_TRUE(FramesUntil([&] { return Run->InputDone() && Run->Settled(to) && TPassageWatch::Quiet(*Run); }))
            << path << ": " << to << " never settled (top " << Run->Top() << ")";
        for (int i = 0; i < 3; ++i)
            Frame();
    }
    // The player types a text into the focused field, a key a frame.
    void Type(const std::string& text)
    {
        for (const char c : text)
            Run->QueueKey(static_cast<std::uint32_t>(c));
        ASSERT_TRUE(FramesUntil([&] { return Run->InputDone(); }, 100));
    }
    void Start()
    {
        ASSERT_TRUE(Run->Start());
        ASSERT_TRUE(SettledPastFade("GS_Main"));
        m_watch = std::make_unique<TPassageWatch>(*Run);
        m_watch->Note();
    }
    // The engine's showcase started as its program, velmora2-showcase, starts it, to its menu.
    void StartShowcase()
    {
        ApplyProgramEntry(TProgramEntry::Showcase);
        ASSERT_TRUE(Run->Start());
        ASSERT_TRUE(SettledPastFade("GS_Showcase"));
        m_watch = std::make_unique<TPassageWatch>(*Run);
        m_watch->Note();
    }
    // Every row of the table was met, and no passage was wrong.
    void ExpectRows(const std::vector<std::string>& rows)
    {
        for (const std::string& row : rows)
            EXPECT_NE(std::find(m_watch->Met.begin(), m_watch->Met.end(), row), m_watch->Met.end())
                << "the passage " << row << " was not met";
        EXPECT_EQ(m_watch->Faults, std::vector<std::string>{});
    }

    std::unique_ptr<TPassageWatch> m_watch;
    // A preferences folder without players, for the first run.
    TTempDir m_firstRun;
};

TEST_P(DemoPassages, TheMenusPassagesAreMixesOfTheirTwoScreens)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Press("button_start", "GS_Diary");
    Press("button_back", "GS_Main");
    Press("button_options", "GS_Options");
    Press("button_close", "GS_Main");
    Press("button_highscores", "GS_HighScores");
    Press("button_close", "GS_Main");
    Press("button_players", "GS_Users");
    Press("button_create", "GS_NewUser");
    Press("button_cancel", "GS_Users");
    Press("button_cancel", "GS_Main");
    Press("button_bench", "GS_MiniGameBench");
    Press("button_back", "GS_Main");
    Press("button_map", "GS_SelectTask");
    Press("button_back", "GS_Main");
    ExpectRows({
        "GS_Main -> GS_Diary",
        "GS_Diary -> GS_Main",
        "GS_Main -> GS_Options",
        "GS_Options -> GS_Main",
        "GS_Main -> GS_HighScores",
        "GS_HighScores -> GS_Main",
        "GS_Main -> GS_Users",
        "GS_Users -> GS_NewUser",
        "GS_NewUser -> GS_Users",
        "GS_Users -> GS_Main",
        "GS_Main -> GS_MiniGameBench",
        "GS_MiniGameBench -> GS_Main",
        "GS_Main -> GS_SelectTask",
        "GS_SelectTask -> GS_Main",
    });
}

// The engine's showcase: its menu, the gallery, the loading screen (its button shows once its pictures
// are in) and the quit question over the menu.
TEST_P(DemoPassages, TheShowcasesPassagesAreMixesOfTheirTwoScreens)
{
    StartShowcase();
    ASSERT_FALSE(HasFatalFailure());
    Press("button_gallery", "GS_Gallery");
    Press("back", "GS_Showcase");
    Press("button_loading", "GS_Loading");
    const auto loading = std::dynamic_pointer_cast<TGameScreenSplashResourceLoad>(Run->Screen("GS_Loading"));
    ASSERT_TRUE(loading);
    ASSERT_TRUE(FramesUntil([&] { return loading->GetLoadComplete() && TPassageWatch::Quiet(*Run); }));
    Press("image_loaded", "GS_Showcase");
    Press("button_quit", "GS_Quit");
    Press("button_cancel", "GS_Showcase");
    ExpectRows({
        "GS_Showcase -> GS_Gallery",
        "GS_Gallery -> GS_Showcase",
        "GS_Showcase -> GS_Loading",
        "GS_Loading -> GS_Showcase",
        "GS_Showcase -> GS_Quit",
        "GS_Quit -> GS_Showcase",
    });
}

// A new player named through the players' dialog, then the play-mode question over it: its Cancel back
// to the players' dialog, and its OK to the main menu, which closes both dialogs at once.
TEST_P(DemoPassages, ThePlayModeQuestionsPassagesAreMixesOfTheirScreens)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Press("button_players", "GS_Users");
    for (const std::string close : {"button_cancel", "button_ok"}) {
        Press("button_create", "GS_NewUser");
        Type(close == "button_ok" ? "Cy" : "Bo");
        Run->QueueKey(KEY_Return);
        ASSERT_TRUE(FramesUntil([&] { return Run->InputDone() && Run->Settled("GS_Dificult") && TPassageWatch::Quiet(*Run); }));
        for (int i = 0; i < 3; ++i)
            Frame();
        Press(close, close == "button_ok" ? "GS_Main" : "GS_Users");
    }
    ExpectRows({
        "GS_Main -> GS_Users",
        "GS_Users -> GS_NewUser",
        "GS_NewUser -> GS_Dificult",
        "GS_Dificult -> GS_Users",
        "GS_Dificult -> GS_Main",
    });
}

// The first run: the new player's name asked over the main menu, the play mode, the main menu.
TEST_P(DemoPassages, TheFirstRunsQuestionsPassagesAreMixesOfTheirScreens)
{
    Run.reset();
    Run = std::make_unique<TDemoRun>(m_firstRun.Path(), "en", VELMORA_APP_FOLDER, TDemoPrefs::AsItIs);
    ASSERT_TRUE(Run->Start());
    ASSERT_TRUE(Run->SettleOn("GS_NewUser"));
    // The player's pointer stands on the window.
    Run->QueueMove(TPoint{512, 640});
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->InputDone() && TPassageWatch::Quiet(*Run); }));
    m_watch = std::make_unique<TPassageWatch>(*Run);
    m_watch->Note();
    Type("Zoe");
    Run->QueueKey(KEY_Return);
    ASSERT_TRUE(FramesUntil([&] { return Run->InputDone() && Run->Settled("GS_Dificult") && TPassageWatch::Quiet(*Run); }));
    for (int i = 0; i < 3; ++i)
        Frame();
    Press("button_ok", "GS_Main");
    ExpectRows({
        "GS_NewUser -> GS_Dificult",
        "GS_Dificult -> GS_Main",
    });
}

// Every game the bench offers, chosen by its button on its page and begun by a click on its start
// text, the pointer over its board; then Back to the main menu with the game on the bench, and the
// bench again.
TEST_P(DemoPassages, TheBenchsGamesPassagesAreMixesOfTheirScreens)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Press("button_bench", "GS_MiniGameBench");
    const auto bench = std::dynamic_pointer_cast<TDemoMiniGameBench>(Run->Screen("GS_MiniGameBench"));
    ASSERT_TRUE(bench);
    const std::vector<TDemoMiniGameBench::TEntry> entries = bench->Entries();
    ASSERT_GE(entries.size(), 20u);
    const auto shown = [&](const std::string& path) {
        const IWidgetPtr widget = Run->Widget("GS_MiniGameBench", path);
        return widget && widget->GetVisible();
    };
    int benches = 0;
    for (const TDemoMiniGameBench::TEntry& entry : entries) {
        m_watch->Context = entry.Template;
        for (int turns = 0; turns < 8 && !shown(entry.Button) && shown("button_page_next"); ++turns)
            Press("button_page_next", "GS_MiniGameBench");
        ASSERT_TRUE(shown(entry.Button)) << entry.Button;
        Press(entry.Button, "GS_MiniGameBench");
        ASSERT_TRUE(bench->HostedGame()) << entry.Template;
        if (const IWidgetPtr text = bench->StartText())
            Press(text->GetName(), "GS_MiniGameBench");
        ASSERT_FALSE(bench->StartText()) << entry.Template;
        // The pointer over the board, as a player's is, then Back.
        Run->QueueMove(WidgetScreenCentre(bench->HostedGame()));
        for (int i = 0; i < 10; ++i)
            Frame();
        // One pointer at the mouse: the cursor, or a sight that follows the mouse in its place.
        const IWidgetPtr sight = bench->HostedGame()->GetWidget("crosshair");
        if (sight && sight->GetVisible()) {
            // The gallery's crosshair, its middle on the mouse.
            EXPECT_TRUE(CrosshairAt(*Run, Run->MouseAt())) << entry.Template << ": the crosshair is not drawn at the mouse";
            const auto cursor = Run->Game()->GetCursors()->GetCurrentCursor();
            EXPECT_FALSE(cursor && cursor->GetWidget()) << entry.Template << ": a cursor and a crosshair";
        } else {
            EXPECT_EQ(Run->CursorMismatch(Run->MouseAt()), "") << entry.Template;
        }
        Press("button_back", "GS_Main");
        Press("button_bench", "GS_MiniGameBench");
        ++benches;
    }
    m_watch->Context.clear();
    EXPECT_EQ(std::count(m_watch->Met.begin(), m_watch->Met.end(), "GS_MiniGameBench -> GS_Main"), benches);
    ExpectRows({"GS_Main -> GS_MiniGameBench", "GS_MiniGameBench -> GS_Main"});
}

// The story from the first diary on, as a player plays it, until the workshop's comic has closed: the
// diary to a level by Start and by a chosen room, the start and end screens, a won level through its
// statistics to the diary and to the next level, the diary to the comic and back.
TEST_P(DemoPassages, TheStorysPassagesAreMixesOfTheirTwoScreens)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    bool comicMet = false;
    EXPECT_EQ(PlayStoryUntil(1200, [&] {
                  comicMet = comicMet || Run->Top() == "GS_Comics_workshop";
                  return comicMet && Run->Top() == "GS_Diary";
              }),
              "");
    ExpectRows({
        "GS_Main -> GS_Diary",
        "GS_Diary -> GS_LevelLoading",
        "GS_LevelLoading -> GS_Game",
        "GS_Game -> GS_LevelStat",
        "GS_LevelStat -> GS_Diary",
        "GS_LevelStat -> GS_LevelLoading",
        "GS_Diary -> GS_StageStart",
        "GS_StageStart -> GS_TaskStart",
        "GS_TaskStart -> GS_LevelLoading",
        "GS_LevelStat -> GS_Comics_workshop",
        "GS_Comics_workshop -> GS_Comics_letters",
        "GS_Comics_letters -> GS_Diary",
    });
}

// The third stage's room task: its label opens the room choice over the diary, a click on a room
// takes it back to the diary, and Start plays the level there.
TEST_P(DemoPassages, TheRoomChoicesPassagesAreMixesOfTheirScreens)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Press("button_start", "GS_Diary");
    const auto diary = std::dynamic_pointer_cast<TVelmora2GameScreenDiary>(Run->Screen("GS_Diary"));
    ASSERT_TRUE(diary);
    MoveToTheThirdStage(diary->GetUserGameData()->GetCurrentCase(), false);
    diary->GetUserGameData()->AddMatchedClients("anna");
    diary->GetUserGameData()->AddMatchedClients("clara");
    Press("button_back", "GS_Main");
    Press("button_start", "GS_Diary");
    // The letters task done: its end screens open the orchard and lead back to the diary.
    diary->GetUserGameData()->GetCurrentCase()->GetStages()->GetItems(TVariant("stage_three"))->GetTasks()
        ->GetItems(TVariant("letters_start"))->SetCompleted(true);
    diary->CheckUpdateTask(false);
    for (const char* comic : {"GS_Comics_workshop", "GS_Comics_letters"}) {
        ASSERT_TRUE(FramesUntil([&] { return Run->Settled(comic) && TPassageWatch::Quiet(*Run); }))
            << comic << " never settled (top " << Run->Top() << ")";
        Press("button_close", comic == std::string("GS_Comics_workshop") ? "GS_Comics_letters" : "GS_Diary");
    }
    ASSERT_EQ(diary->GetCurrentTaskName(), "pick_room");
    Press(DiaryLabelPath(*Run, "pick_room", true), "GS_SelectScene");
    // The first room offered.
    const IWidgetPtr rooms = Run->Widget("GS_SelectScene", "labels_group");
    ASSERT_TRUE(rooms && rooms->GetWidgets()->GetCount() > 0);
    Press("labels_group/" + rooms->GetWidgets()->GetItemsI(0)->GetName(), "GS_Diary");
    Press("page_tasks/button_start", "GS_Game");
    ExpectRows({
        "GS_Diary -> GS_SelectScene",
        "GS_SelectScene -> GS_Diary",
        "GS_Diary -> GS_LevelLoading",
        "GS_LevelLoading -> GS_Game",
    });
}

// A level and the screens over it: its pause menu and each question, the magnifier, the way to the main
// menu through Menu; then the map, a level started from it and won, and the map again.
TEST_P(DemoPassages, TheLevelsPassagesAreMixesOfTheirTwoScreens)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Press("button_start", "GS_Diary");
    Press("page_tasks/button_start", "GS_Game");
    // The start animation takes a click once it is under way.
    for (int i = 0; i < 30; ++i)
        Frame();
    Run->QueueClick(TPoint{512, 300});
    const auto play = PlayStartScreen(*Run);
    ASSERT_TRUE(FramesUntil([&] { return !play->GetPaused() && Run->InputDone(); }));
    for (int i = 0; i < 30; ++i)
        Frame();
    Press("ui_group/buttons/button_menu", "GS_GameMenu");
    Press("button_restart", "GS_QueryRestart");
    Press("button_no", "GS_GameMenu");
    Press("button_main_menu", "GS_QueryMainMenu");
    Press("button_no", "GS_GameMenu");
    Press("button_unpause", "GS_Game");
    // The magnifier comes as a level's own data shows it.
    ASSERT_TRUE(Run->Game()->Show("GS_Magnifier", nullptr));
    ASSERT_TRUE(FramesUntil([&] { return Run->Settled("GS_Magnifier") && TPassageWatch::Quiet(*Run); }));
    Press("button_close", "GS_Game");
    Press("ui_group/buttons/button_menu", "GS_GameMenu");
    Press("button_main_menu", "GS_QueryMainMenu");
    Press("button_yes", "GS_Main");
    Press("button_map", "GS_SelectTask");
    // From the map, its level played and won as a player plays it, back to the map.
    bool played = false;
    EXPECT_EQ(PlayStoryUntil(400, [&] {
                  played = played || Run->Top() == "GS_Game";
                  return played && Run->Settled("GS_SelectTask");
              }),
              "");
    ExpectRows({
        "GS_Main -> GS_Diary",
        "GS_Diary -> GS_LevelLoading",
        "GS_LevelLoading -> GS_Game",
        "GS_Game -> GS_GameMenu",
        "GS_GameMenu -> GS_QueryRestart",
        "GS_QueryRestart -> GS_GameMenu",
        "GS_GameMenu -> GS_QueryMainMenu",
        "GS_QueryMainMenu -> GS_GameMenu",
        "GS_GameMenu -> GS_Game",
        "GS_Game -> GS_Magnifier",
        "GS_Magnifier -> GS_Game",
        "GS_QueryMainMenu -> GS_Main",
        "GS_Main -> GS_SelectTask",
        "GS_SelectTask -> GS_LevelLoading",
        "GS_Game -> GS_LevelStat",
        "GS_LevelStat -> GS_SelectTask",
    });
}

// The story's end: the voodoo finale's skip shows the final comic over the diary, whose close goes to
// the main menu; and the diary's Back to the main menu over a story at its last case.
TEST_P(DemoPassages, TheFinalComicsPassagesAreMixesOfTheirTwoScreens)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Press("button_start", "GS_Diary");
    const auto diary = std::dynamic_pointer_cast<TVelmora2GameScreenDiary>(Run->Screen("GS_Diary"));
    ASSERT_TRUE(diary);
    MoveStoryToItsFinale(diary->GetUserGameData());
    Press("button_back", "GS_Main");
    Press("button_start", "GS_Diary");
    const IWidgetPtr skip = Run->Widget("GS_Diary", "page_voodoo/button_skip_finale");
    ASSERT_TRUE(FramesUntil([&] { return skip && skip->GetVisible(); }, 100));
    Press("page_voodoo/button_skip_finale", "GS_Comics_final");
    Press("button_close", "GS_Main");
    ExpectRows({
        "GS_Main -> GS_Diary",
        "GS_Diary -> GS_Main",
        "GS_Diary -> GS_Comics_final",
        "GS_Comics_final -> GS_Main",
    });
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, DemoPassages, testing::Values(40u, 16u),
                         [](const testing::TestParamInfo<std::uint32_t>& info) {
                             return "Frames" + std::to_string(info.param) + "ms";
                         });

}  // namespace
