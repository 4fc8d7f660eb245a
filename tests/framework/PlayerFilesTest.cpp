// The player's files direct nothing: out-storage names in them are ignored and a save writes the
// one file; without a usable preferences folder nothing is saved and the shipped files stay as
// they are; elements a save drops are named; temporary files of killed saves go at start.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>

#include "PrefsFixture.h"
#include "foundation/core/Diagnostics.h"
#include "framework/Game.h"
#include "framework/GameDeclarations.h"
#include "framework/GlobalOptions.h"
#include "framework/HighScores.h"
#include "framework/LevelRecords.h"
#include "framework/PreferenceFiles.h"
#include "framework/UserProfile.h"

namespace {

namespace fs = std::filesystem;

const char kScoreTables[] =
    "\\record_table={name=0\\max_records=10\\record_structure={param=Score\\param=Player}}";
const char kRecordTables[] = "\\level_record_table={name=0}";
// The game's own file, as a hostile out-storage name reaches it.
const char kGameFile[] = "data/ini/Velmora2.ini";
const char kGameText[] = "<game><MusicVolume>99</MusicVolume></game>";

struct TPlayerFile {
    const char* file;
    const char* rootTag;
    std::function<bool(const IEnginePtr&)> save;         // a populated object saved
    std::function<bool(const IEnginePtr&)> loadAndSave;  // loaded into a fresh object, saved again
};

std::vector<TPlayerFile> PlayerFileKinds()
{
    return {
        {"users.dat", "userprofiles",
         [](const IEnginePtr& engine) {
             auto profiles = TAbstractObject::Create<TUserProfileCollection>();
             profiles->AddProfile("Ann")->SetCustomData("story");
             profiles->AddProfile("Bob")->GetParams()->Replace("ShowHints", TVariant("no"));
             profiles->SetCurrentUserProfile("Bob");
             return profiles->SaveUserProfiles(engine);
         },
         [](const IEnginePtr& engine) {
             auto profiles = TAbstractObject::Create<TUserProfileCollection>();
             profiles->LoadUserProfiles(engine);
             return profiles->SaveUserProfiles(engine);
         }},
        {"highscores.dat", "highscores",
         [](const IEnginePtr& engine) {
             auto scores = TAbstractObject::Create<THighScores>(kScoreTables);
             scores->AddRecord(Params::CreateParamsByString("Score=300\\Player=Ann"), "0");
             scores->AddRecord(Params::CreateParamsByString("Score=100\\Player=Bob"), "0");
             return scores->SaveHighScores(engine);
         },
         [](const IEnginePtr& engine) {
             auto scores = TAbstractObject::Create<THighScores>(kScoreTables);
             scores->LoadHighScores(engine, false);
             return scores->SaveHighScores(engine);
         }},
        {"records.dat", "highscores",
         [](const IEnginePtr& engine) {
             auto records = TAbstractObject::Create<TLevelRecords>(kRecordTables);
             records->UpdateLevelRecord(Params::CreateParamsByString("Score=10\\Scorename=Ann"), "0", 1);
             return records->SaveLevelRecords(engine);
         },
         [](const IEnginePtr& engine) {
             auto records = TAbstractObject::Create<TLevelRecords>(kRecordTables);
             records->LoadLevelRecords(engine);
             return records->SaveLevelRecords(engine);
         }},
    };
}

// The first elements of the XML text, in document order, get one attribute each.
std::string WithAttribute(const std::string& xml, const std::vector<std::string>& attributes)
{
    std::string out = xml;
    std::size_t from = 0;
    for (const std::string& attribute : attributes) {
        std::smatch match;
        std::string rest = out.substr(from);
        if (!std::regex_search(rest, match, std::regex("<[A-Za-z_][A-Za-z0-9_.-]*")))
            break;
        const std::size_t at = from + static_cast<std::size_t>(match.position(0) + match.length(0));
        out.insert(at, " " + attribute);
        from = at + attribute.size();
    }
    return out;
}

class PlayerFiles : public PrefsFixture {
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        UseKeys(TKeys::Demo);
        WriteTestFile(AppFile(kGameFile), kGameText);
    }
    static std::string Key(const std::string& file)
    {
        const TGameDeclarations& declarations = GameDeclarations();
        return file == "users.dat"        ? declarations.UP_EncryptionKey
               : file == "highscores.dat" ? declarations.HS_EncryptionKey
               : file == "records.dat"    ? declarations.LR_EncryptionKey
                                          : declarations.GO_EncryptionKey;
    }
    std::string ReadPlain(const std::string& file) const
    {
        return PreferenceFiles::Decipher(ReadTestFile(PrefsFile(file)), Key(file));
    }
    void WritePlain(const std::string& file, const std::string& xml) const
    {
        WriteTestFile(PrefsFile(file), PreferenceFiles::Encipher(xml, Key(file)));
    }
    // The application folder holds the game's file as it was, and nothing new.
    void ExpectGameUntouched() const
    {
        EXPECT_EQ(ReadTestFile(AppFile(kGameFile)), kGameText);
        EXPECT_FALSE(fs::exists(AppFile("made")));
        EXPECT_EQ(FolderEntries(AppFile("data/ini")), std::vector<std::string>{"Velmora2.ini"});
    }
};

// A hostile file of each kind names the game's own file (and a new folder) as out-storage: the
// names are ignored with one warning, and the save writes the same file a clean one gives.
TEST_F(PlayerFiles, OutStorageNamesInThePlayersFilesDirectNoWrite)
{
    const std::vector<std::string> hostile = {"_outstorage=\"\\file=made/x.xml\"",
                                              std::string("_outstorage=\"\\file=") + kGameFile + "\""};
    for (const TPlayerFile& kind : PlayerFileKinds()) {
        SCOPED_TRACE(kind.file);
        TRecord::ResetNameCounter();
        ASSERT_TRUE(kind.save(m_engine));
        const std::string clean = ReadPlain(kind.file);
        // Made by hand: without the check a saved file carries (which a changed file would fail).
        WritePlain(kind.file, WithAttribute(clean.substr(0, clean.find("<!--check crc32=")), hostile));
        ASSERT_NE(ReadPlain(kind.file).find(kGameFile), std::string::npos);
        TRecord::ResetNameCounter();
        Diagnostics::TCapture capture;
        ASSERT_TRUE(kind.loadAndSave(m_engine));
        EXPECT_EQ(capture.Count(), 1) << capture.Text();
        EXPECT_TRUE(capture.Contains(kind.file) && capture.Contains("out-storage")) << capture.Text();
        EXPECT_EQ(ReadPlain(kind.file), clean);
        ExpectGameUntouched();
    }

    WritePlain("options.dat", std::string("<options ") + hostile[1] + "><SoundVolume>5</SoundVolume></options>");
    Diagnostics::TCapture capture;
    {
        TGlobalOptions options;
        std::string music, sound;
        ASSERT_TRUE(options.ReadStringParamFromGlobalOptions("MusicVolume", music));
        ASSERT_TRUE(options.ReadStringParamFromGlobalOptions("SoundVolume", sound));
        EXPECT_EQ(music, "");
        EXPECT_EQ(sound, "5");
        ASSERT_TRUE(options.WriteStringParamToGlobalOptions("MusicVolume", "40"));
    }
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_TRUE(capture.Contains("options.dat")) << capture.Text();
    EXPECT_EQ(ReadPlain("options.dat").find("_outstorage"), std::string::npos);
    ExpectGameUntouched();
}

// A newer version's elements are named once, at the save that drops them; empty ones carry
// nothing and are not.
TEST_F(PlayerFiles, UnknownElementsAreNamedOnceWhenASaveDropsThem)
{
    WritePlain("users.dat", R"(<userprofiles current_user_profile_name="Ann"><cloud sync="yes"/>
        <userprofile name="Ann"><achievements><a id="1"/></achievements><note/><params/></userprofile>
        </userprofiles>)");
    auto profiles = TAbstractObject::Create<TUserProfileCollection>();
    Diagnostics::TCapture capture;
    profiles->LoadUserProfiles(m_engine);
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
    ASSERT_TRUE(profiles->SaveUserProfiles(m_engine));
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_TRUE(capture.Contains("'cloud', 'userprofile/achievements'")) << capture.Text();
    EXPECT_FALSE(capture.Contains("note")) << capture.Text();
    ASSERT_TRUE(profiles->SaveUserProfiles(m_engine));
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_EQ(profiles->GetCurrentUserProfile()->GetName(), "Ann");
}

// A story text this version writes only when there is one: a player's removed, or another's
// emptied, is no newer version's element.
TEST_F(PlayerFiles, AStoryTextRemovedWithItsPlayerIsNoDroppedElement)
{
    WritePlain("users.dat", R"(<userprofiles current_user_profile_name="Ann">
        <userprofile name="Ann"><params/></userprofile>
        <userprofile name="Bob"><params/><datastorage>story</datastorage></userprofile></userprofiles>)");
    auto profiles = TAbstractObject::Create<TUserProfileCollection>();
    Diagnostics::TCapture capture;
    profiles->LoadUserProfiles(m_engine);
    profiles->Delete(TVariant("Bob"));
    ASSERT_TRUE(profiles->SaveUserProfiles(m_engine));
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
    EXPECT_EQ(ReadPlain("users.dat").find("datastorage"), std::string::npos);
}

// Without a usable preferences folder the game plays on: the shipped high scores are read, no
// save writes anything anywhere, and one line says why.
TEST_F(PlayerFiles, WithoutAPreferencesFolderNothingIsSavedAndOneLineSaysWhy)
{
    ASSERT_TRUE(PlayerFileKinds()[1].save(m_engine));
    const std::string shipped = ReadTestFile(PrefsFile("highscores.dat"));
    WriteTestFile(AppFile("highscores.dat"), shipped);
    const std::string prefs = PrefsFolder().substr(0, PrefsFolder().size() - 1);
    fs::remove_all(prefs);
    WriteTestFile(m_dir.File("homefile"), "");

    struct TCase { const char* name; std::function<void()> breakFolder; std::string said; };
    const TCase cases[] = {
        {"FileInTheWay", [&] { WriteTestFile(prefs, "in the way"); }, "'" + prefs + "' is in the way"},
        {"NoUsableHome", [&] {
             fs::remove(prefs);
             setenv("XDG_CONFIG_HOME", "relative", 1);
             setenv("HOME", m_dir.File("homefile").c_str(), 1);
         }, "homefile"},
    };
    TEnvVar home("HOME", m_dir.Path());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakFolder();
        const std::vector<std::string> config = FolderEntries(m_dir.File("config/Larkspire"));
        Diagnostics::TCapture capture;
        auto scores = TAbstractObject::Create<THighScores>(kScoreTables);
        scores->LoadHighScores(m_engine, false);
        ASSERT_EQ(scores->GetRecordTables()->GetItems(TVariant("0"))->GetRecords()->GetCount(), 2);
        scores->AddRecord(Params::CreateParamsByString("Score=200\\Player=Cy"), "0");
        EXPECT_FALSE(scores->SaveHighScores(m_engine));
        auto profiles = TAbstractObject::Create<TUserProfileCollection>();
        profiles->LoadUserProfiles(m_engine);
        profiles->AddProfile("Ann");
        EXPECT_FALSE(profiles->SaveUserProfiles(m_engine));
        EXPECT_FALSE(PlayerFileKinds()[2].save(m_engine));
        {
            TGlobalOptions options;
            EXPECT_FALSE(options.WriteStringParamToGlobalOptions("MusicVolume", "40"));
        }
        EXPECT_EQ(capture.Count(), 1) << capture.Text();
        EXPECT_TRUE(capture.Contains(c.said)) << capture.Text();
        EXPECT_EQ(ReadTestFile(AppFile("highscores.dat")), shipped);
        EXPECT_EQ(FolderEntries(AppFolder()), (std::vector<std::string>{".keep", "data", "highscores.dat"}));
        EXPECT_EQ(FolderEntries(m_dir.File("config/Larkspire")), config);
    }
}

// A save that keeps failing is said once, not at every save point; the first save that works
// again is said once too.
TEST_F(PlayerFiles, AFailingSaveIsSaidOnceAndSoIsItsRecovery)
{
    // A folder in the file's place: the save's rename over it fails.
    fs::create_directories(PrefsFile("users.dat"));
    auto profiles = TAbstractObject::Create<TUserProfileCollection>();
    profiles->AddProfile("Ann");
    Diagnostics::TCapture capture;
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(profiles->SaveUserProfiles(m_engine));
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_TRUE(capture.Contains("users.dat': could not be written")) << capture.Text();
    fs::remove_all(PrefsFile("users.dat"));
    EXPECT_TRUE(profiles->SaveUserProfiles(m_engine));
    EXPECT_TRUE(profiles->SaveUserProfiles(m_engine));
    EXPECT_EQ(capture.Count(), 2) << capture.Text();
    EXPECT_TRUE(capture.Contains("users.dat': written again after failed saves")) << capture.Text();
}

// The game's start removes what killed saves left of the four files, and says so.
TEST_F(PlayerFiles, StartRemovesTemporaryFilesOfKilledSaves)
{
    WriteTestFile(PrefsFile(".users.dat.a1B2c3"), "half a save");
    WriteTestFile(PrefsFile(".records.dat.Zz9Yy8"), "half a save");
    WriteTestFile(PrefsFile(".notes.txt.a1B2c3"), "not ours");
    auto game = TAbstractObject::Create<TGame>();
    Diagnostics::TCapture capture;
    game->Init(m_engine);
    game->Done();
    EXPECT_EQ(PrefsEntries("."), std::vector<std::string>{".notes.txt.a1B2c3"});
    EXPECT_TRUE(capture.Contains("removed 2 temporary file")) << capture.Text();
}

}  // namespace
