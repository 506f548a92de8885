#include "core/system/ZuClipboard.h"

#include "core/ZuException.h"
#include "core/ZuStringList.h"
#include "core/system/ZuSystem.h"

#include <cstring>
#include <mutex>
#include <utility>

namespace {

struct Content {
    uint32_t format;
    ZuSharedBuffer data;
};

struct Board {
    std::mutex lock;
    // Held around every backend call and its change; never while lock is held.
    std::mutex backendLock;
    ZuClipboardBackend* backend = nullptr;
    ZuStringList names; // format 0xC000 + i is names[i]
    ZuList<Content, 2> content;
};

Board& TheBoard() {
    static Board board;
    return board;
}

} // namespace

uint32_t ZuClipboard::RegisterFormat(const ZuString& name) {
    Board& b = TheBoard();
    std::lock_guard<std::mutex> hold(b.lock);
    for (int32_t i = 0; i < b.names.Count(); ++i)
        if (ZuString::CompareNoCase(b.names[i], name) == 0) return 0xC000u + static_cast<uint32_t>(i);
    b.names.Append(name);
    return 0xC000u + static_cast<uint32_t>(b.names.Count() - 1);
}

ZuString ZuClipboard::FormatName(uint32_t format) {
    Board& b = TheBoard();
    std::lock_guard<std::mutex> hold(b.lock);
    if (format < 0xC000u || format - 0xC000u >= static_cast<uint32_t>(b.names.Count())) return ZuString();
    return b.names[static_cast<int32_t>(format - 0xC000u)];
}

ZuClipboardBackend* ZuClipboard::SetBackend(ZuClipboardBackend* backend) {
    Board& b = TheBoard();
    std::lock_guard<std::mutex> hold(b.backendLock);
    ZuClipboardBackend* previous = b.backend;
    b.backend = backend;
    return previous;
}

namespace {

void Put(uint32_t format, ZuSharedBuffer&& buffer, bool keep) {
    ZuSharedBuffer taken(std::move(buffer));
    if (taken.Size() == 0) return;
    {
        Board& b = TheBoard();
        std::lock_guard<std::mutex> hold(b.backendLock);
        if (b.backend) {
            if (keep) b.backend->AddData(format, taken);
            else b.backend->SetData(format, taken);
            return;
        }
    }
    // A private copy: the caller's bytes may change after the call.
    ZuSharedBuffer copy = ZuSharedBuffer::Allocate(taken.Size());
    std::memcpy(copy.Data(), taken.Data(), static_cast<size_t>(taken.Size()));
    Board& b = TheBoard();
    std::lock_guard<std::mutex> hold(b.lock);
    if (keep) {
        for (int32_t i = b.content.Count() - 1; i >= 0; --i)
            if (b.content[i].format == format) b.content.RemoveAt(i);
    } else {
        b.content.RemoveAll();
    }
    b.content.Append(Content{format, copy});
}

} // namespace

void ZuClipboard::SetData(uint32_t format, ZuSharedBuffer&& buffer) { Put(format, std::move(buffer), false); }

void ZuClipboard::AddData(uint32_t format, ZuSharedBuffer&& buffer) { Put(format, std::move(buffer), true); }

void ZuClipboard::SetData(uint32_t format, const ZuSharedBuffer& buffer) { SetData(format, ZuSharedBuffer(buffer)); }

void ZuClipboard::SetText(const ZuString& text) { SetData(FormatUnicodeText, text.ToWide(true)); }

void ZuClipboard::GetData(uint32_t format, ZuSharedBuffer& buffer) {
    ZuSharedBuffer found;
    bool present = false;
    {
        Board& b = TheBoard();
        std::lock_guard<std::mutex> hold(b.backendLock);
        if (b.backend) {
            present = b.backend->GetData(format, found);
            if (!present) ZuSystem::RaiseError(0, "No data present in clipboard. ");
        }
    }
    if (!present) {
        Board& b = TheBoard();
        std::lock_guard<std::mutex> hold(b.lock);
        for (const Content& c : b.content)
            if (c.format == format) {
                found = c.data;
                present = true;
            }
    }
    if (!present) ZuSystem::RaiseError(0, "No data present in clipboard. ");
    buffer.Resize(found.Size());
    std::memcpy(buffer.Data(), found.Data(), static_cast<size_t>(found.Size()));
}

ZuString ZuClipboard::GetText() {
    ZuSharedBuffer data;
    try {
        GetData(FormatUnicodeText, data);
        const auto* units = reinterpret_cast<const char16_t*>(data.Data());
        int32_t n = 0;
        while (n < data.Size() / 2 && units[n] != 0) ++n;
        return n == 0 ? ZuString() : ZuString(units, n);
    } catch (const ZuException&) {
    }
    GetData(FormatText, data);
    ZuString text;
    text.AssignFromByteBuffer(data);
    return text;
}
