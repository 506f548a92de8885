// MIDI mappings of the effect adapter: controller channels and ranges, velocity sources, the
// preset trigger and its pending steps, note controllers by mode, and their stored elements.

#include "plugin/adapter/ZuAudioEffectPluginToAudioPluginAdapter.h"

#include "io/ZuMemoryStream.h"
#include "module/ZuModuleEntry.h"
#include "plugin/automation/ZuParameterTargets.h"
#include "tests/plugin/support/ZuModuleTest.h"
#include "tests/plugin/support/ZuTestEffect.h"
#include "tests/support/ZuStringTestSupport.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

using namespace ZuTest;

namespace {

// Steps run on the adapter's preset worker: the record is read once the worker is through.
class StepAdapter : public ZuAudioEffectPluginToAudioPluginAdapter {
public:
    // The worker calls OnPreviousNextPreset, which uses this class's mutex and vector. It must be
    // stopped here, because those members are destroyed before the base destructor starts.
    ~StepAdapter() override { StopPresetSteps(); }
    // Records the step instead of loading a preset. It runs on the worker thread, so the vector is
    // guarded by the mutex.
    void OnPreviousNextPreset(int32_t step) override {
        std::lock_guard<std::mutex> hold(mutex);
        recorded.push_back(step);
    }
    // Waits first and locks second: with the mutex already held, the worker could not record its
    // step and the wait would run out. The copy is made under the lock.
    std::vector<int32_t> Steps() {
        EXPECT_TRUE(WaitForPresetSteps(20000));
        std::lock_guard<std::mutex> hold(mutex);
        return recorded;
    }
    std::mutex mutex;
    std::vector<int32_t> recorded;
};

// Holds an adapter with both mapping lists switched on and no audio. Tests fill a mapping, send
// raw MIDI bytes and read the parameter back.
class MIDIControllers : public ZuModuleTest {
protected:
    void SetUp() override {
        a_.Initialize("Product", "Maker", &ZuTestEffectEntry, 0, 0);
        ASSERT_TRUE(a_.IsCreated());
        gain_ = a_.FindParameterByID("Input gain");
        ASSERT_GE(gain_, 0);
        a_.SetControllersEnabled(true);
        a_.SetNoteControllersEnabled(true);
    }
    // Passes three bytes for every message. For messages with one data byte, such as channel
    // pressure, the last one is sent as 0.
    void Send(uint8_t status, uint8_t d1, uint8_t d2) {
        const uint8_t bytes[3] = {status, d1, d2};
        a_.ProcessMIDIEvent(0, bytes);
    }
    // Fills a mapping that covers the whole parameter range, so data 0 to 127 gives 0 to 1.
    // Channels count from 1 here, and channel 0 accepts messages from every channel. The reference
    // is to the adapter's own mapping, so later changes take effect directly.
    ZuController& Map(int32_t k, int32_t channel, int32_t number, int32_t parameter) {
        ZuController& c = a_.GetController(k);
        c.enabled.b.current = 1;
        c.channel = channel;
        c.controller = number;
        c.index = parameter;
        c.value.f.current = 0;
        c.maxValue.f.current = 1;
        c.rangeMode = ZuRangeInterval;
        return c;
    }
    // Note mappings all drive the gain, so a test using two of them has to switch the first one
    // off.
    ZuNoteController& MapNote(int32_t k, int32_t mode, int32_t note) {
        ZuNoteController& n = a_.GetNoteController(k);
        n.enabled.b.current = 1;
        n.mode = mode;
        n.note = note;
        n.index = gain_;
        return n;
    }
    // Starts a block without any samples. Preset tests call it after each change, so that every
    // value is seen in a block of its own.
    void Block() { a_.PrepareForProcessingOnce(nullptr, nullptr, 0); }

    StepAdapter a_;
    int32_t gain_ = -1;
};

TEST_F(MIDIControllers, ChannelsSelectTheMappings) {
    const int32_t drive = a_.FindParameterByID("Drive");
    const int32_t frozen = a_.FindParameterBySimilarID("Frozen");
    ASSERT_GE(drive, 0);
    ASSERT_GE(frozen, 0);
    Map(0, 0, 20, gain_);
    Map(1, 3, 20, drive);
    Map(2, 4, 20, frozen);
    // Brought to 0 first, so that a 1 read later can come from the message alone.
    for (int32_t p : {gain_, drive, frozen}) a_.SetParameter(p, 0, false);
    // The low half of the status byte is the channel counted from 0, so 0xB2 is channel 3. It
    // reaches the mapping for any channel and the one for channel 3, but not the one for channel
    // 4.
    Send(0xB2, 20, 127); // channel 3
    EXPECT_NEAR(a_.GetParameter(gain_), 1.0, 1e-9);
    EXPECT_NEAR(a_.GetParameter(drive), 1.0, 1e-9);
    EXPECT_NEAR(a_.GetParameter(frozen), 0.0, 1e-9);
    // Another controller number reaches none of them; a switched-off list none either.
    a_.SetParameter(gain_, 0, false);
    Send(0xB2, 21, 127);
    a_.SetControllersEnabled(false);
    Send(0xB2, 20, 127);
    EXPECT_NEAR(a_.GetParameter(gain_), 0.0, 1e-9);
}

// The position between the ends is data / 127: 127 gives 0.2 + 1 * (0.8 - 0.2) = 0.8. Inverting
// swaps the two ends, so data 0 gives 0.8 and 127 gives 0.2.
TEST_F(MIDIControllers, IntervalEndsAndInvert) {
    ZuController& c = Map(0, 0, 20, gain_);
    c.value.f.current = 0.2;
    c.maxValue.f.current = 0.8;
    struct Case {
        bool invert;
        uint8_t data;
        double expect;
    };
    for (const Case& k : {Case{false, 0, 0.2}, Case{false, 127, 0.8}, Case{true, 0, 0.8}, Case{true, 127, 0.2}}) {
        c.invert.b.current = k.invert;
        Send(0xB0, 20, k.data);
        EXPECT_NEAR(a_.GetParameter(gain_), k.expect, 1e-9) << k.invert << " " << int(k.data);
    }
}

// Two sources for the same note: one follows press and release, the other just the press. After
// the release the gain is back at 0 while the drive keeps the velocity of the press.
TEST_F(MIDIControllers, VelocitySources) {
    const int32_t drive = a_.FindParameterByID("Drive");
    Map(0, 0, ZuControllerVelocity, gain_);
    Map(1, 0, ZuControllerVelocityOn, drive);
    // Leaves the two velocity mappings as the single way from a note to a parameter.
    a_.SetNoteControllersEnabled(false);
    Send(0x90, 60, 101);
    const double v = 100.0 / 127.0; // the processor's velocity of data byte 101
    EXPECT_NEAR(a_.GetParameter(gain_), v, 1e-9);
    EXPECT_NEAR(a_.GetParameter(drive), v, 1e-6);
    // The release carries velocity 64, yet the gain is expected at 0 and not at about 0.5: the
    // release velocity is not used.
    Send(0x80, 60, 64);
    EXPECT_NEAR(a_.GetParameter(gain_), 0.0, 1e-9);
    EXPECT_NEAR(a_.GetParameter(drive), v, 1e-6);
}

// Below one third steps back, above two thirds steps forward. 25 / 127 is about 0.2 and gives -1;
// 13 / 127 is still below and gives nothing; 114 / 127 is about 0.9 and gives +1. The first value,
// near 0.5, lies between the limits and triggers no step.
TEST_F(MIDIControllers, PresetTriggerStepsOncePerCrossing) {
    auto& t = a_.GetPresetTrigger();
    t.enabled = true;
    t.controller = 21;
    Send(0xB0, 21, 64); // about 0.5
    Block();
    Send(0xB0, 21, 25); // 0.2: back
    Block();
    Send(0xB0, 21, 13); // 0.1: stays below a third
    Block();
    Send(0xB0, 21, 114); // 0.9: forward
    Block();
    EXPECT_EQ(a_.Steps(), (std::vector<int32_t>{-1, 1}));
    EXPECT_EQ(a_.GetPendingPresetStep(), 0);
}

TEST_F(MIDIControllers, PendingStepWaitsWhileTheEditorLockIsHeld) {
    std::atomic<bool> held{false}, release{false};
    // Another thread has to own the lock, so that the test thread stays free to start blocks and
    // look at the state. Checks before the join are EXPECTs: leaving the function early would
    // destroy a joinable thread, which ends the program.
    std::thread other([&] {
        a_.GetEditorLock().Lock(-1);
        held = true;
        while (!release) std::this_thread::yield();
        a_.GetEditorLock().Unlock();
    });
    while (!held) std::this_thread::yield();
    a_.RequestPresetStep(1);
    Block();
    // The worker waits for the editor lock; the step stays kept meanwhile.
    EXPECT_FALSE(a_.WaitForPresetSteps(50));
    {
        std::lock_guard<std::mutex> hold(a_.mutex);
        EXPECT_TRUE(a_.recorded.empty());
    }
    EXPECT_EQ(a_.GetPendingPresetStep(), 1);
    release = true;
    other.join();
    // Two blocks have now started for one request, yet a single step is expected: a step that is
    // still pending is not queued a second time.
    Block();
    EXPECT_EQ(a_.Steps(), std::vector<int32_t>{1});
}

TEST_F(MIDIControllers, AutomatedTriggerRecordsStepOnRisingPastTwoThirds) {
    const int32_t next = a_.FindParameterByID("Preset trigger - next");
    const int32_t previous = a_.FindParameterByID("Preset trigger - previous");
    ASSERT_GE(next, 0);
    ASSERT_GE(previous, 0);
    // Of these six values just the second and the last give a step, as they rise past two thirds
    // from 0.5. The repeated 0.7 and the 0.9 are already above, and the fall to 0.5 makes the
    // trigger ready again.
    for (double v : {0.5, 0.7, 0.7, 0.9, 0.5, 0.7}) {
        a_.SetParameter(next, v, false);
        Block();
    }
    a_.SetParameter(previous, 1.0, false);
    Block();
    EXPECT_EQ(a_.Steps(), (std::vector<int32_t>{1, 1, -1}));
}

bool gWindowSystem = false;
bool WindowSystemExists() { return gWindowSystem; }
void NoForce() {}

// Notes channel and number of each event in order of arrival, with controllers and notes kept
// apart.
struct LearnListener : ZuEventTarget {
    void OnController(ZuMIDILearnParams* p) { controllers.emplace_back(p->item.channel, p->item.number); }
    void OnNote(ZuMIDILearnParams* p) { notes.emplace_back(p->item.channel, p->item.number); }
    std::vector<std::pair<int32_t, int32_t>> controllers, notes;
};

// Learn events travel in three stages: the MIDI call leaves them in the adapter,
// DeliverLearnEvents posts them, and the event processor finally calls the listener. Messages that
// arrive without a window system are dropped and do not turn up later.
TEST_F(MIDIControllers, LearnEventsReachTheGuiThreadWhileAWindowSystemExists) {
    using Thread = ZuAudioPlugin::AutomationUpdateRequestThread;
    LearnListener l;
    a_.GetMIDIControllerEvent().Connect(&l, &LearnListener::OnController);
    a_.GetNoteEvent().Connect(&l, &LearnListener::OnNote);
    Thread::SetGuiHooks(&WindowSystemExists, &NoForce);
    gWindowSystem = false;
    Send(0xB2, 7, 64);
    Send(0x91, 60, 100);
    a_.DeliverLearnEvents();
    ZuEventProcessor::Global().Process();
    EXPECT_TRUE(l.controllers.empty());
    EXPECT_TRUE(l.notes.empty());

    gWindowSystem = true;
    Send(0xB2, 7, 64);   // control change 7 on channel 3
    Send(0xD0, 10, 0);   // channel pressure on channel 1
    Send(0xE4, 0, 64);   // pitch bend on channel 5
    Send(0x91, 60, 100); // note on, channel 2
    ZuEventProcessor::Global().Process();
    EXPECT_TRUE(l.controllers.empty()); // left for the GUI thread, neither sent nor posted
    a_.DeliverLearnEvents();
    EXPECT_TRUE(l.controllers.empty()); // posted, not sent
    ZuEventProcessor::Global().Process();
    Thread::SetGuiHooks(nullptr, nullptr);
    using P = std::pair<int32_t, int32_t>;
    // Numbers 0 to 127 are real controllers; pressure, bend and note-on follow above them as 128,
    // 129 and 131. The note-on is reported twice, here as 131 and in the note list as 60. Channels
    // count from 1.
    EXPECT_EQ(l.controllers, (std::vector<P>{{3, 7}, {1, 128}, {5, 129}, {2, 131}}));
    EXPECT_EQ(l.notes, (std::vector<P>{{2, 60}}));
}

TEST_F(MIDIControllers, NoteControllerModes) {
    // Switch: each press toggles, releases change nothing.
    MapNote(0, ZuNoteSwitch, 48);
    a_.SetParameter(gain_, 0, false);
    std::vector<double> seen;
    for (int i = 0; i < 2; ++i) {
        Send(0x90, 48, 100);
        seen.push_back(a_.GetParameter(gain_));
        Send(0x80, 48, 0);
        seen.push_back(a_.GetParameter(gain_));
    }
    Send(0x90, 60, 100); // another octave: not this mode
    seen.push_back(a_.GetParameter(gain_));
    // In order: press, release, second press, second release, and the note an octave higher. The
    // first press sets 1, the second returns to 0, and the releases repeat the value before them.
    EXPECT_EQ(seen, (std::vector<double>{1, 1, 0, 0, 0}));

    // Both mappings drive the same parameter, so the switch must be off before the next mode is
    // tried.
    a_.GetNoteController(0).enabled.b.current = 0;
    MapNote(1, ZuNoteOnOffAllOctaves, 48);
    // 36, 60 and 48 differ by whole octaves of 12 and all match a mapping to 48; 49 below does
    // not.
    for (int note : {36, 60, 48}) {
        Send(0x90, static_cast<uint8_t>(note), 100);
        EXPECT_EQ(a_.GetParameter(gain_), 1.0) << note;
        Send(0x80, static_cast<uint8_t>(note), 0);
        EXPECT_EQ(a_.GetParameter(gain_), 0.0) << note;
    }
    Send(0x90, 49, 100);
    EXPECT_EQ(a_.GetParameter(gain_), 0.0);
}

// PitchValue turns a note plus a bend in semitones into a frequency and places it between 20 and
// 20000 Hz, either by its logarithm or linearly. The result then runs from value to maxValue.
TEST_F(MIDIControllers, PitchValues) {
    ZuNoteController n;
    n.mode = ZuNoteLogarithmic;
    // Note 60 is three semitones above 440 here, 2^(3/12), which gives about 523.25 Hz. That is an
    // octave above the 261.63 Hz of the common tuning with note 69 at 440.
    const double f60 = 440.0 * std::pow(2.0, 0.25);
    // The bends that carry note 60 to the two ends of the range, about -56.5 and +63.1 semitones.
    const double to20 = 12.0 * std::log2(20.0 / f60);
    const double to20k = 12.0 * std::log2(20000.0 / f60);
    EXPECT_NEAR(n.PitchValue(60, to20), 0.0, 1e-12);
    EXPECT_NEAR(n.PitchValue(60, to20k), 1.0, 1e-12);
    // The divisor is log10(20000 / 20) = 3, so the result is about 1.418 / 3 = 0.473. Linearly the
    // same note lies much lower, at about 0.025.
    EXPECT_NEAR(n.PitchValue(60, 0), std::log10(523.2511306011972 / 20.0) / 3.0, 1e-12);
    n.mode = ZuNoteLinear;
    EXPECT_NEAR(n.PitchValue(60, to20k), 1.0, 1e-12);
    EXPECT_NEAR(n.PitchValue(60, 0), (f60 - 20.0) / 19980.0, 1e-12);
    n.value.f.current = 0.5; // value + d (max - value), not clamped
    // Twelve semitones past the upper end is 40000 Hz, so d is about 2.001 and the result about
    // 1.5, beyond maxValue.
    EXPECT_NEAR(n.PitchValue(60, to20k + 12), 0.5 + 0.5 * (40000.0 - 20.0) / 19980.0, 1e-9);

    // Through notes and a later bend while the note is held.
    MapNote(0, ZuNoteLogarithmic, 48);
    Send(0x90, 60, 100);
    EXPECT_NEAR(a_.GetParameter(gain_), std::log10(f60 / 20.0) / 3.0, 1e-9);
    Send(0xE0, 0x7F, 0x7F); // bend near +1 semitone
    EXPECT_NEAR(a_.GetParameter(gain_), a_.GetNoteController(0).PitchValue(60, a_.GetLastPitchBend()), 1e-9);
    // The check before it takes its expected value from the adapter's own bend, so it would also
    // pass if the bend had been ignored. This one requires the value to have risen.
    EXPECT_GT(a_.GetParameter(gain_), std::log10(f60 / 20.0) / 3.0);
}

TEST_F(MIDIControllers, StoredElements) {
    // Keys missing from an element read as their absent values, not the constructed ones.
    ZuXMLItem bare;
    bare.SetName("Controller0");
    ZuController c;
    // The first member of the context gives the direction: false reads from the item, true writes
    // to it.
    c.Store(ZuStoreContext{false, &bare});
    EXPECT_EQ(c.maxValue.f.current, 0.0);
    EXPECT_EQ(c.rangeMode, ZuRangeUpOnly);
    ZuXMLItem old;
    old.SetAttribute("Logarithmic", "0");
    ZuNoteController n;
    // An element without a Mode falls back on the older Logarithmic attribute, where 0 stands for
    // the linear mode.
    n.Store(ZuStoreContext{false, &old});
    EXPECT_EQ(n.mode, ZuNoteLinear);

    // Only enabled mappings are written; a missing child only disables its mapping.
    Map(5, 3, 20, gain_).value.f.current = 0.25;
    MapNote(2, ZuNoteSwitch, 50);
    ZuXMLItem settings;
    settings.SetName("Settings");
    a_.StoreControllers(ZuStoreContext{true, &settings});
    ZuXMLItem* list = settings.FindSubItem("Controllers");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetChildCount(), 1);
    ZuXMLItem* stored = list->FindSubItem("Controller5");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(Utf8(stored->GetAttributeOrEmpty("Channel")), "3");
    EXPECT_EQ(Utf8(stored->GetAttributeOrEmpty("Controller")), "20");
    // The range mode is stored as a number, while a note mapping's mode is stored by name.
    EXPECT_EQ(Utf8(stored->GetAttributeOrEmpty("FullRange")), "4");
    EXPECT_EQ(Utf8(stored->GetAttributeOrEmpty("Value")), "0.25");
    ZuXMLItem* note = settings.FindSubItem("NoteControllers")->FindSubItem("NoteController2");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(Utf8(note->GetAttributeOrEmpty("Mode")), "Switch");
    EXPECT_EQ(Utf8(note->GetAttributeOrEmpty("Note")), "50");

    // A second adapter with nothing mapped, so whatever is found in it after loading came from the
    // settings. Parameter indices can be compared across the two because both were made from the
    // same entry.
    StepAdapter b;
    b.Initialize("Product", "Maker", &ZuTestEffectEntry, 0, 0);
    // The settings have no element for mapping 7. Loading has to switch it off but leave its
    // controller number 33 alone, as checked below.
    b.GetController(7).enabled.b.current = 1;
    b.GetController(7).controller = 33;
    b.StoreControllers(ZuStoreContext{false, &settings});
    EXPECT_EQ(b.GetController(5).enabled.b.current, 1);
    EXPECT_EQ(b.GetController(5).channel, 3);
    EXPECT_EQ(b.GetController(5).index, gain_);
    EXPECT_DOUBLE_EQ(b.GetController(5).value.f.current, 0.25);
    EXPECT_EQ(b.GetController(7).enabled.b.current, 0);
    EXPECT_EQ(b.GetController(7).controller, 33);
    EXPECT_EQ(b.GetNoteController(2).mode, ZuNoteSwitch);
    EXPECT_EQ(b.GetNoteController(2).note, 50);
}

// A settings document as earlier versions wrote it loads to the same mappings, and storing it
// again writes the same elements.
TEST_F(MIDIControllers, EarlierSettingsDocumentLoadsToTheSameMappings) {
    const std::string xml = "<Settings><Controllers>"
                            "<Controller0 Enabled=\"1\" ParameterName=\"Input gain\" Controller=\"7\"/>"
                            "<Controller5 Channel=\"3\" Controller=\"20\" Enabled=\"1\" FullRange=\"4\""
                            " ParameterName=\"Input gain\" Value=\"0.25\" MaxValue=\"0.75\"/>"
                            "<controller9 Enabled=\"0\" Controller=\"64\"/>"
                            "<Controller32 Enabled=\"1\"/>"
                            "</Controllers><NoteControllers>"
                            "<NoteController2 Enabled=\"1\" Mode=\"Switch\" Note=\"50\" ParameterName=\"Input gain\"/>"
                            "</NoteControllers></Settings>";
    ZuMemoryStream stream;
    stream.Write(xml.data(), static_cast<int32_t>(xml.size()));
    // Writing leaves the stream at its end, so it has to go back to the start before the document
    // can be read.
    stream.Seek(0, 0);
    ZuXMLItem settings;
    ASSERT_TRUE(settings.LoadFromStream(stream));

    // All mappings are switched on beforehand, so each 0 found afterwards was set by loading: by
    // the Enabled attribute for 9, by a missing element for the others.
    for (int32_t k = 0; k < 32; ++k) a_.GetController(k).enabled.b.current = 1;
    a_.StoreControllers(ZuStoreContext{false, &settings});
    for (int32_t k = 0; k < 32; ++k) {
        EXPECT_EQ(a_.GetController(k).enabled.b.current, k == 0 || k == 5 ? 1 : 0) << k;
        EXPECT_EQ(a_.GetNoteController(k).enabled.b.current, k == 2 ? 1 : 0) << k;
    }
    EXPECT_EQ(a_.GetController(0).controller, 7);
    EXPECT_EQ(a_.GetController(5).channel, 3);
    EXPECT_EQ(a_.GetController(5).controller, 20);
    EXPECT_EQ(a_.GetController(5).index, gain_);
    EXPECT_DOUBLE_EQ(a_.GetController(5).value.f.current, 0.25);
    EXPECT_DOUBLE_EQ(a_.GetController(5).maxValue.f.current, 0.75);
    EXPECT_EQ(a_.GetController(9).controller, 64); // present though disabled: its settings are read
    EXPECT_EQ(a_.GetNoteController(2).mode, ZuNoteSwitch);
    EXPECT_EQ(a_.GetNoteController(2).note, 50);

    a_.StoreControllers(ZuStoreContext{true, &settings});
    const ZuXMLItem* list = settings.FindSubItem("Controllers");
    std::vector<std::string> names;
    for (const ZuXMLItem* c : list->GetChildren()) names.push_back(Utf8(c->Name()));
    // Controllers 0 and 5 are written anew behind what was left in the list. Number 9 is gone
    // because it is disabled. Controller32 lies past the mappings 0 to 31, so neither loading nor
    // storing touches it, and it ends up first.
    EXPECT_EQ(names, (std::vector<std::string>{"Controller32", "Controller0", "Controller5"}));
    EXPECT_EQ(Utf8(list->FindSubItem("Controller5")->GetAttributeOrEmpty("Value")), "0.25");
}

} // namespace
