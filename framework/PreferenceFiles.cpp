#include "framework/PreferenceFiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include "engine/IEngine.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/files/Cipher.h"
#include "foundation/storage/StorageServices.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/text/Strings.h"

namespace {

// "20261214-135012", in UTC so the names sort by time whatever the zone.
std::string DateTimeStamp()
{
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

// Renames without replacing an existing target; errno EEXIST when the target exists.
bool RenameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: test first (only this program writes the folder).
    if (PreferenceFiles::PathExists(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

namespace PreferenceFiles {

IHierStoragePtr ParseDocument(const std::string& text)
{
    try {
        IHierStoragePtr storage = XMLStorage::CreateStorageFromUTF8(text);
        auto slave = Supports<IXMLStorageSlave>(storage);
        if (slave && slave->GetXMLElement())
            return storage;
    } catch (...) {
    }
    return nullptr;
}

std::string Encipher(const std::string& text, const std::string& key)
{
    return key.empty() ? text : TCipher_Xtea(key).CodeString(text, paEncode, SF_Hex);
}

std::string Decipher(const std::string& text, const std::string& key)
{
    return key.empty() ? text : TCipher_Xtea(key).CodeString(text, paDecode, SF_Hex);
}

bool SaveObjectToXml(const IPersistObjectPtr& object, const std::string& rootTag, std::string& xml)
{
    try {
        IHierStorageRootPtr root = StorageServices::CreateEmptyHierStorageRoot(rootTag);
        if (!root || !root->SaveObject(object))
            return false;
        return root->SaveToString(xml);
    } catch (...) {
        Diagnostics::Error("'" + rootTag + "' document: " + Diagnostics::CurrentExceptionText());
        return false;
    }
}

bool PathExists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::string MoveAside(const std::string& path)
{
    const std::string base = path + ".unreadable-" + DateTimeStamp();
    for (int n = 1; n < 1000; ++n) {
        std::string target = n == 1 ? base : base + "-" + IntToStr(n);
        if (RenameNoReplace(path, target))
            return target;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

}  // namespace PreferenceFiles

IHierStoragePtr TPreferenceFile::Read(IEngine& engine, const std::string& fileName, const std::string& key)
{
    const std::string path = engine.GetPreferencePath() + fileName;
    if (!PreferenceFiles::PathExists(path))
        return nullptr;
    if (IHierStoragePtr root = PreferenceFiles::ParseDocument(engine.LoadCryptFile(path, key)))
        return root;
    // Kept for the player to recover: the next save would replace it with what is in memory.
    std::string aside = PreferenceFiles::MoveAside(path);
    const int error = errno;
    if (!aside.empty()) {
        Diagnostics::Warning("'" + path + "': cannot be read, deciphered or parsed; moved aside as '" + aside +
                             "'");
        return nullptr;
    }
    m_blocked = true;
    Diagnostics::Error("'" + path + "': cannot be read, deciphered or parsed, and cannot be moved aside (" +
                       std::strerror(error) + "); it will not be written during this run");
    return nullptr;
}

IHierStoragePtr TPreferenceFile::ReadCopy(IEngine& engine, const std::string& path, const std::string& key)
{
    if (!PreferenceFiles::PathExists(path))
        return nullptr;
    IHierStoragePtr root = PreferenceFiles::ParseDocument(engine.LoadCryptFile(path, key));
    if (!root)
        Diagnostics::Warning("'" + path + "': cannot be read, deciphered or parsed; ignored");
    return root;
}

IHierStoragePtr TPreferenceFile::ReadOrAppCopy(IEngine& engine, const std::string& fileName, const std::string& key,
                                               bool fromAppFolder)
{
    IHierStoragePtr root = fromAppFolder ? nullptr : Read(engine, fileName, key);
    return root ? root : ReadCopy(engine, engine.GetAppPath() + fileName, key);
}

void TPreferenceFile::LoadObject(const IPersistObjectPtr& object, const IHierStoragePtr& root,
                                 const std::string& fileName)
{
    if (!object || !root)
        return;
    try {
        object->Load(root);
    } catch (...) {
        Diagnostics::Warning("'" + fileName + "': " + Diagnostics::CurrentExceptionText());
    }
}

bool TPreferenceFile::Write(IEngine& engine, const IPersistObjectPtr& object, const std::string& rootTag,
                            const std::string& fileName, const std::string& key)
{
    if (m_blocked)
        return false;
    std::string xml;
    if (!PreferenceFiles::SaveObjectToXml(object, rootTag, xml))
        return false;
    if (engine.SaveTextToPrefsFile(fileName, PreferenceFiles::Encipher(xml, key)))
        return true;
    Diagnostics::Warning("'" + engine.GetPreferencePath() + fileName +
                         "': could not be written; the previous file is kept");
    return false;
}
