// The generator's settings item: written for the current mode, read back with defaults for
// what is missing, then rendered.
#include "dsp/generator/ZuSignalGenerator.h"

#include "core/ZuScopedLock.h"
#include "io/xml/ZuXMLItem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double Tiny = 1e-50;

// Save and Load pair these names with members of Ops by index, so the order must match the value
// arrays in both.
const char* const gOperationNames[] = {"Phase", "Skew", "FullSkew", "Halve"};

ZuString Numbered(const char* name, int32_t k) {
    ZuString s = ZuString::CopyOf(name);
    s.Append(ZuString::FromInteger(k));
    return s;
}

// Written when it matters, removed otherwise.
void StoreSmall(ZuXMLItem& item, const ZuString& name, double value) {
    // NaN fails this comparison and is removed too. The removal matters when an item is saved
    // over: a leftover attribute would bring the old value back, while a missing one reads as 0.
    if (std::fabs(value) >= Tiny) item.SetAttributeDouble(name, value);
    else item.RemoveAttribute(name);
}

double ReadDouble(ZuXMLItem& item, const ZuString& name, double fallback) {
    return item.HasAttribute(name) ? item.GetAttributeOrEmpty(name).ToDouble() : fallback;
}

// The child is emptied before storing, so nothing from an envelope saved earlier in the same item
// mixes with the new one.
void StoreEnvelope(ZuXMLItem& parent, const char* name, ZuEnvelope& envelope) {
    ZuXMLItem* child = parent.GetOrAddSubItem(name);
    child->DeleteChildren();
    envelope.Store(ZuStorageContext{true, child});
}

// Without the child the envelope keeps its current contents; nothing is reset here.
void LoadEnvelope(ZuXMLItem& parent, const char* name, ZuEnvelope& envelope) {
    if (ZuXMLItem* child = parent.FindSubItem(name)) envelope.Store(ZuStorageContext{false, child});
}

} // namespace

// Writes only the current mode's half. When an item is saved over in the other mode, the
// attributes and sub-items of the earlier mode stay in it, and the Mode attribute tells Load which
// half to read.
bool ZuSignalGenerator::Save(ZuXMLItem& item) {
    item.SetAttribute("Mode", Mode == ModeHarmonics ? "Harmonics" : "Normal");
    if (Mode != ModeHarmonics) {
        item.SetAttributeDouble("value", ShapePosition);
        item.SetAttributeDouble("Smoothness", Smoothness);
        item.SetAttributeDouble("EnvelopeDepth", EnvelopeDepth);
        StoreEnvelope(item, "Envelope", Envelope);
        ZuXMLItem* step = item.GetOrAddSubItem("Step");
        step->SetAttributeInt("StepItemCount", StepItemCount);
        step->SetAttributeDouble("StepDepth", StepDepth);
        // The count is written as it stands, but the array length is held to Steps: with
        // StepItemCount 40 the attribute says 40 and 32 floats are stored, and Load clamps the 40
        // back to 32.
        ZuStorageContext{true, step}.StoreFloatArray(Steps, std::clamp(StepItemCount, 0, int32_t(MaxSteps)), "Item", 0);
        if (HasCustomSample) {
            ZuXMLItem* custom = item.GetOrAddSubItem("CustomSample");
            custom->SetAttributeDouble("Depth", CustomDepth);
            custom->WriteBinaryBuffer(CustomSample, static_cast<int32_t>(sizeof CustomSample), true);
        } else {
            // Load takes the mere presence of this sub-item as HasCustomSample, so a stale one
            // would switch the old sample back on.
            item.RemoveSubItems("CustomSample");
        }
        ZuXMLItem* ops = item.GetOrAddSubItem("Operations");
        const double values[] = {Ops.Phase, Ops.Skew, Ops.FullSkew, Ops.Halve};
        for (int32_t i = 0; i < 4; ++i) StoreSmall(*ops, gOperationNames[i], values[i]);
        for (int32_t k = 2; k <= 8; ++k) {
            StoreSmall(*ops, Numbered("Harmonic", k), Ops.Harmonic[k]);
            StoreSmall(*ops, Numbered("HarmonicPhase", k), Ops.HarmonicPhase[k]);
        }
        if (Ops.TransformEnable) ops->SetAttributeInt("TransformEnable", 1);
        else ops->RemoveAttribute("TransformEnable");
        if (Ops.AmplitudeTransformEnable) ops->SetAttributeInt("AmplitudeTransformEnable", 1);
        else ops->RemoveAttribute("AmplitudeTransformEnable");
        StoreEnvelope(*ops, "Transform", Ops.Transform);
        StoreEnvelope(*ops, "AmplitudeTransform", Ops.AmplitudeTransform);
    } else {
        ZuXMLItem* h = item.GetOrAddSubItem("Harmonics");
        h->SetAttributeInt("Count", HarmonicsCount);
        const int32_t count = std::clamp(HarmonicsCount, 0, int32_t(MaxHarmonics));
        ZuStorageContext{true, h}.StoreFloatArray(HarmonicsX, count, "X", 0);
        ZuStorageContext{true, h}.StoreFloatArray(HarmonicsY, count, "Y", 0);
    }
    Presets.StoreCurrentPresetIndex(ZuStorageContext{true, &item});
    return true;
}

// Any mode text other than Harmonics, an empty one included, selects Normal. Members that belong
// to the mode not being read keep their values.
void ZuSignalGenerator::Load(ZuXMLItem& item) {
    const ZuString mode = item.GetAttributeOrEmpty("Mode");
    Mode = mode.CompareNoCase("Harmonics") == 0 ? ModeHarmonics : ModeNormal;
    if (Mode == ModeNormal) {
        if (item.HasAttribute("Smoothness")) {
            const double s = item.GetAttributeOrEmpty("Smoothness").ToDouble();
            // clamp passes NaN through, since its comparisons with NaN are false, so NaN is caught
            // first.
            Smoothness = std::isnan(s) ? 0 : std::clamp(s, 0.0, 1.0);
        }
        if (item.HasAttribute("value")) {
            ShapePosition = item.GetAttributeOrEmpty("value").ToDouble();
            Update();
        }
        EnvelopeDepth = ReadDouble(item, "EnvelopeDepth", 0);
        LoadEnvelope(item, "Envelope", Envelope);
        if (ZuXMLItem* step = item.FindSubItem("Step")) {
            // The counts index fixed arrays: kept inside them.
            if (step->HasAttribute("StepItemCount"))
                StepItemCount = std::clamp(static_cast<int32_t>(step->GetAttributeOrEmpty("StepItemCount").ToInteger()), 1,
                                           int32_t(MaxSteps));
            StepDepth = ReadDouble(*step, "StepDepth", StepDepth);
            ZuStorageContext{false, step}.StoreFloatArray(Steps, StepItemCount, "Item", 0);
        }
        if (ZuXMLItem* custom = item.FindSubItem("CustomSample")) {
            HasCustomSample = true;
            CustomDepth = ReadDouble(*custom, "Depth", CustomDepth);
            // Decoded aside first, so a bad text leaves the previous sample whole.
            float decoded[TableSize];
            custom->ReadBinaryBuffer(decoded, static_cast<int32_t>(sizeof decoded), true);
            std::memcpy(CustomSample, decoded, sizeof decoded);
        } else {
            // Only the flag and the depth are cleared; the floats in CustomSample stay.
            HasCustomSample = false;
            CustomDepth = 0;
        }
        // Adds an empty sub-item when there is none, so loading can change the item. The numbers
        // and switches below then read as 0 and false, and both envelopes stay as they are.
        ZuXMLItem* ops = item.GetOrAddSubItem("Operations");
        double* values[] = {&Ops.Phase, &Ops.Skew, &Ops.FullSkew, &Ops.Halve};
        for (int32_t i = 0; i < 4; ++i) *values[i] = ReadDouble(*ops, gOperationNames[i], 0);
        for (int32_t k = 2; k <= 8; ++k) {
            Ops.Harmonic[k] = ReadDouble(*ops, Numbered("Harmonic", k), 0);
            Ops.HarmonicPhase[k] = ReadDouble(*ops, Numbered("HarmonicPhase", k), 0);
        }
        Ops.TransformEnable = ops->HasAttribute("TransformEnable") && ops->GetAttributeOrEmpty("TransformEnable").ToInteger() != 0;
        Ops.AmplitudeTransformEnable = ops->HasAttribute("AmplitudeTransformEnable") &&
                                       ops->GetAttributeOrEmpty("AmplitudeTransformEnable").ToInteger() != 0;
        LoadEnvelope(*ops, "Transform", Ops.Transform);
        LoadEnvelope(*ops, "AmplitudeTransform", Ops.AmplitudeTransform);
    } else {
        ZuXMLItem* h = item.GetOrAddSubItem("Harmonics");
        // The clamped count is the length of both reads below; a Count of 100 becomes 64.
        if (h->HasAttribute("Count"))
            HarmonicsCount = std::clamp(static_cast<int32_t>(h->GetAttributeOrEmpty("Count").ToInteger()), 1, int32_t(MaxHarmonics));
        ZuStorageContext{false, h}.StoreFloatArray(HarmonicsX, HarmonicsCount, "X", 0);
        ZuStorageContext{false, h}.StoreFloatArray(HarmonicsY, HarmonicsCount, "Y", 0);
    }
    Presets.StoreCurrentPresetIndex(ZuStorageContext{false, &item});
    Update();
}

bool ZuSignalGenerator::LoadAndUpdate(ZuXMLItem& item) {
    {
        // Load rewrites many members one after another, so it runs under the lock that SavePreset
        // also takes; a preset save cannot catch them half replaced.
        ZuScopedLock hold(Lock);
        Load(item);
    }
    Update();
    return true;
}

bool ZuSignalGenerator::LoadPreset(ZuXMLItem* preset, void*) {
    if (!preset) return false;
    return LoadAndUpdate(*preset);
}

bool ZuSignalGenerator::SavePreset(ZuXMLItem* preset, int32_t rows, ZuControl* window, bool replace) {
    // The name is settled before the lock is taken, so the lock is not held while the user is
    // being asked. The null test comes first, as the preset is passed on to the question.
    if (!preset || !ZuPresetManagerBase::AskNewPresetName(preset, rows, window, replace)) return false;
    ZuScopedLock hold(Lock);
    return Save(*preset);
}
