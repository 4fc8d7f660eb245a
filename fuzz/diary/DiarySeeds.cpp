// Writes the seeds of fuzz_diary into the folder given: the story record a new player of the
// staged demo has after the diary's first showing, then the record after each of a few rounds in
// which the next open tasks of the current stage end as a level's end leaves them (completed, the
// task's journal note added, the scenes and the doll it opens recorded; a stage without open tasks
// has its client matched) and the diary is shown again; and the last record with every list a
// thousand entries long.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/core/Diagnostics.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/diary/DiaryFuzzRun.h"
#include "model/UserGameData.h"

namespace {

constexpr int SeedRounds = 6;
constexpr int TasksPerRound = 2;
constexpr int SeedListEntries = 1000;

std::string TaskText(const IUGDTaskPtr& task, const std::string& name)
{
    return VarToStr(task->GetParam(name, TVariant("")));
}

// The participant the case pairs with that task ("participant_list" by the position of the task
// in "participant_tasks"); "" when none.
std::string ClientOf(const IUGDCasePtr& storyCase, const std::string& task)
{
    const auto pieces = [&](const char* name) {
        std::vector<std::string> list;
        std::stringstream text(VarToStr(storyCase->GetParam(name, TVariant(""))));
        for (std::string piece; std::getline(text, piece, ';');)
            list.push_back(piece);
        return list;
    };
    const std::vector<std::string> names = pieces("participant_list");
    const std::vector<std::string> tasks = pieces("participant_tasks");
    for (std::size_t i = 0; i < tasks.size() && i < names.size(); ++i)
        if (tasks[i] == task)
            return names[i];
    return {};
}

// The next open tasks of the current stage ended as their levels' ends leave them; a stage with
// none open has its client matched, as the participant page's match does.
void EndTasks(TVelmora2GameScreenDiary& diary, int count)
{
    const IUserGameDataPtr data = diary.GetUserGameData();
    const IUGDCasePtr storyCase = data ? data->GetCurrentCase() : nullptr;
    const IUGDStagePtr stage = storyCase ? storyCase->GetCurrentStage() : nullptr;
    const IUGDTaskCollectionPtr tasks = stage ? stage->GetTasks() : nullptr;
    if (!tasks || tasks->GetCount() == 0)
        return;
    for (int i = 0; i < tasks->GetCount() && count > 0; ++i) {
        const IUGDTaskPtr task = tasks->GetItems(TVariant(i));
        if (!task || task->GetCompleted())
            continue;
        task->SetCompleted(true);
        if (const std::string note = TaskText(task, "journal_note_on_end_task"); !note.empty())
            data->AddJournalNote(note);
        if (const std::string scene = TaskText(task, "enable_gift_scene"); !scene.empty())
            data->AddOpenGiftList(scene);
        if (const std::string scene = TaskText(task, "enable_place_scene"); !scene.empty())
            data->AddOpenPlaceList(scene);
        if (const std::string doll = TaskText(task, "finded_voodoo"); !doll.empty())
            data->AddFindedVoodoo(doll);
        --count;
    }
    if (count == TasksPerRound)
        diary.AddMatchedClient(ClientOf(storyCase, tasks->GetItems(TVariant(0))->GetName()));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = std::filesystem::absolute(argv[1]);
    std::filesystem::create_directories(out);
    TDiaryFuzzRun& run = DiaryFuzzRun();
    const TFuzzFolderScope folder(VELMORA_APP_FOLDER);
    const IUserProfilePtr player = run.Player();
    // Shown and left: the record the diary writes back; the diary's next showing settles the
    // tasks ended before it.
    const auto visit = [&] { return run.ShowDiary(player->GetCustomData()) && run.BackToMenu(); };
    if (!player || !visit())
        return 1;
    for (int round = 0;; ++round) {
        run.WriteBack();
        std::ofstream(out / ("story_" + std::to_string(round) + ".xml"), std::ios::binary) << player->GetCustomData();
        if (round == SeedRounds)
            break;
        if (!run.ShowDiary(player->GetCustomData()))
            return 1;
        EndTasks(*run.Diary(), TasksPerRound);
        if (!run.BackToMenu())
            return 1;
        run.WriteBack();
        if (!visit())
            return 1;
    }
    // The last record with every list long: the diary's splitting and its scene choices at length.
    if (!run.ShowDiary(player->GetCustomData()))
        return 1;
    const IUserGameDataPtr data = run.Diary()->GetUserGameData();
    std::string names, pairs;
    for (int i = 0; i < SeedListEntries; ++i) {
        names += "scene" + std::to_string(i) + ";";
        pairs += "task" + std::to_string(i) + ":scene" + std::to_string(i) + ";";
    }
    data->SetOpenGiftList(names);
    data->SetOpenPlaceList(names);
    data->SetChosenGiftList(pairs);
    data->SetChosenPlaceList(pairs);
    data->SetJournalNotes(";" + names);
    data->SetMatchedClients(";" + names);
    data->SetFindedVoodoo(";" + names);
    if (!run.BackToMenu())
        return 1;
    run.WriteBack();
    std::ofstream(out / "lists.xml", std::ios::binary) << player->GetCustomData();
    return 0;
}
