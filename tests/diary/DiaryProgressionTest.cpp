// The diary's story progression driven through its own operations over a small story: settling
// the current task, the next stage and case, the screens the story names, the level counter, the
// arrival routine, the voodoo push, matched clients and the end of the story.
#include <functional>

#include "model/Participants.h"
#include "model/SceneDefs.h"
#include "tests/diary/DiaryStorySupport.h"

namespace {

// Two cases: the first of two stages (three tasks, then two), the second of one stage.
constexpr const char* kProgressStory = R"(<scenario>
  <case name="c1"><stages>
    <stage name="s1"><tasks><task name="t1"/><task name="t2"/><task name="t3"/></tasks></stage>
    <stage name="s2"><tasks><task name="t4"/><task name="t5"/></tasks></stage>
  </stages></case>
  <case name="c2"><stages>
    <stage name="s1"><tasks><task name="u1"/><task name="u2"/></tasks></stage>
  </stages></case>
</scenario>)";

// Adds three helpers to the shared story fixture. The tests below start a small story, set
// completion flags and parameters by path, run a diary operation, and then read the outcome from
// StoryLog and the story's data.
class DiaryProgression : public TDiaryStoryTest {
public:
    // Settles one task by name. Completion flags and parameters must be set beforehand, because
    // CheckUpdateTask acts on them at once. The log is cleared after the name is set, so what it
    // holds afterwards comes from the settling alone.
    void Settle(const std::string& currentTask)
    {
        Diary()->SetCurrentTaskName(currentTask);
        StoryLog.clear();
        Diary()->CheckUpdateTask(false);
    }
    // Screens the log says were shown, in order and joined by commas. Other entries, such as
    // "LevelStart", are skipped, and the result is empty when no screen was shown.
    std::string Shown()
    {
        std::string shown;
        // rfind with position 0 matches only at the start of the entry, so it works as a prefix
        // test. Dropping the five characters of "show " turns "show GS_Intro" into "GS_Intro".
        for (const std::string& entry : StoryLog)
            if (entry.rfind("show ", 0) == 0)
                shown += (shown.empty() ? "" : ",") + entry.substr(5);
        return shown;
    }
    // The game's stack, bottom first.
    std::string Stack()
    {
        std::string text;
        // The stack is read by integer index here, while other collections in these tests are read
        // with a name in the variant. The comma goes before every item but the first.
        for (int i = 0; i < Game->GetStack()->GetCount(); ++i)
            text += (i ? "," : "") + Game->GetStack()->GetItems(TVariant(std::int32_t{i}))->GetName();
        return text;
    }
};

// A reference is resolved by the number of its path pieces: case, then optionally stage and task,
// with the parameter's name last. Whatever cannot be resolved comes back as the unchanged text,
// not as an empty string.
TEST_F(DiaryProgression, OutParameterReferencesNameTheParameterOfTheirCaseStageOrTask)
{
    Start(kProgressStory);
    // The same parameter name is used on all three levels with different values, so the value
    // returned tells which level was read.
    Case("c1")->SetParam("p", TVariant("case value"));
    Stage("c1", "s2")->SetParam("p", TVariant("stage value"));
    Task("c1/s2/t5")->SetParam("p", TVariant("task value"));
    const struct {
        const char* text;
        const char* result;
    } cases[] = {
        {"out_param:c1/p", "case value"},
        {"out_param:c1/s2/p", "stage value"},
        {"out_param:c1/s2/t5/p", "task value"},
        {"out_param:c9/p", "out_param:c9/p"},
        {"out_param:c1/s9/p", "out_param:c1/s9/p"},
        {"out_param:c1/s2/t9/p", "out_param:c1/s2/t9/p"},
        {"out_param:c1/s2/t5/missing", "out_param:c1/s2/t5/missing"},
        {"out_param:c1", "out_param:c1"},
        // The prefix is removed where it first occurs; what stands before it names the case.
        {"GS_out_param:c1/p", "GS_out_param:c1/p"},
    };
    // With "GS_out_param:c1/p", removing the prefix leaves "GS_c1/p". The story has no case
    // "GS_c1", so the full text is returned as it was.
    for (const auto& c : cases)
        EXPECT_EQ(Diary()->GetOutParamValue(c.text), c.result) << c.text;
}

// Each row prepares a fresh story, settles one task and checks everything that may move: screens,
// awaited screen, case, stage, level counter and level start. A settled task adds one to the
// level, and an end screen holds the count back until a later settling.
TEST_F(DiaryProgression, SettlingMovesThroughTasksStagesAndCasesAndCountsTheLevel)
{
    using TSetup = std::function<void(DiaryProgression&)>;
    // Finishes the first case without playing all of it. The second stage is flagged completed
    // directly while t4 and t5 stay open, so settling t3 finds no stage left in c1 and goes on to
    // c2.
    const auto completeCaseOne = [](DiaryProgression& t) {
        for (const char* path : {"c1/s1/t1", "c1/s1/t2", "c1/s1/t3"})
            t.Complete(path);
        t.Stage("c1", "s2")->SetCompleted(true);
    };
    // Jumps straight to the second case and finishes both its tasks. The first case is left
    // untouched and therefore open, which is what its row needs.
    const auto onCaseTwo = [](DiaryProgression& t) {
        t.Data()->SetParam("currentcase", TVariant("c2"));
        t.Complete("c2/s1/u1");
        t.Complete("c2/s1/u2");
    };
    const struct {
        const char* name;
        TSetup setup;
        const char* current;  // the task whose level came back
        std::int32_t levelBefore;
        const char* shown;  // screens shown, in order
        // Stays empty for the selection screen: that screen is shown, but the diary does not wait
        // for it as it does for start and end screens.
        const char* awaited;
        const char* storyCase;
        const char* stage;
        std::int32_t level;
        // Whether settling itself started a level, as seen by a "LevelStart" entry in the log.
        bool levelStart;
    } rows[] = {
        {"not completed", [](DiaryProgression&) {}, "t1", 5, "", "", "c1", "s1", 5, false},
        {"a task settled", [](DiaryProgression& t) { t.Complete("c1/s1/t1"); }, "t1", 5, "", "", "c1", "s1", 6, false},
        {"the last open task starts",
         [](DiaryProgression& t) {
             // With t1 and t2 done, only t3 is open in the stage, so it starts without the player
             // choosing it. The row above leaves two tasks open and starts nothing.
             t.Complete("c1/s1/t1");
             t.Complete("c1/s1/t2");
         },
         "t2", 5, "", "", "c1", "s1", 6, true},
        {"the last open task asks for the diary",
         [](DiaryProgression& t) {
             // Same position as the row before, but the remaining task asks for the diary. The
             // level still goes from 5 to 6; only the automatic start is dropped.
             t.Complete("c1/s1/t1");
             t.Complete("c1/s1/t2");
             t.Task("c1/s1/t3")->SetParam("forsed_show_diary", TVariant("yes"));
         },
         "t2", 5, "", "", "c1", "s1", 6, false},
        {"the task's end screen",
         [](DiaryProgression& t) {
             // The end screen comes before the count, so the level stays at 5 here.
             t.Complete("c1/s1/t1");
             t.Task("c1/s1/t1")->SetParam("end_screen_name", TVariant("GS_TaskEnd"));
         },
         "t1", 5, "GS_TaskEnd", "GS_TaskEnd", "c1", "s1", 5, false},
        {"a stage done, the next with a start screen",
         [](DiaryProgression& t) {
             // A start screen belongs to the stage being entered, so by the time it shows the
             // story is already on s2 and the level is 6.
             for (const char* path : {"c1/s1/t1", "c1/s1/t2", "c1/s1/t3"})
                 t.Complete(path);
             t.Stage("c1", "s2")->SetParam("start_screen_name", TVariant("GS_StageStart"));
         },
         "t3", 5, "GS_StageStart", "GS_StageStart", "c1", "s2", 6, false},
        {"a stage done with its end screen",
         [](DiaryProgression& t) {
             // An end screen belongs to the stage being left. Unlike the start screen above, it
             // keeps the story on s1 and the level at 5.
             for (const char* path : {"c1/s1/t1", "c1/s1/t2", "c1/s1/t3"})
                 t.Complete(path);
             t.Stage("c1", "s1")->SetParam("end_screen_name", TVariant("GS_StageEnd"));
         },
         "t3", 5, "GS_StageEnd", "GS_StageEnd", "c1", "s1", 5, false},
        {"a case done, the next case", completeCaseOne, "t3", 13, "", "", "c2", "s1", 21, false},
        {"a case done from a multiple of ten", completeCaseOne, "t3", 20, "", "", "c2", "s1", 31, false},
        {"a case done, the next chosen on the selection screen",
         [&](DiaryProgression& t) {
             // Entering a case lifts the level to the next higher multiple of ten, then adds one:
             // 13 gives 21, and 20 gives 31. When the selection screen is shown the extra one is
             // left out, so 17 gives 20.
             completeCaseOne(t);
             t.Case("c2")->SetParam("select_case_names", TVariant("c2;c3"));
         },
         "t3", 17, "GS_SelectCase", "", "c2", "s1", 20, false},
        {"the selection screen from a multiple of ten",
         [&](DiaryProgression& t) {
             // A level already on a multiple of ten still moves up a full ten, from 20 to 30, so
             // the new case never shares the old one's number.
             completeCaseOne(t);
             t.Case("c2")->SetParam("select_case_names", TVariant("c2"));
         },
         "t3", 20, "GS_SelectCase", "", "c2", "s1", 30, false},
        // The first case, open, is never taken: the story ends and is loaded again.
        {"the last case done with the first one open", onCaseTwo, "u2", 13, "", "", "c1", "s1", 13, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Start(kProgressStory);
        // A fatal assertion inside a called function leaves only that function. Without this check
        // a failed Start would let the row run on with a story that is not ready.
        ASSERT_FALSE(HasFatalFailure());
        row.setup(*this);
        // Set after the row's setup and just before settling, so the expected level depends on
        // this settling alone.
        Data()->SetLevel(row.levelBefore);
        Settle(row.current);
        EXPECT_EQ(Shown(), row.shown);
        EXPECT_EQ(Diary()->GetAwaitedScreenName(), row.awaited);
        EXPECT_EQ(CurrentCase(), row.storyCase);
        EXPECT_EQ(CurrentStage(), row.stage);
        EXPECT_EQ(Data()->GetLevel(), row.level);
        EXPECT_EQ(StoryLogged("LevelStart"), row.levelStart);
        // The list offered for selection is copied from the case to the story's data. Only this
        // row checks it, found by its exact name, so the two texts must be changed together.
        if (std::string(row.name) == "a case done, the next chosen on the selection screen") {
            EXPECT_EQ(VarToStr(Data()->GetParam("select_case_names")), "c2;c3");
        }
        // Ends the row's game before the next Start builds another. It has to follow the
        // expectations, which read the state of this game.
        Game->Done();
        Game.reset();
    }
}

// Settling a task with an end screen takes two passes. The first shows the screen, blanks the
// parameter and leaves the level at 5; the second finds no screen, counts to 6 and moves on to t2.
TEST_F(DiaryProgression, ATasksEndScreenShowsOnceAndTheNextSettlingGoesOn)
{
    Start(kProgressStory);
    Complete("c1/s1/t1");
    Task("c1/s1/t1")->SetParam("end_screen_name", TVariant("GS_TaskEnd"));
    Data()->SetLevel(5);
    Settle("t1");
    EXPECT_EQ(Shown(), "GS_TaskEnd");
    EXPECT_EQ(VarToStr(Task("c1/s1/t1")->GetParam("end_screen_name")), "");
    Settle("t1");
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(Data()->GetLevel(), 6);
    EXPECT_EQ(Diary()->GetCurrentTaskName(), "t2");
}

// A finished stage does not lead straight to the next one while a client waits for the test. The
// diary turns to the participant tab, locks the tabs and leaves the story where it is.
TEST_F(DiaryProgression, AClientWaitingForTheCategoryTestLocksTheParticipantTab)
{
    Start(kProgressStory);
    for (const char* path : {"c1/s1/t1", "c1/s1/t2", "c1/s1/t3"})
        Complete(path);
    // Makes the story's client count as waiting. It must be set before the settling, which decides
    // between the test and the next stage.
    StoryClientWaits = true;
    Settle("t3");
    EXPECT_TRUE(StoryLogged("PrepareMiniGame"));
    EXPECT_EQ(Diary()->GetCurrentTab(), dp_participant);
    EXPECT_TRUE(Diary()->GetTabsLocked());
    EXPECT_EQ(Diary()->GetRequestedTab(), 2);
    EXPECT_EQ(CurrentStage(), "s1") << "the next stage waits for the test";
    // A stage start before the pages are built again finds the tabs locked.
    Diary()->StageStart(Stage("c1", "s2"));
    // The stage start uses up the pending tab request even though the tabs are locked: it was 2
    // after the settling and is 0 now.
    EXPECT_EQ(Diary()->GetRequestedTab(), 0);
}

// The counterpart of the table row where the last case ends and c1 is loaded again. Here the
// task's push parameter takes precedence, so the story stays on c2 and the voodoo tab opens.
TEST_F(DiaryProgression, TheLastCaseDoneWithAVoodooPushWaitsForTheMiniGame)
{
    Start(kProgressStory);
    Data()->SetParam("currentcase", TVariant("c2"));
    Complete("c2/s1/u1");
    Complete("c2/s1/u2");
    Task("c2/s1/u2")->SetParam("push_minigame_voodoo", TVariant("yes"));
    Data()->SetFindedVoodoo(";doll");
    Settle("u2");
    EXPECT_EQ(Diary()->GetCurrentTab(), dp_voodoo);
    EXPECT_EQ(CurrentCase(), "c2") << "the story is not reloaded";
    // Ending the story would also close the diary, so a frame is run to see that it is still the
    // top screen.
    Frame();
    EXPECT_EQ(Game->GetTopGSName(), "GS_Diary");
}

// The push happens when the dolls found reach a positive threshold, or when the task says "yes"
// whatever the count. ";a;b;c" holds three names and meets 3, while ";a;b" holds two and does not.
TEST_F(DiaryProgression, ThePushOfTheVoodooMiniGameNeedsAThresholdOrTheTasksWord)
{
    Start(kProgressStory);
    const struct {
        // A threshold of 0 or below counts as none: an empty list does not meet "0", although zero
        // dolls would equal it.
        const char* need;  // nullptr: the page gives none
        const char* dolls;
        const char* push;
        bool pushed;
    } cases[] = {
        {"3", ";a;b;c", "no", true}, {"3", ";a;b", "no", false}, {"3", "", "yes", true},
        {nullptr, "", "no", false},  {"-1", "", "no", false},   {"0", "", "no", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.need ? c.need : "absent") << " '" << c.dolls << "' " << c.push);
        const IWidgetPtr page = Diary()->GetWidget("page_voodoo");
        ASSERT_TRUE(page);
        // For nullptr the property is not added at all, which tests a missing threshold separately
        // from one of zero.
        if (c.need)
            page->AddProperty("voodoo_count_need", TVariant(c.need));
        Data()->SetFindedVoodoo(c.dolls);
        Diary()->SetCurrentTaskName("t1");
        Task("c1/s1/t1")->SetParam("push_minigame_voodoo", TVariant(c.push));
        // Starts each row from the task tab, so that the tab read afterwards shows whether the
        // check moved it.
        Diary()->ShowTabDiary(dp_tasks);
        EXPECT_EQ(Diary()->CheckVoodooMiniGame(), c.pushed);
        EXPECT_EQ(Diary()->GetCurrentTab(), c.pushed ? dp_voodoo : dp_tasks);
        // A fresh page for the next case.
        Diary()->RecreateDiaryPages();
    }
}

// On arrival the diary looks for a task whose "pos_in_stage" has come up and starts it in place of
// building the pages. The value is then overwritten with "-1", so a second arrival starts nothing
// and builds the pages.
TEST_F(DiaryProgression, ArrivalStartsATaskWhoseTurnHasComeOnce)
{
    Start(kProgressStory);
    Complete("c1/s1/t1");
    // One task of the stage is done, so the second turn is next. t3 claims it with "2" and goes
    // ahead of t2, which is still open and stands before it.
    Task("c1/s1/t3")->SetParam("pos_in_stage", TVariant("2"));
    Diary()->SetCurrentTaskName("t1");
    StoryLog.clear();
    Diary()->CurrentStageStart();
    EXPECT_TRUE(StoryLogged("LevelStart"));
    EXPECT_EQ(Diary()->GetCurrentTaskName(), "t3");
    EXPECT_EQ(VarToStr(Task("c1/s1/t3")->GetParam("pos_in_stage")), "-1");
    EXPECT_TRUE(Labels().size() <= 1) << "the pages are not built";

    StoryLog.clear();
    Diary()->CurrentStageStart();
    EXPECT_FALSE(StoryLogged("LevelStart"));
    EXPECT_EQ(Labels().size(), 4u) << "three labels and the selected one";
}

// The tab comes from the stage's "show_tab" if that is given, otherwise from the request passed
// when the diary was shown, and failing both it is the task tab. A request serves one stage start
// only.
TEST_F(DiaryProgression, AStageStartOpensItsTabAndARequestedTabOnlyOnce)
{
    Start(kProgressStory);
    const IUGDStagePtr stage = Stage("c1", "s1");
    stage->SetParam("show_tab", TVariant("participant"));
    Diary()->StageStart(stage);
    EXPECT_EQ(Diary()->GetCurrentTab(), dp_participant);
    stage->SetParam("show_tab", TVariant("tasks"));
    Diary()->StageStart(stage);
    EXPECT_EQ(Diary()->GetCurrentTab(), dp_tasks);
    // Emptied so that the stage names no tab and the request below can decide.
    stage->SetParam("show_tab", TVariant(""));

    // Shown again asking for the participant tab: the arrival uses it, a second stage start in
    // the same show gives the task tab.
    Game->Hide(Diary(), nullptr);
    // Frames are run after the hide and again after the show, so that each has taken effect before
    // the test goes on.
    Frame();
    Frame();
    auto params = TAbstractObject::Create<TParamCollection>();
    params->Replace("tab", TVariant(std::int8_t{1}));
    ASSERT_TRUE(Game->Show("GS_Diary", params));
    Frame();
    Frame();
    EXPECT_EQ(Diary()->GetCurrentTab(), dp_participant);
    EXPECT_EQ(Diary()->GetRequestedTab(), 0);
    // The request is already back at 0 and the stage names no tab, so this start falls back to the
    // tasks.
    Diary()->StageStart(stage);
    EXPECT_EQ(Diary()->GetCurrentTab(), dp_tasks);
}

// Two ways a stage start can avoid the map: "no_map_after_screen" starts the level once the start
// screen is over, and "no_map_on_stage" starts it at once unless the diary is forced to show.
TEST_F(DiaryProgression, AStageStartShowsItsStartScreenOnceAndNoMapOnStageStartsTheLevel)
{
    Start(kProgressStory);
    const IUGDStagePtr stage = Stage("c1", "s2");
    Task("c1/s2/t5")->SetParam("intro", TVariant("GS_Intro"));
    // The screen's name is given by reference. It resolves through task t5's "intro" parameter to
    // "GS_Intro", and that resolved name is both shown and awaited.
    stage->SetParam("start_screen_name", TVariant("out_param:c1/s2/t5/intro"));
    stage->SetParam("no_map_after_screen", TVariant("yes"));
    StoryLog.clear();
    Diary()->StageStart(stage);
    // Comparing the whole log also shows that no level has started yet; that is only noted for
    // after the screen.
    EXPECT_EQ(StoryLog, (std::vector<std::string>{"show GS_Intro"}));
    EXPECT_EQ(Diary()->GetAwaitedScreenName(), "GS_Intro");
    EXPECT_TRUE(Diary()->GetStartLevelAfterScreen());
    // This mark, written by the first start, is what stops the screen from showing again.
    EXPECT_EQ(VarToStr(stage->GetParam("show_start_screen")), "no");
    Diary()->StageStart(stage);
    // The log was not cleared in between, so a size of one means that the second start logged
    // nothing.
    EXPECT_EQ(StoryLog.size(), 1u) << "once";

    for (const char* forced : {"no", "yes"}) {
        SCOPED_TRACE(forced);
        Start(kProgressStory);
        const IUGDStagePtr first = Stage("c1", "s1");
        first->SetParam("no_map_on_stage", TVariant("yes"));
        first->SetParam("forsed_show_diary", TVariant(forced));
        // Removes the labels already built, so that any found later come from this stage start.
        Diary()->ClearDiary();
        StoryLog.clear();
        Diary()->StageStart(first);
        const bool starts = std::string(forced) == "no";
        EXPECT_EQ(StoryLogged("LevelStart"), starts);
        // The flag is used up only when it starts the level. With the diary forced it stays "yes"
        // and is still there for later.
        EXPECT_EQ(VarToStr(first->GetParam("no_map_on_stage")), starts ? "no" : "yes");
        EXPECT_EQ(Labels().empty(), starts) << "the pages are built only when the diary waits";
        Game->Done();
        Game.reset();
    }
}

// Only the piece before the first semicolon counts. "anna;bert" records anna; "" and ";carl" have
// an empty first piece and add nothing; the second "anna" is already in the list and is not
// repeated.
TEST_F(DiaryProgression, AMatchedClientIsRecordedByItsFirstPieceAndTheTaskSettled)
{
    Start(kProgressStory);
    Complete("c1/s1/t1");
    Data()->SetLevel(5);
    Diary()->SetCurrentTaskName("t1");
    for (const char* text : {"anna;bert", "", ";carl", "anna"})
        Diary()->AddMatchedClient(text);
    EXPECT_EQ(Data()->GetMatchedClients(), ";anna");
    EXPECT_EQ(Data()->GetLevel(), 6) << "settled once; then the current task is an open one";
}

// The story game with the real participant page: ann's and bob's cards on "page1".
std::string GameWithParticipantPage()
{
    // Works on a copy of the shared game text, so the other tests keep the simple participant
    // page.
    std::string game = kStoryGame;
    // Must match the shared text character for character. If it does not, the expectation reports
    // it and the replace call then throws, because its position lies past the end.
    const std::string stand = R"(<widget type="story_participants" name="page_participants" visible="yes"><widgets>)";
    const std::size_t at = game.find(stand);
    EXPECT_NE(at, std::string::npos);
    // The replacement leaves its outer widget and widget list open, as the replaced text did, so
    // the closing tags that follow in the game text still fit.
    game.replace(at, stand.size(), R"(<widget type="diary_participant_page" name="page_participants" visible="yes"><widgets>
            <widget type="test_box" name="client"/><widget type="test_box" name="candidate1"/>
            <widget type="group_widget" name="page1" visible="yes"><widgets>
              <widget type="test_box" name="client"/><widget type="test_box" name="candidate1"/>
            </widgets></widget>)");
    // The opening tag is put back with the two new factories right behind it, which keeps the
    // factories already listed.
    const std::string factories = "<widgetfactories>";
    game.replace(game.find(factories), factories.size(), factories + R"(
        <widgetfactory type="WidgetFactory" name="participant_client"><widgetstring>
          <widget type="group_widget" name="%name%" visible="yes"/></widgetstring></widgetfactory>
        <widgetfactory type="WidgetFactory" name="participant_candidate"><widgetstring>
          <widget type="group_widget" name="%name%" visible="yes"/></widgetstring></widgetfactory>)");
    return game;
}

// A later stage plays ann's level "t_a" again. Each level of the first stage won, then the diary's
// arrival (the level settled, then the pages updated): the later "t_a" stays open, and the stage's
// end waits for ann's category test.
TEST_F(DiaryProgression, AWonLevelWhoseNameALaterStageUsesAgainLeavesThatLevelOpen)
{
    // The task name "t_a" stands in both stages, so a name alone does not tell which task was won;
    // only the path with its stage does.
    Start(R"(<scenario><case name="c1"><params><param name="participant_list" value="ann;bob"/>
        <param name="participant_tasks" value="t_a;t_b"/></params><stages>
      <stage name="s1"><tasks><task name="t_a"/><task name="t_b"/></tasks></stage>
      <stage name="s2"><tasks><task name="t_a"/></tasks></stage>
    </stages></case></scenario>)",
          GameWithParticipantPage());
    // The slots are paths inside the participant page, so "page1/client" needs the group "page1"
    // and its "client" box from the page built above.
    auto people = TAbstractObject::Create<TParticipantCollection>();
    people->Load(XMLStorage::CreateStorageFromUTF8(R"(<participants>
      <participant name="ann" type="client" slot="page1/client"/><participant name="bob" slot="page1/candidate1"/>
    </participants>)"));
    Game->SetParam("participants", TVariant(IInterfacePtr(people)));

    for (const char* won : {"t_a", "t_b"}) {
        SCOPED_TRACE(won);
        // Completion is set by full path, but the diary is told only the bare name, as its current
        // task. Settling must therefore look the name up in the current stage first.
        Complete(std::string("c1/s1/") + won);
        Diary()->SetCurrentTaskName(won);
        Diary()->CurrentStageStart();
        EXPECT_FALSE(Task("c1/s2/t_a")->GetCompleted()) << "the later level is not played yet";
    }
    // Both tasks of s1 are done after the second round, so without the waiting test the story
    // would have moved to s2.
    EXPECT_EQ(CurrentStage(), "s1") << "the stage's end waits for ann's test";
}

// Ending the story empties the lists, saves the profile, reloads the scenario and closes the
// diary, in that order. Level and scores are kept through the reload.
TEST_F(DiaryProgression, TheEndOfTheStoryEmptiesTheListsReloadsTheScenarioAndClosesTheDiaryWithNothing)
{
    Start(kProgressStory);
    const IUserGameDataPtr data = Data();
    // Makes the story's position differ from a fresh one, so the stored profile can show on which
    // side of the reload it was written.
    data->SetParam("currentcase", TVariant("c2"));
    Complete("c1/s1/t1");
    // Each list gets an entry first; otherwise finding it empty at the end would prove nothing.
    data->SetJournalNotes(";note");
    data->SetMatchedClients(";anna");
    data->SetFindedVoodoo(";doll");
    data->SetOpenGiftList("g;");
    data->SetChosenGiftList("t:g;");
    data->SetOpenPlaceList("p;");
    data->SetChosenPlaceList("t:p;");
    data->SetShowedMiniGameHintTaskQuests(";q");
    auto scene = TAbstractObject::Create<TUGDScene>();
    scene->SetName("hall");
    scene->SetCompleted(true);
    data->GetScenes()->Add(scene);
    data->SetLevel(42);
    data->SetScores(7);
    // The game's most recent hide request held a level's parameters.
    auto levelParams = TAbstractObject::Create<TParamCollection>();
    // Gives the earlier hide something to leak: if closing the diary reused the last hide's
    // parameters, the screen below would receive this value.
    levelParams->Replace("show_diary", TVariant(std::int8_t{1}));
    ASSERT_TRUE(Game->Show("GS_TaskEnd", nullptr));
    Frame();
    ASSERT_TRUE(Game->Hide(Game->GameScreens()->GetItems(TVariant("GS_TaskEnd")), levelParams));
    Frame();
    Frame();
    const auto below = std::dynamic_pointer_cast<TMenuRecordingScreen>(Game->GameScreens()->GetItems(TVariant("GS_Game")));
    // Forgets the returns recorded so far, so that the single one expected at the end is the
    // diary's.
    below->Returns.clear();

    Diary()->WinGame();
    for (const std::string& list : {data->GetJournalNotes(), data->GetMatchedClients(), data->GetFindedVoodoo(),
                                    data->GetOpenGiftList(), data->GetChosenGiftList(), data->GetOpenPlaceList(),
                                    data->GetChosenPlaceList(), data->GetShowedMiniGameHintTaskQuests()})
        EXPECT_EQ(list, "");
    EXPECT_FALSE(scene->GetCompleted());
    EXPECT_EQ(CurrentCase(), "c1");
    EXPECT_EQ(CurrentStage(), "s1");
    EXPECT_FALSE(Task("c1/s1/t1")->GetCompleted()) << "reloaded";
    EXPECT_EQ(data->GetLevel(), 42);
    EXPECT_EQ(data->GetScores(), 7);
    // The stored text still names "c2", so it was saved before the reload, and it lacks ";note",
    // so it was saved after the lists were emptied.
    const std::string stored = Game->GetUserProfiles()->GetItems(TVariant("Ann"))->GetCustomData();
    EXPECT_NE(stored.find("\"c2\""), std::string::npos) << "saved before the reload, not after: " << stored;
    EXPECT_EQ(stored.find(";note"), std::string::npos);

    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_EQ(Stack(), "GS_Game");
    ASSERT_EQ(below->Returns.size(), 1u);
    EXPECT_EQ(below->Returns[0].Name, "GS_Diary");
    EXPECT_FALSE(below->Returns[0].Params) << "no parameters of an earlier hide";
}

// Asking whether a task has a scene also creates the missing scene records. A task naming two
// scenes gets one record for each, and both carry the task's "ho_count".
TEST_F(DiaryProgression, AFindIdenticalTaskGetsARecordOfBothScenes)
{
    Start(R"(<scenario><case name="c1"><stages><stage name="s1"><tasks>
      <task name="pair" tasktype="2"><params><param name="scenename" value="left"/><param name="scenename2" value="right"/>
        <param name="ho_count" value="4"/></params></task>
      <task name="closed"><params><param name="scenename" value="hall"/><param name="enable_own_scene" value="no"/></params></task>
      <task name="none"/>
    </tasks></stage></stages></case></scenario>)");
    auto defs = TAbstractObject::Create<TSceneDefRefCollection>();
    // "hall" is defined too, so the refusal of the task "closed" below comes from its
    // "enable_own_scene" and not from an unknown scene.
    for (const char* name : {"left", "right", "hall"}) {
        auto ref = TAbstractObject::Create<TSceneDefRef>();
        ref->SetName(name);
        defs->Add(ref);
    }
    EXPECT_FALSE(Diary()->ExistSceneInTask(Task("c1/s1/pair"))) << "without a scene list";
    Game->SetParam("scene_defs", TVariant(IInterfacePtr(defs)));
    EXPECT_TRUE(Diary()->ExistSceneInTask(Task("c1/s1/pair")));
    const IUGDSceneCollectionPtr scenes = Data()->GetScenes();
    ASSERT_EQ(scenes->GetCount(), 2);
    for (const char* name : {"left", "right"}) {
        const IUGDScenePtr scene = scenes->GetItems(TVariant(name));
        ASSERT_TRUE(scene) << name;
        // Each record holds its own scene under "scenename": the second one has "right" there,
        // although the task names it in "scenename2".
        EXPECT_EQ(VarToStr(scene->GetParam("scenename")), name);
        EXPECT_EQ(VarToStr(scene->GetParam("ho_count")), "4");
    }
    EXPECT_FALSE(Diary()->ExistSceneInTask(Task("c1/s1/closed"))) << "no own scene allowed";
    EXPECT_FALSE(Diary()->ExistSceneInTask(Task("c1/s1/none"))) << "no scene named";
    // The two refused questions must leave no records behind, so the count is still the two made
    // for "pair".
    EXPECT_EQ(scenes->GetCount(), 2);
}

}  // namespace
