// The match-three board on the headless harness, with scripted draws: the first board, the swap
// and its way back, bursts with scores and targets, completion, clicks and the refused boards.
#include "tests/minigames/MiniGameFixture.h"

#include "foundation/core/Diagnostics.h"
#include "minigames/Match3Widget.h"
#include "tests/support/StrictRandom.h"

namespace {

// The kinds' letters: A, B, C are kinds 0, 1, 2.
constexpr std::int32_t M3A = 0, M3B = 1, M3C = 2;

// An effect template: a paused idle node of 40 ms that dies at its end and keeps its template
// name and its parameters.
std::string Match3Effect(const std::string& factory, const std::string& name, bool paused = true)
{
    return FactoryXml(factory, "<widget type=\"flash_scenario\" name=\"" + name + "\" paused=\"" +
                                   (paused ? "yes" : "no") +
                                   "\" actiontype=\"idle\" duration=\"40\" dead_on_end=\"yes\" "
                                   "extraparams=\"\\tmpl=" + factory +
                                   "\\link=%link%\\valX=%valX%\\valY=%valY%\\score=%score%\\need=%score_need%"
                                   "\\reverce=%reverce_score%\"/>");
}

// A game at (30, 25) over a background that is hit everywhere; the board's origin at (40, 30) in it,
// pieces 20 × 20 at "step" 0 and "resdelta" 20, the sounds of the game, the text widgets t0, t1.
std::string Match3Xml(const std::string& attributes)
{
    std::string factories =
        FactoryXml("desk_item", "<widget type=\"test_box\" name=\"%name%\" visible=\"yes\" mousestop=\"yes\" "
                                "anchor_left=\"%left%\" anchor_top=\"%top%\" width=\"20\" height=\"20\" "
                                "extraparams=\"\\resD=%resD%\"/>") +
        FactoryXml("win", "<widget type=\"group_widget\" name=\"win\" paused=\"yes\"/>") +
        Match3Effect("begin_animation", "begin_%id%") + Match3Effect("select_animation", "%name%", false) +
        Match3Effect("deselect_animation", "%name%", false) + Match3Effect("scoring", "scoring_%id%", false);
    for (const char* name : {"move_animation", "move_animation_i", "boom_animation", "boom_animation_i",
                             "fall_animation", "fall_animation_i"})
        factories += Match3Effect(name, "%name%");
    std::string sounds;
    for (const char* name : {"select", "deselect", "no_turn", "combo_0", "combo_1", "combo_2", "combo_3", "combo_4",
                             "success", "boom", "fall"})
        sounds += "<sound name=\"" + std::string(name) + "\" resourcename=\"snd_" + name + "\"/>";
    return "<widget type=\"MiniGame3MatchWidget\" name=\"minigame\" visible=\"yes\" mousestop=\"yes\" anchor_left=\"30\" "
           "anchor_top=\"25\" step=\"0\" "
           "resdelta=\"20\" " + attributes + "><widgetfactories>" + factories + "</widgetfactories><sounds>" +
           sounds + "</sounds><widgets>"
           "<widget type=\"test_box\" name=\"background\" visible=\"yes\" mousestop=\"yes\" z=\"-10\" "
           "width=\"400\" height=\"300\"/>"
           "<widget type=\"Control\" name=\"board\" visible=\"yes\" anchor_left=\"40\" anchor_top=\"30\" "
           "width=\"60\" height=\"40\">"
           "<widgets><widget type=\"group_widget\" name=\"inner\" visible=\"yes\"/></widgets></widget>"
           "<widget type=\"text_widget\" name=\"t0\" visible=\"yes\"/><widget type=\"text_widget\" name=\"t1\" "
           "visible=\"yes\"/></widgets></widget>";
}

class Match3Test : public MiniGameTest {
protected:
    void TearDown() override
    {
        Game.reset();
        SetGlobalRandom(nullptr);
        MiniGameTest::TearDown();
    }
    // Loads a 3 × 2 board of three kinds whose first deal has the line A A A in its top visible
    // row; the fall brings B B B into it, which bursts too, and the board settles on
    //   row 2: C A C
    //   row 3: B C B
    // with the one move (1, 2) ↔ (1, 3). Eighteen draws in all.
    void LoadFirstBoard(const std::string& attributes)
    {
        Random = TStrictRandom::Install();
        Random->Draws({M3C, M3B, M3A, M3B, M3A, M3B, M3A, M3C, M3C, M3B, M3A, M3B});  // the deal, column by column
        Random->Draws({M3A, M3C, M3A});                                      // the feed after the first fall
        Random->Draws({M3B, M3B, M3B});                                      // after the second
        ASSERT_TRUE(H->Load(Match3Xml("deskx=\"3\" desky=\"2\" itemcount=\"3\" minsize=\"3\" " + attributes)));
        Game = Supports<T3MatchWidget>(H->Root());
        ASSERT_TRUE(Game);
        Record();
    }
    // Frames until the state is reached, at most `limit`; every effect made is recorded.
    bool RunTo(TMiniGame3MatchState state, int limit = 100)
    {
        for (int i = 0; i < limit && Game->GetState() != state; ++i) {
            H->Frame(20);
            Record();
        }
        return Game->GetState() == state;
    }
    // The effects made so far: their template names in the order first seen.
    void Record()
    {
        IWidgetCollectionPtr children = Game->GetWidgets();
        for (int i = 0; i < children->GetCount(); ++i) {
            IWidgetPtr child = children->GetItemsI(i);
            if (std::find(Seen.begin(), Seen.end(), child) != Seen.end())
                continue;
            Seen.push_back(child);
            const std::string tmpl = VarToStr(child->GetPropertyValue("tmpl"));
            if (!tmpl.empty())
                Made.push_back(tmpl);
        }
    }
    // The screen point of a visible cell.
    TPoint CellPoint(std::int32_t x, std::int32_t y) const { return TPoint{70 + 20 * x + 10, 55 + 20 * (y - 2) + 10}; }
    std::vector<std::string> Sounds() const
    {
        std::vector<std::string> names;
        for (const TSoundCall& call : H->Engine->PlayedSounds)
            names.push_back(call.Name);
        return names;
    }
    std::string KindsRow(std::int32_t y) const
    {
        std::string row;
        for (std::int32_t x = 0; x < Game->Board().DeskX(); ++x)
            row += static_cast<char>('A' + Game->Board().Kind(x, y));
        return row;
    }
    void ExpectWon()
    {
        EXPECT_TRUE(Game->GetPropertyValue("win").AsBoolean());
        EXPECT_FALSE(Game->GetPropertyValue("need_skip").AsBoolean());
        EXPECT_FALSE(Game->GetActive());
        int wins = 0;
        for (int i = 0; i < Game->GetWidgets()->GetCount(); ++i)
            wins += Game->GetWidgets()->GetItemsI(i)->GetName() == "win";
        EXPECT_EQ(wins, 1);
    }

    std::shared_ptr<TStrictRandom> Random;
    std::shared_ptr<T3MatchWidget> Game;
    std::vector<IWidgetPtr> Seen;
    std::vector<std::string> Made;
};

TEST_F(Match3Test, TheFirstBoardBurnsItsLinesQuietlyThenBegins)
{
    LoadFirstBoard("targets=\"2:t0;2:t1\"");
    EXPECT_TRUE(Game->GetInitial());
    EXPECT_EQ(VarToStr(H->Widget("t1")->GetPropertyValue("text")), "2");
    ASSERT_TRUE(RunTo(sBEGIN));
    EXPECT_TRUE(Game->GetInitial());
    ASSERT_TRUE(RunTo(sIDLE));
    EXPECT_FALSE(Game->GetInitial());
    EXPECT_EQ(Random->Left(), 0u);
    EXPECT_EQ(KindsRow(2), "CAC");
    EXPECT_EQ(KindsRow(3), "BCB");
    EXPECT_EQ(Game->GetScore(), 0);
    EXPECT_EQ(Game->Targets()[0].Count, 2);
    EXPECT_EQ(Game->Targets()[1].Count, 2);
    // The burst during the load has no targets yet and no engine to sound; the second plays one
    // "combo_0" per target and nothing else.
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"combo_0", "combo_0"}));
    int bursts = 0;
    for (const std::string& tmpl : Made) {
        const bool piece = tmpl.rfind("boom", 0) == 0 || tmpl.rfind("fall", 0) == 0 || tmpl.rfind("move", 0) == 0;
        EXPECT_TRUE(!piece || tmpl.ends_with("_i")) << tmpl;
        bursts += tmpl == "boom_animation_i";
    }
    EXPECT_EQ(bursts, 6);  // both lines
    EXPECT_EQ(std::count(Made.begin(), Made.end(), "begin_animation"), 1);
    EXPECT_EQ(Game->GetPass(), (TPoint{20, 60}));
    EXPECT_TRUE(Game->GetActive());
}

TEST_F(Match3Test, ASwapWithoutALineGoesBackAndClicksCountOnlyWhenIdle)
{
    LoadFirstBoard("targets=\"2:t0;2:t1\"");
    ASSERT_TRUE(RunTo(sIDLE));
    H->Engine->PlayedSounds.clear();
    Made.clear();
    // One pixel left of the board is column 0; a pitch left is no cell.
    H->Click(TPoint{69, CellPoint(0, 2).Y});
    EXPECT_EQ(Game->Selection().First(), (Match3Rules::TCellPos{0, 2}));
    H->Click(TPoint{50, CellPoint(0, 2).Y});
    EXPECT_EQ(Game->Selection().First(), (Match3Rules::TCellPos{0, 2}));
    // The same cell deselects, a cell two away selects instead.
    H->Click(CellPoint(0, 2));
    EXPECT_FALSE(Game->Selection().Selected());
    H->Click(CellPoint(2, 3));
    H->Click(CellPoint(0, 3));
    EXPECT_EQ(Game->Selection().First(), (Match3Rules::TCellPos{0, 3}));
    H->Click(CellPoint(0, 2));  // the upper neighbour: a swap
    EXPECT_EQ(Game->GetState(), sMOVE);
    EXPECT_EQ(KindsRow(2), "BAC");
    // Outside the idle state a click does nothing.
    H->Click(CellPoint(2, 2));
    EXPECT_EQ(Game->Selection().First(), (Match3Rules::TCellPos{0, 3}));
    ASSERT_TRUE(RunTo(sIDLE));
    EXPECT_EQ(KindsRow(2), "CAC");
    EXPECT_EQ(KindsRow(3), "BCB");
    EXPECT_FALSE(Game->Selection().Selected());
    EXPECT_EQ(Made, (std::vector<std::string>{"select_animation", "deselect_animation", "select_animation",
                                              "deselect_animation", "select_animation", "move_animation",
                                              "move_animation", "move_animation", "move_animation",
                                              "deselect_animation"}));
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"select", "deselect", "select", "deselect", "select", "deselect"}));
}

TEST_F(Match3Test, ALineBurstsScoresFallsRefillsAndSkipEndsThePlay)
{
    LoadFirstBoard("targets=\"2:t0;2:t1\"");
    ASSERT_TRUE(RunTo(sIDLE));
    H->Engine->PlayedSounds.clear();
    Made.clear();
    H->Click(CellPoint(1, 2));
    H->Click(CellPoint(1, 3));
    ASSERT_TRUE(RunTo(sFALL));
    // C C C: three points, and kind C has no target.
    EXPECT_EQ(Game->GetScore(), 3);
    EXPECT_EQ(Game->Targets()[0].Count, 2);
    EXPECT_EQ(Game->Targets()[1].Count, 2);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"select", "combo_0", "combo_0", "boom", "fall"}))
        << "no success: no target was met";
    EXPECT_EQ(std::count(Made.begin(), Made.end(), "boom_animation"), 3);
    EXPECT_EQ(std::count(Made.begin(), Made.end(), "scoring"), 2);
    // The column's pieces fell one row each: A C A over B A B.
    Random->Draws({M3C, M3C, M3C});
    ASSERT_TRUE(RunTo(sIDLE));
    EXPECT_EQ(KindsRow(2), "ACA");
    EXPECT_EQ(KindsRow(3), "BAB");
    EXPECT_FALSE(Game->GetWin());
    // A skip, and the board plays no more.
    Game->SetPropertyValue("need_skip", TVariant(false));
    ExpectWon();
    H->Click(CellPoint(1, 2));
    H->Frames(5, 20);
    EXPECT_FALSE(Game->Selection().Selected());
    EXPECT_EQ(Game->GetState(), sFIN);
}

TEST_F(Match3Test, WithoutTargetsTheFirstIdleWins)
{
    LoadFirstBoard("");
    ASSERT_TRUE(RunTo(sFIN));
    ExpectWon();
    Diagnostics::TCapture capture;
    H->Frames(5, 20);
    EXPECT_EQ(Game->GetState(), sFIN);
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

TEST_F(Match3Test, AMalformedTargetCountKeepsItsPlace)
{
    Diagnostics::TCapture capture;
    LoadFirstBoard("targets=\"x:t0;3:t1\"");
    ASSERT_EQ(Game->Targets().size(), 2u);
    EXPECT_EQ(Game->Targets()[0].Count, 0);
    EXPECT_EQ(Game->Targets()[1].Count, 3);
    EXPECT_EQ(VarToStr(H->Widget("t1")->GetPropertyValue("text")), "3");
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_TRUE(capture.Contains("minigame")) << capture.Text();
}

TEST_F(Match3Test, ABoardThatCanNeverSettleIsRefusedAndOnlySkipped)
{
    struct TCase {
        const char* attributes;
        std::int32_t pitch;
    };
    const std::vector<TCase> cases = {
        {"deskx=\"3\" desky=\"2\" itemcount=\"1\"", 20},
        {"deskx=\"0\" desky=\"2\" itemcount=\"3\"", 20},
        {"deskx=\"3\" desky=\"-1\" itemcount=\"3\"", 20},
        {"deskx=\"3\" desky=\"2\" itemcount=\"3\" resdelta=\"0\"", 0},
        // "step" 0 and "resdelta" 64 give a pitch of 64 (refused here for its one kind).
        {"deskx=\"3\" desky=\"2\" itemcount=\"1\" resdelta=\"64\"", 64},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        Random = TStrictRandom::Install();  // no draw expected
        Diagnostics::TCapture capture;
        std::string xml = Match3Xml(c.attributes);
        // A later "resdelta" replaces the fixture's.
        if (std::string(c.attributes).find("resdelta") != std::string::npos)
            xml.replace(xml.find("resdelta=\"20\" "), 14, "");
        ASSERT_TRUE(H->Load(xml));
        Game = Supports<T3MatchWidget>(H->Root());
        ASSERT_TRUE(Game);
        EXPECT_EQ(Game->GetPitch(), c.pitch);
        EXPECT_FALSE(Game->GetPlayable());
        EXPECT_FALSE(Game->GetActive());
        EXPECT_EQ(H->Widget("board/inner")->GetWidgets()->GetCount(), 0);
        EXPECT_EQ(capture.Count(), 1) << capture.Text();
        EXPECT_TRUE(capture.Contains("minigame")) << capture.Text();
        H->Frames(3, 20);
        H->Click(TPoint{80, 65});
        EXPECT_FALSE(Game->Selection().Selected());
        EXPECT_TRUE(Game->GetPropertyValue("need_skip").AsBoolean());
        Game->SetPropertyValue("need_skip", TVariant(true));
        ExpectWon();
        EXPECT_EQ(Random->Drawn(), 0);
    }
}

TEST_F(Match3Test, TheReshuffleEndsWhenNoBoardCanHaveAMove)
{
    // 2 × 2 of two kinds with minsize 3: no line, so no move, can ever exist.
    Random = TStrictRandom::Install();
    Random->ThrowPastScript();
    Random->Draws(std::vector<std::int32_t>(8, 0));  // the deal
    const int shuffleDraws = Match3Rules::MaxShuffles * 4 * 2;
    const int refillDraws = Match3Rules::MaxRefills * 4;
    Random->Draws(std::vector<std::int32_t>(static_cast<std::size_t>(shuffleDraws + refillDraws), 1));
    Diagnostics::TCapture capture;
    ASSERT_TRUE(H->Load(Match3Xml("deskx=\"2\" desky=\"2\" itemcount=\"2\" minsize=\"3\" targets=\"5:t0\"")));
    Game = Supports<T3MatchWidget>(H->Root());
    ASSERT_TRUE(Game);
    EXPECT_EQ(Random->Left(), 0u);
    EXPECT_EQ(Random->Drawn(), 8 + shuffleDraws + refillDraws);
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_TRUE(capture.Contains("skipping")) << capture.Text();
    // Play goes on: the board comes to rest and waits for the player, who can skip.
    ASSERT_TRUE(RunTo(sIDLE, 2000));
    EXPECT_TRUE(Game->GetActive());
    EXPECT_EQ(H->Widget("board/inner")->GetWidgets()->GetCount() > 0, true);
    Game->SetPropertyValue("need_skip", TVariant(true));
    ExpectWon();
}

}  // namespace
