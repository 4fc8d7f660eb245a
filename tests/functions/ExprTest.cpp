// The expression language end to end: texts compiled and evaluated by the parser,
// with their values or their exact error messages.
#include "functions/expr/ParseExpr.h"

#include "foundation/core/Random.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// As an expected value it means "the result is NaN". NaN equals nothing, itself included, so the
// table test checks it with isnan.
const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Inf = std::numeric_limits<float>::infinity();
// Minus 2 to the 63rd, a power of two and so exact as a float. The rounding functions give it for
// NaN and for values beyond the 64-bit range.
const float MinInt64 = -9223372036854775808.0f;

// One row of the tables. The name becomes part of the test's name in the first table and the
// failure message in the C-style one.
struct TExprCase {
    const char* name;
    const char* text;
    float want;             // ignored when error is set
    const char* error;      // the exact message, or nullptr
};

// One parser as the evaluated functions set it up; the whole text as multi-line text.
struct TOutcome {
    // Stays 0 when the text fails, so a caller has to look at the error first.
    float value = 0;
    std::string error;
};

// Each text gets a new parser, so no variable made by one row is seen by another. The separators
// are set explicitly, and errors from compiling and from evaluating are caught alike. For several
// lines the value is that of the last expression.
TOutcome RunText(const char* text)
{
    TOutcome out;
    TExpressionParser parser;
    parser.SetDecimSeparator('.');
    parser.SetArgSeparator(',');
    try {
        parser.AddMultiLineExpression(text);
        out.value = parser.EvaluateAll();
    } catch (const std::exception& e) {
        out.error = e.what();
    }
    return out;
}

// Joined to the literal that follows it. Rows without it expect messages that come without this
// prefix, such as "Division by zero".
#define E_ "Error in math expression: "

// Some results differ from common mathematical habit. Powers group from the left, so "2 ^ 3 ^ 2"
// is 8 ^ 2 = 64, and a sign binds before the power, so "-2 ^ 2" is 4. "not" comes last, so "not 0
// + 1" is not 1 = 0. The operands of div are rounded first, halves to even: "2.5 div 1" is 2 and
// "3.5 div 1" is 4. Conditions look at the low byte of the rounded number, so 256 counts as false.
const TExprCase kCases[] = {
    // Precedence and grouping
    {"MulBeforeAdd", "1 + 2 * 3", 7, nullptr},
    {"Brackets", "(1 + 2) * 3", 9, nullptr},
    {"DivGroupsLeft", "8 / 4 / 2", 1, nullptr},
    {"PowerGroupsLeft", "2 ^ 3 ^ 2", 64, nullptr},
    {"NotBindsLoosest", "not 0 + 1", 0, nullptr},
    {"FunctionBindsTightest", "sin(0)+2*3", 6, nullptr},
    {"NestedBrackets", "((2))*((3+1))", 8, nullptr},
    // Signs
    {"SignBeforePower", "-2 ^ 2", 4, nullptr},
    {"NegativeExponent", "2 ^ -1", 0.5f, nullptr},
    {"SignBeforeFactorial", "-3!", 1, nullptr},
    {"SeparateSignsCollapse", "2 * - - 3", 6, nullptr},
    {"SignAfterOperator", "2*-3", -6, nullptr},
    {"SignInBrackets", "-(-2)", 2, nullptr},
    {"SignAfterSeparator", "max(-1, -2)", -1, nullptr},
    {"PlusSign", "+4 - +1", 3, nullptr},
    // Power rules
    {"IntegerPower", "2 ^ 3", 8, nullptr},
    {"RealPower", "2 ^ 3.0", 8, nullptr},
    {"FractionalPower", "2 ^ 0.5", std::sqrt(2.0f), nullptr},
    {"NegativeBaseIntegerExponent", "(-2) ^ 3", -8, nullptr},
    {"NegativeBaseFraction", "(-8) ^ 0.5", 0, "Invalid argument"},
    {"ZeroToZero", "0 ^ 0", 1, nullptr},
    {"ZeroToNegative", "0 ^ -1", Inf, nullptr},
    {"HexExponentIsInteger", "2 ^ $3", 8, nullptr},
    {"PowerFunction", "power(3, 2) + pow(2, 2) + intpower(2, 2.5)", 9 + 4 + 4, nullptr},
    // div and mod
    {"Div", "7 div 2", 3, nullptr},
    {"DivNegative", "-7 div 2", -3, nullptr},
    {"ModSignOfDividend", "7 mod -2", 1, nullptr},
    {"ModNegativeDividend", "-7 mod 2", -1, nullptr},
    {"DivRoundsHalfDown", "2.5 div 1", 2, nullptr},
    {"DivRoundsHalfUp", "3.5 div 1", 4, nullptr},
    {"DivByZero", "1 div 0", 0, "Division by zero"},
    {"ModByZero", "1 mod 0.4", 0, "Division by zero"},
    // The smallest 64-bit integer (from NaN) divided by -1 gives its true quotient, no trap.
    {"SmallestIntDivMinusOne", "(0/0) div -1", 9223372036854775808.0f, nullptr},
    {"SmallestIntModMinusOne", "(0/0) mod -1", 0, nullptr},
    // Rounding: halves to even; NaN and out of range give the smallest integer
    {"RoundHalfEven", "round(2.5)", 2, nullptr},
    {"RoundNegativeHalf", "round(-2.5)", -2, nullptr},
    {"RoundHalfUp", "round(3.5)", 4, nullptr},
    {"TruncTowardZero", "trunc(-2.7)", -2, nullptr},
    {"RoundNaN", "round(0/0)", MinInt64, nullptr},
    {"TruncOutOfRange", "trunc(1e30)", MinInt64, nullptr},
    {"RoundOutOfRangeNegative", "round(-1e30)", MinInt64, nullptr},
    // Domains
    {"ArcSinOutside", "arcsin(2)", 0, "Invalid argument"},
    {"ArcSinNaN", "arcsin(0/0)", 0, "Invalid argument"},
    {"ArcCosOutside", "arccos(-1.5)", 0, "Invalid argument"},
    {"ArcCoshBelowOne", "arccosh(0.5)", 0, "Invalid argument"},
    {"ArcTanhOne", "arctanh(1)", Inf, nullptr},
    {"ArcTanhMinusOne", "arctanh(-1)", -Inf, nullptr},
    {"ArcTanhOutside", "arctanh(1.5)", 0, "Invalid argument"},
    {"LnZero", "ln(0)", -Inf, nullptr},
    {"SqrtNegative", "sqrt(-1)", NaN, nullptr},
    {"Log10Negative", "log10(-1)", NaN, nullptr},
    {"LogN", "logN(2, 8)", 3, nullptr},
    {"LogNNegativeBase", "logn(-2, 8)", 0, "Invalid argument"},
    {"ArcTan2Quadrant", "arctan2(1, -1)", static_cast<float>(3 * std::numbers::pi / 4), nullptr},
    {"DivisionByZeroIsInfinite", "1 / 0", Inf, nullptr},
    {"Functions", "sqr(3) + abs(-2) + exp(0) + degtorad(180) - pi", 12, nullptr},
    // Factorial and percent
    {"Factorial", "5!", 120, nullptr},
    {"FactorialZero", "0!", 1, nullptr},
    {"Factorial34Finite", "34!", 2.9523279e38f, nullptr},
    {"Factorial35Infinite", "35!", Inf, nullptr},
    {"FactorialRoundsArgument", "2.5!", 2, nullptr},
    {"Percent", "10%", 0.1f, nullptr},
    {"PercentThenMul", "50% * 2", 1, nullptr},
    // not, if and the bitwise words
    {"NotNonZero", "not 5", 0, nullptr},
    {"NotLowByteZero", "not 256", 1, nullptr},
    {"NotPairCancels", "not not 5", 5, nullptr},
    {"NotOddRun", "not not not 5", 0, nullptr},
    {"NotRunInBrackets", "(not not 7)", 7, nullptr},
    {"IfLowByteZero", "if(256, 1, 2)", 2, nullptr},
    {"IfRoundsDown", "if(0.4, 1, 2)", 2, nullptr},
    {"IfRoundsUp", "if(0.6, 1, 2)", 1, nullptr},
    {"IfEvaluatesBothBranches", "if(1, a := 1, b := 2)\nb", 2, nullptr},
    {"And", "2 and 1", 0, nullptr},
    {"Or", "3 or 4", 7, nullptr},
    {"Xor", "1 xor 1", 0, nullptr},
    // Comparisons with tolerance
    {"EqualWithinTolerance", "0 = 1e-31", 1, nullptr},
    {"GreaterStrict", "1 > 1", 0, nullptr},
    {"GreaterEqual", "1 >= 1", 1, nullptr},
    {"LessEqual", "1 <= 1", 1, nullptr},
    {"NotEqualSame", "1 <> 1", 0, nullptr},
    {"InNumbers", "2 in 2", 1, nullptr},
    // A never-assigned name is NaN; an unordered comparison counts as "less"
    {"NaNLess", "u < 1", 1, nullptr},
    {"NaNLessEqual", "u <= 1", 1, nullptr},
    {"NaNGreaterEqual", "u >= 1", 1, nullptr},
    {"NaNNotEqual", "u <> 1", 1, nullptr},
    {"NaNGreater", "u > 1", 0, nullptr},
    {"NaNEqual", "u = 1", 0, nullptr},
    {"MaxUnorderedGivesSecond", "max(1, u)", NaN, nullptr},
    {"MaxUnorderedGivesSecondNumber", "max(u, 1)", 1, nullptr},
    {"MinUnorderedGivesFirst", "min(u, 1)", NaN, nullptr},
    {"MinUnorderedGivesFirstNumber", "min(1, u)", 1, nullptr},
    // Strings
    {"StringsIgnoreCase", "'abc' = 'ABC'", 1, nullptr},
    {"StringLess", "'a' < 'b'", 1, nullptr},
    {"StringPrefixFirst", "'ab' > 'a'", 1, nullptr},
    {"StringDifferent", "'a' <> 'b'", 1, nullptr},
    {"StringIn", "'b' in 'a,b,c'", 1, nullptr},
    {"StringInNotTrimmed", "'b' in 'a, b'", 0, nullptr},
    {"StringInSemicolonSeparator", "'b' in 'a;b'", 0, nullptr},
    {"Pos", "pos('c', 'abc')", 3, nullptr},
    {"PosAbsent", "pos('x', 'abc')", 0, nullptr},
    {"PosOneArgument", "pos('a')", 0, nullptr},
    {"PosInArithmetic", "pos('b', 'abc') * 10", 20, nullptr},
    {"StringComparisonInIf", "if('a' = 'a', 5, 6)", 5, nullptr},
    {"StringBadOperator", "'a' + 'b'", 0, "+ is not a valid string operand"},
    // A string has no numeric value.
    {"StringAlone", "'abc'", 0, E_ "String operand 'abc' used as a number"},
    {"StringAsOperand", "1 + 'a'", 0, E_ "String operand 'a' used as a number"},
    {"StringAssigned", "x := 'a'", 0, E_ "String operand 'a' used as a number"},
    // Numbers and hexadecimal
    {"Exponent", "2e-3", 0.002f, nullptr},
    {"LeadingSeparator", ".5", 0.5f, nullptr},
    {"TrailingSeparator", "5.", 5, nullptr},
    {"HugeIsInfinite", "1e999", Inf, nullptr},
    {"MalformedExponent", "2e", 0, "'2e' is not a valid floating point value"},
    {"Hex", "$ff", 255, nullptr},
    {"HexUpperCase", "$1F", 31, nullptr},
    {"HexIs32Bit", "$ffffffff", -1, nullptr},
    {"HexWithSeparator", "$1f.5", 0, "'$1f.5' is not a valid integer value"},
    {"HexTooLong", "$100000000", 0, "'$100000000' is not a valid integer value"},
    // Generated variables and multi-line texts
    {"UnassignedIsNaN", "x", NaN, nullptr},
    {"AssignThenRead", "x := 5\nx + 1", 6, nullptr},
    {"IncrementPostfix", "x := 1\nx++\nx", 2, nullptr},
    {"DecrementPrefix", "x := 5\n--x", 4, nullptr},
    {"CommentsAndEmptyLines", "// first\n\n   1 + 1   \r\n// 5\r2 * 3\r\n", 6, nullptr},
    {"TrailingSlashesAreNoComment", "1 + 1 // no comment", 0, E_ "no two space limited variables/constants"},
    {"ExtraArgumentIgnored", "sin(1, 2)", std::sin(1.0f), nullptr},
    {"SixArguments", "max(1, 2, 3, 4, 5, 6)", 2, nullptr},
    // Compilation errors
    {"UnequalBrackets", "(1 + 2", 0, "Unequal brackets"},
    {"BracketsOnlyCounted", ")1+2(", 0, E_ "Missing operand between ) and constant/variable"},
    {"TwoOperands", "x y", 0, E_ "x two space limited variables/constants"},
    {"TwoConstants", "1 2", 0, E_ "1 two space limited variables/constants"},
    {"UnknownFunction", "foo(1)", 0, E_ "foo is an unknown function"},
    {"EmptyBrackets", "2 * ()", 0, E_ "Empty brackets ()"},
    {"BracketPair", "(1)(2)", 0, E_ "Missing operand between )("},
    {"OperandBeforeBracket", "2(3)", 0, E_ "Missing operand between constant/variable and ("},
    {"TooFewArguments", "1 +", 0, E_ "Syntax error: function or operand has too few arguments"},
    {"NoOperator", "Random RANDOM", 0, E_ "Syntax error in expression Random RANDOM"},
    {"SeparatorAlone", "(,)", 0, E_ "Syntax error in expression (,)"},
    {"SevenArguments", "max(1, 2, 3, 4, 5, 6, 7)", 0, "Too many arguments"},
    {"FunctionWithoutBrackets", "sin x", 0, "List index out of bounds (0)"},
    {"EmptyArgument", "max(1,)", 0, "List index out of bounds (0)"},
};

// Found by googletest through the argument's type, so a failing row is shown by its expression and
// not as raw bytes.
void PrintTo(const TExprCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class ExprTable : public testing::TestWithParam<TExprCase> {};

TEST_P(ExprTable, GivesValueOrExactError)
{
    const TExprCase& c = GetParam();
    TOutcome out = RunText(c.text);
    // A row with an error compares the message only. If no error came, the empty text differs from
    // the expected one and the row fails too.
    if (c.error) {
        EXPECT_EQ(out.error, c.error) << c.text;
        return;
    }
    // An unexpected error ends the test here, since the value is then just the initial 0.
    ASSERT_EQ(out.error, "") << c.text;
    // EXPECT_FLOAT_EQ allows a difference of 4 units in the last place and takes equal infinities
    // as equal, but it would fail for two NaNs.
    if (std::isnan(c.want))
        EXPECT_TRUE(std::isnan(out.value)) << c.text << " gave " << out.value;
    else
        EXPECT_FLOAT_EQ(out.value, c.want) << c.text;
}

// The row's name serves as the test's suffix, so names in kCases must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Expressions, ExprTable, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExprParser, EmptyParserAndEmptyTexts)
{
    TExpressionParser parser;
    // Running no expressions gives 0, while asking for the result at index -1 or for the current
    // expression gives NaN.
    EXPECT_EQ(parser.EvaluateAll(), 0);
    EXPECT_TRUE(std::isnan(parser.GetResults(-1)));
    EXPECT_TRUE(std::isnan(parser.EvaluateCurrent()));
    EXPECT_TRUE(std::isnan(parser.Evaluate("")));
    // An empty text is not an error: it adds nothing and returns -1. A text of a single space, at
    // the end of this test, does throw.
    EXPECT_EQ(parser.AddExpression(""), -1);
    EXPECT_EQ(parser.GetCurrentIndex(), -1);
    // Returns true although every line is skipped, so success does not mean that an expression was
    // added.
    EXPECT_TRUE(parser.AddMultiLineExpression("// only a comment\r\n\r\n   \n"));
    EXPECT_EQ(parser.GetExpressionCount(), 0);
    // Index -1 stands for "none" and gives NaN above, but any other index outside the list throws,
    // here 0 in an empty list.
    EXPECT_THROW(parser.GetResults(0), EExprListError);
    EXPECT_THROW(parser.CurrentExpression(), EExprListError);
    try {
        parser.AddExpression(" ");
        FAIL() << "no error";
    } catch (const EExprListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (0)");
    }
}

TEST(ExprParser, FoldsConstantSubExpressions)
{
    TExpressionParser parser;
    parser.AddExpression("2 * 3 + x");
    parser.AddExpression("random + 1");
    parser.AddExpression("x");
    parser.AddExpression("sin(1) * cos(2) + 3 ^ 2");
    // The size is what is left to compute after folding. "2 * 3" becomes 6, which leaves the one
    // addition with x.
    EXPECT_EQ(parser.GetExprSize(0), 1);
    // "random" must give a new value on each run, so it is not folded: its call and the addition
    // both remain.
    EXPECT_EQ(parser.GetExprSize(1), 2);
    // A lone variable needs no operation, and neither does the wholly constant expression at index
    // 3; an index of -1 also gives 0.
    EXPECT_EQ(parser.GetExprSize(2), 0);
    EXPECT_EQ(parser.GetExprSize(3), 0);
    EXPECT_EQ(parser.GetExprSize(-1), 0);
    EXPECT_EQ(parser.GetExpression(0), "2 * 3 + x");
    // A folded domain error fails the compilation itself.
    EXPECT_THROW(parser.AddExpression("arcsin(2) + x"), EInvalidArgument);
    // The expression that failed to compile left no entry behind.
    EXPECT_EQ(parser.GetExpressionCount(), 4);
}

TEST(ExprParser, ResultForms)
{
    TExpressionParser parser;
    parser.AddExpression("1 > 0");
    parser.AddExpression("5");
    parser.AddExpression("1/3");
    parser.AddExpression("255");
    parser.AddExpression("-1");
    parser.AddExpression("(1 > 0) * 7");
    // The result of a comparison is shown as a truth value. Once it is used in arithmetic, as in
    // "(1 > 0) * 7", the result is an ordinary number and is shown as "7".
    EXPECT_EQ(parser.GetAsString(0), "True");
    EXPECT_TRUE(parser.GetAsBoolean(0));
    EXPECT_EQ(parser.GetAsString(1), "5");
    // The digits are those of the float nearest to 1/3, which departs from the true value at the
    // eighth decimal.
    EXPECT_EQ(parser.GetAsString(2), "0.3333333433");
    EXPECT_EQ(parser.GetAsHexadecimal(3), "$FF");
    // Written as a 64-bit integer, so -1 has sixteen digits, whereas 255 above is shown without
    // leading zeros.
    EXPECT_EQ(parser.GetAsHexadecimal(4), "$FFFFFFFFFFFFFFFF");
    EXPECT_EQ(parser.GetAsString(5), "7");
    try {
        // 5 is not turned into true: only a result of a boolean form can be asked for as one.
        parser.GetAsBoolean(1);
        FAIL() << "no error";
    } catch (const EParserException& e) {
        EXPECT_STREQ(e.what(), "Error in math expression: Expression is not boolean");
    }
}

TEST(ExprParser, LaterLinesReadEarlierAssignments)
{
    TExpressionParser parser;
    // In the first run y reads x before the second line has assigned it, so y is NaN + 1 = NaN.
    // The second run finds the 5 left in x and gives y = 6.
    parser.AddMultiLineExpression("y := x + 1\nx := 5");
    parser.EvaluateAll();
    std::vector<TGeneratedVariable*> vars;
    parser.GetGeneratedVars(vars);
    // The two names the text made up, x first and y second, so vars[1] below is y.
    ASSERT_EQ(vars.size(), 2u);
    EXPECT_EQ(vars[0]->GetName(), "x");
    EXPECT_TRUE(std::isnan(*vars[1]->AsPointer()));
    parser.EvaluateAll();
    EXPECT_EQ(*vars[1]->AsPointer(), 6);
}

TEST(ExprParser, DefinedVariablesAreReadAndWritten)
{
    TExpressionParser parser;
    parser.SetDecimSeparator('.');
    parser.SetArgSeparator(',');
    // The parser works on these floats through the pointers it is given, so they must live as long
    // as it evaluates.
    float x = 3, y = 0, counter = 0;
    parser.DefineVariable("x", &x);
    // Defined as "Y" and written as "y" in the text, so names ignore case for defined variables
    // too.
    parser.DefineVariable("Y", &y);
    parser.DefineVariable("counter", &counter);
    parser.AddMultiLineExpression("// doubles x\ny := x * 2\ncounter++");
    // y is computed afresh each time and stays 3 × 2 = 6, while counter keeps its value between
    // runs and reaches 3.
    for (int i = 0; i < 3; ++i)
        parser.EvaluateAll();
    EXPECT_EQ(y, 6);
    EXPECT_EQ(counter, 3);
    // Changing the float is enough; the next run reads it without defining x again and gives y =
    // 20.
    x = 10;
    parser.EvaluateAll();
    EXPECT_EQ(y, 20);
}

TEST(ExprParser, DefiningAGeneratedNameRedirectsCompiledExpressions)
{
    TExpressionParser parser;
    // Compiled while x and y are unknown, so both start as generated variables. Defining them
    // afterwards has to redirect expressions that already exist.
    parser.AddExpression("y := x * 2");
    parser.AddExpression("x");
    float x = 4, y = 0;
    parser.DefineVariable("x", &x);
    parser.DefineVariable("y", &y);
    // The value is that of the last expression, x = 4; the first has stored 4 × 2 = 8 in the
    // caller's y.
    EXPECT_EQ(parser.EvaluateAll(), 4);
    EXPECT_EQ(y, 8);
    // A replacement must take the same number of arguments.
    try {
        // x takes no arguments and the function would take one, so the compiled uses of x could
        // not call it. The handler for EParserException stands first because the error must not be
        // of that class, only of the more general Exception.
        parser.DefineFunction("x", "", nullptr, 1);
        FAIL() << "no error";
    } catch (const EParserException&) {
        FAIL() << "wrong class";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Error in math expression: Cannot replace variable/function NFuntionArg doesn't match");
    }
}

// Evaluating every expression runs them as one pass: words redefined after a run take effect in
// the next, and a failing line stops the run where it fails.
TEST(ExprParser, EvaluatingEverythingFollowsChangesAndStopsAtTheFailingLine)
{
    TExpressionParser parser;
    float x = 4, y = 0, z = 0;
    parser.DefineVariable("x", &x);
    parser.AddMultiLineExpression("y := x * 2\nz := y + x\ny");
    EXPECT_EQ(parser.EvaluateAll(), 8) << "y still a generated name";
    parser.DefineVariable("y", &y);
    parser.DefineVariable("z", &z);
    // The same lines now write to the caller's floats: y = 4 × 2 = 8 and z = 8 + 4 = 12.
    EXPECT_EQ(parser.EvaluateAll(), 8);
    EXPECT_EQ(z, 12);
    float other = 10;
    // Defines x a second time, on another float. The next run gives y = 10 × 2 = 20 and z = 20 +
    // 10 = 30.
    parser.DefineVariable("x", &other);
    EXPECT_EQ(parser.EvaluateAll(), 20);
    EXPECT_EQ(z, 30);
    // With x at 10 the divisor is 0, so this line throws before it assigns z, and the line after
    // it would have set y to 1.
    parser.AddExpression("z := 7 mod (x - 10)");
    parser.AddExpression("y := 1");
    EXPECT_THROW(parser.EvaluateAll(), EDivByZero);
    EXPECT_EQ(y, 20) << "the line after the failure did not run";
    EXPECT_EQ(z, 30);
}

TEST(ExprParser, ClearingKeepsGeneratedVariables)
{
    TExpressionParser parser;
    parser.AddExpression("x := 5");
    parser.EvaluateAll();
    parser.ClearExpressions();
    EXPECT_EQ(parser.GetCurrentIndex(), -1);
    EXPECT_EQ(parser.GetExpressionCount(), 0);
    // The expression list is empty, but x still holds the 5 from the run before: 5 + 1 = 6.
    EXPECT_EQ(parser.Evaluate("x + 1"), 6);
}

TEST(ExprParser, ErrorInThirdLineKeepsTheFirstTwo)
{
    TExpressionParser parser;
    // Lines are compiled one after another and added as they succeed. The unclosed bracket stops
    // the third, and the two before it stay and can be run, the last giving 2.
    EXPECT_THROW(parser.AddMultiLineExpression("a := 1\nb := 2\n(c := 3"), EParserException);
    EXPECT_EQ(parser.GetExpressionCount(), 2);
    EXPECT_EQ(parser.EvaluateAll(), 2);
}

TEST(ExprParser, EvaluationErrorsPropagateAndKeepTheLists)
{
    TExpressionParser parser;
    // d is 0, so the third line throws. a has its value by then, and c, on the fourth line, is
    // never assigned and stays NaN.
    parser.AddMultiLineExpression("d := 0\na := 7\nb := a div d\nc := 1");
    EXPECT_THROW(parser.EvaluateAll(), EDivByZero);
    // Unlike an error while compiling, a failed run removes nothing: all four expressions remain.
    EXPECT_EQ(parser.GetExpressionCount(), 4);
    float a = parser.GetResults(1);
    EXPECT_EQ(a, 7);
    EXPECT_TRUE(std::isnan(parser.Evaluate("c")));
    // A negative base with a fractional power fails only when evaluated.
    parser.Evaluate("n := -8");
    // With n a variable nothing can be folded, so the text compiles and the error waits for the
    // run. "arcsin(2) + x" in the folding test fails while compiling.
    EXPECT_THROW(parser.Evaluate("n ^ 0.5"), EInvalidArgument);
}

TEST(ExprParser, SeparatorsFollowEachOther)
{
    TExpressionParser parser;
    // The comma was the argument separator, and one character cannot serve as both, so the
    // argument separator moves to the semicolon.
    parser.SetDecimSeparator(',');
    EXPECT_EQ(parser.GetArgSeparator(), ';');
    // Read as the two arguments 1.5 and 2.
    EXPECT_EQ(parser.Evaluate("max(1,5; 2)"), 2);
    EXPECT_EQ(parser.Evaluate("2 ^ 1,0"), 2);
    // The point is free, as the decimal separator is a comma by now, so the latter stays as it is.
    // In `dotted` the point is still the decimal separator, which has to give way and becomes the
    // comma.
    parser.SetArgSeparator('.');
    EXPECT_EQ(parser.GetDecimSeparator(), ',');
    TExpressionParser dotted;
    dotted.SetArgSeparator('.');
    EXPECT_EQ(dotted.GetDecimSeparator(), ',');
    EXPECT_EQ(dotted.Evaluate("max(1,5. 2)"), 2);
}

TEST(ExprParser, NumbersIgnoreTheProcessLocale)
{
    // In force until the end of the test, so both reading "1.5" and writing the result happen
    // under it.
    TCommaLocale locale;
    TExpressionParser parser;
    EXPECT_FLOAT_EQ(parser.Evaluate("1.5 * 2"), 3);
    EXPECT_EQ(parser.GetAsString(0), "3");
}

TEST(ExprParser, FunctionNamesAndDescriptions)
{
    TExpressionParser parser;
    std::vector<std::string> names;
    parser.GetFunctionNames(names);
    auto has = [&](const std::string& name) { return std::find(names.begin(), names.end(), name) != names.end(); };
    // Names are listed with empty places for their arguments: one comma for two arguments, two for
    // three, and no brackets for words that take none. Operators such as "+" are not listed.
    EXPECT_TRUE(has("max(,)"));
    EXPECT_TRUE(has("if(,,)"));
    EXPECT_TRUE(has("pi"));
    EXPECT_TRUE(has("random"));
    EXPECT_TRUE(has("logn(,)"));
    EXPECT_FALSE(has("+"));
    // The description is found for a call with its arguments written out, and in any case of
    // letters; an unknown name gives an empty text, not an error.
    EXPECT_EQ(parser.GetFunctionDescription("max(1, 2)"), "the maximum of both arguments");
    EXPECT_EQ(parser.GetFunctionDescription("PI"), "pi = 3.1415926535897932385");
    EXPECT_EQ(parser.GetFunctionDescription("nothing"), "");
    // Six arguments are the most a function can take, so a function object for seven is refused
    // when it is constructed.
    EXPECT_THROW(ParseClass::TFunction("seven", "", nullptr, 7), EParserException);
}

TEST(ExprParser, StringVariablesVaryAndFollowReplacement)
{
    TExpressionParser parser;
    // The quotes are part of this value, yet it equals the literal 'bob' below. The values set
    // later have none, so both forms work.
    std::string name = "'bob'";
    parser.AddReplaceExprWord(std::make_unique<TStringVariable>("who", &name));
    parser.AddExpression("who = 'bob'");
    parser.AddExpression("pos('o', who)");
    EXPECT_EQ(parser.GetResults(0), 1);
    EXPECT_EQ(parser.GetAsString(0), "True");
    // The word keeps a pointer to the string, so the compiled expressions see the new text at
    // once: "ann" is not 'bob' and holds no "o".
    name = "ann";
    EXPECT_EQ(parser.GetResults(0), 0);
    EXPECT_EQ(parser.GetResults(1), 0);
    std::string other = "tom";
    // Adding the word again puts the new one into expressions already compiled; "tom" has its "o"
    // at position 2, counted from 1.
    parser.AddReplaceExprWord(std::make_unique<TStringVariable>("who", &other));
    EXPECT_EQ(parser.GetResults(1), 2);
}

TEST(ExprParser, CStyleTable)
{
    // "&&" and "||" work on bits here: 6 && 3 is 2 and 4 || 1 is 5. As "%" means the remainder and
    // "!" means not, percent and factorial are the functions perc and fact.
    const TExprCase cases[] = {
        {"Assign", "x = 3\nx == 3", 1, nullptr},
        {"NotEqual", "3 != 4", 1, nullptr},
        {"Modulo", "7 % 3", 1, nullptr},
        {"Percent", "perc(50)", 0.5f, nullptr},
        {"Factorial", "fact(5)", 120, nullptr},
        {"DivFunction", "div(7, 2)", 3, nullptr},
        {"AndOr", "(6 && 3) + (4 || 1)", 2 + 5, nullptr},
        {"ComparisonsBindTighter", "2 == 2 && 3 == 3", 1, nullptr},
        {"Not", "!0", 1, nullptr},
        // Only "not" runs cancel in pairs; "!" binds like "not", so a run of them lacks an operand.
        {"NotRunDoesNotCancel", "!!5", 0, E_ "Syntax error: function or operand has too few arguments"},
        {"NestedNot", "!(!5)", 1, nullptr},
        {"SignsUnchanged", "2 * - - 3", 6, nullptr},
        {"OldWordsAreNames", "1 mod 2", 0, E_ "1 two space limited variables/constants"},
    };
    for (const TExprCase& c : cases) {
        TCStyleParser parser;
        try {
            parser.AddMultiLineExpression(c.text);
            float value = parser.EvaluateAll();
            // Reached only when nothing was thrown, so a row that expects an error fails here.
            EXPECT_EQ(c.error, nullptr) << c.name;
            EXPECT_FLOAT_EQ(value, c.want) << c.name;
        } catch (const std::exception& e) {
            // An exception in a row without an expected error is compared with the empty text and
            // so fails, showing its message.
            EXPECT_STREQ(e.what(), c.error ? c.error : "") << c.name;
        }
    }
}

TEST(ExprParser, CStyleSwitchRedirectsCompiledExpressions)
{
    TCStyleParser parser;
    EXPECT_TRUE(parser.GetCStyle());
    // Stores 5 % 3 = 2 in x, so the comparison on the next line gives 1.
    parser.AddExpression("x = 5 % 3");
    parser.AddExpression("x == 2");
    // The words change while two expressions are already compiled. They must keep their meaning,
    // and new texts are read in the other style from here on.
    parser.SetCStyle(false);
    EXPECT_EQ(parser.EvaluateAll(), 1);
    // Leaves 0 in x, which "!x" below turns into 1 after the switch back to the C style.
    EXPECT_EQ(parser.Evaluate("x := 2 mod 2"), 0);
    EXPECT_EQ(parser.Evaluate("not not 5"), 5);
    EXPECT_EQ(parser.Evaluate("50%"), 0.5f);
    parser.SetCStyle(true);
    // Setting the style already in force has to leave the words as they are.
    parser.SetCStyle(true);
    EXPECT_EQ(parser.Evaluate("!x"), 1);
    EXPECT_EQ(parser.Evaluate("fact(3)"), 6);
}

TEST(ExprParser, RandomWords)
{
    TExpressionParser parser;
    for (int i = 0; i < 200; ++i) {
        float r = parser.Evaluate("random");
        EXPECT_GE(r, 0);
        EXPECT_LT(r, 1);
        float n = parser.Evaluate("random_int(-5)");
        // The sign of the argument does not matter: -5 gives whole numbers from 0 to 4, as 5
        // would.
        EXPECT_TRUE(n >= 0 && n <= 4 && n == std::trunc(n)) << n;
        // A normally distributed value has no bounds to test, so only finiteness is checked.
        EXPECT_TRUE(std::isfinite(parser.Evaluate("randg(10, 2)")));
    }
    // A range that rounds to 0 leaves nothing to draw from and gives 0.
    EXPECT_EQ(parser.Evaluate("random_int(0.5)"), 0);

    // The largest draw the source gives stays below 1 once narrowed to the expression's float.
    struct TTopDraw : IRandom {
        std::int32_t Random(std::int32_t) override { return 0; }
        // This is 1 - 2^-32. Floats just below 1 are 2^-24 apart, so plain narrowing would round
        // it up to exactly 1, which "random" must not return.
        double RandomFloat() override { return 4294967295.0 / 4294967296.0; }
    };
    SetGlobalRandom(std::make_shared<TTopDraw>());
    const float top = parser.Evaluate("random");
    // The source is shared by the whole process, so the test's own is let go before the results
    // are checked.
    SetGlobalRandom(nullptr);
    EXPECT_LT(top, 1.0f);
    EXPECT_GT(top, 0.99f);
}

TEST(ExprParser, FloatingPointExceptionsStayMasked)
{
    TExpressionParser parser;
    // z is never assigned, so a and b become NaN, and the product in c is too large for a float.
    // The last line rounds such values to integers and divides by -1, which could trap if
    // floating-point exceptions were enabled.
    parser.AddMultiLineExpression("a := 1 / z\nb := z / z\nc := 1e38 * 1e38\nd := round(z) + trunc(a) + (b div -1)");
    parser.EvaluateAll();
    // fegetexcept returns the exceptions that are enabled to trap; 0 means that neither compiling
    // nor running switched one on.
    EXPECT_EQ(fegetexcept(), 0);
}

TEST(ExprParser, UserFunctionsAndNaNTest)
{
    TExpressionParser parser;
    // The last argument is the number of arguments the function takes. `never` below is assigned
    // nowhere and so holds the NaN that the function reports as 1.
    parser.DefineFunction("isnan", "1 when x is the unassigned value", ExprIsNaN, 1);
    parser.DefineStringFunction("strtoint", "text to integer", ExprStrings::StrToIntFunc);
    EXPECT_EQ(parser.Evaluate("isnan(never)"), 1);
    EXPECT_EQ(parser.Evaluate("isnan(1)"), 0);
    // The string function's result is a number and can be used in arithmetic: 42 + 1 = 43.
    EXPECT_EQ(parser.Evaluate("strtoint('42') + 1"), 43);
}

}  // namespace
