// The online preset exchange: one receive and at most one send over plain HTTP, merged into
// the preset file, which is written at most once per exchange.

#include "presets/ZuPresetManager.h"
#include "presets/exchange/ZuExchangeProgress.h"
#include "presets/exchange/ZuExchangeSettings.h"

#include "core/ZuException.h"
#include "core/system/ZuDateTime.h"
#include "core/system/ZuFileSystem.h"
#include "io/ZuHexaStream.h"
#include "io/ZuMemoryStream.h"
#include "io/ZuStdFileStream.h"
#include "io/net/ZuHTTPStream.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

constexpr int32_t kRedirects = 5;
constexpr int32_t kSteps = 5;

bool Named(const ZuXMLItem& item, const char* name) { return item.Name().CompareNoCase(ZuString(name)) == 0; }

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

} // namespace

void ZuPresetManagerBase::ParseExchangeReply(ZuStream& body, ZuXMLItem& received) {
    ZuHexaStream hex(&body);
    ZuMemoryStream raw;
    uint8_t block[4096];
    for (;;) {
        const int32_t n = hex.Read(block, sizeof block);
        if (n <= 0) break;
        raw.Write(block, n);
    }
    raw.Seek(0, ZuStream::FromStart);
    received.LoadAutoCompressed(raw, ZuPresetLimits::ExchangeReply);
}

namespace {

[[noreturn]] void RaiseNoServer() { ZuRaise(ZuException::Failure, "Could not access the preset exchange server."); }

bool StartsWithPreset(const ZuString& name) {
    const ZuString prefix("Preset");
    return name.Length() >= prefix.Length() && ZuString::CompareNoCase(name, 0, prefix, 0, prefix.Length()) == 0;
}

// Sorted no-case names for the merge's look-ups.
struct NameSet {
    std::vector<ZuString> names;
    void Sort() {
        std::sort(names.begin(), names.end(), [](const ZuString& a, const ZuString& b) { return a.CompareNoCase(b) < 0; });
    }
    int32_t Find(const ZuString& name) const {
        auto it = std::lower_bound(names.begin(), names.end(), name,
                                   [](const ZuString& a, const ZuString& b) { return a.CompareNoCase(b) < 0; });
        return it != names.end() && it->CompareNoCase(name) == 0 ? static_cast<int32_t>(it - names.begin()) : -1;
    }
};

} // namespace

int32_t ZuPresetManagerBase::AssignExchangeIndex(ZuXMLItem& folder, bool force, const ZuString& index) {
    int32_t count = 0;
    for (int32_t i = 0; i < folder.GetChildCount(); ++i) {
        ZuXMLItem* child = folder.GetChild(i);
        if (!Named(*child, "preset")) continue;
        if (force || !child->HasAttribute("ExchangeIndex")) {
            child->SetAttribute("ExchangeIndex", index);
            ++count;
        }
    }
    for (int32_t i = 0; i < folder.GetChildCount(); ++i) {
        ZuXMLItem* child = folder.GetChild(i);
        if (Named(*child, "Directory")) count += AssignExchangeIndex(*child, force, index);
    }
    return count;
}

int32_t ZuPresetManagerBase::MergeExchangePresets(ZuXMLItem& local, const ZuXMLItem& received, const ZuString& newIndex) {
    // What the local folder had before: presets and folders added below are not matched again.
    const int32_t localCount = local.GetChildCount();
    NameSet presetNames;
    for (int32_t i = 0; i < localCount; ++i) {
        const ZuXMLItem* child = local.GetChild(i);
        if (Named(*child, "preset")) presetNames.names.push_back(child->GetRequiredAttribute("name"));
    }
    presetNames.Sort();
    int32_t count = 0;
    for (int32_t i = 0; i < received.GetChildCount(); ++i) {
        const ZuXMLItem* child = received.GetChild(i);
        if (!Named(*child, "preset")) continue;
        if (presetNames.Find(child->GetRequiredAttribute("name")) >= 0) continue;
        auto* copy = new ZuXMLItem(child->Name(), &local);
        copy->CopyFrom(*child);
        copy->SetAttribute("ExchangeIndex", newIndex);
        ++count;
    }
    NameSet folderNames;
    std::vector<ZuXMLItem*> folders;
    for (int32_t i = 0; i < localCount; ++i) {
        ZuXMLItem* child = local.GetChild(i);
        if (Named(*child, "Directory")) {
            folderNames.names.push_back(child->GetRequiredAttribute("Name"));
            folders.push_back(child);
        }
    }
    // The folders in the order of their sorted names.
    std::vector<int32_t> order(folders.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return folderNames.names[a].CompareNoCase(folderNames.names[b]) < 0;
    });
    NameSet sortedFolders;
    std::vector<ZuXMLItem*> sortedItems;
    for (int32_t k : order) {
        sortedFolders.names.push_back(folderNames.names[k]);
        sortedItems.push_back(folders[k]);
    }
    for (int32_t i = 0; i < received.GetChildCount(); ++i) {
        const ZuXMLItem* child = received.GetChild(i);
        if (!Named(*child, "Directory")) continue;
        const int32_t found = sortedFolders.Find(child->GetRequiredAttribute("Name"));
        if (found >= 0) {
            count += MergeExchangePresets(*sortedItems[found], *child, newIndex);
        } else {
            auto* copy = new ZuXMLItem(child->Name(), &local);
            copy->CopyFrom(*child);
            count += AssignExchangeIndex(*copy, true, newIndex);
        }
    }
    return count;
}

bool ZuPresetManagerBase::IsExchangeDue(const ZuXMLItem& root, uint64_t nowSeconds) const {
    if (exchangeAddress.IsEmpty()) return false;
    const ZuString last = root.GetAttributeOrEmpty("LastOnlineExchange");
    if (last.IsEmpty()) return true;
    uint64_t then;
    try {
        then = ZuDateTime::Parse(last).ToSeconds();
    } catch (const ZuException&) {
        return true; // a date nobody can read is no reason to wait
    }
    const int64_t elapsed = static_cast<int64_t>(nowSeconds) - static_cast<int64_t>(then);
    return elapsed > static_cast<int64_t>(exchangeInterval) * 86400;
}

bool ZuPresetManagerBase::IsExchangeDue() const {
    if (exchangeAddress.IsEmpty()) return false;
    ZuXMLItem root;
    try {
        root.LoadFromFile(GetPresetsFilePath());
    } catch (const ZuException&) {
        return true;
    }
    return IsExchangeDue(root, ZuDateTime::Now().ToSeconds());
}

int32_t ZuPresetManagerBase::MergeExchangeReply(ZuXMLItem& local, ZuXMLItem& received, ZuString& nextIndex,
                                                bool& named) {
    named = true;
    const int64_t known = local.GetAttribute("ExchangeIndex", "0").ToInteger(10);
    int64_t highest = 0;
    ZuTreeItemIterator walk;
    walk.Start(&received);
    while (ZuXMLItem* item = walk.Next()) {
        if (!Named(*item, "preset")) continue;
        if (!item->HasAttribute("name")) {
            named = false;
            return 0;
        }
        const int64_t index = item->GetAttribute("ExchangeIndex", "-1").ToInteger(10);
        highest = std::max(highest, index);
        if (index < known) walk.RemoveCurrent();
    }
    // The next index saturates: a server's largest index must not wrap to a negative one.
    const int64_t next = highest == std::numeric_limits<int64_t>::max() ? highest : highest + 1;
    nextIndex = ZuString::FromInteger(next);
    return MergeExchangePresets(local, received, nextIndex);
}

int32_t ZuPresetManagerBase::BuildExchangeOffer(const ZuXMLItem& local, ZuXMLItem& outgoing) {
    outgoing.CopyFrom(local);
    int32_t offered = 0;
    ZuTreeItemIterator walk;
    walk.Start(&outgoing);
    while (ZuXMLItem* item = walk.Next()) {
        if (!Named(*item, "preset")) continue;
        if (item->HasAttribute("ExchangeIndex") || StartsWithPreset(item->GetRequiredAttribute("name")))
            walk.RemoveCurrent();
        else
            ++offered;
    }
    walk.Start(&outgoing);
    while (ZuXMLItem* item = walk.Next())
        if (Named(*item, "Directory") && item->GetAttributes().IsEmpty() && item->GetChildCount() == 0)
            walk.RemoveCurrent();
    return offered;
}

int32_t ZuPresetManagerBase::PerformOnlineExchange(const ZuString& url, ZuExchangeProgress* progress) {
    return PerformOnlineExchange(url, progress, ZuExchangeSettings::Load());
}

int32_t ZuPresetManagerBase::PerformOnlineExchange(const ZuString& url, ZuExchangeProgress* progress,
                                                   const ZuExchangeSettings& settings) {
    // 1. Only a missing (or empty) file starts afresh; one that does not parse is the user's
    // library all the same and is never overwritten.
    ZuXMLItem local("presets");
    const ZuString path = GetPresetsFilePath();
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
        AddField(fields, "id", prefix);
        AddField(fields, "cmd", "receive");
        ZuHTTPStream http;
        Connect(http, url, fields, settings.maxReplyBytes);
        bar.Advance();
        bar.Status(ZuTranslate("Performing online preset exchange"));
        http.SendRequest(kRedirects);
        ParseExchangeReply(http, received);
    } catch (const ZuException&) {
        // A reply cut short (by the size bound, the deadline or bad text) is no reply: what
        // it had built must not be merged.
        received.RemoveContent();
    }
    // 5.
    if (received.GetAttributes().IsEmpty() && received.GetChildCount() == 0) {
        SavePresetsFile(local);
        RaiseNoServer();
    }
    // 6.-8.
    bar.Advance();
    ZuString nextText;
    bool named = true;
    const int32_t count = MergeExchangeReply(local, received, nextText, named);
    if (!named) return 0;
    bar.Advance();
    // 9.-11.
    ZuXMLItem outgoing;
    const int32_t offered = BuildExchangeOffer(local, outgoing);
    bar.Advance();
    // 12.
    if (offered > 0) {
        AssignExchangeIndex(local, false, "0");
        try {
            ZuMemoryStream packed;
            outgoing.SaveCompressed(packed, "utf-8");
            ZuAttributeList fields;
            AddField(fields, "id", prefix);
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
    SavePresetsFile(local);
    bar.Advance();
    return count;
}
