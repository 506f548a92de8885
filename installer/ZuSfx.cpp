#include "installer/ZuSfx.h"

#include "core/ZuException.h"

#include <cstring>
#include <unistd.h>

namespace {
const char kMagic[8] = {'Z', 'S', 'F', 'X', 'Z', 'S', 'F', 'X'};

uint64_t LoadLE64(const uint8_t* p) noexcept {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}
} // namespace

ZuSfx::ZuSfx() : ZuSfx(ProgramPath()) {}

ZuSfx::ZuSfx(const ZuString& path) { Open(path); }

ZuSfx::~ZuSfx() {
    // The window does not own the file: it goes with this object.
    parent = nullptr;
}

ZuString ZuSfx::ProgramPath() {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return ZuString();
    return ZuString::FromUTF8(buffer, static_cast<int32_t>(n));
}

void ZuSfx::Open(const ZuString& path) {
    parent = nullptr;
    path_ = path;
    file_ = std::make_unique<ZuStdFileStream>(path, ZuStdFileStream::ModeRead);
    const int64_t fileSize = file_->GetSize();
    if (fileSize < 16) return;
    file_->Seek(-16, FromEnd);
    uint8_t trailer[16];
    if (file_->Read(trailer, 8) != 8 || std::memcmp(trailer, kMagic, 8) != 0) return;
    if (file_->Read(trailer + 8, 8) != 8) ThrowReadError();
    const uint64_t n = LoadLE64(trailer + 8);
    // A size past the file would put the window before the file's start.
    if (n > static_cast<uint64_t>(fileSize - 16))
        ZuRaiseFixed(ZuException::Failure, "Invalid large resource library format.");
    const int64_t payloadStart = fileSize - 16 - static_cast<int64_t>(n);
    file_->Seek(payloadStart, FromStart);
    SetWindow(file_.get(), false, payloadStart, static_cast<int64_t>(n), true);
}

ZuStream* ZuSfx::OpenWithoutPayload() {
    auto copy = std::make_unique<ZuStdFileStream>(path_, ZuStdFileStream::ModeRead);
    if (!parent) return copy.release();
    auto image = std::make_unique<ZuSizeStream>();
    image->SetWindow(copy.release(), true, 0, start, false);
    return image.release();
}
