/*
 * Models pieces joined by neighbour indices, with channels that open towards directions, and
 * searches the paths through them. Turning a piece shifts the openings of its channels while its
 * neighbours stay tied to their directions. `IsConnect` searches for a target and limits re-entry
 * by visit counts kept in the elements, whereas `Flow` reports each passage to a callback and
 * limits it by a set of passed channels. Both walks are recursive, and on reaching `MaxDepth` they
 * cut that branch and set `m_tooDeep`.
 */
#include "minigames/PipeRules.h"

#include <algorithm>

#include "foundation/core/Rounding.h"
#include "minigames/MiniGameKit.h"

namespace PipeRules {

void TElement::InitNeibours(const std::string& text, const std::string& board)
{
    Neighbours.clear();
    if (text.empty())
        return;
    std::string bad;
    for (const std::string& piece : MiniGameKit::Split(text, ',')) {
        const std::optional<std::int32_t> value = MiniGameKit::ParseInteger(piece);
        if (!value)
            bad += (bad.empty() ? "\"" : ", \"") + piece + "\"";
        // The position in the list is the direction, so a bad entry is kept as -1 and not dropped:
        // "3,x,5" gives 3, -1, 5, and direction 2 still leads to 5.
        Neighbours.push_back(value.value_or(-1));
    }
    if (!bad.empty())
        MiniGameKit::WarnMalformed(board, "neibours", text,
                                   "element " + std::to_string(Index) + ": " + bad + " counted as no neighbour");
}

void TElement::InitLinks(const std::string& text, const std::string& board)
{
    Links.clear();
    if (text.empty())
        return;
    const std::int32_t n = DirectionCount();
    std::string bad;
    for (const std::string& channel : MiniGameKit::Split(text, ';')) {
        TLink link;
        // An empty channel becomes a link without openings, so the later links keep their index,
        // which `Code` and the layer of a pass rely on. Within a channel only the bad entries go:
        // with four directions "0,4" keeps 0.
        if (!channel.empty()) {
            for (const std::string& piece : MiniGameKit::Split(channel, ',')) {
                const std::optional<std::int32_t> value = MiniGameKit::ParseInteger(piece);
                if (value && *value >= 0 && *value < n)
                    link.Openings.push_back(*value);
                else
                    bad += (bad.empty() ? "\"" : ", \"") + piece + "\"";
            }
        }
        Links.push_back(std::move(link));
    }
    if (!bad.empty())
        MiniGameKit::WarnMalformed(board, "links", text,
                                   "element " + std::to_string(Index) + ": " + bad + " dropped, not a direction 0 … " +
                                       std::to_string(n - 1));
}

bool TElement::Apertain(std::int32_t direction, const TLink& link)
{
    return std::find(link.Openings.begin(), link.Openings.end(), direction) != link.Openings.end();
}

// One digit per direction: openings 0 and 2 of four give "1010". A link index out of range gives
// zeros throughout.
std::string TElement::Code(std::size_t link) const
{
    std::string code;
    for (std::int32_t d = 0; d < DirectionCount(); ++d)
        code += link < Links.size() && Apertain(d, Links[link]) ? '1' : '0';
    return code;
}

// Zero steps do not mean "stay": they undo the turning so far, bringing the openings back and
// `Turns` to 0. The way back is taken from `m_offset`, not from `Turns`, because `Turns` can
// saturate. With four directions and an offset of 3, the undo adds 1.
void TElement::Turn(std::int32_t steps)
{
    const std::int32_t n = DirectionCount();
    std::int64_t applied = steps;
    std::int32_t delta = 0;
    if (steps == 0) {
        // Widened before negating, as the lowest 32-bit value has no positive counterpart.
        applied = -std::int64_t{Turns};
        delta = n > 0 ? (n - m_offset) % n : 0;
    } else if (n > 0) {
        // The remainder of a negative number is negative or zero in C++, so `n` is added: -1 with
        // four directions gives 3. The offset thus stays within 0 to `n` - 1.
        delta = static_cast<std::int32_t>(((std::int64_t{steps} % n) + n) % n);
    }
    if (n > 0) {
        for (TLink& link : Links) {
            for (std::int32_t& opening : link.Openings)
                opening = (opening + delta) % n;
        }
        m_offset = (m_offset + delta) % n;
    }
    Turns = Saturate32(std::int64_t{Turns} + applied);
}

std::string TPassStep::PassCode() const
{
    std::string code;
    // Openings 2 and 0 give "2_0". `Pass` puts the entry first, so the code also tells the
    // direction of travel.
    for (std::size_t i = 0; i < Openings.size(); ++i)
        code += (i ? "_" : "") + std::to_string(Openings[i]);
    return code;
}

std::int32_t TBoard::GetElemNo(const std::string& name) const
{
    const std::string widget = "desk/" + name;
    // Searched from the end, so the last of several elements with the same widget wins.
    for (std::size_t i = Elements.size(); i-- > 0;) {
        if (Elements[i].Widget == widget)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

std::string TBoard::GetTurns() const
{
    std::string text;
    for (const TElement& element : Elements)
        text += std::to_string(element.Turns) + ";";
    return text;
}

// Callers use the result as an index without checking it again, so bad pieces, bad directions and
// neighbours off the board must all come out as -1 here.
std::int32_t TBoard::Neighbour(std::int32_t piece, std::int32_t direction) const
{
    if (piece < 0 || piece >= static_cast<std::int32_t>(Elements.size()))
        return -1;
    const std::vector<std::int32_t>& neighbours = Elements[static_cast<std::size_t>(piece)].Neighbours;
    if (direction < 0 || direction >= static_cast<std::int32_t>(neighbours.size()))
        return -1;
    const std::int32_t neighbour = neighbours[static_cast<std::size_t>(direction)];
    return neighbour >= 0 && neighbour < static_cast<std::int32_t>(Elements.size()) ? neighbour : -1;
}

std::int32_t TBoard::Last(const std::string& kind) const
{
    for (std::size_t i = Elements.size(); i-- > 0;) {
        if (Elements[i].Kind == kind)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

// Returns the neighbour of `from` through which `to` was reached, or -1. The loop does not stop at
// a success, so the last opening that leads there decides. Visit counts are cleared once per call,
// so later openings search with what the earlier ones left.
std::int32_t TBoard::IsConnect(std::int32_t from, std::int32_t to)
{
    for (TElement& element : Elements)
        element.Visits = 0;
    m_tooDeep = false;
    std::int32_t result = -1;
    if (from < 0 || from >= static_cast<std::int32_t>(Elements.size()))
        return result;
    for (const TLink& link : Elements[static_cast<std::size_t>(from)].Links) {
        for (std::int32_t opening : link.Openings) {
            const std::int32_t neighbour = Neighbour(from, opening);
            if (neighbour >= 0 && GetLinks(neighbour, from, to))
                result = neighbour;
        }
    }
    return result;
}

bool TBoard::GetLinks(std::int32_t piece, std::int32_t from, std::int32_t target)
{
    return Links(piece, from, target, 0);
}

bool TBoard::Links(std::int32_t piece, std::int32_t from, std::int32_t target, std::int32_t depth)
{
    if (depth >= MaxDepth) {
        m_tooDeep = true;
        return false;
    }
    TElement& element = Elements[static_cast<std::size_t>(piece)];
    for (const TLink& link : element.Links) {
        for (std::size_t i = 0; i < link.Openings.size(); ++i) {
            // A joint needs both sides open: the piece must have an opening that faces the one it
            // is entered from, and this holds for the target too.
            if (Neighbour(piece, link.Openings[i]) != from)
                continue;
            if (piece == target)
                return true;
            // Each entry costs a visit, and a piece allows as many as it has links: with two links
            // the third entry is skipped. This ends loops. The target is tested before, so it is
            // reached whatever its count.
            ++element.Visits;
            if (element.Visits > static_cast<std::int32_t>(element.Links.size()))
                continue;
            for (std::size_t j = 0; j < link.Openings.size(); ++j) {
                const std::int32_t next = j == i ? -1 : Neighbour(piece, link.Openings[j]);
                if (next >= 0 && Links(next, piece, target, depth + 1))
                    return true;
            }
        }
    }
    return false;
}

bool TBoard::Connected()
{
    const std::int32_t inlet = Last("in");
    const std::int32_t outlet = Last("out");
    return inlet >= 0 && outlet >= 0 && IsConnect(inlet, outlet) != -1;
}

bool TBoard::JoinsWith(const std::vector<std::int32_t>& steps) const
{
    TBoard turned = *this;
    for (std::size_t i = 0; i < steps.size() && i < turned.Elements.size(); ++i) {
        // Zero must be skipped because `Turn(0)` would undo the piece's earlier turns. All turning
        // happens on the copy, so this board keeps its openings, visit counts and `m_tooDeep`.
        if (steps[i] != 0)
            turned.Elements[i].Turn(steps[i]);
    }
    return turned.Connected();
}

void TBoard::Flow(std::int32_t inlet, const TPassMaker& make)
{
    std::set<std::pair<std::int32_t, std::int32_t>> passed;
    m_tooDeep = false;
    // Starting from -1 makes `Pass` enter the inlet by an opening without a neighbour; if it has
    // none, nothing is passed. "win" stands as the previous name for the first step.
    if (inlet >= 0 && inlet < static_cast<std::int32_t>(Elements.size()))
        Pass(inlet, -1, "win", make, passed, 0);
}

void TBoard::Pass(std::int32_t piece, std::int32_t from, const std::string& previous, const TPassMaker& make,
                  std::set<std::pair<std::int32_t, std::int32_t>>& passed, std::int32_t depth)
{
    if (depth >= MaxDepth) {
        m_tooDeep = true;
        return;
    }
    // This reference is held across the calls of `make`, so the callback must not add or remove
    // elements or links.
    const std::vector<TLink>& links = Elements[static_cast<std::size_t>(piece)].Links;
    for (std::size_t k = 0; k < links.size(); ++k) {
        const std::vector<std::int32_t>& openings = links[k].Openings;
        // The entry: the last opening facing `from` (for the inlet: facing no neighbour).
        std::optional<std::int32_t> entry;
        for (std::int32_t opening : openings) {
            if (Neighbour(piece, opening) == from)
                entry = opening;
        }
        if (!entry)
            continue;
        const auto layer = static_cast<std::int32_t>(k);
        // A channel is passed once per `Flow`, by the first way that reaches it, which also ends
        // loops. It is marked before `make` is asked, so a refused one is not offered again.
        if (!passed.insert({piece, layer}).second)
            continue;
        TPassStep step{piece, layer, openings};
        // Openings 0, 1, 3 entered at 1 become 1, 3, 0. The search cannot fail, as the entry came
        // from this list.
        const auto first = std::find(step.Openings.begin(), step.Openings.end(), *entry);
        std::rotate(step.Openings.begin(), first, step.Openings.end());
        const std::optional<std::string> name = make(step, previous);
        // No name ends this branch only; the piece's other links are still tried.
        if (!name)
            continue;
        // Index 0 is the entry, so the walk does not turn back through it. Every branch gets this
        // step's name as its previous one.
        for (std::size_t j = 1; j < step.Openings.size(); ++j) {
            const std::int32_t next = Neighbour(piece, step.Openings[j]);
            if (next >= 0)
                Pass(next, piece, *name, make, passed, depth + 1);
        }
    }
}

}  // namespace PipeRules
