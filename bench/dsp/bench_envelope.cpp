// Envelope evaluation: block fills against one ValueAt per position over a six-point mixed
// envelope, and the base item kinds' fills against their double-precision twins.

#include <benchmark/benchmark.h>

#include <vector>

#include "dsp/envelope/ZuEnvelope.h"
#include "dsp/envelope/ZuEnvelopeComputer.h"
#include "vecprim/SseKernels.h"

namespace {

constexpr int32_t N = 8192;

// Six points: quadratic, Bezier, a smoothed corner, a smooth segment, fourth order, stairs.
ZuEnvelope Mixed() {
    struct EnvelopeCase {
        double x, y;
        int32_t type;
        double c, cx, smooth;
    };
    const EnvelopeCase specs[] = {
        {0, 0.1, ZuEnvelope::TypeQuadratic, 0.6, 0, 0},
        {0.2, 0.9, ZuEnvelope::TypeBezier, -0.4, 0.5, 0.4},
        {0.4, 0.4, ZuEnvelope::TypeSmooth2, 0, 0, 0},
        {0.6, 0.7, ZuEnvelope::TypeFourthOrder, -0.7, 0, 0.3},
        {0.8, 0.2, ZuEnvelope::TypeStairs, 0.5, 0, 0},
        {1, 0.6, ZuEnvelope::TypeFourthOrder, 0, 0, 0},
    };
    ZuEnvelope e;
    for (const EnvelopeCase& s : specs) {
        auto* p = new ZuEnvelope::Point(s.x, s.y, s.c);
        p->Type = s.type;
        p->cx = s.cx;
        p->SmoothX1 = p->SmoothX2 = s.smooth;
        p->Flags = 0;
        e.Points.Append(p);
    }
    return e;
}

// Only kinds that have twins: quadratic, fourth order, Bezier and the smooth cubics.
ZuEnvelope Twinned() {
    ZuEnvelope e = Mixed();
    e.Points[4]->Type = ZuEnvelope::TypeFourthOrder;
    return e;
}

// Arguments: 1 for the twins (SSE2 flag set), 0 for the base kinds.
void SetTwins(bool on) { ZuProcessorFeatures.sse2.store(on ? 1 : 0); }

// Fills an N-value block from the start of envelope once per iteration; fill(c, out) does it.
template <typename T, typename Fill>
void RunFill(benchmark::State& state, const ZuEnvelope& envelope, const Fill& fill) {
    SetTwins(state.range(0) != 0);
    ZuEnvelopeComputer c(envelope);
    std::vector<T> out(N);
    for (auto _ : state) {
        c.Rewind(0);
        fill(c, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * N);
    ZuInitProcessorFeatures();
}

void BM_FillFloat(benchmark::State& state) {
    RunFill<float>(state, Mixed(), [](ZuEnvelopeComputer& c, float* out) { c.FillFloat(out, 0, 1.0 / N, N); });
}

void BM_ValueAtPerPosition(benchmark::State& state) {
    RunFill<float>(state, Mixed(), [](ZuEnvelopeComputer& c, float* out) {
        double x = 0;
        for (int32_t i = 0; i < N; ++i, x += 1.0 / N) out[i] = float(c.ValueAt(x));
    });
}

void BM_FillTwinnedKinds(benchmark::State& state) {
    RunFill<double>(state, Twinned(), [](ZuEnvelopeComputer& c, double* out) { c.Fill(out, 0, 1.0 / N, N); });
}

void BM_FillFloatTwinnedKinds(benchmark::State& state) {
    RunFill<float>(state, Twinned(), [](ZuEnvelopeComputer& c, float* out) { c.FillFloat(out, 0, 1.0 / N, N); });
}

} // namespace

BENCHMARK(BM_FillFloat)->Arg(1)->Arg(0);
BENCHMARK(BM_ValueAtPerPosition)->Arg(1)->Arg(0);
BENCHMARK(BM_FillTwinnedKinds)->Arg(1)->Arg(0);
BENCHMARK(BM_FillFloatTwinnedKinds)->Arg(1)->Arg(0);
