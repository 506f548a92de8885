#pragma once

#include "gui/control/ZuStyleControlData.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/value/ZuPopupChoice.h"
#include "gui/widgets/value/ZuTextEntry.h"

#include <cstdint>
#include <memory>

class ZuValue;

// The editor of one value (and, for an interval, a second value holding the top limit): its
// content is the value's display text. Owned values die with the control. Drawing of the
// track, knob and buttons is the style's; the classes here paint only their texts.
class ZuControlValue : public ZuControlContent, public ZuStyleValueControl {
public:
    // The class bits, kept in the derived-control byte of the third flag word.
    enum : uint8_t {
        OwnsValue = 0x01,
        OwnsSecondValue = 0x02,
        MenuAllowed = 0x04,
    };

    ZuControlValue(ZuControl* parent, const ZuString& name, ZuValue* value, bool ownsValue, ZuValue* secondValue,
                   bool ownsSecondValue);
    ~ZuControlValue() override;

    void LoadFromXml(ZuXMLItem* element) override;
    void UpdatePlacement() override;
    void Update() override;
    bool SaveState(ZuXMLItem* state) override;
    void LoadState(ZuXMLItem* state) override;

    // What the style paints: the value's (and the second value's) normalised position.
    int32_t GetNormalizedValues(double& first, double& second) override;

    // Each updates the text and posts the change when the value changed.
    void IncrementValue(int32_t steps, bool onSecond);
    void ResetToDefault();
    // x is clamped to 0..1; NaN changes nothing.
    void SetNormalizedValue(double x, bool onSecond);
    // Opens the "Enter new value" dialog for the value (0) or the second value (1).
    void EditValueAsText(int32_t which);

    ZuValue* GetValue() const noexcept { return value_; }
    ZuValue* GetSecondValue() const noexcept { return secondValue_; }
    ZuTextEntry* GetTextDialog() const noexcept { return textDialog_.get(); }
    ZuPopupChoice* GetMenu() const noexcept { return menu_.get(); }

    uint8_t ClassBits() const noexcept { return static_cast<uint8_t>(flags[2] >> 16); }
    bool ClassBit(uint8_t bit) const noexcept { return (ClassBits() & bit) != 0; }
    void SetClassBit(uint8_t bit, bool on) noexcept {
        const uint32_t mask = static_cast<uint32_t>(bit) << 16;
        flags[2] = on ? (flags[2] | mask) : (flags[2] & ~mask);
    }

protected:
    // Update, then the posted change.
    void UpdateAndPost();
    // The value or, with onSecond, the second value (null when missing).
    ZuValue* Target(bool onSecond) const noexcept { return onSecond ? secondValue_ : value_; }
    void DeleteOwnedValues();

    // The drag state of the tracker, rotator and knob: the last pointer point in own
    // coordinates and the position Esc restores.
    int32_t lastX_ = 0, lastY_ = 0;
    double savedPosition_ = 0.0;

    // The help lines every rotary control and the single tracker share.
    static void AddSingleValueHelp(ZuXMLItem* help, bool textEntry);
    static void AddHelpLine(ZuXMLItem* help, const char* line);

    // The keys every value control steps with: End and Home set the ends, Left and Down step
    // down, Up and Right up (on the second value with onSecond); their releases are taken too.
    // Answers whether the key was one of them.
    bool HandleStepKey(const ZuSystemEvent& event, bool onSecond);

    // The input and the cursor of the rotator and the knob (bits 0x08 dragging, 0x10 text
    // entry allowed); knob: the value label also asks for text entry.
    bool OnRotaryEvent(ZuSystemEvent& event, bool knob);
    int32_t GetRotaryCursor(int32_t x, int32_t y, ZuCursor*& custom, bool knob);
    bool RotaryWantsText(int32_t x, int32_t y, uint8_t modifiers, bool knob);

    std::unique_ptr<ZuPopupChoice> menu_;
    std::unique_ptr<ZuTextEntry> textDialog_;

private:
    ZuValue* value_;
    ZuValue* secondValue_;
};

// Helpers of the value controls' input handling.
namespace ZuValueInput {
constexpr int32_t kBackspace = 8;
constexpr int32_t kEnter = 13;
constexpr int32_t kEscape = 27;
constexpr int32_t kEnd = 0x23;
constexpr int32_t kHome = 0x24;
constexpr int32_t kLeft = 0x25;
constexpr int32_t kUp = 0x26;
constexpr int32_t kRight = 0x27;
constexpr int32_t kDown = 0x28;
constexpr uint8_t kCtrl = 0x10;
constexpr uint8_t kAlt = 0x20;
constexpr uint8_t kShift = 0x40;
} // namespace ZuValueInput
