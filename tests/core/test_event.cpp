/*
 * Checks events that call the handlers of their connected targets, either at once through Send or
 * later through a processor. Post stores a record in the event and an entry in the processor's
 * queue; Process takes the entries in order and lets the event dispatch its oldest record. The
 * tests cover what must stay consistent around this: the order of calls, the links that targets
 * and events drop when either is destroyed, handlers that change events while running, and the
 * module-wide lock, which is not held during a handler. Log lines made of a receiver's name and
 * the item number record who ran and when.
 */
#include "core/ZuEvent.h"
#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/ZuModuleLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using ItemEvent = ZuEvent<ZuOnItemParams<int>, ZuHandlerNoAdditionals>;
using ItemParams = ZuOnItemParams<int>;

// Records which receiver saw which item, in order.
struct Log {
    std::vector<std::string> lines;
    void Add(const std::string& who, int item) { lines.push_back(who + std::to_string(item)); }
};

class Receiver : public ZuEventTarget {
public:
    Receiver(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
    void OnItem(ItemParams* p) { log_.Add(name_, p->item); }
    Log& log_;
    std::string name_;
};

// The processor and the log are members, so they outlive the events and receivers that each test
// creates as locals.
struct Fixture : ::testing::Test {
    ZuEventProcessor processor;
    Log log;
};

using Events = Fixture;

} // namespace

TEST_F(Events, PostedRecordsRunInPostingOrder) {
    ItemEvent a, b;
    Receiver ra(log, "a"), rb(log, "b");
    a.Connect(&ra, &Receiver::OnItem);
    b.Connect(&rb, &Receiver::OnItem);
    EXPECT_TRUE(a.Post(&processor, nullptr, 1));
    EXPECT_TRUE(b.Post(&processor, nullptr, 2));
    EXPECT_TRUE(a.Post(&processor, nullptr, 3));
    EXPECT_EQ(processor.QueuedCount(), 3);
    // The event counts its own records, whereas the processor's queue counts the entries of both
    // events.
    EXPECT_EQ(a.PendingCount(), 2);
    EXPECT_TRUE(log.lines.empty());
    processor.Process();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"a1", "b2", "a3"}));
    EXPECT_EQ(processor.QueuedCount(), 0);
    EXPECT_EQ(a.PendingCount(), 0);
    processor.Process(); // empty: returns at once
}

TEST_F(Events, PostWithoutHandlersQueuesNothing) {
    ItemEvent e;
    // With no handler connected, Post and Send report false and leave nothing behind.
    EXPECT_FALSE(e.Post(&processor, nullptr, 1));
    EXPECT_EQ(processor.QueuedCount(), 0);
    EXPECT_EQ(e.PendingCount(), 0);
    EXPECT_FALSE(e.Send(ItemParams{nullptr, nullptr, 1}));
}

TEST_F(Events, SendRaiseAndHandlerOrder) {
    ItemEvent e;
    Receiver r1(log, "x"), r2(log, "y");
    e.Connect(&r1, &Receiver::OnItem);
    e.Connect(&r2, &Receiver::OnItem);
    e.Connect(&r1, &Receiver::OnItem); // twice: runs twice
    EXPECT_TRUE(e.Send(ItemParams{nullptr, nullptr, 5}));
    EXPECT_TRUE(e.Raise(ItemParams{nullptr, nullptr, 6})); // no processor: at once
    EXPECT_EQ(log.lines, (std::vector<std::string>{"x5", "y5", "x5", "x6", "y6", "x6"}));
    log.lines.clear();
    // With a processor in the record, Raise posts instead of sending, so nothing is logged until
    // Process runs.
    EXPECT_TRUE(e.Raise(ItemParams{&processor, nullptr, 7}));
    EXPECT_TRUE(log.lines.empty());
    processor.Process();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"x7", "y7", "x7"}));
}

namespace {

// Posts its own event once more from the handler.
class Reposter : public ZuEventTarget {
public:
    Reposter(Log& log, ItemEvent& event, ZuEventProcessor& processor) : log_(log), event_(event), processor_(processor) {}
    void OnItem(ItemParams* p) {
        log_.Add("r", p->item);
        // Item 1 is posted again as 11, which is no longer below 2, so the chain ends after one
        // repeat.
        if (p->item < 2) event_.Post(&processor_, nullptr, p->item + 10);
    }
    Log& log_;
    ItemEvent& event_;
    ZuEventProcessor& processor_;
};

} // namespace

TEST_F(Events, HandlerThatPostsItselfRunsAgainInTheSameProcess) {
    ItemEvent a, b;
    Reposter ra(log, a, processor);
    Receiver rb(log, "b");
    a.Connect(&ra, &Reposter::OnItem);
    b.Connect(&rb, &Receiver::OnItem);
    a.Post(&processor, nullptr, 1);
    b.Post(&processor, nullptr, 2);
    processor.Process();
    // The repeated record goes to the end of the queue, behind b2, and Process goes on until the
    // queue is empty.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"r1", "b2", "r11"}));
    EXPECT_EQ(processor.QueuedCount(), 0);
}

namespace {

class SelfDisconnector : public ZuEventTarget {
public:
    SelfDisconnector(Log& log, ItemEvent& event) : log_(log), event_(event) {}
    void OnItem(ItemParams* p) {
        log_.Add("d", p->item);
        // Removes its own handler from the list that the event is walking through at this moment.
        event_.Disconnect(this);
    }
    Log& log_;
    ItemEvent& event_;
};

} // namespace

TEST_F(Events, HandlerDisconnectingItselfSkipsTheNextOneSafely) {
    // Sent and posted records must behave alike, so both ways run through the same checks.
    for (bool posted : {false, true}) {
        log.lines.clear();
        ItemEvent e;
        SelfDisconnector d(log, e);
        Receiver skipped(log, "s"), last(log, "t");
        e.Connect(&d, &SelfDisconnector::OnItem);
        e.Connect(&skipped, &Receiver::OnItem);
        e.Connect(&last, &Receiver::OnItem);
        if (posted) {
            e.Post(&processor, nullptr, 1);
            processor.Process();
        } else {
            e.Send(ItemParams{nullptr, nullptr, 1});
        }
        // Removing the first handler moves the second into its place while the walk goes on to the
        // next position. The second handler therefore misses this record, and the third still gets
        // it.
        EXPECT_EQ(log.lines, (std::vector<std::string>{"d1", "t1"})) << posted;
        EXPECT_EQ(e.HandlerCount(), 2);
        EXPECT_EQ(d.ConnectedEventCount(), 0);
        log.lines.clear();
        e.Send(ItemParams{nullptr, nullptr, 2});
        // The skipped handler was never disconnected and receives the next record as usual.
        EXPECT_EQ(log.lines, (std::vector<std::string>{"s2", "t2"}));
    }
    // The last handler disconnecting itself: nothing past the end is called.
    ItemEvent e;
    Receiver first(log, "f");
    SelfDisconnector d(log, e);
    e.Connect(&first, &Receiver::OnItem);
    e.Connect(&d, &SelfDisconnector::OnItem);
    log.lines.clear();
    e.Send(ItemParams{nullptr, nullptr, 3});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"f3", "d3"}));
}

TEST_F(Events, DestroyingATargetDisconnectsEveryHandlerOfIt) {
    ItemEvent e1, e2;
    Receiver keep(log, "k");
    auto gone = std::make_unique<Receiver>(log, "g");
    e1.Connect(gone.get(), &Receiver::OnItem);
    e1.Connect(&keep, &Receiver::OnItem);
    e1.Connect(gone.get(), &Receiver::OnItem);
    e2.Connect(gone.get(), &Receiver::OnItem);
    // Three connections to two events count as 2.
    EXPECT_EQ(gone->ConnectedEventCount(), 2); // each event once
    e1.Post(&processor, nullptr, 1);
    // One record of e1 is still pending here. It must reach only the remaining receiver and never
    // the destroyed one.
    gone.reset();
    EXPECT_EQ(e1.HandlerCount(), 1);
    EXPECT_EQ(e2.HandlerCount(), 0);
    processor.Process();
    e1.Send(ItemParams{nullptr, nullptr, 2});
    e2.Send(ItemParams{nullptr, nullptr, 3});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"k1", "k2"}));
    EXPECT_EQ(keep.ConnectedEventCount(), 1);

    // Destroy() runs the same steps and leaves an object that can be destroyed again.
    keep.Destroy();
    EXPECT_EQ(e1.HandlerCount(), 0);
    EXPECT_EQ(keep.ConnectedEventCount(), 0);
}

TEST_F(Events, DestroyingAnEventRemovesItsQueueEntriesAndConnections) {
    Receiver r(log, "r");
    ItemEvent b;
    b.Connect(&r, &Receiver::OnItem);
    {
        ItemEvent a;
        a.Connect(&r, &Receiver::OnItem);
        EXPECT_EQ(r.ConnectedEventCount(), 2);
        a.Post(&processor, nullptr, 1);
        a.Post(&processor, nullptr, 2); // adjacent entries
        b.Post(&processor, nullptr, 3);
        a.Post(&processor, nullptr, 4);
        EXPECT_EQ(processor.QueuedCount(), 4);
    }
    // The destructor took out all three entries of the inner event, including the two next to each
    // other, and kept the one of the outer event. An entry left behind would make Process use a
    // destroyed event.
    EXPECT_EQ(processor.QueuedCount(), 1);
    EXPECT_EQ(r.ConnectedEventCount(), 1);
    processor.Process();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"r3"}));
}

TEST_F(Events, CancelPendingAndRemove) {
    Receiver r(log, "r");
    ItemEvent a, b;
    a.Connect(&r, &Receiver::OnItem);
    b.Connect(&r, &Receiver::OnItem);
    a.CancelPending(); // nothing pending: nothing happens
    a.Post(&processor, nullptr, 1);
    b.Post(&processor, nullptr, 2);
    a.Post(&processor, nullptr, 3);
    // Cancelling drops the records together with their queue entries and leaves the entry of the
    // other event in place.
    a.CancelPending();
    EXPECT_EQ(a.PendingCount(), 0);
    EXPECT_EQ(processor.QueuedCount(), 1);
    b.Post(&processor, nullptr, 4);
    // Remove works only on the queue. The event keeps its records, unlike with CancelPending.
    processor.Remove(&b);
    EXPECT_EQ(processor.QueuedCount(), 0);
    processor.Process();
    EXPECT_TRUE(log.lines.empty());
    // Records without their queue entries are still there for Dispatch.
    EXPECT_EQ(b.PendingCount(), 2);
    b.Dispatch();
    // One Dispatch runs one record, the oldest, so item 4 does not appear in the log.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"r2"}));
}

TEST_F(Events, DispatchWithNothingPendingThrowsAndLeavesTheLock) {
    ItemEvent e;
    try {
        e.Dispatch();
        FAIL();
    } catch (const ZuException& ex) {
        EXPECT_TRUE(ex.Message() == "Index out of range.");
    }
    bool free = false;
    // The lock is tried from a second thread, so that a hold left behind by the throwing thread
    // would make the attempt fail.
    std::thread t([&] {
        free = ZuGlobalLock::Get()->Lock(0) == 0;
        if (free) ZuGlobalLock::Get()->Unlock();
    });
    t.join();
    EXPECT_TRUE(free);
}

namespace {

// Works on events and the processor from inside a handler, and checks from another
// thread that the module-wide lock is free meanwhile.
class Busy : public ZuEventTarget {
public:
    Busy(Log& log, ItemEvent& other, ZuEventProcessor& processor) : log_(log), other_(other), processor_(processor) {}
    void OnItem(ItemParams* p) {
        // The probe thread finishes before the handler goes on, so its answer describes the lock
        // during this very call.
        bool lockFree = false;
        std::thread probe([&] {
            lockFree = ZuGlobalLock::Get()->Lock(0) == 0;
            if (lockFree) ZuGlobalLock::Get()->Unlock();
        });
        probe.join();
        log_.Add(lockFree ? "free" : "held", p->item);
        // Only the first item starts the nested work. The second one arrives inside the nested
        // loop and just logs, which stops the recursion.
        if (p->item == 1) {
            // The receiver is kept in a member because its destruction would disconnect it from
            // the event.
            helper = std::make_unique<Receiver>(log_, "h");
            other_.Connect(helper.get(), &Receiver::OnItem);
            other_.Post(&processor_, nullptr, 5);
            // A nested loop takes the next entries.
            processor_.Process();
            log_.Add("back", 0);
        }
    }
    Log& log_;
    ItemEvent& other_;
    ZuEventProcessor& processor_;
    std::unique_ptr<Receiver> helper;
};

class Thrower : public ZuEventTarget {
public:
    void OnItem(ItemParams*) { ZuRaiseFixed(0, "handler failed"); }
};

} // namespace

TEST_F(Events, HandlersRunWithoutTheModuleLock) {
    ItemEvent e, other;
    Busy busy(log, other, processor);
    e.Connect(&busy, &Busy::OnItem);
    e.Post(&processor, nullptr, 1);
    e.Post(&processor, nullptr, 2);
    processor.Process();
    // The nested Process first takes item 2, which was already queued, then the new item 5. The
    // first handler logs its last line only after both, and the outer loop finds nothing left.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"free1", "free2", "h5", "back0"}));
}

TEST_F(Events, HandlerExceptionLeavesTheRestQueued) {
    ItemEvent bad, good;
    Thrower t;
    Receiver r(log, "r");
    bad.Connect(&t, &Thrower::OnItem);
    good.Connect(&r, &Receiver::OnItem);
    bad.Post(&processor, nullptr, 1);
    good.Post(&processor, nullptr, 2);
    EXPECT_THROW(processor.Process(), ZuException);
    // The entry of the failing record was removed before its handler ran, so only the other one
    // remains. A second Process does not meet the failing record again.
    EXPECT_EQ(processor.QueuedCount(), 1);
    processor.Process();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"r2"}));
}

namespace {

class Counter : public ZuEventTarget {
public:
    // Splits the item into the posting thread and its running number: 300499 is number 499 of
    // thread 3. Numbers from one thread must arrive without gaps, while records of different
    // threads may mix freely.
    void OnItem(ItemParams* p) {
        const int thread = p->item / 100000;
        const int n = p->item % 100000;
        if (n != next[thread]) ++outOfOrder;
        next[thread] = n + 1;
        ++total;
    }
    // Plain ints are enough, because the handlers run only on the thread that calls Process.
    int next[4] = {0, 0, 0, 0};
    int outOfOrder = 0;
    int total = 0;
};

} // namespace

TEST_F(Events, PostsFromWorkerThreadsRunOnTheDrainingThread) {
    ItemEvent e;
    Counter c;
    e.Connect(&c, &Counter::OnItem);
    constexpr int kPerThread = 500;
    std::atomic<int> running{4};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&, t] {
            for (int n = 0; n < kPerThread; ++n) e.Post(&processor, nullptr, t * 100000 + n);
            // Counted down after the thread's last post, so a value of zero means that all records
            // have been posted.
            --running;
        });
    }
    while (running > 0) processor.Process();
    for (auto& w : workers) w.join();
    // Records may have arrived after the last Process of the loop returned and before the counter
    // was read as zero. This call runs them.
    processor.Process();
    EXPECT_EQ(c.total, 4 * kPerThread);
    EXPECT_EQ(c.outOfOrder, 0);
}

TEST_F(Events, EventDestroyedOnAnotherThreadWaitsForItsDispatch) {
    // The handler is still running when another thread destroys the event.
    auto e = std::make_unique<ItemEvent>();
    std::atomic<bool> inHandler{false}, destroyed{false};
    class Slow : public ZuEventTarget {
    public:
        std::atomic<bool>* in;
        std::atomic<bool>* destroyed;
        // Starts as true, so the final check also fails if the handler never ran.
        bool sawDestroyed = true;
        void OnItem(ItemParams*) {
            *in = true;
            // Gives the other thread time to start destroying the event while this handler is
            // still running.
            for (int i = 0; i < 50; ++i) std::this_thread::yield();
            sawDestroyed = destroyed->load();
        }
    } slow;
    slow.in = &inHandler;
    slow.destroyed = &destroyed;
    e->Connect(&slow, &Slow::OnItem);
    e->Post(&processor, nullptr, 1);
    std::thread killer([&] {
        while (!inHandler) std::this_thread::yield();
        // Must block until the running dispatch is over. If it returned early, the flag set next
        // could become visible to the handler.
        e.reset();
        destroyed = true;
    });
    processor.Process();
    killer.join();
    EXPECT_FALSE(slow.sawDestroyed);
    // Destroying the event also removed it from the receiver's list, although another thread did
    // so.
    EXPECT_EQ(slow.ConnectedEventCount(), 0);
}

namespace {

using StringEvent = ZuEvent<ZuOnStringParams, ZuHandlerNoAdditionals>;

class TextReceiver : public ZuEventTarget {
public:
    // Storing the text adds a reference to the shared string and copies no characters.
    void OnText(ZuOnStringParams* p) { texts.push_back(p->text); }
    std::vector<ZuString> texts;
};

} // namespace

TEST_F(Events, SentTextRecordsShareTheirString) {
    StringEvent e;
    TextReceiver r;
    e.Connect(&r, &TextReceiver::OnText);
    ZuString text = ZuString::CopyOf("hello");
    e.Send(ZuOnStringParams{nullptr, nullptr, text});
    ASSERT_EQ(r.texts.size(), 1u);
    EXPECT_TRUE(r.texts[0] == "hello");
    // One reference is this variable and the other is the receiver's stored text.
    EXPECT_EQ(text.References(), 2); // the record's reference was released after the handlers
}

namespace {

using ShortcutEvent = ZuEvent<ZuOnKeyboardShortcutParams, ZuKeyboardShortcut>;

class ShortcutReceiver : public ZuEventTarget {
public:
    void OnKey(ZuOnKeyboardShortcutParams* p) {
        // The two extra values come from the connected handler and not from the post: the records
        // below are posted with zeros and arrive with values such as 11 and 12.
        seen.push_back({p->keyCode, p->modifiers, p->extra1, p->extra2});
    }
    struct Seen {
        int32_t key;
        uint8_t modifiers;
        intptr_t extra1, extra2;
    };
    std::vector<Seen> seen;
};

} // namespace

// With subset allowed, the mask's bits must all be pressed and further ones do no harm: 0x38
// contains 0x18, but 0x10 lacks 0x08. Without it the modifiers must equal the mask. A zero mask
// therefore accepts anything in the first case and only zero in the second.
TEST(KeyboardShortcut, ModifierTest) {
    struct Case {
        uint8_t mask;
        bool subset;
        uint8_t modifiers;
        bool matches;
    } cases[] = {
        {0x18, true, 0x18, true},  {0x18, true, 0x38, true},   {0x18, true, 0x10, false},
        {0x18, false, 0x18, true}, {0x18, false, 0x38, false}, {0x00, true, 0xF0, true},
        {0x00, false, 0x00, true}, {0x00, false, 0x08, false},
    };
    ShortcutReceiver r;
    for (const Case& c : cases) {
        auto h = ZuKeyboardShortcut::Make(&r, &ShortcutReceiver::OnKey, 65, c.mask, c.subset);
        EXPECT_EQ(h.ModifiersMatch(c.modifiers), c.matches) << int(c.mask) << " " << c.subset << " " << int(c.modifiers);
    }
}

TEST_F(Events, KeyboardShortcutsPostAndDispatchOnlyToMatchingHandlers) {
    ShortcutEvent e;
    ShortcutReceiver ctrlA, plainB, releaseA;
    e.ConnectHandler(ZuKeyboardShortcut::Make(&ctrlA, &ShortcutReceiver::OnKey, 'A', 0x10, false, false, 11, 12));
    e.ConnectHandler(ZuKeyboardShortcut::Make(&plainB, &ShortcutReceiver::OnKey, 'B', 0x00, false, false, 21, 22));
    // The two flags allow further modifiers and select key release instead of key press.
    e.ConnectHandler(ZuKeyboardShortcut::Make(&releaseA, &ShortcutReceiver::OnKey, 'A', 0x10, true, true, 31, 32));

    EXPECT_TRUE(e.Matches('A', 0x10));
    EXPECT_FALSE(e.Matches('A', 0x30));
    EXPECT_TRUE(e.MatchesOnKeyUp('A', 0x30)); // allow subset
    EXPECT_FALSE(e.MatchesOnKeyUp('B', 0x00));

    // The three lowest modifier bits are ignored.
    EXPECT_TRUE(e.Post(&processor, nullptr, 'A', uint8_t{0x17}, 0, 0, uint8_t{0}, intptr_t{0}, intptr_t{0}));
    // No handler fits this key, so nothing is queued and the count below stays at 2.
    EXPECT_FALSE(e.Post(&processor, nullptr, 'C', uint8_t{0}, 0, 0, uint8_t{0}, intptr_t{0}, intptr_t{0}));
    EXPECT_TRUE(e.Post(&processor, nullptr, 'A', uint8_t{0x30}, 0, 0, uint8_t{1}, intptr_t{0}, intptr_t{0}));
    EXPECT_EQ(processor.QueuedCount(), 2);
    processor.Process();
    // The first record was posted with 0x17, which becomes 0x10 once the three lowest bits are
    // cleared, and it arrives in that form.
    ASSERT_EQ(ctrlA.seen.size(), 1u);
    EXPECT_EQ(ctrlA.seen[0].modifiers, 0x10);
    EXPECT_EQ(ctrlA.seen[0].extra1, 11);
    EXPECT_EQ(ctrlA.seen[0].extra2, 12);
    EXPECT_TRUE(plainB.seen.empty());
    // The first record also fits this handler's key and modifiers, but it is a key press. Only the
    // second record, posted with the key-up value 1, gets through.
    ASSERT_EQ(releaseA.seen.size(), 1u);
    EXPECT_EQ(releaseA.seen[0].extra1, 31);
}

namespace {

using NotifyCallback = ZuCallback<ZuOnNotifyParams, ZuHandlerNoAdditionals>;

class NotifyReceiver : public ZuEventTarget {
public:
    void OnNotify(ZuOnNotifyParams* p) { senders.push_back(p->sender); }
    std::vector<ZuObject*> senders;
};

} // namespace

TEST(Callback, FiresInOrderAndDisconnects) {
    NotifyCallback cb;
    NotifyReceiver a, b;
    cb.Connect(&a, &NotifyReceiver::OnNotify);
    cb.Connect(&b, &NotifyReceiver::OnNotify);
    cb.Connect(&a, &NotifyReceiver::OnNotify);
    EXPECT_EQ(a.ConnectedEventCount(), 0); // targets keep no record of callbacks
    // A callback runs its handlers before Fire returns and needs no processor. The target
    // connected twice is called twice.
    cb.Fire(ZuOnNotifyParams{nullptr, &b});
    EXPECT_EQ(a.senders.size(), 2u);
    EXPECT_EQ(b.senders.size(), 1u);
    cb.Disconnect(&a);
    // One Disconnect removes both connections of the target, so a gets nothing from the next Fire.
    EXPECT_EQ(cb.HandlerCount(), 1);
    cb.Fire(ZuOnNotifyParams{nullptr, nullptr});
    EXPECT_EQ(a.senders.size(), 2u);
    EXPECT_EQ(b.senders.size(), 2u);
}

namespace {

// A receiver whose handler lives in a base, with the event target not the first base.
struct Padding {
    // The virtual destructor and the field give this base a size, so in a class that lists it
    // first the event target does not start at the object's own address.
    virtual ~Padding() = default;
    int64_t pad = 7;
};
class BaseReceiver : public ZuEventTarget {
public:
    void OnItem(ItemParams* p) { got = p->item; }
    int got = 0;
};
class Derived : public Padding, public BaseReceiver {};

} // namespace

TEST(EventHandlers, MethodOfABaseOnAnOffsetTarget) {
    ItemEvent e;
    Derived d;
    // The object is passed as Derived while the method belongs to a base, so the stored pointer
    // has to be adjusted to the part that the method expects.
    e.Connect(&d, &BaseReceiver::OnItem);
    e.Send(ItemParams{nullptr, nullptr, 42});
    EXPECT_EQ(d.got, 42);
    // A call with an unadjusted pointer could write the item into the wrong base, so the padding
    // is checked as well.
    EXPECT_EQ(d.pad, 7);
    // The cast yields the same adjusted address that was stored at Connect, which is how the
    // handler is found again.
    e.Disconnect(static_cast<BaseReceiver*>(&d));
    EXPECT_EQ(e.HandlerCount(), 0);
    EXPECT_EQ(d.ConnectedEventCount(), 0);
}

namespace {

class Canceller : public ZuEventTarget {
public:
    Canceller(Log& log, ItemEvent& victim) : log_(log), victim_(victim) {}
    void OnItem(ItemParams* p) {
        log_.Add("a", p->item);
        // 151 is not a multiple of 3, so it belongs to this receiver's event. At that moment the
        // other event has run its items up to 150, and those from 153 on are still waiting.
        if (p->item == 151) victim_.CancelPending();
    }
    Log& log_;
    ItemEvent& victim_;
};

} // namespace

TEST_F(Events, LongQueuesKeepTheirOrder) {
    ItemEvent a, b;
    Canceller ra(log, b);
    Receiver rb(log, "b");
    a.Connect(&ra, &Canceller::OnItem);
    b.Connect(&rb, &Receiver::OnItem);
    std::vector<std::string> expected;
    // All 300 items are posted before the first one runs. One in three goes to b, so the log must
    // hold 200 lines of a and the 51 lines of b from 0 to 150.
    for (int i = 0; i < 300; ++i) {
        (i % 3 == 0 ? b : a).Post(&processor, nullptr, i);
        if (i % 3 != 0) expected.push_back("a" + std::to_string(i));
        else if (i < 151) expected.push_back("b" + std::to_string(i));
    }
    processor.Process();
    EXPECT_EQ(log.lines, expected);
    // The cancelled records are gone from the event as well as from the queue.
    EXPECT_EQ(b.PendingCount(), 0);
    EXPECT_EQ(processor.QueuedCount(), 0);
}

TEST_F(Events, PendingTextRecordsAreReleasedOnceEach) {
    ZuString text = ZuString::CopyOf("shared");
    TextReceiver r;
    {
        StringEvent e;
        e.Connect(&r, &TextReceiver::OnText);
        for (int i = 0; i < 100; ++i) e.Post(&processor, nullptr, text);
        // 100 pending records and the local variable each hold one reference.
        EXPECT_EQ(text.References(), 101);
        // Dispatching directly takes the records from the event without going through the
        // processor.
        for (int i = 0; i < 70; ++i) e.Dispatch();
        EXPECT_EQ(r.texts.size(), 70u);
        // Each dispatched record gave up its reference while the receiver took one, so the total
        // does not change.
        EXPECT_EQ(text.References(), 101); // 30 pending, 70 kept by the receiver
    }
    EXPECT_EQ(processor.QueuedCount(), 0);
    r.texts.clear();
    // The event's destructor released the 30 pending records and the receiver let go of its 70
    // texts. A count other than 1 would mean that a record was released twice or not at all.
    EXPECT_EQ(text.References(), 1);
}
