// The one read of the check's files: each file read once per run, with every out-storage file it
// names, and one "files" line for a file that cannot be had.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/core/Diagnostics.h"
#include "foundation/files/Cipher.h"
#include "foundation/files/ResourceReader.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/text/Strings.h"
#include "foundation/text/Utf8.h"
#include "foundation/xml/XmlInterfaces.h"
#include "tools/datacheck/DataCheck.h"

namespace {

TFileReads* g_current = nullptr;

// A file in the program's "\" form.
std::string ProgramName(std::string file)
{
    std::replace(file.begin(), file.end(), '/', '\\');
    return file;
}

// An out-storage file (as its element names it) that does not parse, with the parser's words.
struct TBrokenOutStorage {
    std::string File;
    std::string What;
};

// An element whose out-storage text names no file ("\file", "\cryptkey=...", "\fle=..."), in the file
// that holds it, with what its line says.
struct TNoOutStorageFile {
    std::string File;
    std::string Element;
    std::string What;
};

// An element as a line names it: its tag, and its "name" when it has one.
std::string ElementShown(const IXmlNodePtr& node)
{
    const std::string name = UTF8Encode(node->GetAttr(std::u16string_view(u"name"), std::u16string()));
    return UTF8Encode(node->Get_NodeName()) + (name.empty() ? "" : " \"" + name + "\"");
}

// The parser's words for the exception in flight, without the file's name in front.
std::string ParseFailure(const std::string& file)
{
    const std::string text = XMLStorage::ParseFailureText(file);
    return text.rfind(file + ": ", 0) == 0 ? text.substr(file.size() + 2) : text;
}

// Reads every out-storage file the element and those below it name, as deep as they go (each file
// once), as the storage reads them when an element is reached; `holder` is the file the element
// is in. Every file a text names is added to `named`. The first that does not parse is thrown as a
// TBrokenOutStorage, the first text that names no file as a TNoOutStorageFile.
void ReadOutStorages(const IXmlNodePtr& node, std::set<std::string>& seen, std::set<std::string>& named,
                     const std::string& holder)
{
    if (!node || node->Get_NodeType() != NODE_ELEMENT)
        return;
    const std::string link = UTF8Encode(node->GetAttr(std::u16string_view(u"_outstorage"), std::u16string()));
    std::string file, key;
    XMLStorage::OutStorageNames(link, file, key);
    if (!link.empty() && file.empty())
        throw TNoOutStorageFile{holder, ElementShown(node),
                                "its \"_outstorage\" text \"" + XMLStorage::OutStorageTextShown(link) + "\" names no file"};
    if (!file.empty())
        named.insert(LowerCase(ProgramName(file)));
    if (!file.empty() && seen.insert(LowerCase(ProgramName(file))).second) {
        IHierStoragePtr stored;
        try {
            stored = XMLStorage::CreateOutStorage(link);
        } catch (...) {
            throw TBrokenOutStorage{file, ParseFailure(file)};
        }
        if (const auto slave = std::dynamic_pointer_cast<IXMLStorageSlave>(stored))
            ReadOutStorages(slave->GetXMLElement(), seen, named, file);
    }
    const IXmlNodeListPtr children = node->Get_ChildNodes();
    for (int i = 0; children && i < children->Get_Count(); ++i)
        ReadOutStorages(children->Get_Item(i), seen, named, holder);
}

// The file's document, deciphered with the key when one is given; nothing, with what was wrong,
// when it gives no element.
IXmlDocumentPtr ReadDocument(const std::string& file, const std::string& cipherKey, std::string& problem)
{
    if (cipherKey.empty()) {
        TStorageFileStatus status = sfs_Absent;
        IXmlDocumentPtr document = XMLStorage::CreateXMLDocumentFromFileEx(file, status);
        if (!document || !document->Get_DocumentElement())
            problem = status == sfs_Absent ? "the file is missing" : "the file is empty, cannot be read or holds no XML element";
        return document;
    }
    std::string text = ResourceReader::GetStringForFile(file);
    if (text.empty()) {
        problem = ResourceReader::GetStreamForFile(file) ? "the file is empty" : "the file is missing";
        return nullptr;
    }
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }), text.end());
    const std::string plain = TCipher_Xtea(cipherKey).CodeString(text, paDecode, SF_Hex);
    IXmlDocumentPtr document = XMLStorage::CreateXMLDocumentFromPChar(plain.c_str(), plain.size());
    if (!document || !document->Get_DocumentElement())
        problem = "the file does not decipher into an XML element";
    return document;
}

}  // namespace

TFileReads::TFileReads() : m_previous(g_current)
{
    g_current = this;
}

TFileReads::~TFileReads()
{
    g_current = m_previous;
}

void TFileReads::Say(const std::string& file, const std::string& element, const std::string& what)
{
    if (m_said.insert(LowerCase(ProgramName(file))).second)
        m_lines.push_back({"files", ProgramName(file), element, what});
}

IHierStoragePtr TFileReads::Read(const std::string& file, const std::string& element, const std::string& cipherKey)
{
    const std::string key = LowerCase(ProgramName(file));
    if (const auto found = m_roots.find(key); found != m_roots.end())
        return found->second;
    IHierStoragePtr& root = m_roots[key];
    if (XMLStorage::OutStoragePath(file).empty()) {
        Say(file, element, "the name leads out of the application folder");
        return nullptr;
    }
    try {
        std::string problem;
        const IXmlDocumentPtr document = ReadDocument(file, cipherKey, problem);
        if (!problem.empty()) {
            Say(file, element, problem);
            return nullptr;
        }
        const IXmlNodePtr top = document->Get_DocumentElement();
        std::set<std::string> seen{key};
        ReadOutStorages(top, seen, m_outStorageFiles, file);
        const auto storage = XMLStorage::CreateStorage();
        storage->Init(top, document);
        root = storage;
    } catch (const TBrokenOutStorage& broken) {
        // The file that names it is left out without a line of its own.
        Say(broken.File, "", broken.What);
    } catch (const TNoOutStorageFile& none) {
        // The file is left out, as one that names a broken out-storage is: its element would load
        // without what its out-storage was to give.
        Say(none.File, none.Element, none.What);
    } catch (...) {
        Say(file, element, ParseFailure(file));
    }
    return root;
}

void TFileReads::MaskOutStorageFiles(std::vector<TViolation>& lines) const
{
    for (TViolation& line : lines)
        if (m_outStorageFiles.count(LowerCase(ProgramName(line.File))) != 0)
            line.File = XMLStorage::OutStorageFileShown(line.File);
}

namespace DataCheck {

IHierStoragePtr ReadFile(const std::string& file, const std::string& element, const std::string& cipherKey)
{
    if (g_current)
        return g_current->Read(file, element, cipherKey);
    TFileReads reads;
    IHierStoragePtr root = reads.Read(file, element, cipherKey);
    std::vector<TViolation> lines = reads.Lines();
    reads.MaskOutStorageFiles(lines);
    for (const TViolation& line : lines)
        Diagnostics::Warning(ViolationLine(line));
    return root;
}

IHierStoragePtr ReadOutStorage(const IHierStoragePtr& element)
{
    // A text that names no file had its line when the file holding the element was read.
    std::string file, key;
    if (element)
        XMLStorage::OutStorageNames(VarToStr(element->GetAttr("_outstorage", TVariant(std::string()))), file, key);
    return file.empty() ? nullptr : ReadFile(file, "", key);
}

}  // namespace DataCheck
