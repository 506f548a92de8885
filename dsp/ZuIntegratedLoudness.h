#pragma once
// Gated integrated loudness of up to eight channels: the two-stage K-weighting pre-filter,
// overlapping 400 ms blocks with a 100 ms hop, each block's channel-weighted mean square in a
// one-hour history, an absolute gate at -70 and a relative gate 8 dB below the absolute-gated
// mean. The block framing lives in ZuAudioBlockProcessor, which other block measurements reuse.

#include "core/ZuList.h"
#include "core/ZuObject.h"
#include "dsp/ZuAudioFilter.h"
#include "dsp/ZuFilterCascade.h"

#include <cstdint>

// One channel's state of the K-weighting pre-filter; the design is a two-section cascade shared
// by the channels of one owner.
struct ZuKWeightingFilter {
    ZuAudioFilters::VectorFilter stages[2];

    ZuKWeightingFilter() noexcept = default;
    ZuKWeightingFilter(const ZuKWeightingFilter&) = delete;
    ZuKWeightingFilter& operator=(const ZuKWeightingFilter&) = delete;
    ~ZuKWeightingFilter() { Release(); }

    // High shelf of +4 dB at 1501.5 Hz, then the 38.05 Hz high pass, for sample rate fs.
    static void Design(ZuFilterCascade<2>& design, double fs);
    // Frees both stages' objects; they are rebuilt, with cleared state, on next use.
    void Release() noexcept;
    // Releases the eight states of an owner.
    static void DestroyArray(ZuKWeightingFilter* states) noexcept;

    // n samples through the design with this channel's state; output may be input.
    void Process(const ZuFilterCascade<2>& design, const float* input, float* output, int32_t n) noexcept {
        design.Process(stages, input, output, n);
    }
};

// Collects the samples of up to 2 groups x 8 channels into blocks of a fixed length that overlap
// by a fixed number of samples, and hands every full block to FilterBlock and MeasureBlock.
// Channel c of group g is index g * 8 + c.
class ZuAudioBlockProcessor : public ZuObject {
public:
    static constexpr int32_t kMaxChannels = 8;
    static constexpr int32_t kMaxGroups = 2;

    ZuAudioBlockProcessor() = default;
    ~ZuAudioBlockProcessor() override = default;

    // Sizes the block buffers of the channels in use to the block length, frees the others and
    // starts an empty block.
    virtual void Prepare();
    // The samples start .. start + count - 1 of the block buffers have not been seen before.
    virtual void FilterBlock(float* const* table, int32_t start, int32_t count);
    virtual void MeasureBlock(float* const* table) = 0;

    // Copies n samples of one channel; the last channel of the last group feeds them all.
    void SetChannelInput(int32_t index, const float* samples, int32_t n);
    // Appends n samples of every channel in use (table by index) and measures every full block.
    void Feed(const float* const* table, int32_t n);
    // Filling in place: the room left in the block, where channel index's next sample goes, and
    // the n (at most the room) samples the caller wrote there for every channel in use, the block
    // measured when that fills it. No room while the block length is 0.
    int32_t Room() const noexcept { return blockLength_ > 0 && table_[0] ? blockLength_ - fill_ : 0; }
    float* InputAt(int32_t index) const noexcept { return table_[index] + fill_; }
    void Commit(int32_t n);

    void SetChannels(int32_t channelsPerGroup, int32_t groups) noexcept;
    int32_t ChannelsPerGroup() const noexcept { return channels_; }
    int32_t Groups() const noexcept { return groups_; }
    int32_t BlockLength() const noexcept { return blockLength_; }
    int32_t Overlap() const noexcept { return overlap_; }
    int32_t FillPosition() const noexcept { return fill_; }
    float* const* BlockTable() const noexcept { return table_; }

protected:
    int32_t blockLength_ = 0;
    int32_t overlap_ = 0;

private:
    ZuList<float> blocks_[kMaxGroups * kMaxChannels];
    float* table_[kMaxGroups * kMaxChannels] = {};
    int32_t channels_ = 1;
    int32_t groups_ = 1;
    int32_t fill_ = 0;
    int32_t newStart_ = 0;
    ZuList<float> inputs_[kMaxGroups * kMaxChannels];
    const float* inputTable_[kMaxGroups * kMaxChannels] = {};
};

// The channels in use are those of the first group; channels 3 and up weigh 1.41.
class ZuAudioIntegratedLoudnessComputer : public ZuAudioBlockProcessor {
public:
    static constexpr int32_t kHistory = 36000;   // one hour of 100 ms steps
    static constexpr double kAbsoluteGate = 1.1724653045822964e-7;   // -70
    static constexpr double kRelativeGate = 0.15848931924611134;     // -8 dB

    ZuAudioIntegratedLoudnessComputer();
    ~ZuAudioIntegratedLoudnessComputer() override;

    // Designs the pre-filter for the sample rate, clears the channel states and sets the block
    // (0.4 s, a multiple of 4 samples) and its overlap (three quarters).
    void Prepare() override;
    void FilterBlock(float* const* table, int32_t start, int32_t count) override;
    void MeasureBlock(float* const* table) override;
    // Commit for samples the caller has already run through a K-weighting filter of this design
    // (a meter that weights them for its own windows): the pre-filter is skipped for them.
    void CommitWeighted(int32_t n);
    // Prepare, then forget every measured block.
    virtual void Reset();

    double sampleRate = 44100.0;
    // The gated mean block power, 0 when no block passed; in LUFS -0.691 + 10 log10(result).
    double result = 0.0;

    int32_t StoredBlocks() const noexcept { return stored_; }
    int32_t HistoryPosition() const noexcept { return position_; }
    const double* History() const noexcept { return history_.Data(); }
    double GatedSum() const noexcept { return gatedSum_; }
    int32_t GatedCount() const noexcept { return gatedCount_; }
    const ZuFilterCascade<2>& Design() const noexcept { return design_; }

private:
    int32_t ChannelsInUse() const noexcept;

    ZuFilterCascade<2> design_;
    ZuKWeightingFilter states_[kMaxChannels];
    double reciprocalBlock_ = 0.0;
    ZuList<double> history_;
    int32_t position_ = 0;
    int32_t stored_ = 0;
    double gatedSum_ = 0.0;
    int32_t gatedCount_ = 0;
    bool weighted_ = false;
};
