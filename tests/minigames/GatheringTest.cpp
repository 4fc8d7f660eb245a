// The gathering game: comparing, taking and putting back and random tasks in its rule core (with
// scripted draws), and the board on the headless harness (templates, tasks, the win and the
// boards that can only be skipped).
#include "tests/minigames/MiniGameFixture.h"

#include "foundation/core/Diagnostics.h"
#include "minigames/GatheringRules.h"
#include "minigames/GatheringWidget.h"
#include "tests/support/StrictRandom.h"

namespace {
// Its own namespace: the folder's files compile together and other cores name a TBoard too.
namespace GatheringTests {

using GatheringRules::TBoard;
using GatheringRules::TiArray;
using GatheringRules::TPickKind;

// Groups of `sizes` elements with ids running from 1, group ids 0, 1, …; element k's source
// picture is "p<k>" and its gathered picture "q<k>".
TBoard GatherBoard(const std::vector<int>& sizes, std::int32_t max = 9)
{
    TBoard board;
    std::int32_t id = 1;
    for (std::size_t g = 0; g < sizes.size(); ++g) {
        GatheringRules::TElemGroup group;
        group.Id = static_cast<std::int32_t>(g);
        group.Max = max;
        for (int e = 0; e < sizes[g]; ++e, ++id) {
            GatheringRules::TElement element;
            element.Id = id;
            element.PushWidget = "p" + std::to_string(id);
            element.PopWidget = "q" + std::to_string(id);
            group.Elements.push_back(element);
        }
        board.Groups.push_back(group);
    }
    return board;
}

void GatherIds(TBoard& board, const TiArray& ids)
{
    for (std::int32_t id : ids)
        board.Pick("p" + std::to_string(id));
}

TEST(GatheringRules, GroupRunsCollapseRepeats)
{
    // A1 A2 B4 B5 A1 → A B A.
    const TBoard board = GatherBoard({3, 3});
    EXPECT_EQ(board.GetGroupSeq({1, 2, 4, 5, 1}), (TiArray{0, 1, 0}));
    EXPECT_EQ(board.GetElemSeq({1, 4, 2, 5, 3}, 0), (TiArray{1, 2, 3}));
}

TEST(GatheringRules, TheGatheredSequenceIsComparedByCountGroupOrderAndElementOrder)
{
    struct TCase {
        const char* what;
        TiArray task;
        TiArray gathered;
        bool boardOrder;
        bool groupOrder;
        bool match;
    };
    // Group A holds 1…3, group B 4…6.
    const std::vector<TCase> cases = {
        {"groups swapped, board order off", {1, 4}, {4, 1}, false, false, true},
        {"groups swapped, board order on", {1, 4}, {4, 1}, true, false, false},
        {"same group runs, board order on", {1, 4}, {1, 4}, true, false, true},
        {"elements swapped, group order off", {1, 2}, {2, 1}, false, false, true},
        {"elements swapped, group order on", {1, 2}, {2, 1}, false, true, false},
        {"a repeat against two elements", {1, 1}, {1, 2}, false, false, false},
        {"a repeat against itself", {1, 1}, {1, 1}, false, true, true},
        {"one element short", {1, 4}, {1}, false, false, false},
        {"empty against empty", {}, {}, true, true, true},
        {"an id no group holds", {1, 99}, {1, 2}, false, false, false},
    };
    for (const TCase& c : cases) {
        TBoard board = GatherBoard({3, 3});
        board.CheckGroupOrder = c.boardOrder;
        board.Groups[0].CheckOrder = c.groupOrder;
        GatherIds(board, c.gathered);
        ASSERT_EQ(board.Gathered(), c.gathered) << c.what;
        EXPECT_EQ(board.CompareSeq(c.task), c.match) << c.what;
    }
}

TEST(GatheringRules, AFullGroupIsReplacedOnlyWithReplace)
{
    for (const bool replace : {true, false}) {
        TBoard board = GatherBoard({3}, 1);
        board.Groups[0].Replace = replace;
        EXPECT_EQ(board.Pick("p1").Kind, TPickKind::Taken);
        const GatheringRules::TPick second = board.Pick("p2");
        EXPECT_EQ(second.Kind, replace ? TPickKind::Replaced : TPickKind::Refused);
        EXPECT_EQ(board.Gathered(), replace ? TiArray{2} : TiArray{1});
        EXPECT_EQ(second.Size, 1);
        EXPECT_EQ(second.GroupCount, 1);
        EXPECT_EQ(second.OldId, replace ? 1 : 0);
    }
    // A group whose max is 0 has nothing to replace.
    TBoard none = GatherBoard({2}, 0);
    none.Groups[0].Replace = true;
    EXPECT_EQ(none.Pick("p1").Kind, TPickKind::Refused);
    EXPECT_TRUE(none.Gathered().empty());
}

TEST(GatheringRules, PuttingBackRemovesTheLastOccurrence)
{
    TBoard board = GatherBoard({3, 3});
    board.Tasks = {{}};
    GatherIds(board, {1});
    const GatheringRules::TPick back = board.Pick("q1");
    EXPECT_EQ(back.Kind, TPickKind::PutBack);
    EXPECT_EQ(back.Size, 0);
    // The empty current task is matched by the empty sequence.
    EXPECT_TRUE(board.CurrentMatched());

    GatherIds(board, {1, 4, 1, 5});
    board.Pick("q1");
    EXPECT_EQ(board.Gathered(), (TiArray{1, 4, 5}));
    // An element not gathered is put back without a change.
    EXPECT_EQ(board.Pick("q6").Kind, TPickKind::PutBack);
    EXPECT_EQ(board.Gathered(), (TiArray{1, 4, 5}));
    EXPECT_EQ(board.Pick("nothing").Kind, TPickKind::None);
}

TEST(GatheringRules, APictureNameIsTheLastElementsWithPushBeforePop)
{
    TBoard board = GatherBoard({2});
    // "x" is 1's push and 2's pop; "y" is 1's pop and 2's push; "z" both of 2.
    board.Groups[0].Elements[0].PushWidget = "x";
    board.Groups[0].Elements[0].PopWidget = "y";
    board.Groups[0].Elements[1].PushWidget = "y";
    board.Groups[0].Elements[1].PopWidget = "x";
    EXPECT_EQ(board.GetId("x"), -2);
    EXPECT_EQ(board.GetId("y"), 2);
    board.Groups[0].Elements[1].PushWidget = "z";
    board.Groups[0].Elements[1].PopWidget = "z";
    EXPECT_EQ(board.GetId("z"), 2);
    EXPECT_EQ(board.GetId("null_widget"), 0);
}

TEST(GatheringRules, RandomTasksDrawMinToMaxOrMinPlusOneWithSize)
{
    // Min 1, max 3: the count draw r of 0 … 2 gives 1 + r elements.
    for (std::int32_t r = 0; r < 3; ++r) {
        auto random = TStrictRandom::Install();
        TBoard board = GatherBoard({3}, 3);
        board.Groups[0].Min = 1;
        random->Draw(r, 3);
        for (std::int32_t n = 0; n <= r; ++n)
            random->Draw(n % 3, 3);
        const TiArray task = board.GenTask(0);
        EXPECT_EQ(task.size(), static_cast<std::size_t>(1 + r));
        EXPECT_EQ(task.front(), 1);
        EXPECT_EQ(random->Left(), 0u);
    }
    // With a "size": min + 1, whatever the size; only the elements are drawn.
    auto random = TStrictRandom::Install();
    TBoard board = GatherBoard({3, 3}, 3);
    board.Groups[0].Min = 1;
    random->Draw(2, 3).Draw(0, 3).Draw(1, 3);
    EXPECT_EQ(board.GenTask(5), (TiArray{3, 1, 5}));
    EXPECT_EQ(random->Left(), 0u);
    SetGlobalRandom(nullptr);
}

TEST(GatheringRules, ARandomTaskNeverDrawsFromNothing)
{
    auto random = TStrictRandom::Install();
    // An empty group adds nothing and draws nothing; a max below min gives min without a draw.
    TBoard board = GatherBoard({0, 2}, 1);
    board.Groups[0].Min = 2;
    board.Groups[1].Min = 2;
    board.Groups[1].Max = 1;
    random->Draw(1, 2).Draw(0, 2);
    EXPECT_EQ(board.GenTask(0), (TiArray{2, 1}));
    EXPECT_EQ(random->Left(), 0u);
    SetGlobalRandom(nullptr);
}

TEST(GatheringRules, GroupsSharingAnIdAreComparedAsOne)
{
    // Both groups carry "id" 7: the id is never a position, and the two compare as one group.
    TBoard board = GatherBoard({2, 2});
    board.Groups[0].Id = 7;
    board.Groups[1].Id = 7;
    board.CheckGroupOrder = true;
    GatherIds(board, {3, 1});
    EXPECT_EQ(board.GetGroupSeq(board.Gathered()), TiArray{7});
    EXPECT_TRUE(board.CompareSeq({1, 3}));
    EXPECT_FALSE(board.CompareSeq({1, 4}));
}

// The board: sources p1…p6 and gathered pictures q1…q6 (boxes), a reset box, the sequence group
// "seq" and the displays "d0" and "d1". Every template records its parameters.
std::string GatheringXml(const std::string& attributes, const std::string& content)
{
    auto anim = [](const std::string& name, const std::string& extra) {
        return FactoryXml(name, "<widget type=\"flash_scenario\" name=\"" + name + "_%id%\" paused=\"yes\" "
                                "actiontype=\"idle\" duration=\"100\" dead_on_end=\"yes\" extraparams=\"" + extra + "\"/>");
    };
    const std::string elemExtra = "\\push_name=%push_name%\\pop_name=%pop_name%\\size=%size%\\group_count=%group_count%";
    const std::string factories =
        FactoryXml("win", "<widget type=\"group_widget\" name=\"win\" paused=\"yes\"/>") + anim("push", elemExtra) +
        anim("pop", elemExtra) + anim("show", elemExtra) + anim("next", "\\current=%current%\\task_left=%task_left%") +
        FactoryXml("remove", "<widget type=\"flash_scenario\" name=\"remove\" paused=\"yes\" actiontype=\"idle\" "
                             "duration=\"1\" dead_on_end=\"yes\"/>");
    std::string boxes;
    for (int k = 1; k <= 6; ++k)
        boxes += BoxXml("p" + std::to_string(k), 30 * k, 0) + BoxXml("q" + std::to_string(k), 30 * k, 40);
    boxes += BoxXml("reset", 0, 80);
    boxes += "<widget type=\"group_widget\" name=\"seq\" visible=\"yes\"/><widget type=\"group_widget\" name=\"d0\" "
             "visible=\"yes\"/><widget type=\"group_widget\" name=\"d1\" visible=\"yes\"/>";
    return "<widget type=\"mg_gathering_widget\" name=\"minigame\" visible=\"yes\" mousestop=\"yes\" " + attributes +
           "><widgetfactories>" + factories + "</widgetfactories><widgets>" + boxes + "</widgets>" + content +
           "</widget>";
}

// Two groups of three elements without ids, every template named.
std::string GatheringGroups(const std::string& groupA, const std::string& groupB)
{
    std::string xml;
    int k = 1;
    for (const std::string& attributes : {groupA, groupB}) {
        xml += "<element_group " + attributes + ">";
        for (int e = 0; e < 3; ++e, ++k)
            xml += "<element push_widget=\"p" + std::to_string(k) + "\" pop_widget=\"q" + std::to_string(k) +
                   "\" user_push=\"push\" user_pop=\"pop\" game_push=\"show\"/>";
        xml += "</element_group>";
    }
    return xml;
}

class GatheringTest : public MiniGameTest {
protected:
    std::shared_ptr<TMiniGameGathering> Load(const std::string& xml)
    {
        if (!H->Load(xml))
            return nullptr;
        return Supports<TMiniGameGathering>(H->Root());
    }
    // The value `property` of every child of `owner` (a path from the board, "" the board) whose
    // name starts with `prefix`, in order.
    std::vector<std::string> Recorded(const std::string& owner, const std::string& prefix, const std::string& property)
    {
        std::vector<std::string> values;
        IWidgetPtr widget = H->Widget(owner);
        IWidgetCollectionPtr children = widget ? widget->GetWidgets() : nullptr;
        for (int i = 0; children && i < children->GetCount(); ++i) {
            IWidgetPtr child = children->GetItemsI(i);
            if (child->GetName().rfind(prefix, 0) == 0)
                values.push_back(VarToStr(child->GetPropertyValue(property)));
        }
        return values;
    }
    void ClickOn(const std::string& name) { H->Click(CentreOf(name)); }
};

TEST_F(GatheringTest, DefaultIdsRunOnAcrossGroupsAndDisplaysShowTheTasks)
{
    Diagnostics::TCapture capture;
    auto game = Load(GatheringXml("sequence=\"seq\" task_widgets=\"d0;d1\"",
                                  GatheringGroups("max=\"2\"", "max=\"2\"") +
                                      "<task element=\"1;4;5\"/><task element=\"6\"/>"));
    ASSERT_TRUE(game);
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
    const auto& groups = game->Rules().Groups;
    ASSERT_EQ(groups.size(), 2u);
    std::vector<std::int32_t> ids;
    for (const auto& group : groups)
        for (const auto& element : group.Elements)
            ids.push_back(element.Id);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(groups[1].Id, 1);
    // Display 0 shows the current task, display 1 the next; "group_count" counts within the task.
    EXPECT_EQ(Recorded("d0", "show_", "push_name"), (std::vector<std::string>{"p1", "p4", "p5"}));
    EXPECT_EQ(Recorded("d0", "show_", "size"), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(Recorded("d0", "show_", "group_count"), (std::vector<std::string>{"1", "1", "2"}));
    EXPECT_EQ(Recorded("d1", "show_", "push_name"), std::vector<std::string>{"p6"});
    EXPECT_TRUE(game->GetActive());
}

// The data check's list: "remove" and each element's templates once, "null_widget" (none) left out.
TEST_F(GatheringTest, NeedsEachElementsTemplatesOnceButNone)
{
    auto game = Load(GatheringXml("sequence=\"seq\"",
                                  GatheringGroups("max=\"2\"", "max=\"2\"") +
                                      "<element_group><element push_widget=\"p7\" user_push=\"flash\"/></element_group>"
                                      "<task element=\"1\"/>"));
    ASSERT_TRUE(game);
    EXPECT_EQ(game->NeededTemplates(), (TStrArray{"win", "remove", "push", "pop", "show", "flash"}));
}

TEST_F(GatheringTest, TasksAreGatheredInTurnAndTheLastWinsWithoutEmptying)
{
    auto game = Load(GatheringXml("sequence=\"seq\" reset_widget=\"reset\" task_widgets=\"d0;d1\"",
                                  GatheringGroups("max=\"1\" replace=\"yes\"", "max=\"2\"") +
                                      "<task element=\"1;4\"/><task element=\"5;2\"/>"));
    ASSERT_TRUE(game);
    // The declared attributes read back as properties.
    EXPECT_EQ(VarToStr(game->GetPropertyValue("sequence")), "seq");
    EXPECT_EQ(VarToStr(game->GetPropertyValue("reset_widget")), "reset");
    EXPECT_EQ(VarToStr(game->GetPropertyValue("task_widgets")), "d0;d1");
    EXPECT_FALSE(game->GetPropertyValue("check_order").AsBoolean());
    // Taken into the sequence widget: "size" the new count, "group_count" the group's.
    ClickOn("p2");
    ClickOn("p4");
    EXPECT_EQ(Recorded("seq", "push_", "push_name"), (std::vector<std::string>{"p2", "p4"}));
    EXPECT_EQ(Recorded("seq", "push_", "size"), (std::vector<std::string>{"1", "2"}));
    // A replaced element: its "pop", then the new "push", with the count unchanged.
    ClickOn("p1");
    EXPECT_EQ(Recorded("seq", "pop_", "pop_name"), std::vector<std::string>{"q2"});
    EXPECT_EQ(Recorded("seq", "push_", "size"), (std::vector<std::string>{"1", "2", "2"}));
    // Task 0 is matched (the board's order is off): "next", "remove" and the displays move on.
    EXPECT_EQ(game->Rules().CurrentTask(), 1);
    EXPECT_TRUE(game->Rules().Gathered().empty());
    EXPECT_EQ(Recorded("", "next_", "current"), std::vector<std::string>{"1"});
    EXPECT_EQ(Recorded("", "next_", "task_left"), std::vector<std::string>{"1"});
    EXPECT_TRUE(game->GetWidget("remove"));
    EXPECT_EQ(Recorded("d0", "show_", "push_name"), (std::vector<std::string>{"p5", "p2"}));
    EXPECT_TRUE(Recorded("d1", "show_", "push_name").empty());
    H->Frames(10, 20);

    // Put back at once: "pop" unpaused, with the new count.
    ClickOn("p5");
    ClickOn("q5");
    const IWidgetPtr pop = H->Widget("seq")->GetWidgets()->GetItemsI(H->Widget("seq")->GetWidgets()->GetCount() - 1);
    EXPECT_FALSE(pop->GetPaused());
    EXPECT_EQ(VarToStr(pop->GetPropertyValue("size")), "0");
    // The reset widget empties the sequence.
    ClickOn("p5");
    ClickOn("reset");
    EXPECT_TRUE(game->Rules().Gathered().empty());
    H->Frames(10, 20);
    ClickOn("p2");
    ClickOn("p5");
    EXPECT_TRUE(game->GetWin());
    EXPECT_TRUE(game->GetWidget("win"));
    EXPECT_EQ(game->Rules().Gathered(), (TiArray{2, 5}));
    EXPECT_EQ(Recorded("", "next_", "task_left").back(), "0");
    EXPECT_FALSE(game->GetPropertyValue("need_skip").AsBoolean());
    // Won: clicks are ignored.
    ClickOn("q5");
    EXPECT_EQ(game->Rules().Gathered(), (TiArray{2, 5}));
}

TEST_F(GatheringTest, ARandomTaskIsDrawnAtLoad)
{
    auto random = TStrictRandom::Install();
    // Group A: min 0 max 1 → count draw 1, element 3; group B: count draw 0.
    random->Draw(1, 2).Draw(2, 3).Draw(0, 2);
    auto game = Load(GatheringXml("", GatheringGroups("", "") + "<task/>"));
    ASSERT_TRUE(game);
    ASSERT_EQ(game->Rules().TaskCount(), 1);
    EXPECT_EQ(game->Rules().Tasks[0], TiArray{3});
    EXPECT_EQ(random->Left(), 0u);
    SetGlobalRandom(nullptr);
}

TEST_F(GatheringTest, BrokenBoardsLoadWithOneWarningEach)
{
    struct TCase {
        const char* what;
        std::string xml;
        const char* warning;
    };
    const std::vector<TCase> cases = {
        {"no task", GatheringXml("", GatheringGroups("", "")), "can only be skipped"},
        {"max below min", GatheringXml("", GatheringGroups("min=\"2\" max=\"1\"", "") + "<task element=\"1\"/>"),
         "below \"min\""},
        {"an id of 7 twice", GatheringXml("", GatheringGroups("id=\"7\"", "id=\"7\"") + "<task element=\"1;4\"/>"),
         "repeats"},
        {"a missing sequence", GatheringXml("sequence=\"nowhere\"", GatheringGroups("", "") + "<task element=\"1\"/>"),
         "nowhere"},
        {"a malformed task", GatheringXml("", GatheringGroups("", "") + "<task element=\"1;x\"/><task element=\"2\"/>"),
         "1;x"},
        {"an unknown element", GatheringXml("", GatheringGroups("", "") + "<task element=\"1;99\"/>"), "99"},
        {"an element id below 1",
         GatheringXml("", "<element_group><element id=\"-2\" push_widget=\"p1\"/><element/></element_group>"
                          "<task element=\"2\"/>"),
         "not positive"},
        {"an empty display name", GatheringXml("task_widgets=\"d0;\"", GatheringGroups("", "") + "<task element=\"1\"/>"),
         "task_widgets"},
    };
    for (const TCase& c : cases) {
        Diagnostics::TCapture capture;
        auto game = Load(c.xml);
        ASSERT_TRUE(game) << c.what;
        EXPECT_EQ(capture.Count(), 1) << c.what << ": " << capture.Text();
        EXPECT_TRUE(capture.Contains(c.warning)) << c.what << ": " << capture.Text();
        EXPECT_TRUE(capture.Contains("minigame")) << c.what;
    }
}

TEST_F(GatheringTest, WithoutTasksClicksDoNothingAndOnlyTheSkipEnds)
{
    Diagnostics::TCapture capture;
    auto game = Load(GatheringXml("reset_widget=\"reset\"", GatheringGroups("", "")));
    ASSERT_TRUE(game);
    ClickOn("p1");
    ClickOn("reset");
    EXPECT_TRUE(game->Rules().Gathered().empty());
    EXPECT_EQ(game->GetWidgets()->GetCount(), 16);
    EXPECT_FALSE(game->GetWin());
    game->SetPropertyValue("need_skip", TVariant(false));
    EXPECT_TRUE(game->GetWin());
    EXPECT_TRUE(game->GetWidget("win"));
}

TEST_F(GatheringTest, AMissingSequencePlacesThePicturesOnTheBoard)
{
    Diagnostics::TCapture capture;
    auto game = Load(GatheringXml("sequence=\"nowhere\" task_widgets=\"d0;.\"",
                                  GatheringGroups("", "") + "<task element=\"1;4\"/>"));
    ASSERT_TRUE(game);
    // A display naming the board itself is skipped: the pieces stay.
    EXPECT_TRUE(game->GetWidget("p1"));
    ClickOn("p1");
    EXPECT_EQ(Recorded("", "push_", "push_name"), std::vector<std::string>{"p1"});
    EXPECT_EQ(capture.Count(), 2) << capture.Text();
}

TEST_F(GatheringTest, ADisplayPathThatLeadsBackToTheBoardLeavesItsPieces)
{
    // "./." names the board itself: showing a task there would clear the game's pieces.
    auto game = Load(GatheringXml("sequence=\"seq\" task_widgets=\"d0;./.\"",
                                  GatheringGroups("", "") + "<task element=\"1;4\"/>"));
    ASSERT_TRUE(game);
    for (const char* piece : {"p1", "q1", "seq", "d0", "reset"}) {
        ASSERT_TRUE(game->GetWidget(piece)) << piece;
        EXPECT_FALSE(game->GetWidget(piece)->GetDead()) << piece;
    }
    EXPECT_EQ(Recorded("d0", "show_", "push_name"), (std::vector<std::string>{"p1", "p4"}));
    ClickOn("p1");
    EXPECT_EQ(Recorded("seq", "push_", "push_name"), std::vector<std::string>{"p1"});
}

TEST_F(GatheringTest, GroupsSharingAnIdAreWonAsOne)
{
    Diagnostics::TCapture capture;
    auto game = Load(GatheringXml("check_order=\"yes\"",
                                  GatheringGroups("id=\"7\"", "id=\"7\"") + "<task element=\"1;4\"/>"));
    ASSERT_TRUE(game);
    EXPECT_TRUE(game->GetPropertyValue("check_order").AsBoolean());
    ClickOn("p4");
    ClickOn("p1");
    EXPECT_TRUE(game->GetWin());
}

}  // namespace GatheringTests
}  // namespace
