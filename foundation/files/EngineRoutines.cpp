#include "foundation/files/EngineRoutines.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "foundation/core/EngineConstants.h"
#include "foundation/text/MultiLanguages.h"
#include "foundation/core/Rounding.h"
#include "foundation/text/Strings.h"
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

bool EnsureFolder(const std::string& path)
{
    std::error_code ec;
    if (fs::is_directory(path, ec))
        return true;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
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

// Writes a temporary file beside the target, then renames it over the target, so the old
// file stays whole until the new one is complete.
bool SaveAtomically(const std::string& path, const std::string& bytes)
{
    fs::path target(path);
    std::string tempName = ".";
    tempName += target.filename().string();
    tempName += ".XXXXXX";
    std::string pattern = (target.parent_path() / tempName).string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return false;
    struct stat old {};
    mode_t mode = (::stat(path.c_str(), &old) == 0) ? (old.st_mode & 07777) : 0644;
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(pattern.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(pattern.c_str());
    return ok;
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
    std::string result = GetApplicationPath();
    std::string home = ConfigHome();
    if (home.empty() || !EnsureFolder(home))
        return result;
    result = WithSlash(home);
    if (!IsSingleFolderName(INI_CompanyName))
        return result;
    std::string maker = result + INI_CompanyName;
    if (!EnsureFolder(maker))
        return result;
    if (!IsSingleFolderName(INI_PreferenceFolderName))
        return result;
    std::string program = maker + "/" + INI_PreferenceFolderName;
    if (!EnsureFolder(program))
        return result;
    return program + "/";
}

void InitializeModule()
{
    ML_DefaultResourceName = "lang\\default.lng";
    std::error_code ec;
    fs::current_path(GetApplicationPath(), ec);
}

std::string LoadTextToPrefsFile(const std::string& fileName)
{
    return LoadText(GetPreferencePath() + fileName);
}

std::string LoadTextFromAppFile(const std::string& fileName)
{
    return LoadText(GetApplicationPath() + fileName);
}

bool SaveTextToPrefsFile(const std::string& fileName, const std::string& text)
{
    return SaveAtomically(GetPreferencePath() + fileName, JoinLines(text));
}

bool SaveTextToAppFile(const std::string& fileName, const std::string& text)
{
    return SaveAtomically(GetApplicationPath() + fileName, JoinLines(text));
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

std::string FloatToStr(double value)
{
    double step = DV_MinFloatValue;
    if (!(step > 0) || !std::isfinite(value))
        return ::FloatToStr(value);
    return ::FloatToStr(static_cast<double>(RoundHalfEven(value / step)) * step);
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
