// The diagnostics channel: one line for each failure the program handles without telling the
// player (a resource that does not load, a data file that does not parse, a skipped element, a
// failed save). Lines go to standard error by default, prefixed with the program's name; a test
// or a host may replace the sink. Reporting never throws.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class TDiagLevel { Info, Warning, Error };

namespace Diagnostics {

// Receives each reported line without prefix or line end.
using TSink = std::function<void(TDiagLevel level, std::string_view text)>;

// Reports one line: where (file, element or widget path) and what was wrong. Control characters
// in the text (line breaks too) become "?".
void Report(TDiagLevel level, std::string_view text);
inline void Warning(std::string_view text) { Report(TDiagLevel::Warning, text); }
inline void Error(std::string_view text) { Report(TDiagLevel::Error, text); }

// Replaces the sink; an empty one restores standard error. Returns the previous sink.
TSink SetSink(TSink sink);
// The prefix of the standard-error lines ("velmora2" by default).
void SetProgramName(std::string name);

// Text of the exception being handled (inside a catch block): its message for a std::exception
// (every Exception is one), "unknown error" otherwise or outside a catch block.
std::string CurrentExceptionText();

// Captures every reported line while it lives (tests, the data check); the previous sink comes back after.
class TCapture {
public:
    TCapture();
    ~TCapture();
    TCapture(const TCapture&) = delete;
    TCapture& operator=(const TCapture&) = delete;

    const std::string& Text() const { return m_text; }  // lines joined by '\n'
    const std::vector<std::string>& Lines() const { return m_lines; }
    int Count() const { return static_cast<int>(m_lines.size()); }
    bool Contains(std::string_view part) const { return m_text.find(part) != std::string::npos; }

private:
    TSink m_previous;
    std::string m_text;
    std::vector<std::string> m_lines;
};

// Remembers the last error line reported while it lives; every line still goes where it went
// before. The start-up shows that line to the player when the game cannot start.
class TLastError {
public:
    TLastError();
    ~TLastError();
    TLastError(const TLastError&) = delete;
    TLastError& operator=(const TLastError&) = delete;

    const std::string& Text() const { return m_text; }  // "" while no error was reported

private:
    TSink m_previous;
    std::string m_text;
};

}  // namespace Diagnostics
