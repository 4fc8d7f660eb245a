#include "minigames/GraphRules.h"

#include <algorithm>

#include "foundation/core/Rounding.h"

namespace GraphRules {

std::string EdgeId(std::int32_t a, std::int32_t b)
{
    return std::to_string(std::min(a, b)) + "_" + std::to_string(std::max(a, b));
}

bool SegmentsCross(TPoint p1, TPoint p2, TPoint p3, TPoint p4, bool shared)
{
    const double x1 = p1.X, y1 = p1.Y, x2 = p2.X, y2 = p2.Y;
    const double x3 = p3.X, y3 = p3.Y, x4 = p4.X, y4 = p4.Y;
    const double d = (x2 - x1) * (y3 - y4) - (y1 - y2) * (x4 - x3);
    const double nx = (x1 * y2 - x2 * y1) * (x4 - x3) - (x3 * y4 - x4 * y3) * (x2 - x1);
    const double ny = (x3 * y4 - x4 * y3) * (y1 - y2) - (x1 * y2 - x2 * y1) * (y3 - y4);
    const double boxLeft = std::max(std::min(x1, x2), std::min(x3, x4));
    const double boxRight = std::min(std::max(x1, x2), std::max(x3, x4));
    const double boxTop = std::max(std::min(y1, y2), std::min(y3, y4));
    const double boxBottom = std::min(std::max(y1, y2), std::max(y3, y4));
    if (d != 0.0) {
        const double px = RoundHalfEvenF(nx / d);
        const double py = RoundHalfEvenF(ny / d);
        if (px < boxLeft || px > boxRight || py < boxTop || py > boxBottom)
            return false;
        if (!shared)
            return true;
        return !((px == x1 && py == y1) || (px == x2 && py == y2));
    }
    if (nx != 0.0 || ny != 0.0)
        return false;
    // One line: the projections must overlap on both axes, ends included.
    if (boxLeft > boxRight || boxTop > boxBottom)
        return false;
    if (!shared)
        return true;
    return !(boxLeft == boxRight && boxTop == boxBottom);
}

std::int32_t TGraph::GetVertexById(std::int32_t id) const
{
    for (std::size_t i = 0; i < m_vertices.size(); ++i) {
        if (m_vertices[i].Id == id)
            return static_cast<std::int32_t>(i);
    }
    return -1;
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
    for (std::size_t i = 0; i < m_edges.size(); ++i) {
        const TEdge& e = m_edges[i];
        if ((e.First == a && e.Second == b) || (e.First == b && e.Second == a))
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

std::int32_t TGraph::AddEdge(std::int32_t a, std::int32_t b, double cost)
{
    const std::string id = EdgeId(a, b);
    if (GetEdgeById(id) >= 0)
        return -1;
    TEdge edge;
    edge.Id = id;
    edge.First = std::min(a, b);
    edge.Second = std::max(a, b);
    edge.Cost = cost;
    m_edges.push_back(std::move(edge));
    return static_cast<std::int32_t>(m_edges.size()) - 1;
}

bool TGraph::CheckCrossing(const TEdge& e1, const TEdge& e2, bool shared) const
{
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
    for (std::size_t i = 0; i + 1 < m_edges.size(); ++i) {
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

}  // namespace GraphRules
