// The installer's pages under the layout check: a definition with every page before the
// installation (welcome, licence, setup type, components, folders), each page checked on a
// 1024 × 768 monitor as the wizard shows it; then the uninstaller and the update manager as an
// installed product opens them.

#include "ZuInstallerTestSupport.h"
#include "ZuTestSupport.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuSharedBuffer.h"
#include "gui/widgets/buttons/ZuCheckBox.h"
#include "installer/gui/ZuSetupPages.h"
#include "installer/gui/ZuSetupWindow.h"
#include "installer/uninstall/gui/ZuUninstallWindow.h"
#include "installer/update/gui/ZuUpdateInstallerWindow.h"
#include "tests/dialogs/support/DialogGui.h"
#include "tools/layoutcheck/ZuLayoutCheck.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The buffer is held in a local until its bytes are copied, and the length comes from Size(), so
// the copy relies on no terminator.
std::string U8(const ZuString& s) {
    const ZuSharedBuffer b = s.ToUTF8(false);
    return std::string(reinterpret_cast<const char*>(b.Data()), static_cast<size_t>(b.Size()));
}

// One checker serves all windows of a test and gathers their faults, so a fault in one window does
// not keep the next from being checked; the test judges the sum at its end.
class InstallerWindows : public ZuDialogTest::DialogGui {
protected:
    // A rectangle includes its last pixel, so 0 to 1023 is 1024 pixels. Both rectangles are equal,
    // so no strip of the screen is set aside.
    InstallerWindows() { ws.SetMonitors({{ZuRect(0, 0, 1023, 767), ZuRect(0, 0, 1023, 767)}}); }
    // Handling an event can queue window messages and the other way round, so one round could
    // leave a layout or a paint pending. The fixed count also ends for a window that keeps asking
    // to be painted.
    void Settle(ZuControl* window) {
        for (int k = 0; k < 3; ++k) {
            ZuEventProcessor::Global().Process();
            ws.PumpMessages(window);
        }
    }
    void Shot(ZuControl* window, const std::string& what) {
        const std::string name = "Installer " + what;
        // A page comes in by a relayout; the whole window paints again before the check.
        window->Relayout();
        window->InvalidateWhole();
        window->UpdateWindow();
        Settle(window);
        // Faults add up over the windows, so this count marks where those of this window begin:
        // with 3 found earlier and 2 new ones, the text file lists indices 3 and 4.
        const size_t before = checker.faults.size();
        checker.Check(window, name);
        // Pictures and fault lists are written only when the variable names a folder. The folder
        // has to exist, since opening a stream creates a file but no directory.
        if (const char* gallery = std::getenv("ZU_LAYOUT_GALLERY")) {
            std::string file;
            // The cast keeps a negative char out of isalnum, whose behaviour is undefined for it.
            // "Installer update manager" becomes "Installer_update_manager".
            for (char c : name) file += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
            const std::string base = std::string(gallery) + "/" + file;
            checker.WritePicture(window, base + ".png");
            std::ofstream faults(base + ".txt");
            faults << name << "\n";
            for (size_t k = before; k < checker.faults.size(); ++k)
                faults << checker.faults[k].rule << ": " << checker.faults[k].path << ": " << checker.faults[k].detail
                       << "\n";
        }
    }
    void Report(const char* what) {
        std::printf("%s: %d windows, %d controls checked, %zu faults\n%s", what, checker.windowsChecked,
                    checker.controlsChecked, checker.faults.size(), checker.Report().c_str());
        EXPECT_TRUE(checker.faults.empty()) << checker.faults.size() << " faults";
    }
    ZuInstallerTest::ScopedHome home;
    ZuLayoutChecker checker;
};

// An installed product's folder with its state, the current directory while it lives.
class Installed : public InstallerWindows {
protected:
    Installed() {
        char here[4096];
        // getcwd gives null when the path does not fit the buffer or cannot be determined; the
        // root then serves as the folder to return to.
        previous = getcwd(here, sizeof here) ? here : "/";
        main = dir.Path("main");
        mkdir(main.c_str(), 0755);
        mkdir((main + "/plugins").c_str(), 0755);
        // An ASSERT cannot stand in a constructor, because it expands to a return with a value
        // expression.
        EXPECT_EQ(chdir(main.c_str()), 0);
        ::setenv("ZU_REGISTRY_ROOT", dir.Path("store").c_str(), 1);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the test opens a window that looks for it.
        std::ofstream(main + "/setup.state")
            << "<install name=\"Brisca\" id=\"B\" mainpath=\"" << main << "\" adminrights=\"0\"><files name=\"P\" "
            << "enabled=\"1\" currentpath=\"" << main << "/plugins\"/></install>";
    }
    // This body runs before the members are destroyed, so the process has left the folder by the
    // time dir goes.
    ~Installed() override {
        ::unsetenv("ZU_REGISTRY_ROOT");
        EXPECT_EQ(chdir(previous.c_str()), 0);
    }
    ZuTest::TempDir dir;
    std::string previous, main;
};

// Lets the uninstall window be built and shown with steps that touch neither files nor shortcuts.
class NoSteps : public ZuUninstall::Steps {
public:
    int32_t RemoveFiles(ZuXMLItem&, ZuUninstall::Steps&) override { return 0; }
    void RemoveShortcuts(ZuXMLItem&, bool, bool) override {}
};

class NoEngine : public ZuPackageEngine {
public:
    void Install(ZuXMLItem&, ZuLargeResourceLibrary&, ZuUpdateView&) override {}
};

TEST_F(InstallerWindows, EveryPageBeforeTheInstallationPassesTheLayoutCheck) {
    // The adjacent literals join into one document. It has two configurations, two file groups and
    // two folders, so the pages that offer a choice have more than one entry to lay out.
    ZuInstallerTest::MemoryLibrary l(
        R"(<install name="Brisca"><onstart><info title="Welcome">Brisca will be installed on this computer.</info></onstart>)"
        R"(<licence @lic@/>)"
        R"(<configuration id="user" name="For me" adminrights="0"/>)"
        R"(<configuration id="system" name="For all users"/>)"
        R"(<files name="Plug-in" destination="{vst}/Brisca"/>)"
        R"(<files name="Presets" destination="{userdata}/p"/>)"
        R"(<directory id="vst" name="VST plug-ins" default="{user}/.vst/Brisca"/>)"
        R"(<directory id="vst3" name="VST 3 plug-ins" default="{user}/.vst3/Brisca"/>)"
        R"(<onsuccess/><onabort/><onerror/></install>)",
        {{"lic", "The terms of use."}});
    ZuSetupWindow w(l.library);
    w.Show();
    Settle(&w);
    std::string walk;
    // The limit of ten ends the walk even if the wizard never arrives at the page that stops it.
    for (int guard = 0; guard < 10 && w.currentPage; ++guard) {
        ZuSetupPage* page = w.currentPage;
        const std::string name = U8(page->GetName());
        // Leaves before this page is checked and before Next is clicked on it.
        if (name == "processing") break;
        // The box is toggled only when it is off; toggling it when already on would take the
        // agreement back.
        if (auto* licence = dynamic_cast<ZuLicenceSetupPage*>(page))
            if (!licence->agree->GetState()) licence->agree->Toggle();
        Shot(&w, "page " + std::to_string(guard + 1) + " " + name);
        walk += name + " ";
        w.OnNextClicked(nullptr);
        Settle(&w);
        // Next did not lead on, so another round would check the same page again. The old pointer
        // is only compared here.
        if (w.currentPage == page) break;
    }
    std::printf("Installer: pages %s\n%d windows, %d controls checked, %zu faults\n%s", walk.c_str(),
                checker.windowsChecked, checker.controlsChecked, checker.faults.size(), checker.Report().c_str());
    // Without a lower bound, a walk that ended on its first page would pass for having found no
    // faults.
    EXPECT_GE(checker.windowsChecked, 4);
    EXPECT_TRUE(checker.faults.empty()) << checker.faults.size() << " faults";
    w.Hide();
}

TEST_F(Installed, TheUninstallerAndTheUpdateManagerPassTheLayoutCheck) {
    {
        // Declared before the window that refers to it, so it is destroyed after it. The block
        // ends the window's life before the update manager is built.
        NoSteps steps;
        ZuUninstallWindow w(steps, [](const ZuString&, const ZuString&) {}, nullptr);
        ASSERT_TRUE(w.Loaded());
        w.Show();
        Settle(&w);
        Shot(&w, "uninstaller");
        w.Hide();
    }
    {
        ZuUpdateSettings settings;
        NoEngine engine;
        ZuUpdateInstallerWindow w(settings, engine);
        w.Show();
        Settle(&w);
        Shot(&w, "update manager");
        w.Hide();
    }
    // Guards against a check that was skipped, which would also report no faults.
    EXPECT_EQ(checker.windowsChecked, 2);
    Report("Uninstaller and update manager");
}

} // namespace
