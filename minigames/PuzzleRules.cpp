/*
 * Keeps a jigsaw as a list of pieces with links and group numbers, and moves and joins them
 * without touching a widget. The order of calls matters: `ElemParse` makes the pieces,
 * `SetLockElements` and `Place` mark them, and `InitOffsets` then turns neighbour names into
 * indices, which `MoveGroup`, `Check` and `CanJoinAll` use without testing them. Later position
 * changes go through `Move`, which tells the owner through `OnMove`. The walks in `MoveGroup` and
 * `Check` stop at pieces marked `Moved` or `Visited`, so those marks must be cleared between uses.
 */
#include "minigames/PuzzleRules.h"

#include <algorithm>

#include "foundation/core/Rounding.h"
#include "minigames/MiniGameKit.h"

namespace PuzzleRules {

void TElement::Parse(const std::string& text)
{
    const std::size_t colon = text.find(':');
    Name = text.substr(0, colon);
    Neighbours.clear();
    if (colon == std::string::npos)
        return;
    // Only the names are known here; the zero offset and the index -1 hold the place until
    // `InitOffsets`.
    for (std::string& name : MiniGameKit::Split(std::string_view(text).substr(colon + 1), ','))
        Neighbours.push_back(TNeighbour{std::move(name), TPoint{}, -1});
}

void TBoard::ElemParse(const std::string& text)
{
    m_elements.clear();
    m_placed.clear();
    if (text.empty())
        return;
    for (const std::string& piece : MiniGameKit::Split(text, ';')) {
        TElement element;
        element.Parse(piece);
        // The count before the piece is added is its own index, so "a:b;b:a" starts with groups 0
        // and 1.
        element.Group = Count();
        m_elements.push_back(std::move(element));
    }
    m_placed.assign(m_elements.size(), false);
}

void TBoard::SetLockElements(const std::string& text)
{
    for (const std::string& name : MiniGameKit::Split(text, ';')) {
        const std::int32_t index = GetElementNo(name);
        if (index >= 0)
            At(index).Locked = true;
    }
}

std::int32_t TBoard::GetElementNo(const std::string& name) const
{
    // Scanned from the back, so of two pieces with one name the later is found, for locks and
    // neighbours alike.
    for (std::int32_t i = Count() - 1; i >= 0; --i) {
        if (At(i).Name == name)
            return i;
    }
    return -1;
}

void TBoard::Place(std::int32_t index, std::int32_t x, std::int32_t y)
{
    // Written directly and not through `Move`, so `OnMove` is not called.
    At(index).X = x;
    At(index).Y = y;
    m_placed[static_cast<std::size_t>(index)] = true;
}

void TBoard::InitOffsets()
{
    m_strays.clear();
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        TElement& element = m_elements[i];
        std::vector<TNeighbour> kept;
        // A piece without a widget has no position to take offsets from.
        if (!m_placed[i]) {
            element.Neighbours.clear();
            continue;
        }
        for (TNeighbour& neighbour : element.Neighbours) {
            const std::int32_t j = GetElementNo(neighbour.Name);
            if (j < 0)
                m_strays.push_back(neighbour.Name);
            // A link to an unplaced piece goes too, so each link that is kept has a valid index.
            if (j < 0 || !m_placed[static_cast<std::size_t>(j)])
                continue;
            neighbour.Index = j;
            // With this piece at (100, 50) and the neighbour at (160, 50) the offset is (-60, 0).
            neighbour.Offset = TPoint{SubSaturate32(element.X, At(j).X), SubSaturate32(element.Y, At(j).Y)};
            kept.push_back(std::move(neighbour));
        }
        element.Neighbours = std::move(kept);
    }
}

void TBoard::Shuffle(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height)
{
    for (std::int32_t i = 0; i < Count(); ++i) {
        if (At(i).Locked)
            continue;
        // Two statements fix the order of the draws; as arguments of one call their order would be
        // unspecified.
        const std::int32_t y = AddSaturate32(top, MiniGameKit::RandomBelow(height));
        const std::int32_t x = AddSaturate32(left, MiniGameKit::RandomBelow(width));
        Move(i, x, y);
    }
}

void TBoard::Move(std::int32_t index, std::int32_t x, std::int32_t y)
{
    At(index).X = x;
    At(index).Y = y;
    if (OnMove)
        OnMove(index);
}

void TBoard::MoveGroup(std::int32_t index, std::int32_t x, std::int32_t y)
{
    TElement& element = At(index);
    if (element.Moved)
        return;
    Move(index, x, y);
    // Marked before the walk goes on, because links may run both ways and would otherwise recurse
    // without end.
    element.Moved = true;
    for (const TNeighbour& neighbour : element.Neighbours) {
        // Undoes the offset: with x = 200 and an offset of -60 the neighbour goes to 260. A member
        // that no chain of links within the group reaches stays where it is.
        if (At(neighbour.Index).Group == element.Group)
            MoveGroup(neighbour.Index, SubSaturate32(x, neighbour.Offset.X), SubSaturate32(y, neighbour.Offset.Y));
    }
}

void TBoard::UnmarkMove()
{
    for (TElement& element : m_elements) {
        if (!element.Locked)
            element.Moved = false;
    }
}

void TBoard::UnmarkCheck()
{
    for (TElement& element : m_elements)
        element.Visited = false;
}

bool TBoard::Check(std::int32_t index, std::int32_t infelicity)
{
    TElement& element = At(index);
    if (element.Visited)
        return false;
    // Stays set after the walk, so the caller has to run `UnmarkCheck` before the next one.
    element.Visited = true;
    const std::int32_t group = element.Group;
    bool joined = false;
    for (const TNeighbour& neighbour : element.Neighbours) {
        TElement& other = At(neighbour.Index);
        if (other.Group != group) {
            // In 64 bits, since a difference of coordinates or an offset plus the tolerance may
            // leave the 32-bit range. With an offset of -60 and an infelicity of 5, a dx from -65
            // to -55 passes, both ends included.
            const std::int64_t dx = std::int64_t{element.X} - other.X;
            const std::int64_t dy = std::int64_t{element.Y} - other.Y;
            if (dx >= std::int64_t{neighbour.Offset.X} - infelicity && dx <= std::int64_t{neighbour.Offset.X} + infelicity &&
                dy >= std::int64_t{neighbour.Offset.Y} - infelicity && dy <= std::int64_t{neighbour.Offset.Y} + infelicity) {
                joined = true;
                // Copied first, as `other` is itself one of the members relabelled below.
                const std::int32_t taken = other.Group;
                for (TElement& member : m_elements) {
                    if (member.Group == taken)
                        member.Group = group;
                }
                // Moving the piece to where it already stands pulls the new members to their exact
                // offsets; with old marks left set, `MoveGroup` could return at once.
                UnmarkMove();
                MoveGroup(index, element.X, element.Y);
            }
        }
        // The walk also goes on through neighbours that did not join, so pairs further along the
        // links are tested in the same drop.
        if (Check(neighbour.Index, infelicity))
            joined = true;
    }
    return joined;
}

bool TBoard::CanJoinAll() const
{
    if (m_elements.empty())
        return false;
    // Groups of pieces joined by a link either way, merged by their smallest index.
    std::vector<std::size_t> root(m_elements.size());
    for (std::size_t i = 0; i < root.size(); ++i)
        root[i] = i;
    const auto find = [&root](std::size_t i) {
        // Shortens the path on the way up. Merges keep the smaller index as root, so an entry
        // never points above itself and the loop ends.
        while (root[i] != i)
            i = root[i] = root[root[i]];
        return i;
    };
    // Each merge takes one off: links 0-1 and 2-3 among four pieces leave 2 groups, and the answer
    // is false.
    std::size_t groups = m_elements.size();
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        for (const TNeighbour& neighbour : m_elements[i].Neighbours) {
            const std::size_t a = find(i);
            const std::size_t b = find(static_cast<std::size_t>(neighbour.Index));
            if (a != b) {
                root[std::max(a, b)] = std::min(a, b);
                --groups;
            }
        }
    }
    return groups == 1;
}

bool TBoard::IsLockedGroup(std::int32_t index) const
{
    // One locked member is enough to hold the whole group.
    const std::int32_t group = At(index).Group;
    for (const TElement& element : m_elements) {
        if (element.Group == group && element.Locked)
            return true;
    }
    return false;
}

bool TBoard::IsComplete() const
{
    if (m_elements.empty())
        return false;
    for (const TElement& element : m_elements) {
        if (element.Group != m_elements.front().Group)
            return false;
    }
    return true;
}

std::int32_t TBoard::GenZ(std::int32_t group) const
{
    // Among 10 pieces a group of 3 gets 7 and a lone piece gets 9.
    std::int32_t size = 0;
    for (const TElement& element : m_elements) {
        if (element.Group == group)
            ++size;
    }
    return Count() - size;
}

}  // namespace PuzzleRules
