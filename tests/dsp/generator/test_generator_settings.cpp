// The generator's settings item: what a default generator writes, what a load does with missing,
// out-of-range and bad entries, and a round trip of every setting.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/ZuException.h"
#include "dsp/generator/ZuSignalGenerator.h"
#include "io/ZuMemoryStream.h"
#include "io/xml/ZuXMLItem.h"

#include <cstring>

namespace {

// Moves a generator's settings through a ZuXMLItem and checks both ends: the attributes and
// sub-items that a save leaves behind, and the fields that a load fills in. Save and Load work
// straight on an item in memory, while the round trip also passes through document text. Items are
// reused on purpose, because a second save or load must replace what the first one left. N is the
// table length, and loops that run to N inclusive also cover the extra entry that repeats the
// first sample.
constexpr int N = ZuSignalGenerator::TableSize;

// Narrows character by character, so the comparison holds for ASCII text alone, which is what the
// checked attributes contain.
std::string A(ZuXMLItem* item, const char* name) {
    const ZuString v = item->GetAttributeOrEmpty(name);
    std::string out;
    for (int32_t i = 0; i < v.Length(); ++i) out += char(v[i]);
    return out;
}

// The sample arrays are members of the generator (CustomSample is a true array), so the object is
// large and is kept on the heap.
std::unique_ptr<ZuSignalGenerator> Make() { return std::make_unique<ZuSignalGenerator>(); }

} // namespace

TEST(GeneratorSettings, DefaultItem) {
    auto g = Make();
    ZuXMLItem item("value");
    EXPECT_TRUE(g->Save(item));
    EXPECT_EQ(A(&item, "Mode"), "Normal");
    // The attribute "value" carries ShapePosition, and 5 is the plain sine. Comparing as a number
    // leaves the text format of the value open.
    EXPECT_EQ(item.GetAttributeOrEmpty("value").ToDouble(), 5);
    EXPECT_TRUE(item.HasAttribute("Smoothness"));
    EXPECT_TRUE(item.HasAttribute("EnvelopeDepth"));
    EXPECT_EQ(A(&item, "CurrentPresetIndex"), "0");
    ZuXMLItem* envelope = item.FindSubItem("Envelope");
    ASSERT_NE(envelope, nullptr);
    EXPECT_EQ(envelope->GetChildCount(), 4);
    ZuXMLItem* step = item.FindSubItem("Step");
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(A(step, "StepItemCount"), "8");
    EXPECT_EQ(step->GetAttributeOrEmpty("StepDepth").ToDouble(), 0);
    // Item0 is 1, Item1 is -1 and so on, the alternation that MixesAndCustomSample later renders
    // as runs of 1024 samples.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(step->GetAttributeOrEmpty(("Item" + std::to_string(i)).c_str()).ToDouble(), i % 2 ? -1 : 1);
    // The step array has room for 32 entries, but the item holds just the first StepItemCount of
    // them.
    EXPECT_FALSE(step->HasAttribute("Item8"));
    EXPECT_EQ(item.FindSubItem("CustomSample"), nullptr);
    ZuXMLItem* ops = item.FindSubItem("Operations");
    ASSERT_NE(ops, nullptr);
    // Warps at 0 are left out, so a missing attribute stands for 0. The two transform sub-items
    // below are written even while their switches are off.
    EXPECT_EQ(ops->GetAttributes().Count(), 0);
    EXPECT_NE(ops->FindSubItem("Transform"), nullptr);
    EXPECT_NE(ops->FindSubItem("AmplitudeTransform"), nullptr);
    EXPECT_EQ(item.FindSubItem("Harmonics"), nullptr);
}

TEST(GeneratorSettings, SmallValuesAreWrittenOrRemoved) {
    auto g = Make();
    ZuXMLItem item("value");
    // Tiny but not zero: a save that compared against a tolerance instead of 0 would lose this
    // phase. The negative harmonic below rules out a test for values above 0.
    g->Ops.Phase = 0.00001;
    g->Ops.Harmonic[3] = -0.5;
    g->Ops.TransformEnable = true;
    g->Save(item);
    ZuXMLItem* ops = item.FindSubItem("Operations");
    EXPECT_TRUE(ops->HasAttribute("Phase"));
    EXPECT_TRUE(ops->HasAttribute("Harmonic3"));
    EXPECT_EQ(A(ops, "TransformEnable"), "1");
    g->Ops.Phase = 0;
    g->Ops.TransformEnable = false;
    // Saving into the same item must remove what has gone back to 0, or the next load would bring
    // the old phase back. The pointer ops from the first save is still used afterwards, so Save
    // has to update the sub-item in place.
    g->Save(item);
    EXPECT_FALSE(ops->HasAttribute("Phase"));
    EXPECT_FALSE(ops->HasAttribute("TransformEnable"));
    EXPECT_TRUE(ops->HasAttribute("Harmonic3"));
    EXPECT_EQ(ops->FindSubItem("Transform")->GetChildCount(), 2); // saved twice, written once
}

TEST(GeneratorSettings, LoadDefaultsAndClamps) {
    struct Case { const char* name; const char* attribute; const char* text; };
    {
        auto g = Make();
        ZuXMLItem item("value");
        item.SetAttribute("Smoothness", "2");
        // There are 16 shapes, numbered 0 to 15, so 20 is clamped to 15.
        item.SetAttribute("value", "20");
        g->Load(item);
        EXPECT_EQ(g->Smoothness, 1);
        EXPECT_EQ(g->ShapePosition, 15);
        EXPECT_EQ(item.FindSubItem("Operations") != nullptr, true); // added when missing
    }
    {
        // Only the mode: Harmonics values read as 0, the table stays silent and unscaled.
        auto g = Make();
        // A marker other than the default 5: it shows that loading a Harmonics item leaves the
        // shape position alone.
        g->ShapePosition = 3;
        ZuXMLItem item("value");
        item.SetAttribute("Mode", "Harmonics");
        g->Load(item);
        EXPECT_EQ(g->Mode, ZuSignalGenerator::ModeHarmonics);
        EXPECT_EQ(g->HarmonicsCount, 16);
        EXPECT_EQ(g->HarmonicsX[0], 0);
        EXPECT_EQ(g->ShapePosition, 3);
        // A new generator holds a sine, so zeros prove that the load rebuilt the table. Dividing
        // by the silent table's peak of 0 would give NaN, which fails this comparison.
        for (int i = 0; i <= N; ++i) ASSERT_EQ(g->Table[i], 0.0f) << i;
    }
    {
        // Counts past the arrays are kept inside them.
        auto g = Make();
        ZuXMLItem item("value");
        ZuXMLItem* step = item.GetOrAddSubItem("Step");
        // 1000 becomes 32, the array size, and -4 below becomes 1, because a cycle needs at least
        // one step.
        step->SetAttribute("StepItemCount", "1000");
        step->SetAttribute("StepDepth", "1");
        g->Load(item);
        EXPECT_EQ(g->StepItemCount, 32);
        step->SetAttribute("StepItemCount", "-4");
        g->Load(item);
        EXPECT_EQ(g->StepItemCount, 1);
        ZuXMLItem h("value");
        h.SetAttribute("Mode", "Harmonics");
        h.GetOrAddSubItem("Harmonics")->SetAttribute("Count", "100");
        g->Load(h);
        EXPECT_EQ(g->HarmonicsCount, 64);
        // GetOrAddSubItem finds the sub-item made before, so this overwrites the count of 100 with
        // 0, which loads as 1.
        h.GetOrAddSubItem("Harmonics")->SetAttribute("Count", "0");
        g->Load(h);
        EXPECT_EQ(g->HarmonicsCount, 1);
    }
    {
        // A custom sample that does not decode fails the load and leaves the old one.
        auto g = Make();
        g->HasCustomSample = true;
        // The marker survives only if the text is decoded in full before the stored samples are
        // touched.
        g->CustomSample[5] = 0.75f;
        ZuXMLItem item("value");
        item.GetOrAddSubItem("CustomSample")->SetText("not hexadecimal");
        EXPECT_THROW(g->Load(item), ZuException);
        EXPECT_EQ(g->CustomSample[5], 0.75f);
    }
}

TEST(GeneratorSettings, RoundTripThroughTheDocument) {
    auto g = Make();
    g->ShapePosition = 9.5;
    g->Smoothness = 0.25;
    g->EnvelopeDepth = 0.4;
    g->Envelope.Points[1]->y = 0.6;
    g->StepItemCount = 5;
    g->StepDepth = 0.3;
    // Index 4 is the last of the five steps, so a save that stops one short is noticed.
    g->Steps[4] = 0.125f;
    g->HasCustomSample = true;
    // The small ramp on the sine fills the low bits of the floats, so rounding in the stored form
    // would show up in the memcmp below.
    for (int i = 0; i < N; ++i) g->CustomSample[i] = float(std::sin(i * 0.001) * 0.9 + 1e-7 * i);
    g->CustomDepth = 0.6;
    g->Ops.Phase = 0.1;
    g->Ops.Skew = -0.2;
    g->Ops.FullSkew = 0.3;
    g->Ops.Halve = 0.4;
    g->Ops.Harmonic[5] = 0.5;
    g->Ops.HarmonicPhase[5] = 0.75;
    g->Ops.TransformEnable = true;
    g->Ops.AmplitudeTransformEnable = true;
    g->Presets.SetCurrentPresetIndex(7);
    // Brings g's table in line with the settings above; it is the reference for the table
    // comparison after the load.
    g->Update();
    ZuXMLItem item("value");
    g->Save(item);

    // Through the document's text and back.
    ZuMemoryStream text;
    item.SaveToStream(text, false, "UTF-8");
    // Writing leaves the stream at its end, so it has to be rewound before the read.
    text.Seek(0, ZuStream::FromStart);
    ZuXMLItem copy;
    ASSERT_TRUE(copy.LoadFromStream(text));
    auto h = Make();
    EXPECT_TRUE(h->LoadAndUpdate(copy));
    EXPECT_EQ(h->ShapePosition, 9.5);
    EXPECT_EQ(h->Smoothness, 0.25);
    // 0.4 has no exact binary form, so equality here requires the text to carry enough digits to
    // restore the same double.
    EXPECT_EQ(h->EnvelopeDepth, 0.4);
    EXPECT_EQ(h->Envelope.Points[1]->y, 0.6);
    EXPECT_EQ(h->StepItemCount, 5);
    EXPECT_EQ(h->Steps[4], 0.125f);
    EXPECT_TRUE(h->HasCustomSample);
    EXPECT_EQ(std::memcmp(h->CustomSample, g->CustomSample, sizeof g->CustomSample), 0); // bit for bit
    EXPECT_EQ(h->CustomDepth, 0.6);
    EXPECT_EQ(h->Ops.Halve, 0.4);
    EXPECT_EQ(h->Ops.HarmonicPhase[5], 0.75);
    EXPECT_TRUE(h->Ops.TransformEnable);
    EXPECT_TRUE(h->Ops.AmplitudeTransformEnable);
    EXPECT_EQ(h->Presets.GetCurrentPresetIndex(), 7);
    for (int i = 0; i <= N; ++i) ASSERT_EQ(h->Table[i], g->Table[i]) << i;

    // A missing custom sample turns it off.
    copy.RemoveSubItems("CustomSample");
    // h still has the sample from the first load, so this shows it being switched off, and its
    // depth of 0.6 going back to 0.
    h->Load(copy);
    EXPECT_FALSE(h->HasCustomSample);
    EXPECT_EQ(h->CustomDepth, 0);

    // Harmonics settings keep the Normal ones and travel alone.
    g->Mode = ZuSignalGenerator::ModeHarmonics;
    g->HarmonicsCount = 3;
    g->HarmonicsX[2] = 0.5f;
    g->HarmonicsY[1] = 0.25f;
    ZuXMLItem harmonics("value");
    g->Save(harmonics);
    EXPECT_FALSE(harmonics.HasAttribute("value"));
    auto k = Make();
    k->Load(harmonics);
    EXPECT_EQ(k->HarmonicsCount, 3);
    EXPECT_EQ(k->HarmonicsX[2], 0.5f);
    EXPECT_EQ(k->HarmonicsY[1], 0.25f);
    // g was at 9.5, but a Harmonics item does not carry the shape position, so k keeps its
    // default.
    EXPECT_EQ(k->ShapePosition, 5);
}
