/*
 * Feeds raw MIDI bytes to a processor and checks the calls, values and answers that come out.
 * Recorder writes the decoded calls down as text and passes them on to the base class, so the
 * processor behaves as it would without the log. The tests follow scaling, event time, the sustain
 * pedal, all notes off, channel routing, generated events and a handler that throws. At the end a
 * large sweep of byte triples, well formed or not, goes through a range check.
 */
#include "core/ZuException.h"
#include "plugin/ZuMIDIProcessor.h"
#include "ZuStringTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records every call it receives, as text.
class Recorder : public ZuMIDIProcessor {
public:
    void ProcessNote(int32_t o, double t, int32_t channel, int32_t note, double velocity, bool on) override {
        notes.push_back({o, t, channel, note, velocity, on});
        Log("note " + std::to_string(channel) + " " + std::to_string(note) + (on ? " on" : " off"));
        ZuMIDIProcessor::ProcessNote(o, t, channel, note, velocity, on);
    }
    void ProcessAllNotesOff(int32_t o, double t) override {
        Log("all off");
        ZuMIDIProcessor::ProcessAllNotesOff(o, t);
    }
    void ProcessMonoMode(int32_t o, double t, int32_t channel) override {
        Log("mono " + std::to_string(channel));
        ZuMIDIProcessor::ProcessMonoMode(o, t, channel);
    }
    void ProcessAftertouch(int32_t o, double t, int32_t channel, int32_t note, double value) override {
        Log("touch " + std::to_string(channel) + " " + std::to_string(note));
        last = value;
        ZuMIDIProcessor::ProcessAftertouch(o, t, channel, note, value);
    }
    void ProcessProgramChange(int32_t o, double t, int32_t channel, int32_t program) override {
        Log("program " + std::to_string(channel) + " " + std::to_string(program));
        ZuMIDIProcessor::ProcessProgramChange(o, t, channel, program);
    }
    void ProcessVolume(int32_t o, double t, int32_t channel, double value) override {
        Log("volume " + std::to_string(channel));
        ZuMIDIProcessor::ProcessVolume(o, t, channel, value);
    }
    void ProcessPan(int32_t o, double t, int32_t channel, double value) override {
        Log("pan " + std::to_string(channel));
        ZuMIDIProcessor::ProcessPan(o, t, channel, value);
    }
    void ProcessPitchBend(int32_t o, double t, int32_t channel, double value) override {
        Log("bend " + std::to_string(channel));
        ZuMIDIProcessor::ProcessPitchBend(o, t, channel, value);
    }
    bool ProcessMIDIController(int32_t o, double t, int32_t channel, int32_t controller, double value) override {
        Log("cc " + std::to_string(channel) + " " + std::to_string(controller));
        last = value;
        return ZuMIDIProcessor::ProcessMIDIController(o, t, channel, controller, value);
    }
    // Reads four bytes, one more than an incoming message has, and does not call the base class,
    // so a generated event ends here.
    void GenerateMIDIEvent(int32_t o, const uint8_t* bytes) override {
        generated.push_back({o, bytes[0], bytes[1], bytes[2], bytes[3]});
    }

    struct Note {
        int32_t o;
        double t;
        int32_t channel, note;
        double velocity;
        bool on;
    };
    void Log(const std::string& s) { log.push_back(s); }
    // Sends an array of three bytes whatever the kind of message; a data byte that is left out
    // goes as 0.
    bool Event(int32_t o, uint8_t s, uint8_t d1 = 0, uint8_t d2 = 0) {
        const uint8_t bytes[3] = {s, d1, d2};
        return ProcessMIDIEvent(o, bytes);
    }
    // Counts from the recorded notes, so clearing them resets this number while the processor's
    // own counters stay as they are.
    int32_t Offs() const {
        int32_t n = 0;
        for (const Note& k : notes) n += k.on ? 0 : 1;
        return n;
    }

    std::vector<std::string> log;
    std::vector<Note> notes;
    // One row per event: the offset, then the four bytes widened to int so that they compare with
    // plain numbers.
    std::vector<std::vector<int32_t>> generated;
    // Latest controller or aftertouch value. The start value lies outside their range of 0 to 1,
    // so a value that never arrived is noticed.
    double last = -100;
};

using Log = std::vector<std::string>;

TEST(MIDIProcessor, StartsWithTheHostDefaults) {
    Recorder m;
    EXPECT_EQ(m.tempo, 120);
    EXPECT_EQ(m.sampleRate, 44100);
    EXPECT_EQ(m.numerator, 4);
    EXPECT_EQ(m.denominator, 4);
    EXPECT_EQ(m.cycleStart, -1);
    EXPECT_EQ(m.cycleEnd, -1);
    EXPECT_EQ(m.GetLastVolume(), 0.5);
    EXPECT_EQ(m.GetLastPan(), 0);
    EXPECT_EQ(m.GetChannelMask(), 0xFFFFFFFFu);
}

TEST(MIDIProcessor, NoteVelocities) {
    struct Case {
        uint8_t status, velocity;
        bool on;
        double expected;
    };
    // A velocity byte v scales as (v - 1) / 127: 127 gives 126/127, 64 gives 63/127, and 1 gives 0
    // but is still a note on. Byte 0 is a note off and stays at 0 instead of going negative.
    for (Case k : {Case{0x90, 127, true, 126.0 / 127}, Case{0x90, 1, true, 0}, Case{0x90, 0, false, 0},
                   Case{0x90, 64, true, 63 * 0.007874015748031496}, Case{0x80, 100, false, 99 * 0.007874015748031496},
                   Case{0x90, 0x80, false, 0} /* a malformed velocity masks to 0: note off */}) {
        Recorder m;
        m.Event(0, 0x90, 60, 127); // something to switch off
        m.notes.clear();
        EXPECT_TRUE(m.Event(0, k.status, 60, k.velocity));
        ASSERT_EQ(m.notes.size(), 1u) << int(k.velocity);
        EXPECT_EQ(m.notes[0].on, k.on) << int(k.velocity);
        EXPECT_DOUBLE_EQ(m.notes[0].velocity, k.expected) << int(k.velocity);
        EXPECT_EQ(m.notes[0].note, 60);
    }
}

TEST(MIDIProcessor, EventTimeFromOffsetTempoAndPosition) {
    Recorder m;
    m.position = 4.0;
    m.tempo = 120;
    m.sampleRate = 48000;
    // An offset above 0 moves one sample earlier, so 10 becomes 9. At 120 beats a minute and 48000
    // samples a second, 9 samples are 9 * 120 / 2880000 = 0.000375 beats, added to position 4.
    m.Event(10, 0x93, 64, 100);
    ASSERT_EQ(m.notes.size(), 1u);
    EXPECT_EQ(m.notes[0].o, 9);
    EXPECT_DOUBLE_EQ(m.notes[0].t, 4.0 + 9 * 120.0 / (48000 * 60.0));
    EXPECT_EQ(m.notes[0].channel, 3);
    m.Event(0, 0x93, 64, 0);
    EXPECT_EQ(m.notes[1].o, 0); // offset 0 stays
    EXPECT_EQ(m.notes[1].t, 4.0);
}

TEST(MIDIProcessor, PitchBendAndControllerValues) {
    struct Case {
        uint8_t d1, d2;
        double expected;
    };
    // The bytes join as d2 * 256 + d1, and the result is stretched from 0..32767 to -1..1. Bytes
    // 0x00, 0x40 make 16384, which gives 1/32767 and not exactly 0; 0x7F, 0x7F make 32639, about
    // 0.992. Comparing with a plain 0 or 1 would therefore fail.
    for (Case k : {Case{0x00, 0x40, 16384 * 2.0 / 32767 - 1}, Case{0x7F, 0x7F, 32639 * 2.0 / 32767 - 1}, Case{0x00, 0x00, -1},
                   Case{0xFF, 0xFF, 32639 * 2.0 / 32767 - 1} /* masked: never outside -1..1 */}) {
        Recorder m;
        EXPECT_TRUE(m.Event(0, 0xE5, k.d1, k.d2));
        EXPECT_NEAR(m.GetLastPitchBend(), k.expected, 1e-12);
    }
    Recorder m;
    EXPECT_TRUE(m.Event(0, 0xB0, 7, 127));
    EXPECT_DOUBLE_EQ(m.GetLastVolume(), 1.0);
    // Pan uses the range -1 to 1, so controller value 0 is the far end and not the centre.
    EXPECT_TRUE(m.Event(0, 0xB0, 10, 0));
    EXPECT_DOUBLE_EQ(m.GetLastPan(), -1.0);
    EXPECT_TRUE(m.Event(0, 0xA2, 60, 127));
    EXPECT_DOUBLE_EQ(m.last, 1.0);
    // Channel pressure has a single data byte, so the value comes from the first one, and with no
    // note to name the handler gets -1.
    EXPECT_TRUE(m.Event(0, 0xD2, 0x40));
    EXPECT_DOUBLE_EQ(m.last, 64 * 0.007874015748031496);
    EXPECT_EQ(m.log.back(), "touch 2 -1");
}

TEST(MIDIProcessor, MalformedDataBytesAreMasked) {
    Recorder m;
    // Controller 0x80 | 3 would reach the pseudo-controllers above 127.
    EXPECT_FALSE(m.Event(0, 0xB0, 0x83, 0x10));
    EXPECT_FALSE(m.Event(0, 0xC1, 0xFF));
    EXPECT_TRUE(m.Event(0, 0xA0, 0xC5, 0x01));
    // Clearing the top bit turns 0x83 into 3, 0xFF into 127 and 0xC5 into 69.
    EXPECT_EQ(m.log, (Log{"cc 0 3", "program 1 127", "touch 0 69"}));
}

TEST(MIDIProcessor, SustainHoldsNoteOffsUntilThePedalIsReleased) {
    Recorder m;
    m.Event(0, 0xB0, 64, 127);
    EXPECT_TRUE(m.IsSustained());
    m.Event(0, 0x90, 60, 100);
    m.Event(0, 0x80, 60, 0);
    EXPECT_EQ(m.Offs(), 0);
    // A held note counts in both counters: it still sounds, and one note off is waiting for it.
    EXPECT_EQ(m.GetSoundingCount(0, 60), 1);
    EXPECT_EQ(m.GetSustainedCount(0, 60), 1);
    // Offset 5 becomes 4, as for a note, and the note off that was held back goes out with
    // velocity 0 at the pedal's time, not at its own.
    m.Event(5, 0xB0, 64, 0);
    EXPECT_EQ(m.Offs(), 1);
    EXPECT_EQ(m.notes.back().o, 4);
    EXPECT_EQ(m.notes.back().velocity, 0);
    EXPECT_EQ(m.GetSoundingCount(0, 60), 0);
    EXPECT_EQ(m.GetSustainedCount(0, 60), 0);
    m.Event(0, 0xB0, 64, 0); // nothing left
    EXPECT_EQ(m.Offs(), 1);
}

TEST(MIDIProcessor, AllNotesOffReleasesEveryNoteOn) {
    Recorder m;
    // The same note twice without an off between raises its counter to 2, so it needs two offs;
    // with note 10 on channel 15 that makes three.
    m.Event(0, 0x90, 60, 100);
    m.Event(0, 0x90, 60, 90);
    m.Event(0, 0x9F, 10, 90);
    EXPECT_TRUE(m.Event(0, 0xB0, 123, 0));
    EXPECT_EQ(m.Offs(), 3);
    EXPECT_EQ(m.GetSoundingCount(0, 60), 0);
    // The counters are at 0 now, so a second request must not send any more offs.
    EXPECT_TRUE(m.Event(0, 0xB0, 123, 0));
    EXPECT_EQ(m.Offs(), 3);
    // Mono mode passes on, then releases everything too.
    m.Event(0, 0x92, 1, 1);
    m.log.clear();
    EXPECT_TRUE(m.Event(0, 0xB2, 126, 0));
    EXPECT_EQ(m.log, (Log{"cc 2 126", "mono 2", "all off", "note 2 1 off"}));
}

TEST(MIDIProcessor, AnswersByKind) {
    struct Case {
        std::vector<uint8_t> bytes;
        bool answer;
        size_t calls;
    };
    // The last column counts log lines. Controller 64 with value 0 answers true even though no
    // pedal was down, so the answer depends on the kind of message and not on whether something
    // changed.
    const Case cases[] = {
        {{0xC0, 5, 0}, false, 1},  // program change: passed on, false
        {{0xB0, 1, 64}, false, 1}, // controller 1: not ours
        {{0xF8, 0, 0}, false, 0},  // clock
        {{0xF0, 1, 2}, false, 0},
        {{0x40, 60, 100}, false, 0}, // a data byte first
        {{0x00, 0, 0}, false, 0},
        {{0xB0, 64, 0}, true, 1},
        {{0xB0, 7, 30}, true, 2}, // controller, then volume
    };
    for (const Case& k : cases) {
        Recorder m;
        EXPECT_EQ(m.ProcessMIDIEvent(0, k.bytes.data()), k.answer) << int(k.bytes[0]) << " " << int(k.bytes[1]);
        EXPECT_EQ(m.log.size(), k.calls) << int(k.bytes[0]);
    }
}

TEST(MIDIProcessor, SubProcessorsReceiveOnlyTheirChannels) {
    Recorder root, low, two;
    // Bit n of the mask stands for channel n, so 0x0001 is channel 0 and 0x0004 is channel 2.
    root.AddSubProcessor(&low, 0x0001);
    root.AddSubProcessor(&two, 0x0004);
    EXPECT_EQ(root.GetSubProcessorCount(), 2);
    root.Event(0, 0x90, 60, 100);
    root.Event(0, 0x92, 61, 100);
    root.Event(0, 0xB2, 1, 5);
    // Channel 5 is in neither mask, so this message shows up in neither log.
    root.Event(0, 0xC5, 3);
    root.Event(0, 0xE0, 0, 0x40);
    EXPECT_EQ(low.log, (Log{"note 0 60 on", "bend 0"}));
    EXPECT_EQ(two.log, (Log{"note 2 61 on", "cc 2 1"}));
    // All notes off reaches every sub-processor regardless of its mask, then each note off
    // goes by channel.
    low.log.clear();
    two.log.clear();
    // The root still counts notes 60 and 61 from above as sounding, on channels 0 and 2, so one
    // request on channel 5 ends both, each on its own channel.
    root.Event(0, 0xB5, 123, 0);
    EXPECT_EQ(low.log, (Log{"all off", "note 0 60 off"}));
    EXPECT_EQ(two.log, (Log{"all off", "note 2 61 off"}));
    root.RemoveSubProcessor(&low);
    EXPECT_EQ(root.GetSubProcessorCount(), 1);
}

TEST(MIDIProcessor, GenerateNoteBuildsFourBytes) {
    Recorder m;
    // The status is 0x90 for on or 0x80 for off, plus the channel. The velocity is multiplied by
    // 127 and the fraction dropped: 0.5 gives 63.5 and so 63, and 1.0 gives 127.
    m.GenerateNote(12, 3, 64, 0.5, true);
    m.GenerateNote(13, 3, 64, 1.0, false);
    ASSERT_EQ(m.generated.size(), 2u);
    EXPECT_EQ(m.generated[0], (std::vector<int32_t>{12, 0x93, 64, 63, 1}));
    EXPECT_EQ(m.generated[1], (std::vector<int32_t>{13, 0x83, 64, 127, 1}));
}

TEST(MIDIProcessor, AHandlerExceptionStaysInside) {
    struct Throwing : Recorder {
        // An int is thrown on purpose of the check: a guard that caught exception classes alone
        // would let it through.
        void ProcessNote(int32_t, double, int32_t, int32_t, double, bool) override { throw 42; }
    } m;
    // Static because the watcher below captures nothing, and cleared next because it would keep
    // its text if the test ran twice in one process.
    static std::string reported;
    reported.clear();
    ZuSetSystemExceptionWatcher([](const ZuString& text) { reported += ZuTest::Utf8(text); });
    EXPECT_TRUE(m.Event(0, 0x90, 60, 100)); // the note step is guarded on its own
    // The watcher is set for the whole process, so it has to come out again or later tests would
    // report into this string.
    ZuSetSystemExceptionWatcher(nullptr);
    EXPECT_EQ(reported, "SYSTEM EXCEPTION! ZuMIDIProcessor::ProcessNotePerform");
    // The note counts as sounding although its handler threw, so the counting must not depend on
    // the handler finishing.
    EXPECT_EQ(m.GetSoundingCount(0, 60), 1);
}

} // namespace

namespace {

// Every value a decoded message carries stays in its documented range.
class RangeChecker : public ZuMIDIProcessor {
public:
    void ProcessNote(int32_t, double, int32_t channel, int32_t note, double velocity, bool) override {
        Check(channel >= 0 && channel < 16 && note >= 0 && note < 128 && velocity >= 0 && velocity <= 1);
    }
    void ProcessAftertouch(int32_t, double, int32_t channel, int32_t note, double value) override {
        // -1 is allowed as a note because channel pressure has none.
        Check(channel < 16 && note >= -1 && note < 128 && value >= 0 && value <= 1);
    }
    void ProcessProgramChange(int32_t, double, int32_t channel, int32_t program) override {
        Check(channel < 16 && program >= 0 && program < 128);
    }
    void ProcessPitchBend(int32_t, double, int32_t, double value) override { Check(value >= -1 && value <= 1); }
    bool ProcessMIDIController(int32_t o, double t, int32_t channel, int32_t controller, double value) override {
        Check(controller >= 0 && controller < 128 && value >= 0 && value <= 1);
        // The base class has to run so that the pedal, all notes off and mono mode take effect and
        // the note offs they cause are checked as well.
        return ZuMIDIProcessor::ProcessMIDIController(o, t, channel, controller, value);
    }
    // Counts failures instead of checking in place, since more than seven million messages pass
    // through; one check at the end covers them.
    void Check(bool ok) { bad += ok ? 0 : 1; }
    int64_t bad = 0;
};

TEST(MIDIProcessor, EveryThreeByteMessageDecodesInRange) {
    RangeChecker m;
    for (uint32_t status = 0; status < 256; ++status) {
        if ((status & 0xF0) == 0xB0) continue; // controllers below, fewer: an all-notes-off walks every counter
        // Status bytes below 0x80 start no message, so there the second data byte takes just 0 and
        // 255. From 0x80 up all 65536 pairs are tried.
        for (uint32_t d1 = 0; d1 < 256; ++d1)
            for (uint32_t d2 = 0; d2 < 256; d2 += (status & 0x80) ? 1 : 255) {
                const uint8_t bytes[3] = {uint8_t(status), uint8_t(d1), uint8_t(d2)};
                // The second data byte doubles as the offset, so offsets from 0 to 255 are covered
                // too.
                m.ProcessMIDIEvent(static_cast<int32_t>(d2), bytes);
            }
    }
    // Steps of 5 run from 0 to 255 with both ends included, 52 values for each first byte and
    // 13312 messages in all.
    for (uint32_t d1 = 0; d1 < 256; ++d1)
        for (uint32_t d2 = 0; d2 < 256; d2 += 5) {
            const uint8_t bytes[3] = {0xB4, uint8_t(d1), uint8_t(d2)};
            m.ProcessMIDIEvent(0, bytes);
        }
    EXPECT_EQ(m.bad, 0);
}

} // namespace
