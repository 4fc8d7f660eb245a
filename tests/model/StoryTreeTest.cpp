// The story tree: task types, the current stage, lookups by position and by name, duplicates,
// the child elements written only when needed, and a story file loaded and saved again.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "foundation/core/Diagnostics.h"
#include "foundation/storage/XMLStorage.h"
#include "framework/PreferenceFiles.h"
#include "model/Declarations.h"
#include "model/UserGameData.h"

namespace story_tree_test {

// Storages here are built from text in memory, so no test depends on a story file on disk.
IHierStoragePtr Parse(const std::string& xml)
{
    return XMLStorage::CreateStorageFromUTF8(xml);
}

// Goes through the preference-file writer. The check is an EXPECT because gtest's ASSERT cannot be
// used in a function that returns a value; after a failed save the caller still gets whatever text
// was produced.
std::string SavedText(const IInterfacePtr& object, const std::string& rootTag)
{
    std::string xml;
    EXPECT_TRUE(PreferenceFiles::SaveObjectToXml(Supports<IPersistObject>(object), rootTag, xml));
    return xml;
}

// Parses the saved text again, so the attribute checks see what a later load would see and not the
// state of the live object.
IHierStoragePtr Saved(const IInterfacePtr& object, const std::string& rootTag)
{
    return Parse(SavedText(object, rootTag));
}

// The task is loaded alone, with no collection around it, so the rule about taken names plays no
// part.
std::shared_ptr<TUGDTask> LoadTask(const std::string& xml)
{
    auto task = TAbstractObject::Create<TUGDTask>();
    task->Load(Parse(xml));
    return task;
}

// Both directions are checked per row: "3" loads as tt_HiddenParts and is written back as "3",
// while "4" and "9" both end as tt_Quest and write nothing. A saved quest therefore does not show
// whether its number was given, unknown or missing.
TEST(StoryTree, TaskTypeReadsOnlyTheKnownNumbersAndWritesOnlyWhatIsNotQuest)
{
    struct TCase {
        const char* attribute;
        TUGDTaskType type;
        const char* saved;  // "" when no "tasktype" is written
    };
    const TCase cases[] = {
        {"", tt_Quest, ""},
        {"tasktype=\"0\"", tt_HiddenShapes, "0"},
        {"tasktype=\"3\"", tt_HiddenParts, "3"},
        {"tasktype=\"4\"", tt_Quest, ""},
        {"tasktype=\"9\"", tt_Quest, ""},
        {"tasktype=\"-1\"", tt_Quest, ""},
        {"tasktype=\"x\"", tt_Quest, ""},
    };
    for (const TCase& c : cases) {
        auto task = LoadTask(std::string("<task name=\"t\" ") + c.attribute + "/>");
        EXPECT_EQ(task->GetTaskType(), c.type) << c.attribute;
        EXPECT_EQ(VarToStr(Saved(task, "task")->GetAttr("tasktype", TVariant(""))), c.saved) << c.attribute;
    }
}

// Asking for the current stage can change the case. With stages A and B, "Z" matches nothing, so A
// is answered and "Z" is overwritten with "A"; "b" matches B with case ignored and keeps its
// spelling. Without stages the answer is null and the parameter is left as it was.
TEST(StoryTree, CurrentStageFallsBackToTheFirstAndRecordsIt)
{
    struct TCase {
        const char* stages;
        const char* current;  // nullptr: no parameter
        const char* want;     // nullptr: no stage
        const char* after;    // the parameter afterwards; nullptr: still absent
    };
    const TCase cases[] = {
        {"<stage name=\"A\"/><stage name=\"B\"/>", nullptr, "A", "A"},
        {"<stage name=\"A\"/><stage name=\"B\"/>", "B", "B", "B"},
        {"<stage name=\"A\"/><stage name=\"B\"/>", "b", "B", "b"},
        {"<stage name=\"A\"/><stage name=\"B\"/>", "Z", "A", "A"},
        {"", nullptr, nullptr, nullptr},
        {"", "Z", nullptr, "Z"},
    };
    for (const TCase& c : cases) {
        auto storyCase = TAbstractObject::Create<TUGDCase>();
        storyCase->Load(Parse(std::string("<case name=\"c\"><stages>") + c.stages + "</stages></case>"));
        // Skipped for nullptr, so that the parameter is really absent and not merely empty.
        if (c.current)
            storyCase->SetParam("currentstage", TVariant(c.current));
        // Must come before the parameter is read below, because the fallback writes it while
        // answering.
        IUGDStagePtr stage = storyCase->GetCurrentStage();
        const std::string label = std::string(c.stages) + " / " + (c.current ? c.current : "(none)");
        // Null becomes "(none)" on both sides, so a missing stage shows as a text mismatch instead
        // of a null dereference.
        EXPECT_EQ(stage ? stage->GetName() : "(none)", c.want ? c.want : "(none)") << label;
        const TVariant after = storyCase->GetParam("currentstage");
        EXPECT_EQ(after.IsNull() ? "(none)" : VarToStr(after), c.after ? c.after : "(none)") << label;
    }
}

// The second stage is named "0" so that position and name disagree: the integer 0 gives "x", the
// text "0" gives the stage at position 1. An int64, a double or a Boolean selects nothing, even
// where its value would fit a position.
TEST(StoryTree, ItemsByIntegerPositionOrByTextNameOnly)
{
    auto stages = TAbstractObject::Create<TUGDStageCollection>();
    stages->Load(Parse(R"(<stages><stage name="x"/><stage name="0"/></stages>)"));
    ASSERT_EQ(stages->GetCount(), 2);
    struct TCase {
        const char* label;
        TVariant selector;
        const char* want;  // nullptr: nothing
    };
    const TCase cases[] = {
        {"int32 0", TVariant(std::int32_t{0}), "x"},
        {"int16 1", TVariant(std::int16_t{1}), "0"},
        {"uint8 1", TVariant(std::uint8_t{1}), "0"},
        {"text 0", TVariant("0"), "0"},
        {"text X", TVariant("X"), "x"},
        {"int32 2", TVariant(std::int32_t{2}), nullptr},
        {"int32 -1", TVariant(std::int32_t{-1}), nullptr},
        {"int64 0", TVariant(std::int64_t{0}), nullptr},
        {"double 0", TVariant(0.0), nullptr},
        {"Boolean", TVariant(false), nullptr},
        {"Null", TVariant::Null(), nullptr},
        {"Empty", TVariant(), nullptr},
        {"missing name", TVariant("y"), nullptr},
    };
    for (const TCase& c : cases) {
        IUGDStagePtr stage = stages->GetItems(c.selector);
        EXPECT_EQ(stage ? stage->GetName() : "(none)", c.want ? c.want : "(none)") << c.label;
    }
    // A null entry is not stored, so the count stays at 2.
    stages->Add(nullptr);
    EXPECT_EQ(stages->GetCount(), 2);
}

// The whole tree from a story file: only the first "stages" and "tasks" are read, names taken
// (case ignored) are dropped with a warning, and the general attributes of persistent objects
// do no harm. Saving writes no empty child and nothing that was not set; it saves again alike.
TEST(StoryTree, StoryFileLoadsAndSavesBack)
{
    // The root is called "anything" because its tag is not looked at; its "case" children are read
    // and "other" is passed over. T1 and C1 differ from earlier names by case alone, which is
    // enough to drop them.
    const char* story = R"(<anything>
  <case name="c1" completed="yes">
    <params><param name="currentstage" value="s2"/></params>
    <stages>
      <stage name="s1">
        <tasks><task name="t1" tasktype="1"/><task name="T1" tasktype="2"/></tasks>
        <tasks><task name="ignored"/></tasks>
      </stage>
      <stage name="s2" completed="maybe"><tasks/></stage>
    </stages>
    <stages><stage name="ignored"/></stages>
  </case>
  <case name="C1"/>
  <case name="c2" _object_guid="g-1" template="yes"/>
  <other name="c3"/>
</anything>)";
    auto record = TAbstractObject::Create<TUserGameData>();
    // Has to exist before the load, since the warnings are raised while the tree is being read.
    Diagnostics::TCapture capture;
    record->LoadCasesFromStorage(Parse(story), pm_Untimed);
    // The two warnings are for T1 and C1. The second "stages" and "tasks" blocks, the "other"
    // element and completed="maybe" pass without a word.
    EXPECT_EQ(capture.Count(), 2) << capture.Text();
    const std::string file(FS_DefaultScenarioFileName);
    EXPECT_TRUE(capture.Contains(file + ": case \"c1\": stage \"s1\": task \"T1\" dropped: the name is taken"))
        << capture.Text();
    EXPECT_TRUE(capture.Contains(file + ": case \"C1\" dropped: the name is taken")) << capture.Text();

    IUGDCaseCollectionPtr cases = record->GetCases();
    ASSERT_EQ(cases->GetCount(), 2);
    IUGDCasePtr c1 = cases->GetItems(TVariant("c1"));
    ASSERT_NE(c1, nullptr);
    EXPECT_TRUE(c1->GetCompleted());
    EXPECT_FALSE(cases->GetItems(TVariant("c2"))->GetCompleted());
    ASSERT_EQ(c1->GetStages()->GetCount(), 2);
    // The parameter names the second stage; had the fallback been used, the answer would be "s1".
    EXPECT_EQ(c1->GetCurrentStage()->GetName(), "s2");
    // "maybe" counts as not completed.
    EXPECT_FALSE(c1->GetStages()->GetItems(TVariant("s2"))->GetCompleted());
    IUGDTaskCollectionPtr tasks = c1->GetStages()->GetItems(TVariant("s1"))->GetTasks();
    ASSERT_EQ(tasks->GetCount(), 1);
    // The first of two equal names wins: t1 has type 1, while the dropped T1 had 2.
    EXPECT_EQ(tasks->GetItems(TVariant("t1"))->GetTaskType(), tt_HiddenNames);

    const std::string saved = SavedText(cases, "cases");
    EXPECT_EQ(saved.find("<tasks/>"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("ignored"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("completed=\"no\""), std::string::npos) << saved;
    // The leading space matters: without it the search would also hit the end of "tasktype=",
    // which is rightly written for t1.
    EXPECT_EQ(saved.find(" type="), std::string::npos) << saved;
    IHierStoragePtr root = Parse(saved);
    // Index 1 is c2, because the dropped C1 left no gap.
    IHierStoragePtr c2 = root->GetElement("case", 1);
    EXPECT_EQ(c2->GetElementCount("stages"), 0);
    EXPECT_EQ(VarToStr(c2->GetAttr("_object_guid", TVariant(""))), "g-1");
    // Stage s2 came with an empty "tasks" element, and even that is not written back.
    EXPECT_EQ(root->GetElement("case", 0)->GetElement("stages", 0)->GetElement("stage", 1)->GetElementCount("tasks"),
              0);

    // A second load and save must give the same text, which shows that the first save lost nothing
    // that a load can read.
    auto again = TAbstractObject::Create<TUGDCaseCollection>();
    again->Load(root);
    EXPECT_EQ(SavedText(again, "cases"), saved);
}

TEST(StoryTree, GeneratedBelongsToScenesAndRoundTrips)
{
    auto scenes = TAbstractObject::Create<TUGDSceneCollection>();
    scenes->Load(Parse(R"(<scenes>
  <scene name="park" generated="yes"><params><param name="ho_names" value=";cup/l1;"/></params></scene>
  <scene name="lake"/>
</scenes>)"));
    ASSERT_EQ(scenes->GetCount(), 2);
    EXPECT_TRUE(scenes->GetItems(TVariant("park"))->GetGenerated());
    EXPECT_FALSE(scenes->GetItems(TVariant("lake"))->GetGenerated());

    IHierStoragePtr saved = Saved(scenes, "scenes");
    EXPECT_EQ(VarToStr(saved->GetElement("scene", 0)->GetAttr("generated", TVariant(""))), "yes");
    // The Null default tells a missing attribute from one written as "no"; an unset flag must be
    // missing.
    EXPECT_TRUE(saved->GetElement("scene", 1)->GetAttr("generated", TVariant::Null()).IsNull());

    auto again = TAbstractObject::Create<TUGDSceneCollection>();
    again->Load(saved);
    IUGDScenePtr park = again->GetItems(TVariant("park"));
    ASSERT_NE(park, nullptr);
    EXPECT_TRUE(park->GetGenerated());
    // The separators and the slash inside the value come through the round trip unchanged.
    EXPECT_EQ(VarToStr(park->GetParam("ho_names")), ";cup/l1;");
    EXPECT_FALSE(again->GetItems(TVariant("lake"))->GetGenerated());

    // A task ignores "generated".
    auto task = LoadTask(R"(<task name="t" generated="yes"/>)");
    EXPECT_TRUE(Saved(task, "task")->GetAttr("generated", TVariant::Null()).IsNull());
}

}  // namespace story_tree_test
