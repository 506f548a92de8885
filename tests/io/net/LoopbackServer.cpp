#include "LoopbackServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ZuTestSupport.h"

namespace ZuNetTest {

namespace {

int ListenLoopback(uint16_t& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return -1;
    }
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

bool WaitReadable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) > 0;
}

} // namespace

uint16_t UnusedPort() {
    uint16_t port = 0;
    int fd = ListenLoopback(port);
    ::close(fd);
    return port;
}

LoopbackServer::LoopbackServer(Script script, int connections) {
    listener_ = ListenLoopback(port_);
    EXPECT_GE(listener_, 0);
    thread_ = std::thread([this, script, connections] {
        for (int i = 0; i < connections && !stop_; ++i) {
            // Bounded: a client that never comes ends the server after 10 s.
            if (!WaitReadable(listener_, 10000)) return;
            int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) return;
            ++accepted_;
            script(fd, i);
            ::close(fd);
        }
    });
}

LoopbackServer::~LoopbackServer() {
    stop_ = true;
    // Wakes a wait for a client that will not come.
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
}

std::string ReadAll(int fd, int timeoutMs) {
    std::string out;
    char buffer[4096];
    while (WaitReadable(fd, timeoutMs)) {
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        out.append(buffer, static_cast<size_t>(n));
    }
    return out;
}

std::string ReadRequest(int fd, int timeoutMs) {
    std::string out;
    char c;
    // Header byte by byte, so nothing of the body is taken before its length is known.
    while (WaitReadable(fd, timeoutMs) && ::recv(fd, &c, 1, 0) == 1) {
        out.push_back(c);
        if (out.size() >= 2 && out.compare(out.size() - 2, 2, "\n\n") == 0) break;
        if (out.size() >= 4 && out.compare(out.size() - 4, 4, "\r\n\r\n") == 0) break;
    }
    size_t at = out.find("Content-Length: ");
    if (at != std::string::npos) {
        size_t length = std::strtoul(out.c_str() + at + 16, nullptr, 10);
        size_t want = out.size() + length;
        while (out.size() < want && WaitReadable(fd, timeoutMs)) {
            char buffer[4096];
            ssize_t n = ::recv(fd, buffer, std::min(sizeof buffer, want - out.size()), 0);
            if (n <= 0) break;
            out.append(buffer, static_cast<size_t>(n));
        }
    }
    return out;
}

void SendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

namespace {

// The client closed: its end reads as the end of data (or fails).
bool PeerGone(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    char c;
    return ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
}

bool SendOk(int fd, const void* data, size_t size) {
    return ::send(fd, data, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
}

constexpr int kScriptLimitMs = 60000;

} // namespace

void Trickle(int fd, const std::string& head, const std::string& drip, int intervalMs) {
    ReadRequest(fd);
    if (!SendOk(fd, head.data(), head.size())) return;
    for (int waited = 0, i = 0; waited < kScriptLimitMs; waited += intervalMs, ++i) {
        if (PeerGone(fd, intervalMs)) return;
        if (!SendOk(fd, &drip[i % drip.size()], 1)) return;
    }
}

void Stall(int fd) {
    ReadRequest(fd);
    PeerGone(fd, kScriptLimitMs);
}

void EndlessBody(int fd, const std::string& head) {
    ReadRequest(fd);
    if (!SendOk(fd, head.data(), head.size())) return;
    const std::string block(4096, 'z');
    pollfd p{fd, POLLOUT, 0};
    // Each wait for room is bounded; a client that stops reading ends the script too.
    while (::poll(&p, 1, 5000) > 0 && (p.revents & POLLOUT)) {
        if (::send(fd, block.data(), block.size(), MSG_NOSIGNAL) <= 0) return;
    }
}

RecordingHttpServer::RecordingHttpServer(std::vector<std::string> replies, int connections)
    : replies_(std::move(replies)), server_(
                                        [this](int fd, int index) {
                                            std::string request = ReadRequest(fd);
                                            {
                                                std::lock_guard<std::mutex> lock(mutex_);
                                                requests_.push_back(request);
                                            }
                                            size_t i = std::min<size_t>(index, replies_.size() - 1);
                                            SendAll(fd, replies_[i]);
                                        },
                                        connections) {}

std::vector<std::string> RecordingHttpServer::Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

PythonServer::PythonServer(const std::string& program) {
    char pattern[] = "/tmp/zu_net_py_XXXXXX";
    int fd = ::mkstemp(pattern);
    script_ = pattern;
    ::close(fd);
    ZuTest::WriteFile(script_, program);
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(pipeFds[1], 1);
        ::execl(ZU_PYTHON, ZU_PYTHON, "-u", script_.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    output_ = pipeFds[0];
    std::string line;
    char c;
    while (WaitReadable(output_, 10000) && ::read(output_, &c, 1) == 1 && c != '\n') line.push_back(c);
    port_ = static_cast<uint16_t>(std::atoi(line.c_str()));
    EXPECT_NE(port_, 0) << "the Python server did not start";
}

PythonServer::~PythonServer() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    if (output_ >= 0) ::close(output_);
    ::unlink(script_.c_str());
}

} // namespace ZuNetTest
