/*
 * Wraps the POSIX IPv4 socket and resolver calls in functions that report failure by return code.
 * A socket is created, optionally switched to non-blocking, connected, used for transfers and
 * closed by its owner; no state is kept here between calls. Time bounds are enforced by polling
 * before the system call, and the transfer calls do so only for sockets in blocking mode, since
 * non-blocking ones report kSocketWouldBlock at once. Results of errno are folded into the small
 * set of kSocket codes.
 */
#include "platform/ZuPlatformSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ZuPlatform {

namespace {

// The address is already in network byte order and is stored as it is; only the port is swapped
// here.
sockaddr_in MakeAddress(uint32_t address, uint16_t port) {
    sockaddr_in record;
    std::memset(&record, 0, sizeof record);
    record.sin_family = AF_INET;
    record.sin_port = htons(port);
    record.sin_addr.s_addr = address;
    return record;
}

// Waits for events on the socket; 1 ready, 0 timed out, -1 failure. A signal restarts the
// wait with what is left of the bound.
int Wait(SocketHandle socket, short events, int32_t timeoutMs) {
    using Clock = std::chrono::steady_clock;
    // Fixed once before the loop, so repeated signals can't stretch the wait: with a bound of 100
    // ms and a signal after 30, the next poll gets about 70. For a negative bound the deadline is
    // never read and poll gets -1.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        int left = -1;
        if (timeoutMs >= 0) {
            auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            left = rest < 0 ? 0 : static_cast<int>(rest);
        }
        pollfd entry{socket, events, 0};
        int n = ::poll(&entry, 1, left);
        // Also reached when poll reports only an error or hang-up, so ready means the next call on
        // the socket will not wait, not that it will succeed.
        if (n > 0) return 1;
        if (n == 0) return 0;
        if (errno != EINTR) return -1;
    }
}

// A descriptor whose flags can't be read counts as not blocking: the callers then skip the wait
// and let their own system call report the error.
bool IsBlocking(SocketHandle socket) {
    int flags = ::fcntl(socket, F_GETFL);
    return flags >= 0 && !(flags & O_NONBLOCK);
}

} // namespace

bool TcpProtocolNumber(int& number) noexcept {
    protoent entry;
    protoent* found = nullptr;
    char scratch[1024];
    // A missing entry gives return code 0 with found left null, so both are tested. The entry's
    // strings live in scratch; only the number leaves the function.
    if (::getprotobyname_r("tcp", &entry, scratch, sizeof scratch, &found) != 0 || !found) return false;
    number = found->p_proto;
    return true;
}

SocketHandle SocketCreateTcp(int protocol) noexcept {
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, protocol);
    return s < 0 ? kNoSocket : s;
}

// A failed close is not repeated: on Linux the descriptor is released even after EINTR, and its
// number may already belong to another thread's file.
int SocketClose(SocketHandle socket) noexcept { return ::close(socket) == 0 ? 0 : -1; }

// Reads the flags first so that the descriptor's other status flags survive the change.
bool SocketSetBlocking(SocketHandle socket, bool blocking) noexcept {
    int flags = ::fcntl(socket, F_GETFL);
    if (flags < 0) return false;
    flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return ::fcntl(socket, F_SETFL, flags) == 0;
}

int SocketConnect(SocketHandle socket, uint32_t address, uint16_t port, int32_t timeoutMs) noexcept {
    sockaddr_in record = MakeAddress(address, port);
    const bool blocking = IsBlocking(socket);
    // The bound needs a non-blocking connect; the socket's own mode comes back afterwards.
    if (blocking && timeoutMs >= 0 && !SocketSetBlocking(socket, false)) return -1;
    int result = ::connect(socket, reinterpret_cast<sockaddr*>(&record), sizeof record);
    // After EINTR the connection attempt goes on in the background, so it is waited for like
    // EINPROGRESS instead of being started again. A non-blocking socket without a bound skips this
    // and returns -1 with errno still EINPROGRESS.
    if (result != 0 && (errno == EINPROGRESS || errno == EINTR) && (blocking || timeoutMs >= 0)) {
        int ready = Wait(socket, POLLOUT, blocking && timeoutMs < 0 ? -1 : timeoutMs);
        if (ready == 1) {
            // Writable only means the attempt has ended; SO_ERROR holds its outcome, which is
            // moved to errno for the caller.
            int error = 0;
            socklen_t length = sizeof error;
            if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) result = 0;
            else errno = error ? error : errno;
        } else if (ready == 0) {
            errno = ETIMEDOUT;
        }
    }
    // Restoring the mode makes further system calls that may overwrite errno, the caller's only
    // clue to the reason.
    int saved = errno;
    if (blocking && timeoutMs >= 0) SocketSetBlocking(socket, true);
    errno = saved;
    return result == 0 ? 0 : -1;
}

int32_t SocketReceive(SocketHandle socket, void* buffer, int32_t count, int32_t timeoutMs) noexcept {
    for (;;) {
        if (timeoutMs >= 0 && IsBlocking(socket)) {
            int ready = Wait(socket, POLLIN, timeoutMs);
            if (ready == 0) return kSocketTimedOut;
            if (ready < 0) return kSocketError;
        }
        ssize_t n = ::recv(socket, buffer, static_cast<size_t>(count), 0);
        if (n > 0) return static_cast<int32_t>(n);
        // For a stream, zero bytes mean the peer has finished sending.
        if (n == 0) return kSocketClosed;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return kSocketWouldBlock;
        return kSocketError;
    }
}

int32_t SocketSend(SocketHandle socket, const void* data, int32_t count, int32_t timeoutMs) noexcept {
    for (;;) {
        if (timeoutMs >= 0 && IsBlocking(socket)) {
            int ready = Wait(socket, POLLOUT, timeoutMs);
            if (ready == 0) return kSocketTimedOut;
            if (ready < 0) return kSocketError;
        }
        // MSG_DONTWAIT after the wait: a bounded send never blocks past its bound.
        int flags = MSG_NOSIGNAL | (timeoutMs >= 0 ? MSG_DONTWAIT : 0);
        ssize_t n = ::send(socket, data, static_cast<size_t>(count), flags);
        if (n > 0) return static_cast<int32_t>(n);
        if (n == 0) return kSocketClosed;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // The buffer space poll announced was gone by the time of the send, so a blocking
            // socket waits again; a non-blocking one returns to its caller.
            if (timeoutMs >= 0 && IsBlocking(socket)) continue;
            return kSocketWouldBlock;
        }
        if (errno == EPIPE || errno == ECONNRESET) return kSocketClosed;
        return kSocketError;
    }
}

bool ResolveHostName(const char* name, uint32_t& address, std::string& canonicalName) noexcept {
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* result = nullptr;
    if (::getaddrinfo(name, nullptr, &hints, &result) != 0 || !result) return false;
    bool found = false;
    for (addrinfo* entry = result; entry; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || !entry->ai_addr) continue;
        address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr;
        // The resolver puts the canonical name on the first entry of the list only, hence result
        // and not entry; the name asked for stands in when there is none.
        canonicalName = result->ai_canonname ? result->ai_canonname : name;
        found = true;
        break;
    }
    ::freeaddrinfo(result);
    return found;
}

bool ResolveAddress(uint32_t address, std::string& name) noexcept {
    sockaddr_in record = MakeAddress(address, 0);
    char host[NI_MAXHOST];
    // NI_NAMEREQD makes an address without a name fail; otherwise the resolver would return its
    // digits as the name.
    if (::getnameinfo(reinterpret_cast<sockaddr*>(&record), sizeof record, host, sizeof host, nullptr, 0,
                      NI_NAMEREQD) != 0)
        return false;
    name = host;
    return true;
}

bool LocalHostName(std::string& name) noexcept {
    char buffer[256];
    if (::gethostname(buffer, sizeof buffer) != 0) return false;
    // A name cut to fit the buffer may come back without a terminator.
    buffer[sizeof buffer - 1] = 0;
    name = buffer;
    return true;
}

bool ParseDottedAddress(const char* text, uint32_t& address) noexcept {
    in_addr_t value = ::inet_addr(text);
    if (value == INADDR_NONE) return false;
    address = value;
    return true;
}

SocketHandle SocketCreateUdp() noexcept {
    int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    return s < 0 ? kNoSocket : s;
}

int32_t SocketSendTo(SocketHandle socket, const void* data, int32_t count, uint32_t address, uint16_t port,
                     int flags, int32_t timeoutMs) noexcept {
    // Cast to size_t, a negative count would become an enormous length.
    if (count < 0) return kSocketError;
    sockaddr_in record = MakeAddress(address, port);
    for (;;) {
        if (timeoutMs >= 0 && IsBlocking(socket)) {
            int ready = Wait(socket, POLLOUT, timeoutMs);
            if (ready == 0) return kSocketTimedOut;
            if (ready < 0) return kSocketError;
        }
        int all = flags | MSG_NOSIGNAL | (timeoutMs >= 0 ? MSG_DONTWAIT : 0);
        ssize_t n = ::sendto(socket, data, static_cast<size_t>(count), all, reinterpret_cast<sockaddr*>(&record),
                             sizeof record);
        // Unlike on the stream, zero is a success here: an empty datagram is valid and sends 0
        // bytes.
        if (n >= 0) return static_cast<int32_t>(n);
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (timeoutMs >= 0 && IsBlocking(socket)) continue;
            return kSocketWouldBlock;
        }
        return kSocketError;
    }
}

} // namespace ZuPlatform
