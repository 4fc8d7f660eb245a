#include "foundation/files/ResourceReader.h"

#include "foundation/core/Diagnostics.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/text/Strings.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>

std::string RR_ZipExtension = ".zip";
std::int32_t RR_ZipCacheStartsFrom = 1000;
std::int64_t RR_MaxInflatedPerLoad = std::int64_t{1} << 30;

namespace {

// Within the outermost load scope: bytes inflated from each archive (by its file), and the
// archives already reported for passing RR_MaxInflatedPerLoad.
int g_loadDepth = 0;
std::unordered_map<std::string, std::int64_t> g_inflatedThisLoad;
std::unordered_map<std::string, bool> g_overBudgetReported;
// Why the last read found an archive's entry but gave nothing ("" when it did not).
thread_local std::string g_lastRefusal;

// minizip reads headers a few bytes at a time; the archive stream buffers this much.
constexpr std::size_t kArchiveBufferSize = 1000;
// Entry names are read into a buffer of this size; longer names are cut.
constexpr std::size_t kNameBufferSize = 1024;
// minizip's linear locate refuses names this long and never matches an entry name this long.
constexpr std::size_t kLocateNameLimit = 256;
// Largest central directory held in memory; a larger one is read from the file as needed.
constexpr std::int64_t kMaxHeldDirectory = 64 * 1024 * 1024;
// Largest entry inflated into memory; a header claiming more is treated as damaged.
constexpr std::uint64_t kMaxEntrySize = 256u * 1024 * 1024;
// Deflate cannot expand beyond about 1032:1; a header claiming more is damaged.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

bool StatPath(const std::string& path, struct stat& st)
{
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool IsRegularFile(const std::string& path)
{
    struct stat st;
    return StatPath(path, st) && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path)
{
    struct stat st;
    return StatPath(path, st) && S_ISDIR(st.st_mode);
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// The entry of folder whose name equals name ignoring ASCII case ("" when none). Of
// several, the byte-wise smallest, so the choice does not depend on directory order.
std::string FindEntryIgnoringCase(const std::string& folder, const std::string& name)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return {};
    std::string best;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view candidate = entry->d_name;
        if (SameText(candidate, name) && (best.empty() || candidate < best))
            best = candidate;
    }
    ::closedir(dir);
    return best;
}

// The data is written for a file system that ignores case: each segment of path that does
// not exist in its exact case is matched ignoring ASCII case. "" when nothing matches.
std::string FindPathIgnoringCase(const std::string& path)
{
    struct stat st;
    if (StatPath(path, st))
        return path;
    std::string current = !path.empty() && path[0] == '/' ? "/" : "";
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string segment = path.substr(start, end - start);
        start = end + 1;
        if (segment.empty())
            continue;
        std::string exact = JoinPath(current, segment);
        if (segment == "." || segment == ".." || StatPath(exact, st)) {
            current = exact;
            continue;
        }
        std::string match = FindEntryIgnoringCase(current, segment);
        if (match.empty())
            return {};
        current = JoinPath(current, match);
    }
    return current;
}

// --- minizip input over our buffered stream -------------------------------------------

// The archive file as minizip reads it: through the buffered file stream, except the tail
// from the central directory on, which is read into memory once, so that walking the
// directory and going to an entry's record read nothing more from the file.
class TArchiveStream : public TStream {
public:
    explicit TArchiveStream(const std::string& path) : m_file(path, kArchiveBufferSize) {}
    bool IsOpen() const { return m_file.IsOpen(); }
    // Where the last seek went; -1 before any.
    std::int64_t LastSeek() const { return m_lastSeek; }
    // Holds the bytes from offset to the end in memory; false (nothing held) when that is too
    // much or cannot be read.
    bool HoldTail(std::int64_t offset);

    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void*, std::size_t) override { return 0; }
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    std::int64_t Size() override { return m_file.Size(); }

private:
    TBufferedFileStream m_file;
    std::vector<std::uint8_t> m_tail;
    std::int64_t m_tailStart = INT64_MAX;
    std::int64_t m_lastSeek = -1;
};

bool TArchiveStream::HoldTail(std::int64_t offset)
{
    std::int64_t size = m_file.Size();
    if (offset < 0 || offset > size || size - offset > kMaxHeldDirectory)
        return false;
    std::int64_t pos = m_file.Position();
    std::vector<std::uint8_t> tail(static_cast<std::size_t>(size - offset));
    bool ok = m_file.Seek(offset, so_Beginning) == offset && m_file.ReadExact(tail.data(), tail.size());
    m_file.Seek(pos, so_Beginning);
    if (!ok)
        return false;
    m_tail = std::move(tail);
    m_tailStart = offset;
    return true;
}

std::size_t TArchiveStream::Read(void* buffer, std::size_t count)
{
    auto out = static_cast<std::uint8_t*>(buffer);
    std::int64_t pos = m_file.Position();
    std::size_t done = 0;
    if (pos < m_tailStart) {
        std::size_t wanted =
            static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), m_tailStart - pos));
        done = m_file.Read(out, wanted);
        if (done < wanted)
            return done;
        pos += static_cast<std::int64_t>(done);
    }
    std::int64_t tailEnd = m_tailStart + static_cast<std::int64_t>(m_tail.size());
    if (done < count && pos >= m_tailStart && pos < tailEnd) {
        std::size_t n =
            static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count - done), tailEnd - pos));
        std::memcpy(out + done, m_tail.data() + (pos - m_tailStart), n);
        m_file.Seek(static_cast<std::int64_t>(n), so_Current);
        done += n;
    }
    return done;
}

std::int64_t TArchiveStream::Seek(std::int64_t offset, TSeekOrigin origin)
{
    std::int64_t pos = m_file.Seek(offset, origin);
    if (pos >= 0 && (origin != so_Current || offset != 0))  // not a mere tell
        m_lastSeek = pos;
    return pos;
}

voidpf ZCALLBACK ZipOpen(voidpf, const void* stream, int)
{
    return const_cast<void*>(stream);
}

uLong ZCALLBACK ZipRead(voidpf, voidpf stream, void* buf, uLong size)
{
    return static_cast<uLong>(static_cast<TStream*>(stream)->Read(buf, size));
}

uLong ZCALLBACK ZipWrite(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK ZipTell(voidpf, voidpf stream)
{
    std::int64_t pos = static_cast<TStream*>(stream)->Position();
    return pos < 0 ? static_cast<ZPOS64_T>(-1) : static_cast<ZPOS64_T>(pos);
}

long ZCALLBACK ZipSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    TSeekOrigin from = origin == ZLIB_FILEFUNC_SEEK_SET ? so_Beginning
                       : origin == ZLIB_FILEFUNC_SEEK_CUR ? so_Current
                                                          : so_End;
    if (offset > static_cast<ZPOS64_T>(INT64_MAX))
        return -1;
    return static_cast<TStream*>(stream)->Seek(static_cast<std::int64_t>(offset), from) < 0 ? -1 : 0;
}

// The reader owns the stream; minizip only borrows it.
int ZCALLBACK ZipClose(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK ZipError(voidpf, voidpf)
{
    return 0;
}

}  // namespace

// --- TResourceReader ---------------------------------------------------------------------

// Where an entry's record lies in the central directory.
struct TCacheEntryInfo {
    ZPOS64_T posInZipDirectory;
    ZPOS64_T numOfFile;
};

struct TResourceReader::TImpl {
    std::string path;
    // The archive's file (archive readers only).
    std::string archiveFile;
    // The folder on disk, with the case it really has (folder readers only).
    std::string folder;
    TRootType rootType = rtUnknown;
    std::unique_ptr<TArchiveStream> archiveStream;
    unzFile archive = nullptr;
    bool hasIndex = false;
    // Sorted ignoring ASCII case; equal names keep directory order.
    std::vector<std::pair<std::string, TCacheEntryInfo>> index;
    // The directory walk of archives without an index, kept as it goes: every entry passed so
    // far, the first of each name (ignoring ASCII case) only, so no record is read twice.
    std::unordered_map<std::string, unz64_file_pos, TTextHash, TTextEqual> walked;
    enum class TWalk { NotStarted, Going, Done } walk = TWalk::NotStarted;
    unz64_file_pos walkLast{};  // the last entry the walk passed

    ~TImpl()
    {
        if (archive)
            unzClose(archive);
    }

    bool OpenArchive(const std::string& file);
    void EnumZipFiles(const std::function<void(std::string)>& onEntry);
    void FillCache();
    bool LocateFile(const std::string& name);
    bool SeekToFile(const std::string& name);
    std::unique_ptr<TStream> GetStreamForZippedFile(std::string name);
};

bool TResourceReader::TImpl::OpenArchive(const std::string& file)
{
    auto stream = std::make_unique<TArchiveStream>(file);
    if (!stream->IsOpen())
        return false;
    zlib_filefunc64_def funcs{ZipOpen, ZipRead, ZipWrite, ZipTell, ZipSeek, ZipClose, ZipError, nullptr};
    archive = unzOpen2_64(stream.get(), &funcs);
    if (!archive) {
        Diagnostics::Warning("\"" + file + "\" is not an archive that can be read");
        return false;
    }
    archiveStream = std::move(stream);
    archiveFile = file;
    // minizip seeks to an entry's record before reading it: the directory starts where the
    // first record is read.
    if (unzGoToFirstFile(archive) == UNZ_OK)
        archiveStream->HoldTail(archiveStream->LastSeek());
    unz_global_info64 info;
    if (unzGetGlobalInfo64(archive, &info) == UNZ_OK &&
        (RR_ZipCacheStartsFrom < 0 || info.number_entry >= static_cast<ZPOS64_T>(RR_ZipCacheStartsFrom)))
        FillCache();
    return true;
}

void TResourceReader::TImpl::EnumZipFiles(const std::function<void(std::string)>& onEntry)
{
    if (!archive || unzGoToFirstFile(archive) != UNZ_OK)
        return;
    do {
        char name[kNameBufferSize] = {};
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(archive, &info, name, kNameBufferSize - 1, nullptr, 0, nullptr, 0) == UNZ_OK)
            onEntry(name);
    } while (unzGoToNextFile(archive) == UNZ_OK);
}

void TResourceReader::TImpl::FillCache()
{
    EnumZipFiles([this](std::string name) {
        unz64_file_pos pos;
        if (unzGetFilePos64(archive, &pos) == UNZ_OK)
            index.emplace_back(std::move(name), TCacheEntryInfo{pos.pos_in_zip_directory, pos.num_of_file});
    });
    std::stable_sort(index.begin(), index.end(),
                     [](const auto& a, const auto& b) { return CompareText(a.first, b.first) < 0; });
    hasIndex = true;
}

bool TResourceReader::TImpl::SeekToFile(const std::string& name)
{
    if (hasIndex) {
        auto it = std::lower_bound(index.begin(), index.end(), name,
                                   [](const auto& entry, const std::string& key) { return CompareText(entry.first, key) < 0; });
        if (it != index.end() && SameText(it->first, name)) {
            unz64_file_pos pos{it->second.posInZipDirectory, it->second.numOfFile};
            if (unzGoToFilePos64(archive, &pos) == UNZ_OK)
                return true;
        }
    }
    return LocateFile(name);
}

// Finds the entry minizip's linear locate finds (the first in directory order whose name equals
// name ignoring ASCII case; names of kLocateNameLimit bytes or more never match), walking
// the directory at most once over all calls.
bool TResourceReader::TImpl::LocateFile(const std::string& name)
{
    std::string_view key = name.c_str();
    if (key.size() >= kLocateNameLimit)
        return false;
    auto found = walked.find(key);
    if (found != walked.end())
        return unzGoToFilePos64(archive, &found->second) == UNZ_OK;
    if (walk == TWalk::Done)
        return false;
    int step = walk == TWalk::NotStarted ? unzGoToFirstFile(archive)
               : unzGoToFilePos64(archive, &walkLast) == UNZ_OK ? unzGoToNextFile(archive)
                                                                : UNZ_ERRNO;
    walk = TWalk::Going;
    for (; step == UNZ_OK; step = unzGoToNextFile(archive)) {
        char entry[kNameBufferSize] = {};
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(archive, &info, entry, kNameBufferSize - 1, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzGetFilePos64(archive, &walkLast) != UNZ_OK)
            break;
        std::string_view entryName = entry;
        if (entryName.size() >= kLocateNameLimit)
            continue;
        walked.try_emplace(std::string(entryName), walkLast);
        if (SameText(entryName, key))
            return true;
    }
    walk = TWalk::Done;
    return false;
}

std::unique_ptr<TStream> TResourceReader::TImpl::GetStreamForZippedFile(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    if (!SeekToFile(name) || unzOpenCurrentFile(archive) != UNZ_OK)
        return nullptr;
    std::vector<std::uint8_t> bytes;
    unz_file_info64 info;
    bool ok = unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK;
    if (ok) {
        std::uint64_t size = info.uncompressed_size;
        ok = size <= kMaxEntrySize &&
             (info.compression_method != Z_DEFLATED || size <= info.compressed_size * kMaxDeflateRatio + 1024);
        if (ok && g_loadDepth > 0) {
            // Every entry is within its own cap; the sum one load inflates is bounded too.
            std::int64_t& inflated = g_inflatedThisLoad[archiveFile];
            if (inflated + static_cast<std::int64_t>(size) > RR_MaxInflatedPerLoad) {
                unzCloseCurrentFile(archive);
                g_lastRefusal = "it is in the archive \"" + archiveFile + "\", but reading it would make this load inflate more than " +
                                std::to_string(RR_MaxInflatedPerLoad >> 20) + " MB";
                if (!std::exchange(g_overBudgetReported[archiveFile], true))
                    Diagnostics::Warning("archive \"" + archiveFile + "\": \"" + name +
                                         "\" and whatever else it holds are not read in this load, which would " +
                                         "inflate more than " + std::to_string(RR_MaxInflatedPerLoad >> 20) + " MB");
                return nullptr;
            }
            inflated += static_cast<std::int64_t>(size);
        }
        if (ok) {
            bytes.resize(static_cast<std::size_t>(size));
            ok = unzReadCurrentFile(archive, bytes.data(), static_cast<unsigned>(size)) == static_cast<int>(size);
        }
    }
    // Closing checks the entry's CRC-32 once it has been read whole.
    if (unzCloseCurrentFile(archive) != UNZ_OK)
        ok = false;
    if (!ok) {
        g_lastRefusal = "it is in the archive \"" + path + "\", but damaged or too large";
        Diagnostics::Warning("\"" + name + "\" in archive \"" + path + "\" cannot be read: damaged or too large");
        return nullptr;
    }
    return std::make_unique<TMemoryStream>(std::move(bytes));
}

TResourceReader::TResourceReader(const std::string& path) : m_impl(std::make_unique<TImpl>())
{
    m_impl->path = path;
    std::string p = path;
    if (p.size() > 1 && p.back() == '/')
        p.pop_back();
    if (StartsText("res:", p))
        return;
    try {
        // Anything at the path itself hides the archive of the same name.
        std::string found = FindPathIgnoringCase(p);
        if (found.empty()) {
            std::string archive = FindPathIgnoringCase(p + RR_ZipExtension);
            if (IsRegularFile(archive))
                m_impl->OpenArchive(archive);
        } else if (IsRegularFile(found)) {
            m_impl->OpenArchive(found);
        }
        if (m_impl->archive)
            m_impl->rootType = rtStream;
        else if (IsDirectory(found)) {
            m_impl->rootType = rtDirectory;
            m_impl->folder = found;
        }
    } catch (...) {
        Diagnostics::Warning("\"" + path + "\" cannot be opened: " + Diagnostics::CurrentExceptionText());
        m_impl = std::make_unique<TImpl>();
        m_impl->path = path;
    }
}

TResourceReader::~TResourceReader() = default;

const std::string& TResourceReader::Path() const
{
    return m_impl->path;
}

TRootType TResourceReader::RootType() const
{
    return m_impl->rootType;
}

bool TResourceReader::HasNameIndex() const
{
    return m_impl->hasIndex;
}

std::unique_ptr<TStream> TResourceReader::GetStreamForFile(const std::string& name)
{
    try {
        switch (m_impl->rootType) {
        case rtDirectory: {
            std::string file = FindPathIgnoringCase(JoinPath(m_impl->folder, name));
            if (!IsRegularFile(file))
                return nullptr;
            auto stream = std::make_unique<TFileStream>(file, fm_Read);
            if (!stream->IsOpen())
                return nullptr;
            return stream;
        }
        case rtStream:
            return m_impl->GetStreamForZippedFile(name);
        case rtUnknown:
            break;
        }
    } catch (...) {
        Diagnostics::Warning("\"" + name + "\" in \"" + m_impl->path + "\" cannot be read: " +
                             Diagnostics::CurrentExceptionText());
    }
    return nullptr;
}

std::string TResourceReader::GetStringForFile(const std::string& name)
{
    auto stream = GetStreamForFile(name);
    return ResourceReader::LoadStringFromStream(stream.get());
}

std::int32_t TResourceReader::GetFileLen(const std::string& name)
{
    auto stream = GetStreamForFile(name);
    if (!stream)
        return 0;
    return static_cast<std::int32_t>(std::min<std::int64_t>(stream->Size(), INT32_MAX));
}

std::optional<std::vector<std::string>> TResourceReader::EnumFiles()
{
    if (m_impl->rootType != rtStream)
        return std::nullopt;
    std::vector<std::string> names;
    try {
        m_impl->EnumZipFiles([&names](std::string name) { names.push_back(std::move(name)); });
    } catch (...) {
        Diagnostics::Warning("the entries of archive \"" + m_impl->path + "\" cannot be listed: " +
                             Diagnostics::CurrentExceptionText());
    }
    return names;
}

// --- Write stream --------------------------------------------------------------------------

TShareAwareFileWriteStream::TShareAwareFileWriteStream(const std::string& fileName)
    : TFileStream(std::string(), fm_Read), m_target(fileName)
{
    m_temp = fileName + ".XXXXXX";
    int fd = ::mkstemp(m_temp.data());
    if (fd < 0)
        throw EFOpenError("Cannot create file \"" + fileName + "\". " + std::strerror(errno));
    // Keep the mode the target has, or the one a newly created file would get.
    struct stat st;
    mode_t mode;
    if (::stat(fileName.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
        int error = errno;
        ::close(fd);
        ::unlink(m_temp.c_str());
        throw EFOpenError("Cannot create file \"" + fileName + "\". " + std::strerror(error));
    }
}

TShareAwareFileWriteStream::~TShareAwareFileWriteStream()
{
    Close();
}

bool TShareAwareFileWriteStream::Close()
{
    if (m_closed)
        return !m_failed;
    m_closed = true;
    bool ok = Flush();
    ok = TFileStream::Close() && ok;
    if (ok && ::rename(m_temp.c_str(), m_target.c_str()) != 0)
        ok = false;
    if (!ok) {
        m_failed = true;
        ::unlink(m_temp.c_str());
    }
    return ok;
}

// --- Module routines -------------------------------------------------------------------------

namespace {

std::unique_ptr<TResourceReader> g_lastReader;
std::string g_appPath;

std::string RewriteName(const std::string& fileName)
{
    std::string name = fileName;
    std::replace(name.begin(), name.end(), '\\', '/');
    static const std::string kAppPath = "%apppath%";
    std::size_t pos = name.find(kAppPath);
    if (pos != std::string::npos) {
        std::string folder = ResourceReader::GetAppPath();
        for (; pos != std::string::npos; pos = name.find(kAppPath, pos + folder.size()))
            name.replace(pos, kAppPath.size(), folder);
    }
    return name;
}

std::unique_ptr<TStream> FindForReading(const std::string& fileName)
{
    std::string name = RewriteName(fileName);
    if (name.find('/') == std::string::npos)
        name = "./" + name;

    // Files that lie together are asked of the last reader first; when it does not have
    // the file the full walk still runs, so an existing file is never missed.
    const std::string* skip = nullptr;
    if (g_lastReader) {
        const std::string& last = g_lastReader->Path();
        if (name.size() > last.size() && name[last.size()] == '/' && StartsText(last, name)) {
            if (auto stream = g_lastReader->GetStreamForFile(name.substr(last.size() + 1)))
                return stream;
            skip = &last;
        }
    }

    // A leading "/" stays part of every prefix.
    for (std::size_t cut = name.find('/', name[0] == '/' ? 1 : 0); cut != std::string::npos;
         cut = name.find('/', cut + 1)) {
        std::string prefix = name.substr(0, cut);
        if (skip && prefix == *skip)
            continue;
        auto reader = std::make_unique<TResourceReader>(prefix);
        if (reader->RootType() == rtUnknown)
            continue;
        if (auto stream = reader->GetStreamForFile(name.substr(cut + 1))) {
            g_lastReader = std::move(reader);
            return stream;
        }
    }
    return nullptr;
}

}  // namespace

namespace ResourceReader {

TLoadScope::TLoadScope()
{
    if (g_loadDepth++ == 0) {
        g_inflatedThisLoad.clear();
        g_overBudgetReported.clear();
    }
}

TLoadScope::~TLoadScope()
{
    if (--g_loadDepth == 0) {
        g_inflatedThisLoad.clear();
        g_overBudgetReported.clear();
    }
}

std::unique_ptr<TStream> GetStreamForFile(const std::string& fileName, bool forReading)
{
    if (!forReading) {
        std::string name = RewriteName(fileName);
        if (StartsText("res:", name))
            return nullptr;
        return std::make_unique<TShareAwareFileWriteStream>(name);
    }
    g_lastRefusal.clear();
    try {
        return FindForReading(fileName);
    } catch (...) {
        Diagnostics::Warning("\"" + fileName + "\" cannot be read: " + Diagnostics::CurrentExceptionText());
        return nullptr;
    }
}

std::string GetStringForFile(const std::string& fileName)
{
    auto stream = GetStreamForFile(fileName, true);
    return LoadStringFromStream(stream.get());
}

std::string LoadStringFromStream(TStream* stream)
{
    if (!stream)
        return {};
    try {
        std::int64_t pos = stream->Position();
        std::int64_t size = stream->Size();
        if (pos < 0 || size <= pos)
            return {};
        std::string text(static_cast<std::size_t>(size - pos), '\0');
        if (!stream->ReadExact(text.data(), text.size()))
            return {};
        return text;
    } catch (...) {
        Diagnostics::Warning("a file cannot be read into memory: " + Diagnostics::CurrentExceptionText());
        return {};
    }
}

std::string GetAppPath()
{
    if (g_appPath.empty())
        g_appPath = EngineRoutines::GetExecutablePath();
    return g_appPath;
}

void SetAppPath(const std::string& folder)
{
    g_appPath = folder;
    if (!g_appPath.empty() && g_appPath.back() != '/')
        g_appPath += '/';
}

const std::string& LastRefusal()
{
    return g_lastRefusal;
}

const TResourceReader* LastResourceReader()
{
    return g_lastReader.get();
}

void ResetLastResourceReader()
{
    g_lastReader.reset();
}

}  // namespace ResourceReader
