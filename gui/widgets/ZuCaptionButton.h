#pragma once

#include "core/ZuObject.h"
#include "core/ZuString.h"

#include <cstdint>

// One button of a window's caption; the window owns it and the style makes a button control
// for it.
class ZuCaptionButton : public ZuObject {
public:
    ~ZuCaptionButton() override;

    // Bit 0 visible, 1 switchable, 2 may be switched off, 3 shows its switched content, 5 enabled.
    uint16_t flags = 0x25;
    ZuString helpText;

    ZuString GetHelpText() const { return helpText; }
};
