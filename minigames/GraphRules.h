// The graph game's rules without widgets: vertices and edges (one per pair of vertex ids, keyed
// "smaller_larger"), the segment-crossing test and the crossing table that colours edges and
// vertices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/core/Types.h"

namespace GraphRules {

struct TVertex {
    std::int32_t Id = 0;
    // Path of the vertex's widget among the game's children.
    std::string Name;
    std::vector<std::int32_t> Neighbours;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    // One of the edges to its own neighbours crosses another edge.
    bool Crossed = false;
    bool IsStart = false;
    bool IsFinal = false;
    bool VisitIt = false;
};

struct TEdge {
    std::string Id;
    std::int32_t First = 0;
    std::int32_t Second = 0;
    double Cost = 1.0;
    std::string WidgetName;
    bool Crossed = false;
};

// A node of the route search: the vertex, edges and summed cost from the start, the node it was
// reached from (−1 for the start).
struct TNode {
    std::int32_t Vertex = 0;
    std::int32_t Depth = 0;
    double Cost = 0.0;
    std::int32_t Parent = -1;
};

// In the game's own coordinates (those of its children's anchors).
struct TArea {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

// "3_7" for the pair (7, 3).
std::string EdgeId(std::int32_t a, std::int32_t b);

// Whether the segments p1-p2 and p3-p4 cross: the lines' meeting point (rounded half to even)
// inside both bounding boxes, edges included, or collinear segments that overlap. With `shared`
// (the segments have a vertex in common) meeting at p1 or p2, or collinear overlap in one point only,
// is no crossing.
bool SegmentsCross(TPoint p1, TPoint p2, TPoint p3, TPoint p4, bool shared);

class TGraph {
public:
    std::vector<TVertex>& Vertices() { return m_vertices; }
    const std::vector<TVertex>& Vertices() const { return m_vertices; }
    std::vector<TEdge>& Edges() { return m_edges; }
    const std::vector<TEdge>& Edges() const { return m_edges; }

    // Linear scans: the first match, or −1.
    std::int32_t GetVertexById(std::int32_t id) const;
    std::int32_t GetVertexByWidget(const std::string& name) const;
    std::int32_t GetEdgeById(const std::string& id) const;
    std::int32_t GetEdgeByVertice(std::int32_t a, std::int32_t b) const;

    // Appends the edge between a and b unless the pair has one (the first mention fixes the cost);
    // the new edge's index, or −1 when it existed.
    std::int32_t AddEdge(std::int32_t a, std::int32_t b, double cost);

    // The crossing test of two edges by their vertices' positions; false when a vertex is missing.
    bool CheckCrossing(const TEdge& e1, const TEdge& e2, bool shared) const;
    // Every edge's crossed flag anew, from the positions.
    void RefreshEdges();
    // Whether an edge to a vertex of the vertex's own neighbour list is crossed.
    bool VertexShouldBeCrossed(std::size_t vertex) const;
    // No edge is crossed (true without edges).
    bool NoneCrossed() const;

private:
    std::vector<TVertex> m_vertices;
    std::vector<TEdge> m_edges;
};

}  // namespace GraphRules
