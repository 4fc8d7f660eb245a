// Where the hint points, in every kind of level of the story, played through the mouse: the ready
// Hint button pressed and the flight followed frame by frame. The arrow's last drawn frame stands
// over the drawn object the flight names, the star circle round it lands on that object's ink, and
// the angle the button's arrows would turn to points at it; for every pair of the pairs level (over
// several deals), for every thing inside the parlour desk's close-up and inside every games room's
// views (each game won or skipped, in both languages), and with the game area shifted on a wide
// screen. In the hidden-parts level, where the hint has nothing to point at, its line is drawn whole in
// both languages and promises no glow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "foundation/core/Random.h"
#include "foundation/core/Variant.h"
#include "foundation/text/MultiLanguages.h"
#include "level/StateScenariosHint.h"
#include "tests/app/GlyphInk.h"
#include "tests/app/MiniGameSolve.h"
#include "tests/app/PlayClicksFixture.h"
#include "tests/app/SceneDrawn.h"
#include "widgets/core/WidgetRoutines.h"

namespace {

constexpr const char* HintButton = "ui_group/hint_group/button_hint";
// The Hint button's centre, where the flight sets off and its arrows turn.
constexpr double ButtonX = 55.0;
constexpr double ButtonY = 728.0;
// Deals of the names level that put things into the desk's close-up.
constexpr unsigned CloseUpSeeds[] = {3u, 7u};

// The games rooms' views and the thing each shows once its game has ended.
using TRoomViews = std::vector<std::pair<std::string, std::string>>;
const std::vector<std::pair<std::string, TRoomViews>>& GamesRooms()
{
    static const std::vector<std::pair<std::string, TRoomViews>> rooms{
        {"games_room_a",
         {{"compare", "note"}, {"twainpick", "bell"}, {"move", "teacup"}, {"match3", "medal"}, {"tiles", "compass"}}},
        {"games_room_b",
         {{"jigsaw", "book"}, {"pyramid", "quill"}, {"shell", "glasses"}, {"xmatch", "umbrella"}, {"sequence", "pear"}}},
        {"games_room_c",
         {{"gallery", "ball"}, {"rings", "racket"}, {"package", "spoon"}, {"pipe", "leaf"}, {"gathering", "mushroom"}}},
        {"games_room_d",
         {{"gear", "flower"}, {"rhythm", "drum"}, {"scales", "stamp"}, {"words", "inkpot"}, {"graph", "suitcase"}}},
    };
    return rooms;
}

bool Inside(const TRect& box, double x, double y)
{
    return box.Left < box.Right && x >= box.Left && x < box.Right && y >= box.Top && y < box.Bottom;
}

std::string BoxText(const TRect& box)
{
    return std::to_string(box.Left) + "," + std::to_string(box.Top) + "-" + std::to_string(box.Right) + "," +
           std::to_string(box.Bottom);
}

// What one hint showed.
struct THintSeen {
    std::string Flight;
    IWidgetPtr Target;
    // The target's ink before it swells, the arrow's ink at its last drawn frame and the share of
    // that ink the frame shows.
    TRect TargetInk{0, 0, 0, 0};
    TRect ArrowInk{0, 0, 0, 0};
    double ArrowShown = -1;
    int ArrowFrames = 0;
    // The star circle's centre (its particles' origin) and its drawn ink over its first frames.
    TPoint Circle{-1, -1};
    TRect CircleInk{0, 0, 0, 0};
    // The angle the Hint button's arrows turn to.
    double ButtonAngle = 0;
};

class DemoHintAim : public TPlayClicksTest {
protected:
    void TearDown() override
    {
        TPlayClicksTest::TearDown();
        SetGlobalRandom(nullptr);
    }

    int m_players = 0;

    // A fresh run in the language, a new player in the lab and the task started with the seed.
    void StartIn(const std::string& task, unsigned seed = 1u, bool wide = false, const std::string& language = "en")
    {
        Run.reset();
        SetGlobalRandom(nullptr);
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), language);
        OpenLab("Aimer" + std::to_string(++m_players));
        if (HasFatalFailure())
            return;
        if (wide) {
            Run->Engine()->SetParam("FullScreenMode", TVariant("yes"));
            Run->Engine()->SetParam("WideScreenMode", TVariant("yes"));
            Run->Engine()->SynchronizeParams();
            Run->Frames(3);
            ASSERT_GT(Run->Engine()->GetShiftLeft(), 0) << "no wide screen";
        }
        SetGlobalRandom(std::make_shared<TRandom>(seed));
        StartTask(task);
    }

    // The flight's hinted object (the widget its scenario animates).
    static IWidgetPtr FlightTarget(const IWidgetPtr& flight)
    {
        const auto hint = std::dynamic_pointer_cast<TStateScenarioHint>(flight);
        return hint ? hint->GetAnimatedWidget() : nullptr;
    }

    // The Hint button pressed once ready, and the flight followed in frames of 20 ms until it is gone.
    THintSeen FollowHint()
    {
        THintSeen seen;
        const auto play = Play();
        const auto ready = [&] { return play->GetHintElapsed() >= play->GetHintPeriod(); };
        for (int i = 0; i < 1000 && !ready(); ++i)
            Run->Frame(200);
        EXPECT_TRUE(ready()) << "the hint never got ready";
        const TPoint button = Run->Centre(HintButton);
        const std::int32_t used = play->GetHintsUsed();
        Run->QueueClick(button);
        IWidgetPtr flight;
        for (int frame = 0; frame < 400; ++frame) {
            Run->Frame(20);
            const IWidgetCollectionPtr animations = play->GetWidget("animation_group")->GetWidgets();
            if (!flight) {
                for (int i = 0; animations && i < animations->GetCount(); ++i)
                    if (animations->GetItemsI(i)->GetName().rfind("hint_scenario_", 0) == 0)
                        flight = animations->GetItemsI(i);
                if (!flight && frame >= 10)
                    break;
                if (!flight)
                    continue;
                seen.Flight = flight->GetName();
            }
            if (!seen.Target)
                seen.Target = FlightTarget(flight);
            if (!seen.Target)
                continue;
            if (seen.TargetInk.Left >= seen.TargetInk.Right)
                seen.TargetInk = SceneInkBox(Run->Engine(), seen.Target);
            if (const IWidgetPtr arrow = SceneWidgetNamed(flight, "hint_arrow_move")) {
                const TRect ink = SceneInkBox(Run->Engine(), arrow);
                if (ink.Left < ink.Right) {
                    seen.ArrowInk = ink;
                    seen.ArrowShown = SceneShownShare(Run->Engine(), arrow);
                    ++seen.ArrowFrames;
                }
            }
            const std::string circleName = seen.Target->GetName() + "_hint5";
            for (int i = 0; animations && i < animations->GetCount(); ++i) {
                const IWidgetPtr circle = animations->GetItemsI(i);
                if (circle->GetName().rfind(circleName, 0) != 0)
                    continue;
                if (seen.Circle.X < 0)
                    seen.Circle = TPoint{static_cast<std::int32_t>(std::lround(circle->GetAnchorLeft())),
                                         static_cast<std::int32_t>(std::lround(circle->GetAnchorTop()))};
                const TRect ink = SceneInkBox(Run->Engine(), circle);
                if (ink.Left < ink.Right)
                    seen.CircleInk = seen.CircleInk.Left < seen.CircleInk.Right
                                         ? TRect{std::min(seen.CircleInk.Left, ink.Left),
                                                 std::min(seen.CircleInk.Top, ink.Top),
                                                 std::max(seen.CircleInk.Right, ink.Right),
                                                 std::max(seen.CircleInk.Bottom, ink.Bottom)}
                                         : ink;
            }
            if (!SceneWidgetNamed(play->GetWidget("animation_group"), seen.Flight))
                break;
        }
        const IWidgetPtr line = play->GetWidget("texthint/text");
        EXPECT_EQ(play->GetHintsUsed(), used + 1)
            << "no flight; the hint's line says \""
            << (line && line->GetVisible() ? VarToStr(line->GetPropertyValue("text")) : std::string()) << "\"";
        // The angle the Hint button's arrows turn to for that object (the demo's button has no
        // arrows that turn: the angle is asked for).
        if (seen.Target)
            seen.ButtonAngle = VarToFloat(play->PrepareHint(seen.Target)->GetParamValue("target_angle", TVariant(0.0)));
        return seen;
    }

    // Empty when the hint pointed true: the arrow's last drawn frame stands over the target's ink and
    // the frame shows it there, the star circle is centred on that ink, and the Hint button's arrows
    // point through it; otherwise what missed.
    static std::string Missed(const THintSeen& seen)
    {
        if (!seen.Target)
            return "no hinted object for " + seen.Flight + "; ";
        std::string missed;
        const TRect& target = seen.TargetInk;
        if (target.Left >= target.Right)
            return seen.Target->GetName() + " draws nothing; ";
        const double ax = (seen.ArrowInk.Left + seen.ArrowInk.Right) / 2.0;
        const double ay = (seen.ArrowInk.Top + seen.ArrowInk.Bottom) / 2.0;
        if (seen.ArrowFrames == 0)
            missed += "no arrow drawn; ";
        else if (!Inside(target, ax, ay))
            missed += "the arrow ends at " + BoxText(seen.ArrowInk) + ", " + seen.Target->GetName() + " is drawn at " +
                      BoxText(target) + "; ";
        if (seen.ArrowShown < 0.5)
            missed += "the frame shows " + std::to_string(static_cast<int>(seen.ArrowShown * 100)) +
                      " % of the arrow's last ink; ";
        if (seen.Circle.X < 0)
            missed += "no star circle; ";
        else if (!Inside(target, seen.Circle.X, seen.Circle.Y))
            missed += "the star circle is centred at " + std::to_string(seen.Circle.X) + "," +
                      std::to_string(seen.Circle.Y) + ", " + seen.Target->GetName() + " is drawn at " +
                      BoxText(target) + "; ";
        else if (seen.CircleInk.Left < seen.CircleInk.Right &&
                 !Inside(target, (seen.CircleInk.Left + seen.CircleInk.Right) / 2.0,
                         (seen.CircleInk.Top + seen.CircleInk.Bottom) / 2.0))
            missed += "the star circle's stars are drawn at " + BoxText(seen.CircleInk) + "; ";
        // The button's arrows: a ray from the button's centre, the screen's y pointing down.
        const double angle = seen.ButtonAngle * std::numbers::pi / 180.0;
        bool through = false;
        for (double r = 0; r < 1400 && !through; r += 1)
            through = Inside(target, ButtonX + r * std::cos(angle), ButtonY - r * std::sin(angle));
        if (!through)
            missed += "the Hint button's arrows turn to " + std::to_string(seen.ButtonAngle) + " degrees, past " +
                      seen.Target->GetName() + "; ";
        return missed;
    }

    // The hinted object clicked where it is drawn, in the group that holds it, and found.
    void FindHinted(const THintSeen& seen)
    {
        const ILevelManagerPtr level = Play()->GetLevelManager();
        const std::int32_t left = level->GetCurentFocusObjCount();
        ClickObject(seen.Target, Supports<IWidget>(seen.Target->GetOwner()));
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Run->FramesUntil([&] { return level->GetCurentFocusObjCount() < left; }, 200))
            << seen.Target->GetName() << " was not found by its click";
    }

    // Hints pressed, each hinted object then found by a click, until nothing is left to find or
    // `most` hints; each hint must point true. The names of the hinted objects.
    std::vector<std::string> HintAndFindAll(int most)
    {
        std::vector<std::string> hinted;
        const ILevelManagerPtr level = Play()->GetLevelManager();
        for (int i = 0; i < most && level->GetCurentFocusObjCount() > 0; ++i) {
            const THintSeen seen = FollowHint();
            if (HasFailure() || !seen.Target) {
                ADD_FAILURE() << "hint " << i << ": " << Missed(seen);
                break;
            }
            hinted.push_back(seen.Target->GetName());
            EXPECT_EQ(Missed(seen), "") << "hint " << i << " (" << seen.Flight << ")";
            FindHinted(seen);
            if (HasFatalFailure())
                break;
        }
        return hinted;
    }

    // Every games room in the language: each view opened by its drawer, its game's start text ended,
    // the game won by clicks where it has a solver (unless `skip`) and otherwise skipped by its own
    // button, and the thing the ended game then shows in its view hinted and found: the hint's press
    // sends its flight, never the game's own hint line.
    void PlayEveryGamesRoom(const std::string& language, bool skip)
    {
        for (const auto& [task, views] : GamesRooms()) {
            SCOPED_TRACE(task);
            StartIn(task, 1u, false, language);
            if (HasFatalFailure())
                return;
            const auto play = Play();
            for (const auto& [game, thing] : views) {
                SCOPED_TRACE(game);
                OpenView("view_" + game);
                ASSERT_FALSE(HasFatalFailure());
                if (Run->Widget("GS_Game", "animation_group/task_quest")) {
                    Run->ClickWidget("animation_group/task_quest");
                    ASSERT_TRUE(
                        Run->FramesUntil([&] { return !Run->Widget("GS_Game", "animation_group/task_quest"); }, 100));
                }
                const IWidgetPtr view = play->GetCurrentApproachWidget();
                const IWidgetPtr minigame = view->GetWidget("minigame_" + game);
                ASSERT_TRUE(minigame);
                // The game's own hint line, as the hint would show it.
                const std::string own = VarToStr(minigame->GetPropertyValue("instance_hint"));
                ASSERT_FALSE(own.empty());
                const std::string ownLine = ML_ExpandString("%" + own + "%");
                // Skipped by its Skip button, or won where it has a solver and otherwise skipped; the
                // pyramid offers no Skip: it is built.
                const auto shown = [&](const char* button) { return Run->Widget("GS_Game", button)->GetVisible(); };
                const auto offered = [&] {
                    return shown("ui_group/button_skip") || shown("ui_group/button_skip_level");
                };
                if ((skip && offered()) || !MiniGameSolve(*Run, minigame)) {
                    // The sliding tiles' Skip skips the whole level, which leaves nothing to hint (they
                    // are the last game of their room).
                    ASSERT_TRUE(offered());
                    const bool level = !shown("ui_group/button_skip");
                    const std::string button = level ? "ui_group/button_skip_level" : "ui_group/button_skip";
                    Run->ClickWidget(button + "/button/text");
                    if (level) {
                        ASSERT_EQ(game, views.back().first);
                        ASSERT_TRUE(Run->FramesUntil([&] { return play->GetUGDTask()->GetCompleted(); }, 300));
                        break;
                    }
                }
                // The pyramid answers no "win": read as won.
                EXPECT_TRUE(
                    Run->FramesUntil([&] { return WidgetRoutines::BoolProperty(minigame, "win", true); }, 300))
                    << "the ended game reads as not won";
                // The thing the ended game shows in its view.
                ASSERT_TRUE(Run->FramesUntil(
                    [&] {
                        const IWidgetCollectionPtr children = view->GetWidgets();
                        for (int i = 0; children && i < children->GetCount(); ++i) {
                            const IWidgetPtr child = children->GetItemsI(i);
                            const ISceneObjectDefPtr object = play->GetObjectDefFromWidget(child);
                            if (object && object->GetObjectType() == sot_HiddenObject && child->GetVisible() &&
                                child->GetMouseStop())
                                return true;
                        }
                        return false;
                    },
                    300))
                    << "the ended game shows no thing";
                const std::vector<std::string> hinted = HintAndFindAll(1);
                const IWidgetPtr line = play->GetWidget("texthint/text");
                EXPECT_FALSE(line && line->GetVisible() && line->GetTransparentLevel() > 0 &&
                             ML_ExpandString(VarToStr(line->GetPropertyValue("text"))) == ownLine)
                    << "the ended game's own line shows: " << ownLine;
                ASSERT_EQ(hinted.size(), 1u);
                EXPECT_EQ(hinted.front().rfind(thing + "_", 0), 0u) << hinted.front();
                OpenView("");
                ASSERT_FALSE(HasFatalFailure());
            }
            EXPECT_TRUE(play->GetLevelManager()->GetCurentFocusObjCount() == 0 || play->GetUGDTask()->GetCompleted());
        }
    }
};

// Both halves of the attic show the scene from a shift: every pair's hint, over three deals, points
// at the twin it names.
TEST_F(DemoHintAim, InThePairsLevelEveryHintPointsAtItsTwin)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        StartIn("identical_pairs", seed);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(Play()->GetUGDTask()->GetTaskType(), tt_FindIdenticalObjects);
        const std::int32_t pairs = Play()->GetLevelManager()->GetCurentFocusObjCount();
        const std::vector<std::string> hinted = HintAndFindAll(pairs + 1);
        EXPECT_EQ(static_cast<std::int32_t>(hinted.size()), pairs);
        EXPECT_EQ(Play()->GetLevelManager()->GetCurentFocusObjCount(), 0);
        if (HasFatalFailure())
            return;
    }
}

// On a wide screen the game area stands right of the frame's left edge: the pairs level's hint
// still points at its twin where the frame shows it.
TEST_F(DemoHintAim, OnAWideScreenThePairsHintPointsAtItsTwin)
{
    StartIn("identical_pairs", 1u, true);
    if (HasFatalFailure())
        return;
    HintAndFindAll(2);
}

// The first hint of every other kind of level of the story that sends one points at its object in
// the main scene. (The hidden-parts level sends none: its parts' panel items stay hidden until found,
// and the hint chooses only objects whose items show; its line is tested below.)
TEST_F(DemoHintAim, InEveryKindOfLevelTheHintPointsAtItsObject)
{
    for (const char* task : {"shapes_timed", "names_list", "quest_greenhouse"}) {
        SCOPED_TRACE(task);
        StartIn(task);
        if (HasFatalFailure())
            return;
        const THintSeen seen = FollowHint();
        EXPECT_EQ(Missed(seen), "") << seen.Flight;
    }
}

// With only the things inside the parlour desk's close-up left and the close-up open, every hint
// points at the thing it names inside it; over two deals, which put different things into it.
TEST_F(DemoHintAim, InsideTheDesksCloseUpEveryHintPointsAtItsThing)
{
    for (const unsigned seed : CloseUpSeeds) {
        SCOPED_TRACE(seed);
        StartIn("names_list", seed);
        if (HasFatalFailure())
            return;
        FindHiddenObjectsByClicks(nullptr, true);
        ASSERT_FALSE(HasFatalFailure());
        const std::int32_t left = Play()->GetLevelManager()->GetCurentFocusObjCount();
        ASSERT_GT(left, 0) << "the level put nothing into the desk's close-up";
        OpenView("desk_closeup");
        ASSERT_FALSE(HasFatalFailure());
        const std::vector<std::string> hinted = HintAndFindAll(left + 1);
        EXPECT_EQ(static_cast<std::int32_t>(hinted.size()), left);
    }
}

// Every games room: each view opened by its drawer, its game's start text ended, the game won by
// clicks where it has a solver and otherwise skipped by its own button, and the thing the won game
// then shows in its view hinted and found.
TEST_F(DemoHintAim, InsideTheGamesRoomsViewsEveryHintPointsAtItsThing)
{
    PlayEveryGamesRoom("en", false);
}

// Every game of the games rooms skipped by its Skip button, in both languages: the hint then flies
// to the thing the game gives, never showing the game's own line.
TEST_F(DemoHintAim, AfterEveryGamesRoomsGameIsSkippedTheHintPointsAtItsThing)
{
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        PlayEveryGamesRoom(language, true);
        if (HasFatalFailure())
            return;
    }
}

// The hidden-parts level: with parts in plain view, their panel places still empty, the hint has
// nothing to point at; its press sends no flight, costs nothing and shows its line, drawn whole in
// both languages. No glow ever comes in this level (none of its things has a close-up or a hint of
// its own), so the line promises none.
TEST_F(DemoHintAim, InTheHiddenPartsLevelTheHintsLineIsTrue)
{
    for (const auto& [language, said] :
         {std::pair{"en", "The hint cannot point at what is still to find here: look for it yourself, with any tool the "
                        "panel offers."},
          std::pair{"de", "Auf das, was hier noch fehlt, kann der Tipp nicht zeigen: Such es selbst, mit jedem "
                        "Werkzeug der Leiste."}}) {
        SCOPED_TRACE(language);
        StartIn("parts_mend", 1u, false, language);
        if (HasFatalFailure())
            return;
        const auto play = Play();
        ASSERT_EQ(play->GetUGDTask()->GetTaskType(), tt_HiddenParts);
        // The parts drawn on the scene, each with its panel item hidden until it is found.
        const IPanelManagerPtr panel = play->GetPanelGroup()->GetManager();
        ASSERT_TRUE(panel);
        int inView = 0;
        const IWidgetCollectionPtr children = play->GetWidget("objects_group")->GetWidgets();
        for (int i = 0; children && i < children->GetCount(); ++i) {
            const IWidgetPtr child = children->GetItemsI(i);
            const ISceneObjectDefPtr object = play->GetObjectDefFromWidget(child);
            if (!object || object->GetObjectType() != sot_HiddenPart || !child->GetVisible())
                continue;
            const TRect ink = SceneInkBox(Run->Engine(), child);
            if (ink.Left >= ink.Right)
                continue;
            ++inView;
            const IWidgetPtr item = panel->GetWidgetInPanelByObj(object);
            EXPECT_TRUE(item && !item->GetVisible()) << child->GetName() << "'s panel place shows before it is found";
        }
        ASSERT_GT(inView, 0) << "no part drawn on the scene";

        const IWidgetPtr line = play->GetWidget("texthint/text");
        ASSERT_TRUE(line);
        ASSERT_TRUE(Run->FramesUntil([&] { return play->GetHintElapsed() >= play->GetHintPeriod(); }, 2000));
        const std::int32_t used = play->GetHintsUsed();
        Run->ClickWidget(HintButton);
        ASSERT_TRUE(Run->FramesUntil([&] { return line->GetTransparentLevel() == 255; }, 50));
        EXPECT_EQ(play->GetHintsUsed(), used);
        const IWidgetCollectionPtr animations = play->GetWidget("animation_group")->GetWidgets();
        for (int i = 0; animations && i < animations->GetCount(); ++i)
            EXPECT_NE(animations->GetItemsI(i)->GetName().rfind("hint_scenario_", 0), 0u) << "a flight";
        EXPECT_EQ(ML_ExpandString(VarToStr(line->GetPropertyValue("text"))), said);
        EXPECT_EQ(HiddenGlyph(*Run, line), "");
        // Three shine periods of idle play: no glow.
        for (int frame = 0; frame < 100; ++frame) {
            Run->Frame(200);
            ASSERT_FALSE(play->GetShineEffect()) << "a glow after " << (frame + 1) * 200 << " ms";
        }
    }
}

}  // namespace
