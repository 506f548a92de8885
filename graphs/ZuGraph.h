#pragma once
// The base of every graph a graph editor shows: the flag word, the colour and the opacity.
// Painting and mouse handling come with the GUI toolkit.

#include "core/ZuEventTarget.h"

#include <cstdint>

// A graph shown by a graph editor.
class ZuGraph : public ZuEventTarget {
public:
    enum Flags : uint32_t { Editable = 0x01, Visible = 0x02, OverlayPainter = 0x04, SecondPass = 0x08 };

    ZuGraph() = default;
    ~ZuGraph() override = default;
    ZuGraph(const ZuGraph&) = delete;
    ZuGraph& operator=(const ZuGraph&) = delete;

    uint32_t flags = Visible;
    uint32_t ownColor = 0; // B, G, R, A from the low byte; alpha 0 takes the style colour
    int32_t styleColor = 1;
    double opacity = 1.0;
    double minX = 0, maxX = 1, minY = 0, maxY = 1;
};
