/*
 * Times two pairs of containers against plain counterparts: a block queue against a masked ring,
 * and growing a list against growing a std::vector. The block pair keeps one container alive for
 * the whole run and primes it with a block of zeros, so each pop returns what went in one pass
 * earlier. The append pair starts from an empty container in each pass, so its growth is part of
 * the time.
 */
#include "core/ZuArrayQueue.h"
#include "core/ZuList.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// The plain alternative: a fixed power-of-two ring of floats.
class Ring {
public:
    // size must be a power of two: for 256 the mask is 255, and index 256 lands on slot 0 again.
    explicit Ring(size_t size) : data_(size), mask_(size - 1) {}
    void Push(const float* v, size_t n) {
        // Nothing checks for a full ring, so the caller must keep write_ - read_ within the size.
        for (size_t i = 0; i < n; ++i) data_[(write_ + i) & mask_] = v[i];
        write_ += n;
    }
    void Pop(float* out, size_t n) {
        for (size_t i = 0; i < n; ++i) out[i] = data_[(read_ + i) & mask_];
        read_ += n;
    }

private:
    std::vector<float> data_;
    size_t mask_;
    size_t write_ = 0, read_ = 0;
};

// One block in, one block out, behind a lag of one block (the oversampler's pattern).
void QueueBlocks(benchmark::State& state) {
    const int32_t block = static_cast<int32_t>(state.range(0));
    std::vector<float> in(static_cast<size_t>(block), 0.25f), out(static_cast<size_t>(block));
    ZuArrayQueue<float> q;
    q.PushRepeated(0.0f, block);
    for (auto _ : state) {
        q.Push(in.data(), block);
        q.Pop(out.data(), block);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * block);
}

void RingBlocks(benchmark::State& state) {
    const size_t block = static_cast<size_t>(state.range(0));
    std::vector<float> in(block, 0.25f), out(block);
    // At most two blocks are held at once. Four keep the size a power of two whenever block is
    // one, as 64, 512 and 2048 are.
    Ring ring(4 * block);
    std::vector<float> zeros(block, 0.0f);
    ring.Push(zeros.data(), block);
    for (auto _ : state) {
        ring.Push(in.data(), block);
        ring.Pop(out.data(), block);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(block));
}

void ListAppend(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        ZuList<int32_t> list;
        for (int32_t i = 0; i < n; ++i) list.Append(i);
        benchmark::DoNotOptimize(list.Data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void VectorAppend(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        std::vector<int32_t> v;
        for (int32_t i = 0; i < n; ++i) v.push_back(i);
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

BENCHMARK(QueueBlocks)->Arg(64)->Arg(512)->Arg(2048);
BENCHMARK(RingBlocks)->Arg(64)->Arg(512)->Arg(2048);
BENCHMARK(ListAppend)->Arg(16)->Arg(1000)->Arg(100000);
BENCHMARK(VectorAppend)->Arg(16)->Arg(1000)->Arg(100000);
