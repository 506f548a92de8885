/*
 * Turns the levels of the audio side into bar positions, hold markers and the number under the
 * bars. A block is reduced to its largest absolute sample, which runs through the channel's
 * ballistics and raises one peak shared by the meter's channels. Refresh then maps envelopes and
 * held values to positions and hands the peak on through an atomic flag. The text is made later,
 * when the value button paints, so feeding involves no formatting. The derived meters differ in
 * the quantity they feed and in the scale of their Refresh.
 */
#include "graphs/gui/ZuPeakMeter.h"

#include "core/ZuException.h"
#include "core/content/ZuContent.h"
#include "graphics/fonts/ZuTextLayout.h"
#include "gui/layouts/ZuLayoutClient.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/menus/ZuMenu.h"
#include "gui/menus/ZuMenuPopup.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "values/format/ZuValueFormats.h"
#include "vecprim/ZuFloatVector.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// Guards the one handler that all meters share, written by SetMenuHandler and read by RunMenu.
std::mutex seamMutex;
ZuPeakMeterItem::MenuHandler& MenuSeam() {
    static ZuPeakMeterItem::MenuHandler handler;
    return handler;
}

constexpr uint32_t kCentredBottomLine = ZuTextLayout::CenterH | ZuTextLayout::Bottom | ZuTextLayout::SingleLine;

// The hold lasts 2 s and the decay has a time constant of 0.3 s.
void ApplySampleRate(ZuMeterBallistics* channels, int32_t count, double rate) noexcept {
    for (int32_t c = 0; c < count; ++c) {
        channels[c].SetTimeConstant(0.3 * rate);
        // At a rate of 48000 the time constant is 14400 samples and the hold 96000. The clamp
        // keeps the value within int32_t, as an out-of-range conversion is undefined; a NaN rate
        // passes the clamp and becomes a hold of 0.
        const double hold = std::clamp(2.0 * rate, 0.0, 2147483647.0);
        ZuRelaxedStore(channels[c].holdLength, static_cast<int32_t>(std::isfinite(hold) ? hold : 0.0));
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Ballistics

void ZuMeterBallistics::SetTimeConstant(double samples) noexcept {
    // The decay per sample is exp(-1/samples), so the squared level falls to 1/e after that many
    // samples. A decay of 0, for tiny or non-finite input, makes the envelope follow the current
    // block at once.
    double decay = 0.0;
    if (std::fabs(samples) >= 1e-50 && std::isfinite(samples)) decay = std::exp(-1.0 / samples);
    ZuRelaxedStore(b, decay);
    ZuRelaxedStore(a, 1.0 - decay);
}

// Caches the decay over a whole block, so that Feed needs std::pow only when the length or the
// decay changes. With a time constant of 14400 and blocks of 480 samples the factor is exp(-1/30),
// about 0.967. Both keys must be stored with it, since Feed compares them to decide whether the
// factor still holds.
void ZuMeterBallistics::UpdatePower(double base, int32_t n) noexcept {
    power = std::pow(base, n);
    powerBase = base;
    powerCount = n;
}

// Resets the measured state alone; the decay and the hold length stay as set.
void ZuMeterBallistics::Clear() noexcept {
    ZuRelaxedStore(envelope, 0.0);
    ZuRelaxedStore(held, 0.0);
    ZuRelaxedStore(counter, 0);
}

// ---------------------------------------------------------------------------------------------
// Item

// Makes the caption from the last refreshed value before it paints, on the GUI thread.
class ZuPeakMeterItem::ValueButton : public ZuButton {
public:
    ValueButton(ZuPeakMeterItem* owner, const ZuContent& content)
        : ZuButton(owner, ZuString("Content"), content), owner_(owner) {}
    void Paint(ZuDrawer* drawer) override {
        owner_->UpdateValueCaption();
        ZuButton::Paint(drawer);
    }

private:
    ZuPeakMeterItem* owner_;
};

// An empty handler brings back the ZuMenu.
void ZuPeakMeterItem::SetMenuHandler(MenuHandler handler) {
    std::lock_guard<std::mutex> guard(seamMutex);
    MenuSeam() = std::move(handler);
}

ZuPeakMeterItem::ZuPeakMeterItem(ZuControl* parent, const ZuString& name) : ZuContainer(parent, name) {}

ZuPeakMeterItem::~ZuPeakMeterItem() = default;

void ZuPeakMeterItem::SetUp(const ZuString& caption, int32_t count) {
    // Keeps the loop below within the bars array.
    count = std::clamp(count, 0, kChannels);
    if (!caption.IsEmpty()) {
        ZuContent title = ZuContent::FromString(caption, ZuTextLayout::Bottom | ZuTextLayout::SingleLine);
        title.MakePrivate().fontIndex = 1;
        auto* s = new ZuStatic(this, ZuString("name"), title, false);
        s->SetFlag(ZuControlFlag::UseParentHelp, true);
        (new ZuLayoutSide(this, ZuLayoutSide::Top))->Add(s);
    }
    ZuContent blank = ZuContent::FromString(ZuString(" "), kCentredBottomLine);
    blank.MakePrivate().fontIndex = 0;
    valueButton = new ValueButton(this, blank);
    valueButton->SetShowBackground(false);
    valueButton->font = 0;
    valueButton->minimalClientWidth = 32;
    valueButton->minimalClientHeight = 16;
    valueButton->layoutRatioX = 100;
    valueButton->layoutRatioY = 0;
    valueButton->SetFlag(ZuControlFlag::UseParentHelp, true);
    valueButton->clickEvent.Connect(this, &ZuPeakMeterItem::OnValueClick);
    valueButton->rightClickEvent.Connect(this, &ZuPeakMeterItem::OnRightClick);
    (new ZuLayoutSide(this, ZuLayoutSide::Bottom))->Add(valueButton);

    auto* row = new ZuLayoutClient(this, ZuLayoutClient::Horizontal);
    for (int32_t i = 0; i < count; ++i) {
        ZuString barName("Channel");
        barName.Append(ZuString::FromInt(i));
        bars[i] = new ZuBarMeter(this, barName);
        bars[i]->rightClickEvent.Connect(this, &ZuPeakMeterItem::OnRightClick);
        bars[i]->SetFlag(ZuControlFlag::UseParentHelp, true);
        // The channel count starts at kChannels; later changes reach the bars through
        // UpdateBarVisibility.
        bars[i]->SetFlag(ZuControlFlag::Visible, i < GetChannelCount());
        row->Add(bars[i]);
    }
}

void ZuPeakMeterItem::OnValueClick(ZuOnClickParams*) { ClearPeaks(); }

void ZuPeakMeterItem::OnRightClick(ZuOnClickParams* p) {
    ZuGuardedVoid("ZuPeakMeter::Item::ShowMenu", [&] { ShowMenu(static_cast<ZuControl*>(p->sender)); });
}

void ZuPeakMeterItem::ClearPeaks() {
    // The envelopes and hold markers are not touched, so the bars go on undisturbed when the
    // number is cleared.
    for (double& v : peak_) ZuRelaxedStore(v, 0.0);
}

void ZuPeakMeterItem::ShowMenu(ZuControl* sender) {
    ZuMeterChannels* set = GetMeterSet();
    if (!set) return;
    menuRows_.clear();
    const int32_t shown = set->Shown(), total = set->Total(), first = set->First();
    // Each row is a window of consecutive channels. With 4 channels in total and 2 shown, the rows
    // read 1 & 2, 2 & 3 and 3 & 4 with the values 0, 1 and 2. When everything fits there are no
    // rows, and RunMenu answers -1 without opening a menu.
    if (shown < total) {
        for (int32_t i = 0; i <= total - shown; ++i) {
            ZuString text = ZuTranslate(ZuString("Show channels "));
            for (int32_t k = 0; k < shown; ++k) {
                if (k > 0) text.Append(ZuString(" & "));
                text.Append(ZuString::FromInt(i + k + 1));
            }
            menuRows_.push_back({text, i == first, i});
        }
    }
    const int32_t chosen = RunMenu(sender);
    // Only a window the rows offered: a first channel past total − shown would feed the bars
    // from channels that do not exist.
    if (chosen >= 0 && chosen < total) set->SetFirst(chosen);
}

int32_t ZuPeakMeterItem::RunMenu(ZuControl* sender) {
    if (menuRows_.empty()) return -1;
    MenuHandler handler;
    {
        // The handler is copied under the lock and called after its release, so it may take long
        // or call SetMenuHandler itself without a deadlock.
        std::lock_guard<std::mutex> guard(seamMutex);
        handler = MenuSeam();
    }
    if (handler) return handler(sender, menuRows_.data(), static_cast<int32_t>(menuRows_.size()));
    ZuMenu menu(nullptr, ZuString("MeterMenu"));
    // The window shown is the row with a check.
    menu.SetListFlag(ZuListBoxFlag::ItemChecks, true);
    for (const ZuMeterMenuItem& row : menuRows_) {
        ZuMenuItem* item = menu.AddMenuItem(row.text, -1, row.value);
        // Replaces the check bits and keeps the item's other flags.
        item->SetFlags(static_cast<uint8_t>((item->GetFlags() & ~ZuListItemFlag::CheckMask) | (row.checked ? 1 : 0)));
    }
    return ZuRunMenuAtPointer(menu, sender ? sender : this);
}

// Stores the count and leaves the controls alone; UpdateBarVisibility applies it to them. The
// clamp lets the loops over the channel arrays use the count as their bound.
void ZuPeakMeterItem::SetChannelCount(int32_t count) {
    ZuRelaxedStore(channelCount_, std::clamp(count, 0, kChannels));
}

void ZuPeakMeterItem::UpdateBarVisibility() {
    const int32_t n = GetChannelCount();
    // A derived meter may have set up fewer than kChannels bars, which leaves null entries.
    for (int32_t i = 0; i < kChannels; ++i)
        if (bars[i]) bars[i]->SetVisible(i < n);
    ComputeMinimalSizeTree();
}

ZuString ZuPeakMeterItem::GetValueText(const double* value) { return ZuFormatDecibelNumber(*value); }

void ZuPeakMeterItem::FeedBlock(int32_t channel, const float* samples, int32_t count) {
    // FeedLevel is virtual, so a meter that overrides it alone, as the gain-reduction meter does,
    // is also served by blocks.
    FeedLevel(channel, VectorMaxAbs(samples, count), count);
}

void ZuPeakMeterItem::FeedAuxBlock(int32_t channel, const float* samples, int32_t count) {
    FeedAuxLevel(channel, VectorMaxAbs(samples, count), count);
}

void ZuPeakMeterItem::Refresh() {
    ZuRelaxedStore(refreshed_, ZuRelaxedLoad(peak_[0]));
    // The value is stored before the flag is released; the acquiring exchange in
    // UpdateValueCaption therefore sees this value or a later one.
    __atomic_store_n(&refreshPending_, true, __ATOMIC_RELEASE);
}

void ZuPeakMeterItem::UpdateValueCaption() {
    // The flag is taken before the value is read, so a Refresh that arrives meanwhile raises it
    // again for the next paint.
    if (!__atomic_exchange_n(&refreshPending_, false, __ATOMIC_ACQUIRE)) return;
    const double v = ZuRelaxedLoad(refreshed_);
    // The same bits make the same text: no format, no new content.
    if (captionSet_ && (v == captionValue_ || (v != v && captionValue_ != captionValue_))) return;
    captionValue_ = v;
    // Without this flag a first value of 0 would equal the initial captionValue_ and the button
    // would stay blank.
    captionSet_ = true;
    if (valueButton) valueButton->SetContentQuiet(ZuContent::FromString(GetValueText(&v), kCentredBottomLine));
}

// ---------------------------------------------------------------------------------------------
// Peak meter

ZuPeakMeterPeak::ZuPeakMeterPeak(ZuControl* parent, const ZuString& name) : ZuPeakMeterItem(parent, name) {
    for (int32_t c = 0; c < kChannels; ++c) {
        levelRange[c].split = holdMarker[c].split = 0.9;
        levelRange[c].colorIndex[0] = holdMarker[c].colorIndex[0] = 1;
        levelRange[c].colorIndex[1] = holdMarker[c].colorIndex[1] = 5;
    }
    // Creates the bars, so it has to come before the ranges are appended to them.
    SetUp(name, kChannels);
    for (int32_t c = 0; c < kChannels; ++c) {
        bars[c]->ranges.Append(&levelRange[c]);
        bars[c]->ranges.Append(&holdMarker[c]);
    }
}

ZuPeakMeterPeak::~ZuPeakMeterPeak() = default;

void ZuPeakMeterPeak::SetSampleRate(const double* rate) {
    // Set the channel count first: channels beyond it keep their former constants, which start at
    // 256 samples.
    if (rate) ApplySampleRate(channel, GetChannelCount(), *rate);
}

void ZuPeakMeterPeak::Reset() {
    for (int32_t c = 0; c < GetChannelCount(); ++c) channel[c].Clear();
    ClearPeaks();
}

void ZuPeakMeterPeak::FeedLevel(int32_t c, double x, int32_t n) {
    if (Counted(c) < 0) return;
    channel[c].Feed(x, n);
    RaisePeak(x);
}

void ZuPeakMeterPeak::FeedBlock(int32_t c, const float* samples, int32_t n) {
    if (Counted(c) < 0) return;
    const double x = VectorMaxAbs(samples, n);
    channel[c].Feed(x, n);
    RaisePeak(x);
}

void ZuPeakMeterPeak::Refresh() {
    for (int32_t c = 0; c < GetChannelCount(); ++c) {
        // The envelope is a squared level: the first root gives the amplitude, the second the
        // square-root scale. The held value is an amplitude and takes one root. A steady level of
        // 0.25 has an envelope of 0.0625, and both land at 0.5.
        levelRange[c].endSource.Write(std::sqrt(std::sqrt(ZuRelaxedLoad(channel[c].envelope))));
        const double h = std::sqrt(ZuRelaxedLoad(channel[c].held));
        holdMarker[c].startSource.Write(h);
        holdMarker[c].endSource.Write(h);
    }
    ZuPeakMeterItem::Refresh();
}

// ---------------------------------------------------------------------------------------------
// Gain-reduction meters

ZuPeakMeterGainReduction::ZuPeakMeterGainReduction(ZuControl* parent, const ZuString& name, int32_t colorIndex)
    : ZuPeakMeterItem(parent, name) {
    SetUp(name, kChannels);
    for (int32_t c = 0; c < kChannels; ++c) {
        bars[c]->ranges.Append(&reductionRange[c]);
        bars[c]->ranges.Append(&holdMarker[c]);
        // Start and end at 1 make an empty range until the first Refresh. The end stays there and
        // Refresh moves the start, so the bar hangs from the top: a gain of 0.25 spans 0.5 to 1.
        reductionRange[c].startSource.Write(1.0);
        reductionRange[c].endSource.Write(1.0);
        reductionRange[c].colorIndex = holdMarker[c].colorIndex = colorIndex;
        reductionRange[c].ownColor = holdMarker[c].ownColor = ZuColor();
    }
}

ZuPeakMeterGainReduction::~ZuPeakMeterGainReduction() = default;

void ZuPeakMeterGainReduction::SetSampleRate(const double* rate) {
    if (rate) ApplySampleRate(channel, GetChannelCount(), *rate);
}

void ZuPeakMeterGainReduction::Reset() {
    for (int32_t c = 0; c < GetChannelCount(); ++c) channel[c].Clear();
}

// The peak holds the largest reduction, so it is turned back into a gain: a reduction of 0.3 is
// formatted as 0.7.
ZuString ZuPeakMeterGainReduction::GetValueText(const double* value) { return ZuFormatDecibelNumber(1.0 - *value); }

void ZuPeakMeterGainReduction::FeedLevel(int32_t c, double gain, int32_t n) {
    if (Counted(c) < 0) return;
    // The ballistics rise at once and decay slowly, so they are fed the reduction, which grows as
    // the gain falls. A gain above 1 counts as no reduction, and so does NaN, because std::max
    // returns its first argument when the comparison fails.
    const double r = std::max(0.0, 1.0 - gain);
    channel[c].Feed(r, n);
    RaisePeak(r);
}

// At full reduction the envelope is 1 + 1e-15: the remaining gain is kept within 0 … 1, or
// its square root and logarithm would be NaN.
double ZuPeakMeterGainReduction::EnvelopeGain(int32_t c) const noexcept {
    // A reduction of 0.75 has an envelope of 0.5625 and leaves a gain of 0.25. NaN fails the test
    // below and gives 0.
    const double g = 1.0 - std::sqrt(ZuRelaxedLoad(channel[c].envelope));
    return g >= 0.0 ? std::min(g, 1.0) : 0.0;
}

double ZuPeakMeterGainReduction::HeldGain(int32_t c) const noexcept {
    // The held reduction is not squared, so it needs no root.
    const double g = 1.0 - ZuRelaxedLoad(channel[c].held);
    return g >= 0.0 ? std::min(g, 1.0) : 0.0;
}

void ZuPeakMeterGainReduction::Refresh() {
    for (int32_t c = 0; c < GetChannelCount(); ++c) {
        reductionRange[c].startSource.Write(std::sqrt(EnvelopeGain(c)));
        const double h = std::sqrt(HeldGain(c));
        holdMarker[c].startSource.Write(h);
        holdMarker[c].endSource.Write(h);
    }
    ZuPeakMeterItem::Refresh();
}

ZuPeakMeterGainReductionLogarithmic::ZuPeakMeterGainReductionLogarithmic(ZuControl* parent, const ZuString& name,
                                                                         double minimumDecibels, int32_t colorIndex)
    : ZuPeakMeterGainReduction(parent, name, colorIndex), minimumDecibels(minimumDecibels) {}

ZuPeakMeterGainReductionLogarithmic::~ZuPeakMeterGainReductionLogarithmic() = default;

double ZuPeakMeterGainReductionLogarithmic::Position(double gain) const noexcept {
    if (!(gain > 0.0)) return 0.0;
    // Linear in decibels: with a minimum of -24, a gain of 0.5 is about -6.02 dB and lies at 1 -
    // 0.251 = 0.749.
    const double p = 1.0 - 20.0 * std::log10(gain) / minimumDecibels;
    // A minimum of 0 with a gain of 1 divides 0 by 0; the self-comparison catches that NaN.
    return p == p ? std::clamp(p, 0.0, 1.0) : 0.0;
}

void ZuPeakMeterGainReductionLogarithmic::Refresh() {
    for (int32_t c = 0; c < GetChannelCount(); ++c) {
        reductionRange[c].startSource.Write(Position(EnvelopeGain(c)));
        const double h = Position(HeldGain(c));
        holdMarker[c].startSource.Write(h);
        holdMarker[c].endSource.Write(h);
    }
    // Calls the item's Refresh and not the direct base's, which would overwrite these positions
    // with square-root ones.
    ZuPeakMeterItem::Refresh();
}
