// The current-task pick both hubs share: the named open task, else the first open one; the diary
// names every task it walks past, the map only the one it finds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diary/StoryProgress.h"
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

}  // namespace
