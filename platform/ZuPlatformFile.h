#pragma once

#include <cstdint>
#include <cstdio>

// C run-time files with 64-bit positions; plain return codes, no exceptions.
namespace ZuPlatform {

// Opens a UTF-8 path with a C mode string ("rb", "r+b", "w+b"); null on failure.
std::FILE* FileOpen(const char* utf8Path, const char* mode) noexcept;
void FileClose(std::FILE* file) noexcept;
// origin 0 start, 1 current, 2 end; true on success.
bool FileSeek(std::FILE* file, int64_t offset, int origin) noexcept;
// -1 on failure.
int64_t FileTell(std::FILE* file) noexcept;
// Writes the buffered bytes, then sets the file's length; true on success.
bool FileTruncate(std::FILE* file, int64_t length) noexcept;
bool FileFlush(std::FILE* file) noexcept;
// Writes the buffered bytes, has the system put them on the disk, and closes the file (also
// when a step failed); true when every step succeeded.
bool FileCommit(std::FILE* file) noexcept;

} // namespace ZuPlatform
