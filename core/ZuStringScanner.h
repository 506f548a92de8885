#pragma once

#include "core/ZuString.h"

#include <atomic>
#include <cstdint>

// Reads texts back through "{0}" patterns: hands out, in order, the pieces of text that
// stood where the pattern's argument specifications stand. A handle to a shared body.
class ZuStringScanner {
public:
    enum : int32_t { MaxArguments = 32 };
    enum : uint8_t { FlagHex = 1, FlagSign = 2 };

    struct Record {
        ZuString text;
        uint8_t flags = 0;
    };

    struct Data {
        std::atomic<int32_t> references{1};
        Record records[MaxArguments];
        ZuString scanned;
        int32_t captured = 0;
        int32_t limit = 0;
        int32_t cursor = 0;
    };

    static ZuStringScanner Create(const ZuString& pattern, const ZuString& text);
    ZuStringScanner(const ZuStringScanner& other) noexcept;
    ZuStringScanner& operator=(const ZuStringScanner& other) noexcept;
    ~ZuStringScanner();
    void Release() noexcept;
    // Frees a body whose last reference went.
    static void DeleteData(Data* data) noexcept;

    ZuStringScanner& ReadDouble(double& out);
    ZuStringScanner& ReadFloat(float& out);
    ZuStringScanner& ReadInt64(int64_t& out);
    ZuStringScanner& ReadInt(int32_t& out);
    ZuStringScanner& ReadShort(int16_t& out);
    ZuStringScanner& ReadByte(int8_t& out);
    ZuStringScanner& ReadString(ZuString& out);

    int32_t CapturedCount() const noexcept { return data_ ? data_->captured : 0; }
    int32_t ArgumentLimit() const noexcept { return data_ ? data_->limit : 0; }
    // The text record i captured; the empty text outside 0..31.
    const ZuString& Captured(int32_t i) const noexcept;

private:
    explicit ZuStringScanner(Data* data) noexcept : data_(data) {}
    void Scan(const ZuString& pattern, const ZuString& text);
    // The integer conversion of the next record; false when it read no character.
    bool NextInteger(int64_t& value, bool& available);
    // Integers narrower than 64 bits; an unreadable one ends the argument list.
    template <typename T>
    ZuStringScanner& ReadNarrow(T& out);

    Data* data_;
};
