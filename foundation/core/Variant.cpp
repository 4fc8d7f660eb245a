/*
 * Implements TVariant, whose type code says which alternative of the storage, and which member of
 * the number union, is valid. Constructors and factories set the two together, and every
 * conversion switches on the code before it reads. Numeric conversions mostly funnel through
 * AsDouble or AsInt64, and ChangeType builds its result from the As methods. A conversion that has
 * no meaning ends in CastError, which throws EConvertError.
 */
#include "foundation/core/Variant.h"

#include "foundation/core/CivilDate.h"
#include "foundation/core/Error.h"
#include "foundation/core/Rounding.h"
#include "foundation/text/Strings.h"
#include "foundation/text/Utf8.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The message gives the numeric kind codes, so text that is no number fails as type (256) into
// type (5). Being noreturn, it lets the conversions end without a return value.
[[noreturn]] void CastError(TVarType from, TVarType to)
{
    throw EConvertError("Could not convert variant of type (" + std::to_string(from) + ") into type (" +
                        std::to_string(to) + ")");
}

// Unlike RoundHalfEven, which saturates, this refuses NaN and values outside the 64-bit range, so
// a conversion fails instead of yielding a wrong number.
std::int64_t CheckedRound(double d, TVarType from, TVarType to)
{
    if (std::isnan(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
        CastError(from, to);
    return RoundHalfEven(d);
}

std::string CurrencyToStr(std::int64_t scaled)
{
    bool negative = scaled < 0;
    // Negating as unsigned keeps the smallest int64 valid, whose magnitude has no signed
    // counterpart.
    std::uint64_t mag = negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    std::string out = IntToStr(static_cast<std::int64_t>(mag / 10000));
    // The sign is added separately because the whole part may be 0: -5000 becomes "-0.5".
    if (negative)
        out.insert(out.begin(), '-');
    std::uint64_t frac = mag % 10000;
    if (frac != 0) {
        // Adding 10000 keeps leading zeros: 50 becomes "10050", then "0050", and after trimming
        // "0.005". The trimming stops in time because a nonzero fraction has a nonzero digit.
        std::string f = IntToStr(static_cast<std::int64_t>(frac + 10000)).substr(1);  // four digits
        while (f.back() == '0')
            f.pop_back();
        out += '.' + f;
    }
    return out;
}

std::string DateToStr(double days)
{
    // ISO-like text: "yyyy-mm-dd hh:nn:ss", the time part left out at midnight.
    // Damaged data can hold any double: keep to 0001-01-01 .. 9999-12-31 23:59:59, NaN as 0.
    days = std::isnan(days) ? 0.0 : std::clamp(days, -693593.0, 2958465.0 + 86399.0 / 86400.0);
    // Floor keeps the time of day positive before day 0: -0.25 gives day -1 and 64800 seconds,
    // which is 18:00:00.
    double whole = std::floor(days);
    auto secs = static_cast<std::int64_t>(std::llround((days - whole) * 86400.0));
    // Rounding to whole seconds can reach a full day: 0.999999 gives 86400, which becomes midnight
    // of the next day. The upper clamp stops at 23:59:59, so this cannot pass year 9999.
    if (secs >= 86400) {
        whole += 1;
        secs -= 86400;
    }
    int y, m, d;
    CivilFromDays(static_cast<std::int64_t>(whole), y, m, d);
    char buf[96];
    if (secs == 0)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, static_cast<int>(secs / 3600),
                      static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60));
    return buf;
}

} // namespace

TVariant TVariant::Null()
{
    TVariant v;
    v.m_type = varNull;
    return v;
}

// The storage starts as a TNumber, so numeric constructors need only fill a union member. It must
// be the member the conversions read for that kind: b for Boolean, i for integers and currency, d
// for floats and dates.
TVariant::TVariant(bool v) : m_type(varBoolean) { Num().b = v; }
TVariant::TVariant(std::int8_t v) : m_type(varInt8) { Num().i = v; }
TVariant::TVariant(std::uint8_t v) : m_type(varByte) { Num().i = v; }
TVariant::TVariant(std::int16_t v) : m_type(varInt16) { Num().i = v; }
TVariant::TVariant(std::uint16_t v) : m_type(varUInt16) { Num().i = v; }
TVariant::TVariant(std::int32_t v) : m_type(varInt32) { Num().i = v; }
TVariant::TVariant(std::uint32_t v) : m_type(varUInt32) { Num().i = v; }
TVariant::TVariant(std::int64_t v) : m_type(varInt64) { Num().i = v; }
TVariant::TVariant(float v) : m_type(varSingle) { Num().d = v; }
TVariant::TVariant(double v) : m_type(varDouble) { Num().d = v; }
// Without this overload a string literal would convert to bool. A null pointer gives an empty
// text.
TVariant::TVariant(const char* v) : m_type(varString), m_data(std::in_place_type<std::string>, v ? v : "") {}
TVariant::TVariant(std::string v) : m_type(varString), m_data(std::in_place_type<std::string>, std::move(v)) {}
TVariant::TVariant(std::u16string v) : m_type(varWideString), m_data(std::in_place_type<std::u16string>, std::move(v)) {}
TVariant::TVariant(std::vector<std::uint8_t> v)
    : m_type(varByteArray), m_data(std::in_place_type<std::vector<std::uint8_t>>, std::move(v))
{
}
TVariant::TVariant(IInterfacePtr v) : m_type(varInterface), m_data(std::in_place_type<IInterfacePtr>, std::move(v)) {}

TVariant TVariant::FromCurrency(std::int64_t scaled)
{
    TVariant v;
    v.m_type = varCurrency;
    v.Num().i = scaled;
    return v;
}

TVariant TVariant::FromDate(double days)
{
    TVariant v;
    v.m_type = varDate;
    v.Num().d = days;
    return v;
}

// A date is not numeric here, although it is stored as a double and AsDouble accepts it.
bool TVariant::IsNumeric() const
{
    switch (m_type) {
    case varInt16: case varInt32: case varSingle: case varDouble: case varCurrency:
    case varBoolean: case varInt8: case varByte: case varUInt16: case varUInt32: case varInt64:
        return true;
    default:
        return false;
    }
}

double TVariant::AsDouble() const
{
    switch (m_type) {
    case varEmpty: return 0;
    // True counts as -1 in numeric conversions, here and in AsInt64.
    case varBoolean: return Num().b ? -1 : 0;
    case varInt16: case varInt32: case varInt8: case varByte: case varUInt16:
    case varUInt32: case varInt64:
        return static_cast<double>(Num().i);
    case varSingle: case varDouble: case varDate: return Num().d;
    case varCurrency: return static_cast<double>(Num().i) / 10000.0;
    case varString: {
        double d;
        if (TryStrToFloat(Str(), d))
            return d;
        break;
    }
    case varWideString: {
        double d;
        if (TryStrToFloat(UTF8Encode(Wide()), d))
            return d;
        break;
    }
    default: break;
    }
    CastError(m_type, varDouble);
}

float TVariant::AsSingle() const
{
    double d = AsDouble();
    // A finite value beyond the float range, such as 1e39, is refused; infinities and NaN pass
    // through.
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
        CastError(m_type, varSingle);
    return static_cast<float>(d);
}

std::int64_t TVariant::AsInt64() const
{
    switch (m_type) {
    case varEmpty: return 0;
    case varBoolean: return Num().b ? -1 : 0;
    case varInt16: case varInt32: case varInt8: case varByte: case varUInt16:
    case varUInt32: case varInt64:
        return Num().i;
    case varSingle: case varDouble: case varDate: return CheckedRound(Num().d, m_type, varInt64);
    case varCurrency: return CheckedRound(static_cast<double>(Num().i) / 10000.0, m_type, varInt64);
    case varString: case varWideString: {
        std::string text = m_type == varString ? Str() : UTF8Encode(Wide());
        // Whole numbers are tried first because a double cannot hold every integer above 2^53.
        // Other numeric text is rounded, so "2.5" gives 2.
        std::int64_t v;
        if (TryStrToInt64(Trim(text), v))
            return v;
        double d;
        if (TryStrToFloat(text, d))
            return CheckedRound(d, m_type, varInt64);
        break;
    }
    default: break;
    }
    CastError(m_type, varInt64);
}

std::int32_t TVariant::AsInteger() const
{
    if (m_type == varString || m_type == varWideString) {
        std::string text = m_type == varString ? Str() : UTF8Encode(Wide());
        std::int32_t v;
        if (TryStrToInt(Trim(text), v))
            return v;
    }
    std::int64_t v = AsInt64();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
        // Only these two kinds wrap: a varUInt32 of 4294967295 gives -1, while a double of 3e9
        // throws.
        if (m_type == varUInt32 || m_type == varInt64)
            // The low 32 bits: a large unsigned value keeps its bit pattern rather than failing.
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
        CastError(m_type, varInt32);
    }
    return static_cast<std::int32_t>(v);
}

std::int64_t TVariant::AsCurrency() const
{
    // Returned as stored, since a trip through double could lose digits of a large amount. Other
    // kinds are scaled and rounded: 1.5 gives 15000.
    if (m_type == varCurrency)
        return Num().i;
    double d = AsDouble();
    return CheckedRound(d * 10000.0, m_type, varCurrency);
}

double TVariant::AsDate() const
{
    // The number is taken as a count of days, so text must read as a number.
    return AsDouble();
}

bool TVariant::AsBoolean() const
{
    switch (m_type) {
    case varEmpty: return false;
    case varBoolean: return Num().b;
    case varString: case varWideString: {
        std::string text = Trim(m_type == varString ? Str() : UTF8Encode(Wide()));
        if (SameText(text, "True"))
            return true;
        if (SameText(text, "False"))
            return false;
        double d;
        if (TryStrToFloat(text, d))
            return d != 0;
        break;
    }
    // Listed so that the error names Boolean as the target; through the default case AsDouble
    // would name double.
    case varNull: case varInterface: case varByteArray: break;
    default: return AsDouble() != 0;
    }
    CastError(m_type, varBoolean);
}

std::string TVariant::AsString() const
{
    switch (m_type) {
    case varEmpty: return "";
    case varBoolean: return Num().b ? "True" : "False";
    case varInt16: case varInt32: case varInt8: case varByte: case varUInt16:
    case varUInt32: case varInt64:
        return IntToStr(Num().i);
    // A single is held widened to double; seven digits keep the widening error of a value such as
    // 0.1 out of the text.
    case varSingle: return FloatToStrPrec(Num().d, 7);
    case varDouble: return FloatToStr(Num().d);
    case varCurrency: return CurrencyToStr(Num().i);
    case varDate: return DateToStr(Num().d);
    case varString: return Str();
    case varWideString: return UTF8Encode(Wide());
    default: break;
    }
    CastError(m_type, varString);
}

std::u16string TVariant::AsWideString() const
{
    if (m_type == varWideString)
        return Wide();
    return UTF8Decode(AsString());
}

IInterfacePtr TVariant::AsInterface() const
{
    if (m_type == varInterface)
        return Intf();
    if (m_type == varEmpty)
        return nullptr;
    CastError(m_type, varInterface);
}

// The reference points into this variant, so it must not be used after the variant is changed or
// destroyed.
const std::vector<std::uint8_t>& TVariant::AsBytes() const
{
    if (m_type != varByteArray)
        CastError(m_type, varByteArray);
    return Bytes();
}

TVariant TVariant::ChangeType(TVarType type) const
{
    // Also the only way a byte array converts to its own kind, as the switch has no case for it.
    if (type == m_type)
        return *this;
    switch (type) {
    case varEmpty: return TVariant();
    case varNull: return Null();
    case varBoolean: return TVariant(AsBoolean());
    case varInt8: {
        auto v = AsInteger();
        // The narrow integer kinds keep the low bits without a range check: 200 becomes -56 here,
        // and 300 becomes 44 as varByte.
        return TVariant(static_cast<std::int8_t>(v));
    }
    case varByte: return TVariant(static_cast<std::uint8_t>(AsInteger()));
    case varInt16: return TVariant(static_cast<std::int16_t>(AsInteger()));
    case varUInt16: return TVariant(static_cast<std::uint16_t>(AsInteger()));
    case varInt32: return TVariant(AsInteger());
    // Goes through AsInt64 so that values above the int32 range survive; -1 becomes 4294967295.
    case varUInt32: return TVariant(static_cast<std::uint32_t>(AsInt64()));
    case varInt64: return TVariant(AsInt64());
    case varSingle: return TVariant(AsSingle());
    case varDouble: return TVariant(AsDouble());
    case varCurrency: return FromCurrency(AsCurrency());
    case varDate: return FromDate(AsDate());
    case varString: return TVariant(AsString());
    case varWideString: return TVariant(AsWideString());
    case varInterface: return TVariant(AsInterface());
    default: break;
    }
    CastError(m_type, type);
}

bool TVariant::operator==(const TVariant& other) const
{
    // No conversion takes place, so an int32 1 and an int64 1 differ.
    if (m_type != other.m_type)
        return false;
    switch (m_type) {
    case varEmpty: case varNull: return true;
    case varBoolean: return Num().b == other.Num().b;
    // A NaN is unequal even to itself.
    case varSingle: case varDouble: case varDate: return Num().d == other.Num().d;
    case varString: return Str() == other.Str();
    case varWideString: return Wide() == other.Wide();
    case varByteArray: return Bytes() == other.Bytes();
    // Compares references: two objects with the same content are different.
    case varInterface: return Intf() == other.Intf();
    default: return Num().i == other.Num().i;
    }
}

std::string VarToStr(const TVariant& v)
{
    return v.IsUnassigned() ? std::string() : v.AsString();
}

double VarToFloat(const TVariant& v)
{
    if (v.IsString()) {
        std::string text = v.AsString();
        // Every comma is replaced, so "1,5" reads as 1.5; a comma is not treated as a thousands
        // separator.
        std::replace(text.begin(), text.end(), ',', '.');
        return TVariant(std::move(text)).AsDouble();
    }
    return v.AsDouble();
}
