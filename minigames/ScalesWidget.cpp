/*
 * Loads the scales' lists into the rules board and plays the events the board answers a click
 * with. DoLoad reads cargos, plummets, bowls and patterns, resets the board, sizes the animation
 * chains and activates the game. ProcessMouse then passes the picked widget's name to Pick, which
 * has the board work out the whole reaction before PlayEvent shows it event by event. Event
 * indices point into the board's lists, and m_cargoLast runs parallel to the cargos, so those
 * lists must keep their order and size after loading.
 */
#include "minigames/ScalesWidget.h"

#include <optional>

#include "engine/InputCodes.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"
#include "minigames/MiniGameKit.h"

using EngineGeneralClasses::GetBoolAttr;
using EngineGeneralClasses::GetStrAttr;
using ScalesRules::TEvent;
using ScalesRules::TEventKind;

namespace {

// Reads the entries of one list in order; an entry that fails ends the list there with one warning.
class TScalesListReader {
public:
    TScalesListReader(std::string game, std::string list) : m_game(std::move(game)), m_list(std::move(list)) {}
    // The attribute as a whole decimal integer, the default when it is absent; nothing (warned) when malformed.
    std::optional<std::int32_t> Integer(const IHierStoragePtr& entry, std::int32_t index, const std::string& name,
                                        std::int32_t def) const
    {
        // The null default tells an absent attribute, which is fine, from one that is there but
        // does not parse.
        const TVariant value = entry->GetAttr(name, TVariant::Null());
        if (value.IsNull())
            return def;
        const std::string text = VarToStr(value);
        const std::optional<std::int32_t> number = MiniGameKit::ParseInteger(text);
        if (!number)
            Stop(index, "\"" + name + "\" = \"" + text + "\" is not an integer");
        return number;
    }
    // Only reports; the caller has to leave its loop itself. Entries read before the bad one stay
    // in the board.
    void Stop(std::int32_t index, const std::string& what) const
    {
        Diagnostics::Warning("scales game '" + m_game + "': \"" + m_list + "\" entry " + std::to_string(index) + ": " +
                             what + "; it and the later entries are left out");
    }

private:
    std::string m_game;
    std::string m_list;
};

}  // namespace

void TScalesWidget::DoLoad(const IHierStoragePtr& storage)
{
    // The base loads first, and a null storage ends the load before the board is touched or the
    // game made active.
    TMiniGameWidget::DoLoad(storage);
    if (!storage)
        return;
    // Starting from a new board keeps a second load from appending to the lists of the first.
    m_board = ScalesRules::TBoard();
    LoadCargos(storage->GetElement("cargos", 0));
    LoadPlummets(storage->GetElement("plummets", 0));
    LoadBowls(storage->GetElement("bowls", 0));
    LoadPatterns(storage->GetElement("patterns", 0));
    // Comes after the lists, since the plummet marks take their number from the loaded plummets.
    m_board.Reset();
    // One empty chain head per cargo, at the same index as the cargo. PlayEvent indexes this list
    // with the event's cargo index.
    m_cargoLast.assign(m_board.Cargos.size(), nullptr);
    if (m_board.Patterns.empty())
        Diagnostics::Warning("scales game '" + GetFullName() + "': no \"pattern\" to weigh; it can only be skipped");
    // Last, because ProcessMouse passes clicks to the rules only while the game is active.
    SetActive(true);
}

// Each attribute is read only if the one before it succeeded, so a bad entry gives a single
// warning and an empty amount stands for a failure of any of the three. An absent list counts as
// zero entries.
void TScalesWidget::LoadCargos(const IHierStoragePtr& list)
{
    const TScalesListReader reader(GetFullName(), "cargos");
    const int count = list ? list->GetElementCount("cargo") : 0;
    for (int i = 0; i < count; ++i) {
        const IHierStoragePtr e = list->GetElement("cargo", i);
        ScalesRules::TCargo cargo;
        // An entry without an id takes its position, so the third cargo gets id 2 and matches the
        // third pattern if that has no id either.
        const auto id = reader.Integer(e, i, "id", i);
        const auto weight = id ? reader.Integer(e, i, "weight", 0) : std::nullopt;
        const auto amount = weight ? reader.Integer(e, i, "amount", 0) : std::nullopt;
        if (!amount)
            return;
        cargo.Id = *id;
        cargo.Weight = *weight;
        cargo.Amount = *amount;
        cargo.Name = GetStrAttr(e, "name", "");
        m_board.Cargos.push_back(std::move(cargo));
    }
}

void TScalesWidget::LoadPlummets(const IHierStoragePtr& list)
{
    const TScalesListReader reader(GetFullName(), "plummets");
    const int count = list ? list->GetElementCount("plummet") : 0;
    for (int i = 0; i < count; ++i) {
        const IHierStoragePtr e = list->GetElement("plummet", i);
        const auto id = reader.Integer(e, i, "id", i);
        const auto weight = id ? reader.Integer(e, i, "weight", 0) : std::nullopt;
        // An empty weight also covers a failed id, which has already been warned about.
        if (!weight)
            return;
        m_board.Plummets.push_back(ScalesRules::TPlummet{*id, *weight, GetStrAttr(e, "name", "")});
    }
}

// Fills only the id and name of the board's two bowls. A bowl that is not given keeps its empty
// name, which no click can match, but it still takes part in the weighing.
void TScalesWidget::LoadBowls(const IHierStoragePtr& list)
{
    const TScalesListReader reader(GetFullName(), "bowls");
    const int count = list ? list->GetElementCount("bowl") : 0;
    int plummetBowls = 0;
    int cargoBowls = 0;
    // The first two that are there (a second of one sort replaces the first).
    for (int i = 0; i < 2 && i < count; ++i) {
        const IHierStoragePtr e = list->GetElement("bowl", i);
        const auto id = reader.Integer(e, i, "id", i);
        // Leaves the loop rather than the method, so the check of the counts below still runs.
        if (!id)
            break;
        const bool forPlummets = GetBoolAttr(e, "is_for_plummets", false);
        // Counts by sort, because two bowls of one sort would pass a check of the total alone.
        ++(forPlummets ? plummetBowls : cargoBowls);
        ScalesRules::TBowl& bowl = forPlummets ? static_cast<ScalesRules::TBowl&>(m_board.PlummetBowl)
                                               : static_cast<ScalesRules::TBowl&>(m_board.CargoBowl);
        bowl.Id = *id;
        bowl.Name = GetStrAttr(e, "name", "");
    }
    // Three elements warn even if the first two are one of each, as the third is not read.
    if (count != 2 || plummetBowls != 1 || cargoBowls != 1)
        Diagnostics::Warning("scales game '" + GetFullName() + "': \"bowls\" holds " + std::to_string(count) +
                             " \"bowl\" elements, " + std::to_string(plummetBowls) + " for plummets and " +
                             std::to_string(cargoBowls) +
                             " for cargo among the first two; give one of each (a missing bowl cannot be emptied by a click)");
}

void TScalesWidget::LoadPatterns(const IHierStoragePtr& list)
{
    const TScalesListReader reader(GetFullName(), "patterns");
    const int count = list ? list->GetElementCount("pattern") : 0;
    for (int i = 0; i < count; ++i) {
        const IHierStoragePtr e = list->GetElement("pattern", i);
        const auto id = reader.Integer(e, i, "id", i);
        if (!id)
            return;
        // target[:tolerance]
        const std::string text = GetStrAttr(e, "weight", "");
        const TStrArray parts = ParseStringToArray(text, ':');
        const std::optional<std::int32_t> target = MiniGameKit::ParseInteger(parts[0]);
        // "50:3" gives target 50 and tolerance 3; "50" alone gives tolerance 0, which asks for an
        // exact balance at 50. A tolerance that is there but malformed stays empty and ends the
        // list.
        const std::optional<std::int32_t> tolerance =
            parts.size() > 1 ? MiniGameKit::ParseInteger(parts[1]) : std::optional<std::int32_t>(0);
        if (!target || !tolerance) {
            reader.Stop(i, "\"weight\" = \"" + text + "\" is not target[:tolerance] in whole numbers");
            return;
        }
        m_board.Patterns.push_back(ScalesRules::TPattern{*id, *target, *tolerance, false});
    }
}

// Lets go of the rules and the widgets held as chain heads before the base finishes its own part.
void TScalesWidget::Done()
{
    m_board = ScalesRules::TBoard();
    m_cargoLast.clear();
    TMiniGameWidget::Done();
}

bool TScalesWidget::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    // The base handles the message first, and its result is returned unchanged whether or not the
    // click meant anything to the scales.
    const bool result = TMiniGameWidget::ProcessMouse(message, point, buttons);
    if (GetActive() && message == MM_LeftDown && GetPickedWidget())
        Pick(GetPickedWidget()->GetName());
    return result;
}

void TScalesWidget::Pick(const std::string& name)
{
    // The board has already reached its final state when the first event plays. What is shown
    // along the way must therefore come from the event's own values, not from the bowls.
    for (const TEvent& event : m_board.Pick(name))
        PlayEvent(event);
}

IWidgetPtr TScalesWidget::Make(const std::string& templ, const IParamCollectionPtr& params)
{
    IWidgetPtr widget = CreateWidget(templ, params);
    if (widget)
        m_widgets->Add(widget);
    return widget;
}

// Turns one event into a widget made from a template. Cargo moves queue on their cargo's chain,
// updates and acceptances go through PushAnim, and plummet moves start at once.
void TScalesWidget::PlayEvent(const TEvent& event)
{
    // Win has no template and no index, so it leaves before any parameters are built.
    if (event.Kind == TEventKind::Win) {
        Win(nullptr);
        return;
    }
    auto text = [](std::int64_t value) { return TVariant(std::to_string(value)); };
    IParamCollectionPtr params = NewParams();
    params->Replace("id", text(GetSuf_ID()));
    switch (event.Kind) {
    case TEventKind::MoveCargo:
    case TEventKind::RemoveCargo:
    case TEventKind::WrongCargo: {
        const std::size_t index = static_cast<std::size_t>(event.Index);
        const ScalesRules::TCargo& cargo = m_board.Cargos[index];
        params->Replace("cargo_id", text(cargo.Id));
        params->Replace("name", TVariant(cargo.Name));
        if (event.Kind == TEventKind::WrongCargo) {
            // Waits for the cargo's chain, which it does not join.
            IWidgetPtr last = m_cargoLast[index];
            PushAnimDestination(Make("wrong_animation", params), last);
            break;
        }
        // These are the bowl's totals after this piece, so several pieces leaving in one click
        // each show their own step.
        params->Replace("amount", text(event.BowlCount));
        params->Replace("weight", text(event.BowlWeight));
        PushAnimDestination(Make(event.Kind == TEventKind::MoveCargo ? "move_cargo_animation" : "remove_cargo_animation",
                                 params),
                            m_cargoLast[index]);
        break;
    }
    case TEventKind::MovePlummet:
    case TEventKind::RemovePlummet: {
        const ScalesRules::TPlummet& plummet = m_board.Plummets[static_cast<std::size_t>(event.Index)];
        params->Replace("plummet_id", text(plummet.Id));
        params->Replace("name", TVariant(plummet.Name));
        // No chain is involved: the widget is unpaused directly, so plummets move without waiting
        // for one another.
        if (IWidgetPtr widget = Make(event.Kind == TEventKind::MovePlummet ? "move_plummet_animation"
                                                                            : "remove_plummet_animation",
                                     params))
            widget->SetPaused(false);
        break;
    }
    case TEventKind::Update:
        params->Replace("overweight", text(event.Overweight));
        PushAnim(Make("update_animation", params));
        break;
    case TEventKind::Done: {
        const ScalesRules::TCargo& cargo = m_board.Cargos[static_cast<std::size_t>(event.Index)];
        params->Replace("cargo_id", text(cargo.Id));
        params->Replace("name", TVariant(cargo.Name));
        params->Replace("donecount", TVariant(event.DoneCount));
        PushAnim(Make("done_animation", params));
        break;
    }
    // Not reached, since Win returned above; it keeps the switch naming every kind.
    case TEventKind::Win:
        break;
    }
}
