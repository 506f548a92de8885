/*
 * Collects encoded text in a 1024-byte block through a codec and passes it on to a stream. Close
 * hands over the remainder and drops the target, after which further text raises; the destructor
 * closes too and then frees the block.
 */
#include "io/ZuStreamTextWriter.h"

#include "core/ZuException.h"
#include "io/ZuStream.h"

ZuStreamTextWriter::ZuStreamTextWriter(ZuStream* stream, const ZuString& encoding)
    : codec_(ZuEncoding::GetCodec(encoding)) {
    if (stream) codec_->WriteHeader(*stream);
    sink_.target = stream;
    sink_.capacity = 1024;
    sink_.block = new uint8_t[1024];
}

ZuStreamTextWriter::~ZuStreamTextWriter() {
    try {
        Close();
    } catch (const ZuException& e) {
        ZuReportSystemException(&e.Message());
    } catch (...) {
        ZuReportUnexpected("ZuStreamTextWriter::~ZuStreamTextWriter");
    }
    if (!(sink_.flags & 1)) delete[] sink_.block;
}

namespace {
void CheckTarget(const ZuEncoding::ByteSink& sink) {
    if (!sink.target) ZuRaise(ZuException::StreamNotOpen, "The text writer is closed.");
}
} // namespace

void ZuStreamTextWriter::WriteText(const ZuString& text) {
    CheckTarget(sink_);
    codec_->EncodeText(sink_, text);
}

void ZuStreamTextWriter::WriteLine(const ZuString& text) {
    CheckTarget(sink_);
    codec_->EncodeLine(sink_, text);
}

void ZuStreamTextWriter::Close() {
    ZuStream* target = sink_.target;
    int32_t length = sink_.length;
    // Cleared before the Write: if that raises, the Close in the destructor finds no target and
    // does not write the same bytes again.
    sink_.target = nullptr;
    sink_.length = 0;
    if (target && length > 0) target->Write(sink_.block, length);
}
