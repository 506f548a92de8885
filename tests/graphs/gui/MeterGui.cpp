/*
 * Runs a real window on a test window system, so that tests can click in it and read its pixels.
 * The constructor installs the test's own ZuWindows and the destructor restores the previous one.
 * Open lays out and shows the window, and has to come before clicks and pixel reads.
 */
#include "MeterGui.h"

#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "gui/windows/ZuWindowMessage.h"

namespace ZuMeterTest {

ZuColor& MeterStyle::GetStateColor(ZuColor& out, int32_t index, ZuControl* control, uint8_t state) {
    switch (index) {
    case 1: out = ZuColor(200, 0, 0, 200); return out;
    case 5: out = ZuColor(0, 255, 0, 255); return out;
    case 7: out = ZuColor(0, 255, 255, 255); return out;
    default: return WidgetStyle::GetStateColor(out, index, control, state);
    }
}

MeterGui::MeterGui() {
    previous = ZuWindows::Install(&windows);
    window = std::make_unique<ZuWindow>(nullptr, ZuString("w"), ZuString("w"), true);
    // Corners are inclusive: 499 - 100 + 1 = 400 wide and 349 - 50 + 1 = 300 high.
    window->SetWindowRect(ZuRect(100, 50, 499, 349));
}

MeterGui::~MeterGui() {
    // The window goes first and the events still queued are processed next, both while the test's
    // ZuWindows is installed.
    window.reset();
    ZuEventProcessor::Global().Process();
    ZuWindows::Install(previous);
}

void MeterGui::Open() {
    // Kept where and as large as made.
    window->SetFlag(ZuControlFlag::DetectMinimalSize, false);
    window->SetFlag(ZuControlFlag::MoveToScreenCentre, false);
    window->PerformLayout();
    window->Show();
    window->Activate();
    ws.PumpMessages(window.get());
}

const ZuBitmap& MeterGui::Frame() {
    ws.PumpMessages(window.get());
    return *ws.GetFrameBuffer(window.get());
}

uint32_t MeterGui::Pixel(const ZuControl* c, int32_t x, int32_t y) {
    return Frame().PixelAt(c->windowOriginX + c->clientRect.x1 + x, c->windowOriginY + c->clientRect.y1 + y).Value();
}

void MeterGui::Click(ZuControl* c, bool right) {
    const int32_t x = c->windowOriginX + c->sizex / 2, y = c->windowOriginY + c->sizey / 2;
    ws.InjectMouse(window.get(), right ? ZuMessageCode::RightDown : ZuMessageCode::LeftDown, x, y);
    ws.InjectMouse(window.get(), right ? ZuMessageCode::RightUp : ZuMessageCode::LeftUp, x, y);
    ws.PumpMessages(window.get());
    ZuEventProcessor::Global().Process();
}

uint32_t MeterGui::Over(uint32_t below, ZuColor colour) {
    ZuBitmap b(1, 1);
    b.Fill(ZuColor::FromValue(below));
    // Blending one pixel with the drawer itself spares the tests a copy of its rounding.
    ZuDrawerToZuBitmap d(&b);
    d.FillRectangle(0, 0, 0, 0, colour, ZuColorOp::Alphablend);
    return b.PixelAt(0, 0).Value();
}

} // namespace ZuMeterTest
