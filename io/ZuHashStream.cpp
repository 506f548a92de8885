/*
 * Collects the digest in a memory stream and returns it as hexadecimal text.
 */
#include "io/ZuHashStream.h"

#include "io/ZuMemoryStream.h"

ZuString ZuHashStream::GetDigestHex() {
    ZuMemoryStream digest;
    WriteDigest(digest);
    return digest.ToHexText(true);
}
