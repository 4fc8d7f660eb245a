// The demo's first high scores and level records, as the build stages them in the application
// folder, read with the title's keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PrefsFixture.h"
#include "app/DemoClasses.h"
#include "foundation/text/MultiLanguages.h"
#include "framework/GameDeclarations.h"
#include "framework/HighScores.h"
#include "framework/LevelRecords.h"
#include "effects/EffectClasses.h"
#include "engine/EngineClasses.h"
#include "engine/Surface.h"
#include "foundation/core/EngineConstants.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/storage/XMLStorage.h"
#include "framework/FrameworkClasses.h"
#include "framework/Game.h"
#include "framework/GameScreen.h"
#include "functions/FunctionClasses.h"
#include "tests/widgetsupport/FakeGame.h"
#include "engine/InputCodes.h"
#include "tests/widgetsupport/RecordingEngine.h"
#include "tools/imagefile/ImageFile.h"
#include "widgets/WidgetClasses.h"

namespace {

class DemoData : public PrefsFixture {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(VELMORA_TEST_APP_DIR "/highscores.dat"))
            GTEST_SKIP() << "no demo data staged in " VELMORA_TEST_APP_DIR;
        PrefsFixture::SetUp();
        UseKeys(TKeys::Demo);
        m_savedDefault = ML_DefaultResourceName;
        ML_DefaultResourceName = VELMORA_TEST_APP_DIR "/lang/default.lng";
        ML_Initialize();
        ASSERT_TRUE(ML_SetLanguage(""));
    }
    void TearDown() override
    {
        if (!m_engine)
            return;
        ML_Finalize();
        ML_DefaultResourceName = m_savedDefault;
        PrefsFixture::TearDown();
    }
    TEnvVar m_stagedData{"VELMORA2_DATA", VELMORA_TEST_APP_DIR};
    std::string m_savedDefault;
};

TEST_F(DemoData, HighScoresHoldFixedEntriesOfBothTables)
{
    auto scores = TAbstractObject::Create<THighScores>(
        "\\record_table={name=0\\max_records=10\\record_structure={param=Score\\param=Player\\param=Level\\param=Const}}"
        "\\record_table={name=1\\max_records=10\\record_structure={param=Score\\param=Player\\param=Level\\param=Const}}");
    scores->LoadHighScores(m_engine, false);
    for (const char* name : {"0", "1"}) {
        SCOPED_TRACE(name);
        IRecordTablePtr table = scores->GetRecordTables()->GetItems(TVariant(name));
        ASSERT_GE(table->GetRecords()->GetCount(), 2);
        int previous = 1 << 30;
        for (int i = 0; i < table->GetRecords()->GetCount(); ++i) {
            IRecordPtr record = table->GetRecords()->GetItems(TVariant(static_cast<std::int32_t>(i)));
            EXPECT_EQ(VarToStr(record->GetParams()->GetParamValue("Const", TVariant())), "yes");
            EXPECT_GT(record->GetScore(), 0);
            EXPECT_LE(record->GetScore(), previous);
            previous = record->GetScore();
        }
        // The house player's name comes from the language file.
        IRecordPtr best = table->GetRecords()->GetItems(TVariant(static_cast<std::int32_t>(0)));
        EXPECT_EQ(VarToStr(best->GetParams()->GetParamValue("Player", TVariant())), "Madame Orla");
    }
}

TEST_F(DemoData, LevelRecordsHoldBothTables)
{
    auto records = TAbstractObject::Create<TLevelRecords>("\\level_record_table={name=0}\\level_record_table={name=1}");
    records->LoadLevelRecords(m_engine);
    ILevelRecordPtr first = records->GetLevelRecordTables()->GetItems(TVariant("0"))->GetLevelRecords(1);
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->GetIntValue("Score", -1, false), 0);
    EXPECT_FALSE(first->GetStringValue("Scorename", "", false).empty());
    EXPECT_NE(records->GetLevelRecordTables()->GetItems(TVariant("1"))->GetLevelRecords(1), nullptr);
}

// Data files name their paths from the application folder, which the game's start-up makes
// current: the same for the scope.
class TInAppFolder {
public:
    TInAppFolder() : m_back(std::filesystem::current_path()) { std::filesystem::current_path(VELMORA_TEST_APP_DIR); }
    ~TInAppFolder() { std::filesystem::current_path(m_back); }

private:
    std::filesystem::path m_back;
};

// The surface at half size (every second pixel) as an RGB PNG in the folder the test runs in
// (the build folder): small enough to write quickly, enough to look at.
void WritePng(const ISurfacePtr& surface, const std::string& path)
{
    ImageFile::TPixels pixels;
    pixels.Width = surface->GetWidth() / 2;
    pixels.Height = surface->GetHeight() / 2;
    pixels.Channels = 3;
    pixels.Data.resize(static_cast<std::size_t>(pixels.Width) * pixels.Height * 3);
    unsigned char* out = pixels.Data.data();
    for (std::int32_t y = 0; y < pixels.Height; ++y) {
        const TRGBQuad* line = surface->ScanLine(y * 2);
        for (std::int32_t x = 0; x < pixels.Width; ++x, out += 3) {
            const TRGBQuad p = line[x * 2];
            out[0] = p.rgbRed;
            out[1] = p.rgbGreen;
            out[2] = p.rgbBlue;
        }
    }
    std::ofstream(path, std::ios::binary) << ImageFile::EncodePng(pixels);
}

TEST_F(DemoData, MainScreenFadesInOverTheGardenAndSettles)
{
    if (!std::filesystem::exists(VELMORA_TEST_APP_DIR "/data/widgets/fade.xml"))
        GTEST_SKIP() << "no shared fade staged";
    RegisterEngineClasses();
    RegisterFunctionClasses();
    RegisterWidgetClasses();
    RegisterEffectClasses();
    RegisterFrameworkClasses();
    const std::string outFolder = std::filesystem::current_path().string();
    TInAppFolder inAppFolder;
    m_engine->LoadResources("data\\ini\\resources.ini", "demo", lm_Synchronous);
    IHierStoragePtr root = XMLStorage::CreateStorageFromUTF8(m_engine->LoadCryptFile(INI_FileName, INI_EncryptionKey));
    ASSERT_TRUE(root);
    IHierStoragePtr screens = root->GetSingleElement("gamescreens");
    ASSERT_TRUE(screens);
    IHierStoragePtr element;
    for (int i = 0; i < screens->GetElementCount("gamescreen"); ++i)
        if (EngineGeneralClasses::GetStrAttr(screens->GetElement("gamescreen", i), "name", "") == "GS_Main")
            element = screens->GetElement("gamescreen", i);
    ASSERT_TRUE(element);
    Diagnostics::TCapture capture;
    auto screen = std::dynamic_pointer_cast<TGameScreen>(EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(element));
    ASSERT_TRUE(screen);
    auto game = TAbstractObject::Create<TFakeGame>();
    game->SetEngine(m_engine);
    screen->Init(game);
    screen->Show(nullptr);
    EXPECT_EQ(screen->GetState(), gss_Showing) << "shown through the shared fade";

    auto surface = std::make_shared<TSurface>();
    surface->SetSize(1024, 768);
    auto frame = [&] {
        screen->Update(50);
        screen->AfterUpdate();
        for (std::int32_t y = 0; y < 768; ++y)
            std::fill(surface->ScanLine(y), surface->ScanLine(y) + 1024, TRGBQuad{0, 0, 0, 255});
        screen->Draw(surface, 0, 0);
    };
    frame();
    frame();
    frame();
    const TRGBQuad mid = surface->GetPixel(40, 700);
    WritePng(surface, outFolder + "/demo_main_mid_fade.png");
    for (int i = 0; i < 40 && screen->GetState() == gss_Showing; ++i)
        frame();
    EXPECT_EQ(screen->GetState(), gss_Normal);
    frame();
    const TRGBQuad settled = surface->GetPixel(40, 700);
    WritePng(surface, outFolder + "/demo_main_settled.png");
    screen->Done();
    m_engine->FreeResources("");

    EXPECT_GT(settled.rgbRed + settled.rgbGreen + settled.rgbBlue, 60) << "the garden is drawn";
    EXPECT_LT(mid.rgbRed + mid.rgbGreen + mid.rgbBlue, settled.rgbRed + settled.rgbGreen + settled.rgbBlue)
        << "half faded in";
    EXPECT_GT(mid.rgbRed + mid.rgbGreen + mid.rgbBlue, 0) << "half faded in";
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

TEST_F(DemoData, TheGameFileStartsTheGameObjectUpToItsMainScreen)
{
    RegisterEngineClasses();
    RegisterFunctionClasses();
    RegisterWidgetClasses();
    RegisterEffectClasses();
    RegisterFrameworkClasses();
    RegisterGameClass();
    RegisterDemoClasses();
    GameDeclarations().GameUsersParams = ";FullScreenMode;WideScreenMode;MusicVolume;SoundVolume;";
    TInAppFolder inAppFolder;
    IHierStoragePtr root = XMLStorage::CreateStorageFromUTF8(m_engine->LoadCryptFile(INI_FileName, INI_EncryptionKey));
    ASSERT_TRUE(root);
    Diagnostics::TCapture capture;
    auto game = std::dynamic_pointer_cast<TGame>(EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(root));
    ASSERT_TRUE(game);
    auto engine = std::make_shared<TRecordingEngine>();
    engine->PrefsPath = m_engine->GetPreferencePath();
    engine->AppPath = m_dir.File("app/");  // no first scores: the recording engine deciphers nothing
    for (const char* name : {"FullScreenMode", "WideScreenMode", "ShowHints"})
        engine->SetParam(name, TVariant("no"));
    engine->SetParam("MusicVolume", TVariant(std::int32_t{100}));
    engine->RefuseUnknownParams = true;
    // The gallery screen reads its widget file through the engine.
    engine->CryptFiles["data\\ini\\gallery.ini"] = {INI_EncryptionKey,
                                                      m_engine->LoadCryptFile("data\\ini\\gallery.ini", INI_EncryptionKey)};
    game->Init(engine);
    EXPECT_EQ(engine->Log, (std::vector<std::string>{"HideCursor", "LoadResources data\\ini\\splash.ini splash synch",
                                                     "LoadResources data\\ini\\splash2.ini splash2 synch"}));
    EXPECT_EQ(VarToStr(engine->GetParam("MusicVolume")), "60");
    EXPECT_EQ(VarToStr(engine->GetParam("ShowHints")), "yes");
    EXPECT_EQ(game->GetCursors()->GetCurrentCursor()->GetName(), "arrow");
    EXPECT_NE(game->GetBorderScreen(), nullptr);
    EXPECT_EQ(game->GetTopGSName(), "GS_SplashLogos");
    engine->Log.clear();
    // The logos, then the main resources behind the splash, which frees its pictures as it closes.
    for (int i = 0; i < 300 && game->GetTopGSName() != "GS_Main"; ++i) {
        game->Update(20);
        game->AfterUpdate();
    }
    std::vector<std::string> resourceCalls;
    for (const std::string& line : engine->Log)
        if (line.rfind("LoadResources", 0) == 0 || line.rfind("FreeResources", 0) == 0)
            resourceCalls.push_back(line);
    EXPECT_EQ(resourceCalls, (std::vector<std::string>{"LoadResources data\\ini\\resources.ini demo asynch",
                                                     "LoadResources data\\ini\\ambience.ini ambience asynch",
                                                     "FreeResources splash", "FreeResources splash2"}));
    EXPECT_EQ(game->GetTopGSName(), "GS_Main");
    EXPECT_FALSE(game->GetLoading());
    EXPECT_TRUE(game->ProcessCloseQuery()) << "no quit screen: the window closes";
    game->Done();
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

TEST_F(DemoData, MainScreenIntroSlidesTheTitleInAndChimesAfterAClick)
{
    if (!std::filesystem::exists(VELMORA_TEST_APP_DIR "/data/widgets/fade.xml"))
        GTEST_SKIP() << "no shared fade staged";
    RegisterEngineClasses();
    RegisterFunctionClasses();
    RegisterWidgetClasses();
    RegisterEffectClasses();
    RegisterFrameworkClasses();
    struct TInFolder {
        std::string back;
        ~TInFolder() { (void)::chdir(back.c_str()); }
    } inAppFolder{std::filesystem::current_path().string()};
    ASSERT_EQ(::chdir(VELMORA_TEST_APP_DIR), 0);
    IHierStoragePtr root = XMLStorage::CreateStorageFromUTF8(m_engine->LoadCryptFile(INI_FileName, INI_EncryptionKey));
    ASSERT_TRUE(root);
    IHierStoragePtr screens = root->GetSingleElement("gamescreens");
    ASSERT_TRUE(screens);
    IHierStoragePtr element;
    for (int i = 0; i < screens->GetElementCount("gamescreen"); ++i)
        if (EngineGeneralClasses::GetStrAttr(screens->GetElement("gamescreen", i), "name", "") == "GS_Main")
            element = screens->GetElement("gamescreen", i);
    ASSERT_TRUE(element);
    // The screen runs on the recording engine, which keeps the log of the sounds played.
    auto engine = std::make_shared<TRecordingEngine>();
    auto screen = std::dynamic_pointer_cast<TGameScreen>(EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(element));
    ASSERT_TRUE(screen);
    auto game = TAbstractObject::Create<TFakeGame>();
    game->SetEngine(engine);
    screen->Init(game);
    screen->Show(nullptr);
    const IWidgetPtr title = screen->GetWindowWidget()->GetWidget("title");
    const IWidgetPtr hint = screen->GetWindowWidget()->GetWidget("hint");
    ASSERT_TRUE(title && hint);
    for (int i = 0; i < 100 && !hint->GetVisible(); ++i) {
        screen->Update(50);
        screen->AfterUpdate();
    }
    EXPECT_EQ(title->GetAnchorTop(), 64.0) << "slid in";
    EXPECT_EQ(title->GetTransparentLevel(), 255) << "faded up";
    EXPECT_TRUE(hint->GetVisible());
    screen->Update(50);
    EXPECT_TRUE(engine->PlayedSounds.empty()) << "the hint waits for a click";
    // On the garden, away from the buttons.
    screen->ProcessMouse(MM_LeftDown, TPoint{100, 400}, MB_Left);
    screen->ProcessMouse(MM_LeftUp, TPoint{100, 400}, MB_None);
    ASSERT_EQ(engine->PlayedSounds.size(), 1u);
    EXPECT_EQ(engine->PlayedSounds[0].Name, "intro_chime");
    EXPECT_FALSE(hint->GetVisible());
    screen->Done();
}

}  // namespace
