/*
 * Sends HTTP/1.0 GET and form POST requests over a TCP connection and then serves as the stream
 * from which the reply body is read. PrepareGet, PreparePost or OpenURL connects and stores the
 * request; SendRequest writes it, reads the reply header and follows redirects; Read then delivers
 * the body. inBody_ tells Read whether bytes count against the header limit or the body limit. The
 * deadline is set in Prepare, before connecting, and a failure after it is raised as a late
 * request.
 */
#include "io/net/ZuHTTPStream.h"

#include "core/ZuException.h"
#include "core/ZuSharedBuffer.h"
#include "core/system/ZuPath.h"

namespace {

const char kHex[] = "0123456789ABCDEF";

void AppendEscaped(ZuString& out, uint8_t byte) {
    out.AppendChar('%');
    out.AppendChar(static_cast<char16_t>(kHex[byte >> 4]));
    out.AppendChar(static_cast<char16_t>(kHex[byte & 15]));
}

bool IsAlphanumeric(char16_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// pairs of name '=' value joined by '&'.
template <typename EncodeName, typename EncodeValue>
ZuString JoinPairs(const ZuAttributeList& pairs, EncodeName name, EncodeValue value) {
    ZuString out;
    for (int32_t i = 0; i < pairs.Count(); ++i) {
        if (i > 0) out.AppendChar('&');
        out.Append(name(pairs[i]->name));
        out.AppendChar('=');
        out.Append(value(pairs[i]->value));
    }
    return out;
}

// A Content-Length: decimal digits only, within 64 bits; anything else is no length.
int64_t ParseLength(const ZuString& value) {
    const int32_t n = value.Length();
    // Eighteen digits stay below 10^18, well inside int64_t, so the loop below cannot overflow.
    if (n == 0 || n > 18) ZuRaise(ZuException::HttpError, "Invalid HTTP reply header.");
    int64_t length = 0;
    for (int32_t i = 0; i < n; ++i) {
        const char16_t c = value.At(i);
        if (c < '0' || c > '9') ZuRaise(ZuException::HttpError, "Invalid HTTP reply header.");
        length = length * 10 + (c - '0');
    }
    return length;
}

bool StartsWithNoCase(const ZuString& text, const char* prefix) {
    ZuString start(prefix);
    return text.Length() >= start.Length() && ZuString::CompareNoCase(text, 0, start, 0, start.Length()) == 0;
}

} // namespace

ZuHTTPStream::ZuHTTPStream() = default;

ZuHTTPStream::~ZuHTTPStream() {
    // Dropped while this object is still whole: both hold it as their stream, and the writer's
    // destructor may still write waiting bytes to it.
    reader_.reset();
    writer_.reset();
}

// ---------------------------------------------------------------------------------------------
// Encodings

ZuString ZuHTTPStream::EscapePath(const ZuString& path) {
    ZuString out;
    for (int32_t i = 0; i < path.Length(); ++i) {
        char16_t c = path.At(i);
        auto low = static_cast<uint8_t>(c & 0xFF);
        // As int8_t the bytes 128 to 255 are negative, so one comparison catches them along with
        // the controls and the space: é (0xE9) becomes %E9, a space %20. '%', '/' and '?' pass
        // unchanged.
        if (static_cast<int8_t>(low) <= 32) AppendEscaped(out, low);
        else out.AppendChar(c);
    }
    return out;
}

// A character other than an ASCII letter or digit yields one escape of its low byte, so é becomes
// %E9 here but %C3%A9 in EncodeFormText, which escapes UTF-8 bytes.
ZuString ZuHTTPStream::EncodeValue(const ZuString& value) {
    ZuString out;
    for (int32_t i = 0; i < value.Length(); ++i) {
        char16_t c = value.At(i);
        if (IsAlphanumeric(c)) out.AppendChar(c);
        else AppendEscaped(out, static_cast<uint8_t>(c & 0xFF));
    }
    return out;
}

ZuString ZuHTTPStream::EncodeFormText(const ZuString& text) {
    ZuSharedBuffer bytes = text.ToUTF8(false);
    ZuString out;
    for (int32_t i = 0; i < bytes.Size(); ++i) {
        uint8_t b = bytes.Data()[i];
        if (IsAlphanumeric(b)) out.AppendChar(b);
        else AppendEscaped(out, b);
    }
    return out;
}

// For "name:8080/a?b=1" this gives host name, port 8080 and path /a?b=1: the query stays in the
// path, and OpenURL separates it.
void ZuHTTPStream::SplitURL(const ZuString& url, ZuString& host, ZuString& path, uint16_t& port) {
    ZuString rest = url;
    int32_t scheme = rest.FindString("://");
    if (scheme >= 0) rest = rest.Mid(scheme + 3);
    int32_t slash = rest.Find('/');
    if (slash < 0) {
        host = rest;
        path = "/";
    } else {
        host = rest.Left(slash);
        path = rest.Mid(slash);
    }
    int32_t colon = host.Find(':');
    port = 80;
    if (colon >= 0) {
        int64_t value = host.Mid(colon + 1).ToInteger(10);
        port = (value <= 0 || value > 65535) ? 80 : static_cast<uint16_t>(value);
        host = host.Left(colon);
    }
}

ZuString ZuHTTPStream::ResolveRelative(const ZuString& basePath, const ZuString& location) {
    if (!location.IsEmpty() && location.At(0) == '/') return location;
    int32_t cut = basePath.FindLast('\\');
    ZuString directory = cut >= 0 ? basePath.Left(cut) : ZuPath::ExtractDirectory(basePath);
    if (directory.IsEmpty()) directory = "/";
    return ZuPath::Join(directory, location);
}

// ---------------------------------------------------------------------------------------------
// Requests

void ZuHTTPStream::Prepare(int32_t method, const ZuString& host, const ZuString& path, uint16_t port) {
    status_ = -1;
    method_ = method;
    inBody_ = false;
    SetDeadline(requestTimeoutMs_);
    try {
        Connect(port, host);
    } catch (const ZuException&) {
        if (DeadlinePassed()) RaiseLate();
        throw;
    }
    ZuPlatform::SocketSetBlocking(socket_, true);
    // What an earlier request left in body_ and query_ must go before the callers fill in their
    // own, which is why they call Prepare first. requestHeaders_ is not touched here.
    body_.Reset();
    host_ = host;
    path_ = path;
    requestPort_ = port;
    query_.Clear();
}

void ZuHTTPStream::PrepareGet(const ZuString& host, const ZuString& path, const ZuAttributeList* parameters,
                              uint16_t port) {
    Prepare(Get, host, path, port);
    if (parameters)
        query_ = JoinPairs(*parameters, [](const ZuString& n) { return n; }, [](const ZuString& v) { return EncodeValue(v); });
}

void ZuHTTPStream::OpenURL(const ZuString& url) {
    const int32_t scheme = url.FindString("://");
    if (scheme >= 0 && !StartsWithNoCase(url, "http://"))
        ZuRaise(ZuException::HttpError, "The address \"{0}\" does not use plain HTTP.", url);
    ZuString host, path;
    uint16_t port = 80;
    SplitURL(url, host, path, port);
    // The query is sent as written in the address: EncodeValue is not applied to it, so it should
    // already be escaped.
    const int32_t question = path.Find('?');
    ZuString query;
    if (question >= 0) {
        query = path.Mid(question + 1);
        path = path.Left(question);
    }
    Prepare(Get, host, path, port);
    query_ = query;
}

void ZuHTTPStream::PreparePost(const ZuString& host, const ZuString& path, const ZuAttributeList* parameters,
                               uint16_t port) {
    Prepare(Post, host, path, port);
    if (parameters) {
        // Both sides encoded: a '&', '=', '+' or '%' in a value must not change the form.
        ZuStreamTextWriter form(&body_, "utf-8");
        form.WriteText(JoinPairs(*parameters, EncodeFormText, EncodeFormText));
        form.Close();
    }
}

void ZuHTTPStream::RaiseLate() const {
    ZuRaise(ZuException::HttpError, "The HTTP request did not complete in time.");
}

int32_t ZuHTTPStream::Read(void* buffer, int32_t count) {
    const int32_t n = ZuTCPClient::Read(buffer, count);
    if (!inBody_) {
        // The header is read byte by byte through here; an endless one reads as cut, and
        // the header reading refuses it (the line reader takes errors for the end).
        if (n > 0 && (headerRead_ += n) > kMaxHeaderBytes) return -1;
        return n;
    }
    if (n > 0 && (bodyRead_ += n) > maxBodyBytes_) ZuRaise(ZuException::HttpError, "The HTTP reply is too large.");
    // A body cut by the deadline or a stalled transfer is no whole body.
    if (TimedOut()) RaiseLate();
    // lengthGiven_ separates an announced length of 0 from none at all, since contentLength_ is 0
    // in both. Without a length the end of the connection ends the body. A count of 0 asks for
    // nothing and so proves no end.
    if (count > 0 && n <= 0 && lengthGiven_ && bodyRead_ < contentLength_)
        ZuRaise(ZuException::HttpError, "The HTTP reply ended before its announced length.");
    return n;
}

bool ZuHTTPStream::SendRequest(int32_t redirects) {
    try {
        // Redirects recurse into SendRequestWithin rather than here, so this one handler covers
        // the hops, and none of them calls SetDeadline.
        return SendRequestWithin(redirects);
    } catch (const ZuException&) {
        // Whatever step the deadline or a stalled wait cut, the request came too late.
        if (TimedOut()) RaiseLate();
        throw;
    }
}

bool ZuHTTPStream::SendRequestWithin(int32_t redirects) {
    if (method_ != Get && method_ != Post) return false;
    inBody_ = false;
    headerRead_ = 0;
    bodyRead_ = 0;
    reader_.reset();
    writer_.reset();
    writer_ = std::make_unique<ZuStreamTextWriter>(this, "utf-8");
    ZuString line;
    if (method_ == Get) {
        line = ZuString::ConcatText("GET ", EscapePath(path_));
        if (!query_.IsEmpty()) {
            line.AppendChar('?');
            line.Append(query_);
        }
        // HTTP/1.0 rules out a chunked reply, so the body is plain bytes up to its length or the
        // end of the connection.
        line.AppendText(" HTTP/1.0");
        writer_->WriteLine(line);
    } else {
        line = ZuString::ConcatText("POST ", EscapePath(path_));
        line.AppendText(" HTTP/1.0");
        writer_->WriteLine(line);
        writer_->WriteLine("Content-Type: application/x-www-form-urlencoded");
        writer_->WriteLine(ZuFormat("Content-Length: {0}", body_.GetSize()));
    }
    writer_->WriteLine(ZuFormat("Host: {0}:{1}", host_, requestPort_));
    writer_->WriteLine("Connection: Close");
    for (int32_t i = 0; i < requestHeaders_.Count(); ++i)
        writer_->WriteLine(ZuFormat("{0}: {1}", requestHeaders_[i]->name, requestHeaders_[i]->value));
    writer_->WriteLine(ZuString());
    // The header must leave the writer's block before the body is copied straight to the socket,
    // or its last lines would follow the body.
    writer_->Close();
    if (body_.GetSize() > 0) {
        // Writing the form, or copying it on an earlier hop, left the position at the end.
        body_.Seek(0, FromStart);
        body_.CopyToStream(*this);
    }

    // The reader takes one byte at a time, so the body stays in the socket for Read.
    reader_ = std::make_unique<ZuStreamTextReader>(this, "utf-8", 1);
    ReadReplyHeader();

    // 302 / 100 is 3. With no redirects left a 3xx reply is treated like other replies: its body
    // can be read and the result is false.
    if (redirects > 0 && status_ / 100 == 3) {
        ZuString location = GetReplyHeader("Location");
        ZuString host = host_, path;
        uint16_t port = requestPort_;
        if (location.FindString("://") >= 0) {
            // Only plain HTTP is spoken here; another scheme is not followed.
            if (!StartsWithNoCase(location, "http://")) return false;
            SplitURL(location, host, path, port);
            // A form body is never handed to a host the reply names.
            if (method_ == Post && body_.GetSize() > 0 && (!host.EqualsNoCase(host_) || port != requestPort_))
                return false;
        } else {
            path = ResolveRelative(path_, location);
        }
        // A query in the location is still part of path and is sent from there; keeping the old
        // one would append a second.
        query_.Clear();
        host_ = host;
        path_ = path;
        requestPort_ = port;
        Connect(port, host);
        ZuPlatform::SocketSetBlocking(socket_, true);
        // The method is unchanged, so a redirected POST sends its body again.
        return SendRequestWithin(redirects - 1);
    }
    // Refuses an announced length before reading the body; otherwise the limit would strike only
    // after maxBodyBytes_ had been received.
    if (contentLength_ > maxBodyBytes_) ZuRaise(ZuException::HttpError, "The HTTP reply is too large.");
    inBody_ = true;
    return status_ / 100 == 2;
}

void ZuHTTPStream::ReadReplyHeader() {
    ZuString line;
    // Read answers -1 once the header passes its limit, and the reader takes that for the end of
    // the data, so this check must come before the result of ReadLine is used.
    const auto overflow = [&] {
        if (headerRead_ > kMaxHeaderBytes) ZuRaise(ZuException::HttpError, "Invalid HTTP reply header.");
    };
    const bool first = reader_->ReadLine(line);
    overflow();
    if (!first) ZuRaise(ZuException::HttpError, "Invalid HTTP reply header.");
    int32_t space = line.Find(' ');
    if (space < 0) ZuRaise(ZuException::HttpError, "Invalid HTTP reply header line.");
    // "HTTP/1.0 404 Not Found" has its space at 8: three characters from 9 give 404, and the text
    // from 12 is trimmed to "Not Found".
    status_ = static_cast<int32_t>(line.Mid(space + 1, 3).ToInteger(10));
    reason_ = line.Mid(space + 4).Trimmed();
    contentLength_ = 0;
    lengthGiven_ = false;
    for (;;) {
        const bool read = reader_->ReadLine(line);
        if (DeadlinePassed()) RaiseLate();
        overflow();
        if (!read) ZuRaise(ZuException::HttpError, "ZuHTTPStream reading HTTP reply header.");
        if (line.IsEmpty()) break;
        // Only the first colon splits, so a value such as name:8080 keeps its own.
        int32_t colon = line.Find(':');
        if (colon < 0) ZuRaise(ZuException::HttpError, "ZuHTTPStream invalid HTTP reply header line.");
        ZuString name = line.Left(colon).Trimmed();
        ZuString value = line.Mid(colon + 1).Trimmed();
        AddHeader(name, value);
        if (name.EqualsNoCase("Content-length")) {
            contentLength_ = ParseLength(value);
            lengthGiven_ = true;
        }
    }
    replyHeaders_.Sort();
}

void ZuHTTPStream::AddHeader(const ZuString& name, const ZuString& value) {
    replyHeaders_.Append(new ZuAttribute(name, value));
}

// Gives the first match without regard to case and raises when there is none, so a caller cannot
// take a missing header for an empty one.
ZuString ZuHTTPStream::GetReplyHeader(const ZuString& name) const {
    for (int32_t i = 0; i < replyHeaders_.Count(); ++i)
        if (replyHeaders_[i]->name.EqualsNoCase(name)) return replyHeaders_[i]->value;
    ZuRaise(ZuException::HttpError, "Requested HTTP header not found.");
}
