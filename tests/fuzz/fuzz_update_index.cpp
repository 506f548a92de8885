// Arbitrary bytes as the update server's index reply, signed here with a key of the run's own:
// only the readers' own errors may come out, and every offered entry is an "update" child of
// the reply. The same bytes under a signature of other bytes are always refused.
#include "core/ZuException.h"
#include "installer/update/ZuUpdateSession.h"
#include "io/ZuMemoryStream.h"

#include <sodium.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
class NoEngine : public ZuPackageEngine {
public:
    void Install(ZuXMLItem&, ZuLargeResourceLibrary&, ZuUpdateView&) override { __builtin_trap(); }
};

std::string Base64(const std::vector<uint8_t>& bytes) {
    std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(&out[0], out.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);
    return out;
}

// A key pair in the detached signatures' form: the public key line and the signer.
struct Key {
    uint8_t id[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t publicKey[crypto_sign_PUBLICKEYBYTES];
    uint8_t secretKey[crypto_sign_SECRETKEYBYTES];
    Key() {
        if (sodium_init() < 0) std::abort();
        crypto_sign_keypair(publicKey, secretKey);
    }
    std::string PublicLine() const {
        std::vector<uint8_t> bytes{'E', 'd'};
        bytes.insert(bytes.end(), id, id + 8);
        bytes.insert(bytes.end(), publicKey, publicKey + sizeof publicKey);
        return Base64(bytes);
    }
    // Prehashed: the signature is over the BLAKE2b-512 digest of the data.
    std::string Sign(const uint8_t* data, size_t size) const {
        uint8_t digest[crypto_generichash_BYTES_MAX];
        crypto_generichash(digest, sizeof digest, data, size, nullptr, 0);
        uint8_t signature[crypto_sign_BYTES];
        crypto_sign_detached(signature, nullptr, digest, sizeof digest, secretKey);
        std::vector<uint8_t> line{'E', 'D'};
        line.insert(line.end(), id, id + 8);
        line.insert(line.end(), signature, signature + sizeof signature);
        const std::string comment = "timestamp:0";
        std::vector<uint8_t> global(signature, signature + sizeof signature);
        global.insert(global.end(), comment.begin(), comment.end());
        uint8_t globalSignature[crypto_sign_BYTES];
        crypto_sign_detached(globalSignature, nullptr, global.data(), global.size(), secretKey);
        return "untrusted comment: fuzz\n" + Base64(line) + "\ntrusted comment: " + comment + "\n" +
               Base64(std::vector<uint8_t>(globalSignature, globalSignature + sizeof globalSignature)) + "\n";
    }
};

ZuString Text(const std::string& s) { return ZuString::FromUTF8(s.data(), static_cast<int32_t>(s.size())); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Key key;
    static ZuUpdateSettings settings = [] {
        ZuUpdateSettings s;
        s.publicKey = Text(key.PublicLine());
        return s;
    }();
    static NoEngine engine;
    ZuUpdateSession session(settings, engine);
    session.State().SetAttribute("time", "2012-03-05 09:05:07");
    auto* installed = new ZuXMLItem("package");
    installed->SetAttribute("time", "2012-01-01 10:00:00");
    session.State().AppendChild(installed);
    ZuMemoryStream reply;
    reply.AttachBuffer(data, static_cast<int32_t>(size));
    // Signed for other bytes: never taken.
    {
        std::vector<uint8_t> other(data, data + size);
        other.push_back('x');
        bool refused = false;
        try {
            session.TakeIndex(reply, Text(key.Sign(other.data(), other.size())));
        } catch (const ZuException&) {
            refused = true;
        }
        if (!refused) __builtin_trap();
    }
    try {
        session.TakeIndex(reply, Text(key.Sign(data, size)));
    } catch (const ZuException&) {
        return 0;
    }
    for (ZuXMLItem* entry : session.Updates())
        if (!entry->Name().EqualsNoCase("update")) __builtin_trap();
    for (ZuXMLItem* entry : session.Packages())
        if (!entry->Name().EqualsNoCase("update")) __builtin_trap();
    return 0;
}
