// The rules of the jigsaw, apart from widgets: pieces with their solved offsets to their
// neighbours, groups of joined pieces that move as one, snapping within a tolerance, and locked
// pieces that anchor the picture (a locked piece is moved at most once).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/core/Types.h"

namespace PuzzleRules {

struct TNeighbour {
    std::string Name;
    // This piece's solved position minus the neighbour's.
    TPoint Offset;
    // The neighbour piece's index (the last piece of the name), set by `InitOffsets`.
    std::int32_t Index = -1;
};

class TElement {
public:
    // "name" or "name:neighbour,neighbour,…".
    void Parse(const std::string& text);

    bool Locked = false;
    std::string Name;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t Group = 0;
    std::vector<TNeighbour> Neighbours;
    bool Moved = false;
    bool Visited = false;
};

class TBoard {
public:
    // Pieces separated by ";", each in its own group; an empty text gives none.
    void ElemParse(const std::string& text);
    // Marks the pieces named between ";" locked; unknown names are passed over.
    void SetLockElements(const std::string& text);
    // The index of the last piece of that name, or −1.
    std::int32_t GetElementNo(const std::string& name) const;
    std::int32_t Count() const { return static_cast<std::int32_t>(m_elements.size()); }
    TElement& At(std::int32_t index) { return m_elements[static_cast<std::size_t>(index)]; }
    const TElement& At(std::int32_t index) const { return m_elements[static_cast<std::size_t>(index)]; }

    // Sets a piece's solved position (before the offsets are taken).
    void Place(std::int32_t index, std::int32_t x, std::int32_t y);
    // Each neighbour's offset from the placed positions of both pieces; neighbours naming no
    // placed piece are dropped, and the names of those naming no piece at all are kept (`Strays`).
    void InitOffsets();
    const std::vector<std::string>& Strays() const { return m_strays; }
    // Whether the links left join every piece into one group: false without pieces.
    bool CanJoinAll() const;
    // Every free piece to area left + Random(width), area top + Random(height), y drawn first.
    void Shuffle(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);

    void Move(std::int32_t index, std::int32_t x, std::int32_t y);
    // Moves the piece and, along the neighbour links, the rest of its group to fit it.
    void MoveGroup(std::int32_t index, std::int32_t x, std::int32_t y);
    // Clears the move marks of the free pieces (a locked piece keeps its mark once moved).
    void UnmarkMove();
    void UnmarkCheck();
    // Joins every linked pair found within ± infelicity of its offset, walking depth first from
    // the piece; the group closes up around it. Whether anything joined.
    bool Check(std::int32_t index, std::int32_t infelicity);
    bool IsLockedGroup(std::int32_t index) const;
    // Every piece in piece 0's group; false without pieces.
    bool IsComplete() const;
    // The piece count minus the size of the group: larger groups lie lower.
    std::int32_t GenZ(std::int32_t group) const;

    // Called with the index of every piece that `Move` places.
    std::function<void(std::int32_t)> OnMove;

private:
    std::vector<TElement> m_elements;
    std::vector<bool> m_placed;
    std::vector<std::string> m_strays;
};

}  // namespace PuzzleRules
