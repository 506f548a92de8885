// What a window's repaint of one area does, without a window system: every control of the tree
// that the area touches painted through the renderer, clipped to its visible part.
#pragma once

#include "gui/control/ZuControl.h"
#include "gui/control/ZuStyle.h"

namespace zubench {

inline void RepaintArea(ZuRenderer& renderer, ZuControl* c, const ZuRect& area) {
    ZuRect r(area.x1 - c->windowOriginX, area.y1 - c->windowOriginY, area.x2 - c->windowOriginX,
             area.y2 - c->windowOriginY);
    r.Intersection(r, c->visibleRect);
    if (r.IsEmpty()) return;
    renderer.PaintControl(c, r);
    for (int32_t i = 0; i < c->ChildCount(); ++i) RepaintArea(renderer, c->Child(i), area);
}

} // namespace zubench
