/*
 * Each double turns a call into one text entry in a shared CallLog, so a test can check which
 * calls were made and in what order. The renderer and the style append to the log directly, while
 * the window system goes through Record, which counts the call first. Some calls also change
 * state: the renderer grows invalid rectangles on the controls, and the window system keeps a
 * visibility map behind its own mutex. The fixture installs the GUI object built on these doubles
 * and puts the earlier one back at the end.
 */
#include "GuiTestDoubles.h"

#include "ZuStringTestSupport.h"
#include "graphics/draw/ZuDrawer.h"
#include "gui/widgets/value/ZuTracker.h"

namespace ZuGuiTest {

// A null control is written as "-", so entries about a missing owner or control stay readable.
std::string Name(const ZuControl* control) { return control ? ZuTest::Utf8(control->name) : std::string("-"); }

void CallLog::Add(const std::string& entry) {
    std::lock_guard<std::mutex> guard(mutex_);
    entries_.push_back(entry);
}

// Returns a copy made under the lock, so callers can loop over it while other threads go on adding
// entries.
std::vector<std::string> CallLog::Entries() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return entries_;
}

std::vector<std::string> CallLog::With(const std::string& prefix) const {
    std::vector<std::string> out;
    // Works on the snapshot from Entries, so the mutex is not held during the comparison. An empty
    // prefix matches every entry.
    for (const std::string& e : Entries())
        if (e.compare(0, prefix.size(), prefix) == 0) out.push_back(e);
    return out;
}

int CallLog::Count(const std::string& entry) const {
    int n = 0;
    // The comparison yields 0 or 1, and the whole entry must match: "Paint(a)" does not count
    // "Paint(ab)".
    for (const std::string& e : Entries()) n += e == entry;
    return n;
}

void CallLog::Clear() {
    std::lock_guard<std::mutex> guard(mutex_);
    entries_.clear();
}

// --- Renderer -----------------------------------------------------------------------------

void RecordingRenderer::PrepareControl(ZuControl* control) { log_.Add("Prepare(" + Name(control) + ")"); }

namespace {

// Grows the control's invalid rectangle to the bounding box of old and new. With (0,0,9,9) stored,
// adding (5,5,14,14) gives (0,0,14,14) and true, while adding (2,2,5,5) changes nothing and gives
// false. An empty rectangle sets only the mark and still returns true.
bool AddInvalid(ZuControl* c, const ZuRect& r) {
    c->invalidMark = true;
    if (r.IsEmpty()) return true;
    ZuRect& d = c->invalidRect;
    if (!d.IsEmpty() && r.x1 >= d.x1 && r.y1 >= d.y1 && r.x2 <= d.x2 && r.y2 <= d.y2) return false;
    d = d.IsEmpty() ? r
                    : ZuRect(std::min(d.x1, r.x1), std::min(d.y1, r.y1), std::max(d.x2, r.x2), std::max(d.y2, r.y2));
    return true;
}

} // namespace

bool RecordingRenderer::Invalidate(ZuControl* control, const ZuRect& rect) {
    log_.Add("Invalidate(" + Name(control) + ")");
    const bool added = AddInvalid(control, rect);
    if (control->controlType == ZuControlType::Empty) {
        // An Empty control is skipped by PaintControl, so its area must also be marked on the
        // nearest ancestor of another type, if there is one.
        ZuControl* a = control->parent;
        while (a && a->controlType == ZuControlType::Empty) a = a->parent;
        if (a) {
            // The difference of the window origins moves the rectangle into the ancestor's
            // coordinates. With origins 30 and 10, dx is 20 and the columns 0..9 become 20..29,
            // before the cut to the ancestor's visible part.
            const int32_t dx = control->windowOriginX - a->windowOriginX;
            const int32_t dy = control->windowOriginY - a->windowOriginY;
            ZuRect moved;
            moved.Intersection(ZuRect(rect.x1 + dx, rect.y1 + dy, rect.x2 + dx, rect.y2 + dy), a->visibleRect);
            if (!moved.IsEmpty()) AddInvalid(a, moved);
        }
    }
    // Tells only whether the control's own area changed; the result for the ancestor is not
    // reported.
    return added;
}

void RecordingRenderer::PaintControl(ZuControl* control, const ZuRect& rect) {
    log_.Add("Paint(" + Name(control) + ")");
    if (control->controlType == ZuControlType::Empty) return;
    ZuWindowSystem* ws = ZuGetWindowSystem();
    // Only a root that carries the NativeWindow flag is asked for a drawer. RecordingWindowSystem
    // answers null, so with it a paint is logged but draws nothing.
    ZuDrawer* window = ws && control->root->GetFlag(ZuControlFlag::NativeWindow) ? ws->GetWindowDrawer(control->root)
                                                                                : nullptr;
    if (!window) return;
    // The origin offset lets the control paint in its own coordinates. The clip has to stay in
    // scope across both paint calls.
    ZuDrawer drawer(window, control->windowOriginX, control->windowOriginY);
    ZuDrawerClip clip(drawer, rect);
    control->Paint(&drawer);
    control->PaintContent(&drawer);
}

ZuDrawer* RecordingRenderer::CreateDrawer(ZuControl*) { return new ZuDrawer(); }

void RecordingRenderer::DeleteDrawer(ZuDrawer* drawer) { delete drawer; }

void RecordingRenderer::ReleaseBackBuffer(ZuControl* control) {
    log_.Add("ReleaseBackBuffer(" + Name(control) + ")");
}

// --- Style --------------------------------------------------------------------------------

ZuColor FlatStyle::FillColor(int32_t controlType, uint8_t drawState) {
    // The casts keep only the low eight bits, so colours repeat for large values: control type 26
    // gives 260, stored as 4.
    return ZuColor(static_cast<uint8_t>(controlType * 10), static_cast<uint8_t>(drawState * 16), 0x40, 0xFF);
}

int32_t FlatStyle::Border(ZuControl* control) const {
    return control->GetFlag(ZuControlFlag::WindowBorder) ? kWindowBorder : kBorder;
}

ZuColor& FlatStyle::GetStateColor(ZuColor& out, int32_t index, ZuControl*, uint8_t drawState) {
    // The index goes into the red channel, so a test can read back which colour was asked for;
    // alpha tells enabled (255) from not enabled (128).
    out = ZuColor(static_cast<uint8_t>(index), 0, 0, (drawState & ZuDrawState::Enabled) ? 255 : 128);
    return out;
}

int32_t FlatStyle::ClientToOuterExtent(ZuControl* control, int32_t, int32_t extent) {
    return extent + 2 * Border(control);
}

int32_t FlatStyle::OuterToClientExtent(ZuControl* control, int32_t, int32_t extent) {
    return extent - 2 * Border(control);
}

void FlatStyle::GetClientRects(ZuControl* control, ZuRect& clientClip, ZuRect& client) {
    const int32_t b = Border(control);
    const int32_t caption = kCaptionHeights[control->captionType & 3];
    // Rectangles include their last pixel, hence the -1. A 100 x 50 control with border 2 and
    // caption type 1 gets (2,12,97,47).
    clientClip = ZuRect(b, b + caption, control->sizex - 1 - b, control->sizey - 1 - b);
    client = clientClip;
}

bool FlatStyle::HitTest(ZuControl* control, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < control->sizex && y < control->sizey;
}

bool FlatStyle::IsInCaption(ZuControl* control, int32_t, int32_t y) {
    // The mask keeps the index inside the four-entry table. Without a caption, the rows of the top
    // border count as caption instead.
    return control->captionType ? y < kCaptionHeights[control->captionType & 3] : y < Border(control);
}

void FlatStyle::GetMinimalSize(ZuControl* control, int32_t& width, int32_t& height) {
    if (control->controlType >= 22) {
        width = height = 0;
        return;
    }
    // Derived from the type so that sizes differ between types: type 5 with border 2 gives 11 x 9.
    // Types from 22 up report zero.
    width = 10 + control->controlType - 2 * Border(control);
    height = 8 + control->controlType - 2 * Border(control);
}

void FlatStyle::GetDefaultSize(ZuControl* control, int32_t& width, int32_t& height) {
    if (control->controlType >= 22) {
        width = height = 0;
        return;
    }
    width = 20 + 2 * control->controlType;
    height = 12 + control->controlType;
}

void FlatStyle::GetCollapsedSize(ZuControl* control, int32_t& width, int32_t& height) {
    width = 0;
    height = control->captionType ? kCaptionHeights[control->captionType & 3] + Border(control) : 2 * Border(control);
}

void FlatStyle::GetOuterSize(ZuControl* control, int32_t contentWidth, int32_t contentHeight, int32_t& width,
                             int32_t& height) {
    const int32_t b = Border(control);
    width = contentWidth + 2 * b;
    // With a caption, its height and one border are added; without one, two borders. Content 50
    // high with border 2 becomes 62 under caption type 1, or 54 with no caption.
    height = contentHeight + (control->captionType ? kCaptionHeights[control->captionType & 3] + b : 2 * b);
}

void FlatStyle::UpdateCaption(ZuControl* control) { log_.Add("UpdateCaption(" + Name(control) + ")"); }

void FlatStyle::PaintControl(ZuControl* control, ZuDrawer* drawer) {
    uint8_t state = 0;
    control->GetDrawState(state);
    drawer->FillRectangle(0, 0, control->sizex - 1, control->sizey - 1, FillColor(control->controlType, state),
                          ZuColorOp::Copy);
}

void FlatStyle::ReleaseControl(ZuControl* control) {
    log_.Add("ReleaseControl(" + label_ + "," + Name(control) + ")");
}

// --- Window system ------------------------------------------------------------------------

void RecordingWindowSystem::Record(const char* operation, ZuControl* control, const std::string& extra) {
    {
        // The inner block releases this mutex before the log takes its own, so the two are not
        // held together here. Callers must call Record before locking mutex_ themselves, because
        // std::mutex cannot be locked twice by one thread.
        std::lock_guard<std::mutex> guard(mutex_);
        ++calls_;
    }
    // Without a control the parentheses hold only the extra text, so extra starts with a comma
    // only when a control comes before it.
    std::string entry = std::string(operation) + "(" + (control ? Name(control) : std::string()) + extra + ")";
    log_.Add(entry);
}

ZuRect RecordingWindowSystem::GetWorkArea(const ZuPoint* point) {
    Record("GetWorkArea", nullptr, point ? std::to_string(point->x) + "," + std::to_string(point->y) : "");
    return ZuRect(0, 0, 1919, 1079);
}

ZuRect RecordingWindowSystem::GetWindowRect(ZuControl* window) {
    Record("GetWindowRect", window);
    return ZuRect(window->posx, window->posy, window->posx + window->sizex - 1, window->posy + window->sizey - 1);
}

void RecordingWindowSystem::OpenNativeWindow(ZuControl* window) {
    CreateNativeWindow(window, window->captionText, false, ZuPoint{}, window->sizex, window->sizey);
}

void RecordingWindowSystem::CreateNativeWindow(ZuControl* window, const ZuString&, bool, ZuPoint, int32_t,
                                               int32_t) {
    Record("CreateNativeWindow", window);
    window->SetFlag(ZuControlFlag::NativeWindow, true);
    {
        // The lock ends before AddWindow is called, so a call from there back into this object can
        // still take the mutex.
        std::lock_guard<std::mutex> guard(mutex_);
        visible_[window] = true;
    }
    if (ZuWindows* w = ZuWindows::Get()) w->AddWindow(window);
}

void RecordingWindowSystem::DestroyNativeWindow(ZuControl* window) {
    Record("DestroyNativeWindow", window);
    std::lock_guard<std::mutex> guard(mutex_);
    visible_.erase(window);
}

void RecordingWindowSystem::SetParentWindow(ZuControl* window, ZuControl* owner, bool attach) {
    Record("SetParentWindow", window, "," + Name(owner) + (attach ? ",attach" : ""));
}

bool RecordingWindowSystem::IsWindowVisible(ZuControl* window) {
    Record("IsWindowVisible", window);
    std::lock_guard<std::mutex> guard(mutex_);
    // Uses find rather than indexing, so asking about an unknown window reports false without
    // adding it to the map.
    auto it = visible_.find(window);
    return it != visible_.end() && it->second;
}

void RecordingWindowSystem::SetTitle(ZuControl* window) {
    Record("SetTitle", window, "," + ZuTest::Utf8(window->captionText));
}

bool RecordingWindowSystem::ShowFromAnyThread(ZuControl* window) {
    Record("ShowFromAnyThread", window);
    std::lock_guard<std::mutex> guard(mutex_);
    visible_[window] = true;
    return true;
}

bool RecordingWindowSystem::HideWindow(ZuControl* window) {
    Record("HideWindow", window);
    std::lock_guard<std::mutex> guard(mutex_);
    visible_[window] = false;
    return true;
}

bool RecordingWindowSystem::SetMouseCapture(ZuControl* window, bool on) {
    Record("SetMouseCapture", window, on ? ",on" : ",off");
    return true;
}

bool RecordingWindowSystem::SetControlTimer(ZuControl* control, int32_t milliseconds) {
    Record("SetControlTimer", control, "," + std::to_string(milliseconds));
    return true;
}

// --- Layouts, caption buttons, controls ---------------------------------------------------

RecordingLayout::~RecordingLayout() { log_.Add("~Layout(" + label_ + ")"); }

void RecordingLayout::Detach(ZuControl* control) { log_.Add("Detach(" + label_ + "," + Name(control) + ")"); }

RecordingCaptionButton::~RecordingCaptionButton() { log_.Add("~CaptionButton(" + label_ + ")"); }

// The name belongs to the base class, which is still intact while this body runs.
LoggedControl::~LoggedControl() { log_.Add("~Control(" + Name(this) + ")"); }

// The members are built before this body runs, so the GUI object is complete when it is installed.
GuiFixture::GuiFixture() { previous = ZuWindows::Install(&windows); }

// Runs before the members are destroyed, so the process no longer refers to this GUI object when
// it goes. The log is declared first and thus outlives it, which lets late entries be written.
GuiFixture::~GuiFixture() { ZuWindows::Install(previous); }

double FlatStyle::GetTrackerValueAt(ZuControl* control, int32_t x) {
    return ZuTracker::PositionAt(dynamic_cast<ZuTracker*>(control), x, kTrackerMargin, true, kValueButtonWidth);
}

ZuRect& FlatStyle::GetValueButtonRect(ZuRect& out, ZuControl* control) {
    out = ZuTracker::ValueButtonRect(dynamic_cast<ZuTracker*>(control), true, kValueButtonWidth);
    return out;
}

namespace {
std::string Numbers(std::initializer_list<int32_t> values) {
    std::string out;
    // Every number brings its own leading comma, so the result fits straight after a name: {1, 2}
    // becomes ",1,2".
    for (int32_t v : values) out += "," + std::to_string(v);
    return out;
}
} // namespace

void FlatStyle::DrawTab(ZuControl* control, ZuDrawer*, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool current) {
    log_.Add("DrawTab(" + Name(control) + Numbers({x1, y1, x2, y2, current ? 1 : 0}) + ")");
}

void FlatStyle::DrawSplitter(ZuControl* control, ZuDrawer*, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                             int32_t kind, bool pressed) {
    log_.Add("DrawSplitter(" + Name(control) + Numbers({x1, y1, x2, y2, kind, pressed ? 1 : 0}) + ")");
}

} // namespace ZuGuiTest
