#include "platform/ZuPlatformFile.h"

#include <sys/types.h>
#include <unistd.h>

namespace ZuPlatform {

std::FILE* FileOpen(const char* utf8Path, const char* mode) noexcept {
    if (!utf8Path || !*utf8Path || !mode || !*mode) return nullptr;
    return std::fopen(utf8Path, mode);
}

void FileClose(std::FILE* file) noexcept {
    if (file) std::fclose(file);
}

bool FileSeek(std::FILE* file, int64_t offset, int origin) noexcept {
    int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
    if (!file || whence < 0) return false;
    return ::fseeko(file, static_cast<off_t>(offset), whence) == 0;
}

int64_t FileTell(std::FILE* file) noexcept {
    if (!file) return -1;
    return static_cast<int64_t>(::ftello(file));
}

bool FileTruncate(std::FILE* file, int64_t length) noexcept {
    if (!file || length < 0) return false;
    if (std::fflush(file) != 0) return false;
    return ::ftruncate(::fileno(file), static_cast<off_t>(length)) == 0;
}

bool FileFlush(std::FILE* file) noexcept {
    return file && std::fflush(file) == 0;
}

bool FileCommit(std::FILE* file) noexcept {
    if (!file) return false;
    bool ok = std::fflush(file) == 0;
    ok = ::fsync(::fileno(file)) == 0 && ok;
    return std::fclose(file) == 0 && ok;
}

} // namespace ZuPlatform
