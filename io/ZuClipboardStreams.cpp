#include "io/ZuClipboardStreams.h"

#include "core/ZuSharedBuffer.h"
#include "io/ZuMemoryStream.h"

void ZuClipboard::SetDataFromStream(uint32_t format, ZuMemoryStream& stream) {
    // The stream's block is as large as its capacity: hand over a view of the content only.
    // SetData copies it before it returns, and block keeps it alive meanwhile.
    const ZuSharedBuffer block = stream.GetSharedBuffer();
    const auto size = static_cast<int32_t>(stream.GetSize());
    SetData(format, ZuSharedBuffer::External(block.Data(), size));
}

void ZuClipboard::GetDataToStream(uint32_t format, ZuMemoryStream& stream) {
    ZuSharedBuffer data;
    GetData(format, data);
    stream.SetBuffer(data);
}
