// zuxmlwindow [--headless] [--style PACK] [--png OUT] [--size WxH] [--resizable] WINDOW.xml
//
// Loads the window's children and attributes from the XML file into a top-level window drawn by
// the textured style (the pack given, else the built-in definition) and shows it. On the X
// server it runs until the window closes, printing a line for every click a control posts and
// "geometry X Y W H maximized M collapsed C" whenever the window's place or state changes,
// followed by "button NAME X Y W H" (window coordinates) for each caption button shown and
// "listbox …" for each list box; a list box's posted events print as "list …" lines.
// --resizable makes the window resizable both ways whatever its contents say.
// ZU_XMLWINDOW_TRACE=1 prints every input event the window previews to stderr.
// --headless paints the window once without a server and writes the frame as PNG (--png).
#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/control/ZuControl.h"
#include "gui/lists/ZuListBox.h"
#include "gui/windows/ZuWindow.h"
#include "gui/windows/ZuWindowSystemHeadless.h"
#include "gui/windows/ZuWindowSystemX11.h"
#include "gui/windows/ZuWindows.h"
#include "io/ZuStdFileStream.h"
#include "io/xml/ZuXMLItem.h"
#include "styles/ZuTexturedCaption.h"
#include "styles/ZuTexturedStyle.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace {

std::string Utf8(const ZuString& s) {
    ZuSharedBuffer b = s.ToUTF8(true);
    return b.Data() ? reinterpret_cast<const char*>(b.Data()) : "";
}

// Prints the clicks of every control it listens to.
class Printer : public ZuEventTarget {
public:
    // Each control once (a pair connected twice would run twice).
    void Listen(ZuControl* c) {
        if (listened_.insert(c).second) {
            c->leftClickEvent.Connect(this, &Printer::Click);
            c->leftDoubleClickEvent.Connect(this, &Printer::DoubleClick);
            if (auto* list = dynamic_cast<ZuListBox*>(c)) {
                list->SelectionEvent.Connect(this, &Printer::ListSelection);
                list->CheckEvent.Connect(this, &Printer::ListCheck);
                list->ScrollEvent.Connect(this, &Printer::ListScroll);
                list->MoveEvent.Connect(this, &Printer::ListMove);
                list->MoveEndEvent.Connect(this, &Printer::ListMoveEnd);
            }
        }
        for (ZuControl* child : c->children) Listen(child);
    }
    void Click(ZuOnClickParams* p) { Print("click", p); }
    void DoubleClick(ZuOnClickParams* p) { Print("doubleclick", p); }
    // A list's events with what they leave: "list selection NAME current C selected I,J,…",
    // "list check NAME", "list scroll NAME first F", "list move NAME order A,B,…", "list moveend NAME".
    void ListSelection(ZuOnNotifyParams* p) {
        auto* l = dynamic_cast<ZuListBox*>(p->sender);
        if (!l) return;
        std::string selected;
        for (int32_t i = 0; i < l->GetItemCount(); ++i)
            if (l->GetItem(i)->GetFlags() & ZuListItemFlag::Selected)
                selected += (selected.empty() ? "" : ",") + std::to_string(i);
        PrintList(l, "selection", "current " + std::to_string(l->current) + " selected " + selected);
    }
    void ListCheck(ZuOnItemParams<ZuListBoxItem*>* p) { PrintList(dynamic_cast<ZuListBox*>(p->sender), "check", ""); }
    void ListScroll(ZuOnNotifyParams* p) {
        auto* l = dynamic_cast<ZuListBox*>(p->sender);
        if (l) PrintList(l, "scroll", "first " + std::to_string(l->firstVisible));
    }
    void ListMove(ZuOnNotifyParams* p) {
        auto* l = dynamic_cast<ZuListBox*>(p->sender);
        if (!l) return;
        std::string order;
        for (int32_t i = 0; i < l->GetItemCount(); ++i)
            order += (order.empty() ? "" : ",") + Utf8(l->GetItem(i)->GetId());
        PrintList(l, "move", "order " + order);
    }
    void ListMoveEnd(ZuOnNotifyParams* p) { PrintList(dynamic_cast<ZuListBox*>(p->sender), "moveend", ""); }

private:
    std::set<ZuControl*> listened_;
    static void PrintList(ZuListBox* l, const char* what, const std::string& rest) {
        if (!l) return;
        std::printf("list %s %s%s%s\n", what, Utf8(l->GetPathName(-1)).c_str(), rest.empty() ? "" : " ", rest.c_str());
        std::fflush(stdout);
    }
    static void Print(const char* what, ZuOnClickParams* p) {
        auto* c = dynamic_cast<ZuControl*>(p->sender);
        std::printf("%s %s\n", what, c ? Utf8(c->GetPathName(-1)).c_str() : "?");
        std::fflush(stdout);
    }
};

// Reports its place and state as they change; the loop ends once it has closed.
class XmlWindow : public ZuWindow {
public:
    using ZuWindow::ZuWindow;
    void OnTimer() override {
        ZuWindowSystem* ws = ZuGetWindowSystem();
        if (!ws) return;
        if (!ws->IsWindowVisible(this)) {
            std::printf("closed\n");
            std::fflush(stdout);
            ws->QuitMainLoop();
            return;
        }
        // The caption panel and its buttons come with the placement: listen to them too.
        printer.Listen(this);
        const ZuRect r = ws->GetWindowRect(this);
        char line[160];
        std::snprintf(line, sizeof line, "geometry %d %d %d %d maximized %d collapsed %d", r.x1, r.y1, r.x2 - r.x1 + 1,
                      r.y2 - r.y1 + 1, IsMaximized() ? 1 : 0, GetFlag(ZuControlFlag::Collapsed) ? 1 : 0);
        std::string report = line;
        if (ZuTexturedStyle::ControlCaptionInstance* caption = ZuTexturedStyle::GetCaptionInstance(this))
            for (ZuControl* b : caption->panel->children) {
                if (!b->GetFlag(ZuControlFlag::Visible) || !caption->panel->GetFlag(ZuControlFlag::Visible)) continue;
                std::snprintf(line, sizeof line, "\nbutton %s %d %d %d %d", Utf8(b->GetName()).c_str(), b->windowOriginX,
                              b->windowOriginY, b->sizex, b->sizey);
                report += line;
            }
        ReportLists(this, report);
        if (last != report) {
            last = report;
            std::printf("%s\nend\n", report.c_str());
            std::fflush(stdout);
        }
    }
    // "listbox NAME X Y CX1 CY1 CX2 CY2 ROWHEIGHT": the list's window origin and client rectangle.
    static void ReportLists(ZuControl* c, std::string& report) {
        if (auto* l = dynamic_cast<ZuListBox*>(c)) {
            char line[200];
            std::snprintf(line, sizeof line, "\nlistbox %s %d %d %d %d %d %d %d", Utf8(l->GetPathName(-1)).c_str(),
                          l->windowOriginX, l->windowOriginY, l->clientRect.x1, l->clientRect.y1, l->clientRect.x2,
                          l->clientRect.y2, l->GetDefaultItemHeight());
            report += line;
        }
        for (ZuControl* child : c->children) ReportLists(child, report);
    }
    bool PreviewEvent(ZuControl* child, ZuSystemEvent& e) override {
        if (std::getenv("ZU_XMLWINDOW_TRACE"))
            std::fprintf(stderr, "event %d at %d,%d child %s\n", e.kind, e.x, e.y,
                         child ? Utf8(child->GetName()).c_str() : "-");
        return ZuWindow::PreviewEvent(child, e);
    }
    Printer printer;
    std::string last;
};

int Usage() {
    std::fprintf(stderr, "usage: zuxmlwindow [--headless] [--style PACK] [--png OUT] [--size WxH] WINDOW.xml\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    bool headless = false, resizable = false;
    const char *stylePath = nullptr, *png = nullptr, *file = nullptr;
    int32_t width = 320, height = 240;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--headless") headless = true;
        else if (a == "--resizable") resizable = true;
        else if (a == "--style" && i + 1 < argc) stylePath = argv[++i];
        else if (a == "--png" && i + 1 < argc) png = argv[++i];
        else if (a == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2) return Usage();
        } else if (!a.empty() && a[0] != '-' && !file) file = argv[i];
        else return Usage();
    }
    if (!file) return Usage();
    try {
        ZuXMLItem document;
        document.LoadFromFile(ZuString::FromUTF8(file));
        auto* style = new ZuTexturedStyle();
        if (stylePath) {
            ZuStdFileStream in(ZuString::FromUTF8(stylePath), 1);
            style->Load(in);
        }
        ZuWindowSystem* ws = headless ? static_cast<ZuWindowSystem*>(new ZuWindowSystemHeadless())
                                      : static_cast<ZuWindowSystem*>(new ZuWindowSystemX11());
        ZuWindows windows(nullptr, style, ws);
        ZuWindows* previous = ZuWindows::Install(&windows);
        int result = 0;
        {
            XmlWindow window(nullptr, document.GetAttribute(ZuString("name"), ZuString("XmlWindow")),
                             document.GetAttribute(ZuString("caption"), ZuString("XML window")), true);
            window.SetWindowRect(ZuRect(40, 40, 40 + width - 1, 40 + height - 1));
            window.LoadFromXml(&document);
            window.printer.Listen(&window);
            if (resizable) {
                // The size given stays; no detection from the contents.
                window.SetFlag(ZuControlFlag::MinimalSizesKnown, true);
                window.SetFlag(ZuControlFlag::ResizableX, true);
                window.SetFlag(ZuControlFlag::ResizableY, true);
            }
            window.Show();
            window.PerformLayout();
            if (headless) {
                auto* h = static_cast<ZuWindowSystemHeadless*>(ws);
                h->PumpMessages(&window);
                const ZuBitmap* frame = h->GetFrameBuffer(&window);
                if (png && frame) {
                    ZuBitmap copy(frame->GetWidth(), frame->GetHeight());
                    for (int32_t y = 0; y < frame->GetHeight(); ++y)
                        for (int32_t x = 0; x < frame->GetWidth(); ++x) copy.PixelAt(x, y) = frame->PixelAt(x, y);
                    copy.SavePNGFile(ZuString::FromUTF8(png));
                }
            } else {
                window.SetTimer(50);
                ws->RunMainLoop();
                window.KillTimer();
            }
            ZuEventProcessor::Global().Process();
        }
        ZuWindows::Install(previous);
        return result;
    } catch (const ZuException& e) {
        std::fprintf(stderr, "zuxmlwindow: %s\n", Utf8(e.Message()).c_str());
        return 1;
    }
}
