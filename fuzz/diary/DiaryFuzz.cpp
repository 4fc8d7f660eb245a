// The input is a player's story record (the text "users.dat" keeps in a profile): it is put into
// the current player's profile of the staged demo, the diary is shown from the main menu as the
// story shows it, a few frames run, and what a player can reach without starting a level is
// clicked: every tab, the journal's leafing buttons, the task labels and the participant page's
// choices; then the diary is left by its back button. The story the diary holds and the one it
// writes back are checked against the loaders' bounds, and the diary's task labels against its
// tasks; an exception that escapes a frame, or a game that asks to close, is a finding.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/diary/DiaryFuzzRun.h"
#include "model/StoryCollection.h"
#include "model/StoryLoop.h"
#include "model/UserGameData.h"

namespace {

// Clicks per input after the tabs: enough to pick a few labels and choices.
constexpr int DiaryFuzzClicks = 8;

void Check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

template <class TCollectionPtr>
int CheckedCount(const TCollectionPtr& items)
{
    const int count = items ? items->GetCount() : 0;
    Check(count <= StoryMaxItems);
    return count;
}

// The story's collections and lists within the loaders' bounds; the number of tasks.
int CheckStory(const IUserGameDataPtr& record)
{
    if (!record)
        return 0;
    int tasks = 0;
    const IUGDCaseCollectionPtr cases = record->GetCases();
    for (int c = 0; c < CheckedCount(cases); ++c) {
        const IUGDStageCollectionPtr stages = cases->GetItems(TVariant(c))->GetStages();
        for (int s = 0; s < CheckedCount(stages); ++s)
            tasks += CheckedCount(stages->GetItems(TVariant(s))->GetTasks());
    }
    CheckedCount(record->GetScenes());
    for (const std::string& list : {record->GetMatchedClients(), record->GetJournalNotes(), record->GetFindedVoodoo(),
                                    record->GetOpenGiftList(), record->GetChosenGiftList(), record->GetOpenPlaceList(),
                                    record->GetChosenPlaceList()})
        Check(static_cast<std::size_t>(std::count(list.begin(), list.end(), ';')) <= UGD_MaxListEntries);
    return tasks;
}

// The diary's record within bounds, and no more task labels than its tasks and the selected one.
void CheckDiary(TDiaryFuzzRun& run)
{
    const auto diary = run.Diary();
    if (!diary)
        return;
    const int tasks = CheckStory(diary->GetUserGameData());
    const IWidgetPtr labels = run.Run->Widget(StoryLoop::DiaryScreen, "page_tasks/labels_group");
    const IWidgetCollectionPtr children = labels ? labels->GetWidgets() : nullptr;
    Check(!children || children->GetCount() <= tasks + 1);
}

bool Shown(const IWidgetPtr& widget)
{
    for (IWidgetPtr at = widget; at; at = Supports<IWidget>(at->GetOwner()))
        if (!at->GetVisible())
            return false;
    return static_cast<bool>(widget);
}

// Clicks the diary's widget at that path when it shows, then checks the diary.
void ClickIfShown(TDiaryFuzzRun& run, const IWidgetPtr& widget)
{
    if (run.Run->Top() != StoryLoop::DiaryScreen || !Shown(widget))
        return;
    run.Run->Click(WidgetScreenCentre(widget));
    CheckDiary(run);
}

void ClickPath(TDiaryFuzzRun& run, const std::string& path)
{
    ClickIfShown(run, run.Run->Widget(StoryLoop::DiaryScreen, path));
}

// The children of the group at that path whose names pass the test, at most `limit`.
std::vector<IWidgetPtr> Children(TDiaryFuzzRun& run, const std::string& path, bool (*wanted)(const std::string&),
                                 std::size_t limit)
{
    std::vector<IWidgetPtr> found;
    const IWidgetPtr group = run.Run->Widget(StoryLoop::DiaryScreen, path);
    const IWidgetCollectionPtr children = group ? group->GetWidgets() : nullptr;
    for (int i = 0; children && i < children->GetCount() && found.size() < limit; ++i)
        if (const IWidgetPtr child = children->GetItemsI(i); child && wanted(child->GetName()))
            found.push_back(child);
    return found;
}

// What a player reaches on the diary without starting a level: a label of a task other than the
// current one picks it (the selected label, "sel_…", would start it).
bool PicksATask(const std::string& name)
{
    return name.rfind("label_", 0) == 0;
}

// The widgets named so below a widget, to a bounded depth and number.
void FindNamed(const IWidgetPtr& widget, const std::string& name, std::vector<IWidgetPtr>& found, int depth = 0)
{
    const IWidgetCollectionPtr children = widget && depth < 8 ? widget->GetWidgets() : nullptr;
    for (int i = 0; children && i < children->GetCount() && found.size() < DiaryFuzzClicks; ++i) {
        const IWidgetPtr child = children->GetItemsI(i);
        if (child && child->GetName() == name)
            found.push_back(child);
        FindNamed(child, name, found, depth + 1);
    }
}

void Explore(TDiaryFuzzRun& run)
{
    run.Run->Frames(3, DiaryFuzzFrameMs);
    CheckDiary(run);
    for (const IWidgetPtr& label : Children(run, "page_tasks/labels_group", PicksATask, DiaryFuzzClicks / 2))
        ClickIfShown(run, label);
    // A participant card's gift or place choice picks that task.
    ClickPath(run, "tab_buttons/button_participant");
    std::vector<IWidgetPtr> choices;
    for (const char* name : {"match_gift", "match_place"})
        FindNamed(run.Run->Widget(StoryLoop::DiaryScreen, "page_participants"), name, choices);
    for (const IWidgetPtr& choice : choices)
        ClickIfShown(run, choice);
    ClickPath(run, "tab_buttons/button_voodoo");
    ClickPath(run, "tab_buttons/button_journal");
    for (int i = 0; i < DiaryFuzzClicks / 4; ++i)
        ClickPath(run, "page_journal/button_prev");
    ClickPath(run, "page_journal/button_next");
    ClickPath(run, "tab_buttons/button_tasks");
}

}  // namespace

// The demo is staged and started before the first input, outside the per-input time limit.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const TFuzzFolderScope folder(VELMORA_APP_FOLDER);
    Diagnostics::SetSink([](TDiagLevel, std::string_view) {});
    DiaryFuzzRun();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TFuzzFolderScope folder(VELMORA_APP_FOLDER);
    TDiaryFuzzRun& run = DiaryFuzzRun();
    SetGlobalRandom(std::make_shared<TRandom>(size > 0 ? data[size - 1] : 0));
    const std::string record(reinterpret_cast<const char*>(data), size);
    if (run.ShowDiary(record))
        Explore(run);
    CheckDiary(run);

    // The way back to the menu never fails, and nothing asked the game to close.
    Check(run.BackToMenu());
    Check(!run.Run->Closed());
    // The diary's story written back as its next showing writes it, and read again; then withdrawn,
    // so that the next input is not overwritten by it.
    run.WriteBack();
    if (const IUserProfilePtr player = run.Player()) {
        auto stored = TAbstractObject::Create<TUserGameData>();
        stored->Init(player);
        CheckStory(stored);
        stored->Done();
    }
    SetGlobalRandom(nullptr);
    return 0;
}
