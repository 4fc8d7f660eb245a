// The expression parser: compiles texts of the expression language into flat
// evaluation lists (tokens, checks and rewrites, a priority tree, constant folding,
// linking) and evaluates them. Evaluation looks nothing up, and allocates nothing once the
// expressions have run (EvaluateAll makes its program at the first run after a change).
// Errors of compilation and evaluation are thrown (EParserException and the math errors).
#pragma once

#include "functions/expr/ParseClass.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// An evaluation list: operation records in evaluation order, the last one the result.
using TExpressionList = std::vector<TExpressionRec>;

class TCustomExpressionParser {
public:
    TCustomExpressionParser();
    virtual ~TCustomExpressionParser();
    TCustomExpressionParser(const TCustomExpressionParser&) = delete;
    TCustomExpressionParser& operator=(const TCustomExpressionParser&) = delete;

    virtual void ReplaceExprWord(TExprWord* oldWord, TExprWord* newWord);
    virtual void FillExpressList() = 0;
    virtual std::string CurrentExpression() const = 0;
    // -1 for an empty text; otherwise compiles it.
    virtual int AddExpression(std::string_view text);
    virtual void ClearExpressions();

    // Compiles the text and makes its list the current one; every failure throws.
    bool CompileExpression(std::string_view text);
    // NaN for an empty text; otherwise adds the text and evaluates it.
    float Evaluate(std::string_view text);
    // The value of the current list; NaN when there is none.
    float EvaluateCurrent();
    bool IsBoolean() const;

    // Reads and writes go through the caller's float, which must outlive the parser's use of it.
    void DefineVariable(std::string_view name, float* value);
    void DefineFunction(std::string_view name, std::string_view description, TExprFunc routine, int argCount);
    void DefineStringFunction(std::string_view name, std::string_view description, TStringFunc routine);
    // Adds the word; a word of the same name is replaced and compiled expressions follow the new one.
    void AddReplaceExprWord(std::unique_ptr<TExprWord> word);
    void ReplaceFunction(std::string_view oldName, std::unique_ptr<TExprWord> newWord);

    // Every generated variable of the table, in table order.
    void GetGeneratedVars(std::vector<TGeneratedVariable*>& list) const;
    // The description of the word named by text up to its first "("; empty when unknown.
    std::string GetFunctionDescription(std::string_view text) const;
    // "max(,)", "if(,,)", "pi": every described word with its argument separators.
    void GetFunctionNames(std::vector<std::string>& list) const;
    TExprWord* FindWord(std::string_view name) const { return m_wordsList.Find(name); }

    void SetArgSeparator(char separator);
    void SetDecimSeparator(char separator);
    char GetArgSeparator() const { return m_argSeparator; }
    char GetDecimSeparator() const { return m_decimSeparator; }

protected:
    struct TTreeRec;
    using PTreeRec = std::unique_ptr<TTreeRec>;

    static float EvaluateList(TExpressionList* list);
    // Redirects the records of one list from the old word to the new one.
    static void ReplaceInList(TExpressionList& list, TExprWord* oldWord, TExprWord* newWord);
    // Throws when the argument counts differ.
    static void CheckReplacement(const TExprWord* oldWord, const TExprWord* newWord);
    void RedirectStringArgs(TExprWord* oldWord, TExprWord* newWord);
    // Keeps a replaced word alive: string functions and stale records may still point at it.
    void RetireWord(TExprWord* word);
    void AddWord(std::unique_ptr<TExprWord> word);
    void AddConstant(TExprWord* word);

    TExprCollection ParseString(std::string_view text);
    void Check(TExprCollection& tokens);
    PTreeRec MakeTree(TExprCollection& tokens, std::string_view text);
    bool CheckArguments(const TTreeRec* rec) const;
    bool ResultCanVary(const TTreeRec* rec) const;
    PTreeRec RemoveConstants(PTreeRec rec);
    PTreeRec EvaluateDisposeTree(PTreeRec rec);
    std::unique_ptr<TExpressionList> MakeLinkedList(TTreeRec* root);
    float* LinkRec(TTreeRec* rec, TExpressionList& list);

    char m_hexChar = '$';
    char m_decimSeparator = '.';
    char m_argSeparator = ',';
    bool m_optimize = true;
    TOCollection<TExprWord> m_constantsList{10};
    TExpressList m_wordsList{30};
    std::vector<std::unique_ptr<TExprWord>> m_retiredWords;
    // The list last compiled and not yet taken by an expression.
    std::unique_ptr<TExpressionList> m_compiled;
    TExpressionList* m_currentRec = nullptr;
};

class TExpressionParser : public TCustomExpressionParser {
public:
    TExpressionParser();
    ~TExpressionParser() override;

    void FillExpressList() override;
    int AddExpression(std::string_view text) override;
    void ClearExpressions() override;
    void ReplaceExprWord(TExprWord* oldWord, TExprWord* newWord) override;
    std::string CurrentExpression() const override;

    // One expression per line; empty lines and lines starting with "//" are skipped.
    // A compilation error propagates, leaving the lines before it compiled.
    bool AddMultiLineExpression(std::string_view text);
    // Evaluates every expression in order; the last one's value, 0 when there is none.
    float EvaluateAll();
    // NaN for a negative index; EExprListError beyond the last expression.
    float GetResults(int index);
    bool GetAsBoolean(int index);
    std::string GetAsString(int index);
    std::string GetAsHexadecimal(int index);
    std::string GetExpression(int index) const;
    int GetExpressionCount() const { return static_cast<int>(m_expressions.size()); }
    int GetExprSize(int index) const;
    int GetCurrentIndex() const { return m_currentIndex; }

private:
    struct TExpression {
        std::string Text;
        std::unique_ptr<TExpressionList> List;
    };
    const TExpression& ExpressionAt(int index) const;
    // Every expression's list copied into one run of steps, remade after any change of the lists.
    void BuildProgram();

    struct TProgramStep {
        TExpressionRec Rec;
        float* Target = nullptr;  // a folded assignment stores the result here
    };

    std::vector<TExpression> m_expressions;
    int m_currentIndex = 0;
    std::vector<TProgramStep> m_program;
    std::vector<int> m_stepExpression;  // the expression of each step
    bool m_programValid = false;
    bool m_programUsable = false;
};

// The C-style table: "==", "!=", "&&", "||", "=" for assignment, "%" for modulo, "!" for not.
class TCStyleParser : public TExpressionParser {
public:
    TCStyleParser();
    void FillExpressList() override;
    void SetCStyle(bool cStyle);
    bool GetCStyle() const { return m_cStyle; }

private:
    bool m_cStyle = false;
};

// Routines for callers that define their own words.
// 1 when the operand is the language's NaN pattern FFC00000, else 0.
void ExprIsNaN(TExpressionRec* rec);
