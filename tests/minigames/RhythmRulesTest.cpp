// The rhythm lanes' rules on a recording view: the program text, the draws of kinds, costs,
// points and intervals, the zones, collision and click judging, the program play and the win.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "minigames/RhythmRules.h"
#include "tests/support/StrictRandom.h"

namespace {


// Blips are 10 × 10 boxes made where the rules ask; tests move them. Records what the rules make.
class TRhythmFakeView : public RhythmRules::IRhythmView {
public:
    std::optional<RhythmRules::TZone> WidgetRect(const std::string& widget) override
    {
        const auto it = Rects.find(widget);
        return it == Rects.end() ? std::nullopt : std::optional<RhythmRules::TZone>(it->second);
    }
    std::optional<RhythmRules::TZone> BlipBox(const std::string& widget) override { return WidgetRect(widget); }
    std::string MakeBlip(std::int32_t lane, std::int32_t kind, std::int32_t x, std::int32_t y) override
    {
        Events.push_back("blip " + std::to_string(lane) + " kind " + std::to_string(kind) + " at " +
                         std::to_string(x) + "," + std::to_string(y));
        if (NoWidgets)
            return std::string();
        const std::string name = "b" + std::to_string(Made++);
        Rects[name] = RhythmRules::TZone{x, y, x + 10, y + 10};
        return name;
    }
    void SendOff(std::int32_t lane, const RhythmRules::TBlip& blip, bool success) override
    {
        Events.push_back((success ? "success " : "dead ") + blip.Widget + " " + std::to_string(lane));
    }
    void MakeCheck(std::int32_t lane, bool withName) override
    {
        Events.push_back("check " + std::to_string(lane) + (withName ? " named" : ""));
    }
    void ShowLaneScore(std::int32_t lane, std::int32_t score, std::int32_t remaining) override
    {
        Events.push_back("lane " + std::to_string(lane) + " " + std::to_string(score) + "/" + std::to_string(remaining));
    }
    void ShowTotal(std::int32_t total, std::int32_t remaining) override
    {
        Events.push_back("total " + std::to_string(total) + "/" + std::to_string(remaining));
    }
    void Win() override
    {
        Events.push_back("win");
        Won = true;
    }
    // Moves a blip's box to the top y.
    void MoveTo(const std::string& blip, std::int32_t y)
    {
        RhythmRules::TZone& box = Rects[blip];
        box = RhythmRules::TZone{box.Left, y, box.Left + 10, y + 10};
    }
    bool Has(const std::string& event) const
    {
        for (const std::string& e : Events) {
            if (e == event)
                return true;
        }
        return false;
    }

    std::map<std::string, RhythmRules::TZone> Rects;
    std::vector<std::string> Events;
    int Made = 0;
    bool NoWidgets = false;
    bool Won = false;
};

// Lanes spawning at y 0 (x 0 … 0: no draw), hit zone y 100 … 120, miss zone y 200 … 220, one
// kind of cost 1; every lane's target `target`.
RhythmRules::TGame RhythmLanesOf(int count, std::int32_t target = 5)
{
    RhythmRules::TGame game;
    for (int i = 0; i < count; ++i) {
        RhythmRules::TLane lane;
        lane.Spawn = RhythmRules::TZone{i * 100, 0, i * 100, 0};
        lane.Hit = RhythmRules::TZone{i * 100, 100, i * 100 + 50, 120};
        lane.Miss = RhythmRules::TZone{i * 100, 200, i * 100 + 50, 220};
        lane.Control = "control_" + std::to_string(i);
        lane.Kinds.push_back(RhythmRules::TKind{});
        lane.Target = target;
        game.Lanes.push_back(lane);
    }
    game.Target = target * count;
    return game;
}

class RhythmRulesTest : public testing::Test {
protected:
    void SetUp() override { Random = TStrictRandom::Install(); }
    void TearDown() override { SetGlobalRandom(nullptr); }
    // One blip into the lane; the kind draw of one kind scripted.
    std::string Spawn(RhythmRules::TGame& game, std::int32_t lane)
    {
        Random->Draw(0, static_cast<std::int32_t>(game.Lanes[static_cast<std::size_t>(lane)].Kinds.size()));
        game.PushBlip(View, lane);
        return game.Lanes[static_cast<std::size_t>(lane)].Blips.back().Widget;
    }

    std::shared_ptr<TStrictRandom> Random;
    TRhythmFakeView View;
};

TEST_F(RhythmRulesTest, ProgramTextReadsWritesBackAndStopsAtAFault)
{
    RhythmRules::TGame game = RhythmLanesOf(3);
    EXPECT_FALSE(game.ParseProgram("2:500;0:250"));
    ASSERT_EQ(game.Program.size(), 2u);
    EXPECT_EQ(game.Program[0].Lane, 2);
    EXPECT_EQ(game.Program[0].Delay, 500);
    EXPECT_EQ(game.Program[1].Lane, 0);
    EXPECT_EQ(game.Program[1].Delay, 250);
    const std::string text = game.ProgramText();
    EXPECT_EQ(text, "2:500;0:250;");
    // Written back: no phantom entry for the final ";".
    EXPECT_FALSE(game.ParseProgram(text));
    EXPECT_EQ(game.Program.size(), 2u);
    // An empty text changes nothing.
    EXPECT_FALSE(game.ParseProgram(""));
    EXPECT_EQ(game.Program.size(), 2u);
    struct TCase {
        const char* text;
        std::size_t kept;
        const char* fault;
    };
    const TCase cases[] = {{"1:100;x:5;2:3", 1, "x:5"}, {"1:100;;2:3", 1, ""}, {"1:2:3", 0, "1:2:3"},
                           {"1:-5", 0, "1:-5"},          {"4:10;2", 1, "2"},   {"1:1;2:2;;", 2, ""}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<std::string> fault = game.ParseProgram(c.text);
        ASSERT_TRUE(fault);
        EXPECT_EQ(*fault, c.fault);
        EXPECT_EQ(game.Program.size(), c.kept);
    }
}

TEST_F(RhythmRulesTest, AShorterProgramPutsThePositionBackInside)
{
    RhythmRules::TGame game = RhythmLanesOf(3);
    game.ParseProgram("0:0;1:0;2:0");
    game.Position = 2;
    game.ParseProgram("1:10;2:10;0:10;1:10");
    EXPECT_EQ(game.Position, 2);
    game.ParseProgram("1:10");
    EXPECT_EQ(game.Position, 0);
    game.Position = 0;
    game.ParseProgram("1:2;x");
    EXPECT_EQ(game.Position, 0);
}

TEST_F(RhythmRulesTest, RecordedPressesGiveLaneAndTheTimeSinceTheLast)
{
    RhythmRules::TGame game = RhythmLanesOf(3);
    ASSERT_FALSE(game.Press(View, "record"));
    EXPECT_EQ(game.Mode, RhythmRules::TGameMode::Record);
    game.Update(View, 150, true);
    EXPECT_TRUE(game.Press(View, "control_2"));
    game.Update(View, 400, true);
    game.Press(View, "control_1");
    EXPECT_EQ(game.ProgramText(), "2:150;1:400;");
    EXPECT_TRUE(View.Has("check 2"));
    EXPECT_FALSE(View.Has("check 2 named"));
    EXPECT_EQ(View.Made, 0);  // nothing spawns while recording
    // "record" again empties the program; "out" changes nothing.
    game.Press(View, "out");
    EXPECT_EQ(game.Mode, RhythmRules::TGameMode::Record);
    game.Press(View, "record");
    EXPECT_TRUE(game.Program.empty());
}

TEST_F(RhythmRulesTest, CostsExcludeTheMaximumUnlessItIsTheMinimum)
{
    RhythmRules::TGame game = RhythmLanesOf(1);
    RhythmRules::TKind& kind = game.Lanes[0].Kinds[0];
    kind.MinCost = 1;
    kind.MaxCost = 3;
    kind.MinDeadCost = 4;
    kind.MaxDeadCost = 4;
    game.Lanes[0].Spawn = RhythmRules::TZone{10, 20, 40, 30};
    // Kind, dead cost (no draw: 4 … 4), cost of Random(2), x of Random(30), y of Random(10).
    Random->Draw(0, 1).Draw(1, 2).Draw(29, 30).Draw(9, 10);
    game.PushBlip(View, 0);
    EXPECT_EQ(Random->Left(), 0u);
    ASSERT_EQ(game.Lanes[0].Blips.size(), 1u);
    EXPECT_EQ(game.Lanes[0].Blips[0].Cost, 2);
    EXPECT_EQ(game.Lanes[0].Blips[0].DeadCost, 4);
    EXPECT_TRUE(View.Has("blip 0 kind 0 at 39,29"));
    // No control or no kinds: nothing drawn, nothing made.
    game.Lanes[0].Control.clear();
    game.PushBlip(View, 0);
    EXPECT_EQ(game.Lanes[0].Blips.size(), 1u);
}

TEST_F(RhythmRulesTest, RandomIntervalsStartAtTheMinimumAndLaterExcludeTheMaximum)
{
    RhythmRules::TGame game = RhythmLanesOf(2);
    game.MinInterval = 100;
    game.MaxInterval = 300;
    game.Interval = 100;
    game.Update(View, 99, true);
    EXPECT_EQ(View.Made, 0);
    // Lane draw r = 1 (one step from lane 0), the blip, then the next interval Random(200).
    Random->Draw(1, 2);
    Random->Draw(0, 1);
    Random->Draw(199, 200);
    game.Update(View, 1, true);
    EXPECT_TRUE(View.Has("blip 1 kind 0 at 100,0"));
    EXPECT_EQ(game.Interval, 299);
    EXPECT_EQ(game.Elapsed, 0);
    // Lane 0 unable to spawn: a draw of 0 lets the interval pass; 1 reaches lane 1.
    game.Lanes[0].CanSpawn = false;
    Random->Draw(0, 2).Draw(0, 200);
    game.Update(View, 299, true);
    EXPECT_EQ(View.Made, 1);
    EXPECT_EQ(game.Interval, 100);
    Random->Draw(1, 2).Draw(0, 1).Draw(0, 200);
    game.Update(View, 100, true);
    EXPECT_EQ(View.Made, 2);
    EXPECT_EQ(Random->Left(), 0u);
}

TEST_F(RhythmRulesTest, ZonesCountTheirEdgesAndAWidgetTakesThePlaceOfTheRectangle)
{
    RhythmRules::TGame game = RhythmLanesOf(1);
    const std::string blip = Spawn(game, 0);
    const RhythmRules::TZone hit = game.ZoneOf(View, 0, RhythmRules::TZoneKind::Hit);
    struct TCase {
        std::int32_t y;
        bool in;
    };
    // The box spans y … y + 10; the zone 100 … 120.
    for (const TCase c : {TCase{89, false}, TCase{90, true}, TCase{120, true}, TCase{121, false}}) {
        View.MoveTo(blip, c.y);
        EXPECT_EQ(game.InZone(View, game.Lanes[0].Blips[0], hit), c.in) << c.y;
    }
    game.Lanes[0].HitWidget = "hit_box";
    View.Rects["hit_box"] = RhythmRules::TZone{0, 300, 50, 310};
    EXPECT_EQ(game.ZoneOf(View, 0, RhythmRules::TZoneKind::Hit).Top, 300);
    // A named widget that is gone: the rectangle again.
    View.Rects.erase("hit_box");
    EXPECT_EQ(game.ZoneOf(View, 0, RhythmRules::TZoneKind::Hit).Top, 100);
    // A blip without a widget is in no zone.
    EXPECT_FALSE(game.InZone(View, RhythmRules::TBlip{}, hit));
}

TEST_F(RhythmRulesTest, CollisionPlayTakesOneBlipPerLaneAndUpdateTheLaterFirst)
{
    RhythmRules::TGame game = RhythmLanesOf(1);
    game.Control = RhythmRules::TControlMode::Collision;
    game.Mode = RhythmRules::TGameMode::Record;  // nothing spawns by itself
    const std::string first = Spawn(game, 0);
    const std::string second = Spawn(game, 0);
    View.MoveTo(first, 105);
    View.MoveTo(second, 110);
    game.Update(View, 20, true);
    EXPECT_TRUE(View.Has("success b1 0"));
    EXPECT_FALSE(View.Has("success b0 0"));
    EXPECT_TRUE(View.Has("lane 0 1/4"));
    EXPECT_EQ(game.Total, 1);
    game.Update(View, 20, true);
    EXPECT_TRUE(View.Has("success b0 0"));
    EXPECT_EQ(game.Lanes[0].Score, 2);
    // A death scores its dead cost through the dead sum and the total template.
    game.Lanes[0].Kinds[0].MinDeadCost = game.Lanes[0].Kinds[0].MaxDeadCost = -1;
    const std::string third = Spawn(game, 0);
    View.MoveTo(third, 200);
    game.Update(View, 20, true);
    EXPECT_TRUE(View.Has("dead b2 0"));
    EXPECT_EQ(game.Lanes[0].Score, 1);
    EXPECT_TRUE(View.Has("total 1/4"));
    // Only the collisions wrote the lane's widgets: after the death they still show 2.
    std::vector<std::string> shown;
    for (const std::string& e : View.Events) {
        if (e.rfind("lane ", 0) == 0)
            shown.push_back(e);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"lane 0 1/4", "lane 0 2/3"}));
}

TEST_F(RhythmRulesTest, StopFullStopsRandomSpawnsAtTheTargetUntilAResetBringsTheScoreDown)
{
    RhythmRules::TGame game = RhythmLanesOf(2, 1);
    game.Control = RhythmRules::TControlMode::Collision;
    game.Lanes[0].StopFull = true;
    game.Lanes[1].Target = 3;
    game.Target = 0;
    const std::string blip = Spawn(game, 0);
    View.MoveTo(blip, 100);
    game.Interval = 1000;
    game.MinInterval = game.MaxInterval = 1000;
    game.Update(View, 1, true);
    EXPECT_EQ(game.Lanes[0].Score, 1);
    EXPECT_FALSE(game.Lanes[0].CanSpawn);
    // r = 0 chooses lane 0, which is full: nothing; r = 1 steps over it to lane 1 (and wraps back
    // only to lane 1).
    Random->Draw(0, 2);
    game.Update(View, 1000, true);
    EXPECT_EQ(View.Made, 1);
    Random->Draw(1, 2).Draw(0, 1);
    game.Update(View, 1000, true);
    EXPECT_TRUE(View.Has("blip 1 kind 0 at 100,0"));
    // A success resetting every lane on lane 1 brings lane 0 below its target: it spawns again.
    game.Lanes[1].Blips.back().ResetAllBySuccess = true;
    View.MoveTo(game.Lanes[1].Blips.back().Widget, 100);
    game.Update(View, 1, true);
    EXPECT_EQ(game.Lanes[0].Score, 0);
    EXPECT_EQ(game.Lanes[1].Score, 0);
    EXPECT_EQ(game.Total, 0);
    // The reset itself refreshes no lane's score widget: lane 1 still shows its success.
    EXPECT_EQ(View.Events.back(), "lane 1 1/2");
    EXPECT_FALSE(View.Has("lane 0 0/1"));
    EXPECT_FALSE(game.Lanes[0].CanSpawn);  // noted by the next collision pass
    game.Update(View, 1, true);
    EXPECT_TRUE(game.Lanes[0].CanSpawn);
}

TEST_F(RhythmRulesTest, AProgramEntrySpawnsOnlyIntoALaneAfterTheFirst)
{
    struct TCase {
        const char* name;
        std::int32_t lane;
        bool spawns;
    };
    const TCase cases[] = {{"below the lanes", -1, false},
                           {"the first lane", 0, false},
                           {"the second lane", 1, true},
                           {"the last lane", 2, true},
                           {"past the last lane", 3, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TRhythmFakeView view;
        RhythmRules::TGame game = RhythmLanesOf(3);
        if (c.spawns)
            Random->Draw(0, 1);
        game.Push(view, c.lane);
        EXPECT_EQ(view.Made, c.spawns ? 1 : 0);
        std::size_t blips = 0;
        for (const RhythmRules::TLane& lane : game.Lanes)
            blips += lane.Blips.size();
        EXPECT_EQ(blips, c.spawns ? 1u : 0u);
        EXPECT_EQ(Random->Left(), 0u);
    }
}

TEST_F(RhythmRulesTest, AProgramGamePressScoresEveryBlipInTheZoneOrMakesACheck)
{
    RhythmRules::TGame game = RhythmLanesOf(3);
    game.ParseProgram("1:0;1:50;0:20;2:30");
    game.Mode = RhythmRules::TGameMode::ProgramGame;
    // The second lane plays: one entry per update, once its delay has passed.
    Random->Draw(0, 1);
    game.Update(View, 10, true);
    EXPECT_TRUE(View.Has("blip 1 kind 0 at 100,0"));
    game.Update(View, 10, true);
    EXPECT_EQ(View.Made, 1);
    Random->Draw(0, 1);
    game.Update(View, 40, true);
    EXPECT_EQ(View.Made, 2);
    // The first lane's entry takes its turn and its time, and spawns nothing.
    game.Update(View, 20, true);
    EXPECT_EQ(game.Position, 3);
    EXPECT_EQ(View.Made, 2);
    EXPECT_TRUE(game.Lanes[0].Blips.empty());
    View.MoveTo("b0", 100);
    View.MoveTo("b1", 115);
    game.Press(View, "control_1");
    EXPECT_TRUE(View.Has("success b1 1"));
    EXPECT_TRUE(View.Has("success b0 1"));
    EXPECT_EQ(game.Lanes[1].Score, 2);
    EXPECT_TRUE(View.Has("total 2/13"));
    // A press's score goes to the total only: the lane's score widgets are not written.
    EXPECT_FALSE(View.Has("lane 1 2/3"));
    game.Press(View, "control_2");
    EXPECT_TRUE(View.Has("check 2 named"));
    // The program loops after its last entry.
    Random->Draw(0, 1);
    game.Update(View, 30, true);
    EXPECT_EQ(game.Position, 0);
    EXPECT_TRUE(View.Has("blip 2 kind 0 at 200,0"));
    Random->Draw(0, 1);
    game.Update(View, 0, true);
    EXPECT_EQ(View.Made, 4);
}

TEST_F(RhythmRulesTest, ProgramPlaySucceedsByItselfAndScoresNothing)
{
    RhythmRules::TGame game = RhythmLanesOf(2);
    game.ParseProgram("1:0;1:1000");
    game.Mode = RhythmRules::TGameMode::ProgramPlay;
    Random->Draw(0, 1);
    game.Update(View, 0, true);
    View.MoveTo("b0", 100);
    game.Update(View, 1, true);
    EXPECT_TRUE(View.Has("success b0 1"));
    game.Press(View, "control_1");
    EXPECT_FALSE(View.Has("check 1 named"));
    game.Update(View, 1, true);
    EXPECT_EQ(game.Lanes[1].Score, 0);
    EXPECT_EQ(game.Total, 0);
}

TEST_F(RhythmRulesTest, ZeroTargetsWinAtTheFirstActiveUpdate)
{
    for (int lanes : {0, 2}) {
        SCOPED_TRACE(lanes);
        TRhythmFakeView view;
        RhythmRules::TGame game = RhythmLanesOf(lanes, 0);
        game.Mode = RhythmRules::TGameMode::Record;
        game.Update(view, 0, false);
        EXPECT_FALSE(view.Won);
        game.Update(view, 0, true);
        EXPECT_TRUE(view.Won);
    }
}

TEST_F(RhythmRulesTest, AtTheWinEveryBlipIsSentOffDeadAndLaterDeathsScoreNothing)
{
    RhythmRules::TGame game = RhythmLanesOf(2);
    game.Lanes[0].Kinds[0].MinDeadCost = game.Lanes[0].Kinds[0].MaxDeadCost = 3;
    Spawn(game, 0);
    Spawn(game, 1);
    View.NoWidgets = true;
    Spawn(game, 0);
    game.SendOffAll(View);
    EXPECT_TRUE(View.Has("dead  0"));  // the blip without a widget, with an empty name
    EXPECT_TRUE(View.Has("dead b0 0"));
    EXPECT_TRUE(View.Has("dead b1 1"));
    EXPECT_TRUE(game.Lanes[0].Blips.empty());
    EXPECT_EQ(game.Lanes[0].DeadSum, 0);
    // After the win (inactive): deaths are still taken off, nothing is scored or spawned.
    View.NoWidgets = false;
    Spawn(game, 0);
    View.MoveTo("b2", 200);
    game.Interval = 0;
    game.Update(View, 5000, false);
    EXPECT_TRUE(View.Has("dead b2 0"));
    EXPECT_TRUE(game.Lanes[0].Blips.empty());
    EXPECT_EQ(game.Lanes[0].Score, 0);
    EXPECT_EQ(View.Made, 3);
}

}  // namespace
