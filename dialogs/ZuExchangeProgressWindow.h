#pragma once
// The progress window of an online preset exchange: opened over an owner control before the
// first connection, one bar of the exchange's steps, its status in the first line, gone when
// the exchange ends.

#include "presets/exchange/ZuExchangeProgress.h"

#include <memory>

class ZuControl;
class ZuProgressWindow;

class ZuExchangeProgressWindow : public ZuExchangeProgress {
public:
    explicit ZuExchangeProgressWindow(ZuControl* owner);
    ~ZuExchangeProgressWindow() override;

    void Open(const ZuString& text, int32_t steps) override;
    void Advance() override;
    void SetStatus(const ZuString& text) override;
    void Close() override;

    ZuProgressWindow* GetWindow() const noexcept { return window_.get(); }

private:
    ZuControl* owner_;
    std::unique_ptr<ZuProgressWindow> window_;
};
