/*
 * Computes a digest block by block. Write passes bytes to Update, which gathers 64-byte blocks and
 * has Transform mix each full one into state_. Finish sends the padding and the message length
 * through the same Update, and only then does state_ hold the digest that WriteDigest puts out.
 * Init must run before the object takes a second message, because Finish leaves the state and
 * count changed.
 */
#include "io/ZuMD5Stream.h"

#include <cstring>

namespace {
// n must lie in 1..31, as a shift by 32 is undefined; kShift stays within 4..23.
inline uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (x & z) | (y & ~z); }
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }
// Built by shifts, so neither the host's byte order nor the alignment of p matters.
inline uint32_t LoadLE(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// The 64 additive constants and shift amounts of the four rounds.
constexpr uint32_t kT[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
} // namespace

ZuMD5Stream::ZuMD5Stream() noexcept { Init(); }

// A length of zero or less gives the digest of the empty message.
ZuString ZuMD5Stream::HexDigestOf(const void* data, int32_t length) {
    ZuMD5Stream md5;
    if (length > 0) md5.Write(data, length);
    md5.Finish();
    return md5.GetDigestHex();
}

void ZuMD5Stream::Init() {
    countLow_ = countHigh_ = 0;
    std::memset(block_, 0, sizeof block_);
    state_[0] = 0x67452301;
    state_[1] = 0xEFCDAB89;
    state_[2] = 0x98BADCFE;
    state_[3] = 0x10325476;
}

void ZuMD5Stream::Transform(const uint8_t* block) noexcept {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = LoadLE(block + 4 * i);
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    // The 64 steps unrolled: each round's function, word order and shifts are constants.
#define ZU_MD5_STEP(f, a, b, c, d, k, s, i) a = b + RotateLeft(a + f(b, c, d) + x[k] + kT[i], s)
// Four steps that rotate the roles of a, b, c and d, so after each group every variable is back in
// its place and nothing is swapped. The word index starts at k0 and advances by dk modulo 16: k0 =
// 1 and dk = 5 read words 1, 6, 11 and 0.
#define ZU_MD5_ROUND(f, k0, dk, r, i0)                                                   \
    ZU_MD5_STEP(f, a, b, c, d, (k0) & 15, kShift[r][0], i0);                             \
    ZU_MD5_STEP(f, d, a, b, c, ((k0) + (dk)) & 15, kShift[r][1], i0 + 1);               \
    ZU_MD5_STEP(f, c, d, a, b, ((k0) + 2 * (dk)) & 15, kShift[r][2], i0 + 2);           \
    ZU_MD5_STEP(f, b, c, d, a, ((k0) + 3 * (dk)) & 15, kShift[r][3], i0 + 3)
    ZU_MD5_ROUND(F, 0, 1, 0, 0);
    ZU_MD5_ROUND(F, 4, 1, 0, 4);
    ZU_MD5_ROUND(F, 8, 1, 0, 8);
    ZU_MD5_ROUND(F, 12, 1, 0, 12);
    ZU_MD5_ROUND(G, 1, 5, 1, 16);
    ZU_MD5_ROUND(G, 5 * 4 + 1, 5, 1, 20);
    ZU_MD5_ROUND(G, 5 * 8 + 1, 5, 1, 24);
    ZU_MD5_ROUND(G, 5 * 12 + 1, 5, 1, 28);
    ZU_MD5_ROUND(H, 5, 3, 2, 32);
    ZU_MD5_ROUND(H, 3 * 4 + 5, 3, 2, 36);
    ZU_MD5_ROUND(H, 3 * 8 + 5, 3, 2, 40);
    ZU_MD5_ROUND(H, 3 * 12 + 5, 3, 2, 44);
    ZU_MD5_ROUND(I, 0, 7, 3, 48);
    ZU_MD5_ROUND(I, 7 * 4, 7, 3, 52);
    ZU_MD5_ROUND(I, 7 * 8, 7, 3, 56);
    ZU_MD5_ROUND(I, 7 * 12, 7, 3, 60);
#undef ZU_MD5_ROUND
#undef ZU_MD5_STEP
    // Adding to the old state, not replacing it, chains each block to those before it.
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

void ZuMD5Stream::Update(const uint8_t* data, size_t count) noexcept {
    // The count is in bits and also tells how many bytes wait in block_: after 70 bytes it is 560,
    // and 560 >> 3 & 63 gives 6. It must be read before the count grows.
    size_t index = (countLow_ >> 3) & 63;
    // The 64-bit sum carries from the low half into the high half.
    uint64_t bits = (static_cast<uint64_t>(countHigh_) << 32 | countLow_) + (static_cast<uint64_t>(count) << 3);
    countLow_ = static_cast<uint32_t>(bits);
    countHigh_ = static_cast<uint32_t>(bits >> 32);
    // Whole blocks straight from the input once the pending block is filled.
    if (index) {
        size_t take = 64 - index < count ? 64 - index : count;
        std::memcpy(block_ + index, data, take);
        data += take;
        count -= take;
        index += take;
        // The input ran out before the block was full; the bytes wait for the next call.
        if (index < 64) return;
        Transform(block_);
    }
    while (count >= 64) {
        Transform(data);
        data += 64;
        count -= 64;
    }
    // Fewer than 64 bytes remain, and block_ is free by now, so they go to its start.
    if (count) std::memcpy(block_, data, count);
}

void ZuMD5Stream::Write(const void* data, int32_t count) {
    if (count > 0) Update(static_cast<const uint8_t*>(data), static_cast<size_t>(count));
}

void ZuMD5Stream::Finish() {
    // The length is saved before padding, since Update counts the padding bytes too.
    uint8_t length[8];
    for (int i = 0; i < 4; ++i) {
        length[i] = static_cast<uint8_t>(countLow_ >> (8 * i));
        length[4 + i] = static_cast<uint8_t>(countHigh_ >> (8 * i));
    }
    size_t index = (countLow_ >> 3) & 63;
    // Pads to 56 modulo 64, leaving 8 bytes for the length. At least one byte is always added:
    // index 3 takes 53, index 55 takes 1, and index 56 takes 64, spilling into another block.
    size_t pad = index < 56 ? 56 - index : 120 - index;
    static const uint8_t kPadding[64] = {0x80};
    Update(kPadding, pad);
    Update(length, 8);
}

void ZuMD5Stream::WriteDigest(ZuStream& stream) {
    uint8_t digest[16];
    // Each word goes out low byte first. state_ is only read, so repeated calls give the same
    // digest.
    for (int w = 0; w < 4; ++w)
        for (int i = 0; i < 4; ++i) digest[4 * w + i] = static_cast<uint8_t>(state_[w] >> (8 * i));
    stream.Write(digest, 16);
}
