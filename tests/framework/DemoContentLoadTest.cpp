// The staged game content read by the title's own loaders, as the lab and the levels read it: the
// scene list, the categories, the participants, every scene definition and the story load without
// a single warning, and hold what the levels rely on.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/EngineClasses.h"
#include "engine/ResourceInterfaces.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/storage/XMLStorage.h"
#include "functions/FunctionClasses.h"
#include "model/Categories.h"
#include "model/Declarations.h"
#include "model/Participants.h"
#include "model/SceneDefs.h"
#include "model/DataFiles.h"
#include "model/UserGameData.h"
#include "tests/foundation/EnvVar.h"
#include "widgets/WidgetClasses.h"

namespace {

const std::string LoadedApp = VELMORA_TEST_APP_DIR;

class DemoContentLoad : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(LoadedApp + "/data/ini/scenes.ini"))
            GTEST_SKIP() << "no game content staged in " << LoadedApp;
        XMLStorage::Initialize();
        // The scenes' own widget factories are read by their registered kind; the registry is
        // the process's, so a second case of the same run finds them there.
        if (!GeneralClasses::GetAbstractClass("ImageResource"))
            RegisterEngineClasses();
        if (!GeneralClasses::GetAbstractClass("function_complex"))
            RegisterFunctionClasses();
        if (!GeneralClasses::GetAbstractClass("WidgetFactory"))
            RegisterWidgetClasses();
        // The loaders read the program's "\" names from the current folder, the application
        // folder in the game.
        m_back = std::filesystem::current_path();
        std::filesystem::current_path(LoadedApp);
    }
    void TearDown() override
    {
        if (!m_back.empty())
            std::filesystem::current_path(m_back);
    }

    TEnvVar m_data{"VELMORA2_DATA", LoadedApp};
    std::filesystem::path m_back;
};

TEST_F(DemoContentLoad, TheListsAndEverySceneDefinitionLoadWithoutAWarning)
{
    Diagnostics::TCapture capture;
    auto scenes = TAbstractObject::Create<TSceneDefRefCollection>();
    scenes->LoadSceneDefRefs();
    auto categories = TAbstractObject::Create<TCategoryCollection>();
    categories->LoadCategories();
    auto participants = TAbstractObject::Create<TParticipantCollection>();
    ASSERT_TRUE(DataFiles::LoadFromFile(*participants, std::string(FS_ParticipantsListFileName)));
    EXPECT_EQ(scenes->GetCount(), 17);
    EXPECT_EQ(categories->GetCount(), 6);
    EXPECT_EQ(participants->GetCount(), 5);

    for (int i = 0; i < scenes->GetCount(); ++i) {
        const ISceneDefRefPtr ref = scenes->GetItems(TVariant(std::int32_t(i)));
        ASSERT_TRUE(ref);
        SCOPED_TRACE(ref->GetName());
        const ISceneDefPtr scene = ref->GetSceneDef();
        ASSERT_TRUE(scene);
        const ISceneObjectDefCollectionPtr objects = scene->GetSceneObjectDefs();
        ASSERT_TRUE(objects);
        EXPECT_GT(objects->GetCount(), 0);
        for (int j = 0; j < objects->GetCount(); ++j) {
            const ISceneObjectDefPtr object = objects->GetItems(TVariant(std::int32_t(j)));
            EXPECT_GT(object->GetLocations()->GetCount(), 0) << object->GetName();
        }
        const std::shared_ptr<IResourceDefCollection> resources = scene->GetResourceDefs();
        ASSERT_TRUE(resources);
        EXPECT_EQ(resources->GetResourceGroupName(), "scene");
        EXPECT_TRUE(resources->GetItems(TVariant("img_SceneBackground"))) << "the background's name";
    }
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

TEST_F(DemoContentLoad, TheStoryLoadsIntoARecordWithATaskOfEveryType)
{
    Diagnostics::TCapture capture;
    const IHierStoragePtr root = DataFiles::ReadDataFile(std::string(FS_DefaultScenarioFileName));
    ASSERT_TRUE(root);
    auto record = TAbstractObject::Create<TUserGameData>();
    record->LoadCasesFromStorage(root, pm_Timed);
    std::set<int> types;
    const IUGDCaseCollectionPtr cases = record->GetCases();
    ASSERT_GT(cases->GetCount(), 0);
    for (int c = 0; c < cases->GetCount(); ++c) {
        const IUGDStageCollectionPtr stages = cases->GetItems(TVariant(std::int32_t(c)))->GetStages();
        for (int s = 0; s < stages->GetCount(); ++s) {
            const IUGDTaskCollectionPtr tasks = stages->GetItems(TVariant(std::int32_t(s)))->GetTasks();
            for (int t = 0; t < tasks->GetCount(); ++t)
                types.insert(static_cast<int>(tasks->GetItems(TVariant(std::int32_t(t)))->GetTaskType()));
        }
    }
    EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
