#pragma once
// What the exchange tells whoever shows its progress (the GUI half puts a progress window
// behind it); every call comes on the thread that runs the exchange.

#include "core/ZuString.h"

#include <cstdint>

class ZuExchangeProgress {
public:
    virtual ~ZuExchangeProgress() = default;
    // Shown before the first connection: the text and a bar of steps from 0.
    virtual void Open(const ZuString& text, int32_t steps) = 0;
    virtual void Advance() = 0;
    virtual void SetStatus(const ZuString& text) = 0;
    // The end of the exchange, by return or by exception.
    virtual void Close() = 0;
};
