// The passages into and out of a level on the running demo, frame by frame: the loading picture
// shows once while a level loads, and neither under the diary nor on the way back to the main menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "effects/appearance/EffectWidget.h"
#include "engine/Engine.h"
#include "engine/ResourceInterfaces.h"
#include "foundation/objects/Params.h"
#include "model/Enumerations.h"
#include "diary/Velmora2GameScreenDiary.h"
#include "framework/GameCursors.h"
#include "tests/app/DemoRunTest.h"
#include "tests/app/NotedRun.h"
#include "tests/app/PlayStart.h"
#include "tests/app/SceneDrawn.h"
#include "tests/app/StoryFinale.h"
#include "tests/app/StoryPlay.h"

namespace {

// The main menu's likeness: its settled frame sampled on a grid, in tiles. A later frame shows the
// main menu in a tile when the tile's samples follow the menu's there (each channel apart, so a
// colour cast alone does not count), whether plain, dimmed or half faded, and are not flat. Only
// the tiles where the menu's own buttons and title make it differ from its garden picture tell the
// menu apart (a level may show that garden).
class TMenuPrint {
public:
    static constexpr int kTileWidth = 128, kTileHeight = 96, kStep = 8, kColumns = 8, kRows = 8;

    explicit TMenuPrint(const TDemoRun& run) : m_reference(Sample(run))
    {
        const auto image = Supports<IImageResource>(run.Engine()->GetResource("img_garden"));
        const ISurfacePtr garden = image ? image->GetSurface() : nullptr;
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column)
                if (garden && Likeness(m_reference, Sample([&](int x, int y) { return garden->GetPixel(x, y); },
                                                           column, row), column, row) < 0.8)
                    m_telling.push_back(row * kColumns + column);
    }
    // How many tiles tell the menu apart.
    std::size_t TellingTiles() const { return m_telling.size(); }

    // How closely the last frame's tile follows the menu's (1: as the menu, dimmed or not); 0 where
    // either is flat.
    double Likeness(const TDemoRun& run, int column, int row) const
    {
        return Likeness(m_reference, Sample(run, column, row), column, row);
    }
    // The telling tiles of the last frame that show the main menu, as "column,row (likeness)".
    std::vector<std::string> TilesShown(const TDemoRun& run) const
    {
        std::vector<std::string> shown;
        for (const int tile : m_telling)
            if (const double likeness = Likeness(run, tile % kColumns, tile / kColumns); likeness > kShown)
                shown.push_back(std::to_string(tile % kColumns) + "," + std::to_string(tile / kColumns) + " (" +
                                std::to_string(likeness) + ")");
        return shown;
    }

private:
    static constexpr double kShown = 0.9;
    // Per tile, per channel, the samples in order.
    using TSamples = std::vector<std::vector<double>>;

    static std::vector<double> Sample(const TDemoRun& run, int column, int row)
    {
        return Sample([&](int x, int y) { return run.Pixel(x, y); }, column, row);
    }
    static std::vector<double> Sample(const std::function<TRGBQuad(int, int)>& pixel, int column, int row)
    {
        std::vector<double> values;
        for (int channel = 0; channel < 3; ++channel)
            for (int y = row * kTileHeight; y < (row + 1) * kTileHeight; y += kStep)
                for (int x = column * kTileWidth; x < (column + 1) * kTileWidth; x += kStep) {
                    const TRGBQuad p = pixel(x, y);
                    values.push_back(channel == 0 ? p.rgbRed : channel == 1 ? p.rgbGreen : p.rgbBlue);
                }
        return values;
    }
    static TSamples Sample(const TDemoRun& run)
    {
        TSamples tiles;
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column)
                tiles.push_back(Sample(run, column, row));
        return tiles;
    }
    // The correlation of the two tiles' samples, each channel taken about its own mean.
    static double Likeness(const TSamples& reference, const std::vector<double>& drawn, int column, int row)
    {
        const std::vector<double>& menu = reference[static_cast<std::size_t>(row * kColumns + column)];
        const std::size_t perChannel = menu.size() / 3;
        double product = 0, menuSquares = 0, drawnSquares = 0;
        for (std::size_t channel = 0; channel < 3; ++channel) {
            double menuMean = 0, drawnMean = 0;
            for (std::size_t i = 0; i < perChannel; ++i) {
                menuMean += menu[channel * perChannel + i];
                drawnMean += drawn[channel * perChannel + i];
            }
            menuMean /= double(perChannel);
            drawnMean /= double(perChannel);
            for (std::size_t i = 0; i < perChannel; ++i) {
                const double a = menu[channel * perChannel + i] - menuMean;
                const double b = drawn[channel * perChannel + i] - drawnMean;
                product += a * b;
                menuSquares += a * a;
                drawnSquares += b * b;
            }
        }
        // Flat: a standard deviation under 3 levels in the menu, under 1 level as drawn.
        const double flat = double(menu.size());
        if (menuSquares < 9.0 * flat || drawnSquares < flat)
            return 0;
        return product / std::sqrt(menuSquares * drawnSquares);
    }

    TSamples m_reference;
    std::vector<int> m_telling;  // row * kColumns + column
};

class DemoLevelPassage : public TDemoRunTest {
protected:
    // The loading picture's colour ("loading_screen/inner_widget/picture" of GS_Game), plain, under
    // the pause veil or under the veil as it comes in (a shade from half to whole), at a point of the
    // field it covers and the loading box does not.
    bool LoadingDrawn() const
    {
        const TRGBQuad at = Run->Pixel(100, 100);
        const double shade = at.rgbRed / double{0x24};
        const auto near = [&](int value, int full) { return std::abs(value - shade * full) <= 2; };
        return shade >= 0.45 && shade <= 1.05 && near(at.rgbGreen, 0x1A) && near(at.rgbBlue, 0x12);
    }

    // The play screen's emptied field ("field" of GS_Game, plain or under the pause veil) drawn flat
    // over the whole field: the cleared screen with nothing over it but its panel.
    bool EmptiedFieldDrawn() const
    {
        const auto near = [](const TRGBQuad& at, int r, int g, int b) {
            return std::abs(at.rgbRed - r) <= 12 && std::abs(at.rgbGreen - g) <= 12 && std::abs(at.rgbBlue - b) <= 12;
        };
        for (const auto& [r, g, b] : {std::tuple{0x2E, 0x3B, 0x34}, std::tuple{0x17, 0x1D, 0x1A}}) {
            bool flat = true;
            for (const TPoint at : {TPoint{100, 100}, TPoint{500, 320}, TPoint{900, 600}, TPoint{300, 560}, TPoint{980, 40}})
                flat = flat && near(Run->Pixel(at.X, at.Y), r, g, b);
            if (flat)
                return true;
        }
        return false;
    }

    // One frame's note: the top screen and whether the loading picture was drawn.
    void Note()
    {
        const bool drawn = LoadingDrawn();
        if (drawn && !m_drawn)
            m_shows.push_back(Run->Top());
        m_drawn = drawn;
    }

    // Frames until the predicate holds, each noted.
    bool NotedUntil(const std::function<bool()>& predicate, int limit = 1500)
    {
        return Run->FramesUntil(
            [&] {
                Note();
                return predicate();
            },
            limit);
    }

    // The current task started from the main menu through the diary, its start animation clicked away.
    void StartLevel()
    {
        const std::string task = PlayStartCurrentTask(*Run, pm_Untimed, 1500, [&] { Note(); });
        ASSERT_FALSE(task.empty());
        const auto play = PlayStartScreen(*Run);
        // The start animation takes a click once it is under way.
        for (int i = 0; i < 30; ++i) {
            Run->Frame();
            Note();
        }
        Run->QueueClick(TPoint{512, 300});
        ASSERT_TRUE(NotedUntil([&] { return !play->GetPaused() && Run->InputDone(); }));
        Run->Frames(100);
    }

    // The level left through the in-game menu's Main menu, confirmed; frames until the main menu settles.
    void LeaveForTheMainMenu()
    {
        Run->ClickWidget("ui_group/buttons/button_menu");
        ASSERT_TRUE(Run->SettleOn("GS_GameMenu"));
        Run->ClickWidget("button_main_menu");
        ASSERT_TRUE(Run->SettleOn("GS_QueryMainMenu"));
        Run->QueueClickWidget("button_yes");
        ASSERT_TRUE(NotedUntil([&] { return Run->Settled("GS_Main"); }));
        Run->Frames(20);
    }

    bool m_drawn = false;
    // The top screen at each frame the loading picture came into view: the loading screen, over the
    // play screen that has come in through black.
    std::vector<std::string> m_shows;
};

TEST_F(DemoLevelPassage, TheLoadingPictureShowsOncePerLevelStartAndNeverOnTheWayToTheMainMenu)
{
    ASSERT_TRUE(Run->Start());
    ASSERT_TRUE(SettledPastFade("GS_Main"));
    ASSERT_FALSE(LoadingDrawn());
    for (int level = 0; level < 2; ++level) {
        SCOPED_TRACE(level);
        m_shows.clear();
        StartLevel();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(m_shows.size(), 1u);
        // Under the loading screen, once the play screen has come in through black.
        EXPECT_EQ(m_shows[0], "GS_LevelLoading");
        EXPECT_FALSE(LoadingDrawn());
        m_shows.clear();
        LeaveForTheMainMenu();
        if (HasFatalFailure())
            return;
        EXPECT_EQ(m_shows, std::vector<std::string>{});
        EXPECT_FALSE(Run->Widget("GS_Game", "loading_screen")->GetVisible());
    }
}

// The main menu shows its hand over its buttons when it is reached at the start, by the diary's Back,
// from a won level's diary and from the final comic. The mouse is put on a button where the frame
// shows it, and the pointer drawn there is the hand.
TEST_F(DemoLevelPassage, TheMainMenusButtonsShowTheHandWhenTheDiaryOrTheFinalComicLeadsBackToIt)
{
    ASSERT_TRUE(Run->Start());
    ASSERT_TRUE(SettledPastFade("GS_Main"));
    const ICursorPtr hand = Run->Game()->GetCursors()->GetItem(TVariant(std::string("hand")));
    ASSERT_TRUE(hand);
    std::vector<std::string> faults;
    const auto handOverButtons = [&](const std::string& route) {
        ASSERT_TRUE(Run->FramesUntil([&] { return Run->Settled("GS_Main"); })) << route;
        Run->Frames(10);
        for (const char* button : {"button_start", "button_options"}) {
            const IWidgetPtr widget = Run->Widget("GS_Main", button);
            const TRect ink = SceneInkBox(Run->Engine(), widget);
            const TPoint at{(ink.Left + ink.Right) / 2, (ink.Top + ink.Bottom) / 2};
            if (const std::string hidden = SceneDrawnAt(*Run, widget, at); !hidden.empty()) {
                faults.push_back(route + ": " + hidden);
                continue;
            }
            Run->MoveTo(at);
            Run->Frames(3);
            const TPoint hotSpot = hand->GetHotSpot();
            if (Run->PictureMismatches("img_cursor_hand", TPoint{at.X - hotSpot.X, at.Y - hotSpot.Y}) != 0)
                faults.push_back(route + ", over " + button + ": no hand drawn at the mouse (" +
                                 Run->CursorMismatch(at) + ")");
        }
    };
    handOverButtons("at the start");
    Run->ClickWidget("button_start");
    ASSERT_TRUE(SettledPastFade("GS_Diary"));
    Run->ClickWidget("button_back");
    handOverButtons("the diary's Back");
    // A level won by the story's driver, back in the diary, and its Back.
    {
        TNotedRun run(*Run, [&] { Note(); });
        TStoryPlay story;
        bool played = false;
        for (int steps = 0; steps < 400 && StoryPlayStep(run, story); ++steps) {
            played = played || Run->Top() == "GS_Game";
            if (played && Run->Settled("GS_Diary"))
                break;
        }
        ASSERT_EQ(story.Problems, "");
        ASSERT_TRUE(played && Run->Settled("GS_Diary")) << Run->Top();
    }
    Run->Frames(20);
    Run->ClickWidget("button_back");
    handOverButtons("a won level's diary");
    // The final comic's close.
    Run->ClickWidget("button_start");
    ASSERT_TRUE(SettledPastFade("GS_Diary"));
    const auto diary = std::dynamic_pointer_cast<TVelmora2GameScreenDiary>(Run->Screen("GS_Diary"));
    ASSERT_TRUE(diary);
    MoveStoryToItsFinale(diary->GetUserGameData());
    Run->ClickWidget("button_back");
    ASSERT_TRUE(SettledPastFade("GS_Main"));
    Run->ClickWidget("button_start");
    ASSERT_TRUE(SettledPastFade("GS_Diary"));
    const IWidgetPtr skip = Run->Widget("GS_Diary", "page_voodoo/button_skip_finale");
    ASSERT_TRUE(Run->FramesUntil([&] { return skip && skip->GetVisible(); }, 100));
    Run->ClickWidget("page_voodoo/button_skip_finale");
    ASSERT_TRUE(SettledPastFade("GS_Comics_final"));
    Run->ClickWidget("button_close");
    handOverButtons("the final comic");
    EXPECT_EQ(faults, std::vector<std::string>{});
}

TEST_F(DemoLevelPassage, BetweenTwoLevelsOnlyTheNextLevelsStartShowsTheLoadingPicture)
{
    ASSERT_TRUE(Run->Start());
    ASSERT_TRUE(SettledPastFade("GS_Main"));
    int starts = 0;
    bool started = false;
    TNotedRun run(*Run, [&] {
        Note();
        const auto play = PlayStartScreen(*Run);
        const bool now = play && play->GetVisible() && play->GetLevelStarted();
        starts += now && !started ? 1 : 0;
        started = now;
    });
    TStoryPlay story;
    for (int steps = 0; steps < 400 && starts < 3 && StoryPlayStep(run, story); ++steps) {
    }
    EXPECT_EQ(story.Problems, "");
    ASSERT_EQ(starts, 3);
    EXPECT_EQ(m_shows, std::vector<std::string>(3, "GS_LevelLoading"));
}

// From the first diary on, through every level start, every won level's way back to the diary and
// the comic that closes the first task of the third stage, no frame shows the main menu or the
// emptied play screen, and the loading picture comes into view once per level start: with steady
// frames, and with the real clock's long frame (capped at 500 ms) as a level's loading starts and as
// the play screen comes back on top (a won level's statistics gone, the diary closed).
class DemoStoryFrames : public DemoLevelPassage, public testing::WithParamInterface<bool> {};

TEST_P(DemoStoryFrames, NoFrameOfTheStoryShowsTheMainMenuUnderItsScreens)
{
    const bool longFrames = GetParam();
    ASSERT_TRUE(Run->Start());
    ASSERT_TRUE(SettledPastFade("GS_Main"));
    const TMenuPrint menu(*Run);
    ASSERT_GE(menu.TellingTiles(), 4u);
    bool diaryMet = false, comicMet = false, started = false;
    int starts = 0, frames = 0;
    std::string lastTop;
    std::vector<std::string> shown;  // the first frames that showed the menu
    std::vector<std::string> emptied;  // the first frames that showed the emptied field
    int loadingShows = 0;
    TNotedRun run(*Run, [&] {
        const std::string top = Run->Top();
        diaryMet = diaryMet || top == "GS_Diary";
        comicMet = comicMet || top == "GS_Comics_workshop";
        const auto play = PlayStartScreen(*Run);
        const bool now = play && play->GetVisible() && play->GetLevelStarted();
        starts += now && !started ? 1 : 0;
        started = now;
        if (!diaryMet)
            return;
        ++frames;
        const std::vector<std::string> tiles = menu.TilesShown(*Run);
        if (!tiles.empty() && shown.size() < 6)
            shown.push_back("frame " + std::to_string(frames) + " under " + top + ": tile " + tiles.front() +
                            " and " + std::to_string(tiles.size() - 1) + " more");
        if (EmptiedFieldDrawn() && emptied.size() < 6)
            emptied.push_back("frame " + std::to_string(frames) + " under " + top);
        const bool loading = LoadingDrawn();
        loadingShows += loading && !m_drawn ? 1 : 0;
        m_drawn = loading;
    });
    if (longFrames)
        run.SetFrameLength([&](std::uint32_t ms) {
            const std::string top = Run->Top();
            const std::string previous = std::exchange(lastTop, top);
            const bool back = top == "GS_Game" && (previous == "GS_LevelStat" || previous == "GS_Diary");
            return previous != top && (top == "GS_LevelLoading" || back) ? 500u : ms;
        });
    TStoryPlay story;
    for (int steps = 0; steps < 1200 && StoryPlayStep(run, story); ++steps)
        if (comicMet && Run->Top() == "GS_Diary")
            break;
    EXPECT_EQ(story.Problems, "");
    EXPECT_TRUE(comicMet);
    EXPECT_GE(starts, 7);
    EXPECT_EQ(shown, std::vector<std::string>{});
    EXPECT_EQ(emptied, std::vector<std::string>{});
    // Once per level start, never on a won level's way back.
    EXPECT_EQ(loadingShows, starts);
}
INSTANTIATE_TEST_SUITE_P(SteadyOrLong, DemoStoryFrames, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "ALongLoadingFrame" : "SteadyFrames";
                         });

// The level's fade on its way out, frame by frame with the pointer moving through it, at 40 ms and at
// 16 ms frames: a level left for the main menu, a won level to the diary and a level to the next one.
// Every frame of the fade is drawn whole (the window as presented is what a fresh draw of the game
// gives: no pixel of an earlier frame, no second pointer) and black, for the fade's 300 ms whatever the
// frame length, so no frame shows the emptied field, the loading picture or the main menu.
class DemoLevelFade : public DemoLevelPassage, public testing::WithParamInterface<std::uint32_t> {
protected:
    // The play screen's root while it plays its hide effect, else nothing.
    TAbstractEffectWidget* Fading() const
    {
        const IGameScreenSlavePtr play = Run->Screen("GS_Game");
        auto* root = play ? dynamic_cast<TAbstractEffectWidget*>(play->GetWindowWidget().get()) : nullptr;
        return root && root->GetApplying() && root->GetApplyingName() == "hide_effect" ? root : nullptr;
    }
    // The fade's own time.
    static std::int32_t FadeTime(TAbstractEffectWidget& root)
    {
        const IWidgetPtr effect = root.GetEffects()->GetWidget("hide_effect");
        return effect ? effect->GetPropertyValue("currenttime").AsInteger() : -1;
    }
    // How many pixels of the window as presented differ from a whole fresh draw of the game.
    int StalePixels() const
    {
        const auto engine = Run->Engine();
        const ISurfacePtr& screen = engine->GetScreenSurface();
        ISurfacePtr fresh = engine->CreateSurface();
        fresh->SetSize(screen->GetWidth(), screen->GetHeight());
        EngineGame(engine)->Draw(fresh, engine->GetShiftLeft(), engine->GetShiftTop());
        int stale = 0;
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x) {
                const TRGBQuad p = screen->GetPixel(x + engine->GetShiftLeft(), y + engine->GetShiftTop());
                const TRGBQuad q = fresh->GetPixel(x + engine->GetShiftLeft(), y + engine->GetShiftTop());
                stale += p.rgbRed != q.rgbRed || p.rgbGreen != q.rgbGreen || p.rgbBlue != q.rgbBlue;
            }
        return stale;
    }
    // The summed channels of the upper left part of the field, which the pointer's path keeps clear of.
    double Brightness() const
    {
        double sum = 0;
        for (int y = 16; y < 380; y += 12)
            for (int x = 16; x < 560; x += 12) {
                const TRGBQuad p = Run->Pixel(x, y);
                sum += p.rgbRed + p.rgbGreen + p.rgbBlue;
            }
        return sum;
    }

    // Called after every frame: while the level fades, the pointer moves on and the frame is checked.
    void Watch(const TMenuPrint& menu)
    {
        TAbstractEffectWidget* root = Fading();
        if (!root) {
            m_fading = false;
            return;
        }
        const std::int32_t time = FadeTime(*root);
        if (!m_fading) {
            m_fading = true;
            ++m_fades;
            m_frames.push_back(0);
        }
        ++m_frames.back();
        const std::string at = "fade " + std::to_string(m_fades) + " at " + std::to_string(time) + " ms";
        if (const int stale = StalePixels(); stale > 0 && m_faults.size() < 8)
            m_faults.push_back(at + ": " + std::to_string(stale) + " pixels not drawn afresh");
        if (EmptiedFieldDrawn() || LoadingDrawn() || !menu.TilesShown(*Run).empty())
            if (m_faults.size() < 8)
                m_faults.push_back(at + ": the emptied field, the loading picture or the main menu");
        if (const double bright = Brightness(); bright > 0 && m_faults.size() < 8)
            m_faults.push_back(at + ": not black (" + std::to_string(bright) + ")");
        // The pointer moves on for the next frame, over the lower right of the field.
        const int step = m_frames.back();
        Run->QueueMove(TPoint{620 + (step * 37) % 380, 420 + (step * 23) % 220});
    }

    bool m_fading = false;
    int m_fades = 0;
    std::vector<int> m_frames;  // per fade, its frames
    std::vector<std::string> m_faults;
};

TEST_P(DemoLevelFade, ALevelLeftForTheMainMenuGoesThroughBlackInWholeFramesForItsTime)
{
    const std::uint32_t ms = GetParam();
    ASSERT_TRUE(Run->Start());
    ASSERT_TRUE(SettledPastFade("GS_Main"));
    const TMenuPrint menu(*Run);
    StartLevel();
    if (HasFatalFailure())
        return;
    Run->ClickWidget("ui_group/buttons/button_menu");
    ASSERT_TRUE(Run->SettleOn("GS_GameMenu"));
    Run->ClickWidget("button_main_menu");
    ASSERT_TRUE(Run->SettleOn("GS_QueryMainMenu"));
    Run->QueueClickWidget("button_yes");
    bool left = false;
    for (int i = 0; i < 1500 && !left; ++i) {
        Run->Frame(ms);
        Watch(menu);
        left = m_fades > 0 && !m_fading;
    }
    ASSERT_TRUE(left);
    EXPECT_EQ(m_fades, 1);
    EXPECT_GE(m_frames.front(), int(250 / ms)) << "the fade lasts its 300 ms";
    EXPECT_EQ(m_faults, std::vector<std::string>{});
    EXPECT_TRUE(Run->FramesUntil([&] { return Run->Settled("GS_Main"); }));
}

TEST_P(DemoLevelFade, AWonLevelGoesThroughBlackToTheDiaryAndALevelToTheNextForItsTime)
{
    const std::uint32_t ms = GetParam();
    ASSERT_TRUE(Run->Start());
    ASSERT_TRUE(SettledPastFade("GS_Main"));
    const TMenuPrint menu(*Run);
    std::vector<std::string> after;  // the top screen after each fade
    bool wasFading = false, started = false;
    int starts = 0;
    TNotedRun run(*Run, [&] {
        Watch(menu);
        if (wasFading && !m_fading)
            after.push_back(Run->Top());
        wasFading = m_fading;
        const auto play = PlayStartScreen(*Run);
        const bool now = play && play->GetVisible() && play->GetLevelStarted();
        starts += now && !started ? 1 : 0;
        started = now;
    });
    run.SetFrameLength([&](std::uint32_t) { return ms; });
    TStoryPlay story;
    // Three won levels: each fades to the diary, and the next level starts from there.
    for (int steps = 0; steps < 600 && after.size() < 3 && StoryPlayStep(run, story); ++steps) {
    }
    EXPECT_EQ(story.Problems, "");
    EXPECT_EQ(after, std::vector<std::string>(3, "GS_Diary"));
    EXPECT_EQ(starts, 3);
    for (const int frames : m_frames)
        EXPECT_GE(frames, int(250 / ms)) << "each fade lasts its 300 ms";
    EXPECT_EQ(m_faults, std::vector<std::string>{});
}
INSTANTIATE_TEST_SUITE_P(FrameLengths, DemoLevelFade, testing::Values(40u, 16u),
                         [](const testing::TestParamInfo<std::uint32_t>& info) {
                             return "Frames" + std::to_string(info.param) + "ms";
                         });

// The magnifying glass over a screen: from its first frame on, its veil lets what is under it show,
// fading in as settled.
TEST_F(DemoLevelPassage, TheMagnifiersVeilShowsWhatIsUnderItAsItFadesIn)
{
    ASSERT_TRUE(Run->Start());
    ASSERT_TRUE(SettledPastFade("GS_Main"));
    // The pointer away from the corners' tiles.
    Run->MoveTo(TPoint{500, 40});
    const TMenuPrint menu(*Run);
    ASSERT_TRUE(Run->Game()->Show("GS_Magnifier", nullptr));
    int frames = 0;
    for (; frames < 200 && !Run->Settled("GS_Magnifier"); ++frames) {
        Run->Frame();
        // The top left and bottom right corners lie under the veil alone.
        ASSERT_GT(menu.Likeness(*Run, 0, 0), 0.9) << "frame " << frames;
        ASSERT_GT(menu.Likeness(*Run, 7, 7), 0.9) << "frame " << frames;
    }
    EXPECT_GT(frames, 3);
    Run->Frames(5);
    EXPECT_GT(menu.Likeness(*Run, 0, 0), 0.9);
    EXPECT_GT(menu.Likeness(*Run, 7, 7), 0.9);
}

// The frames of a screen fading in and then out over the one under it: no pixel of its panel's area
// is darker than both the frame before it and the frame after it (a fade through black would be).
class DemoDialogFades : public DemoLevelPassage {
protected:
    // The panel's area sampled every 6 pixels, each sample's summed RGB.
    std::vector<int> Samples(const TRect& panel) const
    {
        std::vector<int> values;
        for (std::int32_t y = panel.Top; y < panel.Bottom; y += 6)
            for (std::int32_t x = panel.Left; x < panel.Right; x += 6) {
                const TRGBQuad p = Run->Pixel(x, y);
                values.push_back(p.rgbRed + p.rgbGreen + p.rgbBlue);
            }
        return values;
    }
    // Frames from now until the screen is settled on top (or gone), each sampled.
    void Record(const TRect& panel, const std::function<bool()>& done, std::vector<std::vector<int>>& frames)
    {
        frames.push_back(Samples(panel));
        for (int i = 0; i < 200 && !done(); ++i) {
            Run->Frame();
            frames.push_back(Samples(panel));
        }
        Run->Frames(3);
        frames.push_back(Samples(panel));
    }
    // The dips: "frame n, sample i: before → at → after".
    static std::vector<std::string> Dips(const std::vector<std::vector<int>>& frames)
    {
        std::vector<std::string> dips;
        for (std::size_t n = 1; n + 1 < frames.size(); ++n)
            for (std::size_t i = 0; i < frames[n].size(); ++i)
                if (frames[n][i] + 6 < frames[n - 1][i] && frames[n][i] + 6 < frames[n + 1][i] && dips.size() < 5)
                    dips.push_back("frame " + std::to_string(n) + ", sample " + std::to_string(i) + ": " +
                                   std::to_string(frames[n - 1][i]) + " -> " + std::to_string(frames[n][i]) + " -> " +
                                   std::to_string(frames[n + 1][i]));
        return dips;
    }
};

TEST_F(DemoDialogFades, QuestionDialogsFadeInAndOutWithoutGoingThroughBlack)
{
    ASSERT_TRUE(Run->Start());
    ASSERT_TRUE(SettledPastFade("GS_Main"));
    StartLevel();
    if (HasFatalFailure())
        return;
    const TRect panel{262, 284, 762, 484};
    for (const auto& asked : {std::pair{"button_restart", "GS_QueryRestart"},
                              std::pair{"button_main_menu", "GS_QueryMainMenu"}}) {
        const char* const button = asked.first;
        const char* const query = asked.second;
        SCOPED_TRACE(query);
        Run->ClickWidget("ui_group/buttons/button_menu");
        ASSERT_TRUE(Run->SettleOn("GS_GameMenu"));
        // Asked as the pause menu's button asks it, with the pointer away from every button, so no
        // button's look changes while the dialog comes.
        Run->MoveTo(TPoint{40, 40});
        Run->Frames(20);
        std::vector<std::vector<int>> frames;
        frames.push_back(Samples(panel));
        ASSERT_TRUE(Run->Game()->Show(query, nullptr)) << button;
        Record(panel, [&] { return Run->Settled(query); }, frames);
        ASSERT_EQ(Run->Top(), query);
        // Answered "no" as its button answers, the pointer still away.
        ASSERT_TRUE(Run->Game()->Hide(Run->Screen(query), Params::CreateParamsByString("Button=button_no")));
        Record(panel, [&] { return Run->Settled("GS_GameMenu"); }, frames);
        EXPECT_GT(frames.size(), 10u);
        EXPECT_EQ(Dips(frames), std::vector<std::string>{});
        Run->ClickWidget("button_unpause");
        ASSERT_TRUE(Run->SettleOn("GS_Game"));
    }
}

// The close query over the main menu: it fades in and out without going through black, and while it
// is up its veil dims the menu's buttons beside its panel.
TEST_F(DemoDialogFades, TheQuitQuestionDimsTheMenuAndFadesWithoutGoingThroughBlack)
{
    ASSERT_TRUE(Run->Start());
    ASSERT_TRUE(SettledPastFade("GS_Main"));
    const TRect panel{262, 284, 762, 484};
    Run->MoveTo(TPoint{40, 40});
    Run->Frames(20);
    // A point of the options button above the panel.
    const TPoint options = Run->Centre("button_options");
    const TPoint above{options.X, 270};
    const TRGBQuad menu = Run->Pixel(above.X, above.Y);
    std::vector<std::vector<int>> frames;
    frames.push_back(Samples(panel));
    ASSERT_TRUE(Run->Game()->Show("GS_Quit", nullptr));
    Record(panel, [&] { return Run->Settled("GS_Quit"); }, frames);
    ASSERT_EQ(Run->Top(), "GS_Quit");
    const TRGBQuad dimmed = Run->Pixel(above.X, above.Y);
    EXPECT_LT(dimmed.rgbRed + dimmed.rgbGreen + dimmed.rgbBlue, (menu.rgbRed + menu.rgbGreen + menu.rgbBlue) * 2 / 3)
        << "the menu's button above the panel at " << above.X << "," << above.Y;
    // Closed as its cancel button closes it, the pointer still away.
    ASSERT_TRUE(Run->Game()->Hide(Run->Screen("GS_Quit"), nullptr));
    Record(panel, [&] { return Run->Settled("GS_Main"); }, frames);
    EXPECT_FALSE(Run->Closed());
    EXPECT_GT(frames.size(), 10u);
    EXPECT_EQ(Dips(frames), std::vector<std::string>{});
    const TRGBQuad after = Run->Pixel(above.X, above.Y);
    EXPECT_EQ(std::tuple(after.rgbRed, after.rgbGreen, after.rgbBlue), std::tuple(menu.rgbRed, menu.rgbGreen, menu.rgbBlue));
}

TEST_F(DemoDialogFades, TheMagnifierFadesInAndOutWithoutGoingThroughBlack)
{
    ASSERT_TRUE(Run->Start());
    ASSERT_TRUE(SettledPastFade("GS_Main"));
    const TRect lens{232, 120, 792, 590};
    std::vector<std::vector<int>> frames;
    ASSERT_TRUE(Run->Game()->Show("GS_Magnifier", nullptr));
    Record(lens, [&] { return Run->Settled("GS_Magnifier"); }, frames);
    Run->QueueClickWidget("button_close");
    Record(lens, [&] { return Run->Settled("GS_Main"); }, frames);
    EXPECT_GT(frames.size(), 10u);
    EXPECT_EQ(Dips(frames), std::vector<std::string>{});
}

// The new player's dialog fades in over the players' dialog and goes at once, the pointer moving
// beside them: the players' dialog stays drawn under it in every frame, so each sample of their area
// lies between the players' dialog alone and the new player's settled over it.
TEST_F(DemoDialogFades, ThePlayersDialogStaysDrawnUnderTheNewPlayersDialogThroughItsFades)
{
    ASSERT_TRUE(Run->Start());
    ASSERT_TRUE(SettledPastFade("GS_Main"));
    Run->ClickWidget("button_players");
    ASSERT_TRUE(SettledPastFade("GS_Users"));
    const TRect dialog{282, 200, 742, 540};
    Run->MoveTo(TPoint{40, 300});
    Run->Frames(3);
    const std::vector<int> players = Samples(dialog);
    std::vector<std::vector<int>> frames;
    int step = 0;
    const auto fade = [&](const std::string& settled) {
        for (int i = 0; i < 200 && !Run->Settled(settled); ++i) {
            Run->QueueMove(TPoint{40 + (step % 24) * 9, 300 + (step % 7) * 11});
            ++step;
            Run->Frame();
            frames.push_back(Samples(dialog));
        }
    };
    ASSERT_TRUE(Run->Game()->Show("GS_NewUser", nullptr));
    fade("GS_NewUser");
    Run->Frames(3);
    const std::vector<int> asked = Samples(dialog);
    ASSERT_TRUE(Run->Game()->Hide(Run->Screen("GS_NewUser"), nullptr));
    fade("GS_Users");
    EXPECT_GT(frames.size(), 10u);
    // The name field's text cursor blinks: its samples are left out.
    const IWidgetPtr edit = Run->Widget("GS_NewUser", "edit_name");
    ASSERT_TRUE(edit);
    const auto fieldLeft = static_cast<std::int32_t>(edit->GetAnchorLeft());
    const auto fieldTop = static_cast<std::int32_t>(edit->GetAnchorTop());
    const TRect field{fieldLeft, fieldTop, fieldLeft + edit->GetWidth(), fieldTop + edit->GetHeight()};
    const std::size_t columns = (dialog.Right - dialog.Left + 5) / 6;
    std::vector<std::string> outside;
    for (std::size_t n = 0; n < frames.size(); ++n)
        for (std::size_t i = 0; i < frames[n].size(); ++i) {
            const std::int32_t x = dialog.Left + 6 * static_cast<std::int32_t>(i % columns);
            const std::int32_t y = dialog.Top + 6 * static_cast<std::int32_t>(i / columns);
            const bool blinking = x >= field.Left && x < field.Right && y >= field.Top && y < field.Bottom;
            const int low = std::min(players[i], asked[i]) - 9, high = std::max(players[i], asked[i]) + 9;
            if (!blinking && (frames[n][i] < low || frames[n][i] > high) && outside.size() < 5)
                outside.push_back("frame " + std::to_string(n) + " at " + std::to_string(x) + "," + std::to_string(y) +
                                  ": " + std::to_string(frames[n][i]) + " not between " + std::to_string(players[i]) +
                                  " and " + std::to_string(asked[i]));
        }
    EXPECT_EQ(outside, std::vector<std::string>{});
}

// Every see-through veil dims the whole window over the screens drawn under it, its last row as
// the rows above it: a veiled screen keeps no row undimmed.
TEST_F(DemoDialogFades, EveryVeilDimsTheWindowsLastRowOverTheScreensUnderIt)
{
    ASSERT_TRUE(Run->Start());
    ASSERT_TRUE(SettledPastFade("GS_Main"));
    Run->MoveTo(TPoint{500, 40});
    Run->Frames(3);
    // The rows' samples of the last frame, each summed RGB.
    const auto rows = [&] {
        std::vector<int> values;
        for (const std::int32_t y : {0, 766, 767})
            for (std::int32_t x = 4; x < 1024; x += 16) {
                const TRGBQuad p = Run->Pixel(x, y);
                values.push_back(p.rgbRed + p.rgbGreen + p.rgbBlue);
            }
        return values;
    };
    const auto veiled = [&](const std::string& veil, const std::string& under) {
        SCOPED_TRACE(veil + " over " + under);
        ASSERT_EQ(Run->Top(), under);
        const std::vector<int> before = rows();
        ASSERT_TRUE(Run->Game()->Show(veil, nullptr));
        for (int i = 0; i < 200 && !Run->Settled(veil); ++i) {
            Run->QueueMove(TPoint{500 + (i % 20) * 10, 40});
            Run->Frame();
        }
        Run->Frames(3);
        const std::vector<int> after = rows();
        int lit = 0;
        std::vector<std::string> wrong;
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (before[i] < 60)
                continue;
            ++lit;
            // Dimmed, yet what is under the veil is drawn.
            if ((after[i] * 4 > before[i] * 3 || after[i] * 10 < before[i]) && wrong.size() < 5)
                wrong.push_back("row " + std::string(i < 64 ? "0" : i < 128 ? "766" : "767") + ", x " +
                                std::to_string(4 + 16 * (i % 64)) + ": " + std::to_string(before[i]) + " -> " +
                                std::to_string(after[i]));
        }
        EXPECT_GT(lit, 20);
        EXPECT_EQ(wrong, std::vector<std::string>{});
        ASSERT_TRUE(Run->Game()->Hide(Run->Screen(veil), Params::CreateParamsByString("Button=button_no")));
        ASSERT_TRUE(Run->FramesUntil([&] { return Run->Settled(under); }));
        Run->Frames(3);
    };
    veiled("GS_Quit", "GS_Main");
    veiled("GS_Magnifier", "GS_Main");
    Run->ClickWidget("button_players");
    ASSERT_TRUE(SettledPastFade("GS_Users"));
    veiled("GS_QueryDeleteProfile", "GS_Users");
    ASSERT_TRUE(Run->Game()->Show("GS_NewUser", nullptr));
    ASSERT_TRUE(SettledPastFade("GS_NewUser"));
    veiled("GS_QueryNotUniqueName", "GS_NewUser");
    ASSERT_TRUE(Run->Game()->Hide(Run->Screen("GS_NewUser"), nullptr));
    ASSERT_TRUE(SettledPastFade("GS_Users"));
    ASSERT_TRUE(Run->Game()->Hide(Run->Screen("GS_Users"), nullptr));
    ASSERT_TRUE(SettledPastFade("GS_Main"));
    ASSERT_TRUE(Run->Game()->Show("GS_HighScores", nullptr));
    ASSERT_TRUE(SettledPastFade("GS_HighScores"));
    veiled("GS_ClearHighScores", "GS_HighScores");
    ASSERT_TRUE(Run->Game()->Hide(Run->Screen("GS_HighScores"), nullptr));
    ASSERT_TRUE(SettledPastFade("GS_Main"));
    StartLevel();
    if (HasFatalFailure())
        return;
    veiled("GS_Quit", "GS_Game");
    veiled("GS_Magnifier", "GS_Game");
    Run->ClickWidget("ui_group/buttons/button_menu");
    ASSERT_TRUE(Run->SettleOn("GS_GameMenu"));
    veiled("GS_QueryMainMenu", "GS_GameMenu");
    veiled("GS_QueryRestart", "GS_GameMenu");
}

// The new player's dialog over the players' dialog: none of the players' buttons shows beside it,
// and the players' dialog comes back whole when it closes.
TEST_F(DemoDialogFades, TheNewPlayersDialogHidesThePlayersDialogUnderIt)
{
    ASSERT_TRUE(Run->Start());
    ASSERT_TRUE(SettledPastFade("GS_Main"));
    Run->ClickWidget("button_players");
    ASSERT_TRUE(SettledPastFade("GS_Users"));
    const auto centre = [&](const char* path) { return Run->Centre(path); };
    const TPoint ok = centre("button_ok"), cancel = centre("button_cancel");
    Run->MoveTo(TPoint{40, 40});
    Run->Frames(3);
    const TRGBQuad okBefore = Run->Pixel(ok.X, ok.Y);
    ASSERT_TRUE(Run->Game()->Show("GS_NewUser", nullptr));
    ASSERT_TRUE(SettledPastFade("GS_NewUser"));
    const TRGBQuad paper = Run->Widget("GS_NewUser", "panel") ? Run->Pixel(300, 220) : TRGBQuad{};
    for (const TPoint at : {ok, cancel}) {
        const TRGBQuad p = Run->Pixel(at.X, at.Y);
        EXPECT_EQ(std::tuple(p.rgbRed, p.rgbGreen, p.rgbBlue), std::tuple(paper.rgbRed, paper.rgbGreen, paper.rgbBlue))
            << "at " << at.X << "," << at.Y;
    }
    ASSERT_TRUE(Run->Game()->Hide(Run->Screen("GS_NewUser"), nullptr));
    ASSERT_TRUE(SettledPastFade("GS_Users"));
    const TRGBQuad okAfter = Run->Pixel(ok.X, ok.Y);
    EXPECT_EQ(std::tuple(okAfter.rgbRed, okAfter.rgbGreen, okAfter.rgbBlue),
              std::tuple(okBefore.rgbRed, okBefore.rgbGreen, okBefore.rgbBlue));
}

} // namespace
