// Character sources of the XML parser. A source delivers wide characters one at a
// time (Current, Next) over a window of buffered text; the reading operations take
// whole runs of the window at once. Errors are raised as Exception with fixed texts.
#pragma once

#include "foundation/xml/XmlNode.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class TStream;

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

    void SkipBlanks();
    std::u16string ExpectXmlName();
    // The name read, interned in the table.
    std::int32_t ExpectXmlName(TXmlNameTable& table);
    std::int32_t ExpectDecimalInteger();
    std::int32_t ExpectHexInteger();
    // Called on "&": the character of an entity or character reference.
    char16_t ExpectXmlEntity();
    void ExpectChar(char16_t c);
    void ExpectText(std::u16string_view text);
    // Called on the opening quote; appends the value to out.
    void ExpectQuotedText(char16_t quote, std::u16string& out);
    void ParseAttrs(TXmlNode& node);
    // Appends the text up to the terminator to out and consumes the terminator.
    void ParseTo(std::u16string_view terminator, std::u16string& out);
    // Appends character data up to "<" or the end; tells whether a character above " " was seen.
    bool ParseText(std::u16string& out);

    // Where the parsed nodes are made (null: on the heap).
    TXmlArena* Arena() const { return m_arena; }
    void SetArena(TXmlArena* arena) { m_arena = arena; }

    // Reusable token buffers, one per nesting level of the reading operations.
    std::u16string& NewToken();
    void DropToken() { --m_tokenTop; }

protected:
    // Moves to the next window, or to the end.
    virtual bool NextChunk();
    void SetWindow(const char16_t* begin, const char16_t* end);

    const char16_t* m_pos = nullptr;
    const char16_t* m_end = nullptr;
    char16_t m_cur = 0;

private:
    TXmlArena* m_arena = nullptr;
    struct TParsedAttr {
        std::int32_t nameID;
        std::size_t end;  // of its value in the token
    };
    std::vector<TParsedAttr> m_attrs;     // attributes of the tag being read
    std::deque<std::u16string> m_tokens;  // stable references while nested
    int m_tokenTop = -1;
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

// Compares up to count characters of two zero-terminated texts.
bool StrEquals(const char16_t* a, const char16_t* b, std::size_t count);
