// The setup program's roles, run as subprocesses: the real program where its own work shows
// (digests, the corrupt-installer box, the self copy), the probe with recording roles where a
// role of another part would take over.
#include "ZuInstallerTestSupport.h"

#include "installer/ZuUninstallRegistration.h"
#include "io/xml/ZuXMLItem.h"
#include "ZuTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

using namespace ZuInstallerTest;
using ZuTest::ShellQuote;
using ZuTest::TempDir;

namespace {

const std::string kCorrupt = "The installer is corrupt, please download it again.";
const std::string kQuestion = "We are very sorry, but the installer is corrupt.";

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string UpperMd5Of(const std::string& path) {
    std::string line = ZuTest::RunCommand("md5sum " + ShellQuote(path));
    std::string hex = line.substr(0, 32);
    for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return hex;
}

class SetupProgram : public ::testing::Test {
protected:
    // The programs' registry is a store of the test's own.
    SetupProgram() { ::setenv("ZU_REGISTRY_ROOT", store.Path("registry").c_str(), 1); }
    ~SetupProgram() override { ::unsetenv("ZU_REGISTRY_ROOT"); }

    // Copies program into the folder under name (mode 0755).
    std::string Install(const std::string& program, const std::string& name) {
        const std::string path = dir.Path(name);
        ZuTest::RunCommand("cp " + ShellQuote(program) + " " + ShellQuote(path) + " && chmod 755 " + ShellQuote(path));
        return path;
    }
    // Runs the program from another folder (the program makes its own folder current).
    ZuTest::ShellResult Run(const std::string& path, const std::string& arguments, const std::string& input = "",
                            const std::string& environment = "") {
        WriteBytes(outputs.Path("stdin.txt"), input);
        return ZuTest::RunShell("cd " + ShellQuote(outputs.Path("")) + " && env -u DISPLAY " + environment + " " +
                                    ShellQuote(path) + " " + arguments + " <" + ShellQuote(outputs.Path("stdin.txt")),
                                outputs);
    }
    void SetupData(const std::string& options = "--flags 7") {
        BuildWithTool(sources, options, dir.Path("setup.dat"));
    }

    TempDir store;
    TempDir dir;
    TempDir sources;
    TempDir outputs;
};

} // namespace

TEST_F(SetupProgram, DigestModeWritesTheMd5BesideTheFile) {
    const std::string program = Install(ZU_SETUP_PROGRAM, "setup.exe");
    WriteBytes(outputs.Path("x.bin"), std::string(3000000, 'q') + "tail");
    WriteBytes(outputs.Path("setup.dat"), "default file");
    struct Case {
        std::string arguments, file;
    } cases[] = {{"md5 x.bin", "x.bin"}, {"MD5 x.bin", "x.bin"}, {"md5", "setup.dat"}};
    for (const Case& c : cases) {
        std::remove(outputs.Path(c.file + ".md5").c_str());
        ZuTest::ShellResult r = Run(program, c.arguments);
        EXPECT_EQ(r.code, 0) << c.arguments << r.err;
        const std::string digest = UpperMd5Of(outputs.Path(c.file));
        EXPECT_EQ(ReadBytes(outputs.Path(c.file + ".md5")), digest + "\n") << c.arguments;
        EXPECT_EQ(r.out, "Generate MD5\n" + c.file + "\nProcessing...\nResulting hash: " + digest + "\n");
        struct stat st {};
        ASSERT_EQ(stat(outputs.Path(c.file + ".md5").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0644u); // a digest, not a program
    }
    // A file that cannot be read shows its error and still ends with 0.
    ZuTest::ShellResult r = Run(program, "md5 missing.bin");
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(Has(r.err, "missing.bin")) << r.err;
}

// setup.dat beside the program, checked against setup.dat.md5 when there is one.
TEST_F(SetupProgram, SetupDataIsCheckedAgainstItsDigest) {
    WriteSources(sources);
    const std::string probe = Install(ZU_SETUP_PROBE, "setup.exe");
    SetupData();
    std::string lower = UpperMd5Of(dir.Path("setup.dat"));
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    struct Case {
        const char* what;
        std::string md5; // "-": no digest file
        std::string answer;
        int code;
        bool asked, wizard;
    } cases[] = {
        {"lower-case digest", lower + "\r\n", "", 0, false, true},
        {"no digest file", "-", "", 0, false, true},
        {"wrong digest, No", "0123456789ABCDEF0123456789ABCDEF\n", "n\n", 255, true, false},
        {"wrong digest, end of input", "0123456789ABCDEF0123456789ABCDEF\n", "", 255, true, false},
        {"wrong digest, Yes", "0123456789ABCDEF0123456789ABCDEF\n", "y\n", 0, true, true},
    };
    for (const Case& c : cases) {
        std::remove(dir.Path("setup.dat.md5").c_str());
        if (c.md5 != "-") WriteBytes(dir.Path("setup.dat.md5"), c.md5);
        ZuTest::ShellResult r = Run(probe, "", c.answer);
        EXPECT_EQ(r.code, c.code) << c.what << r.err;
        EXPECT_EQ(Has(r.err, kQuestion), c.asked) << c.what << r.err;
        EXPECT_EQ(Has(r.out, "role wizard name=Probe cwd=" + dir.Path("").substr(0, dir.Path("").size() - 1) +
                                 " source=setup.dat"),
                  c.wizard)
            << c.what << r.out;
    }
}

// Which role the files beside the program and the first argument choose.
TEST_F(SetupProgram, RolesFollowThePayloadTheStateAndTheFirstArgument) {
    WriteSources(sources);
    const std::string probeCopy = outputs.Path("probe-with-payload");
    BuildWithTool(sources, std::string("--flags 7 --program ") + ZU_SETUP_PROBE, probeCopy);
    const std::string withPayload = Install(probeCopy, "setup.exe");
    WriteBytes(dir.Path("setup.state"), "<install/>");
    // A payload wins over setup.state: the wizard runs, not the uninstaller.
    ZuTest::ShellResult r = Run(withPayload, "uninstall");
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(Has(r.out, "role wizard name=Probe")) << r.out << r.err;
    EXPECT_TRUE(Has(r.out, "source=payload")) << r.out;
    EXPECT_FALSE(Has(r.out, "uninstaller"));

    // The real program takes the same road; its wizard is not part of it yet.
    BuildWithTool(sources, std::string("--flags 3 --program ") + ZU_SETUP_PROGRAM, outputs.Path("real-with-payload"));
    r = Run(Install(outputs.Path("real-with-payload"), "setup.exe"), "");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "The setup wizard is not available.\n");

    const std::string probe = Install(ZU_SETUP_PROBE, "setup.exe");
    struct Case {
        std::string arguments, role;
    } cases[] = {{"", "role uninstaller"},          {"uninstall", "role uninstaller"},
                 {"setup", "role uninstaller"},     {"'update please'", "role uninstaller"},
                 {"update", "role updatemanager"},  {"UPDATE extra", "role updatemanager"}};
    for (const Case& c : cases) {
        r = Run(probe, c.arguments);
        EXPECT_EQ(r.code, 0) << c.arguments;
        EXPECT_EQ(r.out.substr(0, c.role.size()), c.role) << c.arguments << r.out << r.err;
    }
}

TEST_F(SetupProgram, NothingBesideTheProgramIsACorruptInstaller) {
    const std::string program = Install(ZU_SETUP_PROGRAM, "setup.exe");
    ZuTest::ShellResult r = Run(program, "");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, kCorrupt + "\n");
    EXPECT_EQ(r.out, "");
}

// Only a payload that is no library goes to the downloader; a failing setup shows its error.
TEST_F(SetupProgram, TheDownloaderGetsOnlyWhatIsNoLibrary) {
    const std::string probe = Install(ZU_SETUP_PROBE, "setup.exe");
    const std::string definition = "<downloader><mirror address=\"http://127.0.0.1/\"/></downloader>";
    WriteBytes(dir.Path("setup.dat"), definition);
    ZuTest::ShellResult r = Run(probe, "");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "role downloader position=0 size=" + std::to_string(definition.size()) + "\n") << r.err;

    // The same definition appended to the program: the payload window, rewound.
    WriteBytes(sources.Path("payload.xml"), definition);
    std::string appended = ReadBytes(ZU_SETUP_PROBE) + definition + "ZSFXZSFX";
    for (int i = 0; i < 8; ++i) appended.push_back(static_cast<char>(definition.size() >> (8 * i)));
    WriteBytes(dir.Path("setup.exe"), appended);
    std::remove(dir.Path("setup.dat").c_str());
    r = Run(probe, "");
    EXPECT_EQ(r.out, "role downloader position=0 size=" + std::to_string(definition.size()) + "\n") << r.err;

    // A library whose index was damaged is no downloader definition either: the installer is
    // corrupt, in the installer's words.
    WriteSources(sources);
    Install(ZU_SETUP_PROBE, "setup.exe");
    SetupData("--flags 0");
    std::string damaged = ReadBytes(dir.Path("setup.dat"));
    const size_t at = damaged.rfind("<");
    ASSERT_NE(at, std::string::npos);
    damaged[at] = 'X';
    WriteBytes(dir.Path("setup.dat"), damaged);
    r = Run(probe, "");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, kCorrupt + "\n");
    EXPECT_EQ(r.out, "");

    // A library whose root has no name: the setup's own error, and no downloader.
    WriteSources(sources, "id=\"x\"");
    Install(ZU_SETUP_PROBE, "setup.exe");
    SetupData();
    r = Run(probe, "");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "Could not find required attribute (name).\n");
    EXPECT_EQ(r.out, "");
}

// After the wizard the update search runs from the installed program's folder when the
// definition offers it and the box stayed checked.
TEST_F(SetupProgram, TheUpdateSearchFollowsTheWizardWhenOffered) {
    const std::string probe = Install(ZU_SETUP_PROBE, "setup.exe");
    const std::string installed = outputs.Path("Product/setup.exe");
    mkdir(outputs.Path("Product").c_str(), 0755);
    struct Case {
        std::string attributes, children;
        bool search;
    } cases[] = {
        {"name=\"Probe\" updateaddress=\"http://127.0.0.1/\"", "", true},
        {"name=\"Probe\" updateaddress=\"http://127.0.0.1/\"", "<executeupdate enabled=\"0\"/>", false},
        {"name=\"Probe\" updateaddress=\"http://127.0.0.1/\"", "<executeupdate enabled=\"2\"/>", true},
        {"name=\"Probe\"", "", false},
    };
    for (const Case& c : cases) {
        WriteSources(sources, c.attributes, c.children);
        SetupData();
        ZuTest::ShellResult r = Run(probe, "", "", "ZU_PROBE_INSTALLED=" + ShellQuote(installed));
        EXPECT_TRUE(Has(r.out, "role wizard")) << r.out << r.err;
        EXPECT_EQ(Has(r.out, "role updatemanager cwd=" + outputs.Path("Product")), c.search) << c.children << r.out;
    }
}

// An update package installs into the registered installation and replaces its setup.exe with
// the program image.
TEST_F(SetupProgram, AnUpdatePackageGoesToTheRegisteredInstallation) {
    WriteSources(sources, "name=\"Probe\"", "<updateinformation name=\"Pack\" installationname=\"Probe Suite\"/>");
    const std::string packaged = outputs.Path("package.exe");
    BuildWithTool(sources, std::string("--flags 7 --program ") + ZU_SETUP_PROBE, packaged);
    const std::string program = Install(packaged, "package.exe");
    mkdir(outputs.Path("Installed").c_str(), 0755);
    WriteBytes(outputs.Path("Installed/setup.exe"), "old uninstaller");

    ZuTest::ShellResult r = Run(program, "");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "lookup Probe Suite\n");
    EXPECT_TRUE(Has(r.err, "No installation has been found on this computer.")) << r.err;

    r = Run(program, "", "", "ZU_PROBE_INSTALLATION=" + ShellQuote(outputs.Path("Installed")));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "lookup Probe Suite\nrole updatepackage name=Pack cwd=" + outputs.Path("Installed") + "\n");
    EXPECT_EQ(ReadBytes(outputs.Path("Installed/setup.exe")), ReadBytes(ZU_SETUP_PROBE));

    // Through the registry's entry, read by a user who may not write the store.
    ZuXMLItem installed("install");
    installed.SetAttribute("name", "Probe");
    installed.SetAttribute("installationname", "Probe Suite");
    ZuUninstallRegistration::Write(installed, ZuString::FromUTF8(outputs.Path("Installed/setup.exe").c_str()));
    std::string asUser;
    if (::geteuid() == 0) {
        for (const TempDir* d : {&store, &dir, &outputs}) ::chmod(d->Path("").c_str(), 0755);
        asUser = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    }
    r = Run(program, "", "", asUser);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "lookup Probe Suite\nrole updatepackage name=Pack cwd=" + outputs.Path("Installed") + "\n");
}

// The self copy: "updatesetup" as the program's name or first argument replaces setup.exe,
// through a file beside it that is renamed over it.
TEST_F(SetupProgram, TheSelfCopyReplacesSetupExeWholeOrNotAtAll) {
    const std::string program = Install(ZU_SETUP_PROGRAM, "updatesetup.exe");
    WriteBytes(dir.Path("setup.state"), "<install/>");
    WriteBytes(dir.Path("setup.exe"), "old setup program");

    ZuTest::ShellResult r = Run(program, "");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadBytes(dir.Path("setup.exe")), ReadBytes(ZU_SETUP_PROGRAM));
    struct stat st {};
    ASSERT_EQ(stat(dir.Path("setup.exe").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);

    // Killed while it writes (the file size limit stops it half way): the old file stays whole.
    WriteBytes(dir.Path("setup.exe"), "old setup program");
    r = Run("sh -c " + ShellQuote("ulimit -f 64; exec " + ShellQuote(program)), "");
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(ReadBytes(dir.Path("setup.exe")), "old setup program");

    // A copy that keeps failing shows the last failure's message once its tries are used up.
    std::remove(dir.Path("setup.exe").c_str());
    mkdir(dir.Path("setup.exe").c_str(), 0755);
    WriteBytes(dir.Path("setup.exe/keep"), "x");
    r = Run(program, "", "", "ZU_SETUP_COPY_ATTEMPTS=3 ZU_SETUP_COPY_WAIT_MS=1");
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(Has(r.err, "setup.exe\" could not be created.")) << r.err;

    // The probe named setup.exe copies itself over itself with the argument.
    std::remove(dir.Path("setup.exe/keep").c_str());
    rmdir(dir.Path("setup.exe").c_str());
    const std::string probe = Install(ZU_SETUP_PROBE, "setup.exe");
    r = Run(probe, "UpdateSetup");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadBytes(dir.Path("setup.exe")), ReadBytes(ZU_SETUP_PROBE));
    // What the killed copy left beside it went with the next copy.
    EXPECT_EQ(ZuTest::RunCommand("ls -a " + ShellQuote(dir.Path("")) + " | grep -c tmp || true"), "0\n");
}

// On the X server the same failure is the toolkit's error box, and nothing goes to standard
// error.
TEST_F(SetupProgram, OnTheXServerTheBoxIsTheToolkits) {
    const std::string program = Install(ZU_SETUP_PROGRAM, "setup.exe");
    ZuTest::ShellResult r = ZuTest::RunShell(std::string(ZU_PYTHON) + " " + ZU_SOURCE_DIR +
                                                 "/tests/installer/setup_box_x11.py " + ShellQuote(program),
                                             outputs);
    if (r.code == 77) GTEST_SKIP() << "Xvfb or xdotool is missing";
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "title: Error\nexit: 0\n");
}
