/*
 * Plays the graph game on screen in two kinds: dragging vertices until no edges cross, or walking
 * a token from vertex to vertex. DoLoad fills the graph, the vertex widgets and the trail, and
 * Init draws the edges of the dragging kind. Mouse messages then start and end a drag, which
 * Update carries on, or go to Pick, which asks GraphRules for a plan and turns it into queued
 * animations. The first entry of m_trail.Path has two roles: the held vertex in a drag, the
 * beginning of the walk for the token. Both kinds end in Check, which declares the win.
 */
#include "minigames/GraphWidget.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/InputCodes.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/RepeatedWarnings.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "minigames/MiniGameKit.h"
#include "widgets/motion/CurveWidget.h"

using EngineGeneralClasses::GetBoolAttr;
using EngineGeneralClasses::GetIntAttr;
using EngineGeneralClasses::GetStrAttr;

// The neighbour limits default to the path limits read just before them, so they have to stay
// behind those entries: a max_path_length of 3 without a neighbor_path_length gives 3 for both.
const TWidgetAttributes& TGraphWidget::AttributeList()
{
    using W = TGraphWidget;
    // Loaded only, in this order; the vertices are read by DoLoad after them.
    static const TWidgetAttributes list(&TMiniGameWidget::AttributeList(), {
        TAttribute<W, std::string>("mode").Field(&W::m_mode).Default("pathfinding"),
        TAttribute<W, bool>("zero_cost").Field(&W::m_zeroCost).Default(false),
        TAttribute<W, std::int32_t>("max_path_length").Field(&W::m_maxPathLength).Default(0),
        TAttribute<W, double>("max_path_cost").Field(&W::m_maxPathCost).Default(0.0),
        TAttribute<W, std::int32_t>("neighbor_path_length")
            .Field(&W::m_neighborPathLength)
            .LoadDefault([](W& w, const IHierStoragePtr&) { return w.m_maxPathLength; }),
        TAttribute<W, double>("neighbor_path_cost")
            .Field(&W::m_neighborPathCost)
            .LoadDefault([](W& w, const IHierStoragePtr&) { return w.m_maxPathCost; }),
        TAttribute<W, bool>("revisiting").Field(&W::m_revisiting).Default(true),
        TAttribute<W, bool>("visit_every").Field(&W::m_visitEvery).Default(false),
        TAttribute<W, std::string>("crossed_edge_color").Field(&W::m_crossedColor).Default("$FFFF0000"),
        TAttribute<W, std::string>("uncrossed_edge_color").Field(&W::m_uncrossedColor).Default("$FFFFFFFF"),
        TStoredEntry<W>{"area_left",
                        [](W& w, const IHierStoragePtr& s) {
                            // One entry fills the whole area; a side that is not given becomes 0.
                            w.m_area.Left = GetIntAttr(s, "area_left", 0);
                            w.m_area.Top = GetIntAttr(s, "area_top", 0);
                            w.m_area.Width = GetIntAttr(s, "area_width", 0);
                            w.m_area.Height = GetIntAttr(s, "area_height", 0);
                        },
                        nullptr},
        TAttribute<W, std::int32_t>("delta_limit").Field(&W::m_deltaLimit).Default(500),
        TAttribute<W, bool>("shuffle").Field(&W::m_shuffle).Default(true),
    });
    return list;
}

void TGraphWidget::DoLoad(const IHierStoragePtr& storage)
{
    TMiniGameWidget::DoLoad(storage);
    if (!storage)
        return;
    // Everything from a former load goes first. The graph and the widget list are cleared together
    // because an index into one is used for the other.
    m_graph = GraphRules::TGraph();
    m_vertexWidgets.clear();
    m_trail = GraphRules::TTrail();
    m_lastAngle = 0.0;
    // The attributes come before the vertices: LoadVertice reads m_visitEvery, and LoadEdge asks
    // for the kind of game.
    AttributeList().Load(*this, storage);
    m_dragging = false;
    m_moving = false;
    m_grabX = 0;
    m_grabY = 0;
    // Only the first "vertice" element is read.
    if (storage->GetElementCount("vertice") > 0)
        LoadVertice(storage->GetElement("vertice", 0));
    if (m_graph.Vertices().empty())
        Diagnostics::Warning("graph '" + GetFullName() +
                             "': no \"vertex\" in a \"vertice\" element; the game takes no input");
    // The token's kind never scatters: its moves are steps along the edges.
    if (m_shuffle && Ravel())
        Shuffle();
    if (m_mode == "pathfinding" && !m_graph.Vertices().empty() && m_trail.Start < 0) {
        // front() is allowed here: LoadVertice gives the path one entry before it adds any vertex.
        const bool standing = m_graph.GetVertexById(m_trail.Path.front()) >= 0;
        Diagnostics::Warning("graph '" + GetFullName() + "': no vertex is marked \"is_original\"; the token starts " +
                             (standing ? "on the vertex with the id 0" : "on no vertex (no vertex has the id 0) and cannot move"));
    }
    SetActive(true);
}

// Works in two passes, vertices first and edges second, so that a vertex may list neighbours that
// come after it.
void TGraphWidget::LoadVertice(const IHierStoragePtr& element)
{
    std::int32_t count = element ? element->GetElementCount("vertex") : 0;
    if (count <= 0)
        return;
    const std::string game = GetFullName();
    if (count > GraphMaxVertices) {
        Diagnostics::Warning("graph '" + game + "': " + std::to_string(count) + " vertices, more than a screen shows; only the first " +
                             std::to_string(GraphMaxVertices) + " are used");
        count = GraphMaxVertices;
    }
    // The path holds one entry from here on, which MDown and StepToken rely on. Its 0 matches the
    // first vertex when that has no id of its own, since ids default to the position.
    m_trail.Path.assign(1, 0);
    std::vector<std::vector<TNeighbourEntry>> neighbours;
    Diagnostics::TRepeatedWarnings strays("graph '" + game + "': vertices that name no child");
    for (std::int32_t i = 0; i < count; ++i) {
        const IHierStoragePtr e = element->GetElement("vertex", i);
        GraphRules::TVertex vertex;
        vertex.Id = GetIntAttr(e, "id", i);
        vertex.Name = GetStrAttr(e, "name", "");
        // An empty path would name the game itself.
        IWidgetPtr widget = vertex.Name.empty() ? nullptr : GetWidget(vertex.Name);
        if (widget) {
            vertex.X = TruncSaturate32(widget->GetAnchorLeft());
            vertex.Y = TruncSaturate32(widget->GetAnchorTop());
        } else {
            strays.Warning("graph '" + game + "': vertex " + std::to_string(i) + " names the widget \"" + vertex.Name +
                           "\", which is no child; it stays at (0, 0) and moves nothing");
        }
        vertex.IsStart = GetBoolAttr(e, "is_original", false);
        vertex.IsFinal = GetBoolAttr(e, "is_final", false);
        vertex.VisitIt = GetBoolAttr(e, "visit_it", false);
        // With several vertices marked, the last one read becomes the start, and likewise for the
        // final vertex.
        if (vertex.IsStart) {
            m_trail.Start = vertex.Id;
            m_trail.Path[0] = vertex.Id;
        }
        if (vertex.IsFinal)
            m_trail.Final = vertex.Id;
        // With visit_every on, each vertex joins the list; otherwise only those marked "visit_it"
        // do.
        if (vertex.VisitIt || m_visitEvery)
            m_trail.MustVisit.push_back(vertex.Id);
        m_graph.Vertices().push_back(std::move(vertex));
        // The widget is added even when it is null, so that both lists keep the same indices.
        m_vertexWidgets.push_back(std::move(widget));
        neighbours.emplace_back();
        // On an unreadable neighbour the reading stops, but this vertex is already in the graph
        // and keeps the neighbours parsed before the bad piece.
        if (!ParseNeighbors(i, GetStrAttr(e, "neighbors", ""), neighbours.back()))
            break;
    }
    // Edges once every id is known: an id that names no vertex makes none.
    Diagnostics::TRepeatedWarnings unknown("graph '" + game + "': neighbours that are no vertex");
    bool bounded = false;
    for (std::size_t i = 0; i < neighbours.size(); ++i) {
        // The reference stays valid throughout the loop, as this pass appends edges but no
        // vertices.
        GraphRules::TVertex& vertex = m_graph.Vertices()[i];
        for (const TNeighbourEntry& entry : neighbours[i]) {
            // Unknown ids stay in the list as well; the route search and the crossing test pass
            // over a neighbour without an edge.
            vertex.Neighbours.push_back(entry.Id);
            if (m_graph.GetVertexById(entry.Id) < 0) {
                unknown.Warning("graph '" + game + "': vertex " + std::to_string(vertex.Id) + " lists the neighbour " +
                                std::to_string(entry.Id) + ", which is no vertex; no edge is made");
                continue;
            }
            // At the limit, a pair that already has its edge is let through, and LoadEdge then
            // adds nothing. So the warning appears only when a new edge is really dropped.
            if (m_graph.Edges().size() >= GraphMaxEdges && m_graph.GetEdgeByVertice(vertex.Id, entry.Id) < 0) {
                if (!std::exchange(bounded, true))
                    Diagnostics::Warning("graph '" + game + "': more than " + std::to_string(GraphMaxEdges) +
                                         " edges, more than a screen shows; the edges after those are not made");
                continue;
            }
            LoadEdge(vertex.Id, entry.Id, entry.Cost);
        }
    }
}

// Splits text such as "3;5:2.5" into the neighbour 3 at the default cost and the neighbour 5 at
// cost 2.5. False means a piece had no readable id; the entries before it remain in the list. An
// unreadable cost only warns and keeps the default.
bool TGraphWidget::ParseNeighbors(std::int32_t index, const std::string& text, std::vector<TNeighbourEntry>& entries)
{
    if (text.empty())
        return true;
    for (const std::string& piece : ParseStringToArray(text, ';')) {
        const TStrArray parts = ParseStringToArray(piece, ':');
        const std::optional<std::int32_t> id = MiniGameKit::ParseInteger(parts[0]);
        if (!id) {
            Diagnostics::Warning("graph '" + GetFullName() + "': vertex " + std::to_string(index) +
                                 " \"neighbors\" = \"" + text + "\": \"" + piece +
                                 "\" is no vertex id; the vertices from here on are left out");
            return false;
        }
        TNeighbourEntry entry;
        entry.Id = *id;
        if (parts.size() > 1) {
            if (const std::optional<double> cost = MiniGameKit::ParseDecimal(parts[1])) {
                entry.Cost = *cost;
            } else {
                Diagnostics::Warning("graph '" + GetFullName() + "': vertex " + std::to_string(index) +
                                     " \"neighbors\" = \"" + text + "\": the cost of \"" + piece +
                                     "\" is no number; it costs 1");
            }
        }
        entries.push_back(entry);
    }
    return true;
}

void TGraphWidget::LoadEdge(std::int32_t a, std::int32_t b, double cost)
{
    const std::int32_t index = m_graph.AddEdge(a, b, cost);
    // An edge that existed already has its curve, so the second mention of a pair, from the other
    // end, makes no further one. The token's kind has no curves at all.
    if (index < 0 || !Ravel())
        return;
    // The game has no owner yet: only its own factories can make the curve.
    IParamCollectionPtr params = NewParams();
    params->Replace("id", TVariant(m_graph.Edges()[static_cast<std::size_t>(index)].Id));
    if (IWidgetPtr widget = CreateWidget("graph_edge", params)) {
        // The curve is found again by this name. If no widget could be made, the name stays empty
        // and the edge still counts in the rules but is not drawn.
        m_graph.Edges()[static_cast<std::size_t>(index)].WidgetName = widget->GetName();
        m_widgets->Add(widget);
    }
}

// Names the templates that the chosen mode depends on. Others played here, such as "pick" or
// "drag_animation", are not listed; PlayTemplate simply skips one that yields no widget.
TStrArray TGraphWidget::NeededTemplates() const
{
    TStrArray names = TMiniGameWidget::NeededTemplates();
    if (m_mode == "ravel") {
        names.push_back("graph_edge");
    } else if (m_mode == "pathfinding") {
        // The token is drawn only by its steps forward and back.
        names.push_back("move_animation");
        names.push_back("unmove_animation");
    }
    return names;
}

void TGraphWidget::Init(const IWidgetOwnerPtr& owner)
{
    TMiniGameWidget::Init(owner);
    // The timer starts at the limit, so the first update with a positive dt already exceeds it and
    // a first drag is reported without waiting.
    m_dragTimer = m_deltaLimit;
    if (!Ravel())
        return;
    // The flags have to be computed before the loop, since RecolorEdge only reads them. The
    // positions are final by now, including those from Shuffle.
    RefreshCrossTable();
    const std::vector<GraphRules::TEdge>& edges = m_graph.Edges();
    for (std::size_t i = 0; i < edges.size(); ++i) {
        RedrawEdge(edges[i].First, edges[i].Second);
        RecolorEdge(static_cast<std::int32_t>(i));
    }
}

// Drops the widgets and the graph together. The trail is kept, but its ids find no vertex in an
// empty graph, so later updates and clicks do nothing.
void TGraphWidget::Done()
{
    TMiniGameWidget::Done();
    m_vertexWidgets.clear();
    m_graph = GraphRules::TGraph();
    m_dragging = false;
    m_moving = false;
}

void TGraphWidget::Update(std::int32_t dt)
{
    TMiniGameWidget::Update(dt);
    const TPoint cursor = CursorPos();
    // The grab offset keeps the vertex at the distance from the cursor it had when picked up.
    const std::int32_t tx = AddSaturate32(cursor.X, m_grabX);
    const std::int32_t ty = AddSaturate32(cursor.Y, m_grabY);
    // Runs outside drags too, so a new drag can be reported at once after a long enough pause.
    m_dragTimer += dt;
    if (!Ravel() || !m_dragging)
        return;
    // Limits the vertex's anchor to the area, borders included. An area of width 0 holds it on the
    // left border.
    const std::int32_t x = std::min(std::max(m_area.Left, tx), AddSaturate32(m_area.Left, m_area.Width));
    const std::int32_t y = std::min(std::max(m_area.Top, ty), AddSaturate32(m_area.Top, m_area.Height));
    // The cursor left the area: the vertex is dropped at the edge, and the drop tests the layout there.
    const bool dropped = x != tx || y != ty;
    if (dropped)
        m_dragging = false;
    const std::int32_t index = m_trail.Path.empty() ? -1 : m_graph.GetVertexById(m_trail.Path[0]);
    if (index >= 0) {
        const GraphRules::TVertex& v = m_graph.Vertices()[static_cast<std::size_t>(index)];
        // Compares with the position of the last update, so it has to be taken before Move
        // overwrites it. After a drop it is false.
        const bool moved = m_dragging && (v.X != x || v.Y != y);
        // A change between moving and resting is reported only if more than m_deltaLimit has
        // passed since the last report: at 500, a hand that halts for 100 and goes on causes no
        // animation.
        if (moved != m_moving && m_dragTimer > m_deltaLimit) {
            // Drag comes before the reset because it passes the timer's value on to the animation.
            Drag(index, moved);
            m_dragTimer = 0.0;
            m_moving = moved;
        }
        Move(index, x, y);
        // Has to follow Move, which stores the new position, and precede the recolouring, which
        // reads the flags.
        RefreshCrossTable();
        const GraphRules::TVertex& held = m_graph.Vertices()[static_cast<std::size_t>(index)];
        for (const std::int32_t n : held.Neighbours)
            RedrawEdge(held.Id, n);
        // All edges are recoloured, not just the held vertex's own: an edge elsewhere may have
        // been crossed by one of those and now be free.
        for (std::size_t i = 0; i < m_graph.Edges().size(); ++i)
            RecolorEdge(static_cast<std::int32_t>(i));
    }
    if (dropped)
        MUp();
}

bool TGraphWidget::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    // The base class handles the message first, and its result is returned unchanged whatever the
    // game does with the click.
    const bool result = TMiniGameWidget::ProcessMouse(message, point, buttons);
    if (!GetActive() || m_graph.Vertices().empty())
        return result;
    if (Ravel()) {
        if (message == MM_LeftDown && GetPickedWidget())
            MDown();
        else if (message == MM_LeftUp)
            MUp();
    } else if (m_mode == "pathfinding" && message == MM_LeftUp && !IsAnimate()) {
        // A click while the queue plays is dropped, not kept for later.
        Pick(PickedWidgetName());
    }
    return result;
}

// The caller has made sure that a widget is picked; it is used here without a test.
void TGraphWidget::MDown()
{
    // Only a vertex is picked up: an edge curve or a decoration starts no drag.
    const std::int32_t index = m_graph.GetVertexByWidget(GetPickedWidget()->GetName());
    // A vertex that names no child has no widget to move and cannot be held.
    if (index < 0 || !VertexWidget(index))
        return;
    const IWidgetPtr& widget = m_vertexWidgets[static_cast<std::size_t>(index)];
    const TPoint cursor = CursorPos();
    m_dragging = true;
    // With the anchor at 100 and the cursor at 93 the offset is 7, so a cursor at 120 later puts
    // the vertex at 127.
    m_grabX = RoundHalfEven32(widget->GetAnchorLeft() - cursor.X);
    m_grabY = RoundHalfEven32(widget->GetAnchorTop() - cursor.Y);
    // Update and MUp find the held vertex through this entry.
    m_trail.Path[0] = m_graph.Vertices()[static_cast<std::size_t>(index)].Id;
    PlayTemplate("pick", NewParams());
}

// Ends a drag, either on release or from Update at the border. Resting is reported here regardless
// of the timer, so an animation started by a drag gets its end even after a short one. Check runs
// last and relies on the flags of the latest RefreshCrossTable.
void TGraphWidget::MUp()
{
    m_dragging = false;
    m_moving = false;
    const std::int32_t index = m_trail.Path.empty() ? -1 : m_graph.GetVertexById(m_trail.Path[0]);
    if (index >= 0)
        Drag(index, false);
    PlayTemplate("unpick", NewParams());
    Check();
}

// Reports that a vertex began to move (state true) or came to rest (false), at its stored
// position.
void TGraphWidget::Drag(std::int32_t index, bool state)
{
    const GraphRules::TVertex& v = m_graph.Vertices()[static_cast<std::size_t>(index)];
    IParamCollectionPtr params = NewParams();
    params->Replace("name", TVariant(v.Name));
    params->Replace("toID", TVariant(v.Id));
    params->Replace("x2", TVariant(v.X));
    params->Replace("y2", TVariant(v.Y));
    params->Replace("state", TVariant(state));
    // This "angle" is no direction but the time counted since the last report.
    params->Replace("angle", TVariant(m_dragTimer));
    PlayTemplate("drag_animation", params);
}

// Places the vertices at random inside the area. The crossing flags are not touched here; Init
// computes them afterwards.
void TGraphWidget::Shuffle()
{
    for (std::size_t i = 0; i < m_graph.Vertices().size(); ++i) {
        const std::int32_t dy = MiniGameKit::RandomBelow(m_area.Height);
        const std::int32_t dx = MiniGameKit::RandomBelow(m_area.Width);
        Move(static_cast<std::int32_t>(i), AddSaturate32(m_area.Left, dx), AddSaturate32(m_area.Top, dy));
    }
}

// Moves a vertex to (x, y) when dragging or shuffling. In the token's kind it moves the token to
// that vertex instead, and x and y are ignored.
void TGraphWidget::Move(std::int32_t index, std::int32_t x, std::int32_t y)
{
    if (!Ravel()) {
        StepToken(index);
        return;
    }
    // Without a widget the stored position is left alone too, so the crossing test agrees with
    // what is on screen.
    const IWidgetPtr widget = VertexWidget(index);
    if (!widget)
        return;
    GraphRules::TVertex& v = m_graph.Vertices()[static_cast<std::size_t>(index)];
    v.X = x;
    v.Y = y;
    widget->SetAnchorLeft(x);
    widget->SetAnchorTop(y);
    IParamCollectionPtr params = NewParams();
    params->Replace("name", TVariant(v.Name));
    params->Replace("toID", TVariant(v.Id));
    params->Replace("x2", TVariant(x));
    params->Replace("y2", TVariant(y));
    params->Replace("link", TVariant(v.Name));
    PlayTemplate("move_animation", params);
}

void TGraphWidget::RefreshCrossTable()
{
    // The edges go first, as a vertex's state is derived from their flags.
    m_graph.RefreshEdges();
    for (std::size_t i = 0; i < m_graph.Vertices().size(); ++i) {
        const bool state = m_graph.VertexShouldBeCrossed(i);
        // Only a change plays the animation; otherwise each update of a drag would queue one for
        // every vertex.
        if (state != m_graph.Vertices()[i].Crossed)
            ChangeVertexState(static_cast<std::int32_t>(i), state);
    }
}

void TGraphWidget::ChangeVertexState(std::int32_t index, bool state)
{
    GraphRules::TVertex& v = m_graph.Vertices()[static_cast<std::size_t>(index)];
    v.Crossed = state;
    IParamCollectionPtr params = NewParams();
    params->Replace("name", TVariant(v.Name));
    params->Replace("state", TVariant(state));
    params->Replace("link", TVariant(v.Name));
    PlayTemplate("state_animation", params);
}

// Moves an edge's curve to the present positions of its two vertices; the order of a and b does
// not matter.
void TGraphWidget::RedrawEdge(std::int32_t a, std::int32_t b)
{
    const std::int32_t index = m_graph.GetEdgeByVertice(a, b);
    // An unknown pair gives -1, for which EdgeWidget returns null, so past the next test the index
    // is valid.
    ICurveWidgetPtr curve = Supports<ICurveWidget>(EdgeWidget(index));
    if (!curve)
        return;
    const GraphRules::TEdge& edge = m_graph.Edges()[static_cast<std::size_t>(index)];
    const std::int32_t first = m_graph.GetVertexById(edge.First);
    const std::int32_t second = m_graph.GetVertexById(edge.Second);
    if (first < 0 || second < 0)
        return;
    const GraphRules::TVertex& p = m_graph.Vertices()[static_cast<std::size_t>(first)];
    const GraphRules::TVertex& q = m_graph.Vertices()[static_cast<std::size_t>(second)];
    if (IPathFunctionPtr path = curve->GetPathFunction()) {
        // The first point belongs to the smaller id, because AddEdge stores the ends in that
        // order.
        path->SetNamedParamValue("x1", static_cast<float>(p.X));
        path->SetNamedParamValue("y1", static_cast<float>(p.Y));
        path->SetNamedParamValue("x2", static_cast<float>(q.X));
        path->SetNamedParamValue("y2", static_cast<float>(q.Y));
    }
    // The curve is notified once all four coordinates are in place, so it does not pick up a
    // half-moved edge.
    curve->PathFunctionUpdated();
    curve->Refresh();
}

// Colours by the stored flag, so the crossing table has to be up to date before the call.
void TGraphWidget::RecolorEdge(std::int32_t index)
{
    ICurveWidgetPtr curve = Supports<ICurveWidget>(EdgeWidget(index));
    if (!curve)
        return;
    const bool crossed = m_graph.Edges()[static_cast<std::size_t>(index)].Crossed;
    curve->SetPropertyValue("fillcolor", TVariant(crossed ? m_crossedColor : m_uncrossedColor));
    curve->PathFunctionUpdated();
    curve->Refresh();
}

void TGraphWidget::Check()
{
    // The conditional covers the whole rest of the expression: dragging wins when no edge is
    // crossed, the token when its rules say so, and any other mode cannot win.
    if (Ravel() ? m_graph.NoneCrossed() : m_mode == "pathfinding" && PathRules().Won())
        Win(nullptr);
}

// Copies the loaded limits into m_settings and returns an object that refers to this widget's
// graph, trail and settings. It must not outlive the widget, and its WalkBack changes m_trail
// directly.
GraphRules::TPathRules TGraphWidget::PathRules()
{
    m_settings.MaxLength = m_maxPathLength;
    m_settings.MaxCost = m_maxPathCost;
    m_settings.NeighborLength = m_neighborPathLength;
    m_settings.NeighborCost = m_neighborPathCost;
    m_settings.Revisiting = m_revisiting;
    m_settings.VisitEvery = m_visitEvery;
    m_settings.ZeroCost = m_zeroCost;
    return GraphRules::TPathRules(m_graph, m_trail, m_settings);
}

void TGraphWidget::Pick(const std::string& name)
{
    if (m_graph.Vertices().empty())
        return;
    // The plan is complete before anything moves, so the steps below cannot influence the
    // decision.
    const GraphRules::TPickPlan plan = PathRules().Pick(name);
    switch (plan.Kind) {
    case GraphRules::TPickKind::Nothing:
        return;
    case GraphRules::TPickKind::Wrong:
        Wrong(plan.Target);
        return;
    case GraphRules::TPickKind::Back: {
        // The path is already shortened when the animations are made, so each is given both of its
        // vertices. Going back to 1 on the path 1, 4, 6 returns 6, 4 and plays 6 to 4, then 4 to
        // 1.
        const GraphRules::TIds left = PathRules().WalkBack(m_graph.Vertices()[static_cast<std::size_t>(plan.Target)].Id);
        for (std::size_t i = 0; i < left.size(); ++i)
            Unmove(left[i], i + 1 < left.size() ? left[i + 1] : m_trail.Path.back());
        return;
    }
    case GraphRules::TPickKind::Forward:
        // Entry 0 is the vertex the token stands on, so the steps begin at 1.
        for (std::size_t i = 1; i < plan.Route.size(); ++i) {
            const std::int32_t index = m_graph.GetVertexById(plan.Route[i]);
            if (index < 0)
                continue;
            Move(index, 0, 0);
            // Depends on the vertex's own mark: visit_every alone plays no visit animation.
            if (m_graph.Vertices()[static_cast<std::size_t>(index)].VisitIt)
                Visit(index);
        }
        // The win is tested once, after the whole route, so passing over the final vertex on the
        // way does not end the game.
        Check();
        return;
    }
}

// A step's animation parameters, from `u` to `v` (named after `v`), with the last step's angle.
IParamCollectionPtr TGraphWidget::StepParams(const GraphRules::TVertex& u, const GraphRules::TVertex& v)
{
    IParamCollectionPtr params = NewParams();
    params->Replace("name", TVariant(v.Name));
    params->Replace("fromID", TVariant(u.Id));
    params->Replace("toID", TVariant(v.Id));
    params->Replace("x1", TVariant(u.X));
    params->Replace("y1", TVariant(u.Y));
    params->Replace("x2", TVariant(v.X));
    params->Replace("y2", TVariant(v.Y));
    // The angle is taken from m_lastAngle, so a caller has to compute the step's angle before
    // building the parameters.
    params->Replace("angle", TVariant(m_lastAngle));
    params->Replace("link", TVariant(v.Name));
    return params;
}

void TGraphWidget::StepToken(std::int32_t index)
{
    const GraphRules::TVertex& v = m_graph.Vertices()[static_cast<std::size_t>(index)];
    // The new vertex is appended first, which makes the second to last entry the one the token
    // comes from. This needs a path that was not empty.
    m_trail.Path.push_back(v.Id);
    // From the vertex before; a path whose entry names no vertex steps from the target itself.
    std::int32_t from = m_graph.GetVertexById(m_trail.Path[m_trail.Path.size() - 2]);
    if (from < 0)
        from = index;
    const GraphRules::TVertex& u = m_graph.Vertices()[static_cast<std::size_t>(from)];
    // Each angle is unwrapped from the one before, so a token turning through several steps takes
    // the short way every time.
    m_lastAngle = GraphRules::StepAngle(TPoint{u.X, u.Y}, TPoint{v.X, v.Y}, m_lastAngle);
    const IWidgetPtr move = MakeTemplate("move_animation", StepParams(u, v));
    // The neighbours are attached to the move before it enters the queue. The call is made even if
    // no move widget exists.
    NeighborsSelect(index, move);
    if (move) {
        m_widgets->Add(move);
        PushAnim(move);
    }
}

void TGraphWidget::NeighborsSelect(std::int32_t index, const IWidgetPtr& move)
{
    const GraphRules::TVertex& v = m_graph.Vertices()[static_cast<std::size_t>(index)];
    // The target -1 asks for all vertices in reach under the neighbour limits instead of a route.
    // The list begins with the token's own vertex, which therefore gets an animation as well.
    const GraphRules::TIds reach = PathRules().FindShortPath(m_neighborPathLength, m_neighborPathCost, v.Id, -1);
    for (const std::int32_t id : reach) {
        const std::int32_t n = m_graph.GetVertexById(id);
        if (n < 0)
            continue;
        const GraphRules::TVertex& u = m_graph.Vertices()[static_cast<std::size_t>(n)];
        IParamCollectionPtr params = NewParams();
        params->Replace("name", TVariant(u.Name));
        params->Replace("fromID", TVariant(v.Id));
        params->Replace("toID", TVariant(u.Id));
        params->Replace("x2", TVariant(u.X));
        params->Replace("y2", TVariant(u.Y));
        params->Replace("link", TVariant(u.Name));
        if (IWidgetPtr widget = MakeTemplate("neighbor_animation", params)) {
            m_widgets->Add(widget);
            // Each from the move itself: they all start when it ends.
            IWidgetPtr last = move;
            PushAnimDestination(widget, last);
        }
    }
}

// Plays one step back, from the vertex left to the one before it. The path is not changed here;
// WalkBack has already done that.
void TGraphWidget::Unmove(std::int32_t left, std::int32_t to)
{
    const std::int32_t vi = m_graph.GetVertexById(left);
    const std::int32_t ui = m_graph.GetVertexById(to);
    if (vi < 0 || ui < 0)
        return;
    const GraphRules::TVertex& v = m_graph.Vertices()[static_cast<std::size_t>(vi)];
    const GraphRules::TVertex& u = m_graph.Vertices()[static_cast<std::size_t>(ui)];
    m_lastAngle = GraphRules::StepAngle(TPoint{v.X, v.Y}, TPoint{u.X, u.Y}, m_lastAngle);
    // The angle follows the way back, but the parameters keep the order of the forward step:
    // "fromID" is the vertex returned to, and "toID" and "name" belong to the one being left.
    PlayTemplate("unmove_animation", StepParams(u, v));
}

void TGraphWidget::Visit(std::int32_t index)
{
    const GraphRules::TVertex& v = m_graph.Vertices()[static_cast<std::size_t>(index)];
    IParamCollectionPtr params = NewParams();
    params->Replace("name", TVariant(v.Name));
    params->Replace("toID", TVariant(v.Id));
    params->Replace("x2", TVariant(v.X));
    params->Replace("y2", TVariant(v.Y));
    PlayTemplate("visit_animation", params);
}

void TGraphWidget::Wrong(std::int32_t index)
{
    const GraphRules::TVertex& p = m_graph.Vertices()[static_cast<std::size_t>(index)];
    IParamCollectionPtr params = NewParams();
    params->Replace("name", TVariant(p.Name));
    // A refused click reports the token's vertex as its origin, or 0 if the path is empty.
    params->Replace("fromID", TVariant(m_trail.Path.empty() ? 0 : m_trail.Path.back()));
    params->Replace("toID", TVariant(p.Id));
    params->Replace("link", TVariant(p.Name));
    PlayTemplate("wrong_animation", params);
}

// Writes an "id" into the caller's collection, so each call should be given parameters made for
// it. The result may be null and has to be tested.
IWidgetPtr TGraphWidget::MakeTemplate(const std::string& name, const IParamCollectionPtr& params)
{
    params->Replace("id", TVariant(std::to_string(GetSuf_ID())));
    return CreateWidget(name, params);
}

// Makes the widget, adds it to the children and queues its animation. If no widget comes of it,
// nothing is queued and the game goes on.
void TGraphWidget::PlayTemplate(const std::string& name, const IParamCollectionPtr& params)
{
    if (IWidgetPtr widget = MakeTemplate(name, params)) {
        m_widgets->Add(widget);
        PushAnim(widget);
    }
}

TPoint TGraphWidget::CursorPos() const
{
    IWidgetOwnerPtr owner = Owner();
    // Without an owner the cursor counts as (0, 0).
    return owner ? owner->GetCursorPos() : TPoint{};
}

// Null stands both for an index out of range, such as the -1 of a failed lookup, and for a vertex
// that names no child.
IWidgetPtr TGraphWidget::VertexWidget(std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_vertexWidgets.size())
        return nullptr;
    return m_vertexWidgets[static_cast<std::size_t>(index)];
}

IWidgetPtr TGraphWidget::EdgeWidget(std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_graph.Edges().size())
        return nullptr;
    const std::string& name = m_graph.Edges()[static_cast<std::size_t>(index)].WidgetName;
    // An edge without a curve has an empty name, as all edges of the token's kind do.
    return name.empty() ? nullptr : m_widgets->GetItemsK(name);
}
