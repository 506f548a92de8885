#pragma once

// The editors' preset caption buttons under test: a preset file of the test's own (the user's
// data folder moved into a temporary folder while the object lives), the names of a control's
// caption buttons, and a press of one of them as the caption's button control sends it.

#include "ZuStringTestSupport.h"
#include "ZuTestSupport.h"
#include "gui/control/ZuControl.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "io/xml/ZuXMLItem.h"
#include "presets/ZuPresetManager.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace ZuGraphTest {

class PresetFolder {
public:
    PresetFolder() {
        const char* before = std::getenv("XDG_CONFIG_HOME");
        had_ = before != nullptr;
        if (had_) saved_ = before;
        const std::string config = dir_.Path("config");
        ::mkdir(config.c_str(), 0700);
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    }
    ~PresetFolder() {
        if (had_) ::setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
        else ::unsetenv("XDG_CONFIG_HOME");
    }
    PresetFolder(const PresetFolder&) = delete;
    PresetFolder& operator=(const PresetFolder&) = delete;

    // The manager's preset file with these presets (each becomes a "preset" element).
    void Write(const ZuPresetManagerBase& manager, const std::vector<const ZuXMLItem*>& presets) {
        ZuString root(manager.prefix);
        root += ZuString("presets");
        ZuXMLItem document(root, nullptr);
        for (const ZuXMLItem* p : presets) document.AppendChild(new ZuXMLItem(ZuString("preset")))->CopyFrom(*p);
        document.SaveToFile(manager.GetPresetsFilePath(), false, ZuString("utf-8"));
    }

private:
    ZuTest::TempDir dir_;
    std::string saved_;
    bool had_ = false;
};

inline std::vector<std::string> CaptionButtonNames(const ZuControl& c) {
    std::vector<std::string> names;
    for (const ZuCaptionButton* b : c.captionButtons) names.push_back(ZuTest::Utf8(b->name));
    return names;
}

inline ZuCaptionButton* CaptionButton(const ZuControl& c, const char* name) {
    for (ZuCaptionButton* b : c.captionButtons)
        if (ZuTest::Utf8(b->name) == name) return b;
    return nullptr;
}

inline void PressCaptionButton(ZuCaptionButton* b) {
    b->itemEvent.Send(ZuOnItemParams<ZuCaptionButton*>{nullptr, b, b});
}

} // namespace ZuGraphTest
