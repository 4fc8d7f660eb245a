/*
 * Turns an XML document into its binary form and back. SaveDocument writes the header, the name
 * table and then the node tree; loading goes in the same order, since strings are decoded by the
 * options word and nodes refer to names by id. The format code works against the abstract writer
 * and reader, whose stream and string variants supply only the byte transport. SaveNode and
 * LoadNode recurse as mirror images, so a change to a record on one side needs the same change on
 * the other. InstallHandlers passes the stream and string entry points to the XML library.
 */
#include "foundation/storage/BinaryXml.h"

#include "foundation/core/Error.h"
#include "foundation/files/Stream.h"
#include "foundation/text/Strings.h"
#include "foundation/xml/XmlDocument.h"
#include "foundation/xml/XmlValues.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr std::size_t BufferSize = 65536;
// Largest hash size a stored name table may announce.
constexpr std::int32_t MaxHashSize = 1 << 16;
// Names every table holds first, under fixed ids.
const std::u16string PredefinedNames[] = {u"#text", u"#cdata-section", u"#comment", u"#document", u"xml"};

// Marked noreturn so that callers can use it as the failing branch of a check and carry on below
// with the value known to be in range.
[[noreturn]] void DataError()
{
    throw Exception("Data reading error");
}

}  // namespace

// --- writers ---------------------------------------------------------------------------------

void TBinXmlWriter::WriteInt(std::uint64_t value, int bytes)
{
    // Eight bytes is the widest integer the form stores, so `bytes` must stay within 1 to 8. The
    // shifts put the lowest byte first whatever the machine's own byte order: 0x1234 in two bytes
    // becomes 34 12.
    std::uint8_t out[8];
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
    Write(out, static_cast<std::size_t>(bytes));
}

// The first byte tells the reader which form follows: below 0x80 it is the value itself, 0x80 to
// 0xFE starts a two-byte form, and 0xFF announces four more bytes.
void TBinXmlWriter::WriteLongInt(std::int32_t value)
{
    if (value >= 0 && value <= 0x7F) {
        // The two-byte form stops at 0x7EFF because 0x7F00 would give a first byte of 0xFF, which
        // is taken by the long form.
        WriteInt(static_cast<std::uint64_t>(value), 1);
    } else if (value >= 0x80 && value <= 0x7EFF) {
        // Unlike the fixed-size integers, this form puts the high byte first, as that byte has to
        // carry the marker bit. 300 is 0x012C and becomes 81 2C.
        std::uint8_t out[2] = {static_cast<std::uint8_t>((value >> 8) | 0x80), static_cast<std::uint8_t>(value & 0xFF)};
        Write(out, 2);
    } else {
        // Negative values land here as well and come back unchanged through the 32-bit cast: -1 is
        // stored as FF followed by FF FF FF FF.
        WriteInt(0xFF, 1);
        WriteInt(static_cast<std::uint32_t>(value), 4);
    }
}

// The length counts bytes and no terminator is stored, so zero bytes inside the text survive.
void TBinXmlWriter::WriteAnsiString(const std::string& text)
{
    WriteLongInt(static_cast<std::int32_t>(text.size()));
    if (!text.empty())
        Write(text.data(), text.size());
}

// The length counts 16-bit units, not bytes: u"ab" is stored as 02 61 00 62 00.
void TBinXmlWriter::WriteWideString(const std::u16string& text)
{
    WriteLongInt(static_cast<std::int32_t>(text.size()));
    for (char16_t c : text)
        WriteInt(c, 2);
}

void TBinXmlWriter::WriteXmlString(const std::u16string& text)
{
    // Nothing in the string's own record says which form was used. The reader must therefore have
    // the same options before it reads its first name.
    if (m_options & BXO_WideStrings)
        WriteWideString(text);
    else
        WriteAnsiString(WideToByteString(text));
}

void TBinXmlWriter::WriteVariant(const TVariant& value)
{
    const int type = value.Type();
    // The type is checked before anything is written, so an unsupported value throws without
    // leaving a stray type code in the output.
    switch (type) {
    case varEmpty: case varNull: case varInt16: case varInt32: case varSingle: case varDouble:
    case varCurrency: case varDate: case varWideString: case varBoolean: case varByte: case varString:
    case varByteArray:
        break;
    default:
        throw Exception("Value writing error: incorrect type");
    }
    WriteLongInt(type);
    switch (type) {
    // Integers pass through an unsigned type of their own width: -2 as a 16-bit value is stored as
    // FE FF, and the reader's cast to int16 makes it -2 again.
    case varInt16: WriteInt(static_cast<std::uint16_t>(value.AsInteger()), 2); break;
    case varInt32: WriteInt(static_cast<std::uint32_t>(value.AsInteger()), 4); break;
    // Floating-point values travel as their bit patterns, so no rounding or text conversion
    // touches them.
    case varSingle: WriteInt(std::bit_cast<std::uint32_t>(value.AsSingle()), 4); break;
    case varDouble: WriteInt(std::bit_cast<std::uint64_t>(value.AsDouble()), 8); break;
    case varCurrency: WriteInt(static_cast<std::uint64_t>(value.AsCurrency()), 8); break;
    case varDate: WriteInt(std::bit_cast<std::uint64_t>(value.AsDate()), 8); break;
    case varWideString: WriteWideString(value.AsWideString()); break;
    // True is stored with all sixteen bits set, but the reader accepts any nonzero value as true.
    case varBoolean: WriteInt(value.AsBoolean() ? 0xFFFF : 0, 2); break;
    case varByte: WriteInt(static_cast<std::uint8_t>(value.AsInteger()), 1); break;
    case varString: WriteAnsiString(value.AsString()); break;
    case varByteArray: {
        const std::vector<std::uint8_t>& bytes = value.AsBytes();
        WriteLongInt(static_cast<std::int32_t>(bytes.size()));
        if (!bytes.empty())
            Write(bytes.data(), bytes.size());
        break;
    }
    default: break;
    }
}

void TBinXmlWriter::WriteHeader()
{
    Write(BinXmlSignature.data(), BinXmlSignature.size());
    WriteInt(m_options, 4);
}

TStmXmlWriter::TStmXmlWriter(TStream& stream, std::uint32_t options, std::size_t bufferSize)
    : TBinXmlWriter(options), m_stream(stream), m_buffer(std::max<std::size_t>(bufferSize, 16))
{
}

TStmXmlWriter::~TStmXmlWriter()
{
    // An exception leaving a destructor would normally end the program, so write errors are
    // dropped here. Code that needs to know whether the data arrived must call Flush itself first,
    // as SaveToStream does.
    try {
        Flush();
    } catch (const std::exception&) {
    }
}

void TStmXmlWriter::Write(const void* buffer, std::size_t count)
{
    // m_pos never exceeds the buffer size, so the subtraction cannot wrap.
    if (count <= m_buffer.size() - m_pos) {
        std::memcpy(m_buffer.data() + m_pos, buffer, count);
        m_pos += count;
        return;
    }
    // The buffered bytes are older and must reach the stream first. The new block then bypasses
    // the buffer whatever its size: with 6 bytes free, an 8-byte write flushes the buffer and goes
    // straight to the stream.
    Flush();
    if (!m_stream.WriteExact(buffer, count))
        throw Exception("Stream write error");
}

void TStmXmlWriter::Flush()
{
    std::size_t count = m_pos;
    // Reset before the write, so after a failure the destructor's own Flush finds nothing and does
    // not send the same bytes a second time.
    m_pos = 0;
    if (count > 0 && !m_stream.WriteExact(m_buffer.data(), count))
        throw Exception("Stream write error");
}

void TStrXmlWriter::Write(const void* buffer, std::size_t count)
{
    m_data.append(static_cast<const char*>(buffer), count);
}

// --- readers ---------------------------------------------------------------------------------

std::uint64_t TBinXmlReader::ReadInt(int bytes)
{
    std::uint8_t in[8];
    Read(in, static_cast<std::size_t>(bytes));
    std::uint64_t value = 0;
    // Starts at the last byte, the most significant one, and shifts the others in below it,
    // undoing WriteInt.
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | in[i];
    return value;
}

void TBinXmlReader::ReadOptions()
{
    m_options = static_cast<std::uint32_t>(ReadInt(4));
}

std::int32_t TBinXmlReader::ReadLongInt()
{
    // 81 2C gives (0x01 << 8) | 0x2C = 300. The result can be negative through the long form, so
    // code expecting a count or an id goes through ReadCount.
    auto first = static_cast<std::uint32_t>(ReadInt(1));
    if (first < 0x80)
        return static_cast<std::int32_t>(first);
    if (first == 0xFF)
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(ReadInt(4)));
    return static_cast<std::int32_t>(((first & 0x7F) << 8) | static_cast<std::uint32_t>(ReadInt(1)));
}

std::int32_t TBinXmlReader::ReadCount(std::uint64_t limit)
{
    std::int32_t value = ReadLongInt();
    // The sign test comes first because a negative number cast to unsigned would turn into a huge
    // one and only the limit would be left to stop it.
    if (value < 0 || static_cast<std::uint64_t>(value) > limit)
        DataError();
    return value;
}

std::string TBinXmlReader::ReadAnsiString()
{
    // The limit is taken before the length prefix is read, so it can be slightly too generous. It
    // keeps the allocation within the size of the data, while the exact check is made by Read.
    std::int32_t count = ReadCount(Remaining());
    std::string text(static_cast<std::size_t>(count), '\0');
    if (count > 0)
        Read(text.data(), text.size());
    return text;
}

std::u16string TBinXmlReader::ReadWideString()
{
    // Halved because each unit takes two bytes, which also keeps `count * 2` within the data that
    // is left.
    std::int32_t count = ReadCount(Remaining() / 2);
    std::string bytes(static_cast<std::size_t>(count) * 2, '\0');
    if (count > 0)
        Read(bytes.data(), bytes.size());
    std::u16string text(static_cast<std::size_t>(count), u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                        (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
    return text;
}

std::u16string TBinXmlReader::ReadXmlString()
{
    if (m_options & BXO_WideStrings)
        return ReadWideString();
    return ByteStringToWide(ReadAnsiString());
}

// Accepts the same type codes as WriteVariant and must consume exactly the bytes written for each,
// or everything after the value is misread. Empty and Null consist of the type code alone.
TVariant TBinXmlReader::ReadVariant()
{
    std::int32_t type = ReadLongInt();
    switch (type) {
    case varEmpty: return TVariant();
    case varNull: return TVariant::Null();
    case varInt16: return TVariant(static_cast<std::int16_t>(ReadInt(2)));
    case varInt32: return TVariant(static_cast<std::int32_t>(ReadInt(4)));
    case varSingle: return TVariant(std::bit_cast<float>(static_cast<std::uint32_t>(ReadInt(4))));
    case varDouble: return TVariant(std::bit_cast<double>(ReadInt(8)));
    case varCurrency: return TVariant::FromCurrency(static_cast<std::int64_t>(ReadInt(8)));
    case varDate: return TVariant::FromDate(std::bit_cast<double>(ReadInt(8)));
    case varWideString: return TVariant(ReadWideString());
    case varBoolean: return TVariant(ReadInt(2) != 0);
    case varByte: return TVariant(static_cast<std::uint8_t>(ReadInt(1)));
    case varString: return TVariant(ReadAnsiString());
    case varByteArray: {
        std::int32_t count = ReadCount(Remaining());
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
        if (count > 0)
            Read(bytes.data(), bytes.size());
        return TVariant(std::move(bytes));
    }
    default:
        throw Exception("Value reading error: incorrect type");
    }
}

TStmXmlReader::TStmXmlReader(TStream& stream, std::size_t bufferSize)
    : m_stream(stream), m_buffer(std::max<std::size_t>(bufferSize, 16))
{
    // Measured once, from the current position to the end of the stream, and then only counted
    // down. Anything stored after the document is therefore included in the limits.
    std::int64_t rest = stream.Size() - stream.Position();
    m_remaining = rest > 0 ? static_cast<std::uint64_t>(rest) : 0;
}

void TStmXmlReader::Read(void* buffer, std::size_t count)
{
    // Outside this method, m_remaining equals the bytes waiting in the buffer plus those still
    // unread in the stream. Checking it first means a request that is too long fails before any
    // byte is consumed.
    if (count > m_remaining)
        DataError();
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t buffered = m_bufLen - m_bufPos;
    if (buffered >= count) {
        std::memcpy(out, m_buffer.data() + m_bufPos, count);
        m_bufPos += count;
        m_remaining -= count;
        return;
    }
    // A request larger than the buffered part is served in two pieces. With 3 bytes buffered and 8
    // wanted, 3 are copied and 5 come directly from the stream.
    std::memcpy(out, m_buffer.data() + m_bufPos, buffered);
    m_bufPos = m_bufLen = 0;
    if (!m_stream.ReadExact(out + buffered, count - buffered))
        DataError();
    m_remaining -= count;
    // The buffer is empty at this point, so m_remaining is exactly what the stream still holds and
    // the refill never asks for more. Reading ahead like this can leave the stream positioned
    // beyond the end of the document.
    auto fill = static_cast<std::size_t>(std::min<std::uint64_t>(m_remaining, m_buffer.size()));
    if (fill > 0 && !m_stream.ReadExact(m_buffer.data(), fill))
        DataError();
    m_bufLen = fill;
}

void TStrXmlReader::Read(void* buffer, std::size_t count)
{
    // Compared with what is left instead of adding count to m_pos, a sum that could overflow for a
    // huge count.
    if (count > Remaining())
        DataError();
    std::memcpy(buffer, m_data.data() + m_pos, count);
    m_pos += count;
}

void TStrXmlReader::ReadHeader()
{
    char signature[16];
    Read(signature, BinXmlSignature.size());
    ReadOptions();
}

// --- documents -------------------------------------------------------------------------------

namespace BinaryXml {

// A name's position in the list is its id. The hash buckets are stored too, as lists of ids, so
// loading hands them over without hashing any name again.
void SaveNameTable(const TXmlNameTable& table, TBinXmlWriter& writer)
{
    const auto& names = table.Names();
    const auto& buckets = table.Buckets();
    writer.WriteLongInt(static_cast<std::int32_t>(names.size()));
    for (const std::u16string& name : names)
        writer.WriteXmlString(name);
    writer.WriteLongInt(static_cast<std::int32_t>(buckets.size()));
    auto used = std::count_if(buckets.begin(), buckets.end(), [](const auto& bucket) { return !bucket.empty(); });
    writer.WriteLongInt(static_cast<std::int32_t>(used));
    // Only buckets in use are stored, each with its index: bucket 2 holding just id 5 gives 2, 1
    // and then 05 00 00 00.
    for (std::size_t i = 0; i < buckets.size(); ++i) {
        if (buckets[i].empty())
            continue;
        writer.WriteLongInt(static_cast<std::int32_t>(i));
        writer.WriteLongInt(static_cast<std::int32_t>(buckets[i].size()));
        for (std::int32_t id : buckets[i]) {
            auto raw = static_cast<std::uint32_t>(id);
            std::uint8_t out[4] = {static_cast<std::uint8_t>(raw), static_cast<std::uint8_t>(raw >> 8),
                                   static_cast<std::uint8_t>(raw >> 16), static_cast<std::uint8_t>(raw >> 24)};
            writer.Write(out, 4);
        }
    }
}

void LoadNameTable(TXmlNameTable& table, TBinXmlReader& reader)
{
    // Each name takes at least its one-byte length, so there cannot be more names than bytes left.
    std::int32_t count = reader.ReadCount(reader.Remaining());
    std::vector<std::u16string> names;
    names.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        names.push_back(reader.ReadXmlString());
    // The fixed ids must name what the library expects.
    if (names.size() < std::size(PredefinedNames) || !std::equal(std::begin(PredefinedNames), std::end(PredefinedNames), names.begin()))
        DataError();
    std::int32_t hashSize = reader.ReadLongInt();
    // The bucket vector is allocated from this number alone and empty buckets take no space in the
    // data, so the remaining byte count cannot serve as a bound here.
    if (hashSize < 1 || hashSize > MaxHashSize)
        DataError();
    std::vector<std::vector<std::int32_t>> buckets(static_cast<std::size_t>(hashSize));
    std::int32_t used = reader.ReadCount(std::min<std::uint64_t>(static_cast<std::uint64_t>(hashSize), reader.Remaining()));
    for (std::int32_t i = 0; i < used; ++i) {
        auto& bucket = buckets[static_cast<std::size_t>(reader.ReadCount(static_cast<std::uint64_t>(hashSize - 1)))];
        // A bucket that already has ids must not be listed again, as the second list would be
        // appended to the first.
        if (!bucket.empty())
            DataError();
        std::int32_t length = reader.ReadCount(reader.Remaining() / 4);
        bucket.reserve(static_cast<std::size_t>(length));
        for (std::int32_t j = 0; j < length; ++j) {
            std::uint8_t in[4];
            reader.Read(in, 4);
            auto id = static_cast<std::int32_t>(in[0] | (in[1] << 8) | (in[2] << 16) | (static_cast<std::uint32_t>(in[3]) << 24));
            // Keeps every bucket entry a valid index into the names.
            if (id < 0 || id >= count)
                DataError();
            bucket.push_back(id);
        }
    }
    // The table changes only here, after everything has been checked, so bad input throws with its
    // old content intact.
    table.Assign(std::move(names), std::move(buckets));
}

// Writes only the node's body: its attributes, then its children. The type, name and value of a
// child are written by its parent's loop, which is why the document node, having no parent, gets
// no such record.
void SaveNode(TXmlNode& node, TBinXmlWriter& writer, int depth)
{
    auto& attrs = node.Attrs();
    writer.WriteLongInt(static_cast<std::int32_t>(attrs.size()));
    for (TXmlAttrData& attr : attrs) {
        writer.WriteLongInt(attr.nameID);
        writer.WriteVariant(attr.Value());
    }
    // ChildsOrNull is used so that saving does not create a child list, which would turn an
    // element's own value into a text child.
    TXmlNodeList* childs = node.ChildsOrNull();
    int count = childs ? childs->Count() : 0;
    writer.WriteLongInt(count);
    for (int i = 0; i < count; ++i) {
        TXmlNode* child = childs->Item(i).get();
        int type = child->Get_NodeType();
        std::uint8_t typeByte = static_cast<std::uint8_t>(type);
        if (type == NODE_ELEMENT || type == NODE_PROCESSING_INSTRUCTION) {
            // LoadNode applies the same limit, so a document that would be refused on loading for
            // its depth is refused here already. The root element is met at depth 0, which allows
            // XML_MaxDepth nested levels.
            if (depth >= XML_MaxDepth)
                throw Exception(XML_TooDeepMessage);
        }
        if (auto* element = dynamic_cast<TXmlElement*>(child)) {
            writer.Write(&typeByte, 1);
            writer.WriteLongInt(element->Get_NodeNameID());
            // The value slot is always present in an element's record. It holds Empty when there
            // are children, whose records then carry the content, or when there is no value.
            bool ownValue = !element->HasChildNodes() && !element->OwnValue().IsEmpty();
            writer.WriteVariant(ownValue ? element->OwnValue() : TVariant());
            SaveNode(*element, writer, depth + 1);
        } else if (auto* text = dynamic_cast<TXmlText*>(child)) {
            writer.Write(&typeByte, 1);
            // Text keeps its typed value, so a number held in a text node is stored as a number.
            // The other character data below goes out as strings.
            writer.WriteVariant(text->Value());
        } else if (auto* data = dynamic_cast<TXmlCharacterData*>(child)) {
            writer.Write(&typeByte, 1);
            writer.WriteXmlString(data->RawText());
        } else if (auto* instruction = dynamic_cast<TXmlProcessingInstruction*>(child)) {
            writer.Write(&typeByte, 1);
            writer.WriteLongInt(instruction->Get_NodeNameID());
            writer.WriteXmlString(instruction->RawText());
            SaveNode(*instruction, writer, depth + 1);
        } else {
            throw Exception("Binary XML writing error: incorrect node type");
        }
    }
}

// Replaces the node's attributes and children with those in the data. Nodes are attached as they
// are read, so an exception leaves the part read so far in place.
void LoadNode(TXmlNode& node, TBinXmlReader& reader, int depth)
{
    const TXmlNameTablePtr table = node.OwningTable();
    // The highest valid name id, used as the limit for every id below. It comes from the node's
    // own table, so the name table must be loaded before the nodes.
    const auto lastID = static_cast<std::uint64_t>(std::max(table->NameCount() - 1, 0));
    node.RemoveAllAttrs();
    // Every attribute and every child record takes at least two bytes.
    std::int32_t attrCount = reader.ReadCount(reader.Remaining() / 2);
    for (std::int32_t i = 0; i < attrCount; ++i) {
        std::int32_t id = reader.ReadCount(lastID);
        node.SetVarAttrMove(id, reader.ReadVariant());
    }
    std::int32_t count = reader.ReadCount(reader.Remaining() / 2);
    // Done before the early return, so a record without children also removes the children the
    // node had.
    if (TXmlNodeList* old = node.ChildsOrNull())
        old->Clear();
    if (count == 0)
        return;
    // Asking an element for its child list turns its own value into a text child, so the
    // list is made only when there are children.
    TXmlNodeList& childs = node.GetChilds();
    childs.Clear();
    childs.Reserve(count);
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint8_t type;
        reader.Read(&type, 1);
        if ((type == NODE_ELEMENT || type == NODE_PROCESSING_INSTRUCTION) && depth >= XML_MaxDepth)
            DataError();
        switch (type) {
        case NODE_ELEMENT: {
            auto element = std::make_shared<TXmlElement>(table, reader.ReadCount(lastID));
            childs.Insert(element);
            // The value precedes the body in the record, but it is held back until the body is
            // loaded. If the record has both a value and children, the children win and the value
            // is dropped.
            TVariant value = reader.ReadVariant();
            LoadNode(*element, reader, depth + 1);
            if (!value.IsEmpty() && !element->HasChildNodes())
                element->SetOwnValue(std::move(value));
            break;
        }
        case NODE_TEXT:
            childs.Insert(std::make_shared<TXmlText>(table, reader.ReadVariant()));
            break;
        case NODE_CDATA_SECTION:
            childs.Insert(std::make_shared<TXmlCDATASection>(table, reader.ReadXmlString()));
            break;
        case NODE_PROCESSING_INSTRUCTION: {
            std::int32_t target = reader.ReadCount(lastID);
            auto instruction = std::make_shared<TXmlProcessingInstruction>(table, target, reader.ReadXmlString());
            childs.Insert(instruction);
            LoadNode(*instruction, reader, depth + 1);
            break;
        }
        case NODE_COMMENT:
            childs.Insert(std::make_shared<TXmlComment>(table, reader.ReadXmlString()));
            break;
        default:
            throw Exception("Binary XML reading error: incorrect node type");
        }
    }
}

void SaveDocument(TXmlDocument& document, TBinXmlWriter& writer)
{
    writer.WriteHeader();
    SaveNameTable(document.NameTableImpl(), writer);
    SaveNode(document, writer, 0);
}

std::string DocumentToString(TXmlDocument& document, std::uint32_t options)
{
    TStrXmlWriter writer(options);
    SaveDocument(document, writer);
    return writer.Data();
}

void LoadDocument(TXmlDocument& document, TBinXmlReader& reader)
{
    // The node tree stores ids instead of names, and new nodes are built on this table, so it has
    // to be filled first.
    LoadNameTable(document.NameTableImpl(), reader);
    LoadNode(document, reader, 0);
}

namespace {

void LoadFromString(TXmlDocument& document, const std::string& data)
{
    TStrXmlReader reader(data);
    reader.ReadHeader();
    LoadDocument(document, reader);
}

void LoadFromStream(TXmlDocument& document, TStream& stream)
{
    // Unlike the string path, this one reads no signature: the stream must already stand at the
    // options word, just past it.
    TStmXmlReader reader(stream, BufferSize);
    reader.ReadOptions();
    LoadDocument(document, reader);
}

void SaveToStream(TXmlDocument& document, TStream& stream, std::uint32_t options)
{
    TStmXmlWriter writer(stream, options, BufferSize);
    SaveDocument(document, writer);
    // Called explicitly so that a failed write reaches the caller; the destructor would swallow
    // it.
    writer.Flush();
}

}  // namespace

// The three functions above have internal linkage, so this registration is how the XML library
// gets to them.
void InstallHandlers()
{
    TBinaryXmlHandlers handlers;
    handlers.LoadFromString = LoadFromString;
    handlers.LoadFromStream = LoadFromStream;
    handlers.SaveToStream = SaveToStream;
    SetBinaryXmlHandlers(handlers);
}

}  // namespace BinaryXml
