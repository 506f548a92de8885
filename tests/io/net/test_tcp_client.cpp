/*
 * Tests ZuTCPClient and its base behaviour against small servers whose script runs on the accepted
 * connection. They cover connecting by address and by name, reading to the peer's close, writing,
 * and the ways each step can fail. Connection and write failures raise ZuException with a network
 * code, whereas a read that meets the end or its time-out returns -1. Where a script shares
 * variables with the test, the server has to be gone before they are read.
 */
#include "io/net/ZuSocketStream.h"

#include "core/ZuException.h"

#include <gtest/gtest.h>

#include "LoopbackServer.h"
#include "NetTestSupport.h"
#include "ZuTestSupport.h"
#include "ZuStringTestSupport.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

using ZuNetTest::LoopbackServer;

namespace {

using ZuNetTest::Raised;
using ZuTest::Utf8;

} // namespace

TEST(TcpClient, ReadGetsWhatAPeerSentBeforeClosingThenReportsTheEnd) {
    LoopbackServer server([](int fd, int) { ZuNetTest::SendAll(fd, std::string(30, 'x')); });
    ZuTCPClient client;
    // A client that was never connected counts as being at its end, so a loop on IsAtEnd does not
    // start.
    EXPECT_TRUE(client.IsAtEnd());
    client.Connect(server.Port(), "127.0.0.1");
    EXPECT_FALSE(client.IsAtEnd());
    EXPECT_EQ(Utf8(client.GetRemote().FormatAddress()), "127.0.0.1");
    EXPECT_EQ(client.GetPort(), server.Port());

    char buffer[100] = {};
    // Asks for 100 and gets the 30 that came before the close: a short count is no error. The end
    // was noticed in the same call, so IsAtEnd is true without another read.
    EXPECT_EQ(client.Read(buffer, 100), 30);
    EXPECT_EQ(std::string(buffer, 30), std::string(30, 'x'));
    EXPECT_TRUE(client.IsAtEnd());
    // At the end a read gives -1, while a request for zero bytes gives 0 even then.
    EXPECT_EQ(client.Read(buffer, 100), -1);
    EXPECT_EQ(client.Read(buffer, 0), 0);
}

TEST(TcpClient, WritesReachThePeerAndAHostNameIsResolved) {
    std::string received, sent(300000, 'q');
    // Different first and last bytes make a shifted or cut transfer visible, not only a wrong
    // length.
    sent[0] = 'a';
    sent.back() = 'z';
    // Held by pointer so that the test can end the server before it reads `received`, which the
    // script fills from its own side.
    auto server = std::make_unique<LoopbackServer>([&](int fd, int) { received = ZuNetTest::ReadAll(fd); });
    {
        ZuTCPClient client;
        client.Connect(server->Port(), "localhost");
        EXPECT_EQ(Utf8(client.GetRemote().FormatAddress()), "127.0.0.1");
        EXPECT_FALSE(client.GetRemote().GetName().IsEmpty());
        client.Write(sent.data(), static_cast<int32_t>(sent.size()));
        client.Write(nullptr, 0);
    }
    // Waits for the accept first, since removing the server earlier could drop the connection
    // before its script ran. The client closed at the end of the block above, and that ends the
    // script's ReadAll.
    ASSERT_TRUE(ZuTest::Eventually([&] { return server->Accepted() == 1; }));
    // The script has returned once the server is gone.
    server.reset();
    EXPECT_EQ(received.size(), sent.size());
    EXPECT_TRUE(received == sent);
}

TEST(TcpClient, ConnectionFailuresNameTheirCause) {
    const uint16_t port = ZuNetTest::UnusedPort();
    ZuTCPClient client;
    ZuException refused = Raised([&] { client.Connect(port, "127.0.0.1"); });
    EXPECT_EQ(refused.Code(), ZuException::NetworkError);
    EXPECT_EQ(Utf8(refused.Message()),
              "Could not connect to a TCP server (host 127.0.0.1, port " + std::to_string(port) + ", code -1).");
    // The socket made for the attempt stays until the stream goes.
    EXPECT_TRUE(client.HasSocket());

    // The top-level name "invalid" is reserved and never resolves, so this fails in the name
    // lookup and not in the connection.
    ZuException unknown = Raised([&] { client.Connect(80, "no-such-host.invalid"); });
    EXPECT_EQ(unknown.Code(), ZuException::NetworkError);
    EXPECT_EQ(Utf8(unknown.Message()), "Could not resolve network name \"no-such-host.invalid\".");

    ZuSocketStream unconnected;
    char b[4];
    EXPECT_EQ(Utf8(Raised([&] { unconnected.Read(b, 4); }).Message()),
              "The network socket stream has not been initialized.");
    EXPECT_EQ(Utf8(Raised([&] { unconnected.Write(b, 4); }).Message()), "Could not write to socket stream.");
    EXPECT_EQ(unconnected.CloseSocket(), -1);
}

TEST(TcpClient, WritingToAPeerThatClosedRaisesInsteadOfSignalling) {
    // The default action of SIGPIPE ends the process: the test survives only without it.
    auto previous = std::signal(SIGPIPE, SIG_DFL);
    LoopbackServer server([](int, int) {});
    ZuTCPClient client;
    client.Connect(server.Port(), "127.0.0.1");
    ASSERT_TRUE(ZuTest::Eventually([&] { return server.Accepted() == 1; }));
    server.Stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string block(65536, 'w');
    bool raised = false;
    // One write is not enough: the system may accept data for a closed peer and report the error
    // only on a later write, after the peer's reset has arrived.
    for (int i = 0; i < 100 && !raised; ++i) {
        try {
            client.Write(block.data(), static_cast<int32_t>(block.size()));
        } catch (const ZuException& e) {
            raised = true;
            EXPECT_EQ(e.Code(), ZuException::NetworkError);
        }
    }
    EXPECT_TRUE(raised);
    EXPECT_TRUE(client.IsAtEnd());
    // The handler applies to the whole process, so the earlier one is put back for the tests that
    // follow.
    std::signal(SIGPIPE, previous);
}

TEST(TcpClient, APeerThatNeverAnswersEndsTheReadAtTheTimeOut) {
    LoopbackServer server([&](int, int) {
        // Keeps the connection open without sending. If the script returned, the client would see
        // a close and not a time-out.
        ZuTest::Eventually([&] { return server.Stopping(); });
    });
    ZuTCPClient client;
    client.SetTimeouts(2000, 300);
    client.Connect(server.Port(), "127.0.0.1");
    char buffer[16];
    auto start = std::chrono::steady_clock::now();
    // The time-out gives -1 like an ordinary end, so only the elapsed time tells the two apart.
    EXPECT_EQ(client.Read(buffer, sizeof buffer), -1);
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(client.IsAtEnd());
    // The lower bound sits a little under the 300 that was set, to allow for timer rounding, and
    // the upper one is wide for a loaded machine.
    EXPECT_GE(waited, std::chrono::milliseconds(250));
    EXPECT_LT(waited, std::chrono::seconds(5));
    server.Stop();
}

TEST(TcpClient, AnAddressIsFormattedFirstOctetFirst) {
    ZuNetEntity entity;
    EXPECT_FALSE(entity.IsValid());
    // In network order: the first octet in the lowest-addressed byte.
    const uint8_t octets[4] = {127, 0, 0, 1};
    uint32_t address;
    // Copying the bytes keeps the first octet at the lowest address on any processor. A shifted
    // integer would depend on the byte order.
    std::memcpy(&address, octets, 4);
    entity.SetAddress(address);
    EXPECT_TRUE(entity.IsValid());
    EXPECT_EQ(Utf8(entity.FormatAddress()), "127.0.0.1");
    EXPECT_FALSE(entity.GetName().IsEmpty());
}
