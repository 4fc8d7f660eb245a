/*
 * Sets up the lab screen for tests, either inside a running game through AddLabScreen or on its
 * own in a TLabHarness with a recording engine and a fake game. Both ways create it by name from
 * the class registry, so its class has to be registered first, then load it from storage and
 * initialise it with the game, in that order. The harness then drives it frame by frame. A storage
 * that does not parse or an unregistered class becomes a test failure plus a null or false result,
 * on which the caller can stop.
 */
#include "tests/levelsupport/LabHarness.h"

#include "app/DemoClasses.h"
#include "effects/EffectClasses.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/storage/XMLStorage.h"
#include "framework/FrameworkClasses.h"
#include "framework/Game.h"
#include "level/LevelClasses.h"
#include "minigames/MiniGameClasses.h"
#include "tests/foundation/EnvVar.h"
#include "tests/widgetsupport/WidgetHarness.h"

std::string LabScreenFile()
{
    return std::string(VELMORA_SOURCE_DIR) + "/tests/levelsupport/GS_Lab.xml";
}

void RegisterLabClass()
{
    GeneralClasses::AddClass<TDemoLevelLab>("DemoLevelLab");
}

std::shared_ptr<TDemoLevelLab> AddLabScreen(const std::shared_ptr<TGame>& game)
{
    if (!game) {
        ADD_FAILURE() << "no running game to add the lab to";
        return nullptr;
    }
    // A lab already among the game's screens is handed back with its state, not loaded or
    // initialised again.
    if (const IGameScreenSlavePtr present = game->GameScreens()->GetItems(TVariant("GS_Lab")))
        return std::dynamic_pointer_cast<TDemoLevelLab>(present);
    RegisterLabClass();
    const IHierStoragePtr storage = XMLStorage::CreateStorageFromFile(LabScreenFile());
    auto lab = std::dynamic_pointer_cast<TDemoLevelLab>(GeneralClasses::CreateObjectByString("DemoLevelLab"));
    if (!storage || !lab) {
        ADD_FAILURE() << LabScreenFile() << (storage ? ": \"DemoLevelLab\" is not registered" : " does not parse");
        return nullptr;
    }
    lab->Load(storage);
    lab->Init(game->GetGame());
    game->GameScreens()->Add(lab);
    return lab;
}

TLabHarness::TLabHarness()
    // The screen file names the shared fade by its place in the application folder, which the
    // source tree's data folder mirrors.
    : m_data(std::make_unique<TEnvVar>("VELMORA2_DATA", VELMORA_SOURCE_DIR))
{
    // Registration has to precede Adopt, which creates the lab by its registered name.
    RegisterWidgetTestClasses();
    RegisterEffectClasses();
    RegisterFrameworkClasses();
    RegisterLevelClasses();
    RegisterDemoClasses();
    RegisterLabClass();
    // The games rooms' views hold mini-games.
    RegisterMiniGameClasses();
    Engine = std::make_shared<TRecordingEngine>();
    Game = TAbstractObject::Create<TFakeGame>();
    Game->SetEngine(Engine);
    // The pictures of the lab's button and of the amulet's doll place, so showing the lab reports nothing.
    for (const char* picture : {"img_menu_normal", "img_menu_selected", "img_menu_disabled", "img_diary_voodoo_doll"})
        Engine->AddResource(TestResources::Image(picture, TestResources::SolidSurface(220, 64, 0xFF806040)));
}

TLabHarness::~TLabHarness()
{
    // Done runs while the game and the engine still exist. After it the members go in the reverse
    // order of their making, and the environment variable's holder goes last.
    if (Lab)
        Lab->Done();
    Lab.reset();
    Game.reset();
    Engine.reset();
    UnregisterWidgetTestClasses();
    m_data.reset();
}

bool TLabHarness::LoadFile()
{
    const std::string path = LabScreenFile();
    return Adopt(XMLStorage::CreateStorageFromFile(path), path);
}

bool TLabHarness::LoadXml(const std::string& xml)
{
    return Adopt(XMLStorage::CreateStorageFromUTF8(xml), "the lab's XML");
}

bool TLabHarness::Adopt(const IHierStoragePtr& storage, const std::string& source)
{
    if (!storage) {
        ADD_FAILURE() << source << " does not parse";
        return false;
    }
    Lab = std::dynamic_pointer_cast<TDemoLevelLab>(GeneralClasses::CreateObjectByString("DemoLevelLab"));
    if (!Lab) {
        ADD_FAILURE() << "\"DemoLevelLab\" is not registered";
        return false;
    }
    Lab->Load(storage);
    Lab->Init(Game);
    // The window can be missing even when the XML parsed, so it is checked after Load and Init.
    // Lab stays set in that case, though the result is false.
    if (!Lab->GetWindowWidget()) {
        ADD_FAILURE() << source << " gives the lab no window";
        return false;
    }
    return true;
}

void TLabHarness::Show(const IParamCollectionPtr& params)
{
    Lab->Show(params);
    // At most 100 frames of 20 ms, two seconds of lab time, so a show effect that never ends fails
    // the expectation below instead of hanging the test.
    for (int i = 0; i < 100 && Lab->GetState() != gss_Normal; ++i)
        Frame();
    EXPECT_EQ(Lab->GetState(), gss_Normal) << "the lab's show effect did not end";
}

void TLabHarness::Frame(std::int32_t ms)
{
    Lab->Update(ms);
    Lab->AfterUpdate();
}

void TLabHarness::Frames(int count, std::int32_t ms)
{
    for (int i = 0; i < count; ++i)
        Frame(ms);
}

IGameManagersOwnerPtr TLabHarness::Owner() const
{
    return Lab ? Supports<IGameManagersOwner>(Lab->GetWindow()) : nullptr;
}

void TLabTest::SetUp()
{
    H = std::make_unique<TLabHarness>();
}

void TLabTest::TearDown()
{
    // The harness goes first, so the lab is shut down while the test's random source is still
    // installed.
    H.reset();
    SetGlobalRandom(nullptr);
}
