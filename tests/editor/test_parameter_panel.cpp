// The parameter panel over the table effect: the tree it builds in both variants, order shifts,
// groups and their collapsing, the change roads in both directions, group switches, buttons and
// attaching and detaching.
#include "EditorTestSupport.h"
#include "gui/layouts/ZuLayout.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/buttons/ZuCheckBox.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "gui/widgets/value/ZuRotator.h"
#include "gui/widgets/value/ZuSwitcher.h"
#include "gui/widgets/value/ZuTracker.h"
#include "gui/widgets/scroll/ZuScroller.h"

#include <algorithm>
#include <typeinfo>

using namespace ZuEditorTest;
using ZuTest::Utf8;
using T = ZuTestTableEffect;
using P = ZuPluginParameter;

namespace {

// Builds the parameter panel over small parameter tables and checks the controls it makes and the
// traffic between them and the effect. A test sets up an EffectHost, with the standard table or
// one written by its lambda, and MakePanel attaches a new panel, which builds its controls at
// once. Reports from the effect wait until PumpReports runs, so the tests change a record, report
// it, pump and then compare. A panel has to go before the EffectHost it is attached to, because
// its destructor still detaches from that host.
class ParameterPanel : public PanelGui {
protected:
    // The variant has to be set before SetPlugin, which builds the tree from it. The panel is a
    // child of the fixture's window, so a caller either deletes it or lets the window take it
    // down.
    ZuPluginParameters* MakePanel(EffectHost& e, int32_t variant = 0) {
        auto* panel = new ZuPluginParameters(window.get(), ZuString("parameters"), true);
        panel->SetLayoutVariant(variant);
        panel->SetPlugin(&e.host);
        return panel;
    }
};

// What the rules give for the fixture: per position in the new order, the record, the name of
// what it makes and its label, the container it lands in and the control's class.
struct Expected {
    int32_t record;
    // Empty when the record gives no control of its own in the tree, as for Solo and Secret; the
    // tree test then skips the row.
    std::string name;
    std::string label; // empty: none
    std::string parent;
    // Compared with typeid of the control found, so a class derived from this one would not match.
    const std::type_info* type;
};

// Rows stand in the shifted order, and a row's place, counted from 0, gives the number in the
// names of groups and buttons: Main is at place 6, hence Group6. A control that is no group has
// the last group before it as its parent, or the plain container when no group has come yet.
std::vector<Expected> Model(int32_t variant) {
    const bool knobs = variant == 1;
    const std::type_info* number = knobs ? &typeid(ZuKnob) : &typeid(ZuTracker);
    // For number records the label depends on the variant: lab("depth", true) gives depthLabel in
    // variant 0 and an empty string, meaning no label, in variant 1.
    auto lab = [&](const char* id, bool numberRecord) { return numberRecord && knobs ? std::string() : std::string(id) + "Label"; };
    std::vector<Expected> m = {
        {T::Amount, "amount", lab("amount", true), "container", number},
        {T::Time, "time", lab("time", true), "container", number},
        {T::Steps, "steps", "stepsLabel", "container", &typeid(ZuSwitcher)},
        {T::Taps0, "taps0", lab("taps0", true), "container", number},
        {T::Mode, "mode", "modeLabel", "container", &typeid(ZuSwitcher)},
        {T::Active, "active", "", "container", &typeid(ZuCheckBox)},
        {T::Main, "Group6", "", "container", &typeid(ZuPanel)},
        {T::Depth, "depth", lab("depth", true), "Group6", number},
        {T::Solo, "", "", "", nullptr}, // a caption button of Group6
        {T::Taps, "taps", lab("taps", true), "Group6", number},
        {T::Side, "Group10", "", "container", &typeid(ZuPanel)},
        {T::Label, "label", "labelLabel", "Group10", &typeid(ZuEdit)},
    };
    // Shifted moves from 14 two places up (variant 0) or one place down (variant 1).
    if (!knobs) {
        // Shifted takes place 12, ahead of Extra, so it belongs to Group10 and pushes Reset to 13,
        // Secret to 14 and Extra to 15. Secret uses up a place though it makes nothing.
        m.push_back({T::Shifted, "shifted", "shiftedLabel", "Group10", number});
        m.push_back({T::Reset, "Button13", "", "Group10", &typeid(ZuButton)});
        m.push_back({T::Secret, "", "", "", nullptr});
        m.push_back({T::Extra, "Group15", "", "container", &typeid(ZuPanel)});
    } else {
        m.push_back({T::Reset, "Button12", "", "Group10", &typeid(ZuButton)});
        m.push_back({T::Secret, "", "", "", nullptr});
        m.push_back({T::Extra, "Group14", "", "container", &typeid(ZuPanel)});
        // Now behind Extra, at place 15, Shifted has another parent as well: a shift across a
        // group's record moves the control into that group.
        m.push_back({T::Shifted, "shifted", "", "Group14", number});
    }
    m.push_back({T::Curve, "curve", "curveLabel", "Group" + std::to_string(knobs ? 14 : 15), &typeid(ZuSwitcher)});
    return m;
}

TEST_F(ParameterPanel, TheTreeFollowsTheRulesInBothVariants) {
    for (int32_t variant : {0, 1}) {
        SCOPED_TRACE("variant " + std::to_string(variant));
        EffectHost e;
        ZuPluginParameters* panel = MakePanel(e, variant);
        ZuControl* area = panel->GetParameterContainer();
        ASSERT_EQ(area, panel->GetScroller()->container);
        int32_t entries = 0;
        for (const Expected& x : Model(variant)) {
            SCOPED_TRACE(Utf8(e.effect->Record(x.record).identifier));
            if (x.name.empty()) continue;
            ZuControl* c = Find(area, x.name.c_str());
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(typeid(*c), *x.type);
            EXPECT_EQ(Utf8(c->parent->name), x.parent);
            EXPECT_EQ(Tag(c, ZuEditorTag::ParameterIndex), x.record);
            // A button carries the ParameterIndex tag like the others but stays out of the panel's
            // lookup, so FindControl gives null for its record.
            const bool looked = x.type != &typeid(ZuButton);
            EXPECT_EQ(panel->FindControl(x.record), looked ? c : nullptr);
            // The bool counts as 0 or 1. Of the 17 rows, Solo, Secret and the button Reset add
            // nothing, which leaves 14 entries in either variant.
            entries += looked;
            ZuControl* label = x.label.empty() ? nullptr : Find(area, x.label.c_str());
            if (!x.label.empty()) {
                ASSERT_NE(label, nullptr);
                EXPECT_EQ(c->linkedControl, label);
                EXPECT_EQ(label->parent, c->parent);
            } else {
                EXPECT_EQ(Find(area, (Utf8(e.effect->Record(x.record).identifier) + "Label").c_str()), nullptr);
            }
        }
        EXPECT_EQ(panel->ControlCount(), entries);
        // Every bucket holds its indices' low three bits, sorted.
        for (int32_t k = 0; k < 8; ++k) {
            const auto& bucket = panel->Bucket(k);
            for (int32_t j = 0; j < bucket.Count(); ++j) {
                EXPECT_EQ(bucket[j].index & 7, k);
                if (j > 0) {
                    // Strictly less also rules out two entries for one index. Indices 1 and 9
                    // would share bucket 1, with 1 first.
                    EXPECT_LT(bucket[j - 1].index, bucket[j].index);
                }
            }
        }
        EXPECT_EQ(Find(area, "secret"), nullptr);
        EXPECT_EQ(Find(area, "solo"), nullptr);
        EXPECT_EQ(e.effect->Record(T::Main).control, Find(area, "Group6"));
        delete panel;
    }
}

TEST_F(ParameterPanel, CaptionButtonBoolsAndGroupSwitches) {
    EffectHost e;
    ZuPluginParameters* panel = MakePanel(e);
    ZuControl* main = Find(panel, "Group6");
    // Before any framed group a caption-button bool is an ordinary check box; after one it
    // becomes a switchable caption button of that group, bound to the bool.
    ASSERT_NE(dynamic_cast<ZuCheckBox*>(Find(panel, "active")), nullptr);
    ASSERT_EQ(main->captionButtons.Count(), 2);
    ZuCaptionButton* enable = main->captionButtons[0];
    ZuCaptionButton* solo = main->captionButtons[1];
    // The button works straight on the effect's bool, so writing switches[0] further down changes
    // the button's state as well.
    EXPECT_EQ(enable->switchedValue, &e.effect->switches[0]);
    EXPECT_EQ(ZuEditorTag::GetIndex(enable->attachments, ZuEditorTag::ParameterIndex), T::Main);
    EXPECT_EQ(enable->attachments.Find(ZuEditorTag::Group), main);
    // The cast just makes the pointer types agree; nothing is read through it, and the check is
    // that both are the same address.
    EXPECT_EQ(solo->switchedValue, reinterpret_cast<bool*>(&e.effect->Record(T::Solo).b.current));
    EXPECT_EQ(Utf8(solo->helpText), "Solo help.");
    EXPECT_EQ(ZuEditorTag::GetIndex(solo->attachments, ZuEditorTag::ParameterIndex), -1);

    // The switch turned off: the group's controls count as disabled; the effect hears of it.
    ZuControl* depth = Find(main, "depth");
    ASSERT_TRUE(depth->IsEnabled());
    const int32_t changes = e.effect->changes;
    // The event is sent by hand, without a click, so the test writes the bool first and the
    // listener acts on the state it finds.
    e.effect->switches[0] = false;
    enable->itemEvent.Send({nullptr, enable, enable});
    EXPECT_FALSE(depth->IsEnabled());
    EXPECT_EQ(e.effect->changes, changes + 1);
    EXPECT_EQ(e.effect->lastChanged, T::Main);
    // A later attributes report applies the switch again, and each record's enabled flag.
    e.effect->switches[0] = true;
    // The flag and the switch are written straight into the effect, so it takes ReportAttributes
    // to announce them and PumpReports to let the panel read them again.
    e.effect->Record(T::Taps0).SetFlag(P::FlagEnabled, false);
    e.effect->ReportAttributes();
    PumpReports(panel);
    EXPECT_TRUE(depth->IsEnabled());
    EXPECT_FALSE(Find(panel, "taps0")->IsEnabled());
    EXPECT_FALSE(Find(panel, "taps0Label")->GetFlag(ZuControlFlag::Enabled)) << "the label follows its control";
    delete panel;
}

TEST_F(ParameterPanel, JoinedAndIndependentGroupsCollapse) {
    // Two collapsible groups, the second joined; then three independent collapsible ones.
    EffectHost joined([](ZuTestTableEffect& t) {
        T::Group(t.Record(0), "A", "a", nullptr);
        T::Float(t.Record(1), "X", "x", "", 0, 1, 0);
        T::Group(t.Record(2), "B", "b", nullptr);
        t.Record(2).SetFlag(P::FlagBesidePrevious, true);
        for (int32_t i : {0, 2}) t.Record(i).SetFlag(P::FlagCollapsible, true);
        t.Publish(3);
    });
    ZuPluginParameters* panel = MakePanel(joined);
    ZuControl* a = Find(panel, "Group0");
    ZuControl* b = Find(panel, "Group2");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->holdingLayout, nullptr);
    EXPECT_EQ(a->holdingLayout, b->holdingLayout) << "one top layout";
    // Both records ask for collapsing, yet just the last group of the row gets the Collapsable
    // flag; collapsing that one takes the other along.
    EXPECT_FALSE(a->GetFlag(ZuControlFlag::Collapsable));
    EXPECT_TRUE(b->GetFlag(ZuControlFlag::Collapsable));
    b->SetCollapsed(true);
    EXPECT_TRUE(a->GetFlag(ZuControlFlag::Collapsed));
    delete panel;

    EffectHost three([](ZuTestTableEffect& t) {
        for (int32_t i = 0; i < 3; ++i) {
            T::Group(t.Record(i), "G", "g", nullptr);
            t.Record(i).SetFlag(P::FlagCollapsible, true);
        }
        t.Publish(3);
    });
    panel = MakePanel(three);
    // Groups that are not joined stand in separate layouts, and only the last one may collapse,
    // though the flag is set on all three records.
    const bool expected[3] = {false, false, true};
    for (int32_t i = 0; i < 3; ++i) {
        ZuControl* g = Find(panel, ("Group" + std::to_string(i)).c_str());
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->GetFlag(ZuControlFlag::Collapsable), expected[i]) << i;
        if (i > 0) {
            EXPECT_NE(g->holdingLayout, Find(panel, "Group0")->holdingLayout);
        }
    }
    delete panel;

    // A first group that joins its predecessor takes the records before it into a main container.
    EffectHost main([](ZuTestTableEffect& t) {
        T::Float(t.Record(0), "X", "x", "", 0, 1, 0);
        T::Group(t.Record(1), "G", "g", nullptr);
        // There is no group before this one to stand beside, so the panel has to wrap the float
        // from record 0 in MainContainer to give the row a first member.
        t.Record(1).SetFlag(P::FlagBesidePrevious, true);
        t.Publish(2);
    });
    panel = MakePanel(main);
    ZuControl* container = Find(panel, "MainContainer");
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(Find(panel, "x")->parent, container);
    EXPECT_EQ(container->holdingLayout, Find(panel, "Group1")->holdingLayout);
    delete panel;
}

// Walks the collapse links from g: true when they come back to g through every group of row
// and nothing else. On a broken ring the links are cut, so taking the panel down cannot spin.
bool FormsRing(ZuControl* g, const std::vector<ZuControl*>& row) {
    std::vector<ZuControl*> seen;
    ZuControl* c = g;
    // One step more than the row has members is enough to notice a ring that is too long, and the
    // bound ends a walk caught in a loop that does not pass g again.
    for (size_t step = 0; step <= row.size() && c; ++step) {
        seen.push_back(c);
        c = c->collapseGroup;
        if (c == g) break;
    }
    bool ok = c == g && seen.size() == row.size();
    for (ZuControl* r : row) ok = ok && std::find(seen.begin(), seen.end(), r) != seen.end();
    if (!ok)
        for (ZuControl* r : row) r->collapseGroup = nullptr;
    return ok;
}

TEST_F(ParameterPanel, AGroupHiddenBetweenJoinedOnesLeavesOneRingAndThePanelGoes) {
    // A | B joined, then C starting a row with D joined; hiding C puts D beside B.
    enum { A, X, B, Y, C, Z, D, Count };
    EffectHost e([](ZuTestTableEffect& t) {
        for (int32_t i : {A, B, C, D}) {
            T::Group(t.Record(i), "G", "g", nullptr);
            t.Record(i).SetFlag(P::FlagCollapsible, true);
        }
        T::Float(t.Record(X), "X", "x", "", 0, 1, 0);
        T::Float(t.Record(Y), "Y", "y", "", 0, 1, 0);
        T::Float(t.Record(Z), "Z", "z", "", 0, 1, 0);
        for (int32_t i : {B, D}) t.Record(i).SetFlag(P::FlagBesidePrevious, true);
        t.Publish(Count);
    });
    // Goes before the effect's host, whichever assertion ends the test.
    std::unique_ptr<ZuPluginParameters> panel(MakePanel(e));
    // Nothing is shifted here and a hidden record still uses up its place, so a group's number
    // equals its record index before and after C is hidden; D stays Group6.
    auto group = [&](int32_t i) { return Find(panel.get(), ("Group" + std::to_string(i)).c_str()); };
    ZuControl* c = group(C);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(e.effect->Record(C).control, c);
    EXPECT_TRUE(FormsRing(group(A), {group(A), group(B)}));
    EXPECT_TRUE(FormsRing(c, {c, group(D)}));

    // Hidden and built again, as a host does after the effect hid a group.
    e.effect->Record(C).SetFlag(P::FlagHidden, true);
    // Detaching first is what forces the rebuild: setting the host that is already attached keeps
    // the existing controls.
    panel->SetPlugin(nullptr);
    EXPECT_EQ(e.effect->Record(C).control, nullptr) << "no pointer to a deleted panel";
    panel->SetPlugin(&e.host);
    EXPECT_EQ(group(C), nullptr);
    EXPECT_EQ(e.effect->Record(C).control, nullptr);
    std::vector<ZuControl*> row = {group(A), group(B), group(D)};
    ASSERT_TRUE(row[0] && row[1] && row[2]);
    ZuControl* z = Find(panel.get(), "z");
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->parent, row[1]) << "the hidden group's records stay with B";
    for (ZuControl* g : row) EXPECT_EQ(g->holdingLayout, row[0]->holdingLayout);
    // ASSERT ends the test before SetCollapsed below could follow links that are broken or have
    // been cut.
    for (ZuControl* g : row) ASSERT_TRUE(FormsRing(g, row));
    // Collapsing any member reaches the whole row.
    for (ZuControl* g : row) {
        g->SetCollapsed(true);
        for (ZuControl* o : row) EXPECT_TRUE(o->GetFlag(ZuControlFlag::Collapsed));
        g->SetCollapsed(false);
        for (ZuControl* o : row) EXPECT_FALSE(o->GetFlag(ZuControlFlag::Collapsed));
    }
    // One member going leaves the other two linked to each other.
    delete row[1];
    EXPECT_TRUE(FormsRing(row[0], {row[0], row[2]}));
    panel->SetPlugin(nullptr);
    panel->SetPlugin(&e.host);
    panel.reset();
}

// A positive shift moves a record down, a negative one up, and it stops at either end of the
// table. In the first case r0 passes r1 and r2 and lands at place 2; if it were picked up again
// there and moved a second time, it would end last.
TEST_F(ParameterPanel, ShiftsMoveARecordOnce) {
    struct Case {
        int32_t at, shift;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {0, 2, {"r1", "r2", "r0", "r3"}},
        {1, -5, {"r1", "r0", "r2", "r3"}},
        {3, 4, {"r0", "r1", "r2", "r3"}},
        {2, 1, {"r0", "r1", "r3", "r2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at) + " by " + std::to_string(c.shift));
        EffectHost e([&](ZuTestTableEffect& t) {
            const char* const ids[4] = {"r0", "r1", "r2", "r3"};
            for (int32_t i = 0; i < 4; ++i) T::Float(t.Record(i), "R", ids[i], "", 0, 1, 0);
            t.Record(c.at).panelHints[0] = c.shift;
            t.Publish(4);
        });
        ZuPluginParameters* panel = MakePanel(e);
        std::vector<std::string> order;
        ZuControl* area = panel->GetParameterContainer();
        // Labels are children of the container too, so the ParameterIndex tag picks out the
        // parameter controls, in child order.
        for (int32_t i = 0; i < area->ChildCount(); ++i)
            if (Tag(area->Child(i), ZuEditorTag::ParameterIndex) >= 0) order.push_back(Utf8(area->Child(i)->name));
        EXPECT_EQ(order, c.order);
        delete panel;
    }
}

TEST_F(ParameterPanel, EffectReportsReachOnlyTheirControl) {
    EffectHost e;
    ZuPluginParameters* panel = MakePanel(e);
    std::vector<int32_t> refreshed;
    struct Listener : ZuEventTarget {
        std::vector<int32_t>* seen;
        void On(ZuOnItemParams<int32_t>* p) { seen->push_back(p->item); }
    } listener;
    listener.seen = &refreshed;
    panel->valueChangedEvent.Connect(&listener, &Listener::On);
    auto* taps = static_cast<ZuControlValue*>(Find(panel, "taps"));
    auto* taps0 = static_cast<ZuControlValue*>(Find(panel, "taps0"));
    ASSERT_EQ(panel->FindControl(9), taps);
    // Taps has index 9, and 9 & 7 is 1, so it shares bucket 1 with one lower index and comes
    // second.
    ASSERT_EQ(panel->Bucket(1).Count(), 2);
    EXPECT_EQ(panel->Bucket(1)[1].index, T::Taps);
    EXPECT_EQ(panel->Bucket(1)[1].control, taps);
    const std::string before0 = Utf8(taps0->GetContent().GetText());
    e.effect->Record(T::Taps).i.current = 7;
    // Taps0 changes as well but is not reported, so its text must stay at before0; a refresh of
    // all controls would show 9.
    e.effect->Record(T::Taps0).i.current = 9;
    e.effect->ReportValue(T::Taps);
    EXPECT_EQ(Utf8(taps->GetContent().GetText()), "4") << "nothing before the GUI thread looks";
    PumpReports(panel);
    EXPECT_EQ(Utf8(taps->GetContent().GetText()), "7");
    EXPECT_EQ(Utf8(taps0->GetContent().GetText()), before0);
    // All parameters: one event with -1, which lays the content out again.
    e.effect->ReportValue(-1);
    e.effect->ReportValue(5000); // no such record: nothing
    PumpReports(panel);
    EXPECT_EQ(refreshed, (std::vector<int32_t>{T::Taps, -1}));
    delete panel;
}

TEST_F(ParameterPanel, UserChangesReachTheEffectAndTheEvent) {
    EffectHost e;
    ZuPluginParameters* panel = MakePanel(e);
    int32_t changes = 0;
    struct Listener : ZuEventTarget {
        int32_t* count;
        int32_t last = -1;
        void On(ZuOnPluginParameterChangeParams* p) {
            ++*count;
            last = p->item.index;
        }
    } listener;
    listener.count = &changes;
    panel->parameterChangeEvent.Connect(&listener, &Listener::On);
    auto* edit = static_cast<ZuEdit*>(Find(panel, "label"));
    edit->SetText(ZuString("hello"));
    edit->PostChange();
    PumpReports(panel);
    EXPECT_EQ(Utf8(e.effect->Record(T::Label).text), "hello") << "texts are copied back";
    EXPECT_EQ(e.effect->lastChanged, T::Label);
    // Exactly one: copying the text back into the record must not come round again as a second
    // change.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(listener.last, T::Label);
    EXPECT_TRUE(ForceSeen());
    delete panel;
}

TEST_F(ParameterPanel, ButtonsCallTheirRecordsActionOnly) {
    EffectHost e;
    ZuPluginParameters* panel = MakePanel(e);
    auto* button = static_cast<ZuButton*>(Find(panel, "Button13"));
    ASSERT_NE(button, nullptr);
    // The counter is static and keeps what other tests added, so the test compares with its value
    // at this point.
    const int32_t before = T::actions;
    auto click = [&](ZuControl* sender) {
        ZuOnClickParams p{nullptr, sender, 0, 0};
        panel->OnButtonClick(&p);
    };
    click(button);
    EXPECT_EQ(T::actions, before + 1);
    EXPECT_EQ(T::lastAction, T::Reset);
    // An index past the table, one of a record that is no button, and no tag call nothing.
    for (intptr_t index : {intptr_t(T::FixtureCount), intptr_t(5000), intptr_t(T::Amount), intptr_t(-1)}) {
        if (index < 0) button->attachments.Clear(ZuEditorTag::ParameterIndex);
        else ZuEditorTag::SetIndex(button->attachments, ZuEditorTag::ParameterIndex, index);
        click(button);
    }
    EXPECT_EQ(T::actions, before + 1);
    delete panel;
}

TEST_F(ParameterPanel, AttachingTheSameHostKeepsTheControlsAndDetachingClearsEverything) {
    EffectHost e;
    ZuPluginParameters* panel = MakePanel(e);
    ZuControl* amount = Find(panel, "amount");
    EXPECT_TRUE(e.effect->editorOpen);
    EXPECT_EQ(e.host.GetTags().Find(ZuEditorTag::EditorPanel), static_cast<ZuControl*>(panel));
    // An attached panel fills handler slots 2 and 3 of the host; the null checks after detaching
    // are the counterpart.
    EXPECT_NE(e.host.GetHandler(2), nullptr);
    panel->SetPlugin(&e.host);
    EXPECT_EQ(Find(panel, "amount"), amount);

    panel->SetPlugin(nullptr);
    EXPECT_EQ(Find(panel, "amount"), nullptr);
    EXPECT_EQ(panel->ControlCount(), 0);
    EXPECT_FALSE(e.effect->editorOpen);
    EXPECT_EQ(e.host.GetHandler(2), nullptr);
    EXPECT_EQ(e.host.GetHandler(3), nullptr);
    EXPECT_EQ(e.host.GetTags().Find(ZuEditorTag::EditorPanel), nullptr);
    // Reports after detaching reach nothing; a detached panel set to none only lays out again.
    e.effect->ReportValue(T::Amount);
    panel->SetPlugin(nullptr);
    PumpReports(panel);

    // Another host replaces the first one.
    EffectHost other;
    // There is no detach in between: SetPlugin with a different host has to release the first one
    // itself, closing its editor and emptying its handlers.
    panel->SetPlugin(&e.host);
    panel->SetPlugin(&other.host);
    EXPECT_FALSE(e.effect->editorOpen);
    EXPECT_TRUE(other.effect->editorOpen);
    EXPECT_EQ(e.host.GetHandler(3), nullptr);
    delete panel;
    EXPECT_FALSE(other.effect->editorOpen);
    EXPECT_EQ(other.host.GetHandler(3), nullptr);
}

TEST_F(ParameterPanel, EmptyTableGivesTheContainersOnly) {
    EffectHost e([](ZuTestTableEffect& t) { t.Publish(0); });
    ZuPluginParameters* panel = MakePanel(e);
    EXPECT_EQ(panel->ControlCount(), 0);
    EXPECT_EQ(panel->GetParameterContainer()->ChildCount(), 0);
    delete panel;
}

} // namespace

namespace {

// The window taken down with an attached panel inside: the panel detaches on its way out.
TEST_F(ParameterPanel, AWindowGoingTakesThePanelOffItsHost) {
    EffectHost e;
    // The pointer is not kept, since the window takes the panel down with it in the reset below.
    MakePanel(e);
    ASSERT_NE(e.host.GetHandler(3), nullptr);
    window.reset();
    EXPECT_EQ(e.host.GetHandler(2), nullptr);
    EXPECT_EQ(e.host.GetHandler(3), nullptr);
    EXPECT_EQ(e.host.GetTags().Find(ZuEditorTag::EditorPanel), nullptr);
    EXPECT_FALSE(e.effect->editorOpen);
    e.effect->ReportValue(T::Amount);
    // PumpReports needs a panel and there is none any more, so the global queue is run directly to
    // bring out any event still addressed to it.
    ZuEventProcessor::Global().Process();
}

} // namespace
