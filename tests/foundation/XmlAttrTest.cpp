/*
 * Exercises the attribute, child and selection calls of the XML element type through small
 * in-memory documents. Elements come either from CreateXmlElement, for pure attribute work, or
 * from the Parse helper when a tree is needed. Checks run in sequence on one shared element per
 * test, so earlier writes shape what later lines see. Expected failures are compared by exact
 * message text through AttrMessageOf, which makes the wording part of the contract.
 */
#include "foundation/xml/XmlDocument.h"

#include "foundation/core/Error.h"
#include "foundation/text/Utf8.h"
#include "foundation/xml/XmlValues.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Turns a throw into a comparable string. An action that does not throw gives "(no error)", so a
// missing exception shows up as a plain text mismatch.
std::string AttrMessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

IXmlElementPtr Parse(const char16_t* xml)
{
    auto doc = LoadXmlDocumentFromXML(xml);
    static std::vector<IXmlDocumentPtr> keep;  // documents stay alive for the test's nodes
    // The list is never cleared, so each parsed document lasts until the process ends and tests
    // may hold bare element pointers.
    keep.push_back(doc);
    return doc->Get_DocumentElement();
}

} // namespace

TEST(XmlAttrTest, StoreKeepsFirstPosition)
{
    auto e = CreateXmlElement(u"e", CreateNameTable(16));
    e->SetAttr(u"a", u"1");
    e->SetAttr(u"b", u"2");
    e->SetAttr(u"c", u"3");
    // Setting an existing name replaces its value in place: a becomes 4 but is still written ahead
    // of b and c.
    e->SetAttr(u"a", u"4");
    EXPECT_EQ(UTF8Encode(e->Get_XML()), "<e a=\"4\" b=\"2\" c=\"3\"/>");
    e->RemoveAttr(u"a");
    e->RemoveAttr(u"missing");
    ASSERT_EQ(e->Get_AttrCount(), 2);
    EXPECT_EQ(e->Get_AttrName(0), u"b");
    EXPECT_EQ(e->Get_AttrName(1), u"c");
    // An absent attribute still reports a string type, so the type cannot be used to test for
    // presence.
    EXPECT_EQ(e->GetAttrType(u"missing"), varWideString);
    e->RemoveAllAttrs();
    EXPECT_EQ(e->Get_AttrCount(), 0);
}

TEST(XmlAttrTest, TypedGettersAndSetters)
{
    auto table = CreateNameTable(16);
    auto e = CreateXmlElement(u"e", table);

    // Keep this lookup ahead of the other attribute calls, because the exact id expected next
    // reflects the names entered in the table so far.
    EXPECT_EQ(e->GetAttr(u"unknown", u"def"), u"def");
    EXPECT_EQ(table->GetID(u"unknown"), 6);  // entered by the lookup

    e->SetIntAttr(u"i", -5);
    EXPECT_EQ(e->GetAttrType(u"i"), varInt32);
    EXPECT_EQ(e->GetIntAttr(u"i", 0), -5);
    EXPECT_EQ(e->GetAttr(u"i", u""), u"-5");
    e->SetAttr(u"t", u"12");
    EXPECT_EQ(e->GetIntAttr(u"t", 0), 12);
    // The default covers only absent attributes. A value that is present but not a number throws
    // instead of falling back.
    e->SetAttr(u"bad", u"x1");
    EXPECT_THROW(e->GetIntAttr(u"bad", 0), EConvertError);
    EXPECT_EQ(e->GetIntAttr(u"none", 9), 9);

    e->SetBoolAttr(u"b", true);
    EXPECT_TRUE(e->GetBoolAttr(u"b", false));
    EXPECT_EQ(UTF8Encode(e->GetAttr(u"b", u"")), "True");
    e->SetAttr(u"b1", u"1");
    EXPECT_TRUE(e->GetBoolAttr(u"b1", false));

    e->SetFloatAttr(u"f", 2.5);
    EXPECT_DOUBLE_EQ(e->GetFloatAttr(u"f", 0), 2.5);
    // A comma is accepted as the decimal separator, so "1,25" reads as 1.25.
    e->SetAttr(u"fc", u"1,25");
    EXPECT_DOUBLE_EQ(e->GetFloatAttr(u"fc", 0), 1.25);

    double moment = Emulate::EncodeDateTime(2010, 3, 5, 7, 8, 9, 0);
    e->SetDateTimeAttr(u"d", moment);
    EXPECT_EQ(e->GetAttrType(u"d"), varDate);
    EXPECT_DOUBLE_EQ(e->GetDateTimeAttr(u"d", 0), moment);
    e->SetAttr(u"ds", u"2010-03-05T07-08-09");
    EXPECT_DOUBLE_EQ(e->GetDateTimeAttr(u"ds", 0), moment);
    // Only the attribute d can satisfy this search, since ds has an s before its equals sign. It
    // proves that the typed date is written in the same text form that ds was read from.
    EXPECT_EQ(UTF8Encode(e->Get_XML()).find("d=\"2010-03-05T07-08-09\"") != std::string::npos, true);

    e->SetVarAttr(u"v", TVariant(std::int16_t(3)));
    EXPECT_EQ(e->GetVarAttr(u"v", TVariant()).Type(), varInt16);
    EXPECT_TRUE(e->GetVarAttr(u"nov", TVariant::Null()).IsNull());

    EXPECT_EQ(AttrMessageOf([&] { e->NeedAttr(u"absent"); }), "Attribute \"absent\" not specified");
    EXPECT_EQ(e->NeedAttr(u"t"), u"12");
}

TEST(XmlAttrTest, HexAttributes)
{
    auto e = CreateXmlElement(u"e");
    e->SetHexAttr(u"h", 255, 4);
    EXPECT_EQ(e->GetAttr(u"h", u""), u"00FF");
    EXPECT_EQ(e->GetAttrType(u"h"), varString);
    EXPECT_EQ(e->GetHexAttr(u"h", 0), 255);
    // 0xFF102030 does not fit a positive int32, so it travels as -15720400 with the same bits.
    // Eight digits must come out without a sign and read back to that same negative number.
    e->SetHexAttr(u"c", static_cast<std::int32_t>(0xFF102030u), 8);
    EXPECT_EQ(e->GetAttr(u"c", u""), u"FF102030");
    EXPECT_EQ(e->GetHexAttr(u"c", 0), static_cast<std::int32_t>(0xFF102030u));
    e->SetAttr(u"l", u"ff");
    EXPECT_EQ(e->GetHexAttr(u"l", 0), 255);
    e->SetAttr(u"x", u"fg");
    EXPECT_THROW(e->GetHexAttr(u"x", 0), EConvertError);
    EXPECT_EQ(e->GetHexAttr(u"none", 7), 7);
}

TEST(XmlAttrTest, EnumAttributes)
{
    auto e = CreateXmlElement(u"image");
    e->SetAttr(u"format", u"JPEG");
    // Matching ignores case, and the result is the zero-based position in the list: "JPEG" matches
    // "jpeg" at 1.
    EXPECT_EQ(e->GetEnumAttr(u"format", {u"png", u"jpeg"}, 0), 1);
    EXPECT_EQ(e->NeedEnumAttr(u"format", {u"png", u"jpeg"}), 1);
    // The default is returned as given, even though 3 is no valid index into a one-entry list.
    EXPECT_EQ(e->GetEnumAttr(u"kind", {u"png"}, 3), 3);
    EXPECT_EQ(AttrMessageOf([&] { e->GetEnumAttr(u"format", {u"gif", u"bmp"}, 0); }),
              "Wrong value of attribute \"format\" in element \"image\".\r\nValid values are:\r\ngif\r\nbmp");
    EXPECT_EQ(AttrMessageOf([&] { e->GetEnumAttr(u"format", {}, 0); }),
              "Wrong value of attribute \"format\" in element \"image\".\r\nValid values are:\r\n");
    EXPECT_EQ(AttrMessageOf([&] { e->NeedEnumAttr(u"kind", {u"png"}); }), "Attribute \"kind\" not found");
}

TEST(XmlAttrTest, ChildrenByName)
{
    auto root = Parse(u"<r><a>one</a><b/></r>");
    EXPECT_EQ(root->GetChildText(u"a", u"def"), u"one");
    EXPECT_EQ(root->GetChildText(u"zz", u"def"), u"def");
    root->SetChildText(u"c", u"new");
    root->SetChildText(u"a", u"uno");
    EXPECT_EQ(UTF8Encode(root->Get_XML()), "<r><a>uno</a><b/><c>new</c></r>");
    // An existing child is returned as is; only a missing one, such as d below, is created. These
    // calls follow the XML check because adding d changes the output.
    EXPECT_EQ(root->EnsureChild(u"b"), root->SelectSingleNode(u"b"));
    EXPECT_EQ(root->EnsureChild(u"d")->Get_NodeName(), u"d");
    EXPECT_EQ(AttrMessageOf([&] { root->NeedChild(u"nope"); }), "Child element \"nope\" not found");
}

TEST(XmlAttrTest, SelectionByNameAndPath)
{
    auto root = Parse(u"<r><Alpha/><list><item id='5'/><item id='7' k='x'/><item id='7'/></list>"
                      u"<other n='1'/></r>");
    EXPECT_EQ(root->SelectSingleNode(u"alpha"), nullptr);  // plain names match exactly
    // A slash makes the argument a path, and path steps ignore case, unlike the plain name above.
    ASSERT_NE(root->SelectSingleNode(u"alpha/"), nullptr);
    EXPECT_EQ(root->SelectSingleNode(u"alpha/")->Get_NodeName(), u"Alpha");
    EXPECT_EQ(root->SelectSingleNodeNoCase(u"ALPHA")->Get_NodeName(), u"Alpha");
    EXPECT_EQ(root->SelectSingleNodeNoCase(u"a/b"), nullptr);

    auto list = root->SelectSingleNode(u"list");
    // Two items have id 7; the k attribute, present only on the first, shows that document order
    // decides.
    auto found = list->SelectSingleNode(u"item[@id=7]");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetAttr(u"k", u""), u"x");
    EXPECT_EQ(list->SelectSingleNode(u"item[x]"), list);
    EXPECT_EQ(list->SelectSingleNode(u"item[@id=9]"), nullptr);
    EXPECT_EQ(root->SelectSingleNode(u"LIST/item[id=7]"), found);
    EXPECT_EQ(found->SelectSingleNode(u"../../other")->GetAttr(u"n", u""), u"1");
    // The leading slash does not restart at the top of the document: from list, ".." reaches r,
    // whose child is other.
    EXPECT_EQ(list->SelectSingleNode(u"/../other"), root->SelectSingleNode(u"other"));

    auto items = list->SelectNodes(u"item");
    ASSERT_EQ(items->Get_Count(), 3);
    EXPECT_EQ(items->Get_Item(1), found);
    EXPECT_EQ(found->Get_ParentNode(), list);  // the result list does not adopt
    // A trailing slash yields the element's own child list, not a freshly built one.
    EXPECT_EQ(root->SelectNodes(u"list/"), list->Get_ChildNodes());
    EXPECT_EQ(root->SelectNodes(u"list/item/"), nullptr);
    // A path that finds nothing gives null, while a plain name without matches gives an empty
    // list, so callers using paths must check for null.
    EXPECT_EQ(root->SelectNodes(u"list/x"), nullptr);
    EXPECT_EQ(root->SelectNodes(u"none")->Get_Count(), 0);

    EXPECT_EQ(list->FindElement(u"item", u"id", TVariant(std::int32_t(7))), found);
    EXPECT_EQ(list->FindElementNoCase(u"ITEM", u"id", u"7"), nullptr);
}

TEST(XmlAttrTest, FindElementSkipsValuesThatCannotCompare)
{
    auto root = Parse(u"<r><i v='abc'/><i v='2'/></r>");
    // 'abc' cannot be compared with the number 2.0, so the search passes over it without throwing
    // and goes on to '2', the item at index 1.
    EXPECT_EQ(root->FindElement(u"i", u"v", TVariant(2.0)), root->SelectNodes(u"i")->Get_Item(1));
}

TEST(XmlAttrTest, ValuesByNameAttributeAndPath)
{
    auto root = Parse(u"<r n='1'><title>T</title></r>");
    EXPECT_EQ(root->Get_Values(u"@n").AsWideString(), u"1");
    EXPECT_EQ(root->Get_Values(u"@none").AsWideString(), u"");
    EXPECT_EQ(root->Get_Values(u"title").AsWideString(), u"T");
    EXPECT_EQ(root->Get_Values(u"missing").AsWideString(), u"");
    // An @ prefix addresses an attribute, a bare name a child element. Missing targets are created
    // at the end, while title is updated where it stands.
    root->Set_Values(u"@size", TVariant(std::int32_t(3)));
    root->Set_Values(u"label", TVariant(std::u16string(u"L")));
    root->Set_Values(u"title", TVariant(std::u16string(u"U")));
    EXPECT_EQ(UTF8Encode(root->Get_XML()), "<r n=\"1\" size=\"3\"><title>U</title><label>L</label></r>");
    root->Set_Values(u"", TVariant(std::u16string(u"all")));
    EXPECT_EQ(root->Get_Values(u"").AsWideString(), u"all");
}

TEST(XmlAttrTest, PrepareToSaveAndLoad)
{
    IXmlElementPtr e = CreateXmlElement(u"root");
    IXmlElementPtr saved = e;
    // The pointer is passed by reference and moved to the sub child, which is why e keeps the
    // parent separately.
    PrepareToSaveXML(saved, u"sub");
    EXPECT_EQ(saved->Get_ParentNode(), e);
    IXmlElementPtr loaded = e;
    EXPECT_TRUE(PrepareToLoadXML(loaded, u"sub"));
    EXPECT_EQ(loaded, saved);
    // Start from the parent again, since the successful load moved the pointer down to sub and the
    // next name would be looked up there.
    loaded = e;
    EXPECT_FALSE(PrepareToLoadXML(loaded, u"other"));
    loaded = e;
    EXPECT_TRUE(PrepareToLoadXML(loaded, u""));
}
