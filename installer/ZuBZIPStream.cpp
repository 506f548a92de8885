/*
 * Compresses to or decompresses from another stream through bzlib, in the one direction chosen at
 * Open. Written data passes through output_ to the target, and read data comes from the target
 * through input_. A compressing stream must be ended with Finish before Close, because only Finish
 * writes out what the library still holds. A null bz_ marks a stream that is closed or finished.
 */
#include "installer/ZuBZIPStream.h"

#include "core/ZuException.h"

#include <bzlib.h>

// The library's stream record (an unnamed struct there, so the header cannot name it).
struct ZuBZIPState : bz_stream {};

namespace {
const char kNotTerminated[] = "BZIP2 stream has not been terminated.";
const char kInvalidContent[] = "Source compressed stream has invalid content.";
const char kNotCompressed[] = "Data could not be compressed.";
} // namespace

ZuBZIPStream::ZuBZIPStream(ZuStream* target, bool compress, int32_t quality) { Open(target, compress, quality); }

ZuBZIPStream::~ZuBZIPStream() {
    // A destructor that raised would end the program; the caller learns of the lost data
    // through the report hook instead.
    if (target_ && compress_ && bz_) {
        ZuString text(kNotTerminated);
        ZuReportSystemException(&text);
    }
    // The library state is freed even when the stream was not finished; the target is not deleted.
    FreeState();
}

// Maps a quality to bzlib's block size, whose largest value is 9: 55 gives 5, 100 gives 9, and 120
// gives 11, cut to 9.
int32_t ZuBZIPStream::BlockSizeOf(int32_t quality) noexcept {
    int32_t size = (quality - 1) / 10;
    return size > 9 ? 9 : size;
}

void ZuBZIPStream::FreeState() noexcept {
    if (!bz_) return;
    // compress_ must still be the mode the state was opened with, which is why Open closes before
    // it changes the mode.
    if (compress_) BZ2_bzCompressEnd(bz_);
    else BZ2_bzDecompressEnd(bz_);
    delete bz_;
    bz_ = nullptr;
}

void ZuBZIPStream::Open(ZuStream* target, bool compress, int32_t quality) {
    // Raises if a compression is still unfinished, leaving that stream as it was.
    Close();
    compress_ = compress;
    target_ = target;
    total_ = 0;
    ended_ = false;
    sourceDry_ = false;
    if (!target_) return;
    // The zeroed record has null allocator pointers, which makes bzlib use its own default
    // allocation.
    bz_ = new ZuBZIPState{};
    int result = compress_ ? BZ2_bzCompressInit(bz_, BlockSizeOf(quality), 0, 30) : BZ2_bzDecompressInit(bz_, 0, 0);
    if (result != BZ_OK) {
        // Initialization failed, so there is no library state to end; only the record is freed.
        // The stream is left closed.
        delete bz_;
        bz_ = nullptr;
        target_ = nullptr;
        if (compress_) ZuRaise(ZuException::OpenError, "Could not initialize deflating.");
        ZuRaise(ZuException::OpenError, "Could not initialize inflating.");
    }
}

void ZuBZIPStream::Close() {
    if (!target_) return;
    // Checked before anything is released, so the caller can still call Finish and then Close.
    if (compress_ && bz_) ZuRaiseFixed(ZuException::StreamError, kNotTerminated);
    FreeState();
    target_ = nullptr;
}

// Fills the whole buffer unless the compressed stream ends first; after that end each call returns
// 0.
int32_t ZuBZIPStream::Read(void* buffer, int32_t count) {
    if (count <= 0 || ended_) return 0;
    if (compress_ || !bz_) RaiseNotImplemented("read from stream");
    bz_->next_out = static_cast<char*>(buffer);
    bz_->avail_out = static_cast<unsigned>(count);
    for (;;) {
        if (bz_->avail_in == 0 && !sourceDry_) {
            // Reads by the bufferful, so the target may end up positioned beyond the end of the
            // compressed data. Input left over is used by the next call.
            int32_t got = target_->Read(input_, sizeof input_);
            if (got <= 0) sourceDry_ = true;
            else {
                bz_->next_in = input_;
                bz_->avail_in = static_cast<unsigned>(got);
            }
        }
        // Decompression may still yield output after the source runs dry, so only a pass that
        // began without input and produced nothing counts as a truncated stream.
        const unsigned roomBefore = bz_->avail_out;
        const unsigned inputBefore = bz_->avail_in;
        int result = BZ2_bzDecompress(bz_);
        if (result == BZ_STREAM_END) {
            ended_ = true;
            // A request for 100 bytes with 40 still free at the end returns 60.
            int32_t produced = count - static_cast<int32_t>(bz_->avail_out);
            total_ += static_cast<uint64_t>(produced);
            return produced;
        }
        if (result < 0) ZuRaise(ZuException::StreamError, kInvalidContent);
        if (bz_->avail_out == 0) {
            total_ += static_cast<uint64_t>(count);
            return count;
        }
        // The source has ended inside the compressed data: nothing more will come.
        if (sourceDry_ && bz_->avail_in == 0 && bz_->avail_out == roomBefore && inputBefore == 0)
            ZuRaise(ZuException::StreamError, kInvalidContent);
    }
}

void ZuBZIPStream::Write(const void* data, int32_t count) {
    if (count <= 0) return;
    if (!compress_ || !bz_) RaiseNotImplemented("write to stream");
    // The library's pointer is not const, but it only reads the input.
    bz_->next_in = static_cast<char*>(const_cast<void*>(data));
    bz_->avail_in = static_cast<unsigned>(count);
    while (bz_->avail_in > 0) {
        bz_->next_out = output_;
        bz_->avail_out = sizeof output_;
        if (BZ2_bzCompress(bz_, BZ_RUN) < 0) ZuRaiseFixed(ZuException::StreamError, kNotCompressed);
        // Often zero: the compressor gathers a block before it puts anything out.
        unsigned produced = static_cast<unsigned>(sizeof output_) - bz_->avail_out;
        if (produced) target_->Write(output_, static_cast<int32_t>(produced));
    }
    // total_ counts uncompressed bytes in both directions.
    total_ += static_cast<uint64_t>(count);
}

// Repeats BZ_FINISH until the library reports the end, since the remainder may exceed one output
// buffer. Freeing the state makes a second call do nothing and a later Write raise.
void ZuBZIPStream::Finish() {
    if (!compress_ || !bz_) return;
    bz_->next_in = nullptr;
    bz_->avail_in = 0;
    for (;;) {
        bz_->next_out = output_;
        bz_->avail_out = sizeof output_;
        int result = BZ2_bzCompress(bz_, BZ_FINISH);
        if (result < 0) ZuRaiseFixed(ZuException::Failure, kNotCompressed);
        unsigned produced = static_cast<unsigned>(sizeof output_) - bz_->avail_out;
        if (produced) target_->Write(output_, static_cast<int32_t>(produced));
        if (result == BZ_STREAM_END) break;
    }
    FreeState();
}

// Flushes the target only; data held by the compressor stays there until Finish.
void ZuBZIPStream::Flush() {
    if (target_) target_->Flush();
}
