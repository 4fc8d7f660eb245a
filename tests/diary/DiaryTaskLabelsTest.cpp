// The diary's task page: the labels of the earlier and current stages with their parameters, the
// selected label and the start button, picks with the mouse through the game, and the scene choice
// of gift and place tasks.
#include "engine/InputCodes.h"
#include "foundation/core/Diagnostics.h"
#include "model/Participants.h"
#include "tests/diary/DiaryStorySupport.h"

namespace {

// One case: a first stage of two tasks, a second of a plain task, an identical-objects task, a
// gift task and a place task.
constexpr const char* kLabelStory = R"(<scenario>
  <case name="c1"><stages>
    <stage name="s1"><tasks>
      <task name="a1"><params><param name="scenename" value="hall"/><param name="caption" value="The hall"/></params></task>
      <task name="a2"><params><param name="scenename" value="attic"/></params></task>
    </tasks></stage>
    <stage name="s2"><tasks>
      <task name="b1"><params><param name="scenename" value="cellar"/></params></task>
      <task name="pair" tasktype="2"><params><param name="scenename" value="left"/><param name="scenename2" value="right"/></params></task>
      <task name="gift1"><params><param name="select_scene" value="gift"/></params></task>
      <task name="place1"><params><param name="select_scene" value="place"/></params></task>
    </tasks></stage>
  </stages></case>
</scenario>)";

class DiaryTaskLabels : public TDiaryStoryTest {
public:
    // The story on its second stage with the pages built again.
    void OnSecondStage()
    {
        Case("c1")->SetParam("currentstage", TVariant("s2"));
        Diary()->Made.clear();
        Diary()->PrepareDiary();
    }
    // The parameters of every label made of the plain factory, by task name order of making.
    std::vector<IParamCollectionPtr> PlainLabels()
    {
        std::vector<IParamCollectionPtr> made;
        for (const auto& [factory, params] : Diary()->Made)
            if (factory == "task_label")
                made.push_back(params);
        return made;
    }
    // A left press on the label's point in game coordinates: the task page at 100, 100 and its
    // labels group at 10, 20 in it; a row is 50 high.
    void PressRow(int row)
    {
        Game->ProcessMouse(MM_LeftDown, TPoint{115, 120 + 50 * row + 5}, MB_Left);
        Game->ProcessMouse(MM_LeftUp, TPoint{115, 120 + 50 * row + 5}, MB_None);
    }
    double StartButtonTop() { return Diary()->GetWidget("page_tasks/button_start")->GetAnchorTop(); }
};

TEST_F(DiaryTaskLabels, LabelsOfEarlierStagesStandAboveThoseOfTheCurrentStage)
{
    Start(kLabelStory);
    OnSecondStage();
    const std::vector<IParamCollectionPtr> made = PlainLabels();
    ASSERT_EQ(made.size(), 6u);
    const char* names[] = {"a1", "a2", "b1", "left", "gift1", "place1"};
    for (std::size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Value(made[i], "anchor_top"), std::to_string(50 * i));
        EXPECT_EQ(Value(made[i], "anchor_left"), "0");
        EXPECT_EQ(Value(made[i], "name"), names[i]);
    }
    EXPECT_EQ(Value(made[0], "caption"), "The hall");
    EXPECT_EQ(Value(made[1], "caption"), "attic") << "the scene when there is no caption";
    EXPECT_EQ(Value(made[0], "complete"), "False");
    EXPECT_EQ(Value(made[3], "name1"), "right");
    // The current task is the stage's first open one, with its selected label in the group too.
    EXPECT_EQ(Diary()->GetCurrentTaskName(), "b1");
    EXPECT_EQ(Value(LastMade("selected_task_label"), "anchor_top"), "100");
    const std::vector<std::string> labels = Labels();
    EXPECT_NE(std::find(labels.begin(), labels.end(), "sel_b1"), labels.end()) << testing::PrintToString(labels);
    EXPECT_EQ(labels.size(), 7u) << testing::PrintToString(labels);
    for (const char* name : {"label_a1", "sel_b1"})
        EXPECT_EQ(VarToStr(Diary()->GetWidget(std::string("page_tasks/labels_group/") + name)->GetPropertyValue("task")),
                  std::string(name).substr(std::string(name).find('_') + 1));
}

TEST_F(DiaryTaskLabels, ATasksOwnAnchorsAndAnIdenticalObjectsTaskMoveLabelAndStartButton)
{
    Start(kLabelStory);
    Task("c1/s2/b1")->SetParam("anchor_top", TVariant(std::int32_t{333}));
    OnSecondStage();
    EXPECT_EQ(Value(PlainLabels()[2], "anchor_top"), "333");
    EXPECT_EQ(StartButtonTop(), 300);
    Complete("c1/s2/b1");
    Diary()->ChangeCurrentTask(nullptr);
    EXPECT_EQ(Diary()->GetCurrentTaskName(), "pair");
    EXPECT_EQ(StartButtonTop(), 620);
    Complete("c1/s2/pair");
    Data()->SetOpenGiftList("g1;g2;");
    Diary()->ChangeCurrentTask(nullptr);
    EXPECT_EQ(StartButtonTop(), 300);
}

TEST_F(DiaryTaskLabels, PressesOnLabelsSelectThenStartAndOnlyOnTheTaskTab)
{
    Start(kLabelStory);
    OnSecondStage();
    ASSERT_EQ(Diary()->GetCurrentTaskName(), "b1");
    Engine->PlayedSounds.clear();

    PressRow(4);  // on the caption child of the gift task's label
    EXPECT_EQ(Diary()->GetCurrentTaskName(), "gift1");
    ASSERT_EQ(Engine->PlayedSounds.size(), 1u);
    EXPECT_EQ(Engine->PlayedSounds[0].Name, "sound_maplabel_select");
    EXPECT_TRUE(Diary()->GetTaskPicked());
    EXPECT_EQ(Value(LastMade("selected_task_label"), "switch_card"), "-1") << "picked an open task";
    EXPECT_FALSE(StoryLogged("LevelStart"));

    PressRow(3);
    EXPECT_EQ(Diary()->GetCurrentTaskName(), "pair");
    EXPECT_EQ(Engine->PlayedSounds.size(), 2u);

    Diary()->ChangeCurrentTask(nullptr);
    EXPECT_EQ(Value(LastMade("selected_task_label"), "switch_card"), "0") << "only the first label after a pick";

    PressRow(3);
    EXPECT_TRUE(StoryLogged("LevelStart")) << "a press on the selected label starts its level";
    EXPECT_EQ(Engine->PlayedSounds.size(), 2u);

    StoryLog.clear();
    Data()->SetJournalNotes(";note");
    Diary()->ShowTabDiary(dp_journal);
    PressRow(2);
    PressRow(3);
    EXPECT_EQ(Diary()->GetCurrentTaskName(), "pair");
    EXPECT_FALSE(StoryLogged("LevelStart"));
}

TEST_F(DiaryTaskLabels, AGiftTaskTakesItsOnlyOpenSceneOrOffersButtonsForSeveral)
{
    Start(kLabelStory);
    Complete("c1/s2/b1");
    Complete("c1/s2/pair");
    Data()->SetOpenGiftList("garden;pond;");
    OnSecondStage();
    EXPECT_EQ(Diary()->GetCurrentTaskName(), "gift1");
    const IParamCollectionPtr label = PlainLabels()[4];
    EXPECT_EQ(Value(label, "name"), "garden");
    EXPECT_EQ(Value(label, "name1"), "pond");
    EXPECT_EQ(Value(label, "name2"), "");
    for (const char* group : {"page_tasks/SelectSceneGroup", "page_participants/SelectSceneGroup"}) {
        SCOPED_TRACE(group);
        ASSERT_TRUE(Visible(group));
        const IWidgetCollectionPtr buttons = Diary()->GetWidget(group)->GetWidgets();
        ASSERT_EQ(buttons->GetCount(), 2);
        EXPECT_EQ(buttons->GetItemsI(0)->GetName(), "select_scene_0");
        EXPECT_EQ(buttons->GetItemsI(0)->GetAnchorTop(), 0);
        EXPECT_EQ(VarToStr(buttons->GetItemsI(1)->GetPropertyValue("scenename")), "pond");
        EXPECT_EQ(buttons->GetItemsI(1)->GetAnchorTop(), 270);
    }
    EXPECT_FALSE(Visible("task_group/button_start"));
    EXPECT_FALSE(StoryLogged("LevelStart"));

    // A button's click chooses its scene.
    Diary()->ProcessEvent(Diary()->GetWidget("page_tasks/SelectSceneGroup/select_scene_0"), ce_ButtonClick, nullptr);
    EXPECT_EQ(VarToStr(Task("c1/s2/gift1")->GetParam("scenename")), "garden");
    EXPECT_EQ(VarToStr(Task("c1/s2/gift1")->GetParam("task_quest")), "hint_garden_task");
    EXPECT_EQ(Data()->GetChosenGiftList(), "gift1:garden;");
    EXPECT_EQ(Data()->GetOpenGiftList(), "pond;");
    EXPECT_TRUE(StoryLogged("LevelStart"));
    EXPECT_FALSE(Visible("page_tasks/SelectSceneGroup"));
    EXPECT_TRUE(Visible("task_group/button_start"));

    // One open scene is taken at once.
    Start(kLabelStory);
    Complete("c1/s2/b1");
    Complete("c1/s2/pair");
    Data()->SetOpenGiftList("garden;");
    StoryLog.clear();
    OnSecondStage();
    EXPECT_EQ(VarToStr(Task("c1/s2/gift1")->GetParam("scenename")), "garden");
    EXPECT_TRUE(StoryLogged("LevelStart"));
    EXPECT_FALSE(Visible("page_tasks/SelectSceneGroup"));
    EXPECT_EQ(Diary()->GetWidget("page_tasks/SelectSceneGroup")->GetWidgets()->GetCount(), 0);
}

// A record listing thousands of open scenes (a fuzzed players' file took minutes per showing) offers
// a bounded number, with one warning.
TEST_F(DiaryTaskLabels, AnOpenSceneListOfThousandsOffersABoundedNumber)
{
    Start(kLabelStory);
    Complete("c1/s2/b1");
    Complete("c1/s2/pair");
    std::string list;
    for (int i = 0; i < 5000; ++i)
        list += "scene" + std::to_string(i) + ";";
    Data()->SetOpenGiftList(list);
    Diagnostics::TCapture capture;
    OnSecondStage();
    EXPECT_EQ(Diary()->GetCurrentTaskName(), "gift1");
    const IParamCollectionPtr label = PlainLabels()[4];
    EXPECT_EQ(Value(label, "name" + std::to_string(DiaryMaxSceneChoices)), "scene" + std::to_string(DiaryMaxSceneChoices));
    EXPECT_EQ(Value(label, "name" + std::to_string(DiaryMaxSceneChoices + 1)), "<none>");
    for (const char* group : {"page_tasks/SelectSceneGroup", "page_participants/SelectSceneGroup"}) {
        SCOPED_TRACE(group);
        const IWidgetCollectionPtr buttons = Diary()->GetWidget(group)->GetWidgets();
        ASSERT_EQ(buttons->GetCount(), DiaryMaxSceneChoices);
        EXPECT_EQ(VarToStr(buttons->GetItemsI(DiaryMaxSceneChoices - 1)->GetPropertyValue("scenename")),
                  "scene" + std::to_string(DiaryMaxSceneChoices - 1));
    }
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_TRUE(capture.Contains("'gift1'")) << capture.Text();
}

// A gift and a place task played in the same scene: both labels get "name" = the scene and no
// parameter of the task's own name. A window whose template is named by "%name%" gives both one
// name: the group keeps the first, and the second is left out without a word.
TEST_F(DiaryTaskLabels, TasksSharingASceneShareTheLabelNameAndTheGroupKeepsTheFirst)
{
    Start(R"(<scenario><case name="c1"><stages><stage name="s1"><tasks>
      <task name="g1"><params><param name="scenename" value="hall"/><param name="select_scene" value="gift"/></params></task>
      <task name="p1"><params><param name="scenename" value="hall"/><param name="select_scene" value="place"/></params></task>
    </tasks></stage></stages></case></scenario>)");
    Diary()->Made.clear();
    Diagnostics::TCapture capture;
    Diary()->PrepareDiary();
    const std::vector<IParamCollectionPtr> made = PlainLabels();
    ASSERT_EQ(made.size(), 2u);
    for (const IParamCollectionPtr& params : {made[0], made[1], LastMade("selected_task_label")}) {
        EXPECT_EQ(Value(params, "name"), "hall");
        EXPECT_EQ(Value(params, "task"), "<none>") << "the label parameters are the story's own";
    }
    EXPECT_EQ(Labels(), (std::vector<std::string>{"label_hall", "sel_hall"}));
    EXPECT_EQ(VarToStr(Diary()->GetWidget("page_tasks/labels_group/label_hall")->GetPropertyValue("task")), "g1");
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

TEST_F(DiaryTaskLabels, ChosenScenesBelongToTheTaskOfExactlyThatName)
{
    Start(kLabelStory);
    Complete("c1/s2/b1");
    Complete("c1/s2/pair");
    // Neither a longer task's entry nor one whose scene part bears the name is gift1's.
    Data()->SetChosenGiftList("gift10:s2;g9:gift1;");
    Data()->SetOpenGiftList("g1;g2;");
    OnSecondStage();
    EXPECT_EQ(VarToStr(Task("c1/s2/gift1")->GetParam("scenename", TVariant(""))), "") << "not gift10's scene";
    EXPECT_TRUE(Visible("page_tasks/SelectSceneGroup"));

    Complete("c1/s2/gift1");
    Data()->SetChosenPlaceList("place1:s1;place1x:s2;");
    Diary()->ChangeCurrentTask(nullptr);
    EXPECT_EQ(Diary()->GetCurrentTaskName(), "place1");
    EXPECT_EQ(VarToStr(Task("c1/s2/place1")->GetParam("scenename")), "s1");
    EXPECT_FALSE(Visible("page_tasks/SelectSceneGroup"));
}

TEST_F(DiaryTaskLabels, AParticipantCardStartsItsOpenTask)
{
    Start(kLabelStory);
    OnSecondStage();
    auto card = TAbstractObject::Create<TTestBoxWidget>();
    card->SetName("client");
    card->AddProperty("task", TVariant("pair"));
    Complete("c1/s2/b1");
    StoryLog.clear();
    Diary()->VisitParticipant(card);
    EXPECT_EQ(Diary()->GetCurrentTaskName(), "pair");
    EXPECT_TRUE(StoryLogged("LevelStart"));

    StoryLog.clear();
    card->AddProperty("task", TVariant("b1"));
    Diary()->VisitParticipant(card);
    EXPECT_FALSE(StoryLogged("LevelStart")) << "a completed task";
}

// The diary leaves the task page's pictures as its window gives them, whoever the case's client.
TEST_F(DiaryTaskLabels, TheTaskPagesPortraitIsTheWindowsOwn)
{
    Start(R"(<scenario>
      <case name="c1"><params><param name="participant_list" value="ann"/></params><stages>
        <stage name="s1"><tasks><task name="a1"><params><param name="scenename" value="hall"/></params></task></tasks></stage>
      </stages></case>
    </scenario>)");
    auto people = TAbstractObject::Create<TParticipantCollection>();
    people->Load(XMLStorage::CreateStorageFromUTF8(R"(<participants>
      <participant name="ann" type="client" avatar="img_ann" slot="page1/client"/>
    </participants>)"));
    Game->SetParam("participants", TVariant(IInterfacePtr(people)));
    const IWidgetPtr portrait = Diary()->GetWidget("page_tasks/portrait");
    ASSERT_TRUE(portrait);
    Diary()->PrepareDiary();
    EXPECT_EQ(VarToStr(portrait->GetPropertyValue("resourcename")), "img_window");
    EXPECT_TRUE(portrait->GetVisible());
}

}  // namespace
