#include "app/quick_exit.h"

#include <atomic>
#include <chrono>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<void (*)()> quickExitHook{nullptr};
std::atomic<pid_t> hookProcess{0};
std::atomic<bool> hookStarted{false};
std::atomic<bool> hookDone{false};
std::atomic<pid_t> hookThread{0};

} // namespace

namespace app {

void setQuickExitHook(void (*hook)())
{
    hookProcess = ::getpid();
    quickExitHook = hook;
}

} // namespace app

extern "C" [[noreturn]] void _exit(int status)
{
    // A child made by fork (a program started from the about window) is not the run.
    void (*hook)() = quickExitHook.load();
    if (hook && ::getpid() == hookProcess.load()) {
        const auto self = static_cast<pid_t>(::syscall(SYS_gettid));
        if (!hookStarted.exchange(true)) {
            hookThread = self;
            hook();
            hookDone = true;
        } else if (hookThread.load() != self) {
            // Qt's threads may end the process together: none ends it while the hook is still
            // writing the tape, for a few seconds at most.
            for (int i = 0; i < 1000 && !hookDone.load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ::syscall(SYS_exit_group, status);
    __builtin_unreachable();
}
