/*
 * Carries out the operations of an evaluation list, one record per call: a routine reads its
 * operands through the record's Args pointers and leaves the result in Res. Small helpers widen
 * operands to double and narrow results back, and two conversions to 64-bit integers feed the
 * integer, bitwise and truth-value operations. The routines keep no state between calls, but the
 * random ones draw from the generator of Random.h, and Increment, Decrement and Assign also write
 * through their first operand. Integer division by zero and operands outside a checked domain
 * throw, while plain float arithmetic yields infinity or NaN.
 */
#include "functions/expr/ParseExprRoutines.h"

#include "foundation/core/Random.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

// Operands are 32-bit; each routine computes in double and stores a 32-bit result.
// +, -, *, / and sqrt are written in float directly: double rounding then narrowing gives the same bits.

namespace ExprRoutines {

namespace {

// Matters only for operands very close to zero: 1e-31 equals 0, but neighbouring floats near 1 lie
// about 1e-7 apart and stay distinct.
constexpr double CMP_Tolerance = 1e-30;
constexpr std::int64_t INT_Indefinite = std::numeric_limits<std::int64_t>::min();

inline double A(const TExpressionRec* rec, int i) { return *rec->Args[i]; }
inline void Set(TExpressionRec* rec, double value) { rec->Res = static_cast<float>(value); }
inline void SetBool(TExpressionRec* rec, bool value) { rec->Res = value ? 1.0f : 0.0f; }

// Being noreturn lets PowerOf end in this call without a return value.
[[noreturn]] void InvalidArgument()
{
    throw EInvalidArgument("Invalid argument");
}

// Squares and multiplies along the exponent's bits: for 5 (binary 101) the result takes base,
// skips base^2 and takes base^4. A negative exponent gives the reciprocal, so 2 to the -3 is 1/8.
double IntPowerOf(double base, std::int32_t exponent)
{
    if (exponent == 0)
        return 1;
    // Negating as unsigned keeps the smallest 32-bit exponent from overflowing; it becomes
    // 2147483648.
    std::uint32_t n = exponent < 0 ? 0u - static_cast<std::uint32_t>(exponent) : static_cast<std::uint32_t>(exponent);
    double result = 1;
    double factor = base;
    while (n > 0) {
        if (n & 1u)
            result *= factor;
        n >>= 1;
        if (n > 0)
            factor *= factor;
    }
    return exponent < 0 ? 1.0 / result : result;
}

// The order of the tests matters: exponent 0 gives 1 for any base, even NaN, and whole exponents
// are handled before the logarithm, which cannot take a negative base. So (-2)^3 is -8, while
// (-2)^0.5 throws.
double PowerOf(double base, double exponent)
{
    if (exponent == 0)
        return 1;
    // Without this, 0^0.5 would fall through to the exception.
    if (base == 0 && exponent > 0)
        return 0;
    // The limit keeps the cast to 32 bits in range.
    if (exponent == std::trunc(exponent) && std::fabs(exponent) <= 2147483647.0)
        return IntPowerOf(base, static_cast<std::int32_t>(exponent));
    if (base > 0)
        return std::exp(exponent * std::log(base));
    if (std::isnan(base))
        return base;
    InvalidArgument();
}

// Truth is the low byte of the rounded value: 0.4 and 256 are false, 257 and -1 are true. NaN
// becomes the smallest integer, whose low byte is 0, so it is false.
bool LowByteSet(double value)
{
    return (RoundToInt64(value) & 0xFF) != 0;
}

}  // namespace

std::int64_t RoundToInt64(double value)
{
    // Written as a negation so that NaN fails it too. The upper bound is exclusive because 2^63
    // itself does not fit.
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
        return INT_Indefinite;
    return static_cast<std::int64_t>(std::nearbyint(value));
}

std::int64_t TruncToInt64(double value)
{
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
        return INT_Indefinite;
    return static_cast<std::int64_t>(value);
}

void Add(TExpressionRec* rec) { rec->Res = *rec->Args[0] + *rec->Args[1]; }
void Sub(TExpressionRec* rec) { rec->Res = *rec->Args[0] - *rec->Args[1]; }
void Mul(TExpressionRec* rec) { rec->Res = *rec->Args[0] * *rec->Args[1]; }
// Has no zero test, unlike IntDiv: 1/0 gives infinity and 0/0 gives NaN.
void Div(TExpressionRec* rec) { rec->Res = *rec->Args[0] / *rec->Args[1]; }

// Rounds both operands before dividing, then drops the fraction: 7.6 and 2 give 8/2 = 4, -7 and 2
// give -3. A divisor such as 0.3 rounds to 0 and throws.
void IntDiv(TExpressionRec* rec)
{
    std::int64_t a = RoundToInt64(A(rec, 0));
    std::int64_t b = RoundToInt64(A(rec, 1));
    if (b == 0)
        throw EDivByZero("Division by zero");
    // The one quotient outside the range: give its true value instead of trapping.
    if (a == INT_Indefinite && b == -1)
        Set(rec, 9223372036854775808.0);
    else
        Set(rec, static_cast<double>(a / b));
}

void Mod(TExpressionRec* rec)
{
    std::int64_t a = RoundToInt64(A(rec, 0));
    std::int64_t b = RoundToInt64(A(rec, 1));
    if (b == 0)
        throw EDivByZero("Division by zero");
    // The remainder takes the dividend's sign, so -7 and 3 give -1. Divisor -1 is answered
    // directly because the smallest integer % -1 overflows.
    Set(rec, b == -1 ? 0.0 : static_cast<double>(a % b));
}

void Negate(TExpressionRec* rec) { rec->Res = -*rec->Args[0]; }
// Adding 0 turns -0 into +0 and leaves other values as they are.
void Plus(TExpressionRec* rec) { rec->Res = 0.0f + *rec->Args[0]; }
void Percent(TExpressionRec* rec) { Set(rec, A(rec, 0) * 0.01); }

void Factorial(TExpressionRec* rec)
{
    std::int64_t n = RoundToInt64(A(rec, 0));
    // 34! is about 2.95e38 and still fits a float; 35! does not. Stopping here also bounds the
    // loop.
    if (n >= 35) {
        rec->Res = std::numeric_limits<float>::infinity();
        return;
    }
    double product = 1;
    for (std::int64_t i = 2; i <= n; ++i)
        product *= static_cast<double>(i);
    Set(rec, product);
}

// Stores the new value back through the operand's pointer, so the operand must be writable; the
// result is the value after the step.
void Increment(TExpressionRec* rec)
{
    Set(rec, A(rec, 0) + 1);
    *rec->Args[0] = rec->Res;
}

void Decrement(TExpressionRec* rec)
{
    Set(rec, A(rec, 0) - 1);
    *rec->Args[0] = rec->Res;
}

void Power(TExpressionRec* rec) { Set(rec, PowerOf(A(rec, 0), A(rec, 1))); }

void IntPower(TExpressionRec* rec)
{
    // The exponent is taken as a 32-bit integer: wider values keep their low bits.
    auto k = static_cast<std::int32_t>(RoundToInt64(A(rec, 1)));
    Set(rec, IntPowerOf(A(rec, 0), k));
}

void Assign(TExpressionRec* rec)
{
    // Read once before the write, so target and result receive the same value.
    float value = *rec->Args[1];
    *rec->Args[0] = value;
    rec->Res = value;
}

// An unordered comparison (a NaN operand) counts as "less".
void Greater(TExpressionRec* rec) { SetBool(rec, *rec->Args[0] > *rec->Args[1]); }
// The tolerance widens equality: 0 >= 1e-31 gives 1. With a NaN operand the inner test fails, so
// the result is also 1.
void GreaterEqual(TExpressionRec* rec) { SetBool(rec, !(A(rec, 1) > A(rec, 0) + CMP_Tolerance)); }
void Less(TExpressionRec* rec) { SetBool(rec, !(*rec->Args[0] >= *rec->Args[1])); }
void LessEqual(TExpressionRec* rec) { SetBool(rec, !(A(rec, 0) > A(rec, 1) + CMP_Tolerance)); }
void NotEqual(TExpressionRec* rec) { SetBool(rec, !(std::fabs(A(rec, 0) - A(rec, 1)) <= CMP_Tolerance)); }
void Equal(TExpressionRec* rec) { SetBool(rec, std::fabs(A(rec, 0) - A(rec, 1)) < CMP_Tolerance); }

void Not(TExpressionRec* rec) { SetBool(rec, !LowByteSet(A(rec, 0))); }
// Bitwise on the rounded operands, as are And and Xor: 6 and 3 give 7, 2 and 5. On 0 and 1 this
// matches the logical operation.
void Or(TExpressionRec* rec) { Set(rec, static_cast<double>(RoundToInt64(A(rec, 0)) | RoundToInt64(A(rec, 1)))); }
void And(TExpressionRec* rec) { Set(rec, static_cast<double>(RoundToInt64(A(rec, 0)) & RoundToInt64(A(rec, 1)))); }
void Xor(TExpressionRec* rec) { Set(rec, static_cast<double>(RoundToInt64(A(rec, 0)) ^ RoundToInt64(A(rec, 1)))); }
void If(TExpressionRec* rec)
{
    // A comparison gives exactly 0 or 1: no rounding needed for those.
    const float condition = *rec->Args[0];
    // Other values go by their low byte, so 256 and NaN pick the third operand.
    const bool chosen = condition == 1.0f || (condition != 0.0f && LowByteSet(condition));
    rec->Res = chosen ? *rec->Args[1] : *rec->Args[2];
}

void Random(TExpressionRec* rec)
{
    // Narrowing may round a draw just below 1 up to 1: the result stays in [0, 1).
    rec->Res = std::min(static_cast<float>(RandomFloat()), std::nextafter(1.0f, 0.0f));
}

void RandomInt(TExpressionRec* rec)
{
    std::int64_t n = TruncToInt64(A(rec, 0));
    if (n == 0) {
        rec->Res = 0;
        return;
    }
    // The sign is dropped, in unsigned arithmetic so that the smallest integer has a magnitude
    // too.
    std::uint64_t range = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    // The :: is needed because the routine Random above hides the global function.
    if (range <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        Set(rec, ::Random(static_cast<std::int32_t>(range)));
    else
        Set(rec, std::floor(RandomFloat() * static_cast<double>(range)));
}

// Polar method for a normal draw with mean Args[0] and standard deviation Args[1]. Points on or
// outside the unit circle are redrawn, since beyond it log(s) is positive and the square root
// would give NaN.
void RandG(TExpressionRec* rec)
{
    double u, v, s;
    do {
        u = 2 * RandomFloat() - 1;
        v = 2 * RandomFloat() - 1;
        s = u * u + v * v;
    } while (s >= 1);
    Set(rec, A(rec, 0) + A(rec, 1) * u * std::sqrt(-2 * std::log(s) / s));
}

void Exp(TExpressionRec* rec) { Set(rec, std::exp(A(rec, 0))); }
void Sqr(TExpressionRec* rec) { Set(rec, A(rec, 0) * A(rec, 0)); }
void Sqrt(TExpressionRec* rec) { rec->Res = std::sqrt(*rec->Args[0]); }
void Abs(TExpressionRec* rec) { rec->Res = std::fabs(*rec->Args[0]); }
void Round(TExpressionRec* rec) { Set(rec, static_cast<double>(RoundToInt64(A(rec, 0)))); }
void Trunc(TExpressionRec* rec) { Set(rec, static_cast<double>(TruncToInt64(A(rec, 0)))); }
void Ln(TExpressionRec* rec) { Set(rec, std::log(A(rec, 0))); }
void Log10(TExpressionRec* rec) { Set(rec, std::log10(A(rec, 0))); }

// The base comes first: 2 and 8 give 3. The negated test rejects a NaN base along with negative
// ones.
void LogN(TExpressionRec* rec)
{
    double base = A(rec, 0);
    if (!(base >= 0))
        InvalidArgument();
    Set(rec, std::log(A(rec, 1)) / std::log(base));
}

// If either operand is NaN, Max returns the second and Min the first.
void Max(TExpressionRec* rec) { rec->Res = !(A(rec, 0) >= A(rec, 1)) ? *rec->Args[1] : *rec->Args[0]; }
void Min(TExpressionRec* rec) { rec->Res = A(rec, 0) > A(rec, 1) ? *rec->Args[1] : *rec->Args[0]; }
void Sin(TExpressionRec* rec) { Set(rec, std::sin(A(rec, 0))); }
void Cos(TExpressionRec* rec) { Set(rec, std::cos(A(rec, 0))); }
void Tan(TExpressionRec* rec) { Set(rec, std::tan(A(rec, 0))); }

void ArcSin(TExpressionRec* rec)
{
    // The negated form makes NaN throw as well; ArcCos, ArcCosh and ArcTanh test the same way.
    if (!(std::fabs(A(rec, 0)) <= 1))
        InvalidArgument();
    Set(rec, std::asin(A(rec, 0)));
}

void ArcCos(TExpressionRec* rec)
{
    if (!(std::fabs(A(rec, 0)) <= 1))
        InvalidArgument();
    Set(rec, std::acos(A(rec, 0)));
}

void ArcTan(TExpressionRec* rec) { Set(rec, std::atan(A(rec, 0))); }
void ArcTan2(TExpressionRec* rec) { Set(rec, std::atan2(A(rec, 0), A(rec, 1))); }
void Sinh(TExpressionRec* rec) { Set(rec, std::sinh(A(rec, 0))); }
void Cosh(TExpressionRec* rec) { Set(rec, std::cosh(A(rec, 0))); }
void Tanh(TExpressionRec* rec) { Set(rec, std::tanh(A(rec, 0))); }
void ArcSinh(TExpressionRec* rec) { Set(rec, std::asinh(A(rec, 0))); }

void ArcCosh(TExpressionRec* rec)
{
    if (!(A(rec, 0) >= 1))
        InvalidArgument();
    Set(rec, std::acosh(A(rec, 0)));
}

void ArcTanh(TExpressionRec* rec)
{
    double a = A(rec, 0);
    if (!(std::fabs(a) <= 1))
        InvalidArgument();
    // The limits at the ends of the domain are set directly, without calling atanh at its poles.
    if (a == 1 || a == -1)
        rec->Res = a > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    else
        Set(rec, std::atanh(a));
}

void DegToRad(TExpressionRec* rec) { Set(rec, A(rec, 0) * std::numbers::pi / 180); }
void RadToDeg(TExpressionRec* rec) { Set(rec, A(rec, 0) * 180 / std::numbers::pi); }

}  // namespace ExprRoutines

void ExprIsNaN(TExpressionRec* rec)
{
    // Compares bits, so a NaN with another pattern, such as 7FC00000, gives 0; a test like x != x
    // would accept them all.
    rec->Res = std::bit_cast<std::uint32_t>(*rec->Args[0]) == 0xFFC00000u ? 1.0f : 0.0f;
}
