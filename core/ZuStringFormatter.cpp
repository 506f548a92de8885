/*
 * Builds a text from a format with numbered placeholders by inserting the arguments one at a time.
 * The constructor parses the format once: literal characters go to the block's output, and each
 * in-range placeholder leaves a record of its offset there and its options. The Add methods then
 * fill placeholders in number order, whatever their order in the text; the numeric ones format by
 * the current record, and Insert shifts the offsets still waiting. Copied handles share one block,
 * so an argument added through one shows in the others.
 */
#include "core/ZuStringFormatter.h"

#include "core/ZuException.h"
#include "core/ZuStringScanner.h"

#include <new>

namespace {

// Literal characters wait here and reach the output in few appends.
class LiteralSink {
public:
    explicit LiteralSink(ZuString& out) : out_(out) {}
    void Put(char16_t c) {
        buf_[n_++] = c;
        if (n_ == 255) Flush();
    }
    // Needed once more after the last Put, since a partly filled buffer is not written out by
    // itself.
    void Flush() {
        if (n_) out_.AppendWide(buf_, n_);
        n_ = 0;
    }
    // Counts the waiting characters too: in "ab{0}" the output is still empty when the placeholder
    // is met, yet its offset must be 2.
    int32_t Emitted() const { return out_.Length() + n_; }

private:
    ZuString& out_;
    char16_t buf_[256];
    int32_t n_ = 0;
};

// Reads up to maxDigits characters as a base-10 number; p moves past what was read.
int32_t ReadNumber(const ZuString& format, int32_t& p, int32_t maxDigits) {
    int32_t read = 0;
    int64_t v = format.ToIntegerAt(p, maxDigits, 10, &read);
    p += read;
    return static_cast<int32_t>(v);
}

int32_t Base(const ZuStringFormatter::Placeholder& r) { return (r.flags & ZuStringFormatter::FlagHex) ? 16 : 10; }

// The number's text, after a "+" when the placeholder asks for it and the value counts as positive.
ZuString WithSign(const ZuStringFormatter::Placeholder& r, bool positive, const ZuString& digits) {
    // The plus goes in front of digits that are already padded, so it comes on top of the
    // requested width.
    if (!(r.flags & ZuStringFormatter::FlagSign) || !positive) return digits;
    ZuString s("+");
    s.Append(digits);
    return s;
}

} // namespace

ZuStringFormatter::ZuStringFormatter(const ZuString& format) : block_(new (std::nothrow) Block) {
    if (!block_) ZuRaiseOutOfMemory();
    try {
        Parse(format);
    } catch (...) {
        // A throwing constructor gets no destructor call, so the block is freed here.
        delete block_;
        block_ = nullptr;
        throw;
    }
}

ZuStringFormatter::ZuStringFormatter(const ZuStringFormatter& other) noexcept : block_(other.block_) {
    if (block_) block_->references.fetch_add(1, std::memory_order_relaxed);
}

ZuStringFormatter& ZuStringFormatter::operator=(const ZuStringFormatter& other) noexcept {
    auto* incoming = other.block_; // other may be this handle
    // Counting up before Release keeps the block alive on self-assignment: 1, 2, then 1 again.
    if (incoming) incoming->references.fetch_add(1, std::memory_order_relaxed);
    Release();
    block_ = incoming;
    return *this;
}

ZuStringFormatter::~ZuStringFormatter() { Release(); }

void ZuStringFormatter::Release() noexcept {
    if (!block_) return;
    if (block_->references.fetch_sub(1, std::memory_order_acq_rel) <= 1) delete block_;
    block_ = nullptr;
}

void ZuStringFormatter::Parse(const ZuString& format) {
    Block& b = *block_;
    LiteralSink sink(b.output);
    const int32_t n = format.Length();
    int32_t p = 0;
    while (p < n) {
        char16_t c = format.At(p);
        if (c == '{' && p + 1 < n && format.At(p + 1) == '{') {
            sink.Put('{');
            p += 2;
            continue;
        }
        // Outside a placeholder, '}' yields the character after it, so "}}" gives one '}'; as the
        // last character it yields nothing.
        if (c == '}') {
            if (p + 1 < n) sink.Put(format.At(p + 1));
            p += 2;
            continue;
        }
        if (c != '{') {
            sink.Put(c);
            ++p;
            continue;
        }
        // A placeholder.
        const int32_t open = p;
        ++p;
        // Up to three digits belong to the number, so a pad of '0' needs a separator before it:
        // "{008}" means argument 8, "{0:08}" argument 0 with width 8.
        int32_t number = ReadNumber(format, p, 3);
        const bool inRange = number >= 0 && number < MaxArguments;
        // Options of a repeated number add to its record; the position is the last one's.
        Placeholder rec = inRange ? b.placeholders[number] : Placeholder();
        // Unknown characters are skipped, which lets ':' act as a separator. In "{0:08x}" the ':'
        // does nothing, '0' sets the pad and reads width 8, and 'x' selects base 16.
        for (;;) {
            if (p >= n) ZuRaiseFixed(ZuException::Failure, "Formatting string ends in an argument specification.");
            char16_t o = static_cast<char16_t>(format.At(p) & 0xFF);
            ++p;
            if (o == '}') break;
            switch (o) {
            case 'x': rec.flags |= FlagHex; break;
            case '+': rec.flags |= FlagSign; break;
            case '0':
            case ' ': {
                rec.pad = static_cast<uint8_t>(o);
                int32_t w = ReadNumber(format, p, 2);
                rec.width = static_cast<uint8_t>(w > MaxWidth ? MaxWidth : (w < 0 ? 0 : w));
                break;
            }
            case '.': {
                int32_t q = ReadNumber(format, p, 2);
                rec.precision = static_cast<uint8_t>(q < 0 ? 0 : q);
                break;
            }
            default: break;
            }
        }
        if (!inRange) {
            // Format texts may come from definition files: an out-of-range number stays literal.
            for (int32_t i = open; i < p; ++i) sink.Put(format.At(i));
            continue;
        }
        if (number + 1 > b.count) b.count = number + 1;
        rec.position = sink.Emitted();
        // Adjacent placeholders share an offset, so order keeps their sequence in the text: in
        // "{1}{0}" number 1 gets order 0 and number 0 gets order 1.
        int32_t order = 0;
        for (int32_t i = 0; i < MaxArguments; ++i)
            if (i != number && b.placeholders[i].position == rec.position) ++order;
        rec.order = static_cast<uint8_t>(order);
        b.placeholders[number] = rec;
    }
    sink.Flush();
}

// Null once the arguments pass the highest number, or when the format leaves this number out.
const ZuStringFormatter::Placeholder* ZuStringFormatter::Current() const noexcept {
    if (!block_ || block_->current < 0 || block_->current >= block_->count) return nullptr;
    const Placeholder& r = block_->placeholders[block_->current];
    return r.position < 0 ? nullptr : &r;
}

void ZuStringFormatter::Insert(const ZuString& text) {
    if (!block_) return;
    Block& b = *block_;
    const int32_t c = b.current;
    if (c < 0 || c >= b.count) return; // an argument beyond the format's own is dropped
    // Advances before the returns below, so an argument without a placeholder still uses up its
    // number: with "{1}" the first argument vanishes and the second is shown.
    b.current = c + 1;
    Placeholder& r = b.placeholders[c];
    if (r.position < 0) return;
    const int32_t L = text.Length();
    if (L == 0) return;
    b.output.Insert(r.position, text);
    // Lower numbers are already placed and need no shift. For "{1}{0}", inserting "A" for 0 leaves
    // number 1 at offset 0 because its order is lower, so "B" lands in front: "BA".
    for (int32_t i = c + 1; i < b.count; ++i) {
        Placeholder& o = b.placeholders[i];
        if (o.position < 0) continue;
        if (o.position > r.position || (o.position == r.position && o.order > r.order)) o.position += L;
    }
}

ZuStringFormatter& ZuStringFormatter::AddText(const char* text) {
    Insert(ZuString(text)); // a null text is the empty one
    return *this;
}

ZuStringFormatter& ZuStringFormatter::AddString(const ZuString& text) {
    Insert(text);
    return *this;
}

ZuStringFormatter& ZuStringFormatter::AddInteger(int64_t value) {
    const Placeholder* r = Current();
    // Without a record an empty text is still inserted, to move on to the next number.
    Insert(r ? WithSign(*r, value > 0, ZuString::FromInteger(value, Base(*r), r->width, r->pad)) : ZuString());
    return *this;
}

ZuStringFormatter& ZuStringFormatter::AddUnsigned(uint64_t value) {
    const Placeholder* r = Current();
    Insert(r ? WithSign(*r, value != 0, ZuString::FromUnsigned(value, Base(*r), r->width, r->pad)) : ZuString());
    return *this;
}

ZuStringFormatter& ZuStringFormatter::AddDouble(double value) {
    const Placeholder* r = Current();
    Insert(r ? WithSign(*r, value > 1e-20, ZuString::FromDouble(value, r->precision)) : ZuString());
    return *this;
}

// Placeholders not yet filled leave no trace in the text.
ZuString ZuStringFormatter::GetText() const { return block_ ? block_->output : ZuString(); }

// Tries "3,4" first and accepts it only if both numbers were captured; otherwise the same vector
// is read again in the form "3;4", and returned whatever that attempt captured.
template <>
ZuVector2DT<int> ZuVector2DT<int>::FromText(const ZuString& text) {
    ZuVector2DT<int> v;
    {
        ZuStringScanner s = ZuStringScanner::Create(ZuString("{0},{1}"), text);
        s.ReadInt(v.x).ReadInt(v.y);
        if (s.CapturedCount() == 2) return v;
    }
    ZuStringScanner s = ZuStringScanner::Create(ZuString("{0};{1}"), text);
    s.ReadInt(v.x).ReadInt(v.y);
    return v;
}
