// Arbitrary bytes through the WAV, AIFF and ZuAF readers and the MPEG container detection and
// demultiplexer: only the readers' own errors may come out, and what a read gives stays inside
// the record's limits.
#include "core/ZuException.h"
#include "dsp/samples/ZuAudioSample.h"
#include "dsp/samples/ZuMpegSource.h"
#include "io/ZuMemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void Check(const ZuAudioSample& s) {
    if (s.ChannelCount < 0 || s.ChannelCount > ZuAudioSample::MaxChannels || s.Frames < 0) __builtin_trap();
    for (int32_t c = 0; c < s.ChannelCount && s.Frames > 0; ++c) {
        const float* p = s.Channels[c];
        if (!p || p[-1] != 0 || p[s.Frames] != 0) __builtin_trap();
        volatile float last = p[s.Frames - 1];
        (void)last;
    }
}

template <typename F>
void Try(const uint8_t* data, size_t size, F&& f) {
    ZuMemoryStream m;
    m.AttachBuffer(data, static_cast<int32_t>(size));
    try {
        f(m);
    } catch (const ZuException&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20)) return 0;
    for (auto loader : {&ZuAudioSample::LoadWAV, &ZuAudioSample::LoadAIFF, &ZuAudioSample::LoadZuAF}) {
        ZuAudioSample s;
        Try(data, size, [&](ZuStream& m) { (s.*loader)(m); });
        Check(s);
    }
    Try(data, size, [&](ZuStream& m) {
        const ZuMpegWindow w = ZuDetectMpegWindow(m);
        if (w.Start < 0 || w.Start > static_cast<int64_t>(size)) __builtin_trap();
        if (w.Length > static_cast<int64_t>(size)) __builtin_trap();
        if (w.SystemStream) {
            std::vector<uint8_t> out;
            m.Seek(w.Start, ZuStream::FromStart);
            ZuDemuxMpegSystemStream(m, 0xC0, out);
            if (out.size() > size) __builtin_trap();
        }
    });
    return 0;
}
