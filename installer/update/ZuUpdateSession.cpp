#include "installer/update/ZuUpdateSession.h"

#include "core/ZuException.h"
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuPath.h"
#include "installer/ZuLargeResourceLibrary.h"
#include "installer/update/ZuContainedNames.h"
#include "installer/update/ZuSignature.h"
#include "io/ZuMemoryStream.h"
#include "io/ZuStdFileStream.h"
#include "io/net/ZuHTTPStream.h"

#include <vector>

#ifndef ZU_MAKER_UPDATE_HOST
#define ZU_MAKER_UPDATE_HOST "www.quillstone.example"
#endif
#ifndef ZU_MAKER_URL
#define ZU_MAKER_URL "https://quillstone.example"
#endif
#ifndef ZU_DOWNLOAD_MAX_BODY
#define ZU_DOWNLOAD_MAX_BODY 268435456
#endif

namespace {

const char kNotDownloaded[] = "The update has not been downloaded correctly. Please try again.";
const char kUnusableIndex[] = "Could not connect the server. Please try again later.";

[[noreturn]] void Raise(const char* message) { ZuRaise(0, message); }

bool Flag(const ZuXMLItem& item, const char* name) {
    return item.GetAttribute(name, "0").ToInteger(10) != 0;
}

// The last level of a path written with '\' or '/'.
int32_t LastSeparator(const ZuString& path) {
    const int32_t back = path.FindLast('\\'), forward = path.FindLast('/');
    return back > forward ? back : forward;
}

// A "currentpath" that still names a file keeps its folder only.
void DropLastFile(ZuXMLItem& item) {
    if (!Flag(item, "enabled")) return;
    const ZuString path = item.GetAttribute("currentpath", "");
    const ZuString last = path.Mid(LastSeparator(path) + 1);
    if (last.Find('.') < 0) return;
    int32_t cut = path.FindLast('\\');
    if (cut < 0) cut = path.FindLast('/');
    item.SetAttribute("currentpath", cut < 0 ? ZuString() : path.Left(cut));
}

// "2012-03-05 09:05:07", a fraction allowed: the loose parser takes any text for a time.
ZuDateTime ParseTime(const ZuString& text) {
    const ZuString t = text.Trimmed();
    const char* pattern = "d-d-d d:d:d";
    int32_t i = 0;
    for (const char* p = pattern; *p; ++p) {
        if (*p == 'd') {
            const int32_t start = i;
            while (i < t.Length() && t.At(i) >= '0' && t.At(i) <= '9') ++i;
            if (i == start) ZuRaise(ZuException::Failure, "Invalid datetime format.");
        } else if (i >= t.Length() || t.At(i++) != static_cast<char16_t>(*p)) {
            ZuRaise(ZuException::Failure, "Invalid datetime format.");
        }
    }
    if (i < t.Length() && t.At(i) == '.') {
        const int32_t start = ++i;
        while (i < t.Length() && t.At(i) >= '0' && t.At(i) <= '9') ++i;
        if (i == start) ZuRaise(ZuException::Failure, "Invalid datetime format.");
    }
    if (i != t.Length()) ZuRaise(ZuException::Failure, "Invalid datetime format.");
    return ZuDateTime::Parse(t);
}

bool IsGroup(const ZuXMLItem& item) { return item.Name().EqualsNoCase("files"); }

// Groups an engine must not plan against this library; put back however the install ends.
class DisabledGroups {
public:
    explicit DisabledGroups(const std::vector<ZuXMLItem*>& groups) {
        for (ZuXMLItem* group : groups) {
            saved_.push_back({group, group->GetAttributeOrEmpty("enabled"), group->HasAttribute("enabled")});
            group->SetAttribute("enabled", "0");
        }
    }
    ~DisabledGroups() {
        for (const Saved& s : saved_) {
            if (s.had) s.group->SetAttribute("enabled", s.value);
            else s.group->RemoveAttribute("enabled");
        }
    }
    DisabledGroups(const DisabledGroups&) = delete;
    DisabledGroups& operator=(const DisabledGroups&) = delete;

private:
    struct Saved {
        ZuXMLItem* group;
        ZuString value;
        bool had;
    };
    std::vector<Saved> saved_;
};

} // namespace

void ZuUpdateView::Start(const ZuString& program, const ZuString& folder, bool wait) {
    ZuFileSystem::Execute(program, nullptr, folder, wait);
}

ZuUpdateSettings::ZuUpdateSettings()
    : defaultHost(ZU_MAKER_UPDATE_HOST), makerAddress(ZU_MAKER_URL), publicKey(ZuSignature::BuildPublicKey()),
      maxBodyBytes(ZU_DOWNLOAD_MAX_BODY) {}

ZuUpdateServer ZuUpdateServer::ForState(const ZuXMLItem& state, const ZuString& defaultHost) {
    ZuUpdateServer server;
    ZuString host;
    if (const_cast<ZuXMLItem&>(state).HasAttribute("updateaddress")) {
        const ZuString address = state.GetAttributeOrEmpty("updateaddress");
        const int32_t slash = address.Find('/');
        host = slash < 0 ? address : address.Left(slash);
        ZuString path = slash < 0 ? ZuString() : address.Mid(slash);
        if (path.IsEmpty() || path.At(path.Length() - 1) != '/') path.AppendChar('/');
        path.AppendChar('?');
        server.requestPath = path;
    } else {
        host = defaultHost;
        server.requestPath = ZuFormat(ZuString("/downloadupdate/?name={0}&"), state.GetRequiredAttribute("id"));
    }
    // The host may name its port.
    const int32_t colon = host.Find(':');
    if (colon >= 0) {
        const int64_t port = host.Mid(colon + 1).ToInteger(10);
        server.port = (port <= 0 || port > 65535) ? 80 : static_cast<uint16_t>(port);
        host = host.Left(colon);
    }
    server.host = host;
    return server;
}

ZuUpdateSession::ZuUpdateSession(const ZuUpdateSettings& settings, ZuPackageEngine& engine)
    : settings_(settings), engine_(engine) {}

void ZuUpdateSession::LoadState() {
    try {
        state_.LoadFromFile("setup.state");
        mainPath_ = state_.GetRequiredAttribute("mainpath");
    } catch (const ZuException&) {
        Raise("Software definition file has not been found. Please reinstall the application.");
    }
    try {
        installedTime_ = ParseTime(state_.GetRequiredAttribute("time"));
    } catch (const ZuException&) {
        // Older than every update.
        installedTime_ = ZuDateTime();
        installedTime_.FromSeconds(0);
    }
}

ZuString ZuUpdateSession::FileTitle(const ZuString& fileName) {
    const ZuString name = fileName.Mid(LastSeparator(fileName) + 1);
    const int32_t dot = name.FindLast('.');
    return dot < 0 ? name : name.Left(dot);
}

void ZuUpdateSession::DownloadFile(const ZuString& query, ZuStream& out,
                                   const std::function<void(int64_t, int64_t)>& report) {
    if (report) report(0, 0);
    ZuHTTPStream http;
    http.SetRequestTimeout(settings_.requestTimeoutMs);
    http.SetMaxBodySize(settings_.maxBodyBytes);
    try {
        http.PrepareGet(server_.host, server_.requestPath.Concat(query), nullptr, server_.port);
    } catch (const ZuException&) {
        ZuString message = ZuTranslate(
            "Could not connect to the update server. The computer probably does not have internet access.");
        message.Append(ZuTranslate(" Please check "));
        message.Append(settings_.makerAddress);
        message.Append(ZuTranslate(" for potential updates."));
        throw ZuException(ZuString(), message, 0);
    }
    if (!http.SendRequest(5)) Raise("Could not download a file from the update server.");
    std::vector<uint8_t> block(1024);
    int64_t read = 0;
    for (;;) {
        const int32_t got = http.Read(block.data(), static_cast<int32_t>(block.size()));
        if (got <= 0) break;
        out.Write(block.data(), got);
        read += got;
        if (report) report(read, http.GetSize());
    }
}

void ZuUpdateSession::TakeIndex(ZuStream& reply, const ZuString& signatureText) {
    // The index came in clear: what it offers, its times and the boxes and programs of its
    // entries count only when our key signed these bytes.
    bool trusted = false;
    try {
        reply.Seek(0, ZuStream::FromStart);
        trusted = ZuSignature::VerifyStream(reply, signatureText, settings_.publicKey, settings_.maxBodyBytes);
    } catch (const ZuException&) {
    }
    if (!trusted) Raise(kUnusableIndex);
    try {
        reply.Seek(0, ZuStream::FromStart);
        index_.LoadFromStream(reply);
    } catch (const ZuException&) {
        Raise(kUnusableIndex);
    }
    updates_.clear();
    packages_.clear();
    for (int32_t i = 0; i < index_.GetChildCount(); ++i) {
        ZuXMLItem* entry = index_.GetChild(i);
        if (!entry->Name().EqualsNoCase("update")) continue;
        const ZuString timeText = entry->GetRequiredAttribute("time");
        const ZuDateTime time = ParseTime(timeText);
        if (Flag(*entry, "package")) {
            bool installed = false;
            for (int32_t k = 0; k < state_.GetChildCount() && !installed; ++k) {
                const ZuXMLItem& record = *state_.GetChild(k);
                installed = record.Name().EqualsNoCase("package") &&
                            record.GetRequiredAttribute("time").EqualsNoCase(timeText);
            }
            if (!installed) packages_.push_back(entry);
        } else if (time.ToMicroseconds() > installedTime_.ToMicroseconds()) {
            updates_.push_back(entry);
        }
    }
}

bool ZuUpdateSession::FetchIndex(ZuString& message) {
    try {
        server_ = ZuUpdateServer::ForState(state_, settings_.defaultHost);
    } catch (const ZuException&) {
        message = ZuTranslate("Sorry. This software does not support automatic updates.");
        return false;
    }
    ZuMemoryStream reply;
    DownloadFile("op=getindex", reply);
    TakeIndex(reply, FetchSignature("op=getindex"));
    if (updates_.empty() && packages_.empty()) {
        message = ZuTranslate("No updates or packages are available at the moment.");
        return false;
    }
    return true;
}

bool ZuUpdateSession::DownloadAndInstall(ZuXMLItem& entry, ZuUpdateView& view, bool updateManagerMode) {
    const ZuString name = entry.GetRequiredAttribute("name");
    view.SetProcessingText(ZuFormat(ZuString("<b>Installing {0}..."), name));
    view.SetFileInfo(ZuFormat(ZuTranslate("Downloading {0}..."), name));
    const ZuString query = ZuString("op=getupdate&updatename=").Concat(FileTitle(entry.GetRequiredAttribute("filename")));
    ZuMemoryStream package;
    DownloadFile(query, package, [&](int64_t read, int64_t length) {
        view.SetFileProgress(static_cast<double>(read), static_cast<double>(length));
    });
    // The package's signature beside it on the server: without it nothing is installed. Its
    // trusted comment names the entry's time and file, so signed bytes of another (an older
    // package offered again) are refused.
    const ZuString signature = FetchSignature(query);
    if (!SignedFor(entry, signature)) Raise(kNotDownloaded);
    return InstallPackage(entry, package, signature, view, updateManagerMode);
}

ZuString ZuUpdateSession::FetchSignature(const ZuString& query) {
    try {
        ZuMemoryStream signatureBytes;
        DownloadFile(query.Concat(ZuString(".minisig")), signatureBytes);
        // The data from the stream's position on.
        signatureBytes.Seek(0, ZuStream::FromStart);
        if (signatureBytes.GetSize() <= ZuSignature::kMaxSignatureBytes)
            return ZuString::FromUTF8(reinterpret_cast<const char*>(signatureBytes.GetData()),
                                      static_cast<int32_t>(signatureBytes.GetSize()));
    } catch (const ZuException&) {
    }
    return ZuString();
}

bool ZuUpdateSession::SignedFor(const ZuXMLItem& entry, const ZuString& signatureText) const {
    ZuString comment, time, file;
    if (!ZuSignature::TrustedComment(signatureText, settings_.publicKey, comment)) return false;
    if (!ZuSignature::CommentField(comment, "time", time) || !ZuSignature::CommentField(comment, "file", file))
        return false;
    const ZuString fileName = entry.GetRequiredAttribute("filename");
    try {
        return ParseTime(time).ToMicroseconds() == ParseTime(entry.GetRequiredAttribute("time")).ToMicroseconds() &&
               file == fileName.Mid(LastSeparator(fileName) + 1);
    } catch (const ZuException&) {
        return false;
    }
}

void ZuUpdateSession::MergeGroups(ZuXMLItem& state, const ZuXMLItem& package, std::vector<ZuXMLItem*>& unpaired) {
    std::vector<ZuXMLItem*> installed;
    std::vector<const ZuXMLItem*> offered;
    for (int32_t i = 0; i < state.GetChildCount(); ++i)
        if (IsGroup(*state.GetChild(i))) installed.push_back(state.GetChild(i));
    for (int32_t i = 0; i < package.GetChildCount(); ++i)
        if (IsGroup(*package.GetChild(i))) offered.push_back(package.GetChild(i));
    const size_t pairs = installed.size() < offered.size() ? installed.size() : offered.size();
    // Every name is checked before the state changes at all; an empty file name takes the
    // installed group's source path, as the engine will.
    for (size_t p = 0; p < pairs; ++p)
        if (!ZuContainedNames::EntriesContained(*offered[p], installed[p]->GetAttributeOrEmpty("path")))
            Raise(kNotDownloaded);
    for (size_t p = 0; p < pairs; ++p) {
        ZuXMLItem& mine = *installed[p];
        const ZuXMLItem& theirs = *offered[p];
        if (Flag(theirs, "removelastfilefrompath")) {
            try {
                DropLastFile(mine);
                for (int32_t k = 0; k < mine.GetChildCount(); ++k)
                    if (mine.GetChild(k)->Name().EqualsNoCase("copy")) DropLastFile(*mine.GetChild(k));
            } catch (const ZuException&) {
                Raise("Installation log is not complete. Please download and use the newest installer. There is no "
                      "need to remove current installation.");
            }
        }
        mine.RemoveSubItems("file");
        mine.RemoveSubItems("dir");
        for (int32_t k = 0; k < theirs.GetChildCount(); ++k) {
            const ZuXMLItem& child = *theirs.GetChild(k);
            if (child.Name().EqualsNoCase("copy")) continue;
            auto* copy = new ZuXMLItem();
            copy->CopyFrom(child);
            mine.AppendChild(copy);
        }
    }
    for (size_t p = pairs; p < installed.size(); ++p) unpaired.push_back(installed[p]);
}

bool ZuUpdateSession::InstallPackage(ZuXMLItem& entry, ZuStream& stream, const ZuString& signatureText,
                                     ZuUpdateView& view, bool updateManagerMode, ZuStream* signedBytes) {
    const bool isPackage = Flag(entry, "package");
    if (!isPackage) {
        // Against the later of the time read at the start and the one recorded since: the
        // installed time never goes back.
        const ZuDateTime time = ParseTime(entry.GetRequiredAttribute("time"));
        uint64_t installed = installedTime_.ToMicroseconds();
        try {
            const uint64_t recorded = ParseTime(state_.GetRequiredAttribute("time")).ToMicroseconds();
            if (recorded > installed) installed = recorded;
        } catch (const ZuException&) {
        }
        if (time.ToMicroseconds() <= installed) Raise("This update is already installed.");
    }
    const ZuString name = entry.GetRequiredAttribute("name");
    view.SetProcessingText(ZuFormat(ZuString("<b>Installing <i>{0}</i>..."), name));
    // Our key, over these bytes, before the library is even read: the package came in clear.
    ZuStream& signedStream = signedBytes ? *signedBytes : stream;
    bool trusted = false;
    try {
        signedStream.Seek(0, ZuStream::FromStart);
        trusted = ZuSignature::VerifyStream(signedStream, signatureText, settings_.publicKey);
    } catch (const ZuException&) {
    }
    if (!trusted) Raise(kNotDownloaded);
    ZuLargeResourceLibrary library;
    try {
        stream.Seek(0, ZuStream::FromStart);
        library.Load(stream);
    } catch (const ZuException&) {
        Raise(kNotDownloaded);
    }
    view.SetFileInfo(ZuFormat(ZuTranslate("Installing {0}..."), name));
    std::vector<ZuXMLItem*> unpaired;
    MergeGroups(state_, library, unpaired);
    {
        // Their entries' offsets belong to another library.
        DisabledGroups skipped(unpaired);
        engine_.Install(state_, library, view);
    }
    view.SetFileInfo("Updating installation state...");
    if (isPackage) {
        auto* record = new ZuXMLItem();
        record->CopyFrom(entry);
        record->SetName("package");
        state_.AppendChild(record);
    } else {
        state_.SetAttribute("time", entry.GetRequiredAttribute("time"));
    }
    state_.SaveToFile("setup.state", true, "utf-8");
    view.AddTotalProgress(1);
    if (entry.HasAttribute("showinfo")) view.ShowInformation(entry.GetAttributeOrEmpty("showinfo"), true);
    const bool restart = Flag(entry, "restart");
    if (restart && updateManagerMode)
        view.ShowInformation(
            ZuTranslate("The update requires the installer to exit. Please run the update installer again later."), false);
    if (entry.HasAttribute("execute")) {
        const ZuString execute = entry.GetAttributeOrEmpty("execute");
        // Only a program below the installation, signed with our key.
        if (ZuContainedNames::IsContained(execute)) {
            const ZuString program = ZuPath::Join(mainPath_, execute);
            if (ZuSignature::VerifyFile(program, settings_.publicKey)) view.Start(program, mainPath_, !restart);
        }
    }
    return restart;
}

ZuString ZuUpdateSession::ProcessEntries(const std::vector<ZuXMLItem*>& entries,
                                         const std::function<bool()>& stopRequested, ZuUpdateView& view) {
    view.SetTotalProgress(0, static_cast<double>(entries.size()));
    try {
        for (ZuXMLItem* entry : entries) {
            if (stopRequested && stopRequested()) break;
            if (DownloadAndInstall(*entry, view, true)) break;
        }
    } catch (const ZuException& e) {
        return e.Message();
    }
    return ZuString();
}
