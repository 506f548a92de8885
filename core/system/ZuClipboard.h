#pragma once

#include "core/ZuSharedBuffer.h"
#include "core/ZuString.h"

#include <cstdint>

// The clipboard: byte blocks by format number. This one lives in the process; the desktop's
// selection joins with the window system behind the same calls. The entries for memory streams
// are in io/ZuClipboardStreams.h.
namespace ZuClipboard {

enum : uint32_t { FormatText = 1, FormatUnicodeText = 13 };

// Formats registered by name get numbers from 0xC000 up; the same name (compared without
// regard to case) always gives the same number.
uint32_t RegisterFormat(const ZuString& name);
// The buffer's bytes become the clipboard's content (all formats before it go); an empty
// buffer changes nothing. Consumes the caller's reference.
void SetData(uint32_t format, ZuSharedBuffer&& buffer);
void SetData(uint32_t format, const ZuSharedBuffer& buffer);
// Zero-terminated UTF-16 under format 13; the empty text still puts its terminator.
void SetText(const ZuString& text);
// The bytes of the format into buffer (made private first when shared).
// Throws "No data present in clipboard." when the format is not there.
void GetData(uint32_t format, ZuSharedBuffer& buffer);
// Format 13, else format 1 as 8-bit text.
ZuString GetText();

} // namespace ZuClipboard
