// The words of the expression language: every token of a compiled expression is
// one of these. Also the evaluation record, the word table and the token list.
// Values are 32-bit floats; text only takes part in string comparisons and functions.
#pragma once

#include "foundation/core/Error.h"
#include "functions/expr/OObjects.h"

#include <array>
#include <string>
#include <string_view>

// Errors of the language and its compiler.
class EParserException : public Exception {
public:
    using Exception::Exception;
};
// An argument outside a function's domain ("arcsin", "logN", a real power of a negative base).
class EMathError : public Exception {
public:
    using Exception::Exception;
};
class EInvalidArgument : public EMathError {
public:
    using EMathError::EMathError;
};
// "div" or "mod" by a divisor that rounds to zero.
class EDivByZero : public Exception {
public:
    using Exception::Exception;
};
// An index outside a token or expression list (an empty operand, a bad expression index).
class EExprListError : public Exception {
public:
    using Exception::Exception;
};

// The kind of value a word yields; in the parser's namespace, apart from the Variant's kinds.
namespace ParseClass {
enum TVarType { vtFloatType = 0, vtBoolean = 1, vtString = 2, vtLeftBracket = 3, vtRightBracket = 4, vtComma = 5 };
}  // namespace ParseClass

class TExprWord;
struct TExpressionRec;
using PExpressionRec = TExpressionRec*;
// Reads the record's argument references and writes its result.
using TExprFunc = void (*)(TExpressionRec* rec);
// Takes two texts and gives a number.
using TStringFunc = float (*)(const std::string& text1, const std::string& text2);

constexpr int EXPR_MaxArgs = 6;
using TArgsArray = std::array<float*, EXPR_MaxArgs>;

// One operation of an evaluation list. After linking each of the first argument-count
// slots refers to a variable's storage, a constant's value or an earlier record's result.
struct TExpressionRec {
    TExprFunc Oper = nullptr;
    TExpressionRec* Next = nullptr;
    float Res = 0;
    TExprWord* Word = nullptr;
    TArgsArray Args{};
};

// The routine of every operand: copies the value its slot 0 refers to.
void ExprReadOperand(TExpressionRec* rec);

// The 32-bit pattern FFC00000: the language's own NaN.
float ExprNaN();

class TExprWord {
public:
    // The name is stored in lower case.
    TExprWord(std::string_view name, TExprFunc routine);
    virtual ~TExprWord() = default;
    TExprWord(const TExprWord&) = delete;
    TExprWord& operator=(const TExprWord&) = delete;

    const std::string& GetName() const { return m_name; }
    TExprFunc GetExprFunc() const { return m_exprFunc; }

    virtual bool GetIsOper() const { return false; }
    virtual std::string GetAsString() const { return {}; }
    virtual bool GetCanVary() const { return false; }
    virtual ParseClass::TVarType GetVarType() const { return ParseClass::vtFloatType; }
    virtual int GetNFunctionArg() const { return 0; }
    virtual std::string GetDescription() const { return {}; }
    // The value storage of an operand; none for other words.
    virtual float* AsPointer() { return nullptr; }
    virtual int GetPriority() const { return 0; }

    bool GetIsVariable() const { return m_exprFunc == ExprReadOperand; }

protected:
    std::string m_name;
    TExprFunc m_exprFunc;
};

class TFloatTypeConstant : public TExprWord {
public:
    // The text read as a decimal number with the given separator; NaN for empty text.
    // Throws EConvertError for a malformed number.
    TFloatTypeConstant(std::string_view name, std::string_view text, char decimSeparator = '.');
    TFloatTypeConstant(std::string_view name, float value);
    float* AsPointer() override { return &m_value; }
    float Value() const { return m_value; }

protected:
    float m_value;
};

class TConstant : public TFloatTypeConstant {
public:
    TConstant(std::string_view name, std::string_view description, float value);
    std::string GetDescription() const override { return m_description; }

private:
    std::string m_description;
};

class TBooleanConstant : public TFloatTypeConstant {
public:
    using TFloatTypeConstant::TFloatTypeConstant;
    ParseClass::TVarType GetVarType() const override { return ParseClass::vtBoolean; }
};

// A name the table did not hold: NaN until an expression assigns to it.
class TGeneratedVariable : public TFloatTypeConstant {
public:
    explicit TGeneratedVariable(std::string_view name);
    std::string GetAsString() const override { return m_text; }
    bool GetCanVary() const override { return true; }
    ParseClass::TVarType GetVarType() const override { return m_varType; }

private:
    std::string m_text;
    ParseClass::TVarType m_varType = ParseClass::vtFloatType;
};

// A number owned by the caller.
class TFloatTypeVariable : public TExprWord {
public:
    TFloatTypeVariable(std::string_view name, float* value);
    bool GetCanVary() const override { return true; }
    float* AsPointer() override { return m_value; }

private:
    float* m_value;
};

class TStringConstant : public TExprWord {
public:
    // The stored text drops the enclosing single quotes when it has both.
    explicit TStringConstant(std::string_view text);
    std::string GetAsString() const override { return m_value; }
    ParseClass::TVarType GetVarType() const override { return ParseClass::vtString; }

private:
    std::string m_value;
};

// A text owned by the caller.
class TStringVariable : public TExprWord {
public:
    TStringVariable(std::string_view name, std::string* value);
    std::string GetAsString() const override;
    bool GetCanVary() const override { return true; }
    ParseClass::TVarType GetVarType() const override { return ParseClass::vtString; }

private:
    std::string* m_value;
};

class TLeftBracket : public TExprWord {
public:
    explicit TLeftBracket(std::string_view name) : TExprWord(name, nullptr) {}
    ParseClass::TVarType GetVarType() const override { return ParseClass::vtLeftBracket; }
};

class TRightBracket : public TExprWord {
public:
    explicit TRightBracket(std::string_view name) : TExprWord(name, nullptr) {}
    ParseClass::TVarType GetVarType() const override { return ParseClass::vtRightBracket; }
};

// The argument separator.
class TComma : public TExprWord {
public:
    explicit TComma(std::string_view name) : TExprWord(name, nullptr) {}
    ParseClass::TVarType GetVarType() const override { return ParseClass::vtComma; }
};

namespace ParseClass {

// A function or operator word. Smaller priorities bind more tightly.
class TFunction : public TExprWord {
public:
    // Throws EParserException "Too many arguments" above six arguments.
    TFunction(std::string_view name, std::string_view description, TExprFunc routine, int argCount,
              bool isOper = false, int priority = 0);
    bool GetIsOper() const override { return m_isOper; }
    int GetNFunctionArg() const override { return m_argCount; }
    std::string GetDescription() const override { return m_description; }
    int GetPriority() const override { return m_priority; }

private:
    bool m_isOper;
    int m_priority;
    int m_argCount;
    std::string m_description;
};

}  // namespace ParseClass

// Its value can change between evaluations ("random").
class TVaryingFunction : public ParseClass::TFunction {
public:
    using TFunction::TFunction;
    bool GetCanVary() const override { return true; }
};

class TBooleanFunction : public ParseClass::TFunction {
public:
    using TFunction::TFunction;
    ParseClass::TVarType GetVarType() const override { return ParseClass::vtBoolean; }
};

// A function of one or two string operands, applied by the word itself.
class TSimpleStringFunction : public ParseClass::TFunction {
public:
    TSimpleStringFunction(std::string_view name, std::string_view description, TStringFunc routine,
                          TExprWord* arg1, TExprWord* arg2);
    bool GetCanVary() const override;
    float Evaluate() const;
    TStringFunc GetStringFunc() const { return m_stringFunc; }
    TExprWord* Arg1() const { return m_arg1; }
    TExprWord* Arg2() const { return m_arg2; }
    void SetArgs(TExprWord* arg1, TExprWord* arg2)
    {
        m_arg1 = arg1;
        m_arg2 = arg2;
    }

private:
    TStringFunc m_stringFunc;
    TExprWord* m_arg1;
    TExprWord* m_arg2;
};

class TVaryingStringFunction : public TSimpleStringFunction {
public:
    using TSimpleStringFunction::TSimpleStringFunction;
    bool GetCanVary() const override { return true; }
};

// A comparison of two string operands ("=", ">", "<", ">=", "<=", "<>", "in").
class TLogicalStringOper : public TSimpleStringFunction {
public:
    // Throws EParserException "<name> is not a valid string operand" for any other name.
    TLogicalStringOper(std::string_view operName, TExprWord* left, TExprWord* right);
    ParseClass::TVarType GetVarType() const override { return ParseClass::vtBoolean; }
};

// The word table: owns its words, sorted by name without regard to ASCII case, one per name.
class TExpressList : public TSortedCollection<TExprWord, std::string_view> {
public:
    using TSortedCollection::TSortedCollection;
    int Compare(std::string_view key1, std::string_view key2) const override;
    std::string_view KeyOf(const TExprWord* item) const override { return item->GetName(); }
    TExprWord* Find(std::string_view name) const;
};

// A token list; owns none of its words.
class TExprCollection : public TNoOwnerCollection<TExprWord> {
public:
    using TNoOwnerCollection::TNoOwnerCollection;
    // Throws "Unequal brackets" when the totals of "(" and ")" differ.
    void Check() const;
    // Removes an outer pair of brackets while it encloses the whole list.
    void EraseExtraBrackets();
    // The first word at or after start, at bracket depth 0, that takes arguments; Count() when none.
    int NextOper(int start) const;
};

// String routines of the language.
namespace ExprStrings {
float Equal(const std::string& a, const std::string& b);
float NotEqual(const std::string& a, const std::string& b);
float Greater(const std::string& a, const std::string& b);
float Less(const std::string& a, const std::string& b);
float GreaterEqual(const std::string& a, const std::string& b);
float LessEqual(const std::string& a, const std::string& b);
// 1 when a equals one of the items of b split at every ",".
float In(const std::string& a, const std::string& b);
// Position (from 1) of a inside b; 0 when absent.
float Pos(const std::string& a, const std::string& b);
// a converted to an integer (b is ignored); EConvertError when a is not one.
float StrToIntFunc(const std::string& a, const std::string& b);
}  // namespace ExprStrings
