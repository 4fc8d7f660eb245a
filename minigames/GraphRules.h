// The graph game's rules without widgets: vertices and edges (one per pair of vertex ids, keyed
// "smaller_larger"), the segment-crossing test and the crossing table that colours edges and
// vertices; for the token's kind the route search, the decision a click makes, the walk back and
// the winning test.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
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

    // The first match, or −1. Ids and vertex pairs are looked up in tables kept beside the lists
    // (brought up to date after vertices or edges were appended); widget names and edge ids by a scan.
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
    static std::int64_t PairKey(std::int32_t a, std::int32_t b);
    void IndexVertices() const;
    void IndexEdges() const;

    std::vector<TVertex> m_vertices;
    std::vector<TEdge> m_edges;
    // Id → first vertex index, and vertex pair → edge index, over the first entries indexed.
    mutable std::unordered_map<std::int32_t, std::int32_t> m_vertexIndex;
    mutable std::size_t m_verticesIndexed = 0;
    mutable std::unordered_map<std::int64_t, std::int32_t> m_edgeIndex;
    mutable std::size_t m_edgesIndexed = 0;
};

using TIds = std::vector<std::int32_t>;

// The token's record: the vertex ids it has stood on (the first the start, the last its vertex),
// the ids that must be visited, the start and final ids (−1 when none is marked).
struct TTrail {
    TIds Path;
    TIds MustVisit;
    std::int32_t Start = -1;
    std::int32_t Final = -1;
};

// The limits of one click's route and of the reachable-vertex display (0 or less: no limit) and
// the switches.
struct TPathSettings {
    std::int32_t MaxLength = 0;
    double MaxCost = 0.0;
    std::int32_t NeighborLength = 0;
    double NeighborCost = 0.0;
    bool Revisiting = true;
    bool VisitEvery = false;
    bool ZeroCost = false;
};

// What a click does: nothing, a refusal, a walk back to the target, or forward steps along the
// route (its first entry the token's vertex).
enum class TPickKind { Nothing, Wrong, Back, Forward };

struct TPickPlan {
    TPickKind Kind = TPickKind::Nothing;
    // Index of the clicked vertex (the start vertex for "button_reset"); −1 for Nothing.
    std::int32_t Target = -1;
    TIds Route;
};

// The token's kind over a graph and a trail; made for each use.
class TPathRules {
public:
    TPathRules(const TGraph& graph, TTrail& trail, const TPathSettings& settings)
        : m_graph(graph), m_trail(trail), m_settings(settings)
    {
    }

    // A breadth-first search level by level over the vertices' own neighbour lists within at
    // most `maxLength` edges and `maxCost` summed cost (0 or less: no limit): the fewest edges,
    // then the cheapest, then the first found. For another target than the final vertex the final
    // vertex is never passed, and without revisiting no vertex of the path is used. The route from
    // `start` to `target`, or, for the target −1, every vertex reached within the limits (start
    // first). Empty when the target is not reached within the limits.
    TIds FindShortPath(std::int32_t maxLength, double maxCost, std::int32_t start, std::int32_t target);
    const std::vector<TNode>& Nodes() const { return m_nodes; }
    // Every must-visit id is on the path or in the list.
    bool AllVisited(const TIds& list) const;
    // What a click on the child `name` does ("button_reset" names the start vertex).
    TPickPlan Pick(const std::string& name);
    // Steps back along the path until it ends on the id: never from a vertex marked as the start,
    // never past the path's first entry. The ids left, in order.
    TIds WalkBack(std::int32_t id);
    // The token stands on the final vertex with every must-visit id on the path.
    bool Won() const;
    bool OnPath(std::int32_t id) const;

private:
    bool AddNeighbors(std::int32_t vertex, std::int32_t target, std::int32_t level, std::int32_t parent);
    std::int32_t FindNodeByVertex(std::int32_t id) const;
    TIds BuildMoveList(std::int32_t node) const;
    TIds BuildAccessibleList(std::int32_t maxLength, double maxCost) const;

    const TGraph& m_graph;
    TTrail& m_trail;
    const TPathSettings& m_settings;
    std::vector<TNode> m_nodes;
};

// The direction of a step from `from` to `to` in degrees (0 to the right, 90 up the screen),
// unwrapped by whole turns to lie within 180 degrees of `last`; 0 for no distance.
double StepAngle(TPoint from, TPoint to, double last);

}  // namespace GraphRules
