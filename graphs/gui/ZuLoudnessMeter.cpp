/*
 * Turns audio blocks into one loudness bar with a maximum marker. FeedBlock weights the samples of
 * a channel and adds their squares to a 0.4 s and a 3 s window, or gathers the channels of a block
 * for the integration. Refresh takes the resulting power, converts it to a loudness and then to a
 * bar position. SetSampleRate has to run before the first block, as it sizes the windows and
 * designs the filters. Powers stay linear until Loudness converts them.
 */
#include "graphs/gui/ZuLoudnessMeter.h"

#include "core/ZuException.h"

#include <algorithm>
#include <cmath>

namespace {

// Channels 0 to 2 count fully, those from 3 up 1.41 times: a mean of 0.01 in channel 3 adds
// 0.0141.
double ChannelWeight(int32_t channel) noexcept { return channel < 3 ? 1.0 : 1.41; }

} // namespace

ZuPeakMeterLoudnessBase::ZuPeakMeterLoudnessBase(ZuControl* parent, const ZuString& name)
    : ZuPeakMeterItem(parent, name) {
    // The colour splits lie at loudness -1 and +1 on the scale as it stands at construction. A
    // scale of -20 to 20, for example, puts them at 19 / 40 = 0.475 and 21 / 40 = 0.525.
    const double k = 1.0 / (maximum - minimum);
    for (ZuBarMeter::Range3Colors* r : {&loudnessRange, &maximumMarker}) {
        r->colorIndex[0] = 1;
        r->colorIndex[1] = 6;
        r->colorIndex[2] = 5;
        r->split1 = std::clamp((-1.0 - minimum) * k, 0.0, 1.0);
        r->split2 = std::clamp((1.0 - minimum) * k, 0.0, 1.0);
    }
    SetUp(name, 1);
    if (bars[0]) {
        bars[0]->ranges.Append(&loudnessRange);
        bars[0]->ranges.Append(&maximumMarker);
    }
}

ZuPeakMeterLoudnessBase::~ZuPeakMeterLoudnessBase() = default;

double ZuPeakMeterLoudnessBase::Loudness(double power) const noexcept {
    // The floor of 1e-20 keeps log10 away from zero; with no offset it gives -200 + 22.309 =
    // -177.691. A NaN power passes through max and stays NaN, which Position and GetValueText both
    // catch.
    return 10.0 * std::log10(std::max(power, 1e-20)) + 22.309 + offset;
}

double ZuPeakMeterLoudnessBase::Position(double loudness) const noexcept {
    const double p = (loudness - minimum) / (maximum - minimum);
    return p != p ? 0.0 : std::clamp(p, 0.0, 1.0);
}

ZuPeakMeterLoudness::ZuPeakMeterLoudness(ZuControl* parent, const ZuString& name, bool menu)
    : ZuPeakMeterLoudnessBase(parent, name), menuEnabled(menu) {}

ZuPeakMeterLoudness::~ZuPeakMeterLoudness() {
    ZuKWeightingFilter::DestroyArray(filters);
}

void ZuPeakMeterLoudness::SetWindows(ZuMovingAverage* windows, double seconds, double rate) {
    // Whole samples, at least one: 0.4 s at 48000 Hz is 19200, 3 s is 144000.
    const double length = std::max(1.0, std::floor(seconds * rate));
    for (int32_t c = 0; c < GetChannelCount(); ++c) {
        windows[c].Reserve(length);
        windows[c].SetLength(length);
    }
}

void ZuPeakMeterLoudness::PrepareIntegrated(double rate) {
    integrated.SetChannels(std::max(GetChannelCount(), 1), 1);
    integrated.sampleRate = rate;
    integrated.Reset();
    // One block of silence builds the computer's filter objects; the reset keeps them.
    const float* none[ZuAudioBlockProcessor::kMaxGroups * ZuAudioBlockProcessor::kMaxChannels] = {};
    integrated.Feed(none, integrated.BlockLength());
    integrated.Reset();
}

void ZuPeakMeterLoudness::SetSampleRate(const double* rate) {
    // The negated comparison also rejects NaN. A refused rate leaves the earlier setup as it was.
    if (!rate || !(*rate > 0.0) || !std::isfinite(*rate)) return;
    const double fs = *rate;
    const int32_t mode = GetMode();
    const bool all = menuEnabled;
    // With the menu everything is prepared, because Choose changes only the mode and sizes
    // nothing. Without it only the parts of the current mode are, so the mode has to be set before
    // this call.
    if (all || mode == Momentary) SetWindows(momentary, 0.4, fs);
    if (all || mode == ShortTerm) SetWindows(shortTerm, 3.0, fs);
    if (all || mode != Integrated)
        for (ZuKWeightingFilter& f : filters) f.Release();
    if (all || mode == Integrated) PrepareIntegrated(fs);
    if (all || mode != Integrated) {
        ZuKWeightingFilter::Design(design, fs);
        // The filters build their objects at first use: here, not on the audio thread.
        for (int32_t c = 0; c < GetChannelCount(); ++c) {
            float zeros[4] = {};
            filters[c].Process(design, zeros, zeros, 4);
            filters[c].stages[0].Clear();
            filters[c].stages[1].Clear();
        }
    }
    for (const float*& p : pending_) p = nullptr;
    pendingSet_ = false;
}

void ZuPeakMeterLoudness::Reset() {
    for (int32_t c = 0; c < GetChannelCount(); ++c) {
        // Setting the length a window already has empties it. Unlike ClearPeaks, this method
        // touches the windows, filters and integration directly, so it must not run alongside a
        // feed.
        momentary[c].SetLength(momentary[c].Length());
        shortTerm[c].SetLength(shortTerm[c].Length());
        filters[c].stages[0].Clear();
        filters[c].stages[1].Clear();
    }
    integrated.Reset();
    ZuRelaxedStore(maximumPower_, 0.0);
    ZuRelaxedStore(clearPending_, false);
    for (double& v : peak_) ZuRelaxedStore(v, 0.0);
}

void ZuPeakMeterLoudness::ClearPeaks() {
    // The integration's buffers belong to the audio thread: it clears them at its next call.
    for (double& v : peak_) ZuRelaxedStore(v, 0.0);
    ZuRelaxedStore(maximumPower_, 0.0);
    // The release store pairs with the acquire exchange in ApplyClear, so whoever takes the
    // request also sees the zeros written above.
    __atomic_store_n(&clearPending_, true, __ATOMIC_RELEASE);
}

void ZuPeakMeterLoudness::ApplyClear() noexcept {
    // The plain load keeps the usual case, no request, free of the costlier exchange; the exchange
    // lets just one caller take a request.
    if (!ZuRelaxedLoad(clearPending_) || !__atomic_exchange_n(&clearPending_, false, __ATOMIC_ACQUIRE)) return;
    integrated.Reset();
    // Channels already waiting in a half-delivered block can still reach the windows, but the
    // integration counts them as silence for that block.
    if (pendingSet_) DropPending();
    // Zeroed again because a block fed since ClearPeaks may have raised it.
    ZuRelaxedStore(maximumPower_, 0.0);
}

ZuString ZuPeakMeterLoudness::GetValueText(const double* value) {
    // The value is a linear power, not a loudness. Null counts as power 0, which at no offset is
    // -177.691 and so reads as silence; the negated test sends NaN there too.
    const double l = Loudness(value ? *value : 0.0);
    if (!(l >= -100.0)) return ZuTranslate(ZuString("silence"));
    return ZuString::FromDouble(l, 1);
}

void ZuPeakMeterLoudness::FeedLevel(int32_t channel, double, int32_t count) {
    if (!menuEnabled || Counted(channel) < 0 || count <= 0) return;
    filters[channel].stages[0].Clear();
    filters[channel].stages[1].Clear();
    for (ZuMovingAverage* w : {&momentary[channel], &shortTerm[channel]}) {
        // A run at least as long as the window would leave nothing but zeros, so the window is
        // emptied at once. At 48000 Hz, 20000 samples empty the momentary window but are pushed
        // one by one into the short-term one.
        if (count >= w->Length()) {
            w->SetLength(w->Length());
        } else {
            for (int32_t i = 0; i < count; ++i) w->Push(0.0f);
        }
    }
}

void ZuPeakMeterLoudness::Weight(int32_t c, const float* samples, int32_t count, bool toMomentary,
                                 bool toShortTerm) noexcept {
    // scratch_ limits a pass to kChunk samples. The filter carries its history from pass to pass,
    // so the samples of a channel must come in order and go through its filter just once.
    for (int32_t done = 0; done < count; done += kChunk) {
        const int32_t n = std::min(kChunk, count - done);
        filters[c].Process(design, samples + done, scratch_, n);
        if (toMomentary) momentary[c].AddSquares(scratch_, n);
        if (toShortTerm) shortTerm[c].AddSquares(scratch_, n);
    }
}

void ZuPeakMeterLoudness::WeightPending(int32_t count) noexcept {
    // The weighted samples go straight into the integration's block, and the windows take
    // their squares from there.
    const int32_t channels = integrated.ChannelsPerGroup();
    ZuMovingAverage* windows[2 * ZuAudioBlockProcessor::kMaxChannels];
    const float* squared[2 * ZuAudioBlockProcessor::kMaxChannels];
    for (int32_t done = 0; done < count;) {
        const int32_t room = integrated.Room();
        // The windows take only the samples from done onwards, since the earlier ones have already
        // gone through the filters.
        if (room <= 0) {
            // No block to fill (no length at this rate): the windows alone, as before.
            for (int32_t c = 0; c < channels; ++c)
                if (pending_[c]) Weight(c, pending_[c] + done, count - done, true, true);
            return;
        }
        // Stops at the end of the integration's block: with room for 300 of 512 samples, the first
        // pass takes 300 and the rest follow in the next.
        const int32_t n = std::min(room, count - done);
        int32_t w = 0;
        for (int32_t c = 0; c < channels; ++c) {
            float* out = integrated.InputAt(c);
            // A channel that did not come this block counts as silence, as in a raw feed.
            if (!pending_[c]) {
                std::fill(out, out + n, 0.0f);
                continue;
            }
            filters[c].Process(design, pending_[c] + done, out, n);
            windows[w] = &momentary[c];
            squared[w++] = out;
            windows[w] = &shortTerm[c];
            squared[w++] = out;
        }
        // The windows read the weighted samples out of the block before CommitWeighted hands it
        // on. Each channel fills two entries, one per window, hence arrays of twice the channel
        // limit.
        ZuMovingAverage::AddSquaresTogether(windows, squared, w, n);
        integrated.CommitWeighted(n);
        done += n;
    }
}

void ZuPeakMeterLoudness::DropPending() noexcept {
    // The mode left the integration within a block: the waiting channels still reach the
    // windows, and no pointer outlives its block.
    if (menuEnabled && !pendingWeighted_)
        for (int32_t c = 0; c < integrated.ChannelsPerGroup(); ++c)
            if (pending_[c]) Weight(c, pending_[c], pendingCounts_[c], true, true);
    for (const float*& p : pending_) p = nullptr;
    pendingSet_ = false;
}

void ZuPeakMeterLoudness::FeedBlock(int32_t channel, const float* samples, int32_t count) {
    ApplyClear();
    if (Counted(channel) < 0 || !samples || count <= 0) return;
    const int32_t mode = GetMode();
    const int32_t perGroup = integrated.ChannelsPerGroup();
    // With the menu the windows run in every mode: their weighting is the integration's too,
    // so the channels wait for the block's last one and are weighted once. While the meter
    // counts other channels than the integration, each is weighted for the windows at once.
    const bool together = menuEnabled && mode == Integrated && perGroup == GetChannelCount();
    // The mode changed between two channels of one block. The waiting ones are dealt with now,
    // while their buffers can still be read.
    if (mode != Integrated && pendingSet_) DropPending();
    if (menuEnabled && !together) Weight(channel, samples, count, true, true);
    else if (!menuEnabled && mode != Integrated) Weight(channel, samples, count, mode == Momentary, mode == ShortTerm);
    if (mode == Integrated && perGroup > channel) {
        pending_[channel] = samples;
        pendingCounts_[channel] = count;
        pendingSet_ = true;
        // With the menu, true means the windows already have these samples, and DropPending must
        // not weight them again.
        pendingWeighted_ = !together;
        // The group's last channel completes the block: in stereo, channel 0 waits and channel 1
        // sets off the work. The channels therefore have to come in ascending order, their buffers
        // must stay valid until then, and the last one's count is used for all.
        if (channel == perGroup - 1) {
            if (together) WeightPending(count);
            else integrated.Feed(pending_, count);
            for (const float*& p : pending_) p = nullptr;
            pendingSet_ = false;
        }
    }
    if (mode != Integrated) {
        const double g = WeightedPower(mode);
        if (g > ZuRelaxedLoad(maximumPower_)) ZuRelaxedStoreUncounted(maximumPower_, g);
    }
}

// Sums the mean squares of the channels as a linear power. Two channels at 0.01 each give 0.02,
// which Loudness turns into -16.990 + 22.309 = 5.319 at no offset.
double ZuPeakMeterLoudness::WeightedPower(int32_t mode) const noexcept {
    const ZuMovingAverage* windows = mode == Momentary ? momentary : shortTerm;
    double g = 0.0;
    for (int32_t c = 0; c < GetChannelCount(); ++c) g += windows[c].Mean() * ChannelWeight(c);
    return g;
}

void ZuPeakMeterLoudness::Refresh() {
    ApplyClear();
    const int32_t mode = GetMode();
    const double p = mode == Integrated ? integrated.result : WeightedPower(mode);
    ZuRelaxedStore(peak_[0], p);
    loudnessRange.endSource.Write(Position(Loudness(p)));
    // No maximum is tracked during integration, so the marker is hidden. Otherwise its start and
    // end share one position, which makes it a mark and not a bar.
    if (mode == Integrated) {
        ZuRelaxedStore(maximumMarker.enabled, false);
    } else {
        const double m = Position(Loudness(ZuRelaxedLoad(maximumPower_)));
        maximumMarker.startSource.Write(m);
        maximumMarker.endSource.Write(m);
        ZuRelaxedStore(maximumMarker.enabled, true);
    }
    ZuPeakMeterItem::Refresh();
}

void ZuPeakMeterLoudness::Choose(int32_t value) {
    // Menu ids are the mode plus 100, so 101 selects mode 1; any other result changes nothing. The
    // maximum is dropped because it was measured over the other window.
    if (value < 100 || value > 102) return;
    ZuRelaxedStore(maximumPower_, 0.0);
    ZuRelaxedStore(mode_, value - 100);
}

void ZuPeakMeterLoudness::ShowMenu(ZuControl* sender) {
    if (!menuEnabled) return;
    static const char* const kCaptions[] = {"Momentary loudness", "Short-term loudness", "Integrated loudness"};
    static const char* const kHelp[] = {"Uses 0.4 seconds integration window", "Uses 3 seconds integration window",
                                        "Infinite integration with gating"};
    menuRows_.clear();
    // The row index doubles as the mode value, so captions and help texts must keep the order of
    // the modes.
    const int32_t mode = GetMode();
    for (int32_t i = 0; i < 3; ++i)
        menuRows_.push_back({ZuTranslate(ZuString(kCaptions[i])), i == mode, 100 + i,
                             ZuTranslate(ZuString(kHelp[i]))});
    Choose(RunMenu(sender));
}
