// The linked-cell match board on the headless harness: the deal at load, swaps forth and back,
// explosions, the win, skipping and the loading of broken entries.
#include "tests/minigames/MiniGameFixture.h"

#include <algorithm>

#include "foundation/core/Diagnostics.h"
#include "minigames/XMatchWidget.h"
#include "tests/support/StrictRandom.h"

namespace {

// The board with the sounds it plays recorded, registered as "test_xmatch".
class TTestXMatch : public TXMatchWidget {
public:
    std::uint32_t PlaySound(const std::string& name, bool useGiven, std::int32_t pan, std::int32_t volume) override
    {
        Sounds.push_back(name);
        return TXMatchWidget::PlaySound(name, useGiven, pan, volume);
    }
    std::vector<std::string> Sounds;
};

// Cells 0–3 in a row (direction 0; each pulls from the next with weight 1, from the previous
// with 0) under the respawn cell 4 (direction 5). Elements A (group 0, "score" given) and B.
std::string XMatchXml(const std::string& linkExtra = "", const std::string& scoreA = "3")
{
    const std::string anim = "type=\"flash_scenario\" paused=\"yes\" actiontype=\"idle\" duration=\"100\" dead_on_end=\"yes\"";
    std::string factories =
        FactoryXml("win", "<widget type=\"group_widget\" name=\"win\" paused=\"yes\"/>") +
        FactoryXml("piece", "<widget type=\"test_box\" name=\"piece_%id%\" visible=\"yes\" mousestop=\"yes\" "
                            "anchor_left=\"%anchor_left%\" anchor_top=\"%anchor_top%\" width=\"20\" height=\"20\"/>") +
        FactoryXml("move_animation", "<widget " + anim + " name=\"move_%id%\" extraparams=\"\\piece=%name%\"/>") +
        FactoryXml("boom_animation", "<widget " + anim + " name=\"boom_%id%\" extraparams=\"\\piece=%name%\"/>") +
        FactoryXml("score", "<widget " + anim + " name=\"score_%id%\" extraparams=\"\\group=%group%\\score=%score%"
                            "\\score_delta=%score_delta%\\score_reverce=%score_reverce%\"/>");
    std::string cells;
    for (int i = 0; i < 5; ++i) {
        cells += "<cell id=\"" + std::to_string(i) + "\" anchor_left=\"" + std::to_string(40 * i) +
                 "\" anchor_top=\"0\"" + (i == 4 ? " respawn=\"yes\"" : "") + "><links>";
        if (i == 0)
            cells += linkExtra;
        if (i > 0)
            cells += "<link cell=\"" + std::to_string(i - 1) + "\" weight=\"0\" direction=\"" + (i == 4 ? "5" : "0") + "\"/>";
        if (i < 4)
            cells += "<link cell=\"" + std::to_string(i + 1) + "\" weight=\"1\" direction=\"" + (i == 3 ? "5" : "0") + "\"/>";
        cells += "</links></cell>";
    }
    const std::string elements =
        "<elements min_length=\"3\"><element group=\"0\" blip_factory=\"piece\" score_animation=\"score\"" +
        (scoreA.empty() ? std::string() : " score=\"" + scoreA + "\"") +
        "/><element group=\"1\" blip_factory=\"piece\" score_animation=\"score\"/></elements>";
    return "<widget type=\"test_xmatch\" name=\"minigame\" visible=\"yes\" mousestop=\"yes\" width=\"400\" height=\"100\">"
           "<widgetfactories>" + factories + "</widgetfactories><cells>" + cells + "</cells>" + elements + "</widget>";
}

class XMatchTest : public MiniGameTest {
protected:
    // Loads the board dealt A A B A, B (the move search finds cell 2 and stops), then a seeded source.
    std::shared_ptr<TTestXMatch> Load(const std::string& linkExtra = "", const std::string& scoreA = "3",
                                      std::shared_ptr<IRandom> after = std::make_shared<TRandom>(11))
    {
        GeneralClasses::AddClass<TTestXMatch>("test_xmatch");
        auto random = TStrictRandom::Install();
        random->Draws({0, 0, 1, 0, 1, 1});
        const bool loaded = H->Load(XMatchXml(linkExtra, scoreA));
        EXPECT_EQ(random->Left(), 0u);
        SetGlobalRandom(after);
        return loaded ? Supports<TTestXMatch>(H->Root()) : nullptr;
    }
    void TearDown() override
    {
        SetGlobalRandom(nullptr);
        MiniGameTest::TearDown();
    }
    TPoint At(TTestXMatch& game, int cell) { return CentreOf(game.Rules().Cells[cell].Piece.Widget); }
    // Frames until the board waits for a click (or is won), at most `limit`.
    bool RunUntilIdle(TTestXMatch& game, int limit = 400)
    {
        for (int i = 0; i < limit; ++i) {
            if (game.GetState() == TMiniGameXMatchState::sIDLE || game.GetState() == TMiniGameXMatchState::sWIN)
                return true;
            H->Frame(20);
        }
        return false;
    }
    std::vector<std::int32_t> Groups(const TTestXMatch& game)
    {
        std::vector<std::int32_t> groups;
        for (const auto& cell : game.Rules().Cells)
            groups.push_back(cell.Piece.Group);
        return groups;
    }
};

TEST_F(XMatchTest, ASwapWithoutALineGoesBackAndDeselects)
{
    auto game = Load();
    ASSERT_TRUE(game);
    EXPECT_EQ(Groups(*game), (std::vector<std::int32_t>{0, 0, 1, 0, 1}));
    ASSERT_TRUE(RunUntilIdle(*game));
    H->Click(At(*game, 1));
    // A cell not linked to the selection takes the selection.
    H->Click(At(*game, 3));
    EXPECT_EQ(game->GetFirstCell(), 3);
    H->Click(At(*game, 0));
    EXPECT_EQ(game->GetFirstCell(), 0);
    H->Click(At(*game, 1));
    EXPECT_EQ(game->GetState(), TMiniGameXMatchState::sMOVE);
    ASSERT_TRUE(RunUntilIdle(*game));
    EXPECT_EQ(game->GetFirstCell(), -1);
    EXPECT_EQ(game->Sounds, (std::vector<std::string>{"select", "select", "select", "deselect"}));
    EXPECT_EQ(Groups(*game), (std::vector<std::int32_t>{0, 0, 1, 0, 1}));
    EXPECT_FALSE(game->GetWin());
}

TEST_F(XMatchTest, ALineExplodesFallsAndWinsAtTheTargets)
{
    auto game = Load();
    ASSERT_TRUE(game);
    ASSERT_TRUE(RunUntilIdle(*game));
    const std::vector<std::string> exploding = {game->Rules().Cells[0].Piece.Widget,
                                                game->Rules().Cells[1].Piece.Widget,
                                                game->Rules().Cells[3].Piece.Widget};
    H->Click(At(*game, 3));
    H->Click(At(*game, 2));
    for (int i = 0; i < 400 && game->GetState() != TMiniGameXMatchState::sBOOM; ++i)
        H->Frame(20);
    ASSERT_EQ(game->GetState(), TMiniGameXMatchState::sBOOM);
    // An exploded cell is empty: no group, no widget.
    EXPECT_EQ(game->Rules().Cells[0].Piece.Group, -1);
    for (int i = 0; i < 400 && game->GetState() == TMiniGameXMatchState::sBOOM; ++i)
        H->Frame(20);
    // The exploded pieces leave the board once the explosion is over.
    for (const std::string& name : exploding) {
        IWidgetPtr piece = game->GetWidgets()->GetItemsK(name);
        EXPECT_TRUE(!piece || piece->GetDead()) << name;
    }
    ASSERT_TRUE(RunUntilIdle(*game));
    EXPECT_EQ(std::count(game->Sounds.begin(), game->Sounds.end(), "deselect"), 0);
    EXPECT_EQ(game->Sounds.front(), "select");
    EXPECT_GE(std::count(game->Sounds.begin(), game->Sounds.end(), "boom"), 1);
    // Element B has no "score" and does not block the win.
    EXPECT_EQ(game->GetState(), TMiniGameXMatchState::sWIN);
    EXPECT_TRUE(game->GetPropertyValue("win").AsBoolean());
    EXPECT_FALSE(game->GetPropertyValue("need_skip").AsBoolean());
    int wins = 0;
    IWidgetPtr score;
    for (int i = 0; i < game->GetWidgets()->GetCount(); ++i) {
        IWidgetPtr child = game->GetWidgets()->GetItemsI(i);
        wins += child->GetName() == "win";
        if (child->GetName().rfind("score_", 0) == 0 && VarToStr(child->GetPropertyValue("group")) == "1")
            score = child;
    }
    EXPECT_EQ(wins, 1);
    ASSERT_TRUE(score);
    const std::int32_t collected = game->Rules().Elements[0].Collected;
    EXPECT_EQ(VarToStr(score->GetPropertyValue("score")), std::to_string(collected));
    EXPECT_EQ(VarToStr(score->GetPropertyValue("score_delta")), std::to_string(collected));
    EXPECT_EQ(VarToStr(score->GetPropertyValue("score_reverce")), "0");
    // Every cell holds a piece again.
    for (std::int32_t group : Groups(*game))
        EXPECT_NE(group, -1);
}

// Every Random(2) gives group A, every other bound 0.
class TXMatchAllA : public IRandom {
public:
    std::int32_t Random(std::int32_t) override { return 0; }
    double RandomFloat() override { return 0.0; }
};

TEST_F(XMatchTest, AQuietBoardWithoutAMoveIsShuffledOnceAndPlayResumes)
{
    // After A A A explodes the row settles to B B A A: no move, no line. The shuffle's draws all
    // give cell 0, so it changes nothing, and the board waits for clicks all the same.
    auto game = Load("", "9", std::make_shared<TXMatchAllA>());
    ASSERT_TRUE(game);
    ASSERT_TRUE(RunUntilIdle(*game));
    H->Click(At(*game, 3));
    H->Click(At(*game, 2));
    for (int i = 0; i < 400 && game->GetState() != TMiniGameXMatchState::sVALID; ++i)
        H->Frame(20);
    ASSERT_TRUE(RunUntilIdle(*game));
    EXPECT_EQ(game->GetState(), TMiniGameXMatchState::sIDLE);
    EXPECT_EQ(Groups(*game), (std::vector<std::int32_t>{1, 1, 0, 0, 0}));
    EXPECT_EQ(std::count(game->Sounds.begin(), game->Sounds.end(), "no_turn"), 1);
    EXPECT_EQ(game->Rules().Elements[0].Collected, 3);
    EXPECT_TRUE(game->GetActive());
    EXPECT_FALSE(game->GetWin());
}

TEST_F(XMatchTest, SkipWinsAtOnceAndStopsClicks)
{
    auto game = Load();
    ASSERT_TRUE(game);
    ASSERT_TRUE(RunUntilIdle(*game));
    game->SetPropertyValue("need_skip", TVariant(true));
    EXPECT_TRUE(game->GetWin());
    EXPECT_FALSE(game->GetActive());
    EXPECT_FALSE(game->GetPropertyValue("need_skip").AsBoolean());
    EXPECT_TRUE(game->GetWidget("win"));
    H->Click(At(*game, 3));
    EXPECT_EQ(game->GetFirstCell(), -1);
    EXPECT_EQ(game->GetState(), TMiniGameXMatchState::sIDLE);
}

TEST_F(XMatchTest, ABrokenLinkIsDroppedWithAWarningAndTheNextIsRead)
{
    Diagnostics::TCapture capture;
    auto game = Load("<link cell=\"1\" weight=\"heavy\" direction=\"7\"/>");
    ASSERT_TRUE(game);
    ASSERT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_TRUE(capture.Contains("minigame"));
    EXPECT_TRUE(capture.Contains("\"weight\" = \"heavy\""));
    ASSERT_EQ(game->Rules().Cells[0].Links.size(), 1u);
    EXPECT_EQ(game->Rules().Cells[0].Links[0].Weight, 1.0);
    EXPECT_EQ(game->Rules().MinLength, 3);
}

TEST_F(XMatchTest, ABoardThatCannotBeDealtKeepsItsDealAndCanBeSkipped)
{
    GeneralClasses::AddClass<TTestXMatch>("test_xmatch");
    Diagnostics::TCapture capture;
    // No elements: every deal is empty.
    ASSERT_TRUE(H->Load("<widget type=\"test_xmatch\" name=\"minigame\"><cells><cell><links><link cell=\"1\" weight=\"1\"/>"
                        "</links></cell><cell/></cells></widget>"));
    auto game = Supports<TTestXMatch>(H->Root());
    ASSERT_TRUE(game);
    EXPECT_TRUE(capture.Contains("cannot be won"));
    H->Frames(3, 20);
    EXPECT_EQ(game->GetState(), TMiniGameXMatchState::sIDLE);
    game->SetPropertyValue("need_skip", TVariant(true));
    EXPECT_TRUE(game->GetWin());
}

}  // namespace
