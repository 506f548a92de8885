#pragma once

#include <cstdint>
#include <string>

// Blocking IPv4 TCP sockets over POSIX; plain return codes, no exceptions. Addresses are
// IPv4 in network byte order (the first octet in the lowest-addressed byte).
namespace ZuPlatform {

using SocketHandle = int;
constexpr SocketHandle kNoSocket = -1;

// Results of the transfer calls besides a byte count.
constexpr int32_t kSocketClosed = 0;      // the peer closed
constexpr int32_t kSocketError = -1;      // any other failure
constexpr int32_t kSocketWouldBlock = -2; // a non-blocking socket has nothing to give or take
constexpr int32_t kSocketTimedOut = -3;   // the wait bound passed

// The protocol number of "tcp"; false when the protocol database has no such entry.
bool TcpProtocolNumber(int& number) noexcept;
// A stream socket (close-on-exec); kNoSocket on failure.
SocketHandle SocketCreateTcp(int protocol) noexcept;
// 0 on success, -1 on failure.
int SocketClose(SocketHandle socket) noexcept;
bool SocketSetBlocking(SocketHandle socket, bool blocking) noexcept;

// Connects within timeoutMs milliseconds (negative: no bound); 0 on success, -1 on failure
// (refused, unreachable or timed out; LastErrorCode tells which).
int SocketConnect(SocketHandle socket, uint32_t address, uint16_t port, int32_t timeoutMs) noexcept;
// At most count bytes: the count received, kSocketClosed, kSocketError, kSocketWouldBlock or
// kSocketTimedOut when nothing arrived within timeoutMs (negative: no bound).
int32_t SocketReceive(SocketHandle socket, void* buffer, int32_t count, int32_t timeoutMs) noexcept;
// Sends without ever raising SIGPIPE: the count sent, kSocketClosed (the peer is gone),
// kSocketError, kSocketWouldBlock or kSocketTimedOut.
int32_t SocketSend(SocketHandle socket, const void* data, int32_t count, int32_t timeoutMs) noexcept;

// The first IPv4 address of a host name and its canonical name; false when none is found.
bool ResolveHostName(const char* name, uint32_t& address, std::string& canonicalName) noexcept;
// The name of an address from the resolver; false when it knows none.
bool ResolveAddress(uint32_t address, std::string& name) noexcept;
// This machine's host name; false on failure.
bool LocalHostName(std::string& name) noexcept;
// Dotted IPv4 text to an address; false for anything else.
bool ParseDottedAddress(const char* text, uint32_t& address) noexcept;

// Datagrams (IPv4 UDP).
// A datagram socket (close-on-exec); kNoSocket on failure.
SocketHandle SocketCreateUdp() noexcept;
// One datagram of count bytes to address:port, with the caller's flags and never SIGPIPE: the
// count sent, kSocketWouldBlock, kSocketTimedOut when the socket could take nothing within
// timeoutMs (negative: no bound), or kSocketError (a datagram too large, no route, ...).
int32_t SocketSendTo(SocketHandle socket, const void* data, int32_t count, uint32_t address, uint16_t port,
                     int flags, int32_t timeoutMs) noexcept;

} // namespace ZuPlatform
