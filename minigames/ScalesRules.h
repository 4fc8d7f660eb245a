// The rules of the scales, apart from widgets: cargo pieces clicked into the cargo bowl (one kind
// at a time), plummets clicked in and out of the plummet bowl, a bowl click that empties it, and
// the weighing test against the pattern of the cargo in the bowl. Every click gives the ordered
// list of what to show; the widget turns each event into its template.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ScalesRules {

struct TCargo {
    std::int32_t Id = 0;
    std::int32_t Weight = 0;
    std::int32_t Amount = 0;
    std::string Name;
};

struct TPlummet {
    std::int32_t Id = 0;
    std::int32_t Weight = 0;
    std::string Name;
};

struct TPattern {
    std::int32_t Id = 0;
    std::int32_t Target = 0;
    std::int32_t Tolerance = 0;
    bool Done = false;
};

// Weights are summed wide: no data can make them overflow.
struct TBowl {
    std::int32_t Id = 0;
    std::string Name;
    std::int64_t Weight = 0;
    std::int32_t Count = 0;
};

struct TCargoBowl : TBowl {
    // The id of the cargo kind in the bowl, −1 when empty.
    std::int32_t CargoKind = -1;
    // The cargo (by index) each piece came from, in the order they came.
    std::vector<std::int32_t> Pieces;
};

struct TPlummetBowl : TBowl {
    // One mark per plummet: whether it lies in the bowl.
    std::vector<bool> Marks;
};

enum class TEventKind : std::uint8_t { MoveCargo, RemoveCargo, WrongCargo, MovePlummet, RemovePlummet, Update, Done, Win };

// One thing to show. Index is the cargo's or the plummet's; the bowl values are those after the
// change; Overweight is plummet weight − cargo weight; DoneCount the count after an acceptance.
struct TEvent {
    TEventKind Kind = TEventKind::Update;
    std::int32_t Index = -1;
    std::int32_t BowlCount = 0;
    std::int64_t BowlWeight = 0;
    std::int64_t Overweight = 0;
    std::int32_t DoneCount = 0;
};

class TBoard {
public:
    std::vector<TCargo> Cargos;
    std::vector<TPlummet> Plummets;
    std::vector<TPattern> Patterns;
    TCargoBowl CargoBowl;
    TPlummetBowl PlummetBowl;

    // Both bowls empty, every plummet mark 0 (one per plummet), no weighing done; call after the lists are set.
    void Reset();
    // The reaction to a click on the child of that name: nothing when it names no cargo, plummet or
    // bowl; otherwise the click's events, the beam's update and the weighing test's.
    std::vector<TEvent> Pick(const std::string& name);

    std::int32_t DoneCount() const { return m_doneCount; }
    std::int32_t PatternCount() const { return static_cast<std::int32_t>(Patterns.size()); }
    // Linear scans in which a later match overrides an earlier one; −1 when none.
    std::int32_t GetCargoById(std::int32_t id) const;
    std::int32_t GetPatternById(std::int32_t id) const;

private:
    void PickCargo(std::int32_t index, std::vector<TEvent>& events);
    void PickPlummet(std::int32_t index, std::vector<TEvent>& events);
    void EmptyPlummetBowl(std::vector<TEvent>& events);
    void EmptyCargoBowl(std::vector<TEvent>& events);
    void Redraw(std::vector<TEvent>& events) const;
    void Check(std::vector<TEvent>& events);

    std::int32_t m_doneCount = 0;
};

}  // namespace ScalesRules
