#pragma once

#include "core/content/ZuContent.h"
#include "gui/control/ZuControl.h"

class ZuContainer;
class ZuScrollBar;
class ZuStaticMultiLine;

// Shows a larger inner container through a viewport with optional scroll bars; the owner puts
// its controls into the container.
class ZuScroller : public ZuControl {
public:
    enum : int32_t { NoBars = 0, HorizontalBar = 1, VerticalBar = 2, BothBars = 3 };

    ZuScroller(ZuControl* parent, const ZuString& name, int32_t bars, int32_t type);

    void LoadFromXml(ZuXMLItem* element) override;
    void GetContentSize(int32_t& width, int32_t& height) override;
    void GetPlasticity(uint32_t& bits) override { bits = 3; }
    void UpdatePlacement() override;
    void Update() override;
    bool OnEvent(ZuSystemEvent& event) override;

    // Fields, in order.
    ZuScrollBar* verticalBar = nullptr;
    ZuScrollBar* horizontalBar = nullptr;
    ZuContainer* container = nullptr;

private:
    void OnBarChange(ZuOnNotifyParams* params);
};

// A scroller showing one content as wrapping text, sized to read comfortably on the screen.
class ZuViewer : public ZuScroller {
public:
    ZuViewer(ZuControl* parent, const ZuString& name, const ZuContent& content, bool fitToScreen);

    ZuStaticMultiLine* GetStatic() const noexcept { return static_; }

private:
    void FitToScreen(const ZuContent& content);
    ZuStaticMultiLine* static_ = nullptr;
};
