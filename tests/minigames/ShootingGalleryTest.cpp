// The shooting gallery: the rule core with scripted draws, and the game on the headless harness
// spawning on its timer, scoring hits and ending at "maxscore".
#include "tests/minigames/MiniGameFixture.h"

#include "minigames/GalleryRules.h"
#include "minigames/ShootingGalleryWidget.h"
#include "tests/support/StrictRandom.h"

namespace {


// Tests the shooting gallery at two levels. The first tests build a bare GalleryRules::TGallery
// and call its rules directly; the later ones load a shooter_widget from XML and drive it with
// frames and clicks, reading state back through Rules(). Spawning draws from the global random
// generator, so a test that expects a spawn installs a scripted generator and queues the draw
// before the frame that uses it. The generator is global state and is taken out again when such a
// test ends.
GalleryRules::TGallery GalleryOf(int targets)
{
    GalleryRules::TGallery gallery;
    gallery.Targets.resize(static_cast<std::size_t>(targets));
    for (int i = 0; i < targets; ++i)
        gallery.Targets[static_cast<std::size_t>(i)].Name = "t" + std::to_string(i);
    return gallery;
}

// Each case gives the target count, the scripted draw, the busy targets and the index expected.
// With three free targets, draw 0 yields 1 rather than 0, and draw 2 wraps round to 0. A lone
// target can still be picked, a busy one is passed over, and -1 means that none is free.
TEST(GalleryRules, SpawningSearchesAfterIndexZero)
{
    struct TCase {
        int targets;
        std::int32_t draw;
        std::vector<int> busy;
        std::int32_t spawned;
    };
    const std::vector<TCase> cases = {
        {3, 0, {}, 1},
        {3, 2, {}, 0},
        {1, 0, {}, 0},
        {3, 0, {1}, 2},
        {2, 1, {0, 1}, -1},
    };
    auto random = TStrictRandom::Install();
    for (const TCase& c : cases) {
        GalleryRules::TGallery gallery = GalleryOf(c.targets);
        // Idle stands in for a target already on the board, which must not be spawned a second
        // time.
        for (int busy : c.busy)
            gallery.Targets[static_cast<std::size_t>(busy)].State = GalleryRules::TTargetState::Idle;
        random->Draw(c.draw, c.targets);
        EXPECT_EQ(gallery.SpawnIndex(), c.spawned) << c.targets << " targets, draw " << c.draw;
    }
    // No target: no draw, nothing spawned.
    EXPECT_EQ(GalleryOf(0).SpawnIndex(), -1);
    // Zero left means every case used its draw, including the one where both targets were busy:
    // the draw comes before the search is known to fail.
    EXPECT_EQ(random->Left(), 0u);
    SetGlobalRandom(nullptr);
}

TEST(GalleryRules, HitsShortenThePeriodAMissRestoresItAndMaxscoreIsAFloor)
{
    GalleryRules::TGallery gallery = GalleryOf(1);
    // Reset takes the starting period, the factor applied on each hit and the score to reach.
    gallery.Reset(500, 0.5, 10);
    gallery.Targets[0].Cost = 9;
    // Hit adds the target's cost and returns whether the goal is reached: 9 is still below 10. The
    // period is halved either way, 500 to 250 here and to 125 on the next hit.
    EXPECT_FALSE(gallery.Hit(0));
    EXPECT_EQ(gallery.Period(), 250.0);
    gallery.Targets[0].Cost = 2;
    EXPECT_TRUE(gallery.Hit(0));  // 11 ≥ 10
    EXPECT_EQ(gallery.Period(), 125.0);
    gallery.Miss();
    // One miss undoes both hits at once, going straight back to the 500 given to Reset, not one
    // step up to 250.
    EXPECT_EQ(gallery.Period(), 500.0);
    // The timer's parameter rounds halves to even.
    gallery.Reset(125, 0.5, 10);
    // Half of 125 is 62.5 and goes down to 62, while half of 375 is 187.5 and goes up to 188. Both
    // cases are needed to tell this from rounding halves always up or always down.
    gallery.Hit(0);
    EXPECT_EQ(gallery.PeriodParam(), 62);
    gallery.Reset(375, 0.5, 10);
    gallery.Hit(0);
    EXPECT_EQ(gallery.PeriodParam(), 188);
}

TEST(GalleryRules, ATargetIsHitOnTheBoardAndFoundByItsLastName)
{
    GalleryRules::TGallery gallery = GalleryOf(3);
    // Targets 0 and 2 now share a name, and the lookup must give the later one. An unknown name
    // gives -1.
    gallery.Targets[2].Name = "t0";
    EXPECT_EQ(gallery.Number("t0"), 2);
    EXPECT_EQ(gallery.Number("zz"), -1);
    for (auto [state, shootable] : std::vector<std::pair<GalleryRules::TTargetState, bool>>{{GalleryRules::TTargetState::Free, false},
                                                                            {GalleryRules::TTargetState::Init, true},
                                                                            {GalleryRules::TTargetState::Idle, true},
                                                                            {GalleryRules::TTargetState::Leave, true},
                                                                            {GalleryRules::TTargetState::Dead, false}}) {
        gallery.Targets[1].State = state;
        EXPECT_EQ(gallery.Shootable(1), shootable) << static_cast<int>(state);
    }
    // Indices just outside 0 to 2 are refused rather than read, so the -1 of a failed name lookup
    // can be passed on as it is.
    EXPECT_FALSE(gallery.Shootable(-1));
    EXPECT_FALSE(gallery.Shootable(3));
}

// Targets t0…: every state's animation is a 20×20 box named after the target at 40·i (alive until
// replaced), "dead" a box too; "time" a flash that lives for its period; "shoot" a flash; all come out
// running, since the game adds them without starting them.
std::shared_ptr<TShootingGalleryWidget> LoadGallery(TWidgetHarness& h, const std::string& attributes,
                                                    int targets, bool templates = true, bool score = true)
{
    std::string factories =
        FactoryXml("win", "<widget type=\"group_widget\" name=\"win\" paused=\"yes\"/>") +
        FactoryXml("time", "<widget type=\"flash_scenario\" name=\"time\" actiontype=\"idle\" "
                           "duration=\"%time%\" dead_on_end=\"yes\"/>") +
        FactoryXml("shoot", "<widget type=\"flash_scenario\" name=\"shot\" actiontype=\"idle\" "
                            "duration=\"50\" dead_on_end=\"yes\"/>");
    std::string elements;
    for (int i = 0; i < targets; ++i) {
        const std::string name = "t" + std::to_string(i);
        factories += FactoryXml("box_" + name, BoxXml("%name%", 40 * i, 0));
        // With templates off, all four states name "null_widget", so a target has no box to wait
        // for in any state.
        const std::string box = templates ? "box_" + name : std::string("null_widget");
        elements += "<target name=\"" + name + "\" cost=\"2\" init=\"" + box + "\" idle=\"" + box + "\" leave=\"" +
                    box + "\" dead=\"" + box + "\"/>";
    }
    std::string children = score ? "<widget type=\"text_widget\" name=\"score\"/>" : "";
    if (!h.Load("<widget type=\"shooter_widget\" name=\"minigame\" visible=\"yes\" mousestop=\"yes\" " + attributes +
                "><widgetfactories>" + factories + "</widgetfactories>" + elements + "<widgets>" + children +
                "</widgets></widget>"))
        return nullptr;
    // A failed load or a root of another type gives a null pointer, so callers assert on the
    // result before using it.
    return Supports<TShootingGalleryWidget>(h.Root());
}

class GalleryGameTest : public MiniGameTest {
protected:
    void TearDown() override
    {
        // Done here rather than in the test bodies because a failed ASSERT leaves the body early,
        // and the scripted generator would otherwise stay installed for the next test.
        SetGlobalRandom(nullptr);
        MiniGameTest::TearDown();
    }
    GalleryRules::TTargetState StateOf(TShootingGalleryWidget& game, int i)
    {
        return game.Rules().Targets[static_cast<std::size_t>(i)].State;
    }
};

// Two targets of cost 2 against a maxscore of 4: the first hit must leave the game running and the
// second must win it.
TEST_F(GalleryGameTest, HitsScoreUntilMaxscoreThenTargetsFinishAndNoneSpawns)
{
    auto random = TStrictRandom::Install();
    auto game = LoadGallery(*H, "time=\"500\" delta=\"0.5\" maxscore=\"4\" targetcount=\"2\"", 2);
    ASSERT_TRUE(game);
    EXPECT_TRUE(game->GetActive());
    // Of two targets, draw 0 picks index 1, so t1 appears first.
    random->Draw(0, 2);
    H->Frame(20);
    ASSERT_TRUE(game->GetWidget("time"));
    EXPECT_EQ(StateOf(*game, 1), GalleryRules::TTargetState::Init);
    // A double click neither shoots nor misses.
    game->ProcessMouse(MM_LeftDouble, CentreOf("t1"), 0);
    EXPECT_EQ(game->ShotName(), "NONE_WIDGET");
    H->Click(CentreOf("t1"));
    EXPECT_EQ(StateOf(*game, 1), GalleryRules::TTargetState::Dead);
    EXPECT_EQ(game->Rules().Score(), 2);
    EXPECT_EQ(game->Rules().Period(), 250.0);
    EXPECT_EQ(game->ShotName(), "shot");
    // Kept so that the next click can show this very animation dead and a different widget under
    // the same name.
    IWidgetPtr shot = game->GetWidget("shot");
    // A click on the dead animation is a miss; one shot animation at a time.
    H->Click(CentreOf("t1"));
    EXPECT_EQ(game->Rules().Period(), 500.0);
    EXPECT_EQ(game->Rules().Score(), 2);
    EXPECT_TRUE(shot->GetDead());
    EXPECT_NE(game->GetWidget("shot"), shot);
    EXPECT_TRUE(game->GetWidget("shot"));
    H->Frame(20);
    EXPECT_EQ(VarToStr(game->GetWidget("score")->GetPropertyValue("text")), "2");
    // The timer ends after its period; t0 comes next.
    random->Draw(1, 2);
    // The loop is capped at 100 frames, 2000 ms against a period of 500, so a timer that never
    // ends fails the assertion below instead of hanging.
    for (int i = 0; i < 100 && StateOf(*game, 0) == GalleryRules::TTargetState::Free; ++i)
        H->Frame(20);
    ASSERT_EQ(StateOf(*game, 0), GalleryRules::TTargetState::Init);
    H->Click(CentreOf("t0"));
    EXPECT_TRUE(game->GetWin());
    EXPECT_FALSE(game->GetActive());
    EXPECT_TRUE(game->GetWidget("win"));
    // Won: the boxes are killed as the dead states pass, no timer and no spawn follow.
    game->GetWidget("t0")->SetDead(true);
    // 60 frames of 20 ms are 1200 ms, more than two full periods, which leaves time for a spawn
    // that must not come.
    H->Frames(60, 20);
    EXPECT_EQ(StateOf(*game, 0), GalleryRules::TTargetState::Free);
    EXPECT_FALSE(game->GetWidget("time"));
    EXPECT_EQ(random->Left(), 0u);
}

// With nothing to play, each frame moves the target on by one state. Dead is not among them, since
// nobody shoots, and the target ends up Free for another spawn.
TEST_F(GalleryGameTest, TargetsWithoutTemplatesPassAStatePerUpdate)
{
    auto random = TStrictRandom::Install();
    auto game = LoadGallery(*H, "targetcount=\"1\"", 1, false);
    ASSERT_TRUE(game);
    random->Draw(0, 1);
    H->Frame(20);
    EXPECT_EQ(StateOf(*game, 0), GalleryRules::TTargetState::Init);
    H->Frame(20);
    EXPECT_EQ(StateOf(*game, 0), GalleryRules::TTargetState::Idle);
    H->Frame(20);
    EXPECT_EQ(StateOf(*game, 0), GalleryRules::TTargetState::Leave);
    H->Frame(20);
    EXPECT_EQ(StateOf(*game, 0), GalleryRules::TTargetState::Free);
    EXPECT_EQ(random->Left(), 0u);
}

TEST_F(GalleryGameTest, NoTargetsOrNoScoreChildOnlySkipEndsIt)
{
    struct TCase {
        std::string attributes;
        bool score;
    };
    // All three cases load zero targets; they differ in a negative targetcount and in the absence
    // of the score child.
    for (const TCase& c : std::vector<TCase>{{"", true}, {"targetcount=\"-3\"", true}, {"", false}}) {
        SCOPED_TRACE(c.attributes);
        auto game = LoadGallery(*H, c.attributes, 0, true, c.score);
        ASSERT_TRUE(game);
        EXPECT_TRUE(game->Rules().Targets.empty());
        H->Frames(5, 20);
        H->Click(TPoint{5, 5});
        EXPECT_FALSE(game->GetWin());
        // Setting the property wins at once, with no frame in between.
        game->SetPropertyValue("need_skip", TVariant(true));
        EXPECT_TRUE(game->GetWin());
        EXPECT_FALSE(game->GetActive());
    }
}

}  // namespace

namespace {

// The cursor position is filled into the template's parameters, which can then be read back as the
// properties "mx" and "my".
TEST_F(GalleryGameTest, TargetAnimationsGetTheCursorWithTheXOffset)
{
    auto random = TStrictRandom::Install();
    const std::string flash = "<widget type=\"flash_scenario\" name=\"%name%\" paused=\"yes\" actiontype=\"idle\" "
                              "duration=\"100\" dead_on_end=\"yes\" extraparams=\"\\mx=%mouse_x%\\my=%mouse_y%\"/>";
    ASSERT_TRUE(H->Load("<widget type=\"shooter_widget\" name=\"minigame\" visible=\"yes\" anchor_left=\"30\" "
                        "anchor_top=\"20\" targetcount=\"1\"><widgetfactories>" +
                        FactoryXml("appear", flash) +
                        "</widgetfactories><target name=\"t\" init=\"appear\"/><widgets/></widget>"));
    auto game = Supports<TShootingGalleryWidget>(H->Root());
    ASSERT_TRUE(game);
    // The cursor has to be in place before the frame that spawns, because the animation gets its
    // parameters when it is created.
    H->Move(TPoint{100, 80});
    random->Draw(0, 1);
    H->Frame(20);
    IWidgetPtr appear = game->GetWidget("t");
    ASSERT_TRUE(appear);
    // The position is relative to the game widget, which sits at 30, 20: x is 100 - 30 = 70 plus
    // the offset, and y is 80 - 20 = 60 with no offset.
    EXPECT_EQ(VarToStr(appear->GetPropertyValue("mx")), std::to_string(100 - 30 + TShootingGalleryWidget::MouseXOffset));
    EXPECT_EQ(VarToStr(appear->GetPropertyValue("my")), "60");
    EXPECT_TRUE(appear->GetPaused()) << "the game adds the animation as its template makes it";
}

}  // namespace
