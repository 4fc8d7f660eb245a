// The rules of the pipe game, apart from widgets: pieces whose neighbours (one per direction) and
// channels (lists of openings) are data, turned a quarter step at a time; a depth-first search for
// a line of channels from the inlet to the outlet, and the flow that walks that line.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace PipeRules {

// One channel: its openings (direction indices); all of them are joined to each other.
struct TLink {
    std::vector<std::int32_t> Openings;
};

class TElement {
public:
    // The neighbours from ","-separated integers; a piece that is no whole number counts as no
    // neighbour (its direction is kept), with one warning naming the board.
    void InitNeibours(const std::string& text, const std::string& board);
    // The channels from ";"-separated lists of ","-separated openings; openings that are no whole
    // number or lie outside 0 … N − 1 are dropped, with one warning naming the board.
    void InitLinks(const std::string& text, const std::string& board);

    std::int32_t DirectionCount() const { return static_cast<std::int32_t>(Neighbours.size()); }
    // Whether the channel has an opening in that direction.
    static bool Apertain(std::int32_t direction, const TLink& link);
    // The channel's picture code: "1" per direction with an opening, "0" otherwise.
    std::string Code(std::size_t link) const;
    // Turns by quarter steps (0: back to the start orientation): each opening d becomes d + 1
    // (N becomes 0) per step forwards; "turns" adds the steps (saturating).
    void Turn(std::int32_t steps);

    std::int32_t Index = 0;
    std::int32_t Turns = 0;
    std::int32_t Visits = 0;
    std::string Widget = "none";
    std::vector<std::int32_t> Neighbours;
    std::vector<TLink> Links;
    bool Lock = false;
    bool LockCopy = false;
    std::string PassTemplate = "pass";
    std::string Kind = "common";

private:
    // Quarter steps the openings stand turned from their start, 0 … N − 1.
    std::int32_t m_offset = 0;
};

// One step of the flow: a channel of a piece entered at the first of `Openings` (rotated so).
struct TPassStep {
    std::int32_t Piece = 0;
    std::int32_t Layer = 0;
    std::vector<std::int32_t> Openings;
    // The openings joined by "_", the entry first.
    std::string PassCode() const;
};

class TBoard {
public:
    // The search and the flow go at most this many pieces deep (a bound for hostile data; a
    // board of MaxElements pieces with four channels each stays within it).
    static constexpr std::int32_t MaxDepth = 16384;

    // The index of the last piece whose widget is "desk/" + name; −1 when none.
    std::int32_t GetElemNo(const std::string& name) const;
    // Each piece's turns followed by ";".
    std::string GetTurns() const;
    // The neighbour of a piece in a direction; −1 for none, an index outside the board included.
    std::int32_t Neighbour(std::int32_t piece, std::int32_t direction) const;
    // The last piece of that kind; −1 when none.
    std::int32_t Last(const std::string& kind) const;
    // The last neighbour of `from` from which the search reached `to`; −1 when none.
    std::int32_t IsConnect(std::int32_t from, std::int32_t to);
    bool GetLinks(std::int32_t piece, std::int32_t from, std::int32_t target);
    // Whether the last inlet reaches the last outlet; false without either.
    bool Connected();
    // Whether the line would join with each piece turned further by its steps (a missing step
    // turns nothing); the board itself stays as it is.
    bool JoinsWith(const std::vector<std::int32_t>& steps) const;
    // Whether the last search or flow stopped at MaxDepth.
    bool TooDeep() const { return m_tooDeep; }

    // Called for each channel the flow passes with the name of the step before it ("win" first);
    // gives the name of the step's widget, or nothing to leave the channel out.
    using TPassMaker = std::function<std::optional<std::string>(const TPassStep& step, const std::string& previous)>;
    // The flow from the inlet: every channel is passed at most once.
    void Flow(std::int32_t inlet, const TPassMaker& make);

    std::vector<TElement> Elements;

private:
    bool Links(std::int32_t piece, std::int32_t from, std::int32_t target, std::int32_t depth);
    void Pass(std::int32_t piece, std::int32_t from, const std::string& previous, const TPassMaker& make,
              std::set<std::pair<std::int32_t, std::int32_t>>& passed, std::int32_t depth);

    bool m_tooDeep = false;
};

}  // namespace PipeRules
