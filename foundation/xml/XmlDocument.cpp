/*
 * Implements the document node of the XML tree and the free functions that create or load one.
 * Text from a string, byte buffer, stream or file ends up in LoadText, which parses it into an
 * arena and leaves the top-level children as records to be turned into nodes later. Data that
 * starts with the binary signature goes to the installed handlers instead, after the document is
 * emptied and given a fresh name table. Nodes made here share the document's name table, because
 * names are stored as ids that mean something only in their own table. Saving to a file goes
 * through a temporary file.
 */
#include "foundation/xml/XmlDocument.h"

#include "foundation/core/Error.h"
#include "foundation/files/Stream.h"
#include "foundation/text/Strings.h"
#include "foundation/xml/XmlParser.h"
#include "foundation/xml/XmlValues.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <new>

namespace {


TBinaryXmlHandlers& BinaryHandlers()
{
    // Built on first use, so handlers may be installed even from another file's static
    // initializer.
    static TBinaryXmlHandlers handlers;
    return handlers;
}

[[noreturn]] void NoBinarySupport()
{
    throw Exception("Binary XML is not supported");
}

TXmlNameTablePtr TableOrDefault(const IXmlNameTablePtr& nameTable)
{
    // A null table, or one of another implementation, fails the cast and gives the default table.
    if (auto table = std::dynamic_pointer_cast<TXmlNameTable>(nameTable))
        return table;
    return DefaultNameTableImpl();
}

std::shared_ptr<TXmlDocument> NewDocumentOn(TXmlNameTablePtr nameTable)
{
    return std::make_shared<TXmlDocument>(std::move(nameTable));
}

// Writes through a temporary file in the same folder, so a failed save keeps the old file.
template <class Write>
void SaveFileSafely(const std::string& fileName, Write write)
{
    std::string temp = fileName + ".tmp";
    {
        TFileStream stream(temp, fm_Create);
        // The message names the target file, which the caller knows, not the temporary one.
        if (!stream.IsOpen())
            throw Exception("Cannot create file \"" + fileName + "\"");
        try {
            write(stream);
        } catch (...) {
            // Closed before removal, because Windows does not delete a file that is still open.
            stream.Close();
            std::remove(temp.c_str());
            throw;
        }
        // Closing can still report a failed write. It is checked before the rename, so an
        // incomplete file never replaces the old one.
        if (!stream.Close()) {
            std::remove(temp.c_str());
            throw Exception("Stream write error");
        }
    }
    std::error_code error;
    // The error_code form does not throw, so the temporary file can be removed before the error is
    // raised.
    std::filesystem::rename(temp, fileName, error);
    if (error) {
        std::remove(temp.c_str());
        throw Exception("Cannot create file \"" + fileName + "\"");
    }
}

} // namespace

void SetBinaryXmlHandlers(const TBinaryXmlHandlers& handlers)
{
    // Replaces all three handlers at once: a pointer left null turns that operation off. Nothing
    // locks here, so install them before other threads use documents.
    BinaryHandlers() = handlers;
}

// --- structure ----------------------------------------------------------------------------

TXmlNodePtr TXmlDocument::DoCloneNode(bool deep, int depth)
{
    // The copy shares the name table, so the ids in cloned nodes keep their meaning.
    auto copy = NewDocumentOn(m_nameTable);
    if (deep)
        CloneChildsTo(*copy, depth);
    return copy;
}

std::u16string TXmlDocument::Get_Text()
{
    return JoinedChildText(ChildsOrNull());
}

void TXmlDocument::Set_Text(const std::u16string& text)
{
    RemoveAllChilds();
    AppendText(text);
}

IXmlElementPtr TXmlDocument::Get_DocumentElement()
{
    TXmlNodeList* childs = ChildsOrNull();
    if (!childs)
        return nullptr;
    // Comments and processing instructions may stand before the root element, so the first child
    // is not always the answer.
    for (int i = 0; i < childs->Count(); ++i)
        if (childs->Item(i)->Get_NodeType() == NODE_ELEMENT)
            return childs->Item(i)->AsElement();
    return nullptr;
}

IXmlElementPtr TXmlDocument::NewDocument(const std::u16string&, const std::u16string&, std::int32_t rootId)
{
    // The old children go first, which makes the new root the only child at index 0.
    RemoveAllChilds();
    auto root = std::make_shared<TXmlElement>(m_nameTable, rootId);
    GetChilds().Insert(root, 0);
    return root;
}

IXmlElementPtr TXmlDocument::NewDocument(const std::u16string& version, const std::u16string& encoding,
                                         std::u16string_view rootName)
{
    // Interns the name in this document's table, then continues in the id overload.
    return NewDocument(version, encoding, NameID(rootName));
}

IXmlElementPtr TXmlDocument::CreateElement(std::int32_t id)
{
    return std::make_shared<TXmlElement>(m_nameTable, id);
}

IXmlElementPtr TXmlDocument::CreateElement(std::u16string_view name)
{
    return CreateElement(NameID(name));
}

IXmlTextPtr TXmlDocument::CreateText(const std::u16string& text)
{
    return std::make_shared<TXmlText>(m_nameTable, TVariant(text));
}

IXmlCDATASectionPtr TXmlDocument::CreateCDATASection(const std::u16string& text)
{
    return std::make_shared<TXmlCDATASection>(m_nameTable, text);
}

IXmlCommentPtr TXmlDocument::CreateComment(const std::u16string& text)
{
    return std::make_shared<TXmlComment>(m_nameTable, text);
}

IXmlProcessingInstructionPtr TXmlDocument::CreateProcessingInstruction(std::int32_t targetId,
                                                                       const std::u16string& text)
{
    return std::make_shared<TXmlProcessingInstruction>(m_nameTable, targetId, text);
}

IXmlProcessingInstructionPtr TXmlDocument::CreateProcessingInstruction(std::u16string_view target,
                                                                       const std::u16string& text)
{
    return CreateProcessingInstruction(NameID(target), text);
}

// --- loading ---------------------------------------------------------------------------------

void TXmlDocument::Reset()
{
    RemoveAllChilds();
    RemoveAllAttrs();
}

void TXmlDocument::LoadText(TXmlTextForm form, const void* text, std::size_t length)
{
    // The old content is gone before parsing starts, so a failed load does not bring it back.
    Reset();
    // The document itself stays on the heap; the records, the copy of the text and the
    // nodes made from them live in the arena, which the document and the nodes keep alive.
    TXmlArenaRef arena = TXmlArenaRef::Adopt(TXmlArena::Create());
    // The arena holds the table itself, so nodes that outlive the document, or its switch to
    // another table in LoadBinaryXML, can still resolve their names.
    arena.Get()->KeepTable(m_nameTable);
    // The root record lives in the arena beside its children. The arena frees whole blocks and
    // runs no destructors, so a record must not own anything that needs one.
    auto* root = new (arena.Get()->Allocate(sizeof(TXmlRec), alignof(TXmlRec))) TXmlRec();
    try {
        // The parser works on its own copy of the text, so callers may free their buffer as soon
        // as this returns, as Load does.
        XmlParseRecordsCopy(form, text, length, *root, *arena.Get(), *m_nameTable, m_preserveWhiteSpace);
    } catch (...) {
        // What was parsed before the error is still attached, then the error goes on to the
        // caller.
        if (root->firstChild)
            SetPendingChilds(root, arena.Get());
        throw;
    }
    if (root->firstChild)
        SetPendingChilds(root, arena.Get());
}

void TXmlDocument::LoadXML(const std::u16string& text)
{
    // Only as many units as the signature has are converted for the test, so ordinary text is not
    // converted whole. Shorter text is taken as it is.
    std::u16string_view head(text.data(), std::min(text.size(), BinXmlSignature.size()));
    if (XmlIsInBinaryFormat(WideToByteString(head))) {
        LoadBinaryXML(WideToByteString(text));
        return;
    }
    LoadText(TXmlTextForm::Utf16, text.data(), text.size());
}

void TXmlDocument::LoadBinaryXML(const std::string& data)
{
    // Checked before Reset, so without a handler the document keeps its content.
    auto load = BinaryHandlers().LoadFromString;
    if (!load)
        NoBinarySupport();
    Reset();
    // Set after Reset, when no child or attribute of the document uses ids of the old table any
    // more.
    m_nameTable = std::make_shared<TXmlNameTable>(4096);
    load(*this, data);
}

void TXmlDocument::Load(TStream& stream)
{
    Reset();
    const std::size_t signatureSize = BinXmlSignature.size();
    // A stream no longer than the signature cannot hold binary content and is read as text.
    if (stream.Size() > static_cast<std::int64_t>(signatureSize)) {
        std::string head(signatureSize, '\0');
        if (!stream.ReadExact(head.data(), signatureSize))
            throw Exception("Stream read error");
        if (head == BinXmlSignature) {
            auto load = BinaryHandlers().LoadFromStream;
            if (!load)
                NoBinarySupport();
            m_nameTable = std::make_shared<TXmlNameTable>(4096);
            load(*this, stream);
            return;
        }
        // Steps back over the bytes just tested, so the text is read from its first character.
        stream.Seek(-static_cast<std::int64_t>(signatureSize), so_Current);
    }
    // Reads from the current position to the end: size 100 at position 20 gives 80 bytes. A
    // position past the end counts as empty.
    std::int64_t size = stream.Size() - stream.Position();
    std::string bytes(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)), '\0');
    if (!stream.ReadExact(bytes.data(), bytes.size()))
        throw Exception("Stream read error");
    LoadBytes(bytes, TXmlTextForm::Latin1);
}

void TXmlDocument::LoadBytes(std::string_view bytes, TXmlTextForm form)
{
    // Bytes are read as they are, one character a byte or UTF-8; UTF-16 is refused whole.
    if (XmlLooksUtf16(bytes))
        throw EXmlUtf16Text();
    // Reached only after the UTF-16 test, so a direct call with refused bytes leaves the document
    // unchanged.
    LoadText(form, bytes.data(), bytes.size());
}

void TXmlDocument::Load(const std::string& fileName)
{
    TFileStream stream(fileName, fm_Read);
    if (!stream.IsOpen())
        throw Exception("Cannot open file \"" + fileName + "\"");
    try {
        Load(stream);
    } catch (const EXmlUtf16Text&) {
        // The stream overload does not know the file name, so the error is raised again with it.
        // Other errors pass unchanged.
        throw EXmlUtf16Text(fileName);
    }
}

void TXmlDocument::LoadResource(const std::u16string&, const std::u16string&)
{
}

// --- saving ----------------------------------------------------------------------------------

void TXmlDocument::Save(TStream& stream)
{
    std::u16string text = Get_XML();
    std::string bytes(text.size() * 2, '\0');
    // Splits each unit by hand, low byte first, so the output is the same on any host: U+20AC
    // becomes AC 20.
    for (std::size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    if (!stream.WriteExact(bytes.data(), bytes.size()))
        throw Exception("Stream write error");
}

void TXmlDocument::Save(const std::string& fileName)
{
    SaveFileSafely(fileName, [this](TStream& stream) { Save(stream); });
}

void TXmlDocument::SaveBinary(TStream& stream, std::uint32_t options)
{
    auto save = BinaryHandlers().SaveToStream;
    if (!save)
        NoBinarySupport();
    save(*this, stream, options);
}

void TXmlDocument::SaveBinary(const std::string& fileName, std::uint32_t options)
{
    // Tested here as well as in the stream overload, so no temporary file is created when the save
    // cannot work.
    if (!BinaryHandlers().SaveToStream)
        NoBinarySupport();
    SaveFileSafely(fileName, [this, options](TStream& stream) { SaveBinary(stream, options); });
}

std::string TXmlDocument::Get_BinaryXML()
{
    TMemoryStream stream;
    SaveBinary(stream, 0);
    return std::string(stream.Bytes().begin(), stream.Bytes().end());
}

// --- factories -------------------------------------------------------------------------------

IXmlElementPtr CreateXmlElement(std::u16string_view name, const IXmlNameTablePtr& nameTable)
{
    TXmlNameTablePtr table = TableOrDefault(nameTable);
    return std::make_shared<TXmlElement>(table, table->GetID(name));
}

IXmlDocumentPtr CreateXmlDocument(std::u16string_view rootName, const std::u16string& version,
                                  const std::u16string& encoding, const IXmlNameTablePtr& nameTable)
{
    auto document = NewDocumentOn(TableOrDefault(nameTable));
    // An empty root name gives a document without children.
    if (!rootName.empty())
        document->NewDocument(version, encoding, rootName);
    return document;
}

IXmlDocumentPtr LoadXmlDocumentFromXML(const std::u16string& text)
{
    // If loading throws, this document is destroyed with whatever was read. To keep the partial
    // content, create a document first and call its load method.
    auto document = NewDocumentOn(DefaultNameTableImpl());
    document->LoadXML(text);
    return document;
}

IXmlDocumentPtr LoadXmlDocumentFromBytes(std::string_view bytes, TXmlTextForm form)
{
    auto document = NewDocumentOn(DefaultNameTableImpl());
    document->LoadBytes(bytes, form);
    return document;
}

bool XmlLooksUtf16(std::string_view bytes)
{
    // A byte-order mark, or a zero byte in the first character: a first character of plain
    // text (markup or a blank) in either byte order.
    std::string_view head = bytes.substr(0, 2);
    // Fewer than two bytes cannot be judged and count as ordinary text.
    if (head.size() < 2)
        return false;
    // For example, "<" is 3C 00 in little-endian order and 00 3C in big-endian, while UTF-8 "<a"
    // is 3C 61 and passes.
    return head == "\xFF\xFE" || head == "\xFE\xFF" || head[0] == '\0' || head[1] == '\0';
}

IXmlDocumentPtr LoadXmlDocumentFromBinaryXML(const std::string& data)
{
    auto document = NewDocumentOn(DefaultNameTableImpl());
    document->LoadBinaryXML(data);
    return document;
}

IXmlDocumentPtr LoadXmlDocument(TStream& stream)
{
    auto document = NewDocumentOn(DefaultNameTableImpl());
    document->Load(stream);
    return document;
}

IXmlDocumentPtr LoadXmlDocument(const std::string& fileName)
{
    auto document = NewDocumentOn(DefaultNameTableImpl());
    document->Load(fileName);
    return document;
}

IXmlDocumentPtr LoadXmlDocument(const std::u16string& resourceType, const std::u16string& resourceName)
{
    auto document = NewDocumentOn(DefaultNameTableImpl());
    // LoadResource reads nothing, so the result is an empty document.
    document->LoadResource(resourceType, resourceName);
    return document;
}

void PrepareToSaveXML(IXmlElementPtr& element, std::u16string_view childName)
{
    // The caller's pointer is redirected to the new child. An empty name or a null element leaves
    // it as it was.
    if (!childName.empty() && element)
        element = element->AppendElement(childName);
}

bool PrepareToLoadXML(IXmlElementPtr& element, std::u16string_view childName)
{
    if (!childName.empty() && element) {
        // The name is used as a selection expression, so a path such as "a/b" works too. When
        // nothing matches, the caller's pointer becomes null.
        IXmlNodePtr child = element->SelectSingleNode(childName);
        element = child ? child->AsElement() : nullptr;
    }
    return element != nullptr;
}
