/*
 * Turns the text of a formula into a flat list of records and runs that list to get a float.
 * ParseString cuts the text into words, Check rewrites and validates them, and MakeTree orders
 * them by priority. RemoveConstants then folds what cannot change, and MakeLinkedList lays the
 * tree out so that a record comes after those whose results it reads. The derived parser stores
 * several compiled expressions and can join them into a single program, while the C-style one
 * renames operators. The lists hold raw pointers to words and their storage, so a replaced word
 * has to be redirected in them and kept alive.
 */
#include "functions/expr/ParseExpr.h"

#include "foundation/text/Strings.h"
#include "functions/expr/ParseExprRoutines.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <typeinfo>

// Sections: tree records and helpers; words and separators; compilation (tokens, checks,
// tree, folding, linking); evaluation; TExpressionParser; TCStyleParser.

namespace {

const char* const MSG_Prefix = "Error in math expression: ";

// Being marked noreturn, this lets callers use it as the failing branch of a check without a
// return value after it.
[[noreturn]] void ParserError(const std::string& message)
{
    throw EParserException(MSG_Prefix + message);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Lower-case letters are enough because ParseString lowers the text before it scans.
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f'); }
bool IsNameChar(char c) { return IsDigit(c) || c == '_' || (c >= 'a' && c <= 'z'); }

bool IsKind(const TExprWord* word, ParseClass::TVarType kind) { return word->GetVarType() == kind; }

// A "+" or "-" after this word is a sign.
bool StartsSign(const TExprWord* word)
{
    // The argument count separates "2*-3" from "3!-2": "*" takes two operands, so the minus after
    // it is a sign, while "!" takes one and has already got it, so the minus after it subtracts.
    return IsKind(word, ParseClass::vtComma) || IsKind(word, ParseClass::vtLeftBracket) ||
           (word->GetIsOper() && word->GetNFunctionArg() == 2);
}

// A "not" after this word starts a run that cancels in pairs.
bool StartsNotRun(const TExprWord* word)
{
    return IsKind(word, ParseClass::vtLeftBracket) || word->GetIsOper();
}

TExprCollection SubList(const TExprCollection& tokens, int first, int last)
{
    // Both bounds are inclusive: first 2 and last 4 copy three words. A last below first gives an
    // empty list, which MakeTree then meets as a missing operand.
    TExprCollection list(last >= first ? static_cast<std::size_t>(last - first + 1) : 0);
    for (int i = first; i <= last; ++i)
        list.Append(tokens[i]);
    return list;
}

}  // namespace

// A node of the priority tree. Operands carry their value storage; the first argument-count
// slots hold the sub-trees of a word's arguments.
struct TCustomExpressionParser::TTreeRec {
    TExprWord* Word = nullptr;
    TExprFunc Oper = nullptr;
    // Set for operand nodes only. In an operator or function node it stays null, and LinkRec
    // passes on the address of the record's result instead.
    float* Storage = nullptr;
    // Each node owns its sub-trees, so dropping the root frees the whole tree. A slot left null
    // marks a missing argument, which CheckArguments looks for.
    std::unique_ptr<TTreeRec> Args[EXPR_MaxArgs];
};

// --- Construction, words and separators -------------------------------------------

TCustomExpressionParser::TCustomExpressionParser() = default;

TCustomExpressionParser::~TCustomExpressionParser() = default;

void TCustomExpressionParser::AddWord(std::unique_ptr<TExprWord> word)
{
    // Ownership passes to the list only when Add accepts the word. A refused word still belongs to
    // the unique_ptr and is destroyed on return.
    if (m_wordsList.Add(word.get()))
        word.release();
}

void TCustomExpressionParser::AddConstant(TExprWord* word)
{
    m_constantsList.Append(word);
}

// Takes the word out of name lookup but keeps the object, because compiled records may still point
// at it or at its storage. A word that is not in the list is kept just the same.
void TCustomExpressionParser::RetireWord(TExprWord* word)
{
    int index = m_wordsList.Position(word);
    if (index >= 0)
        m_wordsList.Delete(index);
    m_retiredWords.emplace_back(word);
}

// Defining a name again also moves compiled expressions: records that read the old word's storage
// are pointed at the new one, with no need to compile them again.
void TCustomExpressionParser::DefineVariable(std::string_view name, float* value)
{
    AddReplaceExprWord(std::make_unique<TFloatTypeVariable>(name, value));
}

void TCustomExpressionParser::DefineFunction(std::string_view name, std::string_view description, TExprFunc routine,
                                             int argCount)
{
    AddReplaceExprWord(std::make_unique<ParseClass::TFunction>(name, description, routine, argCount));
}

void TCustomExpressionParser::DefineStringFunction(std::string_view name, std::string_view description,
                                                   TStringFunc routine)
{
    // The registered word has no operands and serves as a pattern. For each use in an expression,
    // Check builds a separate word that carries the actual strings.
    AddReplaceExprWord(std::make_unique<TSimpleStringFunction>(name, description, routine, nullptr, nullptr));
}

void TCustomExpressionParser::AddReplaceExprWord(std::unique_ptr<TExprWord> word)
{
    if (TExprWord* old = m_wordsList.Find(word->GetName())) {
        // The references move first, while both words exist. If the argument counts differ this
        // throws before anything has changed, and the unique_ptr disposes of the new word.
        ReplaceExprWord(old, word.get());
        RetireWord(old);
    }
    AddWord(std::move(word));
}

// Looks up the name it is given rather than the new word's own, so a word can be replaced by one
// with another name; SetArgSeparator and SetCStyle rely on this. If the old name is unknown the
// new word is simply added, and a null word is ignored.
void TCustomExpressionParser::ReplaceFunction(std::string_view oldName, std::unique_ptr<TExprWord> newWord)
{
    if (!newWord)
        return;
    if (TExprWord* old = m_wordsList.Find(oldName)) {
        ReplaceExprWord(old, newWord.get());
        RetireWord(old);
    }
    AddWord(std::move(newWord));
}

void TCustomExpressionParser::ReplaceInList(TExpressionList& list, TExprWord* oldWord, TExprWord* newWord)
{
    // Arguments are matched by storage address, since a record keeps the float pointers of its
    // operands and not their words.
    float* oldStorage = oldWord->AsPointer();
    float* newStorage = newWord->AsPointer();
    for (TExpressionRec& rec : list) {
        if (rec.Word == oldWord) {
            rec.Word = newWord;
            rec.Oper = newWord->GetExprFunc();
        }
        // A word without storage leaves the references alone: the retired word still holds them.
        if (!oldStorage || !newStorage || !rec.Word)
            continue;
        // A lone operand compiled by MakeLinkedList has its address in slot 0, so that slot is
        // looked at whatever its argument count. Other records are searched over the arguments
        // they take.
        int count = rec.Word->GetIsVariable() ? 1 : rec.Word->GetNFunctionArg();
        for (int i = 0; i < count && i < EXPR_MaxArgs; ++i)
            if (rec.Args[i] == oldStorage)
                rec.Args[i] = newStorage;
    }
}

// A compiled record has just the argument slots of the old word filled. A two-argument routine put
// in place of a one-argument one would read a slot that was not linked.
void TCustomExpressionParser::CheckReplacement(const TExprWord* oldWord, const TExprWord* newWord)
{
    if (oldWord->GetNFunctionArg() != newWord->GetNFunctionArg())
        throw Exception("Error in math expression: Cannot replace variable/function NFuntionArg doesn't match");
}

void TCustomExpressionParser::RedirectStringArgs(TExprWord* oldWord, TExprWord* newWord)
{
    // String functions refer to their argument words directly.
    for (int i = 0; i < m_constantsList.Count(); ++i)
        if (auto* function = dynamic_cast<TSimpleStringFunction*>(m_constantsList[i]))
            function->SetArgs(function->Arg1() == oldWord ? newWord : function->Arg1(),
                              function->Arg2() == oldWord ? newWord : function->Arg2());
}

// Handles the single current list. The check comes first so that a refused replacement leaves the
// records and the string functions as they were.
void TCustomExpressionParser::ReplaceExprWord(TExprWord* oldWord, TExprWord* newWord)
{
    CheckReplacement(oldWord, newWord);
    if (m_currentRec)
        ReplaceInList(*m_currentRec, oldWord, newWord);
    RedirectStringArgs(oldWord, newWord);
}

void TCustomExpressionParser::GetGeneratedVars(std::vector<TGeneratedVariable*>& list) const
{
    list.clear();
    for (int i = 0; i < m_wordsList.Count(); ++i) {
        TExprWord* word = m_wordsList[i];
        // The exact type is compared, so classes derived from TGeneratedVariable are passed over.
        // The words found here are the unknown names that ParseString turned into variables.
        if (typeid(*word) == typeid(TGeneratedVariable))
            list.push_back(static_cast<TGeneratedVariable*>(word));
    }
}

std::string TCustomExpressionParser::GetFunctionDescription(std::string_view text) const
{
    std::size_t bracket = text.find('(');
    // Accepts an entry as GetFunctionNames writes it: "power(,)" is cut to "power". Without a
    // bracket, find gives npos and substr keeps the whole text.
    TExprWord* word = m_wordsList.Find(text.substr(0, bracket));
    return word ? word->GetDescription() : std::string();
}

void TCustomExpressionParser::GetFunctionNames(std::vector<std::string>& list) const
{
    for (int i = 0; i < m_wordsList.Count(); ++i) {
        TExprWord* word = m_wordsList[i];
        // The operators are registered with an empty description, which keeps them out of this
        // list. Entries are appended to what the caller's list already holds.
        if (word->GetDescription().empty())
            continue;
        std::string entry = word->GetName();
        int count = word->GetNFunctionArg();
        if (count > 0) {
            entry += '(';
            // One separator fewer than there are arguments: with ',' the three-argument "if"
            // becomes "if(,,)", and a one-argument function gets "()".
            entry.append(static_cast<std::size_t>(count - 1), m_argSeparator);
            entry += ')';
        }
        list.push_back(std::move(entry));
    }
}

void TCustomExpressionParser::SetArgSeparator(char separator)
{
    // The separator word is registered under its own character, so it must be looked up by the old
    // one before the member changes.
    ReplaceFunction(std::string(1, m_argSeparator), std::make_unique<TComma>(std::string(1, separator)));
    m_argSeparator = separator;
    // The two separators must differ, or "1,5" could be read in two ways. The setters call each
    // other to ensure it, and this ends after one step: choosing ',' here while the decimal
    // separator is ',' sets that to '.', which no longer clashes.
    if (m_decimSeparator == m_argSeparator)
        SetDecimSeparator(m_argSeparator == ',' ? '.' : ',');
}

void TCustomExpressionParser::SetDecimSeparator(char separator)
{
    m_decimSeparator = separator;
    if (m_decimSeparator == m_argSeparator)
        SetArgSeparator(m_decimSeparator == ',' ? ';' : ',');
}

// --- Compilation ------------------------------------------------------------------

TExprCollection TCustomExpressionParser::ParseString(std::string_view source)
{
    // Lowering the whole text makes names independent of case in the source. It lowers the
    // contents of quoted strings as well.
    std::string text = Trim(LowerCase(source));
    TExprCollection tokens(text.size());
    std::size_t n = text.size();
    std::size_t p = 0;
    while (p < n) {
        while (p < n && text[p] == ' ')
            ++p;
        if (p >= n)
            break;
        std::size_t start = p;
        char c = text[p];
        char next = p + 1 < n ? text[p + 1] : '\0';
        enum { tkWord, tkNumber, tkHex, tkString } kind = tkWord;
        // The prefix counts as hexadecimal only with a digit behind it. Otherwise the same
        // character starts a name in the branch further down.
        if (c == m_hexChar && IsHexDigit(next)) {
            kind = tkHex;
            ++p;
            // A separator right behind the digits belongs to the token and makes it invalid.
            while (p < n && (IsHexDigit(text[p]) || text[p] == m_decimSeparator))
                ++p;
        } else if (IsDigit(c) || c == m_decimSeparator) {
            kind = tkNumber;
            while (p < n && IsDigit(text[p]))
                ++p;
            if (p < n && text[p] == m_decimSeparator) {
                ++p;
                while (p < n && IsDigit(text[p]))
                    ++p;
            }
            // The exponent and its sign belong to the number. Without this, the minus in "1.5e-3"
            // would become a subtraction.
            if (p < n && text[p] == 'e') {
                ++p;
                if (p < n && (text[p] == '+' || text[p] == '-'))
                    ++p;
                while (p < n && IsDigit(text[p]))
                    ++p;
            }
        } else if (c == '\'') {
            kind = tkString;
            // The token keeps its quotes. If the closing quote is missing, the string runs to the
            // end of the text.
            std::size_t close = text.find('\'', p + 1);
            p = close == std::string::npos ? n : close + 1;
        } else if (c == '_' || (c >= 'a' && c <= 'z') || c == m_hexChar) {
            ++p;
            while (p < n && IsNameChar(text[p]))
                ++p;
        } else {
            bool pair = ((c == '<' || c == '>' || c == '=') && (next == '<' || next == '=' || next == '>')) ||
                        (c == '&' && next == '&') || (c == '|' && next == '|') || (c == ':' && next == '=') ||
                        (c == '!' && next == '=');
            // These pairs form one token only while a word of that name is registered. Otherwise
            // "a--b" yields two minus words, which Check treats as a subtraction followed by a
            // sign.
            if ((c == '+' && next == '+') || (c == '-' && next == '-'))
                pair = m_wordsList.Find(std::string(2, c)) != nullptr;
            p += pair ? 2 : 1;
        }

        std::string token = Trim(std::string_view(text).substr(start, p - start));
        // Only blanks are skipped at the top of the loop. Another character that Trim strips
        // arrives here as an empty token and is dropped.
        if (token.empty())
            continue;
        if (kind == tkHex) {
            std::uint64_t value = 0;
            auto res = std::from_chars(token.data() + 1, token.data() + token.size(), value, 16);
            // The pointer test rejects digits followed by anything else, and the limit holds the
            // value to 32 bits even though it is read into 64.
            if (res.ec != std::errc() || res.ptr != token.data() + token.size() || value > 0xFFFFFFFFu)
                throw EConvertError("'" + token + "' is not a valid integer value");
            // The 32 bits are reinterpreted as signed and written back as decimal text: ffffffff
            // becomes "-1" and 7fffffff becomes "2147483647". From here on the token is handled
            // like an ordinary number.
            token = IntToStr(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
            kind = tkNumber;
        }
        if (kind == tkNumber || kind == tkString) {
            TExprWord* word;
            if (kind == tkString)
                word = new TStringConstant(token);
            else
                word = new TFloatTypeConstant(token, token, m_decimSeparator);
            AddConstant(word);
            tokens.Append(word);
            continue;
        }
        TExprWord* word = m_wordsList.Find(token);
        // Any token that is not a known word becomes a variable, so a misspelt name is not an
        // error at this point. The variable stays in the word list, and later expressions that use
        // the name share it.
        if (!word) {
            word = new TGeneratedVariable(token);
            m_wordsList.Add(word);
        }
        tokens.Append(word);
    }
    return tokens;
}

// Edits the token list in place, so positions shift while it runs. The first pass goes forward and
// settles signs, runs of "not" and wrong neighbours; the second goes backward and joins string
// operands.
void TCustomExpressionParser::Check(TExprCollection& tokens)
{
    tokens.Check();
    const std::string decim(1, m_decimSeparator);
    for (int i = 0; i < tokens.Count(); ++i) {
        const std::string& name = tokens[i]->GetName();
        // A run of signs shrinks to one. In "2*-+-3" the run has three words and two minuses, so
        // negative ends up false, two words are deleted and the first becomes "+@". The new word
        // takes a single operand, which sets it apart from the two-operand "+" and "-".
        if ((name == "-" || name == "+") && (i == 0 || StartsSign(tokens[i - 1]))) {
            bool negative = name == "-";
            int j = 1;
            while (i + j < tokens.Count() && (tokens[i + j]->GetName() == "-" || tokens[i + j]->GetName() == "+") &&
                   StartsSign(tokens[i + j - 1])) {
                if (tokens[i + j]->GetName() == "-")
                    negative = !negative;
                ++j;
            }
            tokens.DeleteRange(i + 1, j - 1);
            if (TExprWord* sign = m_wordsList.Find(negative ? "-@" : "+@"))
                tokens.Put(i, sign);
        }
        if (tokens[i]->GetName() == "not" && (i == 0 || StartsNotRun(tokens[i - 1]))) {
            bool odd = true;
            int j = 1;
            while (i + j < tokens.Count() && tokens[i + j]->GetName() == "not" && StartsNotRun(tokens[i + j - 1])) {
                odd = !odd;
                ++j;
            }
            // An odd run keeps one "not" and an even run vanishes: "not not a" becomes "a". In
            // that case position i holds the word that followed the run, or nothing if the run
            // ended the list.
            if (odd)
                tokens.DeleteRange(i + 1, j - 1);
            else
                tokens.DeleteRange(i, j);
            if (i >= tokens.Count())
                break;
        }

        // Read only now, because the steps above may have replaced or removed the word at this
        // position.
        TExprWord* word = tokens[i];
        TExprWord* next = i + 1 < tokens.Count() ? tokens[i + 1] : nullptr;
        if (word->GetIsVariable() && next && next->GetIsVariable())
            ParserError(word->GetName() + " two space limited variables/constants");
        // ParseString made a variable of the unknown name. A bracket behind it shows that a
        // function was meant.
        if (typeid(*word) == typeid(TGeneratedVariable) && next && IsKind(next, ParseClass::vtLeftBracket))
            ParserError(word->GetName() + " is an unknown function");
        if (IsKind(word, ParseClass::vtLeftBracket) && (!next || IsKind(next, ParseClass::vtRightBracket)))
            ParserError("Empty brackets ()");
        if (IsKind(word, ParseClass::vtRightBracket) && next && IsKind(next, ParseClass::vtLeftBracket))
            ParserError("Missing operand between )(");
        if (IsKind(word, ParseClass::vtRightBracket) && next && next->GetIsVariable())
            ParserError("Missing operand between ) and constant/variable");
        if (IsKind(word, ParseClass::vtLeftBracket) && i > 0 && tokens[i - 1]->GetIsVariable())
            ParserError("Missing operand between constant/variable and (");
        // An exponent that is a plain constant without a decimal separator selects the integer
        // routine: "x^3" uses "^@", while "x^n" keeps "^". With '.' as separator, "x^0.5" keeps it
        // too.
        if (word->GetName() == "^" && next && typeid(*next) == typeid(TFloatTypeConstant) &&
            next->GetName().find(decim) == std::string::npos) {
            if (TExprWord* intPower = m_wordsList.Find("^@"))
                tokens.Put(i, intPower);
        }
    }

    // String operands join with the word before or between them.
    for (int i = tokens.Count() - 2; i >= 0; --i) {
        if (!IsKind(tokens[i], ParseClass::vtString))
            continue;
        int count = tokens.Count();
        auto* function = i >= 2 ? dynamic_cast<TSimpleStringFunction*>(tokens[i - 2]) : nullptr;
        bool stringAfter = i + 2 < count && IsKind(tokens[i + 2], ParseClass::vtString);
        if (function) {
            TExprWord* second = stringAfter ? tokens[i + 2] : nullptr;
            TSimpleStringFunction* applied;
            if (function->GetCanVary())
                applied = new TVaryingStringFunction(function->GetName(), function->GetDescription(),
                                                     function->GetStringFunc(), tokens[i], second);
            else
                applied = new TSimpleStringFunction(function->GetName(), function->GetDescription(),
                                                    function->GetStringFunc(), tokens[i], second);
            AddConstant(applied);
            tokens.Put(i - 2, applied);
            // Counted from the opening bracket: bracket, string, separator, string, bracket make
            // five, or three with a single string. The minimum stops at the end of the list when
            // the closing bracket is missing.
            int removed = std::min(second ? 5 : 3, count - (i - 1));
            tokens.DeleteRange(i - 1, removed);
            // The bracket before the string is gone as well. With the loop's own decrement this
            // lands on the joined word at i - 2, where i - 1 could already lie past the end.
            --i;
        } else if (stringAfter) {
            // Two strings with a word between them become one comparison, named after the middle
            // word.
            auto* oper = new TLogicalStringOper(tokens[i + 1]->GetName(), tokens[i], tokens[i + 2]);
            AddConstant(oper);
            tokens.Put(i, oper);
            tokens.DeleteRange(i + 1, 2);
        }
    }
}

// Builds one node per round and calls itself for the operands. A smaller priority number binds
// tighter. In "1+2*3" the right side of "+" runs across "*", because 30 is below 40. In "1-2+3" it
// stops at the equal "+", and the next round takes the finished "1-2" as its left argument, giving
// (1-2)+3.
TCustomExpressionParser::PTreeRec TCustomExpressionParser::MakeTree(TExprCollection& tokens, std::string_view text)
{
    PTreeRec rec;
    int start = 0;
    for (;;) {
        auto node = std::make_unique<TTreeRec>();
        int slot = 0;
        if (rec) {
            // The tree built so far becomes the left operand of the next operator, so that
            // operator's right operand goes into slot 1.
            node->Args[0] = std::move(rec);
            slot = 1;
        }
        rec = std::move(node);
        // Puts a sub-tree into the next argument slot; a seventh argument has no slot.
        auto putArg = [&](int first, int last) {
            if (slot >= EXPR_MaxArgs)
                throw EParserException("Too many arguments");
            // The sub-tree works on its own copy, because the call strips outer brackets from the
            // list it is given and the positions used here must hold.
            TExprCollection sub = SubList(tokens, first, last);
            rec->Args[slot] = MakeTree(sub, text);
        };

        tokens.EraseExtraBrackets();
        int count = tokens.Count();
        if (count == 1) {
            TExprWord* word = tokens[0];
            // A separator or bracket left alone has no routine and so cannot stand as an operand.
            if (!word->GetExprFunc())
                ParserError("Syntax error in expression " + std::string(text));
            rec->Word = word;
            rec->Oper = word->GetExprFunc();
            if (word->GetIsVariable()) {
                rec->Storage = word->AsPointer();
                // Text has no numeric value.
                if (!rec->Storage)
                    ParserError("String operand " + word->GetName() + " used as a number");
            }
            return rec;
        }

        int i = tokens.NextOper(start);
        if (i == count)
            ParserError("Syntax error in expression " + std::string(text));
        TExprWord* word = tokens[i];
        rec->Word = word;
        rec->Oper = word->GetExprFunc();

        if (!word->GetIsOper()) {
            // A function takes its arguments from the bracket behind it, starting at slot 0. In
            // "max(a,b)+1" the separator at depth 1 closes "a" and the bracket closes "b".
            // Separators inside deeper brackets belong to inner calls and are passed over.
            slot = 0;
            start = i + 1;
            i = start;
            int depth = start < count && IsKind(tokens[start], ParseClass::vtLeftBracket) ? 1 : 0;
            while (i < count - 1 && depth != 0) {
                ++i;
                TExprWord* token = tokens[i];
                if (IsKind(token, ParseClass::vtLeftBracket))
                    ++depth;
                else if (IsKind(token, ParseClass::vtRightBracket))
                    --depth;
                else if (IsKind(token, ParseClass::vtComma) && depth == 1) {
                    putArg(start + 1, i - 1);
                    ++slot;
                    start = i;
                }
            }
            putArg(start + 1, i - 1);
        } else if (i > start) {
            putArg(start, i - 1);
            ++slot;
        }

        // The right operand runs up to the next word of equal or weaker binding.
        start = i + 1;
        int j = i;
        do
            j = tokens.NextOper(j + 1);
        while (j < count && tokens[j]->GetPriority() < word->GetPriority());
        // Nothing lies between a postfix operator or a closed call and the next operator, so no
        // right operand is added. For "a!" the only argument was the left one.
        if (j != start)
            putArg(start, j - 1);
        start = j;
        if (start >= count)
            return rec;
    }
}

// Must pass before folding or linking, since those steps follow the argument pointers without
// testing them. "max(1)" is caught here because its second slot is empty.
bool TCustomExpressionParser::CheckArguments(const TTreeRec* rec) const
{
    int count = rec->Word ? rec->Word->GetNFunctionArg() : 0;
    for (int i = 0; i < count; ++i)
        if (!rec->Args[i] || !CheckArguments(rec->Args[i].get()))
            return false;
    return true;
}

bool TCustomExpressionParser::ResultCanVary(const TTreeRec* rec) const
{
    if (rec->Word->GetCanVary())
        return true;
    int count = rec->Word->GetNFunctionArg();
    for (int i = 0; i < count; ++i)
        if (ResultCanVary(rec->Args[i].get()))
            return true;
    return false;
}

// Folds the largest sub-trees that cannot vary. If a can vary, "a*(2+3)" keeps the product and its
// right argument becomes the constant 5. An operand that cannot vary is returned unchanged, as
// folding would gain nothing.
TCustomExpressionParser::PTreeRec TCustomExpressionParser::RemoveConstants(PTreeRec rec)
{
    if (ResultCanVary(rec.get())) {
        int count = rec->Word->GetNFunctionArg();
        for (int i = 0; i < count; ++i)
            rec->Args[i] = RemoveConstants(std::move(rec->Args[i]));
        return rec;
    }
    if (rec->Word->GetIsVariable())
        return rec;
    return EvaluateDisposeTree(std::move(rec));
}

TCustomExpressionParser::PTreeRec TCustomExpressionParser::EvaluateDisposeTree(PTreeRec rec)
{
    std::unique_ptr<TExpressionList> list = MakeLinkedList(rec.get());
    // The result type has to be noted so that a folded comparison becomes a boolean constant,
    // since IsBoolean judges an expression by its last word.
    bool isBoolean = list->back().Word->GetVarType() == ParseClass::vtBoolean;
    float value = EvaluateList(list.get());
    TFloatTypeConstant* constant;
    if (isBoolean)
        constant = new TBooleanConstant("", value);
    else
        constant = new TFloatTypeConstant("", value);
    // The constant goes to the parser's list because the node and later records refer to its
    // storage, while the tree passed in is freed on return.
    AddConstant(constant);
    auto folded = std::make_unique<TTreeRec>();
    folded->Word = constant;
    folded->Oper = ExprReadOperand;
    folded->Storage = constant->AsPointer();
    return folded;
}

std::unique_ptr<TExpressionList> TCustomExpressionParser::MakeLinkedList(TTreeRec* root)
{
    // Records are laid out once so references to their results stay valid.
    struct TCounter {
        static int Count(const TTreeRec* rec)
        {
            if (rec->Word->GetIsVariable())
                return 0;
            // One record for the operation itself plus those of its arguments. Operands need none
            // because they are read from their storage, so "a+b*2" counts two.
            int total = 1;
            int count = rec->Word->GetNFunctionArg();
            for (int i = 0; i < count; ++i)
                total += Count(rec->Args[i].get());
            return total;
        }
    };
    auto list = std::make_unique<TExpressionList>();
    // LinkRec adds no record for a bare operand. Without this single read record the list would be
    // empty and evaluate to NaN.
    if (root->Word->GetIsVariable()) {
        TExpressionRec rec;
        rec.Oper = ExprReadOperand;
        rec.Word = root->Word;
        rec.Args[0] = root->Storage;
        list->push_back(rec);
        return list;
    }
    list->reserve(static_cast<std::size_t>(TCounter::Count(root)));
    LinkRec(root, *list);
    return list;
}

// Links the arguments before the operation itself. For "a+b*c" the product is stored first, and
// the sum then takes the address of the product's result as its second argument. The returned
// addresses point into the list, so it must not grow past the reserved size.
float* TCustomExpressionParser::LinkRec(TTreeRec* rec, TExpressionList& list)
{
    if (rec->Word->GetIsVariable())
        return rec->Storage;
    TExpressionRec linked;
    int count = rec->Word->GetNFunctionArg();
    for (int i = 0; i < count; ++i)
        linked.Args[i] = LinkRec(rec->Args[i].get(), list);
    linked.Oper = rec->Oper;
    linked.Word = rec->Word;
    list.push_back(linked);
    if (list.size() > 1)
        list[list.size() - 2].Next = &list.back();
    return &list.back().Res;
}

bool TCustomExpressionParser::CompileExpression(std::string_view text)
{
    TExprCollection tokens = ParseString(text);
    Check(tokens);
    PTreeRec root = MakeTree(tokens, text);
    // The current pointer may refer to the list that the assignment to m_compiled frees, so it is
    // cleared first. An error thrown before this line leaves the previous expression current; one
    // thrown after it leaves none. Errors leave as exceptions, and the return value is true
    // otherwise.
    m_currentRec = nullptr;
    if (!CheckArguments(root.get()))
        ParserError("Syntax error: function or operand has too few arguments");
    if (m_optimize)
        root = RemoveConstants(std::move(root));
    m_compiled = MakeLinkedList(root.get());
    m_currentRec = m_compiled.get();
    return true;
}

// --- Evaluation -------------------------------------------------------------------

namespace {

// One record: the commonest routines run in place, the others through their pointer; both give
// the same.
inline void RunRecord(TExpressionRec* rec)
{
    const TExprFunc oper = rec->Oper;
    if (oper == ExprRoutines::Assign) {
        const float value = *rec->Args[1];
        *rec->Args[0] = value;
        // An assignment also has a value, so a list that ends in one returns the number it stored.
        rec->Res = value;
    } else if (oper == ExprRoutines::Mul) {
        rec->Res = *rec->Args[0] * *rec->Args[1];
    } else if (oper == ExprRoutines::Add) {
        rec->Res = *rec->Args[0] + *rec->Args[1];
    } else if (oper == ExprRoutines::Sub) {
        rec->Res = *rec->Args[0] - *rec->Args[1];
    } else if (oper == ExprRoutines::Div) {
        rec->Res = *rec->Args[0] / *rec->Args[1];
    } else {
        oper(rec);
    }
}

}  // namespace

float TCustomExpressionParser::EvaluateList(TExpressionList* list)
{
    if (!list || list->empty())
        return ExprNaN();
    TExpressionRec* rec = list->data();
    TExpressionRec* end = rec + list->size();
    for (; rec != end; ++rec)
        RunRecord(rec);
    // The root of the tree was linked last, so its result is that of the whole expression.
    return end[-1].Res;
}

// This version holds one expression, so index 0 replaces whatever was compiled before. Empty text
// compiles nothing and leaves the earlier expression in place.
int TCustomExpressionParser::AddExpression(std::string_view text)
{
    if (text.empty())
        return -1;
    CompileExpression(text);
    return 0;
}

void TCustomExpressionParser::ClearExpressions()
{
    m_compiled.reset();
    m_currentRec = nullptr;
}

float TCustomExpressionParser::Evaluate(std::string_view text)
{
    if (text.empty())
        return ExprNaN();
    AddExpression(text);
    return EvaluateCurrent();
}

// Runs the compiled list again without parsing, so changed variable values show up in the result.
float TCustomExpressionParser::EvaluateCurrent()
{
    return EvaluateList(m_currentRec);
}

bool TCustomExpressionParser::IsBoolean() const
{
    return m_currentRec && !m_currentRec->empty() && m_currentRec->back().Word &&
           m_currentRec->back().Word->GetVarType() == ParseClass::vtBoolean;
}

// --- TExpressionParser ------------------------------------------------------------

TExpressionParser::TExpressionParser()
{
    // The words have to exist before the constructor of TCStyleParser runs its body, because that
    // renames them.
    TExpressionParser::FillExpressList();
}

TExpressionParser::~TExpressionParser() = default;

void TExpressionParser::FillExpressList()
{
    using namespace ExprRoutines;
    using ParseClass::TFunction;
    auto oper = [this](std::string_view name, TExprFunc routine, int argCount, int priority) {
        AddWord(std::make_unique<TFunction>(name, "", routine, argCount, true, priority));
    };
    auto boolOper = [this](std::string_view name, TExprFunc routine, int argCount, int priority) {
        AddWord(std::make_unique<TBooleanFunction>(name, "", routine, argCount, true, priority));
    };
    auto function = [this](std::string_view name, std::string_view description, TExprFunc routine, int argCount) {
        AddWord(std::make_unique<TFunction>(name, description, routine, argCount));
    };
    auto varying = [this](std::string_view name, std::string_view description, TExprFunc routine, int argCount) {
        AddWord(std::make_unique<TVaryingFunction>(name, description, routine, argCount));
    };

    AddWord(std::make_unique<TLeftBracket>("("));
    AddWord(std::make_unique<TRightBracket>(")"));
    // Registered under the current separator, the name by which SetArgSeparator later looks it up.
    AddWord(std::make_unique<TComma>(std::string(1, m_argSeparator)));
    oper("!", Factorial, 1, 10);
    oper("++", Increment, 1, 5);
    oper("--", Decrement, 1, 5);
    oper("%", Percent, 1, 10);
    // The "@" names cannot be typed, since ParseString splits "-@" into two tokens; Check puts
    // them in. Priority 10 binds tighter than the 20 of "^", so "-2^2" is read as (-2)^2.
    oper("-@", Negate, 1, 10);
    oper("+@", Plus, 1, 10);
    oper("^", Power, 2, 20);
    oper("^@", IntPower, 2, 20);
    oper("*", Mul, 2, 30);
    oper("/", Div, 2, 30);
    oper("div", IntDiv, 2, 30);
    oper("mod", Mod, 2, 30);
    oper("+", Add, 2, 40);
    oper("-", Sub, 2, 40);
    boolOper(">", Greater, 2, 50);
    boolOper(">=", GreaterEqual, 2, 50);
    boolOper("<=", LessEqual, 2, 50);
    boolOper("<", Less, 2, 50);
    boolOper("<>", NotEqual, 2, 50);
    boolOper("=", Equal, 2, 50);
    boolOper("in", Equal, 2, 10);
    // At 60 it reaches across comparisons but not across "and" or "or": "not a = b" means not (a =
    // b), while "not a and b" means (not a) and b.
    boolOper("not", Not, 1, 60);
    // The three logical operators share one priority and group from the left, so "a or b and c" is
    // (a or b) and c.
    boolOper("or", Or, 2, 70);
    boolOper("and", And, 2, 70);
    boolOper("xor", Xor, 2, 70);
    // The weakest binding, so everything to its right is computed before the store.
    oper(":=", Assign, 2, 200);

    AddWord(std::make_unique<TConstant>("pi", "pi = 3.1415926535897932385", static_cast<float>(std::numbers::pi)));
    // Registered as varying so that constant folding leaves the call in place. Otherwise it would
    // be drawn once during compilation and repeat the same number.
    varying("random", "random number between 0 and 1", ExprRoutines::Random, 0);
    varying("random_int", "random number between 0 and Argument1", RandomInt, 1);
    function("exp", "the value of e raised to the power of x", Exp, 1);
    function("if", "if x=True(or 1) then y else z", If, 3);
    varying("randg", "draw from normal distrib. (mean=x, sd =y)", RandG, 2);
    function("sqr", "the square of a number (x*x)", Sqr, 1);
    function("sqrt", "the square root of a number", Sqrt, 1);
    function("abs", "absolute value", Abs, 1);
    function("round", "round to the nearest integer", ExprRoutines::Round, 1);
    function("trunc", "truncates a real number to an integer", Trunc, 1);
    function("ln", "natural logarithm of x", Ln, 1);
    function("log10", "logarithm base 10 of x", Log10, 1);
    function("logN", "logarithm base x of y", LogN, 2);
    function("power", "power: x^y", Power, 2);
    function("pow", "power: x^y", Power, 2);
    function("intpower", "integer power: x^y", IntPower, 2);
    function("max", "the maximum of both arguments", Max, 2);
    function("min", "the minimum of both arguments", Min, 2);
    function("sin", "sine of an angle in rad", Sin, 1);
    function("cos", "cosine of an angle in rad", Cos, 1);
    function("tan", "tangent of an angle in rad", Tan, 1);
    function("arcsin", "inverse sine in rad", ArcSin, 1);
    function("arccos", "inverse cosine in rad", ArcCos, 1);
    function("arctan2", "inverse tangent (x/y) in rad", ArcTan2, 2);
    function("arctan", "inverse tangent in rad", ArcTan, 1);
    function("sinh", "hyperbolic sine of an angle in rad", Sinh, 1);
    function("cosh", "hyperbolic cosine of an angle in rad", Cosh, 1);
    function("tanh", "hyperbolic tangent of an angle in rad", Tanh, 1);
    function("arcsinh", "inverse hyperbolic sine in rad", ArcSinh, 1);
    function("arccosh", "inverse hyperbolic cosine in rad", ArcCosh, 1);
    function("arctanh", "inverse hyperbolic tangent in rad", ArcTanh, 1);
    function("degtorad", "conversion of degrees to radians", DegToRad, 1);
    function("radtodeg", "conversion of rad to degrees", RadToDeg, 1);
    DefineStringFunction("pos", "Position in of substring in string", ExprStrings::Pos);
}

int TExpressionParser::AddExpression(std::string_view text)
{
    if (text.empty()) {
        // With -1 as the current index, CurrentExpression throws until another expression is
        // added.
        m_currentIndex = -1;
        return -1;
    }
    CompileExpression(text);
    // Only the owning pointer moves, not the list itself, so the m_currentRec set by
    // CompileExpression stays valid. That also holds when the vector grows.
    m_expressions.push_back(TExpression{std::string(text), std::move(m_compiled)});
    m_programValid = false;
    m_currentIndex = static_cast<int>(m_expressions.size()) - 1;
    return m_currentIndex;
}

void TExpressionParser::ClearExpressions()
{
    TCustomExpressionParser::ClearExpressions();
    m_expressions.clear();
    m_programValid = false;
    m_currentIndex = -1;
}

// Stored expressions may each use the old word, so every list is updated, and the last one is left
// as the current list.
void TExpressionParser::ReplaceExprWord(TExprWord* oldWord, TExprWord* newWord)
{
    CheckReplacement(oldWord, newWord);
    if (m_compiled)
        ReplaceInList(*m_compiled, oldWord, newWord);
    for (TExpression& expression : m_expressions) {
        m_currentRec = expression.List.get();
        ReplaceInList(*m_currentRec, oldWord, newWord);
    }
    // The joined program holds copies of the records with the old addresses, so it has to be built
    // again.
    m_programValid = false;
    RedirectStringArgs(oldWord, newWord);
}

const TExpressionParser::TExpression& TExpressionParser::ExpressionAt(int index) const
{
    if (index < 0 || index >= GetExpressionCount())
        throw EExprListError("List index out of bounds (" + std::to_string(index) + ")");
    return m_expressions[static_cast<std::size_t>(index)];
}

std::string TExpressionParser::CurrentExpression() const
{
    return ExpressionAt(m_currentIndex).Text;
}

std::string TExpressionParser::GetExpression(int index) const
{
    return ExpressionAt(index).Text;
}

bool TExpressionParser::AddMultiLineExpression(std::string_view text)
{
    std::size_t p = 0;
    while (p < text.size()) {
        std::size_t end = text.find_first_of("\r\n", p);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line = Trim(text.substr(p, end - p));
        // "\r\n" counts as one line break and a lone "\r" or "\n" as one too. After the last line
        // p lies one past the end, which ends the loop.
        p = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
        if (line.empty() || line.starts_with("//"))
            continue;
        // A syntax error does not show up in the return value. It leaves as an exception from
        // AddExpression, with the lines before it already stored.
        if (AddExpression(line) < 0) {
            ClearExpressions();
            return false;
        }
    }
    return true;
}

float TExpressionParser::GetResults(int index)
{
    if (index < 0)
        return ExprNaN();
    // Makes this expression current, which IsBoolean relies on in the calls below. A negative
    // index gives NaN, while one past the end throws from ExpressionAt.
    m_currentRec = ExpressionAt(index).List.get();
    return EvaluateList(m_currentRec);
}

void TExpressionParser::BuildProgram()
{
    m_programValid = true;
    m_program.clear();
    m_stepExpression.clear();
    // With no expressions, or with one that has no records, there is nothing to join, and
    // EvaluateAll runs the lists one by one.
    m_programUsable = !m_expressions.empty();
    std::size_t total = 0;
    for (const TExpression& expression : m_expressions) {
        if (!expression.List || expression.List->empty())
            m_programUsable = false;
        else
            total += expression.List->size();
    }
    if (!m_programUsable)
        return;
    m_program.reserve(total);  // steps refer to earlier steps' results: no reallocation
    for (std::size_t e = 0; e < m_expressions.size(); ++e) {
        const TExpressionList& list = *m_expressions[e].List;
        // Positions count from the steps really kept. If "a:=x+y" came first, its two records
        // became one step, so the next expression starts at 1 and a reference to its record 0
        // becomes step 1. Arguments that point at variables or constants match no record and stay
        // as they are.
        const std::size_t first = m_program.size();
        for (const TExpressionRec& rec : list) {
            TProgramStep step;
            step.Rec = rec;
            step.Rec.Next = nullptr;
            // A reference to the result of a record of the same list moves with that record.
            for (float*& arg : step.Rec.Args) {
                for (std::size_t k = 0; k < list.size(); ++k) {
                    if (arg == &list[k].Res) {
                        arg = &m_program[first + k].Rec.Res;
                        break;
                    }
                }
            }
            m_program.push_back(step);
            m_stepExpression.push_back(static_cast<int>(e));
        }
        // An assignment of the record just before it becomes that record's store: the same
        // value reaches the same variable at the same point.
        const std::size_t last = m_program.size() - 1;
        // Testing last against first makes sure that the step before belongs to the same
        // expression. The assignment is the root of its tree, so no other step reads the result
        // that disappears, and the step before it holds the same value for the caller.
        if (last > first && m_program[last].Rec.Oper == ExprRoutines::Assign &&
            m_program[last].Rec.Args[1] == &m_program[last - 1].Rec.Res) {
            m_program[last - 1].Target = m_program[last].Rec.Args[0];
            m_program.pop_back();
            // Both vectors must stay the same length, as the failure path in EvaluateAll uses a
            // step's position to find its expression.
            m_stepExpression.pop_back();
        }
    }
}

float TExpressionParser::EvaluateAll()
{
    if (!m_programValid)
        BuildProgram();
    if (!m_programUsable) {
        // With no expressions stored the result is 0 and not NaN.
        float value = 0;
        for (TExpression& expression : m_expressions) {
            m_currentRec = expression.List.get();
            value = EvaluateList(m_currentRec);
        }
        return value;
    }
    // The expressions' lists in one pass, as evaluating them one after another does.
    TProgramStep* step = m_program.data();
    TProgramStep* end = step + m_program.size();
    try {
        for (; step != end; ++step) {
            RunRecord(&step->Rec);
            if (step->Target)
                *step->Target = step->Rec.Res;
        }
    } catch (...) {
        // The expression that failed is the current one, as in a plain evaluation.
        const int failed = m_stepExpression[static_cast<std::size_t>(step - m_program.data())];
        m_currentRec = m_expressions[static_cast<std::size_t>(failed)].List.get();
        throw;
    }
    m_currentRec = m_expressions.back().List.get();
    return end[-1].Rec.Res;
}

bool TExpressionParser::GetAsBoolean(int index)
{
    // Evaluation has to come first, because it selects the expression whose type IsBoolean then
    // inspects.
    float value = GetResults(index);
    if (!IsBoolean())
        ParserError("Expression is not boolean");
    // Anything outside the narrow band around zero counts as true: 0.05 is false, 1 and -1 are
    // true. NaN fails both comparisons and so counts as true too.
    return !(value > -0.1f && value < 0.1f);
}

std::string TExpressionParser::GetAsString(int index)
{
    float value = GetResults(index);
    if (IsBoolean()) {
        if (value > -0.1f && value < 0.1f)
            return "False";
        if (value > 0.9f && value < 1.1f)
            return "True";
    }
    // Reached by numeric expressions and also by a boolean one whose value is near neither 0 nor
    // 1, such as 0.5.
    return FloatToStrPrec(value, 10);
}

std::string TExpressionParser::GetAsHexadecimal(int index)
{
    float value = GetResults(index);
    std::string text(1, m_hexChar);
    // A negative number is shown as its 64-bit two's complement, so -1 gives sixteen F digits
    // behind the prefix.
    text += IntToHex(static_cast<std::uint64_t>(ExprRoutines::RoundToInt64(value)), 0);
    return text;
}

int TExpressionParser::GetExprSize(int index) const
{
    if (index < 0)
        return 0;
    int size = 0;
    // Counts operations only. An expression that is a lone operand, or was folded to a constant,
    // has size 0.
    for (const TExpressionRec& rec : *ExpressionAt(index).List)
        if (rec.Word && !rec.Word->GetIsVariable())
            ++size;
    return size;
}

// --- TCStyleParser ----------------------------------------------------------------

TCStyleParser::TCStyleParser()
{
    // The base constructor ran its own FillExpressList, so the words still have their default
    // names and are renamed here.
    SetCStyle(true);
}

void TCStyleParser::FillExpressList()
{
    TExpressionParser::FillExpressList();
    SetCStyle(true);
}

// Renames words through ReplaceFunction, so expressions that are already compiled go on working
// with the new words. Each pair keeps its argument count, as CheckReplacement demands.
void TCStyleParser::SetCStyle(bool cStyle)
{
    // Replacing twice in the same direction would swap the wrong words.
    if (cStyle == m_cStyle)
        return;
    m_cStyle = cStyle;
    using namespace ExprRoutines;
    using ParseClass::TFunction;
    auto function = [](std::string_view name, std::string_view description, TExprFunc routine, int argCount) {
        return std::make_unique<TFunction>(name, description, routine, argCount);
    };
    auto oper = [](std::string_view name, TExprFunc routine, int argCount, int priority) {
        return std::make_unique<TFunction>(name, "", routine, argCount, true, priority);
    };
    auto boolOper = [](std::string_view name, TExprFunc routine, int argCount, int priority) {
        return std::make_unique<TBooleanFunction>(name, "", routine, argCount, true, priority);
    };
    if (cStyle) {
        // The order matters where a name is reused. "!" must become "fact" before "not" takes "!",
        // "%" must become "perc" before "mod" takes "%", and "=" must become "==" before ":="
        // takes "=". Otherwise the later lookup would find the word just renamed.
        ReplaceFunction("!", function("fact", "factorial", Factorial, 1));
        // The name stays but the word is no longer an operator: it is written div(a,b) in this
        // style and "a div b" in the other, with ',' as the separator.
        ReplaceFunction("div", function("div", "integer division", IntDiv, 2));
        ReplaceFunction("%", function("perc", "percentage", Percent, 1));
        ReplaceFunction("mod", oper("%", Mod, 2, 30));
        ReplaceFunction("or", boolOper("||", Or, 2, 70));
        ReplaceFunction("and", boolOper("&&", And, 2, 70));
        ReplaceFunction("=", boolOper("==", Equal, 2, 50));
        ReplaceFunction(":=", oper("=", Assign, 2, 200));
        ReplaceFunction("<>", boolOper("!=", NotEqual, 2, 50));
        ReplaceFunction("not", boolOper("!", Not, 1, 60));
    } else {
        // The same rule in reverse: "!" goes back to "not" before "fact" takes the name, "%" to
        // "mod" before "perc" does, and "=" to ":=" before "==" does.
        ReplaceFunction("!", boolOper("not", Not, 1, 60));
        ReplaceFunction("fact", oper("!", Factorial, 1, 10));
        ReplaceFunction("div", oper("div", IntDiv, 2, 30));
        ReplaceFunction("%", oper("mod", Mod, 2, 30));
        ReplaceFunction("perc", oper("%", Percent, 1, 10));
        ReplaceFunction("||", boolOper("or", Or, 2, 70));
        ReplaceFunction("&&", boolOper("and", And, 2, 70));
        ReplaceFunction("=", oper(":=", Assign, 2, 200));
        ReplaceFunction("==", boolOper("=", Equal, 2, 50));
        ReplaceFunction("!=", boolOper("<>", NotEqual, 2, 50));
    }
}
