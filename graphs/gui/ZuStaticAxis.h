#pragma once
// A scale beside a meter: one axis renderer painted over the client area, horizontal when the
// client is wider than high.

#include "graphs/ZuAxisRenderer.h"
#include "gui/control/ZuControl.h"

class ZuDrawer;

class ZuStaticAxis : public ZuControl {
public:
    ZuStaticAxis(ZuControl* parent, const ZuString& name, ZuAxisRenderer* renderer);
    ~ZuStaticAxis() override;

    void PaintContent(ZuDrawer* drawer) override;
    // Room for the tallest and the widest caption, whichever way the axis runs.
    void GetContentSize(int32_t& width, int32_t& height) override;

    // Not owned.
    ZuAxisRenderer* renderer;
    ZuAxisRenderer::Settings settings;
};
