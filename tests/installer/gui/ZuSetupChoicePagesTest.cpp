// The setup-type, component, directory and installing pages driven headless: the choices they
// write into the definition, the folder rule of Browse, remembered paths, a failing
// installation, and a payload made by the Python builder installed byte for byte.

#include "ZuInstallerTestSupport.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/ZuObject.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "core/ZuSharedBuffer.h"
#include "gui/widgets/buttons/ZuCheckBox.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "installer/gui/ZuSetupChoicePages.h"
#include "installer/gui/ZuSetupPages.h"
#include "installer/gui/ZuSetupWindow.h"
#include "io/ZuStdFileStream.h"
#include "io/xml/ZuXMLItem.h"
#include "tests/dialogs/support/DialogGui.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// The string is built from pointer and size, so the result doesn't depend on a terminating zero.
// The buffer is held in a local because its bytes must stay alive until they are copied.
std::string U8(const ZuString& s) {
    const ZuSharedBuffer b = s.ToUTF8(false);
    return std::string(reinterpret_cast<const char*>(b.Data()), static_cast<size_t>(b.Size()));
}
ZuString Z(const std::string& s) { return ZuString::FromUTF8(s.c_str()); }
// F_OK asks only whether the path resolves, not whether it can be read. Links are followed, so a
// dangling link counts as absent.
bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Searches all pages of the window, not just the current one, so a test can reach a page already
// left behind. It returns the first match by dynamic type, or null. Callers use the result
// unchecked, so ask only for a page the window is known to have.
template <typename T>
T* PageOf(ZuSetupWindow& w) {
    for (ZuSetupPage* p : w.pages)
        if (auto* page = dynamic_cast<T*>(p)) return page;
    return nullptr;
}

class Pages : public ZuDialogTest::DialogGui {
protected:
    Pages() {
        // The hook has to be in place before a test body builds its window. Each call makes a
        // fresh stream, which the fixture neither keeps nor deletes.
        ZuSetupWindow::SetProgramImageHook([] {
            auto* image = new ZuMemoryStream();
            image->Write("#!/bin/sh\n", 10);
            // Writing leaves the position at byte 10, the end of the data; without the rewind a
            // reader would start there and get nothing.
            image->Seek(0, ZuStream::FromStart);
            return static_cast<ZuStream*>(image);
        });
    }
    // Both hooks are static and would outlive the test. The browse hook's lambda also refers to
    // locals of its test body. Clearing them here covers tests that return early from a failed
    // ASSERT too.
    ~Pages() override {
        ZuSetupWindow::SetProgramImageHook(nullptr);
        ZuDirectorySetupPage::SetBrowseHook(nullptr);
    }
    static std::string Name(ZuSetupWindow& w) { return w.currentPage ? U8(w.currentPage->GetName()) : ""; }
    // The index counts only the "files" children of the root, not all children: after two
    // configuration elements, index 0 is the root's child 2. The counter advances only on a name
    // match, because && skips the increment otherwise. When there are too few groups the answer is
    // "?", which matches neither "1" nor "0".
    static std::string Enabled(ZuXMLItem& root, int32_t files) {
        int32_t n = 0;
        for (int32_t i = 0; i < root.GetChildCount(); ++i)
            if (root.GetChild(i)->Name() == ZuString("files") && n++ == files)
                return U8(root.GetChild(i)->GetAttributeOrEmpty("enabled"));
        return "?";
    }
    // Waits for the installation the shown installing page runs, and handles its end.
    static ZuProcessingSetupPage::InstallThread& WaitInstalled(ZuSetupWindow& w) {
        auto* page = PageOf<ZuProcessingSetupPage>(w);
        // The returned reference is to a member of the page, so use it only while the page exists.
        // A test may call this again once the thread has ended, as the failure messages below do.
        page->thread.Wait(-1);
        return page->thread;
    }
    // As a member it is set up before the constructor body and torn down after the destructor
    // body, so it surrounds everything a test does. Each test gets its own.
    ZuInstallerTest::ScopedHome home;
};

TEST_F(Pages, OneSetupTypeIsAppliedAndChoosesTheComponents) {
    // One setup type without a component page: walked past to the installation, its id
    // selecting the components; required and other-platform groups are fixed.
    ZuInstallerTest::MemoryLibrary l(
        R"(<install name="B"><configuration id="b" name="Only" setup="0"/>)"
        R"(<files name="Absent" destination="{userdata}/t"/>)"
        R"(<files name="Empty" configurations="" destination="{userdata}/t"/>)"
        R"(<files name="Blank" configurations="a, b" destination="{userdata}/t"/>)"
        R"(<files name="Listed" configurations="c,B" destination="{userdata}/t"/>)"
        R"(<files name="Req" required="1" configurations="" destination="{userdata}/t"/>)"
        R"(<files name="Other" windows="0" destination="{userdata}/t"/>)"
        R"(<onsuccess/><onabort/><onerror/></install>)",
        {});
    // The library is declared before the window working on it, so it is destroyed after it. Keep
    // that order in the other tests as well.
    ZuSetupWindow w(l.library);
    // No Next has been clicked: constructing the window is enough to get here, so the installation
    // is already under way.
    EXPECT_EQ(Name(w), "processing");
    EXPECT_EQ(U8(w.configurationId), "b");
    EXPECT_EQ(w.componentChoice, 0);
    // The definition is the installation's while it runs: read once it ended.
    EXPECT_FALSE(WaitInstalled(w).failed) << U8(WaitInstalled(w).errorMessage);
    // In order of the groups: no configurations attribute means on; an empty list means off; "a,
    // b" is off because the entry keeps its blank and " b" is not "b"; "c,B" is on because case is
    // ignored; required wins over an empty list; windows="0" is off even though it has no list.
    const std::vector<std::string> expected{"1", "0", "0", "1", "1", "0"};
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(Enabled(l.library, i), expected[static_cast<size_t>(i)]) << i;
}

TEST_F(Pages, TwoSetupTypesAskAndTheComponentsFollowTheChoice) {
    ZuInstallerTest::MemoryLibrary l(
        R"(<install name="B"><configuration id="user" name="For me" adminrights="0"/>)"
        R"(<configuration id="system" name="For all users"/>)"
        R"(<files name="Mine" configurations="user" destination="{userdata}/m"/>)"
        R"(<files name="mine" destination="{userdata}/m"><copy destination="{userdata}/c"/></files>)"
        R"(<files name="Theirs" configurations="system" destination="{userdata}/s"/>)"
        R"(<onsuccess/><onabort/><onerror/></install>)",
        {});
    ZuSetupWindow w(l.library);
    ASSERT_EQ(Name(w), "configuration");
    auto* types = PageOf<ZuConfigurationSetupPage>(w);
    ASSERT_EQ(types->count, 2);
    // The first setup type is preselected, so pressing Next without a choice would take "For me".
    EXPECT_EQ(types->group.GetCurrent(), types->boxes[0]);
    types->group.SetCurrent(types->boxes[1]);
    w.OnNextClicked(nullptr);
    ASSERT_EQ(Name(w), "components");
    // The second type has no adminrights attribute, and that counts as 1; only the explicit "0" of
    // the first type turns it off.
    EXPECT_EQ(w.adminRights, 1);
    auto* components = PageOf<ZuComponentSetupPage>(w);
    // Names that differ in case are one component; the copy belongs to its group's.
    ASSERT_EQ(components->list->GetItemCount(), 2);
    ASSERT_EQ(components->boxes.size(), 2u);
    EXPECT_EQ(U8(components->boxes[1]->GetName()), "CheckBox1");
    // Box 0 stands for both "Mine" and "mine". The second group has no list and would be on by
    // itself, yet the merged component follows the list of the first, "user", and is off for
    // "system".
    EXPECT_EQ(components->State(0), 0);
    EXPECT_EQ(components->State(1), 1);
    // Back to the setup types and "For me": the ticks follow it again.
    w.OnPreviousClicked(nullptr);
    types->group.SetCurrent(types->boxes[0]);
    w.OnNextClicked(nullptr);
    EXPECT_EQ(w.adminRights, 0);
    EXPECT_EQ(components->State(0), 1);
    EXPECT_EQ(components->State(1), 0);
    w.OnNextClicked(nullptr);
    EXPECT_EQ(Name(w), "processing");
    EXPECT_FALSE(WaitInstalled(w).failed);
    EXPECT_EQ(Enabled(l.library, 0), "1");
    EXPECT_EQ(Enabled(l.library, 1), "1");
    // Child 3 of the root is the "mine" group, after two configurations and "Mine"; its child 0 is
    // the copy.
    EXPECT_EQ(U8(l.library.GetChild(3)->GetChild(0)->GetAttributeOrEmpty("enabled")), "1");
    EXPECT_EQ(Enabled(l.library, 2), "0");
}

TEST_F(Pages, EightComponentsAreBoxesNineAList) {
    for (int count : {8, 9}) {
        SCOPED_TRACE(count);
        std::string index = "<install name=\"B\">";
        for (int i = 0; i < count; ++i)
            index += "<files name=\"C" + std::to_string(i) + "\" destination=\"{userdata}/c\">About " + std::to_string(i) +
                     "</files>";
        index += "<directory id=\"d\" name=\"D\" default=\"{userdata}/d\"/><onsuccess/><onabort/><onerror/></install>";
        ZuInstallerTest::MemoryLibrary l(index, {});
        ZuSetupWindow w(l.library);
        ASSERT_EQ(Name(w), "components");
        auto* components = PageOf<ZuComponentSetupPage>(w);
        // Eight is the last count shown as boxes. From nine on the box vector stays empty and the
        // list is used, so code indexing the boxes must check the count first.
        EXPECT_EQ(components->boxes.size(), count < 9 ? 8u : 0u);
        EXPECT_EQ(components->list->GetFlag(ZuControlFlag::Visible), count >= 9);
        if (count == 8) {
            EXPECT_EQ(U8(components->boxes[7]->GetName()), "CheckBox7");
        }
        // Unticking everything leaves the directory page nothing to ask: it is walked past.
        for (int32_t i = 0; i < count; ++i) {
            // With no setup types and no configurations lists everything starts ticked, so one
            // toggle for each component clears it.
            if (count < 9) components->boxes[static_cast<size_t>(i)]->Toggle();
            else components->list->ToggleCheck(i, false);
        }
        // Runs whatever the toggles queued on the event processor before Next acts on the choices.
        ZuEventProcessor::Global().Process();
        w.OnNextClicked(nullptr);
        EXPECT_EQ(Name(w), "processing");
        // Only the wait matters here: the definition may not be read while the installation is
        // using it.
        WaitInstalled(w);
        for (int32_t i = 0; i < count; ++i) EXPECT_EQ(Enabled(l.library, i), "0");
    }
}

TEST_F(Pages, BrowseKeepsTheProductFolderAndRowsRememberTheirPaths) {
    struct Case {
        const char *old, *chosen, *result;
    } cases[] = {{"/x/Brisca", "/audio", "/audio/Brisca"},
                 {"/x/Brisca", "/audio/brisca", "/audio/brisca"},
                 {"/x/Brisca", "/", "/Brisca"}};
    // The last folder of the old path is appended to the chosen one: "/audio" becomes
    // "/audio/Brisca". A choice already ending in that name, ignoring case, is kept as typed, so
    // "/audio/brisca" gains nothing. For "/" no second slash appears.
    for (const auto& c : cases)
        EXPECT_EQ(U8(ZuDirectorySetupPage::BrowseResult(Z(c.old), Z(c.chosen))), c.result) << c.chosen;

    const std::string vst = home.Home() + "/.vst";
    // mkdir makes one level at a time, so the parent comes first.
    mkdir((home.Home() + "/.config").c_str(), 0755);
    mkdir((home.Home() + "/.config/Quillstone").c_str(), 0755);
    const std::string index = R"(<install name="B"><files name="P" destination="{vst}/Brisca"/>)"
                              R"(<directory id="vst" name="VST" default="{user}/.vst/Brisca" StoreSystemDefaults="1"/>)"
                              R"(<directory id="unused" name="U" default="{user}/u"/>)"
                              R"(<onsuccess/><onabort/><onerror/></install>)";
    const std::string chosen = home.Path("audio");
    mkdir(chosen.c_str(), 0755);
    {
        ZuInstallerTest::MemoryLibrary l(index, {});
        ZuSetupWindow w(l.library);
        w.OnNextClicked(nullptr);
        ASSERT_EQ(Name(w), "directories");
        auto* page = PageOf<ZuDirectorySetupPage>(w);
        EXPECT_EQ(U8(page->edits[0]->GetText()), vst + "/Brisca");
        // No files group has a destination using {unused}, so its row is shown but can't be
        // edited.
        EXPECT_FALSE(page->edits[1]->GetFlag(ZuControlFlag::Enabled));
        // Stands in for the folder dialog: it receives the row's current path, fills in the chosen
        // one and returns true to accept it.
        ZuDirectorySetupPage::SetBrowseHook([&](const ZuString& current, ZuString& out) {
            EXPECT_EQ(U8(current), vst + "/Brisca");
            out = Z(chosen);
            return true;
        });
        // The click carries the button of row 0, the row whose edit is checked next.
        ZuOnClickParams click{nullptr, static_cast<ZuObject*>(page->browseButtons[0]), 0, 0};
        page->OnBrowse(&click);
        EXPECT_EQ(U8(page->edits[0]->GetText()), chosen + "/Brisca");
        mkdir((chosen + "/Brisca").c_str(), 0755);
        w.OnNextClicked(nullptr);
        EXPECT_EQ(Name(w), "processing");
        EXPECT_EQ(U8(l.library.GetChild(1)->GetAttributeOrEmpty("path")), chosen + "/Brisca");
        EXPECT_FALSE(WaitInstalled(w).failed);
        // The first directory is the main folder.
        EXPECT_TRUE(Exists(chosen + "/Brisca/setup.state"));
    }
    const std::string remembered = ZuInstallerTest::ReadBytes(home.Home() + "/.config/Quillstone/DefaultPaths.xml");
    EXPECT_NE(remembered.find("<Path id=\"vst\">" + chosen + "/Brisca</Path>"), std::string::npos) << remembered;
    // Offered again while it exists; its default once it is gone.
    for (bool gone : {false, true}) {
        // The pass that deletes the folder must come last, since nothing creates it again.
        if (gone) ZuTest::RunCommand("rm -rf '" + chosen + "'");
        ZuInstallerTest::MemoryLibrary l(index, {});
        ZuSetupWindow w(l.library);
        w.OnNextClicked(nullptr);
        ASSERT_EQ(Name(w), "directories");
        EXPECT_EQ(U8(PageOf<ZuDirectorySetupPage>(w)->edits[0]->GetText()), gone ? vst + "/Brisca" : chosen + "/Brisca");
        // Closing on the directory page means neither pass installs anything, so the remembered
        // path stays as the first window left it.
        w.CloseWithResult(3);
    }
}

TEST_F(Pages, AFailingFileEndsOnTheErrorPageWithNothingRegistered) {
    const std::string main = home.Path("main");
    ZuInstallerTest::MemoryLibrary l(
        R"(<install name="Broken"><files name="P" required="1" destination="{main}">)"
        R"(<file name="a.bin" op="create" @a@ md5="00000000000000000000000000000000"/></files>)"
        R"(<directory id="main" name="M" default="{t}"/><onsuccess/><onabort/><onerror><info type="error"/></onerror></install>)",
        {{"a", "bytes"}}, main);
    ZuSetupWindow w(l.library);
    std::string error;
    // The steps are handed over before ShowModal and run in this order inside its loop. They
    // capture w and error by reference, and both outlive the loop. A failed ASSERT leaves only its
    // own lambda, so later steps still run.
    Step([&] {
        // A required group alone leaves the component list empty.
        ASSERT_EQ(Name(w), "components");
        w.OnNextClicked(nullptr);
        ASSERT_EQ(Name(w), "directories");
        w.OnNextClicked(nullptr);
        WaitInstalled(w);
        ZuEventProcessor::Global().Process();
    });
    StepAnswerBox(0, &error);
    Step([&] {
        EXPECT_EQ(Name(w), "onerror");
        w.CloseWithResult(3);
    });
    EXPECT_EQ(w.ShowModal(), 3);
    // The text was stored when the box was answered with its button 0, so it can be compared only
    // after the modal loop has returned.
    EXPECT_EQ(error, "Resource library file is corrupt.");
    for (const char* name : {"a.bin", "setup.exe", "setup.state"}) EXPECT_FALSE(Exists(main + "/" + name)) << name;
    EXPECT_FALSE(Exists(home.Path("store") + "/software/microsoft/windows/currentversion/uninstall/broken"));
}

TEST_F(Pages, APythonBuiltPayloadInstallsByteForByte) {
    ZuTest::TempDir dir;
    ZuInstallerTest::WriteSources(dir, "name=\"Probe\"",
                                  "<shortcutdirectory name=\"Probe\"><shortcut name=\"Remove\" preset=\"uninstall\"/>"
                                  "</shortcutdirectory>");
    ZuInstallerTest::BuildWithPython(dir, "--flags 3", dir.Path("lib"));
    // The stream is declared before the library and the window, so it outlives both.
    ZuStdFileStream file(Z(dir.Path("lib")), ZuStdFileStream::ModeRead);
    ZuLargeResourceLibrary library;
    library.Load(file);
    ZuSetupWindow w(library);
    ASSERT_EQ(Name(w), "licence");
    // The licence has to be agreed to before Next leads on to the components.
    PageOf<ZuLicenceSetupPage>(w)->agree->Toggle();
    ZuEventProcessor::Global().Process();
    w.OnNextClicked(nullptr);
    ASSERT_EQ(Name(w), "components");
    w.OnNextClicked(nullptr);
    ASSERT_EQ(Name(w), "processing");
    auto& thread = WaitInstalled(w);
    ASSERT_FALSE(thread.failed) << U8(thread.errorMessage);
    const std::string target = home.System() + "/opt/P";
    // The installed files are compared with the sources the builder packed, not with what the
    // library reports about itself.
    for (const char* name : {"a.bin", "empty.bin", "sub/b.bin"})
        EXPECT_EQ(ZuInstallerTest::ReadBytes(target + "/" + name), ZuInstallerTest::ReadBytes(dir.Path(name))) << name;
    const std::string main = U8(PageOf<ZuProcessingSetupPage>(w)->mainPath);
    const std::string state = main + "/setup.state";
    // xmllint ends its output with a newline, hence the "\n" in each expected value. The
    // expression sits in single quotes for the shell, so it must not contain one.
    auto xpath = [&](const std::string& path) {
        return ZuTest::RunCommand("xmllint --xpath '" + path + "' '" + state + "'");
    };
    EXPECT_EQ(xpath("string(/install/@mainpath)"), main + "\n");
    EXPECT_EQ(xpath("string(/install/@adminrights)"), "1\n");
    EXPECT_EQ(xpath("string(/install/files/@currentpath)"), target + "\n");
    EXPECT_EQ(xpath("string(/install/files/@enabled)"), "1\n");
    const std::string entry = home.System() + "/usr/share/applications/Probe/Remove.desktop";
    // The validator's messages and its exit status land in one string, so a mere warning fails the
    // comparison as well as an error does.
    EXPECT_EQ(ZuTest::RunCommand("desktop-file-validate '" + entry + "' 2>&1; echo status=$?"), "status=0\n");
}

} // namespace
