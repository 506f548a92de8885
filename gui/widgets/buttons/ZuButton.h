#pragma once

#include "core/ZuEvent.h"
#include "core/content/ZuContent.h"
#include "gui/widgets/ZuContentControls.h"
#include "values/ZuValue.h"

#include <cstdint>

// What a dialog button closes its window with.
enum ZuModalValue : int32_t { ZuModalNone = 0, ZuModalOk = 1, ZuModalCancel = 2, ZuModalYes = 3, ZuModalNo = 4 };

// The flag bits a button keeps in the third flag word.
namespace ZuButtonFlag {
enum : int32_t {
    Switchable = 64 + 16,
    // In a radio group a second click deselects.
    Unswitchable = 64 + 17,
    HasSwitchedContent = 64 + 18,
    Default = 64 + 19,
    MousePressed = 64 + 20,
    KeyPressed = 64 + 21,
};
} // namespace ZuButtonFlag

// A push or switch button. Clicks are posted to the global event processor: handlers run
// after the window message that caused them. A switched state lives in the button, in a bound
// boolean, or, for a radio group, in one integer the group's buttons share.
class ZuButton : public ZuControlContent {
public:
    enum StandardType : int32_t { Ok = 0, Cancel = 1, Close = 2, Yes = 3, No = 4, Process = 5 };
    static constexpr int32_t kEnterKey = 0x0D;

    ZuButton(ZuControl* parent, const ZuString& name, const ZuContent& content = ZuContent());
    template <typename T, typename M>
    ZuButton(ZuControl* parent, const ZuString& name, const ZuContent& content, T* target,
             void (M::*handler)(ZuOnClickParams*))
        : ZuButton(parent, name, content) {
        clickEvent.Connect(target, handler);
    }
    // A dialog button: translated name with its standard icon, and its modal value.
    ZuButton(ZuControl* parent, const ZuString& name, StandardType type);
    ~ZuButton() override;

    void LoadFromXml(ZuXMLItem* element) override;
    uint8_t& GetDrawState(uint8_t& bits) override;
    void Paint(ZuDrawer* drawer) override;
    bool OnWindowEvent(ZuSystemEvent& event) override;
    bool OnEvent(ZuSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y, ZuCursor*& custom) override;
    bool SaveState(ZuXMLItem* state) override;
    void LoadState(ZuXMLItem* state) override;
    // Button captions are private copies, always centred.
    void PrepareContent(ZuContent* content) override;
    // The switched content while it is shown and the button is switched.
    ZuContent GetContent() override;
    // x, y in window coordinates.
    virtual void Click(int32_t x, int32_t y);
    virtual void OnPress(int32_t x, int32_t y);
    virtual void OnRelease(int32_t x, int32_t y);
    virtual void OnKeyPress(int32_t x, int32_t y);
    virtual void OnKeyRelease(int32_t x, int32_t y);

    // Type button when true, no background (a highlight only) when false.
    void SetShowBackground(bool show);
    bool IsSwitched();
    void SetSwitched(bool value);
    // An external pointer is kept from now on; a value alone is written through the current
    // pointer; neither goes back to the button's own storage.
    void BindSwitchedValue(const ZuValueBinding<bool>& binding);
    void SetSwitchedValue(int32_t value);
    void SetUnswitchedValue(int32_t value);
    void SetSwitchedContent(const ZuContent& content);
    void DisableSwitchedContent();
    // Bold, and Enter anywhere in the window presses it.
    void SetDefault();
    // Makes the button a switchable member of the radio group over variable, joining the ring
    // of member (null: the first of its group).
    void JoinRadioGroup(int32_t* variable, ZuButton* member);

    void SetModalValue(int32_t value) { modalValue = value; }
    int32_t GetModalValue() const noexcept { return modalValue; }
    bool IsFlagSet(int32_t flag) const noexcept { return GetFlag(flag); }

    // Fields, in order.
    ZuContent switchedContent;
    int32_t modalValue = ZuModalNone;
    bool ownSwitched = false;
    bool* switched = &ownSwitched;
    uint8_t switchedWritten = 0;
    int32_t* radioVariable = nullptr;
    int32_t switchedValue = 0;
    int32_t unswitchedValue = -1;
    ZuButton* nextInRing = nullptr;
    int32_t highlightColorIndex = 1;
    ZuEvent<ZuOnClickParams, ZuHandlerNoAdditionals> clickEvent;
};

// Clicks at once, then while held after 200 ms and at intervals shrinking by a tenth down to
// 40 ms.
class ZuRepeaterButton : public ZuButton {
public:
    ZuRepeaterButton(ZuControl* parent, const ZuString& name, const ZuContent& content = ZuContent());

    void OnPress(int32_t x, int32_t y) override;
    void OnRelease(int32_t x, int32_t y) override;
    void OnKeyPress(int32_t x, int32_t y) override;
    void OnKeyRelease(int32_t x, int32_t y) override;
    void OnTimer() override;

    int32_t currentInterval = 0;
    int32_t minimumInterval = 40;
    int32_t initialDelay = 200;

private:
    void StartRepeating(int32_t x, int32_t y);
    void StopRepeating();
};

// Flags the private content's text as markup source, aligned left and vertically centred; the
// markup renderer builds its document from the text (until then it measures and paints as
// nothing).
void ZuMarkAsMarkup(ZuContent& content, ZuLock& contentLock);

// A title and an info text beside an optional standard icon, in one markup row.
class ZuButtonWithInfo : public ZuButton {
public:
    // icon: a standard icon number, or -1 for none.
    ZuButtonWithInfo(ZuControl* parent, const ZuString& name, const ZuString& title, const ZuString& info,
                     int32_t icon);
    // The markup the button shows.
    static ZuString BuildMarkup(const ZuString& title, const ZuString& info, int32_t icon);
};
