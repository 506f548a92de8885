#pragma once

#include "io/xml/ZuMLParser.h"

#include <cstdint>

class ZuXMLItem;

// What a document may hold before it is taken for a hostile one: loading stops with an error
// instead of exhausting the stack or the memory.
namespace ZuXMLLimits {
// Element levels below the item being loaded.
constexpr int32_t MaxDepth = 256;
// Elements and attributes together.
constexpr int64_t MaxNodes = int64_t(1) << 22;
// Bytes of the (decompressed) document text.
constexpr int64_t MaxDocumentBytes = int64_t(64) << 20;
} // namespace ZuXMLLimits

namespace ZuLibraryInternals {

// The XML handler of the tokenizer: builds the tree below root.
class ZuXMLParser : public ZuMLParser {
public:
    explicit ZuXMLParser(ZuXMLItem* root) noexcept : root_(root) {}

    bool OnElement(const ZuString& name, ZuAttributeList& attributes, bool closing) override;
    bool OnText(const ZuString& text) override;

    // The element still open (null once the root was closed or before it opened).
    ZuXMLItem* GetCurrent() const noexcept { return current_; }

private:
    ZuXMLItem* root_;
    ZuXMLItem* current_ = nullptr;
    int32_t depth_ = 0;
    int64_t nodes_ = 0;
};

} // namespace ZuLibraryInternals
