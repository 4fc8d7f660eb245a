/*
 * Checks the registry that maps type names to classes and builds objects from strings such as
 * Recorder{a=1}. The registry is one table shared by the whole process, so the fixture empties and
 * refills it before a test and empties it afterwards. A creation string goes through name lookup,
 * then CreateStructure, then one ParseParam per parameter, and TRecorder logs those calls so that
 * a test can compare their order and values. Two classes that throw show what happens to a
 * half-built object, and the last test takes the same path straight from a class handle, without
 * the registry.
 */
#include "foundation/objects/ClassRegistry.h"

#include <gtest/gtest.h>

#include <ostream>

#include <utility>
#include <vector>

namespace {

using TCalls = std::vector<std::pair<std::string, std::string>>;

// Logs its creation steps: ("structure", "") first, then one entry per ParseParam.
class TRecorder : public TAbstractObject {
public:
    // The log starts with this entry, so a parameter parsed before the structure exists would show
    // up as a wrong order.
    void CreateStructure() override { m_calls.emplace_back("structure", ""); }
    void ParseParam(const std::string& name, const TVariant& value) override
    {
        // Values arrive as strings even when they look like numbers: speed={10} is logged as the
        // text 10.
        EXPECT_EQ(value.Type(), varString);
        m_calls.emplace_back(name, value.AsString());
    }
    TCalls m_calls;
};

// Never registered, though its base class is; it shows that the name lookup does not fall back to
// a base.
class TRecorderChild : public TRecorder {};
class TOther : public TAbstractObject {};

// Counts destructor runs of the two throwing classes below, to show that an object whose creation
// fails is still destroyed.
int g_destroyed = 0;

class TFailingStructure : public TAbstractObject {
public:
    ~TFailingStructure() override { ++g_destroyed; }
    void CreateStructure() override { throw Exception("no structure"); }
};

class TFailingParam : public TAbstractObject {
public:
    ~TFailingParam() override { ++g_destroyed; }
    void ParseParam(const std::string& name, const TVariant&) override
    {
        // Other names are accepted, so a failure can be placed after a parameter that has already
        // succeeded.
        if (name == "bad")
            throw Exception("bad parameter");
    }
};

class ClassRegistry : public testing::Test {
protected:
    void SetUp() override
    {
        // A name left over from an earlier registration would make the AddClass calls below raise
        // a duplicate error.
        GeneralClasses::ResetRegistry();
        GeneralClasses::AddClass<TRecorder>("Recorder");
        GeneralClasses::AddClass<TOther>("function_selector");
        // The same class under a second name: both names create it, but only the first is given
        // back for the class.
        GeneralClasses::AddClass<TOther>("function_selector_func");
    }
    void TearDown() override { GeneralClasses::ResetRegistry(); }

    static TCalls Create(const std::string& typeString)
    {
        // The pointer keeps the object alive while its log is copied into the result.
        auto object = Supports<TRecorder>(GeneralClasses::CreateObjectByString(typeString));
        // A marker row stands for a null or foreign object, so a table case fails with a readable
        // difference instead of a crash.
        if (!object)
            return {{"no object", ""}};
        return object->m_calls;
    }
};

TEST_F(ClassRegistry, FindsTypeNamesIgnoringCase)
{
    EXPECT_TRUE(GeneralClasses::GetAbstractClass("RECORDER") == ClassOf<TRecorder>());
    EXPECT_TRUE(GeneralClasses::GetAbstractClass("recorder") == ClassOf<TRecorder>());
    // Case is ignored but blanks are not trimmed, so a name with a space at either end is unknown.
    EXPECT_FALSE(GeneralClasses::GetAbstractClass(" Recorder"));
    EXPECT_FALSE(GeneralClasses::GetAbstractClass("Recorder "));
    EXPECT_FALSE(GeneralClasses::GetAbstractClass("Unknown"));
    EXPECT_TRUE(Supports<TRecorder>(GeneralClasses::CreateObjectByString("rEcOrDeR")));
    EXPECT_EQ(GeneralClasses::CreateObjectByString(" Recorder"), nullptr);
    // An unknown name gives null without raising, whether or not parameters follow it.
    EXPECT_EQ(GeneralClasses::CreateObjectByString("Unknown{a=1}"), nullptr);
    EXPECT_EQ(GeneralClasses::CreateObjectByString(""), nullptr);
}

TEST_F(ClassRegistry, DuplicateNameInAnyCaseRaises)
{
    try {
        GeneralClasses::AddClass<TOther>("RECORDER");
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Duplicate entry.");
    }
    // The refused registration changes nothing: the old class keeps the name and the count stays
    // at the three from SetUp.
    EXPECT_TRUE(GeneralClasses::GetAbstractClass("Recorder") == ClassOf<TRecorder>());
    EXPECT_EQ(GeneralClasses::Registry().Count(), 3);
}

TEST_F(ClassRegistry, CollidingNamesStayDistinct)
{
    // The upper-cased names have the same CRC-32.
    GeneralClasses::AddClass<TRecorder>("plumless");
    // A registry that compared hashes alone would raise a duplicate here or return the wrong class
    // below.
    GeneralClasses::AddClass<TOther>("buckeroo");
    EXPECT_TRUE(GeneralClasses::GetAbstractClass("PLUMLESS") == ClassOf<TRecorder>());
    EXPECT_TRUE(GeneralClasses::GetAbstractClass("Buckeroo") == ClassOf<TOther>());
}

struct TParamsCase {
    const char* name;
    const char* typeString;
    TCalls want;
};

void PrintTo(const TParamsCase& c, std::ostream* os)
{
    *os << c.name;
}

// In these literals a double backslash is one backslash, the separator between parameters.
// Separators inside braces do not split, and one outer pair of braces is taken off a value: in
// NestedBraces f receives g={x=1}\y=2 and z receives 3. With MissingClosingBrace the dropped
// character is the 1, so a arrives empty. In the last case junk is not passed on as a name; a call
// with empty name and value comes after b.
const TParamsCase kParamsCases[] = {
    {"NoBraces", "Recorder", {{"structure", ""}}},
    {"Pairs", "Recorder{name=Hero\\speed={10}}", {{"structure", ""}, {"name", "Hero"}, {"speed", "10"}}},
    {"NestedBraces", "Recorder{f={g={x=1}\\y=2}\\z=3}", {{"structure", ""}, {"f", "g={x=1}\\y=2"}, {"z", "3"}}},
    {"LoneOpeningBrace", "Recorder{", {{"structure", ""}}},
    {"EmptyBraces", "Recorder{}", {{"structure", ""}}},
    // The last character is dropped whatever it is.
    {"MissingClosingBrace", "Recorder{a=1", {{"structure", ""}, {"a", ""}}},
    {"TokenWithoutSeparator", "Recorder{a=1\\junk\\b=2}", {{"structure", ""}, {"a", "1"}, {"b", "2"}, {"", ""}}},
};

class ClassRegistryParams : public ClassRegistry, public testing::WithParamInterface<TParamsCase> {};

TEST_P(ClassRegistryParams, RunsStructureThenEachParameter)
{
    EXPECT_EQ(Create(GetParam().typeString), GetParam().want) << GetParam().typeString;
}

INSTANTIATE_TEST_SUITE_P(TypeStrings, ClassRegistryParams, testing::ValuesIn(kParamsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClassRegistry, FailingCreationGivesNoObjectAndPassesTheError)
{
    GeneralClasses::AddClass<TFailingStructure>("FailingStructure");
    GeneralClasses::AddClass<TFailingParam>("FailingParam");
    // Reset here because the counter outlives a single test; the two checks below then read 1 and
    // 2.
    g_destroyed = 0;
    EXPECT_THROW(GeneralClasses::CreateObjectByString("FailingStructure{a=1}"), Exception);
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_THROW(GeneralClasses::CreateObjectByString("FailingParam{ok=1\\bad=2}"), Exception);
    EXPECT_EQ(g_destroyed, 2);
    // The same class succeeds without the bad parameter, so the throw above came from that
    // parameter and not from the registration.
    EXPECT_TRUE(GeneralClasses::CreateObjectByString("FailingParam{ok=1}"));
}

TEST_F(ClassRegistry, ClassNameIsFirstNameOfExactClass)
{
    EXPECT_EQ(GeneralClasses::GetClassName(ClassOf<TOther>()), "function_selector");
    EXPECT_EQ(GeneralClasses::GetClassName(ClassOf<TRecorder>()), "Recorder");
    EXPECT_EQ(GeneralClasses::GetClassName(ClassOf<TRecorderChild>()), "");
    EXPECT_EQ(GeneralClasses::GetClassName(TAbstractClass()), "");

    // The object's own class, as a persistent object asks for its type name.
    TAbstractObjectPtr object = GeneralClasses::CreateObjectByString("FUNCTION_SELECTOR_FUNC");
    ASSERT_TRUE(object);
    // Applied to a reference to a polymorphic object, typeid gives the class of the object itself,
    // here TOther, rather than the declared base.
    const TAbstractObject& objectRef = *object;
    EXPECT_EQ(GeneralClasses::GetClassName(typeid(objectRef)), "function_selector");
    TAbstractObjectPtr child = TAbstractObject::Create<TRecorderChild>();
    const TAbstractObject& childRef = *child;
    EXPECT_EQ(GeneralClasses::GetClassName(typeid(childRef)), "");
}

TEST_F(ClassRegistry, ResetForgetsRegistrations)
{
    GeneralClasses::ResetRegistry();
    EXPECT_FALSE(GeneralClasses::GetAbstractClass("Recorder"));
    EXPECT_EQ(GeneralClasses::GetClassName(ClassOf<TRecorder>()), "");
    // Raises no duplicate error, since the reset has freed the name.
    GeneralClasses::AddClass<TRecorder>("Recorder");
    EXPECT_TRUE(GeneralClasses::GetAbstractClass("Recorder"));
}

TEST(AbstractClass, CreatesThroughTheSameTwoPhases)
{
    // An empty class handle creates nothing and returns null instead of raising.
    EXPECT_EQ(TAbstractClass().Create("a=1"), nullptr);
    // Create takes the bare parameter text, without the type name and braces that
    // CreateObjectByString expects.
    auto object = Supports<TRecorder>(ClassOf<TRecorder>().Create("a=1"));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->m_calls, (TCalls{{"structure", ""}, {"a", "1"}}));
    // Created objects are owned by a shared_ptr, so they can hand out references to themselves.
    EXPECT_EQ(SelfAs<TRecorder>(object.get()), object);
}

} // namespace
