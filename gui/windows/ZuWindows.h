#pragma once

#include "core/ZuList.h"
#include "core/ZuObject.h"

class ZuControl;
class ZuStyle;
class ZuWindowSystem;

// The process-wide GUI object as far as controls reach it: the window system, the default
// style and the list of windows with a native window. Controls find it through Get(); with
// none installed every window-system call of a control does nothing.
class ZuWindows : public ZuObject {
public:
    // Neither is owned here.
    ZuWindows(ZuWindowSystem* windowSystem, ZuStyle* defaultStyle) noexcept
        : windowSystem_(windowSystem), defaultStyle_(defaultStyle) {}
    ~ZuWindows() override;

    static ZuWindows* Get() noexcept;
    // Installs the process's GUI object (null removes it); returns the previous one.
    static ZuWindows* Install(ZuWindows* windows) noexcept;

    ZuWindowSystem* GetWindowSystem() const noexcept { return windowSystem_; }
    ZuStyle* GetDefaultStyle() const noexcept { return defaultStyle_; }
    void SetDefaultStyle(ZuStyle* style) noexcept { defaultStyle_ = style; }

    // The windows with a native window, in creation order.
    void AddWindow(ZuControl* window);
    void RemoveWindow(ZuControl* window);
    const ZuList<ZuControl*, 2>& Windows() const noexcept { return windows_; }

private:
    ZuWindowSystem* windowSystem_;
    ZuStyle* defaultStyle_;
    ZuList<ZuControl*, 2> windows_;
};

// The window system of the installed GUI object, or null.
ZuWindowSystem* ZuGetWindowSystem() noexcept;
