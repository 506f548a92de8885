#pragma once

#include "core/ZuString.h"

#include <atomic>
#include <cstdint>

// Builds texts from "{0}" patterns: the pattern is parsed once, then the arguments are
// inserted one after the other in the order of their numbers. A handle to a shared block.
class ZuStringFormatter {
public:
    enum : int32_t { MaxArguments = 32, MaxWidth = 62 };
    enum : uint8_t { FlagHex = 1, FlagSign = 2 };

    struct Placeholder {
        int32_t position = -1;
        uint8_t flags = 0;
        uint8_t width = 0;
        uint8_t pad = ' ';
        uint8_t precision = 4;
        uint8_t order = 0;
    };

    struct Block {
        std::atomic<int32_t> references{1};
        Placeholder placeholders[MaxArguments];
        ZuString output;
        int32_t count = 0;
        int32_t current = 0;
    };

    explicit ZuStringFormatter(const ZuString& format);
    ZuStringFormatter(const ZuStringFormatter& other) noexcept;
    ZuStringFormatter& operator=(const ZuStringFormatter& other) noexcept;
    ~ZuStringFormatter();

    ZuStringFormatter& AddText(const char* text);
    ZuStringFormatter& AddString(const ZuString& text);
    ZuStringFormatter& AddInteger(int64_t value);
    ZuStringFormatter& AddUnsigned(uint64_t value);
    ZuStringFormatter& AddDouble(double value);
    ZuString GetText() const;
    void Release() noexcept;

    const Block* GetBlock() const noexcept { return block_; }

private:
    void Parse(const ZuString& format);
    void Insert(const ZuString& text);
    const Placeholder* Current() const noexcept;

    Block* block_;
};

// Two integers from "w,h" or "w;h"; numbers that no scan delivered stay 0.
template <typename T>
struct ZuVector2DT {
    T x{}, y{};
    static ZuVector2DT FromText(const ZuString& text);
};

template <>
ZuVector2DT<int> ZuVector2DT<int>::FromText(const ZuString& text);
