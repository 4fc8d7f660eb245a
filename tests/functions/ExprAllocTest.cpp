// Evaluation allocates nothing, counted by the test programs' counting operator new.
#include "functions/expr/ParseExpr.h"

#include <gtest/gtest.h>

#include "tests/support/AllocationCounter.h"

namespace {

TEST(ExprAlloc, EvaluationAllocatesNothing)
{
    TExpressionParser parser;
    parser.SetDecimSeparator('.');
    parser.SetArgSeparator(',');
    float x = 1, y = 0, t = 0, a = 2, b = 3;
    parser.DefineVariable("x", &x);
    parser.DefineVariable("y", &y);
    parser.DefineVariable("t", &t);
    parser.DefineVariable("a", &a);
    parser.DefineVariable("b", &b);
    std::string who = "bob";
    parser.AddReplaceExprWord(std::make_unique<TStringVariable>("who", &who));
    parser.AddMultiLineExpression("y := x*2\n"
                                  "x := a*sin(t*0.01)+b\n"
                                  "y := if(x > 2, y ^ 2, -y) + max(x, t) div 1 + random + round(t)\n"
                                  "t++\n"
                                  "g := g + 1");

    // The first run may set up process-wide state (the random source).
    parser.EvaluateAll();
    long before = g_testAllocations;
    for (int i = 0; i < 1000; ++i)
        parser.EvaluateAll();
    parser.GetResults(0);
    parser.EvaluateCurrent();
    EXPECT_EQ(g_testAllocations - before, 0);
}

}  // namespace
