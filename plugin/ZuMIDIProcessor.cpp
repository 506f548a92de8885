/*
 * Decodes raw MIDI messages into handler calls and keeps, by channel and note, how many notes
 * sound and how many of those wait for the sustain pedal. ProcessMIDIEvent splits the bytes and
 * dispatches: notes pass through NotePerform, which updates the counters before ProcessNote, while
 * controllers go through ProcessMIDIController, which turns some numbers into volume, pan, pedal
 * or notes-off calls. The handlers forward events to the sub-processors that accept the channel.
 * The guards end a failed operation without passing its exception to the caller.
 */
#include "plugin/ZuMIDIProcessor.h"

#include "core/ZuException.h"

namespace {
// The guard of every MIDI operation, inline so that the normal path costs nothing: a
// ZuException is dropped, anything else reported, and the failure result returned. MIDI is
// never delivered on a thread being cancelled, so the cancellation unwinding only passes.
template <typename R, typename Body>
inline __attribute__((always_inline)) R Guarded(const char* place, R failure, Body&& body) {
    try {
        return body();
    } catch (const ZuException&) {
    } catch (abi::__forced_unwind&) {
        // In glibc, thread cancellation unwinds as this exception and swallowing it aborts the
        // process, so this handler rethrows it and must stand before the catch-all.
        throw;
    } catch (...) {
        ZuReportUnexpected(place);
    }
    return failure;
}

template <typename Body>
inline __attribute__((always_inline)) void GuardedVoid(const char* place, Body&& body) {
    try {
        body();
    } catch (const ZuException&) {
    } catch (abi::__forced_unwind&) {
        throw;
    } catch (...) {
        ZuReportUnexpected(place);
    }
}

constexpr double By127 = 0.007874015748031496;
constexpr double BendFactor = 6.103701895199438e-05;

// Counter slot of a channel and note, -1 outside the table.
inline int32_t Slot(int32_t channel, int32_t note) noexcept {
    if (static_cast<uint32_t>(channel) >= static_cast<uint32_t>(ZuMIDIProcessor::CounterChannels) ||
        static_cast<uint32_t>(note) >= static_cast<uint32_t>(ZuMIDIProcessor::Notes))
        return -1;
    return channel * ZuMIDIProcessor::Notes + note;
}
} // namespace

ZuMIDIProcessor::ZuMIDIProcessor() noexcept : sustained_{}, sounding_{} {}

// The body of ProcessNotePerform, inline on the decoding path.
inline __attribute__((always_inline)) void ZuMIDIProcessor::NotePerform(int32_t o, double t, int32_t channel,
                                                                         int32_t note, double velocity, bool on) {
    // With the pedal down a note-off is only counted, and sounding_ keeps the note. On, off, on,
    // off of one key under the pedal leaves sounding_ and sustained_ both 2, and releasing the
    // pedal then sends two note-offs. Notes outside the table are dropped whole.
    GuardedVoid("ZuMIDIProcessor::ProcessNotePerform", [&] {
        int32_t s = Slot(channel, note);
        if (s < 0) return;
        if (on) {
            ++sounding_[s];
            ProcessNote(o, t, channel, note, velocity, true);
        } else if (sustain_) {
            ++sustained_[s];
        } else {
            --sounding_[s];
            ProcessNote(o, t, channel, note, velocity, false);
        }
    });
}

void ZuMIDIProcessor::ProcessNote(int32_t o, double t, int32_t channel, int32_t note, double velocity, bool on) {
    GuardedVoid("ZuMIDIProcessor::ProcessNote", [&] {
        for (ZuMIDIProcessor* p : subProcessors_)
            if (p->Accepts(channel)) p->ProcessNote(o, t, channel, note, velocity, on);
    });
}

void ZuMIDIProcessor::ProcessAllNotesOff(int32_t o, double t) {
    GuardedVoid("ZuMIDIProcessor::ProcessAllNotesOff", [&] {
        // There is no Accepts test here, because the sweep below covers every counted channel too.
        for (ZuMIDIProcessor* p : subProcessors_) p->ProcessAllNotesOff(o, t);
        for (int32_t channel = 0; channel < CounterChannels; ++channel) {
            for (int32_t note = 0; note < Notes; ++note) {
                int32_t s = channel * Notes + note;
                // Pending pedal releases are dropped, because the loop below ends every sounding
                // note, held ones included; a later pedal release then finds nothing to end twice.
                sustained_[s] = 0;
                while (sounding_[s] > 0) {
                    --sounding_[s];
                    ProcessNote(o, t, channel, note, 0, false);
                }
            }
        }
    });
}

void ZuMIDIProcessor::ProcessMonoMode(int32_t o, double t, int32_t channel) {
    GuardedVoid("ZuMIDIProcessor::ProcessMonoMode", [&] {
        for (ZuMIDIProcessor* p : subProcessors_)
            if (p->Accepts(channel)) p->ProcessMonoMode(o, t, channel);
        ProcessAllNotesOff(o, t);
    });
}

void ZuMIDIProcessor::ProcessAftertouch(int32_t o, double t, int32_t channel, int32_t note, double value) {
    GuardedVoid("ZuMIDIProcessor::ProcessAftertouch", [&] {
        for (ZuMIDIProcessor* p : subProcessors_)
            if (p->Accepts(channel)) p->ProcessAftertouch(o, t, channel, note, value);
    });
}

void ZuMIDIProcessor::ProcessProgramChange(int32_t o, double t, int32_t channel, int32_t program) {
    GuardedVoid("ZuMIDIProcessor::ProcessProgramChange", [&] {
        for (ZuMIDIProcessor* p : subProcessors_)
            if (p->Accepts(channel)) p->ProcessProgramChange(o, t, channel, program);
    });
}

void ZuMIDIProcessor::ProcessVolume(int32_t o, double t, int32_t channel, double value) {
    GuardedVoid("ZuMIDIProcessor::ProcessVolume", [&] {
        // Stored before forwarding, so the last value is kept even if a sub-processor's call
        // throws; pan and pitch bend follow the same order.
        lastVolume_ = value;
        for (ZuMIDIProcessor* p : subProcessors_)
            if (p->Accepts(channel)) p->ProcessVolume(o, t, channel, value);
    });
}

void ZuMIDIProcessor::ProcessPan(int32_t o, double t, int32_t channel, double value) {
    GuardedVoid("ZuMIDIProcessor::ProcessPan", [&] {
        lastPan_ = value;
        for (ZuMIDIProcessor* p : subProcessors_)
            if (p->Accepts(channel)) p->ProcessPan(o, t, channel, value);
    });
}

void ZuMIDIProcessor::ProcessPitchBend(int32_t o, double t, int32_t channel, double value) {
    GuardedVoid("ZuMIDIProcessor::ProcessPitchBend", [&] {
        lastPitchBend_ = value;
        for (ZuMIDIProcessor* p : subProcessors_)
            if (p->Accepts(channel)) p->ProcessPitchBend(o, t, channel, value);
    });
}

bool ZuMIDIProcessor::ProcessMIDIController(int32_t o, double t, int32_t channel, int32_t controller, double value) {
    return Guarded<bool>("ZuMIDIProcessor::ProcessMIDIController", false, [&] {
        // Sub-processors get the raw controller first and their answers are ignored; the result
        // tells only whether this processor knows the number.
        for (ZuMIDIProcessor* p : subProcessors_)
            if (p->Accepts(channel)) p->ProcessMIDIController(o, t, channel, controller, value);
        switch (controller) {
        case 7: ProcessVolume(o, t, channel, value); break;
        case 10: ProcessPan(o, t, channel, 2 * value - 1); break;
        case 64: {
            // The pedal counts as down from data byte 64 (64/127 = 0.504); 63 gives 0.496 and
            // releases it.
            sustain_ = value >= 0.5;
            if (!sustain_ && Slot(channel, 0) >= 0) {
                for (int32_t note = 0; note < Notes; ++note) {
                    int32_t s = channel * Notes + note;
                    // Each pending release lowers both counters and sends one note-off with
                    // velocity 0. Keys still held down are counted in sounding_ only and go on
                    // sounding: with sounding_ 2 and sustained_ 1, one note remains.
                    while (sustained_[s] > 0) {
                        --sustained_[s];
                        --sounding_[s];
                        ProcessNote(o, t, channel, note, 0, false);
                    }
                }
            }
            break;
        }
        case 123: ProcessAllNotesOff(o, t); break;
        case 126: ProcessMonoMode(o, t, channel); break;
        default: return false;
        }
        return true;
    });
}

void ZuMIDIProcessor::ProcessNotePerform(int32_t o, double t, int32_t channel, int32_t note, double velocity,
                                         bool on) {
    NotePerform(o, t, channel, note, velocity, on);
}

bool ZuMIDIProcessor::ProcessMIDIEvent(int32_t o, const uint8_t* bytes) {
    return Guarded<bool>("ZuMIDIProcessor::ProcessMIDIEvent", false, [&] {
        if (o > 0) --o;
        double t = TimeAt(o);
        uint32_t status = bytes[0];
        // The low four bits carry the channel: status 0x93 is a note-on for channel 3, counted
        // from 0.
        int32_t channel = static_cast<int32_t>(status & 0x0F);
        // Every data byte is masked: a malformed byte cannot reach the pseudo-controllers
        // above 127, a negative program or a bend outside -1..1.
        int32_t d1 = bytes[1] & 0x7F;
        // Read only in the cases with a second data byte; program change and channel pressure
        // carry just one, so bytes[2] is not touched for them.
        int32_t d2;
        switch (status & 0xF0) {
        case 0x80:
        case 0x90: {
            d2 = bytes[2] & 0x7F;
            double velocity = d2 > 0 ? (d2 - 1) * By127 : 0;
            // By MIDI convention a note-on with velocity byte 0 is a note-off.
            NotePerform(o, t, channel, d1, velocity, (status & 0xF0) == 0x90 && d2 != 0);
            return true;
        }
        case 0xA0:
            d2 = bytes[2] & 0x7F;
            ProcessAftertouch(o, t, channel, d1, d2 * By127);
            return true;
        case 0xB0:
            d2 = bytes[2] & 0x7F;
            return ProcessMIDIController(o, t, channel, d1, d2 * By127);
        // The event is passed on, yet the answer is false, so a caller cannot take false to mean
        // ignored.
        case 0xC0: ProcessProgramChange(o, t, channel, d1); return false;
        // Channel pressure names no note, so -1 is passed in its place.
        case 0xD0: ProcessAftertouch(o, t, channel, -1, d1 * By127); return true;
        case 0xE0:
            d2 = bytes[2] & 0x7F;
            ProcessPitchBend(o, t, channel, (d2 * 256 + d1) * BendFactor - 1);
            return true;
        default: return false; // system messages and data bytes in the status place
        }
    });
}

void ZuMIDIProcessor::GenerateNote(int32_t o, int32_t channel, int32_t note, double velocity, bool on) {
    GuardedVoid("ZuMIDIProcessor::GenerateNote", [&] {
        // The channel must be 0..15, because it is merged into the low bits of the status byte.
        // Velocity is truncated, so 0.5 becomes 63.
        uint8_t bytes[4] = {static_cast<uint8_t>((on ? 0x90 : 0x80) | channel), static_cast<uint8_t>(note),
                            static_cast<uint8_t>(static_cast<int32_t>(velocity * 127)), 1};
        GenerateMIDIEvent(o, bytes);
    });
}

void ZuMIDIProcessor::GenerateMIDIEvent(int32_t, const uint8_t*) {}

void ZuMIDIProcessor::AddSubProcessor(ZuMIDIProcessor* processor, uint32_t channelMask) {
    if (!processor || processor == this) return;
    // The mask lives in the processor, not in the list entry, so adding it again, here or under
    // another parent, replaces the earlier mask. A second entry in the same list also makes it
    // receive events twice.
    processor->channelMask_ = channelMask;
    subProcessors_.Append(processor);
}

void ZuMIDIProcessor::RemoveSubProcessor(ZuMIDIProcessor* processor) {
    // Runs backwards because RemoveAt shifts later entries down; a processor added twice loses
    // both entries. The processor itself is not deleted.
    for (int32_t k = subProcessors_.Count() - 1; k >= 0; --k)
        if (subProcessors_[k] == processor) subProcessors_.RemoveAt(k);
}

int32_t ZuMIDIProcessor::GetSoundingCount(int32_t channel, int32_t note) const noexcept {
    int32_t s = Slot(channel, note);
    // Includes notes whose key is up but which the pedal still holds.
    return s < 0 ? 0 : sounding_[s];
}

int32_t ZuMIDIProcessor::GetSustainedCount(int32_t channel, int32_t note) const noexcept {
    int32_t s = Slot(channel, note);
    return s < 0 ? 0 : sustained_[s];
}
