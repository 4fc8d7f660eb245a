// TGraphWidget ("mg_graph_widget"): a graph of vertex widgets joined by the edges their
// "neighbors" lists name. In the untangling kind ("mode" "ravel") each edge is a curve made from
// "graph_edge", stretched between its vertices and coloured by whether it crosses another edge;
// the player drags vertices inside the area, and a drop that leaves no edge crossed wins. In the
// path-finding kind ("pathfinding", the default) a token stands on a vertex and a click on another
// vertex moves it along the shortest route within the limits, walks it back or is refused; the token
// is drawn only by the templates, the vertex widgets never move. Any other mode loads but takes no
// input and never wins. Rules in GraphRules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "minigames/GraphRules.h"
#include "minigames/MiniGameWidget.h"

// More than a screen shows: the vertices and edges after these are left out, with one warning.
inline constexpr std::int32_t GraphMaxVertices = 500;
inline constexpr std::size_t GraphMaxEdges = 1000;

class TGraphWidget : public TMiniGameWidget {
public:
    // The base's, the attributes, the vertices of the first "vertice" child and their edges, the
    // scatter (untangling kind, with "shuffle"); active.
    void DoLoad(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    // The base's; the drag timer at "delta_limit"; untangling: the crossing table, the vertex
    // states and every edge stretched and coloured.
    void Init(const IWidgetOwnerPtr& owner) override;
    void Done() override;
    // The group's update; a held vertex follows the cursor inside the area.
    void Update(std::int32_t dt) override;
    // Untangling: a left press on a vertex picks it up, a left release drops it. Path-finding: a
    // left release over a child, once the last queued animation has ended, is a click on it.
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;
    // "win"; "graph_edge" in the untangling kind; the token's "move_animation" and
    // "unmove_animation" in the path-finding kind.
    TStrArray NeededTemplates() const override;

    // Each vertex to area left + Random(width), area top + Random(height), the vertical drawn first.
    void Shuffle();
    // Untangling: the vertex and its widget to (x, y), with "move_animation"; a vertex without
    // widget stays. Path-finding: the token steps onto the vertex (x and y unused).
    void Move(std::int32_t index, std::int32_t x, std::int32_t y);
    // Path-finding: the reaction to a click on the child with that name.
    void Pick(const std::string& name);
    // Every edge's crossed flag anew, then the vertex states that changed.
    void RefreshCrossTable();
    void ChangeVertexState(std::int32_t index, bool state);
    // The curve of the edge between a and b from its first vertex to its second.
    void RedrawEdge(std::int32_t a, std::int32_t b);
    void RecolorEdge(std::int32_t index);
    // Untangling: won when no edge is crossed; path-finding: when the token stands on the final
    // vertex with every must-visit vertex on its path.
    void Check();

    const GraphRules::TGraph& Graph() const { return m_graph; }
    const std::string& Mode() const { return m_mode; }
    bool Ravel() const { return m_mode == "ravel"; }
    const GraphRules::TArea& Area() const { return m_area; }
    bool Dragging() const { return m_dragging; }
    bool Moving() const { return m_moving; }
    double DragTimer() const { return m_dragTimer; }
    std::int32_t StartVertex() const { return m_trail.Start; }
    std::int32_t FinalVertex() const { return m_trail.Final; }
    const TIntArray& Path() const { return m_trail.Path; }
    const TIntArray& MustVisit() const { return m_trail.MustVisit; }
    double LastAngle() const { return m_lastAngle; }
    std::int32_t MaxPathLength() const { return m_maxPathLength; }
    double MaxPathCost() const { return m_maxPathCost; }
    std::int32_t NeighborPathLength() const { return m_neighborPathLength; }
    double NeighborPathCost() const { return m_neighborPathCost; }
    bool Revisiting() const { return m_revisiting; }
    bool VisitEvery() const { return m_visitEvery; }
    bool ZeroCost() const { return m_zeroCost; }

private:
    struct TNeighbourEntry {
        std::int32_t Id = 0;
        double Cost = 1.0;
    };
    void LoadVertice(const IHierStoragePtr& element);
    // The entries of one "neighbors" text; false at the first id that is no integer (the entries
    // before it are kept).
    bool ParseNeighbors(std::int32_t index, const std::string& text, std::vector<TNeighbourEntry>& entries);
    void LoadEdge(std::int32_t a, std::int32_t b, double cost);
    void MDown();
    void MUp();
    void Drag(std::int32_t index, bool state);
    // The path-finding rules over this game's graph and trail.
    GraphRules::TPathRules PathRules();
    // A step's animation parameters, from `u` to `v`, with the last step's angle.
    IParamCollectionPtr StepParams(const GraphRules::TVertex& u, const GraphRules::TVertex& v);
    // The token's step onto the vertex, its move animation with the reachable vertices chained after it.
    void StepToken(std::int32_t index);
    // One step back from the vertex `left` to the vertex `to` (ids).
    void Unmove(std::int32_t left, std::int32_t to);
    void Visit(std::int32_t index);
    void Wrong(std::int32_t index);
    // A "neighbor_animation" for every vertex in reach of the vertex, each chained after `move`.
    void NeighborsSelect(std::int32_t index, const IWidgetPtr& move);
    // The template made with the parameters and a fresh "id"; nothing when it yields nothing.
    IWidgetPtr MakeTemplate(const std::string& name, const IParamCollectionPtr& params);
    // The template made, added and queued.
    void PlayTemplate(const std::string& name, const IParamCollectionPtr& params);
    TPoint CursorPos() const;
    // The vertex's widget; nothing for one whose name is empty or names no child.
    IWidgetPtr VertexWidget(std::int32_t index) const;
    // The edge's curve; nothing when its widget is missing or no curve.
    IWidgetPtr EdgeWidget(std::int32_t index) const;

    GraphRules::TGraph m_graph;
    // Parallel to the vertices.
    std::vector<IWidgetPtr> m_vertexWidgets;
    std::string m_mode = "pathfinding";
    std::int32_t m_maxPathLength = 0;
    double m_maxPathCost = 0.0;
    std::int32_t m_neighborPathLength = 0;
    double m_neighborPathCost = 0.0;
    bool m_revisiting = true;
    bool m_visitEvery = false;
    bool m_zeroCost = false;
    std::string m_crossedColor = "$FFFF0000";
    std::string m_uncrossedColor = "$FFFFFFFF";
    GraphRules::TArea m_area;
    std::int32_t m_deltaLimit = 500;
    bool m_shuffle = true;
    // The path (in the untangling kind its first entry is the vertex last picked up), the
    // must-visit list, the start and final vertices.
    GraphRules::TTrail m_trail;
    GraphRules::TPathSettings m_settings;
    double m_lastAngle = 0.0;
    double m_dragTimer = 0.0;
    std::int32_t m_grabX = 0;
    std::int32_t m_grabY = 0;
    bool m_dragging = false;
    bool m_moving = false;
};
