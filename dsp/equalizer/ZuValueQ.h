#pragma once

#include "dsp/equalizer/ZuEqualizer.h"
#include "values/number/ZuValueNumber.h"

// A band's Q as a position 0..1 on the Q scale (Q 20 at 0, 0.05 at 1), bound to the band's q
// and shown for the band's filter type. Without a band (made before one is bound) it shows
// and parses nothing.
class ZuEqualizerBase::ZuValueQ : public ZuValueDouble {
public:
    // 0.9670623167325063^4: the position of Q = 1/sqrt 2.
    static constexpr double kDefaultPosition = 0.8746168546108518;

    explicit ZuValueQ(BandPoint* band);

    // FormatQ for the band's type; empty without a band.
    ZuString FormatValue() override;
    // A percentage for a flagged type, else a Q number; Q above 20 is the narrowest band
    // (position 0). False, and nothing changes, without a band or for a text that is no number.
    bool ParseValue(const ZuString& text) override;

    BandPoint* GetBand() const noexcept { return band_; }

private:
    BandPoint* band_;
};
