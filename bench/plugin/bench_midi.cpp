// Decoding a block of MIDI events through the processor against a plain switch over the
// same bytes that computes the same values.

#include "plugin/ZuMIDIProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

struct Event {
    int32_t offset;
    uint8_t bytes[4];
};

// 1000 events: notes on and off, controllers (mod wheel, volume, pan, sustain), pitch bend,
// aftertouch, program changes and clock bytes, on all channels.
std::vector<Event> MixedEvents() {
    std::vector<Event> events;
    uint32_t s = 12345;
    auto next = [&] { return (s = s * 1103515245u + 12345u) >> 16; };
    for (int32_t k = 0; k < 1000; ++k) {
        uint8_t channel = static_cast<uint8_t>(next() & 15);
        uint8_t a = static_cast<uint8_t>(next() & 127), b = static_cast<uint8_t>(next() & 127);
        uint8_t status;
        switch (next() % 10) {
        case 0: case 1: case 2: status = 0x90; break;
        case 3: case 4: status = 0x80; break;
        case 5: status = 0xB0; a = (next() & 1) ? 1 : 7; break;
        case 6: status = 0xE0; break;
        case 7: status = 0xA0; break;
        case 8: status = (next() & 1) ? 0xC0 : 0xD0; break;
        default: status = 0xF8; channel = 0; break;
        }
        events.push_back({k, {static_cast<uint8_t>(status | channel), a, b, 0}});
    }
    return events;
}

// Keeps what the decoded calls carry so that nothing is optimised away.
struct Sink final : ZuMIDIProcessor {
    double sum = 0;
    void ProcessNote(int32_t o, double t, int32_t channel, int32_t note, double velocity, bool on) override {
        (void)o;
        sum += t + channel + note + velocity + (on ? 1 : 0);
    }
};

void BM_ProcessorDecode(benchmark::State& state) {
    std::vector<Event> events = MixedEvents();
    Sink sink;
    sink.sampleRate = 48000;
    for (auto _ : state) {
        int32_t handled = 0;
        for (const Event& e : events) handled += sink.ProcessMIDIEvent(e.offset, e.bytes) ? 1 : 0;
        benchmark::DoNotOptimize(handled);
        benchmark::DoNotOptimize(sink.sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(events.size()));
}
BENCHMARK(BM_ProcessorDecode);

struct PlainState {
    double tempo = 120, position = 0, sum = 0, time = 0, volume = 0.5, pan = 0, bend = 0, touch = 0;
    int32_t sampleRate = 48000, program = 0;
};

__attribute__((noinline)) void PlainNote(PlainState& p, double t, int32_t channel, int32_t note, double v, bool on) {
    p.sum += t + channel + note + v + (on ? 1 : 0);
}

// The same bytes through one switch, with the same arithmetic; every decoded message keeps
// its time, as the processor hands it on with every call.
__attribute__((noinline)) bool PlainDecode(PlainState& p, int32_t o, const uint8_t* b) {
    if (o > 0) --o;
    double t = o * p.tempo / (p.sampleRate * 60.0) + p.position;
    int32_t channel = b[0] & 15, d1 = b[1] & 127, d2 = b[2] & 127;
    switch (b[0] & 0xF0) {
    case 0x80:
    case 0x90:
        PlainNote(p, t, channel, d1, d2 > 0 ? (d2 - 1) * 0.007874015748031496 : 0, (b[0] & 0xF0) == 0x90 && d2);
        return true;
    case 0xA0: p.touch = d2 * 0.007874015748031496; p.time = t; return true;
    case 0xB0:
        p.time = t;
        if (d1 == 7) { p.volume = d2 * 0.007874015748031496; return true; }
        if (d1 == 10) { p.pan = d2 * 0.007874015748031496 * 2 - 1; return true; }
        return false;
    case 0xC0: p.program = d1; p.time = t; return false;
    case 0xD0: p.touch = d1 * 0.007874015748031496; p.time = t; return true;
    case 0xE0: p.bend = (d2 * 256 + d1) * 6.103701895199438e-05 - 1; p.time = t; return true;
    default: return false;
    }
}

void BM_PlainSwitchDecode(benchmark::State& state) {
    std::vector<Event> events = MixedEvents();
    PlainState p;
    for (auto _ : state) {
        int32_t handled = 0;
        for (const Event& e : events) handled += PlainDecode(p, e.offset, e.bytes) ? 1 : 0;
        benchmark::DoNotOptimize(handled);
        benchmark::DoNotOptimize(p);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(events.size()));
}
BENCHMARK(BM_PlainSwitchDecode);

} // namespace
