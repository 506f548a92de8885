#pragma once

#include "io/ZuDispatchStream.h"

// Bytes as hexadecimal text over a target: two upper-case digits per byte, high nibble
// first, no separators. Reading accepts both cases.
class ZuHexaStream : public ZuDispatchStream {
public:
    explicit ZuHexaStream(ZuStream* target = nullptr) noexcept : ZuDispatchStream(target) {}

    void Write(const void* data, int32_t count) override;
    int32_t Read(void* buffer, int32_t count) override;
    void Seek(int64_t offset, int32_t origin) override;
    int64_t GetPosition() override;
    int64_t GetSize() override;
};
