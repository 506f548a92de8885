#pragma once

#include "core/ZuAttachments.h"
#include "core/ZuEvent.h"
#include "core/ZuEventParams.h"
#include "core/ZuObject.h"
#include "core/ZuString.h"
#include "core/content/ZuContent.h"

#include <cstdint>

// One button of a window's caption; the window owns it and the style makes a button control
// for it.
class ZuCaptionButton : public ZuObject {
public:
    ~ZuCaptionButton() override;

    // Bit 0 visible, 1 switchable, 2 may be switched off, 3 shows its switched content,
    // 4 set apart from the buttons to its right, 5 enabled.
    uint16_t flags = 0x25;
    // What its owner calls it ("presetbutton", ...); the style does not show it.
    ZuString name;
    ZuString helpText;
    ZuContent content;
    ZuContent switchedContent;
    // Where the switched state of a switchable button is kept (null: nowhere).
    bool* switchedValue = nullptr;
    // Set once the user pressed the button.
    bool valueSet = false;
    int32_t minimalWidth = 0, minimalHeight = 0;
    // Sent when the user presses the button, with the descriptor as the item.
    ZuEvent<ZuOnItemParams<ZuCaptionButton*>, ZuHandlerNoAdditionals> itemEvent;
    // The style's objects for the button (its button control); cleared, owned ones deleted,
    // before the rest of the descriptor goes.
    ZuAttachments<8> attachments;

    ZuString GetHelpText() const { return helpText; }
    // A new reference to the content shown while switched.
    ZuContent GetSwitchedContent() const { return switchedContent; }
};
