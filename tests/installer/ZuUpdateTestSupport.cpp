/*
 * Answers HTTP requests from a table of replies on a background thread, and runs minisign to make
 * the signatures served from it. Tests fill the table from their own thread while the server reads
 * it, so one mutex guards both the table and the request log. Connections are handled one at a
 * time and closed after one reply. The signer works through files in its own temporary directory,
 * so its keys last as long as the object.
 */
#include "ZuUpdateTestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "ZuInstallerTestSupport.h"

namespace ZuUpdateTest {

FileServer::FileServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // The port in the zeroed address is 0, so the kernel picks a free one; getsockname below reads
    // it back.
    EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(::listen(listener_, 16), 0);
    socklen_t length = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length);
    port_ = ntohs(a.sin_port);
    // Started last, since the loop uses the listening socket at once.
    thread_ = std::thread([this] {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            // The 100 ms timeout brings an idle loop back to the stop_ check; without it the
            // destructor's join could hang.
            if (::poll(&p, 1, 100) <= 0) continue;
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            const std::string request = ZuNetTest::ReadRequest(fd);
            std::string target;
            const size_t space = request.find(' ');
            // For "GET /a?b HTTP/1.0" the spaces are at 3 and 8, so this takes 4 characters from
            // 4: "/a?b".
            if (space != std::string::npos) target = request.substr(space + 1, request.find(' ', space + 1) - space - 1);
            Reply reply{404, "not here"};
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // Logged before the reply goes out, so a client that has its answer finds its
                // request counted, a 404 too.
                requests_.push_back(target);
                auto it = replies_.find(target);
                if (it != replies_.end()) reply = it->second;
            }
            ZuNetTest::SendAll(fd, "HTTP/1.0 " + std::to_string(reply.status) + " X\r\nContent-Length: " +
                                       std::to_string(reply.body.size()) + "\r\n\r\n" + reply.body);
            ::close(fd);
        }
    });
}

FileServer::~FileServer() {
    stop_ = true;
    // Join before closing, as the thread still polls the socket until it ends.
    thread_.join();
    ::close(listener_);
}

void FileServer::Set(const std::string& path, const std::string& body, int status) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[path] = Reply{status, body};
}

void FileServer::Remove(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_.erase(path);
}

std::vector<std::string> FileServer::Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

int FileServer::Count(const std::string& target) {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    // Whole targets are compared: "/a?x=1" does not count for "/a".
    for (const std::string& r : requests_) n += r == target;
    return n;
}

Signer::Signer() {
    ZuTest::RunCommand("minisign -G -W -p " + dir_.Path("k.pub") + " -s " + dir_.Path("k.sec") + " </dev/null >/dev/null 2>&1");
    std::istringstream lines(ZuInstallerTest::ReadBytes(dir_.Path("k.pub")));
    std::string line;
    // Skips the "untrusted comment" line, leaving the base64 key line.
    while (std::getline(lines, line))
        if (!line.empty() && line.rfind("untrusted", 0) != 0) publicKey_ = line;
    EXPECT_FALSE(publicKey_.empty()) << "minisign made no key";
}

void Signer::Sign(const std::string& file, bool prehashed) const {
    // "-l" selects minisign's legacy signature, over the file itself rather than its hash.
    ZuTest::RunCommand(std::string("minisign -S ") + (prehashed ? "" : "-l ") + "-s " + dir_.Path("k.sec") + " -m " +
                       file + " </dev/null >/dev/null 2>&1");
}

void Signer::Sign(const std::string& file, const std::string& trustedComment) const {
    ZuTest::RunCommand("minisign -S -s " + dir_.Path("k.sec") + " -m " + file + " -t '" + trustedComment +
                       "' </dev/null >/dev/null 2>&1");
}

void Signer::ServeSigned(FileServer& server, const std::string& target, const std::string& body) const {
    ZuTest::TempDir scratch;
    const std::string file = scratch.Path("served");
    ZuInstallerTest::WriteBytes(file, body);
    Sign(file);
    server.Set(target, body);
    server.Set(target + ".minisig", ZuInstallerTest::ReadBytes(file + ".minisig"));
}

std::string Zlib(const std::string& data) {
    // Worst-case size first; compress2 then sets size to the bytes written, and resize cuts the
    // rest.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(data.data()),
              static_cast<uLong>(data.size()), 9);
    out.resize(size);
    return out;
}

// md5sum prints 32 hex digits, then a file name, which is cut off.
std::string Md5Hex(const std::string& data) { return ZuTest::RunCommand("md5sum", data).substr(0, 32); }

} // namespace ZuUpdateTest
