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
#include <memory>
#include <string>
#include <vector>

#include "effects/appearance/EffectWidget.h"
#include "framework/GameScreen.h"
#include "model/Enumerations.h"
#include "tests/app/DemoRunTest.h"
#include "tests/app/LabSupport.h"
#include "tools/imagefile/ImageFile.h"
#include "tests/app/PlayClicks.h"
#include "tests/app/PlayStart.h"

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
    for (int y = 0; y < 768; y += kPassageStep)
        for (int x = 0; x < 1024; x += kPassageStep) {
            const TRGBQuad p = run.Pixel(x, y);
            shot.Samples.push_back({float(p.rgbRed), float(p.rgbGreen), float(p.rgbBlue)});
        }
    return shot;
}

// The pointer's pictures lie within this box about the mouse (hot spots up to (10, 2), 32 × 32).
bool InPointerBox(TPoint mouse, int x, int y)
{
    return x >= mouse.X - 14 && x < mouse.X + 36 && y >= mouse.Y - 6 && y < mouse.Y + 36;
}

// How well a frame is a mix of A, B and black: the weights of the least-squares fit with both not
// negative, and the samples (outside the three pointers' boxes) missed by more than the tolerance
// in some channel.
struct TPassageFit {
    double A = 0, B = 0;
    int Missed = 0;
    int Counted = 0;
};

TPassageFit PassageFit(const TPassageShot& frame, const TPassageShot& a, const TPassageShot& b)
{
    std::vector<std::size_t> used;
    for (int row = 0; row < kPassageRows; ++row)
        for (int column = 0; column < kPassageColumns; ++column) {
            const int x = column * kPassageStep, y = row * kPassageStep;
            if (!InPointerBox(frame.Mouse, x, y) && !InPointerBox(a.Mouse, x, y) && !InPointerBox(b.Mouse, x, y))
                used.push_back(std::size_t(row) * kPassageColumns + column);
        }
    double aa = 0, bb = 0, ab = 0, fa = 0, fb = 0;
    for (const std::size_t i : used)
        for (int c = 0; c < 3; ++c) {
            const double fv = frame.Samples[i][c], av = a.Samples[i][c], bv = b.Samples[i][c];
            aa += av * av;
            bb += bv * bv;
            ab += av * bv;
            fa += fv * av;
            fb += fv * bv;
        }
    // The candidates: both weights free, A alone, B alone, black; the feasible one of least error.
    const auto error = [&](double wa, double wb) {
        return wa * wa * aa + wb * wb * bb + 2 * wa * wb * ab - 2 * wa * fa - 2 * wb * fb;
    };
    std::vector<std::array<double, 2>> candidates{{0, 0}};
    if (aa > 0)
        candidates.push_back({std::max(0.0, fa / aa), 0});
    if (bb > 0)
        candidates.push_back({0, std::max(0.0, fb / bb)});
    if (const double det = aa * bb - ab * ab; det > 1e-9 * aa * bb) {
        const double wa = (fa * bb - fb * ab) / det, wb = (fb * aa - fa * ab) / det;
        if (wa >= 0 && wb >= 0)
            candidates.push_back({wa, wb});
    }
    std::array<double, 2> best = candidates.front();
    for (const auto& candidate : candidates)
        if (error(candidate[0], candidate[1]) < error(best[0], best[1]))
            best = candidate;
    TPassageFit fit{best[0], best[1], 0, int(used.size())};
    for (const std::size_t i : used)
        for (int c = 0; c < 3; ++c)
            if (std::abs(frame.Samples[i][c] - best[0] * a.Samples[i][c] - best[1] * b.Samples[i][c]) > kPassageTolerance) {
                ++fit.Missed;
                break;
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
                m_centre = m_run.MouseAt();
                m_frames.clear();
                m_pointers.clear();
            }
            m_frames.push_back(PassageShot(m_run));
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
        int worst = 0;
        std::size_t worstAt = 0;
        for (std::size_t n = 0; n < m_frames.size(); ++n)
            if (const int missed = PassageFit(m_frames[n], m_a, b).Missed; missed > worst) {
                worst = missed;
                worstAt = n;
            }
        Met.push_back(name);
        if (worst > kAllowedMisses && Faults.size() < 12) {
            const TPassageFit fit = PassageFit(m_frames[worstAt], m_a, b);
            Faults.push_back(name + ": frame " + std::to_string(worstAt + 1) + " of " + std::to_string(m_frames.size()) +
                             " is no mix of the two and black: " + std::to_string(fit.Missed) + " of " +
                             std::to_string(fit.Counted) + " samples missed (a " + std::to_string(fit.A) + ", b " +
                             std::to_string(fit.B) + ")");
            if (const char* folder = std::getenv("VELMORA_PASSAGE_FRAMES"))
                WriteShots(folder, name, worstAt, b);
        }
        for (const std::string& pointer : m_pointers)
            if (Faults.size() < 12)
                Faults.push_back(name + ": " + pointer);
        m_from = to;
        m_a = b;
    }

    // The passages met ("from -> to") and what was wrong in them.
    std::vector<std::string> Met;
    std::vector<std::string> Faults;
    bool Wander = true;

private:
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
    std::vector<std::string> m_pointers;
};

class DemoPassages : public TDemoRunTest, public testing::WithParamInterface<std::uint32_t> {
protected:
    std::uint32_t Ms() const { return GetParam(); }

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
    void Start()
    {
        ASSERT_TRUE(Run->Start());
        ASSERT_TRUE(SettledPastFade("GS_Main"));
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
    for (const std::string& met : m_watch->Met)
        std::printf("%s\n", met.c_str());
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, DemoPassages, testing::Values(40u, 16u),
                         [](const testing::TestParamInfo<std::uint32_t>& info) {
                             return "Frames" + std::to_string(info.param) + "ms";
                         });

}  // namespace
