#pragma once

// Fixtures of the downloader's and the update manager's tests: a loopback HTTP server that
// answers by path and logs what it was asked, and keys and signatures made by minisign.

#include "ZuTestSupport.h"

#include "LoopbackServer.h"

#include <atomic>
#include <map>
#include <thread>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ZuUpdateTest {

class FileServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
    };
    FileServer();
    ~FileServer();
    uint16_t Port() const { return port_; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(Port()); }
    void Set(const std::string& path, const std::string& body, int status = 200);
    void Remove(const std::string& path);
    // The request targets (path and query) in the order they came.
    std::vector<std::string> Requests();
    int Count(const std::string& target);

private:
    std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::vector<std::string> requests_;
    // Serves until the object goes (a slow fixture must not outlast an idle limit).
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A key pair without a password; Sign writes file + ".minisig".
class Signer {
public:
    Signer();
    // The base64 line of the public key.
    const std::string& PublicKey() const { return publicKey_; }
    void Sign(const std::string& file, bool prehashed = true) const;
    // With the trusted comment given (no quote in it).
    void Sign(const std::string& file, const std::string& trustedComment) const;
    // The trusted comment naming an update entry's time and package file.
    static std::string EntryComment(const std::string& time, const std::string& file) { return "time:" + time + "\tfile:" + file; }
    // Serves body at target, and its signature at target + ".minisig".
    void ServeSigned(FileServer& server, const std::string& target, const std::string& body) const;

private:
    ZuTest::TempDir dir_;
    std::string publicKey_;
};

std::string Zlib(const std::string& data);
std::string Md5Hex(const std::string& data);

} // namespace ZuUpdateTest
