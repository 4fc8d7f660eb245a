// Implementation classes of the XML document library: the name table, child lists and
// the node kinds. Callers use the interfaces of XmlInterfaces.h; the classes are public
// for the parser and the binary form, which fill trees directly.
#pragma once

#include "foundation/xml/XmlArena.h"
#include "foundation/xml/XmlInterfaces.h"
#include "foundation/xml/XmlRecords.h"

#include <memory>
#include <vector>

class TXmlSource;
class TXmlNode;
class TXmlDocument;
struct TXmlRec;

// Ids every name table gives its predefined names.
inline constexpr std::int32_t NID_Text = 0;          // "#text"
inline constexpr std::int32_t NID_CDATASection = 1;  // "#cdata-section"
inline constexpr std::int32_t NID_Comment = 2;       // "#comment"
inline constexpr std::int32_t NID_Document = 3;      // "#document"
inline constexpr std::int32_t NID_Xml = 4;           // "xml"

// Deepest element nesting that is read, written or copied; deeper trees raise XML_TooDeepMessage.
inline constexpr int XML_MaxDepth = 256;
inline constexpr const char* XML_TooDeepMessage = "Element nesting is too deep";

inline constexpr bool DefaultPreserveWhiteSpace = false;

class TXmlBase : public virtual IXmlBase {
public:
    TXmlBase* GetObject() override { return this; }
};

class TXmlNameTable : public TXmlBase, public IXmlNameTable {
public:
    explicit TXmlNameTable(int hashSize);

    std::int32_t GetID(std::u16string_view name) override;
    std::u16string GetName(std::int32_t id) override;
    // The same for a name held as ASCII bytes, as the parser reads it.
    std::int32_t GetID(const std::uint8_t* name, std::size_t length);

    static std::uint32_t NameHashKey(std::u16string_view name);
    // The stored name of an id of this table (no check).
    const std::u16string& NameRef(std::int32_t id) const { return m_names[static_cast<std::size_t>(id)]; }
    int NameCount() const { return static_cast<int>(m_names.size()); }
    int HashSize() const { return static_cast<int>(m_buckets.size()); }

    // The raw table, for the binary form: names by id and the ids of each bucket.
    const std::vector<std::u16string>& Names() const { return m_names; }
    const std::vector<std::vector<std::int32_t>>& Buckets() const { return m_buckets; }
    // Installs names and buckets exactly as given.
    void Assign(std::vector<std::u16string> names, std::vector<std::vector<std::int32_t>> buckets);

private:
    std::vector<std::u16string> m_names;
    std::vector<std::vector<std::int32_t>> m_buckets;
};

using TXmlNameTablePtr = std::shared_ptr<TXmlNameTable>;

// The name table of documents and nodes made without one (4096 buckets).
IXmlNameTablePtr DefaultNameTable();
TXmlNameTablePtr DefaultNameTableImpl();
IXmlNameTablePtr CreateNameTable(int hashSize);

// Inline: the parser asks for every character of every name.
inline bool NameCanBeginWith(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

inline bool NameCanContain(char16_t c)
{
    return NameCanBeginWith(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == u':';
}

bool IsName(std::u16string_view text);

using TXmlNodePtr = std::shared_ptr<TXmlNode>;

// A node's children, or a free-standing selection result (no owner). The array of a
// parsed node's list lives in the node's arena.
class TXmlNodeList : public TXmlBase, public IXmlNodeList {
public:
    explicit TXmlNodeList(TXmlNode* owner, TXmlArena* arena = nullptr)
        : m_owner(owner), m_items(TXmlArenaAllocator<TXmlNodePtr>(arena)) {}
    ~TXmlNodeList() override;

    int Get_Count() override { return Count(); }
    IXmlNodePtr Get_Item(int index) override;
    std::u16string Get_XML() override;

    int Count() const { return static_cast<int>(m_items.size()); }
    const TXmlNodePtr& Item(int index) const { return m_items[static_cast<std::size_t>(index)]; }
    TXmlNode* Owner() const { return m_owner; }
    void DetachOwner() { Clear(); m_owner = nullptr; }

    // index -1 appends. With an owner, the node's parent becomes the owner and the node
    // moves to the owner's name table.
    void Insert(TXmlNodePtr node, int index = -1);
    void Delete(int index);
    int IndexOf(const TXmlNode* node) const;
    int Remove(const TXmlNode* node);
    void Replace(int index, TXmlNodePtr node);
    void Clear();
    void Reserve(int count);

    // Reads nodes until the input ends or an end tag begins; depth is the owner's nesting level.
    void ParseXML(TXmlSource& source, const TXmlNameTablePtr& nameTable, bool preserveWhiteSpace, int depth = 0);
    void WriteXML(std::u16string& out, int depth) const;

private:
    using TItems = std::vector<TXmlNodePtr, TXmlArenaAllocator<TXmlNodePtr>>;

    TXmlNode* m_owner;
    TItems m_items;
};

// Makes nodes of the records first and its siblings and appends them to the list; the
// nodes keep the arena alive while their own children are still records.
void XmlAppendRecordNodes(const TXmlRec* first, TXmlNodeList& list, const TXmlNameTablePtr& table, TXmlArena* arena);

// Element, text and CDATA children's texts joined by one blank, empty ones skipped.
std::u16string JoinedChildText(const TXmlNodeList* childs);

// Text of a value as the Variant converts it ("" for empty and null).
std::u16string XmlVarToText(const TVariant& value);

// A Variant held apart from a small record: set when a value is, none reading as empty.
using TXmlValueSlot = std::unique_ptr<TVariant>;
// The empty Variant an unset slot reads as.
const TVariant& XmlNoValue();
inline void SetXmlValue(TXmlValueSlot& slot, TVariant&& value)
{
    if (slot)
        *slot = std::move(value);
    else
        slot = std::make_unique<TVariant>(std::move(value));
}

// A parsed value stays its text in the arena (raw) until it is asked for as a Variant or
// changed; the node that holds it keeps the arena alive. The record is small and a parsed
// value read only as text never makes or destroys a Variant.
struct TXmlAttrData {
    TXmlAttrData(std::int32_t id, TVariant v) : nameID(id), value(std::make_unique<TVariant>(std::move(v))) {}
    TXmlAttrData(std::int32_t id, TXmlTextForm form, const void* text, std::uint32_t length)
        : nameID(id), rawLength(length), raw(text), rawForm(form) {}
    TXmlAttrData(const TXmlAttrData& other)
        : nameID(other.nameID), rawLength(other.rawLength), raw(other.raw),
          value(other.value ? std::make_unique<TVariant>(*other.value) : nullptr), rawForm(other.rawForm) {}
    TXmlAttrData(TXmlAttrData&&) noexcept = default;
    TXmlAttrData& operator=(const TXmlAttrData& other)
    {
        TXmlAttrData copy(other);
        return *this = std::move(copy);
    }
    TXmlAttrData& operator=(TXmlAttrData&&) noexcept = default;

    std::int32_t nameID;
    std::uint32_t rawLength = 0;
    const void* raw = nullptr;  // parsed text (XmlRecords.h)
    TXmlValueSlot value;        // when raw is null
    TXmlTextForm rawForm = TXmlTextForm::Utf8;

    // The value; a parsed one becomes a wide-string Variant.
    const TVariant& Value()
    {
        if (raw) {
            value = std::make_unique<TVariant>(XmlSpanText(rawForm, raw, rawLength));
            raw = nullptr;
        }
        if (!value)
            value = std::make_unique<TVariant>();
        return *value;
    }
    // Its text, as XmlVarToText gives it.
    std::u16string Text() const
    {
        return raw ? XmlSpanText(rawForm, raw, rawLength) : value ? XmlVarToText(*value) : std::u16string();
    }
    int Type() const { return raw ? varWideString : value ? value->Type() : varEmpty; }
};

using TXmlAttrList = std::vector<TXmlAttrData, TXmlArenaAllocator<TXmlAttrData>>;

class TXmlNode : public TXmlBase, public virtual IXmlNode {
public:
    explicit TXmlNode(TXmlNameTablePtr nameTable) : m_nameTable(std::move(nameTable)) {}
    ~TXmlNode() override;
    TXmlNode(const TXmlNode&) = delete;
    TXmlNode& operator=(const TXmlNode&) = delete;

    // --- internal operations -------------------------------------------------
    // The child list, created on first need.
    virtual TXmlNodeList& GetChilds();
    TXmlNodeList* ChildsOrNull()
    {
        if (m_pending)
            MakePendingChilds();
        return m_childs.get();
    }
    bool HasChildNodes() const { return m_pending || (m_childs && m_childs->Count() > 0); }
    // Children still held as parsed records; they become nodes when first asked for.
    void SetPendingChilds(const TXmlRec* record, TXmlArena* arena);
    virtual void SetNodeNameID(std::int32_t) {}
    virtual TXmlNodePtr DoCloneNode(bool deep, int depth) = 0;
    virtual void WriteXML(std::u16string& out, int depth) = 0;
    TXmlNode* ParentImpl() const { return m_parent; }
    void SetParent(TXmlNode* parent) { m_parent = parent; }
    TXmlNameTable& NameTableImpl() const { return *m_nameTable; }
    // The node's table, which a node made in an arena on the arena's table does not own: compare
    // it, never keep it; OwningTable gives one to keep.
    const TXmlNameTablePtr& NameTablePtr() const { return m_nameTable; }
    TXmlNameTablePtr OwningTable() const;
    // Moves the node and its subtree to another table; map translates old ids to new ones.
    void SetNameTable(const TXmlNameTablePtr& nameTable, const std::vector<std::int32_t>* map = nullptr);
    TXmlAttrList& Attrs()
    {
        MakeAttrs();
        return m_attrs;
    }
    // Reads the parsed attributes of record straight from it until they are changed or asked
    // for as Variants; the record must live in this node's arena.
    void SetRecordAttrs(const TXmlRec& record)
    {
        m_rawAttrs = record.attrs;
        m_rawAttrCount = record.attrCount;
        m_rawAttrForm = record.form;
    }
    // The arena the node was made in (null for heap nodes); its control block keeps it alive.
    TXmlArena* Arena() const { return m_arena; }
    TXmlAttrData* FindAttrData(std::int32_t id);
    void SetVarAttrMove(std::int32_t id, TVariant&& value);
    // Sets an attribute to parsed text that stays in the arena until asked for.
    void SetRawAttr(std::int32_t id, TXmlTextForm form, const void* text, std::uint32_t length);
    bool PreservesWhiteSpace() const;
    void WriteAttrsXML(std::u16string& out) const;

    // --- IXmlNode --------------------------------------------------------------
    IXmlNameTablePtr Get_NameTable() override { return OwningTable(); }
    std::u16string Get_NodeName() override;
    int Get_DataType() override { return varWideString; }
    TVariant Get_TypedValue() override { return TVariant(Get_Text()); }
    void Set_TypedValue(const TVariant& value) override;
    std::u16string Get_XML() override;
    IXmlNodePtr CloneNode(bool deep) override;
    IXmlNodePtr Get_ParentNode() override;
    IXmlDocumentPtr Get_OwnerDocument() override;
    IXmlNodeListPtr Get_ChildNodes() override;
    void AppendChild(const IXmlNodePtr& node) override;
    void InsertBefore(const IXmlNodePtr& newChild, const IXmlNodePtr& refChild) override;
    void ReplaceChild(const IXmlNodePtr& newChild, const IXmlNodePtr& oldChild) override;
    void RemoveChild(const IXmlNodePtr& node) override;
    IXmlElementPtr AppendElement(std::int32_t id) override;
    IXmlElementPtr AppendElement(std::u16string_view name) override;
    IXmlTextPtr AppendText(const std::u16string& text) override;
    IXmlCDATASectionPtr AppendCDATA(const std::u16string& text) override;
    IXmlCommentPtr AppendComment(const std::u16string& text) override;
    IXmlProcessingInstructionPtr AppendProcessingInstruction(std::int32_t targetId,
                                                             const std::u16string& text) override;
    IXmlProcessingInstructionPtr AppendProcessingInstruction(std::u16string_view target,
                                                             const std::u16string& text) override;

    std::u16string GetChildText(std::u16string_view name, const std::u16string& def) override;
    std::u16string GetChildText(std::int32_t id, const std::u16string& def) override;
    void SetChildText(std::u16string_view name, const std::u16string& text) override;
    void SetChildText(std::int32_t id, const std::u16string& text) override;
    IXmlNodePtr NeedChild(std::int32_t id) override;
    IXmlNodePtr NeedChild(std::u16string_view name) override;
    IXmlNodePtr EnsureChild(std::int32_t id) override;
    IXmlNodePtr EnsureChild(std::u16string_view name) override;
    void RemoveAllChilds() override;

    IXmlNodeListPtr SelectNodes(std::u16string_view expression) override;
    IXmlNodePtr SelectSingleNode(std::u16string_view expression) override;
    IXmlNodePtr SelectSingleNodeNoCase(std::u16string_view name) override;
    IXmlElementPtr FindElement(std::u16string_view element, std::u16string_view attribute,
                               const TVariant& value) override;
    IXmlElementPtr FindElementNoCase(std::u16string_view element, std::u16string_view attribute,
                                     const std::u16string& value) override;

    int Get_AttrCount() override;
    std::int32_t Get_AttrNameID(int index) override;
    std::u16string Get_AttrName(int index) override;
    void RemoveAttr(std::u16string_view name) override;
    void RemoveAttr(std::int32_t id) override;
    void RemoveAllAttrs() override
    {
        m_rawAttrs = nullptr;
        m_attrs.clear();
    }
    bool AttrExists(std::int32_t id) override;
    bool AttrExists(std::u16string_view name) override;
    int GetAttrType(std::int32_t id) override;
    int GetAttrType(std::u16string_view name) override;
    TVariant GetVarAttr(std::int32_t id, const TVariant& def) override;
    TVariant GetVarAttr(std::u16string_view name, const TVariant& def) override;
    void SetVarAttr(std::int32_t id, const TVariant& value) override;
    void SetVarAttr(std::u16string_view name, const TVariant& value) override;
    std::u16string NeedAttr(std::int32_t id) override;
    std::u16string NeedAttr(std::u16string_view name) override;
    std::u16string GetAttr(std::int32_t id, const std::u16string& def) override;
    std::u16string GetAttr(std::u16string_view name, const std::u16string& def) override;
    void SetAttr(std::int32_t id, const std::u16string& value) override;
    void SetAttr(std::u16string_view name, const std::u16string& value) override;
    bool GetBoolAttr(std::int32_t id, bool def) override;
    bool GetBoolAttr(std::u16string_view name, bool def) override;
    void SetBoolAttr(std::int32_t id, bool value) override;
    void SetBoolAttr(std::u16string_view name, bool value) override;
    std::int32_t GetIntAttr(std::int32_t id, std::int32_t def) override;
    std::int32_t GetIntAttr(std::u16string_view name, std::int32_t def) override;
    void SetIntAttr(std::int32_t id, std::int32_t value) override;
    void SetIntAttr(std::u16string_view name, std::int32_t value) override;
    double GetDateTimeAttr(std::int32_t id, double def) override;
    double GetDateTimeAttr(std::u16string_view name, double def) override;
    void SetDateTimeAttr(std::int32_t id, double value) override;
    void SetDateTimeAttr(std::u16string_view name, double value) override;
    double GetFloatAttr(std::int32_t id, double def) override;
    double GetFloatAttr(std::u16string_view name, double def) override;
    void SetFloatAttr(std::int32_t id, double value) override;
    void SetFloatAttr(std::u16string_view name, double value) override;
    std::int32_t GetHexAttr(std::u16string_view name, std::int32_t def) override;
    std::int32_t GetHexAttr(std::int32_t id, std::int32_t def) override;
    void SetHexAttr(std::u16string_view name, std::int32_t value, int digits) override;
    void SetHexAttr(std::int32_t id, std::int32_t value, int digits) override;
    int GetEnumAttr(std::u16string_view name, const std::vector<std::u16string>& values, int def) override;
    int GetEnumAttr(std::int32_t id, const std::vector<std::u16string>& values, int def) override;
    int NeedEnumAttr(std::u16string_view name, const std::vector<std::u16string>& values) override;
    int NeedEnumAttr(std::int32_t id, const std::vector<std::u16string>& values) override;

    TVariant Get_Values(std::u16string_view name) override;
    void Set_Values(std::u16string_view name, const TVariant& value) override;

    IXmlElementPtr AsElement() override { return nullptr; }
    IXmlTextPtr AsText() override { return nullptr; }
    IXmlCDATASectionPtr AsCDATASection() override { return nullptr; }
    IXmlCommentPtr AsComment() override { return nullptr; }
    IXmlProcessingInstructionPtr AsProcessingInstruction() override { return nullptr; }

protected:
    TXmlNode* FindFirstChild(std::int32_t id);
    std::int32_t NameID(std::u16string_view name) { return m_nameTable->GetID(name); }
    void CopyAttrsTo(TXmlNode& copy);
    void MakeAttrs()
    {
        if (m_rawAttrs)
            MakeRecordAttrs();
    }
    void CloneChildsTo(TXmlNode& copy, int depth);
    void DropPendingChilds()
    {
        m_pending = nullptr;
        m_pendingArena = TXmlArenaRef();
    }

    TXmlNode* m_parent = nullptr;  // not owned: the parent's list clears it
    TXmlArena* m_arena = nullptr;
    TXmlNameTablePtr m_nameTable;
    TXmlAttrList m_attrs;
    std::shared_ptr<TXmlNodeList> m_childs;

private:
    void MakePendingChilds();
    void MakeRecordAttrs();

    const TXmlRec* m_pending = nullptr;  // its first child and siblings are not nodes yet
    TXmlArenaRef m_pendingArena;        // holds the records
    // Parsed attributes not in m_attrs yet (records of the node's arena).
    const TXmlAttrRec* m_rawAttrs = nullptr;
    std::uint32_t m_rawAttrCount = 0;
    TXmlTextForm m_rawAttrForm = TXmlTextForm::Utf8;
    template <class T, class... Args>
    friend std::shared_ptr<T> MakeXmlNode(TXmlArena* arena, Args&&... args);
    void PlaceInArena(TXmlArena* arena)
    {
        m_arena = arena;
        m_attrs = TXmlAttrList(TXmlArenaAllocator<TXmlAttrData>(arena));
    }
};

// A node made in the arena (the parser's nodes), or on the heap without one. Nodes made
// later through the interfaces go to the heap, so editing a tree does not grow its arena.
template <class T, class... Args>
std::shared_ptr<T> MakeXmlNode(TXmlArena* arena, Args&&... args)
{
    if (!arena)
        return std::make_shared<T>(std::forward<Args>(args)...);
    auto node = std::allocate_shared<T>(TXmlCountedArenaAllocator<T>(arena), std::forward<Args>(args)...);
    node->PlaceInArena(arena);
    return node;
}

class TXmlElement : public TXmlNode, public virtual IXmlElement {
public:
    TXmlElement(TXmlNameTablePtr nameTable, std::int32_t nameID) : TXmlNode(std::move(nameTable)), m_nameID(nameID) {}

    TXmlNodeList& GetChilds() override;
    void SetNodeNameID(std::int32_t id) override { m_nameID = id; }
    TXmlNodePtr DoCloneNode(bool deep, int depth) override;
    void WriteXML(std::u16string& out, int depth) override;
    // The text held while the element has no child nodes.
    const TVariant& OwnValue() const { return m_value ? *m_value : XmlNoValue(); }
    void SetOwnValue(TVariant value) { SetXmlValue(m_value, std::move(value)); }
    void RemoveTextNodes();

    std::int32_t Get_NodeNameID() override { return m_nameID; }
    int Get_NodeType() override { return NODE_ELEMENT; }
    std::u16string Get_Text() override;
    void Set_Text(const std::u16string& text) override;
    int Get_DataType() override;
    TVariant Get_TypedValue() override;
    void Set_TypedValue(const TVariant& value) override;
    IXmlElementPtr AsElement() override;

    void ReplaceTextByCDATASection(const std::u16string& text) override;
    void ReplaceTextByBynaryData(const void* buffer, std::size_t count, int lineLength) override;
    std::u16string GetTextAsBynaryData() override;

private:
    std::int32_t m_nameID;
    TXmlValueSlot m_value;
};

class TXmlText : public TXmlNode, public virtual IXmlText {
public:
    TXmlText(TXmlNameTablePtr nameTable, TVariant value)
        : TXmlNode(std::move(nameTable)), m_value(std::make_unique<TVariant>(std::move(value))) {}
    // Parsed text: it stays in the arena (which the node keeps alive) until it is asked for as a
    // Variant or changed, as a parsed attribute value does.
    TXmlText(TXmlNameTablePtr nameTable, TXmlTextForm form, const void* text, std::uint32_t length)
        : TXmlNode(std::move(nameTable)), m_raw(text), m_rawLength(length), m_rawForm(form)
    {
        if (!m_raw)
            m_value = std::make_unique<TVariant>(std::u16string());
    }

    TXmlNodePtr DoCloneNode(bool deep, int depth) override;
    void WriteXML(std::u16string& out, int depth) override;
    // The value; parsed text becomes a wide-string Variant.
    const TVariant& Value()
    {
        if (m_raw) {
            m_value = std::make_unique<TVariant>(XmlSpanText(m_rawForm, m_raw, m_rawLength));
            m_raw = nullptr;
        }
        return *m_value;
    }

    std::int32_t Get_NodeNameID() override { return NID_Text; }
    int Get_NodeType() override { return NODE_TEXT; }
    std::u16string Get_Text() override;
    void Set_Text(const std::u16string& text) override
    {
        SetXmlValue(m_value, TVariant(text));
        m_raw = nullptr;
    }
    int Get_DataType() override { return m_raw ? varWideString : m_value->Type(); }
    TVariant Get_TypedValue() override { return Value(); }
    void Set_TypedValue(const TVariant& value) override
    {
        SetXmlValue(m_value, TVariant(value));
        m_raw = nullptr;
    }
    IXmlTextPtr AsText() override;

private:
    // Set exactly when m_raw is null, so parsed text read only as text never makes a Variant.
    TXmlValueSlot m_value;
    const void* m_raw = nullptr;
    std::uint32_t m_rawLength = 0;
    TXmlTextForm m_rawForm = TXmlTextForm::Utf8;
};

// CDATA sections and comments.
class TXmlCharacterData : public TXmlNode, public virtual IXmlCharacterData {
public:
    TXmlCharacterData(TXmlNameTablePtr nameTable, std::u16string text)
        : TXmlNode(std::move(nameTable)), m_text(std::move(text)) {}

    const std::u16string& RawText() const { return m_text; }
    // Trimmed unless the owner document preserves white space.
    std::u16string Get_Text() override;
    void Set_Text(const std::u16string& text) override { m_text = text; }

protected:
    std::u16string m_text;
};

class TXmlCDATASection : public TXmlCharacterData, public virtual IXmlCDATASection {
public:
    using TXmlCharacterData::TXmlCharacterData;
    TXmlNodePtr DoCloneNode(bool deep, int depth) override;
    void WriteXML(std::u16string& out, int depth) override;
    std::int32_t Get_NodeNameID() override { return NID_CDATASection; }
    int Get_NodeType() override { return NODE_CDATA_SECTION; }
    IXmlCDATASectionPtr AsCDATASection() override;
};

class TXmlComment : public TXmlCharacterData, public virtual IXmlComment {
public:
    using TXmlCharacterData::TXmlCharacterData;
    TXmlNodePtr DoCloneNode(bool deep, int depth) override;
    void WriteXML(std::u16string& out, int depth) override;
    std::int32_t Get_NodeNameID() override { return NID_Comment; }
    int Get_NodeType() override { return NODE_COMMENT; }
    IXmlCommentPtr AsComment() override;
};

class TXmlProcessingInstruction : public TXmlNode, public virtual IXmlProcessingInstruction {
public:
    TXmlProcessingInstruction(TXmlNameTablePtr nameTable, std::int32_t targetID, std::u16string text)
        : TXmlNode(std::move(nameTable)), m_targetID(targetID), m_text(std::move(text)) {}

    void SetNodeNameID(std::int32_t id) override { m_targetID = id; }
    TXmlNodePtr DoCloneNode(bool deep, int depth) override;
    void WriteXML(std::u16string& out, int depth) override;
    const std::u16string& RawText() const { return m_text; }

    std::int32_t Get_NodeNameID() override { return m_targetID; }
    int Get_NodeType() override { return NODE_PROCESSING_INSTRUCTION; }
    std::u16string Get_Text() override { return m_text; }
    void Set_Text(const std::u16string& text) override { m_text = text; }
    IXmlProcessingInstructionPtr AsProcessingInstruction() override;

private:
    std::int32_t m_targetID;
    std::u16string m_text;
};

// Index of the attribute's value in the list (ignoring ASCII case); throws the
// "Wrong value of attribute" error when it is not there.
int EnumAttrValue(TXmlNode& node, std::int32_t attrID, const std::vector<std::u16string>& values);
