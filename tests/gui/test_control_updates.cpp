// What a change repaints and refreshes: the update record's target, a control list's Update
// pass, and accepting a window.

#include "support/GuiTestDoubles.h"

#include "gui/layouts/ZuLayoutClient.h"

using namespace ZuGuiTest;

namespace {

// Starts each test with an opened, laid out window holding controls a and b in a column, and with
// an empty log. Repaints are then read from the log, while list updates are recorded by a control
// double in a shared sequence. The layout has to run before the log is cleared, or its entries
// would mix with those a test looks for.
class ControlUpdates : public GuiFixture {
protected:
    // A window with a column of two controls, laid out.
    ControlUpdates() {
        window.sizex = 100;
        window.sizey = 100;
        windowSystem.OpenNativeWindow(&window);
        auto* column = new ZuLayoutVertical(&window);
        // Looping over the addresses of the two members fills them in, and the address also
        // decides the name.
        for (ZuControl** c : {&a, &b}) {
            *c = new ZuControl(&window, ZuString(c == &a ? "a" : "b"));
            (*c)->sizex = 40;
            (*c)->sizey = 10;
            (*c)->layoutRatioX = (*c)->layoutRatioY = 0;
            (*c)->SetFlag(ZuControlFlag::AutoSize, false);
            column->Add(*c);
        }
        window.PerformLayout();
        log.Clear();
    }
    ZuControl window{nullptr, ZuString("window")};
    ZuControl* a = nullptr;
    ZuControl* b = nullptr;
};

// Records its Update calls into a shared order.
class Counting : public ZuControl {
public:
    // The sequence is held by reference, so several controls write into one list and their
    // relative order can be seen.
    Counting(ZuControl* parent, const char* name, std::vector<std::string>& order)
        : ZuControl(parent, ZuString(name)), order_(order), name_(name) {}
    void Update() override { order_.push_back(name_); }

private:
    std::vector<std::string>& order_;
    std::string name_;
};

} // namespace

TEST_F(ControlUpdates, TheRecordNamesTheControlToRepaintOnlyWithItsTargetFlag) {
    struct Case {
        const char* what;
        uint32_t flags;
        ZuControl* target;
        std::vector<std::string> invalidated;
    };
    // Without the target flag the record's target is ignored and the receiver a is repainted. With
    // the flag but a null target nothing is repainted; there is no fallback to a.
    const Case cases[] = {
        {"target flag", ZuControlUpdate::kTarget, b, {"Invalidate(b)"}},
        {"target flag among others", ZuControlUpdate::kTarget | 1 | 8, b, {"Invalidate(b)"}},
        {"no flag: the receiver", 0, b, {"Invalidate(a)"}},
        {"other flags only: the receiver", 1 | 2 | 8, b, {"Invalidate(a)"}},
        {"target flag without a target", ZuControlUpdate::kTarget, nullptr, {}},
    };
    for (const Case& c : cases) {
        log.Clear();
        // Clears the areas left by the previous case so that each one starts with nothing pending.
        a->invalidRect = ZuRect();
        b->invalidRect = ZuRect();
        a->InvalidateTarget(ZuControlUpdate{c.flags, c.target});
        std::vector<std::string> invalidated;
        for (const std::string& entry : log.Entries())
            if (entry.rfind("Invalidate(", 0) == 0) invalidated.push_back(entry);
        EXPECT_EQ(invalidated, c.invalidated) << c.what;
    }
}

TEST_F(ControlUpdates, AListUpdatesEachControlInOrder) {
    std::vector<std::string> order;
    ZuControlList list;
    // An empty list is accepted and does nothing.
    list.UpdateAll();
    auto* x = new Counting(&window, "x", order);
    auto* y = new Counting(&window, "y", order);
    auto* z = new Counting(&window, "z", order);
    list.Append(z);
    list.Append(x);
    list.Append(y);
    // The same control is added twice and is updated twice: the list follows the order of adding,
    // not of creation, and keeps duplicates.
    list.Append(x);
    list.UpdateAll();
    EXPECT_EQ(order, (std::vector<std::string>{"z", "x", "y", "x"}));
}

TEST_F(ControlUpdates, AcceptingAWindowClosesItWithTheOkResult) {
    window.SetFlag(ZuControlFlag::Modal, true);
    window.SetFlag(ZuControlFlag::ModalWithoutWait, true);
    // Starts at 0 so that the 1 found afterwards must come from CloseWithOk.
    window.modalResult = 0;
    window.CloseWithOk();
    EXPECT_EQ(window.modalResult, 1);
}
