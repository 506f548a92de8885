/*
 * Checks the list templates and ZuStringList: capacity, insertion, removal, searching, sorting,
 * ownership and handing storage over. Two counters make hidden mistakes visible: Tracked::live
 * counts the objects of owned lists, and the reference count of a shared string tells how many
 * handles the lists hold. Capacity follows the count in both directions, so many tests check it
 * after an operation. Bad indices either throw or are clamped, depending on the method.
 */
#include "core/ZuException.h"
#include "core/ZuList.h"
#include "core/ZuObject.h"
#include "core/ZuStringList.h"
#include "ZuStringTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using ZuTest::Utf8;

// Copies the elements out as UTF-8, so that whole lists can be compared at once and printed when
// they differ.
template <typename L>
std::vector<std::string> Texts(const L& list) {
    std::vector<std::string> v;
    for (int32_t i = 0; i < list.Count(); ++i) v.push_back(Utf8(list[i]));
    return v;
}

// Counts live instances so that owned lists can be checked for deletes and leaks.
struct Tracked : ZuObject {
    // Shared by all tests of this program, so a test that checks it first sets it to 0.
    static inline int live = 0;
    int id;
    explicit Tracked(int i) : id(i) { ++live; }
    // Copying counts as a new instance and keeps the id.
    Tracked(const Tracked& o) : ZuObject(o), id(o.id) { ++live; }
    ~Tracked() override { --live; }
    // The shifted id tells a clone from a copy: cloning id 2 gives 102, copying it gives 2.
    Tracked* Clone() const { return new Tracked(id + 100); }
};

ZuString Wide(const char16_t* s) { return ZuString(s); }

} // namespace

TEST(List, CapacityFollowsCount) {
    // The capacity is the smallest power of two that holds the count, and 0 for an empty list: 5
    // needs 8, and 1025 needs 2048.
    struct { int32_t n, cap; } table[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 16}, {1000, 1024}, {1025, 2048}};
    for (auto& row : table) EXPECT_EQ(ZuList<int32_t>::Cap(row.n), row.cap) << row.n;

    ZuList<int32_t> list;
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_EQ(list.Data(), nullptr);
    int32_t expected[] = {1, 2, 4, 4, 8, 8, 8, 8, 16};
    for (int32_t i = 0; i < 9; ++i) {
        // Append returns the count after the insertion, so the first call gives 1. InsertAt
        // returns an index instead.
        EXPECT_EQ(list.Append(i * 10), i + 1);
        EXPECT_EQ(list.Capacity(), expected[i]) << "after " << i + 1 << " appends";
    }

    // Removals fit the storage again.
    list.SetCount(5);
    // Five elements still need 8. Only with three left does the storage shrink to 4.
    EXPECT_EQ(list.Capacity(), 8);
    list.RemoveAt(0);
    list.RemoveAt(0);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Capacity(), 4);
    // Takes out 40, leaving 20 and 30 in a storage of exactly two.
    list.RemoveAt(2);
    EXPECT_EQ(list.Capacity(), 2);
    EXPECT_EQ(list[0], 20);
    EXPECT_EQ(list[1], 30);
    list.RemoveAt(1);
    list.RemoveAt(0);
    EXPECT_EQ(list.Capacity(), 0);
    // Removing the last element frees the storage altogether, so an empty list has a null data
    // pointer again.
    EXPECT_EQ(list.Data(), nullptr);
}

TEST(List, CheckedRemovalKeepsTheElementAndRefusesBadIndices) {
    Tracked::live = 0;
    {
        ZuOwnedList<Tracked> list;
        for (int i = 0; i < 3; ++i) list.Append(new Tracked(i));
        // Fetched before the removal, because RemoveAtChecked only takes the pointer out of the
        // list. The object then belongs to the caller, who deletes it below.
        Tracked* taken = list[1];
        list.RemoveAtChecked(1);
        EXPECT_EQ(Tracked::live, 3);
        EXPECT_EQ(list.Count(), 2);
        delete taken;
        // Deletes the object as well. Of the three, only id 2 is still alive.
        list.RemoveAndDelete(0);
        EXPECT_EQ(Tracked::live, 1);
        // With one element left, 1 is the first index past the end.
        for (int32_t index : {-1, 1}) {
            try {
                list.RemoveAtChecked(index);
                ADD_FAILURE() << "no exception for " << index;
            } catch (const ZuException& e) {
                EXPECT_EQ(Utf8(e.Message()), "Index out of range.");
            }
            EXPECT_EQ(list.Count(), 1);
        }
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(List, BadRemovalThrowsAndChangesNothing) {
    ZuStringList list;
    list.Append("a");
    list.Append("b");
    list.Append("c");
    // Index 3 equals the count and must be refused like the distant ones.
    for (int32_t index : {-1, 3, 100, INT32_MIN}) {
        try {
            list.RemoveAt(index);
            ADD_FAILURE() << "no exception for " << index;
        } catch (const ZuException& e) {
            EXPECT_EQ(Utf8(e.Message()), "Index out of range.");
            EXPECT_EQ(e.Code(), 0);
            EXPECT_TRUE(e.Title().IsEmpty());
        }
        EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "b", "c"}));
        // The throw has to come before any element moves or the storage shrinks, so the capacity
        // is still the 4 that three elements need.
        EXPECT_EQ(list.Capacity(), 4);
    }
}

TEST(List, InsertAtAndMoveClamp) {
    ZuList<int32_t> list;
    EXPECT_EQ(list.InsertAt(-5, 1), 0);
    EXPECT_EQ(list.InsertAt(-5, 0), 0);
    // Two elements are present, so the requested index 9 is cut to 2, the end. Negative indices
    // become 0.
    EXPECT_EQ(list.InsertAt(list.Count() + 7, 3), 2);
    EXPECT_EQ(list.InsertAt(2, 2), 2);
    EXPECT_EQ(std::vector<int32_t>(list.begin(), list.end()), (std::vector<int32_t>{0, 1, 2, 3}));

    // The second index is the place the element has after the move, so 0 to 3 puts it last. Both
    // indices are clamped: 99 to -4 acts like 3 to 0.
    struct { int32_t from, to; std::vector<int32_t> result; } moves[] = {
        {0, 3, {1, 2, 3, 0}}, {3, 0, {3, 0, 1, 2}}, {1, 1, {0, 1, 2, 3}},
        {-4, 99, {1, 2, 3, 0}}, {99, -4, {3, 0, 1, 2}}, {2, 1, {0, 2, 1, 3}},
    };
    for (auto& m : moves) {
        ZuList<int32_t> copy(list);
        copy.Move(m.from, m.to);
        EXPECT_EQ(std::vector<int32_t>(copy.begin(), copy.end()), m.result) << m.from << "->" << m.to;
    }
    ZuList<int32_t> empty;
    // Clamping has no valid index to offer in an empty list, so the move must do nothing.
    empty.Move(0, 1);
    EXPECT_EQ(empty.Count(), 0);
}

TEST(List, SetCountNeverGrowsAndReleasesStrings) {
    ZuString shared = ZuString::CopyOf("shared text");
    ZuStringList list;
    for (int i = 0; i < 5; ++i) list.Append(shared);
    // Five handles in the list and the local one.
    EXPECT_EQ(shared.References(), 6);
    // A count above the present one is ignored, since there are no elements to fill the gap.
    list.SetCount(6);
    EXPECT_EQ(list.Count(), 5);
    list.SetCount(2);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Capacity(), 2);
    // The three dropped elements gave up their references: two remain in the list, plus the local
    // one.
    EXPECT_EQ(shared.References(), 3);
    // A negative count is taken as 0 and frees the storage.
    list.SetCount(-1);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Data(), nullptr);
    EXPECT_EQ(shared.References(), 1);
}

TEST(List, StringsSurviveByteMoves) {
    // Inserts, removals, reallocations and sorts move strings as bytes: the reference counts
    // must come out exact and every text intact (ASan checks the rest).
    ZuString shared = ZuString::CopyOf("x");
    {
        ZuStringList list;
        for (int i = 0; i < 40; ++i) {
            // Every third number goes to the front and the others into the middle, so existing
            // elements are shifted again and again.
            list.InsertAt(i % 3 == 0 ? 0 : list.Count() / 2, ZuString::FromInteger(i));
            list.Append(shared);
        }
        for (int i = 0; i < 40; ++i) list.Append(list[i]); // the argument lives in the list
        EXPECT_EQ(list.Count(), 120);
        int32_t sharing = 0;
        // Compares storage and not text, so this counts real handles to shared. How many of the
        // first 40 elements are shared depends on the layout, hence counting instead of a fixed
        // number.
        for (const ZuString& s : list) sharing += s.RawText() == shared.RawText();
        EXPECT_EQ(shared.References(), 1 + sharing);
        EXPECT_GE(sharing, 40);
        list.Sort();
        // The index advances while the list shrinks, so every second element goes, which leaves 90
        // of the 120.
        for (int i = 0; i < 30; ++i) list.RemoveAt(i);
        ZuStringList copy(list);
        EXPECT_EQ(Texts(copy), Texts(list));
    }
    // The list, its copy and all moved elements are gone. A lost or doubled reference would leave
    // a different number.
    EXPECT_EQ(shared.References(), 1);
}

TEST(List, OwnedListDeletesUnlessKept) {
    Tracked::live = 0;
    Tracked* kept = nullptr;
    {
        ZuOwnedList<Tracked> list;
        for (int i = 0; i < 6; ++i) list.Append(new Tracked(i));
        EXPECT_EQ(Tracked::live, 6);
        list.RemoveAt(0);
        EXPECT_EQ(Tracked::live, 5);
        kept = list[0];
        // The second argument keeps the object alive and hands it to the caller, so the live count
        // stays at 5.
        list.RemoveAt(0, true);
        EXPECT_EQ(Tracked::live, 5);
        EXPECT_EQ(kept->id, 1);
        // Cuts four elements to three and deletes the surplus one. Three in the list and the kept
        // one make 4.
        list.SetCount(3);
        EXPECT_EQ(Tracked::live, 4);

        // Copying an owned list duplicates the objects, since two lists deleting the same pointer
        // would destroy it twice. Three new ones make 7.
        ZuOwnedList<Tracked> copy(list);
        EXPECT_EQ(Tracked::live, 7);
        EXPECT_NE(copy[0], list[0]);
        EXPECT_EQ(copy[2]->id, list[2]->id);

        ZuOwnedList<Tracked> clones;
        // CloneFrom goes through Clone, which the id raised by 100 shows.
        clones.CloneFrom(list);
        EXPECT_EQ(clones[1]->id, list[1]->id + 100);
        EXPECT_EQ(Tracked::live, 10);

        // The pointers are saved first, because DeleteAll(true) empties the list without deleting,
        // and nothing else would know the objects any more.
        std::vector<Tracked*> forgotten(clones.begin(), clones.end());
        clones.DeleteAll(true);
        EXPECT_EQ(clones.Count(), 0);
        EXPECT_EQ(clones.Capacity(), 0);
        EXPECT_EQ(Tracked::live, 10);
        for (Tracked* t : forgotten) delete t;
    }
    // Both remaining lists have deleted their elements; only the kept object is left.
    EXPECT_EQ(Tracked::live, 1);
    delete kept;
    EXPECT_EQ(Tracked::live, 0);
}

TEST(List, FindIgnoresCaseAndAccents) {
    ZuStringList list;
    list.Append("alpha");
    list.Append(Wide(u"caf\u00e9"));
    list.Append("Cafe");
    // The accented text at 1 matches before "Cafe" at 2, since the first match counts. Below,
    // "caf" finds nothing because the whole text must match.
    EXPECT_EQ(list.Find(ZuString("CAFE")), 1);
    EXPECT_EQ(list.Find(ZuString("ALPHA")), 0);
    EXPECT_EQ(list.Find(ZuString("caf")), -1);

    ZuList<int32_t> numbers;
    for (int32_t v : {5, -1, 7, -1}) numbers.Append(v);
    EXPECT_EQ(numbers.Find(-1), 1);
    EXPECT_EQ(numbers.Find(9), -1);

    // Pointers the list does not own are found by identity; keyed records through the pointer.
    Tracked a(1), b(2);
    ZuList<Tracked*> targets;
    targets.Append(&a);
    targets.Append(&b);
    EXPECT_EQ(targets.Find(&b), 1);
    EXPECT_EQ(targets.Find(static_cast<Tracked*>(nullptr)), -1);
    struct Named {
        ZuString name;
        // Gives a list of plain pointers a text to search and sort by.
        const ZuString& ListKey() const { return name; }
    };
    Named x{"Xylo"}, y{"yew"};
    ZuList<Named*> named;
    named.Append(&x);
    named.Append(&y);
    EXPECT_EQ(named.Find(ZuString("YEW")), 1);
    // An equal key is inserted in front of the one already there. The list then holds the same
    // pointer twice, which is harmless here because it does not own it.
    EXPECT_EQ(named.InsertSorted(&y), 1);
}

TEST(List, InsertSortedAndFindSorted) {
    ZuStringList list;
    for (const char* s : {"A", "B", "c"}) list.Append(s);
    // "b" equals "B" in text order and lands in front of it.
    EXPECT_EQ(list.InsertSorted("b"), 1);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"A", "b", "B", "c"}));
    EXPECT_EQ(list.InsertSorted("d"), 4);
    EXPECT_EQ(list.InsertSorted(""), 0);

    ZuStringList accents;
    accents.Append("a");
    accents.Append(Wide(u"\u00e9"));
    accents.Append("f");
    // "e" and its accented form are equal in text order, so the new one again goes first.
    EXPECT_EQ(accents.InsertSorted("e"), 1);
    EXPECT_EQ(Utf8(accents[1]), "e");

    ZuStringList two;
    two.Append("abc");
    two.Append("abd");
    // Both bounds are inclusive. A range whose first index is above its last is empty and gives
    // -1.
    EXPECT_EQ(two.FindSorted(0, 1, "ABC"), 0);
    EXPECT_EQ(two.FindSorted(0, 1, "abd"), 1);
    EXPECT_EQ(two.FindSorted(0, 1, "ab"), -1);
    EXPECT_EQ(two.FindSorted(1, 0, "abc"), -1);

    // The probe of an even range is its lower middle: two elements probe the first one first.
    std::vector<int32_t> probes;
    auto recording = [&](const ZuString& e, const ZuString& k) {
        // Recovers the probed index from the element's address, which works because the comparison
        // gets a reference into the list's own storage.
        probes.push_back(static_cast<int32_t>(&e - two.Data()));
        return ZuString::CompareNoCase(e, k);
    };
    // The qualified call selects the ZuList version, which accepts a comparison function.
    two.ZuList::FindSorted(0, 1, ZuString("abd"), recording);
    EXPECT_EQ(probes, (std::vector<int32_t>{0, 1}));

    // Every element of a larger sorted list is found; texts in between are not.
    ZuList<int32_t> numbers;
    // The values run from -20 to 52 in steps of 2, so each odd number looked up below falls into a
    // gap or, with 53, past the end.
    for (int32_t i = 0; i < 37; ++i) numbers.Append(i * 2 - 20);
    for (int32_t i = 0; i < 37; ++i) {
        EXPECT_EQ(numbers.FindSorted(i * 2 - 20), i);
        EXPECT_EQ(numbers.FindSorted(i * 2 - 19), -1);
    }
    ZuList<int32_t> none;
    EXPECT_EQ(none.FindSorted(3), -1);
}

TEST(List, QuicksortMatchesReferenceOrder) {
    // A fixed seed repeats the same values in every run, so a failure can be reproduced.
    std::mt19937 random(12345);
    for (int32_t n : {0, 1, 2, 7, 8, 9, 16, 31, 100, 1000}) {
        // A spread of 3 gives only -1, 0 and 1, so nearly everything is a duplicate. The large
        // spread gives mostly distinct values.
        for (int32_t spread : {3, 1000000}) {
            ZuList<int32_t> list;
            std::vector<int32_t> reference;
            for (int32_t i = 0; i < n; ++i) {
                int32_t v = static_cast<int32_t>(random() % spread) - spread / 2;
                list.Append(v);
                reference.push_back(v);
            }
            list.Sort();
            std::sort(reference.begin(), reference.end());
            EXPECT_EQ(std::vector<int32_t>(list.begin(), list.end()), reference) << n << "/" << spread;
        }
    }
    // Sorting a sub-range leaves the rest alone.
    ZuList<int32_t> list;
    for (int32_t v : {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}) list.Append(v);
    // Both bounds are inclusive: positions 2 to 7 hold 7 down to 2 and are turned round, while 9,
    // 8, 1 and 0 stay in place.
    list.Sort(2, 7);
    EXPECT_EQ(std::vector<int32_t>(list.begin(), list.end()), (std::vector<int32_t>{9, 8, 2, 3, 4, 5, 6, 7, 1, 0}));
}

TEST(List, StringSortUsesTextOrder) {
    ZuStringList list;
    for (const char16_t* s : {u"b", u"A", u"\u00e0", u"C"}) list.Append(Wide(s));
    list.Sort();
    auto texts = Texts(list);
    // 'A' and 'à' are equal in text order; their relative order is not promised.
    EXPECT_EQ(texts[2], "b");
    EXPECT_EQ(texts[3], "C");
    EXPECT_TRUE((texts[0] == "A" && texts[1] == "\xC3\xA0") || (texts[1] == "A" && texts[0] == "\xC3\xA0"));

    ZuStringList many;
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i) {
        ZuString s;
        // One to four letters out of a, b and c in either case. That allows just 120 texts when
        // case is ignored, so 200 strings must contain equal ones.
        for (int k = 0, len = 1 + static_cast<int>(random() % 4); k < len; ++k)
            s.AppendChar(static_cast<char16_t>((random() % 2 ? 'a' : 'A') + random() % 3));
        many.Append(s);
    }
    many.Sort();
    // Equal neighbours are expected, so the order is checked with less or equal.
    for (int32_t i = 1; i < many.Count(); ++i) EXPECT_LE(ZuString::CompareNoCase(many[i - 1], many[i]), 0);
}

TEST(List, CocktailSortIsStable) {
    struct Item {
        int32_t order;
        // The original position. After sorting, tags must rise within each group of equal order,
        // which is what stable means.
        int32_t tag;
    };
    ZuList<Item> items;
    int32_t orders[] = {3, 1, 2, 1, 3, 0, 2, 1};
    for (int32_t i = 0; i < 8; ++i) items.Append({orders[i], i});
    items.CocktailSort([](const Item& a, const Item& b) { return a.order - b.order; });
    std::vector<std::pair<int32_t, int32_t>> got;
    for (auto& it : items) got.emplace_back(it.order, it.tag);
    EXPECT_EQ(got, (std::vector<std::pair<int32_t, int32_t>>{{0, 5}, {1, 1}, {1, 3}, {1, 7}, {2, 2}, {2, 6}, {3, 0}, {3, 4}}));

    // Curve points count as equal unless the first exceeds the second by more than 1e-50.
    struct Point {
        double x;
        int32_t tag;
    };
    // Returns 1 or 0 and no negative number, so the sort may exchange neighbours only on a
    // positive result.
    auto byX = [](const Point& a, const Point& b) { return a.x - b.x > 1e-50 ? 1 : 0; };
    ZuList<Point> points;
    points.Append({1.0 + 0, 0});
    points.Append({0.5, 1});
    points.Append({1e-60, 2});
    points.Append({0.0, 3});
    points.CocktailSort(byX);
    // 1e-60 and 0.0 differ by less than the tolerance and count as equal, so they keep their
    // original order although the first is slightly larger.
    EXPECT_EQ(points[0].tag, 2);
    EXPECT_EQ(points[1].tag, 3);
    EXPECT_EQ(points[2].tag, 1);
    EXPECT_EQ(points[3].tag, 0);
}

TEST(List, MoveAllToBothBranches) {
    ZuString shared = ZuString::CopyOf("s");
    ZuStringList source;
    for (int i = 0; i < 3; ++i) source.Append(shared);
    // Remembered to show that the storage itself changes hands.
    const ZuString* storage = source.Data();

    // An empty target takes the storage over.
    ZuStringList target;
    source.MoveAllTo(target);
    EXPECT_EQ(target.Data(), storage);
    EXPECT_EQ(target.Count(), 3);
    EXPECT_EQ(target.Capacity(), 4);
    EXPECT_EQ(source.Count(), 0);
    EXPECT_EQ(source.Capacity(), 0);
    EXPECT_EQ(source.Data(), nullptr);
    // Three handles in the target and the local one, the same number as before the move.
    EXPECT_EQ(shared.References(), 4);

    // A filled target gets the elements appended; nothing is copied or released.
    ZuStringList more;
    more.Append("a");
    more.Append("b");
    more.MoveAllTo(target);
    EXPECT_EQ(Texts(target), (std::vector<std::string>{"s", "s", "s", "a", "b"}));
    // Five elements no longer fit into 4, so the target grows to 8 and its data may have moved.
    EXPECT_EQ(target.Capacity(), 8);
    EXPECT_EQ(more.Data(), nullptr);
    EXPECT_EQ(shared.References(), 4);
}

TEST(StringList, Join) {
    ZuStringList list;
    // The separator stands only between elements: none for an empty list or a single element.
    EXPECT_TRUE(list.Join(", ").IsEmpty());
    list.Append("x");
    EXPECT_EQ(Utf8(list.Join(", ")), "x");
    list.Append("y");
    list.Append("z");
    EXPECT_EQ(Utf8(list.Join(", ")), "x, y, z");

    ZuStringList pieces;
    // Two separators in a row enclose an empty piece, which is kept. Joining therefore gives back
    // the same structure.
    ZuString("a;b;;c").Split(';', pieces);
    EXPECT_EQ(Utf8(pieces.Join("|")), "a|b||c");
}
