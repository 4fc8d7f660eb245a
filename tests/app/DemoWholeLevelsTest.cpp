// Every demo task not played to its end elsewhere, played on the play screen to its statistics screen
// by scripted clicks and drags alone, started as the story starts a task (tests/app/PlayStart.h): the
// hidden-names, identical-pairs and hidden-parts tasks and both places tasks won, each statistics
// screen checked against the level's own counts; the short timed task lost and restarted with nothing
// written; one run in untimed mode recorded in the high-score table "1".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/TitleConstants.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "foundation/core/Variant.h"
#include "foundation/files/EngineRoutines.h"
#include "level/FindPlacesPanel.h"
#include "level/PanelManagers.h"
#include "model/LevelInterfaces.h"
#include "model/UserGameData.h"
#include "play/Velmora2GameScreenGame.h"
#include "play/Velmora2GameScreenLevelStat.h"
#include "tests/app/FrameInk.h"
#include "tests/app/GlyphInk.h"
#include "tests/app/LabSupport.h"
#include "tests/app/PlayClicks.h"
#include "tests/app/PlayStart.h"
#include "tests/app/ScenePlaces.h"
#include "tests/play/PlayScreenTestAccess.h"

namespace {

// What the level counted when it ended, as the statistics screen should show it.
struct TWholeLevelEnd {
    std::int32_t storedScore = 0;  // the player's total before the level
    std::int32_t points = 0;       // the player's total with the level's points, rolling ones included
    std::int32_t hints = 0;
    std::int32_t wrongClicks = 0;
    std::int32_t seconds = 0;
    bool timed = false;
};

// A bonus of the statistics screen's tables.
std::int32_t WholeCountBonus(std::int32_t count)
{
    switch (count) {
    case 0:
        return 2000;
    case 1:
        return 1000;
    case 2:
        return 500;
    case 3:
        return 250;
    default:
        return 0;
    }
}

std::int32_t WholeTimeBonus(std::int32_t seconds)
{
    return seconds < 60 ? 2000 : seconds < 120 ? 1000 : seconds < 240 ? 500 : seconds < 480 ? 250 : 0;
}

// Pixels of a widget's box on the drawn frame that a test of colour accepts.
template <class TTest>
int WholeLevelPixels(const TDemoRun& run, const IWidgetPtr& widget, TTest test)
{
    if (!widget)
        return -1;
    const TPoint origin = widget->ScreenToWidget(TPoint{0, 0});
    int count = 0;
    for (std::int32_t y = -origin.Y; y < -origin.Y + widget->GetHeight(); y += 2)
        for (std::int32_t x = -origin.X; x < -origin.X + widget->GetWidth(); x += 2)
            count += test(run.Pixel(x, y)) ? 1 : 0;
    return count;
}

// The greenhouse's pictures: the seed packet's cream paper, the pot's terracotta, the trowel's steel.
bool PacketCream(const TRGBQuad& p)
{
    return p.rgbRed > 215 && p.rgbGreen > 185 && p.rgbBlue > 100 && p.rgbBlue < 190;
}
bool PotTerracotta(const TRGBQuad& p)
{
    return p.rgbRed > 150 && p.rgbRed - p.rgbGreen > 60 && p.rgbBlue < 110;
}
bool TrowelSteel(const TRGBQuad& p)
{
    return p.rgbRed > 130 && p.rgbBlue >= p.rgbRed && p.rgbBlue - p.rgbRed < 30 && std::abs(p.rgbRed - p.rgbGreen) < 12;
}


class DemoWholeLevels : public TLabRunTest {
protected:
    void TearDown() override
    {
        TLabRunTest::TearDown();
        SetGlobalRandom(nullptr);
    }

    std::shared_ptr<TVelmora2GameScreenGame> Play() const { return PlayStartScreen(*Run); }
    std::shared_ptr<TVelmora2GameScreenLevelStat> Stat() const
    {
        return std::dynamic_pointer_cast<TVelmora2GameScreenLevelStat>(Run->Screen("GS_LevelStat"));
    }
    IUserGameDataPtr Story() const { return VarSupports<IUserGameData>(Run->Game()->GetParam("user_game_data")); }

    // The lab opened by the demo's player, its play mode chosen with the lab's mode button.
    void OpenLabIn(TPlayMode mode)
    {
        // One generated layout per task, so a run repeats.
        SetGlobalRandom(std::make_shared<TRandom>(1u));
        OpenLab();
        if (HasFatalFailure())
            return;
        Run->ClickWidget(mode == pm_Timed ? "lab_menu/set_play_mode_timed" : "lab_menu/set_play_mode_untimed");
        Run->Frames(3);
        ASSERT_EQ(Story()->GetPlayMode(), mode);
    }

    // The task started on the play screen, to the end of its start animation.
    void StartTask(const std::string& task)
    {
        ASSERT_TRUE(PlayStartTask(*Run, task)) << task << " on " << Run->Top();
        ASSERT_TRUE(Run->FramesUntil([&] { return Run->Settled("GS_Game"); }));
        ASSERT_TRUE(PlayClicksReady(*Run));
        m_end = TWholeLevelEnd{};
        m_end.storedScore = Story()->GetScores();
        m_end.timed = Play()->GetTimed();
    }

    // The greenhouse started in relaxed play and the pots, the seeds and the trowel picked up by clicks in
    // turn, the given frames after each.
    void StartGreenhouseAndCollect(int framesAfterEach)
    {
        OpenLabIn(pm_Untimed);
        if (HasFatalFailure())
            return;
        StartTask("quest_greenhouse");
        if (HasFatalFailure())
            return;
        const auto play = Play();
        const IWidgetPtr objects = play->GetWidget("objects_group");
        for (const char* giver : {"spare_pots_l1", "spare_seeds_l1", "hook_on_rack_l1"}) {
            const IWidgetPtr area = play->FindNearWidgetByName(nullptr, giver, "");
            ASSERT_TRUE(area) << giver;
            Run->QueueClick(SceneClickPoint(objects, area));
            ASSERT_TRUE(Run->FramesUntil([&] { return Run->InputDone(); }));
            Run->Frames(framesAfterEach);
        }
    }

    // The greenhouse with every giver pressed, settled, and the thing of that scene widget taken from
    // its inventory slot by a press: it is carried.
    void StartGreenhouseCarrying(const std::string& widget, ISceneObjectDefPtr& thing)
    {
        StartGreenhouseAndCollect(0);
        if (HasFatalFailure())
            return;
        Run->Frames(150);
        const auto play = Play();
        const auto manager = std::dynamic_pointer_cast<TFindPlacesPanelManager>(play->GetPanelGroup()->GetManager());
        thing = play->GetObjectDefFromWidget(play->FindNearWidgetByName(nullptr, widget, ""));
        ASSERT_TRUE(thing && manager) << widget;
        const IWidgetPtr slot = manager->GetWidgetInPanelByObj(thing);
        ASSERT_TRUE(slot && slot->GetVisible()) << widget;
        Run->QueueClick(WidgetScreenCentre(slot));
        ASSERT_TRUE(Run->FramesUntil([&] { return play->GetDragging(); }, 100)) << widget;
    }

    // Frames until the statistics screen is on top, the level's counts kept from the last frame
    // before it came.
    bool FramesUntilStatistics(int limit = 1500)
    {
        return Run->FramesUntil([&] {
            if (Run->Top() == "GS_LevelStat")
                return Run->Settled("GS_LevelStat");
            const auto play = Play();
            if (play->GetUGDTask()) {
                m_end.points = play->GetTotalScore() + play->GetScoreRoller().Pending();
                m_end.hints = play->GetHintsUsed();
                m_end.wrongClicks = play->GetWrongClicks();
                const std::int64_t given =
                    play->GetUGDTask()->GetParam("given_time", TVariant(std::int32_t{600000})).AsInteger();
                const std::int64_t played = (m_end.timed ? given - play->GetLevelTime() : play->GetLevelTime()) +
                                            play->GetClock().Backlog();
                m_end.seconds = static_cast<std::int32_t>((std::abs(played) + 500) / 1000);
            }
            return false;
        }, limit);
    }

    std::string StatText(const std::string& path) const
    {
        const IWidgetPtr widget = Run->Widget("GS_LevelStat", path);
        return widget ? widget->GetPropertyValue("text").AsString() : std::string("(missing)");
    }
    bool StatShown(const std::string& path) const
    {
        const IWidgetPtr widget = Run->Widget("GS_LevelStat", path);
        return widget && widget->GetVisible();
    }

    // The statistics of a won level against its counts; the player's new total.
    std::int32_t CheckWonStatistics()
    {
        const auto stat = Stat();
        EXPECT_TRUE(stat->GetLevelComplete());
        const std::int32_t level = m_end.points - m_end.storedScore;
        EXPECT_GT(level, 0) << "points earned by the finds";
        EXPECT_EQ(stat->GetLevelScore(), level);
        EXPECT_EQ(stat->GetHintCount(), m_end.hints);
        EXPECT_EQ(stat->GetMistakeCount(), m_end.wrongClicks);
        EXPECT_EQ(StatText("level_scores"), EngineRoutines::FormatNumber(level));
        EXPECT_EQ(StatText("level_hints"), std::to_string(m_end.hints));
        EXPECT_EQ(StatText("level_mistakes"), std::to_string(m_end.wrongClicks));
        EXPECT_EQ(StatText("level_hints_scores"), EngineRoutines::FormatNumber(WholeCountBonus(m_end.hints)));
        EXPECT_EQ(StatText("level_mistakes_scores"), EngineRoutines::FormatNumber(WholeCountBonus(m_end.wrongClicks)));
        std::int32_t bonus = WholeCountBonus(m_end.hints) + WholeCountBonus(m_end.wrongClicks);
        EXPECT_EQ(StatShown("level_time"), m_end.timed);
        if (m_end.timed) {
            bonus += WholeTimeBonus(m_end.seconds);
            EXPECT_EQ(StatText("level_time"), EngineRoutines::FormatTime(m_end.seconds, false, ""));
            EXPECT_EQ(StatText("level_time_scores"), EngineRoutines::FormatNumber(WholeTimeBonus(m_end.seconds)));
        }
        EXPECT_EQ(StatText("total_scores"), EngineRoutines::FormatNumber(level + bonus));
        EXPECT_EQ(StatText("all_scores"), EngineRoutines::FormatNumber(m_end.points + bonus));
        EXPECT_EQ(Story()->GetScores(), m_end.points + bonus);
        EXPECT_TRUE(StatShown("total_scores"));
        return m_end.points + bonus;
    }

    // The statistics screen's close button; frames until the lab is settled again.
    void CloseStatisticsToTheLab()
    {
        Run->ClickWidget("button_close");
        ASSERT_TRUE(SettledOn("GS_Lab")) << "on " << Run->Top();
    }

    TWholeLevelEnd m_end;
};

TEST_F(DemoWholeLevels, HiddenNamesTaskIsWonByClicksInUntimedModeAndRecordedInTableOne)
{
    OpenLabIn(pm_Untimed);
    if (HasFatalFailure())
        return;
    Diagnostics::TCapture capture;
    StartTask("names_list");
    if (HasFatalFailure())
        return;
    // Every name of the list is drawn inside the window, its last row too.
    const auto panel = std::dynamic_pointer_cast<TAbstractPanelManager>(Play()->GetPanelGroup()->GetManager());
    ASSERT_TRUE(panel);
    int shown = 0;
    for (const TPanelItem& item : panel->GetItems()) {
        if (!item.Widget)
            continue;
        ++shown;
        EXPECT_LE(WidgetScreenCentre(item.Widget).Y + item.Widget->GetHeight() / 2, 768) << item.Obj->GetName();
        EXPECT_GT(FrameInk(*Run, item.Widget), 0) << item.Obj->GetName();
    }
    EXPECT_GT(shown, 6);
    ASSERT_EQ(PlayClicksUntilWon(*Run, {"objects_group"}), "");
    EXPECT_EQ(Play()->GetWrongClicks(), 0);
    ASSERT_TRUE(FramesUntilStatistics());
    const std::int32_t total = CheckWonStatistics();
    CloseStatisticsToTheLab();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(PlayStartFind(Run->Game(), "names_list").Task->GetCompleted());
    const std::string scores =
        DemoPreferenceFile(Run->Engine()->GetPreferencePath(), "highscores.dat", VL2_HighScoresKey);
    EXPECT_NE(scores.find(R"(<recordtable name="1")"), std::string::npos) << scores;
    EXPECT_NE(scores.find("<param name=\"Score\">" + std::to_string(total) + "</param><param name=\"Player\">" +
                          DemoRunPlayer + "</param>"),
              std::string::npos)
        << scores;
    EXPECT_EQ(capture.Text(), "");
}

TEST_F(DemoWholeLevels, IdenticalPairsAndHiddenPartsTasksAreWonByClicksInTimedMode)
{
    OpenLabIn(pm_Timed);
    if (HasFatalFailure())
        return;
    Diagnostics::TCapture capture;
    const std::vector<std::pair<std::string, std::vector<std::string>>> tasks = {
        {"identical_pairs", {"left_part/objects_group", "right_part/objects_group"}},
        {"parts_mend", {"objects_group"}},
    };
    for (const auto& [task, groups] : tasks) {
        SCOPED_TRACE(task);
        StartTask(task);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(PlayClicksUntilWon(*Run, groups), "");
        // The found pairs' pictures stand whole in the panel, above the screen's bottom edge.
        if (task == "identical_pairs") {
            const IWidgetPtr panel = Run->Widget("GS_Game", "ui_group/panel_scrollarea/ui_obj_list_panel");
            ASSERT_TRUE(panel);
            int shown = 0;
            for (int i = 0; i < panel->GetWidgets()->GetCount(); ++i) {
                const IWidgetPtr item = panel->GetWidgets()->GetItemsI(i);
                if (!item || !item->GetVisible() || item->GetHeight() <= 0)
                    continue;
                ++shown;
                EXPECT_LE(WidgetScreenCentre(item).Y + item->GetHeight() / 2, 766) << item->GetName();
            }
            EXPECT_GT(shown, 0);
        }
        ASSERT_TRUE(FramesUntilStatistics());
        CheckWonStatistics();
        // Both end with the plain final view.
        EXPECT_TRUE(Run->Widget("GS_LevelStat", "specific_part_group/final_view"));
        CloseStatisticsToTheLab();
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(PlayStartFind(Run->Game(), task).Task->GetCompleted());
    }
    const std::string scores =
        DemoPreferenceFile(Run->Engine()->GetPreferencePath(), "highscores.dat", VL2_HighScoresKey);
    EXPECT_NE(scores.find(R"(<recordtable name="0")"), std::string::npos) << scores;
    EXPECT_EQ(capture.Text(), "");
}

TEST_F(DemoWholeLevels, ThePlacesTaskIsWonByDraggingEachObjectOntoItsPlace)
{
    OpenLabIn(pm_Timed);
    if (HasFatalFailure())
        return;
    const std::vector<std::string> tasks = PlayStartTasksOfType(Run->Game(), tt_Quest);
    ASSERT_EQ(tasks.size(), 1u);
    Diagnostics::TCapture capture;
    for (const std::string& task : tasks) {
        SCOPED_TRACE(task);
        StartTask(task);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(ScenePlacesUntilWon(*Run), "");
        ASSERT_TRUE(FramesUntilStatistics());
        CheckWonStatistics();
        // The gift task ends with the gift view of its scene, the other with the plain one.
        if (task.find("gift") != std::string::npos) {
            EXPECT_TRUE(Run->Widget("GS_LevelStat", "specific_part_group/gift_view")) << task;
        } else {
            EXPECT_TRUE(Run->Widget("GS_LevelStat", "specific_part_group/final_view")) << task;
        }
        CloseStatisticsToTheLab();
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(PlayStartFind(Run->Game(), task).Task->GetCompleted());
    }
    EXPECT_EQ(capture.Text(), "");
}

TEST_F(DemoWholeLevels, ShortTimedTaskIsLostShowsTheLostViewWritesNothingAndRestarts)
{
    OpenLabIn(pm_Timed);
    if (HasFatalFailure())
        return;
    Diagnostics::TCapture capture;
    StartTask("short_dash");
    if (HasFatalFailure())
        return;
    const std::string prefs = Run->Engine()->GetPreferencePath();
    const std::string usersBefore = DemoPreferenceFile(prefs, "users.dat", VL2_UserProfilesKey);
    // Its time runs out with nothing found.
    const std::int32_t given = static_cast<std::int32_t>(Play()->GetUGDTask()->GetParam("given_time", TVariant(0)).AsInteger());
    ASSERT_TRUE(Run->FramesUntil(
        [&] { return Run->Widget("GS_Game", "animation_group/loose_level_anim") != nullptr; }, given / 20 + 500));
    EXPECT_EQ(TPlayScreenTestAccess::LossRequests(*Play()), 1);
    ASSERT_TRUE(FramesUntilStatistics());
    EXPECT_FALSE(Stat()->GetLevelComplete());
    EXPECT_TRUE(Run->Widget("GS_LevelStat", "specific_part_group/lost_view"));
    WriteLabFramePng(*Run, std::filesystem::path(VELMORA_APP_FOLDER) / "../../pictures/play", "short_dash_lost");
    // The lost view is no empty panel: its clock is drawn between its title and what the close does.
    const TPoint clock = Run->Centre("specific_part_group/lost_view/clock");
    int painted = 0;
    for (std::int32_t y = clock.Y - 48; y <= clock.Y + 48; y += 4)
        for (std::int32_t x = clock.X - 48; x <= clock.X + 48; x += 4) {
            const TRGBQuad p = Run->Pixel(x, y);
            painted += std::abs(p.rgbRed - 0x20) + std::abs(p.rgbGreen - 0x2C) + std::abs(p.rgbBlue - 0x3A) > 40;
        }
    EXPECT_GT(painted, 300);
    EXPECT_EQ(StatText("specific_part_group/lost_view/retry"), "Close starts the level again.");
    EXPECT_EQ(Story()->GetScores(), m_end.storedScore);
    EXPECT_EQ(DemoPreferenceFile(prefs, "highscores.dat", VL2_HighScoresKey), "");
    EXPECT_EQ(DemoPreferenceFile(prefs, "records.dat", VL2_LevelRecordsKey), "");
    EXPECT_EQ(DemoPreferenceFile(prefs, "users.dat", VL2_UserProfilesKey), usersBefore);

    // Its close button restarts the same task from its start.
    Run->ClickWidget("button_close");
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_LevelLoading"; }, 1500));
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Game" && Play()->GetLevelStarted(); }, 1500));
    EXPECT_EQ(Play()->GetUGDTask()->GetName(), "short_dash");
    EXPECT_FALSE(Play()->GetUGDTask()->GetCompleted());
    EXPECT_EQ(Play()->GetLevelTime(), given);
    // The restarted level has its scene again: a restarted level's statistics name it and its win
    // completes it.
    EXPECT_TRUE(Play()->GetUGDScene());
    EXPECT_EQ(capture.Text(), "");
}

// A place drawn on the frame: a blob of the light rim the greenhouse draws round a thing's outline,
// in the box it spans on the screen.
struct TDrawnPlace {
    TRect Box;
    std::int32_t Pixels = 0;
    TPoint Centre() const { return TPoint{(Box.Left + Box.Right) / 2, (Box.Top + Box.Bottom) / 2}; }
    std::int32_t Width() const { return Box.Right - Box.Left; }
    std::int32_t Height() const { return Box.Bottom - Box.Top; }
};

bool PlaceRim(const TRGBQuad& p)
{
    return p.rgbRed >= 230 && p.rgbGreen >= 210 && p.rgbBlue >= 130 && p.rgbBlue <= 215 && p.rgbRed - p.rgbBlue >= 30 &&
           p.rgbGreen - p.rgbBlue >= 18;
}

// The outlines the frame shows over the scene (above the panel line), each a connected run of rim
// pixels at least 40 high: a pot's body, a seed packet or a trowel (a pot's leaves stand apart).
std::vector<TDrawnPlace> DrawnPlaces(const TDemoRun& run)
{
    constexpr std::int32_t Width = 1024, Height = 640;
    std::vector<std::uint8_t> rim(static_cast<std::size_t>(Width * Height), 0);
    for (std::int32_t y = 0; y < Height; ++y)
        for (std::int32_t x = 0; x < Width; ++x)
            rim[static_cast<std::size_t>(y * Width + x)] = PlaceRim(run.Pixel(x, y)) ? 1 : 0;
    std::vector<TDrawnPlace> places;
    std::vector<std::int32_t> stack;
    for (std::int32_t start = 0; start < Width * Height; ++start) {
        if (!rim[static_cast<std::size_t>(start)])
            continue;
        TDrawnPlace place{TRect{Width, Height, 0, 0}, 0};
        rim[static_cast<std::size_t>(start)] = 0;
        stack.push_back(start);
        while (!stack.empty()) {
            const std::int32_t at = stack.back();
            stack.pop_back();
            const std::int32_t x = at % Width, y = at / Width;
            place.Box = TRect{std::min(place.Box.Left, x), std::min(place.Box.Top, y), std::max(place.Box.Right, x + 1),
                              std::max(place.Box.Bottom, y + 1)};
            ++place.Pixels;
            for (std::int32_t dy = -1; dy <= 1; ++dy)
                for (std::int32_t dx = -1; dx <= 1; ++dx) {
                    const std::int32_t nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= Width || ny >= Height || !rim[static_cast<std::size_t>(ny * Width + nx)])
                        continue;
                    rim[static_cast<std::size_t>(ny * Width + nx)] = 0;
                    stack.push_back(ny * Width + nx);
                }
        }
        if (place.Height() >= 40)
            places.push_back(place);
    }
    return places;
}

// The box of the pixels of a colour the frame draws inside `within`.
TRect ColourBox(const TDemoRun& run, bool (*colour)(const TRGBQuad&), const TRect& within)
{
    TRect box{within.Right, within.Bottom, within.Left, within.Top};
    for (std::int32_t y = std::max(within.Top, 0); y < std::min(within.Bottom, 672); ++y)
        for (std::int32_t x = std::max(within.Left, 0); x < std::min(within.Right, 1024); ++x)
            if (colour(run.Pixel(x, y)))
                box = TRect{std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                            std::max(box.Bottom, y + 1)};
    return box;
}

// Which thing an outline is drawn for, by its shape: a trowel is narrow, a packet tall, a pot's body
// wide and low.
std::string DrawnThing(const TDrawnPlace& place)
{
    if (place.Width() < 45)
        return "trowel";
    return place.Height() >= 62 ? "seed_packet" : "plant_pot";
}

}  // namespace

// The greenhouse played by sight: the things lie about and go to the inventory once each when
// clicked; every place is drawn as its thing's outline where the quest line says, and a drop on each
// outline fills it; a thing in the hand is not drawn in the inventory as well, and the hint points at
// a free place of it; the level ends with the inventory empty.
TEST_F(DemoWholeLevels, TheGreenhouseIsFinishedByDroppingEachThingOnTheOutlinesItShows)
{
    OpenLabIn(pm_Untimed);
    if (HasFatalFailure())
        return;
    Diagnostics::TCapture capture;
    // The quest line, before it is pressed away, says where things go.
    ASSERT_TRUE(PlayStartTask(*Run, "quest_greenhouse"));
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->Top() == "GS_Game" && Play()->GetQuestShown(); }));
    const IWidgetPtr quest = Run->Widget("GS_Game", "animation_group/task_quest/quest_text");
    ASSERT_TRUE(quest);
    const std::string questText = VarToStr(quest->GetPropertyValue("text"));
    for (const char* words : {"outline", "pots and seeds on the bench and in the bed", "the trowel beside the bed",
                              "stays in your hand"})
        EXPECT_NE(questText.find(words), std::string::npos) << words;
    ASSERT_TRUE(PlayClicksReady(*Run));
    const auto play = Play();
    const auto manager = std::dynamic_pointer_cast<TFindPlacesPanelManager>(play->GetPanelGroup()->GetManager());
    ASSERT_TRUE(manager);
    const auto shownItems = [&] {
        std::vector<std::string> shown;
        for (std::int32_t i = 0; i < manager->GetItemsCount(); ++i) {
            const TPanelItem& entry = manager->GetItems()[static_cast<std::size_t>(i)];
            if (entry.Obj && entry.Widget && entry.Widget->GetVisible())
                shown.push_back(entry.Obj->GetName());
        }
        std::sort(shown.begin(), shown.end());
        return shown;
    };
    const auto item = [&](const std::string& name) -> IWidgetPtr {
        for (std::int32_t i = 0; i < manager->GetItemsCount(); ++i) {
            const TPanelItem& entry = manager->GetItems()[static_cast<std::size_t>(i)];
            if (entry.Obj && entry.Obj->GetName() == name)
                return entry.Widget;
        }
        return nullptr;
    };
    // Nothing is in the inventory before the player picks it up.
    EXPECT_TRUE(shownItems().empty());

    // Each thing lying about is clicked once, goes and is in the inventory once; a second click finds nothing.
    const IWidgetPtr objects = play->GetWidget("objects_group");
    for (const char* giver : {"spare_pots_l1", "spare_seeds_l1", "hook_on_rack_l1"}) {
        SCOPED_TRACE(giver);
        const IWidgetPtr area = play->FindNearWidgetByName(nullptr, giver, "");
        ASSERT_TRUE(area);
        ASSERT_TRUE(area->GetVisible());
        const TPoint at = SceneClickPoint(objects, area);
        Run->QueueClick(at);
        ASSERT_TRUE(Run->FramesUntil([&] { return Run->InputDone(); }));
        Run->Frames(3);
        EXPECT_FALSE(area->GetVisible());
        Run->QueueClick(at);
        ASSERT_TRUE(Run->FramesUntil([&] { return Run->InputDone(); }));
    }
    Run->QueueMove(TPoint{500, 100});
    Run->Frames(150);
    EXPECT_EQ(shownItems(), (std::vector<std::string>{"plant_pot", "seed_packet", "trowel"}));
    for (std::int32_t i = 0; i < manager->GetItemsCount(); ++i)
        EXPECT_EQ(manager->GetItems()[static_cast<std::size_t>(i)].Count, 1) << i;
    // Nothing of the pictures hangs below the panel: its last rows show none of their colours.
    int below = 0;
    for (std::int32_t y = 762; y < 768; ++y)
        for (std::int32_t x = 16; x < 640; ++x) {
            const TRGBQuad p = Run->Pixel(x, y);
            below += PotTerracotta(p) || TrowelSteel(p) || PacketCream(p) ? 1 : 0;
        }
    EXPECT_EQ(below, 0);

    // Six outlines: the pots' at the bench's two ends and in the bed, the seeds' on the bench and in
    // the bed, the trowel's beside the bed (right of the bed's middle, at its height).
    const std::vector<TDrawnPlace> places = DrawnPlaces(*Run);
    std::map<std::string, std::vector<TDrawnPlace>> byThing;
    for (const TDrawnPlace& place : places)
        byThing[DrawnThing(place)].push_back(place);
    std::string seen;
    for (const TDrawnPlace& place : places)
        seen += DrawnThing(place) + " " + std::to_string(place.Box.Left) + "," + std::to_string(place.Box.Top) + " " +
                std::to_string(place.Width()) + "x" + std::to_string(place.Height()) + "; ";
    SCOPED_TRACE(seen);
    ASSERT_EQ(byThing["plant_pot"].size(), 3u);
    ASSERT_EQ(byThing["seed_packet"].size(), 2u);
    ASSERT_EQ(byThing["trowel"].size(), 1u);
    const IWidgetPtr bench = play->FindNearWidgetByName(nullptr, "potting_bench_l1", "");
    const IWidgetPtr bed = play->FindNearWidgetByName(nullptr, "soil_bed_l1", "");
    ASSERT_TRUE(bench && bed);
    // The bench's picture is 200 by 92 round its centre, its top board 20 below the picture's top;
    // the bed's oval is 220 by 80.
    const TPoint benchAt = WidgetScreenCentre(bench), bedAt = WidgetScreenCentre(bed);
    const auto onBench = [&](const TDrawnPlace& p) {
        return std::abs(p.Centre().X - benchAt.X) < 100 && p.Box.Bottom >= benchAt.Y - 46 &&
               p.Box.Bottom <= benchAt.Y - 46 + 30;
    };
    const auto inBed = [&](const TDrawnPlace& p) {
        return std::abs(p.Centre().X - bedAt.X) < 110 && std::abs(p.Centre().Y - bedAt.Y) < 40;
    };
    EXPECT_EQ(std::count_if(byThing["plant_pot"].begin(), byThing["plant_pot"].end(), onBench), 2);
    EXPECT_EQ(std::count_if(byThing["plant_pot"].begin(), byThing["plant_pot"].end(), inBed), 1);
    EXPECT_EQ(std::count_if(byThing["seed_packet"].begin(), byThing["seed_packet"].end(), onBench), 1);
    EXPECT_EQ(std::count_if(byThing["seed_packet"].begin(), byThing["seed_packet"].end(), inBed), 1);
    const TDrawnPlace trowel = byThing["trowel"].front();
    EXPECT_GT(trowel.Box.Left, bedAt.X + 110);
    EXPECT_LT(trowel.Box.Left, bedAt.X + 230);

    // Each thing taken from the inventory and dropped on its outlines, one after the other.
    std::int32_t filled = 0;
    for (const char* thing : {"plant_pot", "seed_packet", "trowel"}) {
        SCOPED_TRACE(thing);
        // Taken once the row has closed up (a slide ending while its thing is in the hand shows the
        // slot again, as it was when the slide began).
        ASSERT_TRUE(Run->FramesUntil([&] {
            for (std::int32_t i = 0; i < manager->GetItemsCount(); ++i)
                if (manager->GetItems()[static_cast<std::size_t>(i)].Animating)
                    return false;
            return true;
        }, 300));
        const IWidgetPtr slot = item(thing);
        ASSERT_TRUE(slot);
        Run->QueueClick(WidgetScreenCentre(slot));
        ASSERT_TRUE(Run->FramesUntil([&] { return play->GetDragging(); }, 100));
        Run->QueueMove(TPoint{500, 100});
        Run->Frames(5);
        // In the hand only: its inventory slot draws none of its picture.
        Run->Frames(20);
        const auto colour = std::string(thing) == "plant_pot" ? PotTerracotta
                            : std::string(thing) == "trowel"  ? TrowelSteel
                                                              : PacketCream;
        EXPECT_EQ(WholeLevelPixels(*Run, slot, colour), 0);
        // The carried copy draws the thing itself, and a badge on it only with its number drawn.
        EXPECT_GT(WholeLevelPixels(*Run, play->GetMovingWidget()->GetWidget("inner/picture"), colour), 40);
        const IWidgetPtr bar = play->GetMovingWidget()->GetWidget("inner/count_bar");
        const IWidgetPtr number = play->GetMovingWidget()->GetWidget("inner/count_text");
        if (bar && bar->GetVisible()) {
            ASSERT_TRUE(number && number->GetVisible()) << "an empty badge";
            EXPECT_EQ(VarToStr(number->GetPropertyValue("text")), std::to_string(byThing[thing].size()));
            const TPoint at = WidgetScreenCentre(bar);
            EXPECT_TRUE(DrawsInBox(*Run, number, TRect{at.X - bar->GetWidth() / 2, at.Y - bar->GetHeight() / 2,
                                                      at.X + bar->GetWidth() / 2, at.Y + bar->GetHeight() / 2}))
                << "the badge's number is not drawn";
        }
        for (const TDrawnPlace& place : byThing[thing]) {
            // The hint points at a free place of a thing whose item the inventory shows; none when
            // it shows none (the thing in the hand is the last).
            const IWidgetPtr hint = play->GetLevelManager()->GetHintTarget();
            if (!hint) {
                EXPECT_TRUE(shownItems().empty());
            }
            std::string entry;
            for (const char* each : {"plant_pot", "seed_packet", "trowel"})
                if (hint && hint->GetName().rfind(std::string(each) + "_", 0) == 0)
                    entry = std::string(each) + "/" + hint->GetName().substr(std::strlen(each) + 1);
            if (hint) {
                ASSERT_FALSE(entry.empty()) << hint->GetName();
                EXPECT_FALSE(ScenePlacesPlaced(play, entry)) << entry;
            }
            Run->QueueClick(place.Centre());
            ++filled;
            ASSERT_TRUE(Run->FramesUntil(
                [&] { return static_cast<std::int32_t>(PlayStartEntries(ScenePlacesFound(play)).size()) >= filled ||
                             Run->Top() != "GS_Game"; },
                100))
                << "the drop on the outline at " << place.Centre().X << "," << place.Centre().Y << " was not taken";
            Run->QueueMove(TPoint{500, 100});
            Run->Frames(5);
            // The placed thing covers its outline: drawn with the outline's top and middle.
            TRect drawn{};
            const bool covers = Run->FramesUntil([&] {
                drawn = ColourBox(*Run, colour, TRect{place.Box.Left - 12, place.Box.Top - 40, place.Box.Right + 12,
                                                      place.Box.Bottom + 40});
                return Run->Top() != "GS_Game" ||
                       (std::abs(drawn.Top - place.Box.Top) <= 6 &&
                        std::abs((drawn.Left + drawn.Right) - (place.Box.Left + place.Box.Right)) <= 6);
            }, 50);
            EXPECT_TRUE(covers) << "placed at " << drawn.Left << "," << drawn.Top << " to " << drawn.Right << ","
                                << drawn.Bottom << ", its outline at " << place.Box.Left << "," << place.Box.Top
                                << " to " << place.Box.Right << "," << place.Box.Bottom;
        }
        if (Run->Top() == "GS_Game") {
            EXPECT_FALSE(play->GetDragging());
        }
    }
    // The level is won with every place filled and nothing left in the inventory.
    ASSERT_TRUE(FramesUntilStatistics());
    EXPECT_TRUE(shownItems().empty());
    EXPECT_EQ(capture.Text(), "");
}

// The press on the Hint button while a thing is carried keeps it in the hand and sends the hint to
// a free place of a thing the inventory shows.
TEST_F(DemoWholeLevels, TheGreenhouseHintKeepsTheThingInTheHand)
{
    ISceneObjectDefPtr trowel;
    StartGreenhouseCarrying("trowel_l1", trowel);
    if (HasFatalFailure())
        return;
    const auto play = Play();
    const IWidgetPtr button = Run->Widget("GS_Game", "ui_group/hint_group/button_hint");
    ASSERT_TRUE(button);
    ASSERT_TRUE(Run->FramesUntil([&] { return button->GetEnabled(); }, 3000));
    Run->ClickWidget("ui_group/hint_group/button_hint");
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->InputDone(); }));
    Run->Frames(3);
    EXPECT_TRUE(play->GetDragging());
    EXPECT_EQ(play->GetMovingObjDef(), trowel);
    const IWidgetCollectionPtr animations = Run->Widget("GS_Game", "animation_group")->GetWidgets();
    bool hinted = false;
    for (int i = 0; animations && i < animations->GetCount(); ++i)
        hinted = hinted || animations->GetItemsI(i)->GetName().rfind("hint_scenario_", 0) == 0;
    EXPECT_TRUE(hinted) << "no hint was sent";
}


// The pots carried out of the inventory: their slot goes, and the carried copy draws the count of
// their places still to fill beside the pot, whole on the frame, one less after each drop, in the
// field and over the panel.
TEST_F(DemoWholeLevels, TheCarriedThingDrawsHowManyOfItsPlacesAreLeft)
{
    ISceneObjectDefPtr pot;
    StartGreenhouseCarrying("plant_pot_l1", pot);
    if (HasFatalFailure())
        return;
    const auto play = Play();
    const IWidgetPtr copy = play->GetMovingWidget();
    ASSERT_TRUE(copy);
    const IWidgetPtr count = copy->GetWidget("inner/count_text");
    ASSERT_TRUE(count) << "the carried copy has no count";
    for (const std::string left : {"3", "2", "1"}) {
        SCOPED_TRACE(left);
        // Moved about the field, then over the panel's row, the count goes with the copy.
        for (const TPoint at : {TPoint{500, 200}, TPoint{300, 720}}) {
            Run->QueueMove(at);
            ASSERT_TRUE(Run->FramesUntil([&] { return Run->InputDone(); }));
            Run->Frames(3);
            EXPECT_TRUE(count->GetVisible());
            EXPECT_EQ(VarToStr(count->GetPropertyValue("text")), left);
            EXPECT_EQ(HiddenGlyph(*Run, count), "") << "at " << at.X << "," << at.Y;
        }
        std::string entry;
        const ISceneObjectLocationPtr place = ScenePlacesFor(play, pot, entry);
        ASSERT_TRUE(place);
        Run->QueueClick(SceneDropPoint(place));
        ASSERT_TRUE(Run->FramesUntil([&] { return ScenePlacesPlaced(play, entry); }, 100)) << entry;
        Run->Frames(3);
    }
    EXPECT_FALSE(play->GetDragging()) << "the hand keeps a pot with no place left";
    EXPECT_EQ(play->GetWrongClicks(), 0);
}


// The greenhouse at a player's pace: when a stack runs out its item leaves the row and the things
// behind it slide into its place, drawn on the way over many frames so that a player sees them go;
// a press where a thing is then drawn takes that thing, carried onto its outlines, and no drop
// counts a mistake.
TEST_F(DemoWholeLevels, TheGreenhouseInventorySlidesVisiblyIntoAUsedUpThingsPlace)
{
    StartGreenhouseAndCollect(25);
    if (HasFatalFailure())
        return;
    const auto play = Play();
    Run->QueueMove(TPoint{500, 100});
    Run->Frames(150);

    // Where the frame draws a thing in the inventory row: the middle of the run of columns holding
    // most of its colour (other pictures show a little of it too).
    const auto drawnInRow = [&](bool (*colour)(const TRGBQuad&), std::int32_t& pixels) {
        constexpr std::int32_t Top = 680, Bottom = 760, Right = 700;
        std::vector<std::int32_t> columns(Right / 2, 0);
        for (std::int32_t x = 0; x < Right; x += 2)
            for (std::int32_t y = Top; y < Bottom; y += 2)
                columns[static_cast<std::size_t>(x / 2)] += colour(Run->Pixel(x, y)) ? 1 : 0;
        std::int32_t best = 0, from = -1, to = -1;
        for (std::int32_t start = 0; start < Right / 2;) {
            std::int32_t end = start, sum = 0;
            while (end < Right / 2 && columns[static_cast<std::size_t>(end)] > 0)
                sum += columns[static_cast<std::size_t>(end++)];
            if (sum > best) {
                best = sum;
                from = start;
                to = end;
            }
            start = end + 1;
        }
        pixels = best;
        return best > 0 ? TPoint{from + to - 1, (Top + Bottom) / 2} : TPoint{-1, -1};
    };
    const auto objectNamed = [&](const std::string& name) {
        return play->GetObjectDefFromWidget(play->FindNearWidgetByName(nullptr, name + "_l1", ""));
    };
    struct TThing {
        const char* name;
        bool (*colour)(const TRGBQuad&);
        int places;
    };
    TPoint mouse{500, 100};
    const std::vector<TThing> things{TThing{"plant_pot", PotTerracotta, 3}, TThing{"seed_packet", PacketCream, 2},
                                     TThing{"trowel", TrowelSteel, 1}};
    for (std::size_t index = 0; index < things.size(); ++index) {
        const TThing& thing = things[index];
        SCOPED_TRACE(thing.name);
        const ISceneObjectDefPtr object = objectNamed(thing.name);
        ASSERT_TRUE(object);
        // Where the next thing is drawn before this one runs out.
        std::int32_t pixels = 0;
        const TThing* next = index + 1 < things.size() ? &things[index + 1] : nullptr;
        const TPoint nextBefore = next ? drawnInRow(next->colour, pixels) : TPoint{-1, -1};
        // The press where the thing is drawn takes it, carried by a held drag onto its first outline,
        // the others clicked.
        const TPoint seen = drawnInRow(thing.colour, pixels);
        ASSERT_GT(pixels, 20) << "the inventory does not draw it";
        std::string entry;
        ISceneObjectLocationPtr location = ScenePlacesFor(play, object, entry);
        ASSERT_TRUE(location);
        Run->QueueDrag(seen, SceneDropPoint(location), 8);
        ASSERT_TRUE(Run->FramesUntil([&] { return play->GetDragging() || Run->InputDone(); }, 100));
        ASSERT_TRUE(play->GetMovingObjDef());
        EXPECT_EQ(play->GetMovingObjDef()->GetName(), thing.name);
        ASSERT_TRUE(Run->FramesUntil([&] { return ScenePlacesPlaced(play, entry); }, 100)) << entry;
        mouse = SceneDropPoint(location);
        for (int left = thing.places - 1; left > 0; --left) {
            location = ScenePlacesFor(play, object, entry);
            ASSERT_TRUE(location);
            Run->Frames(50);
            mouse = SceneDropPoint(location);
            Run->QueueClick(mouse);
            ASSERT_TRUE(Run->FramesUntil([&] { return ScenePlacesPlaced(play, entry) || Run->Top() != "GS_Game"; }, 100))
                << entry;
        }
        if (Run->Top() != "GS_Game")
            break;
        EXPECT_FALSE(play->GetDragging());
        EXPECT_EQ(play->GetWrongClicks(), 0);
        if (!next)
            continue;
        // The stack has run out: the next thing is drawn sliding left into the freed place, frame by
        // frame, until it stands where the used-up thing stood.
        std::vector<std::int32_t> track;
        for (int frame = 0; frame < 150; ++frame) {
            Run->Frame();
            track.push_back(drawnInRow(next->colour, pixels).X);
        }
        const std::int32_t end = track.back();
        EXPECT_LE(std::abs(end - seen.X), 40) << "it does not end in the freed place";
        EXPECT_LT(end, nextBefore.X - 40) << "the row did not close up";
        const auto between = std::count_if(track.begin(), track.end(), [&](std::int32_t x) {
            return x < nextBefore.X - 4 && x > end + 4;
        });
        EXPECT_GE(between, 15) << "the slide is not drawn on its way (frames between its places: " << between << ")";
    }
    ASSERT_TRUE(FramesUntilStatistics());
    EXPECT_EQ(m_end.wrongClicks, 0);
}
