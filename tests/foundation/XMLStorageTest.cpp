/*
 * Checks the XML-backed storage tree: reading and changing nodes, loading and saving text, and the
 * out-storage, a second file that an element names in its _outstorage attribute and that supplies
 * what the element lacks. Each test writes its files into a temporary application folder, parses a
 * small document that refers to them and asks through the storage interface. Out-storages sit in a
 * cache shared by the whole process, so the fixture clears it around each test. Where failure is
 * not an exception, a capture counts the reported lines.
 */
#include "foundation/storage/XMLStorage.h"
#include "foundation/core/Diagnostics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/files/Cipher.h"
#include "foundation/core/Error.h"
#include "foundation/text/Utf8.h"
#include "foundation/xml/XmlDocument.h"
#include "tests/foundation/EnvVar.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Goes through VarToStr, which gives "" for null where AsString would raise.
std::string Str(const TVariant& value)
{
    return VarToStr(value);
}

// Raises if the text does not parse, unlike LoadFromString, which returns false; tests pick one or
// the other to see either form of the failure.
IHierStoragePtr Parse(const std::string& text)
{
    return XMLStorage::CreateStorageFromUTF8(text);
}

// Out-storage files live in a temporary application folder.
class XMLStorageTest : public testing::Test {
protected:
    // The cache is keyed by file name, and tests may reuse names. Without clearing, a tree read
    // from another test's folder could answer for this one.
    void SetUp() override
    {
        XMLStorage::Initialize();
        XMLStorage::ClearOutStorageCache();
    }
    void TearDown() override { XMLStorage::ClearOutStorageCache(); }

    // A failing ASSERT leaves only this helper; the calling test carries on and fails at its own
    // checks.
    void WriteAppFile(const std::string& name, const std::string& bytes)
    {
        ASSERT_TRUE(WriteTestFile(m_dir.File(name), bytes));
    }

    // Has to stay declared before m_data, which is built from its path: members are initialized in
    // order of declaration and destroyed in reverse, so the variable goes before the folder it
    // points to.
    TTempDir m_dir;
    TEnvVar m_data{"VELMORA2_DATA", m_dir.Path()};
};

// An attribute is looked up on the element first, then in the out-storage, and then the caller's
// default is used. Here "a" exists in both and the element's 1 wins over 2.
TEST_F(XMLStorageTest, AttributesFallBackToTheOutStorage)
{
    WriteAppFile("os/attrs.xml", R"(<o a="2" b="3"/>)");
    auto root = Parse(R"(<e a="1" _outstorage="file={os\attrs.xml}"/>)");
    EXPECT_EQ(Str(root->GetAttr("a", "x")), "1");
    EXPECT_EQ(Str(root->GetAttr("b", "x")), "3");
    EXPECT_EQ(Str(root->GetAttr("c", "x")), "x");
    // Counting and indexing cover the element's own attributes only, so "b", though readable, is
    // not counted.
    EXPECT_EQ(root->GetAttrCount(), 2);  // a and _outstorage
    EXPECT_EQ(root->GetAttrName(0), "a");

    // Values cross as UTF-8; the default comes back unchanged.
    auto accented = Parse("<e v=\"&#233;\"/>");
    TVariant value = accented->GetAttr("v", "");
    EXPECT_EQ(value.Type(), varString);
    EXPECT_EQ(value.AsString(), "\xC3\xA9");
    EXPECT_EQ(Str(accented->GetAttr("w", "\xC3\xA9")), "\xC3\xA9");
    accented->PutAttr("w", "\xC3\xA9!");
    // Looks beneath the storage at the element itself, where text is UTF-16: the two bytes given
    // to PutAttr must have become the single unit U+00E9.
    EXPECT_EQ(Supports<IXMLStorageSlave>(accented)->GetXMLElement()->GetAttr(std::u16string_view(u"w"), u""),
              u"\u00E9!");
}

// Count and index follow different rules. The count is the element's own if it has such children,
// otherwise the out-storage's, while an index the element cannot serve is looked up in the
// out-storage.
TEST_F(XMLStorageTest, ChildrenComeFromTheElementOrElseTheOutStorageNeverMerged)
{
    WriteAppFile("items.xml", R"(<o><item n="0"/><item n="1"/><item n="2"/><item n="3"/><item n="4"/></o>)");
    auto none = Parse(R"(<e _outstorage="file=items.xml"/>)");
    EXPECT_EQ(none->GetElementCount("item"), 5);
    EXPECT_EQ(Str(none->GetElement("item", 2)->GetAttr("n", "")), "2");

    auto two = Parse(R"(<e _outstorage="file=items.xml"><item n="a"/><item n="b"/></e>)");
    EXPECT_EQ(two->GetElementCount("item"), 2);
    EXPECT_EQ(Str(two->GetElement("item", 1)->GetAttr("n", "")), "b");
    // The element has items 0 and 1, so index 3 goes to the out-storage unchanged and finds n="3"
    // there; it is not reduced by the two own items. Index 9 is beyond both and gives null.
    EXPECT_EQ(Str(two->GetElement("item", 3)->GetAttr("n", "")), "3");
    EXPECT_EQ(two->GetElement("item", 9), nullptr);
    EXPECT_EQ(two->GetSingleElement("missing"), nullptr);
    EXPECT_TRUE(two->GetSubText("missing").IsEmpty());
}

TEST_F(XMLStorageTest, SelectionFollowsChangesOfTheChildren)
{
    auto root = Parse("<r>text<!-- c --><item/><item/></r>");
    // An empty name selects all child nodes, so the text and the comment count along with the two
    // items.
    EXPECT_EQ(root->GetElementCount(""), 4);
    EXPECT_EQ(root->GetElementCount("item"), 2);
    auto third = root->CreateElement("item");
    // The same count was asked for before the child was added, so a selection remembered from then
    // would show up here as 2.
    EXPECT_EQ(root->GetElementCount("item"), 3);
    // The added element comes from another document and takes the last place, which is why it is
    // found at index 3.
    EXPECT_TRUE(root->AddHierStorage(Parse("<item k='copy'/>")));
    EXPECT_EQ(root->GetElementCount("item"), 4);
    EXPECT_EQ(Str(root->GetElement("item", 3)->GetAttr("k", "")), "copy");
    // Removes the child it was handed, not the last one: the two parsed items and the added copy
    // remain.
    root->DeleteHierStorage(third);
    EXPECT_EQ(root->GetElementCount("item"), 3);
    // Not a child: nothing happens.
    root->DeleteHierStorage(Parse("<item/>"));
    EXPECT_EQ(root->GetElementCount("item"), 3);
    // A storage without element is refused.
    EXPECT_FALSE(root->AddHierStorage(Parse("")));
    EXPECT_FALSE(root->AddHierStorage(nullptr));
}

// A path step is matched, ignoring case, against an element's name or its "name" attribute. With a
// collection given, each step may also pass through a child of that name, so "Scene/Door" runs
// through both <items> elements without naming them.
TEST_F(XMLStorageTest, ObjectPaths)
{
    auto root = Parse(R"(<E>
        <items><level name="scene"><items><x name="door" v="in"/></items><door v="direct"/></level></items>
        <plain><door v="plain"/></plain>
    </E>)");
    auto v = [&](const std::string& path, const std::string& collection) {
        IHierStoragePtr found = root->GetElementForObjectPath(path, collection);
        return found ? Str(found->GetAttr("v", "")) : std::string("<none>");
    };
    EXPECT_EQ(root->GetElementForObjectPath("", "items"), root);
    // The level holds two doors; the one inside the collection is preferred to the direct child,
    // which is found only when no collection is given.
    EXPECT_EQ(v("Scene/Door", "items"), "in");
    EXPECT_EQ(v("items/scene/door", ""), "direct");
    EXPECT_EQ(v("items/scene/items/door", ""), "in");
    EXPECT_EQ(v("PLAIN/door", "items"), "plain");
    // Without a collection the first step has to be a child of the root, and the scene lies one
    // level deeper.
    EXPECT_EQ(v("scene/door", ""), "<none>");
    EXPECT_EQ(v("nothing/door", "items"), "<none>");
    // An empty step in the middle finds nothing, while a slash at the very end is ignored.
    EXPECT_EQ(v("scene//door", "items"), "<none>");
    EXPECT_EQ(root->GetElementForObjectPath("scene/", "items")->GetName(), "level");
}

TEST_F(XMLStorageTest, TextAndInnerStructure)
{
    auto root = Parse("<r><t>abc</t><two><a/><b/></two></r>");
    // The inner structure of an element holding just text is that text; with child elements it is
    // their markup, without the enclosing tag.
    EXPECT_EQ(Str(root->GetSubInnerStructure("t")), "abc");
    EXPECT_EQ(Str(root->GetSubInnerStructure("two")), "<a/><b/>");
    EXPECT_TRUE(root->GetSubInnerStructure("none").IsEmpty());
    TVariant structure = root->GetElement("t", 0)->GetStructure();
    EXPECT_EQ(structure.Type(), varWideString);
    EXPECT_EQ(structure.AsWideString(), u"<t>abc</t>");

    // The child does not exist yet and is created. Text that is markup becomes nodes, while a
    // plain word, as in the next call, becomes text.
    root->SetSubInnerStructure("m", "<x k='1'/>");
    EXPECT_EQ(Str(root->GetElement("m", 0)->GetElement("x", 0)->GetAttr("k", "")), "1");
    root->SetSubInnerStructure("w", "word");
    EXPECT_EQ(Str(root->GetSubText("w")), "word");
    // The inner text is parsed, so tags that do not match raise instead of being stored.
    EXPECT_THROW(root->SetInnerStructure("<a><b></a>"), Exception);

    root->SetSubText("t", "\xC3\xA9");
    EXPECT_EQ(Str(root->GetSubText("t")), "\xC3\xA9");
    root->SetSubText("new", "n");
    EXPECT_EQ(Str(root->GetSubText("new")), "n");
}

TEST_F(XMLStorageTest, EncodingIsUtf8UnlessTheFirstDeclarationNamesAnother)
{
    struct TCase {
        std::string bytes;
        std::u16string value;
    };
    // The same two bytes, C3 A9, tell the encodings apart: read as UTF-8 they are the one
    // character U+00E9, and read as 8-bit they are two. The 8-bit reading gives each byte the unit
    // of the same value, even under windows-1251.
    const TCase cases[] = {
        {"<r v=\"\xC3\xA9\"/>", u"\u00E9"},
        {"<?xml version=\"1.0\" encoding=\"windows-1251\"?><r v=\"\xC3\xA9\"/>", u"\u00C3\u00A9"},
        {"<?xml version=\"1.0\" encoding=\"UtF-8\"?><r v=\"\xC3\xA9\"/>", u"\u00E9"},
        {"<?xml version=\"1.0\"?><r v=\"\xC3\xA9\"/>", u"\u00E9"},
        {"<!-- note --><?xml version=\"1.0\" encoding=\"latin1\"?><r v=\"\xC3\xA9\"/>", u"\u00C3\u00A9"},
        // Only the first "<?" counts.
        {"<!-- <? --><?xml version=\"1.0\" encoding=\"latin1\"?><r v=\"\xC3\xA9\"/>", u"\u00E9"},
        {"<?style x?><?xml version=\"1.0\" encoding=\"latin1\"?><r v=\"\xC3\xA9\"/>", u"\u00E9"},
        // The text ends at its first zero byte.
        {std::string("<r v=\"\xC3\xA9\"/>\0<junk", 18), u"\u00E9"},
    };
    for (const TCase& c : cases) {
        // The size is passed along with the pointer because one row has a zero byte inside; what
        // follows it is not well-formed and would fail if it were read.
        IXmlDocumentPtr document = XMLStorage::CreateXMLDocumentFromPChar(c.bytes.c_str(), c.bytes.size());
        ASSERT_TRUE(document->Get_DocumentElement()) << c.bytes;
        EXPECT_EQ(document->Get_DocumentElement()->GetAttr(std::u16string_view(u"v"), u""), c.value) << c.bytes;
    }
}

// A document read in an 8-bit encoding is saved as UTF-8 with a declaration that says so,
// and reads back with every character it had.
TEST_F(XMLStorageTest, SavedTextDeclaresTheEncodingItIsWrittenIn)
{
    struct TCase {
        const char* encoding;
        std::string text;  // "AUTÓ" and "é" in the declared encoding
        std::string attr;
    };
    // Each row spells the same two texts in the bytes of its encoding, so all rows share one
    // expected result.
    const TCase cases[] = {
        {"iso-8859-2", "AUT\xD3", "\xE9"},
        {"ISO-8859-1", "AUT\xD3", "\xE9"},
        {"windows-1252", "AUT\xD3", "\xE9"},
        {"latin1", "AUT\xD3", "\xE9"},
        {"UTF-16", "AUT\xD3", "\xE9"},  // no mark: read as 8-bit, as the reader always did
        {"utf-8", "AUT\xC3\x93", "\xC3\xA9"},
        {"UtF-8", "AUT\xC3\x93", "\xC3\xA9"},
    };
    for (const TCase& c : cases) {
        std::string bytes = std::string("<?xml version=\"1.0\" encoding=\"") + c.encoding + "\"?>\n<r v=\"" +
                            c.attr + "\">" + c.text + "</r>";
        auto storage = XMLStorage::CreateStorage();
        ASSERT_TRUE(storage->LoadFromString(bytes)) << c.encoding;
        std::string saved;
        // String and file must give the same bytes, so the text returned here is compared with the
        // file written next.
        ASSERT_TRUE(storage->SaveToString(saved));
        ASSERT_TRUE(storage->SaveToFile(m_dir.File("saved.xml"), false));
        EXPECT_EQ(ReadTestFile(m_dir.File("saved.xml")), saved);
        // Reads both results with the plain document reader: had the declaration kept
        // "iso-8859-2", the UTF-8 bytes would come back as two characters for each accented one.
        for (const std::string& text : {saved, ReadTestFile(m_dir.File("saved.xml"))}) {
            IXmlDocumentPtr again = XMLStorage::CreateXMLDocumentFromPChar(text.c_str(), text.size());
            ASSERT_TRUE(again->Get_DocumentElement()) << c.encoding;
            EXPECT_EQ(again->Get_DocumentElement()->Get_Text(), u"AUT\u00D3") << c.encoding;
            EXPECT_EQ(again->Get_DocumentElement()->GetAttr(std::u16string_view(u"v"), u""), u"\u00E9") << c.encoding;
        }
        // Goes the same way once more through the storage interface, which hands the values out as
        // UTF-8.
        auto reread = XMLStorage::CreateStorage();
        ASSERT_TRUE(reread->LoadFromString(saved));
        EXPECT_EQ(Str(reread->GetText()), "AUT\xC3\x93") << c.encoding;
        EXPECT_EQ(Str(reread->GetAttr("v", "")), "\xC3\xA9") << c.encoding;
    }
    // The declaration is rewritten only in the saved text, and only its encoding.
    auto storage = XMLStorage::CreateStorage();
    // The standalone flag, the comment and the missing line break after the declaration must all
    // survive; only "latin1" changes.
    ASSERT_TRUE(storage->LoadFromString("<?xml version=\"1.0\" encoding=\"latin1\" standalone=\"yes\"?><!--c--><r/>"));
    std::string saved;
    storage->SaveToString(saved);
    EXPECT_EQ(saved, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><!--c--><r/>");
    // A second save gives the same text, so the first one did not alter the document in a way that
    // adds up.
    storage->SaveToString(saved);
    EXPECT_EQ(saved, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><!--c--><r/>");
}

// Bytes are UTF-8 unless the declaration names another encoding, a UTF-8 mark or not;
// UTF-16 is refused with a message instead of loading as an empty document.
TEST_F(XMLStorageTest, ByteOrderMarksDecideNothing)
{
    const std::u16string declared = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<r v=\"\u00E9\"/>";
    // Starts with a line break and a blank, so UTF-16 without a mark must be recognized even when
    // the first character is not "<".
    const std::u16string blankFirst = u"\n <r v=\"\u00E9\"/>";
    // Writes each unit as two bytes, low byte first if little is set, with the matching mark in
    // front on request.
    auto encode16 = [](const std::u16string& wide, bool little, bool mark) {
        std::string bytes = !mark ? "" : little ? "\xFF\xFE" : "\xFE\xFF";
        for (char16_t unit : wide) {
            char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
            bytes += little ? std::string{low, high} : std::string{high, low};
        }
        return bytes;
    };
    // Both byte orders with a mark, both without one, and both without one where the text starts
    // with blanks.
    for (const std::string& bytes :
         {encode16(declared, true, true), encode16(declared, false, true), encode16(declared, true, false),
          encode16(declared, false, false), encode16(blankFirst, true, false), encode16(blankFirst, false, false)}) {
        WriteAppFile("wide.xml", bytes);
        auto storage = XMLStorage::CreateStorage();
        // A tree loaded beforehand shows that the refusal leaves the storage as it was.
        ASSERT_TRUE(storage->LoadFromString("<first/>"));
        Diagnostics::TCapture capture;
        EXPECT_FALSE(storage->LoadFromFile(m_dir.File("wide.xml")));
        EXPECT_FALSE(storage->LoadFromString(bytes));
        EXPECT_EQ(storage->GetName(), "first");
        // One line for the file and one for the string. The capture is created inside the loop, so
        // the count starts afresh for each form.
        EXPECT_EQ(capture.Count(), 2) << capture.Text();
        EXPECT_TRUE(capture.Contains("wide.xml")) << capture.Text();
        EXPECT_TRUE(capture.Contains("UTF-16")) << capture.Text();
    }

    // The UTF-8 mark is read as text like any other bytes; the declaration still decides.
    const std::string mark = "\xEF\xBB\xBF";
    struct TCase {
        std::string bytes;
        std::u16string value;
    } cases[] = {
        {mark + "<r v=\"\xC3\xA9\"/>", u"\u00E9"},
        {mark + "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r v=\"\xE9\"/>", u"\u00E9"},
    };
    for (const TCase& c : cases) {
        IXmlDocumentPtr document = XMLStorage::CreateXMLDocumentFromPChar(c.bytes.c_str(), c.bytes.size());
        ASSERT_TRUE(document->Get_DocumentElement()) << c.bytes;
        EXPECT_EQ(document->Get_DocumentElement()->GetAttr(std::u16string_view(u"v"), u""), c.value) << c.bytes;
    }
}

// The refusal's own text names the file it came from, so a caller that reports only the exception
// still says which file to save again; an out-storage in UTF-16 is refused like one that does not
// parse, naming the inner file.
TEST_F(XMLStorageTest, TheUtf16RefusalNamesItsFile)
{
    // The length is given because the text is full of zero bytes: the two-byte mark and four units
    // make 10.
    const std::string wide("\xFF\xFE<\0r\0/\0>\0", 10);
    WriteAppFile("os/wide.xml", wide);
    const std::string path = m_dir.File("os/wide.xml");
    // Returns the message, or a fixed text when nothing is raised, so a load that succeeds fails
    // the comparison with a readable reason.
    const auto refusal = [](const std::function<void()>& load) {
        try {
            load();
        } catch (const Exception& error) {
            return std::string(error.what());
        }
        return std::string("nothing raised");
    };
    // Both ways of loading a file must word the refusal alike, with the path in front.
    for (const std::string& text : {refusal([&] { XMLStorage::CreateXMLDocumentFromFile(path); }),
                                    refusal([&] { LoadXmlDocument(path); })}) {
        EXPECT_EQ(text, path + ": UTF-16 text is not read: the file must be saved as UTF-8");
    }
    // The attribute separates folders with a backslash, but the message shows the path with a
    // slash.
    const std::string inner = refusal([] { Parse(R"(<e name="door" _outstorage="file={os\wide.xml}"/>)"); });
    EXPECT_NE(inner.find("os/wide.xml\": UTF-16 text is not read"), std::string::npos) << inner;
    try {
        Parse(R"(<e name="door" _outstorage="file={os\wide.xml}"/>)");
    } catch (const EOutStorageError& error) {
        // The exception also carries the "name" attribute of the element whose out-storage failed,
        // so a caller can tell which object is affected.
        EXPECT_EQ(error.ElementName(), "door");
    }
    // The warning of a load names it once.
    Diagnostics::TCapture capture;
    EXPECT_FALSE(XMLStorage::CreateStorage()->LoadFromFile(path));
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_TRUE(capture.Contains(path + ": UTF-16 text is not read")) << capture.Text();
    // Searching from the front and from the back lands on the same place only if the path occurs
    // once.
    EXPECT_EQ(capture.Text().find(path), capture.Text().rfind(path)) << capture.Text();
}

TEST_F(XMLStorageTest, FailedLoadsKeepThePreviousTree)
{
    auto storage = XMLStorage::CreateStorage();
    ASSERT_TRUE(storage->LoadFromString("<first a='1'/>"));
    // Four different faults: tags that do not match, a tag cut off, a value without quotes and an
    // entity nobody defined.
    for (const char* bad : {"<a><b></a>", "<a", "<a b=1/>", "<a>&nope;</a>"}) {
        EXPECT_FALSE(storage->LoadFromString(bad)) << bad;
        EXPECT_EQ(storage->GetName(), "first");
    }
    EXPECT_FALSE(storage->LoadFromFile(m_dir.File("missing.xml")));
    EXPECT_EQ(storage->GetName(), "first");
    EXPECT_THROW(Parse("<a><b></a>"), Exception);

    // An empty text is a document without root element.
    ASSERT_TRUE(storage->LoadFromString(""));
    EXPECT_EQ(storage->GetName(), "");
    EXPECT_EQ(storage->GetAttrCount(), 0);
    // With no root element the getters give defaults, zero and empty text, and removing an
    // attribute does nothing.
    EXPECT_EQ(Str(storage->GetAttr("a", "d")), "d");
    EXPECT_EQ(storage->GetElementCount(""), 0);
    storage->RemoveAttr("a");
}

TEST_F(XMLStorageTest, LoadFromFileTellsAbsentFromUnreadable)
{
    auto storage = XMLStorage::CreateStorage();
    // Starts with the value that means success, so the first check proves that the failing call
    // sets the status.
    TStorageFileStatus status = sfs_Loaded;
    EXPECT_FALSE(storage->LoadFromFileEx(m_dir.File("none.xml"), status));
    EXPECT_EQ(status, sfs_Absent);
    // A folder under the file's name exists but cannot be read, which must not be reported as an
    // absent file.
    fs::create_directory(m_dir.File("folder.xml"));
    EXPECT_FALSE(storage->LoadFromFileEx(m_dir.File("folder.xml"), status));
    EXPECT_EQ(status, sfs_Unreadable);
    WriteAppFile("broken.xml", "<a><b></a>");
    // Created after the first two failures, so the text compared below holds the line for the
    // broken file alone.
    Diagnostics::TCapture capture;
    // In "<a><b></a>" column 9 is the "a" of the closing tag, where the parser wanted "b".
    EXPECT_FALSE(storage->LoadFromFileEx(m_dir.File("broken.xml"), status));
    EXPECT_EQ(status, sfs_Unreadable);
    // The file that does not parse is reported with the parser's message and where it stopped.
    EXPECT_EQ(capture.Text(), m_dir.File("broken.xml") + ": \"b\" expected (line 1, column 9)");
    WriteAppFile("good.xml", "<g/>");
    EXPECT_TRUE(storage->LoadFromFileEx(m_dir.File("good.xml"), status));
    EXPECT_EQ(status, sfs_Loaded);
    EXPECT_EQ(storage->GetName(), "g");
}

TEST_F(XMLStorageTest, SaveToFileWritesTheMarkupOrNothing)
{
    auto root = XMLStorage::CreateEmptyHierStorageRoot("root");
    ASSERT_TRUE(root);
    ASSERT_TRUE(root->SaveToFile(m_dir.File("out.xml"), false));
    EXPECT_EQ(ReadTestFile(m_dir.File("out.xml")), "<root/>");

    std::string text = "kept";
    auto empty = XMLStorage::CreateStorage();
    // Saving without a document reports success but leaves the caller's string alone, whereas
    // saving the same storage to a file fails and creates nothing.
    EXPECT_TRUE(empty->SaveToString(text));
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(empty->SaveToFile(m_dir.File("none.xml"), false));
    EXPECT_FALSE(fs::exists(m_dir.File("none.xml")));
    // A name starting with "res:" cannot be saved to.
    EXPECT_FALSE(root->SaveToFile("res:x.xml", false));

    // A folder that does not exist: false, no stray file, and a line naming the file.
    Diagnostics::TCapture capture;
    EXPECT_FALSE(root->SaveToFile(m_dir.File("no/such/out.xml"), false));
    EXPECT_EQ(capture.Count(), 1);
    EXPECT_TRUE(capture.Contains("\"" + m_dir.File("no/such/out.xml") + "\" was not saved: ")) << capture.Text();

    auto noRoot = XMLStorage::CreateEmptyHierStorageRoot("");
    // An empty root name still gives a storage, just one whose name is empty.
    ASSERT_TRUE(noRoot);
    EXPECT_EQ(Supports<IHierStorage>(noRoot)->GetName(), "");
}

TEST_F(XMLStorageTest, OutStorageIsSharedByFileNameIgnoringCase)
{
    WriteAppFile("shared/s.xml", "<o><note>old</note></o>");
    auto first = Parse(R"(<e _outstorage="file={shared\s.xml}"/>)");
    // The key names and the file name differ in case, and the cipher key is empty; the text still
    // leads to the same shared tree.
    auto second = Parse(R"(<e _outstorage="FILE={SHARED\S.XML}\cryptkey="/>)");
    // The element has no note of its own, so the change goes into the shared out-storage, where
    // the second element sees it.
    first->SetSubText("note", "new");
    EXPECT_EQ(Str(second->GetSubText("note")), "new");
    EXPECT_EQ(XMLStorage::CreateOutStorage("file={Shared\\s.xml}"), XMLStorage::CreateOutStorage("file={shared\\S.xml}"));
    // All four texts so far name one file, so the cache holds a single entry.
    EXPECT_EQ(XMLStorage::OutStorageCacheCount(), 1);

    // A key alone names no file.
    auto keyOnly = Parse(R"(<e _outstorage="cryptkey=K"/>)");
    EXPECT_EQ(keyOnly->GetElementCount("note"), 0);

    // A file that cannot be read behaves as no out-storage, and is cached.
    auto missing = Parse(R"(<e _outstorage="file=none.xml"/>)");
    EXPECT_EQ(Str(missing->GetAttr("a", "d")), "d");
    // The failed read takes an entry too, so the file is not tried again until the cache is
    // cleared.
    EXPECT_EQ(XMLStorage::OutStorageCacheCount(), 2);
}

TEST_F(XMLStorageTest, CacheIsReadOnceUntilCleared)
{
    WriteAppFile("c.xml", "<o v='1'/>");
    EXPECT_EQ(Str(Parse("<e _outstorage='file=c.xml'/>")->GetAttr("v", "")), "1");
    // The file changes on disk while its tree is cached, so the next parse still sees the old
    // value; only clearing the cache brings in the new one.
    WriteAppFile("c.xml", "<o v='2'/>");
    EXPECT_EQ(Str(Parse("<e _outstorage='file=c.xml'/>")->GetAttr("v", "")), "1");
    XMLStorage::ClearOutStorageCache();
    EXPECT_EQ(Str(Parse("<e _outstorage='file=c.xml'/>")->GetAttr("v", "")), "2");

    // A broken out-storage file surfaces as the parse error of the storage that set it up.
    WriteAppFile("broken.xml", "<o><p></o>");
    // The out-storage is read while the outer document is being parsed, so its error stops a
    // document that is itself well-formed.
    EXPECT_THROW(Parse("<e _outstorage='file=broken.xml'/>"), Exception);
    auto storage = XMLStorage::CreateStorage();
    EXPECT_FALSE(storage->LoadFromString("<e _outstorage='file=broken.xml'/>"));
}

TEST_F(XMLStorageTest, OutStorageNamingItselfDoesNotRecurse)
{
    // The file refers to itself in another case, so noticing the loop depends on comparing names
    // without regard to case.
    WriteAppFile("self.xml", "<o v='1' _outstorage='file=SELF.xml'/>");
    WriteAppFile("a.xml", "<o _outstorage='file=b.xml'/>");
    WriteAppFile("b.xml", "<o v='b' _outstorage='file=a.xml'/>");
    auto self = Parse("<e _outstorage='file=self.xml'/>");
    EXPECT_EQ(Str(self->GetAttr("v", "")), "1");
    // A name found nowhere drives the lookup to the end of the chain; if the loop were followed,
    // this call would not return.
    EXPECT_EQ(Str(self->GetAttr("w", "d")), "d");
    auto chain = Parse("<e _outstorage='file=a.xml'/>");
    // The value comes from two files away: the element asks a.xml, and that asks b.xml, whose own
    // reference back to a.xml ends the search.
    EXPECT_EQ(Str(chain->GetAttr("v", "")), "b");
    EXPECT_EQ(chain->GetElementCount("x"), 0);
}

TEST_F(XMLStorageTest, SaveOutStorageCreatesFoldersAndRefreshesTheCache)
{
    WriteAppFile("a/b/c.dat", "<o v='old'/>");
    // Reads the old content into the cache first, so the later check can tell a refreshed entry
    // from a stale one.
    EXPECT_EQ(Str(XMLStorage::CreateOutStorage("file={a\\b\\c.dat}")->GetAttr("v", "")), "old");

    auto saved = XMLStorage::CreateEmptyHierStorageRoot("o");
    Supports<IHierStorage>(saved)->PutAttr("v", "new");
    ASSERT_TRUE(XMLStorage::SaveOutStorage(Supports<IHierStorage>(saved), "file={a\\b\\c.dat}"));
    EXPECT_EQ(ReadTestFile(m_dir.File("a/b/c.dat")), "<o v=\"new\"/>");
    // Asks under another spelling without clearing the cache: the save must have replaced the
    // entry that any spelling of the name finds.
    EXPECT_EQ(Str(XMLStorage::CreateOutStorage("file={A\\B\\C.dat}")->GetAttr("v", "")), "new");

    // Neither x nor x/y exists yet; the save creates both.
    ASSERT_TRUE(XMLStorage::SaveOutStorage(Supports<IHierStorage>(saved), "file=x/y/z.dat"));
    EXPECT_TRUE(fs::is_regular_file(m_dir.File("x/y/z.dat")));
    EXPECT_FALSE(XMLStorage::SaveOutStorage(nullptr, "file=n.dat"));
    EXPECT_FALSE(XMLStorage::SaveOutStorage(Supports<IHierStorage>(saved), "cryptkey=K"));
}

// A save that does not happen gives False, which its callers go on without: it is reported here,
// one error line naming the out-storage and why.
TEST_F(XMLStorageTest, AnOutStorageSaveThatDoesNotHappenIsReportedOnce)
{
    auto saved = Supports<IHierStorage>(XMLStorage::CreateEmptyHierStorageRoot("o"));
    // Each row pairs a storage and an out-storage text with the part of the line that must appear.
    // A text that names no file is reported as such even if the document is lacking too, and the
    // key is shown as "***" in each line that quotes it.
    const struct {
        const char* what;
        IHierStoragePtr storage;
        std::string text;
        std::string line;
    } cases[] = {
        {"no storage", nullptr, "file=n.dat", "out-storage \"n.dat\" was not saved: there is no document"},
        {"no document", XMLStorage::CreateStorage(), "file=n.dat", "out-storage \"n.dat\" was not saved: there is no document"},
        {"no file", saved, "cryptkey=K", "the out-storage of <o> was not saved: its \"_outstorage\" text \"cryptkey=***\" names no file"},
        {"an empty file", saved, "file=\\cryptkey=K", "the out-storage of <o> was not saved: its \"_outstorage\" text \"file=\\cryptkey=***\" names no file"},
        {"no file, no storage", nullptr, "cryptkey=K", "an out-storage was not saved: its \"_outstorage\" text \"cryptkey=***\" names no file"},
        {"outside the folder", saved, "file={..\\n.dat}", "out-storage \"..\\n.dat\" was not saved: the name must stay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each row, so one report per failed save can be counted.
        Diagnostics::TCapture capture;
        EXPECT_FALSE(XMLStorage::SaveOutStorage(c.storage, c.text));
        EXPECT_EQ(capture.Count(), 1) << capture.Text();
        EXPECT_TRUE(capture.Contains(c.line)) << capture.Text();
    }
    // The rows without a document do name n.dat, so this shows that they left no empty file
    // behind.
    EXPECT_FALSE(fs::exists(m_dir.File("n.dat")));
}

// A line about an out-storage names its file, never the key its text carries.
TEST_F(XMLStorageTest, NoCipherKeyReachesTheLog)
{
    const std::string key = "SecretKey";
    // Enciphered with the same key the element gives, so the content deciphers correctly and it is
    // the parsing that fails. An unenciphered file would fail for a different reason.
    WriteAppFile("os/broken.dat", TCipher_Xtea(key).CodeString("<o><p></o>", paEncode, SF_Hex));
    auto saved = Supports<IHierStorage>(XMLStorage::CreateEmptyHierStorageRoot("o"));
    // Each action provokes one report by a different route: saving, reading, parsing, and a
    // player's document.
    const struct {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"save, no file", [&] { XMLStorage::SaveOutStorage(saved, "cryptkey=" + key); }},
        {"save, an empty file", [&] { XMLStorage::SaveOutStorage(saved, "file=\\cryptkey=" + key); }},
        {"save, no document", [&] { XMLStorage::SaveOutStorage(nullptr, "file=n.dat\\cryptkey=" + key); }},
        {"save, outside the folder", [&] { XMLStorage::SaveOutStorage(saved, "file={..\\n.dat}\\cryptkey=" + key); }},
        {"read, outside the folder", [&] { XMLStorage::CreateOutStorage("cryptkey=" + key + "\\file={..\\n.dat}"); }},
        {"read, a file that does not parse", [&] {
             XMLStorage::CreateStorage()->LoadFromString("<e _outstorage='file=os/broken.dat\\cryptkey=" + key + "'/>");
         }},
        {"a player's file", [&] {
             XMLStorage::CreatePlayerStorageFromUTF8("<r _outstorage='file=os/x.dat\\cryptkey=" + key + "'/>", "users.dat");
         }},
        {"a player's file, key alone", [&] {
             XMLStorage::CreatePlayerStorageFromUTF8("<r _outstorage='cryptkey=" + key + "'/>", "users.dat");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Diagnostics::TCapture capture;
        c.act();
        // The exact count matters for the next check: if nothing were reported, the absence of the
        // key would prove nothing.
        EXPECT_EQ(capture.Count(), 1) << capture.Text();
        EXPECT_FALSE(capture.Contains(key)) << capture.Text();
    }
    // The problem a screen reports for an out-storage it could not read.
    const std::string problem = XMLStorage::OutStorageProblem(Parse("<e _outstorage='file=none.dat\\cryptkey=" + key + "'/>"));
    EXPECT_FALSE(problem.empty());
    EXPECT_EQ(problem.find(key), std::string::npos) << problem;
}

// A key written into an out-storage text with another separator than "\\", or under a misspelt name,
// reaches no line either: every line the game writes about such a text (reading a file that is
// missing, does not parse or lies outside the folder, a save without document, a player's file
// naming it) masks it, and still names the file where the text has one.
TEST_F(XMLStorageTest, NoCipherKeyReachesALineWhateverTheTextsSeparators)
{
    const std::string key = "SECRET123";
    // With a separator other than the backslash, the rest of the text runs on into the file name,
    // key included. The second field is the part of that name that must still appear in the lines
    // once the key is masked.
    const struct {
        std::string text;
        std::string file;  // "" for a text that names no file
    } cases[] = {
        {"file=os/m.xml;cryptkey=" + key, "os/m.xml;cryptkey="},
        {"file=os/m.xml cryptkey=" + key, "os/m.xml cryptkey="},
        {"file=os/m.xml,crypt_key=" + key, "os/m.xml,crypt_key="},
        {"file=os/m.xml|CryptKey = " + key, "os/m.xml|CryptKey ="},
        {"file=os/m.xml:key=" + key, "os/m.xml:key="},
        {"file={os/m.xml;cryptkey=" + key + "}", "os/m.xml;cryptkey="},
        {"cryptkey=" + key + ";file=os/m.xml", ""},
        {"fle=os/m.xml;cryptkey=" + key, ""},
        {"file;cryptkey=" + key, ""},
    };
    auto saved = Supports<IHierStorage>(XMLStorage::CreateEmptyHierStorageRoot("o"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> lines;
        {
            Diagnostics::TCapture capture;
            // Only a text that names a file has a problem to report about reading it.
            if (!c.file.empty())
                lines.push_back(XMLStorage::OutStorageProblem(Parse("<e _outstorage='" + c.text + "'/>")));
            XMLStorage::SaveOutStorage(nullptr, c.text);
            XMLStorage::CreatePlayerStorageFromUTF8("<r _outstorage='" + c.text + "'/>", "users.dat");
            // The same text naming a file outside the folder, read and saved.
            std::string outside = c.text;
            // Turns "os/" into "../os/", which leaves the application folder. Texts without "os/"
            // pass through unchanged.
            if (const std::size_t at = outside.find("os/"); at != std::string::npos)
                outside.insert(at, "../");
            XMLStorage::CreateOutStorage(outside);
            XMLStorage::SaveOutStorage(saved, outside);
            // Collects the captured lines one by one, so that a failing check shows the line at
            // fault and the total can be compared.
            std::istringstream text(capture.Text());
            for (std::string line; std::getline(text, line);)
                lines.push_back(line);
        }
        if (!c.file.empty()) {
            // The file itself there, not parsing.
            const std::string name = c.text.substr(c.text.find("os/"), c.text.find(key) - c.text.find("os/")) + key;
            // The file is created under the full name the text yields, key and all, because only
            // then does the load find it and get as far as the parse error.
            WriteAppFile(name, "<o><p></o>");
            // The reads above cached the file as unreadable; without clearing, the new file would
            // never be opened.
            XMLStorage::ClearOutStorageCache();
            Diagnostics::TCapture capture;
            XMLStorage::CreateStorage()->LoadFromString("<e _outstorage='" + c.text + "'/>");
            lines.push_back(capture.Text());
            // The next row starts without this file and without its cached entry.
            fs::remove(m_dir.File(name));
            XMLStorage::ClearOutStorageCache();
        }
        // A line from each: three for a text without a file, six with one.
        EXPECT_EQ(lines.size(), c.file.empty() ? 3u : 6u);
        for (const std::string& line : lines) {
            EXPECT_EQ(line.find(key), std::string::npos) << line;
            if (!c.file.empty()) {
                EXPECT_NE(line.find(c.file), std::string::npos) << line;
            }
        }
    }
}

TEST_F(XMLStorageTest, EncipheredOutStorageRoundTrip)
{
    auto saved = XMLStorage::CreateEmptyHierStorageRoot("o");
    Supports<IHierStorage>(saved)->CreateElement("item")->PutAttr("k", "\xC3\xA9");
    ASSERT_TRUE(XMLStorage::SaveOutStorage(Supports<IHierStorage>(saved), "file={enc\\e.dat}\\cryptkey=Key"));
    std::string bytes = ReadTestFile(m_dir.File("enc/e.dat"));
    ASSERT_FALSE(bytes.empty());
    // The file holds nothing but uppercase hex digits, so no markup shows through.
    EXPECT_EQ(bytes.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    // Deciphers the file on its own, without the storage, to fix that the plain text is the markup
    // in UTF-8.
    EXPECT_EQ(TCipher_Xtea("Key").CodeString(bytes, paDecode, SF_Hex), "<o><item k=\"\xC3\xA9\"/></o>");

    // Saving also put the tree in the cache; clearing it makes the next read decipher the file.
    XMLStorage::ClearOutStorageCache();
    // The key stands before the file here and after it in the save, so the order of the two must
    // not matter.
    auto element = Parse(R"(<e _outstorage="cryptkey=Key\file={enc\e.dat}"/>)");
    EXPECT_EQ(Str(element->GetElement("item", 0)->GetAttr("k", "")), "\xC3\xA9");
}

TEST_F(XMLStorageTest, OutStorageNamesOutsideTheApplicationFolderAreRefused)
{
    TTempDir outside;
    WriteTestFile(outside.File("secret.xml"), "<o v='secret'/>");
    auto saved = XMLStorage::CreateEmptyHierStorageRoot("o");
    // An absolute path, parent steps with either separator and behind a folder, a name starting
    // with a path placeholder, and the bare parent.
    const std::string names[] = {
        outside.File("secret.xml"), "..\\secret.xml", "a/../../secret.xml", "a\\..\\b.xml", "%apppath%secret.xml",
        "..",
    };
    for (const std::string& name : names) {
        std::string text = "file={" + name + "}";
        // An empty path is the sign of refusal, and the reading and saving calls have to agree
        // with it.
        EXPECT_EQ(XMLStorage::OutStoragePath(name), "") << name;
        EXPECT_EQ(XMLStorage::CreateOutStorage(text), nullptr) << name;
        EXPECT_FALSE(XMLStorage::SaveOutStorage(Supports<IHierStorage>(saved), text)) << name;
    }
    // The file that the absolute name pointed to must not have been overwritten by the refused
    // save.
    EXPECT_EQ(ReadTestFile(outside.File("secret.xml")), "<o v='secret'/>");
    // A name may contain two dots as long as they are not a step of their own, and backslashes
    // come out as slashes.
    EXPECT_EQ(XMLStorage::OutStoragePath("a\\b..c/d.xml"), m_dir.Path() + "/a/b..c/d.xml");
}

// A document the player can edit never opens an out-storage, nor keeps the names for a save.
TEST_F(XMLStorageTest, PlayerDocumentsNameNoOutStorage)
{
    WriteAppFile("os/game.xml", R"(<o a="2"><item/></o>)");
    // Taken before the parse, so the later comparison shows that no out-storage was even looked
    // up.
    const int cached = XMLStorage::OutStorageCacheCount();
    Diagnostics::TCapture capture;
    // The root and a nested element each name an existing file, in two notations, so both depths
    // are covered.
    auto root = XMLStorage::CreatePlayerStorageFromUTF8(
        R"(<r _outstorage="file={os\game.xml}"><c><d _outstorage="file=os/game.xml" k="1"/></c></r>)", "users.dat");
    // The _outstorage attribute is gone from the tree and not just ignored, so a later save cannot
    // write it out again.
    EXPECT_EQ(root->GetAttrCount(), 0);
    EXPECT_EQ(Str(root->GetAttr("a", "x")), "x");
    EXPECT_EQ(root->GetElementCount("item"), 0);
    auto inner = root->GetElement("c", 0)->GetElement("d", 0);
    EXPECT_EQ(inner->GetAttrCount(), 1);
    EXPECT_EQ(Str(inner->GetAttr("k", "")), "1");
    EXPECT_EQ(XMLStorage::OutStorageCacheCount(), cached);
    // One line covers the whole document: it names the first element and file and counts the
    // other.
    EXPECT_EQ(capture.Count(), 1);
    EXPECT_TRUE(capture.Contains("'users.dat': element 'r' names the out-storage \"os\\game.xml\" (and 1 more"))
        << capture.Text();
}

TEST_F(XMLStorageTest, ForceDirectories)
{
    EXPECT_THROW(XMLStorage::ForceDirectories(""), Exception);
    // A bare name has no folder part: the call succeeds and creates nothing.
    EXPECT_TRUE(XMLStorage::ForceDirectories("ab"));
    EXPECT_FALSE(fs::exists("ab"));
    EXPECT_TRUE(XMLStorage::ForceDirectories(m_dir.Path()));
    // Both levels are new, and the slash at the end must not keep the last one from being created.
    EXPECT_TRUE(XMLStorage::ForceDirectories(m_dir.File("p/q/")));
    EXPECT_TRUE(fs::is_directory(m_dir.File("p/q")));
}

}  // namespace
