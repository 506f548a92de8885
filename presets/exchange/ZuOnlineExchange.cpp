// The online preset exchange: one receive and at most one send over plain HTTP, merged into
// the preset file, which is written at most once per exchange.

#include "presets/exchange/ZuOnlineExchange.h"

#include "presets/ZuPresetManager.h"
#include "presets/exchange/ZuExchangeProgress.h"
#include "presets/exchange/ZuExchangeSettings.h"

#include "core/ZuException.h"
#include "core/system/ZuDateTime.h"
#include "core/system/ZuFileSystem.h"
#include "io/ZuMemoryStream.h"
#include "io/ZuStdFileStream.h"
#include "io/net/ZuHTTPStream.h"

#include <cstdint>

namespace {

constexpr int32_t kRedirects = 5;
constexpr int32_t kSteps = 5;

// Closes the progress display however the exchange ends.
class ProgressScope {
public:
    explicit ProgressScope(ZuExchangeProgress* progress) : progress_(progress) {}
    ~ProgressScope() {
        if (progress_) progress_->Close();
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;
    void Open(const ZuString& text) {
        if (progress_) progress_->Open(text, kSteps);
    }
    void Advance() {
        if (progress_) progress_->Advance();
    }
    void Status(const ZuString& text) {
        if (progress_) progress_->SetStatus(text);
    }

private:
    ZuExchangeProgress* progress_;
};

void AddField(ZuAttributeList& fields, const char* name, const ZuString& value) {
    fields.Append(new ZuAttribute(ZuString(name), value));
}

void Connect(ZuHTTPStream& http, const ZuString& url, const ZuAttributeList& fields, int64_t maxBody) {
    ZuString host, path;
    uint16_t port = 80;
    ZuHTTPStream::SplitURL(url, host, path, port);
    http.SetMaxBodySize(maxBody);
    http.PreparePost(host, path, &fields, port);
}

[[noreturn]] void RaiseNoServer() { ZuRaise(ZuException::Failure, "Could not access the preset exchange server."); }

} // namespace

int32_t ZuPresetManagerBase::PerformOnlineExchange(const ZuString& url, ZuExchangeProgress* progress) {
    return PerformOnlineExchange(url, progress, ZuExchangeSettings::Load());
}

int32_t ZuPresetManagerBase::PerformOnlineExchange(const ZuString& url, ZuExchangeProgress* progress,
                                                   const ZuExchangeSettings& settings) {
    ZuPresetManagerBase& manager = *this;
    // 1. Only a missing (or empty) file starts afresh; one that does not parse is the user's
    // library all the same and is never overwritten.
    ZuXMLItem local("presets");
    const ZuString path = manager.GetPresetsFilePath();
    if (ZuFileSystem::Exists(path)) {
        ZuStdFileStream file(path, ZuStdFileStream::ModeRead);
        if (file.GetSize() > 0 && !local.LoadFromStream(file))
            ZuRaise(ZuException::Failure, "The XML does not contain any elements.");
    }
    // 2.
    local.SetAttribute("LastOnlineExchange", ZuDateTime::Now().ToText());
    // 3.
    ProgressScope bar(progress);
    bar.Open(ZuTranslate("Searching for internet connection for online preset exchange"));
    // 4. Whatever goes wrong here reads as no reply.
    ZuXMLItem received("presets");
    try {
        ZuAttributeList fields;
        AddField(fields, "id", manager.prefix);
        AddField(fields, "cmd", "receive");
        ZuHTTPStream http;
        Connect(http, url, fields, settings.maxReplyBytes);
        bar.Advance();
        bar.Status(ZuTranslate("Performing online preset exchange"));
        http.SendRequest(kRedirects);
        ZuPresetManagerBase::ParseExchangeReply(http, received);
    } catch (const ZuException&) {
        // A reply cut short (by the size bound, the deadline or bad text) is no reply: what
        // it had built must not be merged.
        received.RemoveContent();
    }
    // 5.
    if (received.GetAttributes().IsEmpty() && received.GetChildCount() == 0) {
        manager.SavePresetsFile(local);
        RaiseNoServer();
    }
    // 6.-8.
    bar.Advance();
    ZuString nextText;
    bool named = true;
    const int32_t count = ZuPresetManagerBase::MergeExchangeReply(local, received, nextText, named);
    if (!named) return 0;
    bar.Advance();
    // 9.-11.
    ZuXMLItem outgoing;
    const int32_t offered = ZuPresetManagerBase::BuildExchangeOffer(local, outgoing);
    bar.Advance();
    // 12.
    if (offered > 0) {
        ZuPresetManagerBase::AssignExchangeIndex(local, false, "0");
        try {
            ZuMemoryStream packed;
            outgoing.SaveCompressed(packed, "utf-8");
            ZuAttributeList fields;
            AddField(fields, "id", manager.prefix);
            AddField(fields, "cmd", "send");
            AddField(fields, "data", packed.ToHexText(true));
            ZuHTTPStream http;
            Connect(http, url, fields, settings.maxReplyBytes);
            http.SendRequest(kRedirects);
            ZuString line;
            if (!http.ReadLine(line) || !line.Trimmed().EqualsNoCase(ZuString("OK"))) RaiseNoServer();
        } catch (const ZuException&) {
            RaiseNoServer();
        }
    }
    // 13.-15.
    bar.Advance();
    local.SetAttribute("ExchangeIndex", nextText);
    manager.SavePresetsFile(local);
    bar.Advance();
    return count;
}
