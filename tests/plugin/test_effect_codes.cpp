/*
 * Drives a test effect through its host by numbered codes, in both directions, and checks the
 * answers and their side effects. Connected joins the two through the entry function, Send packs
 * integers or pointers into a slot block, and the effect calls back through CallHost. Other tests
 * cover parameter changes that ask for a new prepare, and deletion, which has to wait until a
 * running block gives up the effect's lock.
 */
#include "core/ZuLock.h"
#include "plugin/ZuPluginHost.h"
#include "support/ZuTestEffect.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// A host connected to a fresh test effect through its entry function.
struct Connected {
    Connected() {
        host.SetEntry(&ZuTestEffectEntry);
        EXPECT_EQ(host.Connect(), 0);
        // The cast goes by way of ZuPlugin because an untyped pointer has to return to the base it
        // was made from before it can go down to the derived class; a direct cast would skip any
        // base offset.
        effect = static_cast<ZuTestEffect*>(static_cast<ZuPlugin*>(host.GetEffectObject()));
        host.SetOwner(&host); // the host deletes the effect (code 1) when it goes
    }
    ZuAudioEffectPluginHost host;
    // Not owned by this struct; the pointer is dead once code 1 has been sent.
    ZuTestEffect* effect = nullptr;
};

// Fills all four slots with plain values, so an argument left out arrives as 0 and not as an empty
// slot, and the block has nothing to delete afterwards. Pointers travel as intptr_t.
intptr_t Send(ZuPluginHost& host, int32_t code, intptr_t a0 = 0, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0) {
    ZuVariant block;
    block.Set(0, a0);
    block.Set(1, a1);
    block.Set(2, a2);
    block.Set(3, a3);
    return host.Send(code, &block);
}

TEST(EffectCodes, ConnectCreatesTheEffectAndCodesReachItsOperations) {
    // The counter is shared by all test effects, so the test compares with the value found here
    // and not with 0.
    int32_t before = ZuTestEffect::alive;
    {
        Connected c;
        ASSERT_NE(c.effect, nullptr);
        EXPECT_EQ(ZuTestEffect::alive, before + 1);
        ZuPluginHost& h = c.host;
        ZuTestEffect& e = *c.effect;

        // 0: the host is kept; the effect answers itself.
        EXPECT_EQ(e.GetHost().object, static_cast<void*>(static_cast<ZuPluginHost*>(&h)));
        // Repeats the handshake by hand: slot 0 carries the host, slot 1 the function the effect
        // calls back through.
        EXPECT_EQ(reinterpret_cast<void*>(Send(h, 0, reinterpret_cast<intptr_t>(&h),
                                               reinterpret_cast<intptr_t>(&ZuPluginHost::CallFunction))),
                  h.GetEffectObject());
        // 2 and 7 answer pointers.
        EXPECT_EQ(h.ReadDescription(), &e.GetDescription());
        EXPECT_EQ(h.GetEffect().Query(), h.GetEffectObject());
        EXPECT_EQ(Send(h, 3), 0);
        EXPECT_EQ(Send(h, 4, ZuTestEffect::Steps), 0);
        EXPECT_EQ(e.lastChanged, ZuTestEffect::Steps);
        int marker = 0;
        h.OpenEditor(&marker);
        EXPECT_TRUE(e.editorOpen && h.IsEditorOpen());
        EXPECT_EQ(e.editorParent, &marker);
        h.CloseEditor(&marker);
        EXPECT_FALSE(e.editorOpen || h.IsEditorOpen());

        ZuXMLItem item("settings");
        EXPECT_EQ(Send(h, 11, reinterpret_cast<intptr_t>(&item)), 0);
        EXPECT_TRUE(item.HasAttribute("parametergain"));
        // Loads from the same item that code 11 has just filled, so the two codes have to come in
        // this order.
        EXPECT_EQ(Send(h, 12, reinterpret_cast<intptr_t>(&item)), 0);
        EXPECT_EQ(e.afterLoadCount, 1);
        EXPECT_EQ(Send(h, 13), 0);
        EXPECT_EQ(Send(h, 14, 21), 42);
        double amount = 0.25;
        EXPECT_EQ(Send(h, 15, reinterpret_cast<intptr_t>(&amount)), 0);
        EXPECT_EQ(Send(h, 20, 2, 3), 5);

        // The audio codes.
        int32_t prepared = e.prepareCount;
        // Written straight into the record without a change call; code 100 has to commit it, which
        // copies current to previous.
        e.Record(ZuTestEffect::Gain).f.current = 1.5;
        EXPECT_EQ(Send(h, 100, 2, 48000), 7);
        EXPECT_EQ(e.channels, 2);
        EXPECT_EQ(e.sampleRate, 48000);
        EXPECT_EQ(e.prepareCount, prepared + 1);
        EXPECT_EQ(e.Record(ZuTestEffect::Gain).previous, 1.5); // committed
        float in0[3] = {1, 2, 3}, in1[3] = {-1, -2, -3}, out0[3] = {}, out1[3] = {};
        float* ins[2] = {in0, in1};
        float* outs[2] = {out0, out1};
        ZuAudioTimeInfo time;
        // The slots carry the time info, the input channels, the output channels and the number of
        // frames. With the gain at 1.5, out0[2] is 3 * 1.5 = 4.5 and out1[0] is -1 * 1.5 = -1.5.
        EXPECT_EQ(Send(h, 101, reinterpret_cast<intptr_t>(&time), reinterpret_cast<intptr_t>(ins),
                       reinterpret_cast<intptr_t>(outs), 3),
                  0);
        EXPECT_EQ(e.lastContext, &time);
        EXPECT_FLOAT_EQ(out0[2], 4.5f);
        EXPECT_FLOAT_EQ(out1[0], -1.5f);
        EXPECT_EQ(Send(h, 102), 1);
        EXPECT_EQ(Send(h, 103), 64);
        EXPECT_EQ(Send(h, 104, 9), 0);
        EXPECT_EQ(e.reserved104, 9);
        EXPECT_EQ(c.host.GetTail(), 32);
        c.host.ProcessUpdate();
        EXPECT_EQ(e.processUpdates, 1);
        EXPECT_EQ(Send(h, 107), 0);
        EXPECT_EQ(e.meterUpdates, 1);
    }
    // The owned host deleted its effect.
    EXPECT_EQ(ZuTestEffect::alive, before);
}

TEST(EffectCodes, UnlistedCodesAnswerMinusOne) {
    Connected c;
    // The list takes the gaps between the handled codes, their direct neighbours such as 21, 99
    // and 108, and negative numbers.
    for (int32_t code : {8, 9, 10, 16, 17, 18, 19, 21, 50, 99, 108, 1000, -1, -100})
        EXPECT_EQ(Send(c.host, code), -1) << code;
}

TEST(EffectCodes, ParameterChangePreparesForOutOfTableIndicesAndFlaggedRecords) {
    Connected c;
    ZuTestEffect& e = *c.effect;
    struct Case {
        int32_t index;
        bool prepares;
    };
    // Gain has flag 0x20; Drive does not.
    for (Case k : {Case{-1, true}, Case{ZuTestEffect::Count, true}, Case{ZuTestEffect::Gain, true},
                   Case{ZuTestEffect::Drive, false}, Case{1 << 30, true}}) {
        // One effect serves all the cases, so each is judged by the difference and not by the
        // total.
        int32_t before = e.prepareCount;
        c.host.NotifyParameterChanged(k.index);
        EXPECT_EQ(e.lastChanged, k.index);
        EXPECT_EQ(e.prepareCount - before, k.prepares ? 1 : 0) << k.index;
    }
}

TEST(EffectCodes, PreparePendingRunsOnceBeforeTheNextBlock) {
    ZuTestEffect e;
    e.MarkChanged(ZuTestEffect::Drive); // no 0x20: nothing pending
    EXPECT_FALSE(e.GetDescription().HasFlag(ZuPluginDescription::FlagPreparePending));
    e.MarkChanged(ZuTestEffect::Gain);
    EXPECT_TRUE(e.GetDescription().HasFlag(ZuPluginDescription::FlagPreparePending));
    e.PrepareIfPending();
    // The second call finds the flag down and must do nothing, which keeps the count at 1.
    e.PrepareIfPending();
    EXPECT_EQ(e.prepareCount, 1);
    EXPECT_FALSE(e.GetDescription().HasFlag(ZuPluginDescription::FlagPreparePending));
}

TEST(EffectCodes, AChangeMadeWhileThePrepareRunsAsksForTheNextOne) {
    // A host thread raises the flag at any time; one raised during the prepare (which may have
    // read the record before the change) must not be taken down with the one it answers.
    struct Changing : ZuTestEffect {
        void PrepareProcessing() override {
            ZuTestEffect::PrepareProcessing();
            // The base call above has already raised the count, so this is true in the first run
            // alone; without the condition each prepare would ask for another and the flag would
            // never come to rest.
            if (prepareCount == 1) MarkChanged(ZuTestEffect::Gain);
        }
    } e;
    e.MarkChanged(ZuTestEffect::Gain);
    e.PrepareIfPending();
    EXPECT_EQ(e.prepareCount, 1);
    // Taking the flag down after the prepare instead of before it would lose the change made in
    // between, and this check would fail.
    EXPECT_TRUE(e.GetDescription().HasFlag(ZuPluginDescription::FlagPreparePending));
    e.PrepareIfPending();
    EXPECT_EQ(e.prepareCount, 2);
    EXPECT_FALSE(e.GetDescription().HasFlag(ZuPluginDescription::FlagPreparePending));
}

// Effect-to-host calls, through the call function the effect received with code 0.
struct HostSeen {
    // Static because the handlers are plain functions with no object to write to. The counts
    // therefore outlive a test, and a test that reads them has to call Reset first. Eight elements
    // cover the codes 0 to 7.
    static inline int32_t calls[8];
    static inline intptr_t lastA0;
    static void Reset() {
        for (int32_t& k : calls) k = 0;
        lastA0 = 0;
    }
};

// The handler is not told which code called it, so the code is a template argument and each
// instantiation counts in its own element.
template <int32_t Code>
void Count(ZuPluginHost&, intptr_t a0) {
    ++HostSeen::calls[Code];
    HostSeen::lastA0 = a0;
}

class QueryHost : public ZuAudioEffectPluginHost {
public:
    intptr_t Query(intptr_t a0) override { return a0 + 1; }
};

TEST(EffectCodes, EffectToHostCodesReachTheirHandlers) {
    HostSeen::Reset();
    Connected c;
    ZuTestEffect& e = *c.effect;
    EXPECT_EQ(e.CallHost(0, 5), -1); // the base host has no query
    c.host.SetHandler(2, &Count<2>);
    c.host.SetHandler(3, &Count<3>);
    c.host.SetHandler(4, &Count<4>);
    c.host.SetHandler(5, &Count<5>);
    c.host.SetHandler(6, &Count<6>);
    c.host.SetHandler(7, &Count<7>);
    // Code 1 has no handler and still answers 0, so 0 means that the code is known, not that a
    // handler ran.
    for (int32_t code = 1; code <= 7; ++code) EXPECT_EQ(e.CallHost(code, code == 3 ? 17 : 0), 0) << code;
    EXPECT_EQ(HostSeen::calls[1], 0); // nothing installs handler 1
    for (int32_t code = 2; code <= 7; ++code) EXPECT_EQ(HostSeen::calls[code], 1) << code;
    // Code 3 is called again because the codes after it in the loop have overwritten lastA0 with
    // 0.
    EXPECT_EQ(e.CallHost(3, 23), 0);
    EXPECT_EQ(HostSeen::lastA0, 23);
    for (int32_t code : {8, 9, 100, -1}) EXPECT_EQ(e.CallHost(code), -1) << code;

    QueryHost q;
    q.SetEntry(&ZuTestEffectEntry);
    ASSERT_EQ(q.Connect(), 0);
    auto* e2 = static_cast<ZuTestEffect*>(static_cast<ZuPlugin*>(q.GetEffectObject()));
    EXPECT_EQ(e2->CallHost(0, 41), 42);
    // No owner was set for this host, so the effect has to be deleted by hand.
    q.Send(1);
}

TEST(EffectCodes, EffectToHostCodeOneWithoutHandlerDoesNothing) {
    HostSeen::Reset();
    Connected c;
    EXPECT_EQ(c.effect->CallHost(1), 0);
    for (int32_t k : HostSeen::calls) EXPECT_EQ(k, 0);
}

TEST(EffectCodes, CallsBeforeConnectAnswerMinusOne) {
    ZuTestEffect e;
    // This effect never received code 0 and so has no function to call. Even code 1, which answers
    // 0 once connected, gives -1 here.
    for (int32_t code = 0; code <= 8; ++code) EXPECT_EQ(e.CallHost(code), -1) << code;
}

TEST(EffectCodes, ConnectFailsWhenTheEntryAnswersNoEffect) {
    ZuAudioEffectPluginHost none;
    EXPECT_EQ(none.Connect(), 1); // no entry at all
    none.SetEntry([](void*, int32_t, ZuVariant*) -> intptr_t { return 0; });
    EXPECT_EQ(none.Connect(), 1);
    EXPECT_EQ(none.GetEffectObject(), nullptr);
}

TEST(EffectCodes, EntryCreatesOnNullAndAnswersItselfForSeven) {
    int32_t before = ZuTestEffect::alive;
    ZuVariant block;
    // A null effect makes the entry create one, which code 7 then answers; with an effect passed
    // in, the same code must not create another. No host owns the result, so code 1 below has to
    // delete it.
    auto* effect = reinterpret_cast<void*>(ZuTestEffectEntry(nullptr, 7, &block));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(ZuTestEffect::alive, before + 1);
    EXPECT_EQ(reinterpret_cast<void*>(ZuTestEffectEntry(effect, 7, &block)), effect);
    EXPECT_EQ(ZuTestEffectEntry(effect, 1, &block), 0);
    EXPECT_EQ(ZuTestEffect::alive, before);
}

TEST(EffectCodes, DeleteWaitsForARunningBlock) {
    Connected c;
    ZuTestEffect* e = c.effect;
    // inside tells the test that the block has begun, release lets it go on, and blockDone marks
    // its end for the destroy hook.
    std::atomic<bool> inside{false}, release{false}, blockDone{false};
    std::atomic<bool> doneBeforeDelete{false};
    e->processHook = [&] {
        inside = true;
        while (!release) std::this_thread::yield();
        blockDone = true; // still under the effect lock: the delete may follow at once
    };
    ZuTestEffect::onDestroy = [&] { doneBeforeDelete = blockDone.load(); };
    std::thread audio([&] { e->Process(nullptr, nullptr, nullptr, 0); });
    while (!inside) std::this_thread::yield();
    // The remover starts after inside has been seen, so the block surely holds the lock before the
    // delete asks for it.
    std::atomic<bool> deleted{false};
    std::thread remover([&] {
        c.host.Send(1);
        deleted = true;
    });
    // Gives the remover time to reach the lock. A delete that did not wait would normally be
    // finished by now; a slow thread can only let the check pass, not make it fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(deleted); // waiting for the lock
    release = true;
    audio.join();
    remover.join();
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(doneBeforeDelete);
    // The hook refers to locals of this test, so it has to go before they do, or the next effect
    // destroyed would call into dead variables.
    ZuTestEffect::onDestroy = nullptr;
    c.host.SetOwner(nullptr); // already gone
}

TEST(EffectCodes, DeleteWaitsOnTheRedirectedLock) {
    // Declared before the connected pair so that it outlives the effect that points to it.
    ZuLock processing;
    Connected c;
    c.effect->SetLock(&processing);
    EXPECT_EQ(c.effect->GetLock(), &processing);
    std::atomic<bool> deleted{false};
    // The test itself holds the lock in place of a running block. If the delete took the effect's
    // own lock instead, it would go straight through and the check below would fail.
    processing.Lock(-1);
    std::thread remover([&] {
        c.host.Send(1);
        deleted = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(deleted);
    processing.Unlock();
    remover.join();
    EXPECT_TRUE(deleted);
    c.host.SetOwner(nullptr);
}

} // namespace
