#pragma once

// What the list tests share: the widget style with rows of 20 and check boxes of 12 pixels
// that paints row backgrounds and check boxes in flat colours, a record of the lists' posted
// events, and helpers that build lists and input events.

#include "support/WidgetTestSupport.h"

#include "core/ZuEventProcessor.h"
#include "graphics/draw/ZuDrawer.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/lists/ZuListBox.h"
#include "gui/widgets/scroll/ZuScrollBar.h"
#include "tests/support/ZuTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace ZuListTest {

using namespace ZuGuiTest;

class ListStyle : public WidgetStyle {
public:
    static constexpr int32_t kRowHeight = 20;
    static constexpr int32_t kBox = 12;
    using WidgetStyle::WidgetStyle;

    int32_t GetStdSize(int32_t index) override {
        if (index == 6) return kRowHeight;
        if (index == 7) return kBox;
        return WidgetStyle::GetStdSize(index);
    }
    // Selected rows dark blue, others white; the current row's green channel 0x80.
    static ZuColor Background(uint8_t flags, bool current) {
        const bool selected = flags & ZuListItemFlag::Selected;
        return ZuColor(selected ? 0x20 : 0xFF, current ? 0x80 : (selected ? 0x20 : 0xFF), selected ? 0xA0 : 0xFF, 0xFF);
    }
    // Black when checked, mid grey for the third state, light grey unchecked.
    static ZuColor Box(uint8_t flags) {
        switch (flags & 3) {
        case 0: return ZuColor(0xC0, 0xC0, 0xC0, 0xFF);
        case 2: return ZuColor(0x60, 0x60, 0x60, 0xFF);
        default: return ZuColor(0x00, 0x00, 0x00, 0xFF);
        }
    }
    void DrawItemBackground(ZuControl*, ZuDrawer* drawer, const ZuRect& r, uint8_t flags, bool current) override {
        drawer->FillRectangle(r.x1, r.y1, r.x2, r.y2, Background(flags, current), ZuColorOp::Copy);
    }
    void DrawControlCheckBox(ZuControl*, ZuDrawer* drawer, uint8_t flags, const ZuRect& r) override {
        drawer->FillRectangle(r.x1, r.y1, r.x2, r.y2, Box(flags), ZuColorOp::Copy);
    }
};

// Posted events by name, in the order they ran.
class PostedEvents : public ZuEventTarget {
public:
    // Runs what was posted; the names seen since the last call.
    std::vector<std::string> Take() {
        ZuEventProcessor::Global().Process();
        std::vector<std::string> out;
        out.swap(seen);
        return out;
    }
    std::vector<std::string> seen;
};

// The posted events of the lists it listens to.
class ListEvents : public PostedEvents {
public:
    template <typename L>
    void Listen(L& list, bool scroll = true) {
        list.SelectionEvent.Connect(this, &ListEvents::OnSelection);
        list.CheckEvent.Connect(this, &ListEvents::template OnCheck<typename L::Item>);
        if (scroll) list.ScrollEvent.Connect(this, &ListEvents::OnScroll);
        list.MoveEvent.Connect(this, &ListEvents::OnMove);
        list.MoveEndEvent.Connect(this, &ListEvents::OnMoveEnd);
    }
    void OnSelection(ZuOnNotifyParams*) { seen.push_back("selection"); }
    template <typename T>
    void OnCheck(ZuOnItemParams<T*>*) {
        seen.push_back("check");
    }
    void OnScroll(ZuOnNotifyParams*) { seen.push_back("scroll"); }
    void OnMove(ZuOnNotifyParams*) { seen.push_back("move"); }
    void OnMoveEnd(ZuOnNotifyParams*) { seen.push_back("moveend"); }
    void OnEnter(ZuOnNotifyParams*) { seen.push_back("enter"); }
};

inline ZuSystemEvent MouseAt(int32_t kind, int32_t x, int32_t y, uint8_t modifiers = 0) {
    ZuSystemEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.modifiers = modifiers;
    return e;
}

inline ZuSystemEvent KeyOf(int32_t kind, int32_t code, uint8_t modifiers = 0) {
    ZuSystemEvent e;
    e.kind = kind;
    e.code = code;
    e.modifiers = modifiers;
    return e;
}

inline ZuSystemEvent WheelOf(int32_t delta) {
    ZuSystemEvent e;
    e.kind = ZuSystemEvent::Wheel;
    e.wheelDelta = delta;
    return e;
}

// Adds rows "row 0" … "row n-1".
template <typename L>
void AddRows(L& list, int32_t n, uint8_t flags = ZuListItemFlag::Default) {
    for (int32_t i = 0; i < n; ++i)
        list.AddItem(new ZuStringListBoxItem(ZuString::FromUTF8(("row " + std::to_string(i)).c_str()), flags));
}

// Installs the style on the headless system for the fixture's life; a test may open one window.
template <typename Style>
class StyledGui : public ::testing::Test {
protected:
    StyledGui() { previous = ZuWindows::Install(&windows); }
    ~StyledGui() override {
        CloseWindow();
        ZuWindows::Install(previous);
    }
    void SetUp() override {
        if (!style.HasFont()) ZU_SKIP_WITHOUT_DISPLAY(std::string("no font at ") + WidgetStyle::kFontPath);
    }
    void CloseWindow() {
        window.reset();
        ZuEventProcessor::Global().Process();
    }
    // A new 400 × 300 window at (100, 50).
    ZuWindow* NewWindow() {
        window = std::make_unique<ZuWindow>(nullptr, ZuString("w"), ZuString("w"), true);
        window->SetWindowRect(ZuRect(100, 50, 499, 349));
        return window.get();
    }
    // Shows the window with the scrolled control, 300 × 200 at (10, 10), as its client control.
    template <typename C>
    C* ShowWithClient(C* control) {
        control->posx = 10;
        control->posy = 10;
        control->sizex = 300;
        control->sizey = 200;
        window->PerformLayout();
        window->Show();
        window->Activate();
        // A narrow bar, so the rows have the room.
        control->scrollBar->SetFlag(ZuControlFlag::AutoSize, false);
        control->scrollBar->sizex = 12;
        control->UpdatePlacementTree();
        return control;
    }
    // Gives a bare control its client rectangle (own coordinates) and lays it out again.
    template <typename C>
    static void SetClient(C& control, const ZuRect& client) {
        control.sizex = client.x2 + 3;
        control.sizey = client.y2 + 3;
        control.clientRect = control.clientClipRect = client;
        control.Update();
    }
    // A bare list of n rows of their own heights (item height 0) in a 100 × 100 client.
    static void SetVariableRows(ZuStringListBox& list, int32_t n) {
        list.itemHeight = 0;
        AddRows(list, n);
        SetClient(list, ZuRect(0, 0, 99, 99));
    }

    CallLog log;
    Style& style = *new Style(log);
    TestWindowSystem& ws = *new TestWindowSystem();
    ZuWindows windows{nullptr, &style, &ws};
    ZuWindows* previous = nullptr;
    std::unique_ptr<ZuWindow> window;
};

// Lists made here are roots of their own (no window, no lock) unless a test puts them in its
// window.
class ListGui : public StyledGui<ListStyle> {
protected:
    ~ListGui() override { CloseWindow(); }
    // A 400 × 300 window at (100, 50) whose client control is a new list.
    template <typename L = ZuListBox>
    L* OpenWindowWithList() {
        return ShowWithClient(new L(NewWindow(), ZuString("list")));
    }
    // The indexes of the selected rows.
    template <typename L>
    static std::vector<int32_t> Selected(L& list) {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < list.GetItemCount(); ++i)
            if (list.GetItem(i)->GetFlags() & ZuListItemFlag::Selected) out.push_back(i);
        return out;
    }
    // Paints the list now and takes the window's frame.
    template <typename L>
    void PaintNow(L* list) {
        list->Invalidate();
        ws.PumpMessages(window.get());
        frame = ws.GetFrameBuffer(window.get());
        ASSERT_NE(frame, nullptr);
    }

    ListEvents events;
    const ZuBitmap* frame = nullptr;
};

} // namespace ZuListTest
