#pragma once

// Servers on 127.0.0.1 for the network tests, written straight on POSIX sockets so that they
// share nothing with the code under test. Every wait is bounded.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ZuNetTest {

// A port on 127.0.0.1 where nothing listens (bound once, then released).
uint16_t UnusedPort();

// Accepts up to `connections` clients one after another and hands each to the script, which
// talks through the raw descriptor. What each client sent before its script ran is not read.
class LoopbackServer {
public:
    using Script = std::function<void(int fd, int index)>;
    explicit LoopbackServer(Script script, int connections = 1);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    uint16_t Port() const { return port_; }
    int Accepted() const { return accepted_.load(); }
    // Ends the waits of scripts that hold a connection open.
    void Stop() { stop_ = true; }
    bool Stopping() const { return stop_.load(); }

private:
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<int> accepted_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// An HTTP server that records each request (header and the body its Content-Length gives)
// and answers the i-th with replies[i] (the last one again for later requests), then closes.
class RecordingHttpServer {
public:
    explicit RecordingHttpServer(std::vector<std::string> replies, int connections = 1);
    uint16_t Port() const { return server_.Port(); }
    int Accepted() const { return server_.Accepted(); }
    // The requests received so far, in order.
    std::vector<std::string> Requests();

private:
    std::mutex mutex_;
    std::vector<std::string> requests_;
    std::vector<std::string> replies_;
    LoopbackServer server_;
};

// Bytes until the peer closes or timeoutMs pass without data.
std::string ReadAll(int fd, int timeoutMs = 5000);
// Reads one request: the header up to an empty line (LF or CRLF) and its Content-Length body.
std::string ReadRequest(int fd, int timeoutMs = 5000);
void SendAll(int fd, const std::string& data);

// Servers that misbehave; each script ends once the client has gone (or after 60 s).
// Reads the request, sends `head`, then one byte of `drip` every intervalMs, round and round.
void Trickle(int fd, const std::string& head, const std::string& drip, int intervalMs);
// Reads the request and holds the connection without sending a byte.
void Stall(int fd);
// Reads the request, sends `head`, then body bytes as fast as the client takes them.
void EndlessBody(int fd, const std::string& head);

// Debian's python3 running a program that prints its port on the first line of its output and
// then serves; stopped (SIGTERM, then waited for) with the object.
class PythonServer {
public:
    explicit PythonServer(const std::string& program);
    ~PythonServer();
    PythonServer(const PythonServer&) = delete;
    PythonServer& operator=(const PythonServer&) = delete;
    uint16_t Port() const { return port_; }

private:
    int pid_ = -1;
    int output_ = -1;
    uint16_t port_ = 0;
    std::string script_;
};

} // namespace ZuNetTest
