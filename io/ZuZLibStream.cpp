/*
 * Runs zlib between a caller and a target stream, compressing on Write or decompressing on Read,
 * with the direction fixed by Open. The z_stream exists from Open until Finish or Close, and its
 * presence decides what is allowed; kept_ marks one whose data has been ended and which waits for
 * Restart. A compressing stream must reach Finish or FinishAndKeep before Close, which otherwise
 * raises. The target is borrowed and is not closed here.
 */
#include "io/ZuZLibStream.h"

#include "core/ZuException.h"

#include <zlib.h>

namespace {
const char kNotTerminated[] = "ZLIB stream has not been terminated.";
const char kInvalidContent[] = "Source compressed stream has invalid content.";
} // namespace

ZuZLibStream::ZuZLibStream(ZuStream* target, bool compress, int32_t quality) { Open(target, compress, quality); }

ZuZLibStream::~ZuZLibStream() {
    // A destructor that raised would end the host; the caller learns of the lost data instead
    // through the report hook.
    if (target_ && compress_ && state_ && !kept_) {
        ZuString text(kNotTerminated);
        ZuReportSystemException(&text);
    }
    FreeState();
}

// Quality 100 gives (100 - 1) / 10 = 9, quality 50 gives 4, and 10 or less gives 0, which stores
// without compressing.
int32_t ZuZLibStream::LevelOf(int32_t quality) noexcept {
    int32_t level = (quality - 1) / 10;
    return level < 0 ? 0 : level > 9 ? 9 : level;
}

void ZuZLibStream::FreeState() noexcept {
    if (!state_) return;
    if (compress_) deflateEnd(state_);
    else inflateEnd(state_);
    delete state_;
    state_ = nullptr;
}

void ZuZLibStream::Open(ZuStream* target, bool compress, int32_t quality) {
    // Close comes before compress_ changes, since FreeState picks deflateEnd or inflateEnd by it.
    Close();
    compress_ = compress;
    target_ = target;
    total_ = 0;
    ended_ = false;
    kept_ = false;
    if (!target_) return;
    state_ = new z_stream{};
    int result = compress_ ? deflateInit(state_, LevelOf(quality)) : inflateInit(state_);
    if (result != Z_OK) {
        delete state_;
        state_ = nullptr;
        target_ = nullptr;
        if (compress_) ZuRaise(ZuException::OpenError, "Could not initialize deflating.");
        ZuRaise(ZuException::OpenError, "Could not initialize inflating.");
    }
}

void ZuZLibStream::Close() {
    if (!target_) return;
    // Raised with state and target untouched, so Finish can still be called and Close repeated.
    if (compress_ && state_ && !kept_) ZuRaise(ZuException::StreamError, kNotTerminated);
    FreeState();
    target_ = nullptr;
}

void ZuZLibStream::Write(const void* data, int32_t count) {
    if (count <= 0) return;
    if (!compress_ || !state_ || kept_) RaiseNotImplemented("write to stream");
    state_->next_in = static_cast<Bytef*>(const_cast<void*>(data));
    state_->avail_in = static_cast<uInt>(count);
    Deflate(Z_NO_FLUSH);
    total_ += static_cast<uint64_t>(count);
}

void ZuZLibStream::Deflate(int flush) {
    // A full output block may mean that more is waiting, so the loop goes on: 10000 bytes leave as
    // 4096, 4096 and 1808.
    do {
        state_->next_out = output_;
        state_->avail_out = sizeof output_;
        deflate(state_, flush);
        uInt produced = static_cast<uInt>(sizeof output_) - state_->avail_out;
        if (produced) target_->Write(output_, static_cast<int32_t>(produced));
    } while (state_->avail_out == 0);
}

void ZuZLibStream::FinishAndKeep() {
    if (!compress_ || !state_ || kept_) return;
    state_->next_in = nullptr;
    state_->avail_in = 0;
    Deflate(Z_FINISH);
    // Set only after the last write succeeded; if the target raises, Close still reports the data
    // as unterminated.
    kept_ = true;
}

void ZuZLibStream::Restart(ZuStream* target) {
    if (!compress_ || !state_ || !kept_) ZuRaise(ZuException::Failure, "Could not initialize deflating.");
    deflateReset(state_);
    target_ = target;
    total_ = 0;
    kept_ = false;
}

void ZuZLibStream::Finish() {
    if (!compress_ || !state_) return;
    if (kept_) {
        FreeState();
        return;
    }
    state_->next_in = nullptr;
    state_->avail_in = 0;
    Deflate(Z_FINISH);
    FreeState();
}

int32_t ZuZLibStream::Read(void* buffer, int32_t count) {
    if (count <= 0) return 0;
    if (compress_ || !state_) RaiseNotImplemented("read from stream");
    // Once the data has ended every read gives 0: asking the target again would report a
    // stream read to its exact end as invalid.
    if (ended_) return 0;
    state_->next_out = static_cast<Bytef*>(buffer);
    state_->avail_out = static_cast<uInt>(count);
    do {
        // Unused input stays in input_ for the next Read, so the target can stand ahead of what
        // has been decompressed.
        if (state_->avail_in == 0) {
            int32_t got = target_->Read(input_, sizeof input_);
            // The target ended before zlib reached the end of its data. Truncated data raises
            // Failure, damaged data StreamError, with the same text.
            if (got <= 0) ZuRaise(ZuException::Failure, kInvalidContent);
            state_->next_in = input_;
            state_->avail_in = static_cast<uInt>(got);
        }
        int result = inflate(state_, Z_SYNC_FLUSH);
        if (result == Z_STREAM_END) {
            ended_ = true;
            // With 30 bytes left, a Read of 100 leaves avail_out at 70 and returns 30.
            int32_t produced = count - static_cast<int32_t>(state_->avail_out);
            total_ += static_cast<uint64_t>(produced);
            return produced;
        }
        // Z_BUF_ERROR is left out since it only means that no progress was possible; the loop then
        // goes round for more input.
        if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR)
            ZuRaise(ZuException::StreamError, kInvalidContent);
    } while (state_->avail_out > 0);
    total_ += static_cast<uint64_t>(count);
    return count;
}

void ZuZLibStream::Flush() {
    if (target_) target_->Flush();
}

bool ZuZLibStream::IsEnd() { return target_ ? target_->IsEnd() : true; }
