#pragma once
// The byte range of a file that the MPEG audio decoder is given: the container is found here
// (RIFF, ID3v2, a leading junk run, a trailing ID3v1 tag, an MPEG-1 system stream).
#include <cstdint>
#include <vector>

class ZuStream;

struct ZuMpegWindow {
    bool SystemStream = false; // the audio is stream 0xC0 of a system stream starting at Start
    int64_t Start = 0;
    int64_t Length = -1; // -1: to the end of the stream
};

// Looks at the stream from its current position; "Invalid file contents. " errors on bad
// containers. The stream is left anywhere.
ZuMpegWindow ZuDetectMpegWindow(ZuStream& stream);
// The payload bytes of the packets of one stream id of a system stream, from the current position.
void ZuDemuxMpegSystemStream(ZuStream& stream, int32_t streamId, std::vector<uint8_t>& out);
