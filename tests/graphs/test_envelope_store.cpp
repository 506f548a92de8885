// Envelopes in XML: the keys a point writes, what reading makes of old and odd attributes,
// round trips through the document text, and the numbered arrays of the storage context.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "core/ZuException.h"
#include "dsp/envelope/ZuEnvelope.h"
#include "io/ZuMemoryStream.h"
#include "io/xml/ZuXMLItem.h"

namespace {

using E = ZuEnvelope;

std::string Utf8(const ZuString& s) {
    char buf[512] = {};
    s.AppendUTF8To(buf, sizeof buf);
    return buf;
}

// The map orders by name, so comparisons do not depend on the order in which the attributes were
// written.
std::map<std::string, std::string> Attributes(const ZuXMLItem& item) {
    std::map<std::string, std::string> m;
    for (const ZuAttribute* a : item.GetAttributes()) m[Utf8(a->name)] = Utf8(a->value);
    return m;
}

// The first member of the context picks the direction: true writes the object into the item, false
// reads it back. The same Store method does both.
std::map<std::string, std::string> Written(E::Point p) {
    ZuXMLItem item("Point");
    p.Store(ZuStorageContext{true, &item});
    return Attributes(item);
}

// The point starts out default constructed, so a test that passes few attributes sees what reading
// does about the missing ones.
E::Point Read(std::initializer_list<std::pair<const char*, const char*>> attributes) {
    ZuXMLItem item("Point");
    for (const auto& [k, v] : attributes) item.SetAttribute(k, v);
    E::Point p;
    p.Store(ZuStorageContext{false, &item});
    return p;
}

// The document text of an item, and the item read back from it.
std::string Text(const ZuXMLItem& item) {
    ZuMemoryStream stream;
    item.SaveToStream(stream, false, "utf-8");
    stream.Seek(0, 0);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetSize()));
}

} // namespace

TEST(EnvelopeStore, PointKeysOnlyWhenTheyDifferFromTheirDefaults) {
    using M = std::map<std::string, std::string>;
    // Flags is written even at its default of 12, while the other keys are left out.
    EXPECT_EQ(Written(E::Point(0, 0, 0)), (M{{"Flags", "12"}}));

    E::Point curved(0.25, -0.5, 0.5);
    curved.Type = E::TypeExponential; // implied by c ≠ 0
    EXPECT_EQ(Written(curved), (M{{"x", "0.25"}, {"y", "-0.5"}, {"c", "0.5"}, {"Flags", "12"}}));
    // Only the exponential type follows from a curvature that is not zero. Another type has to be
    // named, or reading would turn it into the exponential one.
    curved.Type = E::TypeFourthOrder;
    EXPECT_EQ(Written(curved).at("Type"), "Mode 2");

    // An x this close to zero counts as the default, so the expected keys below contain no x.
    E::Point full(1e-51, 0.1, 0);
    full.Type = E::TypePulses;
    full.cx = -0.75;
    // These flags leave the sides unlinked, so both smoothing widths are written.
    full.Flags = 0x03;
    full.SmoothingType = 1;
    full.SmoothX1 = 0.3;
    full.SmoothX2 = 0.6;
    EXPECT_EQ(Written(full), (M{{"y", "0.1"},
                                {"cx", "-0.75"},
                                {"Type", "Pulses"},
                                {"Flags", "3"},
                                {"SmoothingType", "Mode 2"},
                                {"SmoothX1", "0.3"},
                                {"SmoothX2", "0.6"}}));
    // Linked sides: the right width follows the left one and is not written.
    full.Flags = E::LinkedSides;
    EXPECT_EQ(Written(full).count("SmoothX2"), 0u);

    // An existing element loses the keys that went back to their defaults.
    ZuXMLItem item("Point");
    // Fills the element with most of the keys first, so that the second Store has something to
    // remove.
    full.Store(ZuStorageContext{true, &item});
    E::Point(0, 0, 0).Store(ZuStorageContext{true, &item});
    EXPECT_EQ(Attributes(item), (M{{"Flags", "12"}}));
}

TEST(EnvelopeStore, ReadingOldAndOddPoints) {
    // The older "fixed" attribute sets the lowest bit on top of the default: 0x0C becomes 0x0D. It
    // counts only when Flags is missing; an explicit Flags of 0 wins over it.
    const E::Point old = Read({{"x", "0.5"}, {"fixed", "1"}});
    EXPECT_EQ(old.Flags, 0x0D);
    EXPECT_EQ(old.x, 0.5);
    EXPECT_EQ(Read({}).Flags, 0x0C);
    EXPECT_EQ(Read({{"Flags", "0"}, {"fixed", "1"}}).Flags, 0);

    // Without a Type the curvature decides: 1 when c is missing, 2 when it is not zero. A known
    // name wins over the curvature, and an unknown or empty one gives 0 rather than the value for
    // a missing attribute.
    const struct {
        const char* c;
        const char* type; // null: missing
        int32_t expect;
    } types[] = {{nullptr, nullptr, 1}, {"0.3", nullptr, 2}, {"0.3", "Stairs", 7}, {nullptr, "free 1", 3},
                 {nullptr, "Nonsense", 0}, {nullptr, "", 0}};
    for (const auto& t : types) {
        ZuXMLItem item("Point");
        if (t.c) item.SetAttribute("c", t.c);
        if (t.type) item.SetAttribute("Type", t.type);
        E::Point p;
        p.Store(ZuStorageContext{false, &item});
        EXPECT_EQ(p.Type, t.expect) << (t.type ? t.type : "(none)");
    }

    const E::Point clamped = Read({{"c", "7"}, {"cx", "-3"}, {"SmoothingType", "Mode 2"}, {"SmoothX1", "0.4"},
                                   {"SmoothX2", "0.9"}, {"Flags", "4"}});
    // Curvatures are limited to -1 to 1, so 7 becomes 1 and -3 becomes -1.
    EXPECT_EQ(clamped.c, 1);
    EXPECT_EQ(clamped.cx, -1);
    EXPECT_EQ(clamped.SmoothingType, 1);
    EXPECT_EQ(clamped.SmoothX2, 0.4); // linked
    EXPECT_EQ(Read({{"SmoothX1", "0.4"}, {"SmoothX2", "0.9"}, {"Flags", "0"}}).SmoothX2, 0.9);
    EXPECT_EQ(Read({{"SmoothingType", "Mode 9"}}).SmoothingType, 0);
    // A stored "nan" cannot make a curvature that is no number.
    EXPECT_EQ(Read({{"c", "nan"}}).c, -1);
}

TEST(EnvelopeStore, RoundTripThroughTheDocument) {
    ZuEnvelope e;
    // The ranges come before AddEndPoints, which places its two points at MinX and MaxX.
    e.MinX = -1;
    e.MaxX = 2;
    e.MinY = -1;
    e.MaxY = 1;
    e.DrawingMode = true;
    e.SnapToGridY = true;
    e.AddEndPoints(-0.5, 0.75);
    // This x has more digits than the file keeps: it is stored as 0.123456789012, off by about
    // 3.5e-13.
    auto* middle = new E::Point(0.123456789012345, 0.3, -0.25);
    middle->Type = E::TypeBezier;
    middle->cx = 0.5;
    middle->SmoothX1 = 0.2;
    middle->SmoothX2 = 0.7;
    // The sides must not be linked here, or the right width of 0.7 would be replaced by the left
    // one of 0.2 on reading.
    middle->Flags = 0x12;
    middle->SmoothingType = 1;
    e.Points.InsertAt(1, middle);

    ZuXMLItem root("Envelope");
    // Writing returns the number of points, while reading below returns 0.
    EXPECT_EQ(e.Store(ZuStorageContext{true, &root}), 3);
    // The ranges are not among the attributes, and settings that are off leave no key.
    EXPECT_EQ(Attributes(root), (std::map<std::string, std::string>{{"DrawingMode", "1"}, {"SnapToGridY", "1"}}));
    ASSERT_EQ(root.GetChildCount(), 3);
    EXPECT_EQ(Utf8(root.GetChild(0)->Name()), "Point");

    const std::string text = Text(root);
    ZuMemoryStream in;
    in.Write(text.data(), int32_t(text.size()));
    in.Seek(0, 0);
    ZuXMLItem loaded;
    ASSERT_TRUE(loaded.LoadFromStream(in));

    ZuEnvelope back;
    // The ranges are not stored, so the reader has to set them before Store. With the default
    // range of 0 to 1, the end points at -1 and 2 would be clamped.
    back.MinX = -1;
    back.MaxX = 2;
    back.MinY = -1;
    back.MaxY = 1;
    back.SnapToGridX = true;         // cleared: the attribute is missing
    back.AddEndPoints(0.1, 0.1);     // replaced
    EXPECT_EQ(back.Store(ZuStorageContext{false, &loaded}), 0);
    EXPECT_TRUE(back.DrawingMode);
    EXPECT_FALSE(back.SnapToGridX);
    EXPECT_TRUE(back.SnapToGridY);
    ASSERT_EQ(back.Points.Count(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        const E::Point& a = *e.Points[i];
        const E::Point& b = *back.Points[i];
        // Rounding to 12 significant digits changes a number by at most 5e-12 of its size. The
        // other fields have few enough digits to come back exactly.
        EXPECT_NEAR(b.x, a.x, 5e-12 * std::fabs(a.x)) << i; // 12 significant digits
        EXPECT_EQ(b.y, a.y) << i;
        EXPECT_EQ(b.c, a.c) << i;
        EXPECT_EQ(b.cx, a.cx) << i;
        EXPECT_EQ(b.Flags, a.Flags) << i;
        EXPECT_EQ(b.Type, a.Type) << i;
        EXPECT_EQ(b.SmoothingType, a.SmoothingType) << i;
        EXPECT_EQ(b.SmoothX1, a.SmoothX1) << i;
        EXPECT_EQ(b.SmoothX2, a.SmoothX2) << i;
    }
    // The text itself: written once more from what was read, it is the same document.
    ZuXMLItem again("Envelope");
    // The first save may round x, but a second one must not change anything further, or files
    // would drift each time they are saved.
    back.Store(ZuStorageContext{true, &again});
    EXPECT_EQ(Text(again), text);
}

TEST(EnvelopeStore, ReadingValidates) {
    ZuXMLItem root("Envelope");
    // Flags of 0 leave the points free to move, which validation needs to separate them; fixed
    // points would stay where they are. The y of 5 is clamped to 1.
    for (const char* x : {"0.8", "-3", "0.8"}) {
        auto* p = new ZuXMLItem("Point", &root);
        p->SetAttribute("x", x);
        p->SetAttribute("y", "5");
        p->SetAttribute("Flags", "0");
    }
    // Children with another name are skipped and do not become points.
    new ZuXMLItem("Other", &root);
    // Clamped to 0.8, 0, 0.8: the first cannot move left of the 0 after it and goes.
    ZuEnvelope e;
    e.Store(ZuStorageContext{false, &root});
    ASSERT_EQ(e.Points.Count(), 2);
    EXPECT_EQ(e.Points[0]->x, 0);
    EXPECT_EQ(e.Points[0]->y, 1);
    EXPECT_EQ(e.Points[1]->x, 0.8);
}

TEST(StorageArrays, NumberedAttributesAndElements) {
    ZuXMLItem item("Band");
    float values[3] = {0.5f, -1.25f, 3};
    // The last argument is the number of the first element, so three values from 4 on become Gain4
    // to Gain6. Floats are written with six decimals.
    ZuStorageContext{true, &item}.StoreFloatArray(values, 3, "Gain", 4);
    EXPECT_EQ(Attributes(item),
              (std::map<std::string, std::string>{{"Gain4", "0.500000"}, {"Gain5", "-1.250000"}, {"Gain6", "3.000000"}}));

    // Reading: an attribute, a child element's "value", or nothing (0).
    ZuXMLItem in("Band");
    in.SetAttribute("Gain4", "0.25");
    (new ZuXMLItem("Gain5", &in))->SetAttribute("value", "-2.5");
    // The nines show that a missing entry is set to 0 and not just left alone.
    float read[3] = {9, 9, 9};
    ZuStorageContext{false, &in}.StoreFloatArray(read, 3, "Gain", 4);
    EXPECT_EQ(read[0], 0.25f);
    EXPECT_EQ(read[1], -2.5f);
    EXPECT_EQ(read[2], 0);

    // An element that exists but has no "value" is an error, unlike one that is missing
    // altogether, which reads as 0.
    new ZuXMLItem("Gain6", &in);
    try {
        ZuStorageContext{false, &in}.StoreFloatArray(read, 3, "Gain", 4);
        FAIL() << "no exception";
    } catch (const ZuException& x) {
        EXPECT_EQ(Utf8(x.Message()), "Could not find required attribute (value).");
    }

    float items[32];
    // Quarters are exact in binary and need only two decimals, so the round trip can be compared
    // without a tolerance.
    for (int i = 0; i < 32; ++i) items[i] = float(i) / 4;
    ZuXMLItem seq("Preset");
    ZuStorageContext{true, &seq}.StoreFloatArray32(items, "Item", 0);
    // Array entries are written even when they are zero, as the first one is here, unlike the keys
    // of a point.
    EXPECT_EQ(seq.GetAttributes().Count(), 32);
    EXPECT_EQ(Utf8(seq.GetAttributeOrEmpty("Item31")), "7.750000");
    float back[32] = {};
    ZuStorageContext{false, &seq}.StoreFloatArray32(back, "Item", 0);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(back[i], items[i]);

    // Covers both ends of a byte. Numbering starts at 1, so the last of the ten is Harmonic10.
    uint8_t bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 255};
    ZuXMLItem point("Point");
    ZuStorageContext{true, &point}.StoreByteArray10(bytes, "Harmonic", 1);
    EXPECT_EQ(Utf8(point.GetAttributeOrEmpty("Harmonic10")), "255");
    EXPECT_EQ(Utf8(point.GetAttributeOrEmpty("Harmonic1")), "0");
    uint8_t got[10] = {};
    ZuStorageContext{false, &point}.StoreByteArray10(got, "Harmonic", 1);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(got[i], bytes[i]);
}
