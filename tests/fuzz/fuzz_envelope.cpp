// Arbitrary bytes as a stored envelope: the XML is loaded, the points read and validated, the
// curve built and read by position and in blocks, then written and read back. Only the
// system's own errors may come out; the sanitizers watch everything else. The first four bytes
// give the x and y ranges.
#include "core/ZuException.h"
#include "dsp/envelope/ZuEnvelope.h"
#include "dsp/envelope/ZuEnvelopeComputer.h"
#include "io/ZuMemoryStream.h"
#include "io/xml/ZuXMLItem.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void Exercise(ZuEnvelope& e) {
    ZuEnvelopeComputer c(e);
    const double from = e.MinX - 0.5, to = e.MaxX + 0.5, step = (to - from) / 61;
    std::vector<double> d(64);
    std::vector<float> f(64);
    c.Fill(d.data(), from, step, 64);
    c.Rewind(from);
    c.FillFloat(f.data(), from, step, 64);
    c.Rewind(from);
    for (double x = from; x < to; x += step) (void)c.ValueAt(x);
    (void)e.ValueAt((from + to) / 2);
    for (int32_t i = 0; i < e.Points.Count(); ++i) {
        double l, r;
        e.GetPointHandles(i, l, r);
        (void)e.FindSegment(l);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size > (1 << 16)) return 0;
    ZuEnvelope e;
    e.MinX = -data[0] / 16.0;
    e.MaxX = data[1] / 16.0;
    e.MinY = -data[2] / 16.0;
    e.MaxY = data[3] / 16.0;
    ZuMemoryStream stream;
    stream.Write(data + 4, int32_t(size - 4));
    stream.Seek(0, 0);
    ZuXMLItem root;
    try {
        if (!root.LoadFromStream(stream)) return 0;
        e.Store(ZuStorageContext{false, &root});
    } catch (const ZuException&) {
        return 0;
    }
    Exercise(e);
    e.RemoveDuplicatePoints();
    e.FitYToRange();
    e.SortByX();
    Exercise(e);

    ZuXMLItem out("Envelope");
    e.Store(ZuStorageContext{true, &out});
    ZuEnvelope back = e;
    back.Store(ZuStorageContext{false, &out});
    if (back.Points.Count() > e.Points.Count()) __builtin_trap();
    Exercise(back);
    return 0;
}
