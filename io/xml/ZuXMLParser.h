#pragma once

#include "io/xml/ZuMLParser.h"
#include "io/xml/ZuXMLLimits.h"

#include <cstdint>

class ZuXMLItem;


namespace ZuLibraryInternals {

// The XML handler of the tokenizer: builds the tree below root.
class ZuXMLParser : public ZuMLParser {
public:
    explicit ZuXMLParser(ZuXMLItem* root, const ZuXMLLimits::Bounds& bounds = {}) noexcept
        : root_(root), bounds_(bounds) {}

    bool OnElement(const ZuString& name, ZuAttributeList& attributes, bool closing) override;
    bool OnText(const ZuString& text) override;

    // The element still open (null once the root was closed or before it opened).
    ZuXMLItem* GetCurrent() const noexcept { return current_; }
    // Whether the depth or node bound stopped the document.
    bool Bounded() const noexcept { return bounded_; }
    // A flag the source raises once it has seen more markup than the node bound allows: from
    // then on no element is built.
    void WatchCrowding(const bool* crowded) noexcept { crowded_ = crowded; }

private:
    ZuXMLItem* root_;
    ZuXMLLimits::Bounds bounds_;
    ZuXMLItem* current_ = nullptr;
    int32_t depth_ = 0;
    int64_t nodes_ = 0;
    bool bounded_ = false;
    const bool* crowded_ = nullptr;
};

} // namespace ZuLibraryInternals
