// The demo's first high scores and level records, as the build stages them in the application
// folder, read with the title's keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PrefsFixture.h"
#include "app/DemoClasses.h"
#include "app/TitleConstants.h"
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
#include "framework/GameScreenNewUser.h"
#include "diary/DiaryClasses.h"
#include "framework/GameScreenUserProfiles.h"
#include "framework/UserProfile.h"
#include "functions/FunctionClasses.h"
#include "tests/widgetsupport/FakeGame.h"
#include "engine/InputCodes.h"
#include "tests/widgetsupport/RecordingEngine.h"
#include "tools/imagefile/ImageFile.h"
#include "widgets/controls/ListBoxControl.h"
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
    // The staged game file's main screen element, read in the application folder; nullptr when missing.
    IHierStoragePtr MainScreenElement()
    {
        const IHierStoragePtr root =
            XMLStorage::CreateStorageFromUTF8(m_engine->LoadCryptFile(INI_FileName, INI_EncryptionKey));
        const IHierStoragePtr screens = root ? root->GetSingleElement("gamescreens") : nullptr;
        for (int i = 0; screens && i < screens->GetElementCount("gamescreen"); ++i)
            if (EngineGeneralClasses::GetStrAttr(screens->GetElement("gamescreen", i), "name", "") == "GS_Main")
                return screens->GetElement("gamescreen", i);
        return nullptr;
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
        const TRGBQuad* line = surface->ConstScanLine(y * 2);
        for (std::int32_t x = 0; x < pixels.Width; ++x, out += 3) {
            const TRGBQuad p = line[x * 2];
            out[0] = p.rgbRed;
            out[1] = p.rgbGreen;
            out[2] = p.rgbBlue;
        }
    }
    std::ofstream(path, std::ios::binary) << ImageFile::EncodePng(pixels);
}

// The main screen stands at once when shown (a dialog it opens as its show begins covers a drawn
// garden); only its hide fades.
TEST_F(DemoData, MainScreenStandsAtOnceOverTheGarden)
{
    if (!std::filesystem::exists(VELMORA_TEST_APP_DIR "/data/widgets/fade_out.xml"))
        GTEST_SKIP() << "no shared fade staged";
    RegisterEngineClasses();
    RegisterFunctionClasses();
    RegisterWidgetClasses();
    RegisterEffectClasses();
    RegisterFrameworkClasses();
    RegisterDiaryClasses();
    const std::string outFolder = std::filesystem::current_path().string();
    TInAppFolder inAppFolder;
    m_engine->LoadResources("data\\ini\\resources.ini", "demo", lm_Synchronous);
    const IHierStoragePtr element = MainScreenElement();
    ASSERT_TRUE(element);
    Diagnostics::TCapture capture;
    auto screen = std::dynamic_pointer_cast<TGameScreen>(EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(element));
    ASSERT_TRUE(screen);
    auto game = TAbstractObject::Create<TFakeGame>();
    game->SetEngine(m_engine);
    screen->Init(game);
    screen->Show(nullptr);
    EXPECT_EQ(screen->GetState(), gss_Normal) << "no fade-in";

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
    const TRGBQuad first = surface->GetPixel(40, 700);
    WritePng(surface, outFolder + "/demo_main_first_frame.png");
    for (int i = 0; i < 10; ++i)
        frame();
    const TRGBQuad settled = surface->GetPixel(40, 700);
    WritePng(surface, outFolder + "/demo_main_settled.png");
    screen->Done();
    m_engine->FreeResources("");

    EXPECT_GT(settled.rgbRed + settled.rgbGreen + settled.rgbBlue, 60) << "the garden is drawn";
    EXPECT_EQ(first.rgbRed + first.rgbGreen + first.rgbBlue, settled.rgbRed + settled.rgbGreen + settled.rgbBlue)
        << "the first frame draws the garden whole";
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// The classes and framework declarations the demo program starts with.
void RegisterAsTheDemo()
{
    RegisterProgramClasses();
    ApplyTitleDeclarations();
}

// The recording engine over the staged application folder: files are read and deciphered, and
// resources loaded at once, by a real engine, so the game sees the demo's pictures and font.
class TStagedEngine : public TRecordingEngine {
public:
    explicit TStagedEngine(std::shared_ptr<IEngine> real) : m_real(std::move(real)) {}
    std::string LoadCryptFile(const std::string& fileName, const std::string& key) override
    {
        return m_real->LoadCryptFile(fileName, key);
    }
    void LoadResources(const std::string& fileName, const std::string& group, TLoadMode mode) override
    {
        TRecordingEngine::LoadResources(fileName, group, mode);
        // At once: the real engine would run the game's frames while it loads.
        m_real->LoadResources(fileName, group, lm_Synchronous);
    }
    void LoadResourcesFromStorage(const IHierStoragePtr& storage, const std::string& group, TLoadMode mode) override
    {
        TRecordingEngine::LoadResourcesFromStorage(storage, group, mode);
        m_real->LoadResourcesFromStorage(storage, group, mode);
    }
    std::shared_ptr<IResource> GetResource(const std::string& name) override
    {
        std::shared_ptr<IResource> resource = m_real->GetResource(name);
        return resource ? resource : TRecordingEngine::GetResource(name);
    }
    // Changes when either engine's resources change.
    std::uint64_t GetResourceGeneration() override
    {
        return m_real->GetResourceGeneration() + TRecordingEngine::GetResourceGeneration();
    }

private:
    std::shared_ptr<IEngine> m_real;
};

TEST_F(DemoData, TheGameFileStartsTheGameObjectUpToItsMainScreen)
{
    RegisterAsTheDemo();
    TInAppFolder inAppFolder;
    IHierStoragePtr root = XMLStorage::CreateStorageFromUTF8(m_engine->LoadCryptFile(INI_FileName, INI_EncryptionKey));
    ASSERT_TRUE(root);
    Diagnostics::TCapture capture;
    auto game = std::dynamic_pointer_cast<TGame>(EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(root));
    ASSERT_TRUE(game);
    auto engine = std::make_shared<TStagedEngine>(m_engine);
    engine->PrefsPath = m_engine->GetPreferencePath();
    engine->AppPath = m_dir.File("app/");  // no first scores
    for (const char* name : {"FullScreenMode", "WideScreenMode", "ShowHints"})
        engine->SetParam(name, TVariant("no"));
    engine->SetParam("MusicVolume", TVariant(std::int32_t{100}));
    engine->RefuseUnknownParams = true;
    // A player, so the main screen asks for none.
    ASSERT_TRUE(WriteProfileNames(engine, {"Tess*"}));
    game->Init(engine);
    // The system cursor goes with the cursors, before the synchronous resources load.
    EXPECT_EQ(engine->Log, (std::vector<std::string>{"HideCursor",
                                                     "LoadResources data\\ini\\splash.ini splash synch",
                                                     "LoadResources data\\ini\\splash2.ini splash2 synch",
                                                     "LoadResources data\\ini\\cursors.ini cursors synch",
                                                     "LoadResourcesFromStorage resources edition synch"}));
    EXPECT_EQ(VarToStr(engine->GetParam("MusicVolume")), "60");
    EXPECT_EQ(VarToStr(engine->GetParam("ShowHints")), "yes");
    // The logos' own cursor, which draws nothing, kept by the border screen shown after them.
    EXPECT_EQ(game->GetCursors()->GetCurrentCursor()->GetName(), "none");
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
                                                     "LoadResources data\\ini\\diary.ini diary asynch",
                                                     "LoadResources data\\ini\\diary_participants.ini participants asynch",
                                                     "LoadResources data\\ini\\diary_comics.ini comics asynch",
                                                     "LoadResources data\\ini\\diary_sound.ini sound asynch",
                                                     "FreeResources splash", "FreeResources splash2"}));
    EXPECT_EQ(game->GetTopGSName(), "GS_Main");
    EXPECT_FALSE(game->GetLoading());
    EXPECT_FALSE(game->ProcessCloseQuery()) << "the quit screen asks first";
    game->Done();
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// A copy of the staged application folder with one screen file damaged (cut short, missing, empty or
// in UTF-16): the file is named with its cause in one line, the game starts without that screen, and
// showing it is refused with a warning.
TEST_F(DemoData, ADamagedOrMissingScreenFileIsNamedAndItsScreenRefusedWithoutStoppingTheStart)
{
    namespace fs = std::filesystem;
    RegisterAsTheDemo();
    const std::string copy = m_dir.File("damaged");
    fs::copy(VELMORA_TEST_APP_DIR, copy, fs::copy_options::recursive);
    TEnvVar data("VELMORA2_DATA", copy);
    // Back to the test's folder, with no damaged file cached, whatever happens.
    struct TBack {
        fs::path folder = fs::current_path();
        ~TBack()
        {
            fs::current_path(folder);
            XMLStorage::ClearOutStorageCache();
        }
    } back;
    fs::current_path(copy);
    struct TCase {
        const char* screen;
        bool missing;
        std::size_t keep;  // bytes kept of the file
        const char* cause;
        bool wide = false;  // written again as UTF-16
    };
    for (const TCase& c : {TCase{"GS_Options", false, 300, ".xml\": "},
                           TCase{"GS_Options", true, 0, ".xml\" is missing"},
                           TCase{"GS_Main", false, 0, ".xml\" is empty"},
                           TCase{"GS_Options", false, 0, ".xml\": UTF-16 text is not read", true}}) {
        SCOPED_TRACE(std::string(c.screen) + " " + c.cause);
        const std::string file = "data/screens/" + std::string(c.screen) + ".xml";
        fs::copy(VELMORA_TEST_APP_DIR "/data/screens", "data/screens",
                 fs::copy_options::overwrite_existing | fs::copy_options::recursive);
        if (c.missing)
            fs::remove(file);
        else if (c.wide)
            std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string("\xFF\xFE<\0g\0/\0>\0", 10);
        else
            fs::resize_file(file, c.keep);
        XMLStorage::ClearOutStorageCache();
        Diagnostics::TCapture capture;
        IHierStoragePtr root =
            XMLStorage::CreateStorageFromUTF8(m_engine->LoadCryptFile(INI_FileName, INI_EncryptionKey));
        auto game =
            std::dynamic_pointer_cast<TGame>(EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(root));
        ASSERT_TRUE(game);
        const std::string line = capture.Text().substr(0, capture.Text().find('\n'));
        EXPECT_EQ(capture.Count(), 1) << capture.Text();
        const std::string start = "screen '" + std::string(c.screen) + "' cannot be built: file \"" + copy + "/" + file;
        EXPECT_EQ(line.rfind(start, 0), 0u) << line;
        EXPECT_NE(line.find(c.cause), std::string::npos) << line;
        EXPECT_FALSE(game->GameScreens()->GetItems(TVariant(c.screen)));
        EXPECT_TRUE(game->GameScreens()->GetItems(TVariant("GS_Quit"))) << "the other screens are built";

        auto engine = std::make_shared<TStagedEngine>(m_engine);
        engine->PrefsPath = m_engine->GetPreferencePath();
        game->Init(engine);
        for (int i = 0; i < 100; ++i) {
            game->Update(100);
            game->AfterUpdate();
        }
        const int before = capture.Count();
        EXPECT_FALSE(game->Show(c.screen, nullptr));
        EXPECT_EQ(capture.Count(), before + 1);
        EXPECT_TRUE(capture.Contains("screen '" + std::string(c.screen) + "' is not shown")) << capture.Text();
        game->Done();
    }
}

TEST_F(DemoData, MainScreenIntroSlidesTheTitleInAndChimesWithoutWaitingForAClick)
{
    if (!std::filesystem::exists(VELMORA_TEST_APP_DIR "/data/widgets/fade.xml"))
        GTEST_SKIP() << "no shared fade staged";
    RegisterEngineClasses();
    RegisterFunctionClasses();
    RegisterWidgetClasses();
    RegisterEffectClasses();
    RegisterFrameworkClasses();
    RegisterDiaryClasses();
    TInAppFolder inAppFolder;
    const IHierStoragePtr element = MainScreenElement();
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
    ASSERT_TRUE(title);
    // The menu works at once: no line asks for a click.
    EXPECT_FALSE(screen->GetWindowWidget()->GetWidget("hint"));
    for (int i = 0; i < 100 && engine->PlayedSounds.empty(); ++i) {
        screen->Update(50);
        screen->AfterUpdate();
    }
    EXPECT_EQ(title->GetAnchorTop(), 64.0) << "slid in";
    EXPECT_EQ(title->GetTransparentLevel(), 255) << "faded up";
    ASSERT_EQ(engine->PlayedSounds.size(), 1u);
    EXPECT_EQ(engine->PlayedSounds[0].Name, "intro_chime");
    screen->Done();
}


// --- The staged game run headless ----------------------------------------------------------

// The staged game file started on the staged engine, its splash and fades run through; input
// goes through the game as the engine hands it over.
class DemoGame : public DemoData {
protected:
    void SetUp() override
    {
        DemoData::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!std::filesystem::exists(VELMORA_TEST_APP_DIR "/data/screens/GS_Quit.xml"))
            GTEST_SKIP() << "no screens staged";
        RegisterAsTheDemo();
        m_inAppFolder = std::make_unique<TInAppFolder>();
        Engine = std::make_shared<TStagedEngine>(m_engine);
        Engine->PrefsPath = m_engine->GetPreferencePath();
        Engine->AppPath = m_dir.File("app/");  // no first scores
    }
    void TearDown() override
    {
        if (Game)
            Game->Done();
        Game.reset();
        Engine.reset();
        m_inAppFolder.reset();
        DemoData::TearDown();
    }
    // Starts the game from the staged game file and settles on its main screen; a folder without
    // players first gets one, so the main screen does not ask for a new player.
    void Start()
    {
        if (!std::filesystem::exists(Engine->PrefsPath + "users.dat")) {
            ASSERT_TRUE(WriteProfileNames(Engine, {"Tess*"}));
        }
        IHierStoragePtr root =
            XMLStorage::CreateStorageFromUTF8(m_engine->LoadCryptFile(INI_FileName, INI_EncryptionKey));
        ASSERT_TRUE(root);
        Game = std::dynamic_pointer_cast<TGame>(EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(root));
        ASSERT_TRUE(Game);
        Game->Init(Engine);
        // Through the logos and the splash.
        for (int i = 0; i < 100 && Stack() != "GS_Main"; ++i) {
            Game->Update(100);
            Game->AfterUpdate();
        }
        Settle();
        ASSERT_EQ(Stack(), "GS_Main");
    }
    // Frames until every fade has ended and the click guard is past.
    void Settle()
    {
        for (int i = 0; i < 10; ++i) {
            Game->Update(100);
            Game->AfterUpdate();
        }
    }
    IGameScreenSlavePtr Screen(const std::string& name) { return Game->GameScreens()->GetItems(TVariant(name)); }
    IWidgetPtr Widget(const std::string& screen, const std::string& path)
    {
        IGameScreenSlavePtr slave = Screen(screen);
        return slave && slave->GetWindow() ? slave->GetWindow()->GetWidget(path) : nullptr;
    }
    std::string Text(const std::string& screen, const std::string& path)
    {
        IWidgetPtr widget = Widget(screen, path);
        return widget ? VarToStr(widget->GetPropertyValue("text_utf8")) : "(none)";
    }
    std::string Stack()
    {
        std::string text;
        for (int i = 0; i < Game->GetStack()->GetCount(); ++i)
            text += (i ? "," : "") + Game->GetStack()->GetItems(TVariant(std::int32_t{i}))->GetName();
        return text;
    }
    // A left click (double: twice, the second reported as a double click) in the middle of a
    // widget of the top screen, then frames until the screens settle.
    void Click(const std::string& path, bool twice = false)
    {
        IWidgetPtr widget = Widget(Game->GetTopGSName(), path);
        ASSERT_TRUE(widget) << path << " on " << Game->GetTopGSName();
        TRect bounds;
        widget->GetBoundRect(bounds);
        const TPoint centre{(bounds.Left + bounds.Right) / 2, (bounds.Top + bounds.Bottom) / 2};
        ClickAt(centre, twice);
    }
    void ClickAt(TPoint point, bool twice = false)
    {
        Engine->SetCursor(point);
        Game->Update(10);
        Game->ProcessMouse(MM_LeftDown, point, MB_Left);
        Game->ProcessMouse(MM_LeftUp, point, MB_None);
        if (twice) {
            Game->ProcessMouse(MM_LeftDouble, point, MB_Left);
            Game->ProcessMouse(MM_LeftUp, point, MB_None);
        }
        Settle();
    }
    void Key(std::uint32_t key)
    {
        Game->ProcessKeyboard(KK_Down, key, 0);
        Game->ProcessKeyboard(KK_Up, key, 0);
        Settle();
    }
    void Type(const std::string& text)
    {
        for (char c : text)
            Game->ProcessKeyboard(KK_Char, static_cast<unsigned char>(c), 0);
    }

    std::unique_ptr<TInAppFolder> m_inAppFolder;
    std::shared_ptr<TStagedEngine> Engine;
    std::shared_ptr<TGame> Game;
};

TEST_F(DemoGame, CustomSettingsPutTheBadgeAndTitleOnTheMainScreenAndTheQuitScreenAsksFirst)
{
    Diagnostics::TCapture capture;
    Start();
    // The plain file: the badge picture loaded into its group at once, and shown on the main screen.
    EXPECT_NE(std::find(Engine->Log.begin(), Engine->Log.end(), "LoadResourcesFromStorage resources edition synch"),
              Engine->Log.end())
        << testing::PrintToString(Engine->Log);
    auto badgePicture = std::dynamic_pointer_cast<IImageResource>(Engine->GetResource("img_edition_badge"));
    ASSERT_TRUE(badgePicture);
    EXPECT_EQ(badgePicture->GetWidth(), 200);
    IWidgetPtr badge = Widget("GS_Main", "edition_badge");
    ASSERT_TRUE(badge);
    EXPECT_TRUE(badge->GetVisible());
    const IWidgetPtr ribbon = Widget("GS_Main", "edition_badge/ribbon");
    ASSERT_TRUE(ribbon);
    EXPECT_EQ(VarToStr(ribbon->GetPropertyValue("resourcename")), "img_edition_badge");
    EXPECT_EQ(Text("GS_Main", "edition_badge/label"), ML_ExpandString("%main_edition%")) << "the language's words";
    TRect badgeArea;
    badge->GetBoundRect(badgeArea);
    EXPECT_TRUE(badgeArea.Left >= 0 && badgeArea.Top >= 0 && badgeArea.Right <= 1024 && badgeArea.Bottom <= 768)
        << "on the screen";
    // The keyed file, deciphered with its entry's key.
    EXPECT_EQ(Text("GS_Main", "title"), ML_ExpandString("%main_title%"));
    EXPECT_NE(Text("GS_Main", "title"), "%main_title%");

    // The close query: the quit screen comes up, cancel goes back, exit closes.
    auto closes = [&] { return std::count(Engine->Log.begin(), Engine->Log.end(), "Close"); };
    EXPECT_FALSE(Game->ProcessCloseQuery()) << "the quit screen answers";
    Settle();
    ASSERT_EQ(Stack(), "GS_Main,GS_Quit");
    EXPECT_EQ(Game->GetCursors()->GetCurrentCursor()->GetName(), "hand");
    EXPECT_EQ(Text("GS_Quit", "label_question"), ML_ExpandString("%quit_question%"));
    Click("button_cancel");
    EXPECT_EQ(Stack(), "GS_Main");
    EXPECT_EQ(closes(), 0);

    Click("button_quit");
    ASSERT_EQ(Stack(), "GS_Main,GS_Quit") << "the main screen's button asks too";
    Click("button_exit");
    EXPECT_EQ(closes(), 1);
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// The players' flows on the demo's screens, with "users.dat" read back after every step.
class DemoPlayers : public DemoGame {
protected:
    void WriteUsers(const std::vector<std::string>& names) { ASSERT_TRUE(WriteProfileNames(Engine, names)); }
    std::string Stored() { return StoredProfileNames(Engine); }
    std::shared_ptr<TListBoxControl> List()
    {
        return std::dynamic_pointer_cast<TListBoxControl>(Widget("GS_Users", "listbox_profiles"));
    }
    std::string Rows()
    {
        std::string text;
        auto list = List();
        for (int i = 0; list && i < list->GetCount(); ++i) {
            const std::string row = list->GetItems(TVariant(std::int32_t{i}));
            text += (i ? "," : "") + (row == GameDeclarations().UP_CreateNewUserName ? "+" : row);
        }
        return text;
    }
    // Clicks the row of the players list (row 0 at its top).
    void ClickRow(int row, bool twice = false)
    {
        TRect list;
        List()->GetBoundRect(list);
        ClickAt(TPoint{list.Left + 60, list.Top + 24 * row + 12}, twice);
    }
    // A new player's name is followed by the play-mode question; Enter keeps the mode it offers.
    void AnswerModeQuestion()
    {
        ASSERT_EQ(Stack(), "GS_Main,GS_Users,GS_Dificult");
        Key(KEY_Return);
    }
    // Through the main screen's button.
    void OpenPlayers()
    {
        ASSERT_EQ(Stack(), "GS_Main");
        Click("button_players");
        ASSERT_EQ(Stack(), "GS_Main,GS_Users");
    }
};

TEST_F(DemoPlayers, CreateRefuseDeleteConfirmAndCancel)
{
    Diagnostics::TCapture capture;
    WriteUsers({"Ann", "Bob*"});
    Start();
    OpenPlayers();
    EXPECT_EQ(Rows(), "+,Ann,Bob");
    EXPECT_EQ(List()->GetCurrentIndex(), 2);
    EXPECT_EQ(GameDeclarations().UP_CreateNewUserName, ML_ExpandString("%CreateNewUser%"));

    // The create row opens the new-player dialog; an emptied box and a taken name (any case) are
    // refused, the dialog keeping its text; then a new name is typed.
    ClickRow(0);
    ASSERT_EQ(Stack(), "GS_Main,GS_Users,GS_NewUser");
    EXPECT_EQ(Text("GS_NewUser", "edit_name"), ML_ExpandString("%label_player%"));
    Type("x\b");
    Click("button_ok");
    EXPECT_EQ(Stack(), "GS_Main,GS_Users,GS_NewUser,GS_QueryNotUniqueName") << "an emptied box is no name";
    Click("button_ok");
    EXPECT_EQ(Stack(), "GS_Main,GS_Users,GS_NewUser");
    Type("bOB");
    Key(KEY_Return);
    EXPECT_EQ(Stack(), "GS_Main,GS_Users,GS_NewUser,GS_QueryNotUniqueName");
    Click("button_ok");
    EXPECT_EQ(Text("GS_NewUser", "edit_name"), "bOB");
    Type("\b\b\b  Cy ");
    Key(KEY_Return);
    AnswerModeQuestion();
    EXPECT_EQ(Stack(), "GS_Main") << "creating a player chooses it and closes the screen";
    EXPECT_EQ(Stored(), "Ann,Bob,Cy*");

    // Deleting: "button_no" changes nothing, "button_yes" deletes the row's player.
    OpenPlayers();
    EXPECT_EQ(Rows(), "+,Ann,Bob,Cy");
    ClickRow(1);
    Click("button_delete");
    ASSERT_EQ(Stack(), "GS_Main,GS_Users,GS_QueryDeleteProfile");
    EXPECT_EQ(Text("GS_QueryDeleteProfile", "label_user_profile_name"), "Ann");
    Click("button_no");
    EXPECT_EQ(Rows(), "+,Ann,Bob,Cy");
    EXPECT_EQ(Stored(), "Ann,Bob,Cy*");
    Click("button_delete");
    Click("button_yes");
    EXPECT_EQ(Stack(), "GS_Main,GS_Users");
    EXPECT_EQ(Rows(), "+,Bob,Cy");
    EXPECT_EQ(Stored(), "Bob,Cy*") << "the current player stays";

    // A double click on a row confirms it.
    ClickRow(1, true);
    EXPECT_EQ(Stack(), "GS_Main");
    EXPECT_EQ(Stored(), "Bob*,Cy");

    // Cancel writes nothing, whatever was chosen meanwhile.
    const std::string file = Engine->PrefsPath + "users.dat";
    const std::string bytes = ReadTestFile(file);
    const auto time = std::filesystem::last_write_time(file);
    OpenPlayers();
    ClickRow(2);
    Click("button_cancel");
    EXPECT_EQ(Stack(), "GS_Main");
    EXPECT_EQ(ReadTestFile(file), bytes);
    EXPECT_EQ(std::filesystem::last_write_time(file), time);
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

TEST_F(DemoPlayers, DeletingTheLastPlayerAsksForANewOneThatCannotBeCancelled)
{
    WriteUsers({"Ann*"});
    Start();
    OpenPlayers();
    ClickRow(1);
    Click("button_delete");
    Click("button_yes");
    EXPECT_EQ(Stored(), "");
    ASSERT_EQ(Stack(), "GS_Main,GS_Users,GS_NewUser");
    EXPECT_EQ(List()->GetCurrentIndex(), 0);
    EXPECT_FALSE(Widget("GS_NewUser", "button_cancel")->GetEnabled());
    Key(KEY_Escape);
    EXPECT_EQ(Stack(), "GS_Main,GS_Users,GS_NewUser") << "Escape does not cancel";
    Type("Deborah Longname Extra");
    Click("button_ok");
    AnswerModeQuestion();
    EXPECT_EQ(Stack(), "GS_Main");
    EXPECT_EQ(Stored(), "Deborah Longname*") << "the box takes 16 characters";
}

}  // namespace
