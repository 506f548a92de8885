#include "installer/update/ZuSignature.h"

#include "core/ZuException.h"
#include "core/ZuSharedBuffer.h"
#include "io/ZuStdFileStream.h"

#include <sodium.h>

#include <cstring>
#include <string>
#include <vector>

#ifndef ZU_UPDATE_PUBLIC_KEY
#define ZU_UPDATE_PUBLIC_KEY ""
#endif

namespace {

constexpr size_t kKeyIdBytes = 8;

struct PublicKey {
    uint8_t id[kKeyIdBytes];
    uint8_t key[crypto_sign_PUBLICKEYBYTES];
};

struct Signature {
    bool prehashed = false;
    uint8_t id[kKeyIdBytes];
    uint8_t signature[crypto_sign_BYTES];
    std::string trustedComment;
    uint8_t globalSignature[crypto_sign_BYTES];
};

std::string Utf8(const ZuString& text) {
    ZuSharedBuffer bytes = text.ToUTF8(false);
    return std::string(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Size()));
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

bool Decode(const std::string& base64, uint8_t* out, size_t expected) {
    if (sodium_init() < 0) return false;
    std::vector<uint8_t> bytes(base64.size() + 1);
    size_t length = 0;
    if (sodium_base642bin(bytes.data(), bytes.size(), base64.data(), base64.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length != expected)
        return false;
    std::memcpy(out, bytes.data(), expected);
    return true;
}

bool ParseKey(const ZuString& text, PublicKey& key) {
    // A key file's comment line goes; the last line with text is the key.
    std::string line;
    for (const std::string& l : Lines(Utf8(text)))
        if (!l.empty() && l.rfind("untrusted comment:", 0) != 0) line = l;
    uint8_t bytes[2 + sizeof(PublicKey)];
    if (line.empty() || !Decode(line, bytes, sizeof bytes) || bytes[0] != 'E' || bytes[1] != 'd') return false;
    std::memcpy(key.id, bytes + 2, kKeyIdBytes);
    std::memcpy(key.key, bytes + 2 + kKeyIdBytes, sizeof key.key);
    return true;
}

bool ParseSignature(const ZuString& text, Signature& s) {
    const std::vector<std::string> lines = Lines(Utf8(text));
    if (lines.size() < 4 || lines[0].rfind("untrusted comment:", 0) != 0) return false;
    uint8_t bytes[2 + kKeyIdBytes + crypto_sign_BYTES];
    if (!Decode(lines[1], bytes, sizeof bytes) || bytes[0] != 'E') return false;
    if (bytes[1] == 'D') s.prehashed = true;
    else if (bytes[1] != 'd') return false;
    std::memcpy(s.id, bytes + 2, kKeyIdBytes);
    std::memcpy(s.signature, bytes + 2 + kKeyIdBytes, crypto_sign_BYTES);
    static const char kTrusted[] = "trusted comment: ";
    if (lines[2].rfind(kTrusted, 0) != 0) return false;
    s.trustedComment = lines[2].substr(sizeof kTrusted - 1);
    return Decode(lines[3], s.globalSignature, crypto_sign_BYTES);
}

// The signature and the trusted comment are signed together, so neither is exchanged alone.
bool VerifyGlobal(const Signature& s, const PublicKey& key) {
    std::vector<uint8_t> message(s.signature, s.signature + crypto_sign_BYTES);
    message.insert(message.end(), s.trustedComment.begin(), s.trustedComment.end());
    return crypto_sign_verify_detached(s.globalSignature, message.data(), message.size(), key.key) == 0;
}

bool Prepare(const ZuString& signatureText, const ZuString& publicKey, Signature& s, PublicKey& key) {
    if (sodium_init() < 0) return false;
    if (!ParseKey(publicKey, key) || !ParseSignature(signatureText, s)) return false;
    return sodium_memcmp(s.id, key.id, kKeyIdBytes) == 0 && VerifyGlobal(s, key);
}

} // namespace

const char* ZuSignature::BuildPublicKey() noexcept { return ZU_UPDATE_PUBLIC_KEY; }

bool ZuSignature::Verify(const uint8_t* data, size_t size, const ZuString& signatureText, const ZuString& publicKey) {
    Signature s;
    PublicKey key;
    if (!Prepare(signatureText, publicKey, s, key)) return false;
    if (!s.prehashed) return crypto_sign_verify_detached(s.signature, data, size, key.key) == 0;
    uint8_t digest[crypto_generichash_BYTES_MAX];
    crypto_generichash(digest, sizeof digest, data, size, nullptr, 0);
    return crypto_sign_verify_detached(s.signature, digest, sizeof digest, key.key) == 0;
}

bool ZuSignature::VerifyStream(ZuStream& stream, const ZuString& signatureText, const ZuString& publicKey,
                               int64_t maxBytes) {
    Signature s;
    PublicKey key;
    if (!Prepare(signatureText, publicKey, s, key)) return false;
    std::vector<uint8_t> block(65536), whole;
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    for (;;) {
        const int32_t got = stream.Read(block.data(), static_cast<int32_t>(block.size()));
        if (got <= 0) break;
        if (s.prehashed) {
            crypto_generichash_update(&state, block.data(), static_cast<unsigned long long>(got));
        } else {
            if (static_cast<int64_t>(whole.size()) + got > maxBytes) return false;
            whole.insert(whole.end(), block.begin(), block.begin() + got);
        }
    }
    if (!s.prehashed) return crypto_sign_verify_detached(s.signature, whole.data(), whole.size(), key.key) == 0;
    uint8_t digest[crypto_generichash_BYTES_MAX];
    crypto_generichash_final(&state, digest, sizeof digest);
    return crypto_sign_verify_detached(s.signature, digest, sizeof digest, key.key) == 0;
}

bool ZuSignature::TrustedComment(const ZuString& signatureText, const ZuString& publicKey, ZuString& comment) {
    Signature s;
    PublicKey key;
    if (!Prepare(signatureText, publicKey, s, key)) return false;
    comment = ZuString::FromUTF8(s.trustedComment.data(), static_cast<int32_t>(s.trustedComment.size()));
    return true;
}

bool ZuSignature::CommentField(const ZuString& comment, const char* name, ZuString& value) {
    const ZuString prefix = ZuString(name).Concat(ZuString(":"));
    int32_t start = 0;
    while (start <= comment.Length()) {
        int32_t end = comment.Find('\t', start);
        if (end < 0) end = comment.Length();
        if (end - start >= prefix.Length() && ZuString::Compare(comment, start, prefix, 0, prefix.Length()) == 0) {
            value = comment.Mid(start + prefix.Length(), end - start - prefix.Length());
            return true;
        }
        start = end + 1;
    }
    return false;
}

ZuString ZuSignature::ReadSignatureFile(const ZuString& path) {
    ZuStdFileStream file(path, ZuStdFileStream::ModeRead);
    std::string bytes(static_cast<size_t>(kMaxSignatureBytes) + 1, '\0');
    int32_t total = 0;
    for (;;) {
        const int32_t got = file.Read(&bytes[static_cast<size_t>(total)], kMaxSignatureBytes + 1 - total);
        if (got <= 0) break;
        total += got;
        if (total > kMaxSignatureBytes) ZuRaise(ZuException::Failure, "Invalid signature file \"{0}\".", path);
    }
    return ZuString::FromUTF8(bytes.data(), total);
}

bool ZuSignature::VerifyFile(const ZuString& path, const ZuString& publicKey, const ZuString& signaturePath) {
    try {
        const ZuString text = ReadSignatureFile(signaturePath.IsEmpty() ? path.Concat(ZuString(".minisig")) : signaturePath);
        ZuStdFileStream file(path, ZuStdFileStream::ModeRead);
        return VerifyStream(file, text, publicKey);
    } catch (const ZuException&) {
        return false;
    }
}
