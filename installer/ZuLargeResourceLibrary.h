#pragma once

#include "installer/ZuSizeStream.h"
#include "io/ZuMD5Stream.h"
#include "io/ZuStdFileStream.h"
#include "io/xml/ZuXMLItem.h"

#include <cstdint>
#include <memory>

// One open entry of a large resource library: a window of "filesize" bytes over the source
// (raw entries) or over a decompressor reading the entry's block. Read in order to its end,
// it checks the content: an entry that ends short of its size, or whose bytes differ from
// the element's "md5", raises "Resource library file is corrupt.".
class ZuLargeResourceLibraryStream : public ZuSizeStream {
public:
    ZuLargeResourceLibraryStream() = default;
    ~ZuLargeResourceLibraryStream() override;

    int32_t Read(void* buffer, int32_t count) override;
    // A seek away from the bytes read so far gives up the digest check (not the size check).
    void Seek(int64_t offset, int32_t origin) override;

private:
    friend class ZuLargeResourceLibrary;
    void CheckDigest();

    std::unique_ptr<ZuStdFileStream> separateFile;
    // The compressed block's window, read by the decompressor that is the parent.
    std::unique_ptr<ZuSizeStream> block_;
    ZuMD5Stream md5_;
    ZuString expected_;
    int64_t hashed_ = 0;
    bool hashing_ = true;
    bool checked_ = false;
};

// A large resource library: the entries' data, the index (the setup definition, XML in UTF-8,
// compressed when flag 2 is set), then a 28-byte tail {MD5 of the index text, its stored
// length I (at most 0x200000), flags: 1 entries compressed, 2 index compressed, 4 bzip2 else
// zlib}. The item is the root of the loaded index.
class ZuLargeResourceLibrary : public ZuXMLItem {
public:
    static constexpr int64_t kMaxIndexLength = 0x200000;
    // What a compressed index may unpack to.
    static constexpr int64_t kMaxIndexText = 64 * kMaxIndexLength;
    enum Flags : uint32_t { EntriesCompressed = 1, IndexCompressed = 2, Bzip2 = 4 };

    ZuLargeResourceLibrary() = default;
    ~ZuLargeResourceLibrary();
    ZuLargeResourceLibrary(const ZuLargeResourceLibrary&) = delete;
    ZuLargeResourceLibrary& operator=(const ZuLargeResourceLibrary&) = delete;

    // Reads the tail and the index from a seekable source, which is kept (not owned) for
    // the entries. Throws on any failure; see the messages in the source.
    void Load(ZuStream& source);
    // A new stream owned by the caller at the entry's first byte, its size "filesize". A
    // separate handle works only over the library's own file ("Cannot duplicate nonfile
    // stream."). Offsets and sizes outside the data block raise "Invalid large resource
    // library format.".
    ZuLargeResourceLibraryStream* OpenEntry(ZuXMLItem* entry, bool separateHandle = false);

    ZuStream* GetSource() const noexcept { return source_; }
    bool AreEntriesCompressed() const noexcept { return entriesCompressed_; }
    bool IsBzip2() const noexcept { return bzip2_; }
    // The length of the data block in front of the index.
    int64_t GetDataLength() const noexcept { return dataEnd_; }

private:
    std::unique_ptr<ZuStdFileStream> fileStream_;
    ZuStream* source_ = nullptr;
    bool entriesCompressed_ = false;
    bool bzip2_ = false;
    int64_t dataEnd_ = 0;
};
