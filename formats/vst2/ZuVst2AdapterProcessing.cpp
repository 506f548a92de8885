// The audio road of the VST 2.4 adapter: start of processing, the sample rate, the host's
// transport and the regrouping of its channel pointers into buses of 8 slots.

#include "formats/vst2/ZuVst2Adapter.h"

#include "core/ZuException.h"
#include "formats/vst2/ZuVst2AdapterAudioEntry.h"
#include "plugin/host/ZuAudioPlugin.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Vst2 {

namespace {

constexpr VstInt32 kBlockTimeFilter = 16071;  // 0x3EC7
constexpr double kJumpQuarters = 2.0;

// Bar start snapped to the grid of the signature's beat (quarters for x/4, eighths for x/8).
double SnapBarStart(double barStart, int32_t denominator) {
    const int32_t d = std::max(denominator / 4, 1);
    return std::floor(d * barStart + 0.5) / d;
}

}  // namespace

void ZuAudioPluginVSTAdapter::resume() {
    ZuGuardedVoid("ZuAudioPluginVSTAdapter::resume", [&] {
        char text[] = "receiveVstMidiEvent";
        if (hasFlag(effFlagsIsSynth) || canDo(text) == 1) wantEvents(1);
        plugin_->InitProcessing();
    });
}

void ZuAudioPluginVSTAdapter::setSampleRate(float rate) {
    ZuGuardedVoid("ZuAudioPluginVSTAdapter::setSampleRate", [&] {
        AudioEffectX::setSampleRate(rate);
        // Not finite, or beyond an int: ignored like a rate of 100 or less.
        if (!std::isfinite(rate) || rate >= static_cast<float>(INT_MAX)) return;
        double whole = std::floor(static_cast<double>(rate));
        if (static_cast<double>(rate) - whole >= 0.5) whole += 1.0;
        if (whole <= 100.0) return;
        plugin_->SetSampleRate(static_cast<int32_t>(whole));
        plugin_->InitProcessing();
    });
}

void ZuAudioPluginVSTAdapter::setBlockSize(VstInt32 size) {
    ZuGuardedVoid("ZuAudioPluginVSTAdapter::setBlockSize", [&] {
        AudioEffectX::setBlockSize(size);
        plugin_->SetMaximumBlockLength(size);
    });
}

void ZuAudioPluginVSTAdapter::processReplacing(float** inputs, float** outputs, VstInt32 frames) {
    ZuGuardedVoid("ZuAudioPluginVSTAdapter::processReplacing", [&] { PerformProcessing(inputs, outputs, frames, true); });
}

void ZuAudioPluginVSTAdapter::process(float** inputs, float** outputs, VstInt32 frames) {
    ZuGuardedVoid("ZuAudioPluginVSTAdapter::process", [&] { PerformProcessing(inputs, outputs, frames, false); });
}

int32_t ZuAudioPluginVSTAdapter::RegroupChannels(float* const* host, int32_t count, int32_t groupSize, float** slots) {
    if (!host || groupSize < 1 || groupSize > kBusStride) return 0;
    const int32_t buses = std::min(count / groupSize, kSlots / kBusStride);
    for (int32_t b = 0; b < buses; ++b) {
        float** bus = slots + b * kBusStride;
        for (int32_t c = 0; c < groupSize; ++c) bus[c] = host[b * groupSize + c];
        for (int32_t c = groupSize; c < kBusStride; ++c) bus[c] = bus[groupSize - 1];
    }
    return buses;
}

void ZuAudioPluginVSTAdapter::PerformProcessing(float** inputs, float** outputs, VstInt32 frames, bool replacing) {
    ZuVst2AudioEntry entry;
    ZuVst2AudioEntry::MarkAudioThread();
    ZuGuardedVoid("ZuAudioPluginVSTAdapter::PerformProcessing", [&] {
        if (frames <= 0 || !outputs || !plugin_) return;
        ReadTimeInfo();
        const int32_t group = std::max(plugin_->GetGroupWidth(), 1);
        const int32_t ins = plugin_->InputChannelNames().Count();
        const int32_t outs = plugin_->OutputChannelNames().Count();
        if (group == kBusStride || (ins / group == 1 && outs / group == 1)) {
            plugin_->ProcessAudio(inputs, outputs, frames, replacing);
        } else {
            // Regrouped into the kept arrays: slots an earlier block used past the buses laid
            // out now are cleared, so every slot past them is null.
            float** in = regroupedInputs_;
            float** out = regroupedOutputs_;
            const int32_t inUsed = RegroupChannels(inputs, ins, group, in) * kBusStride;
            const int32_t outUsed = RegroupChannels(outputs, outs, group, out) * kBusStride;
            for (int32_t i = inUsed; i < regroupedInputsUsed_; ++i) in[i] = nullptr;
            for (int32_t i = outUsed; i < regroupedOutputsUsed_; ++i) out[i] = nullptr;
            regroupedInputsUsed_ = std::max(inUsed, 0);
            regroupedOutputsUsed_ = std::max(outUsed, 0);
            const bool hasInputs = inUsed > 0;
            plugin_->ProcessAudio(hasInputs ? in : nullptr, out, frames, replacing);
        }
        FlushMIDIOutput();
        // A latency that automation moved here is told at the next host call from outside
        // the audio road.
    });
}

void ZuAudioPluginVSTAdapter::ReadTimeInfo() {
    if (!plugin_->UsesHostTransport()) return;
    const VstTimeInfo* time = getTimeInfo(kBlockTimeFilter);
    if (!time) return;
    ZuAudioPlugin& p = *plugin_;
    p.position = time->ppqPos;
    p.tempo = time->tempo;
    p.numerator = time->timeSigNumerator;
    p.denominator = time->timeSigDenominator;
    p.barStart = SnapBarStart(time->barStartPos, time->timeSigDenominator);
    if (time->cycleEndPos - 1e-20 > time->cycleStartPos) {
        p.cycleStart = time->cycleStartPos;
        p.cycleEnd = time->cycleEndPos;
    } else {
        p.cycleStart = -1.0;
        p.cycleEnd = -1.0;
    }
    if (time->flags & kVstTransportPlaying) {
        // After a jump the first block keeps the old state; the next one plays.
        if (!(std::fabs(lastPlayingPosition_ - time->ppqPos) > kJumpQuarters)) p.SetHostPlaying(true);
        lastPlayingPosition_ = time->ppqPos;
    } else {
        p.SetHostPlaying(false);
    }
}

}  // namespace Vst2
