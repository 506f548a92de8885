#include "editor/ZuUpdateCheck.h"

#include "core/ZuException.h"
#include "core/ZuSharedBuffer.h"
#include "core/content/ZuContent.h"
#include "core/system/ZuFileSystem.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "editor/ZuMakerAddresses.h"
#include "io/net/ZuHTTPStream.h"
#include "io/xml/ZuAttribute.h"

#include <string>

const char* const ZuMakerVersion = "7.03c";

namespace {

constexpr uint32_t kTextContent = 0x18;
// More than any answer of the server; a longer reply is cut here.
constexpr int32_t kMaxReply = 4096;

char Lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsAsciiNoCase(const std::string& a, const std::string& b) noexcept {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// Line `index` of the body without its end; false when the body has no such line.
bool Line(const char* body, int32_t length, int32_t index, std::string& line) {
    int32_t start = 0;
    for (int32_t n = 0; n < index; ++n) {
        while (start < length && body[start] != '\n') ++start;
        if (start >= length) return false;
        ++start;
    }
    if (start >= length) return false;
    int32_t end = start;
    while (end < length && body[end] != '\n') ++end;
    line.assign(body + start, static_cast<size_t>(end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

} // namespace

ZuUpdateOutcome ZuInterpretUpdateReply(const char* body, int32_t length, const ZuString& ourVersion) {
    ZuUpdateOutcome outcome;
    std::string first, second;
    if (!body || length <= 0 || !Line(body, length, 0, first) || !Line(body, length, 1, second)) return outcome;
    const ZuSharedBuffer ours = ourVersion.ToUTF8(false);
    const std::string version(reinterpret_cast<const char*>(ours.Data()), static_cast<size_t>(ours.Size()));
    if (!EqualsAsciiNoCase(first, "OK") || EqualsAsciiNoCase(second, version)) {
        outcome.kind = ZuUpdateOutcome::NoUpdate;
        return outcome;
    }
    outcome.kind = ZuUpdateOutcome::NewVersion;
    outcome.version = ZuString::FromUTF8(second.data(), static_cast<int32_t>(second.size()));
    return outcome;
}

ZuUpdateOutcome ZuRequestUpdateCheck(const ZuString& product) {
    const ZuMakerAddresses& at = ZuMakerAddresses::Get();
    try {
        ZuHTTPStream request;
        const int32_t connect = at.connectTimeoutMs >= 0 ? at.connectTimeoutMs : ZuTCPClient::kConnectTimeoutMs;
        const int32_t transfer = at.transferTimeoutMs >= 0 ? at.transferTimeoutMs : ZuTCPClient::kTransferTimeoutMs;
        request.SetTimeouts(connect, transfer);
        request.SetRequestTimeout(connect + transfer);
        request.SetMaxBodySize(kMaxReply);
        ZuAttributeList fields;
        fields.Append(new ZuAttribute(ZuString("cmd"), ZuString("check")));
        fields.Append(new ZuAttribute(ZuString("product"), product));
        request.PreparePost(at.updateHost, ZuString("/updatecheck.php"), &fields, at.updatePort);
        if (!request.SendRequest(0)) return ZuUpdateOutcome{};
        char body[kMaxReply];
        int32_t length = 0;
        while (length < kMaxReply) {
            const int32_t n = request.Read(body + length, kMaxReply - length);
            if (n <= 0) break;
            length += n;
        }
        return ZuInterpretUpdateReply(body, length, ZuString(ZuMakerVersion));
    } catch (const ZuException&) {
        return ZuUpdateOutcome{};
    }
}

ZuString ZuUpdateRedirectAddress(const ZuString& product) {
    const ZuMakerAddresses& at = ZuMakerAddresses::Get();
    ZuString address("http://");
    address += at.updateHost;
    if (at.updatePort != 80) {
        address += ":";
        address += ZuString::FromInt(at.updatePort);
    }
    address += "/updatecheck.php?cmd=redirect&product=";
    address += ZuHTTPStream::EncodeFormText(product);
    return address;
}

ZuString ZuUpdateMessage(const ZuUpdateOutcome& outcome) {
    switch (outcome.kind) {
    case ZuUpdateOutcome::NoUpdate: return ZuTranslate(ZuString("No new updates have been found."));
    case ZuUpdateOutcome::NewVersion:
        return ZuFormat(ZuTranslate(ZuString(
                            "There is a newer version {0} available. Would you like to proceed to the download page?")),
                        outcome.version);
    default:
        return ZuTranslate(ZuString("Couldn't connect to Quillstone server. Please check your internet connection."));
    }
}

void ZuRunUpdateCheck(const ZuString& product, ZuControl* owner) {
    try {
        const ZuUpdateOutcome outcome = ZuRequestUpdateCheck(product);
        const ZuContent message = ZuContent::FromString(ZuUpdateMessage(outcome), kTextContent);
        switch (outcome.kind) {
        case ZuUpdateOutcome::NoUpdate: ZuMessageDialogWindow::ShowInformation(message, owner); break;
        case ZuUpdateOutcome::NewVersion:
            if (ZuMessageDialogWindow::AskQuestion(message, owner, true))
                ZuFileSystem::OpenURL(ZuUpdateRedirectAddress(product));
            break;
        default: ZuMessageDialogWindow::ShowError(message, owner); break;
        }
    } catch (const ZuException& e) {
        // The browser could not be started: the check itself went through.
        ZuMessageDialogWindow::ShowError(e.Message(), owner);
    }
}
