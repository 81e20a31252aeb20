#pragma once

// Whole-file input and output under the tape's files: one reader and one writer, so that
// "Log.txt", a merged write and a saved tape all meet the same checks and the same care.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace calc {

struct FileResult {
    bool ok = true;
    std::string error; // a short description of the system's complaint, when !ok
};

// Why a symbolic link was not followed: it belongs to another user, who could point it at any
// file of ours (the rule the kernel applies to links in sticky folders).
constexpr int ForeignLink = -1;

FileResult Failure(int err);

// The quick "nothing changed" test.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t mtimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// The file's stamp now; none when it cannot be looked at.
std::optional<FileStamp> StampOf(const std::string& path);

struct FileBytes {
    int err = 0; // 0, ENOENT for a missing file, or why it could not be read
    std::string data;
    std::optional<FileStamp> stamp; // none when the file changed while it was read
};

// Reads a whole regular file, of any size that fits in memory: one that does not is refused
// (ENOMEM), never the end of the run. A folder, a FIFO or a device is an error, and never hangs
// the read; so is a symbolic link of another user (ForeignLink).
FileBytes ReadFileBytes(const std::string& path);

// Where the bytes of a file go, piece by piece.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void put(std::string_view bytes) = 0;
    // Whether the sink wants no more bytes (a search that has its answer or was cancelled): the
    // source may stop handing them over.
    virtual bool enough() const { return false; }
};
using ByteSource = std::function<void(ByteSink&)>;

// Replaces the file whole, so that a failure never damages the old file: writes a temporary
// file in the same folder, flushes it to disk, then renames it over the old one. Through a
// symbolic link of the user's own, the file it points to is replaced and the link kept; a link of
// another user is never followed (ForeignLink). The old file's mode and owner carry over.
FileResult ReplaceFile(const std::string& path, std::string_view bytes);
// The same with the bytes handed over piece by piece, so a large tape is never built whole.
FileResult ReplaceFile(const std::string& path, const ByteSource& source);

std::string FolderOf(const std::string& path);

} // namespace calc
