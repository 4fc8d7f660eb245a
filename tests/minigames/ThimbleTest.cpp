// The shell game: exchange orders in its rule core, and the state machine on the headless harness
// with scripted draws (ball, shuffle, guesses, the win and skipping).
#include "tests/minigames/MiniGameFixture.h"

#include "foundation/core/Diagnostics.h"
#include "minigames/ThimbleRules.h"
#include "minigames/ThimbleWidget.h"
#include "tests/support/StrictRandom.h"

namespace {

using TThimbleState = TThimbleWidget::TMiniGameThimbleState;

std::vector<std::string> ThimbleSlotNames(const std::vector<ThimbleRules::TElement>& slots)
{
    std::vector<std::string> names;
    for (const ThimbleRules::TElement& cup : slots)
        names.push_back(cup.Widget);
    return names;
}

TEST(ThimbleRules, OrdersExchangeCupsAndOnlyExchangesAreOrders)
{
    struct TCase {
        ThimbleRules::TOrder order;
        bool valid;
        std::vector<std::string> after;
    };
    const std::vector<TCase> cases = {
        {{1, 0, 2}, true, {"c1", "c0", "c2"}},
        {{2, 1}, true, {"c2", "c1", "c0"}},
        {{}, true, {"c0", "c1", "c2"}},
        // A rotation and a slot past the cups: left as they are.
        {{1, 2, 0}, false, {"c0", "c1", "c2"}},
        {{0, 5, 2}, false, {"c0", "c1", "c2"}},
        {{0, 1, 2, 3}, false, {"c0", "c1", "c2"}},
    };
    for (const TCase& c : cases) {
        std::vector<ThimbleRules::TElement> slots(3);
        for (int i = 0; i < 3; ++i)
            slots[static_cast<std::size_t>(i)].Widget = "c" + std::to_string(i);
        slots[0].Ball = true;
        EXPECT_EQ(ThimbleRules::IsExchangeOrder(c.order, 3), c.valid);
        ThimbleRules::SetOrder(slots, c.order);
        EXPECT_EQ(ThimbleSlotNames(slots), c.after);
        // The ball travels with its cup.
        EXPECT_EQ(slots[static_cast<std::size_t>(ThimbleRules::GetBallThimbleId(slots))].Widget, "c0");
    }
}

// Cups cup0…cup2 in a row (each with "show_ball_1" and "fail_1"); every animation plays 100 ms and
// records its parameters; exchanges "swap01" (1;0;2) and "swap02" (2;1).
std::string ThimbleXml(const std::string& cups, const std::string& actions, const std::string& tasks)
{
    auto anim = [](const std::string& name, const std::string& extra) {
        return FactoryXml(name, "<widget type=\"flash_scenario\" name=\"" + name + "_%id%\" paused=\"yes\" "
                                "actiontype=\"idle\" duration=\"100\" dead_on_end=\"yes\" extraparams=\"" + extra + "\"/>");
    };
    const std::string factories =
        FactoryXml("win", "<widget type=\"group_widget\" name=\"win\" paused=\"yes\"/>") + anim("begin_animation", "") +
        anim("show_ball_anim", "\\elem_widget=%elem_widget%\\show_ball_1=%show_ball_1%\\round=%round%"
                                  "\\task_count=%task_count%") +
        anim("swap01", "\\elems=%elem_0%,%elem_1%,%elem_2%") + anim("swap02", "\\elems=%elem_0%,%elem_1%,%elem_2%") +
        anim("fail", "\\elem_widget=%elem_widget%\\ball_widget=%ball_widget%\\fail_1=%fail_1%") +
        anim("success", "\\elem_widget=%elem_widget%\\fail_1=%fail_1%\\curr_task=%curr_task%\\task_count=%task_count%"
                        "\\task_need=%task_need%");
    std::string boxes;
    for (int i = 0; i < 3; ++i)
        boxes += "<widget type=\"test_box\" name=\"cup" + std::to_string(i) +
                 "\" visible=\"yes\" mousestop=\"yes\" anchor_left=\"" + std::to_string(40 * i) +
                 "\" anchor_top=\"0\" width=\"20\" height=\"20\" extraparams=\"\\show_ball_1=" + std::to_string(10 + i) +
                 "\\fail_1=" + std::to_string(20 + i) + "\"/>";
    return "<widget type=\"mg_thimble_widget\" name=\"minigame\" visible=\"yes\" mousestop=\"yes\"><widgetfactories>" +
           factories + "</widgetfactories><widgets>" + boxes + "</widgets>" + cups + actions + tasks + "</widget>";
}

const std::string ThimbleCups = "<elements><element widget=\"cup0\"/><element widget=\"cup1\"/><element widget=\"cup2\"/></elements>";
const std::string ThimbleActions = "<game_actions><game_action anim_name=\"swap01\" order=\"1;0;2\"/>"
                                   "<game_action anim_name=\"swap02\" order=\"2;1\"/></game_actions>";

class ThimbleTest : public MiniGameTest {
protected:
    std::shared_ptr<TThimbleWidget> Load(const std::string& xml)
    {
        if (!H->Load(xml))
            return nullptr;
        return Supports<TThimbleWidget>(H->Root());
    }
    // Frames until the board waits for a click, at most 200.
    bool RunToIdle(TThimbleWidget& game)
    {
        for (int i = 0; i < 200 && game.State() != TThimbleWidget::sIDLE; ++i)
            H->Frame(20);
        return game.State() == TThimbleWidget::sIDLE;
    }
    // The value `property` of every child whose name starts with `prefix`, in order.
    std::vector<std::string> Recorded(TThimbleWidget& game, const std::string& prefix, const std::string& property)
    {
        std::vector<std::string> values;
        IWidgetCollectionPtr children = game.GetWidgets();
        for (int i = 0; i < children->GetCount(); ++i) {
            IWidgetPtr child = children->GetItemsI(i);
            if (child->GetName().rfind(prefix, 0) == 0)
                values.push_back(VarToStr(child->GetPropertyValue(property)));
        }
        return values;
    }
};

TEST_F(ThimbleTest, ActionsThatAreNoExchangesAreDroppedAtLoad)
{
    Diagnostics::TCapture capture;
    auto game = Load(ThimbleXml(ThimbleCups,
                                "<game_actions><game_action anim_name=\"a\" order=\"1;2;0\"/>"
                                "<game_action anim_name=\"b\" order=\"2;1\"/><game_action anim_name=\"c\" order=\"0;5;2\"/>"
                                "</game_actions>",
                                "<tasks><task/></tasks>"));
    ASSERT_TRUE(game);
    ASSERT_EQ(game->Actions().size(), 1u);
    EXPECT_EQ(game->Actions()[0].AnimName, "b");
    ASSERT_EQ(capture.Count(), 2) << capture.Text();
    EXPECT_TRUE(capture.Contains("1;2;0"));
    EXPECT_TRUE(capture.Contains("minigame"));
}

TEST_F(ThimbleTest, ShuffleFollowTheBallAndGuessToTheWin)
{
    auto random = TStrictRandom::Install();
    // Task 0: ball under slot 0, four exchanges 01, 02, 01, 02.
    random->Draw(0, 3).Draw(0, 2).Draw(1, 2).Draw(0, 2).Draw(1, 2);
    auto game = Load(ThimbleXml(ThimbleCups, ThimbleActions, "<tasks><task/><task size=\"1\"/></tasks>"));
    ASSERT_TRUE(game);
    EXPECT_FALSE(game->GetActive());
    EXPECT_TRUE(game->GetWidget("begin_animation_0"));
    auto runTo = [&](TThimbleState state) {
        for (int i = 0; i < 200 && game->State() != state; ++i)
            H->Frame(20);
        return game->State() == state;
    };
    ASSERT_TRUE(runTo(TThimbleWidget::sSHOWBALL));
    EXPECT_EQ(Recorded(*game, "show_ball_anim", "elem_widget"), std::vector<std::string>{"cup0"});
    EXPECT_EQ(Recorded(*game, "show_ball_anim", "show_ball_1"), std::vector<std::string>{"10"});
    // The ball's show is given its cup and the cup's set, and no round or task count.
    EXPECT_EQ(Recorded(*game, "show_ball_anim", "round"), std::vector<std::string>{"%round%"});
    EXPECT_EQ(Recorded(*game, "show_ball_anim", "task_count"), std::vector<std::string>{"%task_count%"});
    ASSERT_TRUE(runTo(TThimbleWidget::sSHUFFLE));
    // Each exchange knows the cups by slot before it.
    EXPECT_EQ(Recorded(*game, "swap", "elems"),
              (std::vector<std::string>{"cup0,cup1,cup2", "cup1,cup0,cup2", "cup2,cup0,cup1", "cup0,cup2,cup1"}));
    EXPECT_EQ(ThimbleSlotNames(game->Slots()), (std::vector<std::string>{"cup1", "cup2", "cup0"}));
    EXPECT_EQ(ThimbleRules::GetBallThimbleId(game->Slots()), 2);
    // A click while the cups move is ignored.
    H->Click(CentreOf("cup0"));
    EXPECT_EQ(game->State(), TThimbleWidget::sSHUFFLE);
    ASSERT_TRUE(RunToIdle(*game));

    // Wrong: the fail animation shows the ball's cup; the task is replayed (ball slot 1 = cup2,
    // two exchanges 01 that cancel out).
    random->Draw(1, 3).Draw(0, 2).Draw(0, 2).Draw(0, 2).Draw(0, 2);
    H->Click(CentreOf("cup1"));
    EXPECT_EQ(Recorded(*game, "fail", "ball_widget"), std::vector<std::string>{"cup0"});
    EXPECT_EQ(Recorded(*game, "fail", "fail_1"), std::vector<std::string>{"21"});
    EXPECT_EQ(game->CurrentTask(), 0);
    ASSERT_TRUE(RunToIdle(*game));
    // Right: "curr_task" is still 0; task 1 (size 1: two exchanges) follows.
    random->Draw(0, 3).Draw(0, 2).Draw(0, 2);
    H->Click(CentreOf("cup2"));
    EXPECT_EQ(Recorded(*game, "success", "curr_task"), std::vector<std::string>{"0"});
    EXPECT_EQ(Recorded(*game, "success", "task_need"), std::vector<std::string>{"2"});
    EXPECT_EQ(Recorded(*game, "success", "task_count"), std::vector<std::string>{"2"});
    ASSERT_TRUE(RunToIdle(*game));
    EXPECT_FALSE(game->GetWin());
    H->Click(CentreOf("cup1"));
    EXPECT_EQ(Recorded(*game, "success", "curr_task"), std::vector<std::string>{"1"});
    EXPECT_EQ(Recorded(*game, "success", "task_need"), std::vector<std::string>{"1"});
    EXPECT_EQ(game->State(), TThimbleWidget::sWIN);
    EXPECT_TRUE(game->GetPropertyValue("win").AsBoolean());
    EXPECT_FALSE(game->GetPropertyValue("need_skip").AsBoolean());
    EXPECT_TRUE(game->GetWidget("win"));
    EXPECT_EQ(random->Left(), 0u);
    SetGlobalRandom(nullptr);
}

TEST_F(ThimbleTest, SkipWinsWhileTheTasksGoOn)
{
    auto random = TStrictRandom::Install();
    // No game actions: the shuffle makes no exchange and draws nothing.
    random->Draw(2, 3);
    auto game = Load(ThimbleXml(ThimbleCups, "", "<tasks><task/><task/></tasks>"));
    ASSERT_TRUE(game);
    ASSERT_TRUE(RunToIdle(*game));
    game->SetPropertyValue("need_skip", TVariant(true));
    EXPECT_TRUE(game->GetWin());
    EXPECT_TRUE(game->GetWidget("win"));
    random->Draw(0, 3);
    H->Click(CentreOf("cup2"));
    EXPECT_EQ(game->CurrentTask(), 1);
    EXPECT_EQ(random->Left(), 0u);
    SetGlobalRandom(nullptr);
}

TEST_F(ThimbleTest, WithoutCupsOrTasksTheBoardOnlyWaitsForTheSkip)
{
    for (const auto& [cups, tasks] : std::vector<std::pair<std::string, std::string>>{
             {"", "<tasks><task/></tasks>"}, {ThimbleCups, ""}}) {
        SCOPED_TRACE(cups + tasks);
        auto random = TStrictRandom::Install();
        Diagnostics::TCapture capture;
        auto game = Load(ThimbleXml(cups, ThimbleActions, tasks));
        ASSERT_TRUE(game);
        EXPECT_EQ(capture.Count(), 1) << capture.Text();
        H->Frames(5, 20);
        H->Click(CentreOf("cup0"));
        EXPECT_EQ(game->State(), TThimbleWidget::sIDLE);
        EXPECT_EQ(random->Drawn(), 0);
        EXPECT_EQ(game->GetWidgets()->GetCount(), 3);
        game->SetPropertyValue("need_skip", TVariant(true));
        EXPECT_TRUE(game->GetWin());
        SetGlobalRandom(nullptr);
    }
}

// Every end position is dealt alike: over many seeded games of three rounds (two, three and four
// exchanges on three cups, as the demo's), the ball ends under each slot about a third of the time in
// every round, and under one slot in all three rounds of a game about a ninth of the time.
TEST_F(ThimbleTest, TheBallEndsUnderEverySlotAlike)
{
    const std::string cups = "<elements><element widget=\"cup0\"/><element widget=\"cup1\"/>"
                             "<element widget=\"cup2\"/></elements>";
    const std::string actions = "<game_actions><game_action anim_name=\"none\" order=\"1;0;2\"/>"
                                "<game_action anim_name=\"none\" order=\"2;1\"/>"
                                "<game_action anim_name=\"none\" order=\"0;2;1\"/></game_actions>";
    const std::string tasks = "<tasks><task size=\"2\"/><task size=\"3\"/><task size=\"4\"/></tasks>";
    std::string boxes;
    for (int i = 0; i < 3; ++i)
        boxes += "<widget type=\"test_box\" name=\"cup" + std::to_string(i) + "\" visible=\"yes\" mousestop=\"yes\" "
                 "anchor_left=\"" + std::to_string(40 * i) + "\" anchor_top=\"0\" width=\"20\" height=\"20\"/>";
    // No templates: each state's step is over at the next frame.
    const std::string xml = "<widget type=\"mg_thimble_widget\" name=\"minigame\" visible=\"yes\" mousestop=\"yes\">"
                            "<widgets>" + boxes + "</widgets>" + cups + actions + tasks + "</widget>";
    constexpr int games = 900;
    int ends[3][3] = {};
    int sameInAllRounds = 0;
    for (int seed = 1; seed <= games; ++seed) {
        SetGlobalRandom(std::make_shared<TRandom>(static_cast<std::uint32_t>(seed)));
        auto game = Load(xml);
        ASSERT_TRUE(game);
        int end[3] = {};
        for (int round = 0; round < 3; ++round) {
            ASSERT_TRUE(RunToIdle(*game)) << seed;
            end[round] = ThimbleRules::GetBallThimbleId(game->Slots());
            ASSERT_GE(end[round], 0);
            ++ends[round][end[round]];
            H->Click(CentreOf(game->Slots()[static_cast<std::size_t>(end[round])].Widget));
        }
        EXPECT_TRUE(game->GetWin()) << seed;
        sameInAllRounds += end[0] == end[1] && end[1] == end[2];
    }
    SetGlobalRandom(nullptr);
    // A third is 300 in 900 (one standard deviation about 14); a ninth is 100 (about 9).
    for (int round = 0; round < 3; ++round)
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_NEAR(ends[round][slot], games / 3, 60) << "round " << round << ", slot " << slot;
    EXPECT_NEAR(sameInAllRounds, games / 9, 40);
}

}  // namespace
