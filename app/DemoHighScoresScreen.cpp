/*
 * Keeps a table name loaded with the screen and, at each show, passes the game's record table of
 * that name to the grid's "recordtable" property.
 */
#include "app/DemoHighScoresScreen.h"

#include "foundation/objects/Attributes.h"
#include "widgets/controls/HighScoresInterfaces.h"

using namespace EngineGeneralClasses;

void TDemoHighScoresScreen::DoLoad(const IHierStoragePtr& storage)
{
    TGameScreen::DoLoad(storage);
    if (storage)
        m_table = GetStrAttr(storage, "table", "0");
}

void TDemoHighScoresScreen::DoSave(const IHierStoragePtr& storage)
{
    TGameScreen::DoSave(storage);
    // The condition compares with the same "0" that DoLoad falls back on, so the two must change
    // together.
    if (storage)
        PutStrAttr(storage, "table", m_table, m_table != "0");
}

void TDemoHighScoresScreen::BeforeShow(const IParamCollectionPtr& params)
{
    TGameScreen::BeforeShow(params);
    const IWidgetPtr grid = GetWidget("grid");
    const IGameScreenOwnerPtr game = GetGame();
    const IHighScoresPtr scores = game ? game->GetHighScores() : nullptr;
    const IRecordTableCollectionPtr tables = scores ? scores->GetRecordTables() : nullptr;
    // Without a grid or tables nothing is written.
    if (grid && tables)
        grid->SetPropertyValue("recordtable", TVariant(IInterfacePtr(tables->GetItems(TVariant(m_table)))));
}
