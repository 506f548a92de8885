#pragma once

#include "core/ZuList.h"
#include "core/ZuString.h"
#include "io/ZuMemoryStream.h"
#include "io/ZuZLibStream.h"
#include "io/xml/ZuXMLItem.h"

#include <cstdint>
#include <memory>

// One resource pack in memory: the item itself is the root of the pack's XML index, beside it
// the data block and one entry per "resource..." element of the index.
//
// A pack: reserved (4 bytes), index length L, data length D (little-endian, unsigned), then
// L bytes of index (UTF-8 XML, plain or zlib-compressed), then D bytes of data.
class ZuResourceLibrary : public ZuXMLItem {
public:
    class Resource {
    public:
        Resource();
        ~Resource();
        Resource(const Resource&) = delete;
        Resource& operator=(const Resource&) = delete;

        const ZuString& GetId() const noexcept { return id_; }
        bool IsCompressed() const noexcept { return compressed_ != 0; }
        int32_t GetSize() const noexcept { return size_; }
        const uint8_t* GetBytes() const noexcept { return bytes_; }
        ZuXMLItem* GetIndexItem() const noexcept { return item_; }
        // The view of the entry's bytes, rewound; a compressed entry raises
        // "Attempt to attach compressed resource using memory-stream.".
        ZuMemoryStream& GetMemoryStream();
        // The view without the compressed check (rewound by Find).
        ZuMemoryStream& GetRawStream() noexcept { return memory_; }
        // An inflating reader over the rewound view (compressed entries).
        ZuStream& GetZLibStream();

    private:
        friend class ZuResourceLibrary;
        ZuString id_;
        ZuMemoryStream memory_;
        std::unique_ptr<ZuZLibStream> zlib_;
        uint8_t compressed_ = 0;
        ZuXMLItem* item_ = nullptr;
        const uint8_t* bytes_ = nullptr;
        int32_t size_ = 0;
    };

    ZuResourceLibrary() noexcept = default;
    ~ZuResourceLibrary();
    ZuResourceLibrary(const ZuResourceLibrary&) = delete;
    ZuResourceLibrary& operator=(const ZuResourceLibrary&) = delete;

    // Entries, index content and data block go; the item's name stays.
    void Clear();
    // Views the pack at the source's position without copying; the caller keeps the memory
    // alive as long as the library uses it.
    void LoadFromMemory(ZuMemoryStream& source);
    // Copies the pack from any stream.
    void LoadFromStream(ZuStream& source);
    void LoadFromFile(const ZuString& path);
    // Writes the pack with its index compressed; the index is written as it stands.
    void SaveToStream(ZuStream& target) const;

    // Builds the entries from the index over the data block in place.
    void ReadIndex();
    // First entry of that identifier (case and accents ignored), its view rewound; raises
    // "Cannot find requested resource ({0})." when there is none.
    Resource* Find(const ZuString& id);
    bool HasResource(const ZuString& id) const;

    int32_t GetResourceCount() const noexcept { return entries_.Count(); }
    Resource* GetResource(int32_t index) const noexcept { return entries_[index]; }
    const uint8_t* GetData() const noexcept { return data_; }
    int32_t GetDataLength() const noexcept { return dataLength_; }
    // No pack loaded: the index has no children and no attributes.
    bool IsIndexEmpty() const noexcept { return GetChildCount() == 0 && GetAttributes().Count() == 0; }

private:
    void ReleaseData() noexcept;
    void LoadIndex(const uint8_t* bytes, int32_t length);

    ZuOwnedList<Resource, 2> entries_;
    uint8_t* data_ = nullptr;
    int32_t dataLength_ = 0;
    uint8_t external_ = 0;
};
