// The XML text parser. It reads a whole text at once into records (XmlRecords.h) in
// the document's arena; character sources (TXmlSource) feed it text that arrives in
// pieces. Errors are raised as EXmlParseError with fixed texts and the position where
// the parse stopped.
#pragma once

#include "foundation/core/Error.h"
#include "foundation/xml/XmlNode.h"
#include "foundation/xml/XmlRecords.h"

#include <cstdint>
#include <string>
#include <vector>

class TStream;

// A parse error: the parser's message, and the line and column (both from 1, columns
// counted in characters) of the character at which it stopped; at the end of the text,
// the position just after its last character.
class EXmlParseError : public Exception {
public:
    EXmlParseError(const std::string& message, int line, int column)
        : Exception(message), m_line(line), m_column(column) {}
    int Line() const { return m_line; }
    int Column() const { return m_column; }

private:
    int m_line;
    int m_column;
};

// Parses the text (which must live as long as the records, normally in the arena, and be
// followed by a zero unit) and appends its top-level nodes to root's children; depth is root's nesting level. On an
// error the records read before it stay linked under root.
void XmlParseRecords(TXmlTextForm form, const void* text, std::size_t length, TXmlRec& root, TXmlArena& arena,
                     TXmlNameTable& table, bool preserveWhiteSpace, int depth = 0);

// The same for a text that does not live in the arena: a copy of it is made there first.
void XmlParseRecordsCopy(TXmlTextForm form, const void* text, std::size_t length, TXmlRec& root,
                         TXmlArena& arena, TXmlNameTable& table, bool preserveWhiteSpace, int depth = 0);

// Delivers wide characters one at a time (Current, Next) over a window of buffered text.
class TXmlSource {
public:
    virtual ~TXmlSource() = default;

    bool Eof() const { return m_pos == m_end; }
    char16_t Current() const { return m_cur; }
    // Advances; false at the end, where the current character is 0.
    bool Next()
    {
        if (m_pos + 1 < m_end) {
            m_cur = *++m_pos;
            return true;
        }
        return NextChunk();
    }
    // Appends the rest of the text to out.
    void ReadAll(std::u16string& out);

protected:
    // Moves to the next window, or to the end.
    virtual bool NextChunk();
    void SetWindow(const char16_t* begin, const char16_t* end);

    const char16_t* m_pos = nullptr;
    const char16_t* m_end = nullptr;
    char16_t m_cur = 0;
};

// Reads a wide string (kept by reference: it must outlive the source).
class TXmlStrSource : public TXmlSource {
public:
    explicit TXmlStrSource(const std::u16string& text);
};

// Reads a byte stream in chunks, each byte one character. Reads the stream's size in
// bytes; a stream that ends early raises "Stream read error".
class TXmlStmSource : public TXmlSource {
public:
    TXmlStmSource(TStream& stream, std::size_t bufferSize);

protected:
    bool NextChunk() override;

private:
    TStream& m_stream;
    std::vector<std::uint8_t> m_bytes;
    std::vector<char16_t> m_chars;
    std::int64_t m_remaining;
};
