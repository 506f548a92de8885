#pragma once

#include "core/ZuString.h"

#include <cstddef>
#include <cstdint>

class ZuStream;

// Detached Ed25519 signatures in the common ".minisig" form: an untrusted comment line, the
// signature line (base64 of the algorithm "Ed" or, over the BLAKE2b-512 digest of the data,
// "ED", the key id and 64 signature bytes), the trusted comment line and the global signature
// over the signature and that comment. A file is trusted only when both verify with the
// trusted key and the key ids agree; with no key nothing is trusted.
namespace ZuSignature {

// The key the build trusts (cmake -DZU_UPDATE_PUBLIC_KEY=...: the base64 line of a public key
// file); empty when the build has none.
const char* BuildPublicKey() noexcept;

// A signature file is never longer than this.
constexpr int32_t kMaxSignatureBytes = 4096;

// The key is the base64 line, or a whole public key file's text.
bool Verify(const uint8_t* data, size_t size, const ZuString& signatureText, const ZuString& publicKey);
// The stream from its current position to its end; data signed with "Ed" is held in memory
// up to maxBytes, prehashed data is streamed.
bool VerifyStream(ZuStream& stream, const ZuString& signatureText, const ZuString& publicKey,
                  int64_t maxBytes = int64_t(256) << 20);
// The trusted comment of a signature whose comment our key signed (the data is not checked
// here); false, comment untouched, otherwise.
bool TrustedComment(const ZuString& signatureText, const ZuString& publicKey, ZuString& comment);
// The value of the field "name:" in a trusted comment of tab-separated "name:value" fields;
// false when there is none.
bool CommentField(const ZuString& comment, const char* name, ZuString& value);
// path against signaturePath (path + ".minisig" when empty); false when either is missing.
bool VerifyFile(const ZuString& path, const ZuString& publicKey, const ZuString& signaturePath = ZuString());
// The text of a signature file, bounded; throws the file system's failure.
ZuString ReadSignatureFile(const ZuString& path);

} // namespace ZuSignature
