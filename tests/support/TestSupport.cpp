/*
 * Gives tests scoped resources (a temporary folder, a linked copy of a folder, a locale, a
 * file-size limit), simple file access and damaged versions of a file's bytes. The scope types
 * change something in the constructor and put it back in the destructor. Locale, limit and signal
 * handler belong to the whole process, so such scopes should nest and not overlap across threads.
 */
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

TTempDir::TTempDir()
{
    std::string pattern = (fs::temp_directory_path() / "velmora-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    m_path = made ? made : pattern;
}

TTempDir::~TTempDir()
{
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

TLinkedCopy::TLinkedCopy(const std::string& from, const std::string& file, const std::string& bytes)
{
    // Made absolute because a symlink with a relative target is resolved from the link's own
    // folder, not from the working directory.
    const fs::path source = fs::absolute(from);
    const fs::path copy = Path();
    std::error_code error;
    for (fs::recursive_directory_iterator it(source, error), end; !error && it != end; it.increment(error)) {
        const fs::path relative = fs::relative(it->path(), source);
        if (it->is_directory())
            fs::create_directories(copy / relative, error);
        else if (relative != fs::path(file))
            fs::create_symlink(it->path(), copy / relative, error);
    }
    m_made = !error && WriteTestFile((copy / file).string(), bytes);
}

bool WriteTestFile(const std::string& path, const std::string& bytes)
{
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string ReadTestFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TCommaLocale::TCommaLocale()
{
    const char* current = std::setlocale(LC_ALL, nullptr);
    // Copied into a string at once, since the next setlocale call may overwrite the text behind
    // the pointer.
    m_saved = current ? current : "C";
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
        if (std::setlocale(LC_ALL, name)) {
            m_active = true;
            break;
        }
    }
}

TCommaLocale::~TCommaLocale()
{
    std::setlocale(LC_ALL, m_saved.c_str());
}

TFileSizeLimit::TFileSizeLimit(rlim_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &m_saved);
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = m_saved;
    // A soft limit above the hard one would be refused. The hard limit stays as it was, so the
    // destructor can raise the soft one again.
    small.rlim_cur = std::min(bytes, m_saved.rlim_max);
    setrlimit(RLIMIT_FSIZE, &small);
}

TFileSizeLimit::~TFileSizeLimit()
{
    // The limit goes back first, so SIGXFSZ is still ignored for as long as the small limit holds.
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_oldHandler);
}

namespace {

std::size_t Step(std::size_t size)
{
    // The floor of 1 keeps the loops moving: 100 / 256 is 0, while 1024 bytes give a step of 4.
    return std::max<std::size_t>(1, size / 256);
}

}  // namespace

std::vector<TDamagedFile> TruncatedCopies(const std::string& bytes)
{
    std::vector<TDamagedFile> out;
    for (std::size_t length = 0; length < bytes.size(); length += Step(bytes.size()))
        out.push_back({"cut at " + std::to_string(length), bytes.substr(0, length)});
    return out;
}

std::vector<TDamagedFile> BitFlippedCopies(const std::string& bytes)
{
    std::vector<TDamagedFile> out;
    for (std::size_t at = 0; at < bytes.size(); at += Step(bytes.size())) {
        std::string copy = bytes;
        const int bit = static_cast<int>(at % 8);
        copy[at] = static_cast<char>(static_cast<unsigned char>(copy[at]) ^ (1u << bit));
        out.push_back({"bit " + std::to_string(bit) + " of byte " + std::to_string(at), std::move(copy)});
    }
    return out;
}

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    // Directory iteration has no set order, so sorting makes results comparable.
    std::sort(names.begin(), names.end());
    return names;
}
