// XML documents and the library's factory functions.
#pragma once

#include "foundation/core/Error.h"
#include "foundation/xml/XmlNode.h"
#include "foundation/xml/XmlRecords.h"

#include <cstdint>
#include <string>
#include <string_view>

// UTF-16 text, refused whole. The message names the file when the reader knows it.
class EXmlUtf16Text : public Exception {
public:
    explicit EXmlUtf16Text(const std::string& file = std::string())
        : Exception((file.empty() ? std::string() : file + ": ") + Reason()), m_file(file)
    {
    }
    const std::string& File() const { return m_file; }
    static std::string Reason() { return "UTF-16 text is not read: the file must be saved as UTF-8"; }

private:
    std::string m_file;
};

class TXmlDocument : public TXmlNode, public virtual IXmlDocument {
public:
    explicit TXmlDocument(TXmlNameTablePtr nameTable) : TXmlNode(std::move(nameTable)) {}

    bool PreserveWhiteSpace() const { return m_preserveWhiteSpace; }
    // Gives the document (empty) a new name table; used before reading the binary form.
    void ReplaceNameTable(TXmlNameTablePtr nameTable) { m_nameTable = std::move(nameTable); }
    TXmlNodePtr DoCloneNode(bool deep, int depth) override;
    void WriteXML(std::u16string& out, int depth) override;

    std::int32_t Get_NodeNameID() override { return NID_Document; }
    int Get_NodeType() override { return NODE_DOCUMENT; }
    std::u16string Get_Text() override;
    void Set_Text(const std::u16string& text) override;

    IXmlElementPtr Get_DocumentElement() override;
    std::string Get_BinaryXML() override;
    bool Get_PreserveWhiteSpace() override { return m_preserveWhiteSpace; }
    void Set_PreserveWhiteSpace(bool value) override { m_preserveWhiteSpace = value; }
    IXmlElementPtr NewDocument(const std::u16string& version, const std::u16string& encoding,
                               std::int32_t rootId) override;
    IXmlElementPtr NewDocument(const std::u16string& version, const std::u16string& encoding,
                               std::u16string_view rootName) override;
    IXmlElementPtr CreateElement(std::int32_t id) override;
    IXmlElementPtr CreateElement(std::u16string_view name) override;
    IXmlTextPtr CreateText(const std::u16string& text) override;
    IXmlCDATASectionPtr CreateCDATASection(const std::u16string& text) override;
    IXmlCommentPtr CreateComment(const std::u16string& text) override;
    IXmlProcessingInstructionPtr CreateProcessingInstruction(std::u16string_view target,
                                                             const std::u16string& text) override;
    IXmlProcessingInstructionPtr CreateProcessingInstruction(std::int32_t targetId,
                                                             const std::u16string& text) override;
    void LoadXML(const std::u16string& text) override;
    void LoadBinaryXML(const std::string& data) override;
    void Load(TStream& stream) override;
    void Load(const std::string& fileName) override;
    void LoadResource(const std::u16string& resourceType, const std::u16string& resourceName) override;
    void Save(TStream& stream) override;
    void Save(const std::string& fileName) override;
    void SaveBinary(TStream& stream, std::uint32_t options) override;
    void SaveBinary(const std::string& fileName, std::uint32_t options) override;

    // Parses text in the given form; the children stay records until asked for.
    void LoadText(TXmlTextForm form, const void* text, std::size_t length);
    // Parses bytes in the given form (UTF-8 or 8-bit); a UTF-8 byte-order mark is read as text.
    // Bytes that look like UTF-16 (XmlLooksUtf16) raise EXmlUtf16Text.
    void LoadBytes(std::string_view bytes, TXmlTextForm form);

private:
    void Reset();

    bool m_preserveWhiteSpace = DefaultPreserveWhiteSpace;
};

// The binary form is read and written by handlers installed at start; without them the
// binary operations raise an error. The stream loader starts after the signature; the
// document is empty and has a fresh name table when a loader is called.
struct TBinaryXmlHandlers {
    void (*LoadFromString)(TXmlDocument& document, const std::string& data) = nullptr;
    void (*LoadFromStream)(TXmlDocument& document, TStream& stream) = nullptr;
    void (*SaveToStream)(TXmlDocument& document, TStream& stream, std::uint32_t options) = nullptr;
};
void SetBinaryXmlHandlers(const TBinaryXmlHandlers& handlers);

// Factories: new documents and elements use the given name table, or the default one.
IXmlElementPtr CreateXmlElement(std::u16string_view name, const IXmlNameTablePtr& nameTable = nullptr);
IXmlDocumentPtr CreateXmlDocument(std::u16string_view rootName = u"", const std::u16string& version = u"1.0",
                                  const std::u16string& encoding = u"", const IXmlNameTablePtr& nameTable = nullptr);
// These throw what loading throws.
IXmlDocumentPtr LoadXmlDocumentFromXML(const std::u16string& text);
IXmlDocumentPtr LoadXmlDocumentFromBinaryXML(const std::string& data);
// Text as bytes, UTF-8 or one character a byte (form); UTF-16 (XmlLooksUtf16) is refused.
IXmlDocumentPtr LoadXmlDocumentFromBytes(std::string_view bytes, TXmlTextForm form = TXmlTextForm::Utf8);
// Whether the bytes look like UTF-16: a byte-order mark (either order), or "<" with a zero byte.
bool XmlLooksUtf16(std::string_view bytes);
IXmlDocumentPtr LoadXmlDocument(TStream& stream);
IXmlDocumentPtr LoadXmlDocument(const std::string& fileName);
IXmlDocumentPtr LoadXmlDocument(const std::u16string& resourceType, const std::u16string& resourceName);

// With a name, the element becomes a new child of that name.
void PrepareToSaveXML(IXmlElementPtr& element, std::u16string_view childName);
// With a name, the element becomes its first child of that name (or nothing); true when one remains.
bool PrepareToLoadXML(IXmlElementPtr& element, std::u16string_view childName);
