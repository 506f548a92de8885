// The update manager and the uninstaller windows under the headless window system: the rows
// and the summary, processing on the worker with its boxes on the GUI thread, the questions of
// Exit, and the uninstaller's note and closing message.

#include "ZuInstallerTestSupport.h"
#include "ZuStringTestSupport.h"
#include "ZuUpdateTestSupport.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/system/ZuPath.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/buttons/ZuCheckBox.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "installer/ZuLargeResourceLibrary.h"
#include "installer/ZuUninstallRegistration.h"
#include "installer/uninstall/gui/ZuUninstallWindow.h"
#include "installer/update/gui/ZuUpdateInstallerWindow.h"
#include "io/ZuStdFileStream.h"
#include "tests/dialogs/support/DialogGui.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using ZuInstallerTest::ReadBytes;
using ZuInstallerTest::WriteBytes;
using ZuUpdateTest::FileServer;
using ZuUpdateTest::Signer;

namespace {

ZuString Z(const std::string& s) { return ZuString::FromUTF8(s.c_str()); }

class CopyEngine : public ZuPackageEngine {
public:
    void Install(ZuXMLItem& state, ZuLargeResourceLibrary& library, ZuUpdateView&) override {
        for (int32_t i = 0; i < state.GetChildCount(); ++i) {
            ZuXMLItem& group = *state.GetChild(i);
            if (!group.Name().EqualsNoCase("files") || group.GetAttribute("enabled", "0") == ZuString("0")) continue;
            for (int32_t k = 0; k < group.GetChildCount(); ++k) {
                ZuXMLItem* file = group.GetChild(k);
                std::unique_ptr<ZuStream> in(library.OpenEntry(file));
                ZuStdFileStream out(ZuPath::Join(group.GetAttributeOrEmpty("currentpath"), file->GetAttributeOrEmpty("name")),
                                    ZuStdFileStream::ModeWrite | ZuStdFileStream::ModeCreate);
                in->CopyToStream(out);
            }
        }
    }
};

class InstallationWindows : public ZuDialogTest::DialogGui {
protected:
    InstallationWindows() {
        char here[4096];
        previous = getcwd(here, sizeof here) ? here : "/";
        main = dir.Path("main");
        mkdir(main.c_str(), 0755);
        mkdir((main + "/plugins").c_str(), 0755);
        EXPECT_EQ(chdir(main.c_str()), 0);
        ::setenv("ZU_REGISTRY_ROOT", dir.Path("store").c_str(), 1);
        settings.publicKey = Z(signer.PublicKey());
    }
    ~InstallationWindows() override {
        ::unsetenv("ZU_REGISTRY_ROOT");
        EXPECT_EQ(chdir(previous.c_str()), 0);
    }
    void WriteState(const std::string& attributes) {
        WriteBytes(main + "/setup.state", "<install name=\"Brisca\" id=\"B\" mainpath=\"" + main + "\" " + attributes +
                                              "><files name=\"P\" enabled=\"1\" currentpath=\"" + main +
                                              "/plugins\"/></install>");
    }
    // Served for the index entry of that time and file name.
    std::string Package(const std::string& name, const std::string& content, const std::string& time = "",
                        const std::string& file = "") {
        const std::string folder = dir.Path("pkg-" + name);
        mkdir(folder.c_str(), 0755);
        WriteBytes(folder + "/s", content);
        WriteBytes(folder + "/def.xml", "<package><files><file name=\"Brisca.so\" op=\"create\" source=\"s\"/></files></package>");
        const std::string out = folder + "/" + name + ".lrl";
        ZuTest::RunCommand(std::string(ZU_PYTHON) + " " + ZU_MAKE_LRL + " build " + folder + "/def.xml " + out);
        if (time.empty()) signer.Sign(out);
        else signer.Sign(out, Signer::EntryComment(time, file));
        server.Set("/u/?op=getupdate&updatename=" + name, ReadBytes(out));
        server.Set("/u/?op=getupdate&updatename=" + name + ".minisig", ReadBytes(out + ".minisig"));
        return out;
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(server.Port()) + "/u"; }
    // Runs the global processor once the worker has posted (a box it asks for, or its end),
    // unless the loop has already shown that box.
    void PumpWhenQueued() {
        ZuTest::Eventually([this] { return ZuEventProcessor::Global().QueuedCount() > 0 || Box() != nullptr; });
        ZuEventProcessor::Global().Process();
    }

    ZuTest::TempDir dir;
    std::string previous, main;
    Signer signer;
    FileServer server;
    ZuUpdateSettings settings;
    CopyEngine engine;
};

} // namespace

TEST_F(InstallationWindows, TheUpdateManagerListsSumsAndInstallsOnItsWorker) {
    WriteState("time=\"2012-01-01 00:00:00\" updateaddress=\"" + Address() + "\"");
    signer.ServeSigned(server, "/u/?op=getindex",
               "<index><update name=\"Fix\" time=\"2012-03-05 09:05:07\" size=\"10239\" filename=\"fix.exe\" "
               "showinfo=\"&lt;b&gt;Restart your host\" restart=\"1\">Better</update>"
               "<update name=\"Pack\" package=\"1\" time=\"2012-02-01 00:00:00\" size=\"10240\" filename=\"pack\"/>"
               "<update name=\"Other\" package=\"1\" time=\"2012-02-02 00:00:00\" size=\"5\" filename=\"other\"/></index>");
    Package("fix", "fixed plug-in", "2012-03-05 09:05:07", "fix.exe");
    ZuUpdateInstallerWindow w(settings, engine);
    EXPECT_EQ(ZuTest::Utf8(w.GetCaption()), "Update installer");
    w.Show();
    ASSERT_TRUE(w.FetchIndex());
    ASSERT_EQ(w.updatesList->GetItemCount(), 1);
    ASSERT_EQ(w.packagesList->GetItemCount(), 2);
    const std::string row = ZuTest::Utf8(w.updatesList->rowMarkup[0]);
    EXPECT_NE(row.find("10239 B"), std::string::npos) << row;
    EXPECT_NE(row.find("5.3.2012 9:05:07"), std::string::npos) << row;
    EXPECT_NE(ZuTest::Utf8(w.packagesList->rowMarkup[0]).find("10 kB"), std::string::npos);
    EXPECT_NE(ZuTest::Utf8(w.summaryMarkup).find("Number of packages: 0 of 2"), std::string::npos) << ZuTest::Utf8(w.summaryMarkup);
    EXPECT_TRUE(w.processButton->GetFlag(ZuControlFlag::Enabled));
    w.packagesList->SetCheck(0, 1, false);
    w.SummaryText();
    EXPECT_EQ(w.entriesToProcess, 2);
    EXPECT_NE(ZuTest::Utf8(w.summaryMarkup).find("To download: <cred>19 kB</cred>"), std::string::npos) << ZuTest::Utf8(w.summaryMarkup);

    // The first entry asks for a restart: its boxes come from the worker, shown here; then the end.
    std::vector<std::string> boxes(3);
    Step([&] { w.OnProcess(nullptr); });
    Step([this] { PumpWhenQueued(); });
    StepAnswerBox(0, &boxes[0]);
    Step([this] { PumpWhenQueued(); });
    StepAnswerBox(0, &boxes[1]);
    Step([this] { PumpWhenQueued(); });
    StepAnswerBox(0, &boxes[2]);
    EXPECT_EQ(w.ShowModal(), 1);
    // boxes[0] is the entry's "showinfo", shown as markup.
    EXPECT_EQ(boxes[1], "The update requires the installer to exit. Please run the update installer again later.");
    EXPECT_EQ(boxes[2], "Updates has been successfuly installed.");
    EXPECT_EQ(ReadBytes(main + "/plugins/Brisca.so"), "fixed plug-in");
    EXPECT_EQ(server.Count("/u/?op=getupdate&updatename=pack"), 0) << "the restart ended the run";
    EXPECT_NE(ReadBytes(main + "/setup.state").find("time=\"2012-03-05 09:05:07\""), std::string::npos);
}

TEST_F(InstallationWindows, ExitAsksAndAFailedEntryIsTheErrorBox) {
    WriteState("updateaddress=\"" + Address() + "\"");
    signer.ServeSigned(server, "/u/?op=getindex", "<index><update name=\"Pack\" package=\"1\" time=\"2012-02-01 00:00:00\" size=\"1\" "
                                  "filename=\"missing\"/></index>");
    {
        ZuUpdateInstallerWindow w(settings, engine);
        w.Show();
        ASSERT_TRUE(w.FetchIndex());
        // Nothing checked: nothing to do.
        EXPECT_FALSE(w.processButton->GetFlag(ZuControlFlag::Enabled));
        std::string asked;
        Step([&] { w.OnClose(nullptr); });
        StepAnswerBox(0, &asked);
        EXPECT_EQ(w.ShowModal(), 1);
        EXPECT_EQ(asked, "Are you sure you want to close the application?");
    }
    // Package mode: an unsigned package becomes the error text; Exit is off while it runs.
    ZuXMLItem element("updateinformation");
    element.SetAttribute("name", "Pack");
    element.SetAttribute("package", "1");
    element.SetAttribute("time", "2012-02-01 00:00:00");
    const std::string bytes = ReadBytes(Package("pack", "p"));
    ZuMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    ZuUpdateInstallerWindow w(settings, engine, &element, &stream, ZuString());
    std::string error;
    bool exitEnabled = true;
    Step([&] {
        w.OnProcess(nullptr);
        exitEnabled = w.exitButton->GetFlag(ZuControlFlag::Enabled);
    });
    Step([this] { PumpWhenQueued(); });
    StepAnswerBox(0, &error);
    EXPECT_EQ(w.ShowModal(), 1);
    EXPECT_FALSE(exitEnabled);
    EXPECT_EQ(error, "The update has not been downloaded correctly. Please try again.");
}

namespace {
class RecordingSteps : public ZuUninstall::Steps {
public:
    int32_t RemoveFiles(ZuXMLItem&, ZuUninstall::Steps& shown) override {
        shown.SetProgress(1, 2);
        return 0;
    }
    void RemoveShortcuts(ZuXMLItem&, bool, bool) override {}
};
} // namespace

TEST_F(InstallationWindows, TheUninstallerSendsItsNoteAndTellsHowTheRemovalEnded) {
    RecordingSteps steps;
    std::vector<std::string> notes;
    const auto sender = [&](const ZuString& subject, const ZuString& text) {
        notes.push_back(ZuTest::Utf8(subject) + "|" + ZuTest::Utf8(text));
    };
    // No state: the box, and nothing else.
    std::remove((main + "/setup.state").c_str());
    {
        std::string box;
        StepAnswerBox(0, &box);
        ZuUninstallWindow w(steps, sender, nullptr);
        EXPECT_FALSE(w.Loaded());
        EXPECT_EQ(box, "Sorry. The software definition file has not been found.");
    }
    struct Case {
        bool registered;
        const char* closing;
    } cases[] = {{true, "Uninstallation has been completed."}, {false, "The uninstallation could not be completed."}};
    for (const Case& c : cases) {
        WriteState("adminrights=\"0\"");
        ZuXMLItem state;
        state.LoadFromFile(Z(main + "/setup.state"));
        if (c.registered) ZuUninstallRegistration::Write(state, Z(main + "/setup.exe"));
        notes.clear();
        ZuUninstallWindow w(steps, sender, nullptr);
        ASSERT_TRUE(w.Loaded());
        EXPECT_EQ(ZuTest::Utf8(w.GetCaption()), "Uninstaller");
        w.reasons[2]->Toggle();
        w.reasons[6]->Toggle();
        w.details->SetText(Z("  slow here \n"));
        std::string closing;
        Step([&] { w.OnUninstall(nullptr); });
        Step([this] { PumpWhenQueued(); });
        StepAnswerBox(0, &closing);
        EXPECT_EQ(w.ShowModal(), 1);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0], "UNINSTALLATION - Brisca|It is too slow.\nSomething else... <i>(please specify)</i>\n\n\nslow here");
        EXPECT_EQ(closing.find(c.closing), 0u) << closing;
        EXPECT_EQ(ZuTest::RunCommand("test -e " + main + "/setup.state && echo y || echo n"), c.registered ? "n\n" : "y\n");
    }
}
