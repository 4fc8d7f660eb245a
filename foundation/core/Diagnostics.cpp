/*
 * Sends one-line reports to a replaceable sink, or to standard error while none is set. One
 * mutex-guarded channel holds the sink and the program name. TCapture and TLastError install a
 * sink of their own when constructed and put the previous one back when destroyed, so nested ones
 * must end in reverse order.
 */
#include "foundation/core/Diagnostics.h"

#include <cstdio>
#include <exception>
#include <mutex>

namespace Diagnostics {

namespace {

struct TChannel {
    std::mutex lock;
    TSink sink;
    std::string program = "velmora2";
};

// Built on first use, so reports made during static initialization already find a ready channel.
TChannel& Channel()
{
    static TChannel channel;
    return channel;
}

const char* LevelWord(TDiagLevel level)
{
    switch (level) {
    case TDiagLevel::Info: return "";
    case TDiagLevel::Warning: return "warning: ";
    case TDiagLevel::Error: return "error: ";
    }
    return "";
}

// A report stays one line: control characters (a line break in a quoted piece of a broken
// file) become "?".
std::string OneLine(std::string_view text)
{
    std::string line(text);
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return line;
}

// Hands the line to the sink, or writes it to standard error when there is none.
void Deliver(const TSink& sink, TDiagLevel level, std::string_view text)
{
    if (sink) {
        sink(level, text);
        return;
    }
    std::string program;
    {
        TChannel& channel = Channel();
        std::scoped_lock guard(channel.lock);
        program = channel.program;
    }
    std::string line = program + ": " + LevelWord(level) + std::string(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

void Report(TDiagLevel level, std::string_view text)
{
    TChannel& channel = Channel();
    TSink sink;
    {
        std::scoped_lock guard(channel.lock);
        // Copied so that the sink runs unlocked: Deliver takes this same non-recursive mutex for
        // the program name, and a sink may itself call Report.
        sink = channel.sink;
    }
    try {
        Deliver(sink, level, OneLine(text));
    } catch (...) {
        // A report must never become a failure of its own.
    }
}

TSink SetSink(TSink sink)
{
    TChannel& channel = Channel();
    std::scoped_lock guard(channel.lock);
    TSink previous = std::move(channel.sink);
    channel.sink = std::move(sink);
    return previous;
}

void SetProgramName(std::string name)
{
    TChannel& channel = Channel();
    std::scoped_lock guard(channel.lock);
    channel.program = std::move(name);
}

std::string CurrentExceptionText()
{
    if (!std::current_exception())
        return "unknown error";
    try {
        // Rethrows the exception being handled, so the handlers below can tell its type.
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

TCapture::TCapture()
{
    // The lambda holds this object's address, so the object must stay in place while its sink is
    // installed.
    m_previous = SetSink([this](TDiagLevel, std::string_view text) {
        if (!m_text.empty())
            m_text += '\n';
        m_text.append(text);
        m_lines.emplace_back(text);
    });
}

TCapture::~TCapture()
{
    SetSink(std::move(m_previous));
}

TLastError::TLastError()
{
    m_previous = SetSink([this](TDiagLevel level, std::string_view text) {
        if (level == TDiagLevel::Error)
            m_text.assign(text);
        // Unlike TCapture, passes each report on, to the previous sink or to standard error if
        // there was none.
        Deliver(m_previous, level, text);
    });
}

TLastError::~TLastError()
{
    SetSink(std::move(m_previous));
}

}  // namespace Diagnostics
