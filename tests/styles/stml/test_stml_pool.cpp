#include "styles/stml/ZuSTML.h"
#include "styles/stml/ZuSTMLPool.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPlainHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPlainHeap = true;
#else
constexpr bool kPlainHeap = false;
#endif
#else
constexpr bool kPlainHeap = false;
#endif

TEST(StmlPool, BlocksAreReusedWithinTheirSizeOnly) {
    if (kPlainHeap) GTEST_SKIP() << "the address sanitizer build uses the plain heap";
    // Sizes that round to one class share blocks; another class never gets them.
    void* a = ZuSTMLPool::Allocate(40);
    ZuSTMLPool::Release(a, 40);
    void* b = ZuSTMLPool::Allocate(100);
    EXPECT_NE(a, b);
    void* c = ZuSTMLPool::Allocate(33);
    EXPECT_EQ(a, c);
    ZuSTMLPool::Release(b, 100);
    ZuSTMLPool::Release(c, 33);
    // Beyond the largest class the heap serves and takes the block.
    void* big = ZuSTMLPool::Allocate(4096);
    ASSERT_NE(big, nullptr);
    ZuSTMLPool::Release(big, 4096);
}

TEST(StmlPool, DocumentsBuiltAndDroppedAcrossThreads) {
    const ZuString text("<p>one <b>two</b></p><tr><td width=\"50%\"><img icon=\"bullet1\"/>x</td></tr><li>three</li>");
    // Built on workers, dropped here; then built here and dropped on workers (thread exits
    // hand their blocks back).
    std::vector<ZuSTML*> built(4, nullptr);
    {
        std::vector<std::thread> workers;
        for (size_t i = 0; i < built.size(); ++i)
            workers.emplace_back([&built, &text, i] {
                built[i] = new ZuSTML();
                built[i]->SetText(text);
            });
        for (std::thread& t : workers) t.join();
    }
    for (ZuSTML* d : built) {
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->GetChildCount(), 3);
        delete d;
    }
    for (ZuSTML*& d : built) {
        d = new ZuSTML();
        d->SetText(text);
    }
    std::vector<std::thread> workers;
    for (ZuSTML* d : built) workers.emplace_back([d] { delete d; });
    for (std::thread& t : workers) t.join();
}

} // namespace
