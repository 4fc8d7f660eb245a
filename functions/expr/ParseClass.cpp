/*
 * Gives the words of the expression language their behaviour: numeric and text operands,
 * functions, string comparisons, the word table and the token list. Operand words share one
 * routine, ExprReadOperand, which is also what GetIsVariable tests, so constants answer true there
 * as well. Numbers travel through the float references of an evaluation record, whereas a string
 * function holds its operand words and asks them for their text when it runs. The token list
 * helpers work on brackets and argument counts alone.
 */
#include "functions/expr/ParseClass.h"

#include "foundation/text/Strings.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

void ExprReadOperand(TExpressionRec* rec)
{
    // Slot 0 must be linked before the record runs, since a new record's slots are null.
    rec->Res = *rec->Args[0];
}

float ExprNaN()
{
    return std::bit_cast<float>(std::uint32_t{0xFFC00000u});
}

TExprWord::TExprWord(std::string_view name, TExprFunc routine) : m_name(LowerCase(name)), m_exprFunc(routine) {}

namespace {

// Reads a decimal number whose separator is decimSeparator; huge values become infinite.
float TextToFloat(std::string_view text, char decimSeparator)
{
    std::string t = Trim(text);
    for (char& c : t)
        if (c == decimSeparator)
            c = '.';
    const char* first = t.data();
    const char* last = first + t.size();
    bool valid = !t.empty();
    bool negative = false;
    // The sign is taken off by hand because from_chars accepts no leading "+". The check below
    // then refuses a second sign, as in "+-5".
    if (valid && (*first == '+' || *first == '-')) {
        negative = *first == '-';
        ++first;
    }
    // Only digits and the separator may start the number: no "inf" or "nan" spellings.
    valid = valid && first != last && ((*first >= '0' && *first <= '9') || *first == '.');
    double value = 0;
    if (valid) {
        auto res = std::from_chars(first, last, value, std::chars_format::general);
        if (res.ptr != last)
            valid = false;
        else if (res.ec == std::errc::result_out_of_range) {
            // from_chars leaves value untouched when out of range, so the exponent's sign picks
            // the result: "1e-999" gives 0 and "1e999" infinity.
            std::size_t e = t.find_first_of("eE");
            bool tiny = e != std::string::npos && e + 1 < t.size() && t[e + 1] == '-';
            value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        } else if (res.ec != std::errc())
            valid = false;
    }
    if (!valid)
        throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
    return static_cast<float>(negative ? -value : value);
}

}  // namespace

// Only a zero-length text gives NaN; one that Trim reduces to nothing counts as malformed and
// throws.
TFloatTypeConstant::TFloatTypeConstant(std::string_view name, std::string_view text, char decimSeparator)
    : TExprWord(name, ExprReadOperand), m_value(text.empty() ? ExprNaN() : TextToFloat(text, decimSeparator))
{
}

TFloatTypeConstant::TFloatTypeConstant(std::string_view name, float value)
    : TExprWord(name, ExprReadOperand), m_value(value)
{
}

TConstant::TConstant(std::string_view name, std::string_view description, float value)
    : TFloatTypeConstant(name, value), m_description(description)
{
}

// The value is stored in the word itself, so the inherited AsPointer gives an assignment its
// target.
TGeneratedVariable::TGeneratedVariable(std::string_view name) : TFloatTypeConstant(name, ExprNaN()) {}

// Keeps the pointer, not a copy: the caller's number must outlive the word, and its changes show
// at the next read.
TFloatTypeVariable::TFloatTypeVariable(std::string_view name, float* value)
    : TExprWord(name, ExprReadOperand), m_value(value)
{
}

namespace {

std::string Unquote(std::string_view text)
{
    // The size test stops a lone quote from matching as both ends. One pair is removed at most,
    // and quotes further in stay.
    if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'')
        return std::string(text.substr(1, text.size() - 2));
    return std::string(text);
}

}  // namespace

// The base lowers the name, but the value comes from the original text, so 'Abc' keeps its
// capital.
TStringConstant::TStringConstant(std::string_view text) : TExprWord(text, ExprReadOperand), m_value(Unquote(text)) {}

TStringVariable::TStringVariable(std::string_view name, std::string* value)
    : TExprWord(name, ExprReadOperand), m_value(value)
{
}

std::string TStringVariable::GetAsString() const
{
    // Read afresh at each call, so the caller's later changes are seen. A null pointer reads as
    // empty text.
    return m_value ? Unquote(*m_value) : std::string();
}

namespace ParseClass {

TFunction::TFunction(std::string_view name, std::string_view description, TExprFunc routine, int argCount,
                     bool isOper, int priority)
    : TExprWord(name, routine), m_isOper(isOper), m_priority(priority), m_argCount(argCount),
      m_description(description)
{
    // A record has just EXPR_MaxArgs argument slots, so a larger count could not be linked.
    if (argCount > EXPR_MaxArgs)
        throw EParserException("Too many arguments");
}

}  // namespace ParseClass

namespace {

// The cast is unchecked: this routine may only be paired with a record whose Word is a
// TSimpleStringFunction.
void EvaluateStringFunction(TExpressionRec* rec)
{
    rec->Res = static_cast<const TSimpleStringFunction*>(rec->Word)->Evaluate();
}

}  // namespace

// Passes an argument count of 0 because the operands are held as words, not in float slots;
// NextOper therefore passes over such a word.
TSimpleStringFunction::TSimpleStringFunction(std::string_view name, std::string_view description,
                                             TStringFunc routine, TExprWord* arg1, TExprWord* arg2)
    : TFunction(name, description, EvaluateStringFunction, 0), m_stringFunc(routine), m_arg1(arg1), m_arg2(arg2)
{
}

bool TSimpleStringFunction::GetCanVary() const
{
    // Varies as soon as one operand does; an absent operand counts as fixed.
    return (m_arg1 && m_arg1->GetCanVary()) || (m_arg2 && m_arg2->GetCanVary());
}

float TSimpleStringFunction::Evaluate() const
{
    if (!m_stringFunc)
        return 0;
    return m_stringFunc(m_arg1 ? m_arg1->GetAsString() : std::string(), m_arg2 ? m_arg2->GetAsString() : std::string());
}

namespace {

// Expects a name already in lower case, as "in" is matched exactly.
TStringFunc StringOperFor(std::string_view name)
{
    if (name == "=")
        return ExprStrings::Equal;
    if (name == ">")
        return ExprStrings::Greater;
    if (name == "<")
        return ExprStrings::Less;
    if (name == ">=")
        return ExprStrings::GreaterEqual;
    if (name == "<=")
        return ExprStrings::LessEqual;
    if (name == "<>")
        return ExprStrings::NotEqual;
    if (name == "in")
        return ExprStrings::In;
    throw EParserException(std::string(name) + " is not a valid string operand");
}

}  // namespace

TLogicalStringOper::TLogicalStringOper(std::string_view operName, TExprWord* left, TExprWord* right)
    : TSimpleStringFunction(operName, "", StringOperFor(LowerCase(operName)), left, right)
{
}

int TExpressList::Compare(std::string_view key1, std::string_view key2) const
{
    // Insertion and lookup both bisect with this order, so changing it affects where words are
    // placed as well as how they are found.
    return CompareText(key1, key2);
}

TExprWord* TExpressList::Find(std::string_view name) const
{
    int index;
    return Search(name, index) ? At(index) : nullptr;
}

// Compares totals only, not order: ")(" goes to -1, returns to 0 and passes.
void TExprCollection::Check() const
{
    int balance = 0;
    for (TExprWord* word : m_items) {
        if (word->GetVarType() == ParseClass::vtLeftBracket)
            ++balance;
        else if (word->GetVarType() == ParseClass::vtRightBracket)
            --balance;
    }
    if (balance != 0)
        throw EParserException("Unequal brackets");
}

void TExprCollection::EraseExtraBrackets()
{
    if (m_items.empty())
        throw EExprListError("List index out of bounds (0)");
    // For "((a))" both pairs go, one per pass. In "(a)+(b)" the first bracket closes at index 2
    // rather than 6, so nothing is removed.
    while (m_items.size() >= 2 && m_items.front()->GetVarType() == ParseClass::vtLeftBracket) {
        int depth = 0;
        // Stays 0 if the first bracket is never closed, which cannot equal the last index of two
        // or more words, so the loop ends.
        std::size_t close = 0;
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            ParseClass::TVarType kind = m_items[i]->GetVarType();
            if (kind == ParseClass::vtLeftBracket)
                ++depth;
            else if (kind == ParseClass::vtRightBracket && --depth == 0) {
                close = i;
                break;
            }
        }
        if (close != m_items.size() - 1)
            break;
        m_items.pop_back();
        m_items.erase(m_items.begin());
    }
}

// Depth is counted from start. In "(a+b)*c" from 0, the "+" at index 2 lies at depth 1 and is
// passed over, and the "*" at 5 is returned.
int TExprCollection::NextOper(int start) const
{
    int depth = 0;
    int count = Count();
    for (int i = start; i < count; ++i) {
        TExprWord* word = At(i);
        ParseClass::TVarType kind = word->GetVarType();
        if (kind == ParseClass::vtLeftBracket)
            ++depth;
        else if (kind == ParseClass::vtRightBracket)
            --depth;
        else if (depth == 0 && word->GetNFunctionArg() > 0)
            return i;
    }
    return count;
}

namespace ExprStrings {

float Equal(const std::string& a, const std::string& b) { return a == b ? 1.0f : 0.0f; }
float NotEqual(const std::string& a, const std::string& b) { return a != b ? 1.0f : 0.0f; }
// Ordering is by character code and case-sensitive, so "B" sorts before "a".
float Greater(const std::string& a, const std::string& b) { return a.compare(b) > 0 ? 1.0f : 0.0f; }
float Less(const std::string& a, const std::string& b) { return a.compare(b) < 0 ? 1.0f : 0.0f; }
float GreaterEqual(const std::string& a, const std::string& b) { return a.compare(b) >= 0 ? 1.0f : 0.0f; }
float LessEqual(const std::string& a, const std::string& b) { return a.compare(b) <= 0 ? 1.0f : 0.0f; }

float In(const std::string& a, const std::string& b)
{
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = b.find(',', start);
        // Items are compared with their spaces: "x, y" holds "x" and " y". An empty b still has
        // one empty item, which an empty a matches.
        std::string_view item = std::string_view(b).substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (item == a)
            return 1;
        if (comma == std::string::npos)
            return 0;
        start = comma + 1;
    }
}

float Pos(const std::string& a, const std::string& b)
{
    // find would report an empty text at 0 and so yield 1; this makes it count as absent.
    // Otherwise "cd" in "abcd" is found at 2 and gives 3.
    if (a.empty())
        return 0;
    std::size_t at = b.find(a);
    return at == std::string::npos ? 0.0f : static_cast<float>(at + 1);
}

float StrToIntFunc(const std::string& a, const std::string&)
{
    // A float holds every integer only up to 16777216; beyond that the result may be rounded,
    // 16777217 becoming 16777216.
    return static_cast<float>(StrToInt(a));
}

}  // namespace ExprStrings
