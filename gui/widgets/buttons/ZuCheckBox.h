#pragma once

#include "core/ZuList.h"
#include "core/content/ZuContent.h"
#include "gui/widgets/ZuContentControls.h"
#include "values/ZuValue.h"

#include <cstdint>

class ZuBitmap;
class ZuCheckBoxGroup;

enum ZuCheckBoxState : int32_t { ZuCheckBoxOff = 0, ZuCheckBoxOn = 1, ZuCheckBoxGrayed = 2 };

namespace ZuCheckBoxFlag {
enum : int32_t { ThreeState = 64 + 16 };
} // namespace ZuCheckBoxFlag

// A two- or three-state check box; the style paints the mark with GetStateImage. The state
// lives in the box or in a bound external byte; every state that reaches the byte through the
// box is clamped to 0 ... 2.
class ZuCheckBox : public ZuControlContent {
public:
    ZuCheckBox(ZuControl* parent, const ZuString& name, const ZuContent& content = ZuContent(),
               const ZuValueBinding<int8_t>& state = ZuValueBinding<int8_t>::OwnUninitialised());
    ~ZuCheckBox() override;

    void LoadFromXml(ZuXMLItem* element) override;
    void GetContentSize(int32_t& width, int32_t& height) override;
    // The check mark's room stays left of the client area.
    void AdjustClientArea(ZuRect& clientClip, ZuRect& client) override;
    int32_t GetCursor(int32_t x, int32_t y, ZuCursor*& custom) override;
    bool OnEvent(ZuSystemEvent& event) override;
    bool SaveState(ZuXMLItem* state) override;
    void LoadState(ZuXMLItem* state) override;

    // The image (null: the style's own) and alpha of a state; raises for a state outside 0 ... 2.
    ZuBitmap* GetStateImage(int32_t state, uint8_t& alpha);
    // The state, 0 ... 2 even when a bound byte was written out of range by its owner.
    int32_t GetState();
    // As a button's switched binding; a box in a group that redraws becomes the current one.
    void BindCheckValue(const ZuValueBinding<int8_t>& binding);
    void Toggle();
    bool IsThreeState() const noexcept { return GetFlag(ZuCheckBoxFlag::ThreeState); }
    ZuCheckBoxGroup* GetGroup() const noexcept { return group; }

    static int8_t Clamp(int64_t state) noexcept {
        return static_cast<int8_t>(state > 2 ? 2 : (state < 0 ? 0 : state));
    }

    // Fields, in order.
    int32_t defaultState = 0;
    int8_t ownState = 0;
    int8_t* state = &ownState;
    uint8_t stateWritten = 0;
    ZuCheckBoxGroup* group = nullptr;
    ZuBitmap* checkedImage = nullptr;
    ZuBitmap* uncheckedImage = nullptr;
    ZuBitmap* thirdStateImage = nullptr;
    uint8_t checkedAlpha = 255, uncheckedAlpha = 255, thirdStateAlpha = 255;

private:
    friend class ZuCheckBoxGroup;
    // Under the window lock; true when the byte changed.
    bool WriteState(int8_t value);
};

// A title in bold and an info text below it, as markup.
class ZuCheckBoxWithInfo : public ZuCheckBox {
public:
    ZuCheckBoxWithInfo(ZuControl* parent, const ZuString& name, const ZuString& title, const ZuString& info,
                       const ZuValueBinding<int8_t>& state = ZuValueBinding<int8_t>::OwnUninitialised());
    static ZuString BuildMarkup(const ZuString& title, const ZuString& info);
};

// Check boxes of which one at most is checked: a radio group. Owned by whoever builds it;
// it never owns its boxes.
class ZuCheckBoxGroup {
public:
    ZuCheckBoxGroup() = default;
    ZuCheckBoxGroup(const ZuCheckBoxGroup&) = delete;
    ZuCheckBoxGroup& operator=(const ZuCheckBoxGroup&) = delete;
    ~ZuCheckBoxGroup() { Clear(); }

    void Add(ZuCheckBox* box);
    // The box is checked, every other member unchecked.
    void SetCurrent(ZuCheckBox* box);
    // Detaches every member.
    void Clear();
    // Takes a box that goes away out of the group.
    void Remove(ZuCheckBox* box);
    ZuCheckBox* GetCurrent() const noexcept { return current; }
    int32_t Count() const noexcept { return members.Count(); }

    ZuList<ZuCheckBox*, 2> members;
    ZuCheckBox* current = nullptr;
};
