#pragma once

#include "core/ZuString.h"

#include <vector>

// Interim list of texts; replaced by the ZuList-based string list.
class ZuStringList {
public:
    void Append(const ZuString& s) { items_.push_back(s); }
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    const ZuString& operator[](int32_t i) const { return items_[static_cast<size_t>(i)]; }

private:
    std::vector<ZuString> items_;
};
