// The input is one scene definition followed by a story ("<scenario>", as the title's story file):
// every scene of the demo's scene list is given that definition, and the task of the story that
// the input's length picks is played on the level lab over a recording engine as the
// play screen plays it: the scene generator chooses the objects, the task's level manager builds
// the level, a few frames run, the generated objects are clicked, a few frames more, and the level
// is left. The lab, its engine and the demo's published lists are made once for the whole run.
#include "diary/Velmora2GameScreenMain.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "foundation/core/Variant.h"
#include "foundation/storage/XMLStorage.h"
#include "fuzz/FuzzSupport.h"
#include "model/UserGameData.h"
#include "tests/levelsupport/LabHarness.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Frames, clicks and tasks per input: enough to build and play into a level, small enough for
// hundreds of inputs a minute.
constexpr int LevelFuzzFrames = 4;
constexpr int LevelFuzzClicks = 6;
constexpr int LevelFuzzTasks = 1;

struct TLevelFuzzRun {
    std::unique_ptr<TLabHarness> H;
    std::string DefinitionFile;
};

TLevelFuzzRun& LevelFuzzRun()
{
    static TLevelFuzzRun* run = [] {
        auto* made = new TLevelFuzzRun;
        Diagnostics::SetSink([](TDiagLevel, std::string_view) {});
        made->DefinitionFile = (std::filesystem::temp_directory_path() /
                                ("velmora_fuzz_levels_" + std::to_string(getpid()) + ".xml"))
                                   .string();
        // Removed when the run ends.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove(LevelFuzzRun().DefinitionFile, ignored);
        });
        made->H = std::make_unique<TLabHarness>();
        if (!made->H->LoadFile())
            std::abort();
        TVelmora2GameScreenMain::PublishLists(made->H->Game, made->H->Engine);
        if (const auto refs = VarSupports<ISceneDefRefCollection>(made->H->Game->GetParam("scene_defs")))
            for (int i = 0; i < refs->GetCount(); ++i)
                refs->GetItems(TVariant(std::int32_t(i)))->SetFileName(made->DefinitionFile);
        made->H->Show();
        return made;
    }();
    return *run;
}

// The story of the text (a "<scenario>" document) as a player's record whose first case and its
// first stage are current, as the lab prepares a new player's; nothing when it does not parse.
IUserGameDataPtr LevelFuzzRecord(const std::string& story)
{
    IHierStoragePtr root;
    try {
        root = XMLStorage::CreateStorageFromUTF8(story);
    } catch (...) {
        return nullptr;
    }
    if (!root)
        return nullptr;
    auto record = TAbstractObject::Create<TUserGameData>();
    record->Init(nullptr);
    record->LoadCasesFromStorage(root, record->GetPlayMode());
    if (const IUGDCasePtr first = record->GetCases()->GetItems(TVariant(std::int32_t(0)))) {
        const IUGDStageCollectionPtr stages = first->GetStages();
        if (const IUGDStagePtr stage = stages ? stages->GetItems(TVariant(std::int32_t(0))) : nullptr)
            first->SetParam("currentstage", TVariant(stage->GetName()));
        record->SetParam("currentcase", TVariant(first->GetName()));
    }
    return record;
}

// Clicks on the scene-object widgets of the lab's object groups, at most `limit` in all.
void ClickObjects(TLabHarness& h, int limit)
{
    for (const char* path : {"objects_group", "left_part/objects_group", "right_part/objects_group"}) {
        const IWidgetPtr group = h.Widget(path);
        const IWidgetCollectionPtr children = group ? group->GetWidgets() : nullptr;
        for (int i = 0; children && i < children->GetCount() && limit > 0; ++i) {
            const IWidgetPtr child = children->GetItemsI(i);
            if (child && h.Lab->PressSceneObject(child)) {
                --limit;
                h.Frame();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TFuzzFolderScope folder(VELMORA_APP_FOLDER);
    TLevelFuzzRun& run = LevelFuzzRun();
    TLabHarness& h = *run.H;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t storyAt = text.find("<scenario");
    {
        std::ofstream definition(run.DefinitionFile, std::ios::binary | std::ios::trunc);
        definition << text.substr(0, storyAt);
    }
    const IUserGameDataPtr record =
        storyAt == std::string::npos ? nullptr : LevelFuzzRecord(text.substr(storyAt));
    if (!record)
        return 0;
    const std::uint32_t seed = size > 0 ? data[size - 1] : 0;
    SetGlobalRandom(std::make_shared<TRandom>(seed));
    h.Game->SetParam("user_game_data", TVariant(IInterfacePtr(record)));
    h.Lab->BeforeShow(nullptr);
    const std::vector<std::string> names = h.Lab->GetTaskNames();
    for (std::size_t i = 0; i < names.size() && i < LevelFuzzTasks; ++i) {
        if (!h.Lab->ChooseTask(names[(size + i) % names.size()]))
            continue;
        h.Frames(LevelFuzzFrames);
        ClickObjects(h, LevelFuzzClicks);
        h.Frames(LevelFuzzFrames);
        h.Lab->LeaveScene();
    }
    SetGlobalRandom(nullptr);
    return 0;
}
