/*
 * Works out a graph game's rules without touching widgets: whether drawn edges cross, and where a
 * token may walk. TGraph keeps vertices and edges in lists with lookup tables that catch up on
 * demand. RefreshEdges runs SegmentsCross over the edge pairs and stores flags, which
 * VertexShouldBeCrossed and NoneCrossed merely read, so it has to run after positions change.
 * TPathRules borrows a graph and a trail: Pick searches with FindShortPath and returns a plan
 * without moving anything, while WalkBack shortens the trail's path. Forward steps are appended to
 * the path by the caller.
 */
#include "minigames/GraphRules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/core/Rounding.h"

namespace GraphRules {

std::string EdgeId(std::int32_t a, std::int32_t b)
{
    return std::to_string(std::min(a, b)) + "_" + std::to_string(std::max(a, b));
}

bool SegmentsCross(TPoint p1, TPoint p2, TPoint p3, TPoint p4, bool shared)
{
    // The products below are taken in doubles, since products of large 32-bit coordinates could
    // overflow.
    const double x1 = p1.X, y1 = p1.Y, x2 = p2.X, y2 = p2.Y;
    const double x3 = p3.X, y3 = p3.Y, x4 = p4.X, y4 = p4.Y;
    // Cramer's rule for the two lines: they meet at (nx / d, ny / d), and d is 0 when they are
    // parallel. For (0,0)-(10,10) against (0,10)-(10,0), d is 200 and nx and ny are 1000, so they
    // meet at (5, 5).
    const double d = (x2 - x1) * (y3 - y4) - (y1 - y2) * (x4 - x3);
    const double nx = (x1 * y2 - x2 * y1) * (x4 - x3) - (x3 * y4 - x4 * y3) * (x2 - x1);
    const double ny = (x3 * y4 - x4 * y3) * (y1 - y2) - (x1 * y2 - x2 * y1) * (y3 - y4);
    // The overlap of the two bounding boxes. When they lie apart, left exceeds right or top
    // exceeds bottom, and no point passes the range test.
    const double boxLeft = std::max(std::min(x1, x2), std::min(x3, x4));
    const double boxRight = std::min(std::max(x1, x2), std::max(x3, x4));
    const double boxTop = std::max(std::min(y1, y2), std::min(y3, y4));
    const double boxBottom = std::min(std::max(y1, y2), std::max(y3, y4));
    if (d != 0.0) {
        // A whole-number point can be compared exactly with the segments' ends; without rounding,
        // a quotient slightly off a common vertex would count as a crossing.
        const double px = RoundHalfEvenF(nx / d);
        const double py = RoundHalfEvenF(ny / d);
        if (px < boxLeft || px > boxRight || py < boxTop || py > boxBottom)
            return false;
        if (!shared)
            return true;
        // A common vertex is an end of both segments, so comparing with p1 and p2 is enough.
        return !((px == x1 && py == y1) || (px == x2 && py == y2));
    }
    // Parallel lines with a nonzero numerator lie side by side and have no common point.
    if (nx != 0.0 || ny != 0.0)
        return false;
    // One line: the projections must overlap on both axes, ends included.
    if (boxLeft > boxRight || boxTop > boxBottom)
        return false;
    if (!shared)
        return true;
    // A box shrunk to one point is a mere touch: (0,0)-(5,0) and (5,0)-(9,0) meet only at x = 5.
    // From (0,0), the segments to (5,0) and (9,0) overlap from 0 to 5 and do cross.
    return !(boxLeft == boxRight && boxTop == boxBottom);
}

std::int64_t TGraph::PairKey(std::int32_t a, std::int32_t b)
{
    // Ordering the ids makes (7, 3) and (3, 7) one key, with 7 in the upper half and 3 in the
    // lower. The unsigned casts keep a negative id from spreading its sign bits over the other
    // half.
    const auto low = static_cast<std::uint32_t>(std::min(a, b));
    const auto high = static_cast<std::uint32_t>(std::max(a, b));
    return static_cast<std::int64_t>((std::uint64_t{high} << 32) | low);
}

void TGraph::IndexVertices() const
{
    // A list shorter than the indexed count has lost entries, so the table is rebuilt. Only the
    // length is compared: an id changed in place, or an entry replaced at the same length, goes
    // unnoticed.
    if (m_verticesIndexed > m_vertices.size()) {
        m_vertexIndex.clear();
        m_verticesIndexed = 0;
    }
    // try_emplace leaves an existing key alone, so the first vertex with a repeated id keeps it.
    for (; m_verticesIndexed < m_vertices.size(); ++m_verticesIndexed)
        m_vertexIndex.try_emplace(m_vertices[m_verticesIndexed].Id, static_cast<std::int32_t>(m_verticesIndexed));
}

void TGraph::IndexEdges() const
{
    // The same catching up as for vertices. First and Second of an indexed edge must not be
    // changed in place, or its key goes stale.
    if (m_edgesIndexed > m_edges.size()) {
        m_edgeIndex.clear();
        m_edgesIndexed = 0;
    }
    for (; m_edgesIndexed < m_edges.size(); ++m_edgesIndexed) {
        const TEdge& e = m_edges[m_edgesIndexed];
        m_edgeIndex.try_emplace(PairKey(e.First, e.Second), static_cast<std::int32_t>(m_edgesIndexed));
    }
}

std::int32_t TGraph::GetVertexById(std::int32_t id) const
{
    IndexVertices();
    const auto found = m_vertexIndex.find(id);
    return found == m_vertexIndex.end() ? -1 : found->second;
}

std::int32_t TGraph::GetVertexByWidget(const std::string& name) const
{
    for (std::size_t i = 0; i < m_vertices.size(); ++i) {
        if (m_vertices[i].Name == name)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

std::int32_t TGraph::GetEdgeById(const std::string& id) const
{
    for (std::size_t i = 0; i < m_edges.size(); ++i) {
        if (m_edges[i].Id == id)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

std::int32_t TGraph::GetEdgeByVertice(std::int32_t a, std::int32_t b) const
{
    IndexEdges();
    const auto found = m_edgeIndex.find(PairKey(a, b));
    return found == m_edgeIndex.end() ? -1 : found->second;
}

std::int32_t TGraph::AddEdge(std::int32_t a, std::int32_t b, double cost)
{
    // The ids are not checked against the vertices here; a caller that wants only real ends has to
    // look them up first.
    if (GetEdgeByVertice(a, b) >= 0)
        return -1;
    TEdge edge;
    edge.Id = EdgeId(a, b);
    edge.First = std::min(a, b);
    edge.Second = std::max(a, b);
    edge.Cost = cost;
    m_edges.push_back(std::move(edge));
    return static_cast<std::int32_t>(m_edges.size()) - 1;
}

bool TGraph::CheckCrossing(const TEdge& e1, const TEdge& e2, bool shared) const
{
    // The order matters: the first two become p1 and p2, the ends SegmentsCross compares for a
    // shared vertex.
    const std::int32_t ids[] = {e1.First, e1.Second, e2.First, e2.Second};
    TPoint at[4];
    for (int k = 0; k < 4; ++k) {
        const std::int32_t v = GetVertexById(ids[k]);
        if (v < 0)
            return false;
        at[k] = TPoint{m_vertices[static_cast<std::size_t>(v)].X, m_vertices[static_cast<std::size_t>(v)].Y};
    }
    return SegmentsCross(at[0], at[1], at[2], at[3], shared);
}

void TGraph::RefreshEdges()
{
    for (TEdge& edge : m_edges)
        edge.Crossed = false;
    // Each pair is tested once and the result goes to both edges. The bound is written i + 1 <
    // size because size() - 1 would wrap around for an empty list.
    for (std::size_t i = 0; i + 1 < m_edges.size(); ++i) {
        // Starts from the flag that earlier rounds may have set, so a crossing with a
        // lower-numbered edge is not lost. The inner loop does not stop at the first crossing, as
        // the later edges still need their own flags.
        bool crossed = m_edges[i].Crossed;
        for (std::size_t j = i + 1; j < m_edges.size(); ++j) {
            const TEdge& a = m_edges[i];
            const TEdge& b = m_edges[j];
            const bool shared =
                a.First == b.First || a.First == b.Second || a.Second == b.First || a.Second == b.Second;
            const bool x = CheckCrossing(a, b, shared);
            crossed = crossed || x;
            m_edges[j].Crossed = m_edges[j].Crossed || x;
        }
        m_edges[i].Crossed = crossed;
    }
}

bool TGraph::VertexShouldBeCrossed(std::size_t vertex) const
{
    const TVertex& v = m_vertices[vertex];
    // Only the vertex's own list counts: an edge that just the other end lists does not mark this
    // vertex. Neighbours without an edge are passed over.
    for (const std::int32_t n : v.Neighbours) {
        const std::int32_t e = GetEdgeByVertice(v.Id, n);
        if (e >= 0 && m_edges[static_cast<std::size_t>(e)].Crossed)
            return true;
    }
    return false;
}

bool TGraph::NoneCrossed() const
{
    return std::none_of(m_edges.begin(), m_edges.end(), [](const TEdge& e) { return e.Crossed; });
}

bool TPathRules::OnPath(std::int32_t id) const
{
    return std::find(m_trail.Path.begin(), m_trail.Path.end(), id) != m_trail.Path.end();
}

std::int32_t TPathRules::FindNodeByVertex(std::int32_t id) const
{
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        if (m_nodes[i].Vertex == id)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

TIds TPathRules::FindShortPath(std::int32_t maxLength, double maxCost, std::int32_t start, std::int32_t target)
{
    // The node list doubles as the queue: from to to - 1 is the level being expanded, and new
    // nodes are appended behind it. Node 0 is the start, so a start equal to the target is never
    // reported as found and gives an empty route.
    m_nodes.clear();
    m_nodes.push_back(TNode{start, 0, 0.0, -1});
    std::int32_t level = 0;
    std::size_t from = 0;
    std::size_t to = 1;
    bool found = false;
    double leastCost = 0.0;
    while (!found && from < to && (maxLength <= 0 || level < maxLength) && (maxCost <= 0.0 || leastCost <= maxCost)) {
        ++level;
        // Every node of the level is expanded, even after the target turned up.
        for (std::size_t k = from; k < to; ++k)
            found = AddNeighbors(m_nodes[k].Vertex, target, level, static_cast<std::int32_t>(k)) || found;
        const std::size_t added = m_nodes.size();
        if (added > to) {
            // The cheapest node of the new level decides whether to go on: with a cost limit of 5,
            // levels costing 4 and 9 continue, but 6 and 9 end the search.
            leastCost = m_nodes[to].Cost;
            for (std::size_t k = to + 1; k < added; ++k)
                leastCost = std::min(leastCost, m_nodes[k].Cost);
        }
        from = to;
        to = added;
    }
    if (target == -1)
        return BuildAccessibleList(maxLength, maxCost);
    const std::int32_t node = FindNodeByVertex(target);
    if (!found || node < 0)
        return {};
    const TNode& n = m_nodes[static_cast<std::size_t>(node)];
    // The target needs its own check, because a level is opened as long as its cheapest
    // predecessor fits: with a limit of 5, a target reached at cost 9 is refused here.
    if ((maxCost > 0.0 && n.Cost > maxCost) || (maxLength > 0 && n.Depth > maxLength))
        return {};
    return BuildMoveList(node);
}

bool TPathRules::AddNeighbors(std::int32_t vertex, std::int32_t target, std::int32_t level, std::int32_t parent)
{
    const std::int32_t index = m_graph.GetVertexById(vertex);
    if (index < 0)
        return false;
    bool found = false;
    for (const std::int32_t m : m_graph.Vertices()[static_cast<std::size_t>(index)].Neighbours) {
        // A search for another target never passes the final vertex, nor, without revisiting, the path.
        if (target != m_trail.Final && (m == m_trail.Final || (!m_settings.Revisiting && OnPath(m))))
            continue;
        // A neighbour that names no vertex has no edge.
        const std::int32_t edge = m_graph.GetEdgeByVertice(vertex, m);
        if (edge < 0)
            continue;
        // The parent is addressed by index each time, since push_back below may move the nodes.
        const double cost = m_nodes[static_cast<std::size_t>(parent)].Cost + m_graph.Edges()[static_cast<std::size_t>(edge)].Cost;
        const std::int32_t node = FindNodeByVertex(m);
        bool changed = false;
        if (node < 0) {
            m_nodes.push_back(TNode{m, level, cost, parent});
            changed = true;
        } else {
            // Only a node of this same level takes a cheaper parent; the start (depth 0) never.
            TNode& n = m_nodes[static_cast<std::size_t>(node)];
            // If a vertex was reached at cost 5 and another parent of the level before offers 3,
            // it takes the 3. Its own neighbours are expanded only in the next round, so no cost
            // built on the 5 remains.
            if (n.Depth == level && n.Cost > cost) {
                n.Parent = parent;
                n.Cost = cost;
                changed = true;
            }
        }
        if (changed && m == target)
            found = true;
    }
    return found;
}

TIds TPathRules::BuildMoveList(std::int32_t node) const
{
    TIds route;
    // Parents lie on earlier levels, so the chain ends; the bound only guards it.
    for (std::size_t steps = 0; node >= 0 && steps <= m_nodes.size(); ++steps) {
        const TNode& n = m_nodes[static_cast<std::size_t>(node)];
        route.push_back(n.Vertex);
        node = n.Parent;
    }
    // The chain was collected from the target back to the start; callers expect the start first.
    std::reverse(route.begin(), route.end());
    return route;
}

TIds TPathRules::BuildAccessibleList(std::int32_t maxLength, double maxCost) const
{
    TIds list;
    for (const TNode& n : m_nodes) {
        // The start has depth 0 and cost 0, so it passes any limit and heads the list.
        if ((maxCost > 0.0 && n.Cost > maxCost) || (maxLength > 0 && n.Depth > maxLength))
            continue;
        list.push_back(n.Vertex);
    }
    return list;
}

bool TPathRules::AllVisited(const TIds& list) const
{
    for (const std::int32_t id : m_trail.MustVisit) {
        // The path and the list count together, which lets Pick ask whether a route would complete
        // the visits before it is walked.
        if (!OnPath(id) && std::find(list.begin(), list.end(), id) == list.end())
            return false;
    }
    return true;
}

TPickPlan TPathRules::Pick(const std::string& name)
{
    TPickPlan plan;
    if (m_trail.Path.empty() || name.empty())
        return plan;
    std::int32_t p = -1;
    if (name == "button_reset") {
        const std::vector<TVertex>& vertices = m_graph.Vertices();
        for (std::size_t i = 0; i < vertices.size() && p < 0; ++i) {
            if (vertices[i].IsStart && vertices[i].Id == m_trail.Start)
                p = static_cast<std::int32_t>(i);
        }
    } else {
        p = m_graph.GetVertexByWidget(name);
    }
    // The token's vertex is the path's last entry, which names no vertex only for a path without start.
    const std::int32_t token = m_trail.Path.back();
    const std::int32_t c = m_graph.GetVertexById(token);
    // A click on the token's own vertex, or on something that is no vertex, leaves the plan at
    // Nothing.
    if (p < 0 || p == c)
        return plan;
    plan.Target = p;
    const std::int32_t target = m_graph.Vertices()[static_cast<std::size_t>(p)].Id;
    const TPathSettings& s = m_settings;
    bool ok = false;
    bool back = false;
    TIds route = FindShortPath(s.MaxLength, s.MaxCost, token, target);
    if (route.empty()) {
        // Without revisiting, the search avoids path vertices for a target other than the final
        // one, so an earlier vertex ends up here and the click becomes a walk back.
        if (s.ZeroCost && !s.Revisiting) {
            back = OnPath(target);
        } else if (s.ZeroCost && s.Revisiting && m_trail.Path.size() > 1) {
            // Back freely to the latest earlier vertex of the path from which the target is in reach.
            for (std::size_t k = m_trail.Path.size() - 1; k-- > 0 && !ok;) {
                const std::int32_t via = m_trail.Path[k];
                TIds on = FindShortPath(s.MaxLength, s.MaxCost, via, target);
                if (on.empty())
                    continue;
                // A way back that would need the final vertex does not count: the token moves by edges only.
                TIds way = FindShortPath(0, 0.0, token, via);
                if (way.empty())
                    continue;
                // The second part begins with the vertex the first one ends on, so that entry is
                // skipped: 4, 3 and 3, 7 join to 4, 3, 7.
                way.insert(way.end(), on.begin() + 1, on.end());
                route = std::move(way);
                ok = true;
            }
        }
    } else if (target == m_trail.Final) {
        if (!s.VisitEvery || AllVisited(route))
            ok = true;
        else if (!s.Revisiting && OnPath(target))
            back = true;
    } else if (!s.Revisiting && OnPath(target)) {
        back = true;
    } else {
        ok = true;
    }
    if (ok) {
        plan.Kind = TPickKind::Forward;
        plan.Route = std::move(route);
    } else {
        plan.Kind = back ? TPickKind::Back : TPickKind::Wrong;
    }
    return plan;
}

TIds TPathRules::WalkBack(std::int32_t id)
{
    TIds left;
    TIds& path = m_trail.Path;
    // At most as many steps as the path has; a step that cannot be taken ends the walk.
    for (std::size_t steps = path.size(); steps > 0 && path.size() > 1 && path.back() != id; --steps) {
        const std::int32_t v = m_graph.GetVertexById(path.back());
        if (v >= 0 && m_graph.Vertices()[static_cast<std::size_t>(v)].IsStart)
            break;
        left.push_back(path.back());
        path.pop_back();
    }
    return left;
}

bool TPathRules::Won() const
{
    if (m_trail.Path.empty())
        return false;
    const std::int32_t v = m_graph.GetVertexById(m_trail.Path.back());
    return v >= 0 && m_graph.Vertices()[static_cast<std::size_t>(v)].IsFinal && AllVisited(m_trail.Path);
}

double StepAngle(TPoint from, TPoint to, double last)
{
    const double dx = static_cast<double>(to.X) - from.X;
    const double dy = static_cast<double>(to.Y) - from.Y;
    const double length = std::sqrt(dx * dx + dy * dy);
    double angle = 0.0;
    if (length > 0.0) {
        // Rounding can push the ratio just past 1, where acos gives not-a-number; the clamp
        // prevents that. acos yields 0 to 180, and the sign comes from dy, which grows down the
        // screen: a step straight down is -90.
        angle = std::acos(std::clamp(dx / length, -1.0, 1.0)) * 180.0 / std::numbers::pi;
        if (dy > 0.0)
            angle = -angle;
    }
    // A last angle that is not finite would spoil the unwrapping below, so the plain direction is
    // returned.
    if (!std::isfinite(last))
        return angle;
    // Whole turns toward the last angle, so a turn from it goes the short way (most of them at once).
    angle += 360.0 * std::trunc((last - angle) / 360.0);
    // From a last angle of 350 to a direction of 10, the step is +360 and the result 370, a turn
    // of 20 instead of 340. The strict comparison in the loop keeps the current angle on a tie.
    const double step = std::fabs(last - (angle - 360.0)) > std::fabs(last - (angle + 360.0)) ? 360.0 : -360.0;
    while (std::fabs(last - (angle + step)) < std::fabs(last - angle))
        angle += step;
    return angle;
}

}  // namespace GraphRules
