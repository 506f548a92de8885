#pragma once

#include "core/ZuString.h"
#include "gui/windows/ZuWindow.h"

class ZuControl;

// A top-level window that behaves as a popup menu: it stays where it is put, keeps no saved
// state, takes the mouse while inactive and closes with result 2 once it loses activation.
class ZuWindowMenu : public ZuWindow {
public:
    explicit ZuWindowMenu(ZuControl* owner, const ZuString& name = ZuString());
};
