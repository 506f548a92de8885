/*
 * Checks how content handles share one record through a reference count and how MakePrivate splits
 * off a record of its own before a write. The tests then look at what a copied record does with
 * each part it holds: a picture is borrowed, markup stays behind, an attachment is held jointly
 * and a content object is cloned. Deletions and live objects are counted in plain integers, so a
 * part freed too early, twice or not at all shows up as a wrong number. Two tests repeat the
 * copying on several threads and compare the counts after joining them.
 */
#include "core/content/ZuContent.h"

#include "core/ZuException.h"
#include "core/ZuStringFormatter.h"
#include "ZuStringTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using ZuTest::Utf8;

// Distinct addresses stand in for bitmaps; nothing dereferences them.
ZuBitmap* FakeBitmap(int i) {
    // The array is static so that the same number gives the same address in each call, which the
    // pointer comparisons rely on. Its sixteen bytes limit the numbers: icons use 0 to 7, bitmaps
    // 8 + number, and ImageFromFunction takes 15.
    static char storage[16];
    return reinterpret_cast<ZuBitmap*>(&storage[i]);
}

class FakeDrawer : public ZuContentImageSource {
public:
    ZuBitmap* GetStdIcon(int32_t number) const override { return FakeBitmap(number); }
    // The offset of 8 keeps the two lookups apart: icon 2 is address 2 and bitmap 2 is address 10,
    // so a content that asks for the wrong kind fails the comparison.
    ZuBitmap* GetStdBitmap(int32_t number) const override { return FakeBitmap(8 + number); }
};

ZuString CallbackText(const ZuContent&) { return ZuString("from callback"); }
ZuString EmptyCallbackText(const ZuContent&) { return ZuString(); }
ZuBitmap* ImageFromFunction(const ZuContent&) { return FakeBitmap(15); }

TEST(Content, TextConstructors) {
    ZuContent gain = ZuContent::FromText("Gain", 24);
    EXPECT_EQ(Utf8(gain.GetText()), "Gain");
    EXPECT_FALSE(gain.IsEmpty());
    EXPECT_EQ(gain.Data()->textOptions, 24u);
    // The handle returned by the factory leaves no second reference behind.
    EXPECT_EQ(gain.References(), 1);

    EXPECT_TRUE(ZuContent::FromText("", 0).IsEmpty());
    EXPECT_TRUE(ZuContent().IsEmpty());

    ZuStringFormatter f(ZuString("{0} dB"));
    f.AddInteger(-6);
    ZuContent formatted = ZuContent::FromFormatter(f, 3);
    EXPECT_EQ(Utf8(formatted.GetText()), "-6 dB");
    EXPECT_EQ(formatted.Data()->textOptions, 3u);

    ZuString shared = ZuString::CopyOf("shared text");
    ZuContent s = ZuContent::FromString(shared, 0);
    EXPECT_EQ(s.Data()->text.RawText(), shared.RawText()); // a shared copy, not a new buffer
}

TEST(Content, CallbackSuppliesTheText) {
    ZuContent c = ZuContent::FromText("stored", 0);
    // While a callback is set, its result takes the place of the stored text, so "stored" must not
    // appear.
    c.MakePrivate().SetTextCallback(CallbackText);
    EXPECT_EQ(Utf8(c.GetText()), "from callback");
    EXPECT_FALSE(c.IsEmpty());
    c.MakePrivate().SetTextCallback(EmptyCallbackText);
    EXPECT_TRUE(c.IsEmpty()); // emptiness follows the callback's text
    c.MakePrivate().SetText(ZuString("again"));
    EXPECT_EQ(Utf8(c.GetText()), "again"); // SetText drops the callback
}

TEST(Content, ImagesByKind) {
    FakeDrawer drawer;
    ZuContent icon = ZuContent::FromStdIcon(5, 0x7F);
    EXPECT_EQ(icon.GetBitmap(drawer), FakeBitmap(5));
    EXPECT_FALSE(icon.IsEmpty());
    // Only the low byte is compared, so this says nothing about the higher bits. The bitmap below
    // has its options compared whole.
    EXPECT_EQ(icon.Data()->imageOptions & 0xFF, 0x7Fu);

    ZuContent bitmap = ZuContent::FromBitmap(FakeBitmap(3), 9);
    EXPECT_EQ(bitmap.GetBitmap(drawer), FakeBitmap(3));
    EXPECT_EQ(bitmap.Data()->imageOptions, 9u);
    EXPECT_EQ(bitmap.Data()->imageKind, ZuContentData::BorrowedBitmap);

    ZuContent other;
    other.MakePrivate().SetStdBitmap(2);
    EXPECT_EQ(other.GetBitmap(drawer), FakeBitmap(10));
    other.MakePrivate().SetImageFunction(ImageFromFunction);
    EXPECT_EQ(other.GetBitmap(drawer), FakeBitmap(15));
    // With kind 7 GetBitmap answers null; it does not fall back on the function set just before.
    other.MakePrivate().SetImageKind(7);
    EXPECT_EQ(other.GetBitmap(drawer), nullptr);
    EXPECT_EQ(ZuContent::FromText("x", 0).GetBitmap(drawer), nullptr);

    ZuContent std = ZuContent::FromStdBitmap(2, 0x21);
    EXPECT_EQ(std.GetBitmap(drawer), FakeBitmap(10));
    EXPECT_EQ(std.Data()->imageOptions & 0xFF, 0x21u);
}

TEST(Content, TextWithAnImage) {
    FakeDrawer drawer;
    const struct {
        ZuContent content;
        ZuBitmap* bitmap;
        int32_t kind;
    } cases[] = {
        {ZuContent::FromTextAndBitmap("t", FakeBitmap(3), ZuContentData::ImageAbove), FakeBitmap(3),
         ZuContentData::BorrowedBitmap},
        {ZuContent::FromTextAndStdIcon("t", 5, ZuContentData::ImageAbove), FakeBitmap(5), ZuContentData::StdIcon},
        {ZuContent::FromTextAndStdBitmap("t", 2, ZuContentData::ImageAbove), FakeBitmap(10), ZuContentData::StdBitmap},
    };
    // Bitmap number 2 is expected as FakeBitmap(10) because FakeDrawer adds 8, while icon 5 stays
    // at 5.
    for (const auto& c : cases) {
        // An assertion, not an expectation, because the lines below go through Data() and would
        // crash on null.
        ASSERT_NE(c.content.Data(), nullptr);
        EXPECT_EQ(Utf8(c.content.GetText()), "t");
        EXPECT_EQ(c.content.GetBitmap(drawer), c.bitmap);
        EXPECT_EQ(c.content.Data()->imageKind, c.kind);
        EXPECT_EQ(c.content.Data()->arrangement, ZuContentData::ImageAbove);
        // None of the three factories takes the picture over, so releasing the content must leave
        // it alone.
        EXPECT_FALSE(c.content.Data()->flags & ZuContentData::OwnsImage);
    }
    // A null text pointer is accepted and gives an empty text.
    EXPECT_TRUE(ZuContent::FromTextAndStdIcon(nullptr, 5, 0).GetText().IsEmpty());
}

// CountDeletion is a plain function that cannot reach a test's local variables, so its count lives
// outside the tests.
int deletedBitmaps = 0;
void CountDeletion(ZuBitmap*) { ++deletedBitmaps; }

// Stands in for a markup document and for an attachment. It adds to the caller's counter when
// destroyed, so that counter has to outlive it. The increment is not atomic; the threaded tests
// expect the one deletion after the threads are joined.
struct Markup : ZuObject {
    explicit Markup(int* deleted) : deleted_(deleted) {}
    ~Markup() override { ++*deleted_; }
    int* deleted_;
};

TEST(Content, SharingAndCopyOnWrite) {
    ZuContent a = ZuContent::FromText("one", 0);
    ZuContent b = a;
    EXPECT_EQ(a.References(), 2);
    EXPECT_EQ(a.Data(), b.Data());

    b.MakePrivate().SetText(ZuString("two")); // the writer gets its own block
    EXPECT_EQ(Utf8(a.GetText()), "one");
    EXPECT_EQ(Utf8(b.GetText()), "two");
    EXPECT_EQ(a.References(), 1);
    EXPECT_EQ(b.References(), 1);

    // Only one reference is left at this point, so an Assign that let go of the old record before
    // taking hold of the new one would destroy the text.
    a.Assign(a); // to itself: keeps the content
    EXPECT_EQ(Utf8(a.GetText()), "one");
    EXPECT_EQ(a.References(), 1);

    // Here a drops its own record and joins b's, which raises the count to 2. Release then gives
    // back just a's hold and leaves b's content in place.
    a.Assign(b);
    EXPECT_EQ(b.References(), 2);
    a.Release();
    EXPECT_TRUE(a.IsNull());
    EXPECT_EQ(b.References(), 1);
}

TEST(Content, OwnedPartsGoWithTheLastHandleOnly) {
    // The counter is shared by the whole program and keeps its value when the test is repeated in
    // one process.
    deletedBitmaps = 0;
    int markupDeleted = 0;
    {
        ZuContent a;
        ZuContentData& d = a.MakePrivate();
        d.SetOwnedBitmap(FakeBitmap(1), CountDeletion);
        d.SetSTMLDocument(new Markup(&markupDeleted));
        ZuContent b = a;
        FakeDrawer drawer;
        // A private copy borrows the owned image and leaves the markup with the original.
        ZuContentData& copy = b.MakePrivate();
        // The copy still shows the picture but lacks the OwnsImage flag. It may therefore use the
        // picture only as long as the original record lives.
        EXPECT_EQ(b.GetBitmap(drawer), FakeBitmap(1));
        EXPECT_EQ(copy.flags & ZuContentData::OwnsImage, 0u);
        EXPECT_EQ(copy.markup, nullptr);
        // This destroys the private record while the original is still alive. The zero counts
        // below show that it deleted neither the picture nor the markup.
        b.Release();
        EXPECT_EQ(deletedBitmaps, 0);
        EXPECT_EQ(markupDeleted, 0);
        EXPECT_FALSE(a.IsEmpty());
    }
    EXPECT_EQ(deletedBitmaps, 1);
    EXPECT_EQ(markupDeleted, 1);
}

TEST(Content, HandlesCopiedAndReleasedOnManyThreads) {
    int markupDeleted = 0;
    ZuContent shared = ZuContent::FromText("shared", 0);
    shared.MakePrivate().SetSTMLDocument(new Markup(&markupDeleted));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([shared] {
            // The lambda captures the handle by value, so each thread works with its own handle
            // and only the record's count is contended. Each round takes two references and drops
            // them again, which makes 4 x 20000 x 2 = 160000 pairs in all.
            for (int i = 0; i < 20000; ++i) {
                ZuContent copy = shared;
                ZuContent other;
                other.Assign(copy);
            }
        });
    for (auto& t : threads) t.join();
    // The handles captured by the threads are gone after the joins. A lost increment or decrement
    // would leave another number here or would already have deleted the markup.
    EXPECT_EQ(shared.References(), 1);
    EXPECT_EQ(markupDeleted, 0);
    shared.Release();
    EXPECT_EQ(markupDeleted, 1);
}

TEST(Content, CopiedOwnedAttachmentLivesUntilTheLastContentGoes) {
    int deleted = 0;
    {
        ZuContent a;
        a.MakePrivate().attachment.Set(ZuContentAttachment::Owned, new Markup(&deleted));
        ZuContent b = a;
        ZuContentData& copy = b.MakePrivate(); // a second record holds the same object
        // If both handles still used one record, the holder counts below would prove nothing about
        // copying.
        ASSERT_NE(&copy, a.Data());
        EXPECT_EQ(copy.attachment.Get(), a.Data()->attachment.Get());
        EXPECT_EQ(copy.attachment.GetMode(), ZuContentAttachment::Owned);
        // Holders counts records, not handles: it was one record with two handles before
        // MakePrivate and is two records now.
        EXPECT_EQ(copy.attachment.Holders(), 2);
        a.Release();
        EXPECT_EQ(deleted, 0); // still shown by b
        // The new handle adds no holder until MakePrivate gives it a record. The count goes from 1
        // to 2 there and back to 1 with the Reset.
        ZuContent c = b;
        c.MakePrivate().Reset(); // a reset drops this record's hold, not the object
        // A reset record reports NotOwned with a null pointer, whereas a fresh one starts with the
        // mode None.
        EXPECT_EQ(c.Data()->attachment.GetMode(), ZuContentAttachment::NotOwned);
        EXPECT_EQ(c.Data()->attachment.Get(), nullptr);
        EXPECT_EQ(deleted, 0);
        EXPECT_EQ(b.Data()->attachment.Holders(), 1);
    }
    EXPECT_EQ(deleted, 1);

    // Not owned: copies share the pointer and nobody deletes it.
    Markup kept(&deleted);
    {
        ZuContent a;
        // The object lives on the stack, so a record must never delete it. Its own destructor adds
        // to the counter only after the last check.
        a.MakePrivate().attachment.Set(ZuContentAttachment::NotOwned, &kept);
        ZuContent b = a;
        EXPECT_EQ(b.MakePrivate().attachment.Get(), &kept);
        // An attachment that is not owned is not counted, so the number stays 0 however many
        // records point to it.
        EXPECT_EQ(b.Data()->attachment.Holders(), 0);
    }
    EXPECT_EQ(deleted, 1);

    // Replacing an owned attachment deletes the old object once nobody else holds it.
    ZuContent a;
    a.MakePrivate().attachment.Set(ZuContentAttachment::Owned, new Markup(&deleted));
    // The counter stands at 1 from the first block. The record is the sole holder of the object
    // set above, so this Set deletes it and the counter becomes 2.
    a.MakePrivate().attachment.Set(ZuContentAttachment::Owned, new Markup(&deleted));
    EXPECT_EQ(deleted, 2);
    a.Release();
    EXPECT_EQ(deleted, 3);
}

// Counts the live objects of its kind; measures and paints nothing.
class CountedObject : public ZuContentObject {
public:
    explicit CountedObject(int* live) : live_(live) { ++*live_; }
    ~CountedObject() override { --*live_; }
    // The clone goes through the counting constructor with the same counter, so copies made by a
    // record are included in the number of live objects.
    ZuContentObject* Clone() const override { return new CountedObject(live_); }
    void Paint(const ZuContent&, ZuDrawer&, const ZuRect&) override {}
    void MeasureSize(const ZuContent&, ZuDrawer&, int32_t& w, int32_t& h) override { w = h = 0; }
    bool CanWrap(const ZuContent&) override { return false; }
    int32_t WidthForHeight(const ZuContent&, ZuDrawer&, int32_t) override { return 0; }
    int32_t HeightForWidth(const ZuContent&, ZuDrawer&, int32_t, int32_t*) override { return 0; }
    int32_t MinimalWidth(const ZuContent&, ZuDrawer&) override { return 0; }
    int32_t NaturalHeight(const ZuContent&, ZuDrawer&) override { return 0; }

private:
    int* live_;
};

TEST(Content, AnOwnedContentObjectIsClonedIntoCopiesAndGoesWithItsRecord) {
    int live = 0;
    {
        ZuContentData owner;
        owner.SetContentObject(new CountedObject(&live), true);
        EXPECT_EQ(owner.flags & (ZuContentData::HasCustom | ZuContentData::OwnsCustom),
                  ZuContentData::HasCustom | ZuContentData::OwnsCustom);
        // A bare record has no handle of its own, so IsEmpty is given a default one. The custom
        // object alone, without text or picture, makes the record count as not empty.
        EXPECT_FALSE(owner.IsEmpty(ZuContent()));
        {
            ZuContentData copy(owner);
            EXPECT_EQ(live, 2) << "the copy owns a clone";
            ASSERT_NE(copy.customObject, nullptr);
            EXPECT_NE(copy.customObject, owner.customObject);
            EXPECT_TRUE(copy.flags & ZuContentData::OwnsCustom);
        }
        // The inner record has deleted its clone and left the owner's object alone.
        EXPECT_EQ(live, 1);
        // Replacing an owned object deletes it; Reset deletes the new one.
        owner.SetContentObject(new CountedObject(&live), true);
        // The new object is built before the old one is deleted, so the count passes through 2 and
        // comes back to 1.
        EXPECT_EQ(live, 1);
        owner.Reset();
        EXPECT_EQ(live, 0);
        EXPECT_EQ(owner.customObject, nullptr);
        EXPECT_EQ(owner.flags & ZuContentData::HasCustom, 0u);

        // A borrowed object is shared by copies and deleted by none.
        CountedObject borrowed(&live);
        owner.SetContentObject(&borrowed, false);
        {
            ZuContentData copy(owner);
            EXPECT_EQ(copy.customObject, &borrowed);
            EXPECT_FALSE(copy.flags & ZuContentData::OwnsCustom);
        }
        // The borrowed object was declared after the record and is destroyed before it, so the
        // record has to stop pointing to it by then. Both objects are alive here, hence the 2.
        owner.SetContentObject(new CountedObject(&live), true);
        EXPECT_EQ(live, 2) << "the borrowed one stays";
    }
    EXPECT_EQ(live, 0) << "the record deletes the owned object with itself";
}

TEST(Content, RecordDefaultsResetAndCopy) {
    ZuContent a;
    ZuContentData& d = a.MakePrivate();
    EXPECT_EQ(d.attachment.GetMode(), ZuContentAttachment::None);
    EXPECT_EQ(d.alignment, 5);
    EXPECT_EQ(d.fontIndex, -1);
    EXPECT_EQ(d.arrangement, ZuContentData::ImageLeft);
    EXPECT_EQ(d.maskColorIndex, 1);
    EXPECT_EQ(d.textAlpha, 255);
    EXPECT_EQ(d.imageAlpha, 255);

    d.SetText(ZuString("Gain"));
    d.SetStdIcon(3);
    d.SetBorders(7, -2);
    d.fontIndex = 2;
    d.arrangement = ZuContentData::ImageAbove;
    d.textImageSpacing = 4;
    d.textColorIndex = -1;
    d.textColor = 0x80112233u;
    d.alignment = 10;
    d.textAlpha = 100;

    ZuContent b = a;
    // This moves b to its own record, so d still refers to a's and the Reset further down does not
    // touch c.
    const ZuContentData& c = b.MakePrivate();
    // The mask limits the comparison to the flags that the text, icon and border setters turn on.
    EXPECT_EQ(c.flags & (ZuContentData::HasText | ZuContentData::HasImage | ZuContentData::HasBorders),
              unsigned(ZuContentData::HasText | ZuContentData::HasImage | ZuContentData::HasBorders));
    EXPECT_EQ(c.borderX, 7);
    EXPECT_EQ(c.borderY, -2);
    EXPECT_EQ(c.fontIndex, 2);
    EXPECT_EQ(c.arrangement, ZuContentData::ImageAbove);
    EXPECT_EQ(c.textImageSpacing, 4);
    EXPECT_EQ(c.textColorIndex, -1);
    EXPECT_EQ(c.textColor, 0x80112233u);
    EXPECT_EQ(c.alignment, 10);
    EXPECT_EQ(c.textAlpha, 100);

    // Reset: the defaults again, except the explicit colour, the borders and the alignment.
    d.Reset();
    // The flags go to zero, HasBorders included, although the border numbers checked below keep
    // their values.
    EXPECT_EQ(d.flags, 0u);
    EXPECT_EQ(d.fontIndex, -1);
    EXPECT_EQ(d.arrangement, ZuContentData::ImageLeft);
    EXPECT_EQ(d.textImageSpacing, 0);
    EXPECT_EQ(d.textColorIndex, 0);
    EXPECT_EQ(d.textAlpha, 255);
    EXPECT_EQ(d.textColor, 0x80112233u);
    EXPECT_EQ(d.borderX, 7);
    EXPECT_EQ(d.alignment, 10);
    EXPECT_EQ(d.attachment.GetMode(), ZuContentAttachment::NotOwned);
}

TEST(Content, OwnedAttachmentSharedAcrossThreads) {
    int deleted = 0;
    ZuContent shared;
    shared.MakePrivate().attachment.Set(ZuContentAttachment::Owned, new Markup(&deleted));
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([shared] {
            for (int i = 0; i < 2000; ++i) {
                ZuContent copy = shared;
                // The handle shares its record at this point, so the call has to build another
                // one. The eight threads make 16000 short-lived records that join and leave the
                // same attachment.
                copy.MakePrivate(); // each copy becomes a record of its own holding the object
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(deleted, 0);
    // After the joins only the first record is left as a holder. Its release must delete the
    // object exactly once.
    EXPECT_EQ(shared.Data()->attachment.Holders(), 1);
    shared.Release();
    EXPECT_EQ(deleted, 1);
}

} // namespace
