// The rhythm lanes on the headless harness: the track, the "programm" property, templates made
// through the lane control's owner with their parameters, presses on lane controls, and the skip.
#include "tests/minigames/MiniGameFixture.h"

#include <algorithm>

#include "foundation/core/Diagnostics.h"
#include "minigames/RhythmLanesWidget.h"
#include "tests/support/StrictRandom.h"

namespace {

// A template making a hidden box `name` that answers `extra` ("\key=%param%…").
std::string MarkXml(const std::string& factory, const std::string& name, const std::string& extra)
{
    // The placeholders in `extra` are filled in when the template is made, and each key then reads
    // back as a property of the box. With "\blip=%name%" made for blip_0, Param("upd_1", "blip")
    // gives "blip_0", so a test sees what the game passed to the template.
    return FactoryXml(factory, "<widget type=\"test_box\" name=\"" + name + "\" visible=\"no\" extraparams=\"" + extra +
                                   "\"/>");
}

// Three lanes at x 0, 100 and 200: spawn at y 0, hit zone y 100 … 120, miss zone y 200 … 220,
// target 1 each; lane 2's blips come from a template that does not exist. The game sits at (30, 20).
std::string RhythmXml(const std::string& program)
{
    // One %id% counter runs through all these templates, so the number in a name also proves the
    // order of making: blip_0, its upd_1, then ok_2 and total_3. Adding or dropping a template
    // shifts the names the tests look up.
    const std::string factories =
        FactoryXml("blip", "<widget type=\"test_box\" name=\"blip_%id%\" visible=\"yes\" anchor_left=\"%start_x%\" "
                           "anchor_top=\"%start_y%\" width=\"10\" height=\"10\"/>") +
        MarkXml("update_blip", "upd_%id%", "\\blip=%name%\\kind=%layer%") +
        MarkXml("success_blip", "ok_%id%", "\\blip=%name%\\control=%widget%\\lane=%layer%") +
        MarkXml("dead_blip", "dead_%id%", "\\blip=%name%\\lane=%layer%") +
        MarkXml("check_blip", "check_%id%", "\\lane=%layer%\\control=%name%") +
        MarkXml("update_score", "total_%id%", "\\score=%score%\\togo=%reverse_score%") +
        FactoryXml("win", "<widget type=\"test_box\" name=\"win\" visible=\"no\"/>");
    std::string lanes;
    for (int i = 0; i < 3; ++i) {
        const std::string x = std::to_string(i * 100);
        // Lane i covers x from i * 100 to i * 100 + 50, so lane 1 spans 100 … 150 and the 10 wide
        // blip made at its left edge lies within both of its zones.
        lanes += "<layer respawn_left=\"" + x + "\" check_left=\"" + x + "\" check_top=\"100\" check_right=\"" +
                 std::to_string(i * 100 + 50) + "\" check_bottom=\"120\" dead_left=\"" + x +
                 "\" dead_top=\"200\" dead_right=\"" + std::to_string(i * 100 + 50) +
                 "\" dead_bottom=\"220\" score=\"1\" control_widget=\"control_" + std::to_string(i) +
                 "\"><blips><blip " + (i == 2 ? "blip=\"nope\"" : "") + "/></blips></layer>";
    }
    // The game's target 3 is the sum of the lanes' targets. An empty `program` leaves the element
    // out, and the game then starts in random mode.
    return "<widget type=\"mg_guitarhero_widget\" name=\"minigame\" visible=\"yes\" mousestop=\"yes\" "
           "anchor_left=\"30\" anchor_top=\"20\" score=\"3\"><widgetfactories>" +
           factories + "</widgetfactories><layers>" + lanes + "</layers>" + program + "<widgets>" +
           BoxXml("control_0", 0, 240) + BoxXml("control_1", 100, 240) + BoxXml("control_2", 200, 240) +
           BoxXml("record", 300, 240) + BoxXml("game", 350, 240) + "</widgets></widget>";
}

// Scripts the global random generator for each test: a test queues a draw as (result, bound) just
// before the frame expected to use it. The generator is shared state, so TearDown takes it away
// again before the next test.
class RhythmLanes : public MiniGameTest {
protected:
    void SetUp() override
    {
        MiniGameTest::SetUp();
        Random = TStrictRandom::Install();
    }
    void TearDown() override
    {
        SetGlobalRandom(nullptr);
        MiniGameTest::TearDown();
    }
    std::string Param(const std::string& widget, const std::string& name) const
    {
        // A missing widget gives a text naming it, so the comparison fails with a readable message
        // instead of calling through a null pointer.
        IWidgetPtr w = H->Widget(widget);
        return w ? VarToStr(w->GetPropertyValue(name)) : std::string("<no " + widget + ">");
    }
    std::shared_ptr<TStrictRandom> Random;
};

TEST_F(RhythmLanes, AMalformedTrackKeepsItsFirstEntriesAndPlaysThem)
{
    // The capture has to exist before Load, because the track is parsed and its fault reported
    // while loading.
    Diagnostics::TCapture capture;
    ASSERT_TRUE(H->Load(RhythmXml("<program track=\"1:20;2:x;2:5\"/>")));
    auto game = Supports<TRhythmLanesWidget>(H->Root());
    ASSERT_TRUE(game);
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_TRUE(capture.Contains("minigame") && capture.Contains("2:x")) << capture.Text();
    EXPECT_EQ(game->Rules().Mode, RhythmRules::TGameMode::ProgramGame);
    // Reading stops at "2:x", so the well-formed "2:5" behind it is dropped as well.
    EXPECT_EQ(VarToStr(game->GetPropertyValue("programm")), "1:20;");
    TStrArray needed = game->NeededTemplates();
    // Sorted so that the check does not depend on the order in which the templates are reported.
    // The list holds "nope" because lane 2's kind names it, whether or not such a template exists.
    std::sort(needed.begin(), needed.end());
    EXPECT_EQ(needed, (TStrArray{"blip", "dead_blip", "nope", "success_blip", "update_blip", "win"}));

    // Lane 1 has a single kind, so its choice is a draw of 0 below 1; the blip's costs and place
    // need no draw here.
    Random->Draw(0, 1);
    H->Frame(20);
    ASSERT_TRUE(H->Widget("blip_0"));
    EXPECT_EQ(Param("upd_1", "blip"), "blip_0");
    EXPECT_EQ(Param("upd_1", "kind"), "0");
    // A write replaces the program; the position stays inside it.
    game->SetPropertyValue("programm", TVariant(std::string("2:500;")));
    EXPECT_EQ(VarToStr(game->GetPropertyValue("programm")), "2:500;");

    // At top 105 the 10 high box spans 105 … 115, inside the hit zone 100 … 120, so the press on
    // lane 1's control scores it. The total becomes 1 of 3, which leaves 2 to go.
    H->Widget("blip_0")->SetAnchorTop(105);
    H->Click(CentreOf("control_1"));
    EXPECT_EQ(Param("ok_2", "blip"), "blip_0");
    EXPECT_EQ(Param("ok_2", "control"), "control_1");
    EXPECT_EQ(Param("ok_2", "lane"), "1");
    EXPECT_EQ(Param("total_3", "score"), "1");
    EXPECT_EQ(Param("total_3", "togo"), "2");
    // Lane 2 has no blip yet, so the press makes a check instead of a success.
    H->Click(CentreOf("control_2"));
    EXPECT_EQ(Param("check_4", "lane"), "2");
    EXPECT_EQ(Param("check_4", "control"), "control_2");

    // Lane 2's blip has no widget; the skip sends it off with an empty name and ends the game.
    Random->Draw(0, 1);
    // 25 frames of 20 ms make up the 500 ms delay of the entry written above.
    H->Frames(25, 20);
    ASSERT_EQ(game->Rules().Lanes[2].Blips.size(), 1u);
    game->SetPropertyValue("need_skip", TVariant(true));
    EXPECT_TRUE(game->GetWin());
    EXPECT_TRUE(game->Rules().Lanes[2].Blips.empty());
    EXPECT_EQ(Param("dead_7", "blip"), "");
    EXPECT_EQ(Param("dead_7", "lane"), "2");
    EXPECT_TRUE(H->Widget("win"));
    // No draw left over means that both scripted spawns took place.
    EXPECT_EQ(Random->Left(), 0u);
}

TEST_F(RhythmLanes, RecordedPressesPlayBackExceptOnTheFirstLane)
{
    ASSERT_TRUE(H->Load(RhythmXml("")));
    auto game = Supports<TRhythmLanesWidget>(H->Root());
    ASSERT_TRUE(game);
    EXPECT_EQ(game->Rules().Mode, RhythmRules::TGameMode::Random);
    // No frame has run yet, so random play has had no time to spawn anything before recording
    // starts.
    H->Click(CentreOf("record"));
    H->Frames(3, 20);
    H->Click(CentreOf("control_0"));
    H->Frames(2, 20);
    H->Click(CentreOf("control_1"));
    // Each delay is the time since the previous press, or since recording began: 3 × 20 = 60, then
    // 2 × 20 = 40. The clicks themselves add no time.
    EXPECT_EQ(VarToStr(game->GetPropertyValue("programm")), "0:60;1:40;");
    EXPECT_EQ(Param("check_0", "lane"), "0");
    H->Click(CentreOf("game"));
    // The first lane's entry passes without a blip; the second lane's spawns 40 ms after it.
    H->Frames(3, 20);
    EXPECT_EQ(game->Rules().Position, 1);
    EXPECT_TRUE(game->Rules().Lanes[0].Blips.empty());
    // Queued only now, so the first lane's entry has already passed without using a draw. The two
    // recorded checks took ids 0 and 1, which makes this blip blip_2.
    Random->Draw(0, 1);
    H->Frames(2, 20);
    EXPECT_TRUE(H->Widget("blip_2"));
    EXPECT_EQ(game->Rules().Lanes[1].Blips.size(), 1u);
    EXPECT_TRUE(game->Rules().Lanes[0].Blips.empty());
}

// Collision play as data gives it: the track drops notes into lane 1, each note falls by its
// "update_blip" node and scores on touching the hit zone with no press; the lane's score widgets show
// each success, and the game is won once the lane and the game reach their targets.
TEST_F(RhythmLanes, CollisionPlayLoadedFromXmlScoresFallingNotesByTouchAndIsWon)
{
    // The fall ends at y 300, beyond the hit zone and the miss zone below it, so a note not taken
    // by touch would go on to be a miss.
    const std::string factories =
        FactoryXml("blip", "<widget type=\"test_box\" name=\"blip_%id%\" visible=\"yes\" anchor_left=\"%start_x%\" "
                           "anchor_top=\"%start_y%\" width=\"10\" height=\"10\"/>") +
        "<widgetfactory type=\"WidgetFactory\" name=\"update_blip\" starts_at_once=\"yes\"><widgetstring>"
        "<widget type=\"flash_scenario\" name=\"fall_%id%\" linked_widget_name=\"%name%\" properties=\"anchor_top\" "
        "value=\"300\" duration=\"400\" dead_on_end=\"yes\"/></widgetstring></widgetfactory>" +
        MarkXml("success_blip", "ok_%id%", "\\blip=%name%\\lane=%layer%") +
        MarkXml("dead_blip", "dead_%id%", "\\blip=%name%") +
        MarkXml("update_score", "total_%id%", "\\score=%score%") +
        FactoryXml("win", "<widget type=\"test_box\" name=\"win\" visible=\"no\"/>");
    // The empty first layer puts the played lane at index 1, since program entries for lane 0
    // spawn nothing. The 600 delay outlasts the fall of 400, keeping one note in play at a time.
    // The 9000 entry keeps the track from looping back to its 20 ms entry, which would need a
    // third draw.
    const std::string xml =
        "<widget type=\"mg_guitarhero_widget\" name=\"minigame\" visible=\"yes\" control_mode=\"by_collision\" "
        "score=\"2\"><widgetfactories>" + factories + "</widgetfactories><layers><layer/>"
        "<layer respawn_left=\"100\" check_left=\"100\" check_top=\"100\" check_right=\"150\" check_bottom=\"120\" "
        "dead_left=\"100\" dead_top=\"250\" dead_right=\"150\" dead_bottom=\"270\" score=\"2\" "
        "control_widget=\"control_1\" score_widget=\"score_1\" reverse_score_widget=\"togo_1\"><blips><blip/></blips>"
        "</layer></layers><program track=\"1:20;1:600;1:9000\"/><widgets>" + BoxXml("control_1", 100, 240) +
        "<widget type=\"text_widget\" name=\"score_1\" visible=\"yes\" text=\"\"/>"
        "<widget type=\"text_widget\" name=\"togo_1\" visible=\"yes\" text=\"\"/></widgets></widget>";
    ASSERT_TRUE(H->Load(xml));
    auto game = Supports<TRhythmLanesWidget>(H->Root());
    ASSERT_TRUE(game);
    EXPECT_EQ(game->Rules().Control, RhythmRules::TControlMode::Collision);
    // Both texts are empty in the XML, so "0" and "2" show that loading writes the lane's starting
    // score and remainder.
    EXPECT_EQ(Param("score_1", "text"), "0");
    EXPECT_EQ(Param("togo_1", "text"), "2");

    Random->Draw(0, 1);
    H->Frame(20);
    ASSERT_TRUE(H->Widget("blip_0"));
    int frames = 0;
    // The frame limit turns a note that never scores into a failed check instead of an endless
    // loop. Ids 0 and 1 went to the blip and its fall, hence ok_2.
    for (; frames < 100 && !H->Widget("ok_2"); ++frames)
        H->Frame(20);
    ASSERT_TRUE(H->Widget("ok_2")) << "the falling note never scored";
    EXPECT_EQ(Param("ok_2", "blip"), "blip_0");
    EXPECT_EQ(Param("ok_2", "lane"), "1");
    EXPECT_EQ(Param("score_1", "text"), "1");
    EXPECT_EQ(Param("togo_1", "text"), "1");
    EXPECT_EQ(game->Rules().Total, 1);
    EXPECT_FALSE(game->GetWin());

    Random->Draw(0, 1);
    // 200 frames are 4000 ms: enough for the second note's delay and fall, yet short of the third
    // entry.
    for (frames = 0; frames < 200 && !game->GetWin(); ++frames)
        H->Frame(20);
    EXPECT_TRUE(game->GetWin());
    EXPECT_EQ(Param("score_1", "text"), "2");
    EXPECT_EQ(Param("togo_1", "text"), "0");
    EXPECT_EQ(game->Rules().Lanes[1].Score, 2);
    EXPECT_TRUE(H->Widget("win"));
}

TEST_F(RhythmLanes, LanesAndKindsWhoseReadingStopsAreLeftOut)
{
    Diagnostics::TCapture capture;
    std::string xml = RhythmXml("");
    // The search text includes the control's name so that lane 1's score is found, not lane 0's
    // equal one; 9 is the length of score="1".
    xml.replace(xml.find("score=\"1\" control_widget=\"control_1\""), 9, "score=\"a\"");
    // Lane 0's second kind does not read: the lane keeps its first.
    xml.replace(xml.find("<blip />"), 8, "<blip /><blip cost=\"z\"/>");
    ASSERT_TRUE(H->Load(xml));
    auto game = Supports<TRhythmLanesWidget>(H->Root());
    ASSERT_TRUE(game);
    // Lane 2 is well formed but comes after the faulty lane 1, where the reading of lanes stops. A
    // faulty kind ends only its own lane's list, so lane 0 stays.
    EXPECT_EQ(game->Rules().LaneCount(), 1);
    EXPECT_EQ(game->Rules().Lanes[0].Kinds.size(), 1u);
    EXPECT_TRUE(capture.Contains("lane 0 kind 1")) << capture.Text();
    EXPECT_TRUE(capture.Contains("lane 1") && capture.Contains("\"score\" = \"a\"")) << capture.Text();
}

}  // namespace
