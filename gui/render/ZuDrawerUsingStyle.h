#pragma once

#include "graphics/draw/ZuDrawerToZuBitmap.h"

#include <cstdint>

class ZuControl;
class ZuStyle;

// A bitmap drawer bound to one control and one style: it answers the style queries (icons,
// bitmaps, fonts, state colours, metrics, scaling) for the control in the drawing state it
// had when the drawer was made. It owns neither; the caller sets the target afterwards.
// Without a style every query answers nothing (null, 0, the value unscaled).
class ZuDrawerUsingStyle : public ZuDrawerToZuBitmap {
public:
    // Style metrics of the icon alphas.
    static constexpr int32_t kAlphaEnabled = 10;
    static constexpr int32_t kAlphaDisabled = 11;

    ZuDrawerUsingStyle(ZuControl* control, ZuStyle* style);
    ~ZuDrawerUsingStyle() override;
    ZuDrawerUsingStyle(const ZuDrawerUsingStyle&) = delete;
    ZuDrawerUsingStyle& operator=(const ZuDrawerUsingStyle&) = delete;

    ZuBitmap* GetStdIcon(int32_t index) override;
    ZuBitmap* GetStdBitmap(int32_t index) override;
    ZuFont* GetStdFont(int32_t index) override;
    ZuColor& GetStateColor(ZuColor& out, int32_t index) override;
    int32_t GetStdSize(int32_t index) override;
    int32_t GetIconAlpha() override;
    int32_t ScaleX(int32_t value) override;
    int32_t ScaleY(int32_t value) override;
    uint8_t& GetState(uint8_t& out) override;
    void SetState(uint8_t state) override;

    ZuControl* GetControl() const noexcept { return control_; }
    ZuStyle* GetStyle() const noexcept { return style_; }

    // How many style drawers exist now (what tests of their lifetime read).
    static int32_t Live() noexcept;

private:
    ZuControl* control_;
    uint8_t drawState_ = 0;
    ZuStyle* style_;
};
