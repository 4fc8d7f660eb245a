/*
 * Checks a web address and hands it to xdg-open as a child process, through a launcher held in one
 * function-local static that callers can replace. Launch makes the check itself, so callers need
 * not do it first.
 */
#include "foundation/files/UrlLauncher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <thread>

#include "foundation/text/Strings.h"

extern char** environ;

namespace {

std::shared_ptr<IUrlLauncher>& CurrentLauncher()
{
    static std::shared_ptr<IUrlLauncher> launcher;
    return launcher;
}

}  // namespace

bool IsLaunchableUrl(std::string_view url)
{
    std::size_t schemeLength = 0;
    if (StartsText("https://", url))
        schemeLength = 8;
    else if (StartsText("http://", url))
        schemeLength = 7;
    if (schemeLength == 0 || url.size() == schemeLength)
        return false;
    for (char c : url) {
        // Unsigned, so bytes of 0x80 and above pass; as negative chars they would fall below 0x20
        // and be refused.
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
            return false;
    }
    return true;
}

bool TXdgUrlLauncher::Launch(std::string_view url)
{
    if (!IsLaunchableUrl(url))
        return false;
    std::string program = "xdg-open";
    std::string argument(url);
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, and success means only that the process
    // started, not that a page opened.
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return false;
    // Reap the child when it ends, without holding up the caller.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

void SetUrlLauncher(std::shared_ptr<IUrlLauncher> launcher)
{
    CurrentLauncher() = std::move(launcher);
}

std::shared_ptr<IUrlLauncher> GetUrlLauncher()
{
    auto& launcher = CurrentLauncher();
    if (!launcher)
        launcher = std::make_shared<TXdgUrlLauncher>();
    return launcher;
}
