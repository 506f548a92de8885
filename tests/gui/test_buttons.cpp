/*
 * Drives the button controls through a simulated window system and checks the events, state and
 * drawing that result. The fixture builds and shows one window; a test places controls in it,
 * injects mouse or key messages at coordinates derived from the controls, and pumps the window so
 * the messages take effect. A listener turns click and change events into strings in a vector
 * shared with the fixture, which the test drains and compares in order. Time comes from the
 * simulated clock, so the repeater timings are exact. Message injection, pumping and event
 * draining must happen in that order, or an expectation sees an earlier state.
 */
#include "ZuExceptionTestSupport.h"
#include "ZuStringTestSupport.h"
#include "core/ZuEventProcessor.h"
#include "graphics/draw/ZuDrawer.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "tests/gui/support/ParseXml.h"
#include "tests/gui/support/HeadlessGui.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ZuGuiTest;

namespace {

// Writes down the click and change events of the buttons it listens to, with the clock.
class ButtonListener : public ZuEventTarget {
public:
    // Holds references, so the vector and the window system must outlive the listener.
    ButtonListener(std::vector<std::string>& out, ZuWindowSystemHeadless& ws) : out_(out), ws_(ws) {}
    // Connects both handlers, so the order of the strings shows whether a change was reported
    // before or after its click.
    void Listen(ZuButton* b) {
        b->clickEvent.Connect(this, &ButtonListener::OnClick);
        b->changeEvent.Connect(this, &ButtonListener::OnChange);
    }
    // The sender is read when the event is delivered, so the control must still exist then. The
    // clock is also read at delivery, not at injection: a time is exact only if events are
    // delivered before the clock moves on.
    void OnClick(ZuOnClickParams* p) {
        out_.push_back("click(" + Name(static_cast<ZuControl*>(p->sender)) + ")");
        times.push_back(ws_.GetTime());
    }
    void OnChange(ZuOnNotifyParams* p) { out_.push_back("change(" + Name(static_cast<ZuControl*>(p->sender)) + ")"); }
    // Clicks alone add a time; changes don't. Entry n therefore belongs to the nth click string,
    // not to the nth event. Draining the events leaves this list as it is.
    std::vector<uint32_t> times;

private:
    std::vector<std::string>& out_;
    ZuWindowSystemHeadless& ws_;
};

class Buttons : public HeadlessGui {
protected:
    // Size detection and centring are switched off before Show, so the window keeps the geometry
    // it was made with. The visible rectangle is set by hand; its corners are inclusive, so 299
    // and 199 stand for 300 by 200 pixels.
    Buttons() {
        window = MakeWindow("w");
        Steady(window.get());
        window->SetFlag(ZuControlFlag::LaidOut, true);
        window->visibleRect = ZuRect(0, 0, 299, 199);
        window->Show();
        window->Activate();
    }
    // Kept where and as large as made: the tests place the controls themselves.
    static void Steady(ZuControl* w) {
        w->SetFlag(ZuControlFlag::DetectMinimalSize, false);
        w->SetFlag(ZuControlFlag::MoveToScreenCentre, false);
    }
    // Placed, showing and visible for invalidation.
    template <typename T>
    T* Add(T* control, int32_t x, int32_t y, int32_t w = 60, int32_t h = 20) {
        Place(control, x, y, w, h);
        // Relative to the control itself, with inclusive corners: the default 60 by 20 gives 0,0
        // to 59,19.
        control->visibleRect = ZuRect(0, 0, w - 1, h - 1);
        return control;
    }
    // Aims 5 pixels in from the control's top left corner, in window coordinates: a control placed
    // at 10,10 is hit at 15,15. The origin is read at the call, so the control has to be placed
    // first.
    void Press(ZuControl* c, int32_t dx = 5) { ws.InjectMouse(window.get(), ZuMessageCode::LeftDown, X(c, dx), Y(c)); }
    void Release(ZuControl* c, int32_t dx = 5) { ws.InjectMouse(window.get(), ZuMessageCode::LeftUp, X(c, dx), Y(c)); }
    // Injects both messages and pumps once. A test that looks at the held state calls Press and
    // Pump itself.
    void ClickOn(ZuControl* c) {
        Press(c);
        Release(c);
        Pump(window.get());
    }
    // Delivers what is still queued, then empties the shared vector by swapping, so a call returns
    // just what came since the previous one. Called for its effect alone, it discards the events
    // of the setup.
    std::vector<std::string> Events() {
        ZuEventProcessor::Global().Process();
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }
    static int32_t X(const ZuControl* c, int32_t dx) { return c->windowOriginX + dx; }
    static int32_t Y(const ZuControl* c) { return c->windowOriginY + 5; }

    std::unique_ptr<ZuWindow> window;
    std::vector<std::string> events;
    // Declared after the vector it refers to, so it is built later and destroyed earlier than that
    // vector.
    ButtonListener listener{events, ws};
};

TEST_F(Buttons, ASwitchableButtonChangesThenClicks) {
    auto* b = Add(new ZuButton(window.get(), ZuString("sw"), ZuContent::FromText("On", 24)), 10, 10);
    b->SetFlag(ZuButtonFlag::Switchable, true);
    listener.Listen(b);
    ClickOn(b);
    EXPECT_EQ(Events(), (std::vector<std::string>{"change(sw)", "click(sw)"}));
    EXPECT_TRUE(b->IsSwitched());
    EXPECT_EQ(b->switchedWritten, 1);
    ClickOn(b);
    EXPECT_EQ(Events(), (std::vector<std::string>{"change(sw)", "click(sw)"}));
    EXPECT_FALSE(b->IsSwitched());

    // Pressed, then released outside: no click, no change.
    Press(b);
    // The button covers 10 to 69 across and 10 to 29 down, so this point misses it but still lies
    // in the window's visible rectangle. The release must clear the pressed flag all the same.
    ws.InjectMouse(window.get(), ZuMessageCode::LeftUp, 290, 190);
    Pump(window.get());
    EXPECT_TRUE(Events().empty());
    EXPECT_FALSE(b->IsSwitched());
    EXPECT_FALSE(b->GetFlag(ZuButtonFlag::MousePressed));

    // A plain button only clicks.
    auto* plain = Add(new ZuButton(window.get(), ZuString("plain")), 100, 10);
    listener.Listen(plain);
    ClickOn(plain);
    EXPECT_EQ(Events(), (std::vector<std::string>{"click(plain)"}));
}

TEST_F(Buttons, ABoundSwitchedStateAndTheSwitchedContent) {
    auto* b = Add(new ZuButton(window.get(), ZuString("b"), ZuContent::FromText("Off", 0)), 10, 10);
    EXPECT_EQ(b->GetContent().Data()->alignment, ZuAlignment::Center) << "captions are centred";
    bool external = true;
    b->BindSwitchedValue(ZuValueBinding<bool>::External(external));
    EXPECT_TRUE(b->IsSwitched());
    b->SetSwitched(false);
    EXPECT_FALSE(external) << "written through the bound pointer";
    // The binding still points at the external variable, which the previous step set to false. The
    // true therefore lands there and not in the button's own storage.
    b->BindSwitchedValue(ZuValueBinding<bool>::Own(true));
    EXPECT_TRUE(external) << "a value alone goes through the current pointer";
    // Moves the pointer back to the own storage without writing a value. That storage never
    // received the true above, so the button reads as not switched while the external variable
    // stays true.
    b->BindSwitchedValue(ZuValueBinding<bool>::OwnUninitialised());
    EXPECT_FALSE(b->IsSwitched()) << "back to the own storage";
    EXPECT_TRUE(external);

    b->SetSwitchedContent(ZuContent::FromText("On", 0));
    // Setting the second content doesn't show it: the button is not switched, so the first caption
    // still applies until the state changes.
    EXPECT_EQ(ZuTest::Utf8(b->GetContent().GetText()), "Off");
    b->SetSwitched(true);
    EXPECT_EQ(ZuTest::Utf8(b->GetContent().GetText()), "On");
    EXPECT_EQ(b->GetContent().Data()->alignment, ZuAlignment::Center);
    // The button is still switched here, so the return to the first caption comes from dropping
    // the second content and not from a change of state.
    b->DisableSwitchedContent();
    EXPECT_EQ(ZuTest::Utf8(b->GetContent().GetText()), "Off");

    uint8_t state = 0;
    EXPECT_NE(b->GetDrawState(state) & ZuDrawState::Pressed, 0) << "switched draws pressed";
    b->SetSwitched(false);
    EXPECT_EQ(b->GetDrawState(state) & ZuDrawState::Pressed, 0);
    ZuCursor* custom = nullptr;
    EXPECT_EQ(b->GetCursor(0, 0, custom), ZuStdCursor::Link);
}

TEST_F(Buttons, StandardButtonsCarryTextIconAndModalValue) {
    // Expected values per type. Ok and Yes share an icon, as do Cancel, Close and No; Cancel and
    // Close also share the modal value 2. Process has 0, which leaves a modal window open when it
    // is clicked.
    struct Case {
        ZuButton::StandardType type;
        const char* text;
        int32_t icon;
        int32_t modal;
    } cases[] = {{ZuButton::Ok, "Ok", 29, 1},       {ZuButton::Cancel, "Cancel", 28, 2}, {ZuButton::Close, "Close", 28, 2},
                 {ZuButton::Yes, "Yes", 29, 3},     {ZuButton::No, "No", 28, 4},         {ZuButton::Process, "Process", 38, 0}};
    for (const Case& c : cases) {
        ZuButton b(window.get(), ZuString(c.text), c.type);
        const ZuContent content = b.GetContent();
        EXPECT_EQ(ZuTest::Utf8(content.GetText()), c.text);
        EXPECT_EQ(content.Data()->imageKind, ZuContentData::StdIcon) << c.text;
        EXPECT_EQ(content.Data()->image.number, c.icon) << c.text;
        EXPECT_EQ(content.Data()->arrangement, ZuContentData::ImageLeft) << c.text;
        EXPECT_EQ(b.GetModalValue(), c.modal) << c.text;
    }
}

TEST_F(Buttons, OkClosesItsModalWindowWithOneAndProcessOnlyClicks) {
    auto dialog = MakeWindow("dialog", 200, 100, window.get());
    Steady(dialog.get());
    auto* process = new ZuButton(dialog.get(), ZuString("process"), ZuButton::Process);
    auto* ok = new ZuButton(dialog.get(), ZuString("ok"), ZuButton::Ok);
    Place(process, 10, 10, 60, 20);
    Place(ok, 100, 10, 60, 20);
    listener.Listen(process);
    listener.Listen(ok);
    bool stillOpen = false;
    // The steps are registered before ShowModal because that call doesn't return until the dialog
    // closes; they run inside it. They capture locals by reference, which holds since those locals
    // outlive the call.
    ws.AddScriptStep([&] {
        ws.InjectMouse(dialog.get(), ZuMessageCode::LeftDown, X(process, 5), Y(process));
        ws.InjectMouse(dialog.get(), ZuMessageCode::LeftUp, X(process, 5), Y(process));
    });
    ws.AddScriptStep([&] {
        // Read at the start of the second step, after the click on Process and before the one on
        // Ok. After ShowModal returns it would be too late to tell which click ended the dialog.
        stillOpen = dialog->GetFlag(ZuControlFlag::Modal);
        ws.InjectMouse(dialog.get(), ZuMessageCode::LeftDown, X(ok, 5), Y(ok));
        ws.InjectMouse(dialog.get(), ZuMessageCode::LeftUp, X(ok, 5), Y(ok));
    });
    EXPECT_EQ(dialog->ShowModal(window.get()), ZuModalOk);
    EXPECT_TRUE(stillOpen) << "Process did not close the window";
    EXPECT_EQ(Events(), (std::vector<std::string>{"click(process)", "click(ok)"}));
}

TEST_F(Buttons, ARepeaterClicksAtOnceThenAtShrinkingIntervals) {
    auto* r = Add(new ZuRepeaterButton(window.get(), ZuString("rep")), 10, 10);
    listener.Listen(r);
    ws.SetTime(1000);
    Press(r);
    Pump(window.get());
    // Steps one millisecond at a time and pumps after each, so a click is stamped with the very
    // millisecond it falls due. Larger steps would blur the intervals. The clock ends at 3000, the
    // bound used for the expected list.
    for (int32_t t = 0; t < 2000; ++t) {
        ws.AdvanceTime(1);
        Pump(window.get());
    }
    Release(r);
    Pump(window.get());
    // Half a second more with the button up: a timer left running would add times beyond 3000 and
    // break the comparison.
    for (int32_t t = 0; t < 500; ++t) {
        ws.AdvanceTime(1);
        Pump(window.get());
    }
    ZuEventProcessor::Global().Process();
    // 200 ms, then a tenth less each time (truncated), never under 40 ms.
    std::vector<uint32_t> expect = {1000};
    int32_t interval = 200;
    // Worked through: 200, 180, 162, then 145.8 cut to 145, 130 and so on down to 43; the next
    // would be 38 and is raised to 40. The list thus starts 1000, 1200, 1380, 1542, 1687.
    while (expect.back() + interval <= 3000) {
        expect.push_back(expect.back() + interval);
        interval = std::max(40, static_cast<int32_t>(interval * 0.9));
    }
    EXPECT_EQ(listener.times, expect);
    ASSERT_GE(listener.times.size(), 5u);
    EXPECT_EQ(std::vector<uint32_t>(listener.times.begin(), listener.times.begin() + 5),
              (std::vector<uint32_t>{1000, 1200, 1380, 1542, 1687}));
    // Shows that the run was long enough to reach the floor of 40 ms, so the lower limit is really
    // exercised.
    EXPECT_EQ(listener.times.back() - listener.times[listener.times.size() - 2], 40u);
    EXPECT_FALSE(r->GetFlag(ZuControlFlag::TimerRunning)) << "released: stopped";
}

TEST_F(Buttons, ARadioGroupSelectsRedrawsTheOldAndMayDeselect) {
    int32_t selected = 0;
    ZuButton* b[3];
    for (int32_t i = 0; i < 3; ++i) {
        b[i] = Add(new ZuButton(window.get(), ZuString::FromInt(i)), 10 + 70 * i, 10);
        // The first button starts the ring and the others join through it. All share one variable;
        // a button counts as switched when that variable equals its switched value, so the initial
        // 0 selects the first button.
        b[i]->JoinRadioGroup(&selected, i ? b[0] : nullptr);
        b[i]->SetSwitchedValue(i);
        listener.Listen(b[i]);
    }
    EXPECT_TRUE(b[0]->IsSwitched());
    // Drops the events and log entries of the setup, so the counts below belong to the click
    // alone.
    Events();
    log.Clear();
    ClickOn(b[2]);
    EXPECT_EQ(selected, 2);
    EXPECT_GE(log.Count("Invalidate(0)"), 1) << "the previously selected one is redrawn";
    EXPECT_EQ(log.Count("Invalidate(1)"), 0);
    EXPECT_EQ(Events(), (std::vector<std::string>{"change(2)", "click(2)"}));

    log.Clear();
    ClickOn(b[2]);
    EXPECT_EQ(selected, 2) << "clicking the selected one again changes nothing";
    EXPECT_EQ(log.Count("Invalidate(0)") + log.Count("Invalidate(1)"), 0);

    b[2]->SetFlag(ZuButtonFlag::Unswitchable, true);
    ClickOn(b[2]);
    // Deselecting writes -1 to the shared variable. The buttons hold the values 0 to 2, so none of
    // them matches.
    EXPECT_EQ(selected, -1) << "the unswitched value";
    for (ZuButton* x : b) EXPECT_FALSE(x->IsSwitched());
    // Delivers what is pending before a button is deleted, since the handlers read the name
    // through the sender pointer.
    Events();

    // A member that goes leaves the ring closed over the others.
    delete b[1];
    EXPECT_EQ(b[0]->nextInRing, b[2]);
    EXPECT_EQ(b[2]->nextInRing, b[0]);
    ClickOn(b[0]);
    EXPECT_EQ(selected, 0);
    delete b[2];
    // A ring of one is stored as null, not as a button pointing at itself, so code that walks the
    // ring must accept null.
    EXPECT_EQ(b[0]->nextInRing, nullptr);
    b[0]->SetSwitched(true);
    Events();
}

TEST_F(Buttons, ADefaultButtonClicksOnceWhenEnterIsReleased) {
    auto* other = Add(new ZuControl(window.get(), ZuString("other")), 10, 60);
    auto* b = Add(new ZuButton(window.get(), ZuString("def"), ZuButton::Ok), 10, 10);
    // Replaces the modal value 1 that the Ok type brings, so the click has no modal result
    // attached.
    b->SetModalValue(ZuModalNone);
    b->SetDefault();
    EXPECT_EQ(b->font, ZuStdFont::Bold);
    listener.Listen(b);
    window->LinkTabOrder();
    // Focus sits on another control, so Enter reaches the button through its role as the default
    // and not through focus.
    other->SetFocus();
    // Four key downs without a key up imitate a held key that repeats. The click belongs to the
    // release, so they must add up to one click.
    for (int32_t i = 0; i < 4; ++i) ws.InjectKey(window.get(), ZuMessageCode::KeyDown, ZuButton::kEnterKey);
    Pump(window.get());
    EXPECT_TRUE(Events().empty()) << "held: nothing yet";
    EXPECT_TRUE(b->GetFlag(ZuButtonFlag::KeyPressed));
    ws.InjectKey(window.get(), ZuMessageCode::KeyUp, ZuButton::kEnterKey);
    Pump(window.get());
    EXPECT_EQ(Events(), (std::vector<std::string>{"click(def)"}));
    EXPECT_FALSE(b->GetFlag(ZuButtonFlag::KeyPressed));
}

// Records the rectangle fills; state colour i is (10·i, 20, 30) with alpha 200.
class FillLog : public ZuDrawer {
public:
    std::vector<std::string> fills;
    // For index 3, used below, the first and third arguments are both 30, which gives the logged
    // colour 30,20,30.
    ZuColor& GetStateColor(ZuColor& out, int32_t index) override {
        return out = ZuColor(30, 20, static_cast<uint8_t>(10 * index), 200);
    }
    // About half of the 256 scale; it halves the highlight's alpha in the sums worked out below.
    int32_t GetIconAlpha() override { return 128; }
    void FillRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor c, ZuColorOp op) override {
        fills.push_back(std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x2) + "," +
                        std::to_string(y2) + " rgb " + std::to_string(c.R) + "," + std::to_string(c.G) + "," +
                        std::to_string(c.B) + " a " + std::to_string(c.A) + (op == ZuColorOp::Alphablend ? " blend" : ""));
    }
};

TEST_F(Buttons, AButtonWithoutBackgroundShowsOnlyAHighlight) {
    auto* b = Add(new ZuButton(window.get(), ZuString("flat")), 10, 10, 40, 16);
    b->SetShowBackground(false);
    EXPECT_EQ(b->controlType, ZuControlType::NoBackground);
    b->highlightColorIndex = 3;
    FillLog drawer;
    b->Paint(&drawer);
    EXPECT_TRUE(drawer.fills.empty()) << "idle: nothing";

    b->SetFlag(ZuControlFlag::Hovered, true);
    b->Paint(&drawer);
    // (200·30 + 30) / 256 = 23, then 128 · 24 / 256 = 12.
    b->SetFlag(ZuButtonFlag::MousePressed, true);
    // The fills pile up over the Paint calls, so the list now holds the hovered one followed by
    // the pressed one. Both cover 0,0 to 39,15: the control's own coordinates, not its place at
    // 10,10 in the window. Inverting takes 30,20,30 to 225,235,225.
    b->Paint(&drawer);
    // Inverted; (200·230 + 230) / 256 = 180, then 128 · 181 / 256 = 90.
    EXPECT_EQ(drawer.fills, (std::vector<std::string>{"0,0,39,15 rgb 30,20,30 a 12 blend",
                                                      "0,0,39,15 rgb 225,235,225 a 90 blend"}));
    EXPECT_TRUE(b->GetFlag(ZuControlFlag::InvertedBackground)) << "the content is drawn inverted while pressed";
    b->SetFlag(ZuButtonFlag::MousePressed, false);
    b->SetFlag(ZuControlFlag::Hovered, false);
    // Idle again: this Paint must reset the inverted flag left by the pressed one and add no third
    // fill.
    b->Paint(&drawer);
    EXPECT_FALSE(b->GetFlag(ZuControlFlag::InvertedBackground));
    EXPECT_EQ(drawer.fills.size(), 2u);

    b->SetShowBackground(true);
    EXPECT_EQ(b->controlType, ZuControlType::Button);
}

TEST_F(Buttons, XmlAttributesAndTheLoaderCreators) {
    auto document = ParseXml("<w><button text='Go' switchable='1' switched='1' switchedvalue='4' unswitchedvalue='7' "
                          "modalvalue='cancel' showbackground='0'/><repeaterbutton text='+'/><button/></w>");
    window->LoadFromXml(document.get());
    // ASSERT, not EXPECT: the indexing below needs three children, so the test stops here if the
    // count differs. The null checks on the casts do the same job.
    ASSERT_EQ(window->children.Count(), 3);
    auto* b = dynamic_cast<ZuButton*>(window->children[0]);
    ASSERT_NE(b, nullptr);
    // The repeater is also a button, so the first cast alone would accept it; this one proves that
    // the plain element made a plain button.
    EXPECT_EQ(dynamic_cast<ZuRepeaterButton*>(b), nullptr);
    EXPECT_EQ(ZuTest::Utf8(b->GetContent().GetText()), "Go");
    EXPECT_TRUE(b->GetFlag(ZuButtonFlag::Switchable));
    EXPECT_TRUE(b->IsSwitched());
    EXPECT_EQ(b->switchedValue, 4);
    EXPECT_EQ(b->unswitchedValue, 7);
    EXPECT_EQ(b->GetModalValue(), ZuModalCancel);
    EXPECT_EQ(b->controlType, ZuControlType::NoBackground);
    EXPECT_TRUE(b->GetFlag(ZuControlFlag::ShowsHighlight));
    auto* r = dynamic_cast<ZuRepeaterButton*>(window->children[1]);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->initialDelay, 200);
    EXPECT_EQ(r->minimumInterval, 40);
    auto* plain = dynamic_cast<ZuButton*>(window->children[2]);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->controlType, ZuControlType::Button);
    EXPECT_FALSE(plain->GetFlag(ZuButtonFlag::Switchable));

    auto bad = ParseXml("<w><button modalvalue='maybe'/></w>");
    ZuControl holder(nullptr, ZuString("holder"));
    holder.LoadFromXml(bad.get());
    ASSERT_EQ(holder.children.Count(), 1);
    EXPECT_EQ(static_cast<ZuButton*>(holder.children[0])->GetModalValue(), ZuModalNone)
        << "an unknown identifier reads as none";
}

TEST_F(Buttons, StateKeepsTheSwitchedStateOfSwitchableAndRadioButtons) {
    auto* sw = new ZuButton(window.get(), ZuString("sw"));
    sw->SetFlag(ZuButtonFlag::Switchable, true);
    auto* plain = new ZuButton(window.get(), ZuString("plain"));
    int32_t selected = 0;
    auto* r0 = new ZuButton(window.get(), ZuString("r0"));
    auto* r1 = new ZuButton(window.get(), ZuString("r1"));
    r0->JoinRadioGroup(&selected, nullptr);
    r1->JoinRadioGroup(&selected, r0);
    r1->SetSwitchedValue(1);
    sw->SetSwitched(true);

    ZuXMLItem a(ZuString("a")), b(ZuString("b")), c(ZuString("c"));
    EXPECT_TRUE(sw->SaveState(&a));
    EXPECT_EQ(ZuTest::Utf8(a.GetAttribute(ZuString("switched"), ZuString())), "1");
    EXPECT_FALSE(plain->SaveState(&b));
    EXPECT_FALSE(b.HasAttribute(ZuString("switched")));
    // A radio button is saved even when it isn't selected: it writes 0, unlike the plain button,
    // which writes no attribute and returns false.
    EXPECT_TRUE(r1->SaveState(&c));
    EXPECT_EQ(ZuTest::Utf8(c.GetAttribute(ZuString("switched"), ZuString())), "0");

    sw->SetSwitched(false);
    sw->LoadState(&a);
    EXPECT_TRUE(sw->IsSwitched());
    ZuXMLItem empty(ZuString("e"));
    sw->LoadState(&empty);
    EXPECT_TRUE(sw->IsSwitched()) << "no attribute keeps the state";
    c.SetAttributeInt(ZuString("switched"), 1);
    // The loaded state goes through the shared variable: r1 has the switched value 1, so loading a
    // 1 moves the selection from r0 to r1.
    r1->LoadState(&c);
    EXPECT_EQ(selected, 1);
}

TEST_F(Buttons, ButtonWithInfoBuildsItsMarkupRow) {
    EXPECT_EQ(ZuTest::Utf8(ZuButtonWithInfo::BuildMarkup(ZuString("Load"), ZuString("From a file"), 22)),
              "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX padding=3>"
              "<img icon=load align=center valign=center></td><td valign=center autosize=1><p><b>Load</b><p>"
              "From a file</td></tr>");
    // With -1 as the icon the image is left out but its cell stays, so the text column keeps its
    // position. The content is flagged as markup and aligned left, whereas an ordinary button
    // centres its caption.
    ZuButtonWithInfo b(window.get(), ZuString("info"), ZuString("T"), ZuString("I"), -1);
    const ZuContent c = b.GetContent();
    EXPECT_EQ(ZuTest::Utf8(c.GetText()),
              "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX padding=3></td>"
              "<td valign=center autosize=1><p><b>T</b><p>I</td></tr>");
    EXPECT_NE(c.Data()->flags & ZuContentData::HasMarkup, 0u);
    EXPECT_EQ(c.Data()->alignment, ZuAlignment::Left);
}

} // namespace
