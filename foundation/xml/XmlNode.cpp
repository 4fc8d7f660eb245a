/*
 * Builds and edits an XML tree whose names are stored as numeric ids from a shared name table.
 * Parsed content is taken over lazily: a node keeps pointers to the parser's records for its
 * children and attributes, and they become real nodes and attribute entries only when something
 * needs them. Child access therefore goes through GetChilds or ChildsOrNull, and attribute access
 * through FindAttrData or a direct look at the records. Child lists own the nodes, set their
 * parent and move them to the owner's name table. Selection, named values and the element text
 * operations are built on these lists and attribute lookups.
 */
#include "foundation/xml/XmlNode.h"

#include "foundation/core/Error.h"
#include "foundation/text/Strings.h"
#include "foundation/text/Utf8.h"
#include "foundation/xml/XmlDocument.h"
#include "foundation/xml/XmlRecords.h"
#include "foundation/xml/XmlValues.h"

// Sections: name table · names · child lists · node tree · text and values · copying ·
// attributes · children by name · selection · element text operations

namespace {

std::string Quoted(std::u16string_view name)
{
    return "\"" + UTF8Encode(name) + "\"";
}

// Growth step of child lists and attribute arrays.
std::size_t GrowStep(std::size_t count)
{
    // Growth is 4 up to a count of 8, 16 up to 64 and a quarter above that, so small nodes waste
    // little memory and long lists are not reallocated too often. A count of 8 gives 4, 12 gives
    // 16 and 100 gives 25.
    if (count > 64)
        return count / 4;
    if (count > 8)
        return 16;
    return 4;
}

TXmlNode* NodeOf(const IXmlNodePtr& node)
{
    // A null pointer, or an object that is not a TXmlNode, gives null. IndexOf then finds nothing
    // for it, because lists never hold null nodes.
    return node ? dynamic_cast<TXmlNode*>(node->GetObject()) : nullptr;
}

TXmlNodePtr NodePtrOf(const IXmlNodePtr& node)
{
    // Unlike NodeOf this shares ownership, as needed for a node that goes into a list. A node of a
    // foreign implementation becomes null, which Insert and Replace ignore.
    return std::dynamic_pointer_cast<TXmlNode>(node);
}

// How many list items ahead a walk over nodes asks for their memory, and the bytes it asks for
// (a node with the reference counts before it).
constexpr std::size_t PrefetchAhead = 4;

inline void PrefetchNode(const TXmlNode* node)
{
    const char* at = reinterpret_cast<const char*>(node);
    // The three addresses lie 64 bytes apart, so they touch neighbouring cache lines where a line
    // has 64 bytes. The second argument announces a write: the walk changes the parent pointer and
    // the reference count.
    __builtin_prefetch(at - 32, 1);
    __builtin_prefetch(at + 32, 1);
    __builtin_prefetch(at + 96, 1);
}

template <class I>
std::shared_ptr<I> As(TXmlNode* node)
{
    // Adds the null check, so that results of a search or a missing parent can be passed straight
    // through.
    return node ? SelfAs<I>(node) : nullptr;
}

} // namespace

// --- name table -----------------------------------------------------------------

TXmlNameTable::TXmlNameTable(int hashSize) : m_buckets(static_cast<std::size_t>(hashSize > 0 ? hashSize : 1))
{
    // Registered first and in this order, these names get the ids 0 to 4 in a newly built table.
    // Changing the order changes the ids.
    for (const char16_t* name : {u"#text", u"#cdata-section", u"#comment", u"#document", u"xml"})
        GetID(name);
}

std::uint32_t TXmlNameTable::NameHashKey(std::u16string_view name)
{
    // Unsigned arithmetic wraps on overflow, which is fine for a hash. "ab" gives 97 * 33 + 98 =
    // 3299. The byte version of GetID repeats this formula and must stay in step with it, or one
    // name could get two ids.
    std::uint32_t h = 0;
    for (char16_t c : name)
        h = h * 33 + c;
    return h;
}

std::int32_t TXmlNameTable::GetID(std::u16string_view name)
{
    // An empty name has no id. The value -1 is also what GetName answers with an empty string and
    // what SetNameTable leaves untranslated.
    if (name.empty())
        return -1;
    auto& bucket = m_buckets[NameHashKey(name) % m_buckets.size()];
    for (std::int32_t id : bucket)
        if (m_names[static_cast<std::size_t>(id)] == name)
            return id;
    // An unknown name is added, so even a lookup can grow the table. The id is the name's index in
    // m_names; names are never removed one by one, so an id stays valid until Assign replaces the
    // contents.
    auto id = static_cast<std::int32_t>(m_names.size());
    m_names.emplace_back(name);
    bucket.push_back(id);
    return id;
}

std::int32_t TXmlNameTable::GetID(const std::uint8_t* name, std::size_t length)
{
    if (length == 0)
        return -1;
    // Each byte counts as one UTF-16 unit, both in the hash and in the comparison. For plain ASCII
    // names this finds the same bucket and id as the wide version, without building a wide string
    // first.
    std::uint32_t h = 0;
    for (std::size_t i = 0; i < length; ++i)
        h = h * 33 + name[i];
    auto& bucket = m_buckets[h % m_buckets.size()];
    for (std::int32_t id : bucket) {
        const std::u16string& known = m_names[static_cast<std::size_t>(id)];
        if (known.size() == length && std::equal(name, name + length, known.begin()))
            return id;
    }
    auto id = static_cast<std::int32_t>(m_names.size());
    m_names.emplace_back(name, name + length);
    bucket.push_back(id);
    return id;
}

std::u16string TXmlNameTable::GetName(std::int32_t id)
{
    // Ids outside the table, -1 among them, give an empty name instead of an error.
    if (id < 0 || id >= static_cast<std::int32_t>(m_names.size()))
        return std::u16string();
    return m_names[static_cast<std::size_t>(id)];
}

void TXmlNameTable::Assign(std::vector<std::u16string> names, std::vector<std::vector<std::int32_t>> buckets)
{
    // The buckets must have been filled with NameHashKey modulo their own number, and their ids
    // must index the given names, because GetID relies on both. Ids handed out before this call
    // refer to the old contents.
    m_names = std::move(names);
    m_buckets = std::move(buckets);
    // GetID takes the hash modulo the bucket count, so there must be at least one bucket.
    if (m_buckets.empty())
        m_buckets.resize(1);
}

TXmlNameTablePtr DefaultNameTableImpl()
{
    // Created on first use and then shared by all callers for the rest of the program, so ids from
    // it can be compared between documents that use it.
    static const TXmlNameTablePtr table = std::make_shared<TXmlNameTable>(4096);
    return table;
}

IXmlNameTablePtr DefaultNameTable()
{
    return DefaultNameTableImpl();
}

IXmlNameTablePtr CreateNameTable(int hashSize)
{
    return std::make_shared<TXmlNameTable>(hashSize);
}

// --- names ------------------------------------------------------------------------

bool IsName(std::u16string_view text)
{
    // The first character has a stricter rule than the others. SelectSingleNode and SelectNodes
    // use this test to tell a plain child name from a path.
    if (text.empty() || !NameCanBeginWith(text[0]))
        return false;
    for (std::size_t i = 1; i < text.size(); ++i)
        if (!NameCanContain(text[i]))
            return false;
    return true;
}

// --- child lists ------------------------------------------------------------------

TXmlNodeList::~TXmlNodeList()
{
    Clear();
}

IXmlNodePtr TXmlNodeList::Get_Item(int index)
{
    if (index < 0 || index >= Count())
        throw Exception("List index out of bounds");
    return m_items[static_cast<std::size_t>(index)];
}

std::u16string TXmlNodeList::Get_XML()
{
    std::u16string out;
    WriteXML(out, 0);
    return out;
}

void TXmlNodeList::Reserve(int count)
{
    if (count > 0)
        m_items.reserve(static_cast<std::size_t>(count));
}

// Puts a node before the item at index; a negative index or one past the end appends. A list with
// an owner also makes itself responsible for the node's parent and name table, while a list
// without one, such as a result of SelectNodes, leaves the node where it is in its tree.
void TXmlNodeList::Insert(TXmlNodePtr node, int index)
{
    if (!node)
        return;
    // Grows by GrowStep instead of the vector's own policy. Where reserve gives exactly what is
    // asked, the capacity runs 4, 8, 12, 28, 44, 60, 76.
    if (m_items.size() == m_items.capacity())
        m_items.reserve(m_items.capacity() + GrowStep(m_items.capacity()));
    // The shared pointer is moved into the list below, so the plain pointer is taken before that.
    TXmlNode* raw = node.get();
    if (index < 0 || index >= Count())
        m_items.push_back(std::move(node));
    else
        m_items.insert(m_items.begin() + index, std::move(node));
    if (m_owner) {
        raw->SetParent(m_owner);
        // All nodes under one owner must use its table, since ids are compared as bare numbers.
        // OwningTable is passed because the owner's own pointer may not keep the table alive, and
        // the new child can outlive the owner's arena.
        if (raw->NameTablePtr().get() != m_owner->NameTablePtr().get())
            raw->SetNameTable(m_owner->OwningTable());
    }
}

void TXmlNodeList::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    // Taken out before the erase, so the node still lives when its parent is cleared, even if the
    // list held the last reference. The local releases it on return.
    TXmlNodePtr node = std::move(m_items[static_cast<std::size_t>(index)]);
    m_items.erase(m_items.begin() + index);
    if (m_owner)
        node->SetParent(nullptr);
}

// Compares by identity, not by content, in linear time. The result of -1 for an absent node is
// also the index that makes Insert append.
int TXmlNodeList::IndexOf(const TXmlNode* node) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == node)
            return static_cast<int>(i);
    return -1;
}

int TXmlNodeList::Remove(const TXmlNode* node)
{
    int index = IndexOf(node);
    if (index >= 0)
        Delete(index);
    return index;
}

void TXmlNodeList::Replace(int index, TXmlNodePtr node)
{
    // Replacing a node by itself must stop here: the steps below would empty the slot and clear
    // the parent of the node that stays. An invalid index or a null node also leaves the list
    // unchanged.
    if (index < 0 || index >= Count() || !node || m_items[static_cast<std::size_t>(index)] == node)
        return;
    TXmlNodePtr old = std::move(m_items[static_cast<std::size_t>(index)]);
    if (m_owner)
        old->SetParent(nullptr);
    TXmlNode* raw = node.get();
    m_items[static_cast<std::size_t>(index)] = std::move(node);
    if (m_owner) {
        raw->SetParent(m_owner);
        if (raw->NameTablePtr().get() != m_owner->NameTablePtr().get())
            raw->SetNameTable(m_owner->OwningTable());
    }
}

void TXmlNodeList::Clear()
{
    TItems items;
    // The items move to a local first, so the list is already empty while nodes are detached and
    // destroyed, and anything that looks at it meanwhile meets no half-released entries.
    items.swap(m_items);
    // One pass: each node is let go right after it is detached. The nodes of a parsed list lie far
    // apart from each other's subtrees and are rarely still cached: ask for the next ones early.
    const std::size_t count = items.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + PrefetchAhead < count)
            PrefetchNode(items[i + PrefetchAhead].get());
        TXmlNodePtr& node = items[i];
        if (m_owner)
            node->SetParent(nullptr);
        node.reset();
    }
    items.clear();
    m_items.swap(items);  // keeps the capacity
}

// --- node tree --------------------------------------------------------------------

TXmlNode::~TXmlNode()
{
    // The list is handed out by Get_ChildNodes and can outlive this node, so its link back to the
    // owner has to be cut here.
    if (m_childs)
        m_childs->DetachOwner();
}

// Gives the child list, creating it on demand. Waiting records are turned into nodes first, so
// callers see the complete children and new nodes land after the parsed ones.
TXmlNodeList& TXmlNode::GetChilds()
{
    if (m_pending)
        MakePendingChilds();
    if (!m_childs) {
        // A node that lives in an arena puts its list there too, and the list gets the arena for
        // its own use.
        if (m_arena)
            m_childs = std::allocate_shared<TXmlNodeList>(TXmlCountedArenaAllocator<TXmlNodeList>(m_arena), this,
                                                          m_arena);
        else
            m_childs = std::make_shared<TXmlNodeList>(this);
    }
    return *m_childs;
}

void TXmlNode::SetPendingChilds(const TXmlRec* record, TXmlArena* arena)
{
    // The record is that of this node itself; the children hang on its firstChild. The arena
    // reference is stored beside it because the records lie in that arena and are read only later.
    m_pending = record;
    m_pendingArena = TXmlArenaRef(arena);
}

void TXmlNode::MakePendingChilds()
{
    // Both fields are emptied before any node is made. GetChilds looks at m_pending, so leaving it
    // set would start this method again from within itself. The local arena reference keeps the
    // records alive until the loop is done. The qualified call picks the base GetChilds, not the
    // element's version.
    const TXmlRec* record = m_pending;
    TXmlArenaRef arena = std::move(m_pendingArena);
    m_pending = nullptr;
    // A table this node does not own is the records' arena's own (both come from one parse).
    XmlAppendRecordNodes(record->firstChild, TXmlNode::GetChilds(), m_nameTable, arena.Get());
}

namespace {

void AddRecordAttrs(TXmlNode& node, const TXmlRec& record, TXmlArena* arena)
{
    if (record.attrCount == 0)
        return;
    // The node can point straight at the record's attributes only if it lives in the same arena,
    // so both last equally long, and only if no name occurs twice, since the shared array is read
    // without merging.
    if (!record.repeatedAttrs && arena && node.Arena() == arena) {
        node.SetRecordAttrs(record);
        return;
    }
    node.Attrs().reserve(record.attrCount);
    for (std::uint32_t i = 0; i < record.attrCount; ++i) {
        const TXmlAttrRec& attr = record.attrs[i];
        // SetRawAttr overwrites an attribute that is already there, so of repeated names the last
        // value wins and the first position stays: a="1" b="2" a="3" gives a="3" b="2".
        node.SetRawAttr(attr.nameID, record.form, attr.value, attr.length);
    }
}

std::u16string RecordText(const TXmlRec& record)
{
    return XmlSpanText(record.form, record.text, record.length);
}

} // namespace

// Makes nodes for one level of sibling records and appends them to the list. Elements with
// children of their own only remember their record, so the cost of deeper levels is paid when
// someone opens them. An ownTable that is not the arena's table is shared in the normal, counted
// way.
void XmlAppendRecordNodes(const TXmlRec* first, TXmlNodeList& list, const TXmlNameTablePtr& ownTable,
                          TXmlArena* arena)
{
    // Nodes made in an arena on its own table refer to the table without owning it (the arena
    // keeps it): no count to change per node.
    const TXmlNameTablePtr table = arena && arena->KeptTable().get() == ownTable.get()
                                       ? TXmlNameTablePtr(TXmlNameTablePtr(), ownTable.get())
                                       : ownTable;
    // Counting first lets the list reserve once instead of growing step by step.
    int count = 0;
    for (const TXmlRec* record = first; record; record = record->next)
        ++count;
    list.Reserve(list.Count() + count);
    for (const TXmlRec* record = first; record; record = record->next) {
        switch (record->kind) {
        case NODE_ELEMENT: {
            auto element = MakeXmlNode<TXmlElement>(arena, table, record->nameID);
            AddRecordAttrs(*element, *record, arena);
            if (record->firstChild)
                element->SetPendingChilds(record, arena);
            list.Insert(std::move(element));
            break;
        }
        case NODE_TEXT:
            // A text node gets the undecoded span and decodes it when asked, while CDATA sections,
            // comments and instructions are given a finished string.
            list.Insert(MakeXmlNode<TXmlText>(arena, table, record->form, record->text, record->length));
            break;
        case NODE_CDATA_SECTION:
            list.Insert(MakeXmlNode<TXmlCDATASection>(arena, table, RecordText(*record)));
            break;
        case NODE_COMMENT:
            list.Insert(MakeXmlNode<TXmlComment>(arena, table, RecordText(*record)));
            break;
        case NODE_PROCESSING_INSTRUCTION: {
            auto instruction = MakeXmlNode<TXmlProcessingInstruction>(arena, table, record->nameID,
                                                                      record->text ? RecordText(*record)
                                                                                   : std::u16string());
            AddRecordAttrs(*instruction, *record, arena);
            list.Insert(std::move(instruction));
            break;
        }
        default:
            break;
        }
    }
}

// Moves this node and its subtree to another name table by translating every id. The map is
// indexed by old id and holds the new one: if a name is 5 here and 9 there, map[5] is 9. Passing
// it down spares building it again for each child.
void TXmlNode::SetNameTable(const TXmlNameTablePtr& nameTable, const std::vector<std::int32_t>* map)
{
    if (!nameTable || m_nameTable == nameTable)
        return;
    std::vector<std::int32_t> ownMap;
    if (!map) {
        const auto& names = m_nameTable->Names();
        ownMap.resize(names.size());
        // Every name of the old table is entered in the new one, whether this subtree uses it or
        // not, so the cost depends on the size of the table.
        for (std::size_t i = 0; i < names.size(); ++i)
            ownMap[i] = nameTable->GetID(names[i]);
        map = &ownMap;
    }
    auto translate = [map](std::int32_t id) {
        // Negative ids and ids beyond the map stay as they are.
        return id >= 0 && static_cast<std::size_t>(id) < map->size() ? (*map)[static_cast<std::size_t>(id)] : id;
    };
    SetNodeNameID(translate(Get_NodeNameID()));
    // Attributes still shared with the parser's records must become own entries before their ids
    // can be rewritten; the records stay unchanged.
    MakeAttrs();
    for (auto& attr : m_attrs)
        attr.nameID = translate(attr.nameID);
    // Records hold ids of the old table: they become nodes first.
    TXmlNodeList* childs = ChildsOrNull();
    TXmlNameTable* oldTable = m_nameTable.get();
    // Switched only after the waiting children have been made, because they are created with
    // m_nameTable and their records carry ids of the old table. The old pointer kept above serves
    // only for comparing addresses.
    m_nameTable = nameTable;
    if (childs)
        for (int i = 0; i < childs->Count(); ++i) {
            TXmlNode* child = childs->Item(i).get();
            // A child on yet another table needs a map of its own.
            child->SetNameTable(nameTable, &child->NameTableImpl() == oldTable ? map : nullptr);
        }
}

// Gives a table pointer that really owns the table. A use count of 0 marks the non-owning pointer
// set up by XmlAppendRecordNodes; in that case the arena's counted pointer is returned instead.
// Nodes made outside the arena need this, because they may live longer than it does.
TXmlNameTablePtr TXmlNode::OwningTable() const
{
    if (!m_nameTable || m_nameTable.use_count() > 0 || !m_arena)
        return m_nameTable;
    return std::static_pointer_cast<TXmlNameTable>(m_arena->KeptTable());
}

std::u16string TXmlNode::Get_NodeName()
{
    return m_nameTable->GetName(Get_NodeNameID());
}

void TXmlNode::Set_TypedValue(const TVariant& value)
{
    Set_Text(XmlVarToText(value));
}

std::u16string TXmlNode::Get_XML()
{
    std::u16string out;
    WriteXML(out, 0);
    return out;
}

IXmlNodePtr TXmlNode::CloneNode(bool deep)
{
    return DoCloneNode(deep, 0);
}

IXmlNodePtr TXmlNode::Get_ParentNode()
{
    return As<IXmlNode>(m_parent);
}

IXmlDocumentPtr TXmlNode::Get_OwnerDocument()
{
    // The walk starts at the node itself, so a document is its own owner document. A detached
    // subtree gives null.
    for (TXmlNode* node = this; node; node = node->m_parent)
        if (node->Get_NodeType() == NODE_DOCUMENT)
            return As<IXmlDocument>(node);
    return nullptr;
}

bool TXmlNode::PreservesWhiteSpace() const
{
    // Asks the nearest document upwards. The answer can change when a node is moved, and a node
    // outside a document uses the default.
    for (const TXmlNode* node = this; node; node = node->m_parent)
        if (auto* document = dynamic_cast<const TXmlDocument*>(node))
            return document->PreserveWhiteSpace();
    return DefaultPreserveWhiteSpace;
}

IXmlNodeListPtr TXmlNode::Get_ChildNodes()
{
    // Called for its effect: it makes sure that m_childs exists and is complete before the pointer
    // is returned. The caller gets the live list, not a copy.
    GetChilds();
    return m_childs;
}

void TXmlNode::AppendChild(const IXmlNodePtr& node)
{
    GetChilds().Insert(NodePtrOf(node));
}

void TXmlNode::InsertBefore(const IXmlNodePtr& newChild, const IXmlNodePtr& refChild)
{
    TXmlNodeList& childs = GetChilds();
    // Without a reference node, or with one that is not a child here, the index is -1 and the new
    // node is appended.
    int index = refChild ? childs.IndexOf(NodeOf(refChild)) : -1;
    childs.Insert(NodePtrOf(newChild), index);
}

void TXmlNode::ReplaceChild(const IXmlNodePtr& newChild, const IXmlNodePtr& oldChild)
{
    TXmlNodeList& childs = GetChilds();
    int index = childs.IndexOf(NodeOf(oldChild));
    if (index >= 0)
        childs.Replace(index, NodePtrOf(newChild));
}

void TXmlNode::RemoveChild(const IXmlNodePtr& node)
{
    GetChilds().Remove(NodeOf(node));
}

void TXmlNode::RemoveAllChilds()
{
    // Records not yet turned into nodes are dropped first, which saves building nodes only to
    // delete them.
    DropPendingChilds();
    if (m_childs)
        m_childs->Clear();
}

// The new node is allocated on its own, not in the arena. GetChilds runs before the insertion, so
// an element that held a plain value first turns it into a text child and the new element follows
// it.
IXmlElementPtr TXmlNode::AppendElement(std::int32_t id)
{
    auto node = std::make_shared<TXmlElement>(OwningTable(), id);
    GetChilds().Insert(node);
    return node;
}

IXmlElementPtr TXmlNode::AppendElement(std::u16string_view name)
{
    return AppendElement(NameID(name));
}

IXmlTextPtr TXmlNode::AppendText(const std::u16string& text)
{
    auto node = std::make_shared<TXmlText>(OwningTable(), TVariant(text));
    GetChilds().Insert(node);
    return node;
}

IXmlCDATASectionPtr TXmlNode::AppendCDATA(const std::u16string& text)
{
    auto node = std::make_shared<TXmlCDATASection>(OwningTable(), text);
    GetChilds().Insert(node);
    return node;
}

IXmlCommentPtr TXmlNode::AppendComment(const std::u16string& text)
{
    auto node = std::make_shared<TXmlComment>(OwningTable(), text);
    GetChilds().Insert(node);
    return node;
}

IXmlProcessingInstructionPtr TXmlNode::AppendProcessingInstruction(std::int32_t targetId,
                                                                   const std::u16string& text)
{
    auto node = std::make_shared<TXmlProcessingInstruction>(OwningTable(), targetId, text);
    GetChilds().Insert(node);
    return node;
}

IXmlProcessingInstructionPtr TXmlNode::AppendProcessingInstruction(std::u16string_view target,
                                                                   const std::u16string& text)
{
    return AppendProcessingInstruction(NameID(target), text);
}

// --- text and values ---------------------------------------------------------------

std::u16string XmlVarToText(const TVariant& value)
{
    if (value.IsUnassigned())
        return std::u16string();
    return value.AsWideString();
}

// Element, text and CDATA children's texts joined by one blank, empty ones skipped.
std::u16string JoinedChildText(const TXmlNodeList* childs)
{
    std::u16string text;
    if (!childs)
        return text;
    // The texts "a", "" and "b" give "a b". A child element contributes its own joined text, so
    // the call goes down the whole subtree; comments and instructions add nothing.
    for (int i = 0; i < childs->Count(); ++i) {
        TXmlNode* child = childs->Item(i).get();
        int type = child->Get_NodeType();
        if (type != NODE_ELEMENT && type != NODE_TEXT && type != NODE_CDATA_SECTION)
            continue;
        std::u16string part = child->Get_Text();
        if (part.empty())
            continue;
        if (!text.empty())
            text += u' ';
        text += part;
    }
    return text;
}


const TVariant& XmlNoValue()
{
    static const TVariant none;
    return none;
}

// An element without children keeps its content directly in m_value, which saves a text node. As
// soon as the child list is asked for, that value becomes a text child, so content is never held
// in both places.
TXmlNodeList& TXmlElement::GetChilds()
{
    TXmlNodeList& childs = TXmlNode::GetChilds();
    if (m_value && !m_value->IsUnassigned()) {
        // The value is moved out and the field emptied before the insertion, so its type survives
        // in the text node and a later call does not insert it again.
        TVariant value = std::move(*m_value);
        m_value.reset();
        childs.Insert(std::make_shared<TXmlText>(OwningTable(), std::move(value)), 0);
    }
    return childs;
}

std::u16string TXmlElement::Get_Text()
{
    // Children take precedence; the own value counts only when there are none. Asking
    // HasChildNodes instead of GetChilds leaves a plain value in place.
    if (HasChildNodes())
        return JoinedChildText(ChildsOrNull());
    if (OwnValue().IsEmpty())
        return std::u16string();
    return VarToXStr(OwnValue());
}

void TXmlElement::Set_Text(const std::u16string& text)
{
    // Old children are removed without going through GetChilds, which would build waiting records
    // and turn the old value into a text node just to throw them away.
    DropPendingChilds();
    if (m_childs)
        m_childs->Clear();
    SetXmlValue(m_value, TVariant(text));
}

int TXmlElement::Get_DataType()
{
    // Content made of children has no single type and is reported as a string, as is an empty
    // element. Only a directly held value can have another type.
    if (HasChildNodes() || OwnValue().IsEmpty())
        return varWideString;
    return OwnValue().Type();
}

TVariant TXmlElement::Get_TypedValue()
{
    if (HasChildNodes())
        return TVariant(Get_Text());
    return OwnValue();
}

void TXmlElement::Set_TypedValue(const TVariant& value)
{
    DropPendingChilds();
    if (m_childs)
        m_childs->Clear();
    SetXmlValue(m_value, TVariant(value));
}

IXmlElementPtr TXmlElement::AsElement() { return SelfAs<IXmlElement>(this); }

std::u16string TXmlText::Get_Text()
{
    // A parsed text is decoded from its span on each call; once m_raw is null, the stored value is
    // the source.
    return m_raw ? XmlSpanText(m_rawForm, m_raw, m_rawLength) : VarToXStr(*m_value);
}

IXmlTextPtr TXmlText::AsText() { return SelfAs<IXmlText>(this); }

// Trims blanks and control characters at both ends unless white space is preserved: "  a b " reads
// as "a b". The stored m_text is not changed, so the same node can read differently after being
// moved to a document with another setting.
std::u16string TXmlCharacterData::Get_Text()
{
    if (PreservesWhiteSpace())
        return m_text;
    std::size_t begin = 0, end = m_text.size();
    while (begin < end && m_text[begin] <= u' ')
        ++begin;
    while (end > begin && m_text[end - 1] <= u' ')
        --end;
    return m_text.substr(begin, end - begin);
}

IXmlCDATASectionPtr TXmlCDATASection::AsCDATASection() { return SelfAs<IXmlCDATASection>(this); }
IXmlCommentPtr TXmlComment::AsComment() { return SelfAs<IXmlComment>(this); }
IXmlProcessingInstructionPtr TXmlProcessingInstruction::AsProcessingInstruction()
{
    return SelfAs<IXmlProcessingInstruction>(this);
}

// --- copying --------------------------------------------------------------------------

void TXmlNode::CloneChildsTo(TXmlNode& copy, int depth)
{
    // Works only when both nodes use the same table, because the shared records carry its ids.
    // Otherwise the children are made and copied one by one.
    if (m_pending && copy.m_nameTable == m_nameTable) {
        // Records are never changed: the copy shares them.
        copy.SetPendingChilds(m_pending, m_pendingArena.Get());
        return;
    }
    TXmlNodeList* childs = ChildsOrNull();
    if (!childs || childs->Count() == 0)
        return;
    // Checked only when there is another level to copy, so the recursion stops with an exception
    // before it can exhaust the stack. CloneNode starts counting at 0.
    if (depth >= XML_MaxDepth)
        throw Exception(XML_TooDeepMessage);
    TXmlNodeList& target = copy.GetChilds();
    target.Reserve(childs->Count());
    for (int i = 0; i < childs->Count(); ++i)
        target.Insert(childs->Item(i)->DoCloneNode(true, depth + 1));
}

// The copy is allocated outside the arena and takes the owning table pointer. Attributes and a
// directly held value are copied even when deep is false; only children depend on it.
TXmlNodePtr TXmlElement::DoCloneNode(bool deep, int depth)
{
    auto copy = std::make_shared<TXmlElement>(OwningTable(), m_nameID);
    CopyAttrsTo(*copy);
    if (m_value)
        copy->m_value = std::make_unique<TVariant>(*m_value);
    if (deep)
        CloneChildsTo(*copy, depth);
    return copy;
}

TXmlNodePtr TXmlText::DoCloneNode(bool, int)
{
    // The copy may outlive this node's arena.
    return std::make_shared<TXmlText>(OwningTable(), Value());
}

TXmlNodePtr TXmlCDATASection::DoCloneNode(bool, int)
{
    return std::make_shared<TXmlCDATASection>(OwningTable(), m_text);
}

TXmlNodePtr TXmlComment::DoCloneNode(bool, int)
{
    return std::make_shared<TXmlComment>(OwningTable(), m_text);
}

TXmlNodePtr TXmlProcessingInstruction::DoCloneNode(bool, int)
{
    auto copy = std::make_shared<TXmlProcessingInstruction>(OwningTable(), m_targetID, m_text);
    CopyAttrsTo(*copy);  // the declaration's pseudo-attributes
    return copy;
}

// --- attributes -----------------------------------------------------------------------

void TXmlNode::SetRawAttr(std::int32_t id, TXmlTextForm form, const void* text, std::uint32_t length)
{
    if (TXmlAttrData* attr = FindAttrData(id)) {
        // The typed value is dropped so that the raw span becomes the only source. The text itself
        // is not copied here and must stay valid as long as the attribute refers to it.
        attr->value.reset();
        attr->raw = text;
        attr->rawLength = length;
        attr->rawForm = form;
        return;
    }
    if (m_attrs.size() == m_attrs.capacity())
        m_attrs.reserve(m_attrs.capacity() + GrowStep(m_attrs.size() + 1));
    m_attrs.emplace_back(id, form, text, length);
}

void TXmlNode::MakeRecordAttrs()
{
    // Clearing m_rawAttrs marks the switch: from here on m_attrs is the only source. No search for
    // duplicates is needed, since AddRecordAttrs shares only records without repeated names.
    // Values still point at the parsed text.
    const TXmlAttrRec* attrs = std::exchange(m_rawAttrs, nullptr);
    m_attrs.reserve(m_attrs.size() + m_rawAttrCount);
    for (std::uint32_t i = 0; i < m_rawAttrCount; ++i)
        m_attrs.emplace_back(attrs[i].nameID, m_rawAttrForm, attrs[i].value, attrs[i].length);
}

namespace {

const TXmlAttrRec* FindRecordAttr(const TXmlAttrRec* attrs, std::uint32_t count, std::int32_t id)
{
    // Reads the records directly, so a simple query does not have to create attribute entries.
    for (std::uint32_t i = 0; i < count; ++i)
        if (attrs[i].nameID == id)
            return &attrs[i];
    return nullptr;
}

} // namespace

int TXmlNode::Get_AttrCount()
{
    return static_cast<int>(m_rawAttrs ? m_rawAttrCount : m_attrs.size());
}

bool TXmlNode::AttrExists(std::int32_t id)
{
    if (m_rawAttrs)
        return FindRecordAttr(m_rawAttrs, m_rawAttrCount, id) != nullptr;
    return FindAttrData(id) != nullptr;
}

void TXmlNode::CopyAttrsTo(TXmlNode& copy)
{
    MakeAttrs();
    // After copying, each entry of the copy is asked for its value. The result is ignored; the
    // call is made so that the entry holds a value of its own instead of pointing into parsed
    // text.
    copy.m_attrs = m_attrs;
    // The copy may outlive this node's arena.
    for (TXmlAttrData& attr : copy.m_attrs)
        attr.Value();
}

// Returns an entry that may be changed, so shared records are turned into own entries first. The
// pointer leads into the m_attrs vector and must not be kept across adding or removing attributes.
TXmlAttrData* TXmlNode::FindAttrData(std::int32_t id)
{
    MakeAttrs();
    for (auto& attr : m_attrs)
        if (attr.nameID == id)
            return &attr;
    return nullptr;
}

void TXmlNode::SetVarAttrMove(std::int32_t id, TVariant&& value)
{
    if (TXmlAttrData* attr = FindAttrData(id)) {
        SetXmlValue(attr->value, std::move(value));
        // The raw pointer is cleared so the parsed text no longer stands for this attribute.
        attr->raw = nullptr;
        return;
    }
    if (m_attrs.size() == m_attrs.capacity())
        m_attrs.reserve(m_attrs.capacity() + GrowStep(m_attrs.size() + 1));
    m_attrs.emplace_back(id, std::move(value));
}

std::int32_t TXmlNode::Get_AttrNameID(int index)
{
    if (m_rawAttrs && index >= 0 && static_cast<std::uint32_t>(index) < m_rawAttrCount)
        return m_rawAttrs[static_cast<std::size_t>(index)].nameID;
    MakeAttrs();
    // An index outside the range, a negative one included, ends here: the cast makes it a huge
    // number and at() throws std::out_of_range.
    return m_attrs.at(static_cast<std::size_t>(index)).nameID;
}

std::u16string TXmlNode::Get_AttrName(int index)
{
    return m_nameTable->GetName(Get_AttrNameID(index));
}

// The order of the remaining attributes is kept, and a missing attribute is ignored.
void TXmlNode::RemoveAttr(std::int32_t id)
{
    MakeAttrs();
    for (auto it = m_attrs.begin(); it != m_attrs.end(); ++it)
        if (it->nameID == id) {
            m_attrs.erase(it);
            return;
        }
}

void TXmlNode::RemoveAttr(std::u16string_view name) { RemoveAttr(NameID(name)); }
bool TXmlNode::AttrExists(std::u16string_view name) { return AttrExists(NameID(name)); }

int TXmlNode::GetAttrType(std::int32_t id)
{
    // Attributes still in record form are plain text, so the type is known without a search. A
    // missing attribute is reported as a string too.
    if (m_rawAttrs)
        return varWideString;
    TXmlAttrData* attr = FindAttrData(id);
    return attr ? attr->Type() : varWideString;
}

int TXmlNode::GetAttrType(std::u16string_view name) { return GetAttrType(NameID(name)); }

TVariant TXmlNode::GetVarAttr(std::int32_t id, const TVariant& def)
{
    TXmlAttrData* attr = FindAttrData(id);
    return attr ? attr->Value() : def;
}

TVariant TXmlNode::GetVarAttr(std::u16string_view name, const TVariant& def) { return GetVarAttr(NameID(name), def); }

void TXmlNode::SetVarAttr(std::int32_t id, const TVariant& value)
{
    SetVarAttrMove(id, TVariant(value));
}

void TXmlNode::SetVarAttr(std::u16string_view name, const TVariant& value) { SetVarAttr(NameID(name), value); }

std::u16string TXmlNode::NeedAttr(std::int32_t id)
{
    // When the records do not contain the id, control falls through to FindAttrData, which finds
    // nothing either, and the exception is thrown in one place.
    if (m_rawAttrs) {
        if (const TXmlAttrRec* attr = FindRecordAttr(m_rawAttrs, m_rawAttrCount, id))
            return XmlSpanText(m_rawAttrForm, attr->value, attr->length);
    }
    TXmlAttrData* attr = FindAttrData(id);
    if (!attr)
        throw Exception("Attribute " + Quoted(m_nameTable->GetName(id)) + " not specified");
    return attr->Text();
}

std::u16string TXmlNode::NeedAttr(std::u16string_view name) { return NeedAttr(NameID(name)); }

std::u16string TXmlNode::GetAttr(std::int32_t id, const std::u16string& def)
{
    // Here the records alone decide: while they are in use no other entries need searching, so a
    // miss gives the default at once.
    if (m_rawAttrs) {
        const TXmlAttrRec* attr = FindRecordAttr(m_rawAttrs, m_rawAttrCount, id);
        return attr ? XmlSpanText(m_rawAttrForm, attr->value, attr->length) : def;
    }
    TXmlAttrData* attr = FindAttrData(id);
    return attr ? attr->Text() : def;
}

std::u16string TXmlNode::GetAttr(std::u16string_view name, const std::u16string& def)
{
    return GetAttr(NameID(name), def);
}

void TXmlNode::SetAttr(std::int32_t id, const std::u16string& value) { SetVarAttrMove(id, TVariant(value)); }
void TXmlNode::SetAttr(std::u16string_view name, const std::u16string& value) { SetAttr(NameID(name), value); }

bool TXmlNode::GetBoolAttr(std::int32_t id, bool def)
{
    TXmlAttrData* attr = FindAttrData(id);
    return attr ? attr->Value().AsBoolean() : def;
}

bool TXmlNode::GetBoolAttr(std::u16string_view name, bool def) { return GetBoolAttr(NameID(name), def); }
void TXmlNode::SetBoolAttr(std::int32_t id, bool value) { SetVarAttrMove(id, TVariant(value)); }
void TXmlNode::SetBoolAttr(std::u16string_view name, bool value) { SetBoolAttr(NameID(name), value); }

std::int32_t TXmlNode::GetIntAttr(std::int32_t id, std::int32_t def)
{
    TXmlAttrData* attr = FindAttrData(id);
    return attr ? attr->Value().AsInteger() : def;
}

std::int32_t TXmlNode::GetIntAttr(std::u16string_view name, std::int32_t def) { return GetIntAttr(NameID(name), def); }
void TXmlNode::SetIntAttr(std::int32_t id, std::int32_t value) { SetVarAttrMove(id, TVariant(value)); }
void TXmlNode::SetIntAttr(std::u16string_view name, std::int32_t value) { SetIntAttr(NameID(name), value); }

double TXmlNode::GetDateTimeAttr(std::int32_t id, double def)
{
    TXmlAttrData* attr = FindAttrData(id);
    if (!attr)
        return def;
    // A parsed attribute is text and goes through the XML date conversion; one set by
    // SetDateTimeAttr already holds a date and is read without a detour over text.
    if (attr->Value().IsString())
        return XStrToDateTime(WideToByteString(attr->Text()));
    return attr->Value().AsDate();
}

double TXmlNode::GetDateTimeAttr(std::u16string_view name, double def) { return GetDateTimeAttr(NameID(name), def); }
void TXmlNode::SetDateTimeAttr(std::int32_t id, double value) { SetVarAttrMove(id, TVariant::FromDate(value)); }
void TXmlNode::SetDateTimeAttr(std::u16string_view name, double value) { SetDateTimeAttr(NameID(name), value); }

double TXmlNode::GetFloatAttr(std::int32_t id, double def)
{
    TXmlAttrData* attr = FindAttrData(id);
    if (!attr)
        return def;
    // A number stored by a setter is returned as it is, with no loss from formatting and parsing.
    // Other values are read as XML text.
    if (Emulate::VarIsNumeric(attr->Value()))
        return attr->Value().AsDouble();
    return XStrToFloat(attr->Text());
}

double TXmlNode::GetFloatAttr(std::u16string_view name, double def) { return GetFloatAttr(NameID(name), def); }
void TXmlNode::SetFloatAttr(std::int32_t id, double value) { SetVarAttrMove(id, TVariant(value)); }
void TXmlNode::SetFloatAttr(std::u16string_view name, double value) { SetFloatAttr(NameID(name), value); }

std::int32_t TXmlNode::GetHexAttr(std::int32_t id, std::int32_t def)
{
    TXmlAttrData* attr = FindAttrData(id);
    if (!attr)
        return def;
    // The dollar sign is the Pascal prefix for hexadecimal numbers, so the text 1F becomes $1F and
    // gives 31.
    std::string text = "$";
    text += WideToByteString(attr->Text());
    return StrToInt(text);
}

std::int32_t TXmlNode::GetHexAttr(std::u16string_view name, std::int32_t def) { return GetHexAttr(NameID(name), def); }

void TXmlNode::SetHexAttr(std::int32_t id, std::int32_t value, int digits)
{
    // The cast to unsigned makes negative numbers appear in two's complement: -1 is written as
    // FFFFFFFF.
    SetVarAttrMove(id, TVariant(IntToHex(static_cast<std::uint32_t>(value), digits)));
}

void TXmlNode::SetHexAttr(std::u16string_view name, std::int32_t value, int digits)
{
    SetHexAttr(NameID(name), value, digits);
}

// Gives the index of the first listed value that equals the attribute's text regardless of case:
// with Low and High, the text "high" gives 1. A missing attribute is compared as empty text. If
// nothing matches, the exception names the attribute, the element and the valid values.
int EnumAttrValue(TXmlNode& node, std::int32_t attrID, const std::vector<std::u16string>& values)
{
    TXmlAttrData* attr = node.FindAttrData(attrID);
    std::string text = WideToByteString(attr ? attr->Text() : std::u16string());
    for (std::size_t i = 0; i < values.size(); ++i)
        if (SameText(WideToByteString(values[i]), text))
            return static_cast<int>(i);
    std::string list;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            list += "\r\n";
        list += UTF8Encode(values[i]);
    }
    throw Exception("Wrong value of attribute " + Quoted(node.NameTableImpl().GetName(attrID)) + " in element " +
                    Quoted(node.Get_NodeName()) + ".\r\nValid values are:\r\n" + list);
}

int TXmlNode::GetEnumAttr(std::int32_t id, const std::vector<std::u16string>& values, int def)
{
    // The default stands in only for a missing attribute. One that is present with an unlisted
    // value still raises the exception of EnumAttrValue.
    if (!FindAttrData(id))
        return def;
    return EnumAttrValue(*this, id, values);
}

int TXmlNode::GetEnumAttr(std::u16string_view name, const std::vector<std::u16string>& values, int def)
{
    return GetEnumAttr(NameID(name), values, def);
}

int TXmlNode::NeedEnumAttr(std::int32_t id, const std::vector<std::u16string>& values)
{
    if (!FindAttrData(id))
        throw Exception("Attribute " + Quoted(m_nameTable->GetName(id)) + " not found");
    return EnumAttrValue(*this, id, values);
}

int TXmlNode::NeedEnumAttr(std::u16string_view name, const std::vector<std::u16string>& values)
{
    return NeedEnumAttr(NameID(name), values);
}

// --- children by name ------------------------------------------------------------------

TXmlNode* TXmlNode::FindFirstChild(std::int32_t id)
{
    // Compares ids only and does not check the node type, unlike SelectSingleNode. The result is a
    // plain pointer, valid while the child stays in the tree.
    TXmlNodeList& childs = GetChilds();
    for (int i = 0; i < childs.Count(); ++i)
        if (childs.Item(i)->Get_NodeNameID() == id)
            return childs.Item(i).get();
    return nullptr;
}

std::u16string TXmlNode::GetChildText(std::int32_t id, const std::u16string& def)
{
    TXmlNode* child = FindFirstChild(id);
    return child ? child->Get_Text() : def;
}

std::u16string TXmlNode::GetChildText(std::u16string_view name, const std::u16string& def)
{
    return GetChildText(NameID(name), def);
}

void TXmlNode::SetChildText(std::int32_t id, const std::u16string& text)
{
    // Only the first child with this id is changed; if there is none, a new element is appended
    // and filled.
    if (TXmlNode* child = FindFirstChild(id))
        child->Set_Text(text);
    else
        AppendElement(id)->Set_Text(text);
}

void TXmlNode::SetChildText(std::u16string_view name, const std::u16string& text) { SetChildText(NameID(name), text); }

IXmlNodePtr TXmlNode::NeedChild(std::int32_t id)
{
    TXmlNode* child = FindFirstChild(id);
    if (!child)
        throw Exception("Child element " + Quoted(m_nameTable->GetName(id)) + " not found");
    return As<IXmlNode>(child);
}

IXmlNodePtr TXmlNode::NeedChild(std::u16string_view name) { return NeedChild(NameID(name)); }

IXmlNodePtr TXmlNode::EnsureChild(std::int32_t id)
{
    // Returns an existing child unchanged, so repeated calls with the same element id do not add
    // further elements.
    if (TXmlNode* child = FindFirstChild(id))
        return As<IXmlNode>(child);
    return AppendElement(id);
}

IXmlNodePtr TXmlNode::EnsureChild(std::u16string_view name) { return EnsureChild(NameID(name)); }

// --- selection -----------------------------------------------------------------------------

IXmlNodePtr TXmlNode::SelectSingleNode(std::u16string_view expression)
{
    // A plain name is compared by id, so case matters. Within a path the steps ignore case,
    // because they go through the NoCase methods.
    if (IsName(expression)) {
        std::int32_t id = NameID(expression);
        TXmlNodeList& childs = GetChilds();
        for (int i = 0; i < childs.Count(); ++i) {
            TXmlNode* child = childs.Item(i).get();
            if (child->Get_NodeType() == NODE_ELEMENT && child->Get_NodeNameID() == id)
                return As<IXmlNode>(child);
        }
        return nullptr;
    }
    IXmlNodePtr current = SelfAs<IXmlNode>(this);
    std::u16string_view rest = expression;
    // Takes one step per round and stops with null as soon as a step finds nothing. For
    // a/b[@id=5]/.. it goes to child a, then to its child b whose id is 5, then back up to a.
    // Empty steps, as from a leading or doubled slash, stay on the current node.
    while (!rest.empty() && current) {
        std::size_t slash = rest.find(u'/');
        std::u16string_view step = rest.substr(0, slash);
        rest = slash == std::u16string_view::npos ? std::u16string_view() : rest.substr(slash + 1);
        if (step == u"..") {
            current = current->Get_ParentNode();
        } else if (std::size_t bracket = step.find(u'['); bracket != std::u16string_view::npos) {
            std::u16string_view predicate = step.substr(bracket + 1);
            // Removes the last character, which is the closing bracket: "@id=5]" becomes "@id=5",
            // split below into the attribute id and the value 5.
            if (!predicate.empty())
                predicate.remove_suffix(1);
            std::size_t equals = predicate.find(u'=');
            if (equals != std::u16string_view::npos) {
                std::u16string_view attribute = predicate.substr(0, equals);
                if (!attribute.empty() && attribute[0] == u'@')
                    attribute.remove_prefix(1);
                current = current->FindElementNoCase(step.substr(0, bracket), attribute,
                                                     std::u16string(predicate.substr(equals + 1)));
            }
        } else if (!step.empty()) {
            current = current->SelectSingleNodeNoCase(step);
        }
    }
    return current;
}

IXmlNodePtr TXmlNode::SelectSingleNodeNoCase(std::u16string_view name)
{
    if (!IsName(name))
        return nullptr;
    // Ids cannot be compared here, since names differing in case have different ids, so the texts
    // are compared. This node's table can be used for the children because Insert keeps them on
    // the same one.
    std::string wanted = WideToByteString(name);
    TXmlNodeList& childs = GetChilds();
    for (int i = 0; i < childs.Count(); ++i) {
        TXmlNode* child = childs.Item(i).get();
        if (child->Get_NodeType() == NODE_ELEMENT &&
            SameText(WideToByteString(m_nameTable->NameRef(child->Get_NodeNameID())), wanted))
            return As<IXmlNode>(child);
    }
    return nullptr;
}

IXmlNodeListPtr TXmlNode::SelectNodes(std::u16string_view expression)
{
    if (IsName(expression)) {
        std::int32_t id = NameID(expression);
        // Without an owner the list only collects nodes: inserting them changes neither their
        // parent nor their name table, and clearing the list does not detach them.
        auto list = std::make_shared<TXmlNodeList>(nullptr);
        TXmlNodeList& childs = GetChilds();
        for (int i = 0; i < childs.Count(); ++i) {
            const TXmlNodePtr& child = childs.Item(i);
            if (child->Get_NodeType() == NODE_ELEMENT && child->Get_NodeNameID() == id)
                list->Insert(child);
        }
        return list;
    }
    // Apart from a plain name, only an expression whose first slash is its last character is
    // supported: "a/" gives all child nodes of a, as its live list. A lone "/" gives this node's
    // own children. Other forms give null.
    std::size_t slash = expression.find(u'/');
    if (slash == std::u16string_view::npos || slash != expression.size() - 1)
        return nullptr;
    IXmlNodePtr node = SelectSingleNode(expression.substr(0, slash));
    return node ? node->Get_ChildNodes() : nullptr;
}

namespace {

template <class Match>
IXmlElementPtr FindChildElement(TXmlNode& node, std::int32_t elementID, std::int32_t attrID, Match match)
{
    // Checking first avoids creating an empty list, and leaves an element's directly held value as
    // it is.
    if (!node.HasChildNodes())
        return nullptr;
    TXmlNodeList* childs = node.ChildsOrNull();
    for (int i = 0; i < childs->Count(); ++i) {
        TXmlNode* child = childs->Item(i).get();
        if (child->Get_NodeType() != NODE_ELEMENT || child->Get_NodeNameID() != elementID)
            continue;
        // An element without the attribute never matches, not even when the wanted value is empty.
        TXmlAttrData* attr = child->FindAttrData(attrID);
        if (!attr)
            continue;
        // Comparing variants of different types can throw. The search then goes on with the next
        // child instead of failing as a whole.
        try {
            if (match(attr->Value()))
                return SelfAs<IXmlElement>(child);
        } catch (const std::exception&) {
            // a value that cannot be compared does not match
        }
    }
    return nullptr;
}

} // namespace

IXmlElementPtr TXmlNode::FindElement(std::u16string_view element, std::u16string_view attribute,
                                     const TVariant& value)
{
    std::int32_t elementID = NameID(element);
    std::int32_t attrID = NameID(attribute);
    // Compares as variants, so the stored value and the wanted one need not have the same type.
    // FindElementNoCase compares their texts instead.
    return FindChildElement(*this, elementID, attrID,
                            [&](const TVariant& stored) { return Emulate::VarSameValue(stored, value); });
}

IXmlElementPtr TXmlNode::FindElementNoCase(std::u16string_view element, std::u16string_view attribute,
                                           const std::u16string& value)
{
    std::int32_t elementID = NameID(element);
    std::int32_t attrID = NameID(attribute);
    // Converted once here rather than for each child.
    std::string wanted = WideToByteString(value);
    return FindChildElement(*this, elementID, attrID, [&](const TVariant& stored) {
        return SameText(WideToByteString(XmlVarToText(stored)), wanted);
    });
}

// The name selects the source: empty means the node's own value, "@id" the attribute id, and
// anything else is passed to SelectSingleNode. Something that is missing reads as an empty string,
// not as an unassigned value.
TVariant TXmlNode::Get_Values(std::u16string_view name)
{
    if (name.empty())
        return Get_TypedValue();
    if (name[0] == u'@')
        return GetVarAttr(name.substr(1), TVariant(std::u16string()));
    IXmlNodePtr node = SelectSingleNode(name);
    return node ? node->Get_TypedValue() : TVariant(std::u16string());
}

void TXmlNode::Set_Values(std::u16string_view name, const TVariant& value)
{
    if (name.empty()) {
        Set_TypedValue(value);
        return;
    }
    if (name[0] == u'@') {
        SetVarAttr(name.substr(1), value);
        return;
    }
    // For a plain child name such as size, the first matching element is updated, and if there is
    // none an element size is appended and given the value.
    IXmlNodePtr node = SelectSingleNode(name);
    if (!node)
        node = AppendElement(name);
    node->Set_TypedValue(value);
}

// --- element text operations -------------------------------------------------------------

void TXmlElement::RemoveTextNodes()
{
    // GetChilds turns a directly held value into a text node, so the loop below removes that as
    // well.
    TXmlNodeList& childs = GetChilds();
    // Runs from the end because Delete shifts the later items down; going forward would skip the
    // neighbour of each deleted node.
    for (int i = childs.Count() - 1; i >= 0; --i) {
        int type = childs.Item(i)->Get_NodeType();
        if (type == NODE_TEXT || type == NODE_CDATA_SECTION)
            childs.Delete(i);
    }
}

void TXmlElement::ReplaceTextByCDATASection(const std::u16string& text)
{
    RemoveTextNodes();
    std::u16string_view rest = text;
    // A CDATA section cannot contain its own end mark, so the text is cut after the first bracket
    // of each one. "a]]>b" becomes the sections "a]" and "]>b". Every round takes off at least one
    // character, so the loop ends.
    for (std::size_t end = rest.find(u"]]>"); end != std::u16string_view::npos; end = rest.find(u"]]>")) {
        AppendCDATA(std::u16string(rest.substr(0, end + 1)));
        rest.remove_prefix(end + 1);
    }
    // The remainder is always written, so an empty text still yields one empty section.
    AppendCDATA(std::u16string(rest));
}

void TXmlElement::ReplaceTextByBynaryData(const void* buffer, std::size_t count, int lineLength)
{
    // Only text and CDATA children are replaced. Child elements, comments and instructions stay,
    // and the Base64 text is appended after them.
    RemoveTextNodes();
    auto node = std::make_shared<TXmlText>(OwningTable(), TVariant(BinToBase64(buffer, count, lineLength)));
    GetChilds().Insert(node);
}

std::u16string TXmlElement::GetTextAsBynaryData()
{
    // Reverses the Base64 step on the element's whole text, including that of child elements. The
    // decoded bytes are returned in a wide string, as produced by ByteStringToWide.
    return ByteStringToWide(Base64ToBin(WideToByteString(Get_Text())));
}
