// The demo's mini-game bench ("DemoMiniGameBench", the screen "GS_MiniGameBench"): it hosts one
// mini-game at a time as the play screen does, made from the window's template named after the
// game and added to the window. The screen element's "minigames" list the games: the button that
// chooses each, its template and the property writes ("name=value;…", then its "write" elements'
// "property" and "value", for values that hold ";") made on it once made.
// "button_restart" makes the game afresh; "button_skip" shows while the game's "need_skip" reads
// true and writes it; the status line (the texts "status_waiting" under the start text,
// "status_playing", "status_won", "status_skipped") says how the game stands. Shown with
// "minigame" = a template name it opens on that game, else on the first. The list's "slots"
// ("left,top;…") are where the game buttons stand: the bench places them in list order, one page
// of slots at a time, and "button_page_next" and "button_page_previous" turn the pages (each
// shown only when there is a page that way, a lone one on the place of the first). A game stands
// still under its start text until a click on the text (or "button_skip") ends it: the screen's
// template "task_begin" when the game has its own band "instruction" over the board, else
// "task_quest", made with the entry's "instruction", else the game's "instance_hint" (none without
// either).
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "framework/GameScreen.h"
#include "framework/StartTextHold.h"

enum class TBenchStatus { bs_None, bs_Playing, bs_Won, bs_Skipped };

class TDemoMiniGameBench : public TGameScreen {
public:
    struct TEntry {
        std::string Button;
        std::string Template;
        std::vector<std::pair<std::string, std::string>> Writes;
        // The start text's language key; empty for the game's "instance_hint".
        std::string Instruction;
    };

    void DoLoad(const IHierStoragePtr& storage) override;
    void BeforeShow(const IParamCollectionPtr& params) override;
    void Update(std::int32_t elapsed) override;
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;
    void ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params) override;

    // Kills the hosted game and makes the entry's; false (with a warning) when its template makes nothing.
    bool MakeGame(const TEntry& entry);
    const std::vector<TEntry>& Entries() const { return m_entries; }
    const IWidgetPtr& HostedGame() const { return m_game; }
    TBenchStatus Status() const { return m_status; }
    // The page of game buttons shown (from 0), and how many pages there are.
    int Page() const { return m_page; }
    int PageCount() const;
    // The hosted game's start text while it shows.
    const IWidgetPtr& StartText() const { return m_startText; }

private:
    void KillGame();
    // The game's start text and its hold, or nothing for a game without an instruction.
    void ShowStartText();
    // The hold ends once the text has gone, and the game takes the pointer where it stands.
    void UpdateStartText();
    // The start text taken away at once and the game let go.
    void EndStartText();
    // The skip button and the status line after the game's state.
    void ShowState();
    // The buttons of the page's games on their slots, the others hidden, and the page buttons.
    void ShowPage(int page);

    std::vector<TEntry> m_entries;
    // The "skip_write" elements: property writes made on a game after the skip button ended it.
    std::vector<std::pair<std::string, std::string>> m_skipWrites;
    std::vector<TPoint> m_slots;
    // Where the page buttons stand in the data, previous first: the places the shown ones take in order.
    std::vector<TPoint> m_pagePlaces;
    int m_page = 0;
    int m_current = -1;
    IWidgetPtr m_game;
    IWidgetPtr m_startText;
    TStartTextHold m_startHold;
    TBenchStatus m_status = TBenchStatus::bs_None;
    // The skip button and the status lines (waiting, playing, won, skipped), looked up at the first ShowState.
    bool m_stateBound = false;
    IWidgetPtr m_skipButton;
    std::array<IWidgetPtr, 4> m_statusLines;
};
