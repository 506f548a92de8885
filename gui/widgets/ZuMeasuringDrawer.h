#pragma once

#include "gui/control/ZuControl.h"
#include "gui/control/ZuStyle.h"

// A drawer lent by the control's style renderer for measuring, handed back at the end of the
// scope; null without a style or renderer.
class ZuMeasuringDrawer {
public:
    explicit ZuMeasuringDrawer(ZuControl* control) {
        ZuStyle* style = control->GetStyle();
        renderer_ = style ? style->GetRenderer() : nullptr;
        drawer_ = renderer_ ? renderer_->CreateDrawer(control) : nullptr;
    }
    ~ZuMeasuringDrawer() {
        if (drawer_) renderer_->DeleteDrawer(drawer_);
    }
    ZuMeasuringDrawer(const ZuMeasuringDrawer&) = delete;
    ZuMeasuringDrawer& operator=(const ZuMeasuringDrawer&) = delete;
    ZuDrawer* Get() const noexcept { return drawer_; }

private:
    ZuRenderer* renderer_ = nullptr;
    ZuDrawer* drawer_ = nullptr;
};
