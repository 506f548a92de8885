/*
 * Carries out the context menu's commands on a remembered list of envelope points. The constructor
 * reads the graph under its lock into a layout that decides what the window shows. A point edit
 * later takes the lock, finds the remembered points again, changes them and, once the lock is
 * released, posts both change events and a repaint. Insert and clear wait for the menu to close
 * and run in Finish. The step sequencer holds no lock during its modal run and then rebuilds the
 * envelope.
 */
#include "graphs/gui/ZuEnvelopeGraphMenu.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/ZuRandomSeed.h"
#include "core/ZuScopedLock.h"
#include "graphs/ZuEnvelopeGraph.h"
#include "graphs/gui/ZuGraphEditor.h"
#include "graphs/gui/ZuStepSequencerEditor.h"

#include <algorithm>

namespace {

using Point = ZuEnvelope::Point;

// Only the bits of flag change: with Flags 0x0C and flag 0x04, switching off leaves 0x08.
void SetFlag(Point& p, uint8_t flag, bool on) {
    p.Flags = static_cast<uint8_t>(on ? p.Flags | flag : p.Flags & ~flag);
}

} // namespace

// GetEnvelope() is dereferenced at once, so the graph must have an envelope, and envelope_ stays
// bound to that one object while the menu lives. The list may be empty or hold pointers to points
// already gone.
ZuEnvelopeGraphMenu::ZuEnvelopeGraphMenu(ZuGraphEditor& editor, ZuEnvelopeGraph& graph, int32_t x, int32_t y,
                                         std::vector<Point*> points, bool allowInsert)
    : editor_(editor), graph_(graph), envelope_(*graph.GetEnvelope()), points_(std::move(points)), mouseX_(x),
      mouseY_(y) {
    ZuScopedLock lock(graph_.lock);
    const std::vector<Point*> live = Live();
    const int32_t n = static_cast<int32_t>(live.size());
    for (const Point* p : live)
        if (p->Flags & ZuEnvelope::Locked) ++lockedCount_;
    const int32_t total = envelope_.Points.Count();
    // The whole-envelope caption wins over the count: one listed point out of one reads
    // "Properties of all points", three out of five "Properties of 3 points".
    if (n == total) layout_.caption = ZuTranslate(ZuString("Properties of all points"));
    else if (n == 1) layout_.caption = ZuTranslate(ZuString("Point properties"));
    else layout_.caption = ZuFormat(ZuTranslate(ZuString("Properties of {0} points")), n);
    layout_.drawingMode = envelope_.DrawingMode;
    // Without n > 0 an empty list would compare 0 == 0 and show the box ticked.
    layout_.locked = n > 0 && lockedCount_ == n;
    layout_.hasSnapX = !editor.xGrid.values.empty();
    layout_.hasSnapY = !editor.yGrid.values.empty();
    layout_.snapX = envelope_.SnapToGridX;
    layout_.snapY = envelope_.SnapToGridY;
    layout_.hasInsert = allowInsert;
    layout_.insertEnabled = total < graph_.maximumPointCount;
    layout_.hasPointGroups = n > 0;
    if (n > 0) {
        layout_.hasDistribute = n > 2;
        layout_.clearEnabled = total > graph_.minimumPointCount;
        // A control can show only one state, so a mixed list shows that of its first point in
        // envelope order, not of the one clicked.
        const Point& first = *live.front();
        layout_.type = first.Type;
        layout_.linkedSides = (first.Flags & ZuEnvelope::LinkedSides) != 0;
        layout_.proportional = (first.Flags & ZuEnvelope::Proportional) != 0;
        layout_.fasterSmoothing = first.SmoothingType != 0;
    }
}

// Walks the envelope and not the list, so a pointer to a deleted point is only compared and not
// followed. The result has the envelope's order, and a point listed twice appears once.
std::vector<Point*> ZuEnvelopeGraphMenu::Live() const {
    std::vector<Point*> live;
    for (int32_t i = 0; i < envelope_.Points.Count(); ++i) {
        Point* p = envelope_.Points[i];
        if (std::find(points_.begin(), points_.end(), p) != points_.end()) live.push_back(p);
    }
    return live;
}

template <typename F>
void ZuEnvelopeGraphMenu::ForEachLive(F f) {
    {
        ZuScopedLock lock(graph_.lock);
        for (Point* p : Live()) f(*p);
    }
    // Posted after the inner scope has released the lock, and also when none of the listed points
    // was left to change.
    PostChange();
}

void ZuEnvelopeGraphMenu::PostChange() {
    ZuEventProcessor* processor = &ZuEventProcessor::Global();
    graph_.changeEvent.Post(processor, static_cast<ZuObject*>(static_cast<ZuGraph*>(&graph_)));
    graph_.secondChangeEvent.Post(processor,
                                  changeSource ? changeSource : static_cast<ZuObject*>(static_cast<ZuGraph*>(&graph_)));
    editor_.Invalidate();
}

void ZuEnvelopeGraphMenu::Finish(int32_t result) {
    if (result == ResultInsert) {
        graph_.InsertPointAt(editor_, mouseX_, mouseY_, 0);
    } else if (result == ResultClear) {
        {
            ZuScopedLock lock(graph_.lock);
            // Backwards, because removing point i shifts only the points behind it, which have
            // been visited already.
            for (int32_t i = envelope_.Points.Count() - 1; i >= 0; --i) {
                const Point* p = envelope_.Points[i];
                if (std::find(points_.begin(), points_.end(), p) == points_.end()) continue;
                if (!(p->Flags & (ZuEnvelope::FixedX | ZuEnvelope::FixedY))) envelope_.RemovePoint(i);
            }
        }
        PostChange();
    }
}

void ZuEnvelopeGraphMenu::OnGlobalChange(bool drawingMode, bool snapX, bool snapY) {
    {
        ZuScopedLock lock(graph_.lock);
        envelope_.DrawingMode = drawingMode;
        // A box that was not offered reads as unchecked, so writing it back would switch off
        // snapping that the user was not shown.
        if (layout_.hasSnapX) envelope_.SnapToGridX = snapX;
        if (layout_.hasSnapY) envelope_.SnapToGridY = snapY;
    }
    editor_.Invalidate();
}

void ZuEnvelopeGraphMenu::OnLockChange(bool locked) {
    ForEachLive([locked](Point& p) { SetFlag(p, ZuEnvelope::Locked, locked); });
}

void ZuEnvelopeGraphMenu::OnCurvatureChange(int32_t type) {
    // Type must stay below TypeCount. Any other value, such as -1, changes nothing and posts
    // nothing.
    if (type < 0 || type >= ZuEnvelope::TypeCount) return;
    ForEachLive([type](Point& p) { p.Type = type; });
}

void ZuEnvelopeGraphMenu::OnClearCurvature() {
    ForEachLive([](Point& p) { p.cx = p.c = 0; });
}

void ZuEnvelopeGraphMenu::OnLockSidesChange(bool linked) {
    ForEachLive([linked](Point& p) { SetFlag(p, ZuEnvelope::LinkedSides, linked); });
}

void ZuEnvelopeGraphMenu::OnProportionalChange(bool proportional) {
    ForEachLive([proportional](Point& p) { SetFlag(p, ZuEnvelope::Proportional, proportional); });
}

void ZuEnvelopeGraphMenu::OnSmoothnessCheckChange(bool faster) {
    ForEachLive([faster](Point& p) { p.SmoothingType = faster ? 1 : 0; });
}

void ZuEnvelopeGraphMenu::OnClearSmoothing() {
    ForEachLive([](Point& p) { p.SmoothX1 = p.SmoothX2 = 0; });
}

void ZuEnvelopeGraphMenu::OnDistribute() {
    {
        ZuScopedLock lock(graph_.lock);
        const std::vector<Point*> live = Live();
        const size_t n = live.size();
        if (n > 2) {
            const double a = live.front()->x, b = live.back()->x;
            // The two ends stay and the points between them get equal steps: 0, 0.1 and 1 become
            // 0, 0.5 and 1.
            for (size_t i = 1; i + 1 < n; ++i) live[i]->x = a + (b - a) / static_cast<double>(n - 1) * i;
            // A selection may skip points between its ends: keep the list sorted for the evaluator.
            envelope_.ValidatePoints();
        }
    }
    PostChange();
}

void ZuEnvelopeGraphMenu::OnRandomize() {
    {
        ZuScopedLock lock(graph_.lock);
        const double span = envelope_.MaxY - envelope_.MinY;
        for (Point* p : Live()) {
            // The random part is -16383 to 16384, so a point moves by at most a tenth of the
            // envelope's height: with a span of 2, r = 8192 adds 0.1.
            const int32_t r = static_cast<int32_t>((ZuRandomSeed::Step() >> 16) & 0x7FFF) - 16383;
            p->y += span * 0.1 * r / 16384;
        }
        envelope_.ValidatePoints();
    }
    PostChange();
}

// values must hold as many entries as the clamped count, so even a count of 1 reads two.
void ZuEnvelopeGraphMenu::ApplySteps(int32_t count, const float* values) {
    count = std::clamp(count, 2, 32);
    {
        ZuScopedLock lock(graph_.lock);
        envelope_.ClearPoints();
        const double x0 = envelope_.MinX, w = envelope_.MaxX - envelope_.MinX;
        for (int32_t i = 0; i < count; ++i) {
            // The points stand at the left edges of the steps: four steps over 0 to 1 give 0,
            // 0.25, 0.5 and 0.75, with none at MaxX.
            Point* p = envelope_.AppendPoint(x0 + static_cast<double>(i) / count * w, values[i], 0);
            p->Type = ZuEnvelope::TypeStairs;
        }
    }
    PostChange();
}

bool ZuEnvelopeGraphMenu::OnStepSequencer() {
    // A stepCount of -1 marks steps not set up yet. Later openings find the earlier steps, as the
    // window works on the graph's own fields.
    if (graph_.stepCount == -1) {
        graph_.stepCount = 8;
        for (float& v : graph_.stepValues) v = static_cast<float>(graph_.fillBase);
    }
    double minY, maxY;
    {
        // The range is copied in a short lock scope, because holding the lock during the modal run
        // would block its other users until the window closes.
        ZuScopedLock lock(graph_.lock);
        minY = envelope_.MinY;
        maxY = envelope_.MaxY;
    }
    ZuStepSequencerEditor steps(ZuString("EnvelopeStepSequencerEditor"), ZuTranslate(ZuString("Step sequencer")),
                                &graph_.stepCount, graph_.stepValues);
    steps.bars.minimum = minY;
    steps.bars.maximum = maxY;
    steps.bars.resetValue = graph_.fillBase;
    if (steps.ShowModal(window) != 1) return false;
    ApplySteps(graph_.stepCount, graph_.stepValues);
    return true;
}
