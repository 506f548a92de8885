#pragma once

#include <cstdint>

// What a document may hold before it is taken for a hostile one: loading stops with an error
// instead of exhausting the stack or the memory.
namespace ZuXMLLimits {
// Element levels below the item being loaded.
constexpr int32_t MaxDepth = 256;
// Elements and attributes together.
constexpr int64_t MaxNodes = int64_t(1) << 22;
// Bytes of the (decompressed) document text.
constexpr int64_t MaxDocumentBytes = int64_t(64) << 20;

// The bounds of one load. A reader that knows its documents are small passes tighter ones, so
// that a hostile input is refused before it has cost what the general bounds allow.
struct Bounds {
    int32_t maxDepth = MaxDepth;
    int64_t maxNodes = MaxNodes;
    int64_t maxDocumentBytes = MaxDocumentBytes;
};
} // namespace ZuXMLLimits
