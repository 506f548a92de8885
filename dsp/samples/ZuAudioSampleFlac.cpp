/*
 * Decodes a FLAC stream into float channels through libFLAC's callbacks. LoadFLAC passes a
 * ZuFlacReader as client data: the stream info block fills in the format, then each decoded frame
 * is scaled to float and appended to the reader's columns. The columns go to the sample only after
 * the decode has ended and the format and lengths have been checked, so a refused file leaves the
 * sample as it was. Stream exceptions are caught inside the callbacks and become status codes,
 * because they must not unwind through the C library.
 */
#include "dsp/samples/ZuAudioSample.h"

#include "core/ZuException.h"
#include "io/ZuStream.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <vector>

namespace {

// The client record of one FLAC read: the source and one sample column per channel.
struct ZuFlacReader {
    ZuStream* Stream = nullptr;
    ZuSampleDetail::Columns Columns; // converted while decoding: one pass over the samples
    // 0 when the stream info gives no count; Write then reserves nothing and LoadFLAC refuses the
    // file.
    uint32_t TotalSamples = 0;
    int32_t SampleRate = 0;
    // Stays 0 until a usable stream info block arrives, and Write aborts while it is 0.
    int32_t Channels = 0;
    int32_t Bits = 0;
    // For 16-bit samples this is 16: 32767 becomes 2147418112, which scales to about 0.99997.
    int32_t Shift = 0; // to the top of 32 bits
    bool Reserved = false;

    static FLAC__StreamDecoderReadStatus Read(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* self) {
        auto* r = static_cast<ZuFlacReader*>(self);
        if (*bytes == 0) return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
        try {
            // Stream reads take a 32-bit count, so one request is capped at 1 GiB. Delivering less
            // than asked is allowed; the decoder asks again.
            const int32_t ask = *bytes > 0x40000000 ? 0x40000000 : static_cast<int32_t>(*bytes);
            const int32_t n = r->Stream->Read(buffer, ask);
            *bytes = n > 0 ? static_cast<size_t>(n) : 0;
            return n <= 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
        } catch (const ZuException&) {
            return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
        }
    }
    static FLAC__StreamDecoderSeekStatus Seek(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* self) {
        try {
            static_cast<ZuFlacReader*>(self)->Stream->Seek(static_cast<int64_t>(offset), ZuStream::FromStart);
            return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
        } catch (const ZuException&) {
            return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
        }
    }
    static FLAC__StreamDecoderTellStatus Tell(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* self) {
        try {
            *offset = static_cast<FLAC__uint64>(static_cast<ZuFlacReader*>(self)->Stream->GetPosition());
            return FLAC__STREAM_DECODER_TELL_STATUS_OK;
        } catch (const ZuException&) {
            return FLAC__STREAM_DECODER_TELL_STATUS_ERROR;
        }
    }
    static FLAC__StreamDecoderLengthStatus Length(const FLAC__StreamDecoder*, FLAC__uint64* length, void* self) {
        try {
            *length = static_cast<FLAC__uint64>(static_cast<ZuFlacReader*>(self)->Stream->GetSize());
            return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
        } catch (const ZuException&) {
            return FLAC__STREAM_DECODER_LENGTH_STATUS_ERROR;
        }
    }
    static FLAC__bool Eof(const FLAC__StreamDecoder*, void* self) {
        try {
            return static_cast<ZuFlacReader*>(self)->Stream->IsEnd();
        } catch (const ZuException&) {
            // A stream that cannot tell its position counts as ended, so the decoder stops asking.
            return true;
        }
    }
    static FLAC__StreamDecoderWriteStatus Write(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                const FLAC__int32* const buffer[], void* self) {
        auto* r = static_cast<ZuFlacReader*>(self);
        const uint32_t n = frame->header.blocksize;
        const uint32_t channels = frame->header.channels;
        // Refuses frames that come before the stream info or differ from it in channel count;
        // either would leave the columns with unequal lengths.
        if (r->Channels < 1 || channels != static_cast<uint32_t>(r->Channels)) return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        try {
            if (!r->Reserved && r->TotalSamples > 0) {
                // The header's count is only a claim, so the advance reservation stops at 67108864
                // frames, about 25 minutes at 44100 Hz. Grow makes room for longer files as their
                // frames arrive.
                r->Columns.Reserve(r->Channels, std::min<int64_t>(r->TotalSamples, int64_t(1) << 26));
                r->Reserved = true;
            }
            const int32_t shift = r->Shift;
            for (uint32_t c = 0; c < channels; ++c) {
                // Grow gives the place after the frames committed so far, so Commit has to follow
                // the conversion before the next block is added.
                ZuSampleDetail::Int32ShiftToFloat(r->Columns.Grow(int32_t(c), n), buffer[c], n, shift);
                r->Columns.Commit(int32_t(c), n);
            }
        } catch (const ZuException&) {
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        }
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }
    static void Metadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* block, void* self) {
        if (block->type != FLAC__METADATA_TYPE_STREAMINFO) return;
        auto* r = static_cast<ZuFlacReader*>(self);
        const auto& info = block->data.stream_info;
        r->TotalSamples = static_cast<uint32_t>(info.total_samples);
        r->SampleRate = static_cast<int32_t>(info.sample_rate);
        r->Channels = static_cast<int32_t>(info.channels);
        r->Bits = static_cast<int32_t>(info.bits_per_sample);
        // Every width lands at full scale, so 12- and 20-bit files are as loud as the others.
        r->Shift = r->Bits >= 1 && r->Bits <= 32 ? 32 - r->Bits : 0;
        // 0 marks an unsupported count: Write aborts on it and LoadFLAC's range check fails.
        if (r->Channels > ZuAudioSample::MaxChannels) r->Channels = 0;
    }
    // libFLAC does not initialise without an error callback, so one is supplied although it
    // records nothing.
    static void Error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}
};

// Owns the decoder, so the raises in LoadFLAC free it as well.
struct DecoderHolder {
    FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
    ~DecoderHolder() {
        if (decoder) FLAC__stream_decoder_delete(decoder);
    }
};

} // namespace

void ZuAudioSample::LoadFLAC(ZuStream& stream) {
    DecoderHolder holder;
    if (!holder.decoder) ZuRaise(ZuException::Failure, "Error allocating flac decoder.");
    FLAC__stream_decoder_set_md5_checking(holder.decoder, true);
    ZuFlacReader reader;
    reader.Stream = &stream;
    if (FLAC__stream_decoder_init_stream(holder.decoder, &ZuFlacReader::Read, &ZuFlacReader::Seek, &ZuFlacReader::Tell,
                                         &ZuFlacReader::Length, &ZuFlacReader::Eof, &ZuFlacReader::Write,
                                         &ZuFlacReader::Metadata, &ZuFlacReader::Error, &reader) != 0)
        ZuRaise(ZuException::Failure, "Error initializing flac decoder.");
    const bool ok = FLAC__stream_decoder_process_until_end_of_stream(holder.decoder);
    FLAC__stream_decoder_finish(holder.decoder);
    // The format fields start at 0, so a stream without an info block fails here too.
    if (!ok || reader.Bits < 8 || reader.Bits > 64 || reader.TotalSamples == 0 || reader.SampleRate < 11000 ||
        reader.SampleRate > 9999999 || reader.Channels < 1 || reader.Channels > MaxChannels)
        ZuRaise(ZuException::Failure, "Could not load flac file.");
    // The length comes from the frames really decoded, not from the header's total.
    const int64_t frames = reader.Columns.Size(0);
    // HandOver uses the first channel's length for all of them, so a shorter column would be read
    // past its end.
    for (int32_t c = 1; c < reader.Channels; ++c)
        if (reader.Columns.Size(c) != frames) ZuRaise(ZuException::Failure, "Could not load flac file.");
    SourceBits = reader.Bits;
    SourceIsFloat = false;
    reader.Columns.HandOver(*this, reader.Channels);
    SampleRate = reader.SampleRate;
}
