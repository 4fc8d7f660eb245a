// The expression parser as the evaluated function uses it: "." for decimals, "," between
// arguments, variables bound to float cells, multi-line text. The parser's own headers stay
// in EvalParser.cpp.
#pragma once

#include <memory>
#include <string>

class TExpressionParser;

class TEvalParser {
public:
    TEvalParser();
    ~TEvalParser();
    TEvalParser(const TEvalParser&) = delete;
    TEvalParser& operator=(const TEvalParser&) = delete;

    // Reads and writes go through `value`, which must outlive the parser's use of it.
    // Throws the parser's errors (Exception).
    void DefineVariable(const std::string& name, float* value);
    // One expression per line; "//" lines and empty lines skipped. False or a thrown
    // Exception on a compile error.
    bool AddMultiLineExpression(const std::string& text);
    // Evaluates every expression in order; throws the parser's errors.
    void EvaluateAll();

private:
    std::unique_ptr<TExpressionParser> m_parser;
};
