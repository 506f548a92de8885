/*
 * Takes one block of audio from the host through the plug-in's processing, or through silence or a
 * delayed bypass copy. ProcessAudio admits the block, takes the processing lock, puts a waiting
 * state live and then calls ProcessAudioLocked. That method fills gaps in the pointer tables and
 * picks the bypass, oversampled, replacing or accumulating road. The last three go through
 * ProcessSubBlocks, which transforms channel pairs, cuts the block into pieces for Process and
 * undoes the transforms. The tables, scratch buffers and delay queues are members reused from
 * block to block, so this work relies on the lock being held.
 */
#include "plugin/host/ZuAudioPlugin.h"

#include "core/ZuException.h"
#include "core/ZuScopedLock.h"
#include "dsp/ZuBlockHelpers.h"
#include "platform/ZuPlatformSync.h"
#include "vecprim/VecArray.h"
#include "vecprim/VecProcessor.h"

#include <xmmintrin.h>

#include <algorithm>
#include <utility>

namespace {

// Pointer tables are flat: channel c of group g sits at g * S + c, whether or not the group uses
// its full stride.
constexpr int32_t S = ZuAudioPlugin::kGroupStride;

// Together the two clamps keep g * S + c below kSlots, whatever counts the virtual getters return;
// a negative count becomes an empty loop.
int32_t ClampGroups(int32_t groups) noexcept { return std::clamp(groups, 0, ZuAudioPlugin::kSlots / S); }
int32_t ClampPer(int32_t per) noexcept { return std::clamp(per, 0, S); }

// Flush to zero for the block, and denormal operands read as zero: a denormal input (a host's
// fade tail, a side chain's silence) then costs no more than a normal one on any road, the
// main signal's as much as the detector's. The caller's mode comes back on return (the host's
// own code keeps the mode it chose). One read of the control register, and a write only where
// the host's mode differs: a short block pays a register write each way at most.
class FlushToZeroScope {
public:
    // The underflow mask belongs to the set because the processor flushes results to zero only
    // while the underflow exception is masked.
    static constexpr uint32_t kBits = VecMxcsrFlushToZero | VecMxcsrDaz | VecMxcsrUnderflowMask;
    // Without SSE the register is left alone and changed_ stays false, so the destructor does
    // nothing; Ok() then tells the caller to keep denormals away by other means.
    FlushToZeroScope() {
        ok_ = HasSse();
        if (!ok_) return;
        saved_ = _mm_getcsr();
        changed_ = (saved_ & kBits) != kBits;
        if (changed_) _mm_setcsr(saved_ | kBits);
    }
    ~FlushToZeroScope() {
        // The block's own status bits stay; the mode bits are the caller's again.
        if (changed_) _mm_setcsr((_mm_getcsr() & ~kBits) | (saved_ & kBits));
    }
    // A copy would restore the caller's mode a second time, possibly in the middle of a block.
    FlushToZeroScope(const FlushToZeroScope&) = delete;
    FlushToZeroScope& operator=(const FlushToZeroScope&) = delete;
    bool Ok() const noexcept { return ok_; }

private:
    static bool HasSse() noexcept {
        // The processor is asked once, on first use, and the answer is kept; a failed query counts
        // as no SSE.
        static const bool sse = [] {
            uint64_t features = 0;
            return VecQueryFeatureBits(&features, nullptr) == VecStsOk && (features & VecFeatureSse) != 0;
        }();
        return sse;
    }
    uint32_t saved_ = 0;
    bool ok_ = false;
    bool changed_ = false;
};

// A null input stands for silence. The equality test comes first, so a channel processed in place
// costs nothing.
void Copy(const float* in, float* out, int32_t n) {
    if (in == out) return;
    if (in) VecCopy32(in, out, n);
    else VecZero32(out, n);
}

} // namespace

// Makes room for at least count samples and does not shrink. Growth may move the memory, so
// pointers from an earlier call must be fetched again. Old samples are not cleared: a caller that
// needs silence has to zero the buffer itself.
float* ZuAudioPlugin::Grow(ZuList<float>& buffer, int32_t count) {
    if (buffer.Count() < count) {
        const int64_t target = ZuList<float>::Cap(count);
        buffer.AppendRepeated(target - buffer.Count(), 0.0f);
    }
    return buffer.Data();
}

// Returns true once the block got as far as calling the hook; an empty block, a missing output
// table or a suspension gives false. The hook runs under the lock, after a staged state went live
// and before any sample is processed.
bool ZuAudioPlugin::ProcessAudio(float** inputs, float** outputs, int32_t count, bool replacing, BlockHook hook,
                                 void* hookContext) {
    bool hooked = false;
    ZuGuardedVoid("ZuAudioPlugin::ProcessAudio", [&] {
        if (count <= 0 || !outputs) return;
        // The entry is counted before the suspend count is read, and a suspending thread reads
        // the entries after raising the count (both in one total order): either this block sees
        // the suspension, or the suspending thread waits until this block holds the lock, so a
        // block never waits behind a re-initialisation or a state load.
        blockEntering_.fetch_add(1, std::memory_order_seq_cst);
        if (suspend_.load(std::memory_order_seq_cst) > 0) {
            blockEntering_.fetch_sub(1, std::memory_order_release);
            // Silence without waiting for a re-initialisation that holds the lock.
            const int32_t outPer = ClampPer(GetHostOutputChannels());
            for (int32_t c = 0; c < outPer; ++c)
                if (outputs[c]) VecZero32(outputs[c], count);
            return;
        }
        ZuScopedLock hold(processingLock_);
        // The entry is taken back only once the lock is held. Taken back earlier, a suspending
        // thread could read zero entries, win the lock and leave this block waiting behind its
        // long work.
        blockEntering_.fetch_sub(1, std::memory_order_release);
        lastBlockMs_.store(ZuPlatform::CoarseMonotonicMilliseconds(), std::memory_order_relaxed);
        lastBlockThread_.store(std::this_thread::get_id(), std::memory_order_relaxed);
        // A state built aside goes live here, between two blocks.
        if (staged_.load(std::memory_order_acquire)) {
            // The exchange claims the change, so it is applied once; the null test covers a
            // pointer that went away between the load and the exchange.
            if (StagedChange* change = staged_.exchange(nullptr, std::memory_order_acq_rel)) {
                // Told also when Apply fails: the handing thread waits for it.
                struct Told {
                    std::atomic<StagedChange*>& applied;
                    StagedChange* change;
                    ~Told() { applied.store(change, std::memory_order_release); }
                } told{applied_, change};
                change->Apply();
            }
        }
        if (hook) {
            hooked = true;
            hook(hookContext);
        }
        ProcessAudioLocked(inputs, outputs, count, replacing);
    });
    return hooked;
}

// The caller holds processingLock_. The tables must have a slot for each channel of each group,
// since missing entries are written into them. Without a first output the whole block is skipped,
// BeforeProcessing and AfterProcessing included.
void ZuAudioPlugin::ProcessAudioLocked(float** inputs, float** outputs, int32_t count, bool replacing) {
    const int32_t inPer = ClampPer(GetHostInputChannels());
    const int32_t outPer = ClampPer(GetHostOutputChannels());
    const int32_t inGroups = inputs ? ClampGroups(GetInputGroupCount()) : 0;
    const int32_t outGroups = ClampGroups(GetOutputGroupCount());
    const int32_t maxPer = std::max(inPer, outPer);
    const int32_t maxGroups = std::max(inGroups, outGroups);
    if (!outputs[0]) return;
    if (inGroups > 0) CompleteChannelPointers(inputs, hostInputs_, inGroups, true, count);
    CompleteChannelPointers(outputs, hostOutputs_, outGroups, false, count);

    // Lives until the method returns, so the bypass road is covered as well.
    FlushToZeroScope flush;
    if (!flush.Ok()) {
        // Without the processor's flush mode a tiny offset keeps silence out of the denormal
        // range: 0 becomes 1e-15, far above the smallest normal float of about 1.2e-38, while 0.5
        // rounds back to 0.5.
        for (int32_t g = 0; g < inGroups; ++g)
            for (int32_t c = 0; c < inPer; ++c)
                if (float* in = inputs[g * S + c]) VecAddConstInPlace(1e-15f, in, count);
    }

    BeforeProcessing(inputs, outputs, count, replacing);
    // Measured before anything writes the outputs, because the host may pass the same buffers for
    // both sides.
    if (gainCompensationActive_ && inPer > 0 && inputs)
        gainCompensation_.MeasureInput(inputs, count, std::min(inPer, ZuGainCompensation::kMaxChannels));

    // This branch returns early: a bypassed block gets BeforeProcessing but neither CorrectOutput
    // nor AfterProcessing.
    if (IsBypassed()) {
        const int32_t minGroups = std::min(inGroups, outGroups);
        for (int32_t g = 0; g < minGroups; ++g) {
            for (int32_t c = 0; c < outPer; ++c) {
                const int32_t s = g * S + c;
                float* out = outputs[s];
                if (!out) continue;
                ZuArrayQueue<float>& q = bypassQueues_[s];
                if (bypassLatency_ < 1 || q.Queued() == 0) {
                    Copy(inputs[s], out, count);
                } else if (inputs[s]) {
                    // The samples already queued are the delay. With 64 queued and a block of 256,
                    // the push makes 320 and the pop leaves 64 again, so the output is the input
                    // 64 samples late. Pushing first also lets input and output share a buffer.
                    q.Push(inputs[s], count);
                    q.Pop(out, count);
                } else {
                    // A missing input is queued as silence, so the delayed tail still plays out
                    // and the delay keeps its length.
                    q.PushRepeated(0.0f, count);
                    q.Pop(out, count);
                }
            }
        }
        // Output groups without a matching input group have nothing to pass on and are silenced.
        for (int32_t g = minGroups; g < outGroups; ++g)
            for (int32_t c = 0; c < outPer; ++c)
                if (float* out = outputs[g * S + c]) VecZero32(out, count);
        return;
    }

    // Fixed before processing starts, since ProcessSubBlocks takes its transforms from this
    // member.
    activeMode_ = GetChannelMode();
    float** used = inputs;
    const int32_t factor = oversampling_;
    if (factor >= 2 && inputs && upsampling_) {
        float* silence = nullptr;
        for (int32_t g = 0; g < maxGroups; ++g) {
            for (int32_t c = 0; c < outPer; ++c) {
                const int32_t s = g * S + c;
                ZuOversampler* os = GetOversampler(s, true);
                const float* in = g < inGroups ? inputs[s] : nullptr;
                if (!in) {
                    // Zeroed at the first missing input of the block, then shared by the other
                    // channels without one.
                    if (!silence) {
                        silence = Grow(silence_, count);
                        VecZero32(silence, count);
                    }
                    in = silence;
                }
                upsampling_->Upsample(s, in, count);
                inputTable_[s] = os->UpBuffer();
                outputTable_[s] = os->DownBuffer();
            }
        }
        // From here the block is counted in oversampled samples: factor 4 and 128 host samples
        // give 512. The transforms may overwrite these inputs, as they are the oversamplers' own
        // buffers.
        ProcessSubBlocks(inputTable_, outputTable_, factor * count);
        for (int32_t c = 0; c < outPer && outGroups > 0; ++c)
            if (outputs[c]) upsampling_->Downsample(c, outputs[c], count, !replacing);
        const double limit = GetOutputLimit();
        // A negative limit means no clamping. Otherwise it is applied at the host's rate, after
        // the downsampling: a limit of 1 keeps samples within -1 to 1.
        if (limit >= 0) {
            const float l = static_cast<float>(limit);
            for (int32_t c = 0; c < outPer; ++c)
                if (outputs[c]) ZuAudioFilters::ClampBlock(outputs[c], count, -l, l);
        }
    } else if (replacing) {
        if (GetChannelMode() != 0 && inputs && inputs[0] == outputs[0]) {
            // The transforms work in place on the inputs: the host's shared buffers are
            // copied first.
            PrepareScratchBuffers(count);
            for (int32_t g = 0; g < maxGroups; ++g)
                for (int32_t c = 0; c < maxPer; ++c) {
                    const int32_t s = g * S + c;
                    Copy(g < inGroups ? inputs[s] : nullptr, inputTable_[s], count);
                }
            used = inputTable_;
        }
        ProcessSubBlocks(used, outputs, count);
    } else {
        // The outputs already hold audio to be added to, so the effect renders into scratch first;
        // inputTable_ serves as the output table here.
        PrepareScratchBuffers(count);
        ProcessSubBlocks(inputs, inputTable_, count);
        for (int32_t g = 0; g < outGroups; ++g)
            for (int32_t c = 0; c < outPer; ++c) {
                const int32_t s = g * S + c;
                if (outputs[s]) VecAddInPlace(scratch_[s].Data(), outputs[s], count);
            }
    }

    if (gainCompensationActive_ && outPer > 0)
        gainCompensation_.CorrectOutput(outputs, count, std::min(outPer, ZuGainCompensation::kMaxChannels));
    AfterProcessing(used, outputs, count, replacing);
}

// Fills the gaps so that later code finds a pointer for each channel of the group width. With a
// width of 2 and one host channel, input 1 repeats input 0, while output 1 goes to a discard
// buffer shared by all such outputs. A negative count, or one that covers the width, only has null
// entries filled from the channel before. A null first channel stays null.
void ZuAudioPlugin::CompleteChannelPointers(float** pointers, int32_t hostCount, int32_t groups, bool input,
                                            int32_t count) {
    const int32_t w = ClampPer(groupWidth_);
    if (hostCount == 0) return;
    if (hostCount < 0 || hostCount >= w) {
        for (int32_t g = 0; g < groups; ++g)
            for (int32_t c = 1; c < w; ++c)
                if (!pointers[g * S + c]) pointers[g * S + c] = pointers[g * S + c - 1];
        return;
    }
    float* discard = input ? nullptr : Grow(discard_, count);
    for (int32_t g = 0; g < groups; ++g) {
        for (int32_t c = 1; c < hostCount; ++c)
            if (!pointers[g * S + c]) pointers[g * S + c] = pointers[g * S + c - 1];
        for (int32_t c = hostCount; c < w; ++c) pointers[g * S + c] = input ? pointers[g * S + hostCount - 1] : discard;
    }
}

// Points inputTable_ at scratch of at least count samples per channel. The table is rebuilt on
// each call because growing may move a buffer, and the contents are left over from earlier use, so
// the caller must write before it reads.
void ZuAudioPlugin::PrepareScratchBuffers(int32_t count) {
    const int32_t per = std::max(ClampPer(GetHostInputChannels()), ClampPer(GetHostOutputChannels()));
    const int32_t groups = std::max(ClampGroups(GetInputGroupCount()), ClampGroups(GetOutputGroupCount()));
    for (int32_t g = 0; g < groups; ++g)
        for (int32_t c = 0; c < per; ++c) inputTable_[g * S + c] = Grow(scratch_[g * S + c], count);
}

// Delays an unprocessed channel by what the queue already holds, so that it can stay in step with
// the processed one; an empty queue gives a plain copy. Equal pushes and pops keep the delay
// constant.
void ZuAudioPlugin::PassThrough(const float* in, float* out, int32_t count) {
    if (!out) return;
    if (passThroughQueue_.Queued() == 0) {
        Copy(in, out, count);
        return;
    }
    if (in) passThroughQueue_.Push(in, count);
    else passThroughQueue_.PushRepeated(0.0f, count);
    passThroughQueue_.Pop(out, count);
}

// Here count is in the samples Process sees, oversampled or not. Inputs may be overwritten and
// pointers swapped, but swapped pointers are back in place on return.
void ZuAudioPlugin::ProcessSubBlocks(float** inputs, float** outputs, int32_t count) {
    const int32_t inGroups = inputs ? ClampGroups(GetInputGroupCount()) : 0;
    const int32_t outGroups = ClampGroups(GetOutputGroupCount());
    // What the block publishes (its first step, the ramps' steps and updates, the effect's own
    // processing) is the plug-in's own doing; changes between blocks are the outside's.
    NoteStamps(false);
    PrepareForProcessingOnce(inputs, outputs, count);
    NoteStamps(true);

    // The transforms need two distinct channels on both sides.
    const int32_t mode = activeMode_;
    const bool transform = mode != 0 && inputNames_.Count() > 0 &&
                           std::min(HostChannelsOrWidth(), GetModeGroupWidth(mode)) == 2 && inputs &&
                           inputs[0] != inputs[1] && outputs[0] != outputs[1];
    // Pointers swapped on the way in are swapped back in the same groups.
    const int32_t pairs = transform ? std::min(inGroups, outGroups) : 0;
    for (int32_t g = 0; g < pairs; ++g) {
        const int32_t i = g * S;
        switch (mode) {
        case 2:
            // Puts the second channel where Process expects the first. The outputs are swapped
            // too, so its result lands in the second channel's own buffer.
            std::swap(inputs[i], inputs[i + 1]);
            std::swap(outputs[i], outputs[i + 1]);
            break;
        case 3:
        case 4:
        case 5:
            ZuAudioFilters::MidSideEncode(inputs[i], inputs[i + 1], inputs[i], inputs[i + 1], count);
            // Mode 4 works on the side signal, so after encoding the side takes the first place,
            // with its output buffer alongside.
            if (mode == 4) {
                std::swap(inputs[i], inputs[i + 1]);
                std::swap(outputs[i], outputs[i + 1]);
            }
            break;
        case 6: {
            float* right = inputs[i + 1];
            for (int32_t k = 0; k < count; ++k) right[k] = -right[k];
            break;
        }
        default:
            break;
        }
    }

    // At least 1, because a piece of zero samples would never use up the block in the loop below.
    int32_t sub = maxSubBlock_ < 1 ? 1 : maxSubBlock_;
    bool interpolating = false;
    if (count > interpolationLimit_) {
        interpolating = InterpolationPrepare(count);
        // While ramps run, pieces are no longer than the interpolation limit. With a limit of 32,
        // a maximum of 64 and a block of 100, the pieces are 32, 32, 32 and 4; a maximum of 16
        // would stay at 16.
        if (interpolating && sub >= interpolationLimit_) sub = std::max(interpolationLimit_, 1);
    }
    if (count <= sub) {
        Process(inputs, outputs, count);
    } else {
        const int32_t inPer = ClampPer(GetHostInputChannels());
        const int32_t outPer = ClampPer(GetHostOutputChannels());
        double pos = 0, step = 0;
        if (usesHostTransport_) {
            pos = position;
            // Beats per sample: a tempo of 120 at 48000 gives 1/24000, so a piece of 48 samples
            // moves the position by 0.002.
            step = tempo / (static_cast<double>(sampleRate) * 60.0);
        }
        // Local copies are advanced piece by piece, because the steps after the loop still need
        // the callers' pointers at the start of the block.
        float* li[kSlots] = {};
        float* lo[kSlots] = {};
        for (int32_t g = 0; g < inGroups; ++g)
            for (int32_t c = 0; c < inPer; ++c) li[g * S + c] = inputs[g * S + c];
        for (int32_t g = 0; g < outGroups; ++g)
            for (int32_t c = 0; c < outPer; ++c) lo[g * S + c] = outputs[g * S + c];
        int32_t remaining = count;
        for (;;) {
            const int32_t n = std::min(sub, remaining);
            if (usesHostTransport_) position = pos;
            Process(inputs ? li : nullptr, lo, n);
            remaining -= n;
            // Leaving here keeps the ramp step between pieces: four pieces take three steps, and
            // InterpolationFinish closes the ramp.
            if (remaining <= 0) break;
            pos += n * step;
            if (interpolating) InterpolationProcess(n);
            // Null channels are skipped, as an advanced null would look like a valid buffer to
            // Process.
            for (int32_t g = 0; g < inGroups; ++g)
                for (int32_t c = 0; c < inPer; ++c)
                    if (li[g * S + c]) li[g * S + c] += n;
            for (int32_t g = 0; g < outGroups; ++g)
                for (int32_t c = 0; c < outPer; ++c)
                    if (lo[g * S + c]) lo[g * S + c] += n;
        }
    }
    if (interpolating) InterpolationFinish();
    NoteStamps(true);

    for (int32_t g = 0; g < pairs; ++g) {
        const int32_t i = g * S;
        switch (mode) {
        case 1:
            // Overwrites whatever Process left in the second output with the delayed input. That
            // input is read only now, after processing, so it must not share memory with an output
            // Process has written; this is one reason for the scratch copy in ProcessAudioLocked.
            PassThrough(inputs[i + 1], outputs[i + 1], count);
            ProcessPassThroughChannel(outputs[i + 1], count, 1);
            break;
        case 2:
            PassThrough(inputs[i + 1], outputs[i + 1], count);
            ProcessPassThroughChannel(outputs[i + 1], count, 1);
            std::swap(inputs[i], inputs[i + 1]);
            std::swap(outputs[i], outputs[i + 1]);
            break;
        case 3:
            PassThrough(inputs[i + 1], outputs[i + 1], count);
            ProcessPassThroughChannel(outputs[i + 1], count, 1);
            ZuAudioFilters::MidSideDecode(outputs[i], outputs[i + 1], outputs[i], outputs[i + 1], count);
            break;
        case 4:
            PassThrough(inputs[i + 1], outputs[i + 1], count);
            ProcessPassThroughChannel(outputs[i + 1], count, 1);
            // Swapped back before decoding, since MidSideDecode expects mid first and side second:
            // the mid is now the passed-through signal and the side the processed one.
            std::swap(inputs[i], inputs[i + 1]);
            std::swap(outputs[i], outputs[i + 1]);
            ZuAudioFilters::MidSideDecode(outputs[i], outputs[i + 1], outputs[i], outputs[i + 1], count);
            break;
        case 5:
            // Both signals were processed in this mode, so nothing is passed through and only the
            // decoding remains.
            ZuAudioFilters::MidSideDecode(outputs[i], outputs[i + 1], outputs[i], outputs[i + 1], count);
            break;
        default:
            break;
        }
    }
}
