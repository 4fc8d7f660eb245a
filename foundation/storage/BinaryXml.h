// The binary form of XML documents: a signature and an options word, the document's name
// table, then the node tree with values stored as typed values. Integers are little-endian;
// counts, ids and type codes are compact integers (1, 2 or 5 bytes).
// Readers check every count, id and length against the data and throw "Data reading error"
// for anything that does not fit.
#pragma once

#include "foundation/core/Variant.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TStream;
class TXmlDocument;
class TXmlNameTable;
class TXmlNode;
class TXmlNodeList;

// Options bit 0: XML strings (names, CDATA, comment and instruction texts) are stored wide.
inline constexpr std::uint32_t BXO_WideStrings = 1;

class TBinXmlWriter {
public:
    explicit TBinXmlWriter(std::uint32_t options) : m_options(options) {}
    virtual ~TBinXmlWriter() = default;
    TBinXmlWriter(const TBinXmlWriter&) = delete;
    TBinXmlWriter& operator=(const TBinXmlWriter&) = delete;

    virtual void Write(const void* buffer, std::size_t count) = 0;

    std::uint32_t Options() const { return m_options; }
    void WriteLongInt(std::int32_t value);
    void WriteAnsiString(const std::string& text);
    void WriteWideString(const std::u16string& text);
    void WriteXmlString(const std::u16string& text);
    // Throws "Value writing error: incorrect type" for a type the form does not hold.
    void WriteVariant(const TVariant& value);
    void WriteHeader();

protected:
    void WriteInt(std::uint64_t value, int bytes);

    std::uint32_t m_options;
};

// Writes to a stream through a buffer; Flush sends what is buffered (the destructor too,
// ignoring errors). A failed stream write throws "Stream write error".
class TStmXmlWriter : public TBinXmlWriter {
public:
    TStmXmlWriter(TStream& stream, std::uint32_t options, std::size_t bufferSize);
    ~TStmXmlWriter() override;
    void Write(const void* buffer, std::size_t count) override;
    void Flush();

private:
    TStream& m_stream;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_pos = 0;
};

// Accumulates into a string.
class TStrXmlWriter : public TBinXmlWriter {
public:
    explicit TStrXmlWriter(std::uint32_t options) : TBinXmlWriter(options) {}
    void Write(const void* buffer, std::size_t count) override;
    const std::string& Data() const { return m_data; }

private:
    std::string m_data;
};

class TBinXmlReader {
public:
    TBinXmlReader() = default;
    virtual ~TBinXmlReader() = default;
    TBinXmlReader(const TBinXmlReader&) = delete;
    TBinXmlReader& operator=(const TBinXmlReader&) = delete;

    // Throws "Data reading error" when fewer than count bytes remain.
    virtual void Read(void* buffer, std::size_t count) = 0;
    // Bytes not yet handed out.
    virtual std::uint64_t Remaining() const = 0;

    std::uint32_t Options() const { return m_options; }
    void ReadOptions();
    std::int32_t ReadLongInt();
    // A compact integer that must lie in 0 .. limit.
    std::int32_t ReadCount(std::uint64_t limit);
    std::string ReadAnsiString();
    std::u16string ReadWideString();
    std::u16string ReadXmlString();
    // Throws "Value reading error: incorrect type" for an unknown type code.
    TVariant ReadVariant();

protected:
    std::uint64_t ReadInt(int bytes);

    std::uint32_t m_options = 0;
};

// Reads a stream from its current position through a buffer.
class TStmXmlReader : public TBinXmlReader {
public:
    TStmXmlReader(TStream& stream, std::size_t bufferSize);
    void Read(void* buffer, std::size_t count) override;
    std::uint64_t Remaining() const override { return m_remaining; }

private:
    TStream& m_stream;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_bufPos = 0;
    std::size_t m_bufLen = 0;
    std::uint64_t m_remaining = 0;
};

// Reads bytes held in memory (not copied: they must outlive the reader).
class TStrXmlReader : public TBinXmlReader {
public:
    explicit TStrXmlReader(const std::string& data) : m_data(data) {}
    void Read(void* buffer, std::size_t count) override;
    std::uint64_t Remaining() const override { return m_data.size() - m_pos; }
    // Skips the signature without comparing it, then reads the options.
    void ReadHeader();

private:
    const std::string& m_data;
    std::size_t m_pos = 0;
};

namespace BinaryXml {

// Installs the reader and writer into the XML document library.
void InstallHandlers();

// The whole document: header, name table, body of the document node.
void SaveDocument(TXmlDocument& document, TBinXmlWriter& writer);
std::string DocumentToString(TXmlDocument& document, std::uint32_t options);
// The document must be empty and have a fresh name table; the reader's header has been read.
void LoadDocument(TXmlDocument& document, TBinXmlReader& reader);

void SaveNameTable(const TXmlNameTable& table, TBinXmlWriter& writer);
void LoadNameTable(TXmlNameTable& table, TBinXmlReader& reader);
void SaveNode(TXmlNode& node, TBinXmlWriter& writer, int depth = 0);
void LoadNode(TXmlNode& node, TBinXmlReader& reader, int depth = 0);

}  // namespace BinaryXml
