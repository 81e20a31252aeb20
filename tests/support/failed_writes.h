#pragma once

// Writes that fail, for the window fault tests: while a FailedWrites lives, every write() with
// which the program replaces a file ("Log.txt", a saved tape) goes through the given call, by
// default one that fails as on a full disk. The real call comes back at end() or when it goes.

#include "tape/logfile/testing.h"

class FailedWrites {
public:
    explicit FailedWrites(calc::detail::WriteCall call = calc::detail::DiskFullWrite)
    {
        calc::detail::logWriteCall = call;
    }
    // The disk has room again.
    void end() { calc::detail::logWriteCall = keep.real; }

private:
    calc::detail::KeepWriteCall keep; // puts the real call back when this goes
};
