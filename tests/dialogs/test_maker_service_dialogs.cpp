// The windows around the maker's services driven through the headless window system against
// the stand-in service on 127.0.0.1: the note command, the preset submission, "Exchange now!"
// with its progress window and result boxes.
#include "dialogs/ZuExchangeProgressWindow.h"
#include "dialogs/ZuMakerServiceDialogs.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "dialogs/ZuNoteWindow.h"
#include "dialogs/ZuProgressWindow.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "presets/ZuPresetManager.h"
#include "tests/dialogs/support/DialogGui.h"
#include "tests/support/ZuStandInServer.h"

#include "ZuStringTestSupport.h"

#include <cstdlib>
#include <unistd.h>
#include <string>

using namespace ZuTest;
using namespace ZuDialogTest;

namespace {

using Reply = StandInServer::Reply;

// Runs the service commands with their windows answered by queued steps and their requests
// recorded by a local server. XDG_CONFIG_HOME points into a temporary folder for the whole suite,
// so whatever finds its folder through that variable stays in there.
class MakerServiceDialogs : public DialogGui {
protected:
    static void SetUpTestSuite() {
        home_ = new TempDir();
        const char* was = std::getenv("XDG_CONFIG_HOME");
        hadConfigHome_ = was != nullptr;
        // Copied before setenv, which may invalidate the pointer from getenv. The separate flag
        // keeps an unset variable apart from one set to an empty string, so that teardown can
        // restore either.
        configHome_ = was ? was : "";
        setenv("XDG_CONFIG_HOME", home_->Path("config").c_str(), 1);
    }
    // The suites after this one see the configuration folder they had before it.
    static void TearDownTestSuite() {
        if (hadConfigHome_) setenv("XDG_CONFIG_HOME", configHome_.c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
        delete home_;
        home_ = nullptr;
    }
    static inline bool hadConfigHome_ = false;
    static inline std::string configHome_;
    // The fields of request i, through parse_qsl.
    static std::string Fields(const StandInServer& server) {
        // Prints one line for each recorded request, from request0 up to the first missing number,
        // so no request gives an empty string. The body starts after the first blank line. Blank
        // fields are kept. A raw ampersand would split a value, so the text "Hello & bye" comes
        // out whole only if it was sent encoded.
        return RunPython(R"PY(
import os, sys
from urllib.parse import parse_qsl
d = sys.stdin.read().strip()
i = 0
while os.path.exists(os.path.join(d, "request%d.bin" % i)):
    raw = open(os.path.join(d, "request%d.bin" % i), "rb").read()
    print(parse_qsl(raw[raw.find(b"\n\n") + 2:].decode(), keep_blank_values=True))
    i += 1
)PY", server.Requests() + "\n");
    }
    static inline TempDir* home_ = nullptr;
};

TEST_F(MakerServiceDialogs, NoteCommand) {
    struct Case {
        const char* name;
        const char* text;
        int button;         // 0 OK, 1 Cancel
        Reply reply;
        const char* box;    // the box that follows, "" for none
        bool overNote;      // the box's owner is the note window (else the editor window)
        // Null leaves the requests unchecked, while an empty string demands that none arrived.
        const char* fields; // what the service received
    };
    const Case cases[] = {
        {"posted", "Hello & bye", 0, Reply{}, "Your note has successfully been posted.", true,
         "[('email', 'me@x.example'), ('text', 'Hello & bye'), ('subject', 'BRISCA (PROG)'), ('hash', '%s')]\n"},
        {"refused", "Hello", 0, Reply{200, "", "Busy"}, "Busy", false, nullptr},
        {"empty note", "", 0, Reply{}, "You did not specify any note.", false, ""},
        {"cancelled", "Hello", 1, Reply{}, "", false, ""},
    };
    // Made from the 123 passed to the command, the subject that Brisca turns into and the address
    // typed in the window. It replaces the placeholder in the posted case.
    const std::string hash = Utf8(ZuNoteSubmission::MakeHash("123", "BRISCA (PROG)", "me@x.example"));
    ZuWindow editor(nullptr, ZuString("editor"), ZuString("Editor"), false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // A new server and folder for each case start the numbering at request0 again, so no case
        // sees another's requests.
        StandInServer server({c.reply}, dir);
        ZuControl* note = nullptr;
        Step([&] {
            auto* w = dynamic_cast<ZuNoteWindow*>(Top());
            ASSERT_NE(w, nullptr);
            // Kept for its address alone, which is compared with the box's owner after the command
            // has returned.
            note = w;
            EXPECT_EQ(Utf8(w->GetName()), "note");
            EXPECT_EQ(w->info->GetContent().Data()->image.number, 2);
            w->email->SetText(FromUtf8("me@x.example"));
            w->text->SetText(FromUtf8(c.text));
            Click(c.button == 0 ? w->buttons.okButton : w->buttons.cancelButton);
        });
        std::string box = "none";
        ZuControl* boxOwner = nullptr;
        if (*c.box) {
            // Steps are used up in order. This one only looks at the box and leaves it open for
            // the next step to answer.
            Step([&] {
                ASSERT_NE(Box(), nullptr);
                boxOwner = Box()->owner;
            });
            StepAnswerBox(0, &box);
        }
        // The two windows passed here differ, so the owner check is specific: a posted note is
        // confirmed over the note window, while a refusal or an empty note is reported over the
        // editor.
        ZuRunNoteCommand(owner.get(), &editor, FromUtf8(server.Host() + "/submitnoteprog.php"), "Brisca", "123");
        if (*c.box) {
            EXPECT_EQ(box, c.box);
            EXPECT_EQ(boxOwner, c.overNote ? note : &editor);
        }
        if (c.fields) {
            std::string want = c.fields;
            const size_t at = want.find("%s");
            if (at != std::string::npos) want.replace(at, 2, hash);
            EXPECT_EQ(Fields(server), want);
        }
    }
}

TEST_F(MakerServiceDialogs, PresetSubmission) {
    TempDir dir;
    StandInServer server({Reply{}}, dir);
    Step([&] {
        auto* w = dynamic_cast<ZuNoteWindowWithAttachement*>(Top());
        ASSERT_NE(w, nullptr);
        w->name->SetText(FromUtf8("Ann"));
        w->note->SetText(FromUtf8("Warm"));
        Click(static_cast<ZuButton*>(Find(w, "okbutton")));
    });
    std::string box;
    StepAnswerBox(0, &box);
    // The callback supplies the preset's own attributes and the submission adds the name, so Ann
    // arrives as TEST Ann beside Threshold.
    ZuRunPresetSubmission(
        owner.get(), [](ZuXMLItem& preset) { preset.SetAttribute("Threshold", "-6"); },
        FromUtf8(server.Host() + "/submitnoteprog.php"), "Brisca", "123");
    EXPECT_EQ(box, "Your preset has successfully been submitted.");
    // The attachment travels as hex in a form field and is decoded back to XML here. A failing
    // assert ends the script before it prints ok, so the comparison fails with it.
    EXPECT_EQ(RunPython(R"PY(
import os, sys, xml.etree.ElementTree as ET
from urllib.parse import parse_qsl
raw = open(os.path.join(sys.stdin.read().strip(), "request0.bin"), "rb").read()
f = dict(parse_qsl(raw[raw.find(b"\n\n") + 2:].decode(), keep_blank_values=True))
d = ET.fromstring(bytes.fromhex(f["attachementhex"]))
assert d.find("preset").attrib == {"Threshold": "-6", "name": "TEST Ann"}, d.find("preset").attrib
assert d.find("AUTHOR").attrib == {"Name": "Ann"} and d.find("AUTHOR").text.strip() == "Warm"
assert f["text"] == "TESTING PRESET\nName: Ann\nNotes: Warm\n" and f["subject"] == "BRISCA (PRESET)"
print("ok")
)PY", server.Requests() + "\n"), "ok\n");
}

TEST_F(MakerServiceDialogs, ExchangeNow) {
    // Shared by all the cases, whose order matters: the second adds a and b, and the third then
    // offers a with the same ExchangeIndex, which counts as nothing new.
    ZuPresetManagerBase manager;
    manager.prefix = "Dialog";
    struct Case {
        const char* name;
        std::vector<Reply> replies;
        const char* box;
        bool owned; // the box's owner is the settings window
    };
    const Case cases[] = {
        {"no reply", {Reply{}}, "Could not access the preset exchange server.", true},
        {"two new", {Reply{200, "<x><preset name=\"a\" ExchangeIndex=\"1\"/><preset name=\"b\" ExchangeIndex=\"1\"/></x>", ""}},
         "2 presets have been added.", false},
        {"nothing new", {Reply{200, "<x><preset name=\"a\" ExchangeIndex=\"1\"/></x>", ""}},
         "There are no new presets available. Note that presets are managed by our administrators and this is "
         "done usually once a week.",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        StandInServer server(c.replies, dir);
        std::string box;
        ZuControl* boxOwner = nullptr;
        Step([&] {
            ASSERT_NE(Box(), nullptr);
            boxOwner = Box()->owner;
        });
        StepAnswerBox(0, &box);
        ZuRunExchangeNow(manager, FromUtf8("http://" + server.Host() + "/zuonlinepresetexchange.php"), owner.get());
        EXPECT_EQ(box, c.box);
        EXPECT_EQ(boxOwner == owner.get(), c.owned);
    }
}

TEST_F(MakerServiceDialogs, ProgressWindowFollowsTheExchange) {
    ZuExchangeProgressWindow progress(owner.get());
    progress.Open("Searching", 5);
    ZuProgressWindow* w = progress.GetWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Utf8(w->infoLines[0]->GetContent().GetText()), "Searching");
    EXPECT_FALSE(w->cancelButton->GetFlag(ZuControlFlag::Visible));
    progress.Advance();
    progress.Advance();
    // The value counts steps and is no fraction: two advances out of five give 2.0, not 0.4.
    EXPECT_DOUBLE_EQ(w->values[0], 2.0);
    progress.SetStatus("Performing");
    EXPECT_EQ(Utf8(w->infoLines[0]->GetContent().GetText()), "Performing");
    progress.Close();
    EXPECT_EQ(progress.GetWindow(), nullptr);
    progress.Advance(); // nothing left to advance
}

TEST_F(MakerServiceDialogs, MailSupportGoesToTheDesktopsOpener) {
    // A stand-in opener first in PATH records its arguments, one a line; then none at all.
    TempDir dir;
    RunCommand("mkdir -p " + ShellQuote(dir.Path("bin")) + " " + ShellQuote(dir.Path("empty")));
    const std::string record = dir.Path("opened");
    // The script writes the record under another name and then renames it, so the wait below
    // cannot see it half written.
    WriteFile(dir.Path("bin/xdg-open"), "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record +
                                            ".part'\nmv '" + record + ".part' '" + record + "'\n");
    RunCommand("chmod +x " + ShellQuote(dir.Path("bin/xdg-open")));
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    // Put in front of the old PATH instead of replacing it, since the script still needs mv from
    // there.
    setenv("PATH", (dir.Path("bin") + ":" + path).c_str(), 1);
    ZuRunMailSupport(owner.get(), "support@maker.example", "Brisca");
    // The opener is a process of its own that may finish after the call returns, so the test polls
    // for its record.
    EXPECT_TRUE(Eventually([&] { return access(record.c_str(), F_OK) == 0; }));
    EXPECT_EQ(ReadFile(record), "mailto:support@maker.example?subject=Brisca\n");

    // With only an empty folder to search, no opener is found, and that brings up the box. PATH is
    // put back right after the call, because later commands need it.
    setenv("PATH", dir.Path("empty").c_str(), 1);
    std::string box;
    StepAnswerBox(0, &box);
    ZuRunMailSupport(owner.get(), "support@maker.example", "Brisca");
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(box, "Could not open your mail client. There is probably none configured in your system.");
}

} // namespace
