#pragma once

// The tape's files on disk, as bytes: one reader and one writer, so that "Log.txt", a merged
// write, a recovered journal and a saved tape all meet the same checks and the same care; the
// folder lock that makes a read-merge-write one step; and the clean-up of writes killed halfway.
// Failures are told as numbers (errno, or one of the program's own below); the windows word
// them. Every call reaches the disk through the file system in use (file_system.h).

#include "tape/model/byte_sink.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace calc {

struct FileResult {
    bool ok = true;
    int err = 0; // errno, or one of the program's own reasons below, when !ok
};

// Why a symbolic link was not followed: it belongs to another user, who could point it at any
// file of ours (the rule the kernel applies to links in sticky folders).
constexpr int ForeignLink = -1;
// Why a file is read but never replaced: another user's file in a sticky folder of a third,
// which the kernel would refuse to replace.
constexpr int NotReplaceable = -2;
// (ENOMEM: a file that does not fit in this machine's memory.)

FileResult Failure(int err);

// Writes all of data, carrying on after short writes and interruptions. Returns 0 or the errno
// of the first failing write; `written` (when given) counts the bytes that went. Allocates
// nothing: the journal's last flush uses it.
int WriteAll(int fd, std::string_view data, std::size_t* written = nullptr);
// Reads until size bytes are in or the file ends; returns how many came. err is the errno of a
// failing read, 0 otherwise.
std::size_t ReadUpTo(int fd, char* into, std::size_t size, int& err);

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

// Opens a file for reading as ReadFileBytes does (never a link of another user, never hanging
// on a FIFO); -1 with errno otherwise.
int OpenForReading(const std::string& path);

using ByteSource = std::function<void(ByteSink&)>;
// Called when the new file is on the disk and about to take the old one's place.
using BeforeRename = std::function<void()>;

// Replaces the file whole, so that a failure never damages the old file: writes a temporary
// file in the same folder, flushes it to disk, then renames it over the old one. Through a
// symbolic link of the user's own, the file it points to is replaced and the link kept; a link of
// another user is never followed (ForeignLink). The old file's mode and owner carry over.
FileResult ReplaceFile(const std::string& path, std::string_view bytes);
// The same with the bytes handed over piece by piece, so a large tape is never built whole.
FileResult ReplaceFile(const std::string& path, const ByteSource& source,
                       const BeforeRename& beforeRename = {});

std::string FolderOf(const std::string& path);
// The file's name in its folder.
std::string NameOf(const std::string& path);
// The path of the name in the folder (as FolderOf gives it).
std::string PathIn(const std::string& folder, const std::string& name);

// Makes a name created, renamed or removed in the folder outlive a power cut. The change itself
// is done already, so a failure here is not reported.
void SyncFolder(const std::string& folder);

// Creates the file empty when it does not exist (first start).
FileResult CreateEmptyIfMissing(const std::string& path);

// An exclusive lock on the folder for one read-merge-write; the kernel drops it if the
// process dies. A folder that cannot be locked in a few seconds is written without it.
class FolderLock {
public:
    explicit FolderLock(const std::string& path);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd;
};

// A write killed halfway leaves its temporary file "<name>.XXXXXX" beside the file, as large as
// the tape. Removes those of this user untouched for olderThan, under the folder lock, so none
// that an instance is writing goes.
void RemoveStaleTemporaries(const std::string& path,
                            std::chrono::seconds olderThan = std::chrono::minutes(1));

} // namespace calc
