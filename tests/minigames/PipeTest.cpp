// The pipe game: the rule core's search, turns and flow, and the board on the headless harness
// (turning by left and right presses, "turns", the live "win" with its flow, the skip).
// Directions of a four-direction piece: 0 right, 1 up, 2 left, 3 down.
#include "tests/minigames/MiniGameFixture.h"

#include "foundation/core/Diagnostics.h"
#include "minigames/PipeWidget.h"
#include "tests/support/StrictRandom.h"

namespace {

struct TPipePiece {
    std::string Kind;
    std::string Links;
    std::string Neighbours;
};

// In, straight, out in a row: the inlet's channel faces the straight piece only.
const std::vector<TPipePiece> PipeRowOfThree = {
    {"in", "1", "-1,1,-1,-1"},
    {"common", "1,3", "-1,2,-1,0"},
    {"out", "3", "-1,-1,-1,1"},
};

PipeRules::TBoard PipeBoardOf(const std::vector<TPipePiece>& pieces)
{
    PipeRules::TBoard board;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        PipeRules::TElement element;
        element.Index = static_cast<std::int32_t>(i);
        element.Kind = pieces[i].Kind;
        element.InitNeibours(pieces[i].Neighbours, "board");
        element.InitLinks(pieces[i].Links, "board");
        board.Elements.push_back(element);
    }
    return board;
}

TEST(PipeRules, TheSearchJoinsPiecesOnlyWhereEachFacesTheOther)
{
    struct TCase {
        const char* what;
        std::vector<TPipePiece> pieces;
        bool connected;
    };
    std::vector<TPipePiece> turned = PipeRowOfThree;
    turned[1].Links = "0,2";
    std::vector<TPipePiece> oneSided = PipeRowOfThree;
    oneSided[2].Links = "1";
    const std::vector<TCase> cases = {
        {"as designed", PipeRowOfThree, true},
        {"the straight piece turned", turned, false},
        {"the outlet facing away from a piece that faces it", oneSided, false},
        {"a crossing joined through one channel", {{"in", "1", "-1,1,-1,-1"}, {"common", "0,2;1,3", "-1,2,-1,0"},
                                                   {"out", "3", "-1,-1,-1,1"}}, true},
        {"a crossing whose channels each face one side", {{"in", "1", "-1,1,-1,-1"}, {"common", "1,0;2,3", "-1,2,-1,0"},
                                                          {"out", "3", "-1,-1,-1,1"}}, false},
        {"no inlet", {{"common", "1", "-1,1,-1,-1"}, PipeRowOfThree[1], PipeRowOfThree[2]}, false},
        {"no outlet", {PipeRowOfThree[0], PipeRowOfThree[1], {"common", "3", "-1,-1,-1,1"}}, false},
        {"a neighbour index outside the board", {{"in", "1", "-1,7,-1,-1"}, {"out", "3", "-1,-1,-1,0"}}, false},
    };
    for (const TCase& c : cases) {
        PipeRules::TBoard board = PipeBoardOf(c.pieces);
        EXPECT_EQ(board.Connected(), c.connected) << c.what;
    }
    // The last inlet and the last outlet are the ends.
    PipeRules::TBoard board = PipeBoardOf({PipeRowOfThree[0], PipeRowOfThree[1], PipeRowOfThree[2], {"out", "", ""}});
    EXPECT_FALSE(board.Connected());
}

TEST(PipeRules, TheSearchStopsAtItsDepthBound)
{
    // A line of straight pieces from the inlet to the outlet, longer or shorter than the bound.
    for (const std::int32_t length : {PipeRules::TBoard::MaxDepth - 10, PipeRules::TBoard::MaxDepth + 10}) {
        std::vector<TPipePiece> line;
        for (std::int32_t i = 0; i < length; ++i) {
            const std::string kind = i == 0 ? "in" : i == length - 1 ? "out" : "common";
            line.push_back({kind, "0,2", std::to_string(i + 1) + ",-1," + std::to_string(i - 1) + ",-1"});
        }
        PipeRules::TBoard board = PipeBoardOf(line);
        const bool within = length < PipeRules::TBoard::MaxDepth;
        EXPECT_EQ(board.Connected(), within) << length;
        EXPECT_EQ(board.TooDeep(), !within) << length;
    }
}

TEST(PipeRules, TurningMovesTheOpeningsAndCountsTheSteps)
{
    PipeRules::TBoard board = PipeBoardOf({{"common", "0,2;1", "-1,-1,-1,-1"}});
    PipeRules::TElement& piece = board.Elements[0];
    EXPECT_EQ(piece.Code(0), "1010");
    EXPECT_EQ(piece.Code(1), "0100");
    // Entered from 2 (its last opening facing no neighbour), the channel's pass code is 2_0.
    std::vector<std::string> codes;
    board.Flow(0, [&](const PipeRules::TPassStep& step, const std::string&) -> std::optional<std::string> {
        codes.push_back(step.PassCode());
        return "pass";
    });
    EXPECT_EQ(codes, (std::vector<std::string>{"2_0", "1"}));
    piece.Turn(5);
    EXPECT_EQ(piece.Turns, 5);
    EXPECT_EQ(piece.Links[0].Openings, (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(piece.Links[1].Openings, (std::vector<std::int32_t>{2}));
    piece.Turn(-7);
    EXPECT_EQ(piece.Turns, -2);
    EXPECT_EQ(piece.Links[1].Openings, (std::vector<std::int32_t>{3}));
    piece.Turn(0);
    EXPECT_EQ(piece.Turns, 0);
    EXPECT_EQ(piece.Links[0].Openings, (std::vector<std::int32_t>{0, 2}));
    // Extreme values turn at once; the count saturates and 0 still returns to the start.
    piece.Turn(2147483647);
    piece.Turn(3);
    EXPECT_EQ(piece.Turns, 2147483647);
    EXPECT_EQ(piece.Links[1].Openings, (std::vector<std::int32_t>{3}));
    piece.Turn(0);
    EXPECT_EQ(piece.Links[1].Openings, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(board.GetTurns(), "0;");
}

TEST(PipeRules, BadNumbersAndDirectionsAreDroppedWithAWarningNamingTheBoard)
{
    Diagnostics::TCapture capture;
    PipeRules::TElement element;
    element.InitNeibours("1,x", "screen/minigame_pipe");
    EXPECT_EQ(element.Neighbours, (std::vector<std::int32_t>{1, -1}));
    element.InitLinks("0,5;1,,-1;q", "screen/minigame_pipe");
    ASSERT_EQ(element.Links.size(), 3u);
    EXPECT_EQ(element.Links[0].Openings, (std::vector<std::int32_t>{0}));
    EXPECT_EQ(element.Links[1].Openings, (std::vector<std::int32_t>{1}));
    EXPECT_TRUE(element.Links[2].Openings.empty());
    ASSERT_EQ(capture.Count(), 2) << capture.Text();
    EXPECT_TRUE(capture.Contains("screen/minigame_pipe") && capture.Contains("\"neibours\"") &&
                capture.Contains("\"links\""));
}

// A board on the harness: the pieces p0… (groups 20 px wide, 30 px apart) under "desk", with
// "widget" = "desk/p<i>"; the channel pictures "c<code>_<layer>"; "turn", "shuffle" and the pass
// template (`passName`) flash scenarios that carry their parameters, and a "win" group with "turns".
std::string PipeXml(const std::vector<TPipePiece>& pieces, const std::string& attributes = "",
                    const std::string& passName = "pass_%id%_%layer%")
{
    auto carrier = [](const std::string& name, const std::string& extra) {
        return "<widget type=\"flash_scenario\" name=\"" + name +
               "\" paused=\"yes\" actiontype=\"idle\" duration=\"100\" dead_on_end=\"yes\" extraparams=\"" + extra +
               "\"/>";
    };
    std::string factories =
        FactoryXml("win", "<widget type=\"group_widget\" name=\"win\" paused=\"yes\" extraparams=\"\\turns=%turns%\"/>") +
        FactoryXml("turn", carrier("turn_%id%", "\\angle=%angle%\\elem=%elem%")) +
        FactoryXml("shuffle", carrier("shuffle_%id%", "\\angle=%angle%\\elem=%elem%")) +
        FactoryXml("pass", carrier(passName, "\\passcode=%passcode%\\elem=%elem%"));
    for (const char* code : {"0100", "0001", "1010", "0101", "1100", "0110", "0011", "1001"})
        factories += FactoryXml(std::string("element_") + code,
                                std::string("<widget type=\"group_widget\" name=\"c") + code + "_%layer%\"/>");
    std::string elements;
    std::string desk;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::string name = "p" + std::to_string(i);
        elements += "<element widget=\"desk/" + name + "\" type=\"" + pieces[i].Kind + "\" links=\"" +
                    pieces[i].Links + "\" neibours=\"" + pieces[i].Neighbours + "\" lock=\"yes\"/>";
        desk += "<widget type=\"group_widget\" name=\"" + name +
                "\" visible=\"yes\" mousestop=\"yes\" process_mouse_type=\"self_by_pos\" anchor_left=\"" +
                std::to_string(30 * i) + "\"><widgets>" + BoxXml("face", 0, 0) + "</widgets></widget>";
    }
    return "<widget type=\"mg_pipe_widget\" name=\"minigame_pipe\" visible=\"yes\" mousestop=\"yes\" element=\"" +
           std::to_string(pieces.size()) + "\" " + attributes + "><widgetfactories>" + factories +
           "</widgetfactories>" + elements +
           "<widgets><widget type=\"group_widget\" name=\"desk\" visible=\"yes\" mousestop=\"yes\"><widgets>" + desk +
           "</widgets></widget></widgets></widget>";
}

// The row of three whose inlet also opens to the edge, so the flow has an entry.
std::vector<TPipePiece> PipeFlowingRow()
{
    std::vector<TPipePiece> pieces = PipeRowOfThree;
    pieces[0].Links = "2,1";
    return pieces;
}

class PipeTest : public MiniGameTest {
protected:
    std::shared_ptr<TPipeWidget> Load(const std::vector<TPipePiece>& pieces, const std::string& attributes = "",
                                      const std::string& passName = "pass_%id%_%layer%")
    {
        if (!H->Load(PipeXml(pieces, attributes, passName)))
            return nullptr;
        Game = Supports<TPipeWidget>(H->Root());
        return Game;
    }
    // The children whose names begin with the prefix, in list order.
    std::vector<IWidgetPtr> Children(const std::string& prefix) const
    {
        std::vector<IWidgetPtr> found;
        IWidgetCollectionPtr children = Game->GetWidgets();
        for (int i = 0; i < children->GetCount(); ++i) {
            IWidgetPtr child = children->GetItemsI(i);
            if (child->GetName().rfind(prefix, 0) == 0)
                found.push_back(child);
        }
        return found;
    }
    void Press(int piece, TMouseButton button) { H->Click(CentreOf("desk/p" + std::to_string(piece)), button); }
    bool Win() { return Game->GetPropertyValue("win").AsBoolean(); }
    std::string Turns() { return VarToStr(Game->GetPropertyValue("turns")); }

    std::shared_ptr<TPipeWidget> Game;
};

TEST_F(PipeTest, PipeLoadingPlacesAChannelPicturePerChannelUnderEachPiece)
{
    ASSERT_TRUE(Load({{"in", "2,1", "-1,1,-1,-1"}, {"common", "0,2;1,3", "-1,2,-1,0"}, {"out", "3", "-1,-1,-1,1"}}));
    EXPECT_TRUE(H->Widget("desk/p0/c0110_0"));
    EXPECT_TRUE(H->Widget("desk/p1/c1010_0"));
    EXPECT_TRUE(H->Widget("desk/p1/c0101_1"));
    EXPECT_TRUE(H->Widget("desk/p2/c0001_0"));
    EXPECT_TRUE(Children("shuffle_").empty());
    EXPECT_FALSE(Game->GetActive());
    EXPECT_TRUE(Game->Rules().Elements[1].Lock);
}

// The data check's list: the turns, each channel picture once and each piece's pass template.
TEST_F(PipeTest, PipeNeedsEachChannelPictureAndPassTemplateOnce)
{
    std::vector<TPipePiece> pieces = {{"in", "2,1", "-1,1,-1,-1"}, {"common", "0,2;1,3", "-1,2,-1,0"},
                                      {"common", "0,2", "-1,3,-1,1"}, {"out", "3", "-1,-1,-1,2"}};
    ASSERT_TRUE(Load(pieces));
    const TStrArray needed{"win", "turn", "shuffle", "element_0110", "element_1010", "element_0101", "element_0001", "pass"};
    EXPECT_EQ(Game->NeededTemplates(), needed);
    // The channels as loaded, whatever the shuffle turned them to.
    auto random = TStrictRandom::Install();
    random->Draw(1, 10).Draw(2, 10).Draw(3, 10).Draw(1, 10);
    ASSERT_TRUE(Load(pieces, "shuffle=\"yes\""));
    EXPECT_EQ(random->Left(), 0u);
    SetGlobalRandom(nullptr);
    EXPECT_EQ(Game->NeededTemplates(), needed);
}

TEST_F(PipeTest, PipeWinIsTheLiveSearchAndATrueReadStartsTheFlowOnce)
{
    ASSERT_TRUE(Load(PipeFlowingRow()));
    EXPECT_TRUE(Win());
    const std::vector<IWidgetPtr> passes = Children("pass_");
    ASSERT_EQ(passes.size(), 3u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"pass_0_0", "2_1"}, {"pass_1_0", "3_1"}, {"pass_2_0", "3"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(passes[i]->GetName(), expected[i].first);
        EXPECT_EQ(VarToStr(passes[i]->GetPropertyValue("passcode")), expected[i].second);
        EXPECT_EQ(VarToStr(passes[i]->GetPropertyValue("elem")), "desk/p" + std::to_string(i));
    }
    // The first starts at once, each next one when the one before it ends.
    EXPECT_FALSE(passes[0]->GetPaused());
    EXPECT_TRUE(passes[1]->GetPaused());
    EXPECT_EQ(VarToStr(passes[0]->GetPropertyValue("next")), ";pass_1_0");
    EXPECT_EQ(VarToStr(passes[1]->GetPropertyValue("next")), ";pass_2_0");
    // Read again while the flow lives: nothing new; the base's state is untouched.
    EXPECT_TRUE(Win());
    EXPECT_EQ(Children("pass_").size(), 3u);
    EXPECT_FALSE(Game->GetWin());
    EXPECT_TRUE(Game->GetNeedSkip());
    // Once the flow has died a new read plays it again.
    for (int i = 0; i < 40 && !Children("pass_").empty(); ++i)
        H->Frame(20);
    ASSERT_TRUE(Children("pass_").empty());
    EXPECT_TRUE(Win());
    EXPECT_EQ(Children("pass_").size(), 3u);
    // Nothing gates a press: a joined line turns while its water runs, and then reads false.
    Press(1, mbLeft);
    Press(2, mbRight);
    EXPECT_EQ(Turns(), "0;1;-1;");
    EXPECT_EQ(Children("turn_").size(), 2u);
    EXPECT_FALSE(Win());
    H->Frames(40, 20);
    Game->SetPropertyValue("turns", TVariant(std::string("0;-1;1;")));
    EXPECT_TRUE(Children("pass_").empty());
}

TEST_F(PipeTest, PipePressesTurnThePieceUnderTheCursor)
{
    ASSERT_TRUE(Load(PipeRowOfThree));
    for (int i = 0; i < 5; ++i)
        Press(1, mbLeft);
    EXPECT_EQ(Game->Rules().Elements[1].Turns, 5);
    EXPECT_EQ(Game->Rules().Elements[1].Links[0].Openings, (std::vector<std::int32_t>{2, 0}));
    const std::vector<IWidgetPtr> turns = Children("turn_");
    ASSERT_EQ(turns.size(), 5u);
    EXPECT_EQ(VarToStr(turns.back()->GetPropertyValue("angle")), "450");
    EXPECT_EQ(VarToStr(turns.back()->GetPropertyValue("elem")), "desk/p1");
    EXPECT_FALSE(turns.back()->GetPaused());
    // Left then right: back where it was.
    Press(0, mbLeft);
    Press(0, mbRight);
    EXPECT_EQ(Game->Rules().Elements[0].Turns, 0);
    EXPECT_EQ(Game->Rules().Elements[0].Links[0].Openings, (std::vector<std::int32_t>{1}));
    // A press on no piece turns nothing; after the win pieces still turn.
    H->Click(TPoint{200, 200});
    EXPECT_EQ(Turns(), "0;5;0;");
    Game->SetPropertyValue("need_skip", TVariant(true));
    ASSERT_TRUE(Game->GetWin());
    Press(2, mbRight);
    EXPECT_EQ(Turns(), "0;5;-1;");
}

TEST_F(PipeTest, PipeTurnsTextSetsPiecesAndSearchesOnlyWhenEveryValueApplied)
{
    ASSERT_TRUE(Load(PipeFlowingRow()));
    Press(0, mbRight);
    Press(1, mbLeft);
    EXPECT_EQ(Turns(), "-1;1;0;");
    // The empty tail stops the setting: restored, but no search and no flow.
    Game->SetPropertyValue("turns", TVariant("0;0;"));
    EXPECT_EQ(Turns(), "0;0;0;");
    EXPECT_TRUE(Children("pass_").empty());
    EXPECT_EQ(Children("shuffle_").size(), 2u);
    Press(0, mbRight);
    Press(1, mbLeft);
    // A bad value stops there; the values before it stay applied.
    Game->SetPropertyValue("turns", TVariant("1;x;3"));
    EXPECT_EQ(Turns(), "0;1;0;");
    EXPECT_TRUE(Children("pass_").empty());
    // Every value applied (those past the last piece ignored): the search runs and the flow starts.
    Game->SetPropertyValue("turns", TVariant("0;-1;0;7"));
    EXPECT_EQ(Turns(), "0;0;0;");
    EXPECT_EQ(Children("pass_").size(), 3u);
}

// A start that would join the line is drawn again: the row as loaded (draws 0, 0, 0) joins.
TEST_F(PipeTest, PipeShuffleTurnsEveryPieceByARandomDrawThatLeavesTheLineOpen)
{
    auto random = TStrictRandom::Install();
    random->Draw(0, 10).Draw(0, 10).Draw(0, 10).Draw(3, 10).Draw(0, 10).Draw(9, 10);
    ASSERT_TRUE(Load(PipeRowOfThree, "shuffle=\"yes\""));
    EXPECT_EQ(random->Left(), 0u);
    SetGlobalRandom(nullptr);
    EXPECT_EQ(Turns(), "3;0;9;");
    const std::vector<IWidgetPtr> shuffles = Children("shuffle_");
    ASSERT_EQ(shuffles.size(), 3u);
    EXPECT_EQ(VarToStr(shuffles[0]->GetPropertyValue("angle")), "270");
    EXPECT_EQ(VarToStr(shuffles[1]->GetPropertyValue("angle")), "0");
    EXPECT_FALSE(Win());
}

// A board joined whatever its pieces' turns (every channel open all round) is drawn a bounded number
// of times, then dealt as the last draw turned it, with one warning naming the board.
TEST_F(PipeTest, PipeShuffleOfABoardThatAlwaysJoinsEndsWithAWarning)
{
    std::vector<TPipePiece> pieces = PipeRowOfThree;
    for (TPipePiece& piece : pieces)
        piece.Links = "0,1,2,3";
    auto random = TStrictRandom::Install();
    for (std::int32_t i = 0; i < 3 * TPipeWidget::MaxDeals; ++i)
        random->Draw(i % 10, 10);
    Diagnostics::TCapture capture;
    ASSERT_TRUE(Load(pieces, "shuffle=\"yes\""));
    EXPECT_EQ(random->Left(), 0u);
    SetGlobalRandom(nullptr);
    const auto last = [](std::int32_t k) { return std::to_string((3 * (TPipeWidget::MaxDeals - 1) + k) % 10); };
    EXPECT_EQ(Turns(), last(0) + ";" + last(1) + ";" + last(2) + ";");
    EXPECT_EQ(Children("shuffle_").size(), 3u);
    ASSERT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_TRUE(capture.Contains("minigame_pipe") && capture.Contains("joins the line"));
    EXPECT_TRUE(Win());
}

TEST_F(PipeTest, PipeSkipWritesZerosOnTheOwnerAndWinsWithTheTurns)
{
    // The owner routes "turns" to a recorder beside the board.
    ASSERT_TRUE(H->Load("<widget type=\"group_widget\" name=\"host\" visible=\"yes\" mousestop=\"yes\" "
                        "aliases=\"\\turns=rec/seen\"><widgets><widget type=\"group_widget\" name=\"rec\" "
                        "extraparams=\"\\seen=none\"/>" +
                        PipeXml(PipeRowOfThree) + "</widgets></widget>"));
    Game = Supports<TPipeWidget>(H->Widget("minigame_pipe"));
    ASSERT_TRUE(Game);
    H->Click(CentreOf("minigame_pipe/desk/p1"));
    Game->SetPropertyValue("need_skip", TVariant(false));
    std::string zeros;
    for (int i = 0; i < 45; ++i)
        zeros += "0;";
    EXPECT_EQ(VarToStr(H->Widget("rec")->GetPropertyValue("seen")), zeros);
    EXPECT_TRUE(Game->GetWin());
    EXPECT_FALSE(Game->GetNeedSkip());
    IWidgetPtr win = Game->GetWidget("win");
    ASSERT_TRUE(win);
    EXPECT_EQ(VarToStr(win->GetPropertyValue("turns")), "0;1;0;");
    // "win" keeps answering the live search.
    EXPECT_FALSE(Win());

    // An owner whose alias routes "turns" to the board: the skip shows the designed layout.
    ASSERT_TRUE(H->Load("<widget type=\"group_widget\" name=\"host\" visible=\"yes\" mousestop=\"yes\" "
                        "aliases=\"\\turns=minigame_pipe/turns\"><widgets>" +
                        PipeXml(PipeFlowingRow()) + "</widgets></widget>"));
    Game = Supports<TPipeWidget>(H->Widget("minigame_pipe"));
    ASSERT_TRUE(Game);
    H->Click(CentreOf("minigame_pipe/desk/p1"));
    EXPECT_EQ(Turns(), "0;1;0;");
    Game->SetPropertyValue("need_skip", TVariant(true));
    EXPECT_EQ(Turns(), "0;0;0;");
    EXPECT_EQ(VarToStr(Game->GetWidget("win")->GetPropertyValue("turns")), "0;0;0;");
    EXPECT_TRUE(Win());
    // The "win" child carries no "next" list: the flow starts at once rather than wait on it.
    const std::vector<IWidgetPtr> passes = Children("pass_");
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_FALSE(passes[0]->GetPaused());
}

TEST_F(PipeTest, PipeTheFlowEndsOnALoopWhateverThePassWidgetsAreNamed)
{
    // A square: the inlet (top left, open upwards to the edge) → top right → bottom right → the
    // outlet (bottom left), which joins the inlet again.
    const std::vector<TPipePiece> square = {
        {"in", "1,0,3", "1,-1,-1,3"},
        {"common", "2,3", "-1,-1,0,2"},
        {"common", "1,2", "-1,1,3,-1"},
        {"out", "1,0", "2,0,-1,-1"},
    };
    ASSERT_TRUE(Load(square, "", "flow_%id%_%layer%_x"));
    EXPECT_TRUE(Win());
    EXPECT_EQ(Children("flow_").size(), 4u);
}

TEST_F(PipeTest, PipeMissingPiecesAndHugeCountsAreHarmless)
{
    Diagnostics::TCapture capture;
    ASSERT_TRUE(H->Load("<widget type=\"mg_pipe_widget\" name=\"minigame_pipe\" visible=\"yes\" element=\"2\">"
                        "<element widget=\"desk/a\" type=\"in\" links=\"0\" neibours=\"1\"/></widget>"));
    Game = Supports<TPipeWidget>(H->Root());
    ASSERT_TRUE(Game);
    EXPECT_EQ(Game->Rules().Elements[1].Widget, "none");
    EXPECT_FALSE(Win());
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
    ASSERT_TRUE(H->Load("<widget type=\"mg_pipe_widget\" name=\"minigame_pipe\" visible=\"yes\" element=\"2147483647\"/>"));
    Game = Supports<TPipeWidget>(H->Root());
    ASSERT_TRUE(Game);
    EXPECT_EQ(Game->Rules().Elements.size(), static_cast<std::size_t>(TPipeWidget::MaxElements));
    EXPECT_EQ(capture.Count(), 1);
    EXPECT_TRUE(capture.Contains("minigame_pipe") && capture.Contains("\"element\""));
}

}  // namespace
