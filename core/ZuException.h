#pragma once

#include "core/ZuString.h"
#include "core/ZuStringFormatter.h"

#include <cstdint>
#include <cxxabi.h>
#include <exception>
#include <type_traits>
#include <utility>

// The one exception of the system: an empty title, a user-readable message and
// a code = area * 256 + kind. Thrown by value, caught by reference.
class ZuException {
public:
    enum Code : int32_t {
        Failure = 0,
        NotImplemented = 1,
        InvalidArgument = 2,
        StreamError = 256,
        OpenError = 257,
        StreamNotOpen = 258,
        NetworkError = 512,
        HttpError = 513,
        GraphicsError = 768,
    };

    ZuException(const ZuString& title, const ZuString& message, int32_t code);
    ZuException(const ZuException& other);
    ZuException& operator=(const ZuException& other);
    virtual ~ZuException();

    const ZuString& Title() const noexcept { return title_; }
    const ZuString& Message() const noexcept { return message_; }
    int32_t Code() const noexcept { return code_; }

private:
    ZuString title_;
    ZuString message_;
    int32_t code_;
};

// Every user-visible message passes this hook; no translator is installed.
ZuString ZuTranslate(const ZuString& text, const ZuString& context = ZuString());

// The guard's report hook: receives the report text and discards it.
void ZuReportSystemException(const ZuString* text);
// Tests watch what reaches the report hook; null removes the watcher.
using ZuSystemExceptionWatcher = void (*)(const ZuString& text);
void ZuSetSystemExceptionWatcher(ZuSystemExceptionWatcher watcher);

// The operating system's description of the calling thread's last error.
ZuString ZuSystemErrorText();

namespace ZuDetail {
inline void AddArgument(ZuStringFormatter& f, const ZuString& v) { f.AddString(v); }
inline void AddArgument(ZuStringFormatter& f, const char* v) { f.AddText(v); }
inline void AddArgument(ZuStringFormatter& f, double v) { f.AddDouble(v); }
inline void AddArgument(ZuStringFormatter& f, float v) { f.AddDouble(v); }
template <typename T>
    requires std::is_integral_v<T>
void AddArgument(ZuStringFormatter& f, T v) {
    if constexpr (std::is_signed_v<T>) f.AddInteger(static_cast<int64_t>(v));
    else f.AddUnsigned(static_cast<uint64_t>(v));
}
} // namespace ZuDetail

// Formats a message text with its arguments in number order.
template <typename... Args>
ZuString ZuFormat(const ZuString& format, const Args&... args) {
    ZuStringFormatter f(format);
    (ZuDetail::AddArgument(f, args), ...);
    return f.GetText();
}

// Raises an error: the message passes ZuTranslate, gets its arguments, and is thrown.
template <typename... Args>
[[noreturn]] void ZuRaise(int32_t code, const char* message, const Args&... args) {
    throw ZuException(ZuString(), ZuFormat(ZuTranslate(ZuString(message)), args...), code);
}

// A fixed message used as it stands.
[[noreturn]] void ZuRaiseFixed(int32_t code, const char* message);
// "Out of memory.": a size the type cannot hold, or memory the system refused. Builds no
// text, so it can still be raised when the heap is exhausted.
[[noreturn]] void ZuRaiseOutOfMemory();

// Reports an unexpected exception at an outside entry as "SYSTEM EXCEPTION! <place>".
void ZuReportUnexpected(const char* place) noexcept;

// The guard of every entry reached from outside: a ZuException is dropped silently, any other
// exception is reported; either way the entry returns its failure result. The unwinding of a
// cancelled thread passes on, as it must (its exception object is null by design, which the
// null-reference check would flag; kept out of line, since inlined into an unmarked caller
// the check comes back).
template <typename R, typename Body>
__attribute__((no_sanitize("null"), noinline)) R ZuGuarded(const char* place, R failure, Body&& body) {
    try {
        return std::forward<Body>(body)();
    } catch (const ZuException&) {
    } catch (abi::__forced_unwind&) {
        throw;
    } catch (...) {
        ZuReportUnexpected(place);
    }
    return failure;
}

template <typename Body>
__attribute__((no_sanitize("null"), noinline)) void ZuGuardedVoid(const char* place, Body&& body) {
    try {
        std::forward<Body>(body)();
    } catch (const ZuException&) {
    } catch (abi::__forced_unwind&) {
        throw;
    } catch (...) {
        ZuReportUnexpected(place);
    }
}
