/*
 * Converts between log file bytes and tape lines for tests: ParseLog and ReadLogFile wrap the
 * bytes in one shared LineBlock, while SerializeLog gathers into a string what TapeLines::writeTo
 * hands its ByteSink.
 */
#include "tape/logfile/testing.h"

#include <cerrno>
#include <memory>
#include <new>

namespace calc {

std::vector<std::string> ParseLog(std::string_view bytes)
{
    return TapeLines(std::make_shared<const LineBlock>(std::string(bytes))).texts();
}

namespace {

class StringSink : public ByteSink {
public:
    void put(std::string_view bytes) override { out.append(bytes); }
    std::string out;
};

} // namespace

std::string SerializeLog(const TapeLines& lines)
{
    StringSink sink;
    lines.writeTo(sink);
    return std::move(sink.out);
}

ReadResult ReadLogFile(const std::string& path)
{
    ReadResult result;
    FileBytes read = ReadFileBytes(path);
    // A missing file is reported through missing, not as a failure.
    if (read.err == ENOENT) {
        result.missing = true;
        return result;
    }
    if (read.err != 0) {
        static_cast<FileResult&>(result) = Failure(read.err);
        return result;
    }
    try {
        result.lines = TapeLines(std::make_shared<const LineBlock>(std::move(read.data)));
    } catch (const std::bad_alloc&) {
        static_cast<FileResult&>(result) = Failure(ENOMEM);
    }
    return result;
}

} // namespace calc
