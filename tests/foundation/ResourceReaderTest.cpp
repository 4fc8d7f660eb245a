/*
 * Checks how a file name is turned into bytes from a plain folder or an archive, through the
 * static functions that keep the last reader used and through readers made directly. Most tests
 * write small files and archives into a temporary current folder, ask for them by varied spellings
 * and compare the content. Others cover damaged archives, the limit on inflated data in one load,
 * and writing, where the new file takes the old one's place only on closing. The last reader,
 * application path, extension and current folder belong to the whole process, so the fixture puts
 * them back after each test.
 */
#include "foundation/files/ResourceReader.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/text/Strings.h"
#include "tests/foundation/EnvVar.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestZip.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs each test in a fresh current folder with the archive extension the game uses.
class ResourceReaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The old folder has to be remembered before the change, as TearDown returns to it.
        m_savedDir = fs::current_path();
        fs::current_path(m_dir.Path());
        RR_ZipExtension = ".vrd";
        // Without this the first look-up could meet a reader left by an earlier test, and LastPath
        // would report it.
        ResourceReader::ResetLastResourceReader();
    }
    void TearDown() override
    {
        ResourceReader::ResetLastResourceReader();
        ResourceReader::SetAppPath("");
        RR_ZipExtension = ".zip";
        // The process leaves the temporary folder here, before m_dir is destroyed.
        fs::current_path(m_savedDir);
    }

    // A missing file and an empty one both read as "", so a test that must tell them apart uses
    // Found, which looks at the stream itself.
    static std::string Read(const std::string& name) { return ResourceReader::GetStringForFile(name); }
    static bool Found(const std::string& name) { return ResourceReader::GetStreamForFile(name) != nullptr; }
    static std::string LastPath()
    {
        const TResourceReader* last = ResourceReader::LastResourceReader();
        return last ? last->Path() : "<none>";
    }

    TTempDir m_dir;
    fs::path m_savedDir;
};

// Overwrites four bytes with the value, lowest byte first, as zip headers store numbers:
// 0x7FFFFFF0 becomes F0 FF FF 7F. The string does not grow, so at + 3 must lie inside it.
void Patch(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

}  // namespace

TEST_F(ResourceReaderTest, FindsArchiveEntriesIgnoringCase)
{
    // The length is given because the text holds a zero byte: two lines of 5, the line break of 2,
    // the zero and 0xFF make 14. Without it the string would end after 12.
    const std::string binary("line1\r\nline2\0\xff", 14);
    ASSERT_TRUE(WriteTestZip("Data.vrd", {{"images/logo.PNG", binary}, {"Readme.TXT", "hello", true}}));

    EXPECT_EQ(Read("Data\\Images\\Logo.png"), binary);  // bytes unchanged
    // The reader's path is the archive's name without its extension.
    EXPECT_EQ(LastPath(), "Data");
    EXPECT_EQ(Read("Data/readme.txt"), "hello");
    EXPECT_EQ(Read("data/README.txt"), "hello");  // archive name matched ignoring case
    // An entry matches by its whole path: a longer name does not find it, nor does the file name
    // without its folder.
    EXPECT_FALSE(Found("Data/images/logo.png.bak"));
    EXPECT_FALSE(Found("Data/logo.png"));
}

TEST_F(ResourceReaderTest, PlainFoldersFallBackToCaseInsensitiveSegments)
{
    ASSERT_TRUE(WriteTestFile("data/Images/Logo.png", "png"));
    ASSERT_TRUE(WriteTestFile("data/ini/game.ini", "ini"));
    // The extension is in upper case here, so it too must be matched ignoring case against ".vrd".
    ASSERT_TRUE(WriteTestZip("Pack.VRD", {{"x.txt", "packed"}}));

    EXPECT_EQ(Read("Data\\images\\LOGO.PNG"), "png");
    EXPECT_EQ(Read("data/ini/game.ini"), "ini");
    EXPECT_EQ(Read("pack/X.TXT"), "packed");
    EXPECT_FALSE(Found("data/Images/Logo.jpg"));
    EXPECT_FALSE(Found("data/Images"));  // a folder is not a file
}

TEST_F(ResourceReaderTest, BareNameIsLookedUpInTheCurrentFolder)
{
    ASSERT_TRUE(WriteTestFile("readme.txt", "read me"));
    ASSERT_TRUE(WriteTestFile("other.txt", "other"));
    EXPECT_EQ(Read("readme.txt"), "read me");
    // A name without a folder is served by a reader on the current folder.
    EXPECT_EQ(LastPath(), ".");
    EXPECT_EQ(Read("other.txt"), "other");
    EXPECT_EQ(Read("missing.txt"), "");
}

TEST_F(ResourceReaderTest, FolderHidesArchiveOfTheSameName)
{
    ASSERT_TRUE(WriteTestFile("data/a.txt", "folder"));
    ASSERT_TRUE(WriteTestZip("data.vrd", {{"a.txt", "archive"}, {"b.txt", "only in archive"}}));
    EXPECT_EQ(Read("data/a.txt"), "folder");
    // Once the folder exists the archive is not consulted, even for a file that only the archive
    // holds.
    EXPECT_FALSE(Found("data/b.txt"));
}

TEST_F(ResourceReaderTest, LastReaderNeverHidesAFileElsewhere)
{
    // The folder data holds both a plain file and an archive, so one path prefix leads to two
    // different readers.
    ASSERT_TRUE(WriteTestFile("data/x.txt", "plain"));
    ASSERT_TRUE(WriteTestZip("data/sub.vrd", {{"x.png", "zipped"}}));

    EXPECT_EQ(Read("data/x.txt"), "plain");
    EXPECT_EQ(LastPath(), "data");
    // The folder data has no sub/x.png, but the archive data/sub.vrd does.
    EXPECT_EQ(Read("data/sub/x.png"), "zipped");
    EXPECT_EQ(LastPath(), "data/sub");
    // The last reader now stands on data/sub, and a name outside it must go back to the folder.
    EXPECT_EQ(Read("data/x.txt"), "plain");

    // A file added under the last reader's folder later is found too.
    EXPECT_EQ(Read("data/sub/x.png"), "zipped");
    ASSERT_TRUE(WriteTestFile("data/late.txt", "late"));
    EXPECT_EQ(Read("data/late.txt"), "late");
}

TEST_F(ResourceReaderTest, AbsoluteNamesAndAppPath)
{
    ASSERT_TRUE(WriteTestFile("app/lang/en.lng", "english"));
    std::string app = (fs::current_path() / "app").string();
    EXPECT_EQ(Read(app + "/lang/en.lng"), "english");

    ResourceReader::SetAppPath(app);
    // The path gets a trailing slash when set, which is why "%apppath%lang" needs no separator
    // after the placeholder.
    EXPECT_EQ(ResourceReader::GetAppPath(), app + "/");
    EXPECT_EQ(Read("%apppath%lang\\en.lng"), "english");
    EXPECT_FALSE(Found("%APPPATH%lang/en.lng"));  // the placeholder is case-sensitive

    // An empty path brings back the default, the folder of the running program, which Linux shows
    // through /proc/self/exe.
    ResourceReader::SetAppPath("");
    EXPECT_EQ(ResourceReader::GetAppPath(), fs::canonical("/proc/self/exe").parent_path().string() + "/");
}

// An archive size and whether a reader should build a name index for it. The sizes 999 and 1000
// stand on either side of the point where the index begins.
struct TIndexCase {
    int entries;
    bool indexed;
};

class ResourceReaderIndex : public ResourceReaderTest, public testing::WithParamInterface<TIndexCase> {};

TEST_P(ResourceReaderIndex, FindsEveryEntryWithOrWithoutIndex)
{
    const TIndexCase& c = GetParam();
    std::vector<TTestZipEntry> entries;
    // Even entries are stored and odd ones deflated, so both kinds are read at every size.
    for (int i = 0; i < c.entries; ++i)
        entries.push_back({"Dir/File" + std::to_string(i) + ".txt", "content " + std::to_string(i), i % 2 == 0});
    // Names that differ only in case: the first in directory order is the one found.
    const int first = c.entries / 2;
    // With 5 entries first is 2, and "second" and "third" both go to slot 3, so two duplicates
    // remain. With 999 the slots are 499, 500 and 997, and all three stay.
    entries[first] = {"Same/Name.txt", "first"};
    entries[first + 1] = {"SAME/NAME.TXT", "second"};
    entries[c.entries - 2] = {"same/name.txt", "third"};
    ASSERT_TRUE(WriteTestZip("big.vrd", entries));

    // The last slot is never overwritten above, so its content is still known from its number.
    const std::string last = "dir\\FILE" + std::to_string(c.entries - 1) + ".TXT";
    const std::string lastContent = "content " + std::to_string(c.entries - 1);
    // Each order starts a fresh reader: the duplicate first, after a later entry, after a miss.
    const std::vector<std::vector<std::string>> orders = {
        {"same/name.txt", last, "SAME/name.txt"},
        {last, "sAmE/nAmE.tXt"},
        {"dir/missing.txt", "Same/Name.txt", "dir/file1.txt"},
        {"dir/file1.txt", "dir/file0.txt", "same/name.txt"},
    };
    for (const auto& order : orders) {
        // A new reader for every order, so that nothing found in one can help the next.
        TResourceReader reader("big");
        ASSERT_EQ(reader.RootType(), rtStream);
        EXPECT_EQ(reader.HasNameIndex(), c.indexed);
        for (const std::string& name : order) {
            // Any spelling of the duplicate name must give "first", wherever the reader stood
            // before. The missing name falls through to an empty string.
            std::string expected = SameText(name, "same/name.txt") ? "first"
                                   : name == last                  ? lastContent
                                   : name == "dir/file0.txt"       ? "content 0"
                                   : name == "dir/file1.txt"       ? "content 1"
                                                                   : "";
            EXPECT_EQ(reader.GetStringForFile(name), expected) << order.front() << " then " << name;
        }
    }

    TResourceReader reader("big");
    // These are the two ends and the neighbours of the duplicates, slots that kept their numbered
    // names. With 5 entries they are 0, 1, 1, 4 and 4.
    for (int i : {0, 1, first - 1, first + 2, c.entries - 1})
        EXPECT_EQ(reader.GetStringForFile("dir\\FILE" + std::to_string(i) + ".TXT"), "content " + std::to_string(i)) << i;
    // Numbering starts at 0, so this name is one past the last entry.
    EXPECT_EQ(reader.GetStreamForFile("dir/file" + std::to_string(c.entries) + ".txt"), nullptr);
    // The beginning of an entry's name is not a match.
    EXPECT_EQ(reader.GetStreamForFile("dir/file"), nullptr);
    EXPECT_EQ(reader.GetStringForFile("SAME/NAME.TXT"), "first");
    auto names = reader.EnumFiles();
    ASSERT_TRUE(names.has_value());
    // Names that differ only in case are all listed, though a look-up reaches just the first of
    // them.
    ASSERT_EQ(names->size(), static_cast<std::size_t>(c.entries));
    EXPECT_EQ(names->back(), "Dir/File" + std::to_string(c.entries - 1) + ".txt");  // directory order
    // Listing moved the archive's current entry; look-ups still find theirs.
    EXPECT_EQ(reader.GetStringForFile("dir/file0.txt"), "content 0");
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResourceReaderIndex, testing::Values(TIndexCase{5, false}, TIndexCase{999, false}, TIndexCase{1000, true}),
                         [](const auto& info) { return std::to_string(info.param.entries); });

TEST_F(ResourceReaderTest, ArchiveAfterOtherDataReads)
{
    // A program or other data ahead of the archive shifts every offset in it.
    ASSERT_TRUE(WriteTestZip("inner.zip", {{"a.txt", "alpha"}, {"B.txt", "beta", true}, {"c/d.txt", "delta"}}));
    // The offsets inside the zip still count from its own start, so each is 5000 too small for
    // this file and the reader has to make up the difference.
    ASSERT_TRUE(WriteTestFile("shifted.vrd", std::string(5000, '\x7f') + ReadTestFile("inner.zip")));
    TResourceReader reader("shifted");
    ASSERT_EQ(reader.RootType(), rtStream);
    EXPECT_EQ(reader.GetStringForFile("C/D.TXT"), "delta");
    EXPECT_EQ(reader.GetStringForFile("a.txt"), "alpha");
    EXPECT_EQ(reader.GetStringForFile("b.txt"), "beta");
    EXPECT_EQ(reader.EnumFiles(), (std::vector<std::string>{"a.txt", "B.txt", "c/d.txt"}));
}

TEST_F(ResourceReaderTest, ReaderRootTypes)
{
    ASSERT_TRUE(WriteTestFile("folder/f.txt", "f"));
    // The name and extension fit, but the content does not, so the root type stays unknown.
    ASSERT_TRUE(WriteTestFile("plain.vrd", "not a zip"));
    ASSERT_TRUE(WriteTestZip("zipped.vrd", {{"empty.txt", ""}}));

    EXPECT_EQ(TResourceReader("folder").RootType(), rtDirectory);
    EXPECT_EQ(TResourceReader("folder/").RootType(), rtDirectory);
    EXPECT_EQ(TResourceReader("zipped").RootType(), rtStream);
    EXPECT_EQ(TResourceReader("zipped.vrd").RootType(), rtStream);  // an archive named directly
    EXPECT_EQ(TResourceReader("plain").RootType(), rtUnknown);
    EXPECT_EQ(TResourceReader("missing").RootType(), rtUnknown);
    EXPECT_EQ(TResourceReader("res:folder").RootType(), rtUnknown);
    // A folder gives no list at all, which is not the same as an empty list.
    EXPECT_FALSE(TResourceReader("folder").EnumFiles().has_value());

    // An empty entry is an empty stream, not a missing one.
    TResourceReader zipped("zipped");
    auto empty = zipped.GetStreamForFile("EMPTY.txt");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Size(), 0);
    EXPECT_EQ(TResourceReader("folder").GetFileLen("f.txt"), 1);
    // A missing file has length 0, just as an empty one would, so the length cannot show whether a
    // file exists.
    EXPECT_EQ(TResourceReader("folder").GetFileLen("g.txt"), 0);
}

TEST_F(ResourceReaderTest, DamagedArchivesGiveNoStream)
{
    const std::string payload = "PAYLOAD-0123456789-PAYLOAD";
    std::string text;
    // The products modulo 1000 give 200 different numbers (0, 919, 838 and so on), so the text
    // does not shrink to a few bytes and the compressed data reaches past the range overwritten
    // below.
    for (int i = 0; i < 200; ++i)
        text += "line " + std::to_string(i * 7919 % 1000) + "\n";

    // A stored entry with one byte changed: it inflates fine, only the CRC-32 tells.
    ASSERT_TRUE(WriteTestZip("crc.vrd", {{"bad.txt", payload, true}, {"good.txt", "good", true}}));
    std::string bytes = ReadTestFile("crc.vrd");
    // A stored payload stands in the archive as it is, so it can be searched for. Flipping this
    // bit turns the L of PAYLOAD into l and leaves every size correct.
    bytes[bytes.find(payload) + 3] ^= 0x20;
    ASSERT_TRUE(WriteTestFile("crc.vrd", bytes));

    // A deflated entry whose compressed data is overwritten.
    ASSERT_TRUE(WriteTestZip("inflate.vrd", {{"t.txt", text}}));
    bytes = ReadTestFile("inflate.vrd");
    // A local header of 30 bytes and the 5 of the name "t.txt" come first, so without an extra
    // field the data starts at 35 and this range lies within it.
    for (std::size_t i = 40; i < 60; ++i)
        bytes[i] = '\xAB';
    ASSERT_TRUE(WriteTestFile("inflate.vrd", bytes));

    // Both size fields claim nearly 2 GB for a small stored entry.
    ASSERT_TRUE(WriteTestZip("huge.vrd", {{"h.txt", payload, true}}));
    bytes = ReadTestFile("huge.vrd");
    // The first local header starts at 0 and keeps the uncompressed size at offset 22; the central
    // directory record keeps it at 24. The value is 16 below 2^31, so it still fits a signed
    // 32-bit number.
    Patch(bytes, 22, 0x7FFFFFF0);
    Patch(bytes, bytes.find("PK\x01\x02") + 24, 0x7FFFFFF0);
    ASSERT_TRUE(WriteTestFile("huge.vrd", bytes));

    // Cut in half: no end-of-directory record.
    ASSERT_TRUE(WriteTestZip("cut.vrd", {{"t.txt", text}}));
    bytes = ReadTestFile("cut.vrd");
    // The end record of a zip is at its tail, so the first half cannot contain it.
    ASSERT_TRUE(WriteTestFile("cut.vrd", bytes.substr(0, bytes.size() / 2)));

    ASSERT_TRUE(WriteTestFile("garbage.vrd", std::string(5000, 'P')));

    // Each is reported: an entry that cannot be read with its archive, an archive that cannot be opened.
    const std::pair<const char*, std::string> cases[] = {
        {"crc/bad.txt", "\"bad.txt\" in archive \""},
        {"inflate/t.txt", "\"t.txt\" in archive \""},
        {"huge/h.txt", "\"h.txt\" in archive \""},
        {"cut/t.txt", "cut.vrd\" is not an archive that can be read"},
        {"garbage/x.txt", "garbage.vrd\" is not an archive that can be read"},
    };
    // Each case has its own capture, so a message from one archive cannot satisfy the check for
    // another.
    for (const auto& [name, line] : cases) {
        Diagnostics::TCapture capture;
        EXPECT_FALSE(Found(name)) << name;
        EXPECT_EQ(Read(name), "") << name;
        EXPECT_TRUE(capture.Contains(line)) << name << ": " << capture.Text();
    }
    // The rest of the archive still reads.
    EXPECT_EQ(Read("crc/good.txt"), "good");
}

TEST_F(ResourceReaderTest, OneLoadInflatesABoundedTotalFromAnArchiveWithOneWarning)
{
    // Five highly compressed entries of 400 KB each; the load may inflate 1 MB.
    std::vector<TTestZipEntry> entries;
    // Two entries make 800 KB and fit in the 1024 KB allowed; a third would make 1200 KB.
    for (int i = 0; i < 5; ++i)
        entries.push_back({"e" + std::to_string(i) + ".bin", std::string(400 * 1024, 'x')});
    ASSERT_TRUE(WriteTestZip("data.vrd", entries));
    // The archive itself is far below the limit, so a refusal can only come from the inflated
    // size.
    ASSERT_LT(fs::file_size("data.vrd"), 20u * 1024);
    // The limit holds for the whole process, so the old value is kept and put back at the end.
    const std::int64_t savedBudget = RR_MaxInflatedPerLoad;
    RR_MaxInflatedPerLoad = 1024 * 1024;
    {
        Diagnostics::TCapture capture;
        const ResourceReader::TLoadScope load;
        EXPECT_TRUE(Found("data/e0.bin"));
        EXPECT_TRUE(Found("data/e1.bin"));
        {
            // A nested scope does not start a new count. The 800 KB already used still stand, so
            // e2 is refused.
            const ResourceReader::TLoadScope nested;  // part of the same load
            EXPECT_FALSE(Found("data/e2.bin"));
        }
        EXPECT_FALSE(Found("data/e3.bin"));
        EXPECT_NE(ResourceReader::LastRefusal().find("inflate more than 1 MB"), std::string::npos)
            << ResourceReader::LastRefusal();
        // A plain miss also clears the last refusal, so the reason read after a look-up belongs to
        // that look-up.
        EXPECT_FALSE(Found("data/none.bin"));
        EXPECT_EQ(ResourceReader::LastRefusal(), "") << "a file no archive holds is only missing";
        EXPECT_FALSE(Found("data/e1.bin")) << "a second read counts again";
        // e2, e3 and the second read of e1 were all refused, yet only the first refusal is logged.
        EXPECT_EQ(capture.Count(), 1) << capture.Text();
        EXPECT_TRUE(capture.Contains("data.vrd") && capture.Contains("\"e2.bin\"")) << capture.Text();

        // An element whose out-storage file the budget refused is told so, not as missing (the
        // application folder's names spell the archive's path whole).
        const TEnvVar data("VELMORA2_DATA", m_dir.Path());
        // Under its full path the archive is counted from zero, even within this load. These two
        // reads bring it to 800 KB again, so that e3 in the element below is refused.
        EXPECT_TRUE(Found(m_dir.File("data/e0.bin")));
        EXPECT_TRUE(Found(m_dir.File("data/e1.bin")));
        const IHierStoragePtr element = XMLStorage::CreateStorageFromUTF8("<a _outstorage=\"\\file=data/e3.bin\"/>");
        const std::string problem = XMLStorage::OutStorageProblem(element);
        EXPECT_NE(problem.find("e3.bin\" is not read: it is in the archive"), std::string::npos) << problem;
        EXPECT_EQ(problem.find("missing"), std::string::npos) << problem;
    }
    {
        const ResourceReader::TLoadScope nextLoad;
        EXPECT_EQ(Read("data/e4.bin").size(), 400u * 1024) << "the next load starts afresh";
    }
    // The five entries come to 2000 KB, twice the limit for a load, and all are found because no
    // load scope is open.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Found("data/e" + std::to_string(i) + ".bin")) << "outside a load only each entry's cap holds";
    RR_MaxInflatedPerLoad = savedBudget;
}

TEST_F(ResourceReaderTest, WriteModeReplacesTheFileWhole)
{
    ASSERT_TRUE(WriteTestFile("save/users.dat", std::string(1000, 'x')));
    {
        // The second argument, false, asks for a stream to write instead of one to read.
        auto stream = ResourceReader::GetStreamForFile("save\\users.dat", false);
        ASSERT_NE(stream, nullptr);
        ASSERT_TRUE(stream->WriteExact("short", 5));
        // Until the stream is closed the previous file is intact.
        EXPECT_EQ(ReadTestFile("save/users.dat").size(), 1000u);
    }
    // The stream was destroyed at the end of the block, and that put the new content in place: 5
    // bytes, with nothing left of the old 1000.
    EXPECT_EQ(ReadTestFile("save/users.dat"), "short");

    {
        auto stream = ResourceReader::GetStreamForFile("save/new.dat", false);
        ASSERT_NE(stream, nullptr);
        stream->WriteExact("new", 3);
        // An explicit Close tells the caller whether the file was put in place, which a destructor
        // cannot return. The cast relies on write mode giving a stream of this class.
        EXPECT_TRUE(static_cast<TShareAwareFileWriteStream*>(stream.get())->Close());
    }
    EXPECT_EQ(ReadTestFile("save/new.dat"), "new");
    // The two entries are users.dat and new.dat.
    EXPECT_EQ(std::distance(fs::directory_iterator("save"), fs::directory_iterator()), 2);  // no temporaries left

    // Names starting with "res:", in either case, cannot be written and give a null stream.
    EXPECT_EQ(ResourceReader::GetStreamForFile("res:save/users.dat", false), nullptr);
    EXPECT_EQ(ResourceReader::GetStreamForFile("RES:x", false), nullptr);
    // A folder that does not exist is an error and throws, unlike the null above, and it is not
    // created along the way.
    EXPECT_THROW(ResourceReader::GetStreamForFile("nofolder/x.dat", false), EFOpenError);
    EXPECT_FALSE(fs::exists("nofolder"));
}

TEST(ResourceReaderStrings, LoadStringFromStreamReadsFromThePosition)
{
    TMemoryStream stream(std::string("0123456789"));
    // Reading starts at position 4, so the first four digits are missing from the result. A null
    // stream gives an empty string.
    stream.Seek(4, so_Beginning);
    EXPECT_EQ(ResourceReader::LoadStringFromStream(&stream), "456789");
    EXPECT_EQ(ResourceReader::LoadStringFromStream(nullptr), "");
}
