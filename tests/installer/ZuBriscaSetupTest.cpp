// BriscaSetup as a user runs it: the wizard on an X server of its own, Next pressed through it,
// into a temporary home; then the installed files are the build's, Ardour's scanners find
// the three plug-ins in both formats, the store holds the uninstall entry and the desktop
// entries pass desktop-file-validate; the installed setup program then removes them again.

#include "ZuInstallerTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <sstream>
#include <string>

namespace {

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::string Q(const std::string& s) { return "'" + s + "'"; }

// Runs BriscaSetup's wizard on an X server of its own until the state file is written.
void InstallThroughTheWizard(const std::string& state) {
    ZuTest::TempDir outputs;
    ZuTest::ShellResult r =
        ZuTest::RunShell(std::string(ZU_PYTHON) + " " + ZU_SOURCE_DIR + "/tests/installer/setup_wizard_x11.py " +
                             Q(state) + " " + Q(ZU_BRISCA_SETUP),
                         outputs);
    if (r.code == 77) GTEST_SKIP() << "Xvfb or xdotool is missing";
    ASSERT_EQ(r.out.substr(0, 10), "installed\n") << r.out << r.err;
}

TEST(BriscaSetup, InstallsForTheUserThroughTheWizard) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Ardour's scanners cannot load sanitized plug-ins, and the sanitized payload takes minutes.
    GTEST_SKIP() << "runs in the default build only";
#endif
    ZuInstallerTest::ScopedHome home;
    const std::string main = home.Home() + "/.config/Quillstone/Brisca";
    const std::string state = main + "/setup.state";
    InstallThroughTheWizard(state);
    if (IsSkipped() || HasFatalFailure()) return;

    const std::string build = ZU_BUILD_DIR;
    struct Product {
        const char* name;
        const char* folder;
    } products[] = {{"Brisca", "dynamics"}, {"BriscaLimiter", "editions/limiter"}, {"BriscaMini", "editions/mini"}};
    for (const auto& p : products) {
        SCOPED_TRACE(p.name);
        const std::string so = std::string(p.name) + ".so";
        const std::string vst = home.Home() + "/.vst/" + so;
        const std::string bundle = home.Home() + "/.vst3/" + p.name + ".vst3";
        EXPECT_EQ(ZuInstallerTest::ReadBytes(vst), ZuInstallerTest::ReadBytes(build + "/" + p.folder + "/" + so));
        EXPECT_EQ(ZuInstallerTest::ReadBytes(bundle + "/Contents/x86_64-linux/" + so),
                  ZuInstallerTest::ReadBytes(build + "/" + p.folder + "/" + p.name + ".vst3/Contents/x86_64-linux/" + so));
        const std::string env = "HOME=" + Q(home.Home()) + " LD_LIBRARY_PATH=/usr/lib/ardour7 ";
        if (Exists("/usr/lib/ardour7/ardour-vst-scanner")) {
            const std::string out = ZuTest::RunCommand(env + "/usr/lib/ardour7/ardour-vst-scanner -f " + Q(vst) + " 2>&1");
            EXPECT_NE(out.find("Found Plugin"), std::string::npos) << out;
            const std::string out3 =
                ZuTest::RunCommand(env + "/usr/lib/ardour7/ardour-vst3-scanner -f -v " + Q(bundle) + " 2>&1; echo status=$?");
            EXPECT_NE(out3.find("status=0"), std::string::npos) << out3;
        }
    }
    // The state, the entry in the store, the setup program and the shortcuts.
    EXPECT_TRUE(Exists(main + "/setup.exe"));
    EXPECT_EQ(access((main + "/setup.exe").c_str(), X_OK), 0);
    EXPECT_EQ(ZuTest::RunCommand("xmllint --xpath 'string(/install/@adminrights)' " + Q(state)), "0\n");
    EXPECT_EQ(ZuTest::RunCommand("xmllint --xpath 'string(/install/@mainpath)' " + Q(state)), main + "\n");
    EXPECT_EQ(ZuTest::RunCommand("xmllint --xpath 'string(/install/files[1]/@currentpath)' " + Q(state)),
              home.Home() + "/.vst\n");
    const std::string values = ZuInstallerTest::ReadBytes(
        home.Path("store") + "/software/microsoft/windows/currentversion/uninstall/brisca/values.xml");
    EXPECT_NE(values.find("UninstallString"), std::string::npos) << values;
    for (const char* name : {"Uninstall Brisca", "Update Brisca"}) {
        const std::string entry = home.Home() + "/.local/share/applications/Brisca/" + name + ".desktop";
        EXPECT_EQ(ZuTest::RunCommand("desktop-file-validate " + Q(entry) + " 2>&1; echo status=$?"), "status=0\n") << name;
    }
    // Nothing went to the machine's folders.
    EXPECT_FALSE(Exists(home.System() + "/usr/lib/vst"));
}

// The installed setup program, run without an argument beside setup.state, is the uninstaller:
// Uninstall pressed with no reason and no comment (no note goes out), the closing box answered.
TEST(BriscaSetup, TheInstalledSetupProgramRemovesTheProducts) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "runs in the default build only";
#endif
    ZuInstallerTest::ScopedHome home;
    const std::string main = home.Home() + "/.config/Quillstone/Brisca";
    const std::string state = main + "/setup.state";
    InstallThroughTheWizard(state);
    if (IsSkipped() || HasFatalFailure()) return;
    const std::string entry = home.Path("store") + "/software/microsoft/windows/currentversion/uninstall/brisca";
    const std::string shortcuts = home.Home() + "/.local/share/applications/Brisca";
    ASSERT_TRUE(Exists(entry + "/values.xml"));
    ASSERT_TRUE(Exists(shortcuts + "/Uninstall Brisca.desktop"));

    ZuTest::TempDir outputs;
    ZuTest::ShellResult r = ZuTest::RunShell(
        std::string(ZU_PYTHON) + " " + ZU_SOURCE_DIR + "/tests/installer/uninstall_x11.py " + Q(main + "/setup.exe"),
        outputs);
    if (r.code == 77) GTEST_SKIP() << "Xvfb or xdotool is missing";
    EXPECT_NE(r.out.find("closing: "), std::string::npos) << r.out << r.err;
    EXPECT_NE(r.out.find("exit: 0"), std::string::npos) << r.out << r.err;

    for (const char* name : {"Brisca", "BriscaLimiter", "BriscaMini"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Exists(home.Home() + "/.vst/" + name + ".so"));
        EXPECT_FALSE(Exists(home.Home() + "/.vst3/" + name + ".vst3"));
    }
    for (const char* name : {"Uninstall Brisca", "Update Brisca"})
        EXPECT_FALSE(Exists(shortcuts + "/" + name + ".desktop")) << name;
    EXPECT_FALSE(Exists(entry + "/values.xml"));
    EXPECT_FALSE(Exists(state));
    EXPECT_TRUE(Exists(main + "/setup.exe"));
}

// On a 1024 x 768 screen, Return alone walks the wizard to its end: the wizard stays on the
// screen with its buttons, and no box comes up, though Return is pressed on the installing
// page too, where Exit is hidden.
TEST(BriscaSetup, ReturnAloneWalksItOnASmallScreen) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "runs in the default build only";
#endif
    ZuInstallerTest::ScopedHome home;
    ZuTest::TempDir outputs;
    const ZuTest::ShellResult r = ZuTest::RunShell(
        std::string(ZU_PYTHON) + " " + ZU_SOURCE_DIR + "/tests/installer/setup_small_screen_x11.py " +
            Q(home.Home() + "/.config/Quillstone/Brisca/setup.state") + " " + Q(ZU_BRISCA_SETUP),
        outputs);
    if (r.code == 77) GTEST_SKIP() << "Xvfb or xdotool is missing";
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    int windows = 0;
    bool installed = false, ended = false;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "window") {
            int x = -1, y = -1, w = 0, h = 0;
            words >> x >> y >> w >> h;
            ++windows;
            EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= 1024 && y + h <= 768) << line;
        }
        EXPECT_NE(word, "box") << line;
        installed = installed || word == "installed";
        ended = ended || word == "ended";
    }
    EXPECT_GT(windows, 0) << r.out;
    EXPECT_TRUE(installed) << r.out;
    // Return on the success page is its Exit.
    EXPECT_TRUE(ended) << r.out;
}

} // namespace
