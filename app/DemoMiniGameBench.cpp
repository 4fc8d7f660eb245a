#include "app/DemoMiniGameBench.h"

#include "engine/InputCodes.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"
#include "framework/GameCursors.h"

using namespace EngineGeneralClasses;

void TDemoMiniGameBench::DoLoad(const IHierStoragePtr& storage)
{
    TGameScreen::DoLoad(storage);
    m_entries.clear();
    IHierStoragePtr list = storage && storage->GetElementCount("minigames") > 0 ? storage->GetElement("minigames", 0)
                                                                                 : nullptr;
    const int count = list ? list->GetElementCount("minigame") : 0;
    for (int i = 0; i < count; ++i) {
        IHierStoragePtr element = list->GetElement("minigame", i);
        TEntry entry{GetStrAttr(element, "button", ""), GetStrAttr(element, "template", ""), {}};
        const std::string writes = GetStrAttr(element, "writes", "");
        std::size_t start = 0;
        while (start <= writes.size() && !writes.empty()) {
            std::size_t end = writes.find(';', start);
            if (end == std::string::npos)
                end = writes.size();
            const std::string pair = writes.substr(start, end - start);
            const std::size_t equals = pair.find('=');
            if (equals != std::string::npos && equals > 0)
                entry.Writes.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
            else if (!pair.empty())
                Diagnostics::Warning("screen '" + GetName() + "': the write \"" + pair + "\" of the mini-game '" +
                                     entry.Template + "' is no name=value pair and is skipped");
            start = end + 1;
        }
        m_entries.push_back(std::move(entry));
    }
}

void TDemoMiniGameBench::BeforeShow(const IParamCollectionPtr& params)
{
    TGameScreen::BeforeShow(params);
    const std::string wanted = params ? VarToStr(params->GetParamValue("minigame", TVariant(""))) : std::string();
    for (const TEntry& entry : m_entries) {
        if (wanted.empty() || entry.Template == wanted) {
            MakeGame(entry);
            return;
        }
    }
    KillGame();
    ShowState();
}

void TDemoMiniGameBench::Update(std::int32_t elapsed)
{
    TGameScreen::Update(elapsed);
    // A game that reports its end only by its child "win".
    if (m_game && m_status == TBenchStatus::bs_Playing && m_game->GetWidget("win"))
        m_status = TBenchStatus::bs_Won;
    ShowState();
}

bool TDemoMiniGameBench::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    const bool result = TGameScreen::ProcessMouse(message, point, buttons);
    // "win" is read after a click on the game, and no more once it read true: reading it may
    // start a game's own flow.
    if (m_game && m_status == TBenchStatus::bs_Playing && (message == MM_LeftDown || message == MM_LeftUp) &&
        m_game->CheckPointInWidget(m_game->ScreenToWidget(point), false) &&
        m_game->GetPropertyValueDef("win", TVariant(false)).AsBoolean()) {
        m_status = TBenchStatus::bs_Won;
        ShowState();
    }
    return result;
}

void TDemoMiniGameBench::ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params)
{
    if (!sender || event != ce_ButtonClick) {
        TGameScreen::ProcessEvent(sender, event, params);
        return;
    }
    const std::string name = sender->GetName();
    if (name == "button_restart" && m_current >= 0) {
        MakeGame(m_entries[static_cast<std::size_t>(m_current)]);
        return;
    }
    if (name == "button_skip") {
        if (m_game && m_status == TBenchStatus::bs_Playing) {
            m_game->SetPropertyValue("need_skip", TVariant(true));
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

bool TDemoMiniGameBench::MakeGame(const TEntry& entry)
{
    KillGame();
    m_current = static_cast<int>(&entry - m_entries.data());
    IWidgetPtr game = CreateWidget(entry.Template, nullptr);
    if (!game || !AddWidget(game)) {
        Diagnostics::Warning("screen '" + GetName() + "': the template '" + entry.Template +
                             "' makes no mini-game");
        ShowState();
        return false;
    }
    for (const auto& [property, value] : entry.Writes)
        game->SetPropertyValue(property, TVariant(value));
    m_game = game;
    m_status = TBenchStatus::bs_Playing;
    ShowState();
    return true;
}

void TDemoMiniGameBench::KillGame()
{
    if (!m_game)
        return;
    m_game->SetDead(true);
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
    if (IWidgetPtr skip = GetWidget("button_skip"))
        skip->SetVisible(m_game && m_status == TBenchStatus::bs_Playing &&
                         m_game->GetPropertyValueDef("need_skip", TVariant(false)).AsBoolean());
    const std::pair<const char*, TBenchStatus> lines[] = {{"status_playing", TBenchStatus::bs_Playing},
                                                          {"status_won", TBenchStatus::bs_Won},
                                                          {"status_skipped", TBenchStatus::bs_Skipped}};
    for (const auto& [path, status] : lines) {
        if (IWidgetPtr line = GetWidget(path))
            line->SetVisible(m_status == status);
    }
}
