#pragma once

#include "io/ZuStream.h"

#include <cstdio>

// A stream over a C run-time file. Mode bits: 1 read, 2 write, 4 create.
class ZuStdFileStream : public ZuStream {
public:
    enum Mode : int32_t { ModeRead = 1, ModeWrite = 2, ModeCreate = 4 };

    ZuStdFileStream(const ZuString& path, int32_t mode);
    ~ZuStdFileStream() override;
    ZuStdFileStream(const ZuStdFileStream&) = delete;
    ZuStdFileStream& operator=(const ZuStdFileStream&) = delete;

    // Closes, then opens path (an empty path reopens the stored name).
    void Open(const ZuString& path, int32_t mode);
    // Opens an existing file for reading and writing at its end, else creates it.
    void OpenForAppend(const ZuString& path);
    const ZuString& GetName() const noexcept { return name_; }
    int64_t GetSizeAtOpen() const noexcept { return sizeAtOpen_; }

    void Write(const void* data, int32_t count) override;
    int32_t Read(void* buffer, int32_t count) override;
    void Seek(int64_t offset, int32_t origin) override;
    int64_t GetPosition() override;
    void Flush() override;
    bool IsEnd() override;
    void Truncate() override;
    int64_t GetSize() override;
    bool IsOpen() override;
    virtual void Close();
    // Closes a written file once its bytes are on the disk; raises "Error writing to file
    // \"{0}\". Probably disk full." when any of that failed (the buffer's last write included).
    void Commit();

protected:
    // For the console stream: no file, no name.
    ZuStdFileStream() noexcept = default;
    void CheckOpen() const;

    ZuString name_;
    std::FILE* read_ = nullptr;
    std::FILE* write_ = nullptr;
    int64_t sizeAtOpen_ = 0;

private:
    // A C file read and written through one handle needs a seek between the two directions.
    enum LastOperation : uint8_t { None, Reading, Writing };
    void Switch(LastOperation next) noexcept;
    LastOperation last_ = None;
};
