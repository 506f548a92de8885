// Growth the containers cannot make: a count past what the type holds, or memory the system
// refuses. Each raises "Out of memory." and leaves the container as it was.

#include "core/ZuArrayQueue.h"
#include "core/ZuException.h"
#include "core/ZuList.h"
#include "core/ZuSharedBuffer.h"
#include "core/ZuString.h"
#include "core/ZuStringList.h"

#include "ZuExceptionTestSupport.h"
#include "ZuTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

using ZuTest::MessageOf;
using ZuTest::Utf8;

// 2^30 + 1 still fits an int32_t, but Cap turns it into 2^31, one more than an int32_t can hold.
constexpr int64_t kPastTheLargestCount = (int64_t{1} << 30) + 1;

std::vector<float> Contents(const ZuList<float>& l) { return std::vector<float>(l.begin(), l.end()); }

// A list of n values 0, 1, 2 ...
ZuList<float> Counting(int32_t n) {
    // The values are small whole numbers, which a float holds exactly, so lists can be compared
    // with ==.
    ZuList<float> l;
    for (int32_t i = 0; i < n; ++i) l.Append(static_cast<float>(i));
    return l;
}

} // namespace

TEST(OutOfMemory, ListGrowthPastTheLargestCountKeepsTheList) {
    EXPECT_EQ(ZuList<float>::Cap(kPastTheLargestCount), int64_t{1} << 31);
    EXPECT_EQ(ZuList<float>::Cap(ZuList<float>::MaxCount), ZuList<float>::MaxCount);

    // Both an empty list and one that already holds values are tried. With start 10 the request of
    // MaxCount - 10 + 1 would fit on its own; only the sum, MaxCount + 1, is too large.
    for (int32_t start : {0, 10}) {
        ZuList<float> l = Counting(start);
        const std::vector<float> before = Contents(l);
        const int32_t capacity = l.Capacity();
        // Starts at a value other than the expected one, so the check below proves that the
        // exception's code was stored.
        int32_t code = -1;
        EXPECT_EQ(MessageOf([&] { l.AppendRepeated(kPastTheLargestCount, 7.0f); }, &code), "Out of memory.") << start;
        EXPECT_EQ(code, ZuException::Failure);
        // Counts whose sum with the count held passes the largest one, and the largest request.
        EXPECT_EQ(MessageOf([&] { l.AppendRepeated(ZuList<float>::MaxCount - start + 1, 7.0f); }), "Out of memory.");
        EXPECT_EQ(MessageOf([&] { l.AppendRepeated(INT32_MAX, 7.0f); }), "Out of memory.");
        EXPECT_EQ(Contents(l), before) << start;
        // An unchanged capacity shows that the refusal came before any new size was recorded, and
        // the append after it shows that the list still works.
        EXPECT_EQ(l.Capacity(), capacity) << start;
        l.Append(99.0f);
        EXPECT_EQ(l.Count(), start + 1);
    }

    // Lists on top of ZuList: texts and the sample queue.
    ZuStringList texts;
    texts.Append("a");
    EXPECT_EQ(MessageOf([&] { texts.AppendRepeated(kPastTheLargestCount, ZuString("b")); }), "Out of memory.");
    ASSERT_EQ(texts.Count(), 1);
    EXPECT_EQ(Utf8(texts[0]), "a");

    ZuArrayQueue<float> queue;
    const float three[] = {1, 2, 3};
    queue.Push(three, 3);
    // With 3 values queued, adding INT32_MAX would overflow a 32-bit sum, so the total has to be
    // checked before it is used.
    EXPECT_EQ(MessageOf([&] { queue.PushRepeated(0.0f, INT32_MAX); }), "Out of memory.");
    EXPECT_EQ(MessageOf([&] { queue.PushRepeated(0.0f, static_cast<int32_t>(kPastTheLargestCount)); }), "Out of memory.");
    ASSERT_EQ(queue.Queued(), 3);
    EXPECT_EQ(std::vector<float>(queue.Values(), queue.Values() + 3), std::vector<float>(three, three + 3));
}

TEST(OutOfMemory, StringGrowthPastTheLargestBlockKeepsTheText) {
    // Covers a text made from a literal and one built at run time. The loop variable is a copy
    // because the elements of an initializer list are const, while the calls below change the
    // string.
    for (ZuString s : {ZuString("literal"), ZuString::FromUTF8("shared \xC3\xA9")}) {
        const std::string before = Utf8(s);
        EXPECT_EQ(MessageOf([&] { s.AppendRepeated('x', INT32_MAX); }), "Out of memory.");
        EXPECT_EQ(MessageOf([&] { s.Reserve(int64_t{1} << 30); }), "Out of memory.");
        EXPECT_EQ(MessageOf([&] { s.ReserveExact(int64_t{1} << 30); }), "Out of memory.");
        EXPECT_EQ(MessageOf([&] { s.ReserveExact(INT32_MAX); }), "Out of memory.");
        EXPECT_EQ(Utf8(s), before);
        s.AppendChar('!');
        EXPECT_EQ(Utf8(s), before + "!");
    }
    // These two lines pin the limit from both sides: 2^29 characters need more than the largest
    // block, while (kMaxBlock - 8) / 2 characters fill it exactly.
    EXPECT_GT(ZuString::BlockSize(int64_t{1} << 29), ZuString::kMaxBlock);
    EXPECT_EQ(ZuString::BlockSize((ZuString::kMaxBlock - 8) / 2), ZuString::kMaxBlock);
}

// Under a 2 GiB address space the heap refuses long before the types' limits: every
// framework call still raises its own error, never std::bad_alloc, and keeps what it held.
TEST(OutOfMemory, RefusedMemoryRaisesTheFrameworksErrorUnderAnAddressLimit) {
    if (ZuTest::kSanitizedAddressSpace) GTEST_SKIP() << "the sanitizer's shadow memory needs the address space";
    const int code = ZuTest::RunWithAddressLimit(uint64_t{2} << 30, [] {
        // Failures inside the limited run travel as a return code with a line on stderr, not as
        // gtest assertions. The caller compares the code with 0.
        auto fail = [](const char* what) {
            std::fprintf(stderr, "%s\n", what);
            return 1;
        };
        // Each kind is grown until the heap refuses; what was refused is checked, then let go.
        try {
            for (int32_t start : {0, 10}) {
                ZuList<float> l = Counting(start);
                // Keeps each grown list alive, so that the rounds add up until the address space
                // is used.
                std::vector<ZuList<float>> held;
                for (int round = 0;; ++round) {
                    // Eight rounds would need 8 GiB under a 2 GiB limit, so reaching this means
                    // that the limit was not in force or a refusal was missed.
                    if (round == 8) return fail("a list never ran out of memory");
                    try {
                        l.AppendRepeated(int64_t{1} << 28, 1.0f); // 1 GiB of floats
                    } catch (const ZuException& e) {
                        if (Utf8(e.Message()) != "Out of memory.") return fail("list: wrong message");
                        break;
                    }
                    held.push_back(std::move(l));
                    // The old list was moved into the held ones, so the next round needs a fresh
                    // one with the same starting values.
                    l = Counting(start);
                }
                if (Contents(l) != Contents(Counting(start))) return fail("list changed");
            }

            ZuString text = ZuString::FromUTF8("kept");
            std::vector<ZuString> texts;
            for (int round = 0;; ++round) {
                if (round == 8) return fail("a string never ran out of memory");
                // Each round grows a copy, so the short original stays available and a refused
                // copy can be compared with "kept".
                ZuString grown(text);
                try {
                    // Together with the 4 characters held this makes 2^29 - 12, just under the
                    // 2^29 that is too long for a block, so that the heap is what refuses.
                    grown.AppendRepeated('x', (1 << 29) - 16); // a block of 1 GiB
                } catch (const ZuException& e) {
                    if (Utf8(e.Message()) != "Out of memory.") return fail("string: wrong message");
                    if (Utf8(grown) != "kept") return fail("string changed");
                    break;
                }
                texts.push_back(grown);
            }
            // Gives the large strings back, so the buffers below start with that address space
            // free and run out through their own allocations.
            texts.clear();

            ZuSharedBuffer buffer = ZuSharedBuffer::Allocate(4);
            std::memcpy(buffer.Data(), "abcd", 4);
            std::vector<ZuSharedBuffer> buffers;
            bool refused = false;
            // Unlike the loops above, this one ends by itself after 8 rounds, so the flag is
            // needed to tell a refusal from eight successes.
            for (int round = 0; round < 8 && !refused; ++round) {
                try {
                    buffers.push_back(ZuSharedBuffer::Allocate(1 << 30));
                } catch (const ZuException& e) {
                    if (Utf8(e.Message()) != "Out of memory.") return fail("buffer: wrong message");
                    refused = true;
                }
            }
            if (!refused) return fail("a buffer never ran out of memory");
            // A second handle on the same bytes: the failed resize must neither alter them nor
            // separate the two handles.
            ZuSharedBuffer shared(buffer);
            try {
                // 2^31 - 1 bytes is one byte short of the whole 2 GiB limit, and the program
                // itself already takes part of that.
                shared.Resize(INT32_MAX);
                return fail("a resize past the address space succeeded");
            } catch (const ZuException& e) {
                if (Utf8(e.Message()) != "Out of memory.") return fail("resize: wrong message");
            }
            // Equal data pointers prove that the handle still shares the original block, which
            // equal contents alone would not show.
            if (shared.Size() != 4 || std::memcmp(shared.Data(), "abcd", 4) != 0 || shared.Data() != buffer.Data())
                return fail("resize changed the buffer");
        } catch (const std::bad_alloc&) {
            // The inner handlers take only ZuException, so a std::bad_alloc from any stage passes
            // them and ends here.
            return fail("std::bad_alloc escaped a framework call");
        }
        return 0;
    });
    EXPECT_EQ(code, 0);
}
