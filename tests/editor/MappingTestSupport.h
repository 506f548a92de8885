#pragma once
// The maker plug-in over a small table effect of four floats, with a recording host-format
// adapter, for the controller editor, the settings handlers and the morphing window.

#include "EditorTestSupport.h"
#include "io/ZuMemoryStream.h"
#include "plugin/state/ZuQuillstoneAudioEffectPlugin.h"

#include <atomic>
#include <functional>
#include <utility>
#include <vector>

namespace ZuEditorTest {

// "gain" −24…0 dB, "mix" 0…1, "drive" 0…10, "tone" 0…1.
inline void FourFloats(ZuTestTableEffect& e) {
    ZuTestTableEffect::Float(e.Record(0), "Gain", "gain", "Level.", -24, 0, -12);
    e.Record(0).format = "{0} dB";
    ZuTestTableEffect::Float(e.Record(1), "Mix", "mix", "Blend.", 0, 1, 0.5);
    ZuTestTableEffect::Float(e.Record(2), "Drive", "drive", "Heat.", 0, 10, 1);
    ZuTestTableEffect::Float(e.Record(3), "Tone", "tone", "Colour.", 0, 1, 0.5);
    e.Publish(4);
}

class ResizingHostAdapter : public RecordingHostAdapter {
public:
    bool ResizeEditor(int32_t width, int32_t height) override {
        resizes.emplace_back(width, height);
        return true;
    }
    std::vector<std::pair<int32_t, double>>& Sent() { return sent; }
    std::vector<std::pair<int32_t, int32_t>> resizes;
};

class TestPlugin : public ZuQuillstoneAudioEffectPlugin {
public:
    explicit TestPlugin(ResizingHostAdapter* host = nullptr) {
        ZuTestTableEffect::builder = &FourFloats;
        Initialize("Product", "Maker", &ZuTestTableEffectEntry, 0, 0);
        ZuTestTableEffect::builder = nullptr;
        if (host) SetHostAdapter(host);
        SetSampleRate(48000);
        SetChannelCounts(2, 2);
        ZuAudioEffectPluginToAudioPluginAdapter::InitProcessing();
        inits = 0;
    }
    ~TestPlugin() override { StopPresetSteps(); }
    void InitProcessing() override {
        ++inits;
        ZuQuillstoneAudioEffectPlugin::InitProcessing();
    }
    void SetEditorOpen(bool open) noexcept { editorOpen_ = open; }
    // Runs first in every settings store (the storing flag tells which way).
    void StoreSettings(const ZuStoreContext& context) override {
        if (onStore) onStore(context.storing);
        ZuQuillstoneAudioEffectPlugin::StoreSettings(context);
    }
    std::function<void(bool)> onStore;
    int32_t Index(const char* id) { return FindParameterByID(ZuString(id)); }
    // The settings as the state layer writes them.
    std::string Settings() {
        ZuXMLItem root;
        root.SetName("settings");
        ZuStoreContext context;
        context.storing = true;
        context.item = &root;
        StoreSettings(context);
        ZuMemoryStream stream;
        root.SaveToStream(stream, true, ZuString("utf-8"));
        stream.Seek(0, 0);
        return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize()));
    }
    std::atomic<int32_t> inits{0};
};

} // namespace ZuEditorTest
