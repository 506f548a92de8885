/*
 * Measures what it costs to deliver an integer to a handler, through a queue or directly. Three
 * benchmarks post records to a processor and have Process deliver them, in large batches or one by
 * one; the last sends straight from the event with no processor. All of them first connect a sink,
 * whose running sum is the visible result that keeps the work from being optimised away.
 */
#include "core/ZuEvent.h"
#include "core/ZuEventProcessor.h"

#include <benchmark/benchmark.h>

namespace {

using ItemEvent = ZuEvent<ZuOnItemParams<int>, ZuHandlerNoAdditionals>;

class Sink : public ZuEventTarget {
public:
    void OnItem(ZuOnItemParams<int>* p) { sum += p->item; }
    // 64 bits are needed: one pass of 1,000,000 posts adds 0 to 999,999, which is 499,999,500,000.
    int64_t sum = 0;
};

// Posting 10^6 records to one event, then draining them.
void BM_PostAndDrainOneEvent(benchmark::State& state) {
    ZuEventProcessor processor;
    ItemEvent event;
    Sink sink;
    event.Connect(&sink, &Sink::OnItem);
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) event.Post(&processor, nullptr, i);
        processor.Process();
    }
    benchmark::DoNotOptimize(sink.sum);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PostAndDrainOneEvent)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The same spread over eight events posted in turn.
void BM_PostAndDrainEightEvents(benchmark::State& state) {
    ZuEventProcessor processor;
    ItemEvent events[8];
    Sink sink;
    for (ItemEvent& e : events) e.Connect(&sink, &Sink::OnItem);
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // The low three bits choose the event, so neighbouring records go to different ones: 7
        // goes to events[7] and 8 to events[0].
        for (int i = 0; i < n; ++i) events[i & 7].Post(&processor, nullptr, i);
        processor.Process();
    }
    benchmark::DoNotOptimize(sink.sum);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PostAndDrainEightEvents)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Posting and draining one record at a time: the queue stays short.
void BM_PostDrainInterleaved(benchmark::State& state) {
    ZuEventProcessor processor;
    ItemEvent event;
    Sink sink;
    event.Connect(&sink, &Sink::OnItem);
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            // Process runs after each Post, so at most one record of this loop waits.
            event.Post(&processor, nullptr, i);
            processor.Process();
        }
    }
    benchmark::DoNotOptimize(sink.sum);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PostDrainInterleaved)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_Send(benchmark::State& state) {
    ItemEvent event;
    Sink sink;
    event.Connect(&sink, &Sink::OnItem);
    int i = 0;
    for (auto _ : state) event.Send(ZuOnItemParams<int>{nullptr, nullptr, i++});
    benchmark::DoNotOptimize(sink.sum);
}
BENCHMARK(BM_Send);

} // namespace
