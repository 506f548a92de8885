/*
 * Binds a band's q to a bounded number value and converts between its 0..1 position and the text
 * shown for the band's filter type.
 */
#include "dsp/equalizer/ZuValueQ.h"

#include <algorithm>
#include <cmath>

namespace {

// With a band, edits land straight in its q, so the band must outlive the value.
ZuValueBinding<double> BindingOf(ZuEqualizerBase::BandPoint* band) {
    return band ? ZuValueBinding<double>::External(band->q) : ZuValueBinding<double>::OwnUninitialised();
}

} // namespace

ZuEqualizerBase::ZuValueQ::ZuValueQ(BandPoint* band) : ZuValueDouble(BindingOf(band), 0.0, 1.0), band_(band) {
    SetDefaultValue(kDefaultPosition);
}

ZuString ZuEqualizerBase::ZuValueQ::FormatValue() {
    if (!band_) return ZuString();
    return FormatWidth(band_->type, GetValue());
}

bool ZuEqualizerBase::ZuValueQ::ParseValue(const ZuString& text) {
    if (!band_) return false;
    const double n = text.ToDouble();
    double position;
    if (ShowsQAsPercent(band_->type)) {
        position = n * 0.01;
    } else {
        // Past 20 the fourth power would turn back toward wide bands.
        position = std::pow((std::min(n, 20.0) - 20.0) * 0.050125313283208024, 4.0);
    }
    // std::min passes a NaN in n through, so it is caught here before SetValue. A Q of -5 gives
    // about 2.47, which Clamp takes to 1.
    if (std::isnan(position)) return false;
    const double before = GetValue();
    SetValue(position);
    Clamp();
    return GetValue() != before;
}
