#pragma once

#include "io/ZuMemoryStream.h"
#include "io/ZuStreamTextReader.h"
#include "io/ZuStreamTextWriter.h"
#include "io/net/ZuSocketStream.h"
#include "io/xml/ZuAttribute.h"

#include <cstdint>
#include <memory>

// A minimal HTTP/1.0 client in the form of a stream: Prepare a GET or a POST (this connects),
// SendRequest, then read the reply body with Read until it gives 0 or less. One stream serves
// one request.
class ZuHTTPStream : public ZuTCPClient {
public:
    enum Method : int32_t { Get = 0, Post = 1 };
    // One request, from connecting to the last byte of the body (redirections included),
    // ends within this; a reply header may hold this many bytes, a body by default these.
    static constexpr int32_t kRequestTimeoutMs = 60000;
    static constexpr int32_t kMaxHeaderBytes = 64 * 1024;
    static constexpr int64_t kMaxBodyBytes = int64_t(64) << 20;

    ZuHTTPStream();
    ~ZuHTTPStream() override;

    // Parameters (or null) go into the query, values percent-encoded.
    void PrepareGet(const ZuString& host, const ZuString& path, const ZuAttributeList* parameters, uint16_t port);
    // Parameters (or null) go into the form body, names and values percent-encoded.
    void PreparePost(const ZuString& host, const ZuString& path, const ZuAttributeList* parameters, uint16_t port);
    // A GET of an address "http://host:port/path?query" (scheme and port optional): connects
    // and keeps the query. Another scheme is refused (code 513) before anything is sent, so
    // an address meant to be private is never fetched in clear.
    void OpenURL(const ZuString& url);
    // Sends the request and reads the reply header, following at most redirects redirections
    // to plain-HTTP or relative locations. True for a final status of 200 to 299.
    bool SendRequest(int32_t redirects);

    // The bound of the next request's whole, in milliseconds (negative: none); set before
    // Prepare. A request that passes it raises "The HTTP request did not complete in time."
    // (code 513).
    void SetRequestTimeout(int32_t ms) noexcept { requestTimeoutMs_ = ms; }
    // The most body bytes Read gives; a reply that announces or sends more raises "The HTTP
    // reply is too large." (code 513).
    void SetMaxBodySize(int64_t bytes) noexcept { maxBodyBytes_ = bytes; }

    // The reply body, within the bounds above. A body that ends before the length its reply
    // announced raises "The HTTP reply ended before its announced length." (code 513); a wait
    // that ran out (the request's bound or a transfer's) the time-out's error above.
    int32_t Read(void* buffer, int32_t count) override;

    // The reply's Content-Length, 0 when it gave none.
    int64_t GetSize() override { return contentLength_; }
    // Appends a pair to the reply headers.
    virtual void AddHeader(const ZuString& name, const ZuString& value);
    // Raises "Requested HTTP header not found." (code 513) when there is none of that name.
    ZuString GetReplyHeader(const ZuString& name) const;
    const ZuAttributeList& GetReplyHeaders() const noexcept { return replyHeaders_; }

    int32_t GetStatus() const noexcept { return status_; }
    const ZuString& GetReason() const noexcept { return reason_; }
    const ZuString& GetHost() const noexcept { return host_; }
    const ZuString& GetPath() const noexcept { return path_; }
    uint16_t GetRequestPort() const noexcept { return requestPort_; }

    // Codes 0-32 and the low bytes 128-255 as "%XX" of their low byte.
    static ZuString EscapePath(const ZuString& path);
    // Everything but ASCII letters and digits as "%XX" of its low byte.
    static ZuString EncodeValue(const ZuString& value);
    // Everything but ASCII letters and digits as "%XX" of each of its UTF-8 bytes.
    static ZuString EncodeFormText(const ZuString& text);
    // "scheme://host:port/path" (scheme and port optional); port 80 when absent or 0.
    static void SplitURL(const ZuString& url, ZuString& host, ZuString& path, uint16_t& port);
    // A location against the path it came from: an absolute path stands as it is, anything
    // else replaces the last level of base (leading "../" climb).
    static ZuString ResolveRelative(const ZuString& basePath, const ZuString& location);

private:
    void Prepare(int32_t method, const ZuString& host, const ZuString& path, uint16_t port);
    void ReadReplyHeader();
    bool SendRequestWithin(int32_t redirects);
    [[noreturn]] void RaiseLate() const;

    std::unique_ptr<ZuStreamTextWriter> writer_;
    std::unique_ptr<ZuStreamTextReader> reader_;
    ZuAttributeList requestHeaders_;
    ZuAttributeList replyHeaders_;
    ZuString host_;
    ZuString path_;
    ZuString query_;
    uint16_t requestPort_ = 0;
    ZuMemoryStream body_;
    int64_t contentLength_ = 0;
    bool lengthGiven_ = false;
    int32_t status_ = -1;
    ZuString reason_;
    int32_t method_ = Get;
    int32_t requestTimeoutMs_ = kRequestTimeoutMs;
    int64_t maxBodyBytes_ = kMaxBodyBytes;
    // Bytes read of the reply's header, then of its body.
    bool inBody_ = false;
    int64_t headerRead_ = 0;
    int64_t bodyRead_ = 0;
};
