/*
 * Supports input tests by recording events and clicks and by giving windows and controls fixed
 * geometry without a layout pass. The fixture's GUI object stays installed from its constructor
 * until its destructor has processed the pending events.
 */
#include "HeadlessGui.h"

#include <algorithm>

namespace ZuGuiTest {

namespace {
// The headless system form is kept in the cursor's attachments under this tag.
constexpr uint32_t kHeadlessCursorTag = 0x44433357;
} // namespace

int32_t CursorStyle::IndexOf(const ZuObject* system) const {
    if (!system) return -1;
    // Slots stay empty until their cursor is first asked for, so they are checked before the
    // attachment is compared by identity.
    for (int32_t i = 0; i < 14; ++i)
        if (cursors[i] && cursors[i]->Attachments().Find(kHeadlessCursorTag) == system) return i;
    return -1;
}

bool Probe::OnEvent(ZuSystemEvent& event) {
    seen.push_back(event.kind);
    // The base runs even for kinds listed in handles; the list can only turn the answer into true.
    const bool base = ZuControl::OnEvent(event);
    return base || std::find(handles.begin(), handles.end(), event.kind) != handles.end();
}

void Probe::OnMouseEnter() {
    log_.Add("enter(" + Name(this) + ")");
    ZuControl::OnMouseEnter();
}

void Probe::OnMouseLeave() {
    ZuControl::OnMouseLeave();
    // After the base: the controls below have left by now.
    log_.Add("leave(" + Name(this) + ")");
}

void ClickListener::Listen(ZuControl* control) {
    control->leftClickEvent.Connect(this, &ClickListener::Left);
    control->leftDoubleClickEvent.Connect(this, &ClickListener::LeftDouble);
    control->rightClickEvent.Connect(this, &ClickListener::Right);
    control->linkPressEvent.Connect(this, &ClickListener::LinkPress);
}

void ClickListener::Add(const char* what, ZuOnClickParams* p) {
    log_.Add(std::string(what) + "(" + Name(static_cast<ZuControl*>(p->sender)) + ")");
}

HeadlessGui::HeadlessGui() { previous = ZuWindows::Install(&windows); }

HeadlessGui::~HeadlessGui() {
    // Pending events are processed while this fixture's GUI object is still installed.
    ZuEventProcessor::Global().Process();
    ZuControl::SetTabletMode(false);
    ZuWindows::Install(previous);
}

std::unique_ptr<ZuWindow> HeadlessGui::MakeWindow(const char* name, int32_t width, int32_t height,
                                                  ZuControl* owner) {
    auto window = std::make_unique<ZuWindow>(owner, ZuString(name), ZuString(name), true);
    window->SetWindowRect(ZuRect(100, 50, 100 + width - 1, 50 + height - 1));
    window->clientClipRect = ZuRect(0, 0, width - 1, height - 1);
    return window;
}

void HeadlessGui::Place(ZuControl* control, int32_t x, int32_t y, int32_t width, int32_t height) {
    control->posx = x;
    control->posy = y;
    control->sizex = width;
    control->sizey = height;
    // Reads the parent's origin as it is now, so place parents before their children: parent
    // origin 10 and x 5 give 15.
    control->windowOriginX = control->parent->windowOriginX + x;
    control->windowOriginY = control->parent->windowOriginY + y;
    control->clientClipRect = ZuRect(0, 0, width - 1, height - 1);
}

} // namespace ZuGuiTest
