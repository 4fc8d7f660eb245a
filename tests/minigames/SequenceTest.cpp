// Repeat-the-sequence: the rule core with scripted draws, and the game on the headless harness
// played through its show, idle, wrong and next states.
#include "tests/minigames/MiniGameFixture.h"

#include "foundation/core/Diagnostics.h"
#include "minigames/SequenceRules.h"
#include "minigames/SequenceWidget.h"
#include "tests/support/StrictRandom.h"

namespace {

using TSeqInts = std::vector<std::int32_t>;
using TSeqNames = std::vector<std::string>;

// Fixture for the rule core alone, with no widgets. A test queues its scripted draws before the
// call that consumes them, so the order of the queueing lines follows the order in which the board
// asks for random numbers.
class SequenceRulesTest : public testing::Test {
protected:
    void SetUp() override { R = TStrictRandom::Install(); }
    void TearDown() override
    {
        // A scripted draw that the board never took fails the test, so the number of draws is
        // checked along with the results. The global source is then cleared so that a later test
        // cannot pick up this script.
        EXPECT_EQ(R->Left(), 0u);
        SetGlobalRandom(nullptr);
    }
    std::shared_ptr<TStrictRandom> R;
};

TEST_F(SequenceRulesTest, DealingKeepsNeighboursDifferent)
{
    SequenceRules::TBoard board;
    board.SetElements("a;b;c");
    board.Start(3);
    // The second number is the count drawn from, here the three elements. A draw equal to the
    // previous entry moves on by one and wraps: 1 stays 1, the second 1 becomes 2, and the 2 after
    // it becomes 0.
    R->Draw(1, 3).Draw(1, 3).Draw(2, 3);
    ASSERT_TRUE(board.Deal());
    EXPECT_EQ(board.Sequence(), (TSeqInts{1, 2, 0}));
    // One element: every entry is it.
    SequenceRules::TBoard single;
    single.SetElements("a");
    single.Start(3);
    // With one element there is nothing else to move to, yet a draw is still spent on each of the
    // three entries.
    R->Draws({0, 0, 0});
    ASSERT_TRUE(single.Deal());
    EXPECT_EQ(single.Sequence(), (TSeqInts{0, 0, 0}));
}

TEST_F(SequenceRulesTest, ClicksAreJudgedByNameInOrder)
{
    SequenceRules::TBoard board;
    board.SetElements("a;b;c");
    board.Start(2);
    // Deals c, a.
    R->Draws({2, 0});
    board.Deal();
    EXPECT_EQ(board.Judge("c"), SequenceRules::TJudgement::Right);
    EXPECT_EQ(board.Judge("zz"), SequenceRules::TJudgement::Wrong);  // no element
    EXPECT_EQ(board.Picked(), -1);
    // A wrong answer leaves the position where it was. The second entry is still expected, so "a"
    // is right on the next line and completes the sequence.
    EXPECT_EQ(board.Judge("b"), SequenceRules::TJudgement::Wrong);
    EXPECT_EQ(board.Judge("a"), SequenceRules::TJudgement::Right);
    EXPECT_TRUE(board.Complete());
    // Once the sequence is complete a further click is neither right nor wrong, even with the name
    // of the last entry.
    EXPECT_EQ(board.Judge("a"), SequenceRules::TJudgement::Ignored);
}

TEST_F(SequenceRulesTest, SnowballKeepsTheSequenceAndGrowsItWithFreshDraws)
{
    SequenceRules::TBoard board;
    board.SetElements("a;b;c");
    board.Start(2);
    R->Draws({0, 2});
    board.Deal();
    // "increase" 0 replays the same sequence.
    board.NextStage();
    EXPECT_EQ(board.Sequence(), (TSeqInts{0, 2}));
    // "increase" 1: the kept entries stay and each new one differs from its neighbour.
    board.Increase = 1;
    // The last kept entry is 2, so this draw of 2 wraps to 0. The next stage draws 0 against that
    // new 0 and gets 1, which ends in 0, 2, 0, 1.
    R->Draw(2, 3);
    board.NextStage();
    R->Draw(0, 3);
    board.NextStage();
    // Three steps from stage 1. The length grew only in the last two of them, from 2 to 4.
    EXPECT_EQ(board.Stage(), 4);
    EXPECT_EQ(board.Sequence(), (TSeqInts{0, 2, 0, 1}));
    EXPECT_EQ(board.Length(), 4);
}

TEST_F(SequenceRulesTest, ShootoutTakesAnElementOutAvoidingALockedOneOnce)
{
    SequenceRules::TBoard board;
    board.Shootout = true;
    board.Snowball = false;
    board.SetElements("a;b;c;d");
    board.SetLocked("b");
    board.Start(3);
    // No draw equals its left neighbour, so the entries are 0, 1 and 3 as drawn.
    R->Draws({0, 1, 3});
    board.Deal();  // a b d
    // The draw picks an entry of the sequence, not an element. Entry 1 is the locked "b", so the
    // choice moves on to entry 2 and "d" goes out. "c" was never in the sequence and could not be
    // chosen.
    R->Draw(1, 3);
    EXPECT_EQ(board.NextStage(), std::optional<std::string>("d"));
    EXPECT_EQ(board.Elements(), (TSeqNames{"a", "b", "c"}));
    // An empty sequence removes nothing.
    SequenceRules::TBoard empty;
    empty.Shootout = true;
    empty.SetElements("a;b");
    // A length of 0 needs no draws, neither for the deal nor for the removal, so none are queued.
    empty.Start(0);
    empty.Deal();
    EXPECT_EQ(empty.NextStage(), std::nullopt);
    EXPECT_EQ(empty.Elements().size(), 2u);
}

TEST_F(SequenceRulesTest, SnowballWithShootoutRedrawsTheRemovedEntriesAndShiftsTheOthers)
{
    SequenceRules::TBoard board;
    board.Shootout = true;
    board.SetElements("a;b;c;d");
    board.Start(4);
    // Snowball is left at its default here, so the next stage keeps this sequence and must repair
    // it after the removal.
    R->Draws({1, 3, 1, 2});
    board.Deal();  // b d b c
    EXPECT_EQ(board.SequenceNames(), (TSeqNames{"b", "d", "b", "c"}));
    R->Draw(0, 4);  // entry 0: b goes
    R->Draws({0, 0});  // the two b entries drawn again among a c d
    EXPECT_EQ(board.NextStage(), std::optional<std::string>("b"));
    EXPECT_EQ(board.Elements(), (TSeqNames{"a", "c", "d"}));
    // Taking out "b" moves "c" from index 2 to 1 and "d" from 3 to 2, so the kept entries need new
    // indices to go on naming the same elements. The result is 0, 2, 0, 1 among a, c, d.
    EXPECT_EQ(board.SequenceNames(), (TSeqNames{"a", "d", "a", "c"}));
    // An index left over from the four-element list would point past the end of the shortened one.
    for (std::int32_t entry : board.Sequence())
        EXPECT_LT(entry, 3);
}

TEST_F(SequenceRulesTest, IndexBufferDealsPerStageAndJudgesNames)
{
    SequenceRules::TBoard board;
    board.SetElements("a;b;c");
    // An unknown name stands for the first loaded element; "b" twice in the second entry.
    board.SetIndexBuffer("c,zz;b,a,b");
    board.Snowball = false;
    board.Start(2);
    // The first stage plays with "c" and "a". The second draw of 0 equals its neighbour and moves
    // to 1, giving c, a.
    R->Draws({0, 0});
    ASSERT_TRUE(board.Deal());
    EXPECT_EQ(board.Elements(), (TSeqNames{"c", "a"}));
    EXPECT_EQ(board.SequenceNames(), (TSeqNames{"c", "a"}));
    board.NextStage();
    // The second stage plays with b, a, b, so 0 and 1 are the first "b" and "a".
    R->Draws({0, 1});
    ASSERT_TRUE(board.Deal());
    // The entry holds the first "b": a click on "b" (which finds the last one) is right.
    EXPECT_EQ(board.Sequence(), (TSeqInts{0, 1}));
    EXPECT_EQ(board.Judge("b"), SequenceRules::TJudgement::Right);
    EXPECT_EQ(board.Judge("a"), SequenceRules::TJudgement::Right);
    // No buffer entry for the third stage: nothing is dealt, nothing can be clicked.
    board.NextStage();
    // Two right answers have moved the position to 2. Resetting it shows that the click below is
    // ignored because nothing was dealt, not because the input had already run its length.
    board.ResetInput();
    EXPECT_FALSE(board.Deal());
    EXPECT_TRUE(board.Sequence().empty());
    EXPECT_EQ(board.Judge("a"), SequenceRules::TJudgement::Ignored);
    // Having no entries does not count as having repeated them all.
    EXPECT_FALSE(board.Complete());
}

// Pads a…d 40 px apart; each animation is a 100 ms flash scenario that dies, with its
// parameters in its own properties; "win" is a group.
std::shared_ptr<TSequenceWidget> LoadSequence(TWidgetHarness& h, const std::string& attributes,
                                              const std::string& children = "")
{
    // The tests find these widgets by the numbered names. Shows and picks share one run of ids:
    // after show_0 to show_2 the first pick is pick_3. The "element" parameter is passed through
    // so that a test can read which pad was meant.
    auto flash = [](const std::string& name, const std::string& extra) {
        return FactoryXml(name, "<widget type=\"flash_scenario\" name=\"" + name + "_%id%\" paused=\"yes\" "
                                "actiontype=\"idle\" duration=\"100\" dead_on_end=\"yes\" extraparams=\"" +
                                    extra + "\"/>");
    };
    std::string factories = FactoryXml("win", "<widget type=\"group_widget\" name=\"win\" paused=\"yes\"/>") +
                            flash("show", "\\element=%element%") + flash("pick", "\\element=%element%") +
                            flash("remove", "\\element=%element%") +
                            FactoryXml("wrong", "<widget type=\"flash_scenario\" name=\"wrong\" paused=\"yes\" "
                                                "actiontype=\"idle\" duration=\"100\" dead_on_end=\"yes\"/>") +
                            FactoryXml("next", "<widget type=\"flash_scenario\" name=\"next_%stage_num%\" "
                                               "paused=\"yes\" actiontype=\"idle\" duration=\"100\" "
                                               "dead_on_end=\"yes\"/>");
    std::string boxes;
    for (int i = 0; i < 4; ++i)
        boxes += BoxXml(std::string(1, static_cast<char>('a' + i)), 40 * i, 0);
    // A failed load gives a null pointer, which each test checks before going on.
    if (!h.Load("<widget type=\"simon_widget\" name=\"minigame\" visible=\"yes\" mousestop=\"yes\" " + attributes +
                "><widgetfactories>" + factories + "</widgetfactories><widgets>" + boxes + children +
                "</widgets></widget>"))
        return nullptr;
    return Supports<TSequenceWidget>(h.Root());
}

// Fixture for the whole game. It installs no random source itself: loading already deals the first
// sequence, so a test that needs draws must install and fill the source before LoadSequence.
class SequenceGameTest : public MiniGameTest {
protected:
    void TearDown() override
    {
        SetGlobalRandom(nullptr);
        MiniGameTest::TearDown();
    }
    // Frames until the game waits for clicks (or is won), at most `limit`.
    bool RunToIdle(TSequenceWidget& game, int limit = 400)
    {
        for (int i = 0; i < limit; ++i) {
            // Idle alone is not enough. After the last right click the game stays Idle with a
            // complete sequence until it moves on, and stopping there would hand the test the old
            // stage.
            if (game.State() == TSequenceWidget::TState::Win ||
                (game.State() == TSequenceWidget::TState::Idle && !game.Rules().Complete()))
                return true;
            H->Frame(20);
        }
        return false;
    }
    void Repeat(TSequenceWidget& game)
    {
        // Plays the dealt sequence by name. It expects a game that is already waiting for clicks,
        // so call RunToIdle first.
        for (const std::string& name : game.Rules().SequenceNames())
            H->Click(CentreOf(name));
    }
};

TEST_F(SequenceGameTest, StagesLengthenUntilTheLastCompletionWins)
{
    auto random = TStrictRandom::Install();
    // Without snowball each stage is drawn afresh: 0, 1, 2 for the first, 3, 2, 1, 0 for the
    // second and 1, 2, 3, 0, 1 for the third. No two neighbours are equal, so the draws are the
    // entries.
    random->Draws({0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 0, 1});
    auto game = LoadSequence(*H, "items=\"a;b;c;d\" start_task_size=\"3\" increase=\"1\" tasks_count=\"3\" "
                                 "snowball=\"no\"");
    ASSERT_TRUE(game);
    // The show animations form one chain: only the first runs.
    EXPECT_FALSE(game->GetWidget("show_0")->GetPaused());
    EXPECT_TRUE(game->GetWidget("show_1")->GetPaused());
    EXPECT_EQ(VarToStr(game->GetWidget("show_1")->GetPropertyValue("element")), "b");
    EXPECT_TRUE(game->GetNeedSkip());
    for (std::size_t length : {3u, 4u, 5u}) {
        ASSERT_TRUE(RunToIdle(*game));
        ASSERT_EQ(game->Rules().Sequence().size(), length);
        // Lengths 3, 4 and 5 belong to stages 1, 2 and 3.
        EXPECT_EQ(game->Rules().Stage(), static_cast<std::int32_t>(length) - 2);
        EXPECT_FALSE(game->GetWin());
        Repeat(*game);
        // Runs the game out of the finished Idle, into the next stage or, after the third, into
        // Win.
        for (int i = 0; i < 100 && game->State() == TSequenceWidget::TState::Idle; ++i)
            H->Frame(20);
    }
    EXPECT_EQ(game->State(), TSequenceWidget::TState::Win);
    EXPECT_TRUE(game->GetWin());
    EXPECT_FALSE(game->GetNeedSkip());
    EXPECT_TRUE(game->GetWidget("win"));
    EXPECT_FALSE(game->GetActive());
    EXPECT_EQ(random->Left(), 0u);
}

// The stage reaches the board's children only through "next" ("stage_num"): a child named "stage"
// keeps its text. The first show is chained after the child named "None_Animaion" when the board
// has one, so a lead-in node there holds the sequence back.
TEST_F(SequenceGameTest, TheStageGoesOnlyToNextAndTheFirstShowWaitsForTheStartsLastAnimation)
{
    auto random = TStrictRandom::Install();
    // Three draws for the first stage and four for the second.
    random->Draws({0, 1, 2, 0, 1, 2, 3});
    auto game = LoadSequence(*H, "items=\"a;b;c;d\" start_task_size=\"3\" increase=\"1\" tasks_count=\"3\" "
                                 "snowball=\"no\"",
                             "<widget type=\"text_widget\" name=\"stage\" visible=\"yes\" text=\"-\"/>"
                             "<widget type=\"flash_scenario\" name=\"None_Animaion\" actiontype=\"idle\" "
                             "duration=\"500\" dead_on_end=\"yes\"/>");
    ASSERT_TRUE(game);
    EXPECT_TRUE(game->GetWidget("show_0")->GetPaused());
    // 400 ms in all, still inside the 500 ms of the lead-in.
    H->Frames(20, 20);
    EXPECT_TRUE(game->GetWidget("show_0")->GetPaused()) << "the first show ran under the lead-in";
    EXPECT_EQ(game->State(), TSequenceWidget::TState::Show);
    ASSERT_TRUE(RunToIdle(*game));
    Repeat(*game);
    for (int i = 0; i < 100 && game->State() == TSequenceWidget::TState::Idle; ++i)
        H->Frame(20);
    ASSERT_TRUE(RunToIdle(*game));
    EXPECT_EQ(game->Rules().Stage(), 2);
    EXPECT_EQ(VarToStr(game->GetWidget("stage")->GetPropertyValue("text")), "-");
    EXPECT_EQ(random->Left(), 0u);
}

TEST_F(SequenceGameTest, AWrongClickDealsTheSameLengthAgainOnTheSameStage)
{
    auto random = TStrictRandom::Install();
    random->Draws({0, 1, 2});
    auto game = LoadSequence(*H, "items=\"a;b;c;d\" start_task_size=\"3\" tasks_count=\"2\"");
    ASSERT_TRUE(game);
    ASSERT_TRUE(RunToIdle(*game));
    H->Click(CentreOf("a"));
    // The right click plays its own animation, numbered after the three shows.
    EXPECT_TRUE(game->GetWidget("pick_3"));
    EXPECT_EQ(VarToStr(game->GetWidget("pick_3")->GetPropertyValue("element")), "a");
    // Queued before the click because a wrong click deals the new sequence at once, as the names
    // checked right after it show.
    random->Draws({3, 2, 1});
    H->Click(CentreOf("c"));
    EXPECT_EQ(game->State(), TSequenceWidget::TState::Wrong);
    EXPECT_EQ(game->Rules().SequenceNames(), (TSeqNames{"d", "c", "b"}));
    // Shown again from the start once "wrong" has ended.
    EXPECT_FALSE(game->GetWidget("show_4"));
    ASSERT_TRUE(RunToIdle(*game));
    EXPECT_EQ(game->Rules().Stage(), 1);
    // The right "a" from before the mistake no longer counts; the new sequence starts from its
    // first entry.
    EXPECT_EQ(game->Rules().Input(), 0);
    H->Click(CentreOf("d"));
    EXPECT_EQ(game->Rules().Input(), 1);
    EXPECT_EQ(random->Left(), 0u);
}

TEST_F(SequenceGameTest, DefaultsWinAfterTheFirstUpdates)
{
    // With no attributes the sequence has length 0 and needs no draws, so no random source is
    // installed. Nothing has to be repeated and the game is won without a click.
    auto game = LoadSequence(*H, "");
    ASSERT_TRUE(game);
    EXPECT_TRUE(game->Rules().Sequence().empty());
    H->Frames(3, 20);
    EXPECT_TRUE(game->GetWin());
    EXPECT_TRUE(game->GetWidget("win"));
}

TEST_F(SequenceGameTest, SkipWinsAtOnceAndTheStatesGoOn)
{
    auto random = TStrictRandom::Install();
    random->Draws({0, 1});
    auto game = LoadSequence(*H, "items=\"a;b;c;d\" start_task_size=\"2\" tasks_count=\"1\"");
    ASSERT_TRUE(game);
    game->SetPropertyValue("need_skip", TVariant(true));
    EXPECT_TRUE(game->GetWin());
    EXPECT_FALSE(game->GetNeedSkip());
    // The skip sets the win flag but not the Win state, so this run ends in Idle and the click
    // below is still judged.
    ASSERT_TRUE(RunToIdle(*game));
    EXPECT_EQ(game->State(), TSequenceWidget::TState::Idle);
    H->Click(CentreOf("a"));
    EXPECT_EQ(game->Rules().Input(), 1);
}

TEST_F(SequenceGameTest, NoElementInPlayWarnsAndOnlySkipEndsIt)
{
    // The capture must be in place before the load, which is when the warning is given.
    Diagnostics::TCapture capture;
    auto game = LoadSequence(*H, "start_task_size=\"2\"");
    ASSERT_TRUE(game);
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_TRUE(capture.Contains("minigame"));
    H->Frames(5, 20);
    H->Click(CentreOf("a"));
    H->Frames(5, 20);
    // Two entries are wanted but there is no element to draw them from. Unlike the empty default
    // game, this one stays in Idle and the click changes nothing.
    EXPECT_EQ(game->State(), TSequenceWidget::TState::Idle);
    EXPECT_FALSE(game->GetWin());
    game->SetPropertyValue("need_skip", TVariant(true));
    EXPECT_TRUE(game->GetWin());
}

}  // namespace
