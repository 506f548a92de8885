/*
 * Checks how ZuFileSystem starts programs and hands documents, web addresses and mail to the
 * desktop, using real processes. The plain tests run the shell and look at exit codes, argument
 * boundaries, the working folder and the error text. The fixture tests put a script named xdg-open
 * first in PATH, which writes what it was given to a record file. That file is the link between
 * the opener's process and the test, so a launch is read back and its record removed before the
 * next launch.
 */
#include "core/system/ZuFileSystem.h"

#include "SystemTestSupport.h"
#include "ZuTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using ZuSystemTest::Cwd;
using ZuSystemTest::MessageOf;
using ZuSystemTest::ScopedEnvironment;
using ZuSystemTest::Utf8;
using ZuSystemTest::Z;

namespace {

ZuStringList Args(std::initializer_list<const char*> items) {
    ZuStringList list;
    for (const char* i : items) list.Append(ZuSystemTest::Z(i));
    return list;
}

bool FileThere(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// A stand-in for the desktop's opener, first in PATH: it records its arguments, one a line.
class FakeOpener : public ::testing::Test {
protected:
    void SetUp() override {
        bin = dir.Path("bin");
        record = dir.Path("opened");
        ASSERT_EQ(::mkdir(bin.c_str(), 0755), 0);
        // The script writes to a .part file and then renames it, so the record appears complete in
        // one step and a polling test never reads half of it. The exit code 7 is unusual enough to
        // show that a waited call passes on the opener's own code.
        ZuTest::WriteFile(bin + "/xdg-open",
                          "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record + ".part'\n"
                          "mv '" + record + ".part' '" + record + "'\nexit 7\n");
        ASSERT_EQ(::chmod((bin + "/xdg-open").c_str(), 0755), 0);
        const char* path = std::getenv("PATH");
        // The old PATH stays behind the new folder because the script itself needs mv from it.
        env.Set("PATH", bin + ":" + (path ? path : "/usr/bin:/bin"));
    }
    // A launch without waiting can return before the script has run, so this polls for the record
    // first. Removing the record afterwards makes the next call wait for a new one instead of
    // reading the old text again.
    std::string Opened() {
        EXPECT_TRUE(ZuTest::Eventually([&] { return FileThere(record); }));
        std::string text = ZuTest::ReadFile(record);
        ::unlink(record.c_str());
        return text;
    }

    ZuTest::TempDir dir;
    ScopedEnvironment env;
    std::string bin, record;
};

} // namespace

TEST(Execute, WaitedReturnsTheExitCode) {
    ZuStringList args = Args({"-c", "exit 3"});
    EXPECT_EQ(ZuFileSystem::Execute("/bin/sh", &args, ZuString(), true), 3);
    EXPECT_EQ(ZuFileSystem::Execute("true", nullptr, ZuString(), true), 0);
}

TEST(Execute, ArgumentsArriveUnsplit) {
    ZuTest::TempDir dir;
    std::string out = dir.Path("out");
    // After -c and the script, sh takes the next word as $0, here the output file, and the other
    // four as "$@". printf repeats its format for each argument, so "a b" split in two would show
    // as "a|b|".
    ZuStringList args = Args({"-c", "printf '%s|' \"$@\" > \"$0\"", out.c_str(), "a b", "c;d", "$HOME", "\xc3\xa9"});
    EXPECT_EQ(ZuFileSystem::Execute("sh", &args, ZuString(), true), 0);
    EXPECT_EQ(ZuTest::ReadFile(out), "a b|c;d|$HOME|\xc3\xa9|");
}

TEST(Execute, NoWaitReturnsWhileTheProgramRuns) {
    // exec: the shell becomes the sleeper, so killing the pid leaves no orphan holding the
    // test runner's output open.
    ZuStringList args = Args({"-c", "exec sleep 60"});
    int32_t pid = ZuFileSystem::Execute("/bin/sh", &args, ZuString(), false);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(::kill(pid, 0), 0); // still running: the call did not wait for it
    ::kill(pid, SIGKILL);
    // The sleeper is a child of the test process, so it is reaped here and does not stay as a
    // zombie until the runner ends.
    int status = 0;
    ::waitpid(pid, &status, 0);
}

TEST(Execute, WorkingFolderReachesOnlyTheChild) {
    ZuTest::TempDir dir;
    const std::string before = Cwd();
    std::string work = dir.Path("work");
    ASSERT_EQ(::mkdir(work.c_str(), 0755), 0);
    // The relative name here.txt checks the folder twice: by where the file lands and by the pwd
    // text inside it.
    ZuStringList args = Args({"-c", "pwd > here.txt"});
    EXPECT_EQ(ZuFileSystem::Execute("/bin/sh", &args, Z(work), true), 0);
    EXPECT_EQ(ZuTest::ReadFile(work + "/here.txt"), work + "\n");
    EXPECT_EQ(Cwd(), before);
}

TEST(Execute, NothingToStartIsAnError) {
    EXPECT_EQ(MessageOf([] { ZuFileSystem::Execute("zu-no-such-program", nullptr, ZuString(), true); }),
              "Could not execute file \"zu-no-such-program\". No such file or directory");
}

TEST_F(FakeOpener, DocumentsGoToTheOpener) {
    std::string doc = dir.Path("notes.txt");
    ZuTest::WriteFile(doc, "not a program");
    EXPECT_EQ(ZuFileSystem::Execute(Z(doc), nullptr, ZuString(), true), 7);
    EXPECT_EQ(Opened(), doc + "\n");
    // Without waiting, a document gives 0, while a program started directly gives its pid.
    EXPECT_EQ(ZuFileSystem::Execute(Z(doc), nullptr, ZuString(), false), 0);
    EXPECT_EQ(Opened(), doc + "\n");
}

TEST_F(FakeOpener, WebAddressesGoToTheOpenerAsOneArgument) {
    struct Case {
        const char* address;
        const char* opened;
    } cases[] = {
        {"example.com/a b", "http://example.com/a b"},
        {"https://example.com/?q=1&r=2", "https://example.com/?q=1&r=2"},
        {"HTTP://EXAMPLE.COM", "HTTP://EXAMPLE.COM"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
    };
    for (const Case& c : cases) {
        EXPECT_GT(ZuFileSystem::OpenURL(c.address), 0) << c.address;
        EXPECT_EQ(Opened(), std::string(c.opened) + "\n");
    }
}

TEST_F(FakeOpener, OtherSchemesAreRefused) {
    // This program sits in PATH and would create the record if "evil:x" were run as a command. One
    // check at the end therefore covers both it and the opener.
    ZuTest::WriteFile(bin + "/evil", "#!/bin/sh\ntouch '" + record + "'\n");
    ASSERT_EQ(::chmod((bin + "/evil").c_str(), 0755), 0);
    for (const char* address : {"file:///etc/passwd", "evil:x", "javascript:alert(1)", "C:/x.exe"}) {
        int32_t code = -1;
        EXPECT_EQ(MessageOf([&] { ZuFileSystem::OpenURL(address); }, &code),
                  std::string("Could not execute file \"") + address + "\". Invalid argument");
        EXPECT_EQ(code, ZuException::InvalidArgument);
    }
    EXPECT_FALSE(FileThere(record));
}

// In the address '@', '+' and '=' stay, but '?' becomes %3F, so an address cannot bring header
// fields of its own. The subject is encoded byte by byte in UTF-8, which turns the two bytes c3 bc
// into %C3%BC. An empty subject adds no "?subject=".
TEST_F(FakeOpener, MailAddressEncoding) {
    struct Case {
        const char* address;
        const char* subject;
        const char* url;
    } cases[] = {
        {"support@example.com", "", "mailto:support@example.com"},
        {"support@example.com", "Brisca 7.03 & more?", "mailto:support@example.com?subject=Brisca%207.03%20%26%20more%3F"},
        {"a+b@example.com", "\xc3\xbc/#%", "mailto:a+b@example.com?subject=%C3%BC%2F%23%25"},
        {"x@example.com?attach=/etc/passwd", "", "mailto:x@example.com%3Fattach=%2Fetc%2Fpasswd"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8(ZuFileSystem::MailAddress(Z(c.address), Z(c.subject))), c.url);
    EXPECT_GT(ZuFileSystem::SendMail("support@example.com", "Hi there"), 0);
    EXPECT_EQ(Opened(), "mailto:support@example.com?subject=Hi%20there\n");
}
