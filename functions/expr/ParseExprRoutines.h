// The evaluation routines of the standard words, shared by the parser's table.
#pragma once

#include "functions/expr/ParseClass.h"

#include <cstdint>

namespace ExprRoutines {

// The caller must point the Args entries a routine reads at live floats before the call; the
// result replaces whatever Res held.
void Add(TExpressionRec* rec);
void Sub(TExpressionRec* rec);
void Mul(TExpressionRec* rec);
void Div(TExpressionRec* rec);
// Throws EDivByZero when the divisor rounds to 0, as Mod does.
void IntDiv(TExpressionRec* rec);
void Mod(TExpressionRec* rec);
void Negate(TExpressionRec* rec);
void Plus(TExpressionRec* rec);
void Percent(TExpressionRec* rec);
void Factorial(TExpressionRec* rec);
void Increment(TExpressionRec* rec);
void Decrement(TExpressionRec* rec);
void Power(TExpressionRec* rec);
// Rounds the exponent to a whole number first, whereas Power accepts fractions: 4 and 0.5 give 1
// here and 2 there.
void IntPower(TExpressionRec* rec);
void Assign(TExpressionRec* rec);

void Greater(TExpressionRec* rec);
void GreaterEqual(TExpressionRec* rec);
// Exact, like Greater, while the other four comparisons allow a tiny tolerance.
void Less(TExpressionRec* rec);
void LessEqual(TExpressionRec* rec);
void NotEqual(TExpressionRec* rec);
void Equal(TExpressionRec* rec);
void Not(TExpressionRec* rec);
void Or(TExpressionRec* rec);
void And(TExpressionRec* rec);
void Xor(TExpressionRec* rec);
// Only selects: it reads the condition and copies one of the two other operands.
void If(TExpressionRec* rec);

void Random(TExpressionRec* rec);
// An operand that truncates to 0, such as 0.5, gives 0 without a draw.
void RandomInt(TExpressionRec* rec);
void RandG(TExpressionRec* rec);
void Exp(TExpressionRec* rec);
void Sqr(TExpressionRec* rec);
void Sqrt(TExpressionRec* rec);
void Abs(TExpressionRec* rec);
void Round(TExpressionRec* rec);
void Trunc(TExpressionRec* rec);
// Zero gives minus infinity and a negative operand NaN; nothing is thrown.
void Ln(TExpressionRec* rec);
void Log10(TExpressionRec* rec);
void LogN(TExpressionRec* rec);
void Max(TExpressionRec* rec);
void Min(TExpressionRec* rec);
// Angles are in radians here and in the inverse functions; DegToRad and RadToDeg convert.
void Sin(TExpressionRec* rec);
void Cos(TExpressionRec* rec);
void Tan(TExpressionRec* rec);
void ArcSin(TExpressionRec* rec);
void ArcCos(TExpressionRec* rec);
void ArcTan(TExpressionRec* rec);
// Takes y before x, so 1 and -1 give 3/4 pi.
void ArcTan2(TExpressionRec* rec);
void Sinh(TExpressionRec* rec);
void Cosh(TExpressionRec* rec);
void Tanh(TExpressionRec* rec);
void ArcSinh(TExpressionRec* rec);
void ArcCosh(TExpressionRec* rec);
void ArcTanh(TExpressionRec* rec);
void DegToRad(TExpressionRec* rec);
void RadToDeg(TExpressionRec* rec);

// Nearest 64-bit integer, halves to even; NaN and values outside the range give the smallest integer.
std::int64_t RoundToInt64(double value);
// Toward zero, with the same out-of-range rule.
std::int64_t TruncToInt64(double value);

}  // namespace ExprRoutines
