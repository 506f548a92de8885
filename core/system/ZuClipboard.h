#pragma once

#include "core/ZuSharedBuffer.h"
#include "core/ZuString.h"

#include <cstdint>

// The desktop's clipboard as a window system offers it; installed by the GUI object while its
// window system has one. Calls come one at a time (the clipboard serialises them).
class ZuClipboardBackend {
public:
    virtual ~ZuClipboardBackend() = default;
    // The bytes become the clipboard's only content.
    virtual void SetData(uint32_t format, const ZuSharedBuffer& bytes) = 0;
    // The bytes join what this process put there (replacing the same format); a backend that
    // holds one format only replaces.
    virtual void AddData(uint32_t format, const ZuSharedBuffer& bytes) { SetData(format, bytes); }
    // False when the format is not there.
    virtual bool GetData(uint32_t format, ZuSharedBuffer& bytes) = 0;
};

// The clipboard: byte blocks by format number. Without a backend it lives in the process; with
// one, the desktop's clipboard is behind the same calls. The entries for memory streams are in
// io/ZuClipboardStreams.h.
namespace ZuClipboard {

enum : uint32_t { FormatText = 1, FormatUnicodeText = 13 };

// Formats registered by name get numbers from 0xC000 up; the same name (compared without
// regard to case) always gives the same number.
uint32_t RegisterFormat(const ZuString& name);
// The buffer's bytes become the clipboard's content (all formats before it go); an empty
// buffer changes nothing. Consumes the caller's reference.
void SetData(uint32_t format, ZuSharedBuffer&& buffer);
void SetData(uint32_t format, const ZuSharedBuffer& buffer);
// The same, keeping the other formats this process put there.
void AddData(uint32_t format, ZuSharedBuffer&& buffer);
// Zero-terminated UTF-16 under format 13; the empty text still puts its terminator.
void SetText(const ZuString& text);
// The bytes of the format into buffer (made private first when shared).
// Throws "No data present in clipboard." when the format is not there.
void GetData(uint32_t format, ZuSharedBuffer& buffer);
// Format 13, else format 1 as 8-bit text.
ZuString GetText();

// The name a registered format was registered with; empty for any other number.
ZuString FormatName(uint32_t format);
// Installs the backend (null: back to the in-process clipboard); returns the previous one.
// Waits for a call in progress, so the previous backend may go once this returns.
ZuClipboardBackend* SetBackend(ZuClipboardBackend* backend);

} // namespace ZuClipboard
