// Damaged data files (cut short or with a flipped bit) of every kind the foundation reads, and
// saves interrupted by a failing write: loaders fail by their result, never by a crash, and a
// failed save leaves the previous file as it was.
#include "foundation/files/Cipher.h"
#include "foundation/core/Error.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/text/MultiLanguagesInternal.h"
#include "foundation/files/ResourceReader.h"
#include "foundation/storage/XMLStorage.h"
#include "tests/foundation/EnvVar.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestZip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A definition file with what real ones hold: a declaration, nesting, entities, CDATA,
// comments, and non-ASCII text.
const std::string DefinitionXml = R"(<?xml version="1.0" encoding="utf-8"?>
<scene name="hall" width="1024" height="768">
  <!-- objects are found in this order -->
  <objects>
    <object name="cup" kind="item" x="12.5" y="-3"><rect left="1" top="2" right="30" bottom="40"/></object>
    <object name="key" kind="item">Caf&#xE9; &amp; cr&#232;me &lt;b&gt;</object>
    <object name="note"><![CDATA[<not markup> & more]]></object>
  </objects>
  <text lang="de">Gr)" "\xC3\xBC\xC3\x9F"
                                R"(e</text>
</scene>)";

// The raw literal is closed and reopened around the two UTF-8 bytes, because escapes are not
// processed inside it. The file holds exactly two strings, the count that the damage test uses as
// its upper bound.
const std::string LanguageXml = R"(<?xml version="1.0" encoding="utf-8"?>
<language id="de" name="German" original_name="Deutsch">
  <strings>
    <string name="hello">Hallo</string>
    <string name="bye">Tsch)" "\xC3\xBC"
                              R"(s &amp; bis bald</string>
  </strings>
</language>)";

// Gives the shortened copies first, then the ones with a flipped bit, for tests that judge both
// kinds of damage by the same rule.
std::vector<TDamagedFile> AllDamaged(const std::string& bytes)
{
    std::vector<TDamagedFile> all = TruncatedCopies(bytes);
    for (TDamagedFile& flipped : BitFlippedCopies(bytes))
        all.push_back(std::move(flipped));
    return all;
}

class CorruptDataTest : public testing::Test {
protected:
    void SetUp() override
    {
        XMLStorage::Initialize();
        // The cache belongs to the process and would answer from an earlier load instead of the
        // file on disk, so it is emptied both before and after a test.
        XMLStorage::ClearOutStorageCache();
    }
    void TearDown() override { XMLStorage::ClearOutStorageCache(); }

    // The storage's whole tree as text, "" without a root element.
    static std::string Structure(const IHierStoragePtr& storage)
    {
        // A storage without a root element is recognised by its empty name.
        return storage->GetName().empty() ? std::string() : VarToStr(storage->GetStructure());
    }

    // Must stay declared before the two variables below: their values are built from its path, and
    // members are constructed in order of declaration. The application and preferences folders
    // thus both lie inside this temporary folder before SetUp runs.
    TTempDir m_dir;
    TEnvVar m_data{"VELMORA2_DATA", m_dir.Path()};
    TEnvVar m_config{"XDG_CONFIG_HOME", m_dir.Path() + "/prefs"};
};

TEST_F(CorruptDataTest, DamagedXmlFilesNeverLoadAPartialTree)
{
    auto original = XMLStorage::CreateStorage();
    ASSERT_TRUE(original->LoadFromString(DefinitionXml));
    std::string binary;
    {
        const std::string path = m_dir.File("whole.bin");
        // The second argument selects the binary form, so the same tree is damaged below both as
        // text and as binary.
        ASSERT_TRUE(original->SaveToFile(path, true));
        binary = ReadTestFile(path);
    }
    const std::string whole = Structure(original);
    // Shows that Structure gives text for an intact tree; otherwise the comparison with an empty
    // string below would prove nothing.
    ASSERT_FALSE(whole.empty());

    for (const auto& [kind, bytes] : {std::pair{"text", DefinitionXml}, std::pair{"binary", binary}}) {
        const std::string path = m_dir.File("damaged.xml");
        for (const TDamagedFile& damaged : TruncatedCopies(bytes)) {
            ASSERT_TRUE(WriteTestFile(path, damaged.bytes));
            // A new storage for each copy, so no tree from an earlier load can be mistaken for the
            // result of this one.
            auto storage = XMLStorage::CreateStorage();
            // A cut file has lost its root's end: it loads as nothing or not at all.
            if (storage->LoadFromFile(path)) {
                EXPECT_EQ(Structure(storage), "") << kind << ", " << damaged.name;
            }
        }
        for (const TDamagedFile& damaged : BitFlippedCopies(bytes)) {
            ASSERT_TRUE(WriteTestFile(path, damaged.bytes));
            auto storage = XMLStorage::CreateStorage();
            // A flipped bit may leave a well-formed document, for instance with one letter of a
            // text changed, so either result is accepted. Walking the tree only has to finish
            // without a crash.
            if (storage->LoadFromFile(path))
                Structure(storage);
        }
    }
}

TEST_F(CorruptDataTest, DamagedLanguageFilesAreRefusedOrRead)
{
    TLanguageFileData data;
    // The intact file must load with both strings first, or the refusals below could have another
    // cause.
    ASSERT_TRUE(ReadLanguageFile(LanguageXml, data));
    ASSERT_EQ(data.Strings.size(), 2u);
    for (const TDamagedFile& damaged : TruncatedCopies(LanguageXml))
        EXPECT_FALSE(ReadLanguageFile(damaged.bytes, data)) << damaged.name;
    for (const TDamagedFile& damaged : BitFlippedCopies(LanguageXml))
        if (ReadLanguageFile(damaged.bytes, data)) {
            // A flip can spoil a string or merely change a letter, but it must not yield more than
            // the original two. The same data object is passed to each call, so a reader that
            // appended to it instead of replacing its contents would exceed the bound as well.
            EXPECT_LE(data.Strings.size(), 2u) << damaged.name;
        }
}

TEST_F(CorruptDataTest, DamagedEncipheredFilesLoadOrFailWithAParseError)
{
    // An element that refers to another file. The braces keep the backslash in the path from being
    // read as the separator before cryptkey; on disk that backslash becomes a folder separator, as
    // the path read below shows.
    const std::string link = R"(<e _outstorage="file={defs\scene.dat}\cryptkey=Scene Key"/>)";
    auto plain = XMLStorage::CreateStorage();
    ASSERT_TRUE(plain->LoadFromString(DefinitionXml));
    ASSERT_TRUE(XMLStorage::SaveOutStorage(plain, R"(file={defs\scene.dat}\cryptkey=Scene Key)"));
    const std::string enciphered = ReadTestFile(m_dir.File("defs/scene.dat"));
    ASSERT_FALSE(enciphered.empty());

    // Without this the link could be answered from memory, and the enciphered file would not be
    // read back at all.
    XMLStorage::ClearOutStorageCache();
    auto element = XMLStorage::CreateStorage();
    ASSERT_TRUE(element->LoadFromString(link));
    // The element has no name attribute of its own; the value comes from the root of the
    // deciphered file.
    EXPECT_EQ(VarToStr(element->GetAttr("name", "")), "hall");

    for (const TDamagedFile& damaged : AllDamaged(enciphered)) {
        ASSERT_TRUE(WriteTestFile(m_dir.File("defs/scene.dat"), damaged.bytes));
        // The file has just been rewritten under the same name, so a cached copy would hide the
        // damage.
        XMLStorage::ClearOutStorageCache();
        try {
            // Opening the file directly has two accepted outcomes: a storage that can be queried,
            // or an Exception.
            IHierStoragePtr storage = XMLStorage::CreateOutStorage(R"(file={defs\scene.dat}\cryptkey=Scene Key)");
            ASSERT_TRUE(storage) << damaged.name;
            storage->GetElementCount("objects");
        } catch (const Exception&) {
            // A broken file raises the parse error; anything else is a fault.
        }
        // Cleared again so that the link below reads the damaged file itself. That part stands
        // outside the try block: reaching a broken file through a link must not throw, since an
        // escaping exception fails the test.
        XMLStorage::ClearOutStorageCache();
        auto storage = XMLStorage::CreateStorage();
        if (storage->LoadFromString(link))
            storage->GetAttr("name", "");
    }
}

TEST_F(CorruptDataTest, DamagedArchivesGiveTheEntryWholeOrNothing)
{
    // Sixty short lines with varied but repeatable numbers: i = 1 gives 919 and i = 2 gives 838.
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "line " + std::to_string(i * 7919 % 1000) + "\n";
    const std::vector<TTestZipEntry> entries = {
        {"defs/scene.xml", DefinitionXml, false}, {"Text.txt", text, true}, {"empty.txt", "", true}};
    const std::string path = m_dir.File("pack.zip");
    ASSERT_TRUE(WriteTestZip(path, entries));
    const std::string archive = ReadTestFile(path);

    // The setting is global to the process, so its value is kept here and put back after the
    // loops.
    const int savedCacheStart = RR_ZipCacheStartsFrom;
    // The whole set of damaged archives is read under both settings, so an entry has to pass the
    // checksum rule whichever one is in force.
    for (int cacheStart : {-1, 1}) {
        RR_ZipCacheStartsFrom = cacheStart;
        for (const TDamagedFile& damaged : AllDamaged(archive)) {
            ASSERT_TRUE(WriteTestFile(path, damaged.bytes));
            // Opened after the file is rewritten and used for this one copy, so nothing read from
            // an earlier archive can be returned.
            TResourceReader reader(path);
            // The listing itself is not checked, as damage may hide or rename entries; it only has
            // to return.
            reader.EnumFiles();
            // The checksum guards every entry: its bytes come back unchanged or not at all.
            for (const TTestZipEntry& entry : entries) {
                const std::string got = reader.GetStringForFile(entry.name);
                // Empty text means the entry was not delivered. For empty.txt, whose content is
                // empty, any bytes at all would fail the comparison.
                if (!got.empty()) {
                    EXPECT_EQ(got, entry.bytes) << entry.name << ", " << damaged.name;
                }
            }
        }
    }
    RR_ZipCacheStartsFrom = savedCacheStart;
}

// --- interrupted saves -----------------------------------------------------------------------

struct TSaver {
    // Also becomes part of the test name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    // The file it writes, under the application folder.
    const char* file;
    // Writes the document to the file named above and returns whether that worked. The two paths
    // are written separately and have to agree, because the tests read the file back through the
    // field.
    std::function<bool(const IHierStoragePtr& document)> save;
};

// An out-storage save that fails throws; here that is a False.
bool SavedOrThrew(const std::function<bool()>& save)
{
    try {
        return save();
    } catch (const Exception&) {
        // Only the foundation's own exception counts as a failed save; another type passes through
        // and fails the test.
        return false;
    }
}

void PrintTo(const TSaver& saver, std::ostream* out)
{
    *out << saver.name;
}

class InterruptedSave : public CorruptDataTest, public testing::WithParamInterface<TSaver> {
protected:
    // A document whose saved form is well beyond the size limit below.
    static IHierStoragePtr Document(const std::string& value)
    {
        // As text, an item element with v set to old takes 15 characters, so 200 of them come to
        // about 3000 bytes, well past the limit of 1000.
        auto storage = XMLStorage::CreateStorage();
        EXPECT_TRUE(storage->LoadFromString("<root/>"));
        for (int i = 0; i < 200; ++i)
            storage->CreateElement("item")->PutAttr("v", value);
        return storage;
    }

    // Saves the old document, then the new one while `fail` is in force; returns that result.
    bool SaveOverOldFile(const TSaver& saver, const std::function<void()>& fail,
                         const std::function<void()>& restore, std::string& old)
    {
        // The folder has to exist up front for savers that do not make it themselves.
        fs::create_directories(fs::path(m_dir.File(saver.file)).parent_path());
        // The first save runs unhindered. It provides the file to protect and shows that the saver
        // works, so that a later failure can be put down to the obstacle.
        EXPECT_TRUE(saver.save(Document("old")));
        old = ReadTestFile(m_dir.File(saver.file));
        EXPECT_FALSE(old.empty());
        fail();
        bool saved = saver.save(Document("new"));
        // Lifted before the caller checks anything, so reading the file back and removing the
        // temporary folder are not affected by the obstacle.
        restore();
        return saved;
    }
};

TEST_P(InterruptedSave, AFailingWriteKeepsThePreviousFile)
{
    const TSaver& saver = GetParam();
    const std::string folder = fs::path(m_dir.File(saver.file)).parent_path().string();
    std::string old;
    // Lives outside the lambdas because one creates the limit and the other ends it by destroying
    // the object.
    std::unique_ptr<TFileSizeLimit> limit;
    bool saved = SaveOverOldFile(
        saver, [&] { limit = std::make_unique<TFileSizeLimit>(1000); }, [&] { limit.reset(); }, old);
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadTestFile(m_dir.File(saver.file)), old);
    // No temporary file is left beside it.
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{fs::path(saver.file).filename().string()});
}

TEST_P(InterruptedSave, AReadOnlyFolderKeepsThePreviousFile)
{
    // Root is not bound by permission bits, so the save would succeed and the test would fail for
    // no fault of the saver.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    const TSaver& saver = GetParam();
    const std::string folder = fs::path(m_dir.File(saver.file)).parent_path().string();
    std::string old;
    bool saved = SaveOverOldFile(
        saver, [&] { ::chmod(folder.c_str(), 0555); }, [&] { ::chmod(folder.c_str(), 0755); }, old);
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadTestFile(m_dir.File(saver.file)), old);
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{fs::path(saver.file).filename().string()});
}

// Every saver runs through both tests above. Paths are worked out inside the lambdas, when they
// are called, because this table is built before a fixture has set the environment variables.
INSTANTIATE_TEST_SUITE_P(
    Savers, InterruptedSave,
    testing::Values(
        TSaver{"StorageText", "saves/game.xml",
               [](const IHierStoragePtr& document) {
                   // The document is passed as a plain storage; saving to a file belongs to the
                   // root interface, hence the cast.
                   return Supports<IHierStorageRoot>(document)->SaveToFile(
                       EngineRoutines::GetApplicationPath() + "saves/game.xml", false);
               }},
        TSaver{"StorageBinary", "saves/game.bin",
               [](const IHierStoragePtr& document) {
                   return Supports<IHierStorageRoot>(document)->SaveToFile(
                       EngineRoutines::GetApplicationPath() + "saves/game.bin", true);
               }},
        TSaver{"OutStoragePlain", "defs/plain.dat",
               [](const IHierStoragePtr& document) {
                   return SavedOrThrew([&] { return XMLStorage::SaveOutStorage(document, R"(file={defs\plain.dat})"); });
               }},
        TSaver{"OutStorageEnciphered", "defs/secret.dat",
               [](const IHierStoragePtr& document) {
                   return SavedOrThrew([&] { return XMLStorage::SaveOutStorage(document, R"(file={defs\secret.dat}\cryptkey=K)"); });
               }},
        TSaver{"PrefsText", "prefs/Larkspire/Larkspire/users.txt",
               [](const IHierStoragePtr& document) {
                   // The preferences text takes a different route from the storages: the tree is
                   // turned into text first and saved under the config home, which the fixture
                   // sets to the prefs subfolder.
                   return EngineRoutines::SaveTextToPrefsFile("users.txt", VarToStr(document->GetStructure()));
               }}),
    [](const testing::TestParamInfo<TSaver>& info) { return std::string(info.param.name); });

}  // namespace
