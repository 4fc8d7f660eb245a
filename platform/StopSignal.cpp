/*
 * SIGINT and SIGTERM end up in one shared flag, which the handler sets, StopRequested reads and
 * ClearStopRequest resets.
 */
#include "platform/StopSignal.h"

#include <atomic>
#include <csignal>

namespace {

std::atomic<bool> g_stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

void OnStopSignal(int)
{
    // Relaxed order suffices, as no other data is passed along with the flag.
    g_stopRequested.store(true, std::memory_order_relaxed);
}

}  // namespace

bool InstallStopSignalHandlers()
{
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Restart interrupted system calls: the loop notices the flag on its next turn anyway.
    action.sa_flags = SA_RESTART;
    // When only SIGTERM is refused, the SIGINT handler stays installed.
    return sigaction(SIGINT, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0;
}

bool StopRequested()
{
    return g_stopRequested.load(std::memory_order_relaxed);
}

void ClearStopRequest()
{
    g_stopRequested.store(false, std::memory_order_relaxed);
}
