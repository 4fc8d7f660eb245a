// The level records: one record of named text values per table and level, and "records.dat" read
// from the preferences folder or the application folder's copy.
#include <gtest/gtest.h>

#include <filesystem>

#include "PrefsFixture.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/storage/XMLStorage.h"
#include "framework/GameDeclarations.h"
#include "framework/LevelRecords.h"

namespace {

// Checks the level records from single values up to whole files. A table holds one record per
// level, found by the level number that serves as its name, and UpdateLevelRecord creates that
// record on first use and returns the same one afterwards. The file tests save one object, take
// the bytes, place them in the preferences or application folder and read them back through a
// fresh object, once per key set.
const char kTitleStructure[] = "\\level_record_table={name=0}\\level_record_table={name=1}";

std::shared_ptr<TLevelRecords> NewRecords()
{
    return TAbstractObject::Create<TLevelRecords>(kTitleStructure);
}

TEST(LevelRecords, UpdateWithoutValuesMakesTheLevelsRecordOnce)
{
    auto records = NewRecords();
    // Null values are allowed: the record is still created, empty and named after its level, "3".
    ILevelRecordPtr first = records->UpdateLevelRecord(nullptr, "0", 3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), "3");
    EXPECT_EQ(first->GetParams()->GetCount(), 0);
    EXPECT_EQ(records->UpdateLevelRecord(nullptr, "0", 3), first);
    EXPECT_EQ(records->GetLevelRecordTables()->GetItems(TVariant("0"))->GetLevelRecords(3), first);
    // The same level in another table is a separate record, and the next line shows that a table
    // missing from the descriptor yields null and is not created.
    EXPECT_NE(records->UpdateLevelRecord(nullptr, "1", 3), first);
    EXPECT_EQ(records->UpdateLevelRecord(nullptr, "2", 3), nullptr);

    // The values go into the existing record, so the pointer obtained earlier sees them.
    records->UpdateLevelRecord(Params::CreateParamsByString("Score=10\\Scorename=Ann"), "0", 3);
    EXPECT_EQ(first->GetStringValue("Scorename", "", false), "Ann");
    EXPECT_EQ(first->GetIntValue("Score", -1, false), 10);
}

TEST(LevelRecords, ValuesAreTextReadWithDefaults)
{
    auto record = TAbstractObject::Create<TLevelRecord>();
    // The last argument says whether a missing value is stored. With false the default is only
    // returned and the key stays absent; with true it is also written, as the text "-1".
    EXPECT_EQ(record->GetIntValue("time", -1, false), -1);
    EXPECT_FALSE(record->GetParams()->KeyExist("time"));
    EXPECT_EQ(record->GetIntValue("time", -1, true), -1);
    EXPECT_EQ(record->GetStringValue("time", "", false), "-1");

    record->SetIntValue("Score", 1234);
    EXPECT_TRUE(record->GetParams()->GetParamValue("Score", TVariant()).IsString());
    EXPECT_EQ(record->GetStringValue("Score", "", false), "1234");
    record->SetStringValue("Score", "lots");
    // The text "lots" does not convert, so the default 7 comes back. Storing the default applies
    // only to a missing key, so the text stays even with true.
    EXPECT_EQ(record->GetIntValue("Score", 7, true), 7);
    EXPECT_EQ(record->GetStringValue("Score", "", false), "lots");
    EXPECT_EQ(record->GetStringValue("name", "Bob", true), "Bob");
    EXPECT_EQ(record->GetStringValue("name", "", false), "Bob");

    // The level is the record's name read as a number: -1 for a record that has no name yet, 12
    // once it is named "12".
    EXPECT_EQ(record->GetLevel(), -1);
    record->SetName("12");
    EXPECT_EQ(record->GetLevel(), 12);
}

TEST(LevelRecords, LoadingReadsAnyRootKeepsTheFirstRecordOfALevelAndMakesNoTables)
{
    auto records = NewRecords();
    // Level 1 appears twice, with 10 and then 99, and the first must win. Table "7" is not in the
    // descriptor, so it must not appear after loading, and the root's tag is free.
    records->Load(XMLStorage::CreateStorageFromUTF8(R"(<whatever><levelrecordtables>
      <levelrecordtable name="0"><levelrecords>
        <levelrecord name="1"><params><param name="Score" value="10"/></params></levelrecord>
        <levelrecord name="1"><params><param name="Score" value="99"/></params></levelrecord>
        <levelrecord name="x"><params><param name="Score" value="5"/></params></levelrecord>
      </levelrecords></levelrecordtable>
      <levelrecordtable name="7"/>
    </levelrecordtables></whatever>)"));
    EXPECT_EQ(records->GetLevelRecordTables()->GetCount(), 2);
    ILevelRecordTablePtr table = records->GetLevelRecordTables()->GetItems(TVariant("0"));
    ASSERT_NE(table->GetLevelRecords(1), nullptr);
    EXPECT_EQ(table->GetLevelRecords(1)->GetIntValue("Score", -1, false), 10);
    EXPECT_EQ(records->GetLevelRecordTables()->GetItems(TVariant("7")), nullptr);
}

TEST(LevelRecords, RecordNamedByNoNumberLoadsWithLevelMinusOne)
{
    // The collection is loaded on its own here, without a table around it, and the record is
    // fetched by its name because it has no usable level.
    auto collection = TAbstractObject::Create<TLevelRecordCollection>();
    collection->Load(XMLStorage::CreateStorageFromUTF8(
        R"(<levelrecords><levelrecord name="x"><params><param name="a" value="b"/></params></levelrecord></levelrecords>)"));
    ASSERT_NE(collection->GetItems(TVariant("x")), nullptr);
    EXPECT_EQ(collection->GetItems(TVariant("x"))->GetLevel(), -1);
    EXPECT_EQ(collection->GetItems(TVariant("x"))->GetStringValue("a", "", false), "b");
}

class LevelRecordFiles : public PrefsKeysFixture {
protected:
    // Writes to table "1", level 4, the same place Loaded reads, and deletes the file afterwards
    // so that the test decides which folder gets a copy.
    std::string FileOf(const std::string& player)
    {
        auto records = NewRecords();
        records->UpdateLevelRecord(Params::CreateParamsByString("Scorename=" + player), "1", 4);
        EXPECT_TRUE(records->SaveLevelRecords(m_engine));
        std::string bytes = ReadTestFile(PrefsFile("records.dat"));
        std::filesystem::remove(PrefsFile("records.dat"));
        return bytes;
    }
    std::string Loaded()
    {
        auto records = NewRecords();
        records->LoadLevelRecords(m_engine);
        ILevelRecordPtr record = records->GetLevelRecordTables()->GetItems(TVariant("1"))->GetLevelRecords(4);
        // "(none)" tells a missing record from one whose text is empty.
        return record ? record->GetStringValue("Scorename", "", false) : "(none)";
    }
};

TEST_P(LevelRecordFiles, SavedDocumentHasTheHighScoresRootAndRoundTrips)
{
    // The name mixes percent signs with characters that XML must escape, so it survives only if
    // saving and loading treat both alike.
    std::string bytes = FileOf("A%b% <&>");
    const std::string& key = GameDeclarations().LR_EncryptionKey;
    EXPECT_EQ(bytes.find("<highscores>") != std::string::npos, key.empty()) << bytes;
    // The table's element can be looked for only in plain text; with a key the bytes are
    // enciphered.
    if (key.empty()) {
        EXPECT_NE(bytes.find("<levelrecordtable name=\"1\">"), std::string::npos) << bytes;
    }
    WriteTestFile(PrefsFile("records.dat"), bytes);
    EXPECT_EQ(Loaded(), "A%b% <&>");
}

TEST_P(LevelRecordFiles, PreferencesCopyElseTheApplicationCopyElseNothing)
{
    const std::string app = FileOf("App");
    const std::string own = FileOf("Own");
    EXPECT_EQ(Loaded(), "(none)");
    WriteTestFile(AppFile("records.dat"), app);
    EXPECT_EQ(Loaded(), "App");
    WriteTestFile(PrefsFile("records.dat"), own);
    EXPECT_EQ(Loaded(), "Own");

    // An unreadable preferences copy is the one read: kept aside, it leaves the tables empty.
    const std::string broken = own.substr(0, own.size() / 2);
    // Half of a valid file replaces the whole one, so the copy exists but cannot be read, with or
    // without a key.
    WriteTestFile(PrefsFile("records.dat"), broken);
    {
        Diagnostics::TCapture capture;
        // The application copy is still there and readable, yet it is not used in place of the
        // damaged one.
        EXPECT_EQ(Loaded(), "(none)");
        EXPECT_TRUE(capture.Contains("records.dat")) << capture.Text();
    }
    std::vector<std::string> kept = PrefsEntries("records.dat.unreadable-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadTestFile(PrefsFile(kept[0])), broken);
    EXPECT_EQ(ReadTestFile(AppFile("records.dat")), app);
}

TEST_P(LevelRecordFiles, FailedWriteKeepsTheOldFile)
{
    WriteTestFile(PrefsFile("records.dat"), FileOf("Ann"));
    ExpectWriteRefused("records.dat", [this] {
        auto records = NewRecords();
        records->LoadLevelRecords(m_engine);
        // Table "0" exists, so the update returns a record even for null values and the call can
        // be chained. The new value makes the refused save differ from the file that must remain.
        records->UpdateLevelRecord(nullptr, "0", 9)->SetIntValue("time", 60);
        return !records->SaveLevelRecords(m_engine);
    });
}

INSTANTIATE_TEST_SUITE_P(Keys, LevelRecordFiles, testing::Values(TKeys::Demo, TKeys::Empty), KeysName);

}  // namespace
