/*
 * Answers style queries for one control by forwarding them to the style given at construction. The
 * constructor takes a snapshot of the control's drawing state, and the state colour and icon alpha
 * queries use that snapshot until SetState replaces it. A file-wide counter goes up in the
 * constructor and down in the destructor.
 */
#include "gui/render/ZuDrawerUsingStyle.h"

#include "gui/control/ZuControl.h"
#include "gui/control/ZuStyle.h"

#include <atomic>
#include <typeinfo>

namespace {
std::atomic<int32_t> live{0};
}

ZuDrawerUsingStyle::ZuDrawerUsingStyle(ZuControl* control, ZuStyle* style) : control_(control), style_(style) {
    KeepsBitmapFill(typeid(ZuDrawerUsingStyle));
    if (control_) {
        control_->GetDrawState(drawState_);
        if (style_ && control_->GetFlag(ZuControlFlag::TextShadow))
            SetTextShadowAlpha(style_->GetTextShadowAlpha(control_->controlType));
    }
    // Counted last: if something above throws, the destructor does not run, so the count must not
    // have gone up yet.
    live.fetch_add(1, std::memory_order_relaxed);
}

ZuDrawerUsingStyle::~ZuDrawerUsingStyle() { live.fetch_sub(1, std::memory_order_relaxed); }

int32_t ZuDrawerUsingStyle::Live() noexcept { return live.load(std::memory_order_relaxed); }

ZuBitmap* ZuDrawerUsingStyle::GetStdIcon(int32_t index) { return style_ ? style_->GetStdIcon(index) : nullptr; }

ZuBitmap* ZuDrawerUsingStyle::GetStdBitmap(int32_t index) { return style_ ? style_->GetStdBitmap(index) : nullptr; }

ZuFont* ZuDrawerUsingStyle::GetStdFont(int32_t index) {
    // -1 asks for the control's own font index, or index 0 when there is no control.
    if (index == -1) index = control_ ? control_->font : 0;
    return style_ ? style_->GetStdFont(index) : nullptr;
}

ZuColor& ZuDrawerUsingStyle::GetStateColor(ZuColor& out, int32_t index) {
    if (style_) return style_->GetStateColor(out, index, control_, drawState_);
    out = ZuColor();
    return out;
}

int32_t ZuDrawerUsingStyle::GetStdSize(int32_t index) { return style_ ? style_->GetStdSize(index) : 0; }

int32_t ZuDrawerUsingStyle::GetIconAlpha() {
    // Bit 0 of the state picks the metric: state 5 reads kAlphaEnabled, state 4 reads
    // kAlphaDisabled.
    return GetStdSize((drawState_ & 1) ? kAlphaEnabled : kAlphaDisabled);
}

int32_t ZuDrawerUsingStyle::ScaleX(int32_t value) { return style_ ? style_->ScaleX(value) : value; }

int32_t ZuDrawerUsingStyle::ScaleY(int32_t value) { return style_ ? style_->ScaleY(value) : value; }

uint8_t& ZuDrawerUsingStyle::GetState(uint8_t& out) {
    out = drawState_;
    return out;
}

void ZuDrawerUsingStyle::SetState(uint8_t state) { drawState_ = state; }
