#pragma once
// Envelopes from short point tables and a processor with or without SSE2 for the choice of
// the double-precision item twins.

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "dsp/envelope/ZuEnvelope.h"
#include "tests/vecprim/FakeCpu.h"
#include "vecprim/SseKernels.h"

namespace ZuTest {

struct PointSpec {
    double x, y;
    int32_t type = ZuEnvelope::TypeFourthOrder;
    double c = 0;
    double cx = 0;
};

inline ZuEnvelope MakeEnvelope(std::initializer_list<PointSpec> points, double minX = 0, double maxX = 1,
                               double minY = 0, double maxY = 1) {
    ZuEnvelope e;
    e.MinX = minX;
    e.MaxX = maxX;
    e.MinY = minY;
    e.MaxY = maxY;
    for (const PointSpec& s : points) {
        auto* p = new ZuEnvelope::Point(s.x, s.y, s.c);
        p->Type = s.type;
        p->cx = s.cx;
        e.Points.Append(p);
    }
    return e;
}

// The processor flags of a machine with SSE, with or without SSE2, while it lives.
class Sse2Processor {
public:
    explicit Sse2Processor(bool sse2) {
        cpu_.Level(sse2 ? 1 : 0);
        scope_ = std::make_unique<FakeCpuScope>(cpu_);
        ZuInitProcessorFeatures();
    }
    ~Sse2Processor() {
        scope_.reset();
        ZuInitProcessorFeatures();
    }

private:
    FakeCpu cpu_;
    std::unique_ptr<FakeCpuScope> scope_;
};

} // namespace ZuTest
