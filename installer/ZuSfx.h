#pragma once

#include "installer/ZuSizeStream.h"
#include "io/ZuStdFileStream.h"

#include <memory>

// The payload appended to a program file: the program image (P bytes), the payload (N bytes),
// the 8 bytes "ZSFXZSFX" and N as a little-endian 64-bit number. Open when a payload was
// found: a seekable window of N bytes over the program file.
class ZuSfx : public ZuSizeStream {
public:
    // The running program's file.
    ZuSfx();
    explicit ZuSfx(const ZuString& path);
    ~ZuSfx() override;

    // A file without the magic in its last 16 bytes has no payload (the file stays open). A
    // size past the file raises "Invalid large resource library format.".
    void Open(const ZuString& path);
    // A second read handle on the file, owned by the caller: the program image alone (not
    // seekable) when a payload was found, else the whole file.
    ZuStream* OpenWithoutPayload();
    const ZuString& GetPath() const noexcept { return path_; }

    // The running program's file ("/proc/self/exe" resolved); empty when unknown.
    static ZuString ProgramPath();

private:
    ZuString path_;
    std::unique_ptr<ZuStdFileStream> file_;
};
