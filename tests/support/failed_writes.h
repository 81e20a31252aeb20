#pragma once

// A disk that is full, for the window fault tests: while a FailedWrites lives, every write the
// tape's files make ("Log.txt", the run's journal, a saved tape) fails as on a full disk. The
// disk has room again at end() or when it goes.

#include "fake_disk.h"

class FailedWrites : public FakeDisk {
public:
    FailedWrites() { fill(); }
    // The disk has room again.
    void end() { free(); }
};
