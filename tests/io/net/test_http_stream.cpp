#include "io/net/ZuHTTPStream.h"

#include "core/ZuException.h"
#include "io/ZuMemoryStream.h"

#include <gtest/gtest.h>

#include "LoopbackServer.h"
#include "ZuTestSupport.h"
#include "ZuStringTestSupport.h"

#include <chrono>
#include <string>
#include <vector>

using ZuNetTest::RecordingHttpServer;

namespace {

using ZuTest::FromUtf8;

using ZuTest::Utf8;


// Turns UTF-8 literal pairs into an attribute list. The pairs keep their order, which the exact
// request comparisons rely on.
struct Params {
    ZuAttributeList list;
    Params(std::initializer_list<std::pair<const char*, const char*>> pairs) {
        for (auto& p : pairs) list.Append(new ZuAttribute(FromUtf8(p.first), FromUtf8(p.second)));
    }
};

// Collects everything up to the first Read that returns zero or less, so an end reported as 0 and
// one reported as -1 look alike here. Errors are not swallowed: they reach the caller as
// exceptions, and what was gathered until then is lost with `out`.
std::string ReadBody(ZuStream& s) {
    std::string out;
    char block[1000];
    int32_t n;
    while ((n = s.Read(block, sizeof block)) > 0) out.append(block, static_cast<size_t>(n));
    return out;
}

std::string Port(const RecordingHttpServer& s) { return std::to_string(s.Port()); }

// The smallest complete success: lines end in a bare LF, and the stated length of 5 is exactly the
// size of "hello".
const std::string kOk = "HTTP/1.0 200 OK\nContent-Length: 5\n\nhello";

} // namespace

TEST(HttpStream, GetSendsTheExactRequestAndReadsTheBody) {
    RecordingHttpServer server({kOk});
    ZuHTTPStream http;
    // The two bytes C3 A9 are one character, U+00E9. In a query it is expected as the single byte
    // %E9, while a form body carries it as %C3%A9.
    Params params{{"x", "1 2"}, {"y", "\xC3\xA9"}};
    http.PrepareGet("127.0.0.1", "/a b/c.php", &params.list, server.Port());
    // The argument is the number of redirects that may be followed. A direct 200 uses none of it.
    EXPECT_TRUE(http.SendRequest(1));
    EXPECT_EQ(http.GetStatus(), 200);
    EXPECT_EQ(Utf8(http.GetReason()), "OK");
    EXPECT_EQ(http.GetSize(), 5);
    // The reply spelled it "Content-Length", so this lookup also shows that header names are
    // matched without regard to case.
    EXPECT_EQ(Utf8(http.GetReplyHeader("content-length")), "5");
    EXPECT_EQ(ReadBody(http), "hello");
    ASSERT_EQ(server.Requests().size(), 1u);
    // The whole text is compared, so an added header, another header order or a CRLF line end
    // would fail here. The space in the path and the one in the value both become %20, not a plus
    // sign.
    EXPECT_EQ(server.Requests()[0], "GET /a%20b/c.php?x=1%202&y=%E9 HTTP/1.0\n"
                                    "Host: 127.0.0.1:" + Port(server) + "\n"
                                    "Connection: Close\n"
                                    "\n");
}

TEST(HttpStream, OpenURLSplitsHostPortPathAndQueryAndRefusesOtherSchemes) {
    struct Case {
        std::string url, request;
    };
    // The one scripted reply serves all three connections, one for each URL below.
    RecordingHttpServer server({kOk}, 3);
    const std::string at = "127.0.0.1:" + Port(server);
    // The second URL has no scheme and is still taken as HTTP. The third has an upper-case scheme
    // and no path, and its request must ask for "/".
    const Case cases[] = {
        {"http://" + at + "/mirror/ID/INDEX.ZIP", "GET /mirror/ID/INDEX.ZIP HTTP/1.0\n"},
        {at + "/d/?name=x&op=getindex", "GET /d/?name=x&op=getindex HTTP/1.0\n"},
        {"HTTP://" + at, "GET / HTTP/1.0\n"},
    };
    for (const Case& c : cases) {
        ZuHTTPStream http;
        http.OpenURL(FromUtf8(c.url.c_str()));
        EXPECT_TRUE(http.SendRequest(0)) << c.url;
        EXPECT_EQ(ReadBody(http), "hello");
    }
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    // Only the request line is compared, cut just after its first LF. The index can pair requests
    // with cases because each exchange ends before the next one begins.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(requests[i].substr(0, requests[i].find('\n') + 1), cases[i].request);
    // Another scheme is never spoken in clear: refused before any connection.
    for (const char* url : {"https://127.0.0.1:1/x", "ftp://127.0.0.1/x"}) {
        ZuHTTPStream http;
        try {
            http.OpenURL(url);
            ADD_FAILURE() << url;
        } catch (const ZuException& e) {
            EXPECT_EQ(e.Code(), 513);
            EXPECT_NE(Utf8(e.Message()).find("does not use plain HTTP"), std::string::npos);
        }
    }
    // Still the three connections of the first loop: the refused URLs added none to this server.
    EXPECT_EQ(server.Accepted(), 3);
}

TEST(HttpStream, PostBodyIsAFormWhoseSpecialCharactersAreEncoded) {
    RecordingHttpServer server({kOk});
    ZuHTTPStream http;
    // The third pair has its special character in the name. Left as it is, the "=" in "c=d" would
    // make a parser end the name at "c".
    Params params{{"a", "1"}, {"b", "x&y"}, {"c=d", "50%+\xC3\xA9"}};
    http.PreparePost("127.0.0.1", "/submit.php", &params.list, server.Port());
    EXPECT_TRUE(http.SendRequest(1));
    // Traced by pair: "x&y" gives x%26y, "c=d" gives c%3Dd, and in the last value "%" gives %25,
    // "+" gives %2B and the accented letter its two UTF-8 bytes. An unescaped plus would be
    // decoded as a space.
    const std::string body = "a=1&b=x%26y&c%3Dd=50%25%2B%C3%A9";
    ASSERT_EQ(server.Requests().size(), 1u);
    // Content-Length counts the encoded body, 32 bytes here, and not the shorter text before
    // encoding. The body follows the empty line with no line end of its own.
    EXPECT_EQ(server.Requests()[0], "POST /submit.php HTTP/1.0\n"
                                    "Content-Type: application/x-www-form-urlencoded\n"
                                    "Content-Length: " + std::to_string(body.size()) + "\n"
                                    "Host: 127.0.0.1:" + Port(server) + "\n"
                                    "Connection: Close\n"
                                    "\n" + body);
}

TEST(HttpStream, AFormReachesARealServerIntact) {
    // Python's own form parser is the reference: every pair must come back as sent.
    ZuNetTest::PythonServer server(R"PY(
import http.server, urllib.parse, json
class H(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        n = int(self.headers['Content-Length'])
        form = urllib.parse.parse_qsl(self.rfile.read(n).decode('utf-8'), keep_blank_values=True, strict_parsing=True)
        body = json.dumps(form).encode('utf-8')
        self.send_response(200)
        self.send_header('Content-Type', 'application/json')
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *a): pass
s = http.server.HTTPServer(('127.0.0.1', 0), H)
print(s.server_address[1], flush=True)
s.serve_forever()
)PY");
    ZuHTTPStream http;
    // The values hold the characters that separate or escape form fields, a two-byte and a
    // three-byte UTF-8 character, and an empty string.
    Params params{{"name", "a&b=c"}, {"note", "50% + 1 \xC3\xA9\xE2\x82\xAC ?#"}, {"empty", ""}};
    http.PreparePost("127.0.0.1", "/", &params.list, server.Port());
    ASSERT_TRUE(http.SendRequest(1));
    // A reply without Content-Length is read until the server closes.
    EXPECT_EQ(http.GetSize(), 0);
    EXPECT_EQ(ReadBody(http), R"([["name", "a&b=c"], ["note", "50% + 1 \u00e9\u20ac ?#"], ["empty", ""]])");
}

TEST(HttpStream, AReplyWithoutLengthIsReadUntilCloseAndLineByLine) {
    std::string lines;
    for (int i = 0; i < 200; ++i) lines += "line " + std::to_string(i) + "\r\n";
    // After the 200 CRLF lines come a 700-character line ended by a lone LF and a last line with
    // no end at all, so ReadLine meets each kind in one body.
    lines += std::string(700, 'L') + "\n" + "last";
    RecordingHttpServer server({"HTTP/1.0 200 OK\r\nServer: test\r\n\r\n" + lines});
    ZuHTTPStream http;
    http.PrepareGet("127.0.0.1", "/", nullptr, server.Port());
    ASSERT_TRUE(http.SendRequest(0));
    EXPECT_EQ(http.GetSize(), 0);
    EXPECT_EQ(Utf8(http.GetReplyHeader("SERVER")), "test");
    ZuString line;
    // The number in each line shows that none is lost, doubled or joined, and the exact comparison
    // that neither CR nor LF stays in the result.
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(http.ReadLine(line));
        ASSERT_EQ(Utf8(line), "line " + std::to_string(i));
    }
    http.ReadRequiredLine(line);
    EXPECT_EQ(Utf8(line), std::string(700, 'L'));
    // Data without a closing line end still counts as a line. Only the call after it returns
    // false.
    EXPECT_TRUE(http.ReadLine(line));
    EXPECT_EQ(Utf8(line), "last");
    EXPECT_FALSE(http.ReadLine(line));
    try {
        // At the same point where ReadLine returns false, ReadRequiredLine raises, so a caller
        // that needs a line has no result to check.
        http.ReadRequiredLine(line);
        ADD_FAILURE();
    } catch (const ZuException& e) {
        EXPECT_EQ(e.Code(), ZuException::StreamError);
        EXPECT_EQ(Utf8(e.Message()), "Could not load a line from stream.");
    }
}

TEST(HttpStream, RedirectsAreFollowedOnceToPlainHttpOrRelativeLocations) {
    {
        // Absolute: the same request (without the query) goes to the host the reply names.
        RecordingHttpServer target({kOk});
        RecordingHttpServer origin(
            {"HTTP/1.0 302 Found\nLocation: http://127.0.0.1:" + Port(target) + "/next.php\n\n"});
        ZuHTTPStream http;
        Params params{{"q", "1"}};
        http.PrepareGet("127.0.0.1", "/start.php", &params.list, origin.Port());
        EXPECT_TRUE(http.SendRequest(1));
        EXPECT_EQ(ReadBody(http), "hello");
        ASSERT_EQ(target.Requests().size(), 1u);
        EXPECT_EQ(target.Requests()[0],
                  "GET /next.php HTTP/1.0\nHost: 127.0.0.1:" + Port(target) + "\nConnection: Close\n\n");
        // Headers of both replies are kept.
        EXPECT_EQ(Utf8(http.GetReplyHeader("Location")), "http://127.0.0.1:" + Port(target) + "/next.php");
    }
    struct Case {
        const char* location;
        // All three are resolved against /dir/page.php. "next.php" replaces the last segment,
        // "../up.php" also drops "dir", and a location with a leading slash replaces the whole
        // path.
        const char* path;
    } cases[] = {{"next.php", "/dir/next.php"}, {"../up.php", "/up.php"}, {"/top/x.php", "/top/x.php"}};
    for (const Case& c : cases) {
        // The two replies go out in order, one per connection: first the redirect, then the page
        // it leads to.
        RecordingHttpServer server({std::string("HTTP/1.0 302 Found\nLocation: ") + c.location + "\n\n", kOk}, 2);
        ZuHTTPStream http;
        http.PrepareGet("127.0.0.1", "/dir/page.php", nullptr, server.Port());
        EXPECT_TRUE(http.SendRequest(1)) << c.location;
        ASSERT_EQ(server.Requests().size(), 2u);
        EXPECT_EQ(server.Requests()[1], std::string("GET ") + c.path + " HTTP/1.0\nHost: 127.0.0.1:" + Port(server) +
                                            "\nConnection: Close\n\n");
    }
}

TEST(HttpStream, RedirectsBeyondTheAllowanceOrToOtherSchemesEndInFailure) {
    // Each reply points to /again, so following it leads to the same redirect once more. Only the
    // allowance passed to SendRequest ends the chain.
    const std::string again = "HTTP/1.0 302 Found\nLocation: /again\n\n";
    {
        RecordingHttpServer server({again});
        ZuHTTPStream http;
        http.PrepareGet("127.0.0.1", "/", nullptr, server.Port());
        // With an allowance of 0 the redirect itself is the result: false, with its status 302
        // still readable.
        EXPECT_FALSE(http.SendRequest(0));
        EXPECT_EQ(http.GetStatus(), 302);
    }
    {
        RecordingHttpServer server({again}, 2);
        ZuHTTPStream http;
        http.PrepareGet("127.0.0.1", "/", nullptr, server.Port());
        EXPECT_FALSE(http.SendRequest(1));
        // An allowance of 1 makes two requests: the original and one followed redirect. The second
        // 302 is then the final answer, and not a success.
        EXPECT_EQ(server.Requests().size(), 2u);
    }
    {
        // An https location is not fetched as plain HTTP.
        RecordingHttpServer server({"HTTP/1.0 301 Moved\nLocation: https://127.0.0.1:" +
                                        std::to_string(ZuNetTest::UnusedPort()) + "/\n\n"});
        ZuHTTPStream http;
        http.PrepareGet("127.0.0.1", "/", nullptr, server.Port());
        EXPECT_FALSE(http.SendRequest(1));
        EXPECT_EQ(http.GetStatus(), 301);
    }
}

TEST(HttpStream, AFormBodyFollowsARedirectOnlyOnItsOwnHost) {
    Params params{{"secret", "s"}};
    {
        RecordingHttpServer target({kOk});
        RecordingHttpServer origin({"HTTP/1.0 302 Found\nLocation: http://127.0.0.1:" + Port(target) + "/x\n\n"});
        ZuHTTPStream http;
        http.PreparePost("127.0.0.1", "/post", &params.list, origin.Port());
        EXPECT_FALSE(http.SendRequest(1));
        EXPECT_EQ(target.Accepted(), 0);
    }
    {
        // A relative location stays on the same host and port, so here the form is sent a second
        // time.
        RecordingHttpServer server({"HTTP/1.0 307 Temporary\nLocation: other.php\n\n", kOk}, 2);
        ZuHTTPStream http;
        http.PreparePost("127.0.0.1", "/dir/post.php", &params.list, server.Port());
        EXPECT_TRUE(http.SendRequest(1));
        ASSERT_EQ(server.Requests().size(), 2u);
        const std::string second = server.Requests()[1];
        // The first 32 characters are the 29 of the request line with its LF, plus "Con" from the
        // header after it. They show that the method is still POST and that "other.php" replaced
        // "post.php".
        EXPECT_EQ(second.substr(0, 32), "POST /dir/other.php HTTP/1.0\nCon");
        // Ten characters: the two LFs that end the header and the eight of "secret=s". The body
        // was sent again, not just the request line.
        EXPECT_EQ(second.substr(second.size() - 10), "\n\nsecret=s");
    }
}

TEST(HttpStream, StatusOutsideSuccessIsAFailureNotAnError) {
    RecordingHttpServer server({"HTTP/1.0 404 Not Found\nContent-Length: 9\n\nnot found"});
    ZuHTTPStream http;
    http.PrepareGet("127.0.0.1", "/missing", nullptr, server.Port());
    EXPECT_FALSE(http.SendRequest(1));
    EXPECT_EQ(http.GetStatus(), 404);
    EXPECT_EQ(Utf8(http.GetReason()), "Not Found");
    // The body of a failed request stays readable, so a caller can show the server's explanation
    // after SendRequest returned false.
    EXPECT_EQ(ReadBody(http), "not found");
    try {
        // A header the reply did not carry raises instead of giving an empty string, so a caller
        // has to expect the exception for optional headers.
        http.GetReplyHeader("Location");
        ADD_FAILURE();
    } catch (const ZuException& e) {
        EXPECT_EQ(e.Code(), ZuException::HttpError);
        EXPECT_EQ(Utf8(e.Message()), "Requested HTTP header not found.");
    }
}

TEST(HttpStream, MalformedRepliesRaiseTheirHeaderErrors) {
    // Each reply breaks off or goes wrong at a different point: no byte at all, a first line that
    // is no status line, a header line without a colon, and a header whose closing empty line
    // never comes. The messages differ, so each error must come from its own check.
    struct Case {
        std::string reply;
        const char* message;
    } cases[] = {
        {"", "Invalid HTTP reply header."},
        {"garbage\n\n", "Invalid HTTP reply header line."},
        {"HTTP/1.0 200 OK\nno colon here\n\n", "ZuHTTPStream invalid HTTP reply header line."},
        {"HTTP/1.0 200 OK\nServer: x\n", "ZuHTTPStream reading HTTP reply header."},
    };
    for (const Case& c : cases) {
        RecordingHttpServer server({c.reply});
        ZuHTTPStream http;
        http.PrepareGet("127.0.0.1", "/", nullptr, server.Port());
        try {
            http.SendRequest(1);
            // Reached only if SendRequest returned, whether with true or false. A malformed header
            // must not pass as an ordinary failed status.
            ADD_FAILURE() << c.message;
        } catch (const ZuException& e) {
            EXPECT_EQ(e.Code(), ZuException::HttpError) << c.message;
            EXPECT_EQ(Utf8(e.Message()), c.message);
        }
    }
}

TEST(HttpStream, TextHelpersEncodeAndSplit) {
    // EscapePath leaves "/", "?", "=" and "&" alone because they give the URL its structure. It
    // escapes the space, the tab (%09) and the accented letter (%E9).
    EXPECT_EQ(Utf8(ZuHTTPStream::EscapePath(FromUtf8("/a b/\xC3\xA9?x=1&y\t"))), "/a%20b/%E9?x=1&y%09");
    // EncodeValue passes only the letters and digits of this sample. Even "-", "_", "." and "~"
    // are escaped, so a value cannot be taken for structure.
    EXPECT_EQ(Utf8(ZuHTTPStream::EncodeValue(FromUtf8("aZ09 -_.~&\xC3\xA9"))), "aZ09%20%2D%5F%2E%7E%26%E9");

    // A missing path becomes "/", and both a missing port and port 0 become 80. The ftp line shows
    // that SplitURL drops a scheme without judging it; refusing other schemes is left to OpenURL.
    struct Split {
        const char* url;
        const char* host;
        const char* path;
        uint16_t port;
    } splits[] = {
        {"http://h:8080/x", "h", "/x", 8080},
        {"h", "h", "/", 80},
        {"h:0/x", "h", "/x", 80},
        {"ftp://host.example/a/b?c", "host.example", "/a/b?c", 80},
    };
    for (const Split& s : splits) {
        ZuString host, path;
        // None of the cases expects 0, so a port that SplitURL failed to set would show.
        uint16_t port = 0;
        ZuHTTPStream::SplitURL(s.url, host, path, port);
        EXPECT_EQ(Utf8(host), s.host) << s.url;
        EXPECT_EQ(Utf8(path), s.path) << s.url;
        EXPECT_EQ(port, s.port) << s.url;
    }

    // The base loses its last segment first, then each ".." removes one more. For /a/b/page.php
    // and "../../c.php" that goes from /a/b/ to /a/ to /, which gives /c.php.
    struct Relative {
        const char* base;
        const char* location;
        const char* path;
    } relatives[] = {
        {"/dir/page.php", "next.php", "/dir/next.php"},
        {"/a/b/page.php", "../../c.php", "/c.php"},
        {"/page.php", "next.php", "/next.php"},
        {"/dir/page.php", "/root.php", "/root.php"},
    };
    for (const Relative& r : relatives)
        EXPECT_EQ(Utf8(ZuHTTPStream::ResolveRelative(r.base, r.location)), r.path) << r.location;
}

TEST(HttpStream, UnpreparedOrUnreachableServersFail) {
    ZuHTTPStream http;
    // Before any request the status is -1, which no server reply can be confused with, and the
    // size is 0, the same value as for a reply without a length.
    EXPECT_EQ(http.GetStatus(), -1);
    EXPECT_EQ(http.GetSize(), 0);
    try {
        // The error comes from PrepareGet itself, since it opens the connection. Code that guards
        // only SendRequest would miss an unreachable server.
        http.PrepareGet("127.0.0.1", "/", nullptr, ZuNetTest::UnusedPort());
        ADD_FAILURE();
    } catch (const ZuException& e) {
        EXPECT_EQ(e.Code(), ZuException::NetworkError);
    }
}

TEST(HttpStream, SlowStalledAndEndlessServersEndWithTheClientsErrorInTime) {
    // Each of these kept the old client waiting for ever (a trickle restarts every wait) or
    // reading for ever (an endless body). The cases of a size bound get a deadline they
    // cannot reach on a loaded machine, so that the bound is what ends them.
    constexpr int32_t kShort = 1000, kLong = 20000;
    const char* const late = "The HTTP request did not complete in time.";
    const char* const large = "The HTTP reply is too large.";
    using Script = ZuNetTest::LoopbackServer::Script;
    // `atSend` tells where a bound takes effect. A stated length above the limit is refused in
    // SendRequest, before the body is read, while a body without a length passes SendRequest and
    // fails only once too much has been read. The endless header line ends with the header's own
    // error, not with the one for a large body.
    struct Case {
        const char* what;
        Script script;
        int32_t deadlineMs;
        const char* message;
        bool atSend;  // raised by SendRequest, else by reading the body
    } cases[] = {
        {"header one byte at a time", [](int fd, int) { ZuNetTest::Trickle(fd, "HTTP/1.0 200 OK\nX-Slow: ", "ab", 100); },
         kShort, late, true},
        {"status line one byte at a time", [](int fd, int) { ZuNetTest::Trickle(fd, "", "HTTP/1.0 ", 100); }, kShort,
         late, true},
        {"nothing after the request", [](int fd, int) { ZuNetTest::Stall(fd); }, kShort, late, true},
        {"a body one byte at a time", [](int fd, int) { ZuNetTest::Trickle(fd, "HTTP/1.0 200 OK\n\n", "x", 100); },
         kShort, late, false},
        {"an endless body", [](int fd, int) { ZuNetTest::EndlessBody(fd, "HTTP/1.0 200 OK\n\n"); }, kLong, large,
         false},
        {"an endless body of a stated length",
         [](int fd, int) { ZuNetTest::EndlessBody(fd, "HTTP/1.0 200 OK\nContent-Length: 999999999999\n\n"); },
         kLong, large, true},
        {"an endless header line", [](int fd, int) { ZuNetTest::EndlessBody(fd, "HTTP/1.0 200 OK\nX-Long: "); },
         kLong, "Invalid HTTP reply header.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZuNetTest::LoopbackServer server(c.script);
        // Taken once the server is running, so that its start does not count against the client's
        // deadline.
        const auto start = std::chrono::steady_clock::now();
        // Set just before each stage, so the handler can tell which call raised. It is still empty
        // if PrepareGet raised, which matches neither expected value.
        std::string raisedBy;
        try {
            ZuHTTPStream http;
            http.SetRequestTimeout(c.deadlineMs);
            // 1048576 bytes, far below the stated length of 999999999999 and soon passed by an
            // endless body.
            http.SetMaxBodySize(1 << 20);
            http.PrepareGet("127.0.0.1", "/", nullptr, server.Port());
            raisedBy = "send";
            http.SendRequest(1);
            raisedBy = "read";
            ReadBody(http);
            ADD_FAILURE() << "no error";
        } catch (const ZuException& e) {
            EXPECT_EQ(e.Code(), ZuException::HttpError);
            EXPECT_EQ(Utf8(e.Message()), c.message);
            EXPECT_EQ(raisedBy, c.atSend ? "send" : "read");
        }
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        // One second of slack is added to the deadline, so a short case has to end within 2
        // seconds and a long one within 21.
        EXPECT_LE(ms.count(), c.deadlineMs + 1000);
    }
}

// A body shorter than its Content-Length is an error, not a short success; a length that is
// no decimal number is an invalid header; a server that never answers ends with the time-out's
// error when a transfer's own wait ran out, as when the request's bound did.
TEST(HttpStream, ShortBodiesBadLengthsAndSilentServersNameTheirCause) {
    // Only plain decimal digits count as a length: a sign, trailing text, a hexadecimal prefix and
    // an empty value are refused. The value of twenty nines does not fit 64 bits and must be
    // refused, not wrapped. Leading zeros are allowed, so "005" is 5.
    struct Length {
        const char* value;
        bool valid;
    } lengths[] = {{"-5", false}, {"+5", false}, {"5x", false}, {"", false}, {"0x5", false},
                   {"99999999999999999999", false}, {"5", true}, {"005", true}};
    for (const Length& l : lengths) {
        SCOPED_TRACE(l.value);
        RecordingHttpServer server({std::string("HTTP/1.0 200 OK\nContent-Length: ") + l.value + "\n\nhello"});
        ZuHTTPStream http;
        http.PrepareGet("127.0.0.1", "/", nullptr, server.Port());
        try {
            EXPECT_TRUE(http.SendRequest(1));
            // A bad length has to raise inside SendRequest, so arriving here with one is a
            // failure. The handler checks the reverse, that no valid length raised.
            EXPECT_TRUE(l.valid);
            EXPECT_EQ(ReadBody(http), "hello");
            EXPECT_EQ(http.GetSize(), 5);
        } catch (const ZuException& e) {
            EXPECT_FALSE(l.valid);
            EXPECT_EQ(e.Code(), ZuException::HttpError);
            EXPECT_EQ(Utf8(e.Message()), "Invalid HTTP reply header.");
        }
    }

    // The first reply announces 10 bytes and sends 5; the second announces 1 and sends none, so
    // its very first read already has to fail.
    const std::vector<std::string> shortReplies = {"HTTP/1.0 200 OK\nContent-Length: 10\n\nhello",
                                                   "HTTP/1.0 200 OK\nContent-Length: 1\n\n"};
    for (const std::string& reply : shortReplies) {
        RecordingHttpServer server({reply});
        ZuHTTPStream http;
        http.PrepareGet("127.0.0.1", "/", nullptr, server.Port());
        // The header is well formed, so the request counts as a success. The shortage can only
        // show while the body is read.
        ASSERT_TRUE(http.SendRequest(1));
        std::string got;
        try {
            // With three bytes at a time, "hello" takes at least two reads before the missing part
            // can be noticed. ReadBody would not do here, as its partial result is lost when Read
            // raises.
            char block[3];
            int32_t n;
            while ((n = http.Read(block, sizeof block)) > 0) got.append(block, static_cast<size_t>(n));
            ADD_FAILURE() << "read as whole: " << got;
        } catch (const ZuException& e) {
            EXPECT_EQ(e.Code(), ZuException::HttpError);
            EXPECT_EQ(Utf8(e.Message()), "The HTTP reply ended before its announced length.");
        }
        // Everything after the empty line must have been handed over before the error, "hello" in
        // one case and nothing in the other. The 2 skips both LFs.
        EXPECT_EQ(got, reply.substr(reply.find("\n\n") + 2));
    }

    // Silent after the request: the transfer's wait runs out long before the request's bound.
    ZuNetTest::LoopbackServer server([](int fd, int) { ZuNetTest::Stall(fd); });
    ZuHTTPStream http;
    http.SetRequestTimeout(60000);
    http.PrepareGet("127.0.0.1", "/", nullptr, server.Port());
    // Passes the connect time-out back unchanged and sets only the transfer's wait, to 300 against
    // the request's 60000. The connection is already open here, so the new wait has to apply to it
    // as well.
    http.SetTimeouts(http.GetConnectTimeout(), 300);
    try {
        http.SendRequest(1);
        ADD_FAILURE() << "answered";
    } catch (const ZuException& e) {
        EXPECT_EQ(e.Code(), ZuException::HttpError);
        EXPECT_EQ(Utf8(e.Message()), "The HTTP request did not complete in time.");
    }
    server.Stop();
}

TEST(HttpStream, ABodyWithinItsBoundsIsReadWhole) {
    const std::string body(300000, 'b');
    RecordingHttpServer server({"HTTP/1.0 200 OK\nContent-Length: 300000\n\n" + body});
    ZuHTTPStream http;
    http.SetRequestTimeout(10000);
    // The limit equals the body's size exactly, so a body that reaches the bound without passing
    // it must be accepted.
    http.SetMaxBodySize(300000);
    http.PrepareGet("127.0.0.1", "/", nullptr, server.Port());
    EXPECT_TRUE(http.SendRequest(1));
    EXPECT_EQ(ReadBody(http), body);
}

TEST(StreamLines, LongLinesAndTheEndOfData) {
    ZuMemoryStream memory;
    std::string text = std::string(600, 'a') + "\n\nb";
    memory.Write(text.data(), static_cast<int32_t>(text.size()));
    // Writing left the position at the end, so without this step the first ReadLine would find no
    // data.
    memory.Seek(0, ZuStream::FromStart);
    ZuString line;
    EXPECT_TRUE(memory.ReadLine(line));
    EXPECT_EQ(line.Length(), 600);
    EXPECT_TRUE(memory.ReadLine(line));
    // An empty line returns true with an empty string, so callers must use the return value, and
    // not the text, to detect the end.
    EXPECT_TRUE(line.IsEmpty());
    EXPECT_TRUE(memory.ReadLine(line));
    EXPECT_EQ(Utf8(line), "b");
    EXPECT_FALSE(memory.ReadLine(line));
}
