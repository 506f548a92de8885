/*
 * Feeds a codec with blocks of a stream's bytes and hands back decoded lines, until the data ends
 * or FreeBuffer drops the block.
 */
#include "io/ZuStreamTextReader.h"

ZuStreamTextReader::ZuStreamTextReader(ZuStream* stream, const ZuString& encoding, int32_t blockSize)
    : codec_(ZuEncoding::GetCodec(encoding)) {
    // The codec reads the mark straight from the stream, so this must come before DecodeLine first
    // fills the block.
    if (stream) codec_->ReadHeader(*stream);
    source_.stream = stream;
    source_.blockSize = blockSize < 1 ? 1 : blockSize;
    source_.block = new uint8_t[static_cast<size_t>(source_.blockSize)];
}

ZuStreamTextReader::~ZuStreamTextReader() { FreeBuffer(); }

bool ZuStreamTextReader::ReadLine(ZuString& line) {
    if (!codec_ || !source_.block) {
        line.Clear();
        return false;
    }
    return codec_->DecodeLine(source_, line);
}

void ZuStreamTextReader::FreeBuffer() noexcept {
    if (!(source_.flags & 1)) delete[] source_.block;
    source_.block = nullptr;
    source_.count = source_.position = 0;
}
