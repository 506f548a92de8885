/*
 * Converts text to and from bytes in ASCII, UTF-8, UTF-16 and table-driven code pages, for whole
 * buffers or line by line. Line reading pulls bytes from a ByteSource, which refills from its
 * stream, through one shared set of line rules; writing puts bytes into a ByteSink, which drains
 * to its target. GetCodec turns a name into a process-wide codec, using a registry filled on first
 * need. The registry and each code page's reverse map are caches under their own locks, and
 * FlushCaches empties them while the codecs themselves stay.
 */
#include "io/ZuEncoding.h"

#include "core/ZuException.h"
#include "core/ZuStringHashTable.h"
#include "core/ZuUTF8.h"
#include "io/ZuStream.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

namespace ZuEncoding {

namespace {

const CodePage kPages[] = {
#include "io/ZuCodePages.inc"
};
constexpr int32_t kPageCount = static_cast<int32_t>(sizeof kPages / sizeof kPages[0]);
// Stops the build when the included table gains or loses a page.
static_assert(kPageCount == 28);

// ---------------------------------------------------------------------------------------------
// Shared pieces

// Appends text units to a line in runs of 64.
class LineBuilder {
public:
    // A line the caller alone holds keeps its block for the next line.
    explicit LineBuilder(ZuString& line) : line_(line) {
        if (line_.References() == 1) line_.SetLength(0);
        else line_.Clear();
    }
    // Units wait in run_ until 64 have gathered, and no destructor flushes them, so each way out
    // of a line must call Flush first.
    void Add(char16_t c) {
        run_[n_++] = c;
        if (n_ == 64) Flush();
    }
    void Flush() {
        if (n_) line_.AppendWide(run_, n_);
        n_ = 0;
    }
    // Appends the leading bytes below 0x80 other than 0, line feed and carriage return, each
    // its own unit; returns how many.
    int32_t AddASCII(const uint8_t* bytes, int32_t available) {
        static constexpr auto kPlain = [] {
            struct Table { bool plain[256]; } t{};
            for (int b = 1; b < 0x80; ++b) t.plain[b] = b != 0x0A && b != 0x0D;
            return t;
        }();
        // Leaving before the Flush lets text with few ASCII bytes go on gathering in run_ instead
        // of being appended in tiny pieces.
        if (available <= 0 || !kPlain.plain[bytes[0]]) return 0;
        // The bytes below are written directly behind the line's end, so units still waiting in
        // run_ must be in the line by then.
        Flush();
        const int32_t length = line_.Length();
        // Reserved before the text pointer is taken, since growing the block may move it.
        line_.Reserve(length + available + 1);
        char16_t* out = line_.WritableText() + length;
        int32_t n = 0;
        // Sixteen bytes a step, widened whole (the room is reserved), until the first that is
        // 0, a line end or above 0x7F: the lowest flag of each test is exact.
        constexpr uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
        auto stops = [](uint64_t v) {
            auto hasZero = [](uint64_t x) { return (x - kOnes) & ~x & kHigh; };
            return (v & kHigh) | hasZero(v) | hasZero(v ^ (0x0A * kOnes)) | hasZero(v ^ (0x0D * kOnes));
        };
        using Bytes8 = uint8_t __attribute__((vector_size(8)));
        using Units8 = uint16_t __attribute__((vector_size(16)));
        bool stopped = false;
        while (n + 16 <= available) {
            uint64_t w[2];
            std::memcpy(w, bytes + n, 16);
            Bytes8 b[2];
            std::memcpy(b, w, 16);
            const Units8 u0 = __builtin_convertvector(b[0], Units8), u1 = __builtin_convertvector(b[1], Units8);
            // All eight units are stored even when a stop byte is among them; the closing
            // SetLength cuts off whatever lies past n.
            std::memcpy(out + n, &u0, 16);
            std::memcpy(out + n + 8, &u1, 16);
            if (const uint64_t m = stops(w[0])) {
                // A flag is the top bit of its byte, and the lowest byte comes first in memory.
                // For "ab" and a line feed the lowest flag is bit 23, and 23 >> 3 = 2 bytes are
                // plain.
                n += __builtin_ctzll(m) >> 3;
                stopped = true;
                break;
            }
            if (const uint64_t m = stops(w[1])) {
                n += 8 + (__builtin_ctzll(m) >> 3);
                stopped = true;
                break;
            }
            n += 16;
        }
        // Takes the last bytes, fewer than 16, one by one; after a stop was found there is nothing
        // left to take.
        while (!stopped && n < available && kPlain.plain[bytes[n]]) {
            out[n] = bytes[n];
            ++n;
        }
        line_.SetLength(length + n);
        return n;
    }

private:
    ZuString& line_;
    char16_t run_[64];
    int32_t n_ = 0;
};

// The line rules of every codec over a decoder: next(source, out) gives 0..2 units, or -1
// for a zero byte. A zero unit or a line feed ends the line, carriage returns are skipped,
// and the end of the data (or an error of the stream) ends the line quietly.
// run, when given, may first move a run of characters straight from the source into the
// builder; it returns whether it took any.
template <typename Next, typename Run>
bool DecodeLineWith(ByteSource& source, ZuString& line, Next next, Run run) {
    LineBuilder builder(line);
    try {
        for (;;) {
            if (run(source, builder)) continue;
            char16_t units[2];
            int k = next(source, units);
            // A zero byte ends the line like a line feed does, and the call still returns true
            // even if the line is empty.
            if (k < 0) break;
            for (int i = 0; i < k; ++i) {
                char16_t c = units[i];
                if (c == 0 || c == 0x0A) {
                    builder.Flush();
                    return true;
                }
                if (c != 0x0D) builder.Add(c);
            }
        }
    } catch (const ZuException&) {
        // The source reports its end by throwing, so what was gathered still counts as a line.
        // With "a", line feed, "b" the calls give "a", then "b", then false; a line feed at the
        // very end yields no further empty line.
        builder.Flush();
        return !line.IsEmpty();
    }
    builder.Flush();
    return true;
}

template <typename Next>
bool DecodeLineWith(ByteSource& source, ZuString& line, Next next) {
    return DecodeLineWith(source, line, next, [](ByteSource&, LineBuilder&) { return false; });
}

// Folds only A to Z on both sides, independent of any locale. The closing length check rejects a
// longer name: "utf-8x" matches all of "utf-8" but has a unit left over.
bool EqualsASCIINoCase(const ZuString& a, const char* b) noexcept {
    int32_t i = 0;
    for (; b[i]; ++i) {
        if (i >= a.Length()) return false;
        char16_t x = a[i], y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<char16_t>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char16_t>(y + 32);
        if (x != y) return false;
    }
    return i == a.Length();
}

// Builds a string of at most capacity units through fill(out) → units written.
template <typename Fill>
ZuString BuildString(int32_t capacity, Fill fill) {
    ZuString s;
    if (capacity <= 0) return s;
    s.Reserve(capacity + 1);
    // fill must stay within capacity, as nothing here checks it; the length is set only afterwards
    // from what it reports.
    int32_t n = fill(s.WritableText());
    if (n == 0) return ZuString();
    s.SetLength(n);
    return s;
}

// ---------------------------------------------------------------------------------------------
// The process-wide codecs and the registry of names

template <size_t... I>
struct TableCodecs {
    // Each codec is constructed in place in the array. That matters because a TableCodec holds a
    // lock and cannot be copied or moved.
    explicit TableCodecs(std::index_sequence<I...>) : items{TableCodec(kPages[I])...} {}
    TableCodec items[sizeof...(I)];
};

// Constant-initialised: usable from any static initialiser.
constinit const ASCIICodec kASCII;
constinit const UTF8Codec kUTF8;
constinit const UTF16Codec kUTF16;

// Built at the first call, which the language makes thread-safe, and kept for the rest of the
// process, so pointers to the items stay valid.
auto& Tables() {
    static TableCodecs tables(std::make_index_sequence<kPageCount>{});
    return tables;
}

// Several names may lead to the same codec; the entry only points at it, and the codec outlives
// the registry's contents.
struct RegistryEntry {
    ZuString key;
    const Codec* codec;
    const ZuString& ListKey() const noexcept { return key; }
};

// lock guards both filled and names: shared for looking up, exclusive for filling and clearing.
struct Registry {
    std::shared_mutex lock;
    bool filled = false;
    ZuStringHashTable<RegistryEntry, 32> names;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// The caller holds the lock exclusively. A page may have fewer names than slots, so null ones are
// skipped, and filled is set last so that an exception on the way does not leave a partial table
// marked as complete.
void FillRegistry(Registry& r) {
    auto& tables = Tables();
    for (int32_t t = 0; t < kPageCount; ++t)
        for (const char* name : kPages[t].names)
            if (name) r.names.Insert(RegistryEntry{ZuString(name), &tables.items[t]});
    r.filled = true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Byte source and sink

void ByteSource::Refill() {
    // A missing stream counts as one without data. The exception is the normal end signal that
    // DecodeLineWith catches, and count and position are still unchanged when it is raised.
    int32_t got = stream ? stream->Read(block, blockSize) : 0;
    if (got <= 0) ZuRaise(ZuException::StreamError, "No more data in source stream.");
    count = got;
    position = 0;
}

// The length goes back to 0 even without a target, so the block has room again after the call.
void ByteSink::Drain() {
    if (length > 0 && target) target->Write(block, length);
    length = 0;
}

// ---------------------------------------------------------------------------------------------
// Codec

Codec::~Codec() = default;
// By default an encoding has no header; UTF16Codec replaces both methods for its byte-order mark.
void Codec::ReadHeader(ZuStream&) const {}
void Codec::WriteHeader(ZuStream&) const {}

void Codec::EncodeLine(ByteSink& sink, const ZuString& text) const {
    // Works on a copy so the caller's text stays as it is. The line feed goes through the same
    // EncodeText as the text and so takes the encoding's own form, for example the bytes 0A 00 in
    // UTF-16.
    ZuString line(text);
    line.AppendLineFeed();
    EncodeText(sink, line);
}

// ---------------------------------------------------------------------------------------------
// ASCII

ZuString ASCIICodec::Decode(const ZuSharedBuffer& bytes) const {
    ZuString text;
    text.AssignFromByteBuffer(bytes);
    return text;
}

ZuSharedBuffer ASCIICodec::Encode(const ZuString& text, bool addTerminator) const {
    return text.ToNarrow(addTerminator);
}

bool ASCIICodec::DecodeLine(ByteSource& source, ZuString& line) const {
    return DecodeLineWith(source, line, [](ByteSource& s, char16_t* out) {
        // Widened with sign: the byte 0xE9 becomes the unit 0xFFE9. EncodeText keeps only the low
        // byte, so such a unit turns back into 0xE9.
        out[0] = static_cast<char16_t>(static_cast<int8_t>(s.NextByte()));
        return 1;
    });
}

void ASCIICodec::EncodeText(ByteSink& sink, const ZuString& text) const {
    for (int32_t i = 0; i < text.Length(); ++i) sink.Put(static_cast<uint8_t>(text[i] & 0xFF));
}

// ---------------------------------------------------------------------------------------------
// UTF-8

ZuString UTF8Codec::DecodeBytes(const uint8_t* bytes, int32_t count) {
    // The byte count is enough room, since no UTF-8 sequence gives more units than it has bytes;
    // four bytes make at most a surrogate pair.
    return BuildString(count, [&](char16_t* out) {
        ZuUTF8::Decoder decoder;
        int32_t n = 0;
        for (int32_t i = 0; i < count; ++i) {
            int k = decoder.Feed(bytes[i], out + n);
            // A negative result ends the text here, and the characters decoded so far are kept.
            if (k < 0) break;
            n += k;
        }
        return n;
    });
}

ZuString UTF8Codec::Decode(const ZuSharedBuffer& bytes) const { return DecodeBytes(bytes.Data(), bytes.Size()); }

ZuSharedBuffer UTF8Codec::Encode(const ZuString& text, bool addTerminator) const {
    return text.ToUTF8(addTerminator);
}

bool UTF8Codec::DecodeLine(ByteSource& source, ZuString& line) const {
    // Runs of plain ASCII go straight into the line: between characters the decoder holds no
    // open sequence, and such bytes are their own units.
    ZuUTF8::Decoder decoder;
    return DecodeLineWith(
        source, line,
        [&decoder](ByteSource& s, char16_t* out) {
            int k;
            // Feeds bytes until a character is complete. A sequence may straddle two blocks:
            // NextByte moves on to the next one while the decoder keeps its state.
            while ((k = decoder.Feed(s.NextByte(), out)) == 0) {}
            return k;
        },
        [](ByteSource& s, LineBuilder& builder) {
            // At the end of the data this Refill throws, which ends the line just as it would in
            // NextByte.
            if (s.position >= s.count) s.Refill();
            const int32_t n = builder.AddASCII(s.block + s.position, s.count - s.position);
            s.position += n;
            // Zero means the next byte is a line end, a zero byte or part of a longer sequence, so
            // it is left to the decoder.
            return n != 0;
        });
}

void UTF8Codec::EncodeText(ByteSink& sink, const ZuString& text) const {
    const auto put = [&sink](uint32_t b) { sink.Put(static_cast<uint8_t>(b)); };
    const char16_t* wide = text.WideText();
    const char* literal = text.LiteralText();
    const int32_t n = text.Length();
    // 8-bit literals stand for their bytes widened with sign: only the ASCII ones are one byte.
    const auto unit = [&](int32_t i) -> char16_t {
        return wide ? wide[i] : static_cast<char16_t>(static_cast<int8_t>(literal[i]));
    };
    // Runs of ASCII (most of every document) go into the block without a call per byte.
    int32_t i = 0;
    while (i < n) {
        if (unit(i) >= 0x80) {
            // EncodeAt returns the index to continue from, so a character made of several units is
            // passed over as a whole.
            i = ZuUTF8::EncodeAt(text, i, put);
            continue;
        }
        // Without this a full block would give end == i, and the loop would never advance.
        if (sink.length >= sink.capacity) sink.Drain();
        // Bounded by both the text and the room: with 10 units, i = 4 and 3 bytes free, end is 7,
        // and the rest follows after the next Drain.
        const int32_t end = std::min(n, i + (sink.capacity - sink.length));
        uint8_t* out = sink.block + sink.length;
        const int32_t start = i;
        if (wide) {
            while (i < end && wide[i] < 0x80) *out++ = static_cast<uint8_t>(wide[i++]);
        } else {
            while (i < end && static_cast<signed char>(literal[i]) >= 0) *out++ = static_cast<uint8_t>(literal[i++]);
        }
        sink.length += i - start;
    }
}

// ---------------------------------------------------------------------------------------------
// UTF-16

ZuString UTF16Codec::Decode(const ZuSharedBuffer& bytes) const { return ZuString::FromUTF16Buffer(bytes); }

ZuSharedBuffer UTF16Codec::Encode(const ZuString& text, bool addTerminator) const {
    int32_t units = text.Length() + (addTerminator ? 1 : 0);
    ZuSharedBuffer out = ZuSharedBuffer::Allocate(2 * units);
    uint8_t* d = out.Data();
    for (int32_t i = 0; i < text.Length(); ++i) {
        char16_t c = text[i];
        // Low byte first, whatever the machine's own order: U+20AC is stored as AC 20.
        d[2 * i] = static_cast<uint8_t>(c & 0xFF);
        d[2 * i + 1] = static_cast<uint8_t>(c >> 8);
    }
    return out;
}

// Consumes the two mark bytes, so the stream then stands at the first character. The reversed mark
// FE FF is refused rather than read with swapped bytes, and a stream with fewer than two bytes is
// a read error.
void UTF16Codec::ReadHeader(ZuStream& stream) const {
    uint8_t first = 0, second = 0;
    if (stream.Read(&first, 1) < 1 || stream.Read(&second, 1) < 1) ZuStream::ThrowReadError();
    if (first != 0xFF || second != 0xFE)
        ZuRaise(ZuException::Failure, "The text does not begin with the UTF-16 byte-order mark.");
}

void UTF16Codec::WriteHeader(ZuStream& stream) const {
    const uint8_t first = 0xFF, second = 0xFE;
    stream.Write(&first, 1);
    stream.Write(&second, 1);
}

bool UTF16Codec::DecodeLine(ByteSource& source, ZuString& line) const {
    return DecodeLineWith(source, line, [](ByteSource& s, char16_t* out) {
        // Two separate statements fix the order of the reads, which operands of one expression
        // would not have. If the data ends after the low byte, the second read throws and the odd
        // byte is dropped.
        uint8_t low = s.NextByte();
        uint8_t high = s.NextByte();
        out[0] = static_cast<char16_t>(low | (high << 8));
        return 1;
    });
}

void UTF16Codec::EncodeText(ByteSink& sink, const ZuString& text) const {
    for (int32_t i = 0; i < text.Length(); ++i) {
        char16_t c = text[i];
        sink.Put(static_cast<uint8_t>(c & 0xFF));
        sink.Put(static_cast<uint8_t>(c >> 8));
    }
}

// ---------------------------------------------------------------------------------------------
// Code pages

TableCodec::~TableCodec() = default;

ZuString TableCodec::Decode(const ZuSharedBuffer& bytes) const {
    const uint8_t* d = bytes.Data();
    return BuildString(bytes.Size(), [&](char16_t* out) {
        int32_t n = 0;
        // Stops at the first zero byte or at the end of the buffer. The page holds only the upper
        // half, so byte 0x80 is looked up at index 0 and 0xFF at 127.
        for (; n < bytes.Size() && d[n]; ++n) out[n] = d[n] < 0x80 ? d[n] : page_.characters[d[n] - 0x80];
        return n;
    });
}

bool TableCodec::DecodeLine(ByteSource& source, ZuString& line) const {
    return DecodeLineWith(source, line, [this](ByteSource& s, char16_t* out) {
        uint8_t b = s.NextByte();
        out[0] = b < 0x80 ? b : page_.characters[b - 0x80];
        return 1;
    });
}

// Runs body with the reverse map filled and held under the shared lock, so several threads can
// encode at once. A shared lock cannot be turned into an exclusive one, so an empty map is built
// under a second lock and the loop starts again; a flush may slip in between, and then the map is
// simply rebuilt. body must not flush this codec's map, as that would wait for the very lock it
// runs under.
template <typename Body>
void TableCodec::WithReverseMap(Body&& body) const {
    for (;;) {
        {
            std::shared_lock<std::shared_mutex> reading(lock_);
            if (reverseCount_.load(std::memory_order_acquire) > 0) {
                body();
                return;
            }
        }
        std::unique_lock<std::shared_mutex> building(lock_);
        // Another thread may have built the map while this one waited; building again would insert
        // every entry twice.
        if (reverseCount_.load(std::memory_order_relaxed) > 0) continue;
        int32_t count = 0;
        for (int32_t b = 0x80; b < 0x100; ++b) {
            char16_t c = page_.characters[b - 0x80];
            // Spread over 32 buckets by the unit's value: U+20AC is 8364, which leaves 12. Each
            // bucket stays sorted because ByteOf searches it with FindSorted.
            reverse_[c % 32].InsertSorted(Reverse{c, static_cast<uint8_t>(b)});
            ++count;
        }
        // Stored only after the last insert, so a count above 0 means a complete map.
        reverseCount_.store(count, std::memory_order_release);
    }
}

// Only valid inside a body run by WithReverseMap, which keeps the buckets filled and unchanged.
// Returns -1 when the page has no byte for c.
int32_t TableCodec::ByteOf(char16_t c) const noexcept {
    const auto& bucket = reverse_[c % 32];
    int32_t i = bucket.FindSorted(c);
    return i < 0 ? -1 : bucket[i].byte;
}

// Waits until running encoders have let go of the map; the next encoding builds it anew.
void TableCodec::FlushReverseMap() {
    std::unique_lock<std::shared_mutex> flushing(lock_);
    for (auto& bucket : reverse_) bucket.RemoveAll();
    reverseCount_.store(0, std::memory_order_release);
}

ZuSharedBuffer TableCodec::Encode(const ZuString& text, bool addTerminator) const {
    // One byte per unit is the most a page can need, plus one for the terminator; Resize later
    // trims the block to what was used.
    ZuSharedBuffer out = ZuSharedBuffer::Allocate(text.Length() + 1);
    uint8_t* d = out.Data();
    int32_t n = 0;
    WithReverseMap([&] {
        for (int32_t i = 0; i < text.Length(); ++i) {
            char16_t c = text[i];
            // ASCII units are their own bytes and need no search. A unit the page lacks is left
            // out without a substitute, so "a", an unknown unit and "b" give two bytes.
            int32_t b = c < 0x80 ? c : ByteOf(c);
            if (b >= 0) d[n++] = static_cast<uint8_t>(b);
        }
    });
    if (addTerminator) d[n++] = 0;
    out.Resize(n);
    return out;
}

void TableCodec::EncodeText(ByteSink& sink, const ZuString& text) const {
    // The bytes are gathered first: the sink may write to its target, which must not happen
    // with the map held.
    ZuSharedBuffer bytes = Encode(text, false);
    for (int32_t i = 0; i < bytes.Size(); ++i) sink.Put(bytes.Data()[i]);
}

// ---------------------------------------------------------------------------------------------
// Lookup

const Codec* GetASCIICodec() noexcept { return &kASCII; }
const Codec* GetUTF8Codec() noexcept { return &kUTF8; }
const Codec* GetUTF16Codec() noexcept { return &kUTF16; }
int32_t GetTableCodecCount() noexcept { return kPageCount; }

// An index outside the table gives null instead of an exception, unlike an unknown name in
// GetCodec.
const TableCodec* GetTableCodec(int32_t index) noexcept {
    return index >= 0 && index < kPageCount ? &Tables().items[index] : nullptr;
}

const Codec* GetCodec(const ZuString& name) {
    // No name means ASCII; this and the UTF names are answered before the registry is touched, so
    // they take no lock.
    if (name.IsEmpty()) return &kASCII;
    if (EqualsASCIINoCase(name, "utf8") || EqualsASCIINoCase(name, "utf-8")) return &kUTF8;
    if (EqualsASCIINoCase(name, "utf16") || EqualsASCIINoCase(name, "utf-16")) return &kUTF16;
    Registry& r = TheRegistry();
    const Codec* found = nullptr;
    bool filled;
    {
        std::shared_lock<std::shared_mutex> reading(r.lock);
        filled = r.filled;
        // The codec pointer is copied out while the lock is held, because a flush may destroy the
        // entry afterwards.
        if (filled)
            if (const RegistryEntry* e = r.names.Find(name)) found = e->codec;
    }
    if (!filled) {
        std::unique_lock<std::shared_mutex> filling(r.lock);
        // Checked again, as another thread may have filled the registry between the two locks.
        if (!r.filled) FillRegistry(r);
        // Searched under the same exclusive lock as the filling, so no flush can empty the names
        // in between.
        if (const RegistryEntry* e = r.names.Find(name)) found = e->codec;
    }
    // Raised after both locks are released; an unknown name therefore leaves the registry filled
    // and usable.
    if (!found) ZuRaise(ZuException::Failure, "No codec found for encoding {0}.", name);
    return found;
}

// Codec pointers handed out earlier stay valid, since only names and reverse maps are emptied, and
// both are rebuilt on the next use. The registry's lock is released before the pages' locks are
// taken, so the two kinds are not held together here.
void FlushCaches() {
    {
        Registry& r = TheRegistry();
        std::unique_lock<std::shared_mutex> flushing(r.lock);
        r.names.Clear();
        r.filled = false;
    }
    for (int32_t t = 0; t < kPageCount; ++t) Tables().items[t].FlushReverseMap();
}

} // namespace ZuEncoding
