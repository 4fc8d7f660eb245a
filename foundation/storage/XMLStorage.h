// The hierarchical storage over XML documents: one TXMLStorage stands for one element,
// every child handed out is a new storage over the same document. Documents are read
// from files and texts (UTF-8, an 8-bit encoding named by a declaration, or the binary
// form) and every element may draw missing attributes and children from the
// out-storage file named by its "_outstorage" attribute; those files are cached.
#pragma once

#include "foundation/storage/HierStorage.h"
#include "foundation/xml/XmlInterfaces.h"
#include "foundation/xml/XmlParser.h"

#include <cstddef>
#include <memory>
#include <string>

// How storages of this module see each other.
class IXMLStorageSlave : public virtual IHierStorage {
public:
    virtual void Init(const IXmlNodePtr& element, const IXmlDocumentPtr& document) = 0;
    virtual void Done() = 0;
    virtual IXmlNodePtr GetXMLElement() = 0;
};
using IXMLStorageSlavePtr = std::shared_ptr<IXMLStorageSlave>;

// What became of reading a file: loaded, not there at all, or there but not readable
// (no access, a short read, or content that is no document).
enum TStorageFileStatus { sfs_Loaded, sfs_Absent, sfs_Unreadable };

class TXMLStorage;

// An out-storage file that does not parse, thrown where an element refers to it: the message names
// the file (the innermost one, when out-storages nest) with the parser's message; ElementName is
// the "name" attribute of the element whose out-storage it is.
class EOutStorageError : public EXmlParseError {
public:
    EOutStorageError(const std::string& message, int line, int column, std::string elementName)
        : EXmlParseError(message, line, column), m_elementName(std::move(elementName)) {}
    const std::string& ElementName() const { return m_elementName; }

private:
    std::string m_elementName;
};
using TXMLStoragePtr = std::shared_ptr<TXMLStorage>;

class TXMLStorage : public IXMLStorageSlave, public IHierStorageRoot {
public:
    // --- IHierStorage ---
    std::string GetName() override;
    int GetAttrCount() override;
    std::string GetAttrName(int index) override;
    TVariant GetAttr(int index, const TVariant& def) override;
    TVariant GetAttr(const std::string& name, const TVariant& def) override;
    void PutAttr(int index, const TVariant& value) override;
    void PutAttr(const std::string& name, const TVariant& value) override;
    void RemoveAttr(const std::string& name) override;
    IHierStoragePtr CreateElement(const std::string& tag) override;
    int GetElementCount(const std::string& tag) override;
    IHierStoragePtr GetElement(const std::string& tag, int index) override;
    IHierStoragePtr GetSingleElement(const std::string& tag) override;
    TVariant GetText() override;
    void SetText(const TVariant& value) override;
    TVariant GetSubText(const std::string& tag) override;
    void SetSubText(const std::string& tag, const TVariant& value) override;
    bool AddHierStorage(const IHierStoragePtr& storage) override;
    void DeleteHierStorage(const IHierStoragePtr& storage) override;
    TVariant GetStructure() override;
    TVariant GetInnerStructure() override;
    void SetInnerStructure(const TVariant& value) override;
    TVariant GetSubInnerStructure(const std::string& tag) override;
    void SetSubInnerStructure(const std::string& tag, const TVariant& value) override;
    IHierStoragePtr GetElementForObjectPath(const std::string& path, const std::string& collectionTag) override;

    // --- IHierStorageRoot ---
    bool CreateEmptyStorage(const std::string& rootTag) override;
    bool LoadFromFile(const std::string& fileName) override;
    bool LoadFromString(const std::string& text) override;
    bool LoadObject(const IPersistObjectPtr& object) override;
    // False when nothing was written: no document, a "res:" name, or any failure; the
    // previous file is then left as it was.
    bool SaveToFile(const std::string& fileName, bool binary) override;
    bool SaveToString(std::string& text) override;
    bool SaveObject(const IPersistObjectPtr& object) override;

    // --- IXMLStorageSlave ---
    void Init(const IXmlNodePtr& element, const IXmlDocumentPtr& document) override;
    void Done() override;
    IXmlNodePtr GetXMLElement() override { return m_element; }

    // LoadFromFile that also tells an absent file from an unreadable one.
    bool LoadFromFileEx(const std::string& fileName, TStorageFileStatus& status);

    IXmlDocumentPtr GetXMLDocument() const { return m_document; }
    const std::string& GetOutStorageText() const { return m_outStorageText; }
    // The element's out-storage file was read and has an element.
    bool OutStorageRead() const { return m_outStorage && m_outStorage->m_element; }

    // Out-storage access; the default, 0 and nothing without an out-storage.
    TVariant GetOutAttr(const std::string& name, const TVariant& def);
    int GetOutElementCount(const std::string& tag);
    IHierStoragePtr GetOutElement(const std::string& tag, int index);

private:
    IHierStoragePtr NewStorageOver(const IXmlNodePtr& node);
    IXmlNodeListPtr Selection(const std::string& tag);
    void DropSelection() { m_lastSelection.reset(); m_lastTag.clear(); }
    TVariant AttrAt(const std::string& name, const TVariant& def, int depth);
    int ElementCountAt(const std::string& tag, int depth);
    IHierStoragePtr ElementAt(const std::string& tag, int index, int depth);
    void Commit(const IXmlNodePtr& element, const IXmlDocumentPtr& document, std::string outText,
                TXMLStoragePtr outStorage);

    IXmlDocumentPtr m_document;
    IXmlNodePtr m_element;
    std::string m_lastTag;
    IXmlNodeListPtr m_lastSelection;
    std::string m_outStorageText;
    TXMLStoragePtr m_outStorage;
};

namespace XMLStorage {

// Module start-up: installs the binary XML reader and writer into the document library
// and makes the out-storage cache. Safe to call more than once.
void Initialize();
// Module shutdown: empties the cache.
void Finalize();

TXMLStoragePtr CreateStorage();
// Nothing when the file cannot be opened; parse errors are thrown.
IHierStoragePtr CreateStorageFromFile(const std::string& fileName);
// Always a storage, also for a text without root element; parse errors are thrown.
IHierStoragePtr CreateStorageFromUTF8(const std::string& text);
// A document the player can edit (a preference file): every "_outstorage" attribute is removed
// before anything reads the document, so it never directs a read or a write; one warning names
// the source and the first such element. Parse errors are thrown.
IHierStoragePtr CreatePlayerStorageFromUTF8(const std::string& text, const std::string& source);
// The text's characters taken one byte each, no look at a declaration.
IHierStoragePtr CreateStorageFromMBCS(const std::string& text);
// Nothing when the document cannot be made.
IHierStorageRootPtr CreateEmptyHierStorageRoot(const std::string& rootTag);

// Reads bytes (followed by a zero byte) as the binary form, or as text in the encoding
// its declaration names (UTF-8 by default). Throws what parsing throws.
IXmlDocumentPtr CreateXMLDocumentFromPChar(const char* text, std::size_t length);
// Nothing when the file cannot be opened.
IXmlDocumentPtr CreateXMLDocumentFromFile(const std::string& fileName);
// As above, telling an absent file from one that cannot be read.
IXmlDocumentPtr CreateXMLDocumentFromFileEx(const std::string& fileName, TStorageFileStatus& status);

// Inside a catch block of a parse: "<source>: <parser's message>", the line a report of a data
// file that does not parse carries (`source` names the file or the text).
std::string ParseFailureText(const std::string& source);

// Byte for unit; a unit above 255 becomes "?".
std::u16string StringToUnicode(const std::string& s);
std::string UnicodeToString(const std::u16string& w);

// --- out-storage files ---

void CreateOutStorageCache();
void DestroyOutStorageCache();
void ClearOutStorageCache();
int OutStorageCacheCount();

// The "file" and "cryptkey" values of an out-storage text ("file=...\cryptkey=..."), as the token
// reader finds them (names without regard to case, braces removed); "" for a pair it lacks.
void OutStorageNames(const std::string& text, std::string& file, std::string& key);
// How a line shows an out-storage "file" value: from its first "=" on it is masked, so that a key
// written into it with a separator other than "\" ("a.xml;cryptkey=K", "a.xml cryptkey=K") never
// shows, while the file is still named ("a.xml;cryptkey=***"). Every line that names such a file,
// the game's and the data check's, shows it through this.
std::string OutStorageFileShown(const std::string& file);
// How a line shows a whole out-storage text: each pair's name with its value masked, and a piece
// without "=" masked whole, so that no key shows, even under a misspelt name.
std::string OutStorageTextShown(const std::string& text);
// The storage over the root of the file named by an out-storage text ("file=...\cryptkey=...").
// Nothing without "file" or for a name outside the application folder; a file that cannot
// be read gives a storage without element. Throws the parse error of a broken file.
IHierStoragePtr CreateOutStorage(const std::string& text);
// Writes the storage's whole document to the file named by the text, replacing it only
// when everything was written; on success the cache holds what was saved. False, with one
// error line, for a text that names no file, a storage without document, a name outside the
// application folder or a document that cannot be made into text; throws when the file cannot be
// created or written.
bool SaveOutStorage(const IHierStoragePtr& storage, const std::string& text);
// Why an XML storage's element names an out-storage that gave nothing: "" when it names none or
// the file was read; otherwise the file and the cause ("file \"...\" is missing", "... is empty",
// "... holds no XML element [or cannot be deciphered]", a name outside the application folder).
std::string OutStorageProblem(const IHierStoragePtr& storage);
// The full path of an out-storage "file" under the application folder; "" for an empty
// name, an absolute one, or one with a ".." segment.
std::string OutStoragePath(const std::string& file);
// Creates the folder and every missing parent; throws on an empty text.
bool ForceDirectories(const std::string& folder);

}  // namespace XMLStorage
