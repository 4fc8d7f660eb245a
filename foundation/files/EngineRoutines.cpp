#include "foundation/files/EngineRoutines.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>
#include <vector>

#include "foundation/core/Diagnostics.h"
#include "foundation/core/EngineConstants.h"
#include "foundation/core/PreferenceAccess.h"
#include "foundation/text/MultiLanguages.h"
#include "foundation/core/Rounding.h"
#include "foundation/text/Strings.h"
#include "foundation/files/FileLock.h"
#include "foundation/files/UrlLauncher.h"

namespace fs = std::filesystem;

namespace {

std::string WithSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

// The folder under which each user keeps settings: $XDG_CONFIG_HOME, else ~/.config; "" when
// there is no home.
std::string ConfigHome()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative value is ignored, as the base-directory convention asks.
    if (xdg && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.config";
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return std::string(found->pw_dir) + "/.config";
    return {};
}

// "" when the folder exists or was made (with its parents), else why not.
std::string MakeFolder(const std::string& path)
{
    std::error_code ec, probe;
    if (fs::is_directory(path, probe))
        return {};
    fs::create_directories(path, ec);
    if (fs::is_directory(path, probe))
        return {};
    // The nearest level that exists: a file there is in the way.
    for (fs::path level = path; !level.empty() && level != level.parent_path(); level = level.parent_path()) {
        if (!fs::exists(fs::symlink_status(level, probe)))
            continue;
        if (!fs::is_directory(fs::status(level, probe)))
            return "'" + level.string() + "' is in the way and is no folder";
        break;
    }
    return ec ? ec.message() : std::string("it cannot be made");
}

// A folder name from the constants must name one folder, not a path.
bool IsSingleFolderName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Lines split at CR, LF or CR LF; each one then ends with LF. "" stays "".
std::string JoinLines(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 1);
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        std::size_t start = i;
        while (i < n && text[i] != '\r' && text[i] != '\n')
            ++i;
        out.append(text.substr(start, i - start));
        out += '\n';
        if (i < n && text[i] == '\r')
            ++i;
        if (i < n && text[i] == '\n')
            ++i;
    }
    return out;
}

std::string LoadText(const std::string& path)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return {};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return {};
    return JoinLines(bytes);
}

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The temporary file of a save of `target`: "." + target + "." + six letters or digits.
bool IsTemporaryNameOf(const std::string& name, const std::string& target)
{
    const std::size_t prefix = target.size() + 2;
    if (target.empty() || name.size() != prefix + 6 || name[0] != '.' || name.compare(1, target.size(), target) != 0 ||
        name[prefix - 1] != '.')
        return false;
    for (std::size_t i = prefix; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// The open file is the one the name leads to.
bool IsFileAt(int fd, const std::string& path)
{
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// Makes the temporary file of a save and locks it for the whole save, so the start-up clean-up
// of other runs leaves it alone; -1 with errno set when none can be made.
int MakeLockedTemporaryFile(const fs::path& target, std::string& tempPath)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        tempPath = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
        int fd = ::mkostemp(tempPath.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        int locked;
        do
            locked = ::flock(fd, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        // A clean-up that locked the new file before this save did has removed it: make another.
        // Without locks (errno other than EINTR) nothing else can remove it either.
        if (locked != 0 || IsFileAt(fd, tempPath))
            return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

// Makes a finished rename survive a power loss; a failure is reported, the save stands.
void SyncFolder(const fs::path& folder, const std::string& fileName)
{
    const std::string name = folder.empty() ? std::string(".") : folder.string();
    int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int error = fd < 0 ? errno : (::fsync(fd) == 0 ? 0 : errno);
    if (fd >= 0)
        ::close(fd);
    // EINVAL: the file system has nothing to synchronise.
    if (error != 0 && error != EINVAL)
        Diagnostics::Warning("'" + name + "': the folder could not be synchronised after '" + fileName +
                             "' was replaced (" + std::strerror(error) +
                             "); the change may not survive a power loss");
}

// Writes a locked temporary file beside the target, then renames it over the target and
// synchronises the folder, so the old file stays whole until the new one is complete and on
// disk. On failure errno tells why.
bool SaveAtomically(const std::string& path, const std::string& bytes)
{
    fs::path target(path);
    std::string tempPath;
    int fd = MakeLockedTemporaryFile(target, tempPath);
    if (fd < 0)
        return false;
    struct stat old {};
    mode_t mode = (::stat(path.c_str(), &old) == 0) ? (old.st_mode & 07777) : 0644;
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0 &&
              ::rename(tempPath.c_str(), path.c_str()) == 0;
    int error = ok ? 0 : errno;
    if (!ok)
        ::unlink(tempPath.c_str());
    // Closing releases the lock, after the rename.
    ::close(fd);
    if (!ok) {
        errno = error;
        return false;
    }
    SyncFolder(target.parent_path(), target.filename().string());
    return true;
}

std::string ReplaceAt(std::string_view text, std::string_view searchIn, std::string_view searchFor,
                      std::string_view newText)
{
    if (searchFor.empty())
        return std::string(text);
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        std::size_t at = searchIn.find(searchFor, pos);
        if (at == std::string_view::npos)
            break;
        out.append(text.substr(pos, at - pos));
        out.append(newText);
        pos = at + searchFor.size();
    }
    out.append(text.substr(pos));
    return out;
}

}  // namespace

namespace EngineRoutines {

std::string GetExecutablePath()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) {
        fs::path current = fs::current_path(ec);
        return ec ? std::string("./") : WithSlash(current.string());
    }
    return WithSlash(exe.parent_path().string());
}

std::string GetApplicationPath()
{
    const char* data = std::getenv("VELMORA2_DATA");
    if (data && data[0] != '\0') {
        // A relative value is fixed against the current directory of its first use, so it
        // still names the same folder once that folder has become the current directory.
        static std::mutex lock;
        static std::string raw, absolute;
        std::lock_guard<std::mutex> guard(lock);
        if (raw != data) {
            std::error_code ec;
            fs::path path = fs::absolute(data, ec);
            raw = data;
            absolute = WithSlash((ec ? fs::path(data) : path).lexically_normal().string());
        }
        return absolute;
    }
    std::string exe = GetExecutablePath();
    fs::path share = (fs::path(exe) / ".." / "share" / "velmora2").lexically_normal();
    std::error_code ec;
    if (fs::is_directory(share, ec))
        return WithSlash(share.string());
    return exe;
}

std::string GetPreferencePath()
{
    const std::string home = ConfigHome();
    std::string folder, cause;
    if (home.empty()) {
        cause = "neither $XDG_CONFIG_HOME nor $HOME names an absolute folder and the user has no home folder";
    } else if (!IsSingleFolderName(INI_CompanyName) || !IsSingleFolderName(INI_PreferenceFolderName)) {
        folder = WithSlash(home);
        cause = "the maker's and the title's folder names (\"" + INI_CompanyName + "\", \"" +
                INI_PreferenceFolderName + "\") must each name one folder";
    } else {
        folder = WithSlash(home) + INI_CompanyName + "/" + INI_PreferenceFolderName;
        cause = MakeFolder(folder);
        folder += "/";
        std::error_code ec;
        if (cause.empty() && fs::equivalent(folder, GetApplicationPath(), ec))
            cause = "it is the application folder, which is never written";
    }
    static std::mutex lock;
    static std::string reported;
    std::lock_guard<std::mutex> guard(lock);
    if (cause.empty()) {
        reported.clear();
        return folder;
    }
    std::string message = "the preferences folder " + (folder.empty() ? std::string() : "'" + folder + "' ") +
                          "cannot be used: " + cause + "; options, players and scores are not saved during this run";
    if (message != reported) {
        reported = message;
        Diagnostics::Error(message);
    }
    return {};
}

int RemoveStaleTemporaryFiles(const std::string& folder, const std::vector<std::string>& fileNames,
                              std::vector<std::string>& failures)
{
    std::error_code ec;
    int removed = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        bool ours = false;
        for (const std::string& fileName : fileNames)
            ours = ours || IsTemporaryNameOf(name, fileName);
        if (!ours)
            continue;
        const std::string path = it->path().string();
        // Not followed through a link: the saves make plain files.
        int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info {};
        // A running save holds the lock of its file until the rename.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            IsFileAt(fd, path)) {
            if (::unlink(path.c_str()) == 0)
                ++removed;
            else if (errno != ENOENT)
                failures.push_back("'" + path + "': a temporary file of an interrupted save cannot be removed (" +
                                   std::strerror(errno) + ")");
        }
        ::close(fd);
    }
    return removed;
}

void InitializeModule()
{
    ML_DefaultResourceName = "lang\\default.lng";
    std::error_code ec;
    fs::current_path(GetApplicationPath(), ec);
}

std::string LoadTextToPrefsFile(const std::string& fileName)
{
    const std::string folder = GetPreferencePath();
    return folder.empty() ? std::string() : LoadText(folder + fileName);
}

std::string LoadTextFromAppFile(const std::string& fileName)
{
    return LoadText(GetApplicationPath() + fileName);
}

bool SaveTextToPrefsFile(const std::string& fileName, const std::string& text)
{
    const std::string folder = GetPreferencePath();
    if (folder.empty()) {
        errno = ENOENT;
        return false;
    }
    if (INI_PreferenceAccess == pa_ReadOnly) {
        errno = EROFS;
        return false;
    }
    return SaveAtomically(folder + fileName, JoinLines(text));
}

bool SaveTextToAppFile(const std::string& fileName, const std::string& text)
{
    return SaveAtomically(GetApplicationPath() + fileName, JoinLines(text));
}

TFileLock::~TFileLock()
{
    Release();
}

TFileLock::TResult TFileLock::Take(const std::string& path)
{
    Release();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return fl_Failed;
    int result = 0;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0) {
        m_fd = fd;
        return fl_Taken;
    }
    const int error = errno;
    ::close(fd);
    errno = error;
    return error == EWOULDBLOCK ? fl_Held : fl_Failed;
}

void TFileLock::Release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

std::string ReplaceAll(std::string_view text, std::string_view oldText, std::string_view newText)
{
    return ReplaceAt(text, text, oldText, newText);
}

std::string ReplaceIgnoreCase(std::string_view text, std::string_view oldText, std::string_view newText)
{
    // ASCII upper-casing keeps every byte in place, so positions carry over to the text.
    std::string upperText = UpperCase(text);
    std::string upperOld = UpperCase(oldText);
    return ReplaceAt(text, upperText, upperOld, newText);
}

TRGBQuad StrToColorDef(std::string_view text, std::int64_t def)
{
    std::int64_t value = 0;
    if (!TryStrToInt64(text, value))
        value = def;
    return ColorFromARGB(static_cast<std::uint32_t>(value));
}

TBlendingMode StrToBlendingMode(std::string_view text)
{
    if (text == "screen")
        return bm_Screen;
    if (text == "overlay")
        return bm_Overlay;
    if (text == "linearlight")
        return bm_LinearLight;
    if (text == "addition")
        return bm_Addition;
    if (text == "maxopaque")
        return bm_MaxOpaque;
    return bm_Normal;
}

std::string FormatNumber(std::int32_t value)
{
    // 64 bits: the magnitude of the lowest 32-bit value does not fit in 32.
    std::int64_t wide = value;
    std::string digits = IntToStr(wide < 0 ? -wide : wide);
    std::string separator = ML_ExpandString("%thousand_separator%", false);
    std::string out;
    std::size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out.append(digits, 0, lead);
    for (std::size_t i = lead; i < digits.size(); i += 3) {
        out += separator;
        out.append(digits, i, 3);
    }
    return wide < 0 ? "-" + out : out;
}

std::string FormatTime(std::int32_t seconds, bool /*flag*/, std::string_view separator)
{
    std::string minutes = IntToStr(seconds / 60);
    if (minutes.size() < 2)
        minutes = "0" + minutes;
    std::int32_t rest = seconds % 60;
    std::string restText = IntToStr(rest);
    if (rest < 10)
        restText = "0" + restText;
    std::string sep = separator.empty() ? ML_ExpandString("%time_separator%", false) : std::string(separator);
    return minutes + sep + restText;
}

namespace {

// The general format with 15 significant digits, or with the fewest more (17 carry every double)
// whose text `carries` what was meant.
template <typename TCarries>
std::string GeneralText(double value, TCarries carries)
{
    for (int digits = 15; digits < 17; ++digits)
        if (std::string text = ::FloatToStrPrec(value, digits); carries(text))
            return text;
    return ::FloatToStrPrec(value, 17);
}

double ReadBack(const std::string& text)
{
    return ::StrToFloatDef(text, std::numeric_limits<double>::quiet_NaN());
}

}  // namespace

std::string FloatToStr(double value)
{
    if (!std::isfinite(value))
        return ::FloatToStr(value);
    const auto readsBack = [value](const std::string& text) { return ReadBack(text) == value; };
    const double step = DV_MinFloatValue;
    if (!(step > 0))
        return GeneralText(value, readsBack);
    const double steps = value / step;
    // From 2^53 steps on the count is a whole number already and rounding changes nothing; a 64-bit
    // count would saturate beyond 2^63 steps and write another number.
    if (!(std::fabs(steps) < 9007199254740992.0))
        return GeneralText(value, readsBack);
    const std::int64_t count = RoundHalfEven(steps);
    const double rounded = static_cast<double>(count) * step;
    // 15 digits hide the error of the product (1.2300000000000002 is written 1.23); more are
    // written only when 15 would give another count of steps.
    return GeneralText(rounded, [&](const std::string& text) {
        const double back = ReadBack(text);
        return back == rounded || (!std::isnan(back) && RoundHalfEven(back / step) == count);
    });
}

double StrToFloatDef(std::string_view text, double def)
{
    if (text.empty())
        return def;
    return ::StrToFloatDef(text, def);
}

void OpenURL(const std::string& address)
{
    if (!IsLaunchableUrl(address))
        return;
    GetUrlLauncher()->Launch(address);
}

}  // namespace EngineRoutines
