// The scales on the headless harness: cargo pieces and plummets clicked into their bowls, the
// beam's "overweight", the weighing accepted within its tolerance (once per pattern), the bowls
// emptied by a click, and the lists read until their first error.
#include "tests/minigames/MiniGameFixture.h"

#include "foundation/core/Diagnostics.h"
#include "minigames/ScalesWidget.h"

namespace {

// Every template a flash scenario named "<template>_<id>" that keeps its parameters.
std::string ScalesFactories()
{
    std::string factories = FactoryXml("win", "<widget type=\"group_widget\" name=\"win\" paused=\"yes\"/>");
    const char* const templates[] = {"move_cargo_animation",    "remove_cargo_animation", "wrong_animation",
                                     "move_plummet_animation", "remove_plummet_animation", "update_animation",
                                     "done_animation"};
    for (const char* name : templates)
        factories += FactoryXml(name, "<widget type=\"flash_scenario\" name=\"" + std::string(name) +
                                          "_%id%\" paused=\"yes\" actiontype=\"idle\" duration=\"100\" "
                                          "dead_on_end=\"yes\" extraparams=\"\\cargo_id=%cargo_id%\\plummet_id=%plummet_id%"
                                          "\\amount=%amount%\\weight=%weight%\\name=%name%\\overweight=%overweight%"
                                          "\\donecount=%donecount%\"/>");
    return factories;
}

// Cargo A (10 a piece, three), cargo B (5, two), plummets of 20 and 10, both bowls, at (30, 20).
const std::string DefaultCargos =
    "<cargos><cargo id=\"0\" name=\"a\" weight=\"10\" amount=\"3\"/><cargo id=\"1\" name=\"b\" weight=\"5\" "
    "amount=\"2\"/></cargos>";
const std::string DefaultPlummets =
    "<plummets><plummet name=\"p20\" weight=\"20\"/><plummet name=\"p10\" weight=\"10\"/></plummets>";
const std::string DefaultBowls =
    "<bowls><bowl name=\"cargo_bowl\"/><bowl name=\"plummet_bowl\" is_for_plummets=\"yes\"/></bowls>";

std::string ScalesXml(const std::string& patterns, const std::string& cargos = DefaultCargos,
                      const std::string& plummets = DefaultPlummets, const std::string& bowls = DefaultBowls)
{
    std::string boxes;
    const char* const names[] = {"a", "b", "p20", "p10", "cargo_bowl", "plummet_bowl"};
    for (int i = 0; i < 6; ++i)
        boxes += BoxXml(names[i], 30 * i, 0);
    return "<widget type=\"mg_scales_widget\" name=\"minigame\" visible=\"yes\" mousestop=\"yes\" anchor_left=\"30\" "
           "anchor_top=\"20\"><widgetfactories>" +
           ScalesFactories() + "</widgetfactories>" + cargos + plummets + bowls + "<patterns>" + patterns +
           "</patterns><widgets>" + boxes + "</widgets></widget>";
}

class Scales : public MiniGameTest {
protected:
    std::shared_ptr<TScalesWidget> Load(const std::string& xml)
    {
        if (!H->Load(xml))
            return nullptr;
        return Supports<TScalesWidget>(H->Root());
    }
    void ClickOn(const std::string& name) { H->Click(CentreOf(name)); }
    // The made widgets of one template, in the order made.
    std::vector<IWidgetPtr> Made(TScalesWidget& game, const std::string& templ) const
    {
        std::vector<IWidgetPtr> made;
        for (int i = 0; i < game.GetWidgets()->GetCount(); ++i) {
            IWidgetPtr child = game.GetWidgets()->GetItemsI(i);
            if (child->GetName().rfind(templ + "_", 0) == 0)
                made.push_back(child);
        }
        return made;
    }
    static std::string Param(const IWidgetPtr& widget, const std::string& name)
    {
        return VarToStr(widget->GetPropertyValue(name));
    }
    // The "overweight" of every beam update so far.
    std::vector<std::string> Beam(TScalesWidget& game) const
    {
        std::vector<std::string> beam;
        for (const IWidgetPtr& update : Made(game, "update_animation"))
            beam.push_back(Param(update, "overweight"));
        return beam;
    }
};

TEST_F(Scales, ThreePiecesAndTwoPlummetsBalanceAtTheSecondPlummetAndEmptyBothBowls)
{
    auto game = Load(ScalesXml("<pattern id=\"0\" weight=\"30\"/><pattern id=\"1\" weight=\"10\"/>"));
    ASSERT_TRUE(game);
    for (int i = 0; i < 3; ++i)
        ClickOn("a");
    EXPECT_EQ(game->Rules().CargoBowl.Weight, 30);
    EXPECT_EQ(game->Rules().Cargos[0].Amount, 0);
    // One cargo's pieces travel one after another: the first runs, the others wait on the chain.
    const auto moves = Made(*game, "move_cargo_animation");
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_FALSE(moves[0]->GetPaused());
    EXPECT_TRUE(moves[1]->GetPaused());
    EXPECT_EQ(Param(moves[0], "next"), ";" + moves[1]->GetName());
    EXPECT_EQ(Param(moves[2], "amount"), "3");
    EXPECT_EQ(Param(moves[2], "weight"), "30");
    EXPECT_EQ(Param(moves[2], "name"), "a");
    ClickOn("p20");
    EXPECT_TRUE(Made(*game, "done_animation").empty());
    ClickOn("p10");
    const auto done = Made(*game, "done_animation");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(Param(done[0], "donecount"), "1");
    EXPECT_EQ(Param(done[0], "cargo_id"), "0");
    // Both bowls emptied with their animations, the beam level again.
    EXPECT_EQ(Made(*game, "remove_plummet_animation").size(), 2u);
    const auto removes = Made(*game, "remove_cargo_animation");
    ASSERT_EQ(removes.size(), 3u);
    EXPECT_EQ(Param(removes[2], "amount"), "0");
    EXPECT_EQ(Param(removes[2], "weight"), "0");
    EXPECT_EQ(game->Rules().Cargos[0].Amount, 3);
    EXPECT_EQ(game->Rules().CargoBowl.CargoKind, -1);
    EXPECT_EQ(game->Rules().PlummetBowl.Weight, 0);
    // Negative while the cargo side is heavier, 0 when balanced, and once more after the emptying.
    EXPECT_EQ(Beam(*game), (std::vector<std::string>{"-10", "-20", "-30", "-10", "0", "0"}));
    EXPECT_FALSE(game->GetWin());
    EXPECT_EQ(game->Rules().DoneCount(), 1);
}

TEST_F(Scales, ARefusedCargoPlaysWrongAndChangesNothing)
{
    auto game = Load(ScalesXml("<pattern weight=\"30\"/>",
                               "<cargos><cargo name=\"a\" weight=\"10\" amount=\"3\"/><cargo name=\"b\" weight=\"5\" "
                               "amount=\"2\"/><cargo id=\"7\" name=\"p10\"/></cargos>"));
    ASSERT_TRUE(game);
    ClickOn("a");
    ClickOn("b");  // another kind in the bowl
    EXPECT_EQ(game->Rules().CargoBowl.Weight, 10);
    EXPECT_EQ(game->Rules().Cargos[1].Amount, 2);
    const auto wrong = Made(*game, "wrong_animation");
    ASSERT_EQ(wrong.size(), 1u);
    EXPECT_EQ(Param(wrong[0], "name"), "b");
    EXPECT_FALSE(wrong[0]->GetPaused());  // b has no chain yet: at once
    // A cargo of no pieces (named like a plummet: the cargo wins) is always refused.
    ClickOn("cargo_bowl");
    ClickOn("p10");
    ClickOn("p10");
    EXPECT_EQ(Made(*game, "wrong_animation").size(), 3u);
    EXPECT_TRUE(Made(*game, "move_plummet_animation").empty());
    EXPECT_EQ(game->Rules().CargoBowl.CargoKind, -1);
}

TEST_F(Scales, APlummetGoesInAndOutAndTheBowlsEmptyOnAClick)
{
    auto game = Load(ScalesXml("<pattern weight=\"30\"/>"));
    ASSERT_TRUE(game);
    ClickOn("p20");
    ClickOn("p20");
    EXPECT_EQ(Made(*game, "move_plummet_animation").size(), 1u);
    EXPECT_EQ(Made(*game, "remove_plummet_animation").size(), 1u);
    EXPECT_EQ(game->Rules().PlummetBowl.Weight, 0);
    ClickOn("p20");
    ClickOn("p10");
    ClickOn("plummet_bowl");
    const auto out = Made(*game, "remove_plummet_animation");
    ASSERT_EQ(out.size(), 3u);
    // All at once: none waits.
    EXPECT_FALSE(out[1]->GetPaused());
    EXPECT_FALSE(out[2]->GetPaused());
    EXPECT_EQ(game->Rules().PlummetBowl.Count, 0);
    // The cargo bowl: each piece back on the cargo's chain, then the bowl takes another kind.
    ClickOn("a");
    ClickOn("a");
    ClickOn("cargo_bowl");
    const auto back = Made(*game, "remove_cargo_animation");
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(back[1]->GetPaused());
    EXPECT_EQ(Param(back[0], "next"), ";" + back[1]->GetName());
    EXPECT_EQ(game->Rules().Cargos[0].Amount, 3);
    ClickOn("b");
    EXPECT_EQ(game->Rules().CargoBowl.CargoKind, 1);
    EXPECT_TRUE(Made(*game, "wrong_animation").empty());
    // A click on no piece and no bowl does nothing, not even the beam.
    const std::size_t updates = Beam(*game).size();
    H->Click(TPoint{350, 250});
    EXPECT_EQ(Beam(*game).size(), updates);
}

TEST_F(Scales, TheToleranceBoundsBothTheTargetAndTheBalance)
{
    struct TCase {
        const char* pattern;
        int cargo;     // one piece of this weight
        int plummet;
        bool accepted;
    };
    const TCase cases[] = {
        {"30:2", 31, 29, true}, {"30:2", 31, 28, false}, {"30:2", 33, 33, false}, {"30", 30, 30, true},
        {"30", 30, 29, false},  {"30:-1", 30, 30, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + std::to_string(c.cargo) + "/" + std::to_string(c.plummet));
        auto game = Load(ScalesXml("<pattern weight=\"" + std::string(c.pattern) + "\"/>",
                                   "<cargos><cargo name=\"a\" weight=\"" + std::to_string(c.cargo) +
                                       "\" amount=\"1\"/></cargos>",
                                   "<plummets><plummet name=\"p20\" weight=\"" + std::to_string(c.plummet) +
                                       "\"/></plummets>"));
        ASSERT_TRUE(game);
        ClickOn("a");
        ClickOn("p20");
        EXPECT_EQ(game->GetWin(), c.accepted);
        EXPECT_EQ(Made(*game, "done_animation").size(), c.accepted ? 1u : 0u);
    }
}

TEST_F(Scales, ADonePatternCountsOnceAndTheLastPatternWins)
{
    auto game = Load(ScalesXml("<pattern id=\"0\" weight=\"10\"/><pattern id=\"1\" weight=\"10\"/>"));
    ASSERT_TRUE(game);
    ClickOn("a");
    ClickOn("p10");
    EXPECT_EQ(game->Rules().DoneCount(), 1);
    // The same weighing again: refused, the bowls stay as they are.
    ClickOn("a");
    ClickOn("p10");
    EXPECT_EQ(game->Rules().DoneCount(), 1);
    EXPECT_EQ(Made(*game, "done_animation").size(), 1u);
    EXPECT_EQ(game->Rules().CargoBowl.Weight, 10);
    EXPECT_FALSE(game->GetWin());
    ClickOn("cargo_bowl");
    ClickOn("plummet_bowl");
    ClickOn("b");
    ClickOn("b");
    ClickOn("p10");
    EXPECT_TRUE(game->GetWin());
    EXPECT_TRUE(game->GetWidget("win"));
    // Won: clicks do nothing more.
    const int children = game->GetWidgets()->GetCount();
    ClickOn("a");
    EXPECT_EQ(game->GetWidgets()->GetCount(), children);
}

TEST_F(Scales, PiecesOfNoWeightAndOfSharedIdsAllGoBackToTheirCargos)
{
    Diagnostics::TCapture capture;
    auto game = Load(ScalesXml("<pattern weight=\"40\"/>",
                               "<cargos><cargo id=\"0\" name=\"a\" amount=\"2\"/><cargo id=\"0\" name=\"b\" weight=\"20\" "
                               "amount=\"1\"/></cargos>"));
    ASSERT_TRUE(game);
    ClickOn("a");
    ClickOn("a");
    ClickOn("b");  // the same id: the same kind
    EXPECT_EQ(game->Rules().CargoBowl.Count, 3);
    ClickOn("cargo_bowl");
    EXPECT_EQ(Made(*game, "remove_cargo_animation").size(), 3u);
    EXPECT_EQ(game->Rules().Cargos[0].Amount, 2);
    EXPECT_EQ(game->Rules().Cargos[1].Amount, 1);
    EXPECT_EQ(game->Rules().CargoBowl.Weight, 0);
    EXPECT_EQ(game->Rules().CargoBowl.Count, 0);
    EXPECT_EQ(game->Rules().CargoBowl.CargoKind, -1);
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

TEST_F(Scales, BrokenListsEndWhereTheyBreakAndBowlsOtherThanOneOfEachAreReported)
{
    {
        Diagnostics::TCapture capture;
        auto game = Load(ScalesXml("<pattern weight=\"30\"/><pattern weight=\"x\"/><pattern weight=\"10\"/>",
                                   "<cargos><cargo name=\"a\" weight=\"10\" amount=\"3\"/><cargo name=\"b\" "
                                   "weight=\"heavy\"/><cargo name=\"c\"/></cargos>"));
        ASSERT_TRUE(game);
        EXPECT_EQ(game->Rules().PatternCount(), 1);
        EXPECT_EQ(game->Rules().Cargos.size(), 1u);
        EXPECT_EQ(capture.Count(), 2) << capture.Text();
        EXPECT_TRUE(capture.Contains("\"patterns\" entry 1: \"weight\" = \"x\"")) << capture.Text();
        EXPECT_TRUE(capture.Contains("\"cargos\" entry 1: \"weight\" = \"heavy\"")) << capture.Text();
        EXPECT_TRUE(capture.Contains("minigame")) << capture.Text();
    }
    {
        // No plummet bowl: the plummets still go in and out; the missing bowl is reported.
        Diagnostics::TCapture capture;
        auto game = Load(ScalesXml("<pattern weight=\"20\"/>", DefaultCargos, DefaultPlummets,
                                   "<bowls><bowl name=\"cargo_bowl\"/></bowls>"));
        ASSERT_TRUE(game);
        EXPECT_EQ(capture.Count(), 1) << capture.Text();
        EXPECT_TRUE(capture.Contains("\"bowls\"")) << capture.Text();
        ClickOn("p20");
        ClickOn("p20");
        EXPECT_EQ(Made(*game, "remove_plummet_animation").size(), 1u);
        ClickOn("a");
        ClickOn("a");
        ClickOn("p20");
        EXPECT_TRUE(game->GetWin());
    }
    {
        // No pattern: reported, and only the skip ends it.
        Diagnostics::TCapture capture;
        auto game = Load(ScalesXml(""));
        ASSERT_TRUE(game);
        EXPECT_TRUE(capture.Contains("no \"pattern\"")) << capture.Text();
        ClickOn("a");
        ClickOn("p10");
        EXPECT_FALSE(game->GetWin());
        game->SetPropertyValue("need_skip", TVariant(true));
        EXPECT_TRUE(game->GetWin());
        EXPECT_TRUE(game->GetWidget("win"));
    }
}

}  // namespace
