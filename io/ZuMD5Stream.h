#pragma once

#include "io/ZuHashStream.h"

#include <cstdint>

// MD5 (RFC 1321) of the bytes written; ready without Init.
class ZuMD5Stream : public ZuHashStream {
public:
    ZuMD5Stream() noexcept;

    void Write(const void* data, int32_t count) override;
    void Init() override;
    void Finish() override;
    void WriteDigest(ZuStream& stream) override;
    int32_t GetDigestSize() override { return 16; }

    // The MD5 of a block as 32 upper-case hexadecimal digits.
    static ZuString HexDigestOf(const void* data, int32_t length);

private:
    void Update(const uint8_t* data, size_t count) noexcept;
    void Transform(const uint8_t* block) noexcept;

    uint32_t countLow_;
    uint32_t countHigh_;
    uint8_t block_[64];
    uint32_t state_[4];
};
