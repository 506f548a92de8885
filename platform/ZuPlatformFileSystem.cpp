#include "platform/ZuPlatformFileSystem.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace ZuPlatform {

namespace {

PathKind KindOf(mode_t mode) noexcept {
    if (S_ISDIR(mode)) return PathKind::Directory;
    if (S_ISREG(mode)) return PathKind::File;
    if (S_ISLNK(mode)) return PathKind::Link;
    return PathKind::Other;
}

// Digits only, at least one; the value (saturated) in value.
bool ParseDigits(const std::string& text, size_t from, size_t to, long long& value) noexcept {
    if (from >= to) return false;
    value = 0;
    for (size_t i = from; i < to; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        if (value < 1000000000000LL) value = value * 10 + (text[i] - '0');
    }
    return true;
}

// The writer's process id of a temporary name of target: target + ".~<pid>.<n>", or
// target + ".<pid>.<n>.tmp" (the form older writers used); 0 for any other name.
long long TemporaryOwner(const std::string& name, const std::string& target) noexcept {
    if (name.size() <= target.size() + 1 || name.compare(0, target.size(), target) != 0 || name[target.size()] != '.')
        return 0;
    size_t at = target.size() + 1, end = name.size();
    if (name[at] == '~') {
        ++at;
    } else {
        if (end - at < 4 || name.compare(end - 4, 4, ".tmp") != 0) return 0;
        end -= 4;
    }
    const size_t dot = name.find('.', at);
    long long pid = 0, n = 0;
    if (dot == std::string::npos || dot >= end || !ParseDigits(name, at, dot, pid) || !ParseDigits(name, dot + 1, end, n))
        return 0;
    return pid;
}

bool ProcessIsAlive(long long pid) noexcept {
    if (pid <= 0 || pid > 0x7FFFFFFF) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

} // namespace

std::string TemporaryBeside(const char* path) {
    static int counter = 0;
    return std::string(path) + ".~" + std::to_string(::getpid()) + "." +
           std::to_string(__atomic_add_fetch(&counter, 1, __ATOMIC_RELAXED));
}

int RemoveStaleTemporaries(const char* path) noexcept {
    int removed = 0;
    const int saved = errno;
    try {
        const std::string whole(path);
        const size_t slash = whole.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : whole.substr(0, slash);
        const std::string target = slash == std::string::npos ? whole : whole.substr(slash + 1);
        if (target.empty()) return 0;
        DirectoryReader reader;
        if (!reader.Open(folder.c_str())) {
            errno = saved;
            return 0;
        }
        std::string name;
        PathKind kind;
        const long long self = ::getpid();
        while (reader.Next(name, kind)) {
            // Files and the links a link copy makes; never a folder.
            if (kind != PathKind::File && kind != PathKind::Link) continue;
            const long long owner = TemporaryOwner(name, target);
            if (owner == 0 || owner == self || ProcessIsAlive(owner)) continue;
            const std::string stale = folder == "/" ? "/" + name : folder + "/" + name;
            if (::unlink(stale.c_str()) == 0) ++removed;
        }
    } catch (...) {
    }
    // Best effort: the write that follows reports its own errors.
    errno = saved;
    return removed;
}

namespace {

bool WriteAll(int fd, const char* data, size_t size) noexcept {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Closes fd and fails with error in errno; the close's own error is dropped.
bool FailClosing(int fd, int error) noexcept {
    ::close(fd);
    errno = error;
    return false;
}

// Removes the temporary file while keeping the reason of the failure in errno.
bool Abandon(int fd, const std::string& temp) noexcept {
    int saved = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    errno = saved;
    return false;
}

} // namespace

PathKind GetPathKind(const char* path, bool follow) noexcept {
    struct stat st;
    if (!path || !*path) return PathKind::None;
    int r = follow ? ::stat(path, &st) : ::lstat(path, &st);
    return r == 0 ? KindOf(st.st_mode) : PathKind::None;
}

bool GetPathIdentity(const char* path, PathIdentity& identity) noexcept {
    struct statx st;
    if (!path || ::statx(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &st) != 0) return false;
    identity.device = (static_cast<uint64_t>(st.stx_dev_major) << 32) | st.stx_dev_minor;
    identity.inode = st.stx_ino;
    bool born = (st.stx_mask & STATX_BTIME) != 0;
    identity.bornSeconds = born ? st.stx_btime.tv_sec : 0;
    identity.bornNanoseconds = born ? st.stx_btime.tv_nsec : 0;
    return true;
}

bool MakeDirectory(const char* path) noexcept { return ::mkdir(path, 0777) == 0; }

bool RenameNoReplace(const char* from, const char* to) noexcept {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without the no-replace flag: look first.
    struct stat st;
    if (::lstat(to, &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from, to) == 0;
}

bool RemoveFile(const char* path) noexcept { return ::unlink(path) == 0; }

bool RemoveDirectory(const char* path) noexcept { return ::rmdir(path) == 0; }

bool MakeDirectoryWritable(const char* path) noexcept {
    struct stat st;
    if (::lstat(path, &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    if ((st.st_mode & S_IRWXU) == S_IRWXU) return true;
    return ::chmod(path, (st.st_mode & 07777) | S_IRWXU) == 0;
}

bool CopyFileReplacing(const char* from, const char* to, CopyStage& stage) noexcept {
    stage = CopyStage::OpenSource;
    int in = ::open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat st;
    if (::fstat(in, &st) != 0) return FailClosing(in, errno);
    if (S_ISDIR(st.st_mode)) return FailClosing(in, EISDIR);
    stage = CopyStage::CreateTarget;
    RemoveStaleTemporaries(to);
    std::string temp;
    try {
        temp = TemporaryBeside(to);
    } catch (...) {
        return FailClosing(in, ENOMEM);
    }
    int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) return FailClosing(in, errno);
    char buffer[65536];
    for (;;) {
        stage = CopyStage::Read;
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            FailClosing(in, errno);
            return Abandon(out, temp);
        }
        if (n == 0) break;
        stage = CopyStage::Write;
        if (!WriteAll(out, buffer, static_cast<size_t>(n))) {
            FailClosing(in, errno);
            return Abandon(out, temp);
        }
    }
    ::close(in);
    stage = CopyStage::Write;
    if (::fchmod(out, st.st_mode & 0777) != 0) return Abandon(out, temp);
    if (::close(out) != 0) return Abandon(-1, temp);
    stage = CopyStage::Replace;
    if (::rename(temp.c_str(), to) != 0) return Abandon(-1, temp);
    return true;
}

bool CopyLinkReplacing(const char* from, const char* to) noexcept {
    std::vector<char> target;
    try {
        target.resize(256);
        for (;;) {
            ssize_t n = ::readlink(from, target.data(), target.size());
            if (n < 0) return false;
            if (static_cast<size_t>(n) < target.size()) {
                target[static_cast<size_t>(n)] = 0;
                break;
            }
            target.resize(target.size() * 2);
        }
        RemoveStaleTemporaries(to);
        std::string temp = TemporaryBeside(to);
        if (::symlink(target.data(), temp.c_str()) != 0) return false;
        if (::rename(temp.c_str(), to) != 0) return Abandon(-1, temp);
        return true;
    } catch (...) {
        errno = ENOMEM;
        return false;
    }
}

bool WriteFileReplacing(const char* path, const std::string& data) noexcept {
    RemoveStaleTemporaries(path);
    std::string temp;
    try {
        temp = TemporaryBeside(path);
    } catch (...) {
        errno = ENOMEM;
        return false;
    }
    int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) return false;
    if (!WriteAll(out, data.data(), data.size())) return Abandon(out, temp);
    if (::close(out) != 0) return Abandon(-1, temp);
    if (::rename(temp.c_str(), path) != 0) return Abandon(-1, temp);
    return true;
}

bool ReadWholeFile(const char* path, std::string& data) noexcept {
    int in = ::open(path, O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    try {
        data.clear();
        char buffer[4096];
        for (;;) {
            ssize_t n = ::read(in, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR) continue;
                return FailClosing(in, errno);
            }
            if (n == 0) break;
            data.append(buffer, static_cast<size_t>(n));
        }
    } catch (...) {
        return FailClosing(in, ENOMEM);
    }
    ::close(in);
    return true;
}

bool GetCurrentDirectory(std::string& out) noexcept {
    try {
        std::vector<char> buffer(512);
        for (;;) {
            if (::getcwd(buffer.data(), buffer.size())) {
                out.assign(buffer.data());
                return true;
            }
            if (errno != ERANGE) return false;
            buffer.resize(buffer.size() * 2);
        }
    } catch (...) {
        errno = ENOMEM;
        return false;
    }
}

const char* GetEnvironment(const char* name) noexcept { return std::getenv(name); }

bool GetHomeDirectory(std::string& out) noexcept {
    try {
        const char* home = std::getenv("HOME");
        if (home && home[0] == '/') {
            out.assign(home);
            return true;
        }
        struct passwd pw;
        struct passwd* found = nullptr;
        std::vector<char> buffer(4096);
        int r;
        while ((r = ::getpwuid_r(::getuid(), &pw, buffer.data(), buffer.size(), &found)) == ERANGE)
            buffer.resize(buffer.size() * 2);
        if (r != 0 || !found || !pw.pw_dir || pw.pw_dir[0] != '/') {
            errno = r != 0 ? r : ENOENT;
            return false;
        }
        out.assign(pw.pw_dir);
        return true;
    } catch (...) {
        errno = ENOMEM;
        return false;
    }
}

bool DirectoryReader::Open(const char* path) noexcept {
    Close();
    DIR* dir = ::opendir(path);
    if (!dir) return false;
    handle_ = dir;
    return true;
}

bool DirectoryReader::Next(std::string& name, PathKind& kind) noexcept {
    if (!handle_) return false;
    for (;;) {
        errno = 0;
        struct dirent* e = ::readdir(static_cast<DIR*>(handle_));
        if (!e) {
            Close();
            return false;
        }
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        try {
            name.assign(e->d_name);
        } catch (...) {
            Close();
            errno = ENOMEM;
            return false;
        }
        switch (e->d_type) {
        case DT_DIR: kind = PathKind::Directory; break;
        case DT_REG: kind = PathKind::File; break;
        case DT_LNK: kind = PathKind::Link; break;
        case DT_UNKNOWN: {
            // Some file systems leave the type open: ask for the name itself.
            struct stat st;
            kind = ::fstatat(::dirfd(static_cast<DIR*>(handle_)), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0
                       ? KindOf(st.st_mode)
                       : PathKind::Other;
            break;
        }
        default: kind = PathKind::Other; break;
        }
        return true;
    }
}

void DirectoryReader::Close() noexcept {
    if (handle_) {
        ::closedir(static_cast<DIR*>(handle_));
        handle_ = nullptr;
    }
}

} // namespace ZuPlatform
