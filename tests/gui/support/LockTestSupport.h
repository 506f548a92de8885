#pragma once

// The window-lock tests' reader on another thread, and the check that a changing operation
// waits for that reader.

#include "core/ZuERWLock.h"
#include "core/ZuScopedAccess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace ZuGuiTest {

// Holds a lock shared on its own thread until told to let go.
class SharedHolder {
public:
    explicit SharedHolder(ZuERWLock* lock)
        : thread_([this, lock] {
              ZuScopedAccess access(lock, ZuSynchronizationObject::kShared);
              holding_.store(true);
              while (!release_.load()) std::this_thread::yield();
          }) {
        while (!holding_.load()) std::this_thread::yield();
    }
    ~SharedHolder() { Release(); }
    SharedHolder(const SharedHolder&) = delete;
    SharedHolder& operator=(const SharedHolder&) = delete;
    void Release() {
        release_.store(true);
        if (thread_.joinable()) thread_.join();
    }

private:
    std::atomic<bool> holding_{false};
    std::atomic<bool> release_{false};
    std::thread thread_;
};

// Runs op on a thread of its own while another thread holds lock shared: op has asked for the
// lock and must not get it until the reader lets go.
inline void ExpectWaitsForReader(ZuERWLock* lock, const char* name, const std::function<void()>& op) {
    SharedHolder holder(lock);
    std::atomic<bool> done{false};
    std::thread writer([&done, &op] {
        op();
        done.store(true);
    });
    while (lock->ExclusiveRequests() == 0) std::this_thread::yield();
    EXPECT_FALSE(done.load()) << name;
    holder.Release();
    writer.join();
    EXPECT_TRUE(done.load()) << name;
}

} // namespace ZuGuiTest
