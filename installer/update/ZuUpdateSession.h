#pragma once

#include "core/ZuString.h"
#include "core/system/ZuDateTime.h"
#include "io/xml/ZuXMLItem.h"

#include <cstdint>
#include <functional>
#include <vector>

class ZuLargeResourceLibrary;
class ZuStream;

// Where the update server is and how every request to it begins.
struct ZuUpdateServer {
    ZuString host;
    uint16_t port = 80;
    // Path and query prefix, ending in '?' or '&'.
    ZuString requestPath;

    // From the state's "updateaddress" ("host[:port][/path]", no scheme), else the default
    // host with "/downloadupdate/?name={id}&". Throws when the state has neither.
    static ZuUpdateServer ForState(const ZuXMLItem& state, const ZuString& defaultHost);
};

// What the update manager's processing shows while it works: the texts, the bars, the boxes
// after an entry and the start of an entry's program. The defaults show nothing.
class ZuUpdateView {
public:
    virtual ~ZuUpdateView() = default;
    virtual void SetProcessingText(const ZuString& /*stml*/) {}
    virtual void SetFileInfo(const ZuString& /*text*/) {}
    virtual void SetFileProgress(double /*position*/, double /*range*/) {}
    virtual void SetTotalProgress(double /*position*/, double /*range*/) {}
    virtual void AddTotalProgress(double /*delta*/) {}
    virtual void ShowInformation(const ZuString& /*text*/, bool /*markup*/) {}
    // Starts the entry's program in the main folder, waiting for it unless told not to.
    virtual void Start(const ZuString& program, const ZuString& folder, bool wait);
};

// The install engine's part of a package: the state's groups now list the package's entries.
// Groups whose "enabled" is "0" are left alone.
class ZuPackageEngine {
public:
    virtual ~ZuPackageEngine() = default;
    virtual void Install(ZuXMLItem& state, ZuLargeResourceLibrary& library, ZuUpdateView& view) = 0;
};

struct ZuUpdateSettings {
    // The server when the state names none, and the maker's address of the connection message.
    ZuString defaultHost;
    ZuString makerAddress;
    // The key whose signatures make a package and an entry's program trusted; empty: none is.
    ZuString publicKey;
    int64_t maxBodyBytes;
    int32_t requestTimeoutMs = 60000;
    ZuUpdateSettings();
};

// The update manager's work without its window: the installation's state, the index of the
// update server and the updates and packages it offers, and the installation of one entry.
class ZuUpdateSession {
public:
    ZuUpdateSession(const ZuUpdateSettings& settings, ZuPackageEngine& engine);

    // Reads setup.state from the current directory; throws "Software definition file has not
    // been found. Please reinstall the application." when it or its "mainpath" is missing.
    void LoadState();
    ZuXMLItem& State() noexcept { return state_; }
    const ZuString& MainPath() const noexcept { return mainPath_; }
    const ZuDateTime& InstalledTime() const noexcept { return installedTime_; }

    // False (the box's text in message) when the state names no server; else the offered
    // updates and packages. The index request's failures pass out.
    bool FetchIndex(ZuString& message);
    // Takes an index document as the server's reply would give it, once it verifies against
    // signatureText ("op=getindex.minisig" on the server); else, as for a reply that is not
    // XML, "Could not connect the server. Please try again later.".
    void TakeIndex(ZuStream& reply, const ZuString& signatureText);
    const std::vector<ZuXMLItem*>& Updates() const noexcept { return updates_; }
    const std::vector<ZuXMLItem*>& Packages() const noexcept { return packages_; }
    const ZuUpdateServer& Server() const noexcept { return server_; }

    // One GET of request path + query, the body appended to out; progress through report.
    void DownloadFile(const ZuString& query, ZuStream& out,
                      const std::function<void(int64_t read, int64_t length)>& report = nullptr);
    // Downloads the entry and its signature and installs it; the entry's restart request. The
    // signature's trusted comment must hold "time:<the entry's time>" and "file:<the file name
    // of its "filename">" (tab-separated fields), else "The update has not been downloaded
    // correctly. Please try again.".
    bool DownloadAndInstall(ZuXMLItem& entry, ZuUpdateView& view, bool updateManagerMode);
    // Installs the package in stream once signed verifies against signatureText (signed is
    // stream itself when null); the entry's restart request.
    bool InstallPackage(ZuXMLItem& entry, ZuStream& stream, const ZuString& signatureText, ZuUpdateView& view,
                        bool updateManagerMode, ZuStream* signedBytes = nullptr);

    // The updates, then the chosen packages, in order: before each entry stopRequested is
    // asked, and an entry that asks for a restart ends the run after it. The message of the
    // failure that ended the run, empty when none did.
    ZuString ProcessEntries(const std::vector<ZuXMLItem*>& entries, const std::function<bool()>& stopRequested,
                            ZuUpdateView& view);

    // The package's "files" groups in the state's, pair by pair; unpaired installed groups
    // are listed in unpaired. Throws before anything changes when a name leaves its folder.
    static void MergeGroups(ZuXMLItem& state, const ZuXMLItem& package, std::vector<ZuXMLItem*>& unpaired);
    // The file title the download request names.
    static ZuString FileTitle(const ZuString& fileName);

private:
    // The text of query + ".minisig" on the server, empty when there is none.
    ZuString FetchSignature(const ZuString& query);
    bool SignedFor(const ZuXMLItem& entry, const ZuString& signatureText) const;

    const ZuUpdateSettings& settings_;
    ZuPackageEngine& engine_;
    ZuXMLItem state_;
    ZuString mainPath_;
    ZuDateTime installedTime_;
    ZuXMLItem index_;
    ZuUpdateServer server_;
    std::vector<ZuXMLItem*> updates_;
    std::vector<ZuXMLItem*> packages_;
};
