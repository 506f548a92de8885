#pragma once

#include <cstdint>
#include <string>

// POSIX file-system calls over UTF-8 paths; plain return codes (errno keeps the reason).
namespace ZuPlatform {

enum class PathKind { None, File, Directory, Link, Other };

// The kind of the name itself (a symbolic link is Link) or, with follow, of what it names.
PathKind GetPathKind(const char* path, bool follow) noexcept;
// Identity of the name itself (not followed): device, inode and birth time (0 where the file
// system keeps none), so that a folder made again under a reused inode still differs.
struct PathIdentity {
    uint64_t device, inode;
    int64_t bornSeconds;
    uint32_t bornNanoseconds;
};
bool GetPathIdentity(const char* path, PathIdentity& identity) noexcept;

bool MakeDirectory(const char* path) noexcept;
// Never replaces an existing target: fails with EEXIST instead.
bool RenameNoReplace(const char* from, const char* to) noexcept;
bool RemoveFile(const char* path) noexcept;
bool RemoveDirectory(const char* path) noexcept;
// Gives the owner read, write and search rights on a real folder (never through a link),
// so that its entries can be removed.
bool MakeDirectoryWritable(const char* path) noexcept;

// Files written whole go to a temporary name beside their target, then are renamed over it.
// A new such name: path + ".~" + this process's id + "." + a counter.
std::string TemporaryBeside(const char* path);
// Removes the temporaries beside path (the form above, or path + ".<pid>.<n>.tmp") whose
// writer is no live process, as a writer killed half way leaves them; this process's own
// and live writers' are kept. Every writer calls it before it writes. The number removed.
int RemoveStaleTemporaries(const char* path) noexcept;

// Copies the bytes (and permission bits) of from into a temporary file beside to, then
// renames it over to: a failed copy leaves to as it was, and a link at to is replaced, not
// written through. stage tells what failed.
enum class CopyStage { OpenSource, CreateTarget, Read, Write, Replace };
bool CopyFileReplacing(const char* from, const char* to, CopyStage& stage) noexcept;
// A copy of the link itself (same target text), replacing a file or link at to.
bool CopyLinkReplacing(const char* from, const char* to) noexcept;
// Writes data into a temporary file beside path, then renames it over path.
bool WriteFileReplacing(const char* path, const std::string& data) noexcept;
bool ReadWholeFile(const char* path, std::string& data) noexcept;

bool GetCurrentDirectory(std::string& out) noexcept;
// The environment variable's value; null when unset.
const char* GetEnvironment(const char* name) noexcept;
// $HOME, else the password database's home of the user.
bool GetHomeDirectory(std::string& out) noexcept;

// Folder listing without "." and ".."; a link is reported as Link whatever it names.
class DirectoryReader {
public:
    DirectoryReader() noexcept = default;
    ~DirectoryReader() { Close(); }
    DirectoryReader(const DirectoryReader&) = delete;
    DirectoryReader& operator=(const DirectoryReader&) = delete;

    bool Open(const char* path) noexcept;
    // Next entry's name and kind; false at the end.
    bool Next(std::string& name, PathKind& kind) noexcept;
    void Close() noexcept;
    bool IsOpen() const noexcept { return handle_ != nullptr; }

private:
    void* handle_ = nullptr;
};

} // namespace ZuPlatform
