#pragma once

#include "io/ZuEncoding.h"

// Writes text to a stream through a codec in blocks of 1024 bytes; the text reaches the
// stream in full at Close or destruction. Never closes the stream.
class ZuStreamTextWriter {
public:
    // Looks up the codec (an unknown name raises) and writes its mark at once.
    ZuStreamTextWriter(ZuStream* stream, const ZuString& encoding);
    // Writes what is waiting; an error of the stream here is reported, not raised.
    ~ZuStreamTextWriter();
    ZuStreamTextWriter(const ZuStreamTextWriter&) = delete;
    ZuStreamTextWriter& operator=(const ZuStreamTextWriter&) = delete;

    void WriteText(const ZuString& text);
    // The text and one line feed; no carriage return.
    void WriteLine(const ZuString& text);
    // Writes the waiting bytes with one Write, then forgets the stream.
    void Close();
    const ZuEncoding::Codec* GetCodec() const noexcept { return codec_; }

private:
    ZuEncoding::ByteSink sink_;
    const ZuEncoding::Codec* codec_;
};
