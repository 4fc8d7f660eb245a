// Any text compiles or throws, and evaluates or throws; nothing crashes.
#include "functions/expr/ParseExpr.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

// Runs the input through one of two expression parsers with x and y bound, stopping quietly at a
// standard exception.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // The first byte's low bit picks the parser and stays in the text: "a" (0x61) is C-style, "b"
    // (0x62) plain, as is empty input.
    bool cStyle = size > 0 && (data[0] & 1);
    float x = 1, y = 2;
    TCStyleParser cParser;
    TExpressionParser plainParser;
    TExpressionParser& parser = cStyle ? cParser : plainParser;
    parser.DefineVariable("x", &x);
    parser.DefineVariable("y", &y);
    try {
        parser.AddMultiLineExpression(text);
        parser.EvaluateAll();
        // Evaluates again without recompiling, on whatever state the first pass left.
        parser.EvaluateAll();
    } catch (const std::exception&) {
    }
    return 0;
}
