#pragma once

#include "io/ZuEncoding.h"

// Reads text line by line from a stream through a codec; never closes the stream.
class ZuStreamTextReader {
public:
    // Looks up the codec (an unknown name raises), lets it read the stream's mark, and
    // takes a block of blockSize bytes.
    ZuStreamTextReader(ZuStream* stream, const ZuString& encoding, int32_t blockSize = 1024);
    ~ZuStreamTextReader();
    ZuStreamTextReader(const ZuStreamTextReader&) = delete;
    ZuStreamTextReader& operator=(const ZuStreamTextReader&) = delete;

    // The next line without its line feed and carriage returns; false once the data ended.
    bool ReadLine(ZuString& line);
    const ZuEncoding::Codec* GetCodec() const noexcept { return codec_; }
    // The next line is decoded with codec, from the current position inside the block.
    void SetCodec(const ZuEncoding::Codec* codec) noexcept { codec_ = codec; }
    ZuStream* GetStream() const noexcept { return source_.stream; }
    void FreeBuffer() noexcept;

private:
    ZuEncoding::ByteSource source_;
    const ZuEncoding::Codec* codec_;
};
