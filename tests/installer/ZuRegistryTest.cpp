// The registry's file store, the uninstall entry and the path macros.

#include "ZuInstallerTestSupport.h"

#include "core/ZuException.h"
#include "core/ZuSharedBuffer.h"
#include "core/system/ZuFileSystem.h"
#include "installer/ZuPathMacros.h"
#include "installer/ZuRegistryKey.h"
#include "installer/ZuSetupInterface.h"
#include "installer/ZuUninstallRegistration.h"
#include "io/xml/ZuXMLItem.h"
#include "platform/ZuPlatformRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Takes the length from the buffer, so the result does not depend on a terminating zero.
std::string U8(const ZuString& s) {
    const ZuSharedBuffer b = s.ToUTF8(false);
    return std::string(reinterpret_cast<const char*>(b.Data()), static_cast<size_t>(b.Size()));
}

ZuString Z(const std::string& s) { return ZuString::FromUTF8(s.c_str()); }

const std::string kParent = "software\\microsoft\\windows\\currentversion\\uninstall";

// Any ZuException caught here must also carry code 0. The text "(no error)" makes a missing
// exception show up as a failed comparison, and exceptions of other types pass through.
std::string MessageOf(const std::function<void()>& body) {
    try {
        body();
    } catch (const ZuException& e) {
        EXPECT_EQ(e.Code(), 0);
        return U8(e.Message());
    }
    return "(no error)";
}

// Runs body in a child process; its exit status (a signal as 128 + number).
int InChild(const std::function<int()>& body) {
    // The child leaves through _exit, so it runs none of the exit handlers or static destructors
    // inherited from the test program. An exception from body ends as status 1, the initial value
    // of code.
    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = 1;
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by signal 9 gives 137, which cannot be mistaken for the small codes the bodies
    // here return.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// Gives each test an empty store of its own. The variable is set before a test opens its first
// key, and TearDown clears it before the folder is destroyed.
class RegistryStore : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::make_unique<ZuTest::TempDir>();
        root_ = dir_->Path("store");
        ::setenv("ZU_REGISTRY_ROOT", root_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("ZU_REGISTRY_ROOT");
        dir_.reset();
    }
    // The uninstall parent, opened with full access.
    void OpenParent(ZuRegistryKey& key) { key.Open(ZuRegistryKey::LocalMachine(), ZuString(kZuUninstallKeyPath)); }

    std::unique_ptr<ZuTest::TempDir> dir_;
    std::string root_;
};

TEST_F(RegistryStore, ValuesOfEveryTypeReadBackAsText) {
    ZuRegistryKey parent, key;
    OpenParent(parent);
    key.Create(parent, "Probe");
    key.SetNumber("five", 5);
    key.SetString("text", Z("a/b\\c \u00e9"));
    // Binary data has no text form and reads back as an empty string, not as an error.
    key.SetRawValue("bin", ZuPlatform::RegistryBinary, std::string("\x01\x02", 2));
    // The bytes are stored lowest first, so the 1 in the fifth byte is 2^32 = 4294967296. A reader
    // that took only the low 32 bits would give 0.
    key.SetRawValue("wide", ZuPlatform::RegistryNumber64, std::string("\x00\x00\x00\x00\x01\x00\x00\x00", 8));
    // A multi-string ends at its first zero; an expandable one is not expanded.
    key.SetRawValue("multi", ZuPlatform::RegistryMultiString, std::string("x\0\0\0y\0\0\0\0\0", 10));
    // Raw string data is UTF-16 with the low byte first, so these six bytes are the three
    // characters %H%.
    key.SetRawValue("exp", ZuPlatform::RegistryExpandable, std::string("%\0H\0%\0", 6));
    // Without its terminating zero a string still ends.
    key.SetRawValue("bare", ZuPlatform::RegistryString, std::string("o\0k\0", 4));
    struct Case {
        const char* name;
        const char* expect;
    } cases[] = {{"five", "5"},   {"FIVE", "5"},   {"text", "a/b\\c \u00e9"}, {"bin", ""},
                 {"wide", "4294967296"}, {"multi", "x"}, {"exp", "%H%"}, {"bare", "ok"}};
    ZuRegistryKey reader;
    // The key was created as "Probe" and one value is asked for as "FIVE": names of keys and
    // values are found whatever their case.
    reader.Open(ZuRegistryKey::LocalMachine(), Z(kParent + "\\PROBE"), ZuRegistryKey::ReadAccess);
    for (const auto& c : cases) EXPECT_EQ(U8(reader.GetValue(c.name)), c.expect) << c.name;
    EXPECT_EQ(MessageOf([&] { reader.GetValue("nosuch"); }), "Cannot get registry value nosuch.");
    // The reader was opened with ReadAccess, so setting even an existing value fails.
    EXPECT_EQ(MessageOf([&] { reader.SetNumber("five", 6); }), "Cannot set registry value five.");
}

TEST_F(RegistryStore, KeyFailuresNameTheKey) {
    ZuRegistryKey parent, key;
    EXPECT_EQ(MessageOf([&] { key.Open(ZuRegistryKey::LocalMachine(), "software\\nosuch"); }),
              "Cannot open registry key software\\nosuch.");
    OpenParent(parent);
    key.Create(parent, "Outer");
    ZuRegistryKey inner;
    // The slash is part of one key name and does not separate two levels.
    inner.Create(key, "inner/with slash");
    // "Outer" still has a subkey, and a key with subkeys is not deleted.
    EXPECT_EQ(MessageOf([&] { ZuRegistryKey::Delete(parent, "Outer"); }), "Cannot delete registry key Outer.");
    EXPECT_EQ(MessageOf([&] { ZuRegistryKey::Delete(parent, "missing"); }), "Cannot delete registry key missing.");
    // ".." must become an ordinary key below parent. Taken as a path it would step out of the
    // parent's folder, and the delete that follows would act on the wrong place.
    EXPECT_EQ(MessageOf([&] { inner.Create(parent, ".."); }), "(no error)");
    ZuRegistryKey::Delete(parent, "..");
    // The inner key has to go first, or deleting "outer" would fail as it did above. Both deletes
    // spell the name in another case than the one used to create it.
    ZuRegistryKey::Delete(key, "INNER/WITH SLASH");
    ZuRegistryKey::Delete(parent, "outer");
    // Checks the disk directly, where the folders of keys carry lower-case names.
    EXPECT_FALSE(ZuFileSystem::Exists(ZuString::FromUTF8((root_ + "/software/microsoft/windows/currentversion/uninstall/outer").c_str())));
    // A key opened for reading cannot have subkeys made or removed through it.
    ZuRegistryKey reader;
    reader.Open(ZuRegistryKey::LocalMachine(), ZuString(kZuUninstallKeyPath), ZuRegistryKey::ReadAccess);
    EXPECT_EQ(MessageOf([&] { key.Create(reader, "x"); }), "Cannot create registry key x.");
}

TEST_F(RegistryStore, UninstallEntryIsWrittenOnceAndKeepsOtherValues) {
    ZuXMLItem definition("install");
    definition.SetAttribute("name", "Brisca");
    // The registry key is named after installationname, while name only supplies the DisplayName.
    definition.SetAttribute("installationname", "BriscaSuite");
    ZuUninstallRegistration::Write(definition, "/opt/first/setup.exe");
    {
        ZuRegistryKey parent, entry;
        OpenParent(parent);
        // Creating a key that already exists opens it. The lower-case spelling must reach the
        // entry Write made, or "Extra" would be missing when BriscaSuite is read below.
        entry.Create(parent, "briscasuite");
        entry.SetString("Extra", "kept");
    }
    // Writing again replaces the values from the first path. InstallLocation is the folder part of
    // the given path, space included.
    ZuUninstallRegistration::Write(definition, "/opt/second dir/setup.exe");
    ZuRegistryKey entry;
    entry.Open(ZuRegistryKey::LocalMachine(), Z(kParent + "\\BriscaSuite"), ZuRegistryKey::ReadAccess);
    const char* const expect[][2] = {{"DisplayName", "Brisca"},
                                     {"InstallLocation", "/opt/second dir"},
                                     {"UninstallString", "/opt/second dir/setup.exe"},
                                     {"DisplayIcon", "/opt/second dir/setup.exe"},
                                     {"Publisher", "Quillstone"},
                                     {"NoModify", "1"},
                                     {"NoRepair", "1"},
                                     {"Extra", "kept"}};
    for (const auto& e : expect) EXPECT_EQ(U8(entry.GetValue(e[0])), e[1]) << e[0];
    std::vector<ZuPlatform::RegistryValue> values;
    ASSERT_TRUE(ZuPlatform::RegistryParseValues(ZuInstallerTest::ReadBytes(entry.Folder() + "/values.xml"), values));
    // Eight of the nine values are listed above and Write stores one more. The exact count also
    // shows that the second write replaced values and did not add duplicates.
    EXPECT_EQ(values.size(), 9u);
    ASSERT_EQ(ZuSetupModes().FindInstallation("BRISCASUITE"), ZuString("/opt/second dir"));

    ZuXMLItem state("install");
    state.SetAttribute("name", "Brisca");
    state.SetAttribute("installationname", "BriscaSuite");
    ZuUninstallRegistration::Remove(state);
    EXPECT_EQ(MessageOf([&] { ZuSetupModes().FindInstallation("BriscaSuite"); }),
              "Cannot open registry key BriscaSuite.");
    // Removing an entry that is already gone raises an error and is not passed over in silence.
    EXPECT_EQ(MessageOf([&] { ZuUninstallRegistration::Remove(state); }), "Cannot delete registry key BriscaSuite.");
}

// A user without write rights on the store: writes fail with their messages, reads work.
TEST_F(RegistryStore, ReadOnlyStoreStillAnswersReaders) {
    ZuXMLItem definition("install");
    definition.SetAttribute("name", "Brisca");
    ZuUninstallRegistration::Write(definition, "/opt/Brisca/setup.exe");
    // Permission bits do not stop root, so as root the child changes to an unprivileged user
    // instead. That cannot be undone within a process, which is why the check runs in a child.
    const bool asRoot = ::geteuid() == 0;
    // A failed EXPECT in the child does not reach the parent's test result, so each step returns
    // its own code: 10 for the user change, 11 for reading, 12 for opening with full access and 13
    // for writing.
    std::function<int()> check = [&]() -> int {
        if (asRoot && ::setuid(65534) != 0) return 10;
        if (U8(ZuUninstallRegistration::ReadUninstallString("brisca")) != "/opt/Brisca/setup.exe") return 11;
        if (MessageOf([&] { ZuRegistryKey parent;
                            parent.Open(ZuRegistryKey::LocalMachine(), ZuString(kZuUninstallKeyPath)); }) !=
            "Cannot open registry key software\\microsoft\\windows\\currentversion\\uninstall.")
            return 12;
        if (MessageOf([&] { ZuUninstallRegistration::Write(definition, "/x/setup.exe"); }) !=
            "Cannot open registry key software\\microsoft\\windows\\currentversion\\uninstall.")
            return 13;
        return 0;
    };
    // As an ordinary user the test takes the write bits off the parent and the entry. They are
    // given back after the child has ended, since nothing can be deleted from a folder without
    // write permission.
    if (asRoot) {
        // The store must be reachable by the unprivileged user.
        ::chmod(dir_->Path("").c_str(), 0755);
    } else {
        ::chmod((root_ + "/software/microsoft/windows/currentversion/uninstall").c_str(), 0555);
        ::chmod((root_ + "/software/microsoft/windows/currentversion/uninstall/brisca").c_str(), 0555);
    }
    EXPECT_EQ(InChild(check), 0);
    ::chmod((root_ + "/software/microsoft/windows/currentversion/uninstall").c_str(), 0755);
    ::chmod((root_ + "/software/microsoft/windows/currentversion/uninstall/brisca").c_str(), 0755);
}

TEST_F(RegistryStore, KilledWriterLeavesOldValuesAndConcurrentWritersLoseNothing) {
    ZuRegistryKey parent, key;
    OpenParent(parent);
    key.Create(parent, "Shared");
    key.SetString("old", "value");
    const std::string folder = key.Folder();
    // The file limit kills the writer inside its temporary file.
    EXPECT_EQ(InChild([&] {
                  // A write past 256 bytes raises SIGXFSZ, whose default action ends the process.
                  // The 4096 characters are sure to pass that limit. It is set inside the child,
                  // so the parent can go on writing.
                  struct rlimit limit = {256, 256};
                  ::setrlimit(RLIMIT_FSIZE, &limit);
                  key.SetString("big", ZuString::FromUTF8(std::string(4096, 'x').c_str()));
                  return 0;
              }),
              128 + SIGXFSZ);
    // The old value survives because the values file is replaced only once the new content is
    // complete.
    EXPECT_EQ(U8(key.GetValue("old")), "value");
    EXPECT_EQ(MessageOf([&] { key.GetValue("big"); }), "Cannot get registry value big.");

    // Both children add to the same key, whose values share one file. A write that read the file,
    // added its value and stored it without shutting out the other process would drop values the
    // other had just added.
    constexpr int kEach = 40;
    std::vector<pid_t> children;
    for (int w = 0; w < 2; ++w) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            int code = 0;
            try {
                for (int i = 0; i < kEach; ++i)
                    key.SetNumber(ZuString::FromUTF8(("w" + std::to_string(w) + "_" + std::to_string(i)).c_str()),
                                  static_cast<uint32_t>(i));
            } catch (...) {
                code = 1;
            }
            ::_exit(code);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Status 1 means that SetNumber threw in that child, which would otherwise look like a
        // lost value below.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::vector<ZuPlatform::RegistryValue> values;
    ASSERT_TRUE(ZuPlatform::RegistryParseValues(ZuInstallerTest::ReadBytes(folder + "/values.xml"), values));
    // One value "old" and two times 40 numbers make 81.
    EXPECT_EQ(values.size(), 1u + 2 * kEach);
    EXPECT_EQ(U8(key.GetValue("w1_39")), "39");
}

TEST(RegistryFile, DamagedFilesAreRefused) {
    // A name that holds what looks like another attribute, and control bytes.
    std::vector<ZuPlatform::RegistryValue> values = {{"a&b\"<", ZuPlatform::RegistryString, std::string("x\0", 2)},
                                                      {"n", ZuPlatform::RegistryNumber32, std::string(4, '\1')},
                                                      {std::string("B\x03\0 type=\"x", 10), ZuPlatform::RegistryBinary, ""}};
    // The unchanged text must parse first, so that each refusal below can be put down to the one
    // change made to it.
    const std::string good = ZuPlatform::RegistryFormatValues(values);
    std::vector<ZuPlatform::RegistryValue> back;
    ASSERT_TRUE(ZuPlatform::RegistryParseValues(good, back));
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].name, "a&b\"<");
    EXPECT_EQ(back[0].data, std::string("x\0", 2));
    // This name contains a zero byte, so it is compared with the original string, which knows its
    // own length.
    EXPECT_EQ(back[2].name, values[2].name);
    EXPECT_EQ(back[2].type, ZuPlatform::RegistryBinary);
    // Changes the first match in a fresh copy, so the changes do not add up. The text in from must
    // occur in good, because replace throws when find has found nothing.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    // In turn: a cut-off end, an unknown type, an odd number of hex digits, a digit that is not
    // hex, a repeated name, an unknown entity, a repeated attribute, a missing name and an empty
    // file. "7800" is the letter x and a zero byte. The repeated name is A&B"<, which differs from
    // the first value's a&b"< only in case, so names must be unique whatever their case.
    for (const std::string& bad : {good.substr(0, good.size() - 2), replaced("number32", "number33"),
                                   replaced("data=\"7800\"", "data=\"780\""), replaced("data=\"7800\"", "data=\"78G0\""),
                                   replaced("name=\"n\"", "name=\"A&amp;B&quot;&lt;\""), replaced("&amp;", "&bogus;"),
                                   replaced("name=\"n\"", "name=\"n\" name=\"m\""), replaced("name=\"n\"", "nom=\"n\""),
                                   std::string()})
        EXPECT_FALSE(ZuPlatform::RegistryParseValues(bad, back)) << bad;
}

TEST(PathMacros, ExpandAgainstTheTable) {
    ZuPathMacros macros;
    macros.Create();
    // Stops on a wrong count, because the lines below read positions up to 16.
    ASSERT_EQ(macros.Names().Count(), 17);
    EXPECT_EQ(macros.Names()[5], ZuString("{programfiles}"));
    EXPECT_EQ(macros.Names()[16], ZuString("{.exe}"));
    // Folders that depend on the user or the system are asked from ZuFileSystem, so the expected
    // texts hold on any machine.
    const std::string desktop = U8(ZuFileSystem::GetSystemPath(ZuFileSystem::PathUserDesktop));
    // Add takes the name without braces, while the paths use it with them.
    macros.Add("maindir", "{userdesktop}/x");
    // A later macro inside an earlier one's value expands too.
    macros.Add("late", "{maindir}");
    // Macro names match whatever their case, so {.EXE} gives ".exe" as {.exe} does. An unknown
    // macro stays in the text as it is, and two macros may stand side by side.
    struct Case {
        ZuString path;
        std::string expect;
    } cases[] = {{"{ProgramFiles}/Brisca{.exe}", "/opt/Brisca.exe"},
                 {"{nosuch}/a", "{nosuch}/a"},
                 {"{maindir}/plug", desktop + "/x/plug"},
                 {"{system}{user}", "/usr" + U8(ZuFileSystem::GetSystemPath(ZuFileSystem::PathUser))},
                 {"{data}", U8(ZuFileSystem::GetSystemPath(ZuFileSystem::PathData))},
                 {"{temp}/{.EXE}", U8(ZuFileSystem::GetSystemPath(ZuFileSystem::PathTemp)) + "/.exe"},
                 {"{late}", desktop + "/x"}};
    for (const auto& c : cases) EXPECT_EQ(U8(macros.Expand(c.path)), c.expect) << U8(c.path);
    // A directory naming its own macro never comes to an end.
    macros.Add("loop", "{loop}/again");
    // Each replacement turns {loop} into {loop}/again, which still holds the macro, so the text
    // would grow without end. Expand has to give up with an error.
    EXPECT_EQ(MessageOf([&] { macros.Expand("{loop}"); }), "The replacements do not come to an end.");
    // Creating the table again drops maindir, late and loop, which brings the count back to 17.
    macros.Create(true);
    EXPECT_EQ(macros.Names().Count(), 17);
}

} // namespace
