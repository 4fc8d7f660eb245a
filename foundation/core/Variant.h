// TVariant: the dynamically typed value that crosses property, parameter and XML
// interfaces. The kind codes are fixed numbers because binary XML files store them;
// conversions between kinds are loose (a text converts to a number when it reads as
// one), and numbers convert to and from text independently of the locale.
#pragma once

#include "foundation/core/Interface.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// Kind codes of a TVariant, with fixed numbers.
enum TVarType : std::uint16_t {
    varEmpty = 0,
    varNull = 1,
    varInt16 = 2,
    varInt32 = 3,
    varSingle = 4,
    varDouble = 5,
    varCurrency = 6,       // int64 scaled by 10000
    varDate = 7,           // days since 30 Dec 1899, fraction = time of day
    varWideString = 8,     // UTF-16 text
    varBoolean = 11,
    varInterface = 13,     // interface reference
    varInt8 = 16,
    varByte = 17,
    varUInt16 = 18,
    varUInt32 = 19,
    varInt64 = 20,
    varString = 256,       // 8-bit string holding UTF-8
    varArray = 0x2000,
    varByteArray = varArray | varByte,  // 8209
};

class TVariant {
public:
    TVariant() = default;  // empty
    static TVariant Null();

    TVariant(bool v);
    TVariant(std::int8_t v);
    TVariant(std::uint8_t v);
    TVariant(std::int16_t v);
    TVariant(std::uint16_t v);
    TVariant(std::int32_t v);
    TVariant(std::uint32_t v);
    TVariant(std::int64_t v);
    TVariant(float v);
    TVariant(double v);
    TVariant(const char* v);
    TVariant(std::string v);
    TVariant(std::u16string v);
    TVariant(std::vector<std::uint8_t> v);
    TVariant(IInterfacePtr v);

    static TVariant FromCurrency(std::int64_t scaled);  // value × 10000
    static TVariant FromDate(double days);

    TVarType Type() const { return m_type; }
    bool IsEmpty() const { return m_type == varEmpty; }
    bool IsNull() const { return m_type == varNull; }
    // Empty or null: "yields no value".
    bool IsUnassigned() const { return m_type == varEmpty || m_type == varNull; }
    bool IsNumeric() const;   // any integer, float, currency or Boolean
    bool IsString() const { return m_type == varString || m_type == varWideString; }

    // Conversions; each throws EConvertError when the value cannot convert.
    // Empty converts to 0, "" and False; null converts to nothing.
    bool AsBoolean() const;
    std::int32_t AsInteger() const;
    std::int64_t AsInt64() const;
    double AsDouble() const;
    float AsSingle() const;
    std::int64_t AsCurrency() const;  // scaled by 10000
    double AsDate() const;
    std::string AsString() const;     // UTF-8
    std::u16string AsWideString() const;
    IInterfacePtr AsInterface() const;
    const std::vector<std::uint8_t>& AsBytes() const;  // throws unless a byte array

    // The value converted to another type code; throws EConvertError.
    TVariant ChangeType(TVarType type) const;

    // Same type and same value (strings compare exactly).
    bool operator==(const TVariant& other) const;

private:
    union TNumber {
        bool b;
        std::int64_t i;  // every integer kind and currency
        double d;        // single (held widened), double, date
    };

    const TNumber& Num() const { return *std::get_if<TNumber>(&m_data); }
    TNumber& Num() { return *std::get_if<TNumber>(&m_data); }
    const std::string& Str() const { return *std::get_if<std::string>(&m_data); }
    const std::u16string& Wide() const { return *std::get_if<std::u16string>(&m_data); }
    const std::vector<std::uint8_t>& Bytes() const { return *std::get_if<std::vector<std::uint8_t>>(&m_data); }
    const IInterfacePtr& Intf() const { return *std::get_if<IInterfacePtr>(&m_data); }

    // One storage for every kind keeps values small: documents hold many of them.
    TVarType m_type = varEmpty;
    std::variant<TNumber, std::string, std::u16string, std::vector<std::uint8_t>, IInterfacePtr> m_data{TNumber{}};
};

// Text of a value; null and empty give "" (never throws for those).
std::string VarToStr(const TVariant& v);

// The value as a double where text may use "," as the decimal separator (as decimal attributes
// do); independent of the locale. Throws EConvertError like AsDouble.
double VarToFloat(const TVariant& v);

// The interface held by the value as I: empty for other kinds, for no reference and for an
// object without I. Never throws.
template <class I>
std::shared_ptr<I> VarSupports(const TVariant& v)
{
    if (v.Type() != varInterface)
        return nullptr;
    return Supports<I>(v.AsInterface());
}
