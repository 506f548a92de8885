#pragma once

#include "gui/widgets/ZuContentControls.h"
#include "styles/ZuTexturedStyle.h"

#include <cstdint>

class ZuCaptionButton;

// A button of the caption panel: a content control drawn as a caption button. A switchable
// one shows pressed while switched; a press switches it (off only when it may be released)
// and writes the state where its descriptor keeps it.
class ZuCaptionPanelButton : public ZuControlContent {
public:
    ZuCaptionPanelButton(ZuControl* parent, const ZuString& name, const ZuContent& content);

    uint8_t& GetDrawState(uint8_t& bits) override;
    bool OnEvent(ZuSystemEvent& event) override;
    ZuContent GetContent() override;

    bool switchable = false;
    bool switched = false;
    bool mayRelease = false;
    ZuContent switchedContent;
    bool* switchedValue = nullptr;
};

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
    void AddButton(ZuCaptionPanelButton*& slot, bool visible, ZuTexturedStyle* style, const ZuString& name,
                   const ZuContent& content, ZuControl* target, Handler left, Handler right, bool separated,
                   int32_t minimalWidth, int32_t minimalHeight);

    ZuPanel* panel = nullptr;
    ZuCaptionPanelButton* closeButton = nullptr;
    ZuCaptionPanelButton* minimizeButton = nullptr;
    ZuCaptionPanelButton* maximizeButton = nullptr;
    ZuCaptionPanelButton* helpButton = nullptr;
    ZuCaptionPanelButton* collapseButton = nullptr;
    int32_t buttonCount = 0;
};

// On a caption-button descriptor under "CSBC": the panel button made for it, which goes with
// the tag.
class ZuTexturedStyle::SpecialCaptionButtonTag : public ZuObject {
public:
    ~SpecialCaptionButtonTag() override;
    ZuCaptionPanelButton* button = nullptr;
};
