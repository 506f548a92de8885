/*
 * Passes each call on to the current target through Target(), which raises StreamNotOpen when
 * there is none. No position, size or buffer is kept here, so results and exceptions are the
 * target's own.
 */
#include "io/ZuDispatchStream.h"

#include "core/ZuException.h"

ZuStream& ZuDispatchStream::Target() const {
    if (!target_) ZuRaise(ZuException::StreamNotOpen, "Target stream is not set.");
    return *target_;
}

void ZuDispatchStream::Write(const void* data, int32_t count) { Target().Write(data, count); }
int32_t ZuDispatchStream::Read(void* buffer, int32_t count) { return Target().Read(buffer, count); }
void ZuDispatchStream::Seek(int64_t offset, int32_t origin) { Target().Seek(offset, origin); }
int64_t ZuDispatchStream::GetPosition() { return Target().GetPosition(); }
void ZuDispatchStream::Flush() { Target().Flush(); }
bool ZuDispatchStream::IsEnd() { return Target().IsEnd(); }
int64_t ZuDispatchStream::GetSize() { return Target().GetSize(); }
