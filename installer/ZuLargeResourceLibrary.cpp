#include "installer/ZuLargeResourceLibrary.h"

#include "core/ZuException.h"
#include "installer/ZuBZIPStream.h"
#include "io/ZuMemoryStream.h"
#include "io/ZuZLibStream.h"

#include <cstring>
#include <vector>

namespace {
const char kInvalidFormat[] = "Invalid large resource library format.";
const char kCorrupt[] = "Resource library file is corrupt.";

[[noreturn]] void ThrowInvalidFormat() { ZuRaiseFixed(ZuException::Failure, kInvalidFormat); }
[[noreturn]] void ThrowCorrupt() { ZuRaise(ZuException::Failure, kCorrupt); }

uint64_t LoadLE(const uint8_t* p, int bytes) noexcept {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// A decimal attribute that must be a plain non-negative number.
int64_t ReadOffset(const ZuXMLItem& entry, const char* name) {
    ZuString text = entry.GetRequiredAttribute(name);
    int32_t digits = 0;
    int64_t value = text.ToInteger(10, &digits);
    if (value < 0) ThrowInvalidFormat();
    return value;
}

// Unpacks the stored index, never past the bound.
void Unpack(ZuStream& decompressor, ZuMemoryStream& text) {
    uint8_t block[16384];
    int64_t total = 0;
    for (;;) {
        int32_t got = decompressor.Read(block, sizeof block);
        if (got <= 0) break;
        total += got;
        if (total > ZuLargeResourceLibrary::kMaxIndexText) ThrowInvalidFormat();
        text.Write(block, got);
    }
}
} // namespace

ZuLargeResourceLibraryStream::~ZuLargeResourceLibraryStream() {
    // The decompressor goes before the block window it reads.
    if (ownsParent) delete parent;
    parent = nullptr;
    ownsParent = false;
}

void ZuLargeResourceLibraryStream::CheckDigest() {
    if (checked_) return;
    checked_ = true;
    if (!hashing_ || expected_.IsEmpty()) return;
    md5_.Finish();
    if (!md5_.GetDigestHex().EqualsNoCase(expected_)) ThrowCorrupt();
}

int32_t ZuLargeResourceLibraryStream::Read(void* buffer, int32_t count) {
    if (count <= 0) return 0;
    if (position >= size) {
        CheckDigest();
        return 0;
    }
    int32_t got = ZuSizeStream::Read(buffer, count);
    if (got <= 0) ThrowCorrupt(); // the data ended before the entry's size
    if (hashing_) {
        md5_.Write(buffer, got);
        hashed_ += got;
    }
    if (position >= size) CheckDigest();
    return got;
}

void ZuLargeResourceLibraryStream::Seek(int64_t offset, int32_t origin) {
    ZuSizeStream::Seek(offset, origin);
    if (position != hashed_) hashing_ = false;
}

ZuLargeResourceLibrary::~ZuLargeResourceLibrary() = default;

void ZuLargeResourceLibrary::Load(ZuStream& source) {
    source_ = &source;
    const int64_t length = source.GetSize();
    if (length < 28) ZuStream::ThrowReadError();
    source.Seek(length - 28, ZuStream::FromStart);
    uint8_t digest[16] = {};
    source.Read(digest, 16); // a short digest fails the comparison below
    uint8_t tail[12];
    if (source.Read(tail, 8) != 8 || source.Read(tail + 8, 4) != 4) ZuStream::ThrowReadError();
    const uint64_t indexLength = LoadLE(tail, 8);
    const uint32_t flags = static_cast<uint32_t>(LoadLE(tail + 8, 4));
    if (indexLength > static_cast<uint64_t>(kMaxIndexLength)) ThrowInvalidFormat();
    if (static_cast<int64_t>(indexLength) > length - 28) ThrowInvalidFormat();
    entriesCompressed_ = (flags & EntriesCompressed) != 0;
    bzip2_ = (flags & Bzip2) != 0;
    dataEnd_ = length - 28 - static_cast<int64_t>(indexLength);

    source.Seek(dataEnd_, ZuStream::FromStart);
    std::vector<uint8_t> stored(static_cast<size_t>(indexLength));
    if (indexLength && source.Read(stored.data(), static_cast<int32_t>(indexLength)) != static_cast<int32_t>(indexLength))
        ZuStream::ThrowReadError();

    ZuMemoryStream text;
    if (flags & IndexCompressed) {
        ZuMemoryStream packed;
        packed.AttachBuffer(stored.data(), static_cast<int32_t>(stored.size()));
        if (bzip2_) {
            ZuBZIPStream unpacker(&packed, false, 100);
            Unpack(unpacker, text);
        } else {
            ZuZLibStream unpacker(&packed, false, 100);
            Unpack(unpacker, text);
        }
    } else if (!stored.empty()) {
        text.Write(stored.data(), static_cast<int32_t>(stored.size()));
    }
    text.Seek(0, ZuStream::FromStart);

    uint8_t actual[16];
    {
        ZuMD5Stream md5;
        if (text.GetSize()) md5.Write(text.GetSharedBuffer().Data(), static_cast<int32_t>(text.GetSize()));
        md5.Finish();
        ZuMemoryStream out;
        md5.WriteDigest(out);
        std::memcpy(actual, out.GetSharedBuffer().Data(), 16);
    }
    if (std::memcmp(actual, digest, 16) != 0) ThrowCorrupt();

    if (!LoadFromStream(text)) ZuRaise(ZuException::Failure, "The XML does not contain any elements.");
}

ZuLargeResourceLibraryStream* ZuLargeResourceLibrary::OpenEntry(ZuXMLItem* entry, bool separateHandle) {
    if (!source_) ZuRaise(ZuException::StreamNotOpen, "File stream is not initialized.");
    const int64_t start = ReadOffset(*entry, "filestart");
    const int64_t size = ReadOffset(*entry, "filesize");
    if (start > dataEnd_) ThrowInvalidFormat();
    if (!entriesCompressed_ && size > dataEnd_ - start) ThrowInvalidFormat();

    auto stream = std::make_unique<ZuLargeResourceLibraryStream>();
    ZuStream* from = source_;
    if (separateHandle) {
        if (!fileStream_ || source_ != fileStream_.get())
            ZuRaiseFixed(ZuException::Failure, "Cannot duplicate nonfile stream.");
        stream->separateFile = std::make_unique<ZuStdFileStream>(fileStream_->GetName(), ZuStdFileStream::ModeRead);
        from = stream->separateFile.get();
    }
    from->Seek(start, ZuStream::FromStart);
    if (entriesCompressed_) {
        // The decompressor reads the data block from the entry's start on, never the index.
        stream->block_ = std::make_unique<ZuSizeStream>();
        stream->block_->SetWindow(from, false, start, dataEnd_ - start, false);
        ZuStream* decompressor = bzip2_ ? static_cast<ZuStream*>(new ZuBZIPStream(stream->block_.get(), false, 100))
                                        : static_cast<ZuStream*>(new ZuZLibStream(stream->block_.get(), false, 100));
        stream->SetWindow(decompressor, true, 0, size, true);
    } else {
        stream->SetWindow(from, false, start, size, true);
    }
    stream->expected_ = entry->GetAttributeOrEmpty("md5");
    stream->hashing_ = !stream->expected_.IsEmpty();
    return stream.release();
}
