/*
 * Reads and writes a file through C stdio and the ZuPlatform file calls. Open stores one FILE in
 * both read_ and write_, so reading and writing share a single position. last_ remembers the
 * direction last used, which lets Switch put a seek between a read and a write. With both handles
 * null the stream is closed, and CheckOpen turns most calls into an exception.
 */
#include "io/ZuStdFileStream.h"

#include "core/ZuException.h"
#include "core/ZuSharedBuffer.h"
#include "platform/ZuPlatformFile.h"

ZuStdFileStream::ZuStdFileStream(const ZuString& path, int32_t mode) { Open(path, mode); }

ZuStdFileStream::~ZuStdFileStream() { ZuStdFileStream::Close(); }

void ZuStdFileStream::Close() {
    if (read_) ZuPlatform::FileClose(read_);
    // Both members may hold the same FILE, which must be closed only once.
    if (write_ && write_ != read_) ZuPlatform::FileClose(write_);
    read_ = write_ = nullptr;
    last_ = None;
}

void ZuStdFileStream::Commit() {
    CheckOpen();
    std::FILE* file = write_;
    if (read_ && read_ != write_) ZuPlatform::FileClose(read_);
    // Cleared before FileCommit, so the stream counts as closed even if the commit fails and
    // raises.
    read_ = write_ = nullptr;
    last_ = None;
    if (file && !ZuPlatform::FileCommit(file))
        ZuRaise(ZuException::StreamError, "Error writing to file \"{0}\". Probably disk full.", name_);
}

void ZuStdFileStream::Open(const ZuString& path, int32_t mode) {
    Close();
    // An empty path opens the previous name again.
    if (!path.IsEmpty()) name_ = path;
    const char* modeText = "";
    // "w+b" creates the file or empties an existing one; "r+b" keeps the contents but needs the
    // file to exist.
    if (mode & ModeWrite) modeText = (mode & ModeCreate) ? "w+b" : "r+b";
    else if (mode & ModeRead) modeText = "rb";
    std::FILE* file = nullptr;
    if (!name_.IsEmpty()) {
        // Kept in a local so the pointer stays valid during FileOpen.
        ZuSharedBuffer utf8 = name_.ToUTF8(true);
        file = ZuPlatform::FileOpen(reinterpret_cast<const char*>(utf8.Data()), modeText);
    }
    if (!file) {
        if (mode & ModeCreate)
            ZuRaise(ZuException::OpenError,
                    "File \"{0}\" could not be created. Make sure there is no write-protected file already existing.",
                    name_);
        ZuRaise(ZuException::OpenError, "File \"{0}\" could not be open. Make sure it exists.", name_);
    }
    read_ = write_ = file;
    // GetSize calls CheckOpen, so the handles must be set first.
    sizeAtOpen_ = GetSize();
}

void ZuStdFileStream::OpenForAppend(const ZuString& path) {
    try {
        // Tried without ModeCreate first, as creating would empty an existing file.
        Open(path, ModeWrite);
    } catch (const ZuException&) {
        Open(path, ModeWrite | ModeCreate);
    }
    Seek(0, FromEnd);
}

void ZuStdFileStream::CheckOpen() const {
    if (!read_ && !write_) ZuRaise(ZuException::StreamNotOpen, "File stream is not initialized.");
}

void ZuStdFileStream::Switch(LastOperation next) noexcept {
    // C requires a positioning call between writing and reading on one FILE; seeking by 0 from the
    // current position meets that without moving. After None no seek is needed.
    if (read_ == write_ && last_ != None && last_ != next && read_) ZuPlatform::FileSeek(read_, 0, 1);
    last_ = next;
}

void ZuStdFileStream::Write(const void* data, int32_t count) {
    CheckOpen();
    if (!write_) ZuRaise(ZuException::StreamError, "Error writing to file \"{0}\". Probably disk full.", name_);
    Switch(Writing);
    const auto* p = static_cast<const uint8_t*>(data);
    while (count > 0) {
        // fwrite may take only part of the data; the loop goes on with the rest and raises only
        // when nothing was written.
        size_t written = std::fwrite(p, 1, static_cast<size_t>(count), write_);
        if (written == 0)
            ZuRaise(ZuException::StreamError, "Error writing to file \"{0}\". Probably disk full.", name_);
        p += written;
        count -= static_cast<int32_t>(written);
    }
}

int32_t ZuStdFileStream::Read(void* buffer, int32_t count) {
    CheckOpen();
    if (count <= 0 || !read_) return 0;
    Switch(Reading);
    size_t got = std::fread(buffer, 1, static_cast<size_t>(count), read_);
    // A short count at the end of the file is a normal result. For a real error the flag is
    // cleared before raising, so it does not linger into the next read.
    if (got < static_cast<size_t>(count) && std::ferror(read_) && !std::feof(read_)) {
        std::clearerr(read_);
        ZuRaise(ZuException::StreamError, "Error reading from file \"{0}\".", name_);
    }
    return static_cast<int32_t>(got);
}

void ZuStdFileStream::Seek(int64_t offset, int32_t origin) {
    CheckOpen();
    std::FILE* file = read_ ? read_ : write_;
    if (!ZuPlatform::FileSeek(file, offset, origin)) ZuRaise(ZuException::StreamError, "Could not perform file seek.");
    // The seek itself permits either direction next.
    last_ = None;
}

int64_t ZuStdFileStream::GetPosition() {
    CheckOpen();
    return ZuPlatform::FileTell(read_ ? read_ : write_);
}

void ZuStdFileStream::Flush() {
    CheckOpen();
    if (write_) ZuPlatform::FileFlush(write_);
}

bool ZuStdFileStream::IsEnd() {
    CheckOpen();
    return GetPosition() >= sizeAtOpen_;
}

void ZuStdFileStream::Truncate() {
    CheckOpen();
    if (!write_) return;
    // The file is cut at the current position; a negative value means the position is unknown, and
    // the file is left alone.
    int64_t position = ZuPlatform::FileTell(write_);
    if (position >= 0) ZuPlatform::FileTruncate(write_, position);
}

int64_t ZuStdFileStream::GetSize() {
    CheckOpen();
    std::FILE* file = read_ ? read_ : write_;
    // Measures by seeking to the end and then returns to the old position, so callers see no
    // movement.
    int64_t here = ZuPlatform::FileTell(file);
    ZuPlatform::FileSeek(file, 0, 2);
    int64_t size = ZuPlatform::FileTell(file);
    ZuPlatform::FileSeek(file, here, 0);
    last_ = None;
    return size;
}

bool ZuStdFileStream::IsOpen() { return read_ || write_; }
