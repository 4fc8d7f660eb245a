// The rules both hubs share: the current-task pick (the named open task, else the first open one;
// the diary names every task it walks past, the map only the one it finds) and the client whose
// match a stage still waits for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diary/StoryProgress.h"
#include "foundation/storage/XMLStorage.h"
#include "model/Participants.h"
#include "model/UserGameData.h"

namespace {

// Tasks by name, a leading "*" marking a completed one.
IUGDTaskCollectionPtr Tasks(const std::vector<std::string>& names)
{
    auto tasks = TAbstractObject::Create<TUGDTaskCollection>();
    for (const std::string& entry : names) {
        auto task = TAbstractObject::Create<TUGDTask>();
        const bool done = entry.front() == '*';
        task->SetName(done ? entry.substr(1) : entry);
        task->SetCompleted(done);
        tasks->Add(task);
    }
    return tasks;
}

TEST(StoryProgress, PickCurrentTaskKeepsTheNamedOpenTaskElseWalksToTheFirstOpenOne)
{
    using StoryProgress::TTaskWalk;
    const struct {
        std::vector<std::string> tasks;
        std::string current;
        TTaskWalk walk;
        std::string picked;  // "" for none
        std::int32_t position;
        std::string nameAfter;
    } cases[] = {
        {{"*a", "b", "c"}, "c", TTaskWalk::NameEveryTask, "c", 2, "c"},
        {{"*a", "b", "c"}, "a", TTaskWalk::NameEveryTask, "b", 1, "b"},
        {{"*a", "b", "c"}, "a", TTaskWalk::NameOpenTask, "b", 1, "b"},
        {{"*a", "*b"}, "x", TTaskWalk::NameEveryTask, "", 0, "b"},
        {{"*a", "*b"}, "x", TTaskWalk::NameOpenTask, "", 0, "x"},
    };
    for (const auto& c : cases) {
        std::string name = c.current;
        std::int32_t position = -1;
        const IUGDTaskPtr task = StoryProgress::PickCurrentTask(Tasks(c.tasks), name, position, c.walk);
        EXPECT_EQ(task ? task->GetName() : std::string(), c.picked) << c.current;
        EXPECT_EQ(position, c.position) << c.current;
        EXPECT_EQ(name, c.nameAfter) << c.current;
    }
}

// Anna's page (the first stage's, named by default) holds her, Boris and Edgar; Clara's (the second
// stage's) holds her alone; the third stage's page has no one.
TEST(StoryProgress, AStageWaitsForItsPagesUnmatchedClientOnceEveryLevelOfThePageIsDone)
{
    auto people = TAbstractObject::Create<TParticipantCollection>();
    people->Load(XMLStorage::CreateStorageFromUTF8(R"(<participants>
      <participant name="anna" type="client" slot="page1/client"/>
      <participant name="boris" slot="page1/candidate1"/>
      <participant name="edgar" type="ideal_match" slot="page1/candidate2"/>
      <participant name="clara" type="client" slot="page2/client"/></participants>)"));
    const struct {
        const char* tasks;  // "participant_tasks"
        const char* done;   // the completed tasks
        const char* stage;
        const char* matched;
        const char* waiting;
    } cases[] = {
        {"t1;t2;t3;t4", "t1 t2 t3", "s1", "", "anna"},
        {"t1;t2;t3;t4", "t1 t3", "s1", "", ""},
        {"t1;t2;t3;t4", "t1 t2 t3", "s1", ";anna", ""},
        {"t1;t2;t3;t4", "t1 t2 t3", "s1", ";annabel", "anna"},
        {"t1;t2;t3;t4", "t4", "s2", ";clara2", "clara"},
        {"t1;t2;t3;t4", "t1 t2 t3 t4 t5", "s3", "", ""},
        // Edgar without a level: his page's levels are never all done.
        {"t1;t2", "t1 t2 t3", "s1", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tasks) + " / " + c.done + " / " + c.stage + " / " + c.matched);
        std::string xml = std::string(R"(<scenario><case name="c"><params>
          <param name="participant_list" value="anna;boris;edgar;clara"/>
          <param name="participant_tasks" value=")") + c.tasks + R"("/></params><stages>
          <stage name="s1"><tasks><task name="t1"/><task name="t2"/><task name="t3"/></tasks></stage>
          <stage name="s2"><params><param name="participant_page" value="page2"/></params><tasks><task name="t4"/></tasks></stage>
          <stage name="s3"><params><param name="participant_page" value="page_none"/></params><tasks><task name="t5"/></tasks></stage>
          </stages></case></scenario>)";
        auto data = TAbstractObject::Create<TUserGameData>();
        data->LoadCasesFromStorage(XMLStorage::CreateStorageFromUTF8(xml), pm_Untimed);
        const IUGDCasePtr storyCase = data->GetCases()->GetItems(TVariant(std::int32_t{0}));
        ASSERT_TRUE(storyCase);
        const IUGDStageCollectionPtr stages = storyCase->GetStages();
        for (std::int32_t i = 0; i < stages->GetCount(); ++i) {
            const IUGDTaskCollectionPtr tasks = stages->GetItems(TVariant(i))->GetTasks();
            for (std::int32_t t = 0; t < tasks->GetCount(); ++t) {
                const IUGDTaskPtr task = tasks->GetItems(TVariant(t));
                task->SetCompleted((" " + std::string(c.done) + " ").find(" " + task->GetName() + " ") != std::string::npos);
            }
        }
        const IUGDStagePtr stage = stages->GetItems(TVariant(std::string(c.stage)));
        EXPECT_EQ(StoryProgress::ClientAwaitingMatch(people, c.matched, storyCase, stage), c.waiting);
    }
}

}  // namespace
