#pragma once

#include "core/ZuString.h"
#include "io/ZuStream.h"
#include "platform/ZuPlatformSocket.h"

#include <cstdint>

// One end of a connection: its IPv4 address (network byte order) and its host name.
class ZuNetEntity {
public:
    // Sets the address and asks the resolver for its name (empty when it knows none).
    void SetAddress(uint32_t address);
    // Raises "Could not resolve network name \"{0}\"." (code 512) when the name has no address.
    void Resolve(const ZuString& hostName);
    // This machine's own name, resolved; raises "Could not resolve host network name." when
    // the system gives no name.
    void SetLocalHost();
    // "a.b.c.d", first octet first.
    ZuString FormatAddress() const;
    void Clear();

    bool IsValid() const noexcept { return valid_ != 0; }
    const ZuString& GetName() const noexcept { return name_; }
    uint32_t GetAddress() const noexcept { return address_; }

private:
    int32_t valid_ = 0;
    ZuString name_;
    uint32_t address_ = 0;
};

// A stream over a connected TCP socket. Reads and writes block the calling thread, each wait
// bounded by the stream's time-out so that a stalled peer cannot hold a host's thread for ever.
// Only Read and Write are its own: Seek skips by reading, the line read goes byte by byte.
class ZuSocketStream : public ZuStream {
public:
    // Connection set-up and each wait of a transfer give up after these.
    static constexpr int32_t kConnectTimeoutMs = 10000;
    static constexpr int32_t kTransferTimeoutMs = 20000;

    ZuSocketStream();
    ~ZuSocketStream() override;
    ZuSocketStream(const ZuSocketStream&) = delete;
    ZuSocketStream& operator=(const ZuSocketStream&) = delete;

    // Raises "The network socket stream has not been initialized." (code 512) without a socket.
    void CheckOpen() const;
    // closes the socket; the system's result, or -1 when there was none.
    int32_t CloseSocket();
    // A new TCP socket in place of any previous one.
    void CreateTcpSocket();

    // Up to count bytes; fewer only when the peer closed, an error or time-out stopped the
    // transfer (then the stream is at its end) or a non-blocking socket had no more. -1 when
    // nothing came before such a stop.
    int32_t Read(void* buffer, int32_t count) override;
    // In datagram mode each Write is one datagram to the target (one SendTo); fewer bytes
    // sent than asked raise "Not all data have been sent." (code 512).
    void Write(const void* data, int32_t count) override;

    // The local host, as far as its own name resolves.
    const ZuNetEntity& GetLocal() const noexcept { return local_; }
    ZuPlatform::SocketHandle GetSocket() const noexcept { return socket_; }
    bool HasSocket() const noexcept { return socket_ != ZuPlatform::kNoSocket; }
    // True before a connection and after the peer closed or a transfer failed.
    bool IsAtEnd() const noexcept { return atEnd_ != 0; }
    // Bounds of the waits, in milliseconds; negative waits without bound.
    void SetTimeouts(int32_t connectMs, int32_t transferMs) noexcept {
        connectTimeoutMs_ = connectMs;
        transferTimeoutMs_ = transferMs;
    }
    int32_t GetConnectTimeout() const noexcept { return connectTimeoutMs_; }
    int32_t GetTransferTimeout() const noexcept { return transferTimeoutMs_; }
    // One bound over everything from now on (connection, sends, reads), beside the per-wait
    // bounds: a peer that keeps each wait short cannot stretch the whole for ever. Negative
    // clears it.
    void SetDeadline(int32_t fromNowMs) noexcept;
    // True once a wait was cut because the deadline passed.
    bool DeadlinePassed() const noexcept { return deadlinePassed_; }
    // True once a wait ran out, by the deadline or by its own bound (cleared with the deadline).
    bool TimedOut() const noexcept { return timedOut_ || deadlinePassed_; }

    // Datagrams (IPv4 UDP). A new datagram socket in place of any previous one; datagram mode
    // stays as it was.
    void CreateUdpSocket();
    // Writes go to address (network byte order) and port as datagrams from now on; a new TCP
    // socket ends datagram mode.
    void SetDatagramTarget(uint32_t address, uint16_t port) noexcept;
    bool IsDatagramMode() const noexcept { return datagramMode_ != 0; }
    // One datagram: the count sent, 0 when the socket would block, -1 on any other failure
    // (a result of 0 bytes too). Raises CheckOpen's error without a socket.
    int32_t SendTo(const void* data, int32_t count, uint32_t address, uint16_t port, int32_t flags);

protected:
    // The wait a call may take: bound, shortened to what is left before the deadline; 0 (and
    // the deadline marked as passed) when nothing is left.
    int32_t WaitBound(int32_t bound) noexcept;
    void WriteDatagram(const void* data, int32_t count);

    ZuNetEntity local_;
    ZuPlatform::SocketHandle socket_ = ZuPlatform::kNoSocket;
    int protocol_ = 0;
    int32_t atEnd_ = 1;
    uint32_t datagramAddress_ = 0;
    uint16_t datagramPort_ = 0;
    int32_t datagramMode_ = 0;
    int32_t connectTimeoutMs_ = kConnectTimeoutMs;
    int32_t transferTimeoutMs_ = kTransferTimeoutMs;
    // Milliseconds of the steady clock; negative: none.
    int64_t deadline_ = -1;
    bool deadlinePassed_ = false;
    bool timedOut_ = false;
};

// A TCP client: the server's entity and port, and the connection set-up.
class ZuTCPClient : public ZuSocketStream {
public:
    ZuTCPClient();
    ~ZuTCPClient() override;

    // A new socket (closing any previous one) connected to host, a dotted address or a name.
    void Connect(uint16_t port, const ZuString& host);
    // Connects the socket to the remote address; a port of 0 keeps the stored one. Raises
    // "Could not connect to a TCP server (host {0}, port {1}, code {2})." (code 512).
    void ConnectPort(uint16_t port);

    const ZuNetEntity& GetRemote() const noexcept { return remote_; }
    uint16_t GetPort() const noexcept { return port_; }

protected:
    ZuNetEntity remote_;
    uint16_t port_ = 0;
};
