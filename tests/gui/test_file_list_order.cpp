// A file list's order (files before folders, names without case) over its quicksort and the
// selection sort of short ranges, and removal of an entry by index.

#include "gui/lists/ZuFileListOrder.h"

#include "ZuStringTestSupport.h"
#include "core/ZuException.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct Entry {
    static inline int live = 0;
    // A copy: a bare literal view would outlive the names built below.
    Entry(const char* entryName, bool isDirectory) : name(ZuString::FromUTF8(entryName)), directory(isDirectory) { ++live; }
    ~Entry() { --live; }
    ZuString name;
    bool directory;
};

using Entries = ZuList<Entry*, 2, ZuListOwned<Entry>>;

int32_t Compare(const Entry* a, const Entry* b) {
    return ZuFileListOrder::ByKindThenText(a->directory, a->name, b->directory, b->name);
}

std::vector<std::string> Names(const Entries& list) {
    std::vector<std::string> out;
    for (const Entry* e : list) out.push_back(ZuTest::Utf8(e->name));
    return out;
}

} // namespace

TEST(FileListOrder, FilesComeBeforeFoldersAndCaseIsIgnored) {
    Entries list;
    list.Append(new Entry("c", true));
    list.Append(new Entry("b.txt", false));
    list.Append(new Entry("A.txt", false));
    ZuFileListOrder::Sort(list, Compare);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"A.txt", "b.txt", "c"}));
}

TEST(FileListOrder, LongListsSortLikeTheOrderSays) {
    // Past eight entries the quicksort splits; every size up to a few hundred, with repeats.
    std::mt19937 random(7);
    for (int32_t n : {2, 8, 9, 17, 64, 300}) {
        Entries list;
        for (int32_t i = 0; i < n; ++i) {
            std::string name(1 + random() % 3, 'a');
            for (char& c : name) c = static_cast<char>((random() % 2 ? 'a' : 'A') + random() % 4);
            list.Append(new Entry(name.c_str(), random() % 3 == 0));
        }
        ZuFileListOrder::Sort(list, Compare);
        ASSERT_EQ(list.Count(), n);
        for (int32_t i = 1; i < n; ++i) EXPECT_LE(Compare(list[i - 1], list[i]), 0) << n << " at " << i;
    }
    EXPECT_EQ(Entry::live, 0);
}

TEST(FileListOrder, RemovingAtTheCountIsOutOfRangeAndChangesNothing) {
    Entries list;
    list.Append(new Entry("a", false));
    list.Append(new Entry("b", false));
    try {
        list.RemoveAt(list.Count());
        ADD_FAILURE() << "no exception";
    } catch (const ZuException& e) {
        EXPECT_EQ(ZuTest::Utf8(e.Message()), "Index out of range.");
    }
    EXPECT_THROW(list.RemoveAt(-1), ZuException);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "b"}));
    // A removal destroys the entry unless it is kept for the caller.
    list.RemoveAt(0);
    EXPECT_EQ(Entry::live, 1);
    Entry* kept = list[0];
    list.RemoveAt(0, true);
    EXPECT_EQ(Entry::live, 1);
    delete kept;
}
