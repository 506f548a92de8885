#include "core/ZuStringScanner.h"

#include "core/ZuException.h"

namespace {
inline bool IsSpace(char16_t c) { return c <= 32; }
} // namespace

ZuStringScanner ZuStringScanner::Create(const ZuString& pattern, const ZuString& text) {
    ZuStringScanner s(new Data);
    s.Scan(pattern, text); // on a throw the handle's destructor frees the body
    return s;
}

ZuStringScanner::ZuStringScanner(const ZuStringScanner& other) noexcept : data_(other.data_) {
    if (data_) data_->references.fetch_add(1, std::memory_order_relaxed);
}

ZuStringScanner& ZuStringScanner::operator=(const ZuStringScanner& other) noexcept {
    auto* incoming = other.data_; // other may be this handle
    if (incoming) incoming->references.fetch_add(1, std::memory_order_relaxed);
    Release();
    data_ = incoming;
    return *this;
}

ZuStringScanner::~ZuStringScanner() { Release(); }

void ZuStringScanner::Release() noexcept {
    if (!data_) return;
    if (data_->references.fetch_sub(1, std::memory_order_acq_rel) <= 1) DeleteData(data_);
    data_ = nullptr;
}

void ZuStringScanner::DeleteData(Data* data) noexcept { delete data; }

void ZuStringScanner::Scan(const ZuString& pattern, const ZuString& text) {
    Data& d = *data_;
    d.scanned = text;
    const int32_t pn = pattern.Length(), tn = text.Length();
    int32_t j = 0, i = 0;

    // Matches one literal pattern character at j; false on a mismatch or an early end.
    auto matchLiteral = [&](char16_t pc) -> bool {
        if (!IsSpace(pc)) {
            if (i >= tn || text.At(i) != pc) return false;
            ++i;
            ++j;
            return true;
        }
        if (i >= tn || !IsSpace(text.At(i))) return false;
        while (j < pn && IsSpace(pattern.At(j))) ++j;
        while (i < tn && IsSpace(text.At(i))) ++i;
        return i < tn;
    };

    while (j < pn && i < tn) {
        char16_t pc = pattern.At(j);
        if (pc == '{' && j + 1 < pn && pattern.At(j + 1) == '{') {
            if (text.At(i) != '{') return;
            ++i;
            j += 2;
            continue;
        }
        if (pc == '}') {
            if (j + 1 >= pn) return;
            ++j; // the character after it is matched in its place
            if (!matchLiteral(pattern.At(j))) return;
            continue;
        }
        if (pc != '{') {
            if (!matchLiteral(pc)) return;
            continue;
        }

        // A placeholder.
        const int32_t open = j;
        ++j;
        int32_t read = 0;
        int64_t number = pattern.ToIntegerAt(j, 3, 10, &read);
        j += read;
        uint8_t flags = 0;
        for (;;) {
            if (j >= pn) ZuRaiseFixed(ZuException::Failure, "Formatting string ends in an argument specification.");
            char16_t o = pattern.At(j++);
            if (o == '}') break;
            if (o == ' ' || o == '.' || o == '0') {
                for (int32_t k = 0; k < 2 && j < pn && pattern.At(j) >= '0' && pattern.At(j) <= '9'; ++k) ++j;
            } else if (o == '+') {
                flags |= FlagSign;
            } else if (o == 'x') {
                flags |= FlagHex;
            }
        }
        if (number < 0 || number >= MaxArguments) {
            // Out-of-range numbers are literal text here too, as in the formatter.
            for (int32_t k = open; k < j; ++k) {
                if (i >= tn || text.At(i) != pattern.At(k)) return;
                ++i;
            }
            continue;
        }
        d.captured += 1;
        if (number + 1 > d.limit) d.limit = static_cast<int32_t>(number) + 1;
        const int32_t start = i;
        char16_t terminator = j < pn ? pattern.At(j) : 0;
        if (terminator > 32) {
            while (i < tn && text.At(i) != terminator) ++i;
        } else {
            while (i < tn && !IsSpace(text.At(i))) ++i;
        }
        Record& r = d.records[number];
        r.text = text.Mid(start, i - start);
        r.flags |= flags;
    }
}

const ZuString& ZuStringScanner::Captured(int32_t i) const noexcept {
    static const ZuString kNone;
    if (!data_ || i < 0 || i >= MaxArguments) return kNone;
    return data_->records[i].text;
}

ZuStringScanner& ZuStringScanner::ReadDouble(double& out) {
    if (data_ && data_->cursor < data_->captured) out = data_->records[data_->cursor++].text.ToDouble();
    return *this;
}

ZuStringScanner& ZuStringScanner::ReadFloat(float& out) {
    double v = out;
    bool had = data_ && data_->cursor < data_->captured;
    ReadDouble(v);
    if (had) out = static_cast<float>(v);
    return *this;
}

ZuStringScanner& ZuStringScanner::ReadString(ZuString& out) {
    if (data_ && data_->cursor < data_->captured) out = data_->records[data_->cursor++].text;
    return *this;
}

bool ZuStringScanner::NextInteger(int64_t& value, bool& available) {
    available = data_ && data_->cursor < data_->captured;
    if (!available) return false;
    const Record& r = data_->records[data_->cursor];
    int32_t read = 0;
    value = r.text.ToInteger((r.flags & FlagHex) ? 16 : 10, &read);
    return read > 0;
}

ZuStringScanner& ZuStringScanner::ReadInt64(int64_t& out) {
    bool available = false;
    int64_t v = 0;
    NextInteger(v, available);
    if (available) {
        out = v;
        data_->cursor += 1;
    }
    return *this;
}

template <typename T>
ZuStringScanner& ZuStringScanner::ReadNarrow(T& out) {
    bool available = false;
    int64_t v = 0;
    const bool ok = NextInteger(v, available);
    if (!available) return *this;
    out = static_cast<T>(v);
    if (!ok) data_->captured = data_->cursor; // ends the argument list
    else data_->cursor += 1;
    return *this;
}

ZuStringScanner& ZuStringScanner::ReadInt(int32_t& out) { return ReadNarrow(out); }
ZuStringScanner& ZuStringScanner::ReadShort(int16_t& out) { return ReadNarrow(out); }
ZuStringScanner& ZuStringScanner::ReadByte(int8_t& out) { return ReadNarrow(out); }
