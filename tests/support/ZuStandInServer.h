#pragma once

// The stand-in for the maker's services (tests/presets/exchange/exchange_server.py, a Python
// server on raw sockets at 127.0.0.1): started with its replies, it keeps every request's bytes
// as request<i>.bin in a folder and ends when the object goes.

#include "ZuTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace ZuTest {

// A JSON string of the bytes.
inline std::string JsonText(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

class StandInServer {
public:
    struct Reply {
        int status = 200;
        std::string xml;  // sent as the upper-case hex of its zlib stream when not empty
        std::string body; // else sent as it stands
    };

    StandInServer(const std::vector<Reply>& replies, const TempDir& dir) : requests_(dir.Path("requests")) {
        RunCommand("mkdir -p " + ShellQuote(requests_));
        std::string json = "[";
        for (size_t i = 0; i < replies.size(); ++i) {
            if (i) json += ",";
            json += "{\"status\":" + std::to_string(replies[i].status) + ",";
            json += replies[i].xml.empty() ? "\"body\":" + JsonText(replies[i].body) : "\"xml\":" + JsonText(replies[i].xml);
            json += "}";
        }
        WriteFile(dir.Path("replies.json"), json + "]");
        const std::string command = std::string(ZU_PYTHON) + " " +
                                    ShellQuote(std::string(ZU_SOURCE_DIR) + "/tests/presets/exchange/exchange_server.py") +
                                    " " + ShellQuote(dir.Path("replies.json")) + " " + ShellQuote(requests_);
        pipe_ = popen(command.c_str(), "r");
        if (!pipe_ || std::fscanf(pipe_, "%d", &port_) != 1) port_ = 0;
    }
    // A "QUIT" client ends the server; then it is reaped.
    ~StandInServer() {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            (void)!write(fd, "QUIT\n\n", 6);
        if (fd >= 0) close(fd);
        if (pipe_) pclose(pipe_);
    }
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    int Port() const { return port_; }
    std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
    const std::string& Requests() const { return requests_; }

private:
    std::string requests_;
    FILE* pipe_ = nullptr;
    int port_ = 0;
};

} // namespace ZuTest
