#pragma once

#include "core/ZuList.h"
#include "core/content/ZuContent.h"
#include "gui/control/ZuControl.h"
#include "gui/widgets/value/ZuPopupChoice.h"
#include "values/ZuValue.h"

#include <cstdint>
#include <memory>

class ZuRepeaterButton;

// A value a widget keeps in its own storage or in a variable of its owner, always read and
// written through the pointer in use. The tab set and the selector keep their index in one.
template <typename T>
struct ZuBinding;

template <>
struct ZuBinding<int32_t> {
    int32_t own = 0;
    int32_t* inUse = &own;
    bool assigned = false;

    // A binding request: an external variable binds it, a value alone assigns, neither goes
    // back to the own integer. False when nothing changed.
    bool Apply(const ZuValueBinding<int32_t>& request) noexcept;
    // Into 0 … count−1; 0 without items.
    void Clamp(int32_t count) noexcept;
    int32_t Get() const noexcept { return *inUse; }
};

// Writes the base state and "selected"; shared by the tab set and the selector.
bool ZuSaveSelectionState(ZuControl* control, ZuXMLItem* state, int32_t selected);
// The "selected" attribute as a signed decimal, or fallback when missing, put into
// 0 … count−1 (0 without items).
int32_t ZuReadSelectedAttribute(ZuXMLItem* state, int32_t fallback, int32_t count);

// A strip of tabs, each with a shared content and an optional page: only the selected tab's
// page is shown. Without fit all, two scroll buttons appear when the tabs do not fit and the
// right button opens a menu of every tab.
class ZuTabSet : public ZuControl {
public:
    struct Tab {
        ZuControl* page;
        ZuContent content;
        int32_t width;
    };
    // Style metrics: the left and right border of a tab and the overlap of neighbours.
    enum : int32_t { kLeftSize = 12, kRightSize = 13, kOverlapSize = 14 };

    ZuTabSet(ZuControl* parent, const ZuString& name) : ZuTabSet(parent, name, false) {}
    ZuTabSet(ZuControl* parent, const ZuString& name, bool fitAll);
    ~ZuTabSet() override;

    void LoadFromXml(ZuXMLItem* element) override;
    void GetContentSize(int32_t& width, int32_t& height) override;
    void GetPlasticity(uint32_t& bits) override;
    void UpdatePlacement() override;
    void PaintContent(ZuDrawer* drawer) override;
    void Update() override;
    void GetHelp(ZuXMLItem* help) override;
    bool HasOwnHelp() override;
    bool PreviewEvent(ZuControl* childUnderPoint, ZuSystemEvent& event) override;
    bool OnEvent(ZuSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y, ZuCursor*& custom) override;
    bool SaveState(ZuXMLItem* state) override;
    void LoadState(ZuXMLItem* state) override;
    virtual void PaintItem(ZuDrawer* drawer, int32_t index, const ZuRect& rect, uint8_t drawState);
    virtual void ShowTabMenu();

    // width 0: the content's measured width.
    void AddTab(const ZuContent& content, ZuControl* page, int32_t width);
    void SetFitAll(bool on);
    void SetSelected(const ZuValueBinding<int32_t>& binding, bool notify);
    int32_t GetSelected();
    int32_t TabCount() const noexcept { return tabs.Count(); }

    // Own coordinates.
    ZuRect GetStripRect() const noexcept { return clientClipRect; }
    ZuRect GetTabRect(int32_t index);
    ZuRect GetTabContentRect(const ZuRect& rect);
    int32_t HitTestTab(int32_t x, int32_t y);
    void EnsureTabVisible(int32_t index);
    void UpdateScrollButtons();
    void ScrollLeft();
    void ScrollRight();
    void OnTabMenu(int32_t chosen);

    ZuList<Tab*, 2> tabs;
    ZuBinding<int32_t> selection;
    int32_t hotTab = -1;
    int32_t scrollOffset = 0;
    ZuRepeaterButton* leftButton;
    ZuRepeaterButton* rightButton;
    std::unique_ptr<ZuPopupChoice> tabMenu;
    bool fitAll = false;
    bool equalWidths = true;

private:
    int32_t Metric(int32_t index) const;
    void OnLeftButton(ZuOnClickParams*) { ScrollLeft(); }
    void OnRightButton(ZuOnClickParams*) { ScrollRight(); }
    void SelectWithNotify(int32_t index);
};
