#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/DemoClasses.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/files/ResourceReader.h"
#include "foundation/text/MultiLanguages.h"
#include "model/Categories.h"
#include "model/DataFiles.h"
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

    bool Any() const { return !m_lines.empty(); }
    void Add(std::string line) { m_lines.push_back(std::move(line)); }

private:
    TDemoData& m_data;
    std::string m_file;
    Diagnostics::TSink m_previous;
    std::vector<std::string> m_lines;
};

// A missing file is a violation; the loaders pass over one silently.
bool FilePresent(TDemoData& data, const std::string& file, const std::string& element)
{
    if (ResourceReader::GetStreamForFile(file))
        return true;
    data.LoadReports.push_back({"files", file, element, "the file is missing"});
    return false;
}

void LoadScenes(TDemoData& data)
{
    const std::string listFile(FS_SceneDefListFileName);
    if (!FilePresent(data, listFile, ""))
        return;
    auto list = TAbstractObject::Create<TSceneDefRefCollection>();
    {
        TLoadReports reports(data, listFile);
        list->LoadSceneDefRefs(listFile);
    }
    for (int i = 0; i < list->GetCount(); ++i) {
        ISceneDefRefPtr entry = list->GetItems(TVariant(std::int32_t(i)));
        TCheckedScene scene{entry->GetName(), entry->GetFileName(), nullptr, nullptr, nullptr};
        if (FilePresent(data, scene.File, "scene_def \"" + scene.Name + "\"")) {
            TLoadReports reports(data, scene.File);
            // A file that does not parse is reported once, by this read; the definition is not loaded.
            scene.Raw = DataFiles::ReadDataFile(scene.File);
            try {
                if (scene.Raw) {
                    scene.Def = entry->GetSceneDef();
                    scene.Factories = TAbstractObject::Create<TWidgetFactoryCollection>();
                    scene.Factories->Load(scene.Raw->GetSingleElement("widgetfactories"));
                }
            } catch (...) {
                // A file the definition names (a mini-game's) that does not parse: the scene is left
                // out, with one line (the definition's load may have said it already).
                if (!reports.Any())
                    reports.Add(Diagnostics::CurrentExceptionText());
                scene.Raw = nullptr;
                scene.Def = nullptr;
                scene.Factories = nullptr;
            }
        }
        data.Scenes.push_back(std::move(scene));
    }
}

// The story and the participants: the file's root, then the real collections loaded from it.
IHierStoragePtr ReadStoryList(TDemoData& data, const std::string& file)
{
    if (!FilePresent(data, file, ""))
        return nullptr;
    TLoadReports reports(data, file);
    return DataFiles::ReadDataFile(file);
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
    if (FilePresent(data, categoriesFile, "")) {
        TLoadReports reports(data, categoriesFile);
        categories->LoadCategories(categoriesFile);
    }
    data.Categories = categories;

    const std::string participantsFile(FS_ParticipantsListFileName);
    auto participants = TAbstractObject::Create<TParticipantCollection>();
    data.ParticipantsRaw = ReadStoryList(data, participantsFile);
    if (data.ParticipantsRaw) {
        TLoadReports reports(data, participantsFile);
        TLoadSourceScope source(participantsFile);
        participants->Load(data.ParticipantsRaw);
    }
    data.Participants = participants;

    const std::string storyFile(FS_DefaultScenarioFileName);
    auto story = TAbstractObject::Create<TUserGameData>();
    data.StoryRaw = ReadStoryList(data, storyFile);
    if (data.StoryRaw) {
        TLoadReports reports(data, storyFile);
        TLoadSourceScope source(storyFile);
        story->LoadCasesFromStorage(data.StoryRaw, pm_Timed);
    }
    data.Story = story;

    data.Templates = TAbstractObject::Create<TWidgetFactoryCollection>();
    if (FilePresent(data, LevelTemplatesFile, "")) {
        TLoadReports reports(data, LevelTemplatesFile);
        if (IHierStoragePtr root = DataFiles::ReadDataFile(LevelTemplatesFile))
            data.Templates->Load(root);
    }

    data.LanguageFiles.push_back(ML_DefaultResourceName);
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
            data.LanguageFiles.push_back(file);
        }
    return data;
}

}  // namespace DataCheck
