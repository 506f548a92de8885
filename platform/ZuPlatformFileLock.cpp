#include "platform/ZuPlatformFileLock.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace ZuPlatform {

int FileLockAcquire(const char* utf8Path, int32_t timeoutMs) noexcept {
    int fd = ::open(utf8Path, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::close(fd);
    return -1;
}

void FileLockRelease(int handle) noexcept {
    if (handle < 0) return;
    ::flock(handle, LOCK_UN);
    ::close(handle);
}

} // namespace ZuPlatform
