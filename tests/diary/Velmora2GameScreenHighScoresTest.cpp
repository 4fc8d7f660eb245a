// The high-score screen's two tables over the game's high scores, with the shipped copy in a
// temporary application folder and the player's copy in a temporary preferences folder.
#include <gtest/gtest.h>

#include "DiaryScreensSupport.h"

#include "diary/Velmora2GameScreenHighScores.h"
#include "framework/HighScores.h"
#include "model/UserGameData.h"
#include "widgets/controls/HighScoresInterfaces.h"

namespace {

// The stack under test needs GS_Main at the bottom and GS_ClearHighScores as the question screen;
// the latter has no widgets, because the tests supply its answer themselves. The widget names
// matter: the fixture reads the shown state back through the grid, the label and the two buttons.
constexpr const char* kHighScoresGame = R"(
<game type="Game" name="scores">
  <gamescreens>
    <gamescreen type="diary_result_screen" name="GS_Main"><window/></gamescreen>
    <gamescreen type="Velmora2GameScreenHighScores" name="GS_HighScores"><window><widgets>
      <widget type="HighScoresGridControl" name="high_scores_grid" visible="yes" width="200" height="100" rowheight="20"/>
      <widget type="test_box" name="button_classic" visible="yes"/>
      <widget type="test_box" name="button_relax" visible="yes"/>
      <widget type="text_widget" name="label_playmode" visible="yes"/>
    </widgets></window></gamescreen>
    <gamescreen type="GameScreen" name="GS_ClearHighScores"><window/></gamescreen>
  </gamescreens>
</game>)";

// One record per table: "Shipped0" and "Shipped1".
constexpr const char* kShippedScores = R"(<highscores><recordtables>
  <recordtable name="0"><records><record><params><param name="Score">500</param><param name="Player">Shipped0</param></params></record></records></recordtable>
  <recordtable name="1"><records><record><params><param name="Score">700</param><param name="Player">Shipped1</param></params></record></records></recordtable>
</recordtables></highscores>)";

// Records are told apart by player name alone: "Own" plus the table name for the game's records,
// "Shipped" plus the table name for the file's. A joined list of names therefore shows at once
// where the tables' content came from.
class HighScoresScreen : public TDiaryScreenTest {
protected:
    // The shipped file is written before the game starts, so it is in place whenever the game
    // reads it. A failed ASSERT here leaves only this helper; the calling test goes on.
    void StartScores(const std::string& shipped = kShippedScores)
    {
        ASSERT_TRUE(WriteTestFile(Engine->AppPath + "highscores.dat", shipped));
        Start(kHighScoresGame);
        // Whatever the start loaded is dropped, so the tables hold one known record each, "Own0"
        // in table "0" and "Own1" in table "1". The screen is shown after that and opens on these
        // records.
        auto scores = Game->GetHighScores();
        scores->ClearRecords();
        for (const char* table : {"0", "1"})
            scores->AddRecord(Params({{"Score", TVariant(9000)}, {"Player", TVariant(std::string("Own") + table)}}), table);
        Show("GS_HighScores");
    }
    std::shared_ptr<TVelmora2GameScreenHighScores> Scores() { return Screen<TVelmora2GameScreenHighScores>("GS_HighScores"); }
    // The shown table's name, the label's text and which switch buttons show ("C", "R").
    std::string Shown()
    {
        // A grid without a table gives "-" instead of a null access, so the comparison fails with
        // a readable text. The result "1 %play_mode1% C" means table "1", the label holding that
        // raw key, and only button_classic visible; with both buttons visible it would end in
        // "CR".
        auto table = VarSupports<IRecordTable>(Scores()->GetWidget("high_scores_grid")->GetPropertyValue("recordtable"));
        return (table ? table->GetName() : "-") + " " +
               Scores()->GetWidget("label_playmode")->GetPropertyValue("text_utf8").AsString() + " " +
               (Scores()->GetWidget("button_classic")->GetVisible() ? "C" : "") +
               (Scores()->GetWidget("button_relax")->GetVisible() ? "R" : "");
    }
    // The players of each table, "|" between tables.
    static std::string Players(const IHighScoresPtr& scores)
    {
        // Separators are written even for empty tables: two tables with one record each give
        // "Own0|Own1", two empty ones give "|", and no tables at all would give an empty text.
        // That is how a test tells emptied tables from missing ones.
        std::string text;
        auto tables = scores->GetRecordTables();
        for (std::int32_t t = 0; t < tables->GetCount(); ++t) {
            auto records = tables->GetItems(TVariant(t))->GetRecords();
            text += t ? "|" : "";
            for (std::int32_t r = 0; r < records->GetCount(); ++r)
                text += (r ? "," : "") + records->GetItems(TVariant(r))->GetParams()->GetParamValue("Player", TVariant("")).AsString();
        }
        return text;
    }
    // "highscores.dat" of the preferences folder, read into tables of their own.
    std::string StoredPlayers()
    {
        // A new object is filled on each call, so the result is what was saved to disk and cannot
        // be taken from the tables the running game holds in memory.
        auto stored = TAbstractObject::Create<THighScores>(GameDeclarations().HS_Structure);
        stored->LoadHighScores(Engine, false);
        return Players(stored);
    }
    void Answer(const IParamCollectionPtr& params)
    {
        // The question has to be on the stack before it can be hidden with parameters; hiding it
        // is what delivers the answer to the high-score screen beneath.
        Show("GS_ClearHighScores");
        Hide("GS_ClearHighScores", params);
    }
};

TEST_F(HighScoresScreen, OpensOnTheUntimedTableAndSwitches)
{
    StartScores();
    // Table "1" is the untimed one and offers button_classic, which leads to table "0"; there
    // button_relax leads back. Only the button for the other table is visible.
    EXPECT_EQ(Shown(), "1 %play_mode1% C");
    Click("GS_HighScores", "button_classic");
    EXPECT_EQ(Shown(), "0 %play_mode0% R");
    // The codes on both sides of 1 are tried, with the button that would switch the table if the
    // code were accepted.
    Click("GS_HighScores", "button_relax", 0);
    Click("GS_HighScores", "button_relax", 2);
    EXPECT_EQ(Shown(), "0 %play_mode0% R") << "event codes other than 1 do nothing";
    Click("GS_HighScores", "button_relax");
    EXPECT_EQ(Shown(), "1 %play_mode1% C");

    // Without a player every show starts on the untimed table.
    Click("GS_HighScores", "button_classic");
    // The screen is left while table "0" is shown, so a screen that kept its last table would be
    // caught by the next check.
    Hide("GS_HighScores", nullptr);
    Show("GS_HighScores");
    EXPECT_EQ(Shown(), "1 %play_mode1% C");
}

// Whatever the player's mode, in the saved profile or in the story data in use, every show opens
// on the untimed table; the timed one is a click away.
TEST_F(HighScoresScreen, EveryShowOpensOnTheUntimedTableWhateverThePlayersMode)
{
    StartScores();
    // Returns the state right after a fresh show, before any click could change the table.
    const auto reopened = [&] {
        Hide("GS_HighScores", nullptr);
        Show("GS_HighScores");
        return Shown();
    };
    auto profiles = Game->GetUserProfiles();
    const IUserProfilePtr ann = profiles->AddProfile("Ann");
    profiles->SetCurrentUserProfile("Ann");
    // In these data 0 is the timed mode, the one that would select table "0" if the screen
    // followed the profile.
    ann->SetCustomData(R"(<gamescreen play_mode="0"/>)");
    EXPECT_EQ(reopened(), "1 %play_mode1% C") << "a timed player's saved mode";

    auto data = TAbstractObject::Create<TUserGameData>();
    data->Init(ann);
    // The saved profile still says timed as well, so from here both places a mode could come from
    // disagree with the expected opening table.
    data->SetPlayMode(pm_Timed);
    Game->SetParam("user_game_data", TVariant(IInterfacePtr(data)));
    EXPECT_EQ(reopened(), "1 %play_mode1% C") << "timed story data in use";
    Click("GS_HighScores", "button_classic");
    EXPECT_EQ(Shown(), "0 %play_mode0% R");
    EXPECT_EQ(reopened(), "1 %play_mode1% C") << "the table shown last is not kept";
}

TEST_F(HighScoresScreen, ClearingRestoresTheShippedTablesWithoutChangingTheShownOne)
{
    StartScores();
    // Table "0" is not the opening table, so a restore that also reset the choice would show up
    // below as "1 %play_mode1% C".
    Click("GS_HighScores", "button_classic");
    // Four ways of not saying yes: another button, a Null button, parameters without "Button", and
    // no parameters. None may touch the records.
    const IParamCollectionPtr others[] = {Params({{"Button", TVariant("button_no")}}), Params({{"Button", TVariant::Null()}}),
                                          Params({{"other", TVariant("button_yes")}}), nullptr};
    for (const IParamCollectionPtr& answer : others) {
        Answer(answer);
        EXPECT_EQ(Players(Game->GetHighScores()), "Own0|Own1");
    }
    // Answered straight, so that no frame draws the grid before it is looked at.
    Scores()->GetWidget("high_scores_grid")->SetVisualPropsChanged(false);
    Scores()->HideGameScreenEvent("GS_ClearHighScores", Params({{"Button", TVariant("button_yes")}}));
    EXPECT_EQ(Players(Game->GetHighScores()), "Shipped0|Shipped1");
    EXPECT_EQ(StoredPlayers(), "Shipped0|Shipped1");
    EXPECT_EQ(Shown(), "0 %play_mode0% R");
    EXPECT_TRUE(Scores()->GetWidget("high_scores_grid")->GetVisualPropsChanged());
}

TEST_F(HighScoresScreen, AnUnreadableShippedFileLeavesEmptyTablesSaved)
{
    // The text breaks off inside its first tag and cannot be parsed. The capture starts only after
    // the setup, so the message found below belongs to the answer and not to the start.
    StartScores("<highscores");
    Diagnostics::TCapture capture;
    Answer(Params({{"Button", TVariant("button_yes")}}));
    EXPECT_EQ(Stack(), "GS_Main,GS_HighScores");
    // Both tables are still there but empty: the player's own records are gone although nothing
    // could be loaded in their place, and the same empty state is what gets saved.
    EXPECT_EQ(Players(Game->GetHighScores()), "|");
    EXPECT_EQ(StoredPlayers(), "|");
    EXPECT_TRUE(capture.Contains("highscores.dat")) << capture.Text();
}

} // namespace
