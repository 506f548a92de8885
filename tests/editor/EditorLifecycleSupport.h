#pragma once
// The whole editor of an effect adapter in the headless window system: the lifecycle the
// editor library installs, an adapter that counts its editor calls, and the helpers the
// lifecycle, assembly and meter tests share.

#include "EditorTestSupport.h"
#include "core/system/ZuPath.h"
#include "editor/ZuPluginEditor.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "module/ZuModule.h"
#include "module/config/ZuConfiguration.h"
#include "plugin/state/ZuAudioEffectPluginStateAdapter.h"

#include <sys/resource.h>

#include <cstdio>
#include <dirent.h>
#include <string>

namespace ZuEditorTest {

// The state adapter (it keeps the active-preset state) with its editor calls counted.
class EditorAdapter : public ZuAudioEffectPluginStateAdapter {
public:
    ~EditorAdapter() override { StopPresetSteps(); }
    void CreateEditorContents() override {
        ++contentsBuilt;
        ZuAudioEffectPluginStateAdapter::CreateEditorContents();
    }
    void ProcessUpdate() override {
        ++updates;
        ZuAudioEffectPluginStateAdapter::ProcessUpdate();
    }
    int32_t contentsBuilt = 0;
    int32_t updates = 0;
};

// A button press as the caption's handler makes it: the switch first, then the event.
inline void Press(ZuCaptionButton* button) {
    if (button->switchedValue) *button->switchedValue = !*button->switchedValue;
    button->itemEvent.Send(ZuOnItemParams<ZuCaptionButton*>{nullptr, button, button});
}

inline ZuCaptionButton* CaptionButton(ZuControl* control, const char* name) {
    for (ZuCaptionButton* b : control->captionButtons)
        if (ZuTest::Utf8(b->name) == name) return b;
    return nullptr;
}

inline std::vector<std::string> CaptionButtonNames(ZuControl* control) {
    std::vector<std::string> names;
    for (ZuCaptionButton* b : control->captionButtons) names.push_back(ZuTest::Utf8(b->name));
    return names;
}

inline std::vector<std::string> ChildNames(ZuControl* control) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < control->ChildCount(); ++i) names.push_back(ZuTest::Utf8(control->Child(i)->name));
    return names;
}

// The process's threads, and how many of them run at niceness 19.
inline int32_t ThreadCount() {
    int32_t n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
    }
    return n;
}

inline int32_t ThreadsAtNice19() {
    int32_t n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.' && getpriority(PRIO_PROCESS, static_cast<id_t>(std::atoi(e->d_name))) == 19) ++n;
        closedir(d);
    }
    return n;
}

class EditorGui : public ZuModuleTestT<PanelGui> {
protected:
    static void SetUpTestSuite() {
        ZuModuleTestT<PanelGui>::SetUpTestSuite();
        ZuTest::RunCommand("mkdir -p '" + dir_->Path("config") + "'");
    }
    EditorGui() {
        ZuInstallPluginEditor();
        configuration_ = ZuTest::Utf8(ZuPath::Join(ZuModule::GetDataPathOf(*ZuGetModule()), "GlobalConfiguration.xml"));
        std::remove(configuration_.c_str());
    }
    ~EditorGui() override {
        std::remove(configuration_.c_str());
        for (const std::string& f : files_) std::remove(f.c_str());
    }
    // One attribute of the global configuration.
    void Configure(const char* key, const char* value) {
        ZuXMLItem item;
        ZuGlobalConfiguration::Load(item);
        item.SetAttribute(ZuString(key), ZuString(value));
        ZuGlobalConfiguration::Save(item);
    }
    // The active-preset file of product: named presets with the given settings documents.
    void WriteActivePresets(const std::string& product, const std::vector<std::pair<std::string, std::string>>& presets) {
        std::string xml = "<?xml version=\"1.0\"?><list>";
        for (const auto& p : presets) xml += "<preset Name=\"" + p.first + "\">" + Hex(p.second) + "</preset>";
        xml += "</list>";
        const std::string file = dir_->Path("config") + "/" + product + "presets.active";
        ZuTest::WriteFile(file, xml);
        files_.push_back(file);
    }
    static std::string Hex(const std::string& text) {
        static const char* digits = "0123456789ABCDEF";
        std::string out;
        for (unsigned char c : text) {
            out += digits[c >> 4];
            out += digits[c & 15];
        }
        return out;
    }
    static std::string Settings(double gain) {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?><Settings parametergain=\"" + std::to_string(gain) + "\"/>";
    }
    // An adapter over the table effect (or the plain test effect), processing at 48 kHz.
    void Make(EditorAdapter& a, const char* product, ZuPluginCallFunction entry = &ZuTestTableEffectEntry,
              int32_t minimumWidth = 0, int32_t minimumHeight = 0) {
        a.Initialize(ZuString(product), ZuString("Maker"), entry, minimumWidth, minimumHeight);
        ASSERT_TRUE(a.IsCreated());
        a.SetSampleRate(48000);
        a.SetChannelCounts(2, 2);
        a.InitProcessing();
    }
    void Tick(uint32_t ms) {
        ws.AdvanceTime(ms);
        ws.PumpMessages(nullptr);
    }

    std::string configuration_;
    std::vector<std::string> files_;
};

} // namespace ZuEditorTest
