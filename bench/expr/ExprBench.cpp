// Evaluation speed of compiled expressions: ours (single precision, flat record list)
// beside muParser (double precision, bytecode) on the same texts. Compilation is not timed.
#include "functions/expr/ParseExpr.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

namespace {

// One calculation in the two syntaxes: ":=" and if() on our side, "=" and "?:" for muParser.
// Change both texts together, or the times no longer compare.
struct TBenchExpr {
    const char* ours;
    const char* muparser;
};

// The benchmark argument is the index into this table. The DenseRange calls below must cover it,
// and both loops treat index 1 specially.
const TBenchExpr kExprs[] = {
    {"y := x*2", "y = x*2"},
    {"x := a*sin(t*0.01)+b", "x = a*sin(t*0.01)+b"},
    {"y := 1+2*x+3*x^2+4*x^3+5*x^4+6*x^5+7*x^6+8*x^7+9*x^8+10*x^9",
     "y = 1+2*x+3*x^2+4*x^3+5*x^4+6*x^5+7*x^6+8*x^7+9*x^8+10*x^9"},
    {"y := if(x > 0.5, x*2, x/2)", "y = x > 0.5 ? x*2 : x/2"},
};

void BM_Ours(benchmark::State& state)
{
    float x = 0.25f, y = 0, t = 0, a = 2, b = 3;
    TExpressionParser parser;
    // The separators are set before the text is added: '.' is needed for 0.01 and ',' for the
    // arguments of if().
    parser.SetDecimSeparator('.');
    parser.SetArgSeparator(',');
    parser.DefineVariable("x", &x);
    parser.DefineVariable("y", &y);
    parser.DefineVariable("t", &t);
    parser.DefineVariable("a", &a);
    parser.DefineVariable("b", &b);
    parser.AddExpression(kExprs[state.range(0)].ours);
    for (auto _ : state) {
        t += 1;
        benchmark::DoNotOptimize(parser.EvaluateAll());
        // Expression 1 assigns to x, so x is put back. BM_MuParser has the same branch, which
        // keeps the loop overhead alike.
        if (state.range(0) == 1)
            x = 0.25f;
    }
    benchmark::DoNotOptimize(y);
    state.SetLabel(kExprs[state.range(0)].ours);
}

void BM_MuParser(benchmark::State& state)
{
    double x = 0.25, y = 0, t = 0, a = 2, b = 3;
    mu::Parser parser;
    parser.DefineVar("x", &x);
    parser.DefineVar("y", &y);
    parser.DefineVar("t", &t);
    parser.DefineVar("a", &a);
    parser.DefineVar("b", &b);
    parser.SetExpr(kExprs[state.range(0)].muparser);
    // muParser builds its bytecode at the first Eval, so one call here keeps that out of the
    // timing.
    parser.Eval();
    for (auto _ : state) {
        t += 1;
        benchmark::DoNotOptimize(parser.Eval());
        if (state.range(0) == 1)
            x = 0.25;
    }
    benchmark::DoNotOptimize(y);
    state.SetLabel(kExprs[state.range(0)].muparser);
}

BENCHMARK(BM_Ours)->DenseRange(0, 3);
BENCHMARK(BM_MuParser)->DenseRange(0, 3);

}  // namespace
