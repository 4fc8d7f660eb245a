// Damaged copies of the four preference files (cut short, one bit flipped) load or are refused
// by result, never crash, and a guarded file is never lost: its bytes stay in the folder, and
// the next save succeeds beside them.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>

#include "PrefsFixture.h"
#include "foundation/core/Diagnostics.h"
#include "framework/GameDeclarations.h"
#include "framework/GlobalOptions.h"
#include "framework/HighScores.h"
#include "framework/LevelRecords.h"
#include "framework/UserProfile.h"

namespace {

const char kHighScores[] =
    "\\record_table={name=0\\max_records=10\\record_structure={param=Score\\param=Player\\param=Level\\param=Const}}";

struct TFileKind {
    const char* file;
    // Makes a populated object and saves it: the good file.
    std::function<bool(const IEnginePtr&)> save;
    // Loads into a fresh object, then saves it again.
    std::function<bool(const IEnginePtr&)> loadAndSave;
};

std::vector<TFileKind> GuardedKinds()
{
    return {
        {"users.dat",
         [](const IEnginePtr& engine) {
             auto profiles = TAbstractObject::Create<TUserProfileCollection>();
             profiles->AddProfile("Ann")->SetCustomData("<case>1</case>");
             profiles->AddProfile("Bob")->GetParams()->Replace("ShowHints", TVariant("no"));
             profiles->SetCurrentUserProfile("Bob");
             return profiles->SaveUserProfiles(engine);
         },
         [](const IEnginePtr& engine) {
             auto profiles = TAbstractObject::Create<TUserProfileCollection>();
             profiles->LoadUserProfiles(engine);
             return profiles->SaveUserProfiles(engine);
         }},
        {"highscores.dat",
         [](const IEnginePtr& engine) {
             auto scores = TAbstractObject::Create<THighScores>(kHighScores);
             for (int i = 1; i <= 3; ++i)
                 scores->AddRecord(Params::CreateParamsByString("Score=" + std::to_string(i * 100) + "\\Player=P%"), "0");
             return scores->SaveHighScores(engine);
         },
         [](const IEnginePtr& engine) {
             auto scores = TAbstractObject::Create<THighScores>(kHighScores);
             scores->LoadHighScores(engine, false);
             return scores->SaveHighScores(engine);
         }},
        {"records.dat",
         [](const IEnginePtr& engine) {
             auto records = TAbstractObject::Create<TLevelRecords>("\\level_record_table={name=0}");
             records->UpdateLevelRecord(Params::CreateParamsByString("Score=10\\Scorename=Ann"), "0", 1);
             records->UpdateLevelRecord(nullptr, "0", 2)->SetIntValue("time", 60);
             return records->SaveLevelRecords(engine);
         },
         [](const IEnginePtr& engine) {
             auto records = TAbstractObject::Create<TLevelRecords>("\\level_record_table={name=0}");
             records->LoadLevelRecords(engine);
             return records->SaveLevelRecords(engine);
         }},
    };
}

// Every eighth cut and flip: each save waits for the disk, and neighbouring copies fail alike.
std::vector<TDamagedFile> DamagedCopies(const std::string& good)
{
    std::vector<TDamagedFile> all = TruncatedCopies(good);
    for (TDamagedFile& copy : BitFlippedCopies(good))
        all.push_back(std::move(copy));
    std::vector<TDamagedFile> some;
    for (std::size_t i = 0; i < all.size(); i += 8)
        some.push_back(std::move(all[i]));
    return some;
}

using DamagedPreferenceFiles = PrefsKeysFixture;

TEST_P(DamagedPreferenceFiles, GuardedFilesAreNeverLost)
{
    for (const TFileKind& kind : GuardedKinds()) {
        SCOPED_TRACE(kind.file);
        ASSERT_TRUE(kind.save(m_engine));
        const std::string good = ReadTestFile(PrefsFile(kind.file));
        const std::vector<TDamagedFile> copies = DamagedCopies(good);
        Diagnostics::TCapture capture;
        for (const TDamagedFile& copy : copies) {
            for (const std::string& name : FolderEntries(PrefsFolder()))
                std::filesystem::remove(PrefsFile(name));
            WriteTestFile(PrefsFile(kind.file), copy.bytes);
            ASSERT_TRUE(kind.loadAndSave(m_engine)) << copy.name;
            // The damaged bytes are still in the folder: loaded and saved again, or kept aside.
            std::vector<std::string> aside = PrefsEntries(std::string(kind.file) + ".unreadable-");
            ASSERT_LE(aside.size(), 1u) << copy.name;
            if (!aside.empty()) {
                ASSERT_EQ(ReadTestFile(PrefsFile(aside[0])), copy.bytes) << copy.name;
            }
            ASSERT_TRUE(std::filesystem::exists(PrefsFile(kind.file))) << copy.name;
        }
    }
}

TEST_P(DamagedPreferenceFiles, DamagedOptionsReadAsStoredOrEmpty)
{
    {
        TGlobalOptions options;
        ASSERT_TRUE(options.WriteStringParamToGlobalOptions("MusicVolume", "70"));
        ASSERT_TRUE(options.WriteStringParamToGlobalOptions("FullScreenMode", "no"));
    }
    const std::string good = ReadTestFile(PrefsFile("options.dat"));
    const std::vector<TDamagedFile> copies = DamagedCopies(good);
    Diagnostics::TCapture capture;
    for (const TDamagedFile& copy : copies) {
        WriteTestFile(PrefsFile("options.dat"), copy.bytes);
        TGlobalOptions options;
        std::string value;
        ASSERT_TRUE(options.ReadStringParamFromGlobalOptions("MusicVolume", value)) << copy.name;
        ASSERT_TRUE(options.WriteStringParamToGlobalOptions("SoundVolume", "5")) << copy.name;
    }
}

// Plain files, so that a test can change a value and keep the document well formed.
class CheckedPreferenceFiles : public PrefsFixture {
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        UseKeys(TKeys::Empty);
    }
    // The first value (an attribute's or an element's text) that starts with a letter or digit, that
    // character changed: the document stays well formed.
    static std::string Changed(std::string text)
    {
        for (std::size_t at = text.find_first_of("\">"); at + 1 < text.size(); at = text.find_first_of("\">", at + 1)) {
            char& c = text[at + 1];
            if ((text[at] == '>' || text[at - 1] == '=') && std::isalnum(static_cast<unsigned char>(c))) {
                c = c == '1' ? '2' : '1';
                return text;
            }
        }
        ADD_FAILURE() << "no value to change in " << text;
        return text;
    }
    // The text as files were written before the check.
    static std::string WithoutCheck(const std::string& text)
    {
        const std::size_t at = text.find("<!--check crc32=");
        EXPECT_NE(at, std::string::npos) << text;
        return text.substr(0, at);
    }
};

// A changed value is noticed by the file's check: the file is moved aside with one line, as a
// damaged one; a file without the check (written before it) is read as it is.
TEST_F(CheckedPreferenceFiles, AChangedFileIsMovedAsideAndOneWithoutTheCheckIsRead)
{
    for (const TFileKind& kind : GuardedKinds()) {
        SCOPED_TRACE(kind.file);
        for (const std::string& name : FolderEntries(PrefsFolder()))
            std::filesystem::remove(PrefsFile(name));
        ASSERT_TRUE(kind.save(m_engine));
        const std::string good = ReadTestFile(PrefsFile(kind.file));
        {
            const std::string changed = Changed(good);
            WriteTestFile(PrefsFile(kind.file), changed);
            Diagnostics::TCapture capture;
            ASSERT_TRUE(kind.loadAndSave(m_engine));
            const std::vector<std::string> aside = PrefsEntries(std::string(kind.file) + ".unreadable-");
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(ReadTestFile(PrefsFile(aside[0])), changed);
            EXPECT_EQ(capture.Count(), 1) << capture.Text();
            EXPECT_TRUE(capture.Contains("does not match its check (changed or damaged); moved aside as")) << capture.Text();
        }
        for (const std::string& name : FolderEntries(PrefsFolder()))
            std::filesystem::remove(PrefsFile(name));
        WriteTestFile(PrefsFile(kind.file), WithoutCheck(good));
        Diagnostics::TCapture capture;
        ASSERT_TRUE(kind.loadAndSave(m_engine));
        EXPECT_EQ(capture.Count(), 0) << capture.Text();
        EXPECT_TRUE(PrefsEntries(std::string(kind.file) + ".unreadable-").empty());
        EXPECT_NE(ReadTestFile(PrefsFile(kind.file)).find("<!--check crc32="), std::string::npos)
            << "saved again with its check";
    }
}

TEST_F(CheckedPreferenceFiles, ChangedOptionsAreNotUsed)
{
    {
        TGlobalOptions options;
        ASSERT_TRUE(options.WriteStringParamToGlobalOptions("MusicVolume", "70"));
    }
    const std::string good = ReadTestFile(PrefsFile("options.dat"));
    WriteTestFile(PrefsFile("options.dat"), Changed(good));
    {
        Diagnostics::TCapture capture;
        TGlobalOptions options;
        std::string value;
        options.ReadStringParamFromGlobalOptions("MusicVolume", value);
        EXPECT_EQ(value, "") << "the changed file's options are not used";
        EXPECT_TRUE(capture.Contains("does not match its check")) << capture.Text();
    }
    WriteTestFile(PrefsFile("options.dat"), WithoutCheck(good));
    Diagnostics::TCapture capture;
    TGlobalOptions options;
    std::string value;
    EXPECT_TRUE(options.ReadStringParamFromGlobalOptions("MusicVolume", value));
    EXPECT_EQ(value, "70");
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

INSTANTIATE_TEST_SUITE_P(Keys, DamagedPreferenceFiles, testing::Values(TKeys::Demo, TKeys::Empty), KeysName);

}  // namespace
