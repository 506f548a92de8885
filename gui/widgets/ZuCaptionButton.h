#pragma once

#include "core/ZuObject.h"

// One button of a window's caption; the window owns it and the style makes a button control
// for it.
class ZuCaptionButton : public ZuObject {
public:
    ~ZuCaptionButton() override;
};
