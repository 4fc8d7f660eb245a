// The high-score tables: ranking, ties and capacity, unique and replacing entry, loading from
// the preferences folder or the application folder's copy, and the "%" of saved values.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "PrefsFixture.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/text/MultiLanguages.h"
#include "framework/GameDeclarations.h"
#include "framework/HighScores.h"

namespace {

// Covers score tables both in memory and on disk. The memory tests build tables from descriptor
// strings, feed them entries made from short parameter texts, and read each table back as a list
// of scores or players, so one comparison checks a whole ranking. The file tests save through one
// object and load through a fresh one, so what they see has passed through the file, and they run
// once per key set. Record names come from a counter shared by all tables, which the in-memory
// fixture resets before each test.
const char kRecordStructure[] = "record_structure={param=Score\\param=Player\\param=Level\\param=Const}";

// The title's descriptor: tables "0" and "1" of capacity 10.
std::string TitleStructure()
{
    std::string text;
    // Every piece starts with its own backslash separator, and the record structure's braces nest
    // inside the table's: "\record_table={name=0\max_records=10\record_structure={...}}".
    for (const char* name : {"0", "1"})
        text += std::string("\\record_table={name=") + name + "\\max_records=10\\" + kRecordStructure + "}";
    return text;
}

// The capacity text brings its own leading backslash, so passing "" leaves the parameter out of
// the descriptor altogether instead of giving it an empty value.
std::shared_ptr<TRecordTable> NewTable(const std::string& capacity = "\\max_records=10")
{
    return TAbstractObject::Create<TRecordTable>("name=0" + capacity + "\\" + kRecordStructure);
}

IParamCollectionPtr Values(const std::string& text)
{
    return Params::CreateParamsByString(text);
}

// The last argument fills "Const": "yes" makes the entry a fixed one, which unique and replacing
// entry pass over when they look for the player.
IParamCollectionPtr Entry(int score, const std::string& player = "P", const std::string& fixed = "no")
{
    return Values("Score=" + std::to_string(score) + "\\Player=" + player + "\\Level=1\\Const=" + fixed);
}

std::string Field(const IRecordPtr& record, const std::string& name)
{
    return VarToStr(record->GetParams()->GetParamValue(name, TVariant()));
}

// Items are looked up by name with a string variant and by position with an integer one, hence the
// cast on the index.
std::vector<int> Scores(const IRecordTablePtr& table)
{
    std::vector<int> scores;
    for (int i = 0; i < table->GetRecords()->GetCount(); ++i)
        scores.push_back(table->GetRecords()->GetItems(TVariant(static_cast<std::int32_t>(i)))->GetScore());
    return scores;
}

std::vector<std::string> Players(const IRecordTablePtr& table)
{
    std::vector<std::string> players;
    for (int i = 0; i < table->GetRecords()->GetCount(); ++i)
        players.push_back(Field(table->GetRecords()->GetItems(TVariant(static_cast<std::int32_t>(i))), "Player"));
    return players;
}

// A table holding the scores, added in this order.
std::shared_ptr<TRecordTable> TableOf(const std::vector<int>& scores, const std::string& capacity = "\\max_records=10")
{
    auto table = NewTable(capacity);
    // Every score must be accepted at the moment it is added, so scores given to a table that is
    // already full have to beat its last one.
    for (std::size_t i = 0; i < scores.size(); ++i)
        EXPECT_NE(table->AddRecord(Entry(scores[i], "P" + std::to_string(i))), nullptr) << scores[i];
    return table;
}

class HighScoreTable : public testing::Test {
protected:
    // The counter outlives a single table, so without the reset the names "Record1", "Record2" and
    // so on would depend on which tests ran before.
    void SetUp() override { TRecord::ResetNameCounter(); }
};

TEST_F(HighScoreTable, ScoresOfZeroOrLessAreNeverNew)
{
    for (int score : {0, -5}) {
        // The table is empty and has room for ten, so a refusal here can only come from the score
        // itself.
        auto table = NewTable();
        EXPECT_FALSE(table->IsNewRecord(score));
        EXPECT_EQ(table->AddRecord(Entry(score)), nullptr);
        EXPECT_TRUE(table->ReplaceRecord(Entry(score)) == false);
        EXPECT_EQ(table->GetRecords()->GetCount(), 0);
    }
    EXPECT_EQ(NewTable()->AddRecord(Values("Player=Ann")), nullptr);  // no "Score"
    EXPECT_EQ(NewTable()->AddRecord(nullptr), nullptr);
}

// One row of the ranking test: the starting scores, the score to add, and the expected outcome.
// The last index is compared only for rows whose score is added.
struct TAddCase {
    const char* name;
    std::vector<int> table;
    int score;
    bool added;
    std::vector<int> want;
    int lastIndex;
};

// Adds only the parameter interface, because HighScoreTable already derives from testing::Test and
// TestWithParam would bring in a second copy of that base.
class HighScoreAdding : public HighScoreTable, public testing::WithParamInterface<TAddCase> {};

TEST_P(HighScoreAdding, RanksTiesAndCapacity)
{
    const TAddCase& c = GetParam();
    auto table = TableOf(c.table);
    IRecordPtr record = table->AddRecord(Entry(c.score, "New"));
    EXPECT_EQ(record != nullptr, c.added);
    EXPECT_EQ(Scores(table), c.want);
    if (c.added) {
        EXPECT_EQ(table->GetLastRecordIndex(), c.lastIndex);
        // Scores alone cannot show where a tie landed: 50 added to {50, 50} gives the same list at
        // any position. Finding "New" at index 2 proves that it went behind the older two, whose
        // players are P0 and P1.
        EXPECT_EQ(Field(table->GetRecords()->GetItems(TVariant(static_cast<std::int32_t>(c.lastIndex))), "Player"),
                  "New");
    }
}

// The full-table rows sit on both sides of the limit: with 100 in last place, 100 is refused,
// while 101 is taken and pushes the old 100 out. In {90, 50, 50, 10} a new 50 passes only the 10
// and lands at index 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, HighScoreAdding,
    testing::Values(
        TAddCase{"NineRecordsTakeAnyPositiveScore", {900, 800, 700, 600, 500, 400, 300, 200, 100}, 1, true,
                 {900, 800, 700, 600, 500, 400, 300, 200, 100, 1}, 9},
        TAddCase{"NineRecordsSortTheNewOneIn", {900, 800, 700, 600, 500, 400, 300, 200, 100}, 650, true,
                 {900, 800, 700, 650, 600, 500, 400, 300, 200, 100}, 3},
        TAddCase{"FullTableRefusesATieWithTheLast", {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}, 100, false,
                 {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}, -1},
        TAddCase{"FullTableCutsTheOldLast", {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}, 101, true,
                 {1000, 900, 800, 700, 600, 500, 400, 300, 200, 101}, 9},
        TAddCase{"NewBestGoesToTheTop", {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}, 5000, true,
                 {5000, 1000, 900, 800, 700, 600, 500, 400, 300, 200}, 0},
        TAddCase{"EqualScoreGoesAfterThoseItEquals", {50, 50}, 50, true, {50, 50, 50}, 2},
        TAddCase{"EqualScoreInTheMiddle", {90, 50, 50, 10}, 50, true, {90, 50, 50, 50, 10}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HighScoreTable, CapacityFromTheDescriptor)
{
    // With no "max_records" the table takes nothing, not even 500 into an empty table.
    auto none = NewTable("");
    EXPECT_EQ(none->AddRecord(Entry(500)), nullptr);
    EXPECT_EQ(none->GetRecords()->GetCount(), 0);

    // A capacity that is not a number falls back to 10. The scores rise, so each one beats the
    // current last; the eleventh, 11, finds the table full with 1 at the end and pushes that out,
    // leaving ten.
    auto bad = TableOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, "\\max_records=abc");
    EXPECT_EQ(bad->GetMaxRecords(), 10);
    EXPECT_EQ(bad->GetRecords()->GetCount(), 10);
}

TEST_F(HighScoreTable, UniqueEntryRefusesAPlayerWithAnEntryThatIsNotFixed)
{
    auto table = NewTable();
    table->AddRecord(Entry(100, "Ann", "no"));
    // 900 would rank first, so it is the existing entry that blocks it, not the score.
    EXPECT_EQ(table->AddUniqueRecord(Entry(900, "Ann")), nullptr);
    EXPECT_NE(table->AddUniqueRecord(Entry(900, "ann")), nullptr);  // names compare in exact case

    auto fixedOnly = NewTable();
    fixedOnly->AddRecord(Entry(100, "Ann", "yes"));
    // Ann's only entry is fixed and does not count as hers, so even the lower 50 goes in as a
    // second entry.
    EXPECT_NE(fixedOnly->AddUniqueRecord(Entry(50, "Ann")), nullptr);
    EXPECT_EQ(fixedOnly->GetRecords()->GetCount(), 2);
}

TEST_F(HighScoreTable, ReplaceOverwritesThePlayersEntryAndReportsWhetherTheOrderChanged)
{
    auto table = NewTable();
    table->AddRecord(Entry(500, "Ann"));
    table->AddRecord(Entry(400, "Bob"));
    // This puts Ann's fixed 600 above her ordinary 500, so a search by player name meets the fixed
    // entry first and has to go past it.
    table->AddRecord(Entry(600, "Ann", "yes"));  // fixed: never replaced
    ASSERT_EQ(Players(table), (std::vector<std::string>{"Ann", "Ann", "Bob"}));

    // A lower score overwrites a higher one; Ann drops below Bob.
    EXPECT_TRUE(table->ReplaceRecord(Values("Score=300\\Player=Ann\\Level=7")));
    EXPECT_EQ(Scores(table), (std::vector<int>{600, 400, 300}));
    // The last index follows the overwritten entry to its new place: Ann's 500 stood at index 1,
    // and as 300 it stands behind Bob's 400 at index 2.
    EXPECT_EQ(table->GetLastRecordIndex(), 2);
    IRecordPtr ann = table->GetRecords()->GetItems(TVariant(static_cast<std::int32_t>(2)));
    EXPECT_EQ(Field(ann, "Level"), "7");
    EXPECT_EQ(Field(ann, "Const"), "no");  // not among the values: kept

    // Same place: false, and still the one entry.
    EXPECT_FALSE(table->ReplaceRecord(Values("Score=350\\Player=Ann")));
    // 350 is still below Bob's 400, so the value changes while the order does not.
    EXPECT_EQ(Scores(table), (std::vector<int>{600, 400, 350}));
    EXPECT_EQ(table->GetLastRecordIndex(), 2);

    // No entry of Cy: added, true.
    EXPECT_TRUE(table->ReplaceRecord(Values("Score=300\\Player=Cy")));
    EXPECT_EQ(Players(table), (std::vector<std::string>{"Ann", "Bob", "Ann", "Cy"}));
}

TEST_F(HighScoreTable, ScoreThatDoesNotConvertCountsAsMinusOne)
{
    // Capacity 1 lets a single record fill the table, so the next question is decided by comparing
    // with that record.
    auto table = NewTable("\\max_records=1");
    // The record goes straight into the collection because AddRecord would refuse a score that
    // does not convert, as the last check shows.
    table->GetRecords()->Add(TAbstractObject::Create<TRecord>(
        "param=Score\\param=Player"));  // a record whose "Score" holds no number
    table->GetRecords()->GetItems(TVariant(static_cast<std::int32_t>(0)))->GetParams()->Replace("Score",
                                                                                                 TVariant("abc"));
    EXPECT_EQ(table->GetRecords()->GetItems(TVariant(static_cast<std::int32_t>(0)))->GetScore(), -1);
    // Full table whose last "Score" does not convert: any positive score beats it.
    EXPECT_TRUE(table->IsNewRecord(1));
    // The text counts as -1, which is not positive, so the entry is refused like any score of zero
    // or less.
    EXPECT_EQ(table->AddRecord(Values("Score=abc")), nullptr);
}

TEST_F(HighScoreTable, RecordNamesAreUniqueAcrossTablesAndTheFilesNamesAreIgnored)
{
    auto scores = TAbstractObject::Create<THighScores>(TitleStructure());
    // Adding to the tables in turn shows that they draw on one counter: "Record2" goes to table
    // "1", and table "0" continues with "Record3".
    IRecordPtr a = scores->AddRecord(Entry(10), "0");
    IRecordPtr b = scores->AddRecord(Entry(10), "1");
    IRecordPtr c = scores->AddRecord(Entry(10), "0");
    EXPECT_EQ(a->GetName(), "Record1");
    EXPECT_EQ(b->GetName(), "Record2");
    EXPECT_EQ(c->GetName(), "Record3");
    // Setting a name leaves a record's counted name as it was.
    a->SetName("Other");
    EXPECT_EQ(a->GetName(), "Record1");

    // A name used in the file is not taken.
    IHierStoragePtr root = XMLStorage::CreateStorageFromUTF8(
        R"(<highscores><recordtables><recordtable name="1"><records>
             <record name="Record1"><params><param name="Score">5</param></params></record>
           </records></recordtable></recordtables></highscores>)");
    // Loading adds to what the table already holds. The file's 5 goes below the existing 10, at
    // index 1, and takes the next counted name, "Record4", although the file calls it "Record1".
    scores->Load(root);
    IRecordTablePtr one = scores->GetRecordTables()->GetItems(TVariant("1"));
    ASSERT_EQ(one->GetRecords()->GetCount(), 2);
    EXPECT_EQ(one->GetRecords()->GetItems(TVariant(static_cast<std::int32_t>(1)))->GetName(), "Record4");
}

TEST_F(HighScoreTable, TableThatDoesNotExistChangesNothing)
{
    auto scores = TAbstractObject::Create<THighScores>(TitleStructure());
    EXPECT_FALSE(scores->IsNewRecord(100, "2"));
    EXPECT_EQ(scores->AddRecord(Entry(100), "2"), nullptr);
    EXPECT_EQ(scores->AddUniqueRecord(Entry(100), "2"), nullptr);
    EXPECT_FALSE(scores->ReplaceRecord(Entry(100), "2"));
    // Neither existing table may have received an entry meant for the missing one.
    for (const char* name : {"0", "1"})
        EXPECT_EQ(scores->GetRecordTables()->GetItems(TVariant(name))->GetRecords()->GetCount(), 0);
    EXPECT_NE(scores->AddRecord(Entry(100), "0"), nullptr);
}

TEST_F(HighScoreTable, LoadingKeepsTheBestSortedWithFileOrderAmongEquals)
{
    std::string records;
    // With the 100 already in the table these make thirteen scores for ten places, so 10, 5 and 1
    // drop out. The three 70s, at file positions 1, 3 and 6, must keep that order.
    const int scores[] = {10, 70, 30, 70, 20, 90, 70, 5, 60, 40, 80, 1};
    for (int i = 0; i < 12; ++i)
        records += "<record name=\"x\"><params><param name=\"Score\">" + std::to_string(scores[i]) +
                   "</param><param name=\"Player\">F" + std::to_string(i) + "</param></params></record>";
    auto highScores = TAbstractObject::Create<THighScores>(TitleStructure());
    highScores->AddRecord(Entry(100), "0");
    highScores->Load(XMLStorage::CreateStorageFromUTF8(
        "<any><recordtables><recordtable name=\"0\"><records>" + records +
        "</records></recordtable><recordtable name=\"9\"/></recordtables></any>"));
    IRecordTablePtr table = highScores->GetRecordTables()->GetItems(TVariant("0"));
    EXPECT_EQ(Scores(table), (std::vector<int>{100, 90, 80, 70, 70, 70, 60, 40, 30, 20}));
    EXPECT_EQ(Players(table),
              (std::vector<std::string>{"P", "F5", "F10", "F1", "F3", "F6", "F8", "F9", "F2", "F4"}));
    // The earlier AddRecord had set the last index; loading puts it back to -1, so no entry counts
    // as the newest one.
    EXPECT_EQ(table->GetLastRecordIndex(), -1);
    // The file's table "9" is not in the descriptor, and loading does not create it.
    EXPECT_EQ(highScores->GetRecordTables()->GetCount(), 2);
}

TEST_F(HighScoreTable, FileValuesExpandLanguageKeysAndUnknownFieldsAreIgnored)
{
    // The language support has to be running before the load, which expands the values: "%%"
    // stands for one percent sign, so "100%% A%%b%%" becomes "100% A%b%".
    ML_Initialize();
    auto table = NewTable();
    table->Load(XMLStorage::CreateStorageFromUTF8(
        R"(<recordtable name="0"><records><record><params>
             <param name="Score">7</param><param name="Player">100%% A%%b%%</param>
             <param name="Colour">red</param></params></record></records></recordtable>)"));
    ML_Finalize();
    ASSERT_EQ(table->GetRecords()->GetCount(), 1);
    IRecordPtr record = table->GetRecords()->GetItems(TVariant(static_cast<std::int32_t>(0)));
    EXPECT_EQ(Field(record, "Player"), "100% A%b%");
    EXPECT_FALSE(record->GetParams()->KeyExist("Colour"));
    // The four fields come from the record structure. The file supplied only Score and Player, yet
    // Level and Const are present too.
    EXPECT_EQ(record->GetParams()->GetCount(), 4);
}

// --- files --------------------------------------------------------------------------------

class HighScoreFiles : public PrefsKeysFixture {
protected:
    // The language support starts after the base fixture and is finalized before it in TearDown,
    // so it is up for every load and save a test makes.
    void SetUp() override
    {
        PrefsKeysFixture::SetUp();
        ML_Initialize();
    }
    void TearDown() override
    {
        ML_Finalize();
        PrefsKeysFixture::TearDown();
    }
    std::shared_ptr<THighScores> NewScores() { return TAbstractObject::Create<THighScores>(TitleStructure()); }
    // A file of table "0" holding one entry, written the way the game writes it.
    std::string FileOf(const std::string& player, int score)
    {
        auto scores = NewScores();
        scores->AddRecord(Entry(score, player), "0");
        // A fatal ASSERT works only in functions returning void, so this helper reports a failed
        // save with EXPECT and carries on.
        EXPECT_TRUE(scores->SaveHighScores(m_engine));
        std::string bytes = ReadTestFile(PrefsFile("highscores.dat"));
        // The file is removed once its bytes are read, so the preferences folder holds no copy
        // until the test puts one there.
        std::filesystem::remove(PrefsFile("highscores.dat"));
        return bytes;
    }
    std::vector<std::string> Loaded(bool fromAppFolder)
    {
        auto scores = NewScores();
        scores->LoadHighScores(m_engine, fromAppFolder);
        return Players(scores->GetRecordTables()->GetItems(TVariant("0")));
    }
};

TEST_P(HighScoreFiles, PercentSignsSurviveSaveAndLoad)
{
    auto scores = NewScores();
    // Equal scores keep their order of entry, so the result can be compared directly. Loading
    // turns "%%" into "%", so the third name would come back as a single sign if saving did not
    // escape it.
    for (const char* player : {"50%", "A%b%", "%%"})
        scores->AddRecord(Entry(10, player), "0");
    ASSERT_TRUE(scores->SaveHighScores(m_engine));
    EXPECT_EQ(Loaded(false), (std::vector<std::string>{"50%", "A%b%", "%%"}));
}

TEST_P(HighScoreFiles, PreferencesCopyElseTheApplicationCopy)
{
    // Both files are made before either is placed, because FileOf writes to the preferences folder
    // and then deletes what it wrote there.
    const std::string app = FileOf("App", 5);
    const std::string own = FileOf("Own", 7);
    EXPECT_EQ(Loaded(false), std::vector<std::string>{});
    WriteTestFile(AppFile("highscores.dat"), app);
    EXPECT_EQ(Loaded(false), std::vector<std::string>{"App"});
    WriteTestFile(PrefsFile("highscores.dat"), own);
    EXPECT_EQ(Loaded(false), std::vector<std::string>{"Own"});
    // Asking for the application folder skips the preferences copy even though it exists.
    EXPECT_EQ(Loaded(true), std::vector<std::string>{"App"});
}

TEST_P(HighScoreFiles, FileIsCipherTextWithAKeyAndPlainXmlWithout)
{
    std::string bytes = FileOf("Ann", 5);
    bool plain = bytes.find("<highscores>") != std::string::npos && bytes.find("<recordtables>") != std::string::npos;
    // The parameter decides whether the key is empty, so this one comparison covers both
    // directions: readable tags without a key, none with one.
    EXPECT_EQ(plain, GameDeclarations().HS_EncryptionKey.empty()) << bytes;
}

// The preferences copy exists, so it is the one read: malformed, it leaves the tables empty, and
// the application copy is read only when asked for.
TEST_P(HighScoreFiles, UnreadablePreferencesCopyIsKeptAsideAndLeavesTheTablesEmpty)
{
    const std::string app = FileOf("App", 5);
    // A good application copy is in place, so an empty result below shows that the load did not
    // fall back to it.
    WriteTestFile(AppFile("highscores.dat"), app);
    WriteTestFile(PrefsFile("highscores.dat"), "<highscores><recordtables>");
    {
        Diagnostics::TCapture capture;
        EXPECT_EQ(Loaded(false), std::vector<std::string>{});
        EXPECT_TRUE(capture.Contains("highscores.dat")) << capture.Text();
    }
    std::vector<std::string> kept = PrefsEntries("highscores.dat.unreadable-");
    ASSERT_EQ(kept.size(), 1u);
    // The damaged file is renamed with its content intact, not deleted or rewritten.
    EXPECT_EQ(ReadTestFile(PrefsFile(kept[0])), "<highscores><recordtables>");
    EXPECT_EQ(ReadTestFile(AppFile("highscores.dat")), app);
    EXPECT_EQ(Loaded(false), std::vector<std::string>{"App"}) << "the damaged copy has gone aside";
}

TEST_P(HighScoreFiles, ApplicationCopyIsNeverMovedOrWritten)
{
    WriteTestFile(AppFile("highscores.dat"), "broken");
    // The time is taken before loading and saving, so it also catches a rewrite with identical
    // bytes, which comparing the content would miss.
    const auto before = std::filesystem::last_write_time(AppFile("highscores.dat"));
    auto scores = NewScores();
    scores->LoadHighScores(m_engine, true);
    scores->AddRecord(Entry(10, "Ann"), "0");
    ASSERT_TRUE(scores->SaveHighScores(m_engine));
    EXPECT_EQ(ReadTestFile(AppFile("highscores.dat")), "broken");
    EXPECT_EQ(std::filesystem::last_write_time(AppFile("highscores.dat")), before);
    // Two entries mean that the unreadable copy was not set aside here either, as a preferences
    // copy would be.
    EXPECT_EQ(FolderEntries(AppFolder()).size(), 2u);  // .keep and the copy
    EXPECT_EQ(Loaded(false), std::vector<std::string>{"Ann"});
}

TEST_P(HighScoreFiles, FailedWriteKeepsTheOldFile)
{
    WriteTestFile(PrefsFile("highscores.dat"), FileOf("Ann", 5));
    ExpectWriteRefused("highscores.dat", [this] {
        auto scores = NewScores();
        scores->LoadHighScores(m_engine, false);
        // The callback succeeds only if Bob's entry was accepted in memory and the save then
        // reported failure; if the entry is refused, no save is tried.
        return scores->AddRecord(Entry(50, "Bob"), "0") != nullptr && !scores->SaveHighScores(m_engine);
    });
}

INSTANTIATE_TEST_SUITE_P(Keys, HighScoreFiles, testing::Values(TKeys::Demo, TKeys::Empty), KeysName);

}  // namespace
