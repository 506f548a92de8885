#include "io/resources/ZuResourceLibrary.h"

#include "core/ZuException.h"
#include "io/ZuStdFileStream.h"
#include "io/xml/ZuAttribute.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Reads a pack's header word; fewer than 4 bytes is a truncated pack.
// Reads count bytes, taking what each read gives; a read that gives nothing is a short pack.
void ReadFully(ZuStream& source, uint8_t* buffer, int32_t count) {
    while (count > 0) {
        const int32_t got = source.Read(buffer, count);
        if (got <= 0 || got > count) ZuStream::ThrowReadError();
        buffer += got;
        count -= got;
    }
}

uint32_t ReadWord(ZuStream& source) {
    uint8_t b[4];
    ReadFully(source, b, 4);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void WriteWord(ZuStream& target, uint32_t v) {
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    target.Write(b, 4);
}

// Reads exactly length bytes, growing the buffer only by what actually arrived, so a header
// that claims more than the stream holds costs no more memory than the stream's content.
void ReadExactly(ZuStream& source, uint32_t length, std::vector<uint8_t>& out) {
    constexpr uint32_t kChunk = 1 << 16;
    out.clear();
    while (out.size() < length) {
        const uint32_t want = std::min<uint32_t>(kChunk, length - uint32_t(out.size()));
        const size_t at = out.size();
        out.resize(at + want);
        ReadFully(source, out.data() + at, int32_t(want));
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Entries

ZuResourceLibrary::Resource::Resource() = default;

ZuResourceLibrary::Resource::~Resource() {
    if (zlib_) {
        try {
            zlib_->Close();
        } catch (const ZuException&) {
            // A reader that stopped early leaves nothing to report.
        }
    }
    memory_.Reset();
}

ZuMemoryStream& ZuResourceLibrary::Resource::GetMemoryStream() {
    if (compressed_) ZuRaiseFixed(ZuException::Failure, "Attempt to attach compressed resource using memory-stream.");
    memory_.Seek(0, ZuStream::FromStart);
    return memory_;
}

ZuStream& ZuResourceLibrary::Resource::GetZLibStream() {
    memory_.Seek(0, ZuStream::FromStart);
    if (!zlib_) zlib_ = std::make_unique<ZuZLibStream>(&memory_, false, 100);
    else zlib_->Open(&memory_, false, 100);
    return *zlib_;
}

// ---------------------------------------------------------------------------------------------
// The library

ZuResourceLibrary::~ZuResourceLibrary() {
    try {
        Clear();
    } catch (...) {
        // The entry list deletes what Clear left.
    }
    ReleaseData();
}

void ZuResourceLibrary::ReleaseData() noexcept {
    if (!external_) std::free(data_);
    data_ = nullptr;
    dataLength_ = 0;
    external_ = 0;
}

void ZuResourceLibrary::Clear() {
    entries_.RemoveAll();
    while (GetAttributes().Count() > 0) RemoveAttribute(GetAttributes()[0]->name);
    SetText(ZuString());
    DeleteChildren();
    ReleaseData();
}

void ZuResourceLibrary::LoadIndex(const uint8_t* bytes, int32_t length) {
    ZuMemoryStream index;
    index.AttachBuffer(bytes, length);
    LoadAutoCompressed(index);
    index.Reset();
}

void ZuResourceLibrary::LoadFromMemory(ZuMemoryStream& source) {
    Clear();
    ReadWord(source);
    const uint32_t indexLength = ReadWord(source);
    const uint32_t dataLength = ReadWord(source);
    // The stream views memory: both areas must lie inside what it holds.
    const int64_t available = source.GetSize() - source.GetPosition();
    if (int64_t(indexLength) > available || int64_t(dataLength) > available - int64_t(indexLength))
        ZuStream::ThrowReadError();
    LoadIndex(source.GetData(), int32_t(indexLength));
    source.Seek(indexLength, ZuStream::FromCurrent);
    data_ = source.GetData();
    dataLength_ = int32_t(dataLength);
    external_ = 1;
    ReadIndex();
}

void ZuResourceLibrary::LoadFromStream(ZuStream& source) {
    Clear();
    ReadWord(source);
    const uint32_t indexLength = ReadWord(source);
    const uint32_t dataLength = ReadWord(source);
    // Memory streams count lengths in 32 signed bits.
    if (indexLength > 0x7FFFFFFFu || dataLength > 0x7FFFFFFFu) ZuStream::ThrowReadError();
    std::vector<uint8_t> bytes;
    ReadExactly(source, indexLength, bytes);
    LoadIndex(bytes.data(), int32_t(indexLength));
    bytes = std::vector<uint8_t>();
    // The data block grows with what arrives, like the index.
    external_ = 0;
    data_ = static_cast<uint8_t*>(std::malloc(1));
    if (!data_) ZuRaiseFixed(ZuException::Failure, "Out of memory.");
    constexpr uint32_t kChunk = 1 << 16;
    for (uint32_t have = 0; have < dataLength;) {
        const uint32_t want = std::min(kChunk, dataLength - have);
        auto* grown = static_cast<uint8_t*>(std::realloc(data_, have + want));
        if (!grown) ZuRaiseFixed(ZuException::Failure, "Out of memory.");
        data_ = grown;
        ReadFully(source, data_ + have, int32_t(want));
        have += want;
    }
    dataLength_ = int32_t(dataLength);
    ReadIndex();
}

void ZuResourceLibrary::LoadFromFile(const ZuString& path) {
    ZuStdFileStream file(path, 1);
    LoadFromStream(file);
    file.Close();
}

void ZuResourceLibrary::SaveToStream(ZuStream& target) const {
    ZuMemoryStream index;
    SaveCompressed(index, "utf-8");
    const int64_t indexLength = index.GetSize();
    WriteWord(target, 0);
    WriteWord(target, uint32_t(indexLength));
    WriteWord(target, uint32_t(dataLength_));
    index.Seek(0, ZuStream::FromStart);
    target.Write(index.GetData(), int32_t(indexLength));
    if (dataLength_) target.Write(data_, dataLength_);
}

void ZuResourceLibrary::ReadIndex() {
    entries_.RemoveAll();
    ZuXMLItem* resources = GetOrAddSubItem("resources");
    static const ZuString kPrefix("resource");
    for (int32_t i = 0; i < resources->GetChildCount(); ++i) {
        ZuXMLItem* item = resources->GetChild(i);
        if (ZuString::CompareNoCase(item->Name(), 0, kPrefix, 0, kPrefix.Length()) != 0) continue;
        auto entry = std::make_unique<Resource>();
        entry->id_ = item->GetRequiredAttribute("id");
        entry->compressed_ = uint8_t(item->GetAttribute("compressed", "0").ToInteger(10));
        const int64_t size = item->GetRequiredAttribute("size").ToInteger(10);
        const int64_t offset = item->GetRequiredAttribute("offset").ToInteger(10);
        // An entry must lie inside the data block, or it would show foreign memory.
        if (offset < 0 || size < 0 || offset > dataLength_ || size > dataLength_ - offset)
            ZuRaise(ZuException::StreamError, "Resource ({0}) lies outside the data block.", entry->id_);
        entry->item_ = item;
        entry->bytes_ = data_ + offset;
        entry->size_ = int32_t(size);
        entry->memory_.AttachBuffer(entry->bytes_, entry->size_);
        entries_.Append(entry.release());
    }
}

ZuResourceLibrary::Resource* ZuResourceLibrary::Find(const ZuString& id) {
    for (int32_t i = 0; i < entries_.Count(); ++i) {
        Resource* entry = entries_[i];
        if (ZuAttributes::CompareNames(entry->id_, id) == 0) {
            entry->memory_.Seek(0, ZuStream::FromStart);
            return entry;
        }
    }
    ZuRaise(ZuException::Failure, "Cannot find requested resource ({0}).", id);
}

bool ZuResourceLibrary::HasResource(const ZuString& id) const {
    for (int32_t i = 0; i < entries_.Count(); ++i)
        if (ZuAttributes::CompareNames(entries_[i]->id_, id) == 0) return true;
    return false;
}
