/*
 * Sizes and re-initialises the processing frame: the channel mode decides how many channels the
 * effect and the host side see, and those counts decide which buffers, oversamplers and delay
 * queues are readied. A new oversampling factor or larger channel count ends in InitProcessing,
 * which takes the editor lock, then the processing lock, and rebuilds what depends on them. A
 * prepared change can instead go live through ApplyAtBlockEdge, which hands it to the thread
 * running the blocks, or applies it under suspension when no block picks it up. Per-channel state
 * sits in flat slots: group times stride plus channel.
 */
#include "plugin/host/ZuAudioPlugin.h"

#include "core/ZuException.h"
#include "core/ZuScopedLock.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

namespace {

struct ModeRow {
    int32_t effectChannels;
    int32_t groupWidth;
    bool stereoPair;
};

constexpr ModeRow kModes[ZuAudioPlugin::kModeCount] = {
    {2, 2, false}, {1, 2, false}, {1, 2, false}, {1, 2, true},
    {1, 2, true},  {2, 2, true},  {2, 2, true},  {8, 8, false},
};

// Four sets of one text per mode, so an index is set * kModeCount + mode: 11 = 1 * 8 + 3 gives
// "Mid". The state adapter writes names of the first set into documents and matches them on
// loading; a renamed entry there would make documents stored earlier load as mode 0.
const char* const kModeTexts[4 * ZuAudioPlugin::kModeCount] = {
    "Left + Right", "Left", "Right", "Mono", "Stereo", "Mono + Stereo", "Left + Right (neg)", "Surround",
    "Left + Right", "Left", "Right", "Mid", "Side", "Mid + Side", "Left + Right (neg)", "Surround",
    "L+R", "L", "R", "M", "S", "M+S", "L+R-", "7.1",
    "Default setting for stereo (or mono) processing.",
    "Processes the left channel only.",
    "Processes the right channel only.",
    "Processes mono content.",
    "Processes stereo content.",
    "Processes mono & stereo contents separately.",
    "Processes both channels, but inverts the right one.",
    "Surround processing of up to 8 channels.",
};

int32_t ClampMode(int32_t mode) noexcept { return mode < 0 || mode >= ZuAudioPlugin::kModeCount ? 0 : mode; }

// At most 16 groups of at most 8 channels fit the 128 slots.
int32_t ClampGroups(int32_t groups) noexcept { return std::clamp(groups, 0, ZuAudioPlugin::kSlots / 8); }

} // namespace

int32_t ZuAudioPlugin::GetModeEffectChannels(int32_t mode) noexcept { return kModes[ClampMode(mode)].effectChannels; }
int32_t ZuAudioPlugin::GetModeGroupWidth(int32_t mode) noexcept { return kModes[ClampMode(mode)].groupWidth; }
bool ZuAudioPlugin::ModeNeedsStereoPair(int32_t mode) noexcept { return kModes[ClampMode(mode)].stereoPair; }

ZuString ZuAudioPlugin::GetChannelModeText(int32_t index) {
    if (index < 0 || index >= 4 * kModeCount) return ZuString();
    return ZuString(kModeTexts[index]);
}

// ---------------------------------------------------------------------------------------------
// Rates and channel counts

void ZuAudioPlugin::SetSampleRate(int32_t rate) {
    hostSampleRate_ = rate;
    sampleRate = rate * oversampling_;
}

void ZuAudioPlugin::SetMaximumBlockLength(int32_t frames) {
    ZuGuardedVoid("ZuAudioPlugin::SetMaximumBlockLength", [&] {
        frames = std::clamp(frames, 0, kLongestBlock);
        // Storage only grows: a shorter length changes nothing, so it silences no block.
        if (frames <= maxBlockLength_) return;
        SuspendedScope quiet(*this);
        ZuScopedLock processing(processingLock_);
        maxBlockLength_ = frames;
        ReserveFrameBuffers();
        ReserveBlockLength(GetMaximumProcessingBlockLength());
    });
}

void ZuAudioPlugin::ReserveFrameBuffers() {
    const int32_t n = maxBlockLength_;
    if (n <= 0) return;
    // Held to the stride so that a group's last channel cannot spill into the next group's first
    // slot.
    const int32_t per = std::clamp(std::max(GetHostOutputChannels(), GetHostInputChannels()), 0, kGroupStride);
    const int32_t groups = std::max(ClampGroups(GetInputGroupCount()), ClampGroups(GetOutputGroupCount()));
    for (int32_t g = 0; g < groups; ++g)
        for (int32_t c = 0; c < per; ++c) Grow(scratch_[g * kGroupStride + c], n);
    Grow(discard_, n);
    if (oversampling_ >= 2) Grow(silence_, n);
}

void ZuAudioPlugin::SetChannelCounts(int32_t inputs, int32_t outputs) {
    hostInputs_ = inputs;
    hostOutputs_ = outputs;
    const int32_t larger = std::max(inputs, outputs);
    // Going from 1 in, 2 out to 2 in, 2 out keeps the larger count at 2 and skips the
    // re-initialisation.
    if (larger != hostChannels_) {
        hostChannels_ = larger;
        InitProcessing();
    }
}

void ZuAudioPlugin::SetUpsampling(int32_t factor) {
    if (factor < 1 || !upsampling_) factor = 1;
    if (factor == oversampling_) return;
    // Settled before the lock: the re-initialisation below never keeps a block waiting.
    SuspendedScope quiet(*this);
    // Editor lock first, then processing lock, the order InitProcessing uses too; another order
    // could deadlock. InitProcessing takes both again below, so they have to be re-entrant.
    ZuScopedLock editor(editorLock_);
    ZuScopedLock processing(processingLock_);
    oversampling_ = factor;
    InitProcessing();
}

int32_t ZuAudioPlugin::GetEffectInputChannels() {
    if (inputNames_.Count() == 0) return 0;
    return std::min(HostChannelsOrWidth(), GetModeEffectChannels(GetChannelMode()));
}

int32_t ZuAudioPlugin::GetEffectOutputChannels() {
    const int32_t mode = GetChannelMode();
    const int32_t ch = HostChannelsOrWidth();
    if (!ModeNeedsStereoPair(mode)) return std::min(ch, GetModeEffectChannels(mode));
    // With inputs and a full pair, "Mono" gives 1 channel and "Mono + Stereo" 2. Without inputs,
    // or with a single host channel, there is no pair to split and the host's own count is used.
    if (inputNames_.Count() > 0 && std::min(ch, GetModeGroupWidth(mode)) == 2) return GetModeEffectChannels(mode);
    return ch;
}

int32_t ZuAudioPlugin::GetHostInputChannels() {
    if (inputNames_.Count() == 0) return 0;
    return std::min(HostChannelsOrWidth(), GetModeGroupWidth(GetChannelMode()));
}

int32_t ZuAudioPlugin::GetHostOutputChannels() {
    return std::min(HostChannelsOrWidth(), GetModeGroupWidth(GetChannelMode()));
}

// Whole groups only: 5 names at width 2 make 2 groups, and a width of 0 makes none instead of
// dividing by zero.
int32_t ZuAudioPlugin::GetInputGroupCount() { return groupWidth_ > 0 ? inputNames_.Count() / groupWidth_ : 0; }
int32_t ZuAudioPlugin::GetOutputGroupCount() { return groupWidth_ > 0 ? outputNames_.Count() / groupWidth_ : 0; }

// ---------------------------------------------------------------------------------------------
// Initialisation

void ZuAudioPlugin::SuspendAndSettle() noexcept {
    // Sequentially consistent like the load below, so the increment cannot be ordered after it;
    // otherwise this thread could miss an entering block that has not seen the suspension either.
    suspend_.fetch_add(1, std::memory_order_seq_cst);
    // A block that saw no suspension takes the lock at once unless another thread holds it; a
    // holder that is this thread would never let it, hence the bound.
    if (blockEntering_.load(std::memory_order_seq_cst) == 0) return;
    const int64_t end = ZuPlatform::MonotonicMilliseconds() + 5;
    while (blockEntering_.load(std::memory_order_acquire) != 0 && ZuPlatform::MonotonicMilliseconds() < end)
        ZuPlatform::YieldThread();
}

void ZuAudioPlugin::ApplyAtBlockEdge(StagedChange* change) {
    if (!change) return;
    // Owned from here on, whichever thread applies it. Declared before the staging lock, so the
    // change is destroyed on this thread after that lock is released.
    std::unique_ptr<StagedChange> owned(change);
    ZuScopedLock one(stagingLock_);
    // A new change may be allocated at the address of an earlier, freed one; a left-over pointer
    // would then end the wait below before any block had applied it.
    applied_.store(nullptr, std::memory_order_relaxed);
    const int64_t now = ZuPlatform::MonotonicMilliseconds();
    // The blocks stamp the coarse clock: compared on the same one.
    const int64_t last = lastBlockMs_.load(std::memory_order_relaxed);
    // Blocks count as running if the last one was stamped at most 50 ms ago: 40 ms stages the
    // change, 60 ms applies it here. If this thread ran that block itself, waiting would mean
    // waiting for itself.
    bool byBlock = last >= 0 && ZuPlatform::CoarseMonotonicMilliseconds() - last <= 50 &&
                   lastBlockThread_.load(std::memory_order_relaxed) != std::this_thread::get_id();
    if (byBlock) {
        staged_.store(change, std::memory_order_release);
        const int64_t end = now + 250;
        // The acquire load makes the block's writes visible here before the change is destroyed.
        while (applied_.load(std::memory_order_acquire) != change) {
            if (ZuPlatform::MonotonicMilliseconds() >= end) {
                // No block came (the host stopped): taken back unless a block has it now.
                StagedChange* expected = change;
                // Success means no block took the change, so this thread may apply it. On failure
                // a block holds it, and the loop goes on past the deadline, since returning would
                // destroy the change while in use.
                if (staged_.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel)) {
                    byBlock = false;
                    break;
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
    if (!byBlock) {
        SuspendedScope quiet(*this);
        ZuScopedLock processing(processingLock_);
        change->Apply();
    }
    applied_.store(nullptr, std::memory_order_relaxed);
}

void ZuAudioPlugin::InitProcessing() {
    ZuGuardedVoid("ZuAudioPlugin::InitProcessing", [&] {
        ZuScopedLock editor(editorLock_);
        ZuScopedLock processing(processingLock_);
        InitProcessingLocked();
    });
}

void ZuAudioPlugin::InitProcessingLocked() {
    sampleRate = hostSampleRate_ * oversampling_;
    const int32_t ch = std::clamp(std::max(GetHostOutputChannels(), GetHostInputChannels()), 0, kGroupStride);
    const int32_t inGroups = ClampGroups(GetInputGroupCount());
    const int32_t outGroups = ClampGroups(GetOutputGroupCount());
    const int32_t groups = std::max(inGroups, outGroups);
    for (int32_t g = 0; g < groups; ++g)
        for (int32_t c = 0; c < ch && upsampling_; ++c) {
            GetOversampler(g * kGroupStride + c, true);
            // Called for each slot in use, because Update skips the set-up when its values are
            // unchanged.
            upsampling_->Setup(g * kGroupStride + c);
        }
    ReserveFrameBuffers();
    PrepareProcessing();
    ResetPassThroughDelay();
    // Read after the oversamplers are updated, since GetHostLatency adds the delay of the one in
    // slot 0.
    bypassLatency_ = GetHostLatency();
    if (bypassLatency_ > 0) {
        const int32_t minGroups = std::min(inGroups, outGroups);
        for (int32_t g = 0; g < minGroups; ++g) {
            for (int32_t c = 0; c < ch; ++c) {
                ZuArrayQueue<float>& q = bypassQueues_[g * kGroupStride + c];
                // Brings each queue to exactly the latency: at 64, a queue holding 40 gets 24
                // zeros, and one holding 100 loses 36.
                if (q.Queued() < bypassLatency_) {
                    q.PushRepeated(0.0f, bypassLatency_ - q.Queued());
                } else if (q.Queued() > bypassLatency_) {
                    // The oldest samples go; the newer ones stay queued.
                    const int32_t surplus = q.Queued() - bypassLatency_;
                    q.Pop(Grow(discard_, surplus), surplus);
                }
            }
        }
    }
    gainCompensationActive_ = gainCompensationWanted_;
    if (gainCompensationActive_) {
        gainCompensation_.delay = GetHostLatency();
        gainCompensation_.Setup(hostSampleRate_, std::min(std::max(ch, 1), ZuGainCompensation::kMaxChannels));
    }
}

// Converts latency from the oversampled rate to host samples, rounding down: at factor 4, an
// effect latency of 102 gives 25, and a high-quality oversampler delay of 64 adds 16, making 41.
// Slot 0 stands for all slots.
int32_t ZuAudioPlugin::GetHostLatency() {
    const int32_t f = oversampling_;
    const int32_t latency = GetLatency() / std::max(f, 1);
    if (f <= 1) return latency;
    const ZuOversampler* os = GetOversampler(0, false);
    if (os && os->factor > 1 && os->highQuality) return latency + os->LatencyHighRate() / os->factor;
    return latency;
}

ZuOversampler* ZuAudioPlugin::GetOversampler(int32_t slot, bool update) {
    if (slot < 0 || slot >= kSlots) ZuRaiseFixed(ZuException::InvalidArgument, "Index out of range.");
    if (!upsampling_) return nullptr;
    // Reads without the lock and without passing on current settings, though the stage still
    // creates a missing oversampler.
    if (!update) return upsampling_->Slot(slot);
    ZuScopedLock processing(processingLock_);
    return upsampling_->Update(slot, oversampling_, highQuality_, hostSampleRate_);
}

void ZuAudioPlugin::ResetPassThroughDelay() {
    ZuScopedLock processing(processingLock_);
    passThroughLatency_ = 0;
    // With more than one effect channel the pass-through latency stays 0 and the queue is left as
    // it is.
    if (GetModeEffectChannels(GetChannelMode()) > 1) return;
    passThroughLatency_ = std::max(GetLatency(), 0);
    passThroughQueue_.Clear();
    passThroughQueue_.PushRepeated(0.0f, passThroughLatency_);
}
