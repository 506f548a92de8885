// The plug-in-side base, driven through its AEffect record as a host would.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ZuTestVst2Effect.h"

using namespace Vst2;

namespace {

// Opcodes in the order Host received them. The vector is shared by the tests in this process, so a
// test that reads it clears it first and then looks at the last entry.
std::vector<VstInt32> g_calls;

// The opcode is logged before it is answered, so requests that get 0 are recorded too. The answers
// 2400, 44100 and 64 are the numbers the tests later expect back as hostVersion, hostRate and
// hostBlock.
VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    g_calls.push_back(opcode);
    switch (opcode) {
    case audioMasterVersion: return 2400;
    case audioMasterGetSampleRate: return 44100;
    case audioMasterGetBlockSize: return 64;
    default: return 0;
    }
}

VstIntPtr HostAnswering0(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float) { return 0; }

// The effect is owned through its record: it is released by effClose, not by a delete here. fx
// must stay declared before e, because members initialise in that order and e is read from fx.
struct Instance {
    ZuTest::Vst2GainEffect* fx = new ZuTest::Vst2GainEffect(&Host);
    AEffect* e = fx->getAeffect();
    ~Instance() { Close(); }
    VstIntPtr Call(VstInt32 op, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0) {
        return e->dispatcher(e, op, index, value, ptr, opt);
    }
    // The buffer is filled with 'x' so that an opcode which writes nothing returns 256 letters
    // instead of an empty string. An expected "" therefore proves that a terminator was written at
    // the first byte.
    std::string Text(VstInt32 op, VstInt32 index = 0) {
        char buffer[256];
        memset(buffer, 'x', sizeof buffer);
        Call(op, index, 0, buffer);
        return std::string(buffer, strnlen(buffer, sizeof buffer));
    }
    void Close() {
        if (e) Call(effClose);  // deletes the object: ASan sees a double free or a leak otherwise
        e = nullptr;
    }
};

extern "C" AEffect* VSTPluginMain(audioMasterCallback host);

}  // namespace

TEST(Vst2AudioEffect, RecordAndTextsFollowTheRulesOfTheInterface) {
    Instance p;
    EXPECT_EQ(p.e->magic, FourCC('V', 's', 't', 'P'));
    // FourCC puts its first character in the top byte: 'V' is 0x56, 's' 0x73, 't' 0x74 and 'P'
    // 0x50.
    EXPECT_EQ(p.e->magic, 0x56737450);
    EXPECT_EQ(p.e->uniqueID, 0x5A755432);
    EXPECT_EQ(p.e->numParams, 4);
    EXPECT_EQ(p.e->flags, effFlagsCanReplacing | effFlagsProgramChunks);
    EXPECT_EQ(p.e->object, p.fx);
    EXPECT_EQ(p.Call(effGetVstVersion), 2400);
    EXPECT_EQ(p.Call(effGetPlugCategory), kPlugCategEffect);
    // Cuts: effect name to 31 characters, parameter names to 24, vendor within 64.
    EXPECT_EQ(p.Text(effGetEffectName), std::string("Zu Test Gain With A Name Longer Than Thirty-Two").substr(0, 31));
    // The cut falls inside a word: 24 characters leave "An Unusually Long Parame".
    EXPECT_EQ(p.Text(effGetParamName, 2), std::string("An Unusually Long Parameter Name").substr(0, 24));
    EXPECT_EQ(p.Text(effGetParamName, 0), "Gain");
    EXPECT_EQ(p.Text(effGetVendorString), "Quillstone");
    EXPECT_EQ(p.Text(effGetParamLabel, 0), "x2");
}

TEST(Vst2AudioEffect, HostInputOutsideTheListsGetsTheNeutralResult) {
    Instance p;
    // A value other than the default 0.5, so that the check after the loop would notice a bad
    // index that landed on parameter 0.
    p.e->setParameter(p.e, 0, 0.75f);
    // With four parameters the valid indices are 0 to 3, so -1 and 4 are the nearest misses on
    // either side.
    for (VstInt32 bad : {-1, 4, 1000, INT32_MIN}) {
        SCOPED_TRACE(bad);
        p.e->setParameter(p.e, bad, 0.1f);
        EXPECT_EQ(p.e->getParameter(p.e, bad), 0.0f);
        EXPECT_EQ(p.Text(effGetParamName, bad), "");
        EXPECT_EQ(p.Text(effGetParamDisplay, bad), "");
        EXPECT_EQ(p.Text(effGetParamLabel, bad), "");
        EXPECT_EQ(p.Call(effCanBeAutomated, bad), 0);
    }
    EXPECT_EQ(p.e->getParameter(p.e, 0), 0.75f);
    VstPinProperties pin{};
    EXPECT_EQ(p.Call(effGetInputProperties, -1, 0, &pin), 0);
    EXPECT_EQ(p.Call(effGetInputProperties, 2, 0, &pin), 0);
    EXPECT_EQ(p.Call(effGetInputProperties, 1, 0, &pin), 1);
    EXPECT_STREQ(pin.label, "In R");
    EXPECT_EQ(p.Call(effGetInputProperties, 0, 0, nullptr), 0);
    // Negative or empty blocks never reach the plug-in.
    float a[4] = {1, 1, 1, 1}, b[4] = {};
    float* in[2] = {a, a};
    float* out[2] = {b, b};
    for (VstInt32 frames : {0, -1, INT32_MIN}) p.e->processReplacing(p.e, in, out, frames);
    EXPECT_EQ(p.fx->blocks, 0);
    p.e->processReplacing(p.e, in, out, 4);
    EXPECT_EQ(p.fx->blocks, 1);
    // The inputs are all 1 and parameter 0 is still 0.75, for which the last of the four frames
    // comes out as 1.5.
    EXPECT_EQ(b[3], 1.5f);
    // A chunk of negative size or without data is refused before the plug-in sees it.
    EXPECT_EQ(p.Call(effSetChunk, 0, -5, a), 0);
    EXPECT_EQ(p.Call(effSetChunk, 0, 20, nullptr), 0);
}

TEST(Vst2AudioEffect, DispatcherDefaultsAndHostServices) {
    Instance p;
    g_calls.clear();
    p.Call(effMainsChanged, 0, 1);
    EXPECT_EQ(p.fx->hostVersion, 2400);
    EXPECT_EQ(p.fx->hostRate, 44100);
    EXPECT_EQ(p.fx->hostBlock, 64);
    p.fx->setParameterAutomated(1, 0.25f);
    EXPECT_EQ(p.e->getParameter(p.e, 1), 0.25f);
    EXPECT_EQ(g_calls.back(), audioMasterAutomate);
    p.fx->wantEvents();
    EXPECT_EQ(g_calls.back(), audioMasterWantMidi);
    // Host answers 0 to the time request, which reaches the plug-in as a null pointer.
    EXPECT_EQ(p.fx->getTimeInfo(kVstPpqPosValid), nullptr);
    struct { VstInt32 op; VstIntPtr answer; } defaults[] = {
        {effGetProgram, 0}, {effGetTailSize, 0}, {effGetVendorVersion, 0}, {effCanDo, 0},
        {effSetProcessPrecision, 1}, {effEditGetRect, 0}, {effShellGetNextPlugin, 0}, {9999, 0},
    };
    for (auto& d : defaults) {
        SCOPED_TRACE(d.op);
        // Declared inside the loop so that each opcode gets a fresh copy; effCanDo reads it as the
        // question, and a write by one opcode cannot alter the next one's input.
        char text[64] = "unknownCanDo";
        EXPECT_EQ(p.Call(d.op, 0, 0, text), d.answer);
    }
    char bypass[] = "bypass";
    EXPECT_EQ(p.Call(effCanDo, 0, 0, bypass), -1);
    // Address 1 is a marker that is never dereferenced. Since both pointers start out non-null,
    // finding null afterwards shows that the dispatcher wrote to them, even though it returned 0.
    VstSpeakerArrangement* in = reinterpret_cast<VstSpeakerArrangement*>(1);
    VstSpeakerArrangement* out = in;
    EXPECT_EQ(p.Call(effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out), 0);
    EXPECT_EQ(in, nullptr);
    EXPECT_EQ(out, nullptr);
}

TEST(Vst2AudioEffect, EntryRefusesAHostThatAnswersNoVersion) {
    EXPECT_EQ(VSTPluginMain(&HostAnswering0), nullptr);
    EXPECT_EQ(VSTPluginMain(nullptr), nullptr);
    AEffect* a = VSTPluginMain(&Host);
    AEffect* b = VSTPluginMain(&Host);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Changing one instance must leave the other at its default, 0.5.
    a->setParameter(a, 0, 0.1f);
    EXPECT_EQ(b->getParameter(b, 0), 0.5f);
    a->dispatcher(a, effClose, 0, 0, nullptr, 0);
    b->dispatcher(b, effClose, 0, 0, nullptr, 0);
}

// For three events this gives 40 bytes, where the 32-bit formula would give 28.
TEST(Vst2Abi, EventsBlockIsSizedFromTheStructure) {
    // 16 bytes of header and one pointer per event on this platform, not the 32-bit 4 × n + 16.
    EXPECT_EQ(VstEventsSize(3), 16u + 8u * 3u);
    EXPECT_EQ(VstEventsSize(0), sizeof(VstEvents));
    EXPECT_EQ(sizeof(VstMidiEvent), sizeof(VstEvent));
}
