/*
 * Tests named parameter collections: how they are parsed from a string, changed, copied, and
 * stored as "param" elements, and how an object can answer property requests from them. Names
 * match without regard to case, while the collection keeps the first spelling and the order of
 * insertion. Two helpers turn a collection into text, so that one comparison covers names, order
 * and values.
 */
#include "foundation/objects/Params.h"

#include "tests/support/MemoryHierStorage.h"

#include <gtest/gtest.h>

namespace {

// The default "<default>" tells a missing parameter apart from one whose value is empty.
std::string Value(const IParamCollectionPtr& params, const std::string& name)
{
    return VarToStr(params->GetParamValue(name, TVariant("<default>")));
}

// Reads by integer index, so the result shows the order and the stored spelling, each name
// followed by ";".
std::string Names(const IParamCollectionPtr& params)
{
    std::string names;
    for (int i = 0; i < params->GetCount(); ++i)
        names += params->GetItems(TVariant(static_cast<std::int32_t>(i)))->GetName() + ";";
    return names;
}

TEST(Params, ReplaceKeepsTheStoredNameAndPosition)
{
    // In the literal "\\" is a single backslash, which separates the parameters.
    auto params = Params::CreateParamsByString("first=1\\volume=50\\last=3");
    params->Replace("Volume", TVariant(std::int32_t{70}));
    EXPECT_EQ(Names(params), "first;volume;last;");
    // The new value keeps its integer type and is not turned into text.
    EXPECT_EQ(params->GetParamValue("VOLUME", TVariant()), TVariant(std::int32_t{70}));

    // Add refuses a name that is there in any case.
    auto extra = TAbstractObject::Create<TParam>();
    extra->SetName("FIRST");
    params->Add(extra);
    // The refusal is silent: "FIRST" matches "first" and the count stays at 3.
    EXPECT_EQ(params->GetCount(), 3);
}

TEST(Params, AnEmptyOrNullValueIsNotTheDefault)
{
    auto params = TAbstractObject::Create<TParamCollection>();
    params->Replace("empty", TVariant(""));
    params->Replace("null", TVariant::Null());
    // The default stands in for a missing name alone. A stored empty or null value is returned as
    // it is.
    EXPECT_EQ(params->GetParamValue("empty", TVariant("d")), TVariant(""));
    EXPECT_TRUE(params->GetParamValue("null", TVariant("d")).IsNull());
    EXPECT_EQ(Value(params, "absent"), "<default>");
}

TEST(Params, CreateParamsByStringKeepsNestedBraces)
{
    auto params = Params::CreateParamsByString("a=1\\b={x=2\\y={z=3}}");
    ASSERT_TRUE(params);
    EXPECT_EQ(Names(params), "a;b;");
    EXPECT_EQ(Value(params, "a"), "1");
    // A backslash inside braces does not separate. The outer braces are removed and the inner pair
    // stays, so the value can itself be parsed as parameters.
    EXPECT_EQ(Value(params, "b"), "x=2\\y={z=3}");

    EXPECT_FALSE(Params::CreateParamsByString(""));
    // Blanks and separators alone give null, not an empty collection.
    EXPECT_FALSE(Params::CreateParamsByString("\\ \\\\"));
    // A token without "=" still adds a parameter with an empty name.
    auto odd = Params::CreateParamsByString("a=1\\lonely");
    EXPECT_EQ(odd->GetCount(), 2);
    EXPECT_EQ(Value(odd, ""), "");

    // Creation parameters become parameters too, "name" included.
    auto created = TAbstractObject::Create<TParamCollection>("name=set\\v=1");
    // "name" does two things: it names the collection and is also kept as a parameter.
    EXPECT_EQ(created->GetName(), "set");
    EXPECT_EQ(Names(created), "name;v;");
}

TEST(Params, StoredFormLoadsSecondOfTwoEqualNamesAndSavesInOrder)
{
    auto element = TMemoryHierStorage::Create("params");
    element->Child("param")->Attr("name", "speed").Attr("value", "1");
    element->Child("param")->Attr("name", "other");
    element->Child("param")->Attr("name", "Speed").Attr("value", "2");
    auto params = TAbstractObject::Create<TParamCollection>();
    params->Replace("kept", TVariant("k"));
    // Loading merges into what is there, so "kept" stays first. "Speed" matches "speed" and
    // replaces its value, but not its spelling or place, and "other" without a "value" attribute
    // gets an empty value.
    params->Load(element);
    EXPECT_EQ(Names(params), "kept;speed;other;");
    EXPECT_EQ(Value(params, "speed"), "2");
    EXPECT_EQ(Value(params, "other"), "");

    auto owner = TAbstractObject::Create<TPersistParamsObject>();
    owner->SetParam("b", TVariant(true));
    owner->SetParam("a", TVariant(1.5));
    auto saved = TMemoryHierStorage::Create("game");
    owner->Save(saved);
    EXPECT_EQ(saved->ToString(),
              R"(<game><params><param name="b" value="True"/><param name="a" value="1.5"/></params></game>)");

    auto reloaded = TAbstractObject::Create<TPersistParamsObject>();
    reloaded->Load(saved);
    // The number 1.5 was saved as text and comes back as text, because the stored form carries no
    // type.
    EXPECT_EQ(reloaded->GetParam("A"), TVariant("1.5"));
    EXPECT_TRUE(reloaded->GetParam("none").IsNull());
}

TEST(Params, CloneAndAssignReplaceByName)
{
    auto source = Params::CreateParamsByString("a=1\\b=2");
    auto target = Params::CreateParamsByString("B=old\\c=3");
    // Copies from the first argument into the second. "b" finds "B" and changes its value in
    // place, "c" is untouched, and "a" is new and goes to the end.
    Params::AssignParams(source, target);
    EXPECT_EQ(Names(target), "B;c;a;");
    EXPECT_EQ(Value(target, "b"), "2");

    auto clone = Params::CloneParams(source);
    clone->Replace("a", TVariant("changed"));
    // The clone has parameters of its own, so changing it leaves the source alone.
    EXPECT_EQ(Value(source, "a"), "1");
    EXPECT_FALSE(Params::CloneParams(nullptr));
}

TEST(Params, PropertiesAnswerFromTheParametersFirst)
{
    auto object = TAbstractObject::Create<TParamsPropertyObject>();
    object->SetName("real");
    object->SetPropertyValue("colour", TVariant("red"));
    EXPECT_EQ(VarToStr(object->GetPropertyValue("colour")), "red");
    // No parameter is called "name" yet, so the object's own name answers.
    EXPECT_EQ(VarToStr(object->GetPropertyValue("name")), "real");
    // From here the parameter hides the name in property requests, while GetName still gives the
    // real one.
    object->GetProperties()->Replace("name", TVariant("shadow"));
    EXPECT_EQ(VarToStr(object->GetPropertyValue("name")), "shadow");
    EXPECT_EQ(object->GetName(), "real");

    auto saved = TMemoryHierStorage::Create("o");
    object->Save(saved);
    // Both are saved without a clash: the real name as an attribute and the parameter inside
    // "properties".
    EXPECT_EQ(saved->ToString(), R"(<o name="real"><properties><param name="colour" value="red"/>)"
                                 R"(<param name="name" value="shadow"/></properties></o>)");
}

} // namespace
