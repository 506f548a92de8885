#pragma once

#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/windows/ZuWindowSystem.h"

// The link from a top-level control to its native window, kept in the control's attachments
// under kTag: a drawer into the window's screen buffer (the bitmap every paint goes into),
// with the restore rectangle and the maximized state. Backends derive their own fields.
class ZuWindowDescriptor : public ZuDrawerToZuBitmap {
public:
    static constexpr uint32_t kTag = 0x44573357;

    ZuWindowDescriptor() noexcept { SetTarget(&screenBuffer); }
    ~ZuWindowDescriptor() override = default;

    ZuBitmap screenBuffer;
    ZuNativeHandle host = 0;
    ZuRect restoreRect;
    bool maximized = false;
};
