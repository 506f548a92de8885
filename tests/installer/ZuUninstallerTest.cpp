// The uninstaller without its window: the note it sends and the removal's end as the user is
// told it, against the real registry store in a temporary root.
#include "installer/uninstall/ZuUninstaller.h"

#include "core/ZuException.h"
#include "installer/ZuUninstallRegistration.h"
#include "installer/update/ZuInstallEngines.h"
#include "io/ZuMemoryStream.h"
#include "io/xml/ZuXMLItem.h"

#include <gtest/gtest.h>

#include "ZuInstallerTestSupport.h"
#include "ZuStringTestSupport.h"

#include <cstdlib>
#include <string>
#include <vector>

using ZuInstallerTest::ReadBytes;
using ZuInstallerTest::WriteBytes;
using ZuTest::FromUtf8;
using ZuTest::Utf8;

namespace {

// Stands in for the real removal steps: it deletes nothing, writes down each call in order and
// fails as often as a test asks. The log therefore shows both what Remove called and in which
// sequence.
class FakeSteps : public ZuUninstall::Steps {
public:
    void SetStatus(const ZuString& t) override { log.push_back("status " + Utf8(t)); }
    int32_t RemoveFiles(ZuXMLItem&, ZuUninstall::Steps&) override {
        log.push_back("files");
        return fileErrors;
    }
    void RemoveShortcuts(ZuXMLItem&, bool forAllUsers, bool programs) override {
        // The call is logged before it may fail, so a failed attempt still appears in the log.
        log.push_back(std::string("shortcuts ") + (forAllUsers ? "all " : "user ") + (programs ? "programs" : "menu"));
        // Counts down per call. With 1 the first call raises and the second succeeds; with 2 both
        // raise. Once the count is at zero or below, calls succeed.
        if (shortcutFailures-- > 0) ZuRaise(0, "No shortcuts.");
    }
    std::vector<std::string> log;
    int32_t fileErrors = 0;
    int shortcutFailures = 0;
};

// Points the registry at a store inside the temporary folder, so registering and removing entries
// leaves the user's own registry alone. The same folder serves as the installation's main folder.
class Uninstaller : public ::testing::Test {
protected:
    Uninstaller() {
        ::setenv("ZU_REGISTRY_ROOT", dir.Path("store").c_str(), 1);
        // Path("") ends with a slash. It is cut off because main is joined with "/setup.state" and
        // also written into the state as mainpath.
        main = dir.Path("");
        main.pop_back();
    }
    ~Uninstaller() override { ::unsetenv("ZU_REGISTRY_ROOT"); }

    // Writes the state to disk and loads it from there, because the tests also check whether
    // Remove deletes the file. The attributes go into the XML as they are, so they must already be
    // well formed.
    void State(ZuXMLItem& state, const std::string& attributes) {
        const std::string xml = "<install name=\"Brisca\" mainpath=\"" + main + "\" " + attributes + "/>";
        WriteBytes(main + "/setup.state", xml);
        state.LoadFromFile(FromUtf8((main + "/setup.state").c_str()));
    }
    bool StateExists() { return ZuTest::RunCommand("test -e " + main + "/setup.state && echo y || echo n") == "y\n"; }

    ZuTest::TempDir dir;
    std::string main;
    FakeSteps steps;
};

} // namespace

// The note is the checked reasons, one per line, then two line breaks, then the comment without
// its outer white space. One reason and no comment thus ends in three line breaks, and a comment
// alone begins with two. Nothing checked and a blank comment means there is nothing to send.
TEST(UninstallNote, CheckedReasonsInEnglishThenTheTrimmedComment) {
    struct Case {
        std::vector<int> checked;
        const char* comments;
        bool send;
        const char* text;
    } cases[] = {
        {{}, "", false, ""},
        {{}, " \t\r\n ", false, ""},
        {{2, 6}, "  Too slow on my laptop. \n", true,
         "It is too slow.\nSomething else... <i>(please specify)</i>\n\n\nToo slow on my laptop."},
        {{}, "just a comment", true, "\n\njust a comment"},
        {{0}, "", true, "I like it, I will install it again.\n\n\n"},
    };
    for (const Case& c : cases) {
        // All boxes start unchecked; the case then lists the indices to check, so {2, 6} sets the
        // third and the seventh.
        bool boxes[ZuUninstall::kReasonCount] = {};
        for (int i : c.checked) boxes[i] = true;
        ZuString text;
        EXPECT_EQ(ZuUninstall::NoteText(boxes, FromUtf8(c.comments), text), c.send) << c.comments;
        // The text is only compared when a note is to be sent; for the other cases its content is
        // left open.
        if (c.send) {
            EXPECT_EQ(Utf8(text), c.text);
        }
    }
    EXPECT_EQ(Utf8(ZuUninstall::NoteSubject("Brisca")), "UNINSTALLATION - Brisca");
}

// Goes through a clean removal and one with two files left behind. In both the shortcuts, the
// registry entry and the state must be gone; only the error count and the closing message differ.
TEST_F(Uninstaller, EverythingRemovedIsCompletedAndLeftFilesAreHarmless) {
    for (int32_t fileErrors : {0, 2}) {
        ZuXMLItem state;
        State(state, "adminrights=\"0\"");
        // Remove expects a registered entry. Without one it reports a failure, as the "entry gone"
        // case further down shows.
        ZuUninstallRegistration::Write(state, FromUtf8((main + "/setup.exe").c_str()));
        steps.fileErrors = fileErrors;
        // The steps object is shared by both rounds, so the log of the first has to go before the
        // second.
        steps.log.clear();
        const ZuUninstall::Result result = ZuUninstall::Remove(state, FromUtf8(main.c_str()), steps);
        // Files that stay are counted in errors, while failure stays empty: they do not make the
        // uninstallation incomplete.
        EXPECT_EQ(result.errors, fileErrors);
        EXPECT_TRUE(result.failure.IsEmpty()) << Utf8(result.failure);
        // The value "0" of adminrights selects the user's own shortcuts. There is a single
        // shortcut call, as the start menu is tried only after the programs folder has failed.
        EXPECT_EQ(steps.log, (std::vector<std::string>{"status Removing files...", "files", "shortcuts user programs",
                                                       "status Done."}));
        EXPECT_FALSE(StateExists());
        try {
            // Reading an entry that does not exist raises, so the exception is the expected
            // outcome and reaching the next line is the failure.
            ZuUninstallRegistration::ReadUninstallString("Brisca");
            ADD_FAILURE() << "the entry is still there";
        } catch (const ZuException&) {
        }
        // Starts as true so that the clean case proves ClosingMessage sets it to false itself.
        bool markup = true;
        const std::string message = Utf8(ZuUninstall::ClosingMessage(result, markup));
        if (fileErrors == 0) {
            EXPECT_EQ(message, "Uninstallation has been completed.");
            EXPECT_FALSE(markup);
        } else {
            EXPECT_EQ(message.find("<b>Uninstallation has been completed.</b><p><p>Some of the files could not be deleted."), 0u);
            EXPECT_TRUE(markup);
        }
    }
}

// One failure is made good by the second attempt and leaves errors at 0. Two failures mean neither
// place worked, and together they count as one error, not two.
TEST_F(Uninstaller, ShortcutsFallBackToTheStartMenuAndCountWhenBothFail) {
    for (int failures : {1, 2}) {
        ZuXMLItem state;
        State(state, "adminrights=\"1\" installationname=\"Brisca 2\"");
        ZuUninstallRegistration::Write(state, FromUtf8((main + "/setup.exe").c_str()));
        steps.log.clear();
        steps.shortcutFailures = failures;
        const ZuUninstall::Result result = ZuUninstall::Remove(state, FromUtf8(main.c_str()), steps);
        // Entries 0 and 1 of the log are the status line and the file removal, so the shortcut
        // attempts begin at index 2.
        EXPECT_EQ(steps.log[2], "shortcuts all programs");
        EXPECT_EQ(steps.log[3], "shortcuts all menu");
        EXPECT_EQ(result.errors, failures == 2 ? 1 : 0);
        EXPECT_TRUE(result.failure.IsEmpty());
    }
}

// Both cases set failure instead of errors: once the registry entry is missing, once the state
// does not say whose installation it is. The closing message must then avoid any claim of
// completion.
TEST_F(Uninstaller, AnEntryOrStateThatStaysIsToldNotCompleted) {
    struct Case {
        const char* what;
        std::string attributes;
        bool registerEntry;
    } cases[] = {
        {"entry gone", "adminrights=\"0\"", false},
        {"no adminrights", "", true},
    };
    for (const Case& c : cases) {
        ZuXMLItem state;
        State(state, c.attributes);
        if (c.registerEntry) ZuUninstallRegistration::Write(state, FromUtf8((main + "/setup.exe").c_str()));
        const ZuUninstall::Result result = ZuUninstall::Remove(state, FromUtf8(main.c_str()), steps);
        EXPECT_FALSE(result.failure.IsEmpty()) << c.what;
        bool markup = true;
        const std::string message = Utf8(ZuUninstall::ClosingMessage(result, markup));
        EXPECT_EQ(message.find("The uninstallation could not be completed.\n\n"), 0u) << message;
        EXPECT_EQ(message.find("Uninstallation has been completed."), std::string::npos);
        // The state stays, so the uninstaller can be run again.
        EXPECT_TRUE(StateExists()) << c.what;
    }
}

namespace {
// Takes the display's place while the real file removal runs. It does no work of its own; the list
// of refused folders inherited from Steps is what the test reads afterwards.
class QuietSteps : public ZuUninstall::Steps {
public:
    int32_t RemoveFiles(ZuXMLItem&, ZuUninstall::Steps&) override { return 0; }
    void RemoveShortcuts(ZuXMLItem&, bool, bool) override {}
};
} // namespace

// Runs the real file removal on a record with two groups. The first lies in the main folder and is
// deleted. The second claims "{main}/e" as its destination, but its current path leads outside, so
// its file has to survive.
TEST(UninstallRecord, FoldersOutsideTheInstallationsAreLeftAndNamedInTheClosingMessage) {
    ZuTest::TempDir dir;
    const std::string main = dir.Path("main"), outside = dir.Path("out<side>");
    // The quotes are needed because the shell would take the "<" and ">" in the folder's name for
    // redirections.
    ASSERT_EQ(ZuTest::RunCommand("mkdir -p '" + main + "/d' '" + outside + "' && echo ok"), "ok\n");
    WriteBytes(main + "/d/f", "installed");
    WriteBytes(outside + "/f", "someone else's");
    const std::string record = "<install name=\"B\"><directory id=\"main\" path=\"" + main + "\"/>"
                               "<files enabled=\"1\" destination=\"{main}/d\" currentpath=\"" + main +
                               "/d\"><file name=\"f\" op=\"create\"/></files>"
                               "<files enabled=\"1\" destination=\"{main}/e\" currentpath=\"" + outside +
                               "\"><file name=\"f\" op=\"create\"/></files></install>";
    ZuMemoryStream stream;
    stream.Write(record.data(), static_cast<int32_t>(record.size()));
    // Writing leaves the position at the end, so the stream is rewound before the state is loaded
    // from it.
    stream.Seek(0, ZuStream::FromStart);
    ZuXMLItem state;
    state.LoadFromStream(stream);
    QuietSteps shown;
    ZuUninstall::Result result;
    // RemoveFiles is called directly and not through Remove, so the result is put together by hand
    // from the returned count and the refused list.
    result.errors = ZuInstallationUninstallSteps().RemoveFiles(state, shown);
    result.refused = shown.refused;
    EXPECT_EQ(ReadBytes(outside + "/f"), "someone else's");
    EXPECT_EQ(ZuTest::RunCommand("test -e '" + main + "/d' && echo y || echo n"), "n\n");
    // The refused group counts as one error; the group that was removed adds none.
    EXPECT_EQ(result.errors, 1);
    bool markup = false;
    const std::string message = Utf8(ZuUninstall::ClosingMessage(result, markup));
    EXPECT_TRUE(markup);
    // The message is markup, so the angle brackets of a folder name are replaced by the similar
    // characters U+2039 and U+203A. Left as they were, "<side>" would be read as a tag and vanish
    // from the text.
    EXPECT_NE(message.find("These were not removed, as the record places them outside the installation's folders:<p>" +
                           dir.Path("out\u2039side\u203A")),
              std::string::npos)
        << message;
}
