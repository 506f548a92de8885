#pragma once

#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "styles/ZuTexturedStyle.h"

#include <cstdint>

class ZuCaptionButton;

// The caption of one control: the panel holding its buttons (a child of the control, not
// owned here) and the standard buttons once made. Kept in the control's attachments under
// "CCDE".
class ZuTexturedStyle::ControlCaptionInstance : public ZuObject {
public:
    using Handler = void (ZuControl::*)(ZuOnClickParams*);

    ControlCaptionInstance(ZuControl* control, ZuTexturedStyle* style);
    ~ControlCaptionInstance() override;

    // Shows (making it at the first time) the button of the slot and docks it at the right of
    // the space left, counting it; a button not visible is hidden and not docked.
    void AddButton(ZuButton*& slot, bool visible, ZuTexturedStyle* style, const ZuString& name,
                   const ZuContent& content, ZuControl* target, Handler left, Handler right, bool separated,
                   int32_t minimalWidth, int32_t minimalHeight);

    ZuPanel* panel = nullptr;
    ZuButton* closeButton = nullptr;
    ZuButton* minimizeButton = nullptr;
    ZuButton* maximizeButton = nullptr;
    ZuButton* helpButton = nullptr;
    ZuButton* collapseButton = nullptr;
    int32_t buttonCount = 0;
};

// On a caption-button descriptor under "CSBC": the panel button made for it, which goes with
// the tag.
class ZuTexturedStyle::SpecialCaptionButtonTag : public ZuObject {
public:
    ~SpecialCaptionButtonTag() override;
    ZuButton* button = nullptr;
};
