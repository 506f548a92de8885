#pragma once

// Backends of the popup-menu and text-entry seams that record what controls open and let the
// test answer.

#include "gui/widgets/value/ZuPopupChoice.h"
#include "gui/widgets/value/ZuTextEntry.h"

#include <string>
#include <vector>

namespace ZuGuiTest {

class MenuRecorder : public ZuPopupChoice::Backend {
public:
    MenuRecorder() { ZuPopupChoice::SetBackend(this); }
    ~MenuRecorder() override { ZuPopupChoice::SetBackend(nullptr); }
    void Show(ZuPopupChoice* menu) override;
    void Forget(ZuPopupChoice* menu) override;
    // The menu open now (the last shown), or null.
    ZuPopupChoice* Open() const { return open.empty() ? nullptr : open.back(); }
    // The item texts of a menu.
    static std::vector<std::string> Texts(const ZuPopupChoice* menu);

    std::vector<ZuPopupChoice*> open;
    int shown = 0;
    int forgotten = 0;
};

class TextEntryRecorder : public ZuTextEntry::Backend {
public:
    TextEntryRecorder() { ZuTextEntry::SetBackend(this); }
    ~TextEntryRecorder() override { ZuTextEntry::SetBackend(nullptr); }
    void Show(ZuTextEntry* dialog) override;
    void Forget(ZuTextEntry* dialog) override;
    ZuTextEntry* Open() const { return open.empty() ? nullptr : open.back(); }

    std::vector<ZuTextEntry*> open;
    // "title|initial text" of every dialog shown.
    std::vector<std::string> shown;
};

} // namespace ZuGuiTest
