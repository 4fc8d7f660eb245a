// The jigsaw on the headless harness: scatter with scripted draws, dragging groups with the mouse,
// snapping within the tolerance, locked pieces, block-area drops, z by group size and the win.
#include "tests/minigames/MiniGameFixture.h"

#include "engine/InputCodes.h"
#include "foundation/core/Diagnostics.h"
#include "minigames/PuzzleWidget.h"
#include "tests/support/StrictRandom.h"

namespace {

struct TPuzzlePiece {
    std::string Name;
    TPoint At;  // where the scatter puts it (locked pieces stay at Solved)
    TPoint Solved;
};

// Pieces A (0, 0), B (50, 0), C (100, 0) linked along the chain.
const char* const ChainElements = "A:B;B:A,C;C:B";

// The game with 20×20 pieces laid out solved, scattered over a 400×300 area by scripted draws
// (y, then x, for each free piece); "pick", "connect" and "unpick" make plain groups.
std::shared_ptr<TPuzzleWidget> LoadPuzzle(TWidgetHarness& h, const std::vector<TPuzzlePiece>& pieces,
                                          const std::string& elements, const std::string& attributes,
                                          const std::string& lock = "")
{
    auto random = TStrictRandom::Install();
    std::string boxes;
    for (const TPuzzlePiece& piece : pieces) {
        boxes += BoxXml(piece.Name, piece.Solved.X, piece.Solved.Y);
        if (lock.find(piece.Name) == std::string::npos)
            random->Draw(piece.At.Y, 300).Draw(piece.At.X, 400);
    }
    std::string factories = FactoryXml("win", "<widget type=\"group_widget\" name=\"win\" paused=\"yes\"/>");
    for (const char* name : {"pick", "connect", "unpick"})
        factories += FactoryXml(name, std::string("<widget type=\"group_widget\" name=\"") + name +
                                          "_%id%\" paused=\"yes\"/>");
    const bool loaded =
        h.Load("<widget type=\"puzzle_widget\" name=\"minigame\" visible=\"yes\" mousestop=\"yes\" elements=\"" +
               elements + "\" lock=\"" + lock + "\" area_width=\"400\" area_height=\"300\" " + attributes +
               "><widgetfactories>" + factories + "</widgetfactories><widgets>" + boxes + "</widgets></widget>");
    EXPECT_EQ(random->Left(), 0u);
    SetGlobalRandom(nullptr);
    return loaded ? Supports<TPuzzleWidget>(h.Root()) : nullptr;
}

std::vector<TPuzzlePiece> Chain(TPoint a, TPoint b, TPoint c)
{
    return {{"A", a, {0, 0}}, {"B", b, {50, 0}}, {"C", c, {100, 0}}};
}

class PuzzleTest : public MiniGameTest {
protected:
    TPoint PieceAt(const std::string& name)
    {
        IWidgetPtr piece = Game->GetWidget(name);
        return TPoint{RoundHalfEven32(piece->GetAnchorLeft()), RoundHalfEven32(piece->GetAnchorTop())};
    }
    // Grabs the piece at its centre, moves the cursor so that the piece would stand at `to`, runs
    // two frames (a join leaves the group's move marks set until the next drag's first frame) and
    // releases over the piece where it then stands.
    void DragTo(const std::string& name, TPoint to)
    {
        H->Press(CentreOf(name));
        H->Move(TPoint{to.X + 10, to.Y + 10}, MB_Left);
        H->Frames(2, 20);
        H->Release(CentreOf(name));
    }
    // The templates played so far ("pick", "connect", "unpick"), in order.
    std::vector<std::string> Played()
    {
        std::vector<std::string> played;
        IWidgetCollectionPtr children = Game->GetWidgets();
        for (int i = 0; i < children->GetCount(); ++i) {
            const std::string name = children->GetItemsI(i)->GetName();
            const std::size_t underscore = name.find('_');
            if (underscore != std::string::npos)
                played.push_back(name.substr(0, underscore));
        }
        return played;
    }
    bool Joined(const std::string& a, const std::string& b)
    {
        const auto& rules = Game->Rules();
        return rules.At(rules.GetElementNo(a)).Group == rules.At(rules.GetElementNo(b)).Group;
    }

    std::shared_ptr<TPuzzleWidget> Game;
};

TEST_F(PuzzleTest, PuzzleScatterDrawsYFirstAndKeepsLockedPieces)
{
    auto random = TStrictRandom::Install();
    // A then C, each y (of 200) before x (of 300); B is locked.
    random->Draw(7, 200).Draw(5, 300).Draw(1, 200).Draw(2, 300);
    ASSERT_TRUE(H->Load("<widget type=\"puzzle_widget\" name=\"minigame\" visible=\"yes\" elements=\"A:B;B:A,C;C:B\" "
                        "lock=\"B;nobody\" area_left=\"10\" area_top=\"20\" area_width=\"300\" area_height=\"200\"><widgets>" +
                        BoxXml("A", 0, 0) + BoxXml("B", 50, 0) + BoxXml("C", 100, 0) + "</widgets></widget>"));
    EXPECT_EQ(random->Left(), 0u);
    SetGlobalRandom(nullptr);
    Game = Supports<TPuzzleWidget>(H->Root());
    ASSERT_TRUE(Game);
    EXPECT_EQ(PieceAt("A"), (TPoint{15, 27}));
    EXPECT_EQ(PieceAt("B"), (TPoint{50, 0}));
    EXPECT_EQ(PieceAt("C"), (TPoint{12, 21}));
    EXPECT_TRUE(Game->GetActive());
    // The offsets come from the layout as loaded.
    EXPECT_EQ(Game->Rules().At(1).Neighbours[1].Offset, (TPoint{-50, 0}));
}

TEST_F(PuzzleTest, PuzzleDropJoinsWithinTheTolerance)
{
    struct TCase {
        int infelicity;
        TPoint drop;  // B's drop, relative to A
        bool joined;
    };
    const std::vector<TCase> cases = {
        {0, {50, 0}, true},
        {0, {51, 0}, false},
        {10, {58, -7}, true},
        {10, {60, 10}, true},   // bounds included
        {10, {61, 0}, false},
        {10, {50, -11}, false},
    };
    const TPoint a{200, 200};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.infelicity) + ": " + std::to_string(c.drop.X) + "," + std::to_string(c.drop.Y));
        Game = LoadPuzzle(*H, Chain(a, {0, 100}, {300, 0}), ChainElements,
                          "infelicity=\"" + std::to_string(c.infelicity) + "\"");
        ASSERT_TRUE(Game);
        const TPoint drop{a.X + c.drop.X, a.Y + c.drop.Y};
        DragTo("B", drop);
        EXPECT_FALSE(Game->IsDragging());
        EXPECT_EQ(Joined("A", "B"), c.joined);
        EXPECT_FALSE(Joined("B", "C"));
        EXPECT_EQ(Played(), (std::vector<std::string>{"pick", c.joined ? "connect" : "unpick"}));
        // The dropped piece stays; A closes up to it when joined.
        EXPECT_EQ(PieceAt("B"), drop);
        EXPECT_EQ(PieceAt("A"), (c.joined ? TPoint{drop.X - 50, drop.Y} : a));
    }
}

// A slow machine hands over a whole drag between two frames: the piece is dropped where the
// release is, not where the last frame left it.
TEST_F(PuzzleTest, PuzzleDragWithinOneFrameDropsAtTheRelease)
{
    const TPoint a{200, 200};
    Game = LoadPuzzle(*H, Chain(a, {0, 100}, {300, 0}), ChainElements, "infelicity=\"0\"");
    ASSERT_TRUE(Game);
    const TPoint grab = CentreOf("B");
    const TPoint drop{a.X + 50 + 10, a.Y + 10};
    H->Drag(grab, drop);
    EXPECT_FALSE(Game->IsDragging());
    EXPECT_TRUE(Joined("A", "B"));
    EXPECT_EQ(PieceAt("B"), (TPoint{a.X + 50, a.Y}));
    EXPECT_EQ(Played(), (std::vector<std::string>{"pick", "connect"}));
}

// A drag whose release was lost (the window lost the focus with the button down) takes a second
// press; the release after it drops the piece and lets go of the mouse, so other widgets get
// their clicks again.
TEST_F(PuzzleTest, PuzzleASecondPressDuringADragStillLetsGoAtTheRelease)
{
    const TPoint a{200, 200};
    Game = LoadPuzzle(*H, Chain(a, {0, 100}, {300, 0}), ChainElements, "infelicity=\"0\"");
    ASSERT_TRUE(Game);
    const TPoint grab = CentreOf("B");
    H->Press(grab);
    ASSERT_TRUE(Game->IsDragging());
    EXPECT_EQ(H->Host->GetMouseCapture(), Game);
    H->Move(TPoint{grab.X + 20, grab.Y}, MB_Left);
    H->Frame(20);
    H->Press(TPoint{grab.X + 20, grab.Y});
    EXPECT_TRUE(Game->IsDragging());
    EXPECT_EQ(H->Host->GetMouseCapture(), Game);
    H->Release(TPoint{grab.X + 20, grab.Y});
    EXPECT_FALSE(Game->IsDragging());
    EXPECT_FALSE(H->Host->GetMouseCapture());
}

TEST_F(PuzzleTest, PuzzleGroupsMoveAndCloseUpAroundTheDroppedPiece)
{
    Game = LoadPuzzle(*H, Chain({20, 250}, {150, 100}, {300, 0}), ChainElements, "infelicity=\"5\"");
    ASSERT_TRUE(Game);
    DragTo("C", {202, 103});
    ASSERT_TRUE(Joined("B", "C"));
    EXPECT_EQ(PieceAt("B"), (TPoint{152, 103}));
    // Dragging B carries C.
    DragTo("B", {100, 50});
    EXPECT_EQ(PieceAt("C"), (TPoint{150, 50}));
    // A dropped near B: B and C move to fit A.
    DragTo("A", {47, 52});
    EXPECT_TRUE(Joined("A", "C"));
    EXPECT_EQ(PieceAt("A"), (TPoint{47, 52}));
    EXPECT_EQ(PieceAt("B"), (TPoint{97, 52}));
    EXPECT_EQ(PieceAt("C"), (TPoint{147, 52}));
}

TEST_F(PuzzleTest, PuzzleLockedPiecesAnchorTheirGroup)
{
    Game = LoadPuzzle(*H, Chain({0, 0}, {150, 150}, {300, 50}), ChainElements, "infelicity=\"10\"", "A");
    ASSERT_TRUE(Game);
    // A grab in a locked group plays "pick" and moves nothing.
    DragTo("A", {100, 200});
    EXPECT_EQ(PieceAt("A"), (TPoint{0, 0}));
    EXPECT_EQ(Played(), (std::vector<std::string>{"pick", "unpick"}));
    // Joined for the first time, the locked piece moves to fit the dropped one …
    DragTo("B", {55, 4});
    ASSERT_TRUE(Joined("A", "B"));
    EXPECT_EQ(PieceAt("A"), (TPoint{5, 4}));
    // … and never again: its group cannot be dragged, and later joins leave it in place.
    DragTo("B", {200, 200});
    EXPECT_EQ(PieceAt("B"), (TPoint{55, 4}));
    DragTo("C", {108, 0});
    ASSERT_TRUE(Joined("A", "C"));
    EXPECT_EQ(PieceAt("C"), (TPoint{108, 0}));
    EXPECT_EQ(PieceAt("B"), (TPoint{58, 0}));
    EXPECT_EQ(PieceAt("A"), (TPoint{5, 4}));
}

TEST_F(PuzzleTest, PuzzleBlockDragDropsInsideAndAStrayReleaseDropsNothing)
{
    Game = LoadPuzzle(*H, Chain({100, 100}, {150, 100}, {300, 200}), ChainElements,
                      "infelicity=\"0\" block_drag=\"yes\" block_left=\"20\" block_top=\"10\" block_width=\"360\" "
                      "block_height=\"280\"");
    ASSERT_TRUE(Game);
    // A and B stand at their solved offset, but nothing was dropped: a release joins nothing.
    H->Release(CentreOf("B"));
    EXPECT_TRUE(Played().empty());
    EXPECT_FALSE(Joined("A", "B"));
    // Dragged out past the left edge: dropped 40 px inward, before any release.
    H->Press(CentreOf("C"));
    H->Move(TPoint{5, 210}, MB_Left);
    H->Frame(20);
    EXPECT_FALSE(Game->IsDragging());
    EXPECT_EQ(PieceAt("C"), (TPoint{35, 200}));
    // Out past the right and bottom edges at once.
    H->Press(CentreOf("C"));
    H->Move(TPoint{395, 305}, MB_Left);
    H->Frame(20);
    EXPECT_EQ(PieceAt("C"), (TPoint{345, 255}));
    // The releases that follow forced drops are no drops. (The first drop's pass walked on from C
    // to B and joined A and B.)
    H->Release(CentreOf("C"));
    EXPECT_EQ(Played(), (std::vector<std::string>{"pick", "connect", "pick", "unpick"}));
    EXPECT_TRUE(Joined("A", "B"));
}

TEST_F(PuzzleTest, PuzzleZFollowsGroupSizeAndTheWinComesOnce)
{
    Game = LoadPuzzle(*H,
                      {{"A", {10, 250}, {0, 0}}, {"B", {100, 250}, {50, 0}}, {"C", {200, 250}, {100, 0}},
                       {"D", {300, 250}, {150, 0}}},
                      "A:B;B:A,C;C:B,D;D:C", "infelicity=\"0\"");
    ASSERT_TRUE(Game);
    auto Z = [&](const char* name) { return Game->GetWidget(name)->GetZ(); };
    DragTo("B", {60, 250});
    EXPECT_EQ(Z("A"), 2);
    EXPECT_EQ(Z("B"), 2);
    EXPECT_EQ(Z("C"), 3);
    DragTo("C", {110, 250});
    EXPECT_FALSE(Game->GetWin());
    DragTo("D", {160, 250});
    for (const char* name : {"A", "B", "C", "D"})
        EXPECT_EQ(Z(name), 0) << name;
    EXPECT_TRUE(Game->GetPropertyValue("win").AsBoolean());
    EXPECT_FALSE(Game->GetPropertyValue("need_skip").AsBoolean());
    ASSERT_TRUE(Game->GetWidget("win"));
    // Input is still taken, but a later drop of the whole picture wins no more.
    Game->GetWidget("win")->SetDead(true);
    H->Frame(20);
    ASSERT_FALSE(Game->GetWidget("win"));
    DragTo("A", {20, 20});
    EXPECT_EQ(PieceAt("D"), (TPoint{170, 20}));
    EXPECT_FALSE(Game->GetWidget("win"));
}

TEST_F(PuzzleTest, PuzzleWithoutPiecesIgnoresButtons)
{
    Game = LoadPuzzle(*H, {{"A", {0, 0}, {0, 0}}}, "", "", "A");
    ASSERT_TRUE(Game);
    H->Click(CentreOf("A"));
    H->Frame(20);
    EXPECT_TRUE(Played().empty());
    EXPECT_FALSE(Game->GetWin());
}

// Data that leaves the jigsaw unwinnable is said in one line naming the game, and the game stays
// skippable; neighbours that name no piece are said too.
TEST_F(PuzzleTest, PuzzleDataThatCannotBeWonIsOneLineAndSkipStays)
{
    struct TCase {
        const char* elements;
        std::vector<TPuzzlePiece> pieces;
        const char* said;  // "" for no line
        bool winnable;
        const char* lock;  // keeps a piece without a widget from asking for a scatter draw
    };
    const std::vector<TCase> cases = {
        {"A:B;B:A", {{"A", {100, 100}, {0, 0}}, {"B", {200, 200}, {50, 0}}}, "", true, ""},
        {"A;B", {{"A", {100, 100}, {0, 0}}, {"B", {200, 200}, {50, 0}}}, "do not link every piece", false, ""},
        {"A:B;B:A;C", {{"A", {100, 100}, {0, 0}}, {"B", {200, 200}, {50, 0}}}, "pieces that are no child: \"C\"", false, "C"},
        {"A:B,Z;B:A,Y", {{"A", {100, 100}, {0, 0}}, {"B", {200, 200}, {50, 0}}}, "neighbours that are no piece: \"Z\", \"Y\"", true, ""},
        {"", {{"A", {0, 0}, {0, 0}}}, "names no piece", false, "A"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.elements);
        Diagnostics::TCapture capture;
        Game = LoadPuzzle(*H, c.pieces, c.elements, "", c.lock);
        ASSERT_TRUE(Game);
        if (std::string(c.said).empty()) {
            EXPECT_EQ(capture.Count(), 0) << capture.Text();
        } else {
            EXPECT_EQ(capture.Count(), 1) << capture.Text();
            EXPECT_TRUE(capture.Contains("jigsaw '/minigame'")) << capture.Text();
            EXPECT_TRUE(capture.Contains(c.said)) << capture.Text();
            EXPECT_EQ(capture.Contains("cannot be won"), !c.winnable) << capture.Text();
        }
        EXPECT_TRUE(Game->GetPropertyValue("need_skip").AsBoolean());
        Game->SetPropertyValue("need_skip", TVariant(true));
        EXPECT_TRUE(Game->GetWin());
    }
}

// A picture of one piece is whole: its first drop wins.
TEST_F(PuzzleTest, PuzzleOfOnePieceIsWonByItsFirstDrop)
{
    Diagnostics::TCapture capture;
    Game = LoadPuzzle(*H, {{"A", {100, 100}, {0, 0}}}, "A", "");
    ASSERT_TRUE(Game);
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
    DragTo("A", {150, 150});
    EXPECT_TRUE(Game->GetWin());
}

}  // namespace
