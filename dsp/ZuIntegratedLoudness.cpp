/*
 * Cuts a stream of samples into overlapping blocks and turns the full blocks into a gated
 * loudness. Samples come in through SetChannelInput, Feed or the caller's own writes at InputAt,
 * and all of these end in Commit. When a block is full, Commit has its new part filtered, the
 * whole of it measured, and its tail moved to the front for the next one. The loudness computer
 * weights the samples in place, stores each block's power in a ring and works out the result
 * again. Prepare has to follow a change of channels or sample rate before more samples arrive.
 */
#include "dsp/ZuIntegratedLoudness.h"

#include "dsp/ZuBlockHelpers.h"
#include "vecprim/VecArray.h"
#include "vecprim/VecStatistics.h"

#include <cmath>
#include <cstring>

// Only the counts change here. Until Prepare runs, table_ still has null for channels that were
// not in use before.
void ZuAudioBlockProcessor::SetChannels(int32_t channelsPerGroup, int32_t groups) noexcept {
    channels_ = channelsPerGroup < 1 ? 1 : (channelsPerGroup > kMaxChannels ? kMaxChannels : channelsPerGroup);
    groups_ = groups < 1 ? 1 : (groups > kMaxGroups ? kMaxGroups : groups);
}

void ZuAudioBlockProcessor::Prepare() {
    const int32_t length = blockLength_ > 0 ? blockLength_ : 0;
    for (int32_t g = 0; g < kMaxGroups; ++g) {
        for (int32_t c = 0; c < kMaxChannels; ++c) {
            const int32_t i = g * kMaxChannels + c;
            ZuList<float>& b = blocks_[i];
            if (g < groups_ && c < channels_) {
                // Resizing can move the storage, so the pointer is fetched afterwards. Old samples
                // may remain in the buffer, but with fill_ at 0 they are overwritten before the
                // next block is measured.
                ZuAudioFilters::ResizeTo(b, length);
                table_[i] = b.Data();
            } else {
                b.RemoveAll();
                table_[i] = nullptr;
            }
        }
    }
    fill_ = 0;
    newStart_ = 0;
}

// Does nothing, so a measurement that needs no filter overrides MeasureBlock alone.
void ZuAudioBlockProcessor::FilterBlock(float* const*, int32_t, int32_t) {}

void ZuAudioBlockProcessor::SetChannelInput(int32_t index, const float* samples, int32_t n) {
    if (index < 0 || index >= kMaxGroups * kMaxChannels || n < 0) return;
    ZuList<float>& in = inputs_[index];
    ZuAudioFilters::GrowTo(in, n);
    if (n > 0) std::memcpy(in.Data(), samples, sizeof(float) * static_cast<size_t>(n));
    inputTable_[index] = in.Data();
    // The last channel must come last and its n counts for all: the others need at least n samples
    // set in the same round. With two groups of two channels the trigger is index 9. A channel
    // that was never set is null in the table and reads as silence.
    if (index == (groups_ - 1) * kMaxChannels + channels_ - 1) Feed(inputTable_, n);
}

void ZuAudioBlockProcessor::Feed(const float* const* table, int32_t n) {
    // With a block length of 0 the loop below would take 0 samples each turn and not end.
    if (blockLength_ <= 0 || !table_[0]) return;
    int32_t read = 0;
    while (n > 0) {
        // Takes what still fits. With a block of 17640, an overlap of 13230 and 17000 filled, 1000
        // samples go in as 640, which completes the block, and then 360.
        const int32_t a = blockLength_ - fill_ < n ? blockLength_ - fill_ : n;
        for (int32_t g = 0; g < groups_; ++g)
            for (int32_t c = 0; c < channels_; ++c) {
                const int32_t i = g * kMaxChannels + c;
                if (table[i]) std::memcpy(table_[i] + fill_, table[i] + read, sizeof(float) * static_cast<size_t>(a));
                else std::memset(table_[i] + fill_, 0, sizeof(float) * static_cast<size_t>(a));
            }
        read += a;
        n -= a;
        Commit(a);
    }
}

void ZuAudioBlockProcessor::Commit(int32_t n) {
    if (n <= 0 || n > Room()) return;
    fill_ += n;
    if (fill_ == blockLength_) {
        // The overlap was filtered as part of the previous block; filtering it again would weight
        // it twice and feed the filter states old samples.
        FilterBlock(table_, newStart_, blockLength_ - newStart_);
        MeasureBlock(table_);
        for (int32_t g = 0; g < groups_; ++g)
            for (int32_t c = 0; c < channels_; ++c) {
                float* b = table_[g * kMaxChannels + c];
                // Source and destination overlap when more than half of the block is kept, so this
                // has to be memmove.
                std::memmove(b, b + (blockLength_ - overlap_), sizeof(float) * static_cast<size_t>(overlap_));
            }
        fill_ = newStart_ = overlap_;
    }
}

ZuAudioIntegratedLoudnessComputer::ZuAudioIntegratedLoudnessComputer() {
    // The ring gets its full size at once, so MeasureBlock can write by index without growing it.
    history_.AppendRepeated(kHistory, 0.0);
    Prepare();
}

ZuAudioIntegratedLoudnessComputer::~ZuAudioIntegratedLoudnessComputer() { ZuKWeightingFilter::DestroyArray(states_); }

int32_t ZuAudioIntegratedLoudnessComputer::ChannelsInUse() const noexcept { return ChannelsPerGroup(); }

void ZuAudioIntegratedLoudnessComputer::Prepare() {
    ZuKWeightingFilter::Design(design_, sampleRate);
    // Cleared, not freed: a reset on the audio thread makes no heap call when the states run again.
    for (int32_t c = 0; c < ChannelsInUse(); ++c) {
        states_[c].stages[0].Clear();
        states_[c].stages[1].Clear();
    }
    const double raw = sampleRate * 0.4;
    // The range test comes before the cast, and a zero, negative or NaN rate fails it and gives
    // length 0, which stops feeding. Rounding down to a multiple of 4 makes three quarters exact:
    // a rate of 11025 gives 4410, then 4408 with an overlap of 3306.
    int32_t length = raw >= 4.0 && raw < 2147483647.0 ? static_cast<int32_t>(raw) & ~3 : 0;
    blockLength_ = length;
    overlap_ = static_cast<int32_t>(static_cast<int64_t>(length) * 3 / 4);
    reciprocalBlock_ = length > 0 ? 1.0 / length : 0.0;
    // Comes last because it sizes the buffers from blockLength_.
    ZuAudioBlockProcessor::Prepare();
}

void ZuAudioIntegratedLoudnessComputer::FilterBlock(float* const* table, int32_t start, int32_t count) {
    if (count <= 0 || weighted_) return;
    for (int32_t c = 0; c < ChannelsInUse(); ++c)
        states_[c].Process(design_, table[c] + start, table[c] + start, count);
}

void ZuAudioIntegratedLoudnessComputer::MeasureBlock(float* const* table) {
    double z = 0.0;
    for (int32_t c = 0; c < ChannelsInUse(); ++c) {
        float dot = 0.0f;
        VecDotProduct(table[c], table[c], blockLength_, &dot);
        // The product of a channel with itself is its sum of squares, and the reciprocal makes
        // that a mean. Means of 0.02 on channel 0 and 0.01 on channel 3 add up to 0.0341.
        z += (c < 3 ? 1.0 : 1.41) * (static_cast<double>(dot) * reciprocalBlock_);
    }
    double* h = history_.Data();
    h[position_] = z;
    if (++position_ == kHistory) position_ = 0;
    if (stored_ < kHistory) ++stored_;
    if (z > kAbsoluteGate) {
        gatedSum_ += z;
        ++gatedCount_;
    }
    if (gatedCount_ == 0) {
        result = 0.0;
        return;
    }
    // Blocks must pass both gates: the relative threshold can lie below the absolute one.
    double threshold = gatedSum_ * kRelativeGate / gatedCount_;
    // A gated mean of 5e-7 gives a relative threshold of about 7.9e-8, so the absolute gate
    // applies instead.
    if (threshold < kAbsoluteGate) threshold = kAbsoluteGate;
    double sum = 0.0;
    int32_t count = 0;
    // The threshold moves with the blocks, so earlier ones can drop out or come back and the
    // stored history is scanned anew each time.
    for (int32_t i = 0; i < stored_; ++i)
        if (h[i] > threshold) {
            sum += h[i];
            ++count;
        }
    result = count > 0 ? sum / count : 0.0;
}

void ZuAudioIntegratedLoudnessComputer::CommitWeighted(int32_t n) {
    // FilterBlock skips the whole new part of the block that this commit completes. Weighted and
    // unweighted samples must therefore not be mixed within one block's new part.
    weighted_ = true;
    Commit(n);
    weighted_ = false;
}

void ZuAudioIntegratedLoudnessComputer::Reset() {
    Prepare();
    result = 0.0;
    gatedSum_ = 0.0;
    gatedCount_ = 0;
    position_ = 0;
    // The old powers stay in the ring, but the scan reads only the first stored_ entries.
    stored_ = 0;
}
