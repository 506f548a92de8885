/*
 * Shows a modal warning with an OK button using plain Xlib on a connection of its own, so it needs
 * no other window or event loop of the program. Show opens the display, measures the text, sizes
 * and centres the window, then runs its own event loop until the box is dismissed or the server is
 * lost. The helpers turn the text into lines of 16-bit characters and look up colours. Measuring,
 * painting and hit testing share the same margins and sizes, so a change to the layout must reach
 * all three.
 */
#include "gui/windows/ZuWindowSystemX11Warning.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include <poll.h>

// Xlib last: its macros (None, Status, Bool) would break the project's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

constexpr int kMargin = 16;
constexpr int kSign = 32;
constexpr int kButtonWidth = 80;

// The text's lines as the wide characters of a core font (beyond the first plane: '?').
std::vector<std::vector<XChar2b>> Lines(const ZuString& text) {
    // Starts with one line, so empty text still gives a line to lay out. "a\r\nb" gives two lines,
    // and a newline at the end adds an empty one.
    std::vector<std::vector<XChar2b>> lines(1);
    for (int32_t i = 0; i < text.Length(); ++i) {
        char16_t c = text.At(i);
        if (c == '\r') continue;
        if (c == '\n') {
            lines.emplace_back();
            continue;
        }
        if (c >= 0xD800 && c < 0xE000) {
            // Only the first half of a surrogate pair leaves a mark, so one character becomes one
            // '?' and not two.
            if (c < 0xDC00) lines.back().push_back(XChar2b{0, '?'});
            continue;
        }
        // The high byte goes first: U+20AC becomes 0x20, 0xAC.
        lines.back().push_back(XChar2b{static_cast<unsigned char>(c >> 8), static_cast<unsigned char>(c & 0xFF)});
    }
    return lines;
}

// A colour that cannot be allocated falls back to the given pixel, so the box can still be drawn.
unsigned long Pixel(Display* d, int screen, const char* name, unsigned long otherwise) {
    XColor color, exact;
    if (XAllocNamedColor(d, DefaultColormap(d, screen), name, &color, &exact)) return color.pixel;
    return otherwise;
}

} // namespace

// Blocks until the user answers. False means only that no display could be opened; a server lost
// while the box is up still gives true.
bool ZuX11WarningBox::Show(const ZuString& text) {
    // A null name lets Xlib take the display from the DISPLAY variable.
    Display* d = XOpenDisplay(displayName_.empty() ? nullptr : displayName_.c_str());
    if (!d) return false;
    ZuX11SetQuietConnection(d, true);
    // A lost server ends the box instead of the process.
    std::atomic<bool> alive{true};
    // Xlib's default is to exit the process when the connection breaks. The flag lives on this
    // stack frame, so the connection must be closed before Show returns.
    XSetIOErrorExitHandler(d, [](Display*, void* flag) { static_cast<std::atomic<bool>*>(flag)->store(false); },
                           &alive);
    int screen = DefaultScreen(d);
    Window root = RootWindow(d, screen);

    XFontStruct* font = XLoadQueryFont(d, "-misc-fixed-medium-r-normal--13-*-*-*-*-*-iso10646-1");
    if (!font) font = XLoadQueryFont(d, "fixed");
    GC gc = XCreateGC(d, root, 0, nullptr);
    if (font) XSetFont(d, gc, font->fid);
    // If neither font loads, the metrics of the context's default font are asked for; if that
    // fails too, fixed numbers keep the layout usable.
    XFontStruct* metrics = font ? font : XQueryFont(d, XGContextFromGC(gc));
    int ascent = metrics ? metrics->ascent : 11;
    int lineHeight = metrics ? metrics->ascent + metrics->descent : 13;

    std::vector<std::vector<XChar2b>> lines = Lines(text);
    int textWidth = 0;
    for (auto& line : lines)
        if (metrics && !line.empty())
            textWidth = std::max(textWidth, XTextWidth16(metrics, line.data(), static_cast<int>(line.size())));
    int textHeight = static_cast<int>(lines.size()) * lineHeight;
    int buttonHeight = lineHeight + 10;
    int width = std::max(kMargin * 3 + kSign + textWidth, kButtonWidth + 2 * kMargin);
    int height = kMargin * 3 + std::max(kSign, textHeight) + buttonHeight;
    // A box larger than the screen starts at its edge instead of at a negative position.
    int x = std::max(0, (DisplayWidth(d, screen) - width) / 2);
    int y = std::max(0, (DisplayHeight(d, screen) - height) / 2);

    unsigned long white = WhitePixel(d, screen), black = BlackPixel(d, screen);
    unsigned long face = Pixel(d, screen, "#ececec", white);
    unsigned long sign = Pixel(d, screen, "#f0c020", black);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = face;
    attributes.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
    Window w = XCreateWindow(d, root, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                             CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    // No caption; a dialog to the window manager, centred where it was placed.
    XClassHint hint{const_cast<char*>("warning"), const_cast<char*>(kWindowClass)};
    XSetClassHint(d, w, &hint);
    XSizeHints size{};
    size.flags = PPosition | PMinSize | PMaxSize;
    size.x = x;
    size.y = y;
    // Equal minimum and maximum sizes ask the window manager not to let the box be resized; the
    // layout is computed only once.
    size.min_width = size.max_width = width;
    size.min_height = size.max_height = height;
    XSetWMNormalHints(d, w, &size);
    Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
    Atom dialog = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(d, w, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&dialog), 1);
    Atom close = XInternAtom(d, "WM_DELETE_WINDOW", False);
    // With this protocol set, closing the box arrives as a ClientMessage instead of the connection
    // being cut.
    XSetWMProtocols(d, w, &close, 1);
    XMapRaised(d, w);

    const int buttonX = (width - kButtonWidth) / 2;
    const int buttonY = height - kMargin - buttonHeight;
    auto paint = [&] {
        // The warning sign: a yellow triangle with an exclamation mark.
        XPoint corners[3] = {{static_cast<short>(kMargin + kSign / 2), static_cast<short>(kMargin)},
                             {static_cast<short>(kMargin + kSign), static_cast<short>(kMargin + kSign)},
                             {static_cast<short>(kMargin), static_cast<short>(kMargin + kSign)}};
        XSetForeground(d, gc, sign);
        XFillPolygon(d, w, gc, corners, 3, Convex, CoordModeOrigin);
        XSetForeground(d, gc, black);
        XDrawLines(d, w, gc, corners, 3, CoordModeOrigin);
        // XDrawLines joins the three corners with two lines; this one closes the triangle.
        XDrawLine(d, w, gc, corners[2].x, corners[2].y, corners[0].x, corners[0].y);
        XFillRectangle(d, w, gc, kMargin + kSign / 2 - 1, kMargin + 10, 3, 12);
        XFillRectangle(d, w, gc, kMargin + kSign / 2 - 1, kMargin + kSign - 6, 3, 3);
        int textX = 2 * kMargin + kSign;
        for (size_t i = 0; i < lines.size(); ++i)
            if (!lines[i].empty())
                XDrawString16(d, w, gc, textX, kMargin + ascent + static_cast<int>(i) * lineHeight, lines[i].data(),
                              static_cast<int>(lines[i].size()));
        XDrawRectangle(d, w, gc, buttonX, buttonY, kButtonWidth - 1, static_cast<unsigned>(buttonHeight - 1));
        XChar2b ok[2] = {{0, 'O'}, {0, 'K'}};
        int okWidth = metrics ? XTextWidth16(metrics, ok, 2) : 12;
        XDrawString16(d, w, gc, buttonX + (kButtonWidth - okWidth) / 2, buttonY + 5 + ascent, ok, 2);
    };

    bool done = false, destroyed = false, pressedOnButton = false;
    auto onButton = [&](int px, int py) {
        return px >= buttonX && px < buttonX + kButtonWidth && py >= buttonY && py < buttonY + buttonHeight;
    };
    XFlush(d);
    while (!done && alive.load()) {
        // Events Xlib has already read do not show on the socket, so its queue is checked before
        // polling. The 250 ms limit lets the loop look at the alive flag again.
        if (XPending(d) == 0) {
            pollfd p{ConnectionNumber(d), POLLIN, 0};
            poll(&p, 1, 250);
            if (p.revents & (POLLHUP | POLLERR)) break;
            if (XPending(d) == 0) continue;
        }
        XEvent e;
        XNextEvent(d, &e);
        switch (e.type) {
        case Expose:
            // An exposure can come as several rectangles; painting waits for the last, since it
            // redraws everything.
            if (e.xexpose.count == 0) paint();
            break;
        case KeyPress: {
            KeySym key = XLookupKeysym(&e.xkey, 0);
            if (key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space) done = true;
            break;
        }
        case ButtonPress:
            // A click counts only if it is both pressed and released on the button, so dragging
            // off it cancels.
            pressedOnButton = e.xbutton.button == Button1 && onButton(e.xbutton.x, e.xbutton.y);
            break;
        case ButtonRelease:
            if (pressedOnButton && e.xbutton.button == Button1 && onButton(e.xbutton.x, e.xbutton.y)) done = true;
            pressedOnButton = false;
            break;
        case ClientMessage:
            if (static_cast<Atom>(e.xclient.data.l[0]) == close) done = true;
            break;
        case DestroyNotify:
            // The window is already gone, so it must not be destroyed again below.
            if (e.xdestroywindow.window == w) done = destroyed = true;
            break;
        default:
            break;
        }
    }
    // These calls send requests, so they are skipped once the server is lost.
    if (alive.load()) {
        if (!destroyed) XDestroyWindow(d, w);
        XFreeGC(d, gc);
        // A loaded font is freed along with its metrics; metrics from XQueryFont belong to no
        // loaded font, and only their description is freed.
        if (font) XFreeFont(d, font);
        else if (metrics) XFreeFontInfo(nullptr, metrics, 1);
    }
    XCloseDisplay(d);
    ZuX11SetQuietConnection(d, false);
    return true;
}
