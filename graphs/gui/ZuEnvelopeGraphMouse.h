#pragma once
// Mouse and key editing of envelope graphs; the view forwards the graph's events here.

#include <cstdint>

class ZuEnvelopeGraph;
class ZuGraphEditor;
struct ZuSystemEvent;

int32_t ZuEnvelopeGraphMouseEvent(ZuEnvelopeGraph& graph, ZuGraphEditor& editor, ZuSystemEvent& event);
int32_t ZuEnvelopeGraphMouseCursor(ZuEnvelopeGraph& graph, ZuGraphEditor& editor, int32_t x, int32_t y,
                                   uint8_t inputState);
