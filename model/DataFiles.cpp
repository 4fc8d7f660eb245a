/*
 * Turns data files into storage trees and objects, and objects back into text and files.
 * LoadFromFile builds on ReadDataFile, while SavedText and WriteAppFile form the way out, with an
 * empty string between them meaning that there is nothing to write. What goes wrong while reading
 * passes through Report, which drops repeated lines while a TReportOnce lives.
 */
#include "model/DataFiles.h"

#include "engine/IEngine.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/xml/XmlInterfaces.h"
#include "model/LoadSourceScope.h"

#include <set>
#include <string>

namespace DataFiles {

namespace {

int g_onceDepth = 0;
std::set<std::string> g_said;

void Report(const std::string& line)
{
    // The depth is tested first, so a line said outside a scope is not remembered and will be said
    // again.
    if (g_onceDepth > 0 && !g_said.insert(line).second)
        return;
    Diagnostics::Warning(line);
}

}  // namespace

TReportOnce::TReportOnce()
{
    ++g_onceDepth;
}

TReportOnce::~TReportOnce()
{
    // With two nested scopes the depth goes 2, 1, 0, and the lines are forgotten only at 0;
    // clearing at 1 would let the outer scope repeat them.
    if (--g_onceDepth == 0)
        g_said.clear();
}

IHierStoragePtr ReadDataFile(const std::string& fileName, std::string* problem)
{
    try {
        TStorageFileStatus status = sfs_Absent;
        IXmlDocumentPtr document = XMLStorage::CreateXMLDocumentFromFileEx(fileName, status);
        IXmlNodePtr root = document ? document->Get_DocumentElement() : nullptr;
        if (!root) {
            if (problem)
                *problem = status == sfs_Absent ? "is missing" : "is empty, cannot be read or holds no XML element";
            // An absent file is told through `problem` alone; a file that is there but gives no
            // root is also reported.
            if (status != sfs_Absent)
                Report(fileName + ": cannot be read or holds no XML element; nothing is loaded from it");
            return nullptr;
        }
        auto storage = XMLStorage::CreateStorage();
        storage->Init(root, document);
        return storage;
    } catch (...) {
        if (problem)
            *problem = "does not parse";
        Report(XMLStorage::ParseFailureText(fileName) + "; nothing is loaded from it");
        return nullptr;
    }
}

bool LoadFromFile(IPersistObject& object, const std::string& fileName, std::string* problem)
{
    IHierStoragePtr storage = ReadDataFile(fileName, problem);
    if (!storage)
        return false;
    // Nothing here undoes a load that throws halfway, so on false the object may be partly filled.
    try {
        TLoadSourceScope scope(fileName);
        object.Load(storage);
    } catch (...) {
        // A broken out-storage file met on the way, or memory running out.
        if (problem)
            *problem = "names a file that does not parse";
        Report(XMLStorage::ParseFailureText(fileName));
        return false;
    }
    return true;
}

std::string SavedText(const std::shared_ptr<IPersistObject>& object, const std::string& rootTag)
{
    IHierStorageRootPtr root = XMLStorage::CreateEmptyHierStorageRoot(rootTag);
    std::string text;
    try {
        if (!root || !root->SaveObject(object) || !root->SaveToString(text))
            return {};
    } catch (const std::exception&) {
        // An out-storage file that could not be written: the document is not written either.
        Diagnostics::Error("'" + rootTag + "' was not saved: " + Diagnostics::CurrentExceptionText());
        return {};
    }
    return text;
}

// The engine is used unchecked once there is text, so it must not be null then.
void WriteAppFile(const std::shared_ptr<IEngine>& engine, const std::string& fileName, const std::string& text)
{
    if (text.empty())
        return;
    if (!engine->SaveTextToAppFile(fileName, text))
        Diagnostics::Error("\"" + fileName + "\" was not saved: the application folder could not be written");
}

}  // namespace DataFiles
