/*
 * Builds XML trees through the node interfaces and checks how they behave in memory: name ids,
 * child lists, parents, text and typed values, casts, copies and the depth limit. The parser takes
 * part just once, to get a document to clone. Many cases edit a tree and compare its written form,
 * turned to UTF-8, with a literal, so they rest on the writer as well. Errors are compared by
 * message.
 */
#include "foundation/xml/XmlDocument.h"

#include "foundation/core/Error.h"
#include "foundation/text/Utf8.h"
#include "foundation/xml/XmlValues.h"

#include <gtest/gtest.h>

namespace {

std::string Utf8(const std::u16string& text)
{
    return UTF8Encode(text);
}

// Catches Exception and what derives from it; another thrown type leaves the helper and fails the
// test. If nothing is thrown, the fixed text returned makes the comparison fail.
std::string MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& e) {
        return e.what();
    }
    return "(no error)";
}

// Makes a new name table on every call, so two elements built here do not share one; pass
// root->Get_NameTable() where they must.
IXmlElementPtr NewElement(const char16_t* name)
{
    return CreateXmlElement(name, CreateNameTable(16));
}

} // namespace

TEST(XmlModelTest, NameTableInternsNames)
{
    auto table = CreateNameTable(7);
    const char16_t* predefined[] = {u"#text", u"#cdata-section", u"#comment", u"#document", u"xml"};
    // Five names are present from the start with ids 0 to 4, so the first new name gets 5. GetID
    // enters a name it does not know.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(table->GetID(predefined[i]), i);
    EXPECT_EQ(table->GetID(u"item"), 5);
    EXPECT_EQ(table->GetID(u"Item"), 6);
    EXPECT_EQ(table->GetID(u"item"), 5);
    EXPECT_EQ(table->GetID(u""), -1);
    EXPECT_EQ(table->GetID(u"next"), 7);  // the empty name entered nothing
    EXPECT_EQ(table->GetName(6), u"Item");
    EXPECT_EQ(table->GetName(-1), u"");
    // For two characters the key is the first times 33 plus the second: 97 * 33 + 98 = 3299.
    EXPECT_EQ(TXmlNameTable::NameHashKey(u"ab"), 97u * 33u + 98u);

    auto doc = CreateXmlDocument(u"root", u"", u"", table);
    auto a = doc->Get_DocumentElement()->AppendElement(u"child");
    auto b = doc->CreateElement(u"child");
    EXPECT_EQ(a->Get_NodeNameID(), b->Get_NodeNameID());
    EXPECT_EQ(a->Get_NodeNameID(), table->GetID(u"child"));
}

TEST(XmlModelTest, ChildListOperations)
{
    auto root = NewElement(u"root");
    auto a = root->AppendElement(u"a");
    auto c = root->AppendElement(u"c");
    auto stranger = NewElement(u"x");
    auto b = CreateXmlElement(u"b", root->Get_NameTable());
    root->InsertBefore(b, c);
    auto d = CreateXmlElement(u"d", root->Get_NameTable());
    root->InsertBefore(d, stranger);  // not a child: appended
    EXPECT_EQ(Utf8(root->Get_XML()), "<root><a/><b/><c/><d/></root>");
    EXPECT_EQ(b->Get_ParentNode(), root);

    root->ReplaceChild(stranger, stranger);  // not a child: nothing
    root->ReplaceChild(stranger, c);
    EXPECT_EQ(Utf8(root->Get_XML()), "<root><a/><b/><x/><d/></root>");
    EXPECT_EQ(c->Get_ParentNode(), nullptr);
    EXPECT_EQ(stranger->Get_ParentNode(), root);

    root->RemoveChild(a);
    EXPECT_EQ(a->Get_ParentNode(), nullptr);
    auto list = root->Get_ChildNodes();
    EXPECT_EQ(list->Get_Count(), 3);
    // The children left are b, x and d, so 0 to 2 are valid and 3 and -1 test both edges.
    EXPECT_EQ(MessageOf([&] { list->Get_Item(3); }), "List index out of bounds");
    EXPECT_EQ(MessageOf([&] { list->Get_Item(-1); }), "List index out of bounds");
    root->RemoveAllChilds();
    EXPECT_EQ(list->Get_Count(), 0);  // the live list
    EXPECT_EQ(b->Get_ParentNode(), nullptr);
}

TEST(XmlModelTest, ChildListOutlivingItsOwnerIsEmpty)
{
    // Declared outside the block to outlive root, whose last reference ends there. Neither a list
    // nor a child keeps the owner alive.
    IXmlNodeListPtr list;
    IXmlNodePtr child;
    {
        auto root = NewElement(u"root");
        child = root->AppendElement(u"a");
        list = root->Get_ChildNodes();
    }
    EXPECT_EQ(list->Get_Count(), 0);
    EXPECT_EQ(child->Get_ParentNode(), nullptr);
}

TEST(XmlModelTest, OwnerDocument)
{
    auto doc = CreateXmlDocument(u"root");
    EXPECT_EQ(doc->Get_OwnerDocument(), doc);
    EXPECT_EQ(doc->Get_DocumentElement()->AppendElement(u"x")->Get_OwnerDocument(), doc);
    // Ownership follows the place in the tree, not the creator: until it is appended, a created
    // element has neither document nor parent.
    EXPECT_EQ(doc->CreateElement(u"free")->Get_OwnerDocument(), nullptr);
    EXPECT_EQ(doc->CreateElement(u"free")->Get_ParentNode(), nullptr);
    EXPECT_EQ(doc->Get_ChildNodes()->Get_Count(), 1);
}

TEST(XmlModelTest, MovingToAnotherNameTableKeepsNames)
{
    auto source = CreateXmlDocument(u"src", u"", u"", CreateNameTable(16));
    auto item = source->Get_DocumentElement()->AppendElement(u"zeta");
    item->SetAttr(u"omega", u"1");
    item->AppendElement(u"inner")->SetAttr(u"psi", u"2");

    auto target = CreateXmlDocument(u"dst", u"", u"", CreateNameTable(16));
    // Ids count within one table, so a move has to look up the names of the node, its attributes
    // and its descendants again in the target's table.
    target->Get_DocumentElement()->AppendChild(item);
    EXPECT_EQ(item->Get_NameTable(), target->Get_NameTable());
    EXPECT_EQ(item->Get_NodeNameID(), target->Get_NameTable()->GetID(u"zeta"));
    EXPECT_EQ(Utf8(target->Get_XML()), "<dst><zeta omega=\"1\"><inner psi=\"2\"/></zeta></dst>");
    EXPECT_EQ(item->SelectSingleNode(u"inner")->Get_NameTable(), target->Get_NameTable());
}

TEST(XmlModelTest, ElementTextAndValue)
{
    auto e = NewElement(u"e");
    EXPECT_EQ(e->Get_DataType(), varWideString);
    e->Set_TypedValue(TVariant(std::int32_t(12)));
    EXPECT_EQ(e->Get_DataType(), varInt32);
    EXPECT_EQ(e->Get_Text(), u"12");
    EXPECT_EQ(e->Get_TypedValue().AsInteger(), 12);

    e->Set_Text(u"abc");
    // Text held by the element itself must become a text node before a child can follow it, so the
    // list has two entries: "abc", then x.
    e->AppendElement(u"x");
    auto childs = e->Get_ChildNodes();
    ASSERT_EQ(childs->Get_Count(), 2);
    EXPECT_EQ(childs->Get_Item(0)->Get_NodeType(), NODE_TEXT);
    EXPECT_EQ(childs->Get_Item(0)->Get_Text(), u"abc");
    EXPECT_EQ(e->Get_DataType(), varWideString);

    childs->Get_Item(1)->Set_Text(u"y");
    e->AppendComment(u"skipped");
    e->AppendCDATA(u"  z  ");
    e->AppendText(u"");
    // Parts are joined with one blank: "abc", "y" and the trimmed "z". The comment is left out and
    // the empty text adds no blank.
    EXPECT_EQ(e->Get_Text(), u"abc y z");
    EXPECT_EQ(e->Get_TypedValue().AsWideString(), u"abc y z");

    // Removes the children and stores the text in the element, so the list counts 0 although the
    // text is still written.
    e->Set_Text(u"fresh");
    EXPECT_EQ(childs->Get_Count(), 0);
    EXPECT_EQ(Utf8(e->Get_XML()), "<e>fresh</e>");
}

TEST(XmlModelTest, TextRulesPerNodeKind)
{
    auto doc = CreateXmlDocument(u"root");
    auto root = doc->Get_DocumentElement();
    auto text = root->AppendText(u"  t  ");
    auto cdata = root->AppendCDATA(u"  c  ");
    auto comment = root->AppendComment(u"  m  ");
    auto pi = root->AppendProcessingInstruction(u"pi", u"  p  ");

    EXPECT_EQ(text->Get_Text(), u"  t  ");  // never trimmed
    EXPECT_EQ(cdata->Get_Text(), u"c");
    EXPECT_EQ(comment->Get_Text(), u"m");
    EXPECT_EQ(pi->Get_Text(), u"  p  ");
    // Trimming happens on reading, not on storing: switching the flag afterwards brings the blanks
    // back.
    doc->Set_PreserveWhiteSpace(true);
    EXPECT_EQ(cdata->Get_Text(), u"  c  ");

    text->Set_TypedValue(TVariant(2.5));
    EXPECT_EQ(text->Get_DataType(), varDouble);
    EXPECT_EQ(text->Get_Text(), u"2.5");
    cdata->Set_TypedValue(TVariant(std::int32_t(3)));
    EXPECT_EQ(cdata->Get_DataType(), varWideString);
    EXPECT_EQ(cdata->Get_Text(), u"3");

    EXPECT_EQ(text->Get_NodeName(), u"#text");
    EXPECT_EQ(cdata->Get_NodeName(), u"#cdata-section");
    EXPECT_EQ(comment->Get_NodeName(), u"#comment");
    EXPECT_EQ(doc->Get_NodeName(), u"#document");
    EXPECT_EQ(pi->Get_NodeName(), u"pi");

    // A document replaces its children with one text node, while an element keeps such text
    // without a child. No document element is left.
    doc->Set_Text(u"only");
    EXPECT_EQ(doc->Get_ChildNodes()->Get_Count(), 1);
    EXPECT_EQ(doc->Get_Text(), u"only");
    EXPECT_EQ(doc->Get_DocumentElement(), nullptr);
}

TEST(XmlModelTest, Casts)
{
    auto doc = CreateXmlDocument(u"root");
    auto root = doc->Get_DocumentElement();
    EXPECT_NE(root->AsElement(), nullptr);
    EXPECT_EQ(root->AsText(), nullptr);
    EXPECT_NE(root->AppendText(u"t")->AsText(), nullptr);
    EXPECT_NE(root->AppendCDATA(u"c")->AsCDATASection(), nullptr);
    EXPECT_NE(root->AppendComment(u"c")->AsComment(), nullptr);
    EXPECT_NE(root->AppendProcessingInstruction(u"p", u"")->AsProcessingInstruction(), nullptr);
    EXPECT_EQ(doc->AsElement(), nullptr);
    EXPECT_EQ(doc->AsComment(), nullptr);
}

TEST(XmlModelTest, CloningDeepAndShallow)
{
    auto root = NewElement(u"root");
    root->SetAttr(u"a", u"1");
    root->AppendElement(u"child")->Set_Text(u"abc");
    root->AppendProcessingInstruction(u"xml", u"")->SetAttr(u"version", u"1.0");

    auto deep = root->CloneNode(true);
    EXPECT_EQ(deep->Get_XML(), root->Get_XML());
    EXPECT_EQ(deep->Get_ParentNode(), nullptr);
    EXPECT_EQ(deep->Get_NameTable(), root->Get_NameTable());
    EXPECT_EQ(Utf8(deep->Get_XML()), "<root a=\"1\"><child>abc</child><?xml version=\"1.0\"?></root>");

    auto shallow = root->CloneNode(false);
    EXPECT_EQ(Utf8(shallow->Get_XML()), "<root a=\"1\"/>");

    // This text sits in the element, not in a child node, so the copy has to take it along
    // separately.
    auto valued = NewElement(u"v");
    valued->Set_Text(u"abc");
    EXPECT_EQ(valued->CloneNode(true)->Get_Text(), u"abc");

    deep->SetAttr(u"a", u"2");  // the copy is independent
    EXPECT_EQ(root->GetAttr(u"a", u""), u"1");

    auto doc = LoadXmlDocumentFromXML(u"<r><x/></r>");
    auto docCopy = doc->CloneNode(true);
    EXPECT_EQ(docCopy->Get_NodeType(), NODE_DOCUMENT);
    EXPECT_EQ(Utf8(docCopy->Get_XML()), "<r><x/></r>");
    EXPECT_EQ(doc->CloneNode(false)->Get_ChildNodes()->Get_Count(), 0);
}

TEST(XmlModelTest, CdataAndBinaryText)
{
    auto e = NewElement(u"e");
    e->Set_Text(u"old");
    e->AppendComment(u"kept");
    // "]]>" cannot stand inside one CDATA section, so it is cut after its first bracket into "a]"
    // and "]>b". The comment stays and comes first.
    e->ReplaceTextByCDATASection(u"a]]>b");
    auto childs = e->Get_ChildNodes();
    ASSERT_EQ(childs->Get_Count(), 3);
    EXPECT_EQ(childs->Get_Item(0)->Get_NodeType(), NODE_COMMENT);
    EXPECT_EQ(childs->Get_Item(1)->Get_Text(), u"a]");
    EXPECT_EQ(childs->Get_Item(2)->Get_Text(), u"]>b");

    const std::uint8_t bytes[] = {0, 1, 200, 255, 'x'};
    e->ReplaceTextByBynaryData(bytes, sizeof bytes, 4);
    EXPECT_EQ(childs->Get_Count(), 2);
    // Each byte comes back as one character, 200 as 0xC8. The count 5 is needed because the string
    // starts with a zero.
    EXPECT_EQ(e->GetTextAsBynaryData(), std::u16string(u"\0\x01\xC8\xFFx", 5));
}

TEST(XmlModelTest, DeepTreesAreRefusedWhenWrittenOrCopied)
{
    auto root = NewElement(u"root");
    IXmlNodePtr node = root;
    // Building is not limited; writing and copying are. XML_MaxDepth + 1 levels under root fail,
    // while the first n has one level fewer below it and passes.
    for (int i = 0; i < XML_MaxDepth + 1; ++i)
        node = node->AppendElement(u"n");
    EXPECT_EQ(MessageOf([&] { root->Get_XML(); }), XML_TooDeepMessage);
    EXPECT_EQ(MessageOf([&] { root->CloneNode(true); }), XML_TooDeepMessage);
    EXPECT_NO_THROW(root->SelectSingleNode(u"n")->Get_XML());
}
