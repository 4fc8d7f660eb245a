// The diary's participant page on the widget harness, driven through its interface with a
// stand-in diary: the cards of a case, their category lines, the hints and play buttons, the
// category test set-up on a recording game group, the match it reports and the finished page.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "diary/DiaryClasses.h"
#include "diary/DiaryPageParticipant.h"
#include "diary/StoryProgress.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/storage/XMLStorage.h"
#include "model/Categories.h"
#include "model/Participants.h"
#include "model/UserGameData.h"
#include "tests/widgetsupport/FakeGame.h"
#include "tests/widgetsupport/WidgetHarness.h"
#include "widgets/core/GroupWidget.h"

namespace {

// What the recording groups were told, in order: "<name> <property>=<value>" and "<path> play".
std::vector<std::string> PageLog;

std::vector<std::string> PageLogOf(const std::string& prefix)
{
    std::vector<std::string> lines;
    for (const std::string& line : PageLog)
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    return lines;
}

// A group that notes its property writes and plays (the game groups and the lines' "open").
class TPageRecordingGroup : public TVisualGroupWidget {
public:
    void SetPropertyValue(const std::string& name, const TVariant& value) override
    {
        PageLog.push_back(GetName() + " " + name + "=" + VarToStr(value));
        TVisualGroupWidget::SetPropertyValue(name, value);
    }
    void Play() override
    {
        PageLog.push_back(GetFullName() + " play");
        TVisualGroupWidget::Play();
    }
};

// The diary as the page sees it: the participants, the story data and the matches recorded.
class TPageDiaryStandIn : public virtual IGameScreenSelectTask {
public:
    void LevelStart() override {}
    void CurrentStageStart() override {}
    void WinGame() override {}
    void CheckUpdateTask(bool) override {}
    void AddMatchedClient(const std::string& client) override
    {
        if (FailMatch)
            throw std::runtime_error("the story is locked");
        Matched.push_back(client);
        Data->AddMatchedClients(client);
        if (MovesOn)
            MovesOn();
    }
    IParticipantCollectionPtr GetParticipantsCollection() override { return Participants; }
    IUserGameDataPtr GetUserGameData() override { return Data; }

    IParticipantCollectionPtr Participants;
    IUserGameDataPtr Data;
    std::vector<std::string> Matched;
    bool FailMatch = false;
    // What the diary's settling does after the match (the next stage started).
    std::function<void()> MovesOn;
};

// The page with its play buttons, hints and three client pages of slot markers ("page1" holds a
// stand-in named like a card); the window's templates on the root.
constexpr const char* kPageWindow = R"(
<widget type="group_widget" name="root" visible="yes">
  <widgetfactories>
    <widgetfactory type="WidgetFactory" name="participant_client"><widgetstring>
      <widget type="group_widget" name="%name%" visible="yes" extraparams="\kind=client\slot=%slot%"><widgets>
        <widget type="group_widget" name="category" visible="yes"/></widgets></widget></widgetstring></widgetfactory>
    <widgetfactory type="WidgetFactory" name="participant_candidate"><widgetstring>
      <widget type="group_widget" name="%name%" visible="yes" extraparams="\kind=candidate\slot=%slot%"><widgets>
        <widget type="group_widget" name="category" visible="yes"/></widgets></widget></widgetstring></widgetfactory>
    <widgetfactory type="WidgetFactory" name="category"><widgetstring>
      <widget type="group_widget" name="%name%" visible="yes" anchor_top="%anchor_top%" extraparams="\caption=%category%">
        <widgets><widget type="pp_recorder" name="open"/></widgets></widget></widgetstring></widgetfactory>
    <widgetfactory type="WidgetFactory" name="show_mached_twain"><widgetstring>
      <widget type="group_widget" name="show_mached_twain" visible="yes" extraparams="\all=client:%client%,hint_visible:%hint_visible%,image_top:%image_top%,image_bottom:%image_bottom%,need_compare:%need_compare%,text_top:%text_top%,text_bottom:%text_bottom%,show_bottom_img:%show_bottom_img%,show_bottom_img_text:%show_bottom_img_text%,hint_text:%hint_text%"/>
    </widgetstring></widgetfactory>
  </widgetfactories>
  <widgets>
    <widget type="diary_participant_page" name="page_participants" visible="yes"><widgets>
      <widget type="test_box" name="button_skip" visible="yes"/>
      <widget type="ButtonControl" name="client" visible="yes" enabled="no" extraparams="\task="/>
      <widget type="ButtonControl" name="candidate1" visible="yes" enabled="no" extraparams="\task="/>
      <widget type="ButtonControl" name="candidate2" visible="yes" enabled="no" extraparams="\task="/>
      <widget type="ButtonControl" name="candidate3" visible="yes" enabled="no" extraparams="\task="/>
      <widget type="test_box" name="choose_hint_ann"/>
      <widget type="test_box" name="choose_hint_anna"/>
      <widget type="test_box" name="choose_hint_dan"/>
      <widget type="pp_recorder" name="page1" visible="yes"><widgets>
        <widget type="test_box" name="client" anchor_left="10" anchor_top="20"/>
        <widget type="test_box" name="candidate1" anchor_left="200" anchor_top="20"/>
        <widget type="test_box" name="candidate2" anchor_left="400" anchor_top="20"/>
        <widget type="test_box" name="candidate3" anchor_left="600" anchor_top="20"/>
        <widget type="test_box" name="ann"/>
      </widgets></widget>
      <widget type="pp_recorder" name="page2" visible="yes"><widgets>
        <widget type="test_box" name="client"/>
      </widgets></widget>
      <widget type="pp_recorder" name="page10" visible="yes"><widgets>
        <widget type="test_box" name="client"/>
      </widgets></widget>
    </widgets></widget>
  </widgets>
</widget>)";

// "cy" is a second client of "page1"; "zed" stands where the page has no slot.
constexpr const char* kPagePeople = R"(<participants>
  <participant name="ann" type="client" slot="page1/client" categories="music;garden;cat" open_categories="category;garden"/>
  <participant name="bob" slot="page1/candidate1" categories="music"/>
  <participant name="eve" type="ideal_match" slot="page1/candidate2" categories="music;garden"/>
  <participant name="cy" type="client" slot="page1/candidate3" categories="music"/>
  <participant name="zed" slot="page1/nowhere" categories="music"/>
  <participant name="anna" type="client" slot="page10/client" categories="music"/>
  <participant name="dan" type="client" slot="page2/client" categories="music"/>
</participants>)";

constexpr const char* kPageCategories = R"(<categories>
  <category name="music" caption="Music"/><category name="garden" caption="Garden"/><category name="category" caption="Any"/>
</categories>)";

class DiaryParticipantPage : public TWidgetTest {
protected:
    void SetUp() override
    {
        TWidgetTest::SetUp();
        RegisterDiaryClasses();
        GeneralClasses::AddClass<TPageRecordingGroup>("pp_recorder");
        PageLog.clear();
        Diary = std::make_shared<TPageDiaryStandIn>();
        auto people = TAbstractObject::Create<TParticipantCollection>();
        people->Load(XMLStorage::CreateStorageFromUTF8(kPagePeople));
        Diary->Participants = people;
        auto categories = TAbstractObject::Create<TCategoryCollection>();
        categories->Load(XMLStorage::CreateStorageFromUTF8(kPageCategories));
        H->Game->SetParam("categories", TVariant(IInterfacePtr(categories)));
        Data = TAbstractObject::Create<TUserGameData>();
        Diary->Data = Data;
        ASSERT_TRUE(H->Load(kPageWindow));
        Page = H->WidgetAs<TDiaryPageParticipant>("page_participants");
        ASSERT_TRUE(Page);
        Page->SetDiary(Diary);
        Page->SetCurrentPage("page1");
    }

    // A fresh harness and page, for a table's next row.
    void Fresh()
    {
        TearDown();
        SetUp();
    }

    // One case "c" with the participants and their tasks; stage "s1" holds the tasks named (all
    // open), stage "s2" (current unless told) those of `laterTasks`.
    void Story(const std::string& people, const std::string& tasks, const std::string& firstTasks,
               const std::string& laterTasks = "", const std::string& currentStage = "s1",
               const std::string& thirdTasks = "")
    {
        std::string xml = "<scenario><case name=\"c\"><params><param name=\"participant_list\" value=\"" + people +
                          "\"/><param name=\"participant_tasks\" value=\"" + tasks +
                          "\"/><param name=\"currentstage\" value=\"" + currentStage + "\"/></params><stages>";
        xml += "<stage name=\"s1\"><tasks>" + firstTasks + "</tasks></stage>";
        xml += "<stage name=\"s2\"><tasks>" + laterTasks + "</tasks></stage>";
        if (!thirdTasks.empty())
            xml += "<stage name=\"s3\"><tasks>" + thirdTasks + "</tasks></stage>";
        xml += "</stages></case></scenario>";
        Data->LoadCasesFromStorage(XMLStorage::CreateStorageFromUTF8(xml), pm_Untimed);
        Case = Data->GetCases()->GetItems(TVariant(std::int32_t{0}));
        ASSERT_TRUE(Case);
    }
    static std::string Tasks(std::initializer_list<const char*> names)
    {
        std::string xml;
        for (const char* name : names)
            xml += std::string("<task name=\"") + name + "\"/>";
        return xml;
    }
    IUGDStagePtr Stage(const std::string& name) { return Case->GetStages()->GetItems(TVariant(name)); }
    IUGDTaskPtr Task(const std::string& stage, const std::string& name)
    {
        return Stage(stage)->GetTasks()->GetItems(TVariant(name));
    }
    // A row of a table over a story whose stages use a level's name again: the current stage, the
    // levels won and whether ann's test is then due.
    struct TWonCase {
        const char* Current;
        std::vector<std::pair<const char*, const char*>> Done;  // stage, task
        bool Need;
    };
    // The row's levels won, the page prepared and updated for its current stage, as the diary does.
    void UpdateAfterWins(const TWonCase& c)
    {
        for (const auto& [stage, task] : c.Done)
            Task(stage, task)->SetCompleted(true);
        Page->Prepare(Case);
        PageLog.clear();
        Page->UpdatePage(Stage(c.Current), Data);
    }
    // Ann's test due, on the page and for the map's hand-over alike, as the row says.
    void ExpectAnnsTestDue(const TWonCase& c)
    {
        EXPECT_EQ(Page->NeedMatchClient(""), c.Need);
        EXPECT_EQ(StoryProgress::ClientAwaitingMatch(Diary->Participants, "", Case, Stage(c.Current)), c.Need ? "ann" : "");
    }
    std::vector<std::string> EntryNames()
    {
        std::vector<std::string> names;
        for (const TDiaryParticipant& entry : Page->Entries())
            names.push_back(entry.Name);
        return names;
    }
    bool Visible(const std::string& path)
    {
        const IWidgetPtr widget = Page->GetWidget(path);
        return widget && widget->GetVisible();
    }
    std::string Text(const std::string& path, const std::string& property)
    {
        const IWidgetPtr widget = Page->GetWidget(path);
        return widget ? VarToStr(widget->GetPropertyValue(property)) : "<none>";
    }

    std::shared_ptr<TPageDiaryStandIn> Diary;
    IUserGameDataPtr Data;
    IUGDCasePtr Case;
    std::shared_ptr<TDiaryPageParticipant> Page;
};

TEST_F(DiaryParticipantPage, PrepareMakesCardsAtTheirSlotsInListOrderReplacingNamesakesWithTheLastTaskOfAName)
{
    Story("zed;eve;ann;bob", "t_zed;t_eve;t_ann;t_bob", Tasks({"t_ann", "t_bob", "t_eve"}), Tasks({"t_ann"}));
    ASSERT_TRUE(Page->IsEmpty());
    Page->Prepare(Case);

    EXPECT_EQ(EntryNames(), (std::vector<std::string>{"eve", "ann", "bob"})) << "zed's slot is missing";
    EXPECT_FALSE(Page->IsEmpty());
    const IWidgetPtr ann = Page->GetWidget("page1/ann");
    ASSERT_TRUE(ann);
    EXPECT_EQ(ann, Page->Entries()[1].Card);
    EXPECT_TRUE(ann->GetWidget("category")) << "the card replaced the stand-in of that name";
    EXPECT_EQ(VarToStr(ann->GetPropertyValue("kind")), "client");
    EXPECT_EQ(VarToStr(ann->GetPropertyValue("slot")), "page1/client");
    EXPECT_EQ(ann->GetAnchorLeft(), 10);
    EXPECT_EQ(ann->GetAnchorTop(), 20);
    EXPECT_EQ(VarToStr(Page->GetWidget("page1/bob")->GetPropertyValue("kind")), "candidate");
    EXPECT_EQ(Page->Entries()[1].Task, Task("s2", "t_ann")) << "the last task of the name";
    EXPECT_EQ(Page->GetParticipantByTask("t_bob"), "bob");
    EXPECT_EQ(Page->GetParticipantByTask("t_none"), "");

    // The page's own clearing at the next Prepare: "clear" on every direct child, the skip hidden.
    PageLog.clear();
    Page->Prepare(Case);
    EXPECT_EQ(PageLogOf("page1 "), (std::vector<std::string>{"page1 clear="}));
    EXPECT_FALSE(Visible("button_skip"));
    EXPECT_EQ(EntryNames().size(), 3u);
}

TEST_F(DiaryParticipantPage, CategoryLinesStandThirtyApartAndOpenForADoneLevelOrAWholeOpenName)
{
    Story("ann", "t_ann", Tasks({"t_ann"}));
    Page->Prepare(Case);
    Page->UpdatePage(Stage("s1"), Data);

    const IWidgetCollectionPtr lines = Page->GetWidget("page1/ann/category")->GetWidgets();
    ASSERT_EQ(lines->GetCount(), 3);
    const std::vector<std::pair<std::string, std::string>> expected{{"music", "Music"}, {"garden", "Garden"}, {"cat", ""}};
    for (int i = 0; i < 3; ++i) {
        const IWidgetPtr line = lines->GetItemsI(i);
        EXPECT_EQ(line->GetName(), expected[i].first);
        EXPECT_EQ(line->GetAnchorTop(), 30 * i);
        EXPECT_EQ(VarToStr(line->GetPropertyValue("caption")), expected[i].second) << "a missing category has none";
    }
    EXPECT_EQ(PageLogOf("host/root/page_participants/page1/ann/category/"),
              (std::vector<std::string>{"host/root/page_participants/page1/ann/category/garden/open play"}))
        << "\"cat\" is not open because \"category\" is";

    PageLog.clear();
    Task("s1", "t_ann")->SetCompleted(true);
    Page->UpdatePage(Stage("s1"), Data);
    EXPECT_EQ(lines->GetCount(), 3) << "the lines are made anew";
    EXPECT_EQ(PageLogOf("host/root/page_participants/page1/ann/category/").size(), 3u) << "a done level opens every line";
}

// A category list with repeats and more names than a card shows: each name once, at most the bound,
// said in one line for the participant however often the page is filled.
TEST_F(DiaryParticipantPage, RepeatedAndExcessCategoriesAreShownOnceAndBoundedWithOneLine)
{
    std::string chosen;
    for (int i = 0; i < 2000; ++i)
        chosen += "music;";
    for (std::size_t i = 0; i < ParticipantMaxCategories + 5; ++i)
        chosen += "c" + std::to_string(i) + ";";
    auto people = TAbstractObject::Create<TParticipantCollection>();
    people->Load(XMLStorage::CreateStorageFromUTF8("<participants><participant name=\"ann\" type=\"client\" "
                                                   "slot=\"page1/client\" categories=\"" + chosen + "garden\"/></participants>"));
    Diary->Participants = people;
    Story("ann", "t_ann", Tasks({"t_ann"}));
    Diagnostics::TCapture capture;
    Page->Prepare(Case);
    Page->UpdatePage(Stage("s1"), Data);
    Page->UpdatePage(Stage("s1"), Data);

    const IWidgetCollectionPtr lines = Page->GetWidget("page1/ann/category")->GetWidgets();
    ASSERT_EQ(lines->GetCount(), static_cast<int>(ParticipantMaxCategories));
    EXPECT_EQ(lines->GetItemsI(0)->GetName(), "music");
    EXPECT_EQ(lines->GetItemsI(1)->GetName(), "c0");
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_TRUE(capture.Contains("participant 'ann': \"categories\" lists 1999 repeated name(s)")) << capture.Text();
}

TEST_F(DiaryParticipantPage, UpdatePageShowsHintsFromTheFirstUnmatchedClientOnTheCurrentPageOnly)
{
    struct TCase {
        const char* Page;
        const char* Matched;
        std::vector<std::string> Hints;
    };
    const std::vector<TCase> cases{
        {"page1", "", {"choose_hint_ann"}},
        {"page1", ";anna", {"choose_hint_ann"}},  // whole names: "ann" is not matched by "anna"
        {"page10", ";ann", {"choose_hint_anna"}},
        {"page2", ";dan", {"choose_hint_dan"}},  // once one client is unmatched, later ones get theirs
        {"page2", ";ann;anna", {"choose_hint_dan"}},
    };
    for (const TCase& c : cases) {
        Fresh();
        Story("ann;anna;dan", "t_ann;t_anna;t_dan", Tasks({"t_ann", "t_anna", "t_dan"}));
        Page->SetCurrentPage(c.Page);
        Page->Prepare(Case);
        Data->SetMatchedClients(c.Matched);
        Page->UpdatePage(Stage("s1"), Data);
        std::vector<std::string> shown;
        for (const char* hint : {"choose_hint_ann", "choose_hint_anna", "choose_hint_dan"})
            if (Visible(hint))
                shown.push_back(hint);
        EXPECT_EQ(shown, c.Hints) << c.Page << " " << c.Matched;
        EXPECT_FALSE(Page->GetWidget("show_mached_twain"));
    }
}

TEST_F(DiaryParticipantPage, UpdatePageOffersPlayButtonsForOpenLevelsOnlyAndAShortTaskListGivesNone)
{
    Story("ann;bob;eve", "t_ann;t_bob", Tasks({"t_ann", "t_bob"}));
    Task("s1", "t_ann")->SetCompleted(true);
    Page->Prepare(Case);
    Page->UpdatePage(Stage("s1"), Data);

    EXPECT_FALSE(Visible("client")) << "ann's level is done";
    ASSERT_TRUE(Visible("candidate1"));
    EXPECT_TRUE(Page->GetWidget("candidate1")->GetEnabled());
    EXPECT_EQ(Text("candidate1", "task"), "t_bob");
    EXPECT_FALSE(Visible("candidate2")) << "eve has no task";
    EXPECT_FALSE(Visible("candidate3"));
    EXPECT_EQ(Page->GetParticipantByTask(""), "") << "no task is nobody's";
    EXPECT_FALSE(Page->NeedMatchClient("")) << "eve's level never completes";
}

TEST_F(DiaryParticipantPage, WithoutAnUnmatchedClientUpdatePageShowsTheFinishedPageAtOnce)
{
    for (const char* matched : {"", ";ann"}) {
        Fresh();
        Story(*matched ? "ann;bob" : "bob;eve", "t_a;t_b", Tasks({"t_a", "t_b"}));
        Page->Prepare(Case);
        Data->SetMatchedClients(matched);
        PageLog.clear();
        Page->UpdatePage(Stage("s1"), Data);
        EXPECT_TRUE(Page->GetWidget("show_mached_twain")) << matched;
        EXPECT_EQ(PageLogOf("page1 "), (std::vector<std::string>{"page1 clear="}));
        EXPECT_TRUE(Visible("client")) << "the play buttons are left as they were";

        Page->ClearPage();
        H->Frame();
        EXPECT_FALSE(Page->GetWidget("show_mached_twain"));
    }
}

TEST_F(DiaryParticipantPage, NeedMatchClientFollowsTheEntryOrderAndShowsOnlyTheClientsPage)
{
    struct TCase {
        const char* People;
        const char* Done;  // the tasks completed of "t_a" (the first person's) and "t_b"
        const char* Page;
        const char* Matched;
        bool Need;
    };
    const std::vector<TCase> cases{
        {"ann;bob", "t_a", "page1", "", false},  // bob's open level comes after the last unmatched client
        {"bob;ann", "t_b", "page1", "", true},   // the same entry before it does not count
        {"ann;eve", "t_a;t_b", "page1", "", true},
        {"ann;eve", "t_a;t_b", "page1", ";ann", false},
        {"ann;eve", "t_a;t_b", "page1", ";anna", true},  // whole names
        {"anna", "t_a", "page1", "", false},             // "page10/client" is not on "page1"
        {"anna", "t_a", "page10", "", true},
        {"eve", "t_a", "page1", "", false},  // no client on the page: no test to start
        {"", "", "page1", "", false},
    };
    for (const TCase& c : cases) {
        Fresh();
        Story(c.People, "t_a;t_b", Tasks({"t_a", "t_b"}));
        for (const char* task : {"t_a", "t_b"})
            Task("s1", task)->SetCompleted(std::string(c.Done).find(task) != std::string::npos);
        Page->SetCurrentPage(c.Page);
        Page->Prepare(Case);
        EXPECT_EQ(Page->NeedMatchClient(c.Matched), c.Need) << c.People << " on " << c.Page << " with " << c.Matched;
        EXPECT_EQ(Page->GetMatchedClients(), c.Matched);
    }

    Fresh();
    Story("bob;ann", "t_a;t_b", Tasks({"t_a", "t_b"}));
    Task("s1", "t_b")->SetCompleted(true);
    Page->Prepare(Case);
    ASSERT_TRUE(Page->NeedMatchClient(""));
    const IWidgetCollectionPtr children = Page->GetWidgets();
    for (int i = 0; i < children->GetCount(); ++i)
        EXPECT_EQ(children->GetItemsI(i)->GetVisible(), children->GetItemsI(i)->GetName() == "page1")
            << children->GetItemsI(i)->GetName();
}

// A level name a later stage uses again: the current stage's own level of that name counts, on the
// page and for the map's hand-over alike, and the page, updated as the diary does before the stage's
// end, marks no level done.
TEST_F(DiaryParticipantPage, ALevelNameUsedAgainLaterCountsTheCurrentStagesLevelAsTheMapDoes)
{
    const std::vector<TWonCase> cases{
        {"s1", {{"s1", "t_a"}, {"s1", "t_b"}}, true},  // the later "t_a" is still open
        {"s1", {{"s1", "t_b"}, {"s2", "t_a"}}, false},
        {"s2", {{"s1", "t_a"}, {"s1", "t_b"}}, false},  // the later stage's own "t_a" is open
        {"s2", {{"s1", "t_b"}, {"s2", "t_a"}}, true},
    };
    for (const TWonCase& c : cases) {
        SCOPED_TRACE(std::string("current ") + c.Current + ", done " + std::to_string(c.Done.size()));
        Fresh();
        Story("ann;eve", "t_a;t_b", Tasks({"t_a", "t_b"}), Tasks({"t_a"}), c.Current);
        UpdateAfterWins(c);
        for (const auto& [stage, task] : {std::pair{"s1", "t_a"}, std::pair{"s1", "t_b"}, std::pair{"s2", "t_a"}})
            EXPECT_EQ(Task(stage, task)->GetCompleted(),
                      std::find(c.Done.begin(), c.Done.end(), std::pair<const char*, const char*>{stage, task}) != c.Done.end())
                << stage << "/" << task;
        ExpectAnnsTestDue(c);
    }
}

// Stages one and three play ann's "t_a", stage two has none: there the first stage's level counts,
// never the third's unplayed one, on the page's lines, for its test and for the map's hand-over.
TEST_F(DiaryParticipantPage, AStageWithoutTheLevelReadsTheOnePlayedBeforeItNeverALaterOne)
{
    const std::vector<TWonCase> cases{
        {"s1", {{"s1", "t_a"}, {"s1", "t_b"}}, true},
        {"s2", {{"s1", "t_a"}, {"s1", "t_b"}}, true},  // the first stage's "t_a" is the one played
        {"s2", {{"s1", "t_b"}}, false},
        {"s3", {{"s1", "t_a"}, {"s1", "t_b"}}, false},  // the third stage's own "t_a" is open
        {"s3", {{"s1", "t_b"}, {"s3", "t_a"}}, true},
    };
    for (const TWonCase& c : cases) {
        SCOPED_TRACE(std::string("current ") + c.Current + ", done " + std::to_string(c.Done.size()));
        Fresh();
        Story("ann;eve", "t_a;t_b", Tasks({"t_a", "t_b"}), Tasks({"t_x"}), c.Current, Tasks({"t_a"}));
        UpdateAfterWins(c);
        EXPECT_EQ(PageLogOf("host/root/page_participants/page1/ann/category/").size(), c.Need ? 3u : 1u)
            << "her lines open with her level, else only her open category";
        ExpectAnnsTestDue(c);
    }
}

// The diary's order over a story whose later stage plays "t_a" again: each won level settled, then
// the page updated. The first stage's "t_a" opens ann's lines and takes her play button; the later
// "t_a" stays open, and the stage ends with her test.
TEST_F(DiaryParticipantPage, AWonLevelWhoseNameALaterStageUsesAgainLeavesThatLevelOpen)
{
    Story("ann;bob", "t_a;t_b", Tasks({"t_a", "t_b"}), Tasks({"t_a"}));
    Page->Prepare(Case);
    Page->UpdatePage(Stage("s1"), Data);
    EXPECT_EQ(Text("client", "task"), "t_a");
    EXPECT_TRUE(Visible("client"));

    for (const char* won : {"t_a", "t_b"}) {
        SCOPED_TRACE(won);
        PageLog.clear();
        Task("s1", won)->SetCompleted(true);
        Page->UpdatePage(Stage("s1"), Data);
        EXPECT_FALSE(Task("s2", "t_a")->GetCompleted()) << "the later level is not played yet";
        EXPECT_FALSE(Visible("client")) << "ann's level of this stage is done";
        EXPECT_EQ(PageLogOf("host/root/page_participants/page1/ann/category/").size(), 3u) << "her lines open";
    }
    EXPECT_TRUE(Page->NeedMatchClient(""));
    EXPECT_FALSE(Task("s2", "t_a")->GetCompleted());

    // The later stage: its own "t_a" is the one to play.
    Case->SetParam("currentstage", TVariant("s2"));
    PageLog.clear();
    Page->UpdatePage(Stage("s2"), Data);
    EXPECT_TRUE(Visible("client"));
    EXPECT_EQ(Text("client", "task"), "t_a");
    EXPECT_EQ(PageLogOf("host/root/page_participants/page1/ann/category/"),
              (std::vector<std::string>{"host/root/page_participants/page1/ann/category/garden/open play"}))
        << "only her open category";
}

TEST_F(DiaryParticipantPage, PrepareMiniGameWritesTheTestOnTheClientsGroupInOrder)
{
    Story("bob;ann;eve;dan", "t_a;t_b;t_c;t_d", Tasks({"t_a", "t_b", "t_c", "t_d"}));
    Page->Prepare(Case);
    Page->UpdatePage(Stage("s1"), Data);
    ASSERT_TRUE(Visible("choose_hint_ann"));
    PageLog.clear();
    Page->PrepareMiniGame();
    EXPECT_EQ(PageLog, (std::vector<std::string>{"page1 match_client=ann", "page1 control_categories=music;garden;cat",
                                                 "page1 test_categories=eve", "page1 start_play=1"}))
        << "bob comes before his client; dan is on another page";
    // The client's hint stands while the test runs, and the page's next update shows it again.
    EXPECT_TRUE(Visible("choose_hint_ann"));
    Page->GetWidget("choose_hint_ann")->SetVisible(false);
    Page->UpdatePage(Stage("s1"), Data);
    EXPECT_TRUE(Visible("choose_hint_ann"));
}

TEST_F(DiaryParticipantPage, AReportedMatchIsRecordedOnceThenTheNextClientsPageOrTheFinishedPage)
{
    Story("ann;cy;eve", "t_a;t_c;t_e", Tasks({"t_a", "t_c", "t_e"}));
    for (const char* task : {"t_a", "t_c", "t_e"})
        Task("s1", task)->SetCompleted(true);
    Page->Prepare(Case);
    ASSERT_TRUE(Page->NeedMatchClient(""));

    Page->SetPropertyValue("match_client", TVariant("ann"));
    EXPECT_EQ(Diary->Matched, (std::vector<std::string>{"ann"}));
    EXPECT_FALSE(Page->GetWidget("show_mached_twain")) << "cy still waits";
    EXPECT_TRUE(Visible("page1"));

    Page->SetPropertyValue("match_client", TVariant("cy"));
    EXPECT_EQ(Diary->Matched, (std::vector<std::string>{"ann", "cy"}));
    EXPECT_TRUE(Page->GetWidget("show_mached_twain"));
}

// Clients on two pages, one stage each: the first client's match moves the story on to the second's
// page, whose levels are still to play. The finished page, which tells every client matched, waits
// for the second match; meanwhile her page shows with its hint and play button.
TEST_F(DiaryParticipantPage, AMatchWhileAClientOfALaterPageWaitsShowsHerPageNotTheFinishedOne)
{
    Story("ann;bob;dan", "t_a;t_b;t_d", Tasks({"t_a", "t_b"}), Tasks({"t_d"}));
    for (const char* task : {"t_a", "t_b"})
        Task("s1", task)->SetCompleted(true);
    Page->Prepare(Case);
    ASSERT_TRUE(Page->NeedMatchClient(""));
    Diary->MovesOn = [&] {
        Case->SetParam("currentstage", TVariant("s2"));
        Page->SetCurrentPage("page2");
        Page->UpdatePage(Stage("s2"), Data);
    };
    Page->SetPropertyValue("match_client", TVariant("ann"));
    EXPECT_EQ(Diary->Matched, (std::vector<std::string>{"ann"}));
    EXPECT_FALSE(Page->GetWidget("show_mached_twain")) << "dan still waits";
    EXPECT_TRUE(Visible("page2"));
    EXPECT_FALSE(Visible("page1"));
    EXPECT_TRUE(Visible("choose_hint_dan"));
    EXPECT_TRUE(Visible("client"));
    EXPECT_EQ(Text("client", "task"), "t_d");

    Diary->MovesOn = nullptr;
    Task("s2", "t_d")->SetCompleted(true);
    ASSERT_TRUE(Page->NeedMatchClient(Data->GetMatchedClients()));
    Page->SetPropertyValue("match_client", TVariant("dan"));
    EXPECT_EQ(Diary->Matched, (std::vector<std::string>{"ann", "dan"}));
    EXPECT_TRUE(Page->GetWidget("show_mached_twain"));
}

TEST_F(DiaryParticipantPage, AFailureInsideTheMatchIsReportedOnceAndChangesNothing)
{
    Story("ann;eve", "t_a;t_e", Tasks({"t_a", "t_e"}));
    Page->Prepare(Case);
    Diary->FailMatch = true;
    Diagnostics::TCapture capture;
    Page->SetPropertyValue("match_client", TVariant("ann"));
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_NE(capture.Text().find("ann"), std::string::npos) << capture.Text();
    EXPECT_FALSE(Page->GetWidget("show_mached_twain"));
    EXPECT_EQ(Page->Entries().size(), 2u);
}

TEST_F(DiaryParticipantPage, TheFinishedPageTellsItsTemplateWhatTheStageLeavesToChoose)
{
    const std::string compare = R"(<task name="t_x"><params><param name="scenename2" value="attic_right"/></params></task>)";
    const std::string giftScene =
        R"(<task name="t_x"><params><param name="select_scene" value="gift"/><param name="scenename" value="greenhouse"/></params></task>)";
    const std::string placeOpen = R"(<task name="t_x"><params><param name="select_scene" value="place"/></params></task>)";
    const std::string giftDone =
        R"(<task name="t_x" completed="yes"><params><param name="select_scene" value="gift"/></params></task>)";
    struct TCase {
        std::string Tasks;
        const char* People;
        std::string Want;
    };
    const std::string unset = "image_top:%image_top%,image_bottom:%image_bottom%,need_compare:%need_compare%,"
                              "text_top:%text_top%,text_bottom:%text_bottom%,show_bottom_img:%show_bottom_img%,"
                              "show_bottom_img_text:%show_bottom_img_text%,hint_text:%hint_text%";
    const std::vector<TCase> cases{
        {compare, "ann;bob;eve",
         "client:ann,hint_visible:False,image_top:ann,image_bottom:eve,need_compare:True,"
         "text_top:%diary_compare_participants%,text_bottom:%text_bottom%,show_bottom_img:True,"
         "show_bottom_img_text:False,hint_text:%hint_text%"},
        {giftScene, "ann;bob",
         "client:ann,hint_visible:False,image_top:greenhouse,image_bottom:%image_bottom%,need_compare:%need_compare%,"
         "text_top:%label_scene_greenhouse%,text_bottom:%text_bottom%,show_bottom_img:False,"
         "show_bottom_img_text:False,hint_text:%hint_text%"},
        {placeOpen, "ann;bob",
         "client:ann,hint_visible:True,image_top:lake,image_bottom:park,need_compare:%need_compare%,"
         "text_top:%label_scene_lake%,text_bottom:%label_scene_park%,show_bottom_img:True,"
         "show_bottom_img_text:True,hint_text:%diary_select_place_scene%"},
        {placeOpen, "ann;cy",
         "client:cy,hint_visible:False,image_top:lake,image_bottom:park,need_compare:%need_compare%,"
         "text_top:%label_scene_lake%,text_bottom:%label_scene_park%,show_bottom_img:True,"
         "show_bottom_img_text:True,hint_text:%diary_select_place_scene%"},
        {giftDone, "ann;bob", "client:ann,hint_visible:False," + unset},
    };
    for (const TCase& c : cases) {
        Fresh();
        Story(c.People, "", c.Tasks);
        Data->SetOpenPlaceList("lake;park;");
        Page->Prepare(Case);
        Page->ShowFinishedPage();
        EXPECT_EQ(Text("show_mached_twain", "all"), c.Want) << c.Tasks << " " << c.People;
    }
}

}  // namespace
