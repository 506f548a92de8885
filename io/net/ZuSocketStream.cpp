#include "io/net/ZuSocketStream.h"

#include "core/ZuException.h"
#include "core/ZuSharedBuffer.h"

#include "platform/ZuPlatformError.h"

#include <cerrno>
#include <chrono>
#include <string>

// ---------------------------------------------------------------------------------------------
// ZuNetEntity

void ZuNetEntity::SetAddress(uint32_t address) {
    address_ = address;
    valid_ = 1;
    std::string name;
    name_ = ZuPlatform::ResolveAddress(address, name) ? ZuString::FromUTF8(name.c_str()) : ZuString();
}

void ZuNetEntity::Resolve(const ZuString& hostName) {
    ZuSharedBuffer bytes = hostName.ToUTF8(true);
    uint32_t address = 0;
    std::string canonical;
    if (!ZuPlatform::ResolveHostName(reinterpret_cast<const char*>(bytes.Data()), address, canonical))
        ZuRaise(ZuException::NetworkError, "Could not resolve network name \"{0}\".", hostName);
    address_ = address;
    name_ = ZuString::FromUTF8(canonical.c_str());
    valid_ = 1;
}

void ZuNetEntity::SetLocalHost() {
    std::string name;
    if (!ZuPlatform::LocalHostName(name)) ZuRaise(ZuException::NetworkError, "Could not resolve host network name.");
    Resolve(ZuString::FromUTF8(name.c_str()));
}

ZuString ZuNetEntity::FormatAddress() const {
    return ZuFormat("{0}.{1}.{2}.{3}", address_ & 0xFF, (address_ >> 8) & 0xFF, (address_ >> 16) & 0xFF,
                    (address_ >> 24) & 0xFF);
}

void ZuNetEntity::Clear() {
    valid_ = 0;
    name_.Clear();
    address_ = 0;
}

// ---------------------------------------------------------------------------------------------
// ZuSocketStream

namespace {
int64_t SteadyMs() noexcept {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

ZuSocketStream::ZuSocketStream() = default;

void ZuSocketStream::SetDeadline(int32_t fromNowMs) noexcept {
    deadline_ = fromNowMs < 0 ? -1 : SteadyMs() + fromNowMs;
    deadlinePassed_ = false;
    timedOut_ = false;
}

int32_t ZuSocketStream::WaitBound(int32_t bound) noexcept {
    if (deadline_ < 0) return bound;
    const int64_t left = deadline_ - SteadyMs();
    if (left <= 0) {
        deadlinePassed_ = true;
        return 0;
    }
    return bound < 0 || left < bound ? static_cast<int32_t>(left) : bound;
}

ZuSocketStream::~ZuSocketStream() { CloseSocket(); }

void ZuSocketStream::CheckOpen() const {
    if (socket_ == ZuPlatform::kNoSocket)
        ZuRaise(ZuException::NetworkError, "The network socket stream has not been initialized.");
}

int32_t ZuSocketStream::CloseSocket() {
    if (socket_ == ZuPlatform::kNoSocket) return -1;
    int32_t result = ZuPlatform::SocketClose(socket_);
    socket_ = ZuPlatform::kNoSocket;
    atEnd_ = 1;
    return result;
}

void ZuSocketStream::CreateTcpSocket() {
    int protocol = 0;
    if (!ZuPlatform::TcpProtocolNumber(protocol))
        ZuRaise(ZuException::NetworkError, "Could not retrieve TCP protocol info.");
    CloseSocket();
    socket_ = ZuPlatform::SocketCreateTcp(protocol);
    if (socket_ == ZuPlatform::kNoSocket) ZuRaise(ZuException::NetworkError, "Could not create TCP socket.");
    protocol_ = protocol;
    datagramMode_ = 0;
    // Only for the record: a machine whose own name does not resolve still connects.
    local_.Clear();
    try {
        local_.SetLocalHost();
    } catch (const ZuException&) {
    }
}

int32_t ZuSocketStream::Read(void* buffer, int32_t count) {
    CheckOpen();
    if (count <= 0) return 0;
    auto* bytes = static_cast<uint8_t*>(buffer);
    int32_t total = 0;
    while (total < count) {
        const int32_t wait = WaitBound(transferTimeoutMs_);
        if (deadlinePassed_) {
            atEnd_ = 1;
            return total > 0 ? total : -1;
        }
        int32_t n = ZuPlatform::SocketReceive(socket_, bytes + total, count - total, wait);
        if (n > 0) {
            total += n;
            continue;
        }
        if (n == ZuPlatform::kSocketWouldBlock) return total;
        // A wait the deadline had shortened ran out: the deadline is the cause.
        if (n == ZuPlatform::kSocketTimedOut && wait != transferTimeoutMs_) deadlinePassed_ = true;
        if (n == ZuPlatform::kSocketTimedOut) timedOut_ = true;
        // Closed by the peer, failed or timed out.
        atEnd_ = 1;
        return total > 0 ? total : -1;
    }
    return total;
}

void ZuSocketStream::Write(const void* data, int32_t count) {
    if (datagramMode_ != 0) {
        WriteDatagram(data, count);
        return;
    }
    if (socket_ == ZuPlatform::kNoSocket) ZuRaise(ZuException::NetworkError, "Could not write to socket stream.");
    if (count <= 0) return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    int32_t sent = 0;
    while (sent < count) {
        const int32_t wait = WaitBound(transferTimeoutMs_);
        if (deadlinePassed_) break;
        int32_t n = ZuPlatform::SocketSend(socket_, bytes + sent, count - sent, wait);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n == ZuPlatform::kSocketWouldBlock) break;
        if (n == ZuPlatform::kSocketTimedOut && wait != transferTimeoutMs_) deadlinePassed_ = true;
        if (n == ZuPlatform::kSocketTimedOut) timedOut_ = true;
        atEnd_ = 1;
        if (sent == 0)
            ZuRaise(ZuException::NetworkError, "All data were not sent before target disconnected.");
        break;
    }
    if (sent < count) ZuRaise(ZuException::NetworkError, "Not all data have been sent.");
}

// ---------------------------------------------------------------------------------------------
// ZuTCPClient

ZuTCPClient::ZuTCPClient() = default;

ZuTCPClient::~ZuTCPClient() { remote_.Clear(); }

void ZuTCPClient::Connect(uint16_t port, const ZuString& host) {
    CreateTcpSocket();
    ZuSharedBuffer bytes = host.ToUTF8(true);
    uint32_t address = 0;
    if (ZuPlatform::ParseDottedAddress(reinterpret_cast<const char*>(bytes.Data()), address))
        remote_.SetAddress(address);
    else
        remote_.Resolve(host);
    ConnectPort(port);
}

void ZuTCPClient::ConnectPort(uint16_t port) {
    CheckOpen();
    if (port != 0) port_ = port;
    const int32_t wait = WaitBound(connectTimeoutMs_);
    if (deadlinePassed_ || ZuPlatform::SocketConnect(socket_, remote_.GetAddress(), port_, wait) != 0) {
        // A wait the deadline had shortened that ran out: the deadline is the cause.
        if (wait != connectTimeoutMs_ && ZuPlatform::LastErrorCode() == ETIMEDOUT) deadlinePassed_ = true;
        ZuRaise(ZuException::NetworkError, "Could not connect to a TCP server (host {0}, port {1}, code {2}).",
                remote_.FormatAddress(), port_, -1);
    }
    atEnd_ = 0;
}
