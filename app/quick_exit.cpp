#include "app/quick_exit.h"

#include <atomic>
#include <ctime>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<void (*)()> quickExitHook{nullptr};
std::atomic<pid_t> hookProcess{0};
std::atomic<bool> hookStarted{false};
std::atomic<bool> hookDone{false};

} // namespace

namespace app {

void setQuickExitHook(void (*hook)())
{
    hookProcess = ::getpid();
    quickExitHook = hook;
}

} // namespace app

// Only what is async-signal-safe: atomics, getpid, nanosleep and the system calls themselves.
extern "C" [[noreturn]] void _exit(int status)
{
    // A child made by fork (a program started from the about window) is not the run.
    void (*hook)() = quickExitHook.load();
    if (hook && ::getpid() == hookProcess.load()) {
        if (!hookStarted.exchange(true)) {
            hook();
            hookDone = true;
        } else {
            // Qt's threads may end the process together: none ends it while the hook still
            // writes, for a second at most.
            for (int i = 0; i < 1000 && !hookDone.load(); ++i) {
                const timespec wait{0, 1'000'000};
                ::nanosleep(&wait, nullptr);
            }
        }
    }
    ::syscall(SYS_exit_group, status);
    __builtin_unreachable();
}
