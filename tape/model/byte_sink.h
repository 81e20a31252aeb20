#pragma once

#include <string_view>

namespace calc {

// Where the file form of tape lines goes, piece by piece (a file being written, a journal, a
// search), so that a large tape is never built whole.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void put(std::string_view bytes) = 0;
    // Whether the sink wants no more bytes (a search that has its answer or was cancelled): the
    // source may stop handing them over.
    virtual bool enough() const { return false; }
};

} // namespace calc
