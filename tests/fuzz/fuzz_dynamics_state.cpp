// Mutated state documents of the dynamics plug-in loaded into a fresh plug-in, then one block
// through ProcessAudio. The input is a list of records {element, attribute, length, text}:
// each replaces (or adds) one attribute of one element of a real stored document, so the
// parameter readers, the product keys, the level shape and the custom shapes all meet hostile
// values. Loading must end and the block must come out finite. Built a second time with the
// limiter switch (fuzz_limiter_state), it loads mutated limiter states into the limiter edition,
// and with the mini switch (fuzz_mini_state) mutated mini states into the mini edition.
#include "dynamics/BriscaAudioEffectPlugin.h"
#include "FuzzNoiseBlock.h"
#include "io/xml/ZuXMLItem.h"
#include "module/ZuModuleEntry.h"
#include "plugin/ZuPluginProduct.h"
#include "plugin/state/ZuQuillstoneAudioEffectPlugin.h"
#include "tests/support/ZuOwnTemporaryFolder.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

using ZuTest::OwnTemporaryFolder;

namespace {

ZuQuillstoneAudioEffectPlugin* NewPlugin() {
    auto* p = static_cast<ZuQuillstoneAudioEffectPlugin*>(CreatePluginInstance());
    if (!p || !p->IsCreated()) __builtin_trap();
    p->SetSampleRate(44100);
    p->SetChannelCounts(2, 2);
    p->InitProcessing();
    return p;
}

// A document with every stage, the side chain, look-ahead and custom shapes in use.
const ZuXMLItem& Seed() {
    static ZuXMLItem* doc = [] {
        setenv("XDG_CONFIG_HOME", OwnTemporaryFolder("zu-fuzz-dynamics-config").c_str(), 1);
        ZuEnsureModule();
        ZuQuillstoneAudioEffectPlugin* p = NewPlugin();
        auto* fx = dynamic_cast<BriscaAudioEffectPlugin*>(p->GetEffect());
        if (!fx->Edition().shapeEditor) {
            // The limiter: look-ahead, saturation and a custom-shape switch the edition must not follow.
            fx->Record(BriscaAudioEffectPlugin::Attack).f.current = 0.05;
            fx->Record(BriscaAudioEffectPlugin::LookAheadRatio).f.current = 3;
            fx->Record(BriscaAudioEffectPlugin::Threshold1).f.current = 0.2;
            fx->Record(BriscaAudioEffectPlugin::Saturation).f.current = 0.5;
            fx->Record(BriscaAudioEffectPlugin::SaturationMode).e.current = 6;
            fx->Record(BriscaAudioEffectPlugin::Ceiling).f.current = -3;
            fx->customShapeOn = true;
            fx->attackShapeMode = 6;
            fx->releaseShapeMode = 7;
            fx->Follower().AttackRelease.CustomAttackShape.Points.InsertAt(1, new ZuEnvelope::Point(0.5, 2, 0));
        } else {
            fx->gateOn = fx->processor2On = fx->expander2 = true;
            fx->Follower().SideChain.Enabled = fx->Follower().SideChain.ThreePhase = true;
            fx->Follower().SideChain.Prefiltering = true;
            fx->Record(BriscaAudioEffectPlugin::LookAhead).f.current = 0.003;
            if (!ZuProductFeatures().sideChain) {
                // No side-chain records: the filter comes from the document alone.
                fx->Follower().SideChain.MaximalFrequency = 3000;
                fx->Follower().SecondaryInputRequested = true;
            } else {
                fx->Record(BriscaAudioEffectPlugin::Maximal).f.current = 3.5;
            }
            fx->attackShapeMode = 6;
            fx->releaseShapeMode = 7;
            fx->LevelShape().Points.InsertAt(1, new ZuEnvelope::Point(0.4, 0.3, 0));
            fx->Follower().AttackRelease.CustomAttackShape.Points.InsertAt(1, new ZuEnvelope::Point(0.5, 2, 0));
        }
        auto* d = new ZuXMLItem("settings");
        ZuStoreContext context{true, d};
        p->Store(context);
        delete p;
        return d;
    }();
    return *doc;
}

void Collect(ZuXMLItem* item, std::vector<ZuXMLItem*>& list) {
    list.push_back(item);
    for (int32_t i = 0; i < item->GetChildCount(); ++i) Collect(item->GetChild(i), list);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size > 4096) return 0;
    ZuXMLItem doc("settings");
    doc.CopyFrom(Seed());
    std::vector<ZuXMLItem*> elements;
    Collect(&doc, elements);
    size_t at = 0;
    while (at + 3 <= size) {
        ZuXMLItem* e = elements[data[at] % elements.size()];
        const int32_t count = e->GetAttributes().Count();
        const int32_t which = data[at + 1] % (count + 1);
        const size_t length = std::min<size_t>(data[at + 2], size - at - 3);
        const std::string text(reinterpret_cast<const char*>(data + at + 3), length);
        const ZuString value = ZuString::FromUTF8(text.data(), static_cast<int32_t>(text.size()));
        if (which < count) {
            e->SetAttribute(e->GetAttributes()[which]->name, value);
        } else {
            // A further point with hostile coordinates.
            ZuXMLItem* point = e->AppendChild(new ZuXMLItem("Point"));
            point->SetAttribute("x", value);
            point->SetAttribute("y", value);
        }
        at += 3 + length;
    }

    ZuQuillstoneAudioEffectPlugin* plugin = NewPlugin();
    ZuStoreContext load{false, &doc};
    plugin->Store(load);
    const int32_t latency = plugin->GetHostLatency();
    if (latency < 0 || latency > 44100) __builtin_trap();

    ZuFuzz::ProcessNoiseBlocks<512>(*plugin, 3);
    ZuXMLItem again("settings");
    ZuStoreContext store{true, &again};
    plugin->Store(store);
    if (!ZuProductFeatures().upsampling) {
        // Whatever the document said: no upsampling, one input group, none of the absent keys.
        if (plugin->GetOversamplingFactor() != 1 || plugin->GetInputGroupCount() != 1) __builtin_trap();
        if (again.HasAttribute("upsampling") || again.FindSubItem("MultiParameters") ||
            again.FindSubItem("ActivePreset"))
            __builtin_trap();
    }
    delete plugin;
    return 0;
}
