// MIDI both ways and the automation the plug-in reports to a VST 2.4 host.

#include "formats/vst2/ZuVst2Adapter.h"

#include "core/ZuException.h"
#include "core/ZuScopedLock.h"
#include "formats/vst2/ZuVst2AdapterAudioEntry.h"
#include "plugin/host/ZuAudioPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Vst2 {

namespace {
constexpr VstInt32 kEventTimeFilter = 0x2E00;
}  // namespace

VstInt32 ZuAudioPluginVSTAdapter::processEvents(VstEvents* events) {
    ZuVst2AudioEntry entry;
    ZuGuardedVoid("ZuAudioPluginVSTAdapter::processEvents", [&] {
        if (!events || events->numEvents < 1 || !plugin_) return;
        ZuAudioPlugin& p = *plugin_;
        if (const VstTimeInfo* time = getTimeInfo(kEventTimeFilter)) {
            p.position = time->ppqPos;
            p.tempo = time->tempo;
            p.numerator = time->timeSigNumerator;
            p.denominator = time->timeSigDenominator;
            const int32_t d = std::max(time->timeSigDenominator / 4, 1);
            p.barStart = std::floor(d * time->barStartPos + 0.5) / d;
        }
        for (VstInt32 i = 0; i < events->numEvents; ++i) {
            const VstEvent* e = events->events[i];
            // SysEx and every other kind are skipped.
            if (!e || e->type != kVstMidiType) continue;
            const auto* m = reinterpret_cast<const VstMidiEvent*>(e);
            p.ProcessMIDIEvent(m->deltaFrames, reinterpret_cast<const uint8_t*>(m->midiData));
        }
    });
    return 1;
}

void ZuAudioPluginVSTAdapter::GenerateMIDIEvent(int32_t offset, const uint8_t* message) {
    ZuGuardedVoid("ZuAudioPluginVSTAdapter::GenerateMIDIEvent", [&] {
        if (!message) return;
        VstMidiEvent e{};
        e.type = kVstMidiType;
        e.byteSize = sizeof(VstMidiEvent);
        e.deltaFrames = offset;
        // The message is three bytes; the fourth VST byte is reserved and stays 0.
        memcpy(e.midiData, message, 3);
        ZuScopedLock hold(midiOutLock_);
        midiOut_.Append(e);
        midiOutQueued_.store(true, std::memory_order_release);
    });
}

void ZuAudioPluginVSTAdapter::FlushMIDIOutput() {
    if (!midiOutQueued_.load(std::memory_order_acquire)) return;
    ZuList<VstMidiEvent> records;
    {
        ZuScopedLock hold(midiOutLock_);
        midiOutQueued_.store(false, std::memory_order_relaxed);
        if (midiOut_.IsEmpty()) return;
        records = std::move(midiOut_);
    }
    const int32_t n = records.Count();
    // 16 bytes of header and one 8-byte pointer per record on x86_64.
    auto* block = static_cast<VstEvents*>(std::calloc(1, VstEventsSize(static_cast<size_t>(n))));
    if (!block) return;
    block->numEvents = n;
    block->reserved = 0;
    for (int32_t i = 0; i < n; ++i) block->events[i] = reinterpret_cast<VstEvent*>(&records[i]);
    if (host_) sendVstEventsToHost(block);
    std::free(block);
}

void ZuAudioPluginVSTAdapter::SendAutomation(int32_t index, double value) {
    ZuGuardedVoid("ZuAudioPluginVSTAdapter::SendAutomation", [&] {
        if (!IsParameter(index)) return;
        // The host's echo of this value arrives as setParameter while the flag is up.
        sendingAutomation_.store(true);
        struct Lower {
            std::atomic<bool>& flag;
            ~Lower() { flag.store(false); }
        } lower{sendingAutomation_};
        setParameterAutomated(index, static_cast<float>(value));
    });
}

}  // namespace Vst2
