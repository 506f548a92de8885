#pragma once
// The envelope graph's context menu: what it offers for a list of points and what its
// controls do. The list's points are pointers into the envelope; the host or validation may
// delete points while the menu is open, so every handler looks each one up again under the
// graph's lock and skips the missing ones.

#include "core/ZuString.h"
#include "dsp/envelope/ZuEnvelope.h"

#include <cstdint>
#include <vector>

class ZuEnvelopeGraph;
class ZuGraphEditor;
class ZuControl;
class ZuObject;

class ZuEnvelopeGraphMenu {
public:
    enum : int32_t { ResultInsert = 10, ResultClear = 12 };

    // What the menu shows; fixed when it is built.
    struct Layout {
        ZuString caption;
        bool drawingMode = false, locked = false;
        bool hasSnapX = false, hasSnapY = false, snapX = false, snapY = false;
        bool hasInsert = false, insertEnabled = false;
        // The point groups (distribute ... smoothing) exist only for a non-empty list.
        bool hasPointGroups = false;
        bool hasDistribute = false, clearEnabled = false;
        int32_t type = 0;
        bool linkedSides = false, proportional = false, fasterSmoothing = false;
    };

    ZuEnvelopeGraphMenu(ZuGraphEditor& editor, ZuEnvelopeGraph& graph, int32_t x, int32_t y,
                        std::vector<ZuEnvelope::Point*> points, bool allowInsert);

    const Layout& GetLayout() const noexcept { return layout_; }
    int32_t GetLockedCount() const noexcept { return lockedCount_; }

    // Carries out a closing result (Insert point, Clear points); other results do nothing.
    void Finish(int32_t result);

    // The controls' handlers, given their new states.
    void OnGlobalChange(bool drawingMode, bool snapX, bool snapY);
    void OnLockChange(bool locked);
    void OnCurvatureChange(int32_t type);
    void OnClearCurvature();
    void OnLockSidesChange(bool linked);
    void OnProportionalChange(bool proportional);
    void OnSmoothnessCheckChange(bool faster);
    void OnClearSmoothing();
    void OnDistribute();
    void OnRandomize();
    // Opens the step-sequencer window over the graph's steps; true when its OK replaced the
    // envelope (the menu then closes).
    bool OnStepSequencer();
    // The step sequencer's accepted steps replace the envelope by one stair per step.
    void ApplySteps(int32_t count, const float* values);

    // Both change events and a repaint.
    void PostChange();

    // The second change event's data: the menu's window once there is one, else the graph.
    ZuObject* changeSource = nullptr;
    // The menu's window once there is one: the step sequencer opens over it, so the menu
    // stays open under it.
    ZuControl* window = nullptr;

private:
    // The listed points still in the envelope, in envelope order; the caller holds the lock.
    std::vector<ZuEnvelope::Point*> Live() const;
    template <typename F>
    void ForEachLive(F f);

    ZuGraphEditor& editor_;
    ZuEnvelopeGraph& graph_;
    ZuEnvelope& envelope_;
    std::vector<ZuEnvelope::Point*> points_;
    int32_t mouseX_, mouseY_;
    int32_t lockedCount_ = 0;
    Layout layout_;
};
