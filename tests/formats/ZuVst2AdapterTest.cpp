// The VST 2.4 adapter over a real plug-in object (the test product), driven as a host drives
// it: through the record's dispatcher and process entries, with a host callback that records.

#include "formats/vst2/ZuVst2Adapter.h"

#include "ZuTestProduct.h"
#include "formats/common/ZuFormatInstances.h"
#include "module/ZuModuleEntry.h"
#include "plugin/host/ZuAudioPlugin.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <functional>
#include <vector>

using namespace Vst2;

namespace {

// The host side: what it answers and what it was told.
struct Host {
    struct Call {
        VstInt32 opcode;
        VstInt32 index;
        VstIntPtr value;
        float opt;
        VstInt32 delay;  // the record's initial delay at the call
        bool inProcess;
        std::thread::id thread;
    };
    VstIntPtr version = 2400;
    VstTimeInfo time{};
    bool giveTime = true;
    VstInt32 lastTimeFilter = 0;
    bool inProcess = false;
    std::vector<Call> calls;
    std::vector<std::vector<VstMidiEvent>> eventCalls;
    // Set during audioMasterAutomate: the host sends the value back.
    bool echo = false;
    float echoValue = 0.0f;

    int Count(VstInt32 opcode) const {
        int n = 0;
        for (const Call& c : calls) n += c.opcode == opcode;
        return n;
    }
};
Host* gHost = nullptr;

VstIntPtr HostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    Host& h = *gHost;
    h.calls.push_back({opcode, index, value, opt, effect ? effect->initialDelay : -1, h.inProcess,
                       std::this_thread::get_id()});
    switch (opcode) {
    case audioMasterVersion: return h.version;
    case audioMasterGetTime:
        h.lastTimeFilter = static_cast<VstInt32>(value);
        return h.giveTime ? reinterpret_cast<VstIntPtr>(&h.time) : 0;
    case audioMasterProcessEvents: {
        // Copies what the block names, as a host does during the call.
        auto* block = static_cast<VstEvents*>(ptr);
        std::vector<VstMidiEvent> copy;
        for (VstInt32 i = 0; i < block->numEvents; ++i) {
            VstMidiEvent e;
            memcpy(&e, block->events[i], sizeof e);
            copy.push_back(e);
        }
        h.eventCalls.push_back(copy);
        return 1;
    }
    case audioMasterAutomate:
        if (h.echo) effect->setParameter(effect, index, h.echoValue);
        return 0;
    default: return 0;
    }
}

class Vst2Adapter : public testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_CONFIG_HOME", dir_.Path("config").c_str(), 1);
        gHost = &host_;
    }
    void TearDown() override {
        for (AEffect* e : effects_) e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
        gHost = nullptr;
        EXPECT_EQ(ZuFormatInstanceCount(), 0);
    }

    // A new instance over the test product with 1 or 2 input buses.
    AEffect* Open(int32_t buses = 2) {
        ZuEnsureModule();
        auto* adapter = new ZuAudioPluginVSTAdapter(&HostCallback, ZuTestProduct::Create(buses), ZuTestProduct::kUniqueID);
        AEffect* e = adapter->getAeffect();
        effects_.push_back(e);
        Dispatch(e, effOpen);
        return e;
    }
    static ZuAudioPluginVSTAdapter& Adapter(AEffect* e) { return *static_cast<ZuAudioPluginVSTAdapter*>(e->object); }
    static ZuTestProduct::Plugin& Plugin(AEffect* e) {
        return *static_cast<ZuTestProduct::Plugin*>(Adapter(e).GetPlugin());
    }
    static VstIntPtr Dispatch(AEffect* e, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                              float opt = 0.0f) {
        return e->dispatcher(e, opcode, index, value, ptr, opt);
    }
    static std::string Text(AEffect* e, VstInt32 opcode, VstInt32 index = 0) {
        char buffer[256];
        memset(buffer, 'x', sizeof buffer);
        buffer[sizeof buffer - 1] = 0;
        Dispatch(e, opcode, index, 0, buffer);
        return buffer;
    }
    void Start(AEffect* e, float rate = 48000.0f, VstInt32 block = 256) {
        Dispatch(e, effSetSampleRate, 0, 0, nullptr, rate);
        Dispatch(e, effSetBlockSize, 0, block);
        Dispatch(e, effMainsChanged, 0, 1);
    }

    // One block through processReplacing; inputs[c][k] = (c + 1) * (k + 1) / 1000.
    std::vector<std::vector<float>> Render(AEffect* e, VstInt32 frames) {
        std::vector<std::vector<float>> in(static_cast<size_t>(e->numInputs), std::vector<float>(static_cast<size_t>(frames)));
        std::vector<std::vector<float>> out(static_cast<size_t>(e->numOutputs), std::vector<float>(static_cast<size_t>(frames), 9.0f));
        std::vector<float*> ip, op;
        for (size_t c = 0; c < in.size(); ++c) {
            for (size_t k = 0; k < in[c].size(); ++k) in[c][k] = static_cast<float>((c + 1) * (k + 1)) / 1000.0f;
            ip.push_back(in[c].data());
        }
        for (auto& o : out) op.push_back(o.data());
        host_.inProcess = true;
        e->processReplacing(e, ip.data(), op.data(), frames);
        host_.inProcess = false;
        return out;
    }

    ZuTest::TempDir dir_;
    Host host_;
    std::vector<AEffect*> effects_;
};

// ---------------------------------------------------------------------------------------------
// The record and the host's view

TEST_F(Vst2Adapter, HostVersionDecidesWhatTheHostSees) {
    struct Case {
        VstIntPtr version;
        int32_t inputs, outputs, group;
    } cases[] = {
        {2400, 4, 2, 2},
        {2300, 4, 2, 2},
        {2200, 4, 2, 2},
        {0, 4, 2, 2},  // counts as version 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        host_.version = c.version;
        AEffect* e = Open();
        EXPECT_EQ(e->magic, kEffectMagic);
        EXPECT_EQ(e->numInputs, c.inputs);
        EXPECT_EQ(e->numOutputs, c.outputs);
        EXPECT_EQ(Plugin(e).GetGroupWidth(), c.group);
        EXPECT_EQ(e->uniqueID, ZuTestProduct::kUniqueID);
        EXPECT_EQ(e->flags, effFlagsCanReplacing | effFlagsProgramChunks);  // no editor, no instrument
        EXPECT_EQ(e->numParams, Plugin(e).GetParameterCount());
        EXPECT_EQ(e->numPrograms, 0);
        EXPECT_EQ(e->initialDelay, 128);
        EXPECT_EQ(Plugin(e).GetHostType(), ZuString("VST"));
    }
    EXPECT_EQ(ZuFormatInstanceCount(), 4);
}

TEST_F(Vst2Adapter, OldHostsSeeStereoPairs) {
    // An eight-channel plug-in with a side chain: 16 inputs, 8 outputs.
    host_.version = 2200;
    ZuEnsureModule();
    ZuTestProduct::Plugin* p = ZuTestProduct::Create(2);
    p->SetGroupWidth(8);
    ZuStringList& in = p->InputChannelNames();
    ZuStringList& out = p->OutputChannelNames();
    while (in.Count() < 16) in.Append("In");
    while (out.Count() < 8) out.Append("Out");
    auto* adapter = new ZuAudioPluginVSTAdapter(&HostCallback, p, 1);
    AEffect* e = adapter->getAeffect();
    effects_.push_back(e);
    EXPECT_EQ(e->numInputs, 4);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(p->InputChannelNames().Count(), 4);
    EXPECT_EQ(p->OutputChannelNames().Count(), 2);
    EXPECT_EQ(p->GetGroupWidth(), 2);
}

// A plug-in without inputs: an instrument when it takes MIDI; hosts before 1.0 get 2 inputs.
TEST_F(Vst2Adapter, PluginWithoutInputs) {
    struct Case {
        VstIntPtr version;
        bool midi;
        VstInt32 inputs;
        bool synth;
    } cases[] = {{2400, true, 0, true}, {2400, false, 0, false}, {0, true, 2, true}, {2200, true, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " midi " << c.midi);
        host_.version = c.version;
        ZuEnsureModule();
        ZuTestProduct::Plugin* p = ZuTestProduct::Create(1);
        p->InputChannelNames().RemoveAll();
        p->SetMIDIFlags(c.midi, false);
        auto* adapter = new ZuAudioPluginVSTAdapter(&HostCallback, p, 1);
        AEffect* e = adapter->getAeffect();
        effects_.push_back(e);
        EXPECT_EQ(e->numInputs, c.inputs);
        EXPECT_EQ(e->numOutputs, 2);
        EXPECT_EQ((e->flags & effFlagsIsSynth) != 0, c.synth);
    }
}

TEST_F(Vst2Adapter, NamesAreCutToTheHostsBuffers) {
    AEffect* e = Open();
    ZuTestProduct::Plugin& p = Plugin(e);
    EXPECT_EQ(Text(e, effGetEffectName), "Zu Test Product");
    EXPECT_EQ(Text(e, effGetVendorString), "Quillstone");
    EXPECT_EQ(Text(e, effGetProductString), "Zu Test Product");
    // 30 bytes, then a two-byte character across the 32-byte buffer's last place: it goes whole.
    const std::string head(30, 'a');
    p.SetProductName(ZuString::FromUTF8((head + "\xC3\xA9 and more").c_str()));
    EXPECT_EQ(Text(e, effGetEffectName), head);
    EXPECT_EQ(Text(e, effGetProductString), head + "\xC3\xA9 and more");
    // Parameter names: the ID cut to 24 characters; value and unit texts likewise.
    EXPECT_EQ(Text(e, effGetParamName, 0), "Input gain");
    EXPECT_EQ(Text(e, effGetParamName, 11), "Controller 1 Enabled (MI");
    EXPECT_EQ(Text(e, effGetParamDisplay, 0), "1.0000");
    EXPECT_EQ(Text(e, effGetParamDisplay, 4), "On");
    // Outside the list: empty texts, and nothing reaches the plug-in's lists.
    for (VstInt32 index : {-1, e->numParams, 1 << 30}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(Text(e, effGetParamName, index), "");
        EXPECT_EQ(Text(e, effGetParamDisplay, index), "");
        EXPECT_EQ(Text(e, effGetParamLabel, index), "");
        EXPECT_EQ(e->getParameter(e, index), 0.0f);
        e->setParameter(e, index, 0.5f);
    }
}

TEST_F(Vst2Adapter, CanDoAnswers) {
    AEffect* e = Open();
    struct Case {
        const char* text;
        VstIntPtr withMidi, withoutMidi;
    } cases[] = {
        {"receiveVstEvents", 1, -1}, {"receiveVstEvent", 1, -1}, {"receiveVstMidiEvents", 1, -1},
        {"receiveVstMidiEvent", 1, -1}, {"sendVstEvents", 1, -1}, {"sendVstEvent", 1, -1},
        {"sendVstMidiEvents", 1, -1}, {"sendVstMidiEvent", 1, -1}, {"plugAsChannelInsert", 1, 1},
        {"canMono", 1, 1}, {"plugAsSend", 1, 1}, {"receiveVstTimeInfo", 1, 1}, {"bypass", -1, -1},
        {"receiveVstMidiEventX", 0, 0}, {"ReceiveVstEvents", 0, 0}, {"", 0, 0}, {"offline", 0, 0},
    };
    for (bool midi : {true, false}) {
        Plugin(e).SetMIDIFlags(midi, midi);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            std::string text = c.text;
            EXPECT_EQ(Dispatch(e, effCanDo, 0, 0, text.data()), midi ? c.withMidi : c.withoutMidi);
        }
    }
    // Asking for MIDI on resume follows the same answer.
    host_.calls.clear();
    Dispatch(e, effMainsChanged, 0, 1);
    EXPECT_EQ(host_.Count(audioMasterWantMidi), 0);
    Plugin(e).SetMIDIFlags(true, false);
    Dispatch(e, effMainsChanged, 0, 1);
    EXPECT_EQ(host_.Count(audioMasterWantMidi), 1);
}

TEST_F(Vst2Adapter, PinProperties) {
    AEffect* e = Open();
    const char* const inputs[] = {"In L", "In R", "Sidechain L", "Sidechain R"};
    for (VstInt32 i = 0; i < 4; ++i) {
        VstPinProperties pin{};
        ASSERT_EQ(Dispatch(e, effGetInputProperties, i, 0, &pin), 1);
        EXPECT_STREQ(pin.label, inputs[i]);
        EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo);
        EXPECT_EQ(pin.arrangementType, kSpeakerArrStereo);
    }
    VstPinProperties pin{};
    ASSERT_EQ(Dispatch(e, effGetOutputProperties, 1, 0, &pin), 1);
    EXPECT_STREQ(pin.label, "Out R");
    for (VstInt32 i : {-1, 4, 1 << 30}) EXPECT_EQ(Dispatch(e, effGetInputProperties, i, 0, &pin), 0) << i;
    for (VstInt32 i : {-1, 2}) EXPECT_EQ(Dispatch(e, effGetOutputProperties, i, 0, &pin), 0) << i;
    // Flags and arrangement follow the group size.
    struct Case {
        int32_t group;
        VstInt32 flags, type;
    } cases[] = {{1, kVstPinIsActive, kSpeakerArrMono},
                 {2, kVstPinIsActive | kVstPinIsStereo, kSpeakerArrStereo},
                 {8, kVstPinIsActive | kVstPinUseSpeaker, kSpeakerArr80Music}};
    for (const Case& c : cases) {
        Plugin(e).SetGroupWidth(c.group);
        ASSERT_EQ(Dispatch(e, effGetOutputProperties, 0, 0, &pin), 1);
        EXPECT_EQ(pin.flags, c.flags) << c.group;
        EXPECT_EQ(pin.arrangementType, c.type) << c.group;
    }
}

TEST_F(Vst2Adapter, SpeakerArrangements) {
    AEffect* e = Open();
    ZuTestProduct::Plugin& p = Plugin(e);
    struct Case {
        int32_t in, out;  // channel counts; -2 = no arrangement
        VstIntPtr answer;
        int32_t hostIn, hostOut;
    } cases[] = {
        {5, 2, 0, 0, 0}, {2, 3, 0, 0, 0}, {-1, 2, 0, 0, 0},
        {3, 2, 1, 2, 2},  // capped at the group size
        {1, 1, 1, 1, 1},  {-2, 2, 1, -1, 2}, {2, -2, 1, 2, 1}, {2, 0, 1, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in << " " << c.out);
        p.SetChannelCounts(0, 0);
        VstSpeakerArrangement in{}, out{};
        in.numChannels = c.in;
        out.numChannels = c.out;
        VstIntPtr answer = Dispatch(e, effSetSpeakerArrangement, 0, c.in == -2 ? 0 : reinterpret_cast<VstIntPtr>(&in),
                                    c.out == -2 ? nullptr : &out);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(p.GetHostInputCount(), c.hostIn);
        EXPECT_EQ(p.GetHostOutputCount(), c.hostOut);
    }
    VstSpeakerArrangement some{};
    VstSpeakerArrangement* a = &some;
    VstSpeakerArrangement* b = &some;
    EXPECT_EQ(Dispatch(e, effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&a), &b), 0);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
}

TEST_F(Vst2Adapter, SampleRateIsRoundedAndChecked) {
    AEffect* e = Open();
    struct Case {
        float rate;
        int32_t expected;
    } cases[] = {
        {44100.4f, 44100}, {44100.5f, 44101}, {96000.0f, 96000}, {96.0f, 96000}, {100.4f, 96000},
        {100.6f, 101},     {-48000.0f, 101}, {std::numeric_limits<float>::quiet_NaN(), 101},
        {std::numeric_limits<float>::infinity(), 101}, {3.0e9f, 101}, {2147483520.0f, 2147483520},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        Dispatch(e, effSetSampleRate, 0, 0, nullptr, c.rate);
        EXPECT_EQ(Plugin(e).GetHostSampleRate(), c.expected);
    }
}

// The host's block size is the plug-in's longest block: it only grows (a shorter one re-sizes
// nothing and silences no block) and stays within 2^20.
TEST_F(Vst2Adapter, BlockSizeIsTheLongestBlockTheHostHandsOver) {
    AEffect* e = Open();
    struct Case {
        VstIntPtr size;
        int32_t expected;
    } cases[] = {{256, 256}, {4096, 4096}, {64, 4096}, {-5, 4096}, {VstIntPtr{1} << 30, 1 << 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Dispatch(e, effSetBlockSize, 0, c.size);
        EXPECT_EQ(Plugin(e).GetMaximumBlockLength(), c.expected);
    }
}

// ---------------------------------------------------------------------------------------------
// Audio

TEST_F(Vst2Adapter, RegroupingIntoBusesOfEight) {
    float ch[40];
    float* host[40];
    for (int i = 0; i < 40; ++i) host[i] = &ch[i];
    struct Case {
        int32_t count, group, buses;
    } cases[] = {{4, 2, 2}, {2, 2, 1}, {3, 2, 1}, {1, 1, 1}, {16, 8, 2}, {0, 2, 0}, {40, 2, 16}, {4, 0, 0}, {4, 9, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " / " << c.group);
        float* slots[ZuAudioPluginVSTAdapter::kSlots] = {};
        ASSERT_EQ(ZuAudioPluginVSTAdapter::RegroupChannels(host, c.count, c.group, slots), c.buses);
        for (int32_t b = 0; b < c.buses; ++b)
            for (int32_t s = 0; s < 8; ++s)
                EXPECT_EQ(slots[b * 8 + s], host[b * c.group + std::min(s, c.group - 1)]) << b << " " << s;
        for (int32_t s = c.buses * 8; s < ZuAudioPluginVSTAdapter::kSlots; ++s) EXPECT_EQ(slots[s], nullptr);
    }
    EXPECT_EQ(ZuAudioPluginVSTAdapter::RegroupChannels(nullptr, 4, 2, host), 0);
}

TEST_F(Vst2Adapter, BlocksReachThePluginThroughItsBuses) {
    struct Case {
        int32_t buses;
        bool replacing;
    } cases[] = {{2, true}, {1, true}, {2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.buses << " buses, replacing " << c.replacing);
        AEffect* e = Open(c.buses);
        Start(e);
        const VstInt32 n = 64;
        std::vector<std::vector<float>> in(static_cast<size_t>(e->numInputs), std::vector<float>(n));
        std::vector<float> out0(n, 1.0f), out1(n, 1.0f);
        std::vector<float*> ip;
        for (size_t ch = 0; ch < in.size(); ++ch) {
            for (VstInt32 k = 0; k < n; ++k) in[ch][static_cast<size_t>(k)] = static_cast<float>((ch + 1) * (k + 1)) / 1000.0f;
            ip.push_back(in[ch].data());
        }
        float* op[2] = {out0.data(), out1.data()};
        if (c.replacing) e->processReplacing(e, ip.data(), op, n);
        else e->process(e, ip.data(), op, n);
        for (VstInt32 k = 0; k < n; ++k) {
            const size_t i = static_cast<size_t>(k);
            // The side chain (host inputs 2 and 3) reaches slots 8 and 9 and adds half of itself.
            float side0 = c.buses == 2 ? 0.5f * in[2][i] : 0.0f, side1 = c.buses == 2 ? 0.5f * in[3][i] : 0.0f;
            float base = c.replacing ? 0.0f : 1.0f;
            ASSERT_FLOAT_EQ(out0[i], base + in[0][i] + side0) << k;
            ASSERT_FLOAT_EQ(out1[i], base + in[1][i] + side1) << k;
        }
    }
}

TEST_F(Vst2Adapter, EmptyAndNegativeBlocksAreNotProcessed) {
    AEffect* e = Open();
    Start(e);
    ZuTestProduct::Plugin& p = Plugin(e);
    // A note waits for a processed block to be answered.
    VstMidiEvent note{kVstMidiType, sizeof(VstMidiEvent), 0, 0, 0, 0, {char(0x90), 60, 100, 0}, 0, 0, 0, 0};
    VstEvents events{1, 0, {reinterpret_cast<VstEvent*>(&note), nullptr}};
    Dispatch(e, effProcessEvents, 0, 0, &events);
    float buffer[8] = {};
    float* io[4] = {buffer, buffer, buffer, buffer};
    host_.calls.clear();
    for (VstInt32 frames : {0, -1, -64, std::numeric_limits<VstInt32>::min()}) {
        e->processReplacing(e, io, io, frames);
        e->process(e, io, io, frames);
    }
    Adapter(e).PerformProcessing(io, nullptr, 8, true);
    Adapter(e).PerformProcessing(io, io, -8, true);
    EXPECT_TRUE(host_.calls.empty());
    EXPECT_TRUE(host_.eventCalls.empty());
    EXPECT_EQ(p.received.size(), 1u);
}

// The transport of one block: signature grid, cycle, and playing with the jump rule.
TEST_F(Vst2Adapter, TimeInfoOfEachBlock) {
    AEffect* e = Open();
    Start(e);
    ZuTestProduct::Plugin& p = Plugin(e);
    struct Case {
        int32_t numerator, denominator;
        double barStart, expected;
        double cycleStart, cycleEnd, expectStart, expectEnd;
    } cases[] = {
        {6, 8, 10.26, 10.5, 0, 0, -1, -1},        // eighths: round(20.52) / 2
        {4, 4, 10.26, 10.0, 4, 8, 4, 8},          // quarters
        {4, 4, 10.5, 11.0, 4, 4 + 1e-21, -1, -1}, // half up; a cycle within 1e-20 is none
        {7, 16, 3.1, 3.0, 8, 4, -1, -1},          // sixteenths: round(12.4) / 4
        {3, 2, 2.5, 3.0, 0, 1, 0, 1},             // below quarters the grid stays at quarters
        {4, 0, 2.4, 2.0, 0, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.numerator << "/" << c.denominator << " at " << c.barStart);
        host_.time = VstTimeInfo{};
        host_.time.ppqPos = 12.0;
        host_.time.tempo = 133.0;
        host_.time.timeSigNumerator = c.numerator;
        host_.time.timeSigDenominator = c.denominator;
        host_.time.barStartPos = c.barStart;
        host_.time.cycleStartPos = c.cycleStart;
        host_.time.cycleEndPos = c.cycleEnd;
        Render(e, 16);
        EXPECT_EQ(host_.lastTimeFilter, 16071);
        EXPECT_DOUBLE_EQ(p.barStart, c.expected);
        EXPECT_EQ(p.numerator, c.numerator);
        EXPECT_EQ(p.denominator, c.denominator);
        EXPECT_EQ(p.position, 12.0);
        EXPECT_EQ(p.tempo, 133.0);
        EXPECT_EQ(p.cycleStart, c.expectStart);
        EXPECT_EQ(p.cycleEnd, c.expectEnd);
    }
    // Without time from the host every field keeps its value.
    host_.giveTime = false;
    host_.time.tempo = 90.0;
    Render(e, 16);
    EXPECT_EQ(p.tempo, 133.0);
    // A plug-in that wants no transport is not asked.
    host_.giveTime = true;
    p.SetUsesHostTransport(false);
    host_.calls.clear();
    Render(e, 16);
    EXPECT_EQ(host_.Count(audioMasterGetTime), 0);
    EXPECT_EQ(p.tempo, 133.0);
}

TEST_F(Vst2Adapter, PlayingFollowsTheHostExceptAfterAJump) {
    AEffect* e = Open();
    Start(e);
    ZuTestProduct::Plugin& p = Plugin(e);
    struct Step {
        bool playing;
        double ppq;
        bool expected;
    } steps[] = {
        {true, 0.0, true},    {true, 1.9, true},  {false, 2.0, false},
        {true, 10.0, false},  // a jump from 1.9: the first block keeps the old state
        {true, 10.1, true},
        {true, 12.2, true},   // 2.1 away is a jump again: the state (playing) is kept
        {false, 0.0, false},
        {true, 12.2, true},   // back at the last played position
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.ppq);
        host_.time = VstTimeInfo{};
        host_.time.ppqPos = s.ppq;
        host_.time.timeSigNumerator = 4;
        host_.time.timeSigDenominator = 4;
        host_.time.flags = s.playing ? kVstTransportPlaying : 0;
        Render(e, 8);
        EXPECT_EQ(p.IsHostPlaying(), s.expected);
    }
    EXPECT_EQ(Adapter(e).GetLastPlayingPosition(), 12.2);
}

// ---------------------------------------------------------------------------------------------
// MIDI and automation

TEST_F(Vst2Adapter, MidiInSkipsSysExAndNotesComeBackAfterTheBlock) {
    AEffect* e = Open();
    Start(e, 48000.0f);
    ZuTestProduct::Plugin& p = Plugin(e);
    host_.time = VstTimeInfo{};
    host_.time.ppqPos = 10.0;
    host_.time.tempo = 120.0;
    host_.time.timeSigNumerator = 6;
    host_.time.timeSigDenominator = 8;
    host_.time.barStartPos = 10.26;
    host_.time.cycleStartPos = 1;
    host_.time.cycleEndPos = 5;

    // A block without MIDI output calls no MIDI function of the host.
    Render(e, 128);
    EXPECT_EQ(host_.Count(audioMasterProcessEvents), 0);
    const double cycleStart = p.cycleStart;

    char dump[] = {char(0xF0), 0x7E, 0x7F, 0x06, 0x01, char(0xF7)};
    VstMidiSysexEvent sysex{kVstSysExType, sizeof(VstMidiSysexEvent), 0, 0, 6, 0, dump, 0};
    VstMidiEvent note{kVstMidiType, sizeof(VstMidiEvent), 64, 0, 0, 0, {char(0x92), 60, 100, 0}, 0, 0, 0, 0};
    // A block of two events, sized as hosts size it: 16 bytes and two pointers.
    VstEvents events{2, 0, {reinterpret_cast<VstEvent*>(&sysex), reinterpret_cast<VstEvent*>(&note)}};
    host_.time.ppqPos = 20.0;
    host_.time.cycleStartPos = 2;
    host_.calls.clear();
    EXPECT_EQ(Dispatch(e, effProcessEvents, 0, 0, &events), 1);
    EXPECT_EQ(host_.lastTimeFilter, 0x2E00);
    ASSERT_EQ(p.received.size(), 1u);
    EXPECT_EQ(p.received[0].channel, 2);
    EXPECT_EQ(p.received[0].pitch, 60);
    EXPECT_TRUE(p.received[0].on);
    // The position came with the events; the cycle did not.
    EXPECT_EQ(p.position, 20.0);
    EXPECT_DOUBLE_EQ(p.barStart, 10.5);
    EXPECT_EQ(p.cycleStart, cycleStart);
    EXPECT_NEAR(p.received[0].time, 20.0 + 63 * 120.0 / (48000.0 * 60.0), 1e-12);
    EXPECT_EQ(host_.Count(audioMasterProcessEvents), 0);

    // The plug-in answers with three notes during the next block; they reach the host in one
    // call after it, in order.
    host_.calls.clear();
    Render(e, 128);
    ASSERT_EQ(host_.eventCalls.size(), 1u);
    EXPECT_EQ(host_.calls.back().opcode, audioMasterProcessEvents);  // after the block, nothing later
    const std::vector<VstMidiEvent>& out = host_.eventCalls[0];
    ASSERT_EQ(out.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(out[k].type, kVstMidiType);
        EXPECT_EQ(out[k].byteSize, 32);
        EXPECT_EQ(out[k].deltaFrames, 63 + k);
        EXPECT_EQ(static_cast<unsigned char>(out[k].midiData[0]), 0x92);
        EXPECT_EQ(out[k].midiData[1], 60 + 4 * k);
        EXPECT_EQ(out[k].midiData[2], 127);
        EXPECT_EQ(out[k].midiData[3], 0);
        EXPECT_EQ(out[k].flags | out[k].noteLength | out[k].noteOffset | out[k].detune, 0);
    }
    // The queue is empty afterwards.
    Render(e, 128);
    EXPECT_EQ(host_.eventCalls.size(), 1u);

    // Blocks without events or with none listed change nothing and ask nothing.
    VstEvents none{0, 0, {nullptr, nullptr}};
    host_.calls.clear();
    EXPECT_EQ(Dispatch(e, effProcessEvents, 0, 0, &none), 1);
    none.numEvents = -3;
    EXPECT_EQ(Dispatch(e, effProcessEvents, 0, 0, &none), 1);
    EXPECT_EQ(host_.Count(audioMasterGetTime), 0);
    EXPECT_EQ(p.received.size(), 1u);
}

TEST_F(Vst2Adapter, AutomationReachesTheHostAndItsEchoIsIgnored) {
    AEffect* e = Open();
    ZuTestProduct::Plugin& p = Plugin(e);
    ZuAudioPluginVSTAdapter& a = Adapter(e);
    const int32_t count = p.GetParameterCount();
    e->setParameter(e, 0, 0.25f);
    ASSERT_FLOAT_EQ(e->getParameter(e, 0), 0.25f);

    host_.calls.clear();
    a.SendAutomation(count, 0.5);
    a.SendAutomation(-1, 0.5);
    EXPECT_EQ(host_.Count(audioMasterAutomate), 0);

    host_.echo = true;
    host_.echoValue = 0.875f;
    a.SendAutomation(0, 0.75);
    ASSERT_EQ(host_.Count(audioMasterAutomate), 1);
    EXPECT_EQ(host_.calls.back().index, 0);
    EXPECT_FLOAT_EQ(host_.calls.back().opt, 0.75f);
    // Neither the adapter's own setParameter nor the host's echo set it a second time.
    EXPECT_FLOAT_EQ(e->getParameter(e, 0), 0.25f);
    EXPECT_FALSE(a.IsSendingAutomation());
    host_.echo = false;
    e->setParameter(e, 0, 0.5f);
    EXPECT_FLOAT_EQ(e->getParameter(e, 0), 0.5f);
    // The plug-in's own road to the host.
    p.SendAutomation(0, 0.125);
    EXPECT_EQ(host_.Count(audioMasterAutomate), 2);
}

// The host hears of a new latency after the record holds it, never from the audio road.
TEST_F(Vst2Adapter, LatencyChangesAreAnnouncedOutsideTheAudioRoad) {
    AEffect* e = Open();
    Start(e);
    ZuTestProduct::Plugin& p = Plugin(e);
    EXPECT_EQ(e->initialDelay, 128);
    EXPECT_EQ(host_.Count(audioMasterIOChanged), 0);
    const int32_t frozen = p.FindParameterByID("Frozen (Side-chain)");
    ASSERT_GE(frozen, 0);

    // Changed on a thread that runs blocks (automation in the host's cycle): noticed, told at
    // the next host call from outside the audio road.
    Render(e, 32);
    host_.calls.clear();
    host_.inProcess = true;
    e->setParameter(e, frozen, 1.0f);
    host_.inProcess = false;
    Render(e, 32);
    EXPECT_EQ(host_.Count(audioMasterIOChanged), 0);
    EXPECT_EQ(e->initialDelay, 128);
    VstEvents none{0, 0, {nullptr, nullptr}};
    Dispatch(e, effProcessEvents, 0, 0, &none);
    Dispatch(e, effStopProcess);
    Dispatch(e, effStartProcess);
    EXPECT_EQ(host_.Count(audioMasterIOChanged), 0);
    Dispatch(e, effGetVstVersion);
    ASSERT_EQ(host_.Count(audioMasterIOChanged), 1);
    for (const Host::Call& c : host_.calls)
        if (c.opcode == audioMasterIOChanged) {
            EXPECT_EQ(c.delay, 64 + 160);
            EXPECT_FALSE(c.inProcess);
        }
    // Once only, and not again while nothing changes.
    Dispatch(e, effGetVstVersion);
    Dispatch(e, effMainsChanged, 0, 1);
    Render(e, 32);
    Dispatch(e, effGetVstVersion);
    EXPECT_EQ(host_.Count(audioMasterIOChanged), 1);

    // A change through a re-preparation (a new rate, a resume) is told at the end of that call.
    e->setParameter(e, frozen, 0.0f);
    Dispatch(e, effMainsChanged, 0, 1);
    EXPECT_EQ(host_.Count(audioMasterIOChanged), 2);
    EXPECT_EQ(e->initialDelay, 64);
    EXPECT_EQ(Adapter(e).GetAnnouncedLatency(), 64);
}

// The host thread that sets a parameter, loads a state or switches a slot hears of the latency
// that gives before its call returns, with the record's field already new; a thread that runs
// blocks never calls the host for it.
TEST_F(Vst2Adapter, ALatencyMovedOnAHostThreadIsToldFromThatThreadAtOnce) {
    AEffect* e = Open();
    Start(e);
    ZuTestProduct::Plugin& p = Plugin(e);
    const int32_t frozen = p.FindParameterByID("Frozen (Side-chain)");
    ASSERT_GE(frozen, 0);
    // The audio thread runs blocks and automates between them.
    std::thread([&] {
        Render(e, 32);
        e->setParameter(e, frozen, 1.0f);
        Render(e, 32);
    }).join();
    EXPECT_EQ(host_.Count(audioMasterIOChanged), 0);

    auto onHostThread = [&](const std::function<void()>& call) {
        host_.calls.clear();
        std::thread::id id;
        std::thread([&] {
            id = std::this_thread::get_id();
            Text(e, effGetParamName, frozen);  // what makes it a host thread: it asks for names
            call();
        }).join();
        std::vector<VstInt32> told;
        for (const Host::Call& c : host_.calls)
            if (c.opcode == audioMasterIOChanged) {
                EXPECT_EQ(c.thread, id);
                told.push_back(c.delay);
            }
        return told;
    };
    // The automated change, at the next host call.
    EXPECT_EQ(onHostThread([&] { Dispatch(e, effGetVstVersion); }), std::vector<VstInt32>{64 + 160});
    EXPECT_EQ(onHostThread([&] { e->setParameter(e, frozen, 0.5f); }), std::vector<VstInt32>{64 + 80});
    EXPECT_EQ(e->initialDelay, 64 + 80);
    EXPECT_EQ(onHostThread([&] { e->setParameter(e, frozen, 0.5f); }), std::vector<VstInt32>{});
    std::string chunk;
    onHostThread([&] {
        void* data = nullptr;
        const VstIntPtr size = Dispatch(e, effGetChunk, 0, 0, &data);
        chunk.assign(static_cast<const char*>(data), static_cast<size_t>(size));
    });
    EXPECT_EQ(onHostThread([&] { e->setParameter(e, frozen, 0.0f); }), std::vector<VstInt32>{64});
    EXPECT_EQ(onHostThread([&] { Dispatch(e, effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), chunk.data()); }),
              std::vector<VstInt32>{64 + 80});
    // Slot B holds the settings the plug-in started with.
    EXPECT_EQ(onHostThread([&] {
                  p.SetSelectedSlot(1);
                  p.OnChangePreset();
              }),
              std::vector<VstInt32>{128});
    EXPECT_EQ(onHostThread([&] {
                  p.SetSelectedSlot(0);
                  p.OnChangePreset();
              }),
              std::vector<VstInt32>{64 + 80});
    EXPECT_EQ(Adapter(e).GetAnnouncedLatency(), 64 + 80);
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------------------------
// State chunk

std::string GetChunk(AEffect* e) {
    void* data = nullptr;
    const VstIntPtr size = e->dispatcher(e, effGetChunk, 0, 0, &data, 0.0f);
    if (size <= 0 || !data) return {};
    return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
}

VstIntPtr SetChunk(AEffect* e, const std::string& bytes) {
    std::string copy = bytes;
    return e->dispatcher(e, effSetChunk, 0, static_cast<VstIntPtr>(copy.size()), copy.empty() ? nullptr : copy.data(), 0.0f);
}

// Python's zlib and XML reader on the chunk: its checks on the first line, the document after.
const char kInspect[] = R"(
import sys, zlib, xml.etree.ElementTree as ET
data = sys.stdin.buffer.read()
d = zlib.decompressobj()
text = d.decompress(data)
ok = [d.eof, len(d.unused_data) == 0, (data[0] * 256 + data[1]) % 31 == 0, data[0] & 15 == 8,
      int.from_bytes(data[-4:], 'big') == zlib.adler32(text), text.startswith(b'<?xml'),
      b'utf-8' in text.split(b'\n')[0].lower(), ET.fromstring(text).tag == 'settings']
sys.stdout.write(' '.join('1' if x else '0' for x in ok) + '\n')
sys.stdout.buffer.write(text)
)";

TEST_F(Vst2Adapter, ChunkIsZlibOfTheSettingsDocument) {
    AEffect* e = Open();
    e->setParameter(e, 0, 0.8f);
    const std::string chunk = GetChunk(e);
    ASSERT_GT(chunk.size(), 6u);
    const std::string report = ZuTest::RunPython(kInspect, chunk);
    const size_t eol = report.find('\n');
    ASSERT_NE(eol, std::string::npos) << report;
    EXPECT_EQ(report.substr(0, eol), "1 1 1 1 1 1 1 1") << report;
    const std::string plain = report.substr(eol + 1);
    EXPECT_NE(plain.find("settings"), std::string::npos);

    std::mt19937 random(7);
    std::string noise(1000, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    // Another document than a state: the same keys under another root.
    std::string other = plain;
    for (size_t at; (at = other.find("settings")) != std::string::npos;) other.replace(at, 8, "presetsx");
    struct Case {
        const char* name;
        std::string bytes;
        bool restores;
    } cases[] = {
        {"chunk", chunk, true},
        {"chunk and trailing bytes", chunk + std::string("\x01\x02trailing", 10), true},
        {"plain document", plain, true},
        {"nothing", std::string(), false},
        {"one random byte", noise.substr(0, 1), false},
        {"random bytes", noise, false},
        {"zlib header, then noise", std::string("\x78\xDA", 2) + noise, false},
        {"a cut chunk", chunk.substr(0, chunk.size() / 2), false},
        {"a chunk without its last byte", chunk.substr(0, chunk.size() - 1), false},
        {"another document", other, false},
        {"a document past the bound", "<settings x=\"" + std::string(9 << 20, 'y') + "\"/>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e->setParameter(e, 0, 0.1f);
        const std::string before = GetChunk(e);
        // The host learns whether the bytes loaded; refused ones leave the state whole.
        EXPECT_EQ(SetChunk(e, c.bytes), c.restores ? 1 : 0);
        EXPECT_NEAR(e->getParameter(e, 0), c.restores ? 0.8f : 0.1f, 1e-6);
        if (!c.restores) {
            EXPECT_EQ(GetChunk(e), before);
            // A good chunk after a refused one loads exactly.
            EXPECT_EQ(SetChunk(e, chunk), 1);
            EXPECT_EQ(GetChunk(e), chunk);
            EXPECT_EQ(SetChunk(e, before), 1);
        }
        // The plug-in keeps working.
        Start(e);
        std::vector<std::vector<float>> out = Render(e, 16);
        EXPECT_TRUE(std::isfinite(out[0][15]));
    }
}

TEST_F(Vst2Adapter, ChunkPointerLivesUntilTheNextGetChunk) {
    AEffect* e = Open();
    void* first = nullptr;
    const VstIntPtr size = Dispatch(e, effGetChunk, 0, 0, &first);
    ASSERT_GT(size, 0);
    const std::string copy(static_cast<const char*>(first), static_cast<size_t>(size));
    const float saved = e->getParameter(e, 0);
    // A restore in between, and one straight from the plug-in's own pointer.
    e->setParameter(e, 0, 0.3f);
    EXPECT_EQ(SetChunk(e, copy), 1);
    EXPECT_EQ(memcmp(first, copy.data(), copy.size()), 0);
    e->setParameter(e, 0, 0.3f);
    EXPECT_EQ(Dispatch(e, effSetChunk, 0, size, first), 1);
    EXPECT_FLOAT_EQ(e->getParameter(e, 0), saved);
    EXPECT_EQ(memcmp(first, copy.data(), copy.size()), 0);
    void* second = nullptr;
    EXPECT_EQ(Dispatch(e, effGetChunk, 0, 0, &second), size);
    EXPECT_EQ(memcmp(second, copy.data(), copy.size()), 0);
}

}  // namespace
