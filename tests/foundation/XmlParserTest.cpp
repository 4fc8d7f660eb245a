/*
 * Parses XML from wide strings, UTF-8 bytes, streams and files, and checks the resulting trees,
 * their written form and the errors. The usual path is to load a text, query the tree or write it
 * with Get_XML, and compare the result with a literal. Strings and byte arrays are decoded as
 * text, whereas streams and files give one character per byte, so the same bytes can load
 * differently. Several tests release the document while they still hold nodes, because parsed
 * nodes lean on storage that belongs to the parse and must survive without it.
 */
#include "foundation/xml/XmlDocument.h"

#include "foundation/core/Error.h"
#include "foundation/files/Stream.h"
#include "foundation/text/Utf8.h"
#include "foundation/xml/XmlParser.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Gives the message without the position, which ErrorPositions checks. A text that loads gives
// "(no error)", so it can also be used to expect success.
std::string ParseError(const std::u16string& xml)
{
    try {
        LoadXmlDocumentFromXML(xml);
    } catch (const Exception& e) {
        return e.what();
    }
    return "(no error)";
}

std::string RoundTrip(const std::u16string& xml)
{
    return UTF8Encode(LoadXmlDocumentFromXML(xml)->Get_XML());
}

} // namespace

TEST(XmlParserTest, ErrorMessages)
{
    // Messages are matched word for word and name what was missing where the parser stopped.
    // "<!DOCTIPE" has been accepted up to "DOCT", so "YPE" is what is still expected. "&#X41;"
    // fails because a lower-case x alone starts a hexadecimal number, and "<a/ >" because no blank
    // may stand between "/" and ">". The cases starting with "x &" show that references are also
    // read in text outside the root element.
    struct Case {
        const char16_t* xml;
        const char* message;
    } cases[] = {
        {u"<a></b>", "\"a\" expected"},
        {u"<a>text", "\"/\" expected"},
        {u"<a b=1/>", "String literal expected"},
        {u"<a b/>", "\"=\" expected"},
        {u"<a b=", "Attribute value expected"},
        {u"<a b='x<y'/>", "\"<\" cannot be used in attribute values"},
        {u"<a b='x/>", "\"'\" expected"},
        {u"<1a/>", "Name can only begin with a letter or \"_\""},
        {u"<a$/>", "Incorrect symbol in the element name"},
        {u"<a", "Incomplete element definition"},
        {u"<a/ >", "\">\" expected"},
        {u"<a></a x>", "\">\" expected"},
        {u"<!DOCTIPE x>", "\"YPE\" expected"},
        {u"<!-- open", "\"-->\" expected"},
        {u"<![CDATA[x]>", "\"]]>\" expected"},
        {u"<?pi text", "\"?>\" expected"},
        {u"<?xml version='1'>", "\"?>\" expected"},
        {u"<a>&#X41;</a>", "Number expected"},
        {u"<a>&#x;</a>", "Hexadecimal number expected"},
        {u"<a>&#;</a>", "Number expected"},
        {u"<a>&nbsp;</a>", "Incorrect control symbol name"},
        {u"<a>&amp</a>", "\";\" expected"},
        {u"x &", "\"#\" or control symbol name expected"},
        {u"x &#", "Number expected"},
        {u"<a>&1;</a>", "Name can only begin with a letter or \"_\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseError(c.xml), c.message) << UTF8Encode(c.xml);
}

TEST(XmlParserTest, References)
{
    auto doc = LoadXmlDocumentFromXML(u"<a v='&lt;&#65;&quot;'>&#65;&#x41;&#x4a;&lt;&gt;&amp;&quot;&apos;&#x10041;</a>");
    auto root = doc->Get_DocumentElement();
    // 65 and 0x41 give "A" and 0x4a gives "J". The last reference, 0x10041, keeps its low 16 bits,
    // 0x0041, and so gives "A" too.
    EXPECT_EQ(root->Get_Text(), u"AAJ<>&\"'A");
    EXPECT_EQ(root->GetAttr(u"v", u""), u"<A\"");
}

TEST(XmlParserTest, WhiteSpaceRules)
{
    auto doc = LoadXmlDocumentFromXML(u"<r>\n  <a/>\n  <b> x </b>\r\n</r>");
    auto root = doc->Get_DocumentElement();
    EXPECT_EQ(root->Get_ChildNodes()->Get_Count(), 2);  // blank runs make no node
    // A run with any other character in it keeps its outer blanks as well, so " x " comes back
    // whole.
    EXPECT_EQ(root->SelectSingleNode(u"b")->Get_Text(), u" x ");

    auto kept = CreateXmlDocument();
    // Must be set before LoadXML, since it decides which nodes the parse makes. Even empty runs
    // then give a text node: "", a, "", b and "\n" make five children.
    kept->Set_PreserveWhiteSpace(true);
    kept->LoadXML(u"<r><a/><b/>\n</r>");
    auto childs = kept->Get_DocumentElement()->Get_ChildNodes();
    ASSERT_EQ(childs->Get_Count(), 5);
    EXPECT_EQ(childs->Get_Item(0)->Get_NodeType(), NODE_TEXT);
    EXPECT_EQ(childs->Get_Item(0)->Get_Text(), u"");
    EXPECT_EQ(childs->Get_Item(4)->Get_Text(), u"\n");

    // Line ends and tabs are not normalized, neither in text nor, below, in attribute values.
    auto lines = LoadXmlDocumentFromXML(u"<a>1\r\n2\t</a>");
    EXPECT_EQ(lines->Get_DocumentElement()->Get_Text(), u"1\r\n2\t");
    auto attr = LoadXmlDocumentFromXML(u"<a v='1\n\t2'/>");
    EXPECT_EQ(attr->Get_DocumentElement()->GetAttr(u"v", u""), u"1\n\t2");
}

TEST(XmlParserTest, Constructs)
{
    auto doc = LoadXmlDocumentFromXML(u"<?xml version=\"1.0\" encoding=\"utf-8\"?><!DOCTYPE r [x]>"
                                      u"<!-- a -- b --><?pi  some text?><r><![CDATA[<raw>]]]]></r>");
    auto childs = doc->Get_ChildNodes();
    // The DOCTYPE leaves no node: the four are the declaration, the comment, the processing
    // instruction and r.
    ASSERT_EQ(childs->Get_Count(), 4);
    auto decl = childs->Get_Item(0);
    EXPECT_EQ(decl->Get_NodeType(), NODE_PROCESSING_INSTRUCTION);
    EXPECT_EQ(decl->Get_NodeName(), u"xml");
    ASSERT_EQ(decl->Get_AttrCount(), 2);
    EXPECT_EQ(decl->Get_AttrName(0), u"version");
    EXPECT_EQ(decl->Get_AttrName(1), u"encoding");
    // For the target "xml" the content is read as attributes, so no text remains.
    EXPECT_EQ(decl->Get_Text(), u"");
    EXPECT_EQ(childs->Get_Item(1)->Get_NodeType(), NODE_COMMENT);
    EXPECT_EQ(doc->Get_PreserveWhiteSpace(), false);
    EXPECT_EQ(childs->Get_Item(2)->Get_Text(), u"  some text");  // the blank after the target stays
    EXPECT_EQ(doc->Get_DocumentElement()->Get_ChildNodes()->Get_Item(0)->Get_Text(), u"<raw>]]");
    // The writer puts its own blank after the target. The text already starts with the two blanks
    // from the source, so three are written.
    EXPECT_EQ(UTF8Encode(doc->Get_XML()), "<?xml version=\"1.0\" encoding=\"utf-8\"?><!-- a -- b --><?pi   some text?>"
                                          "<r><![CDATA[<raw>]]]]></r>");
}

TEST(XmlParserTest, TopLevelEndTagStopsTheParse)
{
    // The stray end tag raises no error; it ends the parse, and b is never read.
    auto doc = LoadXmlDocumentFromXML(u"<a/></x><b/>");
    EXPECT_EQ(doc->Get_ChildNodes()->Get_Count(), 1);
    EXPECT_EQ(LoadXmlDocumentFromXML(u"")->Get_DocumentElement(), nullptr);
    // A "<" or "<!" cut off by the end of the input at top level is dropped without an error.
    EXPECT_EQ(LoadXmlDocumentFromXML(u"<a/><")->Get_ChildNodes()->Get_Count(), 1);
    EXPECT_EQ(LoadXmlDocumentFromXML(u"<a/><!")->Get_ChildNodes()->Get_Count(), 1);
}

TEST(XmlParserTest, RoundTrips)
{
    // What comes back may differ from the source: attribute values get double quotes, an
    // apostrophe stays unescaped inside them, an empty pair of tags shrinks to the short form, and
    // blank runs between elements vanish. Neighbouring CDATA sections stay separate, and
    // attributes need no blank between them.
    struct Case {
        const char16_t* xml;
        const char* written;
    } cases[] = {
        {u"<a/>", "<a/>"},
        {u"<a x='1' y=\"2\"></a>", "<a x=\"1\" y=\"2\"/>"},
        {u"<a>x&lt;y</a >", "<a>x&lt;y</a>"},
        {u"<a q='&quot;&apos;'/>", "<a q=\"&quot;'\"/>"},
        {u"<r>\n <a>t</a>\n</r>", "<r><a>t</a></r>"},
        {u"<a><![CDATA[a]]]]><![CDATA[>b]]></a>", "<a><![CDATA[a]]]]><![CDATA[>b]]></a>"},
        {u"<a><!--x--></a>", "<a><!--x--></a>"},
        {u"<?pi x?><a/>", "<?pi  x?><a/>"},
        {u"<a b='1'c='2'/>", "<a b=\"1\" c=\"2\"/>"},
        {u"<a>\u0416&#x263A;</a>", "<a>\xD0\x96\xE2\x98\xBA</a>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundTrip(c.xml), c.written) << UTF8Encode(c.xml);
}

TEST(XmlParserTest, WriterForms)
{
    auto doc = CreateXmlDocument(u"a");
    auto a = doc->Get_DocumentElement();
    EXPECT_EQ(UTF8Encode(doc->Get_XML()), "<a/>");
    a->SetAttr(u"x", u"1");
    a->SetAttr(u"y", u"say \"hi\"");
    a->Set_Text(u"x<y");
    EXPECT_EQ(UTF8Encode(doc->Get_XML()), "<a x=\"1\" y=\"say &quot;hi&quot;\">x&lt;y</a>");
    a->Set_Text(u"");
    a->AppendText(u"");
    EXPECT_EQ(UTF8Encode(a->Get_XML()), "<a x=\"1\" y=\"say &quot;hi&quot;\"/>");

    auto pi = doc->CreateProcessingInstruction(u"xml", u"");
    pi->SetAttr(u"version", u"1.0");
    EXPECT_EQ(UTF8Encode(pi->Get_XML()), "<?xml version=\"1.0\"?>");
    EXPECT_EQ(UTF8Encode(doc->CreateProcessingInstruction(u"pi", u"x")->Get_XML()), "<?pi x?>");
    EXPECT_EQ(UTF8Encode(doc->CreateComment(u"--")->Get_XML()), "<!------>");
    EXPECT_EQ(UTF8Encode(doc->CreateCDATASection(u"x")->Get_XML()), "<![CDATA[x]]>");
    // Split after the first bracket into "a]" and "]>b", so that neither section contains the end
    // mark.
    EXPECT_EQ(UTF8Encode(doc->CreateCDATASection(u"a]]>b")->Get_XML()), "<![CDATA[a]]]><![CDATA[]>b]]>");

    auto valued = CreateXmlElement(u"n");
    valued->Set_TypedValue(TVariant::Null());
    EXPECT_EQ(UTF8Encode(valued->Get_XML()), "<n>{{null}}</n>");
    EXPECT_EQ(UTF8Encode(a->Get_ChildNodes()->Get_XML()), "");
}

TEST(XmlParserTest, DocumentsAndFactories)
{
    auto doc = CreateXmlDocument(u"root");
    EXPECT_EQ(doc->Get_ChildNodes()->Get_Count(), 1);
    EXPECT_EQ(UTF8Encode(doc->Get_XML()), "<root/>");
    EXPECT_EQ(CreateXmlDocument(u"")->Get_ChildNodes()->Get_Count(), 0);

    // Loading replaces the earlier content. Several top-level elements are accepted, and the
    // document element is the first of them, past the comment.
    doc->LoadXML(u"<!--c--><first/><second/>");
    EXPECT_EQ(doc->Get_DocumentElement()->Get_NodeName(), u"first");
    // The version and encoding passed here do not show up as a declaration in the written text.
    doc->NewDocument(u"1.0", u"utf-8", u"fresh");
    EXPECT_EQ(UTF8Encode(doc->Get_XML()), "<fresh/>");

    auto resource = LoadXmlDocument(u"XML", u"NAME");
    EXPECT_EQ(resource->Get_ChildNodes()->Get_Count(), 0);
}

TEST(XmlParserTest, LoadingKeepsNodesReadBeforeAnError)
{
    auto doc = CreateXmlDocument(u"old");
    // The old content is gone before the parse fails, and the finished a is already in place. A
    // caller that catches the error is left with a changed document.
    EXPECT_THROW(doc->LoadXML(u"<a/><b><c/>"), Exception);
    EXPECT_EQ(doc->Get_DocumentElement()->Get_NodeName(), u"a");
}

TEST(XmlParserTest, StreamSourceMapsBytes)
{
    // 0xE9 followed by "<" is not valid UTF-8; a stream gives each byte the character of the same
    // number, here U+00E9.
    TMemoryStream stream(std::string("<a v='\xE9'>\xE9</a>"));
    auto doc = LoadXmlDocument(stream);
    EXPECT_EQ(doc->Get_DocumentElement()->Get_Text(), u"\u00E9");
    EXPECT_EQ(doc->Get_DocumentElement()->GetAttr(u"v", u""), u"\u00E9");

    // Exactly as long as the signature "< binary-xml >", so the start can be compared in full, and
    // those bytes must still reach the parser afterwards.
    TMemoryStream exact(std::string("<abc>12</abc>x"));  // 14 bytes: read as text
    ASSERT_EQ(exact.Size(), 14);
    EXPECT_EQ(LoadXmlDocument(exact)->Get_DocumentElement()->Get_Text(), u"12");
}

TEST(XmlParserTest, StreamSourceAcrossChunks)
{
    std::string xml = "<root>";
    for (int i = 0; i < 200; ++i)
        xml += "<item name_of_item='value&amp;" + std::to_string(i) + "'>text &lt; " + std::to_string(i) +
               "<![CDATA[cd]]><!--cm--></item>";
    xml += "</root>";
    auto expected = UTF8Encode(LoadXmlDocumentFromXML(UTF8Decode(xml))->Get_XML());
    // Small chunks cut tags, names, references and end marks at different places; with size 1
    // every character is a cut. The result must equal that of the whole text parsed at once.
    for (std::size_t size : {1u, 2u, 3u, 7u, 64u}) {
        TMemoryStream stream(xml);
        TXmlStmSource source(stream, size);
        auto doc = CreateXmlDocument();
        // ParseXML is called on the implementation because the source with its chunk size is built
        // by hand here. The pointer is borrowed: doc has to stay alive while it is used.
        auto* impl = dynamic_cast<TXmlDocument*>(doc->GetObject());
        impl->GetChilds().ParseXML(source, impl->NameTablePtr(), false);
        EXPECT_EQ(UTF8Encode(doc->Get_XML()), expected) << size;
    }
}

TEST(XmlParserTest, BinarySignatureNeedsHandlers)
{
    // The length 18 keeps the four zero bytes after the 14-character signature; without it the
    // string would end at the first zero.
    TMemoryStream stream(std::string("< binary-xml >\0\0\0\0", 18));
    EXPECT_THROW(LoadXmlDocument(stream), Exception);
    EXPECT_THROW(LoadXmlDocumentFromXML(u"< binary-xml >"), Exception);
}

TEST(XmlParserTest, SaveWritesUtf16WithoutMark)
{
    auto doc = LoadXmlDocumentFromXML(u"<a/>");
    TMemoryStream stream;
    doc->Save(stream);
    // Two bytes per character, low byte first, with no byte-order mark before "<".
    EXPECT_EQ(stream.Bytes(), (std::vector<std::uint8_t>{'<', 0, 'a', 0, '/', 0, '>', 0}));

    TTempDir dir;
    doc = LoadXmlDocumentFromXML(u"<a>\u0416</a>");
    // The file already holds text, so the exact comparison below also proves that saving replaces
    // the content and does not append to it.
    ASSERT_TRUE(WriteTestFile(dir.File("doc.xml"), "previous"));
    doc->Save(dir.File("doc.xml"));
    EXPECT_EQ(ReadTestFile(dir.File("doc.xml")), std::string("<\0a\0>\0\x16\x04<\0/\0a\0>\0", 16));
    EXPECT_THROW(doc->Save(dir.File("missing/doc.xml")), Exception);
}

TEST(XmlParserTest, LoadFromFile)
{
    TTempDir dir;
    // C3 A9 is one character in UTF-8, which LoadXmlDocumentFromBytes would decode; a file is read
    // like a stream and gives two.
    ASSERT_TRUE(WriteTestFile(dir.File("in.xml"), "<?xml version=\"1.0\"?>\n<r a='1'>\xC3\xA9</r>"));
    auto doc = LoadXmlDocument(dir.File("in.xml"));
    EXPECT_EQ(doc->Get_DocumentElement()->Get_Text(), u"\u00C3\u00A9");  // one byte per character
    EXPECT_THROW(LoadXmlDocument(dir.File("none.xml")), Exception);
}

TEST(XmlParserTest, NestingDepthIsLimited)
{
    auto nested = [](int depth) {
        std::u16string xml;
        for (int i = 0; i < depth; ++i)
            xml += u"<n>";
        for (int i = 0; i < depth; ++i)
            xml += u"</n>";
        return xml;
    };
    EXPECT_EQ(ParseError(nested(XML_MaxDepth)), "(no error)");
    EXPECT_EQ(ParseError(nested(XML_MaxDepth + 1)), XML_TooDeepMessage);
    // Far beyond the limit the result must be the same message, not an exhausted stack.
    EXPECT_EQ(ParseError(nested(100000)), XML_TooDeepMessage);
    // The deepest tree the parser accepts must also pass the depth checks of writing and copying.
    auto doc = LoadXmlDocumentFromXML(nested(XML_MaxDepth));
    EXPECT_EQ(doc->Get_XML(), doc->CloneNode(true)->Get_XML());
}

// Parsed nodes share their document's arena; they must stay usable after the document
// and the rest of the tree are gone, and after being edited or moved elsewhere.
TEST(XmlParserTest, ParsedNodesOutliveTheirDocument)
{
    IXmlNodePtr item, text;
    IXmlNodeListPtr items;
    {
        auto doc = LoadXmlDocumentFromXML(u"<r><list><item id='7' name='a long attribute value'>"
                                          u"some text long enough for the heap</item></list></r>");
        auto list = doc->Get_DocumentElement()->NeedChild(u"list");
        items = list->Get_ChildNodes();
        item = items->Get_Item(0);
        text = item->Get_ChildNodes()->Get_Item(0);
    }
    EXPECT_EQ(items->Get_Count(), 0);  // its owner is gone
    EXPECT_EQ(item->Get_ParentNode(), nullptr);
    EXPECT_EQ(item->GetIntAttr(u"id", 0), 7);
    EXPECT_EQ(item->GetAttr(u"name", u""), u"a long attribute value");
    EXPECT_EQ(text->Get_Text(), u"some text long enough for the heap");

    // Growing a parsed node's attributes and children after the parse.
    for (int i = 0; i < 40; ++i) {
        // The 40 names are distinct: i = 0 gives "nax" and i = 26 gives "naxx". With id and name
        // that makes 42 attributes; the text node and 40 new elements make 41 children.
        item->SetIntAttr(u"n" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + std::u16string(i / 26 + 1, u'x'),
                         i);
        item->AppendElement(u"child")->SetAttr(u"k", u"value number " + std::u16string(i + 1, u'v'));
    }
    EXPECT_EQ(item->Get_AttrCount(), 42);
    EXPECT_EQ(item->Get_ChildNodes()->Get_Count(), 41);

    // Moved into another document, then the clone outlives the original.
    auto other = CreateXmlDocument(u"other");
    other->Get_DocumentElement()->AppendChild(item);
    // The copy is taken before the last handles to the originals are reset, so what it answers
    // below must be its own.
    IXmlNodePtr copy = other->CloneNode(true);
    item.reset();
    text.reset();
    other.reset();
    EXPECT_EQ(UTF8Encode(copy->Get_ChildNodes()->Get_Item(0)->Get_ChildNodes()->Get_Item(0)->GetAttr(u"name", u"")),
              "a long attribute value");
}

// Large documents take full-size arena blocks, which later parses reuse.
TEST(XmlParserTest, RepeatedLargeParsesGiveTheSameTree)
{
    std::u16string xml = u"<r>";
    for (int i = 0; i < 6000; ++i)
        xml += u"<e a='" + UTF8Decode(std::to_string(i)) + u"' b='a value longer than a short string'>text</e>";
    xml += u"</r>";
    std::u16string first = LoadXmlDocumentFromXML(xml)->Get_XML();
    // The first document was released at the end of its statement, so its blocks are free for this
    // parse. This one stays alive during the next parse, and the check of kept then shows that its
    // storage was not reused.
    IXmlDocumentPtr kept = LoadXmlDocumentFromXML(xml);
    EXPECT_EQ(LoadXmlDocumentFromXML(xml)->Get_XML(), first);
    EXPECT_EQ(kept->Get_XML(), first);
    EXPECT_EQ(kept->Get_DocumentElement()->Get_ChildNodes()->Get_Item(5999)->GetIntAttr(u"a", 0), 5999);
}

// An error keeps its message and tells where the parse stopped, in characters.
TEST(XmlParserTest, ErrorPositions)
{
    struct Case {
        std::string utf8;
        const char* message;
        int line;
        int column;
    } cases[] = {
        {"<a></b>", "\"a\" expected", 1, 6},
        {"<r>\n  <a b=1/>", "String literal expected", 2, 8},
        {"<r>\r\n\u00E9\u00E9<a$/>", "Incorrect symbol in the element name", 2, 5},
        {"<a>\ntext", "\"/\" expected", 2, 5},
        {"<r>\n<!DOCTYPE r [ <!ELEMENT a", "\">\" expected", 2, 26},
        {"<a>&nbsp;</a>", "Incorrect control symbol name", 1, 10},
    };
    for (const auto& c : cases) {
        // Both entry points must report the same place, although one counts over decoded text and
        // the other over UTF-8 bytes.
        for (bool wide : {false, true}) {
            try {
                if (wide)
                    LoadXmlDocumentFromXML(UTF8Decode(c.utf8));
                else
                    LoadXmlDocumentFromBytes(c.utf8);
                ADD_FAILURE() << "no error: " << c.utf8;
            } catch (const EXmlParseError& e) {
                EXPECT_EQ(std::string(e.what()), c.message) << c.utf8;
                EXPECT_EQ(e.Line(), c.line) << c.utf8;
                EXPECT_EQ(e.Column(), c.column) << c.utf8;
            }
        }
    }
}

// A DOCTYPE is skipped through its first ">", wherever that stands; nothing in it is defined.
TEST(XmlParserTest, DoctypeEndsAtItsFirstGreaterThan)
{
    // What follows the first ">" is ordinary content. In the third case the ">" of the ELEMENT
    // declaration ends the DOCTYPE, and " ]>" becomes top-level text, written as " ]&gt;". In the
    // fourth the ">" inside the quoted name ends it, leaving the text b.dtd">.
    struct {
        const char16_t* xml;
        const char* written;
    } cases[] = {
        {u"<!DOCTYPE r><r/>", "<r/>"},
        {u"<!DOCTYPE r PUBLIC '-//x//y' 'u' [ ] ><r/>", "<r/>"},
        {u"<!DOCTYPE r [ <!ELEMENT r (#PCDATA)> ]><r/>", " ]&gt;<r/>"},
        {u"<!DOCTYPE r SYSTEM \"a>b.dtd\"><r/>", "b.dtd&quot;&gt;<r/>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UTF8Encode(LoadXmlDocumentFromXML(c.xml)->Get_XML()), c.written) << UTF8Encode(c.xml);
    // The entity declaration is skipped with the rest, so e is an unknown name when it is used.
    EXPECT_EQ(ParseError(u"<!DOCTYPE r [ <!ENTITY e 'v'>]><r>&e;</r>"), "Incorrect control symbol name");
    EXPECT_EQ(ParseError(u"<!DOCTYPE r [ "), "\">\" expected");
}

// A stream is read one character a byte, a byte-order mark included; UTF-16 is refused.
TEST(XmlParserTest, StreamsReadOneCharacterAByte)
{
    // The three mark bytes become three characters of text in front of r.
    TMemoryStream marked(std::string("\xEF\xBB\xBF<r a='\xE9'/>"));
    EXPECT_EQ(LoadXmlDocument(marked)->Get_XML(), u"\u00EF\u00BB\u00BF<r a=\"\u00E9\"/>");
    // Little-endian and big-endian forms of "<r/>", each with its mark: 2 + 4 * 2 = 10 bytes,
    // given explicitly because of the zeros.
    for (const std::string& bytes : {std::string("\xFF\xFE<\0r\0/\0>\0", 10), std::string("\xFE\xFF\0<\0r\0/\0>", 10)}) {
        TMemoryStream stream(bytes);
        try {
            LoadXmlDocument(stream);
            ADD_FAILURE() << "UTF-16 loaded";
        } catch (const Exception& e) {
            EXPECT_NE(std::string(e.what()).find("UTF-16"), std::string::npos) << e.what();
        }
    }
}

// Parsed children stay records until asked for; copying, moving to another name table,
// editing and dropping the document must give what a fully built tree gives.
TEST(XmlParserTest, UnvisitedChildrenBehaveAsBuiltOnes)
{
    const std::u16string xml = u"<r><a x='1'><b y='&lt;2'>t&amp;<c/></b><!--m--></a><d/></r>";
    const std::string written = "<r><a x=\"1\"><b y=\"&lt;2\">t&amp;<c/></b><!--m--></a><d/></r>";

    auto doc = LoadXmlDocumentFromXML(xml);
    // Copied before any child of the root has been asked for. The edit that follows must not reach
    // the copy.
    IXmlNodePtr copy = doc->Get_DocumentElement()->CloneNode(true);
    doc->Get_DocumentElement()->SelectSingleNode(u"a")->Set_Text(u"gone");
    EXPECT_EQ(UTF8Encode(copy->Get_XML()), written);
    EXPECT_EQ(UTF8Encode(doc->Get_XML()), "<r><a x=\"1\">gone</a><d/></r>");

    auto other = CreateXmlDocument(u"other", u"1.0", u"", CreateNameTable(7));
    auto source = LoadXmlDocumentFromXML(xml);
    IXmlNodePtr a = source->Get_DocumentElement()->SelectSingleNode(u"a");
    // b, c and the comment have not been asked for yet. Their names must still follow a into a
    // different name table and survive the release of the source.
    other->Get_DocumentElement()->AppendChild(a);
    source.reset();
    EXPECT_EQ(other->Get_DocumentElement()->SelectSingleNode(u"a/b")->GetAttr(u"y", u""), u"<2");
    EXPECT_EQ(UTF8Encode(other->Get_XML()), "<other><a x=\"1\"><b y=\"&lt;2\">t&amp;<c/></b><!--m--></a></other>");

    auto bytes = LoadXmlDocumentFromBytes(UTF8Encode(xml));
    IXmlNodePtr b = bytes->Get_DocumentElement()->SelectSingleNode(u"a")->SelectSingleNode(u"b");
    bytes.reset();
    EXPECT_EQ(b->Get_Text(), u"t&");
    // Adding a child must keep the parsed ones, text and c, in front of it.
    b->AppendElement(u"e");
    EXPECT_EQ(UTF8Encode(b->Get_XML()), "<b y=\"&lt;2\">t&amp;<c/><e/></b>");
}

// A parsed text node and attribute answer as wide strings until changed, in every form, and a
// clone made before the document goes keeps them.
TEST(XmlParserTest, ParsedTextAndValuesAnswerInEveryForm)
{
    IXmlNodePtr text, clone;
    IXmlNodePtr element;
    {
        auto doc = LoadXmlDocumentFromBytes("<r><e v='x &amp; y'>a text &lt;longer&gt; than a short one</e><f/></r>");
        element = doc->Get_DocumentElement()->NeedChild(u"e");
        text = element->Get_ChildNodes()->Get_Item(0);
        clone = text->CloneNode(false);
        EXPECT_EQ(doc->Get_DocumentElement()->NeedChild(u"f")->Get_ChildNodes()->Get_Count(), 0);
    }
    for (const IXmlNodePtr& node : {text, clone}) {
        EXPECT_EQ(node->Get_DataType(), varWideString);
        EXPECT_EQ(node->Get_Text(), u"a text <longer> than a short one");
        EXPECT_EQ(node->Get_TypedValue().AsWideString(), u"a text <longer> than a short one");
    }
    EXPECT_EQ(element->GetAttrType(u"v"), varWideString);
    EXPECT_EQ(element->GetAttr(u"v", u""), u"x & y");
    EXPECT_EQ(element->GetVarAttr(u"v", TVariant()).AsWideString(), u"x & y");
    EXPECT_EQ(UTF8Encode(element->Get_XML()), "<e v=\"x &amp; y\">a text &lt;longer&gt; than a short one</e>");

    // Replaces the parsed text by an integer; from here on the type comes from the stored value,
    // until Set_Text makes it a string again.
    text->Set_TypedValue(TVariant(5));
    EXPECT_EQ(text->Get_DataType(), varInt32);
    EXPECT_EQ(text->Get_Text(), u"5");
    text->Set_Text(u"plain");
    EXPECT_EQ(text->Get_DataType(), varWideString);
    EXPECT_EQ(UTF8Encode(element->Get_XML()), "<e v=\"x &amp; y\">plain</e>");
    element->SetIntAttr(u"v", 3);
    EXPECT_EQ(element->GetAttrType(u"v"), varInt32);
    EXPECT_EQ(element->GetAttr(u"v", u""), u"3");
}

// Parsed attributes answer from the parse until changed: a repeated name keeps its first place and
// its last value, and edits, a move to another name table and the document's release keep the rest.
TEST(XmlParserTest, ParsedAttributesAnswerAsStoredOnes)
{
    IXmlNodePtr e, repeated;
    {
        auto doc = LoadXmlDocumentFromBytes("<r><e a='1' b='&lt;2'/><e a='1' b='2' a='3'/></r>");
        IXmlNodeListPtr childs = doc->Get_DocumentElement()->Get_ChildNodes();
        e = childs->Get_Item(0);
        repeated = childs->Get_Item(1);
    }
    EXPECT_EQ(repeated->Get_AttrCount(), 2);
    EXPECT_EQ(repeated->GetAttr(u"a", u""), u"3");
    // Reading a='1' b='2' a='3' in order, the second a overwrites the value in the first slot and
    // adds none, so the count is 2 and a still precedes b.
    EXPECT_EQ(UTF8Encode(repeated->Get_XML()), "<e a=\"3\" b=\"2\"/>");
    repeated->RemoveAllAttrs();
    EXPECT_EQ(UTF8Encode(repeated->Get_XML()), "<e/>");

    EXPECT_EQ(e->Get_AttrCount(), 2);
    EXPECT_EQ(e->Get_AttrName(1), u"b");
    EXPECT_TRUE(e->AttrExists(u"b"));
    EXPECT_FALSE(e->AttrExists(u"c"));
    EXPECT_EQ(e->NeedAttr(u"b"), u"<2");
    EXPECT_EQ(e->GetAttrType(u"b"), varWideString);
    EXPECT_ANY_THROW(e->NeedAttr(u"c"));
    EXPECT_ANY_THROW(e->Get_AttrNameID(2));

    auto other = CreateXmlDocument(u"other", u"1.0", u"", CreateNameTable(7));
    // The attribute names were numbered in the old table, whose document is gone, and must be
    // found again under the new one.
    other->Get_DocumentElement()->AppendChild(e);
    EXPECT_EQ(e->Get_AttrName(0), u"a");
    EXPECT_EQ(e->GetAttr(u"b", u""), u"<2");
    e->SetIntAttr(u"c", 4);
    e->RemoveAttr(u"a");
    EXPECT_EQ(UTF8Encode(other->Get_XML()), "<other><e b=\"&lt;2\" c=\"4\"/></other>");
}

// Parsed nodes share their document's name table through its arena; whatever they hand out (the
// table, new nodes, copies) keeps the table alive on its own once document and nodes are gone.
TEST(XmlParserTest, WhatParsedNodesHandOutKeepsTheirNameTable)
{
    IXmlNameTablePtr table;
    IXmlNodePtr made, copy, pi;
    {
        auto doc = LoadXmlDocumentFromBytes("<root><item name='n'><inner/></item><?target data?></root>");
        IXmlNodePtr item = doc->Get_DocumentElement()->NeedChild(u"item");
        table = item->Get_NameTable();
        made = item->AppendElement(u"made_after_the_parse");
        copy = item->CloneNode(true);
        pi = doc->Get_DocumentElement()->Get_ChildNodes()->Get_Item(1)->CloneNode(false);
        // Moving item switches it to the other table, while table, made and copy were taken before
        // and still depend on the first one.
        auto other = CreateXmlDocument(u"other", u"1.0", u"", CreateNameTable(7));
        other->Get_DocumentElement()->AppendChild(item);
        EXPECT_EQ(item->Get_NameTable(), other->Get_NameTable());
    }
    EXPECT_EQ(table->GetName(table->GetID(u"item")), u"item");
    EXPECT_EQ(made->Get_NodeName(), u"made_after_the_parse");
    EXPECT_EQ(UTF8Encode(copy->Get_XML()), "<item name=\"n\"><inner/><made_after_the_parse/></item>");
    EXPECT_EQ(pi->Get_NodeName(), u"target");
}

// A zero unit inside the text is an ordinary character, never its end.
TEST(XmlParserTest, ZeroUnitsInsideTheText)
{
    using namespace std::string_literals;
    // The s suffix gives the literal its full length; as a plain pointer it would end at the first
    // zero.
    const std::u16string xml = u"<r v='x\0y'> \0 <a>p\0q</a><b w=\"\0\"/>\0</r>"s;
    for (bool bytes : {false, true}) {
        auto doc = bytes ? LoadXmlDocumentFromBytes(UTF8Encode(xml)) : LoadXmlDocumentFromXML(xml);
        auto root = doc->Get_DocumentElement();
        EXPECT_EQ(root->GetAttr(u"v", u""), u"x\0y"s);
        ASSERT_EQ(root->Get_ChildNodes()->Get_Count(), 2);  // blanks and zeros make no node
        EXPECT_EQ(root->SelectSingleNode(u"a")->Get_Text(), u"p\0q"s);
        EXPECT_EQ(root->SelectSingleNode(u"b")->GetAttr(u"w", u""), u"\0"s);
    }
    // The zero is taken as part of the value, so the error is the missing quote at the real end of
    // the input.
    EXPECT_EQ(ParseError(u"<a v='\0"s), "\"'\" expected");
}

// In UTF-8 bytes, an overlong form of "<", "/" or a quote is text, never markup (decoding
// the whole text first used to turn it into markup).
TEST(XmlParserTest, OverlongFormsAreNeverMarkup)
{
    // C0 A7 decodes to 0x27, the apostrophe, C0 BC to "<" and C0 AF to "/". The attribute value
    // therefore runs on to the plain apostrophe, and the text does not open a tag. The literal is
    // split before "b" because that letter would otherwise count as a further hexadecimal digit of
    // \xBC.
    auto doc = LoadXmlDocumentFromBytes("<a v='1\xC0\xA7/>'>x\xC0\xBC" "b\xC0\xAF></a>");
    auto root = doc->Get_DocumentElement();
    EXPECT_EQ(root->GetAttr(u"v", u""), u"1'/>");
    EXPECT_EQ(root->Get_Text(), u"x<b/>");
    EXPECT_EQ(root->Get_ChildNodes()->Get_Count(), 1);
    EXPECT_EQ(UTF8Encode(doc->Get_XML()), "<a v=\"1'/&gt;\">x&lt;b/&gt;</a>");
}

// Values and texts of every length up to a few blocks, with a character beyond ASCII or a
// reference at every position: what is read back is the text decoded character by character.
TEST(XmlParserTest, WidenedRunsOfEveryLengthAndBreak)
{
    // Entry b of one array is the decoded form of entry b of the other. The lengths differ: the
    // last takes four bytes and becomes two UTF-16 units.
    const std::string breaks[] = {"\xC3\xA9", "\xE2\x82\xAC", "&amp;", "\xF0\x9F\x98\x80"};
    const std::u16string wide[] = {u"\u00E9", u"\u20AC", u"&", u"\U0001F600"};
    for (int length = 0; length <= 40; ++length) {
        // At -1 no break is inserted and the text is plain letters. The four kinds of break would
        // then give the same input, so the inner loop stops after one.
        for (int at = -1; at < length; ++at) {
            for (std::size_t b = 0; b < std::size(breaks); ++b) {
                std::string bytes;
                std::u16string expected;
                for (int i = 0; i < length; ++i) {
                    if (i == at) {
                        bytes += breaks[b];
                        expected += wide[b];
                    } else {
                        bytes += static_cast<char>('a' + i % 26);
                        expected += static_cast<char16_t>('a' + i % 26);
                    }
                }
                auto doc = LoadXmlDocumentFromBytes("<r v='" + bytes + "'>" + bytes + "</r>");
                IXmlNodePtr root = doc->Get_DocumentElement();
                // The default "-" tells a missing attribute from an empty value when length is 0.
                ASSERT_EQ(root->GetAttr(u"v", u"-"), expected) << length << " " << at << " " << b;
                // An empty element has no text node, and asking for item 0 would throw.
                if (length > 0) {
                    ASSERT_EQ(root->Get_ChildNodes()->Get_Item(0)->Get_Text(), expected) << length << " " << at;
                }
                if (at < 0)
                    break;
            }
        }
    }
}
