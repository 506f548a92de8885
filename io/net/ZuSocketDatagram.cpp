// The datagram side of the socket stream: a UDP socket, its target and SendTo.

#include "core/ZuException.h"
#include "io/net/ZuSocketStream.h"

void ZuSocketStream::CreateUdpSocket() {
    CloseSocket();
    socket_ = ZuPlatform::SocketCreateUdp();
    if (socket_ == ZuPlatform::kNoSocket) ZuRaise(ZuException::NetworkError, "Could not create UDP socket.");
    protocol_ = 0;
    // Only for the record, as for TCP: a machine whose own name does not resolve still sends.
    local_.Clear();
    try {
        local_.SetLocalHost();
    } catch (const ZuException&) {
    }
}

void ZuSocketStream::SetDatagramTarget(uint32_t address, uint16_t port) noexcept {
    datagramAddress_ = address;
    datagramPort_ = port;
    datagramMode_ = 1;
}

int32_t ZuSocketStream::SendTo(const void* data, int32_t count, uint32_t address, uint16_t port, int32_t flags) {
    CheckOpen();
    const int32_t n = ZuPlatform::SocketSendTo(socket_, data, count, address, port, flags, transferTimeoutMs_);
    if (n > 0) return n;
    if (n == ZuPlatform::kSocketWouldBlock) return 0;
    return -1;
}

void ZuSocketStream::WriteDatagram(const void* data, int32_t count) {
    CheckOpen();
    // Nothing to send is no datagram (as for a connection).
    if (count <= 0) return;
    if (SendTo(data, count, datagramAddress_, datagramPort_, 0) < count)
        ZuRaise(ZuException::NetworkError, "Not all data have been sent.");
}
