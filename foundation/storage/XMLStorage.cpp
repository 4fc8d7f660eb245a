#include "foundation/storage/XMLStorage.h"

#include "foundation/objects/BaseCollection.h"
#include "foundation/storage/BinaryXml.h"
#include "foundation/files/Cipher.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Error.h"
#include "foundation/files/ResourceReader.h"
#include "foundation/text/Routines.h"
#include "foundation/text/Strings.h"
#include "foundation/text/Utf8.h"
#include "foundation/xml/XmlDocument.h"
#include "foundation/xml/XmlParser.h"
#include "foundation/xml/XmlValues.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <set>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Out-storages drawing on out-storages: deeper chains are not followed.
constexpr int MaxOutStorageDepth = 32;

const std::u16string OutStorageAttr = u"_outstorage";

struct TOutStorageCache {
    std::recursive_mutex lock;
    std::unique_ptr<TInterfaceCollection> items;
    // Files being opened right now (upper case), so a file naming itself is not reopened.
    std::set<std::string> opening;
};

TOutStorageCache& Cache()
{
    static TOutStorageCache cache;
    return cache;
}

// Values cross the interface as UTF-8.
std::u16string ValueToWide(const TVariant& value)
{
    return UTF8Decode(VarToStr(value));
}

TVariant WideToValue(const std::u16string& text)
{
    return TVariant(UTF8Encode(text));
}

TXMLStoragePtr AsStorage(const IInterfacePtr& item)
{
    return std::dynamic_pointer_cast<TXMLStorage>(item);
}

// The folder part of a path, up to and including its last separator.
std::string FolderOf(const std::string& path)
{
    std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Writes the bytes through a temporary file beside the target that replaces it only when
// everything was written; gives what went wrong, or "" when the file was written.
std::string WriteFileSafelyError(const std::string& fileName, const std::string& bytes)
{
    std::unique_ptr<TStream> stream;
    try {
        stream = ResourceReader::GetStreamForFile(fileName, false);
    } catch (const std::exception&) {
        return "\"" + fileName + "\" was not saved: " + Diagnostics::CurrentExceptionText();
    }
    auto* file = dynamic_cast<TShareAwareFileWriteStream*>(stream.get());
    if (!file)
        return "\"" + fileName + "\" was not saved: it cannot be written";
    bool written = file->WriteExact(bytes.data(), bytes.size());
    if (file->Close() && written)
        return std::string();
    return "\"" + fileName + "\" was not saved: writing failed; the previous file is kept";
}

bool WriteFileSafely(const std::string& fileName, const std::string& bytes)
{
    std::string error = WriteFileSafelyError(fileName, bytes);
    if (error.empty())
        return true;
    Diagnostics::Error(error);
    return false;
}

bool IsElement(const IXmlNodePtr& node)
{
    return node && node->Get_NodeType() == NODE_ELEMENT;
}

}  // namespace

// --- set-up ----------------------------------------------------------------------------------

void TXMLStorage::Commit(const IXmlNodePtr& element, const IXmlDocumentPtr& document, std::string outText,
                         TXMLStoragePtr outStorage)
{
    m_document = document;
    m_element = element;
    m_outStorageText = std::move(outText);
    m_outStorage = std::move(outStorage);
    DropSelection();
}

void TXMLStorage::Init(const IXmlNodePtr& element, const IXmlDocumentPtr& document)
{
    // The out-storage is read first: when its file is broken the storage stays as it was.
    std::string outText;
    TXMLStoragePtr outStorage;
    if (element) {
        outText = UTF8Encode(element->GetAttr(std::u16string_view(OutStorageAttr), std::u16string()));
        try {
            outStorage = AsStorage(XMLStorage::CreateOutStorage(outText));
        } catch (const EOutStorageError&) {
            throw;  // names the innermost file already
        } catch (const EXmlParseError& error) {
            std::string file;
            Routines::LF_GetToken(outText, "file", '\\', '=', file);
            throw EOutStorageError(
                XMLStorage::ParseFailureText("file \"" + XMLStorage::OutStoragePath(XMLStorage::OutStorageFileShown(file)) +
                                             "\""),
                error.Line(),
                error.Column(), UTF8Encode(element->GetAttr(std::u16string_view(u"name"), std::u16string())));
        } catch (const EXmlUtf16Text& error) {
            // Refused like a file that does not parse, at its start.
            throw EOutStorageError("file \"" + error.File() + "\": " + EXmlUtf16Text::Reason(), 1, 1,
                                   UTF8Encode(element->GetAttr(std::u16string_view(u"name"), std::u16string())));
        }
    }
    Commit(element, document, std::move(outText), std::move(outStorage));
}

void TXMLStorage::Done()
{
    Commit(nullptr, nullptr, std::string(), nullptr);
}

IHierStoragePtr TXMLStorage::NewStorageOver(const IXmlNodePtr& node)
{
    if (!node)
        return nullptr;
    auto storage = std::make_shared<TXMLStorage>();
    storage->Init(node, m_document);
    return storage;
}

IXmlNodeListPtr TXMLStorage::Selection(const std::string& tag)
{
    if (!m_element)
        return nullptr;
    if (m_lastSelection && m_lastTag == tag)
        return m_lastSelection;
    m_lastSelection = tag.empty() ? m_element->Get_ChildNodes()
                                  : m_element->SelectNodes(XMLStorage::StringToUnicode(tag));
    m_lastTag = tag;
    return m_lastSelection;
}

// --- attributes ------------------------------------------------------------------------------

std::string TXMLStorage::GetName()
{
    return m_element ? XMLStorage::UnicodeToString(m_element->Get_NodeName()) : std::string();
}

int TXMLStorage::GetAttrCount()
{
    return m_element ? m_element->Get_AttrCount() : 0;
}

std::string TXMLStorage::GetAttrName(int index)
{
    if (!m_element || index < 0 || index >= m_element->Get_AttrCount())
        return std::string();
    return XMLStorage::UnicodeToString(m_element->Get_AttrName(index));
}

TVariant TXMLStorage::GetAttr(int index, const TVariant& def)
{
    if (!m_element || index < 0 || index >= m_element->Get_AttrCount())
        return def;
    return WideToValue(m_element->GetAttr(m_element->Get_AttrNameID(index), std::u16string()));
}

TVariant TXMLStorage::GetAttr(const std::string& name, const TVariant& def)
{
    return AttrAt(name, def, 0);
}

TVariant TXMLStorage::AttrAt(const std::string& name, const TVariant& def, int depth)
{
    if (m_element) {
        std::u16string wideName = XMLStorage::StringToUnicode(name);
        if (m_element->AttrExists(std::u16string_view(wideName)))
            return WideToValue(m_element->GetAttr(std::u16string_view(wideName), std::u16string()));
    }
    if (m_outStorage && depth < MaxOutStorageDepth)
        return m_outStorage->AttrAt(name, def, depth + 1);
    return def;
}

void TXMLStorage::PutAttr(int index, const TVariant& value)
{
    if (!m_element || index < 0 || index >= m_element->Get_AttrCount())
        return;
    m_element->SetAttr(m_element->Get_AttrNameID(index), ValueToWide(value));
}

void TXMLStorage::PutAttr(const std::string& name, const TVariant& value)
{
    if (m_element)
        m_element->SetAttr(std::u16string_view(XMLStorage::StringToUnicode(name)), ValueToWide(value));
}

void TXMLStorage::RemoveAttr(const std::string& name)
{
    if (m_element)
        m_element->RemoveAttr(std::u16string_view(XMLStorage::StringToUnicode(name)));
}

TVariant TXMLStorage::GetOutAttr(const std::string& name, const TVariant& def)
{
    return m_outStorage ? m_outStorage->GetAttr(name, def) : def;
}

// --- children --------------------------------------------------------------------------------

IHierStoragePtr TXMLStorage::CreateElement(const std::string& tag)
{
    if (!m_element)
        return nullptr;
    IXmlNodePtr child = m_element->AppendElement(std::u16string_view(XMLStorage::StringToUnicode(tag)));
    DropSelection();
    return NewStorageOver(child);
}

int TXMLStorage::GetElementCount(const std::string& tag)
{
    return ElementCountAt(tag, 0);
}

int TXMLStorage::ElementCountAt(const std::string& tag, int depth)
{
    IXmlNodeListPtr selection = Selection(tag);
    int count = selection ? selection->Get_Count() : 0;
    if (count == 0 && m_outStorage && depth < MaxOutStorageDepth)
        return m_outStorage->ElementCountAt(tag, depth + 1);
    return count;
}

IHierStoragePtr TXMLStorage::GetElement(const std::string& tag, int index)
{
    return ElementAt(tag, index, 0);
}

IHierStoragePtr TXMLStorage::ElementAt(const std::string& tag, int index, int depth)
{
    IXmlNodeListPtr selection = Selection(tag);
    if (selection && index >= 0 && index < selection->Get_Count())
        return NewStorageOver(selection->Get_Item(index));
    if (m_outStorage && depth < MaxOutStorageDepth)
        return m_outStorage->ElementAt(tag, index, depth + 1);
    return nullptr;
}

int TXMLStorage::GetOutElementCount(const std::string& tag)
{
    return m_outStorage ? m_outStorage->GetElementCount(tag) : 0;
}

IHierStoragePtr TXMLStorage::GetOutElement(const std::string& tag, int index)
{
    return m_outStorage ? m_outStorage->GetElement(tag, index) : nullptr;
}

IHierStoragePtr TXMLStorage::GetSingleElement(const std::string& tag)
{
    if (!m_element)
        return nullptr;
    IXmlNodePtr node = m_element->SelectSingleNode(XMLStorage::StringToUnicode(tag));
    return IsElement(node) ? NewStorageOver(node) : nullptr;
}

bool TXMLStorage::AddHierStorage(const IHierStoragePtr& storage)
{
    auto slave = Supports<IXMLStorageSlave>(storage);
    if (!slave || !m_element)
        return false;
    IXmlNodePtr source = slave->GetXMLElement();
    if (!source)
        return false;
    m_element->AppendChild(source->CloneNode(true));
    DropSelection();
    return true;
}

void TXMLStorage::DeleteHierStorage(const IHierStoragePtr& storage)
{
    auto slave = Supports<IXMLStorageSlave>(storage);
    if (!slave || !m_element)
        return;
    IXmlNodePtr child = slave->GetXMLElement();
    if (!child)
        return;
    IXmlNodePtr parent = child->Get_ParentNode();
    if (!parent || parent->GetObject() != m_element->GetObject())
        return;
    m_element->RemoveChild(child);
    DropSelection();
}

IHierStoragePtr TXMLStorage::GetElementForObjectPath(const std::string& path, const std::string& collectionTag)
{
    if (path.empty())
        return SelfAs<IHierStorage>(this);
    // A node matches by its tag or by a "name" attribute it has, ignoring ASCII case.
    auto find = [](const IXmlNodeListPtr& list, const std::string& segment) -> IXmlNodePtr {
        if (!list)
            return nullptr;
        for (int i = 0; i < list->Get_Count(); ++i) {
            IXmlNodePtr node = list->Get_Item(i);
            if (!IsElement(node))
                continue;
            if (SameText(XMLStorage::UnicodeToString(node->Get_NodeName()), segment))
                return node;
            if (node->AttrExists(std::u16string_view(u"name")) &&
                SameText(UTF8Encode(node->GetAttr(std::u16string_view(u"name"), std::u16string())), segment))
                return node;
        }
        return nullptr;
    };
    std::u16string wideCollection = XMLStorage::StringToUnicode(collectionTag);
    IXmlNodePtr current = m_element;
    std::string rest = path;
    while (current && !rest.empty()) {
        std::string segment;
        std::size_t slash = rest.find('/');
        if (slash == std::string::npos) {
            segment = rest;
            rest.clear();
        } else {
            segment = rest.substr(0, slash);
            rest.erase(0, slash + 1);
        }
        IXmlNodePtr found;
        if (!collectionTag.empty()) {
            IXmlNodePtr collection = current->SelectSingleNode(wideCollection);
            if (collection)
                found = find(collection->Get_ChildNodes(), segment);
        }
        if (!found)
            found = find(current->Get_ChildNodes(), segment);
        current = found;
    }
    return NewStorageOver(current);
}

// --- texts and markup ------------------------------------------------------------------------

TVariant TXMLStorage::GetText()
{
    return WideToValue(m_element ? m_element->Get_Text() : std::u16string());
}

void TXMLStorage::SetText(const TVariant& value)
{
    if (!m_element)
        return;
    m_element->Set_Text(ValueToWide(value));
    DropSelection();
}

TVariant TXMLStorage::GetSubText(const std::string& tag)
{
    IHierStoragePtr child = GetElement(tag, 0);
    return child ? child->GetText() : TVariant();
}

void TXMLStorage::SetSubText(const std::string& tag, const TVariant& value)
{
    IHierStoragePtr child = GetElement(tag, 0);
    if (!child)
        child = CreateElement(tag);
    if (child)
        child->SetText(value);
}

TVariant TXMLStorage::GetStructure()
{
    return TVariant(m_element ? m_element->Get_XML() : std::u16string());
}

TVariant TXMLStorage::GetInnerStructure()
{
    if (!m_element)
        return WideToValue(std::u16string());
    IXmlNodeListPtr childs = m_element->Get_ChildNodes();
    int count = childs->Get_Count();
    if (count == 0 || (count == 1 && childs->Get_Item(0)->Get_NodeType() == NODE_TEXT))
        return GetText();
    return WideToValue(childs->Get_XML());
}

void TXMLStorage::SetInnerStructure(const TVariant& value)
{
    IHierStoragePtr parsed = XMLStorage::CreateStorageFromUTF8(VarToStr(value));
    auto slave = Supports<IXMLStorageSlave>(parsed);
    if (slave && slave->GetXMLElement())
        AddHierStorage(parsed);
    else
        SetText(value);
    DropSelection();
}

TVariant TXMLStorage::GetSubInnerStructure(const std::string& tag)
{
    IHierStoragePtr child = GetElement(tag, 0);
    return child ? child->GetInnerStructure() : TVariant();
}

void TXMLStorage::SetSubInnerStructure(const std::string& tag, const TVariant& value)
{
    IHierStoragePtr child = GetElement(tag, 0);
    if (!child)
        child = CreateElement(tag);
    if (child)
        child->SetInnerStructure(value);
}

// --- whole documents -------------------------------------------------------------------------

bool TXMLStorage::CreateEmptyStorage(const std::string& rootTag)
{
    Done();
    try {
        IXmlDocumentPtr document = CreateXmlDocument(XMLStorage::StringToUnicode(rootTag), u"", u"", nullptr);
        Init(document->Get_DocumentElement(), document);
        return true;
    } catch (const std::exception&) {
        Diagnostics::Error("an empty document <" + rootTag + "> cannot be made: " +
                           Diagnostics::CurrentExceptionText());
        return false;
    }
}

bool TXMLStorage::LoadFromFile(const std::string& fileName)
{
    TStorageFileStatus status;
    return LoadFromFileEx(fileName, status);
}

bool TXMLStorage::LoadFromFileEx(const std::string& fileName, TStorageFileStatus& status)
{
    try {
        IXmlDocumentPtr document = XMLStorage::CreateXMLDocumentFromFileEx(fileName, status);
        if (!document)
            return false;
        Init(document->Get_DocumentElement(), document);
        return true;
    } catch (const std::exception&) {
        Diagnostics::Warning(XMLStorage::ParseFailureText(fileName));
        status = sfs_Unreadable;
        return false;
    }
}

bool TXMLStorage::LoadFromString(const std::string& text)
{
    try {
        IXmlDocumentPtr document = XMLStorage::CreateXMLDocumentFromPChar(text.c_str(), text.size());
        Init(document->Get_DocumentElement(), document);
        return true;
    } catch (const std::exception&) {
        Diagnostics::Warning(XMLStorage::ParseFailureText("XML text"));
        return false;
    }
}

bool TXMLStorage::LoadObject(const IPersistObjectPtr& object)
{
    if (object)
        object->Load(SelfAs<IHierStorage>(this));
    return true;
}

bool TXMLStorage::SaveObject(const IPersistObjectPtr& object)
{
    if (object)
        object->Save(SelfAs<IHierStorage>(this));
    return true;
}

namespace {

// A declaration whose "encoding" names anything but UTF-8.
bool DeclaresOtherEncoding(const IXmlNodePtr& node)
{
    if (node->Get_NodeType() != NODE_PROCESSING_INSTRUCTION || node->Get_NodeName() != u"xml" ||
        !node->AttrExists(std::u16string_view(u"encoding")))
        return false;
    return !SameText(WideToByteString(node->GetAttr(std::u16string_view(u"encoding"), u"")), "utf-8");
}

// The document's text for writing as UTF-8: a declaration naming another encoding (kept
// from a document read in it) is written naming UTF-8, so the text reads back as written.
std::u16string TextForUtf8(const IXmlDocumentPtr& document)
{
    IXmlNodeListPtr childs = document->Get_ChildNodes();
    for (int i = 0; i < childs->Get_Count(); ++i) {
        if (!DeclaresOtherEncoding(childs->Get_Item(i)))
            continue;
        std::u16string text;
        for (int j = 0; j < childs->Get_Count(); ++j) {
            IXmlNodePtr child = childs->Get_Item(j);
            if (DeclaresOtherEncoding(child)) {
                child = child->CloneNode(false);
                child->SetAttr(std::u16string_view(u"encoding"), u"UTF-8");
            }
            text += child->Get_XML();
        }
        return text;
    }
    return document->Get_XML();
}

}  // namespace

bool TXMLStorage::SaveToString(std::string& text)
{
    if (m_document)
        text = UTF8Encode(TextForUtf8(m_document));
    return true;
}

bool TXMLStorage::SaveToFile(const std::string& fileName, bool binary)
{
    if (!m_document || StartsText("res:", fileName))
        return false;
    // The whole content is made before the file is touched, so an error leaves it as it was.
    std::string bytes;
    try {
        if (binary)
            bytes = m_document->Get_BinaryXML();
        else
            SaveToString(bytes);
    } catch (const std::exception&) {
        Diagnostics::Error("\"" + fileName + "\" was not saved: " + Diagnostics::CurrentExceptionText());
        return false;
    }
    return WriteFileSafely(fileName, bytes);
}

// --- module routines -------------------------------------------------------------------------

namespace XMLStorage {

namespace {
std::string OutStorageShown(const std::string& text);
std::string SavedElementShown(const IHierStoragePtr& storage);
}  // namespace

void Initialize()
{
    BinaryXml::InstallHandlers();
    CreateOutStorageCache();
}

void Finalize()
{
    DestroyOutStorageCache();
}

TXMLStoragePtr CreateStorage()
{
    return std::make_shared<TXMLStorage>();
}

IHierStoragePtr CreateStorageFromFile(const std::string& fileName)
{
    IXmlDocumentPtr document = CreateXMLDocumentFromFile(fileName);
    if (!document)
        return nullptr;
    auto storage = CreateStorage();
    storage->Init(document->Get_DocumentElement(), document);
    return storage;
}

IHierStoragePtr CreateStorageFromUTF8(const std::string& text)
{
    IXmlDocumentPtr document = CreateXMLDocumentFromPChar(text.c_str(), text.size());
    auto storage = CreateStorage();
    storage->Init(document->Get_DocumentElement(), document);
    return storage;
}

IHierStoragePtr CreatePlayerStorageFromUTF8(const std::string& text, const std::string& source)
{
    IXmlDocumentPtr document = CreateXMLDocumentFromPChar(text.c_str(), text.size());
    IXmlNodePtr root = document->Get_DocumentElement();
    // Each element with the tag path that leads to it.
    std::vector<std::pair<IXmlNodePtr, std::string>> pending;
    if (IsElement(root))
        pending.emplace_back(root, UTF8Encode(root->Get_NodeName()));
    int removed = 0;
    std::string first, firstShown;
    while (!pending.empty()) {
        auto [node, path] = std::move(pending.back());
        pending.pop_back();
        if (node->AttrExists(std::u16string_view(OutStorageAttr))) {
            if (removed++ == 0) {
                first = path;
                firstShown = OutStorageShown(
                    UTF8Encode(node->GetAttr(std::u16string_view(OutStorageAttr), std::u16string())));
            }
            node->RemoveAttr(std::u16string_view(OutStorageAttr));
        }
        IXmlNodeListPtr children = node->Get_ChildNodes();
        for (int i = children ? children->Get_Count() - 1 : -1; i >= 0; --i) {
            IXmlNodePtr child = children->Get_Item(i);
            if (IsElement(child))
                pending.emplace_back(child, path + "/" + UTF8Encode(child->Get_NodeName()));
        }
    }
    if (removed > 0)
        Diagnostics::Warning("'" + source + "': element '" + first + "' names the out-storage " + firstShown +
                             (removed > 1 ? " (and " + IntToStr(removed - 1) + " more elements)" : "") +
                             "; ignored, since a player's file never directs where the game reads or writes");
    auto storage = CreateStorage();
    storage->Init(root, document);
    return storage;
}

std::string ParseFailureText(const std::string& source)
{
    // The one place that words a parse failure; the position of the error joins the message here.
    std::string text = source + ": " + Diagnostics::CurrentExceptionText();
    if (std::current_exception()) {
        try {
            throw;
        } catch (const EOutStorageError&) {
            // Its message names the inner file with the position already.
        } catch (const EXmlUtf16Text& e) {
            // Its message names the file when it was read from one.
            if (e.File() == source)
                text = e.what();
        } catch (const EXmlParseError& e) {
            text += " (line " + std::to_string(e.Line()) + ", column " + std::to_string(e.Column()) + ")";
        } catch (const std::bad_alloc&) {
            text = source + ": not enough memory to read it";
        } catch (...) {
            // Only a parse error has a position; the text already says what failed, and the
            // caller reports it.
        }
    }
    return text;
}

IHierStoragePtr CreateStorageFromMBCS(const std::string& text)
{
    IXmlDocumentPtr document = LoadXmlDocumentFromXML(StringToUnicode(text));
    auto storage = CreateStorage();
    storage->Init(document->Get_DocumentElement(), document);
    return storage;
}

IHierStorageRootPtr CreateEmptyHierStorageRoot(const std::string& rootTag)
{
    auto storage = CreateStorage();
    if (!storage->CreateEmptyStorage(rootTag))
        return nullptr;
    return storage;
}

std::u16string StringToUnicode(const std::string& s)
{
    return ByteStringToWide(s);
}

std::string UnicodeToString(const std::u16string& w)
{
    return WideToByteString(w);
}

namespace {

// True when the bytes hold a declaration that names an encoding other than UTF-8.
bool DeclaresEightBitEncoding(std::string_view bytes)
{
    std::size_t open = bytes.find("<?");
    if (open == std::string_view::npos)
        return false;
    std::size_t close = bytes.find("?>", open + 2);
    if (close == std::string_view::npos)
        return false;
    try {
        IXmlDocumentPtr declaration =
            LoadXmlDocumentFromXML(ByteStringToWide(bytes.substr(open, close + 2 - open)));
        IXmlNodeListPtr childs = declaration->Get_ChildNodes();
        if (childs->Get_Count() == 0)
            return false;
        IXmlNodePtr first = childs->Get_Item(0);
        if (!SameText(UnicodeToString(first->Get_NodeName()), "xml"))
            return false;
        std::u16string encoding = first->GetAttr(std::u16string_view(u"encoding"), u"utf-8");
        return !SameText(UnicodeToString(encoding), "utf-8");
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

IXmlDocumentPtr CreateXMLDocumentFromPChar(const char* text, std::size_t length)
{
    std::string_view all(text, length);
    const std::size_t signatureSize = BinXmlSignature.size();
    if (length > signatureSize && all.substr(0, signatureSize) == BinXmlSignature && text[signatureSize] == '\0')
        return LoadXmlDocumentFromBinaryXML(std::string(all));
    if (XmlLooksUtf16(all))
        return LoadXmlDocumentFromBytes(all);  // refused: its text would end at once
    std::string_view bytes = all.substr(0, std::min(all.find('\0'), all.size()));
    bool eightBit = DeclaresEightBitEncoding(bytes);
    return LoadXmlDocumentFromBytes(bytes, eightBit ? TXmlTextForm::Latin1 : TXmlTextForm::Utf8);
}

IXmlDocumentPtr CreateXMLDocumentFromFile(const std::string& fileName)
{
    TStorageFileStatus status;
    return CreateXMLDocumentFromFileEx(fileName, status);
}

IXmlDocumentPtr CreateXMLDocumentFromFileEx(const std::string& fileName, TStorageFileStatus& status)
{
    std::unique_ptr<TStream> stream = ResourceReader::GetStreamForFile(fileName, true);
    if (!stream) {
        // Something at the plain path that could not be opened is unreadable, not absent.
        std::string path = fileName;
        std::replace(path.begin(), path.end(), '\\', '/');
        std::error_code error;
        bool exists = !StartsText("res:", path) && fs::exists(fs::path(path), error);
        status = exists ? sfs_Unreadable : sfs_Absent;
        return nullptr;
    }
    status = sfs_Unreadable;
    std::int64_t size = stream->Size() - stream->Position();
    if (size < 0)
        return nullptr;
    std::string buffer(static_cast<std::size_t>(size), '\0');
    if (!stream->ReadExact(buffer.data(), buffer.size()))
        return nullptr;
    IXmlDocumentPtr document;
    try {
        document = CreateXMLDocumentFromPChar(buffer.c_str(), buffer.size());
    } catch (const EXmlUtf16Text&) {
        throw EXmlUtf16Text(fileName);
    }
    status = sfs_Loaded;
    return document;
}

// --- out-storage files ---

void CreateOutStorageCache()
{
    TOutStorageCache& cache = Cache();
    std::scoped_lock guard(cache.lock);
    if (!cache.items)
        cache.items = std::make_unique<TInterfaceCollection>();
}

void DestroyOutStorageCache()
{
    TOutStorageCache& cache = Cache();
    std::unique_ptr<TInterfaceCollection> items;
    {
        std::scoped_lock guard(cache.lock);
        items = std::move(cache.items);
    }
}

void ClearOutStorageCache()
{
    TOutStorageCache& cache = Cache();
    std::scoped_lock guard(cache.lock);
    if (cache.items)
        cache.items->Clear();
}

int OutStorageCacheCount()
{
    TOutStorageCache& cache = Cache();
    std::scoped_lock guard(cache.lock);
    int count = cache.items ? cache.items->GetCount() : 0;
    return count;
}

namespace {

IInterfacePtr CachedOutStorage(const std::string& file)
{
    TOutStorageCache& cache = Cache();
    std::scoped_lock guard(cache.lock);
    IInterfacePtr item = cache.items ? cache.items->GetItemsK(file) : nullptr;
    return item;
}

void CacheOutStorage(const std::string& file, const IInterfacePtr& storage)
{
    TOutStorageCache& cache = Cache();
    std::scoped_lock guard(cache.lock);
    if (!cache.items)
        cache.items = std::make_unique<TInterfaceCollection>();
    if (cache.items->KeyExist(file))
        cache.items->Delete(TVariant(file));
    if (storage)
        cache.items->Add(storage, false, file);
}

}  // namespace

void OutStorageNames(const std::string& text, std::string& file, std::string& key)
{
    Routines::LF_GetToken(text, "file", '\\', '=', file);
    Routines::LF_GetToken(text, "cryptkey", '\\', '=', key);
}

namespace {

// How a line names an out-storage: by its file alone, never with its key.
std::string OutStorageShown(const std::string& text)
{
    std::string file, key;
    OutStorageNames(text, file, key);
    return file.empty() ? "without a file" : "\"" + OutStorageFileShown(file) + "\"";
}

// The full path of an out-storage file as a line shows it.
std::string OutStoragePathShown(const std::string& file)
{
    return OutStoragePath(OutStorageFileShown(file));
}

// The element a save writes: its tag and, when it has one, its "name".
std::string SavedElementShown(const IHierStoragePtr& storage)
{
    const std::string tag = storage ? storage->GetName() : std::string();
    if (tag.empty())
        return "an out-storage";
    const std::string name = VarToStr(storage->GetAttr("name", TVariant(std::string())));
    return "the out-storage of <" + tag + ">" + (name.empty() ? "" : " \"" + name + "\"");
}

}  // namespace

std::string OutStorageFileShown(const std::string& file)
{
    const std::size_t equals = file.find('=');
    return equals == std::string::npos ? file : file.substr(0, equals + 1) + "***";
}

std::string OutStorageTextShown(const std::string& text)
{
    TOneArrayOfString tokens;
    std::string shown;
    for (int i = 0, n = Routines::LF_Token(text, tokens, '\\'); i < n; ++i) {
        const std::string& token = tokens[static_cast<std::size_t>(i)];
        const std::size_t equals = token.find('=');
        const bool valued = equals == std::string::npos || !Trim(token.substr(equals + 1)).empty();
        shown += (i ? "\\" : "") + (equals == std::string::npos ? std::string() : TrimRight(token.substr(0, equals)) + "=") +
                 (valued ? "***" : "");
    }
    return shown;
}

std::string OutStorageProblem(const IHierStoragePtr& storage)
{
    auto xml = std::dynamic_pointer_cast<TXMLStorage>(storage);
    if (!xml || xml->GetOutStorageText().empty() || xml->OutStorageRead())
        return {};
    std::string file, key;
    OutStorageNames(xml->GetOutStorageText(), file, key);
    if (file.empty())
        return {};
    const std::string path = OutStoragePath(file);
    if (path.empty())
        return "file \"" + OutStorageFileShown(file) + "\" is outside the application folder";
    const std::string shown = OutStoragePathShown(file);
    const std::unique_ptr<TStream> stream = ResourceReader::GetStreamForFile(path);
    if (!stream) {
        const std::string& refusal = ResourceReader::LastRefusal();
        return "file \"" + shown + (refusal.empty() ? "\" is missing" : "\" is not read: " + refusal);
    }
    if (stream->Size() == 0)
        return "file \"" + shown + "\" is empty";
    return "file \"" + shown + "\" holds no XML element" + (key.empty() ? "" : " or cannot be deciphered");
}

std::string OutStoragePath(const std::string& file)
{
    std::string name = file;
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos ||
        UpperCase(name).find("%APPPATH%") != std::string::npos)
        return std::string();
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return std::string();
        start = end + 1;
    }
    return EngineRoutines::GetApplicationPath() + name;
}

IHierStoragePtr CreateOutStorage(const std::string& text)
{
    std::string file, key;
    OutStorageNames(text, file, key);
    if (file.empty())
        return nullptr;
    if (IInterfacePtr cached = CachedOutStorage(file))
        return std::dynamic_pointer_cast<IHierStorage>(cached);
    std::string path = OutStoragePath(file);
    if (path.empty()) {
        Diagnostics::Warning("out-storage \"" + OutStorageFileShown(file) +
                             "\" is not read: the name must stay inside the application folder");
        return nullptr;
    }
    TOutStorageCache& cache = Cache();
    std::string opening = UpperCase(file);
    if (cache.opening.count(opening) != 0 || static_cast<int>(cache.opening.size()) >= MaxOutStorageDepth) {
        Diagnostics::Warning("out-storage \"" + OutStorageFileShown(file) +
                             "\" is not read: it draws on itself or nests too deep");
        return nullptr;
    }
    cache.opening.insert(opening);
    IHierStoragePtr result;
    try {
        std::string content = ResourceReader::GetStringForFile(path);
        if (!key.empty())
            content = TCipher_Xtea(key).CodeString(content, paDecode, SF_Hex);
        try {
            result = CreateStorageFromUTF8(content);
        } catch (const EXmlUtf16Text&) {
            throw EXmlUtf16Text(OutStoragePathShown(file));
        }
    } catch (...) {
        cache.opening.erase(opening);
        throw;
    }
    cache.opening.erase(opening);
    CacheOutStorage(file, result);
    return result;
}

bool SaveOutStorage(const IHierStoragePtr& storage, const std::string& text)
{
    // Each save that does not happen is reported here, once: its callers go on without it.
    std::string file, key;
    OutStorageNames(text, file, key);
    if (file.empty()) {
        Diagnostics::Error(SavedElementShown(storage) + " was not saved: its \"_outstorage\" text \"" +
                           OutStorageTextShown(text) + "\" names no file");
        return false;
    }
    auto xmlStorage = std::dynamic_pointer_cast<TXMLStorage>(storage);
    auto root = Supports<IHierStorageRoot>(storage);
    if (!root || (xmlStorage && !xmlStorage->GetXMLDocument())) {
        Diagnostics::Error("out-storage \"" + OutStorageFileShown(file) + "\" was not saved: there is no document to write");
        return false;
    }
    std::string path = OutStoragePath(file);
    if (path.empty()) {
        Diagnostics::Error("out-storage \"" + OutStorageFileShown(file) +
                           "\" was not saved: the name must stay inside the application folder");
        return false;
    }
    std::string plain;
    try {
        root->SaveToString(plain);
    } catch (const std::exception&) {
        Diagnostics::Error("\"" + OutStoragePathShown(file) + "\" was not saved: " + Diagnostics::CurrentExceptionText());
        return false;
    }
    std::string content = key.empty() ? plain : TCipher_Xtea(key).CodeString(plain, paEncode, SF_Hex);
    ForceDirectories(FolderOf(path));
    std::string error = WriteFileSafelyError(path, content);
    if (!error.empty()) {
        // The saver learns the file was not written; the line names the file as lines show it.
        const std::string shown = OutStoragePathShown(file);
        for (std::size_t at = error.find(path); at != std::string::npos; at = error.find(path, at + shown.size()))
            error.replace(at, path.size(), shown);
        throw Exception(error);
    }
    // Later readers of the file get what was just written.
    IHierStoragePtr saved;
    try {
        saved = CreateStorageFromUTF8(plain);
    } catch (const std::exception&) {
        // Saved, but later readers read the file again.
        Diagnostics::Warning(ParseFailureText(OutStoragePathShown(file)));
    }
    CacheOutStorage(file, saved);
    return true;
}

bool ForceDirectories(const std::string& folder)
{
    if (folder.empty())
        throw Exception("");
    std::string path = folder;
    if (path.back() == '/' || path.back() == '\\')
        path.pop_back();
    std::error_code error;
    if (path.size() < 3 || fs::is_directory(path, error))
        return true;
    std::string parent = FolderOf(path);
    if (parent == path)
        return true;
    if (!parent.empty() && !ForceDirectories(parent))
        return false;
    return fs::create_directory(path, error) || fs::is_directory(path, error);
}

}  // namespace XMLStorage
