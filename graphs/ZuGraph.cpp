/*
 * Supplies the defaults of a graph: a unit range on both axes, nothing painted, no mouse input
 * handled, no cursor and nothing stored, so a derived graph overrides just what it needs.
 */
#include "graphs/ZuGraph.h"

#include "graphics/draw/ZuDrawer.h"

#include <cmath>

ZuGraph::~ZuGraph() = default;

ZuColor& ZuGraph::GetColor(ZuColor& out, ZuGraphEditor&, ZuDrawer& drawer) {
    if (ownColor.A != 0) out = ownColor;
    else drawer.GetStateColor(out, styleColor);
    double a = static_cast<double>(out.A) * static_cast<double>(opacity);
    // NaN and negative opacities give the least alpha, like 0.
    a = a >= 255.0 ? 255.0 : (a > 0.0 ? std::trunc(a) : 0.0);
    // An alpha of 200 at opacity 0.5 gives 100, while an opacity of 0 ends at the floor of 1.
    out.A = static_cast<uint8_t>(a <= 1.0 ? 1.0 : a);
    return out;
}

void ZuGraph::GetRange(double& xFrom, double& xTo, double& yFrom, double& yTo) {
    xFrom = 0.0;
    xTo = 1.0;
    yFrom = 0.0;
    yTo = 1.0;
}

void ZuGraph::Paint(ZuGraphEditor&, ZuDrawer&) {}
int32_t ZuGraph::OnMouse(ZuGraphEditor&, ZuSystemEvent&) { return 0; }
int32_t ZuGraph::GetCursor(ZuGraphEditor&, int32_t, int32_t, uint8_t) { return -1; }
void ZuGraph::GetHelpText(ZuXMLItem*) {}
void ZuGraph::Prepare(ZuGraphEditor&) {}
bool ZuGraph::Save(ZuXMLItem&) { return false; }
void ZuGraph::Load(ZuXMLItem&) {}
