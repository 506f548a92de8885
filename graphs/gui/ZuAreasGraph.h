#pragma once
// The equaliser's named, coloured frequency areas drawn as rectangles in rows. The areas and
// their options are the equaliser's (dsp/equalizer/ZuEqualizerGraphData.h); this graph paints
// them under their lock.

#include "dsp/equalizer/ZuEqualizerGraphData.h"
#include "graphs/ZuGraph.h"

class ZuGraphEditor;

class ZuAreasGraph : public ZuGraph {
public:
    using Data = ZuAreasGraphT<ZuValueFrequencyLog>;

    explicit ZuAreasGraph(Data* data = nullptr) : data(data) {}

    void Paint(ZuGraphEditor& editor, ZuDrawer& drawer) override;

    Data* data; // not owned
};
