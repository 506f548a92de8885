// The caption of the textured style on a headless window: the panel and its buttons, their
// order and reuse, what the buttons and a double click do, the title, and the release of
// everything the caption made.
#include "core/ZuEventProcessor.h"
#include "graphics/fonts/ZuFont.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/windows/ZuWindow.h"
#include "gui/windows/ZuWindows.h"
#include "styles/ZuTexturedCaption.h"
#include "tests/styles/support/TexturedFixture.h"

#include "ZuStringTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ZuStyleTest;
using ZuTest::Utf8;

namespace {

using Instance = ZuTexturedStyle::ControlCaptionInstance;

// Gives each test a style loaded from a generated pack and a ZuWindows object using it. The object
// is installed as the current one, and the destructor puts the former one back.
class TexturedCaption : public ::testing::Test {
protected:
    // The extra attributes for the pack are a constructor argument because the definition is
    // loaded here, before a derived fixture's own body could run.
    explicit TexturedCaption(const std::string& colors = "") {
        UseTestFonts();
        style->LoadBytes(TexturedPack(TexturedElements(), colors));
        windows = std::make_unique<ZuWindows>(nullptr, style, nullptr);
        previous = ZuWindows::Install(windows.get());
    }
    // Pending events are handled while this fixture's ZuWindows is still installed. The members
    // are destroyed after this body, so the object is no longer the current one when it goes.
    ~TexturedCaption() override {
        ZuEventProcessor::Global().Process();
        ZuWindows::Install(previous);
    }

    // A window whose size and resizability the test sets, laid out once.
    std::unique_ptr<ZuWindow> Window(int32_t width = 300, int32_t height = 200, bool x = true, bool y = true) {
        auto w = std::make_unique<ZuWindow>(nullptr, ZuString("w"), ZuString("Title"), true);
        w->SetFlag(ZuControlFlag::MinimalSizesKnown, true);
        w->SetFlag(ZuControlFlag::ResizableX, x);
        w->SetFlag(ZuControlFlag::ResizableY, y);
        // The corners of a ZuRect are inclusive: a width of 300 from 100 ends at 399.
        w->SetWindowRect(ZuRect(100, 50, 100 + width - 1, 50 + height - 1));
        w->sizex = width;
        w->sizey = height;
        return w;
    }
    // The names of the panel's shown buttons from right to left.
    static std::vector<std::string> RightToLeft(ZuControl* window) {
        // The window must have been laid out with a caption before, as that builds the instance;
        // the result is used without a check for null.
        Instance* i = ZuTexturedStyle::GetCaptionInstance(window);
        std::vector<ZuControl*> shown;
        // Buttons whose condition no longer holds stay children of the panel and are merely
        // hidden, so they have to be filtered out.
        for (ZuControl* c : i->panel->children)
            if (c->GetFlag(ZuControlFlag::Visible)) shown.push_back(c);
        // Sorted by position, so the result reflects what is seen and not the order in which the
        // children were created.
        std::sort(shown.begin(), shown.end(), [](ZuControl* a, ZuControl* b) { return a->posx > b->posx; });
        std::vector<std::string> names;
        for (ZuControl* c : shown) names.push_back(Utf8(c->GetName()));
        return names;
    }
    // Finds hidden buttons too; null means that the panel has no such child at all.
    static ZuControl* Named(ZuControl* window, const char* name) {
        for (ZuControl* c : ZuTexturedStyle::GetCaptionInstance(window)->panel->children)
            if (Utf8(c->GetName()) == name) return c;
        return nullptr;
    }
    // A click is a press and a release at the centre of the target; any other kind is sent as a
    // single event. The target's position comes from the last layout, so lay out the window before
    // clicking on something that has moved.
    static void Click(ZuControl* window, ZuControl* target, int32_t kind = ZuSystemEvent::LeftPress) {
        ZuSystemEvent e;
        e.x = target->windowOriginX + target->sizex / 2;
        e.y = target->windowOriginY + target->sizey / 2;
        if (kind == ZuSystemEvent::LeftPress) {
            e.kind = ZuSystemEvent::LeftPress;
            window->DispatchEvent(e);
            e.kind = ZuSystemEvent::LeftRelease;
        } else {
            e.kind = kind;
        }
        window->DispatchEvent(e);
        // Runs whatever the handlers have queued, so the effect of the click can be checked right
        // after the call.
        ZuEventProcessor::Global().Process();
    }

    PaintingStyle* style = new PaintingStyle();
    std::unique_ptr<ZuWindows> windows;
    ZuWindows* previous = nullptr;
};

TEST_F(TexturedCaption, StandardButtonsRightToLeft) {
    // With the default size of 300 by 200 the panel is 300 - 2 - 3 = 295 wide and 20 - 2 - 2 = 16
    // high. The ZuRect it is compared with merely holds four numbers there: position and size, not
    // two corners.
    auto w = Window();
    // The help text and the Collapsable flag bring in Help and Collapse; without them three
    // standard buttons are left, as the second half of the test shows.
    w->SetHelp(ZuString("help"));
    w->SetFlag(ZuControlFlag::Collapsable, true);
    w->PerformLayout();
    Instance* i = ZuTexturedStyle::GetCaptionInstance(w.get());
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(Utf8(i->panel->GetName()), "CaptionPanel");
    EXPECT_EQ(i->panel->controlType, ZuControlType::Empty);
    EXPECT_FALSE(i->panel->GetFlag(ZuControlFlag::EnableSaveState));
    EXPECT_TRUE(i->panel->GetFlag(ZuControlFlag::Overlay));
    EXPECT_TRUE(i->panel->GetFlag(ZuControlFlag::Kept));
    // The large caption's content borders: 2 left, 3 right, 2 top and bottom of 20.
    EXPECT_EQ(ZuRect(i->panel->posx, i->panel->posy, i->panel->sizex, i->panel->sizey), ZuRect(2, 2, 295, 16));
    EXPECT_EQ(RightToLeft(w.get()), (std::vector<std::string>{"Close", "Maximize", "Minimize", "Collapse", "Help"}));
    EXPECT_EQ(i->buttonCount, 5);
    // Docked edge to edge from the panel's right.
    ZuControl* close = i->closeButton;
    EXPECT_EQ(close->controlType, ZuControlType::CaptionButton);
    // Button positions count from the panel's left edge, so the rightmost button ends exactly at
    // the panel's width.
    EXPECT_EQ(close->posx + close->sizex, i->panel->sizex);
    EXPECT_EQ(i->maximizeButton->posx + i->maximizeButton->sizex, close->posx);
    EXPECT_FALSE(close->GetFlag(ZuControlFlag::TabStop));

    // Rebuilt at every placement: the same buttons, hidden when their condition goes.
    ZuControl* help = i->helpButton;
    // This value takes Help away although the help text is still set.
    w->SetCaptionFlags(0x07);
    w->SetFlag(ZuControlFlag::Collapsable, false);
    w->PerformLayout();
    EXPECT_EQ(ZuTexturedStyle::GetCaptionInstance(w.get()), i);
    EXPECT_EQ(i->closeButton, close);
    EXPECT_EQ(i->helpButton, help);
    EXPECT_FALSE(help->GetFlag(ZuControlFlag::Visible));
    EXPECT_EQ(RightToLeft(w.get()), (std::vector<std::string>{"Close", "Maximize", "Minimize"}));
    // Still five children after two buttons have gone from view: hiding keeps the pointers in the
    // instance valid, and a later layout can show the same buttons again.
    EXPECT_EQ(i->panel->ChildCount(), 5);
    // A collapsed window shows no Maximize.
    w->SetFlag(ZuControlFlag::Collapsed, true);
    w->PerformLayout();
    EXPECT_EQ(RightToLeft(w.get()), (std::vector<std::string>{"Close", "Minimize"}));
    w->SetFlag(ZuControlFlag::Collapsed, false);
    // No caption: the panel hides and comes back.
    w->SetCaptionType(ZuCaptionType::None);
    w->PerformLayout();
    EXPECT_FALSE(i->panel->GetFlag(ZuControlFlag::Visible));
    w->SetCaptionType(ZuCaptionType::Large);
    w->PerformLayout();
    EXPECT_TRUE(i->panel->GetFlag(ZuControlFlag::Visible));
    // Going without a caption for a while does not discard the instance, so pointers held to it
    // stay usable.
    EXPECT_EQ(ZuTexturedStyle::GetCaptionInstance(w.get()), i);
}

TEST_F(TexturedCaption, OwnButtonsLeftOfTheStandardOnes) {
    auto w = Window();
    // Leaves Close as the sole standard button, so the own buttons dock directly against it.
    w->SetCaptionFlags(0x01);
    auto* first = new ZuCaptionButton();
    // The separated one of the two descriptors, which shows as the gap of 8 checked below.
    first->flags = 0x25 | 0x10;
    first->helpText = ZuString("first");
    auto* second = new ZuCaptionButton();
    second->flags = 0x05; // visible, disabled
    w->AddCaptionButton(first);
    w->AddCaptionButton(second);
    w->PerformLayout();
    // Buttons are numbered in the order their descriptors were added, and the last one added sits
    // nearest to the standard buttons. From left to right they thus read Button0, Button1, Close.
    EXPECT_EQ(RightToLeft(w.get()), (std::vector<std::string>{"Close", "Button1", "Button0"}));
    ZuControl* b0 = Named(w.get(), "Button0");
    ZuControl* b1 = Named(w.get(), "Button1");
    ZuControl* close = ZuTexturedStyle::GetCaptionInstance(w.get())->closeButton;
    EXPECT_EQ(b1->posx + b1->sizex, close->posx);
    EXPECT_EQ(b0->posx + b0->sizex + 8, b1->posx);
    EXPECT_EQ(Utf8(b0->helpText), "first");
    EXPECT_TRUE(b0->GetFlag(ZuControlFlag::Enabled));
    EXPECT_FALSE(b1->GetFlag(ZuControlFlag::Enabled));
    // The link runs both ways: the button carries its descriptor, and the descriptor carries a tag
    // that the style removes again on release.
    EXPECT_EQ(b0->attachments.Find(ZuTexturedStyle::kCaptionButtonItemTag), first);
    EXPECT_NE(first->attachments.Find(ZuTexturedStyle::kSpecialCaptionButtonTag), nullptr);

    // A press on an own button reaches its descriptor's item event.
    struct Listener : ZuEventTarget {
        void On(ZuOnItemParams<ZuCaptionButton*>* p) { items.push_back(p->item); }
        std::vector<ZuCaptionButton*> items;
    } listener;
    // The listener connects to the descriptor, not to the button, so it does not depend on which
    // control the layout made for it.
    first->itemEvent.Connect(&listener, &Listener::On);
    Click(w.get(), b0);
    EXPECT_EQ(listener.items, std::vector<ZuCaptionButton*>{first});
    EXPECT_TRUE(first->valueSet);

    // The separated descriptor docked first gets no gap; a removed descriptor takes its button.
    w->SetCaptionFlags(0);
    // Taken out of the list before it is deleted, so the layout that follows never meets a freed
    // descriptor. Button0 is kept: b0 is used again afterwards.
    w->captionButtons.RemoveAt(1);
    delete second;
    w->PerformLayout();
    EXPECT_EQ(Named(w.get(), "Button1"), nullptr);
    EXPECT_EQ(RightToLeft(w.get()), std::vector<std::string>{"Button0"});
    EXPECT_EQ(b0->posx + b0->sizex, ZuTexturedStyle::GetCaptionInstance(w.get())->panel->sizex);
}

TEST_F(TexturedCaption, SwitchableOwnButtonKeepsItsValue) {
    auto w = Window();
    bool on = false;
    auto* d = new ZuCaptionButton();
    d->flags = 0x27; // visible, switchable, may be switched off, enabled
    // The button's state lives in the caller's variable: the first click turns it to true, the
    // second back to false.
    d->switchedValue = &on;
    w->AddCaptionButton(d);
    w->PerformLayout();
    auto* b = dynamic_cast<ZuButton*>(Named(w.get(), "Button0"));
    ASSERT_NE(b, nullptr);
    Click(w.get(), b);
    EXPECT_TRUE(on);
    uint8_t state = 0;
    // The mouse button has been released by now, so Pressed here stands for the switched-on state
    // and not for a press in progress.
    EXPECT_TRUE(b->GetDrawState(state) & ZuDrawState::Pressed);
    Click(w.get(), b);
    EXPECT_FALSE(on);
}

TEST_F(TexturedCaption, ButtonsAndDoubleClickActOnTheWindow) {
    // Resizable in width alone: enough for the double click to maximize, but not for a Maximize
    // button.
    auto w = Window(300, 200, true, false);
    w->Show();
    w->PerformLayout();
    Instance* i = ZuTexturedStyle::GetCaptionInstance(w.get());
    // Resizable one way: no Maximize, but a double click on the caption maximizes.
    EXPECT_EQ(RightToLeft(w.get()), (std::vector<std::string>{"Close", "Minimize"}));
    EXPECT_FALSE(w->IsMaximized());
    Click(w.get(), i->panel, ZuSystemEvent::LeftDoubleClick);
    EXPECT_TRUE(w->IsMaximized());
    Click(w.get(), i->panel, ZuSystemEvent::LeftDoubleClick);
    EXPECT_FALSE(w->IsMaximized());

    // Both ways: Maximize shows switched while the window is maximized.
    w->SetFlag(ZuControlFlag::ResizableY, true);
    w->PerformLayout();
    ASSERT_NE(i->maximizeButton, nullptr);
    Click(w.get(), i->maximizeButton);
    EXPECT_TRUE(w->IsMaximized());
    // The switched look of the button is brought up to date by the layout, so one is needed
    // between maximizing and the check.
    w->PerformLayout();
    EXPECT_TRUE(i->maximizeButton->IsSwitched());
    Click(w.get(), i->maximizeButton);
    EXPECT_FALSE(w->IsMaximized());

    // A collapsable window's double click collapses it.
    w->SetFlag(ZuControlFlag::Collapsable, true);
    w->PerformLayout();
    Click(w.get(), i->panel, ZuSystemEvent::LeftDoubleClick);
    EXPECT_TRUE(w->GetFlag(ZuControlFlag::Collapsed));
    // The same button undoes the collapse. It is clicked where the last layout put it, as none has
    // run since.
    Click(w.get(), i->collapseButton);
    EXPECT_FALSE(w->GetFlag(ZuControlFlag::Collapsed));

    // Checked first, so that the hidden window below is known to be the work of the Close button.
    EXPECT_TRUE(w->IsNativeWindowVisible());
    Click(w.get(), i->closeButton);
    EXPECT_FALSE(w->IsNativeWindowVisible());
}

TEST_F(TexturedCaption, TitleCentredClearOfTheButtons) {
    auto w = Window(300, 200);
    w->PerformLayout();
    Instance* i = ZuTexturedStyle::GetCaptionInstance(w.get());
    const ZuStyleCaption& c = style->window.large;
    ZuFont* font = style->GetStdFont(c.font);
    // Both rectangles are in window coordinates with inclusive ends. For a panel of 295 by 16 at
    // 2, 2 this one runs from 2 to 296 and from 2 to 17.
    const ZuRect full(2, 2, 2 + i->panel->sizex - 1, 2 + i->panel->sizey - 1);
    // The panel's client rectangle is what the docked buttons leave over; it counts from the
    // panel's edge, hence the shift by 2.
    const ZuRect free(2 + i->panel->clientRect.x1, 2, 2 + i->panel->clientRect.x2, full.y2);
    // Without buttons taking up room, the two ways of centring would give the same result and the
    // test would prove nothing.
    ASSERT_LT(free.x2, full.x2);
    auto title = [&](const char* text) {
        w->SetCaption(ZuString(text), ZuCaptionType::Large);
        LoggingDrawer d(w.get(), style, 300, 200);
        style->PaintCaptionText(w.get(), d);
        return d.Lines("text");
    };
    auto line = [](const ZuRect& r) { return "text FFFFFF80 " + Rect(r.x1, r.y1, r.x2, r.y2) + " flags 24"; };
    const int32_t shortWidth = font->GetTextWidth(ZuString("Hi"));
    // The margin is rounded down and taken off both ends. A text 14 wide in 295 gets a margin of
    // 140 and the range 142 to 156, which is 15 wide, so rounding never cuts the text.
    const int32_t inFull = (full.x2 - full.x1 + 1 - shortWidth) / 2;
    EXPECT_EQ(title("Hi"), std::vector<std::string>{line(ZuRect(full.x1 + inFull, 2, full.x2 - inFull, full.y2))});
    // Centred over the caption it would reach under the buttons: centred left of them.
    const int32_t buttons = full.x2 - free.x2, fullWidth = full.x2 - full.x1 + 1;
    // Finds the shortest text whose centred position touches the buttons. With buttons 50 wide the
    // limit is 295 - 100 = 195; a text of 196 leaves a margin of 49, one less than the buttons
    // need.
    std::string wide = "W";
    while (font->GetTextWidth(ZuString(wide.c_str())) <= fullWidth - 2 * buttons) wide += "W";
    const int32_t w2 = font->GetTextWidth(ZuString(wide.c_str()));
    // A text as wide as the caption would fall under the last rule below instead of this one.
    ASSERT_LT(w2, fullWidth);
    const int32_t inFree = (free.x2 - free.x1 + 1 - w2) / 2;
    EXPECT_EQ(title(wide.c_str()), std::vector<std::string>{line(ZuRect(free.x1 + inFree, 2, free.x2 - inFree, full.y2))});
    // Wider than the whole caption: no centring, the space left of the buttons.
    std::string wider(200, 'W');
    EXPECT_EQ(title(wider.c_str()), std::vector<std::string>{line(free)});
}

class TexturedCaptionAlpha : public TexturedCaption {
protected:
    TexturedCaptionAlpha() : TexturedCaption("disabledalpha=\"0.5\"") {}
};

TEST_F(TexturedCaptionAlpha, TitleAlphaFollowsTheState) {
    auto w = Window();
    w->PerformLayout();
    auto alpha = [&] {
        LoggingDrawer d(w.get(), style, 300, 200);
        style->PaintCaptionText(w.get(), d);
        // Skips the five characters of "text " and takes the eight digits of the colour; the last
        // two are the alpha. at(0) throws if no text was drawn.
        return d.Lines("text").at(0).substr(5, 8);
    };
    EXPECT_EQ(alpha(), "FFFFFF80");
    w->SetFlag(ZuControlFlag::Enabled, false);
    // The disabled factor of 0.5 turns 0x80, 128, into 64, which is 0x40.
    EXPECT_EQ(alpha(), "FFFFFF40");
    // A factor above 1 saturates.
    style->window.large.textcolor.A = 200;
    w->SetFlag(ZuControlFlag::Hovered, true);
    style->LoadBytes(TexturedPack(TexturedElements(), "disabledalpha=\"2\""));
    style->ReadDefinition(windows.get());
    // Set again because the definition has been read anew since. 200 times 2 is 400, which must
    // stop at 255; kept to eight bits it would wrap to 144 and show as 90.
    style->window.large.textcolor.A = 200;
    EXPECT_EQ(alpha(), "FFFFFFFF");
}

TEST_F(TexturedCaption, ReleaseFreesInstancePanelAndTags) {
    auto w = Window();
    auto* d = new ZuCaptionButton();
    w->AddCaptionButton(d);
    w->PerformLayout();
    ASSERT_NE(ZuTexturedStyle::GetCaptionInstance(w.get()), nullptr);
    // Counted with the panel in place, so the release must lower it by exactly one and the next
    // layout restore it.
    const int32_t children = w->ChildCount();
    style->ReleaseControl(w.get());
    EXPECT_EQ(ZuTexturedStyle::GetCaptionInstance(w.get()), nullptr);
    EXPECT_EQ(w->ChildCount(), children - 1);
    EXPECT_EQ(d->attachments.Find(ZuTexturedStyle::kSpecialCaptionButtonTag), nullptr);
    style->ReleaseControl(w.get()); // nothing left to free
    w->PerformLayout();
    EXPECT_EQ(w->ChildCount(), children);

    // Another style: the old caption goes before the new style builds its own, so one panel
    // is left; the window's destruction releases that one (ASan watches both).
    PaintingStyle other;
    other.Use(TexturedElements());
    // The window and its descriptor stay the same; what the old style attached to them has to go,
    // and the layout lets the new style attach its own, including the tag on d.
    w->SetStyle(&other);
    w->PerformLayout();
    int32_t panels = 0;
    for (ZuControl* c : w->children) panels += Utf8(c->GetName()) == "CaptionPanel";
    EXPECT_EQ(panels, 1);
    EXPECT_NE(ZuTexturedStyle::GetCaptionInstance(w.get()), nullptr);
    EXPECT_NE(d->attachments.Find(ZuTexturedStyle::kSpecialCaptionButtonTag), nullptr);
    // Destroys the window here because it was declared before the other style and would otherwise
    // outlive it, although its caption still has to be released by that style.
    w.reset();

    // A control of a type without caption looks never gets an instance.
    auto plain = Window();
    // The type changes before the first layout, so no caption has been built that would have to be
    // removed.
    plain->SetControlType(ZuControlType::Button);
    plain->PerformLayout();
    EXPECT_EQ(ZuTexturedStyle::GetCaptionInstance(plain.get()), nullptr);
}

} // namespace
