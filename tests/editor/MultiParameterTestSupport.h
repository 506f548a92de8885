#pragma once
// The effect adapter over the table effect with its multi-parameter controls installed in a
// headless window: the buttons row in "MultiParameters" and the page in "Editors"; and a
// multi-parameter's stored form to compare.

#include "EditorTestSupport.h"
#include "editor/ZuMultiParameterEditor.h"
#include "editor/ZuMultiParameterPage.h"
#include "gui/widgets/ZuContentControls.h"
#include "io/ZuMemoryStream.h"

#include <string>
#include <thread>

namespace ZuEditorTest {

// The multi-parameter's stored element as compact "utf-8" text: equal texts, equal settings.
inline std::string Stored(ZuMultiParameter& m) {
    ZuXMLItem item;
    item.SetName("MultiParameter");
    m.Store(ZuStorageContext{true, &item});
    ZuMemoryStream text;
    item.SaveToStream(text, false, "utf-8");
    const size_t size = static_cast<size_t>(text.GetSize());
    text.Seek(0, ZuStream::FromStart);
    return std::string(reinterpret_cast<const char*>(text.GetData()), size);
}

// Also notes whether another thread could take the processing lock while a value was sent.
class LockCheckingHostAdapter : public RecordingHostAdapter {
public:
    void SendAutomation(int32_t index, double value) override {
        RecordingHostAdapter::SendAutomation(index, value);
        if (!plugin) return;
        bool free = false;
        std::thread probe([&] {
            free = plugin->GetProcessingLock().Lock(0) == 0;
            if (free) plugin->GetProcessingLock().Unlock();
        });
        probe.join();
        if (!free) ++sentUnderLock;
    }
    ZuAudioPlugin* plugin = nullptr;
    int32_t sentUnderLock = 0;
};

class MultiParameterGui : public ZuModuleTestT<PanelGui> {
protected:
    using Controls = ZuAdapterEditor::MultiParameterControls;
    using Editor = ZuAdapterEditor::MultiParameterEditor;

    MultiParameterGui() {
        adapter.Initialize("Product", "Maker", &ZuTestTableEffectEntry, 0, 0);
        adapter.SetHostAdapter(&host);
        host.plugin = &adapter;
        adapter.SetSampleRate(48000);
        adapter.SetChannelCounts(2, 2);
        adapter.InitProcessing();
        amount = adapter.FindParameterByID(ZuString("amount"));
        time = adapter.FindParameterByID(ZuString("time"));
        depth = adapter.FindParameterByID(ZuString("Depth (Main)"));
    }
    ~MultiParameterGui() override {
        Editor::SetSelector(nullptr);
        object.reset();
        window.reset();
    }
    Controls* Install() {
        object = std::make_unique<ZuAdapterEditor>(adapter, window.get());
        controls = &object->InstallMultiParameterControls();
        buttons = new ZuContainer(window.get(), ZuString("MultiParameters"));
        editors = new ZuContainer(window.get(), ZuString("Editors"));
        controls->CreateMultiParameterButtons(buttons);
        return controls;
    }
    ZuMultiParameter& Multi(int32_t n) { return adapter.GetMultiParameter(n); }
    // Target i of m bound to parameter index, enabled.
    ZuParameterToEdit& Target(ZuMultiParameter& m, int32_t i, int32_t index) {
        while (m.Count() <= i) m.Append(new ZuParameterToEdit());
        ZuParameterToEdit& t = *m.targets[i];
        t.SetParameter(index, adapter);
        t.parameterEnabled = true;
        return t;
    }

    LockCheckingHostAdapter host;
    TableAdapter adapter;
    int32_t amount = -1, time = -1, depth = -1;
    // The editor object the controls belong to (the adapter's editor link while it exists).
    std::unique_ptr<ZuAdapterEditor> object;
    Controls* controls = nullptr;
    ZuControl* buttons = nullptr;
    ZuControl* editors = nullptr;
};

} // namespace ZuEditorTest
