/*
 * Takes XML documents through their binary form and back, comparing typed values and XML text. The
 * form is a signature, four option bytes, a name table with its hash buckets, then the document's
 * attribute and child counts followed by nested records. Small tests fix the exact bytes of
 * integers and of one element, and later ones rely on that layout to build damaged input by hand.
 * The same bytes are also read through a buffered stream and through the storage class, which
 * reports failure by its result where the direct calls throw.
 */
#include "foundation/storage/BinaryXml.h"

#include <gtest/gtest.h>

#include "foundation/core/Error.h"
#include "foundation/files/Stream.h"
#include "foundation/text/Strings.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/xml/XmlDocument.h"
#include "foundation/xml/XmlValues.h"
#include "tests/support/TestSupport.h"

namespace {

// Built byte by byte so that zeros stay in the string; a plain literal would end at the first one.
std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

// The message of what loading the data throws, "" when it loads.
std::string LoadError(const std::string& data)
{
    // Only the library's Exception counts as a clean failure; anything else that is thrown escapes
    // and fails the test.
    try {
        LoadXmlDocumentFromBinaryXML(data);
    } catch (const Exception& error) {
        return error.what();
    }
    return "";
}

class BinaryXmlTest : public testing::Test {
protected:
    void SetUp() override { XMLStorage::Initialize(); }

    // A document on its own name table, so its binary form does not depend on other tests.
    static std::shared_ptr<TXmlDocument> NewDocument(const char16_t* root)
    {
        auto document = std::dynamic_pointer_cast<TXmlDocument>(CreateXmlDocument(root, u"1.0", u"", CreateNameTable(64)));
        return document;
    }
    // Options 0 writes names with one byte per character, 1 writes them wide; the loader takes the
    // choice from the data itself.
    static std::shared_ptr<TXmlDocument> Reload(TXmlDocument& document, std::uint32_t options)
    {
        auto loaded = std::dynamic_pointer_cast<TXmlDocument>(
            LoadXmlDocumentFromBinaryXML(BinaryXml::DocumentToString(document, options)));
        return loaded;
    }
};

TEST_F(BinaryXmlTest, CompactIntegers)
{
    // 0 to 127 take one byte. Up to 32511 there are two: the high byte with its top bit set, then
    // the low byte, so 8209 (0x2011) becomes A0 11. Everything else is FF and four bytes, lowest
    // first. 32512 is 0x7F00, whose first byte would itself be FF, the marker, and so it needs the
    // long form.
    const std::pair<std::int32_t, std::string> cases[] = {
        {0, Bytes({0x00})},
        {127, Bytes({0x7F})},
        {128, Bytes({0x80, 0x80})},
        {256, Bytes({0x81, 0x00})},
        {8209, Bytes({0xA0, 0x11})},
        {32511, Bytes({0xFE, 0xFF})},
        {32512, Bytes({0xFF, 0x00, 0x7F, 0x00, 0x00})},
        {-1, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
        {INT32_MIN, Bytes({0xFF, 0x00, 0x00, 0x00, 0x80})},
    };
    for (const auto& [value, bytes] : cases) {
        TStrXmlWriter writer(0);
        writer.WriteLongInt(value);
        EXPECT_EQ(writer.Data(), bytes) << value;
        TStrXmlReader reader(writer.Data());
        EXPECT_EQ(reader.ReadLongInt(), value);
        // Nothing may remain: a reader that took too few bytes would shift every field after it.
        EXPECT_EQ(reader.Remaining(), 0u);
    }
}

TEST_F(BinaryXmlTest, EveryValueTypeRoundTrips)
{
    // Value i is written twice, as attribute "a" plus i and as the i-th "e" element, so that both
    // places a value can stand are covered, with null and an empty byte array among the edge
    // cases.
    const TVariant values[] = {
        TVariant::Null(),
        TVariant(std::int16_t(-12345)),
        TVariant(std::int32_t(-2000000000)),
        TVariant(1.5f),
        TVariant(-2.25e300),
        TVariant::FromCurrency(-123456789),
        TVariant::FromDate(45000.75),
        TVariant(std::u16string(u"wide \u0416")),
        TVariant(true),
        TVariant(false),
        TVariant(std::uint8_t(200)),
        TVariant(std::string("eight \xC3\xA9")),
        TVariant(std::vector<std::uint8_t>{0, 1, 255}),
        TVariant(std::vector<std::uint8_t>{}),
    };
    for (std::uint32_t options : {0u, 1u}) {
        auto document = NewDocument(u"root");
        IXmlElementPtr root = document->Get_DocumentElement();
        for (std::size_t i = 0; i < std::size(values); ++i) {
            std::u16string name = u"a" + ByteStringToWide(std::to_string(i));
            root->SetVarAttr(std::u16string_view(name), values[i]);
            root->AppendElement(std::u16string_view(u"e"))->Set_TypedValue(values[i]);
        }
        // Setting a typed value on a text node must keep it a number in the binary form, not turn
        // it into text.
        root->AppendElement(std::u16string_view(u"t"))->AppendText(u"text")->Set_TypedValue(TVariant(7));
        root->AppendCDATA(u" <cdata> ");
        root->AppendComment(u" note ");
        auto loaded = Reload(*document, options);
        IXmlElementPtr copy = loaded->Get_DocumentElement();
        // These are asserts because the loop below reads by index and must not run past a shorter
        // list.
        ASSERT_TRUE(copy);
        ASSERT_EQ(copy->Get_AttrCount(), static_cast<int>(std::size(values)));
        // Picking only the "e" elements keeps the index in step with values, as the text, CDATA
        // and comment nodes are children too.
        IXmlNodeListPtr elements = copy->SelectNodes(u"e");
        ASSERT_EQ(elements->Get_Count(), static_cast<int>(std::size(values)));
        for (std::size_t i = 0; i < std::size(values); ++i) {
            EXPECT_EQ(copy->GetVarAttr(copy->Get_AttrNameID(static_cast<int>(i)), TVariant()), values[i]) << i;
            EXPECT_EQ(elements->Get_Item(static_cast<int>(i))->Get_TypedValue(), values[i]) << i;
        }
        EXPECT_EQ(copy->SelectSingleNode(u"t")->Get_ChildNodes()->Get_Item(0)->Get_TypedValue(), TVariant(7));
        // The CDATA section and the comment have no check of their own; comparing the whole text
        // covers them.
        EXPECT_EQ(loaded->Get_XML(), document->Get_XML()) << options;
    }
}

TEST_F(BinaryXmlTest, TextChildLayoutAndInstructions)
{
    auto document = NewDocument(u"");
    document->LoadXML(u"<?xml version=\"1.0\"?><r>abc</r>");
    std::string data = BinaryXml::DocumentToString(*document, 0);
    const std::int32_t rootID = document->Get_DocumentElement()->Get_NodeNameID();
    // The expected record holds the name id in one byte, which the compact integer form allows
    // only below 128.
    ASSERT_LT(rootID, 128);
    // Root record: type 1, name id, empty value, no attributes, one text child holding "abc" wide.
    std::string root = Bytes({1, rootID, 0, 0, 1, 3, 8, 3, 'a', 0, 'b', 0, 'c', 0});
    // Guards the subtraction below, which is unsigned and would wrap if the data were shorter than
    // the record.
    ASSERT_GE(data.size(), root.size());
    // The root element is the last thing written, so comparing the tail avoids depending on the
    // size of the name table.
    EXPECT_EQ(data.substr(data.size() - root.size()), root);
    // The first 18 bytes are a 14-byte signature and the options, all zero here.
    EXPECT_EQ(data.substr(0, 18), std::string(BinXmlSignature) + std::string(4, '\0'));

    auto loaded = Reload(*document, 0);
    // The XML declaration survives as the first child of the document, with version readable as an
    // attribute.
    IXmlNodePtr declaration = loaded->Get_ChildNodes()->Get_Item(0);
    EXPECT_EQ(declaration->Get_NodeType(), NODE_PROCESSING_INSTRUCTION);
    EXPECT_EQ(declaration->Get_NodeName(), u"xml");
    EXPECT_EQ(declaration->GetAttr(std::u16string_view(u"version"), u""), u"1.0");
    EXPECT_EQ(loaded->Get_XML(), document->Get_XML());
}

TEST_F(BinaryXmlTest, NamesAboveByteRangeNeedWideOptions)
{
    auto document = NewDocument(u"\u0416root");
    EXPECT_EQ(Reload(*document, 1)->Get_DocumentElement()->Get_NodeName(), u"\u0416root");
    // With one byte per character, the Cyrillic letter does not fit and becomes "?". The loss is
    // silent, so such names need option 1.
    EXPECT_EQ(Reload(*document, 0)->Get_DocumentElement()->Get_NodeName(), u"?root");
}

TEST_F(BinaryXmlTest, StreamReaderWithASmallBuffer)
{
    auto document = NewDocument(u"root");
    for (int i = 0; i < 50; ++i)
        document->Get_DocumentElement()->AppendElement(std::u16string_view(u"item"))->SetIntAttr(u"i", i);
    TMemoryStream stream;
    document->SaveBinary(stream, 0);
    // The reader begins at the options, so the signature is skipped by hand; ReadOptions must come
    // before LoadDocument, which depends on how names are stored.
    stream.Seek(static_cast<std::int64_t>(BinXmlSignature.size()), so_Beginning);
    auto loaded = std::make_shared<TXmlDocument>(std::make_shared<TXmlNameTable>(64));
    // A buffer of 7 bytes forces single fields to span refills: the name "#cdata-section" alone
    // has 14 characters.
    TStmXmlReader reader(stream, 7);
    reader.ReadOptions();
    BinaryXml::LoadDocument(*loaded, reader);
    EXPECT_EQ(loaded->Get_XML(), document->Get_XML());

    // LoadXmlDocument gets the stream from its very start, signature included, and finds out the
    // format by itself.
    stream.Seek(0, so_Beginning);
    EXPECT_EQ(LoadXmlDocument(stream)->Get_XML(), document->Get_XML());
}

TEST_F(BinaryXmlTest, StorageSavesAndLoadsTheBinaryForm)
{
    TTempDir dir;
    auto storage = XMLStorage::CreateStorage();
    ASSERT_TRUE(storage->LoadFromString("<r a='1'><c>t</c><!-- x --></r>"));
    // Set as a number, unlike attribute "a", which came from text; the check of varInt32 below
    // proves the type survives the file.
    storage->GetXMLElement()->SetVarAttr(std::u16string_view(u"n"), TVariant(std::int32_t(42)));
    ASSERT_TRUE(storage->SaveToFile(dir.File("b.xml"), true));
    EXPECT_TRUE(XmlIsInBinaryFormat(ReadTestFile(dir.File("b.xml"))));

    auto loaded = XMLStorage::CreateStorage();
    ASSERT_TRUE(loaded->LoadFromFile(dir.File("b.xml")));
    EXPECT_EQ(loaded->GetXMLElement()->GetAttrType(std::u16string_view(u"n")), varInt32);
    EXPECT_EQ(loaded->GetXMLElement()->Get_XML(), storage->GetXMLElement()->Get_XML());
    // The call that makes a storage from UTF-8 text accepts the binary form as well.
    EXPECT_EQ(VarToStr(XMLStorage::CreateStorageFromUTF8(ReadTestFile(dir.File("b.xml")))->GetSubText("c")), "t");

    // A value the form cannot hold fails the save before the file is touched.
    storage->GetXMLElement()->SetVarAttr(std::u16string_view(u"bad"), TVariant(std::int64_t(1)));
    std::string before = ReadTestFile(dir.File("b.xml"));
    EXPECT_FALSE(storage->SaveToFile(dir.File("b.xml"), true));
    EXPECT_EQ(ReadTestFile(dir.File("b.xml")), before);
    // The storage answers false for the 64-bit integer, while the direct call throws.
    EXPECT_THROW(BinaryXml::DocumentToString(*std::dynamic_pointer_cast<TXmlDocument>(storage->GetXMLDocument()), 0),
                 Exception);
}

TEST_F(BinaryXmlTest, CraftedInputFailsCleanly)
{
    auto document = NewDocument(u"root");
    IXmlElementPtr root = document->Get_DocumentElement();
    root->SetVarAttr(std::u16string_view(u"a"), TVariant(std::u16string(u"value")));
    root->AppendElement(std::u16string_view(u"child"))->AppendText(u"text");
    root->AppendComment(u"comment");
    const std::string valid = BinaryXml::DocumentToString(*document, 0);
    // The intact form must load, or the failures of the shortened ones would prove nothing.
    ASSERT_EQ(LoadError(valid), "");

    // Every truncation of a valid form.
    for (std::size_t size = BinXmlSignature.size(); size < valid.size(); ++size)
        EXPECT_NE(LoadError(valid.substr(0, size)), "") << size;

    const std::string header = std::string(BinXmlSignature) + std::string(4, '\0');
    // A count of 5, then each name as a length and its bytes. Ids follow this order from 0, so
    // "#text" is 0 and "xml" is 4, and 5 is the first id out of range.
    const std::string names = Bytes({5, 5, '#', 't', 'e', 'x', 't', 14}) + "#cdata-section" + Bytes({8}) + "#comment" +
                              Bytes({9}) + "#document" + Bytes({3}) + "xml";
    const std::string table = names + Bytes({1, 0});  // one bucket, none used
    // The long integer form of 2147483647, the greatest count that can be stated, with no data
    // behind it.
    const std::string big = Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
    // An empty error means the data must load.
    struct TCase {
        const char* what;
        std::string data;
        std::string error;
    };
    // Each failing row breaks one field after a sound beginning. In "wide length", a text child
    // claims 3 wide characters, 6 bytes, but only 2 follow. In "byte array length", A0 11 is the
    // compact form of type 8209, and 9 bytes are claimed where 1 follows. "bucket index" names
    // bucket 1 of a table that has only bucket 0.
    const TCase cases[] = {
        {"minimal", header + table + Bytes({0, 0}), ""},
        {"huge name count", header + big, "Data reading error"},
        {"negative count", header + Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), "Data reading error"},
        {"missing fixed names", header + Bytes({1, 1, 'x', 1, 0, 0, 0}), "Data reading error"},
        {"zero hash size", header + names + Bytes({0, 0, 0, 0}), "Data reading error"},
        {"huge hash size", header + names + big + Bytes({0, 0, 0}), "Data reading error"},
        {"bucket index", header + names + Bytes({1, 1, 1, 0}) + Bytes({0, 0}), "Data reading error"},
        {"bucket id", header + names + Bytes({1, 1, 0, 1, 5, 0, 0, 0, 0, 0}), "Data reading error"},
        {"bucket twice", header + names + Bytes({2, 2, 0, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0}), "Data reading error"},
        {"huge attribute count", header + table + big, "Data reading error"},
        {"attribute id", header + table + Bytes({1, 9, 0, 0}), "Data reading error"},
        {"huge child count", header + table + Bytes({0}) + big, "Data reading error"},
        {"element id", header + table + Bytes({0, 1, 1, 9, 0, 0, 0}), "Data reading error"},
        {"string length", header + table + Bytes({0, 1, 8, 0x7E, 0xFF, 'a'}), "Data reading error"},
        {"wide length", header + table + Bytes({0, 1, 3, 8, 3, 'a', 0}), "Data reading error"},
        {"byte array length", header + table + Bytes({0, 1, 3, 0xA0, 0x11, 9, 1}), "Data reading error"},
        {"node type", header + table + Bytes({0, 1, 9, 0, 0}), "Binary XML reading error: incorrect node type"},
        {"value type", header + table + Bytes({0, 1, 3, 13}), "Value reading error: incorrect type"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(LoadError(c.data), c.error) << c.what;

    // Nesting deeper than the library allows.
    std::string deep = header + table + Bytes({0, 1});
    // Each round adds an element named by id 4 with no value, no attributes and one child. Records
    // nest by count alone, so nothing has to be closed.
    for (int i = 0; i < XML_MaxDepth + 1; ++i)
        deep += Bytes({1, 4, 0, 0, 1});
    EXPECT_EQ(LoadError(deep), "Data reading error");

    // A date value may hold any double; out of range it was undefined behaviour when written as text.
    auto dated = NewDocument(u"root");
    dated->Get_DocumentElement()->SetVarAttr(std::u16string_view(u"d"), TVariant::FromDate(1.72845e212));
    EXPECT_EQ(LoadXmlDocumentFromBinaryXML(BinaryXml::DocumentToString(*dated, 0))->Get_XML(),
              u"<root d=\"9999-12-31T23-59-59\"/>");

    // Through the storage: no document, and the previous one is kept.
    auto storage = XMLStorage::CreateStorage();
    ASSERT_TRUE(storage->LoadFromString("<kept/>"));
    // A failed load returns false and must not replace the content already held.
    EXPECT_FALSE(storage->LoadFromString(header + big));
    EXPECT_EQ(storage->GetName(), "kept");
    EXPECT_THROW(XMLStorage::CreateStorageFromUTF8(valid.substr(0, valid.size() - 1)), Exception);
}

}  // namespace
