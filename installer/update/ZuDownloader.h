#pragma once

#include "core/ZuString.h"

#include <cstdint>

class ZuStream;
class ZuSetupUserInterface;
class ZuXMLItem;

// What the web downloader shows and asks: a progress window that is not modal (its statistics
// line, one bar, the extra statistics text, the Cancel flag it polls) and the boxes. Texts
// arrive translated.
class ZuDownloaderView {
public:
    virtual ~ZuDownloaderView() = default;
    virtual void Open(const ZuString& title, const ZuString& text) = 0;
    virtual void SetStatistics(const ZuString& line) = 0;
    virtual void SetRange(double minimum, double maximum) = 0;
    virtual void SetProgress(double value) = 0;
    virtual void SetCustomStatistics(const ZuString& text) = 0;
    // Polled after each part.
    virtual bool IsCancelled() = 0;
    virtual void Hide() = 0;
    // The progress window goes.
    virtual void Close() = 0;
    virtual void ShowError(const ZuString& message) = 0;
    virtual void ShowInformation(const ZuString& message) = 0;
    virtual bool AskQuestion(const ZuString& message) = 0;
    // Starts the downloaded setup program without waiting.
    virtual void Start(const ZuString& program);
};

// The setup program's boxes, without a progress window and never cancelled.
class ZuDownloaderConsoleView : public ZuDownloaderView {
public:
    explicit ZuDownloaderConsoleView(ZuSetupUserInterface& ui) : ui_(ui) {}
    void Open(const ZuString&, const ZuString&) override {}
    void SetStatistics(const ZuString&) override {}
    void SetRange(double, double) override {}
    void SetProgress(double) override {}
    void SetCustomStatistics(const ZuString&) override {}
    bool IsCancelled() override { return false; }
    void Hide() override {}
    void Close() override {}
    void ShowError(const ZuString& message) override;
    void ShowInformation(const ZuString& message) override;
    bool AskQuestion(const ZuString& message) override;

private:
    ZuSetupUserInterface& ui_;
};

struct ZuDownloaderSettings {
    // Tries of one part, mirror after mirror.
    int32_t partAttempts = 10;
    // Downloads of one file whose whole digest differs before the download gives up.
    int32_t fileAttempts;
    // The largest reply body a mirror may send.
    int64_t maxBodyBytes;
    // The key whose signature makes the downloaded setup program trusted; empty trusts none.
    ZuString publicKey;
    int32_t requestTimeoutMs = 60000;
    // The millisecond clock of the mirror choice and the speed; null is the monotonic clock.
    int64_t (*milliseconds)() = nullptr;

    ZuDownloaderSettings();
};

// The download folder of a downloader program: its path without the extension.
ZuString ZuDownloadFolder(const ZuString& programPath);

// Mirror after mirror, part after part, with resume through "downloader.dat" in the download
// folder; at the end the offer to start a trusted setup program. Every failure is shown
// through the view.
void ZuRunDownloader(ZuStream& definition, const ZuString& programPath, ZuDownloaderView& view,
                     const ZuDownloaderSettings& settings = ZuDownloaderSettings());

// A part index or resume document names only folders and files below the download folder.
bool ZuDownloadIndexIsContained(const ZuXMLItem& root);
