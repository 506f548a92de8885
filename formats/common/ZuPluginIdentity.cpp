/*
 * Turns a product name into a 32-bit id, from a fixed table or else by hashing, and spells that id
 * into a 16-byte class id.
 */
#include "formats/common/ZuPluginIdentity.h"

#include "core/ZuSharedBuffer.h"

namespace {

struct Edition {
    const char* name;
    uint32_t id;
};

// Packs big-endian, so Four("Quil") is 0x5175696C; the unsigned char casts keep a negative char
// from sign-extending over the other bytes.
constexpr uint32_t Four(const char (&s)[5]) {
    return static_cast<uint32_t>(static_cast<unsigned char>(s[0])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[3]));
}

constexpr Edition kEditions[] = {
    {"Brisca", Four("ZAe$")},
    {"BriscaLimiter", Four("ZAdy")},
    {"BriscaMini", Four("ZAe@")},
};

void Put(char* out, uint32_t v) {
    // The shifts run 24, 16, 8, 0, so this undoes Four on any byte order.
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
}

} // namespace

uint32_t ZuPluginUniqueId(const ZuString& productName) {
    for (const Edition& e : kEditions)
        if (productName == ZuString(e.name)) return e.id;
    // FNV-1a over the UTF-8 name: the same product always gets the same id.
    ZuSharedBuffer bytes = productName.ToUTF8(false);
    // Unsigned multiplication wraps modulo 2^32, which the hash relies on.
    uint32_t h = 2166136261u;
    for (int32_t i = 0; i < bytes.Size(); ++i) h = (h ^ bytes.Data()[i]) * 16777619u;
    return h;
}

void ZuPluginClassId(const ZuString& productName, char out[16]) {
    const uint32_t id = ZuPluginUniqueId(productName);
    Put(out, Four("Quil"));
    Put(out + 4, Four("lsto"));
    Put(out + 8, id);
    Put(out + 12, id);
}
