/*
 * Chooses which captions of an axis fit beside each other and where they and the minor ticks go.
 * The constructors below fill the label list in ascending order with values where 0 is the start
 * of the full axis and 1 its end. LayoutLabels then measures the captions, maps the values through
 * the visible range and places them from the high end down, working along one dimension until the
 * last step turns the result into rectangles. Constructor arguments that make no axis leave the
 * list empty, and the layout then returns no labels or ticks.
 */
#include "graphs/ZuAxisRenderer.h"

#include "core/ZuException.h"
#include "graphics/fonts/ZuTextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kEqual = 1e-50;
constexpr uint32_t kCaptionOptions = ZuTextLayout::CenterH | ZuTextLayout::Bottom | ZuTextLayout::SingleLine;

ZuContent Caption(const ZuString& text) { return ZuContent::FromString(text, kCaptionOptions); }

// Floor, plus one when the fraction is at least one half.
int32_t RoundHalfUp(double v) noexcept {
    // -2.5 has floor -3 and fraction 0.5 and gives -2, where std::round would give -3.
    const double f = std::floor(v);
    return static_cast<int32_t>(f) + (v - f >= 0.5 ? 1 : 0);
}

int32_t Pixel(double v) noexcept { return static_cast<int32_t>(v); }

} // namespace

ZuAxisRenderer::Label::Label(double v, const ZuContent& c) : caption(c), value(v) {}

// A Result holds pointers to these labels, so it must not be used after this call.
void ZuAxisRenderer::ClearLabels() noexcept {
    for (Label* l : labels) delete l;
    labels.clear();
}

void ZuAxisRenderer::AddLabel(double value, const ZuContent& caption) {
    // Reserving first means push_back cannot throw once the label is allocated, which would leak
    // it.
    labels.reserve(labels.size() + 1);
    labels.push_back(new Label(value, caption));
}

// Positions and rectangles are written into the shared labels, so a second layout overwrites what
// an earlier Result points to.
void ZuAxisRenderer::LayoutLabels(const CaptionMeasure& measure, const ZuRect& rect, int32_t orientation,
                                  Result& result, const Settings& settings, double start, double end) {
    result.labels.clear();
    result.ticks.clear();
    result.minorTicks = minorTicks;
    if (labels.empty()) return;
    // An empty or non-finite range has no mapping.
    if (!std::isfinite(start) || !std::isfinite(end) || std::fabs(end - start) <= kEqual) return;
    const bool unitRange = std::fabs(start) <= kEqual && std::fabs(end - 1.0) <= kEqual;
    const double offset = unitRange ? 0.0 : -start;
    // For the range 0.25 to 0.75 the offset is -0.25 and the scale 2, so 0.5 stays at 0.5 and 0.75
    // becomes 1.
    const double scale = unitRange ? 1.0 : 1.0 / (end - start);
    const auto map = [offset, scale](double v) { return (v + offset) * scale; };
    const bool vertical = orientation == Vertical;

    for (Label* l : labels) {
        int32_t w = 0, h = 0;
        measure.Measure(l->caption, w, h);
        l->extent = vertical ? h : w;
        l->mappedValue = map(l->value);
    }
    const double spanStart = vertical ? 0.0 : rect.x1;
    const double span = vertical ? double(rect.y2 - rect.y1) : double(rect.x2 - rect.x1);
    const int32_t gap = settings.minimumGap;
    // Only the pinned end labels and the labels placed before bound a caption: one centred
    // near an end may hang over it. A centre off the axis (a zoomed range) places nothing.
    const int32_t axisStart = Pixel(spanStart), axisEnd = Pixel(spanStart + span);
    int32_t lower = std::numeric_limits<int32_t>::min();
    int32_t upper = std::numeric_limits<int32_t>::max();

    std::vector<Label*> placed;
    std::vector<Label*> skipped;
    size_t first = 0, last = labels.size();
    Label* startLabel = nullptr;
    // The caption at 1 ends on its position instead of being centred. With p = 200, extent 30 and
    // gap 4 it covers 171 to 200 and upper becomes 166, leaving four free pixels.
    if (std::fabs(labels.back()->value - 1.0) <= kEqual) {
        Label* l = labels.back();
        l->position = l->mappedValue * span + spanStart;
        const int32_t p = Pixel(l->position);
        l->rect = ZuRect(p - l->extent + 1, 0, p, 0);
        placed.push_back(l);
        upper = l->rect.x1 - gap - 1;
        --last;
    }
    if (labels.size() >= 2 && std::fabs(labels.front()->value) <= kEqual) {
        Label* l = labels.front();
        l->position = l->mappedValue * span + spanStart;
        const int32_t p = Pixel(l->position);
        l->rect = ZuRect(p, 0, p + l->extent - 1, 0);
        lower = l->rect.x2 + gap + 1;
        // Held back until the loop is done, so that placed stays in descending order.
        startLabel = l;
        ++first;
    }
    // The test comes before the decrement, so the unsigned index cannot wrap at 0. Going downward,
    // the lower of two colliding captions gives way.
    for (size_t i = last; i-- > first;) {
        Label* l = labels[i];
        l->position = l->mappedValue * span + spanStart;
        const int32_t c = Pixel(l->position);
        const int32_t s = c - l->extent / 2;
        const int32_t e = s + l->extent - 1;
        if (c >= axisStart && c <= axisEnd && s >= lower && e <= upper) {
            l->rect = ZuRect(s, 0, e, 0);
            placed.push_back(l);
            upper = s - gap - 1;
        } else if (minorTicks && (unitRange || (l->mappedValue >= 0.0 && l->mappedValue < 1.0))) {
            skipped.push_back(l);
        }
    }
    if (startLabel) placed.push_back(startLabel);

    // Captions that found no room become the ticks. The finer subTicks appear only when none was
    // skipped; they are stored as axis values and still need mapping.
    if (minorTicks) {
        // Ascending, like the labels.
        if (!skipped.empty()) {
            for (auto it = skipped.rbegin(); it != skipped.rend(); ++it)
                result.ticks.push_back({(*it)->position, (*it)->value});
        } else {
            for (auto it = placed.rbegin(); it != placed.rend(); ++it)
                for (double t : (*it)->subTicks) result.ticks.push_back({map(t) * span + spanStart, t});
        }
    }

    const double bottom = rect.y2;
    for (Label* l : placed) {
        // Vertical positions were measured upward from 0 and are flipped here: with y2 = 300, 85
        // to 114 becomes 186 to 215.
        if (vertical) {
            const int32_t a = rect.y2 - l->rect.x1, b = rect.y2 - l->rect.x2;
            l->rect = ZuRect(rect.x1, std::min(a, b), rect.x2, std::max(a, b));
            l->position = bottom - l->position;
        } else {
            l->rect.y1 = rect.y1;
            l->rect.y2 = rect.y2;
        }
    }
    if (vertical)
        for (MinorTick& t : result.ticks) t.position = bottom - t.position;
    std::reverse(placed.begin(), placed.end());
    result.labels = std::move(placed);
}

ZuAxisRendererVolumedB::ZuAxisRendererVolumedB(int32_t topdB) {
    minorTicks = true;
    AddLabel(0.0, Caption(ZuTranslate(ZuString("silence"))));
    const ZuString format = ZuTranslate(ZuString("{0} dB"));
    const double top = std::pow(10.0, topdB / 20.0);
    // The square root of the gain ratio spreads out the quiet end: with topdB 0, -6 dB lands near
    // 0.71 and -120 dB at 0.001. The last label reaches 1, and is pinned, only when topdB is a
    // multiple of 6.
    for (int32_t dB = -120; dB <= topdB; dB += 6)
        AddLabel(std::sqrt(std::pow(10.0, dB / 20.0) / top), Caption(ZuFormat(format, dB)));
}

ZuAxisRendererVolumedBValues::ZuAxisRendererVolumedBValues(double minimum, double maximum, int32_t step,
                                                           bool withUnit) {
    minorTicks = false;
    if (step <= 0 || !std::isfinite(minimum) || !std::isfinite(maximum) || !(maximum > minimum)) return;
    const int32_t lo = RoundHalfUp(minimum), hi = RoundHalfUp(maximum);
    int32_t v = lo;
    // Division truncates toward zero, so the marks pass through 0: lo = -20 and step 6 start at
    // -18.
    if (lo < 0 && hi >= 0) v = step * (lo / step);
    const ZuString format = ZuTranslate(ZuString("{0} dB"));
    for (; v <= hi; v += step) {
        double value = (v - minimum) / (maximum - minimum);
        // hi is rounded and may differ from maximum; the exact 1 lets the layout pin this label.
        if (v == hi) value = 1.0;
        AddLabel(value, Caption(withUnit ? ZuFormat(format, v) : ZuFormat(ZuString("{0}"), v)));
    }
}

ZuAxisRendererFrequencyLog::ZuAxisRendererFrequencyLog(double lowLog10, double highLog10) {
    minorTicks = true;
    if (!std::isfinite(lowLog10) || !std::isfinite(highLog10) || !(highLog10 > lowLog10)) return;
    static constexpr double kHz[] = {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
    static constexpr const char* kText[] = {"20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k"};
    // Parts up to the next frequency, equal in Hz: 20 to 50 in three gives ticks at 30 and 40,
    // while one part gives none.
    static constexpr int32_t kParts[] = {3, 5, 1, 3, 5, 1, 3, 5, 1};
    const double range = highLog10 - lowLog10;
    for (size_t i = 0; i < std::size(kHz); ++i) {
        const double lg = std::log10(kHz[i]);
        if (lg < lowLog10 - 1e-20 || lg > highLog10 + 1e-20) continue;
        AddLabel((lg - lowLog10) / range, Caption(ZuString(kText[i])));
        if (i + 1 == std::size(kHz)) continue;
        const int32_t n = kParts[i];
        for (int32_t k = 1; k < n; ++k) {
            const double t = double(k) / n;
            const double f = (1.0 - t) * kHz[i] + t * kHz[i + 1];
            labels.back()->subTicks.push_back((std::log10(f) - lowLog10) / range);
        }
    }
}

ZuAxisRendererPercents::ZuAxisRendererPercents(int32_t from, int32_t to, int32_t step) {
    minorTicks = false;
    if (step <= 0 || to <= from) return;
    // The 64-bit counter cannot overflow when to is near the int32_t limit. A step that misses to
    // leaves no label at 1.
    for (int64_t v = from; v <= to; v += step)
        AddLabel(double(v - from) / double(to - from), Caption(ZuFormat(ZuString("{0}%"), v)));
}
