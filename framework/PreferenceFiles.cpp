/*
 * Reads and writes the XML documents of the preferences folder and guards them against loss.
 * Writing turns an object into XML, appends a checksum comment as a seal, enciphers the whole and
 * hands it to the engine; reading goes the opposite way. A file that fails is moved aside, or,
 * where that is not possible, blocks later writes by the same TPreferenceFile. That object also
 * remembers which elements it read, so the first save that leaves some of them out can report it.
 * Reading should thus come before writing.
 */
#include "framework/PreferenceFiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <utility>

#include "engine/IEngine.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/PreferenceAccess.h"
#include "foundation/files/Cipher.h"
#include "foundation/files/Crc32.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/objects/PersistObject.h"
#include "foundation/storage/StorageServices.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/text/Strings.h"
#include "foundation/text/Utf8.h"
#include "foundation/xml/XmlInterfaces.h"

namespace {

// "20261214-135012", in UTC so the names sort by time whatever the zone.
std::string DateTimeStamp()
{
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    // The stamp takes 15 characters and the terminator, well within the buffer.
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

// Renames without replacing an existing target; errno EEXIST when the target exists.
bool RenameNoReplace(const std::string& from, const std::string& to)
{
    // The kernel tests and renames in one step, so a target that appears in between is not
    // overwritten.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL and ENOSYS mean that the flag or the call is not supported, and lead to the fallback
    // below. Any other error is final and stays in errno for the caller.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: test first (only this program writes the folder).
    if (PreferenceFiles::PathExists(to)) {
        // Set by hand so that PlaceAside sees the same sign of a taken name as from the kernel and
        // tries the next number.
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

namespace PreferenceFiles {

// A parser exception and a document without a root element both end as null, so callers have one
// failure to test for.
IHierStoragePtr ParseDocument(const std::string& text, const std::string& source)
{
    try {
        IHierStoragePtr storage = XMLStorage::CreatePlayerStorageFromUTF8(text, source);
        auto slave = Supports<IXMLStorageSlave>(storage);
        if (slave && slave->GetXMLElement())
            return storage;
    } catch (...) {
    }
    return nullptr;
}

std::string Encipher(const std::string& text, const std::string& key)
{
    // An empty key leaves the text plain. Otherwise the result is hexadecimal text, and Decipher
    // must use the same format and key.
    return key.empty() ? text : TCipher_Xtea(key).CodeString(text, paEncode, SF_Hex);
}

std::string Decipher(const std::string& text, const std::string& key)
{
    return key.empty() ? text : TCipher_Xtea(key).CodeString(text, paDecode, SF_Hex);
}

namespace {

// The seal is an XML comment, which may follow the root element, so a sealed document is still
// well-formed XML.
constexpr std::string_view SealStart = "<!--check crc32=";
constexpr std::string_view SealEnd = "-->";

// Sums the text piece by piece between line breaks, carrying the CRC from one piece to the next.
// The breaks themselves are left out, so a file whose LF endings became CRLF still matches:
// "a\r\nb" is summed as "a", an empty piece and "b".
std::uint32_t SealSum(std::string_view text)
{
    std::uint32_t crc = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        crc = Crc32(text.substr(start, end - start), crc);
        // For a last line without a break, end is the text size, so start passes it and the loop
        // ends.
        start = end + 1;
    }
    return crc;
}

// Fixed width and lower case matter, because Unseal compares the digits as text: 255 gives
// "000000ff". The buffer holds eight digits and the terminator.
std::string Hex8(std::uint32_t value)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

}  // namespace

std::string Seal(const std::string& xml)
{
    std::string sealed = xml;
    // Puts the seal on a line of its own. The sum is taken from xml without this added break,
    // which is harmless because SealSum skips breaks.
    if (!sealed.empty() && sealed.back() != '\n')
        sealed += '\n';
    sealed += std::string(SealStart) + Hex8(SealSum(xml)) + std::string(SealEnd) + "\n";
    return sealed;
}

// Looks for the seal at the very end, ignoring trailing blanks. Absent leaves the text untouched;
// Valid and Broken both cut the seal and what follows it from the text.
TSeal Unseal(std::string& text)
{
    std::size_t end = text.find_last_not_of(" \t\r\n");
    // The min keeps the position from wrapping below zero when the trimmed text is shorter than
    // the three characters of SealEnd; the comparison then simply fails.
    if (end == std::string::npos || text.compare(end + 1 - std::min(end + 1, SealEnd.size()), SealEnd.size(), SealEnd) != 0)
        return TSeal::Absent;
    // The last match counts, so the same words earlier in the document stay part of the body.
    const std::size_t start = text.rfind(SealStart);
    if (start == std::string::npos)
        return TSeal::Absent;
    // With the seal at 100, its 16 opening characters put the digits at 116 to 123 and "-->" at
    // 124 to 126. So end is 126 and the length is 127 - 3 - 100 - 16 = 8.
    const std::string_view digits = std::string_view(text).substr(start + SealStart.size(),
                                                                  end + 1 - SealEnd.size() - start - SealStart.size());
    const std::string body = text.substr(0, start);
    const bool valid = digits.size() == 8 && digits.find_first_not_of("0123456789abcdef") == std::string_view::npos &&
                       digits == Hex8(SealSum(body));
    // Must follow the comparison above, because digits is a view into text and this assignment
    // invalidates it.
    text = body;
    return valid ? TSeal::Valid : TSeal::Broken;
}

bool SaveObjectToXml(const IPersistObjectPtr& object, const std::string& rootTag, std::string& xml,
                     std::set<std::string>* elements)
{
    try {
        TInlineSaveScope inlineOnly;
        IHierStorageRootPtr root = StorageServices::CreateEmptyHierStorageRoot(rootTag);
        if (!root || !root->SaveObject(object))
            return false;
        // Collects empty elements too. An element that was read with data and is now written empty
        // therefore counts as saved in Write.
        if (elements)
            CollectElementPaths(Supports<IHierStorage>(root), false, *elements);
        return root->SaveToString(xml);
    } catch (...) {
        Diagnostics::Error("'" + rootTag + "' document: " + Diagnostics::CurrentExceptionText());
        return false;
    }
}

// Walks the tree with its own stack instead of recursion. Paths leave out the root's tag, and
// repeated elements share one entry: a root holding "a" with two "b" children gives "a" and "a/b".
void CollectElementPaths(const IHierStoragePtr& root, bool dataOnly, std::set<std::string>& paths)
{
    auto slave = Supports<IXMLStorageSlave>(root);
    IXmlNodePtr top = slave ? slave->GetXMLElement() : nullptr;
    if (!top)
        return;
    std::vector<std::pair<IXmlNodePtr, std::string>> pending{{top, std::string()}};
    while (!pending.empty()) {
        auto [node, path] = std::move(pending.back());
        pending.pop_back();
        bool hasChild = false;
        IXmlNodeListPtr children = node->Get_ChildNodes();
        for (int i = children ? children->Get_Count() - 1 : -1; i >= 0; --i) {
            IXmlNodePtr child = children->Get_Item(i);
            if (child && child->Get_NodeType() == NODE_ELEMENT) {
                hasChild = true;
                pending.emplace_back(child, (node == top ? "" : path + "/") + UTF8Encode(child->Get_NodeName()));
            }
        }
        // With dataOnly set, an element without child elements, attributes or visible text is
        // skipped, since nothing is lost when a save omits it.
        if (node != top &&
            (!dataOnly || hasChild || node->Get_AttrCount() > 0 || !Trim(UTF8Encode(node->Get_Text())).empty()))
            paths.insert(path);
    }
}

bool PathExists(const std::string& path)
{
    struct stat info {};
    // lstat does not follow links, so a link whose target is missing still counts as existing. A
    // failure of any kind counts as absent.
    return ::lstat(path.c_str(), &info) == 0;
}

// The first free "<path>.unreadable-<date-time>[-n]" that `place` could put there; "" when it
// failed for another reason than a taken name.
template <class TPlace>
std::string PlaceAside(const std::string& path, TPlace&& place)
{
    // The names tried are the base, then base-2 up to base-999. The place function must set errno
    // when it fails, because EEXIST alone leads to another try; the caller can read the last errno
    // afterwards.
    const std::string base = path + ".unreadable-" + DateTimeStamp();
    for (int n = 1; n < 1000; ++n) {
        std::string target = n == 1 ? base : base + "-" + IntToStr(n);
        if (place(target))
            return target;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

std::string MoveAside(const std::string& path)
{
    return PlaceAside(path, [&](const std::string& target) { return RenameNoReplace(path, target); });
}

std::string WriteAside(const std::string& path, const std::string& text)
{
    return PlaceAside(path, [&](const std::string& target) {
        // O_EXCL makes a taken name fail with EEXIST instead of opening the existing file, and
        // mode 0600 gives access to the owner alone.
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        std::size_t written = 0;
        while (written < text.size()) {
            // A write may take only part of the data, so the loop continues from the count
            // reached. An interrupted call is repeated; an error or a zero count ends the loop
            // with the file incomplete.
            const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            written += static_cast<std::size_t>(n);
        }
        const bool whole = written == text.size() && ::fsync(fd) == 0;
        // Saved at once, because close and unlink may change errno.
        const int error = errno;
        ::close(fd);
        // An incomplete copy is removed so it cannot be taken for a whole one. A zero write may
        // leave no error code, in which case EIO is reported.
        if (!whole) {
            ::unlink(target.c_str());
            // Not a taken name: the caller stops trying.
            errno = error == EEXIST || error == 0 ? EIO : error;
        }
        return whole;
    });
}

void RemoveStaleTemporaryFiles(IEngine& engine, const std::vector<std::string>& fileNames)
{
    const std::string folder = engine.GetPreferencePath();
    // A program beside the game leaves the folder to it.
    if (folder.empty() || INI_PreferenceAccess == pa_ReadOnly)
        return;
    std::vector<std::string> failures;
    const int removed = EngineRoutines::RemoveStaleTemporaryFiles(folder, fileNames, failures);
    if (removed > 0)
        Diagnostics::Warning("'" + folder + "': removed " + IntToStr(removed) +
                             " temporary file(s) that interrupted saves left behind");
    for (const std::string& failure : failures)
        Diagnostics::Warning(failure);
}

}  // namespace PreferenceFiles

IHierStoragePtr TPreferenceFile::Remember(IHierStoragePtr root)
{
    // Paths from several reads add up until Write has reported a loss; after that no more are
    // gathered.
    if (root && !m_dropReported)
        PreferenceFiles::CollectElementPaths(root, true, m_readElements);
    return root;
}

IHierStoragePtr TPreferenceFile::Read(IEngine& engine, const std::string& fileName, const std::string& key)
{
    const std::string folder = engine.GetPreferencePath();
    if (folder.empty())
        return nullptr;
    // The folder is joined directly to the name, so the engine's path has to end with a separator.
    const std::string path = folder + fileName;
    if (!PreferenceFiles::PathExists(path))
        return nullptr;
    std::string text = engine.LoadCryptFile(path, key);
    const PreferenceFiles::TSeal seal = PreferenceFiles::Unseal(text);
    // A text without a seal is still parsed; a broken seal keeps it from the parser altogether.
    if (seal != PreferenceFiles::TSeal::Broken)
        if (IHierStoragePtr root = PreferenceFiles::ParseDocument(text, path))
            return Remember(root);
    const std::string fault = seal == PreferenceFiles::TSeal::Broken
                                  ? "does not match its check (changed or damaged)"
                                  : "cannot be read, deciphered or parsed";
    if (INI_PreferenceAccess == pa_ReadOnly) {
        // From here on Write returns false for this object and leaves the file alone.
        m_blocked = true;
        Diagnostics::Warning("'" + path + "': " + fault + "; left as it is");
        return nullptr;
    }
    // Kept for the player to recover: the next save would replace it with what is in memory.
    std::string aside = PreferenceFiles::MoveAside(path);
    // Taken before the messages are built, since those calls could change errno.
    const int error = errno;
    if (!aside.empty()) {
        Diagnostics::Warning("'" + path + "': " + fault + "; moved aside as '" + aside + "'");
        return nullptr;
    }
    m_blocked = true;
    Diagnostics::Error("'" + path + "': " + fault + ", and cannot be moved aside (" + std::strerror(error) +
                       "); it will not be written during this run");
    return nullptr;
}

// Unlike Read, a failure here neither moves the file nor blocks writing: the copy is just skipped
// with a warning.
IHierStoragePtr TPreferenceFile::ReadCopy(IEngine& engine, const std::string& path, const std::string& key)
{
    if (!PreferenceFiles::PathExists(path))
        return nullptr;
    std::string text = engine.LoadCryptFile(path, key);
    const PreferenceFiles::TSeal seal = PreferenceFiles::Unseal(text);
    IHierStoragePtr root = seal == PreferenceFiles::TSeal::Broken ? nullptr : PreferenceFiles::ParseDocument(text, path);
    if (!root)
        Diagnostics::Warning("'" + path + "': " +
                             (seal == PreferenceFiles::TSeal::Broken ? "does not match its check (changed or damaged)"
                                                                     : "cannot be read, deciphered or parsed") +
                             "; ignored");
    return Remember(root);
}

IHierStoragePtr TPreferenceFile::ReadOrAppCopy(IEngine& engine, const std::string& fileName, const std::string& key,
                                               bool fromAppFolder)
{
    // The preferences copy, when there is one, is the file read: unreadable, it gives nothing.
    const std::string folder = engine.GetPreferencePath();
    // An unreadable preferences copy gives null in this call, without falling back. Once Read has
    // moved it aside, a second call finds no such file and reads the application's copy. With
    // fromAppFolder true the preferences copy is not looked at.
    if (!fromAppFolder && !folder.empty() && PreferenceFiles::PathExists(folder + fileName))
        return Read(engine, fileName, key);
    return ReadCopy(engine, engine.GetAppPath() + fileName, key);
}

void TPreferenceFile::LoadObject(const IPersistObjectPtr& object, const IHierStoragePtr& root,
                                 const std::string& fileName)
{
    if (!object || !root)
        return;
    try {
        // An exception ends the loading at that point. What the object took before it stays, and
        // the caller sees only the warning in the log.
        object->Load(root);
    } catch (...) {
        Diagnostics::Warning("'" + fileName + "': " + Diagnostics::CurrentExceptionText());
    }
}

bool TPreferenceFile::Write(IEngine& engine, const IPersistObjectPtr& object, const std::string& rootTag,
                            const std::string& fileName, const std::string& key)
{
    const std::string folder = engine.GetPreferencePath();
    // A program that only reads the folder writes nothing, and says nothing of it.
    if (m_blocked || folder.empty() || INI_PreferenceAccess == pa_ReadOnly)
        return false;
    std::string xml;
    std::set<std::string> saved;
    // SaveObjectToXml logs its exceptions itself. Stopping here leaves the file on disk as it was.
    if (!PreferenceFiles::SaveObjectToXml(object, rootTag, xml, &saved))
        return false;
    // Cleared so that a failure that sets no errno is not reported with the reason of an earlier
    // call.
    errno = 0;
    // The seal goes on before enciphering, because reading deciphers first and checks the seal
    // afterwards.
    if (!engine.SaveTextToPrefsFile(fileName, PreferenceFiles::Encipher(PreferenceFiles::Seal(xml), key))) {
        const int error = errno;
        // Said once: the save points that follow fail alike until one works.
        if (!std::exchange(m_writeFailing, true))
            Diagnostics::Warning("'" + folder + fileName + "': could not be written" +
                                 (error ? " (" + std::string(std::strerror(error)) + ")" : std::string()) +
                                 "; the previous file is kept, and the next saves try again");
        return false;
    }
    // The exchange clears the flag, so recovery is also reported once and a later failure is
    // announced anew.
    if (std::exchange(m_writeFailing, false))
        Diagnostics::Warning("'" + folder + fileName + "': written again after failed saves");
    // The outermost elements read that the save left out, in path order.
    std::vector<std::string> dropped;
    std::set<std::string> left;
    for (const std::string& path : m_readElements) {
        // A path in m_optional may be missing without a report. It is not added to left, so a lost
        // child of it is still reported unless it is optional too.
        if (saved.count(path) != 0 || m_optional.count(path) != 0)
            continue;
        bool inside = false;
        // Tests each ancestor of the path, for "a/b/c" first "a" and then "a/b". The set's order
        // puts a parent before its children, so the parent is already in left. If "a" and "a/b"
        // are both lost, only "a" is reported.
        for (std::size_t slash = path.find('/'); slash != std::string::npos && !inside;
             slash = path.find('/', slash + 1))
            inside = left.count(path.substr(0, slash)) != 0;
        left.insert(path);
        if (!inside)
            dropped.push_back(path);
    }
    if (!dropped.empty()) {
        std::string names;
        // At most three names are listed: five lost elements give three quoted paths and "and 2
        // more".
        for (std::size_t i = 0; i < dropped.size() && i < 3; ++i)
            names += (i ? ", '" : "'") + dropped[i] + "'";
        if (dropped.size() > 3)
            names += " and " + IntToStr(static_cast<std::int64_t>(dropped.size() - 3)) + " more";
        Diagnostics::Warning("'" + folder + fileName + "': elements not known to this version were not written back: " +
                             names);
        // Ends the comparison for this object: the set is emptied and Remember fills it no more.
        // The save itself still counts as successful. When nothing was lost, the set stays for the
        // next save.
        m_dropReported = true;
        m_readElements.clear();
    }
    return true;
}
