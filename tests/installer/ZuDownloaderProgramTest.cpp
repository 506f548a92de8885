// The real setup program as a web installer: its payload a downloader definition, the mirror
// a loopback server, the boxes the console's lines (no display).
#include "ZuInstallerTestSupport.h"
#include "ZuTestSupport.h"
#include "ZuUpdateTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace ZuInstallerTest;
using ZuTest::ShellQuote;

TEST(DownloaderProgram, DownloadsResumesAndStartsNoUnsignedSetup) {
    ZuTest::TempDir dir, outputs;
    ZuUpdateTest::FileServer mirror;
    const std::string setup = "#!/bin/sh\necho started > started.txt\n";
    const std::string index = "<index Size=\"" + std::to_string(setup.size()) + "\"><File ID=\"s\" md5=\"" +
                              ZuUpdateTest::Md5Hex(setup) + "\">BriscaSetup.exe<Part md5=\"" +
                              ZuUpdateTest::Md5Hex(setup.substr(0, 10)) + "\">a</Part><Part md5=\"" +
                              ZuUpdateTest::Md5Hex(setup.substr(10)) + "\">b</Part></File></index>";
    mirror.Set("/m/WEB/INDEX.ZIP", ZuUpdateTest::Zlib(index));
    mirror.Set("/m/WEB/s.a.zip", setup.substr(0, 10));
    mirror.Set("/m/WEB/s.b.zip", setup.substr(10));
    const std::string definition = "<downloader ID=\"WEB\"><Mirror>" + mirror.Base() + "/m</Mirror></downloader>";
    std::string program = ReadBytes(ZU_SETUP_PROGRAM) + definition + "ZSFXZSFX";
    for (int i = 0; i < 8; ++i) program.push_back(static_cast<char>(definition.size() >> (8 * i)));
    const std::string path = dir.Path("BriscaWeb.exe");
    WriteBytes(path, program);
    ZuTest::RunCommand("chmod 755 " + ShellQuote(path));
    WriteBytes(outputs.Path("yes"), "y\n");
    const auto run = [&] {
        return ZuTest::RunShell("cd " + ShellQuote(outputs.Path("")) + " && env -u DISPLAY " + ShellQuote(path) + " <" +
                                    ShellQuote(outputs.Path("yes")),
                                outputs);
    };
    ZuTest::ShellResult r = run();
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadBytes(dir.Path("BriscaWeb/BriscaSetup.exe")), setup);
    EXPECT_EQ(r.err, "The software has successfuly been downloaded. Do you want to run the installer now? [y/N]\n"
                     "The downloaded installer failed the signature check. It has not been started.\n");
    EXPECT_EQ(ReadBytes(dir.Path("BriscaWeb/started.txt")), "");
    // Once more: every file is finished, nothing is asked of the mirror but nothing either.
    const size_t asked = mirror.Requests().size();
    r = run();
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(mirror.Requests().size(), asked);
    ZuTest::RunCommand("xmllint --noout -",
                       ZuTest::RunPython("import zlib,sys; sys.stdout.write(zlib.decompress(open('" +
                                         dir.Path("BriscaWeb/downloader.dat") + "','rb').read()).decode())"));
}
