#include "io/net/ZuSocketStream.h"

#include "core/ZuException.h"

#include <gtest/gtest.h>

#include "ZuStringTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using ZuTest::Utf8;

// A UDP socket on 127.0.0.1 written straight on POSIX, sharing nothing with the code under test.
class Receiver {
public:
    Receiver() {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length) != 0)
            ADD_FAILURE() << "no UDP socket on loopback";
        port_ = ntohs(a.sin_port);
    }
    ~Receiver() { Close(); }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    uint16_t Port() const { return port_; }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    // The next datagram, waiting at most waitMs; false when none came.
    bool Next(std::string& datagram, int waitMs = 20000) {
        pollfd entry{fd_, POLLIN, 0};
        if (::poll(&entry, 1, waitMs) != 1) return false;
        char buffer[65536];
        ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n < 0) return false;
        datagram.assign(buffer, static_cast<size_t>(n));
        return true;
    }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

uint32_t Loopback() { return htonl(INADDR_LOOPBACK); }

std::string Pattern(size_t n, char seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i * 7);
    return s;
}

template <typename F>
ZuException Raised(F f) {
    try {
        f();
    } catch (const ZuException& e) {
        return e;
    }
    ADD_FAILURE() << "no exception";
    return ZuException(ZuString(), ZuString(), -1);
}

} // namespace

TEST(Datagrams, EachWriteIsOneWholeDatagramInOrder) {
    Receiver receiver;
    ZuSocketStream stream;
    stream.CreateUdpSocket();
    EXPECT_FALSE(stream.IsDatagramMode());
    stream.SetDatagramTarget(Loopback(), receiver.Port());
    EXPECT_TRUE(stream.IsDatagramMode());

    const std::vector<std::string> sent = {Pattern(1, 'a'), Pattern(1400, 'b'), Pattern(1, 'c'), Pattern(1400, 'd')};
    for (const std::string& s : sent) stream.Write(s.data(), static_cast<int32_t>(s.size()));
    // Nothing to send sends no datagram.
    stream.Write(nullptr, 0);
    for (const std::string& s : sent) {
        std::string got;
        ASSERT_TRUE(receiver.Next(got));
        EXPECT_EQ(got.size(), s.size());
        EXPECT_TRUE(got == s);
    }
    std::string extra;
    EXPECT_FALSE(receiver.Next(extra, 0));

    // SendTo itself answers the count and goes where it is told, whatever the target.
    Receiver other;
    EXPECT_EQ(stream.SendTo("xyz", 3, Loopback(), other.Port(), 0), 3);
    std::string got;
    ASSERT_TRUE(other.Next(got));
    EXPECT_EQ(got, "xyz");
    EXPECT_FALSE(receiver.Next(extra, 0));
}

TEST(Datagrams, NobodyListeningIsNoErrorForTheSender) {
    uint16_t port;
    {
        Receiver gone;
        port = gone.Port();
    }
    ZuSocketStream stream;
    stream.CreateUdpSocket();
    // The refusal comes back as an ICMP message, which a socket without a peer never sees.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(stream.SendTo("ping", 4, Loopback(), port, 0), 4);
    stream.SetDatagramTarget(Loopback(), port);
    stream.Write("ping", 4);
}

TEST(Datagrams, ShortSendsAndClosedStreamsRaise) {
    Receiver receiver;
    ZuSocketStream stream;
    stream.CreateUdpSocket();
    stream.SetDatagramTarget(Loopback(), receiver.Port());

    // More than one IPv4 datagram holds: nothing goes.
    const std::string huge(70000, 'h');
    EXPECT_EQ(stream.SendTo(huge.data(), static_cast<int32_t>(huge.size()), Loopback(), receiver.Port(), 0), -1);
    ZuException shortWrite = Raised([&] { stream.Write(huge.data(), static_cast<int32_t>(huge.size())); });
    EXPECT_EQ(Utf8(shortWrite.Message()), "Not all data have been sent.");
    EXPECT_EQ(shortWrite.Code(), ZuException::NetworkError);
    std::string got;
    EXPECT_FALSE(receiver.Next(got, 0));

    // Without a socket, before one was made and after it was closed.
    ZuSocketStream fresh;
    stream.CloseSocket();
    for (ZuSocketStream* s : {&fresh, &stream}) {
        ZuException closed = Raised([&] { s->SendTo("x", 1, Loopback(), receiver.Port(), 0); });
        EXPECT_EQ(Utf8(closed.Message()), "The network socket stream has not been initialized.");
        EXPECT_EQ(closed.Code(), ZuException::NetworkError);
    }
    ZuException closedWrite = Raised([&] { stream.Write("x", 1); });
    EXPECT_EQ(Utf8(closedWrite.Message()), "The network socket stream has not been initialized.");

    // A TCP socket ends datagram mode.
    stream.CreateTcpSocket();
    EXPECT_FALSE(stream.IsDatagramMode());
}
