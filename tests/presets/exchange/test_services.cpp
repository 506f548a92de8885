// Both of the maker's services against a stand-in server on 127.0.0.1 (a Python program on raw
// sockets that keeps every request's bytes): the online preset exchange over a preset file, and
// the note and preset submission. The requests and the saved files are checked in Python with
// parse_qsl, zlib, hashlib, xml.etree and xmllint.

#include "presets/ZuPresetManager.h"
#include "presets/exchange/ZuExchangeProgress.h"
#include "presets/exchange/ZuExchangeSettings.h"
#include "presets/exchange/ZuNoteSubmission.h"
#include "presets/exchange/ZuOnlineExchange.h"

#include "core/ZuException.h"
#include "core/system/ZuDateTime.h"
#include "io/ZuMemoryStream.h"
#include "module/ZuModuleEntry.h"
#include "tests/support/ZuStringTestSupport.h"
#include "tests/support/ZuStandInServer.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace ZuTest;

namespace {

using Reply = StandInServer::Reply;

// The XML goes into the reply's second member and the third stays empty. Body does the reverse and
// can carry another status.
Reply Xml(const std::string& xml) { return Reply{200, xml, ""}; }
Reply Body(const std::string& body, int status = 200) { return Reply{status, "", body}; }
// Hex of plain XML, which the exchange reads too.
Reply PlainHex(const std::string& xml) {
    static const char* digits = "0123456789ABCDEF";
    std::string hex;
    // Unsigned, so that bytes from 0x80 up do not give a negative index after the shift. Each byte
    // becomes two upper-case digits: "<" is 0x3C and gives "3C".
    for (unsigned char c : xml) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return Body(hex);
}

// What every check below may use: reqs (raw, head, body, fields), text (the preset file or None),
// before, port, code, and the helpers.
const char* kPrelude = R"PY(
import hashlib, json, os, re, subprocess, sys, zlib
import xml.etree.ElementTree as ET
from urllib.parse import parse_qsl
ctx = json.loads(sys.stdin.read())
port, code, before = ctx["port"], ctx["code"], ctx["before"]
reqs = []
while os.path.exists(os.path.join(ctx["dir"], "request%d.bin" % len(reqs))):
    raw = open(os.path.join(ctx["dir"], "request%d.bin" % len(reqs)), "rb").read()
    cut = raw.find(b"\n\n")
    body = raw[cut + 2:].decode("ascii")
    reqs.append({"raw": raw, "head": raw[:cut].decode("ascii"), "body": body,
                 "fields": parse_qsl(body, keep_blank_values=True, strict_parsing=True)})
text = open(ctx["file"], encoding="utf-8").read() if os.path.exists(ctx["file"]) else None
def names(fields): return [k for k, _ in fields]
def field(r, k): return dict(reqs[r]["fields"])[k]
def unzip_hex(t): return zlib.decompress(bytes.fromhex(t)).decode("utf-8")
def xmllint(t): subprocess.run(["xmllint", "--noout", "-"], input=t.encode("utf-8"), check=True)
def root(): xmllint(text); return ET.fromstring(text.encode("utf-8"))
def presets(e): return {p.get("name"): p.get("ExchangeIndex") for p in e.iter("preset")}
def md5(t): return hashlib.md5(t.encode("latin-1")).hexdigest().upper()
)PY";

// Stands in for a progress display and only counts. The table reads closed to see that an exchange
// ends its progress exactly once, also when it fails.
class RecordingProgress : public ZuExchangeProgress {
public:
    void Open(const ZuString& text, int32_t steps) override {
        opened = Utf8(text);
        // The parameter hides the member of the same name, so the member needs this->.
        this->steps = steps;
    }
    void Advance() override { ++advanced; }
    void SetStatus(const ZuString&) override {}
    void Close() override { ++closed; }
    std::string opened;
    int steps = 0, advanced = 0, closed = 0;
};

// Selects which of the three calls the table makes for a case.
enum Service { Exchange, Note, PresetPost };

// One row of the table: the state before, the server's answers, what the call must yield, and a
// script that judges the requests and the file left behind.
struct Case {
    const char* name;
    Service service;
    const char* before;          // the preset file (exchange), null: none
    // Given out in the order of the requests. An exchange first receives and then, if there are
    // presets of its own to offer, sends, so a second reply is listed only where a send is
    // expected.
    std::vector<Reply> replies;
    std::vector<std::string> in; // note: email, text; preset: name, email, website, notes
    // Null stands for a failure whose wording belongs to the XML parser; the table then only asks
    // for some message other than kNoServer.
    const char* outcome;         // the exchange's count or a message; "" for an accepted post
    const char* check;           // Python over the prelude
};

// Different failures end in this one message: an empty reply, bad hex, a reply that is too long or
// cut off, and a send that was not answered with OK.
constexpr const char* kNoServer = "Could not access the preset exchange server.";

// Holds the configuration directory shared by the whole suite. It is static because SetUpTestSuite
// runs before there is a fixture object.
class Services : public testing::Test {
protected:
    static void SetUpTestSuite() {
        home_ = new TempDir();
        // Points the preset files at the temporary directory and away from the user's own. The
        // final 1 replaces a value that is already set. It comes before the module starts and
        // before a presets path is asked for.
        setenv("XDG_CONFIG_HOME", home_->Path("config").c_str(), 1);
        ZuEnsureModule();
    }
    static void TearDownTestSuite() {
        delete home_;
        home_ = nullptr;
    }
    static TempDir* home_;
};
TempDir* Services::home_ = nullptr;

// Contains one preset with index 1. Merged into a file without a root index it counts as 1 and
// gets index 2, one above the highest received.
const char* kOneReceived = "<presets><preset name=\"got\" ExchangeIndex=\"1\"/></presets>";

// Merged presets and the root get the highest received index plus one: 0, 3 and 5 give 6. With 6
// at the root, a later reply's 5 is dropped while 6 and 9 are taken, and the new index is 10.
// Names are compared per folder without regard to case, so "bass" is refused beside "Bass" but
// accepted in "Leads"; the refused one's 4 still counts towards the new index of 5. The largest
// 64-bit index stays as it is, since adding one would overflow.
const std::vector<Case>& Cases() {
    // Only local presets without an index are sent, and names that begin with "preset" in any case
    // are held back: "Preset 1" stays, "My Preset" goes. After an accepted send they all have
    // index 0. The first line of the answer, trimmed, must be OK in any case, so "OK thanks" is
    // refused, and then the file stays as it was, without the received presets. A failed receive
    // merges nothing but still records the time of the exchange.
    static const std::vector<Case> cases = {
        {"receive request, empty reply", Exchange, nullptr, {Body("")}, {}, kNoServer, R"PY(
assert len(reqs) == 1
want = ("POST /zuonlinepresetexchange.php HTTP/1.0\nContent-Type: application/x-www-form-urlencoded\n"
        "Content-Length: 21\nHost: 127.0.0.1:%d\nConnection: Close\n\nid=Brisca&cmd=receive" % port)
assert reqs[0]["raw"].decode() == want, reqs[0]["raw"]
r = root()
assert r.tag == "presets" and re.fullmatch(r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d", r.get("LastOnlineExchange"))
assert r.get("ExchangeIndex") is None and len(r) == 0
)PY"},
        {"indices 0, 3, 5 without a root index", Exchange,
         "<Briscapresets><preset name=\"Mine\" ExchangeIndex=\"0\"/></Briscapresets>",
         {Xml("<x><preset name=\"a\" ExchangeIndex=\"0\" v=\"1\"/><preset name=\"b\" ExchangeIndex=\"3\"/>"
              "<Directory Name=\"D\"><preset name=\"c\" ExchangeIndex=\"5\"><k q=\"2\"/></preset></Directory>"
              "<preset name=\"noindex\"/></x>")},
         {}, "3", R"PY(
assert len(reqs) == 1, "nothing of ours to send"
r = root()
assert r.tag == "Briscapresets" and r.get("ExchangeIndex") == "6" and r.get("LastOnlineExchange")
assert presets(r) == {"Mine": "0", "a": "6", "b": "6", "c": "6"}, presets(r)
assert r.find("preset[@name='a']").get("v") == "1" and r.find("Directory/preset/k").get("q") == "2"
)PY"},
        {"then again: below the root index dropped", Exchange,
         "<Briscapresets ExchangeIndex=\"6\"><preset name=\"a\" ExchangeIndex=\"6\"/></Briscapresets>",
         {Xml("<x><preset name=\"old\" ExchangeIndex=\"5\"/><preset name=\"six\" ExchangeIndex=\"6\"/>"
              "<preset name=\"nine\" ExchangeIndex=\"9\"/></x>")},
         {}, "2", R"PY(
r = root()
assert r.get("ExchangeIndex") == "10" and presets(r) == {"a": "6", "six": "10", "nine": "10"}, presets(r)
)PY"},
        {"same name in other case; a new folder whole", Exchange,
         "<Briscapresets><preset name=\"Bass\" ExchangeIndex=\"0\"/><Directory Name=\"Leads\">"
         "<preset name=\"L1\" ExchangeIndex=\"0\"/></Directory></Briscapresets>",
         {Xml("<x><preset name=\"bass\" ExchangeIndex=\"4\"/><Directory Name=\"LEADS\"><preset name=\"bass\" "
              "ExchangeIndex=\"2\"/></Directory><Directory Name=\"New\"><preset name=\"n1\" ExchangeIndex=\"1\"/>"
              "<Directory Name=\"Sub\"><preset name=\"n2\" ExchangeIndex=\"3\"/></Directory></Directory></x>")},
         {}, "3", R"PY(
r = root()
top = [p.get("name") for p in r.findall("preset")]
assert top == ["Bass"], top
assert presets(r.find("Directory[@Name='Leads']")) == {"L1": "0", "bass": "5"}
assert presets(r.find("Directory[@Name='New']")) == {"n1": "5", "n2": "5"}
assert r.get("ExchangeIndex") == "5"
)PY"},
        {"own presets: only the ordinary name sent", Exchange,
         "<Briscapresets><preset name=\"Preset 1\" t=\"1\"/><Directory Name=\"F\"><preset name=\"PRESETabc\"/>"
         "<preset name=\"My Preset\" t=\"3\"><sub x=\"&amp;\"/></preset></Directory><Directory Name=\"Empty\"/>"
         "<preset name=\"Old\" ExchangeIndex=\"2\"/></Briscapresets>",
         {Xml(kOneReceived), Body("OK\n")}, {}, "1", R"PY(
assert len(reqs) == 2
assert names(reqs[1]["fields"]) == ["id", "cmd", "data"] and field(1, "id") == "Brisca" and field(1, "cmd") == "send"
assert re.fullmatch(r"[0-9A-F]+", field(1, "data")) and len(field(1, "data")) % 2 == 0
sent = unzip_hex(field(1, "data"))
assert sent.startswith('<?xml version="1.0" encoding="utf-8"?>')
xmllint(sent)
s = ET.fromstring(sent.encode())
assert presets(s) == {"My Preset": None}, presets(s)
assert s.find("Directory[@Name='F']/preset/sub").get("x") == "&"
r = root()
assert presets(r) == {"Preset 1": "0", "PRESETabc": "0", "My Preset": "0", "Old": "2", "got": "2"}, presets(r)
)PY"},
        {"send reply ok", Exchange, "<B><preset name=\"Mine\"/></B>", {Xml(kOneReceived), Body("ok")}, {}, "1",
         "assert presets(root())['Mine'] == '0'"},
        {"send reply OK with spaces", Exchange, "<B><preset name=\"Mine\"/></B>", {Xml(kOneReceived), Body("  OK \r\nmore")},
         {}, "1", "assert presets(root())['Mine'] == '0'"},
        {"send reply OK thanks", Exchange, "<B><preset name=\"Mine\"/></B>", {Xml(kOneReceived), Body("OK thanks")}, {},
         kNoServer, "assert len(reqs) == 2 and text == before"},
        {"send refused with a status and no body", Exchange, "<B><preset name=\"Mine\"/></B>",
         {Xml(kOneReceived), Body("", 500)}, {}, kNoServer, "assert text == before"},
        {"local file that does not parse", Exchange, "<Briscapresets><preset name=\"a\"></Briscapresets>",
         {Xml(kOneReceived)}, {}, nullptr, "assert len(reqs) == 0 and text == before"},
        {"received preset without a name", Exchange, "<B><preset name=\"Mine\"/></B>",
         {Xml("<x><preset ExchangeIndex=\"3\"/></x>")}, {}, "0", "assert len(reqs) == 1 and text == before"},
        {"reply of bad hex", Exchange, "<B/>", {Body("0G")}, {}, kNoServer,
         "assert root().get('LastOnlineExchange') and root().get('ExchangeIndex') is None"},
        {"reply past the size bound", Exchange, "<B/>",
         {PlainHex("<x><preset name=\"big\" ExchangeIndex=\"1\" pad=\"" + std::string(3000, 'p') + "\"/></x>")}, {},
         kNoServer, "assert presets(root()) == {}"},
        {"reply cut inside an element", Exchange, "<B/>",
         {PlainHex("<x><preset name=\"whole\" ExchangeIndex=\"1\"/><Directory Name=\"D\"><preset name=\"cut\"")}, {},
         kNoServer, "assert presets(root()) == {}, 'nothing of a broken reply is merged'"},
        {"largest server index", Exchange, "<B/>",
         {Xml("<x><preset name=\"top\" ExchangeIndex=\"9223372036854775807\"/></x>")}, {}, "1",
         "assert root().get('ExchangeIndex') == '9223372036854775807' and presets(root())['top'] == '9223372036854775807'"},

        {"note", Note, nullptr, {Body("")}, {"ann@example.org", "a&b=c%d+e\nf \xc3\xa9"}, "", R"PY(
assert len(reqs) == 1
head = reqs[0]["head"].split("\n")
assert head[0] == "POST /submitnoteprog.php HTTP/1.0" and head[3] == "Host: 127.0.0.1:%d" % port, head
assert names(reqs[0]["fields"]) == ["email", "text", "subject", "hash"]
assert field(0, "text") == "a&b=c%d+e\nf \u00e9" and field(0, "email") == "ann@example.org"
assert field(0, "subject") == "BRISCA (PROG)"
assert field(0, "hash") == md5(code + "BRISCA (PROG)" + "ann@example.org")
)PY"},
        {"note accepted by a lone carriage return", Note, nullptr, {Body("\r")}, {"", "x"}, "",
         "assert field(0, 'hash') == md5(code + 'BRISCA (PROG)') and field(0, 'email') == ''"},
        {"note refused by a line feed", Note, nullptr, {Body("\n")}, {"", "x"}, "\n", "assert len(reqs) == 1"},
        {"note refused with a text", Note, nullptr, {Body(std::string("Spam\x01 detected\x00", 15))}, {"", "x"}, "Spam detected\n", ""},
        {"note to a failing server", Note, nullptr, {Body("", 500)}, {"", "x"},
         "The submission service did not accept the post (HTTP status 500).", ""},
        {"note to a missing page", Note, nullptr, {Body("", 404)}, {"", "x"},
         "The submission service did not accept the post (HTTP status 404).", ""},
        {"empty note", Note, nullptr, {Body("")}, {"a@b", ""}, "You did not specify any note.",
         "assert len(reqs) == 0"},

        {"preset submission", PresetPost, nullptr, {Body("")}, {"Ann", "ann@example.org", "ann.example", "Loud"}, "",
         R"PY(
f = reqs[0]["fields"]
assert names(f) == ["email", "text", "subject", "hash", "attachementname", "attachementhex"], names(f)
assert field(0, "subject") == "BRISCA (PRESET)" and field(0, "hash") == md5(code + "BRISCA (PRESET)ann@example.org")
assert field(0, "text") == "TESTING PRESET\nName: Ann\nE-mail: ann@example.org\nWWW: ann.example\nNotes: Loud\n"
assert re.fullmatch(r"Briscapresets\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.xml", field(0, "attachementname"))
doc = bytes.fromhex(field(0, "attachementhex")).decode("utf-8")
assert doc.startswith('<?xml version="1.0" encoding="utf-8"?>\n<TESTINGPRESET>\n\t<preset ')
xmllint(doc)
d = ET.fromstring(doc.encode())
assert [c.tag for c in d] == ["preset", "AUTHOR"]
assert d[0].get("name") == "TEST Ann" and d[0].get("Threshold") == "-12" and d[0].find("Curve") is not None
assert d[1].attrib == {"Name": "Ann", "Email": "ann@example.org", "WWW": "ann.example"} and d[1].text.strip() == "Loud"
)PY"},
        {"preset submission without author", PresetPost, nullptr, {Body("")}, {"", "", "", ""}, "", R"PY(
assert field(0, "text") == "TESTING PRESET\n" and field(0, "email") == ""
d = ET.fromstring(bytes.fromhex(field(0, "attachementhex")))
assert d[0].get("name") == "TEST " and d[1].tag == "AUTHOR" and d[1].attrib == {} and not (d[1].text or "").strip()
)PY"},
    };
    // In the note and preset rows an empty answer or a lone carriage return means accepted. Other
    // text becomes the message, without its control characters and with a line feed added; the
    // explicit length of 15 keeps the zero byte in that reply. The hash is the MD5 of check code,
    // subject and email joined in this order, so an empty email simply drops out of it.
    return cases;
}

TEST_F(Services, Table) {
    // For these arguments the code is their product, 2026 * 7919 = 16043894. It is asserted first
    // because the hash checks of the later rows are built on it.
    const std::string code = Utf8(MakeSubmissionCheckCode(2026, 7919));
    ASSERT_EQ(code, "16043894");
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Fresh for each case, because the script reads request0.bin, request1.bin and so on until
        // one is missing and would otherwise pick up requests of an earlier case. Declared before
        // the server, it is also destroyed after it.
        TempDir dir;
        StandInServer server(c.replies, dir);
        ASSERT_NE(server.Port(), 0);
        ZuPresetManagerBase manager;
        manager.prefix = "Brisca";
        const std::string file = Utf8(manager.GetPresetsFilePath());
        // Every case uses the same prefix and so the same path; a file left by the case before
        // would be merged into this one. If there is none, the failed removal does not matter.
        std::remove(file.c_str());
        if (c.before) {
            RunCommand("mkdir -p " + ShellQuote(home_->Path("config")));
            WriteFile(file, std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n") + c.before);
        }
        // Read back from the file, and not taken from c.before, because the XML declaration was
        // put in front. The scripts compare the whole text to show that a failed exchange changed
        // nothing.
        const std::string before = c.before ? ReadFile(file) : std::string();
        const std::string host = "127.0.0.1:" + std::to_string(server.Port());
        std::string outcome;
        RecordingProgress progress;
        try {
            if (c.service == Exchange) {
                ZuExchangeSettings settings = ZuExchangeSettings::Defaults();
                // Small enough for one row to exceed: its 3000 padding characters alone become
                // 6000 hex digits. The other replies stay below it.
                settings.maxReplyBytes = 4096;
                outcome = std::to_string(manager.PerformOnlineExchange(
                    FromUtf8("http://" + host + "/zuonlinepresetexchange.php"), &progress, settings));
            } else if (c.service == Note) {
                // The subject is passed in upper case already, and the hash has to be made from
                // that same spelling.
                ZuNoteSubmission::SubmitNote(FromUtf8(host + "/submitnoteprog.php"), ZuString("Brisca (prog)").ToUpper(),
                                             FromUtf8(code), FromUtf8(c.in[0]), FromUtf8(c.in[1]));
            } else {
                // No name is set on the preset here. The scripts expect one made from the author,
                // "TEST Ann", or "TEST " when the author's name is empty.
                ZuPresetSubmission submission;
                submission.Preset().SetAttribute("Threshold", "-12");
                // Given its parent, the new item attaches itself to the preset, so no pointer is
                // kept here; the script finds Curve in the submitted document.
                new ZuXMLItem("Curve", &submission.Preset());
                // In the order name, email, website, notes. Empty ones must leave out both their
                // line in the text and their attribute on AUTHOR.
                ZuSubmissionAuthor author{FromUtf8(c.in[0]), FromUtf8(c.in[1]), FromUtf8(c.in[2]), FromUtf8(c.in[3])};
                submission.Submit(FromUtf8(host + "/submitnoteprog.php"), "Brisca", ZuString("Brisca (preset)").ToUpper(),
                                  FromUtf8(code), author);
            }
        } catch (const ZuException& e) {
            outcome = Utf8(e.Message());
            // Messages listed in the table must carry code 0; the parser's own error is exempt.
            if (c.outcome) {
                EXPECT_EQ(e.Code(), 0);
            }
        }
        if (c.outcome) EXPECT_EQ(outcome, c.outcome);
        else EXPECT_TRUE(!outcome.empty() && outcome != kNoServer) << outcome; // the parser's own message
        if (c.service == Exchange) {
            // Only the row with a local file that does not parse has a file but no expected
            // outcome. It fails before any request is made, and Close is not called. Every other
            // exchange closes once, whether it succeeds or throws.
            EXPECT_EQ(progress.closed, c.before && !c.outcome ? 0 : 1);
        }
        // Passed as JSON on standard input, so paths and file text need no quoting inside the
        // Python source. The script's final print is reached only if no assert failed, which is
        // why a row with an empty check can pass as well.
        const std::string context = "{\"dir\":" + JsonText(server.Requests()) + ",\"file\":" + JsonText(file) +
                                    ",\"before\":" + JsonText(before) + ",\"port\":" + std::to_string(server.Port()) +
                                    ",\"code\":" + JsonText(code) + "}";
        // The server has every request once the calls returned; its bytes are in the files.
        EXPECT_EQ(RunPython(std::string(kPrelude) + c.check + "\nprint('ok')\n", context), "ok\n");
    }
}

TEST(ExchangeDue, IntervalBoundary) {
    ZuPresetManagerBase manager;
    ZuXMLItem root("presets");
    // A fixed time passed in as an argument keeps the result independent of the clock.
    const uint64_t now = ZuDateTime::Parse("2026-12-28 12:00:00").ToSeconds();
    EXPECT_FALSE(manager.IsExchangeDue(root, now)) << "no address: never";
    manager.exchangeAddress = "http://127.0.0.1/zuonlinepresetexchange.php";
    EXPECT_TRUE(manager.IsExchangeDue(root, now)) << "never exchanged";
    root.SetAttribute("LastOnlineExchange", "2026-12-21 12:00:00");
    // The interval must be exceeded and not just reached: 7 days are 604800 seconds, and only one
    // second more makes the exchange due. The interval has not been set yet, so this is its
    // default.
    EXPECT_FALSE(manager.IsExchangeDue(root, now)) << "exactly 7 days";
    EXPECT_TRUE(manager.IsExchangeDue(root, now + 1));
    // Counted in days as well: with an interval of 1, the same 7 days are well past it.
    manager.exchangeInterval = 1;
    EXPECT_TRUE(manager.IsExchangeDue(root, now));
    // A time that cannot be read leads to an exchange, just like a missing one, so a damaged
    // attribute does not block exchanges for good.
    root.SetAttribute("LastOnlineExchange", "garbage");
    EXPECT_TRUE(manager.IsExchangeDue(root, now));
}

// A reply's document is refused at its bounds, however much more it would inflate to: five
// million empty elements (on one line, or one a line) are not built first.
TEST(ExchangeReply, HostileRepliesAreRefusedAtTheirBounds) {
    // Taken from the limits themselves, so the size of the third document and the final check
    // follow when a bound is changed.
    const ZuXMLLimits::Bounds& bounds = ZuPresetLimits::ExchangeReply;
    struct Case {
        // Python source that builds the document, and the message its refusal must give. The third
        // document is a single element whose attribute alone has as many bytes as the whole
        // document may have; the tag around it takes it past the bound, so the size limit and not
        // the element count has to stop it.
        std::string what, python, message;
    } cases[] = {
        {"five million on one line", "doc = b'<presets>' + b'<a/>' * 5000000 + b'</presets>'",
         "The document has too many elements."},
        {"five million lines", "doc = b'<presets>' + b'<a/>\\n' * 5000000 + b'</presets>'",
         "The document has too many elements."},
        {"past the size bound",
         "doc = b'<presets a=\"' + b' ' * " + std::to_string(bounds.maxDocumentBytes) + " + b'\"/>'",
         "The document is too large."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Compressed and written as upper-case hex, the form in which replies travel. Repetitive
        // input shrinks greatly, so the reply stays small and only the inflated document is large.
        const std::string body =
            RunPython("import sys, zlib\n" + c.python + "\nsys.stdout.write(zlib.compress(doc, 9).hex().upper())");
        ZuMemoryStream stream;
        // The stream is declared after body and so is gone before the bytes are.
        stream.AttachBuffer(reinterpret_cast<const uint8_t*>(body.data()), static_cast<int32_t>(body.size()));
        ZuXMLItem received("presets");
        try {
            ZuPresetManagerBase::ParseExchangeReply(stream, received);
            // Reached only if the reply was accepted. The failure is recorded without leaving the
            // test, so the element count is still checked.
            ADD_FAILURE() << "taken";
        } catch (const ZuException& e) {
            EXPECT_EQ(Utf8(e.Message()), "Invalid file contents. " + c.message);
        }
        // Shows that parsing stopped at the bound, not after building all five million elements
        // and counting them afterwards.
        EXPECT_LE(received.GetChildCount(), bounds.maxNodes);
    }
}

} // namespace
