// What a control hands its style: the drawing state it paints in, state colours, cursors, and
// the change and notify events.

#include "support/GuiTestDoubles.h"

#include "core/ZuEventProcessor.h"
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuBitmap.h"

#include <functional>

using namespace ZuGuiTest;

namespace {

// Paints a 6 × 4 button into a bitmap of the same size and compares pixels with the flat style's
// fill for the expected state. Further tests follow cursor lookup up the parent chain and a change
// event through the global event queue. State is set directly through flags and fields, so no
// native window is opened here.
class ControlPainting : public GuiFixture {};

// Records the notifications it receives.
class Listener : public ZuEventTarget {
public:
    void OnNotify(ZuOnNotifyParams* p) { senders.push_back(p->sender); }
    std::vector<ZuObject*> senders;
};

} // namespace

TEST_F(ControlPainting, TheStylePaintsByTypeAndDrawingState) {
    ZuControl root(nullptr, ZuString("root"));
    auto* button = new ZuControl(&root, ZuString("button"));
    button->sizex = 6;
    button->sizey = 4;
    button->controlType = ZuControlType::Button;

    struct Case {
        const char* what;
        std::function<void()> set;
        // Serves twice: as the expected result of GetDrawState and as the state whose fill colour
        // the painted pixels must show.
        uint8_t state;
    };
    const Case cases[] = {
        {"plain", [] {}, ZuDrawState::Enabled},
        {"disabled", [&] { button->SetFlag(ZuControlFlag::Enabled, false); }, 0},
        {"focused", [&] { root.focusedControl = button; }, ZuDrawState::Enabled | ZuDrawState::Focused},
        {"hovered", [&] { button->OnMouseEnter(); }, ZuDrawState::Enabled | ZuDrawState::Highlighted},
        {"pressed", [&] { button->SetFlag(ZuControlFlag::LeftPressed, true); },
         ZuDrawState::Enabled | ZuDrawState::Pressed},
        {"pressed, not shown",
         [&] {
             button->SetFlag(ZuControlFlag::LeftPressed, true);
             button->SetFlag(ZuControlFlag::ShowsPressed, false);
         },
         ZuDrawState::Enabled},
        {"children disabled", [&] { root.SetFlag(ZuControlFlag::ChildrenEnabled, false); }, 0},
    };
    for (const Case& c : cases) {
        // The cases share one button and one root, so whatever a case may have altered is put back
        // first. Without this the disabled button of the second case would still be disabled in
        // the focused one.
        button->SetFlag(ZuControlFlag::Enabled, true);
        button->SetFlag(ZuControlFlag::LeftPressed, false);
        button->SetFlag(ZuControlFlag::ShowsPressed, true);
        button->OnMouseLeave();
        root.SetFlag(ZuControlFlag::ChildrenEnabled, true);
        root.focusedControl = nullptr;
        c.set();

        // Starting with every bit set makes the cases that expect 0 fail if bits were merely added
        // to the old value.
        uint8_t state = 0xFF;
        EXPECT_EQ(button->GetDrawState(state), c.state) << c.what;
        ZuBitmap bitmap;
        bitmap.SetSize(6, 4, false);
        ZuDrawerToZuBitmap drawer(&bitmap);
        button->Paint(&drawer);
        const ZuColor expected = FlatStyle::FillColor(ZuControlType::Button, c.state);
        EXPECT_EQ(bitmap.Pixels()[0].Value(), expected.Value()) << c.what;
        // Index 23 is the last of the 24 pixels, so together with pixel 0 the fill is seen to
        // reach opposite corners.
        EXPECT_EQ(bitmap.Pixels()[6 * 4 - 1].Value(), expected.Value()) << c.what;
        ZuColor colour;
        // A state without the Enabled bit halves the alpha to 128, which covers both the control's
        // own flag and a parent that disables its children.
        EXPECT_EQ(button->GetStateColor(colour, 3).A, (c.state & ZuDrawState::Enabled) ? 255 : 128) << c.what;
    }
}

TEST_F(ControlPainting, CursorsComeFromTheLinkFlagOrTheParentWhenAsked) {
    ZuControl root(nullptr, ZuString("root"));
    auto* middle = new ZuControl(&root, ZuString("middle"));
    auto* child = new ZuControl(middle, ZuString("child"));
    ZuCursor* custom = nullptr;
    middle->SetFlag(ZuControlFlag::Link, true);
    // The parent already has the Link flag here, so an arrow proves that the flag is not inherited
    // unasked.
    EXPECT_EQ(child->GetCursor(1, 1, custom), ZuStdCursor::Arrow) << "its own cursor";
    child->SetFlag(ZuControlFlag::CursorFromParent, true);
    EXPECT_EQ(child->GetCursor(1, 1, custom), ZuStdCursor::Link) << "the parent's cursor";
    EXPECT_EQ(custom, nullptr);
}

TEST_F(ControlPainting, ChangesArePostedAndNotificationsSent) {
    ZuControl c(nullptr, ZuString("c"));
    Listener listener;
    EXPECT_FALSE(c.PostChange()) << "nothing is posted without a handler";
    c.changeEvent.Connect(&listener, &Listener::OnNotify);
    // Both events feed the same list, so the sizes below are running totals: one after FireChange,
    // two after the posted change runs, three after FireNotify.
    c.notifyEvent.Connect(&listener, &Listener::OnNotify);
    EXPECT_TRUE(c.FireChange());
    ASSERT_EQ(listener.senders.size(), 1u);
    EXPECT_TRUE(c.PostChange());
    EXPECT_EQ(listener.senders.size(), 1u) << "posted, not yet run";
    // PostChange only queues the call; the handler runs when the processor empties its queue.
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(listener.senders.size(), 2u);
    c.FireNotify();
    ASSERT_EQ(listener.senders.size(), 3u);
    EXPECT_EQ(listener.senders[2], static_cast<ZuObject*>(&c));
}
