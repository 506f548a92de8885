#pragma once

#include "core/ZuList.h"
#include "core/ZuSharedBuffer.h"
#include "core/ZuString.h"

#include <atomic>
#include <cstdint>
#include <shared_mutex>

class ZuStream;

namespace ZuEncoding {

// The read side of a text reader: a block refilled from the stream.
struct ByteSource {
    ZuStream* stream = nullptr;
    uint8_t* block = nullptr;
    int32_t blockSize = 0;
    uint8_t flags = 0; // bit 0: the block is borrowed, not freed
    int32_t count = 0;
    int32_t position = 0;

    // The next byte; raises "No more data in source stream." (code 256) at the end.
    uint8_t NextByte() {
        if (position >= count) Refill();
        return block[position++];
    }
    void Refill();
};

// The write side of a text writer: a block written to the target whenever it is full.
struct ByteSink {
    ZuStream* target = nullptr;
    uint8_t* block = nullptr;
    int32_t capacity = 0;
    uint8_t flags = 0; // bit 0: the block is borrowed, not freed
    int32_t length = 0;

    void Put(uint8_t byte) {
        if (length >= capacity) Drain();
        block[length++] = byte;
    }
    // Writes the waiting bytes with one Write.
    void Drain();
};

// A text codec: process-wide, never deleted by callers.
class Codec {
public:
    Codec() = default;
    Codec(const Codec&) = delete;
    Codec& operator=(const Codec&) = delete;
    virtual ~Codec();

    virtual ZuString GetName() const = 0;
    virtual ZuString Decode(const ZuSharedBuffer& bytes) const = 0;
    virtual ZuSharedBuffer Encode(const ZuString& text, bool addTerminator) const = 0;
    virtual void ReadHeader(ZuStream& stream) const;
    virtual void WriteHeader(ZuStream& stream) const;
    // The next line (line feed or zero ends it, carriage returns dropped); false at the end.
    virtual bool DecodeLine(ByteSource& source, ZuString& line) const = 0;
    virtual void EncodeText(ByteSink& sink, const ZuString& text) const = 0;
    // The text and one line feed.
    virtual void EncodeLine(ByteSink& sink, const ZuString& text) const;
};

class ASCIICodec : public Codec {
public:
    ZuString GetName() const override { return "ascii"; }
    ZuString Decode(const ZuSharedBuffer& bytes) const override;
    ZuSharedBuffer Encode(const ZuString& text, bool addTerminator) const override;
    bool DecodeLine(ByteSource& source, ZuString& line) const override;
    void EncodeText(ByteSink& sink, const ZuString& text) const override;
};

// Lenient UTF-8: a broken sequence gives U+0001, stray bytes and the byte-order mark vanish.
class UTF8Codec : public Codec {
public:
    ZuString GetName() const override { return "utf8"; }
    ZuString Decode(const ZuSharedBuffer& bytes) const override;
    ZuSharedBuffer Encode(const ZuString& text, bool addTerminator) const override;
    bool DecodeLine(ByteSource& source, ZuString& line) const override;
    void EncodeText(ByteSink& sink, const ZuString& text) const override;

    // The same decoding over a plain byte range.
    static ZuString DecodeBytes(const uint8_t* bytes, int32_t count);
};

// UTF-16 little-endian; streams carry the mark 0xFF 0xFE.
class UTF16Codec : public Codec {
public:
    ZuString GetName() const override { return "utf16"; }
    ZuString Decode(const ZuSharedBuffer& bytes) const override;
    ZuSharedBuffer Encode(const ZuString& text, bool addTerminator) const override;
    void ReadHeader(ZuStream& stream) const override;
    void WriteHeader(ZuStream& stream) const override;
    bool DecodeLine(ByteSource& source, ZuString& line) const override;
    void EncodeText(ByteSink& sink, const ZuString& text) const override;
};

// One single-byte code page: the characters of bytes 0x80..0xFF (U+FFFD where none);
// 0x00..0x7F are ASCII. names[0] is the page's name, the others aliases (null when unused).
struct CodePage {
    const char* names[7];
    char16_t characters[128];
};

class TableCodec : public Codec {
public:
    explicit TableCodec(const CodePage& page) noexcept : page_(page) {}
    ~TableCodec() override;

    ZuString GetName() const override { return page_.names[0]; }
    ZuString Decode(const ZuSharedBuffer& bytes) const override;
    ZuSharedBuffer Encode(const ZuString& text, bool addTerminator) const override;
    bool DecodeLine(ByteSource& source, ZuString& line) const override;
    void EncodeText(ByteSink& sink, const ZuString& text) const override;

    const CodePage& Page() const noexcept { return page_; }
    // Entries of the reverse map; 0 until the first encode (and after FlushCaches).
    int32_t ReverseCount() const noexcept { return reverseCount_.load(std::memory_order_acquire); }
    void FlushReverseMap();

private:
    struct Reverse {
        char16_t character;
        uint8_t byte;
        uint16_t ListKey() const noexcept { return character; }
    };
    // Runs body with the reverse map built and held against a concurrent flush.
    template <typename Body>
    void WithReverseMap(Body&& body) const;
    int32_t ByteOf(char16_t c) const noexcept;

    const CodePage& page_;
    mutable std::shared_mutex lock_;
    mutable ZuList<Reverse, 2> reverse_[32];
    mutable std::atomic<int32_t> reverseCount_{0};
};

// The codec of an encoding name: empty → ASCII; utf8/utf-8, utf16/utf-16; else the code
// pages by their names. Raises "No codec found for encoding {0}." (code 0).
const Codec* GetCodec(const ZuString& name);
const Codec* GetASCIICodec() noexcept;
const Codec* GetUTF8Codec() noexcept;
const Codec* GetUTF16Codec() noexcept;
// The code-page codecs in table order (28).
int32_t GetTableCodecCount() noexcept;
const TableCodec* GetTableCodec(int32_t index) noexcept;
// Empties the name registry and every reverse map; both are built again on next use.
void FlushCaches();

} // namespace ZuEncoding
