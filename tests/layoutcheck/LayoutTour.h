#pragma once

// A tour of an edition's windows for the layout check: the editor as the plug-in file builds
// it on the headless window system (one 1024 × 768 monitor, the built-in style), checked at
// its default size, with its groups collapsed and at its smallest size, and every caption
// button pressed in turn, the window each opens checked before it is closed. With
// ZU_LAYOUT_GALLERY set, each window checked leaves a PNG and its faults in that folder.

#include "ZuStringTestSupport.h"
#include "core/ZuEventProcessor.h"
#include "editor/ZuMakerEditor.h"
#include "editor/ZuMakerSettingsWindow.h"
#include "editor/ZuPluginEditor.h"
#include "gui/control/ZuControl.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "core/ZuException.h"
#include "gui/windows/ZuWindowSystemHeadless.h"
#include "gui/windows/ZuWindows.h"
#include "module/ZuModule.h"
#include "module/ZuModuleEntry.h"
#include "module/ZuWindows.h"
#include "plugin/ZuPluginDescription.h"
#include "plugin/ZuPluginParameter.h"
#include "plugin/state/ZuQuillstoneAudioEffectPlugin.h"
#include "tests/plugin/support/ZuModuleTest.h"
#include "tools/layoutcheck/ZuLayoutCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

ZuAudioPlugin* CreatePluginInstance();

namespace LayoutTour {

using Plugin = ZuQuillstoneAudioEffectPlugin;

inline std::string Name(const ZuString& s) { return ZuTest::Utf8(s); }

// A file-name form of a window's name.
inline std::string FileName(const std::string& name) {
    std::string out;
    for (char c : name) out += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    return out;
}

class Tour : public ZuModuleTest {
protected:
    // edition: the name the windows are listed under ("Brisca", "BriscaLimiter").
    explicit Tour(const char* edition) : edition_(edition) {
        ZuInstallPluginEditor();
    }
    ~Tour() override {
        plugin.reset();
        ZuWindowsGlobal::Destroy();
    }
    void Make() {
        plugin.reset(static_cast<Plugin*>(CreatePluginInstance()));
        plugin->SetSampleRate(48000);
        plugin->SetChannelCounts(2, 2);
        plugin->InitProcessing();
    }
    void Open() {
        if (!ZuWindows::Get())
            CreateZuWindows(dynamic_cast<ZuWindowsModule*>(ZuGetModule()), nullptr, new ZuWindowSystemHeadless());
        ASSERT_NE(ZuWindows::Get(), nullptr);
        Headless().SetMonitors({{ZuRect(0, 0, 1023, 767), ZuRect(0, 0, 1023, 767)}});
        ASSERT_TRUE(plugin->CreateEditor());
        plugin->PrepareEditorSize();
        plugin->OpenEditor();
        editor = plugin->GetEditor();
        ASSERT_NE(editor, nullptr);
        // Away from the screen's corner, so a popup placed by window coordinates shows it.
        editor->SetWindowPosition(ZuPoint{24, 16});
        // Every group of the records shows its caption (the framed default).
        ZuPluginDescription& d = plugin->GetEffect()->GetDescription();
        for (int32_t i = 0; i < d.GetParameterCount(); ++i) {
            ZuPluginParameter* r = d.GetParameter(i);
            if (r && r->type == ZuPluginParameter::TypeGroup && !r->HasFlag(ZuPluginParameter::FlagHidden) && r->control)
                checker.ExpectCaption(static_cast<ZuControl*>(r->control));
        }
        Settle(editor);
    }
    ZuWindowSystemHeadless& Headless() {
        return *dynamic_cast<ZuWindowSystemHeadless*>(ZuWindows::Get()->GetWindowSystem());
    }
    void Settle(ZuControl* window) {
        for (int k = 0; k < 3; ++k) {
            ZuEventProcessor::Global().Process();
            Headless().PumpMessages(window);
        }
    }
    // Repaints the whole window, checks it and files its picture.
    void Shot(ZuControl* window, const std::string& what, bool opened = false) {
        const std::string name = edition_ + " " + what;
        if (!window) return;
        if (opened && anchor_) checker.CheckAnchor(window, name, ZuLayoutChecker::ScreenRect(anchor_));
        window->InvalidateWhole();
        Settle(window);
        const size_t before = checker.faults.size();
        checker.Check(window, name);
        if (const char* gallery = std::getenv("ZU_LAYOUT_GALLERY")) {
            const std::string base = std::string(gallery) + "/" + FileName(name);
            checker.WritePicture(window, base + ".png");
            std::ofstream faults(base + ".txt");
            faults << name << "\n";
            for (size_t k = before; k < checker.faults.size(); ++k)
                faults << checker.faults[k].rule << ": " << checker.faults[k].path << ": " << checker.faults[k].detail
                       << "\n";
        }
    }
    // Every caption button of the tree, with the control holding it.
    static void Buttons(ZuControl* c, std::vector<std::pair<ZuControl*, ZuCaptionButton*>>& out) {
        for (ZuCaptionButton* b : c->captionButtons)
            if (b) out.emplace_back(c, b);
        for (int32_t i = 0; i < c->ChildCount(); ++i) Buttons(c->Child(i), out);
    }
    static std::string ButtonName(ZuControl* holder, ZuCaptionButton* b) {
        std::string n = Name(b->name);
        if (n.empty()) n = Name(b->content.GetText());
        if (n.empty()) n = Name(b->helpText);
        return Name(holder->captionText.IsEmpty() ? holder->name : holder->captionText) + " / " + n;
    }
    // Windows shown now besides the editor, not yet seen.
    std::vector<ZuControl*> NewWindows() {
        std::vector<ZuControl*> out;
        for (ZuControl* w : ZuWindows::Get()->Windows())
            if (w != editor && seen_.insert(w).second && w->IsShowing()) out.push_back(w);
        return out;
    }
    void CheckOpened(const std::string& from) {
        for (ZuControl* w : NewWindows()) {
            std::string title = Name(w->captionText);
            if (title.empty()) title = Name(w->name);
            Shot(w, from + " -> " + title);
            ++opened;
        }
    }
    // Presses each caption button as the caption's handler does; a modal window it runs is
    // checked and ended from the loop's idle step, a modeless one after the press. A switch
    // pressed twice comes back to where it was.
    void PressEveryButton(const std::set<std::string>& skip) {
        std::vector<std::pair<ZuControl*, ZuCaptionButton*>> buttons;
        Buttons(editor, buttons);
        for (auto& [holder, b] : buttons) {
            const std::string name = ButtonName(holder, b);
            if (skip.count(Name(b->name))) continue;
            for (int round = 0; round < (b->switchedValue ? 2 : 1); ++round) {
                for (ZuControl* w : ZuWindows::Get()->Windows()) seen_.insert(w);
                pressing_ = name;
                anchor_ = holder;
                Headless().AddScriptStep([this] { EndModal(pressing_); });
                if (b->switchedValue) *b->switchedValue = !*b->switchedValue;
                b->itemEvent.Send(ZuOnItemParams<ZuCaptionButton*>{nullptr, b, b});
                Settle(editor);
                for (ZuControl* w : NewWindows()) {
                    std::string title = Name(w->captionText);
                    Shot(w, name + " -> " + (title.empty() ? Name(w->name) : title), true);
                    ++opened;
                    w->Hide();
                }
                if (b->switchedValue && round == 0) Shot(editor, "editor after " + name);
            }
        }
    }
    // Clicks each shown button of that name below the root as a press releases it, and checks
    // what it opens as PressEveryButton does.
    void ClickButtons(ZuControl* root, const char* name) {
        std::vector<ZuButton*> buttons;
        FindButtons(root, name, buttons);
        for (ZuButton* b : buttons) {
            std::string label = Name(b->parent ? b->parent->name : ZuString()) + " / " + Name(b->name);
            for (ZuControl* w : ZuWindows::Get()->Windows()) seen_.insert(w);
            pressing_ = label;
            anchor_ = b;
            Headless().AddScriptStep([this] { EndModal(pressing_); });
            // The pointer rests on the button as a user's would.
            const ZuRect at = ZuLayoutChecker::ScreenRect(b);
            Headless().MovePointer(ZuPoint{(at.x1 + at.x2) / 2, (at.y1 + at.y2) / 2});
            try {
                ZuOnClickParams p{nullptr, b, 1, 1};
                b->clickEvent.Send(p);
            } catch (const ZuException&) {
                ADD_FAILURE() << label << ": a window it opened did not end";
            }
            Settle(editor);
            for (ZuControl* w : NewWindows()) {
                std::string title = Name(w->captionText);
                Shot(w, label + " -> " + (title.empty() ? Name(w->name) : title), true);
                ++opened;
                w->Hide();
            }
        }
    }
    static void FindButtons(ZuControl* c, const char* name, std::vector<ZuButton*>& out) {
        if (auto* b = dynamic_cast<ZuButton*>(c); b && Name(c->name) == name && c->IsShowing()) out.push_back(b);
        for (int32_t i = 0; i < c->ChildCount(); ++i) FindButtons(c->Child(i), name, out);
    }
    // The modal loop's idle step: the newest modal window (or, without one, the newest shown
    // window besides the editor: a menu) is checked and ended.
    void EndModal(const std::string& from) {
        ZuControl* modal = nullptr;
        ZuControl* newest = nullptr;
        for (ZuControl* w : ZuWindows::Get()->Windows()) {
            if (w == editor || !w->IsShowing()) continue;
            newest = w;
            if (w->GetFlag(ZuControlFlag::Modal)) modal = w;
        }
        if (!modal) modal = newest;
        if (!modal) return;
        Settle(modal);
        std::string title = Name(modal->captionText);
        if (seen_.insert(modal).second) {
            Shot(modal, from + " -> " + (title.empty() ? Name(modal->name) : title), true);
            ++opened;
        }
        modal->CloseWithResult(0);
    }
    void Collapse(ZuControl* c, bool collapsed) {
        if (c->GetFlag(ZuControlFlag::Collapsable) && c->GetFlag(ZuControlFlag::Collapsed) != collapsed)
            c->SetCollapsed(collapsed);
        for (int32_t i = 0; i < c->ChildCount(); ++i) Collapse(c->Child(i), collapsed);
    }
    // The maker's settings window, as its menu row opens it.
    void SettingsWindow() {
        auto* frame = dynamic_cast<ZuMakerEditorFrame*>(plugin->GetEditorFrame());
        ASSERT_NE(frame, nullptr);
        ZuControl* w = frame->OpenSettingsWindow();
        ASSERT_NE(w, nullptr);
        seen_.insert(w);
        Settle(w);
        Shot(w, "settings window");
        ++opened;
        w->Hide();
    }
    // The editor at the smallest size it allows.
    void Smallest() {
        ZuRect r = editor->GetFlag(ZuControlFlag::Visible) ? Headless().GetWindowRect(editor) : ZuRect();
        editor->SetWindowRect(ZuRect(r.x1, r.y1, r.x1 + std::max(1, editor->minimalWidth) - 1,
                                     r.y1 + std::max(1, editor->minimalHeight) - 1));
        Settle(editor);
    }
    // An edition's whole tour: the editor, every caption button's window, the multi-parameter
    // menus and the bar's tools, the settings window, collapsed groups and the smallest size.
    void WalkEditor() {
        Open();
        Shot(editor, "editor");
        PressEveryButton({});
        ClickButtons(editor, "Menu");
        SettingsWindow();
        Collapse(editor, true);
        Settle(editor);
        Shot(editor, "editor, groups collapsed");
        Collapse(editor, false);
        Smallest();
        Shot(editor, "editor, smallest");
        EXPECT_GT(opened, 0);
        Report();
    }
    void Report() {
        std::printf("%s: %d windows, %d controls checked, %zu faults\n%s", edition_.c_str(), checker.windowsChecked,
                    checker.controlsChecked, checker.faults.size(), checker.Report().c_str());
        EXPECT_TRUE(checker.faults.empty()) << checker.faults.size() << " faults";
    }

    std::string edition_;
    std::unique_ptr<Plugin> plugin;
    ZuControl* editor = nullptr;
    ZuLayoutChecker checker;
    int32_t opened = 0;
    std::set<ZuControl*> seen_;
    // The button being pressed: a modal loop's idle step may be one an earlier press left.
    std::string pressing_;
    // What the window being opened belongs beside: the pressed button, or its caption's owner.
    ZuControl* anchor_ = nullptr;
};

} // namespace LayoutTour
