/*
 * Runs one mini-game at a time on a screen with a paged list of buttons. DoLoad reads the entries;
 * a button click or the parameters of a show choose one, and MakeGame replaces the running game,
 * writes the entry's properties and lays a start text over the board. The status then goes from
 * playing to won or skipped, and ShowState turns it into visible widgets. A win is noticed in two
 * places, by a child "win" in Update and by a property "win" in ProcessMouse. m_current is the
 * entry's index in m_entries, on which restarting, paging and the start text depend.
 */
#include "app/DemoMiniGameBench.h"

#include <algorithm>

#include "engine/InputCodes.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "framework/GameCursors.h"
#include "foundation/text/Strings.h"
#include "widgets/core/WidgetRoutines.h"

using namespace EngineGeneralClasses;

void TDemoMiniGameBench::DoLoad(const IHierStoragePtr& storage)
{
    TGameScreen::DoLoad(storage);
    // The lists are emptied first, so loading again replaces the entries and does not append to
    // them.
    m_entries.clear();
    m_skipWrites.clear();
    IHierStoragePtr list = storage && storage->GetElementCount("minigames") > 0 ? storage->GetElement("minigames", 0)
                                                                                 : nullptr;
    m_slots.clear();
    m_pagePlaces.clear();
    const std::string slots = list ? GetStrAttr(list, "slots", "") : std::string();
    for (std::size_t start = 0; start < slots.size();) {
        std::size_t end = slots.find(';', start);
        if (end == std::string::npos)
            end = slots.size();
        const std::string slot = slots.substr(start, end - start);
        // Steps over the ";". For the last piece this lies past the end and stops the loop:
        // "10,20;10,60" gives two slots, and a ";" at the end adds none.
        start = end + 1;
        std::int32_t left = 0, top = 0;
        const std::size_t comma = slot.find(',');
        if (comma != std::string::npos && TryStrToInt(Trim(slot.substr(0, comma)), left) &&
            TryStrToInt(Trim(slot.substr(comma + 1)), top))
            m_slots.push_back(TPoint{left, top});
        else if (!Trim(slot).empty())
            Diagnostics::Warning("screen '" + GetName() + "': the button slot \"" + slot +
                                 "\" of \"minigames\" is no left,top pair and is skipped");
    }
    const int count = list ? list->GetElementCount("minigame") : 0;
    for (int i = 0; i < count; ++i) {
        IHierStoragePtr element = list->GetElement("minigame", i);
        TEntry entry{GetStrAttr(element, "button", ""), GetStrAttr(element, "template", ""), {},
                     GetStrAttr(element, "instruction", "")};
        const std::string writes = GetStrAttr(element, "writes", "");
        std::size_t start = 0;
        // The test lets start equal the size, so a ";" at the end brings one more pass with an
        // empty pair, which is dropped without a warning.
        while (start <= writes.size() && !writes.empty()) {
            std::size_t end = writes.find(';', start);
            if (end == std::string::npos)
                end = writes.size();
            const std::string pair = writes.substr(start, end - start);
            // The first "=" divides the pair, so "a=b=c" writes "b=c" to "a". A pair that begins
            // with "=" has no name and is reported.
            const std::size_t equals = pair.find('=');
            if (equals != std::string::npos && equals > 0)
                entry.Writes.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
            else if (!pair.empty())
                Diagnostics::Warning("screen '" + GetName() + "': the write \"" + pair + "\" of the mini-game '" +
                                     entry.Template + "' is no name=value pair and is skipped");
            start = end + 1;
        }
        // Then its "write" elements, for values that hold ";".
        for (int w = 0; w < element->GetElementCount("write"); ++w) {
            IHierStoragePtr write = element->GetElement("write", w);
            // These land behind the pairs of the attribute, and MakeGame writes in list order, so
            // for the same property the element's value is written last.
            const std::string property = GetStrAttr(write, "property", "");
            if (!property.empty())
                entry.Writes.emplace_back(property, GetStrAttr(write, "value", ""));
            else
                Diagnostics::Warning("screen '" + GetName() + "': a \"write\" of the mini-game '" + entry.Template +
                                     "' names no property and is skipped");
        }
        m_entries.push_back(std::move(entry));
    }
    // These writes belong to the whole list and not to one entry: they go to whichever game is
    // skipped.
    for (int w = 0; list && w < list->GetElementCount("skip_write"); ++w) {
        IHierStoragePtr write = list->GetElement("skip_write", w);
        const std::string property = GetStrAttr(write, "property", "");
        if (!property.empty())
            m_skipWrites.emplace_back(property, GetStrAttr(write, "value", ""));
        else
            Diagnostics::Warning("screen '" + GetName() + "': a \"skip_write\" names no property and is skipped");
    }
}

void TDemoMiniGameBench::BeforeShow(const IParamCollectionPtr& params)
{
    TGameScreen::BeforeShow(params);
    // A show without parameters or without "minigame" gives an empty name, which the loop answers
    // with the first entry.
    const std::string wanted = params ? VarToStr(params->GetParamValue("minigame", TVariant(""))) : std::string();
    for (const TEntry& entry : m_entries) {
        if (wanted.empty() || entry.Template == wanted) {
            // MakeGame must come first, because it sets the m_current from which the page is
            // worked out: entry 9 with 8 slots is on page 1, counted from 0.
            MakeGame(entry);
            // The page that holds the game's button.
            ShowPage(m_slots.empty() ? 0 : m_current / static_cast<int>(m_slots.size()));
            return;
        }
    }
    // No entry has the wanted template, or there are none: any earlier game goes, and the state is
    // shown anew because KillGame does not do that itself.
    KillGame();
    ShowState();
    ShowPage(0);
}

int TDemoMiniGameBench::PageCount() const
{
    const int slots = static_cast<int>(m_slots.size());
    // Rounds up: 17 entries on 8 slots give (17 + 7) / 8 = 3 pages. The result is at least 1,
    // which keeps the range of the clamp in ShowPage valid.
    return slots == 0 || m_entries.empty() ? 1 : (static_cast<int>(m_entries.size()) + slots - 1) / slots;
}

void TDemoMiniGameBench::ShowPage(int page)
{
    // Callers may ask for a page before the first or after the last; the clamp keeps the nearest
    // one.
    m_page = std::clamp(page, 0, PageCount() - 1);
    if (!m_slots.empty()) {
        const std::size_t slots = m_slots.size();
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            IWidgetPtr button = GetWidget(m_entries[i].Button);
            if (!button)
                continue;
            // With 8 slots, entry 9 is on page 9 / 8 = 1 and takes slot 9 % 8 = 1. Without slots
            // this block is skipped and the buttons stay where the data put them.
            const bool shown = static_cast<int>(i / slots) == m_page;
            button->SetVisible(shown);
            if (shown) {
                button->SetAnchorLeft(m_slots[i % slots].X);
                button->SetAnchorTop(m_slots[i % slots].Y);
            }
        }
    }
    // The page buttons shown stand on the places the two have in the data, in order: a lone one
    // takes the first, so no place gapes before it.
    const IWidgetPtr turns[] = {GetWidget("button_page_previous"), GetWidget("button_page_next")};
    // The places are read once, while the buttons still stand where the data put them; a later
    // reading would pick up positions set below.
    if (m_pagePlaces.empty())
        for (const IWidgetPtr& button : turns)
            if (button)
                m_pagePlaces.push_back(TPoint{RoundHalfEven32(button->GetAnchorLeft()),
                                              RoundHalfEven32(button->GetAnchorTop())});
    std::size_t place = 0;
    for (const IWidgetPtr& button : turns) {
        if (!button)
            continue;
        // The first of the two is the button back, hidden on the first page; the other is hidden
        // on the last.
        const bool shown = button == turns[0] ? m_page > 0 : m_page + 1 < PageCount();
        button->SetVisible(shown);
        if (shown && place < m_pagePlaces.size()) {
            button->SetAnchorLeft(m_pagePlaces[place].X);
            button->SetAnchorTop(m_pagePlaces[place].Y);
            // Moves on just after a shown button, so on the first page the button forward takes
            // the first place.
            ++place;
        }
    }
}

void TDemoMiniGameBench::Update(std::int32_t elapsed)
{
    TGameScreen::Update(elapsed);
    // Comes before the state is shown, so a text that ended in this frame already counts as gone
    // there.
    UpdateStartText();
    // A game that reports its end only by its child "win".
    if (m_game && m_status == TBenchStatus::bs_Playing && m_game->GetWidget("win"))
        m_status = TBenchStatus::bs_Won;
    ShowState();
}

bool TDemoMiniGameBench::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    // The base class handles the mouse first, so a click that solves the game is seen in the same
    // call, and the tests below use the state that handling has left.
    const bool result = TGameScreen::ProcessMouse(message, point, buttons);
    // "win" is read after a press or release of either button on the game (a right press turns a
    // pipe too), and no more once it read true: reading it may start a game's own flow.
    const bool button = message == MM_LeftDown || message == MM_LeftUp || message == MM_RightDown ||
                        message == MM_RightUp;
    // The property is read last, after the cheaper tests, because the reading itself can have an
    // effect. The point is converted from screen to widget coordinates before the hit test.
    if (m_game && m_status == TBenchStatus::bs_Playing && button && !m_startText &&
        m_game->CheckPointInWidget(m_game->ScreenToWidget(point), false) &&
        m_game->GetPropertyValueDef("win", TVariant(false)).AsBoolean()) {
        m_status = TBenchStatus::bs_Won;
        ShowState();
    }
    return result;
}

void TDemoMiniGameBench::ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params)
{
    // Anything but a button click goes straight to the base class.
    if (!sender || event != ce_ButtonClick) {
        TGameScreen::ProcessEvent(sender, event, params);
        return;
    }
    const std::string name = sender->GetName();
    // A negative m_current means there is no entry to restart, and the click falls through to the
    // tests below.
    if (name == "button_restart" && m_current >= 0) {
        MakeGame(m_entries[static_cast<std::size_t>(m_current)]);
        return;
    }
    if (name == "button_page_next" || name == "button_page_previous") {
        ShowPage(m_page + (name == "button_page_next" ? 1 : -1));
        return;
    }
    if (name == "button_skip") {
        // A skip under the start text ends the text too: the skipped board shows.
        EndStartText();
        // A game already won or skipped gets no second round of writes.
        if (m_game && m_status == TBenchStatus::bs_Playing) {
            // The same property that ShowState reads to offer the skip is written here to ask for
            // it; the list's extra writes follow in order.
            m_game->SetPropertyValue("need_skip", TVariant(true));
            for (const auto& [property, value] : m_skipWrites)
                m_game->SetPropertyValue(property, TVariant(value));
            m_status = TBenchStatus::bs_Skipped;
        }
        ShowState();
        return;
    }
    for (const TEntry& entry : m_entries) {
        if (entry.Button == name) {
            MakeGame(entry);
            return;
        }
    }
    TGameScreen::ProcessEvent(sender, event, params);
}

// Replaces the running game with one from the entry's template. The entry must be an element of
// m_entries itself, not a copy, since its index is worked out from its address.
bool TDemoMiniGameBench::MakeGame(const TEntry& entry)
{
    KillGame();
    // Set before the template is tried, so the restart button can try the same entry again after a
    // failure.
    m_current = static_cast<int>(&entry - m_entries.data());
    IWidgetPtr game = CreateWidget(entry.Template, nullptr);
    if (!game || !AddWidget(game)) {
        Diagnostics::Warning("screen '" + GetName() + "': the template '" + entry.Template +
                             "' makes no mini-game");
        ShowState();
        return false;
    }
    // The writes come before the start text is made, because that text may be read from a property
    // of the game.
    for (const auto& [property, value] : entry.Writes)
        game->SetPropertyValue(property, TVariant(value));
    m_game = game;
    m_status = TBenchStatus::bs_Playing;
    ShowStartText();
    ShowState();
    return true;
}

void TDemoMiniGameBench::ShowStartText()
{
    const std::string& instruction = m_entries[static_cast<std::size_t>(m_current)].Instruction;
    // The entry's own instruction goes before the hint the game carries.
    const std::string key = instruction.empty() ? WidgetRoutines::TextProperty(m_game, "instance_hint") : instruction;
    // A game whose own band over the board says what to do gets "Click to begin" alone: the
    // instruction shows once.
    const std::string templ = m_game->GetWidget("instruction") ? "task_begin" : "task_quest";
    IWidgetPtr text = TStartTextHold::MakeText(*this, templ, key);
    if (!text) {
        // Without a key there was no text to show, so the game starts without a warning.
        if (!key.empty())
            Diagnostics::Warning("screen '" + GetName() + "': the template '" + templ +
                                 "' makes no start text; the game '" +
                                 m_entries[static_cast<std::size_t>(m_current)].Template + "' starts at once");
        return;
    }
    if (!AddWidget(text))
        return;
    m_startText = text;
    // The hold is taken once the text is on the screen; if it could not be added, the game is not
    // left held with nothing to end it.
    m_startHold.Hold(m_game);
}

void TDemoMiniGameBench::UpdateStartText()
{
    if (m_startText && !m_startText->GetDead())
        return;
    // Remembered before the reset, as the pointer is refreshed just when a text has really ended.
    // Without a text this method still runs through at every update, so Release has to bear
    // repeated calls.
    const bool ended = m_startText != nullptr;
    m_startText.reset();
    m_startHold.Release();
    // The game takes the pointer where it stands, as a move would: a sight that follows the mouse
    // shows there at once, in place of the cursor the text left.
    if (ended)
        GetWidgetByPos(GetCursorPos());
}

void TDemoMiniGameBench::EndStartText()
{
    // Marks the text and then takes the same way as a text that ended by itself, so the hold is
    // released before a skip writes to the game.
    if (m_startText)
        m_startText->SetDead(true);
    UpdateStartText();
}

void TDemoMiniGameBench::KillGame()
{
    // The text goes even when there is no game. The hold is forgotten and not released, as its
    // game is about to be removed.
    if (m_startText)
        m_startText->SetDead(true);
    m_startText.reset();
    m_startHold.Forget();
    if (!m_game)
        return;
    m_game->SetDead(true);
    // The sweep takes the marked game off the screen before the last reference here is dropped.
    RemoveDeadWidgets();
    m_game.reset();
    m_status = TBenchStatus::bs_None;
    // A game taken away inside its follow area leaves the screen's own pointer.
    IGameScreenOwnerPtr game = GetGame();
    ICursorCollectionPtr cursors = game ? game->GetCursors() : nullptr;
    if (cursors && !GetCursorName().empty())
        cursors->SetCurrentCursor(GetCursorName());
}

void TDemoMiniGameBench::ShowState()
{
    // Looked up once: the screen's own widgets stay.
    if (!m_stateBound) {
        // Widgets the screen lacks stay null and are tested at each use, so the search is not
        // repeated for them.
        m_stateBound = true;
        m_skipButton = GetWidget("button_skip");
        m_statusLines = {GetWidget("status_waiting"), GetWidget("status_playing"), GetWidget("status_won"),
                         GetWidget("status_skipped")};
    }
    // The button is offered just while a game is being played and itself reports "need_skip" as
    // true.
    if (m_skipButton)
        m_skipButton->SetVisible(m_game && m_status == TBenchStatus::bs_Playing &&
                                 m_game->GetPropertyValueDef("need_skip", TVariant(false)).AsBoolean());
    // A game under its start text is waiting, not yet playing.
    const bool waiting = m_status == TBenchStatus::bs_Playing && m_startText;
    // The order must match m_statusLines, since both are read by the same index. At most one value
    // is true, and with no game all four lines are hidden.
    const bool shown[] = {waiting, m_status == TBenchStatus::bs_Playing && !waiting, m_status == TBenchStatus::bs_Won,
                          m_status == TBenchStatus::bs_Skipped};
    for (std::size_t i = 0; i < m_statusLines.size(); ++i)
        if (m_statusLines[i])
            m_statusLines[i]->SetVisible(shown[i]);
}
