// The graph game's path-finding kind: the route search, the decision of a click, the walk back and
// the step angle in the rule core on small graphs; the token's animations, their chaining and the
// click rules on the headless harness.
#include "tests/minigames/MiniGameFixture.h"

#include <tuple>

#include "foundation/core/Diagnostics.h"
#include "minigames/GraphWidget.h"

namespace {

using GraphRules::TIds;

// Vertices 0 … count−1 named "v<i>", each edge (a, b, cost) in both neighbour lists.
GraphRules::TGraph PathGraph(int count, const std::vector<std::tuple<int, int, double>>& edges)
{
    GraphRules::TGraph graph;
    for (int i = 0; i < count; ++i) {
        GraphRules::TVertex v;
        v.Id = i;
        v.Name = "v" + std::to_string(i);
        graph.Vertices().push_back(v);
    }
    for (const auto& [a, b, cost] : edges) {
        graph.Vertices()[static_cast<std::size_t>(a)].Neighbours.push_back(b);
        graph.Vertices()[static_cast<std::size_t>(b)].Neighbours.push_back(a);
        graph.AddEdge(a, b, cost);
    }
    return graph;
}

// The graph: 0 (start) – 1 cost 1, 1 – 3 cost 5, 0 – 2 cost 1, 2 – 3 cost 1; 3 final.
GraphRules::TGraph DiamondGraph(bool shortcut = false)
{
    std::vector<std::tuple<int, int, double>> edges = {{0, 1, 1.0}, {1, 3, 5.0}, {0, 2, 1.0}, {2, 3, 1.0}};
    if (shortcut)
        edges.emplace_back(0, 3, 10.0);
    GraphRules::TGraph graph = PathGraph(4, edges);
    graph.Vertices()[0].IsStart = true;
    graph.Vertices()[3].IsFinal = true;
    return graph;
}

GraphRules::TTrail TrailFrom(TIds path, std::int32_t final = 3, TIds mustVisit = {})
{
    GraphRules::TTrail trail;
    trail.Path = std::move(path);
    trail.Start = 0;
    trail.Final = final;
    trail.MustVisit = std::move(mustVisit);
    return trail;
}

TEST(GraphPathRules, RoutesTakeTheFewestEdgesThenTheCheapest)
{
    GraphRules::TPathSettings settings;
    GraphRules::TGraph diamond = DiamondGraph();
    GraphRules::TTrail trail = TrailFrom({0});
    GraphRules::TPathRules rules(diamond, trail, settings);
    // Via 1 is found first (cost 6), via 2 replaces it on the same level (cost 2).
    EXPECT_EQ(rules.FindShortPath(0, 0, 0, 3), (TIds{0, 2, 3}));
    const GraphRules::TPickPlan plan = rules.Pick("v3");
    EXPECT_EQ(plan.Kind, GraphRules::TPickKind::Forward);
    EXPECT_EQ(plan.Route, (TIds{0, 2, 3}));

    GraphRules::TGraph shortcut = DiamondGraph(true);
    GraphRules::TPathRules direct(shortcut, trail, settings);
    EXPECT_EQ(direct.FindShortPath(0, 0, 0, 3), (TIds{0, 3}));
}

TEST(GraphPathRules, LimitsRefuseARouteAndLeaveThePath)
{
    struct TCase {
        const char* what;
        std::int32_t maxLength;
        double maxCost;
        double edgeCost;
        GraphRules::TPickKind kind;
    };
    const TCase cases[] = {
        {"length 1, two edges away", 1, 0.0, 1.0, GraphRules::TPickKind::Wrong},
        {"length 2, two edges away", 2, 0.0, 1.0, GraphRules::TPickKind::Forward},
        {"cost 3, edges of 2, no length limit", 0, 3.0, 2.0, GraphRules::TPickKind::Wrong},
        {"cost 4, edges of 2", 0, 4.0, 2.0, GraphRules::TPickKind::Forward},
    };
    for (const TCase& c : cases) {
        // A line 0 – 1 – 2.
        GraphRules::TGraph line = PathGraph(3, {{0, 1, c.edgeCost}, {1, 2, c.edgeCost}});
        GraphRules::TTrail trail = TrailFrom({0}, -1);
        GraphRules::TPathSettings settings;
        settings.MaxLength = c.maxLength;
        settings.MaxCost = c.maxCost;
        GraphRules::TPathRules rules(line, trail, settings);
        const GraphRules::TPickPlan plan = rules.Pick("v2");
        EXPECT_EQ(plan.Kind, c.kind) << c.what;
        EXPECT_EQ(trail.Path, (TIds{0})) << c.what;
    }
}

TEST(GraphPathRules, TheSwitchesDecideBetweenRefusalWalkBackAndAFreeReturn)
{
    // A line 0 – 1 – 2 with the token at 2, having come from 0.
    GraphRules::TGraph line = PathGraph(3, {{0, 1, 1.0}, {1, 2, 1.0}});
    line.Vertices()[0].IsStart = true;
    {
        GraphRules::TTrail trail = TrailFrom({0, 1, 2}, -1);
        GraphRules::TPathSettings settings;
        settings.Revisiting = false;
        GraphRules::TPathRules rules(line, trail, settings);
        EXPECT_EQ(rules.Pick("v0").Kind, GraphRules::TPickKind::Wrong);
        settings.ZeroCost = true;
        const GraphRules::TPickPlan plan = rules.Pick("v0");
        ASSERT_EQ(plan.Kind, GraphRules::TPickKind::Back);
        EXPECT_EQ(rules.WalkBack(0), (TIds{2, 1}));
        EXPECT_EQ(trail.Path, (TIds{0}));
    }
    {
        // 3 hangs off 0 only; with length 1 it is in reach from 0, not from the token at 2.
        GraphRules::TGraph branch = PathGraph(4, {{0, 1, 1.0}, {1, 2, 1.0}, {0, 3, 1.0}});
        GraphRules::TTrail trail = TrailFrom({0, 1, 2}, -1);
        GraphRules::TPathSettings settings;
        settings.MaxLength = 1;
        GraphRules::TPathRules rules(branch, trail, settings);
        EXPECT_EQ(rules.Pick("v3").Kind, GraphRules::TPickKind::Wrong);
        settings.ZeroCost = true;
        const GraphRules::TPickPlan plan = rules.Pick("v3");
        EXPECT_EQ(plan.Kind, GraphRules::TPickKind::Forward);
        EXPECT_EQ(plan.Route, (TIds{2, 1, 0, 3}));
    }
    {
        // The token went on past the final vertex 2 (reached early); 4 hangs off the start. The way
        // back to 0 would need the final vertex, which a search for another target never passes:
        // refused rather than a step along no road.
        GraphRules::TGraph line = PathGraph(5, {{0, 1, 1.0}, {1, 2, 1.0}, {2, 3, 1.0}, {0, 4, 1.0}});
        GraphRules::TTrail trail = TrailFrom({0, 1, 2, 3}, 2, {4});
        GraphRules::TPathSettings settings;
        settings.MaxLength = 1;
        settings.ZeroCost = true;
        GraphRules::TPathRules rules(line, trail, settings);
        EXPECT_EQ(rules.Pick("v4").Kind, GraphRules::TPickKind::Wrong);
    }
}

TEST(GraphPathRules, MustVisitVerticesHoldBackTheWin)
{
    // 0 (start) – 1 – 2 (final) – 3 (must visit).
    GraphRules::TGraph line = PathGraph(4, {{0, 1, 1.0}, {1, 2, 1.0}, {2, 3, 1.0}});
    line.Vertices()[2].IsFinal = true;
    GraphRules::TPathSettings settings;
    GraphRules::TTrail trail = TrailFrom({0}, 2, {3});
    GraphRules::TPathRules rules(line, trail, settings);
    // "visit_it" only: the final vertex may be reached early, but it does not win yet.
    EXPECT_EQ(rules.Pick("v2").Kind, GraphRules::TPickKind::Forward);
    trail.Path = {0, 1, 2};
    EXPECT_FALSE(rules.Won());
    trail.Path = {0, 1, 2, 3, 2};
    EXPECT_TRUE(rules.Won());
    // "visit_every": a click on the final vertex before every vertex lies on the path or the route is refused.
    settings.VisitEvery = true;
    trail = TrailFrom({0}, 2, {0, 1, 2, 3});
    EXPECT_EQ(rules.Pick("v2").Kind, GraphRules::TPickKind::Wrong);
    trail.Path = {0, 1, 2, 3};
    EXPECT_EQ(rules.Pick("v2").Kind, GraphRules::TPickKind::Forward);
    // A search for another target does not pass the final vertex.
    trail.Path = {0, 1};
    EXPECT_TRUE(rules.FindShortPath(0, 0, 1, 3).empty());
}

TEST(GraphPathRules, TheReachableListSkipsNothingWithoutAFinalVertex)
{
    // A line 0 – 1 – 2 – 3, the token at 1 having come from 0, no revisiting.
    GraphRules::TGraph line = PathGraph(4, {{0, 1, 1.0}, {1, 2, 1.0}, {2, 3, 1.0}});
    GraphRules::TPathSettings settings;
    settings.Revisiting = false;
    GraphRules::TTrail trail = TrailFrom({0, 1}, -1);
    GraphRules::TPathRules rules(line, trail, settings);
    EXPECT_EQ(rules.FindShortPath(0, 0, 1, -1), (TIds{1, 0, 2, 3}));
    EXPECT_EQ(rules.FindShortPath(1, 0, 1, -1), (TIds{1, 0, 2}));
    // With a final vertex (3) it and the path's vertices are left out.
    trail.Final = 3;
    EXPECT_EQ(rules.FindShortPath(0, 0, 1, -1), (TIds{1, 2}));
}

TEST(GraphPathRules, AWalkBackEndsWhereAStartVertexStandsInTheWay)
{
    // Without revisiting, the route to the final vertex 2 passed the start 0 again; 3 must be visited.
    GraphRules::TGraph graph = PathGraph(4, {{0, 1, 1.0}, {0, 2, 1.0}, {2, 3, 1.0}});
    graph.Vertices()[0].IsStart = true;
    graph.Vertices()[2].IsFinal = true;
    GraphRules::TPathSettings settings;
    settings.Revisiting = false;
    settings.ZeroCost = true;
    GraphRules::TTrail trail = TrailFrom({0, 1, 0, 2}, 2, {3});
    GraphRules::TPathRules rules(graph, trail, settings);
    ASSERT_EQ(rules.Pick("v1").Kind, GraphRules::TPickKind::Back);
    EXPECT_EQ(rules.WalkBack(1), (TIds{2}));
    EXPECT_EQ(trail.Path, (TIds{0, 1, 0}));
    // A path whose only entry names no vertex is never emptied.
    trail = TrailFrom({7}, -1);
    EXPECT_TRUE(rules.WalkBack(1).empty());
    EXPECT_EQ(trail.Path, (TIds{7}));
}

TEST(GraphPathRules, StepAnglesTurnTheShortWay)
{
    struct TCase {
        TPoint from, to;
        double last;
        double angle;
    };
    const TCase cases[] = {
        {{0, 0}, {10, 0}, 0.0, 0.0},      {{0, 0}, {0, -10}, 0.0, 90.0},   {{0, 0}, {0, 10}, 0.0, -90.0},
        {{0, 0}, {-10, 1}, 170.0, 185.71}, {{0, 0}, {-10, -1}, -170.0, -185.71}, {{5, 5}, {5, 5}, 350.0, 360.0},
        {{0, 0}, {10, 0}, 1080.0, 1080.0},
    };
    for (const TCase& c : cases)
        EXPECT_NEAR(GraphRules::StepAngle(c.from, c.to, c.last), c.angle, 0.01) << c.to.X << "," << c.to.Y << " after " << c.last;
    // A step at 170 degrees, then one at −170: reported as 190.
    const double first = GraphRules::StepAngle({0, 0}, {-985, -174}, 0.0);
    EXPECT_NEAR(first, 170.0, 0.02);
    EXPECT_NEAR(GraphRules::StepAngle({0, 0}, {-985, 174}, first), 190.0, 0.03);
}

// Every template a flash scenario "<short>_<id>" of 100 ms that keeps its parameters.
std::string PathFactories()
{
    const char* const names[][2] = {{"move_animation", "move"},         {"neighbor_animation", "near"},
                                    {"visit_animation", "visit"},       {"unmove_animation", "unmove"},
                                    {"wrong_animation", "wrong"}};
    std::string factories = FactoryXml("win", "<widget type=\"group_widget\" name=\"win\" paused=\"yes\"/>");
    for (const auto& name : names)
        factories += FactoryXml(name[0], "<widget type=\"flash_scenario\" name=\"" + std::string(name[1]) +
                                             "_%id%\" paused=\"yes\" actiontype=\"idle\" duration=\"100\" dead_on_end=\"yes\" "
                                             "extraparams=\"\\fromID=%fromID%\\toID=%toID%\\x1=%x1%\\y1=%y1%\\x2=%x2%"
                                             "\\y2=%y2%\\angle=%angle%\\link=%link%\"/>");
    return factories;
}

// The diamond on the board at (30, 20): v0 (40, 40) start, v1 (140, 40), v2 (40, 140), v3 (140, 140)
// final; `extra` more vertices and `boxes` more children.
std::string PathGameXml(const std::string& attributes, const std::string& vertices, const std::string& boxes)
{
    return "<widget type=\"mg_graph_widget\" name=\"minigame\" visible=\"yes\" mousestop=\"yes\" anchor_left=\"30\" "
           "anchor_top=\"20\" " + attributes + "><widgetfactories>" + PathFactories() + "</widgetfactories><vertice>" +
           vertices + "</vertice><widgets><widget type=\"test_box\" name=\"board\" visible=\"yes\" mousestop=\"yes\" "
           "z=\"-1\" width=\"360\" height=\"260\"/>" + boxes + "</widgets></widget>";
}

const std::string DiamondVertices =
    "<vertex name=\"v0\" is_original=\"yes\" neighbors=\"1;2\"/><vertex name=\"v1\" neighbors=\"0;3:5\"/>"
    "<vertex name=\"v2\" neighbors=\"0;3\"/><vertex name=\"v3\" is_final=\"yes\" neighbors=\"1;2\"/>";
const std::string DiamondBoxes = BoxXml("v0", 40, 40) + BoxXml("v1", 140, 40) + BoxXml("v2", 40, 140) +
                                 BoxXml("v3", 140, 140) + BoxXml("button_reset", 300, 200);

class GraphPath : public MiniGameTest {
protected:
    std::shared_ptr<TGraphWidget> Load(const std::string& attributes = "", const std::string& vertices = DiamondVertices,
                                       const std::string& boxes = DiamondBoxes)
    {
        if (!H->Load(PathGameXml(attributes, vertices, boxes)))
            return nullptr;
        return Supports<TGraphWidget>(H->Root());
    }
    void ClickOn(const std::string& name) { H->Click(CentreOf(name)); }
    std::vector<IWidgetPtr> Made(const std::string& prefix) const
    {
        std::vector<IWidgetPtr> found;
        IWidgetCollectionPtr children = H->Root()->GetWidgets();
        for (int i = 0; i < children->GetCount(); ++i) {
            if (children->GetItemsI(i)->GetName().rfind(prefix + "_", 0) == 0)
                found.push_back(children->GetItemsI(i));
        }
        return found;
    }
    static std::string Param(const IWidgetPtr& w, const char* name) { return VarToStr(w->GetPropertyValue(name)); }
    // The queue ended and the reachable-vertex animations after it too, the dead ones gone.
    bool Settle(TGraphWidget& game)
    {
        const bool still = RunUntilStill(game);
        H->Frames(10, 20);
        return still;
    }
};

TEST_F(GraphPath, AClickMovesTheTokenAlongTheRouteWithChainedStepsAndTheirReachableVertices)
{
    auto game = Load("max_path_length=\"2\" neighbor_path_length=\"1\"");
    ASSERT_TRUE(game);
    ClickOn("v3");
    EXPECT_EQ(game->Path(), (TIds{0, 2, 3}));
    const auto moves = Made("move");
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(Param(moves[0], "fromID"), "0");
    EXPECT_EQ(Param(moves[0], "toID"), "2");
    EXPECT_EQ(Param(moves[0], "x1"), "40");
    EXPECT_EQ(Param(moves[0], "y2"), "140");
    EXPECT_EQ(Param(moves[0], "angle"), "-90");
    EXPECT_EQ(Param(moves[0], "link"), "v2");
    EXPECT_EQ(Param(moves[1], "angle"), "0");
    // The steps play one after another.
    EXPECT_FALSE(moves[0]->GetPaused());
    EXPECT_TRUE(moves[1]->GetPaused());
    EXPECT_NE(Param(moves[0], "next").find(moves[1]->GetName()), std::string::npos);
    // The first step's reachable vertices (2 itself and 3, the final vertex left out) wait on it.
    const auto near = Made("near");
    ASSERT_EQ(near.size(), 5u);  // from 2: 2, 0; from 3: 3, 1, 2
    EXPECT_EQ(Param(near[0], "toID"), "2");
    EXPECT_EQ(Param(near[1], "toID"), "0");
    EXPECT_EQ(Param(near[1], "fromID"), "2");
    for (const IWidgetPtr& n : near)
        EXPECT_TRUE(n->GetPaused()) << n->GetName();
    for (int i = 0; i < 20 && !moves[0]->GetDead(); ++i)
        H->Frame(20);
    ASSERT_TRUE(moves[0]->GetDead());
    EXPECT_FALSE(near[0]->GetPaused());
    EXPECT_FALSE(near[1]->GetPaused());
    EXPECT_FALSE(moves[1]->GetPaused());
    EXPECT_TRUE(near[2]->GetPaused());
    // The final vertex without must-visit vertices: won, and later clicks do nothing.
    EXPECT_TRUE(game->GetWin());
    H->Frames(10, 20);
    ClickOn("v1");
    EXPECT_EQ(game->Path(), (TIds{0, 2, 3}));
}

TEST_F(GraphPath, RefusalsResetAndClicksDuringAnimationsAreDropped)
{
    auto game = Load("max_path_length=\"1\"");
    ASSERT_TRUE(game);
    ClickOn("v3");
    const auto wrong = Made("wrong");
    ASSERT_EQ(wrong.size(), 1u);
    EXPECT_EQ(Param(wrong[0], "fromID"), "0");
    EXPECT_EQ(Param(wrong[0], "toID"), "3");
    EXPECT_EQ(Param(wrong[0], "link"), "v3");
    EXPECT_EQ(game->Path(), (TIds{0}));
    ASSERT_TRUE(Settle(*game));
    ClickOn("v1");
    EXPECT_EQ(game->Path(), (TIds{0, 1}));
    // Still moving: this click is not kept for later.
    ClickOn("v3");
    EXPECT_EQ(Made("move").size(), 1u);
    ASSERT_TRUE(Settle(*game));
    EXPECT_EQ(game->Path(), (TIds{0, 1}));
    EXPECT_TRUE(Made("wrong").empty());
    // Reset: a click on the start vertex, by the same rules (with revisiting a step forward).
    ClickOn("button_reset");
    EXPECT_EQ(game->Path(), (TIds{0, 1, 0}));
    const auto moves = Made("move");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(Param(moves[0], "toID"), "0");
    EXPECT_EQ(Param(moves[0], "angle"), "180");
    // A click on the token's own vertex or on no vertex does nothing.
    ASSERT_TRUE(Settle(*game));
    ClickOn("v0");
    ClickOn("board");
    EXPECT_TRUE(Made("wrong").empty());
    EXPECT_EQ(game->Path(), (TIds{0, 1, 0}));
}

TEST_F(GraphPath, AMustVisitVertexPlaysItsVisitAndTheFinalVertexWinsOnlyAfterIt)
{
    std::string vertices = DiamondVertices;
    vertices.replace(vertices.find("name=\"v1\""), 9, "name=\"v1\" visit_it=\"yes\"");
    auto game = Load("", vertices);
    ASSERT_TRUE(game);
    ClickOn("v3");
    ASSERT_TRUE(Settle(*game));
    EXPECT_EQ(game->Path(), (TIds{0, 2, 3}));
    EXPECT_FALSE(game->GetWin());
    ClickOn("v1");
    const auto visits = Made("visit");
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(Param(visits[0], "toID"), "1");
    EXPECT_EQ(Param(visits[0], "x2"), "140");
    ASSERT_TRUE(Settle(*game));
    ClickOn("v3");
    EXPECT_TRUE(game->GetWin());
}

TEST_F(GraphPath, WithoutRevisitingAZeroCostClickOnThePathWalksBackStepByStep)
{
    std::string vertices = DiamondVertices;
    vertices.erase(vertices.find(" is_final=\"yes\""), 15);
    auto game = Load("revisiting=\"no\" zero_cost=\"yes\"", vertices);
    ASSERT_TRUE(game);
    ClickOn("v1");
    ASSERT_TRUE(Settle(*game));
    ClickOn("v3");
    ASSERT_TRUE(Settle(*game));
    EXPECT_EQ(game->Path(), (TIds{0, 1, 3}));
    ClickOn("v0");
    EXPECT_EQ(game->Path(), (TIds{0}));
    const auto back = Made("unmove");
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(Param(back[0], "toID"), "3");
    EXPECT_EQ(Param(back[0], "fromID"), "1");
    EXPECT_EQ(Param(back[0], "x1"), "140");
    EXPECT_EQ(Param(back[0], "y1"), "40");
    EXPECT_EQ(Param(back[0], "angle"), "90");
    EXPECT_EQ(Param(back[1], "link"), "v1");
    EXPECT_EQ(Param(back[1], "angle"), "180");
    EXPECT_TRUE(back[1]->GetPaused());
    EXPECT_TRUE(Made("wrong").empty());
}

TEST_F(GraphPath, WithoutAStartVertexTheGameIsReportedAndClicksDoNotCrash)
{
    {
        Diagnostics::TCapture capture;
        // No vertex has the id 0: the token stands nowhere.
        auto game = Load("", "<vertex id=\"5\" name=\"v0\" neighbors=\"6\"/><vertex id=\"6\" name=\"v1\" neighbors=\"5\"/>");
        ASSERT_TRUE(game);
        ASSERT_EQ(capture.Count(), 1) << capture.Text();
        EXPECT_NE(capture.Text().find("minigame"), std::string::npos);
        EXPECT_NE(capture.Text().find("is_original"), std::string::npos);
        ClickOn("button_reset");
        EXPECT_TRUE(Made("wrong").empty());
        ClickOn("v1");
        ASSERT_EQ(Made("wrong").size(), 1u);
        EXPECT_EQ(game->Path(), (TIds{0}));
    }
    {
        Diagnostics::TCapture capture;
        // Vertex 0 unmarked: the token starts on it and plays.
        std::string vertices = DiamondVertices;
        vertices.erase(vertices.find(" is_original=\"yes\""), 18);
        auto game = Load("", vertices);
        ASSERT_TRUE(game);
        EXPECT_EQ(capture.Count(), 1) << capture.Text();
        ClickOn("button_reset");
        EXPECT_TRUE(Made("move").empty());
        ClickOn("v1");
        EXPECT_EQ(game->Path(), (TIds{0, 1}));
    }
}

}  // namespace
