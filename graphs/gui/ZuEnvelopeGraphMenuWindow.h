#pragma once
// The envelope graph's context window: the menu's offer as check boxes, buttons and a
// curvature selector, each wired to the menu handler of the same name. It runs modally at the
// pointer; "Insert point" and "Clear points" close it and are carried out afterwards.

#include "core/ZuEventParams.h"
#include "graphs/gui/ZuEnvelopeGraphMenu.h"
#include "gui/widgets/buttons/ZuDialogButtons.h"
#include "gui/menus/ZuWindowMenu.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZuBitmap;
class ZuButton;
class ZuCheckBox;
class ZuSelector;
struct ZuColor;

class ZuEnvelopeGraphMenuWindow : public ZuWindowMenu {
public:
    ZuEnvelopeGraphMenuWindow(ZuGraphEditor& editor, ZuEnvelopeGraph& graph, int32_t x, int32_t y,
                              std::vector<ZuEnvelope::Point*> points, bool allowInsert);
    ~ZuEnvelopeGraphMenuWindow() override;

    // Lays the window out, moves it to the pointer, runs it modally over the editor and carries
    // out its closing result; answers that result.
    int32_t ExecuteMenu();

    // The 64 × 64 picture of a segment type for the curvature selector: cleared to
    // transparent black, then the type's sample shape in the colour, anti-aliased.
    static constexpr int32_t kIconSize = 64;
    static void DrawTypeIcon(ZuBitmap& bitmap, int32_t type, ZuColor color);

    // What a right click runs when no other runner is set.
    static void Run(ZuEnvelopeGraph& graph, ZuGraphEditor& editor, int32_t x, int32_t y,
                    std::vector<ZuEnvelope::Point*>& points, bool allowInsert);

    ZuEnvelopeGraphMenu menu;
    ZuDialogButtons buttons;
    ZuCheckBox* drawingMode = nullptr;
    ZuCheckBox* locked = nullptr;
    ZuCheckBox* snapX = nullptr;
    ZuCheckBox* snapY = nullptr;
    ZuButton* insert = nullptr;
    ZuButton* stepSequencer = nullptr;
    ZuButton* distribute = nullptr;
    ZuButton* randomize = nullptr;
    ZuButton* clear = nullptr;
    ZuSelector* curvature = nullptr;
    ZuButton* clearCurvature = nullptr;
    ZuCheckBox* lockSides = nullptr;
    ZuCheckBox* proportional = nullptr;
    ZuCheckBox* fasterSmoothing = nullptr;
    ZuButton* clearSmoothing = nullptr;
    // The selector's pictures, one per type (its items borrow them).
    ZuBitmap* icons[ZuEnvelope::TypeCount] = {};

private:
    void OnGlobal(ZuOnNotifyParams*);
    void OnLock(ZuOnNotifyParams*);
    void OnCurvature(ZuOnNotifyParams*);
    void OnClearCurvature(ZuOnClickParams*);
    void OnLockSides(ZuOnNotifyParams*);
    void OnProportional(ZuOnNotifyParams*);
    void OnFaster(ZuOnNotifyParams*);
    void OnClearSmoothing(ZuOnClickParams*);
    void OnDistribute(ZuOnClickParams*);
    void OnRandomize(ZuOnClickParams*);
    void OnStepSequencer(ZuOnClickParams*);

    ZuGraphEditor& editor_;
    std::unique_ptr<ZuBitmap> iconStore_[ZuEnvelope::TypeCount];
};
