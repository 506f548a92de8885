#pragma once

#include "core/system/ZuClipboard.h"

#include <cstdint>

class ZuMemoryStream;

// The clipboard's entries for memory streams; they live with the streams, above the clipboard,
// and go through ZuClipboard::SetData and GetData.
namespace ZuClipboard {

// The stream's whole content, whatever its position, under format; an empty stream changes
// nothing (as an empty buffer does).
void SetDataFromStream(uint32_t format, ZuMemoryStream& stream);
// The bytes of format become the stream's content, position 0. Throws "No data present in
// clipboard." when the format is not there; the stream is then left as it was.
void GetDataToStream(uint32_t format, ZuMemoryStream& stream);

} // namespace ZuClipboard
