#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/DemoClasses.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/text/MultiLanguages.h"
#include "model/Categories.h"
#include "model/Declarations.h"
#include "model/Participants.h"
#include "model/SceneDefs.h"
#include "model/LoadSourceScope.h"
#include "model/UserGameData.h"
#include "tools/datacheck/DataCheck.h"
#include "widgets/core/WidgetFactory.h"

namespace {

// Collects what the loaders report while it lives, each line a "files" violation of the file.
class TLoadReports {
public:
    TLoadReports(TDemoData& data, std::string file)
        : m_data(data), m_file(std::move(file)),
          m_previous(Diagnostics::SetSink([this](TDiagLevel, std::string_view text) { m_lines.emplace_back(text); }))
    {
    }
    ~TLoadReports()
    {
        Diagnostics::SetSink(m_previous);
        // A line that names the file first is kept without that name.
        const std::string prefix = m_file + ": ";
        for (const std::string& line : m_lines)
            m_data.LoadReports.push_back(
                {"files", m_file, "", line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : line});
    }
    TLoadReports(const TLoadReports&) = delete;
    TLoadReports& operator=(const TLoadReports&) = delete;

    void Add(std::string line) { m_lines.push_back(std::move(line)); }

private:
    TDemoData& m_data;
    std::string m_file;
    Diagnostics::TSink m_previous;
    std::vector<std::string> m_lines;
};

// Loads the object from the file's root as the game's loader does, what it reports kept as "files"
// lines of the file; false (with a line) when the load throws.
template <class TLoad>
bool LoadFromRoot(TDemoData& data, const std::string& file, TLoad load)
{
    TLoadReports reports(data, file);
    TLoadSourceScope source(file);
    try {
        load();
    } catch (...) {
        reports.Add(Diagnostics::CurrentExceptionText());
        return false;
    }
    return true;
}

void LoadScenes(TDemoData& data)
{
    const std::string listFile(FS_SceneDefListFileName);
    const IHierStoragePtr listRoot = DataCheck::ReadFile(listFile);
    if (!listRoot)
        return;
    auto list = TAbstractObject::Create<TSceneDefRefCollection>();
    LoadFromRoot(data, listFile, [&] { list->Load(listRoot); });
    for (int i = 0; i < list->GetCount(); ++i) {
        ISceneDefRefPtr entry = list->GetItems(TVariant(std::int32_t(i)));
        TCheckedScene scene{entry->GetName(), entry->GetFileName(), nullptr, nullptr, nullptr};
        scene.Raw = DataCheck::ReadFile(scene.File, "scene_def \"" + scene.Name + "\"");
        if (scene.Raw) {
            auto def = TAbstractObject::Create<TSceneDef>();
            auto factories = TAbstractObject::Create<TWidgetFactoryCollection>();
            if (LoadFromRoot(data, scene.File, [&] {
                    def->Load(scene.Raw);
                    factories->Load(scene.Raw->GetSingleElement("widgetfactories"));
                })) {
                def->SetName(scene.Name);
                scene.Def = def;
                scene.Factories = factories;
            } else {
                scene.Raw = nullptr;  // left out, with its line
            }
        }
        data.Scenes.push_back(std::move(scene));
    }
}

}  // namespace

const TCheckedScene* TDemoData::FindScene(const std::string& name) const
{
    for (const TCheckedScene& scene : Scenes)
        if (SameText(scene.Name, name))
            return &scene;
    return nullptr;
}

namespace DataCheck {

void RegisterClasses()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // Every class the program registers: the mini-games' rule asks whether a game's type is one.
    RegisterProgramClasses();
}

TDemoData LoadDemoData()
{
    TDemoData data;
    LoadScenes(data);

    const std::string categoriesFile(FS_CategoriesListFileName);
    auto categories = TAbstractObject::Create<TCategoryCollection>();
    if (const IHierStoragePtr root = DataCheck::ReadFile(categoriesFile))
        LoadFromRoot(data, categoriesFile, [&] { categories->Load(root); });
    data.Categories = categories;

    const std::string participantsFile(FS_ParticipantsListFileName);
    auto participants = TAbstractObject::Create<TParticipantCollection>();
    data.ParticipantsRaw = DataCheck::ReadFile(participantsFile);
    if (data.ParticipantsRaw)
        LoadFromRoot(data, participantsFile, [&] { participants->Load(data.ParticipantsRaw); });
    data.Participants = participants;

    const std::string storyFile(FS_DefaultScenarioFileName);
    auto story = TAbstractObject::Create<TUserGameData>();
    data.StoryRaw = DataCheck::ReadFile(storyFile);
    if (data.StoryRaw)
        LoadFromRoot(data, storyFile, [&] { story->LoadCasesFromStorage(data.StoryRaw, pm_Timed); });
    data.Story = story;

    data.Templates = TAbstractObject::Create<TWidgetFactoryCollection>();
    if (const IHierStoragePtr root = DataCheck::ReadFile(LevelTemplatesFile))
        LoadFromRoot(data, LevelTemplatesFile, [&] { data.Templates->Load(root); });

    std::vector<std::string> languageFiles{ML_DefaultResourceName};
    // The games read their language's texts as they load (the word search its words): the default
    // language's, as the program starts with.
    if (ML)
        ML->LoadStringsFromFile(ML_DefaultResourceName);
    ML_LoadLanguages();
    if (TLanguages* languages = ML_GetLanguages())
        for (int i = 0; i < languages->GetCount(); ++i)
        {
            // Named as a file of the application folder, like the others.
            std::string file = languages->GetItems(i)->FileName;
            const std::string folder = EngineRoutines::GetApplicationPath();
            if (file.rfind(folder, 0) == 0)
                file.erase(0, folder.size());
            languageFiles.push_back(file);
        }
    // A language file that cannot be had is its "files" line; the rules read the others.
    for (const std::string& file : languageFiles)
        if (DataCheck::ReadFile(file))
            data.LanguageFiles.push_back(file);
    return data;
}

void CollectLoadReports(const std::string& what, const std::function<void()>& load, std::vector<std::string>& reports)
{
    Diagnostics::TCapture capture;
    try {
        load();
    } catch (...) {
        Diagnostics::Error(what + " failed to load: " + Diagnostics::CurrentExceptionText());
    }
    reports.insert(reports.end(), capture.Lines().begin(), capture.Lines().end());
}

}  // namespace DataCheck
