// Documents pasted into a multi-parameter through the clipboard, then blocks processed: the
// input is the clipboard's bytes, either whole or spliced into a real copied document (the
// first byte chooses where), so the target readers, the shape and the mode texts meet hostile
// values. The paste must end (or refuse), keep at least one target, and the blocks, with the
// multi-parameter applied and gliding, come out finite.
#include "FuzzNoiseBlock.h"
#include "core/ZuException.h"
#include "core/system/ZuClipboard.h"
#include "module/ZuModuleEntry.h"
#include "plugin/adapter/ZuAudioEffectPluginToAudioPluginAdapter.h"
#include "tests/plugin/support/ZuTestEffect.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

class Adapter : public ZuAudioEffectPluginToAudioPluginAdapter {
public:
    ~Adapter() override { StopPresetSteps(); }
};

Adapter* NewAdapter() {
    auto* a = new Adapter;
    a->Initialize("Product", "Maker", &ZuTestEffectEntry, 0, 0);
    if (!a->IsCreated()) __builtin_trap();
    a->SetSampleRate(48000);
    a->SetChannelCounts(2, 2);
    a->InitProcessing();
    return a;
}

// A copy of a switch multi-parameter with two shaped targets.
const std::string& Seed(Adapter& a) {
    static std::string text = [&] {
        ZuMultiParameter& m = a.GetMultiParameter(0);
        m.name = "Sweep";
        m.mode = ZuMultiSwitch;
        m.switchTime.f.current = 0.001;
        m.enabled.b.current = 1;
        m.targets[0]->SetParameter(a.FindParameterByID("Input gain"), a);
        m.targets[0]->parameterEnabled = true;
        ZuParameterToEdit* t = m.Append(new ZuParameterToEdit());
        t->SetParameter(a.FindParameterByID("Drive"), a);
        t->shapeEnabled = true;
        t->rangeMode = ZuRangeInterval;
        t->shape.Points.InsertAt(1, new ZuEnvelope::Point(0.5, 0.9, 0));
        ZuSharedBuffer bytes = m.CopyDocument();
        std::string s(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Size()));
        m.Reset();
        return s;
    }();
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 8192) return 0;
    static Adapter* adapter = [] {
        ZuEnsureModule();
        return NewAdapter();
    }();
    const std::string& seed = Seed(*adapter);
    std::string text;
    const uint8_t choice = data[0];
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    if (choice < 64) {
        text = input;
    } else {
        // The input replaces a stretch of the real document from a point the choice picks.
        const size_t at = seed.size() * (choice - 64) / 192;
        text = seed.substr(0, at) + input + seed.substr(std::min(seed.size(), at + input.size()));
    }
    ZuSharedBuffer bytes = ZuSharedBuffer::Allocate(static_cast<int32_t>(text.size()));
    if (!text.empty()) std::memcpy(bytes.Data(), text.data(), text.size());
    ZuClipboard::SetData(ZuClipboard::RegisterFormat(ZuMultiParameterClipboardFormat), std::move(bytes));

    ZuMultiParameter& m = adapter->GetMultiParameter(1);
    m.PasteFromClipboard();
    if (m.Count() < 1) __builtin_trap();
    // On and gliding, as a host would drive it.
    m.value.f.current = 1;
    m.Apply(false);
    ZuFuzz::ProcessNoiseBlocks<64>(*adapter, 3);
    if (m.Count() < 1) __builtin_trap();
    m.Reset();
    return 0;
}
