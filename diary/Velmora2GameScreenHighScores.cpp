/*
 * Shows one record table at a time in a grid, and changes the table, its label and the switch
 * button together. A show goes through ShowRecords and a click through ShowTable; both hand the
 * grid a table taken from the game's high scores. The grid is looked up once in Init and dropped
 * in Done, while the buttons and the label are looked up at each use and skipped when absent. The
 * answer to the clearing question arrives in HideGameScreenEvent, which replaces the stored
 * records.
 */
#include "diary/Velmora2GameScreenHighScores.h"

#include "foundation/core/VariantRead.h"
#include "framework/GameInterfaces.h"
#include "widgets/controls/HighScoresInterfaces.h"

namespace {

// The answer's "Button" reads "button_yes".
bool HighScoresConfirmed(const IParamCollectionPtr& params)
{
    // Missing parameters and a missing "Button" both count as a no, so a question closed without
    // an answer clears nothing.
    IParamPtr button = params ? params->GetItems(TVariant("Button")) : nullptr;
    if (!button)
        return false;
    return VariantRead::Text(button->GetValue(), "high scores: the question's \"Button\"") == "button_yes";
}

} // namespace

void TVelmora2GameScreenHighScores::Init(const IGameScreenOwnerPtr& owner)
{
    TGameScreen::Init(owner);
    m_grid = GetWidget("high_scores_grid");
}

void TVelmora2GameScreenHighScores::Done()
{
    m_grid.reset();
    TGameScreen::Done();
}

void TVelmora2GameScreenHighScores::BeforeShow(const IParamCollectionPtr& params)
{
    TGameScreen::BeforeShow(params);
    ShowRecords();
}

// Every show opens on the untimed table; the player switches with the other mode's button.
void TVelmora2GameScreenHighScores::ShowRecords()
{
    IGameScreenOwnerPtr game = GetGame();
    IHighScoresPtr scores = game ? game->GetHighScores() : nullptr;
    if (!m_grid)
        return;
    IRecordTableCollectionPtr tables = scores ? scores->GetRecordTables() : nullptr;
    IRecordTablePtr table = tables ? tables->GetItems(TVariant(static_cast<std::int32_t>(pm_Untimed))) : nullptr;
    // Set even when no table was found: the grid then gets an empty pointer instead of keeping the
    // table of an earlier show.
    m_grid->SetPropertyValue("recordtable", TVariant(IInterfacePtr(table)));
    if (IWidgetPtr classic = GetWidget("button_classic"))
        classic->SetVisible(true);
    if (IWidgetPtr relax = GetWidget("button_relax"))
        relax->SetVisible(false);
    if (IWidgetPtr label = GetWidget("label_playmode"))
        label->SetPropertyValue("text_utf8", TVariant("%play_mode1%"));
}

void TVelmora2GameScreenHighScores::ShowTable(TPlayMode mode)
{
    IGameScreenOwnerPtr game = GetGame();
    IHighScoresPtr scores = game ? game->GetHighScores() : nullptr;
    // Unlike in ShowRecords, missing high scores end the call here, so grid, label and buttons
    // stay on the table already shown.
    if (!scores || !m_grid)
        return;
    IRecordTableCollectionPtr tables = scores->GetRecordTables();
    IRecordTablePtr table = tables ? tables->GetItems(TVariant(static_cast<std::int32_t>(mode))) : nullptr;
    m_grid->SetPropertyValue("recordtable", TVariant(IInterfacePtr(table)));
    // A mode of value 1 builds "%play_mode1%", the same text that ShowRecords sets outright.
    if (IWidgetPtr label = GetWidget("label_playmode"))
        label->SetPropertyValue("text_utf8", TVariant("%play_mode" + std::to_string(static_cast<int>(mode)) + "%"));
    if (IWidgetPtr classic = GetWidget("button_classic"))
        classic->SetVisible(mode == pm_Untimed);
    if (IWidgetPtr relax = GetWidget("button_relax"))
        relax->SetVisible(mode == pm_Timed);
}

void TVelmora2GameScreenHighScores::ProcessEvent(const IWidgetPtr& sender, std::int32_t event,
                                                 const IParamCollectionPtr& params)
{
    TGameScreen::ProcessEvent(sender, event, params);
    if (!sender || event != ce_ButtonClick)
        return;
    const std::string name = sender->GetName();
    if (name == "button_classic")
        ShowTable(pm_Timed);
    else if (name == "button_relax")
        ShowTable(pm_Untimed);
}

void TVelmora2GameScreenHighScores::HideGameScreenEvent(const std::string& name, const IParamCollectionPtr& params)
{
    TGameScreen::HideGameScreenEvent(name, params);
    if (name != "GS_ClearHighScores" || !HighScoresConfirmed(params))
        return;
    IGameScreenOwnerPtr game = GetGame();
    if (IHighScoresPtr scores = game ? game->GetHighScores() : nullptr) {
        scores->ClearRecords();
        // The copy shipped in the application folder; an unreadable one leaves the tables empty.
        scores->LoadHighScores(GetEngine(), true);
        // Saving comes last, so the stored records match whatever the load left in the tables.
        scores->SaveHighScores(GetEngine());
    }
    // The grid is not given its table again here, so it is told that its look has changed.
    if (m_grid)
        m_grid->SetVisualPropsChanged(true);
}
