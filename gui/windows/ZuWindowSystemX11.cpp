/*
 * Runs the toolkit's windows on an X server through Xlib. ReadEvents takes events off the
 * connection, Translate turns them into ZuWindowMessage records in queue_, and Dispatch hands each
 * popped message to WindowProcedure. Other threads reach the loop by posting: PostMessage queues
 * under queueLock_ and writes an eventfd that Wait polls beside the connection. Size, focus and
 * pointer-warp requests note their serial number first, so that Translate can tell the server's
 * stale events from news. Much of the code asks Live() before it talks to the server, and goes on
 * with its own records once the connection is lost.
 */
#include "gui/windows/ZuWindowSystemX11.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/ZuStringFormatter.h"
#include "core/system/ZuSystem.h"
#include "graphics/images/ZuAlphaMask.h"
#include "graphics/images/ZuCursor.h"
#include "gui/control/ZuControl.h"
#include "gui/windows/ZuWindowDescriptor.h"
#include "gui/windows/ZuWindowSystemX11Clipboard.h"
#include "gui/windows/ZuWindowSystemX11Warning.h"
#include "gui/windows/ZuWindows.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>

// --- Atoms and descriptors ---------------------------------------------------------------------

struct ZuWindowSystemX11::Atoms {
    Atom wmProtocols, wmDeleteWindow, wmState, netWmName, utf8, netWmState, netAbove, netSkipTaskbar, motifHints,
        netWorkArea, netCurrentDesktop, netActiveWindow, xdndAware, xdndEnter, xdndPosition, xdndStatus, xdndLeave,
        xdndDrop, xdndFinished, xdndSelection, xdndActionCopy, xdndTypeList, uriList, dropProperty;

    // Interns all 24 names in one round trip. The names, the array a and the out list are matched
    // by position alone: "WM_STATE" is third in names, so a[2] must land in wmState, third in out.
    // A new atom needs the same place in both lists, and the 24 raised in the array, the call and
    // the loop. False makes the server create a name it does not know yet.
    explicit Atoms(Display* d) {
        const char* names[] = {"WM_PROTOCOLS",      "WM_DELETE_WINDOW",
                               "WM_STATE",          "_NET_WM_NAME",
                               "UTF8_STRING",       "_NET_WM_STATE",
                               "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR",
                               "_MOTIF_WM_HINTS",   "_NET_WORKAREA",
                               "_NET_CURRENT_DESKTOP", "_NET_ACTIVE_WINDOW",
                               "XdndAware",         "XdndEnter",
                               "XdndPosition",      "XdndStatus",
                               "XdndLeave",         "XdndDrop",
                               "XdndFinished",      "XdndSelection",
                               "XdndActionCopy",    "XdndTypeList",
                               "text/uri-list",     "ZU_DROP"};
        Atom a[24];
        XInternAtoms(d, const_cast<char**>(names), 24, False, a);
        Atom* out[] = {&wmProtocols,  &wmDeleteWindow, &wmState,      &netWmName,     &utf8,          &netWmState,
                       &netAbove,     &netSkipTaskbar, &motifHints,   &netWorkArea,   &netCurrentDesktop,
                       &netActiveWindow, &xdndAware,   &xdndEnter,    &xdndPosition,  &xdndStatus,    &xdndLeave,
                       &xdndDrop,     &xdndFinished,   &xdndSelection, &xdndActionCopy, &xdndTypeList, &uriList,
                       &dropProperty};
        for (int i = 0; i < 24; ++i) *out[i] = a[i];
    }
};

// The X side of one toolkit window. The window's attachments own it, while records_ holds a bare
// pointer, so it must leave records_ before the attachment is cleared. An xid of 0 means there is
// no server window at present, either because none was made or because a host destroyed it.
class ZuWindowSystemX11::Descriptor : public Record {
public:
    ~Descriptor() override { ReleaseImages(); }

    // Can be called repeatedly, since each pointer is cleared once its resource is released. The
    // server is told to detach before the segment is unmapped here, and only while display is set:
    // the system's destructor and DestroyNativeWindow clear display when no connection may be used
    // any more, and then just the local memory goes.
    void ReleaseImages() {
        if (image) {
            // XDestroyImage frees the data pointer of an ordinary image as well. The pixels belong
            // to the screen buffer, so the pointer is taken out first; otherwise they would be
            // freed twice.
            image->data = nullptr; // the screen buffer's pixels
            XDestroyImage(image);
            image = nullptr;
        }
        if (shmImage) {
            if (display && attached) XShmDetach(display, &shm);
            XDestroyImage(shmImage);
            shmImage = nullptr;
        }
        // shmat reports failure with the address -1, not with null, so both values are kept away
        // from shmdt. Destroying a shared XImage does not unmap its segment, which is why this is
        // done separately.
        if (shm.shmaddr && shm.shmaddr != reinterpret_cast<char*>(-1)) shmdt(shm.shmaddr);
        shm.shmaddr = nullptr;
        attached = false;
        shmPending = false;
    }

    Display* display = nullptr;
    Window xid = 0;
    XIC ic = nullptr;
    bool mapped = false;
    bool taskBar = false;
    // A popup menu: override-redirect, so no window manager frames, places or focuses it; the
    // toolkit gives it the focus itself.
    bool menu = false;
    // A menu asked for the focus before the server mapped it: it takes it on MapNotify.
    bool focusOnMap = false;
    // Times the open menu took the focus back since it was mapped.
    int32_t focusRetakes = 0;
    // The request of the toolkit's last size change: configure events made before it are
    // answers to older requests of its own.
    unsigned long sizeSerial = 0;
    // That request not yet answered: under a window manager it waits on the manager, and the
    // server still holds the old geometry.
    bool sizePending = false;
    // Wraps the pixels of the screen buffer without owning or copying them. Present rebuilds it
    // when the buffer moves or changes size.
    XImage* image = nullptr;
    // Unlike image, this has pixels of its own in the shared segment described by shm; Present
    // copies the painted rows into it. It has the full size of the screen buffer.
    XImage* shmImage = nullptr;
    XShmSegmentInfo shm{};
    // The server accepted XShmAttach. Only then does ReleaseImages send the matching detach.
    bool attached = false;
    // A put from the segment is under way and the server has not reported reading it. Rewriting
    // the segment now could show half of the next picture, so Present waits for this to clear.
    bool shmPending = false;
    // The host's window the window is a child of (an embedded editor), or 0.
    Window host = 0;
    // A drag over the window.
    Window dndSource = 0;
    // The current drag offers text/uri-list, found out once at XdndEnter and used at each
    // XdndPosition.
    bool dndUriList = false;
    // The answer given to the last XdndPosition. XdndDrop goes by it instead of asking the window
    // again.
    bool dndAccepted = false;
};

void ZuX11RecordError(ZuWindowSystemX11* system, const ZuWindowSystemX11::ErrorRecord& record);

namespace {
// The key under which a ZuCursor's attachments keep its X11Cursor. Find casts the result without a
// check, so no other kind of object may be stored under it.
constexpr uint32_t kCursorTag = 0x44433357;
// In milliseconds, compared with the server's event times and not with the local clock.
constexpr int32_t kDoubleClickTime = 500;
constexpr int32_t kDoubleClickHalf = 2; // a 4 × 4 pixel box around the first press
// An open menu taking the focus back from a window manager gives up after this many times.
constexpr int32_t kMenuFocusRetakes = 8;

// The X form of a cursor, made once per ZuCursor; it goes with the cursor, or with the
// connection when that goes first.
class X11Cursor : public ZuObject {
public:
    X11Cursor(Display* d, Cursor c, std::shared_ptr<std::atomic<bool>> alive)
        : display_(d), cursor_(c), alive_(std::move(alive)) {}
    // The alive flag is shared with the window system, whose destructor sets it false before it
    // closes the display. A ZuCursor may outlive that, and then display_ points to freed memory,
    // so nothing is sent; the server drops a connection's cursors when the connection closes.
    ~X11Cursor() override {
        if (cursor_ && alive_ && alive_->load()) XFreeCursor(display_, cursor_);
    }
    Cursor Get() const noexcept { return cursor_; }

private:
    Display* display_;
    Cursor cursor_;
    std::shared_ptr<std::atomic<bool>> alive_;
};

// --- The process-wide Xlib error handlers: our connections record, others chain on ----------

std::mutex registryLock;
// Tells which system owns a connection. The handlers get only a Display pointer from Xlib and have
// to find the object from that. The caller must hold registryLock; the static inside the function
// is built on first use, whatever the order of static initialization.
std::vector<std::pair<Display*, ZuWindowSystemX11*>>& Registry() {
    static std::vector<std::pair<Display*, ZuWindowSystemX11*>> registry;
    return registry;
}
// The handler that was in place before OnError, kept so that errors on connections opened by other
// code in the process still reach it.
XErrorHandler previousError = nullptr;
XIOErrorHandler previousIOError = nullptr;

// Connections of this file's own helpers (the warning box): their errors and a lost server are
// theirs to notice, never the process's end.
std::vector<Display*>& Quiet() {
    static std::vector<Display*> quiet;
    return quiet;
}
// Takes registryLock itself, so it must not be called with the lock held: the mutex is not
// recursive.
bool IsQuiet(Display* d) {
    std::lock_guard<std::mutex> hold(registryLock);
    return std::find(Quiet().begin(), Quiet().end(), d) != Quiet().end();
}

// The lock is given back before the caller uses the result, so recording an error takes errorLock_
// alone and the two locks are never nested on this path.
ZuWindowSystemX11* Owner(Display* d) {
    std::lock_guard<std::mutex> hold(registryLock);
    for (auto& entry : Registry())
        if (entry.first == d) return entry.second;
    return nullptr;
}

// Xlib has one error handler per process, so the connection decides: quiet ones are ignored, those
// in the registry are recorded, others go to the earlier handler. Without this, Xlib's default
// handler would end the process on the first failed request, such as one naming a window that a
// host has just destroyed.
int OnError(Display* d, XErrorEvent* e) {
    if (IsQuiet(d)) return 0;
    if (ZuWindowSystemX11* system = Owner(d)) {
        ZuX11RecordError(system, ZuWindowSystemX11::ErrorRecord{e->error_code, e->request_code, e->minor_code,
                                                                e->resourceid});
        return 0;
    }
    return previousError ? previousError(d, e) : 0;
}

// Returning from here does not by itself keep the process alive: Xlib then calls the connection's
// exit handler. For a connection in the registry that is the lambda set in the constructor, which
// only clears connected_.
int OnIOError(Display* d) {
    if (Owner(d) || IsQuiet(d)) return 0;
    return previousIOError ? previousIOError(d) : 0;
}

void InstallHandlers() {
    // Once per process. A second installation would get OnError back as the previous handler, and
    // a foreign error would then make OnError call itself without end.
    static std::once_flag once;
    std::call_once(once, [] {
        previousError = XSetErrorHandler(OnError);
        previousIOError = XSetIOErrorHandler(OnIOError);
    });
}

// Zero for a point inside the rectangle, whose right and bottom edges are inclusive. For the
// monitor 0..1919 × 0..1079 and the point (1925, 1085) both differences are 6 and the result is
// 72. The products are 64-bit, as squares of screen distances can pass 32 bits.
int64_t DistanceSquared(const ZuRect& r, ZuPoint p) noexcept {
    int64_t dx = p.x < r.x1 ? r.x1 - p.x : (p.x > r.x2 ? p.x - r.x2 : 0);
    int64_t dy = p.y < r.y1 ? r.y1 - p.y : (p.y > r.y2 ? p.y - r.y2 : 0);
    return dx * dx + dy * dy;
}

// Rectangles that do not meet give one with its edges crossed, so GetWorkArea tests the result
// with IsEmpty before taking it.
ZuRect Intersect(const ZuRect& a, const ZuRect& b) noexcept {
    return ZuRect(std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2));
}

// The messages whose modifiers byte Dispatch copies to inputState_. They are the ones queued
// through Deliver, which fills that byte in. MouseLeave is absent because it is queued without a
// state, and copying its byte would forget buttons and keys still held.
bool IsInput(ZuMessageCode code) noexcept {
    switch (code) {
    case ZuMessageCode::KeyDown:
    case ZuMessageCode::KeyUp:
    case ZuMessageCode::Character:
    case ZuMessageCode::MouseMove:
    case ZuMessageCode::LeftDown:
    case ZuMessageCode::RightDown:
    case ZuMessageCode::MiddleDown:
    case ZuMessageCode::LeftUp:
    case ZuMessageCode::RightUp:
    case ZuMessageCode::MiddleUp:
    case ZuMessageCode::LeftDoubleClick:
    case ZuMessageCode::RightDoubleClick:
    case ZuMessageCode::MiddleDoubleClick:
    case ZuMessageCode::Wheel:
        return true;
    default:
        return false;
    }
}

// The input-state byte from an X state mask.
uint8_t StateByte(unsigned int state) noexcept {
    // Left is 1, middle 2, right 4, Control 0x10, Alt 0x20 and Shift 0x40, so Shift with the left
    // button gives 0x41. X reports the state as it was just before the event; TranslateKey and
    // TranslateButton add or remove the key or button the event is about.
    uint8_t b = 0;
    if (state & Button1Mask) b |= 1;
    if (state & Button2Mask) b |= 2;
    if (state & Button3Mask) b |= 4;
    if (state & ControlMask) b |= 0x10;
    if (state & Mod1Mask) b |= 0x20;
    if (state & ShiftMask) b |= 0x40;
    return b;
}

// The toolkit's virtual-key codes (the values the controls compare with).
int32_t VirtualKey(KeySym k) noexcept {
    // Both cases of a letter give the capital's code, so "a" and "A" are 0x41. Whether Shift was
    // held is told by the state byte, and the text itself comes in Character messages.
    if (k >= XK_a && k <= XK_z) return static_cast<int32_t>(k - XK_a) + 'A';
    if (k >= XK_A && k <= XK_Z) return static_cast<int32_t>(k - XK_A) + 'A';
    if (k >= XK_0 && k <= XK_9) return static_cast<int32_t>(k - XK_0) + '0';
    // The keypad digits have codes of their own, apart from the main row: keypad 5 gives 0x65
    // while the main 5 gives 0x35. With Num Lock off the same keys arrive as XK_KP_Left and the
    // like, handled in the switch.
    if (k >= XK_KP_0 && k <= XK_KP_9) return static_cast<int32_t>(k - XK_KP_0) + 0x60;
    // The function keys are consecutive in both numberings, so F5 becomes 0x70 + 4 = 0x74.
    if (k >= XK_F1 && k <= XK_F24) return static_cast<int32_t>(k - XK_F1) + 0x70;
    switch (k) {
    case XK_BackSpace: return 0x08;
    case XK_Tab:
    // The keysym that Shift+Tab commonly produces; without it, moving backwards by keyboard would
    // send no Tab code.
    case XK_ISO_Left_Tab: return 0x09;
    case XK_Clear: return 0x0C;
    case XK_Return:
    case XK_KP_Enter: return 0x0D;
    case XK_Shift_L:
    case XK_Shift_R: return 0x10;
    case XK_Control_L:
    case XK_Control_R: return 0x11;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R: return 0x12;
    case XK_Pause: return 0x13;
    case XK_Caps_Lock: return 0x14;
    case XK_Escape: return 0x1B;
    case XK_space: return 0x20;
    case XK_Prior:
    case XK_KP_Prior: return 0x21;
    case XK_Next:
    case XK_KP_Next: return 0x22;
    case XK_End:
    case XK_KP_End: return 0x23;
    case XK_Home:
    case XK_KP_Home: return 0x24;
    case XK_Left:
    case XK_KP_Left: return 0x25;
    case XK_Up:
    case XK_KP_Up: return 0x26;
    case XK_Right:
    case XK_KP_Right: return 0x27;
    case XK_Down:
    case XK_KP_Down: return 0x28;
    case XK_Print: return 0x2C;
    case XK_Insert:
    case XK_KP_Insert: return 0x2D;
    case XK_Delete:
    case XK_KP_Delete: return 0x2E;
    case XK_Super_L: return 0x5B;
    case XK_Super_R: return 0x5C;
    case XK_Menu: return 0x5D;
    case XK_KP_Multiply: return 0x6A;
    case XK_KP_Add: return 0x6B;
    case XK_KP_Subtract: return 0x6D;
    case XK_KP_Decimal: return 0x6E;
    case XK_KP_Divide: return 0x6F;
    case XK_Num_Lock: return 0x90;
    case XK_Scroll_Lock: return 0x91;
    case XK_semicolon: return 0xBA;
    case XK_equal: return 0xBB;
    case XK_comma: return 0xBC;
    case XK_minus: return 0xBD;
    case XK_period: return 0xBE;
    case XK_slash: return 0xBF;
    case XK_grave: return 0xC0;
    case XK_bracketleft: return 0xDB;
    case XK_backslash: return 0xDC;
    case XK_bracketright: return 0xDD;
    case XK_apostrophe: return 0xDE;
    // Zero means no code. TranslateKey then looks the key up without modifiers, so Shift+1 on a US
    // layout, whose keysym is an exclamation mark, still comes out as the key 1 (0x31).
    default: return 0;
    }
}

// The text in ASCII lower case.
std::u16string LowerCase(const ZuString& text) {
    // Other letters stay as they are, which is enough for the one comparison made with the result,
    // an ASCII word searched for in a window title.
    std::u16string out;
    for (int32_t i = 0; i < text.Length(); ++i) {
        char16_t c = text.At(i);
        out.push_back(c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c);
    }
    return out;
}

// UTF-8 bytes as UTF-16 code units; a malformed byte stands for itself.
std::u16string Utf16Units(const std::string& s) {
    ZuString text = ZuString::FromUTF8(s.data(), static_cast<int32_t>(s.size()));
    std::u16string out;
    for (int32_t i = 0; i < text.Length(); ++i) out.push_back(text.At(i));
    return out;
}

std::string Utf8(const ZuString& text) {
    ZuSharedBuffer b = text.ToUTF8(false);
    return std::string(reinterpret_cast<const char*>(b.Data()), static_cast<size_t>(b.Size()));
}

// The property's bytes (format 8) or values (format 32 as longs); empty when absent.
bool ReadProperty(Display* d, Window w, Atom property, Atom type, std::vector<unsigned char>& bytes,
                  int& format, unsigned long& count) {
    Atom actual = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Set before the request, so that a caller sees 0 also when the request fails and Xlib leaves
    // its outputs alone.
    count = 0;
    if (XGetWindowProperty(d, w, property, 0, 1 << 20, False, type, &actual, &format, &count, &after, &data) !=
            Success ||
        !data) {
        if (data) XFree(data);
        return false;
    }
    // Xlib returns format 32 values as C longs, so on a 64-bit system each takes 8 bytes here
    // although it is 4 on the wire: four values make 32 bytes. Using format / 8 for them would
    // copy only half.
    size_t unit = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
    bytes.assign(data, data + count * unit);
    XFree(data);
    // A property that exists with another type than the one asked for also ends here with true,
    // but with a count of 0 and no bytes.
    return actual != None;
}

std::vector<long> ReadLongs(Display* d, Window w, Atom property, Atom type) {
    std::vector<unsigned char> bytes;
    int format = 0;
    unsigned long count = 0;
    std::vector<long> out;
    // An absent property, a wrong type and a wrong format all give an empty vector, so callers
    // need only test the size before they index.
    if (!ReadProperty(d, w, property, type, bytes, format, count) || format != 32) return out;
    out.resize(count);
    std::memcpy(out.data(), bytes.data(), count * sizeof(long));
    return out;
}

// Percent-decoded paths of the file addresses in a text/uri-list.
std::vector<std::string> FilesOfUriList(const std::string& list) {
    std::vector<std::string> files;
    size_t at = 0;
    while (at < list.size()) {
        size_t end = list.find('\n', at);
        if (end == std::string::npos) end = list.size();
        std::string line = list.substr(at, end - at);
        at = end + 1;
        // The list's lines end in CR LF; the search splits at LF, and a CR left at the end would
        // become part of the file name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#' || line.compare(0, 7, "file://") != 0) continue;
        // Skips a host name between the two slashes and the path, if there is one; the path starts
        // at the next slash and keeps it. An address without such a slash names no file and is
        // passed over.
        size_t path = line.find('/', 7);
        if (path == std::string::npos) continue;
        std::string decoded;
        for (size_t i = path; i < line.size(); ++i) {
            auto hex = [](char c) {
                if (c >= '0' && c <= '9') return c - '0';
                return (c | 32) >= 'a' && (c | 32) <= 'f' ? (c | 32) - 'a' + 10 : -1;
            };
            // Decodes only when both digits are there and valid, so a stray percent sign is kept
            // as written. For example /tmp/a%20b gives 2 × 16 + 0 = 32, a space, and the path
            // becomes "/tmp/a b"; the two digits are then skipped.
            if (line[i] == '%' && i + 2 < line.size() && hex(line[i + 1]) >= 0 && hex(line[i + 2]) >= 0) {
                decoded.push_back(static_cast<char>(hex(line[i + 1]) * 16 + hex(line[i + 2])));
                i += 2;
            } else {
                decoded.push_back(line[i]);
            }
        }
        // A path with an encoded zero byte is dropped, as functions that take C strings would see
        // only the part before it and open another file.
        if (decoded.find('\0') == std::string::npos) files.push_back(decoded);
    }
    return files;
}
} // namespace

void ZuX11SetQuietConnection(_XDisplay* display, bool quiet) {
    InstallHandlers();
    std::lock_guard<std::mutex> hold(registryLock);
    auto& q = Quiet();
    // Removing first keeps at most one entry per connection however often this is called, and is
    // all that happens when quiet is false. A connection should be taken off the list before it is
    // closed, since a later one may get the same address.
    q.erase(std::remove(q.begin(), q.end(), display), q.end());
    if (quiet) q.push_back(display);
}

void ZuX11RecordError(ZuWindowSystemX11* system, const ZuWindowSystemX11::ErrorRecord& record) {
    // Runs inside Xlib's error handler, where no request may be sent on the connection. It only
    // appends to a list; code that needs the outcome of a request calls XSync and compares the
    // size of Errors() before and after.
    std::lock_guard<std::mutex> hold(system->errorLock_);
    // A bound, so a flood of failing requests cannot grow without end.
    if (system->errors_.size() < 4096) system->errors_.push_back(record);
}

// --- Construction -------------------------------------------------------------------------------

ZuWindowSystemX11::ZuWindowSystemX11(const char* displayName) {
    InstallHandlers();
    display_ = XOpenDisplay(displayName);
    if (!display_) {
        const char* name = displayName ? displayName : getenv("DISPLAY");
        ZuRaise(0, "Could not open X display \"{0}\".", ZuString::FromUTF8(name ? name : ""));
    }
    {
        std::lock_guard<std::mutex> hold(registryLock);
        // Registered before the first requests of our own, so that an error from any of them finds
        // its owner.
        Registry().emplace_back(display_, this);
    }
    // After a lost connection Xlib would by default end the process. This handler clears the flag
    // instead, and the loops see it at their next test.
    XSetIOErrorExitHandler(
        display_, [](Display*, void* self) { static_cast<ZuWindowSystemX11*>(self)->connected_.store(false); }, this);
    connected_.store(true);
    alive_ = std::make_shared<std::atomic<bool>>(true);
    atoms_ = std::make_unique<Atoms>(display_);
    screen_ = DefaultScreen(display_);
    root_ = RootWindow(display_, screen_);

    XVisualInfo info;
    // A 24-bit TrueColor visual is asked for because Present sends the screen buffer's 32-bit
    // pixels unconverted. The default visual is the fallback, and Present checks the image layout
    // before using it.
    if (XMatchVisualInfo(display_, screen_, 24, TrueColor, &info)) {
        visual_ = info.visual;
        depth_ = 24;
    } else {
        visual_ = DefaultVisual(display_, screen_);
        depth_ = DefaultDepth(display_, screen_);
    }
    // A window whose visual differs from its parent's cannot inherit the parent's colormap;
    // creating it without one of its own fails with BadMatch. All windows share this one.
    colormap_ = XCreateColormap(display_, root_, static_cast<Visual*>(visual_), AllocNone);
    Bool supported = False;
    // With this a held key sends repeated presses and a single release at the end. Otherwise the
    // server sends a release before every repeat, and the controls would see the key go up again
    // and again.
    XkbSetDetectableAutoRepeat(display_, True, &supported);
    // May give null, when no input method can be opened. Windows then get no input context, and
    // TranslateKey falls back to the Latin-1 text of the key.
    inputMethod_ = XOpenIM(display_, nullptr, nullptr, nullptr);

    int major = 0, minor = 0;
    Bool pixmaps = False;
    // Says only that the server has the extension. Whether it can reach our memory, which a server
    // on another machine cannot, shows at the first XShmAttach in Present, and that clears the
    // flag on failure.
    shmAvailable_ = XShmQueryVersion(display_, &major, &minor, &pixmaps) == True;

    // Non-blocking, because DrainWakeups reads it without knowing whether anything was posted; a
    // blocking read of a zero count would stop the GUI thread.
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    clipboard_ = std::make_unique<ZuX11Clipboard>(*this);
    warningBox_ = std::make_unique<ZuX11WarningBox>(DisplayString(display_));
    XSync(display_, False);
}

ZuWindowSystemX11::~ZuWindowSystemX11() {
    // The GUI object gives the clipboard back first; should this one still serve it, it stops.
    ZuClipboardBackend* serving = ZuClipboard::SetBackend(nullptr);
    if (serving != clipboard_.get()) ZuClipboard::SetBackend(serving);
    // The clipboard object was given a reference to this system, so it goes while the connection
    // is still open.
    clipboard_.reset();
    // Likewise the warning box.
    ZuWarningBox* box = ZuSystem::SetWarningBox(nullptr);
    if (box != warningBox_.get()) ZuSystem::SetWarningBox(box);
    warningBox_.reset();
    {
        // Windows that outlive the connection free only their own memory.
        std::lock_guard<std::recursive_mutex> hold(queueLock_);
        // Their ReleaseImages will then skip XShmDetach, which would use the closed display.
        for (Descriptor* d : records_) d->display = nullptr;
    }
    // Must come before XCloseDisplay, so that no X11Cursor destroyed later uses the display.
    alive_->store(false);
    if (inputMethod_ && Live()) XCloseIM(static_cast<XIM>(inputMethod_));
    // Freed also after a lost connection: the request goes nowhere, the memory is ours.
    if (gc_) XFreeGC(display_, static_cast<GC>(gc_));
    XCloseDisplay(display_);
    {
        // Only after the close: XCloseDisplay still exchanges requests with the server, and an
        // error among them must find this connection registered, or it would go to the previous
        // handler.
        std::lock_guard<std::mutex> hold(registryLock);
        auto& r = Registry();
        r.erase(std::remove_if(r.begin(), r.end(), [&](auto& e) { return e.second == this; }), r.end());
    }
    if (wakeFd_ >= 0) close(wakeFd_);
}

std::vector<ZuWindowSystemX11::ErrorRecord> ZuWindowSystemX11::Errors() {
    std::lock_guard<std::mutex> hold(errorLock_);
    return errors_;
}

ZuWindowSystemDescription ZuWindowSystemX11::GetDescription() {
    return ZuWindowSystemDescription{0, ZuString("X11 native window-system"), ZuString("Xlib windows on an X server")};
}

void ZuWindowSystemX11::Initialize(ZuWindows* windows) { ZuWindowSystemCommon::Initialize(windows); }

ZuClipboardBackend* ZuWindowSystemX11::GetClipboardBackend() { return clipboard_.get(); }

ZuWarningBox* ZuWindowSystemX11::GetWarningBox() { return warningBox_.get(); }

ZuWindowSystemX11::Descriptor* ZuWindowSystemX11::Find(ZuControl* window) noexcept {
    return static_cast<Descriptor*>(FindRecord(window));
}

ZuWindowSystemX11::Descriptor* ZuWindowSystemX11::FindWindow(unsigned long xid) noexcept {
    // The lookup for window ids that come from the server. The result is null for windows of other
    // programs, for the root and for windows already destroyed, as events for those can still be
    // on their way.
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    for (Descriptor* d : records_)
        if (d->xid == xid) return d;
    return nullptr;
}

int64_t ZuWindowSystemX11::Now() noexcept {
    // The steady clock does not jump when the system time is set, so timers and deadlines kept in
    // this unit neither fire early nor stall. It is unrelated to the server's event times.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// --- Monitors ------------------------------------------------------------------------------------

ZuRect ZuWindowSystemX11::GetWorkArea(const ZuPoint* point) {
    if (!Live()) return ZuRect();
    std::vector<ZuRect> monitors;
    int n = 0;
    if (XRRMonitorInfo* m = XRRGetMonitors(display_, root_, True, &n)) {
        // The toolkit's rectangles include their right and bottom edges, hence the - 1: a monitor
        // 1920 wide at x 0 runs from 0 to 1919.
        for (int i = 0; i < n; ++i)
            monitors.emplace_back(m[i].x, m[i].y, m[i].x + m[i].width - 1, m[i].y + m[i].height - 1);
        XRRFreeMonitors(m);
    }
    ZuRect screen(0, 0, DisplayWidth(display_, screen_) - 1, DisplayHeight(display_, screen_) - 1);
    if (monitors.empty()) monitors.push_back(screen);
    ZuRect area = screen;
    // Without a point the whole screen is the base, possibly several monitors wide. With one it is
    // the nearest monitor; a point inside a monitor has distance 0, and on a tie the earlier
    // monitor stays.
    if (point) {
        area = monitors.front();
        for (const ZuRect& m : monitors)
            if (DistanceSquared(m, *point) < DistanceSquared(area, *point)) area = m;
    }
    // The window manager's work area of the current desktop, where one says it.
    std::vector<long> work = ReadLongs(display_, root_, atoms_->netWorkArea, XA_CARDINAL);
    std::vector<long> desktop = ReadLongs(display_, root_, atoms_->netCurrentDesktop, XA_CARDINAL);
    size_t index = desktop.empty() ? 0 : static_cast<size_t>(std::max(0L, desktop[0]));
    // The property holds four values per desktop: x, y, width and height. Desktop 1 uses work[4]
    // to work[7] and so needs at least 8 values; a shorter list leaves the area as it was.
    if (work.size() >= 4 * (index + 1)) {
        const long* w = &work[4 * index];
        ZuRect wa(static_cast<int32_t>(w[0]), static_cast<int32_t>(w[1]), static_cast<int32_t>(w[0] + w[2] - 1),
                  static_cast<int32_t>(w[1] + w[3] - 1));
        ZuRect cut = Intersect(area, wa);
        // For 0, 0, 1920, 1040 on a 1920 × 1080 monitor the result ends at y 1039. If the work
        // area does not touch the chosen monitor, the monitor's full area is better than an empty
        // one.
        if (!cut.IsEmpty()) area = cut;
    }
    return area;
}

// --- Native windows ------------------------------------------------------------------------------

void ZuWindowSystemX11::CreateNativeWindow(ZuControl* window, const ZuString& title, bool taskBar, ZuPoint position,
                                           int32_t width, int32_t height) {
    // A window that already has a descriptor is left alone, so a second call does nothing.
    if (!window || Find(window)) return;
    auto* d = new Descriptor();
    d->window = window;
    d->display = display_;
    d->taskBar = taskBar;
    // Read once, here: the PopupMenu flag has to be set before the native window is made, as
    // override-redirect and the focus handling follow from this copy.
    d->menu = window->GetFlag(ZuControlFlag::PopupMenu);
    d->rect = ZuRect(position.x, position.y, position.x + width - 1, position.y + height - 1);
    window->attachments.Set(ZuWindowDescriptor::kTag, ZuOwnedObject::Owned, d);
    {
        std::lock_guard<std::recursive_mutex> hold(queueLock_);
        records_.push_back(d);
    }
    window->SetFlag(ZuControlFlag::NativeWindow, true);
    window->posx = position.x;
    window->posy = position.y;
    if (windows_) windows_->AddWindow(window);
    // Set before CreateXWindow, whose call of SetTitle falls back to this text when the window has
    // no caption.
    d->title = title;
    // Without a connection the window still gets its descriptor, flags and position, so later
    // calls find a record and work on that alone.
    if (!Live()) return;
    CreateXWindow(d);
}

// Takes everything from the descriptor, since it runs a second time when a host's window took ours
// with it and EmbedInWindow needs a new one.
void ZuWindowSystemX11::CreateXWindow(Descriptor* d) {
    ZuControl* const window = d->window;
    const ZuPoint position{d->rect.x1, d->rect.y1};
    const int32_t width = d->rect.x2 - d->rect.x1 + 1, height = d->rect.y2 - d->rect.y1 + 1;
    const bool taskBar = d->taskBar;
    XSetWindowAttributes a{};
    // With no background the server does not fill exposed areas before they are painted, which
    // would flicker.
    a.background_pixmap = None;
    a.border_pixel = 0;
    a.colormap = colormap_;
    // On a resize the server keeps the old picture at the top left, and only the uncovered parts
    // need an Expose.
    a.bit_gravity = NorthWestGravity;
    a.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                   PointerMotionMask | EnterWindowMask | LeaveWindowMask | FocusChangeMask | StructureNotifyMask |
                   PropertyChangeMask;
    a.override_redirect = d->menu ? True : False;
    // X refuses a width or height of 0 with BadValue, so at least 1 is sent; the descriptor keeps
    // the size the toolkit gave. The border pixel must be given along with the colormap when the
    // visual is not the parent's.
    Window w = XCreateWindow(display_, root_, position.x, position.y, static_cast<unsigned>(std::max(1, width)),
                             static_cast<unsigned>(std::max(1, height)), 0, depth_, InputOutput,
                             static_cast<Visual*>(visual_),
                             CWBackPixmap | CWBorderPixel | CWColormap | CWBitGravity | CWEventMask |
                                 (d->menu ? CWOverrideRedirect : 0),
                             &a);
    d->xid = w;
    // One graphics context serves all windows. That works because they are created with the same
    // depth on the same screen, which X requires of a context and its target.
    if (!gc_) gc_ = XCreateGC(display_, w, 0, nullptr);

    XSetWMProtocols(display_, w, &atoms_->wmDeleteWindow, 1);
    // Undecorated: the toolkit draws its own frame and caption.
    long motif[5] = {2, 0, 0, 0, 0};
    // Properties of format 32 are passed as an array of C longs, so the array's type must stay
    // long even where a long has 64 bits. The same holds for the other format 32 properties below.
    XChangeProperty(display_, w, atoms_->motifHints, atoms_->motifHints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(motif), 5);
    Atom states[2] = {atoms_->netAbove, atoms_->netSkipTaskbar};
    // The count picks how much of the array is sent: 1 leaves out the entry that hides the window
    // from the task bar, 2 includes it. Staying above other windows is asked for in both cases.
    XChangeProperty(display_, w, atoms_->netWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(states), taskBar ? 1 : 2);
    XSizeHints* size = XAllocSizeHints();
    size->flags = USPosition | PPosition | USSize | PSize;
    size->x = position.x;
    size->y = position.y;
    size->width = width;
    size->height = height;
    XSetWMNormalHints(display_, w, size);
    XFree(size);
    XWMHints* hints = XAllocWMHints();
    hints->flags = InputHint | StateHint;
    hints->input = True;
    hints->initial_state = NormalState;
    XSetWMHints(display_, w, hints);
    XFree(hints);
    XClassHint* cls = XAllocClassHint();
    cls->res_name = const_cast<char*>("zuwindow");
    cls->res_class = const_cast<char*>("ZuWindow");
    XSetClassHint(display_, w, cls);
    XFree(cls);
    // The version of the XDND protocol the window offers. Drag sources look for this property and
    // send nothing to a window without it.
    long version = 5;
    XChangeProperty(display_, w, atoms_->xdndAware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&version), 1);
    // SetCursor visits only windows that exist at that time, so a new one has to pick up the
    // current cursor here.
    if (currentCursor_) XDefineCursor(display_, w, currentCursor_);

    if (inputMethod_) {
        d->ic = XCreateIC(static_cast<XIM>(inputMethod_), XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                          XNClientWindow, w, XNFocusWindow, w, nullptr);
        long filter = 0;
        // The input method may need events the window did not select. XSelectInput replaces the
        // whole mask, so the window's own events are joined in. XGetICValues returns null when it
        // succeeds.
        if (d->ic && !XGetICValues(d->ic, XNFilterEvents, &filter, nullptr) && filter)
            XSelectInput(display_, w, a.event_mask | filter);
    }
    SetTitle(window);
    XFlush(display_);
}

void ZuWindowSystemX11::DestroyNativeWindow(ZuControl* window) {
    Descriptor* d = Find(window);
    if (!d) return;
    {
        MessageLoopCounter counted(*this, false);
        // Drops the timers, queued messages and pointers that name this window, so that nothing
        // later in the loop reaches a control that is gone.
        ForgetControl(window);
        {
            std::lock_guard<std::recursive_mutex> hold(queueLock_);
            records_.erase(std::remove(records_.begin(), records_.end(), d), records_.end());
        }
        if (popup_ == window) ReleasePopupGrab();
        if (Live() && d->xid) {
            // The input context goes before its window, and the shared segment is detached while
            // the connection is known to work.
            if (d->ic) XDestroyIC(d->ic);
            d->ReleaseImages();
            XDestroyWindow(display_, d->xid);
            XFlush(display_);
        } else {
            // Without a live server window the images are freed locally only; ReleaseImages runs
            // later from the descriptor's destructor and sends nothing when display is null.
            d->display = nullptr;
        }
        d->ic = nullptr;
    }
    if (windows_) windows_->RemoveWindow(window);
    // Must stay last: the attachment owns the descriptor, so d is not valid after this.
    window->attachments.Clear(ZuWindowDescriptor::kTag);
}

void ZuWindowSystemX11::ForgetControl(ZuControl* control) {
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    timers_.erase(control);
    std::erase_if(queue_, [&](const ZuWindowMessage& m) { return m.target == control || m.window == control; });
    // Worked out again because the one waiting wake may have been aimed at this window and just
    // been erased. Were the flag left true, Wake would go on believing one was queued and never
    // post again.
    wakeQueued_ = std::any_of(queue_.begin(), queue_.end(),
                              [](const ZuWindowMessage& m) { return m.code == ZuMessageCode::Wake; });
    if (capture_ == control) capture_ = nullptr;
    if (lastPressWindow_ == control) lastPressWindow_ = nullptr;
    if (focus_ == control) focus_ = nullptr;
}

void ZuWindowSystemX11::SetParentWindow(ZuControl* window, ZuControl* owner, bool attach) {
    Descriptor* d = Find(window);
    // Only attaching does anything; a call with attach false leaves the hint as it was.
    if (!d || !attach || !Live()) return;
    Descriptor* o = owner && owner->GetFlag(ZuControlFlag::NativeWindow) ? Find(owner) : nullptr;
    if (o)
        XSetTransientForHint(display_, d->xid, o->xid);
    else
        XDeleteProperty(display_, d->xid, XA_WM_TRANSIENT_FOR);
    XFlush(display_);
}

// The window becomes a child of the host's window at its origin, on this connection; the
// host's window is never changed. Detaching unmaps it and gives it back to the root, so the
// host's window is left as it was, and the host may destroy it.
void ZuWindowSystemX11::EmbedInWindow(ZuControl* window, ZuNativeHandle host, intptr_t) {
    Descriptor* d = Find(window);
    if (!d) return;
    MessageLoopCounter counted(*this, false);
    if (!Live()) return;
    const Window target = static_cast<Window>(host);
    // Nothing to do when the host stays the same, except when the host destroyed our window:
    // d->xid is 0 then, and the code goes on to make a new one.
    if (target == d->host && (target == 0 || d->xid)) return;
    // A host that destroyed its window destroyed ours with it: a new one serves.
    if (!d->xid) CreateXWindow(d);
    if (!d->xid) return;
    // Taken down for the move and mapped again at the end if the toolkit wants it shown.
    // d->visible holds that wish across the move, while d->mapped waits for the server's
    // MapNotify.
    if (d->mapped || d->visible) XUnmapWindow(display_, d->xid);
    d->mapped = false;
    const int32_t width = d->rect.x2 - d->rect.x1 + 1, height = d->rect.y2 - d->rect.y1 + 1;
    if (target) {
        size_t before = Errors().size();
        XReparentWindow(display_, d->xid, target, 0, 0);
        // Requests fail asynchronously. The round trip makes sure that an error from the
        // reparenting has been recorded before the sizes are compared.
        XSync(display_, False);
        // A window id that names nothing leaves the window where it was.
        if (Errors().size() != before) {
            XFlush(display_);
            return;
        }
        d->host = target;
        // From here the rectangle starts at the host's origin: a 400 × 300 window becomes (0, 0,
        // 399, 299). GetWindowRect and ClientToScreen ask the server for the place on the screen.
        d->rect = ZuRect(0, 0, width - 1, height - 1);
        window->posx = 0;
        window->posy = 0;
    } else {
        XReparentWindow(display_, d->xid, root_, d->rect.x1, d->rect.y1);
        d->host = 0;
    }
    if (d->visible) XMapRaised(display_, d->xid);
    XFlush(display_);
}

unsigned long ZuWindowSystemX11::HostWindowOf(ZuControl* window) {
    Descriptor* d = Find(window);
    return d ? d->host : 0;
}

int32_t ZuWindowSystemX11::GetEventDescriptors(int* descriptors, int32_t capacity) {
    // Fills in at most two descriptors, the eventfd first. After a lost connection only the
    // eventfd is given, so that a host does not poll a dead socket. The result is the number
    // written.
    if (!descriptors || capacity <= 0) return 0;
    int32_t n = 0;
    if (wakeFd_ >= 0) descriptors[n++] = wakeFd_;
    if (Live() && n < capacity) descriptors[n++] = ConnectionNumber(display_);
    return n;
}

void ZuWindowSystemX11::DrainWakeups() {
    uint64_t count = 0;
    // One read takes the whole count and sets it back to 0, so five posts need a single read. When
    // nothing was posted the read fails at once.
    if (wakeFd_ >= 0) (void)!read(wakeFd_, &count, sizeof count);
}

int32_t ZuWindowSystemX11::PumpMessages(ZuControl* window) {
    // A host's loop that watches the eventfd level-triggered would come back at once while it
    // stays readable: the pump takes its count, and the posts are in the queue anyway.
    DrainWakeups();
    return ZuWindowSystemCommon::PumpMessages(window);
}

ZuNativeHandle ZuWindowSystemX11::GetNativeHandle(ZuControl* window) {
    Descriptor* d = Find(window);
    return d ? static_cast<ZuNativeHandle>(d->xid) : 0;
}

bool ZuWindowSystemX11::IsWindowVisible(ZuControl* window) {
    Descriptor* d = Find(window);
    if (!d) return false;
    MessageLoopCounter counted(*this, false);
    // What ShowNative was last asked for. Whether the server has really mapped the window is
    // d->mapped, which follows the server's events.
    return d->visible;
}

void ZuWindowSystemX11::SetTitle(ZuControl* window) {
    Descriptor* d = Find(window);
    if (!d) return;
    MessageLoopCounter counted(*this, false);
    ZuString caption = window->GetCaption();
    // An empty caption keeps the last title, at first the one given at creation, so the window
    // never becomes nameless in a task list by accident.
    if (caption.IsEmpty()) caption = d->title;
    d->title = caption;
    if (!Live() || !d->xid) return;
    std::string utf8 = Utf8(caption);
    XChangeProperty(display_, d->xid, atoms_->netWmName, atoms_->utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
    // The older name in Latin-1, for programs that read only that.
    std::string latin;
    for (int32_t i = 0; i < caption.Length(); ++i) {
        char16_t c = caption.At(i);
        // Code units from 0x100 up have no Latin-1 form. An "é" (0xE9) is kept, a Greek letter
        // becomes one question mark, and a character outside the basic plane becomes two, as it
        // takes two units.
        latin.push_back(c < 0x100 ? static_cast<char>(c) : '?');
    }
    XChangeProperty(display_, d->xid, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin.data()), static_cast<int>(latin.size()));
    XFlush(display_);
}

void ZuWindowSystemX11::SetPosition(ZuControl* window, ZuPoint point) {
    Descriptor* d = Find(window);
    if (!d) return;
    MessageLoopCounter counted(*this, false);
    // Keeps the size: (10, 10, 109, 59) moved to (50, 20) becomes (50, 20, 149, 69). A pure move
    // leaves sizeSerial alone, as only sizes are judged by it.
    d->rect = ZuRect(point.x, point.y, point.x + d->rect.x2 - d->rect.x1, point.y + d->rect.y2 - d->rect.y1);
    if (Live()) {
        XMoveWindow(display_, d->xid, point.x, point.y);
        XFlush(display_);
    }
    window->posx = point.x;
    window->posy = point.y;
}

void ZuWindowSystemX11::SetSize(ZuControl* window, int32_t width, int32_t height) {
    Descriptor* d = Find(window);
    if (!d) return;
    MessageLoopCounter counted(*this, false);
    window->OnSize(width, height);
    d->rect.x2 = d->rect.x1 + width - 1;
    d->rect.y2 = d->rect.y1 + height - 1;
    if (Live()) {
        // NextRequest gives the number the following request will get, so no other request may
        // come between the two lines. If it is 120, a ConfigureNotify with serial 119 is ignored
        // as an answer to something older, and one with 120 or more counts.
        d->sizeSerial = NextRequest(display_);
        d->sizePending = true;
        XResizeWindow(display_, d->xid, static_cast<unsigned>(std::max(1, width)),
                      static_cast<unsigned>(std::max(1, height)));
        XFlush(display_);
    }
}

void ZuWindowSystemX11::SetRect(ZuControl* window, const ZuRect& rect) {
    Descriptor* d = Find(window);
    if (!d) return;
    MessageLoopCounter counted(*this, false);
    window->posx = rect.x1;
    window->posy = rect.y1;
    window->OnSize(rect.x2 - rect.x1 + 1, rect.y2 - rect.y1 + 1);
    MoveNative(window, rect);
}

void ZuWindowSystemX11::MoveNative(ZuControl* window, const ZuRect& rect) {
    Descriptor* d = Find(window);
    if (!d) return;
    d->rect = rect;
    int32_t w = rect.x2 - rect.x1 + 1, h = rect.y2 - rect.y1 + 1;
    // SetRect has told the window its size already; this is for callers that come here directly,
    // and it stays quiet when the size is unchanged.
    if (window->sizex != w || window->sizey != h) window->OnSize(w, h);
    window->posx = rect.x1;
    window->posy = rect.y1;
    if (!Live()) return;
    d->sizeSerial = NextRequest(display_);
    d->sizePending = true;
    XMoveResizeWindow(display_, d->xid, rect.x1, rect.y1, static_cast<unsigned>(std::max(1, w)),
                      static_cast<unsigned>(std::max(1, h)));
    XFlush(display_);
}

void ZuWindowSystemX11::SetWindowShape(ZuControl* window, const ZuAlphaMask& mask) {
    Descriptor* d = Find(window);
    if (!d || !Live()) return;
    MessageLoopCounter counted(*this, false);
    // The pixels at or above the threshold make the window's shape.
    ZuList<ZuRect> region;
    mask.ToRegion(region, 100);
    // Each rectangle goes out as a run one pixel high at r.y1, with an inclusive right edge: x 3
    // to 7 is 5 wide. YXBanded promises the server runs sorted by y and then x, so the order of
    // the region must be kept. A region with no runs leaves nothing of the window visible.
    std::vector<XRectangle> runs;
    runs.reserve(static_cast<size_t>(region.Count()));
    for (const ZuRect& r : region)
        runs.push_back(XRectangle{static_cast<short>(r.x1), static_cast<short>(r.y1),
                                  static_cast<unsigned short>(r.x2 - r.x1 + 1), 1});
    XShapeCombineRectangles(display_, d->xid, ShapeBounding, 0, 0, runs.data(), static_cast<int>(runs.size()),
                            ShapeSet, YXBanded);
    XFlush(display_);
}

ZuRect ZuWindowSystemX11::GetWindowRect(ZuControl* window) {
    Descriptor* d = Find(window);
    if (!d) return ZuRect();
    MessageLoopCounter counted(*this, false);
    // While a size request is unanswered the server would report the old geometry and overwrite
    // the newer d->rect, so the stored rectangle is returned as it is.
    if (Live() && d->xid && !d->sizePending) {
        Window child = 0, rootOut = 0;
        int x = 0, y = 0, gx = 0, gy = 0;
        unsigned w = 0, h = 0, border = 0, depth = 0;
        // XGetGeometry gives a position relative to the parent, which may be a window manager's
        // frame or a host's window. So gx and gy are not used, and the origin is translated to the
        // root instead.
        if (XGetGeometry(display_, d->xid, &rootOut, &gx, &gy, &w, &h, &border, &depth) &&
            XTranslateCoordinates(display_, d->xid, root_, 0, 0, &x, &y, &child))
            d->rect = ZuRect(x, y, x + static_cast<int32_t>(w) - 1, y + static_cast<int32_t>(h) - 1);
    }
    return d->rect;
}

void ZuWindowSystemX11::Deiconify(ZuControl* window) {
    Descriptor* d = Find(window);
    if (!d || !Live()) return;
    XMapRaised(display_, d->xid);
    XFlush(display_);
}

bool ZuWindowSystemX11::MinimizeWindow(ZuControl* window) {
    Descriptor* d = Find(window);
    if (!d || !Live()) return false;
    MessageLoopCounter counted(*this, false);
    // Tells that the request was sent, not that the window is iconic: that is up to the window
    // manager, and IsIconic reads the answer.
    bool sent = XIconifyWindow(display_, d->xid, screen_) != 0;
    XFlush(display_);
    return sent;
}

bool ZuWindowSystemX11::IsMaximized(ZuControl* window) {
    Descriptor* d = Find(window);
    if (!d) return false;
    MessageLoopCounter counted(*this, false);
    return d->maximized;
}

bool ZuWindowSystemX11::IsIconic(ZuControl* window) {
    Descriptor* d = Find(window);
    if (!d || !Live()) return false;
    // WM_STATE is written by the window manager. Without one the property is missing, the list is
    // empty and the window counts as not iconic.
    std::vector<long> state = ReadLongs(display_, d->xid, atoms_->wmState, atoms_->wmState);
    return !state.empty() && state[0] == IconicState;
}

bool ZuWindowSystemX11::ShowFromAnyThread(ZuControl* window) {
    Descriptor* d = Find(window);
    if (!d) return false;
    // Off the GUI thread the call only queues a message and returns at once, so the window need
    // not be on the screen yet when the caller goes on.
    if (!OnGuiThread()) {
        ZuWindowMessage show;
        show.code = ZuMessageCode::Show;
        show.window = window;
        PostMessage(show);
        return true;
    }
    MessageLoopCounter counted(*this, false);
    ShowNative(window, true);
    return true;
}

bool ZuWindowSystemX11::HideWindow(ZuControl* window) {
    Descriptor* d = Find(window);
    if (!d) return false;
    if (!OnGuiThread()) {
        ZuWindowMessage hide;
        hide.code = ZuMessageCode::Hide;
        hide.window = window;
        PostMessage(hide);
    } else {
        MessageLoopCounter counted(*this, false);
        ShowNative(window, false);
    }
    if (windows_) windows_->StartQuietPeriod();
    return true;
}

void ZuWindowSystemX11::ShowNative(ZuControl* window, bool show) {
    Descriptor* d = Find(window);
    if (!d) return;
    d->visible = show;
    if (!show && popup_ == window) ReleasePopupGrab();
    if (!Live()) return;
    if (show) {
        XMapRaised(display_, d->xid);
        // Modal and close-on-deactivation together make a popup. The first grab may come too
        // early, since a pointer grab fails until the window is viewable; popupGrabbed_ then stays
        // false and MapNotify tries again.
        if (window->GetFlag(ZuControlFlag::Modal) && window->GetFlag(ZuControlFlag::CloseOnDeactivation)) {
            popup_ = window;
            popupGrabbed_ = false;
            XSync(display_, False);
            GrabForPopup(d);
        }
    } else {
        // A menu that goes with the keys hands them to its owner first. Left to the server they
        // would fall to the root, and a window manager answers that by focusing a window of its
        // choice, maybe only after the next menu (a bar moving to its next entry) took them.
        if (d->menu && d->mapped) HandFocusToOwner(d, window->owner);
        // A child of a host's window has no window manager to tell.
        if (d->host)
            XUnmapWindow(display_, d->xid);
        else
            XWithdrawWindow(display_, d->xid, screen_);
        // Cleared without waiting for UnmapNotify, so that code running before that event does not
        // take the window for shown. Clearing focusOnMap keeps a late MapNotify from giving the
        // focus to a hidden menu.
        d->mapped = false;
        d->focusOnMap = false;
    }
    XFlush(display_);
}

void ZuWindowSystemX11::HandFocusToOwner(Descriptor* menu, ZuControl* owner) {
    Descriptor* to = owner && !owner->destroying ? Find(owner) : nullptr;
    if (!to || !to->xid || !to->visible) return;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    // If another window has taken the focus meanwhile, it keeps it; only a focus the menu itself
    // still holds is passed on.
    if (focus != menu->xid) return;
    XWindowAttributes attributes;
    // The server refuses the focus for a window that is not viewable with BadMatch. The owner may
    // be shown for the toolkit and still be iconic or unmapped.
    if (!XGetWindowAttributes(display_, to->xid, &attributes) || attributes.map_state != IsViewable) return;
    // The server's focus events tell the windows, unless a later FocusWindow overtakes them.
    XSetInputFocus(display_, to->xid, RevertToParent, CurrentTime);
}

// A close-on-deactivation window holds the pointer while it shows, so that a press anywhere
// else (another program's window, the desktop) reaches it, with or without a window manager.
void ZuWindowSystemX11::GrabForPopup(Descriptor* d) {
    // A client has one pointer grab at a time, and a new one would replace the grab that serves
    // the capture. SetMouseCapture calls this again when the capture ends.
    if (!Live() || capture_) return;
    // True (owner events) lets a press on another window of ours be reported to that window. A
    // press anywhere else comes to the popup, with coordinates outside its rectangle, and
    // TranslateButton relies on that to tell the two apart.
    int r = XGrabPointer(display_, d->xid, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                         GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    popupGrabbed_ = r == GrabSuccess;
}

void ZuWindowSystemX11::ReleasePopupGrab() {
    // Not while a window holds the capture: the ungrab would end the capture's grab too.
    if (popupGrabbed_ && Live() && !capture_) XUngrabPointer(display_, CurrentTime);
    popupGrabbed_ = false;
    popup_ = nullptr;
}

int32_t ZuWindowSystemX11::RunModalLoop(ZuControl* window) {
    // A modal run shows its window with close-on-deactivation held back (showing moves the
    // activation away from the owner); a popup takes the pointer once that is back.
    if (window && popup_ != window && window->GetFlag(ZuControlFlag::Modal) &&
        window->GetFlag(ZuControlFlag::CloseOnDeactivation))
        if (Descriptor* d = Find(window); d && d->visible) {
            popup_ = window;
            popupGrabbed_ = false;
            // If the window is not mapped yet, the grab is left to MapNotify, which looks at
            // popup_ and popupGrabbed_.
            if (Live() && d->mapped) GrabForPopup(d);
        }
    return ZuWindowSystemCommon::RunModalLoop(window);
}

bool ZuWindowSystemX11::InPopupChain(ZuControl* popup, ZuControl* other) {
    // The popup's parent menus: its owners that are close-on-deactivation windows themselves.
    for (ZuControl* c = popup; c; c = c->owner) {
        if (c == other) return true;
        if (c != popup && !c->GetFlag(ZuControlFlag::CloseOnDeactivation)) break;
    }
    return false;
}

bool ZuWindowSystemX11::FocusWindow(ZuControl* window) {
    Descriptor* d = Find(window);
    if (!d) return false;
    MessageLoopCounter counted(*this, false);
    // The window that holds the capture keeps it: its press is under way, and the server's
    // news of the focus may come only after that press.
    if (capture_ && capture_ != window) SetMouseCapture(capture_, false);
    if (!Live()) return false;
    XRaiseWindow(display_, d->xid);
    // A window manager activates what it manages; a menu is not among them.
    if (!d->menu) {
        // Asks the window manager to activate the window. The time of the last key or mouse event
        // goes along because window managers use it to refuse activations that no user action
        // caused.
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = d->xid;
        e.xclient.message_type = atoms_->netActiveWindow;
        e.xclient.format = 32;
        e.xclient.data.l[0] = 1;
        e.xclient.data.l[1] = static_cast<long>(lastEventTime_);
        XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    }
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, d->xid, &attributes) && attributes.map_state == IsViewable) {
        // Focus events the server made before this request are stale from now on.
        focusSerial_ = NextRequest(display_);
        XSetInputFocus(display_, d->xid, RevertToParent, CurrentTime);
        XFlush(display_);
        // The windows hear of the change at once, not when the server's events come: a press
        // that activates its window goes on in an active window, and its release (already
        // queued behind it when the click was quick) is not dropped as one to an inactive
        // window.
        ZuControl* previous = focus_;
        if (previous != window) {
            // Changed before either message is sent, so a handler that calls FocusWindow again
            // finds the new state. The old window hears of its loss before the new one hears of
            // its gain.
            focus_ = window;
            if (previous) {
                ZuWindowMessage kill;
                kill.code = ZuMessageCode::KillFocus;
                kill.window = previous;
                kill.target = window;
                WindowProcedure(kill);
            }
            ZuWindowMessage gain;
            gain.code = ZuMessageCode::Focus;
            gain.window = window;
            WindowProcedure(gain);
        }
        return true;
    }
    // A menu that is not viewable yet cannot take the focus; the wish is kept and MapNotify
    // carries it out. The result is true in that case as well.
    if (d->menu) d->focusOnMap = true;
    XFlush(display_);
    return true;
}

ZuControl* ZuWindowSystemX11::GetForegroundControl() {
    if (!Live()) return nullptr;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    // The focus may lie in another program or on the root; no descriptor matches then and the
    // result is null.
    Descriptor* d = FindWindow(focus);
    return d ? d->window : nullptr;
}

unsigned long ZuWindowSystemX11::ClientWindowAt(ZuPoint screen) {
    if (!Live()) return 0;
    Window child = 0;
    int x = 0, y = 0;
    // Translating from the root to the root moves nothing. The call is made for child, the
    // top-level window under the point, which under a window manager is usually its frame.
    if (!XTranslateCoordinates(display_, root_, root_, screen.x, screen.y, &x, &y, &child) || !child) return 0;
    // Below a window manager's frame: the first window that carries WM_STATE.
    std::vector<Window> level{child};
    // Searches level by level, at most four deep, so that one odd window tree cannot cost many
    // round trips.
    for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
        std::vector<Window> next;
        for (Window w : level) {
            std::vector<long> state = ReadLongs(display_, w, atoms_->wmState, atoms_->wmState);
            if (!state.empty()) return w;
            Window r = 0, p = 0, *kids = nullptr;
            unsigned n = 0;
            if (XQueryTree(display_, w, &r, &p, &kids, &n)) {
                next.insert(next.end(), kids, kids + n);
                if (kids) XFree(kids);
            }
        }
        level.swap(next);
    }
    // No WM_STATE was found, as with menus or without a window manager, so the top-level window
    // itself is the answer.
    return child;
}

ZuString ZuWindowSystemX11::TitleOfWindowAt(ZuPoint point) {
    Window w = ClientWindowAt(point);
    if (!w) return ZuString();
    std::vector<unsigned char> bytes;
    int format = 0;
    unsigned long count = 0;
    ZuString title;
    if (ReadProperty(display_, w, atoms_->netWmName, atoms_->utf8, bytes, format, count) && format == 8)
        title = ZuString::FromUTF8(reinterpret_cast<const char*>(bytes.data()), static_cast<int32_t>(bytes.size()));
    else if (ReadProperty(display_, w, XA_WM_NAME, AnyPropertyType, bytes, format, count) && format == 8) {
        // Each byte becomes one code unit, which is right for Latin-1, as its values are the first
        // 256 of Unicode.
        std::u16string units(bytes.begin(), bytes.end());
        title = ZuString(units.data(), static_cast<int32_t>(units.size()));
    }
    return title.Length() > 256 ? title.Left(256) : title;
}

// --- Queue and loops ----------------------------------------------------------------------------

void ZuWindowSystemX11::Queue(ZuWindowMessage message) {
    // Does not wake a waiting loop. That is enough for the thread that reads the events, which
    // looks at the queue next; others go through PostMessage.
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    queue_.push_back(std::move(message));
}

void ZuWindowSystemX11::PostMessage(const ZuWindowMessage& message) {
    Queue(message);
    // Written after the message is queued, so a loop woken by it finds the message. Several writes
    // before the next read add up to one wake-up.
    uint64_t one = 1;
    if (wakeFd_ >= 0) (void)!write(wakeFd_, &one, sizeof one);
}

void ZuWindowSystemX11::Deliver(ZuWindowMessage message, uint8_t state) {
    message.modifiers = state;
    // Set when the event is read, and again by Dispatch when the message is handled. With a quick
    // click both press and release are read first, leaving the left button's bit clear; while the
    // press is handled, Dispatch puts it back to 1.
    inputState_.store(state);
    Queue(std::move(message));
}

void ZuWindowSystemX11::Popped(const ZuWindowMessage& message) {
    // Once the wake has left the queue, the next call of Wake may post a new one.
    if (message.code == ZuMessageCode::Wake) wakeQueued_ = false;
}

void ZuWindowSystemX11::Dispatch(const ZuWindowMessage& message) {
    if (IsInput(message.code)) inputState_.store(message.modifiers);
    // A wake may bring a clipboard call another thread handed over.
    if (message.code == ZuMessageCode::Wake && clipboard_) clipboard_->RunRequests();
    if (message.window) WindowProcedure(message);
}

void ZuWindowSystemX11::QueueTimers() {
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    if (timers_.empty()) return;
    int64_t now = Now();
    for (auto& entry : timers_) {
        ZuControl* const control = entry.first;
        Timer& timer = entry.second;
        if (now < timer.due) continue;
        // Counted from now, not from the missed time, so a loop that was away gets one tick and no
        // backlog. With a period of 100, due at 1000 and looked at at 1350, one tick is queued and
        // the next is due at 1450.
        timer.due = now + timer.period;
        QueueTick(control);
    }
}

void ZuWindowSystemX11::ReadEvents() {
    while (Live() && XPending(display_) > 0) {
        XEvent e;
        XNextEvent(display_, &e);
        // The input method sees every event first and may keep it, for instance a dead key waiting
        // for its letter. Passing such a key on would type it twice.
        if (XFilterEvent(&e, None)) continue;
        Translate(&e);
    }
    if (clipboard_) clipboard_->Expire(Now());
}

void ZuWindowSystemX11::Wait(int64_t deadline) {
    {
        std::lock_guard<std::recursive_mutex> hold(queueLock_);
        if (!queue_.empty()) return;
    }
    if (Live()) {
        XFlush(display_);
        // Xlib may have read events into its own memory already, also during the flush. The socket
        // then shows nothing to read, and poll would sleep on top of waiting events.
        if (XEventsQueued(display_, QueuedAlready) > 0) {
            ReadEvents();
            return;
        }
    }
    int64_t now = Now();
    // A negative deadline means none. The earliest timer can only shorten the wait: with deadline
    // -1, timers due at 5040 and 5100 and the clock at 5000, poll gets 40 ms. A time already past
    // gives 0, and with neither deadline nor timer poll waits until something arrives.
    int64_t until = deadline;
    {
        std::lock_guard<std::recursive_mutex> hold(queueLock_);
        for (auto& entry : timers_)
            if (until < 0 || entry.second.due < until) until = entry.second.due;
    }
    int timeout = until < 0 ? -1 : static_cast<int>(std::clamp<int64_t>(until - now, 0, INT_MAX));
    pollfd fds[2];
    int n = 0;
    fds[n++] = pollfd{wakeFd_, POLLIN, 0};
    if (Live()) fds[n++] = pollfd{ConnectionNumber(display_), POLLIN, 0};
    poll(fds, static_cast<nfds_t>(n), timeout);
    uint64_t count = 0;
    if (fds[0].revents & POLLIN) (void)!read(wakeFd_, &count, sizeof count);
    // Any event flag counts, not only readable data: on a hang-up it is the attempt to read that
    // makes Xlib notice the lost connection.
    if (n > 1 && fds[1].revents) ReadEvents();
    QueueTimers();
    if (clipboard_) clipboard_->RunRequests();
}

void ZuWindowSystemX11::Gather() {
    if (Live()) XFlush(display_);
    ReadEvents();
    QueueTimers();
    if (clipboard_) clipboard_->RunRequests();
}

bool ZuWindowSystemX11::AwaitWork(bool) {
    // Without a connection nothing will ever end a loop but a post.
    if (!Live()) return false;
    Wait(-1);
    return true;
}

bool ZuWindowSystemX11::PumpUntil(const std::function<bool()>& condition, int32_t milliseconds) {
    int64_t deadline = Now() + milliseconds;
    ZuWindowMessage message;
    while (!condition()) {
        // Looks at the condition once more, as it may have come true between the last test and the
        // deadline.
        if (Now() >= deadline) return condition();
        // One message per round, with the condition tested between, so the pump stops as soon as
        // it holds and leaves the remaining messages in the queue.
        if (Pop(message)) {
            Dispatch(message);
            ZuEventProcessor::Global().Process();
            continue;
        }
        ReadEvents();
        QueueTimers();
        // The condition may hang on other threads or processes: it is looked at every 10 ms.
        Wait(std::min(deadline, Now() + 10));
    }
    return true;
}

bool ZuWindowSystemX11::Wake() {
    ZuWindowMessage wake;
    wake.code = ZuMessageCode::Wake;
    {
        std::lock_guard<std::recursive_mutex> hold(queueLock_);
        // One waiting wake is enough: a loop that does not run for a while (a host's) must not
        // find a wake for every 10 ms it was away.
        if (wakeQueued_) return true;
        wakeQueued_ = true;
        // Dispatch calls the window procedure only for messages with a window, so any window of
        // ours is named. Without windows the wake still ends the wait and lets the clipboard run
        // its requests.
        wake.window = records_.empty() ? nullptr : records_.front()->window;
    }
    PostMessage(wake);
    return true;
}

intptr_t ZuWindowSystemX11::DefaultHandling(const ZuWindowMessage&) { return 0; }

// --- Events -------------------------------------------------------------------------------------

void ZuWindowSystemX11::Translate(void* raw) {
    XEvent& e = *static_cast<XEvent*>(raw);
    // The clipboard looks first and ends the matter when it takes the event; this includes answers
    // to the Fetch that a drop starts.
    if (clipboard_ && clipboard_->HandleEvent(e)) return;
    // An extension's event numbers are assigned by the server, so this type is only known at run
    // time and cannot be a case of the switch.
    if (shmAvailable_ && e.type == XShmGetEventBase(display_) + ShmCompletion) {
        if (Descriptor* d = FindWindow(reinterpret_cast<XShmCompletionEvent&>(e).drawable)) d->shmPending = false;
        return;
    }
    Descriptor* d = FindWindow(e.xany.window);
    switch (e.type) {
    case Expose:
        if (d) {
            std::lock_guard<std::recursive_mutex> hold(queueLock_);
            AddInvalid(d, ZuRect(e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width - 1,
                                 e.xexpose.y + e.xexpose.height - 1),
                       false);
        }
        return;
    case ConfigureNotify:
        if (d) {
            int32_t w = e.xconfigure.width, h = e.xconfigure.height;
            // Only a size the toolkit did not set itself reaches the window. A notice older than
            // the toolkit's last request tells of a size since replaced: taken for a change from
            // outside, it would set the window back, and the toolkit's answer would start it over.
            if (e.xconfigure.serial < d->sizeSerial) return;
            // The server has caught up with the last size request, so GetWindowRect may ask it
            // again.
            d->sizePending = false;
            if (w != d->rect.x2 - d->rect.x1 + 1 || h != d->rect.y2 - d->rect.y1 + 1) {
                d->rect.x2 = d->rect.x1 + w - 1;
                d->rect.y2 = d->rect.y1 + h - 1;
                ZuWindowMessage size;
                size.code = ZuMessageCode::Size;
                size.window = d->window;
                size.a = w;
                size.b = h;
                Queue(size);
            }
        }
        return;
    case MapNotify:
        if (d) {
            d->mapped = true;
            d->focusRetakes = 0;
            if (popup_ == d->window && !popupGrabbed_) GrabForPopup(d);
            if (d->focusOnMap && d->visible) {
                // The server's focus events tell the windows.
                d->focusOnMap = false;
                focusSerial_ = NextRequest(display_);
                XSetInputFocus(display_, d->xid, RevertToParent, CurrentTime);
            }
        }
        return;
    case UnmapNotify:
        if (d) d->mapped = false;
        return;
    case DestroyNotify:
        // Our window went with the host's window it was a child of.
        if (d && e.xdestroywindow.window == d->xid) {
            if (d->ic) XDestroyIC(d->ic);
            d->ic = nullptr;
            d->ReleaseImages();
            // An xid of 0 keeps the descriptor usable without a server window until EmbedInWindow
            // makes a new one. A window destroyed by DestroyNativeWindow does not come here, as it
            // has left records_ by then.
            d->xid = 0;
            d->host = 0;
            d->mapped = false;
        }
        return;
    case FocusIn:
    case FocusOut:
        // Leaves out events that are no real change: keyboard grabs starting and ending, a focus
        // that merely follows the pointer, and moves between a window and its own children.
        if (d && e.xfocus.mode != NotifyGrab && e.xfocus.mode != NotifyUngrab && e.xfocus.detail != NotifyPointer &&
            e.xfocus.detail != NotifyInferior) {
            ZuWindowMessage m;
            m.window = d->window;
            if (e.type == FocusIn) {
                // Done before the test for stale news, because FocusWindow tells only the toolkit;
                // the input context learns of the focus from here alone.
                if (d->ic) XSetICFocus(d->ic);
                // Told already (FocusWindow), or overtaken by a later FocusWindow.
                if (d->window == focus_ || e.xfocus.serial < focusSerial_) return;
                focus_ = d->window;
                m.code = ZuMessageCode::Focus;
            } else {
                if (d->ic) XUnsetICFocus(d->ic);
                if (d->window != focus_ || e.xfocus.serial < focusSerial_) return;
                Window focus = 0;
                int revert = 0;
                // FocusOut does not say where the focus went, so the server is asked. If it is at
                // a window of ours, that window becomes the message's target.
                XGetInputFocus(display_, &focus, &revert);
                Descriptor* other = FindWindow(focus);
                // No window manager manages an open menu, but one may still move the focus to
                // itself (its fallback once another window went), leaving the menu without its
                // keys: the menu takes it back, as long as the manager does not insist.
                if (d->menu && d->visible && d->mapped && !other && d->focusRetakes < kMenuFocusRetakes) {
                    ++d->focusRetakes;
                    focusSerial_ = NextRequest(display_);
                    XSetInputFocus(display_, d->xid, RevertToParent, CurrentTime);
                    XFlush(display_);
                    return;
                }
                focus_ = nullptr;
                m.code = ZuMessageCode::KillFocus;
                if (other) m.target = other->window;
            }
            Queue(m);
        }
        return;
    case KeyPress:
    case KeyRelease:
        lastEventTime_ = e.xkey.time;
        if (d) TranslateKey(&e, d, e.type == KeyPress);
        return;
    case ButtonPress:
    case ButtonRelease:
        lastEventTime_ = e.xbutton.time;
        TranslateButton(&e, d, e.type == ButtonPress);
        return;
    case MotionNotify: {
        lastEventTime_ = e.xmotion.time;
        // Swallows the one motion event that SetCursorPos caused itself, known by its serial and
        // exact position. Passed on, it would look like a movement by the user.
        if (warpPending_ && e.xmotion.serial >= warpSerial_ && e.xmotion.x_root == warpX_ &&
            e.xmotion.y_root == warpY_) {
            warpPending_ = false;
            return;
        }
        if (!d) return;
        ZuWindowMessage m;
        m.code = ZuMessageCode::MouseMove;
        // With a capture the pointer grab reports relative to the capturing window, so the
        // coordinates fit the window named here.
        m.window = capture_ ? capture_ : d->window;
        m.x = e.xmotion.x;
        m.y = e.xmotion.y;
        Deliver(m, StateByte(e.xmotion.state));
        return;
    }
    case LeaveNotify:
        if (d && d->trackLeave && e.xcrossing.mode == NotifyNormal && e.xcrossing.detail != NotifyInferior) {
            // One MouseLeave for each time tracking is switched on. Crossings caused by grabs, or
            // into a child window, do not count as leaving and keep the tracking on.
            d->trackLeave = false;
            ZuWindowMessage m;
            m.code = ZuMessageCode::MouseLeave;
            m.window = d->window;
            Queue(m);
        }
        return;
    case ClientMessage:
        if (d) TranslateClientMessage(&e, d);
        return;
    case MappingNotify:
        // A program that types characters outside the keymap changes it as it goes.
        if (e.xmapping.request == MappingKeyboard || e.xmapping.request == MappingModifier)
            XRefreshKeyboardMapping(&e.xmapping);
        return;
    default:
        return;
    }
}

void ZuWindowSystemX11::TranslateKey(void* raw, Descriptor* d, bool press) {
    XKeyEvent& k = static_cast<XEvent*>(raw)->xkey;
    char buffer[64];
    KeySym keysym = 0;
    int latin = XLookupString(&k, buffer, sizeof buffer, &keysym, nullptr);
    int32_t vk = VirtualKey(keysym);
    // The keysym under Shift may have no code; the same key without modifiers usually has one.
    if (vk == 0) vk = VirtualKey(XLookupKeysym(&k, 0));
    uint8_t state = StateByte(k.state);
    // The modifier key itself changes the state it is part of.
    uint8_t bit = vk == 0x10 ? 0x40 : vk == 0x11 ? 0x10 : vk == 0x12 ? 0x20 : 0;
    // A press of Shift arrives with the Shift bit still clear and its release with the bit still
    // set. So 0x40 is added on the press and taken away on the release, and the message shows the
    // state after the event.
    state = press ? static_cast<uint8_t>(state | bit) : static_cast<uint8_t>(state & ~bit);
    ZuWindowMessage m;
    m.window = d->window;
    if (!press) {
        if (vk) {
            m.code = ZuMessageCode::KeyUp;
            m.a = vk;
            Deliver(m, state);
        }
        return;
    }
    if (vk) {
        // KeyDown goes before the characters of the same press. A key without a code sends no
        // KeyDown but can still type text.
        m.code = ZuMessageCode::KeyDown;
        m.a = vk;
        Deliver(m, state);
    }
    std::string text;
    if (d->ic) {
        Status status = 0;
        std::vector<char> big(64);
        int n = Xutf8LookupString(d->ic, &k, big.data(), static_cast<int>(big.size()), &keysym, &status);
        // The return value is then the number of bytes needed, and nothing was stored, so the same
        // event is looked up a second time with enough room.
        if (status == XBufferOverflow) {
            big.resize(static_cast<size_t>(n) + 1);
            n = Xutf8LookupString(d->ic, &k, big.data(), static_cast<int>(big.size()), &keysym, &status);
        }
        if ((status == XLookupChars || status == XLookupBoth) && n > 0) text.assign(big.data(), static_cast<size_t>(n));
        for (char16_t unit : Utf16Units(text)) {
            m.code = ZuMessageCode::Character;
            m.a = unit;
            Deliver(m, state);
        }
        // The Latin-1 loop below must not run as well, or each character would arrive twice.
        return;
    }
    // Without an input method: the Latin-1 bytes of the key.
    for (int i = 0; i < latin; ++i) {
        m.code = ZuMessageCode::Character;
        // Without the cast a byte from 0x80 up could turn negative: 0xE9 would arrive as -23
        // instead of 233.
        m.a = static_cast<unsigned char>(buffer[i]);
        Deliver(m, state);
    }
}

void ZuWindowSystemX11::TranslateButton(void* raw, Descriptor* d, bool press) {
    XButtonEvent& b = static_cast<XEvent*>(raw)->xbutton;
    uint8_t state = StateByte(b.state);
    if (press && popup_ && popupGrabbed_ && !capture_) {
        // A press outside the popup and its parent menus deactivates it; outside every window
        // of ours it goes nowhere else.
        bool inside = d && b.x >= 0 && b.y >= 0 && b.x <= d->rect.x2 - d->rect.x1 && b.y <= d->rect.y2 - d->rect.y1;
        bool ours = inside && InPopupChain(popup_, d->window);
        // The window procedure's exception for a mixer window, judged where the press was:
        // by the time the message is handled the pointer may be elsewhere.
        if (!ours && !inside) {
            std::u16string title = LowerCase(TitleOfWindowAt(ZuPoint{b.x_root, b.y_root}));
            if (title.find(u"mixer") != std::u16string::npos) return;
        }
        // The deactivation is queued ahead of the press, so the popup closes first and the other
        // window then gets its press in order. A press on a parent menu belongs to the chain and
        // closes nothing here.
        if (!ours) {
            ZuWindowMessage kill;
            kill.code = ZuMessageCode::KillFocus;
            kill.window = popup_;
            kill.target = inside ? d->window : nullptr;
            Queue(kill);
            if (!inside) return;
        }
    }
    if (!d) return;
    ZuWindowMessage m;
    m.window = capture_ ? capture_ : d->window;
    m.x = b.x;
    m.y = b.y;
    // X reports a wheel notch as a press and release of button 4 (up) or 5 (down). Only the press
    // counts, or each notch would scroll twice; it is worth 120 up or -120 down.
    if (b.button == 4 || b.button == 5) {
        if (!press) return;
        m.code = ZuMessageCode::Wheel;
        m.a = b.button == 4 ? 120 : -120;
        Deliver(m, state);
        return;
    }
    if (b.button < 1 || b.button > 3) return;
    // Indexed by X's button numbers, where 2 is the middle button and 3 the right one; the bits
    // are those of StateByte. Buttons outside 1 to 3 have returned above, so the index stays in
    // range.
    static const uint8_t bits[4] = {0, 1, 2, 4};
    static const ZuMessageCode downs[4] = {ZuMessageCode::Other, ZuMessageCode::LeftDown, ZuMessageCode::MiddleDown,
                                           ZuMessageCode::RightDown};
    static const ZuMessageCode ups[4] = {ZuMessageCode::Other, ZuMessageCode::LeftUp, ZuMessageCode::MiddleUp,
                                         ZuMessageCode::RightUp};
    static const ZuMessageCode doubles[4] = {ZuMessageCode::Other, ZuMessageCode::LeftDoubleClick,
                                             ZuMessageCode::MiddleDoubleClick, ZuMessageCode::RightDoubleClick};
    int32_t button = static_cast<int32_t>(b.button);
    if (!press) {
        m.code = ups[button];
        // X still shows the button as held in the release's state, so it is taken out here, just
        // as the press below adds it.
        Deliver(m, static_cast<uint8_t>(state & ~bits[button]));
        return;
    }
    // A second press of the same button within 500 ms and a 4 × 4 pixel box is a double click;
    // the press after a double click starts over.
    bool isDouble = !lastWasDouble_ && button == lastButton_ && lastPressWindow_ == m.window &&
                    b.time - lastPressTime_ <= static_cast<unsigned long>(kDoubleClickTime) &&
                    std::abs(b.x_root - lastPressX_) <= kDoubleClickHalf &&
                    std::abs(b.y_root - lastPressY_) <= kDoubleClickHalf;
    lastWasDouble_ = isDouble;
    lastButton_ = button;
    lastPressTime_ = b.time;
    lastPressX_ = b.x_root;
    lastPressY_ = b.y_root;
    lastPressWindow_ = m.window;
    m.code = isDouble ? doubles[button] : downs[button];
    Deliver(m, static_cast<uint8_t>(state | bits[button]));
}

void ZuWindowSystemX11::TranslateClientMessage(void* raw, Descriptor* d) {
    XClientMessageEvent& c = static_cast<XEvent*>(raw)->xclient;
    const Atoms& a = *atoms_;
    if (c.message_type == a.wmProtocols && static_cast<Atom>(c.data.l[0]) == a.wmDeleteWindow) {
        // Only queued: whether the window really closes is decided when the message is handled.
        ZuWindowMessage close;
        close.code = ZuMessageCode::Close;
        close.window = d->window;
        Queue(close);
        return;
    }
    auto send = [&](Window to, Atom type, long l1, long l4) {
        XEvent r{};
        r.xclient.type = ClientMessage;
        r.xclient.window = to;
        r.xclient.message_type = type;
        r.xclient.format = 32;
        r.xclient.data.l[0] = static_cast<long>(d->xid);
        r.xclient.data.l[1] = l1;
        r.xclient.data.l[4] = l4;
        // XdndFinished carries its action in l[2], XdndStatus in l[4]; the lambda serves both.
        if (type == a.xdndFinished) r.xclient.data.l[2] = l4;
        XSendEvent(display_, to, False, NoEventMask, &r);
        XFlush(display_);
    };
    if (c.message_type == a.xdndEnter) {
        d->dndSource = static_cast<Window>(c.data.l[0]);
        d->dndUriList = false;
        d->dndAccepted = false;
        std::vector<long> types;
        // The message has room for three types. The lowest bit says there are more, and then the
        // full list is read from a property on the source's window.
        if (c.data.l[1] & 1)
            types = ReadLongs(display_, d->dndSource, a.xdndTypeList, XA_ATOM);
        else
            types = {c.data.l[2], c.data.l[3], c.data.l[4]};
        for (long t : types)
            if (static_cast<Atom>(t) == a.uriList) d->dndUriList = true;
    } else if (c.message_type == a.xdndPosition) {
        if (static_cast<Window>(c.data.l[0]) != d->dndSource) return;
        d->dndAccepted = d->dndUriList && d->window->GetFlag(ZuControlFlag::AcceptsFiles);
        // The lowest bit accepts the drop and the next asks for further position messages. So 3
        // accepts and 2 refuses for now, while the source keeps reporting as the pointer moves on.
        send(d->dndSource, a.xdndStatus, d->dndAccepted ? 3 : 2,
             d->dndAccepted ? static_cast<long>(a.xdndActionCopy) : 0);
    } else if (c.message_type == a.xdndLeave) {
        d->dndSource = 0;
    } else if (c.message_type == a.xdndDrop) {
        if (static_cast<Window>(c.data.l[0]) != d->dndSource) return;
        Window source = d->dndSource;
        d->dndSource = 0;
        if (!d->dndAccepted) {
            // A refused drop is answered too; the source would otherwise wait for the end of the
            // transfer.
            send(source, a.xdndFinished, 0, 0);
            return;
        }
        // The callback may run after the window is gone, so it keeps the id and looks the
        // descriptor up again instead of holding d.
        Window xid = d->xid;
        clipboard_->Fetch(a.xdndSelection, a.uriList, a.dropProperty, static_cast<Time>(c.data.l[2]),
                          [this, xid, source](bool ok, const std::string& list) {
                              Descriptor* target = FindWindow(xid);
                              if (!target) return;
                              // A failed transfer is treated like a list without files: the source
                              // is told of the failure and the window gets no message.
                              std::vector<std::string> files = ok ? FilesOfUriList(list) : std::vector<std::string>();
                              XEvent r{};
                              r.xclient.type = ClientMessage;
                              r.xclient.window = source;
                              r.xclient.message_type = atoms_->xdndFinished;
                              r.xclient.format = 32;
                              r.xclient.data.l[0] = static_cast<long>(xid);
                              r.xclient.data.l[1] = files.empty() ? 0 : 1;
                              r.xclient.data.l[2] = files.empty() ? 0 : static_cast<long>(atoms_->xdndActionCopy);
                              XSendEvent(display_, source, False, NoEventMask, &r);
                              XFlush(display_);
                              if (files.empty()) return;
                              ZuWindowMessage drop;
                              drop.code = ZuMessageCode::DropFiles;
                              drop.window = target->window;
                              for (const std::string& f : files) drop.files.push_back(ZuSystem::FromPlatform(f));
                              Queue(std::move(drop));
                          });
    }
}

// --- Painting -------------------------------------------------------------------------------------

bool ZuWindowSystemX11::InvalidateWindowRect(ZuControl* control, const ZuRect& rect, bool direct) {
    if (!control) return false;
    ZuControl* root = control->root ? control->root : control;
    Descriptor* d = Find(root);
    if (!d) return false;
    if (direct && OnGuiThread()) {
        std::lock_guard<std::recursive_mutex> hold(queueLock_);
        // The caller's rectangle excludes its right and bottom edges while the stored one includes
        // them: (0, 0, 100, 50) becomes (0, 0, 99, 49).
        AddInvalid(d, ZuRect(rect.x1, rect.y1, rect.x2 - 1, rect.y2 - 1), true);
        return true;
    }
    // In all other cases a message names the window and the control but not the rectangle, and the
    // queue carries it to the GUI thread.
    ZuWindowMessage invalidate;
    invalidate.code = ZuMessageCode::Invalidate;
    invalidate.window = root;
    invalidate.target = control;
    PostMessage(invalidate);
    return true;
}

bool ZuWindowSystemX11::IsMapped(ZuControl* window) {
    Descriptor* d = Find(window);
    return d && d->mapped;
}

void ZuWindowSystemX11::Sync() {
    if (!Live()) return;
    // The round trip ends when the server has handled every earlier request, so the events those
    // caused are there to be read. They are queued, not dispatched.
    XSync(display_, False);
    ReadEvents();
}

void ZuWindowSystemX11::PaintWindow(ZuControl* window, const ZuRect& update) {
    int32_t width, height;
    if (!PaintScreenBuffer(window, update, "ZuWindowSystemX11::PaintWindow", width, height)) return;
    Descriptor* d = Find(window);
    // Cut to the painted size, as the update may reach past the window. The right and bottom edges
    // are exclusive from here on.
    Present(d, std::max(update.x1, 0), std::max(update.y1, 0), std::min(update.x2, width), std::min(update.y2, height));
}

// Only the update rectangle goes to the server: through the shared segment when there is one
// (the segment is rewritten only after the server said it read the last one), else in the
// request itself.
void ZuWindowSystemX11::Present(Descriptor* d, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (!Live() || !d->xid || x2 <= x1 || y2 <= y1 || d->screenBuffer.IsEmpty() || !d->screenBuffer.Pixels()) return;
    const int32_t width = d->screenBuffer.GetWidth(), height = d->screenBuffer.GetHeight();
    GC gc = static_cast<GC>(gc_);
    Visual* visual = static_cast<Visual*>(visual_);
    // A small update costs less in the request than a shared segment's completion notice.
    const bool large = static_cast<int64_t>(x2 - x1) * (y2 - y1) >= 128 * 128;
    if (shmAvailable_ && large) {
        if (d->shmImage && (d->shmImage->width != width || d->shmImage->height != height)) d->ReleaseImages();
        if (!d->shmImage) {
            d->shmImage = XShmCreateImage(display_, visual, static_cast<unsigned>(depth_), ZPixmap, nullptr, &d->shm,
                                          static_cast<unsigned>(width), static_cast<unsigned>(height));
            // The rows are copied at offsets of width * 4, so a layout with other pixel sizes or
            // padded rows cannot be used.
            bool ok = d->shmImage && d->shmImage->bits_per_pixel == 32 &&
                      d->shmImage->bytes_per_line == width * 4;
            if (ok) {
                d->shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(width) * static_cast<size_t>(height) * 4,
                                      IPC_CREAT | 0600);
                ok = d->shm.shmid >= 0;
            }
            if (ok) {
                d->shm.shmaddr = d->shmImage->data = static_cast<char*>(shmat(d->shm.shmid, nullptr, 0));
                d->shm.readOnly = False;
                ok = d->shm.shmaddr != reinterpret_cast<char*>(-1);
                size_t before = Errors().size();
                if (ok) {
                    XShmAttach(display_, &d->shm);
                    XSync(display_, False);
                    // A server that cannot reach the segment answers the attach with an error,
                    // which shows as one more entry after XSync.
                    ok = Errors().size() == before;
                    d->attached = ok;
                }
                // Marked for removal now: it goes when both sides detach.
                shmctl(d->shm.shmid, IPC_RMID, nullptr);
            }
            if (!ok) {
                if (d->shmImage) d->shmImage->data = nullptr;
                d->ReleaseImages();
                // One failure turns sharing off for all windows, and this update goes on to the
                // plain request below instead of being lost.
                shmAvailable_ = false;
            }
        }
        if (d->shmImage) {
            WaitForSharedPut(d);
            // The wait reads events: a host may have destroyed the window (and so the image).
            if (!d->shmImage || !d->xid) return;
            const ZuColor* pixels = d->screenBuffer.Pixels();
            // Copies only the rows and columns of the update; the segment has the layout of the
            // whole buffer. With a width of 800, row 2 and x1 10 start at (2 × 800 + 10) × 4 =
            // 6440 bytes.
            for (int32_t y = y1; y < y2; ++y)
                std::memcpy(d->shmImage->data + (static_cast<size_t>(y) * width + x1) * 4,
                            pixels + static_cast<size_t>(y) * width + x1, static_cast<size_t>(x2 - x1) * 4);
            // True asks the server for a completion event, on which Translate clears shmPending.
            XShmPutImage(display_, d->xid, gc, d->shmImage, x1, y1, x1, y1, static_cast<unsigned>(x2 - x1),
                         static_cast<unsigned>(y2 - y1), True);
            d->shmPending = true;
            XFlush(display_);
            return;
        }
    }
    char* data = reinterpret_cast<char*>(d->screenBuffer.Pixels());
    // The image holds the buffer's address, so it is useless once the buffer was allocated anew,
    // even at the same size. Its data pointer is cleared first because the pixels are not the
    // image's to free.
    if (d->image && (d->image->data != data || d->image->width != width || d->image->height != height)) {
        d->image->data = nullptr;
        XDestroyImage(d->image);
        d->image = nullptr;
    }
    if (!d->image) {
        d->image = XCreateImage(display_, visual, static_cast<unsigned>(depth_), ZPixmap, 0, data,
                                static_cast<unsigned>(width), static_cast<unsigned>(height), 32, width * 4);
        if (!d->image) return;
        // States the byte order of the pixels in memory; Xlib swaps them if the server uses the
        // other one.
        d->image->byte_order = LSBFirst;
        if (d->image->bits_per_pixel != 32) {
            d->image->data = nullptr;
            XDestroyImage(d->image);
            d->image = nullptr;
            return;
        }
    }
    XPutImage(display_, d->xid, gc, d->image, x1, y1, x1, y1, static_cast<unsigned>(x2 - x1),
              static_cast<unsigned>(y2 - y1));
    XFlush(display_);
}

void ZuWindowSystemX11::WaitForSharedPut(Descriptor* d) {
    int64_t deadline = Now() + 1000;
    // Reading events is what ends the wait: the completion event goes through Translate, which
    // clears the flag. The poll of 10 ms keeps the loop from spinning and lets it look at the
    // deadline.
    while (d->shmPending && Live() && Now() < deadline) {
        ReadEvents();
        if (!d->shmPending) break;
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        poll(&fd, 1, 10);
    }
    // A server that stays silent for a second gets the segment written anyway.
    d->shmPending = false;
}

void ZuWindowSystemX11::DrawTrackingFrame(ZuControl*, int32_t x, int32_t y, int32_t width, int32_t height, bool) {
    if (!Live()) return;
    XGCValues values{};
    // Inverting makes the frame its own eraser: drawing the same rectangle a second time restores
    // the screen. Callers must therefore draw in pairs with equal coordinates.
    values.function = GXinvert;
    // Drawing on the root normally stops at the windows on top of it; this lets the frame run
    // across them.
    values.subwindow_mode = IncludeInferiors;
    values.plane_mask = 0x00FFFFFF;
    GC gc = XCreateGC(display_, root_, GCFunction | GCSubwindowMode | GCPlaneMask, &values);
    // Four nested outlines make a frame 4 pixels thick. XDrawRectangle covers one pixel more than
    // the width it is given, hence the - 1: for a width of 100 the outlines get 99, 97, 95 and 93.
    for (int32_t i = 0; i < 4; ++i)
        XDrawRectangle(display_, root_, gc, x + i, y + i, static_cast<unsigned>(std::max(0, width - 2 * i - 1)),
                       static_cast<unsigned>(std::max(0, height - 2 * i - 1)));
    XFreeGC(display_, gc);
    XFlush(display_);
}

// --- Mouse, cursor, keyboard, timers --------------------------------------------------------------

bool ZuWindowSystemX11::SetMouseCapture(ZuControl* window, bool on) {
    Descriptor* d = Find(window);
    if (!d) return false;
    MessageLoopCounter counted(*this, false);
    ZuControl* lost = nullptr;
    if (on) {
        // A window that captures again loses nothing, so it gets no message.
        if (capture_ != window) lost = capture_;
        capture_ = window;
        // False (no owner events) sends all pointer events to this window and in its coordinates,
        // also those over other windows of ours. This grab replaces a popup's.
        if (Live())
            XGrabPointer(display_, d->xid, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                         GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    } else {
        lost = capture_;
        capture_ = nullptr;
        if (Live()) {
            XUngrabPointer(display_, CurrentTime);
            // The ungrab ended the pointer's tie to an open popup as well; it is grabbed again so
            // that a press outside still closes the popup.
            if (popup_)
                if (Descriptor* p = Find(popup_)) GrabForPopup(p);
        }
    }
    if (Live()) XFlush(display_);
    // The window that loses the capture hears of it at once.
    if (lost) {
        ZuWindowMessage changed;
        changed.code = ZuMessageCode::CaptureChanged;
        changed.window = lost;
        // Called last, when capture_ and the grab are already in their new state, so a handler may
        // capture or release again.
        WindowProcedure(changed);
    }
    return true;
}

void ZuWindowSystemX11::SetCursor(ZuCursor* cursor) {
    MessageLoopCounter counted(*this, false);
    if (!Live()) return;
    Cursor c = 0;
    if (cursor) {
        // The X cursor is made at the first use and then stays attached to the ZuCursor, so later
        // calls neither convert the image nor create anything on the server.
        auto* native = static_cast<X11Cursor*>(cursor->Attachments().Find(kCursorTag));
        if (!native) {
            ZuBitmap* image = cursor->GetImage();
            if (image && !image->IsEmpty() && image->Pixels()) {
                XcursorImage* x = XcursorImageCreate(image->GetWidth(), image->GetHeight());
                if (x) {
                    // The server refuses a hot spot outside the image, so it is moved to the
                    // nearest pixel inside.
                    const int hx = std::clamp<int>(cursor->GetHotSpotX(), 0, image->GetWidth() - 1);
                    const int hy = std::clamp<int>(cursor->GetHotSpotY(), 0, image->GetHeight() - 1);
                    x->xhot = static_cast<XcursorDim>(hx);
                    x->yhot = static_cast<XcursorDim>(hy);
                    const ZuColor* p = image->Pixels();
                    size_t n = static_cast<size_t>(image->GetWidth()) * static_cast<size_t>(image->GetHeight());
                    for (size_t i = 0; i < n; ++i) {
                        // Premultiplied ARGB.
                        uint32_t a = p[i].A;
                        // Each colour is scaled by the alpha, as Xcursor expects: with alpha 128 a
                        // red of 255 becomes 128, and one of 200 becomes 200 × 128 / 255 = 100.
                        x->pixels[i] = (a << 24) | ((p[i].R * a / 255) << 16) | ((p[i].G * a / 255) << 8) |
                                       (p[i].B * a / 255);
                    }
                    Cursor made = XcursorImageLoadCursor(display_, x);
                    XcursorImageDestroy(x);
                    native = new X11Cursor(display_, made, alive_);
                    cursor->Attachments().Set(kCursorTag, ZuOwnedObject::Owned, native);
                }
            }
        }
        if (native) c = native->Get();
    }
    // Remembered for windows created later. Without a usable image it is 0, and each window then
    // shows its parent's cursor.
    currentCursor_ = c;
    std::lock_guard<std::recursive_mutex> hold(queueLock_);
    for (Descriptor* d : records_) {
        if (c)
            XDefineCursor(display_, d->xid, c);
        else
            XUndefineCursor(display_, d->xid);
    }
    XFlush(display_);
}

ZuPoint ZuWindowSystemX11::GetScreenCursorPos() {
    MessageLoopCounter counted(*this, false);
    if (!Live()) return ZuPoint{};
    Window r = 0, c = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(display_, root_, &r, &c, &rx, &ry, &wx, &wy, &mask);
    return ZuPoint{rx, ry};
}

ZuPoint ZuWindowSystemX11::GetClientCursorPos(ZuControl* window) {
    Descriptor* d = Find(window);
    if (!d || !Live()) return ZuPoint{};
    MessageLoopCounter counted(*this, false);
    Window r = 0, c = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(display_, d->xid, &r, &c, &rx, &ry, &wx, &wy, &mask);
    return ZuPoint{wx, wy};
}

ZuPoint ZuWindowSystemX11::ClientToScreen(ZuControl* window, ZuPoint point) {
    Descriptor* d = Find(window);
    if (!d) return point;
    MessageLoopCounter counted(*this, false);
    // Reparented into a host's window, only the server knows where the window is.
    int x = 0, y = 0;
    Window child = 0;
    if (Live() && d->xid && XTranslateCoordinates(display_, d->xid, root_, point.x, point.y, &x, &y, &child))
        return ZuPoint{x, y};
    // Without an answer from the server the last known rectangle has to do.
    return ZuPoint{d->rect.x1 + point.x, d->rect.y1 + point.y};
}

bool ZuWindowSystemX11::SetCursorPos(ZuControl* window, ZuPoint point) {
    Descriptor* d = Find(window);
    if (!d || !Live()) return false;
    MessageLoopCounter counted(*this, false);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, d->xid, root_, point.x, point.y, &x, &y, &child);
    ZuPoint now = GetScreenCursorPos();
    // A pointer already at the target causes no motion event. Setting warpPending_ then would
    // leave it waiting, and it could swallow a real movement to that spot later.
    if (now.x != x || now.y != y) {
        warpPending_ = true;
        warpX_ = x;
        warpY_ = y;
        // The number of the XWarpPointer request below, so no other request may be placed between
        // them.
        warpSerial_ = NextRequest(display_);
    }
    XWarpPointer(display_, None, d->xid, 0, 0, 0, 0, point.x, point.y);
    XFlush(display_);
    return true;
}

bool ZuWindowSystemX11::SetControlTimer(ZuControl* control, int32_t milliseconds) {
    if (!control) return false;
    {
        std::lock_guard<std::recursive_mutex> hold(queueLock_);
        if (milliseconds <= 0) {
            timers_.erase(control);
            // A tick may already be waiting in the queue; without this the control would get one
            // more after its timer was stopped.
            DropQueued(ZuMessageCode::Timer, control);
            return true;
        }
        // There is one timer per control. Setting it again replaces the period and starts the time
        // from now.
        timers_[control] = Timer{milliseconds, Now() + milliseconds};
    }
    // A loop waiting without a deadline learns of the new one.
    uint64_t one = 1;
    // The write ends the poll in Wait, whose timeout was worked out without this timer; the loop
    // then comes round and counts it in.
    if (wakeFd_ >= 0) (void)!write(wakeFd_, &one, sizeof one);
    return true;
}
