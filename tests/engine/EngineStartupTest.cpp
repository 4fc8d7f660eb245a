// The start-up sequence: the start-up parameter file, the language choice, and running the engine.
#include "engine/EngineStartup.h"

#include "foundation/core/Diagnostics.h"
#include "foundation/core/PreferenceAccess.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/files/FileLock.h"
#include "foundation/text/MultiLanguages.h"
#include "foundation/storage/XMLStorage.h"
#include "platform/dummy/DummyMessageBox.h"
#include "platform/dummy/DummyPreferredLanguages.h"
#include "tests/engine/EngineFakes.h"
#include "tests/foundation/EnvVar.h"
#include "tests/support/TestSupport.h"

namespace {

// Gives each test a folder of its own and points the global settings at it: the start-up file, the
// default language file and, through the environment, the data folder. A test writes its files
// there, runs PrepareInitParams alone or the longer Run or RunGame, and checks the globals, the
// loaded language or the fakes. As the settings are global, the order in SetUp matters and
// TearDown undoes it backwards.
class EngineStartup : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        m_savedDefault = ML_DefaultResourceName;
        ML_DefaultResourceName = m_dir.File("lang\\default.lng");
        ML_Initialize();
        UseInitParamsFile();
    }
    void TearDown() override
    {
        ML_Finalize();
        ML_DefaultResourceName = m_savedDefault;
        EngineFixture::TearDown();
    }

    // The start-up file lives in the test's folder (again after the constants are reset).
    void UseInitParamsFile() { InitParamsFileName = m_dir.File("startup.ini"); }

    // A start-up file with these "param" elements.
    void ServeInitParams(const std::vector<std::pair<std::string, std::string>>& params)
    {
        // Names and values go into the XML unescaped, so they must not hold quotes, ampersands or
        // angle brackets.
        std::string text = "<params>";
        for (const auto& param : params)
            text += "<param name=\"" + param.first + "\" value=\"" + param.second + "\"/>";
        // A failed assertion leaves just this helper; the test that called it runs on, marked as
        // failed.
        ASSERT_TRUE(WriteTestFile(InitParamsFileName, text + "</params>"));
    }

    // Each file gives the string "k" a text of its own, so reading "k" afterwards tells which
    // language was loaded. The default file lies in the lang folder, the others directly in the
    // data folder.
    void WriteLanguages()
    {
        WriteTestFile(m_dir.File("lang/default.lng"),
                      R"(<l id="en" name="English"><strings><string name="k">default</string></strings></l>)");
        WriteTestFile(m_dir.File("de.lng"),
                      R"(<l id="de" name="German"><strings><string name="k">de</string></strings></l>)");
        WriteTestFile(m_dir.File("fr.lng"),
                      R"(<l id="fr" name="French"><strings><string name="k">fr</string></strings></l>)");
    }

    // Runs the whole sequence with an application that does not start.
    bool RunWithoutGame(IPreferredLanguages& languages)
    {
        // The factory returns a null application, so the parameters and the language are dealt
        // with first, and then the start fails. The result is therefore false, and the tests read
        // the language strings.
        return EngineRoutines::Run(Platform(), languages, [](const TEnginePlatform&) { return IAppPtr(); });
    }

    // Must stay above m_data, whose initializer asks it for the path. Members are destroyed in
    // reverse, so the variable goes before the folder it names.
    TTempDir m_dir;
    TEnvVar m_data{"VELMORA2_DATA", m_dir.Path()};
    std::string m_savedDefault;
};

TEST_F(EngineStartup, LangFileNameBeatsDefaultResourceName)
{
    // Both orders are tried, because a plain "last one wins" would pass when lang_file_name comes
    // second and fail when it comes first.
    for (bool langFirst : {false, true}) {
        ResetEngineConstants();
        ApplyTitleConstants();
        // Has to follow the reset, which also puts back the name of the start-up file; otherwise
        // the next round would not read the file written here.
        UseInitParamsFile();
        std::vector<std::pair<std::string, std::string>> params = {
            {"default_resource_name", "lang\\a.lng"}, {"lang_file_name", "lang\\b.lng"}};
        if (langFirst)
            std::swap(params[0], params[1]);
        // The upper-case name must match as well, and the unknown parameter after it must be
        // skipped without spoiling the rest.
        params.push_back({"PREFERENCE_FOLDER_NAME", "Elsewhere"});
        params.push_back({"unknown", "x"});
        ServeInitParams(params);
        EngineRoutines::PrepareInitParams();
        EXPECT_EQ(ML_DefaultResourceName, "lang\\b.lng") << langFirst;
        EXPECT_EQ(INI_PreferenceFolderName, "Elsewhere");
        // The file names no key, so the title's own one has to remain.
        EXPECT_EQ(INI_EncryptionKey, VL2_DefaultEncryptionKey);
    }
}

TEST_F(EngineStartup, TheEncryptionKeyIsASettingWithTheTitleDefault)
{
    // The same name twice: the later value replaces the earlier one.
    ServeInitParams({{"encryption_key", "another key"}, {"encryption_key", "the last key"}});
    EngineRoutines::PrepareInitParams();
    EXPECT_EQ(INI_EncryptionKey, "the last key");
}

TEST_F(EngineStartup, AMissingOrEmptyFileChangesNothing)
{
    // Three kinds of "nothing" follow: no file, a root without parameters, and a file of zero
    // bytes. Each must leave the values set before it.
    const std::string defaultName = ML_DefaultResourceName;
    EngineRoutines::PrepareInitParams();  // no file
    ServeInitParams({});
    EngineRoutines::PrepareInitParams();
    ASSERT_TRUE(WriteTestFile(InitParamsFileName, ""));
    EngineRoutines::PrepareInitParams();
    EXPECT_EQ(ML_DefaultResourceName, defaultName);
    EXPECT_EQ(INI_PreferenceFolderName, "Velmora2");
    EXPECT_EQ(INI_EncryptionKey, VL2_DefaultEncryptionKey);
}

TEST_F(EngineStartup, ADamagedFileGivesItsValuesOrTheDefaults)
{
    const std::string file = R"(<?xml version="1.0" encoding="utf-8"?>
<params>
  <param name="lang_file_name" value="lang\de.lng"/>
  <param name="preference_folder_name" value="Elsewhere"/>
</params>
)";
    const std::string defaultName = ML_DefaultResourceName;
    // Every damaged copy starts from the same defaults, so a value left by the copy before cannot
    // hide or cause a difference.
    const auto prepare = [&](const std::string& bytes) {
        ResetEngineConstants();
        ApplyTitleConstants();
        UseInitParamsFile();
        // The default resource name is a path in this test's folder, so it is put back by hand
        // after the title constants.
        ML_DefaultResourceName = defaultName;
        ASSERT_TRUE(WriteTestFile(InitParamsFileName, bytes));
        EngineRoutines::PrepareInitParams();
    };
    prepare(file);
    EXPECT_EQ(ML_DefaultResourceName, "lang\\de.lng");
    EXPECT_EQ(INI_PreferenceFolderName, "Elsewhere");

    // Only the final line feed can go without losing the root's end.
    for (const TDamagedFile& damaged : TruncatedCopies(file.substr(0, file.size() - 1))) {
        prepare(damaged.bytes);
        // All or nothing: a copy cut after the first complete param still gives neither value,
        // since the document has no end.
        EXPECT_EQ(ML_DefaultResourceName, defaultName) << damaged.name;
        EXPECT_EQ(INI_PreferenceFolderName, "Velmora2") << damaged.name;
    }
    // A flipped bit may leave the XML readable with another letter in a value, so nothing is
    // expected of the values. Reading each copy just has to come back normally.
    for (const TDamagedFile& damaged : BitFlippedCopies(file))
        prepare(damaged.bytes);
    EXPECT_EQ(INI_EncryptionKey, VL2_DefaultEncryptionKey);
}

TEST_F(EngineStartup, ChoosesTheFirstPreferredLanguageThatExistsIgnoringCase)
{
    WriteLanguages();
    // Neither "it-IT" nor "it" has a file. "FR" matches fr despite its case and wins over "de",
    // which also exists but comes later in the list.
    TDummyPreferredLanguages languages({"it-IT", "it", "FR", "de"});
    EXPECT_FALSE(RunWithoutGame(languages));
    EXPECT_EQ(ML_GetString("k", ""), "fr");
}

TEST_F(EngineStartup, WithoutAMatchTheDefaultFileStaysAlone)
{
    WriteLanguages();
    // One list has names without a file, one of them with non-ASCII bytes, and the other list is
    // empty. Both must end with the default strings.
    for (std::vector<std::string> list : {std::vector<std::string>{"it", "\xC3\xA9s"}, std::vector<std::string>{}}) {
        TDummyPreferredLanguages languages(list);
        RunWithoutGame(languages);
        EXPECT_EQ(ML_GetString("k", ""), "default");
    }
}

TEST_F(EngineStartup, AnEngineThatCannotStartOpensNoWindow)
{
    // The engine's own game loading finds no game yet.
    TDummyPreferredLanguages languages;
    // No factory is passed, so this runs the default one, which the other tests mostly replace
    // with their own.
    EXPECT_FALSE(EngineRoutines::Run(Platform(), languages));
    EXPECT_EQ(m_video.Attempts, 0);
}

TEST_F(EngineStartup, AFailedInitIsFinishedOnce)
{
    // Init fails inside RunGame, which then calls Done itself. A second Done that did its work
    // again would raise the cursor count to 3.
    m_engine->GameLoads = false;
    EXPECT_FALSE(EngineRoutines::RunGame(Platform(), [this](const TEnginePlatform&) { return m_engine; }));
    EXPECT_EQ(m_video.Attempts, 0);
    // Done shows the cursor once: Init's own Done ran, the start-up's second one did nothing.
    EXPECT_EQ(m_engine->GetCursorShowCount(), 2);
}

// The player sees why: the one reported line, in the message box. A game that starts shows none.
TEST_F(EngineStartup, AFailedStartShowsItsCauseInTheMessageBox)
{
    struct TCase {
        const char* name;
        EngineRoutines::TAppFactory factory;
        std::string line;
    };
    // The start can fail in three ways: the default application finds no game file in the empty
    // data folder, the factory throws, or it returns null. An exception's text has to reach the
    // player as the cause.
    const TCase cases[] = {
        {"GameFileMissing", EngineRoutines::CreateDefaultApp, "game file \"" + m_dir.File("data/ini/Velmora2.ini") + "\" cannot be opened"},
        {"InitThrows",
         [](const TEnginePlatform&) -> IAppPtr { throw std::runtime_error("no memory for the game"); },
         "the game could not be started: no memory for the game"},
        {"NoApplication", [](const TEnginePlatform&) { return IAppPtr(); },
         "the game could not be started: there is no application object"},
    };
    for (const TCase& c : cases) {
        // A new box and capture for each case, so that the expected single message and single line
        // belong to that case. The platform holds just a pointer to the box, which must live until
        // RunGame returns.
        TDummyMessageBox box;
        TEnginePlatform platform = Platform();
        platform.MessageBox = &box;
        Diagnostics::TCapture capture;
        EXPECT_FALSE(EngineRoutines::RunGame(platform, c.factory)) << c.name;
        EXPECT_EQ(capture.Count(), 1) << capture.Text();
        EXPECT_TRUE(capture.Contains(c.line)) << c.name << ": " << capture.Text();
        ASSERT_EQ(box.Shown().size(), 1u) << c.name;
        EXPECT_EQ(box.Shown()[0].Title, INI_ProductName);
        // The box shows the whole reported line with its first letter made a capital: "the game
        // could not..." becomes "The game could not...".
        EXPECT_EQ(box.Shown()[0].Text, "T" + capture.Text().substr(1)) << c.name;
    }

    TDummyMessageBox box;
    TEnginePlatform platform = Platform();
    platform.MessageBox = &box;
    Game().OnUpdate = [this](std::uint32_t) { m_engine->Close(); };
    EXPECT_TRUE(EngineRoutines::RunGame(platform, [this](const TEnginePlatform&) { return m_engine; }));
    EXPECT_TRUE(box.Shown().empty());
}

// A program that writes its preferences folder alone is refused at its start while another copy
// holds the folder's lock: nothing is made or read, and the one line saying why shows in the message
// box too. A program that only reads the folder starts beside it.
TEST_F(EngineStartup, ASecondCopyIsRefusedWhileTheFirstHoldsThePreferencesLock)
{
    // Moves the preferences folder into the test's own, so the lock is never taken on a player's
    // real folder.
    TEnvVar config("XDG_CONFIG_HOME", m_dir.File("config"));
    const std::string folder = EngineRoutines::GetPreferencePath();
    ASSERT_NE(folder, "");
    EngineRoutines::TFileLock first;
    // The test plays the first copy within its own process, so the lock must also refuse a second
    // holder there. The object stays in scope to the end, and the lock is still held in the
    // read-only run.
    ASSERT_EQ(first.Take(folder + EngineRoutines::PreferencesLockFileName), EngineRoutines::TFileLock::fl_Taken);
    int made = 0;
    const auto factory = [&](const TEnginePlatform&) {
        // Counts how often an application is made. Zero after the refusal shows that the lock is
        // tried before the factory is called.
        ++made;
        return IAppPtr(m_engine);
    };
    Game().OnUpdate = [this](std::uint32_t) { m_engine->Close(); };
    TDummyMessageBox box;
    TEnginePlatform platform = Platform();
    platform.MessageBox = &box;
    {
        INI_PreferenceAccess = pa_Alone;
        Diagnostics::TCapture capture;
        EXPECT_FALSE(EngineRoutines::RunGame(platform, factory));
        EXPECT_EQ(made, 0);
        EXPECT_EQ(capture.Count(), 1) << capture.Text();
        EXPECT_TRUE(capture.Contains("the game could not be started: another copy of the game is running with the "
                                     "saves in '" + folder + "'"))
            << capture.Text();
        ASSERT_EQ(box.Shown().size(), 1u);
        EXPECT_EQ(box.Shown()[0].Text, "T" + capture.Text().substr(1));
    }
    // With read-only access the held lock is no obstacle: the game is made, runs and closes, and
    // the box still has just the one message from the refusal.
    INI_PreferenceAccess = pa_ReadOnly;
    EXPECT_TRUE(EngineRoutines::RunGame(platform, factory));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(box.Shown().size(), 1u);
}

TEST_F(EngineStartup, RunsTheGameAndFinishesIt)
{
    // The hook moves the clock and closes in the second update, so RunGame returns by itself. The
    // test calls neither Init nor Done; the counts of one below are both RunGame's doing.
    Game().OnUpdate = [this](std::uint32_t) {
        m_clock.Advance(8);
        if (Game().Updates.size() == 2)
            m_engine->Close();
    };
    EXPECT_TRUE(EngineRoutines::RunGame(Platform(), [this](const TEnginePlatform&) { return m_engine; }));
    EXPECT_EQ(Game().InitCount, 1);
    EXPECT_EQ(Game().Updates.size(), 2u);
    EXPECT_EQ(Game().DoneCount, 1);
    EXPECT_EQ(m_video.ModeCount(), 1);
    EXPECT_FALSE(m_video.HasWindow());
}

}  // namespace
