// The graph game: the crossing test as one table, loading of vertices and edges, and untangling
// on the headless harness with real curve widgets for the edges.
#include "tests/minigames/MiniGameFixture.h"

#include <algorithm>

#include "foundation/core/Diagnostics.h"
#include "minigames/GraphWidget.h"
#include "tests/support/StrictRandom.h"
#include "widgets/motion/CurveWidget.h"

namespace {

struct TCrossCase {
    const char* what;
    TPoint a1, a2, b1, b2;
    bool shared;
    bool crosses;
};

TEST(GraphRules, CrossingTestAsThePartGivesIt)
{
    const TCrossCase cases[] = {
        {"diagonals", {0, 0}, {10, 10}, {0, 10}, {10, 0}, false, true},
        {"two ways from a shared vertex", {0, 0}, {10, 0}, {0, 0}, {0, 10}, true, false},
        {"collinear overlap from a shared vertex", {0, 0}, {10, 0}, {0, 0}, {5, 0}, true, true},
        {"collinear end to end", {0, 0}, {5, 0}, {5, 0}, {10, 0}, true, false},
        {"ends touching, no shared vertex", {0, 0}, {5, 0}, {5, 0}, {5, 5}, false, true},
        {"parallel apart", {0, 0}, {10, 0}, {0, 5}, {10, 5}, false, false},
        {"collinear with a gap", {0, 0}, {3, 0}, {5, 0}, {9, 0}, false, false},
        {"lines meeting outside both", {0, 0}, {4, 4}, {10, 0}, {6, 4}, false, false},
        {"a vertex on another edge", {0, 0}, {10, 0}, {5, 0}, {5, 7}, false, true},
    };
    for (const TCrossCase& c : cases)
        EXPECT_EQ(GraphRules::SegmentsCross(c.a1, c.a2, c.b1, c.b2, c.shared), c.crosses) << c.what;
}

TEST(GraphRules, TheMeetingPointIsRoundedHalfToEven)
{
    // (0,0)-(4,1) and (0,1)-(4,0) meet at (2, 0.5): rounded to (2, 0), which lies in both boxes;
    // shared with the first edge's end (2, 0) it would not count.
    EXPECT_TRUE(GraphRules::SegmentsCross({0, 0}, {4, 1}, {0, 1}, {4, 0}, false));
    // (0,0)-(3,3) and (0,3)-(3,0) meet at (1.5, 1.5) → (2, 2); with (2, 2) as first edge's end and
    // shared, no crossing.
    EXPECT_FALSE(GraphRules::SegmentsCross({0, 0}, {2, 2}, {1, 3}, {3, 1}, true));
}

const std::string EdgeTemplate =
    "<widget type=\"curve_widget\" name=\"edge_%id%\" visible=\"yes\" mousestop=\"%edge_mouse%\" curve_time=\"0\" "
    "smooth=\"no\" drawmode=\"fillcolor\"><widgets><widget type=\"test_box\" name=\"brush\" width=\"4\" "
    "height=\"4\"/></widgets><function type=\"path_segment\" name=\"path\"><paramspace><paramdefs>"
    "<paramdef name=\"T\" col=\"1\" row=\"0\" static=\"yes\" value=\"0\"/>"
    "<paramdef name=\"X1\" col=\"2\" row=\"0\" static=\"yes\" value=\"0\"/>"
    "<paramdef name=\"Y1\" col=\"2\" row=\"1\" static=\"yes\" value=\"0\"/>"
    "<paramdef name=\"X2\" col=\"2\" row=\"2\" static=\"yes\" value=\"0\"/>"
    "<paramdef name=\"Y2\" col=\"2\" row=\"3\" static=\"yes\" value=\"0\"/>"
    "<paramdef name=\"TotalTime\" col=\"2\" row=\"4\" static=\"yes\" value=\"1000\"/>"
    "<paramdef name=\"Length\" col=\"2\" row=\"5\" static=\"yes\" value=\"0\"/>"
    "<paramdef name=\"X\" col=\"0\" row=\"0\" static=\"yes\" value=\"0\"/>"
    "<paramdef name=\"Y\" col=\"0\" row=\"1\" static=\"yes\" value=\"0\"/>"
    "</paramdefs></paramspace></function></widget>";

// An effect `name_<id>` that stays and answers its parameters, so a test counts what was made.
std::string EffectXml(const std::string& name, const std::string& params)
{
    return "<widget type=\"test_box\" name=\"" + name + "_%id%\" visible=\"no\" extraparams=\"" + params + "\"/>";
}

// The game at (30, 20); `vertices` the "vertex" elements, `boxes` the children besides the board.
std::string GraphXml(const std::string& attributes, const std::string& vertices, const std::string& boxes,
                     bool edgeMouse = false)
{
    std::string edge = EdgeTemplate;
    edge.replace(edge.find("%edge_mouse%"), 12, edgeMouse ? "yes" : "no");
    std::string factories = FactoryXml("graph_edge", edge);
    factories += FactoryXml("pick", EffectXml("pick", ""));
    factories += FactoryXml("unpick", EffectXml("unpick", ""));
    factories += FactoryXml("drag_animation",
                            EffectXml("drag", "\\name=%name%\\toID=%toID%\\x2=%x2%\\y2=%y2%\\state=%state%\\angle=%angle%"));
    factories += FactoryXml("move_animation", EffectXml("move", "\\toID=%toID%\\x2=%x2%\\y2=%y2%\\link=%link%"));
    factories += FactoryXml("state_animation", EffectXml("state", "\\name=%name%\\state=%state%"));
    factories += FactoryXml("win", "<widget type=\"test_box\" name=\"win\" visible=\"no\"/>");
    return "<widget type=\"mg_graph_widget\" name=\"minigame\" visible=\"yes\" mousestop=\"yes\" anchor_left=\"30\" "
           "anchor_top=\"20\" " + attributes + "><widgetfactories>" + factories + "</widgetfactories><vertice>" +
           vertices + "</vertice><widgets><widget type=\"test_box\" name=\"board\" visible=\"yes\" mousestop=\"yes\" "
           "z=\"-1\" width=\"360\" height=\"260\"/>" + boxes + "</widgets></widget>";
}

std::string VertexXml(const std::string& attributes)
{
    return "<vertex " + attributes + "/>";
}

// A square a(0) b(1) c(2) d(3) at (40,40) (200,40) (200,200) (40,200) joined a-c and b-d, its
// diagonals, which cross, and a-b; each edge listed by both of its vertices.
const std::string SquareVertices = VertexXml("name=\"a\" neighbors=\"2;1\"") + VertexXml("name=\"b\" neighbors=\"3;0\"") +
                                   VertexXml("name=\"c\" neighbors=\"0\"") + VertexXml("name=\"d\" neighbors=\"1\"");
const std::string SquareBoxes = BoxXml("a", 40, 40) + BoxXml("b", 200, 40) + BoxXml("c", 200, 200) + BoxXml("d", 40, 200);
const std::string Untangle = "mode=\"ravel\" shuffle=\"no\" area_left=\"10\" area_top=\"10\" area_width=\"300\" "
                             "area_height=\"220\" ";

class Graph : public MiniGameTest {
protected:
    std::shared_ptr<TGraphWidget> Load(const std::string& attributes, const std::string& vertices = SquareVertices,
                                       const std::string& boxes = SquareBoxes, bool edgeMouse = false)
    {
        if (!H->Load(GraphXml(attributes, vertices, boxes, edgeMouse)))
            return nullptr;
        return Supports<TGraphWidget>(H->Root());
    }
    static TPoint Screen(TPoint p) { return TPoint{p.X + 30, p.Y + 20}; }
    TPoint Anchor(const std::string& name) const
    {
        IWidgetPtr w = H->Widget(name);
        return TPoint{static_cast<std::int32_t>(w->GetAnchorLeft()), static_cast<std::int32_t>(w->GetAnchorTop())};
    }
    // The game's children whose names begin with the prefix.
    std::vector<IWidgetPtr> Made(const std::string& prefix) const
    {
        std::vector<IWidgetPtr> found;
        IWidgetCollectionPtr children = H->Root()->GetWidgets();
        for (int i = 0; i < children->GetCount(); ++i) {
            if (children->GetItemsI(i)->GetName().rfind(prefix, 0) == 0)
                found.push_back(children->GetItemsI(i));
        }
        return found;
    }
    static std::string Prop(const IWidgetPtr& w, const char* name) { return VarToStr(w->GetPropertyValue(name)); }
    // The end points the edge's path function holds.
    std::vector<float> EdgeEnds(const std::string& edge) const
    {
        ICurveWidgetPtr curve = H->WidgetAs<ICurveWidget>(edge);
        if (!curve || !curve->GetPathFunction())
            return {};
        IPathFunctionPtr path = curve->GetPathFunction();
        return {path->GetNamedParamValue("x1"), path->GetNamedParamValue("y1"), path->GetNamedParamValue("x2"),
                path->GetNamedParamValue("y2")};
    }
    std::uint32_t EdgeColour(const std::string& edge) const
    {
        auto curve = H->WidgetAs<TCurveWidget>(edge);
        const TRGBQuad c = curve->GetFillColor();
        return (std::uint32_t(c.rgbAlpha) << 24) | (std::uint32_t(c.rgbRed) << 16) | (std::uint32_t(c.rgbGreen) << 8) |
               c.rgbBlue;
    }
    // Press on the vertex's anchor, the cursor moved to `to` (a point of the game) over a frame.
    void Hold(const std::string& vertex, TPoint to)
    {
        H->Press(Screen(Anchor(vertex)));
        H->Move(Screen(to), MB_Left);
        H->Frame(20);
    }
};

TEST_F(Graph, NeighbourListsMakeOneEdgePerPairAndTheFirstMentionFixesTheCost)
{
    Diagnostics::TCapture capture;
    auto game = Load("mode=\"other\"",
                     VertexXml("id=\"1\" name=\"a\" neighbors=\"3;5\"") + VertexXml("id=\"3\" name=\"b\" neighbors=\"1:4\"") +
                         VertexXml("id=\"5\" name=\"c\" neighbors=\"1:x\""),
                     BoxXml("a", 0, 0) + BoxXml("b", 40, 0) + BoxXml("c", 80, 0));
    ASSERT_TRUE(game);
    const auto& edges = game->Graph().Edges();
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_EQ(edges[0].Id, "1_3");
    EXPECT_EQ(edges[0].Cost, 1.0);
    EXPECT_EQ(edges[1].Id, "1_5");
    EXPECT_EQ(edges[1].First, 1);
    EXPECT_EQ(edges[1].Second, 5);
    EXPECT_EQ(game->Graph().Vertices()[1].Neighbours, (std::vector<std::int32_t>{1}));
    // Not the untangling kind: no curves; the cost "x" reported, as 1.
    EXPECT_TRUE(Made("edge_").empty());
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_NE(capture.Text().find("minigame"), std::string::npos);
    // Other modes take no input and never win, but skip still ends them.
    H->Press(Screen(TPoint{5, 5}));
    H->Release(Screen(TPoint{5, 5}));
    EXPECT_FALSE(game->Dragging());
    EXPECT_TRUE(Made("unpick_").empty());
    game->SetPropertyValue("need_skip", TVariant(true));
    EXPECT_TRUE(game->GetWin());
}

TEST_F(Graph, AttributesAndIdsTakeTheirDefaults)
{
    auto game = Load("max_path_length=\"3\" max_path_cost=\"2.5\"",
                     VertexXml("name=\"a\" is_original=\"yes\"") + VertexXml("name=\"b\" is_final=\"yes\" visit_it=\"yes\"") +
                         VertexXml("name=\"c\""),
                     BoxXml("a", 0, 0) + BoxXml("b", 40, 0) + BoxXml("c", 80, 0));
    ASSERT_TRUE(game);
    EXPECT_EQ(game->Mode(), "pathfinding");
    EXPECT_EQ(game->NeighborPathLength(), 3);
    EXPECT_EQ(game->NeighborPathCost(), 2.5);
    EXPECT_TRUE(game->Revisiting());
    EXPECT_FALSE(game->VisitEvery());
    std::vector<std::int32_t> ids;
    for (const auto& v : game->Graph().Vertices())
        ids.push_back(v.Id);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(game->StartVertex(), 0);
    EXPECT_EQ(game->FinalVertex(), 1);
    EXPECT_EQ(game->MustVisit(), (std::vector<std::int32_t>{1}));
    // The token's kind is not scattered, "shuffle" at its default or not.
    EXPECT_EQ(game->Path(), (std::vector<std::int32_t>{0}));
    EXPECT_EQ(Anchor("b").X, 40);
}

TEST_F(Graph, ANeighbourThatIsNoIntegerEndsTheVertexListThere)
{
    Diagnostics::TCapture capture;
    auto game = Load(Untangle, VertexXml("name=\"a\" neighbors=\"1\"") + VertexXml("name=\"b\" neighbors=\"0;;2\"") +
                                   VertexXml("name=\"c\" neighbors=\"1\""),
                     BoxXml("a", 0, 0) + BoxXml("b", 40, 0) + BoxXml("c", 80, 0));
    ASSERT_TRUE(game);
    EXPECT_EQ(game->Graph().Vertices().size(), 2u);
    ASSERT_EQ(game->Graph().Edges().size(), 1u);
    EXPECT_EQ(game->Graph().Edges()[0].Id, "0_1");
    EXPECT_TRUE(game->GetActive());
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
}

TEST_F(Graph, TheEdgeCurvesComeFromTheGamesOwnFactoriesAndInitStretchesAndColoursThem)
{
    auto game = Load(Untangle + "crossed_edge_color=\"$FFFF0000\" uncrossed_edge_color=\"$FF00FF00\"");
    ASSERT_TRUE(game);
    ASSERT_EQ(Made("edge_").size(), 3u);
    EXPECT_EQ(game->Graph().Edges()[0].WidgetName, "edge_0_2");
    EXPECT_EQ(EdgeEnds("edge_0_2"), (std::vector<float>{40, 40, 200, 200}));
    EXPECT_EQ(EdgeEnds("edge_1_3"), (std::vector<float>{200, 40, 40, 200}));
    EXPECT_EQ(EdgeColour("edge_0_2"), 0xFFFF0000u);
    EXPECT_EQ(EdgeColour("edge_1_3"), 0xFFFF0000u);
    EXPECT_EQ(EdgeColour("edge_0_1"), 0xFF00FF00u);
    // Every vertex starts crossed (each has a diagonal): four state animations, state true.
    const auto states = Made("state_");
    ASSERT_EQ(states.size(), 4u);
    for (const IWidgetPtr& s : states)
        EXPECT_EQ(Prop(s, "state"), "True");
    EXPECT_DOUBLE_EQ(game->DragTimer(), 500.0);
}

TEST_F(Graph, TheScatterDrawsTheVerticalNumberFirstInsideTheAreaWithoutItsFarEdges)
{
    auto random = TStrictRandom::Install();
    random->Draw(219, 220).Draw(299, 300).Draw(0, 220).Draw(0, 300).Draw(5, 220).Draw(7, 300).Draw(100, 220).Draw(
        200, 300);
    auto game = Load("mode=\"ravel\" area_left=\"10\" area_top=\"10\" area_width=\"300\" area_height=\"220\"");
    SetGlobalRandom(nullptr);
    ASSERT_TRUE(game);
    EXPECT_EQ(random->Left(), 0u);
    EXPECT_EQ(Anchor("a").X, 309);
    EXPECT_EQ(Anchor("a").Y, 229);
    EXPECT_EQ(Anchor("b").X, 10);
    EXPECT_EQ(Anchor("c").X, 17);
    EXPECT_EQ(Anchor("c").Y, 15);
    EXPECT_EQ(game->Graph().Vertices()[3].X, 210);
    const auto moves = Made("move_");
    ASSERT_EQ(moves.size(), 4u);
    EXPECT_EQ(Prop(moves[0], "x2"), "309");
    EXPECT_EQ(Prop(moves[0], "link"), "a");
}

// Three separate edges 0-1, 2-3, 4-5: a vertex's drag undoes only the crossings of its own edge.
const std::string MatchingVertices =
    VertexXml("name=\"v0\" neighbors=\"1\"") + VertexXml("name=\"v1\" neighbors=\"0\"") +
    VertexXml("name=\"v2\" neighbors=\"3\"") + VertexXml("name=\"v3\" neighbors=\"2\"") +
    VertexXml("name=\"v4\" neighbors=\"5\"") + VertexXml("name=\"v5\" neighbors=\"4\"");
const std::string MatchingBoxes = BoxXml("v0", 0, 0) + BoxXml("v1", 0, 0) + BoxXml("v2", 0, 0) + BoxXml("v3", 0, 0) +
                                  BoxXml("v4", 0, 0) + BoxXml("v5", 0, 0);

// One scatter, whatever it leaves: here one drag would untangle it, and it stands.
TEST_F(Graph, TheScatterIsDrawnOnceThoughOneDragUntanglesIt)
{
    auto random = TStrictRandom::Install();
    random->ThrowPastScript();
    // Only 0-1 and 2-3 cross, so moving one of their vertices would win.
    random->Draws({10, 10, 110, 110, 110, 10, 10, 110, 10, 190, 10, 290});
    auto game = Load("mode=\"ravel\" area_left=\"10\" area_top=\"10\" area_width=\"300\" area_height=\"220\"",
                     MatchingVertices, MatchingBoxes);
    SetGlobalRandom(nullptr);
    ASSERT_TRUE(game);
    EXPECT_EQ(random->Left(), 0u);
    EXPECT_EQ(Anchor("v0"), (TPoint{20, 20}));
    EXPECT_EQ(Anchor("v1"), (TPoint{120, 120}));
    EXPECT_EQ(Anchor("v5"), (TPoint{300, 20}));
    const auto& edges = game->Graph().Edges();
    EXPECT_EQ(std::count_if(edges.begin(), edges.end(), [](const auto& e) { return e.Crossed; }), 2);
    EXPECT_EQ(Made("move_").size(), 6u);
}

TEST_F(Graph, ADragFollowsTheCursorWithItsGrabOffsetAndStopsOnTheAreasRightEdge)
{
    auto game = Load(Untangle);
    ASSERT_TRUE(game);
    // Grabbed 5 px right of and 3 px below the anchor.
    H->Press(Screen(TPoint{205, 43}));
    ASSERT_TRUE(game->Dragging());
    EXPECT_EQ(Made("pick_").size(), 1u);
    H->Move(Screen(TPoint{255, 63}), MB_Left);
    H->Frame(20);
    EXPECT_EQ(Anchor("b").X, 250);
    EXPECT_EQ(Anchor("b").Y, 60);
    // The edge of its own list follows; the crossing is still there.
    EXPECT_EQ(EdgeEnds("edge_1_3"), (std::vector<float>{250, 60, 40, 200}));
    EXPECT_FALSE(game->GetWin());
    // Past the right edge (10 + 300): stopped on it and dropped there, the win tested.
    H->Move(Screen(TPoint{400, 63}), MB_Left);
    H->Frame(20);
    EXPECT_FALSE(game->Dragging());
    EXPECT_EQ(Anchor("b").X, 310);
    EXPECT_EQ(Made("unpick_").size(), 1u);
    H->Move(Screen(TPoint{100, 100}));
    H->Frame(20);
    EXPECT_EQ(Anchor("b").X, 310);
}

TEST_F(Graph, ADropAtTheAreasEdgeTestsTheLayoutWhereTheVertexLands)
{
    auto game = Load(Untangle);
    ASSERT_TRUE(game);
    // d straight past the right edge: it lands on (310, 120), where nothing crosses any more.
    H->Press(Screen(Anchor("d")));
    H->Move(Screen(TPoint{400, 120}), MB_Left);
    H->Frame(20);
    EXPECT_EQ(Anchor("d").X, 310);
    EXPECT_EQ(Anchor("d").Y, 120);
    EXPECT_TRUE(game->Graph().NoneCrossed());
    EXPECT_TRUE(game->GetWin());
}

TEST_F(Graph, AReleaseWhenThePathNamesNoVertexMakesNoDragAnimation)
{
    // Ids 5 and 6, none the start: the path's first entry, 0, names nothing.
    auto game = Load(Untangle, VertexXml("id=\"5\" name=\"a\" neighbors=\"6\"") + VertexXml("id=\"6\" name=\"b\""),
                     BoxXml("a", 40, 40) + BoxXml("b", 200, 40));
    ASSERT_TRUE(game);
    H->Release(Screen(TPoint{100, 100}));
    EXPECT_TRUE(Made("drag_").empty());
    EXPECT_EQ(Made("unpick_").size(), 1u);
    EXPECT_TRUE(game->GetWin());
}

TEST_F(Graph, MovingStateIsReportedAtOnceThenOnlyAfterTheDeltaLimit)
{
    auto game = Load(Untangle + "delta_limit=\"500\"");
    ASSERT_TRUE(game);
    Hold("b", TPoint{230, 40});
    auto drags = Made("drag_");
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(Prop(drags[0], "state"), "True");
    EXPECT_EQ(Prop(drags[0], "toID"), "1");
    EXPECT_TRUE(game->Moving());
    // At rest from here: not reported until more than 500 ms after the first.
    H->Frames(25, 20);
    EXPECT_EQ(Made("drag_").size(), 1u);  // 500 ms, not more
    EXPECT_TRUE(game->Moving());
    H->Frame(20);
    EXPECT_FALSE(game->Moving());
    drags = Made("drag_");
    ASSERT_EQ(drags.size(), 2u);
    EXPECT_EQ(Prop(drags.back(), "state"), "False");
    EXPECT_GT(std::stod(Prop(drags.back(), "angle")), 500.0);
}

TEST_F(Graph, AReleaseWithNothingHeldStillReportsAndTestsForTheStartVertex)
{
    auto game = Load(Untangle, VertexXml("name=\"a\" neighbors=\"1\"") + VertexXml("name=\"b\" is_original=\"yes\" neighbors=\"0\""),
                     BoxXml("a", 40, 40) + BoxXml("b", 200, 40));
    ASSERT_TRUE(game);
    H->Release(Screen(TPoint{100, 100}));
    const auto drags = Made("drag_");
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(Prop(drags[0], "toID"), "1");
    EXPECT_EQ(Prop(drags[0], "state"), "False");
    EXPECT_EQ(Made("unpick_").size(), 1u);
    // Nothing crossed: won at once, and later input is ignored.
    EXPECT_TRUE(game->GetWin());
    H->Press(Screen(Anchor("a")));
    EXPECT_FALSE(game->Dragging());
    EXPECT_EQ(Made("pick_").size(), 0u);
}

TEST_F(Graph, AReleaseThatLeavesNoCrossingWinsOnce)
{
    auto game = Load(Untangle);
    ASSERT_TRUE(game);
    // d up beside b: a-c and b-d no longer cross.
    Hold("d", TPoint{200, 120});
    EXPECT_FALSE(game->GetWin());
    H->Release(Screen(TPoint{200, 120}));
    EXPECT_TRUE(game->GetWin());
    EXPECT_FALSE(game->GetActive());
    EXPECT_EQ(Made("win").size(), 1u);
    H->Press(Screen(Anchor("b")));
    H->Release(Screen(Anchor("b")));
    EXPECT_EQ(Made("unpick_").size(), 1u);
    EXPECT_EQ(Made("win").size(), 1u);
}

TEST_F(Graph, AnEdgeListedOnlyByTheOtherVertexKeepsItsCurveButChangesItsColour)
{
    // c lists nobody: the edge a-c is in a's list only, b-d in both.
    auto game = Load(Untangle, VertexXml("name=\"a\" neighbors=\"2\"") + VertexXml("name=\"b\" neighbors=\"3\"") +
                                   VertexXml("name=\"c\"") + VertexXml("name=\"d\" neighbors=\"1\""));
    ASSERT_TRUE(game);
    EXPECT_EQ(EdgeColour("edge_0_2"), 0xFFFF0000u);
    Hold("c", TPoint{20, 200});
    EXPECT_EQ(game->Graph().Vertices()[2].X, 20);
    EXPECT_EQ(EdgeEnds("edge_0_2"), (std::vector<float>{40, 40, 200, 200}));
    EXPECT_EQ(EdgeColour("edge_0_2"), 0xFFFFFFFFu);
    EXPECT_FALSE(game->Graph().Edges()[0].Crossed);
    // The states of a, b and d turned off (c, listing nobody, was never crossed).
    int off = 0;
    for (const IWidgetPtr& s : Made("state_"))
        off += Prop(s, "state") == "False";
    EXPECT_EQ(off, 3);
}

TEST_F(Graph, APressOnAnEdgeCurveOrADecorationStartsNoDrag)
{
    auto game = Load(Untangle, SquareVertices, SquareBoxes + BoxXml("deco", 300, 200), true);
    ASSERT_TRUE(game);
    H->Press(Screen(TPoint{305, 205}));
    EXPECT_EQ(game->GetPickedWidget()->GetName(), "deco");
    EXPECT_FALSE(game->Dragging());
    EXPECT_TRUE(Made("pick_").empty());
    H->Release(Screen(TPoint{305, 205}));
    // The last picked vertex stays the path's first: vertex 0, which exists.
    ASSERT_EQ(Made("drag_").size(), 1u);
    EXPECT_EQ(Prop(Made("drag_")[0], "toID"), "0");
    // On the curve a-b (y 40, from x 40 to 200), not on a box.
    H->Press(Screen(TPoint{120, 40}));
    ASSERT_TRUE(game->GetPickedWidget());
    EXPECT_EQ(game->GetPickedWidget()->GetName(), "edge_0_1");
    EXPECT_FALSE(game->Dragging());
}

TEST_F(Graph, DataThatNamesNoVertexIsReportedAndMovesNothing)
{
    Diagnostics::TCapture capture;
    auto random = TStrictRandom::Install();
    random->Draws({50, 60, 70, 80});
    auto game = Load("mode=\"ravel\" area_left=\"10\" area_top=\"10\" area_width=\"300\" area_height=\"220\"",
                     VertexXml("name=\"\" neighbors=\"1;9\"") + VertexXml("name=\"b\" neighbors=\"0\""), BoxXml("b", 200, 40));
    SetGlobalRandom(nullptr);
    ASSERT_TRUE(game);
    // The game itself stays where it is; the nameless vertex at (0, 0).
    EXPECT_EQ(H->Root()->GetAnchorLeft(), 30.0);
    EXPECT_EQ(H->Root()->GetAnchorTop(), 20.0);
    EXPECT_EQ(game->Graph().Vertices()[0].X, 0);
    EXPECT_EQ(Anchor("b").X, 90);
    ASSERT_EQ(game->Graph().Edges().size(), 1u);
    EXPECT_EQ(game->Graph().Edges()[0].Id, "0_1");
    EXPECT_EQ(Made("move_").size(), 1u);
    EXPECT_EQ(capture.Count(), 2) << capture.Text();
}

TEST_F(Graph, AGameWithoutVerticesIgnoresInput)
{
    Diagnostics::TCapture capture;
    auto game = Load(Untangle, "", BoxXml("a", 40, 40));
    ASSERT_TRUE(game);
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    H->Press(Screen(TPoint{45, 45}));
    H->Release(Screen(TPoint{45, 45}));
    H->Frame(20);
    EXPECT_FALSE(game->GetWin());
    EXPECT_TRUE(Made("unpick_").empty());
}

// A graph larger than a screen shows loads its first vertices and edges with one line each, and
// vertices that name no child are said a few times and then counted: the untangling kind's crossing
// table over the vertices kept stays cheap.
TEST_F(Graph, AGraphBeyondAScreenIsBoundedWithOneLine)
{
    const int count = GraphMaxVertices * 4;
    std::string vertices;
    for (int i = 0; i < count; ++i)
        vertices += VertexXml("id=\"" + std::to_string(i) + "\" name=\"v" + std::to_string(i) + "\" neighbors=\"" +
                              std::to_string((i + 1) % count) + ";" + std::to_string((i + 7) % count) + ";" +
                              std::to_string((i + 13) % count) + "\"");
    Diagnostics::TCapture capture;
    auto game = Load(Untangle, vertices, BoxXml("v0", 40, 40));
    ASSERT_TRUE(game);
    EXPECT_EQ(game->Graph().Vertices().size(), static_cast<std::size_t>(GraphMaxVertices));
    EXPECT_EQ(game->Graph().Edges().size(), GraphMaxEdges);
    EXPECT_LE(capture.Count(), 10) << capture.Text();
    EXPECT_TRUE(capture.Contains(std::to_string(count) + " vertices, more than a screen shows")) << capture.Text();
    EXPECT_TRUE(capture.Contains("vertices that name no child: " + std::to_string(GraphMaxVertices - 4) +
                                 " more left unreported"))
        << capture.Text();
    EXPECT_TRUE(capture.Contains("edges, more than a screen shows")) << capture.Text();
    // Look-ups by id and by pair find the first match among what was kept.
    EXPECT_EQ(game->Graph().GetVertexById(GraphMaxVertices - 1), GraphMaxVertices - 1);
    EXPECT_EQ(game->Graph().GetVertexById(GraphMaxVertices), -1);
    EXPECT_EQ(game->Graph().GetEdgeByVertice(1, 0), 0);
}

}  // namespace
