#pragma once

#include "installer/update/ZuDownloader.h"

#include <memory>

class ZuProgressWindow;

// The downloader's progress window: not modal, its Cancel only sets the flag the download
// polls after each part; the boxes are the toolkit's.
class ZuDownloaderWindow : public ZuDownloaderView {
public:
    ZuDownloaderWindow();
    ~ZuDownloaderWindow() override;

    void Open(const ZuString& title, const ZuString& text) override;
    void SetStatistics(const ZuString& line) override;
    void SetRange(double minimum, double maximum) override;
    void SetProgress(double value) override;
    void SetCustomStatistics(const ZuString& text) override;
    bool IsCancelled() override;
    void Hide() override;
    void Close() override;
    void ShowError(const ZuString& message) override;
    void ShowInformation(const ZuString& message) override;
    bool AskQuestion(const ZuString& message) override;

    ZuProgressWindow* Window() const noexcept { return window_.get(); }

private:
    std::unique_ptr<ZuProgressWindow> window_;
};
