/*
 * Passes expressions and variables to a TExpressionParser it owns, with number and argument
 * separators fixed at construction.
 */
#include "functions/EvalParser.h"

#include "functions/expr/ParseExpr.h"

TEvalParser::TEvalParser() : m_parser(std::make_unique<TExpressionParser>())
{
    // The comma separates arguments, so decimals need the point: "1.5,2" is 1.5 and 2.
    m_parser->SetDecimSeparator('.');
    m_parser->SetArgSeparator(',');
}

TEvalParser::~TEvalParser() = default;

void TEvalParser::DefineVariable(const std::string& name, float* value)
{
    m_parser->DefineVariable(name, value);
}

bool TEvalParser::AddMultiLineExpression(const std::string& text)
{
    return m_parser->AddMultiLineExpression(text);
}

void TEvalParser::EvaluateAll()
{
    m_parser->EvaluateAll();
}
