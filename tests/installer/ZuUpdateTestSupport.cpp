#include "ZuUpdateTestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <sstream>

#include "ZuInstallerTestSupport.h"

namespace ZuUpdateTest {

FileServer::FileServer() {
    server_ = std::make_unique<ZuNetTest::LoopbackServer>(
        [this](int fd, int) {
            const std::string request = ZuNetTest::ReadRequest(fd);
            std::string target;
            const size_t space = request.find(' ');
            if (space != std::string::npos) target = request.substr(space + 1, request.find(' ', space + 1) - space - 1);
            Reply reply{404, "not here"};
            {
                std::lock_guard<std::mutex> lock(mutex_);
                requests_.push_back(target);
                auto it = replies_.find(target);
                if (it != replies_.end()) reply = it->second;
            }
            ZuNetTest::SendAll(fd, "HTTP/1.0 " + std::to_string(reply.status) + " X\r\nContent-Length: " +
                                       std::to_string(reply.body.size()) + "\r\n\r\n" + reply.body);
        },
        100000);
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
    for (const std::string& r : requests_) n += r == target;
    return n;
}

Signer::Signer() {
    ZuTest::RunCommand("minisign -G -W -p " + dir_.Path("k.pub") + " -s " + dir_.Path("k.sec") + " </dev/null >/dev/null 2>&1");
    std::istringstream lines(ZuInstallerTest::ReadBytes(dir_.Path("k.pub")));
    std::string line;
    while (std::getline(lines, line))
        if (!line.empty() && line.rfind("untrusted", 0) != 0) publicKey_ = line;
    EXPECT_FALSE(publicKey_.empty()) << "minisign made no key";
}

void Signer::Sign(const std::string& file, bool prehashed) const {
    ZuTest::RunCommand(std::string("minisign -S ") + (prehashed ? "" : "-l ") + "-s " + dir_.Path("k.sec") + " -m " +
                       file + " </dev/null >/dev/null 2>&1");
}

std::string Zlib(const std::string& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(data.data()),
              static_cast<uLong>(data.size()), 9);
    out.resize(size);
    return out;
}

std::string Md5Hex(const std::string& data) { return ZuTest::RunCommand("md5sum", data).substr(0, 32); }

} // namespace ZuUpdateTest
