// The update manager's requests and package installation against a loopback update server:
// the request paths, what the index offers, signed packages only, names kept below their
// folders, the state recorded after each entry.
#include "installer/update/ZuUpdateSession.h"

#include "core/ZuException.h"
#include "core/system/ZuPath.h"
#include "installer/ZuLargeResourceLibrary.h"
#include "io/ZuMemoryStream.h"
#include "io/ZuStdFileStream.h"

#include <gtest/gtest.h>

#include "LoopbackServer.h"
#include "ZuInstallerTestSupport.h"
#include "ZuStringTestSupport.h"
#include "ZuUpdateTestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using ZuInstallerTest::ReadBytes;
using ZuInstallerTest::WriteBytes;
using ZuTest::FromUtf8;
using ZuTest::Utf8;
using ZuUpdateTest::FileServer;
using ZuUpdateTest::Signer;

namespace {

// Writes every "file" of the enabled groups below their "currentpath".
class CopyEngine : public ZuPackageEngine {
public:
    // Walks only the direct children of the state, as the groups sit right below the root. It
    // notes every group it meets, switched off or not, and copies files only for the enabled ones.
    void Install(ZuXMLItem& state, ZuLargeResourceLibrary& library, ZuUpdateView&) override {
        ++runs;
        // Called before the first file is written, so a stop asked here falls in the middle of an
        // entry.
        if (during) during();
        for (int32_t i = 0; i < state.GetChildCount(); ++i) {
            ZuXMLItem& group = *state.GetChild(i);
            if (!group.Name().EqualsNoCase("files")) continue;
            // Noted before the check for enabled, so that tests can see which groups were switched
            // off for the run, as in "Extra=0". A missing attribute reads as "0".
            seen.push_back(Utf8(group.GetAttributeOrEmpty("name")) + "=" + Utf8(group.GetAttribute("enabled", "0")));
            if (group.GetAttribute("enabled", "0") == ZuString("0")) continue;
            for (int32_t k = 0; k < group.GetChildCount(); ++k) {
                ZuXMLItem* file = group.GetChild(k);
                if (!file->Name().EqualsNoCase("file")) continue;
                // The opened entry belongs to the caller; the smart pointer frees it even when
                // opening the output raises.
                std::unique_ptr<ZuStream> in(library.OpenEntry(file));
                ZuStdFileStream out(ZuPath::Join(group.GetAttributeOrEmpty("currentpath"), file->GetAttributeOrEmpty("name")),
                                    ZuStdFileStream::ModeWrite | ZuStdFileStream::ModeCreate);
                in->CopyToStream(out);
            }
        }
    }
    // Still zero after a refusal, which proves that the package was turned down before the engine
    // was called.
    int runs = 0;
    std::vector<std::string> seen;
    // Called inside each installation (a stop asked while an entry installs).
    std::function<void()> during;
};

// Keeps whatever the session shows or starts as lines of text, and starts no program. The first
// word tells the kind of call.
class RecordingView : public ZuUpdateView {
public:
    void SetProcessingText(const ZuString& t) override { log.push_back("processing " + Utf8(t)); }
    void ShowInformation(const ZuString& t, bool) override { log.push_back("info " + Utf8(t)); }
    // A waiting start gets a different line, so a test that looks for the line without " waiting"
    // also checks that the session did not wait.
    void Start(const ZuString& program, const ZuString& folder, bool wait) override {
        log.push_back("start " + Utf8(program) + " in " + Utf8(folder) + (wait ? " waiting" : ""));
    }
    // Compares whole lines, not parts of them.
    bool Has(const std::string& line) const {
        for (const std::string& l : log)
            if (l == line) return true;
        return false;
    }
    std::vector<std::string> log;
};

// Sets up one installation with its folders, a signing key and a loopback server. Sessions get
// settings and engine by the constructor and are made anew for each step, so anything that carries
// over from one to the next must have gone through setup.state.
class UpdateSession : public ::testing::Test {
protected:
    UpdateSession() {
        char here[4096];
        // If the current folder cannot be read, the root is used for going back.
        previous = getcwd(here, sizeof here) ? here : "/";
        main = dir.Path("main");
        mkdir(main.c_str(), 0755);
        mkdir((main + "/plugins").c_str(), 0755);
        mkdir((main + "/presets").c_str(), 0755);
        // LoadState takes no path, so making this folder current is what leads a session to the
        // setup.state in it. EXPECT is used because ASSERT cannot stand in a constructor.
        EXPECT_EQ(chdir(main.c_str()), 0);
        // Sessions check signatures against this key, so only what the fixture's signer has signed
        // is accepted.
        settings.publicKey = FromUtf8(signer.PublicKey().c_str());
        settings.defaultHost = "127.0.0.1";
    }
    // Leaves the temporary folder before the members are destroyed, so it is no longer the current
    // folder when dir goes away.
    ~UpdateSession() override { EXPECT_EQ(chdir(previous.c_str()), 0); }

    // Writes a state with the groups "Plugins" and "Presets" in this order. The order matters,
    // because a package's groups are matched to them by position: the first goes to plugins, the
    // second to presets. The children given follow after these two.
    void WriteState(const std::string& rootAttributes, const std::string& children = "") {
        WriteBytes(main + "/setup.state",
                   "<?xml version=\"1.0\"?><install name=\"Brisca\" id=\"BRISCA\" mainpath=\"" + main + "\" " +
                       rootAttributes + "><files name=\"Plugins\" enabled=\"1\" currentpath=\"" + main +
                       "/plugins\"/><files name=\"Presets\" enabled=\"1\" currentpath=\"" + main + "/presets\"/>" +
                       children + "</install>");
    }
    // Has no scheme, and its path "/upd" turns into requests that begin with "/upd/?", the form
    // Serve and ServeIndex register.
    std::string Address() const { return "127.0.0.1:" + std::to_string(server.Port()) + "/upd"; }

    // A package library of the groups (each a list of name, content); signed unless told.
    std::string Package(const std::string& name, const std::vector<std::vector<std::pair<std::string, std::string>>>& groups,
                        bool sign = true, const std::string& groupAttributes = "") {
        // Each package has a folder named after it, so names must differ within a test or the
        // later one would write over the earlier one's sources.
        const std::string folder = dir.Path("pkg-" + name);
        mkdir(folder.c_str(), 0755);
        std::string def = "<?xml version=\"1.0\"?><package>";
        // Runs on across the groups, so the source files are s0, s1, s2 and so on, and files with
        // the same name in two groups do not collide.
        int n = 0;
        for (const auto& group : groups) {
            // An empty group still yields a "files" element. It keeps its place in the order
            // without bringing any file.
            def += "<files " + groupAttributes + ">";
            for (const auto& file : group) {
                const std::string source = "s" + std::to_string(n++);
                WriteBytes(folder + "/" + source, file.second);
                def += "<file name=\"" + file.first + "\" op=\"create\" source=\"" + source + "\"/>";
            }
            def += "</files>";
        }
        WriteBytes(folder + "/def.xml", def + "</package>");
        const std::string out = folder + "/" + name + ".lrl";
        ZuTest::RunCommand(std::string(ZU_PYTHON) + " " + ZU_MAKE_LRL + " build --flags 3 " + folder + "/def.xml " + out);
        // Signs with the signer's default comment, which is enough for InstallPackage called
        // directly. For a download the comment must name the entry, which is why Serve signs
        // again.
        if (sign) signer.Sign(out);
        return out;
    }
    // The package on the server under the file title of its entry, signed for the entry's time
    // and file name (the title with ".lrl" unless told).
    void Serve(const std::string& title, const std::string& library, const std::string& time, std::string file = "") {
        // The name has to equal the file name in the index entry, as it becomes part of the signed
        // comment.
        if (file.empty()) file = title + ".lrl";
        // Must come before the signature is read below, since it replaces the one made by Package.
        signer.Sign(library, Signer::EntryComment(time, file));
        server.Set("/upd/?op=getupdate&updatename=" + title, ReadBytes(library));
        server.Set("/upd/?op=getupdate&updatename=" + title + ".minisig", ReadBytes(library + ".minisig"));
    }
    // The index, signed, below the request path (ending in '?' or '&').
    void ServeIndex(const std::string& index, const std::string& requestPath = "/upd/?") {
        // The index and its signature are put under the same request, the signature with
        // ".minisig" added.
        signer.ServeSigned(server, requestPath + "op=getindex", index);
    }

    ZuTest::TempDir dir;
    std::string previous, main;
    Signer signer;
    FileServer server;
    ZuUpdateSettings settings;
    CopyEngine engine;
    RecordingView view;
};

// Joins the names with commas in list order, so that one string comparison covers both which
// entries are offered and their sequence.
std::string Titles(const std::vector<ZuXMLItem*>& entries) {
    std::string out;
    for (ZuXMLItem* e : entries) out += (out.empty() ? "" : ",") + Utf8(e->GetAttributeOrEmpty("name"));
    return out;
}

} // namespace

// The request path ends in "?" or "&", so the operation can be appended without a further check.
// "h/upd" gives port 80 and "/upd/?", while "h:8080/a/b/" keeps its last slash without doubling
// it. With no address the default host is used, and the id is sent as the name.
TEST(UpdateServer, TheAddressNamesHostPortAndPathElseTheDefaultServerAndTheId) {
    struct Case {
        const char* attributes;
        const char* host;
        uint16_t port;
        const char* path;
    } cases[] = {
        {"updateaddress=\"h/upd\" id=\"X\"", "h", 80, "/upd/?"},
        {"updateaddress=\"h\"", "h", 80, "/?"},
        {"updateaddress=\"h:8080/a/b/\"", "h", 8080, "/a/b/?"},
        {"id=\"BRISCA\"", "default.example", 80, "/downloadupdate/?name=BRISCA&"},
    };
    for (const Case& c : cases) {
        ZuXMLItem state;
        ZuMemoryStream s;
        const std::string xml = std::string("<install ") + c.attributes + "/>";
        s.Write(xml.data(), static_cast<int32_t>(xml.size()));
        // Back to the start, as the writing has left the position behind the text.
        s.Seek(0, ZuStream::FromStart);
        state.LoadFromStream(s);
        const ZuUpdateServer server = ZuUpdateServer::ForState(state, "default.example");
        EXPECT_EQ(Utf8(server.host), c.host) << c.attributes;
        EXPECT_EQ(server.port, c.port) << c.attributes;
        EXPECT_EQ(Utf8(server.requestPath), c.path) << c.attributes;
    }
    // Both kinds of slash end a folder, and only the last extension is cut:
    // "dist\v2/BriscaUpdate.1.exe" becomes "BriscaUpdate.1".
    EXPECT_EQ(Utf8(ZuUpdateSession::FileTitle("dist\\v2/BriscaUpdate.1.exe")), "BriscaUpdate.1");
}

// Updates are judged by the state's time, packages by the package records in the state. An update
// of the very same second is not newer; one second later is.
TEST_F(UpdateSession, TheIndexOffersNewerUpdatesAndPackagesNotInstalled) {
    const std::string index = "<index>"
                              "<update name=\"same\" time=\"2012-03-05 09:05:07\" size=\"1\" filename=\"a\"/>"
                              "<update name=\"later\" time=\"2012-03-05 09:05:08\" size=\"1\" filename=\"b\"/>"
                              "<update name=\"older\" time=\"2011-01-01 00:00:00\" size=\"1\" filename=\"c\"/>"
                              "<update name=\"had\" package=\"1\" time=\"2012-01-01 10:00:00\" size=\"1\" filename=\"d\"/>"
                              "<update name=\"new\" package=\"1\" time=\"2012-01-02 10:00:00\" size=\"1\" filename=\"e\"/>"
                              "</index>";
    ServeIndex(index);
    // The third case has no address and asks the default host by id, so the same index must be
    // there as well.
    ServeIndex(index, "/downloadupdate/?name=BRISCA&");
    // The record holds nothing but a time, so it is the time that marks "had" as installed.
    const std::string installed = "<package time=\"2012-01-01 10:00:00\"/>";
    struct Case {
        std::string attributes;
        const char* updates;
    } cases[] = {
        {"time=\"2012-03-05 09:05:07\" updateaddress=\"" + Address() + "\"", "later"},
        {"updateaddress=\"" + Address() + "\"", "same,later,older"},
        {"time=\"not a time\"", "same,later,older"},
    };
    // The default host carries the loopback port here; otherwise the third case would go to port
    // 80.
    settings.defaultHost = FromUtf8(("127.0.0.1:" + std::to_string(server.Port())).c_str());
    for (const Case& c : cases) {
        WriteState(c.attributes, installed);
        ZuUpdateSession session(settings, engine);
        session.LoadState();
        ZuString message;
        EXPECT_TRUE(session.FetchIndex(message)) << Utf8(message);
        // A state with no time, or with one that cannot be read, gets every update offered in
        // index order.
        EXPECT_EQ(Titles(session.Updates()), c.updates) << c.attributes;
        // "new" is older than the state's time in the first case and is offered all the same, as
        // that time only rules over updates.
        EXPECT_EQ(Titles(session.Packages()), "new") << c.attributes;
    }
    // Three sessions with two requests each: the index first, then its signature. Request 4 is
    // therefore the first one of the third session, at the default path.
    const std::vector<std::string> requests = server.Requests();
    // Each index with its signature beside it.
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(requests[0], "/upd/?op=getindex");
    EXPECT_EQ(requests[1], "/upd/?op=getindex.minisig");
    EXPECT_EQ(requests[4], "/downloadupdate/?name=BRISCA&op=getindex");
}

// FetchIndex can fail in two ways, by returning false with a message or by raising. Both are
// brought together in one string, as the user sees the same kind of text either way.
TEST_F(UpdateSession, IndexFailuresSayWhatWentWrong) {
    struct Case {
        std::string attributes, reply;
        int status;
        const char* message;
    } cases[] = {
        {"updateaddress=\"" + Address() + "\"", "<index/>", 200, "No updates or packages are available at the moment."},
        {"", "", 200, "Sorry. This software does not support automatic updates."},
        {"updateaddress=\"" + Address() + "\"", "not xml <", 200, "Could not connect the server. Please try again later."},
        {"updateaddress=\"" + Address() + "\"", "gone", 404, "Could not download a file from the update server."},
        {"updateaddress=\"" + Address() + "\"", "<index><update name=\"x\" time=\"bad\"/></index>", 200,
         "Invalid datetime format."},
        {"updateaddress=\"127.0.0.1:" + std::to_string(ZuNetTest::UnusedPort()) + "\"", "", 200,
         "Could not connect to the update server. The computer probably does not have internet access. Please check "
         "https://maker.example for potential updates."},
    };
    // Appears in the message for a server that cannot be reached, which is the last case.
    settings.makerAddress = "https://maker.example";
    for (const Case& c : cases) {
        // The state without "id" here: only the address names a server.
        WriteBytes(main + "/setup.state", "<install name=\"B\" mainpath=\"" + main + "\" " + c.attributes + "/>");
        if (c.status == 200) {
            // Even the broken replies are signed correctly, so the message comes from their
            // content and not from a refused signature.
            ServeIndex(c.reply);
        } else {
            server.Set("/upd/?op=getindex", c.reply, c.status);
            // An earlier round has put a signature there. It is taken away so that nothing is left
            // on the server for this request but the error.
            server.Remove("/upd/?op=getindex.minisig");
        }
        ZuUpdateSession session(settings, engine);
        // Loads a state whose only link to a server is the address. In the second case that is
        // missing too, which leaves no server to ask.
        session.LoadState();
        ZuString message;
        try {
            EXPECT_FALSE(session.FetchIndex(message));
        } catch (const ZuException& e) {
            message = e.Message();
        }
        EXPECT_EQ(Utf8(message), c.message);
    }
    // Without its definition file a session cannot begin at all, and LoadState raises instead of
    // starting with an empty state.
    std::remove((main + "/setup.state").c_str());
    ZuUpdateSession session(settings, engine);
    try {
        session.LoadState();
        ADD_FAILURE();
    } catch (const ZuException& e) {
        EXPECT_EQ(Utf8(e.Message()), "Software definition file has not been found. Please reinstall the application.");
    }
}

// Covers the ways a run can end early: after an entry that asks for a restart, before the first
// entry, and between two entries. Each time the state must hold the time of the last entry that
// was really installed, because the next session decides from it what to offer.
TEST_F(UpdateSession, TwoUpdatesInIndexOrderThenARestartStopsAndTheStateKeepsTheLastTime) {
    WriteState("time=\"2012-01-01 00:00:00\" updateaddress=\"" + Address() + "\"");
    // The first filename has a folder in front. The download asks only for the title "one", which
    // is the name Serve registers.
    ServeIndex("<index>"
               "<update name=\"one\" time=\"2012-02-01 00:00:00\" size=\"10\" filename=\"dist/one.lrl\"/>"
               "<update name=\"two\" time=\"2012-03-01 00:00:00\" size=\"10\" filename=\"two.lrl\" restart=\"1\"/>"
               "<update name=\"three\" time=\"2012-04-01 00:00:00\" size=\"10\" filename=\"three.lrl\"/>"
               "</index>");
    const std::string one = Package("one", {{{"Brisca.so", "version one"}}, {{"factory.xml", "presets one"}}});
    // Kept in a variable, like the first package, because both are served again further down under
    // other file names.
    const std::string three = Package("three", {{{"Brisca.so", "version three"}}});
    Serve("one", one, "2012-02-01 00:00:00");
    Serve("two", Package("two", {{{"Brisca.so", "version two"}}, {}}), "2012-03-01 00:00:00");
    Serve("three", three, "2012-04-01 00:00:00");
    ZuUpdateSession session(settings, engine);
    session.LoadState();
    ZuString message;
    ASSERT_TRUE(session.FetchIndex(message));
    // An empty result means that no error occurred. Stopping for a restart counts as a normal end.
    EXPECT_EQ(Utf8(session.ProcessEntries(session.Updates(), nullptr, view)), "");
    EXPECT_EQ(ReadBytes(main + "/plugins/Brisca.so"), "version two");
    // The second update has an empty group for this folder, so the file from the first one stays
    // as it was.
    EXPECT_EQ(ReadBytes(main + "/presets/factory.xml"), "presets one");
    // The restart ends the run before the third package is even requested.
    EXPECT_EQ(server.Count("/upd/?op=getupdate&updatename=three"), 0);
    EXPECT_TRUE(view.Has("info The update requires the installer to exit. Please run the update installer again later."));
    const std::string state = ReadBytes(main + "/setup.state");
    EXPECT_NE(state.find("time=\"2012-03-01 00:00:00\""), std::string::npos) << state;
    // The second package's empty group took the package's (no) entries.
    EXPECT_EQ(state.find("factory.xml"), std::string::npos);
    // A stop asked before an entry ends the run there.
    ZuUpdateSession again(settings, engine);
    again.LoadState();
    ASSERT_TRUE(again.FetchIndex(message));
    // The new session starts from the time recorded for "two", so only the later update is left to
    // offer.
    EXPECT_EQ(Titles(again.Updates()), "three");
    // The stop function says yes at its first call, so the run ends without a download and, again,
    // without an error.
    EXPECT_EQ(Utf8(again.ProcessEntries(again.Updates(), [] { return true; }, view)), "");
    EXPECT_EQ(server.Count("/upd/?op=getupdate&updatename=three"), 0);
    // One asked while an entry installs lets it finish and record itself, and no later entry starts.
    WriteState("time=\"2012-01-01 00:00:00\" updateaddress=\"" + Address() + "\"");
    // The state was set back to January just before; otherwise "one" would count as already
    // installed and not be offered.
    ServeIndex("<index><update name=\"one\" time=\"2012-02-01 00:00:00\" size=\"1\" filename=\"one\"/>"
               "<update name=\"three\" time=\"2012-04-01 00:00:00\" size=\"1\" filename=\"three\"/></index>");
    // The index now names the file "one" without an extension, so the signature must be made for
    // exactly that name.
    Serve("one", one, "2012-02-01 00:00:00", "one");
    Serve("three", three, "2012-04-01 00:00:00", "three");
    bool stop = false;
    // Raises the flag from inside the engine. The session asks for it again only before the next
    // entry, so "one" is completed and "three" is left alone.
    engine.during = [&] { stop = true; };
    ZuUpdateSession stopped(settings, engine);
    stopped.LoadState();
    ASSERT_TRUE(stopped.FetchIndex(message));
    EXPECT_EQ(Utf8(stopped.ProcessEntries(stopped.Updates(), [&] { return stop; }, view)), "");
    // The file goes from "version two" to "version one", which shows that the entry in progress
    // was really written after the stop was asked.
    EXPECT_EQ(ReadBytes(main + "/plugins/Brisca.so"), "version one");
    EXPECT_NE(ReadBytes(main + "/setup.state").find("time=\"2012-02-01 00:00:00\""), std::string::npos);
    EXPECT_EQ(server.Count("/upd/?op=getupdate&updatename=three"), 0);
}

// First part: packages that must be refused before anything changes. Second part: packages that
// are fine in themselves but ask for a program to be run.
TEST_F(UpdateSession, UnsignedOrEscapingPackagesAndUnsignedProgramsAreRefused) {
    WriteState("time=\"2012-01-01 00:00:00\" updateaddress=\"" + Address() + "\"");
    // Kept to show later, byte for byte, that a refusal does not touch the state.
    const std::string before = ReadBytes(main + "/setup.state");
    WriteBytes(main + "/plugins/Brisca.so", "old");
    struct Case {
        const char* what;
        std::string library;
        bool tamper;
    } cases[] = {
        {"unsigned", Package("unsigned", {{{"Brisca.so", "new"}}}, false), false},
        {"changed after signing", Package("changed", {{{"Brisca.so", "new"}}}), true},
        {"a climbing name", Package("climb", {{{"../x", "new"}}}), false},
        {"an absolute name", Package("absolute", {{{"/x", "new"}}}), false},
        {"a climbing name in a folder", Package("climbdir", {{{"a\\..\\..\\x", "new"}}}), false},
    };
    for (const Case& c : cases) {
        std::string bytes = ReadBytes(c.library);
        // Flips a single bit a third of the way in, while the signature still belongs to the
        // original bytes. The three cases with bad names are signed correctly, so there the names
        // alone are the reason for the refusal.
        if (c.tamper) bytes[bytes.size() / 3] ^= 1;
        ZuMemoryStream stream;
        stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
        const std::string signature = ReadBytes(c.library + ".minisig");
        ZuUpdateSession session(settings, engine);
        session.LoadState();
        ZuXMLItem entry("update");
        entry.SetAttribute("name", "P");
        entry.SetAttribute("time", "2013-01-01 00:00:00");
        try {
            // The last argument tells an update (true) from an optional package (false). The
            // second half of the test passes false.
            session.InstallPackage(entry, stream, FromUtf8(signature.c_str()), view, true);
            ADD_FAILURE() << c.what;
        } catch (const ZuException& e) {
            // All refusals give the same text, whether the signature or a name was the cause.
            EXPECT_EQ(Utf8(e.Message()), "The update has not been downloaded correctly. Please try again.") << c.what;
        }
    }
    // Signature and names are checked ahead of the engine, so not even the first file of a bad
    // package is written.
    EXPECT_EQ(engine.runs, 0);
    EXPECT_EQ(ReadBytes(main + "/plugins/Brisca.so"), "old");
    EXPECT_EQ(ReadBytes(main + "/setup.state"), before);
    // When grep counts no match it prints 0 but ends with status 1; "|| true" turns that into
    // success.
    EXPECT_EQ(ZuTest::RunCommand("ls " + dir.Path("") + " | grep -c '^x$' || true"), "0\n");

    // "execute": only a signed program below the installation starts.
    const std::string library = Package("run", {{{"tool.exe", "#!/bin/sh\n"}}});
    // Both programs lie in the main folder and differ only in the signature, so "unsigned.exe" is
    // held back for that reason and not for its path.
    WriteBytes(main + "/signed.exe", "signed");
    signer.Sign(main + "/signed.exe");
    WriteBytes(main + "/unsigned.exe", "unsigned");
    const std::pair<const char*, bool> programs[] = {
        {"../../bin/sh", false}, {"/bin/sh", false}, {"unsigned.exe", false}, {"signed.exe", true}};
    for (const auto& p : programs) {
        const std::string bytes = ReadBytes(library);
        ZuMemoryStream stream;
        stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
        ZuUpdateSession session(settings, engine);
        session.LoadState();
        ZuXMLItem entry("update");
        entry.SetAttribute("name", "P");
        entry.SetAttribute("package", "1");
        // The remainder keeps the added number to one digit, so the time keeps its fixed format.
        // The log is cleared only afterwards, as its length is read here.
        entry.SetAttribute("time", FromUtf8(("2013-01-01 00:00:0" + std::to_string(view.log.size() % 10)).c_str()));
        entry.SetAttribute("execute", p.first);
        entry.SetAttribute("restart", "1");
        view.log.clear();
        // The package installs in all four rounds. A program that may not run costs only its
        // start, not the installation.
        EXPECT_TRUE(session.InstallPackage(entry, stream, FromUtf8(ReadBytes(library + ".minisig").c_str()), view, false));
        // The path given is relative, and the session is expected to start it by its full path
        // with the main folder as working folder.
        EXPECT_EQ(view.Has("start " + main + "/signed.exe in " + main), p.second) << p.first;
        // Package mode: no exit notice.
        EXPECT_FALSE(view.Has("info The update requires the installer to exit. Please run the update installer again later."));
    }
    // Each package is recorded once, under the name "package".
    const std::string state = ReadBytes(main + "/setup.state");
    size_t records = 0;
    // The space in the search text keeps longer element names that begin with "package" from being
    // counted. Each search starts one character after the last hit.
    for (size_t at = state.find("<package "); at != std::string::npos; at = state.find("<package ", at + 1)) ++records;
    // One record for each of the four rounds above, and none from the refused packages.
    EXPECT_EQ(records, 4u);
}

// The state has three groups and the package two. The first two pairs are installed; "Extra" has
// no partner, so it is switched off while the engine runs and switched on again afterwards.
TEST_F(UpdateSession, GroupsPairInOrderUnpairedOnesAreSkippedAndFileNamesLeaveTheirPath) {
    WriteState("time=\"2012-01-01 00:00:00\"",
               "<files name=\"Extra\" enabled=\"1\" currentpath=\"" + main + "/extra\"><file name=\"old.bin\" "
               "op=\"create\" filestart=\"0\" filesize=\"3\"/></files>");
    // The first group's path still names a file: the package asks for its folder.
    std::string state = ReadBytes(main + "/setup.state");
    // The length replaced is the main path plus nine characters, which are "/plugins" and the
    // closing quote.
    state.replace(state.find(main + "/plugins\""), main.size() + 9, main + "/plugins/Brisca.so\"");
    // Gives the first group a "copy" child whose path also ends in a file name, so that both kinds
    // of path are put to the test.
    state.replace(state.find("<files name=\"Plugins\" enabled=\"1\" currentpath=\"" + main + "/plugins/Brisca.so\"/>"),
                  std::string("<files name=\"Plugins\" enabled=\"1\" currentpath=\"" + main + "/plugins/Brisca.so\"/>").size(),
                  "<files name=\"Plugins\" enabled=\"1\" currentpath=\"" + main + "/plugins/Brisca.so\"><copy enabled=\"1\" "
                  "currentpath=\"" + main + "/presets/x.1\"/></files>");
    WriteBytes(main + "/setup.state", state);
    const std::string library =
        Package("pair", {{{"Brisca.so", "paired"}}, {{"p.xml", "presets"}}}, true, "removelastfilefrompath=\"1\"");
    const std::string bytes = ReadBytes(library);
    ZuMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    ZuUpdateSession session(settings, engine);
    session.LoadState();
    ZuXMLItem entry("update");
    entry.SetAttribute("name", "P");
    entry.SetAttribute("time", "2013-01-01 00:00:00");
    session.InstallPackage(entry, stream, FromUtf8(ReadBytes(library + ".minisig").c_str()), view, true);
    // The value "0" for the last group is what the engine saw during the run. The saved state,
    // checked below, has it back at "1".
    EXPECT_EQ(engine.seen, (std::vector<std::string>{"Plugins=1", "Presets=1", "Extra=0"}));
    // Had the file name stayed in the group's path, the target would have been
    // plugins/Brisca.so/Brisca.so.
    EXPECT_EQ(ReadBytes(main + "/plugins/Brisca.so"), "paired");
    state = ReadBytes(main + "/setup.state");
    // Restored after the engine; its own entries kept; the copy target lost its file name too.
    EXPECT_NE(state.find("<files currentpath=\"" + main + "/extra\" enabled=\"1\" name=\"Extra\"><file"), std::string::npos)
        << state;
    // The saved attributes stand in alphabetical order, so a group would have its name after
    // enabled. Text that closes right there can only be the "copy" element, whose path went from
    // presets/x.1 to presets.
    EXPECT_NE(state.find("currentpath=\"" + main + "/presets\" enabled=\"1\"/>"), std::string::npos) << state;
    EXPECT_NE(state.find("currentpath=\"" + main + "/plugins\" enabled=\"1\""), std::string::npos) << state;
}

// Covers three ways of offering something stale or foreign: a forged index, a genuine package
// under the wrong entry, and an older update after a newer one. A valid signature alone is not
// enough, as its comment has to name the time and file of the entry.
TEST_F(UpdateSession, AnIndexOrAPackageNotSignedForItsEntryIsRefusedAndTheTimeNeverGoesBack) {
    WriteState("time=\"2012-01-01 00:00:00\" updateaddress=\"" + Address() + "\"");
    const std::string before = ReadBytes(main + "/setup.state");
    WriteBytes(main + "/plugins/Brisca.so", "installed");
    const std::string index = "<index><update name=\"new\" time=\"2012-05-01 00:00:00\" size=\"1\" filename=\"new.lrl\" "
                              "showinfo=\"Signed\"/></index>";
    // Has a key pair of its own, so its signatures are well formed but do not match the public key
    // in the settings.
    Signer stranger;
    const std::string file = dir.Path("index.xml");
    WriteBytes(file, index);
    signer.Sign(file);
    // Must be read before the stranger signs, because both signatures are written to the same file
    // name.
    const std::string signature = ReadBytes(file + ".minisig");
    stranger.Sign(file);
    const std::string strangers = ReadBytes(file + ".minisig");
    std::string later = index;
    // Only the year differs. With such a date the entry would look newer than any real update.
    later.replace(later.find("2012-05-01"), 10, "2999-05-01");
    std::string shown = index;
    // The text shown to the user is covered by the signature just like the times and names.
    shown.replace(shown.find("Signed"), 6, "Forged");
    struct Case {
        const char* what;
        std::string body, signature;
    } cases[] = {
        {"unsigned", index, ""},
        {"another key", index, strangers},
        {"a time changed after signing", later, signature},
        {"a box changed after signing", shown, signature},
        {"a cut signature", index, signature.substr(0, signature.size() / 2)},
    };
    for (const Case& c : cases) {
        server.Set("/upd/?op=getindex", c.body);
        // The server keeps what earlier rounds have set, so the unsigned case has to remove the
        // signature explicitly.
        if (c.signature.empty()) server.Remove("/upd/?op=getindex.minisig");
        else server.Set("/upd/?op=getindex.minisig", c.signature);
        ZuUpdateSession session(settings, engine);
        session.LoadState();
        ZuString message;
        try {
            session.FetchIndex(message);
            ADD_FAILURE() << c.what;
        } catch (const ZuException& e) {
            EXPECT_EQ(Utf8(e.Message()), "Could not connect the server. Please try again later.") << c.what;
        }
        // Nothing from a refused index may stay behind in the session, or a caller could still
        // install it.
        EXPECT_TRUE(session.Updates().empty()) << c.what;
    }

    // A signed index whose package is an older one's signed bytes, offered again: refused, as is
    // one signed for the right time but another file.
    ServeIndex(index);
    const std::string old = Package("old", {{{"Brisca.so", "old version"}}});
    const std::string other = Package("other", {{{"Brisca.so", "other version"}}});
    struct Replay {
        const char* what;
        std::string library, comment;
    } replays[] = {
        {"an older package", old, Signer::EntryComment("2012-02-01 00:00:00", "new.lrl")},
        {"another file", other, Signer::EntryComment("2012-05-01 00:00:00", "other.lrl")},
        {"the default comment", other, ""},
    };
    // The index entry asks for the time 2012-05-01 00:00:00 and the file "new.lrl". Each package
    // here is signed with the right key, but its comment differs in the time, in the file, or
    // names no entry at all.
    for (const Replay& r : replays) {
        if (r.comment.empty()) signer.Sign(r.library);
        else signer.Sign(r.library, r.comment);
        // Put on the server under the title of the genuine entry, so the download itself succeeds
        // and the refusal must come from the comment.
        server.Set("/upd/?op=getupdate&updatename=new", ReadBytes(r.library));
        server.Set("/upd/?op=getupdate&updatename=new.minisig", ReadBytes(r.library + ".minisig"));
        ZuUpdateSession session(settings, engine);
        session.LoadState();
        ZuString message;
        ASSERT_TRUE(session.FetchIndex(message)) << Utf8(message);
        ASSERT_EQ(Titles(session.Updates()), "new");
        // ProcessEntries returns the error as text, whereas InstallPackage called directly raises
        // it.
        EXPECT_EQ(Utf8(session.ProcessEntries(session.Updates(), nullptr, view)),
                  "The update has not been downloaded correctly. Please try again.")
            << r.what;
    }
    EXPECT_EQ(engine.runs, 0);
    EXPECT_EQ(ReadBytes(main + "/plugins/Brisca.so"), "installed");
    // None of the refused indexes and packages has left a trace in the state, so the last part
    // starts from January again.
    EXPECT_EQ(ReadBytes(main + "/setup.state"), before);

    // A newer update then an older one in the same run: the older is not installed over it
    // and the recorded time stays the newer one.
    ServeIndex("<index><update name=\"may\" time=\"2012-05-01 00:00:00\" size=\"1\" filename=\"may.lrl\"/>"
               "<update name=\"march\" time=\"2012-03-01 00:00:00\" size=\"1\" filename=\"march.lrl\"/></index>");
    // Both packages are signed correctly for their entries. What holds back the second is its time
    // alone.
    Serve("may", Package("may", {{{"Brisca.so", "may"}}}), "2012-05-01 00:00:00");
    Serve("march", Package("march", {{{"Brisca.so", "march"}}}), "2012-03-01 00:00:00");
    ZuUpdateSession session(settings, engine);
    session.LoadState();
    ZuString message;
    ASSERT_TRUE(session.FetchIndex(message));
    // Both updates were offered, as both are newer than January. Installing "may" moves the
    // recorded time to 2012-05-01, so the check made again for "march" finds it older and ends the
    // run with this message.
    EXPECT_EQ(Utf8(session.ProcessEntries(session.Updates(), nullptr, view)), "This update is already installed.");
    EXPECT_EQ(ReadBytes(main + "/plugins/Brisca.so"), "may");
    EXPECT_NE(ReadBytes(main + "/setup.state").find("time=\"2012-05-01 00:00:00\""), std::string::npos);
}
