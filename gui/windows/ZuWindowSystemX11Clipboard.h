#pragma once

// Private to the X11 window system: the CLIPBOARD selection and the selection reads that file
// drops make. Includes Xlib, so only the window system's own sources include it.

#include "core/ZuSharedBuffer.h"
#include "core/system/ZuClipboard.h"

#include <X11/Xlib.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ZuWindowSystemX11;

class ZuX11Clipboard : public ZuClipboardBackend {
public:
    // How long a read waits for the owner's answer (each INCR piece starts the wait again).
    static constexpr int32_t kReadWait = 3000;
    // Answers above this go in pieces (INCR) of this size.
    static constexpr size_t kPiece = 64 * 1024;

    explicit ZuX11Clipboard(ZuWindowSystemX11& system);
    ~ZuX11Clipboard() override;

    void SetData(uint32_t format, const ZuSharedBuffer& bytes) override;
    // Keeps the formats already offered while this process owns the selection.
    void AddData(uint32_t format, const ZuSharedBuffer& bytes) override;
    bool GetData(uint32_t format, ZuSharedBuffer& bytes) override;

    // From the window system's event reading: true when the event was the clipboard's.
    bool HandleEvent(XEvent& event);
    Window HiddenWindow() const noexcept { return hidden_; }

    // Reads a selection without waiting: done runs on the GUI thread with the bytes, or with
    // false when the owner refused or did not answer in time.
    void Fetch(Atom selection, Atom target, Atom property, Time time,
               std::function<void(bool, const std::string&)> done);
    // Fetches whose owner went quiet end as failed.
    void Expire(int64_t now);
    // GUI thread, from the loops: the calls other threads handed over.
    void RunRequests();

private:
    struct Fetching {
        Atom selection = 0, target = 0, property = 0;
        bool incremental = false;
        std::string data;
        int64_t deadline = 0;
        std::function<void(bool, const std::string&)> done;
    };
    struct Sending {
        Window requestor = 0;
        Atom property = 0, type = 0;
        std::string data;
        size_t offset = 0;
        int64_t deadline = 0;
    };

    // A call of another thread, run by the GUI thread (the connection is the GUI thread's).
    struct Request {
        bool set = false;
        bool keep = false;
        uint32_t format = 0;
        ZuSharedBuffer bytes;
        bool done = false;
        bool ok = false;
        bool failed = false;
        ZuString error;
    };
    // Hands the call over and waits (bounded) for the GUI thread to run it.
    bool Delegate(bool set, uint32_t format, ZuSharedBuffer& bytes, bool keep = false);
    void Put(uint32_t format, const ZuSharedBuffer& bytes, bool keep);

    // The X form of the held bytes for a target; false when the target is not offered.
    bool Offer(Atom target, Atom& type, std::string& bytes);
    void Serve(const XSelectionRequestEvent& request);
    void Finish(std::list<Fetching>::iterator fetch, bool ok);
    // Reads and deletes the whole property; false when it is absent.
    bool ReadProperty(Window window, Atom property, Atom& type, int& format, std::string& bytes);
    Atom TargetOf(uint32_t format);

    ZuWindowSystemX11& system_;
    Display* display_;
    Window hidden_ = 0;
    Atom clipboard_, targets_, timestamp_, incr_, utf8_, string_, atom_, integer_, readProperty_;

    // What this process offers while it owns the selection.
    std::mutex heldLock_;
    bool owner_ = false;
    struct Held {
        uint32_t format;
        ZuSharedBuffer bytes;
    };
    std::vector<Held> held_;
    Time ownedSince_ = 0;

    std::mutex requestLock_;
    std::condition_variable requestDone_;
    std::deque<std::shared_ptr<Request>> requests_;
    bool running_ = false;

    std::list<Fetching> fetching_;
    std::list<Sending> sending_;
};
