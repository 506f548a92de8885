#pragma once

#include "gui/widgets/value/ZuControlValue.h"

// A rotary control turned by vertical drag: 4 fine steps a pixel, 1 with Ctrl or the middle
// button held; the pointer returns to the grab point after every move.
class ZuRotator : public ZuControlValue {
public:
    enum : uint8_t { Dragging = 0x08, TextEntryAllowed = 0x10 };

    ZuRotator(ZuControl* parent, const ZuString& name) : ZuRotator(parent, name, nullptr, false) {}
    ZuRotator(ZuControl* parent, const ZuString& name, ZuValue* value, bool ownsValue);

    void GetHelp(ZuXMLItem* help) override;
    bool HasOwnHelp() override;
    bool OnEvent(ZuSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y, ZuCursor*& custom) override;
};

// A rotary control like the rotator that also shows a label above its value text; a click on
// the text beside the knob image opens the text entry.
class ZuKnob : public ZuControlValue {
public:
    enum : uint8_t { Dragging = 0x08, TextEntryAllowed = 0x10 };

    ZuKnob(ZuControl* parent, const ZuString& name) : ZuKnob(parent, name, nullptr, false) {}
    ZuKnob(ZuControl* parent, const ZuString& name, ZuValue* value, bool ownsValue);
    ~ZuKnob() override;

    void GetContentSize(int32_t& width, int32_t& height) override;
    void GetPlasticity(uint32_t& bits) override;
    void PaintContent(ZuDrawer* drawer) override;
    void GetHelp(ZuXMLItem* help) override;
    bool HasOwnHelp() override;
    bool OnEvent(ZuSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y, ZuCursor*& custom) override;

    void SetLabel(const ZuContent& content);
    ZuContent GetLabel();
    // Own coordinates: right of the square knob image (the control's height wide).
    bool IsOnValueLabel(int32_t x, int32_t y) const noexcept { return x > sizey && y >= 0 && y < sizex; }

    // Also the rotator's help.
    static void AddKnobHelp(ZuXMLItem* help, bool textEntry);

private:
    ZuContent label_;
};
