/*
 * Turns a list file into a storage root and lets a collection load itself from it, while a
 * per-thread chain of scopes supplies the source name for reports. LoadListFile opens its scope
 * only after reading, so ReadListFile puts the file name in its own warnings.
 */
#include "model/StoryFiles.h"

#include "foundation/core/Diagnostics.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/xml/XmlInterfaces.h"

namespace StoryFiles {

namespace {

// Innermost live scope of this thread, not owned; null outside every scope.
thread_local const TLoadSource* currentSource = nullptr;

}  // namespace

IHierStoragePtr ReadListFile(const std::string& fileName)
{
    try {
        TStorageFileStatus status = sfs_Absent;
        IXmlDocumentPtr document = XMLStorage::CreateXMLDocumentFromFileEx(fileName, status);
        IXmlNodePtr root = document ? document->Get_DocumentElement() : nullptr;
        if (!root) {
            if (status != sfs_Absent)
                Diagnostics::Warning(fileName + ": cannot be read or holds no XML element; nothing is loaded from it");
            return nullptr;
        }
        auto storage = XMLStorage::CreateStorage();
        storage->Init(root, document);
        return storage;
    } catch (...) {
        Diagnostics::Warning(XMLStorage::ParseFailureText(fileName) + "; nothing is loaded from it");
        return nullptr;
    }
}

bool LoadListFile(const IInterfacePtr& collection, const std::string& fileName)
{
    IHierStoragePtr root = ReadListFile(fileName);
    auto persist = Supports<IPersistObject>(collection);
    if (!root || !persist)
        return false;
    // Must stay a named local: a temporary would end before Load runs.
    TLoadSource naming(fileName);
    persist->Load(root);
    return true;
}

TLoadSource::TLoadSource(std::string source) : m_source(std::move(source)), m_outer(currentSource)
{
    currentSource = this;
}

TLoadSource::~TLoadSource()
{
    // Scopes must end in reverse order on the thread that opened them, or this pointer could
    // dangle.
    currentSource = m_outer;
}

std::string TLoadSource::Current(const std::string& fallback)
{
    return currentSource ? currentSource->m_source : fallback;
}

}  // namespace StoryFiles
