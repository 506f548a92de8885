#pragma once
// Renders 64-frame stereo blocks through a plug-in on a thread of its own, as a host's audio
// thread would, while a test changes settings from its own thread.

#include "plugin/host/ZuAudioPlugin.h"

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace ZuTest {

class BlockRunner {
public:
    // Returns once the first block has run.
    explicit BlockRunner(ZuAudioPlugin& plugin, float level = 0.5f)
        : left_(64, level), right_(64, level), outLeft_(64), outRight_(64) {
        thread_ = std::thread([this, &plugin] {
            float* in[ZuAudioPlugin::kSlots] = {left_.data(), right_.data()};
            float* out[ZuAudioPlugin::kSlots] = {outLeft_.data(), outRight_.data()};
            while (!stop_.load()) {
                plugin.ProcessAudio(in, out, 64, true);
                blocks_.fetch_add(1);
            }
        });
        while (blocks_.load() == 0) std::this_thread::yield();
    }
    BlockRunner(const BlockRunner&) = delete;
    BlockRunner& operator=(const BlockRunner&) = delete;
    ~BlockRunner() { Stop(); }

    // Waits for the block in progress to end.
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    int32_t Blocks() const { return blocks_.load(); }

private:
    std::vector<float> left_, right_, outLeft_, outRight_;
    std::atomic<bool> stop_{false};
    std::atomic<int32_t> blocks_{0};
    std::thread thread_;
};

} // namespace ZuTest
