#pragma once

#include "io/ZuStream.h"

// A write-only stream that computes a message digest of everything written to it.
class ZuHashStream : public ZuStream {
public:
    virtual void Init() = 0;
    virtual void Finish() = 0;
    virtual void WriteDigest(ZuStream& stream) = 0;
    virtual int32_t GetDigestSize() = 0;

    // The finished digest as upper-case hexadecimal digits; call Finish first.
    ZuString GetDigestHex();
};
