// The project's headers before Xlib's, whose macros (None, Status) they would not survive.
#include "core/ZuException.h"
#include "core/system/ZuSystem.h"
#include "gui/windows/ZuWindowSystemX11.h"

#include "gui/windows/ZuWindowSystemX11Clipboard.h"

#include <X11/Xatom.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>

// The invisible window stands for the process in the selection protocol: it owns CLIPBOARD when
// data is offered and receives the answers when data is read. PropertyChangeMask is needed for the
// read side, because the pieces of an INCR transfer are announced only by PropertyNotify on this
// window.
ZuX11Clipboard::ZuX11Clipboard(ZuWindowSystemX11& system) : system_(system), display_(system.display_) {
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.event_mask = PropertyChangeMask;
    hidden_ = XCreateWindow(display_, system.root_, -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent,
                            CWOverrideRedirect | CWEventMask, &a);
    // The order of the names is the order of the indices read below; a name added in the middle
    // shifts the ones after it. Interning them in one call costs one round trip instead of six.
    const char* names[] = {"CLIPBOARD", "TARGETS", "TIMESTAMP", "INCR", "UTF8_STRING", "ZU_SELECTION"};
    Atom atoms[6];
    XInternAtoms(display_, const_cast<char**>(names), 6, False, atoms);
    clipboard_ = atoms[0];
    targets_ = atoms[1];
    timestamp_ = atoms[2];
    incr_ = atoms[3];
    utf8_ = atoms[4];
    readProperty_ = atoms[5];
    // These three are predefined by the protocol and need no request to the server.
    string_ = XA_STRING;
    atom_ = XA_ATOM;
    integer_ = XA_INTEGER;
}

ZuX11Clipboard::~ZuX11Clipboard() {
    // Going with the window gives up the selection.
    if (system_.Live()) {
        XDestroyWindow(display_, hidden_);
        XFlush(display_);
    }
}

// Maps a clipboard format to the atom other programs ask for. The two text formats have fixed
// targets; any other format uses its registered name, so both programs must use the same name. 0
// means there is no target: the format has no name, or the connection is gone.
Atom ZuX11Clipboard::TargetOf(uint32_t format) {
    if (format == ZuClipboard::FormatUnicodeText) return utf8_;
    if (format == ZuClipboard::FormatText) return string_;
    ZuString name = ZuClipboard::FormatName(format);
    if (name.IsEmpty() || !system_.Live()) return 0;
    std::string bytes = ZuSystem::ToPlatform(name);
    return XInternAtom(display_, bytes.c_str(), False);
}

bool ZuX11Clipboard::Delegate(bool set, uint32_t format, ZuSharedBuffer& bytes, bool keep) {
    // Shared ownership, because this thread may give up waiting while the GUI thread is still
    // working on the request.
    auto request = std::make_shared<Request>();
    request->set = set;
    request->keep = keep;
    request->format = format;
    request->bytes = bytes;
    {
        std::lock_guard<std::mutex> hold(requestLock_);
        requests_.push_back(request);
    }
    // Woken after the request is queued, so the loop finds it. If the request is done before the
    // wait below begins, the predicate sees that and no notification is missed.
    system_.Wake();
    std::unique_lock<std::mutex> hold(requestLock_);
    // A GUI thread that runs no loop (or waits for this thread) leaves the call undone.
    if (!requestDone_.wait_for(hold, std::chrono::milliseconds(kReadWait + 2000), [&] { return request->done; })) {
        // The wait is 3000 + 2000 = 5000 ms, longer than the 3000 ms a silent owner is given. A
        // request still queued is removed so that it does not run after its caller has reported
        // failure; one already taken out is not found here, and its result goes unread.
        requests_.erase(std::remove(requests_.begin(), requests_.end(), request), requests_.end());
        ZuSystem::RaiseError(0, "Error accessing clipboard. ");
    }
    // An exception raised on the GUI thread was kept as its message and is thrown again here, in
    // the thread that made the call.
    if (request->failed) throw ZuException(ZuString(), request->error, 0);
    if (!set) bytes = request->bytes;
    return request->ok;
}

void ZuX11Clipboard::RunRequests() {
    // A nested call returns at once; the outer loop goes on until the queue is empty, so requests
    // run one at a time and in order.
    if (running_) return;
    running_ = true;
    for (;;) {
        std::shared_ptr<Request> request;
        {
            std::lock_guard<std::mutex> hold(requestLock_);
            if (requests_.empty()) break;
            // Taken out under the lock but run without it, so that other threads can queue
            // requests, or give up on theirs, during a slow read.
            request = requests_.front();
            requests_.pop_front();
        }
        bool ok = false, failed = false;
        ZuString error;
        ZuSharedBuffer bytes = request->bytes;
        try {
            if (request->set) {
                Put(request->format, bytes, request->keep);
                ok = true;
            } else {
                ok = GetData(request->format, bytes);
            }
        } catch (const ZuException& e) {
            // Caught here so that the waiting thread gets the error and the GUI thread's loop goes
            // on.
            failed = true;
            error = e.Message();
        }
        {
            std::lock_guard<std::mutex> hold(requestLock_);
            // The results and the done flag change under one lock, so a waiter that sees done also
            // sees the results.
            request->ok = ok;
            request->failed = failed;
            request->error = error;
            request->bytes = bytes;
            request->done = true;
        }
        // All waiters share one condition variable, and each checks its own request; waking just
        // one could wake the wrong thread.
        requestDone_.notify_all();
    }
    running_ = false;
}

void ZuX11Clipboard::SetData(uint32_t format, const ZuSharedBuffer& bytes) { Put(format, bytes, false); }

void ZuX11Clipboard::AddData(uint32_t format, const ZuSharedBuffer& bytes) { Put(format, bytes, true); }

// Records the data first and then claims the selection; nothing is sent to other programs until
// they ask through Serve. If the claim fails, the record is dropped again.
void ZuX11Clipboard::Put(uint32_t format, const ZuSharedBuffer& bytes, bool keep) {
    if (!system_.Live()) ZuSystem::RaiseError(0, "Error opening system clipboard. ");
    if (!system_.OnGuiThread()) {
        // Delegate takes a buffer it may write to, and the caller's is const.
        ZuSharedBuffer copy = bytes;
        Delegate(true, format, copy, keep);
        return;
    }
    Atom target = TargetOf(format);
    if (!target) ZuSystem::RaiseError(0, "Error accessing clipboard. ");
    // A block of its own, so that later changes to the caller's buffer do not alter what is
    // offered.
    ZuSharedBuffer copy = ZuSharedBuffer::Allocate(bytes.Size());
    std::memcpy(copy.Data(), bytes.Data(), static_cast<size_t>(bytes.Size()));
    // The server ignores a claim older than the present owner's, so the time of the last input
    // event is used where there is one and CurrentTime otherwise.
    Time now = system_.lastEventTime_ ? static_cast<Time>(system_.lastEventTime_) : CurrentTime;
    {
        std::lock_guard<std::mutex> hold(heldLock_);
        // Only what this process still offers can be kept.
        if (!keep || !owner_) held_.clear();
        // A format is held at most once: setting it again replaces the old bytes and moves it to
        // the end of the list.
        held_.erase(std::remove_if(held_.begin(), held_.end(), [&](const Held& h) { return h.format == format; }),
                    held_.end());
        held_.push_back(Held{format, copy});
        owner_ = true;
        ownedSince_ = now;
    }
    XSetSelectionOwner(display_, clipboard_, hidden_, now);
    if (now != CurrentTime && XGetSelectionOwner(display_, clipboard_) != hidden_) {
        // Another program took it after our last input event: the server's time then.
        XSetSelectionOwner(display_, clipboard_, hidden_, CurrentTime);
    }
    // XSetSelectionOwner reports no failure, so only asking for the owner shows whether the claim
    // took effect.
    if (XGetSelectionOwner(display_, clipboard_) != hidden_) {
        std::lock_guard<std::mutex> hold(heldLock_);
        owner_ = false;
        held_.clear();
        ZuSystem::RaiseError(0, "Error opening system clipboard. ");
    }
    XFlush(display_);
}

// Tries the process's own data first, then asks the selection's owner and waits. False means the
// format is not to be had; an error means the clipboard could not be reached.
bool ZuX11Clipboard::GetData(uint32_t format, ZuSharedBuffer& bytes) {
    // Only the GUI thread can ask who owns the selection now; a notice that another program took
    // it may still wait in the queue, so the process's own copy is not trusted from elsewhere.
    if (system_.Live() && !system_.OnGuiThread()) return Delegate(false, format, bytes);
    if (system_.Live() && XGetSelectionOwner(display_, clipboard_) != hidden_) {
        std::lock_guard<std::mutex> hold(heldLock_);
        owner_ = false;
        held_.clear();
    }
    {
        std::lock_guard<std::mutex> hold(heldLock_);
        // Reached without a connection too, so what this process last offered can still be read
        // then. While it is the owner, a format it does not hold is simply absent, and no other
        // program is asked.
        if (owner_) {
            // The process's own content needs no round trip.
            for (const Held& h : held_) {
                if (h.format != format) continue;
                bytes = ZuSharedBuffer::Allocate(h.bytes.Size());
                std::memcpy(bytes.Data(), h.bytes.Data(), static_cast<size_t>(h.bytes.Size()));
                return true;
            }
            return false;
        }
    }
    // Without a connection and without data of its own there is nothing left to ask.
    if (!system_.Live()) ZuSystem::RaiseError(0, "Error accessing clipboard. ");
    Atom target = TargetOf(format);
    if (!target || XGetSelectionOwner(display_, clipboard_) == None) return false;

    // The callback writes to these locals by reference, so the fetch must not outlive this call.
    bool finished = false, ok = false;
    std::string data;
    Fetch(clipboard_, target, readProperty_, CurrentTime, [&](bool good, const std::string& got) {
        finished = true;
        ok = good;
        data = got;
    });
    // Other events that arrive meanwhile are queued for the loop, not handled here.
    while (!finished && system_.Live()) {
        system_.ReadEvents();
        if (finished) break;
        // Sleeps until the server sends something, but for 20 ms at most, so the loop keeps
        // checking the connection and the fetch. The loop has no time limit of its own; the
        // fetch's deadline is kept by Expire.
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        poll(&fd, 1, 20);
    }
    if (!finished) {
        // The connection was lost with the fetch still listed. It is removed because its callback
        // points at locals that are about to go.
        fetching_.remove_if([&](const Fetching& f) { return f.property == readProperty_; });
        ZuSystem::RaiseError(0, "Error accessing clipboard. ");
    }
    if (!ok) return false;
    if (format == ZuClipboard::FormatUnicodeText) {
        // The wide form points into the string's own block: copied before the string goes.
        ZuString text = ZuString::FromUTF8(data.data(), static_cast<int32_t>(data.size()));
        ZuSharedBuffer wide = text.ToWide(true);
        bytes = ZuSharedBuffer::Allocate(wide.Size());
        std::memcpy(bytes.Data(), wide.Data(), static_cast<size_t>(wide.Size()));
    } else {
        // The terminating zero is not sent between programs: Offer cuts it off and this puts it
        // back, so "abc" arrives as 3 bytes and is returned as 4.
        if (format == ZuClipboard::FormatText) data.push_back('\0');
        bytes = ZuSharedBuffer::Allocate(static_cast<int32_t>(data.size()));
        if (!data.empty()) std::memcpy(bytes.Data(), data.data(), data.size());
    }
    return true;
}

void ZuX11Clipboard::Fetch(Atom selection, Atom target, Atom property, Time time,
                           std::function<void(bool, const std::string&)> done) {
    // Without a connection done runs before Fetch returns, so the caller must be ready for it by
    // then.
    if (!system_.Live()) {
        done(false, std::string());
        return;
    }
    // Anything left from an earlier read goes first, or it could be taken for the new answer.
    XDeleteProperty(display_, hidden_, property);
    XConvertSelection(display_, selection, target, property, hidden_, time);
    XFlush(display_);
    Fetching f;
    f.selection = selection;
    f.target = target;
    f.property = property;
    f.deadline = ZuWindowSystemX11::Now() + kReadWait;
    f.done = std::move(done);
    // Listing the fetch after sending the request loses nothing, since the answer is handled only
    // when events are next read on this thread.
    fetching_.push_back(std::move(f));
}

void ZuX11Clipboard::Finish(std::list<Fetching>::iterator fetch, bool ok) {
    // The callback and data are moved out and the entry erased before the call, so the callback
    // may start another fetch without meeting this one. The iterator is invalid afterwards.
    auto done = std::move(fetch->done);
    std::string data = std::move(fetch->data);
    fetching_.erase(fetch);
    if (done) done(ok, data);
}

void ZuX11Clipboard::Expire(int64_t now) {
    for (auto it = fetching_.begin(); it != fetching_.end();) {
        // Finish erases the entry, so the next one is looked up beforehand.
        auto next = std::next(it);
        if (now > it->deadline) Finish(it, false);
        it = next;
    }
    sending_.remove_if([&](const Sending& s) { return now > s.deadline; });
}

// Reads in blocks of at most 4 MiB (1 << 20 units of four bytes) until nothing is left. The
// deletion at the end is part of the protocol: in an INCR transfer it tells the owner to send the
// next piece. A property that exists but is empty gives true with no bytes, which is how the last
// piece is recognised.
bool ZuX11Clipboard::ReadProperty(Window window, Atom property, Atom& type, int& format, std::string& bytes) {
    bytes.clear();
    type = None;
    long offset = 0;
    for (;;) {
        Atom actual = None;
        int actualFormat = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, window, property, offset, 1 << 20, False, AnyPropertyType, &actual,
                               &actualFormat, &count, &after, &data) != Success) {
            if (data) XFree(data);
            return false;
        }
        if (actual == None) {
            if (data) XFree(data);
            return false;
        }
        type = actual;
        format = actualFormat;
        // Xlib hands out 32-bit items as longs, 8 bytes each on 64-bit Linux, while the offset
        // counts the server's 4 bytes. So 10 such items add 80 bytes here but move the offset by
        // 10.
        size_t unit = actualFormat == 32 ? sizeof(long) : static_cast<size_t>(actualFormat / 8);
        if (data) bytes.append(reinterpret_cast<const char*>(data), count * unit);
        if (data) XFree(data);
        // Offsets count 32-bit units of the server's form.
        offset += static_cast<long>(count * static_cast<unsigned long>(actualFormat / 8) / 4);
        if (after == 0) break;
    }
    XDeleteProperty(display_, window, property);
    return true;
}

bool ZuX11Clipboard::Offer(Atom target, Atom& type, std::string& bytes) {
    uint32_t format = 0;
    ZuSharedBuffer held;
    bool found = false;
    {
        std::lock_guard<std::mutex> hold(heldLock_);
        if (!owner_) return false;
        for (const Held& h : held_)
            if (!found && target == TargetOf(h.format)) {
                format = h.format;
                held = h.bytes;
                found = true;
            }
    }
    if (!found) return false;
    const char* data = reinterpret_cast<const char*>(held.Data());
    size_t size = static_cast<size_t>(held.Size());
    if (format == ZuClipboard::FormatUnicodeText) {
        // The text ends at the first zero or at the end of the block: "Hi" held as 6 bytes has 3
        // units, the count stops at 2, and 2 bytes of UTF-8 are sent.
        const auto* units = reinterpret_cast<const char16_t*>(data);
        size_t n = 0;
        while (n < size / 2 && units[n] != 0) ++n;
        ZuSharedBuffer utf8 = ZuString(units, static_cast<int32_t>(n)).ToUTF8(false);
        bytes.assign(reinterpret_cast<const char*>(utf8.Data()), static_cast<size_t>(utf8.Size()));
        type = utf8_;
    } else if (format == ZuClipboard::FormatText) {
        bytes.assign(data, strnlen(data, size));
        type = string_;
    } else {
        bytes.assign(data, size);
        type = target;
    }
    return true;
}

// Answers another program's request by writing the data to a property on its window and then
// sending SelectionNotify. A reply whose property is None is the refusal, and it is sent too, so
// the requestor is not left waiting.
void ZuX11Clipboard::Serve(const XSelectionRequestEvent& request) {
    XEvent reply{};
    XSelectionEvent& r = reply.xselection;
    r.type = SelectionNotify;
    r.display = display_;
    r.requestor = request.requestor;
    r.selection = request.selection;
    r.target = request.target;
    r.time = request.time;
    // An old client names no property: the target stands for it.
    r.property = request.property != None ? request.property : request.target;
    bool owner;
    std::vector<uint32_t> formats;
    {
        std::lock_guard<std::mutex> hold(heldLock_);
        owner = owner_;
        // Only the formats are copied out, so the lock is not held during the requests to the
        // server below.
        for (const Held& h : held_) formats.push_back(h.format);
    }
    Atom type = None;
    std::string bytes;
    if (request.selection != clipboard_ || !owner) {
        r.property = None;
    } else if (request.target == targets_) {
        // With Unicode text and plain text held, the list is TARGETS, TIMESTAMP, UTF8_STRING and
        // STRING. Atom is as wide as long, the form Xlib expects for 32-bit items.
        std::vector<Atom> list{targets_, timestamp_};
        for (uint32_t f : formats) list.push_back(TargetOf(f));
        XChangeProperty(display_, request.requestor, r.property, atom_, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(list.data()), static_cast<int>(list.size()));
    } else if (request.target == timestamp_) {
        long since = static_cast<long>(ownedSince_);
        XChangeProperty(display_, request.requestor, r.property, integer_, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&since), 1);
    } else if (Offer(request.target, type, bytes)) {
        // Exactly 65536 bytes still go in one write; one byte more starts a transfer in pieces.
        if (bytes.size() > kPiece) {
            // In pieces: each is written once the requestor deleted the one before.
            XSelectInput(display_, request.requestor, PropertyChangeMask);
            // The INCR property carries the total size, not data. Its deletion by the requestor
            // brings the first piece from HandleEvent.
            long size = static_cast<long>(bytes.size());
            XChangeProperty(display_, request.requestor, r.property, incr_, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(&size), 1);
            Sending s;
            s.requestor = request.requestor;
            s.property = r.property;
            s.type = type;
            s.data = std::move(bytes);
            s.deadline = ZuWindowSystemX11::Now() + kReadWait;
            sending_.push_back(std::move(s));
        } else {
            XChangeProperty(display_, request.requestor, r.property, type, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
        }
    } else {
        r.property = None;
    }
    // Sent after the property is written, since the requestor reads it as soon as the notice
    // arrives.
    XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
    XFlush(display_);
}

bool ZuX11Clipboard::HandleEvent(XEvent& e) {
    switch (e.type) {
    case SelectionRequest:
        if (e.xselectionrequest.owner != hidden_) return false;
        Serve(e.xselectionrequest);
        return true;
    case SelectionClear:
        if (e.xselectionclear.window != hidden_) return false;
        if (e.xselectionclear.selection == clipboard_) {
            std::lock_guard<std::mutex> hold(heldLock_);
            owner_ = false;
            held_.clear();
        }
        return true;
    case SelectionNotify: {
        if (e.xselection.requestor != hidden_) return false;
        const XSelectionEvent& s = e.xselection;
        for (auto it = fetching_.begin(); it != fetching_.end(); ++it) {
            // An incremental fetch has had its SelectionNotify already; its pieces come as
            // PropertyNotify.
            if (it->selection != s.selection || it->incremental) continue;
            // A refusal names no property, so it is matched by its selection alone and ends the
            // first fetch waiting on it.
            if (s.property != None && s.property != it->property) continue;
            if (s.property == None) {
                Finish(it, false);
                return true;
            }
            Atom type = None;
            int format = 0;
            std::string bytes;
            if (!ReadProperty(hidden_, it->property, type, format, bytes)) {
                Finish(it, false);
            } else if (type == incr_) {
                // The owner sends pieces once the announcement is gone (ReadProperty deleted it).
                it->incremental = true;
                it->deadline = ZuWindowSystemX11::Now() + kReadWait;
            } else {
                it->data = std::move(bytes);
                Finish(it, true);
            }
            return true;
        }
        // An answer to a fetch that has already expired is still the clipboard's event, and is
        // dropped.
        return true;
    }
    case PropertyNotify: {
        const XPropertyEvent& p = e.xproperty;
        if (p.window == hidden_) {
            // Deletions on the hidden window come from this class's own reads and need no reply.
            if (p.state != PropertyNewValue) return true;
            for (auto it = fetching_.begin(); it != fetching_.end(); ++it) {
                if (!it->incremental || it->property != p.atom) continue;
                Atom type = None;
                int format = 0;
                std::string bytes;
                if (!ReadProperty(hidden_, p.atom, type, format, bytes)) return true;
                // An empty piece marks the end; any other is appended and starts the wait again,
                // so a long transfer lasts as long as pieces keep coming.
                if (bytes.empty()) {
                    Finish(it, true);
                } else {
                    it->data += bytes;
                    it->deadline = ZuWindowSystemX11::Now() + kReadWait;
                }
                return true;
            }
            return true;
        }
        if (p.state != PropertyDelete) return false;
        for (auto it = sending_.begin(); it != sending_.end(); ++it) {
            if (it->requestor != p.window || it->property != p.atom) continue;
            // 150000 bytes go as 65536, 65536, 18928 and then 0, each after the requestor deleted
            // the one before.
            size_t n = std::min(kPiece, it->data.size() - it->offset);
            XChangeProperty(display_, it->requestor, it->property, it->type, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(it->data.data() + it->offset), static_cast<int>(n));
            it->offset += n;
            it->deadline = ZuWindowSystemX11::Now() + kReadWait;
            if (n == 0) {
                // The empty piece ends the transfer.
                Window requestor = it->requestor;
                sending_.erase(it);
                // One requestor can have several transfers under different properties, so its
                // events are given up only with the last.
                bool more = std::any_of(sending_.begin(), sending_.end(),
                                        [&](const Sending& s) { return s.requestor == requestor; });
                if (!more) XSelectInput(display_, requestor, NoEventMask);
            }
            XFlush(display_);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}
