/*
 * Builds function definitions as storage trees in memory, loads them, and checks the cells and the
 * step log after Init, Prepare and Compute. The helpers add cells and nested functions to the
 * tree, so a definition must be complete before it is loaded. Test steps copy one cell plus 1 into
 * another and record their names in a shared log, which lets a test check both the values and the
 * running order. The later tests cover entries a function list refuses, published names, and a
 * save and reload.
 */
#include "foundation/core/Error.h"
// The functions framework over loaded data: preparation parts, complex functions and their
// sub-function lists, published names.
#include "functions/FunctionClasses.h"

#include "tests/functions/FunctionTestSupport.h"

#include <gtest/gtest.h>

namespace {

using FunctionFramework = FunctionRegistry;

// A segment path from (0, 0) to (X2 = 3, 0) with a spare cell "copy"; `prep` is filled by the
// test with the preparation function.
struct TPreparedPath {
    // Preparing the segment derives Length from the end points, so with the other coordinates at 0
    // Length equals X2. That makes Length show which X2 the preparation saw.
    TMemoryHierStoragePtr element = AddFunction(
        nullptr, "function", "type=path_segment name=main",
        {"name=X1 col=2 row=0 static=yes", "name=Y1 col=2 row=1 static=yes", "name=X2 col=2 row=2 static=yes value=3",
         "name=Y2 col=2 row=3 static=yes", "name=TotalTime col=2 row=4 static=yes value=100",
         "name=Length col=2 row=5 static=yes", "name=copy col=3 row=0 static=yes"});
};

// A step that writes `in` + 1 into `out` of its owner.
void AddStep(const TMemoryHierStoragePtr& list, const std::string& name, const std::string& out,
             const std::string& in)
{
    // Both strings must be named locals: the list passed to AddFunction holds only their c_str()
    // pointers, which have to stay valid until the call returns. Column 0 is the cell the step
    // writes, column 1 the one it reads, and outname ties each to a cell of the owner.
    std::string outDef = "name=o col=0 row=0 outname=" + out;
    std::string inDef = "name=i col=1 row=0 outname=" + in;
    AddFunction(list, "function", "type=test_step name=" + name, {outDef.c_str(), inDef.c_str()});
}

// A complex preparation function that links X2, Length and copy and holds the given steps.
TMemoryHierStoragePtr AddComplexPreparation(const TMemoryHierStoragePtr& function)
{
    // These cells are not static, so they stand for the owner's cells of the same name. A step
    // inside the list can reach X2, Length and copy only through them.
    auto prep = AddFunction(function, "preparation_function", "type=function_complex name=prep",
                            {"name=X2 col=2 row=0", "name=Length col=2 row=1", "name=copy col=2 row=2"});
    return prep->Child("functions");
}

} // namespace

TEST_F(FunctionFramework, PreparationFunctionRunsAroundThePreparation)
{
    struct TCase {
        const char* name;
        std::vector<std::string> steps;  // step names in the preparation function
        float x2, length, copy;
        std::vector<std::string> log;
    };
    // X2 starts at 3. In the first case p makes it 4, q stores 0 + 1 in copy, and only then is
    // Length set to 4. In the second, "before" makes X2 4, the path sets Length to 4, and "after"
    // stores 4 + 1 = 5. The step names "before" and "after" select the split; with other names the
    // whole list runs first.
    const TCase cases[] = {
        {"WholeComplexBefore", {"p", "q"}, 4, 4, 1, {"p", "q"}},  // q reads Length before it is set
        {"BeforeAndAfter", {"before", "after"}, 4, 4, 5, {"before", "after"}},
        {"OnlyAfter", {"after"}, 3, 3, 4, {"after"}},
    };
    for (const TCase& c : cases) {
        // The log is shared by all cases, so without clearing it the second case would still see p
        // and q.
        TTestStepFunction::Log().clear();
        TPreparedPath fixture;
        auto list = AddComplexPreparation(fixture.element);
        for (const std::string& step : c.steps) {
            // Steps that raise X2 must run before the path is prepared to affect Length; the
            // others copy Length + 1 and so reveal whether it was already set.
            bool increments = step == "p" || step == "before";
            if (increments)
                AddStep(list, step, "X2", "X2");
            else
                AddStep(list, step, "copy", "Length");
        }
        auto function = LoadFunction(fixture.element);
        ASSERT_TRUE(function) << c.name;
        function->Init(nullptr);
        function->Prepare();
        EXPECT_EQ(function->GetNamedParamValue("X2"), c.x2) << c.name;
        EXPECT_EQ(function->GetNamedParamValue("Length"), c.length) << c.name;
        EXPECT_EQ(function->GetNamedParamValue("copy"), c.copy) << c.name;
        EXPECT_EQ(TTestStepFunction::Log(), c.log) << c.name;
        function->Done();
    }
}

TEST_F(FunctionFramework, SimplePreparationFunctionRunsOnceBeforeEachPrepare)
{
    TPreparedPath fixture;
    AddFunction(fixture.element, "preparation_function", "type=test_step name=prep",
                {"name=o col=0 row=0 outname=X2", "name=i col=1 row=0 outname=X2"});
    auto function = LoadFunction(fixture.element);
    function->Init(nullptr);
    function->Prepare();
    // The step raises X2 from 3 to 4 before Length is computed. A run on both sides of the
    // preparation would log two entries for one Prepare.
    EXPECT_EQ(function->GetNamedParamValue("Length"), 4);
    function->Prepare();
    // X2 keeps its raised value between calls, so the second Prepare goes from 4 to 5.
    EXPECT_EQ(function->GetNamedParamValue("Length"), 5);
    EXPECT_EQ(TTestStepFunction::Log().size(), 2u);

    // After Done and a new Init the static cells start again from their values.
    function->Done();
    function->Init(nullptr);
    function->Prepare();
    // X2 is back at 3 and is raised once to 4; had it kept its 5, Length would now be 6.
    EXPECT_EQ(function->GetNamedParamValue("Length"), 4);
}

TEST_F(FunctionFramework, NonFunctionPreparationIsIgnored)
{
    GeneralClasses::AddClass<TParamSpace>("test_space");
    TPreparedPath fixture;
    AddFunction(fixture.element, "preparation_function", "type=test_space", {});
    auto function = LoadFunction<TFunction>(fixture.element);
    ASSERT_TRUE(function);
    // An object of the wrong class is dropped here without an error, and the path prepares with X2
    // still 3. A sub-function list treats the same class differently: there the load throws.
    EXPECT_EQ(function->GetPreparationFunction(), nullptr);
    function->Init(nullptr);
    function->Prepare();
    EXPECT_EQ(function->GetNamedParamValue("Length"), 3);
}

// Each step reads the cell the other writes: the first sees the second's previous value.
TEST_F(FunctionFramework, ComplexComputesSubFunctionsInDocumentOrder)
{
    auto element = AddFunction(nullptr, "function", "type=function_complex name=outer",
                               {"name=a col=2 row=0 static=yes", "name=b col=2 row=1 static=yes"});
    auto list = element->Child("functions");
    AddStep(list, "first", "b", "a");
    AddStep(list, "second", "a", "b");
    auto function = LoadFunction(element);
    function->Init(nullptr);
    function->Compute();
    // Both cells start at 0: first sets b to 0 + 1, then second sets a to 1 + 1. In the reverse
    // order a would be 1 and b 2.
    EXPECT_EQ(function->GetNamedParamValue("b"), 1);
    EXPECT_EQ(function->GetNamedParamValue("a"), 2);
    function->Compute();
    // The cells are not reset between computations, so first now reads a = 2 and second reads b =
    // 3.
    EXPECT_EQ(function->GetNamedParamValue("b"), 3);
    EXPECT_EQ(function->GetNamedParamValue("a"), 4);
    EXPECT_EQ(TTestStepFunction::Log(), (std::vector<std::string>{"first", "second", "first", "second"}));
}

TEST_F(FunctionFramework, SubFunctionListSkipsWhatItCannotHold)
{
    GeneralClasses::AddClass<TParamSpace>("test_space");
    auto element = AddFunction(nullptr, "function", "type=function_complex", {});
    auto list = element->Child("functions");
    AddFunction(list, "function", "type=test_step", {});
    AddFunction(list, "function", "type=test_step", {});               // a second unnamed one
    AddFunction(list, "function", "type=no_such_kind name=ghost", {});
    AddFunction(list, "function", "type=test_step name=last", {});
    auto function = LoadFunction(element);
    ASSERT_TRUE(function);
    IFunctionCollectionPtr subs = function->GetSubFunctions();
    // Of the four entries, one unnamed step and "last" remain. The other unnamed step clashes with
    // the first by name, and the unknown type creates nothing. Skipped entries leave no gap, so
    // "last" has index 1.
    ASSERT_EQ(subs->GetCount(), 2);
    EXPECT_EQ(subs->GetItemsI(1)->GetName(), "last");

    // A registered class that is not a function ends the load with the invalid-cast error.
    AddFunction(list, "function", "type=test_space name=space", {});
    EXPECT_THROW(LoadFunction(element), EInvalidCast);
}

TEST_F(FunctionFramework, PublishedNamesAndParamCounts)
{
    auto element = AddFunction(nullptr, "function", "type=test_step",
                               {"name=out col=0 row=0 static=yes outname=x", "name=plain col=0 row=1 static=yes",
                                "name=k col=2 row=0 static=yes"});
    auto function = LoadFunction(element);
    function->Init(nullptr);
    // The published name is outname when given, otherwise the cell's own name, and empty for a row
    // without a cell. GetParamNameByColAndRow ignores outname.
    EXPECT_EQ(function->GetOutParamNameByColAndRow(0, 0), "x");
    EXPECT_EQ(function->GetOutParamNameByColAndRow(0, 1), "plain");
    EXPECT_EQ(function->GetOutParamNameByColAndRow(0, 2), "");
    EXPECT_EQ(function->GetParamNameByColAndRow(0, 0), "out");
    // Only column 0 counts as output and column 1 as input, so k in column 2 is in neither count.
    EXPECT_EQ(function->GetOutParamCount(), 2);
    EXPECT_EQ(function->GetInParamCount(), 0);
    // Inputs the data does not define read 0 and ignore writes.
    function->SetInParamValue(0, 5);
    function->Compute();
    // The step adds 1 to an input that reads 0. Had the write of 5 been kept, the output would be
    // 6.
    EXPECT_EQ(function->GetOutParamValue(0), 1);
    // An index past the last output behaves the same way: the write is dropped and the read gives
    // 0.
    function->SetOutParamValue(7, 1);
    EXPECT_EQ(function->GetOutParamValue(7), 0);
}

TEST_F(FunctionFramework, SaveWritesSpacePreparationAndSubFunctions)
{
    auto element = AddFunction(nullptr, "function", "type=function_complex name=outer",
                               {"name=a col=2 row=0 static=yes value=1"});
    AddFunction(element, "preparation_function", "type=test_step name=prep", {});
    AddStep(element->Child("functions"), "inner", "a", "a");
    auto function = LoadFunction(element);
    auto saved = TMemoryHierStorage::Create("function");
    Supports<IPersistObject>(function)->Save(saved);
    auto reloaded = LoadFunction(saved);
    ASSERT_TRUE(reloaded);
    reloaded->Init(nullptr);
    reloaded->Compute();
    // The saved cell value 1 plus one run of inner gives 2, so both the cells and the sub-function
    // came through. Prepare is not called, so prep plays no part in this number and is checked in
    // the storage instead.
    EXPECT_EQ(reloaded->GetNamedParamValue("a"), 2);
    EXPECT_EQ(saved->GetElementCount("preparation_function"), 1);
    EXPECT_EQ(reloaded->GetSubFunctions()->GetItemsI(0)->GetName(), "inner");
}
