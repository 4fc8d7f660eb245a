/*
 * Turns a click's name into changes of the two bowls and an ordered list of events that say what
 * to show. Pick finds what was clicked and calls the matching Pick or Empty method, then Redraw
 * and Check, each appending to the same vector. Bowl weights, cargo amounts, marks and pattern
 * flags are shared between these methods, so a piece or plummet that moves must change its bowl's
 * count and weight in the same step. Reset has to run once the lists are filled, because the
 * plummet marks are sized there.
 */
#include "minigames/ScalesRules.h"

namespace ScalesRules {

namespace {

std::int64_t Distance(std::int64_t a, std::int64_t b)
{
    return a > b ? a - b : b - a;
}

}  // namespace

// Cargo amounts are not touched here: pieces in the bowl are forgotten rather than given back, so
// this belongs right after the lists are loaded.
void TBoard::Reset()
{
    CargoBowl.Weight = 0;
    CargoBowl.Count = 0;
    CargoBowl.CargoKind = -1;
    CargoBowl.Pieces.clear();
    PlummetBowl.Weight = 0;
    PlummetBowl.Count = 0;
    // PickPlummet indexes the marks by plummet position without a check, so there must be as many
    // marks as plummets.
    PlummetBowl.Marks.assign(Plummets.size(), false);
    for (TPattern& pattern : Patterns)
        pattern.Done = false;
    m_doneCount = 0;
}

std::int32_t TBoard::GetCargoById(std::int32_t id) const
{
    std::int32_t found = -1;
    for (std::size_t i = 0; i < Cargos.size(); ++i)
        if (Cargos[i].Id == id)
            found = static_cast<std::int32_t>(i);
    return found;
}

std::int32_t TBoard::GetPatternById(std::int32_t id) const
{
    std::int32_t found = -1;
    for (std::size_t i = 0; i < Patterns.size(); ++i)
        if (Patterns[i].Id == id)
            found = static_cast<std::int32_t>(i);
    return found;
}

std::vector<TEvent> TBoard::Pick(const std::string& name)
{
    std::vector<TEvent> events;
    // Items without a name in the data hold an empty one, so an empty click name must not reach
    // the comparisons below.
    if (name.empty())
        return events;
    // The last cargo of that name, else the last plummet, else a bowl.
    std::int32_t cargo = -1;
    for (std::size_t i = 0; i < Cargos.size(); ++i)
        if (Cargos[i].Name == name)
            cargo = static_cast<std::int32_t>(i);
    std::int32_t plummet = -1;
    if (cargo < 0)
        for (std::size_t i = 0; i < Plummets.size(); ++i)
            if (Plummets[i].Name == name)
                plummet = static_cast<std::int32_t>(i);
    if (cargo >= 0)
        PickCargo(cargo, events);
    else if (plummet >= 0)
        PickPlummet(plummet, events);
    else if (name == PlummetBowl.Name)
        EmptyPlummetBowl(events);
    else if (name == CargoBowl.Name)
        EmptyCargoBowl(events);
    else
        return events;
    // An accepted weighing gives this order: the move, an update, Done, the removals, a second
    // update and perhaps Win.
    Redraw(events);
    Check(events);
    return events;
}

void TBoard::PickCargo(std::int32_t index, std::vector<TEvent>& events)
{
    TCargo& cargo = Cargos[static_cast<std::size_t>(index)];
    // One kind at a time, and only while pieces are left on the table.
    if ((CargoBowl.CargoKind != -1 && CargoBowl.CargoKind != cargo.Id) || cargo.Amount <= 0) {
        // The refusal leaves the bowl as it was, and the event's bowl values stay at their
        // defaults of 0.
        events.push_back(TEvent{TEventKind::WrongCargo, index});
        return;
    }
    CargoBowl.CargoKind = cargo.Id;
    CargoBowl.Weight += cargo.Weight;
    ++CargoBowl.Count;
    CargoBowl.Pieces.push_back(index);
    --cargo.Amount;
    events.push_back(TEvent{TEventKind::MoveCargo, index, CargoBowl.Count, CargoBowl.Weight});
}

void TBoard::PickPlummet(std::int32_t index, std::vector<TEvent>& events)
{
    const TPlummet& plummet = Plummets[static_cast<std::size_t>(index)];
    // A vector of bool hands out a proxy, so assigning to this reference writes through to the
    // bowl's mark.
    std::vector<bool>::reference mark = PlummetBowl.Marks[static_cast<std::size_t>(index)];
    if (mark) {
        mark = false;
        PlummetBowl.Weight -= plummet.Weight;
        --PlummetBowl.Count;
        events.push_back(TEvent{TEventKind::RemovePlummet, index, PlummetBowl.Count, PlummetBowl.Weight});
    } else {
        mark = true;
        PlummetBowl.Weight += plummet.Weight;
        ++PlummetBowl.Count;
        events.push_back(TEvent{TEventKind::MovePlummet, index, PlummetBowl.Count, PlummetBowl.Weight});
    }
}

void TBoard::EmptyPlummetBowl(std::vector<TEvent>& events)
{
    for (std::size_t i = 0; i < PlummetBowl.Marks.size(); ++i) {
        if (!PlummetBowl.Marks[i])
            continue;
        PlummetBowl.Marks[i] = false;
        PlummetBowl.Weight -= Plummets[i].Weight;
        --PlummetBowl.Count;
        // Each event carries the running totals: plummets of 5 and 2 leave as count 1, weight 2,
        // then count 0, weight 0.
        events.push_back(TEvent{TEventKind::RemovePlummet, static_cast<std::int32_t>(i), PlummetBowl.Count,
                                PlummetBowl.Weight});
    }
    PlummetBowl.Weight = 0;
    PlummetBowl.Count = 0;
}

void TBoard::EmptyCargoBowl(std::vector<TEvent>& events)
{
    // Every piece goes back to the cargo it came from, whatever the weights.
    while (!CargoBowl.Pieces.empty()) {
        // Pieces leave in the reverse of the order they came.
        const std::int32_t index = CargoBowl.Pieces.back();
        CargoBowl.Pieces.pop_back();
        TCargo& cargo = Cargos[static_cast<std::size_t>(index)];
        CargoBowl.Weight -= cargo.Weight;
        --CargoBowl.Count;
        ++cargo.Amount;
        events.push_back(TEvent{TEventKind::RemoveCargo, index, CargoBowl.Count, CargoBowl.Weight});
    }
    CargoBowl.Weight = 0;
    CargoBowl.Count = 0;
    CargoBowl.CargoKind = -1;
}

void TBoard::Redraw(std::vector<TEvent>& events) const
{
    TEvent update{TEventKind::Update};
    update.Overweight = PlummetBowl.Weight - CargoBowl.Weight;
    events.push_back(update);
}

// Accepts a weighing when both distances are within the tolerance. With target 10 and tolerance 1,
// cargo of 11 against plummets of 12 passes, since each distance is 1; cargo of 12 fails against
// the target whatever the plummets weigh.
void TBoard::Check(std::vector<TEvent>& events)
{
    if (CargoBowl.CargoKind == -1)
        return;
    const std::int32_t p = GetPatternById(CargoBowl.CargoKind);
    if (p < 0)
        return;
    TPattern& pattern = Patterns[static_cast<std::size_t>(p)];
    // A pattern counts once.
    if (pattern.Done)
        return;
    if (Distance(CargoBowl.Weight, PlummetBowl.Weight) > pattern.Tolerance ||
        Distance(pattern.Target, CargoBowl.Weight) > pattern.Tolerance)
        return;
    pattern.Done = true;
    ++m_doneCount;
    // The cargo's index is looked up before the bowls are emptied, since EmptyCargoBowl sets
    // CargoKind back to −1.
    TEvent done{TEventKind::Done, GetCargoById(CargoBowl.CargoKind)};
    done.DoneCount = m_doneCount;
    events.push_back(done);
    EmptyPlummetBowl(events);
    EmptyCargoBowl(events);
    Redraw(events);
    if (m_doneCount == PatternCount())
        events.push_back(TEvent{TEventKind::Win});
}

}  // namespace ScalesRules
