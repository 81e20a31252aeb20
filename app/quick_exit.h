#pragma once

// Qt's Wayland client ends the process with _exit(1) when the connection to the compositor
// breaks: neither the shut-down nor the handlers of exit() run then. The program defines _exit
// itself (exported, so that Qt's library reaches it before the C library's): in the run's own
// process, the hook set here runs once first, then the process ends as _exit ends it. The C
// library's own calls (exit() at its end) do not come this way.
//
// _exit may be called from any thread, and from a signal handler: the hook must be
// async-signal-safe (no allocation, no lock, nothing but system calls such as write and
// fdatasync).

namespace app {

// The hook for this process; nullptr takes it away.
void setQuickExitHook(void (*hook)());

} // namespace app
