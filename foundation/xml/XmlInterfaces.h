// Interfaces of the XML document library. A tree of reference-counted nodes whose
// element, attribute and instruction names are interned as integer ids in a name
// table shared by a document's nodes; attribute and text values are Variants.
// Names and texts are wide strings. Overloads taking an id and a name do the same;
// the name form interns the name first.
#pragma once

#include "foundation/core/Interface.h"
#include "foundation/core/Variant.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TStream;
class TXmlBase;
class IXmlNameTable;
class IXmlNodeList;
class IXmlNode;
class IXmlElement;
class IXmlDocument;
class IXmlText;
class IXmlCDATASection;
class IXmlComment;
class IXmlProcessingInstruction;

using IXmlNameTablePtr = std::shared_ptr<IXmlNameTable>;
using IXmlNodeListPtr = std::shared_ptr<IXmlNodeList>;
using IXmlNodePtr = std::shared_ptr<IXmlNode>;
using IXmlElementPtr = std::shared_ptr<IXmlElement>;
using IXmlDocumentPtr = std::shared_ptr<IXmlDocument>;
using IXmlTextPtr = std::shared_ptr<IXmlText>;
using IXmlCDATASectionPtr = std::shared_ptr<IXmlCDATASection>;
using IXmlCommentPtr = std::shared_ptr<IXmlComment>;
using IXmlProcessingInstructionPtr = std::shared_ptr<IXmlProcessingInstruction>;

// Node types.
enum TXmlNodeType {
    NODE_ELEMENT = 1,
    NODE_TEXT = 3,
    NODE_CDATA_SECTION = 4,
    NODE_PROCESSING_INSTRUCTION = 7,
    NODE_COMMENT = 8,
    NODE_DOCUMENT = 9,
};

class IXmlBase : public virtual IInterface {
public:
    IXmlBase() = default;
    IXmlBase(const IXmlBase&) = delete;
    IXmlBase& operator=(const IXmlBase&) = delete;
    virtual TXmlBase* GetObject() = 0;
};

class IXmlNameTable : public virtual IXmlBase {
public:
    // -1 for the empty name, which is never entered.
    virtual std::int32_t GetID(std::u16string_view name) = 0;
    // "" for a negative id.
    virtual std::u16string GetName(std::int32_t id) = 0;
};

class IXmlNodeList : public virtual IXmlBase {
public:
    virtual int Get_Count() = 0;
    // Throws "List index out of bounds" outside 0 .. count - 1.
    virtual IXmlNodePtr Get_Item(int index) = 0;
    virtual std::u16string Get_XML() = 0;
};

class IXmlNode : public virtual IXmlBase {
public:
    virtual IXmlNameTablePtr Get_NameTable() = 0;
    virtual std::u16string Get_NodeName() = 0;
    virtual std::int32_t Get_NodeNameID() = 0;
    virtual int Get_NodeType() = 0;
    virtual std::u16string Get_Text() = 0;
    virtual void Set_Text(const std::u16string& text) = 0;
    virtual int Get_DataType() = 0;
    virtual TVariant Get_TypedValue() = 0;
    virtual void Set_TypedValue(const TVariant& value) = 0;
    virtual std::u16string Get_XML() = 0;
    virtual IXmlNodePtr CloneNode(bool deep) = 0;
    virtual IXmlNodePtr Get_ParentNode() = 0;
    virtual IXmlDocumentPtr Get_OwnerDocument() = 0;
    // The live child list.
    virtual IXmlNodeListPtr Get_ChildNodes() = 0;
    virtual void AppendChild(const IXmlNodePtr& node) = 0;
    virtual void InsertBefore(const IXmlNodePtr& newChild, const IXmlNodePtr& refChild) = 0;
    virtual void ReplaceChild(const IXmlNodePtr& newChild, const IXmlNodePtr& oldChild) = 0;
    virtual void RemoveChild(const IXmlNodePtr& node) = 0;
    virtual IXmlElementPtr AppendElement(std::int32_t id) = 0;
    virtual IXmlElementPtr AppendElement(std::u16string_view name) = 0;
    virtual IXmlTextPtr AppendText(const std::u16string& text) = 0;
    virtual IXmlCDATASectionPtr AppendCDATA(const std::u16string& text) = 0;
    virtual IXmlCommentPtr AppendComment(const std::u16string& text) = 0;
    virtual IXmlProcessingInstructionPtr AppendProcessingInstruction(std::int32_t targetId,
                                                                     const std::u16string& text) = 0;
    virtual IXmlProcessingInstructionPtr AppendProcessingInstruction(std::u16string_view target,
                                                                     const std::u16string& text) = 0;

    // Children by name.
    virtual std::u16string GetChildText(std::u16string_view name, const std::u16string& def) = 0;
    virtual std::u16string GetChildText(std::int32_t id, const std::u16string& def) = 0;
    virtual void SetChildText(std::u16string_view name, const std::u16string& text) = 0;
    virtual void SetChildText(std::int32_t id, const std::u16string& text) = 0;
    // Throws "Child element "n" not found".
    virtual IXmlNodePtr NeedChild(std::int32_t id) = 0;
    virtual IXmlNodePtr NeedChild(std::u16string_view name) = 0;
    virtual IXmlNodePtr EnsureChild(std::int32_t id) = 0;
    virtual IXmlNodePtr EnsureChild(std::u16string_view name) = 0;
    virtual void RemoveAllChilds() = 0;

    // Selection: a plain name matches exactly; a path ("a/b", "..", "item[@id=7]") ignores case.
    virtual IXmlNodeListPtr SelectNodes(std::u16string_view expression) = 0;
    virtual IXmlNodePtr SelectSingleNode(std::u16string_view expression) = 0;
    virtual IXmlNodePtr SelectSingleNodeNoCase(std::u16string_view name) = 0;
    virtual IXmlElementPtr FindElement(std::u16string_view element, std::u16string_view attribute,
                                       const TVariant& value) = 0;
    virtual IXmlElementPtr FindElementNoCase(std::u16string_view element, std::u16string_view attribute,
                                             const std::u16string& value) = 0;

    // Attributes, in the order each was first set.
    virtual int Get_AttrCount() = 0;
    virtual std::int32_t Get_AttrNameID(int index) = 0;
    virtual std::u16string Get_AttrName(int index) = 0;
    virtual void RemoveAttr(std::u16string_view name) = 0;
    virtual void RemoveAttr(std::int32_t id) = 0;
    virtual void RemoveAllAttrs() = 0;
    virtual bool AttrExists(std::int32_t id) = 0;
    virtual bool AttrExists(std::u16string_view name) = 0;
    virtual int GetAttrType(std::int32_t id) = 0;
    virtual int GetAttrType(std::u16string_view name) = 0;
    virtual TVariant GetVarAttr(std::int32_t id, const TVariant& def) = 0;
    virtual TVariant GetVarAttr(std::u16string_view name, const TVariant& def) = 0;
    virtual void SetVarAttr(std::int32_t id, const TVariant& value) = 0;
    virtual void SetVarAttr(std::u16string_view name, const TVariant& value) = 0;
    // Throws "Attribute "n" not specified".
    virtual std::u16string NeedAttr(std::int32_t id) = 0;
    virtual std::u16string NeedAttr(std::u16string_view name) = 0;
    virtual std::u16string GetAttr(std::int32_t id, const std::u16string& def) = 0;
    virtual std::u16string GetAttr(std::u16string_view name, const std::u16string& def) = 0;
    virtual void SetAttr(std::int32_t id, const std::u16string& value) = 0;
    virtual void SetAttr(std::u16string_view name, const std::u16string& value) = 0;
    virtual bool GetBoolAttr(std::int32_t id, bool def) = 0;
    virtual bool GetBoolAttr(std::u16string_view name, bool def) = 0;
    virtual void SetBoolAttr(std::int32_t id, bool value) = 0;
    virtual void SetBoolAttr(std::u16string_view name, bool value) = 0;
    virtual std::int32_t GetIntAttr(std::int32_t id, std::int32_t def) = 0;
    virtual std::int32_t GetIntAttr(std::u16string_view name, std::int32_t def) = 0;
    virtual void SetIntAttr(std::int32_t id, std::int32_t value) = 0;
    virtual void SetIntAttr(std::u16string_view name, std::int32_t value) = 0;
    virtual double GetDateTimeAttr(std::int32_t id, double def) = 0;
    virtual double GetDateTimeAttr(std::u16string_view name, double def) = 0;
    virtual void SetDateTimeAttr(std::int32_t id, double value) = 0;
    virtual void SetDateTimeAttr(std::u16string_view name, double value) = 0;
    virtual double GetFloatAttr(std::int32_t id, double def) = 0;
    virtual double GetFloatAttr(std::u16string_view name, double def) = 0;
    virtual void SetFloatAttr(std::int32_t id, double value) = 0;
    virtual void SetFloatAttr(std::u16string_view name, double value) = 0;
    virtual std::int32_t GetHexAttr(std::u16string_view name, std::int32_t def) = 0;
    virtual std::int32_t GetHexAttr(std::int32_t id, std::int32_t def) = 0;
    virtual void SetHexAttr(std::u16string_view name, std::int32_t value, int digits) = 0;
    virtual void SetHexAttr(std::int32_t id, std::int32_t value, int digits) = 0;
    // Index of the value in the list (ignoring case); a value not in the list throws.
    virtual int GetEnumAttr(std::u16string_view name, const std::vector<std::u16string>& values, int def) = 0;
    virtual int GetEnumAttr(std::int32_t id, const std::vector<std::u16string>& values, int def) = 0;
    // As GetEnumAttr; absence throws "Attribute "n" not found".
    virtual int NeedEnumAttr(std::u16string_view name, const std::vector<std::u16string>& values) = 0;
    virtual int NeedEnumAttr(std::int32_t id, const std::vector<std::u16string>& values) = 0;

    // "" → own value, "@name" → attribute, otherwise the selected child's value.
    virtual TVariant Get_Values(std::u16string_view name) = 0;
    virtual void Set_Values(std::u16string_view name, const TVariant& value) = 0;

    virtual IXmlElementPtr AsElement() = 0;
    virtual IXmlTextPtr AsText() = 0;
    virtual IXmlCDATASectionPtr AsCDATASection() = 0;
    virtual IXmlCommentPtr AsComment() = 0;
    virtual IXmlProcessingInstructionPtr AsProcessingInstruction() = 0;
};

class IXmlElement : public virtual IXmlNode {
public:
    // The text as CDATA sections (split where it holds "]]>").
    virtual void ReplaceTextByCDATASection(const std::u16string& text) = 0;
    // The bytes as one Base64 text node.
    virtual void ReplaceTextByBynaryData(const void* buffer, std::size_t count, int lineLength) = 0;
    // The Base64 text decoded, one code unit per byte.
    virtual std::u16string GetTextAsBynaryData() = 0;
};

class IXmlCharacterData : public virtual IXmlNode {};
class IXmlText : public virtual IXmlCharacterData {};
class IXmlCDATASection : public virtual IXmlCharacterData {};
class IXmlComment : public virtual IXmlCharacterData {};
class IXmlProcessingInstruction : public virtual IXmlNode {};

class IXmlDocument : public virtual IXmlNode {
public:
    virtual IXmlElementPtr Get_DocumentElement() = 0;
    virtual std::string Get_BinaryXML() = 0;
    virtual bool Get_PreserveWhiteSpace() = 0;
    virtual void Set_PreserveWhiteSpace(bool value) = 0;
    // Replaces the children by a root element; version and encoding add no declaration.
    virtual IXmlElementPtr NewDocument(const std::u16string& version, const std::u16string& encoding,
                                       std::int32_t rootId) = 0;
    virtual IXmlElementPtr NewDocument(const std::u16string& version, const std::u16string& encoding,
                                       std::u16string_view rootName) = 0;
    // Detached nodes on the document's name table.
    virtual IXmlElementPtr CreateElement(std::int32_t id) = 0;
    virtual IXmlElementPtr CreateElement(std::u16string_view name) = 0;
    virtual IXmlTextPtr CreateText(const std::u16string& text) = 0;
    virtual IXmlCDATASectionPtr CreateCDATASection(const std::u16string& text) = 0;
    virtual IXmlCommentPtr CreateComment(const std::u16string& text) = 0;
    virtual IXmlProcessingInstructionPtr CreateProcessingInstruction(std::u16string_view target,
                                                                     const std::u16string& text) = 0;
    virtual IXmlProcessingInstructionPtr CreateProcessingInstruction(std::int32_t targetId,
                                                                     const std::u16string& text) = 0;
    // Loading throws the parser's errors (Exception) and leaves what was read before the error.
    virtual void LoadXML(const std::u16string& text) = 0;
    virtual void LoadBinaryXML(const std::string& data) = 0;
    // One byte per character; a stream starting with the binary signature loads the binary form.
    virtual void Load(TStream& stream) = 0;
    virtual void Load(const std::string& fileName) = 0;
    // There are no embedded resources: the document keeps its content.
    virtual void LoadResource(const std::u16string& resourceType, const std::u16string& resourceName) = 0;
    // UTF-16LE without byte-order mark.
    virtual void Save(TStream& stream) = 0;
    virtual void Save(const std::string& fileName) = 0;
    virtual void SaveBinary(TStream& stream, std::uint32_t options) = 0;
    virtual void SaveBinary(const std::string& fileName, std::uint32_t options) = 0;
};
