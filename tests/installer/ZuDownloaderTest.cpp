// The web downloader against loopback mirrors: the part index from the first mirror that
// answers, parts rotated over the mirrors, the resume document, and the start of a setup
// program only when our key signed it.
#include "installer/update/ZuContainedNames.h"
#include "installer/update/ZuDownloader.h"
#include "installer/update/ZuFileTexts.h"
#include "installer/update/ZuSignature.h"

#include "core/ZuException.h"
#include "io/ZuMemoryStream.h"

#include <gtest/gtest.h>

#include "LoopbackServer.h"
#include "ZuInstallerTestSupport.h"
#include "ZuStringTestSupport.h"
#include "ZuUpdateTestSupport.h"

#include <string>
#include <vector>

using ZuInstallerTest::ReadBytes;
using ZuInstallerTest::WriteBytes;
using ZuTest::FromUtf8;
using ZuTest::Utf8;
using ZuUpdateTest::FileServer;
using ZuUpdateTest::Md5Hex;
using ZuUpdateTest::Signer;
using ZuUpdateTest::Zlib;

namespace {

std::string Exists(const std::string& path) { return ZuTest::RunCommand("test -e " + path + " && echo y || echo n"); }

// Records what the user would see; answers questions with `yes`; cancels after `cancelAfter`
// progress steps past the first.
class RecordingView : public ZuDownloaderView {
public:
    void Open(const ZuString& title, const ZuString& text) override {
        log.push_back("open " + Utf8(title) + " | " + Utf8(text));
    }
    void SetStatistics(const ZuString& line) override { statistics.push_back(Utf8(line)); }
    void SetRange(double, double maximum) override { range = maximum; }
    void SetProgress(double value) override {
        progress.push_back(value);
        ++steps;
    }
    void SetCustomStatistics(const ZuString& text) override { custom = Utf8(text); }
    bool IsCancelled() override { return cancelAfter >= 0 && steps > cancelAfter; }
    void Hide() override { log.push_back("hide"); }
    void Close() override { log.push_back("close"); }
    void ShowError(const ZuString& m) override { log.push_back("error " + Utf8(m)); }
    void ShowInformation(const ZuString& m) override { log.push_back("info " + Utf8(m)); }
    bool AskQuestion(const ZuString& m) override {
        log.push_back("ask " + Utf8(m));
        return yes;
    }
    void Start(const ZuString& program) override { log.push_back("start " + Utf8(program)); }

    std::vector<std::string> log, statistics;
    std::vector<double> progress;
    std::string custom;
    double range = -1;
    int steps = 0;
    int cancelAfter = -1;
    bool yes = true;
};

std::string Last(const std::vector<std::string>& log) { return log.empty() ? "" : log.back(); }

bool Logged(const std::vector<std::string>& log, const std::string& line) {
    for (const std::string& l : log)
        if (l == line) return true;
    return false;
}

// One downloadable file: its parts and their digests.
struct RemoteFile {
    std::string name, id;
    std::vector<std::string> parts;
    std::string Whole() const {
        std::string all;
        for (const std::string& p : parts) all += p;
        return all;
    }
};

std::string Bytes(size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 3)) & 0xFF);
    return s;
}

class Downloader : public ::testing::Test {
protected:
    Downloader() {
        program = dir.Path("BriscaWeb.exe");
        folder = dir.Path("BriscaWeb");
        settings.milliseconds = [] { return int64_t(0); };  // the first mirror of two is chosen
        settings.publicKey = FromUtf8(signer.PublicKey().c_str());
        files = {{"BriscaSetup.exe", "setup", {Bytes(1000, 1), Bytes(1000, 2), Bytes(1000, 3), Bytes(500, 4)}},
                 {"data/presets.bin", "presets", {Bytes(700, 5), Bytes(300, 6)}}};
    }

    std::string Definition(const std::vector<std::string>& mirrors) const {
        std::string xml = "<?xml version=\"1.0\"?><downloader ID=\"DL\">";
        for (const std::string& m : mirrors) xml += "<Mirror>" + m + "</Mirror>";
        return xml + "</downloader>";
    }

    std::string Index(const std::string& extraFileText = "") const {
        size_t total = 0;
        for (const RemoteFile& f : files) total += f.Whole().size();
        std::string xml = "<?xml version=\"1.0\"?><index Size=\"" + std::to_string(total) + "\"><Directory>data</Directory>";
        for (const RemoteFile& f : files) {
            xml += "<File ID=\"" + f.id + "\" md5=\"" + Md5Hex(f.Whole()) + "\">" + f.name;
            for (size_t i = 0; i < f.parts.size(); ++i)
                xml += "<Part md5=\"" + Md5Hex(f.parts[i]) + "\">p" + std::to_string(i + 1) + "</Part>";
            xml += "</File>";
        }
        return xml + extraFileText + "</index>";
    }

    // A mirror below path serving the parts of every file.
    void Serve(FileServer& server, const std::string& path) {
        for (const RemoteFile& f : files)
            for (size_t i = 0; i < f.parts.size(); ++i)
                server.Set(PartPath(path, f, i), f.parts[i]);
    }
    static std::string PartPath(const std::string& path, const RemoteFile& f, size_t i) {
        return path + "/DL/" + f.id + ".p" + std::to_string(i + 1) + ".zip";
    }

    void Run(const std::string& definition) {
        ZuMemoryStream payload;
        payload.Write(definition.data(), static_cast<int32_t>(definition.size()));
        payload.Seek(0, ZuStream::FromStart);
        ZuRunDownloader(payload, FromUtf8(program.c_str()), view, settings);
    }

    std::string Resume() const { return ZuTest::RunPython("import zlib,sys; sys.stdout.write(zlib.decompress(open(sys.argv[1] if len(sys.argv)>1 else '" + folder + "/downloader.dat','rb').read()).decode())"); }

    ZuTest::TempDir dir;
    Signer signer;
    std::string program, folder;
    ZuDownloaderSettings settings;
    std::vector<RemoteFile> files;
    RecordingView view;
};

} // namespace

TEST(FileTexts, SizesSwitchUnitAtTenOfTheNext) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0 B"},          {-5, "-5 B"},         {10239, "10239 B"},           {10240, "10 kB"},
        {1048576, "1024 kB"}, {10485759, "10239 kB"}, {10485760, "10 MB"},        {10737418239LL, "10239 MB"},
        {10737418240LL, "10 GB"}, {int64_t(1) << 50, "1048576 GB"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8(ZuFileSizeText(c.first)), c.second) << c.first;
    ZuDateTime t;
    t.date = ZuDate{2012, 3, 5};
    t.hour = 9, t.minute = 5, t.second = 7;
    EXPECT_EQ(Utf8(ZuFileTimeText(t)), "5.3.2012 9:05:07");
}

TEST(ContainedNames, RelativeNamesOnly) {
    const std::pair<const char*, bool> cases[] = {
        {"a.txt", true},  {"sub/b/c.bin", true}, {"..a/b..", true}, {"a\\b", true},   {"../x", false},
        {"/x", false},    {"\\x", false},        {"C:x", false},    {"a/../b", false}, {"a\\..\\b", false},
        {"a/..", false},  {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ZuContainedNames::IsContained(c.first), c.second) << c.first;
}

TEST(Signature, OnlyOurKeyOverTheseBytesAndThisCommentIsTrusted) {
    ZuTest::TempDir dir;
    Signer ours, theirs;
    const std::string file = dir.Path("BriscaSetup.exe");
    WriteBytes(file, Bytes(5000, 9));
    const ZuString key = FromUtf8(ours.PublicKey().c_str()), path = FromUtf8(file.c_str());
    ours.Sign(file);
    EXPECT_TRUE(ZuSignature::VerifyFile(path, key));
    const std::string good = ReadBytes(file + ".minisig");
    // The key file's whole text is a key too.
    EXPECT_TRUE(ZuSignature::VerifyFile(path, FromUtf8(("untrusted comment: k\n" + ours.PublicKey() + "\n").c_str())));
    ours.Sign(file, false);
    EXPECT_TRUE(ZuSignature::VerifyFile(path, key)) << "legacy, not prehashed";

    struct Case {
        const char* what;
        std::string signature, key;
        bool flipFileByte;
    };
    std::string otherComment = good;
    otherComment.insert(otherComment.find("\ntrusted comment: ") + 18, "x");
    theirs.Sign(file);
    const std::string theirSignature = ReadBytes(file + ".minisig");
    const Case cases[] = {
        {"another signer", theirSignature, ours.PublicKey(), false},
        {"another key", good, theirs.PublicKey(), false},
        {"no key", good, "", false},
        {"a changed byte", good, ours.PublicKey(), true},
        {"a changed trusted comment", otherComment, ours.PublicKey(), false},
        {"a cut signature", good.substr(0, good.size() / 2), ours.PublicKey(), false},
        {"no signature", "", ours.PublicKey(), false},
    };
    for (const Case& c : cases) {
        WriteBytes(file, Bytes(5000, 9));
        if (c.flipFileByte) {
            std::string bytes = ReadBytes(file);
            bytes[1234] ^= 1;
            WriteBytes(file, bytes);
        }
        if (c.signature.empty()) std::remove((file + ".minisig").c_str());
        else WriteBytes(file + ".minisig", c.signature);
        EXPECT_FALSE(ZuSignature::VerifyFile(path, FromUtf8(c.key.c_str()))) << c.what;
    }
}

TEST_F(Downloader, FromTheFirstMirrorThatAnswersToAStartedSignedSetup) {
    FileServer first, second;
    second.Set("/m2/DL/INDEX.ZIP", Zlib(Index()));
    Serve(first, "/m1");
    Serve(second, "/m2");
    const uint16_t down = ZuNetTest::UnusedPort();
    // The setup program's signature is one of the downloaded files.
    WriteBytes(dir.Path("s.exe"), files[0].Whole());
    signer.Sign(dir.Path("s.exe"));
    files.push_back({"BriscaSetup.exe.minisig", "sig", {ReadBytes(dir.Path("s.exe.minisig"))}});
    second.Set("/m2/DL/INDEX.ZIP", Zlib(Index()));
    Serve(first, "/m1");
    Serve(second, "/m2");
    // The index mirrors: one down, one without the file, the one that has it.
    Run(Definition({"http://127.0.0.1:" + std::to_string(down) + "/m0", first.Base() + "/m1/", second.Base() + "/m2"}));

    EXPECT_EQ(first.Count("/m1/DL/INDEX.ZIP"), 1);
    EXPECT_EQ(second.Count("/m2/DL/INDEX.ZIP"), 1);
    for (const RemoteFile& f : files) EXPECT_EQ(ReadBytes(folder + "/" + f.name), f.Whole()) << f.name;
    EXPECT_TRUE(Logged(view.log, "ask The software has successfuly been downloaded. Do you want to run the installer now?"));
    EXPECT_TRUE(Logged(view.log, "start " + folder + "/BriscaSetup.exe"));
    EXPECT_EQ(view.log.front(), "open DL downloader | Connecting the download server...");
    EXPECT_EQ(view.range, 4500 + (files[2].Whole().size()));
    EXPECT_EQ(view.progress.back(), view.range);
    // The resume document: zlib, valid XML, every file finished.
    const std::string resume = Resume();
    ZuTest::RunCommand("xmllint --noout -", resume);
    EXPECT_NE(resume.find("Downloaded=\"" + std::to_string(static_cast<int64_t>(view.range)) + "\""), std::string::npos);
    EXPECT_NE(resume.find("Finished=\"1\""), std::string::npos);
    // Seven parts and a speed line after every four of them.
    EXPECT_NE(view.custom.find("Total size: " + std::to_string(static_cast<int64_t>(view.range)) + " B"), std::string::npos);
}

TEST_F(Downloader, ACorruptPartComesFromTheNextMirrorAndOneMirrorGivesUpAfterItsAttempts) {
    {
        FileServer a, b;
        a.Set("/a/DL/INDEX.ZIP", Index());
        Serve(a, "/a");
        Serve(b, "/b");
        a.Set(PartPath("/a", files[0], 1), "broken");
        Run(Definition({a.Base() + "/a", b.Base() + "/b"}));
        EXPECT_EQ(a.Count(PartPath("/a", files[0], 1)), 1);
        EXPECT_EQ(b.Count(PartPath("/b", files[0], 1)), 1);
        // The rotation stays on the mirror that answered.
        EXPECT_EQ(b.Count(PartPath("/b", files[0], 2)), 1);
        EXPECT_EQ(a.Count(PartPath("/a", files[0], 2)), 0);
        EXPECT_EQ(ReadBytes(folder + "/BriscaSetup.exe"), files[0].Whole());
    }
    ZuTest::RunCommand("rm -rf " + folder);
    view = RecordingView();
    FileServer only;
    only.Set("/o/DL/INDEX.ZIP", Zlib(Index()));
    Serve(only, "/o");
    only.Set(PartPath("/o", files[0], 2), "broken");
    Run(Definition({only.Base() + "/o"}));
    EXPECT_EQ(only.Count(PartPath("/o", files[0], 2)), 10);
    EXPECT_EQ(view.log[view.log.size() - 2], "error No mirrors are available. Please check your internet connection.");
    EXPECT_EQ(Last(view.log), "close");
    const std::string resume = Resume();
    EXPECT_NE(resume.find("NextPartIndex=\"2\""), std::string::npos) << resume;
    EXPECT_NE(resume.find("NextPartSize=\"2000\""), std::string::npos);
    EXPECT_NE(resume.find("DownloadedTotal=\"2000\""), std::string::npos);
}

TEST_F(Downloader, AResumeAsksForNoSavedPartAndCutsWhatFollowedTheSave) {
    FileServer mirror;
    Serve(mirror, "/m");
    mirror.Set("/m/DL/INDEX.ZIP", Index());
    // Cancelled after the third part of the first file: the resume point is saved.
    view.cancelAfter = 3;
    Run(Definition({mirror.Base() + "/m"}));
    EXPECT_EQ(view.log.back(), "close");
    EXPECT_FALSE(Logged(view.log, "hide"));
    std::string resume = Resume();
    EXPECT_NE(resume.find("NextPartIndex=\"3\""), std::string::npos) << resume;
    EXPECT_NE(resume.find("NextPartSize=\"3000\""), std::string::npos);
    // Bytes written after the save (a download killed mid-part) go first.
    WriteBytes(folder + "/BriscaSetup.exe", ReadBytes(folder + "/BriscaSetup.exe") + "half a part");
    const size_t before = mirror.Requests().size();
    view = RecordingView();
    Run(Definition({mirror.Base() + "/m"}));
    const std::vector<std::string> all = mirror.Requests();
    const std::vector<std::string> later(all.begin() + static_cast<long>(before), all.end());
    EXPECT_EQ(later.front(), PartPath("/m", files[0], 3));
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(std::count(later.begin(), later.end(), PartPath("/m", files[0], i)), 0);
    EXPECT_EQ(std::count(later.begin(), later.end(), std::string("/m/DL/INDEX.ZIP")), 0);
    EXPECT_EQ(ReadBytes(folder + "/BriscaSetup.exe"), files[0].Whole());
    EXPECT_EQ(view.progress.front(), 3000);
    // No signature was downloaded: the setup is not started.
    EXPECT_TRUE(Logged(view.log, "error The downloaded installer failed the signature check. It has not been started."));
    EXPECT_FALSE(Logged(view.log, "start " + folder + "/BriscaSetup.exe"));
}

TEST_F(Downloader, NamesOutsideTheFolderAndBrokenResumeDocumentsAreNotUsed) {
    FileServer evil, good;
    evil.Set("/e/DL/INDEX.ZIP", Index("<File ID=\"x\" md5=\"0\">../escaped.exe<Part md5=\"0\">p1</Part></File>"));
    good.Set("/g/DL/INDEX.ZIP", Index());
    Serve(good, "/g");
    Serve(evil, "/e");
    settings.milliseconds = [] { return int64_t(1); };  // the second mirror first: (2745024 >> 16) % 2 = 1
    Run(Definition({evil.Base() + "/e", good.Base() + "/g"}));
    EXPECT_EQ(good.Count("/g/DL/INDEX.ZIP"), 1);
    EXPECT_EQ(Exists(dir.Path("escaped.exe")), "n\n");
    EXPECT_EQ(ReadBytes(folder + "/data/presets.bin"), files[1].Whole());
    // A resume document that does not read, or names a way out, is deleted and fetched again.
    for (const std::string& broken : {std::string("not a document"),
                                      Zlib("<index><Directory>/tmp/x</Directory></index>")}) {
        WriteBytes(folder + "/downloader.dat", broken);
        const int asked = good.Count("/g/DL/INDEX.ZIP");
        view = RecordingView();
        Run(Definition({good.Base() + "/g"}));
        EXPECT_EQ(good.Count("/g/DL/INDEX.ZIP"), asked + 1);
        EXPECT_NE(Resume().find("Finished=\"1\""), std::string::npos);
    }
    // Finished files still there are not fetched again; a finished file that went is.
    const int fetched = good.Count(PartPath("/g", files[1], 0));
    std::remove((folder + "/data/presets.bin").c_str());
    view = RecordingView();
    Run(Definition({good.Base() + "/g"}));
    EXPECT_EQ(good.Count(PartPath("/g", files[1], 0)), fetched + 1);
    EXPECT_EQ(good.Count(PartPath("/g", files[0], 0)), fetched);
    EXPECT_EQ(ReadBytes(folder + "/data/presets.bin"), files[1].Whole());
}

TEST_F(Downloader, AWholeFileThatKeepsFailingItsDigestEndsWithTheStateSaved) {
    FileServer mirror;
    Serve(mirror, "/m");
    // Parts that pass their own digests, a whole that does not.
    std::string index = Index();
    index.replace(index.find(Md5Hex(files[1].Whole())), 32, std::string(32, '0'));
    mirror.Set("/m/DL/INDEX.ZIP", index);
    settings.fileAttempts = 3;
    Run(Definition({mirror.Base() + "/m"}));
    EXPECT_EQ(mirror.Count(PartPath("/m", files[1], 1)), 3);
    EXPECT_EQ(std::count(view.statistics.begin(), view.statistics.end(), std::string("Download failed, retrying...")), 2);
    EXPECT_EQ(view.log[view.log.size() - 2], "error No mirrors are available. Please check your internet connection.");
    const std::string resume = Resume();
    EXPECT_NE(resume.find("Downloaded=\"3500\""), std::string::npos) << resume;
    EXPECT_NE(resume.find("NextPartIndex=\"0\""), std::string::npos);
}

TEST_F(Downloader, WithoutASetupProgramOnlyTheNoticeAndWithoutMirrorsAnError) {
    files = {{"readme.txt", "r", {"just text"}}};
    FileServer mirror;
    Serve(mirror, "/m");
    mirror.Set("/m/DL/INDEX.ZIP", Index());
    Run(Definition({mirror.Base() + "/m"}));
    EXPECT_EQ(view.log[view.log.size() - 2], "info The software has successfuly been downloaded.");
    view = RecordingView();
    Run(Definition({}));
    EXPECT_EQ(view.log.front(), "error No mirrors are available. Please check your internet connection.");
    view = RecordingView();
    Run(Definition({"http://127.0.0.1:" + std::to_string(ZuNetTest::UnusedPort()) + "/x"}));
    ZuTest::RunCommand("rm -f " + folder + "/downloader.dat");
    view = RecordingView();
    Run(Definition({"https://127.0.0.1:" + std::to_string(mirror.Port()) + "/m"}));
    EXPECT_EQ(view.log[view.log.size() - 2],
              "error Could not connect to any download server. Please check your internet connection.");
    EXPECT_EQ(mirror.Count("/m/DL/INDEX.ZIP"), 1) << "an https mirror is never asked in clear";
}

TEST_F(Downloader, ALinkPlantedAtADownloadNameIsReplacedNotWrittenThrough) {
    FileServer mirror;
    Serve(mirror, "/m");
    mirror.Set("/m/DL/INDEX.ZIP", Index());
    const std::string outside = dir.Path("outside.txt");
    WriteBytes(outside, "not yours");
    ASSERT_EQ(ZuTest::RunCommand("mkdir -p " + folder + "/data && ln -s " + outside + " " + folder +
                                 "/BriscaSetup.exe && ln -s " + outside + " " + folder + "/data/presets.bin && echo ok"),
              "ok\n");
    // A resume that claims the link's bytes as saved parts keeps none of them.
    WriteBytes(folder + "/downloader.dat",
               Zlib(Index().replace(Index().find("<File ID=\"setup\""), 16, "<File ID=\"setup\" NextPartIndex=\"0\" NextPartSize=\"4\"")));
    Run(Definition({mirror.Base() + "/m"}));
    EXPECT_EQ(ReadBytes(outside), "not yours");
    for (const RemoteFile& f : files) {
        EXPECT_EQ(ReadBytes(folder + "/" + f.name), f.Whole()) << f.name;
        EXPECT_EQ(ZuTest::RunCommand("test -L " + folder + "/" + f.name + " && echo link || echo file"), "file\n") << f.name;
    }
    // No temporary is left beside the downloads.
    EXPECT_EQ(ZuTest::RunCommand("ls -A " + folder), "BriscaSetup.exe\ndata\ndownloader.dat\n");
}
