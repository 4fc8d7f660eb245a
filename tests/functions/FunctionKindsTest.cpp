// The function kinds over loaded data: one table of column computations, then selectors,
// evaluated expressions, picture sampling and the registered names.
#include "functions/FunctionKinds.h"

#include "foundation/core/Random.h"
#include "functions/PathFunctionClasses.h"
#include "tests/functions/FunctionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

namespace {

using FunctionKinds = FunctionRegistry;

// No case in the table expects this number as a computed result, so finding it means the function
// left the output alone.
constexpr float Unchanged = -99;  // what the outputs hold before Compute

// A function of `type` whose column c (from 1) holds columns[c - 1] as static cells and whose
// column 0 holds `outputs` cells preset to Unchanged.
TMemoryHierStoragePtr KindElement(const std::string& type, const std::vector<std::vector<float>>& columns,
                                  size_t outputs)
{
    // The empty cell list still has to give a paramspace with its paramdefs, because the next line
    // follows both without a null check.
    auto element = AddFunction(nullptr, "function", "type=" + type, {});
    auto defs = element->GetElement("paramspace", 0)->GetElement("paramdefs", 0);
    // Cells are named after their position, such as c1r0, which keeps the names unique within the
    // function.
    auto add = [&](size_t col, size_t row, float value) {
        auto def = std::dynamic_pointer_cast<TMemoryHierStorage>(defs->CreateElement("paramdef"));
        def->Attr("name", "c" + std::to_string(col) + "r" + std::to_string(row))
            .Attr("col", std::to_string(col))
            .Attr("row", std::to_string(row))
            .Attr("static", "yes")
            .Attr("value", std::to_string(value));
    };
    // The number of output cells is part of the input: functions that give one result per column
    // or per table need a cell in column 0 for each result.
    for (size_t r = 0; r < outputs; ++r)
        add(0, r, Unchanged);
    // An empty column adds no cells but still uses up its number. With {{}, {4}} the only input
    // cell is in column 2, which is how the table tests a missing first column.
    for (size_t c = 0; c < columns.size(); ++c)
        for (size_t r = 0; r < columns[c].size(); ++r)
            add(c + 1, r, columns[c][r]);
    return element;
}

// The count comes from the loaded function, not from the test case, so a cell lost in loading
// shows up as a shorter vector.
std::vector<float> Outputs(IFunction& function)
{
    std::vector<float> out;
    for (int i = 0; i < function.GetOutParamCount(); ++i)
        out.push_back(function.GetOutParamValue(i));
    return out;
}

// One row of the table: the cells to load and the outputs expected after a single Compute. The
// name also becomes part of the test name, so it must be unique and hold only letters, digits or
// underscores.
struct TKindCase {
    const char* name;
    const char* type;
    // What a row means depends on the kind. For function_linear_segment {10, 20, 150, 100} is
    // start, end, time and duration: 10 + (20 - 10) * 150 / 100 = 25. For function_polinom2 {2, 1,
    // 0, -1} is x followed by the coefficients from the square down: 4 + 0 - 1 = 3.
    std::vector<std::vector<float>> columns;  // columns 1, 2, ...
    // The length of this list also sets how many output cells are created, so an extra entry adds
    // an output as well as an expectation.
    std::vector<float> want;                  // outputs 0, 1, ...
};

// Arithmetic takes columns in pairs, operands then operation codes, and works from left to right
// without precedence: {7, 9, 8, 3, 2} with max, min, minus and divide goes 9, 8, 5, 2.5. In
// SinHalfTurnPhase row 3 counts half turns and later rows are added: 2 * sin(90 + 180 degrees) +
// 0.5 + 0.25 = -1.25. In PiecewiseTwoTables both tables share the position 5; the second lies a
// quarter of the way from 4 to 8, giving 2 + 4 / 4 = 3. The random cases use ranges that leave a
// single possible draw, so they need no seed.
const TKindCase kKindCases[] = {
    {"SumPerColumn", "function_sum", {{1, 2, 3}, {10, 20}}, {6, 30}},
    {"SumOfNothingIsZero", "function_sum", {{}, {4}}, {0, 4}},
    {"SubstrFromTheFirstRow", "function_substr", {{10, 3, 2}}, {5}},
    {"MultiplyStartsFromOne", "function_multiply", {{}, {2, 3, 4}}, {1, 24}},
    {"DivisionSkipsZeroDivisors", "function_division", {{8, 0, 2}}, {4}},
    {"Polinom2", "function_polinom2", {{2, 1, 0, -1}}, {3}},
    {"Polinom2ShortColumnReadsZeros", "function_polinom2", {{2, 1}}, {4}},
    {"SwitchEqualTakesRow3", "function_switch", {{5, 5, 5, 7, 5}}, {7}},
    {"SwitchBelowTakesRow2", "function_switch", {{1, 5, 2, 3, 4}}, {2}},
    {"SwitchAboveTakesRow4", "function_switch", {{9, 5, 2, 3, 4}}, {4}},
    {"SwitchShortColumnUnchanged", "function_switch", {{1, 5, 2, 3}}, {Unchanged}},
    {"LinearSegmentContinuesPastTheEnd", "function_linear_segment", {{10, 20, 150, 100}}, {25}},
    {"LinearSegmentZeroDurationGivesEnd", "function_linear_segment", {{10, 20, 150, 0}}, {20}},
    {"LinearSegmentShortUnchanged", "function_linear_segment", {{10, 20, 150}}, {Unchanged}},
    {"SinQuarterPeriod", "function_sin", {{2, 25, 100, 0}}, {2}},
    {"SinHalfTurnPhase", "function_sin", {{2, 25, 100, 1, 0.5f, 0.25f}}, {-1.25f}},
    {"SinWithoutPhaseRow", "function_sin", {{2, 25, 100}}, {2}},
    {"SinZeroPeriodUnchanged", "function_sin", {{2, 25, 0, 0}}, {Unchanged}},
    {"ArithmeticModThenMultiply", "function_arithmetic", {{7, 2, 3}, {6, 2}}, {3}},
    {"ArithmeticDivThenAdd", "function_arithmetic", {{7, 2, 3}, {7, 0}}, {6}},
    {"ArithmeticUnknownCodeKeeps", "function_arithmetic", {{7, 2}, {9}}, {7}},
    {"ArithmeticMaxMinSubDiv", "function_arithmetic", {{7, 9, 8, 3, 2}, {4, 5, 1, 3}}, {2.5f}},
    {"ArithmeticRemainderHasSignOfA", "function_arithmetic", {{-7.5f, 2}, {6}}, {-1}},
    {"ArithmeticTwoPairs", "function_arithmetic", {{1, 2}, {0}, {5, 3}, {1}}, {3, 2}},
    // A zero operand of /, mod and div leaves the accumulator as it is.
    {"ArithmeticDivideByZeroIsInfinite", "function_arithmetic", {{7, 0}, {3}}, {INFINITY}},
    {"ArithmeticZeroByZeroIsNotANumber", "function_arithmetic", {{0, 0}, {3}}, {NAN}},
    {"ArithmeticModByZeroKeeps", "function_arithmetic", {{7, 0.5f}, {6}}, {7}},
    {"ArithmeticIntDivByZeroKeeps", "function_arithmetic", {{7, 0}, {7}}, {7}},
    {"IntervalBelowFirstBound", "function_interval", {{5}, {10, 20, 99}, {1, 2, 3}}, {1}},
    {"IntervalOnABound", "function_interval", {{10}, {10, 20, 99}, {1, 2, 3}}, {1}},
    {"IntervalBetweenBounds", "function_interval", {{15}, {10, 20, 99}, {1, 2, 3}}, {2}},
    {"IntervalAboveComparedBounds", "function_interval", {{25}, {10, 20, 99}, {1, 2, 3}}, {3}},
    {"IntervalLastBoundNeverCompared", "function_interval", {{1000}, {10, 20, 99}, {1, 2, 3}}, {3}},
    {"IntervalMissingColumnsGiveZero", "function_interval", {{5, 5}, {10, 20}, {1, 2}}, {1, 0}},
    {"PiecewiseInside", "function_piecewise", {{5}, {0, 10}, {0, 100}}, {50}},
    {"PiecewiseAtLastPosition", "function_piecewise", {{10}, {0, 10}, {0, 100}}, {100}},
    {"PiecewiseBeyond", "function_piecewise", {{50}, {0, 10}, {0, 100}}, {100}},
    {"PiecewiseBelowFirst", "function_piecewise", {{-5}, {0, 10}, {0, 100}}, {0}},
    {"PiecewiseTwoTables", "function_piecewise", {{5}, {0, 10}, {0, 100}, {0, 4, 8}, {1, 2, 6}}, {50, 3}},
    {"RandomScaledDrawPlusOffsets", "function_random", {{0, 3, 4}}, {7}},
    {"IntRandomOfOneIsZero", "function_int_random", {{1, 5}}, {5}},
    {"IntRandomOfZeroIsZero", "function_int_random", {{0, 5}}, {5}},
    {"IntRandomOfNegativeIsZero", "function_int_random", {{-3, 5}}, {5}},
};

// Joining the registry fixture with the parameter interface gives each table row its own test,
// with a fresh fixture object around it.
class FunctionKindTable : public FunctionRegistry, public testing::WithParamInterface<TKindCase> {};

} // namespace

TEST_P(FunctionKindTable, ComputesTheExample)
{
    const TKindCase& c = GetParam();
    // The element is a temporary, and the function is used only after loading, so the tree need
    // not be kept by the test.
    auto function = LoadFunction(KindElement(c.type, c.columns, c.want.size()));
    ASSERT_TRUE(function) << c.type;
    function->Init(nullptr);
    function->Compute();
    std::vector<float> got = Outputs(*function);
    // This must stop the test on a mismatch, since the loop below indexes both vectors with the
    // same i.
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        // Infinity and NaN need their own checks. The difference of two equal infinities is NaN,
        // which fails a tolerance test, and NaN does not compare equal even to itself.
        if (std::isfinite(c.want[i]))
            EXPECT_NEAR(got[i], c.want[i], 1e-5) << c.type << " output " << i;
        else if (std::isnan(c.want[i]))
            EXPECT_TRUE(std::isnan(got[i])) << c.type << " output " << i << ": " << got[i];
        else
            EXPECT_EQ(got[i], c.want[i]) << c.type << " output " << i;
    }
}
// The generator turns the case name into the test suffix, so a failure names the row of the table
// and a single row can be run by filter.
INSTANTIATE_TEST_SUITE_P(Examples, FunctionKindTable, testing::ValuesIn(kKindCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FunctionKinds, RandomDrawsStayInTheirRanges)
{
    // A fixed seed makes the 200 draws the same on each run, so a failure can be repeated.
    SetGlobalRandom(std::make_shared<TRandom>(7));
    auto real = LoadFunction(KindElement("function_random", {{10, 5}}, 1));
    auto whole = LoadFunction(KindElement("function_int_random", {{6, 100}}, 1));
    real->Init(nullptr);
    whole->Init(nullptr);
    for (int i = 0; i < 200; ++i) {
        real->Compute();
        whole->Compute();
        float x = real->GetOutParamValue(0);
        float n = whole->GetOutParamValue(0);
        // A draw from 0 up to but not including 1 is scaled by 10 and shifted by 5, hence the open
        // upper end at 15.
        ASSERT_TRUE(x >= 5 && x < 15) << x;
        // A range of 6 gives the whole numbers 0 to 5, shifted by 100; the comparison with floor
        // rejects fractions.
        ASSERT_TRUE(n >= 100 && n <= 105 && n == std::floor(n)) << n;
    }
    // The generator is global, so it is removed here to keep the seeded sequence out of later
    // tests.
    SetGlobalRandom(nullptr);
}

TEST_F(FunctionKinds, FuncSelectorComputesTheChosenSubFunction)
{
    // The first sub-function supplies the index and counts as index 0 itself, followed by one and
    // two. 2.7 is cut to 2 and picks two; rounding to 3 would run past the list. For -0.5 and 5 no
    // step may run.
    for (auto [choice, want] : {std::pair{2.7f, "two"}, {-0.5f, ""}, {5.0f, ""}}) {
        TTestStepFunction::Log().clear();
        auto element = AddFunction(nullptr, "function", "type=function_selector", {});
        auto list = element->Child("functions");
        // Kept in a named string because the cell list below takes only its c_str() pointer.
        std::string value = "name=v col=1 row=0 static=yes value=" + std::to_string(choice);
        AddFunction(list, "function", "type=function_sum name=choose",
                    {"name=o col=0 row=0 static=yes", value.c_str()});
        AddFunction(list, "function", "type=test_step name=one", {});
        AddFunction(list, "function", "type=test_step name=two", {});
        auto function = LoadFunction(element);
        function->Init(nullptr);
        function->Compute();
        std::vector<std::string> log = TTestStepFunction::Log();
        // The whole log is compared, so the test also fails if one ran besides the chosen step.
        EXPECT_EQ(log, want[0] ? std::vector<std::string>{want} : std::vector<std::string>{}) << choice;
    }
}

TEST_F(FunctionKinds, ConstSelectorTruncatesItsCell)
{
    // The index comes from a cell of the selector itself, so the list holds no chooser and zero is
    // index 0. 1.9 is cut to 1; rounding to 2 would point past the two entries.
    auto element = AddFunction(nullptr, "function", "type=function_selector_const",
                               {"name=index col=2 row=0 static=yes value=1.9"});
    auto list = element->Child("functions");
    AddFunction(list, "function", "type=test_step name=zero", {});
    AddFunction(list, "function", "type=test_step name=one", {});
    auto function = LoadFunction(element);
    function->Init(nullptr);
    function->Compute();
    EXPECT_EQ(TTestStepFunction::Log(), std::vector<std::string>{"one"});
}

TEST_F(FunctionKinds, EvalDoublesXIntoY)
{
    // The cell free is neither static nor linked to an owner, so it has no value of its own and
    // tests how the expression reads an empty variable.
    auto element = AddFunction(nullptr, "function", "type=function_eval",
                               {"name=x col=1 row=0 static=yes value=3", "name=y col=0 row=0 static=yes",
                                "name=free col=1 row=1", "name=z col=0 row=1 static=yes"});
    // The comment line, the indent and the blank line have to be skipped by the parser, while each
    // remaining line is a separate assignment.
    element->Child("expression")->SetText(TVariant("  // doubles x\n  y := x * 2\n\nz := free + 1\n"));
    auto function = LoadFunction<TEvalFunction>(element);
    function->Init(nullptr);
    ASSERT_TRUE(function->IsReady());
    function->Compute();
    EXPECT_EQ(function->GetNamedParamValue("y"), 6);
    // A variable whose cell is empty reads 0.
    EXPECT_EQ(function->GetNamedParamValue("z"), 1);
    // The parsed expression reads its cells at each Compute, so a new x takes effect without
    // another Init.
    function->SetNamedParamValue("x", 10);
    function->Compute();
    EXPECT_EQ(function->GetNamedParamValue("y"), 20);

    // The text survives a save and load.
    auto saved = TMemoryHierStorage::Create("function");
    function->Save(saved);
    // Compared with the function's own text rather than the literal above, so the test asks only
    // that saving keeps what the function holds.
    EXPECT_EQ(VarToStr(saved->GetSubText("expression")), function->GetExpressionText());
}

TEST_F(FunctionKinds, EvalWithASyntaxErrorStaysInactive)
{
    auto element = AddFunction(nullptr, "function", "type=function_eval",
                               {"name=x col=1 row=0 static=yes value=3", "name=y col=0 row=0 static=yes value=1"});
    // The first line is valid alone and would set y to 6. Because the second does not parse,
    // neither may run, and y must keep its loaded 1.
    element->Child("expression")->SetText(TVariant("y := x * 2\ny := (x"));
    auto function = LoadFunction<TEvalFunction>(element);
    function->Init(nullptr);
    EXPECT_FALSE(function->IsReady());
    function->Compute();
    EXPECT_EQ(function->GetNamedParamValue("y"), 1);
    // Done has to be callable even when Init left the expression inactive.
    function->Done();
}

TEST_F(FunctionKinds, EvalWritesThroughToTheOwnersCells)
{
    auto element = AddFunction(nullptr, "function", "type=function_complex",
                               {"name=t col=1 row=0 static=yes value=4", "name=x col=0 row=0 static=yes"});
    // The inner cells have no static flag, so they are tied by name to t and x of the owner. The
    // result 4 * 2 = 8 is read from the owner, which holds only if the assignment went through
    // that tie.
    auto eval = AddFunction(element->Child("functions"), "function", "type=function_eval name=e",
                            {"name=t col=1 row=0", "name=x col=0 row=0"});
    eval->Child("expression")->SetText(TVariant("x := t * 2"));
    auto function = LoadFunction(element);
    function->Init(nullptr);
    function->Compute();
    EXPECT_EQ(function->GetNamedParamValue("x"), 8);
    function->Done();
}

TEST_F(FunctionKinds, MonteCarloSamplesOpaqueEnoughPixels)
{
    // The test holds the picture in a shared pointer and drops it near the end, so it must remain
    // the only owner.
    auto picture = std::make_shared<TSurface>();
    picture->SetAlphaChannel(true);
    picture->SetSize(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            picture->SetPixel(x, y, TRGBQuad{30, 20, 10, 0});  // blue, green, red, alpha

    // The lambda captures the picture by reference, so each call hands over whatever the variable
    // holds at that time. The seven outputs are the hit flag, x, y, red, green, blue and alpha.
    auto sampler = [&](std::vector<float> inputs) {
        auto function = LoadFunction<TMonteCarloFunction>(KindElement("function_montecarlo", {inputs}, 7));
        function->Init(nullptr);
        function->SetPicture(picture);
        return function;
    };

    // Transparent pixels never reach the default threshold of 1.
    auto strict = sampler({0});
    strict->Compute();
    EXPECT_EQ(strict->GetOutParamValue(0), 0);
    EXPECT_EQ(strict->GetOutParamValue(1), Unchanged);

    // With threshold 0 the first try hits.
    const std::uint32_t seed = 12345;
    // A second generator with the same seed predicts the position. The draws must come in the
    // sampler's order, x out of the width 4 and then y out of the height 3, or the predicted
    // values differ.
    TRandom expected(seed);
    float x = static_cast<float>(expected.Random(4));
    float y = static_cast<float>(expected.Random(3));
    // Must be in place before Compute, which draws from the global generator; the predicting
    // generator is separate and does not advance this one.
    SetGlobalRandom(std::make_shared<TRandom>(seed));
    auto open = sampler({0, 0, 5});
    open->Compute();
    SetGlobalRandom(nullptr);
    // The colours come out as red, green, blue, the reverse of the order in which the pixel was
    // filled.
    EXPECT_EQ(Outputs(*open), (std::vector<float>{1, x, y, 10, 20, 30, 0}));

    // Without a picture (or once its owner dropped it) nothing is sampled.
    auto none = sampler({0, 0});
    none->SetPicture(nullptr);
    none->Compute();
    EXPECT_EQ(none->GetOutParamValue(0), 0);
    none->SetPicture(picture);
    // The three samplers were all given this picture and are still alive. The picture is gone
    // after this line only because none of them owns it, and the next Compute must notice that.
    picture.reset();
    none->Compute();
    EXPECT_EQ(none->GetOutParamValue(0), 0);
    // The marker is still there after both computations, so neither wrote a position.
    EXPECT_EQ(none->GetOutParamValue(1), Unchanged);
}

TEST_F(FunctionKinds, EveryKindIsRegistered)
{
    // Holding a reference is enough here, because type_info objects live until the program ends.
    struct TName {
        const char* name;
        const std::type_info& type;
    };
    // Two names lead to TFuncSelectorFunction, so looking up a name by type is ambiguous for it;
    // the last check of the test settles which name is given back.
    const TName names[] = {
        {"function_complex", typeid(TComplexFunction)},
        {"function_selector", typeid(TFuncSelectorFunction)},
        {"function_selector_func", typeid(TFuncSelectorFunction)},
        {"function_selector_const", typeid(TConstSelectorFunction)},
        {"function_sin", typeid(TSinFunction)},
        {"function_polinom2", typeid(TPolinom2Function)},
        {"function_sum", typeid(TSumFunction)},
        {"function_substr", typeid(TSubstrFunction)},
        {"function_multiply", typeid(TMultiplyFunction)},
        {"function_division", typeid(TDivisionFunction)},
        {"function_arithmetic", typeid(TArithmeticFunction)},
        {"function_eval", typeid(TEvalFunction)},
        {"function_random", typeid(TRandomFunction)},
        {"function_int_random", typeid(TIntRandomFunction)},
        {"function_switch", typeid(TSwitchFunction)},
        {"function_interval", typeid(TIntervalFunction)},
        {"function_piecewise", typeid(TPiecewiseLinearInterpolationFunction)},
        {"function_linear_segment", typeid(TLinearSegmentFunction)},
        {"function_montecarlo", typeid(TMonteCarloFunction)},
        {"path_bezier", typeid(TBezierPathFunction)},
        {"path_segment", typeid(TSegmentPathFunction)},
        {"path_arc", typeid(TArcPathFunction)},
        {"path_segment_accelerate", typeid(TAccelerateSegmentPathFunction)},
        {"path_composite", typeid(TCompositePathFunction)},
        {"path_arbitrary", typeid(TArbitraryPathFunction)},
    };
    for (const TName& n : names) {
        TAbstractObjectPtr object = GeneralClasses::CreateObjectByString(n.name);
        ASSERT_TRUE(object) << n.name;
        // typeid gives the real class only when applied to the object through a reference; applied
        // to the pointer it would give the pointer's type.
        const TAbstractObject& objectRef = *object;
        EXPECT_EQ(typeid(objectRef), n.type) << n.name;
        // All kinds share one tag, so in stored data the type attribute, not the tag, tells them
        // apart.
        EXPECT_EQ(Supports<TPersistObject>(object)->GetTagName(), "function") << n.name;
    }
    EXPECT_EQ(GeneralClasses::GetClassName(typeid(TFuncSelectorFunction)), "function_selector");
}
