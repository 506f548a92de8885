/*
 * Exercises the tree of ZuXMLItem in memory: attribute order and lookup, child links, copies,
 * attachments, iterators and the random mixing of two trees. Parent, sibling and depth links
 * repeat what the child arrays say, so many tests that change a tree then call ExpectLinked or
 * Shape to see that they still agree. Items made with a parent or appended to one belong to that
 * tree and go with it; an item taken out alive has to be deleted by the test. Errors are caught
 * through Raised and checked by text or code.
 */
#include "../IoTestSupport.h"

#include "io/ZuMemoryStream.h"
#include "io/xml/ZuXMLItem.h"
#include "ZuStringTestSupport.h"

#include <random>
#include <string>
#include <vector>

using namespace ZuIoTest;

namespace {

// Gives the names in stored order and spelling, so one comparison shows the sorting and which
// spelling was kept.
std::vector<std::string> AttributeNames(const ZuXMLItem& item) {
    std::vector<std::string> names;
    for (const ZuAttribute* a : item.GetAttributes()) names.push_back(Utf8(a->name));
    return names;
}

std::vector<std::string> ChildNames(const ZuXMLItem& item) {
    std::vector<std::string> names;
    for (const ZuXMLItem* c : item.GetChildren()) names.push_back(Utf8(c->Name()));
    return names;
}

// Every parent, sibling and depth link agrees with the children arrays.
void ExpectLinked(const ZuXMLItem& item) {
    // Goes down the whole subtree but checks nothing about the start item's own parent or
    // siblings. Depths are compared with the parent's, so it also works from an item inside a
    // larger tree.
    const ZuXMLItemList& children = item.GetChildren();
    for (int32_t i = 0; i < children.Count(); ++i) {
        const ZuXMLItem* c = children[i];
        EXPECT_EQ(c->GetParent(), &item);
        EXPECT_EQ(c->GetDepth(), item.GetDepth() + 1);
        EXPECT_EQ(c->GetPrevious(), i > 0 ? children[i - 1] : nullptr);
        EXPECT_EQ(c->GetNext(), i + 1 < children.Count() ? children[i + 1] : nullptr);
        ExpectLinked(*c);
    }
}

// A fixed draw sequence: each call returns the next value given (as bits 16 and up).
struct Draws {
    std::vector<uint32_t> values;
    size_t at = 0;
    // Running out of values reports a failure and returns 0 instead of reading past the end, so
    // the test still finishes.
    uint32_t operator()() {
        EXPECT_LT(at, values.size()) << "more draws than planned";
        return at < values.size() ? values[at++] << 16 : 0;
    }
};

} // namespace

TEST(XmlItem, AttributesStaySortedAndReplaceIgnoringCase) {
    ZuXMLItem item("a");
    item.SetAttribute("zeta", "1");
    item.SetAttribute("Alpha", "2");
    item.SetAttribute("beta", "3");
    EXPECT_EQ(AttributeNames(item), (std::vector<std::string>{"Alpha", "beta", "zeta"}));

    // Setting an existing name in another case changes the value only; the stored spelling stays
    // Alpha.
    item.SetAttribute("ALPHA", "4");
    EXPECT_EQ(AttributeNames(item), (std::vector<std::string>{"Alpha", "beta", "zeta"}));
    EXPECT_EQ(Utf8(item.GetAttribute("alpha", "none")), "4");
    EXPECT_EQ(Utf8(item.GetAttribute("gamma", "none")), "none");
    EXPECT_EQ(Utf8(item.GetAttributeOrEmpty("gamma")), "");

    item.RemoveAttribute("BETA");
    // Removing a name that is not there does nothing and raises nothing.
    item.RemoveAttribute("missing");
    EXPECT_EQ(AttributeNames(item), (std::vector<std::string>{"Alpha", "zeta"}));
}

// Attribute lists are ordered by CompareNames, which must agree in every case with the string
// class's own case-free comparison; otherwise a lookup could miss a name that is present.
TEST(XmlItem, NameOrderIsTheStringsCaseFreeOrder) {
    const char16_t* names[] = {u"a", u"A", u"ab", u"aB", u"b", u"_", u"Z", u"z", u"[", u"\u00e9t\u00e9", u"ete",
                               u"Ete", u"\u00c9T\u00c9", u"\u00fc", u"u", u"", u"a\u0000b", u"a", u"\u4e2d"};
    int sign[2] = {0, 0};
    // Each name is compared with each one, itself included and in both directions, 19 by 19 or 361
    // pairs, so a result that depended on the order of the arguments would show.
    for (const char16_t* x : names)
        for (const char16_t* y : names) {
            ZuString a(x), b(y);
            int32_t fast = ZuAttributes::CompareNames(a, b), slow = ZuString::CompareNoCase(a, b);
            // Both results are reduced to -1, 0 or 1, because only the sign has a meaning and the
            // two functions may return different magnitudes.
            EXPECT_EQ((fast > 0) - (fast < 0), (slow > 0) - (slow < 0)) << Utf8(a) << " / " << Utf8(b);
            // Counts pairs that differ in the first slot and equal pairs in the second; the checks
            // behind the loops make sure that both kinds occurred.
            ++sign[fast == 0];
        }
    EXPECT_GT(sign[0], 0);
    EXPECT_GT(sign[1], 0);
    // Literal and buffer forms of one name are one name.
    EXPECT_EQ(ZuAttributes::CompareNames(ZuString("Gain"), ZuString(u"gAIN")), 0);
}

TEST(XmlItem, ParsedAttributesStandAsInsertedOneByOne) {
    // Lists short and long (sorted on two roads), with names repeated in other cases: the
    // order of inserting each pair before the first that is not smaller.
    const char* names[] = {"b", "A", "a", "c", "B", "\xc3\xa9", "e", "ab"};
    std::mt19937 rng(23);
    for (int round = 0; round < 200; ++round) {
        const int n = 1 + static_cast<int>(rng() % 40);
        ZuAttributeList list;
        std::vector<std::pair<ZuString, int>> model;
        for (int i = 0; i < n; ++i) {
            // Eight spellings are shared by up to 40 entries, so repeats are frequent, and in any
            // list of more than eight they are certain.
            ZuString name = ZuString::FromUTF8(names[rng() % 8]);
            list.Append(new ZuAttribute(name, ZuString::Printf("%d", i)));
            // The new pair goes before the first one that is not smaller, so among equal names the
            // latest comes first. With b, A, a drawn as 0, 1, 2 the model ends as a, A, b with the
            // values 2, 1, 0.
            size_t at = 0;
            while (at < model.size() && ZuString::CompareNoCase(model[at].first, name) < 0) ++at;
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), {name, i});
        }
        ZuAttributes::SortAsInserted(list);
        ASSERT_EQ(list.Count(), n);
        // The value is the number of the draw, so this comparison also sees the order among names
        // that differ only in case.
        for (int i = 0; i < n; ++i) EXPECT_EQ(Utf8(list[i]->value), std::to_string(model[static_cast<size_t>(i)].second)) << n;
    }
}

TEST(XmlItem, ManyAttributesFoundByHalving) {
    ZuXMLItem item("a");
    // Added from the highest down, so each new name has to go in front of all the others.
    for (int i = 999; i >= 0; --i) item.SetAttributeInt(ZuString::Printf("k%04d", i), i);
    ASSERT_EQ(item.GetAttributes().Count(), 1000);
    // Looks up a capital K while the names were stored with a small one. Steps of 37 run from 0 to
    // 27 * 37 = 999, so the first and the last entry are both looked up.
    for (int i = 0; i < 1000; i += 37) EXPECT_EQ(Utf8(item.GetRequiredAttribute(ZuString::Printf("K%04d", i))), std::to_string(i));
    for (int32_t i = 1; i < 1000; ++i)
        EXPECT_LT(ZuString::CompareNoCase(item.GetAttributes()[i - 1]->name, item.GetAttributes()[i]->name), 0);
}

TEST(XmlItem, TypedSettersUseTheFixedNumberForms) {
    struct Case {
        const char* what;
        void (*set)(ZuXMLItem&);
        const char* text;
    };
    // In these cases doubles keep up to twelve significant digits without trailing zeros, and
    // floats have exactly six decimals. The 64-bit case is 2 to the power 53 plus 1, negated,
    // which a double cannot hold, so it would come out changed if it were converted through one.
    const Case cases[] = {
        {"int", [](ZuXMLItem& i) { i.SetAttributeInt("v", -42); }, "-42"},
        {"int min", [](ZuXMLItem& i) { i.SetAttributeInt("v", INT32_MIN); }, "-2147483648"},
        {"int64", [](ZuXMLItem& i) { i.SetAttributeInt64("v", INT64_C(-9007199254740993)); }, "-9007199254740993"},
        {"double 0.1", [](ZuXMLItem& i) { i.SetAttributeDouble("v", 0.1); }, "0.1"},
        {"double third", [](ZuXMLItem& i) { i.SetAttributeDouble("v", 1.0 / 3.0); }, "0.333333333333"},
        {"double large", [](ZuXMLItem& i) { i.SetAttributeDouble("v", 1e300); }, "1e+300"},
        {"double small", [](ZuXMLItem& i) { i.SetAttributeDouble("v", -2.5e-7); }, "-2.5e-07"},
        {"double integral", [](ZuXMLItem& i) { i.SetAttributeDouble("v", 48000.0); }, "48000"},
        {"float half", [](ZuXMLItem& i) { i.SetAttributeFloat("v", 0.5f); }, "0.500000"},
        {"float", [](ZuXMLItem& i) { i.SetAttributeFloat("v", -1.25f); }, "-1.250000"},
    };
    for (const Case& c : cases) {
        ZuXMLItem item("a");
        c.set(item);
        EXPECT_EQ(Utf8(item.GetAttributeOrEmpty("v")), c.text) << c.what;
    }
}

TEST(XmlItem, NumberTextsIgnoreTheProcessLocale) {
    const char* old = setlocale(LC_ALL, nullptr);
    // The returned pointer may refer to storage that the next setlocale call overwrites, so the
    // name is copied before the locale changes.
    std::string saved = old ? old : "C";
    // German writes a comma as the decimal sign, which would show up in the texts if the setters
    // followed the locale. When that locale is not installed the call changes nothing, so skipping
    // here leaves the process as it was.
    if (!setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 not generated";
    ZuXMLItem item("a");
    item.SetAttributeDouble("d", 1.5);
    item.SetAttributeFloat("f", 2.25f);
    // The old locale is back before the checks, so neither their output nor later tests run in the
    // German one.
    setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(Utf8(item.GetAttributeOrEmpty("d")), "1.5");
    EXPECT_EQ(Utf8(item.GetAttributeOrEmpty("f")), "2.250000");
}

// A successful HasAttribute or HasSubItem remembers what it found for the matching GetCached call;
// a failed one leaves nothing to fetch.
TEST(XmlItem, CachedAttributeAndSubItem) {
    ZuXMLItem item("a");
    item.SetAttribute("x", "1");
    item.SetAttribute("y", "2");
    EXPECT_FALSE(item.HasAttribute("z"));
    auto [message, code] = Raised([&] { item.GetCachedAttribute(); });
    EXPECT_EQ(message, "There is no attribute in the cache. Previous call to HasAttribute probably did not succeed.");
    EXPECT_EQ(code, 0);

    ASSERT_TRUE(item.HasAttribute("X"));
    // Reading another attribute between the two calls does not disturb the remembered one: the
    // next line still gets the value of x.
    EXPECT_EQ(Utf8(item.GetAttribute("y", "")), "2");
    EXPECT_EQ(Utf8(item.GetCachedAttribute()), "1");
    // Removing the cached pair forgets it rather than leaving a dangling cache.
    item.RemoveAttribute("x");
    EXPECT_EQ(Raised([&] { item.GetCachedAttribute(); }).second, 0);

    EXPECT_FALSE(item.HasSubItem("c"));
    EXPECT_EQ(Raised([&] { item.GetCachedSubItem(); }).first,
              "There is no subitem in the cache. Previous call to HasSubItem probably did not succeed.");
    ZuXMLItem* c = item.GetOrAddSubItem("c");
    ASSERT_TRUE(item.HasSubItem("C"));
    EXPECT_EQ(item.GetCachedSubItem(), c);
    item.RemoveSubItems("c");
    EXPECT_EQ(Raised([&] { item.GetCachedSubItem(); }).second, 0);
}

// Required lookups raise an error that carries the requested name, where the optional ones give
// back a default or null.
TEST(XmlItem, RequiredLookupsNameWhatIsMissing) {
    ZuXMLItem item("a");
    auto [m1, c1] = Raised([&] { item.GetRequiredAttribute("Gain"); });
    EXPECT_EQ(m1, "Could not find required attribute (Gain).");
    EXPECT_EQ(c1, 0);
    auto [m2, c2] = Raised([&] { item.GetRequiredSubItem("Band"); });
    EXPECT_EQ(m2, "Could not find required subitem (Band).");
    EXPECT_EQ(c2, 0);
}

TEST(XmlItem, ChildrenLinksAndLookups) {
    ZuXMLItem root("root");
    ZuXMLItem* a = root.GetOrAddSubItem("a");
    ZuXMLItem* b = new ZuXMLItem("b", &root);
    ZuXMLItem* a2 = root.AppendChild(new ZuXMLItem("A"));
    // The first match ignoring case wins, so this gives a and not the later item, although that
    // one is spelled exactly so.
    EXPECT_EQ(root.GetOrAddSubItem("A"), a);
    EXPECT_EQ(root.FindSubItem("B"), b);
    EXPECT_EQ(root.FindSubItem("c"), nullptr);
    a->SetAttribute("id", "1");
    a2->SetAttribute("id", "2");
    // Name and attribute have to fit the same child: a has the right name but id 1, so the search
    // goes on to a2.
    EXPECT_EQ(root.FindSubItemByAttribute("a", "ID", "2"), a2);
    EXPECT_EQ(root.FindSubItemByAttribute("a", "id", "3"), nullptr);
    // The parent has depth 1, and the constructor sets the new item's depth from it, so deep
    // starts at 2.
    ZuXMLItem* deep = new ZuXMLItem("deep", a2);
    EXPECT_EQ(deep->GetDepth(), 2);
    ExpectLinked(root);

    // Removing the middle child links the outer two.
    root.GetChildren().RemoveAt(1);
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"a", "A"}));
    ExpectLinked(root);
    // Two children are left, so 2 is the first index past the end.
    EXPECT_EQ(Raised([&] { root.GetChildren().RemoveAt(2); }).first, "Index out of range.");
    EXPECT_EQ(Raised([&] { root.GetChildren().RemoveAt(-1); }).second, 0);

    // A kept item leaves the tree whole and stands alone.
    ZuXMLItem* kept = root.GetChild(0);
    // The second argument keeps the item alive and hands it to the caller, who has to delete it,
    // as happens below; without it RemoveAt frees the item.
    root.GetChildren().RemoveAt(0, true);
    EXPECT_EQ(kept->GetParent(), nullptr);
    EXPECT_EQ(kept->GetNext(), nullptr);
    EXPECT_EQ(root.GetChild(0)->GetPrevious(), nullptr);
    delete kept;

    // The one child left is called A and matches, so nothing is added here. The list becomes A, x,
    // a, and RemoveSubItems then takes both spellings and leaves x.
    root.GetOrAddSubItem("a");
    root.GetOrAddSubItem("x");
    root.AppendChild(new ZuXMLItem("a"));
    root.RemoveSubItems("A");
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"x"}));
    ExpectLinked(root);
    root.DeleteChildren();
    EXPECT_EQ(root.GetChildCount(), 0);
}

TEST(XmlItem, ChildArrayGrowsByPowersOfTwo) {
    ZuXMLItem root("r");
    // The capacity after each append: the third child raises it to 4, the fourth still fits, the
    // fifth raises it to 8 and the ninth to 16.
    const int32_t expected[] = {1, 2, 4, 4, 8, 8, 8, 8, 16};
    for (int32_t c : expected) {
        root.AppendChild(new ZuXMLItem("c"));
        EXPECT_EQ(root.GetChildren().Capacity(), c);
    }
}

TEST(XmlItem, AppendingASubtreeFixesItsDepths) {
    ZuXMLItem root("r");
    auto* branch = new ZuXMLItem("b");
    // The inner item is made first and attached to branch, then leaf to it. All of them count
    // their depth from branch, which is still alone, until it is moved below x; then branch is at
    // 2, mid at 3 and leaf at 4.
    new ZuXMLItem("leaf", new ZuXMLItem("mid", branch));
    root.GetOrAddSubItem("x")->AppendChild(branch);
    ExpectLinked(root);
    EXPECT_EQ(branch->GetChild(0)->GetChild(0)->GetDepth(), 4);
}

TEST(XmlItem, CopiesAreDeepAndKeepTheirOwnPlace) {
    ZuXMLItem source("settings");
    source.SetText("hello");
    source.SetAttribute("Version", "328448");
    ZuXMLItem* band = source.GetOrAddSubItem("band");
    band->SetAttributeDouble("gain", 0.5);
    new ZuXMLItem("point", band);
    source.AppendChild(new ZuXMLItem("tail"));

    ZuXMLItem root("root");
    ZuXMLItem* target = root.GetOrAddSubItem("old");
    target->SetAttribute("stale", "1");
    target->GetOrAddSubItem("gone");
    // The copy replaces name, text, attributes and children, so stale and gone disappear, but the
    // target stays the child of its parent at its own depth.
    target->CopyFrom(source);
    EXPECT_EQ(Utf8(target->Name()), "settings");
    EXPECT_EQ(Utf8(target->Text()), "hello");
    EXPECT_EQ(AttributeNames(*target), (std::vector<std::string>{"Version"}));
    EXPECT_EQ(ChildNames(*target), (std::vector<std::string>{"band", "tail"}));
    EXPECT_EQ(target->GetParent(), &root);
    ExpectLinked(root);
    // Nothing is shared: changing the copy leaves the source.
    target->GetChild(0)->SetAttribute("gain", "9");
    EXPECT_EQ(Utf8(band->GetAttributeOrEmpty("gain")), "0.5");

    // Copying a descendant over its own ancestor.
    ZuXMLItem* inner = target->GetChild(0);
    // The source is a child of the target, and the copy replaces the target's children, so its
    // content must be taken before the old children are freed. The pointer inner must not be used
    // after this line.
    target->CopyFrom(*inner);
    EXPECT_EQ(Utf8(target->Name()), "band");
    EXPECT_EQ(ChildNames(*target), (std::vector<std::string>{"point"}));
    ExpectLinked(root);
}

TEST(XmlItem, OwnedAttachmentGoesWithTheItem) {
    // Counts its own destruction in a variable of the test, which therefore has to outlive each
    // Watch.
    struct Watch : ZuObject {
        explicit Watch(int& n) : deleted(n) {}
        ~Watch() override { ++deleted; }
        int& deleted;
    };
    int deleted = 0;
    Watch borrowed(deleted);
    {
        ZuXMLItem root("r");
        root.SetAttachment(ZuOwnedObject::Owned, new Watch(deleted));
        root.GetOrAddSubItem("c")->SetAttachment(ZuOwnedObject::NotOwned, &borrowed);
    }
    // The root has gone at the end of the block and took the attachment it owned with it. The
    // borrowed one is a local object, still alive here, and would make the count 2 if the child
    // had deleted it.
    EXPECT_EQ(deleted, 1);
}

// The holder makes its root from the given name, and its own attribute lookups go to that root.
TEST(XmlItem, DocumentHolderOwnsItsNamedRoot) {
    ZuXmlDocument document("Settings");
    ASSERT_NE(document.GetRoot(), nullptr);
    EXPECT_TRUE(document.IsUsed());
    EXPECT_EQ(Utf8(document.GetRoot()->Name()), "Settings");
    EXPECT_EQ(document.GetRoot()->GetChildCount(), 0);
    document.GetRoot()->SetAttribute("Mode", "Knobs");
    EXPECT_EQ(Utf8(document.GetAttributeOrEmpty("mode")), "Knobs");

    ZuStorageContext context{false, document.GetRoot()};
    // The context was made before this lookup and keeps no result of its own: it refers to the
    // root, so it finds what the root remembers now.
    ASSERT_TRUE(document.GetRoot()->HasAttribute("MODE"));
    EXPECT_EQ(Utf8(context.GetCachedAttribute()), "Knobs");
}

TEST(XmlItem, IteratorsWalkInDocumentOrder) {
    ZuXMLItem root("r");
    for (const char* n : {"item", "other", "ITEM", "itemX", "item"}) root.AppendChild(new ZuXMLItem(n));

    // The name has to match in full, ignoring case, so itemX is passed over and the children 0, 2
    // and 4 remain.
    ZuXMLItemIterator it(&root, "Item");
    // There is no current item before the first step, nor after the last one, as checked again
    // below the loop.
    EXPECT_EQ(Raised([&] { it.GetCurrent(); }).first, "XML item iterator has not been initialized.");
    std::vector<int32_t> found;
    while (ZuXMLItem* c = it.Next()) {
        EXPECT_EQ(it.GetCurrent(), c);
        // Finds the position by address, since several children bear the same name.
        for (int32_t i = 0; i < root.GetChildCount(); ++i)
            if (root.GetChild(i) == c) found.push_back(i);
    }
    EXPECT_EQ(found, (std::vector<int32_t>{0, 2, 4}));
    EXPECT_EQ(it.Next(), nullptr);
    EXPECT_EQ(Raised([&] { it.GetCurrent(); }).second, 0);

    ZuXMLItemIterator held(&root, "item");
    ZuXMLItem* first = held.Next();
    // A hold makes the following step return the same item once more and is used up by it; the
    // step after that goes on to the next match.
    held.SetHold(true);
    EXPECT_EQ(held.Next(), first);
    EXPECT_EQ(held.Next(), root.GetChild(2));

    ZuXMLItemPrefixIterator prefix(&root, "IT");
    std::vector<std::string> names;
    while (ZuXMLItem* c = prefix.Next()) names.push_back(Utf8(c->Name()));
    EXPECT_EQ(names, (std::vector<std::string>{"item", "ITEM", "itemX", "item"}));
    EXPECT_EQ(prefix.Next(), nullptr);
}

TEST(XmlItem, TreeIteratorIsDepthFirst) {
    ZuXMLItem root("root");
    ZuXMLItem* a = root.GetOrAddSubItem("a");
    new ZuXMLItem("a1", a);
    // Despite their names these go ever deeper: a1b is below a1, and a2 is below a1b, so the walk
    // has to climb three levels to get from a2 to b.
    new ZuXMLItem("a2", new ZuXMLItem("a1b", a->GetChild(0)));
    ZuXMLItem* b = root.AppendChild(new ZuXMLItem("b"));
    b->SetAttribute("only", "attributes");
    root.AppendChild(new ZuXMLItem("c"));

    ZuTreeItemIterator walk;
    EXPECT_EQ(Raised([&] { walk.GetCurrent(); }).first, "XML item iterator has not been initialized.");
    // The start item is current at once, but Next never returns it; the first step gives its first
    // child.
    walk.Start(&root);
    EXPECT_EQ(walk.GetCurrent(), &root);
    std::vector<std::string> names;
    while (ZuXMLItem* item = walk.Next()) names.push_back(Utf8(item->Name()));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "a1", "a1b", "a2", "b", "c"}));
    EXPECT_EQ(walk.Next(), nullptr);
}

// The names and depths of the tree, "name/depth" depth first, to see links and levels at once.
std::string Shape(const ZuXMLItem& root) {
    std::string out;
    ZuTreeItemIterator walk;
    // Start takes a pointer that allows changes, but this walk only reads, so the constness of the
    // tree is respected. For children x and z the result is "x/1>z z/1<x ", with the neighbours
    // behind the depth; the root itself is not listed.
    walk.Start(const_cast<ZuXMLItem*>(&root));
    while (ZuXMLItem* item = walk.Next()) {
        out += Utf8(item->Name()) + "/" + std::to_string(item->GetDepth());
        out += item->GetPrevious() ? "<" + Utf8(item->GetPrevious()->Name()) : "";
        out += item->GetNext() ? ">" + Utf8(item->GetNext()->Name()) : "";
        out += " ";
    }
    return out;
}

TEST(XmlItem, RemovingTheWalksCurrentItemGoesOnAfterIt) {
    // Removing x: its subtree is skipped and the walk goes on with what followed it, whether x
    // had content (entered by the walk) or not, was first, last or alone below its parent.
    struct Case {
        const char* remove;
        std::vector<std::string> visited;
        const char* shape;
    };
    // The removed item appears among the visited ones because its name is recorded before it goes.
    // Removing a therefore still lists a, but not a1 and a2, which disappear with it.
    const Case cases[] = {
        {"a", {"a", "b", "b1", "c"}, "b/1>c b1/2 c/1<b "},
        {"b", {"a", "a1", "a2", "b", "c"}, "a/1>c a1/2>a2 a2/2<a1 c/1<a "},
        {"a1", {"a", "a1", "a2", "b", "b1", "c"}, "a/1>b a2/2 b/1<a>c b1/2 c/1<b "},
        {"a2", {"a", "a1", "a2", "b", "b1", "c"}, "a/1>b a1/2 b/1<a>c b1/2 c/1<b "},
        {"b1", {"a", "a1", "a2", "b", "b1", "c"}, "a/1>b a1/2>a2 a2/2<a1 b/1<a>c c/1<b "},
        {"c", {"a", "a1", "a2", "b", "b1", "c"}, "a/1>b a1/2>a2 a2/2<a1 b/1<a b1/2 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remove);
        ZuXMLItem root("root");
        ZuXMLItem* a = new ZuXMLItem("a", &root);
        new ZuXMLItem("a1", a);
        (new ZuXMLItem("a2", a))->SetAttribute("k", "v");
        ZuXMLItem* b = new ZuXMLItem("b", &root);
        b->SetAttribute("k", "v");
        new ZuXMLItem("b1", b);
        new ZuXMLItem("c", &root);
        ZuTreeItemIterator walk;
        walk.Start(&root);
        std::vector<std::string> visited;
        while (ZuXMLItem* item = walk.Next()) {
            visited.push_back(Utf8(item->Name()));
            if (item->Name() == ZuString(c.remove)) {
                // The item is freed here, so its pointer must not be used afterwards. The walk has
                // no current item until the next call of Next, yet still knows where to go on.
                walk.RemoveCurrent();
                EXPECT_EQ(Raised([&] { walk.GetCurrent(); }).first, "XML item iterator has not been initialized.");
            }
        }
        EXPECT_EQ(visited, c.visited);
        EXPECT_EQ(Shape(root), c.shape);
    }
    // Nothing to remove before the first step; the start item is never removed.
    ZuXMLItem root("root");
    ZuTreeItemIterator walk;
    EXPECT_EQ(Raised([&] { walk.RemoveCurrent(); }).first, "XML item iterator has not been initialized.");
    walk.Start(&root);
    // After Start the root is current, but it is where the walk hangs, so removing it is refused
    // with the same error as before the start.
    EXPECT_EQ(Raised([&] { walk.RemoveCurrent(); }).first, "XML item iterator has not been initialized.");
}

TEST(XmlItem, DeleteUnlinksFromTheParentOrFreesALoneItem) {
    ZuXMLItem root("root");
    for (const char* n : {"x", "y", "z"}) new ZuXMLItem(n, &root);
    new ZuXMLItem("deep", root.GetChild(1));
    ASSERT_TRUE(root.HasSubItem("y"));
    // Delete takes the item out of its parent as well, so the neighbours x and z become linked to
    // each other and the child of y goes with it.
    ZuXMLItem::Delete(root.GetChild(1));
    EXPECT_EQ(Shape(root), "x/1>z z/1<x ");
    // The parent's cached sub-item went with it.
    EXPECT_EQ(Raised([&] { root.GetCachedSubItem(); }).first,
              "There is no subitem in the cache. Previous call to HasSubItem probably did not succeed.");
    auto* lone = new ZuXMLItem("lone");
    new ZuXMLItem("child", lone);
    ZuXMLItem::Delete(lone); // freed with its child: the leak checker of the sanitizer build sees to it
    ZuXMLItem::Delete(nullptr);
}

// Mixes a second tree into the first under a planned sequence of draws, so each choice can be
// checked.
TEST(XmlItem, RandomizeFollowsItsDraws) {
    ZuXMLItem mine("p");
    mine.SetText("mine");
    for (const char* n : {"keep", "copy", "mix"}) mine.GetOrAddSubItem(n)->SetAttribute("v", "mine");
    mine.GetChild(2)->SetText("mine");
    ZuXMLItem other("p");
    other.SetText("theirs");
    // The matching children stand in reverse order, so pairing by position would give wrong
    // results; the draws follow the order of mine: keep, copy, mix.
    for (const char* n : {"mix", "copy", "keep", "extra1", "extra2"}) {
        ZuXMLItem* c = other.AppendChild(new ZuXMLItem(n));
        c->SetAttribute("v", "theirs");
        c->SetText("theirs");
        // The grandchild tells a deep copy, which brings it along, from a shallow one, which does
        // not.
        new ZuXMLItem("grandchild", c);
    }
    other.SetAttribute("a", "1");
    other.SetAttribute("b", "2");

    // text: bit 16 set; keep: k = 0; copy: k = 1; mix: k = 2 then its own draws (text no,
    // grandchild no, attribute yes); extras: yes, no; attributes a: no, b: yes.
    Draws draws{{1, 0, 1, 2, 0, 0, 1, 1, 0, 0, 1}};
    // Passed by reference wrapper so that the position advances in this object; a copy would leave
    // it at 0 and the next check would fail.
    mine.Randomize(other, true, std::ref(draws));
    // The plan has exactly 11 draws: one for the text, three for the matched children, three
    // inside mix, two for the extras and two for the attributes.
    EXPECT_EQ(draws.at, draws.values.size());

    EXPECT_EQ(Utf8(mine.Text()), "theirs");
    EXPECT_EQ(Utf8(mine.GetChild(0)->GetAttributeOrEmpty("v")), "mine");
    EXPECT_EQ(Utf8(mine.GetChild(1)->GetAttributeOrEmpty("v")), "theirs");
    EXPECT_EQ(mine.GetChild(1)->GetChildCount(), 1); // a deep copy
    EXPECT_EQ(Utf8(mine.GetChild(2)->Text()), "mine");
    EXPECT_EQ(mine.GetChild(2)->GetChildCount(), 0);
    EXPECT_EQ(Utf8(mine.GetChild(2)->GetAttributeOrEmpty("v")), "theirs");
    // Three children of its own and extra1; the draw for extra2 was 0.
    ASSERT_EQ(mine.GetChildCount(), 4);
    EXPECT_EQ(Utf8(mine.GetChild(3)->Name()), "extra1");
    EXPECT_EQ(mine.GetChild(3)->GetChildCount(), 0); // a shallow copy
    EXPECT_EQ(AttributeNames(mine), (std::vector<std::string>{"b"}));
    // The matched children were consumed; the others stay.
    EXPECT_EQ(ChildNames(other), (std::vector<std::string>{"extra1", "extra2"}));
    ExpectLinked(mine);
    ExpectLinked(other);
}

TEST(XmlItem, RandomizeWithoutMatchesKeepsTheOtherTree) {
    ZuXMLItem mine("p");
    mine.GetOrAddSubItem("own");
    ZuXMLItem other("p");
    for (int i = 0; i < 64; ++i) other.AppendChild(new ZuXMLItem(ZuString::Printf("c%d", i)))->GetOrAddSubItem("g");
    // Without a given source the draws are really random. If each of the 64 children is taken with
    // an even chance, 32 are expected with a deviation of 4, so the limits of 8 and 56 lie six
    // deviations away and chance alone practically never breaks them.
    mine.Randomize(other, true);
    EXPECT_EQ(other.GetChildCount(), 64);
    // A random share (far from none or all of 64) was appended as shallow copies.
    EXPECT_GT(mine.GetChildCount(), 1 + 8);
    EXPECT_LT(mine.GetChildCount(), 1 + 56);
    // Starts at 1 because the first child is the one mine had before; only the appended ones are
    // shallow copies.
    for (int32_t i = 1; i < mine.GetChildCount(); ++i) EXPECT_EQ(mine.GetChild(i)->GetChildCount(), 0);
    ExpectLinked(mine);
}

TEST(ZuXMLItemInstallerOperations, CollectsDescendantsAndFindsOrAddsByAttribute) {
    ZuXMLItem root("install");
    ZuMemoryStream memory;
    const std::string xml =
        "<install><files><file n='1'/><dir><File n='2'><file n='3'/></File></dir></files><file n='4'/></install>";
    memory.Write(xml.data(), static_cast<int32_t>(xml.size()));
    // Writing has left the position at the end, so the stream goes back to the start before it is
    // loaded.
    memory.Seek(0, ZuStream::FromStart);
    root.LoadFromStream(memory);
    ZuList<ZuXMLItem*, 2> found;
    found.Append(&root); // appended to, not cleared
    // Matching elements are searched inside as well: number 3 lies within number 2 and is still
    // found. The result is in document order, and case does not matter.
    root.CollectDescendants("FILE", found);
    std::string order;
    // Starts at 1 to skip the root that was put into the list beforehand; with it the count is
    // five.
    for (int32_t i = 1; i < found.Count(); ++i) order += ZuTest::Utf8(found[i]->GetAttributeOrEmpty("n"));
    EXPECT_EQ(found.Count(), 5);
    EXPECT_EQ(order, "1234");

    ZuXMLItem paths("paths");
    ZuXMLItem* first = paths.GetOrAddSubItemByAttribute("path", "id", "VST");
    // Element name, attribute name and value are all compared without case, so this finds the item
    // made by the line before; vst3 is another value and adds a second one.
    EXPECT_EQ(paths.GetOrAddSubItemByAttribute("PATH", "ID", "vst"), first);
    EXPECT_NE(paths.GetOrAddSubItemByAttribute("path", "id", "vst3"), first);
    EXPECT_EQ(paths.GetChildCount(), 2);
    EXPECT_EQ(first->GetDepth(), paths.GetDepth() + 1);
    // A newly added item gets the attribute it was searched by, so the next search with the same
    // value finds it.
    EXPECT_EQ(ZuTest::Utf8(paths.GetChild(1)->GetAttributeOrEmpty("id")), "vst3");
}
